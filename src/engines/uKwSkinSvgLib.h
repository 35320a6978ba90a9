#pragma once
// SVG pictures as skin images: the SVG brush (source text plus how to draw it) and the free
// functions that render a brush or SVG text into a skin image, a bitmap or a canvas.
#include <string>
#include <string_view>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TCanvas;

class TKwSvgBrush : public TPersistent {
 public:
  TKwSvgBrush() = default;
  void Assign(TPersistent* Source) override;

  const std::string& GetSource() const { return FSource; }
  void SetSource(const std::string& Value);
  // ARGB; a colour with alpha paints every fill and stroke; 0 is none.
  TColor32 GetOverrideColor() const { return FOverrideColor; }
  void SetOverrideColor(TColor32 Value);
  bool GetGrayScale() const { return FGrayScale; }
  void SetGrayScale(bool Value);
  // The size to render at; 0 is the picture's natural size.
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // The natural size of the source, or 24 x 24 when it has none.
  void GetOriginalSize(float& W, float& H) const;

 private:
  void Changed();
  std::string FSource;
  TColor32 FOverrideColor = 0;
  bool FGrayScale = false;
  int FWidth = 0;
  int FHeight = 0;
  TNotifyEvent FOnChange;
};

// The platform colour (system colours resolved) as ARGB with the given alpha.
TColor32 ColorToAlphaColor(TColor AColor, std::uint8_t Alpha);
// Every pixel to gray (77 R + 151 G + 28 B) div 256; alpha kept.
void GrayscaleBitmap32(TBitmap32* Bmp);
// The platform colour as "#rrggbb" (lower-case hex).
std::string ColorToHtmlColor(TColor AColor);

// Render at the natural size (24 x 24 without one) times AScale; nothing for empty text.
// The picture is fitted and centred inside the target size.
void SvgDataToKwSkinImage(std::string_view SvgData, TKwSkinImage& Img, float AOpacity, double AScale);
// Size from the brush (Width / Height replace the natural size where above 0), times AScale;
// override colour and gray as the brush says.
void SvgBrushToKwSkinImage(const TKwSvgBrush* Brush, TKwSkinImage& Img, float AOpacity, double AScale);
// Reads the file as UTF-8 ("File does not exist: %s" when missing).
void SvgFileToKwSkinImage(const std::string& FileName, TKwSkinImage& Img, double AScale);

// Render at the rectangle's size and blend by alpha at its top left; nothing for an empty
// source or a rectangle narrower or lower than 1.
void DrawSvg(TCanvas* Canvas, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity);
void DrawSvg(TCanvas* Canvas, const TRect& Rect, std::string_view SvgSource, float AOpacity);
void DrawSvg(TBitmap32& Dst, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity);

}  // namespace kw
