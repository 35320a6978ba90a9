/*
 * Shows a named picture from the skin resources in the title band. It takes its size from that
 * picture and turns a left press into a move of the form. A lookup that fails or finds nothing
 * leaves the control 0 by 0 with nothing painted.
 */
#include "src/forms/uKwSkinNCImage.h"

#include "platform/classes/TypInfo.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

void KwDragFormByCaptionControl(TCustomForm* Form) {
  // Does nothing without a form or before its handle exists.
  if (!Form || !Form->HandleAllocated()) return;
  ReleaseCapture();
  SendMessage(Form->GetHandle(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

TKwSkinNCImage::TKwSkinNCImage(TComponent* AOwner) : TKwSkinNCCtrlBase(AOwner) {
  GetPos()->SetXValue(2);
  GetPos()->SetYValue(2);
}

TBitmap32* TKwSkinNCImage::Image() const {
  if (FPicture.empty()) return nullptr;
  // The picture at the form's own pixels per inch.
  TKwDPIScope dpi(FForm);
  try {
    return TKwSkinResManagerObj()->GetImageByName(FPicture, true);
  } catch (const Exception&) {
    return nullptr;
  }
}

int TKwSkinNCImage::GetWidth() const {
  TBitmap32* b = Image();
  return b ? b->GetWidth() : 0;
}

int TKwSkinNCImage::GetHeight() const {
  TBitmap32* b = Image();
  return b ? b->GetHeight() : 0;
}

void TKwSkinNCImage::SetPicture(const TKwResID& Value) {
  if (FPicture == Value) return;
  // Repaints the old picture's extent and then the new one's, since the size follows the picture.
  Invalidate();
  FPicture = Value;
  Invalidate();
}

void TKwSkinNCImage::LMouseDown() {
  // The drag starts before the base handler runs.
  if (FCaptureMouse) KwDragFormByCaptionControl(FForm);
  TKwSkinNCCtrlBase::LMouseDown();
}

void TKwSkinNCImage::Paint(TBitmap32* Canvas) {
  TKwSkinNCCtrlBase::Paint(Canvas);
  if (!Canvas || !FForm || GetComponentState().Contains(csDestroying)) return;
  TBitmap32* b = Image();
  if (!b) return;
  int x = GetPos()->GetX();
  // A maximized frame has no border: the picture moves by the designed frame width.
  if (IsMaximizedForm() && FParentObject) x -= FParentObject->GetDesignFramWidth();
  BlendBitmapAt(*Canvas, x, GetPos()->GetY(), *b);
}

KW_PUBLISHED(TKwSkinNCImage, TKwSkinNCCtrlBase) {
  using P = TKwSkinNCImage;
  Property("Picture", &P::GetPicture, &P::SetPicture).Default("");
  Property("CaptureMouse", &P::GetCaptureMouse, &P::SetCaptureMouse).Default(true);
}

}  // namespace kw
