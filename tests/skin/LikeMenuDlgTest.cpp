// The menu-like dialog on the headless window system: presses outside the armed window close
// it once, presses inside do not, the pointer is captured only while it is outside, losing
// activation closes it wherever the pointer is, and a watched control that goes away first
// leaves nothing behind.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/StdCtrls.h"
#include "src/popups/uKwLikeMenuDlg.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class LikeMenuDlg : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Main = MakeForm({100, 100, 500, 400});
    Popup = MakeForm({600, 100, 800, 300});
    Inner = Make<TButton>(Popup, {20, 20, 120, 50});
    Inner->SetOnClick([this](TObject*) { ++InnerClicks; });
    Dlg = new TKwLikeMenuDlg(Popup);
    Dlg->SetOnMouseClickOutside([this](TObject* Sender) {
      EXPECT_EQ(Sender, Dlg);
      ++Outside;
    });
    Drv.MoveMouse(Center(Popup));
    Run();
    Dlg->Capture(Popup);
    Drv.Advance(40);
  }
  HWND PopupWnd() { return Popup->GetHandle(); }

  TForm* Main = nullptr;
  TForm* Popup = nullptr;
  TButton* Inner = nullptr;
  TKwLikeMenuDlg* Dlg = nullptr;
  int Outside = 0;
  int InnerClicks = 0;
};

TEST_F(LikeMenuDlg, PressesOutsideCloseOncePressesInsideDoNot) {
  struct TCase {
    const char* Name;
    TPoint At;
    TMouseButton Button;
    int Expected;
  };
  const TCase cases[] = {
      {"left press inside", {700, 200}, mbLeft, 0},
      {"right press inside", {700, 200}, mbRight, 0},
      {"left press on another form", {300, 250}, mbLeft, 1},
      {"right press on the bare screen", {1000, 600}, mbRight, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Outside = 0;
    Dlg->Capture(Popup);
    Drv.MoveMouse(c.At);
    Drv.Advance(40);
    Drv.Click(c.At, c.Button);
    Drv.Advance(40);
    EXPECT_EQ(Outside, c.Expected);
    EXPECT_EQ(Dlg->IsArmed(), c.Expected == 0);
    if (c.Expected) {
      EXPECT_NE(GetCapture(), PopupWnd());
    }
  }
}

TEST_F(LikeMenuDlg, CaptureOnlyWhileThePointerIsOutside) {
  Drv.MoveMouse({900, 500});
  Drv.Advance(20);
  EXPECT_EQ(GetCapture(), PopupWnd());
  EXPECT_TRUE(Dlg->HoldsCapture());
  // Back inside: released within one watch period, so the window's own button works.
  Drv.MoveMouse(Center(Inner));
  Drv.Advance(20);
  EXPECT_EQ(GetCapture(), nullptr);
  Drv.Click(Center(Inner));
  Run();
  EXPECT_EQ(InnerClicks, 1);
  EXPECT_EQ(Outside, 0);
  EXPECT_TRUE(Dlg->IsArmed());
}

TEST_F(LikeMenuDlg, LosingActivationClosesWithThePointerInsideOrOutside) {
  for (TPoint at : {TPoint{700, 200}, TPoint{1000, 600}}) {
    SCOPED_TRACE(at.X);
    Outside = 0;
    SetActiveWindow(PopupWnd());
    Run();
    Dlg->Capture(Popup);
    Drv.MoveMouse(at);
    Drv.Advance(40);
    SetActiveWindow(Main->GetHandle());
    Run();
    EXPECT_EQ(Outside, 1);
    EXPECT_FALSE(Dlg->IsArmed());
  }
}

// After a stop, a further press outside is answered once more, 200 ms later.
TEST_F(LikeMenuDlg, PressAfterStopIsAnsweredAgainLater) {
  Drv.MoveMouse({1000, 600});
  Drv.Advance(40);
  Drv.Click({1000, 600});
  Drv.Advance(10);
  ASSERT_EQ(Outside, 1);
  // Nothing holds the pointer now: this press goes to the form under it, then the stopped
  // dialog's window sees a press of its own.
  SendMessage(PopupWnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(-50, -50));
  Drv.Advance(100);
  EXPECT_EQ(Outside, 1);
  Drv.Advance(150);
  EXPECT_EQ(Outside, 2);
}

TEST_F(LikeMenuDlg, ClosingFromTheEventFreesTheWindowSafely) {
  const HWND popup = PopupWnd();
  Dlg->SetOnMouseClickOutside([this](TObject*) {
    ++Outside;
    Popup->Release();
  });
  Drv.MoveMouse({1000, 600});
  Drv.Advance(40);
  Drv.Click({1000, 600});
  Drv.Advance(40);
  EXPECT_EQ(Outside, 1);
  EXPECT_FALSE(IsWindow(popup));
}

// A watched control destroyed before the dialog: nothing is restored onto it, and the
// dialog stays usable for the next window.
TEST_F(LikeMenuDlg, WatchedControlDestroyedFirst) {
  auto* own = new TKwLikeMenuDlg(Main);
  TForm* other = MakeForm({600, 400, 700, 500});
  own->Capture(other);
  Drv.Advance(40);
  delete other;
  Drv.Advance(40);
  EXPECT_EQ(own->GetDestWin(), nullptr);
  own->Capture(Popup);
  EXPECT_TRUE(own->IsArmed());
  delete own;  // gives Popup its procedure back: messages still reach the form
  Drv.Click(Center(Inner));
  Run();
  EXPECT_EQ(InnerClicks, 1);
}

TEST_F(LikeMenuDlg, FormFileRoundTrip) {
  std::string text = R"(object D: TDataModule
  object M: TKwLikeMenuDlg
    AnyClickCancel = True
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TDataModule(nullptr);
    ReadComponentFromText(text, f);
    auto* m = dynamic_cast<TKwLikeMenuDlg*>(f->FindComponent("M"));
    ASSERT_TRUE(m) << text;
    EXPECT_TRUE(m->GetAnyClickCancel());
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
