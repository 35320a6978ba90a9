// Any text must parse into a tree (or none) and render without a crash, a hang or unbounded
// memory: the tag scanner, attribute scanner, style sheets, animation begin model, path data
// and the renderer all see the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/engines/uKwSvgRender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  float w, h;
  (void)kw::GetSvgOriginalSize(text, w, h);
  (void)kw::FlattenSvgPathData(text);
  kw::TKwSvgDocument doc(text);
  kw::TBitmap32 b;
  // The target size and options come from the input's length, so every size gets its turn.
  const int side = 1 + static_cast<int>(Size % 48);
  doc.RenderAt(&b, side, 1 + static_cast<int>(Size % 31), 0, 0x80336699, Size % 2 == 0, 1);
  return 0;
}
