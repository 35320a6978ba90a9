// The application's icon: the toolkit's mark drawn at the sizes desktops ask for, and an
// icon set by the application kept as the application's own copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/AppIcon.h"
#include "platform/vcl/Forms.h"

namespace kw::test {
namespace {

int Red(TColor32 C) { return int((C >> 16) & 0xFF); }
int Green(TColor32 C) { return int((C >> 8) & 0xFF); }
int Blue(TColor32 C) { return int(C & 0xFF); }

// A transparent margin, an opaque blue tile, and the white letter's stem on it, at every size.
TEST(AppIcon, MarkAtEverySize) {
  const auto& sizes = DefaultApplicationIcon();
  ASSERT_EQ(sizes.size(), 3u);
  const int expected[] = {16, 32, 48};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const TBitmap32& b = *sizes[i];
    const int s = expected[i];
    SCOPED_TRACE(s);
    ASSERT_EQ(b.GetWidth(), s);
    ASSERT_EQ(b.GetHeight(), s);
    for (TPoint corner : {TPoint{0, 0}, TPoint{s - 1, 0}, TPoint{0, s - 1}, TPoint{s - 1, s - 1}})
      EXPECT_EQ(b.GetPixel(corner.X, corner.Y) >> 24, 0u);
    const TColor32 tile = b.GetPixel(s * 3 / 16, s / 2);
    EXPECT_EQ(tile >> 24, 0xFFu);
    EXPECT_GT(Blue(tile), Red(tile) + 80);
    const TColor32 stem = b.GetPixel(s * 34 / 100, s / 2);
    EXPECT_GT(std::min({Red(stem), Green(stem), Blue(stem)}), 0xE0);
  }
}

// The application keeps copies: the caller's bitmaps may change or go; empty entries are
// dropped, and an empty list brings the mark back.
TEST(AppIcon, ApplicationKeepsItsOwnCopies) {
  TApplication app(nullptr);
  EXPECT_EQ(app.GetIcon(), DefaultApplicationIcon());
  {
    TBitmap32 own(24, 24), none;
    own.Clear(0xFF336699);
    app.SetIcon({&own, nullptr, &none});
    own.Clear(0xFF000000);
  }
  const auto icon = app.GetIcon();
  ASSERT_EQ(icon.size(), 1u);
  EXPECT_EQ(icon[0]->GetWidth(), 24);
  EXPECT_EQ(icon[0]->GetPixel(3, 3), 0xFF336699u);
  app.SetIcon({});
  EXPECT_EQ(app.GetIcon(), DefaultApplicationIcon());
}

}  // namespace
}  // namespace kw::test
