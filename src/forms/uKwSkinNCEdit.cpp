// Sections: the host popup | life cycle | following the form | painting | registration.
#include "src/forms/uKwSkinNCEdit.h"

#include <cstring>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinForm.h"
#include "src/framework/uKwMessages.h"
#include "src/framework/uKwStdCtrl.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- the host popup ------------------------------------------------------------------------

THostForm::THostForm(TCustomForm* OwnerForm, TColor Color)
    : TForm(nullptr), FOwnerForm(OwnerForm), FBg(std::make_unique<TBitmap32>()) {
  SetBorderStyle(bsNone);
  SetColor(Color);
}

void THostForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Replaces the style computed by the base: a popup window whose painting skips the area of its
  // child edit.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  // Shown without taking the activation from the form; a click on the edit activates it.
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  // An owned window stays above its owner in z-order; before the form has a handle the popup has
  // no owner.
  Params.WndParent = FOwnerForm && FOwnerForm->HandleAllocated() ? FOwnerForm->GetHandle() : nullptr;
}

void THostForm::PaintBg(HDC DC) {
  const TRect r = GetClientRect();
  // With no captured band, the form colour fills the whole client area.
  if (FBg->Empty()) {
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(GetColor())));
    FillRect(DC, r, b);
    DeleteObject(b);
    return;
  }
  // Draws through a 32-bit bitmap in a memory DC. Each GDI object is released in reverse order,
  // with the bitmap deselected before it is deleted.
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bmp = CreateBitmap32(FBg->GetWidth(), FBg->GetHeight());
  HGDIOBJ old = SelectObject(mem, bmp);
  if (TBitmap32* px = GetBitmap32(bmp)) {
    // Opaque mode copies the captured pixels as they are instead of blending them.
    px->SetDrawMode(dmOpaque);
    px->Draw(0, 0, *FBg);
  }
  // Copies only the background's size; a client area larger than the captured band keeps its old
  // pixels there.
  BitBlt(DC, 0, 0, FBg->GetWidth(), FBg->GetHeight(), mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void THostForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, so no default erase paints over the band.
      if (M.WParam) PaintBg(reinterpret_cast<HDC>(M.WParam));
      M.Result = 1;
      return;
    case WM_PAINT:
      // A paint that comes with its own DC is handled entirely here; an ordinary WM_PAINT, with
      // WParam 0, goes to TForm.
      if (M.WParam) {
        PaintBg(reinterpret_cast<HDC>(M.WParam));
        M.Result = 0;
        return;
      }
      break;
    default: break;
  }
  TForm::Dispatch(M);
}

// The splice into the form's window procedure: one per caption edit, removable in any order
// (the chain keeps working whichever edit goes first).
class TNCEditHook : public TKwHookWindowProc {
 public:
  TNCEditHook(TCustomForm* Form, TKwSkinNCEdit* Edit) : TKwHookWindowProc(Form), FEdit(Edit) {
    // Not one of the form's components: it must not be streamed or freed with them.
    Form->RemoveComponent(this);
  }
  // Cleared by UnhookForm, after which forwarded messages reach no caption edit.
  TKwSkinNCEdit* FEdit;

 protected:
  void NewWndProc(TMessage& M) override {
    // The base handler runs first, then the caption edit sees the message.
    TKwHookWindowProc::NewWndProc(M);
    if (FEdit) FEdit->FormMessage(M);
  }
};

// ---- life cycle ----------------------------------------------------------------------------

TKwSkinNCEdit::TKwSkinNCEdit(TComponent* AOwner) : TKwSkinNCCtrlBase(AOwner) {
  // Owned by this component; FreeNotification makes Notification report the edit's destruction,
  // whoever frees it.
  FEdit = new TKwSkinEdit(this);
  FEdit->FreeNotification(this);
  // Hidden until EnsureHost moves it into the popup.
  FEdit->SetVisible(false);
  // Re-raises the inner edit's change with this control as sender.
  FEdit->SetOnChange([this](TObject*) {
    if (FOnChange) FOnChange(this);
  });
  // The 6, 3 offset and the 160 by 22 size; the published Width and Height defaults repeat the
  // size.
  GetPos()->SetXValue(6);
  GetPos()->SetYValue(3);
  GetPos()->SetWidth(160);
  GetPos()->SetHeight(22);
  // Only at run time with a form present; at design time the edit has no parent.
  if (!GetComponentState().Contains(csDesigning) && FForm) FEdit->SetParent(FForm);
}

void TKwSkinNCEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TKwSkinNCCtrlBase::Notification(AComponent, Operation);
  // The form frees its child controls before its components: the edit may go first.
  if (Operation == opRemove && AComponent == FEdit) FEdit = nullptr;
}

TKwSkinNCEdit::~TKwSkinNCEdit() {
  // Unhooked first, so no form message reaches FormMessage while the edit and popup are being
  // freed.
  UnhookForm();
  if (FEdit) {
    // Leaves its parent before deletion; the popup that may be that parent is deleted afterwards.
    FEdit->SetParent(nullptr);
    delete FEdit;
    FEdit = nullptr;
  }
  delete FHost;
  FHost = nullptr;
}

int TKwSkinNCEdit::GetDPIScaledWidth() const { return GetDPIScaledPixels(FForm, GetPos()->GetWidth()); }
int TKwSkinNCEdit::GetDPIScaledHeight() const { return GetDPIScaledPixels(FForm, GetPos()->GetHeight()); }

void TKwSkinNCEdit::EnsureHost() {
  // The popup needs the form's handle as its owner window, so it is made only once that handle
  // exists.
  if (FHost || GetComponentState().Contains(csDesigning) || !FForm || !FForm->HandleAllocated()) return;
  FHost = new THostForm(FForm, FBkColor);
  // The popup is scaled only when its pixels per inch differ from the form's.
  if (FForm->GetCurrentPPI() != FHost->GetCurrentPPI()) FHost->ScaleControlsForDpi(FForm->GetCurrentPPI());
  FEdit->SetParent(FHost);
  // The edit fills the popup, so the popup's bounds set by UpdateBounds are the edit's.
  FEdit->SetAlign(alClient);
  FEdit->SetVisible(true);
  // The hook is installed only here, so form messages start driving UpdateBounds once a popup
  // exists.
  HookForm();
}

void TKwSkinNCEdit::HookForm() {
  if (!FHook && FForm) FHook = new TNCEditHook(FForm, this);
}

void TKwSkinNCEdit::UnhookForm() {
  if (!FHook) return;
  FHook->FEdit = nullptr;
  delete FHook;
  FHook = nullptr;
}

void TKwSkinNCEdit::SetFocus() {
  EnsureHost();
  UpdateBounds();
  // A hidden popup, for a minimized form or an invisible control, never takes the focus.
  if (FHost && FHost->HandleAllocated() && IsWindowVisible(FHost->GetHandle())) FEdit->SetFocus();
}

void TKwSkinNCEdit::SetEditWidth(int V) {
  // Invalidating before the size changes repaints the band under the old extent as well.
  Invalidate();
  GetPos()->SetWidth(V);
  UpdateBounds();
}

void TKwSkinNCEdit::SetEditHeight(int V) {
  Invalidate();
  GetPos()->SetHeight(V);
  UpdateBounds();
}

void TKwSkinNCEdit::SetBkColor(TColor V) {
  FBkColor = V;
  // The colour also reaches a popup that already exists.
  if (FHost) FHost->SetColor(V);
}

void TKwSkinNCEdit::SetTransparent(bool V) {
  if (FTransparent == V) return;
  FTransparent = V;
  // Forcing the next capture makes a re-enabled Transparent copy the band even if the pixels are
  // unchanged.
  FCapW = FCapH = -1;
  FForceCapture = true;
  if (!FHost) return;
  // Turning Transparent off empties the background, so PaintBg fills with the colour.
  if (!V) FHost->GetBg().SetSize(0, 0);
  FEdit->Invalidate();
  // A transparent field takes the band's pixels at the next paint of its rectangle.
  Invalidate();
  UpdateBounds();
}

// ---- following the form --------------------------------------------------------------------

void TKwSkinNCEdit::FormMessage(const TMessage& M) {
  switch (M.Msg) {
    case WM_ACTIVATE:
    case KM_NCEDIT_RECAPTURE:
      // Activation changes the frame's look, so the next capture copies regardless;
      // KM_NCEDIT_RECAPTURE also invalidates the rectangle, so a paint follows and does that
      // capture.
      FForceCapture = true;
      UpdateBounds();
      if (M.Msg == KM_NCEDIT_RECAPTURE) Invalidate();
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_MOVING:
    case WM_SHOWWINDOW:
    // Any change of the form's position, size or visibility re-places the popup.
    case CM_SHOWINGCHANGED: UpdateBounds(); break;
    default: break;
  }
}

void TKwSkinNCEdit::UpdateBounds() {
  // Does nothing at design time, during destruction or without a form.
  if (GetComponentState().Contains(csDesigning) || GetComponentState().Contains(csDestroying) || !FForm) return;
  EnsureHost();
  if (!FHost) return;
  HWND form = FForm->GetHandle();
  // Hidden when the control is invisible, the form is hidden or the form is minimized, and shown
  // again by a later call once all three allow it.
  const bool show = GetVisible() && IsWindowVisible(form) && !IsIconic(form);
  if (!show) {
    if (FHost->GetVisible()) FHost->SetVisible(false);
    return;
  }
  RECT wr;
  GetWindowRect(form, wr);
  const TRect r = GetRect();
  const int w = GetDPIScaledWidth(), h = GetDPIScaledHeight();
  // GetRect is in window coordinates, so adding the window's origin gives screen coordinates. With
  // the form at 100, 200 and the rectangle at 6, 3, the popup sits at 106, 203. The size is the
  // scaled stored size, not the rectangle's.
  FHost->SetBounds(wr.Left + r.Left, wr.Top + r.Top, w, h);
  if (!FHost->GetVisible()) {
    FHost->SetVisible(true);
    // Shown without activation; from now on a click may activate it.
    HWND hh = FHost->GetHandle();
    // Only on the transition from hidden to shown.
    SetWindowLongPtr(hh, GWL_EXSTYLE, GetWindowLongPtr(hh, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_NOACTIVATE));
  }
}

void TKwSkinNCEdit::DoTimer(TObject* Sender) {
  TKwSkinNCCtrlBase::DoTimer(Sender);
  // Re-places the popup on each timer call as well, which covers moves no hooked message reported.
  // A std::exception from that is swallowed, so it never leaves the timer handler.
  try {
    UpdateBounds();
  } catch (const std::exception&) {
  }
}

void TKwSkinNCEdit::DPIChanged() {
  TKwSkinNCCtrlBase::DPIChanged();
  // The popup follows the form's new pixels per inch before it is re-placed at the new scaled
  // size.
  if (FHost && FForm && FHost->GetCurrentPPI() != FForm->GetCurrentPPI())
    FHost->ScaleControlsForDpi(FForm->GetCurrentPPI());
  UpdateBounds();
}

// ---- painting ------------------------------------------------------------------------------

void TKwSkinNCEdit::CaptureTitleBar(const TBitmap32& Title) {
  // Nothing is captured for an opaque field or before the popup exists.
  if (!FTransparent || !FHost) return;
  const TRect r = GetRect();
  // An empty rectangle leaves the previous background in place.
  if (r.Width() < 1 || r.Height() < 1) return;
  TBitmap32 cap(r.Width(), r.Height());
  // The bitmap is cleared to the back colour first, so any part of the rectangle outside the title
  // buffer shows that colour.
  cap.Clear(Color32(ColorToRGB(FBkColor)));
  cap.Draw(0, 0, r, Title);
  TBitmap32& bg = FHost->GetBg();
  // Unless forced, the new pixels are compared width by height with the held background. An equal
  // result skips the copy and the edit's repaint, so unchanged title paints cost no edit redraw.
  const bool same = !FForceCapture && bg.GetWidth() == cap.GetWidth() && bg.GetHeight() == cap.GetHeight() &&
                    std::memcmp(bg.GetScanLine(0), cap.GetScanLine(0),
                                sizeof(TColor32) * std::size_t(cap.GetWidth()) * std::size_t(cap.GetHeight())) == 0;
  FCapW = r.Width();
  FCapH = r.Height();
  // The force flag is cleared whether or not anything is copied.
  FForceCapture = false;
  if (same) return;
  bg.SetSize(cap.GetWidth(), cap.GetHeight());
  bg.Draw(0, 0, cap);
  // The edit repaints over the new background.
  FEdit->Invalidate();
}

void TKwSkinNCEdit::Paint(TBitmap32* Canvas) {
  TKwSkinNCCtrlBase::Paint(Canvas);
  if (!Canvas || !FForm || GetComponentState().Contains(csDestroying)) return;
  // The popup is re-placed before the capture, on every paint of the band.
  UpdateBounds();
  // The band is in the buffer right now: what the field shows behind itself.
  CaptureTitleBar(*Canvas);
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinNCEdit, TKwSkinNCCtrlBase) {
  using P = TKwSkinNCEdit;
  // Width and Height match the sizes set in the constructor; BkColor and Transparent match the
  // field initialisers.
  Property("Text", &P::GetText, &P::SetText).Default("");
  Property("TextHint", &P::GetTextHint, &P::SetTextHint).Default("");
  Property("TextHintHideInKey", &P::GetTextHintHideInKey, &P::SetTextHintHideInKey).Default(false);
  Property("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Default(false);
  Property("MaxLength", &P::GetMaxLength, &P::SetMaxLength).Default(0);
  Property("AutoSelect", &P::GetAutoSelect, &P::SetAutoSelect).Default(true);
  Property("CharCase", &P::GetCharCase, &P::SetCharCase).Default(ecNormal);
  Property("TextKind", &P::GetTextKind, &P::SetTextKind).Default(tkAll);
  Property("ShowCheckBox", &P::GetShowCheckBox, &P::SetShowCheckBox).Default(false);
  Property("Checked", &P::GetChecked, &P::SetChecked).Default(false);
  Property("BorderVisible", &P::GetBorderVisible, &P::SetBorderVisible).Default(true);
  Property("BorderNormal", &P::GetBorderNormal, &P::SetBorderNormal).Default("KwSkinBorderNormal");
  Property("BorderHot", &P::GetBorderHot, &P::SetBorderHot).Default("KwSkinBorderHot");
  ColorProperty("Color", &P::GetColor, &P::SetColor).Default(16777215);
  Property("Width", &P::GetEditWidth, &P::SetEditWidth).Default(160);
  Property("Height", &P::GetEditHeight, &P::SetEditHeight).Default(22);
  ColorProperty("BkColor", &P::GetBkColor, &P::SetBkColor).Default(clBtnFace);
  Property("Transparent", &P::GetTransparent, &P::SetTransparent).Default(true);
  ColorProperty("CursorColor", &P::GetCursorColor, &P::SetCursorColor).Default(0);
  Property("CursorVisible", &P::GetCursorVisible, &P::SetCursorVisible).Default(true);
  Property("SelColorAlpha", &P::GetSelColorAlpha, &P::SetSelColorAlpha).Default(std::uint8_t(255));
  Property("DisableIME", &P::GetDisableIME, &P::SetDisableIME).Default(false);
  Property("Font", &P::GetFont, &P::SetFont);
  Property("FontHint", &P::GetFontHint, &P::SetFontHint);
  Property("Space", &P::GetSpace, &P::SetSpace);
  Property("EdItems", &P::GetEdItems, &P::SetEdItems);
  Property("Tips", &P::GetTips, &P::SetTips);
  Event("OnChange", &P::GetOnChange, &P::SetOnChange);
  Event("OnClick", &P::GetOnClick, &P::SetOnClick);
  Event("OnEnter", &P::GetOnEnter, &P::SetOnEnter);
  Event("OnExit", &P::GetOnExit, &P::SetOnExit);
  Event("OnKeyDown", &P::GetOnKeyDown, &P::SetOnKeyDown);
  Event("OnKeyPress", &P::GetOnKeyPress, &P::SetOnKeyPress);
  Event("OnKeyUp", &P::GetOnKeyUp, &P::SetOnKeyUp);
  Event("OnMouseDown", &P::GetOnMouseDown, &P::SetOnMouseDown);
  Event("OnMouseMove", &P::GetOnMouseMove, &P::SetOnMouseMove);
  Event("OnMouseUp", &P::GetOnMouseUp, &P::SetOnMouseUp);
}

}  // namespace kw
