// PNG decoding must turn any input into a picture or EInvalidGraphic, never a crash or hang;
// what decodes must encode again.
#include <cstddef>
#include <cstdint>

#include "platform/codecs/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  kw::TBitmap32 b;
  try {
    kw::LoadPNG(Data, Size, b, "fuzz.png");
  } catch (const kw::EInvalidGraphic&) {
    return 0;
  }
  if (std::int64_t(b.GetWidth()) * b.GetHeight() <= 4096) {
    kw::TPngSaveOptions o;
    o.ColorType = Size % 2 ? kw::pctPalette : kw::pctRGBAlpha;
    o.Interlaced = Size % 3 == 0;
    (void)kw::EncodePNG(b, o);
  }
  return 0;
}
