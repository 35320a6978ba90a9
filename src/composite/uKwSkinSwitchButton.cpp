/*
 * Implements an on/off switch that paints one frame from one of two picture strips, chosen by the
 * checked state, and flips the state on a left press, on the second press of a double click, or on
 * Space. Property setters repaint when a value changes, and the strips repaint through their
 * change callbacks, so all drawing is left to DrawBody under DoPaintBuffer's DPI scope. FrameRect
 * and CaptionSize use the same font and gaps as DrawBody, so a caption on the left pushes the
 * frame right by its width plus gaps. Dispatch holds its own copy of the shared alive flag across
 * each base call, because handlers run there can destroy the control.
 */
#include "src/composite/uKwSkinSwitchButton.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/CanvasText.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// Sets up a strip as three frames, with index 0 as normal, 1 as hot and 2 as pressed, taken from
// the named image, and activates it. DrawBody picks among these frames from FMouseDown and
// FMouseIn.
void SetupStrip(TPngPictures& P, const char* Image) {
  P.SetCount(3);
  P.SetNormal(0);
  P.SetHot(1);
  P.SetPressed(2);
  P.SetImage(Image);
  P.SetActive(true);
}

}  // namespace

TKwSkinSwitchButton::TKwSkinSwitchButton(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner),
      FImageOFF(std::make_unique<TPngPictures>(this)),
      FImageON(std::make_unique<TPngPictures>(this)) {
  // Adds capture, click and double-click styles to the inherited style set instead of replacing
  // it.
  SetControlStyle(GetControlStyle() + TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
  SetupStrip(*FImageOFF, "KwSkinSwitch_off");
  SetupStrip(*FImageON, "KwSkinSwitch_on");
  // A change to either strip repaints the control, since either strip may be the one on screen.
  FImageOFF->SetPicturesChanged([this](TObject*) { Invalidate(); });
  FImageON->SetPicturesChanged([this](TObject*) { Invalidate(); });
  SetColor(16777215);
  SetTabStop(true);
  // Keeps the current position and applies the default 34 by 18 size.
  SetBounds(GetLeft(), GetTop(), 34, 18);
}

// Clears the shared flag so that a Dispatch still on the stack, holding its own copy, sees after a
// base call that the control is gone.
TKwSkinSwitchButton::~TKwSkinSwitchButton() { *FAlive = false; }

// A null value is ignored. Otherwise the content is copied into the owned strip, so the pointer
// handed out by GetImageOFF stays the same object.
void TKwSkinSwitchButton::SetImageOFF(TPngPictures* Value) {
  if (Value) FImageOFF->Assign(Value);
}

void TKwSkinSwitchButton::SetImageON(TPngPictures* Value) {
  if (Value) FImageON->Assign(Value);
}

void TKwSkinSwitchButton::SetChecked(bool Value) {
  // Setting the current value again neither repaints nor fires OnChanged. The handler runs only
  // after the new state is stored.
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
  if (FOnChanged) FOnChanged(this);
}

void TKwSkinSwitchButton::SetCaptionVisible(bool Value) {
  if (FCaptionVisible == Value) return;
  FCaptionVisible = Value;
  Invalidate();
}

void TKwSkinSwitchButton::SetCaptionOFF(const std::string& Value) {
  if (FCaptionOFF == Value) return;
  FCaptionOFF = Value;
  Invalidate();
}

void TKwSkinSwitchButton::SetCaptionON(const std::string& Value) {
  if (FCaptionON == Value) return;
  FCaptionON = Value;
  Invalidate();
}

void TKwSkinSwitchButton::SetCaptionAlign(TKwSwitchButtonCaptionAlign Value) {
  if (FCaptionAlign == Value) return;
  FCaptionAlign = Value;
  Invalidate();
}

void TKwSkinSwitchButton::SetBiDiMode(TBiDiMode Value) {
  // An explicit set always stops following the parent's mode, even when the value is unchanged and
  // nothing repaints.
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Invalidate();
}

void TKwSkinSwitchButton::Toggle() { SetChecked(!FChecked); }

TSize TKwSkinSwitchButton::CaptionSize() const {
  // Uses the same DPI-scaled copy of the control's font as DrawBody, so the measured width matches
  // the painted caption. It measures the caption of the current state, so the frame may move when
  // the state flips between captions of different widths.
  if (!FCaptionVisible) return {0, 0};
  TFont font;
  CopyFont(GetFont(), &font);
  SetDPIScaledFont(this, &font);
  return CanvasTextExtent(font, FChecked ? FCaptionON : FCaptionOFF);
}

TRect TKwSkinSwitchButton::FrameRect() {
  // The scope makes the strip report its frame size at this control's pixels per inch, also when
  // this is called outside painting.
  TKwDPIScope dpi(this);
  TPngPictures* p = Strip();
  const int fw = p->GetSingleWidth(), fh = p->GetSingleHeight();
  int x = 0;
  // Example at 96 ppi with a left caption 30 px wide: x = 4 + 30 + 6 = 40. A right or hidden
  // caption leaves the frame at x = 0.
  if (FCaptionVisible && FCaptionAlign == sbcaLeft)
    x = GetDPIScaledPixels(this, 4) + CaptionSize().cx + GetDPIScaledPixels(this, 6);
  // Centres the frame vertically. For example, a control 18 high with a frame 14 high gives y = 2.
  const int y = (GetHeight() - fh) / 2;
  return {x, y, x + fw, y + fh};
}

void TKwSkinSwitchButton::DoPaintBuffer() {
  // The strips come at this control's pixels per inch.
  TKwDPIScope dpi(this);
  TKwSkinCustomControl::DoPaintBuffer();
}

void TKwSkinSwitchButton::DrawBody(TBitmap32* B) {
  // Paints the base background, then the caption, then blends the frame over it, and runs the
  // custom-draw hook last so it can draw over everything. If the strip has no frame for the
  // current look, nothing beyond the base is drawn, not even the caption.
  TKwSkinCustomControl::DrawBody(B);
  TPngPictures* p = Strip();
  TBitmap32 frame;
  // Pressed outranks hot, and hot outranks normal.
  const bool ok = FMouseDown ? p->GetPressedImage(&frame)
                  : FMouseIn ? p->GetHotImage(&frame)
                             : p->GetNormalImage(&frame);
  if (!ok) return;
  const TRect fr = FrameRect();
  if (FCaptionVisible) {
    TFont font;
    CopyFont(GetFont(), &font);
    SetDPIScaledFont(this, &font);
    const std::string& text = FChecked ? FCaptionON : FCaptionOFF;
    const TSize ts = CanvasTextExtent(font, text);
    // A left caption starts 4 scaled px in, and a right caption starts 6 scaled px after the
    // frame. These are the same gaps FrameRect uses.
    const int x = FCaptionAlign == sbcaLeft ? GetDPIScaledPixels(this, 4) : fr.Right + GetDPIScaledPixels(this, 6);
    // The text is centred vertically on the control's height, independently of the frame.
    CanvasTextOut(*B, font, x, (GetHeight() - ts.cy) / 2, text, Color32(ColorToRGB(font.GetColor())), std::nullopt);
  }
  BlendBitmapAt(*B, fr.Left, fr.Top, frame);
  if (FCustomDraw) FCustomDraw(this, B);
}

void TKwSkinSwitchButton::Dispatch(TMessage& M) {
  // The local copy keeps the flag alive past the destructor. After each base call or SetFocus,
  // which can free this control, the handler returns without touching members if the flag was
  // cleared.
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The second press of a double click toggles like the first.
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // Takes focus on a press only when CanFocused is set, outside design time, and when focus is
      // possible and not already held.
      if (FCanFocused && !IsDesigning() && CanFocus() && !Focused()) SetFocus();
      if (!*alive) return;
      // The pressed frame shows until the button-up clears FMouseDown. The state flips on the
      // press, not on the release.
      FMouseDown = true;
      Toggle();
      return;
    case WM_LBUTTONUP:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FMouseDown = false;
      Invalidate();
      return;
    case WM_KEYDOWN:
      TKwSkinCustomControl::Dispatch(M);
      // Space toggles only when CanFocused is set, and only after the base has handled the key.
      if (*alive && FCanFocused && M.WParam == VK_SPACE) Toggle();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // One branch serves both messages, and the message number tells entering from leaving.
      FMouseIn = M.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
    default: TKwSkinCustomControl::Dispatch(M); return;
  }
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TKwSkinSwitchButton, TCustomPaintBox32) {
  using C = TKwSkinSwitchButton;
  // About is never written out when the form is stored.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("CanFocused", &C::GetCanFocused, &C::SetCanFocused).Default(true);
  Property("ImageOFF", &C::GetImageOFF, &C::SetImageOFF);
  Property("ImageON", &C::GetImageON, &C::SetImageON);
  Property("Checked", &C::GetChecked, &C::SetChecked).Default(false);
  Event("OnChanged", &C::GetOnChanged, &C::SetOnChanged);
  Event("CustomDraw", &C::GetCustomDraw, &C::SetCustomDraw);
  Property("CaptionVisible", &C::GetCaptionVisible, &C::SetCaptionVisible).Default(false);
  // These defaults must match the initial values in the header so that the stored state agrees
  // with a freshly built control.
  Property("CaptionOFF", &C::GetCaptionOFF, &C::SetCaptionOFF).Default("关闭");
  Property("CaptionON", &C::GetCaptionON, &C::SetCaptionON).Default("开启");
  Property("CaptionAlign", &C::GetCaptionAlign, &C::SetCaptionAlign).Default(sbcaLeft);
  Property("BiDiMode", &C::GetBiDiMode, &C::SetBiDiMode).Default(bdLeftToRight);
  // Matches the colour the constructor sets.
  ColorProperty("Color", &C::GetColor, &C::SetColor).Default(16777215);
  Property("ParentBiDiMode", &C::GetParentBiDiMode, &C::SetParentBiDiMode).Default(true);
  Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
}

}  // namespace kw
