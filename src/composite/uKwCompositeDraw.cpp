/*
 * Maps screen angles to points on a circle, and strokes gauge arcs by flattening an arc into
 * polylines. It also gives GDI routines a memory DC over a TBitmap32: the constructor copies the
 * bitmap's pixels into a new DIB, and the destructor copies them back.
 */
#include "src/composite/uKwCompositeDraw.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/win/Gdi.h"

namespace kw {

TFloatPoint PointOnCircle(TFloatPoint Centre, double Radius, double ScreenAngle) {
  const double a = ScreenAngle * std::numbers::pi / 180.0;
  return {Centre.X + Radius * std::cos(a), Centre.Y + Radius * std::sin(a)};
}

void StrokeGaugeArc(TBitmap32& B, TFloatPoint Centre, double Radius, double From, double To, double Width,
                    TEndStyle Ends, TColor32 Color) {
  // An empty or reversed span, or a zero radius or width, draws nothing; From 90 To 180 sweeps the
  // lower-left quarter.
  if (To <= From || Radius <= 0 || Width <= 0) return;
  TFlattenedPath path(0.1);
  path.Arc(Centre.X, Centre.Y, Radius, Radius, From, To - From);
  for (const auto& poly : path.GetPath())
    if (poly.size() > 1) PolylineFS(B, poly, Color, false, Width, jsMiter, Ends, 4);
}

namespace {
void CopyPixels(const TBitmap32& From, TBitmap32& To) {
  for (int y = 0; y < From.GetHeight(); ++y)
    std::memcpy(To.GetScanLine(y), From.GetScanLine(y), sizeof(TColor32) * std::size_t(From.GetWidth()));
}
}  // namespace

TKwBufferDC::TKwBufferDC(TBitmap32& B) : FTarget(B) {
  FBmp = CreateBitmap32(B.GetWidth(), B.GetHeight());
  FDC = CreateCompatibleDC(nullptr);
  FOld = SelectObject(FDC, FBmp);
  CopyPixels(B, *GetBitmap32(FBmp));
}

TKwBufferDC::~TKwBufferDC() {
  CopyPixels(*GetBitmap32(FBmp), FTarget);
  // The old object is selected back, so the bitmap is free before it is deleted.
  SelectObject(FDC, FOld);
  DeleteObject(FBmp);
  DeleteDC(FDC);
}

}  // namespace kw
