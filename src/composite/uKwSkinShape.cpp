/*
 * Builds a closed outline for the chosen kind, fills it with the brush colour at the control's
 * alpha and strokes it with the pen, solid or dashed. SVG path data goes through its own flattener
 * instead and may give several polygons. The brush and pen are settings objects owned by the
 * control, and each change they report calls Invalidate. Their Initial values act as per-object
 * defaults for the published properties.
 */
#include "src/composite/uKwSkinShape.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "src/engines/uKwSvgRender.h"

namespace kw {

// ---- TKwBrush, TKwPen ---------------------------------------------------------------------------

void TKwBrush::Assign(TPersistent* Source) {
  // A source that is not a brush goes to the base class. A brush copies its colour and visibility
  // but not its initial values, and fires a single change.
  auto* s = dynamic_cast<TKwBrush*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FColor = s->FColor;
  FVisible = s->FVisible;
  DoChanged();
}

void TKwBrush::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  DoChanged();
}

void TKwBrush::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  DoChanged();
}

void TKwBrush::SetInitial(TColor Color, bool Visible) {
  // Sets the current and initial values together without firing OnChanged, so an owner can call it
  // from its constructor.
  FColor = FInitialColor = Color;
  FVisible = FInitialVisible = Visible;
}

void TKwBrush::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TKwPen::Assign(TPersistent* Source) {
  // Width and style first: the brush part announces the change.
  if (auto* s = dynamic_cast<TKwPen*>(Source)) {
    FWidth = s->FWidth;
    FStyle = s->FStyle;
  }
  // When the source is a plain brush, only colour and visibility come across; the pen keeps its
  // own width and style.
  TKwBrush::Assign(Source);
}

void TKwPen::SetInitial(TColor Color, bool Visible, std::int32_t Width) {
  TKwBrush::SetInitial(Color, Visible);
  FWidth = FInitialWidth = Width;
}

void TKwPen::SetWidth(std::int32_t Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  DoChanged();
}

void TKwPen::SetStyle(TKwPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  DoChanged();
}

// ---- TKwSkinCustomShape -------------------------------------------------------------------------

TKwSkinCustomShape::TKwSkinCustomShape(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner), FPen(std::make_unique<TKwPen>()), FBrush(std::make_unique<TKwBrush>()) {
  // The pen starts hidden, 2 wide and in its own colour. These become its initial values, which a
  // form file compares against.
  SetControlStyle(GetControlStyle() + TControlStyle{csAcceptsControls});
  FPen->SetInitial(5664760, false, 2);
  FPen->SetOnChanged([this](TObject*) { Invalidate(); });
  FBrush->SetOnChanged([this](TObject*) { Invalidate(); });
  SetBounds(GetLeft(), GetTop(), 65, 65);
}

TKwSkinCustomShape::~TKwSkinCustomShape() = default;

void TKwSkinCustomShape::SetShape(TKwShapeKind Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TKwSkinCustomShape::SetAlpha(std::uint8_t Value) {
  if (FAlpha == Value) return;
  FAlpha = Value;
  Invalidate();
}

void TKwSkinCustomShape::SetRoundRadius(std::int32_t Value) {
  if (FRoundRadius == Value) return;
  // The equality test uses the raw value, so 0 or below still reaches the clamp. A change repaints
  // only when the current kind has rounded corners.
  FRoundRadius = std::max(Value, 1);
  if (FShape == skRoundRect || FShape == skRoundSquare) Invalidate();
}

void TKwSkinCustomShape::SetSvgPath(const std::string& Value) {
  if (FSvgPath == Value) return;
  FSvgPath = Value;
  if (FShape == skSVG) Invalidate();
}

TArrayOfFloatPoint TKwSkinCustomShape::Outline(int W, int H) const {
  // e keeps the whole stroke inside the control.
  const double e = FPen->GetVisible() ? FPen->GetWidth() / 2.0 : 0.0;
  const double r = FRoundRadius;
  TFlattenedPath path(0.1);
  switch (FShape) {
    case skCircle: {
      // In a 65 by 65 control with the 2-wide pen visible, e = 1 and the radius is 32.5 - 1 - 1 =
      // 30.5. A size that leaves it at 0 or below gives an empty outline.
      const double radius = std::min(W / 2.0, H / 2.0) - 1 - e;
      if (radius > 0) path.Ellipse(W / 2.0, H / 2.0, radius, radius);
      break;
    }
    case skEllipse: {
      // Centred like the circle, touching the same inset on all four sides.
      const double rx = W / 2.0 - 1 - e, ry = H / 2.0 - 1 - e;
      if (rx > 0 && ry > 0) path.Ellipse(W / 2.0, H / 2.0, rx, ry);
      break;
    }
    case skRectangle:
    case skRoundRect:
    case skSquare:
    case skRoundSquare: {
      const bool square = FShape == skSquare || FShape == skRoundSquare;
      // The square kinds take the smaller side and sit at the top-left corner; a 65 by 40 control
      // gives R from 1+e to 39-e on both axes.
      const double w = square ? std::min(W, H) : W, h = square ? std::min(W, H) : H;
      const TFloatRect R{1 + e, 1 + e, w - 1 - e, h - 1 - e};
      if (R.Width() <= 0 || R.Height() <= 0) break;
      if (FShape == skRoundRect || FShape == skRoundSquare)
        path.RoundRect(R, r, r);
      else
        path.Rectangle(R);
      break;
    }
    case skSVG: break;
  }
  // Only the first contour of the flattened path is returned; skSVG and sizes that are too small
  // give an empty array.
  return path.GetPath().empty() ? TArrayOfFloatPoint{} : path.GetPath().front();
}

namespace {
TColor32 Ink(TColor C, std::uint8_t Alpha = 255) { return kw::SetAlpha(Color32(ColorToRGB(C)), Alpha); }
}  // namespace

void TKwSkinCustomShape::DrawBody(TBitmap32* B) {
  TKwSkinCustomControl::DrawBody(B);
  if (B->Empty()) return;
  B->BeginUpdate();
  if (FShape == skSVG) {
    DrawSvg(*B);
  } else if (const TArrayOfFloatPoint outline = Outline(B->GetWidth(), B->GetHeight()); outline.size() > 1) {
    if (FBrush->GetVisible()) PolygonFS(*B, outline, Ink(FBrush->GetColor(), FAlpha), pfAlternate);
    // The platform's clear style, readable from a form file, draws no outline.
    if (FPen->GetVisible() && FPen->GetWidth() > 0 && FPen->GetStyle() != psClear) {
      const TColor32 ink = Ink(FPen->GetColor());
      const double width = FPen->GetWidth();
      if (FPen->GetStyle() == psDot || FPen->GetStyle() == psDash) {
        const std::vector<double> pattern =
            FPen->GetStyle() == psDot ? std::vector<double>{5, 3, 5, 3} : std::vector<double>{21, 7, 21, 7};
        // Dots here are 5 on and 3 off and dashes 21 on and 7 off, laid along the closed outline.
        PolyPolylineFS(*B, BuildDashedLine(outline, pattern, 0, true), ink, false, width, jsMiter, esButt);
      } else {
        PolylineFS(*B, outline, ink, true, width, jsMiter, esButt);
      }
    }
  }
  B->EndUpdate();
}

void TKwSkinCustomShape::DrawSvg(TBitmap32& B) {
  // Path data is in control pixels; the pen's style does not apply to it.
  const TArrayOfArrayOfFloatPoint polys = FlattenSvgPathData(FSvgPath);
  if (polys.empty()) return;
  // The alternate fill rule over all polygons together lets inner contours cut holes; each polygon
  // is then stroked separately as a closed line.
  if (FBrush->GetVisible()) PolyPolygonFS(B, polys, Ink(FBrush->GetColor(), FAlpha), pfAlternate);
  if (FPen->GetVisible() && FPen->GetWidth() > 0)
    for (const TArrayOfFloatPoint& p : polys)
      PolylineFS(B, p, Ink(FPen->GetColor()), true, FPen->GetWidth(), jsMiter, esButt, 4);
}

// ---- published properties ---------------------------------------------------------------------

namespace {
[[maybe_unused]] const bool kShapeEnums = RegisterEnum<TKwShapeKind>(
    "TKwShapeKind", {"skCircle", "skEllipse", "skRectangle", "skRoundRect", "skRoundSquare", "skSquare", "skSVG"});
}

KW_PUBLISHED(TKwBrush, TPersistent) {
  using C = TKwBrush;
  // 9134950 is the colour a fresh brush starts with; InstanceDefault points at the start an owner
  // set through SetInitial.
  ColorProperty("Color", &C::GetColor, &C::SetColor).Default(9134950).InstanceDefault(&C::GetInitialColor);
  Property("Visible", &C::GetVisible, &C::SetVisible).Default(true).InstanceDefault(&C::GetInitialVisible);
  Event("OnChanged", &C::GetOnChanged, &C::SetOnChanged);
}

KW_PUBLISHED(TKwPen, TKwBrush) {
  using C = TKwPen;
  Property("Width", &C::GetWidth, &C::SetWidth).Default(1).InstanceDefault(&C::GetInitialWidth);
  Property("Style", &C::GetStyle, &C::SetStyle).Default(psSolid);
}

KW_PUBLISHED(TKwSkinCustomShape, TKwSkinCustomControl) {}

KW_PUBLISHED(TKwSkinShape, TKwSkinCustomShape) {
  using C = TKwSkinShape;
  Property("Alpha", &C::GetAlpha, &C::SetAlpha).Default(255);
  Property("Shape", &C::GetShape, &C::SetShape).Default(skCircle);
  Property("Brush", &C::GetBrush, &C::SetBrush);
  Property("Pen", &C::GetPen, &C::SetPen);
  Property("RoundRadius", &C::GetRoundRadius, &C::SetRoundRadius).Default(8);
  Property("SvgPath", &C::GetSvgPath, &C::SetSvgPath).Default("");
}

}  // namespace kw
