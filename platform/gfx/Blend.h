#pragma once
// Pixel arithmetic on straight-alpha ARGB words: channel access, rounding by 255, the
// source-over blend that stays right over transparent destinations, premultiplication.
#include <cstdint>

#include "platform/rtl/Types.h"

namespace kw {

constexpr std::uint8_t AlphaComponent(TColor32 C) { return C >> 24; }
constexpr std::uint8_t RedComponent(TColor32 C) { return (C >> 16) & 0xFF; }
constexpr std::uint8_t GreenComponent(TColor32 C) { return (C >> 8) & 0xFF; }
constexpr std::uint8_t BlueComponent(TColor32 C) { return C & 0xFF; }

constexpr TColor32 Color32(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t A = 0xFF) {
  return (TColor32(A) << 24) | (TColor32(R) << 16) | (TColor32(G) << 8) | B;
}
// Platform colour (0x00BBGGRR, not a system colour) to an opaque pixel, and back.
constexpr TColor32 Color32(TColor C) { return Color32(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
constexpr TColor WinColor(TColor32 C) {
  return TColor(RedComponent(C) | (GreenComponent(C) << 8) | (TColor32(BlueComponent(C)) << 16));
}
constexpr TColor32 SetAlpha(TColor32 C, std::uint8_t A) { return (C & 0x00FFFFFF) | (TColor32(A) << 24); }

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clRed32 = 0xFFFF0000;
constexpr TColor32 clGreen32 = 0xFF00FF00;
constexpr TColor32 clBlue32 = 0xFF0000FF;
constexpr TColor32 clTransparent32 = 0x00000000;

// X / 255 rounded to nearest, exact for 0 <= X <= 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t X) { return (X + 128 + ((X + 128) >> 8)) >> 8; }

// Straight-alpha source-over of F onto B (alpha of the result = Fa + Ba(1 - Fa)); the colour is
// weighted by each side's real contribution, so a transparent B never darkens F.
inline TColor32 BlendOver(TColor32 F, TColor32 B) {
  const std::uint32_t fa = F >> 24;
  if (fa == 0xFF) return F;
  if (fa == 0) return B;
  const std::uint32_t ba = B >> 24;
  if (ba == 0) return F;
  if (ba == 0xFF) {
    const std::uint32_t ia = 255 - fa;
    std::uint32_t rb = (F & 0x00FF00FF) * fa + (B & 0x00FF00FF) * ia + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t g = ((F >> 8) & 0xFF) * fa + ((B >> 8) & 0xFF) * ia + 0x80;
    g = ((g + (g >> 8)) >> 8) & 0xFF;
    return 0xFF000000 | rb | (g << 8);
  }
  const std::uint32_t ws = fa * 255, wb = ba * (255 - fa), total = ws + wb;
  const std::uint32_t half = total / 2;
  auto mix = [&](int Shift) {
    return ((((F >> Shift) & 0xFF) * ws + ((B >> Shift) & 0xFF) * wb + half) / total) << Shift;
  };
  return (((total + 127) / 255) << 24) | mix(16) | mix(8) | mix(0);
}

// F with its alpha scaled by M (0..255).
inline TColor32 ScaleAlpha(TColor32 F, std::uint32_t M) { return SetAlpha(F, Div255((F >> 24) * M)); }

// Linear mix: W = 255 gives A, W = 0 gives B; every channel including alpha.
inline TColor32 Lerp32(TColor32 A, TColor32 B, std::uint32_t W) {
  const std::uint32_t iw = 255 - W;
  std::uint32_t rb = (A & 0x00FF00FF) * W + (B & 0x00FF00FF) * iw + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  std::uint32_t ag = ((A >> 8) & 0x00FF00FF) * W + ((B >> 8) & 0x00FF00FF) * iw + 0x00800080;
  ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  return rb | (ag << 8);
}

// Premultiplied <-> straight alpha for one pixel.
inline TColor32 Premultiply(TColor32 C) {
  const std::uint32_t a = C >> 24;
  if (a == 0xFF) return C;
  std::uint32_t rb = (C & 0x00FF00FF) * a + 0x00800080;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  std::uint32_t g = ((C >> 8) & 0xFF) * a + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return (a << 24) | rb | (g << 8);
}
inline TColor32 Unpremultiply(TColor32 C) {
  const std::uint32_t a = C >> 24;
  if (a == 0xFF) return C;
  if (a == 0) return 0;
  auto ch = [&](int Shift) {
    const std::uint32_t v = (((C >> Shift) & 0xFF) * 255 + a / 2) / a;
    return (v > 255 ? 255u : v) << Shift;
  };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}
// Premultiplied source P over a straight-alpha destination B.
inline TColor32 BlendPremultipliedOver(TColor32 P, TColor32 B) {
  const std::uint32_t a = P >> 24;
  if (a == 0) return B;
  if (a == 0xFF) return P;
  return BlendOver(Unpremultiply(P), B);
}

}  // namespace kw
