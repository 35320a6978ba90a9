// Drawing text whose glyphs are cached must not allocate: counts operator new calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/text/DrawText.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t Size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }

namespace kw {
namespace {

TEST(GlyphCache, HitPathDoesNotAllocate) {
  TFont font;
  font.SetSize(9);
  TBitmap32 b(300, 60);
  b.Clear(0xFFFFFFFF);
  // Texts drawn in turn, as controls repainting: the first round fills the glyph cache,
  // the second must find everything there (and reshapes, the texts alternating).
  const char* texts[] = {"The quick brown fox", "\xE6\x96\x87\xE4\xB8\xAD fox", "jumps over the lazy dog",
                         "&Options..."};
  long allocations[2] = {0, 0};
  for (long& count : allocations) {
    const long before = gAllocations.load();
    for (const char* t : texts) {
      TRect r{0, 0, 300, 60};
      DrawText(b, font, t, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      r = {0, 0, 40, 60};
      DrawText(b, font, t, r, DT_WORDBREAK);
      r = {0, 0, 60, 60};
      DrawText(b, font, t, r, DT_SINGLELINE | DT_END_ELLIPSIS);
      (void)TextWidth(font, t);
    }
    count = gAllocations.load() - before;
  }
  EXPECT_GT(allocations[0], 0);
  EXPECT_EQ(allocations[1], 0);
}

}  // namespace
}  // namespace kw
