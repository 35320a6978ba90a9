#include "src/controls/uKwSkinPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/CanvasText.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

TColor32 WithAlpha(TColor C, std::uint8_t A) { return kw::SetAlpha(Color32(ColorToRGB(C)), A); }

// Draws Src at (X, Y) composed by its alpha, whatever draw mode its owner left on it.
void BlendAt(TBitmap32& Dst, int X, int Y, TBitmap32& Src) {
  const TDrawMode old = Src.GetDrawMode();
  Src.SetDrawMode(dmBlend);
  Dst.Draw(X, Y, Src);
  Src.SetDrawMode(old);
}

// Linear two-colour fill of R, the start colour on the side the angle points away from:
// 0 starts at the left, 180 at the right, 90 at the bottom, 270 at the top.
void GradientRect(TBitmap32& B, const TRect& R, TColor32 S, TColor32 E, int Angle) {
  const TRect r = TRect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, B.GetWidth()),
                        std::min(R.Bottom, B.GetHeight()));
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const bool horz = Angle == 0 || Angle == 180;
  const int len = horz ? R.Right - R.Left : R.Bottom - R.Top;
  // One colour per column (or row), computed once.
  std::vector<TColor32> ramp(static_cast<std::size_t>(len));
  for (int i = 0; i < len; ++i) {
    const int pos = (Angle == 180 || Angle == 90) ? len - 1 - i : i;
    const std::uint32_t w = len > 1 ? static_cast<std::uint32_t>(MulDiv(pos, 255, len - 1)) : 0;
    ramp[static_cast<std::size_t>(i)] = Lerp32(S, E, 255 - w);
  }
  for (int y = r.Top; y < r.Bottom; ++y) {
    TColor32* line = B.GetScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) line[x] = ramp[static_cast<std::size_t>(horz ? x - R.Left : y - R.Top)];
  }
}

}  // namespace

TKwSkinCustomPanel::TKwSkinCustomPanel(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks});
  SetBounds(GetLeft(), GetTop(), 185, static_cast<int>(std::trunc(185 * 0.618)));
}

#define KW_PANEL_SETTER(Name, Type, Field)         \
  void TKwSkinCustomPanel::Set##Name(Type Value) { \
    if (Field == Value) return;                    \
    Field = Value;                                 \
    Invalidate();                                  \
  }
KW_PANEL_SETTER(BorderSides, TSides, FBorderSides)
KW_PANEL_SETTER(Alpha, std::uint8_t, FAlpha)
KW_PANEL_SETTER(Color, TColor, FColor)
KW_PANEL_SETTER(BorderColor, TColor, FBorderColor)
KW_PANEL_SETTER(DoubleBorder, bool, FDoubleBorder)
KW_PANEL_SETTER(Alignment, TAlignment, FAlignment)
KW_PANEL_SETTER(ActiveHitTest, bool, FActiveHitTest)
KW_PANEL_SETTER(BackgroundImage, const TKwResID&, FBackgroundImage)
KW_PANEL_SETTER(BorderAlpha, std::uint8_t, FBorderAlpha)
KW_PANEL_SETTER(BackgroundFillType, TKwPngFillType, FBackgroundFillType)
KW_PANEL_SETTER(CaptionVisible, bool, FCaptionVisible)
KW_PANEL_SETTER(GradientSize, std::int32_t, FGradientSize)
KW_PANEL_SETTER(GradientStartColor, TColor, FGradientStartColor)
KW_PANEL_SETTER(GradientAlign, TGradientAlign, FGradientAlign)
KW_PANEL_SETTER(GradientEndColor, TColor, FGradientEndColor)
KW_PANEL_SETTER(GradientDirection, TGradientDirection, FGradientDirection)
#undef KW_PANEL_SETTER

void TKwSkinCustomPanel::AdjustClientRect(TRect& Rect) {
  TKwSkinCustomControl::AdjustClientRect(Rect);
  const int d = FDoubleBorder ? 2 : 1;
  if (FBorderSides.Contains(sdLeft)) Rect.Left += d;
  if (FBorderSides.Contains(sdTop)) Rect.Top += d;
  if (FBorderSides.Contains(sdRight)) Rect.Right -= d;
  if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= d;
}

void TKwSkinCustomPanel::Dispatch(TMessage& Message) {
  TKwSkinCustomControl::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED) Invalidate();
}

void TKwSkinCustomPanel::DrawBody(TBitmap32* B) {
  const bool pathA = IsDesigning() || FAlpha == 255;
  if (FBackgroundFillType == ftGradient) {
    DoFillGradientColor(B);
  } else {
    // The picture at this panel's pixels per inch, as the offsets below are.
    TKwDPIScope dpi(this);
    TBitmap32* image =
        FBackgroundImage.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(FBackgroundImage, true);
    if (FAlpha > 0) B->FillRectTS(0, 0, B->GetWidth(), B->GetHeight(), WithAlpha(FColor, pathA ? 255 : FAlpha));
    if (image) {
      if (FBackgroundFillType == ftNormal)
        BlendAt(*B, GetDPIScaledPixels(this, FBackgroundOffsetX), GetDPIScaledPixels(this, FBackgroundOffsetY), *image);
      else
        DrawImage(image, B, FBackgroundFillType);
    }
  }
  DrawCaption(B);
  if (!pathA && FOnCustomDraw) FOnCustomDraw(this, B);
  DrawBorder(B);
}

void TKwSkinCustomPanel::DrawCaption(TBitmap32* B) {
  if (!FCaptionVisible) return;
  TFont font;
  CopyFont(GetFont(), &font);
  SetDPIScaledFont(this, &font);
  const TSize sz = CanvasTextExtent(font, GetCaption());
  const int x = (GetWidth() - sz.cx) / 2, y = (GetHeight() - sz.cy) / 2;
  CanvasTextOut(*B, font, x, y, GetCaption(), Color32(ColorToRGB(font.GetColor())), std::nullopt);
}

void TKwSkinCustomPanel::DrawBorder(TBitmap32* B) {
  const int W = GetWidth(), H = GetHeight();
  B->BeginUpdate();
  if (IsDesigning()) {
    const TColor32 c = Color32(23, 180, 187, 176);
    if (FBorderSides.Contains(sdLeft)) B->LineAS(0, 0, 0, H, c);
    if (FBorderSides.Contains(sdTop)) B->LineAS(0, 0, W, 0, c);
    if (FBorderSides.Contains(sdRight)) B->LineAS(W - 1, 0, W - 1, H, c);
    if (FBorderSides.Contains(sdBottom)) B->LineAS(0, H - 1, W, H - 1, c);
  } else {
    const TColor32 c1 = WithAlpha(FBorderColor, FBorderAlpha);
    const TColor32 c2 = kw::SetAlpha(0xFFFFFFFF, FBorderAlpha);
    if (FBorderSides.Contains(sdLeft)) {
      B->LineAS(0, 0, 0, H, c1);
      if (FDoubleBorder) B->LineAS(1, 1, 1, H, c2);
    }
    if (FBorderSides.Contains(sdTop)) {
      B->LineAS(0, 0, W, 0, c1);
      if (FDoubleBorder) B->LineAS(1, 1, W, 1, c2);
    }
    if (FBorderSides.Contains(sdRight)) {
      if (W > 1) B->LineAS(W - 1, 0, W - 1, H, c1);
      if (FDoubleBorder && W > 2 && H > 1) B->LineAS(W - 2, 1, W - 2, H - 1, c2);
    }
    if (FBorderSides.Contains(sdBottom)) {
      if (W > 1 && H > 1) B->LineAS(0, H - 1, W, H - 1, c1);
      if (FDoubleBorder && W > 2 && H > 2) B->LineAS(1, H - 2, W - 1, H - 2, c2);
    }
  }
  B->EndUpdate();
}

void TKwSkinCustomPanel::DoFillGradientColor(TBitmap32* B) {
  const int W = B->GetWidth(), H = B->GetHeight();
  if (W <= 0 || H <= 0) return;
  TBitmap32 tmp;
  tmp.SetSize(W, H);
  tmp.Clear(0);
  tmp.SetDrawMode(dmBlend);
  const TColor32 s = WithAlpha(FGradientStartColor, FAlpha), e = WithAlpha(FGradientEndColor, FAlpha);
  if (FGradientDirection == gdHorizontal) {
    const int k = std::max(H - 1, 1);
    const int sz = static_cast<int>(std::trunc(FGradientSize / 100.0 * W));
    switch (FGradientAlign) {
      case gaCenter: {
        const int x = W / 2;
        GradientRect(tmp, TRect(x - sz, 0, x, k + 1), s, e, 180);
        GradientRect(tmp, TRect(x, 0, x + sz, k + 1), s, e, 0);
        break;
      }
      case gaLeft: GradientRect(tmp, TRect(0, 0, sz, k + 1), s, e, 0); break;
      case gaRight: GradientRect(tmp, TRect(W - sz, 0, W, k + 1), s, e, 180); break;
    }
  } else {
    const int k = std::max(W - 1, 1);
    const int sz = static_cast<int>(std::trunc(FGradientSize / 100.0 * H));
    switch (FGradientAlign) {
      case gaCenter: {
        const int y = H / 2;
        GradientRect(tmp, TRect(0, y - sz, k + 1, y), s, e, 90);
        GradientRect(tmp, TRect(0, y, k + 1, H), s, e, 270);
        break;
      }
      case gaLeft: GradientRect(tmp, TRect(0, 0, k + 1, sz), s, e, 270); break;
      case gaRight: GradientRect(tmp, TRect(0, H - sz, k + 1, H), s, e, 90); break;
    }
  }
  B->Draw(0, 0, tmp);
}

// ---- border panel ------------------------------------------------------------------------

TKwSkinBorderPanel::TKwSkinBorderPanel(TComponent* AOwner) : TKwSkinPanel(AOwner) { SetAlpha(0); }

void TKwSkinBorderPanel::SetInControl(bool Value) {
  if (FInControl == Value) return;
  FInControl = Value;
  Invalidate();
}
void TKwSkinBorderPanel::SetOverControl(bool Value) {
  if (FOverControl == Value) return;
  FOverControl = Value;
  Invalidate();
}
void TKwSkinBorderPanel::SetBorderEffectHot(const TKwResID& Value) {
  if (FBorderEffectHot == Value) return;
  FBorderEffectHot = Value;
  Invalidate();
}
void TKwSkinBorderPanel::SetBorderEffectNormal(const TKwResID& Value) {
  if (FBorderEffectNormal == Value) return;
  FBorderEffectNormal = Value;
  Invalidate();
}
void TKwSkinBorderPanel::SetActiveHotFrame(bool Value) {
  if (FActiveHotFrame == Value) return;
  FActiveHotFrame = Value;
  Invalidate();
}

void TKwSkinBorderPanel::UpdateFrame(bool ViaMouse, bool InFocus) {
  if (IsDesigning()) return;
  if (ViaMouse)
    FOverControl = InFocus;
  else
    FInControl = InFocus;
  Invalidate();
}

void TKwSkinBorderPanel::AdjustClientRect(TRect& Rect) {
  TKwSkinCustomControl::AdjustClientRect(Rect);
  Rect.Left += FNCSize;
  Rect.Top += FNCSize;
  Rect.Right -= FNCSize;
  Rect.Bottom -= FNCSize;
}

bool TKwSkinBorderPanel::IsHotFrame() const {
  return FActiveHotFrame && (FInControl || FOverControl || (HandleAllocated() && Focused()));
}

void TKwSkinBorderPanel::DrawBody(TBitmap32* B) {
  if (IsDesigning()) {
    TKwSkinCustomPanel::DrawBody(B);
    return;
  }
  const int W = B->GetWidth(), H = B->GetHeight();
  if (!GetTransparent()) {
    DrawParentImage(this, B, GetBoundsRect());
    B->FillRectTS(2, 2, W - 2, H - 2, WithAlpha(GetColor(), GetAlpha()));
  }
  if (!GetBackgroundImage().empty()) TKwSkinCustomPanel::DrawBody(B);
  TBitmap32 frame;
  frame.Assign(B);
  const TKwResID& id = IsHotFrame() ? FBorderEffectHot : FBorderEffectNormal;
  {
    // The frame picture and its edge at this panel's pixels per inch.
    TKwDPIScope dpi(this);
    if (TBitmap32* pic = id.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(id, true))
      StretchBitmap(pic, &frame, false);
  }
  DrawCaption(B);
  // Only a 2-pixel edge of the picture reaches the control.
  const int e = GetDPIScaledPixels(this, 2);
  const TRect strips[] = {TRect(0, 0, W, e), TRect(0, H - e, W, H), TRect(0, 0, e, H), TRect(W - e, 0, W, H)};
  frame.SetDrawMode(dmOpaque);
  for (const TRect& r : strips) B->Draw(r.Left, r.Top, r, frame);
}

void TKwSkinBorderPanel::DoMouseEnter() {
  TKwSkinPanel::DoMouseEnter();
  if (FCMMouse || !FInControl) UpdateFrame(true, true);
}

void TKwSkinBorderPanel::DoMouseLeave() {
  TKwSkinPanel::DoMouseLeave();
  if (FCMMouse) UpdateFrame(true, false);
}

// ---- streaming ---------------------------------------------------------------------------

// The painted base publishes nothing of its own: the panel takes its properties from the
// paint box directly.
KW_PUBLISHED(TKwSkinCustomPanel, TCustomPaintBox32) {}

KW_PUBLISHED(TKwSkinPanel, TKwSkinCustomPanel) {
  using P = TKwSkinPanel;
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(192);
  Property("BorderAlpha", &P::GetBorderAlpha, &P::SetBorderAlpha).Default(255);
  Property("BorderSides", &P::GetBorderSides, &P::SetBorderSides).Default(TSides{sdLeft, sdTop, sdRight, sdBottom});
  ColorProperty("BorderColor", &P::GetBorderColor, &P::SetBorderColor).Default(0xD9CBBA);
  ColorProperty("Color", &P::GetColor, &P::SetColor).Default(0xFFFFFF);
  Property("CaptionVisible", &P::GetCaptionVisible, &P::SetCaptionVisible).Default(false);
  Property("BackgroundFillType", &P::GetBackgroundFillType, &P::SetBackgroundFillType).Default(ftNormal);
  Property("BackgroundImage", &P::GetBackgroundImage, &P::SetBackgroundImage).Default("");
  Property("BackgroundOffsetX", &P::GetBackgroundOffsetX, &P::SetBackgroundOffsetX).Default(0);
  Property("BackgroundOffsetY", &P::GetBackgroundOffsetY, &P::SetBackgroundOffsetY).Default(0);
  Property("GradientDirection", &P::GetGradientDirection, &P::SetGradientDirection).Default(gdVertical);
  Property("GradientAlign", &P::GetGradientAlign, &P::SetGradientAlign).Default(gaCenter);
  Property("GradientSize", &P::GetGradientSize, &P::SetGradientSize).Default(60);
  ColorProperty("GradientStartColor", &P::GetGradientStartColor, &P::SetGradientStartColor).Default(0xFFC446);
  ColorProperty("GradientEndColor", &P::GetGradientEndColor, &P::SetGradientEndColor).Default(0xFDF8F3);
  Property("DoubleBorder", &P::GetDoubleBorder, &P::SetDoubleBorder).Default(true);
  Event("OnCustomDraw", &P::GetOnCustomDraw, &P::SetOnCustomDraw);
}

KW_PUBLISHED(TKwSkinBorderPanel, TKwSkinPanel) {
  using P = TKwSkinBorderPanel;
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(0);
  Property("ActiveHotFrame", &P::GetActiveHotFrame, &P::SetActiveHotFrame).Default(true);
  Property("BorderEffectNormal", &P::GetBorderEffectNormal, &P::SetBorderEffectNormal).Default("KwSkinBorderNormal");
  Property("BorderEffectHot", &P::GetBorderEffectHot, &P::SetBorderEffectHot).Default("KwSkinBorderHot");
}

}  // namespace kw
