/*
 * Paints buttons filled with plain colours. DrawBody builds a TKwColorButtonFace from the state
 * colour (ColorButtonStateColor, then ColorButtonFill with Alpha) and the shape settings, and
 * paints it with DrawColorButtonFace. DrawContent then lays the icon, drop-down arrow and caption
 * on top, followed by the design frame, focus frame and custom paint. Rounded corners come one of
 * two ways: an anti-aliased shape when SmoothRound is on, or otherwise a window region that
 * UpdateRegion reapplies on handle creation, resize and shape changes.
 */
#include "src/controls/uKwSkinColorButton.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

TColor ColorButtonStateColor(bool Enabled, bool Hot, bool Down, TColor Normal, TColor HotColor, TColor Pressed) {
  // Disabled grey comes before every other state. Hot is checked before down, so a pressed button
  // under the pointer shows HotColor.
  if (!Enabled) return TColor(0xD3D3D3);
  if (Hot) return HotColor;
  if (Down) return Pressed;
  return Normal;
}

// System colours are resolved to RGB before conversion, and the pixel's alpha is then set to A.
TColor32 ColorButtonFill(TColor Color, std::uint8_t A) { return kw::SetAlpha(Color32(ColorToRGB(Color)), A); }

void DrawColorButtonFace(TBitmap32& B, const TKwColorButtonFace& F) {
  const int W = B.GetWidth(), H = B.GetHeight();
  if (W <= 0 || H <= 0) return;
  if (F.RoundFrame && F.SmoothRound) {
    TFlattenedPath path;
    // Only the rounded shape is filled. The corners keep the buffer's content, and this path draws
    // no border.
    path.RoundRect(TFloatRect{0, 0, double(W), double(H)}, F.RoundSize, F.RoundSize);
    PolyPolygonFS(B, path.GetPath(), F.Fill, pfAlternate);
    return;
  }
  B.FillRectTS(0, 0, W, H, F.Fill);
  // RoundFrame without SmoothRound draws no border lines, and the window region clips the corners.
  if (F.RoundFrame) return;
  const TColor32 c = Color32(ColorToRGB(F.BorderColor));
  // Each listed side is a one-pixel line on the buffer's edge; for example, with W 80 the right
  // line is column 79.
  if (F.BorderSides.Contains(sdLeft)) B.FillRectS(0, 0, 1, H, c);
  if (F.BorderSides.Contains(sdTop)) B.FillRectS(0, 0, W, 1, c);
  if (F.BorderSides.Contains(sdRight)) B.FillRectS(W - 1, 0, W, H, c);
  if (F.BorderSides.Contains(sdBottom)) B.FillRectS(0, H - 1, W, H, c);
}

// ---- the control ---------------------------------------------------------------------------

TKwSkinCustomColorButton::TKwSkinCustomColorButton(TComponent* AOwner) : TKwSkinCustomButton(AOwner) {
  // The hot font copies the white caption colour, so hovering does not recolour the text.
  SetBounds(GetLeft(), GetTop(), 80, 30);
  SetCaptionVisible(true);
  GetFont()->SetColor(clWhite);
  GetHotFont()->SetColor(GetFont()->GetColor());
}

// The generated setters store the value and repaint. Unlike the shape setters below, they never
// touch the window region.
#define KW_COLOR_SETTER(Name, Type, Field)               \
  void TKwSkinCustomColorButton::Set##Name(Type Value) { \
    if (Field == Value) return;                          \
    Field = Value;                                       \
    Invalidate();                                        \
  }
KW_COLOR_SETTER(Alpha, std::uint8_t, FAlpha)
KW_COLOR_SETTER(Image, const TKwResID&, FImage)
KW_COLOR_SETTER(HotImage, const TKwResID&, FHotImage)
KW_COLOR_SETTER(NormalColor, TColor, FNormalColor)
KW_COLOR_SETTER(HotColor, TColor, FHotColor)
KW_COLOR_SETTER(PressedColor, TColor, FPressedColor)
KW_COLOR_SETTER(BorderSides, TSides, FBorderSides)
#undef KW_COLOR_SETTER

void TKwSkinCustomColorButton::SetRoundFrame(bool Value) {
  if (FRoundFrame == Value) return;
  FRoundFrame = Value;
  // The region is updated before the repaint so the new shape clips the painted face.
  UpdateRegion();
  Invalidate();
}

void TKwSkinCustomColorButton::SetRoundSize(std::int32_t Value) {
  if (FRoundSize == Value) return;
  FRoundSize = Value;
  UpdateRegion();
  Invalidate();
}

void TKwSkinCustomColorButton::SetSmoothRound(bool Value) {
  if (FSmoothRound == Value) return;
  FSmoothRound = Value;
  UpdateRegion();
  Invalidate();
}

TColor32 TKwSkinCustomColorButton::GetFaceColor() const {
  return ColorButtonFill(ColorButtonStateColor(GetEnabled(), IsHot(), IsDown(), FNormalColor, FHotColor, FPressedColor),
                         FAlpha);
}

void TKwSkinCustomColorButton::CreateHandle() {
  TKwSkinCustomButton::CreateHandle();
  // A region set before a handle existed was skipped by UpdateRegion, so it is applied here.
  UpdateRegion();
}

void TKwSkinCustomColorButton::Resize() {
  TKwSkinCustomButton::Resize();
  UpdateRegion();
}

void TKwSkinCustomColorButton::UpdateRegion() {
  if (!HandleAllocated()) return;
  // FHasRegion records whether a region is on the window, so it is removed only once. For example,
  // turning SmoothRound on while RoundFrame is on gives want false, and the existing region is
  // removed.
  const bool want = FRoundFrame && !FSmoothRound;
  if (want) {
    // The radius is DPI-scaled the same way DrawBody scales it for the smooth path.
    const int r = GetDPIScaledPixels(this, FRoundSize);
    SetWindowRgn(GetHandle(), CreateRoundRectRgn(0, 0, GetWidth(), GetHeight(), r, r), TRUE);
  } else if (FHasRegion) {
    SetWindowRgn(GetHandle(), nullptr, TRUE);
  }
  FHasRegion = want;
}

void TKwSkinCustomColorButton::Dispatch(TMessage& Message) {
  TKwSkinCustomButton::Dispatch(Message);
  // A focus change repaints only when the focus frame is shown.
  if (Message.Msg == CM_FOCUSCHANGED && GetShowFocusFrame()) Invalidate();
}

void TKwSkinCustomColorButton::DrawBody(TBitmap32* B) {
  TKwColorButtonFace face;
  face.Fill = GetFaceColor();
  face.BorderColor = FBorderColor;
  face.BorderSides = FBorderSides;
  face.RoundFrame = FRoundFrame;
  face.SmoothRound = FSmoothRound;
  face.RoundSize = GetDPIScaledPixels(this, FRoundSize);
  DrawColorButtonFace(*B, face);
  DrawContent(B, true);
  DrawDesignFrame(B);
  DrawFocusFrame(B);
  DoCustomPaint(B);
}

void TKwSkinCustomColorButton::DrawContent(TBitmap32* B, bool WithDropdown) {
  const TRect R(0, 0, GetWidth(), GetHeight());
  TRect C = R, I = R;
  // Caption and image offsets are stored unscaled and scaled here for the control's DPI.
  C.Left += GetDPIScaledPixels(this, GetCaptionOffset()->GetX());
  C.Top += GetDPIScaledPixels(this, GetCaptionOffset()->GetY());
  I.Left += GetDPIScaledPixels(this, GetImageOffset()->GetX());
  I.Top += GetDPIScaledPixels(this, GetImageOffset()->GetY());
  const bool hot = IsHot(), down = IsDown();
  // Pressing shifts the whole caption rectangle, but the icon only by its top-left corner, which
  // is all BlendBitmapAt uses.
  if (down) {
    const int po = GetDPIScaledPixels(this, GetPressedOffset());
    C.Offset(po, po);
    I.Left += po;
    I.Top += po;
  }
  // HotImage replaces Image while hot or down, if it is set. With both empty, no icon is drawn.
  const TKwResID& icon = (hot || down) && !FHotImage.empty() ? FHotImage : FImage;
  if (TBitmap32* pic = icon.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(icon, true))
    BlendBitmapAt(*B, I.Left, I.Top, *pic);
  if (WithDropdown) DrawDropdownMenu(B);
  if (GetCaptionVisible()) {
    TRect T = C;
    // The caption area is narrowed by the drop-down arrow's width so the text stops short of the
    // arrow.
    T.Right -= GetDropdownMenuRect().Width();
    DrawCaption(B, T, hot || down, TColor(0x8C8C8C));
  }
}

// ---- streaming ---------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinCustomColorButton, TKwSkinCustomButton) {}

// Each default equals the field initialiser or constructor value, so values left unchanged are
// omitted from form files.
KW_PUBLISHED(TKwSkinColorButton, TKwSkinCustomColorButton) {
  using P = TKwSkinColorButton;
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(255);
  Property("Image", &P::GetImage, &P::SetImage).Default("");
  Property("HotImage", &P::GetHotImage, &P::SetHotImage).Default("");
  ColorProperty("HotColor", &P::GetHotColor, &P::SetHotColor).Default(0x4343E0);
  ColorProperty("NormalColor", &P::GetNormalColor, &P::SetNormalColor).Default(0x3854FF);
  ColorProperty("PressedColor", &P::GetPressedColor, &P::SetPressedColor).Default(0x1A1A9D);
  ColorProperty("BorderColor", &P::GetBorderColor, &P::SetBorderColor).Default(0xDFCBBB);
  Property("BorderSides", &P::GetBorderSides, &P::SetBorderSides).Default(TSides{});
  Property("RoundFrame", &P::GetRoundFrame, &P::SetRoundFrame).Default(false);
  Property("RoundSize", &P::GetRoundSize, &P::SetRoundSize).Default(3);
  Property("SmoothRound", &P::GetSmoothRound, &P::SetSmoothRound).Default(true);
  Property("CaptionVisible", &P::GetCaptionVisible, &P::SetCaptionVisible).Default(true);
  Property("CaptionOffset", &P::GetCaptionOffset, &P::SetCaptionOffset);
  Property("DropdownMenu", &P::GetDropdownMenu, &P::SetDropdownMenu);
  Property("ImageOffset", &P::GetImageOffset, &P::SetImageOffset);
}

}  // namespace kw
