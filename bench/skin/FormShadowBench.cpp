// The drop shadow of a skinned form, side by side with the memory floor: one copy of a
// buffer of the shadow window's size ((W + 88) x (H + 88) with the form's defaults).
//   BuildFrom   silhouette, three-pass box blur, cut-out, opacity and premultiplication
//   StretchTo   the live-resize re-fit of the existing image (nine pieces), put on the window
// Compare each "Ours" line with the "Ref_Copy" line of the same size; arguments are the form's
// width and height.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinFormShadow.h"

namespace kw {
namespace {

constexpr int kExt = 44;  // margin with the form's defaults: 0 + 2 + 2 x 20 + 2

void Configure(TKwFormShadow& S) {
  S.FSize = 20;
  S.FAlpha = 150;
  S.FOffsetX = 0;
  S.FOffsetY = 2;
}

void BM_ShadowBuild_Ours(benchmark::State& State) {
  const int w = int(State.range(0)), h = int(State.range(1));
  TBitmap32 mask;
  BuildRoundRectMask(&mask, w, h, 4);
  TKwFormShadow s;
  Configure(s);
  for (auto _ : State) {
    s.BuildFrom(&mask, w, h);
    benchmark::DoNotOptimize(s.GetBitmap().GetBits());
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(w + 2 * kExt) * (h + 2 * kExt));
}

void BM_ShadowBuild_Ref_Copy(benchmark::State& State) {
  const int w = int(State.range(0)) + 2 * kExt, h = int(State.range(1)) + 2 * kExt;
  TBitmap32 src(w, h), dst(w, h);
  src.Clear(0x80000000u);
  for (auto _ : State) {
    std::copy_n(src.GetBits(), std::size_t(w) * h, dst.GetBits());
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(w) * h);
}

struct TWindowScene {
  THeadlessDriver Drv{{{{0, 0, 3000, 2000}, {0, 0, 3000, 2000}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  HWND Owner = nullptr;
  TWindowScene() {
    WNDCLASS wc;
    wc.lpfnWndProc = ShadowWndProc;  // any procedure: the owner only needs to exist
    wc.lpszClassName = "KwBenchOwner";
    RegisterClass(wc);
    Owner = CreateWindowEx(0, "KwBenchOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 10, 10, nullptr);
  }
};

// The stretch alternates between two sizes near the built one, as a drag does.
void BM_ShadowStretch_Ours(benchmark::State& State) {
  const int w = int(State.range(0)), h = int(State.range(1));
  TWindowScene scene;
  TBitmap32 mask;
  BuildRoundRectMask(&mask, w, h, 4);
  TKwFormShadow s;
  Configure(s);
  s.Update(scene.Owner, 100, 100, &mask, w, h);
  bool flip = false;
  for (auto _ : State) {
    s.StretchTo(100, 100, w + (flip ? 1 : 0), h + (flip ? 1 : 0));
    flip = !flip;
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(w + 2 * kExt) * (h + 2 * kExt));
}

BENCHMARK(BM_ShadowBuild_Ours)->Args({640, 400})->Args({1280, 800})->Args({1920, 1080});
BENCHMARK(BM_ShadowBuild_Ref_Copy)->Args({640, 400})->Args({1280, 800})->Args({1920, 1080});
BENCHMARK(BM_ShadowStretch_Ours)->Args({640, 400})->Args({1280, 800})->Args({1920, 1080});

}  // namespace
}  // namespace kw
