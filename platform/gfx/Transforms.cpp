#include "platform/gfx/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/gfx/Resamplers.h"
#include "platform/rtl/Math.h"

namespace kw {

TFloatMatrix TFloatMatrix::Then(const TFloatMatrix& N) const {
  return {N.A * A + N.C * B, N.B * A + N.D * B,       N.A * C + N.C * D,
          N.B * C + N.D * D, N.A * E + N.C * F + N.E, N.B * E + N.D * F + N.F};
}

bool TFloatMatrix::Invert(TFloatMatrix& Out) const {
  const double det = A * D - B * C;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double inv = 1.0 / det;
  Out.A = D * inv;
  Out.B = -B * inv;
  Out.C = -C * inv;
  Out.D = A * inv;
  Out.E = -(Out.A * E + Out.C * F);
  Out.F = -(Out.B * E + Out.D * F);
  return true;
}

void TAffineTransformation::Translate(double Dx, double Dy) { FMatrix = FMatrix.Then({1, 0, 0, 1, Dx, Dy}); }
void TAffineTransformation::Scale(double Sx, double Sy) { FMatrix = FMatrix.Then({Sx, 0, 0, Sy, 0, 0}); }
void TAffineTransformation::Skew(double Fx, double Fy) { FMatrix = FMatrix.Then({1, Fy, Fx, 1, 0, 0}); }

void TAffineTransformation::Rotate(double Alpha) {
  const double r = Alpha * std::numbers::pi / 180, s = std::sin(r), c = std::cos(r);
  FMatrix = FMatrix.Then({c, -s, s, c, 0, 0});
}

void TAffineTransformation::Rotate(double Cx, double Cy, double Alpha) {
  Translate(-Cx, -Cy);
  Rotate(Alpha);
  Translate(Cx, Cy);
}

TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint& P) const {
  TFloatMatrix inv;
  return FMatrix.Invert(inv) ? inv.Apply(P) : P;
}

TFloatRect TAffineTransformation::GetTransformedBounds(const TFloatRect& R) const {
  const TFloatPoint p[4] = {Transform({R.Left, R.Top}), Transform({R.Right, R.Top}), Transform({R.Left, R.Bottom}),
                            Transform({R.Right, R.Bottom})};
  TFloatRect b{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (const TFloatPoint& q : p) {
    b.Left = std::min(b.Left, q.X), b.Top = std::min(b.Top, q.Y);
    b.Right = std::max(b.Right, q.X), b.Bottom = std::max(b.Bottom, q.Y);
  }
  return b;
}

namespace {

// Part of a destination row [X0, X1) (as offsets T from the row start) where U0 + T * Du stays
// within [Lo, Hi).
void NarrowSpan(double U0, double Du, double Lo, double Hi, double& T0, double& T1) {
  if (Du == 0) {
    if (U0 < Lo || U0 >= Hi) T0 = T1 = 0;
    return;
  }
  double a = (Lo - U0) / Du, b = (Hi - U0) / Du;
  if (a > b) std::swap(a, b);
  T0 = std::max(T0, a), T1 = std::min(T1, b);
}

#if defined(__SSE2__)

// Bilinear sampling for transforms. Every destination pixel mixes a 2x2 neighbourhood and
// every source pixel lands in several neighbourhoods, so the source area is premultiplied
// once (exact, 16 bits a channel) and each sample is three lerps in floats and one
// reciprocal of the mixed alpha. Rows are converted on first use, so a transform that shows
// part of a large source converts only the rows it touches.

// Index inside [Lo, Hi) standing for I under the access mode; -1 for a transparent sample.
inline int ResolveIndex(int I, int Lo, int Hi, TPixelAccessMode Mode) {
  if (I >= Lo && I < Hi) return I;
  switch (Mode) {
    case pamTransparentEdge: return -1;
    case pamWrap: return Lo + FloorMod(I - Lo, Hi - Lo);
    default: return I < Lo ? Lo : Hi - 1;
  }
}

// One premultiplied pixel: blue, green and red times alpha, alpha times 255; every lane on
// the same 255 * 255 scale, exact in 16 bits.
struct alignas(8) TPremulPixel {
  std::uint16_t V[4];
};

struct alignas(16) TFloatPixel {
  float V[4];
};

// The area with a one-pixel border that holds what the access mode puts there, so every
// neighbourhood a covered destination pixel needs is a plain 2x2 block.
class TPremultipliedArea {
 public:
  TPremultipliedArea(const TBitmap32& Src, const TRect& Area, TPixelAccessMode Mode, std::vector<TPremulPixel>& Store)
      : FSrc(Src), FArea(Area), FMode(Mode), FWidth(Area.Width() + 2), FReady(Area.Height() + 2, 0) {
    Store.resize(static_cast<std::size_t>(FWidth) * (Area.Height() + 2));
    FData = Store.data();
  }
  const TRect& GetArea() const { return FArea; }
  int GetWidth() const { return FWidth; }
  // Pixel (Left - 1, Top - 1) of the bordered area.
  const TPremulPixel* GetData() const { return FData; }
  // Scratch for a stretch run's mixed rows.
  std::vector<TFloatPixel>& GetMixed() { return FMixed; }
  // Row Y (Top - 1 to Bottom) of the bordered area, indexed from its left border.
  const TPremulPixel* Row(int Y) {
    const int r = Y - FArea.Top + 1;
    TPremulPixel* d = FData + static_cast<std::size_t>(r) * FWidth;
    if (!FReady[r]) {
      FReady[r] = 1;
      const int sy = ResolveIndex(Y, FArea.Top, FArea.Bottom, FMode);
      if (sy < 0) {
        std::fill(d, d + FWidth, TPremulPixel{});
        return d;
      }
      const int w = FWidth - 2, l = ResolveIndex(FArea.Left - 1, FArea.Left, FArea.Right, FMode),
                rt = ResolveIndex(FArea.Right, FArea.Left, FArea.Right, FMode);
      Premultiply(FSrc.GetScanLine(sy) + FArea.Left, d + 1, w);
      d[0] = l < 0 ? TPremulPixel{} : d[1 + l - FArea.Left];
      d[w + 1] = rt < 0 ? TPremulPixel{} : d[1 + rt - FArea.Left];
    }
    return d;
  }

 private:
  static void Premultiply(const TColor32* s, TPremulPixel* d, int N) {
    const __m128i zero = _mm_setzero_si128(), alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto premul = [&](__m128i P16) {  // two pixels
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(P16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      return _mm_mullo_epi16(P16, _mm_or_si128(a, alpha255));
    };
    int x = 0;
    for (; x + 4 <= N; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), premul(_mm_unpacklo_epi8(p, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 2), premul(_mm_unpackhi_epi8(p, zero)));
    }
    for (; x < N; ++x)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x),
                       premul(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s[x])), zero)));
  }

  const TBitmap32& FSrc;
  TRect FArea;
  TPixelAccessMode FMode;
  int FWidth;
  TPremulPixel* FData = nullptr;
  std::vector<std::uint8_t> FReady;
  std::vector<TFloatPixel> FMixed;
};

inline __m128 PremulPs(const TPremulPixel& P) {
  return _mm_cvtepi32_ps(
      _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&P)), _mm_setzero_si128()));
}

struct TFracTable {
  float V[256];
  TFracTable() {
    for (int i = 0; i < 256; ++i) V[i] = float(i) / 256;
  }
};
const TFracTable kFrac;

// Straight colour from a premultiplied sum; alpha 0 gives no colour either.
inline TColor32 StraightColor(__m128 Sum) {
  const __m128 a = _mm_shuffle_ps(Sum, Sum, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 rgbMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 inv = _mm_div_ps(_mm_set1_ps(255.0f), _mm_max_ps(a, _mm_set1_ps(1e-6f)));
  const __m128 scale = _mm_or_ps(_mm_and_ps(inv, rgbMask), _mm_set_ps(1.0f / 255, 0, 0, 0));
  const __m128i v = _mm_cvtps_epi32(_mm_min_ps(_mm_mul_ps(Sum, scale), _mm_set1_ps(255.0f)));
  const __m128i p16 = _mm_packs_epi32(v, v);
  const TColor32 c = static_cast<TColor32>(_mm_cvtsi128_si32(_mm_packus_epi16(p16, p16)));
  return c & (0u - TColor32(c > 0x00FFFFFFu));
}

inline __m128 Lerp(__m128 A, __m128 B, __m128 T) { return _mm_add_ps(A, _mm_mul_ps(_mm_sub_ps(B, A), T)); }

inline std::int64_t FloorDiv64(std::int64_t A, std::int64_t B) {  // B > 0
  return A >= 0 ? A / B : -((-A + B - 1) / B);
}

// Steps I in [A, B) of [0, N) where Lo <= floor((F + I * D) / 65536) <= Hi.
void FixedRange(std::int64_t F, std::int64_t D, int Lo, int Hi, int N, int& A, int& B) {
  A = 0, B = N;
  if (Hi < Lo) {
    B = 0;
    return;
  }
  const std::int64_t lo = std::int64_t(Lo) * 65536 - F, hi = (std::int64_t(Hi) + 1) * 65536 - F;  // lo <= I*D < hi
  std::int64_t a, b;
  if (D == 0) {
    if (lo > 0 || hi <= 0) B = 0;
    return;
  }
  if (D > 0) {
    a = -FloorDiv64(-lo, D), b = -FloorDiv64(-hi, D);  // ceil(lo / D), ceil(hi / D)
  } else {
    a = FloorDiv64(-hi, -D) + 1, b = FloorDiv64(-lo, -D) + 1;
  }
  A = static_cast<int>(std::clamp<std::int64_t>(a, 0, N));
  B = static_cast<int>(std::clamp<std::int64_t>(b, A, N));
}

// KW_GFX_NO_AVX2 forces the SSE2 paths, so that they are tested on machines with AVX2 too.
const bool kHasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !std::getenv("KW_GFX_NO_AVX2");

#define KW_AVX2 __attribute__((target("avx2,fma"), always_inline)) inline
// Neighbour pairs of two sample points A and B: (A[0], B[0]) and (A[1], B[1]) as floats.
KW_AVX2 void PairsAvx2(const TPremulPixel* A, const TPremulPixel* B, __m256& Left, __m256& Right) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B));
  Left = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(a, b)));
  Right = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_unpackhi_epi64(a, b)));
}
KW_AVX2 __m256 WeightsAvx2(float A, float B) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(A)), _mm_set1_ps(B), 1);
}
KW_AVX2 __m256 LerpAvx2(__m256 A, __m256 B, __m256 T) { return _mm256_fmadd_ps(_mm256_sub_ps(B, A), T, A); }

// Premultiplied sums of two pixels (one per 128-bit half) to straight colour as 32-bit lanes.
// Alpha that rounds to 0 clears the colour too. The approximate reciprocal is good to 0.1
// of a colour step.
__attribute__((target("avx2,fma"), always_inline)) inline __m256i StraightAvx2(__m256 Sum) {
  const __m256 alphaScale = _mm256_set_ps(1.0f / 255, 0, 0, 0, 1.0f / 255, 0, 0, 0);
  const __m256 k255 = _mm256_set1_ps(255.0f), half255 = _mm256_set1_ps(127.5f);
  const __m256 alpha = _mm256_permute_ps(Sum, _MM_SHUFFLE(3, 3, 3, 3));
  const __m256 seen = _mm256_and_ps(Sum, _mm256_cmp_ps(alpha, half255, _CMP_GT_OQ));
  const __m256 inv = _mm256_rcp_ps(_mm256_max_ps(alpha, half255));
  const __m256 scale = _mm256_blend_ps(_mm256_mul_ps(inv, k255), alphaScale, 0x88);
  return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_mul_ps(seen, scale), k255));
}

// Two samples A and B as straight colours in 32-bit lanes; Steady: both lie on Row with
// vertical weight Wy.
template <bool Steady>
__attribute__((target("avx2,fma"), always_inline)) inline __m256i TwoPixelsAvx2(const TPremulPixel* Data,
                                                                                std::ptrdiff_t Stride,
                                                                                const TPremulPixel* Row, __m256 Wy,
                                                                                std::int64_t FxA, std::int64_t FyA,
                                                                                std::int64_t FxB, std::int64_t FyB) {
  const TPremulPixel* a = (Steady ? Row : Data + (FyA >> 16) * Stride) + (FxA >> 16);
  const TPremulPixel* b = (Steady ? Row : Data + (FyB >> 16) * Stride) + (FxB >> 16);
  const __m256 wx = WeightsAvx2(kFrac.V[(FxA >> 8) & 0xFF], kFrac.V[(FxB >> 8) & 0xFF]);
  const __m256 wy = Steady ? Wy : WeightsAvx2(kFrac.V[(FyA >> 8) & 0xFF], kFrac.V[(FyB >> 8) & 0xFF]);
  __m256 p00, p10, p01, p11;
  PairsAvx2(a, b, p00, p10);
  PairsAvx2(a + Stride, b + Stride, p01, p11);
  return StraightAvx2(LerpAvx2(LerpAvx2(p00, p10, wx), LerpAvx2(p01, p11, wx), wy));
}

#undef KW_AVX2

// The inner run four pixels a step, two per vector; N is a multiple of 4. Data is the area,
// Stride pixels per row; Fx, Fy are 16.16 offsets from its top-left pixel. Steady rows (no
// vertical step, as in every stretch) keep their rows and vertical weight for the run.
template <bool Steady>
__attribute__((target("avx2,fma"))) void SampleRunAvx2(const TPremulPixel* Data, std::ptrdiff_t Stride, std::int64_t Fx,
                                                       std::int64_t Fy, std::int64_t Dx, std::int64_t Dy, int N,
                                                       TColor32* Out) {
  const __m256i order = _mm256_set_epi32(0, 0, 0, 0, 5, 1, 4, 0);
  const TPremulPixel* row = Data + (Fy >> 16) * Stride;
  const __m256 wySteady = _mm256_set1_ps(kFrac.V[(Fy >> 8) & 0xFF]);
  for (int i = 0; i < N; i += 4, Fx += 4 * Dx, Fy += 4 * Dy) {
    const __m256i ab = TwoPixelsAvx2<Steady>(Data, Stride, row, wySteady, Fx, Fy, Fx + Dx, Fy + Dy);
    const __m256i cd =
        TwoPixelsAvx2<Steady>(Data, Stride, row, wySteady, Fx + 2 * Dx, Fy + 2 * Dy, Fx + 3 * Dx, Fy + 3 * Dy);
    // Lanes come out as a c a c | b d b d.
    const __m256i p16 = _mm256_packs_epi32(ab, cd);
    const __m256i p8 = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p16, p16), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm256_castsi256_si128(p8));
  }
}

// Samples A and B (16.16 from column 0) of mixed rows M as straight colours in 32-bit lanes.
__attribute__((target("avx2,fma"), always_inline)) inline __m256i TwoMixedAvx2(const float* M, std::int64_t A,
                                                                               std::int64_t B) {
  const __m256 pa = _mm256_loadu_ps(M + 4 * (A >> 16)), pb = _mm256_loadu_ps(M + 4 * (B >> 16));
  const __m256 wx = WeightsAvx2(kFrac.V[(A >> 8) & 0xFF], kFrac.V[(B >> 8) & 0xFF]);
  return StraightAvx2(LerpAvx2(_mm256_permute2f128_ps(pa, pb, 0x20), _mm256_permute2f128_ps(pa, pb, 0x31), wx));
}

// A stretch run (no vertical step): both source rows are mixed once per column into Mixed,
// then each pixel reads one adjacent pair of mixed columns. N is a multiple of 4; Fx is
// relative to the rows' first pixel.
__attribute__((target("avx2,fma"))) void SampleSteadyRunAvx2(const TPremulPixel* Row0, const TPremulPixel* Row1,
                                                             float Wy, std::int64_t Fx, std::int64_t Dx, int N,
                                                             std::vector<TFloatPixel>& Mixed, TColor32* Out) {
  const std::int64_t last = Fx + (N - 1) * Dx;
  const int lo = static_cast<int>(std::min(Fx, last) >> 16), n = static_cast<int>(std::max(Fx, last) >> 16) + 2 - lo;
  Mixed.resize(static_cast<std::size_t>(n + 1));
  float* m = Mixed[0].V;
  const __m256 wy = _mm256_set1_ps(Wy);
  for (int c = 0; c < n; c += 2) {
    // An odd last column loads one pixel, not past the row.
    const __m128i a = c + 1 < n ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row0 + lo + c))
                                : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row0 + lo + c));
    const __m128i b = c + 1 < n ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row1 + lo + c))
                                : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row1 + lo + c));
    _mm256_storeu_ps(m + 4 * c, LerpAvx2(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(a)),
                                         _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(b)), wy));
  }
  const __m256i order = _mm256_set_epi32(0, 0, 0, 0, 5, 1, 4, 0);
  Fx -= std::int64_t(lo) * 65536;
  for (int i = 0; i < N; i += 4, Fx += 4 * Dx) {
    const __m256i p16 = _mm256_packs_epi32(TwoMixedAvx2(m, Fx, Fx + Dx), TwoMixedAvx2(m, Fx + 2 * Dx, Fx + 3 * Dx));
    const __m256i p8 = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p16, p16), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + i), _mm256_castsi256_si128(p8));
  }
}

// Same sample positions as TLinearResampler::SampleSpan: 16.16 fixed point from the pixel
// centres, 8-bit fractions.
void SampleLinearSpan(TPremultipliedArea& P, TPixelAccessMode Mode, double X, double Y, double DX, double DY, int Count,
                      TColor32* Out) {
  const TRect& area = P.GetArea();
  const std::int64_t fx0 = std::llround((X - 0.5) * 65536.0), fy0 = std::llround((Y - 0.5) * 65536.0);
  const std::int64_t dx = std::llround(DX * 65536.0), dy = std::llround(DY * 65536.0);
  // Neighbourhoods inside the bordered area form one run; the ends (rounding may leave a
  // sample just outside) resolve the edge mode pixel by pixel.
  int ax, bx, ay, by;
  FixedRange(fx0, dx, area.Left - 1, area.Right - 1, Count, ax, bx);
  FixedRange(fy0, dy, area.Top - 1, area.Bottom - 1, Count, ay, by);
  const int i0 = std::max(ax, ay), i1 = std::max(i0, std::min(bx, by));
  const __m128 zero = _mm_setzero_ps();
  auto edge = [&](int I) {
    const std::int64_t fx = fx0 + I * dx, fy = fy0 + I * dy;
    const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
    const int x0 = ResolveIndex(ix, area.Left, area.Right, Mode),
              x1 = ResolveIndex(ix + 1, area.Left, area.Right, Mode);
    const int y0 = ResolveIndex(iy, area.Top, area.Bottom, Mode),
              y1 = ResolveIndex(iy + 1, area.Top, area.Bottom, Mode);
    const TPremulPixel* r0 = y0 < 0 ? nullptr : P.Row(y0);
    const TPremulPixel* r1 = y1 < 0 ? nullptr : P.Row(y1);
    auto at = [&](const TPremulPixel* R, int X) { return R && X >= 0 ? PremulPs(R[X - area.Left + 1]) : zero; };
    const __m128 wx = _mm_set1_ps(kFrac.V[(fx >> 8) & 0xFF]), wy = _mm_set1_ps(kFrac.V[(fy >> 8) & 0xFF]);
    Out[I] = StraightColor(Lerp(Lerp(at(r0, x0), at(r0, x1), wx), Lerp(at(r1, x0), at(r1, x1), wx), wy));
  };
  for (int i = 0; i < i0; ++i) edge(i);
  if (i0 < i1) {
    // The rows of the run lie between those of its ends.
    const int ya = static_cast<int>((fy0 + i0 * dy) >> 16), yb = static_cast<int>((fy0 + (i1 - 1) * dy) >> 16);
    for (int y = std::min(ya, yb), ye = std::max(ya, yb) + 1; y <= ye; ++y) P.Row(y);
    const TPremulPixel* data = P.GetData();
    const std::ptrdiff_t stride = P.GetWidth();
    std::int64_t fx = fx0 + i0 * dx - std::int64_t(area.Left - 1) * 65536,
                 fy = fy0 + i0 * dy - std::int64_t(area.Top - 1) * 65536;
    int i = i0;
    if (kHasAvx2) {
      const int quads = (i1 - i0) / 4 * 4;
      if (dy == 0 && std::llabs(dx) <= 2 * 65536) {
        const TPremulPixel* row = data + (fy >> 16) * stride;
        SampleSteadyRunAvx2(row, row + stride, kFrac.V[(fy >> 8) & 0xFF], fx, dx, quads, P.GetMixed(), Out + i0);
      } else {
        (dy == 0 ? SampleRunAvx2<true> : SampleRunAvx2<false>)(data, stride, fx, fy, dx, dy, quads, Out + i0);
      }
      i += quads, fx += quads * dx, fy += quads * dy;
    }
    for (; i < i1; ++i, fx += dx, fy += dy) {
      const TPremulPixel* r0 =
          data + static_cast<std::ptrdiff_t>(fy >> 16) * stride + static_cast<std::ptrdiff_t>(fx >> 16);
      const TPremulPixel* r1 = r0 + stride;
      const __m128 wx = _mm_set1_ps(kFrac.V[(fx >> 8) & 0xFF]), wy = _mm_set1_ps(kFrac.V[(fy >> 8) & 0xFF]);
      Out[i] = StraightColor(
          Lerp(Lerp(PremulPs(r0[0]), PremulPs(r0[1]), wx), Lerp(PremulPs(r1[0]), PremulPs(r1[1]), wx), wy));
    }
  }
  for (int i = i1; i < Count; ++i) edge(i);
}

// Per-thread store for the premultiplied area, kept between calls up to a limit so repeated
// transforms of one image do not fault fresh pages in every time.
struct TAreaStore {
  std::vector<TPremulPixel> Data;
  bool Busy = false;
};
constexpr std::size_t kKeptAreaPixels = std::size_t(1) << 21;

#endif

}  // namespace

void Transform(TBitmap32& Dst, const TBitmap32& Src, const TAffineTransformation& T) {
  if (Dst.Empty() || Src.Empty()) return;
  TFloatRect sr = T.GetSrcRect();
  if (sr.IsEmpty()) sr = FloatRect(Src.GetBoundsRect());
  const TRect area = IntersectRect(TRect(static_cast<int>(std::floor(sr.Left)), static_cast<int>(std::floor(sr.Top)),
                                         static_cast<int>(std::ceil(sr.Right)), static_cast<int>(std::ceil(sr.Bottom))),
                                   Src.GetBoundsRect());
  TFloatMatrix inv;
  if (area.IsEmpty() || !T.GetMatrix().Invert(inv)) return;
  const TCustomResampler& rs = *Src.GetResampler();
  // Interpolating resamplers cover half a pixel past the source edge (with clamped or
  // transparent neighbours), so a rounded-up destination has no unpainted rim.
  const double reach = rs.GetEdgeReach();
  const TFloatRect region{std::max<double>(sr.Left, area.Left) - reach, std::max<double>(sr.Top, area.Top) - reach,
                          std::min<double>(sr.Right, area.Right) + reach,
                          std::min<double>(sr.Bottom, area.Bottom) + reach};
  const TFloatRect b = T.GetTransformedBounds(region);
  if (!std::isfinite(b.Left) || !std::isfinite(b.Top) || !std::isfinite(b.Right) || !std::isfinite(b.Bottom)) return;
  const TRect db = IntersectRect(
      TRect(static_cast<int>(std::max(-1.0, std::floor(b.Left))), static_cast<int>(std::max(-1.0, std::floor(b.Top))),
            static_cast<int>(std::min<double>(Dst.GetWidth(), std::ceil(b.Right))),
            static_cast<int>(std::min<double>(Dst.GetHeight(), std::ceil(b.Bottom)))),
      Dst.GetBoundsRect());
  if (db.IsEmpty()) return;
  std::vector<TColor32> buf(db.Width());
  // Hands each destination row's span of centres that map inside the region to Sample.
  auto spans = [&](auto&& Sample) {
    for (int y = db.Top; y < db.Bottom; ++y) {
      const TFloatPoint p0 = inv.Apply({db.Left + 0.5, y + 0.5});
      double t0 = 0, t1 = db.Width();
      NarrowSpan(p0.X, inv.A, region.Left, region.Right, t0, t1);
      NarrowSpan(p0.Y, inv.B, region.Top, region.Bottom, t0, t1);
      const int x0 = static_cast<int>(std::ceil(t0 - 1e-9)), x1 = static_cast<int>(std::ceil(t1 - 1e-9));
      if (x1 <= x0) continue;
      Sample(p0.X + x0 * inv.A, p0.Y + x0 * inv.B, x1 - x0);
      CombineSpan(Src, buf.data(), Dst.GetScanLine(y) + db.Left + x0, x1 - x0);
    }
  };
#if defined(__SSE2__)
  // Premultiplying the area pays off unless the destination samples only a sliver of it.
  if (dynamic_cast<const TLinearResampler*>(&rs) &&
      std::int64_t(area.Width()) * area.Height() <= 4 * std::int64_t(db.Width()) * db.Height()) {
    thread_local TAreaStore store;
    std::vector<TPremulPixel> own;  // a combine callback that transforms again gets its own store
    struct TClaim {
      TAreaStore& S;
      bool Shared;
      ~TClaim() {
        if (!Shared) return;
        if (S.Data.size() > kKeptAreaPixels) std::vector<TPremulPixel>().swap(S.Data);
        S.Busy = false;
      }
    } claim{store, !store.Busy};
    store.Busy = true;
    TPremultipliedArea pa(Src, area, rs.GetPixelAccessMode(), claim.Shared ? store.Data : own);
    const TPixelAccessMode mode = rs.GetPixelAccessMode();
    spans([&](double X, double Y, int N) { SampleLinearSpan(pa, mode, X, Y, inv.A, inv.B, N, buf.data()); });
  } else
#endif
    spans([&](double X, double Y, int N) { rs.SampleSpan(Src, area, X, Y, inv.A, inv.B, N, buf.data()); });
  Dst.Changed();
}

}  // namespace kw
