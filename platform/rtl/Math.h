#pragma once
// Rounding and integer arithmetic with the platform's rules.
#include <cstdint>

namespace kw {

// Rounds halves to even (banker's rounding), as the platform's Round does.
std::int64_t Round(double Value);
// Truncates toward zero.
std::int64_t Trunc(double Value);
// Value * Numerator / Denominator in 64 bits, halves rounded away from zero;
// -1 when Denominator is 0, as the platform's MulDiv.
int MulDiv(int Value, int Numerator, int Denominator);
// Integer division truncating toward zero (`div`) and its remainder (`mod`).
constexpr int Div(int A, int B) { return A / B; }
constexpr int Mod(int A, int B) { return A % B; }
// Floor division and a modulo that is never negative for a positive divisor.
constexpr int FloorDiv(int A, int B) { return (A / B) - ((A % B != 0) && ((A < 0) != (B < 0))); }
constexpr int FloorMod(int A, int B) { return A - FloorDiv(A, B) * B; }

template <typename T>
constexpr T EnsureRange(T Value, T Lo, T Hi) {
  return Value < Lo ? Lo : (Value > Hi ? Hi : Value);
}

}  // namespace kw
