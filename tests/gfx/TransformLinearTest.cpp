// Bilinear transforms against a direct per-pixel computation: alpha-weighted 2x2 mix at the
// sample point (8-bit fractions), edge modes resolved pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Transforms.h"
#include "platform/rtl/Math.h"

namespace kw {
namespace {

constexpr TColor32 kUntouched = 0x12345678;

// Opaque, clear and soft pixels with random colours: clear pixels carry colour that must
// not show through.
void RandomImage(TBitmap32& B, int W, int H, unsigned Seed) {
  B.SetSize(W, H);
  std::mt19937 rng(Seed);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t r = rng(), kind = r % 4;
      const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : (r >> 24) | 1;
      B.SetPixel(x, y, (rng() & 0xFFFFFF) | (a << 24));
    }
}

int Resolve(int I, int Lo, int Hi, TPixelAccessMode Mode) {
  if (I >= Lo && I < Hi) return I;
  if (Mode == pamTransparentEdge) return -1;
  if (Mode == pamWrap) return Lo + FloorMod(I - Lo, Hi - Lo);
  return I < Lo ? Lo : Hi - 1;
}

// Null when the mixed alpha sits on the rounding boundary between clear and visible.
std::optional<TColor32> ReferenceSample(const TBitmap32& Src, const TRect& Area, TPixelAccessMode Mode, double U,
                                        double V) {
  // The sample grid has 1/65536 steps and 1/256 weights.
  const auto fu = static_cast<std::int64_t>(std::floor((U - 0.5) * 65536 + 0.5)),
             fv = static_cast<std::int64_t>(std::floor((V - 0.5) * 65536 + 0.5));
  const int iu = static_cast<int>(fu >> 16), iv = static_cast<int>(fv >> 16);
  const double wu = double((fu >> 8) & 0xFF) / 256, wv = double((fv >> 8) & 0xFF) / 256;
  double a = 0, r = 0, g = 0, b = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int x = Resolve(iu + i, Area.Left, Area.Right, Mode), y = Resolve(iv + j, Area.Top, Area.Bottom, Mode);
      if (x < 0 || y < 0) continue;
      const TColor32 c = Src.GetPixel(x, y);
      const double w = (i ? wu : 1 - wu) * (j ? wv : 1 - wv) * AlphaComponent(c);
      a += w, r += w * RedComponent(c), g += w * GreenComponent(c), b += w * BlueComponent(c);
    }
  if (std::fabs(a - 0.5) < 1e-3) return std::nullopt;
  if (a < 0.5) return 0;
  auto ch = [&](double S) { return static_cast<TColor32>(std::lround(std::min(255.0, S / a))); };
  return (static_cast<TColor32>(std::lround(a)) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

struct TLinearCase {
  const char* Name;
  TFloatMatrix Inverse;  // destination to source; entries on a 1/256 grid so the reference
                         // reproduces the sample positions exactly
  TRect SrcRect;         // empty: the whole source
};

const TLinearCase kCases[] = {
    {"identity", {1, 0, 0, 1, 0, 0}, {}},
    {"sub-pixel shift", {1, 0, 0, 1, 77.0 / 256, -45.0 / 256}, {}},
    {"upscale x2", {0.5, 0, 0, 0.5, 0, 0}, {}},
    {"upscale 4/3, shifted", {0.75, 0, 0, 0.75, -3.25, 1.5}, {}},
    {"downscale x2", {2, 0, 0, 2, 0.5, 0}, {}},
    {"downscale x5 (area much larger than destination)", {5, 0, 0, 5, 0, 0}, {}},
    {"rotation about 30 degrees", {222.0 / 256, -128.0 / 256, 128.0 / 256, 222.0 / 256, -4, 9}, {}},
    {"rotation about 150 degrees, scaled", {-166.0 / 256, -96.0 / 256, 96.0 / 256, -166.0 / 256, 30, 22}, {}},
    {"quarter turn", {0, 1, -1, 0, 26, -3}, {}},
    {"skew", {1, 0.25, 0.5, 1, -6, -2}, {}},
    {"mirror", {-0.75, 0, 0, 0.75, 27, 0}, {}},
    {"source rectangle", {0.5, 0, 0, 0.5, 3, 4}, {3, 4, 19, 17}},
    {"rotated source rectangle", {222.0 / 256, -128.0 / 256, 128.0 / 256, 222.0 / 256, 0, 10}, {5, 2, 16, 20}},
};

const TPixelAccessMode kModes[] = {pamSafe, pamUnsafe, pamWrap, pamTransparentEdge};

TEST(TransformLinear, MatchesDirectAlphaWeightedMix) {
  TBitmap32 src;
  RandomImage(src, 25, 21, 7);
  for (const TLinearCase& c : kCases)
    for (TPixelAccessMode mode : kModes) {
      SCOPED_TRACE(::testing::Message() << c.Name << ", access mode " << int(mode));
      auto rs = CreateResampler("TLinearResampler");
      rs->SetPixelAccessMode(mode);
      src.SetResampler(std::move(rs));
      src.SetDrawMode(dmOpaque);
      TFloatMatrix fwd;
      ASSERT_TRUE(c.Inverse.Invert(fwd));
      TAffineTransformation t;
      t.SetMatrix(fwd);
      if (!c.SrcRect.IsEmpty()) t.SetSrcRect(FloatRect(c.SrcRect));
      const TRect area = c.SrcRect.IsEmpty() ? src.GetBoundsRect() : c.SrcRect;
      TBitmap32 dst(40, 36);
      dst.Clear(kUntouched);
      Transform(dst, src, t);
      int compared = 0, bad = 0;
      for (int y = 0; y < dst.GetHeight(); ++y)
        for (int x = 0; x < dst.GetWidth(); ++x) {
          const TFloatPoint p = c.Inverse.Apply({x + 0.5, y + 0.5});
          const double e = 1e-6;
          const bool inside = p.X > area.Left - 0.5 + e && p.X < area.Right + 0.5 - e && p.Y > area.Top - 0.5 + e &&
                              p.Y < area.Bottom + 0.5 - e;
          const bool outside = p.X < area.Left - 0.5 - e || p.X > area.Right + 0.5 + e || p.Y < area.Top - 0.5 - e ||
                               p.Y > area.Bottom + 0.5 + e;
          const TColor32 got = dst.GetPixel(x, y);
          if (outside) {
            EXPECT_EQ(got, kUntouched) << "at " << x << "," << y;
            continue;
          }
          if (!inside) continue;  // centre on the rim of the covered region
          ++compared;
          const std::optional<TColor32> ref = ReferenceSample(src, area, mode, p.X, p.Y);
          if (!ref) continue;
          const TColor32 want = *ref;
          const int shifts[] = {0, 8, 16, 24};
          for (int s : shifts)
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > 1 && bad++ < 5)
              ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << ": got " << std::hex << got
                            << ", want " << want;
        }
      EXPECT_GT(compared, 0);
    }
}

TEST(TransformLinear, ClearNeighboursDoNotTintOrDarken) {
  // A single opaque pixel in a clear field of another colour, blown up: every covered pixel
  // keeps the opaque pixel's colour, only alpha falls off.
  TBitmap32 src(3, 3);
  src.Clear(0x0000FF00);
  src.SetPixel(1, 1, 0xFFC04020);
  src.SetResamplerClassName("TLinearResampler");
  src.SetDrawMode(dmOpaque);
  TAffineTransformation t;
  t.Scale(8, 8);
  TBitmap32 dst(24, 24);
  Transform(dst, src, t);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const TColor32 c = dst.GetPixel(x, y);
      if (c != 0) {
        ASSERT_EQ(c & 0xFFFFFF, 0xC04020u) << x << "," << y;
      }
    }
  EXPECT_GT(AlphaComponent(dst.GetPixel(12, 12)), 200);
}

TEST(TransformLinear, CombineCallbackMayTransformAgain) {
  // The combine step runs between rows; a handler that draws with another transform must
  // not disturb the rows still to come.
  TBitmap32 src, other;
  RandomImage(src, 16, 16, 3);
  RandomImage(other, 30, 30, 4);
  src.SetResamplerClassName("TLinearResampler");
  other.SetResamplerClassName("TLinearResampler");
  TAffineTransformation t;
  t.Scale(1.5, 1.5);
  TBitmap32 plain(24, 24);
  src.SetDrawMode(dmOpaque);
  Transform(plain, src, t);

  TBitmap32 scratch(45, 45);
  src.SetDrawMode(dmCustom);
  src.SetOnPixelCombine([&](TColor32 F, TColor32& B, std::uint32_t) {
    Transform(scratch, other, t);
    B = F;
  });
  TBitmap32 nested(24, 24);
  Transform(nested, src, t);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(nested.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace kw
