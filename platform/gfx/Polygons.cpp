#include "platform/gfx/Polygons.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "platform/gfx/Blend.h"

namespace kw {

// ---- fill styles ----

TFillStyle TFillStyle::Solid(TColor32 C) {
  TFillStyle f;
  f.Color = C;
  return f;
}

TFillStyle TFillStyle::LinearGradient(TFloatPoint From, TFloatPoint To, std::vector<TGradientStop> Stops) {
  TFillStyle f;
  f.Kind = fkLinearGradient;
  f.P1 = From, f.P2 = To, f.Stops = std::move(Stops);
  return f;
}

TFillStyle TFillStyle::RadialGradient(TFloatPoint Centre, double Radius, std::vector<TGradientStop> Stops) {
  TFillStyle f;
  f.Kind = fkRadialGradient;
  f.P1 = Centre, f.Radius = Radius, f.Stops = std::move(Stops);
  return f;
}

TFillStyle TFillStyle::Texture(const TBitmap32& Image, const TFloatMatrix& ImageToDst, TWrapMode Wrap, bool Smooth) {
  TFillStyle f;
  f.Kind = fkTexture;
  f.Image = &Image, f.ImageToDst = ImageToDst, f.Wrap = Wrap, f.Smooth = Smooth;
  return f;
}

// ---- rasterising ----

namespace {

// cairo's fixed-point coordinates overflow far from the origin; nothing that far is visible.
constexpr double kCoordLimit = 4e6;

struct TCairoSurface {
  cairo_surface_t* S = nullptr;
  ~TCairoSurface() {
    if (S) cairo_surface_destroy(S);
  }
};
struct TCairo {
  cairo_t* C = nullptr;
  ~TCairo() {
    if (C) cairo_destroy(C);
  }
};
struct TCairoPattern {
  cairo_pattern_t* P = nullptr;
  ~TCairoPattern() {
    if (P) cairo_pattern_destroy(P);
  }
};

double Channel(TColor32 C, int Shift) { return ((C >> Shift) & 0xFF) / 255.0; }

void AddStops(cairo_pattern_t* P, const std::vector<TGradientStop>& Stops) {
  for (const TGradientStop& s : Stops)
    cairo_pattern_add_color_stop_rgba(P, std::clamp(s.Offset, 0.0, 1.0), Channel(s.Color, 16), Channel(s.Color, 8),
                                      Channel(s.Color, 0), Channel(s.Color, 24));
}

// The source pattern of a non-solid fill; Texture receives the premultiplied copy of the image.
cairo_pattern_t* MakePattern(const TFillStyle& F, TCairoSurface& Texture) {
  switch (F.Kind) {
    case fkLinearGradient: {
      cairo_pattern_t* p = cairo_pattern_create_linear(F.P1.X, F.P1.Y, F.P2.X, F.P2.Y);
      AddStops(p, F.Stops);
      return p;
    }
    case fkRadialGradient: {
      cairo_pattern_t* p = cairo_pattern_create_radial(F.P1.X, F.P1.Y, 0, F.P1.X, F.P1.Y, std::max(F.Radius, 1e-6));
      AddStops(p, F.Stops);
      return p;
    }
    case fkTexture: {
      if (!F.Image || F.Image->Empty()) return nullptr;
      const int w = F.Image->GetWidth(), h = F.Image->GetHeight();
      Texture.S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
      if (cairo_surface_status(Texture.S) != CAIRO_STATUS_SUCCESS) return nullptr;
      cairo_surface_flush(Texture.S);
      auto* base = cairo_image_surface_get_data(Texture.S);
      const int stride = cairo_image_surface_get_stride(Texture.S);
      for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<TColor32*>(base + std::size_t(y) * stride);
        const TColor32* s = F.Image->GetScanLine(y);
        for (int x = 0; x < w; ++x) d[x] = Premultiply(s[x]);
      }
      cairo_surface_mark_dirty(Texture.S);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(Texture.S);
      cairo_pattern_set_extend(p, F.Wrap == wmRepeat   ? CAIRO_EXTEND_REPEAT
                                  : F.Wrap == wmMirror ? CAIRO_EXTEND_REFLECT
                                                       : CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(p, F.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
      TFloatMatrix inv;
      if (!F.ImageToDst.Invert(inv)) {
        cairo_pattern_destroy(p);
        return nullptr;
      }
      // cairo wants the map from user space (destination) to pattern space (image).
      cairo_matrix_t m;
      cairo_matrix_init(&m, inv.A, inv.B, inv.C, inv.D, inv.E, inv.F);
      cairo_pattern_set_matrix(p, &m);
      return p;
    }
    default: return nullptr;
  }
}

bool Finite(const TFloatPoint& P) {
  return std::isfinite(P.X) && std::isfinite(P.Y) && std::fabs(P.X) < kCoordLimit && std::fabs(P.Y) < kCoordLimit;
}

// Anti-aliased coverage of solid polygons, the way font rasterisers do it: every edge adds
// signed area deltas to the cells it crosses, and a running sum along each row turns them into
// the winding-weighted coverage of each pixel. A bit per touched cell lets a row be swept
// from one touched cell to the next, so the runs between edges are blended as whole spans.
// Edges are collected first and drawn band by band, so the cells being written stay in cache.
//
//   row y:  ....|d d|.........|d|....     d = deltas of the edges crossing the row
//               ^   ^ constant coverage ^ (one span, blended at once)
class TCoverageRaster {
 public:
  static constexpr int kBand = 16;  // rows per band

  // Clears nothing: the band buffers are all zero between uses, as Sweep leaves them.
  void Prepare(int W, int H) {
    FW = W, FH = H;
    FStride = W + 2;
    FWords = (FStride + 63) / 64;
    const std::size_t cells = std::size_t(FStride) * kBand, words = std::size_t(FWords) * kBand;
    if (FAcc.size() < cells) FAcc.resize(cells, 0.0f);
    if (FBits.size() < words) FBits.resize(words, 0);
    FEdges.clear();
  }

  // One edge, in coordinates relative to the raster.
  void Line(double X0, double Y0, double X1, double Y1) {
    if (Y0 == Y1) return;
    float dir = 1;
    if (Y0 > Y1) {
      std::swap(X0, X1), std::swap(Y0, Y1);
      dir = -1;
    }
    if (Y1 <= 0 || Y0 >= FH) return;
    const double dxdy = (X1 - X0) / (Y1 - Y0);
    if (Y0 < 0) X0 += dxdy * -Y0, Y0 = 0;
    FEdges.push_back({X0, Y0, std::min<double>(Y1, FH), dxdy, dir});
  }

  // Blends Color over the rows of Dst (whose origin is at Left, Top) and leaves the buffers zero.
  void Sweep(TBitmap32& Dst, int Left, int Top, TColor32 Color, bool EvenOdd) {
    std::sort(FEdges.begin(), FEdges.end(), [](const TEdge& A, const TEdge& B) { return A.Y0 < B.Y0; });
    FActive.clear();
    std::size_t next = 0;
    for (int band = 0; band < FH; band += kBand) {
      const int bandEnd = std::min(FH, band + kBand);
      while (next < FEdges.size() && FEdges[next].Y0 < bandEnd) FActive.push_back(&FEdges[next++]);
      std::size_t keep = 0;
      for (const TEdge* e : FActive) {
        Rows(*e, std::max<double>(e->Y0, band), std::min<double>(e->Y1, bandEnd), band);
        if (e->Y1 > bandEnd) FActive[keep++] = e;
      }
      FActive.resize(keep);
      for (int y = band; y < bandEnd; ++y) SweepRow(Dst.GetScanLine(Top + y) + Left, y - band, Color, EvenOdd);
    }
    FEdges.clear();
  }

 private:
  struct TEdge {
    double X0, Y0, Y1, DxDy;
    float Dir;
  };

  // The rows of edge E between Ys and Ye, in the band starting at row Band.
  void Rows(const TEdge& E, double Ys, double Ye, int Band) {
    if (!(Ys < Ye)) return;
    double x = E.X0 + E.DxDy * (Ys - E.Y0);
    const int yEnd = static_cast<int>(std::ceil(Ye));
    const double xEnd = x + E.DxDy * (Ye - Ys);
    if (std::min(x, xEnd) >= 0 && std::max(x, xEnd) <= FW - 1 && std::fabs(E.DxDy) < 1) {
      // Steep and inside: every row's part lies within two neighbouring cells.
      float fx = static_cast<float>(x);
      const float dxdy = static_cast<float>(E.DxDy);
      const int yFirst = static_cast<int>(Ys), yLast = yEnd - 1;
      for (int y = yFirst; y < yEnd; ++y) {
        // Whole rows in the middle; only the first and last may be cut.
        const float dy = y != yFirst && y != yLast
                             ? 1.0f
                             : static_cast<float>(std::min<double>(y + 1, Ye) - std::max<double>(y, Ys));
        const float fnext = fx + dxdy * dy;
        const float lo = std::min(fx, fnext), hi = std::max(fx, fnext);
        const int xi = static_cast<int>(lo);
        const float d = dy * E.Dir;
        if (hi <= xi + 1) {
          const float xmf = 0.5f * (lo + hi) - xi;
          float* acc = FAcc.data() + std::size_t(y - Band) * FStride + xi;
          acc[0] += d - d * xmf;
          acc[1] += d * xmf;
          std::uint64_t* bits = FBits.data() + std::size_t(y - Band) * FWords + (xi >> 6);
          if ((xi & 63) != 63) {
            bits[0] |= std::uint64_t(3) << (xi & 63);
          } else {
            bits[0] |= std::uint64_t(1) << 63;
            bits[1] |= 1;
          }
        } else {
          Row(y - Band, fx, fnext, d);
        }
        fx = fnext;
      }
      return;
    }
    for (int y = static_cast<int>(Ys); y < yEnd; ++y) {
      const double dy = std::min<double>(y + 1, Ye) - std::max<double>(y, Ys);
      const double xnext = x + E.DxDy * dy;
      Row(y - Band, x, xnext, static_cast<float>(dy) * E.Dir);
      x = xnext;
    }
  }

  void SweepRow(TColor32* D, int Y, TColor32 Color, bool EvenOdd) {
    float* acc = FAcc.data() + std::size_t(Y) * FStride;
    std::uint64_t* bits = FBits.data() + std::size_t(Y) * FWords;
    float sum = 0;
    int x = 0;
    for (int w = 0; w < FWords; ++w) {
      std::uint64_t word = bits[w];
      if (!word) continue;
      bits[w] = 0;
      do {
        const int cx = w * 64 + std::countr_zero(word);
        word &= word - 1;
        // The run since the last touched cell keeps its winding; the touched cell changes it.
        if (cx > x) Span(D, x, std::min(cx, FW), sum, Color, EvenOdd);
        sum += acc[cx];
        acc[cx] = 0;
        if (cx < FW) {
          const int cov = Coverage(sum, EvenOdd);
          if (cov == 255)
            D[cx] = BlendOver(Color, D[cx]);
          else if (cov)
            D[cx] = BlendOver(ScaleAlpha(Color, cov), D[cx]);
        }
        x = cx + 1;
      } while (word);
    }
    if (x < FW) Span(D, x, FW, sum, Color, EvenOdd);
  }

  [[gnu::always_inline]] static int Coverage(float Sum, bool EvenOdd) {
    float a = std::fabs(Sum);
    if (EvenOdd) {
      a = std::fmod(a, 2.0f);
      if (a > 1) a = 2 - a;
    } else if (a > 1) {
      a = 1;
    }
    return static_cast<int>(a * 255 + 0.5f);
  }

 private:
  void Add(int X, int Y, float D) {
    FAcc[std::size_t(Y) * FStride + X] += D;
    FBits[std::size_t(Y) * FWords + (X >> 6)] |= std::uint64_t(1) << (X & 63);
  }

  // The part of an edge inside row Y, from XA to XB, with signed height D. What lies left of
  // the raster winds every pixel of the row; what lies right of it touches none.
  void Row(int Y, double XA, double XB, float D) {
    if (XA > XB) std::swap(XA, XB);
    if (XB <= 0) return Add(0, Y, D);
    if (XA >= FW) return;
    if (XA < 0 || XB > FW) {
      const double span = XB - XA;
      const double lo = std::max(XA, 0.0), hi = std::min(XB, double(FW));
      if (XA < 0) Add(0, Y, static_cast<float>(D * (lo - XA) / span));
      D = static_cast<float>(D * (hi - lo) / span);
      XA = lo, XB = hi;
    }
    float x0 = static_cast<float>(XA), x1 = static_cast<float>(XB);
    const float x0floor = std::floor(x0);
    const int x0i = static_cast<int>(x0floor);
    const float x1ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1ceil);
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x0 + x1) - x0floor;
      Add(x0i, Y, D - D * xmf);
      Add(x0i + 1, Y, D * xmf);
      return;
    }
    const float s = 1.0f / (x1 - x0);
    const float x0f = x0 - x0floor;
    const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
    const float x1f = x1 - x1ceil + 1;
    const float am = 0.5f * s * x1f * x1f;
    Add(x0i, Y, D * a0);
    if (x1i == x0i + 2) {
      Add(x0i + 1, Y, D * (1 - a0 - am));
    } else {
      const float a1 = s * (1.5f - x0f);
      Add(x0i + 1, Y, D * (a1 - a0));
      for (int xi = x0i + 2; xi < x1i - 1; ++xi) Add(xi, Y, D * s);
      const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
      Add(x1i - 1, Y, D * (1 - a2 - am));
    }
    Add(x1i, Y, D * am);
  }

  // Pixels [X0, X1) of one row share the winding Sum.
  [[gnu::always_inline]] static void Span(TColor32* D, int X0, int X1, float Sum, TColor32 Color, bool EvenOdd) {
    const int cov = Coverage(Sum, EvenOdd);
    if (cov == 0) return;
    const TColor32 c = cov == 255 ? Color : ScaleAlpha(Color, cov);
    if (X1 - X0 == 1)
      D[X0] = BlendOver(c, D[X0]);
    else
      BlendSolidSpan(c, D + X0, X1 - X0);
  }

  int FW = 0, FH = 0, FStride = 0, FWords = 0;
  std::vector<float> FAcc;
  std::vector<std::uint64_t> FBits;
  std::vector<TEdge> FEdges;
  std::vector<const TEdge*> FActive;
};

// Strokes as the union of simple pieces filled with the non-zero rule: a quad per segment, a
// wedge or disc per join, a square or disc per cap. Every piece is fed with the same
// orientation, so their windings add and overlaps stay covered once.
class TStroker {
 public:
  TStroker(TCoverageRaster& Raster, double Dx, double Dy, const TStrokeStyle& Style)
      : FRaster(Raster), FDx(Dx), FDy(Dy), FHw(Style.Width / 2), FStyle(Style) {
    // Disc segments: chords within 1/20 pixel of the circle, on a radius that gives the
    // polygon the circle's area.
    const double step = FHw > 0.05 ? 2 * std::acos(1 - 0.05 / FHw) : std::numbers::pi / 2;
    const int n = static_cast<int>(std::clamp(std::ceil(2 * std::numbers::pi / step), 8.0, 256.0));
    const double r = FHw * std::sqrt(2 * std::numbers::pi / (n * std::sin(2 * std::numbers::pi / n)));
    FDisc.resize(n);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      FDisc[i] = {r * std::cos(a), r * std::sin(a)};
    }
  }

  void Polyline(const TArrayOfFloatPoint& P, bool Closed) {
    // Points that repeat their predecessor make no direction.
    FPts.clear();
    for (const TFloatPoint& p : P)
      if (FPts.empty() || !(FPts.back() == p)) FPts.push_back(p);
    if (Closed && FPts.size() > 1 && FPts.front() == FPts.back()) FPts.pop_back();
    const std::size_t n = FPts.size();
    if (n == 1) {
      // A dot: round and square caps draw one, butt caps nothing.
      if (FStyle.End == esRound) Disc(FPts[0]);
      if (FStyle.End == esSquare) {
        const TFloatPoint c = FPts[0];
        Piece({{c.X - FHw, c.Y - FHw}, {c.X + FHw, c.Y - FHw}, {c.X + FHw, c.Y + FHw}, {c.X - FHw, c.Y + FHw}});
      }
      return;
    }
    if (n == 0) return;
    // A closed pair of points retraces one segment: it is drawn once, as coincident edges
    // would add their partial coverage.
    const std::size_t segs = Closed && n > 2 ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) Segment(FPts[i], FPts[(i + 1) % n]);
    if (Closed) {
      for (std::size_t i = 0; i < n; ++i) Join(FPts[(i + n - 1) % n], FPts[i], FPts[(i + 1) % n]);
    } else {
      for (std::size_t i = 1; i + 1 < n; ++i) Join(FPts[i - 1], FPts[i], FPts[i + 1]);
      Cap(FPts[0], FPts[1]);
      Cap(FPts[n - 1], FPts[n - 2]);
    }
  }

 private:
  struct TVec {
    double X, Y;
  };

  // A normal of length half the width, to the left of the direction A -> B.
  TVec Normal(const TFloatPoint& A, const TFloatPoint& B) const {
    const double dx = B.X - A.X, dy = B.Y - A.Y, len = std::hypot(dx, dy);
    return {-dy / len * FHw, dx / len * FHw};
  }

  void Piece(std::initializer_list<TVec> Pts) { Piece(Pts.begin(), Pts.size()); }

  // One closed piece, turned to the common orientation (negative signed area).
  void Piece(const TVec* Pts, std::size_t N) {
    double area = 0;
    for (std::size_t i = 0; i < N; ++i) {
      const TVec& a = Pts[i];
      const TVec& b = Pts[(i + 1) % N];
      area += a.X * b.Y - b.X * a.Y;
    }
    if (area == 0) return;
    for (std::size_t i = 0; i < N; ++i) {
      TVec a = Pts[i], b = Pts[(i + 1) % N];
      if (area > 0) std::swap(a, b);
      FRaster.Line(a.X - FDx, a.Y - FDy, b.X - FDx, b.Y - FDy);
    }
  }

  void Segment(const TFloatPoint& A, const TFloatPoint& B) {
    const TVec n = Normal(A, B);
    Piece({{A.X + n.X, A.Y + n.Y}, {B.X + n.X, B.Y + n.Y}, {B.X - n.X, B.Y - n.Y}, {A.X - n.X, A.Y - n.Y}});
  }

  void Disc(const TFloatPoint& C) {
    FTmp.resize(FDisc.size());
    for (std::size_t i = 0; i < FDisc.size(); ++i) FTmp[i] = {C.X + FDisc[i].X, C.Y + FDisc[i].Y};
    Piece(FTmp.data(), FTmp.size());
  }

  void Join(const TFloatPoint& A, const TFloatPoint& P, const TFloatPoint& B) {
    if (FStyle.Join == jsRound) return Disc(P);
    const TVec n0 = Normal(A, P), n1 = Normal(P, B);
    const double cross = (P.X - A.X) * (B.Y - P.Y) - (P.Y - A.Y) * (B.X - P.X);
    if (cross == 0) return;  // straight on (or straight back: nothing sticks out to join)
    // The outer side is where the two segments' edges part.
    const double s = cross > 0 ? -1 : 1;
    const TVec o0{n0.X * s, n0.Y * s}, o1{n1.X * s, n1.Y * s};
    const TVec sum{o0.X + o1.X, o0.Y + o1.Y};
    const double len2 = sum.X * sum.X + sum.Y * sum.Y;
    // Miter length over the stroke width is 2hw / |o0 + o1|.
    if (FStyle.Join == jsMiter && len2 > 0 && 4 * FHw * FHw <= FStyle.MiterLimit * FStyle.MiterLimit * len2) {
      const double k = 2 * FHw * FHw / len2;
      Piece({{P.X, P.Y}, {P.X + o0.X, P.Y + o0.Y}, {P.X + sum.X * k, P.Y + sum.Y * k}, {P.X + o1.X, P.Y + o1.Y}});
    } else {
      Piece({{P.X, P.Y}, {P.X + o0.X, P.Y + o0.Y}, {P.X + o1.X, P.Y + o1.Y}});
    }
  }

  // The cap at end point E of the segment coming from F.
  void Cap(const TFloatPoint& E, const TFloatPoint& F) {
    if (FStyle.End == esButt) return;
    if (FStyle.End == esRound) return Disc(E);
    const TVec n = Normal(F, E);
    const TVec d{n.Y, -n.X};  // along F -> E, half the width long
    Piece({{E.X + n.X, E.Y + n.Y},
           {E.X + n.X + d.X, E.Y + n.Y + d.Y},
           {E.X - n.X + d.X, E.Y - n.Y + d.Y},
           {E.X - n.X, E.Y - n.Y}});
  }

  TCoverageRaster& FRaster;
  double FDx, FDy, FHw;
  TStrokeStyle FStyle;
  std::vector<TVec> FDisc, FTmp;
  TArrayOfFloatPoint FPts;
};

}  // namespace

void RasterizePolyPolygon(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const std::vector<bool>& Closed,
                          const TFillStyle& Fill, TPolyFillMode Mode, const TStrokeStyle* Stroke, bool AntiAlias) {
  if (Dst.Empty()) return;
  if (Stroke && !(Stroke->Width > 0 && std::isfinite(Stroke->Width))) return;
  // Bounds of the shape, widened by what a stroke can add.
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (const auto& poly : Points)
    for (const TFloatPoint& p : poly) {
      if (!Finite(p)) return;
      l = std::min(l, p.X), t = std::min(t, p.Y), r = std::max(r, p.X), b = std::max(b, p.Y);
    }
  if (l > r) return;
  const double pad = Stroke ? Stroke->Width / 2 * std::max({Stroke->MiterLimit, 1.5, 1.0}) + 2 : 1;
  const TRect box = IntersectRect(TRect(static_cast<int>(std::floor(l - pad)), static_cast<int>(std::floor(t - pad)),
                                        static_cast<int>(std::ceil(r + pad)), static_cast<int>(std::ceil(b + pad))),
                                  Dst.GetBoundsRect());
  if (box.IsEmpty()) return;
  const bool solid = Fill.Kind == fkSolid;
  if (solid && (Fill.Color >> 24) == 0) return;
  if (solid && AntiAlias) {
    // Solid fills and strokes, the common case, skip the intermediate mask: coverage goes
    // straight into blended spans.
    static thread_local TCoverageRaster raster;
    raster.Prepare(box.Width(), box.Height());
    if (Stroke) {
      TStroker stroker(raster, box.Left, box.Top, *Stroke);
      for (std::size_t i = 0; i < Points.size(); ++i) stroker.Polyline(Points[i], i < Closed.size() && Closed[i]);
    } else {
      for (const auto& poly : Points) {
        const std::size_t n = poly.size();
        for (std::size_t k = 0; k < n; ++k) {
          const TFloatPoint a = poly[k], b = poly[(k + 1) % n];
          raster.Line(a.X - box.Left, a.Y - box.Top, b.X - box.Left, b.Y - box.Top);
        }
      }
    }
    raster.Sweep(Dst, box.Left, box.Top, Fill.Color, !Stroke && Mode == pfAlternate);
    Dst.Changed();
    return;
  }
  TCairoSurface surf;
  surf.S = cairo_image_surface_create(solid ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, box.Width(), box.Height());
  if (cairo_surface_status(surf.S) != CAIRO_STATUS_SUCCESS) return;
  TCairo cr;
  cr.C = cairo_create(surf.S);
  cairo_translate(cr.C, -box.Left, -box.Top);
  cairo_set_antialias(cr.C, AntiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const auto& poly = Points[i];
    if (poly.empty()) continue;
    cairo_move_to(cr.C, poly[0].X, poly[0].Y);
    for (std::size_t k = 1; k < poly.size(); ++k) cairo_line_to(cr.C, poly[k].X, poly[k].Y);
    if (!Stroke || (i < Closed.size() && Closed[i])) cairo_close_path(cr.C);
  }
  TCairoSurface texture;
  TCairoPattern pattern;
  if (solid) {
    cairo_set_source_rgba(cr.C, 1, 1, 1, 1);
  } else {
    pattern.P = MakePattern(Fill, texture);
    if (!pattern.P) return;
    cairo_set_source(cr.C, pattern.P);
  }
  if (Stroke) {
    cairo_set_line_width(cr.C, Stroke->Width);
    cairo_set_line_join(cr.C, Stroke->Join == jsRound   ? CAIRO_LINE_JOIN_ROUND
                              : Stroke->Join == jsBevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr.C, Stroke->End == esRound    ? CAIRO_LINE_CAP_ROUND
                             : Stroke->End == esSquare ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr.C, std::max(1.0, Stroke->MiterLimit));
    cairo_stroke(cr.C);
  } else {
    cairo_set_fill_rule(cr.C, Mode == pfWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr.C);
  }
  cairo_surface_flush(surf.S);
  const auto* base = cairo_image_surface_get_data(surf.S);
  const int stride = cairo_image_surface_get_stride(surf.S);
  for (int y = box.Top; y < box.Bottom; ++y) {
    TColor32* d = Dst.GetScanLine(y) + box.Left;
    const auto* row = base + std::size_t(y - box.Top) * stride;
    if (solid) {
      const TColor32 c = Fill.Color;
      for (int x = 0, n = box.Width(); x < n; ++x) {
        // Strokes leave most of their box uncovered: skip empty runs eight at a time.
        if ((x & 7) == 0 && x + 8 <= n) {
          std::uint64_t eight;
          std::memcpy(&eight, row + x, 8);
          if (eight == 0) {
            x += 7;
            continue;
          }
        }
        const std::uint32_t cov = row[x];
        if (cov == 255)
          d[x] = BlendOver(c, d[x]);
        else if (cov)
          d[x] = BlendOver(ScaleAlpha(c, cov), d[x]);
      }
    } else {
      const auto* s = reinterpret_cast<const TColor32*>(row);
      for (int x = 0, n = box.Width(); x < n; ++x) d[x] = BlendPremultipliedOver(s[x], d[x]);
    }
  }
  Dst.Changed();
}

void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode Mode) {
  RasterizePolyPolygon(Dst, Points, {}, TFillStyle::Solid(Color), Mode, nullptr, true);
}

void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const TFillStyle& Fill,
                   TPolyFillMode Mode) {
  RasterizePolyPolygon(Dst, Points, {}, Fill, Mode, nullptr, true);
}

void PolygonFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode Mode) {
  PolyPolygonFS(Dst, TArrayOfArrayOfFloatPoint{Points}, Color, Mode);
}

void PolylineFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed, double StrokeWidth,
                TJoinStyle JoinStyle, TEndStyle EndStyle, double MiterLimit) {
  PolyPolylineFS(Dst, TArrayOfArrayOfFloatPoint{Points}, Color, Closed, StrokeWidth, JoinStyle, EndStyle, MiterLimit);
}

void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color, bool Closed,
                    double StrokeWidth, TJoinStyle JoinStyle, TEndStyle EndStyle, double MiterLimit) {
  PolyPolylineFS(Dst, Points, TFillStyle::Solid(Color), Closed, {StrokeWidth, JoinStyle, EndStyle, MiterLimit});
}

void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, const TFillStyle& Fill, bool Closed,
                    const TStrokeStyle& Stroke) {
  RasterizePolyPolygon(Dst, Points, std::vector<bool>(Points.size(), Closed), Fill, pfWinding, &Stroke, true);
}

// ---- dashes ----

TArrayOfArrayOfFloatPoint BuildDashedLine(const TArrayOfFloatPoint& Points, const std::vector<double>& DashArray,
                                          double DashOffset, bool Closed) {
  std::vector<double> pat = DashArray;
  double total = 0;
  for (double d : pat) {
    if (!(d >= 0) || !std::isfinite(d)) return {Points};
    total += d;
  }
  if (pat.empty() || !(total > 0) || !std::isfinite(DashOffset)) return {Points};
  if (pat.size() % 2) {
    pat.insert(pat.end(), DashArray.begin(), DashArray.end());
    total *= 2;
  }
  TArrayOfFloatPoint pts = Points;
  if (Closed && pts.size() > 1 && !(pts.front() == pts.back())) pts.push_back(pts.front());
  double length = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) length += std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
  if (pts.size() < 2 || !(length > 0)) return {};
  if (length / total > 1e6) return {Points};  // dashes finer than anything drawable

  // Position inside the pattern at the start of the line.
  double pos = std::fmod(DashOffset, total);
  if (pos < 0) pos += total;
  std::size_t idx = 0;
  while (pos > pat[idx] || (pos == pat[idx] && pat[idx] > 0)) {
    pos -= pat[idx];
    idx = (idx + 1) % pat.size();
  }
  double left = pat[idx] - pos;  // what remains of the current entry
  const bool startsOn = idx % 2 == 0;

  TArrayOfArrayOfFloatPoint out;
  TArrayOfFloatPoint cur;
  if (startsOn) cur.push_back(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const TFloatPoint a = pts[i - 1], b = pts[i];
    const double seg = std::hypot(b.X - a.X, b.Y - a.Y);
    double done = 0;
    while (seg - done > left) {
      done += left;
      const double f = done / seg;
      const TFloatPoint p{a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f};
      if (idx % 2 == 0) {
        cur.push_back(p);
        if (cur.size() > 1) out.push_back(std::move(cur));
        cur.clear();
      } else {
        cur.assign(1, p);
      }
      idx = (idx + 1) % pat.size();
      left = pat[idx];
    }
    left -= seg - done;
    if (idx % 2 == 0) cur.push_back(b);
  }
  if (idx % 2 == 0 && cur.size() > 1) {
    // A dash still running at the end of a closed outline goes on into the first dash.
    if (Closed && startsOn && !out.empty() && out.front().front() == pts.front()) {
      cur.insert(cur.end(), out.front().begin() + 1, out.front().end());
      out.front() = std::move(cur);
    } else {
      out.push_back(std::move(cur));
    }
  }
  return out;
}

// ---- flattened paths ----

void TFlattenedPath::SetTolerance(double Value) { FTolerance = (Value > 1e-6 && std::isfinite(Value)) ? Value : 0.25; }

void TFlattenedPath::Clear() {
  FPath.clear();
  FClosed.clear();
  FOpen = false;
  FCurrent = FStart = {};
}

void TFlattenedPath::MoveTo(double X, double Y) {
  // A figure that never got a second point is replaced.
  if (FOpen && FPath.back().size() == 1) {
    FPath.pop_back();
    FClosed.pop_back();
  }
  FPath.push_back({{X, Y}});
  FClosed.push_back(false);
  FOpen = true;
  FCurrent = FStart = {X, Y};
}

void TFlattenedPath::EnsureFigure() {
  if (!FOpen) MoveTo(FCurrent.X, FCurrent.Y);
}

void TFlattenedPath::Add(const TFloatPoint& P) {
  EnsureFigure();
  if (!(FPath.back().back() == P)) FPath.back().push_back(P);
  FCurrent = P;
}

void TFlattenedPath::LineTo(double X, double Y) { Add({X, Y}); }

namespace {
int Segments(double Deviation, double Tolerance) {
  const double n = std::ceil(std::sqrt(Deviation / Tolerance));
  return std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.0, 1000.0)) : 1;
}
}  // namespace

void TFlattenedPath::CurveTo(double X1, double Y1, double X2, double Y2, double X, double Y) {
  EnsureFigure();
  const TFloatPoint p0 = FCurrent;
  // Chord error <= 3/4 * max second difference / n^2.
  const double d1 = std::hypot(p0.X - 2 * X1 + X2, p0.Y - 2 * Y1 + Y2);
  const double d2 = std::hypot(X1 - 2 * X2 + X, Y1 - 2 * Y2 + Y);
  const int n = Segments(0.75 * std::max(d1, d2), FTolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    Add({a * p0.X + b * X1 + c * X2 + d * X, a * p0.Y + b * Y1 + c * Y2 + d * Y});
  }
}

void TFlattenedPath::ConicTo(double X1, double Y1, double X, double Y) {
  EnsureFigure();
  const TFloatPoint p0 = FCurrent;
  const double dd = std::hypot(p0.X - 2 * X1 + X, p0.Y - 2 * Y1 + Y);
  const int n = Segments(dd / 4, FTolerance);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    Add({u * u * p0.X + 2 * u * t * X1 + t * t * X, u * u * p0.Y + 2 * u * t * Y1 + t * t * Y});
  }
}

void TFlattenedPath::Arc(double Cx, double Cy, double Rx, double Ry, double StartAngle, double Sweep) {
  if (!std::isfinite(StartAngle) || !std::isfinite(Sweep)) return;
  Sweep = std::clamp(Sweep, -360.0, 360.0);
  Rx = std::fabs(Rx), Ry = std::fabs(Ry);
  const double r = std::max(Rx, Ry);
  // Segment angle whose sagitta equals the tolerance.
  const double step = r > FTolerance ? 2 * std::acos(1 - FTolerance / r) : std::numbers::pi / 2;
  const double sweepRad = std::fabs(Sweep) * std::numbers::pi / 180;
  const int n = static_cast<int>(std::clamp(std::ceil(sweepRad / step), 1.0, 1000.0));
  auto at = [&](double Deg) {
    // The angle is seen from the centre; the ellipse parameter follows from it.
    const double th = Deg * std::numbers::pi / 180;
    const double phi = std::atan2(Rx * std::sin(th), Ry * std::cos(th));
    return TFloatPoint{Cx + Rx * std::cos(phi), Cy + Ry * std::sin(phi)};
  };
  const TFloatPoint first = at(StartAngle);
  if (FOpen)
    Add(first);
  else
    MoveTo(first.X, first.Y);
  for (int i = 1; i <= n; ++i) Add(at(StartAngle + Sweep * i / n));
}

void TFlattenedPath::ClosePath() {
  if (!FOpen) return;
  auto& fig = FPath.back();
  if (fig.size() > 1 && fig.back() == fig.front()) fig.pop_back();
  FClosed.back() = true;
  FOpen = false;
  FCurrent = FStart;
}

void TFlattenedPath::Rectangle(const TFloatRect& R) {
  MoveTo(R.Left, R.Top);
  LineTo(R.Right, R.Top);
  LineTo(R.Right, R.Bottom);
  LineTo(R.Left, R.Bottom);
  ClosePath();
}

void TFlattenedPath::RoundRect(const TFloatRect& R, double Rx, double Ry) {
  Rx = std::clamp(Rx, 0.0, R.Width() / 2), Ry = std::clamp(Ry, 0.0, R.Height() / 2);
  if (Rx <= 0 || Ry <= 0) return Rectangle(R);
  MoveTo(R.Left + Rx, R.Top);
  Arc(R.Right - Rx, R.Top + Ry, Rx, Ry, 270, 90);
  Arc(R.Right - Rx, R.Bottom - Ry, Rx, Ry, 0, 90);
  Arc(R.Left + Rx, R.Bottom - Ry, Rx, Ry, 90, 90);
  Arc(R.Left + Rx, R.Top + Ry, Rx, Ry, 180, 90);
  ClosePath();
}

void TFlattenedPath::Ellipse(double Cx, double Cy, double Rx, double Ry) {
  if (FOpen && FPath.back().size() == 1) {
    FPath.pop_back();
    FClosed.pop_back();
  }
  FOpen = false;
  Arc(Cx, Cy, Rx, Ry, 0, 360);
  ClosePath();
}

void TFlattenedPath::Polygon(const TArrayOfFloatPoint& Points) {
  if (Points.empty()) return;
  MoveTo(Points[0].X, Points[0].Y);
  for (std::size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
  ClosePath();
}

}  // namespace kw
