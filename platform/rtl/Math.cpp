#include "platform/rtl/Math.h"

#include <cfenv>
#include <cmath>

namespace kw {

std::int64_t Round(double Value) {
  // nearbyint honours the current rounding mode; the default is to-nearest-even.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(Value);
  if (saved != FE_TONEAREST) std::fesetround(saved);
  return static_cast<std::int64_t>(r);
}

std::int64_t Trunc(double Value) { return static_cast<std::int64_t>(std::trunc(Value)); }

int MulDiv(int Value, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  std::int64_t p = std::int64_t{Value} * Numerator;
  std::int64_t d = Denominator;
  if (d < 0) { p = -p; d = -d; }
  const std::int64_t half = d / 2;
  // Away from zero on halves; an odd denominator has no exact half.
  std::int64_t q = p >= 0 ? (p + half) / d : -((-p + half) / d);
  return static_cast<int>(q);
}

}  // namespace kw
