/*
 * Draws shapes, text and graphics through a canvas that targets either a TBitmap32 or a device
 * context. When the canvas has a bitmap, or its context has a TBitmap32 selected, drawing is
 * rasterized in software into that bitmap, offset by the viewport origin and clipped to the
 * context's clip box. Otherwise the same call is passed to GDI using pens and brushes built from
 * the current TPen and TBrush, or drawn through a scratch bitmap copied from and back to the
 * context. Graphic classes wrap one TBitmap32 and load or save it through the image codecs.
 * TPicture owns one graphic, chosen by the stream's content or, in streamed property data, by a
 * stored class name.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/codecs/BmpImage.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegImage.h"
#include "platform/codecs/Pictures.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/DeviceBits.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinSystem.h"

namespace kw {

TColor32 ColorToPixel(TColor Color) { return Color32FromColor(Color); }

// ---- TBrush / TPen ------------------------------------------------------------------------

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TBrush::SetColor(TColor Value) {
  // Setting a colour also forces bsSolid, so the call is skipped only when both already match.
  if (FColor == Value && FStyle == bsSolid) return;
  FColor = Value;
  FStyle = bsSolid;  // a colour makes a clear brush solid again
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TBrush::Changed() {
  if (FOnChange) FOnChange(this);
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}
void TPen::SetWidth(int Value) {
  // Widths below 1 become 1.
  Value = std::max(Value, 1);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}
void TPen::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---- TCanvas ------------------------------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {}
TCanvas::~TCanvas() = default;

void TCanvas::SetBitmap(TBitmap32* Bitmap) {
  // A canvas targets either a bitmap or a context, never both; setting one clears the other.
  FBitmap = Bitmap;
  FDC = nullptr;
}
void TCanvas::SetHandle(HDC DC) {
  FDC = DC;
  FBitmap = nullptr;
}

// Fills T with the bitmap to draw into, the offset from canvas to bitmap coordinates and the clip
// in bitmap coordinates; false means only GDI calls can reach the target.
bool TCanvas::Target(TTarget& T) const {
  if (FBitmap) {
    T.Bitmap = FBitmap;
    T.Origin = {0, 0};
    T.Clip = FBitmap->GetBoundsRect();
    return true;
  }
  if (!FDC) return false;
  // A context can be drawn on in software only when the bitmap selected into it is a TBitmap32.
  TBitmap32* bmp = GetBitmap32(GetCurrentObject(FDC, gkBitmap));
  if (!bmp) return false;
  POINT org;
  GetViewportOrgEx(FDC, org);
  RECT clip;
  if (GetClipBox(FDC, clip) == ERROR) return false;
  T.Bitmap = bmp;
  T.Origin = org;
  // The clip box is in canvas coordinates, so it is shifted by the origin: origin (5,3) and clip
  // (0,0,100,50) give (5,3,105,53), then cut to the bitmap's bounds.
  T.Clip = IntersectRect(clip.Offsetted(org.X, org.Y), bmp->GetBoundsRect());
  return true;
}

void TCanvas::Changed() {
  // The bitmap is notified as well, so its OnChange listeners see canvas drawing.
  if (FBitmap) FBitmap->Changed();
  if (FOnChange) FOnChange(this);
}

namespace {

// Fills R (bitmap coordinates) clipped to Clip.
void FillClipped(TBitmap32& B, const TRect& R, const TRect& Clip, TColor32 C) {
  const TRect r = IntersectRect(R, Clip);
  if (!r.IsEmpty()) B.FillRectS(r, C);
}

void FrameClipped(TBitmap32& B, const TRect& R, const TRect& Clip, TColor32 C, int W) {
  // Draws W one-pixel rings moving inward and stops once the rectangle is too small: a 4x4
  // rectangle with W = 3 gets rings at insets 0 and 1 only.
  for (int i = 0; i < W && R.Width() > 2 * i && R.Height() > 2 * i; ++i) {
    const TRect f = R.Inflated(-i, -i);
    FillClipped(B, {f.Left, f.Top, f.Right, f.Top + 1}, Clip, C);
    FillClipped(B, {f.Left, f.Bottom - 1, f.Right, f.Bottom}, Clip, C);
    FillClipped(B, {f.Left, f.Top, f.Left + 1, f.Bottom}, Clip, C);
    FillClipped(B, {f.Right - 1, f.Top, f.Right, f.Bottom}, Clip, C);
  }
}

// Runs Draw on a scratch bitmap clipped to Clip, then copies it back: lets the polygon
// fillers, which clip only to the bitmap, respect a canvas clip.
template <typename F>
void WithClip(TBitmap32& B, const TRect& Clip, F Draw) {
  // When the clip is the whole bitmap, drawing goes straight in with no offset.
  if (Clip == B.GetBoundsRect()) {
    Draw(B, TPoint{0, 0});
    return;
  }
  if (Clip.IsEmpty()) return;
  TBitmap32 tmp(Clip.Width(), Clip.Height());
  // The clipped area is copied into tmp; Draw receives an offset of minus the clip's corner, so
  // coordinates meant for B land at the matching spot of tmp before it is copied back.
  tmp.Draw(0, 0, Clip, B);
  Draw(tmp, TPoint{-Clip.Left, -Clip.Top});
  B.Draw(Clip.Left, Clip.Top, tmp);
}

std::vector<TFloatPoint> EllipsePoints(double L, double T, double R, double Bm) {
  std::vector<TFloatPoint> pts;
  const double cx = (L + R) / 2, cy = (T + Bm) / 2, rx = (R - L) / 2, ry = (Bm - T) / 2;
  // The point count grows with the size: a 100x60 box gives rx 50, ry 30 and 160 points; it stays
  // between 16 and 720.
  const int n = std::clamp(static_cast<int>((rx + ry) * 2), 16, 720);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return pts;
}

std::vector<TFloatPoint> RoundRectPoints(double L, double T, double R, double B, double RX, double RY) {
  // RX and RY arrive as the corner's full width and height, so they are halved to radii and
  // limited to half the rectangle: a corner width of 20 gives radius 10.
  RX = std::min(RX / 2, (R - L) / 2);
  RY = std::min(RY / 2, (B - T) / 2);
  std::vector<TFloatPoint> pts;
  const double pi = 3.14159265358979323846;
  const int seg = 12;
  const struct {
    double cx, cy, a0;
  } corners[] = {{R - RX, T + RY, -pi / 2}, {R - RX, B - RY, 0}, {L + RX, B - RY, pi / 2}, {L + RX, T + RY, pi}};
  for (auto& c : corners)
    for (int i = 0; i <= seg; ++i) {
      const double a = c.a0 + (pi / 2) * i / seg;
      pts.push_back({c.cx + RX * std::cos(a), c.cy + RY * std::sin(a)});
    }
  return pts;
}

HBRUSH MakeBrush(const TBrush& B) {
  // A clear style maps to the stock null object; every other brush or pen style is drawn solid.
  return B.GetStyle() == bsClear ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(ColorToRGB(B.GetColor()));
}
HPEN MakePen(const TPen& P) {
  return P.GetStyle() == psClear ? GetStockObject(NULL_PEN)
                                 : CreatePen(PS_SOLID, P.GetWidth(), ColorToRGB(P.GetColor()));
}

// Selects a pen and brush into a context for one call and restores the old ones.
class TGdiSelection {
 public:
  TGdiSelection(HDC DC, const TPen& P, const TBrush& B) : FDC(DC), FPen(MakePen(P)), FBrush(MakeBrush(B)) {
    FOldPen = SelectObject(DC, FPen);
    FOldBrush = SelectObject(DC, FBrush);
  }
  // The previous objects are selected back before the created pen and brush are deleted, so the
  // context never holds a deleted object.
  ~TGdiSelection() {
    SelectObject(FDC, FOldPen);
    SelectObject(FDC, FOldBrush);
    DeleteObject(FPen);
    DeleteObject(FBrush);
  }

 private:
  HDC FDC;
  HGDIOBJ FPen, FBrush, FOldPen = nullptr, FOldBrush = nullptr;
};

}  // namespace

void TCanvas::FillRect(const TRect& R) {
  // A clear brush draws nothing and sends no change.
  if (FBrush->GetStyle() == bsClear) return;
  TTarget t;
  if (Target(t)) {
    FillClipped(*t.Bitmap, R.Offsetted(t.Origin.X, t.Origin.Y), t.Clip, ColorToPixel(FBrush->GetColor()));
  } else if (FDC) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(FBrush->GetColor()));
    ::kw::FillRect(FDC, R, b);
    DeleteObject(b);
  }
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  TTarget t;
  if (Target(t)) {
    // The frame uses the brush colour, not the pen, and is one pixel wide.
    FrameClipped(*t.Bitmap, R.Offsetted(t.Origin.X, t.Origin.Y), t.Clip, ColorToPixel(FBrush->GetColor()), 1);
  } else if (FDC) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(FBrush->GetColor()));
    ::kw::FrameRect(FDC, R, b);
    DeleteObject(b);
  }
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  TTarget t;
  if (Target(t)) {
    const TRect r = TRect{X1, Y1, X2, Y2}.Offsetted(t.Origin.X, t.Origin.Y);
    // The fill is inset by the pen width so it does not overlap the frame: rectangle (0,0,10,10)
    // with a width-2 pen fills (2,2,8,8) and frames rings 0 and 1.
    const int pw = FPen->GetStyle() == psClear ? 0 : FPen->GetWidth();
    if (FBrush->GetStyle() != bsClear)
      FillClipped(*t.Bitmap, r.Inflated(-pw, -pw), t.Clip, ColorToPixel(FBrush->GetColor()));
    if (pw) FrameClipped(*t.Bitmap, r, t.Clip, ColorToPixel(FPen->GetColor()), pw);
  } else if (FDC) {
    TGdiSelection s(FDC, *FPen, *FBrush);
    ::kw::Rectangle(FDC, X1, Y1, X2, Y2);
  }
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY) {
  TTarget t;
  if (Target(t)) {
    const TPoint o = t.Origin;
    WithClip(*t.Bitmap, t.Clip, [&](TBitmap32& B, TPoint d) {
      auto pts = RoundRectPoints(X1 + o.X + d.X, Y1 + o.Y + d.Y, X2 + o.X + d.X, Y2 + o.Y + d.Y, RX, RY);
      if (FBrush->GetStyle() != bsClear) PolygonFS(B, pts, ColorToPixel(FBrush->GetColor()));
      if (FPen->GetStyle() != psClear) {
        // The outline points are moved half a pixel up and left before stroking, while the fill
        // uses the unshifted points.
        for (auto& p : pts) p = {p.X - 0.5, p.Y - 0.5};
        PolylineFS(B, pts, ColorToPixel(FPen->GetColor()), true, FPen->GetWidth());
      }
    });
  } else if (FDC) {
    TGdiSelection s(FDC, *FPen, *FBrush);
    ::kw::RoundRect(FDC, X1, Y1, X2, Y2, RX, RY);
  }
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  TTarget t;
  if (Target(t)) {
    const TPoint o = t.Origin;
    WithClip(*t.Bitmap, t.Clip, [&](TBitmap32& B, TPoint d) {
      auto pts = EllipsePoints(X1 + o.X + d.X, Y1 + o.Y + d.Y, X2 + o.X + d.X, Y2 + o.Y + d.Y);
      if (FBrush->GetStyle() != bsClear) PolygonFS(B, pts, ColorToPixel(FBrush->GetColor()));
      if (FPen->GetStyle() != psClear) {
        // The outline follows an ellipse inset half a pixel on each side, and the fill uses the
        // full box.
        auto inner =
            EllipsePoints(X1 + o.X + d.X + 0.5, Y1 + o.Y + d.Y + 0.5, X2 + o.X + d.X - 0.5, Y2 + o.Y + d.Y - 0.5);
        PolylineFS(B, inner, ColorToPixel(FPen->GetColor()), true, FPen->GetWidth());
      }
    });
  } else if (FDC) {
    TGdiSelection s(FDC, *FPen, *FBrush);
    ::kw::Ellipse(FDC, X1, Y1, X2, Y2);
  }
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // Fewer than two points draw nothing and send no change.
  if (Points.size() < 2) return;
  TTarget t;
  if (Target(t)) {
    const TPoint o = t.Origin;
    WithClip(*t.Bitmap, t.Clip, [&](TBitmap32& B, TPoint d) {
      std::vector<TFloatPoint> pts;
      // Adding 0.5 puts each integer vertex at the centre of its pixel.
      for (auto& p : Points) pts.push_back({p.X + o.X + d.X + 0.5, p.Y + o.Y + d.Y + 0.5});
      if (FBrush->GetStyle() != bsClear) PolygonFS(B, pts, ColorToPixel(FBrush->GetColor()));
      if (FPen->GetStyle() != psClear) PolylineFS(B, pts, ColorToPixel(FPen->GetColor()), true, FPen->GetWidth());
    });
  } else if (FDC) {
    TGdiSelection s(FDC, *FPen, *FBrush);
    ::kw::Polygon(FDC, Points.data(), static_cast<int>(Points.size()));
  }
  Changed();
}

void TCanvas::MoveTo(int X, int Y) {
  FPenPos = {X, Y};
  // Only a context keeps its own current position; in the bitmap path FPenPos alone carries it.
  if (!FBitmap && FDC) MoveToEx(FDC, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  TTarget t;
  if (FPen->GetStyle() != psClear) {
    if (Target(t)) {
      // Both ends are taken from FPenPos and the new point, moved into bitmap coordinates.
      const TPoint a = FPenPos + t.Origin, b = TPoint{X, Y} + t.Origin;
      const TColor32 c = ColorToPixel(FPen->GetColor());
      if (FPen->GetWidth() <= 1) {
        // The end point is left out, as the platform's LineTo does.
        WithClip(*t.Bitmap, t.Clip,
                 [&](TBitmap32& B, TPoint d) { B.LineS(a.X + d.X, a.Y + d.Y, b.X + d.X, b.Y + d.Y, c, false); });
      } else {
        WithClip(*t.Bitmap, t.Clip, [&](TBitmap32& B, TPoint d) {
          PolylineFS(B, {{a.X + d.X + 0.5, a.Y + d.Y + 0.5}, {b.X + d.X + 0.5, b.Y + d.Y + 0.5}}, c, false,
                     FPen->GetWidth());
        });
      }
    } else if (FDC) {
      TGdiSelection s(FDC, *FPen, *FBrush);
      // The context's position is set from FPenPos first, since drawing in the bitmap path may
      // have moved FPenPos without touching the context.
      MoveToEx(FDC, FPenPos.X, FPenPos.Y, nullptr);
      ::kw::LineTo(FDC, X, Y);
    }
  }
  // The pen position advances even when the pen is clear and nothing was drawn.
  FPenPos = {X, Y};
  Changed();
}

TSize TCanvas::TextExtent(const std::string& Text) const { return CanvasTextExtent(*FFont, Text); }

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  const TSize ext = TextExtent(Text);
  TextRect(Bounds(X, Y, ext.cx, ext.cy), X, Y, Text);
  // The pen position moves to the text's right end on the same baseline row, so successive TextOut
  // calls can follow each other.
  FPenPos = {X + ext.cx, Y};
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  // The background is filled by FillRect, which also clips it to R.
  if (FBrush->GetStyle() != bsClear) FillRect(R);
  const TColor32 color = ColorToPixel(FFont->GetColor());
  TTarget t;
  if (Target(t)) {
    // Text is clipped to R as well as to the canvas clip.
    const TRect clip = IntersectRect(R.Offsetted(t.Origin.X, t.Origin.Y), t.Clip);
    if (!clip.IsEmpty()) CanvasTextOut(*t.Bitmap, *FFont, X + t.Origin.X, Y + t.Origin.Y, Text, color, clip);
  } else if (FDC && !R.IsEmpty()) {
    // A context without a reachable bitmap: draw through a scratch copy of the area.
    HDC mem = CreateCompatibleDC(FDC);
    HBITMAP bmp = CreateBitmap32(R.Width(), R.Height());
    HGDIOBJ old = SelectObject(mem, bmp);
    // The scratch bitmap starts as a copy of the area, so the text lands on the existing pixels
    // when it is copied back; coordinates are shifted by R's corner.
    BitBlt(mem, 0, 0, R.Width(), R.Height(), FDC, R.Left, R.Top, SRCCOPY);
    if (TBitmap32* b = GetBitmap32(bmp))
      CanvasTextOut(*b, *FFont, X - R.Left, Y - R.Top, Text, color, b->GetBoundsRect());
    BitBlt(FDC, R.Left, R.Top, R.Width(), R.Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  Changed();
}

int TCanvas::TextRect(TRect& R, const std::string& Text, unsigned Format) {
  const TColor32 color = ColorToPixel(FFont->GetColor());
  // With bit 0x400 set in Format, the call goes to CanvasDrawText with no bitmap and no clip and
  // returns its result at once, with no Changed.
  if (Format & 0x400) return CanvasDrawText(nullptr, *FFont, Text, R, Format, color, std::nullopt);
  TTarget t;
  int h = 0;
  if (Target(t)) {
    TRect r = R.Offsetted(t.Origin.X, t.Origin.Y);
    // R is shifted into bitmap coordinates in a copy, so the caller's R is passed in canvas
    // coordinates.
    h = CanvasDrawText(t.Bitmap, *FFont, Text, r, Format, color, t.Clip);
  } else if (FDC && !R.IsEmpty()) {
    HDC mem = CreateCompatibleDC(FDC);
    HBITMAP bmp = CreateBitmap32(R.Width(), R.Height());
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, R.Width(), R.Height(), FDC, R.Left, R.Top, SRCCOPY);
    TRect r{0, 0, R.Width(), R.Height()};
    if (TBitmap32* b = GetBitmap32(bmp)) h = CanvasDrawText(b, *FFont, Text, r, Format, color, b->GetBoundsRect());
    BitBlt(FDC, R.Left, R.Top, R.Width(), R.Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  Changed();
  return h;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Drawing at natural size is a stretch into a rectangle of the graphic's own width and height.
  StretchDraw(Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty() || R.IsEmpty()) return;
  TTarget t;
  if (Target(t)) {
    WithClip(*t.Bitmap, t.Clip,
             [&](TBitmap32& B, TPoint d) { Graphic->Draw(B, R.Offsetted(t.Origin.X + d.X, t.Origin.Y + d.Y)); });
  } else if (FDC) {
    HDC mem = CreateCompatibleDC(FDC);
    HBITMAP bmp = CreateBitmap32(R.Width(), R.Height());
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, R.Width(), R.Height(), FDC, R.Left, R.Top, SRCCOPY);
    // The graphic is drawn into a copy of the target area, so blended pixels mix with what the
    // context already shows.
    if (TBitmap32* b = GetBitmap32(bmp)) Graphic->Draw(*b, b->GetBoundsRect());
    BitBlt(FDC, R.Left, R.Top, R.Width(), R.Height(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  Changed();
}

void TCanvas::DrawBitmap32(int X, int Y, const TBitmap32& Src) {
  if (Src.Empty()) return;
  TTarget t;
  if (Target(t)) {
    WithClip(*t.Bitmap, t.Clip,
             [&](TBitmap32& B, TPoint d) { B.Draw(X + t.Origin.X + d.X, Y + t.Origin.Y + d.Y, Src); });
  } else if (FDC && Src.GetDrawMode() == dmOpaque) {
    // A window DC: the pixels go straight into its surface.
    SetBitmapBitsToDevice(FDC, X, Y, Src);
  } else if (FDC) {
    HDC mem = CreateCompatibleDC(FDC);
    HBITMAP bmp = CreateBitmap32(Src.GetWidth(), Src.GetHeight());
    HGDIOBJ old = SelectObject(mem, bmp);
    // The scratch copy applies the source's draw mode before the result is blitted over the
    // context.
    if (TBitmap32* b = GetBitmap32(bmp)) b->Draw(0, 0, Src);
    BitBlt(FDC, X, Y, Src.GetWidth(), Src.GetHeight(), mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  Changed();
}

void TCanvas::CopyRect(const TRect& DestRect, TCanvas* Source, const TRect& SourceRect) {
  if (!Source || DestRect.IsEmpty() || SourceRect.IsEmpty()) return;
  TTarget s, d;
  if (Source->Target(s) && Target(d)) {
    TBitmap32 src;
    // The source area is copied out first at its own size, then stretched into DestRect, so
    // overlapping source and destination on one bitmap read the old pixels.
    src.SetSize(SourceRect.Width(), SourceRect.Height());
    src.Draw(0, 0, SourceRect.Offsetted(s.Origin.X, s.Origin.Y), *s.Bitmap);
    WithClip(*d.Bitmap, d.Clip, [&](TBitmap32& B, TPoint o) {
      B.Draw(DestRect.Offsetted(d.Origin.X + o.X, d.Origin.Y + o.Y), src.GetBoundsRect(), src);
    });
  } else if (FDC && Source->FDC) {
    StretchBlt(FDC, DestRect.Left, DestRect.Top, DestRect.Width(), DestRect.Height(), Source->FDC, SourceRect.Left,
               SourceRect.Top, SourceRect.Width(), SourceRect.Height(), SRCCOPY);
  }
  Changed();
}

TColor TCanvas::GetPixel(int X, int Y) const {
  TTarget t;
  if (Target(t)) {
    const TPoint p{X + t.Origin.X, Y + t.Origin.Y};
    // Points outside the bitmap give CLR_INVALID; the check is against the bitmap's bounds, not
    // the clip.
    if (!t.Bitmap->GetBoundsRect().Contains(p)) return static_cast<TColor>(CLR_INVALID);
    return static_cast<TColor>(PixelToColorRef(t.Bitmap->GetPixel(p.X, p.Y)));
  }
  if (FDC) return static_cast<TColor>(::kw::GetPixel(FDC, X, Y));
  return static_cast<TColor>(CLR_INVALID);
}

namespace {

// Calls Dot(X, Y) for the dots of R's outline; (X + Y) even, so abutting frames line up.
template <typename F>
void ForEachFocusDot(const TRect& R, F&& Dot) {
  // Empty or inverted rectangles draw nothing.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  auto dot = [&](int X, int Y) {
    // Only points whose X + Y is even get a dot: for (0,0,4,3) the top and bottom rows get x 0 and
    // 2, and the right side gets (3,1) while (0,1) is skipped.
    if (((X + Y) & 1) == 0) Dot(X, Y);
  };
  for (int x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    // A one-row rectangle draws its row once, not twice.
    if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
  }
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
  }
}

}  // namespace

void DrawFocusCue(TBitmap32& B, const TRect& R) {
  ForEachFocusDot(R, [&](int X, int Y) {
    if (X >= 0 && Y >= 0 && X < B.GetWidth() && Y < B.GetHeight()) B.SetPixel(X, Y, kFocusCueColor);
  });
}

void TCanvas::DrawFocusRect(const TRect& R) {
  // The focus colour is stored in pixel byte order, so its lowest and third bytes are swapped to
  // build a TColor for SetPixel.
  const TColor c =
      TColor(((kFocusCueColor & 0xFF) << 16) | (kFocusCueColor & 0xFF00) | ((kFocusCueColor >> 16) & 0xFF));
  ForEachFocusDot(R, [&](int X, int Y) { SetPixel(X, Y, c); });
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  TTarget t;
  if (Target(t)) {
    const TPoint p{X + t.Origin.X, Y + t.Origin.Y};
    // Pixels outside the clip are dropped silently, though Changed is still sent.
    if (t.Clip.Contains(p)) t.Bitmap->SetPixel(p.X, p.Y, ColorToPixel(Color));
  } else if (FDC) {
    ::kw::SetPixel(FDC, X, Y, ColorToRGB(Color));
  }
  Changed();
}

TRect TCanvas::GetClipRect() const {
  TTarget t;
  // The stored clip is in bitmap coordinates, so the origin is subtracted to report it in canvas
  // coordinates.
  if (Target(t)) return t.Clip.Offsetted(-t.Origin.X, -t.Origin.Y);
  RECT r;
  if (FDC && GetClipBox(FDC, r) != ERROR) return r;
  return {};
}

// ---- graphics -----------------------------------------------------------------------------

void TGraphic::Assign(TPersistent* Source) {
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FImage.Assign(&g->FImage);
    FTransparent = g->FTransparent;
    return;
  }
  // A bare TBitmap32 source copies the image only and leaves the transparency flag as it was.
  if (auto* b = dynamic_cast<TBitmap32*>(Source)) {
    FImage.Assign(b);
    return;
  }
  TPersistent::Assign(Source);
}

void TGraphic::Draw(TBitmap32& Dst, const TRect& DstRect) const {
  TBitmap32 src;
  src.Assign(const_cast<TBitmap32*>(&FImage));
  // The copy is set to blend so alpha is honoured, without changing FImage's own draw mode.
  src.SetDrawMode(dmBlend);
  Dst.Draw(DstRect, src.GetBoundsRect(), src);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  TFileStream s(FileName, fmOpenRead);
  LoadFromStream(s);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream s(FileName, fmCreate);
  SaveToStream(s);
}

void TBitmap::LoadFromStream(TStream& Stream) { LoadBMP(Stream, FImage); }

void TBitmap::SaveToStream(TStream& Stream) {
  // A top-down 32-bit BI_RGB file; readers that ignore alpha see the colours.
  const int w = FImage.GetWidth(), h = FImage.GetHeight();
  // Example: a 2x3 image gives 24 data bytes and a 78-byte file with the 54-byte header.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h) * 4;
  std::vector<std::uint8_t> out(54 + dataSize);
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  // A negative height marks the rows as stored top-down, matching the order of FImage's bits.
  put32(22, static_cast<std::uint32_t>(-h));
  put16(26, 1);
  put16(28, 32);
  put32(34, dataSize);
  put32(38, 3780);
  put32(42, 3780);
  if (dataSize) std::memcpy(&out[54], FImage.GetBits(), dataSize);
  Stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

void TPngImage::LoadFromStream(TStream& Stream) { LoadPNG(Stream, FImage); }
void TPngImage::SaveToStream(TStream& Stream) { SavePNG(FImage, Stream); }
void TJPEGImage::LoadFromStream(TStream& Stream) { LoadJPEG(Stream, FImage); }
void TJPEGImage::SaveToStream(TStream& Stream) { SaveJPEG(FImage, Stream, FQuality); }

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (FOnChange) FOnChange(this);
}

namespace {
std::unique_ptr<TGraphic> NewGraphicLike(const TGraphic* G) {
  if (dynamic_cast<const TPngImage*>(G)) return std::make_unique<TPngImage>();
  if (dynamic_cast<const TJPEGImage*>(G)) return std::make_unique<TJPEGImage>();
  // Any graphic that is neither PNG nor JPEG is copied into a TBitmap.
  return std::make_unique<TBitmap>();
}
}  // namespace

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    FGraphic.reset();
  } else {
    // The picture keeps its own copy; the caller keeps ownership of Value.
    auto g = NewGraphicLike(Value);
    g->Assign(Value);
    FGraphic = std::move(g);
  }
  Changed();
}

void TPicture::LoadFromStream(TStream& Stream) {
  const std::vector<std::uint8_t> data = ReadRest(Stream);
  std::unique_ptr<TGraphic> g;
  // The class is chosen from the data's content, not from any file name; an unknown format throws.
  switch (DetectImageFormat(data.data(), data.size())) {
    case ifPNG: g = std::make_unique<TPngImage>(); break;
    case ifJPEG: g = std::make_unique<TJPEGImage>(); break;
    case ifBMP: g = std::make_unique<TBitmap>(); break;
    default: throw EInvalidGraphic("Unknown picture format: stream");
  }
  TMemoryStream m(data);
  g->LoadFromStream(m);
  // The old graphic is replaced only after a successful load, so a failing stream leaves the
  // picture unchanged.
  FGraphic = std::move(g);
  Changed();
}

void TPicture::LoadFromFile(const std::string& FileName) {
  // A missing file raises EFOpenError before any stream is opened.
  if (!FileExists(FileName)) throw EFOpenError(Format("Cannot open file \"%s\"", FileName));
  TFileStream s(FileName, fmOpenRead);
  LoadFromStream(s);
}

void TPicture::SaveToStream(TStream& Stream) {
  // With no graphic nothing is written.
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // The other picture's graphic is copied, so each picture owns its own; an empty source clears
    // this one.
    SetGraphic(p->FGraphic.get());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(Source);
}

// ---- streaming of pictures ------------------------------------------------------------------
// Picture.Data holds the graphic's class name (a length byte, then the name) and then the
// graphic in its own file format.

namespace {
// Only the three known graphic classes can be created, compared without regard to case.
std::unique_ptr<TGraphic> NewGraphicNamed(std::string_view Name) {
  if (SameText(Name, "TPngImage")) return std::make_unique<TPngImage>();
  if (SameText(Name, "TJPEGImage")) return std::make_unique<TJPEGImage>();
  if (SameText(Name, "TBitmap")) return std::make_unique<TBitmap>();
  return nullptr;
}
}  // namespace

void ReadPictureData(TPicture& P, TStream& S) {
  std::uint8_t len = 0;
  if (S.Read(&len, 1) != 1) throw EReadError("Picture data: graphic class name expected");
  std::string name(len, '\0');
  // Example: "TBitmap" is stored as the byte 7 followed by its seven letters; a zero length reads
  // no name and then fails the class lookup.
  if (len) S.ReadBuffer(name.data(), len);
  auto g = NewGraphicNamed(name);
  if (!g) throw EInvalidGraphic(Format("Unknown picture class: %s", name));
  // The graphic reads everything after the name in its own format, so the codec decides where the
  // data ends.
  g->LoadFromStream(S);
  // SetGraphic copies g, and the temporary is freed on return.
  P.SetGraphic(g.get());
}

void WritePictureData(TPicture& P, TStream& S) {
  TGraphic* g = P.GetGraphic();
  // A picture without a graphic writes no bytes.
  if (!g) return;
  const std::string name = g->ClassName();
  const auto len = static_cast<std::uint8_t>(name.size());
  S.WriteBuffer(&len, 1);
  S.WriteBuffer(name.data(), len);
  g->SaveToStream(S);
}

KW_PUBLISHED(TPicture, TPersistent) {
  // The property is written only when the picture has a non-empty graphic.
  DefineBinaryProperty("Data", &ReadPictureData, &WritePictureData,
                       [](TPicture& P) { return P.GetGraphic() && !P.GetGraphic()->Empty(); });
}

}  // namespace kw
