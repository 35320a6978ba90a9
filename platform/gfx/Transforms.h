#pragma once
// Affine transformations of bitmaps: a source rectangle, then scale, rotate, skew and
// translate operations applied in the order they are called.
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Types.h"

namespace kw {

// x' = A x + C y + E, y' = B x + D y + F
struct TFloatMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  TFloatPoint Apply(const TFloatPoint& P) const { return {A * P.X + C * P.Y + E, B * P.X + D * P.Y + F}; }
  // The matrix applying this one first and then Next.
  TFloatMatrix Then(const TFloatMatrix& Next) const;
  bool Invert(TFloatMatrix& Out) const;  // false when singular
  friend bool operator==(const TFloatMatrix&, const TFloatMatrix&) = default;
};

class TAffineTransformation {
 public:
  void Clear() { FMatrix = {}; }
  // The part of the source that is transformed; empty means the whole source bitmap.
  const TFloatRect& GetSrcRect() const { return FSrcRect; }
  void SetSrcRect(const TFloatRect& Value) { FSrcRect = Value; }
  void Translate(double Dx, double Dy);
  void Scale(double Sx, double Sy);
  void Scale(double Factor) { Scale(Factor, Factor); }
  // Degrees; positive turns counter-clockwise as seen on the screen (y grows downwards).
  void Rotate(double Alpha);
  void Rotate(double Cx, double Cy, double Alpha);
  void Skew(double Fx, double Fy);
  const TFloatMatrix& GetMatrix() const { return FMatrix; }
  void SetMatrix(const TFloatMatrix& Value) { FMatrix = Value; }

  TFloatPoint Transform(const TFloatPoint& P) const { return FMatrix.Apply(P); }
  TFloatPoint ReverseTransform(const TFloatPoint& P) const;
  // Bounds of the transformed source rectangle (or of R).
  TFloatRect GetTransformedBounds() const { return GetTransformedBounds(FSrcRect); }
  TFloatRect GetTransformedBounds(const TFloatRect& R) const;

 private:
  TFloatRect FSrcRect;
  TFloatMatrix FMatrix;
};

// Resamples Src through T into Dst with Src's resampler, composed by Src's draw mode.
// Destination pixels whose centre maps outside the source area are left untouched.
void Transform(TBitmap32& Dst, const TBitmap32& Src, const TAffineTransformation& T);

}  // namespace kw
