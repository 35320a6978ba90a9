#pragma once
// A plain view of 32-bit pixels owned by someone else (a bitmap, a window's back buffer),
// and the raw stretch copy between two views: nearest sampling, no blending, alpha copied,
// clipped to both surfaces. This stands for the platform's StretchBlt with SRCCOPY.
#include <cstdint>

#include "platform/rtl/Types.h"

namespace kw {

struct TSurface32 {
  TColor32* Bits = nullptr;
  int Width = 0, Height = 0;
  int Stride = 0;  // pixels from one row to the next
  TColor32* Row(int Y) const { return Bits + static_cast<std::ptrdiff_t>(Y) * Stride; }
  TRect BoundsRect() const { return {0, 0, Width, Height}; }
};

// Copies SrcRect of Src onto DstRect of Dst, stretching by pixel replication. Empty or
// inverted rectangles copy nothing; parts of SrcRect outside Src are left unpainted in Dst.
void StretchCopy(const TSurface32& Dst, const TRect& DstRect, const TSurface32& Src, const TRect& SrcRect);

}  // namespace kw
