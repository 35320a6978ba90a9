#pragma once
// A borderless panel that draws its caption aligned, optionally wrapped, ellipsised and
// glowing, and sizes itself to the text.
#include <cstdint>
#include <memory>

#include "src/controls/uKwSkinPanel.h"

namespace kw {

enum TVerticalAlignment : std::uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

class TKwSkinCustomLabel : public TKwSkinCustomPanel {
 public:
  explicit TKwSkinCustomLabel(TComponent* AOwner);
  ~TKwSkinCustomLabel() override;

  TKwLightClass* GetLight() const { return FLight.get(); }
  // Copies the given light; null is ignored.
  void SetLight(TKwLightClass* Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TVerticalAlignment GetAlignmentVertical() const { return FAlignmentVertical; }
  void SetAlignmentVertical(TVerticalAlignment Value);
  TAlignment GetAlignmentHorizontal() const { return FAlignmentHorizontal; }
  void SetAlignmentHorizontal(TAlignment Value);
  bool GetWordWap() const { return FWordWap; }
  void SetWordWap(bool Value);
  TEllipsisPosition GetEllipsisPosition() const { return FEllipsisPosition; }
  // Switches AutoSize off: an ellipsis needs a width that is not the text's.
  void SetEllipsisPosition(TEllipsisPosition Value);
  std::int32_t GetRoundSize() const { return FRoundSize; }
  void SetRoundSize(std::int32_t Value);
  bool GetRoundBackground() const { return FRoundBackground; }
  void SetRoundBackground(bool Value);

  // The DrawText flags the caption is drawn with.
  unsigned TextFlags() const;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  virtual void PaintText(TBitmap32* Buffer);
  virtual void AdjustBounds();
  void CreateParams(TCreateParams& Params) override;

 private:
  std::unique_ptr<TKwLightClass> FLight;
  bool FAutoSize = true;
  TVerticalAlignment FAlignmentVertical = taAlignTop;
  TAlignment FAlignmentHorizontal = taLeftJustify;
  bool FWordWap = false;
  TEllipsisPosition FEllipsisPosition = epNone;
  std::int32_t FRoundSize = 5;
  bool FRoundBackground = false;
};

class TKwSkinLabel : public TKwSkinCustomLabel {
 public:
  using TKwSkinCustomLabel::TKwSkinCustomLabel;
};

}  // namespace kw
