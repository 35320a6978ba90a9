#pragma once
// The ready-made skinned buttons.
//   TKwSkinImageButton    a picture button drawn from any strip, optionally stretched
//   TKwSkinButton         the standard push button: the "KwSkinButton" strip over the control
//   TKwSkinToolButton     a flat tool button ("KwSkinFlatBtn") with an icon and a glowing caption
//   TKwAnimatePicture     which strip an animated button plays and how many frames it has
//   TKwSkinAnimateButton  plays its frames forward on hover and backward on leave
//   TKwURLButton          a label that turns into a link under the mouse
#include <cstdint>
#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "src/controls/uKwCustomButton.h"
#include "src/controls/uKwSkinLabel.h"

namespace kw {

class TKwSkinImageButton : public TKwSkinCustomButton {
 public:
  using TKwSkinCustomButton::TKwSkinCustomButton;
};

class TKwSkinButton : public TKwSkinCustomButton {
 public:
  explicit TKwSkinButton(TComponent* AOwner);

 protected:
  void DrawBody(TBitmap32* Buffer) override;
};

class TKwSkinToolButton : public TKwSkinCustomButton {
 public:
  explicit TKwSkinToolButton(TComponent* AOwner);
  ~TKwSkinToolButton() override;

  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  TKwLightClass* GetLight() const { return FLight.get(); }
  // Copies the given light; null is ignored.
  void SetLight(TKwLightClass* Value);

 protected:
  void DrawBody(TBitmap32* Buffer) override;

 private:
  TKwResID FImage;
  std::unique_ptr<TKwLightClass> FLight;
};

class TKwAnimatePicture : public TPersistent {
 public:
  TKwAnimatePicture() = default;
  // Copies Picture and Count.
  void Assign(TPersistent* Source) override;

  const TKwResID& GetPicture() const { return FPicture; }
  void SetPicture(const TKwResID& Value);
  std::int32_t GetCount() const { return FCount; }
  void SetCount(std::int32_t Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  TKwResID FPicture;
  std::int32_t FCount = 0;
  TNotifyEvent FOnChanged;
};

class TKwSkinAnimateButton : public TKwSkinCustomButton {
 public:
  explicit TKwSkinAnimateButton(TComponent* AOwner);
  ~TKwSkinAnimateButton() override;

  TKwAnimatePicture* GetAnimate() const { return FAnimate.get(); }
  void SetAnimate(TKwAnimatePicture* Value);
  std::uint32_t GetAnimateSpeed() const { return FAnimateSpeed; }
  void SetAnimateSpeed(std::uint32_t Value);

  // Playback state: the frame the next tick shows, the frame on screen, the frames.
  std::int32_t GetAnimateIndex() const { return FAnimateIndex; }
  TKwSkinImage* GetCurrentImg() const { return FCurrentImg; }
  const TDynKwSkinImage& GetFrames() const { return FDynImg; }
  TTimer* GetTimer() const { return FTimer.get(); }

  void ScaleControlsForDpi(int NewPPI) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  // Cuts the strip into frames again and sets the tick from AnimateSpeed.
  void DoAnimatePropertyChanged();
  void DoTimer(TObject* Sender);

 private:
  std::int32_t FAnimateIndex = 0;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TKwAnimatePicture> FAnimate;
  TDynKwSkinImage FDynImg;
  TKwSkinImage* FCurrentImg = nullptr;
  std::uint32_t FAnimateSpeed = 80;
};

class TKwURLButton : public TKwSkinLabel {
 public:
  explicit TKwURLButton(TComponent* AOwner);
  ~TKwURLButton() override;

  TFont* GetFontHot() const { return FFontHot.get(); }
  void SetFontHot(TFont* Value);
  bool GetMouseIn() const { return FMouseIn; }

  void Click() override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;

 private:
  bool FMouseIn = false;
  std::unique_ptr<TFont> FFontHot;
};

}  // namespace kw
