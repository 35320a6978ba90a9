// Frames per second of a 1280x800 window repainted and presented through the X11 driver,
// beside the floor: the same image pushed with XShmPutImage (and plain XPutImage) alone.
// Runs on a private Xvfb.
#include <benchmark/benchmark.h>
// After the benchmark header: Xlib defines macros such as Bool and None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <memory>
#include <vector>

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

constexpr int kW = 1280, kH = 800;

kw::test::TXServer& Server() {
  static kw::test::TXServer s;
  static bool started = s.Start(kW, kH);
  (void)started;
  return s;
}

int gFrame = 0;
LRESULT PaintProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg != WM_PAINT) return DefWindowProc(Wnd, Msg, W, L);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Wnd, ps);
  HBRUSH b = CreateSolidBrush(RGB(gFrame * 7, 128, 255 - gFrame * 3));
  FillRect(dc, ps.rcPaint, b);
  DeleteObject(b);
  EndPaint(Wnd, ps);
  return 0;
}

struct TDriverScene {
  std::unique_ptr<TX11Driver> Drv;
  std::unique_ptr<TWinSystemScope> Scope;
  HWND Wnd = nullptr;
  explicit TDriverScene(bool Shm) {
    if (!Shm) setenv("KWSKIN_X11_NOSHM", "1", 1);
    Drv = std::make_unique<TX11Driver>(Server().Name());
    unsetenv("KWSKIN_X11_NOSHM");
    Scope = std::make_unique<TWinSystemScope>(Drv.get());
    WNDCLASS wc;
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "Bench";
    RegisterClass(wc);
    Wnd = CreateWindowEx(0, "Bench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr);
    UpdateWindow(Wnd);
    Drv->Sync();
  }
  ~TDriverScene() { DestroyWindow(Wnd); }
};

// Repaint the whole client area and present it: the core's paint, then the driver's upload.
void DriverRepaint(benchmark::State& State, bool Shm) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  TDriverScene scene(Shm);
  for (auto _ : State) {
    ++gFrame;
    InvalidateRect(scene.Wnd, nullptr, FALSE);
    UpdateWindow(scene.Wnd);
    scene.Drv->Sync();  // the frame is on the server
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
void BM_DriverRepaintShm(benchmark::State& State) { DriverRepaint(State, true); }

// Only the driver's share: presenting the whole surface that the core already painted.
void BM_DriverPresentShm(benchmark::State& State) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  TDriverScene scene(true);
  for (auto _ : State) {
    scene.Drv->SurfaceChanged(scene.Wnd, TRect(0, 0, kW, kH));
    scene.Drv->Sync();
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}
void BM_DriverRepaintPlain(benchmark::State& State) { DriverRepaint(State, false); }

// A button-sized change (argument 1) beside the whole window (argument 0): the core paints
// the update region and the driver puts only what the paint reached.
void BM_DriverRepaintAreaShm(benchmark::State& State) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  TDriverScene scene(true);
  const RECT button{600, 380, 700, 410}, all{0, 0, kW, kH};
  const RECT& r = State.range(0) ? button : all;
  for (auto _ : State) {
    ++gFrame;
    InvalidateRect(scene.Wnd, &r, FALSE);
    UpdateWindow(scene.Wnd);
    scene.Drv->Sync();
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

// The floor: a prepared image of the same size, pushed to a window with nothing else.
void PutImageFloor(benchmark::State& State, bool Shm) {
  if (Server().Name().empty()) return State.SkipWithError("Xvfb cannot start");
  Display* d = XOpenDisplay(Server().Name().c_str());
  int scr = DefaultScreen(d);
  Window w = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, kW, kH, 0, 0, 0);
  XMapWindow(d, w);
  GC gc = XCreateGC(d, w, 0, nullptr);
  XShmSegmentInfo info{};
  XImage* img = nullptr;
  std::vector<std::uint32_t> pixels(std::size_t(kW) * kH, 0xFF336699u);
  if (Shm) {
    img = XShmCreateImage(d, DefaultVisual(d, scr), 24, ZPixmap, nullptr, &info, kW, kH);
    info.shmid = shmget(IPC_PRIVATE, std::size_t(img->bytes_per_line) * kH, IPC_CREAT | 0600);
    info.shmaddr = img->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    std::memcpy(img->data, pixels.data(), pixels.size() * 4);
    XShmAttach(d, &info);
    XSync(d, False);
    shmctl(info.shmid, IPC_RMID, nullptr);
  } else {
    img = XCreateImage(d, DefaultVisual(d, scr), 24, ZPixmap, 0, reinterpret_cast<char*>(pixels.data()), kW, kH, 32,
                       kW * 4);
  }
  XSync(d, False);
  for (auto _ : State) {
    if (Shm)
      XShmPutImage(d, w, gc, img, 0, 0, 0, 0, kW, kH, False);
    else
      XPutImage(d, w, gc, img, 0, 0, 0, 0, kW, kH);
    XSync(d, False);
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  if (Shm) {
    XShmDetach(d, &info);
    XSync(d, False);
    shmdt(info.shmaddr);
  }
  img->data = nullptr;
  XDestroyImage(img);
  XFreeGC(d, gc);
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}
void BM_FloorShmPutImage(benchmark::State& State) { PutImageFloor(State, true); }
void BM_FloorPutImage(benchmark::State& State) { PutImageFloor(State, false); }

BENCHMARK(BM_DriverRepaintShm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverRepaintAreaShm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DriverPresentShm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorShmPutImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverRepaintPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorPutImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
