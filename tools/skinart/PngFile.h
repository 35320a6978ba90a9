#pragma once
// 8-bit RGBA PNG output of straight-alpha ARGB pixels.

#include <string>
#include <vector>

#include "platform/rtl/Types.h"

namespace kw::skinart {

// Writes Width x Height pixels (top row first, 0xAARRGGBB, straight alpha); throws
// std::runtime_error naming the file when it cannot be written.
void WritePng(const std::string& FileName, int Width, int Height, const std::vector<TColor32>& Pixels);

}  // namespace kw::skinart
