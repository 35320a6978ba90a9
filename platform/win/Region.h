#pragma once
// TRegion: a set of pixels kept as horizontal bands, each band a sorted list of disjoint
// x-spans. Window regions, update regions and clip regions are all regions; the GDI
// handles (HRGN) wrap one of these.
#include <vector>

#include "platform/win/WinTypes.h"

namespace kw {

class TRegion {
 public:
  struct TSpan {
    int Left, Right;  // Right exclusive
    friend bool operator==(const TSpan&, const TSpan&) = default;
  };
  struct TBand {
    int Top, Bottom;  // Bottom exclusive
    std::vector<TSpan> Spans;
    friend bool operator==(const TBand&, const TBand&) = default;
  };

  TRegion() = default;
  explicit TRegion(const TRect& R);
  static TRegion RoundRect(const TRect& R, int EllipseW, int EllipseH);
  static TRegion Ellipse(const TRect& R);
  static TRegion Polygon(const TPoint* Points, int Count);

  bool IsEmpty() const { return FBands.empty(); }
  TRect GetBox() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int GetKind() const;
  bool Contains(const TPoint& P) const;
  bool Intersects(const TRect& R) const;
  const std::vector<TBand>& GetBands() const { return FBands; }
  std::vector<TRect> GetRects() const;

  void Offset(int DX, int DY);
  void Clear() { FBands.clear(); }
  // Combination with RGN_AND / RGN_OR / RGN_XOR / RGN_DIFF.
  static TRegion Combine(const TRegion& A, const TRegion& B, int Mode);
  TRegion& Union(const TRegion& R) { return *this = Combine(*this, R, RGN_OR); }
  TRegion& Union(const TRect& R) { return Union(TRegion(R)); }
  TRegion& Intersect(const TRegion& R) { return *this = Combine(*this, R, RGN_AND); }
  TRegion& Intersect(const TRect& R) { return Intersect(TRegion(R)); }
  TRegion& Subtract(const TRegion& R) { return *this = Combine(*this, R, RGN_DIFF); }
  TRegion& Subtract(const TRect& R) { return Subtract(TRegion(R)); }

  friend bool operator==(const TRegion&, const TRegion&) = default;

 private:
  // Builds a region from one span list per row starting at Top (rows may be empty).
  static TRegion FromRows(int Top, const std::vector<std::vector<TSpan>>& Rows);
  void AppendBand(int Top, int Bottom, std::vector<TSpan>&& Spans);
  std::vector<TBand> FBands;  // sorted by Top, disjoint, no empty bands, neighbours differ
};

}  // namespace kw
