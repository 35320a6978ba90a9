/*
 * Paints and drives a skinned check box. Each paint runs through DoPaintBuffer, which sets the
 * control's DPI for the strip lookup, then DrawBody, which takes a frame from FrameIndex (checked
 * state and hover) and hands it to DrawCheckRadio with a DPI-scaled 3-pixel gap. Dispatch handles
 * the messages: a mouse press or a Space release toggles through SetChecked, which repaints and
 * raises OnChanged, and BM_GETCHECK and BM_SETCHECK report the state. FAlive is cleared in the
 * destructor and copied at the top of Dispatch, so code after a base-class call can tell whether
 * the control was destroyed during it.
 */
#include "src/controls/uKwSkinCheckBox.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/StdCtrls.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Caption ink used instead of the font colour while the control is disabled.
constexpr TColor kDisabledCaption = 0xD1D1D1;

// Frame of the strip per state: [checked][pointer inside].
constexpr int kCheckFrames[2][2] = {{0, 1}, {2, 3}};

}  // namespace

// ---- shared -----------------------------------------------------------------------------------

void TKwCheckedActionLink::ActionChanged() {
  // Only a TCustomAction carries Checked; other kinds of action leave the box's state alone.
  if (auto* a = dynamic_cast<TCustomAction*>(GetAction())) SetChecked(a->GetChecked());
}

void DrawCheckRadio(TKwSkinCustomControl* Control, TBitmap32* B, const TKwResID& Pictures, int Frame, int Gap,
                    bool RightToLeft, const TKwLightClass& Light) {
  // An empty Pictures name skips the resource lookup. Painting only goes on when exactly four
  // frames come back, so a missing strip also leaves the caption undrawn.
  TBitmap32* strip = Pictures.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(Pictures, true);
  TDynKwSkinImage frames;
  SpliteImg(strip, 4, frames);
  if (frames.size() != 4) return;
  // Frame must be 0 to 3, as FrameIndex's table yields.
  TKwSkinImage& F = *frames[Frame];
  const int W = Control->GetWidth(), H = Control->GetHeight();
  // Centres the frame vertically; for example, H 17 and a frame 13 high give y = 8 - 6 = 2.
  const int y = H / 2 - F.GetHeight() / 2;
  TRect cap;
  unsigned flags = DT_SINGLELINE | DT_VCENTER;
  // Left to right puts the box at x 0 with the caption starting Gap past it. Right to left mirrors
  // this and right-aligns the caption. With W 113, a frame 13 wide and Gap 3, the caption starts
  // at x 16, or in right to left the box sits at x 100 and the caption ends at x 97.
  if (!RightToLeft) {
    BlendBitmapAt(*B, 0, y, F);
    cap = {Gap + F.GetWidth(), 0, W, H};
  } else {
    BlendBitmapAt(*B, W - F.GetWidth(), y, F);
    cap = {0, 0, W - F.GetWidth() - Gap, H};
    flags |= DT_RIGHT;
  }
  TFont font;
  // Works on a copy so DPI scaling never changes the control's own font.
  CopyFont(Control->GetFont(), &font);
  SetDPIScaledFont(Control, &font);
  const std::string& text = Control->GetCaption();
  // The glow goes down first so the plain text is drawn over it.
  if (Light.GetActive()) DrawEffectText(*B, font, cap, text, flags, Light.GetColor(), Light.GetBlurRadius());
  const TColor ink = Control->GetEnabled() ? ColorToRGB(font.GetColor()) : kDisabledCaption;
  CanvasDrawText(B, font, text, cap, flags, Color32(ink), std::nullopt);
  if (Control->ShowsFocusCue()) {
    // Around the caption, one pixel clear of the text.
    const TSize ext = CanvasTextExtent(font, text);
    // For example, H 17 and text 13 high give top 1 and bottom 16, both clamped inside the
    // control.
    const int top = std::max(0, (H - ext.cy) / 2 - 1), bottom = std::min(H, top + ext.cy + 2);
    const int w = std::min(cap.Width(), ext.cx + 4);
    const TRect r =
        RightToLeft ? TRect(cap.Right - w, top, cap.Right, bottom) : TRect(cap.Left - 2, top, cap.Left - 2 + w, bottom);
    DrawFocusCue(*B, r);
  }
}

// ---- TKwSkinCheckBox --------------------------------------------------------------------------

TKwSkinCheckBox::TKwSkinCheckBox(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner), FLight(std::make_unique<TKwLightClass>()) {
  // Adds the click, capture, caption and double-click styles to those already set.
  SetControlStyle(GetControlStyle() + TControlStyle{csClickEvents, csCaptureMouse, csSetCaption, csDoubleClicks});
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  SetTabStop(true);
  SetBounds(GetLeft(), GetTop(), 113, 17);
}

// Clearing the shared flag lets a Dispatch still on the stack see that the control is gone. The
// action link is released before the other members.
TKwSkinCheckBox::~TKwSkinCheckBox() {
  *FAlive = false;
  FCheckedLink.reset();
}

void TKwSkinCheckBox::SetChecked(bool Value) {
  // An unchanged value returns early, with no repaint and no OnChanged.
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
  DoChanged();
}

void TKwSkinCheckBox::SetPictures(const TKwResID& Value) {
  if (FPictures == Value) return;
  FPictures = Value;
  Invalidate();
}

void TKwSkinCheckBox::SetLight(TKwLightClass* Value) {
  if (Value) FLight->Assign(Value);
}

void TKwSkinCheckBox::SetAction(TBasicAction* Value) {
  TKwSkinCustomControl::SetAction(Value);
  // Clearing the action also drops the checked link.
  if (!Value) {
    FCheckedLink.reset();
    return;
  }
  // The link is created once and reused. Its callback goes through SetChecked, so a change in the
  // action's Checked also raises OnChanged.
  if (!FCheckedLink) FCheckedLink = std::make_unique<TKwCheckedActionLink>(this, [this](bool V) { SetChecked(V); });
  FCheckedLink->SetAction(Value);
}

void TKwSkinCheckBox::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// Rows are unchecked or checked, columns are pointer outside or inside: checked and hovered gives
// frame 3, unchecked and not hovered gives 0.
int TKwSkinCheckBox::FrameIndex() const { return kCheckFrames[FChecked][FMouseInControl]; }

void TKwSkinCheckBox::CreateWnd() {
  TKwSkinCustomControl::CreateWnd();
  // The BM_SETCHECK handler below only repaints, so FChecked itself is unchanged.
  Perform(BM_SETCHECK, FChecked ? 1 : 0, 0);
}

void TKwSkinCheckBox::DoPaintBuffer() {
  // The strip comes at this control's pixels per inch.
  TKwDPIScope dpi(this);
  TKwSkinCustomControl::DoPaintBuffer();
}

void TKwSkinCheckBox::DrawBody(TBitmap32* B) {
  DrawCheckRadio(this, B, FPictures, FrameIndex(), GetDPIScaledPixels(this, 3), UseRightToLeft(), *FLight);
}

void TKwSkinCheckBox::Dispatch(TMessage& M) {
  // A local copy of the flag outlives the control if a handler destroys it; every step after a
  // base call checks it.
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FFocused = M.Msg == WM_SETFOCUS;
      // A focus change drops a pending Space, so a release after focus moves does not toggle.
      FSpaceDown = false;
      Invalidate();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The second press of a double click toggles like the first.
      TKwSkinCustomControl::Dispatch(M);
      // In the designer a press never toggles.
      if (!*alive || IsDesigning()) return;
      if (CanFocus() && !Focused()) SetFocus();
      // SetFocus can run handlers that destroy the control, so the flag is checked again.
      if (!*alive) return;
      SetChecked(!FChecked);
      return;
    case WM_KEYDOWN:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive && M.WParam == VK_SPACE) FSpaceDown = true;
      return;
    case WM_KEYUP:
      TKwSkinCustomControl::Dispatch(M);
      // Toggled on release: a held key repeats its key-down, not its release.
      if (*alive && M.WParam == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        SetChecked(!FChecked);
        if (*alive) Invalidate();
      }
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
      // An ASCII key code is lowercased before the accelerator comparison, and other codes are
      // compared unchanged. A match only focuses the box, without toggling, and Result 1 marks the
      // character as handled.
      const char32_t a = AcceleratorOf(GetCaption());
      const char32_t ch = M.WParam < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam)))
                                          : static_cast<char32_t>(M.WParam);
      if (a && a == ch && CanFocus()) {
        SetFocus();
        M.Result = 1;
        return;
      }
      TKwSkinCustomControl::Dispatch(M);
      return;
    }
    case BM_SETCHECK:
      // Answers the state it has; the requested one is not applied.
      M.Result = FChecked ? 1 : 0;
      Invalidate();
      return;
    case BM_GETCHECK: M.Result = FChecked ? 1 : 0; return;
    default: TKwSkinCustomControl::Dispatch(M); return;
  }
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TKwSkinCheckBox, TCustomPaintBox32) {
  using C = TKwSkinCheckBox;
  // About is never written to form files. Pictures is always written, and Checked and TabStop are
  // left out when they equal their defaults.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("Pictures", &C::GetPictures, &C::SetPictures).NoDefault();
  Property("Checked", &C::GetChecked, &C::SetChecked).Default(false);
  Property("Light", &C::GetLight, &C::SetLight);
  Property("Action", &C::GetAction, &C::SetAction);
  Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  Event("OnDragDrop", &C::GetOnDragDrop, &C::SetOnDragDrop);
  Event("OnDragOver", &C::GetOnDragOver, &C::SetOnDragOver);
  Event("OnStartDrag", &C::GetOnStartDrag, &C::SetOnStartDrag);
  Event("OnEndDrag", &C::GetOnEndDrag, &C::SetOnEndDrag);
}

}  // namespace kw
