/*
 * Resamples a straight-alpha bitmap either into stretched rows (Stretch) or along a sampling line
 * (SampleSpan), with three resamplers: nearest pixel replication, bilinear, and a separable
 * Mitchell kernel. Each Stretch intersects SrcRect with the bitmap, works out per-column taps
 * once, then for every row of Clip builds the pixels and hands them to Sink(y, left, pixels,
 * count). Source indices outside that area go through Resolve under the pixel access mode, where
 * -1 means a transparent sample that Fetch turns into 0. Clone and Assign copy only the access
 * mode, and CreateResampler builds a resampler from its class name.
 */
#include "platform/gfx/Resamplers.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

// Index inside [Lo, Hi) standing for I under the access mode; -1 for a transparent sample.
inline int Resolve(int I, int Lo, int Hi, TPixelAccessMode Mode) {
  // Indices inside the range come back unchanged, so the mode only matters at the edges.
  if (I >= Lo && I < Hi) return I;
  switch (Mode) {
    case pamTransparentEdge: return -1;
    // Wrap takes the offset from Lo modulo the range width.
    case pamWrap: return Lo + FloorMod(I - Lo, Hi - Lo);
    default: return I < Lo ? Lo : Hi - 1;
  }
}

// Any negative index, including Resolve's -1, reads as fully transparent, so callers can pass
// resolved taps straight through.
inline TColor32 Fetch(const TBitmap32& Src, int X, int Y) { return (X < 0 || Y < 0) ? 0 : Src.GetPixel(X, Y); }

// Bilinear mix with weights Fx, Fy in 0..256; colours are weighted by alpha. Branch-free:
// skin images mix opaque, clear and soft pixels at random, which defeats prediction.
inline TColor32 Bilerp(TColor32 C00, TColor32 C10, TColor32 C01, TColor32 C11, std::uint32_t Fx, std::uint32_t Fy) {
  // The four weights are products of the axis weights and sum to 65536; with Fx = Fy = 128 each
  // one is 16384.
  const std::uint32_t w00 = (256 - Fx) * (256 - Fy), w10 = Fx * (256 - Fy), w01 = (256 - Fx) * Fy, w11 = Fx * Fy;
  // Colour weights are scaled by alpha, so a clear pixel contributes no colour whatever its RGB
  // bits hold.
  const std::uint32_t a00 = w00 * (C00 >> 24), a10 = w10 * (C10 >> 24), a01 = w01 * (C01 >> 24),
                      a11 = w11 * (C11 >> 24);
  // A is the mixed alpha on a 65536 scale, at most 255 * 65536.
  const std::uint32_t A = a00 + a10 + a01 + a11;
  // One reciprocal instead of three divisions; float keeps far more than 8 bits here.
  const float inv = 1.0f / float(A | 1);
  auto ch = [&](int S) {
    const std::uint32_t sum =
        ((C00 >> S) & 0xFF) * a00 + ((C10 >> S) & 0xFF) * a10 + ((C01 >> S) & 0xFF) * a01 + ((C11 >> S) & 0xFF) * a11;
    // The cap at 255 absorbs float rounding above the largest byte.
    return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(float(sum) * inv + 0.5f)) << S;
  };
  // Alpha is rounded back to a byte: four opaque pixels give A = 255 * 65536, which becomes 255.
  const TColor32 c = (((A + 32768) >> 16) << 24) | ch(16) | ch(8) | ch(0);
  // A fully transparent mix returns 0 rather than leftover colour bits.
  return A ? c : 0;
}

#if defined(__SSE2__)
// The same mix in SSE floats, one pixel (B, G, R, A) per register: premultiply, weight, and
// divide by the mixed alpha once. About three times faster than the integer form.
inline __m128 PixelPs(TColor32 C) {
  const __m128i zero = _mm_setzero_si128();
  // Bytes are widened to 16 and then 32 bits, so lane 0 holds the low byte (blue) and lane 3 holds
  // alpha.
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(C)), zero), zero));
}

inline __m128 PremulPs(__m128 P) {
  // Colours times alpha, alpha times 255: every lane on the same 255 * 255 scale.
  const __m128 rgbMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 alpha255 = _mm_set_ps(255.0f, 0, 0, 0);
  const __m128 a = _mm_shuffle_ps(P, P, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_mul_ps(P, _mm_or_ps(_mm_and_ps(a, rgbMask), alpha255));
}

inline TColor32 BilerpPs(TColor32 C00, TColor32 C10, TColor32 C01, TColor32 C11, std::uint32_t Fx, std::uint32_t Fy) {
  // The integer weights 0..256 become fractions 0..1.
  const float fx = float(Fx) * (1.0f / 256), fy = float(Fy) * (1.0f / 256);
  const __m128 w00 = _mm_set1_ps((1 - fx) * (1 - fy)), w10 = _mm_set1_ps(fx * (1 - fy)),
               w01 = _mm_set1_ps((1 - fx) * fy), w11 = _mm_set1_ps(fx * fy);
  const __m128 sum =
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(PremulPs(PixelPs(C00)), w00), _mm_mul_ps(PremulPs(PixelPs(C10)), w10)),
                 _mm_add_ps(_mm_mul_ps(PremulPs(PixelPs(C01)), w01), _mm_mul_ps(PremulPs(PixelPs(C11)), w11)));
  const __m128 a = _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3));
  // rgb * 255 / a_scaled and a_scaled / 255, in one multiply by (255/a, 255/a, 255/a, 1/255).
  const __m128 rgbMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  // The floor of 1e-6 avoids dividing by zero; a zero-alpha result is cleared at the end.
  const __m128 inv = _mm_div_ps(_mm_set1_ps(255.0f), _mm_max_ps(a, _mm_set1_ps(1e-6f)));
  // For an opaque mix, a = 65025, so the colour lanes come back as sum * 255 / 65025 and alpha
  // becomes 65025 / 255 = 255.
  const __m128 scale = _mm_or_ps(_mm_and_ps(inv, rgbMask), _mm_set_ps(1.0f / 255, 0, 0, 0));
  const __m128i v = _mm_cvtps_epi32(_mm_min_ps(_mm_mul_ps(sum, scale), _mm_set1_ps(255.0f)));
  const __m128i p16 = _mm_packs_epi32(v, v);
  // Signed, then unsigned saturating packs return lane 0 to the low byte, rebuilding the same
  // channel order as the input.
  const TColor32 c = static_cast<TColor32>(_mm_cvtsi128_si32(_mm_packus_epi16(p16, p16)));
  // The comparison is true exactly when the alpha byte is non-zero; the negation turns it into an
  // all-ones or all-zero mask.
  return c & (0u - TColor32(c > 0x00FFFFFFu));  // alpha 0: no colour either
}
#define KW_BILERP BilerpPs
#else
#define KW_BILERP Bilerp
#endif

// Source index of each destination position under pixel replication.
inline int NearestIndex(int D, int DLo, std::int64_t DSize, int SLo, std::int64_t SSize) {
  // Each destination pixel centre is mapped into the source, with products formed in 64 bits. With
  // DSize 4 and SSize 2, offsets 0..3 give 2/8, 6/8, 10/8 and 14/8, i.e. source offsets 0, 0, 1,
  // 1.
  return SLo + static_cast<int>(((2 * std::int64_t(D - DLo) + 1) * SSize) / (2 * DSize));
}

struct TLinearTap {
  // Resolved neighbours; either may be -1 for a transparent sample.
  int I0, I1;
  std::uint32_t F;  // weight of I1, 0..256
};

TLinearTap LinearTap(double U, int Lo, int Hi, TPixelAccessMode Mode) {
  // Floor rather than truncation keeps negative positions correct: U = -0.25 gives i = -1 and F =
  // 192.
  const double f = std::floor(U);
  const int i = static_cast<int>(f);
  return {Resolve(i, Lo, Hi, Mode), Resolve(i + 1, Lo, Hi, Mode), static_cast<std::uint32_t>((U - f) * 256.0)};
}

}  // namespace

void TCustomResampler::Assign(TPersistent* Source) {
  // Only the access mode is taken from another resampler; other sources go to the base Assign.
  if (auto* r = dynamic_cast<TCustomResampler*>(Source)) {
    FPixelAccessMode = r->FPixelAccessMode;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- nearest ----

void TNearestResampler::Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
                                const TRowSink& Sink) const {
  const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (area.IsEmpty() || DstRect.IsEmpty()) return;
  const int cw = Clip.Width();
  std::vector<int> cols(cw);
  // Direct handing of scan lines needs a one-to-one, contiguous column mapping; the loop below
  // clears the flag on any gap, which covers wrap, clamp and scaling.
  bool direct = SrcRect.Width() == DstRect.Width();
  for (int i = 0; i < cw; ++i) {
    cols[i] = Resolve(NearestIndex(Clip.Left + i, DstRect.Left, DstRect.Width(), SrcRect.Left, SrcRect.Width()),
                      area.Left, area.Right, FPixelAccessMode);
    if (cols[i] != cols[0] + i) direct = false;
  }
  // cw > 0 guarantees cols[0] exists, and a transparent first column cannot point into a scan
  // line.
  direct = direct && cw > 0 && cols[0] >= 0;
  // The per-pixel transparency test is paid only when some column is clear.
  const bool anyClear = std::any_of(cols.begin(), cols.end(), [](int C) { return C < 0; });
  std::vector<TColor32> row(cw);
  // -2 is never a resolved row, not even the transparent -1, so the first row always gathers.
  int gathered = -2;  // source row now in `row`; an upscale reuses it for several rows
  for (int y = Clip.Top; y < Clip.Bottom; ++y) {
    const int sy = Resolve(NearestIndex(y, DstRect.Top, DstRect.Height(), SrcRect.Top, SrcRect.Height()), area.Top,
                           area.Bottom, FPixelAccessMode);
    if (sy >= 0 && direct) {
      Sink(y, Clip.Left, Src.GetScanLine(sy) + cols[0], cw);
      continue;
    }
    // On a vertical 2x upscale each source row is gathered once and sent for two destination rows.
    if (sy != gathered) {
      gathered = sy;
      if (sy < 0) {
        std::fill(row.begin(), row.end(), 0);
      } else if (anyClear) {
        const TColor32* s = Src.GetScanLine(sy);
        for (int i = 0; i < cw; ++i) row[i] = cols[i] < 0 ? 0 : s[cols[i]];
      } else {
        const TColor32* s = Src.GetScanLine(sy);
        for (int i = 0; i < cw; ++i) row[i] = s[cols[i]];
      }
    }
    Sink(y, Clip.Left, row.data(), cw);
  }
}

void TNearestResampler::SampleSpan(const TBitmap32& Src, const TRect& SrcRect, double X, double Y, double DX, double DY,
                                   int Count, TColor32* Out) const {
  const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (area.IsEmpty()) {
    std::fill(Out, Out + Count, 0);
    return;
  }
  // 16.16 fixed point keeps the loop free of floating-point rounding calls.
  std::int64_t fx = std::llround(X * 65536.0), fy = std::llround(Y * 65536.0);
  const std::int64_t dx = std::llround(DX * 65536.0), dy = std::llround(DY * 65536.0);
  // Only the rounded steps accumulate, so position error grows by at most half a 1/65536 pixel
  // step per output pixel.
  for (int i = 0; i < Count; ++i, fx += dx, fy += dy) {
    const int sx = Resolve(static_cast<int>(fx >> 16), area.Left, area.Right, FPixelAccessMode);
    const int sy = Resolve(static_cast<int>(fy >> 16), area.Top, area.Bottom, FPixelAccessMode);
    Out[i] = (sx < 0 || sy < 0) ? 0 : Src.GetPixel(sx, sy);
  }
}

std::unique_ptr<TCustomResampler> TNearestResampler::Clone() const {
  auto r = std::make_unique<TNearestResampler>();
  r->FPixelAccessMode = FPixelAccessMode;
  return r;
}

// ---- linear ----

void TLinearResampler::Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
                               const TRowSink& Sink) const {
  const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (area.IsEmpty() || DstRect.IsEmpty()) return;
  const int cw = Clip.Width();
  // Source pixels per destination pixel along each axis.
  const double sx = double(SrcRect.Width()) / DstRect.Width(), sy = double(SrcRect.Height()) / DstRect.Height();
  std::vector<TLinearTap> cols(cw);
  // A destination centre maps to a source position relative to pixel centres. For a 2x upscale (sx
  // = 0.5), column 0 gives -0.25, so I0 = -1 is resolved by the mode, I1 = 0 and F = 192.
  for (int i = 0; i < cw; ++i)
    cols[i] = LinearTap(SrcRect.Left + (Clip.Left + i - DstRect.Left + 0.5) * sx - 0.5, area.Left, area.Right,
                        FPixelAccessMode);
  std::vector<TColor32> row(cw);
  for (int y = Clip.Top; y < Clip.Bottom; ++y) {
    const TLinearTap r =
        LinearTap(SrcRect.Top + (y - DstRect.Top + 0.5) * sy - 0.5, area.Top, area.Bottom, FPixelAccessMode);
    for (int i = 0; i < cw; ++i) {
      const TLinearTap& c = cols[i];
      row[i] = KW_BILERP(Fetch(Src, c.I0, r.I0), Fetch(Src, c.I1, r.I0), Fetch(Src, c.I0, r.I1), Fetch(Src, c.I1, r.I1),
                         c.F, r.F);
    }
    Sink(y, Clip.Left, row.data(), cw);
  }
}

void TLinearResampler::SampleSpan(const TBitmap32& Src, const TRect& SrcRect, double X, double Y, double DX, double DY,
                                  int Count, TColor32* Out) const {
  const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (area.IsEmpty()) {
    std::fill(Out, Out + Count, 0);
    return;
  }
  // The half-pixel shift measures position from pixel centres; bits 8..15 of the 16.16 value are
  // the top 8 fraction bits, giving the 0..255 weight.
  std::int64_t fx = std::llround((X - 0.5) * 65536.0), fy = std::llround((Y - 0.5) * 65536.0);
  const std::int64_t dx = std::llround(DX * 65536.0), dy = std::llround(DY * 65536.0);
  const bool inner = FPixelAccessMode != pamWrap;
  for (int i = 0; i < Count; ++i, fx += dx, fy += dy) {
    const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
    const std::uint32_t wx = (fx >> 8) & 0xFF, wy = (fy >> 8) & 0xFF;
    // When all four neighbours lie inside the area, they are read directly from two scan lines
    // without Resolve or Fetch.
    if (inner && ix >= area.Left && iy >= area.Top && ix + 1 < area.Right && iy + 1 < area.Bottom) {
      const TColor32* r0 = Src.GetScanLine(iy) + ix;
      const TColor32* r1 = r0 + Src.GetWidth();
      Out[i] = KW_BILERP(r0[0], r0[1], r1[0], r1[1], wx, wy);
      continue;
    }
    // Near the edges each neighbour is resolved on its own, and transparent ones read as 0.
    const int x0 = Resolve(ix, area.Left, area.Right, FPixelAccessMode);
    const int x1 = Resolve(ix + 1, area.Left, area.Right, FPixelAccessMode);
    const int y0 = Resolve(iy, area.Top, area.Bottom, FPixelAccessMode);
    const int y1 = Resolve(iy + 1, area.Top, area.Bottom, FPixelAccessMode);
    Out[i] = KW_BILERP(Fetch(Src, x0, y0), Fetch(Src, x1, y0), Fetch(Src, x0, y1), Fetch(Src, x1, y1), wx, wy);
  }
}

std::unique_ptr<TCustomResampler> TLinearResampler::Clone() const {
  auto r = std::make_unique<TLinearResampler>();
  r->FPixelAccessMode = FPixelAccessMode;
  return r;
}

// ---- kernel ----

namespace {

// The Mitchell-Netravali cubic with B = C = 1/3. It is zero from distance 2 on and peaks at 16/3/6
// ≈ 0.889 at 0, with a negative lobe between 1 and 2.
double Mitchell(double X) {
  X = std::fabs(X);
  if (X < 1) return (7 * X * X * X - 12 * X * X + 16.0 / 3) / 6;
  if (X < 2) return (-7.0 / 3 * X * X * X + 12 * X * X - 20 * X + 32.0 / 3) / 6;
  return 0;
}

struct TKernelTaps {
  // Start and Count give each destination position's slice of Index and Weight.
  std::vector<int> Start, Count, Index;  // Index = -1: transparent tap
  std::vector<float> Weight;
};

// Taps of each destination position D in [CLo, CHi) of a DLo..DLo+DSize range mapped onto
// SLo..SLo+SSize of the source; the weights of each position sum to 1.
TKernelTaps KernelTaps(int CLo, int CHi, int DLo, int DSize, int SLo, int SSize, int ALo, int AHi,
                       TPixelAccessMode Mode) {
  TKernelTaps t;
  // When downscaling, the kernel is widened by the scale factor so that it covers every
  // contributing source pixel. Halving gives fs = 2 and a support of 4 source pixels.
  const double scale = double(SSize) / DSize, fs = std::max(1.0, scale), support = 2 * fs;
  for (int d = CLo; d < CHi; ++d) {
    // c is the source coordinate of the destination pixel centre.
    const double c = SLo + (d - DLo + 0.5) * scale;
    const int j0 = static_cast<int>(std::floor(c - support)), j1 = static_cast<int>(std::ceil(c + support));
    t.Start.push_back(static_cast<int>(t.Index.size()));
    double sum = 0;
    const std::size_t first = t.Weight.size();
    for (int j = j0; j <= j1; ++j) {
      // j + 0.5 is the centre of source pixel j; the distance is measured in kernel units.
      const double w = Mitchell((j + 0.5 - c) / fs);
      if (w == 0) continue;
      // Taps resolving to -1 keep their weight, so they share in the normalisation and fade alpha
      // toward the edge.
      t.Index.push_back(Resolve(j, ALo, AHi, Mode));
      t.Weight.push_back(static_cast<float>(w));
      sum += w;
    }
    // Sampled kernel values do not sum to exactly 1 at every offset; dividing by their sum makes
    // them do so.
    for (std::size_t k = first; k < t.Weight.size(); ++k) t.Weight[k] = static_cast<float>(t.Weight[k] / sum);
    t.Count.push_back(static_cast<int>(t.Index.size()) - t.Start.back());
  }
  return t;
}

// Rounds and saturates, since the negative lobes can push sums below 0 or above 255.
inline std::uint32_t ClampByte(float V) { return V <= 0 ? 0 : (V >= 255 ? 255 : static_cast<std::uint32_t>(V + 0.5f)); }

}  // namespace

void TKernelResampler::Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
                               const TRowSink& Sink) const {
  const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (area.IsEmpty() || DstRect.IsEmpty()) return;
  const int cw = Clip.Width();
  const TKernelTaps cols = KernelTaps(Clip.Left, Clip.Right, DstRect.Left, DstRect.Width(), SrcRect.Left,
                                      SrcRect.Width(), area.Left, area.Right, FPixelAccessMode);
  const TKernelTaps rows = KernelTaps(Clip.Top, Clip.Bottom, DstRect.Top, DstRect.Height(), SrcRect.Top,
                                      SrcRect.Height(), area.Top, area.Bottom, FPixelAccessMode);
  // The horizontal pass covers only the span of source rows that some tap actually uses.
  int r0 = area.Bottom, r1 = area.Top - 1;
  for (int i : rows.Index)
    if (i >= 0) r0 = std::min(r0, i), r1 = std::max(r1, i);
  std::vector<TColor32> row(cw);
  // With no usable source row every output row stays zero, and the sink still gets one call per
  // Clip row.
  if (r1 < r0) {  // every tap transparent
    for (int y = Clip.Top; y < Clip.Bottom; ++y) Sink(y, Clip.Left, row.data(), cw);
    return;
  }
  // Horizontal pass into premultiplied floats, one row per source row used.
  std::vector<float> tmp(static_cast<std::size_t>(r1 - r0 + 1) * cw * 4);
  // Each tmp entry at ((sy - r0) * cw + i) * 4 holds alpha followed by alpha-weighted R, G and B.
  for (int sy = r0; sy <= r1; ++sy) {
    const TColor32* s = Src.GetScanLine(sy);
    float* o = &tmp[static_cast<std::size_t>(sy - r0) * cw * 4];
    for (int i = 0; i < cw; ++i, o += 4) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = cols.Start[i], e = k + cols.Count[i]; k < e; ++k) {
        if (cols.Index[k] < 0) continue;
        const TColor32 c = s[cols.Index[k]];
        // Weighting by alpha premultiplies, so clear pixels add no colour.
        const float wa = cols.Weight[k] * float(c >> 24);
        a += wa;
        r += wa * float((c >> 16) & 0xFF);
        g += wa * float((c >> 8) & 0xFF);
        b += wa * float(c & 0xFF);
      }
      o[0] = a, o[1] = r, o[2] = g, o[3] = b;
    }
  }
  for (int y = Clip.Top; y < Clip.Bottom; ++y) {
    const int ry = y - Clip.Top;
    for (int i = 0; i < cw; ++i) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = rows.Start[ry], e = k + rows.Count[ry]; k < e; ++k) {
        if (rows.Index[k] < 0) continue;
        const float* p = &tmp[(static_cast<std::size_t>(rows.Index[k] - r0) * cw + i) * 4];
        const float w = rows.Weight[k];
        a += w * p[0], r += w * p[1], g += w * p[2], b += w * p[3];
      }
      const std::uint32_t A = ClampByte(a);
      // Dividing by the float sum a restores straight colour. When the negative lobes make alpha
      // round to 0, the pixel becomes fully transparent.
      row[i] = A == 0 ? 0 : (A << 24) | (ClampByte(r / a) << 16) | (ClampByte(g / a) << 8) | ClampByte(b / a);
    }
    Sink(y, Clip.Left, row.data(), cw);
  }
}

std::unique_ptr<TCustomResampler> TKernelResampler::Clone() const {
  auto r = std::make_unique<TKernelResampler>();
  r->FPixelAccessMode = FPixelAccessMode;
  return r;
}

// ---- registry ----

std::unique_ptr<TCustomResampler> CreateResampler(std::string_view ClassName) {
  if (SameText(ClassName, "TNearestResampler")) return std::make_unique<TNearestResampler>();
  if (SameText(ClassName, "TLinearResampler")) return std::make_unique<TLinearResampler>();
  if (SameText(ClassName, "TKernelResampler")) return std::make_unique<TKernelResampler>();
  // An unknown name gives null.
  return nullptr;
}

std::vector<std::string> GetResamplerClassNames() {
  // These are the same three names that CreateResampler accepts.
  return {"TNearestResampler", "TLinearResampler", "TKernelResampler"};
}

}  // namespace kw
