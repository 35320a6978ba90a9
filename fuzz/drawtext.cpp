// Text layout takes arbitrary bytes (captions from form files and skins): any bytes, any
// flags and any rectangle must lay out and draw without a crash or a hang.
#include "platform/text/DrawText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 6) return 0;
  static kw::TBitmap32 target(64, 32);
  static kw::TFont font;
  const unsigned format = (Data[0] | (Data[1] << 8) | (Data[2] << 16)) & 0x17E97F;
  const int width = static_cast<std::int8_t>(Data[3]);
  const int height = static_cast<std::int8_t>(Data[4]);
  font.SetStyle(kw::TFontStyles::FromBits(Data[5] & 0x0F));
  const std::string_view text(reinterpret_cast<const char*>(Data + 6), std::min<std::size_t>(Size - 6, 4096));
  kw::TRect r{-3, -2, -3 + width, -2 + height};
  kw::CalcTextRect(font, text, r, format);
  r = {-3, -2, -3 + width, -2 + height};
  kw::DrawText(target, font, text, r, format & ~kw::DT_CALCRECT);
  (void)kw::DrawTextLines(font, text, {0, 0, width, height}, format);
  return 0;
}

// fontconfig keeps a small allocation from its initialisation for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
