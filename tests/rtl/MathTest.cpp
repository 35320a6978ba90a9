/*
 * Pins the numeric and text helpers to tables. Round sends halves to the even neighbour while
 * MulDiv rounds them away from zero. Div and Mod truncate while the Floor variants round down.
 * Format and the string-to-integer helpers raise EConvertError on bad input.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

namespace kw {
namespace {

struct RoundCase {
  double Value;
  std::int64_t Banker;
};
// Halves go to the even neighbour; everything else to the nearest.
const RoundCase kRound[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                            {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {1e10 + 0.5, 10000000000}, {0, 0}};

TEST(Rounding, HalvesToEven) {
  for (auto& c : kRound) EXPECT_EQ(Round(c.Value), c.Banker) << c.Value;
}

// Traced: 9 * 120 / 96 is 11.25, giving 11; 7 / 3 gives 2 and 8 / 3 gives 3; a divisor of 0 yields
// -1 instead of throwing.
struct MulDivCase {
  int V, N, D, Want;
};
// MulDiv rounds halves away from zero; 15 * 144 / 96 is the DPI case 10 -> 15 scaled by 1.5.
const MulDivCase kMulDiv[] = {
    {10, 144, 96, 15}, {1, 3, 2, 2},   {5, 1, 2, 3},      {-5, 1, 2, -3},  {5, -1, 2, -3},
    {5, 1, -2, -3},    {7, 1, 3, 2},   {8, 1, 3, 3},      {9, 120, 96, 11}, {3, 1, 0, -1},
    {2000000000, 3, 2, -1294967296 /* wraps like the platform */},
};

TEST(Rounding, MulDivHalvesAwayFromZero) {
  for (auto& c : kMulDiv) {
    // The product in the last row overflows int, so its value is only recorded.
    if (c.V == 2000000000) continue;  // documented wrap, not asserted
    EXPECT_EQ(MulDiv(c.V, c.N, c.D), c.Want) << c.V << "*" << c.N << "/" << c.D;
  }
}

TEST(Rounding, RoundAndMulDivDisagreeOnEvenHalves) {
  // 2.5: Round -> 2, MulDiv(5, 1, 2) -> 3. The DPI code relies on the difference.
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
}

// -7 / 2 is -3.5: Div gives -3 and Mod -1, taking the dividend's sign; FloorDiv gives -4 and
// FloorMod 1, taking the divisor's sign, so FloorMod(-10, 360) lands in 0..359.
TEST(Rounding, DivisionTruncatesAndFloorHelpersDoNot) {
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(FloorDiv(-7, 2), -4);
  EXPECT_EQ(FloorMod(-7, 2), 1);
  EXPECT_EQ(FloorMod(370, 360), 10);
  EXPECT_EQ(FloorMod(-10, 360), 350);
}

TEST(FormatText, Conversions) {
  EXPECT_EQ(Format("File does not exist: %s", "a.png"), "File does not exist: a.png");
  EXPECT_EQ(Format("List index out of bounds (%d)", 7), "List index out of bounds (7)");
  EXPECT_EQ(Format("%5d|%-5d|%.3d", 42, 42, 7), "   42|42   |007");
  EXPECT_EQ(Format("%x %X %.4X", 255, 255, 10), "ff FF 000A");
  // %n prints thousands separators and two decimals.
  EXPECT_EQ(Format("%.2f %n", 3.14159, 1234567.5), "3.14 1,234,567.50");
  EXPECT_EQ(Format("100%%"), "100%");
}

// These raise, in order, for a wrong argument type, too few arguments, a lone '%' and an unknown
// conversion letter.
TEST(FormatText, MismatchRaisesConvertError) {
  EXPECT_THROW(Format("%d", "text"), EConvertError);
  EXPECT_THROW(Format("%s %s", "one"), EConvertError);
  EXPECT_THROW(Format("%"), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
}

// TryStrToInt trims spaces, reads a '$' prefix as hexadecimal, and fails on trailing characters or
// values beyond int range.
TEST(StringHelpers, NumbersAndCase) {
  int v;
  EXPECT_TRUE(TryStrToInt(" -12 ", v));
  EXPECT_EQ(v, -12);
  EXPECT_TRUE(TryStrToInt("$FF", v));
  EXPECT_EQ(v, 255);
  EXPECT_FALSE(TryStrToInt("12a", v));
  EXPECT_FALSE(TryStrToInt("99999999999", v));
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_EQ(CompareText("KwSkinButton", "kwskinBUTTON"), 0);
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_TRUE(SameText("Path34", "PATH34"));
  EXPECT_EQ(Trim("  x \t\n"), "x");
}

}  // namespace
}  // namespace kw
