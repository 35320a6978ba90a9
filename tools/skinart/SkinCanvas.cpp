/*
 * Wraps a cairo ARGB32 image surface and a context drawn on it, with a stack of frames whose
 * bottom entry is the whole image. PushFrame saves the cairo state, translates and clips; PopFrame
 * restores it, so every vector call between them lands offset and clipped. BoxShadow writes
 * premultiplied words straight into the surface memory of the top frame, between a flush and a
 * mark_dirty. StraightPixels reads that same memory and divides colour by alpha to return straight
 * ARGB.
 */
#include "tools/skinart/SkinCanvas.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

// cairo takes straight 0..1 channels here and premultiplies them itself.
void SetSourceColor(cairo_t* Cr, TColor32 C) {
  cairo_set_source_rgba(Cr, RedOf(C) / 255.0, GreenOf(C) / 255.0, BlueOf(C) / 255.0, AlphaOf(C) / 255.0);
}

}  // namespace

TSkinCanvas::TSkinCanvas(int Width, int Height) : FWidth(Width), FHeight(Height) {
  FSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  FCr = cairo_create(FSurface);
  // A context created on a failed surface is itself in an error state, so this one check covers
  // both creations.
  if (cairo_status(FCr) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface could not be created");
  cairo_set_antialias(FCr, CAIRO_ANTIALIAS_GRAY);
  // The whole image stays at the bottom of the stack, so FFrames is never empty while the canvas
  // lives.
  FFrames.push_back({0, 0, Width, Height});
}

TSkinCanvas::~TSkinCanvas() {
  cairo_destroy(FCr);
  cairo_surface_destroy(FSurface);
}

// X and Y are relative to the current frame. The stored frame is absolute, for BoxShadow's pixel
// addressing; e.g. pushing (10, 0, 20, 20) inside a frame at (40, 0) records (50, 0, 20, 20). The
// clip intersects any outer clip.
void TSkinCanvas::PushFrame(int X, int Y, int W, int H) {
  const TFrame& Top = FFrames.back();
  FFrames.push_back({Top.X + X, Top.Y + Y, W, H});
  cairo_save(FCr);
  cairo_translate(FCr, X, Y);
  cairo_rectangle(FCr, 0, 0, W, H);
  cairo_clip(FCr);
}

void TSkinCanvas::PopFrame() {
  // The base frame has no matching cairo_save, so popping it would unbalance cairo's state stack.
  if (FFrames.size() <= 1) throw std::logic_error("PopFrame without PushFrame");
  FFrames.pop_back();
  cairo_restore(FCr);
}

// With several stops, each stop's y is mapped to a 0..1 offset along the line from the first stop
// to the last. Stops at 0, 30, 30, 100 become 0, 0.3, 0.3, 1; the repeated offset gives a hard
// colour edge.
void TSkinCanvas::SetPaint(const TPaint& P) {
  if (P.Stops.size() == 1) {
    SetSourceColor(FCr, P.Stops.front().second);
    return;
  }
  const double Y0 = P.Stops.front().first, Y1 = P.Stops.back().first;
  cairo_pattern_t* Pat = cairo_pattern_create_linear(0, Y0, 0, Y1);
  for (const auto& [Y, C] : P.Stops) {
    const double T = Y1 > Y0 ? (Y - Y0) / (Y1 - Y0) : 0.0;
    cairo_pattern_add_color_stop_rgba(Pat, T, RedOf(C) / 255.0, GreenOf(C) / 255.0, BlueOf(C) / 255.0,
                                      AlphaOf(C) / 255.0);
  }
  // cairo_set_source keeps its own reference, so the local one can be released at once.
  cairo_set_source(FCr, Pat);
  cairo_pattern_destroy(Pat);
}

// R is clamped to half the shorter side, so W 10, H 6, R 5 gives R 3. A corner left out of the
// mask gets radius 0, so its arc collapses to the bare corner.
void TSkinCanvas::RoundRectPath(double X, double Y, double W, double H, double R, unsigned Corners) {
  R = std::max(0.0, std::min(R, std::min(W, H) / 2));
  auto Rad = [&](unsigned Bit) { return (Corners & Bit) ? R : 0.0; };
  const double Pi = std::numbers::pi;
  cairo_new_sub_path(FCr);
  double Rt = Rad(cmTopRight), Rb = Rad(cmBottomRight), Rl = Rad(cmBottomLeft), Rtl = Rad(cmTopLeft);
  cairo_arc(FCr, X + W - Rt, Y + Rt, Rt, -Pi / 2, 0);
  cairo_arc(FCr, X + W - Rb, Y + H - Rb, Rb, 0, Pi / 2);
  cairo_arc(FCr, X + Rl, Y + H - Rl, Rl, Pi / 2, Pi);
  cairo_arc(FCr, X + Rtl, Y + Rtl, Rtl, Pi, 3 * Pi / 2);
  cairo_close_path(FCr);
}

// Antialiasing is off only inside this save/restore, so fractional edges snap to whole pixels.
// HLine and VLine rely on this for crisp lines.
void TSkinCanvas::FillRect(double X, double Y, double W, double H, const TPaint& P) {
  if (W <= 0 || H <= 0) return;
  cairo_save(FCr);
  cairo_set_antialias(FCr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(FCr, X, Y, W, H);
  SetPaint(P);
  cairo_fill(FCr);
  cairo_restore(FCr);
}

void TSkinCanvas::FillRoundRect(double X, double Y, double W, double H, double R, const TPaint& P, unsigned Corners) {
  if (W <= 0 || H <= 0) return;
  RoundRectPath(X, Y, W, H, R, Corners);
  SetPaint(P);
  cairo_fill(FCr);
}

void TSkinCanvas::StrokeRoundRect(double X, double Y, double W, double H, double R, const TPaint& P, unsigned Corners) {
  // Example: box (0, 0, 10, 10), R 4 strokes the path (0.5, 0.5, 9, 9) with radius 3.5, covering
  // exactly columns 0 and 9 and rows 0 and 9.
  if (W <= 1 || H <= 1) return;
  // The line runs through the centres of the outermost pixels, so straight runs stay crisp.
  RoundRectPath(X + 0.5, Y + 0.5, W - 1, H - 1, std::max(0.0, R - 0.5), Corners);
  SetPaint(P);
  cairo_set_line_width(FCr, 1.0);
  cairo_stroke(FCr);
}

void TSkinCanvas::FillCircle(double Cx, double Cy, double R, const TPaint& P) {
  cairo_new_sub_path(FCr);
  cairo_arc(FCr, Cx, Cy, R, 0, 2 * std::numbers::pi);
  SetPaint(P);
  cairo_fill(FCr);
}

void TSkinCanvas::StrokeCircle(double Cx, double Cy, double R, double Width, const TPaint& P) {
  cairo_new_sub_path(FCr);
  cairo_arc(FCr, Cx, Cy, R, 0, 2 * std::numbers::pi);
  SetPaint(P);
  cairo_set_line_width(FCr, Width);
  cairo_stroke(FCr);
}

void TSkinCanvas::Polyline(std::initializer_list<TFloatPoint> Points, double Width, TColor32 C) {
  Polyline(std::vector<TFloatPoint>(Points), Width, C);
}

// Width, round cap and round join are left set on the context after return.
void TSkinCanvas::Polyline(const std::vector<TFloatPoint>& Points, double Width, TColor32 C) {
  if (Points.size() < 2) return;
  cairo_new_path(FCr);
  cairo_move_to(FCr, Points[0].X, Points[0].Y);
  for (size_t I = 1; I < Points.size(); ++I) cairo_line_to(FCr, Points[I].X, Points[I].Y);
  cairo_set_line_width(FCr, Width);
  cairo_set_line_cap(FCr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(FCr, CAIRO_LINE_JOIN_ROUND);
  SetSourceColor(FCr, C);
  cairo_stroke(FCr);
}

void TSkinCanvas::BoxShadow(double X, double Y, double W, double H, double R, double Sigma, double Opacity,
                            TColor32 C) {
  const TFrame& F = FFrames.back();
  cairo_surface_flush(FSurface);
  unsigned char* Data = cairo_image_surface_get_data(FSurface);
  const int Stride = cairo_image_surface_get_stride(FSurface);
  // Hx and Hy are half-sizes of the box shrunk by R. With X = Y = 0, W = H = 20, R = 2, pixel (22,
  // 10) gives Dx 4.5, Dy 0, so D = 2.5.
  const double Cx = X + W / 2, Cy = Y + H / 2, Hx = W / 2 - R, Hy = H / 2 - R;
  for (int Py = 0; Py < F.H; ++Py) {
    for (int Px = 0; Px < F.W; ++Px) {
      // Distance from the pixel centre to the rounded box.
      const double Dx = std::max(std::abs(Px + 0.5 - Cx) - Hx, 0.0);
      const double Dy = std::max(std::abs(Py + 0.5 - Cy) - Hy, 0.0);
      const double D = std::sqrt(Dx * Dx + Dy * Dy) - R;
      if (D <= 0) continue;
      // With Sigma 3, Opacity 0.28 and an opaque colour, D = 3 gives A = 0.28 · e^-0.5 ≈ 0.17.
      const double A = Opacity * std::exp(-(D * D) / (2 * Sigma * Sigma)) * (AlphaOf(C) / 255.0);
      if (A < 1.0 / 512) continue;
      // cairo stores each ARGB32 pixel as a native 32-bit word with alpha in the top byte, hence
      // the shifts 24/16/8/0.
      auto* P = reinterpret_cast<uint32_t*>(Data + (F.Y + Py) * Stride) + (F.X + Px);
      // Source over destination, premultiplied.
      const uint32_t Dst = *P;
      // Each channel becomes S·A + Dst·(1 − A); alpha uses S = 255, so the colour channels come
      // out premultiplied.
      auto Over = [&](int S, int Shift) {
        const double Dc = (Dst >> Shift) & 0xFF;
        return uint32_t(std::lround(S * A + Dc * (1 - A))) << Shift;
      };
      *P = Over(255, 24) | Over(RedOf(C), 16) | Over(GreenOf(C), 8) | Over(BlueOf(C), 0);
    }
  }
  cairo_surface_mark_dirty(FSurface);
}

void TSkinCanvas::Clear() {
  const TFrame& F = FFrames.back();
  cairo_save(FCr);
  // CLEAR zeroes whatever the path covers. The rectangle sits at the frame origin and inside its
  // clip, so only the current frame is cleared.
  cairo_set_operator(FCr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(FCr, 0, 0, F.W, F.H);
  cairo_fill(FCr);
  cairo_restore(FCr);
}

// Reads the whole image whatever frames are pushed. Un rounds premultiplied/alpha and caps it at
// 255; e.g. A 128, stored 64 gives (16320 + 64) / 128 = 128.
std::vector<TColor32> TSkinCanvas::StraightPixels() {
  cairo_surface_flush(FSurface);
  const unsigned char* Data = cairo_image_surface_get_data(FSurface);
  const int Stride = cairo_image_surface_get_stride(FSurface);
  std::vector<TColor32> Out(size_t(FWidth) * FHeight);
  for (int Y = 0; Y < FHeight; ++Y) {
    // Rows are reached through Stride, which may exceed Width·4.
    const auto* Row = reinterpret_cast<const uint32_t*>(Data + Y * Stride);
    for (int X = 0; X < FWidth; ++X) {
      const uint32_t P = Row[X];
      const int A = AlphaOf(P);
      if (A == 0) {
        Out[size_t(Y) * FWidth + X] = 0;
        continue;
      }
      auto Un = [A](int C) { return std::min(255, (C * 255 + A / 2) / A); };
      Out[size_t(Y) * FWidth + X] = Argb(A, Un(RedOf(P)), Un(GreenOf(P)), Un(BlueOf(P)));
    }
  }
  return Out;
}

}  // namespace kw::skinart
