/*
 * Converts colour values to and from names and text, resolves system colour references to RGB and
 * widens colours to 32-bit form. kColors is the one name table behind ColorNames, ColorToIdent and
 * IdentToColor, and ColorToString and StringToColor use it first, then fall back to numbers, so
 * text written by ColorToString reads back to the same value. Negative colours are system
 * references that ColorToRGB resolves through kSysColors by their low byte.
 */
#include "platform/classes/ColorNames.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {
// Lookups go in table order, so ColorToIdent returns the first name listed for a value.
const TColorName kColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};
}  // namespace

const TColorName* ColorNames(std::size_t& Count) {
  // The returned pointer refers to the static table and stays valid for the program's lifetime.
  Count = std::size(kColors);
  return kColors;
}

bool ColorToIdent(TColor Color, std::string& Ident) {
  for (const auto& c : kColors)
    if (c.Value == Color) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToColor(std::string_view Ident, TColor& Color) {
  // SameText makes this case-insensitive, so "CLRED" finds clRed.
  for (const auto& c : kColors)
    if (SameText(c.Name, Ident)) {
      Color = c.Value;
      return true;
    }
  return false;
}

std::string ColorToString(TColor Color) {
  std::string s;
  if (ColorToIdent(Color, s)) return s;
  // Unnamed values are written as eight hex digits of the raw bits, such as "$00123456", and -16
  // becomes "$FFFFFFF0".
  return "$" + IntToHex(static_cast<std::uint32_t>(Color), 8);
}

TColor StringToColor(std::string_view S) {
  TColor c = 0;
  if (IdentToColor(S, c)) return c;
  std::string_view t = S;
  // Besides names, the text may be decimal or '$' hex with an optional leading '-', such as
  // "-$10", which gives -16.
  const bool neg = !t.empty() && t[0] == '-';
  if (neg) t.remove_prefix(1);
  const bool hex = !t.empty() && t[0] == '$';
  if (hex) t.remove_prefix(1);
  std::uint64_t v = 0;
  // from_chars takes no sign or prefix itself, so "--5" and "$-5" fail.
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, hex ? 16 : 10);
  // The whole text must be consumed, so "12x", "$" and "-" are rejected; positive values may reach
  // 0xFFFFFFFF, and negative magnitudes 2^31, so "-2147483648" passes and "-2147483649" fails.
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v > UINT32_MAX ||
      (neg && v > std::uint64_t{1} << 31))
    throw EConvertError(Format("'%s' is not a valid colour", S));
  // A positive value above the signed range keeps its 32-bit pattern, so "$FFFFFFF0" gives the
  // same colour as -16.
  return neg ? static_cast<TColor>(-static_cast<std::int64_t>(v)) : static_cast<TColor>(static_cast<std::uint32_t>(v));
}

namespace {
// A light, modern palette, by system colour index (0x00BBGGRR).
constexpr TColor kSysColors[] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};
}  // namespace

TColor DefaultSysColor(int Index) {
  // An index outside the palette yields 0.
  return Index >= 0 && Index < static_cast<int>(std::size(kSysColors)) ? kSysColors[Index] : 0;
}

TColor ColorToRGB(TColor Color) {
  // A negative colour is a system reference whose low byte indexes the palette, so a pattern
  // ending in 05 uses entry 5; a non-negative colour just loses its top byte, so 0x01123456 gives
  // 0x123456.
  if (Color < 0) return DefaultSysColor(static_cast<int>(static_cast<unsigned>(Color) & 0xFF));
  return Color & 0xFFFFFF;
}

TColor32 Color32FromColor(TColor Color) {
  const auto c = static_cast<std::uint32_t>(ColorToRGB(Color));
  // The red and blue bytes swap and alpha is set opaque: 0x00BBGGRR becomes 0xFFRRGGBB, so
  // 0x000000FF gives 0xFFFF0000.
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace kw
