#pragma once
// A colour button with a choice of rounded corners and a border of any width.
//   DrawCornerButtonFace       the face alone: shape, border bands and rounded border rings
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
};

// Paints the face over what Buffer holds (W x H):
//
//    r                    corners in Corners are arcs of radius r (at most half the
//   .-~------------~-.    shorter side), the others square; the shape is filled once.
//   (                 )   each bordered side is a band BorderWidth pixels deep, opaque,
//   |                 |   running between its corners: from the edge at a square corner,
//   '-_____________-' |   from r at a rounded one. A rounded corner between two bordered
//                         sides carries a ring of the same depth that meets both bands.
//
// Nothing is drawn outside the shape; an unbordered side is plain fill.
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
