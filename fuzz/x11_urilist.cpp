// Dropped-file lists, the resource string and XSETTINGS blobs come from other X clients: any
// bytes are safe.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drivers/x11/X11Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view in(reinterpret_cast<const char*>(Data), Size);
  for (auto& f : kw::ParseUriList(in))
    if (f.empty() || f[0] != '/') __builtin_trap();  // only absolute local paths come out
  int dpi = kw::ParseXftDpi(in);
  if (dpi < 24 || dpi > 960) __builtin_trap();
  int value = 0;
  kw::ParseXSettingsInt(in, "Net/DoubleClickTime", value);
  return 0;
}
