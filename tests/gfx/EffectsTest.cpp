// Blur, grey conversion, premultiplication and colour spaces.
#include <gtest/gtest.h>

#include <random>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"

namespace kw {
namespace {

// Fills every pixel, alpha included, with raw generator output, so a given seed always gives the
// same image.
void Noise(TBitmap32& b, int W, int H, unsigned Seed) {
  b.SetSize(W, H);
  std::mt19937 rng(Seed);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.SetPixel(x, y, rng());
}

// Sums alpha in 64 bits, at most 255 per pixel.
std::int64_t TotalAlpha(const TBitmap32& B) {
  std::int64_t t = 0;
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x) t += AlphaComponent(B.GetPixel(x, y));
  return t;
}

// A blur with radius zero or below must leave the pixel memory byte for byte unchanged.
// GaussianBlur receives the same values as its sigma.
TEST(Blur, RadiusZeroOrNegativeChangesNothing) {
  TBitmap32 ref;
  Noise(ref, 17, 9, 1);
  for (int r : {0, -1, -100}) {
    TBitmap32 b, c, d;
    b.Assign(&ref);
    c.Assign(&ref);
    d.Assign(&ref);
    BoxBlur(b, r);
    FastBlur(c, r);
    GaussianBlur(d, r);
    EXPECT_TRUE(std::equal(b.GetBits(), b.GetBits() + 17 * 9, ref.GetBits()));
    EXPECT_TRUE(std::equal(c.GetBits(), c.GetBits() + 17 * 9, ref.GetBits()));
    EXPECT_TRUE(std::equal(d.GetBits(), d.GetBits() + 17 * 9, ref.GetBits()));
  }
}

// The tolerance lets each pixel's alpha drift by about half a step through rounding.
TEST(Blur, KeepsTotalAlpha) {
  // Radii below, near and above the image size exercise the mirrored edges.
  for (int r : {1, 2, 5, 16, 40}) {
    TBitmap32 b;
    Noise(b, 31, 13, r);
    const auto before = TotalAlpha(b);
    BoxBlur(b, r);
    EXPECT_NEAR(double(TotalAlpha(b)), double(before), 31 * 13 * 0.51) << r;
  }
  for (int kind = 0; kind < 2; ++kind) {
    TBitmap32 g;
    Noise(g, 40, 30, 7);
    const auto before = TotalAlpha(g);
    if (kind == 0)
      GaussianBlur(g, 3.5);
    else
      FastBlur(g, 9);
    EXPECT_NEAR(double(TotalAlpha(g)), double(before), 40 * 30 * 0.51) << kind;
  }
}

// Radius 2 makes a 5x5 window, so the centre alpha is about 255/25 = 10. The colour stays pure red
// because the stored alpha is straight. Pixel (13,10) is 3 away, beyond the window.
TEST(Blur, SpreadsASpotSymmetricallyWithoutDarkening) {
  TBitmap32 b(21, 21);
  b.SetPixel(10, 10, 0xFFFF0000);
  BoxBlur(b, 2);
  EXPECT_EQ(b.GetPixel(12, 12), b.GetPixel(8, 8));
  EXPECT_EQ(b.GetPixel(10, 12), b.GetPixel(12, 10));
  EXPECT_NEAR(AlphaComponent(b.GetPixel(10, 10)), 255 / 25, 1);
  EXPECT_EQ(b.GetPixel(10, 10) & 0xFFFFFF, 0xFF0000u);  // still pure red, not darkened
  EXPECT_EQ(b.GetPixel(13, 10), 0u);
}

// Even near the corners, with mirrored edges, a uniform image must come back exactly unchanged
// after both blurs.
TEST(Blur, UniformImageStaysUniform) {
  TBitmap32 b(30, 20);
  b.Clear(0xC0336699);
  BoxBlur(b, 7);
  GaussianBlur(b, 2);
  EXPECT_EQ(b.GetPixel(0, 0), 0xC0336699u);
  EXPECT_EQ(b.GetPixel(29, 19), 0xC0336699u);
}

// A box of width 2k+1 has variance ((2k+1)^2 - 1)/12. Three passes add their variances, and the
// sum is checked against sigma squared within 25% plus 0.5.
TEST(Blur, GaussianBoxesMatchTheVariance) {
  for (double sigma : {1.0, 2.5, 10.0}) {
    int r[3];
    GaussianBoxRadii(sigma, r);
    double var = 0;
    for (int k : r) var += ((2.0 * k + 1) * (2.0 * k + 1) - 1) / 12;
    EXPECT_NEAR(var, sigma * sigma, sigma * sigma * 0.25 + 0.5) << sigma;
  }
}

// Grey keeps 0.30 of red: 0.30*255 ≈ 77, which is 0x4D. Premultiplying gives 77*128/255 ≈ 38.6,
// which rounds to 0x27. Unpremultiplying gives 39*255/128 ≈ 77.7, which rounds to 0x4E.
TEST(Colour, GreyAndPremultiply) {
  TBitmap32 b(3, 1);
  b.SetPixel(0, 0, 0x80FF0000);
  b.SetPixel(1, 0, 0xFFFFFFFF);
  b.SetPixel(2, 0, 0x00123456);
  GrayScale(b);
  EXPECT_EQ(b.GetPixel(0, 0), 0x804D4D4Du);  // 0.30 of red, alpha kept
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFFFFFFu);
  PremultiplyBitmap(b);
  EXPECT_EQ(b.GetPixel(0, 0), 0x80272727u);
  EXPECT_EQ(b.GetPixel(2, 0), 0u);
  UnpremultiplyBitmap(b);
  EXPECT_EQ(b.GetPixel(0, 0), 0x804E4E4Eu);  // within rounding of the original
}

struct THslCase {
  TColor32 Rgb;
  std::uint8_t H, S, L;
};

// All components are on the 0..255 scale, so green's hue is 255/3 = 85. For 0x804040, max 128 and
// min 64 give L = 96 and S = 64/192*255 = 85.
TEST(Colour, HslOnByteScale) {
  const THslCase kCases[] = {
      {0xFFFF0000, 0, 255, 128},
      {0xFF00FF00, 85, 255, 128},
      {0xFF0000FF, 170, 255, 128},
      {0xFF808080, 0, 0, 128},
      {0xFFFFFFFF, 0, 0, 255},
      {0xFF000000, 0, 0, 0},
      {0xFFFF00FF, 212, 255, 128} /* 212.5 rounds to even */,
      {0xFF804040, 0, 85, 96},
  };
  for (const auto& c : kCases) {
    std::uint8_t h, s, l;
    RGBtoHSL(c.Rgb, h, s, l);
    EXPECT_EQ(int(h), int(c.H)) << std::hex << c.Rgb;
    EXPECT_EQ(int(s), int(c.S)) << std::hex << c.Rgb;
    EXPECT_EQ(int(l), int(c.L)) << std::hex << c.Rgb;
  }
  // Round trips stay within a step of the byte scale.
  std::mt19937 rng(3);
  // 500 random opaque colours. Each colour channel must come back within 4 after both the HSL and
  // the HSV round trips.
  for (int i = 0; i < 500; ++i) {
    const TColor32 c = rng() | 0xFF000000;
    std::uint8_t h, s, l, v;
    RGBtoHSL(c, h, s, l);
    const TColor32 back = HSLtoRGB(h, s, l);
    RGBtoHSV(c, h, s, v);
    const TColor32 back2 = HSVtoRGB(h, s, v);
    for (int sh = 0; sh < 24; sh += 8) {
      EXPECT_NEAR(int((back >> sh) & 0xFF), int((c >> sh) & 0xFF), 4) << std::hex << c;
      EXPECT_NEAR(int((back2 >> sh) & 0xFF), int((c >> sh) & 0xFF), 4) << std::hex << c;
    }
  }
}

}  // namespace
}  // namespace kw
