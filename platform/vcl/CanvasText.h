#pragma once
// The canvas's one road to text: drawing and measuring on a TBitmap32 through the text
// module. Kept apart so that the canvas can move to the device-context text calls later.
#include <optional>
#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"

namespace kw {

// Draws Text with the DrawText flags into R (bitmap coordinates); returns the text height.
// With the calculate flag (0x400) R receives the extent and nothing is drawn.
int CanvasDrawText(TBitmap32* Target, const TFont& Font, std::string_view Text, TRect& R, unsigned Format,
                   TColor32 Color, const std::optional<TRect>& Clip);
// One line with its cell's top-left corner at (X, Y).
void CanvasTextOut(TBitmap32& Target, const TFont& Font, int X, int Y, std::string_view Text, TColor32 Color,
                   const std::optional<TRect>& Clip);
TSize CanvasTextExtent(const TFont& Font, std::string_view Text);

}  // namespace kw
