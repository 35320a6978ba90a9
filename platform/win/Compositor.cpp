#include "platform/win/Compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/win/WinInternal.h"

namespace kw {

using namespace detail;

namespace {

inline std::uint32_t Div255(std::uint32_t V) { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// Premultiplied source-over with constant alpha, onto an opaque destination row.
void BlendRow(const TColor32* Src, TColor32* Dst, int N, std::uint32_t CA) {
  for (int i = 0; i < N; ++i) {
    TColor32 s = Src[i];
    std::uint32_t a = s >> 24;
    if (CA == 255 && a == 255) {
      Dst[i] = s;
      continue;
    }
    std::uint32_t sa = CA == 255 ? a : Div255(a * CA);
    if (sa == 0) continue;
    TColor32 d = Dst[i];
    std::uint32_t inv = 255 - sa;
    auto ch = [&](int sh) {
      std::uint32_t sc = (s >> sh) & 0xFF;
      if (CA != 255) sc = Div255(sc * CA);
      return std::min<std::uint32_t>(255, sc + Div255(((d >> sh) & 0xFF) * inv));
    };
    Dst[i] = 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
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

}  // namespace

void ComposeScreen(TBitmap32& Screen, const TRect& Area, TColor32 Background) {
  auto& s = WinSys();
  if (Screen.GetWidth() != Area.Width() || Screen.GetHeight() != Area.Height())
    Screen.SetSize(Area.Width(), Area.Height());
  Screen.Clear(Background | 0xFF000000u);
  auto& list = s.TopLevels();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TWindowRec* w = s.Find(*it);
    if (!w || !(w->Style & WS_VISIBLE) || (w->Style & WS_MINIMIZE)) continue;
    bool layered = w->ExStyle & WS_EX_LAYERED;
    if (layered && !w->LayeredBits && !w->HasAttributes) continue;  // layered, never given content
    std::uint32_t ca = layered ? w->Alpha : 255;
    if (ca == 0) continue;
    const TBitmap32* src = layered && w->LayeredBits ? w->LayeredBits.get() : s.SurfaceOf(w);
    if (!src || src->Empty()) continue;
    // Visible part in window coordinates, then in screen-bitmap coordinates.
    TRect wr = w->Rect;
    TRegion vis(TRect(0, 0, std::min(wr.Width(), src->GetWidth()), std::min(wr.Height(), src->GetHeight())));
    if (w->WindowRgn) vis.Intersect(*w->WindowRgn);
    vis.Intersect(Area.Offsetted(-wr.Left, -wr.Top));
    bool perPixel = layered && w->LayeredBits;
    for (auto& band : vis.GetBands())
      for (int y = band.Top; y < band.Bottom; ++y) {
        const TColor32* srow = src->GetScanLine(y);
        TColor32* drow = Screen.GetScanLine(y + wr.Top - Area.Top);
        for (auto& sp : band.Spans) {
          const TColor32* sp0 = srow + sp.Left;
          TColor32* dp0 = drow + sp.Left + wr.Left - Area.Left;
          int n = sp.Right - sp.Left;
          if (perPixel)
            BlendRow(sp0, dp0, n, ca);
          else if (ca < 255)
            FadeRow(sp0, dp0, n, ca);
          else
            std::memcpy(dp0, sp0, sizeof(TColor32) * std::size_t(n));
        }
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
