/*
 * A skinned label that fits itself to its caption and paints that caption over an optional
 * background. Drawing fills either a rounded rectangle in Color at Alpha or the panel's own body,
 * then an optional glow from Light, then the caption. The caption is aligned, wrapped and
 * ellipsised by flags built from the alignment, wrap and ellipsis settings. Font and text changes,
 * and Loaded, re-measure the caption and resize the label while AutoSize is on and RoundBackground
 * is off. The published block streams these settings with their constructor defaults.
 */
#include "src/controls/uKwSkinLabel.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Gdi.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// Extent of Text laid out with Flags, from a rectangle Width wide (0: unbounded).
TSize MeasureText(const TFont& Font, const std::string& Text, unsigned Flags, int Width) {
  // DT_CALCRECT only measures and grows r to fit the text, so a 1x1 scratch bitmap is enough as a
  // target.
  TBitmap32 scratch;
  scratch.SetSize(1, 1);
  TRect r(0, 0, Width, 0);
  CanvasDrawText(&scratch, Font, Text, r, Flags | DT_CALCRECT, 0, std::nullopt);
  return TSize{r.Width(), r.Height()};
}

}  // namespace

TKwSkinCustomLabel::TKwSkinCustomLabel(TComponent* AOwner)
    : TKwSkinCustomPanel(AOwner), FLight(std::make_unique<TKwLightClass>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  // Any change to the glow settings repaints the label.
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  SetAutoInvalidate(true);
  SetBorderSides(TSides{});
  SetAlpha(0);
  // A new label starts 60 by 17 at its current position until AutoSize measures the caption.
  SetBounds(GetLeft(), GetTop(), 60, 17);
}

TKwSkinCustomLabel::~TKwSkinCustomLabel() = default;

void TKwSkinCustomLabel::SetLight(TKwLightClass* Value) {
  // A null Value is ignored, and the glow keeps its current settings.
  if (Value) FLight->Assign(Value);
}

void TKwSkinCustomLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Turning AutoSize off keeps the current bounds as they are.
  if (Value) AdjustBounds();
}

void TKwSkinCustomLabel::SetAlignmentVertical(TVerticalAlignment Value) {
  if (FAlignmentVertical == Value) return;
  FAlignmentVertical = Value;
  Invalidate();
}

void TKwSkinCustomLabel::SetAlignmentHorizontal(TAlignment Value) {
  if (FAlignmentHorizontal == Value) return;
  FAlignmentHorizontal = Value;
  Invalidate();
}

void TKwSkinCustomLabel::SetWordWap(bool Value) {
  if (FWordWap == Value) return;
  FWordWap = Value;
  Invalidate();
}

void TKwSkinCustomLabel::SetEllipsisPosition(TEllipsisPosition Value) {
  if (FEllipsisPosition == Value) return;
  FEllipsisPosition = Value;
  // Read from a form file, AutoSize is the file's own value, whichever comes first.
  if (!IsLoading()) FAutoSize = false;
  Invalidate();
}

void TKwSkinCustomLabel::SetRoundSize(std::int32_t Value) {
  if (FRoundSize == Value) return;
  FRoundSize = Value;
  Invalidate();
}

void TKwSkinCustomLabel::SetRoundBackground(bool Value) {
  if (FRoundBackground == Value) return;
  FRoundBackground = Value;
  if (Value) {
    // Read from a form file, Alpha is the file's own value (0 is not written).
    if (GetAlpha() == 0 && !IsLoading()) SetAlpha(255);
    Invalidate();
  } else {
    // AdjustBounds skips labels with a round background, so turning it off lets AutoSize fit the
    // caption again.
    AdjustBounds();
  }
}

void TKwSkinCustomLabel::Loaded() {
  TKwSkinCustomPanel::Loaded();
  // AdjustBounds does nothing while the form is being read, so the size is fitted here once every
  // property is in.
  AdjustBounds();
}

void TKwSkinCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      // Every font change re-measures, not only the designer's.
      AdjustBounds();
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    default: TKwSkinCustomPanel::Dispatch(Message);
  }
}

void TKwSkinCustomLabel::CreateParams(TCreateParams& Params) {
  TKwSkinCustomPanel::CreateParams(Params);
  // Without CS_VREDRAW, a change in height does not force the whole window to repaint.
  Params.WindowClassStyle &= ~CS_VREDRAW;
}

void TKwSkinCustomLabel::AdjustBounds() {
  if (GetComponentState().Contains(csReading) || GetComponentState().Contains(csLoading)) return;
  if (!FAutoSize || FRoundBackground) return;
  // Flags 0 and width 0 give the caption's natural extent: no word wrap, but each line break in
  // the caption adds a line.
  const TSize sz = MeasureText(*GetFont(), GetCaption(), 0, 0);
  SetBounds(GetLeft(), GetTop(), sz.cx, sz.cy);
}

unsigned TKwSkinCustomLabel::TextFlags() const {
  // For example, right alignment with vertical centre gives DT_RIGHT | DT_VCENTER | DT_SINGLELINE.
  // Word wrap drops DT_SINGLELINE, and PaintText then places the wrapped band itself.
  unsigned flags = FAlignmentHorizontal == taRightJustify ? DT_RIGHT : FAlignmentHorizontal == taCenter ? DT_CENTER : 0;
  if (FAlignmentVertical == taAlignBottom) flags |= DT_BOTTOM | DT_SINGLELINE;
  if (FAlignmentVertical == taVerticalCenter) flags |= DT_VCENTER | DT_SINGLELINE;
  if (FWordWap) flags = (flags & ~DT_SINGLELINE) | DT_WORDBREAK;
  // The ellipsis flag is looked up by FEllipsisPosition.
  return flags | KwEllipsis[FEllipsisPosition];
}

void TKwSkinCustomLabel::DrawBody(TBitmap32* B) {
  // A rounded fill is drawn only when RoundSize is positive, and its colour takes its alpha from
  // Alpha.
  if (FRoundBackground && FRoundSize > 0) {
    TFlattenedPath path;
    path.RoundRect(TFloatRect{0, 0, double(GetWidth()), double(GetHeight())}, FRoundSize, FRoundSize);
    PolyPolygonFS(*B, path.GetPath(), kw::SetAlpha(Color32(ColorToRGB(GetColor())), GetAlpha()), pfAlternate);
  } else {
    TKwSkinCustomPanel::DrawBody(B);
  }
  PaintText(B);
}

void TKwSkinCustomLabel::PaintText(TBitmap32* B) {
  const int W = GetWidth(), H = GetHeight();
  TRect t(0, 0, W, H);
  const TFont& font = *GetFont();
  // In the designer, a grey fill keeps a caption visible when its font colour equals the label's
  // colour.
  if (IsDesigning() && font.GetColor() == GetColor()) B->FillRectS(t, Color32(TColor(0xC9C6C3)));
  const unsigned flags = TextFlags();
  // DT_VCENTER and DT_BOTTOM have no effect on multi-line text, so the band is computed here
  // instead. With H = 40 and a wrapped height of 28, centring gives top 6 and bottom 34, and
  // bottom alignment gives top 12.
  if (FWordWap && FAlignmentVertical != taAlignTop) {
    // Measured within the label's width, so that the band holds every wrapped line.
    const int h = MeasureText(font, GetCaption(), DT_WORDBREAK, W).cy;
    if (FAlignmentVertical == taVerticalCenter) {
      t.Top = (H - h) / 2;
      t.Bottom = t.Top + h;
    } else {
      t.Top = t.Bottom - h;
    }
  }
  // The glow is drawn first so the plain caption lands on top of it.
  if (FLight->GetActive())
    DrawEffectText(*B, font, t, GetCaption(), flags, FLight->GetColor(), FLight->GetBlurRadius());
  CanvasDrawText(B, font, GetCaption(), t, flags, Color32(ColorToRGB(font.GetColor())), std::nullopt);
}

KW_PUBLISHED(TKwSkinCustomLabel, TKwSkinCustomPanel) {
  // A label repaints itself when it moves, from its constructor on.
  Property("AutoInvalidate", &TKwSkinCustomLabel::GetAutoInvalidate, &TKwSkinCustomLabel::SetAutoInvalidate)
      .Default(true);
}

KW_PUBLISHED(TKwSkinLabel, TKwSkinCustomLabel) {
  using L = TKwSkinLabel;
  // The constructor's value: a label starts without a background.
  Property("Alpha", &L::GetAlpha, &L::SetAlpha).Default(0);
  Property("EllipsisPosition", &L::GetEllipsisPosition, &L::SetEllipsisPosition).Default(epNone);
  Property("AlignmentHorizontal", &L::GetAlignmentHorizontal, &L::SetAlignmentHorizontal).Default(taLeftJustify);
  Property("AlignmentVertical", &L::GetAlignmentVertical, &L::SetAlignmentVertical).Default(taAlignTop);
  Property("AutoSize", &L::GetAutoSize, &L::SetAutoSize).Default(true);
  Property("RoundBackground", &L::GetRoundBackground, &L::SetRoundBackground).Default(false);
  Property("RoundSize", &L::GetRoundSize, &L::SetRoundSize).Default(5);
  Property("Light", &L::GetLight, &L::SetLight);
  Property("WordWap", &L::GetWordWap, &L::SetWordWap).Default(false);
  ColorProperty("Color", &L::GetColor, &L::SetColor).Default(0xFFFFFF);
}

namespace {
// Registered during static initialisation, so streaming can read and write TVerticalAlignment
// values by these names.
[[maybe_unused]] const bool kKwLabelEnums =
    RegisterEnum<TVerticalAlignment>("TVerticalAlignment", {"taAlignTop", "taAlignBottom", "taVerticalCenter"});
}  // namespace

}  // namespace kw
