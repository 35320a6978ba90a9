// A caption button's hover change on a 1280 x 800 skinned form: the repaint of that button's
// rectangle alone, side by side with the repaint of the whole non-client area it replaced,
// and with one copy of the button's pixels. The counter PixelsToWindow is what each repaint
// copies to the window; compare the "Hover" lines with the "Full" line.
#include <benchmark/benchmark.h>

#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/framework/uKwMessages.h"

namespace kw {
namespace {

struct TScene {
  THeadlessDriver Drv{{{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  TForm* Form = nullptr;
  TKwSkinForm* Skin = nullptr;
  TKwSkinSystemButton* Close = nullptr;
  TScene() {
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    Form = new TForm(GetApplication());
    Form->SetBounds(100, 100, 1280, 800);
    Skin = new TKwSkinForm(Form);
    const TSystemButtonKind kinds[] = {bkClose, bkMaximize, bkMinimize};
    for (TSystemButtonKind k : kinds) {
      auto* b = new TKwSkinSystemButton(Form);
      b->SetKind(k);
      if (k == bkClose) Close = b;
    }
    Form->Show();
    Drv.RunUntilIdle();
    Drv.Advance(120);
    Drv.RunUntilIdle();
  }
  ~TScene() {
    SetApplication(nullptr);
    SetScreen(nullptr);
  }
};

void Count(benchmark::State& State, long long Pixels) {
  State.counters["PixelsToWindow"] = benchmark::Counter(static_cast<double>(Pixels));
}

void BM_NCHover1280x800_Hover(benchmark::State& State) {
  TScene s;
  for (auto _ : State) s.Form->Perform(KM_NCINVALIDATE, s.Close->GetNCId(), 0);
  const TRect r = s.Skin->GetLastNCPaintRect();
  Count(State, static_cast<long long>(r.Width()) * r.Height());
}
BENCHMARK(BM_NCHover1280x800_Hover);

void BM_NCHover1280x800_Full(benchmark::State& State) {
  TScene s;
  for (auto _ : State) s.Skin->DrawNCRect();
  const int T = s.Skin->GetTitleHeight(), F = s.Skin->GetFramWidth();
  Count(State, 1280LL * T + 2LL * F * (800 - F) + 1280LL * F);
}
BENCHMARK(BM_NCHover1280x800_Full);

// The floor: one copy of the button's pixels between two bitmaps.
void BM_NCHover1280x800_Ref_CopyButton(benchmark::State& State) {
  TBitmap32 src(1280, 27), dst(1280, 27);
  src.Clear(0xFF2B3A55);
  const TRect r{1240, 0, 1279, 18};
  for (auto _ : State) {
    dst.Draw(r.Left, r.Top, r, src);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  Count(State, static_cast<long long>(r.Width()) * r.Height());
}
BENCHMARK(BM_NCHover1280x800_Ref_CopyButton);

}  // namespace
}  // namespace kw
