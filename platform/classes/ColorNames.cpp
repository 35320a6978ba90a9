#include "platform/classes/ColorNames.h"

#include <charconv>
#include <cstdint>
#include <iterator>

#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {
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
  return "$" + IntToHex(static_cast<std::uint32_t>(Color), 8);
}

TColor StringToColor(std::string_view S) {
  TColor c = 0;
  if (IdentToColor(S, c)) return c;
  std::string_view t = S;
  const bool neg = !t.empty() && t[0] == '-';
  if (neg) t.remove_prefix(1);
  const bool hex = !t.empty() && t[0] == '$';
  if (hex) t.remove_prefix(1);
  std::uint64_t v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, hex ? 16 : 10);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v > UINT32_MAX ||
      (neg && v > std::uint64_t{1} << 31))
    throw EConvertError(Format("'%s' is not a valid colour", S));
  return neg ? static_cast<TColor>(-static_cast<std::int64_t>(v)) : static_cast<TColor>(static_cast<std::uint32_t>(v));
}

}  // namespace kw
