// Actions: state reaching linked controls and menu items, execution rules, idle updates,
// groups, and clients outliving their action.
#include "VclTestSupport.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {
namespace {

// The action is owned by the form and registered in the list. The button and menu item start
// unlinked, so each test links only the clients it needs. Executed counts runs of the action's own
// OnExecute.
class ActionTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
    List = new TActionList(Form);
    Act = new TAction(Form);
    Act->SetActionList(List);
    Act->SetCaption("&Run");
    // Captures this so the handler can count into the fixture's Executed.
    Act->SetOnExecute([this](TObject*) { ++Executed; });
    Button = Make<TButton>(Form, {10, 10, 90, 40});
    Item = new TMenuItem(Form);
    Menu = new TPopupMenu(Form);
    // The menu item sits in a popup menu on the same form as the button.
    Menu->GetItems()->Add(Item);
  }
  TForm* Form = nullptr;
  TActionList* List = nullptr;
  TAction* Act = nullptr;
  TButton* Button = nullptr;
  TMenuItem* Item = nullptr;
  TPopupMenu* Menu = nullptr;
  int Executed = 0;
};

// Each property set on the action shows on both kinds of client, linked before or after.
struct TPropCase {
  const char* Name;
  std::function<void(TAction*)> Set;
  // For properties a button does not display (Checked, ImageIndex, ShortCut), the control check
  // returns true, so only the menu item is really tested.
  std::function<bool(TButton*)> OnControl;
  std::function<bool(TMenuItem*)> OnItem;
};
const TPropCase kProps[] = {
    {"Caption", [](TAction* a) { a->SetCaption("Go"); }, [](TButton* b) { return b->GetCaption() == "Go"; },
     [](TMenuItem* i) { return i->GetCaption() == "Go"; }},
    {"Enabled", [](TAction* a) { a->SetEnabled(false); }, [](TButton* b) { return !b->GetEnabled(); },
     [](TMenuItem* i) { return !i->GetEnabled(); }},
    {"Visible", [](TAction* a) { a->SetVisible(false); }, [](TButton* b) { return !b->GetVisible(); },
     [](TMenuItem* i) { return !i->GetVisible(); }},
    {"Hint", [](TAction* a) { a->SetHint("tip"); }, [](TButton* b) { return b->GetHint() == "tip"; },
     [](TMenuItem* i) { return i->GetHint() == "tip"; }},
    {"Checked", [](TAction* a) { a->SetChecked(true); }, [](TButton*) { return true; },
     [](TMenuItem* i) { return i->GetChecked(); }},
    {"ImageIndex", [](TAction* a) { a->SetImageIndex(3); }, [](TButton*) { return true; },
     [](TMenuItem* i) { return i->GetImageIndex() == 3; }},
    {"ShortCut", [](TAction* a) { a->SetShortCut(ShortCut('R', TShiftState{ssCtrl})); }, [](TButton*) { return true; },
     [](TMenuItem* i) { return i->GetShortCut() == ShortCut('R', TShiftState{ssCtrl}); }},
};

// The parameter pairs a property case with whether clients are linked before the property is set
// (true) or after it (false).
class ActionProps : public ActionTest, public ::testing::WithParamInterface<std::tuple<TPropCase, bool>> {};

TEST_P(ActionProps, ReachLinkedClients) {
  const auto& [prop, linkFirst] = GetParam();
  // Both orders must give the same result: a change made while linked is pushed to the clients,
  // and linking copies the action's current state into a new client.
  if (linkFirst) {
    Button->SetAction(Act);
    Item->SetAction(Act);
    prop.Set(Act);
  } else {
    prop.Set(Act);
    Button->SetAction(Act);
    Item->SetAction(Act);
  }
  EXPECT_TRUE(prop.OnControl(Button));
  EXPECT_TRUE(prop.OnItem(Item));
}

// Combines 7 properties with 2 link orders to make 14 tests, named such as "CaptionLinkedFirst" or
// "HintSetFirst".
INSTANTIATE_TEST_SUITE_P(All, ActionProps, ::testing::Combine(::testing::ValuesIn(kProps), ::testing::Bool()),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param).Name) +
                                  (std::get<1>(I.param) ? "LinkedFirst" : "SetFirst");
                         });

TEST_F(ActionTest, ClickRunsActionUnlessDisabled) {
  Button->SetAction(Act);
  Item->SetAction(Act);
  // The first click arrives as real mouse input and needs Run to be dispatched; the menu item is
  // clicked directly. Each click runs the action once, giving 2.
  Drv.Click(Center(Button));
  Run();
  Item->Click();
  EXPECT_EQ(Executed, 2);
  Act->SetEnabled(false);
  Button->Click();  // called directly: the disabled action still does nothing
  Item->Click();
  // Execute on a disabled action returns false and runs no handler.
  EXPECT_FALSE(Act->Execute());
  EXPECT_EQ(Executed, 2);
}

TEST_F(ActionTest, OwnOnClickTakesPrecedence) {
  int own = 0;
  Button->SetAction(Act);
  // A button's own OnClick, once set, replaces running the linked action, so Executed stays 0.
  Button->SetOnClick([&](TObject*) { ++own; });
  Button->Click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(Executed, 0);
}

TEST_F(ActionTest, OnUpdateRunsAtIdleAndReachesControl) {
  Button->SetAction(Act);
  bool allow = false;
  int updates = 0;
  Act->SetOnUpdate([&](TObject* S) {
    ++updates;
    // The update handler decides Enabled from allow, and the change must carry through to the
    // linked button.
    static_cast<TAction*>(S)->SetEnabled(allow);
  });
  Run();
  GetApplication()->HandleMessage();  // nothing queued: idle work runs
  EXPECT_GE(updates, 1);
  EXPECT_FALSE(Button->GetEnabled());
  allow = true;
  // A second idle pass runs OnUpdate again, now enabling the action and, through it, the button.
  GetApplication()->HandleMessage();
  EXPECT_TRUE(Button->GetEnabled());
}

// The only form is hidden, so idle updates find no action to update.
TEST_F(ActionTest, IdleUpdatesSkipHiddenForms) {
  Button->SetAction(Act);
  int updates = 0;
  Act->SetOnUpdate([&](TObject*) { ++updates; });
  Form->Hide();
  Run();
  GetApplication()->HandleMessage();
  EXPECT_EQ(updates, 0);
}

TEST_F(ActionTest, ListEventsComeFirstAndSuspendStopsAll) {
  int listExec = 0;
  bool handle = true;
  // The list's OnExecute runs before the action's own handler. Setting Handled to true stops the
  // action's handler from running, yet Execute still reports true.
  List->SetOnExecute([&](TBasicAction* A, bool& Handled) {
    EXPECT_EQ(A, Act);
    ++listExec;
    Handled = handle;
  });
  EXPECT_TRUE(Act->Execute());
  EXPECT_EQ(Executed, 0);
  handle = false;
  Act->Execute();
  EXPECT_EQ(Executed, 1);
  // A suspended list runs neither the list's handler nor the action's, so listExec stays at 2 and
  // Execute returns false.
  List->SetState(asSuspended);
  EXPECT_FALSE(Act->Execute());
  EXPECT_EQ(listExec, 2);
  EXPECT_EQ(Executed, 1);
}

TEST_F(ActionTest, AutoCheckAndGroups) {
  auto* b = new TAction(Form);
  b->SetActionList(List);
  Act->SetGroupIndex(1);
  b->SetGroupIndex(1);
  // With AutoCheck, executing the action toggles Checked. Sharing GroupIndex 1 makes checking b
  // clear Act.
  Act->SetAutoCheck(true);
  Act->Execute();
  EXPECT_TRUE(Act->GetChecked());
  b->SetChecked(true);
  EXPECT_FALSE(Act->GetChecked());
}

TEST_F(ActionTest, ShortCutRunsVisibleEnabledAction) {
  Act->SetShortCut(ShortCut('R', TShiftState{ssCtrl}));
  // A matching, enabled shortcut both reports true and runs the action, which is why Executed ends
  // at 1.
  EXPECT_TRUE(List->IsShortCut(ShortCut('R', TShiftState{ssCtrl})));
  Act->SetEnabled(false);
  // A disabled action does not claim its shortcut, so it is neither matched nor run.
  EXPECT_FALSE(List->IsShortCut(ShortCut('R', TShiftState{ssCtrl})));
  EXPECT_EQ(Executed, 1);
}

TEST_F(ActionTest, ClientsOutliveTheirAction) {
  Button->SetAction(Act);
  Item->SetAction(Act);
  // Destroying the action unlinks every client and removes it from its list, so later clicks have
  // nothing to run.
  delete Act;
  EXPECT_EQ(Button->GetAction(), nullptr);
  EXPECT_EQ(Item->GetAction(), nullptr);
  EXPECT_EQ(List->GetActionCount(), 0);
  Button->Click();
  Item->Click();
  GetApplication()->HandleMessage();
  EXPECT_EQ(Executed, 0);
}

TEST_F(ActionTest, ActionOutlivesItsClients) {
  Button->SetAction(Act);
  Item->SetAction(Act);
  EXPECT_EQ(Act->GetClientCount(), 2);
  // Each client removes itself from the action when destroyed. The caption change afterwards must
  // not reach the freed clients.
  delete Button;
  delete Item;
  EXPECT_EQ(Act->GetClientCount(), 0);
  Act->SetCaption("after");
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// Keys reach shortcuts of the focused control's form: actions and menu items alike.
TEST_F(ActionTest, KeyboardShortCutsOfTheForm) {
  Act->SetShortCut(ShortCut('R', TShiftState{ssCtrl}));
  int items = 0;
  // The menu item's shortcut is the function key four past F1, with no modifiers.
  Item->SetShortCut(ShortCut(VK_F1 + 4, TShiftState{}));
  Item->SetOnClick([&](TObject*) { ++items; });
  Button->SetFocus();
  Run();
  struct {
    std::vector<int> Held;
    int Key;
    int Actions, Items;
  } cases[] = {{{VK_CONTROL}, 'R', 1, 0}, {{}, 'R', 1, 0}, {{}, VK_F1 + 4, 1, 1}, {{VK_SHIFT}, VK_F1 + 4, 1, 1}};
  for (auto& c : cases) {
    // Modifiers are pressed around the key and released afterwards, as a user would.
    for (int h : c.Held) Drv.KeyDown(h);
    Drv.KeyPress(c.Key);
    for (int h : c.Held) Drv.KeyUp(h);
    Run();
    EXPECT_EQ(Executed, c.Actions) << c.Key;
    EXPECT_EQ(items, c.Items) << c.Key;
  }
}

}  // namespace
}  // namespace kw::test
