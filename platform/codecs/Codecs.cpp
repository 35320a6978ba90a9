/*
 * Shared helpers that every image decoder uses to raise EInvalidGraphic and to refuse bad sizes
 * before allocating.
 */
#include "platform/codecs/Codecs.h"

namespace kw {

void RaiseImageError(std::string_view Fmt, std::string_view Name, std::string_view Reason) {
  throw EInvalidGraphic(
      Format("Cannot load %s image %s: %s", std::string(Fmt), std::string(Name), std::string(Reason)));
}

void CheckImageSize(std::string_view Fmt, std::string_view Name, std::int64_t W, std::int64_t H) {
  if (W <= 0 || H <= 0) RaiseImageError(Fmt, Name, "invalid image size");
  // W*H cannot overflow in 64 bits once both sides are at most 32768; 16384x8192 is 2^27 and
  // exceeds the 2^26 limit.
  if (W > kMaxImageSide || H > kMaxImageSide || W * H > kMaxImagePixels)
    RaiseImageError(Fmt, Name, Format("image too large (%dx%d)", W, H));
}

std::vector<std::uint8_t> ReadRest(TStream& Stream) { return Stream.ReadAll(); }

}  // namespace kw
