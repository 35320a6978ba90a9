#pragma once
// A drawing surface for one skin image: cairo underneath (premultiplied), straight ARGB out.
// Coordinates are pixels of the current frame; a pixel's centre is at (x + 0.5, y + 0.5).

#include <cairo.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/rtl/Types.h"

namespace kw::skinart {

// A solid colour or a vertical gradient: stops are (y in pixels, colour).
struct TPaint {
  TPaint(TColor32 C) : Stops{{0.0, C}} {}  // NOLINT: colours are paints
  static TPaint Vertical(std::initializer_list<std::pair<double, TColor32>> S) {
    TPaint P(0);
    P.Stops.assign(S.begin(), S.end());
    return P;
  }
  std::vector<std::pair<double, TColor32>> Stops;
};

// Which corners of a rounded rectangle are rounded.
enum TCornerMask : unsigned char { cmTopLeft = 1, cmTopRight = 2, cmBottomRight = 4, cmBottomLeft = 8, cmAll = 15 };

class TSkinCanvas {
 public:
  TSkinCanvas(int Width, int Height);
  ~TSkinCanvas();
  TSkinCanvas(const TSkinCanvas&) = delete;
  TSkinCanvas& operator=(const TSkinCanvas&) = delete;

  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  cairo_t* GetCairo() { return FCr; }

  // Frame origin: everything drawn until PopFrame is offset and clipped to the frame.
  void PushFrame(int X, int Y, int W, int H);
  void PopFrame();

  // Hard-edged fill of whole pixels.
  void FillRect(double X, double Y, double W, double H, const TPaint& P);
  // Anti-aliased rounded box covering (X, Y, W, H).
  void FillRoundRect(double X, double Y, double W, double H, double R, const TPaint& P, unsigned Corners = cmAll);
  // A 1 px line along the inside of the box (X, Y, W, H): crisp on straight runs.
  void StrokeRoundRect(double X, double Y, double W, double H, double R, const TPaint& P, unsigned Corners = cmAll);
  void FillCircle(double Cx, double Cy, double R, const TPaint& P);
  void StrokeCircle(double Cx, double Cy, double R, double Width, const TPaint& P);
  // An open polyline with round caps and joins.
  void Polyline(std::initializer_list<TFloatPoint> Points, double Width, TColor32 C);
  void Polyline(const std::vector<TFloatPoint>& Points, double Width, TColor32 C);
  // Crisp 1 px lines over whole pixels: columns X0..X1-1 of row Y, rows Y0..Y1-1 of column X.
  void HLine(int X0, int X1, int Y, TColor32 C) { FillRect(X0, Y, X1 - X0, 1, C); }
  void VLine(int X, int Y0, int Y1, TColor32 C) { FillRect(X, Y0, 1, Y1 - Y0, C); }
  // A soft shadow around the rounded box, Gaussian falloff of Sigma pixels, Opacity at its edge;
  // the inside of the box is left untouched (the caller paints it).
  void BoxShadow(double X, double Y, double W, double H, double R, double Sigma, double Opacity, TColor32 C);
  // Clears the whole frame to transparent.
  void Clear();

  // The finished image as straight ARGB words, top row first.
  std::vector<TColor32> StraightPixels();

 private:
  void RoundRectPath(double X, double Y, double W, double H, double R, unsigned Corners);
  void SetPaint(const TPaint& P);

  int FWidth, FHeight;
  cairo_surface_t* FSurface;
  cairo_t* FCr;
  struct TFrame {
    int X, Y, W, H;
  };
  std::vector<TFrame> FFrames;  // the pushed frames, absolute; the image itself at the bottom
};

}  // namespace kw::skinart
