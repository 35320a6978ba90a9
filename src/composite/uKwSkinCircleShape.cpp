#include "src/composite/uKwSkinCircleShape.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

TKwSkinCircleShape::TKwSkinCircleShape(TComponent* AOwner) : TKwSkinCustomPanel(AOwner) {
  SetAlpha(0);
  SetBorderSides({});
  SetBounds(GetLeft(), GetTop(), 120, 120);
}

void TKwSkinCircleShape::SetPicture(const TKwResID& Value) {
  if (FPicture == Value) return;
  FPicture = Value;
  Invalidate();
}

void TKwSkinCircleShape::DoPaintBuffer() {
  // The picture comes at this control's pixels per inch.
  TKwDPIScope dpi(this);
  TKwSkinCustomPanel::DoPaintBuffer();
}

void TKwSkinCircleShape::DrawBody(TBitmap32* B) {
  // Deliberately not the panel's painting: the circle covers the control.
  TKwSkinCustomControl::DrawBody(B);
  TBitmap32* img = FPicture.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(FPicture, true);
  if (!img || img->Empty() || B->Empty()) return;
  // The image itself goes to the circle, no encoded copy per paint. Only a blending image
  // keeps its alpha; any other is drawn opaque.
  const TBitmap32* src = img;
  TBitmap32 opaque;
  if (img->GetDrawMode() != dmBlend) {
    opaque.Assign(img);
    for (int y = 0; y < opaque.GetHeight(); ++y)
      for (int x = 0; x < opaque.GetWidth(); ++x) opaque.SetPixel(x, y, kw::SetAlpha(opaque.GetPixel(x, y), 255));
    src = &opaque;
  }
  TKwBufferDC dc(*B);
  DrawImageInCircle(dc.DC(), {0, 0, B->GetWidth(), B->GetHeight()}, src, Color32(ColorToRGB(FColor)));
}

KW_PUBLISHED(TKwSkinCircleShape, TKwSkinCustomPanel) {
  using C = TKwSkinCircleShape;
  Property("Picture", &C::GetPicture, &C::SetPicture).Default("");
  ColorProperty("Color", &C::GetColor, &C::SetColor).Default(15447836);
  Property("Alpha", &C::GetAlpha, &C::SetAlpha).Default(0);
  Property("BorderSides", &C::GetBorderSides, &C::SetBorderSides).Default(TSides{});
  ColorProperty("BorderColor", &C::GetBorderColor, &C::SetBorderColor).Default(0xD9CBBA);
  Property("BackgroundImage", &C::GetBackgroundImage, &C::SetBackgroundImage).Default("");
  Property("BackgroundOffsetX", &C::GetBackgroundOffsetX, &C::SetBackgroundOffsetX).Default(0);
  Property("BackgroundOffsetY", &C::GetBackgroundOffsetY, &C::SetBackgroundOffsetY).Default(0);
  Property("DoubleBorder", &C::GetDoubleBorder, &C::SetDoubleBorder).Default(true);
}

}  // namespace kw
