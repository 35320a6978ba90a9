/*
 * Paints a panel with a triangular pointer on one side. The four setters store a geometry value,
 * then realign and repaint; AdjustClientRect shrinks the client area by the pointer's length on
 * its side, and CalloutStart and CalloutTip locate the pointer's base and tip along that side.
 * DrawBody fills the body rectangle without the pointer's band, blends an optional background
 * image, runs OnCustomDraw and then DrawBorder. DrawBorder draws the outline one side at a time,
 * filling and edging the pointer on its own side.
 */
#include "src/popups/uKwSkinCalloutPanel.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {
// Converts a colour to 32-bit with the given alpha; system colours resolve through ColorToRGB
// first.
TColor32 WithAlpha(TColor C, std::uint8_t A) { return kw::SetAlpha(Color32(ColorToRGB(C)), A); }
}  // namespace

TKwSkinCustomCalloutPanel::TKwSkinCustomCalloutPanel(TComponent* AOwner) : TKwSkinCustomPanel(AOwner) {
  SetAlpha(255);
  SetDoubleBorder(false);
  SetBounds(GetLeft(), GetTop(), 120, 120);
}

// Each setter ignores an unchanged value; otherwise Realign re-runs AdjustClientRect for the
// children and Invalidate repaints the pointer.
#define KW_CALLOUT_SETTER(Name, Type, Field)              \
  void TKwSkinCustomCalloutPanel::Set##Name(Type Value) { \
    if (Field == Value) return;                           \
    Field = Value;                                        \
    Realign();                                            \
    Invalidate();                                         \
  }
KW_CALLOUT_SETTER(CalloutWidth, std::int32_t, FCalloutWidth)
KW_CALLOUT_SETTER(CalloutOffset, std::int32_t, FCalloutOffset)
KW_CALLOUT_SETTER(CalloutPosition, TKwCalloutPosition, FCalloutPosition)
KW_CALLOUT_SETTER(CalloutLength, std::int32_t, FCalloutLength)
#undef KW_CALLOUT_SETTER

int TKwSkinCustomCalloutPanel::CalloutStart() const {
  // A non-zero offset is used as it is, measured from the start of the side.
  if (FCalloutOffset != 0) return FCalloutOffset;
  const int side = FCalloutPosition == cpTop || FCalloutPosition == cpBottom ? GetWidth() : GetHeight();
  // Centred: a 120-wide top pointer of width 22 starts at (120 - 22) / 2 = 49, and CalloutTip puts
  // its tip at 49 + 11 = 60.
  return (side - FCalloutWidth) / 2;
}

void TKwSkinCustomCalloutPanel::AdjustClientRect(TRect& Rect) {
  TKwSkinCustomPanel::AdjustClientRect(Rect);
  // Children keep off the pointer's band: with length 11 at cpTop the client rectangle starts 11
  // pixels lower.
  switch (FCalloutPosition) {
    case cpLeft: Rect.Left += FCalloutLength; break;
    case cpTop: Rect.Top += FCalloutLength; break;
    case cpRight: Rect.Right -= FCalloutLength; break;
    case cpBottom: Rect.Bottom -= FCalloutLength; break;
  }
}

void TKwSkinCustomCalloutPanel::DrawBody(TBitmap32* B) {
  const int CW = GetWidth(), CH = GetHeight(), L = FCalloutLength;
  // With Alpha 0 the body is not filled, but the image, custom drawing and border still are.
  if (GetAlpha() > 0) {
    TRect r;
    switch (FCalloutPosition) {
      // The body is the whole panel minus a band of length L on the pointer's side.
      case cpTop: r = {0, L, CW, CH}; break;
      case cpLeft: r = {L, 0, CW, CH}; break;
      case cpBottom: r = {0, 0, CW, CH - L}; break;
      case cpRight: r = {0, 0, CW - L, CH}; break;
    }
    B->FillRectTS(r, WithAlpha(GetColor(), GetAlpha()));
  }
  if (!GetBackgroundImage().empty()) {
    TKwDPIScope dpi(this);
    if (TBitmap32* image = TKwSkinResManagerObj()->GetImageByName(GetBackgroundImage(), true)) {
      // ftNormal blends the image at its DPI-scaled offsets; every other fill type goes through
      // DrawImage.
      if (GetBackgroundFillType() == ftNormal)
        BlendBitmapAt(*B, GetDPIScaledPixels(this, GetBackgroundOffsetX()),
                      GetDPIScaledPixels(this, GetBackgroundOffsetY()), *image);
      else
        DrawImage(image, B, GetBackgroundFillType());
    }
  }
  if (GetOnCustomDraw()) GetOnCustomDraw()(this, B);
  DrawBorder(B);
}

void TKwSkinCustomCalloutPanel::DrawBorder(TBitmap32* B) {
  const int W = GetWidth(), H = GetHeight();
  // A panel with no width or height draws no border.
  if (W < 1 || H < 1) return;
  B->BeginUpdate();
  const TColor32 c = WithAlpha(GetBorderColor(), GetBorderAlpha());
  const TColor32 fill = WithAlpha(GetColor(), GetAlpha());
  const int L = FCalloutLength, CW = FCalloutWidth;
  const int start = CalloutStart(), tip = CalloutTip();
  auto line = [&](int X1, int Y1, int X2, int Y2) { B->LineAS(X1, Y1, X2, Y2, c, false); };
  auto edge = [&](double X1, double Y1, double X2, double Y2) { B->LineFS(X1, Y1, X2, Y2, c); };
  // Triangles are filled with the body colour, so the pointer looks like part of the body.
  auto triangle = [&](TFloatPoint A, TFloatPoint P, TFloatPoint Q) { PolygonFS(*B, {A, P, Q}, fill, pfAlternate); };
  const TKwCalloutPosition pos = FCalloutPosition;

  // Left.
  if (pos == cpLeft) {
    // The vertical edge at x = L breaks between start and start + CW, where the triangle out to
    // the tip at (0, tip) takes over.
    const int X = L;
    line(X, 0, X, start);
    triangle({0.0, double(tip)}, {double(X), double(start)}, {double(X), double(start + CW)});
    // The slanted edges run from the tip to just past the ends of the base: with L = 11, start =
    // 49 and CW = 22 they go from (0,60) to (12,48) and to (12,71).
    edge(0, tip, X + 1, start - 1);
    line(X, start + CW, X, H);
    edge(0, tip, X + 1, start + CW);
  } else if (pos == cpTop) {
    // A side next to the pointer's side starts or ends at the band, so the outline meets the body
    // rather than the empty band.
    line(0, L, 0, H);
  } else if (pos == cpBottom) {
    line(0, 0, 0, H - L - 1);
  } else {
    line(0, 0, 0, H);
  }
  // Top.
  if (pos == cpTop) {
    const int Y = L;
    line(0, Y, start, Y);
    triangle({double(tip), 0.0}, {double(start), double(Y)}, {double(start + CW), double(Y)});
    edge(tip, 0, start - 1, Y);
    line(start + CW, Y, W, Y);
    edge(tip, 0, start + CW, Y);
  } else if (pos == cpLeft) {
    line(L, 0, W - 1, 0);
  } else if (pos == cpRight) {
    line(0, 0, W - L - 1, 0);
  } else {
    line(0, 0, W, 0);
  }
  // Right.
  if (pos == cpRight) {
    // Right and bottom pointers sit against the last pixel column or row: X = W - L - 1, for
    // example 120 - 11 - 1 = 108.
    const int X = W - L - 1;
    line(X, 0, X, start);
    triangle({double(W - 1), double(tip)}, {double(X), double(start)}, {double(X), double(start + CW)});
    edge(W - 1, tip, X, start - 1);
    line(X, start + CW, X, H);
    edge(W - 1, tip, X, start + CW);
  } else if (pos == cpTop) {
    line(W - 1, L, W - 1, H);
  } else if (pos == cpBottom) {
    line(W - 1, 0, W - 1, H - L - 1);
  } else {
    line(W - 1, 0, W - 1, H);
  }
  // Bottom.
  if (pos == cpBottom) {
    const int Y = H - L - 1;
    line(0, Y, start, Y);
    triangle({double(tip), double(H - 1)}, {double(start), double(Y)}, {double(start + CW), double(Y)});
    edge(tip, H - 1, start - 1, Y);
    line(start + CW, Y, W, Y);
    edge(tip, H - 1, start + CW, Y);
  } else if (pos == cpLeft) {
    line(L, H - 1, W - 1, H - 1);
  } else if (pos == cpRight) {
    line(0, H - 1, W - L - 1, H - 1);
  } else {
    line(0, H - 1, W, H - 1);
  }
  B->EndUpdate();
  // Changed is signalled once, after every line has been drawn inside the update bracket.
  B->Changed();
}

namespace {
// Registers the enum's names for streaming, in declaration order so that each name matches its
// value.
[[maybe_unused]] const bool kCalloutEnum =
    RegisterEnum<TKwCalloutPosition>("TKwCalloutPosition", {"cpTop", "cpLeft", "cpBottom", "cpRight"});
}  // namespace

KW_PUBLISHED(TKwSkinCustomCalloutPanel, TKwSkinCustomPanel) {}

KW_PUBLISHED(TKwSkinCalloutPanel, TKwSkinCustomCalloutPanel) {
  using P = TKwSkinCalloutPanel;
  // These defaults equal the field initialisers, so unchanged geometry is not stored.
  Property("CalloutWidth", &P::GetCalloutWidth, &P::SetCalloutWidth).Default(22);
  Property("CalloutLength", &P::GetCalloutLength, &P::SetCalloutLength).Default(11);
  Property("CalloutPosition", &P::GetCalloutPosition, &P::SetCalloutPosition).Default(cpTop);
  Property("CalloutOffset", &P::GetCalloutOffset, &P::SetCalloutOffset).Default(0);
  // Made at 255 against the panel's declared 192, so it is always stored.
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(192);
  Property("BorderAlpha", &P::GetBorderAlpha, &P::SetBorderAlpha).Default(255);
  Property("BorderSides", &P::GetBorderSides, &P::SetBorderSides).Default(TSides{sdLeft, sdTop, sdRight, sdBottom});
  ColorProperty("BorderColor", &P::GetBorderColor, &P::SetBorderColor).Default(0xD9CBBA);
  ColorProperty("Color", &P::GetColor, &P::SetColor).Default(0xFFFFFF);
  Property("BackgroundFillType", &P::GetBackgroundFillType, &P::SetBackgroundFillType).Default(ftNormal);
  Property("BackgroundImage", &P::GetBackgroundImage, &P::SetBackgroundImage).Default("");
  Property("BackgroundOffsetX", &P::GetBackgroundOffsetX, &P::SetBackgroundOffsetX).Default(0);
  Property("BackgroundOffsetY", &P::GetBackgroundOffsetY, &P::SetBackgroundOffsetY).Default(0);
  // The constructor sets DoubleBorder to false against this declared true, so, like Alpha, it is
  // always stored.
  Property("DoubleBorder", &P::GetDoubleBorder, &P::SetDoubleBorder).Default(true);
  Event("OnCustomDraw", &P::GetOnCustomDraw, &P::SetOnCustomDraw);
}

}  // namespace kw
