/*
 * A skinned radio button that draws one frame of its Pictures strip, chosen by checked and hover
 * state. Checking it unchecks every radio box under the same parent with the same GroupIndex, then
 * raises OnClick and OnChanged. User handlers reached on these paths may destroy the control, so
 * each path copies the shared FAlive flag first and stops once the destructor has cleared it. An
 * optional action link keeps Checked in step with an assigned action.
 */
#include "src/controls/uKwSkinRadioBox.h"

#include <cctype>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/StdCtrls.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {
// Frame of the strip per state: [checked][pointer inside].
constexpr int kRadioFrames[2][2] = {{0, 3}, {1, 2}};
}  // namespace

TKwSkinRadioBox::TKwSkinRadioBox(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner), FLight(std::make_unique<TKwLightClass>()) {
  SetControlStyle(GetControlStyle() + TControlStyle{csClickEvents, csCaptureMouse, csSetCaption, csDoubleClicks});
  // Any change to the light repaints the box.
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  SetTabStop(true);
  SetBounds(GetLeft(), GetTop(), 113, 17);
}

TKwSkinRadioBox::~TKwSkinRadioBox() {
  *FAlive = false;
  FCheckedLink.reset();
}

void TKwSkinRadioBox::SetChecked(bool Value) {
  // The local copy keeps the flag readable even if a sibling, click or change handler destroys
  // this control.
  const std::shared_ptr<bool> alive = FAlive;
  if (FChecked != Value) {
    FChecked = Value;
    FOldChecked = Value;
    if (Value) {
      TurnSiblingsOff();
      if (!*alive) return;
      Click();
      if (!*alive) return;
    }
    DoChanged();
    if (!*alive) return;
  }
  // Repaints even when the value is unchanged.
  Invalidate();
}

void TKwSkinRadioBox::SetPictures(const TKwResID& Value) {
  if (FPictures == Value) return;
  FPictures = Value;
  Invalidate();
}

void TKwSkinRadioBox::SetLight(TKwLightClass* Value) {
  if (Value) FLight->Assign(Value);
}

void TKwSkinRadioBox::SetAction(TBasicAction* Value) {
  TKwSkinCustomControl::SetAction(Value);
  if (!Value) {
    // Without an action the link is dropped, so no action can drive Checked.
    FCheckedLink.reset();
    return;
  }
  // The link is made once and reused for later actions; it feeds the action's checked state into
  // SetChecked.
  if (!FCheckedLink) FCheckedLink = std::make_unique<TKwCheckedActionLink>(this, [this](bool V) { SetChecked(V); });
  FCheckedLink->SetAction(Value);
}

void TKwSkinRadioBox::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TKwSkinRadioBox::TurnSiblingsOff() {
  TWinControl* parent = GetParent();
  // A box with no parent has no siblings to clear.
  if (!parent) return;
  const std::shared_ptr<bool> alive = FAlive;
  // A sibling's OnChanged may add or remove controls: walk a copy, checking each is still there.
  std::vector<TControl*> siblings;
  for (int i = 0; i < parent->GetControlCount(); ++i) siblings.push_back(parent->GetControl(i));
  for (TControl* c : siblings) {
    if (c == this) continue;
    bool present = false;
    // A sibling removed by an earlier handler is skipped rather than touched.
    for (int i = 0; i < parent->GetControlCount() && !present; ++i) present = parent->GetControl(i) == c;
    if (!present) continue;
    auto* r = dynamic_cast<TKwSkinRadioBox*>(c);
    // Only radio boxes in the same group are cleared; a sibling that was already unchecked raises
    // no OnChanged.
    if (r && r->FGroupIndex == FGroupIndex) r->SetChecked(false);
    if (!*alive) return;
  }
}

void TKwSkinRadioBox::Click() {
  // Passes the click on only when the state moved since it was last recorded: a mouse press sets
  // FChecked true but leaves FOldChecked false, so the next Click goes through.
  if (FChecked == FOldChecked) return;
  FOldChecked = FChecked;
  TKwSkinCustomControl::Click();
}

// For example, checked with the pointer inside gives kRadioFrames[1][1], frame 2; unchecked and
// outside gives frame 0.
int TKwSkinRadioBox::FrameIndex() const { return kRadioFrames[FChecked][FMouseInControl]; }

void TKwSkinRadioBox::CreateWnd() {
  TKwSkinCustomControl::CreateWnd();
  // The handler below only reports the state and repaints, so this brings a new window up to date
  // visually.
  Perform(BM_SETCHECK, FChecked ? 1 : 0, 0);
}

void TKwSkinRadioBox::DoPaintBuffer() {
  TKwDPIScope dpi(this);
  TKwSkinCustomControl::DoPaintBuffer();
}

void TKwSkinRadioBox::DrawBody(TBitmap32* B) {
  // The radio box keeps its 3-pixel gap unscaled.
  DrawCheckRadio(this, B, FPictures, FrameIndex(), 3, UseRightToLeft(), *FLight);
}

void TKwSkinRadioBox::Dispatch(TMessage& M) {
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // Set after the base handler has run.
      FFocused = M.Msg == WM_SETFOCUS;
      Invalidate();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive || IsDesigning()) return;
      if (CanFocus() && !Focused()) SetFocus();
      // Pressing a box that is already checked changes nothing.
      if (!*alive || FChecked) return;
      // Checked here directly: the click on release sees the change and raises OnClick.
      FChecked = true;
      TurnSiblingsOff();
      if (!*alive) return;
      DoChanged();
      if (*alive) Invalidate();
      return;
    case WM_LBUTTONUP:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FPressed = false;
      Invalidate();
      return;
    case WM_KEYDOWN:
      TKwSkinCustomControl::Dispatch(M);
      // Space checks the box through SetChecked, clearing the group and raising the events.
      if (*alive && M.WParam == VK_SPACE) SetChecked(true);
      return;
    case WM_KEYUP:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive && M.WParam == VK_SPACE) Invalidate();
      return;
    case WM_MOUSEMOVE:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive && FPressed) Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FMouseInControl = M.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
    case CM_BIDIMODECHANGED:  // the box moves to the other side of its caption
      TKwSkinCustomControl::Dispatch(M);
      Invalidate();
      return;
    case CM_DIALOGCHAR: {
      const char32_t a = AcceleratorOf(GetCaption());
      // ASCII keys are lowercased before comparing with the caption's accelerator; other
      // characters are compared as they are.
      const char32_t ch = M.WParam < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam)))
                                          : static_cast<char32_t>(M.WParam);
      if (a && a == ch && CanFocus()) {
        SetFocus();
        // The accelerator only moves focus here; it does not check the box.
        M.Result = 1;
        return;
      }
      TKwSkinCustomControl::Dispatch(M);
      return;
    }
    // Reports the current state and repaints; FChecked itself changes only through SetChecked and
    // the mouse press path.
    case BM_SETCHECK:
      M.Result = FChecked ? 1 : 0;
      Invalidate();
      return;
    case BM_GETCHECK: M.Result = FChecked ? 1 : 0; return;
    case CN_COMMAND:
      // Other button notifications are dropped.
      if (HIWORD(M.WParam) == BN_CLICKED)
        SetChecked(true);
      else if (HIWORD(M.WParam) == BN_DOUBLECLICKED)
        DblClick();
      return;
    default: TKwSkinCustomControl::Dispatch(M); return;
  }
}

KW_PUBLISHED(TKwSkinRadioBox, TCustomPaintBox32) {
  using R = TKwSkinRadioBox;
  // About is never written to the stream; Pictures has no default, so it is always written.
  Property("About", &R::GetAbout, &R::SetAbout).Stored(false);
  Property("Pictures", &R::GetPictures, &R::SetPictures).NoDefault();
  Property("Checked", &R::GetChecked, &R::SetChecked).Default(false);
  Property("Light", &R::GetLight, &R::SetLight);
  Property("GroupIndex", &R::GetGroupIndex, &R::SetGroupIndex).Default(0);
  Property("Action", &R::GetAction, &R::SetAction);
  Property("TabStop", &R::GetTabStop, &R::SetTabStop).Default(true);
  Event("OnDragDrop", &R::GetOnDragDrop, &R::SetOnDragDrop);
  Event("OnDragOver", &R::GetOnDragOver, &R::SetOnDragOver);
  Event("OnStartDrag", &R::GetOnStartDrag, &R::SetOnStartDrag);
  Event("OnEndDrag", &R::GetOnEndDrag, &R::SetOnEndDrag);
}

}  // namespace kw
