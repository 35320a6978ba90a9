// Message delivery and blits, each beside its plain reference: a direct procedure call,
// and row memcpy of the same pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace {

using namespace kw;

// Counts the WM_USER messages that reach the class procedure; the pre-increment gives each call a
// different, nonzero result.
int gCount = 0;
LRESULT CountingProc(HWND W, UINT M, WPARAM P, LPARAM L) {
  if (M == WM_USER) return ++gCount;
  return DefWindowProc(W, M, P, L);
}
// Does no work of its own; forwarding to the next procedure in the chain means the subclass cost
// is only the hops.
LRESULT PassOn(HWND W, UINT M, WPARAM P, LPARAM L, UINT_PTR, DWORD_PTR) { return DefSubclassProc(W, M, P, L); }

// Drv is declared before Scope, so the system scope is built after the driver and torn down before
// it.
struct TOneWindow {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  HWND Wnd = nullptr;
  TOneWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "Bench";
    RegisterClass(wc);
    Wnd = CreateWindowEx(0, "Bench", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    // Ids 1 and 2 differ, so both layers stay installed and each message passes through PassOn
    // twice before CountingProc.
    SetWindowSubclass(Wnd, PassOn, 1, 0);
    SetWindowSubclass(Wnd, PassOn, 2, 0);
  }
};

void BM_SendMessageTwoSubclasses(benchmark::State& State) {
  TOneWindow w;
  for (auto _ : State) benchmark::DoNotOptimize(SendMessage(w.Wnd, WM_USER, 0, 0));
}
BENCHMARK(BM_SendMessageTwoSubclasses);

// Each iteration posts one message and removes it, so the queue is empty again at the end of each
// iteration.
void BM_PostPeekDispatch(benchmark::State& State) {
  TOneWindow w;
  MSG m;
  for (auto _ : State) {
    PostMessage(w.Wnd, WM_USER, 0, 0);
    PeekMessage(m, nullptr, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(DispatchMessage(m));
  }
}
BENCHMARK(BM_PostPeekDispatch);

void BM_ReferenceDirectCall(benchmark::State& State) {
  // Calling through a volatile pointer keeps the compiler from inlining CountingProc, which leaves
  // one plain indirect call per iteration.
  LRESULT (*volatile proc)(HWND, UINT, WPARAM, LPARAM) = CountingProc;
  for (auto _ : State) benchmark::DoNotOptimize(proc(nullptr, WM_USER, 0, 0));
}
BENCHMARK(BM_ReferenceDirectCall);

void BM_BitBlt256(benchmark::State& State) {
  // Built only for its driver and system scope; the window itself takes no part.
  TOneWindow w;
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateBitmap32(256, 256), b = CreateBitmap32(512, 512);
  SelectObject(src, a);
  SelectObject(dst, b);
  // The 256 × 256 copy lands at (100, 100) inside the 512 × 512 bitmap and ends at 356, so it lies
  // wholly inside the destination.
  for (auto _ : State) BitBlt(dst, 100, 100, 256, 256, src, 0, 0, SRCCOPY);
  State.SetBytesProcessed(std::int64_t(State.iterations()) * 256 * 256 * 4);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(a);
  DeleteObject(b);
}
BENCHMARK(BM_BitBlt256);

void BM_ReferenceRowMemcpy256(benchmark::State& State) {
  std::vector<std::uint32_t> a(256 * 256), b(512 * 512);
  for (auto _ : State) {
    // The same copy done row by row: row y = 0 starts at index 100 × 512 + 100 = 51,300.
    for (int y = 0; y < 256; ++y) std::memcpy(&b[(y + 100) * 512 + 100], &a[y * 256], 256 * 4);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * 256 * 256 * 4);
}
BENCHMARK(BM_ReferenceRowMemcpy256);

void BM_FillRect256(benchmark::State& State) {
  TOneWindow w;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap32(512, 512);
  SelectObject(dc, bm);
  HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
  for (auto _ : State) FillRect(dc, Bounds(100, 100, 256, 256), br);
  State.SetBytesProcessed(std::int64_t(State.iterations()) * 256 * 256 * 4);
  DeleteObject(br);
  DeleteDC(dc);
  DeleteObject(bm);
}
BENCHMARK(BM_FillRect256);

void BM_ReferenceRowFill256(benchmark::State& State) {
  std::vector<std::uint32_t> b(512 * 512);
  for (auto _ : State) {
    for (int y = 0; y < 256; ++y) std::fill_n(&b[(y + 100) * 512 + 100], 256, 0xFF030201u);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * 256 * 256 * 4);
}
BENCHMARK(BM_ReferenceRowFill256);

}  // namespace
