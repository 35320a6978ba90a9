// One composition of an alpha form (the picture stretched by nine blocks, six caption
// buttons painted over it, premultiplied and handed to the layered window) side by side with
// one copy of a buffer of the same size. The argument is the form width (height = 2/3 of it);
// 600 is the size that matters, the others show how the cost grows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "src/forms/uKwSkinAlphaForm.h"
#include "src/forms/uKwSkinNCButton.h"

namespace kw {
namespace {

struct TScene {
  THeadlessDriver Drv{{{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  TForm* Form = nullptr;
  TKwSkinAlphaForm* Alpha = nullptr;
  explicit TScene(int Width) {
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    Form = new TForm(GetApplication());
    Form->SetBounds(100, 100, Width, Width * 2 / 3);
    Alpha = new TKwSkinAlphaForm(Form);
    const TSystemButtonKind kinds[] = {bkClose, bkMaximize, bkMinimize};
    for (int i = 0; i < 6; ++i) {
      auto* b = new TKwSkinSystemButton(Form);
      b->SetKind(kinds[i % 3]);
      b->GetPos()->SetUseDefault(false);
      b->GetPos()->SetXValue(40 + 30 * i);
      b->GetPos()->SetYValue(4);
    }
    Form->Show();
    Drv.Advance(100);
  }
  ~TScene() {
    SetApplication(nullptr);
    SetScreen(nullptr);
  }
};

void BM_AlphaFormCompose_Ours(benchmark::State& State) {
  TScene s(static_cast<int>(State.range(0)));
  const int before = s.Alpha->GetComposeCount();
  for (auto _ : State) benchmark::DoNotOptimize(s.Alpha->DrawSelf());
  if (s.Alpha->GetComposeCount() - before != static_cast<int>(State.iterations()))
    State.SkipWithError("a composition did not run");
  State.SetBytesProcessed(State.iterations() * State.range(0) * (State.range(0) * 2 / 3) * 4);
}
BENCHMARK(BM_AlphaFormCompose_Ours)->Arg(300)->Arg(600)->Arg(1200);

void BM_AlphaFormCompose_Ref_CopyBuffer(benchmark::State& State) {
  const std::size_t n = static_cast<std::size_t>(State.range(0)) * (State.range(0) * 2 / 3);
  std::vector<std::uint32_t> src(n, 0x80FFFFFFu), dst(n);
  for (auto _ : State) {
    std::memcpy(dst.data(), src.data(), n * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(n) * 4);
}
BENCHMARK(BM_AlphaFormCompose_Ref_CopyBuffer)->Arg(300)->Arg(600)->Arg(1200);

}  // namespace
}  // namespace kw
