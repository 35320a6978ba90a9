#pragma once
// Edge fading of background pictures: a picture melts into its own average colour over its
// last m_nOverRegio pixels to the right and at the bottom, so that a form larger than the
// picture can be filled with that colour without a seam.
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

namespace kw {

enum TSmoothSide : std::uint8_t { ssLeft, ssTop, ssRight, ssBottom };
using TSmoothSides = TSet<TSmoothSide>;

// Width in pixels of the faded band.
inline int m_nOverRegio = 100;

// Fades BmpIn's right and bottom bands into its average colour (returned in AverageColor;
// alpha becomes opaque). Sides is accepted for callers; the right and bottom edges are always
// the ones faded. A picture narrower or lower than the band fades over its whole width or
// height.
void MakeBmp(TBitmap32& BmpIn, TColor& AverageColor, TSmoothSides Sides = {ssRight, ssBottom});
// The n x n corner at (X, Y) of Dst gets Src's pixel (i, j) of that square blended with
// alpha 255 - round(min(distance from the corner's top-left, 99) x 2.55) (n = m_nOverRegio).
void DrawBKImageCross(TBitmap32& Dst, const TBitmap32& Src, int X, int Y, int n);
// Rows of rc get Src's rows blended over Dst with an alpha running between the two opacities
// (percent of transparency at the first and the last row); returns the last alpha used.
int DrawVerticalTransition(TBitmap32& dcDes, const TBitmap32& dcSrc, const TRect& rc, int nBeginTransparent,
                           int nEndTransparent);
// Fills (x, y, x + cx, y + cy) with clr.
void FillSolidRect(HDC DC, int x, int y, int cx, int cy, TColor clr);

}  // namespace kw
