#pragma once
// JPEG decoding into TBitmap32 (opaque pixels) and encoding with a quality setting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"

namespace kw {

bool IsJPEG(const std::uint8_t* Data, std::size_t Size);

// Grey, YCbCr/RGB and CMYK/YCCK files are accepted. Bad or truncated data raises
// EInvalidGraphic naming Name.
void LoadJPEG(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name = "stream");
void LoadJPEG(TStream& Stream, TBitmap32& Dst, const std::string& Name = "stream");
void LoadJPEG(const std::string& FileName, TBitmap32& Dst);

// Quality 1..100; alpha is dropped.
std::vector<std::uint8_t> EncodeJPEG(const TBitmap32& Src, int Quality = 90);
void SaveJPEG(const TBitmap32& Src, TStream& Stream, int Quality = 90);
void SaveJPEG(const TBitmap32& Src, const std::string& FileName, int Quality = 90);

}  // namespace kw
