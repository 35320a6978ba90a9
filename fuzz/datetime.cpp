// Pattern-driven date parsing and formatting must never crash on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view in(reinterpret_cast<const char*>(Data), Size);
  // The first line is the pattern and the rest is the text; without a newline, cut is npos, so the
  // whole input becomes the pattern and the text is empty.
  const std::size_t cut = in.find('\n');
  const std::string_view pattern = in.substr(0, cut);
  const std::string_view text = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  kw::TDateTime d;
  // A date is formatted with the pattern only after the scan accepts it.
  if (kw::TryScanDateTime(pattern, text, d)) (void)kw::FormatDateTime(pattern, d);
  (void)kw::FormatDateTime(pattern, 45351.5);
  (void)kw::Utf8ToUtf32(in);
  return 0;
}
