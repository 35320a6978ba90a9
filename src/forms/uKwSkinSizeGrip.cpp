/*
 * A 20×20 grip, anchored to the lower-right corner, that hands a left-button press to its form as
 * a system sizing command. DestForm finds the parent form once and keeps it. Active tells whether
 * that form can be sized now, meaning it is not maximized. DrawBody recomputes FDragged and the
 * cursor on each paint and draws the Image resource only when the form can be sized. WndProc
 * checks Active again at the moment of the press.
 */
#include "src/forms/uKwSkinSizeGrip.h"

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

TKwSkinSizeGrip::TKwSkinSizeGrip(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  // Keeps the position the owner gave and fixes the size at 20×20.
  SetBounds(GetLeft(), GetTop(), 20, 20);
  SetAnchors(TAnchors{akRight, akBottom});
  SetCursor(crSizeNWSE);
  // With AutoInvalidate, the base repaints the grip on every WM_MOVE, so the background is taken
  // again as the anchors move the grip while the form is sized.
  SetAutoInvalidate(true);
}

void TKwSkinSizeGrip::SetImage(const TKwResID& Value) {
  // Setting the same resource ID again skips the repaint.
  if (FImage == Value) return;
  FImage = Value;
  Invalidate();
}

TCustomForm* TKwSkinSizeGrip::DestForm() {
  // A null result is not kept, so a grip not yet placed on a form tries again on the next call.
  if (!FDestForm) FDestForm = GetParentForm();
  return FDestForm;
}

bool TKwSkinSizeGrip::Active() {
  TCustomForm* f = DestForm();
  // With no form the grip is inactive. Once a handle exists, the window's real zoom state is used
  // instead of WindowState.
  return f && !(f->HandleAllocated() ? IsZoomed(f->GetHandle()) != 0 : f->GetWindowState() == wsMaximized);
}

void TKwSkinSizeGrip::DrawBody(TBitmap32* Buffer) {
  TKwSkinCustomControl::DrawBody(Buffer);
  FDragged = Active();
  // A grip that cannot size shows neither its picture nor the sizing cursor.
  SetCursor(FDragged ? crSizeNWSE : crDefault);
  if (!FDragged || !Buffer) return;
  TBitmap32* picture = TKwSkinResManagerObj()->GetImageByName(FImage, true);
  if (!picture || picture->Empty()) return;
  // The picture is drawn one pixel in from the right and bottom edges. For example, a 12×12
  // picture in the 20×20 grip lands at (7, 7).
  Buffer->Draw(GetWidth() - picture->GetWidth() - 1, GetHeight() - picture->GetHeight() - 1, *picture);
}

void TKwSkinSizeGrip::WndProc(TMessage& Message) {
  // The state is taken at the press: the form may have been maximized since the last paint.
  if (Message.Msg == WM_LBUTTONDOWN && !IsDesigning() && Active()) {
    FDragged = true;
    // Releases the mouse capture the press began, so the form's sizing loop can take the mouse.
    // Perform sends the command straight to the form, and DestForm is non-null here because Active
    // returned true.
    ReleaseCapture();
    DestForm()->Perform(WM_SYSCOMMAND, SC_DragSize, 0);
    // The press is consumed, so the base control never sees the button going down.
    return;
  }
  TKwSkinCustomControl::WndProc(Message);
}

KW_PUBLISHED(TKwSkinSizeGrip, TKwSkinCustomControl) {
  using C = TKwSkinSizeGrip;
  Property("Image", &C::GetImage, &C::SetImage).Default("KwSkinDrag_flag");
  Property("Anchors", &C::GetAnchors, &C::SetAnchors).Default(TAnchors{akRight, akBottom});
  Property("Align", &C::GetAlign, &C::SetAlign).Default(alNone);
  Property("Cursor", &C::GetCursor, &C::SetCursor).Default(crSizeNWSE);
}

}  // namespace kw
