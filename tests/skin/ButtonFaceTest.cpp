// The faces of the colour and corner buttons, drawn into plain bitmaps: fill colour per state,
// border lines on exactly the chosen edges, smooth corners, and the corner button's side
// lines and rounded outline checked pixel by pixel over every corner and side combination.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/gfx/Blend.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/controls/uKwSkinCornerButton.h"
#include "tests/skin/PixelAssert.h"

namespace kw::test {
namespace {

constexpr TColor32 kBack = 0xFF0000FF;        // blue background behind the face
constexpr TColor32 kFill = 0xFF00FF00;        // green face
constexpr TColor kBorder = TColor(0x0000FF);  // red border (platform colour)
constexpr TColor32 kBorder32 = 0xFFFF0000;

int Red(TColor32 C) { return (C >> 16) & 0xFF; }

// A bitmap of W x H holding the background a face is drawn over.
struct TBackdrop : TBitmap32 {
  TBackdrop(int W, int H) : TBitmap32(W, H) { Clear(kBack); }
};

TEST(ColorButtonFace, StateColourPrecedence) {
  const TColor N = TColor(1), Hc = TColor(2), P = TColor(3), Grey = TColor(0xD3D3D3);
  struct TCase {
    bool Enabled, Hot, Down;
    TColor Expected;
  };
  const TCase cases[] = {
      {true, false, false, N},    {true, true, false, Hc},    {true, false, true, P},      {true, true, true, Hc},
      {false, true, false, Grey}, {false, false, true, Grey}, {false, false, false, Grey},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Enabled << c.Hot << c.Down);
    EXPECT_EQ(ColorButtonStateColor(c.Enabled, c.Hot, c.Down, N, Hc, P), c.Expected);
  }
}

// The face blends its colour by Alpha over whatever the buffer held.
TEST(ColorButtonFace, AlphaBlendsOverTheBackground) {
  struct TCase {
    std::uint8_t Alpha;
    TColor32 Expected;
  };
  const TCase cases[] = {{255, kFill}, {128, 0xFF007F80}, {0, kBack}};
  for (const bool smooth : {false, true})
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "alpha " << int(c.Alpha) << " smooth " << smooth);
      TBackdrop b(30, 20);
      TKwColorButtonFace f;
      f.Fill = ColorButtonFill(TColor(0x00FF00), c.Alpha);
      f.RoundFrame = smooth;
      DrawColorButtonFace(b, f);
      EXPECT_TRUE(Near(b.GetPixel(15, 10), c.Expected));
    }
}

// Without RoundFrame each chosen side gets one opaque pixel line on the edge, over its full
// length; the second pixel in and the other edges keep the fill.
TEST(ColorButtonFace, BorderSidesAreOnePixelOnTheChosenEdges) {
  const int W = 30, H = 20;
  for (unsigned bits = 0; bits < 16; ++bits) {
    TSides sides;
    for (int s = 0; s < 4; ++s)
      if (bits & (1u << s)) sides.Include(TSide(s));
    SCOPED_TRACE(testing::Message() << "sides " << bits);
    TBackdrop b(W, H);
    TKwColorButtonFace f;
    f.Fill = kFill;
    f.BorderColor = kBorder;
    f.BorderSides = sides;
    DrawColorButtonFace(b, f);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool on = (sides.Contains(sdLeft) && x == 0) || (sides.Contains(sdTop) && y == 0) ||
                        (sides.Contains(sdRight) && x == W - 1) || (sides.Contains(sdBottom) && y == H - 1);
        ASSERT_EQ(b.GetPixel(x, y), on ? kBorder32 : kFill) << x << "," << y;
      }
  }
}

// A round frame ignores BorderSides: smooth corners leave the outside of the arc to the
// background; without SmoothRound the window region rounds, so the face fills every pixel.
TEST(ColorButtonFace, RoundFrameCorners) {
  struct TCase {
    bool Smooth;
    TColor32 Corner;
  };
  for (const TCase& c : {TCase{true, kBack}, TCase{false, kFill}}) {
    SCOPED_TRACE(c.Smooth);
    TBackdrop b(40, 24);
    TKwColorButtonFace f;
    f.Fill = kFill;
    f.BorderColor = kBorder;
    f.BorderSides = {sdLeft, sdTop, sdRight, sdBottom};
    f.RoundFrame = true;
    f.SmoothRound = c.Smooth;
    f.RoundSize = 8;
    DrawColorButtonFace(b, f);
    for (const TPoint p : {TPoint{0, 0}, TPoint{39, 0}, TPoint{0, 23}, TPoint{39, 23}})
      EXPECT_EQ(b.GetPixel(p.X, p.Y), c.Corner) << p.X << "," << p.Y;
    EXPECT_EQ(b.GetPixel(20, 0), kFill);  // edges are fill: no border lines
    EXPECT_EQ(b.GetPixel(0, 12), kFill);
    // The arc is anti-aliased: somewhere on the diagonal a pixel is partly covered.
    bool partial = false;
    for (int i = 0; i < 8; ++i) partial |= b.GetPixel(i, i) != kBack && b.GetPixel(i, i) != kFill;
    EXPECT_EQ(partial, c.Smooth);
  }
}

// Every combination of rounded corners, bordered sides, border width and radius, checked on
// every pixel: a bordered side is an opaque band BorderWidth deep that runs from the edge at
// a square corner and from r at a rounded one; the rest of the face is exactly the fill; the
// corner squares of rounded corners show border ink only where the rounded outline is drawn
// (some rounded corner joins two bordered sides), and their outermost pixel keeps the
// background. Among the cases: a bordered side keeps its last pixels at a square corner next
// to an unbordered side (no gap), and without the outline no rounded corner carries ink.
TEST(CornerButtonFace, BordersArePixelExact) {
  const int W = 40, H = 24;
  const TKwCorner kCorners[] = {TopLeft, TopRight, BottomRight, BottomLeft};
  for (unsigned cbits = 0; cbits < 16; ++cbits)
    for (unsigned sbits = 0; sbits < 16; ++sbits)
      for (const int bw : {1, 2, 4})
        for (const int r : {0, 3, 10}) {
          TKwCorners corners;
          TSides sides;
          for (int i = 0; i < 4; ++i) {
            if (cbits & (1u << i)) corners.Include(kCorners[i]);
            if (sbits & (1u << i)) sides.Include(TSide(i));
          }
          TBackdrop b(W, H);
          DrawCornerButtonFace(b, {kFill, kBorder, sides, corners, bw, r});

          auto round = [&](TKwCorner C) { return r > 0 && corners.Contains(C); };
          auto in = [&](TKwCorner C) { return round(C) ? r : 0; };
          // Which rounded corner square a pixel lies in, if any.
          auto zone = [&](int x, int y, TKwCorner& C) {
            const bool l = x < r, t = y < r, rt = x >= W - r, bt = y >= H - r;
            if (l && t)
              C = TopLeft;
            else if (rt && t)
              C = TopRight;
            else if (rt && bt)
              C = BottomRight;
            else if (l && bt)
              C = BottomLeft;
            else
              return false;
            return round(C);
          };
          auto ringed = [&](TKwCorner C) {
            const TSide v = (C == TopLeft || C == BottomLeft) ? sdLeft : sdRight;
            const TSide h = (C == TopLeft || C == TopRight) ? sdTop : sdBottom;
            return sides.Contains(v) && sides.Contains(h);
          };
          // The outline is one closed figure: drawn for one such corner, it goes round all.
          bool outlined = false;
          for (const TKwCorner c : kCorners) outlined = outlined || (round(c) && ringed(c));
          auto band = [&](int x, int y) {
            return (sides.Contains(sdLeft) && x < bw && y >= in(TopLeft) && y < H - in(BottomLeft)) ||
                   (sides.Contains(sdTop) && y < bw && x >= in(TopLeft) && x < W - in(TopRight)) ||
                   (sides.Contains(sdRight) && x >= W - bw && y >= in(TopRight) && y < H - in(BottomRight)) ||
                   (sides.Contains(sdBottom) && y >= H - bw && x >= in(BottomLeft) && x < W - in(BottomRight));
          };
          std::ostringstream bad;
          int faults = 0;
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
              const TColor32 px = b.GetPixel(x, y);
              TKwCorner c;
              bool ok;
              if (zone(x, y, c))
                ok = outlined || Red(px) == 0;
              else
                ok = px == (band(x, y) ? kBorder32 : kFill);
              if (!ok && faults++ == 0) bad << " first at " << x << "," << y << std::hex << " 0x" << px;
            }
          if (r >= 4)  // smaller arcs still touch the corner pixel
            for (const TKwCorner c : kCorners) {
              if (!round(c)) continue;
              const int x = (c == TopLeft || c == BottomLeft) ? 0 : W - 1;
              const int y = (c == TopLeft || c == TopRight) ? 0 : H - 1;
              if (b.GetPixel(x, y) != kBack && faults++ == 0) bad << " corner pixel " << x << "," << y << " drawn";
            }
          if (faults)
            ADD_FAILURE() << "corners " << cbits << " sides " << sbits << " width " << bw << " radius " << r << ": "
                          << faults << " wrong pixels;" << bad.str();
        }
}

// The rounded outline is stroked 1.35 x BorderWidth wide, centred 0.2 inside the shape's edge:
// halfway round a rounded corner the ink reaches about 0.7 x BorderWidth in, and the corner
// pixel outside the arc keeps the background.
TEST(CornerButtonFace, RoundedOutlineIsTheStroke) {
  const int W = 60, H = 40, r = 12;
  for (const int bw : {1, 2, 3, 5}) {
    SCOPED_TRACE(bw);
    TBackdrop b(W, H);
    DrawCornerButtonFace(b, {kFill, kBorder, {sdLeft, sdTop, sdRight, sdBottom}, {TopLeft}, bw, r});
    const double a = 225 * M_PI / 180, c = r + 0.2;
    auto at = [&](double Depth) {
      return b.GetPixel(int(std::floor(c + (r - Depth) * std::cos(a))), int(std::floor(c + (r - Depth) * std::sin(a))));
    };
    EXPECT_GT(Red(at(0.3 * bw)), bw == 1 ? 80 : 200);
    EXPECT_EQ(Red(at(0.675 * bw + 1.5)), 0);
    EXPECT_EQ(b.GetPixel(0, 0), kBack);
    // The bands stay BorderWidth deep.
    EXPECT_EQ(b.GetPixel(bw - 1, H / 2), kBorder32);
    EXPECT_EQ(b.GetPixel(bw, H / 2), kFill);
  }
  // No rounded corner joins two bordered sides: no outline, the arc is the fill's edge.
  TBackdrop b(W, H);
  DrawCornerButtonFace(b, {kFill, kBorder, {sdLeft}, {TopLeft, TopRight, BottomLeft, BottomRight}, 2, r});
  for (int y = 0; y < r; ++y)
    for (int x = 0; x < r; ++x) ASSERT_EQ(Red(b.GetPixel(x, y)), 0) << x << "," << y;
}

// A translucent face is composed once: square and rounded corners and the middle show the same
// mix of fill and background (the square corners were once blended twice). The side lines
// are the state colour itself, opaque.
TEST(CornerButtonFace, TranslucentFillIsEven) {
  TBackdrop b(40, 24);
  DrawCornerButtonFace(b, {ColorButtonFill(TColor(0x00FF00), 128), kBorder, {}, {TopLeft, BottomRight}, 1, 8});
  const TColor32 mix = b.GetPixel(20, 12);
  EXPECT_TRUE(Near(mix, 0xFF007F80));
  for (const TPoint p : {TPoint{38, 1}, TPoint{33, 6}, TPoint{1, 22}, TPoint{6, 17}, TPoint{7, 7}, TPoint{20, 1}})
    EXPECT_EQ(b.GetPixel(p.X, p.Y), mix) << p.X << "," << p.Y;
  for (const TPoint p : {TPoint{20, 0}, TPoint{0, 12}, TPoint{39, 12}, TPoint{20, 23}})
    EXPECT_EQ(b.GetPixel(p.X, p.Y), 0xFF00FF00u) << p.X << "," << p.Y;
}

// Radii and widths beyond the button's size, and tiny buttons, stay inside the bitmap.
TEST(CornerButtonFace, OversizedValuesStayInside) {
  struct TCase {
    int W, H, Bw, R;
  };
  const TCase cases[] = {{40, 24, 1, 100}, {40, 24, 30, 10}, {40, 24, -3, -5}, {1, 1, 1, 10},
                         {2, 3, 2, 2},     {0, 0, 1, 1},     {5, 40, 3, 8}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " bw " << c.Bw << " r " << c.R);
    TBackdrop b(c.W, c.H);
    DrawCornerButtonFace(
        b,
        {kFill, kBorder, {sdLeft, sdTop, sdRight, sdBottom}, {TopLeft, TopRight, BottomLeft, BottomRight}, c.Bw, c.R});
    EXPECT_EQ(b.GetWidth(), c.W);
  }
  // A radius larger than half the height gives a pill: the middle of the left edge is ink.
  TBackdrop pill(60, 20);
  DrawCornerButtonFace(
      pill, {kFill, kBorder, {sdLeft, sdTop, sdRight, sdBottom}, {TopLeft, TopRight, BottomLeft, BottomRight}, 2, 50});
  EXPECT_GT(Red(pill.GetPixel(0, 10)), 150);
  EXPECT_EQ(pill.GetPixel(0, 0), kBack);
  EXPECT_EQ(pill.GetPixel(30, 10), kFill);
}

}  // namespace
}  // namespace kw::test
