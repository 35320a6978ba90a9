// Randomised checks of invariants that must hold for any geometry: draws never touch pixels
// outside the destination rectangle, transforms and vector calls never read or write out of
// bounds (the sanitizer build turns that into a failure), and blending never lowers the
// destination's alpha, whatever the sizes and positions.
#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "platform/gfx/Transforms.h"

namespace kw {
namespace {

// Each iteration uses the resampler at index i % 3, so every resampler class gets every third of
// the 600 iterations.
const char* const kResamplers[] = {"TNearestResampler", "TLinearResampler", "TKernelResampler"};

TEST(Properties, DrawStaysInsideItsDestinationRectangle) {
  // A fixed seed makes every run draw the same sequence, so the iteration index printed on failure
  // can be reproduced.
  std::mt19937 rng(12345);
  auto coord = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); };
  TBitmap32 src(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.SetPixel(x, y, 0xFF000000 | rng());
  for (int i = 0; i < 600; ++i) {
    src.SetResamplerClassName(kResamplers[i % 3]);
    // The access mode and draw mode are picked at random on each iteration, so the rectangle check
    // runs across combinations of resampler, edge mode and draw mode.
    src.GetResampler()->SetPixelAccessMode(static_cast<TPixelAccessMode>(coord(0, 3)));
    src.SetDrawMode(static_cast<TDrawMode>(coord(0, 2)));
    TBitmap32 dst(16, 12);
    dst.Clear(0x12345678);
    // Coordinates range from -20 to 30 on a 16x12 bitmap, so corners may lie off the bitmap or
    // come in reverse order, giving clipped, offscreen and empty rectangles.
    const TRect d{coord(-20, 30), coord(-20, 30), coord(-20, 30), coord(-20, 30)};
    const TRect s{coord(-5, 10), coord(-5, 10), coord(-5, 10), coord(-5, 10)};
    dst.Draw(d, s, src);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        if (!d.Contains(TPoint{x, y})) {
          // Only pixels that d contains may change; any other pixel must still hold the Clear
          // colour exactly, so a single stray write fails the test.
          ASSERT_EQ(dst.GetPixel(x, y), 0x12345678u) << i << " at " << x << "," << y;
        }
  }
}

TEST(Properties, TransformsAndVectorsSurviveAnyGeometry) {
  std::mt19937 rng(777);
  // Ranges reach well past the 9x6 source and 20x15 destination, so samples and strokes regularly
  // fall off both bitmaps.
  auto real = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(rng); };
  TBitmap32 src(9, 6), dst(20, 15);
  src.Clear(0x80FF8040);
  src.SetDrawMode(dmBlend);
  dst.Clear(0x40102030);
  for (int i = 0; i < 300; ++i) {
    src.SetResamplerClassName(kResamplers[i % 3]);
    src.GetResampler()->SetPixelAccessMode(static_cast<TPixelAccessMode>(i % 4));
    TAffineTransformation t;
    // A negative or zero scale and large skew can make the matrix mirrored or nearly singular,
    // which Transform must survive.
    t.SetSrcRect({real(-3, 5), real(-3, 5), real(0, 12), real(0, 9)});
    t.Rotate(real(-20, 20), real(-20, 20), real(-360, 360));
    t.Scale(real(-3, 3), real(-3, 3));
    t.Skew(real(-1, 1), real(-1, 1));
    t.Translate(real(-30, 30), real(-30, 30));
    Transform(dst, src, t);
    TArrayOfFloatPoint pts;
    // With n = i % 7, point counts run from 0 to 6, so empty, single-point and two-point inputs
    // reach the polygon, polyline and dash code.
    for (int k = 0, n = i % 7; k < n; ++k) pts.push_back({real(-40, 60), real(-40, 60)});
    PolygonFS(dst, pts, 0x80FFFFFF, i % 2 ? pfWinding : pfAlternate);
    PolylineFS(dst, pts, 0xFF000000, i % 3 == 0, real(0, 8), static_cast<TJoinStyle>(i % 3),
               static_cast<TEndStyle>(i % 3), real(0, 10));
    // The dash offset may be negative and dash lengths may be zero.
    const auto dashes = BuildDashedLine(pts, {real(0, 5), real(0, 5), real(0, 5)}, real(-20, 20), i % 2 == 0);
    PolyPolylineFS(dst, dashes, 0xFF0000FF, false, 1.5);
    dst.LineAS(static_cast<int>(real(-50, 50)), static_cast<int>(real(-50, 50)), static_cast<int>(real(-50, 50)),
               static_cast<int>(real(-50, 50)), 0xFF00FF00, i % 2 == 0);
    dst.LineFS(real(-50, 50), real(-50, 50), real(-50, 50), real(-50, 50), 0xFF00FF00);
  }
  // The destination starts at alpha 0x40, and each pixel's alpha must still be at least 0x40 after
  // all 300 iterations.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_GE(dst.GetPixel(x, y) >> 24, 0x40u) << x << "," << y;
}

}  // namespace
}  // namespace kw
