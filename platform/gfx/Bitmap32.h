#pragma once
// TBitmap32: straight (not premultiplied) ARGB pixels, rows top to bottom.
#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

namespace kw {

class TBitmap32 : public TPersistent {
 public:
  TBitmap32() = default;
  TBitmap32(int W, int H) { SetSize(W, H); }
  ~TBitmap32() override = default;

  void SetSize(int W, int H);
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  TRect GetBoundsRect() const { return {0, 0, FWidth, FHeight}; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  void Clear(TColor32 Color = 0);

  TColor32* GetBits() { return FBits.data(); }
  const TColor32* GetBits() const { return FBits.data(); }
  TColor32* GetScanLine(int Y) { return FBits.data() + static_cast<std::size_t>(Y) * FWidth; }
  const TColor32* GetScanLine(int Y) const { return FBits.data() + static_cast<std::size_t>(Y) * FWidth; }
  // Unchecked access, and checked access that ignores points outside.
  TColor32 GetPixel(int X, int Y) const { return GetScanLine(Y)[X]; }
  void SetPixel(int X, int Y, TColor32 C) { GetScanLine(Y)[X] = C; }
  TColor32 GetPixelS(int X, int Y) const;
  void SetPixelS(int X, int Y, TColor32 C);

 protected:
  int FWidth = 0, FHeight = 0;
  std::vector<TColor32> FBits;
};

}  // namespace kw
