// One paint of a speedometer and of a circle progress (background, arcs, labels, needle or
// dot) at growing sizes, side by side with the memory floor: one copy of a buffer of the
// same size. Compare each "Ours" line with the "Ref" line of the same size.
#include <benchmark/benchmark.h>

#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/win/WinSystem.h"
#include "src/composite/uKwSkinCircleProgress.h"
#include "src/composite/uKwSkinSpeedometer.h"

namespace kw {
namespace {

template <typename G>
class TBenchGauge : public G {
 public:
  using G::DoPaintBuffer;
  using G::G;
};

template <typename G>
void PaintGauge(benchmark::State& State) {
  THeadlessDriver drv;
  TWinSystemScope scope(&drv);
  auto g = std::make_unique<TBenchGauge<G>>(nullptr);
  const int side = int(State.range(0));
  g->SetTransparent(false);
  g->SetBounds(0, 0, side, side);
  g->GetBuffer()->SetSize(side, side);
  g->SetValue(63);
  for (auto _ : State) {
    g->DoPaintBuffer();
    benchmark::DoNotOptimize(g->GetBuffer()->GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * side * side * 4);
}

void BM_SpeedometerPaint_Ours(benchmark::State& State) { PaintGauge<TKwSkinSpeedometer>(State); }
BENCHMARK(BM_SpeedometerPaint_Ours)->Arg(100)->Arg(200)->Arg(400);

void BM_CircleProgressPaint_Ours(benchmark::State& State) { PaintGauge<TKwSkinCircleProgress>(State); }
BENCHMARK(BM_CircleProgressPaint_Ours)->Arg(100)->Arg(200)->Arg(400);

void BM_GaugePaint_Ref_Copy(benchmark::State& State) {
  const int side = int(State.range(0));
  TBitmap32 src, dst;
  src.SetSize(side, side);
  dst.SetSize(side, side);
  src.Clear(0xFF808080);
  for (auto _ : State) {
    dst.Draw(0, 0, TRect{0, 0, side, side}, src);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * side * side * 4);
}
BENCHMARK(BM_GaugePaint_Ref_Copy)->Arg(100)->Arg(200)->Arg(400);

}  // namespace
}  // namespace kw
