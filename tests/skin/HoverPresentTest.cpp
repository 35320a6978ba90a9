// A hover over one skinned button repaints that button and nothing else: one present on
// the headless driver, whose rectangles are exactly the button's area, and a screen that
// matches a full composition afterwards.
#include "platform/vcl/Forms.h"
#include "platform/win/Compositor.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/forms/uKwSkinForm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class HoverPresent : public VclTest {
 public:
  void TearDown() override {
    FreeKwSkinResManager();
    VclTest::TearDown();
  }
};

TRegion RegionOf(const std::vector<TRect>& Rects) {
  TRegion r;
  for (const TRect& x : Rects) r.Union(x);
  return r;
}

TEST_F(HoverPresent, OneHoverIsOnePresentOfTheButton) {
  for (bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skinned form" : "plain form");
    TForm* f = MakeForm();
    if (skinned) new TKwSkinForm(f);
    auto* a = Make<TKwSkinButton>(f, {20, 20, 120, 50});
    auto* b = Make<TKwSkinButton>(f, {140, 20, 240, 50});
    a->SetCaption("One");
    b->SetCaption("Two");
    Drv.MoveMouse(f->ClientToScreen({300, 200}));
    Run();
    const int before = Drv.PresentCount();
    Drv.MoveMouse(Center(b));
    Run();
    EXPECT_EQ(Drv.PresentCount() - before, 1);
    EXPECT_EQ(Drv.LastPresentedWindow(), f->GetHandle());
    RECT w;
    GetWindowRect(f->GetHandle(), w);
    const TPoint o = b->ClientToScreen({0, 0});
    const TRect button(o.X - w.Left, o.Y - w.Top, o.X - w.Left + b->GetWidth(), o.Y - w.Top + b->GetHeight());
    EXPECT_TRUE(TRegion::Combine(RegionOf(Drv.LastPresentedRects()), TRegion(button), RGN_XOR).IsEmpty());

    // What the cached screen shows is what a full composition shows.
    auto shot = Drv.Snapshot();
    TBitmap32 full;
    ComposeScreen(full, Drv.ScreenRect(), Drv.Background);
    const TRect area = f->GetBoundsRect();
    for (int y = area.Top; y < area.Bottom; y += 3)
      for (int x = area.Left; x < area.Right; x += 3)
        ASSERT_EQ(shot->GetPixel(x, y), full.GetPixel(x, y)) << x << "," << y;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
