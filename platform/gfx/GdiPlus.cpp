/*
 * Adapts GDI+-style drawing calls onto the flattened-path and polygon rasteriser. TGPGraphicsPath
 * builds a TFlattenedPath at tolerance 0.1, and each brush or pen holds a TFillStyle. TGPGraphics
 * passes the flattened figures, fill or stroke style and fill rule to RasterizePolyPolygon on its
 * target bitmap. Anti-aliasing is used only in the AntiAlias and HighQuality smoothing modes.
 */
#include "platform/gfx/GdiPlus.h"

namespace kw {

// Begins a new figure at the current point, so later segments do not link to the previous figure;
// a figure left with one point is replaced by the next MoveTo.
void TGPGraphicsPath::StartFigure() {
  const TFloatPoint p = FPath.GetCurrentPoint();
  FPath.MoveTo(p.X, p.Y);
}

// Segments added to an open figure join it with a line, as GDI+ does.
void TGPGraphicsPath::Connect(double X, double Y) {
  // An empty path or a closed last figure has nothing to join, so a new figure starts at (X, Y).
  if (FPath.GetPath().empty() || FPath.GetClosed().back())
    FPath.MoveTo(X, Y);
  else
    FPath.LineTo(X, Y);
}

void TGPGraphicsPath::AddLine(double X1, double Y1, double X2, double Y2) {
  Connect(X1, Y1);
  FPath.LineTo(X2, Y2);
}

void TGPGraphicsPath::AddLines(const TArrayOfFloatPoint& Points) {
  if (Points.empty()) return;
  Connect(Points[0].X, Points[0].Y);
  for (std::size_t i = 1; i < Points.size(); ++i) FPath.LineTo(Points[i].X, Points[i].Y);
}

void TGPGraphicsPath::AddArc(double X, double Y, double W, double H, double StartAngle, double SweepAngle) {
  // A zero-sweep arc on a scratch path only yields the arc's start point, which begins the new
  // figure without drawing anything.
  if (FPath.GetPath().empty() || FPath.GetClosed().back()) {
    // Start a fresh figure at the arc's own first point.
    TFlattenedPath probe(1);
    probe.Arc(X + W / 2, Y + H / 2, W / 2, H / 2, StartAngle, 0);
    const TFloatPoint p = probe.GetCurrentPoint();
    FPath.MoveTo(p.X, p.Y);
  }
  FPath.Arc(X + W / 2, Y + H / 2, W / 2, H / 2, StartAngle, SweepAngle);
}

void TGPGraphicsPath::AddBezier(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                double Y4) {
  Connect(X1, Y1);
  FPath.CurveTo(X2, Y2, X3, Y3, X4, Y4);
}

void TGPGraphicsPath::AddEllipse(double X, double Y, double W, double H) {
  // Ellipse drops a lone open point and closes its own figure, so an ellipse never connects to the
  // figure before it.
  FPath.Ellipse(X + W / 2, Y + H / 2, W / 2, H / 2);
}

void TGPGraphicsPath::AddRectangle(double X, double Y, double W, double H) { FPath.Rectangle({X, Y, X + W, Y + H}); }

void TGPGraphicsPath::AddPolygon(const TArrayOfFloatPoint& Points) { FPath.Polygon(Points); }

TGPTextureBrush::TGPTextureBrush(const TBitmap32& Image, TGPWrapMode Wrap) {
  // TileFlipXY, and any other value, maps to mirroring.
  FFill = TFillStyle::Texture(Image, {}, Wrap == WrapModeClamp ? wmClamp : Wrap == WrapModeTile ? wmRepeat : wmMirror);
}

void TGPTextureBrush::TranslateTransform(double Dx, double Dy) {
  // Each transform call composes onto ImageToDst through Then, so the order of translate and scale
  // calls matters.
  FFill.ImageToDst = FFill.ImageToDst.Then({1, 0, 0, 1, Dx, Dy});
}

void TGPTextureBrush::ScaleTransform(double Sx, double Sy) {
  FFill.ImageToDst = FFill.ImageToDst.Then({Sx, 0, 0, Sy, 0, 0});
}

TStrokeStyle TGPPen::GetStroke() const {
  // Join and cap values other than those tested fall back to miter and butt.
  return {FWidth,
          FJoin == LineJoinRound   ? jsRound
          : FJoin == LineJoinBevel ? jsBevel
                                   : jsMiter,
          FCap == LineCapRound    ? esRound
          : FCap == LineCapSquare ? esSquare
                                  : esButt,
          FMiterLimit};
}

void TGPGraphics::Fill(const TFillStyle& F, const TFlattenedPath& P, TGPFillMode Mode) {
  // No closed flags are passed: without a stroke the rasteriser closes every figure. Alternate
  // becomes even-odd.
  RasterizePolyPolygon(FTarget, P.GetPath(), {}, F, Mode == FillModeWinding ? pfWinding : pfAlternate, nullptr,
                       AntiAlias());
}

void TGPGraphics::Stroke(const TGPPen& Pen, const TFlattenedPath& P) {
  const TStrokeStyle s = Pen.GetStroke();
  // Strokes always use the non-zero rule; the closed flags decide whether each figure's last point
  // joins its first.
  RasterizePolyPolygon(FTarget, P.GetPath(), P.GetClosed(), Pen.GetFill(), pfWinding, &s, AntiAlias());
}

void TGPGraphics::FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path) {
  Fill(Brush.GetFill(), Path.GetFlattened(), Path.GetFillMode());
}

void TGPGraphics::DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path) { Stroke(Pen, Path.GetFlattened()); }

void TGPGraphics::FillEllipse(const TGPBrush& Brush, double X, double Y, double W, double H) {
  // An ellipse is curved, so it is flattened at 0.1; straight shapes use the default tolerance.
  TFlattenedPath p(0.1);
  p.Ellipse(X + W / 2, Y + H / 2, W / 2, H / 2);
  Fill(Brush.GetFill(), p, FillModeAlternate);
}

void TGPGraphics::DrawEllipse(const TGPPen& Pen, double X, double Y, double W, double H) {
  TFlattenedPath p(0.1);
  p.Ellipse(X + W / 2, Y + H / 2, W / 2, H / 2);
  Stroke(Pen, p);
}

void TGPGraphics::FillRectangle(const TGPBrush& Brush, double X, double Y, double W, double H) {
  TFlattenedPath p;
  p.Rectangle({X, Y, X + W, Y + H});
  Fill(Brush.GetFill(), p, FillModeAlternate);
}

void TGPGraphics::FillPolygon(const TGPBrush& Brush, const TArrayOfFloatPoint& Points, TGPFillMode Mode) {
  TFlattenedPath p;
  p.Polygon(Points);
  Fill(Brush.GetFill(), p, Mode);
}

void TGPGraphics::DrawLine(const TGPPen& Pen, double X1, double Y1, double X2, double Y2) {
  TFlattenedPath p;
  p.MoveTo(X1, Y1);
  p.LineTo(X2, Y2);
  Stroke(Pen, p);
}

void TGPGraphics::DrawArc(const TGPPen& Pen, double X, double Y, double W, double H, double StartAngle,
                          double SweepAngle) {
  // Goes through a path so the arc starts exactly as AddArc would start it.
  TGPGraphicsPath path;
  path.AddArc(X, Y, W, H, StartAngle, SweepAngle);
  Stroke(Pen, path.GetFlattened());
}

void TGPGraphics::DrawImage(const TBitmap32& Image, double X, double Y, double W, double H) {
  // Written as !(W > 0) so a NaN size is rejected too.
  if (Image.Empty() || !(W > 0) || !(H > 0)) return;
  // Image pixels map into the placement rectangle: a 100-pixel-wide image drawn at X = 10 with W =
  // 50 gives a scale of 0.5, so image x = 40 lands at 30.
  const TFloatMatrix m{W / Image.GetWidth(), 0, 0, H / Image.GetHeight(), X, Y};
  TFlattenedPath p;
  p.Rectangle({X, Y, X + W, Y + H});
  RasterizePolyPolygon(FTarget, p.GetPath(), {},
                       TFillStyle::Texture(Image, m, wmClamp, FInterpolation != InterpolationModeNearestNeighbor),
                       pfWinding, nullptr, AntiAlias());
}

}  // namespace kw
