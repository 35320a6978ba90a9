// Focus and keyboard: Tab and Shift+Tab in tab order skipping what cannot be focused, Enter
// and Esc reaching the default and cancel buttons, accelerators, key preview, focus
// notifications.
#include "VclTestSupport.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {

namespace {

// Four edits are created E0 to E3, but their tab order is E3, E0, E2, E1.
class FocusTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    F = MakeForm({100, 100, 420, 320});
    // Created in one order, tabbed in another.
    E[0] = Make<TEdit>(F, {10, 10, 110, 30});
    E[1] = Make<TEdit>(F, {10, 40, 110, 60});
    E[2] = Make<TEdit>(F, {10, 70, 110, 90});
    E[3] = Make<TEdit>(F, {10, 100, 110, 120});
    E[3]->SetTabOrder(0);
    E[0]->SetTabOrder(1);
    E[2]->SetTabOrder(2);
    E[1]->SetTabOrder(3);
    for (int i = 0; i < 4; ++i) E[i]->SetName("E" + std::to_string(i));
    Run();
  }
  // Only the four edits are checked. "none" means focus is elsewhere.
  std::string FocusedName() {
    for (TEdit* e : E)
      if (e->Focused()) return e->GetName();
    return "none";
  }
  // Shift is held around the Tab press to move backwards.
  void Tab(bool Back = false) {
    if (Back) Drv.KeyDown(VK_SHIFT);
    Drv.KeyPress(VK_TAB);
    if (Back) Drv.KeyUp(VK_SHIFT);
    Run();
  }
  TForm* F = nullptr;
  TEdit* E[4] = {};
};

TEST_F(FocusTest, TabFollowsTabOrderAndWraps) {
  E[3]->SetFocus();
  Run();
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    Tab();
    seen.push_back(FocusedName());
  }
  // Five Tabs from E3 walk the order E0, E2, E1, then wrap to E3 and on to E0.
  EXPECT_EQ(seen, (std::vector<std::string>{"E0", "E2", "E1", "E3", "E0"}));
}

TEST_F(FocusTest, ShiftTabGoesBackwards) {
  E[3]->SetFocus();
  Run();
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    Tab(true);
    seen.push_back(FocusedName());
  }
  // Going backwards from E3 wraps to the last edit in the order, E1.
  EXPECT_EQ(seen, (std::vector<std::string>{"E1", "E2", "E0", "E3"}));
}

struct TSkipCase {
  const char* Name;
  void (*Disable)(TEdit*);
};
const TSkipCase kSkip[] = {
    {"Disabled", [](TEdit* E) { E->SetEnabled(false); }},
    {"Hidden", [](TEdit* E) { E->SetVisible(false); }},
    {"NoTabStop", [](TEdit* E) { E->SetTabStop(false); }},
};

// E2 is fully restored before each case so only one condition is off. From E0 the next edit is E2,
// so focus must skip it and land on E1.
TEST_F(FocusTest, TabSkipsControlsThatCannotTakeFocus) {
  for (const TSkipCase& c : kSkip) {
    SCOPED_TRACE(c.Name);
    E[2]->SetEnabled(true);
    E[2]->SetVisible(true);
    E[2]->SetTabStop(true);
    E[0]->SetFocus();
    Run();
    c.Disable(E[2]);
    Tab();
    EXPECT_EQ(FocusedName(), "E1");
  }
}

TEST_F(FocusTest, FocusChangeSendsExitEnterAndOneBroadcast) {
  E[0]->SetFocus();
  Run();
  std::vector<std::string> log;
  TMsgRecorder r0(E[0], &log, "E0", CM_FOCUSCHANGED, CM_EXIT), r1(E[1], &log, "E1", CM_FOCUSCHANGED, CM_EXIT);
  std::vector<LPARAM> focused;
  // E2 takes no part in the focus change. Hooking its WindowProc checks that the CM_FOCUSCHANGED
  // broadcast reaches it exactly once, with the newly focused control in LParam.
  TWndMethod old = E[2]->WindowProc;
  E[2]->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_FOCUSCHANGED) focused.push_back(M.LParam);
    old(M);
  };
  E[1]->SetFocus();
  Run();
  // The original WindowProc is restored because the hook refers to locals of this test.
  E[2]->WindowProc = old;
  // The order is: exit on the old edit, enter on the new one, then the broadcast seen by both.
  EXPECT_EQ(log, (std::vector<std::string>{"E0:cmexit", "E1:cmenter", "E0:focus", "E1:focus"}));
  ASSERT_EQ(focused.size(), 1u);
  EXPECT_EQ(focused[0], reinterpret_cast<LPARAM>(E[1]));
  EXPECT_EQ(F->GetActiveControl(), E[1]);
  EXPECT_EQ(GetScreen()->GetActiveControl(), E[1]);
}

// Both ways of focusing a hidden control throw.
TEST_F(FocusTest, FocusingAnInvisibleControlFails) {
  E[1]->SetVisible(false);
  EXPECT_THROW(E[1]->SetFocus(), EInvalidOperation);
  EXPECT_THROW(F->SetActiveControl(E[1]), EInvalidOperation);
}

TEST_F(FocusTest, HidingTheFocusedControlClearsTheActiveControl) {
  E[1]->SetFocus();
  Run();
  E[1]->SetVisible(false);
  Run();
  EXPECT_NE(F->GetActiveControl(), E[1]);
  EXPECT_FALSE(E[1]->Focused());
}

// Enter and Esc, by where the focus is.
struct TDialogKeyCase {
  const char* Name;
  int Focus;  // 0: the edit, 1: OK (default), 2: Cancel, 3: Other button
  int Key;
  const char* Clicked;
};
// Enter presses the focused button, or the default button when an edit has focus. Esc always
// reaches the cancel button.
const TDialogKeyCase kDialogKeys[] = {
    {"EnterOnEditPressesDefault", 0, VK_RETURN, "OK"},      {"EscOnEditPressesCancel", 0, VK_ESCAPE, "Cancel"},
    {"EnterOnOtherButtonPressesIt", 3, VK_RETURN, "Other"}, {"EscOnOtherButtonPressesCancel", 3, VK_ESCAPE, "Cancel"},
    {"EnterOnCancelPressesCancel", 2, VK_RETURN, "Cancel"},
};

class DialogKeys : public VclTest, public ::testing::WithParamInterface<TDialogKeyCase> {};

TEST_P(DialogKeys, ReachTheRightButton) {
  const TDialogKeyCase& tc = GetParam();
  TForm* f = MakeForm();
  auto* edit = Make<TEdit>(f, {10, 10, 110, 30});
  auto* ok = Make<TButton>(f, {10, 50, 85, 75});
  auto* cancel = Make<TButton>(f, {90, 50, 165, 75});
  auto* other = Make<TButton>(f, {170, 50, 245, 75});
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> clicked;
  ok->SetOnClick([&](TObject*) { clicked.push_back("OK"); });
  cancel->SetOnClick([&](TObject*) { clicked.push_back("Cancel"); });
  other->SetOnClick([&](TObject*) { clicked.push_back("Other"); });
  TWinControl* targets[] = {edit, ok, cancel, other};
  // Focus indexes this array, so 0 is the edit and 3 is the other button.
  targets[tc.Focus]->SetFocus();
  Run();
  Drv.KeyPress(tc.Key);
  Run();
  // Exactly one button must be clicked.
  EXPECT_EQ(clicked, std::vector<std::string>{tc.Clicked});
}

INSTANTIATE_TEST_SUITE_P(Vcl, DialogKeys, ::testing::ValuesIn(kDialogKeys),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(VclTest, ControlThatWantsTabKeepsIt) {
  TForm* f = MakeForm();
  auto* a = Make<TEdit>(f, {10, 10, 110, 30});
  auto* b = Make<TEdit>(f, {10, 40, 110, 60});
  int tabs = 0;
  a->SetOnKeyDown([&](TObject*, WORD& Key, TShiftState) { tabs += Key == VK_TAB; });
  TWndMethod old = a->WindowProc;
  // Answering CM_WANTSPECIALKEY with Result 1 for Tab makes the edit keep the key. It receives the
  // key-down, and focus stays put.
  a->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_WANTSPECIALKEY && M.WParam == VK_TAB) {
      M.Result = 1;
      return;
    }
    old(M);
  };
  a->SetFocus();
  Run();
  Drv.KeyPress(VK_TAB);
  Run();
  a->WindowProc = old;
  EXPECT_TRUE(a->Focused());
  EXPECT_FALSE(b->Focused());
  EXPECT_EQ(tabs, 1);
}

TEST_F(VclTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  TForm* f = MakeForm();
  auto* e = Make<TEdit>(f, {10, 10, 110, 30});
  std::vector<std::string> log;
  f->SetKeyPreview(true);
  // With KeyPreview the form's OnKeyDown runs first. Setting Key to 0 stops 'X' from reaching the
  // edit, so the log reads form, edit, form.
  f->SetOnKeyDown([&](TObject*, WORD& Key, TShiftState) {
    log.push_back("form");
    if (Key == 'X') Key = 0;  // eaten
  });
  e->SetOnKeyDown([&](TObject*, WORD&, TShiftState) { log.push_back("edit"); });
  e->SetFocus();
  Run();
  Drv.KeyPress('A');
  Drv.KeyPress('X');
  Run();
  EXPECT_EQ(log, (std::vector<std::string>{"form", "edit", "form"}));
}

TEST_F(VclTest, TypedTextReachesTheFocusedEdit) {
  TForm* f = MakeForm();
  auto* e = Make<TEdit>(f, {10, 10, 110, 30});
  int changes = 0;
  e->SetOnChange([&](TObject*) { ++changes; });
  e->SetFocus();
  Run();
  Drv.Text("héllo");
  Run();
  EXPECT_EQ(e->GetText(), "héllo");
  // The text is five characters long and each typed character fires OnChange once, one of them
  // being multi-byte.
  EXPECT_EQ(changes, 5);
}

TEST_F(VclTest, AltAcceleratorClicksTheButton) {
  TForm* f = MakeForm();
  auto* e = Make<TEdit>(f, {10, 10, 110, 30});
  auto* b = Make<TButton>(f, {10, 50, 85, 75});
  b->SetCaption("&Open");
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  e->SetFocus();
  Run();
  // CM_DIALOGCHAR returns 1 and clicks the button whose caption marks 'o' after the ampersand. 'x'
  // matches no caption and returns 0, so only one click is counted.
  EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'o', 0), 1);
  EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace kw::test
