/*
 * Draws a 300-degree gauge: a track arc, short end marks, eleven value labels, a progress arc up
 * to the current value and a gradient needle from the centre. Value stays inside
 * MinValue..MaxValue except while a form file loads, and Loaded does the final clamp. FStartAngle
 * caches the arc left beyond the value and is recomputed after every change of value or bounds.
 * The progress arc and NeedleAngle read it, and changes to the colour set or the tick font repaint
 * the control through their handlers.
 */
#include "src/composite/uKwSkinSpeedometer.h"

#include <cmath>
#include <cstdio>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/CanvasText.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

constexpr double kSweep = 300;   // the dial's arc; its 60-degree gap is centred at the bottom
constexpr double kLowEnd = 120;  // screen angle of the low end; the arc runs clockwise from it

TColor32 Ink(TColor C) { return Color32(ColorToRGB(C)); }

// A label's text: whole values as integers, the tenths of a small range with one decimal.
std::string LabelText(double V) {
  char buf[32];
  // Example: 50 prints as "50" and 0.3 as "0.3".
  if (V == std::floor(V))
    std::snprintf(buf, sizeof buf, "%.0f", V);
  else
    std::snprintf(buf, sizeof buf, "%.1f", V);
  return buf;
}

}  // namespace

// ---- TSpeedometerColors -------------------------------------------------------------------------

void TSpeedometerColors::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSpeedometerColors*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FCircleNormalColor = s->FCircleNormalColor;
  FCircleProgressColor = s->FCircleProgressColor;
  FArrowEndColor = s->FArrowEndColor;
  FArrowStartColor = s->FArrowStartColor;
  // All four colours are copied and OnChanged fires once, not once per colour.
  if (FOnChanged) FOnChanged(this);
}

void TSpeedometerColors::Set(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOnChanged) FOnChanged(this);
}

// ---- TKwSkinCustomSpeedometer ---------------------------------------------------------------------

TKwSkinCustomSpeedometer::TKwSkinCustomSpeedometer(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner),
      FColors(std::make_unique<TSpeedometerColors>()),
      FFontTicks(std::make_unique<TFont>()) {
  SetControlStyle(GetControlStyle() + TControlStyle{csAcceptsControls, csClickEvents, csDoubleClicks});
  FColors->SetOnChanged([this](TObject*) { Invalidate(); });
  FFontTicks->SetSize(11);
  FFontTicks->SetColor(4737096);
  FFontTicks->SetOnChange([this](TObject*) { Invalidate(); });
  // FStartAngle must be valid before the first paint, so it is derived here from the initial value
  // and bounds.
  FStartAngle = GetStartAngle(FValue);
  SetBounds(GetLeft(), GetTop(), 326, 326);
}

TKwSkinCustomSpeedometer::~TKwSkinCustomSpeedometer() = default;

void TKwSkinCustomSpeedometer::SetCircleThickness(std::int32_t Value) {
  if (FCircleThickness == Value) return;
  FCircleThickness = Value;
  Invalidate();
}

void TKwSkinCustomSpeedometer::SetArrowWidth(std::int32_t Value) {
  if (FArrowWidth == Value) return;
  FArrowWidth = Value;
  Invalidate();
}

void TKwSkinCustomSpeedometer::SetColors(TSpeedometerColors* Value) {
  if (Value) FColors->Assign(Value);
}

void TKwSkinCustomSpeedometer::SetFontTicks(TFont* Value) {
  if (Value) FFontTicks->Assign(Value);
}

void TKwSkinCustomSpeedometer::SetValue(std::int32_t Value) {
  // A form file names Value before the bounds: it is clamped once they are all read.
  const std::int32_t v = IsLoading() ? Value : TKwGaugeRange(FMinValue, FMaxValue).Clamp(Value);
  if (v == FValue) return;
  FValue = v;
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
  if (!IsLoading()) DoChanged();
}

void TKwSkinCustomSpeedometer::SetMinValue(std::int32_t Value) {
  if (FMinValue == Value) return;
  FMinValue = Value;
  RangeChanged();
}

void TKwSkinCustomSpeedometer::SetMaxValue(std::int32_t Value) {
  if (FMaxValue == Value) return;
  FMaxValue = Value;
  RangeChanged();
}

void TKwSkinCustomSpeedometer::RangeChanged() {
  // The value follows the bounds silently.
  if (!IsLoading()) FValue = TKwGaugeRange(FMinValue, FMaxValue).Clamp(FValue);
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
}

void TKwSkinCustomSpeedometer::Loaded() {
  TKwSkinCustomControl::Loaded();
  // Clamps once every property has been read, whatever order they came in. No OnChanged fires
  // here.
  FValue = TKwGaugeRange(FMinValue, FMaxValue).Clamp(FValue);
  FStartAngle = GetStartAngle(FValue);
  Invalidate();
}

void TKwSkinCustomSpeedometer::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

double TKwSkinCustomSpeedometer::GetStartAngle(std::int32_t V) const {
  const TKwGaugeRange r(FMinValue, FMaxValue);
  // Equal bounds leave no fraction to take, so 0 is returned without calling Fraction.
  if (r.Hi == r.Lo) return 0;
  // The result is the arc left after the value; a fraction of 0.5 gives 300 - 150 = 150 degrees.
  return kSweep - r.Fraction(V) * kSweep;
}

int TKwSkinCustomSpeedometer::NeedleAngle() const {
  // The needle is drawn pointing down (90) and turned by whole degrees.
  return 90 + int(Round((kSweep - FStartAngle) + 30));
}

double TKwSkinCustomSpeedometer::Thickness() const { return GetDPIScaledPixels(this, FCircleThickness); }

std::vector<TSpeedometerTick> TKwSkinCustomSpeedometer::Ticks() const {
  const TKwGaugeRange range(FMinValue, FMaxValue);
  const int W = GetWidth(), H = GetHeight();
  const int T = int(Thickness());
  // The dial leaves room for the track plus a gap of 0.8 track widths; a 326 by 326 control with a
  // 23-pixel track gives D = 326 - 23 - 18 = 285.
  const int D = std::min(W, H) - T - int(Round(0.8 * T));
  const TFloatPoint C{W / 2.0, H / 2.0};
  TFont font;
  CopyFont(FFontTicks.get(), &font);
  SetDPIScaledFont(this, &font);
  // Ranges of ten and more step by whole numbers (range div 10); smaller ones by tenths,
  // where a whole step would be 0 and every label would read the low end.
  const std::int32_t span = range.Hi - range.Lo;
  // Example: a span of 100 steps by 10, a span of 25 by 2 (so the top label reads 20), and a span
  // of 5 by 0.5.
  const double step = span >= 10 ? double(span / 10) : span / 10.0;
  // u is the width of the wider end label, and every label anchor sits that far inside the radius;
  // D / 2 is integer division, so D = 285 gives r = 142.
  const double u =
      std::max(CanvasTextExtent(font, LabelText(range.Hi)).cx, CanvasTextExtent(font, LabelText(range.Lo)).cx);
  const double r = D / 2;
  std::vector<TSpeedometerTick> ticks;
  for (int k = 0; k <= 10; ++k) {
    TSpeedometerTick t;
    t.Value = range.Lo + k * step;
    // Rounding to tenths makes 3 times 0.1 come out as 0.3 for both the text and the Reached test.
    if (span < 10) t.Value = std::round(t.Value * 10) / 10;
    t.Text = LabelText(t.Value);
    // Eleven labels 30 degrees apart run from 120 to 420, the same 300 degrees as the track.
    t.Angle = kLowEnd + k * 30;
    const TFloatPoint anchor = PointOnCircle(C, r - u, t.Angle);
    const TSize sz = CanvasTextExtent(font, t.Text);
    // The two labels beside the gap sit half a track higher.
    const double e = (k == 0 || k == 10) ? T * 0.5 : 0;
    t.TopLeft = TPoint(int(Round(anchor.X + double((-sz.cx) / 2))), int(Round(anchor.Y + double((-sz.cy) / 2) - e)));
    // While the value sits at the low end, no label is highlighted, not even the first.
    t.Reached = FValue >= t.Value && FValue > range.Lo;
    ticks.push_back(std::move(t));
  }
  return ticks;
}

void TKwSkinCustomSpeedometer::DrawBody(TBitmap32* B) {
  TKwSkinCustomControl::DrawBody(B);
  const TKwGaugeRange range(FMinValue, FMaxValue);
  const int W = GetWidth(), H = GetHeight();
  const int T = int(Thickness());
  const int D = std::min(W, H) - T - int(Round(0.8 * T));
  // A control too small for the track and the gap draws only the base body.
  if (D <= 0) return;
  const TFloatPoint C{W / 2.0, H / 2.0};
  const double R = D / 2.0;
  const TColor32 normal = Ink(FColors->GetCircleNormalColor()), progress = Ink(FColors->GetCircleProgressColor());

  // Track over the top, then the end marks just inside it at both ends.
  StrokeGaugeArc(*B, C, R, kLowEnd, kLowEnd + kSweep, T, esButt, normal);
  const double markR = R - T / 1.7;
  // Each end mark spans 4 degrees plus 0.12 past the track's end, at half the track width. The
  // high mark lights only at MaxValue, and the low mark once the value leaves MinValue.
  StrokeGaugeArc(*B, C, markR, kLowEnd + kSweep - 4, kLowEnd + kSweep + 0.12, T * 0.5, esButt,
                 FValue == range.Hi ? progress : normal);
  StrokeGaugeArc(*B, C, markR, kLowEnd - 0.12, kLowEnd + 4, T * 0.5, esButt, FValue > range.Lo ? progress : normal);

  TFont font;
  CopyFont(FFontTicks.get(), &font);
  SetDPIScaledFont(this, &font);
  const TColor32 tickInk = Ink(font.GetColor());
  for (const TSpeedometerTick& t : Ticks())
    CanvasTextOut(*B, font, t.TopLeft.X, t.TopLeft.Y, t.Text, t.Reached ? progress : tickInk, std::nullopt);

  // A value outside the bounds, as while loading before Loaded clamps it, gets the dial and labels
  // but no progress arc or needle.
  if (FValue < range.Lo || FValue > range.Hi) return;
  if (FValue > range.Lo) StrokeGaugeArc(*B, C, R, kLowEnd, kLowEnd + (kSweep - FStartAngle), T, esButt, progress);
  // The needle: from the centre two thirds of the way to the track, its colour running from
  // the hub to the tip.
  const TFloatPoint tip = PointOnCircle(C, (D / 2) * 2.0 / 3.0, NeedleAngle());
  const TFillStyle fill = TFillStyle::LinearGradient(
      C, tip, {{0.2, Ink(FColors->GetArrowStartColor())}, {0.8, Ink(FColors->GetArrowEndColor())}});
  TStrokeStyle stroke;
  stroke.Width = GetDPIScaledPixels(this, FArrowWidth);
  stroke.End = esButt;
  PolyPolylineFS(*B, {{C, tip}}, fill, false, stroke);
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TSpeedometerColors, TPersistent) {
  using C = TSpeedometerColors;
  ColorProperty("CircleNormalColor", &C::GetCircleNormalColor, &C::SetCircleNormalColor).Default(9430783);
  ColorProperty("CircleProgressColor", &C::GetCircleProgressColor, &C::SetCircleProgressColor).Default(16098626);
  ColorProperty("ArrowStartColor", &C::GetArrowStartColor, &C::SetArrowStartColor).Default(14197759);
  ColorProperty("ArrowEndColor", &C::GetArrowEndColor, &C::SetArrowEndColor).Default(16098626);
}

KW_PUBLISHED(TKwSkinCustomSpeedometer, TCustomPaintBox32) {}

KW_PUBLISHED(TKwSkinSpeedometer, TKwSkinCustomSpeedometer) {
  using C = TKwSkinSpeedometer;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("ArrowWidth", &C::GetArrowWidth, &C::SetArrowWidth).Default(15);
  Property("CircleThickness", &C::GetCircleThickness, &C::SetCircleThickness).Default(23);
  Property("Colors", &C::GetColors, &C::SetColors);
  Property("Value", &C::GetValue, &C::SetValue).Default(50);
  Property("FontTicks", &C::GetFontTicks, &C::SetFontTicks);
  Property("MaxValue", &C::GetMaxValue, &C::SetMaxValue).Default(100);
  Property("MinValue", &C::GetMinValue, &C::SetMinValue).Default(0);
  Event("OnChanged", &C::GetOnChanged, &C::SetOnChanged);
}

}  // namespace kw
