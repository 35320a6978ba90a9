#pragma once
// Loading any supported picture (PNG, JPEG, BMP) into TBitmap32, recognised by content.
#include <cstdint>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"

namespace kw {

enum TImageFormat : std::uint8_t { ifUnknown, ifPNG, ifJPEG, ifBMP };

TImageFormat DetectImageFormat(const std::uint8_t* Data, std::size_t Size);

// Unknown content raises EInvalidGraphic "Unknown picture format: <Name>"; decoder errors
// propagate. Returns the format that was read.
TImageFormat LoadPicture(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst,
                         const std::string& Name = "stream");
TImageFormat LoadPicture(TStream& Stream, TBitmap32& Dst, const std::string& Name = "stream");
TImageFormat LoadPicture(const std::string& FileName, TBitmap32& Dst);

}  // namespace kw
