#include "platform/win/Compositor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win/Gdi.h"
#include "platform/win/WinInternal.h"

namespace kw {

using namespace detail;

namespace {

inline std::uint32_t Div255(std::uint32_t V) { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// Two channels at once: each 8-bit lane of X & 0x00FF00FF times C / 255, rounded.
inline std::uint32_t ScaleLanes(std::uint32_t X, std::uint32_t C) {
  std::uint32_t t = X * C + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
// Lane-wise sum saturated at 255 (a source that is not properly premultiplied must not
// spill into the neighbouring channel).
inline std::uint32_t AddLanes(std::uint32_t A, std::uint32_t B) {
  std::uint32_t t = A + B;
  std::uint32_t over = t & 0x01000100u;
  return (t | (over - (over >> 8))) & 0x00FF00FFu;
}

// Premultiplied source-over with constant alpha, onto an opaque destination row.
void BlendRow(const TColor32* Src, TColor32* Dst, int N, std::uint32_t CA) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, with the same rounding as the lanes below: every product of two
  // bytes plus 128 and its high byte fits 16 bits, so the division by 255 is exact.
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), ca = _mm_set1_epi16(std::int16_t(CA));
  const __m128i amask = _mm_set1_epi32(static_cast<int>(0xFF000000u)), c255 = _mm_set1_epi16(255);
  auto div255 = [&](__m128i T) {  // T = x * c, 16-bit lanes
    T = _mm_add_epi16(T, c128);
    return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
  };
  auto alphas = [](__m128i P16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(P16, 0xFF), 0xFF); };
  for (; i + 4 <= N; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if (CA != 255) {
      slo = div255(_mm_mullo_epi16(slo, ca));
      shi = div255(_mm_mullo_epi16(shi, ca));
    }
    const __m128i dlo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alphas(slo))));
    const __m128i dhi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, alphas(shi))));
    const __m128i sp = _mm_packus_epi16(slo, shi);
    const __m128i out = _mm_or_si128(_mm_adds_epu8(sp, _mm_packus_epi16(dlo, dhi)), amask);
    // A fully transparent source leaves the destination as it is, alpha byte included.
    const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(sp, amask), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i),
                     _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out)));
  }
#endif
  for (; i < N; ++i) {
    TColor32 s = Src[i];
    std::uint32_t srb = s & 0x00FF00FFu, sag = (s >> 8) & 0x00FF00FFu;
    if (CA != 255) srb = ScaleLanes(srb, CA), sag = ScaleLanes(sag, CA);
    std::uint32_t sa = sag >> 16;
    if (sa == 0) continue;
    if (sa == 255) {
      Dst[i] = 0xFF000000u | srb | ((sag & 0xFF) << 8);
      continue;
    }
    TColor32 d = Dst[i];
    std::uint32_t inv = 255 - sa;
    std::uint32_t rb = AddLanes(srb, ScaleLanes(d & 0x00FF00FFu, inv));
    std::uint32_t g = AddLanes(sag & 0xFF, ScaleLanes((d >> 8) & 0xFF, inv));
    Dst[i] = 0xFF000000u | rb | (g << 8);
  }
}

// Constant-alpha blend of opaque pixels.
void FadeRow(const TColor32* Src, TColor32* Dst, int N, std::uint32_t CA) {
  std::uint32_t inv = 255 - CA;
  for (int i = 0; i < N; ++i) {
    TColor32 s = Src[i], d = Dst[i];
    auto ch = [&](int sh) { return Div255(((s >> sh) & 0xFF) * CA + ((d >> sh) & 0xFF) * inv); };
    Dst[i] = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
  }
}

// Opaque pixels except those of the key colour, with constant alpha.
void KeyedRow(const TColor32* Src, TColor32* Dst, int N, std::uint32_t CA, TColor32 Key) {
  for (int i = 0; i < N; ++i) {
    if ((Src[i] | 0xFF000000u) == Key) continue;
    if (CA == 255)
      Dst[i] = Src[i] | 0xFF000000u;
    else
      FadeRow(Src + i, Dst + i, 1, CA);
  }
}

}  // namespace

void ComposeScreen(TBitmap32& Screen, const TRect& Area, TColor32 Background) {
  if (Screen.GetWidth() != Area.Width() || Screen.GetHeight() != Area.Height())
    Screen.SetSize(Area.Width(), Area.Height());
  ComposeScreen(Screen, Area, Background, TRegion(Area));
}

void ComposeScreen(TBitmap32& Screen, const TRect& Area, TColor32 Background, const TRegion& Dirty) {
  auto& s = WinSys();
  if (Screen.GetWidth() != Area.Width() || Screen.GetHeight() != Area.Height()) return;
  const TRegion clip = TRegion::Combine(Dirty, TRegion(Area), RGN_AND);
  if (clip.IsEmpty()) return;
  // Top to bottom: what each window shows (screen coordinates), minus what opaque windows
  // above it cover; then draw bottom to top so that layered windows blend over their base.
  struct TLayer {
    const TBitmap32* Src;
    TRect Rect;
    TRegion Visible;
    std::uint32_t Alpha;
    bool PerPixel;
    TColor32 Key;  // colour-keyed pixels are left out; 0 = no key
  };
  std::vector<TLayer> layers;
  TRegion covered;
  TRegion uncovered = clip;  // what no opaque window hides yet: below that, nothing shows
  for (HWND h : s.TopLevels()) {
    if (uncovered.IsEmpty()) break;
    TWindowRec* w = s.Find(h);
    if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE)) continue;
    bool layered = w->ExStyle & WS_EX_LAYERED;
    if (layered && !w->LayeredBits && !w->HasAttributes) continue;  // layered, never given content
    std::uint32_t ca = layered ? w->Alpha : 255;
    if (ca == 0) continue;
    const TBitmap32* src = layered && w->LayeredBits ? w->LayeredBits.get() : s.SurfaceOf(w);
    if (!src || src->Empty()) continue;
    TRect wr = w->Rect;
    TRegion vis(TRect(0, 0, std::min(wr.Width(), src->GetWidth()), std::min(wr.Height(), src->GetHeight())));
    if (w->WindowRgn) vis.Intersect(*w->WindowRgn);
    vis.Offset(wr.Left, wr.Top);
    vis.Intersect(clip);
    vis.Subtract(covered);
    if (vis.IsEmpty()) continue;
    bool perPixel = layered && w->LayeredBits;
    TColor32 key = layered && !perPixel && w->ColorKey != CLR_INVALID ? ColorRefToPixel(w->ColorKey) : 0;
    if (!perPixel && ca == 255 && !key) {
      covered.Union(vis);
      uncovered.Subtract(vis);
    }
    layers.push_back({src, wr, std::move(vis), ca, perPixel, key});
  }
  TRegion background = TRegion::Combine(clip, covered, RGN_DIFF);
  for (auto& band : background.GetBands())
    for (int y = band.Top; y < band.Bottom; ++y)
      for (auto& sp : band.Spans)
        std::fill_n(Screen.GetScanLine(y - Area.Top) + sp.Left - Area.Left, sp.Right - sp.Left,
                    Background | 0xFF000000u);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    for (auto& band : it->Visible.GetBands())
      for (int y = band.Top; y < band.Bottom; ++y) {
        const TColor32* srow = it->Src->GetScanLine(y - it->Rect.Top);
        TColor32* drow = Screen.GetScanLine(y - Area.Top);
        for (auto& sp : band.Spans) {
          const TColor32* sp0 = srow + sp.Left - it->Rect.Left;
          TColor32* dp0 = drow + sp.Left - Area.Left;
          int n = sp.Right - sp.Left;
          if (it->Key)
            KeyedRow(sp0, dp0, n, it->Alpha, it->Key);
          else if (it->PerPixel)
            BlendRow(sp0, dp0, n, it->Alpha);
          else if (it->Alpha < 255)
            FadeRow(sp0, dp0, n, it->Alpha);
          else
            std::memcpy(dp0, sp0, sizeof(TColor32) * std::size_t(n));
        }
      }
}

bool SnapshotWindow(HWND Wnd, TBitmap32& Out) {
  auto& s = WinSys();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return false;
  if (!w->Parent && w->LayeredBits) {
    Out.SetSize(w->LayeredBits->GetWidth(), w->LayeredBits->GetHeight());
    for (int y = 0; y < Out.GetHeight(); ++y) {
      std::fill_n(Out.GetScanLine(y), Out.GetWidth(), 0);
      BlendRow(w->LayeredBits->GetScanLine(y), Out.GetScanLine(y), Out.GetWidth(), w->Alpha);
    }
    return true;
  }
  TPoint origin;
  VisibleRegion(w, false, origin);
  TBitmap32* surf = s.SurfaceOf(w);
  if (!surf) return false;
  Out.SetSize(w->Rect.Width(), w->Rect.Height());
  for (int y = 0; y < Out.GetHeight(); ++y)
    for (int x = 0; x < Out.GetWidth(); ++x) Out.SetPixel(x, y, surf->GetPixelS(x + origin.X, y + origin.Y));
  return true;
}

}  // namespace kw
