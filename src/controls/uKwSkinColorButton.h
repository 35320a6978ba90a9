#pragma once
// Buttons painted from plain colours instead of picture strips.
//   DrawColorButtonFace       the face alone: state colour, smooth rounded shape, border sides
//   TKwSkinCustomColorButton  a push button filled with its normal, hot or pressed colour,
//                             an optional icon (swapped while hot or down) and a caption
//   TKwSkinColorButton        the same with its properties published
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// What a colour button's face is made of, apart from the control.
struct TKwColorButtonFace {
  TColor32 Fill = 0;  // the state colour under the button's Alpha
  TColor BorderColor = TColor(0);
  TSides BorderSides;
  bool RoundFrame = false;
  bool SmoothRound = true;
  std::int32_t RoundSize = 3;
};

// The colour a face is filled with in a state: hot wins over down; a disabled button is grey.
TColor ColorButtonStateColor(bool Enabled, bool Hot, bool Down, TColor Normal, TColor HotColor, TColor Pressed);
// A platform colour (system colours resolved) as a pixel with alpha A.
TColor32 ColorButtonFill(TColor Color, std::uint8_t A);

// Paints the face over what Buffer holds. RoundFrame with SmoothRound: an anti-aliased rounded
// shape of radius RoundSize, the corners outside it untouched. Otherwise the whole buffer is
// blended with Fill; without RoundFrame each side in BorderSides gets a one-pixel opaque line
// on the buffer's edge (RoundFrame without SmoothRound is left to the window region).
void DrawColorButtonFace(TBitmap32& Buffer, const TKwColorButtonFace& Face);

}  // namespace kw
