#pragma once
// Buttons painted from plain colours instead of picture strips.
//   DrawColorButtonFace       the face alone: state colour, smooth rounded shape, border sides
//   TKwSkinCustomColorButton  a push button filled with its normal, hot or pressed colour,
//                             an optional icon (swapped while hot or down) and a caption
//   TKwSkinColorButton        the same with its properties published
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "src/controls/uKwCustomButton.h"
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

class TKwSkinCustomColorButton : public TKwSkinCustomButton {
 public:
  explicit TKwSkinCustomColorButton(TComponent* AOwner);

  std::uint8_t GetAlpha() const { return FAlpha; }
  void SetAlpha(std::uint8_t Value);
  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  const TKwResID& GetHotImage() const { return FHotImage; }
  void SetHotImage(const TKwResID& Value);
  TColor GetNormalColor() const { return FNormalColor; }
  void SetNormalColor(TColor Value);
  TColor GetHotColor() const { return FHotColor; }
  void SetHotColor(TColor Value);
  TColor GetPressedColor() const { return FPressedColor; }
  void SetPressedColor(TColor Value);
  TColor GetBorderColor() const { return FBorderColor; }
  // Stored only: the next repaint shows it.
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TSides GetBorderSides() const { return FBorderSides; }
  void SetBorderSides(TSides Value);
  bool GetRoundFrame() const { return FRoundFrame; }
  void SetRoundFrame(bool Value);
  std::int32_t GetRoundSize() const { return FRoundSize; }
  void SetRoundSize(std::int32_t Value);
  bool GetSmoothRound() const { return FSmoothRound; }
  void SetSmoothRound(bool Value);

  // The face colour of the next paint (state colour under Alpha).
  TColor32 GetFaceColor() const;
  void Dispatch(TMessage& Message) override;
  void Resize() override;

 protected:
  void CreateHandle() override;
  void DrawBody(TBitmap32* Buffer) override;
  // Pressed offset, icon, the drop-down arrow when WithDropdown, and the caption, over a
  // painted face.
  void DrawContent(TBitmap32* Buffer, bool WithDropdown);
  // A rounded window region while RoundFrame is on without SmoothRound, none otherwise; kept
  // in step with the size.
  void UpdateRegion();

 private:
  TKwResID FImage;
  TKwResID FHotImage;
  TColor FHotColor = TColor(0x4343E0);
  TColor FNormalColor = TColor(0x3854FF);
  std::uint8_t FAlpha = 255;
  bool FRoundFrame = false;
  std::int32_t FRoundSize = 3;
  TColor FBorderColor = TColor(0xDFCBBB);
  TSides FBorderSides;
  bool FSmoothRound = true;
  // The darker red of the normal/hot family; also the value form files omit.
  TColor FPressedColor = TColor(0x1A1A9D);
  bool FHasRegion = false;
};

class TKwSkinColorButton : public TKwSkinCustomColorButton {
 public:
  using TKwSkinCustomColorButton::TKwSkinCustomColorButton;
};

}  // namespace kw
