#pragma once
// Windows bitmap (BMP/DIB) decoding into TBitmap32.
#include <cstdint>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"

namespace kw {

bool IsBMP(const std::uint8_t* Data, std::size_t Size);

// 1, 4, 8 (palette, also RLE4/RLE8), 16, 24 and 32 bits, bit-field masks, bottom-up and
// top-down rows. 32-bit files without an alpha mask keep their fourth byte as alpha only
// when some pixel sets it; pixels skipped by RLE codes are transparent. Bad or truncated
// data raises EInvalidGraphic naming Name.
void LoadBMP(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name = "stream");
void LoadBMP(TStream& Stream, TBitmap32& Dst, const std::string& Name = "stream");
void LoadBMP(const std::string& FileName, TBitmap32& Dst);

}  // namespace kw
