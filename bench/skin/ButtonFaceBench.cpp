// The corner button's face (the shape filled, the rounded outline stroked, the side lines) on
// a 100 x 30 button side by side with the plain vector way of drawing a bordered rounded
// button: a rounded-rectangle fill and a stroked closed outline. Compare "Ours" with "Ref".
#include <benchmark/benchmark.h>

#include "platform/gfx/Polygons.h"
#include "src/controls/uKwSkinCornerButton.h"

namespace kw {
namespace {

constexpr int kW = 100, kH = 30, kRadius = 10;

void BM_CornerFace_Ours(benchmark::State& State) {
  TBitmap32 b(kW, kH);
  const TKwCornerButtonFace face{0xFFFFFFFF,
                                 TColor(0xFF7A0A),
                                 TSides{sdLeft, sdTop, sdRight, sdBottom},
                                 TKwCorners{TopLeft, TopRight, BottomLeft, BottomRight},
                                 int(State.range(0)),
                                 kRadius};
  for (auto _ : State) {
    b.Clear(0xFFF0F0F0);
    DrawCornerButtonFace(b, face);
    benchmark::DoNotOptimize(b.GetBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CornerFace_Ours)->Arg(1)->Arg(3);

void BM_CornerFace_Ref_FillAndStroke(benchmark::State& State) {
  TBitmap32 b(kW, kH);
  const double bw = double(State.range(0));
  for (auto _ : State) {
    b.Clear(0xFFF0F0F0);
    TFlattenedPath shape;
    shape.RoundRect(TFloatRect{0, 0, double(kW), double(kH)}, kRadius, kRadius);
    PolyPolygonFS(b, shape.GetPath(), 0xFFFFFFFF);
    TFlattenedPath outline;
    outline.RoundRect(TFloatRect{bw / 2, bw / 2, kW - bw / 2, kH - bw / 2}, kRadius - bw / 2, kRadius - bw / 2);
    PolyPolylineFS(b, outline.GetPath(), 0xFF0A7AFF, true, bw);
    benchmark::DoNotOptimize(b.GetBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CornerFace_Ref_FillAndStroke)->Arg(1)->Arg(3);

}  // namespace
}  // namespace kw
