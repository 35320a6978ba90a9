/*
 * Draws a badge onto a caller's device context. It copies the pixels under the badge into a 32-bit
 * memory bitmap, paints an anti-aliased fill, an outline and centred text there, and copies the
 * result back. The abstract marker holds the shared settings and owns its own pen, brush and font.
 * The circle marker supplies the drawing and scales every length by the main form's DPI.
 */
#include "src/composite/uKwSkinMarker.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/GdiPlus.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "src/resources/uKwComm.h"

namespace kw {

TKwSkinMarker::TKwSkinMarker(TComponent* AOwner)
    : TComponent(AOwner),
      FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()),
      FFont(std::make_unique<TFont>()) {
  FBrush->SetColor(16481820);
  FFont->SetColor(0xFFFFFF);
  FFont->SetSize(9);
}

TKwSkinMarker::~TKwSkinMarker() = default;

void TKwSkinMarker::SetFont(TFont* Value) {
  // A null value is ignored; otherwise its settings are copied and the marker keeps its own font
  // object, as the pen and brush setters do too.
  if (Value) FFont->Assign(Value);
}

void TKwSkinMarker::SetPen(TPen* Value) {
  if (Value) FPen->Assign(Value);
}

void TKwSkinMarker::SetBrush(TBrush* Value) {
  if (Value) FBrush->Assign(Value);
}

void TKwSkinCircleMarker::Draw(HDC DC) {
  if (!DC) return;
  // Lengths follow the main form's pixels per inch.
  const TControl* scale = GetApplication() ? GetApplication()->GetMainForm() : nullptr;
  const int x = GetDPIScaledPixels(scale, GetX()), y = GetDPIScaledPixels(scale, GetY());
  const int w = GetDPIScaledPixels(scale, GetWidth()), h = GetDPIScaledPixels(scale, GetHeight());
  const int round = GetDPIScaledPixels(scale, GetRoundSize());
  if (w <= 0 || h <= 0) return;
  // The badge is drawn on a copy of the pixels under it, which then goes back.
  const HDC mem = CreateCompatibleDC(DC);
  // The extra row and column leave room for the outline, which runs from 0 to w and from 0 to h
  // inclusive.
  const HBITMAP bmp = CreateBitmap32(w + 1, h + 1);
  const HGDIOBJ old = SelectObject(mem, bmp);
  // Copying the destination first lets a fill with Alpha below 255 blend with what is already on
  // screen.
  BitBlt(mem, 0, 0, w + 1, h + 1, DC, x, y, SRCCOPY);
  TBitmap32& B = *GetBitmap32(bmp);
  {
    TGPGraphics g(B);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // TColor keeps red in the low byte, so the three bytes are split out and rebuilt with the
    // marker's alpha.
    auto withAlpha = [&](TColor C) {
      const TColor rgb = ColorToRGB(C);
      return Color32(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, GetAlpha());
    };
    const TGPGraphicsPath rounded = CreateRoundRectangle({0, 0, w, h}, round);
    if (GetBrush()->GetStyle() != bsClear) {
      const TGPSolidBrush brush(withAlpha(GetBrush()->GetColor()));
      // Any positive RoundSize switches from an ellipse inscribed in the badge to a rounded
      // rectangle.
      if (round > 0)
        g.FillPath(brush, rounded);
      else
        g.FillEllipse(brush, 0, 0, w, h);
    }
    if (GetPen()->GetStyle() != psClear) {
      const TGPPen pen(withAlpha(GetPen()->GetColor()), 1);
      if (round > 0)
        g.DrawPath(pen, rounded);
      else
        g.DrawEllipse(pen, 0, 0, w, h);
    }
  }
  TFont font;
  CopyFont(GetFont(), &font);
  font.SetSize(GetDPIScaledFontSize(scale, GetFont()->GetSize()));
  TRect r{0, 0, w, h};
  CanvasDrawText(&B, font, GetText(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Color32(ColorToRGB(font.GetColor())),
                 std::nullopt);
  BitBlt(DC, x, y, w + 1, h + 1, mem, 0, 0, SRCCOPY);
  // The old object goes back into the memory DC before the bitmap is deleted, because GDI will not
  // delete a bitmap still selected into a DC.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TKwSkinMarker, TComponent) {
  using C = TKwSkinMarker;
  Property("Alpha", &C::GetAlpha, &C::SetAlpha).Default(255);
  Property("Text", &C::GetText, &C::SetText);
  Property("Font", &C::GetFont, &C::SetFont);
  Property("Pen", &C::GetPen, &C::SetPen);
  Property("Brush", &C::GetBrush, &C::SetBrush);
  Property("X", &C::GetX, &C::SetX).Default(0);
  Property("Y", &C::GetY, &C::SetY).Default(0);
  Property("Width", &C::GetWidth, &C::SetWidth).Default(19);
  Property("Height", &C::GetHeight, &C::SetHeight).Default(19);
  Property("RoundSize", &C::GetRoundSize, &C::SetRoundSize).Default(0);
}

KW_PUBLISHED(TKwSkinCircleMarker, TKwSkinMarker) {}

}  // namespace kw
