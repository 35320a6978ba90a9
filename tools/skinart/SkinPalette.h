#pragma once
// Colours of the default skin and the small colour arithmetic the painters share.
// All values are 0xAARRGGBB with straight alpha.

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Types.h"

namespace kw::skinart {

constexpr TColor32 clAccent = 0xFF2F6FED;
constexpr TColor32 clAccentHot = 0xFF4A84F2;
constexpr TColor32 clAccentPressed = 0xFF2459C4;
constexpr TColor32 clSurface = 0xFFFFFFFF;
constexpr TColor32 clRaised = 0xFFF7F8FA;
constexpr TColor32 clSunken = 0xFFEEF0F3;
constexpr TColor32 clBorder = 0xFFC9CED6;
constexpr TColor32 clText = 0xFF1F2329;
constexpr TColor32 clTextSecondary = 0xFF5B6472;
constexpr TColor32 clTextDisabled = 0xFFA3AAB5;
constexpr TColor32 clDanger = 0xFFE5484D;
constexpr TColor32 clWarning = 0xFFF5A524;
constexpr TColor32 clInfo = 0xFF2F6FED;
constexpr TColor32 clSuccess = 0xFF30A46C;
constexpr TColor32 clQuestion = 0xFF8E4EC6;
constexpr TColor32 clTitle = 0xFF2B3A55;
constexpr TColor32 clTitleGlyph = 0xFFE8ECF2;
constexpr TColor32 clCaptionHover = 0x1FFFFFFF;

constexpr int AlphaOf(TColor32 C) { return int(C >> 24); }
constexpr int RedOf(TColor32 C) { return int((C >> 16) & 0xFF); }
constexpr int GreenOf(TColor32 C) { return int((C >> 8) & 0xFF); }
constexpr int BlueOf(TColor32 C) { return int(C & 0xFF); }

constexpr TColor32 Argb(int A, int R, int G, int B) {
  return (TColor32(A) << 24) | (TColor32(R) << 16) | (TColor32(G) << 8) | TColor32(B);
}

// Same colour, alpha replaced by Opacity (0..1) of full.
constexpr TColor32 WithAlpha(TColor32 C, double Opacity) {
  return (C & 0x00FFFFFF) | (TColor32(std::clamp(int(Opacity * 255.0 + 0.5), 0, 255)) << 24);
}

// Linear mix of the colour channels, T = 0 gives A, T = 1 gives B; the result is opaque.
constexpr TColor32 Mix(TColor32 A, TColor32 B, double T) {
  auto Ch = [T](int X, int Y) { return std::clamp(int(X + (Y - X) * T + 0.5), 0, 255); };
  return Argb(255, Ch(RedOf(A), RedOf(B)), Ch(GreenOf(A), GreenOf(B)), Ch(BlueOf(A), BlueOf(B)));
}

constexpr TColor32 Lighten(TColor32 C, double T) { return Mix(C, 0xFFFFFFFF, T); }
constexpr TColor32 Darken(TColor32 C, double T) { return Mix(C, 0xFF000000, T); }

// The accent seen through Opacity over white: the opaque tint for frames that must cover.
constexpr TColor32 AccentTint(double Opacity) { return Mix(clSurface, clAccent, Opacity); }

// Border of hot controls: the accent at 70 % over the surface.
constexpr TColor32 clBorderHot = AccentTint(0.70);

}  // namespace kw::skinart
