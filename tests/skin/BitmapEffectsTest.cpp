// Bitmap-only colour effects: per-pixel helpers, rotation, JPEG export.
// (Kept apart from the device-context tests: this unit's header and the window types cannot
// share a translation unit yet.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codecs/JpegImage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"
#include "platform/rtl/SysUtils.h"
#include "src/resources/uKwGR32Lib.h"

namespace kw::test {
namespace {

// Fills a W x H gradient: red grows with x, green grows with y and blue is (x + y) % 256; since x
// < W, x * 255 / W stays below 255.
void Picture(TBitmap32& b, int W, int H) {
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.SetPixel(x, y, Color32(x * 255 / W, y * 255 / H, (x + y) % 256));
}

// Creates the output directory on each call; create_directories does nothing when it already
// exists.
std::string OutPath(const std::string& Name) {
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  return (std::filesystem::path(KW_TEST_OUT_DIR) / Name).string();
}

// ---- per-pixel helpers ---------------------------------------------------------------------

TEST(PixelHelpers, ColorMaskTable) {
  // The last case has blue at exactly 240, not above it, so that pixel is masked instead of kept.
  struct {
    TColor32 In;
    TColor Mask;
    TColor32 Out;
  } cases[] = {
      {Color32(250, 250, 250), 0x0000FF, Color32(250, 250, 250)},        // all above 240: kept
      {Color32(100, 150, 200, 0), 0x0000FF, Color32(100, 150, 200, 0)},  // transparent: kept
      {Color32(100, 150, 200, 0x40), 0x0000FF, Color32(139, 0, 0, 0x40)},
      {Color32(250, 250, 240), 0xFFFFFF, Color32(247, 247, 247)},
  };
  for (auto& c : cases) {
    TBitmap32 b(1, 1);
    b.SetPixel(0, 0, c.In);
    ApplyColorMask32(&b, c.Mask);
    EXPECT_EQ(b.GetPixel(0, 0), c.Out) << std::hex << c.In;
  }
}

TEST(PixelHelpers, PremultiplyAverageAndAlpha) {
  TBitmap32 b(3, 1);
  b.SetPixel(0, 0, Color32(255, 128, 0, 128));
  b.SetPixel(1, 0, Color32(10, 20, 30, 0));
  b.SetPixel(2, 0, Color32(255, 200, 1, 255));
  // Each channel is scaled by alpha / 255: 128 * 128 / 255 is about 64.3, giving 64, and alpha 0
  // zeroes every channel.
  PremultiplyBitmap(&b);
  EXPECT_EQ(b.GetPixel(0, 0), Color32(128, 64, 0, 128));
  EXPECT_EQ(b.GetPixel(1, 0), Color32(0, 0, 0, 0));
  EXPECT_EQ(b.GetPixel(2, 0), Color32(255, 200, 1, 255));  // opaque pixels keep their colour

  TBitmap32 a(2, 1);
  a.SetPixel(0, 0, Color32(10, 100, 255));
  a.SetPixel(1, 0, Color32(21, 0, 0));
  // Channels average with truncation: (10 + 21) / 2 = 15, (100 + 0) / 2 = 50 and (255 + 0) / 2 =
  // 127, returned as a TColor with red in the low byte.
  EXPECT_EQ(GetAverageColor(&a), TColor(15 | (50 << 8) | (127 << 16)));
  TBitmap32 empty;
  EXPECT_EQ(GetAverageColor(&empty), 0);

  // An alpha outside 0..255 leaves the bitmap opaque at full master alpha, while 0 switches it to
  // blending with master alpha 0.
  for (int alpha : {-1, 256, 300}) {
    TBitmap32 t(1, 1);
    ApplyAlpha(&t, alpha);
    EXPECT_EQ(t.GetDrawMode(), dmOpaque) << alpha;
    EXPECT_EQ(t.GetMasterAlpha(), 255u) << alpha;
  }
  TBitmap32 t(1, 1);
  ApplyAlpha(&t, 0);
  EXPECT_EQ(t.GetDrawMode(), dmBlend);
  EXPECT_EQ(t.GetMasterAlpha(), 0u);
}

TEST(PixelHelpers, ApplyHSLWrapsHueAndSkipsTransparentPixels) {
  TBitmap32 b(2, 1);
  b.SetPixel(0, 0, Color32(200, 40, 40));
  b.SetPixel(1, 0, Color32(200, 40, 40, 0));
  TBitmap32 ref;
  ref.Assign(&b);
  // A hue shift of 256 wraps to no change, saturation -100 turns the pixel grey, and lightness 255
  // makes it opaque white; the transparent pixel stays untouched throughout.
  ApplyHSL(&b, 256, 0, 0);
  EXPECT_EQ(b.GetPixel(0, 0), ref.GetPixel(0, 0));
  ApplyHSL(&b, 0, -100, 0);
  const TColor32 p = b.GetPixel(0, 0);
  EXPECT_EQ(RedComponent(p), GreenComponent(p));
  EXPECT_EQ(GreenComponent(p), BlueComponent(p));
  ApplyHSL(&b, 0, 0, 255);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.GetPixel(1, 0), ref.GetPixel(1, 0));
}

TEST(PixelHelpers, RectToFixedPointGoesRoundTheCorners) {
  // The corners come in 16.16 fixed point, clockwise from the top-left.
  auto p = RectToFixedPoint({1, 2, 3, 4});
  EXPECT_EQ(p[0], (TFixedPoint{1 << 16, 2 << 16}));
  EXPECT_EQ(p[1], (TFixedPoint{3 << 16, 2 << 16}));
  EXPECT_EQ(p[2], (TFixedPoint{3 << 16, 4 << 16}));
  EXPECT_EQ(p[3], (TFixedPoint{1 << 16, 4 << 16}));
}

TEST(PixelHelpers, ShakeKeepsOrGrowsTheSize) {
  TBitmap32 b(40, 20);
  b.Clear(0xFFFF0000);
  ShakeBitmap(&b, 30);
  EXPECT_EQ(b.GetWidth(), 40);
  EXPECT_EQ(b.GetHeight(), 20);
  TBitmap32 c(40, 20);
  c.Clear(0xFFFF0000);
  // With 90 as the last argument, width and height swap and the draw mode becomes transparent,
  // while ShakeBitmap keeps the size.
  ShakeBitmapGR32(&c, true, 0xFF000000, true, 90);
  EXPECT_EQ(c.GetWidth(), 20);
  EXPECT_EQ(c.GetHeight(), 40);
  EXPECT_EQ(c.GetDrawMode(), dmTransparent);
}

TEST(JpegExport, FileAndCoverScaledCopy) {
  TBitmap32 b;
  Picture(b, 120, 60);
  const std::string name = OutPath("effects-export.jpg");
  Bmp32ToJpg(&b, name);
  // ResizeJpgImage writes its copy beside the source, adding the size and '.jpg' to the source
  // name, and returns that path; a missing source raises Exception.
  const std::string scaled = ResizeJpgImage(name, 40, 30);
  EXPECT_EQ(scaled, name + "40x30.jpg");
  TBitmap32 back;
  LoadJPEG(scaled, back);
  EXPECT_EQ(back.GetWidth(), 40);
  EXPECT_EQ(back.GetHeight(), 30);
  EXPECT_THROW(ResizeJpgImage(OutPath("no-such-file.jpg"), 40, 30), Exception);
}

}  // namespace
}  // namespace kw::test
