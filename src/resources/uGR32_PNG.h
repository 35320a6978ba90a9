#pragma once
// PNG import into and export from 32-bit bitmaps, with the skin's transparency rules.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

namespace kw {

// Decodes the PNG into Dst (size and pixels; Dst's drawing properties stay). Transparency:
//   none ............................ alpha 255, AlphaChannelUsed false
//   one transparent colour .......... pixels of that colour get alpha 0, true
//   alpha channel (grey or RGB) ..... alpha from the file, true
//   palette with partial alpha ...... alpha from the palette, true
// Bad data raises EInvalidGraphic and leaves Dst unchanged.
void LoadPNGintoBitmap32(TBitmap32* Dst, TStream& Stream, bool& AlphaChannelUsed);
void LoadPNGintoBitmap32(TBitmap32* Dst, TStream& Stream);
void LoadPNGintoBitmap32(TBitmap32* Dst, const std::string& FileName, bool& AlphaChannelUsed);
void LoadPNGintoBitmap32(TBitmap32* Dst, const std::string& FileName);

// Encodes Src into Png. Paletted: 8-bit palette, with BgColor as the transparent entry when
// Transparent; otherwise RGB, with alpha when Transparent. InterlaceMethod 1 is Adam7.
// False when anything fails.
bool Bitmap32ToPNG(TBitmap32* Src, bool Paletted, bool Transparent, TColor BgColor, std::vector<std::uint8_t>& Png,
                   int CompressionLevel = 9, int InterlaceMethod = 0);
bool SaveBitmap32ToPNG(TBitmap32* Src, bool Transparent, TColor32 BgColor32, const std::string& FileName,
                       int CompressionLevel = 9, int InterlaceMethod = 0);
// Not paletted, transparent, black background, level 9, not interlaced.
bool SaveBitmap32ToPNG(TBitmap32* Src, std::vector<std::uint8_t>& Png);

}  // namespace kw
