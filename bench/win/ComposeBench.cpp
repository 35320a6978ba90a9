// Composing a 1920x1080 screen of 20 windows (opaque, shaped and per-pixel layered ones),
// side by side with one memcpy of the same screen as the reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/win/Compositor.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace {

using namespace kw;

// Screen size shared by the driver's monitor, every compose call and the memcpy reference; one
// frame is 1920 × 1080 × 4 = 8,294,400 bytes.
constexpr int kW = 1920, kH = 1080;

struct TScene {
  // One monitor covers the whole screen, with a work area 40 pixels shorter (height 1040) and 96
  // dpi.
  THeadlessDriver Drv{{TMonitorDesc{{0, 0, kW, kH}, {0, 0, kW, kH - 40}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  TScene() {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = CreateSolidBrush(RGB(240, 240, 240));
    wc.lpszClassName = "Bench";
    RegisterClass(wc);
    for (int i = 0; i < 20; ++i) {
      // Positions wrap so each window starts on screen: i = 15 gives x = 1455 % 1320 = 135 and y =
      // 795 % 680 = 115. Sizes grow by 7 × 5 pixels per window, so later windows can reach past
      // the right or bottom edge.
      int x = (i * 97) % (kW - 600), y = (i * 53) % (kH - 400);
      // Windows 4, 9, 14 and 19 are layered and windows 3, 10 and 17 are shaped; the two sets
      // never overlap.
      bool layered = i % 5 == 4, shaped = i % 7 == 3;
      HWND h = CreateWindowEx(layered ? WS_EX_LAYERED : 0, "Bench", "w",
                              (layered ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_VISIBLE, x, y, 560 + i * 7, 380 + i * 5,
                              nullptr);
      // The region matches the window's full size, with 24-pixel rounded corners.
      if (shaped) SetWindowRgn(h, CreateRoundRectRgn(0, 0, 560 + i * 7, 380 + i * 5, 24, 24), FALSE);
      if (layered) {
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateBitmap32(560 + i * 7, 380 + i * 5);
        TBitmap32* b = GetBitmap32(bm);
        for (int yy = 0; yy < b->GetHeight(); ++yy)
          for (int xx = 0; xx < b->GetWidth(); ++xx) {
            std::uint32_t a = (xx + yy) & 0xFF;
            // Alpha ramps along diagonals and wraps every 256 pixels; the colour channels are a/2
            // and a/3, so they never exceed alpha (a = 200 gives 100 and 66).
            b->SetPixel(xx, yy, (a << 24) | ((a / 2) << 16) | (a / 3));
          }
        SelectObject(mem, bm);
        POINT src{0, 0};
        SIZE size{b->GetWidth(), b->GetHeight()};
        // A constant alpha of 230 applies on top of each pixel's own alpha.
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 230, AC_SRC_ALPHA};
        UpdateLayeredWindow(h, nullptr, nullptr, &size, mem, &src, 0, &bf, ULW_ALPHA);
        DeleteDC(mem);
        DeleteObject(bm);
      }
    }
    // Handles the messages that creation queued, so the scene is settled before timing starts.
    Drv.RunUntilIdle();
  }
};

void BM_Compose20Windows(benchmark::State& State) {
  TScene scene;
  TBitmap32 screen;
  for (auto _ : State) {
    // Each iteration recomposes the whole screen; the colour fills whatever no window covers.
    ComposeScreen(screen, {0, 0, kW, kH}, 0xFF204060);
    benchmark::DoNotOptimize(screen.GetBits());
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_Compose20Windows)->Unit(benchmark::kMillisecond);

// What a present of one button-sized area costs the headless screen: only that area is
// recomposed, under the same 20 windows.
void BM_Compose20WindowsButtonArea(benchmark::State& State) {
  TScene scene;
  TBitmap32 screen;
  // One full compose first sizes and fills the screen, so the timed loop only redoes the 100 × 30
  // dirty area.
  ComposeScreen(screen, {0, 0, kW, kH}, 0xFF204060);
  const TRegion dirty(TRect(700, 400, 800, 430));
  for (auto _ : State) {
    ComposeScreen(screen, {0, 0, kW, kH}, 0xFF204060, dirty);
    benchmark::DoNotOptimize(screen.GetBits());
  }
}
BENCHMARK(BM_Compose20WindowsButtonArea)->Unit(benchmark::kMicrosecond);

void BM_ReferenceMemcpyScreen(benchmark::State& State) {
  std::vector<std::uint32_t> a(std::size_t(kW) * kH, 0xFF102030), b(a.size());
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    // Makes the copied bytes count as used, so the copy cannot be dropped as dead.
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(std::int64_t(State.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_ReferenceMemcpyScreen)->Unit(benchmark::kMillisecond);

}  // namespace
