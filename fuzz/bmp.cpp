// BMP decoding (and format detection) must turn any input into a picture or EInvalidGraphic,
// never a crash or hang.
#include <cstddef>
#include <cstdint>

#include "platform/codecs/BmpImage.h"
#include "platform/codecs/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  kw::TBitmap32 b;
  try {
    // Every input is read as a bitmap file, and detection routes the signed ones.
    kw::LoadBMP(Data, Size, b, "fuzz.bmp");
  } catch (const kw::EInvalidGraphic&) {
  }
  try {
    if (kw::DetectImageFormat(Data, Size) == kw::ifBMP) kw::LoadPicture(Data, Size, b, "fuzz.bmp");
  } catch (const kw::EInvalidGraphic&) {
  }
  return 0;
}
