#include "platform/gfx/Bitmap32.h"

#include <algorithm>

namespace kw {

void TBitmap32::SetSize(int W, int H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == 0 || H == 0) W = H = 0;
  FWidth = W;
  FHeight = H;
  FBits.assign(static_cast<std::size_t>(W) * H, 0);
}

void TBitmap32::Clear(TColor32 Color) { std::fill(FBits.begin(), FBits.end(), Color); }

TColor32 TBitmap32::GetPixelS(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  return GetPixel(X, Y);
}

void TBitmap32::SetPixelS(int X, int Y, TColor32 C) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  SetPixel(X, Y, C);
}

}  // namespace kw
