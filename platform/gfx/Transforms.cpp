#include "platform/gfx/Transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kw {

TFloatMatrix TFloatMatrix::Then(const TFloatMatrix& N) const {
  return {N.A * A + N.C * B, N.B * A + N.D * B,       N.A * C + N.C * D,
          N.B * C + N.D * D, N.A * E + N.C * F + N.E, N.B * E + N.D * F + N.F};
}

bool TFloatMatrix::Invert(TFloatMatrix& Out) const {
  const double det = A * D - B * C;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double inv = 1.0 / det;
  Out.A = D * inv;
  Out.B = -B * inv;
  Out.C = -C * inv;
  Out.D = A * inv;
  Out.E = -(Out.A * E + Out.C * F);
  Out.F = -(Out.B * E + Out.D * F);
  return true;
}

void TAffineTransformation::Translate(double Dx, double Dy) { FMatrix = FMatrix.Then({1, 0, 0, 1, Dx, Dy}); }
void TAffineTransformation::Scale(double Sx, double Sy) { FMatrix = FMatrix.Then({Sx, 0, 0, Sy, 0, 0}); }
void TAffineTransformation::Skew(double Fx, double Fy) { FMatrix = FMatrix.Then({1, Fy, Fx, 1, 0, 0}); }

void TAffineTransformation::Rotate(double Alpha) {
  const double r = Alpha * std::numbers::pi / 180, s = std::sin(r), c = std::cos(r);
  FMatrix = FMatrix.Then({c, -s, s, c, 0, 0});
}

void TAffineTransformation::Rotate(double Cx, double Cy, double Alpha) {
  Translate(-Cx, -Cy);
  Rotate(Alpha);
  Translate(Cx, Cy);
}

TFloatPoint TAffineTransformation::ReverseTransform(const TFloatPoint& P) const {
  TFloatMatrix inv;
  return FMatrix.Invert(inv) ? inv.Apply(P) : P;
}

TFloatRect TAffineTransformation::GetTransformedBounds(const TFloatRect& R) const {
  const TFloatPoint p[4] = {Transform({R.Left, R.Top}), Transform({R.Right, R.Top}), Transform({R.Left, R.Bottom}),
                            Transform({R.Right, R.Bottom})};
  TFloatRect b{p[0].X, p[0].Y, p[0].X, p[0].Y};
  for (const TFloatPoint& q : p) {
    b.Left = std::min(b.Left, q.X), b.Top = std::min(b.Top, q.Y);
    b.Right = std::max(b.Right, q.X), b.Bottom = std::max(b.Bottom, q.Y);
  }
  return b;
}

namespace {

// Part of a destination row [X0, X1) (as offsets T from the row start) where U0 + T * Du stays
// within [Lo, Hi).
void NarrowSpan(double U0, double Du, double Lo, double Hi, double& T0, double& T1) {
  if (Du == 0) {
    if (U0 < Lo || U0 >= Hi) T0 = T1 = 0;
    return;
  }
  double a = (Lo - U0) / Du, b = (Hi - U0) / Du;
  if (a > b) std::swap(a, b);
  T0 = std::max(T0, a), T1 = std::min(T1, b);
}

}  // namespace

void Transform(TBitmap32& Dst, const TBitmap32& Src, const TAffineTransformation& T) {
  if (Dst.Empty() || Src.Empty()) return;
  TFloatRect sr = T.GetSrcRect();
  if (sr.IsEmpty()) sr = FloatRect(Src.GetBoundsRect());
  const TRect area = IntersectRect(TRect(static_cast<int>(std::floor(sr.Left)), static_cast<int>(std::floor(sr.Top)),
                                         static_cast<int>(std::ceil(sr.Right)), static_cast<int>(std::ceil(sr.Bottom))),
                                   Src.GetBoundsRect());
  TFloatMatrix inv;
  if (area.IsEmpty() || !T.GetMatrix().Invert(inv)) return;
  const TCustomResampler& rs = *Src.GetResampler();
  // Interpolating resamplers cover half a pixel past the source edge (with clamped or
  // transparent neighbours), so a rounded-up destination has no unpainted rim.
  const double reach = rs.GetEdgeReach();
  const TFloatRect region{std::max<double>(sr.Left, area.Left) - reach, std::max<double>(sr.Top, area.Top) - reach,
                          std::min<double>(sr.Right, area.Right) + reach,
                          std::min<double>(sr.Bottom, area.Bottom) + reach};
  const TFloatRect b = T.GetTransformedBounds(region);
  if (!std::isfinite(b.Left) || !std::isfinite(b.Top) || !std::isfinite(b.Right) || !std::isfinite(b.Bottom)) return;
  const TRect db = IntersectRect(
      TRect(static_cast<int>(std::max(-1.0, std::floor(b.Left))), static_cast<int>(std::max(-1.0, std::floor(b.Top))),
            static_cast<int>(std::min<double>(Dst.GetWidth(), std::ceil(b.Right))),
            static_cast<int>(std::min<double>(Dst.GetHeight(), std::ceil(b.Bottom)))),
      Dst.GetBoundsRect());
  if (db.IsEmpty()) return;
  std::vector<TColor32> buf(db.Width());
  for (int y = db.Top; y < db.Bottom; ++y) {
    const TFloatPoint p0 = inv.Apply({db.Left + 0.5, y + 0.5});
    double t0 = 0, t1 = db.Width();
    NarrowSpan(p0.X, inv.A, region.Left, region.Right, t0, t1);
    NarrowSpan(p0.Y, inv.B, region.Top, region.Bottom, t0, t1);
    const int x0 = static_cast<int>(std::ceil(t0 - 1e-9)), x1 = static_cast<int>(std::ceil(t1 - 1e-9));
    if (x1 <= x0) continue;
    rs.SampleSpan(Src, area, p0.X + x0 * inv.A, p0.Y + x0 * inv.B, inv.A, inv.B, x1 - x0, buf.data());
    CombineSpan(Src, buf.data(), Dst.GetScanLine(y) + db.Left + x0, x1 - x0);
  }
  Dst.Changed();
}

}  // namespace kw
