#pragma once
// A painted check box: a four-frame skin strip beside a (glowing) caption. A click or Space
// toggles it; a linked action's Checked shows on it.
//   shared ..... the button messages, TKwCheckedActionLink, DrawCheckRadio
//   control .... TKwSkinCheckBox
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/ActnList.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// The button messages a check control answers, and the reflected command notification.
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1;
constexpr UINT CN_COMMAND = 0xBC00 + 0x0111;
constexpr WORD BN_CLICKED = 0, BN_DOUBLECLICKED = 5;

// Ties a control's checked state to an action's Checked (the control base links caption,
// enabled, hint, visible and the click).
class TKwCheckedActionLink : public TBasicActionLink {
 public:
  TKwCheckedActionLink(TObject* AClient, std::function<void(bool)> SetCheckedProc)
      : TBasicActionLink(AClient), FSetChecked(std::move(SetCheckedProc)) {}
  void ActionChanged() override;
  void SetChecked(bool Value) override { FSetChecked(Value); }

 private:
  std::function<void(bool)> FSetChecked;
};

// The painting both check controls share: the frame of Pictures' four-frame strip at the
// leading edge, vertically centred, the caption beside it at Gap pixels; nothing when the
// strip is missing.
void DrawCheckRadio(TKwSkinCustomControl* Control, TBitmap32* B, const TKwResID& Pictures, int Frame, int Gap,
                    bool RightToLeft, const TKwLightClass& Light);

class TKwSkinCheckBox : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCheckBox(TComponent* AOwner);
  ~TKwSkinCheckBox() override;

  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  const TKwResID& GetPictures() const { return FPictures; }
  void SetPictures(const TKwResID& Value);
  TKwLightClass* GetLight() const { return FLight.get(); }
  // Copies the given light; null is ignored.
  void SetLight(TKwLightClass* Value);
  // The action runs on click and its Checked shows on the box.
  TBasicAction* GetAction() const { return TKwSkinCustomControl::GetAction(); }
  void SetAction(TBasicAction* Value);
  bool GetMouseInControl() const { return FMouseInControl; }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // The strip frame the current state shows.
  int FrameIndex() const;
  bool UseRightToLeft() const { return GetBiDiMode() == bdRightToLeft; }
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void DrawBody(TBitmap32* Buffer) override;
  void DoPaintBuffer() override;
  virtual void DoChanged();

 private:
  bool FChecked = false;
  TKwResID FPictures = "KwSkinCheckBox";
  bool FMouseInControl = false, FPressed = false, FFocused = false;
  std::unique_ptr<TKwLightClass> FLight;
  TNotifyEvent FOnChanged;
  bool FSpaceDown = false;  // Space went down on the box; its release toggles
  std::unique_ptr<TKwCheckedActionLink> FCheckedLink;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
