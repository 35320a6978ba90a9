// Affine transformation of bitmaps.
#include <gtest/gtest.h>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Transforms.h"
#include "platform/rtl/Math.h"

namespace kw {
namespace {

// The 8x8 bitmap holds four solid 4x4 quadrants, so one pixel deep inside each quadrant is enough
// to tell where that quadrant landed after a transform.
void Quadrants(TBitmap32& b) {
  // R G
  // B W   (each 4x4)
  b.SetSize(8, 8);
  b.FillRectS(0, 0, 4, 4, clRed32);
  b.FillRectS(4, 0, 8, 4, clGreen32);
  b.FillRectS(0, 4, 4, 8, clBlue32);
  b.FillRectS(4, 4, 8, 8, clWhite32);
}

struct TTurnCase {
  const char* Name;
  double Angle;
  TColor32 TopLeft, TopRight, BottomLeft, BottomRight;
};

// The rotation is about (4,4), the centre of the 8x8 bitmap. The probes at 1 and 6 sit well inside
// the quadrants, so rounding at quadrant borders cannot affect them. At 90 degrees, green moves
// from top right to top left.
TEST(Transform, RotationsAboutTheCentreMoveQuadrants) {
  const TTurnCase kTurns[] = {
      {"none", 0, clRed32, clGreen32, clBlue32, clWhite32},
      {"quarter counter-clockwise", 90, clGreen32, clWhite32, clRed32, clBlue32},
      {"half", 180, clWhite32, clBlue32, clGreen32, clRed32},
      {"quarter clockwise", -90, clBlue32, clRed32, clWhite32, clGreen32},
  };
  TBitmap32 src;
  Quadrants(src);
  for (const auto& c : kTurns) {
    SCOPED_TRACE(c.Name);
    TBitmap32 dst(8, 8);
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(src.GetBoundsRect()));
    t.Rotate(4, 4, c.Angle);
    Transform(dst, src, t);
    EXPECT_EQ(dst.GetPixel(1, 1), c.TopLeft);
    EXPECT_EQ(dst.GetPixel(6, 1), c.TopRight);
    EXPECT_EQ(dst.GetPixel(1, 6), c.BottomLeft);
    EXPECT_EQ(dst.GetPixel(6, 6), c.BottomRight);
  }
}

TEST(Transform, ScaleWithSourceRectangleAndTranslation) {
  TBitmap32 src;
  Quadrants(src);
  TAffineTransformation t;
  // Worked bounds: the source rectangle 4..8 shifts to 0..4, scales to 0..8, then shifts to 1..9.
  // Pixels 1 and 8 therefore fall inside it, while pixels 0 and 9 fall outside.
  t.SetSrcRect({4, 4, 8, 8});  // the white quadrant only
  t.Translate(-4, -4);
  t.Scale(2, 2);
  t.Translate(1, 1);
  const TFloatRect b = t.GetTransformedBounds();
  EXPECT_EQ(b, (TFloatRect{1, 1, 9, 9}));
  TBitmap32 dst(12, 12);
  Transform(dst, src, t);
  EXPECT_EQ(dst.GetPixel(1, 1), clWhite32);
  EXPECT_EQ(dst.GetPixel(8, 8), clWhite32);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);  // outside the mapped source: untouched
  EXPECT_EQ(dst.GetPixel(9, 9), 0u);
}

// Each factor sizes the destination from the rounded transformed bounds, for example 0.5 gives
// 5x3. Every pixel must equal the uniform source colour, so no row or column at the edge is left
// uncovered.
TEST(Transform, ResizeByFactorRoundsBoundsAndFillsEveryPixel) {
  TBitmap32 src(10, 6);
  src.Clear(0xFF336699);
  src.SetResamplerClassName("TLinearResampler");
  for (double factor : {0.5, 1.25, 1.5, 3.0}) {
    TAffineTransformation t;
    t.SetSrcRect(FloatRect(src.GetBoundsRect()));
    t.Scale(factor, factor);
    const TFloatRect b = t.GetTransformedBounds();
    TBitmap32 dst(static_cast<int>(Round(b.Width())), static_cast<int>(Round(b.Height())));
    Transform(dst, src, t);
    for (int y = 0; y < dst.GetHeight(); ++y)
      for (int x = 0; x < dst.GetWidth(); ++x) ASSERT_EQ(dst.GetPixel(x, y), 0xFF336699u) << factor;
  }
}

// A 4x4 source scaled by 4 fills the 16x16 destination. The centre stays fully opaque, while the
// rim blends with transparent pixels beyond the edge, so its alpha ends up strictly between 0 and
// 255.
TEST(Transform, TransparentEdgeFeathersTheBorderOfAnUpscale) {
  TBitmap32 src(4, 4);
  src.Clear(0xFF2080C0);
  auto r = CreateResampler("TLinearResampler");
  r->SetPixelAccessMode(pamTransparentEdge);
  src.SetResampler(std::move(r));
  TAffineTransformation t;
  t.SetSrcRect(FloatRect(src.GetBoundsRect()));
  t.Scale(4, 4);
  TBitmap32 dst(16, 16);
  Transform(dst, src, t);
  EXPECT_EQ(dst.GetPixel(8, 8), 0xFF2080C0u);
  EXPECT_LT(AlphaComponent(dst.GetPixel(0, 0)), 255);
  EXPECT_GT(AlphaComponent(dst.GetPixel(0, 0)), 0);
  EXPECT_LT(AlphaComponent(dst.GetPixel(15, 8)), 255);
  EXPECT_EQ(dst.GetPixel(0, 0) & 0xFFFFFF, 0x2080C0u);  // fades without darkening
}

// Scale(0, 1) collapses x, leaving a matrix with no inverse. The test expects pixel (0,0) to keep
// its initial value of 0.
TEST(Transform, SingularMatrixDrawsNothing) {
  TBitmap32 src;
  Quadrants(src);
  TAffineTransformation t;
  t.Scale(0, 1);
  TBitmap32 dst(8, 8);
  Transform(dst, src, t);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
}

}  // namespace
}  // namespace kw
