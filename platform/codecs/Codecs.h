#pragma once
// Shared pieces of the image codecs: size limits and the error every decoder raises.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

// Images larger than this are refused before any pixel memory is taken.
constexpr int kMaxImageSide = 32768;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

// EInvalidGraphic "Cannot load <Format> image <Name>: <Reason>".
[[noreturn]] void RaiseImageError(std::string_view Format, std::string_view Name, std::string_view Reason);
// Refuses sizes outside 1..kMaxImageSide or above kMaxImagePixels.
void CheckImageSize(std::string_view Format, std::string_view Name, std::int64_t W, std::int64_t H);
// The rest of a stream from its current position.
std::vector<std::uint8_t> ReadRest(TStream& Stream);

}  // namespace kw
