#pragma once
// PNG decoding into TBitmap32 (reporting colour type and transparency mode, which the skin's
// import rules depend on) and PNG encoding (palette, grey, RGB, with or without alpha).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"

namespace kw {

// The colour types as the file stores them.
enum TPngColorType : std::uint8_t {
  pctGrayscale = 0,
  pctRGB = 2,
  pctPalette = 3,
  pctGrayscaleAlpha = 4,
  pctRGBAlpha = 6,
};

// ptmNone: opaque; ptmBit: one transparent colour (grey/RGB with a transparency chunk, or a
// palette whose entries are only fully transparent or opaque); ptmPartial: an alpha channel
// (colour types 4 and 6) or a palette with partially transparent entries.
enum TPngTransparencyMode : std::uint8_t { ptmNone, ptmBit, ptmPartial };

struct TPngInfo {
  int Width = 0, Height = 0;
  int BitDepth = 0;
  TPngColorType ColorType = pctRGB;
  TPngTransparencyMode TransparencyMode = ptmNone;
  bool HasTransparentColor = false;  // grey or RGB with a transparency chunk
  TColor32 TransparentColor = 0;     // that colour as an opaque pixel (8 bits per channel)
  bool Interlaced = false;
  int PaletteSize = 0;
};

bool IsPNG(const std::uint8_t* Data, std::size_t Size);

// Decodes into Dst as straight ARGB: palettes expanded, grey made RGB, 16 bits scaled to 8,
// the transparency chunk turned into alpha. Bad or truncated data raises EInvalidGraphic
// naming Name.
TPngInfo LoadPNG(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name = "stream");
TPngInfo LoadPNG(TStream& Stream, TBitmap32& Dst, const std::string& Name = "stream");
TPngInfo LoadPNG(const std::string& FileName, TBitmap32& Dst);

struct TPngSaveOptions {
  TPngColorType ColorType = pctRGBAlpha;
  int CompressionLevel = 9;  // 0..9
  bool Interlaced = false;   // Adam7
  // Grey, RGB and palette images: write a transparency chunk for this colour (alpha ignored);
  // a palette image without it takes its alphas from the pixels.
  bool HasTransparentColor = false;
  TColor32 TransparentColor = 0;
};

// Palette images use the exact colours when there are at most 256, else a uniform
// 6x6x6 cube plus one transparent entry.
std::vector<std::uint8_t> EncodePNG(const TBitmap32& Src, const TPngSaveOptions& Options = {});
void SavePNG(const TBitmap32& Src, TStream& Stream, const TPngSaveOptions& Options = {});
void SavePNG(const TBitmap32& Src, const std::string& FileName, const TPngSaveOptions& Options = {});

}  // namespace kw
