/*
 * Tests the conversion between TColor values and text in both directions: named colours, hex text
 * and system colours must round-trip, and decimal text and upper-case names are accepted.
 * Malformed or out-of-range text must raise EConvertError. The name table must not list the same
 * value twice.
 */
#include <gtest/gtest.h>

#include "platform/classes/ColorNames.h"
#include "platform/rtl/SysUtils.h"

namespace kw {
namespace {

struct ColorCase {
  TColor Color;
  const char* Text;
};

TEST(ColorNames, NamedColoursAndNumbersBothWays) {
  const ColorCase cases[] = {
      {clRed, "clRed"},         {clBtnFace, "clBtnFace"},       {clNone, "clNone"},
      {clDefault, "clDefault"}, {clWindowText, "clWindowText"}, {cl3DDkShadow, "cl3DDkShadow"},
      {0x123456, "$00123456"},  {SystemColor(99), "$FF000063"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToString(c.Color), c.Text);
    EXPECT_EQ(StringToColor(c.Text), c.Color) << c.Text;
  }
  // This is 0xFF00000F read as a signed 32-bit number, so the decimal form parses back to the same
  // colour.
  EXPECT_EQ(clBtnFace, -16777201) << "system colours are negative as signed 32-bit numbers";
  EXPECT_EQ(StringToColor("-16777201"), clBtnFace);
  EXPECT_EQ(StringToColor("CLBTNFACE"), clBtnFace);
  EXPECT_EQ(StringToColor("255"), clRed);
  // Empty text, unknown names, a bare "$", trailing junk, and values past the unsigned and signed
  // 32-bit limits are all refused.
  for (const char* bad : {"", "clPlaid", "$", "12x", "4294967296", "-2147483649"})
    EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
  // Every value has one name.
  std::size_t n = 0;
  const TColorName* all = ColorNames(n);
  // Compares every pair once (j > i), which takes n(n-1)/2 checks.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) EXPECT_NE(all[i].Value, all[j].Value) << all[i].Name << " " << all[j].Name;
}

}  // namespace
}  // namespace kw
