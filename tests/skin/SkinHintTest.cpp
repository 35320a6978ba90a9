// The skinned hint on a headless screen of two monitors: which side of the control the hint
// takes near each edge of each monitor's work area, the application's own hints without the
// component (or with it switched off), a custom picture, and the picture's pointer.
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/StdCtrls.h"
#include "src/popups/uKwSkinHint.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class SkinHint : public VclTest {
 public:
  // Two monitors side by side, 1000 px wide each, whose work areas stop 40 px short of the 800 px
  // screen bottom; they are set before VclTest::SetUp runs. The mouse is parked at (5,5), which
  // lies outside Main at 300..600 and so on no control.
  void SetUp() override {
    Drv.SetMonitors(
        {{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96, true}, {{1000, 0, 2000, 800}, {1000, 0, 2000, 760}, 96, false}});
    VclTest::SetUp();
    Main = MakeForm({300, 300, 600, 500});
    Drv.MoveMouse({5, 5});
    Run();
  }
  // A control of Size at the screen point At (its top-left), with a hint.
  TButton* ControlAt(TPoint At, TSize Size, const std::string& Hint = "A hint that is not short at all") {
    auto* f = MakeForm({0, 0, 10, 10});
    const TPoint org = f->ClientToScreen({0, 0});
    f->SetBounds(At.X - (org.X - f->GetLeft()), At.Y - (org.Y - f->GetTop()), Size.cx + 40, Size.cy + 40);
    auto* b = Make<TButton>(f, {0, 0, Size.cx, Size.cy});
    b->SetHint(Hint);
    b->SetShowHint(true);
    Run();
    return b;
  }
  // The mouse enters at the centre, then a 1 px nudge after 50 ms gives a move inside the control,
  // and 1000 ms are advanced for the pause; the result is whatever hint window the application
  // holds, possibly null.
  THintWindow* ShowHintOf(TControl* C) {
    Drv.MoveMouse(Center(C));
    Drv.Advance(50);
    Drv.MoveMouse(Center(C) + TPoint{1, 0});
    Drv.Advance(1000);
    return GetApplication()->GetHintWindow();
  }
  static TRect WindowRect(HWND W) {
    RECT r{};
    GetWindowRect(W, r);
    return r;
  }
  TForm* Main = nullptr;
};

TEST_F(SkinHint, SideStaysInsideTheControlsMonitor) {
  new TKwSkinHint(Main);
  struct TCase {
    const char* Name;
    TPoint At;
    TSize Size;
    THintDirection Expected;
    TRect Work;
  };
  // Bottom case: 725 + 24 ends at 749, 11 px above the 760 work bottom, so the hint goes up. Right
  // edge: 935 + 60 ends at 995, and the room on the second monitor does not count, so it goes
  // left. At y = 2 there is no room above, so it goes down.
  const TCase cases[] = {
      {"middle of the first monitor", {400, 300}, {80, 24}, hdDown, {0, 0, 1000, 760}},
      {"bottom of the first monitor", {400, 725}, {80, 24}, hdUp, {0, 0, 1000, 760}},
      {"right edge of the first monitor, the second beside it", {935, 300}, {60, 24}, hdLeft, {0, 0, 1000, 760}},
      {"bottom-right corner of the second monitor", {1935, 725}, {60, 24}, hdLeft, {1000, 0, 2000, 760}},
      {"left edge of the second monitor", {1002, 300}, {16, 24}, hdRight, {1000, 0, 2000, 760}},
      {"top of the second monitor, short of room above", {1500, 2}, {80, 24}, hdDown, {1000, 0, 2000, 760}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TButton* b = ControlAt(c.At, c.Size);
    auto* w = dynamic_cast<TKwSkinHintWindow*>(ShowHintOf(b));
    ASSERT_TRUE(w);
    ASSERT_TRUE(IsWindowVisible(w->GetHandle()));
    EXPECT_EQ(w->GetHintControl(), b);
    EXPECT_EQ(w->GetHintDirection(), c.Expected);
    const TRect r = WindowRect(w->GetHandle());
    // The whole hint window must lie inside the work area of the monitor holding the control, not
    // merely on the screen.
    EXPECT_GE(r.Left, c.Work.Left);
    EXPECT_GE(r.Top, c.Work.Top);
    EXPECT_LE(r.Right, c.Work.Right);
    EXPECT_LE(r.Bottom, c.Work.Bottom);
    // Off every control first: the application forgets the hint control before it goes.
    Drv.MoveMouse({5, 5});
    Run();
    GetApplication()->CancelHint();
    // The hint is cancelled before the host form goes, so no hint outlives its control.
    delete b->GetParentForm();
    Run();
  }
}

TEST_F(SkinHint, PlatformHintsWithoutTheComponentOrWithItOff) {
  TButton* b = ControlAt({400, 300}, {80, 24});
  THintWindow* w = ShowHintOf(b);
  ASSERT_TRUE(w);
  EXPECT_EQ(dynamic_cast<TKwSkinHintWindow*>(w), nullptr);
  GetApplication()->CancelHint();
  auto* k = new TKwSkinHint(Main);
  Drv.MoveMouse({5, 5});
  Run();
  EXPECT_NE(dynamic_cast<TKwSkinHintWindow*>(ShowHintOf(b)), nullptr);
  // Switching off must bring back the application's own hint window even though the component
  // still exists.
  k->SetEnabled(false);
  Drv.MoveMouse({5, 5});
  Run();
  EXPECT_EQ(dynamic_cast<TKwSkinHintWindow*>(ShowHintOf(b)), nullptr);
  // Re-enabled before deletion, so the last check shows that deletion alone restores the
  // application's hints.
  k->SetEnabled(true);
  delete k;
  Drv.MoveMouse({5, 5});
  Run();
  EXPECT_EQ(dynamic_cast<TKwSkinHintWindow*>(ShowHintOf(b)), nullptr);
}

TEST_F(SkinHint, CustomPictureIsShownAtItsOwnSize) {
  auto* k = new TKwSkinHint(Main);
  // The handler hands over a 100x40 bitmap; the window must take that size rather than one
  // measured from the hint text.
  k->SetOnCustomHint([](TControl*, TBitmap32*& Bmp) {
    Bmp = new TBitmap32;
    Bmp->SetSize(100, 40);
    Bmp->Clear(0xFF00FF00);
  });
  auto* w = ShowHintOf(ControlAt({400, 300}, {80, 24}));
  ASSERT_TRUE(w);
  const TRect r = WindowRect(w->GetHandle());
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(static_cast<TKwSkinHintWindow*>(w)->GetPicture().GetPixel(50, 20), 0xFF00FF00u);
}

// The bubble below the control: body in the hint colour framed, the pointer's tip at the top
// centre, the corners beside the pointer clear; the text is Unicode.
TEST_F(SkinHint, PictureOfABubbleBelow) {
  auto* k = new TKwSkinHint(Main);
  // TColor holds red in its low byte, so 0x00FFFF is read back from the 32-bit picture as
  // 0xFFFFFF00 with full alpha, and 0xFF0000 as 0xFF0000FF.
  k->SetHintColor(TColor(0x00FFFF));   // yellow
  k->SetFrameColor(TColor(0xFF0000));  // blue
  auto* w = dynamic_cast<TKwSkinHintWindow*>(ShowHintOf(ControlAt({400, 300}, {80, 24}, "Ünïcødé 提示")));
  ASSERT_TRUE(w);
  ASSERT_EQ(w->GetHintDirection(), hdDown);
  const TBitmap32& p = w->GetPicture();
  const int W = p.GetWidth(), H = p.GetHeight();
  // The corner at (2,2) is beside the pointer and must stay fully transparent, all four bytes
  // zero.
  EXPECT_EQ(p.GetPixel(2, 2), 0u) << "beside the pointer";
  EXPECT_TRUE(Near(p.GetPixel(0, H / 2), 0xFF0000FF)) << "frame";
  EXPECT_TRUE(Near(p.GetPixel(4, H - 3), 0xFFFFFF00)) << "body";
  EXPECT_TRUE(Near(p.GetPixel(W / 2, 6), 0xFFFFFF00, 40)) << "inside the pointer";
  // Only the alpha byte is checked at the tip, one row below the top.
  EXPECT_GT(p.GetPixel(W / 2, 1) >> 24, 0x40u) << "the tip";
  EXPECT_EQ(GetApplication()->GetHintWindow()->GetText(), "Ünïcødé 提示");
}

TEST_F(SkinHint, FormFileRoundTrip) {
  std::string text = R"(object D: TDataModule
  object H: TKwSkinHint
    AutoPosition = False
    HintDirection = hdRight
    HintColor = clWhite
    HintPauseTime = 300
    Enabled = False
  end
end
)";
  // The second pass reads the text the first pass wrote, so both the reader and the writer must
  // keep every property.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* d = new TDataModule(nullptr);
    ReadComponentFromText(text, d);
    auto* h = dynamic_cast<TKwSkinHint*>(d->FindComponent("H"));
    ASSERT_TRUE(h) << text;
    EXPECT_FALSE(h->GetAutoPosition());
    EXPECT_EQ(h->GetHintDirection(), hdRight);
    EXPECT_EQ(h->GetHintPauseTime(), 300);
    EXPECT_FALSE(h->GetEnabled());
    // HintHidePauseTime is absent from the text, yet it must read as 2000 on both passes.
    EXPECT_EQ(h->GetHintHidePauseTime(), 2000);
    text = ComponentToText(d);
    delete d;
  }
}

}  // namespace
}  // namespace kw::test
