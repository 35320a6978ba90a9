#pragma once
// Text output and measuring on a TBitmap32: DrawText with the platform's format flags,
// TextOut, TextExtent/TextWidth/TextHeight and font metrics. The window system's device
// contexts and the canvas call these.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/text/FontEngine.h"
#include "platform/text/TextFlags.h"

namespace kw {

// How text is painted: the device context's text colour, background mode and clip.
struct TTextPaint {
  std::optional<TColor32> Color;  // straight ARGB; none = the font's colour, opaque
  bool Opaque = false;            // fill each line's cell box with BkColor first
  TColor32 BkColor = 0xFFFFFFFF;
  std::optional<TRect> Clip;  // further clipping, in bitmap coordinates
};

// Draws Text into Rect with the DrawText flags. Returns the height of the text; with
// DT_VCENTER or DT_BOTTOM, the offset from Rect.Top to the bottom of the drawn text.
// DT_CALCRECT draws nothing and sets Rect's right and bottom to the text's extent.
int DrawText(TBitmap32& Target, const TFont& Font, std::string_view Text, TRect& Rect, unsigned Format,
             const TTextPaint& Paint = {});
// DrawText in calculate-rectangle mode, without a target.
int CalcTextRect(const TFont& Font, std::string_view Text, TRect& Rect, unsigned Format);

// The lines DrawText shows for Text in Rect, as text ("..." where an ellipsis goes;
// prefixes removed). Rect's height matters for the edit-control and wrap-ellipsis rules.
std::vector<std::string> DrawTextLines(const TFont& Font, std::string_view Text, const TRect& Rect, unsigned Format);

// Draws one line with its cell's top-left corner at (X, Y); no prefixes, tabs or breaks.
void TextOut(TBitmap32& Target, const TFont& Font, int X, int Y, std::string_view Text, const TTextPaint& Paint = {});
TSize TextExtent(const TFont& Font, std::string_view Text);
int TextWidth(const TFont& Font, std::string_view Text);
int TextHeight(const TFont& Font, std::string_view Text);
TFontMetrics GetFontMetrics(const TFont& Font);

// Blends an 8-bit coverage value of Color over a straight-alpha pixel.
TColor32 BlendCoverage(TColor32 Dst, TColor32 Color, unsigned Coverage);

}  // namespace kw
