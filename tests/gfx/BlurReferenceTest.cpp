// The fast blurs against a plain scalar blur kept here as the reference: premultiplied
// channels with four extra bits, running box sums along rows then columns with mirrored
// edges, and the same rounding. Results may differ by at most 1 per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gfx/Effects.h"
#include "platform/rtl/Math.h"

namespace kw {
namespace {

int Mirror(int I, int N) {
  const int p = FloorMod(I, 2 * N);
  return p < N ? p : 2 * N - 1 - p;
}

// One channel plane per colour (index 0 alpha, then red, green, blue), W x H each.
using TPlanes = std::vector<std::vector<std::int32_t>>;

void ReferenceBlur(TBitmap32& Bmp, std::vector<int> Radii) {
  const int W = Bmp.GetWidth(), H = Bmp.GetHeight();
  for (int& r : Radii) r = std::min({r, 4 * std::max(W, H) + 1, 65535});
  std::erase_if(Radii, [](int r) { return r <= 0; });
  if (Radii.empty()) return;
  TPlanes p(4, std::vector<std::int32_t>(std::size_t(W) * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TColor32 c = Bmp.GetPixel(x, y);
      const std::uint32_t a = c >> 24;
      const std::size_t i = std::size_t(y) * W + x;
      p[0][i] = std::int32_t(a << 4);
      for (int k = 1; k < 4; ++k) p[k][i] = std::int32_t(((c >> (24 - 8 * k)) & 0xFF) * a * 16 + 127) / 255;
    }
  for (int r : Radii) {
    const float inv = 1.0f / float(2 * r + 1);
    for (auto& plane : p) {
      std::vector<std::int32_t> h(plane.size());
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          std::int32_t s = 0;
          for (int k = -r; k <= r; ++k) s += plane[std::size_t(y) * W + Mirror(x + k, W)];
          h[std::size_t(y) * W + x] = std::int32_t(std::nearbyint(float(s) * inv));  // halves to even
        }
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          std::int32_t s = 0;
          for (int k = -r; k <= r; ++k) s += h[std::size_t(Mirror(y + k, H)) * W + x];
          plane[std::size_t(y) * W + x] = std::int32_t(float(s) * inv + 0.5f);
        }
    }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::size_t i = std::size_t(y) * W + x;
      const std::uint32_t a16 = std::uint32_t(std::min(p[0][i], 4080));
      const float inv = a16 ? 255.0f / float(a16) : 0.0f;
      TColor32 c = ((a16 + 8) >> 4) << 24;
      for (int k = 1; k < 4; ++k)
        c |= std::min<std::uint32_t>(255, std::uint32_t(float(p[k][i]) * inv + 0.5f)) << (24 - 8 * k);
      Bmp.SetPixel(x, y, c);
    }
}

// Random colours and alphas, with fully transparent and fully opaque runs mixed in.
void Noise(TBitmap32& b, int W, int H, std::uint32_t Seed) {
  std::mt19937 rng(Seed);
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TColor32 c = rng();
      if ((x / 7 + y / 5) % 3 == 0) c &= 0x00FFFFFFu;
      if ((x / 11 + y / 3) % 4 == 1) c |= 0xFF000000u;
      b.SetPixel(x, y, c);
    }
}

int MaxChannelDiff(const TBitmap32& A, const TBitmap32& B) {
  int worst = 0;
  for (int y = 0; y < A.GetHeight(); ++y)
    for (int x = 0; x < A.GetWidth(); ++x) {
      const TColor32 a = A.GetPixel(x, y), b = B.GetPixel(x, y);
      for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    }
  return worst;
}

struct TBlurCase {
  int W, H;
  int Radius;
};

// Widths around the two-row and vector steps, rows shorter than the window, and radii
// from 1 up to past the image size.
const TBlurCase kBlurCases[] = {
    {1, 1, 1},   {1, 9, 2},   {2, 1, 3},   {3, 3, 1},    {5, 2, 10},   {7, 3, 2},   {8, 8, 3},
    {9, 5, 4},   {16, 1, 2},  {17, 4, 1},  {33, 7, 10},  {31, 31, 44}, {64, 3, 44}, {65, 2, 200},
    {100, 9, 5}, {3, 40, 17}, {40, 3, 17}, {127, 6, 63}, {2, 2, 1000},
};

class BlurMatchesReference : public ::testing::TestWithParam<TBlurCase> {};

TEST_P(BlurMatchesReference, BoxBlur) {
  const auto& c = GetParam();
  TBitmap32 fast, ref;
  Noise(fast, c.W, c.H, std::uint32_t(c.W * 131 + c.H * 7 + c.Radius));
  ref.Assign(&fast);
  BoxBlur(fast, c.Radius);
  ReferenceBlur(ref, {c.Radius});
  EXPECT_LE(MaxChannelDiff(fast, ref), 1);
}

TEST_P(BlurMatchesReference, ThreePassBlurs) {
  const auto& c = GetParam();
  TBitmap32 fast, ref, gauss, gaussRef;
  Noise(fast, c.W, c.H, std::uint32_t(c.W * 17 + c.H * 3 + c.Radius));
  for (TBitmap32* b : {&ref, &gauss, &gaussRef}) b->Assign(&fast);
  FastBlur(fast, c.Radius);
  const int r = int(std::max<std::int64_t>(1, Round(double(c.Radius) / 3)));
  ReferenceBlur(ref, {r, r, r});
  EXPECT_LE(MaxChannelDiff(fast, ref), 1);

  const double sigma = c.Radius / 2.0;
  int radii[3];
  GaussianBoxRadii(sigma, radii);
  GaussianBlur(gauss, sigma);
  ReferenceBlur(gaussRef, {radii[0], radii[1], radii[2]});
  EXPECT_LE(MaxChannelDiff(gauss, gaussRef), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlurMatchesReference, ::testing::ValuesIn(kBlurCases), [](const auto& Info) {
  return std::to_string(Info.param.W) + "x" + std::to_string(Info.param.H) + "r" + std::to_string(Info.param.Radius);
});

// Two blurs of different sizes in a row: the scratch kept between calls must not leak the
// first image into the second.
TEST(Blur, ReusedScratchDoesNotCarryOver) {
  TBitmap32 big, small, smallRef;
  Noise(big, 90, 60, 1);
  Noise(small, 13, 4, 2);
  smallRef.Assign(&small);
  BoxBlur(big, 20);
  BoxBlur(small, 3);
  ReferenceBlur(smallRef, {3});
  EXPECT_LE(MaxChannelDiff(small, smallRef), 1);
}

}  // namespace
}  // namespace kw
