#pragma once
// Vector drawing on bitmaps: anti-aliased polygon fills (even-odd and non-zero), strokes
// with joins, caps and miter limit, dashes, flattened paths, and fill styles (solid colour,
// linear and radial gradients, textures). Paths are rasterised once per call, then composed
// onto the straight-alpha bitmap by our own blend.
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Transforms.h"
#include "platform/rtl/Types.h"

namespace kw {

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

// pfAlternate: even-odd; pfWinding: non-zero.
enum TPolyFillMode : std::uint8_t { pfAlternate, pfWinding };
enum TJoinStyle : std::uint8_t { jsMiter, jsBevel, jsRound };
enum TEndStyle : std::uint8_t { esButt, esSquare, esRound };

struct TGradientStop {
  double Offset = 0;  // 0..1
  TColor32 Color = 0;
};

enum TFillKind : std::uint8_t { fkSolid, fkLinearGradient, fkRadialGradient, fkTexture };

// What fills a path. Gradients pad with their end colours. A texture maps the image through
// ImageToDst (image pixels to destination pixels) and extends it by Wrap (wmRepeat tiles it,
// wmClamp repeats the edge pixels, so an image clipped into a circle has no seams); the image
// must outlive the drawing call.
struct TFillStyle {
  TFillKind Kind = fkSolid;
  TColor32 Color = 0xFF000000;
  TFloatPoint P1, P2;  // linear: from P1 to P2; radial: centre P1
  double Radius = 0;
  std::vector<TGradientStop> Stops;
  const TBitmap32* Image = nullptr;
  TFloatMatrix ImageToDst;
  TWrapMode Wrap = wmRepeat;
  bool Smooth = true;

  static TFillStyle Solid(TColor32 C);
  static TFillStyle LinearGradient(TFloatPoint From, TFloatPoint To, std::vector<TGradientStop> Stops);
  static TFillStyle RadialGradient(TFloatPoint Centre, double Radius, std::vector<TGradientStop> Stops);
  static TFillStyle Texture(const TBitmap32& Image, const TFloatMatrix& ImageToDst = {}, TWrapMode Wrap = wmRepeat,
                            bool Smooth = true);
};

struct TStrokeStyle {
  double Width = 1;
  TJoinStyle Join = jsMiter;
  TEndStyle End = esButt;
  double MiterLimit = 4;
};

// Fills the polygons as one shape.
void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode Mode = pfAlternate);
void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const TFillStyle& Fill,
                   TPolyFillMode Mode = pfAlternate);
void PolygonFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode Mode = pfAlternate);

// Strokes open or closed polylines; every polyline of a set is stroked as part of one shape.
void PolylineFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed = false,
                double StrokeWidth = 1, TJoinStyle JoinStyle = jsMiter, TEndStyle EndStyle = esButt,
                double MiterLimit = 4);
void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color, bool Closed = false,
                    double StrokeWidth = 1, TJoinStyle JoinStyle = jsMiter, TEndStyle EndStyle = esButt,
                    double MiterLimit = 4);
void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const TFillStyle& Fill, bool Closed,
                    const TStrokeStyle& Stroke);

// The general entry: fills (Stroke null) or strokes the polygons with Fill. Closed says, per
// polyline, whether a stroke closes it (missing entries: open); fills always close.
void RasterizePolyPolygon(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const std::vector<bool>& Closed,
                          const TFillStyle& Fill, TPolyFillMode Mode, const TStrokeStyle* Stroke, bool AntiAlias);

// Cuts a polyline into dashes: DashArray alternates on and off lengths (an odd count is
// repeated once), DashOffset shifts the pattern's start. On a closed outline the pattern
// continues over the closing segment and a dash running over the start joins the first one.
// An empty, non-positive or non-finite pattern returns the polyline whole.
TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& Points, const std::vector<double>& DashArray,
                                          double DashOffset = 0, bool Closed = false);

// A path flattened into polylines as it is built; Tolerance is the largest distance between a
// curve and its chords, in the path's own units (divide by the drawing scale when the path is
// transformed later). Angles are in degrees, clockwise on the screen.
class TFlattenedPath {
 public:
  explicit TFlattenedPath(double Tolerance = 0.25) { SetTolerance(Tolerance); }
  double GetTolerance() const { return FTolerance; }
  void SetTolerance(double Value);

  void MoveTo(double X, double Y);
  void LineTo(double X, double Y);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X, double Y);  // cubic
  void ConicTo(double X1, double Y1, double X, double Y);                        // quadratic
  // An elliptic arc around (Cx, Cy); StartAngle and Sweep are angles seen from the centre.
  // It is joined to the current figure by a line, or starts one.
  void Arc(double Cx, double Cy, double Rx, double Ry, double StartAngle, double Sweep);
  void ClosePath();
  // Closed figures of their own.
  void Rectangle(const TFloatRect& R);
  void RoundRect(const TFloatRect& R, double Rx, double Ry);
  void Ellipse(double Cx, double Cy, double Rx, double Ry);
  void Polygon(const TArrayOfFloatPoint& Points);
  void Clear();

  const TArrayOfArrayOfFloatPoint& GetPath() const { return FPath; }
  const std::vector<bool>& GetClosed() const { return FClosed; }
  TFloatPoint GetCurrentPoint() const { return FCurrent; }

 private:
  void EnsureFigure();
  void Add(const TFloatPoint& P);
  double FTolerance = 0.25;
  TArrayOfArrayOfFloatPoint FPath;
  std::vector<bool> FClosed;
  TFloatPoint FCurrent, FStart;
  bool FOpen = false;  // a figure is being built
};

}  // namespace kw
