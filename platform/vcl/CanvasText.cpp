/*
 * Passes canvas text calls through to the DrawText module, folding colour and clip into a
 * TTextPaint.
 */
#include "platform/vcl/CanvasText.h"

#include "platform/text/DrawText.h"

namespace kw {

// A null target and the calculate flag both lead to measuring only. The flag is ORed in again so
// that CalcTextRect always receives it.
int CanvasDrawText(TBitmap32* Target, const TFont& Font, std::string_view Text, TRect& R, unsigned Format,
                   TColor32 Color, const std::optional<TRect>& Clip) {
  if (!Target || (Format & DT_CALCRECT)) return CalcTextRect(Font, Text, R, Format | DT_CALCRECT);
  TTextPaint paint;
  paint.Color = Color;
  paint.Clip = Clip;
  return DrawText(*Target, Font, Text, R, Format, paint);
}

void CanvasTextOut(TBitmap32& Target, const TFont& Font, int X, int Y, std::string_view Text, TColor32 Color,
                   const std::optional<TRect>& Clip) {
  TTextPaint paint;
  paint.Color = Color;
  paint.Clip = Clip;
  TextOut(Target, Font, X, Y, Text, paint);
}

TSize CanvasTextExtent(const TFont& Font, std::string_view Text) { return TextExtent(Font, Text); }

}  // namespace kw
