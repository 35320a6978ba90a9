#pragma once
// A painted radio box: a four-frame skin strip beside a (glowing) caption. Checking it
// unchecks the radio boxes of the same GroupIndex on the same parent.
#include <cstdint>
#include <memory>

#include "src/controls/uKwSkinCheckBox.h"

namespace kw {

class TKwSkinRadioBox : public TKwSkinCustomControl {
 public:
  explicit TKwSkinRadioBox(TComponent* AOwner);
  ~TKwSkinRadioBox() override;

  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  const TKwResID& GetPictures() const { return FPictures; }
  void SetPictures(const TKwResID& Value);
  TKwLightClass* GetLight() const { return FLight.get(); }
  // Copies the given light; null is ignored.
  void SetLight(TKwLightClass* Value);
  std::int32_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(std::int32_t Value) { FGroupIndex = Value; }
  // The action runs on click and its Checked shows on the box.
  TBasicAction* GetAction() const { return TKwSkinCustomControl::GetAction(); }
  void SetAction(TBasicAction* Value);
  bool GetMouseInControl() const { return FMouseInControl; }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // OnClick only when the state moved since the last raised click.
  void Click() override;
  int FrameIndex() const;
  bool UseRightToLeft() const { return GetBiDiMode() == bdRightToLeft; }
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWnd() override;
  void DrawBody(TBitmap32* Buffer) override;
  void DoPaintBuffer() override;
  virtual void DoChanged();
  // Unchecks the other radio boxes of this group on this parent.
  void TurnSiblingsOff();

 private:
  bool FChecked = false, FOldChecked = false;
  TKwResID FPictures = "KwSkinRadiobtn";
  bool FMouseInControl = false, FPressed = false, FFocused = false;
  std::unique_ptr<TKwLightClass> FLight;
  std::int32_t FGroupIndex = 0;
  TNotifyEvent FOnChanged;
  std::unique_ptr<TKwCheckedActionLink> FCheckedLink;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
