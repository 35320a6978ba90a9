// Panel paints checked pixel for pixel against plain per-pixel computations of the same
// picture. The background mixes opaque noise with translucent and clear pixels, because the
// vector blends take opaque destinations four or eight at a time and leave the rest to the
// scalar blend: both must give the same pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

template <typename Base>
class TOpen : public Base {
 public:
  using Base::Base;
  using Base::DrawBody;
};

// Opaque noise, with every seventh row translucent and every eleventh column clear.
void Noise(TBitmap32& B) {
  std::uint32_t seed = 12345;
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      TColor32 c = 0xFF000000u | (seed >> 8);
      if (y % 7 == 3) c = SetAlpha(c, 0x60);
      if (x % 11 == 5) c = 0;
      B.SetPixel(x, y, c);
    }
}

::testing::AssertionResult SamePixels(const TBitmap32& Actual, const TBitmap32& Expected) {
  if (Actual.GetWidth() != Expected.GetWidth() || Actual.GetHeight() != Expected.GetHeight())
    return ::testing::AssertionFailure() << "size " << Actual.GetWidth() << "x" << Actual.GetHeight();
  for (int y = 0; y < Actual.GetHeight(); ++y)
    for (int x = 0; x < Actual.GetWidth(); ++x)
      if (Actual.GetPixel(x, y) != Expected.GetPixel(x, y))
        return ::testing::AssertionFailure() << std::hex << "at (" << std::dec << x << ", " << y << ") 0x" << std::hex
                                             << Actual.GetPixel(x, y) << " instead of 0x" << Expected.GetPixel(x, y);
  return ::testing::AssertionSuccess();
}

TColor32 WithAlpha(TColor C, int A) { return SetAlpha(Color32(ColorToRGB(C)), static_cast<std::uint8_t>(A)); }

// C blended over each pixel of R that lies in B.
void RefFill(TBitmap32& B, const TRect& R, TColor32 C) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (x >= 0 && y >= 0 && x < B.GetWidth() && y < B.GetHeight()) B.SetPixel(x, y, BlendOver(C, B.GetPixel(x, y)));
}

class PanelPaint : public VclTest {};

// Gradient rectangles as the panel defines them, filled pixel by pixel: the start colour at
// the centre line or the named edge, MulDiv steps towards the end colour.
void RefGradient(TBitmap32& B, TGradientDirection Dir, TGradientAlign Align, int SizePct, TColor32 S, TColor32 E) {
  const int W = B.GetWidth(), H = B.GetHeight();
  struct TBand {
    TRect R;
    int Angle;
  };
  std::vector<TBand> bands;
  if (Dir == gdHorizontal) {
    const int k = std::max(H - 1, 1), sz = static_cast<int>(SizePct / 100.0 * W);
    if (Align == gaCenter) bands = {{{W / 2 - sz, 0, W / 2, k + 1}, 180}, {{W / 2, 0, W / 2 + sz, k + 1}, 0}};
    if (Align == gaLeft) bands = {{{0, 0, sz, k + 1}, 0}};
    if (Align == gaRight) bands = {{{W - sz, 0, W, k + 1}, 180}};
  } else {
    const int k = std::max(W - 1, 1), sz = static_cast<int>(SizePct / 100.0 * H);
    if (Align == gaCenter) bands = {{{0, H / 2 - sz, k + 1, H / 2}, 90}, {{0, H / 2, k + 1, H}, 270}};
    if (Align == gaLeft) bands = {{{0, 0, k + 1, sz}, 270}};
    if (Align == gaRight) bands = {{{0, H - sz, k + 1, H}, 90}};
  }
  for (const TBand& b : bands) {
    const bool horz = b.Angle == 0 || b.Angle == 180;
    const int len = horz ? b.R.Width() : b.R.Height();
    for (int y = std::max(b.R.Top, 0); y < std::min(b.R.Bottom, H); ++y)
      for (int x = std::max(b.R.Left, 0); x < std::min(b.R.Right, W); ++x) {
        const int i = horz ? x - b.R.Left : y - b.R.Top;
        const int pos = (b.Angle == 180 || b.Angle == 90) ? len - 1 - i : i;
        const int w = len > 1 ? MulDiv(pos, 255, len - 1) : 0;
        B.SetPixel(x, y, BlendOver(Lerp32(S, E, static_cast<std::uint32_t>(255 - w)), B.GetPixel(x, y)));
      }
  }
}

TEST_F(PanelPaint, GradientMatchesPerPixelComputation) {
  struct TSizeCase {
    int W, H, SizePct;
  };
  const TSizeCase sizes[] = {{300, 200, 60}, {37, 23, 30}, {5, 4, 150}, {9, 9, -20}, {1, 6, 100}, {64, 1, 45}};
  const TColor start = TColor(0x2060E0), end = TColor(0xF0E010);
  for (const TSizeCase& sc : sizes)
    for (TGradientDirection dir : {gdHorizontal, gdVertical})
      for (TGradientAlign align : {gaLeft, gaCenter, gaRight})
        for (int alpha : {255, 160, 0}) {
          SCOPED_TRACE(testing::Message() << sc.W << "x" << sc.H << " size " << sc.SizePct << " dir " << int(dir)
                                          << " align " << int(align) << " alpha " << alpha);
          TOpen<TKwSkinPanel> p(nullptr);
          p.SetBounds(0, 0, sc.W, sc.H);
          p.SetBorderSides({});
          p.SetBackgroundFillType(ftGradient);
          p.SetAlpha(static_cast<std::uint8_t>(alpha));
          p.SetGradientStartColor(start);
          p.SetGradientEndColor(end);
          p.SetGradientDirection(dir);
          p.SetGradientAlign(align);
          p.SetGradientSize(sc.SizePct);
          TBitmap32 actual(sc.W, sc.H), expected(sc.W, sc.H);
          Noise(actual);
          Noise(expected);
          p.DrawBody(&actual);
          RefGradient(expected, dir, align, sc.SizePct, WithAlpha(start, alpha), WithAlpha(end, alpha));
          EXPECT_TRUE(SamePixels(actual, expected));
        }
}

// A size far beyond the panel paints the visible end of a very long band instead of running
// out of memory or overflowing.
TEST_F(PanelPaint, HugeGradientSizePaintsTheVisiblePart) {
  TOpen<TKwSkinPanel> p(nullptr);
  p.SetBounds(0, 0, 50, 40);
  p.SetBorderSides({});
  p.SetAlpha(255);
  p.SetBackgroundFillType(ftGradient);
  p.SetGradientDirection(gdHorizontal);
  p.SetGradientAlign(gaLeft);
  p.SetGradientStartColor(TColor(0x0000FF));
  p.SetGradientEndColor(TColor(0x00FF00));
  p.SetGradientSize(2000000000);
  TBitmap32 b(50, 40);
  Noise(b);
  p.DrawBody(&b);
  // The band is far longer than the panel: all of it shows the start colour.
  EXPECT_EQ(b.GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(49, 39), 0xFFFF0000u);
}

// The colour fill and the border lines, as blends of each pixel in turn: the fill over the
// whole panel, then per side the outer line in BorderColor and the inner white one.
TEST_F(PanelPaint, FillAndBorderLinesMatchPerPixelComputation) {
  struct TCase {
    int W, H;
    TSides Sides;
    bool Double;
    int Alpha, BorderAlpha;
  };
  const TSides all{sdLeft, sdTop, sdRight, sdBottom};
  const TCase cases[] = {
      {40, 30, all, true, 192, 255},
      {40, 30, all, false, 255, 100},
      {40, 30, {sdLeft, sdBottom}, true, 0, 200},
      {40, 30, {sdTop, sdRight}, true, 77, 255},
      {3, 3, all, true, 192, 255},
      {2, 2, all, true, 128, 128},
      {1, 5, all, true, 192, 255},
      {6, 1, all, true, 192, 40},
  };
  const TColor fill = TColor(0x30C050), border = TColor(0x4020D0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " sides " << c.Sides.Bits() << " double " << c.Double
                                    << " alpha " << c.Alpha << "/" << c.BorderAlpha);
    TOpen<TKwSkinPanel> p(nullptr);
    p.SetBounds(0, 0, c.W, c.H);
    p.SetBorderSides(c.Sides);
    p.SetDoubleBorder(c.Double);
    p.SetAlpha(static_cast<std::uint8_t>(c.Alpha));
    p.SetBorderAlpha(static_cast<std::uint8_t>(c.BorderAlpha));
    p.SetColor(fill);
    p.SetBorderColor(border);
    TBitmap32 actual(c.W, c.H), expected(c.W, c.H);
    Noise(actual);
    Noise(expected);
    p.DrawBody(&actual);

    const int W = c.W, H = c.H;
    RefFill(expected, {0, 0, W, H}, WithAlpha(fill, c.Alpha));
    const TColor32 c1 = WithAlpha(border, c.BorderAlpha), c2 = SetAlpha(clWhite32, c.BorderAlpha);
    if (c.Sides.Contains(sdLeft)) {
      RefFill(expected, {0, 0, 1, H}, c1);
      if (c.Double) RefFill(expected, {1, 1, 2, H}, c2);
    }
    if (c.Sides.Contains(sdTop)) {
      RefFill(expected, {0, 0, W, 1}, c1);
      if (c.Double) RefFill(expected, {1, 1, W, 2}, c2);
    }
    if (c.Sides.Contains(sdRight)) {
      if (W > 1) RefFill(expected, {W - 1, 0, W, H}, c1);
      if (c.Double && W > 2 && H > 1) RefFill(expected, {W - 2, 1, W - 1, H - 1}, c2);
    }
    if (c.Sides.Contains(sdBottom)) {
      if (W > 1 && H > 1) RefFill(expected, {0, H - 1, W, H}, c1);
      if (c.Double && W > 2 && H > 2) RefFill(expected, {1, H - 2, W - 1, H - 1}, c2);
    }
    EXPECT_TRUE(SamePixels(actual, expected));
  }
}

// The border panel's edge is what stretching the frame picture over a copy of the whole
// buffer gives in the outer two pixels; the inside keeps the buffer, and a caption never
// reaches the edge.
TEST_F(PanelPaint, BorderPanelEdgeMatchesTheWholeFrameStretch) {
  struct TCase {
    int W, H;
    bool Hot, Caption;
  };
  const TCase cases[] = {{300, 200, false, false}, {300, 200, true, false}, {35, 35, false, false},
                         {36, 12, true, true},     {5, 7, false, false},    {3, 3, true, false},
                         {1, 1, false, false},     {2, 9, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " hot " << c.Hot << " caption " << c.Caption);
    TOpen<TKwSkinBorderPanel> p(nullptr);
    p.SetBounds(0, 0, c.W, c.H);
    p.SetInControl(c.Hot);
    p.SetCaption("Caption text");
    p.SetCaptionVisible(c.Caption);
    TBitmap32* pic = TKwSkinResManagerObj()->GetImageByName(c.Hot ? p.GetBorderEffectHot() : p.GetBorderEffectNormal());
    ASSERT_TRUE(pic);
    TBitmap32 actual(c.W, c.H), before(c.W, c.H);
    Noise(actual);
    Noise(before);
    p.DrawBody(&actual);

    TBitmap32 frame;
    frame.Assign(&before);
    StretchBitmap(pic, &frame, false);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) {
        const bool edge = x < 2 || y < 2 || x >= c.W - 2 || y >= c.H - 2;
        if (!edge && c.Caption) continue;
        ASSERT_EQ(actual.GetPixel(x, y), (edge ? frame : before).GetPixel(x, y)) << "at " << x << ", " << y;
      }
  }
}

// A part of the nine-block stretch comes out as the same pixels of the whole one, for every
// kind of piece (stretched, tiled, corners), both compose modes and a bilinear source.
TEST(StretchBitmapPart, MatchesTheSameRegionOfTheWholeStretch) {
  struct TCase {
    const char* Name;
    TDrawMode Mode;
    bool Blend;
    const char* Resampler;
  };
  const TCase cases[] = {{"blended source", dmBlend, false, "TNearestResampler"},
                         {"opaque source", dmOpaque, false, "TNearestResampler"},
                         {"stretched edges", dmBlend, true, "TNearestResampler"},
                         {"bilinear", dmBlend, false, "TLinearResampler"}};
  const TRect regions[] = {{0, 0, 53, 2},  {0, 39, 53, 41}, {0, 2, 2, 39},   {51, 2, 53, 39},
                           {7, 5, 31, 22}, {0, 0, 53, 41},  {45, 30, 53, 41}};
  for (const TCase& c : cases) {
    TBitmap32 src(11, 8);
    Noise(src);
    src.SetDrawMode(c.Mode);
    src.SetResamplerClassName(c.Resampler);
    TBitmap32 whole(53, 41);
    Noise(whole);
    TBitmap32 background;
    background.Assign(&whole);
    StretchBitmap(&src, &whole, c.Blend);
    for (const TRect& r : regions) {
      SCOPED_TRACE(testing::Message() << c.Name << " region " << r.Left << "," << r.Top << "," << r.Right << ","
                                      << r.Bottom);
      TBitmap32 part(r.Width(), r.Height()), expected(r.Width(), r.Height());
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
          part.SetPixel(x, y, background.GetPixel(r.Left + x, r.Top + y));
          expected.SetPixel(x, y, whole.GetPixel(r.Left + x, r.Top + y));
        }
      StretchBitmapPart(&src, &part, 53, 41, r.Left, r.Top, c.Blend);
      EXPECT_TRUE(SamePixels(part, expected));
    }
  }
}

// A blended source composes each of its pixels over the destination, whether a piece is
// opaque throughout (and may be copied) or not: the result is the pixel the piece maps there,
// blended over what was there before.
TEST(StretchBitmapBlended, EveryPixelIsTheMappedSourceBlendedOver) {
  struct TCase {
    const char* Name;
    TPoint Translucent;  // a translucent source pixel, or (-1, -1)
    bool Blend;
  };
  const TCase cases[] = {{"opaque source", {-1, -1}, false},
                         {"translucent centre pixel", {6, 4}, false},
                         {"translucent corner pixel", {0, 0}, false},
                         {"stretched edges", {6, 4}, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 src(12, 9);
    Noise(src);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) src.SetPixel(x, y, src.GetPixel(x, y) | 0xFF000000u);
    if (c.Translucent.X >= 0) src.SetPixel(c.Translucent.X, c.Translucent.Y, 0x80336699u);
    // Where each destination pixel comes from: the stretch copied onto a clear bitmap.
    TBitmap32 mapped(100, 70);
    src.SetDrawMode(dmOpaque);
    StretchBitmap(&src, &mapped, c.Blend);
    TBitmap32 actual(100, 70), expected(100, 70);
    Noise(actual);
    Noise(expected);
    src.SetDrawMode(dmBlend);
    StretchBitmap(&src, &actual, c.Blend);
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 100; ++x)
        expected.SetPixel(x, y,
                          c.Blend ? mapped.GetPixel(x, y) : BlendOver(mapped.GetPixel(x, y), expected.GetPixel(x, y)));
    EXPECT_TRUE(SamePixels(actual, expected));
    EXPECT_EQ(src.GetDrawMode(), dmBlend);
  }
}

}  // namespace
}  // namespace kw::test
