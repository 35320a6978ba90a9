// Tips windows on the headless window system: where a tip goes for each direction and at the
// edges of the work area, closing after the pause (or never with a pause of 0), the close
// button, following the control's form, hiding with an inactive form, and the edit's tips.
#include <functional>
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinEdit.h"
#include "src/popups/uKwSkinTips.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Fixture: a 500x300 form at 100,100, a 200x26 edit at 40,40 as the anchor, and a tips component
// owned by the form.
class Tips : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 600, 400});
    Anchor = Make<TKwSkinEdit>(Form, {40, 40, 240, 66});
    T = new TKwSkinTips(Form);
    Run();
  }
  static TRect WindowRect(HWND W) {
    RECT r{};
    GetWindowRect(W, r);
    return r;
  }
  // The screen work area that placed tips must stay inside.
  TRect Work() { return GetScreen()->GetWorkAreaRect(); }

  TForm* Form = nullptr;
  TKwSkinEdit* Anchor = nullptr;
  TKwSkinTips* T = nullptr;
};

TEST_F(Tips, NothingToAnchorOpensNothing) {
  // An empty rect with no control gives no window and no open tip.
  EXPECT_EQ(T->Show("t", "text", TRect{}, nullptr), nullptr);
  EXPECT_EQ(T->OpenCount(), 0);
}

// The tip's rectangle for each direction, and tips pushed back inside the work area at each
// of its edges (keeping their size).
TEST_F(Tips, PlacementByDirectionAndInsideTheWorkArea) {
  const TRect work = Work();
  const TPoint tl = Anchor->ClientToScreen({0, 0});
  struct TCase {
    const char* Name;
    TTipsDirection Dir;
    TRect R;
    bool WithControl;
    std::function<void(const TRect&)> Check;
  };
  const TCase cases[] = {
      {"top: over the control's top-left, its width",
       hdTop,
       {},
       true,
       [&](const TRect& r) {
         EXPECT_EQ(r.TopLeft(), tl);
         EXPECT_EQ(r.Width(), Anchor->GetWidth());
       }},
      {"bottom: ends at the control's bottom",
       hdBottom,
       {},
       true,
       [&](const TRect& r) { EXPECT_EQ(r.Bottom, tl.Y + Anchor->GetHeight()); }},
      {"custom at the right edge",
       hdCustom,
       {work.Right - 50, 300, work.Right + 150, 340},
       false,
       [&](const TRect& r) {
         EXPECT_EQ(r.Right, work.Right);
         EXPECT_EQ(r.Width(), 200);
       }},
      {"custom at the bottom edge",
       hdCustom,
       {300, work.Bottom - 10, 500, work.Bottom + 30},
       false,
       [&](const TRect& r) {
         EXPECT_EQ(r.Bottom, work.Bottom);
         EXPECT_EQ(r.Height(), 40);
       }},
      {"custom past the top-left corner",
       hdCustom,
       {work.Left - 80, work.Top - 20, work.Left + 120, work.Top + 20},
       false,
       [&](const TRect& r) { EXPECT_EQ(r.TopLeft(), work.TopLeft()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND w = T->Show("", "A short tip", c.Dir, c.R, c.WithControl ? Anchor : nullptr);
    ASSERT_NE(w, nullptr);
    Run();
    EXPECT_TRUE(IsWindowVisible(w));
    const TRect r = WindowRect(w);
    c.Check(r);
    EXPECT_TRUE(work.Contains(r.TopLeft()));
    // Each case closes its tip before the next, so OpenCount returns to 0.
    T->CloseSubTipsWindow();
    EXPECT_EQ(T->OpenCount(), 0);
  }
}

// After the pause the tip fades out over 500 ms (its alpha only falls), then its window is
// gone; with a pause of 0 it stays opaque.
TEST_F(Tips, FadesOutAfterThePauseUnlessItIsZero) {
  for (int pause : {3500, 0}) {
    SCOPED_TRACE(pause);
    T->SetPauseTime(pause);
    HWND w = T->Show("Title", "text", TRect{}, Anchor);
    // At 3400 ms, just before the 3500 pause, the tip is open and not fading.
    Drv.Advance(3400);
    ASSERT_EQ(T->OpenCount(), 1);
    EXPECT_FALSE(T->OpenTip(0)->IsFading());
    Drv.Advance(100);
    if (!pause) {
      // With a pause of 0, the tip is still open, not fading and not below full alpha 5500 ms
      // after showing.
      Drv.Advance(2000);
      ASSERT_EQ(T->OpenCount(), 1);
      EXPECT_FALSE(T->OpenTip(0)->IsFading());
      BYTE a = 0;
      EXPECT_FALSE(GetLayeredWindowAttributes(w, nullptr, &a, nullptr) && a < 255);
      T->CloseSubTipsWindow();
      continue;
    }
    // Starts above any byte value, so the first sample always passes the falling check.
    int last = 256;
    // Eight samples, 60 ms apart, during the 500 ms fade: alpha falls strictly and stays above 0,
    // ending under 64.
    for (int t = 0; t < 480; t += 60) {
      Drv.Advance(60);
      SCOPED_TRACE(t);
      ASSERT_TRUE(IsWindowVisible(w));
      BYTE a = 0;
      ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &a, nullptr));
      EXPECT_LT(a, last);
      EXPECT_GT(a, 0);
      last = a;
    }
    EXPECT_LT(last, 64);
    Drv.Advance(40);
    // After 540 ms of fading the tip is closed and its window destroyed.
    EXPECT_EQ(T->OpenCount(), 0);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(Tips, CloseButtonClosesAndPointerMovesRestartTheCountdown) {
  HWND w = T->Show("Title", "text", TRect{}, Anchor);
  Run();
  TKwSkinTipsWindow* tip = T->OpenTip(0);
  const TRect close = tip->GetCloseButtonRect();
  ASSERT_FALSE(close.IsEmpty());
  const TRect r = WindowRect(w);
  Drv.Advance(3000);
  Drv.MoveMouse({r.Left + 10, r.Top + 10});
  Drv.Advance(1000);
  EXPECT_EQ(T->OpenCount(), 1) << "the move restarted the countdown";
  // The close rect is in window coordinates, so it is offset by the window's top-left to click its
  // centre.
  Drv.Click({r.Left + (close.Left + close.Right) / 2, r.Top + (close.Top + close.Bottom) / 2});
  Run();
  EXPECT_EQ(T->OpenCount(), 0);
  EXPECT_FALSE(IsWindow(w)) << "the close button closes at once, without fading";
}

TEST_F(Tips, FollowsTheFormAndHidesWithItsDeactivation) {
  T->SetHideOfParentDeactivate(true);
  HWND w = T->Show("", "text", TRect{}, Anchor);
  Run();
  const TRect before = WindowRect(w);
  Form->SetBounds(Form->GetLeft() + 30, Form->GetTop() + 20, Form->GetWidth(), Form->GetHeight());
  Drv.Advance(50);
  const TRect after = WindowRect(w);
  // After moving the form by 30,20, the tip moves by the same amount within 50 ms.
  EXPECT_EQ(after.Left - before.Left, 30);
  EXPECT_EQ(after.Top - before.Top, 20);
  TForm* other = MakeForm({700, 100, 900, 300});
  other->SetFocus();
  Drv.Advance(50);
  // Activating another form hides the tip, and reactivating Form shows it again, because
  // HideOfParentDeactivate is set.
  EXPECT_FALSE(IsWindowVisible(w));
  Form->SetFocus();
  Drv.Advance(50);
  EXPECT_TRUE(IsWindowVisible(w));
}

// The edit's tip sits right of it, vertically centred, and typing closes it.
TEST_F(Tips, EditTipRightOfTheEditClosesOnTyping) {
  Anchor->SetFocus();
  HWND w = Anchor->GetTips()->Show("数字 only");
  Run();
  ASSERT_NE(w, nullptr);
  const TRect r = WindowRect(w);
  // The edit tip starts 5 px past the edit's right edge, and its centre lies within 6 px of the
  // edit's vertical middle.
  EXPECT_EQ(r.Left, Anchor->ClientToScreen({Anchor->GetWidth() + 5, 0}).X);
  EXPECT_NEAR((r.Top + r.Bottom) / 2.0, Anchor->ClientToScreen({0, Anchor->GetHeight() / 2}).Y, 6);
  Drv.Text("x");
  Run();
  EXPECT_EQ(Anchor->GetTips()->OpenCount(), 0);
}

TEST_F(Tips, FormFileRoundTrip) {
  std::string text = R"(object D: TDataModule
  object T: TKwSkinTips
    AlignmentVertical = taVerticalCenter
    TipsDirection = hdBottom
    TipsColor = clWhite
    PauseTime = 0
    CloseButtonVisible = False
  end
end
)";
  // Pass 1 reads the text written by pass 0, so each property must round-trip.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TDataModule(nullptr);
    ReadComponentFromText(text, f);
    auto* t = dynamic_cast<TKwSkinTips*>(f->FindComponent("T"));
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(t->GetAlignmentVertical(), taVerticalCenter);
    EXPECT_EQ(t->GetTipsDirection(), hdBottom);
    EXPECT_EQ(t->GetPauseTime(), 0);
    EXPECT_FALSE(t->GetCloseButtonVisible());
    text = ComponentToText(f);
    // The written text must not contain FrameColor, which the source text never sets.
    EXPECT_EQ(text.find("FrameColor"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
