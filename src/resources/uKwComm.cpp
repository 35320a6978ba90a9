/*
 * Helpers for skinned controls: glowing text and a box blur, gradient, tint, rounded and circular
 * fills, hue, saturation and brightness changes, PNG slicing, resizing and conversion, capture of
 * the picture behind a transparent control, buffered painting of windowless children, DPI scaling
 * and monitor work areas. Most drawing routines follow one pattern: copy the target rectangle of a
 * device context into a 32-bit memory surface (TMemDC or TMemorySurface), edit its pixels, then
 * BitBlt it back. Background capture first asks MemorySource for a picture held in memory, using
 * the form lookup installed through SetFormBackgroundLookup or a buffered parent, and otherwise
 * makes the parent paint itself into the context. DPI helpers share gDPIScopeControl, which
 * TKwDPIScope objects set and restore in nested order on the UI thread.
 */
#include "src/resources/uKwComm.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/codecs/BmpImage.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/resources/uKwBackgroundSource.h"
#include "src/resources/uKwGR32Lib.h"

namespace kw {

namespace {

// Negative values are system colours, looked up through GetSysColor by their low byte; any other
// value keeps only its low 24 bits, red in the lowest byte as in COLORREF.
COLORREF ResolveColor(TColor C) { return C < 0 ? GetSysColor(C & 0xFF) : COLORREF(C) & 0xFFFFFF; }

// An empty view also counts as blank, because all_of over no characters is true.
bool IsBlank(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A memory DC over a fresh 32-bit bitmap, released on scope exit.
class TMemDC {
 public:
  // The bitmap is selected into the new context at once, so drawing on DC() lands in Bitmap().
  TMemDC(HDC Like, int W, int H) {
    FDC = CreateCompatibleDC(Like);
    FBmp = CreateBitmap32(W, H);
    FOld = SelectObject(FDC, FBmp);
  }
  // The old object is selected back before the bitmap is deleted, because a bitmap still selected
  // into a context cannot be freed.
  ~TMemDC() {
    SelectObject(FDC, FOld);
    DeleteObject(FBmp);
    DeleteDC(FDC);
  }
  // Copying is deleted because a copy would release the same context and bitmap twice.
  TMemDC(const TMemDC&) = delete;
  TMemDC& operator=(const TMemDC&) = delete;
  HDC DC() const { return FDC; }
  TBitmap32& Bitmap() const { return *GetBitmap32(FBmp); }

 private:
  HDC FDC = nullptr;
  HBITMAP FBmp = nullptr;
  HGDIOBJ FOld = nullptr;
};

// One pass of the running-sum box filter over N pixels spaced Step apart. Ext is scratch of
// N + 2 * Radius + 1 entries; Div[s] = s div d for every window sum s.
void BoxPass(TColor32* P, int N, std::ptrdiff_t Step, int Radius, std::vector<TintRGB>& Ext,
             const std::vector<std::uint8_t>& Div) {
  // Each output pixel x is the mean of source pixels x - Radius .. x + Radius, with the ends
  // clamped to the first and last pixel. Example with N = 3, Radius = 1 and blue values 0, 30, 60:
  // the extended line is 0, 0, 30, 60, 60, Ext becomes 0, 0, 0, 30, 90, 150, and the results are
  // 30/3 = 10, 90/3 = 30 and 150/3 = 50.
  const int d = 2 * Radius + 1;
  // Ext[k] = sum of the extended line's first k pixels (the ends repeated Radius times).
  TintRGB acc;
  int k = 0;
  // Ext[0] is the empty sum, so a window sum is always Ext[x + d] - Ext[x] and needs no special
  // case at the start.
  Ext[k++] = acc;
  auto add = [&](TColor32 c) {
    acc.iB += BlueComponent(c);
    acc.iG += GreenComponent(c);
    acc.iR += RedComponent(c);
    Ext[k++] = acc;
  };
  for (int i = 0; i < Radius; ++i) add(P[0]);
  for (int i = 0; i < N; ++i) add(P[i * Step]);
  for (int i = 0; i < Radius; ++i) add(P[(N - 1) * Step]);
  // Writing in place is possible because every sum was taken before the first pixel changed. Alpha
  // is kept; only the three colour channels are averaged.
  for (int x = 0; x < N; ++x) {
    TColor32& c = P[x * Step];
    const TintRGB& hi = Ext[x + d];
    const TintRGB& lo = Ext[x];
    c = (c & 0xFF000000u) | (TColor32(Div[hi.iR - lo.iR]) << 16) | (TColor32(Div[hi.iG - lo.iG]) << 8) |
        TColor32(Div[hi.iB - lo.iB]);
  }
}

}  // namespace

// ---- text --------------------------------------------------------------------------------

int KwDrawSkinText(HDC DC, std::string_view AText, TRect& Bounds, UINT Flag) {
  return DrawText(DC, AText, Bounds, Flag);
}

int CalcTextWidthW(HDC DC, std::string_view Str) {
  TRect r;
  DrawText(DC, Str, r, DT_CALCRECT);
  return r.Width();
}

int CalcTextHeightW(HDC DC, std::string_view Str) {
  TRect r;
  DrawText(DC, Str, r, DT_CALCRECT);
  return r.Height();
}

void KwBoxBlur(TBitmap32& Src, int radius, int rep) {
  const int w = Src.GetWidth(), h = Src.GetHeight();
  // An empty bitmap or a radius of zero or less leaves the pixels untouched.
  if (w <= 0 || h <= 0 || radius <= 0) return;
  // Keeps the window sums and the division table within reach.
  if (radius > kMaxBoxBlurRadius) throw EInvalidArgument("Blur radius out of range");
  // Sized for the longer side: max(w, h) + 2 * radius + 1 entries, which is what BoxPass needs for
  // a row or a column.
  std::vector<TintRGB> ext(static_cast<std::size_t>(std::max(w - 1, h - 1) + 2 * radius + 2));
  // Window sums run up to 255 x d: a table replaces a division per channel and pixel.
  const int d = 2 * radius + 1;
  std::vector<std::uint8_t> div(static_cast<std::size_t>(255) * d + 1);
  for (std::size_t i = 0; i < div.size(); ++i) div[i] = static_cast<std::uint8_t>(i / d);
  TColor32* bits = Src.GetBits();
  // Rows get rep passes and columns get rep + 1. Column passes walk the buffer with a step of w
  // pixels.
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < rep; ++i) BoxPass(bits + static_cast<std::ptrdiff_t>(y) * w, w, 1, radius, ext, div);
  for (int x = 0; x < w; ++x)
    for (int i = 0; i < rep + 1; ++i) BoxPass(bits + x, h, w, radius, ext, div);
  // The blurred result is turned to grey: each pixel's three channels are replaced by their
  // integer mean, and alpha stays. Callers get a greyscale image whatever colours went in.
  for (TColor32& c : std::span(bits, static_cast<std::size_t>(w) * h)) {
    const TColor32 l = (TColor32(BlueComponent(c)) + GreenComponent(c) + RedComponent(c)) / 3;
    c = (c & 0xFF000000u) | (l << 16) | (l << 8) | l;
  }
}

void DrawEffectText(HDC Canvas, const TRect& ARect, std::string_view Text, UINT Flags, int /*ShadowDistance*/,
                    TColor ShadowColor, int BlurRadius, bool /*TextVisible*/) {
  // Blank or empty text and a missing context draw nothing. So do rectangles of zero or negative
  // size.
  if (!Canvas || IsBlank(Text)) return;
  const int w = ARect.Width(), h = ARect.Height();
  if (w <= 0 || h <= 0) return;
  TMemDC bg(Canvas, w, h);
  // bg keeps what the canvas shows under ARect; it is tinted and copied back at the end.
  BitBlt(bg.DC(), 0, 0, w, h, Canvas, ARect.Left, ARect.Top, SRCCOPY);

  // The mask starts white, takes the text in pure red with the canvas's current font, and is
  // blurred into grey. Far from the text the grey stays 255; on and near the strokes it drops
  // toward 0.
  TMemDC mask(Canvas, w, h);
  mask.Bitmap().Clear(0xFFFFFFFF);
  // The font is selected back out before the mask context goes away, so the canvas's font handle
  // is never deleted with it.
  HGDIOBJ oldFont = SelectObject(mask.DC(), GetCurrentObject(Canvas, gkFont));
  SetTextColor(mask.DC(), RGB(255, 0, 0));
  SetBkMode(mask.DC(), TRANSPARENT);
  TRect r(0, 0, w, h);
  DrawText(mask.DC(), Text, r, Flags);
  SelectObject(mask.DC(), oldFont);
  KwBoxBlur(mask.Bitmap(), 1, 2);

  // COLORREF order: red is the low byte. TColor32 keeps red in bits 16 to 23, as the repacking
  // below shows.
  const COLORREF glow = ResolveColor(ShadowColor);
  const int gr = glow & 0xFF, gg = (glow >> 8) & 0xFF, gb = (glow >> 16) & 0xFF;
  TBitmap32& b = bg.Bitmap();
  const TColor32* m = mask.Bitmap().GetBits();
  TColor32* p = b.GetBits();
  const std::size_t n = static_cast<std::size_t>(w) * h;
  // No blur radius means no tint: bg goes back unchanged. Each unit of BlurRadius adds two tint
  // passes.
  const int passes = 2 * std::max(BlurRadius, 0);
  if (passes > 0) {
    for (std::size_t i = 0; i < n; ++i) {
      // g is the mask's grey level: 255 pulls a pixel only slightly toward the glow, 0 turns it
      // fully into the glow colour.
      const int g = BlueComponent(m[i]);
      int cr = RedComponent(p[i]), cg = GreenComponent(p[i]), cb = BlueComponent(p[i]);
      // Each pass keeps g/256 of the pixel's distance from the glow colour. Example with gr = 0,
      // cr = 200, g = 128 and two passes: 200 becomes 100, then 50. With g = 255 it becomes 199,
      // then 198.
      for (int k = 0; k < passes; ++k) {
        // Floor division by 256: the shift keeps the sign.
        cr = (gr + (((cr - gr) * g) >> 8)) & 0xFF;
        cg = (gg + (((cg - gg) * g) >> 8)) & 0xFF;
        cb = (gb + (((cb - gb) * g) >> 8)) & 0xFF;
      }
      p[i] = (p[i] & 0xFF000000u) | (TColor32(cr) << 16) | (TColor32(cg) << 8) | TColor32(cb);
    }
  }
  // Only the tinted picture reaches Canvas. The text shapes the glow through the mask but is not
  // drawn here.
  BitBlt(Canvas, ARect.Left, ARect.Top, w, h, bg.DC(), 0, 0, SRCCOPY);
}

void DrawEffectText(TBitmap32& B, const TFont& Font, const TRect& ARect, std::string_view Text, UINT Flags,
                    TColor ShadowColor, int BlurRadius) {
  const int W = B.GetWidth(), H = B.GetHeight();
  if (W <= 0 || H <= 0) return;
  // A temporary 32-bit context stands in for B, because the HDC overload works on a device
  // context. The context is compatible with the screen and has the TFont selected.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap32(W, H);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HFONT font = CreateFontFrom(Font);
  HGDIOBJ oldFont = SelectObject(dc, font);
  TBitmap32* bits = GetBitmap32(bmp);
  // B's pixels go in through Premultiply and come back through Unpremultiply. ARect is therefore
  // in B's own coordinates.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) bits->SetPixel(x, y, Premultiply(B.GetPixel(x, y)));
  DrawEffectText(dc, ARect, Text, Flags, 0, ShadowColor, BlurRadius);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, Unpremultiply(bits->GetPixel(x, y)));
  // Release runs in reverse order of creation: the font and the bitmap are deselected before each
  // is deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

void BlendBitmapAt(TBitmap32& Dst, int X, int Y, TBitmap32& Src) {
  // Src's draw mode is switched to blend only for this draw, and the caller's mode comes back
  // afterwards.
  const TDrawMode old = Src.GetDrawMode();
  Src.SetDrawMode(dmBlend);
  Dst.Draw(X, Y, Src);
  Src.SetDrawMode(old);
}

// ---- fills -------------------------------------------------------------------------------

std::uint8_t GradientChannel(int C1, int C2, std::int64_t Delta, int t) {
  // Delta is about 2^24 / steps, so step is about t * (C2 - C1) / steps. Example with steps = 4,
  // C1 = 0 and C2 = 255: t = 2 gives (4194304 * 2 * 255) >> 24 = 127, and the last step t = 3
  // gives 191. The ramp never quite reaches C2.
  const std::int64_t step = (Delta * t * (C2 - C1)) >> 24;
  return static_cast<std::uint8_t>((C1 + step) & 0xFF);
}

void FillGradient(HDC Canvas, TColor Color1, TColor Color2, const TRect& rect, bool Horizontal) {
  if (!Canvas) return;
  int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  // A zero width or height is drawn as one pixel; a negative size draws nothing.
  if (w == 0) w = 1;
  if (h == 0) h = 1;
  if (w < 0 || h < 0) return;
  const COLORREF c1 = ResolveColor(Color1), c2 = ResolveColor(Color2);
  const int r1 = c1 & 0xFF, g1 = (c1 >> 8) & 0xFF, b1 = (c1 >> 16) & 0xFF;
  const int r2 = c2 & 0xFF, g2 = (c2 >> 8) & 0xFF, b2 = (c2 >> 16) & 0xFF;
  const std::int64_t delta = Round(16777216.0 / (Horizontal ? w : h));
  const int steps = Horizontal ? w : h;
  // One colour per step along the gradient's direction: w entries when Horizontal, else h.
  std::vector<TColor32> ramp(static_cast<std::size_t>(steps));
  for (int t = 0; t < steps; ++t)
    ramp[t] = Color32(GradientChannel(r1, r2, delta, t), GradientChannel(g1, g2, delta, t),
                      GradientChannel(b1, b2, delta, t));
  TMemDC mem(Canvas, w, h);
  TBitmap32& b = mem.Bitmap();
  for (int y = 0; y < h; ++y) {
    TColor32* line = b.GetScanLine(y);
    // Horizontal: every row is the whole ramp. Vertical: row y is filled with ramp[y].
    if (Horizontal)
      std::copy(ramp.begin(), ramp.end(), line);
    else
      std::fill(line, line + w, ramp[y]);
  }
  BitBlt(Canvas, rect.Left, rect.Top, w, h, mem.DC(), 0, 0, SRCCOPY);
}

void ColorBlend(HDC ACanvas, const TRect& ARect, TColor ABlendColor, std::uint8_t ABlendValue) {
  if (!ACanvas) return;
  const int w = ARect.Width(), h = ARect.Height();
  if (w <= 0 || h <= 0) return;
  TMemDC mem(ACanvas, w, h);
  // The surface is one solid colour; system colours are resolved first.
  mem.Bitmap().Clear(ColorRefToPixel(ResolveColor(ABlendColor)));
  BLENDFUNCTION bf;
  bf.BlendOp = AC_SRC_OVER;
  bf.SourceConstantAlpha = ABlendValue;
  // With AlphaFormat 0 only the constant alpha counts. ABlendValue 0 leaves the canvas as it was,
  // and 255 replaces the area with the colour.
  bf.AlphaFormat = 0;
  AlphaBlend(ACanvas, ARect.Left, ARect.Top, w, h, mem.DC(), 0, 0, w, h, bf);
}

// Every pixel becomes colour 0 with Alpha in its top byte; the previous colours are not kept.
void SetBitmapAlpha(TBitmap32& Bmp, std::uint8_t Alpha) { Bmp.Clear(TColor32(Alpha) << 24); }

void DrawRoundRectangle(HDC ACanvas, const TRect& R, TColor32 AColor, int Radius) {
  if (!ACanvas) return;
  const int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  TMemDC mem(ACanvas, w, h);
  // The canvas area is copied in first, so the shape is drawn over what is already there.
  BitBlt(mem.DC(), 0, 0, w, h, ACanvas, R.Left, R.Top, SRCCOPY);
  TBitmap32& b = mem.Bitmap();
  b.SetDrawMode(dmBlend);
  TFlattenedPath path;
  // The rounded rectangle spans the whole surface, and Radius is used for both corner axes.
  path.RoundRect(TFloatRect{0, 0, double(w), double(h)}, Radius, Radius);
  PolyPolygonFS(b, path.GetPath(), AColor, pfAlternate);
  BitBlt(ACanvas, R.Left, R.Top, w, h, mem.DC(), 0, 0, SRCCOPY);
}

TGPGraphicsPath CreateRoundRectangle(const TRect& Rectangle, int radius) {
  const double x = Rectangle.Left, y = Rectangle.Top, w = Rectangle.Right, h = Rectangle.Bottom;
  // Integer halving happens before the conversion: a radius of 5 gives arcs of diameter 2.
  const double d = radius / 2;
  TGPGraphicsPath path(FillModeAlternate);
  // Four quarter arcs, clockwise from the top-left corner. CloseFigure joins them with straight
  // edges.
  path.AddArc(x, y, d, d, 180, 90);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.CloseFigure();
  return path;
}

TRect ImageInCirclePlacement(int W, int H, int w, int h) {
  // A degenerate image gets an empty rectangle. All other cases return the image box inside a W x
  // H circle box.
  if (w <= 0 || h <= 0) return {};
  int x, y, dw, dh;
  auto fitWidth = [&] {  // width W, bottom-aligned
    dw = W;
    // The height shrinks by the same fraction the width did. Example with W = H = 100 and a 200 x
    // 50 image: dh = 50 - 50 * 100 / 200 = 25, giving (0, 75, 100, 100).
    dh = h - h * std::abs(w - W) / w;
    x = 0;
    y = H - dh;
  };
  auto fitHeight = [&] {  // height H, centred
    dh = H;
    dw = w - w * std::abs(h - H) / h;
    x = std::abs(W - dw) / 2;
    y = 0;
  };
  // An image that fits keeps its size and is centred horizontally on the bottom edge.
  if (w <= W && h <= H) {
    dw = w;
    dh = h;
    x = std::abs(W - w) / 2;
    y = H - h;
  } else if (w >= W && h <= H) {
    fitWidth();
  } else if (w <= W && h >= H) {
    fitHeight();
  } else if (w < h) {
    fitHeight();
  } else {
    fitWidth();
  }
  return {x, y, x + dw, y + dh};
}

void DrawImageInCircle(HDC DC, const TRect& ACircleRect, const TBitmap32* AGPImage, TColor32 BgColor) {
  if (!DC) return;
  const int W = ACircleRect.Width(), H = ACircleRect.Height();
  if (W <= 0 || H <= 0) return;
  TMemDC a(DC, W, H);
  // a holds the current DC content. Pixels outside the ellipse are copied back unchanged.
  BitBlt(a.DC(), 0, 0, W, H, DC, ACircleRect.Left, ACircleRect.Top, SRCCOPY);
  TBitmap32 b(W, H);
  // Without an image, or with an empty one, the ellipse is filled with BgColor alone.
  b.Clear(BgColor);
  if (AGPImage && !AGPImage->Empty()) {
    const TRect place = ImageInCirclePlacement(W, H, AGPImage->GetWidth(), AGPImage->GetHeight());
    TGPGraphics g(b);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.DrawImage(*AGPImage, place.Left, place.Top, place.Width(), place.Height());
  }
  TGPGraphics ga(a.Bitmap());
  ga.SetSmoothingMode(SmoothingModeAntiAlias);
  // b becomes a texture brush, so the ellipse shows b's pixels at the same positions, with
  // anti-aliased edges.
  ga.FillEllipse(TGPTextureBrush(b), 0, 0, W - 1, H - 1);
  BitBlt(DC, ACircleRect.Left, ACircleRect.Top, W, H, a.DC(), 0, 0, SRCCOPY);
}

// ---- hue, saturation, brightness ---------------------------------------------------------

void SetBright(int& R, int& G, int& B, int bValue) {
  // A positive value moves the channel toward 255 by bValue / 255 of the gap, and a negative one
  // toward 0 by the same share of the channel. Example with C = 100: bValue 51 gives 100 + 51 *
  // 155 / 255 = 131, and -51 gives 100 - 20 = 80. The clamp covers values beyond +-255.
  auto one = [bValue](int& C) {
    if (bValue > 0)
      C = C + bValue * (255 - C) / 255;
    else if (bValue < 0)
      C = C + bValue * C / 255;
    C = std::clamp(C, 0, 255);
  };
  one(R);
  one(G);
  one(B);
}

void SetHueAndSaturation(int& R, int& G, int& B, int hValue, int sValue) {
  int mx = std::max({R, G, B}), mn = std::min({R, G, B});
  // md starts as the middle channel and is rebuilt from the new hue when hValue changes it.
  int md = R + G + B - mx - mn;
  const int delta = mx - mn;
  // Greys have no hue or saturation, so they come back unchanged.
  if (delta == 0) return;
  const int entire = mx + mn;
  const int L = entire / 2;
  // Saturation on a 0..255 scale, in the HSL way. When delta > 0, entire lies between 1 and 509,
  // so neither divisor is zero.
  const int S = entire > 255 ? delta * 255 / (510 - entire) : delta * 255 / entire;
  int r = R, g = G, b = B;
  if (hValue != 0) {
    int H;
    if (R == mx)
      H = (G - B) * 60 / delta;
    else if (G == mx)
      H = (B - R) * 60 / delta + 120;
    else
      H = (R - G) * 60 / delta + 240;
    // Wrapped into 0..359 whatever hValue is: a hue of 360 would index a seventh sector.
    H = ((H + hValue) % 360 + 360) % 360;
    // index is the 60-degree sector of the new hue. extra is the position inside it, mirrored in
    // odd sectors and scaled to 0..255 with rounding.
    const int index = H / 60;
    int extra = H % 60;
    if (index & 1) extra = 60 - extra;
    extra = (extra * 255 + 30) / 60;
    // Low saturation pulls md toward 128, and the lightness L then pushes it toward 255 or 0.
    md = extra - (255 - S) * (extra - 128) / 255;
    const int lum = L - 128;
    if (lum > 0)
      md = md + (lum * (255 - md) + 64) / 128;
    else if (lum < 0)
      md = md + md * lum / 128;
    md = std::clamp(md, 0, 255);
    // The brightest and darkest channels keep their values; the sector only decides which channel
    // takes mx, md and mn.
    switch (index) {
      case 0: r = mx, g = md, b = mn; break;
      case 1: r = md, g = mx, b = mn; break;
      case 2: r = mn, g = mx, b = md; break;
      case 3: r = mn, g = md, b = mx; break;
      case 4: r = md, g = mn, b = mx; break;
      default: r = mx, g = mn, b = md; break;
    }
  }
  if (sValue != 0) {
    if (sValue > 0) {
      // A positive value is mapped to a gain. Example with S = 100 and sValue = 50: k = 205 and
      // sValue becomes 65025 / 205 - 255 = 62. When sValue + S >= 255, k = S. k is never 0: S > 0
      // here, and otherwise 255 - sValue > S.
      const int k = sValue + S >= 255 ? S : 255 - sValue;
      sValue = 65025 / k - 255;
    }
    // Channels move away from the original lightness L, or toward it when sValue is negative; -255
    // brings all three about to L. L and S come from the colour before the hue change.
    auto sat = [&](int& C) { C = std::clamp(C + sValue * (C - L) / 255, 0, 255); };
    sat(r);
    sat(g);
    sat(b);
  }
  R = r;
  G = g;
  B = b;
}

namespace {
void HSBOnBytes(int& r, int& g, int& b, int hValue, int s, int bv) {
  // Positive saturation gets brightness applied before the hue and saturation step; zero or
  // negative saturation gets it after.
  if (s > 0 && bv != 0) SetBright(r, g, b, bv);
  SetHueAndSaturation(r, g, b, hValue, s);
  if (s <= 0 && bv != 0) SetBright(r, g, b, bv);
}
}  // namespace

void MakeHSBColor(TColor Source, int hValue, int sValue, int bValue, TColor& DestColor) {
  const COLORREF c = ResolveColor(Source);
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // Saturation and brightness are percentages scaled to 0..255 (50 becomes 127); the hue shift
  // stays in degrees.
  HSBOnBytes(r, g, b, hValue, sValue * 255 / 100, bValue * 255 / 100);
  DestColor = TColor(r | (g << 8) | (b << 16));
}

void GdipHSBAdjustment(TBitmap32& Bmp, int hValue, int sValue, int bValue) {
  // All-zero adjustments return at once, without touching the pixels or calling Changed.
  if (hValue == 0 && sValue == 0 && bValue == 0) return;
  const int s = sValue * 255 / 100, bv = bValue * 255 / 100;
  TColor32* p = Bmp.GetBits();
  const std::size_t n = static_cast<std::size_t>(Bmp.GetWidth()) * Bmp.GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    int r = RedComponent(p[i]), g = GreenComponent(p[i]), b = BlueComponent(p[i]);
    HSBOnBytes(r, g, b, hValue, s, bv);
    // Alpha is carried over from the source pixel unchanged.
    p[i] = Color32(r, g, b, AlphaComponent(p[i]));
  }
  Bmp.Changed();
}

// ---- PNG objects ----------------------------------------------------------------------------

namespace {

std::unique_ptr<TPngImage> NewPng(int W, int H) {
  auto p = std::make_unique<TPngImage>();
  // Negative sizes are clamped to an empty image.
  p->Image().SetSize(std::max(W, 0), std::max(H, 0));
  return p;
}

// Copies the W x H block at (SX, SY) of Src to (DX, DY) of Dst, row by row; the caller
// has checked the bounds.
void CopyBlock(const TBitmap32& Src, int SX, int SY, TBitmap32& Dst, int DX, int DY, int W, int H) {
  // No clipping is done here: both blocks must lie inside their bitmaps.
  for (int y = 0; y < H; ++y) std::copy_n(Src.GetScanLine(SY + y) + SX, W, Dst.GetScanLine(DY + y) + DX);
}

std::unique_ptr<TPngImage> Piece(const TPngImage& Png, int X, int Y, int W, int H) {
  auto p = NewPng(W, H);
  // A zero-sized piece copies nothing and stays empty.
  if (!p->Image().Empty()) CopyBlock(Png.Image(), X, Y, p->Image(), 0, 0, W, H);
  return p;
}

// FromBitmap takes ownership of B; the pixels are copied and B is freed on return. A null B gives
// a null result.
std::unique_ptr<TPngImage> FromBitmap(std::unique_ptr<TKwSkinImage> B) {
  if (!B) return nullptr;
  auto p = std::make_unique<TPngImage>();
  p->Image().Assign(B.get());
  return p;
}

void AsImage(const TPngImage& Png, TKwSkinImage& B) {
  // B gets Png's pixels and is set to blend, so a resize of B keeps the alpha in use.
  B.Assign(const_cast<TBitmap32*>(&Png.Image()));
  B.SetDrawMode(dmBlend);
}

}  // namespace

// Height comes before Width in the parameters. Any rectangle not fully inside Src, or a null Src,
// raises EInvalidArgument. A zero size gives an empty Target, and an earlier Target is released.
void CropPNG(const TPngImage* Src, int Left, int Top, std::unique_ptr<TPngImage>& Target, int Height, int Width) {
  if (!Src || Left < 0 || Top < 0 || Width < 0 || Height < 0 || Left + Width > Src->GetWidth() ||
      Top + Height > Src->GetHeight())
    throw EInvalidArgument("Invalid position/size");
  Target = Piece(*Src, Left, Top, Width, Height);
}

void CopyPng(const TPngImage* Src, TPngImage* Dst, int XOffset, int YOffset) {
  if (!Dst) return;
  std::unique_ptr<TPngImage> part;
  // Dst's own size chooses the block taken from Src at the offsets; out-of-range offsets raise
  // from CropPNG.
  CropPNG(Src, XOffset, YOffset, part, Dst->GetHeight(), Dst->GetWidth());
  Dst->Image().Assign(&part->Image());
}

void FillPng(const TPngImage* Src, TPngImage* Dst, int X, int Y, int Width, int Height) {
  // An empty Src returns early, which also keeps the modulo below from dividing by zero.
  if (!Src || !Dst || Src->Empty()) return;
  X = std::max(X, 0);
  Y = std::max(Y, 0);
  // X and Y are clamped to zero before the area is clipped to Dst. So area.Top >= Y and area.Left
  // >= X, and the modulo operands are never negative.
  const TRect area = IntersectRect(Bounds(X, Y, Width, Height), Dst->Image().GetBoundsRect());
  const TBitmap32& s = Src->Image();
  TBitmap32& d = Dst->Image();
  for (int y = area.Top; y < area.Bottom; ++y) {
    const TColor32* row = s.GetScanLine((y - Y) % s.GetHeight());
    TColor32* out = d.GetScanLine(y);
    // Tiles are copied in runs that end at the source row's end or at the area's right edge.
    // Example with source width 10, X = 3 and the area 3..25: runs of 10, 10 and 2 pixels.
    for (int x = area.Left; x < area.Right;) {
      const int sx = (x - X) % s.GetWidth();
      const int n = std::min(s.GetWidth() - sx, area.Right - x);
      std::copy_n(row + sx, n, out + x);
      x += n;
    }
  }
}

void SplitePng(const TPngImage* Png, int Count, TPngArray& Frames) {
  FreeDynPng(Frames);
  if (!Png || Count <= 0) return;
  // Frames have equal widths and the leftover columns on the right are dropped. Example: width 100
  // with Count 3 gives frames at 0, 33 and 66, and column 99 is not used.
  const int w = Png->GetWidth() / Count;
  for (int i = 0; i < Count; ++i) Frames.push_back(Piece(*Png, i * w, 0, w, Png->GetHeight()));
}

void SplitePngTo9Block(const TPngImage* Png, TPngArray9Block& Blocks) {
  FreeArray9BlockPng(Blocks);
  if (!Png) return;
  const int W = Png->GetWidth(), H = Png->GetHeight(), w = W / 3, h = H / 3;
  // Blocks[i][j] is row i, column j. The last row and column take the remainder: a width of 10
  // splits into 3, 3 and 4.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      Blocks[i][j] = Piece(*Png, j * w, i * h, j == 2 ? W - 2 * w : w, i == 2 ? H - 2 * h : h);
}

void SplitePngTo3vertBlock(const TPngImage* Png, TPngArray3Block& Parts) {
  FreeArray3BlockPng(Parts);
  if (!Png) return;
  const int W = Png->GetWidth(), H = Png->GetHeight(), h = H / 3;
  for (int i = 0; i < 3; ++i) Parts[i] = Piece(*Png, 0, i * h, W, i == 2 ? H - 2 * h : h);
}

void SplitePngTo3horzBlock(const TPngImage* Png, TPngArray3Block& Parts) {
  FreeArray3BlockPng(Parts);
  if (!Png) return;
  const int W = Png->GetWidth(), H = Png->GetHeight(), w = W / 3;
  for (int i = 0; i < 3; ++i) Parts[i] = Piece(*Png, i * w, 0, i == 2 ? W - 2 * w : w, H);
}

void SplitePngTo3horzBlock(const TPngImage* Png, int LeftRightSize, TPngArray3Block& Parts) {
  // A LeftRightSize of zero or less, or at least a third of the width, falls back to the even
  // split. Example: width 90 with size 20 gives parts 0..20, 20..70 and 70..90, while size 30
  // splits evenly.
  if (!Png || LeftRightSize <= 0 || LeftRightSize >= Png->GetWidth() / 3) {
    SplitePngTo3horzBlock(Png, Parts);
    return;
  }
  FreeArray3BlockPng(Parts);
  const int W = Png->GetWidth(), H = Png->GetHeight();
  Parts[0] = Piece(*Png, 0, 0, LeftRightSize, H);
  Parts[1] = Piece(*Png, LeftRightSize, 0, W - 2 * LeftRightSize, H);
  Parts[2] = Piece(*Png, W - LeftRightSize, 0, LeftRightSize, H);
}

std::unique_ptr<TPngImage> ResizePng(const TPngImage* Png, int Width, int Height) {
  if (!Png) return nullptr;
  TKwSkinImage b;
  AsImage(*Png, b);
  // A null result from the resize becomes a null PNG.
  return FromBitmap(ResizeImg(&b, Width, Height));
}

std::unique_ptr<TPngImage> ResizeVertPng(const TPngImage* Png, int Height) {
  if (!Png) return nullptr;
  TKwSkinImage b;
  AsImage(*Png, b);
  return FromBitmap(ResizeVertImg(&b, Height));
}

std::unique_ptr<TPngImage> ResizeHorzPng(const TPngImage* Png, int Width, int LeftRightSize) {
  if (!Png) return nullptr;
  TKwSkinImage b;
  AsImage(*Png, b);
  return FromBitmap(ResizeHorzImg(&b, Width, LeftRightSize));
}

std::unique_ptr<TPngImage> ExtendPicture(const TPicture* Picture, int Width, int Height) {
  const TGraphic* g = Picture ? Picture->GetGraphic() : nullptr;
  // A missing or empty graphic and a non-positive size give nullptr.
  if (!g || g->Empty() || Width <= 0 || Height <= 0) return nullptr;
  TKwSkinImage b;
  b.Assign(const_cast<TBitmap32*>(&g->Image()));
  b.SetDrawMode(dmBlend);
  return FromBitmap(ResizeImg(&b, Width, Height));
}

std::unique_ptr<TPngImage> GetPngFromImageList(const TCustomImageList* ImageList, int Index) {
  if (!ImageList || Index < 0 || Index >= ImageList->GetCount()) return nullptr;
  TBitmap b;
  TBitmap32& img = b.Image();
  // Lists of 32-bit depth hand out their own alpha and need no colour key.
  if (ImageList->GetColorDepth() == cd32Bit) {
    ImageList->GetBitmap(Index, img);
    return ConvertBmpToPng(&b);
  }
  // A list without alpha: fuchsia behind the item marks what stays transparent.
  constexpr TColor32 kFuchsia = 0xFFFF00FF;
  img.SetSize(ImageList->GetWidth(), ImageList->GetHeight());
  img.Clear(kFuchsia);
  ImageList->Draw(img, 0, 0, Index);
  const int n = img.GetWidth() * img.GetHeight();
  TColor32* px = img.GetBits();
  // A pixel that is exactly fuchsia in its colour bits becomes fully transparent, whether it was
  // drawn or not. Every other pixel is forced opaque.
  for (int i = 0; i < n; ++i) px[i] = (px[i] & 0xFFFFFF) == (kFuchsia & 0xFFFFFF) ? 0 : (px[i] | 0xFF000000);
  return ConvertBmpToPng(&b);
}

std::unique_ptr<TBitmap32> PngToGPImage(const TPngImage* Png) {
  if (!Png) return nullptr;
  TMemoryStream s;
  // The PNG is encoded into memory and decoded again. The stream is rewound first, or the decoder
  // would start reading at its end.
  const_cast<TPngImage*>(Png)->SaveToStream(s);
  auto img = std::make_unique<TBitmap32>();
  s.SetPosition(0);
  LoadPNG(s, *img, "PNG picture");
  return img;
}

std::unique_ptr<TBitmap32> BitToGPImage(const TBitmap* Bitmap) {
  if (!Bitmap) return nullptr;
  TMemoryStream s;
  const_cast<TBitmap*>(Bitmap)->SaveToStream(s);
  auto img = std::make_unique<TBitmap32>();
  s.SetPosition(0);
  LoadBMP(s, *img, "bitmap");
  return img;
}

std::unique_ptr<TPngImage> ConvertBmpToPng(const TGraphic* Bitmap) {
  auto p = std::make_unique<TPngImage>();
  // A null source still gives an empty PNG rather than nullptr.
  if (Bitmap) p->Image().Assign(const_cast<TBitmap32*>(&Bitmap->Image()));
  return p;
}

std::unique_ptr<TBitmap> CopyCanvasRegionToBitmap(TCanvas* Canvas, const TRect& Rect) {
  auto b = std::make_unique<TBitmap>();
  // A null canvas or an empty rectangle gives an empty bitmap rather than nullptr.
  if (!Canvas || Rect.IsEmpty()) return b;
  b->Image().SetSize(Rect.Width(), Rect.Height());
  TCanvas c;
  c.SetBitmap(&b->Image());
  c.CopyRect({0, 0, Rect.Width(), Rect.Height()}, Canvas, Rect);
  return b;
}

// ---- control base helpers -------------------------------------------------------------------

namespace {

// A memory device context with a W x H 32-bit bitmap selected, released on scope exit.
struct TMemorySurface {
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  // The members are initialised in declaration order: DC and Bitmap exist before SelectObject
  // needs them.
  TMemorySurface(HDC Like, int W, int H)
      : DC(CreateCompatibleDC(Like)), Bitmap(CreateBitmap32(W, H)), Old(SelectObject(DC, Bitmap)) {}
  ~TMemorySurface() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  TMemorySurface(const TMemorySurface&) = delete;
  TMemorySurface& operator=(const TMemorySurface&) = delete;
};

// Copies Src's SrcRect onto Dest's DstRect, scaling when the sizes differ. Only the part of
// SrcRect inside Src is read; the rest of DstRect keeps its pixels.
void CopySourceRect(const TBitmap32& Src, const TRect& SrcRect, TBitmap32& Dest, const TRect& DstRect) {
  const int sw = SrcRect.Width(), sh = SrcRect.Height();
  const int dw = DstRect.Width(), dh = DstRect.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const TRect inside = IntersectRect(SrcRect, Src.GetBoundsRect());
  if (inside.IsEmpty()) return;
  // Equal sizes: the part of SrcRect inside Src is moved to DstRect's position and clipped to
  // Dest, then copied row by row. Example with SrcRect (-5, 0, 15, 10), a 10-pixel-wide Src and
  // DstRect (0, 0, 20, 10): rows land at x = 5..15 and are read from x = 0.
  if (sw == dw && sh == dh) {
    const TRect dst =
        IntersectRect(inside.Offsetted(DstRect.Left - SrcRect.Left, DstRect.Top - SrcRect.Top), Dest.GetBoundsRect());
    if (dst.IsEmpty()) return;
    const int sx = dst.Left - DstRect.Left + SrcRect.Left, sy0 = dst.Top - DstRect.Top + SrcRect.Top;
    const std::size_t bytes = static_cast<std::size_t>(dst.Width()) * sizeof(TColor32);
    for (int y = dst.Top; y < dst.Bottom; ++y)
      std::memcpy(Dest.GetScanLine(y) + dst.Left, Src.GetScanLine(sy0 + y - dst.Top) + sx, bytes);
    Dest.Changed();
    return;
  }
  // Different sizes: the inside part is mapped onto DstRect at the ratio dw/sw and dh/sh. Example:
  // the inside half of a 20-wide SrcRect, drawn 40 wide, covers 0..20.
  const TRect dst{DstRect.Left + MulDiv(inside.Left - SrcRect.Left, dw, sw),
                  DstRect.Top + MulDiv(inside.Top - SrcRect.Top, dh, sh),
                  DstRect.Left + MulDiv(inside.Right - SrcRect.Left, dw, sw),
                  DstRect.Top + MulDiv(inside.Bottom - SrcRect.Top, dh, sh)};
  TBitmap32& src = const_cast<TBitmap32&>(Src);
  const TDrawMode srcMode = src.GetDrawMode();
  // Src is drawn opaque, so its pixels and alpha replace Dest's rather than blend. Its draw mode
  // is restored afterwards, which is why the const is cast away.
  src.SetDrawMode(dmOpaque);
  Dest.Draw(dst, inside, src);
  src.SetDrawMode(srcMode);
}

// Stays nullptr until SetFormBackgroundLookup installs a function, and then only the form path of
// MemorySource is enabled.
TKwFormBackgroundLookup FormBackgroundLookup = nullptr;

// A memory picture of the parent's background: a skinned form's background picture, or a
// painted parent's buffer. Rect is moved into the picture's coordinates.
TBitmap32* MemorySource(TControl* Control, TWinControl* Parent, TRect& Rect, bool ScaleTitle, bool FormOnly) {
  // At design time no memory picture is used, and callers fall back to painting the parent.
  if (Control->GetComponentState().Contains(csDesigning)) return nullptr;
  if (auto* form = dynamic_cast<TCustomForm*>(Parent)) {
    if (FormBackgroundLookup) {
      if (IKwSkinFormBackground* skin = FormBackgroundLookup(form)) {
        TBitmap32* pic = skin->GetFormBackgroundPicture();
        // A skinned form without a picture returns nullptr at once; the buffered parent is not
        // tried.
        if (!pic) return nullptr;
        int fw = 0, th = 0;
        // Borderless forms have no frame or title offset. Example with fw = 4 and th = 30: Rect
        // (10, 10, 50, 30) becomes (14, 40, 54, 60), or (14, 10, 54, 30) for ssColor, which adds
        // no title offset.
        if (form->GetBorderStyle() != bsNone) {
          fw = skin->GetFramWidth();
          th = ScaleTitle ? GetDPIScaledPixels(form, skin->GetTitleHeight()) : skin->GetTitleHeight();
        }
        if (skin->GetSkinStyle() == ssColor)
          Rect = Rect.Offsetted(fw, 0);
        else
          Rect = Rect.Offsetted(fw, th);
        return pic;
      }
    }
  }
  // FormOnly callers take only a form picture; a buffered parent is then painted instead.
  if (FormOnly) return nullptr;
  if (auto* buffered = dynamic_cast<IKwBufferedBackground*>(Parent)) return buffered->GetBufferedBackground();
  return nullptr;
}

// Lets Parent paint the area Rect (its client coordinates) into DC, whose origin shows
// Rect's top-left. Context and paint-copy state come back even when painting raises.
void PaintParentInto(TWinControl* Parent, HDC DC, const TRect& Rect) {
  // A parent already painting a copy (its caller's) stays in that state afterwards.
  struct TRestore {
    HDC DC;
    int Saved;
    TWinControl* Parent;
    bool WasCopying;
    ~TRestore() {
      if (!WasCopying) Parent->SetControlState(Parent->GetControlState() - TControlState{csPaintCopy});
      RestoreDC(DC, Saved);
    }
  } restore{DC, SaveDC(DC), Parent, Parent->GetControlState().Contains(csPaintCopy)};
  Parent->SetControlState(Parent->GetControlState() + TControlState{csPaintCopy});
  // The parent's point Rect.TopLeft lands at the context origin, and the clip then limits drawing
  // to the parent's client size.
  OffsetViewportOrgEx(DC, -Rect.Left, -Rect.Top, nullptr);
  const TRect client = Parent->GetClientRect();
  IntersectClipRect(DC, 0, 0, client.Width(), client.Height());
  // The parent's WM_PAINT with a context paints its windowless children as well.
  Parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
}

// Draws Src at (X, Y) of DC.
void BlitToDC(HDC DC, int X, int Y, const TBitmap32& Src, const TRect& SrcRect) {
  if (SrcRect.IsEmpty()) return;
  // The surface is the size of SrcRect, so CopySourceRect copies without scaling.
  TMemorySurface surface(DC, SrcRect.Width(), SrcRect.Height());
  if (TBitmap32* px = GetBitmap32(surface.Bitmap)) CopySourceRect(Src, SrcRect, *px, px->GetBoundsRect());
  BitBlt(DC, X, Y, SrcRect.Width(), SrcRect.Height(), surface.DC, 0, 0, SRCCOPY);
}

}  // namespace

void SetFormBackgroundLookup(TKwFormBackgroundLookup Lookup) { FormBackgroundLookup = Lookup; }

void GetParentImage(TControl* Control, TBitmap32* Dest, const TRect& Rect) {
  if (!Dest) return;
  TWinControl* parent = Control ? Control->GetParent() : nullptr;
  if (!parent) {
    // Without a parent the whole picture becomes opaque white.
    Dest->FillRectS(Dest->GetBoundsRect(), 0xFFFFFFFFu);
    return;
  }
  TRect r = Rect;
  // Rect is copied because MemorySource moves it into the picture's coordinates. A null result
  // rectangle falls through to painting.
  if (TBitmap32* src = MemorySource(Control, parent, r, true, false); src && !IsNullRect(r)) {
    CopySourceRect(*src, r, *Dest, Dest->GetBoundsRect());
    return;
  }
  const int w = Dest->GetWidth(), h = Dest->GetHeight();
  if (w <= 0 || h <= 0) return;
  TMemorySurface surface(nullptr, w, h);
  HDC mem = surface.DC;
  HBITMAP bmp = surface.Bitmap;
  // The painting path uses the caller's Rect, not r, and only its top-left counts: Dest's size
  // decides how much of the parent is painted.
  PaintParentInto(parent, mem, Rect);
  if (TBitmap32* px = GetBitmap32(bmp)) CopySourceRect(*px, px->GetBoundsRect(), *Dest, Dest->GetBoundsRect());
}

void GetParentImage(TControl* Control, HDC Dest, const TRect& Rect) {
  if (!Dest) return;
  TWinControl* parent = Control ? Control->GetParent() : nullptr;
  if (!parent) {
    RECT clip;
    GetClipBox(Dest, clip);
    FillRect(Dest, clip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  TRect r = Rect;
  // Only a form picture is taken, with an unscaled title height; any other parent is painted
  // straight into Dest.
  if (TBitmap32* src = MemorySource(Control, parent, r, false, true); src && !IsNullRect(r)) {
    BlitToDC(Dest, 0, 0, *src, r);
    return;
  }
  PaintParentInto(parent, Dest, Rect);
}

void GetParentImageEx(TControl* Control, HDC Dest) {
  if (!Dest) return;
  TWinControl* parent = Control ? Control->GetParent() : nullptr;
  if (!parent) {
    RECT clip;
    GetClipBox(Dest, clip);
    FillRect(Dest, clip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  // The control's bounds are in its parent's client coordinates, so the parent paints exactly the
  // area behind the control.
  PaintParentInto(parent, Dest, Control->GetBoundsRect());
}

void DrawParentImage(TControl* Control, TBitmap32* Dest, const TRect& Rect) { GetParentImage(Control, Dest, Rect); }
void DrawParentImage(TControl* Control, HDC Dest, const TRect& Rect) { GetParentImage(Control, Dest, Rect); }

void PaintControls(HDC DC, TWinControl* Owner, bool ChangeCache, HWND Handle, TPoint Offset) {
  (void)ChangeCache, (void)Handle;
  if (!DC || !Owner) return;
  const bool designing = Owner->GetComponentState().Contains(csDesigning);
  // An invisible owner outside design time draws nothing, and neither does an owner with no
  // controls.
  if (!(Owner->GetVisible() || designing) || Owner->GetControlCount() == 0) return;
  std::vector<TControl*> paintable;
  for (int i = 0; i < Owner->GetControlCount(); ++i) {
    TControl* c = Owner->GetControl(i);
    // Only windowless children are painted here. Children outside the DC's visible region are also
    // skipped, using Offset to place them in DC.
    if (dynamic_cast<TWinControl*>(c)) continue;
    const bool cDesigning = c->GetComponentState().Contains(csDesigning);
    if (!(c->GetVisible() || cDesigning)) continue;
    if (c->GetWidth() < 1 || c->GetHeight() < 1) continue;
    if (c->GetControlStyle().Contains(csNoDesignVisible)) continue;
    if (c->GetComponentState().Contains(csDestroying)) continue;
    if (!RectVisible(DC, c->GetBoundsRect().Offsetted(Offset.X, Offset.Y))) continue;
    paintable.push_back(c);
  }
  if (paintable.empty()) return;
  const int w = Owner->GetWidth(), h = Owner->GetHeight();
  if (w <= 0 || h <= 0) return;
  // The surface is the owner's size; children are placed on it at their own Left and Top.
  TMemorySurface surface(DC, w, h);
  HDC mem = surface.DC;
  // All backgrounds are drawn before any child paints, so the background behind one child never
  // covers another child already painted where they overlap. Opaque children get no background.
  for (TControl* c : paintable) {
    if (c->GetControlStyle().Contains(csOpaque)) continue;
    const int saved = SaveDC(mem);
    OffsetViewportOrgEx(mem, c->GetLeft(), c->GetTop(), nullptr);
    GetParentImage(c, mem, c->GetBoundsRect());
    RestoreDC(mem, saved);
  }
  const bool copy = Owner->GetControlState().Contains(csPaintCopy);
  // Each child paints clipped to its own size, with its top-left at the context origin. When the
  // owner is copying, the child gets csPaintCopy too. The destructor clears that flag on every
  // child and restores the context, even when painting raises.
  for (TControl* c : paintable) {
    struct TRestore {
      HDC DC;
      int Saved;
      TControl* Child;
      ~TRestore() {
        Child->SetControlState(Child->GetControlState() - TControlState{csPaintCopy});
        RestoreDC(DC, Saved);
      }
    } restore{mem, SaveDC(mem), c};
    OffsetViewportOrgEx(mem, c->GetLeft(), c->GetTop(), nullptr);
    IntersectClipRect(mem, 0, 0, c->GetWidth(), c->GetHeight());
    if (copy) c->SetControlState(c->GetControlState() + TControlState{csPaintCopy});
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
  }
  // Each child's area is copied to DC at its position plus Offset. A fuchsia pixel at the marker
  // point leaves that child out.
  for (TControl* c : paintable) {
    const int px = c->GetLeft() + Offset.X, py = c->GetTop() + Offset.Y;
    // The marker is read only where the memory surface has pixels.
    if (px >= 0 && py >= 0 && px < w && py < h && (GetPixel(mem, px, py) & 0xFFFFFF) == 0xFF00FF) continue;
    BitBlt(DC, px, py, c->GetWidth(), c->GetHeight(), mem, c->GetLeft(), c->GetTop(), SRCCOPY);
  }
}

// ---- DPI ----

bool AppIsHighDPIMode() { return gActiveHighDPI; }

namespace {
int ScreenPPI() {
  TScreen* s = GetScreen();
  // With no screen object, 96 pixels per inch is assumed.
  return s ? s->GetPixelsPerInch() : 96;
}
// The control of the innermost TKwDPIScope (UI thread only, like all painting).
const TControl* gDPIScopeControl = nullptr;
}  // namespace

TKwDPIScope::TKwDPIScope(const TControl* Control) : FSaved(gDPIScopeControl) {
  // A null control keeps the outer scope's control. The destructor always restores the saved one,
  // so scopes must end in reverse order of creation.
  if (Control) gDPIScopeControl = Control;
}

TKwDPIScope::~TKwDPIScope() { gDPIScopeControl = FSaved; }

// With the high-DPI flag off the scale is 1. Otherwise the first source found wins: the control,
// the innermost scope's control, the main form, the active form, then the screen. Example: 144
// pixels per inch gives 1.5.
double GetDPIScaleValue(const TControl* Control) {
  if (!AppIsHighDPIMode()) return 1.0;
  if (!Control) Control = gDPIScopeControl;
  if (Control) return Control->GetCurrentPPI() / 96.0;
  if (TApplication* app = GetApplication(); app && app->GetMainForm())
    return app->GetMainForm()->GetCurrentPPI() / 96.0;
  if (TScreen* s = GetScreen(); s && s->GetActiveForm()) return s->GetActiveForm()->GetCurrentPPI() / 96.0;
  return ScreenPPI() / 96.0;
}

// True only when the scale actually exceeds 1, not just when the flag is set.
bool AppInHighDPIMode() { return GetDPIScaleValue(nullptr) > 1.0; }

bool GetDPIScaledImageList(const TControl* Control, const TCustomImageList* ImageList, int Index, TBitmap32& Dest) {
  const double scale = GetDPIScaleValue(Control);
  // At a scale of 1 or less, or with a missing list or a bad index, false is returned and Dest is
  // not touched.
  if (!(scale > 1.0) || !ImageList || Index < 0 || Index >= ImageList->GetCount()) return false;
  TBitmap32 item;
  item.SetSize(ImageList->GetWidth(), ImageList->GetHeight());
  // The item starts fully transparent, so areas the list leaves undrawn stay see-through after
  // scaling.
  item.Clear(0);
  item.SetDrawMode(dmBlend);
  ImageList->GetBitmap(Index, item);
  Dest.SetDrawMode(dmBlend);
  ResizeBitmap32(&item, &Dest, static_cast<float>(scale));
  return true;
}

bool GetDPIScaledImageList(const TControl* Control, const TCustomImageList* ImageList, int Index, TPngImage& Png) {
  TBitmap32 scaled;
  if (!GetDPIScaledImageList(Control, ImageList, Index, scaled)) return false;
  Png.Image().Assign(&scaled);
  return true;
}

int GetDPIScaledPixels(const TControl* Control, int Value) {
  if (!AppIsHighDPIMode()) return Value;
  // Scaled by the control's or the screen's pixels per inch, with MulDiv rounding; the scope
  // control is not consulted. Example: 10 at 144 gives 15.
  return MulDiv(Value, Control ? Control->GetCurrentPPI() : ScreenPPI(), 96);
}

TPoint GetDPIScaledPixels(const TControl* Control, const TPoint& Value) {
  // Each coordinate is scaled on its own.
  return {GetDPIScaledPixels(Control, Value.X), GetDPIScaledPixels(Control, Value.Y)};
}

TRect GetDPIScaledPixels(const TControl* Control, const TRect& Value) {
  return {GetDPIScaledPixels(Control, Value.Left), GetDPIScaledPixels(Control, Value.Top),
          GetDPIScaledPixels(Control, Value.Right), GetDPIScaledPixels(Control, Value.Bottom)};
}

int GetDPIScaledFontSize(const TControl* Control, int Size) {
  if (!(AppIsHighDPIMode() && AppInHighDPIMode())) return Size;
  // Pixels are turned into points at three quarters. Example: 16 at 144 pixels per inch gives 24
  // pixels, which is 18.
  return static_cast<int>(Round(GetDPIScaledPixels(Control, Size) * 0.75));
}

void SetDPIScaledFont(const TControl* Control, TFont* Font) {
  if (!AppIsHighDPIMode() || !Font) return;
  // The size in points stays; the control's pixels per inch give the pixel height. Setting
  // the size to scaled points instead would scale a font the control already scaled a second
  // time, and a font passed twice would keep growing.
  Font->SetPixelsPerInch(Control ? Control->GetCurrentPPI() : ScreenPPI());
}

void CopyFont(const TFont* Source, TFont* Dest) {
  // A font copied onto itself returns early.
  if (!Source || !Dest || Source == Dest) return;
  Dest->SetPixelsPerInch(Source->GetPixelsPerInch());
  Dest->Assign(const_cast<TFont*>(Source));
}

void SetDPIScaledFont(const TFont* Source, TFont* Dest) {
  if (!AppIsHighDPIMode() || !Source || !Dest) return;
  // Dest keeps its own style and colour; everything else comes from Source.
  const TFontStyles style = Dest->GetStyle();
  const TColor color = Dest->GetColor();
  // Dest takes Source's pixel height, not Source's points at Dest's own pixels per inch.
  CopyFont(Source, Dest);
  Dest->SetStyle(style);
  Dest->SetColor(color);
}

// ---- styles ----

void DisableVclStyles(TControl* Control) {
  if (!Control) return;
  static const std::string kSkinned =
      "TKWSKINIMAGEBUTTON,TKWSKINBUTTON,TKWSKINTOOLBUTTON,TKWSKINANIMATEBUTTON,TKWURLBUTTON,TKWSKINEDIT,"
      "TKWSKINSPINEDIT,TKWSKINPASSWORDEDIT,TKWSKINSEARCHEDIT,TKWSKINLABEL,TKWSKINPANEL,TKWSKINBORDERPANEL,"
      "TKWSKINPAGECONTROL,TKWTRAYICON,TKWHLSTRACKBAR,TKWSKINLISTBOX,TKWSKINCOMBOBOX,TKWSKINCOLORCOMBOBOX,"
      "TKWSKINGROUPBOX,TKWSKINCHECKBOX,TKWSKINRADIOBOX,TKWSKINMEMO,TKWSKINMEMOEX,TKWSKINVIRTUALSTRINGTREE,"
      "TKWSKINVIRTUALDRAWTREE,TKWSKINPROGRESSBAR,TKWSKINSCROLLBAR";
  // The class name is upper-cased and searched for as a substring of kSkinned, so case does not
  // matter. The empty check keeps an empty name from matching at position 0.
  std::string name = Control->ClassName();
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!name.empty() && kSkinned.find(name) != std::string::npos) Control->SetStyleElements({});
  // Only windowed children are visited, recursively.
  if (auto* w = dynamic_cast<TWinControl*>(Control))
    for (int i = 0; i < w->GetControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(w->GetControl(i))) DisableVclStyles(child);
}

// ---- monitors ----

bool CheckMultiMonitors() { return EnumDisplayMonitors().size() > 1; }

TRect GetPrimaryMonitorWorkArea(bool WorkArea) {
  if (WorkArea) {
    RECT r{};
    // The work area comes from SystemParametersInfo. Without it, or when the call fails, the full
    // primary screen size is returned.
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) return r;
  }
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

TRect GetMonitorWorkArea(HWND Wnd, bool WorkArea) {
  // With one monitor, or when the window's nearest monitor cannot be read, the primary monitor's
  // area is used.
  if (!CheckMultiMonitors()) return GetPrimaryMonitorWorkArea(WorkArea);
  MONITORINFO info;
  HMONITOR m = MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST);
  if (!m || !GetMonitorInfo(m, info)) return GetPrimaryMonitorWorkArea(WorkArea);
  return WorkArea ? info.rcWork : info.rcMonitor;
}

// ---- rectangles and colours ----

TRect IntRect(const TFloatRect& R) {
  // Each edge is rounded on its own, so the width can differ from the rounded float width.
  return {static_cast<int>(Round(R.Left)), static_cast<int>(Round(R.Top)), static_cast<int>(Round(R.Right)),
          static_cast<int>(Round(R.Bottom))};
}

bool RectInRect(const TRect& R1, const TRect& R2) {
  // Only R1's top-left and bottom-right corners are tested against R2.
  return PtInRect(R2, {R1.Left, R1.Top}) && PtInRect(R2, {R1.Right, R1.Bottom});
}

void TColor2RGB(TColor Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
  // System colours are not resolved here, unlike ResolveColor; the low three bytes are taken as
  // they are.
  R = static_cast<std::uint8_t>(Color & 0xFF);
  G = static_cast<std::uint8_t>((Color >> 8) & 0xFF);
  B = static_cast<std::uint8_t>((Color >> 16) & 0xFF);
}

bool IsIntString(std::string_view S) {
  if (S.empty()) return false;
  // The string is checked in chunks of five characters, and each chunk may start with a sign that
  // must be followed by a digit. Example: "+1234-567" splits into "+1234" and "-567" and passes,
  // while "12-34" fails at '-'.
  for (std::size_t at = 0; at < S.size(); at += 5) {
    std::string_view piece = S.substr(at, 5);
    std::size_t i = 0;
    if (piece[0] == '+' || piece[0] == '-') i = 1;
    if (i == piece.size()) return false;
    for (; i < piece.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(piece[i]))) return false;
  }
  return true;
}

void BringToFrontEx(HWND Window) {
  // An invalid handle is ignored.
  if (!IsWindow(Window)) return;
  SetForegroundWindow(Window);
}

bool IsHungAppWindowNT(HWND Window) {
  (void)Window;
  return false;
}

}  // namespace kw
