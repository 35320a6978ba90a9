/*
 * Implements the edge fading declared in the header. MakeBmp fills a new picture with the source's
 * average colour and copies the untouched top-left area. It then fades the corner through
 * DrawBKImageCross, the right band column by column and the bottom band through
 * DrawVerticalTransition, and assigns the result back. Every blend goes through Mix, so each
 * written pixel is opaque.
 */
#include "src/resources/uBitmapHelper.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/win/Gdi.h"
#include "platform/win/SysServices.h"

namespace kw {

namespace {

// Src blended over Dst with constant alpha A (straight colours, the result opaque).
inline TColor32 Mix(TColor32 Src, TColor32 Dst, int A) {
  // Clamping lets the fades pass any int alpha.
  return Lerp32(Src, Dst, static_cast<std::uint32_t>(std::clamp(A, 0, 255))) | 0xFF000000u;
}

// Integer means of red, green and blue (an empty picture counts one pixel).
TColor AverageOf(const TBitmap32& B) {
  std::uint64_t r = 0, g = 0, b = 0;
  const std::uint64_t n = static_cast<std::uint64_t>(B.GetWidth()) * B.GetHeight();
  const TColor32* p = B.GetBits();
  for (std::uint64_t i = 0; i < n; ++i) {
    r += RedComponent(p[i]);
    g += GreenComponent(p[i]);
    b += BlueComponent(p[i]);
  }
  // An empty picture divides by one and so averages to black. The sums are 64-bit, so large
  // pictures cannot overflow them.
  const std::uint64_t d = n ? n : 1;
  return TColor((r / d) | ((g / d) << 8) | ((b / d) << 16));
}

}  // namespace

void DrawBKImageCross(TBitmap32& Dst, const TBitmap32& Src, int X, int Y, int n) {
  for (int j = 0; j < n; ++j) {
    const int y = Y + j;
    if (y < 0 || y >= Dst.GetHeight() || y >= Src.GetHeight()) continue;
    for (int i = 0; i < n; ++i) {
      const int x = X + i;
      if (x < 0 || x >= Dst.GetWidth() || x >= Src.GetWidth()) continue;
      // Example: i = 3, j = 4 gives distance 5 and alpha 255 − 13 = 242. The cap at 99 keeps alpha
      // at 3 or more.
      const double dist = std::min(std::sqrt(double(i) * i + double(j) * j), 99.0);
      const int a = 255 - static_cast<int>(Round(dist * 2.55));
      Dst.SetPixel(x, y, Mix(Src.GetPixel(x, y), Dst.GetPixel(x, y), a));
    }
  }
}

int DrawVerticalTransition(TBitmap32& dcDes, const TBitmap32& dcSrc, const TRect& rc, int nBeginTransparent,
                           int nEndTransparent) {
  const int rows = rc.Height();
  // a is the opacity at the more transparent end and b the opacity at the less transparent end.
  // For 0 and 100 percent, a = 0 and b = 255.
  const int a = (100 - std::max(nBeginTransparent, nEndTransparent)) * 255 / 100;
  const int b = 255 - std::min(nBeginTransparent, nEndTransparent) * 255 / 100;
  if (rows <= 0) return b;
  const double step = double(b - a) / rows;
  int alpha = b;
  for (int c = 0; c < rows; ++c) {
    // For 100 rows going from 0 to 100 percent, row 0 gets 255 and row 99 gets 255 − 252 = 3.
    // Alpha is set before the clipping test, so the returned value is the last row's even when
    // that row is skipped.
    alpha = nBeginTransparent < nEndTransparent ? b - static_cast<int>(Round(c * step))
                                                : a + static_cast<int>(Round(c * step));
    const int y = rc.Top + c;
    if (y < 0 || y >= dcDes.GetHeight() || y >= dcSrc.GetHeight()) continue;
    const int x0 = std::max(rc.Left, 0);
    const int x1 = std::min({rc.Right, dcDes.GetWidth(), dcSrc.GetWidth()});
    const TColor32* s = dcSrc.GetScanLine(y);
    TColor32* d = dcDes.GetScanLine(y);
    for (int x = x0; x < x1; ++x) d[x] = Mix(s[x], d[x], alpha);
  }
  return alpha;
}

void MakeBmp(TBitmap32& BmpIn, TColor& AverageColor, TSmoothSides /*Sides*/) {
  const int W = BmpIn.GetWidth(), H = BmpIn.GetHeight();
  BmpIn.ResetAlpha();
  AverageColor = AverageOf(BmpIn);
  if (W <= 0 || H <= 0) return;
  // A picture smaller than the band fades over all of it instead of reading outside it.
  const int n = std::clamp(m_nOverRegio, 0, std::min(W, H));
  const TColor32 avg = Color32(AverageColor);
  TBitmap32 res(W, H);
  res.Clear(avg);
  // Example: with 300×200 and n = 100, columns 0..199 of rows 0..99 are copied as they are. The
  // corner square then starts at (200, 100).
  for (int y = 0; y < H - n; ++y) std::copy_n(BmpIn.GetScanLine(y), W - n, res.GetScanLine(y));
  DrawBKImageCross(res, BmpIn, W - n, H - n, n);
  for (int i = 0; i < n; ++i) {
    const int x = W - n + i;
    const int a = 255 - static_cast<int>(Round(i * 2.55));
    for (int y = 0; y < H - n; ++y) res.SetPixel(x, y, Mix(BmpIn.GetPixel(x, y), avg, a));
  }
  DrawVerticalTransition(res, BmpIn, {0, H - n, W - n, H}, 0, 100);
  BmpIn.Assign(&res);
}

void FillSolidRect(HDC DC, int x, int y, int cx, int cy, TColor clr) {
  if (!DC) return;
  // A negative TColor names a system colour by its low byte. Otherwise only the RGB bytes are
  // kept.
  const COLORREF c = clr < 0 ? GetSysColor(clr & 0xFF) : COLORREF(clr) & 0xFFFFFF;
  HBRUSH br = CreateSolidBrush(c);
  FillRect(DC, TRect(x, y, x + cx, y + cy), br);
  DeleteObject(br);
}

}  // namespace kw
