// Any text must parse into a tree (or none) and render without a crash, a hang or unbounded
// memory: the tag scanner, attribute scanner, style sheets, animation begin model, the
// timeline (SMIL and CSS animations at several times), path data and the renderer all see
// the input.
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
  // Animated frames: inside the duration, at its end, far past it, and with a looping
  // player's restart of the animations that end by themselves.
  if (doc.HasAnimation()) {
    const double d = doc.Duration();
    for (double t : {0.37, d, d + 1.5, 1e7}) doc.RenderAt(&b, side, side, t, 0, false, 1, doc.FiniteDuration());
  }
  return 0;
}
