/*
 * Stores the pixels of a TBitmap32 and implements its drawing: resizing, property setters, change
 * notification, copying between bitmaps, rectangle fills, frames, and aliased and anti-aliased
 * lines. FBits holds the pixels row by row, Width * Height TColor32 values, with alpha in the top
 * byte. Mutating calls end in Changed, which fires OnChange at once or, between BeginUpdate and
 * EndUpdate, saves one notification for the last EndUpdate. Blending uses BlendOver, with SSE2 and
 * AVX2 span versions that give the same values on blocks whose destination pixels are all opaque.
 * Draw passes rows to CombineSpan, which copies, keys, calls a custom handler or blends, according
 * to the source's draw mode.
 */
#include "platform/gfx/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gfx/Blend.h"

namespace kw {

namespace {

#if defined(__SSE2__)
// Four pixels at a time while the destination is opaque (the common case of drawing onto a
// form): d = (s * a + d * (255 - a)) / 255 per channel, rounded exactly as BlendOver does.
// Blocks with a non-opaque destination fall back to the scalar blend. No shortcut for clear
// or opaque source blocks: on anti-aliased art they mispredict more than they save.
inline int BlendSpanOpaqueDst(const TColor32* S, TColor32* D, int N) {
  // Alpha byte mask; a block takes the vector path only when every destination alpha is 0xFF, and
  // the mask is ORed back in at the store.
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
  int i = 0;
  for (; i + 4 <= N; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
    // movemask gives one bit per byte; 0xFFFF means all 16 bytes compared equal, so all four
    // pixels are opaque.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int k = i; k < i + 4; ++k) D[k] = BlendOver(S[k], D[k]);
      continue;
    }
    auto half = [&](__m128i S16, __m128i D16) {
      // Copies each pixel's alpha word (the last of its four) into all four of its words; the
      // alpha word's own result is thrown away when amask is ORed in.
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(S16, 0xFF), 0xFF);
      // d * 256 - d gives d * 255 without a multiply.
      const __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(D16, 8), D16);  // as in the AVX2 form
      const __m128i t = _mm_add_epi16(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(S16, D16), a)), c128);
      // (t + (t >> 8)) >> 8 divides by 255 with rounding, matching BlendOver; e.g. s 255, a 128, d
      // 0: t = 32640 + 128 = 32768, then (32768 + 128) >> 8 = 128.
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    // packus narrows the 16-bit results back to bytes; all of them are already in 0..255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
  }
  // Returns how many pixels were done, a multiple of 4; the caller finishes the remainder.
  return i;
}
#endif

#if defined(__x86_64__)
// The same eight pixels at a time where the processor has AVX2 (checked once at run time).
__attribute__((target("avx2"))) inline __m256i BlendHalfAvx2(__m256i S16, __m256i D16, __m256i C128) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(S16, 0xFF), 0xFF);
  // s*a + d*(255-a) = d*255 + (s-d)*a; the wrapped 16-bit arithmetic is exact because the
  // true result lies in 0..65025.
  const __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(D16, 8), D16);
  const __m256i t = _mm256_add_epi16(_mm256_add_epi16(d255, _mm256_mullo_epi16(_mm256_sub_epi16(S16, D16), a)), C128);
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) int BlendSpanOpaqueDstAvx2(const TColor32* S, TColor32* D, int N) {
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256(), c128 = _mm256_set1_epi16(128);
  int i = 0;
  for (; i + 8 <= N; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(S + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D + i));
    // -1 means all 32 byte-compare bits are set, so all eight pixels are opaque.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, amask), amask)) != -1) {
      for (int k = i; k < i + 8; ++k) D[k] = BlendOver(S[k], D[k]);
      continue;
    }
    const __m256i lo = BlendHalfAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), c128);
    const __m256i hi = BlendHalfAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), c128);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), amask));
  }
  return i;
}

#endif

// One colour blended over a span of opaque pixels, exactly as BlendOver does it:
// per channel t = c * a + d * (255 - a) + 128, then (t + t / 256) / 256. The colour's part
// is worked out once. Blocks holding a pixel that is not opaque take the scalar blend.
// Returns how many pixels were done (whole blocks).
#if defined(__SSE2__)
int BlendSolidSse2(TColor32 C, TColor32* D, int N) {
  const std::uint32_t a = C >> 24;
  // The colour's part c * a + 128 is at most 255 * 255 + 128 = 65153, which fits in 16 bits read
  // as unsigned; the later logical shifts treat it that way.
  const auto part = [&](int Shift) { return static_cast<std::int16_t>(((C >> Shift) & 0xFF) * a + 128); };
  // Byte order within a pixel is B, G, R, A, hence shifts 0, 8, 16 and a zero alpha word that
  // amask overwrites.
  const __m128i k = _mm_setr_epi16(part(0), part(8), part(16), 0, part(0), part(8), part(16), 0);
  const __m128i m = _mm_set1_epi16(static_cast<std::int16_t>(255 - a));
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= N; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int j = i; j < i + 4; ++j) D[j] = BlendOver(C, D[j]);
      continue;
    }
    // d * (255 - a) + k is at most 65025 + 128, so the 16-bit sum does not overflow.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), m), k);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), m), k);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_or_si128(_mm_packus_epi16(lo, hi), amask));
  }
  return i;
}
#endif

#if defined(__x86_64__)
// The same, eight pixels at a time where the processor has AVX2.
__attribute__((target("avx2"))) int BlendSolidAvx2(TColor32 C, TColor32* D, int N) {
  const std::uint32_t a = C >> 24;
  const auto part = [&](int Shift) { return static_cast<std::int16_t>(((C >> Shift) & 0xFF) * a + 128); };
  const __m256i k = _mm256_setr_epi16(part(0), part(8), part(16), 0, part(0), part(8), part(16), 0, part(0), part(8),
                                      part(16), 0, part(0), part(8), part(16), 0);
  const __m256i m = _mm256_set1_epi16(static_cast<std::int16_t>(255 - a));
  const __m256i amask = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= N; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, amask), amask)) != -1) {
      for (int j = i; j < i + 8; ++j) D[j] = BlendOver(C, D[j]);
      continue;
    }
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), m), k);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), m), k);
    lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), amask));
  }
  return i;
}

#endif

#if defined(__x86_64__)
// KW_GFX_NO_AVX2 forces the SSE2 paths, so that they are tested on machines with AVX2 too.
const bool kHasAvx2 = __builtin_cpu_supports("avx2") && !std::getenv("KW_GFX_NO_AVX2");
#endif

void BlendSpan(const TColor32* S, TColor32* D, int N, std::uint32_t M) {
  // M is the master alpha; at 255 the source alpha alone drives the blend, and the vector paths
  // apply.
  if (M >= 255) {
    int i = 0;
#if defined(__x86_64__)
    // AVX2 takes whole blocks of 8, SSE2 blocks of 4 from what is left, and the scalar loop the
    // rest; e.g. N = 21 gives 16 by AVX2, 4 by SSE2 and 1 by the scalar loop.
    if (kHasAvx2) i = BlendSpanOpaqueDstAvx2(S, D, N);
#endif
#if defined(__SSE2__)
    i += BlendSpanOpaqueDst(S + i, D + i, N - i);
#endif
    for (; i < N; ++i) D[i] = BlendOver(S[i], D[i]);
  } else if (M > 0) {
    // A master alpha below 255 scales each source alpha first; a master alpha of 0 draws nothing.
    for (int i = 0; i < N; ++i) D[i] = BlendOver(ScaleAlpha(S[i], M), D[i]);
  }
}

}  // namespace

void BlendSolidSpan(TColor32 C, TColor32* D, int N) {
  const std::uint32_t a = C >> 24;
  // A fully transparent colour or an empty span changes nothing.
  if (a == 0 || N <= 0) return;
  if (a == 255) {
    // An opaque colour simply replaces the pixels.
    std::fill_n(D, N, C);
    return;
  }
  int i = 0;
#if defined(__x86_64__)
  if (kHasAvx2) i = BlendSolidAvx2(C, D, N);
#endif
#if defined(__SSE2__)
  i += BlendSolidSse2(C, D + i, N - i);
#endif
  for (; i < N; ++i) D[i] = BlendOver(C, D[i]);
}

void CombineSpan(const TBitmap32& Src, const TColor32* S, TColor32* D, int N) {
  switch (Src.GetDrawMode()) {
    // Opaque mode copies the source pixels as they are, alpha included.
    case dmOpaque: std::memmove(D, S, sizeof(TColor32) * N); break;
    case dmTransparent: {
      // OuterColor serves as the colour key; only exact 32-bit matches, alpha included, are
      // skipped.
      const TColor32 key = Src.GetOuterColor();
      for (int i = 0; i < N; ++i)
        if (S[i] != key) D[i] = S[i];
      break;
    }
    case dmCustom:
      if (const auto& ev = Src.GetOnPixelCombine()) {
        for (int i = 0; i < N; ++i) ev(S[i], D[i], Src.GetMasterAlpha());
        break;
      }
      // A custom mode without a handler blends like dmBlend.
      [[fallthrough]];
    case dmBlend: BlendSpan(S, D, N, Src.GetMasterAlpha()); break;
  }
}

// Starts empty with a nearest-neighbour resampler; SetResampler keeps FResampler non-null by
// putting a new one in place of null.
TBitmap32::TBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}
TBitmap32::TBitmap32(int W, int H) : TBitmap32() { SetSize(W, H); }
TBitmap32::~TBitmap32() = default;

void TBitmap32::SetSize(int W, int H) {
  // Negative sizes count as 0, and a zero side empties both; e.g. SetSize(5, 0) gives 0x0.
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == 0 || H == 0) W = H = 0;
  // The same size keeps the pixels and sends no notification.
  if (W == FWidth && H == FHeight) return;
  FWidth = W;
  FHeight = H;
  // A new size throws away every pixel and fills with 0.
  FBits.assign(static_cast<std::size_t>(W) * H, 0);
  Changed();
}

void TBitmap32::Clear(TColor32 Color) {
  std::fill(FBits.begin(), FBits.end(), Color);
  Changed();
}

TColor32 TBitmap32::GetPixelS(int X, int Y) const {
  // Reads outside the bitmap return 0 instead of touching memory.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  return GetPixel(X, Y);
}

void TBitmap32::SetPixelS(int X, int Y, TColor32 C) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  SetPixel(X, Y, C);
}

// No bounds check: X and Y must already lie inside the bitmap; SetPixelTS below checks first.
void TBitmap32::SetPixelT(int X, int Y, TColor32 C) {
  TColor32& d = GetScanLine(Y)[X];
  d = BlendOver(C, d);
}

void TBitmap32::SetPixelTS(int X, int Y, TColor32 C) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  SetPixelT(X, Y, C);
}

// ---- properties and notification ----

void TBitmap32::SetDrawMode(TDrawMode Value) {
  if (FDrawMode == Value) return;
  FDrawMode = Value;
  Changed();
}

void TBitmap32::SetCombineMode(TCombineMode Value) {
  if (FCombineMode == Value) return;
  FCombineMode = Value;
  Changed();
}

void TBitmap32::SetMasterAlpha(std::uint32_t Value) {
  // Values above 255 are clamped; e.g. 300 becomes 255.
  Value = std::min<std::uint32_t>(Value, 255);
  if (FMasterAlpha == Value) return;
  FMasterAlpha = Value;
  Changed();
}

void TBitmap32::SetOuterColor(TColor32 Value) {
  if (FOuterColor == Value) return;
  FOuterColor = Value;
  Changed();
}

void TBitmap32::SetWrapMode(TWrapMode Value) {
  if (FWrapMode == Value) return;
  FWrapMode = Value;
  Changed();
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> Value) {
  FResampler = Value ? std::move(Value) : std::make_unique<TNearestResampler>();
  Changed();
}

std::string TBitmap32::GetResamplerClassName() const { return FResampler->ClassName(); }

void TBitmap32::SetResamplerClassName(const std::string& Value) {
  // The same name, compared case-insensitively, keeps the current resampler; a name that
  // CreateResampler cannot make leaves it unchanged.
  if (SameText(Value, GetResamplerClassName())) return;
  if (auto r = CreateResampler(Value)) SetResampler(std::move(r));
}

void TBitmap32::EndUpdate() {
  // An unbalanced EndUpdate is ignored instead of driving the count negative.
  if (FUpdateCount == 0) return;
  // Only the outermost EndUpdate notifies, and only if something changed in between.
  if (--FUpdateCount == 0 && FChangePending) Changed();
}

void TBitmap32::Changed() {
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  FChangePending = false;
  if (FOnChange) FOnChange(this);
}

void TBitmap32::Assign(TPersistent* Source) {
  // A null source empties the bitmap.
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  if (auto* src = dynamic_cast<TBitmap32*>(Source)) {
    // Assigning a bitmap to itself does nothing.
    if (src == this) return;
    BeginUpdate();
    // The fields are set directly, bypassing SetSize, so the single Changed below covers size,
    // pixels and properties together.
    FWidth = src->FWidth;
    FHeight = src->FHeight;
    FBits = src->FBits;
    // CopyPropertiesTo nests its own BeginUpdate/EndUpdate inside this one, so its setters only
    // mark a change as pending.
    src->CopyPropertiesTo(*this);
    Changed();
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TBitmap32::AssignTo(TPersistent* Dest) { TPersistent::AssignTo(Dest); }

void TBitmap32::CopyPropertiesTo(TBitmap32& Dst) const {
  Dst.BeginUpdate();
  Dst.SetDrawMode(FDrawMode);
  Dst.SetCombineMode(FCombineMode);
  Dst.SetMasterAlpha(FMasterAlpha);
  Dst.SetOuterColor(FOuterColor);
  Dst.SetWrapMode(FWrapMode);
  // Clones the resampler so the two bitmaps never share one object.
  Dst.SetResampler(FResampler->Clone());
  Dst.EndUpdate();
}

// ---- drawing ----

void TBitmap32::Draw(const TRect& DstRect, const TRect& SrcRect, const TBitmap32& Src) {
  if (DstRect.IsEmpty() || SrcRect.IsEmpty() || Src.Empty() || Empty()) return;
  // Drawing onto itself row by row could read rows already overwritten when the rectangles
  // overlap.
  if (&Src == this) {  // drawing onto itself reads a snapshot
    TBitmap32 copy;
    copy.Assign(const_cast<TBitmap32*>(&Src));
    Draw(DstRect, SrcRect, copy);
    return;
  }
  const TRect clip = IntersectRect(DstRect, GetBoundsRect());
  if (clip.IsEmpty()) return;
  if (DstRect.Width() == SrcRect.Width() && DstRect.Height() == SrcRect.Height()) {
    // Unstretched: only the part of SrcRect that lies inside Src is drawn.
    const int dx = DstRect.Left - SrcRect.Left, dy = DstRect.Top - SrcRect.Top;
    // The source rectangle is cut to Src's bounds, moved into destination space, then cut to this
    // bitmap's bounds.
    const TRect r = IntersectRect(IntersectRect(SrcRect, Src.GetBoundsRect()).Offsetted(dx, dy), clip);
    if (r.IsEmpty()) return;
    for (int y = r.Top; y < r.Bottom; ++y)
      CombineSpan(Src, Src.GetScanLine(y - dy) + (r.Left - dx), GetScanLine(y) + r.Left, r.Width());
  } else {
    // Only destination pixels whose centres map inside the source bitmap are drawn, as in
    // the unstretched case; edges beyond it are not smeared out of the edge pixels.
    const TRect area = IntersectRect(SrcRect, Src.GetBoundsRect());
    if (area.IsEmpty()) return;
    auto span = [](int DLo, int DSize, int SLo, int SSize, int ALo, int AHi, int& From, int& To) {
      // k is the number of destination pixels per source pixel.
      const double k = double(DSize) / SSize;
      // A destination pixel's centre i + 0.5 maps into the source at SLo + (i + 0.5 - DLo) / k;
      // solving for the first centre at or past ALo gives this ceiling. E.g. DLo 0, DSize 20, SLo
      // 0, SSize 10, ALo 3: k = 2, ceil(5.5) = 6, so drawing starts at column 6.
      From = std::max(From, DLo + static_cast<int>(std::ceil((ALo - SLo) * k - 0.5)));
      To = std::min(To, DLo + static_cast<int>(std::ceil((AHi - SLo) * k - 0.5)));
    };
    TRect r = clip;
    span(DstRect.Left, DstRect.Width(), SrcRect.Left, SrcRect.Width(), area.Left, area.Right, r.Left, r.Right);
    span(DstRect.Top, DstRect.Height(), SrcRect.Top, SrcRect.Height(), area.Top, area.Bottom, r.Top, r.Bottom);
    if (r.IsEmpty()) return;
    // The resampler works out each destination row of r and hands it to the callback, which
    // combines it into row Y starting at column X.
    Src.GetResampler()->Stretch(Src, SrcRect, DstRect, r, [&](int Y, int X, const TColor32* P, int N) {
      CombineSpan(Src, P, GetScanLine(Y) + X, N);
    });
  }
  // Reached only when something was drawn; every early return skips the notification.
  Changed();
}

void TBitmap32::Draw(int DstX, int DstY, const TBitmap32& Src) {
  Draw(Bounds(DstX, DstY, Src.GetWidth(), Src.GetHeight()), Src.GetBoundsRect(), Src);
}

void TBitmap32::Draw(int DstX, int DstY, const TRect& SrcRect, const TBitmap32& Src) {
  Draw(Bounds(DstX, DstY, SrcRect.Width(), SrcRect.Height()), SrcRect, Src);
}

void TBitmap32::DrawTo(const TSurface32& Dst, const TRect& DstRect, const TRect& SrcRect) const {
  StretchCopy(Dst, DstRect, const_cast<TBitmap32*>(this)->GetSurface(), SrcRect);
}

// ---- fills and lines ----

void TBitmap32::FillRectS(int X1, int Y1, int X2, int Y2, TColor32 C) {
  // Right and bottom are exclusive; the rectangle is clipped to the bitmap first.
  const TRect r = IntersectRect({X1, Y1, X2, Y2}, GetBoundsRect());
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) std::fill_n(GetScanLine(y) + r.Left, r.Width(), C);
  Changed();
}

void TBitmap32::FillRectTS(int X1, int Y1, int X2, int Y2, TColor32 C) {
  const TRect r = IntersectRect({X1, Y1, X2, Y2}, GetBoundsRect());
  // A fully transparent colour skips both the work and the notification.
  if (r.IsEmpty() || (C >> 24) == 0) return;
  for (int y = r.Top; y < r.Bottom; ++y) BlendSolidSpan(C, GetScanLine(y) + r.Left, r.Width());
  Changed();
}

void TBitmap32::FrameRectS(int X1, int Y1, int X2, int Y2, TColor32 C) {
  if (X2 <= X1 || Y2 <= Y1) return;
  // Batches the up to four line calls into a single notification.
  BeginUpdate();
  HorzLineS(X1, Y1, X2 - 1, C);
  // The bottom edge is drawn only when the height is above 1, the sides only when it is above 2,
  // and the right side only when the width is above 1, so no pixel is drawn twice. E.g. a 1x1
  // frame draws one pixel.
  if (Y2 - 1 > Y1) HorzLineS(X1, Y2 - 1, X2 - 1, C);
  if (Y2 - 2 > Y1) {
    VertLineS(X1, Y1 + 1, Y2 - 2, C);
    if (X2 - 1 > X1) VertLineS(X2 - 1, Y1 + 1, Y2 - 2, C);
  }
  EndUpdate();
}

void TBitmap32::FrameRectTS(int X1, int Y1, int X2, int Y2, TColor32 C) {
  if (X2 <= X1 || Y2 <= Y1) return;
  BeginUpdate();
  HorzLineTS(X1, Y1, X2 - 1, C);
  // The same edge rules keep the corners from being blended twice.
  if (Y2 - 1 > Y1) HorzLineTS(X1, Y2 - 1, X2 - 1, C);
  if (Y2 - 2 > Y1) {
    VertLineTS(X1, Y1 + 1, Y2 - 2, C);
    if (X2 - 1 > X1) VertLineTS(X2 - 1, Y1 + 1, Y2 - 2, C);
  }
  EndUpdate();
}

void TBitmap32::HorzLineS(int X1, int Y, int X2, TColor32 C) {
  if (X1 > X2) std::swap(X1, X2);
  // Line endpoints are inclusive, hence the +1 to reach FillRectS's exclusive bound.
  FillRectS(X1, Y, X2 + 1, Y + 1, C);
}
void TBitmap32::HorzLineTS(int X1, int Y, int X2, TColor32 C) {
  if (X1 > X2) std::swap(X1, X2);
  FillRectTS(X1, Y, X2 + 1, Y + 1, C);
}
void TBitmap32::VertLineS(int X, int Y1, int Y2, TColor32 C) {
  if (Y1 > Y2) std::swap(Y1, Y2);
  FillRectS(X, Y1, X + 1, Y2 + 1, C);
}
void TBitmap32::VertLineTS(int X, int Y1, int Y2, TColor32 C) {
  if (Y1 > Y2) std::swap(Y1, Y2);
  FillRectTS(X, Y1, X + 1, Y2 + 1, C);
}

// Blend picks BlendOver or a plain store at compile time.
template <bool Blend>
void TBitmap32::LineImpl(int X1, int Y1, int X2, int Y2, TColor32 C, bool L) {
  // Steps along the major axis; the minor coordinate of step k is the nearest pixel to the
  // ideal line. Only the steps whose major coordinate lies inside the bitmap are walked.
  const std::int64_t dx = std::int64_t(X2) - X1, dy = std::int64_t(Y2) - Y1;
  const bool steep = std::llabs(dy) > std::llabs(dx);
  const std::int64_t major = steep ? std::llabs(dy) : std::llabs(dx);
  // L decides whether the end point is drawn; e.g. (0, 0) to (3, 0) draws 4 pixels with L set and
  // 3 without.
  const std::int64_t count = major + (L ? 1 : 0);
  // A zero-length line draws a single pixel only when L is set.
  if (count <= 0) return;
  const std::int64_t a0 = steep ? Y1 : X1, b0 = steep ? X1 : Y1, db = steep ? dx : dy;
  const int sa = (steep ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t lim = steep ? FHeight : FWidth, limB = steep ? FWidth : FHeight;
  // k range with 0 <= a0 + sa * k < lim
  std::int64_t k0 = sa > 0 ? -a0 : a0 - (lim - 1), k1 = sa > 0 ? lim - 1 - a0 : a0;
  k0 = std::max<std::int64_t>(k0, 0), k1 = std::min<std::int64_t>(k1, count - 1);
  bool drew = false;
  for (std::int64_t k = k0; k <= k1; ++k) {
    // off = round(k * |db| / major), computed as floor((2k|db| + major) / (2 major)) so halves
    // round up; e.g. major 4, |db| 1, k 2 gives (4 + 4) / 8 = 1.
    const std::int64_t num = 2 * k * std::llabs(db) + major;
    // major 0 means a single point, and this avoids dividing by zero.
    const std::int64_t off = major == 0 ? 0 : num / (2 * major);
    const std::int64_t b = b0 + (db < 0 ? -off : off), a = a0 + sa * k;
    // A minor coordinate off the bitmap skips only this pixel; later steps may come back inside.
    if (b < 0 || b >= limB) continue;
    const int x = static_cast<int>(steep ? b : a), y = static_cast<int>(steep ? a : b);
    TColor32& d = GetScanLine(y)[x];
    d = Blend ? BlendOver(C, d) : C;
    drew = true;
  }
  // Notifies only when a pixel was actually written.
  if (drew) Changed();
}

void TBitmap32::LineS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L) { LineImpl<false>(X1, Y1, X2, Y2, C, L); }
void TBitmap32::LineTS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L) { LineImpl<true>(X1, Y1, X2, Y2, C, L); }

void TBitmap32::BlendPixelCoverage(int X, int Y, TColor32 C, std::uint32_t Coverage) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight || Coverage == 0) return;
  TColor32& d = GetScanLine(Y)[X];
  // ScaleAlpha reduces the colour's alpha by the coverage before blending.
  d = BlendOver(ScaleAlpha(C, Coverage), d);
}

void TBitmap32::LineAS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L) {
  const std::int64_t dx = std::int64_t(X2) - X1, dy = std::int64_t(Y2) - Y1;
  const bool steep = std::llabs(dy) > std::llabs(dx);
  const std::int64_t major = steep ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t count = major + (L ? 1 : 0);
  if (count <= 0) return;
  const std::int64_t a0 = steep ? Y1 : X1;
  const int sa = (steep ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t lim = steep ? FHeight : FWidth;
  std::int64_t k0 = sa > 0 ? -a0 : a0 - (lim - 1), k1 = sa > 0 ? lim - 1 - a0 : a0;
  k0 = std::max<std::int64_t>(k0, 0), k1 = std::min<std::int64_t>(k1, count - 1);
  // Wu's line: each step along the major axis splits its coverage between two minor pixels.
  for (std::int64_t k = k0; k <= k1; ++k) {
    const double t = major == 0 ? 0 : double(k) / major;
    const int m = static_cast<int>(a0 + sa * k);
    const double minor = steep ? X1 + t * dx : Y1 + t * dy;
    const double f = std::floor(minor);
    // Steps whose minor position lies far outside are skipped; BlendPixelCoverage clips the rest
    // pixel by pixel.
    if (f < -1 || f > std::max(FWidth, FHeight)) continue;
    // w is the fraction past the floor on a 0..255 scale; e.g. minor 2.25 gives f 2 and w 64
    // (63.75 rounded), so pixel 2 gets coverage 191 and pixel 3 gets 64.
    const auto w = static_cast<std::uint32_t>(std::lround((minor - f) * 255));
    const int lo = static_cast<int>(f);
    if (steep) {
      BlendPixelCoverage(lo, m, C, 255 - w);
      BlendPixelCoverage(lo + 1, m, C, w);
    } else {
      BlendPixelCoverage(m, lo, C, 255 - w);
      BlendPixelCoverage(m, lo + 1, C, w);
    }
  }
  Changed();
}

void TBitmap32::LineFS(double X1, double Y1, double X2, double Y2, TColor32 C) {
  // Any non-finite coordinate draws nothing.
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return;
  // Pixel centres sit at +0.5; shift to index space and clip the walk to the bitmap.
  X1 -= 0.5, Y1 -= 0.5, X2 -= 0.5, Y2 -= 0.5;
  const double dx = X2 - X1, dy = Y2 - Y1;
  const bool steep = std::fabs(dy) > std::fabs(dx);
  const double a0 = steep ? Y1 : X1, a1 = steep ? Y2 : X2, b0 = steep ? X1 : Y1;
  // A line whose major extent is zero gets slope 0 and touches at most one major position.
  const double slope = (a1 == a0) ? 0 : (steep ? dx / dy : dy / dx);
  const int lim = steep ? FHeight : FWidth;
  // Only whole major positions between the endpoints are visited; e.g. a0 0.2, a1 3.7 visits 1, 2
  // and 3.
  int from = static_cast<int>(std::ceil(std::min(a0, a1))), to = static_cast<int>(std::floor(std::max(a0, a1)));
  from = std::max(from, 0), to = std::min(to, lim - 1);
  for (int m = from; m <= to; ++m) {
    // The minor position is interpolated from the start point for each visited major position.
    const double minor = b0 + (m - a0) * slope;
    const double f = std::floor(minor);
    if (f < -1 || f > std::max(FWidth, FHeight)) continue;
    const auto w = static_cast<std::uint32_t>(std::lround((minor - f) * 255));
    const int lo = static_cast<int>(f);
    if (steep) {
      BlendPixelCoverage(lo, m, C, 255 - w);
      BlendPixelCoverage(lo + 1, m, C, w);
    } else {
      BlendPixelCoverage(m, lo, C, 255 - w);
      BlendPixelCoverage(m, lo + 1, C, w);
    }
  }
  Changed();
}

void TBitmap32::ResetAlpha(std::uint8_t A) {
  // Keeps every pixel's RGB and replaces only its alpha with A.
  for (TColor32& c : FBits) c = SetAlpha(c, A);
  Changed();
}

}  // namespace kw
