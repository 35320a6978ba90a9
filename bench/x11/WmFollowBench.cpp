// How fast the core follows a resize another client makes (as a window manager does): from
// the request to the core's new rectangle, layout and repaint on the server, beside the
// floor of the same resize seen by a bare X client (its ConfigureNotify), for small to
// screen-sized windows. Runs on a private Xvfb without a window manager.
#include <benchmark/benchmark.h>
// After the benchmark header: Xlib defines macros such as Bool and None.
#include <X11/Xlib.h>

#include <memory>

#include "drivers/x11/X11Driver.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "tests/x11/XServer.h"

namespace {

using namespace kw;

kw::test::TXServer& Server() {
  static kw::test::TXServer s;
  static bool started = s.Start(1400, 900);
  (void)started;
  return s;
}

HWND gFooter = nullptr;
LRESULT FollowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_SIZE && gFooter && GetParent(gFooter) == Wnd)
    MoveWindow(gFooter, 0, HIWORD(L) - 30, LOWORD(L), 30, TRUE);
  if (Msg != WM_PAINT) return DefWindowProc(Wnd, Msg, W, L);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Wnd, ps);
  HBRUSH b = CreateSolidBrush(Wnd == gFooter ? RGB(0, 0, 200) : RGB(0, 160, 0));
  FillRect(dc, ps.rcPaint, b);
  DeleteObject(b);
  EndPaint(Wnd, ps);
  return 0;
}

// Sizes alternate between the argument and three quarters of it.
TRect SizeFor(int Width, bool Small) {
  const int w = Small ? Width * 3 / 4 : Width, h = w * 5 / 8;
  return Bounds(10, 10, w, h);
}

void BM_CoreFollowsExternalResize(benchmark::State& State) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  auto drv = std::make_unique<TX11Driver>(Server().Name());
  auto scope = std::make_unique<TWinSystemScope>(drv.get());
  WNDCLASS wc;
  wc.lpfnWndProc = FollowProc;
  wc.lpszClassName = "Follow";
  RegisterClass(wc);
  const int width = int(State.range(0));
  TRect r = SizeFor(width, false);
  HWND h = CreateWindowEx(0, "Follow", "follow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.Left, r.Top, r.Width(), r.Height(),
                          nullptr);
  gFooter = CreateWindowEx(0, "Follow", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h);
  UpdateWindow(h);
  drv->Sync();
  Display* peer = XOpenDisplay(Server().Name().c_str());
  const Window x = drv->XWindowOf(h);
  bool small = false;
  for (auto _ : State) {
    small = !small;
    const TRect want = SizeFor(width, small);
    XMoveResizeWindow(peer, x, want.Left, want.Top, unsigned(want.Width()), unsigned(want.Height()));
    XSync(peer, False);
    RECT now{};
    while (GetWindowRect(h, now), now != want) {
      drv->WaitEvents(drv->Now() + 50);
      MSG m;
      while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(m);
    }
    UpdateWindow(h);
    drv->Sync();  // the new frame is on the server
  }
  XCloseDisplay(peer);
  gFooter = nullptr;
  DestroyWindow(h);
  State.counters["per_s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

// The floor: a bare client sees the same resize as a ConfigureNotify and does nothing more.
void BM_FloorConfigureNotify(benchmark::State& State) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  Display* d = XOpenDisplay(Server().Name().c_str());
  Display* peer = XOpenDisplay(Server().Name().c_str());
  const int width = int(State.range(0));
  TRect r = SizeFor(width, false);
  Window w =
      XCreateSimpleWindow(d, DefaultRootWindow(d), r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()), 0, 0, 0);
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  XSync(d, False);
  bool small = false;
  for (auto _ : State) {
    small = !small;
    const TRect want = SizeFor(width, small);
    XMoveResizeWindow(peer, w, want.Left, want.Top, unsigned(want.Width()), unsigned(want.Height()));
    XSync(peer, False);
    XEvent e;
    do XWindowEvent(d, w, StructureNotifyMask, &e);
    while (e.type != ConfigureNotify || e.xconfigure.width != want.Width());
  }
  XDestroyWindow(d, w);
  XCloseDisplay(peer);
  XCloseDisplay(d);
  State.counters["per_s"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CoreFollowsExternalResize)->Arg(320)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FloorConfigureNotify)->Arg(320)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
