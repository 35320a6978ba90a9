/*
 * Drives the window system without a display. Input and clock steps are queued in a FIFO script,
 * and WaitEvents plays it out one entry at a time, sending input to the sink and advancing a
 * private clock. RunUntilIdle pumps messages and then finishes any time steps left over. Presents
 * are only recorded; their areas, moved into screen coordinates, are gathered into a dirty region
 * that Snapshot composes on demand. Tray icons and the composition window are kept in memory for
 * inspection.
 */
#include "drivers/headless/HeadlessDriver.h"

#include <algorithm>

#include "platform/codecs/PngImage.h"
#include "platform/win/Compositor.h"
#include "platform/win/Messages.h"
#include "platform/win/Present.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"

namespace kw {

THeadlessDriver::THeadlessDriver() : THeadlessDriver({TMonitorDesc{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true}}) {}

THeadlessDriver::THeadlessDriver(std::vector<TMonitorDesc> Monitors) : FMonitors(std::move(Monitors)) {}

TRect THeadlessDriver::ScreenRect() const {
  TRect r;
  for (auto& m : FMonitors) r = UnionRect(r, m.Bounds);
  return r;
}

// Returns false when the script is empty, or when only a time step is pending and the deadline has
// passed. A time step advances the clock at most to the deadline: with Ms 100, now 1000 and
// deadline 1030, it advances 30 and leaves 70 queued.
bool THeadlessDriver::WaitEvents(std::uint64_t DeadlineMs) {
  if (FScript.empty()) return false;
  TScripted& front = FScript.front();
  if (front.IsTime) {
    std::uint64_t now = FClock.Now();
    if (DeadlineMs <= now) {
      // Nothing due now: only the time step is pending, and it may not run yet. Input
      // behind it waits for its moment.
      return false;
    }
    std::uint64_t step = std::min(front.Ms, DeadlineMs - now);
    FClock.Advance(step);
    front.Ms -= step;
    if (front.Ms == 0) FScript.pop_front();
    return true;
  }
  // The event is moved out before pop_front destroys the entry. Kinds up to ikWheel carry a
  // position, which becomes the current pointer.
  TInputEvent e = std::move(front.Event);
  FScript.pop_front();
  if (e.Kind <= ikWheel) FPointer = e.Pos;
  // Without a sink the event is still consumed.
  if (FSink) FSink->Input(e);
  return true;
}

void THeadlessDriver::Queue(TInputEvent E) {
  TScripted s;
  s.Event = std::move(E);
  FScript.push_back(std::move(s));
}

namespace {
TInputEvent Mouse(TInputKind K, TPoint P, TMouseButton B = mbLeft) {
  TInputEvent e;
  e.Kind = K;
  e.Pos = P;
  e.Button = B;
  return e;
}
}  // namespace

// The pointer position each queued event uses is the one after the events before it.
void THeadlessDriver::MoveMouse(TPoint P) {
  // FScriptPointer is where the queued events will leave the pointer; FPointer moves only when
  // WaitEvents plays them.
  FScriptPointer = P;
  Queue(Mouse(ikMouseMove, P));
}
void THeadlessDriver::Press(TMouseButton B) { Queue(Mouse(ikButtonDown, FScriptPointer, B)); }
void THeadlessDriver::Release(TMouseButton B) { Queue(Mouse(ikButtonUp, FScriptPointer, B)); }
void THeadlessDriver::Click(TPoint P, TMouseButton B) {
  MoveMouse(P);
  Press(B);
  Release(B);
}
void THeadlessDriver::DoubleClick(TPoint P, TMouseButton B) {
  Click(P, B);
  Click(P, B);
}
void THeadlessDriver::Wheel(int Delta) {
  TInputEvent e = Mouse(ikWheel, FScriptPointer);
  e.WheelDelta = Delta;
  Queue(e);
}
void THeadlessDriver::KeyDown(int VirtualKey) {
  TInputEvent e;
  e.Kind = ikKeyDown;
  e.VirtualKey = VirtualKey;
  Queue(e);
}
void THeadlessDriver::KeyUp(int VirtualKey) {
  TInputEvent e;
  e.Kind = ikKeyUp;
  e.VirtualKey = VirtualKey;
  Queue(e);
}
void THeadlessDriver::KeyPress(int VirtualKey) {
  KeyDown(VirtualKey);
  KeyUp(VirtualKey);
}
void THeadlessDriver::Text(const std::string& Utf8) {
  TInputEvent e;
  e.Kind = ikText;
  e.Text = Utf8;
  Queue(e);
}
void THeadlessDriver::DropFiles(TPoint P, std::vector<std::string> Files) {
  TInputEvent e = Mouse(ikFileDrop, P);
  e.Files = std::move(Files);
  Queue(e);
}
void THeadlessDriver::CancelMode() {
  TInputEvent e;
  e.Kind = ikCancelMode;
  Queue(e);
}
void THeadlessDriver::WindowManager(TInputKind Kind, HWND Wnd, TRect Rect) {
  TInputEvent e;
  e.Kind = Kind;
  e.Wnd = Wnd;
  e.Rect = Rect;
  Queue(e);
}
void THeadlessDriver::QueueAdvance(std::uint64_t Ms) {
  // A zero step is dropped, because once queued it would hold back the input behind it whenever
  // the deadline has passed.
  if (Ms == 0) return;
  TScripted s;
  s.IsTime = true;
  s.Ms = Ms;
  FScript.push_back(std::move(s));
}

bool THeadlessDriver::RunUntilIdle() {
  MSG m;
  while (GetMessage(m, nullptr, 0, 0)) {
    TranslateMessage(m);
    DispatchMessage(m);
  }
  // A quit message ends the run at once and leaves any remaining time steps queued.
  if (m.message == WM_QUIT) return false;
  // A time step may remain when no timer asked for a deadline: finish it.
  while (!FScript.empty() && FScript.front().IsTime) {
    // Each step runs in full and messages are then pumped again, so a 500 ms step with no timer
    // still reaches the clock.
    FClock.Advance(FScript.front().Ms);
    FScript.pop_front();
    if (!RunUntilIdle()) return false;
  }
  return true;
}

bool THeadlessDriver::TrayIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip) {
  // Icons are keyed by window and id. Adding a duplicate, or modifying or deleting a missing icon,
  // returns false, as does any other action.
  auto it = std::find_if(FTray.begin(), FTray.end(), [&](auto& t) { return t.Wnd == Wnd && t.Id == Id; });
  switch (Action) {
    case NIM_ADD:
      if (it != FTray.end()) return false;
      FTray.push_back({Wnd, Id, Tip});
      return true;
    case NIM_MODIFY:
      if (it == FTray.end()) return false;
      it->Tip = Tip;
      return true;
    case NIM_DELETE:
      if (it == FTray.end()) return false;
      FTray.erase(it);
      return true;
  }
  return false;
}

void THeadlessDriver::SetCompositionWindow(HWND, const TPoint& ScreenPos, const std::string& Font, int) {
  FCompositionPos = ScreenPos;
  FCompositionFont = Font;
}

void THeadlessDriver::PresentRects(HWND Wnd, const std::vector<TRect>& Rects) {
  ++FPresents;
  FLastPresentWnd = Wnd;
  FLastPresentRects = Rects;
  auto& s = WinSys();
  if (TWindowRec* w = s.Find(Wnd))
    for (const TRect& r : Rects) FScreenDirty.Union(r.Offsetted(w->Rect.Left, w->Rect.Top));
}

std::unique_ptr<TBitmap32> THeadlessDriver::Snapshot() {
  FlushPresents();
  const TRect area = ScreenRect();
  // The whole screen is composed when it is stale, has been resized or has a new background;
  // otherwise only the dirty region is redone.
  if (FScreenStale || FScreen.GetWidth() != area.Width() || FScreen.GetHeight() != area.Height() ||
      FScreenBackground != Background) {
    ComposeScreen(FScreen, area, Background);
  } else if (!FScreenDirty.IsEmpty()) {
    ComposeScreen(FScreen, area, Background, FScreenDirty);
  }
  FScreenStale = false;
  FScreenBackground = Background;
  FScreenDirty.Clear();
  auto b = std::make_unique<TBitmap32>();
  b->Assign(&FScreen);
  return b;
}

std::unique_ptr<TBitmap32> THeadlessDriver::SnapshotWindow(HWND Wnd) {
  auto b = std::make_unique<TBitmap32>();
  if (!kw::SnapshotWindow(Wnd, *b)) return nullptr;
  return b;
}

void THeadlessDriver::SaveSnapshot(const std::string& FileName, HWND Wnd) {
  std::unique_ptr<TBitmap32> b = Wnd ? SnapshotWindow(Wnd) : Snapshot();
  // A window snapshot that comes back null ends in an exception.
  if (!b) throw EInvalidOperation("No window to take a snapshot of");
  // Snapshots hold opaque screen pixels.
  TPngSaveOptions opt;
  opt.ColorType = pctRGB;
  opt.CompressionLevel = 6;
  SavePNG(*b, FileName, opt);
}

}  // namespace kw
