#pragma once
// Slicing and stretching of skin images: the nine-block draw and its thirds rule, tiling,
// frame and piece splits, cropping, one-axis resizes, uniform and cover scaling, fill types.
// Stateless; every image a routine makes belongs to the caller.
//
//   nine-block ....... DrawBitmapCapInsets, StretchBitmap, ResizeImg
//   tiling ........... TileBitmap (whole bitmap, one strip)
//   splits, crop ..... SpliteImgTo9Block, SpliteImg, SpliteVertImg, SpliteHorz3Img,
//                      SpliteImgCenterPart, CropBitmap32
//   resizes .......... ResizeVertImg, ResizeHorzImg, ResizeBitmap32, AutoStretchBitmap(Ex),
//                      TransformImage
//   fills, helpers ... DrawImage, FloatRectToRect, RectToFloatRect, ClearBmp32, Free*
//   colour effects ... ApplyAlpha, ApplyHSL, ApplyColorMask32, PremultiplyBitmap,
//                      GetAverageColor, RectToFixedPoint, ShakeBitmap(GR32)
//   JPEG export ...... Bmp32ToJpg, ResizeJpgImage
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Transforms.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

using TDynBitmap32 = std::vector<std::unique_ptr<TBitmap32>>;
using TBmpArray9Block = std::array<std::array<std::unique_ptr<TBitmap32>, 3>, 3>;

void FreeArrayBmps(TDynBitmap32& Bitmaps);
void FreeArray9BlockBmp(TBmpArray9Block& Blocks);

// Each coordinate rounded to nearest, halves to even.
TRect FloatRectToRect(const TFloatRect& R);
TFloatRect RectToFloatRect(const TRect& R);
// Sizes the bitmap to 0 x 0.
void ClearBmp32(TBitmap32* Bitmap);

// Nine-block draw. CapInsets is the source's centre rectangle (L, T, R, B):
//
//      0    L        R    W        0    L          X2   DW
//    0 +----+--------+----+      0 +----+----------+----+
//      | 6  |   3    | 7  |        | 6  |  3 ->    | 7  |
//    T +----+--------+----+  ==> T +----+----------+----+
//      | 2  |   1    | 4  |        | 2  |  1       | 4  |
//    B +----+--------+----+     Y2 +----+----------+----+
//      | 8  |   5    | 9  |        | 8  |  5 ->    | 9  |
//    H +----+--------+----+     DH +----+----------+----+
//
// drawn in the numbered order; X2 = DW - (W - R), Y2 = DH - (H - B). Corners keep their size
// (later ones over earlier ones when the destination is too small); with Blend false the top
// and bottom edges are tiled across and every piece is composed by the source's draw mode;
// with Blend true everything is stretched and copied opaquely (the draw mode is restored).
void DrawBitmapCapInsets(TBitmap32* Src, TBitmap32* Dst, const TRect& CapInsets, bool Blend);
// The nine-block draw with the insets at the thirds of the source; a side of equal size is
// passed through (equal width: three rows; equal height: three columns, and this wins).
void StretchBitmap(TBitmap32* Src, TBitmap32* Dst, bool Blend);
// The pixels StretchBitmap would give the region of a DW x DH destination at (X, Y) that Dst
// stands for (Dst holding that region's current pixels): only the part that is shown is drawn.
void StretchBitmapPart(TBitmap32* Src, TBitmap32* Dst, int DW, int DH, int X, int Y, bool Blend);
// The insets StretchBitmap uses for a source of W x H into DW x DH.
TRect ThirdsCapInsets(int W, int H, int DW, int DH);
// A new image of Width x Height made by StretchBitmap(Image, image, true); null without Image.
std::unique_ptr<TKwSkinImage> ResizeImg(TBitmap32* Image, int Width, int Height);

// Repeats Src over the whole of Dst, the first tile at (OffsetX, OffsetY).
void TileBitmap(TBitmap32* Src, TBitmap32* Dst, int OffsetX = 0, int OffsetY = 0);
// Repeats SrcRect of Src along DstRect: downward when the widths agree, else rightward when
// the heights agree, else nothing. The last tile is cut to fit.
void TileBitmap(TBitmap32* Src, TBitmap32* Dst, const TRect& SrcRect, const TRect& DstRect);

// Splits; each piece carries a copy of the source's drawing properties.
void SpliteImgTo9Block(TBitmap32* Image, TImgArray9Block& Blocks);
// Count frames side by side of width Round(W / Count) (halves to even).
void SpliteImg(TBitmap32* Image, int Count, TDynKwSkinImage& Frames);
// Count frames stacked, of height H div Count.
void SpliteVertImg(TBitmap32* Image, int Count, TDynKwSkinImage& Frames);
// Left cap, middle, right cap; thirds when LeftRightSize <= 0 or >= W div 3.
void SpliteHorz3Img(TBitmap32* Image, int LeftRightSize, TDynKwSkinImage& Parts);
// A W' x H' band from the vertical middle, starting at the left edge; a full copy when the
// band does not fit.
std::unique_ptr<TKwSkinImage> SpliteImgCenterPart(TBitmap32* Image, int H, int W);
// Copies the region of Dst's size at (SrcX, SrcY) out of Src, raw; a region running past the
// source leaves the rest of Dst transparent.
void CropBitmap32(TBitmap32* Src, TBitmap32* Dst, int SrcX, int SrcY);

// Three-piece resizes along one axis (null without Image).
std::unique_ptr<TKwSkinImage> ResizeVertImg(TBitmap32* Image, int Height);
std::unique_ptr<TKwSkinImage> ResizeHorzImg(TBitmap32* Image, int Width, int LeftRightSize);
// Uniform scaling with a linear resampler (left installed on Source); Dest gets
// Round(W x Factor) x Round(H x Factor).
void ResizeBitmap32(TBitmap32* Source, TBitmap32* Dest, float Factor);
// Cover scaling: Source scaled by max(DW / W, DH / H) + Factor, centred on Dest, overflow cut.
void AutoStretchBitmap(TBitmap32* Source, TBitmap32* Dest, bool Zoom, bool Draft, float Factor);
void AutoStretchBitmapEx(TBitmap32* Source, TBitmap32* Dest);
// Transform with Src drawn opaquely (its draw mode restored afterwards).
void TransformImage(TBitmap32* Dst, TBitmap32* Src, const TAffineTransformation& Transformation);

void DrawImage(TBitmap32* Src, TBitmap32* Dst, TKwPngFillType FillType);

// ---- colour effects (null bitmaps are ignored) ----------------------------------------------
// Uniform opacity: draw mode dmBlend and master alpha Alpha; values outside 0..255 change
// nothing.
void ApplyAlpha(TBitmap32* Bitmap, int Alpha);
// Hue (0..255 is a full turn, wrapping), saturation (dS <= 0 scales by dS percent, dS > 0
// adds) and lightness (added) of every pixel with alpha > 0; limited to 0..255.
void ApplyHSL(TBitmap32* Bitmap, int dH, int dS, int dL);
// Every pixel with alpha > 0 and a channel <= 240 becomes its grey level tinted by Color.
void ApplyColorMask32(TBitmap32* Bitmap, TColor Color);
// channel = channel x (alpha x 257) >> 16.
void PremultiplyBitmap(TBitmap32* Bitmap);
// Integer means of red, green and blue as a platform colour (an empty bitmap counts one
// pixel, so it gives black).
TColor GetAverageColor(const TBitmap32* Bitmap);

// A 16.16 fixed-point point.
struct TFixedPoint {
  std::int32_t X = 0, Y = 0;
  friend constexpr bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};
// Top-left, top-right, bottom-right, bottom-left.
std::array<TFixedPoint, 4> RectToFixedPoint(const TRect& R);

// Rotation by Degs degrees about a random pivot (0.3..1.0 of the size); the result replaces
// the bitmap on a BkColor background. AdjustSize grows the bitmap to the rotated bounds.
void ShakeBitmapGR32(TBitmap32* Bitmap, bool AdjustSize, TColor32 BkColor, bool Transparent, double Degs);
void ShakeBitmap(TBitmap32* Bitmap, double Angle);

// ---- JPEG export -------------------------------------------------------------------------
void Bmp32ToJpg(const TBitmap32* Bitmap, const std::string& FileName);
// Bitmap's pixels into the JPEG object (alpha dropped over white); nothing without either.
void Bmp32ToJpg(const TBitmap32* Bitmap, TJPEGImage* Jpg);
// A cover-scaled DestWidth x DestHeight copy of a JPEG file, saved as FileName followed by
// "<W>x<H>.jpg"; returns that name. Raises the codec's error for a missing or bad file.
std::string ResizeJpgImage(const std::string& FileName, int DestWidth, int DestHeight);

// ---- PNG objects and pictures --------------------------------------------------------------
// A PNG decoded into a new 32-bit bitmap: dmBlend when it has any transparency, else dmOpaque.
std::unique_ptr<TKwSkinImage> PngToBitmap32(const TPngImage* Png);
// Tiles the PNG over the whole of Dst.
void TileBitmap(const TPngImage* Png, TBitmap32* Dst);
// The PNG drawn into Dst by the thirds rule (a single copy when the sizes are equal).
void Png2Bitmap(const TPngImage* Png, TBitmap32* Dst, bool Blend);
void DrawPng(const TPngImage* Png, TBitmap32* Dst, TKwPngFillType FillType);
// Draws a non-empty PNG at (X, Y), blended.
void DrawPng(const TPngImage* Png, int X, int Y, TBitmap32* Dst);
// A PNG picture as DrawPng; any other picture converted to 32 bits and drawn at (X, Y).
void DrawPicture(const TPicture* Picture, int X, int Y, TBitmap32* Dst);
// New 32-bit bitmaps from PNG objects; the 3 x 3 form sets dmBlend on each when Blend.
void Pngs2Bmps(const TPngArray& Pngs, TDynBitmap32& Bitmaps);
void Pngs2Bmps(const TPngArray9Block& Pngs, TBmpArray9Block& Bitmaps, bool Blend);

}  // namespace kw
