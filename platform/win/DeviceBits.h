#pragma once
// Pixels of a TBitmap32 straight to a device context, without a memory DC in between.
#include "platform/gfx/Bitmap32.h"
#include "platform/win/WinTypes.h"

namespace kw {

// Copies Src's pixels as they are to Dst with Src's top-left at (X, Y) (logical), through
// Dst's clip; stands for SetDIBitsToDevice with a top-down 32-bit bitmap. FALSE for a DC
// that draws nowhere.
BOOL SetBitmapBitsToDevice(HDC Dst, int X, int Y, const TBitmap32& Src);

}  // namespace kw
