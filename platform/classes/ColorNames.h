#pragma once
// Colour identifiers of form streams: the named colours and the system colours
// (negative TColor values, 0xFF000000 | index).
#include <string>
#include <string_view>

#include "platform/rtl/Types.h"

namespace kw {

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(Index)); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

struct TColorName {
  TColor Value;
  const char* Name;
};
// Every named colour, each value once.
const TColorName* ColorNames(std::size_t& Count);

bool ColorToIdent(TColor Color, std::string& Ident);
// Case-insensitive.
bool IdentToColor(std::string_view Ident, TColor& Color);
// A name when the colour has one, else "$00BBGGRR" (8 hex digits).
std::string ColorToString(TColor Color);

// The default value of system colour Index (0x00BBGGRR); 0 for an unknown index.
TColor DefaultSysColor(int Index);
// A platform colour as 0x00BBGGRR, system colours resolved to their default values.
TColor ColorToRGB(TColor Color);
// A platform colour as an opaque ARGB pixel.
TColor32 Color32FromColor(TColor Color);
// A name, a decimal or a $hex number; EConvertError "'%s' is not a valid colour".
TColor StringToColor(std::string_view S);

}  // namespace kw
