/*
 * Builds, queries and combines pixel regions stored as bands of x-spans. Shapes (rectangle,
 * rounded rectangle, ellipse, polygon) are rasterised one pixel row at a time and passed through
 * FromRows into AppendBand, which merges a row into the previous band when both have the same
 * spans, so bands stay coalesced vertically. Combine cuts both band lists at every distinct top
 * and bottom, finds each operand's spans for each slice with SpansAt, and merges them with
 * CombineSpans. The queries read the bands directly and depend on them being sorted by Top,
 * disjoint and never empty.
 */
#include "platform/win/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kw {

namespace {

using TSpan = TRegion::TSpan;

// Span-list combination by sweeping the sorted boundaries of both lists.
std::vector<TSpan> CombineSpans(const std::vector<TSpan>& A, const std::vector<TSpan>& B, int Mode) {
  // Between two neighbouring edges, membership in A and in B cannot change, so each slice [x0,x1)
  // is tested once. Example: A={[0,4)}, B={[2,6)} gives Xs=0,2,4,6; RGN_DIFF keeps only [0,2).
  std::vector<int> Xs;
  Xs.reserve((A.size() + B.size()) * 2);
  for (auto& s : A) Xs.insert(Xs.end(), {s.Left, s.Right});
  for (auto& s : B) Xs.insert(Xs.end(), {s.Left, s.Right});
  std::sort(Xs.begin(), Xs.end());
  Xs.erase(std::unique(Xs.begin(), Xs.end()), Xs.end());
  std::vector<TSpan> Out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < Xs.size(); ++i) {
    // The cursors ia and ib only ever move forward, because Xs ascends and each input list is
    // sorted and disjoint.
    int x0 = Xs[i], x1 = Xs[i + 1];
    while (ia < A.size() && A[ia].Right <= x0) ++ia;
    while (ib < B.size() && B[ib].Right <= x0) ++ib;
    // The skip loop above has already passed every span ending at or before x0, so a span starting
    // at or before x0 covers the whole slice.
    bool ina = ia < A.size() && A[ia].Left <= x0;
    bool inb = ib < B.size() && B[ib].Left <= x0;
    bool in = false;
    switch (Mode) {
      case RGN_AND: in = ina && inb; break;
      case RGN_OR: in = ina || inb; break;
      case RGN_XOR: in = ina != inb; break;
      case RGN_DIFF: in = ina && !inb; break;
      // Any other mode value keeps A's pixels.
      default: in = ina; break;
    }
    if (!in) continue;
    // Kept slices that touch are joined, so the output spans stay disjoint and maximal.
    if (!Out.empty() && Out.back().Right == x0)
      Out.back().Right = x1;
    else
      Out.push_back({x0, x1});
  }
  return Out;
}

// Callers must ask with ascending Y, because Cursor only advances. Returns the spans of the band
// covering Y, or null when Y falls in a gap or past the last band.
const std::vector<TSpan>* SpansAt(const std::vector<TRegion::TBand>& Bands, std::size_t& Cursor, int Y) {
  while (Cursor < Bands.size() && Bands[Cursor].Bottom <= Y) ++Cursor;
  if (Cursor < Bands.size() && Bands[Cursor].Top <= Y) return &Bands[Cursor].Spans;
  return nullptr;
}

}  // namespace

TRegion::TRegion(const TRect& R) {
  if (!R.IsEmpty()) FBands.push_back({R.Top, R.Bottom, {{R.Left, R.Right}}});
}

void TRegion::AppendBand(int Top, int Bottom, std::vector<TSpan>&& Spans) {
  // Dropping empty rows and zero-height bands keeps the no-empty-bands rule.
  if (Spans.empty() || Bottom <= Top) return;
  // A band that touches the last one and has equal spans extends it. A 10-row rectangle built row
  // by row therefore ends up as one band.
  if (!FBands.empty() && FBands.back().Bottom == Top && FBands.back().Spans == Spans) {
    FBands.back().Bottom = Bottom;
    return;
  }
  FBands.push_back({Top, Bottom, std::move(Spans)});
}

TRegion TRegion::FromRows(int Top, const std::vector<std::vector<TSpan>>& Rows) {
  TRegion R;
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    auto spans = Rows[i];
    R.AppendBand(Top + int(i), Top + int(i) + 1, std::move(spans));
  }
  return R;
}

TRegion TRegion::Ellipse(const TRect& R) { return RoundRect(R, R.Width(), R.Height()); }

TRegion TRegion::RoundRect(const TRect& R, int EllipseW, int EllipseH) {
  if (R.IsEmpty()) return {};
  int w = R.Width(), h = R.Height();
  int ew = std::clamp(EllipseW, 0, w), eh = std::clamp(EllipseH, 0, h);
  // Corners under 2 pixels round nothing, so the plain rectangle is returned.
  if (ew < 2 || eh < 2) return TRegion(R);
  // Each row is inset by the corner ellipse, sampled at the row's centre line.
  double a = ew / 2.0, b = eh / 2.0;
  std::vector<std::vector<TSpan>> Rows(h);
  for (int y = 0; y < h; ++y) {
    double cy = y + 0.5;
    double dy = 0;
    if (cy < b)
      dy = b - cy;
    else if (cy > h - b)
      dy = cy - (h - b);
    int inset = 0;
    if (dy > 0) {
      // Example: w=h=ew=eh=10 gives a=b=5. For row 0, cy=0.5, dy=4.5, t=0.19, dx≈2.18 and
      // inset=lround(2.82)=3, so the row spans [Left+3, Right-3).
      double t = 1.0 - (dy * dy) / (b * b);
      double dx = t > 0 ? a * std::sqrt(t) : 0;
      inset = int(std::lround(a - dx));
    }
    // A row whose inset eats the whole width stays empty, and AppendBand drops it.
    if (w - 2 * inset > 0) Rows[y].push_back({R.Left + inset, R.Right - inset});
  }
  return FromRows(R.Top, Rows);
}

TRegion TRegion::Polygon(const TPoint* Points, int Count) {
  if (!Points || Count < 3) return {};
  int top = INT_MAX, bottom = INT_MIN;
  for (int i = 0; i < Count; ++i) top = std::min(top, Points[i].Y), bottom = std::max(bottom, Points[i].Y);
  std::vector<std::vector<TSpan>> Rows(std::max(0, bottom - top));
  std::vector<double> xs;
  for (int y = top; y < bottom; ++y) {
    // Alternate (even-odd) fill sampled at pixel centres.
    double cy = y + 0.5;
    xs.clear();
    for (int i = 0; i < Count; ++i) {
      TPoint p = Points[i], q = Points[(i + 1) % Count];
      // An edge counts only when exactly one endpoint is at or below the centre line. Horizontal
      // edges are therefore skipped, and the division below never divides by zero.
      if ((p.Y <= cy) == (q.Y <= cy)) continue;
      xs.push_back(p.X + (cy - p.Y) * double(q.X - p.X) / double(q.Y - p.Y));
    }
    std::sort(xs.begin(), xs.end());
    std::vector<TSpan> spans;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // ceil(x-0.5) picks the first pixel whose centre lies at or right of the crossing. Crossings
      // at 2.3 and 7.6 give pixels 2 through 7.
      int l = int(std::ceil(xs[i] - 0.5)), r = int(std::ceil(xs[i + 1] - 0.5));
      // OR-ing each pair in keeps the spans sorted and disjoint, even when a self-crossing polygon
      // produces overlapping pairs.
      if (r > l) spans = CombineSpans(spans, {{l, r}}, RGN_OR);
    }
    Rows[y - top] = std::move(spans);
  }
  return FromRows(top, Rows);
}

TRect TRegion::GetBox() const {
  if (FBands.empty()) return {};
  // Because spans are sorted, each band's first and last span give its extent, so only those two
  // are read.
  TRect b{INT_MAX, FBands.front().Top, INT_MIN, FBands.back().Bottom};
  for (auto& band : FBands) {
    b.Left = std::min(b.Left, band.Spans.front().Left);
    b.Right = std::max(b.Right, band.Spans.back().Right);
  }
  return b;
}

int TRegion::GetKind() const {
  if (FBands.empty()) return NULLREGION;
  // Only a single band with a single span, that is a rectangle, counts as simple.
  return FBands.size() == 1 && FBands[0].Spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::Contains(const TPoint& P) const {
  // This finds the first band whose Bottom lies below Y. The point is inside only if Y is also at
  // or below that band's Top; otherwise it sits in a gap.
  auto it = std::upper_bound(FBands.begin(), FBands.end(), P.Y, [](int y, const TBand& b) { return y < b.Bottom; });
  if (it == FBands.end() || P.Y < it->Top) return false;
  for (auto& s : it->Spans)
    if (P.X >= s.Left && P.X < s.Right) return true;
  return false;
}

bool TRegion::Intersects(const TRect& R) const {
  if (R.IsEmpty()) return false;
  for (auto& b : FBands) {
    if (b.Bottom <= R.Top) continue;
    // Bands are sorted by Top, so the first band starting at or below R.Bottom ends the search.
    if (b.Top >= R.Bottom) break;
    for (auto& s : b.Spans)
      if (s.Right > R.Left && s.Left < R.Right) return true;
  }
  return false;
}

std::vector<TRect> TRegion::GetRects() const {
  std::vector<TRect> out;
  for (auto& b : FBands)
    for (auto& s : b.Spans) out.push_back({s.Left, b.Top, s.Right, b.Bottom});
  return out;
}

void TRegion::Offset(int DX, int DY) {
  for (auto& b : FBands) {
    b.Top += DY, b.Bottom += DY;
    for (auto& s : b.Spans) s.Left += DX, s.Right += DX;
  }
}

TRegion TRegion::Combine(const TRegion& A, const TRegion& B, int Mode) {
  // RGN_COPY ignores B.
  if (Mode == RGN_COPY) return A;
  // Fast paths keep the common rectangle cases cheap.
  if (Mode == RGN_AND && (A.IsEmpty() || B.IsEmpty())) return {};
  if ((Mode == RGN_OR || Mode == RGN_XOR) && A.IsEmpty()) return B;
  if ((Mode == RGN_OR || Mode == RGN_XOR || Mode == RGN_DIFF) && B.IsEmpty()) return A;
  std::vector<int> Ys;
  for (auto& b : A.FBands) Ys.insert(Ys.end(), {b.Top, b.Bottom});
  for (auto& b : B.FBands) Ys.insert(Ys.end(), {b.Top, b.Bottom});
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  TRegion Out;
  // kNone stands in for an operand that has no band over a slice, so the mode still applies there
  // (an OR with only B, for example).
  static const std::vector<TSpan> kNone;
  std::size_t ca = 0, cb = 0;
  // Every band edge is in Ys, so each operand has at most one band over a slice, and that band
  // covers all of it.
  for (std::size_t i = 0; i + 1 < Ys.size(); ++i) {
    const auto* sa = SpansAt(A.FBands, ca, Ys[i]);
    const auto* sb = SpansAt(B.FBands, cb, Ys[i]);
    if (!sa && !sb) continue;
    Out.AppendBand(Ys[i], Ys[i + 1], CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, Mode));
  }
  return Out;
}

}  // namespace kw
