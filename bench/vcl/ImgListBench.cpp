// Image-list drawing: 16 x 16 icons drawn enabled and greyed across a 256 x 256 surface,
// against the bitmap library's own blended draw of the same icon (the reference).
#include <benchmark/benchmark.h>

#include "platform/vcl/ImgList.h"

namespace kw {
namespace {

struct TIconFixture {
  TImageList List{nullptr};
  TBitmap32 Icon{16, 16};
  TBitmap32 Dst{256, 256};
  TIconFixture() {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const TColor32 a = (x + y) % 3 == 0 ? 0 : (x * 16) & 0xFF;
        Icon.SetPixel(x, y, (a << 24) | 0x2F6FED);
      }
    List.Add(Icon);
    Icon.SetDrawMode(dmBlend);
    Dst.Clear(0xFFFFFFFF);
  }
};

void BM_ImageListDraw_Ours(benchmark::State& S) {
  TIconFixture f;
  const bool enabled = S.range(0) != 0;
  for (auto _ : S) {
    for (int y = 0; y < 256; y += 16)
      for (int x = 0; x < 256; x += 16) f.List.Draw(f.Dst, x, y, 0, enabled);
    benchmark::DoNotOptimize(f.Dst.GetBits());
  }
  S.SetItemsProcessed(S.iterations() * 256);
}
BENCHMARK(BM_ImageListDraw_Ours)->Arg(1)->Arg(0);

void BM_ImageListDraw_Ref(benchmark::State& S) {
  TIconFixture f;
  for (auto _ : S) {
    for (int y = 0; y < 256; y += 16)
      for (int x = 0; x < 256; x += 16) f.Dst.Draw(x, y, f.Icon);
    benchmark::DoNotOptimize(f.Dst.GetBits());
  }
  S.SetItemsProcessed(S.iterations() * 256);
}
BENCHMARK(BM_ImageListDraw_Ref);

}  // namespace
}  // namespace kw
