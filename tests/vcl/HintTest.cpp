// Hints over controls: the pause, CM_HINTSHOW adjusting or cancelling, disabled controls, the
// hide pause and a replaced hint window class.
#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"

namespace kw::test {
namespace {

// Fixture for the hint tests: a paint box with a hint, a 500 ms show pause and a 2500 ms hide
// pause. Run() lets the form settle before the mouse moves.
class HintTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
    Box = Make<TPaintBox>(Form, {20, 20, 120, 80});
    Box->SetHint("Paint here");
    Box->SetShowHint(true);
    GetApplication()->SetHintPause(500);
    GetApplication()->SetHintHidePause(2500);
    Run();
  }
  // The hint window may not exist, or may have no handle yet, before the first hint, so both are
  // checked before visibility.
  bool HintShown() {
    THintWindow* h = GetApplication()->GetHintWindow();
    return h && h->HandleAllocated() && IsWindowVisible(h->GetHandle());
  }
  TForm* Form = nullptr;
  TPaintBox* Box = nullptr;
};

TEST_F(HintTest, AppearsAfterThePauseAndHidesAfterTheHidePause) {
  Drv.MoveMouse(Center(Box));
  // At 450 ms the 500 ms pause has not elapsed. After another 100 ms (550 in total) it has, and
  // 2600 ms more passes the 2500 ms hide pause.
  Drv.Advance(450);
  EXPECT_FALSE(HintShown());
  Drv.Advance(100);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(GetApplication()->GetHintWindow()->GetText(), "Paint here");
  Drv.Advance(2600);
  EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, LeavingTheControlCancelsIt) {
  Drv.MoveMouse(Center(Box));
  Drv.Advance(300);
  // The mouse leaves the box at 300 ms, before the pause ends, so no hint appears even 600 ms
  // later.
  Drv.MoveMouse(Form->ClientToScreen({300, 250}));
  Drv.Advance(600);
  EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, DisabledControlsShowTheirHint) {
  Box->SetEnabled(false);
  Drv.MoveMouse(Center(Box));
  Drv.Advance(600);
  EXPECT_TRUE(HintShown());
}

struct THintShowCase {
  const char* Name;
  LRESULT Result;
  std::string NewText;
  bool Shown;
  std::string Text;
};
// A nonzero result cancels the hint, a non-empty NewText replaces HintStr, and an empty one leaves
// the control's own hint in place.
const THintShowCase kHintShow[] = {
    {"Cancelled", 1, "", false, ""},
    {"Adjusted", 0, "Changed", true, "Changed"},
    {"Untouched", 0, "", true, "Paint here"},
};

class HintShow : public HintTest, public ::testing::WithParamInterface<THintShowCase> {};

TEST_P(HintShow, ControlDecides) {
  const THintShowCase& c = GetParam();
  TWndMethod old = Box->WindowProc;
  // CM_HINTSHOW is answered here and not passed on, so only this hook decides the result.
  Box->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(M.LParam);
      EXPECT_EQ(info->HintControl, Box);
      if (!c.NewText.empty()) info->HintStr = c.NewText;
      M.Result = c.Result;
      return;
    }
    old(M);
  };
  Drv.MoveMouse(Center(Box));
  Drv.Advance(600);
  EXPECT_EQ(HintShown(), c.Shown);
  if (c.Shown) {
    EXPECT_EQ(GetApplication()->GetHintWindow()->GetText(), c.Text);
  }
  Box->WindowProc = old;
}

INSTANTIATE_TEST_SUITE_P(Cases, HintShow, ::testing::ValuesIn(kHintShow),
                         [](const auto& I) { return std::string(I.param.Name); });

class TWideHint : public THintWindow {
 public:
  using THintWindow::THintWindow;
  // Returns a fixed 222 by 33 rectangle, which shows up as the width of the hint window.
  TRect CalcHintRect(int, const std::string&) override { return {0, 0, 222, 33}; }
};

TEST_F(HintTest, ReplacedHintWindowClassIsUsed) {
  // The factory replaces the class used to create the application's hint window.
  GetApplication()->SetHintWindowClass([](TComponent* Owner) { return new TWideHint(Owner); });
  Drv.MoveMouse(Center(Box));
  Drv.Advance(600);
  ASSERT_TRUE(HintShown());
  EXPECT_NE(dynamic_cast<TWideHint*>(GetApplication()->GetHintWindow()), nullptr);
  EXPECT_EQ(GetApplication()->GetHintWindow()->GetWidth(), 222);
}

}  // namespace
}  // namespace kw::test
