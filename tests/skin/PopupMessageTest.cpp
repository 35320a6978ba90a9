// Notifications on the headless window system with its virtual clock: where they stack in
// the work area, how their height follows the text, the fade in, the pause, the hover that
// holds the pause (children included), the fade out, the push button and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/popups/uKwSkinPopupMessage.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Builds a 1920 by 1080 monitor at 96 DPI whose work area is the given rectangle; the tests vary
// only the work area.
TMonitorDesc Monitor(TRect Work) { return {{0, 0, 1920, 1080}, Work, 96, true}; }

class PopupMessage : public VclTest {
 public:
  // The work area stops 40 pixels above the screen bottom, so a notification in the first stacking
  // case ends at y 1039, not 1079.
  void SetUp() override {
    Drv.SetMonitors({Monitor({0, 0, 1920, 1040})});
    VclTest::SetUp();
    Main = MakeForm({100, 100, 500, 400});
    // Parks the pointer at 10,10, outside the main form and far from the bottom-right corner where
    // notifications appear, so none starts out hovered; tests move it back here to end a hover.
    Drv.MoveMouse({10, 10});
    M = new TKwSkinPopupMessage(Main);
    // Records the Sender of each close; the fade test shows it is the notification form itself,
    // with one entry per closed window.
    M->SetOnClose([this](TObject* Sender) { Closed.push_back(Sender); });
  }
  // Screen rectangle of the form's window as the window system reports it, compared whole with the
  // expected left, top, right and bottom.
  static TRect WindowRect(TForm* F) {
    RECT r{};
    GetWindowRect(F->GetHandle(), r);
    return r;
  }
  TForm* Main = nullptr;
  TKwSkinPopupMessage* M = nullptr;
  std::vector<TObject*> Closed;
};

TEST_F(PopupMessage, StackingInTheWorkArea) {
  struct TCase {
    const char* Name;
    TRect Work;
    bool AutoAlign;
    std::vector<TRect> Expected;  // left, top, right, bottom of each notification
  };
  // Short texts: 147 pixels high (the minimum body, the margins and the title band).
  const TCase cases[] = {
      {"upwards from the bottom-right corner",
       {0, 0, 1920, 1040},
       true,
       {{1691, 892, 1919, 1039}, {1691, 744, 1919, 891}, {1691, 596, 1919, 743}}},
      {"a new column to the left when the top is reached",
       {0, 0, 1920, 400},
       true,
       {{1691, 252, 1919, 399}, {1691, 104, 1919, 251}, {1462, 252, 1690, 399}}},
      {"back to the corner without AutoAlign",
       {0, 0, 1920, 400},
       false,
       {{1691, 252, 1919, 399}, {1691, 104, 1919, 251}, {1691, 252, 1919, 399}}},
      {"a work area that does not start at the origin",
       {100, 50, 1500, 600},
       true,
       {{1271, 452, 1499, 599}, {1271, 304, 1499, 451}, {1271, 156, 1499, 303}}},
  };
  // Worked numbers for the first case: bottom 1039 is one pixel inside the work area's 1040, top
  // 892 = 1039 - 147, and the next window ends at 891, one pixel above it. In the 400-high area a
  // third window would need top 103 - 147 = -44, above the work area, so with AutoAlign it starts
  // a new column ending at 1690; without AutoAlign it goes back to the corner.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Drv.SetMonitors({Monitor(c.Work)});
    // Closes everything between cases, so each case starts stacking from the corner of its own
    // work area.
    M->CloseAll();
    M->SetAutoAlign(c.AutoAlign);
    for (const TRect& e : c.Expected) {
      TKwSkinPopupForm* f = M->Popup("Title", "Short text");
      Run();
      EXPECT_EQ(WindowRect(f), e);
    }
  }
}

TEST_F(PopupMessage, PopupXYClosesTheOpenOnesAndSitsAboveThePoint) {
  M->Popup("a", "one");
  M->Popup("b", "two");
  Run();
  TKwSkinPopupForm* f = M->PopupXY("c", "three", miNone, 1900, 500);
  Run();
  // Top 352 = 499 - 147, the height of a short text.
  EXPECT_EQ(M->OpenCount(), 1);
  EXPECT_EQ(Closed.size(), 2u);
  // Held inside the work area's right edge, bottom one pixel above the point.
  EXPECT_EQ(WindowRect(f), (TRect{1691, 352, 1919, 499}));
}

// Each extra line of text makes the window at most one line taller: no jump where the text
// outgrows the minimum body.
TEST_F(PopupMessage, HeightGrowsSmoothlyWithTheText) {
  // Height of one text line at width 200, the most that each added line may add to the window.
  const int line = M->GetMsgHeight("x", 200);
  ASSERT_GT(line, 0);
  std::string text = "line";
  int last = 0;
  for (int n = 1; n <= 14; ++n, text += "\nline") {
    SCOPED_TRACE(n);
    // Measures each text in a notification of its own, with no earlier ones still open; the height
    // is read straight after Popup returns.
    M->CloseAll();
    const int h = M->Popup("t", text)->GetHeight();
    EXPECT_GE(h, last);
    if (last) {
      EXPECT_LE(h - last, line);
    }
    last = h;
  }
  // With 14 lines the window must be at least 14 line heights tall.
  EXPECT_GE(last, 14 * line) << "long texts are not cut";
}

TEST_F(PopupMessage, FadesInPausesFadesOutAndFreesItself) {
  TKwSkinPopupForm* f = M->Popup("t", "text");
  // Timeline from the popup: fully clear at once, partly opaque at 120 ms, opaque by 320 ms, still
  // in its pause at 4820 ms, fading by 5070 ms, and closed by 5470 ms.
  EXPECT_EQ(f->GetAlpha(), 0);
  Drv.Advance(120);
  EXPECT_GT(f->GetAlpha(), 0);
  EXPECT_LT(f->GetAlpha(), 255);
  Drv.Advance(200);
  EXPECT_EQ(f->GetAlpha(), 255);
  Drv.Advance(4500);
  EXPECT_FALSE(f->IsFadingOut());
  Drv.Advance(250);
  // ASSERT here, so that if the window has already closed the test stops before it reads f again.
  ASSERT_EQ(M->OpenCount(), 1);
  EXPECT_TRUE(f->IsFadingOut());
  EXPECT_LT(f->GetAlpha(), 255);
  Drv.Advance(400);
  EXPECT_EQ(M->OpenCount(), 0);
  ASSERT_EQ(Closed.size(), 1u);
  EXPECT_EQ(Closed[0], f);
}

// The pointer on the text (a child control) holds the pause; leaving starts it over.
TEST_F(PopupMessage, HoverHoldsThePauseChildrenIncluded) {
  TKwSkinPopupForm* f = M->Popup("t", "text");
  Drv.Advance(3000);
  // The pointer arrives 3000 ms into the pause and stays for 20 s, far past the 4820 to 5070 ms in
  // which an unhovered pause ends.
  Drv.MoveMouse(Center(f->GetMsg()));
  Drv.Advance(20000);
  EXPECT_EQ(M->OpenCount(), 1);
  EXPECT_TRUE(f->IsHovered());
  Drv.MoveMouse({10, 10});
  // Leaving restarts the whole pause rather than resuming it: the window is still open 4800 ms
  // later and gone 5600 ms later.
  Drv.Advance(4800);
  EXPECT_EQ(M->OpenCount(), 1) << "the pause restarted when the pointer left";
  Drv.Advance(800);
  EXPECT_EQ(M->OpenCount(), 0);
}

TEST_F(PopupMessage, HoverDuringTheFadeOutMakesItOpaqueAgain) {
  TKwSkinPopupForm* f = M->Popup("t", "text");
  Drv.Advance(5200);
  ASSERT_TRUE(f->IsFadingOut());
  // A point 5 pixels in from the left edge and 60 down from the top lies inside the window, so the
  // window becomes hovered in the middle of its fade.
  Drv.MoveMouse({f->GetLeft() + 5, f->GetTop() + 60});
  Drv.Advance(150);
  // Within 150 ms the fade-out is cancelled and alpha is back to full; leaving again then restarts
  // the full pause.
  EXPECT_FALSE(f->IsFadingOut());
  EXPECT_EQ(f->GetAlpha(), 255);
  Drv.MoveMouse({10, 10});
  Drv.Advance(4800);
  EXPECT_EQ(M->OpenCount(), 1);
  Drv.Advance(800);
  EXPECT_EQ(M->OpenCount(), 0);
}

TEST_F(PopupMessage, ClosePauseZeroStaysAfterHover) {
  // With a zero pause, a notification that has been hovered stays open at full opacity, here for a
  // minute after the pointer leaves.
  M->SetClosePause(0);
  TKwSkinPopupForm* f = M->Popup("t", "text");
  Drv.MoveMouse(Center(f));
  Drv.Advance(500);
  Drv.MoveMouse({10, 10});
  Drv.Advance(60000);
  EXPECT_EQ(M->OpenCount(), 1);
  EXPECT_EQ(f->GetAlpha(), 255);
}

TEST_F(PopupMessage, PushButtonRaisesItsEventThenCloses) {
  // With animation off, the button is clicked right after Run(), with no clock advance.
  M->SetActiveAnimate(false);
  M->GetButton()->SetVisible(true);
  M->GetButton()->SetCaption("Open");
  std::vector<std::string> log;
  M->SetOnButtonClick([&](TObject* Sender) {
    log.push_back("button");
    // The Sender of the button event is the button control, not the popup form.
    EXPECT_NE(dynamic_cast<TKwSkinButton*>(Sender), nullptr);
  });
  M->SetOnClose([&](TObject*) { log.push_back("close"); });
  TKwSkinPopupForm* f = M->Popup("t", "text");
  Run();
  ASSERT_TRUE(f->GetButton());
  // The visible button adds 35 pixels to the 147 that a short text takes.
  EXPECT_EQ(f->GetHeight(), 147 + 35);
  // The caption set on the component's button shows on the notification's own button.
  EXPECT_EQ(f->GetButton()->GetCaption(), "Open");
  Drv.Click(Center(f->GetButton()));
  Run();
  // The button event fires before the close event.
  EXPECT_EQ(log, (std::vector<std::string>{"button", "close"}));
  EXPECT_EQ(M->OpenCount(), 0);
}

TEST_F(PopupMessage, ClickOnTheTextRaisesOnClick) {
  int clicks = 0;
  M->SetOnClick([&](TObject*) { ++clicks; });
  TKwSkinPopupForm* f = M->Popup("t", "text", miInformation);
  Drv.Advance(300);  // faded in: a clear window lets clicks through
  ASSERT_TRUE(f->GetIconPanel());
  // Both the text and the icon panel raise OnClick, so the two clicks count as two.
  Drv.Click(Center(f->GetMsg()));
  Drv.Click(Center(f->GetIconPanel()));
  Run();
  EXPECT_EQ(clicks, 2);
}

TEST_F(PopupMessage, FormFileRoundTrip) {
  std::string text = R"(object D: TDataModule
  object P: TKwSkinPopupMessage
    ActiveAnimate = False
    ClosePause = 2500
    AutoAlign = False
    MinHeight = 80
    Width = 300
    Button.Caption = 'Go'
    Button.Visible = True
    Icon_Success = 'MyIcon'
  end
end
)";
  // Pass 0 reads the hand-written text and pass 1 reads the text written back in pass 0, so
  // reading and writing are checked against the same values.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* d = new TDataModule(nullptr);
    ReadComponentFromText(text, d);
    auto* p = dynamic_cast<TKwSkinPopupMessage*>(d->FindComponent("P"));
    ASSERT_TRUE(p) << text;
    EXPECT_FALSE(p->GetActiveAnimate());
    EXPECT_EQ(p->GetClosePause(), 2500);
    EXPECT_FALSE(p->GetAutoAlign());
    EXPECT_EQ(p->GetMinHeight(), 80);
    EXPECT_EQ(p->GetWidth(), 300);
    EXPECT_EQ(p->GetButton()->GetCaption(), "Go");
    EXPECT_TRUE(p->GetButton()->GetVisible());
    EXPECT_EQ(p->GetIcon_Success(), "MyIcon");
    // Icon_Failue is not in the file, so it must keep its default on both passes.
    EXPECT_EQ(p->GetIcon_Failue(), "KwSkinMsgIcon_Error");
    text = ComponentToText(d);
    delete d;
  }
}

}  // namespace
}  // namespace kw::test
