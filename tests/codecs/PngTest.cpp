// PNG decoding of every colour type and transparency layout, encoding round trips, and
// clear errors for damaged files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/SysUtils.h"

namespace kw {
namespace {

// KW_TEST_DATA_DIR comes from the build.
std::string DataFile(const std::string& Name) { return std::string(KW_TEST_DATA_DIR) + "/codecs/" + Name; }

// One expected pixel at a given position.
struct TProbe {
  int X, Y;
  TColor32 C;
};

// The header fields LoadPNG should report, plus pixels to check. Key is compared only when HasKey
// is set.
struct TDecodeCase {
  const char* File;
  TPngColorType Type;
  int Depth;
  TPngTransparencyMode Mode;
  bool HasKey;
  TColor32 Key;
  bool Interlaced;
  std::vector<TProbe> Probes;
};

// Every sample file is 4 x 2. Pixels matching a transparent key come back with alpha zero but keep
// their colour.
TEST(PngDecode, EveryColourTypeAndTransparencyMode) {
  const TDecodeCase kCases[] = {
      {"gray1.png", pctGrayscale, 1, ptmNone, false, 0, false, {{0, 0, 0xFF000000}, {1, 0, 0xFFFFFFFF}}},
      {"gray8_trns.png",
       pctGrayscale,
       8,
       ptmBit,
       true,
       0xFF646464,
       false,
       {{1, 0, 0x00646464}, {2, 0, 0xFFC8C8C8}, {0, 1, 0x00646464}}},
      {"gray16.png", pctGrayscale, 16, ptmNone, false, 0, false, {{1, 0, 0xFF808080}, {3, 0, 0xFF121212}}},
      {"graya8.png", pctGrayscaleAlpha, 8, ptmPartial, false, 0, false, {{1, 0, 0x80141414}, {3, 0, 0x40282828}}},
      {"rgb8_trns.png",
       pctRGB,
       8,
       ptmBit,
       true,
       0xFF00FF00,
       false,
       {{0, 0, 0xFFFF0000}, {1, 0, 0x0000FF00}, {3, 0, 0xFFFF0000}}},
      {"rgb16.png", pctRGB, 16, ptmNone, false, 0, false, {{0, 0, 0xFFFF0000}, {3, 0, 0xFF808080}}},
      {"rgba16.png", pctRGBAlpha, 16, ptmPartial, false, 0, false, {{0, 0, 0x80FF0000}, {1, 0, 0xFF00FF00}}},
      {"pal4_bit.png",
       pctPalette,
       4,
       ptmBit,
       false,
       0,
       false,
       {{0, 0, 0xFFFF0000}, {1, 0, 0x0000FF00}, {2, 0, 0xFF0000FF}, {0, 1, 0xFFFFFFFF}}},
      {"pal8_partial.png",
       pctPalette,
       8,
       ptmPartial,
       false,
       0,
       false,
       {{0, 0, 0xFFFF0000}, {1, 0, 0x8000FF00}, {2, 0, 0x000000FF}}},
      {"rgba8_interlaced.png",
       pctRGBAlpha,
       8,
       ptmPartial,
       false,
       0,
       true,
       {{1, 0, 0x8000FF00}, {3, 0, 0x06090807}, {2, 1, 0x04010203}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.File);
    TBitmap32 b;
    const TPngInfo info = LoadPNG(DataFile(c.File), b);
    EXPECT_EQ(info.Width, 4);
    EXPECT_EQ(info.Height, 2);
    EXPECT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(info.ColorType, c.Type);
    EXPECT_EQ(info.BitDepth, c.Depth);
    EXPECT_EQ(info.TransparencyMode, c.Mode);
    EXPECT_EQ(info.HasTransparentColor, c.HasKey);
    if (c.HasKey) {
      EXPECT_EQ(info.TransparentColor, c.Key);
    }
    EXPECT_EQ(info.Interlaced, c.Interlaced);
    for (const auto& p : c.Probes) EXPECT_EQ(b.GetPixel(p.X, p.Y), p.C) << std::hex << p.X << "," << p.Y;
  }
}

void FillVaried(TBitmap32& B, int W, int H, bool Alpha) {
  B.SetSize(W, H);
  // The alpha term varies per pixel only when Alpha is set. Otherwise every pixel is opaque.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      B.SetPixel(x, y, Color32(x * 17, y * 29, (x * y) & 0xFF, Alpha ? (x * 40 + y * 3) & 0xFF : 255));
}

struct TRoundTrip {
  const char* Name;
  TPngSaveOptions Options;
  TPngTransparencyMode Mode;
};

TEST(PngEncode, RoundTripsKeepPixelsAndReportTheirLayout) {
  // Options give the colour type, the compression level, the interlace flag, the transparent-key
  // flag and the key, in that order.
  const TRoundTrip kTrips[] = {
      {"rgba", {pctRGBAlpha, 9, false, false, 0}, ptmPartial},
      {"rgba fast interlaced", {pctRGBAlpha, 0, true, false, 0}, ptmPartial},
      {"rgb", {pctRGB, 6, false, false, 0}, ptmNone},
      {"rgb with key", {pctRGB, 6, false, true, 0xFF112233}, ptmBit},
      {"grey", {pctGrayscale, 6, false, false, 0}, ptmNone},
      {"grey alpha", {pctGrayscaleAlpha, 6, true, false, 0}, ptmPartial},
      {"palette with alphas", {pctPalette, 9, false, false, 0}, ptmPartial},
      {"palette with key", {pctPalette, 9, false, true, 0xFF112233}, ptmBit},
  };
  for (const auto& t : kTrips) {
    SCOPED_TRACE(t.Name);
    // 12 x 6 with varied colours stays under 256 colours for the palette cases.
    TBitmap32 src, back;
    FillVaried(src, 12, 6, true);
    // Guarantees at least one opaque pixel in the key colour, so the keyed cases have something to
    // hide.
    src.SetPixel(5, 5, 0xFF112233);
    const auto bytes = EncodePNG(src, t.Options);
    const TPngInfo info = LoadPNG(bytes.data(), bytes.size(), back);
    EXPECT_EQ(info.ColorType, t.Options.ColorType);
    EXPECT_EQ(info.TransparencyMode, t.Mode);
    EXPECT_EQ(info.Interlaced, t.Options.Interlaced);
    ASSERT_EQ(back.GetWidth(), 12);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x) {
        const TColor32 s = src.GetPixel(x, y), d = back.GetPixel(x, y);
        // Only the RGB part is compared with the key.
        const bool keyed = t.Options.HasTransparentColor && (s & 0xFFFFFF) == 0x112233;
        // A palette without a key keeps per-pixel alpha, while a key allows only fully transparent
        // or opaque pixels.
        const bool hasAlpha = t.Options.ColorType == pctRGBAlpha || t.Options.ColorType == pctGrayscaleAlpha ||
                              (t.Options.ColorType == pctPalette && !t.Options.HasTransparentColor);
        const std::uint8_t wantA = keyed ? 0 : hasAlpha ? AlphaComponent(s) : 255;
        ASSERT_EQ(AlphaComponent(d), wantA) << x << "," << y;
        // The colour of a fully transparent pixel is not compared.
        if (wantA == 0) continue;
        if (t.Options.ColorType == pctGrayscale || t.Options.ColorType == pctGrayscaleAlpha) {
          const std::uint8_t i = RedComponent(d);
          // Grey output has equal channels. Multiplying by 0x010101 copies the red byte into all
          // three.
          ASSERT_EQ(d & 0xFFFFFF, TColor32(i) * 0x010101u);
        } else {
          ASSERT_EQ(d & 0xFFFFFF, s & 0xFFFFFF) << x << "," << y;
        }
      }
  }
}

// 1600 varied pixels exceed 256 colours, so the encoder must reduce them. The transparent pixel at
// (0,0) must keep alpha zero.
TEST(PngEncode, PaletteOfManyColoursIsQuantised) {
  TBitmap32 src, back;
  FillVaried(src, 40, 40, false);
  src.SetPixel(0, 0, 0x00000000);
  const auto bytes = EncodePNG(src, {pctPalette, 9, false, false, 0});
  const TPngInfo info = LoadPNG(bytes.data(), bytes.size(), back);
  EXPECT_EQ(info.ColorType, pctPalette);
  EXPECT_LE(info.PaletteSize, 256);
  EXPECT_EQ(AlphaComponent(back.GetPixel(0, 0)), 0);
  // The samples start at column 1, skipping the transparent pixel. Each channel may differ by up
  // to 26.
  for (int y = 0; y < 40; y += 7)
    for (int x = 1; x < 40; x += 5)
      for (int s = 0; s < 24; s += 8)
        ASSERT_NEAR(int((back.GetPixel(x, y) >> s) & 0xFF), int((src.GetPixel(x, y) >> s) & 0xFF), 26);
}

TEST(PngEncode, HigherCompressionIsNotLarger) {
  TBitmap32 src;
  FillVaried(src, 64, 64, true);
  // Level 9 must not produce a larger file than level 0.
  EXPECT_LE(EncodePNG(src, {pctRGBAlpha, 9}).size(), EncodePNG(src, {pctRGBAlpha, 0}).size());
  TBitmap32 empty;
  // An empty bitmap cannot be encoded.
  EXPECT_THROW(EncodePNG(empty), EInvalidGraphicOperation);
}

std::vector<std::uint8_t> ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  // A missing file yields an empty vector, which the size assertion below catches.
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(PngDecode, DamagedFilesRaiseAClearErrorNamingTheFile) {
  const auto good = ReadFile(DataFile("rgba8_interlaced.png"));
  ASSERT_GT(good.size(), 60u);
  std::vector<std::vector<std::uint8_t>> bad;
  // Cuts at 0, inside and right after the 8-byte signature, inside and at the end of the IHDR
  // chunk, inside the following data, before the 12-byte IEND chunk, and one byte short of the
  // end.
  for (std::size_t cut : {0ul, 4ul, 8ul, 20ul, 33ul, 45ul, good.size() - 13, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + cut);
  auto crc = good;
  crc[29] ^= 0xFF;  // IHDR checksum
  bad.push_back(crc);
  auto data = good;
  data[45] ^= 0x55;  // inside the compressed image data
  bad.push_back(data);
  std::vector<std::uint8_t> huge = good;
  huge[16] = 0x7F;  // width 2 billion
  bad.push_back(huge);
  bad.push_back({'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'});
  for (std::size_t i = 0; i < bad.size(); ++i) {
    // Starts at 3 x 3 to show that a failed decode leaves the bitmap untouched.
    TBitmap32 b(3, 3);
    try {
      LoadPNG(bad[i].data(), bad[i].size(), b, "skin/button.png");
      ADD_FAILURE() << "case " << i << " decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(StartsText("Cannot load PNG image skin/button.png: ", e.what())) << e.what();
      EXPECT_EQ(b.GetWidth(), 3) << "failed decode must leave the bitmap alone";
    }
  }
}

}  // namespace
}  // namespace kw
