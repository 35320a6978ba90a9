// JPEG round trips, BMP layouts, format detection and errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/codecs/BmpImage.h"
#include "platform/codecs/JpegImage.h"
#include "platform/codecs/Pictures.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"

namespace kw {
namespace {

// Red rises across, green down, blue stays at 128 and alpha at 0x40. With W = 64, x = 63 gives 255
// and x = 32 gives 8160/63 = 129. W and H must be at least 2.
void Gradient(TBitmap32& B, int W, int H) {
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, Color32(x * 255 / (W - 1), y * 255 / (H - 1), 128, 0x40));
}

TEST(Jpeg, RoundTripWithinTolerance) {
  TBitmap32 src, back;
  Gradient(src, 64, 48);
  // Both qualities must meet the same error bounds.
  for (int q : {95, 75}) {
    const auto bytes = EncodeJPEG(src, q);
    LoadJPEG(bytes.data(), bytes.size(), back);
    ASSERT_EQ(back.GetWidth(), 64);
    ASSERT_EQ(back.GetHeight(), 48);
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const TColor32 a = src.GetPixel(x, y), b = back.GetPixel(x, y);
        ASSERT_EQ(AlphaComponent(b), 255);  // JPEG has no alpha
        // s = 0, 8 and 16 select the three low bytes, the colour channels, and skip alpha.
        for (int s = 0; s < 24; s += 8) {
          const int d = std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
          sum += d, worst = std::max(worst, d);
        }
      }
    // The mean is taken over 64*48*3 = 9216 channel samples.
    EXPECT_LT(sum / (64 * 48 * 3), 3.0) << q;
    EXPECT_LT(worst, 24) << q;
  }
  // Lower quality must give a smaller file.
  EXPECT_LT(EncodeJPEG(src, 10).size(), EncodeJPEG(src, 95).size());
}

TEST(Jpeg, TruncatedOrCorruptDataRaises) {
  TBitmap32 src;
  Gradient(src, 32, 32);
  const auto good = EncodeJPEG(src, 80);
  // Prefixes of 3 bytes, 100 bytes and half the file.
  std::vector<std::vector<std::uint8_t>> bad{
      {good.begin(), good.begin() + 3},
      {good.begin(), good.begin() + 100},
      {good.begin(), good.begin() + good.size() / 2},
  };
  // Finds the first FF C0 (SOF0) marker. After the marker come a 2-byte length and a 1-byte
  // precision, so height and width sit at i+5 to i+8. The i + 8 bound keeps those writes in range.
  auto sof = good;
  for (std::size_t i = 0; i + 8 < sof.size(); ++i)
    if (sof[i] == 0xFF && sof[i + 1] == 0xC0) {
      sof[i + 5] = sof[i + 6] = 0, sof[i + 7] = sof[i + 8] = 0;  // zero height and width
      break;
    }
  bad.push_back(sof);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    TBitmap32 b;
    try {
      // Every failure must raise EInvalidGraphic with a message prefixed by the given file name.
      LoadJPEG(bad[i].data(), bad[i].size(), b, "photo.jpg");
      ADD_FAILURE() << "case " << i << " decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(StartsText("Cannot load JPEG image photo.jpg: ", e.what())) << e.what();
    }
  }
}

// A BMP file in memory: header fields, optional palette and raw pixel rows.
std::vector<std::uint8_t> MakeBmp(int W, int H, int Bpp, std::uint32_t Compression,
                                  const std::vector<std::uint32_t>& Palette, const std::vector<std::uint8_t>& Pixels,
                                  const std::vector<std::uint32_t>& Masks = {}) {
  // Little-endian writers. The pixel offset is a 14-byte file header plus a 40-byte info header
  // plus 4 bytes per mask and palette entry. For example, a 4-entry palette and no masks gives 14
  // + 40 + 16 = 70.
  std::vector<std::uint8_t> b;
  auto u16 = [&](std::uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const std::uint32_t off = 14 + 40 + 4 * (Masks.size() + Palette.size());
  b.push_back('B'), b.push_back('M');
  // Total file size, the reserved word, and the pixel data offset.
  u32(off + Pixels.size()), u32(0), u32(off);
  // The cast keeps a negative height as its two's-complement bits, which marks top-down rows.
  u32(40), u32(W), u32(static_cast<std::uint32_t>(H)), u16(1), u16(Bpp), u32(Compression), u32(Pixels.size());
  // Both resolutions are 2835, the colours-used count is the palette size, and the
  // important-colours count is 0.
  u32(2835), u32(2835), u32(Palette.size()), u32(0);
  // Masks are placed right after the info header and ahead of the palette.
  for (auto m : Masks) u32(m);
  for (auto c : Palette) u32(c);
  b.insert(b.end(), Pixels.begin(), Pixels.end());
  return b;
}

struct TBmpCase {
  const char* Name;
  std::vector<std::uint8_t> File;
  // The expected top-left, top-right and bottom-left pixels after decoding.
  TColor32 TopLeft, TopRight, BottomLeft;
};

TEST(Bmp, Layouts) {
  const std::vector<std::uint32_t> pal{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  const TBmpCase kCases[] = {
      // Rows bottom-up unless the height is negative; rows padded to 4 bytes.
      {"1 bit", MakeBmp(2, 2, 1, 0, pal, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), 0xFF00FF00, 0xFFFF0000, 0xFFFF0000},
      {"4 bit", MakeBmp(2, 2, 4, 0, pal, {0x23, 0, 0, 0, 0x01, 0, 0, 0}), 0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
      {"8 bit top-down", MakeBmp(2, -2, 8, 0, pal, {3, 2, 0, 0, 1, 0, 0, 0}), 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00},
      {"16 bit 555", MakeBmp(2, 1, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00}), 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
      {"16 bit 565 fields", MakeBmp(2, 1, 16, 3, {}, {0xE0, 0x07, 0x00, 0xF8}, {0xF800, 0x07E0, 0x001F}), 0xFF00FF00,
       0xFFFF0000, 0xFF00FF00},
      {"24 bit", MakeBmp(2, 1, 24, 0, {}, {0x00, 0x00, 0xFF, 0x10, 0x20, 0x30, 0, 0}), 0xFFFF0000, 0xFF302010,
       0xFFFF0000},
      {"32 bit padding byte", MakeBmp(1, 1, 32, 0, {}, {0x10, 0x20, 0x30, 0x00}), 0xFF302010, 0xFF302010, 0xFF302010},
      {"32 bit alpha", MakeBmp(1, 1, 32, 0, {}, {0x10, 0x20, 0x30, 0x80}), 0x80302010, 0x80302010, 0x80302010},
      // Bottom row: a run of 3 greens; top row: absolute blue, white, red (padded to even).
      {"rle8", MakeBmp(3, 2, 8, 1, pal, {3, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 0, 0, 1}), 0xFF0000FF, 0xFFFF0000,
       0xFF00FF00},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 b;
    // LoadPicture must detect BMP from the content alone.
    ASSERT_EQ(LoadPicture(c.File.data(), c.File.size(), b), ifBMP);
    EXPECT_EQ(b.GetPixel(0, 0), c.TopLeft) << std::hex << b.GetPixel(0, 0);
    EXPECT_EQ(b.GetPixel(b.GetWidth() - 1, 0), c.TopRight) << std::hex << b.GetPixel(b.GetWidth() - 1, 0);
    EXPECT_EQ(b.GetPixel(0, b.GetHeight() - 1), c.BottomLeft) << std::hex << b.GetPixel(0, b.GetHeight() - 1);
  }
}

TEST(Bmp, DamagedFilesRaise) {
  const std::vector<std::uint32_t> pal{0x00FF0000, 0x0000FF00};
  // 4 x 4 at 8 bits needs exactly 4 bytes per row, so the 16 bytes carry no padding.
  const auto good = MakeBmp(4, 4, 8, 0, pal, std::vector<std::uint8_t>(16, 1));
  // In order: a cut header, missing pixel bytes, an unsupported depth of 7, compression 4 with a
  // palette, zero width, and a huge size with no data, followed by the two RLE cases.
  std::vector<std::vector<std::uint8_t>> bad{
      {good.begin(), good.begin() + 20},
      {good.begin(), good.end() - 5},
      MakeBmp(4, 4, 7, 0, {}, std::vector<std::uint8_t>(16)),
      MakeBmp(4, 4, 8, 4, pal, std::vector<std::uint8_t>(16)),
      MakeBmp(0, 4, 24, 0, {}, {}),
      MakeBmp(100000, 100000, 24, 0, {}, {}),
      MakeBmp(4, 4, 8, 1, pal, {0, 2, 255, 0, 0, 2, 255, 0}),  // RLE deltas running away
      MakeBmp(4, 4, 8, 1, pal, {3, 1}),                        // RLE without an end
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    TBitmap32 b;
    try {
      LoadBMP(bad[i].data(), bad[i].size(), b, "old.bmp");
      ADD_FAILURE() << "case " << i << " decoded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(StartsText("Cannot load BMP image old.bmp: ", e.what())) << e.what();
    }
  }
}

TEST(Pictures, FormatFollowsContentNotName) {
  TBitmap32 src, b;
  src.SetSize(3, 2);
  src.Clear(0xFF102030);
  const auto png = EncodePNG(src);
  const auto jpg = EncodeJPEG(src, 90);
  // The PNG bytes carry a .jpg name and still decode as PNG.
  EXPECT_EQ(LoadPicture(png.data(), png.size(), b, "image.jpg"), ifPNG);
  EXPECT_EQ(b.GetPixel(2, 1), 0xFF102030u);
  EXPECT_EQ(LoadPicture(jpg.data(), jpg.size(), b, "image.png"), ifJPEG);
  EXPECT_EQ(b.GetWidth(), 3);
  // A GIF signature is not a supported format, so the error names the file.
  const std::uint8_t junk[] = {'G', 'I', 'F', '8', '9', 'a'};
  try {
    LoadPicture(junk, sizeof junk, b, "anim.gif");
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Unknown picture format: anim.gif");
  }
  // A missing file raises EFOpenError rather than a graphics error.
  EXPECT_THROW(LoadPicture(std::string(KW_TEST_DATA_DIR) + "/codecs/missing.png", b), EFOpenError);
}

TEST(Pictures, FilesAndStreamsNameTheFileInErrors) {
  const std::string dir = KW_TEST_OUT_DIR;
  std::filesystem::create_directories(dir);
  TBitmap32 src, b;
  src.SetSize(5, 4);
  src.Clear(0x80FF0000);
  SavePNG(src, dir + "/saved.png");
  EXPECT_EQ(LoadPicture(dir + "/saved.png", b), ifPNG);
  EXPECT_EQ(b.GetPixel(4, 3), 0x80FF0000u);
  TMemoryStream m;
  SaveJPEG(src, m, 90);
  // Rewinds so decoding starts at the first byte SaveJPEG wrote.
  m.SetPosition(0);
  EXPECT_EQ(LoadPicture(m, b, "memory"), ifJPEG);
  EXPECT_EQ(b.GetWidth(), 5);
  // A damaged file on disk: the message names its path.
  auto bytes = EncodePNG(src);
  bytes.resize(bytes.size() / 2);
  {
    TFileStream f(dir + "/broken.png", fmCreate);
    f.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
  try {
    LoadPicture(dir + "/broken.png", b);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(std::string(e.what()).find(dir + "/broken.png"), std::string::npos) << e.what();
  }
  // The failed load leaves the earlier 5-pixel-wide image in b.
  EXPECT_EQ(b.GetWidth(), 5);
}

}  // namespace
}  // namespace kw
