#pragma once
// A small stand-in for the GDI+ calls the skin makes on bitmaps: paths of lines, arcs,
// Béziers and ellipses; solid, gradient and texture brushes; pens; a graphics object that
// fills and draws them on a TBitmap32 with or without anti-aliasing, and draws images
// smoothed into a placement rectangle. Colours are TColor32 (ARGB, as GDI+ takes them).
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"

namespace kw {

enum TGPFillMode : std::uint8_t { FillModeAlternate, FillModeWinding };
enum TGPSmoothingMode : std::uint8_t {
  SmoothingModeDefault,
  SmoothingModeHighSpeed,
  SmoothingModeHighQuality,
  SmoothingModeNone,
  SmoothingModeAntiAlias,
};
enum TGPInterpolationMode : std::uint8_t {
  InterpolationModeDefault,
  InterpolationModeNearestNeighbor,
  InterpolationModeBilinear,
  InterpolationModeHighQualityBicubic,
};
enum TGPWrapMode : std::uint8_t { WrapModeTile, WrapModeTileFlipXY, WrapModeClamp };
enum TGPLineJoin : std::uint8_t { LineJoinMiter, LineJoinBevel, LineJoinRound };
enum TGPLineCap : std::uint8_t { LineCapFlat, LineCapSquare, LineCapRound };

// Angles in degrees, clockwise; arcs are parts of the ellipse inscribed in (X, Y, W, H).
class TGPGraphicsPath {
 public:
  explicit TGPGraphicsPath(TGPFillMode Mode = FillModeAlternate) : FFillMode(Mode) {}
  TGPFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TGPFillMode Value) { FFillMode = Value; }
  void StartFigure();
  void CloseFigure() { FPath.ClosePath(); }
  void AddLine(double X1, double Y1, double X2, double Y2);
  void AddLines(const TArrayOfFloatPoint& Points);
  void AddArc(double X, double Y, double W, double H, double StartAngle, double SweepAngle);
  void AddBezier(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);
  void AddEllipse(double X, double Y, double W, double H);
  void AddRectangle(double X, double Y, double W, double H);
  void AddPolygon(const TArrayOfFloatPoint& Points);
  const TFlattenedPath& GetFlattened() const { return FPath; }

 private:
  void Connect(double X, double Y);
  TFlattenedPath FPath{0.1};
  TGPFillMode FFillMode;
};

class TGPBrush {
 public:
  const TFillStyle& GetFill() const { return FFill; }

 protected:
  TFillStyle FFill;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(TColor32 Color) { FFill = TFillStyle::Solid(Color); }
};

// Repeats (or clamps) Image, whose top-left sits at the destination origin unless moved.
class TGPTextureBrush : public TGPBrush {
 public:
  explicit TGPTextureBrush(const TBitmap32& Image, TGPWrapMode Wrap = WrapModeTile);
  void TranslateTransform(double Dx, double Dy);
  void ScaleTransform(double Sx, double Sy);
};

class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(TFloatPoint P1, TFloatPoint P2, TColor32 Color1, TColor32 Color2) {
    FFill = TFillStyle::LinearGradient(P1, P2, {{0, Color1}, {1, Color2}});
  }
};

class TGPPen {
 public:
  explicit TGPPen(TColor32 Color, double Width = 1) : FFill(TFillStyle::Solid(Color)), FWidth(Width) {}
  void SetLineJoin(TGPLineJoin Value) { FJoin = Value; }
  void SetLineCap(TGPLineCap Value) { FCap = Value; }
  void SetMiterLimit(double Value) { FMiterLimit = Value; }
  const TFillStyle& GetFill() const { return FFill; }
  TStrokeStyle GetStroke() const;

 private:
  TFillStyle FFill;
  double FWidth;
  TGPLineJoin FJoin = LineJoinMiter;
  TGPLineCap FCap = LineCapFlat;
  double FMiterLimit = 10;
};

class TGPGraphics {
 public:
  explicit TGPGraphics(TBitmap32& Target) : FTarget(Target) {}
  TGPSmoothingMode GetSmoothingMode() const { return FSmoothing; }
  void SetSmoothingMode(TGPSmoothingMode Value) { FSmoothing = Value; }
  TGPInterpolationMode GetInterpolationMode() const { return FInterpolation; }
  void SetInterpolationMode(TGPInterpolationMode Value) { FInterpolation = Value; }

  void FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path);
  void DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path);
  void FillEllipse(const TGPBrush& Brush, double X, double Y, double W, double H);
  void DrawEllipse(const TGPPen& Pen, double X, double Y, double W, double H);
  void FillRectangle(const TGPBrush& Brush, double X, double Y, double W, double H);
  void FillPolygon(const TGPBrush& Brush, const TArrayOfFloatPoint& Points, TGPFillMode Mode = FillModeAlternate);
  void DrawLine(const TGPPen& Pen, double X1, double Y1, double X2, double Y2);
  void DrawArc(const TGPPen& Pen, double X, double Y, double W, double H, double StartAngle, double SweepAngle);
  // Image scaled into (X, Y, W, H): smoothed unless the interpolation mode is nearest.
  void DrawImage(const TBitmap32& Image, double X, double Y, double W, double H);

 private:
  bool AntiAlias() const { return FSmoothing == SmoothingModeAntiAlias || FSmoothing == SmoothingModeHighQuality; }
  void Fill(const TFillStyle& F, const TFlattenedPath& P, TGPFillMode Mode);
  void Stroke(const TGPPen& Pen, const TFlattenedPath& P);
  TBitmap32& FTarget;
  TGPSmoothingMode FSmoothing = SmoothingModeDefault;
  TGPInterpolationMode FInterpolation = InterpolationModeDefault;
};

}  // namespace kw
