// PNG import and export with the skin's transparency rules: each transparency mode of the
// file decides the alpha and whether the alpha channel counts as used.
#include <gtest/gtest.h>

#include <vector>

#include "platform/codecs/PngImage.h"
#include "platform/rtl/Streams.h"
#include "src/resources/uGR32_PNG.h"

namespace kw {
namespace {

// 4 x 1: opaque red, opaque green (the colour key), half blue, clear white.
std::unique_ptr<TBitmap32> Sample() {
  auto B = std::make_unique<TBitmap32>(4, 1);
  B->SetPixel(0, 0, 0xFFFF0000);
  B->SetPixel(1, 0, 0xFF00FF00);
  B->SetPixel(2, 0, 0x800000FF);
  B->SetPixel(3, 0, 0x00FFFFFF);
  return B;
}

struct TImportCase {
  const char* Name;
  TPngColorType Type;
  bool Key;  // write a transparency chunk for green
  bool WantAlphaUsed;
  std::uint8_t WantAlpha[4];
};

const TImportCase kImports[] = {
    {"RGB without transparency", pctRGB, false, false, {255, 255, 255, 255}},
    {"RGB with a colour key", pctRGB, true, true, {255, 0, 255, 255}},
    {"RGB with alpha", pctRGBAlpha, false, true, {255, 255, 0x80, 0}},
    {"grey with alpha", pctGrayscaleAlpha, false, true, {255, 255, 0x80, 0}},
    // Partial alpha from the palette is kept (and counts as used).
    {"palette with partial alpha", pctPalette, false, true, {255, 255, 0x80, 0}},
};

TEST(PngImport, TransparencyModeDecidesAlphaAndFlag) {
  auto Src = Sample();
  for (const TImportCase& C : kImports) {
    SCOPED_TRACE(C.Name);
    TPngSaveOptions O;
    O.ColorType = C.Type;
    O.HasTransparentColor = C.Key;
    O.TransparentColor = 0xFF00FF00;
    TMemoryStream S(EncodePNG(*Src, O));
    TBitmap32 Dst;
    Dst.SetDrawMode(dmBlend);
    bool Used = !C.WantAlphaUsed;  // whatever the caller had must not survive
    LoadPNGintoBitmap32(&Dst, S, Used);
    EXPECT_EQ(Used, C.WantAlphaUsed);
    ASSERT_EQ(Dst.GetWidth(), 4);
    EXPECT_EQ(Dst.GetDrawMode(), dmBlend);  // the destination's own properties stay
    for (int X = 0; X < 4; ++X) EXPECT_EQ(Dst.GetPixel(X, 0) >> 24, C.WantAlpha[X]) << "pixel " << X;
    if (C.Type != pctGrayscaleAlpha) {
      EXPECT_EQ(Dst.GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    }
  }
}

TEST(PngImport, BadDataRaisesAndLeavesTheBitmap) {
  TBitmap32 Dst(2, 2);
  Dst.Clear(0xFF123456);
  const std::uint8_t Junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  TMemoryStream S(std::vector<std::uint8_t>(std::begin(Junk), std::end(Junk)));
  bool Used = false;
  EXPECT_THROW(LoadPNGintoBitmap32(&Dst, S, Used), EInvalidGraphic);
  EXPECT_EQ(Dst.GetWidth(), 2);
  EXPECT_EQ(Dst.GetPixel(1, 1), 0xFF123456u);
}

TEST(PngExport, RoundTripsKeepPixelsOrFlattenAlpha) {
  auto Src = Sample();
  struct {
    bool Paletted, Transparent;
    std::uint8_t Alpha1, Alpha2;
  } Cases[] = {
      {false, true, 255, 0x80},  // alpha channel
      {false, false, 255, 255},  // flattened
      {true, true, 0, 255},      // palette: only the background colour (green) turns clear
      {true, false, 255, 255},
  };
  for (const auto& C : Cases) {
    std::vector<std::uint8_t> Png;
    ASSERT_TRUE(Bitmap32ToPNG(Src.get(), C.Paletted, C.Transparent, clLime, Png, 6, 0));
    TMemoryStream S(Png);
    TBitmap32 Back;
    LoadPNGintoBitmap32(&Back, S);
    ASSERT_EQ(Back.GetWidth(), 4);
    EXPECT_EQ(Back.GetPixel(0, 0), 0xFFFF0000u) << C.Paletted << C.Transparent;
    EXPECT_EQ(Back.GetPixel(1, 0) >> 24, C.Alpha1) << C.Paletted << C.Transparent;
    EXPECT_EQ(Back.GetPixel(2, 0) >> 24, C.Alpha2) << C.Paletted << C.Transparent;
  }
  std::vector<std::uint8_t> Png;
  EXPECT_TRUE(SaveBitmap32ToPNG(Src.get(), Png));
  TBitmap32 Empty;
  EXPECT_FALSE(Bitmap32ToPNG(&Empty, false, true, clBlack, Png));
  EXPECT_FALSE(SaveBitmap32ToPNG(Src.get(), true, 0, "/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace kw
