// Sections: life cycle | geometry | scrolling | painting | pointer | registration.
#include "src/forms/uKwSkinNCMessage.h"

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Input.h"
#include "src/forms/uKwSkinNCImage.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- life cycle ----------------------------------------------------------------------------

TCustomKwSkinNCMessage::TCustomKwSkinNCMessage(TComponent* AOwner)
    : TKwSkinNCCtrlBase(AOwner),
      FTimerObj(std::make_unique<uSimpleTimer::TSimpleTimer>()),
      FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()) {
  // Paint uses the hot font while the message is hot; it starts blue.
  FHotFont->SetColor(clBlue);
  // Only FFont is measured, so only its changes mark the cached text size stale; a hot font change
  // just repaints.
  FFont->SetOnChange([this](TObject*) {
    FResetSize = true;
    Invalidate();
  });
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  FTimerObj->SetInterval(FSpeed);
  FTimerObj->SetOnTimer([this](TObject*) { DoScroll(); });
  GetPos()->SetAlign(caRight);
  GetPos()->SetXValue(150);
  GetPos()->SetYValue(5);
  // Outside design time scrolling begins at once; StartScroll repeats the design-time check
  // itself.
  if (!GetComponentState().Contains(csDesigning)) StartScroll();
}

// The timer's handler captures this, so the timer is disabled before the members it reaches are
// destroyed.
TCustomKwSkinNCMessage::~TCustomKwSkinNCMessage() { FTimerObj->SetEnabled(false); }

void TCustomKwSkinNCMessage::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}
void TCustomKwSkinNCMessage::SetHotFont(TFont* Value) {
  if (Value && Value != FHotFont.get()) FHotFont->Assign(Value);
}

void TCustomKwSkinNCMessage::SetActiveScroll(bool Value) {
  // StopScroll leaves FStarted set, so switching back on resumes from the current FDispX instead
  // of the right edge.
  if (FActiveScroll == Value) return;
  FActiveScroll = Value;
  if (Value)
    StartScroll();
  else
    StopScroll();
}

void TCustomKwSkinNCMessage::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  FResetSize = true;
  // A new text enters at the right edge again.
  FStarted = false;
  // When scrolling is off, the cleared FStarted makes the next StartScroll place the text at the
  // right edge.
  if (FActiveScroll) StartScroll();
}

void TCustomKwSkinNCMessage::SetAreaWidth(int Value) {
  if (FWidth == Value) return;
  Invalidate();
  FWidth = Value;
  FStarted = false;
  if (FActiveScroll) StartScroll();
}

void TCustomKwSkinNCMessage::SetSpeed(std::uint32_t Value) {
  FSpeed = Value;
  FTimerObj->SetInterval(Value);
}

// ---- geometry ------------------------------------------------------------------------------

void TCustomKwSkinNCMessage::ScaledFont(const TFont& Source, TFont& Out) const {
  CopyFont(&Source, &Out);
  SetDPIScaledFont(FForm, &Out);
}

// It is const so GetRect can call it; it fills the mutable cache only when FResetSize is set,
// measuring FText in FFont scaled to the form's pixels per inch.
void TCustomKwSkinNCMessage::DoResetSize() const {
  if (!FResetSize) return;
  TFont font;
  ScaledFont(*FFont, font);
  const TSize ext = CanvasTextExtent(font, FText);
  FTextWidth = ext.cx;
  FTextHeight = ext.cy;
  FResetSize = false;
}

// Example at a scale of one: x 600 and Width 400 give Left 200 and Right 600; with x 300 Left
// would be -100 and is cut to 0. The height is the measured text height, and the result is shifted
// into window coordinates by the client rect offset.
TRect TCustomKwSkinNCMessage::GetRect() const {
  DoResetSize();
  const int x = GetPos()->GetX(), y = GetPos()->GetY();
  // The area ends at the control's x; on a narrow form it is cut at the window's left edge.
  TRect r{x - GetDPIScaledPixels(FForm, FWidth), y, x, y + FTextHeight};
  if (r.Left < 0) r.Left = 0;
  // With a negative x such as -10 both edges end at 0, the area is empty and Paint draws nothing.
  if (r.Right < r.Left) r.Right = r.Left;
  const TPoint o = GetClientRectOffset();
  return r.Offsetted(o.X, o.Y);
}

// ---- scrolling -----------------------------------------------------------------------------

bool TCustomKwSkinNCMessage::GetScrolling() const { return FTimerObj->GetEnabled(); }

void TCustomKwSkinNCMessage::StartScroll() {
  if (GetComponentState().Contains(csDesigning)) return;
  // Forces a fresh measurement, so a changed font or pixels per inch counts before the start
  // position is chosen.
  FResetSize = true;
  DoResetSize();
  if (!FStarted) {
    // The text's left edge starts at the area's right edge, so it enters from the right.
    FDispX = GetRect().Right;
    FStarted = true;
  }
  Invalidate();
  FTimerObj->SetEnabled(true);
}

void TCustomKwSkinNCMessage::StopScroll() { FTimerObj->SetEnabled(false); }

void TCustomKwSkinNCMessage::DoScroll() {
  // A blank text does nothing, but the timer keeps running.
  if (Trim(FText).empty()) return;
  DoResetSize();
  const TRect area = GetRect();
  FDispX -= FStep;
  // Example: area 200..600, text width 120, Step 2: the text moves 600, 598, and so on; at 78 its
  // right end passes 200 and in loop mode it wraps to 600.
  if (FDispX + FTextWidth < area.Left) {
    if (FLoopMode) {
      FDispX = area.Right;
    } else {
      // Without loop mode the run ends here, and clearing FStarted makes the next StartScroll
      // re-enter from the right.
      FTimerObj->SetEnabled(false);
      FStarted = false;
    }
  }
  // Keeps the text from starting outside an area that has shrunk or moved left since the last
  // step.
  if (FDispX > area.Right) FDispX = area.Right;
  Invalidate();
}

// ---- painting ------------------------------------------------------------------------------

void TCustomKwSkinNCMessage::Paint(TBitmap32* Canvas) {
  TKwSkinNCCtrlBase::Paint(Canvas);
  if (!Canvas || !FForm || GetComponentState().Contains(csDestroying)) return;
  const TRect area = GetRect();
  if (area.IsEmpty() || Trim(FText).empty()) return;
  TFont font;
  // FState is set hot only on paths that require AllowClick.
  ScaledFont(FState == nbsHot ? *FHotFont : *FFont, font);
  // The text rect starts at FDispX and may lie partly outside the area; the area is passed as the
  // clip.
  TRect r{FDispX, area.Top, FDispX + FTextWidth + 1, area.Bottom};
  CanvasDrawText(Canvas, font, FText, r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, Color32(ColorToRGB(font.GetColor())),
                 area);
}

// ---- pointer -------------------------------------------------------------------------------

void TCustomKwSkinNCMessage::MouseEnter() {
  if (!GetVisible()) return;
  if (FAllowClick) {
    FState = nbsHot;
    // A zero FCursor leaves the pointer alone; gHookedCursor records a change so MouseLeave
    // restores the default only then.
    if (FCursor != 0) {
      ::kw::SetCursor(GetScreen()->GetCursors(FCursor));
      gHookedCursor = true;
    }
  }
  TKwSkinNCCtrlBase::MouseEnter();
}

void TCustomKwSkinNCMessage::MouseLeave() {
  if (!GetVisible()) return;
  // Leaving cancels a pending press, so a release elsewhere does not click.
  FPressedHere = false;
  if (FAllowClick) {
    FState = nbsNormal;
    if (gHookedCursor) {
      gHookedCursor = false;
      ::kw::SetCursor(GetScreen()->GetCursors(crDefault));
    }
  }
  TKwSkinNCCtrlBase::MouseLeave();
}

void TCustomKwSkinNCMessage::LMouseDown() {
  // Without AllowClick a press drags the form and the base handler is skipped.
  if (!FAllowClick) {
    KwDragFormByCaptionControl(FForm);
    return;
  }
  FState = nbsHot;
  FPressedHere = true;
  TKwSkinNCCtrlBase::LMouseDown();
}

void TCustomKwSkinNCMessage::LMouseUp() {
  // The click is decided before the base handler runs and raised after it, only for a press that
  // began here.
  const bool clicked = FPressedHere && FAllowClick && GetVisible();
  FPressedHere = false;
  TKwSkinNCCtrlBase::LMouseUp();
  if (clicked) Click();
}

void TCustomKwSkinNCMessage::Click() {
  if (FOnClick) FOnClick(this);
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TCustomKwSkinNCMessage, TKwSkinNCCtrlBase) {}

KW_PUBLISHED(TKwSkinNCMessage, TCustomKwSkinNCMessage) {
  using P = TKwSkinNCMessage;
  Property("ActiveScroll", &P::GetActiveScroll, &P::SetActiveScroll).Default(true);
  Property("AllowClick", &P::GetAllowClick, &P::SetAllowClick).Default(false);
  Property("Text", &P::GetText, &P::SetText).NoDefault();
  Property("Font", &P::GetFont, &P::SetFont);
  Property("HotFont", &P::GetHotFont, &P::SetHotFont);
  Property("LoopMode", &P::GetLoopMode, &P::SetLoopMode).Default(true);
  Property("Speed", &P::GetSpeed, &P::SetSpeed).Default(100u);
  Property("Step", &P::GetStep, &P::SetStep).Default(std::uint8_t(2));
  Property("Width", &P::GetAreaWidth, &P::SetAreaWidth).Default(400);
  Property("Cursor", &P::GetCursor, &P::SetCursor).Default(crHandPoint);
  Event("OnClick", &P::GetOnClick, &P::SetOnClick);
}

}  // namespace kw
