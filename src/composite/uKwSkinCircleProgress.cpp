/*
 * Draws a circular gauge: a background ring, a progress arc whose sweep grows with the value's
 * place in MinValue..MaxValue, a dot at the arc's head, and the rounded percentage followed by the
 * caption text. Alongside FValue, FStartAngle caches its angle, recomputed by the constructor,
 * SetValue, RangeChanged and Loaded, and DrawBody and HeadAngle read that cache. While a form is
 * loading, values are stored unclamped, and Loaded clamps them once both bounds are read. Colour
 * and caption changes reach the control through their OnChanged handlers, which only repaint.
 */
#include "src/composite/uKwSkinCircleProgress.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/CanvasText.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// The background ring spans 1 to 360 degrees and a full progress arc 271 to 630.
constexpr double kSweep = 359;
constexpr double kTop = 271;  // the progress arc starts just clockwise of 12 o'clock

// ColorToRGB resolves system colour values before the 32-bit conversion.
TColor32 Ink(TColor C) { return Color32(ColorToRGB(C)); }

}  // namespace

// ---- TCircleProgressColors ----------------------------------------------------------------------

void TCircleProgressColors::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCircleProgressColors*>(Source);
  // Other sources go to the base Assign. A matching one copies all six fields, the unused gradient
  // ones included, and notifies once.
  if (!s) return TPersistent::Assign(Source);
  FCircleNormalColor = s->FCircleNormalColor;
  FCircleProgressColor = s->FCircleProgressColor;
  FPointColor = s->FPointColor;
  FActiveGradient = s->FActiveGradient;
  FEndColor = s->FEndColor;
  FStartColor = s->FStartColor;
  DoChanged();
}

void TCircleProgressColors::Set(TColor& Field, TColor Value) {
  // Equal values are ignored and request no repaint.
  if (Field == Value) return;
  Field = Value;
  DoChanged();
}

void TCircleProgressColors::SetActiveGradient(bool Value) {
  if (FActiveGradient == Value) return;
  FActiveGradient = Value;
  DoChanged();
}

void TCircleProgressColors::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// ---- TKwSkinCustomCircleProgress ------------------------------------------------------------------

TKwSkinCustomCircleProgress::TKwSkinCustomCircleProgress(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner),
      FCaption(std::make_unique<TKwCaption>()),
      FColors(std::make_unique<TCircleProgressColors>()) {
  SetControlStyle(GetControlStyle() + TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks});
  FCaption->GetFont()->SetSize(27);
  FCaption->GetFont()->SetColor(4737096);
  FCaption->SetText("%");
  // Caption and colour changes only repaint; they raise no OnChanged of the control.
  FCaption->SetOnChanged([this](TObject*) { Invalidate(); });
  FColors->SetOnChanged([this](TObject*) { Invalidate(); });
  // The initial value skips SetValue, so its angle is set here; a fraction of 0.5 gives 359 −
  // 179.5 = 179.5.
  FStartAngle = GetStartAngle(FValue);
  SetBounds(GetLeft(), GetTop(), 180, 180);
}

TKwSkinCustomCircleProgress::~TKwSkinCustomCircleProgress() = default;

void TKwSkinCustomCircleProgress::SetCaption(TKwCaption* Value) {
  // The caption is copied into the owned one and never adopted; null is ignored.
  if (!Value) return;
  FCaption->Assign(Value);
  Invalidate();
}

void TKwSkinCustomCircleProgress::SetColors(TCircleProgressColors* Value) {
  // Assign raises the colour set's OnChanged, which repaints.
  if (Value) FColors->Assign(Value);
}

void TKwSkinCustomCircleProgress::SetCircleThickness(std::int32_t Value) {
  if (FCircleThickness == Value) return;
  FCircleThickness = Value;
  Invalidate();
}

void TKwSkinCustomCircleProgress::SetValue(std::int32_t Value) {
  // A form file names Value before the bounds: it is clamped once they are all read.
  const std::int32_t v = IsLoading() ? Value : TKwGaugeRange(FMinValue, FMaxValue).Clamp(Value);
  // A value equal after clamping returns early and fires nothing.
  if (v == FValue) return;
  FValue = v;
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
  // Suppressed inside BeginUpdate/EndUpdate and while loading. EndUpdate does not fire a pending
  // change.
  if (FUpdateCount == 0 && !IsLoading()) DoChanged();
}

void TKwSkinCustomCircleProgress::SetMinValue(std::int32_t Value) {
  if (FMinValue == Value) return;
  FMinValue = Value;
  RangeChanged();
}

void TKwSkinCustomCircleProgress::SetMaxValue(std::int32_t Value) {
  if (FMaxValue == Value) return;
  FMaxValue = Value;
  RangeChanged();
}

void TKwSkinCustomCircleProgress::RangeChanged() {
  // Clamping here is silent, so a value moved by a bound fires no OnChanged; while loading it
  // waits for Loaded.
  if (!IsLoading()) FValue = TKwGaugeRange(FMinValue, FMaxValue).Clamp(FValue);
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
}

void TKwSkinCustomCircleProgress::Loaded() {
  TKwSkinCustomControl::Loaded();
  // Clamps whatever Value the form file supplied, now that both bounds are known.
  FValue = TKwGaugeRange(FMinValue, FMaxValue).Clamp(FValue);
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
}

void TKwSkinCustomCircleProgress::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

double TKwSkinCustomCircleProgress::GetStartAngle(std::int32_t V) const {
  const TKwGaugeRange r(FMinValue, FMaxValue);
  if (r.Hi == r.Lo) return 0;
  // A fraction of 0.25 gives 359 − 89.75 = 269.25.
  return kSweep - r.Fraction(V) * kSweep;
}

std::string TKwSkinCustomCircleProgress::PercentText() const {
  const TKwGaugeRange r(FMinValue, FMaxValue);
  if (r.Hi == r.Lo) return "0";
  // A fraction of 0.333 gives 33.3, shown as "33".
  return std::to_string(Round(r.Fraction(FValue) * 100));
}

// 359 minus the cached angle is the drawn sweep. At the low end the result is 90 + 180 = 270; a
// fraction of 0.25 gives round(89.75 + 180) = 270, plus 90 = 360, a quarter turn.
int TKwSkinCustomCircleProgress::HeadAngle() const {
  // The dot is placed at 6 o'clock and turned by whole degrees.
  return 90 + int(Round((kSweep - FStartAngle) + 180));
}

void TKwSkinCustomCircleProgress::DrawBody(TBitmap32* B) {
  TKwSkinCustomControl::DrawBody(B);
  const TKwGaugeRange range(FMinValue, FMaxValue);
  const int W = GetWidth(), H = GetHeight();
  const int T = GetDPIScaledPixels(this, FCircleThickness);
  // Leaves room for the stroke plus 0.8 of it; 180 × 180 with thickness 14 gives 180 − 14 − 11 =
  // 155.
  const double D = std::min(W, H) - T - Round(0.8 * T);
  // The return comes before BeginUpdate, so the bitmap's update calls stay paired.
  if (D <= 0 || T <= 0) return;
  const TFloatPoint C{W / 2.0, H / 2.0};
  B->BeginUpdate();
  StrokeGaugeArc(*B, C, D / 2, 1, 1 + kSweep, T, esRound, Ink(FColors->GetCircleNormalColor()));
  // A value outside the range, as can occur while loading, gets the background ring alone.
  if (FValue >= range.Lo && FValue <= range.Hi) {
    // At the low end no arc is stroked, only the dot.
    if (FValue > range.Lo)
      StrokeGaugeArc(*B, C, D / 2, kTop, kTop + (kSweep - FStartAngle), T, esRound,
                     Ink(FColors->GetCircleProgressColor()));
    TFlattenedPath dot(0.1);
    const TFloatPoint at = PointOnCircle(C, D / 2, HeadAngle());
    // The dot's radius is 0.58 of half the stroke, about 4.06 pixels for thickness 14.
    dot.Ellipse(at.X, at.Y, T / 2.0 * 0.58, T / 2.0 * 0.58);
    PolyPolygonFS(*B, dot.GetPath(), Ink(FColors->GetPointColor()), pfWinding);
    if (FCaption->GetVisible()) {
      TFont big, small;
      CopyFont(FCaption->GetFont(), &big);
      SetDPIScaledFont(this, &big);
      CopyFont(&big, &small);
      // The unit is drawn at 40% of the scaled size; 27 becomes round(10.8) = 11.
      small.SetSize(int(Round(0.4 * big.GetSize())));
      const std::string number = PercentText(), unit = FCaption->GetText();
      const TSize n = CanvasTextExtent(big, number);
      const int w2 = unit.empty() ? 0 : CanvasTextExtent(small, unit).cx;
      // Number and unit are centred as one run, with the unit 1 pixel right of the number on the
      // same top edge.
      const int x = (W - n.cx - w2) / 2, y = (H - n.cy) / 2;
      const TColor32 ink = Ink(big.GetColor());
      CanvasTextOut(*B, big, x, y, number, ink, std::nullopt);
      if (!unit.empty()) CanvasTextOut(*B, small, x + n.cx + 1, y, unit, ink, std::nullopt);
    }
  }
  B->EndUpdate();
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TCircleProgressColors, TPersistent) {
  using C = TCircleProgressColors;
  // Defaults match the field initialisers; the gradient colours and flag are not published.
  ColorProperty("CircleNormalColor", &C::GetCircleNormalColor, &C::SetCircleNormalColor).Default(9430783);
  ColorProperty("CircleProgressColor", &C::GetCircleProgressColor, &C::SetCircleProgressColor).Default(16098626);
  ColorProperty("PointColor", &C::GetPointColor, &C::SetPointColor).Default(16777215);
}

// The base class publishes nothing, and TKwSkinCircleProgress publishes the properties with
// defaults matching the initialisers.
KW_PUBLISHED(TKwSkinCustomCircleProgress, TCustomPaintBox32) {}

KW_PUBLISHED(TKwSkinCircleProgress, TKwSkinCustomCircleProgress) {
  using C = TKwSkinCircleProgress;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("CircleThickness", &C::GetCircleThickness, &C::SetCircleThickness).Default(14);
  Property("Colors", &C::GetColors, &C::SetColors);
  Property("Caption", &C::GetCaption, &C::SetCaption);
  Property("Value", &C::GetValue, &C::SetValue).Default(50);
  Property("MaxValue", &C::GetMaxValue, &C::SetMaxValue).Default(100);
  Property("MinValue", &C::GetMinValue, &C::SetMinValue).Default(0);
  Event("OnChanged", &C::GetOnChanged, &C::SetOnChanged);
}

}  // namespace kw
