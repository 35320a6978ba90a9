#pragma once
// Whole-bitmap effects and colour-space helpers: box and Gaussian blur, grey conversion,
// premultiplication, RGB <-> HSL / HSV on 0..255.
#include <cstdint>

#include "platform/gfx/Bitmap32.h"

namespace kw {

// Box blur of the given radius (window 2R + 1) on every channel, alpha-weighted so that
// transparent pixels lend no colour. Running sums: the cost per pixel does not depend on R.
// Edges mirror the image, so the total alpha is kept. R <= 0 changes nothing.
void BoxBlur(TBitmap32& Bmp, int Radius);
// Gaussian blur of standard deviation Sigma, approximated by three box passes.
void GaussianBlur(TBitmap32& Bmp, double Sigma);
// Three box passes whose combined reach is Radius pixels (each pass a third of it, at least
// one), the quick soft blur used behind glowing text. Radius <= 0 changes nothing.
void FastBlur(TBitmap32& Bmp, double Radius);
// The three box radii that approximate a Gaussian of standard deviation Sigma.
void GaussianBoxRadii(double Sigma, int (&Radii)[3]);

// Grey value of a pixel (ITU-R BT.601 weights), and the whole bitmap turned grey (alpha kept).
std::uint8_t Intensity(TColor32 C);
TColor32 Gray32(std::uint8_t Intensity, std::uint8_t Alpha = 0xFF);
void GrayScale(TBitmap32& Bmp);

void PremultiplyBitmap(TBitmap32& Bmp);
void UnpremultiplyBitmap(TBitmap32& Bmp);

// Hue, saturation and lightness / value, every component on 0..255 (hue 0..255 is a full turn).
void RGBtoHSL(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& L);
TColor32 HSLtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t L, std::uint8_t A = 0xFF);
void RGBtoHSV(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& V);
TColor32 HSVtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t V, std::uint8_t A = 0xFF);

}  // namespace kw
