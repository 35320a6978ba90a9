// The keyboard focus cue on the headless window system: a focused control shows its dotted
// focus rectangle when the keyboard moved the focus there (Tab, Shift+Tab, an accelerator)
// and not when a mouse press did; the cue state belongs to the top-level window.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "src/controls/uKwSkinCheckBox.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/controls/uKwSkinCornerButton.h"
#include "src/controls/uKwSkinRadioBox.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

const char* const kStrip = "FocusCueTestStrip";

class FocusCue : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    TBitmap32 strip(4 * 15, 15);
    strip.Clear(0xFFE0E0E0);
    strip.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&strip, kStrip, "");
  }
  void TearDown() override {
    VclTest::TearDown();
    while (TKwSkinResManagerObj()->IndexOfRes(kStrip) >= 0) TKwSkinResManagerObj()->Delete(kStrip);
    FreeKwSkinResManager();
  }
  // Dots of the focus cue on the screen inside C.
  int CueDots(TControl* C) {
    const auto shot = Drv.Snapshot();
    const TPoint o = C->ClientToScreen({0, 0});
    int n = 0;
    for (int y = 0; y < C->GetHeight(); ++y)
      for (int x = 0; x < C->GetWidth(); ++x) n += shot->GetPixel(o.X + x, o.Y + y) == kFocusCueColor;
    return n;
  }
  void Tab(bool Back = false) {
    if (Back) Drv.KeyDown(VK_SHIFT);
    Drv.KeyPress(VK_TAB);
    if (Back) Drv.KeyUp(VK_SHIFT);
    Run();
  }
};

struct TKind {
  const char* Name;
  std::function<TWinControl*(TWinControl* Parent, TRect R)> Make;
  bool FocusByAccelerator;  // buttons click on their accelerator without taking the focus
};

template <typename T>
TWinControl* MakeSkinBox(TWinControl* Parent, TRect R) {
  auto* b = new T(Parent);
  b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  b->SetPictures(kStrip);
  b->SetCaption("&Target");
  b->SetParent(Parent);
  return b;
}
template <typename T>
TWinControl* MakeCaptioned(TWinControl* Parent, TRect R) {
  auto* c = new T(Parent);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetCaption("&Target");
  c->SetParent(Parent);
  return c;
}

const TKind kKinds[] = {
    {"ColorButton", MakeCaptioned<TKwSkinColorButton>, false},
    {"CornerButton", MakeCaptioned<TKwSkinCornerButton>, false},
    {"SkinCheckBox", MakeSkinBox<TKwSkinCheckBox>, true},
    {"SkinRadioBox", MakeSkinBox<TKwSkinRadioBox>, true},
    {"Button", MakeCaptioned<TButton>, false},
    {"CheckBox", MakeCaptioned<TCheckBox>, true},
};

enum TWay { wyClick, wyTab, wyShiftTab, wyAccelerator, wyTabThenClick, wyClickThenTabBack };
struct TWayCase {
  const char* Name;
  TWay Way;
  bool Cue;
};
const TWayCase kWays[] = {
    {"Click", wyClick, false},
    {"Tab", wyTab, true},
    {"ShiftTab", wyShiftTab, true},
    {"Accelerator", wyAccelerator, true},
    {"TabThenClick", wyTabThenClick, false},
    {"ClickThenTabAwayAndBack", wyClickThenTabBack, true},
};

TEST_F(FocusCue, ShownOnlyWhenTheKeyboardMovedTheFocus) {
  for (const TKind& k : kKinds)
    for (const TWayCase& w : kWays) {
      if (w.Way == wyAccelerator && !k.FocusByAccelerator) continue;
      SCOPED_TRACE(std::string(k.Name) + " by " + w.Name);
      TForm* f = MakeForm({100, 100, 400, 300});
      auto* before = Make<TEdit>(f, {10, 10, 150, 30});
      TWinControl* target = k.Make(f, {10, 50, 150, 80});
      auto* after = Make<TEdit>(f, {10, 100, 150, 120});
      before->SetFocus();
      Run();
      switch (w.Way) {
        case wyClick: Drv.Click(Center(target)); break;
        case wyTab: Tab(); break;
        case wyShiftTab:
          after->SetFocus();
          Run();
          Tab(true);
          break;
        case wyAccelerator:
          // Alt held down, then the accelerator letter as the form receives it.
          Drv.KeyDown(VK_MENU);
          Run();
          f->Perform(CM_DIALOGCHAR, 't', 0);
          Drv.KeyUp(VK_MENU);
          break;
        case wyTabThenClick:
          Tab();
          Drv.Click(Center(after));
          Run();
          Drv.Click(Center(target));
          break;
        case wyClickThenTabBack:
          Drv.Click(Center(target));
          Run();
          Tab();
          Tab(true);
          break;
      }
      Run();
      ASSERT_TRUE(target->Focused());
      if (w.Cue)
        EXPECT_GT(CueDots(target), 8);
      else
        EXPECT_EQ(CueDots(target), 0);
      // The focus leaving takes the cue with it.
      after->SetFocus();
      Run();
      EXPECT_EQ(CueDots(target), 0);
      delete f;
      Run();
    }
}

// The cue state is kept per top-level window: Tab in one form leaves another form's cues
// hidden, and a child asks its top-level window.
TEST_F(FocusCue, StateBelongsToTheTopLevelWindow) {
  TForm* a = MakeForm({10, 10, 200, 150});
  TForm* b = MakeForm({300, 10, 500, 150});
  auto* ea = Make<TEdit>(a, {10, 10, 100, 30});
  Make<TEdit>(a, {10, 40, 100, 60});
  auto* eb = Make<TEdit>(b, {10, 10, 100, 30});
  Run();
  auto hidden = [](TWinControl* C) {
    return (SendMessage(C->GetHandle(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
  };
  EXPECT_TRUE(hidden(ea));
  EXPECT_TRUE(hidden(eb));
  a->Show();
  ea->SetFocus();
  Run();
  Tab();
  EXPECT_FALSE(hidden(ea));
  EXPECT_FALSE(hidden(a));
  EXPECT_TRUE(hidden(eb)) << "the other form keeps its own state";
  // A change asked by a child goes to its top-level window.
  SendMessage(ea->GetHandle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  EXPECT_TRUE(hidden(a));
  delete a;
  delete b;
}

}  // namespace
}  // namespace kw::test
