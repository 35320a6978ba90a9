/*
 * Holds the SVG brush's setters and the free functions that turn SVG text into pixels. Each setter
 * stores a changed value and then fires the change event. Every rendering path goes through
 * RenderSvgToBitmap32. The skin-image functions size the bitmap from the picture's natural size,
 * or the brush's Width and Height, times a scale. DrawSvg renders at the target rectangle's size
 * into a temporary bitmap and blends it at the rectangle's top left. A brush's override colour and
 * gray flag are applied by the shared RenderBrush helper, gray as a pass over the finished pixels.
 */
#include "src/engines/uKwSkinSvgLib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "src/engines/uKwSvgRender.h"

namespace kw {

// ---- TKwSvgBrush ----

void TKwSvgBrush::Changed() {
  // Fired from Assign and from each setter, but only after a real change: setting a value equal to
  // the current one returns before reaching here and raises no event.
  if (FOnChange) FOnChange(this);
}

void TKwSvgBrush::Assign(TPersistent* Source) {
  // Only a brush is copied field by field, with one change event covering all five fields; any
  // other source goes to the base Assign. The change handler is not copied, so the target keeps
  // its own listener.
  if (auto* b = dynamic_cast<TKwSvgBrush*>(Source)) {
    // Self-assignment returns before the copy so no change event fires.
    if (b == this) return;
    FSource = b->FSource;
    FOverrideColor = b->FOverrideColor;
    FGrayScale = b->FGrayScale;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TKwSvgBrush::SetSource(const std::string& Value) {
  if (FSource == Value) return;
  FSource = Value;
  Changed();
}

void TKwSvgBrush::SetOverrideColor(TColor32 Value) {
  if (FOverrideColor == Value) return;
  FOverrideColor = Value;
  Changed();
}

void TKwSvgBrush::SetGrayScale(bool Value) {
  if (FGrayScale == Value) return;
  FGrayScale = Value;
  Changed();
}

void TKwSvgBrush::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

void TKwSvgBrush::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}

void TKwSvgBrush::GetOriginalSize(float& W, float& H) const {
  // A source that reports no size, or a side that is zero, negative or NaN (the negated
  // comparisons catch NaN), sets both sides to 24.
  if (!GetSvgOriginalSize(FSource, W, H) || !(W > 0) || !(H > 0)) W = H = 24;
}

KW_PUBLISHED(TKwSvgBrush, TPersistent) {
  Property("Source", &TKwSvgBrush::GetSource, &TKwSvgBrush::SetSource).Default("");
  Property("OverrideColor", &TKwSvgBrush::GetOverrideColor, &TKwSvgBrush::SetOverrideColor).Default(TColor32(0));
  Property("GrayScale", &TKwSvgBrush::GetGrayScale, &TKwSvgBrush::SetGrayScale).Default(false);
  Property("Width", &TKwSvgBrush::GetWidth, &TKwSvgBrush::SetWidth).Default(0);
  Property("Height", &TKwSvgBrush::GetHeight, &TKwSvgBrush::SetHeight).Default(0);
}

// ---- colours ----

TColor32 ColorToAlphaColor(TColor AColor, std::uint8_t Alpha) {
  const auto c = static_cast<std::uint32_t>(ColorToRGB(AColor));
  // TColor after ColorToRGB holds red in the low byte; the bytes are swapped into ARGB, so red
  // 0x0000FF with alpha 255 gives 0xFFFF0000.
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return std::uint32_t{Alpha} << 24 | r << 16 | g << 8 | b;
}

std::string ColorToHtmlColor(TColor AColor) {
  const auto c = static_cast<std::uint32_t>(ColorToRGB(AColor));
  char buf[16];
  // Same byte order: the low byte prints first as red, so 0x0000FF prints "#ff0000".
  std::snprintf(buf, sizeof buf, "#%.2x%.2x%.2x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

void GrayscaleBitmap32(TBitmap32* Bmp) {
  if (!Bmp || Bmp->Empty()) return;
  TColor32* p = Bmp->GetBits();
  const std::size_t n = std::size_t(Bmp->GetWidth()) * std::size_t(Bmp->GetHeight());
  for (std::size_t i = 0; i < n; ++i) {
    const TColor32 c = p[i];
    // The weights sum to 256, so white gives 255 * 256 >> 8 = 255 and every result stays within
    // 0..255.
    const std::uint32_t g = (77 * ((c >> 16) & 0xFF) + 151 * ((c >> 8) & 0xFF) + 28 * (c & 0xFF)) >> 8;
    p[i] = (c & 0xFF000000u) | g << 16 | g << 8 | g;
  }
  // The pixels were written directly, so the bitmap is told it changed.
  Bmp->Changed();
}

// ---- rendering ----

namespace {

int ScaledSide(double Side, double Scale) {
  const double v = Side * Scale;
  // The negated test also sends NaN and infinity to the cap.
  if (!(v < 1e5)) return 100000;  // a picture claiming a huge size is not worth gigabytes
  // Rounded with a floor of one pixel: a 24-unit side at scale 0.01 gives 0.24, rounds to 0, and
  // is raised to 1.
  return std::max(1, static_cast<int>(Round(v)));
}

void RenderBrush(const TKwSvgBrush& Brush, TBitmap32& Img, int W, int H, float AOpacity) {
  const TColor32 ov = Brush.GetOverrideColor();
  // The override colour applies only when its alpha byte is nonzero; a zero-alpha value renders
  // the picture's own colours.
  RenderSvgToBitmap32(Brush.GetSource(), &Img, W, H, ov, (ov >> 24) != 0, AOpacity);
  if (Brush.GetGrayScale()) GrayscaleBitmap32(&Img);
}

}  // namespace

void SvgDataToKwSkinImage(std::string_view SvgData, TKwSkinImage& Img, float AOpacity, double AScale) {
  if (SvgData.empty()) return;
  float w, h;
  // Same 24 x 24 fallback as the brush's GetOriginalSize, applied to raw text.
  if (!GetSvgOriginalSize(SvgData, w, h) || !(w > 0) || !(h > 0)) w = h = 24;
  // Raw text has no brush, so there is no override colour and no gray pass.
  RenderSvgToBitmap32(SvgData, &Img, ScaledSide(w, AScale), ScaledSide(h, AScale), 0, false, AOpacity);
  Img.SetDrawMode(dmBlend);
  Img.SetIsFromSVG(true);
}

void SvgBrushToKwSkinImage(const TKwSvgBrush* Brush, TKwSkinImage& Img, float AOpacity, double AScale) {
  if (!Brush || Brush->GetSource().empty()) return;
  float w, h;
  Brush->GetOriginalSize(w, h);
  // Each side is replaced on its own: Width 32 with Height 0 on a 24 x 12 picture renders 32 x 12
  // at scale 1.
  if (Brush->GetWidth() > 0) w = float(Brush->GetWidth());
  if (Brush->GetHeight() > 0) h = float(Brush->GetHeight());
  RenderBrush(*Brush, Img, ScaledSide(w, AScale), ScaledSide(h, AScale), AOpacity);
  Img.SetDrawMode(dmBlend);
  Img.SetIsFromSVG(true);
}

void SvgFileToKwSkinImage(const std::string& FileName, TKwSkinImage& Img, double AScale) {
  // A missing file throws instead of leaving the image unchanged, unlike empty text in
  // SvgDataToKwSkinImage.
  if (!FileExists(FileName)) throw EFOpenError(Format("File does not exist: %s", FileName));
  SvgDataToKwSkinImage(ReadFileText(FileName), Img, 1, AScale);
}

void DrawSvg(TBitmap32& Dst, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity) {
  if (!Brush || Brush->GetSource().empty() || Rect.Width() < 1 || Rect.Height() < 1) return;
  // Rendered into a temporary bitmap at the rectangle's size, then blended by alpha at the top
  // left; the destination is not resized.
  TBitmap32 pic;
  RenderBrush(*Brush, pic, Rect.Width(), Rect.Height(), AOpacity);
  pic.SetDrawMode(dmBlend);
  Dst.Draw(Rect.Left, Rect.Top, pic);
}

void DrawSvg(TCanvas* Canvas, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity) {
  if (!Canvas || !Brush || Brush->GetSource().empty() || Rect.Width() < 1 || Rect.Height() < 1) return;
  TBitmap32 pic;
  RenderBrush(*Brush, pic, Rect.Width(), Rect.Height(), AOpacity);
  pic.SetDrawMode(dmBlend);
  Canvas->DrawBitmap32(Rect.Left, Rect.Top, pic);
}

void DrawSvg(TCanvas* Canvas, const TRect& Rect, std::string_view SvgSource, float AOpacity) {
  if (!Canvas || SvgSource.empty() || Rect.Width() < 1 || Rect.Height() < 1) return;
  TBitmap32 pic;
  RenderSvgToBitmap32(SvgSource, &pic, Rect.Width(), Rect.Height(), 0, false, AOpacity);
  pic.SetDrawMode(dmBlend);
  Canvas->DrawBitmap32(Rect.Left, Rect.Top, pic);
}

}  // namespace kw
