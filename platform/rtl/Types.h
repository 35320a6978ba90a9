/*
 * Shared value types for geometry, colours and enum sets, almost all constexpr so they can be
 * built and combined at compile time. TRect is half-open (Right and Bottom excluded), and
 * IntersectRect and UnionRect follow that rule, so adjacent rectangles never overlap. TSet maps
 * each enumerator to one bit of a 64-bit word and implements the set operators as bitwise
 * operations on that word.
 */
#pragma once
// Geometry, colour and set types shared by every layer.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace kw {

// Platform colour: 0x00BBGGRR; negative values name system colours.
using TColor = std::int32_t;
// Skin pixel: 0xAARRGGBB, straight (not premultiplied) alpha.
using TColor32 = std::uint32_t;

// clNone and clDefault lie above 0xFFFFFF, so they can never equal a real 0x00BBGGRR colour and
// can act as markers.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// Red sits in the low byte because of the 0x00BBGGRR layout; the blue value clBlue is 0xFF0000 for
// the same reason.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;

struct TPoint {
  int X = 0, Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
  // Component-wise vector addition; operator- gives the offset from o to this point.
  constexpr TPoint operator+(const TPoint& o) const { return {X + o.X, Y + o.Y}; }
  constexpr TPoint operator-(const TPoint& o) const { return {X - o.X, Y - o.Y}; }
};

struct TSize {
  int cx = 0, cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Right and Bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
  constexpr TRect(const TPoint& TopLeft, const TPoint& BottomRight)
      : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
  friend constexpr bool operator==(const TRect&, const TRect&) = default;

  // Edges are exclusive, so Rect(2, 0, 5, 1) is 3 wide and covers x = 2, 3, 4; inverted rectangles
  // give negative sizes.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  // A rectangle with zero or negative extent on either axis counts as empty, not only an all-zero
  // one.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // Integer division truncates toward zero: (0 + 3) / 2 = 1, and (-3 + 0) / 2 = -1.
  constexpr TPoint CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  constexpr bool Contains(const TPoint& P) const {
    // Half-open test: a point on Right or Bottom is outside.
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
  }
  constexpr bool Contains(const TRect& R) const {
    // Compares edges only, so an empty R whose edges lie inside this rectangle also counts as
    // contained.
    return R.Left >= Left && R.Top >= Top && R.Right <= Right && R.Bottom <= Bottom;
  }
  constexpr TRect Offsetted(int DX, int DY) const { return {Left + DX, Top + DY, Right + DX, Bottom + DY}; }
  constexpr void Offset(int DX, int DY) { *this = Offsetted(DX, DY); }
  // Grows each side by DX and DY, so the width grows by 2*DX; negative values shrink it.
  constexpr TRect Inflated(int DX, int DY) const { return {Left - DX, Top - DY, Right + DX, Bottom + DY}; }
  constexpr void Inflate(int DX, int DY) { *this = Inflated(DX, DY); }
  // Keeps Left and Top fixed and moves only the far edge.
  constexpr void SetWidth(int W) { Right = Left + W; }
  constexpr void SetHeight(int H) { Bottom = Top + H; }
};

constexpr TRect Rect(int L, int T, int R, int B) { return {L, T, R, B}; }
// Takes a width and a height where Rect takes the far corner: Bounds(10, 10, 5, 5) equals Rect(10,
// 10, 15, 15).
constexpr TRect Bounds(int L, int T, int W, int H) { return {L, T, L + W, T + H}; }
constexpr TPoint Point(int X, int Y) { return {X, Y}; }

// Intersection; an empty result is normalised to all zeros, as the platform does.
constexpr TRect IntersectRect(const TRect& A, const TRect& B) {
  // Example: (0,0,10,10) and (5,5,20,20) give (5,5,10,10); (0,0,5,5) and (5,0,9,5) only touch, so
  // the result is empty and becomes (0,0,0,0).
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  return R.IsEmpty() ? TRect{} : R;
}
// Union of two rectangles; an empty operand contributes nothing.
constexpr TRect UnionRect(const TRect& A, const TRect& B) {
  // Without these checks, a zeroed TRect{} would pull the union out to the origin.
  if (A.IsEmpty()) return B.IsEmpty() ? TRect{} : B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}
constexpr bool PtInRect(const TRect& R, const TPoint& P) { return R.Contains(P); }

struct TFloatPoint {
  double X = 0, Y = 0;
  friend constexpr bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

struct TFloatRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend constexpr bool operator==(const TFloatRect&, const TFloatRect&) = default;
  constexpr double Width() const { return Right - Left; }
  constexpr double Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

constexpr TFloatPoint FloatPoint(double X, double Y) { return {X, Y}; }
constexpr TFloatRect FloatRect(double L, double T, double R, double B) { return {L, T, R, B}; }
constexpr TFloatRect FloatRect(const TRect& R) { return {double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)}; }

// A set over an unscoped enumeration with members 0..N-1 (N <= 64), as `set of E`.
template <typename E, unsigned N = 64>
class TSet {
  // Only enumerations are accepted; each enumerator value is used directly as a bit index.
  static_assert(std::is_enum_v<E>);

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    // Duplicate items just set the same bit again.
    for (E e : Items) FBits |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint64_t Bits() const { return FBits; }
  // Takes the raw word unchecked, so bits that match no enumerator survive the set operators.
  static constexpr TSet FromBits(std::uint64_t B) { TSet s; s.FBits = B; return s; }
  constexpr TSet operator+(const TSet& o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(const TSet& o) const { return FromBits(FBits & ~o.FBits); }
  // Intersection; operator- is difference: {a,b} - {b} leaves {a}.
  constexpr TSet operator*(const TSet& o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet& operator+=(const TSet& o) { FBits |= o.FBits; return *this; }
  constexpr TSet& operator-=(const TSet& o) { FBits &= ~o.FBits; return *this; }
  constexpr TSet& operator+=(E e) { return Include(e); }
  constexpr TSet& operator-=(E e) { return Exclude(e); }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

 private:
  // Enumerator values must be 0..63; shifting a 64-bit value by 64 or more is undefined.
  static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
  std::uint64_t FBits = 0;
};

}  // namespace kw
