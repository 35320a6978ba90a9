// JPEG decoding must turn any input into a picture or EInvalidGraphic, never a crash or hang.
#include <cstddef>
#include <cstdint>

#include "platform/codecs/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  kw::TBitmap32 b;
  try {
    kw::LoadJPEG(Data, Size, b, "fuzz.jpg");
  } catch (const kw::EInvalidGraphic&) {
  }
  return 0;
}
