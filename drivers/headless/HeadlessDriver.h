#pragma once
// THeadlessDriver: a display without a display. A virtual screen (size, monitors, work
// areas, DPI), a virtual clock, scripted input that goes through the core's own hit testing
// and message generation, and snapshots composed by the core's compositor.
//
// Input calls queue events; they reach windows when the core pumps (RunUntilIdle, Advance,
// or a modal loop such as the move/size loop, which consumes the rest of the script).
// QueueAdvance(ms) puts a clock step into the script; pumps see time move only as far as
// their next timer, so every tick of every timer fires at its own virtual moment.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/Clock.h"
#include "platform/win/Present.h"
#include "platform/win/Region.h"
#include "platform/win/WinDriver.h"

namespace kw {

class THeadlessDriver : public IWinDriver, public IWinPresenter {
 public:
  THeadlessDriver();
  explicit THeadlessDriver(std::vector<TMonitorDesc> Monitors);

  // ---- IWinDriver ----
  void Attach(IWinSink* Sink) override { FSink = Sink; }
  std::uint64_t Now() override { return FClock.Now(); }
  bool WaitEvents(std::uint64_t DeadlineMs) override;
  std::vector<TMonitorDesc> GetMonitors() override { return FMonitors; }
  void PresentRects(HWND Wnd, const std::vector<TRect>& Rects) override;
  void SurfaceChanged(HWND Wnd, const TRect& Dirty) override { PresentRects(Wnd, {Dirty}); }
  void TopLevelsChanged() override { FScreenStale = true; }
  bool HasTranslucency() override { return Translucent; }
  void SetCursorShape(int CursorId) override { FCursorShape = CursorId; }
  void WarpPointer(const TPoint& Pos) override { FPointer = FScriptPointer = Pos; }
  bool QueryPointer(TPoint& Pos) override {
    Pos = FPointer;
    return true;
  }
  bool TrayIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip) override;
  void SetCompositionWindow(HWND Wnd, const TPoint& ScreenPos, const std::string& Font, int Height) override;

  // ---- configuration ----
  void SetMonitors(std::vector<TMonitorDesc> Monitors) { FMonitors = std::move(Monitors); }
  TVirtualClock& Clock() { return FClock; }
  TRect ScreenRect() const;  // union of the monitors

  // ---- scripted input (screen coordinates) ----
  void MoveMouse(TPoint P);
  void Press(TMouseButton B = mbLeft);
  void Release(TMouseButton B = mbLeft);
  void Click(TPoint P, TMouseButton B = mbLeft);
  void DoubleClick(TPoint P, TMouseButton B = mbLeft);  // two clicks at the same moment
  void Wheel(int Delta);
  void KeyDown(int VirtualKey);
  void KeyUp(int VirtualKey);
  void KeyPress(int VirtualKey);
  void Text(const std::string& Utf8);
  void DropFiles(TPoint P, std::vector<std::string> Files);
  void CancelMode();
  // What a window manager would ask: close, focus in/out, move or size a top-level window.
  void WindowManager(TInputKind Kind, HWND Wnd, TRect Rect = {});
  void QueueAdvance(std::uint64_t Ms);  // a clock step inside the script
  void SetClipboardText(const std::string& Text) override { FClipboard = Text; }
  std::string GetClipboardText() override { return FClipboard; }
  // Puts the pointer somewhere without any message (GetCursorPos sees it at once).
  void SetPointerQuietly(TPoint P) { FPointer = FScriptPointer = P; }
  TPoint GetPointer() const { return FPointer; }

  // Pumps every queued event, posted message, paint and due timer; returns when nothing is
  // left and the script is empty. Returns false when WM_QUIT was seen.
  bool RunUntilIdle();
  // Advances the clock by Ms, firing every timer tick on the way, then runs until idle.
  bool Advance(std::uint64_t Ms) {
    QueueAdvance(Ms);
    return RunUntilIdle();
  }

  // ---- inspection ----
  std::unique_ptr<TBitmap32> Snapshot();
  std::unique_ptr<TBitmap32> SnapshotWindow(HWND Wnd);  // nullptr for a stale handle
  // The screen (or one window, when Wnd is given) as a PNG file.
  void SaveSnapshot(const std::string& FileName, HWND Wnd = nullptr);
  int GetCursorShape() const { return FCursorShape; }
  // Presents of window surfaces so far, and the last one: its window and its rectangles
  // (window coordinates). Showing, moving or restacking windows is not a present.
  int PresentCount() const { return FPresents; }
  int GetPresentCount() const { return FPresents; }
  HWND LastPresentedWindow() const { return FLastPresentWnd; }
  const std::vector<TRect>& LastPresentedRects() const { return FLastPresentRects; }
  struct TTrayEntry {
    HWND Wnd;
    UINT Id;
    std::string Tip;
  };
  const std::vector<TTrayEntry>& GetTrayIcons() const { return FTray; }
  TPoint GetCompositionPos() const { return FCompositionPos; }
  std::string GetCompositionFont() const { return FCompositionFont; }

  TColor32 Background = 0xFF204060;
  // Whether the virtual screen blends layered windows (as with a compositor) or can only
  // cut their shape out.
  bool Translucent = true;

 private:
  struct TScripted {
    bool IsTime = false;
    std::uint64_t Ms = 0;
    TInputEvent Event;
  };
  void Queue(TInputEvent E);
  IWinSink* FSink = nullptr;
  TVirtualClock FClock;
  std::vector<TMonitorDesc> FMonitors;
  std::deque<TScripted> FScript;
  TPoint FPointer;
  TPoint FScriptPointer;  // where the pointer will be once the queued events ran
  int FCursorShape = 0;
  int FPresents = 0;
  HWND FLastPresentWnd = nullptr;
  std::vector<TRect> FLastPresentRects;
  // The composed screen, brought up to date on demand: presented areas are recomposed,
  // a change of the window set recomposes everything.
  TBitmap32 FScreen;
  TRegion FScreenDirty;
  bool FScreenStale = true;
  TColor32 FScreenBackground = 0;
  std::vector<TTrayEntry> FTray;
  TPoint FCompositionPos;
  std::string FCompositionFont;
};

}  // namespace kw
