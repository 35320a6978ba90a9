#pragma once
// A text in the title band: the form's caption (or any text) with an optional glow and an
// ellipsis within MaxWidth. Dragging it moves the form while CaptureMouse is set.
#include <memory>
#include <string>

#include "platform/text/Font.h"
#include "src/forms/uKwSkinNCCtrlBase.h"

namespace kw {

class TKwSkinNCLabel : public TKwSkinNCCtrlBase {
 public:
  explicit TKwSkinNCLabel(TComponent* AOwner);

  int GetWidth() const override;
  int GetHeight() const override;
  void Paint(TBitmap32* Canvas) override;
  void LMouseDown() override;
  void DPIChanged() override;
  bool IsLabelOrImage() const override { return true; }
  bool ShowsFormCaption() const override { return true; }
  bool GetCaptureMouse() const override { return FCaptureMouse; }
  void SetCaptureMouse(bool Value) { FCaptureMouse = Value; }

  TKwLightClass* GetLight() const { return FLight.get(); }
  void SetLight(TKwLightClass* Value);
  TEllipsisPosition GetEllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition Value);
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool GetRenderText() const { return FRenderText; }
  void SetRenderText(bool Value) { FRenderText = Value; }
  int GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);

 private:
  // Measures the caption again when marked: the font at the form's pixels per inch.
  void DoResetSize() const;
  void ScaledFont(TFont& Out) const;

  std::unique_ptr<TFont> FFont;
  std::string FCaption;
  bool FCaptureMouse = true;
  std::unique_ptr<TKwLightClass> FLight;
  mutable int FWidth = 0, FHeight = 0;
  bool FRenderText = false;
  int FMaxWidth = 0;
  TEllipsisPosition FEllipsisPosition = epNone;
  mutable bool FResetSize = true;
};

}  // namespace kw
