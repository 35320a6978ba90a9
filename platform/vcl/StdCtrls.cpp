/*
 * Draws and drives three hand-painted controls, a label, a push button and a check box, each
 * painting itself on its own canvas through TextRect, FillRect and the shared DrawEdge helper.
 * Keyboard mnemonics come from AcceleratorOf, which each control's CM_DIALOGCHAR handler compares
 * with the lowered character in WParam. The button takes part in dialog keys through IsActive,
 * which decides which button Enter presses from the parent form's active control. The label
 * resizes itself to its caption on text, font and option changes, and defers this while a form
 * file is loading. The published blocks at the end register the streamed properties and their
 * defaults.
 */
#include "platform/vcl/StdCtrls.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"

namespace kw {

namespace {
// TextRect format bits. With kDtCalcRect, AdjustBounds reads the measured size back from the
// rectangle it passes.
constexpr unsigned kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtWordBreak = 0x10, kDtSingleLine = 0x20,
                   kDtCalcRect = 0x400;

// Paints a one-pixel frame with the top and left edges in TopLeft and the bottom and right edges
// in BottomRight. The pressed button and the check box pass the shadow colour first.
void DrawEdge(TCanvas* C, const TRect& R, TColor TopLeft, TColor BottomRight) {
  C->GetBrush()->SetColor(TopLeft);
  C->FillRect({R.Left, R.Top, R.Right, R.Top + 1});
  C->FillRect({R.Left, R.Top, R.Left + 1, R.Bottom});
  C->GetBrush()->SetColor(BottomRight);
  C->FillRect({R.Left, R.Bottom - 1, R.Right, R.Bottom});
  C->FillRect({R.Right - 1, R.Top, R.Right, R.Bottom});
}
}  // namespace

char32_t AcceleratorOf(const std::string& Caption) {
  // The loop stops one byte short of the end, so a trailing '&' names nothing. "&&" is skipped as
  // a literal ampersand: "Save && &Quit" yields 'q'.
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(Caption[i + 1]);
    // Only ASCII bytes are lowered. Any other byte is returned as it stands.
    return c < 0x80 ? static_cast<char32_t>(std::tolower(c)) : static_cast<char32_t>(c);
  }
  return 0;
}

// ---- TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 65;
  FHeight = 17;
  FControlStyle += csOpaque;
  FControlStyle -= csCaptureMouse;
  FControlStyle += csCaptureMouse;
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}
// Dropping csOpaque lets whatever lies under the label show through, since Paint then skips the
// background fill.
void TLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value)
    FControlStyle -= csOpaque;
  else
    FControlStyle += csOpaque;
  Invalidate();
}
void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}
void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}
// The free notification lets Notification clear FFocusControl when that control is destroyed, so
// the label keeps no dangling pointer.
void TLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}
void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Sizing waits for the whole caption and font of a form file.
void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  // While loading, the caption and font may be incomplete. Loaded calls this again once loading
  // ends.
  if (!FAutoSize || IsLoading()) return;
  // A zero width measures the caption as a single line. With word wrap, the current width is the
  // limit for line breaks.
  TRect r{0, 0, FWordWrap ? FWidth : 0, 0};
  FCanvas->SetFont(FFont.get());
  // An empty caption is measured as a space so the label keeps one line of height.
  FCanvas->TextRect(r, FText.empty() ? std::string(" ") : FText, kDtCalcRect | (FWordWrap ? kDtWordBreak : 0u));
  int left = FLeft;
  // Right-justified labels keep their right edge. Left 10, Width 65, and a new width of 40 move
  // Left to 35.
  if (FAlignment == taRightJustify) left += FWidth - r.Width();
  SetBounds(left, FTop, r.Width(), r.Height());
}

void TLabel::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      // Alt+accelerator of the caption focuses the associated control.
      if (FFocusControl && FEnabled && GetShowing() && AcceleratorOf(FText) != 0 &&
          AcceleratorOf(FText) == static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam))) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        M.Result = 1;
      }
      return;
    default: TGraphicControl::Dispatch(M); return;
  }
}

void TLabel::Paint() {
  TCanvas* c = FCanvas.get();
  TRect r = GetClientRect();
  if (!FTransparent) {
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
  }
  c->GetBrush()->SetStyle(bsClear);
  if (!FEnabled) c->GetFont()->SetColor(clGrayText);
  // kAlign is indexed by the ordinal of FAlignment: left gives no flag, then right, then centre.
  static const unsigned kAlign[] = {0, kDtRight, kDtCenter};
  c->TextRect(r, FText, kAlign[FAlignment] | (FWordWrap ? kDtWordBreak : 0u));
}

// ---- TButton ------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
  FColor = clBtnFace;
  FParentColor = false;
  FControlStyle -= csDoubleClicks;
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

void TButton::Click() {
  // The form is told the result before the click handlers run, as a dialog's buttons do.
  if (TCustomForm* f = GetParentForm(); f && FModalResult != mrNone) f->SetModalResult(FModalResult);
  TCustomControl::Click();
}

// Example: with OK as the default and focus in an edit box, OK is active. If a Cancel button holds
// the focus, only Cancel is active.
bool TButton::IsActive() const {
  TCustomForm* f = GetParentForm();
  TWinControl* focused = f ? f->GetActiveControl() : nullptr;
  if (focused == this) return true;
  return FDefault && !dynamic_cast<TButton*>(focused);
}

void TButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: M.Result = DLGC_BUTTON; return;
    case CM_DIALOGKEY: {
      // Enter presses the active button and Escape presses a Cancel button. Both count only with
      // no shift keys held and a focusable button.
      const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(M.LParam));
      const bool enter = M.WParam == VK_RETURN && IsActive();
      const bool esc = M.WParam == VK_ESCAPE && FCancel;
      if ((enter || esc) && shift.Empty() && CanFocus()) {
        Click();
        M.Result = 1;
      }
      return;
    }
    case CM_DIALOGCHAR: {
      const char32_t a = AcceleratorOf(FText);
      if (a && a == static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam))) && CanFocus()) {
        Click();
        M.Result = 1;
      }
      return;
    }
    case CM_FOCUSCHANGED:
      // The default frame follows the focus between buttons.
      Invalidate();
      return;
    case WM_LBUTTONUP:
      // FDown is cleared and a repaint is requested before the base class handles the release,
      // which produces the click.
      FDown = false;
      Invalidate();
      TCustomControl::Dispatch(M);
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FDown = true;
    if (CanFocus() && !Focused()) SetFocus();
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    // Clearing Key stops further handling of the space bar before the click runs.
    Key = 0;
    Click();
  }
}

void TButton::Paint() {
  TCanvas* c = FCanvas.get();
  TRect r = GetClientRect();
  c->GetBrush()->SetColor(FColor);
  c->FillRect(r);
  // The active button gets a black frame, and the edge and text are inset by one pixel inside it.
  if (IsActive()) {
    c->GetBrush()->SetColor(clBlack);
    c->FrameRect(r);
    r.Inflate(-1, -1);
  }
  if (FDown)
    DrawEdge(c, r, clBtnShadow, clBtnHighlight);
  else
    DrawEdge(c, r, clBtnHighlight, clBtnShadow);
  c->GetBrush()->SetStyle(bsClear);
  if (!FEnabled) c->GetFont()->SetColor(clGrayText);
  TRect tr = r;
  // When pressed, the edge colours are swapped and the caption is shifted one pixel down and
  // right.
  if (FDown) tr.Offset(1, 1);
  c->TextRect(tr, FText, kDtCenter | kDtVCenter | kDtSingleLine);
  if (ShowsFocusCue()) c->DrawFocusRect(r.Inflated(-3, -3));
}

// ---- TCheckBox ----------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
  FTabStop = true;
  FColor = clBtnFace;
}

void TCheckBox::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

void TCheckBox::Click() {
  // The state toggles before the handlers run, so OnClick sees the new value.
  SetChecked(!FChecked);
  TCustomControl::Click();
}

void TCheckBox::Dispatch(TMessage& M) {
  if (M.Msg == WM_GETDLGCODE) {
    M.Result = DLGC_BUTTON;
    return;
  }
  if (M.Msg == CM_DIALOGCHAR) {
    const char32_t a = AcceleratorOf(FText);
    if (a && a == static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam))) && CanFocus()) {
      // An accelerator focuses the check box and toggles it, unlike the label, which only moves
      // the focus.
      SetFocus();
      Click();
      M.Result = 1;
    }
    return;
  }
  if (M.Msg == WM_LBUTTONDOWN && CanFocus() && !Focused()) SetFocus();
  TCustomControl::Dispatch(M);
  // The focus cue comes and goes with the focus.
  if (M.Msg == WM_SETFOCUS || M.Msg == WM_KILLFOCUS) Invalidate();
}

void TCheckBox::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) {
    Key = 0;
    Click();
  }
}

void TCheckBox::Paint() {
  TCanvas* c = FCanvas.get();
  const TRect r = GetClientRect();
  c->GetBrush()->SetColor(FColor);
  c->FillRect(r);
  // The 13-pixel box is centred vertically. At the default height of 17, top is 2.
  const int box = 13, top = (r.Height() - box) / 2;
  const TRect b = Bounds(0, top, box, box);
  c->GetBrush()->SetColor(clWindow);
  c->FillRect(b);
  DrawEdge(c, b, clBtnShadow, clBtnHighlight);
  if (FChecked) {
    c->GetPen()->SetColor(clBlack);
    c->GetPen()->SetWidth(2);
    // The check mark is two 2-pixel line segments. The pen width goes back to 1 afterwards for
    // later drawing.
    c->MoveTo(b.Left + 3, b.Top + 6);
    c->LineTo(b.Left + 5, b.Top + 9);
    c->LineTo(b.Left + 10, b.Top + 3);
    c->GetPen()->SetWidth(1);
  }
  c->GetBrush()->SetStyle(bsClear);
  TRect tr{box + 4, 0, r.Right, r.Bottom};
  c->TextRect(tr, FText, kDtVCenter | kDtSingleLine);
  // The focus rectangle wraps the caption's measured width plus a 2-pixel margin, and never goes
  // past the client's right edge.
  if (ShowsFocusCue()) c->DrawFocusRect({box + 2, 0, std::min(r.Right, tr.Left + c->TextWidth(FText) + 2), r.Bottom});
}

// ---- published properties --------------------------------------------------------------

KW_PUBLISHED(TLabel, TGraphicControl) {
  // Each default equals the matching field initializer in the header.
  Property("Alignment", &TLabel::GetAlignment, &TLabel::SetAlignment).Default(taLeftJustify);
  Property("AutoSize", &TLabel::GetAutoSize, &TLabel::SetAutoSize).Default(true);
  Property("FocusControl", &TLabel::GetFocusControl, &TLabel::SetFocusControl);
  Property("Transparent", &TLabel::GetTransparent, &TLabel::SetTransparent).Default(false);
  Property("WordWrap", &TLabel::GetWordWrap, &TLabel::SetWordWrap).Default(false);
}

KW_PUBLISHED(TButton, TCustomControl) {
  Property("Cancel", &TButton::GetCancel, &TButton::SetCancel).Default(false);
  Property("Default", &TButton::GetDefault, &TButton::SetDefault).Default(false);
  Property("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult).Default(0);
}

KW_PUBLISHED(TCheckBox, TCustomControl) {
  Property("Checked", &TCheckBox::GetChecked, &TCheckBox::SetChecked).Default(false);
}

}  // namespace kw
