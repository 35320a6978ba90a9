/*
 * Declares the switch control, which owns two picture strips, shows one per checked state, and
 * picks a frame within it from the protected mouse flags that Dispatch maintains. Caption text,
 * alignment and visibility feed both painting and FrameRect, and a shared alive flag outlives the
 * control so that message handling can detect its destruction.
 */
#pragma once
// An on/off switch drawn from two three-frame skin strips (normal, hot, pressed), with an
// optional caption before or after it. A press or Space toggles it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "src/controls/uKwSkinCheckBox.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

using TSWBCustomDraw = std::function<void(TObject* Sender, TBitmap32* Bmp32)>;

class TKwSkinSwitchButton : public TKwSkinCustomControl {
 public:
  explicit TKwSkinSwitchButton(TComponent* AOwner);
  ~TKwSkinSwitchButton() override;

  TPngPictures* GetImageOFF() const { return FImageOFF.get(); }
  void SetImageOFF(TPngPictures* Value);
  TPngPictures* GetImageON() const { return FImageON.get(); }
  void SetImageON(TPngPictures* Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetCanFocused() const { return FCanFocused; }
  // Read by Dispatch both for taking focus on a press and for toggling by Space.
  void SetCanFocused(bool Value) { FCanFocused = Value; }
  bool GetCaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);
  const std::string& GetCaptionOFF() const { return FCaptionOFF; }
  void SetCaptionOFF(const std::string& Value);
  const std::string& GetCaptionON() const { return FCaptionON; }
  void SetCaptionON(const std::string& Value);
  TKwSwitchButtonCaptionAlign GetCaptionAlign() const { return FCaptionAlign; }
  void SetCaptionAlign(TKwSwitchButtonCaptionAlign Value);
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool GetParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
  const TSWBCustomDraw& GetCustomDraw() const { return FCustomDraw; }
  void SetCustomDraw(TSWBCustomDraw Value) { FCustomDraw = std::move(Value); }

  // Where the next paint puts the strip's frame.
  TRect FrameRect();

  // Handles left presses, releases, key presses and mouse enter and leave itself, and passes every
  // other message to the base.
  void Dispatch(TMessage& Message) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DoPaintBuffer() override;
  void Toggle();

  // Protected so that descendants can read the hot and pressed look. In this class only Dispatch
  // sets them.
  bool FMouseIn = false;
  bool FMouseDown = false;

 private:
  // Returns the strip for the current checked state. FrameRect and DrawBody both go through it, so
  // a toggle switches both the frame size and the image.
  TPngPictures* Strip() const { return FChecked ? FImageON.get() : FImageOFF.get(); }
  // The caption's extent, zero when hidden.
  TSize CaptionSize() const;

  // Owned for the control's whole life. The setters copy into these objects instead of replacing
  // them, so the pointers from the getters stay valid.
  std::unique_ptr<TPngPictures> FImageOFF, FImageON;
  TNotifyEvent FOnChanged;
  bool FChecked = false;
  bool FCanFocused = true;
  TSWBCustomDraw FCustomDraw;
  bool FCaptionVisible = false;
  std::string FCaptionOFF = "关闭";
  std::string FCaptionON = "开启";
  TKwSwitchButtonCaptionAlign FCaptionAlign = sbcaLeft;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  // Shared so that a handler can keep a copy past the destructor, which sets the flag to false.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
