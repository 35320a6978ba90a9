#pragma once
// TX11Driver: the window system on a real X server. Each top-level window of the core is
// one borderless X window (override-redirect for popups such as menus, hints and shadows);
// the core's surfaces are uploaded as they change (MIT-SHM when the server offers it), and
// X events come back as the core's input in root coordinates. Per-pixel alpha uses a 32-bit
// ARGB visual while a compositing manager runs, and an XShape mask cut from the alpha
// channel otherwise.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Present.h"
#include "platform/win/Region.h"
#include "platform/win/WinDriver.h"

// Xlib stays out of this header: its macros (None, Bool, Status, ...) would leak into callers.
struct _XDisplay;
union _XEvent;
struct _XIM;

namespace kw {

struct TNotifyIconData;

KW_DECLARE_EXCEPTION(EX11Error, Exception)

class TX11Driver : public IWinDriver, public IWinPresenter {
 public:
  // Opens DisplayName (DISPLAY when empty); raises EX11Error when it cannot be opened.
  explicit TX11Driver(const std::string& DisplayName = {});
  ~TX11Driver() override;
  TX11Driver(const TX11Driver&) = delete;
  TX11Driver& operator=(const TX11Driver&) = delete;

  // ---- IWinDriver ----
  void Attach(IWinSink* Sink) override { FSink = Sink; }
  std::uint64_t Now() override;
  bool WaitEvents(std::uint64_t DeadlineMs) override;
  std::vector<TMonitorDesc> GetMonitors() override;
  // Presents are collected and put to the server together when the pump next waits.
  void PresentRects(HWND Wnd, const std::vector<TRect>& Rects) override;
  void SurfaceChanged(HWND Wnd, const TRect& Dirty) override;
  void TopLevelsChanged() override;
  bool HasTranslucency() override;
  void SetCursorShape(int CursorId) override;
  void WarpPointer(const TPoint& Pos) override;
  bool QueryPointer(TPoint& Pos) override;
  void SetCompositionWindow(HWND Wnd, const TPoint& ScreenPos, const std::string& Font, int Height) override;
  void SetClipboardText(const std::string& Text) override;
  std::string GetClipboardText() override;
  bool TrayIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip) override;
  void SetApplicationIdentity(const std::string& Instance, const std::string& Class) override;
  void SetApplicationIcon(const std::vector<const TBitmap32*>& Sizes) override;

  // ---- facts and inspection ----
  _XDisplay* GetDisplay() const { return FDpy; }
  // The X window showing a top-level window (0 when it has none yet).
  unsigned long XWindowOf(HWND Wnd) const;
  bool HasCompositor();  // a compositing manager owns _NET_WM_CM_S<screen>
  // An EWMH window manager runs: _NET_SUPPORTING_WM_CHECK names a live window that names
  // itself. Followed live, so a window manager that exits stops counting.
  bool HasWindowManager();
  // The double-click time the desktop asks for (Net/DoubleClickTime of XSETTINGS, then the
  // resource database), 0 when it says nothing.
  unsigned DesktopDoubleClickTime();
  bool HasShm() const { return FShm; }
  // Pixels of the whole X screen (root window), opaque.
  void Screenshot(TBitmap32& Out);
  // Writes every pending request and waits until the server handled them.
  void Sync();

  // Tray icons with their picture, tip and mouse notifications, docked into the screen's
  // XEmbed system tray (X11Tray.cpp).
  bool TrayIconData(int Action, const TNotifyIconData& Data);

  // Cut-off for the shape mask of per-pixel-alpha windows without a compositor.
  static constexpr std::uint8_t kShapeAlphaThreshold = 128;

 private:
  struct TXWin;
  struct TAtoms;
  TXWin* Ensure(HWND Wnd, bool Compositor);
  void Destroy(TXWin& W);
  void ApplyProperties(TXWin& W, bool Initial);
  void ApplyShape(TXWin& W, const TBitmap32* Alpha);
  void Upload(TXWin& W, const TBitmap32& Src, const std::vector<TRect>& Dirty);
  void PutPendingPresents();
  void PresentLayered(TXWin& W);
  bool Dispatch(_XEvent& E);
  bool TrayDispatch(_XEvent& E);
  void Emit(const TInputEvent& E);
  HWND HwndOf(unsigned long X) const;
  void UpdateGrab();
  // A pointer grab we hold ended without our asking (its window became unviewable, the
  // server broke it), or another client holds the pointer when we need it: the core ends
  // its capture as cancel mode does. True when the event was such a loss.
  bool OnGrabCrossing(const _XEvent& E);
  void GrabLost();
  // A window manager's frame was moved in the stack: the override-redirect windows that
  // follow its client in the core's z-order (a shadow, a layered border) go directly below
  // the frame again. True when E was about such a frame.
  bool OnFrameConfigure(const _XEvent& E);
  void AnswerSelectionRequest(const _XEvent& E);
  void ContinueIncrSend(const _XEvent& E);
  void HandleXdnd(const _XEvent& E);
  void FinishXdnd(bool Accepted);
  bool WaitFor(int Type, unsigned long W, _XEvent& Out, int TimeoutMs);
  bool ReadProperty(unsigned long W, unsigned long Prop, std::string& Out, unsigned long& Type);
  unsigned long CursorFor(int CursorId);
  // Window-manager side of one top-level window.
  void OnConfigure(const _XEvent& E);
  void OnMapState(const _XEvent& E);
  void OnStateProperty(TXWin& W);
  void MarkWm(TXWin& W);
  void FlushWm();
  bool ReadMaximized(TXWin& W, bool& Max);
  void AskState(TXWin& W, bool Max);
  void ApplySizeHints(TXWin& W, const TRect& Want);
  void ApplyIdentity(TXWin& W);
  void ApplyIcon(TXWin& W);
  void RefreshWmCheck();
  void SendStartupRemove();
  void ApplyDesktopSettings();

  _XDisplay* FDpy = nullptr;
  int FScreen = 0;
  unsigned long FRoot = 0;
  unsigned long FHelper = 0;  // owns the clipboard and receives conversions
  std::unique_ptr<TAtoms> A;
  IWinSink* FSink = nullptr;
  bool FShm = false;
  int FShapeEvent = -1;
  int FRandrEvent = -1;
  void* FArgbVisual = nullptr;  // Visual*
  _XIM* FIm = nullptr;
  std::map<HWND, std::unique_ptr<TXWin>> FWins;
  std::map<HWND, TRegion> FPendingPresents;  // window coordinates
  std::map<unsigned long, HWND> FByX;
  std::map<int, unsigned long> FCursors;
  int FCursorId = 0;
  unsigned long FGrab = 0;
  unsigned long FGrabSerial = 0;  // request serial of the grab FGrab names
  TPoint FLastPointer;
  unsigned long FLastTime = 0;  // server time of the last input
  // Clipboard we own, and INCR transfers in progress to other clients.
  bool FOwnClipboard = false;
  struct TIncr {
    unsigned long Requestor, Property, Type;
    std::size_t Offset;
  };
  std::vector<TIncr> FIncr;
  // XDND target state.
  unsigned long FXdndSource = 0;
  unsigned long FXdndWindow = 0;  // our window the drag is over
  TPoint FXdndPos;
  bool FXdndAccept = false;
  // Tray icons docked into a system tray.
  struct TTray {
    HWND Wnd;
    UINT Id;
    unsigned long X;
    std::string Tip;
  };
  std::vector<TTray> FTray;
  // The window manager's check window (0: none runs), watched for its end.
  unsigned long FWmCheck = 0;
  bool FWmCheckKnown = false;
  // Monitors as last read; dropped when the root's work area, the window manager or the
  // resource database change.
  std::vector<TMonitorDesc> FMonitors;
  std::vector<HWND> FWmDirty;  // windows the window manager acted on in this batch
  std::string FInstance, FClass;
  std::vector<unsigned long> FIcon;  // _NET_WM_ICON data: width, height, pixels, ...
  std::string FStartupId;            // DESKTOP_STARTUP_ID, until our first window shows
  unsigned long FSettingsOwner = 0;  // the XSETTINGS manager's window
  bool FSettingsApplied = false;
};

}  // namespace kw
