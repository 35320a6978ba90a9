#pragma once
// A colour button with a choice of rounded corners and a border of any width.
//   DrawCornerButtonFace       the face alone: shape, rounded outline, squared corners, side lines
//   TKwSkinCustomCornerButton  the colour button drawn with that face
//   TKwSkinCornerButton        the same with its properties published
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

struct TKwCornerButtonFace {
  TColor32 Fill = 0;  // the state colour under the button's Alpha
  TColor BorderColor = TColor(0);
  TSides BorderSides;
  TKwCorners Corners;
  std::int32_t BorderWidth = 1;
  std::int32_t RoundSize = 10;
  // Draws the two faults of the first face as well (a translucent square corner blended
  // twice, and the right side's border starting BorderWidth below a square top-right corner),
  // for pictures that compare the two; never set by the button.
  bool WithFirstFaults = false;
};

// Paints the face over what Buffer holds (W x H, r = RoundSize, bw = BorderWidth):
//
//    r                    1. the shape, its corners rounded with radius r, filled once
//   .-~------------~-.    2. when a rounded corner joins two bordered sides: the rounded
//   (                 )      outline, 0.2 inside the edges, stroked bw x 1.35 wide with
//   |                 |      mitre joins and butt ends in the border colour
//   |                 |   3. corners not in Corners squared: their r x r square holds the
//   '-_____________-'        background and the fill once; with all four sides bordered,
//                            one-pixel lines on its two outer edges
//   4. per side, bw one-pixel lines on the edge: the state colour (opaque) on the unbordered
//      sides, then the border colour on the bordered ones, from r at a rounded corner and from
//      the edge at a square one, so a bordered side runs out to a square corner whatever its
//      neighbour is.
void DrawCornerButtonFace(TBitmap32& Buffer, const TKwCornerButtonFace& Face);

class TKwSkinCustomCornerButton : public TKwSkinCustomColorButton {
 public:
  explicit TKwSkinCustomCornerButton(TComponent* AOwner);

  TKwCorners GetCorners() const { return FCorners; }
  void SetCorners(TKwCorners Value);
  std::int32_t GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(std::int32_t Value);

 protected:
  void DrawBody(TBitmap32* Buffer) override;

 private:
  TKwCorners FCorners{TopLeft, TopRight, BottomLeft, BottomRight};
  std::int32_t FBorderWidth = 1;
};

class TKwSkinCornerButton : public TKwSkinCustomCornerButton {
 public:
  using TKwSkinCustomCornerButton::TKwSkinCustomCornerButton;
};

}  // namespace kw
