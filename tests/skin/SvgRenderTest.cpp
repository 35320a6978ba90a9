// The SVG engine's drawing side: path data through its flattened points, fitting into the
// target, paint properties, fills, strokes, dashes, opacity and the override colour, probed
// pixel by pixel with a tolerance for anti-aliasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "src/engines/uKwSvgRender.h"
#include "tests/skin/PixelAssert.h"

namespace kw::test {
namespace {

// ---- path data ----

struct TPathCase {
  // The path data string handed unchanged to FlattenSvgPathData; for an empty string or a lone Z
  // no polyline of two or more points is expected.
  const char* D;
  // Expected polylines: each as x y pairs of the points that must appear in that order
  // (start, checkpoints, end); curves add flattening points in between.
  std::vector<std::vector<double>> Polys;
};

// A box test rather than a distance: each coordinate separately must lie within Tol, so with the
// default 1e-3 a point off by 0.001 on both axes still matches.
bool NearPoint(const TFloatPoint& P, double X, double Y, double Tol = 1e-3) {
  return std::fabs(P.X - X) <= Tol && std::fabs(P.Y - Y) <= Tol;
}

// Distance from (X, Y) to the segment A–B. The point is projected onto the line and t is clamped
// to [0, 1], so points past an end measure to that end; a zero-length segment uses t = 0, the
// distance to A. Example: A (0,0), B (10,0) and point (15,3) give t = 1.5, clamped to 1, so the
// distance is hypot(-5, -3), about 5.83.
double SegmentDistance(const TFloatPoint& A, const TFloatPoint& B, double X, double Y) {
  const double dx = B.X - A.X, dy = B.Y - A.Y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((X - A.X) * dx + (Y - A.Y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(A.X + t * dx - X, A.Y + t * dy - Y);
}

// Builds a failure message such as [(0.000000,0.000000)(10.000000,0.000000)], one bracket pair per
// polyline; std::to_string always prints six decimals.
std::string Show(const TArrayOfArrayOfFloatPoint& Polys) {
  std::string s;
  for (const auto& poly : Polys) {
    s += "[";
    for (const TFloatPoint& p : poly) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
    s += "]";
  }
  return s;
}

// Checkpoints are exact points of the shapes. In "M0,0L10-5l1e1.5" numbers split at the sign and
// at the second dot, so l gets 1e1 and .5 and ends at (10 + 10, -5 + 0.5) = (20, -4.5). The cubic
// C0 10 10 10 10 0 passes (5, 7.5) at t = 0.5, since 0.375·10 + 0.375·10 = 7.5. The quadratic Q5
// 10 10 0 passes (5, 5), and T mirrors its control point to (15, -10), so the next half passes
// (15, -5). With sweep flag 1 the arc goes through negative y.
const TPathCase kPathCases[] = {
    {"M10 10 20 20", {{10, 10, 20, 20}}},
    {"m10 10 5 5", {{10, 10, 15, 15}}},
    {"M0 0 L10 0 L10 10 Z M20 20 L30 30", {{0, 0, 10, 0, 10, 10}, {20, 20, 30, 30}}},
    {"M0 0 H10 V5 h-5 v5", {{0, 0, 10, 0, 10, 5, 5, 5, 5, 10}}},
    {"M0,0L10-5l1e1.5", {{0, 0, 10, -5, 20, -4.5}}},
    {"M5 5 L10 5 Z L5 10", {{5, 5, 10, 5}, {5, 5, 5, 10}}},             // after Z drawing goes on at the start
    {"M0 0 L10 0 # L10 10 ?? 20 10", {{0, 0, 10, 0, 10, 10, 20, 10}}},  // stray characters are passed over
    {"M0 0 K5 5 L1 1", {{0, 0, 1, 1}}},
    {"M0 0 C0 10 10 10 10 0", {{0, 0, 5, 7.5, 10, 0}}},
    {"M0 0 c0 10 10 10 10 0 s10 -10 10 0", {{0, 0, 5, 7.5, 10, 0, 15, -7.5, 20, 0}}},
    {"M0 0 Q5 10 10 0 T20 0", {{0, 0, 5, 5, 10, 0, 15, -5, 20, 0}}},
    {"M0 0 q5 10 10 0 t10 0", {{0, 0, 5, 5, 10, 0, 15, -5, 20, 0}}},
    {"M0 0 C1 1", {{0, 0, 0, 0}}},  // missing numbers read as 0: the curve returns to the origin
    {"M0 0 A10 10 0 0 1 20 0", {{0, 0, 10, -10, 20, 0}}},
    {"M0 0 A10 10 0 0 0 20 0", {{0, 0, 10, 10, 20, 0}}},
    {"M0 0 A1 1 0 0 1 20 0", {{0, 0, 10, -10, 20, 0}}},  // radii too small are scaled up to reach
    {"M0 0 A5 10 90 1 1 0 20", {{0, 0, 0, 20}}},
    {"M0 0 a5 5 0 015 5", {{0, 0, 5, 5}}},                   // compact flags
    {"M0 0 A0 5 0 0 1 7 7", {{0, 0, 7, 7}}},                 // a zero radius is a line
    {"M10 10 A5 5 0 1 1 10 10 L20 10", {{10, 10, 20, 10}}},  // a zero-length arc is left out
    {"", {}},
    {"Z", {}},
};

// Each instance receives one TPathCase as its parameter.
class SvgPathData : public ::testing::TestWithParam<TPathCase> {};

TEST_P(SvgPathData, FlattensThroughTheExpectedPoints) {
  const TPathCase& c = GetParam();
  // The expected polylines are matched against the result in the order they come back.
  const auto polys = FlattenSvgPathData(c.D);
  // Polylines of fewer than two points are not counted, so they neither spoil the count nor get
  // matched below.
  std::size_t nonTrivial = 0;
  for (const auto& p : polys) nonTrivial += p.size() > 1;
  // This check is fatal. Once the counts agree, the skipping loop below finds a polyline of two or
  // more points for each expected one.
  ASSERT_EQ(nonTrivial, c.Polys.size()) << Show(polys);
  std::size_t pi = 0;
  // pi walks the result alongside want and passes over the short polylines that were left out of
  // the count.
  for (const auto& want : c.Polys) {
    while (polys[pi].size() < 2) ++pi;
    const auto& got = polys[pi++];
    ASSERT_FALSE(got.empty());
    // Start and end must match within 1e-3. The end is the last x y pair of want, read from
    // want.size() - 2 and want.back().
    EXPECT_TRUE(NearPoint(got.front(), want[0], want[1])) << c.D << " starts at " << Show({got});
    EXPECT_TRUE(NearPoint(got.back(), want[want.size() - 2], want.back())) << c.D << " ends at " << Show({got});
    // Checkpoints in order, each on the polyline within the flattening tolerance.
    std::size_t k = 0;
    // Only interior pairs are checkpoints: w starts after the start pair and stops before the end
    // pair, so a case of four numbers checks its ends alone. k is not reset between checkpoints,
    // so each one is searched from the segment where the previous one was found; this enforces
    // their order. 0.1 is the allowed distance from the polyline.
    for (std::size_t w = 2; w + 2 < want.size(); w += 2) {
      while (k + 1 < got.size() && SegmentDistance(got[k], got[k + 1], want[w], want[w + 1]) > 0.1) ++k;
      // k + 1 == got.size() means the search ran past the last segment without coming within 0.1
      // of the checkpoint.
      EXPECT_LT(k + 1, got.size()) << c.D << " misses (" << want[w] << "," << want[w + 1] << ") in " << Show({got});
    }
  }
}

// Registers one test per entry of kPathCases under the prefix Commands, each named by its index.
INSTANTIATE_TEST_SUITE_P(Commands, SvgPathData, ::testing::ValuesIn(kPathCases));

// Both end points lie 30 from the origin, and radius 30 is exactly half of the 60 between them, so
// the arc is a half circle about the origin and needs no radius scaling.
TEST(SvgPathData, ArcsStayOnTheirEllipse) {
  // Every flattened point of a half circle lies on the circle through both end points.
  const auto polys = FlattenSvgPathData("M-30 0 A30 30 0 0 1 30 0");
  // The arc must come back as one polyline of more than eight points, so the check covers real
  // flattening points and not only the ends.
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_GT(polys[0].size(), 8u);
  for (const TFloatPoint& p : polys[0]) {
    EXPECT_NEAR(std::hypot(p.X, p.Y), 30, 1e-3);
    // y grows downward, so the upper half means y ≤ 0; 1e-6 leaves room for round-off at the two
    // ends.
    EXPECT_LE(p.Y, 1e-6);  // the sweep flag picks the upper half
  }
}

// ---- rendering ----

constexpr TColor32 kNone = 0x00000000;
// Colours are ARGB with alpha in the top byte. kGreen carries 0x80 in its green channel, the value
// of the CSS keyword green, and kNone is fully transparent black.
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;
constexpr TColor32 kGreen = 0xFF008000;

// Renders into a fresh empty bitmap and returns it even when RenderSvgToBitmap32 fails; a failure
// is recorded by a non-fatal check labelled with the markup. By default no override colour is used
// and opacity is 1.
std::unique_ptr<TBitmap32> Render(const std::string& Svg, int W, int H, TColor32 Override = 0, bool UseOverride = false,
                                  float Opacity = 1) {
  auto b = std::make_unique<TBitmap32>();
  EXPECT_TRUE(RenderSvgToBitmap32(Svg, b.get(), W, H, Override, UseOverride, Opacity)) << Svg;
  return b;
}

// With the default view box, a 20 x 20 target maps one user unit onto one pixel.
std::string Box(const std::string& Body, const char* ViewBox = "0 0 20 20") {
  return std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='") + ViewBox + "'>" + Body + "</svg>";
}

// One pixel to check: its integer coordinates and the colour expected there, compared through
// Near.
struct TProbe {
  int X, Y;
  TColor32 Color;
};

// Name labels failures and, once mangled, names the generated test; W and H are the target size
// handed to the renderer.
struct TPaintCase {
  const char* Name;
  std::string Svg;
  int W, H;
  std::vector<TProbe> Probes;
};

// Everything is drawn into 20 x 20 unless a case says otherwise; probes sit in pixel centres
// away from edges, so the tolerance only absorbs blending round-off.
const std::vector<TPaintCase>& PaintCases() {
  // Worked cases. A 24-unit view box in a 48 x 32 target scales by min(48, 32)/24 = 4/3, so the
  // drawing is 32 px wide and centred with (48 - 32)/2 = 8 px on each side; it is red from x = 8
  // to 39. A dash array of '4' on a line at y = 10 gives red over x 0–4 and 8–12 and leaves 4–8
  // empty. With view box 0 0 10 10 the scale is 2, so dash 2 becomes 4 px. Nested opacities of 0.5
  // and 0.5 give 0.25, alpha 0x40.
  static const std::vector<TPaintCase> cases = {
      {"fit wide target: scale 4/3, offset 8 px right, flush vertically",
       Box("<rect width='24' height='24' fill='red'/>", "0 0 24 24"),
       48,
       32,
       {{7, 16, kNone}, {8, 0, kRed}, {39, 31, kRed}, {40, 16, kNone}}},
      {"fit tall target",
       Box("<rect width='20' height='20' fill='red'/>"),
       10,
       30,
       {{5, 9, kNone}, {5, 10, kRed}, {5, 19, kRed}, {5, 20, kNone}}},
      {"no view box: user space is pixel space",
       "<svg><rect x='2' y='3' width='4' height='4' fill='blue'/></svg>",
       20,
       20,
       {{3, 4, kBlue}, {1, 4, kNone}, {7, 4, kNone}}},
      {"view box origin moves the drawing",
       Box("<rect x='10' y='10' width='10' height='10' fill='red'/>", "10 10 10 10"),
       20,
       20,
       {{1, 1, kRed}, {18, 18, kRed}}},
      {"non-zero fill keeps the inner square of the same winding",
       Box("<path d='M2 2H18V18H2Z M6 6H14V14H6Z' fill='red'/>"),
       20,
       20,
       {{10, 10, kRed}, {4, 4, kRed}}},
      {"even-odd fill cuts the hole",
       Box("<path d='M2 2H18V18H2Z M6 6H14V14H6Z' fill='red' fill-rule='evenodd'/>"),
       20,
       20,
       {{10, 10, kNone}, {4, 4, kRed}}},
      {"fill none with a stroke draws only the outline",
       Box("<rect x='4' y='4' width='12' height='12' fill='none' stroke='red' stroke-width='2'/>"),
       20,
       20,
       {{4, 10, kRed}, {10, 10, kNone}, {1, 1, kNone}}},
      {"stroke-width 0 draws nothing",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='0'/>"),
       20,
       20,
       {{10, 9, kNone}, {10, 10, kNone}}},
      {"dash '4' is '4 4'",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' stroke-dasharray='4'/>"),
       20,
       20,
       {{2, 10, kRed}, {6, 10, kNone}, {10, 10, kRed}, {14, 10, kNone}}},
      {"dash offset shifts the pattern",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' stroke-dasharray='4,4' "
           "stroke-dashoffset='4'/>"),
       20,
       20,
       {{2, 10, kNone}, {6, 10, kRed}}},
      {"dashes scale with the drawing",
       Box("<line x1='0' y1='5' x2='10' y2='5' stroke='red' stroke-width='2' stroke-dasharray='2'/>", "0 0 10 10"),
       20,
       20,
       {{2, 10, kRed}, {6, 10, kNone}, {10, 10, kRed}}},
      {"odd dash list above 16 draws solid",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' "
           "stroke-dasharray='1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1'/>"),
       20,
       20,
       {{1, 10, kRed}, {10, 10, kRed}, {15, 10, kRed}}},
      {"dash list summing to 0 draws solid",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' stroke-dasharray='0 0'/>"),
       20,
       20,
       {{6, 10, kRed}, {14, 10, kRed}}},
      {"negative dash draws solid",
       Box("<line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' stroke-dasharray='4 -4'/>"),
       20,
       20,
       {{6, 10, kRed}, {14, 10, kRed}}},
      {"dasharray none draws solid",
       Box("<g stroke-dasharray='4'><line x1='0' y1='10' x2='20' y2='10' stroke='red' stroke-width='4' "
           "stroke-dasharray='none'/></g>"),
       20,
       20,
       {{6, 10, kRed}}},
      {"group and child opacity multiply",
       Box("<g opacity='0.5'><rect width='20' height='20' fill='red' opacity='0.5'/></g>"),
       20,
       20,
       {{10, 10, 0x40FF0000}}},
      {"opacity from the attribute and the inline style applies once",
       Box("<rect width='20' height='20' fill='red' opacity='0.5' style='opacity:0.5'/>"),
       20,
       20,
       {{10, 10, 0x80FF0000}}},
      {"fill-opacity replaces the inherited value",
       Box("<g fill-opacity='0.5'><rect width='20' height='20' fill='red' fill-opacity='0.25'/></g>"),
       20,
       20,
       {{10, 10, 0x40FF0000}}},
      {"inline style wins over attribute and sheet",
       Box("<style>rect{fill:green}</style><rect width='20' height='20' fill='blue' style='fill:red'/>"),
       20,
       20,
       {{10, 10, kRed}}},
      {"sheet wins over the attribute",
       Box("<style>rect{fill:green}</style><rect width='20' height='20' fill='blue'/>"),
       20,
       20,
       {{10, 10, kGreen}}},
      {"!important is stripped from inline style",
       Box("<rect width='20' height='20' style='fill: #00f !important'/>"),
       20,
       20,
       {{10, 10, kBlue}}},
      {"CDATA style sheet reads as CSS",
       Box("<style><![CDATA[ .a { fill: blue } ]]></style><rect class='a' width='20' height='20'/>"),
       20,
       20,
       {{10, 10, kBlue}}},
      {"url() paint takes its fallback colour",
       Box("<rect width='20' height='20' fill='url(#grad) blue'/>"),
       20,
       20,
       {{10, 10, kBlue}}},
      {"url() paint without fallback paints nothing",
       Box("<rect width='20' height='20' fill='url(#grad)'/>"),
       20,
       20,
       {{10, 10, kNone}}},
      {"inherit keeps the parent's paint",
       Box("<g fill='red'><rect width='20' height='20' fill='inherit'/></g>"),
       20,
       20,
       {{10, 10, kRed}}},
      {"transparent paints nothing",
       Box("<rect width='20' height='20' fill='transparent'/>"),
       20,
       20,
       {{10, 10, kNone}}},
      {"display none hides the subtree",
       Box("<g display='none'><rect width='20' height='20' fill='red'/></g>"
           "<rect width='10' height='10' style='display:none' fill='red'/>"),
       20,
       20,
       {{5, 5, kNone}, {15, 15, kNone}}},
      {"visibility hidden hides, a visible child shows again",
       Box("<g visibility='hidden'><rect width='10' height='20' fill='red'/>"
           "<rect x='10' width='10' height='20' fill='blue' visibility='visible'/></g>"),
       20,
       20,
       {{5, 10, kNone}, {15, 10, kBlue}}},
      {"elements without geometry hide their children",
       Box("<defs><rect width='20' height='20' fill='red'/></defs><text><rect width='20' height='20'/></text>"),
       20,
       20,
       {{10, 10, kNone}}},
      {"nested svg and a draw as groups",
       Box("<svg><a fill='blue'><rect width='20' height='20'/></a></svg>"),
       20,
       20,
       {{10, 10, kBlue}}},
      {"rounded corners: rx alone serves both radii",
       Box("<rect width='20' height='20' rx='5' fill='red'/>"),
       20,
       20,
       {{0, 0, kNone}, {1, 10, kRed}, {10, 1, kRed}}},
      {"radius capped at half the side",
       Box("<rect width='20' height='20' rx='50' fill='red'/>"),
       20,
       20,
       {{10, 10, kRed}, {1, 1, kNone}, {1, 10, kRed}}},
      {"circle, ellipse, polygon",
       Box("<circle cx='5' cy='5' r='4' fill='red'/><ellipse cx='15' cy='5' rx='4' "
           "ry='2' fill='blue'/><polygon points='10,10 20,10 20,20' fill='red'/>"),
       20,
       20,
       {{5, 5, kRed}, {1, 1, kNone}, {15, 5, kBlue}, {15, 8, kNone}, {18, 12, kRed}, {12, 18, kNone}}},
      {"zero sizes draw nothing",
       Box("<circle cx='10' cy='10' r='0' stroke='red'/><rect width='0' height='20' fill='red'/>"),
       20,
       20,
       {{10, 10, kNone}, {0, 10, kNone}}},
      {"polyline and line are filled as closed shapes but stroked open",
       Box("<polyline points='0 0 20 0 20 20' fill='blue' stroke='red' stroke-width='2'/>"),
       20,
       20,
       {{15, 5, kBlue}, {19, 10, kRed}, {5, 6, kNone}}},
      {"transforms nest",
       Box("<g transform='translate(10 0)'><rect width='5' height='5' fill='red' "
           "transform='scale(2)'/></g>"),
       20,
       20,
       {{15, 5, kRed}, {5, 5, kNone}}},
      {"open subpath of a path with Z stays open",
       Box("<path d='M2 2 H18 V18 Z M2 10 H8 V18' fill='none' stroke='red' stroke-width='2'/>"),
       20,
       20,
       {{10, 2, kRed}, {5, 10, kRed}, {8, 14, kRed}, {5, 14, kNone}}},
      {"a second top-level element is never drawn",
       "<svg viewBox='0 0 20 20'><rect width='10' height='20' fill='red'/></svg>"
       "<svg><rect width='20' height='20' fill='blue'/></svg>",
       20,
       20,
       {{5, 10, kRed}, {15, 10, kNone}}},
  };
  // Returns a reference to the function-local static, so every caller sees the same vector, built
  // once on first use. This lets the instantiation below read PaintCases().size() while tests are
  // being registered.
  return cases;
}

// The parameter is an index into PaintCases(), which also lets the name generator reach the Name
// of each case.
class SvgPaint : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SvgPaint, ProbesMatch) {
  const TPaintCase& c = PaintCases()[GetParam()];
  // Default rendering: no override colour and full opacity.
  const auto b = Render(c.Svg, c.W, c.H);
  // The renderer must size the bitmap to the requested target; the probe coordinates rely on this.
  ASSERT_EQ(b->GetWidth(), c.W);
  ASSERT_EQ(b->GetHeight(), c.H);
  // Tolerance 3 is passed to Near to absorb blending round-off; each failure reports the case name
  // and the pixel.
  for (const TProbe& p : c.Probes)
    EXPECT_TRUE(Near(b->GetPixel(p.X, p.Y), p.Color, 3)) << c.Name << " at (" << p.X << "," << p.Y << ")";
}

// Generated test names may hold only letters, digits and underscores, so every other character of
// Name becomes '_'. For example, "fit tall target" becomes fit_tall_target.
INSTANTIATE_TEST_SUITE_P(Cases, SvgPaint, ::testing::Range<std::size_t>(0, PaintCases().size()), [](const auto& I) {
  std::string n;
  for (const char* p = PaintCases()[I.param].Name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
  return n;
});

TEST(SvgPaintOverride, ReplacesEveryPaintedColourOnly) {
  // The square is only outlined and the circle is half transparent. One override therefore covers
  // a stroke, an unpainted area and a fill with its own opacity.
  const std::string svg =
      Box("<rect x='2' y='2' width='16' height='16' fill='none' stroke='red' stroke-width='2'/>"
          "<circle cx='10' cy='10' r='3' fill='blue' fill-opacity='0.5'/>");
  // 0xFF00FF00 is opaque green, with UseOverride on.
  const auto b = Render(svg, 20, 20, 0xFF00FF00, true);
  // (2, 10) lies on the left edge of the square, inside the 2-unit stroke.
  EXPECT_TRUE(Near(b->GetPixel(2, 10), 0xFF00FF00));
  EXPECT_TRUE(Near(b->GetPixel(6, 6), kNone));            // the unfilled inside stays empty
  EXPECT_TRUE(Near(b->GetPixel(10, 10), 0x8000FF00, 3));  // the override's colour, the shape's opacity
  // The same picture with a half-transparent override and a caller opacity of 0.5.
  const auto half = Render(svg, 20, 20, 0x8000FF00, true, 0.5f);
  EXPECT_TRUE(Near(half->GetPixel(2, 10), 0x4000FF00, 3));  // its own alpha and the caller's opacity
}

TEST(SvgPaintStroke, HairlinesKeepAMinimumWidthInPixels) {
  // 0.1 units wide: drawn 0.2 px wide at scale 1, and 0.3 px (its true width) at scale 3.
  const std::string svg = Box("<line x1='0' y1='10.5' x2='20' y2='10.5' stroke='red' stroke-width='0.1'/>");
  // Shifting right by 24 keeps only the alpha byte, the line's coverage of that pixel. At scale 1
  // the line's centre, y = 10.5, lies in the middle of pixel row 10.
  const int one = Render(svg, 20, 20)->GetPixel(10, 10) >> 24;
  // At 60 x 60 the scale is 3, so the centre moves to y = 31.5, the middle of row 31, and the
  // probe's x moves to 30.
  const int three = Render(svg, 60, 60)->GetPixel(30, 31) >> 24;
  // The expected alphas are about 51 and 77 out of 255, each within 12.
  EXPECT_NEAR(one, 0.2 * 255, 12);
  EXPECT_NEAR(three, 0.3 * 255, 12);
}

TEST(SvgPaintFlattening, LargeCirclesShowNoFacets) {
  // With one chord per 10 degrees a 500 px radius would cut 1.9 px off the circle between
  // vertices; the pixel just inside the edge at 5 degrees must be fully covered.
  const auto b = Render("<svg viewBox='0 0 24 24'><circle cx='12' cy='12' r='12' fill='red'/></svg>", 1000, 1000);
  // The 24-unit view box fills 1000 px, so the circle has radius 500 px about (500, 500). r lies
  // 1.5 px inside the edge, within the strip a 10-degree chord would cut off. At 5 degrees this
  // gives x = 500 + 498.5 · 0.9962 ≈ 996.6 and y = 500 + 498.5 · 0.0872 ≈ 543.4.
  const double a = 5 * std::numbers::pi / 180, r = 500 - 1.5;
  // Truncation to int picks the pixel (996, 543).
  const int x = static_cast<int>(500 + r * std::cos(a)), y = static_cast<int>(500 + r * std::sin(a));
  EXPECT_TRUE(Near(b->GetPixel(x, y), kRed, 3)) << x << "," << y;
}

TEST(SvgDocument, RendersAndRefusesBadTargets) {
  // One valid document, rendered several times into different targets below.
  TKwSvgDocument doc(Box("<rect width='20' height='20' fill='red'/>"));
  TBitmap32 b;
  // A null target is refused.
  EXPECT_FALSE(doc.RenderAt(nullptr, 10, 10, 0, 0, false, 1));
  // A zero width is refused without giving the bitmap any size, as the next check confirms.
  EXPECT_FALSE(doc.RenderAt(&b, 0, 10, 0, 0, false, 1));
  EXPECT_TRUE(b.Empty());
  // In a 16 x 16 target the 20-unit view box scales by 0.8 and the rect still covers all of it, so
  // the centre (8, 8) is red.
  ASSERT_TRUE(doc.RenderAt(&b, 16, 16, 0, 0, false, 1));
  EXPECT_TRUE(Near(b.GetPixel(8, 8), kRed));
  // Text without markup gives a document that reports itself invalid and refuses to render.
  TKwSvgDocument empty("no markup");
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.RenderAt(&b, 16, 16, 0, 0, false, 1));
  // The free function refuses as well and leaves the 16 x 16 bitmap from the earlier render as it
  // was.
  EXPECT_FALSE(RenderSvgToBitmap32("plain text", &b, 16, 16));
  EXPECT_EQ(b.GetWidth(), 16);  // untouched
}

TEST(SvgDocument, RedrawClearsThePreviousPicture) {
  // A 30 x 30 bitmap filled with opaque white before the render.
  TBitmap32 b(30, 30);
  b.Clear(0xFFFFFFFF);
  // A 20 x 20 target in which the red square covers only 5 x 5 units, that is 5 x 5 px.
  ASSERT_TRUE(RenderSvgToBitmap32(Box("<rect width='5' height='5' fill='red'/>"), &b, 20, 20));
  // (15, 15) lies inside the target but outside the square, so it must be transparent: the earlier
  // white is removed, not drawn over.
  EXPECT_TRUE(Near(b.GetPixel(15, 15), kNone));
}

}  // namespace
}  // namespace kw::test
