#pragma once
// Shared helpers of the skin units: caption text measured and drawn with the system's
// DrawText, the text glow and its box blur, two-colour gradients, translucent tints, rounded
// rectangles and paths, images in a circle, and the integer hue/saturation/brightness
// adjustment of colours and bitmaps. The slicing routines live in uKwGR32Lib.
//
// "Canvas" arguments are device contexts; a DC's selected font and pixels are what the
// routines read and write.
#include <cstdint>
#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/GdiPlus.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

struct TintRGB {
  std::int32_t iB = 0;
  std::int32_t iG = 0;
  std::int32_t iR = 0;
};

// ---- text --------------------------------------------------------------------------------
// DrawText with the DC's font and the given DT_ flags; returns its result (the text height).
int KwDrawSkinText(HDC DC, std::string_view AText, TRect& Bounds, UINT Flag);
// Size of the text laid out with DT_CALCRECT from an empty rectangle.
int CalcTextWidthW(HDC DC, std::string_view Str);
int CalcTextHeightW(HDC DC, std::string_view Str);

// Glow behind a text: the pixels of ARect are pulled toward ShadowColor around the glyphs
// that DrawText(Text, Flags) would draw there, 2 x BlurRadius times. The text itself is left
// to the caller. ShadowDistance and TextVisible are accepted for callers and not used.
void DrawEffectText(HDC Canvas, const TRect& ARect, std::string_view Text, UINT Flags, int ShadowDistance,
                    TColor ShadowColor, int BlurRadius, bool TextVisible = false);
// The same glow drawn into a 32-bit bitmap with Font (the bitmap goes through a memory
// device context and back).
void DrawEffectText(TBitmap32& B, const TFont& Font, const TRect& ARect, std::string_view Text, UINT Flags,
                    TColor ShadowColor, int BlurRadius);
// Draws Src at (X, Y) composed by its alpha, whatever draw mode its owner left on it.
void BlendBitmapAt(TBitmap32& Dst, int X, int Y, TBitmap32& Src);
// Box blur with running sums (rows rep times, columns rep + 1 times, edges repeated), then
// every pixel turned grey ((B + G + R) div 3). Alpha is kept. Nothing for radius <= 0 or an
// empty bitmap; EInvalidArgument "Blur radius out of range" above kMaxBoxBlurRadius.
constexpr int kMaxBoxBlurRadius = 4096;
void KwBoxBlur(TBitmap32& Src, int radius, int rep);

// ---- fills -------------------------------------------------------------------------------
// Linear gradient from Color1 at the left (top) toward Color2 at the far edge, which it
// approaches without reaching. A Left = Right (Top = Bottom) rectangle is one pixel wide
// (high); a reversed one draws nothing.
void FillGradient(HDC Canvas, TColor Color1, TColor Color2, const TRect& rect, bool Horizontal);
// The channel FillGradient writes at position t of a gradient with step Delta (16.24 fixed
// point): computed in 64 bits, shifted with the sign (floor), kept to its low byte.
std::uint8_t GradientChannel(int C1, int C2, std::int64_t Delta, int t);
// Tints ARect with ABlendColor at constant opacity ABlendValue (0..255).
void ColorBlend(HDC ACanvas, const TRect& ARect, TColor ABlendColor, std::uint8_t ABlendValue);
// Every pixel black with alpha Alpha.
void SetBitmapAlpha(TBitmap32& Bmp, std::uint8_t Alpha);
// A rounded rectangle of corner radius Radius filled in AColor (blended) over R.
void DrawRoundRectangle(HDC ACanvas, const TRect& R, TColor32 AColor, int Radius);
// The closed path of four (radius div 2)-sized corner arcs around (X, Y, Width, Height)
// (Rectangle holds the size in Right and Bottom); alternate fill mode.
TGPGraphicsPath CreateRoundRectangle(const TRect& Rectangle, int radius);
// AGPImage placed by its size against the circle rectangle over a BgColor square, then
// painted through the inscribed ellipse onto the DC.
void DrawImageInCircle(HDC DC, const TRect& ACircleRect, const TBitmap32* AGPImage, TColor32 BgColor);
// Where DrawImageInCircle puts an image of w x h into a circle rectangle of W x H.
TRect ImageInCirclePlacement(int W, int H, int w, int h);

// ---- hue, saturation, brightness (integer, on bytes) -------------------------------------
// bValue -255..255 toward white (> 0) or black (< 0).
void SetBright(int& R, int& G, int& B, int bValue);
// hValue in degrees (any value; the hue wraps into 0..359), sValue -255..255.
void SetHueAndSaturation(int& R, int& G, int& B, int hValue, int sValue);
// hValue in degrees, sValue and bValue in percent (-100..100).
void MakeHSBColor(TColor Source, int hValue, int sValue, int bValue, TColor& DestColor);
// Every pixel adjusted as MakeHSBColor does; alpha kept. Nothing when all three are 0.
void GdipHSBAdjustment(TBitmap32& Bmp, int hValue, int sValue, int bValue);

// ---- PNG objects ----------------------------------------------------------------------------
// PNG objects hold straight ARGB pixels (colour and alpha per pixel). Every object a routine
// makes belongs to the caller.

// A new Width x Height object copied from (Left, Top) of Src; raises EInvalidArgument
// "Invalid position/size" when the region does not lie inside Src.
void CropPNG(const TPngImage* Src, int Left, int Top, std::unique_ptr<TPngImage>& Target, int Height, int Width);
// Copies Dst's size worth of Src at the offset into Dst (CropPNG's rule and error).
void CopyPng(const TPngImage* Src, TPngImage* Dst, int XOffset, int YOffset = 0);
// Fills (X, Y, Width, Height) of Dst by repeating Src both ways; negative X, Y count as 0.
void FillPng(const TPngImage* Src, TPngImage* Dst, int X, int Y, int Width, int Height);
// Count frames of width W div Count side by side (nothing for Count <= 0).
void SplitePng(const TPngImage* Png, int Count, TPngArray& Frames);
// 3 x 3 blocks, row first; the last row and column take the remainder pixels.
void SplitePngTo9Block(const TPngImage* Png, TPngArray9Block& Blocks);
// Three stacked or side-by-side parts, the last taking the remainder.
void SplitePngTo3vertBlock(const TPngImage* Png, TPngArray3Block& Parts);
void SplitePngTo3horzBlock(const TPngImage* Png, TPngArray3Block& Parts);
// Caps of LeftRightSize and the middle; thirds when LeftRightSize <= 0 or >= W div 3.
void SplitePngTo3horzBlock(const TPngImage* Png, int LeftRightSize, TPngArray3Block& Parts);
// PNG counterparts of the 32-bit resizes (null without Png).
std::unique_ptr<TPngImage> ResizePng(const TPngImage* Png, int Width, int Height);
std::unique_ptr<TPngImage> ResizeVertPng(const TPngImage* Png, int Height);
std::unique_ptr<TPngImage> ResizeHorzPng(const TPngImage* Png, int Width, int LeftRightSize);

// Picture's graphic (PNG, JPEG or bitmap) stretched to Width x Height by the thirds rule
// (corners kept, edges and middle stretched) as a new PNG object; null without a graphic or
// for an empty size.
std::unique_ptr<TPngImage> ExtendPicture(const TPicture* Picture, int Width, int Height);
// A new PNG object holding Bitmap's pixels (colour and alpha per pixel).
std::unique_ptr<TPngImage> ConvertBmpToPng(const TGraphic* Bitmap);
class TCustomImageList;
// Item Index of the list as a PNG object of the list's item size: transparent around the
// item for a 32-bit list; a list of fewer colours is drawn over fuchsia and fuchsia made
// transparent. Null for an index outside the list.
std::unique_ptr<TPngImage> GetPngFromImageList(const TCustomImageList* ImageList, int Index);
// The picture encoded into memory and decoded again as an image of the vector painter
// (what TGPGraphics draws); null without a picture.
std::unique_ptr<TBitmap32> PngToGPImage(const TPngImage* Png);
std::unique_ptr<TBitmap32> BitToGPImage(const TBitmap* Bitmap);
// A new 32-bit bitmap holding the canvas pixels under Rect (clipped to the canvas).
std::unique_ptr<TBitmap> CopyCanvasRegionToBitmap(TCanvas* Canvas, const TRect& Rect);

// ---- control base helpers -------------------------------------------------------------------
// The picture behind a control, the painting of windowless children through memory, DPI
// scaling, monitor areas and small rectangle and colour helpers.

class TControl;
class TWinControl;
class TFont;

// The parent's pixels under Rect (parent client coordinates) into Dest, which keeps its
// size. The parent's buffer or its skin form's background is copied when there is one;
// otherwise the parent paints itself into memory. No parent: opaque white.
void GetParentImage(TControl* Control, TBitmap32* Dest, const TRect& Rect);
// The same into a device context at its origin; only a skinned form's background is copied.
void GetParentImage(TControl* Control, HDC Dest, const TRect& Rect);
// Always lets the parent paint, under the control's own bounds.
void GetParentImageEx(TControl* Control, HDC Dest);
void DrawParentImage(TControl* Control, TBitmap32* Dest, const TRect& Rect);
void DrawParentImage(TControl* Control, HDC Dest, const TRect& Rect);

// Paints Owner's windowless children into DC through a memory surface, at child position +
// Offset. A child whose memory pixel at its top-left is magenta (0xFF00FF) is left out.
// ChangeCache and Handle are accepted for callers and not used.
void PaintControls(HDC DC, TWinControl* Owner, bool ChangeCache, HWND Handle, TPoint Offset);

// DPI scaling; every helper leaves values unchanged unless gActiveHighDPI is set.
bool AppIsHighDPIMode();
bool AppInHighDPIMode();
double GetDPIScaleValue(const TControl* Control = nullptr);
int GetDPIScaledPixels(const TControl* Control, int Value);
TPoint GetDPIScaledPixels(const TControl* Control, const TPoint& Value);
TRect GetDPIScaledPixels(const TControl* Control, const TRect& Value);
int GetDPIScaledFontSize(const TControl* Control, int Size);
// While a scope is alive, the application-wide scale (GetDPIScaleValue and
// AppInHighDPIMode without a control) is that of Control: skin pictures a control fetches
// while it paints or measures then come at its own pixels per inch, also when it sits on a
// form whose pixels per inch differ from the main form's. Scopes nest; a null Control
// leaves the scale as it is.
class TKwDPIScope {
 public:
  explicit TKwDPIScope(const TControl* Control);
  ~TKwDPIScope();
  TKwDPIScope(const TKwDPIScope&) = delete;
  TKwDPIScope& operator=(const TKwDPIScope&) = delete;

 private:
  const TControl* FSaved;
};
// Item Index of ImageList scaled to the control's pixels per inch into Dest (dmBlend) when
// that scale is above 1; false, Dest untouched, otherwise or for an index outside the list.
bool GetDPIScaledImageList(const TControl* Control, const TCustomImageList* ImageList, int Index, TBitmap32& Dest);
// The same saved into a PNG object.
bool GetDPIScaledImageList(const TControl* Control, const TCustomImageList* ImageList, int Index, TPngImage& Png);
// Font keeps its size in points and takes the control's pixels per inch (the screen's
// without a control), so its pixel height follows the control; calling it again changes
// nothing.
void SetDPIScaledFont(const TControl* Control, TFont* Font);
// Copies Source into Dest keeping Dest's style and colour; Dest takes Source's pixels per
// inch, so both have the same pixel height.
void SetDPIScaledFont(const TFont* Source, TFont* Dest);
// Dest becomes the same font as Source, pixels per inch included (TFont::Assign alone keeps
// Dest's pixels per inch and converts through points).
void CopyFont(const TFont* Source, TFont* Dest);

// Switches the style elements off for the package's controls in Control's subtree.
void DisableVclStyles(TControl* Control);

// Monitors.
bool CheckMultiMonitors();
TRect GetPrimaryMonitorWorkArea(bool WorkArea);
// The monitor nearest to Wnd; the primary monitor's area when there is one monitor or the
// monitor cannot be read.
TRect GetMonitorWorkArea(HWND Wnd, bool WorkArea);

// Rectangles and colours.
inline int GetRectWidth(const TRect& R) { return R.Right - R.Left; }
inline int GetRectHeight(const TRect& R) { return R.Bottom - R.Top; }
inline int RectWidth(const TRect& R) { return R.Right - R.Left; }
inline int RectHeight(const TRect& R) { return R.Bottom - R.Top; }
inline double RectWidth(const TFloatRect& R) { return R.Right - R.Left; }
inline double RectHeight(const TFloatRect& R) { return R.Bottom - R.Top; }
TRect IntRect(const TFloatRect& R);
inline void IncRect(TRect& R, int X, int Y) { R = R.Offsetted(X, Y); }
inline TRect NullRect() { return {0, 0, 0, 0}; }
// Width or height below 1.
inline bool IsNullRect(const TRect& R) { return R.Right - R.Left < 1 || R.Bottom - R.Top < 1; }
// Edges included.
inline bool PointInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}
// Both corners of R1 inside R2, right and bottom edges excluded.
bool RectInRect(const TRect& R1, const TRect& R2);
void TColor2RGB(TColor Color, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);
// Non-empty, and every piece of five characters reads as an integer.
bool IsIntString(std::string_view S);
void BringToFrontEx(HWND Window);
// This window system has no hung-window test: no window counts as hung.
bool IsHungAppWindowNT(HWND Window);

}  // namespace kw
