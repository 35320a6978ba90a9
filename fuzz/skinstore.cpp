// The image store's form (text or binary) and its Bitmap.Data records must load or fail with
// a clear error, never crash; a failed load leaves the store as it was, and a store that
// loaded writes a text form that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "src/resources/uKwSkinImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0] % 3;
  ++Data;
  --Size;
  if (Mode == 2) {
    kw::TBitmap32 B(3, 2);
    B.Clear(0xFF102030);
    kw::TReadOnlyMemoryStream S(Data, static_cast<std::int64_t>(Size));
    try {
      kw::ReadBitmapData(B, S);
      if (std::int64_t{B.GetWidth()} * B.GetHeight() * 4 + 8 != static_cast<std::int64_t>(Size)) std::abort();
    } catch (const kw::Exception&) {
      if (B.GetWidth() != 3 || B.GetHeight() != 2 || B.GetPixel(2, 1) != 0xFF102030) std::abort();
    }
    return 0;
  }
  kw::TKwSkinImageList Store(nullptr);
  Store.SetName("Fuzz");
  Store.GetBitmaps()->Add()->SetResID("Kept");
  const std::string Before = Store.SaveToText();
  try {
    if (Mode == 0)
      Store.LoadFromText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    else {
      kw::TReadOnlyMemoryStream S(Data, static_cast<std::int64_t>(Size));
      Store.LoadFromStream(S);
    }
  } catch (const kw::Exception&) {
    if (Store.SaveToText() != Before) std::abort();
    return 0;
  }
  const std::string Text = Store.SaveToText();
  kw::TKwSkinImageList Again(nullptr);
  Again.SetName("Fuzz");
  Again.LoadFromText(Text);
  if (Again.SaveToText() != Text) std::abort();
  return 0;
}
