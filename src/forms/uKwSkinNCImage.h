#pragma once
// A picture in the title band, looked up by resource id at the form's pixels per inch.
// Dragging it moves the form while CaptureMouse is set.
#include "src/forms/uKwSkinNCCtrlBase.h"

namespace kw {

class TKwSkinNCImage : public TKwSkinNCCtrlBase {
 public:
  explicit TKwSkinNCImage(TComponent* AOwner);

  int GetWidth() const override;
  int GetHeight() const override;
  void Paint(TBitmap32* Canvas) override;
  void LMouseDown() override;
  bool IsLabelOrImage() const override { return true; }
  bool GetCaptureMouse() const override { return FCaptureMouse; }
  void SetCaptureMouse(bool Value) { FCaptureMouse = Value; }
  const TKwResID& GetPicture() const { return FPicture; }
  void SetPicture(const TKwResID& Value);

 private:
  TBitmap32* Image() const;

  bool FCaptureMouse = true;
  TKwResID FPicture;
};

// Lets go of the pointer and starts the system's move loop of Form, as a press on its
// caption would: labels, images and the marquee drag their form.
void KwDragFormByCaptionControl(TCustomForm* Form);

}  // namespace kw
