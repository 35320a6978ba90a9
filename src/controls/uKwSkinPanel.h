#pragma once
// The painted surfaces most controls sit on.
//   TKwSkinCustomPanel   colour, background image or two-colour gradient, border lines on
//                        chosen sides, an optional centred caption
//   TKwSkinPanel         the custom panel with its properties published
//   TKwSkinBorderPanel   a 2-pixel skin frame that turns hot under the mouse or with focus
#include <array>
#include <cstdint>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinCustomPanel : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCustomPanel(TComponent* AOwner);

  TSides GetBorderSides() const { return FBorderSides; }
  void SetBorderSides(TSides Value);
  std::uint8_t GetAlpha() const { return FAlpha; }
  void SetAlpha(std::uint8_t Value);
  // Hides the control's own colour: the base keeps using that one for its opaque fill.
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool GetDoubleBorder() const { return FDoubleBorder; }
  void SetDoubleBorder(bool Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetActiveHitTest() const { return FActiveHitTest; }
  void SetActiveHitTest(bool Value);
  const TKwResID& GetBackgroundImage() const { return FBackgroundImage; }
  void SetBackgroundImage(const TKwResID& Value);
  const TKwCustomDrawEvent& GetOnCustomDraw() const { return FOnCustomDraw; }
  void SetOnCustomDraw(TKwCustomDrawEvent Value) { FOnCustomDraw = std::move(Value); }
  std::int32_t GetBackgroundOffsetX() const { return FBackgroundOffsetX; }
  void SetBackgroundOffsetX(std::int32_t Value) { FBackgroundOffsetX = Value; }
  std::int32_t GetBackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetY(std::int32_t Value) { FBackgroundOffsetY = Value; }
  std::uint8_t GetBorderAlpha() const { return FBorderAlpha; }
  void SetBorderAlpha(std::uint8_t Value);
  TKwPngFillType GetBackgroundFillType() const { return FBackgroundFillType; }
  void SetBackgroundFillType(TKwPngFillType Value);
  bool GetCaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);
  std::int32_t GetGradientSize() const { return FGradientSize; }
  void SetGradientSize(std::int32_t Value);
  TColor GetGradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value);
  TGradientAlign GetGradientAlign() const { return FGradientAlign; }
  void SetGradientAlign(TGradientAlign Value);
  TColor GetGradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value);
  TGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value);

  // Keeps children off the border lines: 1 pixel per bordered side, 2 with DoubleBorder.
  void AdjustClientRect(TRect& Rect) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  virtual void DrawBorder(TBitmap32* Buffer);
  void DoFillGradientColor(TBitmap32* Buffer);
  void DrawCaption(TBitmap32* Buffer);

 private:
  TSides FBorderSides{sdLeft, sdTop, sdRight, sdBottom};
  std::uint8_t FAlpha = 192;
  TColor FColor = TColor(0xFFFFFF);
  TColor FBorderColor = TColor(0xD9CBBA);
  bool FDoubleBorder = true;
  TAlignment FAlignment = taLeftJustify;
  bool FActiveHitTest = false;
  TKwResID FBackgroundImage;
  TKwCustomDrawEvent FOnCustomDraw;
  std::int32_t FBackgroundOffsetX = 0, FBackgroundOffsetY = 0;
  std::uint8_t FBorderAlpha = 255;
  TKwPngFillType FBackgroundFillType = ftNormal;
  bool FCaptionVisible = false;
  std::int32_t FGradientSize = 60;
  TColor FGradientStartColor = TColor(0xFFC446);
  TGradientAlign FGradientAlign = gaCenter;
  TColor FGradientEndColor = TColor(0xFDF8F3);
  TGradientDirection FGradientDirection = gdVertical;
  // The column colours of a horizontal gradient band, kept from paint to paint.
  std::vector<TColor32> FScratch;
};

class TKwSkinPanel : public TKwSkinCustomPanel {
 public:
  using TKwSkinCustomPanel::TKwSkinCustomPanel;
};

class TKwSkinBorderPanel : public TKwSkinPanel {
 public:
  explicit TKwSkinBorderPanel(TComponent* AOwner);

  bool GetInControl() const { return FInControl; }
  void SetInControl(bool Value);
  bool GetOverControl() const { return FOverControl; }
  void SetOverControl(bool Value);
  bool GetCMMouse() const { return FCMMouse; }
  void SetCMMouse(bool Value) { FCMMouse = Value; }
  const TKwResID& GetBorderEffectHot() const { return FBorderEffectHot; }
  void SetBorderEffectHot(const TKwResID& Value);
  const TKwResID& GetBorderEffectNormal() const { return FBorderEffectNormal; }
  void SetBorderEffectNormal(const TKwResID& Value);
  bool GetActiveHotFrame() const { return FActiveHotFrame; }
  void SetActiveHotFrame(bool Value);
  std::int32_t GetNCSize() const { return FNCSize; }
  void SetNCSize(std::int32_t Value) { FNCSize = Value; }

  // Inner controls report their focus with ViaMouse false, hover with ViaMouse true.
  virtual void UpdateFrame(bool ViaMouse, bool InFocus);
  void AdjustClientRect(TRect& Rect) override;
  // The frame picture the next repaint uses.
  bool IsHotFrame() const;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;

 private:
  bool FInControl = false, FOverControl = false, FCMMouse = true;
  TKwResID FBorderEffectHot = "KwSkinBorderHot";
  TKwResID FBorderEffectNormal = "KwSkinBorderNormal";
  bool FActiveHotFrame = true;
  std::int32_t FNCSize = 2;
  // The four edge strips of the frame (top, bottom, left, right), kept from paint to paint.
  std::array<TBitmap32, 4> FEdges;
};

}  // namespace kw
