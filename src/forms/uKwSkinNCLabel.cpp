// Sections: life cycle | measuring | painting | registration.
#include "src/forms/uKwSkinNCLabel.h"

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "src/forms/uKwSkinNCImage.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- life cycle ----------------------------------------------------------------------------

TKwSkinNCLabel::TKwSkinNCLabel(TComponent* AOwner)
    : TKwSkinNCCtrlBase(AOwner), FFont(std::make_unique<TFont>()), FLight(std::make_unique<TKwLightClass>()) {
  // Owned by a form, the label starts with that form's caption; otherwise it starts with a fixed
  // text.
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  FCaption = form ? form->GetCaption() : "NCLabel";
  GetPos()->SetXValue(5);
  GetPos()->SetYValue(5);
  // A font change marks the measured size stale so the next GetWidth or GetHeight measures again.
  FFont->SetOnChange([this](TObject*) {
    FResetSize = true;
    Invalidate();
  });
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
}

void TKwSkinNCLabel::SetLight(TKwLightClass* Value) {
  // Copies the settings into the owned object; null, or the object itself, changes nothing.
  if (Value && Value != FLight.get()) FLight->Assign(Value);
}

void TKwSkinNCLabel::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}

void TKwSkinNCLabel::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  // The old extent is repainted too: a shorter caption leaves nothing behind.
  Invalidate();
  FCaption = Value;
  FResetSize = true;
  Invalidate();
}

void TKwSkinNCLabel::SetMaxWidth(int Value) {
  if (FMaxWidth == Value) return;
  Invalidate();
  FMaxWidth = Value;
  FResetSize = true;
  Invalidate();
}

void TKwSkinNCLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (FEllipsisPosition == Value) return;
  FEllipsisPosition = Value;
  Invalidate();
}

void TKwSkinNCLabel::DPIChanged() {
  TKwSkinNCCtrlBase::DPIChanged();
  FResetSize = true;
  Invalidate();
}

void TKwSkinNCLabel::LMouseDown() {
  if (FCaptureMouse) KwDragFormByCaptionControl(FForm);
  TKwSkinNCCtrlBase::LMouseDown();
}

// ---- measuring -----------------------------------------------------------------------------

void TKwSkinNCLabel::ScaledFont(TFont& Out) const {
  CopyFont(FFont.get(), &Out);
  SetDPIScaledFont(FForm, &Out);
  // RenderText switches the scaled copy to antialiased quality; the stored font is never changed.
  if (FRenderText) Out.SetQuality(fqAntialiased);
}

// Measures lazily, only after something set FResetSize. The height is always the text's height. A
// non-zero MaxWidth fixes the width at MaxWidth scaled for the form, however long the caption;
// otherwise the width is the text's width.
void TKwSkinNCLabel::DoResetSize() const {
  if (!FResetSize) return;
  TFont font;
  ScaledFont(font);
  const TSize ext = CanvasTextExtent(font, FCaption);
  FWidth = FMaxWidth != 0 ? GetDPIScaledPixels(FForm, FMaxWidth) : ext.cx;
  FHeight = ext.cy;
  FResetSize = false;
}

int TKwSkinNCLabel::GetWidth() const {
  DoResetSize();
  return FWidth;
}

int TKwSkinNCLabel::GetHeight() const {
  DoResetSize();
  return FHeight;
}

// ---- painting ------------------------------------------------------------------------------

void TKwSkinNCLabel::Paint(TBitmap32* Canvas) {
  TKwSkinNCCtrlBase::Paint(Canvas);
  // An empty caption paints nothing, not even its glow.
  if (!Canvas || !FForm || GetComponentState().Contains(csDestroying) || FCaption.empty()) return;
  // The font follows the form's pixels per inch, which may have changed since the last paint.
  FResetSize = true;
  TFont font;
  ScaledFont(font);
  const int x = GetPos()->GetX(), y = GetPos()->GetY();
  // The rectangle comes from GetWidth and GetHeight, which measure again because FResetSize was
  // just set.
  TRect r{x, y, x + GetWidth(), y + GetHeight()};
  unsigned flags = DT_SINGLELINE | DT_NOPREFIX;
  // Ellipsis flags apply only when MaxWidth fixes the width, since only then can the text exceed
  // it.
  if (FMaxWidth != 0) flags |= KwEllipsis[FEllipsisPosition];
  const TColor32 color = Color32(ColorToRGB(font.GetColor()));
  // The glow is drawn first, so the text lands on top of it.
  if (FLight->GetActive())
    DrawEffectText(*Canvas, font, r, FCaption, flags | DT_VCENTER, FLight->GetColor(), FLight->GetBlurRadius());
  CanvasDrawText(Canvas, font, FCaption, r, flags, color, r);
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinNCLabel, TKwSkinNCCtrlBase) {
  using P = TKwSkinNCLabel;
  Property("Light", &P::GetLight, &P::SetLight);
  Property("EllipsisPosition", &P::GetEllipsisPosition, &P::SetEllipsisPosition).Default(epNone);
  Property("Caption", &P::GetCaption, &P::SetCaption).Default("");
  Property("Font", &P::GetFont, &P::SetFont);
  Property("CaptureMouse", &P::GetCaptureMouse, &P::SetCaptureMouse).Default(true);
  Property("RenderText", &P::GetRenderText, &P::SetRenderText).Default(false);
  Property("MaxWidth", &P::GetMaxWidth, &P::SetMaxWidth).Default(0);
}

}  // namespace kw
