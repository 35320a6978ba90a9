#include "src/controls/uKwSkinCornerButton.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// One corner of the face: where its arc is centred and the angle its quarter starts at
// (clockwise on the screen: 0 right, 90 down, 180 left, 270 up), and the two sides it joins.
struct TCornerGeo {
  TKwCorner Corner;
  TSide Vert, Horz;
  double Cx, Cy, Start;
};

}  // namespace

void DrawCornerButtonFace(TBitmap32& B, const TKwCornerButtonFace& F) {
  const int W = B.GetWidth(), H = B.GetHeight();
  if (W <= 0 || H <= 0) return;
  const int r = std::clamp(F.RoundSize, 0, std::min(W, H) / 2);
  const int bw = std::clamp(F.BorderWidth, 0, std::min(W, H));
  auto rounded = [&](TKwCorner C) { return r > 0 && F.Corners.Contains(C); };
  auto inset = [&](TKwCorner C) { return rounded(C) ? r : 0; };

  const TCornerGeo geo[] = {
      {TopLeft, sdLeft, sdTop, double(r), double(r), 180},
      {TopRight, sdRight, sdTop, double(W - r), double(r), 270},
      {BottomRight, sdRight, sdBottom, double(W - r), double(H - r), 0},
      {BottomLeft, sdLeft, sdBottom, double(r), double(H - r), 90},
  };

  // The shape, square where a corner is not rounded; filled in one pass so that a translucent
  // fill is composed once everywhere.
  TFlattenedPath shape;
  const double cornerX[] = {0, double(W), double(W), 0}, cornerY[] = {0, 0, double(H), double(H)};
  for (int i = 0; i < 4; ++i) {
    const TCornerGeo& g = geo[i];
    if (rounded(g.Corner))
      shape.Arc(g.Cx, g.Cy, r, r, g.Start, 90);
    else if (i == 0)
      shape.MoveTo(cornerX[i], cornerY[i]);
    else
      shape.LineTo(cornerX[i], cornerY[i]);
  }
  shape.ClosePath();
  PolyPolygonFS(B, shape.GetPath(), F.Fill, pfWinding);
  if (bw <= 0) return;

  const TColor32 border = Color32(ColorToRGB(F.BorderColor));
  // Straight bands, opaque and whole pixels.
  if (F.BorderSides.Contains(sdLeft)) B.FillRectS(0, inset(TopLeft), bw, H - inset(BottomLeft), border);
  if (F.BorderSides.Contains(sdTop)) B.FillRectS(inset(TopLeft), 0, W - inset(TopRight), bw, border);
  if (F.BorderSides.Contains(sdRight)) B.FillRectS(W - bw, inset(TopRight), W, H - inset(BottomRight), border);
  if (F.BorderSides.Contains(sdBottom)) B.FillRectS(inset(BottomLeft), H - bw, W - inset(BottomRight), H, border);

  // Rings on the rounded corners between two bordered sides: the outer edge is the shape's
  // arc, the inner one is bw closer to the centre, so each ring ends flush with both bands.
  for (const TCornerGeo& g : geo) {
    if (!rounded(g.Corner) || !F.BorderSides.Contains(g.Vert) || !F.BorderSides.Contains(g.Horz)) continue;
    TFlattenedPath ring;
    ring.Arc(g.Cx, g.Cy, r, r, g.Start, 90);
    const int inner = r - bw;
    if (inner > 0)
      ring.Arc(g.Cx, g.Cy, inner, inner, g.Start + 90, -90);
    else
      ring.LineTo(g.Cx, g.Cy);
    ring.ClosePath();
    PolyPolygonFS(B, ring.GetPath(), border, pfWinding);
  }
}

// ---- the control ---------------------------------------------------------------------------

TKwSkinCustomCornerButton::TKwSkinCustomCornerButton(TComponent* AOwner) : TKwSkinCustomColorButton(AOwner) {
  SetBorderSides({sdLeft, sdTop, sdRight, sdBottom});
  SetNormalColor(TColor(0xFFFFFF));
  SetHotColor(TColor(0xCF9354));
  SetPressedColor(TColor(0xFF7A0A));
  SetBorderColor(TColor(0xFF7A0A));
  GetFont()->SetColor(TColor(0xFF7A0A));
  GetHotFont()->SetColor(clWhite);
  SetRoundSize(10);
  SetPressedOffset(0);
  SetSmoothRound(true);
  SetRoundFrame(true);
}

void TKwSkinCustomCornerButton::SetCorners(TKwCorners Value) {
  if (FCorners == Value) return;
  FCorners = Value;
  Invalidate();
}

void TKwSkinCustomCornerButton::SetBorderWidth(std::int32_t Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Invalidate();
}

void TKwSkinCustomCornerButton::DrawBody(TBitmap32* B) {
  // Lengths at this button's pixels per inch; at 96 they are the property values.
  DrawCornerButtonFace(*B, {GetFaceColor(), GetBorderColor(), GetBorderSides(), FCorners,
                            GetDPIScaledPixels(this, FBorderWidth), GetDPIScaledPixels(this, GetRoundSize())});
  DrawContent(B, false);
  DrawDesignFrame(B);
}

// ---- streaming ---------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinCustomCornerButton, TKwSkinCustomColorButton) {}

// The corner button starts from its own colours, radius, sides and pressed offset; those are
// its declared defaults too, so that a value left out of a form file reads back as written.
KW_PUBLISHED(TKwSkinCornerButton, TKwSkinCustomCornerButton) {
  using P = TKwSkinCornerButton;
  Property("BorderWidth", &P::GetBorderWidth, &P::SetBorderWidth).Default(1);
  Property("Corners", &P::GetCorners, &P::SetCorners).Default(TKwCorners{TopLeft, TopRight, BottomLeft, BottomRight});
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(255);
  Property("Image", &P::GetImage, &P::SetImage).Default("");
  Property("HotImage", &P::GetHotImage, &P::SetHotImage).Default("");
  ColorProperty("HotColor", &P::GetHotColor, &P::SetHotColor).Default(0xCF9354);
  ColorProperty("NormalColor", &P::GetNormalColor, &P::SetNormalColor).Default(0xFFFFFF);
  ColorProperty("PressedColor", &P::GetPressedColor, &P::SetPressedColor).Default(0xFF7A0A);
  ColorProperty("BorderColor", &P::GetBorderColor, &P::SetBorderColor).Default(0xFF7A0A);
  Property("BorderSides", &P::GetBorderSides, &P::SetBorderSides).Default(TSides{sdLeft, sdTop, sdRight, sdBottom});
  Property("RoundFrame", &P::GetRoundFrame, &P::SetRoundFrame).Default(true);
  Property("RoundSize", &P::GetRoundSize, &P::SetRoundSize).Default(10);
  Property("SmoothRound", &P::GetSmoothRound, &P::SetSmoothRound).Default(true);
  Property("PressedOffset", &P::GetPressedOffset, &P::SetPressedOffset).Default(0);
  Property("CaptionVisible", &P::GetCaptionVisible, &P::SetCaptionVisible).Default(true);
  Property("CaptionOffset", &P::GetCaptionOffset, &P::SetCaptionOffset);
  Property("DropdownMenu", &P::GetDropdownMenu, &P::SetDropdownMenu);
  Property("ImageOffset", &P::GetImageOffset, &P::SetImageOffset);
}

}  // namespace kw
