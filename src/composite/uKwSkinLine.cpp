/*
 * Draws a separator line into the control's 32-bit buffer: a filled rectangle when solid, or a
 * dashed stroke along the top or left edge for the dot and dash styles, then an optional gradient
 * band over it. SetKind and SetBounds together keep the thickness axis narrow. SetKind swaps width
 * and height when they do not fit the kind, and every bounds change clamps the cross dimension.
 */
#include "src/composite/uKwSkinLine.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Math.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/resources/uKwComm.h"

namespace kw {

TKwSkinLine::TKwSkinLine(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  SetAutoInvalidate(true);
  SetBounds(GetLeft(), GetTop(), 255, 3);
}

void TKwSkinLine::SetKind(TLineKind Value) {
  // FKind is stored before SetBounds runs, so the override clamps with the new kind; a 255 by 3
  // horizontal line made vertical becomes 3 wide and 255 high.
  FKind = Value;
  const int W = GetWidth(), H = GetHeight();
  if ((Value == lkHorizontal && W < H) || (Value == lkVertical && H < W)) SetBounds(GetLeft(), GetTop(), H, W);
  Invalidate();
}

void TKwSkinLine::SetGradientSize(std::int32_t Value) {
  // Invalidate runs even when the value is rejected.
  if (Value >= 0 && Value <= 100) FGradientSize = Value;
  Invalidate();
}

void TKwSkinLine::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Only the thickness axis is clamped, to exactly 3 with AutoSize and otherwise to at least 1;
  // the length passes through unchanged.
  if (FKind == lkHorizontal)
    AHeight = FAutoSize ? 3 : std::max(AHeight, 1);
  else
    AWidth = FAutoSize ? 3 : std::max(AWidth, 1);
  TKwSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TKwSkinLine::DrawBody(TBitmap32* B) {
  TKwSkinCustomControl::DrawBody(B);
  const bool horz = FKind == lkHorizontal;
  const int W = B->GetWidth(), H = B->GetHeight();
  // L is the length along the line and T the thickness across it, whichever way the line runs.
  const int L = horz ? W : H, T = horz ? H : W;
  if (W <= 0 || H <= 0) return;
  B->BeginUpdate();
  const TColor32 ink = Color32(ColorToRGB(FColor));
  if (FStyle == psDot || FStyle == psDash) {
    // Dashes centred on the top (left) edge: only their inner half shows.
    const std::vector<double> pattern =
        FStyle == psDot ? std::vector<double>{4, 2, 4, 2} : std::vector<double>{21, 7, 21, 7};
    const TArrayOfFloatPoint edge =
        horz ? TArrayOfFloatPoint{{0, 0}, {double(W), 0}} : TArrayOfFloatPoint{{0, 0}, {0, double(H)}};
    PolyPolylineFS(*B, BuildDashedLine(edge, pattern), ink, false, T + 1, jsMiter, esButt);
  } else {
    // Every style other than dot and dash fills the whole rectangle, dash-dot and clear included.
    B->FillRectS(0, 0, W, H, ink);
  }
  if (FActiveGradient) {
    const int k = std::max(T - 1, 1);
    // s is the band length on each side of the alignment point; at the default 60 percent and L =
    // 255, s = trunc(153.0) = 153.
    const int s = int(Trunc(FGradientSize / 100.0 * L));
    // Runs along the line, across its whole thickness; FillGradient's rectangle is (from, to).
    auto band = [&](int From, int To) { return horz ? TRect{From, 0, To, k + 1} : TRect{0, From, k + 1, To}; };
    TKwBufferDC dc(*B);
    switch (FGradientAlign) {
      case gaCenter: {
        // With L = 255, c = 127 and s = 153, the halves cover -26..127 and 126..280, past both
        // ends. They overlap by the column at c - 1, and the start colour meets itself at the
        // centre.
        const int c = L / 2;
        FillGradient(dc.DC(), FGradientEndColor, FGradientStartColor, band(c - s, c), horz);
        FillGradient(dc.DC(), FGradientStartColor, FGradientEndColor, band(c - 1, c + s), horz);
        break;
      }
      case gaLeft: FillGradient(dc.DC(), FGradientStartColor, FGradientEndColor, band(0, s), horz); break;
      case gaRight: FillGradient(dc.DC(), FGradientEndColor, FGradientStartColor, band(L - s, L), horz); break;
    }
  }
  B->EndUpdate();
}

// ---- published properties ---------------------------------------------------------------------

namespace {
[[maybe_unused]] const bool kLineEnums =
    RegisterEnum<TLineKind>("TLineKind", {"lkHorizontal", "lkVertical"}) &&
    RegisterEnum<TPenStyle>("TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"});
}

// Each Default repeats the field's initialiser in the class; About is marked as not stored.
KW_PUBLISHED(TKwSkinLine, TCustomPaintBox32) {
  using C = TKwSkinLine;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("Kind", &C::GetKind, &C::SetKind).Default(lkHorizontal);
  Property("GradientSize", &C::GetGradientSize, &C::SetGradientSize).Default(60);
  Property("ActiveGradient", &C::GetActiveGradient, &C::SetActiveGradient).Default(true);
  ColorProperty("GradientStartColor", &C::GetGradientStartColor, &C::SetGradientStartColor).Default(12364428);
  ColorProperty("Color", &C::GetColor, &C::SetColor).Default(16644339);
  Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(false);
  Property("GradientAlign", &C::GetGradientAlign, &C::SetGradientAlign).Default(gaCenter);
  ColorProperty("GradientEndColor", &C::GetGradientEndColor, &C::SetGradientEndColor).Default(16644339);
  Property("Style", &C::GetStyle, &C::SetStyle).Default(psSolid);
}

}  // namespace kw
