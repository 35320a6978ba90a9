// Colour effects side by side with plain references in the same run: a glowing caption
// (glow plus the text drawn over it) against the plain caption alone and against a blur of
// the imaging layer doing the same kind of work, and the gradient fill
// against a solid fill of the same rectangle. Compare each "Ours" line with its "Ref" line.
#include <benchmark/benchmark.h>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/gfx/Effects.h"
#include "platform/text/TextFlags.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinSystem.h"
#include "src/resources/uKwComm.h"

namespace kw {
namespace {

constexpr UINT kFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr const char* kCaption = "Glowing caption";

// A memory DC over a 32-bit bitmap inside a fresh headless window system.
struct TBenchDC {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  HDC DC = nullptr;
  HBITMAP Bmp = nullptr;
  HGDIOBJ Old = nullptr;
  TBenchDC(int W, int H) {
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateBitmap32(W, H);
    Old = SelectObject(DC, Bmp);
    GetBitmap32(Bmp)->Clear(0xFF3060A0);
    SetBkMode(DC, TRANSPARENT);
  }
  ~TBenchDC() {
    SelectObject(DC, Old);
    DeleteObject(Bmp);
    DeleteDC(DC);
  }
};

void BM_GlowCaption_Ours(benchmark::State& State) {
  TBenchDC b(200, 40);
  const TRect r{0, 0, 200, 40};
  for (auto _ : State) {
    DrawEffectText(b.DC, r, kCaption, kFlags, 0, 0xFFFFFF, static_cast<int>(State.range(0)));
    TRect t = r;
    KwDrawSkinText(b.DC, kCaption, t, kFlags);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlowCaption_Ours)->Arg(1)->Arg(3);

void BM_GlowCaption_Ref_PlainText(benchmark::State& State) {
  TBenchDC b(200, 40);
  const TRect r{0, 0, 200, 40};
  for (auto _ : State) {
    TRect t = r;
    DrawText(b.DC, kCaption, t, kFlags);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GlowCaption_Ref_PlainText);

// The same kind of work done with the imaging layer's box blur: the caption drawn into a
// mask of the rectangle's size, blurred, and composed back.
void BM_GlowCaption_Ref_ImagingBlur(benchmark::State& State) {
  TBenchDC b(200, 40);
  HDC maskDC = CreateCompatibleDC(nullptr);
  HBITMAP maskBmp = CreateBitmap32(200, 40);
  HGDIOBJ old = SelectObject(maskDC, maskBmp);
  SetBkMode(maskDC, TRANSPARENT);
  const TRect r{0, 0, 200, 40};
  for (auto _ : State) {
    TBitmap32& m = *GetBitmap32(maskBmp);
    m.Clear(0);
    TRect t = r;
    DrawText(maskDC, kCaption, t, kFlags);
    BoxBlur(m, 1);
    GetBitmap32(b.Bmp)->Draw(0, 0, m);
    t = r;
    DrawText(b.DC, kCaption, t, kFlags);
    benchmark::ClobberMemory();
  }
  SelectObject(maskDC, old);
  DeleteObject(maskBmp);
  DeleteDC(maskDC);
}
BENCHMARK(BM_GlowCaption_Ref_ImagingBlur);

void BM_Gradient_Ours(benchmark::State& State) {
  const bool horizontal = State.range(0) != 0;
  TBenchDC b(400, 300);
  const TRect r{0, 0, 400, 300};
  for (auto _ : State) {
    FillGradient(b.DC, 0x804000, 0xFFC080, r, horizontal);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Gradient_Ours)->Arg(1)->Arg(0);

void BM_Gradient_Ref_SolidFill(benchmark::State& State) {
  TBenchDC b(400, 300);
  const TRect r{0, 0, 400, 300};
  HBRUSH br = CreateSolidBrush(0x804000);
  for (auto _ : State) {
    FillRect(b.DC, r, br);
    benchmark::ClobberMemory();
  }
  DeleteObject(br);
}
BENCHMARK(BM_Gradient_Ref_SolidFill);

}  // namespace
}  // namespace kw
