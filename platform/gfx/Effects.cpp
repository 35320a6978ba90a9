/*
 * Blurs, greyscale, premultiply and HSL/HSV conversion on a TBitmap32, each public effect
 * finishing with a Changed call. A blur converts rows to a premultiplied 16-bit working format,
 * runs each box radius as a horizontal running-sum pass into a whole-image buffer, then a vertical
 * running-sum pass out of it, and converts back into the bitmap only on the last pass. Edges
 * mirror through Mirror in both directions. Scratch buffers are per thread and only grow, and
 * SSE2/AVX2 kernels mirror the scalar arithmetic of the same step.
 */
#include "platform/gfx/Effects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
// Enables the two-row horizontal kernel; it carries its own avx2 target attribute and is called
// only when HasAvx2 reports the instruction set at run time.
#define KW_BLUR_AVX2 1
#include <immintrin.h>
#endif

#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"

namespace kw {

namespace {

// Reflects an index into 0..N-1 with the edge pixel repeated, for p in 0..2N-1: with N = 4, I = -1
// gives p = 7 and result 0, I = 4 gives 3, I = 5 gives 2; larger radii wrap through several
// periods.
inline int Mirror(int I, int N) {
  const int p = FloorMod(I, 2 * N);
  return p < N ? p : 2 * N - 1 - p;
}

// ---- working format ---------------------------------------------------------------------
// A pixel is four premultiplied 16-bit channels in the bitmap's byte order (B, G, R, A),
// scaled by 16 so that repeated passes lose little.

void ToWorkRow(const TColor32* P, std::uint16_t* W, int N) {
  // Channel c with alpha a becomes c·a·16/255 rounded, and alpha becomes a·16 (0..4080): c = 255,
  // a = 255 gives 4080; c = 128, a = 128 gives 1028. The SSE2 loop takes two pixels per step and
  // the scalar loop finishes odd N.
  int i = 0;
#if defined(__SSE2__)
  // c * a * 16 / 255, rounded: the quotient is taken in float with a bias below half a step,
  // which is exact for every byte pair.
  const __m128i zero = _mm_setzero_si128();
  const __m128 inv255 = _mm_set1_ps(1.0f / 255.0f), bias = _mm_set1_ps(0.0019f);
  const __m128i c127 = _mm_set1_epi32(127);
  const __m128i alphaLane = _mm_set_epi32(-1, 0, 0, 0);
  auto quarter = [&](__m128i Px16) {  // four channels of one pixel, 16-bit in the low half
    __m128i c = _mm_unpacklo_epi16(Px16, zero);
    __m128i a = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i prod = _mm_madd_epi16(c, a);  // c * a, c and a < 256 (the high halves are zero)
    __m128i x = _mm_add_epi32(_mm_slli_epi32(prod, 4), c127);
    __m128i q = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), inv255), bias));
    __m128i al = _mm_slli_epi32(a, 4);
    // Alpha is the last lane (bytes are B, G, R, A), so that lane takes a·16 instead of the
    // quotient.
    return _mm_or_si128(_mm_and_si128(alphaLane, al), _mm_andnot_si128(alphaLane, q));
  };
  for (; i + 2 <= N; i += 2) {
    __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(P + i)), zero);
    __m128i lo = quarter(px), hi = quarter(_mm_srli_si128(px, 8));
    // Signed 32-to-16 saturation never triggers, since every value is at most 4080.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(W + i * 4), _mm_packs_epi32(lo, hi));
  }
#endif
  for (; i < N; ++i) {
    const TColor32 c = P[i];
    const std::uint32_t a = c >> 24;
    W[i * 4 + 3] = static_cast<std::uint16_t>(a << 4);
    W[i * 4 + 2] = static_cast<std::uint16_t>((((c >> 16) & 0xFF) * a * 16 + 127) / 255);
    W[i * 4 + 1] = static_cast<std::uint16_t>((((c >> 8) & 0xFF) * a * 16 + 127) / 255);
    W[i * 4 + 0] = static_cast<std::uint16_t>(((c & 0xFF) * a * 16 + 127) / 255);
  }
}

// Built once on first use; a colour w·(255/a16) recovers c because w was c·a16/255.
const float* Reciprocals() {
  // 255 / a for every working alpha; alpha 0 maps to 0 and clears the pixel.
  static const auto kRecip = [] {
    std::vector<float> r(4081, 0.0f);
    for (int a = 1; a <= 4080; ++a) r[a] = 255.0f / float(a);
    return r;
  }();
  return kRecip.data();
}

// Alpha becomes (a16 + 8) >> 4, the working alpha rounded back to a byte; a working alpha of 0
// looks up 0 and yields an all-zero pixel.
void FromWorkRow(const std::uint16_t* W, TColor32* P, int N) {
  const float* recip = Reciprocals();
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128i colour = _mm_set_epi32(0, -1, -1, -1);
  for (; i + 2 <= N; i += 2) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(W + i * 4));
    __m128i lo = _mm_unpacklo_epi16(w, zero), hi = _mm_unpackhi_epi16(w, zero);
    // The clamp keeps the table index inside its 4081 entries.
    const std::uint32_t a0 = std::min<std::uint32_t>(W[i * 4 + 3], 4080),
                        a1 = std::min<std::uint32_t>(W[i * 4 + 7], 4080);
    __m128i c0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(lo), _mm_set1_ps(recip[a0])), half));
    __m128i c1 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(hi), _mm_set1_ps(recip[a1])), half));
    // Lane 3 of each pixel is overwritten with the rounded alpha, lanes 0..2 keep the
    // unpremultiplied colour.
    c0 = _mm_or_si128(_mm_and_si128(c0, colour), _mm_set_epi32(int((a0 + 8) >> 4), 0, 0, 0));
    c1 = _mm_or_si128(_mm_and_si128(c1, colour), _mm_set_epi32(int((a1 + 8) >> 4), 0, 0, 0));
    __m128i p16 = _mm_packs_epi32(c0, c1);
    // Unsigned saturation clamps colours to 0..255, matching the min(255) of the scalar loop.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(P + i), _mm_packus_epi16(p16, p16));
  }
#endif
  for (; i < N; ++i) {
    const std::uint16_t* w = W + i * 4;
    const std::uint32_t a16 = std::min<std::uint32_t>(w[3], 4080);
    const float inv = recip[a16];
    auto ch = [&](int k) { return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(w[k] * inv + 0.5f)); };
    P[i] = (((a16 + 8) >> 4) << 24) | (ch(2) << 16) | (ch(1) << 8) | ch(0);
  }
}

// ---- horizontal pass ----------------------------------------------------------------------
// Running sums along a row: the four sums of a pixel in one register; positions outside the
// row mirror back into it (Idx holds the mirrored offsets), the inside reads straight on.

void BoxRowH(const std::uint16_t* S, std::uint16_t* D, int W, int R, const int* Idx) {
  // Idx[i] is the mirrored offset of position i - R - 1, so Idx[1..win] covers -R..R for x = 0,
  // and each step adds position x + R (Idx[x + win]) and drops x - R - 1 (Idx[x]).
  const int win = 2 * R + 1;
#if defined(__SSE2__)
  const __m128 inv = _mm_set1_ps(1.0f / float(win));
  const __m128i zero = _mm_setzero_si128();
  auto load = [&](int Off) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + Off)), zero);
  };
  auto store = [&](int X, __m128i Sum) {
    // Converts with the current rounding mode (nearest by default), the same as nearbyint in the
    // scalar build.
    const __m128i v = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(Sum), inv));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(D + X * 4), _mm_packs_epi32(v, v));
  };
  __m128i sum = zero;
  for (int k = 1; k <= win; ++k) sum = _mm_add_epi32(sum, load(Idx[k]));
  store(0, sum);
  // x enters at x + R and leaves at x - R - 1; both inside for R < x < W - R.
  const int lo = std::min(W, R + 1), hi = std::max(lo, W - R);
  int x = 1;
  for (; x < lo; ++x) {
    sum = _mm_sub_epi32(_mm_add_epi32(sum, load(Idx[x + win])), load(Idx[x]));
    store(x, sum);
  }
  for (; x < hi; ++x) {
    sum = _mm_sub_epi32(_mm_add_epi32(sum, load((x + R) * 4)), load((x - R - 1) * 4));
    store(x, sum);
  }
  for (; x < W; ++x) {
    sum = _mm_sub_epi32(_mm_add_epi32(sum, load(Idx[x + win])), load(Idx[x]));
    store(x, sum);
  }
#else
  const float inv = 1.0f / float(win);
  std::int32_t sum[4] = {0, 0, 0, 0};
  for (int k = 1; k <= win; ++k)
    for (int c = 0; c < 4; ++c) sum[c] += S[Idx[k] + c];
  for (int x = 0; x < W; ++x) {
    if (x > 0)
      for (int c = 0; c < 4; ++c) sum[c] += S[Idx[x + win] + c] - S[Idx[x] + c];
    for (int c = 0; c < 4; ++c) D[x * 4 + c] = static_cast<std::uint16_t>(std::nearbyint(float(sum[c]) * inv));
  }
#endif
}

#if defined(KW_BLUR_AVX2)
// Two rows at once: the low half of each register holds a pixel of row A, the high half the
// same pixel of row B; same arithmetic as BoxRowH.
__attribute__((target("avx2"))) void BoxRowH2(const std::uint16_t* SA, const std::uint16_t* SB, std::uint16_t* DA,
                                              std::uint16_t* DB, int W, int R, const int* Idx) {
  // Same window walk as BoxRowH, but each load packs four channels of row A and of row B into one
  // 256-bit register, and the store splits them back into DA and DB.
  const int win = 2 * R + 1;
  const __m256 inv = _mm256_set1_ps(1.0f / float(win));
#define load(OffA, OffB)                                                                                              \
  _mm256_cvtepu16_epi32(                                                                                              \
      _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(SA + (OffA)))), \
                                    reinterpret_cast<const double*>(SB + (OffB)))))
#define store(X, Sum)                                                                             \
  do {                                                                                            \
    const __m256i v = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(Sum), inv));            \
    const __m128i p = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)); \
    _mm_storel_epi64(reinterpret_cast<__m128i*>(DA + (X)*4), p);                                  \
    _mm_storeh_pd(reinterpret_cast<double*>(DB + (X)*4), _mm_castsi128_pd(p));                    \
  } while (0)
  __m256i sum = _mm256_setzero_si256();
  for (int k = 1; k <= win; ++k) sum = _mm256_add_epi32(sum, load(Idx[k], Idx[k]));
  store(0, sum);
  const int lo = std::min(W, R + 1), hi = std::max(lo, W - R);
  int x = 1;
  for (; x < lo; ++x) {
    sum = _mm256_sub_epi32(_mm256_add_epi32(sum, load(Idx[x + win], Idx[x + win])), load(Idx[x], Idx[x]));
    store(x, sum);
  }
  for (; x < hi; ++x) {
    sum =
        _mm256_sub_epi32(_mm256_add_epi32(sum, load((x + R) * 4, (x + R) * 4)), load((x - R - 1) * 4, (x - R - 1) * 4));
    store(x, sum);
  }
  for (; x < W; ++x) {
    sum = _mm256_sub_epi32(_mm256_add_epi32(sum, load(Idx[x + win], Idx[x + win])), load(Idx[x], Idx[x]));
    store(x, sum);
  }
#undef load
#undef store
}
bool HasAvx2() {
  // The CPU query runs once; later calls read the cached flag.
  static const bool k = __builtin_cpu_supports("avx2");
  return k;
}
#endif

// ---- vertical pass ------------------------------------------------------------------------
// One running sum per channel of a row, moved down by adding the row entering the window and
// subtracting the row leaving it; the output row is the sums scaled.

void SumRowV(std::int32_t* Sum, const std::uint16_t* Add, const std::uint16_t* Sub, std::uint16_t* D, std::size_t N,
             float Inv) {
  // Sum holds one running total per channel of a row and persists across calls; a null Add only
  // scales the current sums, which is how the first output row is produced.
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128 inv = _mm_set1_ps(Inv), half = _mm_set1_ps(0.5f);
  for (; i + 8 <= N; i += 8) {
    __m128i* sp = reinterpret_cast<__m128i*>(Sum + i);
    __m128i s0 = _mm_loadu_si128(sp), s1 = _mm_loadu_si128(sp + 1);
    if (Add) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Add + i));
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Sub + i));
      s0 = _mm_sub_epi32(_mm_add_epi32(s0, _mm_unpacklo_epi16(a, zero)), _mm_unpacklo_epi16(s, zero));
      s1 = _mm_sub_epi32(_mm_add_epi32(s1, _mm_unpackhi_epi16(a, zero)), _mm_unpackhi_epi16(s, zero));
      _mm_storeu_si128(sp, s0);
      _mm_storeu_si128(sp + 1, s1);
    }
    // Adding 0.5 then truncating rounds correctly because the sums are never negative.
    const __m128i o0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s0), inv), half));
    const __m128i o1 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s1), inv), half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_packs_epi32(o0, o1));
  }
#endif
  for (; i < N; ++i) {
    if (Add) Sum[i] += std::int32_t(Add[i]) - std::int32_t(Sub[i]);
    D[i] = static_cast<std::uint16_t>(float(Sum[i]) * Inv + 0.5f);
  }
}

// Scratch rows kept between calls: a blur per frame allocates nothing.
struct TBlurScratch {
  // Tmp holds the horizontal output of the whole image, Work the image between passes, Sum the
  // vertical running totals.
  std::unique_ptr<std::uint16_t[]> Tmp, Work, Line;  // Line holds two rows
  std::unique_ptr<std::int32_t[]> Sum;
  std::size_t TmpSize = 0, WorkSize = 0, LineSize = 0, SumSize = 0;
  template <typename T>
  static T* Get(std::unique_ptr<T[]>& P, std::size_t& Have, std::size_t Need) {
    // Buffers only grow, and a regrown buffer is new uninitialised memory; every caller writes
    // before it reads.
    if (Have < Need) {
      P.reset(new T[Need]);
      Have = Need;
    }
    return P.get();
  }
};

// Box passes of the given radii, horizontal then vertical each. The first pass reads the
// bitmap and the last writes it; the vertical pass walks rows to read memory in order.
void BlurBitmap(TBitmap32& Bmp, const int* Radii, int Count) {
  const int W = Bmp.GetWidth(), H = Bmp.GetHeight();
  std::vector<int> radii;
  for (int i = 0; i < Count; ++i) {
    // Past a few image sizes the mirrored window is already a plain average.
    const int r = std::min({Radii[i], 4 * std::max(W, H) + 1, 65535});
    if (r > 0) radii.push_back(r);
  }
  if (radii.empty()) return;
  // thread_local lets blurs run on several threads without sharing buffers.
  static thread_local TBlurScratch scratch;
  const std::size_t row = static_cast<std::size_t>(W) * 4;
  std::uint16_t* tmp = TBlurScratch::Get(scratch.Tmp, scratch.TmpSize, row * H);
  // With one pass the first reads the bitmap and the last writes it, so no intermediate image is
  // needed.
  std::uint16_t* work = radii.size() > 1 ? TBlurScratch::Get(scratch.Work, scratch.WorkSize, row * H) : nullptr;
  std::uint16_t* line = TBlurScratch::Get(scratch.Line, scratch.LineSize, 2 * row);
  std::uint16_t* line2 = line + row;
  std::int32_t* sum = TBlurScratch::Get(scratch.Sum, scratch.SumSize, row);
  std::vector<int> idx;
  for (std::size_t pass = 0; pass < radii.size(); ++pass) {
    const int r = radii[pass], win = 2 * r + 1;
    const bool first = pass == 0, last = pass + 1 == radii.size();
    idx.resize(std::size_t(W) + 2 * r + 1);
    // Mirrored offsets; the kernels read them only near the ends of the row.
    for (int i = 0; i < W + 2 * r + 1; ++i) idx[i] = Mirror(i - r - 1, W) * 4;
    int y = 0;
#if defined(KW_BLUR_AVX2)
    // Rows are taken in pairs; an odd last row, or a CPU without AVX2, falls to the single-row
    // loop below.
    if (HasAvx2())
      for (; y + 2 <= H; y += 2) {
        const std::uint16_t *a = line, *b = line2;
        if (first)
          ToWorkRow(Bmp.GetScanLine(y), line, W), ToWorkRow(Bmp.GetScanLine(y + 1), line2, W);
        else
          a = &work[y * row], b = a + row;
        BoxRowH2(a, b, &tmp[y * row], &tmp[(y + 1) * row], W, r, idx.data());
      }
#endif
    // Later passes read work, which the previous vertical pass filled; all of it is consumed into
    // tmp before this pass's vertical step overwrites work.
    for (; y < H; ++y) {
      if (first) ToWorkRow(Bmp.GetScanLine(y), line, W);
      BoxRowH(first ? line : &work[y * row], &tmp[y * row], W, r, idx.data());
    }
    const float inv = 1.0f / float(win);
    // Primes the column sums with mirrored rows -r..r, the window of output row 0.
    std::fill_n(sum, row, 0);
    for (int k = -r; k <= r; ++k) {
      const std::uint16_t* s = &tmp[Mirror(k, H) * row];
      for (std::size_t i = 0; i < row; ++i) sum[i] += s[i];
    }
    for (int v = 0; v < H; ++v) {
      std::uint16_t* d = last ? line : &work[v * row];
      if (v == 0)
        SumRowV(sum, nullptr, nullptr, d, row, inv);
      else
        SumRowV(sum, &tmp[Mirror(v + r, H) * row], &tmp[Mirror(v - r - 1, H) * row], d, row, inv);
      // Writing the bitmap here is possible because tmp already holds the whole horizontal result,
      // so no source row is still needed.
      if (last) FromWorkRow(line, Bmp.GetScanLine(v), W);
    }
  }
}
}  // namespace

void BoxBlur(TBitmap32& Bmp, int Radius) {
  // Invalid radius or an empty bitmap returns without calling Changed.
  if (Radius <= 0 || Bmp.Empty()) return;
  BlurBitmap(Bmp, &Radius, 1);
  Bmp.Changed();
}

void GaussianBoxRadii(double Sigma, int (&Radii)[3]) {
  // Box widths whose three-fold convolution has the variance of the Gaussian.
  const double wIdeal = std::sqrt(12 * Sigma * Sigma / 3 + 1);
  // Worked case σ = 2: wIdeal = √17 ≈ 4.12, wl = 3, wu = 5, mIdeal = (48 − 27 − 36 − 9)/(−16) =
  // 1.5, m = 2, radii {1, 1, 2}. Small σ such as 0.1 gives radii {0, 0, 0}, and the blur does
  // nothing.
  int wl = static_cast<int>(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * Sigma * Sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
  const auto m = Round(mIdeal);
  for (int i = 0; i < 3; ++i) Radii[i] = ((i < m ? wl : wu) - 1) / 2;
}

void GaussianBlur(TBitmap32& Bmp, double Sigma) {
  // The negated test also rejects NaN; Changed is still called when the radii all come out 0.
  if (!(Sigma > 0) || Bmp.Empty()) return;
  int radii[3];
  GaussianBoxRadii(std::min(Sigma, 1e6), radii);
  BlurBitmap(Bmp, radii, 3);
  Bmp.Changed();
}

void FastBlur(TBitmap32& Bmp, double Radius) {
  if (!(Radius > 0) || Bmp.Empty()) return;
  // Three equal boxes of about a third of the radius, never below 1: Radius 1 gives r = 1, Radius
  // 10 gives r = 3.
  const int r = static_cast<int>(std::max<std::int64_t>(1, Round(std::min(Radius, 1e6) / 3)));
  const int radii[3] = {r, r, r};
  BlurBitmap(Bmp, radii, 3);
  Bmp.Changed();
}

std::uint8_t Intensity(TColor32 C) {
  // The weights sum to 256, so the shift yields a weighted mean; white gives (255·256 + 128) >> 8
  // = 255.
  return static_cast<std::uint8_t>((RedComponent(C) * 77 + GreenComponent(C) * 150 + BlueComponent(C) * 29 + 128) >> 8);
}

TColor32 Gray32(std::uint8_t I, std::uint8_t Alpha) { return Color32(I, I, I, Alpha); }

// Alpha is kept; an empty bitmap runs no iterations but still reports a change.
void GrayScale(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i)
    p[i] = Gray32(Intensity(p[i]), AlphaComponent(p[i]));
  Bmp.Changed();
}

// Low-alpha pixels lose colour precision here, so unpremultiplying afterwards does not restore
// them exactly.
void PremultiplyBitmap(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i) p[i] = Premultiply(p[i]);
  Bmp.Changed();
}

// Fully transparent pixels come out as 0, whatever colour they held.
void UnpremultiplyBitmap(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i) p[i] = Unpremultiply(p[i]);
  Bmp.Changed();
}

namespace {

// Hue sector arithmetic shared by HSL and HSV: Hue in 0..1, returns the channel for offset.
double HueChannel(double M1, double M2, double H) {
  // After wrapping H into 0..1 the channel rises from M1 to M2 over the first sixth, stays at M2
  // until one half, falls back by two thirds and is M1 for the rest.
  H -= std::floor(H);
  if (H * 6 < 1) return M1 + (M2 - M1) * H * 6;
  if (H * 2 < 1) return M2;
  if (H * 3 < 2) return M1 + (M2 - M1) * (2.0 / 3 - H) * 6;
  return M1;
}

std::uint8_t ToByte(double V) { return static_cast<std::uint8_t>(EnsureRange<std::int64_t>(Round(V * 255), 0, 255)); }

double HueOf(double R, double G, double B, double Max, double Delta) {
  // The hue sector follows the largest channel, and the result is a fraction of a turn in 0..1:
  // pure blue gives (4 + 0)/6 ≈ 0.667.
  if (Delta <= 0) return 0;
  double h;
  if (Max == R)
    h = (G - B) / Delta;
  else if (Max == G)
    h = 2 + (B - R) / Delta;
  else
    h = 4 + (R - G) / Delta;
  h /= 6;
  return h < 0 ? h + 1 : h;
}

}  // namespace

void RGBtoHSL(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& L) {
  const double r = RedComponent(C) / 255.0, g = GreenComponent(C) / 255.0, b = BlueComponent(C) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn, l = (mx + mn) / 2;
  // A grey (d == 0) has saturation 0, which also avoids dividing by mx + mn = 0 for black.
  const double s = d == 0 ? 0 : (l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn));
  const double h = HueOf(r, g, b, mx, d);
  const auto hb = EnsureRange<std::int64_t>(Round(h * 255), 0, 255);
  H = static_cast<std::uint8_t>(hb == 255 ? 0 : hb);  // a full turn is red again
  S = ToByte(s);
  L = ToByte(l);
}

TColor32 HSLtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t L, std::uint8_t A) {
  const double h = H / 255.0, s = S / 255.0, l = L / 255.0;
  // Zero saturation is a grey of lightness L, hue ignored.
  if (S == 0) return Color32(L, L, L, A);
  // m2 is the largest and m1 the smallest channel, and red, green and blue sample the hue a third
  // of a turn apart.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  return Color32(ToByte(HueChannel(m1, m2, h + 1.0 / 3)), ToByte(HueChannel(m1, m2, h)),
                 ToByte(HueChannel(m1, m2, h - 1.0 / 3)), A);
}

void RGBtoHSV(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& V) {
  const double r = RedComponent(C) / 255.0, g = GreenComponent(C) / 255.0, b = BlueComponent(C) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  const double h = HueOf(r, g, b, mx, d);
  const auto hb = EnsureRange<std::int64_t>(Round(h * 255), 0, 255);
  H = static_cast<std::uint8_t>(hb == 255 ? 0 : hb);
  S = ToByte(mx == 0 ? 0 : d / mx);
  V = ToByte(mx);
}

TColor32 HSVtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t V, std::uint8_t A) {
  if (S == 0) return Color32(V, V, V, A);
  const double h = H / 255.0 * 6, s = S / 255.0, v = V / 255.0;
  // H = 255 gives h = 6, sector 0 and f = 0, so r = v and g = b = v(1 − s), red again like H = 0.
  const int i = static_cast<int>(std::floor(h)) % 6;
  const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return Color32(ToByte(r), ToByte(g), ToByte(b), A);
}

}  // namespace kw
