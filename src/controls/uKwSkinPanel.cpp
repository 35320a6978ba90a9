#include "src/controls/uKwSkinPanel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Raw copy of R of Src to (X, Y) of Dst; both rectangles lie inside their bitmaps.
void CopyPixels(const TBitmap32& Src, const TRect& R, TBitmap32& Dst, int X, int Y) {
  for (int y = R.Top; y < R.Bottom; ++y)
    std::memcpy(Dst.GetScanLine(Y + y - R.Top) + X, Src.GetScanLine(y) + R.Left,
                static_cast<std::size_t>(R.Width()) * sizeof(TColor32));
}

// The source CombineSpan needs to compose spans by their alpha (master alpha 255).
const TBitmap32& BlendSource() {
  struct TBlendSource : TBitmap32 {
    TBlendSource() { SetDrawMode(dmBlend); }
  };
  static const TBlendSource Source;
  return Source;
}

// An anti-aliased border line. Lines along a row or a column between whole pixels cover each
// pixel fully, so they are blended spans; any other line is left to LineAS.
void BorderLine(TBitmap32& B, int X1, int Y1, int X2, int Y2, TColor32 C) {
  if (Y1 == Y2 && X2 > X1)
    B.FillRectTS(X1, Y1, X2, Y1 + 1, C);
  else if (X1 == X2 && Y2 > Y1)
    B.FillRectTS(X1, Y1, X1 + 1, Y2, C);
  else
    return B.LineAS(X1, Y1, X2, Y2, C);
  B.Changed();  // as LineAS reports even a line that misses the bitmap
}

// Linear two-colour fill blended straight onto B: the band [Lo, Lo + Len) along the gradient
// axis (columns when Horz, rows otherwise), across the whole other axis. The start colour
// sits at the band's low end, or at its high end when Reversed; S and E share one alpha.
// 64-bit positions: a large GradientSize makes a band far longer than the bitmap, of which
// only the visible part is computed.
void GradientBand(TBitmap32& B, bool Horz, std::int64_t Lo, std::int64_t Len, TColor32 S, TColor32 E, bool Reversed,
                  std::vector<TColor32>& Scratch) {
  const int extent = Horz ? B.GetWidth() : B.GetHeight();
  const std::int64_t from = std::max<std::int64_t>(Lo, 0), to = std::min<std::int64_t>(Lo + Len, extent);
  if (to <= from || (S >> 24) == 0) return;
  // Weight of the end colour at offset I into the band, rounded as MulDiv rounds.
  auto colourAt = [&](std::int64_t I) {
    const std::int64_t pos = Reversed ? Len - 1 - I : I;
    const std::int64_t w = Len > 1 ? (pos * 255 + (Len - 1) / 2) / (Len - 1) : 0;
    return Lerp32(S, E, static_cast<std::uint32_t>(255 - w));
  };
  if (Horz) {
    // Every row gets the same run of column colours.
    const int x0 = static_cast<int>(from), n = static_cast<int>(to - from);
    Scratch.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) Scratch[static_cast<std::size_t>(i)] = colourAt(from + i - Lo);
    for (int y = 0; y < B.GetHeight(); ++y) {
      TColor32* d = B.GetScanLine(y) + x0;
      if ((S >> 24) == 255)
        std::copy_n(Scratch.data(), n, d);
      else
        CombineSpan(BlendSource(), Scratch.data(), d, n);
    }
  } else {
    for (std::int64_t y = from; y < to; ++y)
      BlendSolidSpan(colourAt(y - Lo), B.GetScanLine(static_cast<int>(y)), B.GetWidth());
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
        BlendBitmapAt(*B, GetDPIScaledPixels(this, FBackgroundOffsetX), GetDPIScaledPixels(this, FBackgroundOffsetY),
                      *image);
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
  auto line = [&](int X1, int Y1, int X2, int Y2, TColor32 C) { BorderLine(*B, X1, Y1, X2, Y2, C); };
  if (IsDesigning()) {
    const TColor32 c = Color32(23, 180, 187, 176);
    if (FBorderSides.Contains(sdLeft)) line(0, 0, 0, H, c);
    if (FBorderSides.Contains(sdTop)) line(0, 0, W, 0, c);
    if (FBorderSides.Contains(sdRight)) line(W - 1, 0, W - 1, H, c);
    if (FBorderSides.Contains(sdBottom)) line(0, H - 1, W, H - 1, c);
  } else {
    const TColor32 c1 = WithAlpha(FBorderColor, FBorderAlpha);
    const TColor32 c2 = kw::SetAlpha(0xFFFFFFFF, FBorderAlpha);
    if (FBorderSides.Contains(sdLeft)) {
      line(0, 0, 0, H, c1);
      if (FDoubleBorder) line(1, 1, 1, H, c2);
    }
    if (FBorderSides.Contains(sdTop)) {
      line(0, 0, W, 0, c1);
      if (FDoubleBorder) line(1, 1, W, 1, c2);
    }
    if (FBorderSides.Contains(sdRight)) {
      if (W > 1) line(W - 1, 0, W - 1, H, c1);
      if (FDoubleBorder && W > 2 && H > 1) line(W - 2, 1, W - 2, H - 1, c2);
    }
    if (FBorderSides.Contains(sdBottom)) {
      if (W > 1 && H > 1) line(0, H - 1, W, H - 1, c1);
      if (FDoubleBorder && W > 2 && H > 2) line(1, H - 2, W - 1, H - 2, c2);
    }
  }
  B->EndUpdate();
}

// The bands are blended straight onto the buffer; pixels outside them are left alone.
void TKwSkinCustomPanel::DoFillGradientColor(TBitmap32* B) {
  const int W = B->GetWidth(), H = B->GetHeight();
  if (W <= 0 || H <= 0) return;
  const TColor32 s = WithAlpha(FGradientStartColor, FAlpha), e = WithAlpha(FGradientEndColor, FAlpha);
  const bool horz = FGradientDirection == gdHorizontal;
  const int extent = horz ? W : H;
  const auto sz = static_cast<std::int64_t>(std::trunc(FGradientSize / 100.0 * extent));
  auto band = [&](std::int64_t Lo, std::int64_t Len, bool Reversed) {
    GradientBand(*B, horz, Lo, Len, s, e, Reversed, FScratch);
  };
  // Horizontal: the start colour at the left (0 degrees) or the right (180); vertical: at the
  // top (270) or the bottom (90). The lower centre band of a vertical gradient runs to the
  // bottom edge whatever the size.
  switch (FGradientAlign) {
    case gaCenter: {
      const int c = extent / 2;
      band(c - sz, sz, true);
      band(c, horz ? sz : extent - c, false);
      break;
    }
    case gaLeft: band(0, sz, false); break;
    case gaRight: band(extent - sz, sz, true); break;
  }
  B->Changed();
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
  // Only a 2-pixel edge (scaled) of the frame picture reaches the control, so the picture is
  // stretched over copies of the four edge strips alone; they go back after the caption, which
  // thus never shows in the edge. Strips that overlap on small panels get the same pixels.
  const TKwResID& id = IsHotFrame() ? FBorderEffectHot : FBorderEffectNormal;
  TBitmap32* pic = nullptr;
  {
    // The frame picture and its edge at this panel's pixels per inch.
    TKwDPIScope dpi(this);
    if (!id.empty()) pic = TKwSkinResManagerObj()->GetImageByName(id, true);
  }
  const int e = GetDPIScaledPixels(this, 2);
  const TRect strips[] = {TRect(0, 0, W, e), TRect(0, H - e, W, H), TRect(0, e, e, H - e), TRect(W - e, e, W, H - e)};
  TRect shown[4];
  for (int i = 0; i < 4; ++i) {
    shown[i] = IntersectRect(strips[i], B->GetBoundsRect());
    if (shown[i].IsEmpty()) continue;
    TBitmap32& edge = FEdges[static_cast<std::size_t>(i)];
    edge.SetSize(shown[i].Width(), shown[i].Height());
    CopyPixels(*B, shown[i], edge, 0, 0);
    if (pic) StretchBitmapPart(pic, &edge, W, H, shown[i].Left, shown[i].Top, false);
  }
  DrawCaption(B);
  for (int i = 0; i < 4; ++i)
    if (!shown[i].IsEmpty())
      CopyPixels(FEdges[static_cast<std::size_t>(i)], FEdges[static_cast<std::size_t>(i)].GetBoundsRect(), *B,
                 shown[i].Left, shown[i].Top);
  B->Changed();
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

KW_PUBLISHED(TKwSkinCustomPanel, TKwSkinCustomControl) {}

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
