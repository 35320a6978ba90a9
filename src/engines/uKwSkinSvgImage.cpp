/*
 * Draws one static SVG picture in a windowless control. ActiveBrush picks the brush on each call:
 * the control's own brush, or a named item of the resource manager's SVG list when that item has a
 * non-blank source. When a list item or SvgColor is involved, ActiveBrush returns a copy held in
 * the caller's Temp, so neither stored brush is changed by recolouring. UpdateSize, Paint and
 * PaintTo each call it afresh, so list edits show at the next paint or resize without any cached
 * state.
 */
#include "src/engines/uKwSkinSvgImage.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

TKwSkinSvgImage::TKwSkinSvgImage(TComponent* AOwner) : TGraphicControl(AOwner), FSvg(std::make_unique<TKwSvgBrush>()) {
  FWidth = 64;
  FHeight = 64;
  // Edits of the owned brush re-run auto size and repaint.
  FSvg->SetOnChange([this](TObject*) {
    UpdateSize();
    Invalidate();
  });
}

// The change callback is detached so the brush cannot call back into a destroyed control.
TKwSkinSvgImage::~TKwSkinSvgImage() { FSvg->SetOnChange(nullptr); }

// The returned pointer may point into Temp, so Temp must outlive every use of the result.
const TKwSvgBrush* TKwSkinSvgImage::ActiveBrush(std::unique_ptr<TKwSvgBrush>& Temp) {
  const TKwSvgBrush* Source = FSvg.get();
  bool FromList = false;
  if (!Trim(FKwResID).empty()) {
    TKwSkinResManager* M = TKwSkinResManagerObj();
    if (TKwSkinSvgImageList* List = M ? M->GetSvgImageList() : nullptr) {
      const int I = List->FindByResID(FKwResID);
      // The item's source is trimmed before testing, so a whitespace-only item falls back to the
      // own brush.
      if (I >= 0 && !Trim(List->GetImages()->GetItem(I)->GetSVGData()->GetSource()).empty()) {
        Source = List->GetImages()->GetItem(I)->GetSVGData();
        FromList = true;
      }
    }
  }
  const bool Colored = FSvgColor != clNone && FSvgColor != clDefault;
  // With no list item and no colour, the own brush is returned directly and Temp stays empty.
  if (!FromList && !Colored) return FSvg.get();
  Temp = std::make_unique<TKwSvgBrush>();
  Temp->Assign(const_cast<TKwSvgBrush*>(Source));
  if (FromList) {
    // With a list item, a non-zero own override colour, tested on the whole value and not only its
    // alpha, and the own grayscale flag are layered onto the item copy.
    if (FSvg->GetOverrideColor() != 0) Temp->SetOverrideColor(FSvg->GetOverrideColor());
    if (FSvg->GetGrayScale()) Temp->SetGrayScale(true);
  }
  // SvgColor is applied last, so it beats both the item's and the own override colour.
  if (Colored) Temp->SetOverrideColor(ColorToAlphaColor(FSvgColor, 255));
  return Temp.get();
}

// The test is on the untrimmed source, so a whitespace-only own brush counts as not empty.
bool TKwSkinSvgImage::IsEmpty() {
  std::unique_ptr<TKwSvgBrush> Temp;
  return ActiveBrush(Temp)->GetSource().empty();
}

void TKwSkinSvgImage::UpdateSize() {
  if (!FAutoSize) return;
  std::unique_ptr<TKwSvgBrush> Temp;
  const TKwSvgBrush* B = ActiveBrush(Temp);
  // Without a source the control keeps its current bounds.
  if (B->GetSource().empty()) return;
  float W, H;
  B->GetOriginalSize(W, H);
  const int IW = int(Round(W)), IH = int(Round(H));
  // Sizes that round to 0 or less are ignored.
  if (IW > 0 && IH > 0) SetBounds(FLeft, FTop, IW, IH);
}

TRect TKwSkinSvgImage::DestRect(const TKwSvgBrush& Brush) const {
  const TRect Client = GetClientRect();
  if (FStretch) return Client;
  float W, H;
  Brush.GetOriginalSize(W, H);
  // Each side is at least 1 pixel. A centered picture wider than the client gets a negative
  // offset, for example (40 - 64) / 2 = -12.
  const int IW = std::max(1, int(Round(W))), IH = std::max(1, int(Round(H)));
  if (!FCenter) return {0, 0, IW, IH};
  const int X = (Client.Width() - IW) / 2, Y = (Client.Height() - IH) / 2;
  return {X, Y, X + IW, Y + IH};
}

void TKwSkinSvgImage::PaintTo(TBitmap32& Dst, int X, int Y) {
  // The background is filled before the source check, so an opaque control still shows its colour
  // when empty.
  if (!FTransparent) Dst.FillRectS(X, Y, X + FWidth, Y + FHeight, Color32(ColorToRGB(FColor)));
  std::unique_ptr<TKwSvgBrush> Temp;
  const TKwSvgBrush* B = ActiveBrush(Temp);
  if (B->GetSource().empty()) return;
  const TRect R = DestRect(*B);
  // The control-relative rectangle is shifted by (X, Y) into Dst's coordinates.
  DrawSvg(Dst, TRect{X + R.Left, Y + R.Top, X + R.Right, Y + R.Bottom}, B, float(FOpacity) / 255);
}

void TKwSkinSvgImage::Paint() {
  TCanvas* C = GetCanvas();
  const TRect Client = GetClientRect();
  if (!FTransparent) {
    C->GetBrush()->SetColor(FColor);
    C->GetBrush()->SetStyle(bsSolid);
    C->FillRect(Client);
  }
  std::unique_ptr<TKwSvgBrush> Temp;
  const TKwSvgBrush* B = ActiveBrush(Temp);
  if (B->GetSource().empty()) {
    // At design time a gray frame marks an empty control.
    if (IsDesigning()) {
      C->GetBrush()->SetColor(clGray);
      C->FrameRect(Client);
    }
    return;
  }
  DrawSvg(C, DestRect(*B), B, float(FOpacity) / 255);
}

// A different resource may bring a different size, hence the auto size before the repaint.
void TKwSkinSvgImage::SetKwResID(const TKwResID& Value) {
  if (FKwResID == Value) return;
  FKwResID = Value;
  UpdateSize();
  Invalidate();
}

void TKwSkinSvgImage::SetSvg(TKwSvgBrush* Value) {
  if (Value && Value != FSvg.get()) FSvg->Assign(Value);
}

void TKwSkinSvgImage::SetSvgColor(TColor Value) {
  if (FSvgColor == Value) return;
  FSvgColor = Value;
  // Only the colour changes, which cannot affect the size, so a repaint alone is enough.
  Invalidate();
}

void TKwSkinSvgImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TKwSkinSvgImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  if (!FStretch) Invalidate();
}

void TKwSkinSvgImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TKwSkinSvgImage::SetOpacity(std::uint8_t Value) {
  if (FOpacity == Value) return;
  FOpacity = Value;
  Invalidate();
}

void TKwSkinSvgImage::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  UpdateSize();
}

KW_PUBLISHED(TKwSkinSvgImage, TGraphicControl) {
  Property("KwResID", &TKwSkinSvgImage::GetKwResID, &TKwSkinSvgImage::SetKwResID).Default("");
  Property("Svg", &TKwSkinSvgImage::GetSvg, &TKwSkinSvgImage::SetSvg);
  ColorProperty("SvgColor", &TKwSkinSvgImage::GetSvgColor, &TKwSkinSvgImage::SetSvgColor).Default(clNone);
  Property("Stretch", &TKwSkinSvgImage::GetStretch, &TKwSkinSvgImage::SetStretch).Default(true);
  Property("Center", &TKwSkinSvgImage::GetCenter, &TKwSkinSvgImage::SetCenter).Default(true);
  Property("Transparent", &TKwSkinSvgImage::GetTransparent, &TKwSkinSvgImage::SetTransparent).Default(true);
  Property("Opacity", &TKwSkinSvgImage::GetOpacity, &TKwSkinSvgImage::SetOpacity).Default(255);
  Property("AutoSize", &TKwSkinSvgImage::GetAutoSize, &TKwSkinSvgImage::SetAutoSize).Default(false);
}

}  // namespace kw
