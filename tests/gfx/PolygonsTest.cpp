// Anti-aliased fills, strokes, dashes, flattened paths, gradients and textures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/GdiPlus.h"
#include "platform/gfx/Polygons.h"

namespace kw {
namespace {

TArrayOfFloatPoint Star(double Cx, double Cy, double R, int Points) {
  // A pentagram-style star drawn in one stroke: self-intersecting, the centre has winding 2.
  TArrayOfFloatPoint p;
  for (int i = 0; i < Points; ++i) {
    const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi * 2 / Points;
    p.push_back({Cx + R * std::cos(a), Cy + R * std::sin(a)});
  }
  return p;
}

void SaveForViewing(const TBitmap32& B, const char* Name) {
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(B, std::string(KW_TEST_OUT_DIR) + "/" + Name);
}

TEST(PolygonFill, FillRulesOnSelfIntersectingStar) {
  TBitmap32 evenOdd(100, 100), nonZero(100, 100);
  PolygonFS(evenOdd, Star(50, 50, 45, 5), clBlack32, pfAlternate);
  PolygonFS(nonZero, Star(50, 50, 45, 5), clBlack32, pfWinding);
  SaveForViewing(evenOdd, "star-even-odd.png");
  // Centre: winding 2 (hole under even-odd); a point: winding 1 (filled in both); outside.
  EXPECT_EQ(evenOdd.GetPixel(50, 50), 0u);
  EXPECT_EQ(nonZero.GetPixel(50, 50), clBlack32);
  EXPECT_EQ(evenOdd.GetPixel(50, 12), clBlack32);
  EXPECT_EQ(nonZero.GetPixel(50, 12), clBlack32);
  EXPECT_EQ(nonZero.GetPixel(2, 2), 0u);
}

TEST(PolygonFill, EdgesAreAntiAliasedAndColourKept) {
  TBitmap32 b(10, 10);
  PolygonFS(b, {{2, 2}, {7.5, 2}, {7.5, 8}, {2, 8}}, 0xFFFF8000);
  EXPECT_EQ(b.GetPixel(4, 4), 0xFFFF8000u);
  EXPECT_NEAR(AlphaComponent(b.GetPixel(7, 4)), 128, 2);  // half-covered column
  EXPECT_EQ(b.GetPixel(7, 4) & 0xFFFFFF, 0xFF8000u);      // straight alpha: colour unchanged
  EXPECT_EQ(b.GetPixel(8, 4), 0u);
}

TEST(PolygonFill, NonFiniteOrFarAwayPointsAreIgnored) {
  TBitmap32 b(10, 10);
  PolygonFS(b, {{0, 0}, {NAN, 5}, {9, 9}}, clBlack32);
  PolygonFS(b, {{1e12, 0}, {2e12, 5}, {1e12, 9}}, clBlack32);
  EXPECT_EQ(b.GetPixel(5, 5), 0u);
}

// Solid fills and strokes go through the coverage rasteriser, other fills through the mask
// path; a gradient whose stops are one colour must come out as the same picture on random
// shapes that cross themselves, overlap, and run off the bitmap. The two anti-aliasing methods
// differ within a pixel where edges cross (area sums against samples), so a few such pixels
// may differ; everything else must agree closely.
class CoverageAgainstMask : public ::testing::Test {
 protected:
  double Rnd(double Lo, double Hi) {
    FSeed = FSeed * 1664525u + 1013904223u;
    return Lo + (Hi - Lo) * (FSeed >> 8) / double(1 << 24);
  }
  TArrayOfArrayOfFloatPoint Shapes(int Count, int& Vertices) {
    TArrayOfArrayOfFloatPoint polys(Count);
    for (auto& poly : polys)
      for (int k = 0, n = 2 + static_cast<int>(Rnd(0, 12)); k < n; ++k, ++Vertices)
        poly.push_back({Rnd(-10, 74), Rnd(-10, 58)});
    return polys;
  }
  // Pixels that differ clearly, and the mean difference of alpha and blue.
  template <class DrawFn>
  void Compare(DrawFn Draw, TColor32 Colour, int& Off, double& Mean) {
    TBitmap32 solid(64, 48), mask(64, 48);
    solid.Clear(0xFFFFFFFF), mask.Clear(0xFFFFFFFF);
    Draw(solid, TFillStyle::Solid(Colour));
    Draw(mask, TFillStyle::LinearGradient({0, 0}, {64, 0}, {{0, Colour}, {1, Colour}}));
    Off = 0;
    double total = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const int d = std::abs(int(solid.GetPixel(x, y) >> 24) - int(mask.GetPixel(x, y) >> 24)) +
                      std::abs(int(solid.GetPixel(x, y) & 0xFF) - int(mask.GetPixel(x, y) & 0xFF));
        total += d;
        Off += d > 24;
      }
    Mean = total / (64 * 48);
  }
  std::uint32_t FSeed = 12345;
};

TEST_F(CoverageAgainstMask, Fills) {
  for (int round = 0; round < 40; ++round) {
    int vertices = 0;
    const auto polys = Shapes(1 + round % 3, vertices);
    const TPolyFillMode mode = round % 2 ? pfWinding : pfAlternate;
    int off;
    double mean;
    Compare([&](TBitmap32& B, const TFillStyle& F) { PolyPolygonFS(B, polys, F, mode); },
            round % 4 < 2 ? 0xFF3060C0 : 0x80C03060, off, mean);
    // Edges cross at most vertices^2 / 2 times.
    EXPECT_LE(off, vertices * vertices / 2) << "round " << round;
    EXPECT_LT(mean, 2.0) << "round " << round;
  }
}

TEST_F(CoverageAgainstMask, Strokes) {
  const TJoinStyle joins[] = {jsMiter, jsBevel, jsRound};
  const TEndStyle ends[] = {esButt, esSquare, esRound};
  for (int round = 0; round < 54; ++round) {
    int vertices = 0;
    const auto polys = Shapes(1 + round % 2, vertices);
    const TStrokeStyle style{Rnd(0.5, 9), joins[round % 3], ends[(round / 3) % 3], round % 5 ? 4.0 : 1.5};
    const bool closed = (round / 9) % 2;
    int off;
    double mean;
    Compare([&](TBitmap32& B, const TFillStyle& F) { PolyPolylineFS(B, polys, F, closed, style); },
            round % 4 < 2 ? 0xFF3060C0 : 0x80C03060, off, mean);
    EXPECT_LE(off, vertices * vertices) << "round " << round;
    EXPECT_LT(mean, 3.0) << "round " << round << " width " << style.Width;
  }
}

// A closed 20x20 square, stroke 6 wide, probed at its outer corner (12+10+3 = 25 away).
struct TJoinCase {
  const char* Name;
  TJoinStyle Join;
  std::uint8_t CornerAlphaMin, CornerAlphaMax;
};

TEST(PolylineStroke, JoinsAtTheCornerOfAClosedSquare) {
  const TJoinCase kJoins[] = {
      {"miter fills the corner", jsMiter, 255, 255},
      {"bevel cuts it", jsBevel, 0, 0},
      {"round cuts most of it", jsRound, 1, 64},
  };
  const TArrayOfFloatPoint square{{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (const auto& c : kJoins) {
    SCOPED_TRACE(c.Name);
    TBitmap32 b(40, 40);
    PolylineFS(b, square, clBlack32, true, 6, c.Join, esButt, 4);
    const std::uint8_t a = AlphaComponent(b.GetPixel(32, 7));  // outer corner pixel (32..33, 7..8)
    EXPECT_GE(a, c.CornerAlphaMin);
    EXPECT_LE(a, c.CornerAlphaMax);
    EXPECT_EQ(b.GetPixel(20, 10), clBlack32);  // on the edge
    EXPECT_EQ(b.GetPixel(20, 20), 0u);         // inside the square: not filled
  }
}

TEST(PolylineStroke, MiterLimitTurnsSharpJoinsIntoBevels) {
  // A 20-degree spike: its miter is about 5.8 widths long.
  const TArrayOfFloatPoint spike{{5, 50}, {95, 34.1}, {5, 18.2}};
  TBitmap32 low(120, 70), high(120, 70);
  PolylineFS(low, spike, clBlack32, false, 4, jsMiter, esButt, 4);
  PolylineFS(high, spike, clBlack32, false, 4, jsMiter, esButt, 10);
  EXPECT_EQ(AlphaComponent(low.GetPixel(104, 34)), 0);
  EXPECT_GT(AlphaComponent(high.GetPixel(104, 34)), 0);
}

struct TCapCase {
  const char* Name;
  TEndStyle End;
  bool PastEnd;
};

TEST(PolylineStroke, CapsOfAnOpenLine) {
  const TCapCase kCaps[] = {{"butt", esButt, false}, {"square", esSquare, true}, {"round", esRound, true}};
  for (const auto& c : kCaps) {
    SCOPED_TRACE(c.Name);
    TBitmap32 b(40, 20);
    PolylineFS(b, {{10, 10}, {30, 10}}, clBlack32, false, 8, jsMiter, c.End);
    EXPECT_EQ(b.GetPixel(20, 10), clBlack32);
    EXPECT_EQ(AlphaComponent(b.GetPixel(31, 10)) == 255, c.PastEnd);  // 1..2 px past the end
    EXPECT_EQ(b.GetPixel(36, 10), 0u);
  }
}

double Length(const TArrayOfFloatPoint& P) {
  double l = 0;
  for (std::size_t i = 1; i < P.size(); ++i) l += std::hypot(P[i].X - P[i - 1].X, P[i].Y - P[i - 1].Y);
  return l;
}

TEST(Dashes, PatternRunsAroundAClosedSquare) {
  const TArrayOfFloatPoint square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Perimeter 40; dashes 6 on, 4 off: 4 dashes, each 6 long, turning the corners.
  const auto d = BuildDashedLine(square, {6, 4}, 0, true);
  ASSERT_EQ(d.size(), 4u);
  for (const auto& dash : d) EXPECT_NEAR(Length(dash), 6, 1e-9);
  EXPECT_EQ(d[1].front(), (TFloatPoint{10, 0}));  // second dash starts at the first corner
  EXPECT_EQ(d[1][1], (TFloatPoint{10, 6}));
  // Offset 3: the dash over the start point is one piece through the closing corner.
  const auto o = BuildDashedLine(square, {6, 4}, 3, true);
  ASSERT_EQ(o.size(), 4u);
  for (const auto& dash : o) EXPECT_NEAR(Length(dash), 6, 1e-9);
  bool joined = false;
  for (const auto& dash : o)
    for (const auto& p : dash) joined |= p == TFloatPoint{0, 0} && dash.front() != p && dash.back() != p;
  EXPECT_TRUE(joined);
}

TEST(Dashes, DashOverTheStartCornerIsStrokedAsOnePiece) {
  // Square 10..50 (perimeter 160), dashes 12 on 8 off, offset 9: the last dash starts 9
  // before the start corner and runs 3 past it. It must get a miter join at the corner, not
  // two butt ends that leave the corner empty.
  const TArrayOfFloatPoint square{{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  TBitmap32 b(60, 60);
  PolyPolylineFS(b, BuildDashedLine(square, {12, 8}, 9, true), clBlack32, false, 6, jsMiter, esButt, 4);
  SaveForViewing(b, "dashed-square.png");
  EXPECT_EQ(b.GetPixel(7, 7), clBlack32);    // outer start corner: mitred
  EXPECT_EQ(b.GetPixel(10, 16), clBlack32);  // coming up the left edge
  EXPECT_EQ(b.GetPixel(16, 10), 0u);         // the gap after x = 13
  EXPECT_EQ(b.GetPixel(25, 10), clBlack32);  // the next dash from x = 21
}

TEST(Dashes, DegeneratePatternsTerminate) {
  const TArrayOfFloatPoint line{{0, 0}, {100, 0}};
  EXPECT_EQ(BuildDashedLine(line, {}, 0).size(), 1u);
  EXPECT_EQ(BuildDashedLine(line, {0, 0}, 0).size(), 1u);
  EXPECT_EQ(BuildDashedLine(line, {-1, 2}, 0).size(), 1u);
  EXPECT_EQ(BuildDashedLine(line, {1e-9, 1e-9}, 0).size(), 1u);
  const auto odd = BuildDashedLine(line, {5}, -2.5);  // odd pattern doubles: 5 on, 5 off
  ASSERT_EQ(odd.size(), 10u);
  EXPECT_EQ(odd[0].front(), (TFloatPoint{2.5, 0}));
  EXPECT_EQ(odd[9].back(), (TFloatPoint{97.5, 0}));
  // Zero-length dashes stay as dots (round or square caps make them visible).
  const auto dots = BuildDashedLine(line, {0, 10}, 0);
  ASSERT_EQ(dots.size(), 10u);
  for (const auto& d : dots) EXPECT_EQ(Length(d), 0);
}

TEST(FlattenedPath, ClosingAndResumingAtTheStart) {
  TFlattenedPath p;
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  p.LineTo(10, 10);
  p.LineTo(0, 0);  // back at the start
  p.ClosePath();
  p.LineTo(0, 10);  // resumes from the start of the closed figure
  ASSERT_EQ(p.GetPath().size(), 2u);
  EXPECT_EQ(p.GetPath()[0].size(), 3u);  // no repeated closing point
  EXPECT_TRUE(p.GetClosed()[0]);
  EXPECT_EQ(p.GetPath()[1].front(), (TFloatPoint{0, 0}));
  EXPECT_FALSE(p.GetClosed()[1]);
}

TEST(FlattenedPath, CurvesStayWithinTolerance) {
  for (double tol : {1.0, 0.25, 0.01}) {
    TFlattenedPath p(tol);
    p.Arc(0, 0, 50, 50, 0, 360);
    const auto& pts = p.GetPath()[0];
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const TFloatPoint m{(pts[i].X + pts[i - 1].X) / 2, (pts[i].Y + pts[i - 1].Y) / 2};
      EXPECT_LE(50 - std::hypot(m.X, m.Y), tol + 1e-9);
    }
    TFlattenedPath q(tol);
    q.MoveTo(0, 0);
    q.CurveTo(0, 100, 100, 100, 100, 0);
    const auto& c = q.GetPath()[0];
    EXPECT_EQ(c.back(), (TFloatPoint{100, 0}));
    for (std::size_t i = 1; i < c.size(); ++i) {
      // Mid-chord against the curve at the mid parameter.
      const double t = (i - 0.5) / (c.size() - 1), u = 1 - t;
      const double y = 3 * u * u * t * 100 + 3 * u * t * t * 100;
      EXPECT_LE(std::fabs((c[i].Y + c[i - 1].Y) / 2 - y), tol + 1e-9);
    }
  }
}

TEST(Gradients, EndColoursAndPadding) {
  TBitmap32 b(101, 3);
  PolyPolygonFS(b, {{{0, 0}, {101, 0}, {101, 3}, {0, 3}}},
                TFillStyle::LinearGradient({10.5, 0}, {90.5, 0}, {{0, 0xFFFF0000}, {1, 0xFF0000FF}}));
  EXPECT_EQ(b.GetPixel(0, 1), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(10, 1), 0xFFFF0000u);
  EXPECT_EQ(b.GetPixel(90, 1), 0xFF0000FFu);
  EXPECT_EQ(b.GetPixel(100, 1), 0xFF0000FFu);
  EXPECT_NEAR(RedComponent(b.GetPixel(50, 1)), 128, 3);
  TBitmap32 r(41, 41);
  PolyPolygonFS(r, {{{0, 0}, {41, 0}, {41, 41}, {0, 41}}},
                TFillStyle::RadialGradient({20.5, 20.5}, 20, {{0, 0xFFFFFFFF}, {1, 0x00FFFFFF}}));
  EXPECT_GE(AlphaComponent(r.GetPixel(20, 20)), 250);
  EXPECT_EQ(AlphaComponent(r.GetPixel(0, 0)), 0);
  EXPECT_EQ(r.GetPixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(TextureFill, ImageInACircle) {
  TBitmap32 img(4, 4);
  img.FillRectS(0, 0, 2, 4, clRed32);
  img.FillRectS(2, 0, 4, 4, clBlue32);
  TBitmap32 dst(40, 40);
  TGPGraphics g(dst);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPTextureBrush brush(img);
  g.FillEllipse(brush, 0, 0, 39, 39);
  SaveForViewing(dst, "texture-circle.png");
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);        // outside the circle
  EXPECT_EQ(dst.GetPixel(20, 1), clRed32);  // tiles of 4: column 20 is red
  EXPECT_EQ(dst.GetPixel(22, 20), clBlue32);
  EXPECT_EQ(dst.GetPixel(38, 20) & 0xFFFFFF, 0x0000FFu);  // edge blended, colour kept
}

TEST(GdiPlusFacade, RoundRectangleOfFourArcsWithAlternateFill) {
  TBitmap32 dst(60, 40);
  TGPGraphicsPath path(FillModeAlternate);
  const double x = 0, y = 0, w = 60, h = 40, d = 20;
  path.AddArc(x, y, d, d, 180, 90);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.CloseFigure();
  TGPGraphics g(dst);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  g.FillPath(TGPSolidBrush(0xFF00A000), path);
  SaveForViewing(dst, "round-rect.png");
  EXPECT_EQ(dst.GetPixel(30, 20), 0xFF00A000u);
  EXPECT_EQ(dst.GetPixel(30, 0), 0xFF00A000u);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);    // corner cut
  EXPECT_EQ(dst.GetPixel(59, 39), 0u);  // corner cut
  TBitmap32 aliased(60, 40);
  TGPGraphics g2(aliased);
  g2.SetSmoothingMode(SmoothingModeNone);
  g2.FillPath(TGPSolidBrush(0xFF00A000), path);
  for (int y2 = 0; y2 < 40; ++y2)
    for (int x2 = 0; x2 < 60; ++x2) {
      const auto a = AlphaComponent(aliased.GetPixel(x2, y2));
      ASSERT_TRUE(a == 0 || a == 255);
    }
}

TEST(GdiPlusFacade, DrawImageScalesIntoThePlacementRectangle) {
  TBitmap32 img(2, 1);
  img.SetPixel(0, 0, clRed32);
  img.SetPixel(1, 0, clBlue32);
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smoothed" : "nearest");
    TBitmap32 dst(30, 20);
    dst.Clear(0xFF000000 | 0x00FF00);
    TGPGraphics g(dst);
    g.SetInterpolationMode(smooth ? InterpolationModeBilinear : InterpolationModeNearestNeighbor);
    g.DrawImage(img, 5, 5, 20, 10);
    EXPECT_EQ(dst.GetPixel(4, 10), 0xFF00FF00u);  // outside: untouched
    EXPECT_EQ(dst.GetPixel(25, 10), 0xFF00FF00u);
    EXPECT_EQ(dst.GetPixel(5, 5), clRed32);  // clamped ends keep the pure colours
    EXPECT_EQ(dst.GetPixel(24, 14), clBlue32);
    const TColor32 mid = dst.GetPixel(14, 10);
    if (smooth) {
      EXPECT_GT(RedComponent(mid), 0);
      EXPECT_GT(BlueComponent(mid), 0);
    } else {
      EXPECT_EQ(mid, clRed32);
    }
  }
}

}  // namespace
}  // namespace kw
