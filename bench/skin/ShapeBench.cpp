// One paint of a vector shape (dashed circle, SVG star) and of a picture in a circle at growing
// sizes, side by side with the memory floor (one copy of a buffer of the same size) and with
// encoding the picture as PNG once, the cost a per-paint encoding would add. Compare each
// "Ours" line with the "Ref" lines of the same size.
#include <benchmark/benchmark.h>

#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/win/WinSystem.h"
#include "src/composite/uKwSkinCircleShape.h"
#include "src/composite/uKwSkinShape.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

template <typename G>
class TBench : public G {
 public:
  using G::DoPaintBuffer;
  using G::G;
};

template <typename G, typename Setup>
void Paint(benchmark::State& State, Setup&& Prepare) {
  THeadlessDriver drv;
  TWinSystemScope scope(&drv);
  auto g = std::make_unique<TBench<G>>(nullptr);
  const int side = int(State.range(0));
  g->SetTransparent(false);
  g->SetBounds(0, 0, side, side);
  g->GetBuffer()->SetSize(side, side);
  Prepare(*g, side);
  for (auto _ : State) {
    g->DoPaintBuffer();
    benchmark::DoNotOptimize(g->GetBuffer()->GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * side * side * 4);
}

void FillPicture(TBitmap32& Pic, int Side) {
  Pic.SetSize(Side, Side);
  for (int y = 0; y < Side; ++y) Pic.FillRectS(0, y, Side, y + 1, Color32(std::uint8_t(y), 120, 200));
  Pic.SetDrawMode(dmBlend);
}

void BM_ShapeDashedCirclePaint_Ours(benchmark::State& State) {
  Paint<TKwSkinShape>(State, [](TKwSkinShape& S, int) {
    S.GetPen()->SetVisible(true);
    S.GetPen()->SetStyle(psDash);
  });
}
BENCHMARK(BM_ShapeDashedCirclePaint_Ours)->Arg(100)->Arg(200)->Arg(400);

void BM_ShapeSvgStarPaint_Ours(benchmark::State& State) {
  Paint<TKwSkinShape>(State, [](TKwSkinShape& S, int) {
    S.SetShape(skSVG);
    S.GetPen()->SetVisible(true);
    S.SetSvgPath("M50 6 L62 38 L96 38 L68 58 L79 92 L50 72 L21 92 L32 58 L4 38 L38 38 Z");
  });
}
BENCHMARK(BM_ShapeSvgStarPaint_Ours)->Arg(100)->Arg(200)->Arg(400);

void BM_CircleShapePaint_Ours(benchmark::State& State) {
  TBitmap32 pic;
  FillPicture(pic, int(State.range(0)));
  TKwSkinResManagerObj()->AddRes(&pic, "BenchCirclePicture", "");
  Paint<TKwSkinCircleShape>(State, [](TKwSkinCircleShape& S, int) { S.SetPicture("BenchCirclePicture"); });
  TKwSkinResManagerObj()->Delete("BenchCirclePicture");
}
BENCHMARK(BM_CircleShapePaint_Ours)->Arg(100)->Arg(200)->Arg(400);

void BM_ShapePaint_Ref_Copy(benchmark::State& State) {
  const int side = int(State.range(0));
  TBitmap32 src(side, side), dst(side, side);
  src.Clear(0xFF808080);
  for (auto _ : State) {
    dst.Draw(0, 0, TRect{0, 0, side, side}, src);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * side * side * 4);
}
BENCHMARK(BM_ShapePaint_Ref_Copy)->Arg(100)->Arg(200)->Arg(400);

void BM_CircleShapePaint_Ref_PngEncodeOnce(benchmark::State& State) {
  const int side = int(State.range(0));
  TBitmap32 pic;
  FillPicture(pic, side);
  for (auto _ : State) {
    auto png = EncodePNG(pic);
    benchmark::DoNotOptimize(png.data());
  }
  State.SetBytesProcessed(State.iterations() * side * side * 4);
}
BENCHMARK(BM_CircleShapePaint_Ref_PngEncodeOnce)->Arg(100)->Arg(200)->Arg(400);

}  // namespace
}  // namespace kw
