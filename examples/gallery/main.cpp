// The KwSkin gallery. Until the skinned controls exist it lists what the toolkit is made of.
#include <cstdio>
#include <string>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/DateUtils.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("KwSkin gallery\n");
  std::printf("  application directory: %s\n", kw::GetAppDir().c_str());
  std::printf("  started: %s\n", kw::FormatDateTime("yyyy-mm-dd hh:nn:ss", kw::Now()).c_str());
  std::printf("Layers built into this program:\n");
  std::printf("  rtl      strings, rounding, date/time, paths, streams, settings store, resources\n");
  std::printf("  gfx      32-bit ARGB bitmaps\n");
  std::printf("Nothing to show on screen yet: the window system and the skinned controls come next.\n");
  return 0;
}
