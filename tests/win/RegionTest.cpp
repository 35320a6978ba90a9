// Regions against a brute-force pixel model, and the shapes the window system builds.
#include <gtest/gtest.h>

#include <random>

#include "platform/win/Region.h"

namespace kw {
namespace {

// The model is 48x48, so each mask has 2304 pixels. Random coordinates run from -4 to 52, so rects
// can overhang the grid and get clipped.
constexpr int kSize = 48;

using TMask = std::vector<bool>;

// The region is sampled at every grid pixel, in row-major order with index y*kSize+x.
TMask MaskOf(const TRegion& R) {
  TMask m(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) m[y * kSize + x] = R.Contains({x, y});
  return m;
}

// Each rect is marked pixel by pixel, clamped to the grid. A rect with Left equal to Right marks
// nothing.
TMask MaskOfRects(const std::vector<TRect>& Rects) {
  TMask m(kSize * kSize);
  for (auto& r : Rects)
    for (int y = std::max(0, r.Top); y < std::min(kSize, r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(kSize, r.Right); ++x) m[y * kSize + x] = true;
  return m;
}

// Regions must stay canonical: sorted disjoint bands, no empty bands, neighbours different.
void ExpectCanonical(const TRegion& R) {
  // A region must keep these rules: spans sorted and apart, bands sorted and never empty, and
  // touching bands with different spans.
  const auto& bands = R.GetBands();
  for (std::size_t i = 0; i < bands.size(); ++i) {
    ASSERT_LT(bands[i].Top, bands[i].Bottom);
    ASSERT_FALSE(bands[i].Spans.empty());
    for (std::size_t k = 0; k < bands[i].Spans.size(); ++k) {
      ASSERT_LT(bands[i].Spans[k].Left, bands[i].Spans[k].Right);
      if (k) {
        // Spans that touched, with Right equal to the next Left, would have to be merged into one,
        // so a strict gap is required.
        ASSERT_LT(bands[i].Spans[k - 1].Right, bands[i].Spans[k].Left);
      }
    }
    if (i) {
      ASSERT_LE(bands[i - 1].Bottom, bands[i].Top);
      // Two bands that touch vertically and have identical spans would have to be merged into one.
      if (bands[i - 1].Bottom == bands[i].Top) {
        ASSERT_NE(bands[i - 1].Spans, bands[i].Spans);
      }
    }
  }
}

TEST(Region, RandomCombinationsMatchThePixelModel) {
  // The fixed seed makes every run draw the same 300 cases.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> coord(-4, kSize + 4);
  auto randomRegion = [&](std::vector<TRect>& Rects) {
    TRegion r;
    // Each random region is built from one to five rects.
    int n = 1 + int(rng() % 5);
    for (int i = 0; i < n; ++i) {
      int a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
      // Sorting each pair of coordinates normalises the rect. Equal coordinates give an empty
      // rect, which adds no pixels.
      TRect x{std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
      Rects.push_back(x);
      r.Union(x);
    }
    return r;
  };
  for (int iter = 0; iter < 300; ++iter) {
    std::vector<TRect> ra, rb;
    TRegion a = randomRegion(ra), b = randomRegion(rb);
    TMask ma = MaskOfRects(ra), mb = MaskOfRects(rb);
    // Union is checked against the model before it is used as input to Combine.
    ASSERT_EQ(MaskOf(a), ma);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      TRegion c = TRegion::Combine(a, b, mode);
      ExpectCanonical(c);
      TMask want(ma.size());
      for (std::size_t i = 0; i < ma.size(); ++i)
        want[i] = mode == RGN_AND   ? ma[i] && mb[i]
                  : mode == RGN_OR  ? ma[i] || mb[i]
                  : mode == RGN_XOR ? ma[i] != mb[i]
                                    : ma[i] && !mb[i];
      ASSERT_EQ(MaskOf(c), want) << "mode " << mode << " iteration " << iter;
      // Equal pixel sets have equal representations.
      ASSERT_EQ(c, TRegion::Combine(TRegion::Combine(c, TRegion(), RGN_OR), c, RGN_AND));
    }
  }
}

// The first rect is 0,0,10,10 and the second is 20,0,30,5. Together they give the box 0,0,30,10.
// Nothing lies between x 10 and 20, and the second rect stops at y 5, so both probes there miss.
// Offsetting by 5,-5 moves the box to 5,-5,35,5.
TEST(Region, BoxKindAndIntersection) {
  TRegion r(TRect(0, 0, 10, 10));
  EXPECT_EQ(r.GetKind(), SIMPLEREGION);
  r.Union(TRect(20, 0, 30, 5));
  EXPECT_EQ(r.GetKind(), COMPLEXREGION);
  EXPECT_EQ(r.GetBox(), TRect(0, 0, 30, 10));
  EXPECT_TRUE(r.Intersects({9, 9, 12, 12}));
  EXPECT_FALSE(r.Intersects({10, 0, 20, 10}));
  EXPECT_FALSE(r.Intersects({20, 5, 30, 10}));
  r.Offset(5, -5);
  EXPECT_EQ(r.GetBox(), TRect(5, -5, 35, 5));
  EXPECT_EQ(TRegion(TRect(5, 5, 5, 10)).GetKind(), NULLREGION);
}

struct TShapeCase {
  const char* Name;
  TRegion Shape;
  TRect Box;
};
// This gives each parameter its name in test output.
void PrintTo(const TShapeCase& C, std::ostream* Os) { *Os << C.Name; }

class Shapes : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(Shapes, SymmetricInsideTheirBoxWithCornersCut) {
  const TShapeCase& c = GetParam();
  ExpectCanonical(c.Shape);
  EXPECT_EQ(c.Shape.GetBox(), c.Box);
  const TRect& b = c.Box;
  for (int y = b.Top; y < b.Bottom; ++y)
    for (int x = b.Left; x < b.Right; ++x) {
      // These mirror x and y inside the box. For a box from 0 to 31, x 0 maps to 30, the last
      // column.
      int mx = b.Left + b.Right - 1 - x, my = b.Top + b.Bottom - 1 - y;
      ASSERT_EQ(c.Shape.Contains({x, y}), c.Shape.Contains({mx, y})) << x << "," << y;
      ASSERT_EQ(c.Shape.Contains({x, y}), c.Shape.Contains({x, my})) << x << "," << y;
    }
  EXPECT_FALSE(c.Shape.Contains(b.TopLeft()));
  EXPECT_TRUE(c.Shape.Contains(b.CenterPoint()));
}

INSTANTIATE_TEST_SUITE_P(
    Region, Shapes,
    ::testing::Values(TShapeCase{"Circle", TRegion::Ellipse({0, 0, 31, 31}), {0, 0, 31, 31}},
                      TShapeCase{"WideEllipse", TRegion::Ellipse({10, 5, 70, 25}), {10, 5, 70, 25}},
                      TShapeCase{"RoundRect", TRegion::RoundRect({0, 0, 100, 40}, 16, 16), {0, 0, 100, 40}}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(Region, PolygonFillsEvenOdd) {
  // The triangle's hypotenuse is x+y=20, so 15,15 lies outside it.
  const TPoint tri[] = {{0, 0}, {20, 0}, {0, 20}};
  TRegion t = TRegion::Polygon(tri, 3);
  EXPECT_TRUE(t.Contains({1, 1}));
  EXPECT_FALSE(t.Contains({15, 15}));
  // A star drawn in one stroke leaves its centre empty under the alternate rule.
  const TPoint star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  TRegion s = TRegion::Polygon(star, 5);
  // The pentagon at the star's centre is crossed twice by the boundary, so the alternate rule
  // leaves it out. The point 50,10 lies in the top tip.
  EXPECT_FALSE(s.Contains({50, 50}));
  EXPECT_TRUE(s.Contains({50, 10}));
  // Two points enclose no area.
  EXPECT_TRUE(TRegion::Polygon(tri, 2).IsEmpty());
}

}  // namespace
}  // namespace kw
