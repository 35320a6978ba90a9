// Colour effects on bitmaps and device contexts: gradients, the integer colour adjustment,
// the text glow, tints, shapes, images in a circle, edge fading.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"
#include "src/resources/uBitmapHelper.h"
#include "src/resources/uKwComm.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// A memory DC over a W x H bitmap, with the bitmap at hand for probes.
class Effects : public WinTest {
 protected:
  void SetUp() override { WinTest::SetUp(); }
  // Each DC first gets back the object it held before the bitmap was selected, so the bitmap is no
  // longer selected when it is deleted; the DC itself goes last.
  void TearDown() override {
    for (auto& m : Mems) {
      SelectObject(m.DC, m.Old);
      DeleteObject(m.Bmp);
      DeleteDC(m.DC);
    }
    Mems.clear();
    WinTest::TearDown();
  }
  // Every call adds a new entry to Mems, so one test can hold several DCs at once
  // (GlowPullsThePixelsAroundTheGlyphsTowardItsColour uses two), and TearDown releases them all.
  // Fill is an alpha-first 32-bit colour; the default is opaque white.
  HDC MemDC(int W, int H, TColor32 Fill = 0xFFFFFFFF) {
    TMem m;
    m.DC = CreateCompatibleDC(nullptr);
    m.Bmp = CreateBitmap32(W, H);
    m.Old = SelectObject(m.DC, m.Bmp);
    GetBitmap32(m.Bmp)->Clear(Fill);
    Mems.push_back(m);
    return m.DC;
  }
  // Reads back whatever bitmap is selected into the DC, which after MemDC is the one created
  // there. The reference stays valid until TearDown deletes that bitmap.
  TBitmap32& Bits(HDC DC) { return *GetBitmap32(reinterpret_cast<HBITMAP>(GetCurrentObject(DC, gkBitmap))); }
  static std::string OutPath(const std::string& Name) {
    // The output directory is created on each call, so a test may write its file without preparing
    // the folder.
    std::filesystem::create_directories(KW_TEST_OUT_DIR);
    return (std::filesystem::path(KW_TEST_OUT_DIR) / Name).string();
  }
  // Old is the object the bitmap displaced on selection; TearDown needs it to deselect the bitmap.
  struct TMem {
    HDC DC;
    HBITMAP Bmp;
    HGDIOBJ Old;
  };
  std::vector<TMem> Mems;
};

// ---- gradients -----------------------------------------------------------------------------

struct TGradientCase {
  const char* Name;
  // C1 and C2 are TColor values with red in the low byte, while Expected is compared through Px as
  // 0xRRGGBB. For example, the red-to-blue case starts at 0x0000FF, which Px shows as 0xFF0000.
  TColor C1, C2;
  TRect R;
  bool Horizontal;
  TPoint Probe;
  TColor32 Expected;  // RGB at the probe
};

TEST_F(Effects, FillGradientTable) {
  // Across 256 columns, black to white gives 0x7F at column 128 and 0xFE at column 255, so the
  // ramp stops one step short of C2. The offset case probes Left + 128 and expects the same
  // 0x7F7F7F, so the ramp is measured from R.Left and not from the DC's origin. The last case
  // pairs 0x8000000F with COLOR_BTNFACE, so FillGradient must resolve it to that system colour.
  const TGradientCase cases[] = {
      {"black to white, first column", 0x000000, 0xFFFFFF, {0, 0, 256, 4}, true, {0, 2}, 0x000000},
      {"black to white, middle", 0x000000, 0xFFFFFF, {0, 0, 256, 4}, true, {128, 2}, 0x7F7F7F},
      {"black to white, last column stops short", 0x000000, 0xFFFFFF, {0, 0, 256, 4}, true, {255, 3}, 0xFEFEFE},
      // Descending: the shift floors, so the first step already moves and the last reaches 0.
      {"white to black, second column", 0xFFFFFF, 0x000000, {0, 0, 256, 4}, true, {1, 0}, 0xFEFEFE},
      {"white to black, last column", 0xFFFFFF, 0x000000, {0, 0, 256, 4}, true, {255, 0}, 0x000000},
      // 5592405 x 2 x 255 does not fit 32 bits.
      {"three columns, last", 0x000000, 0xFFFFFF, {0, 0, 3, 2}, true, {2, 1}, 0xA9A9A9},
      {"channels apart: red to blue", 0x0000FF, 0xFF0000, {0, 0, 100, 1}, true, {50, 0}, 0x7F007F},
      {"vertical, by rows", 0x000000, 0x0000FF, {0, 0, 3, 100}, false, {2, 50}, 0x7F0000},
      {"offset rectangle", 0x000000, 0xFFFFFF, {10, 5, 266, 9}, true, {10 + 128, 6}, 0x7F7F7F},
      {"system colour resolved",
       TColor(0x8000000F),
       TColor(0x8000000F),
       {0, 0, 8, 8},
       true,
       {4, 4},
       ColorRefToPixel(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The odd fill 0xFF123456 marks untouched pixels; Px drops the alpha, which is why the checks
    // compare against 0x123456u.
    HDC dc = MemDC(300, 120, 0xFF123456);
    FillGradient(dc, c.C1, c.C2, c.R, c.Horizontal);
    EXPECT_EQ(Px(Bits(dc), c.Probe), c.Expected);
    // Nothing outside the rectangle.
    EXPECT_EQ(Px(Bits(dc), {c.R.Right, c.R.Top}), 0x123456u);
    EXPECT_EQ(Px(Bits(dc), {c.R.Left, c.R.Bottom}), 0x123456u);
  }
}

TEST_F(Effects, FillGradientMonotoneAndNeverBeyondItsEnd) {
  HDC dc = MemDC(256, 1);
  FillGradient(dc, 0x000000, 0xFFFFFF, {0, 0, 256, 1}, true);
  // Starting below zero lets the first column pass with any value, including 0.
  int prev = -1;
  for (int x = 0; x < 256; ++x) {
    const int v = RedComponent(Bits(dc).GetPixel(x, 0));
    EXPECT_GE(v, prev) << x;
    EXPECT_LE(v, 255);
    prev = v;
  }
  // The ramp must reach at least 254, matching the 0xFE last column in the table.
  EXPECT_GE(prev, 254);
}

TEST_F(Effects, FillGradientOfAnEmptyWidthDrawsOneColumn) {
  HDC dc = MemDC(20, 20, 0xFF123456);
  // With Left equal to Right, column 5 is still painted, in C1's colour: 0x0000FF shows as
  // 0xFF0000 through Px. Rows 2 to 11 are filled, row 12 is not, and column 6 is left alone.
  FillGradient(dc, 0x0000FF, 0xFF0000, {5, 2, 5, 12}, true);
  EXPECT_EQ(Px(Bits(dc), {5, 2}), 0xFF0000u);
  EXPECT_EQ(Px(Bits(dc), {5, 11}), 0xFF0000u);
  EXPECT_EQ(Px(Bits(dc), {6, 5}), 0x123456u);
  EXPECT_EQ(Px(Bits(dc), {5, 12}), 0x123456u);
  // A reversed rectangle draws nothing.
  FillGradient(dc, 0x0000FF, 0xFF0000, {10, 2, 8, 12}, true);
  EXPECT_EQ(Px(Bits(dc), {8, 5}), 0x123456u);
  EXPECT_EQ(Px(Bits(dc), {10, 5}), 0x123456u);
}

// ---- hue, saturation, brightness ---------------------------------------------------------

struct TRGB {
  // The channels are plain ints, so a result below 0 or above 255 would show up in a test instead
  // of wrapping.
  int R, G, B;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};
// Lets EXPECT_EQ print a TRGB when a case fails.
std::ostream& operator<<(std::ostream& O, const TRGB& C) { return O << "(" << C.R << "," << C.G << "," << C.B << ")"; }

TEST(ColorAdjustment, SetBrightTable) {
  struct {
    TRGB In;
    int B;
    TRGB Out;
  } cases[] = {
      {{0, 0, 0}, 255, {255, 255, 255}},      {{255, 255, 255}, -255, {0, 0, 0}},
      {{100, 150, 200}, 51, {131, 171, 211}}, {{100, 150, 200}, -51, {80, 120, 160}},
      {{100, 150, 200}, 0, {100, 150, 200}},  {{10, 20, 30}, 400, {255, 255, 255}},
      {{10, 20, 30}, -400, {0, 0, 0}},
  };
  for (auto& c : cases) {
    TRGB v = c.In;
    SetBright(v.R, v.G, v.B, c.B);
    EXPECT_EQ(v, c.Out) << c.In << " by " << c.B;
  }
}

TEST(ColorAdjustment, SetHueAndSaturationTable) {
  struct {
    TRGB In;
    int H, S;
    TRGB Out;
  } cases[] = {
      {{255, 0, 0}, 120, 0, {0, 255, 0}},
      {{255, 0, 0}, 240, 0, {0, 0, 255}},
      {{255, 0, 0}, -120, 0, {0, 0, 255}},
      {{255, 0, 0}, 60, 0, {254, 255, 0}},
      // A full turn, and more than one, land back on the same hue.
      {{255, 0, 0}, 360, 0, {255, 0, 0}},
      {{255, 0, 0}, 720, 0, {255, 0, 0}},
      {{255, 0, 0}, -480, 0, {0, 0, 255}},
      {{200, 100, 100}, 0, -255, {150, 150, 150}},
      {{200, 100, 100}, 0, 100, {232, 68, 68}},
      {{200, 100, 100}, 0, 0, {200, 100, 100}},
  };
  for (auto& c : cases) {
    TRGB v = c.In;
    SetHueAndSaturation(v.R, v.G, v.B, c.H, c.S);
    EXPECT_EQ(v, c.Out) << c.In << " h " << c.H << " s " << c.S;
  }
}

TEST(ColorAdjustment, GreyStaysGreyWhateverTheValues) {
  // A grey has no hue to turn and no spread to widen, so it must come back unchanged for every hue
  // and saturation, including out-of-range ones.
  for (int g : {0, 1, 128, 254, 255})
    for (int h : {-400, -1, 90, 360, 1000})
      for (int s : {-255, -30, 30, 255}) {
        TRGB v{g, g, g};
        SetHueAndSaturation(v.R, v.G, v.B, h, s);
        EXPECT_EQ(v, (TRGB{g, g, g})) << g << " " << h << " " << s;
      }
}

TEST(ColorAdjustment, HueShiftsStayInsideTheByteRange) {
  // Hue runs from -720 to 720 in steps of 15, 97 values, against four colours at saturation 40; no
  // channel may leave 0 to 255.
  for (int h = -720; h <= 720; h += 15)
    for (TRGB c : {TRGB{255, 0, 0}, TRGB{12, 200, 90}, TRGB{250, 240, 10}, TRGB{3, 4, 250}}) {
      TRGB v = c;
      SetHueAndSaturation(v.R, v.G, v.B, h, 40);
      for (int ch : {v.R, v.G, v.B}) {
        EXPECT_GE(ch, 0);
        EXPECT_LE(ch, 255);
      }
    }
}

TEST(ColorAdjustment, MakeHSBColorTable) {
  struct {
    TColor Src;
    int H, S, B;
    TColor Out;
  } cases[] = {
      {0x123456, 0, 0, 0, 0x123456},
      {0x6464C8, 0, 0, 0, 0x6464C8},
      // Positive saturation brightens first: (200,100,100) -> (211,131,131) -> (237,105,105).
      {0x6464C8, 0, 40, 20, 0x6969ED},
      // Otherwise brightness comes last.
      {0x6464C8, 0, -100, 20, 0xABABAB},
      {0x0000FF, 120, 0, 0, 0x00FF00},
      {TColor(0x8000000F), 0, 0, 0, TColor(GetSysColor(COLOR_BTNFACE))},
  };
  for (auto& c : cases) {
    // Starting from -1 makes a call that never writes out fail the comparison.
    TColor out = -1;
    MakeHSBColor(c.Src, c.H, c.S, c.B, out);
    EXPECT_EQ(out, c.Out) << std::hex << c.Src << std::dec << " " << c.H << " " << c.S << " " << c.B;
  }
}

TEST(ColorAdjustment, BitmapAdjustmentMatchesTheColourAndKeepsAlpha) {
  TBitmap32 b(2, 1);
  // The first pixel repeats the MakeHSBColor case (200,100,100) with 0, 40, 20 and must give the
  // same (237,105,105) with its 0x80 alpha kept.
  b.SetPixel(0, 0, Color32(200, 100, 100, 0x80));
  b.SetPixel(1, 0, Color32(10, 20, 30, 0));
  GdipHSBAdjustment(b, 0, 0, 0);
  EXPECT_EQ(b.GetPixel(0, 0), Color32(200, 100, 100, 0x80));
  GdipHSBAdjustment(b, 0, 40, 20);
  EXPECT_EQ(b.GetPixel(0, 0), Color32(237, 105, 105, 0x80));
  TColor c;
  // 0x1E140A is (10,20,30) written as a TColor, so a fully transparent pixel is adjusted exactly
  // like an opaque one and keeps alpha 0.
  MakeHSBColor(0x1E140A, 0, 40, 20, c);
  EXPECT_EQ(b.GetPixel(1, 0), SetAlpha(Color32(c), 0));
}

// ---- blur and glow -------------------------------------------------------------------------

TEST(BoxBlur, RunningSumsTable) {
  struct {
    const char* Name;
    std::vector<int> In;
    int Radius, Rep;
    std::vector<int> Out;
  } cases[] = {
      {"spreads a line", {0, 0, 255, 0, 0}, 1, 1, {0, 85, 85, 85, 0}},
      {"repeats the edge pixel", {255, 0, 0, 0, 0}, 1, 1, {170, 85, 0, 0, 0}},
      {"two passes", {0, 0, 255, 0, 0}, 1, 2, {28, 56, 85, 56, 28}},
      {"radius wider than the row", {90, 0, 0}, 5, 1, {49, 40, 32}},
      {"radius 0 changes nothing", {1, 2, 3}, 0, 3, {1, 2, 3}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 b(static_cast<int>(c.In.size()), 1);
    for (int x = 0; x < b.GetWidth(); ++x) b.SetPixel(x, 0, Gray32(c.In[x]));
    KwBoxBlur(b, c.Radius, c.Rep);
    std::vector<int> out;
    // The input is written as grey and read back from blue, the same value in any channel.
    for (int x = 0; x < b.GetWidth(); ++x) out.push_back(BlueComponent(b.GetPixel(x, 0)));
    EXPECT_EQ(out, c.Out);
  }
}

TEST(BoxBlur, EndsInGreyButRadiusZeroKeepsColour) {
  TBitmap32 b(3, 3);
  b.Clear(Color32(30, 60, 90));
  KwBoxBlur(b, 0, 2);
  EXPECT_EQ(b.GetPixel(1, 1), Color32(30, 60, 90));
  KwBoxBlur(b, 1, 1);
  // After a pass, a coloured pixel becomes the grey of its channel mean: (30+60+90)/3=60. Radius 0
  // leaves colour alone even with two repetitions. An empty bitmap is accepted and stays empty,
  // while radii above kMaxBoxBlurRadius, up to 0x7FFFFFFF, throw EInvalidArgument.
  EXPECT_EQ(b.GetPixel(1, 1), Color32(60, 60, 60));
  TBitmap32 empty;
  KwBoxBlur(empty, 2, 2);
  EXPECT_TRUE(empty.Empty());
  EXPECT_THROW(KwBoxBlur(b, kMaxBoxBlurRadius + 1, 1), EInvalidArgument);
  EXPECT_THROW(KwBoxBlur(b, 0x7FFFFFFF, 1), EInvalidArgument);
}

TEST_F(Effects, GlowWithRadiusZeroOrBlankTextChangesNothing) {
  HDC dc = MemDC(120, 40);
  FillGradient(dc, 0x2040C0, 0xC04020, {0, 0, 120, 40}, true);
  TBitmap32 before;
  // before is filled from the bitmap ahead of the three calls, and afterwards all 120*40 pixels,
  // alpha included, must match.
  before.Assign(&Bits(dc));
  // Three calls that should leave the pixels unchanged: glow radius 0 (the last argument), text
  // made only of spaces, and a rectangle of zero width (Left and Right both 10).
  DrawEffectText(dc, {0, 0, 120, 40}, "Glow", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0xFF0000, 0);
  DrawEffectText(dc, {0, 0, 120, 40}, "  ", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0xFF0000, 4);
  DrawEffectText(dc, {10, 10, 10, 30}, "Glow", DT_CENTER, 0, 0xFF0000, 4);
  EXPECT_TRUE(std::equal(before.GetBits(), before.GetBits() + 120 * 40, Bits(dc).GetBits()));
}

TEST_F(Effects, GlowPullsThePixelsAroundTheGlyphsTowardItsColour) {
  HDC dc = MemDC(160, 60);
  const TRect r{20, 10, 140, 50};
  // The glow colour is a TColor, so 0xFF0000 is blue. On white, blue stays at 255 while red and
  // green fall together.
  DrawEffectText(dc, r, "Hello", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0xFF0000 /* blue */, 2);
  const TBitmap32& b = Bits(dc);
  // Outside the rectangle: untouched.
  EXPECT_EQ(Px(b, {19, 30}), 0xFFFFFFu);
  EXPECT_EQ(Px(b, {80, 9}), 0xFFFFFFu);
  // Far from the text: nearly white, a little toward blue.
  const TColor32 corner = b.GetPixel(21, 11);
  EXPECT_GE(RedComponent(corner), 245);
  EXPECT_EQ(BlueComponent(corner), 255);
  // On the text: strongly blue, red and green alike.
  int minRed = 255;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor32 p = b.GetPixel(x, y);
      EXPECT_EQ(BlueComponent(p), 255);
      EXPECT_EQ(RedComponent(p), GreenComponent(p));
      minRed = std::min<int>(minRed, RedComponent(p));
    }
  // At least one pixel inside the rectangle must fall below half red, so the glow has to be strong
  // near the glyphs.
  EXPECT_LT(minRed, 128);
  // A stronger glow reaches further.
  HDC dc2 = MemDC(160, 60);
  DrawEffectText(dc2, r, "Hello", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0xFF0000, 6);
  int sum2 = 0, sum = 0;
  for (int x = r.Left; x < r.Right; ++x) {
    sum += RedComponent(b.GetPixel(x, 30));
    sum2 += RedComponent(Bits(dc2).GetPixel(x, 30));
  }
  // Along row 30, a radius of 6 must leave less red in total than a radius of 2.
  EXPECT_LT(sum2, sum);
}

TEST_F(Effects, TextMeasuresGrowWithTheText) {
  HDC dc = MemDC(10, 10);
  EXPECT_EQ(CalcTextWidthW(dc, ""), 0);
  const int one = CalcTextWidthW(dc, "W"), two = CalcTextWidthW(dc, "WW");
  EXPECT_GT(one, 0);
  EXPECT_GT(two, one);
  SIZE s;
  // This GetTextExtentPoint32 takes the SIZE by reference; the width CalcTextWidthW gives must
  // equal its cx.
  GetTextExtentPoint32(dc, "WW", s);
  EXPECT_EQ(two, s.cx);
  EXPECT_GT(CalcTextHeightW(dc, "Wg"), 0);
  // A line break must add height, so CalcTextHeightW counts lines and not only the font.
  EXPECT_GT(CalcTextHeightW(dc, "a\nb"), CalcTextHeightW(dc, "a"));
}

// ---- tints, shapes, images in a circle ---------------------------------------------------

TEST_F(Effects, ColorBlendTintsOnlyItsRectangle) {
  HDC dc = MemDC(20, 20);
  ColorBlend(dc, {5, 5, 15, 15}, 0x000000, 128);
  // Black at alpha 128 over white leaves about 127. The rectangle's right edge (15) is exclusive,
  // and alpha 255 replaces the colour outright.
  EXPECT_NEAR(RedComponent(Bits(dc).GetPixel(10, 10)), 127, 1);
  EXPECT_EQ(Px(Bits(dc), {4, 10}), 0xFFFFFFu);
  EXPECT_EQ(Px(Bits(dc), {15, 10}), 0xFFFFFFu);
  ColorBlend(dc, {0, 0, 5, 5}, 0x0000FF, 255);
  EXPECT_EQ(Px(Bits(dc), {2, 2}), 0xFF0000u);
}

TEST_F(Effects, RoundRectangleLeavesItsCornersAlone) {
  HDC dc = MemDC(60, 40);
  // This colour is an alpha-first 32-bit value, opaque blue, shown by Px as 0x0000FF. A radius of
  // 12 leaves the corner pixels (10,10) and (49,29) white, while the middle of the top edge is
  // filled.
  DrawRoundRectangle(dc, {10, 10, 50, 30}, 0xFF0000FF, 12);
  EXPECT_EQ(Px(Bits(dc), {30, 20}), 0x0000FFu);
  EXPECT_EQ(Px(Bits(dc), {10, 10}), 0xFFFFFFu);
  EXPECT_EQ(Px(Bits(dc), {49, 29}), 0xFFFFFFu);
  EXPECT_EQ(Px(Bits(dc), {30, 10}), 0x0000FFu);
  EXPECT_EQ(Px(Bits(dc), {9, 20}), 0xFFFFFFu);
}

TEST(RoundRectanglePath, SpansTheRectangleWithHalfRadiusCorners) {
  // The bounds come out at x 10 to 110 and y 20 to 70, so the last two fields of the rectangle act
  // here as width and height. No flattened point may lie within a unit of the top-left corner.
  TGPGraphicsPath p = CreateRoundRectangle({10, 20, 100, 50}, 20);
  EXPECT_EQ(p.GetFillMode(), FillModeAlternate);
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  bool cornerPointFound = false;
  for (auto& fig : p.GetFlattened().GetPath())
    for (auto& pt : fig) {
      minX = std::min(minX, pt.X), maxX = std::max(maxX, pt.X);
      minY = std::min(minY, pt.Y), maxY = std::max(maxY, pt.Y);
      if (pt.X < 11 && pt.Y < 21) cornerPointFound = true;
    }
  EXPECT_NEAR(minX, 10, 1e-6);
  EXPECT_NEAR(maxX, 110, 1e-6);
  EXPECT_NEAR(minY, 20, 1e-6);
  EXPECT_NEAR(maxY, 70, 1e-6);
  EXPECT_FALSE(cornerPointFound);
}

TEST(ImageInCircle, PlacementTable) {
  struct {
    int w, h;
    TRect Out;
  } cases[] = {
      {50, 40, {25, 60, 75, 100}},    // smaller: natural size, centred, on the bottom
      {200, 50, {0, 75, 100, 100}},   // wider
      {50, 200, {37, 0, 62, 100}},    // taller
      {200, 400, {25, 0, 75, 100}},   // larger, portrait
      {400, 200, {0, 50, 100, 100}},  // larger, landscape
      {0, 10, {}},
  };
  for (auto& c : cases) EXPECT_EQ(ImageInCirclePlacement(100, 100, c.w, c.h), c.Out) << c.w << "x" << c.h;
}

TEST_F(Effects, ImageInCircleShowsThroughTheEllipseOnly) {
  HDC dc = MemDC(60, 60);
  TBitmap32 img(20, 20);
  img.Clear(0xFFFF0000);
  // A 20x20 image in a 40x40 area keeps its size and lands at x 20 to 40, y 30 to 50. The rest of
  // the ellipse takes the green background, and the square's corners stay white.
  DrawImageInCircle(dc, {10, 10, 50, 50}, &img, 0xFF00FF00);
  const TBitmap32& b = Bits(dc);
  EXPECT_EQ(Px(b, {30, 45}), 0xFF0000u);  // the image sits on the bottom, centred
  EXPECT_EQ(Px(b, {30, 15}), 0x00FF00u);  // background above it
  EXPECT_EQ(Px(b, {11, 11}), 0xFFFFFFu);  // outside the ellipse
  EXPECT_EQ(Px(b, {5, 30}), 0xFFFFFFu);
  // A null DC must return without drawing or faulting.
  DrawImageInCircle(nullptr, {10, 10, 50, 50}, &img, 0xFF00FF00);
}

// ---- edge fading -------------------------------------------------------------------------

// A picture with a different colour in every pixel.
void Picture(TBitmap32& b, int W, int H) {
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.SetPixel(x, y, Color32(x * 255 / W, y * 255 / H, (x + y) % 256));
}

TColor MeanOf(const TBitmap32& b) {
  // 64-bit sums keep large pictures from overflowing. The result is packed with red in the low
  // byte, the TColor layout MakeBmp reports.
  std::uint64_t r = 0, g = 0, bl = 0, n = std::uint64_t(b.GetWidth()) * b.GetHeight();
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) {
      r += RedComponent(b.GetPixel(x, y));
      g += GreenComponent(b.GetPixel(x, y));
      bl += BlueComponent(b.GetPixel(x, y));
    }
  return TColor(r / n | (g / n) << 8 | (bl / n) << 16);
}

TEST(EdgeFading, MakeBmpMeltsRightAndBottomIntoTheAverage) {
  TBitmap32 b;
  Picture(b, 300, 200);
  TBitmap32 src;
  src.Assign(&b);
  TColor avg = -1;
  // avg must equal the plain mean of the original. Pixels up to x=199 and y=99 stay untouched, and
  // the outer row and column come within 3 of the average. With the midpoint at x=250, the probes
  // assume a right band of 100 pixels, the value ContactSheet restores to m_nOverRegio.
  MakeBmp(b, avg, {ssRight, ssBottom});
  EXPECT_EQ(avg, MeanOf(src));
  const TColor32 a32 = Color32(avg);
  EXPECT_EQ(b.GetPixel(50, 50), src.GetPixel(50, 50));
  EXPECT_EQ(b.GetPixel(199, 99), src.GetPixel(199, 99));
  auto near = [](TColor32 P, TColor32 Q, int Tol) {
    return std::abs(RedComponent(P) - RedComponent(Q)) <= Tol &&
           std::abs(GreenComponent(P) - GreenComponent(Q)) <= Tol &&
           std::abs(BlueComponent(P) - BlueComponent(Q)) <= Tol;
  };
  EXPECT_TRUE(near(b.GetPixel(299, 50), a32, 3));
  EXPECT_TRUE(near(b.GetPixel(50, 199), a32, 3));
  EXPECT_TRUE(near(b.GetPixel(299, 199), a32, 3));
  // Half-way through the band the picture and the average mix about evenly.
  const TColor32 mid = b.GetPixel(250, 50), s = src.GetPixel(250, 50);
  EXPECT_NEAR(RedComponent(mid), (RedComponent(s) + RedComponent(a32)) / 2, 3);
}

TEST(EdgeFading, APictureSmallerThanTheBandFadesWithinItself) {
  TBitmap32 b;
  Picture(b, 30, 80);
  TColor avg;
  // A 30x80 picture is narrower and shorter than the band, yet keeps its size. An empty bitmap
  // reports 0 as its average.
  MakeBmp(b, avg);
  EXPECT_EQ(b.GetWidth(), 30);
  EXPECT_EQ(b.GetHeight(), 80);
  TBitmap32 e;
  MakeBmp(e, avg);
  EXPECT_EQ(avg, 0);
}

TEST(EdgeFading, VerticalTransitionRunsBetweenItsOpacities) {
  TBitmap32 dst(1, 10), src(1, 10);
  dst.Clear(0xFF000000);
  src.Clear(0xFFFFFFFF);
  // Black under white: with 0 at the top, the top row shows the white source fully, and row 5 is
  // halfway at 127. With 100 at the top, the top row keeps the black destination. Each call's
  // return value depends on the direction of the ramp.
  EXPECT_EQ(DrawVerticalTransition(dst, src, {0, 0, 1, 10}, 0, 100), 255 - 230);
  EXPECT_EQ(RedComponent(dst.GetPixel(0, 0)), 255);
  EXPECT_EQ(RedComponent(dst.GetPixel(0, 5)), 127);  // 255 - round(127.5)
  dst.Clear(0xFF000000);
  EXPECT_EQ(DrawVerticalTransition(dst, src, {0, 0, 1, 10}, 100, 0), 230);
  EXPECT_EQ(RedComponent(dst.GetPixel(0, 0)), 0);
}

// ---- a picture to look at -------------------------------------------------

TEST_F(Effects, ContactSheet) {
  // Draws every effect onto one sheet and saves it as a PNG for a person to look at; nothing is
  // asserted.
  HDC dc = MemDC(320, 200, 0xFFF0F0F0);
  FillGradient(dc, 0x804000, 0xFFC080, {0, 0, 320, 60}, true);
  FillGradient(dc, 0x0000FF, 0x00FFFF, {0, 60, 40, 200}, false);
  const TRect r{50, 10, 310, 50};
  DrawEffectText(dc, r, "Glowing caption", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0xFFFFFF, 3);
  // A transparent background mode keeps the plain text from painting a box over the glow drawn
  // under it.
  SetBkMode(dc, TRANSPARENT);
  TRect tr = r;
  KwDrawSkinText(dc, "Glowing caption", tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ColorBlend(dc, {50, 70, 150, 120}, 0x0000FF, 100);
  DrawRoundRectangle(dc, {170, 70, 300, 120}, 0xC0008000, 16);
  TBitmap32 img;
  Picture(img, 80, 60);
  DrawImageInCircle(dc, {60, 130, 120, 190}, &img, 0xFFFFFFFF);
  TBitmap32 fade;
  Picture(fade, 150, 60);
  TColor avg;
  // The global band width is narrowed to 40 for the 150-pixel picture, then set back to 100
  // because the edge-fading tests depend on that value.
  m_nOverRegio = 40;
  MakeBmp(fade, avg);
  m_nOverRegio = 100;
  Bits(dc).Draw(150, 130, fade);
  SavePNG(Bits(dc), OutPath("effects-contact-sheet.png"));
}

}  // namespace
}  // namespace kw::test
