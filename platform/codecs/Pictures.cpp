/*
 * Picks a decoder by looking at the leading bytes of the data, not at a file extension, then
 * passes the bytes to the PNG, JPEG or BMP loader. The stream and file overloads read everything
 * into memory and then call the buffer overload. The buffer overload returns the format it
 * detected.
 */
#include "platform/codecs/Pictures.h"

#include "platform/codecs/BmpImage.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/JpegImage.h"
#include "platform/codecs/PngImage.h"

namespace kw {

TImageFormat DetectImageFormat(const std::uint8_t* Data, std::size_t Size) {
  // The checks run in this order and the first match wins; ifUnknown comes back when none of them
  // recognises the bytes.
  if (IsPNG(Data, Size)) return ifPNG;
  if (IsJPEG(Data, Size)) return ifJPEG;
  if (IsBMP(Data, Size)) return ifBMP;
  return ifUnknown;
}

TImageFormat LoadPicture(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name) {
  const TImageFormat f = DetectImageFormat(Data, Size);
  switch (f) {
    case ifPNG: LoadPNG(Data, Size, Dst, Name); break;
    case ifJPEG: LoadJPEG(Data, Size, Dst, Name); break;
    case ifBMP: LoadBMP(Data, Size, Dst, Name); break;
    default: throw EInvalidGraphic(Format("Unknown picture format: %s", Name));
  }
  return f;
}

TImageFormat LoadPicture(TStream& Stream, TBitmap32& Dst, const std::string& Name) {
  const auto data = ReadRest(Stream);
  return LoadPicture(data.data(), data.size(), Dst, Name);
}

TImageFormat LoadPicture(const std::string& FileName, TBitmap32& Dst) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  // The file name becomes the Name quoted in any EInvalidGraphic message.
  return LoadPicture(f, Dst, FileName);
}

}  // namespace kw
