// The paint of a transparent 200 x 40 control over a painted parent (its background copied
// from the parent's buffer, then its empty body) side by side with a plain opaque blit of the
// same rectangle. Compare the "Ours" line with the "Ref" line.
#include <benchmark/benchmark.h>

#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "src/framework/uKwSkinCtrls.h"

namespace kw {
namespace {

class TBenchControl : public TKwSkinCustomControl {
 public:
  using TKwSkinCustomControl::DoPaintBuffer;
  using TKwSkinCustomControl::TKwSkinCustomControl;
};

struct TScene {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TBenchControl> Parent = std::make_unique<TBenchControl>(nullptr);
  TBenchControl* Child = nullptr;
  TScene() {
    Parent->SetTransparent(false);
    Parent->SetBounds(0, 0, 400, 200);
    Parent->GetBuffer()->SetSize(400, 200);
    Parent->UpdateBuffer();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) Parent->GetBuffer()->SetPixel(x, y, 0xFF000000u | (x * 7919 + y * 104729));
    Child = new TBenchControl(Parent.get());
    Child->SetBounds(50, 60, 200, 40);
    Child->SetParent(Parent.get());
    Child->GetBuffer()->SetSize(200, 40);
  }
};

void BM_TransparentControlPaint_Ours(benchmark::State& State) {
  TScene s;
  for (auto _ : State) {
    s.Child->DoPaintBuffer();
    benchmark::DoNotOptimize(s.Child->GetBuffer()->GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * 200 * 40 * 4);
}
BENCHMARK(BM_TransparentControlPaint_Ours);

void BM_TransparentControlPaint_Ref_Blit(benchmark::State& State) {
  TScene s;
  TBitmap32 dst;
  dst.SetSize(200, 40);
  const TBitmap32& src = *s.Parent->GetBuffer();
  for (auto _ : State) {
    dst.Draw(0, 0, TRect{50, 60, 250, 100}, src);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * 200 * 40 * 4);
}
BENCHMARK(BM_TransparentControlPaint_Ref_Blit);

}  // namespace
}  // namespace kw
