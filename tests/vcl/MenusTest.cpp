// The popup menu loop driven by scripted input: choosing by mouse and keyboard, closing by
// Esc, outside clicks and cancel mode, the notifications, the hook's view of menu windows,
// owner-draw states, submenus, scrolling, and the context menu of a control.
#include <filesystem>

#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"

namespace kw::test {

namespace {

using M = TMenuMetrics;

// The fixture menu is Open (0), a separator (1), Save (2), Sub (3, holding Alpha and Beta) and
// Disabled (4). Every item is owned by Form and records its caption when clicked.
class MenuTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 600, 500});
    Menu = new TPopupMenu(Form);
    Open = AddItem(Menu->GetItems(), "&Open");
    AddItem(Menu->GetItems(), "-");
    Save = AddItem(Menu->GetItems(), "&Save");
    Sub = AddItem(Menu->GetItems(), "S&ub");
    SubA = AddItem(Sub, "&Alpha");
    SubB = AddItem(Sub, "&Beta");
    Off = AddItem(Menu->GetItems(), "&Disabled");
    Off->SetEnabled(false);
  }
  void TearDown() override {
    // Tests that install a recording popup list would leave it in place without this reset.
    SetPopupList(nullptr);
    VclTest::TearDown();
  }
  TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption) {
    auto* i = new TMenuItem(Form);
    i->SetCaption(Caption);
    // Besides logging the caption, the handler flags any click that happens while a menu loop is
    // current or while a menu window still exists.
    i->SetOnClick([this](TObject* S) {
      Clicked.push_back(static_cast<TMenuItem*>(S)->GetCaption());
      // The menu is gone before the item runs.
      ClickedWhileLoop = ClickedWhileLoop || TMenuLoop::Current() != nullptr;
      for (HWND w : GetTopLevelWindows())
        if (GetClassName(w) == kMenuWindowClass) ClickedWhileLoop = true;
    });
    Parent->Add(i);
    return i;
  }
  // Centre of visible item Index of a level whose window's top-left is Origin.
  static TPoint ItemCenter(TPoint Origin, TMenuItem* Parent, int Index) {
    // The y position starts below the border and padding. Hidden items add no height, and
    // separators add LineHeight instead of ItemHeight. The x position is a fixed 40 pixels into
    // the window.
    int y = Origin.Y + M::Border + M::Padding;
    for (int i = 0; i < Index; ++i)
      if (Parent->GetItem(i)->GetVisible()) y += Parent->GetItem(i)->IsLine() ? M::LineHeight : M::ItemHeight;
    const int h = Parent->GetItem(Index)->IsLine() ? M::LineHeight : M::ItemHeight;
    return {Origin.X + 40, y + h / 2};
  }
  // Popup returns only when the menu loop ends, so any input a test wants the menu to see is
  // queued before this call.
  void Popup() { Menu->Popup(At.X, At.Y); }

  TForm* Form = nullptr;
  TPopupMenu* Menu = nullptr;
  TMenuItem *Open, *Save, *Sub, *SubA, *SubB, *Off;
  std::vector<std::string> Clicked;
  bool ClickedWhileLoop = false;
  // At is both the popup point and the origin passed to ItemCenter, so the window's top-left is
  // expected to be exactly At.
  TPoint At{300, 250};
};

// ---- choosing and closing ----

enum TAct : std::uint8_t { Move, Click, Key, Char, Wait, CancelMode };
struct TStep {
  TAct Act;
  // Move and Click indices refer to the top-level items, counted as ItemCenter counts them.
  int Arg;  // item index for Move/Click, key for Key, character for Char, ms for Wait
};
struct TLoopCase {
  const char* Name;
  std::vector<TStep> Script;
  std::vector<std::string> Clicked;
};

// Up from no selection starts at Disabled, which the keyboard may select, so four Ups end on Open.
// In SubmenuKeys, Home, End and Up reach Sub, Right opens it on Alpha, and Down reaches Beta. In
// EscapeInSubmenuClosesOnlyIt, Escape leaves Sub selected, so Up reaches Save.
const TLoopCase kLoopCases[] = {
    {"MouseClickOnItem", {{Move, 2}, {Click, 2}}, {"&Save"}},
    {"MouseClickOnSeparatorDoesNothing", {{Click, 1}, {Key, VK_ESCAPE}}, {}},
    {"MouseClickOnDisabledDoesNothing", {{Click, 4}, {Key, VK_ESCAPE}}, {}},
    {"KeyboardSkipsSeparator", {{Key, VK_DOWN}, {Key, VK_DOWN}, {Key, VK_RETURN}}, {"&Save"}},
    {"KeyboardWrapsUpward", {{Key, VK_UP}, {Key, VK_UP}, {Key, VK_UP}, {Key, VK_UP}, {Key, VK_RETURN}}, {"&Open"}},
    {"Accelerator", {{Char, 's'}}, {"&Save"}},
    {"AcceleratorIsCaseInsensitive", {{Char, 'O'}}, {"&Open"}},
    {"AcceleratorOfDisabledItemDoesNothing", {{Char, 'd'}, {Key, VK_ESCAPE}}, {}},
    {"EscapeCloses", {{Key, VK_DOWN}, {Key, VK_ESCAPE}}, {}},
    {"CancelModeCloses", {{Key, VK_DOWN}, {CancelMode, 0}}, {}},
    {"RightOpensSubmenuAndEnterPicksFirst", {{Char, 'u'}, {Key, VK_RETURN}}, {"&Alpha"}},
    {"SubmenuKeys",
     {{Key, VK_HOME}, {Key, VK_END}, {Key, VK_UP}, {Key, VK_RIGHT}, {Key, VK_DOWN}, {Key, VK_RETURN}},
     {"&Beta"}},
    {"EscapeInSubmenuClosesOnlyIt", {{Char, 'u'}, {Key, VK_ESCAPE}, {Key, VK_UP}, {Key, VK_RETURN}}, {"&Save"}},
    // Enter on an item with a submenu opens it rather than choosing it.
    {"LeftClosesSubmenu", {{Char, 'u'}, {Key, VK_LEFT}, {Key, VK_RETURN}, {Key, VK_RETURN}}, {"&Alpha"}},
};

class MenuLoop : public MenuTest, public ::testing::WithParamInterface<TLoopCase> {};

TEST_P(MenuLoop, ChoosesOrCloses) {
  for (const TStep& s : GetParam().Script) {
    switch (s.Act) {
      case Move: Drv.MoveMouse(ItemCenter(At, Menu->GetItems(), s.Arg)); break;
      case Click: Drv.Click(ItemCenter(At, Menu->GetItems(), s.Arg)); break;
      case Key: Drv.KeyPress(s.Arg); break;
      case Char: Drv.Text(std::string(1, static_cast<char>(s.Arg))); break;
      // Wait only advances queued time; no input is queued.
      case Wait: Drv.QueueAdvance(static_cast<std::uint64_t>(s.Arg)); break;
      case CancelMode: Drv.CancelMode(); break;
    }
  }
  // A step that ends the loop must do so itself: after the script a still-running loop would
  // be cancelled by the empty queue, so the last case steps all end with an explicit close.
  Popup();
  EXPECT_EQ(Clicked, GetParam().Clicked);
  EXPECT_FALSE(ClickedWhileLoop);
  // After Popup returns, no loop is current and no menu window is left at top level.
  EXPECT_EQ(TMenuLoop::Current(), nullptr);
  for (HWND w : GetTopLevelWindows()) EXPECT_NE(GetClassName(w), kMenuWindowClass);
}

// Each instance is named after its case, so a failure shows the script's name.
INSTANTIATE_TEST_SUITE_P(Script, MenuLoop, ::testing::ValuesIn(kLoopCases),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(MenuTest, ClickOutsideClosesAndReachesTheWindowUnderThePointer) {
  std::vector<TPoint> downs;
  Form->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int X, int Y) { downs.push_back({X, Y}); });
  const TPoint outside = Form->ClientToScreen({20, 30});
  // The outside click is queued before Popup. It closes the menu and still reaches the form, at
  // (20, 30) in the form's client coordinates.
  Drv.Click(outside);
  Popup();
  Run();
  EXPECT_TRUE(Clicked.empty());
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0], (TPoint{20, 30}));
}

// Slot 0 is probed at half the show delay and slot 1 just after it. A value of -1 means no loop
// was running when the probe fired.
int gLevelsSeen[2] = {-1, -1};
void ProbeLevels(UINT_PTR Id, int Slot) {
  // Each timer is killed as soon as it fires, so each probe runs once.
  KillTimer(nullptr, Id);
  gLevelsSeen[Slot] = TMenuLoop::Current() ? TMenuLoop::Current()->GetLevelCount() : -1;
}

TEST_F(MenuTest, SubmenuOpensAfterHoverDelay) {
  gLevelsSeen[0] = gLevelsSeen[1] = -1;
  Drv.MoveMouse(ItemCenter(At, Menu->GetItems(), 3));
  Drv.QueueAdvance(M::ShowDelay + 50);
  // These timers fire while Popup runs. At half the delay only one level is open; 20 ms after the
  // delay the submenu makes two.
  SetTimer(nullptr, 0, M::ShowDelay / 2, [](HWND, UINT, UINT_PTR Id, DWORD) { ProbeLevels(Id, 0); });
  SetTimer(nullptr, 0, M::ShowDelay + 20, [](HWND, UINT, UINT_PTR Id, DWORD) { ProbeLevels(Id, 1); });
  // Two Escapes close the submenu and then the menu, so nothing is chosen.
  Drv.KeyPress(VK_ESCAPE);
  Drv.KeyPress(VK_ESCAPE);
  Popup();
  EXPECT_EQ(gLevelsSeen[0], 1);
  EXPECT_EQ(gLevelsSeen[1], 2);
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(MenuTest, SubmenuItemChosenByMouse) {
  const TPoint subItem = ItemCenter(At, Menu->GetItems(), 3);
  Drv.MoveMouse(subItem);
  Drv.QueueAdvance(M::ShowDelay + 10);
  // The submenu lines its first item up with its parent item, to the right of the menu.
  RECT wr{};
  // The pointer is static because the timer callback cannot capture the local rectangle.
  static RECT* outRect;
  outRect = &wr;
  SetTimer(nullptr, 0, M::ShowDelay + 5, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (TMenuLoop* l = TMenuLoop::Current(); l && l->GetLevelCount() == 2)
      GetWindowRect(l->GetLevelWindow(1), *outRect);
  });
  Popup();  // the script ran out with the submenu open: the loop ends without a choice
  ASSERT_GT(wr.Width(), 0);
  // The submenu's top is the Sub item's centre less half an item, the padding and the border. Its
  // first item therefore lines up with Sub.
  EXPECT_EQ(wr.Top, subItem.Y - M::ItemHeight / 2 - M::Padding - M::Border);
  Clicked.clear();
  Drv.MoveMouse(subItem);
  Drv.QueueAdvance(M::ShowDelay + 10);
  // The second popup repeats the hover, then uses the recorded submenu corner as the origin for
  // Beta.
  Drv.MoveMouse(ItemCenter({wr.Left, wr.Top}, Sub, 1));
  Drv.Click(ItemCenter({wr.Left, wr.Top}, Sub, 1));
  Popup();
  EXPECT_EQ(Clicked, std::vector<std::string>{"&Beta"});
}

// ---- notifications and the hook ----

class TRecordingPopupList : public TPopupList {
 public:
  explicit TRecordingPopupList(std::vector<std::string>* Log) : FLog(Log) {}
  // Loop entry and exit are logged. A select whose high word is 0xFFFF with a zero lParam is
  // logged as "closed". Any other select logs the low-word index and whether MF_POPUP is set.
  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_ENTERMENULOOP: FLog->push_back("enter"); break;
      case WM_EXITMENULOOP: FLog->push_back("exit"); break;
      case WM_MENUSELECT:
        if (HIWORD(Message.WParam) == 0xFFFF && Message.LParam == 0)
          FLog->push_back("closed");
        else
          FLog->push_back("select " + std::to_string(LOWORD(Message.WParam)) +
                          ((HIWORD(Message.WParam) & MF_POPUP) ? " popup" : ""));
        break;
      default: break;
    }
    // Every message still goes to the base list after logging, so the menu behaves as usual.
    TPopupList::WndProc(Message);
  }

 private:
  std::vector<std::string>* FLog;
};

struct TNotifyCase {
  const char* Name;
  std::vector<int> Keys;
  std::vector<std::string> Expected;
};
// In "Chosen", the two Downs log items 0 and 2, skipping the separator. In every case "closed"
// comes once, after the last select and before "exit".
const TNotifyCase kNotifyCases[] = {
    {"Cancelled", {VK_DOWN, VK_ESCAPE}, {"enter", "select 0", "closed", "exit"}},
    {"Chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, {"enter", "select 0", "select 2", "closed", "exit"}},
    {"ThroughSubmenu",
     {VK_UP, VK_UP, VK_RIGHT, VK_RETURN},
     {"enter", "select 4", "select 3 popup", "select 0", "closed", "exit"}},
};

class MenuNotify : public MenuTest, public ::testing::WithParamInterface<TNotifyCase> {};

TEST_P(MenuNotify, CloseNotificationArrivesOnceBetweenEnterAndExit) {
  std::vector<std::string> log;
  // TearDown resets the popup list, so this recorder does not leak into other tests.
  SetPopupList(std::make_unique<TRecordingPopupList>(&log));
  for (int k : GetParam().Keys) Drv.KeyPress(k);
  Popup();
  EXPECT_EQ(log, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuNotify, ::testing::ValuesIn(kNotifyCases),
                         [](const auto& I) { return std::string(I.param.Name); });

struct THookLog {
  int Created = 0, Erased = 0, NcPainted = 0, Positioned = 0;
};
THookLog* gHookLog = nullptr;
HHOOK gHook = nullptr;
// Only messages to live windows of the menu class are counted, and only while gHookLog is set.
// Every call is passed on to the next hook.
LRESULT CALLBACK_HookProc(int Code, WPARAM W, LPARAM L) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
  if (gHookLog && IsWindow(cwp->hwnd) && GetClassName(cwp->hwnd) == kMenuWindowClass) {
    switch (cwp->message) {
      case WM_CREATE: ++gHookLog->Created; break;
      case WM_ERASEBKGND: ++gHookLog->Erased; break;
      case WM_NCPAINT: ++gHookLog->NcPainted; break;
      case WM_WINDOWPOSCHANGED: ++gHookLog->Positioned; break;
      default: break;
    }
  }
  return CallNextHookEx(gHook, Code, W, L);
}

TEST_F(MenuTest, HookSeesEveryMenuWindow) {
  THookLog log;
  gHookLog = &log;
  gHook = SetWindowsHookEx(WH_CALLWNDPROC, &CALLBACK_HookProc, nullptr, 0);
  // The accelerator opens the submenu, so two menu windows exist before the two Escapes close
  // them.
  Drv.Text("u");         // opens the submenu: a second window
  Drv.QueueAdvance(50);  // lets both paint
  Drv.KeyPress(VK_ESCAPE);
  Drv.KeyPress(VK_ESCAPE);
  Popup();
  UnhookWindowsHookEx(gHook);
  gHookLog = nullptr;
  // Exactly two windows are created, and each is erased, frame-painted and positioned at least
  // once.
  EXPECT_EQ(log.Created, 2);
  EXPECT_GE(log.Erased, 2);
  EXPECT_GE(log.NcPainted, 2);
  EXPECT_GE(log.Positioned, 2);
}

// A replaced window procedure takes over the frame and the erase, as a skin does.
WNDPROC gOldMenuProc = nullptr;
int gSuppressed = 0;
// WM_NCPAINT returns 0 and WM_ERASEBKGND returns 1 without reaching the menu's own procedure. All
// other messages go to the saved procedure.
LRESULT SkinMenuProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_NCPAINT) {
    ++gSuppressed;
    return 0;
  }
  if (Msg == WM_ERASEBKGND) {
    ++gSuppressed;
    return 1;
  }
  return CallWindowProc(gOldMenuProc, Wnd, Msg, W, L);
}
// The hook replaces the procedure of each menu window as it is created. This test opens one level,
// so one saved procedure serves it.
LRESULT SubclassingHook(int Code, WPARAM W, LPARAM L) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
  if (cwp->message == WM_CREATE && GetClassName(cwp->hwnd) == kMenuWindowClass)
    gOldMenuProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinMenuProc)));
  return CallNextHookEx(gHook, Code, W, L);
}

TEST_F(MenuTest, ReplacedWindowProcedureTakesOverFrameAndErase) {
  gSuppressed = 0;
  gHook = SetWindowsHookEx(WH_CALLWNDPROC, &SubclassingHook, nullptr, 0);
  Drv.QueueAdvance(20);
  Drv.KeyPress(VK_DOWN);
  Drv.KeyPress(VK_RETURN);
  Popup();
  UnhookWindowsHookEx(gHook);
  // At least one frame paint and one erase were taken over, and choosing Open still works.
  EXPECT_GE(gSuppressed, 2);
  EXPECT_EQ(Clicked, std::vector<std::string>{"&Open"});
}

// ---- owner draw ----

TEST_F(MenuTest, OwnerDrawReceivesStates) {
  Save->SetChecked(true);
  Open->SetDefault(true);
  std::map<std::string, TOwnerDrawState> last;
  std::map<std::string, HWND> windows;
  for (TMenuItem* i : {Open, Save, Off}) {
    // The three owner-drawn items measure 30 pixels tall. The separator and Sub keep ItemHeight,
    // so Open's centre is 15 pixels below the border and padding.
    i->SetOnMeasureItem([](TObject*, TCanvas*, int& W, int& H) {
      W = 200;
      H = 30;
    });
    // Each paint overwrites the item's entry, so the map ends up holding the last state drawn for
    // each item.
    i->SetOnAdvancedDrawItem([&](TObject* S, TCanvas* C, TRect, TOwnerDrawState St) {
      auto* item = static_cast<TMenuItem*>(S);
      last[item->GetCaption()] = St;
      windows[item->GetCaption()] = WindowFromDC(C->GetHandle());
    });
  }
  // Measured heights: 30 for owner-drawn items.
  const TPoint openAt{At.X + 40, At.Y + M::Border + M::Padding + 15};
  Drv.MoveMouse(openAt);
  Drv.QueueAdvance(20);
  Drv.KeyPress(VK_ESCAPE);
  Popup();
  ASSERT_EQ(last.size(), 3u);
  // Open is under the pointer and is the default item, so it shows selected, hot and default.
  // Disabled shows disabled and grayed.
  EXPECT_EQ(last["&Open"], (TOwnerDrawState{odSelected, odHotLight, odDefault}));
  EXPECT_EQ(last["&Save"], (TOwnerDrawState{odChecked}));
  EXPECT_EQ(last["&Disabled"], (TOwnerDrawState{odDisabled, odGrayed}));
  EXPECT_NE(windows["&Open"], nullptr);
}

// ---- scrolling ----

TEST_F(MenuTest, TallMenuFitsTheWorkAreaAndScrollsToTheSelection) {
  auto* tall = new TPopupMenu(Form);
  for (int i = 0; i < 60; ++i) AddItem(tall->GetItems(), "Item " + std::to_string(i));
  RECT wr{};
  static RECT* outRect;
  outRect = &wr;
  // End selects Item 59. The 5 ms timer records the window while the loop runs, and Enter then
  // chooses that item.
  Drv.KeyPress(VK_END);
  Drv.QueueAdvance(10);
  SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (TMenuLoop* l = TMenuLoop::Current()) GetWindowRect(l->GetLevelWindow(0), *outRect);
  });
  Drv.KeyPress(VK_RETURN);
  tall->Popup(10, 10);
  const TRect work = GetScreen()->GetWorkAreaRect();
  // Sixty items are too tall for the screen, so the window is clipped to fit the work area.
  EXPECT_LE(wr.Height(), work.Height());
  EXPECT_GE(wr.Top, work.Top);
  EXPECT_EQ(Clicked, std::vector<std::string>{"Item 59"});
}

// ---- context menu ----

TEST_F(MenuTest, RightClickOnControlPopsUpItsMenu) {
  auto* panel = Make<TPanel>(Form, {10, 10, 200, 100});
  panel->SetPopupMenu(Menu);
  Run();
  int popups = 0;
  Menu->SetOnPopup([&](TObject*) { ++popups; });
  // The right click on the panel opens its menu once. The popup component is the panel, and the
  // popup point is the click in screen coordinates.
  Drv.Click(Center(panel), mbRight);
  Drv.KeyPress(VK_DOWN);
  Drv.KeyPress(VK_RETURN);
  Run();
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(Menu->GetPopupComponent(), panel);
  EXPECT_EQ(Menu->GetPopupPoint(), Center(panel));
  EXPECT_EQ(Clicked, std::vector<std::string>{"&Open"});
}

TEST_F(MenuTest, KeyboardAsksForTheContextMenuAtTheControl) {
  auto* panel = Make<TPanel>(Form, {10, 10, 200, 100});
  panel->SetPopupMenu(Menu);
  panel->SetTabStop(true);
  panel->SetFocus();
  Run();
  struct {
    std::vector<int> Held;
    int Key;
  } keys[] = {{{}, VK_APPS}, {{VK_SHIFT}, VK_F10}};
  // Both VK_APPS and Shift+F10 open the menu at the panel's client origin, not at the pointer.
  for (auto& k : keys) {
    Clicked.clear();
    for (int h : k.Held) Drv.KeyDown(h);
    Drv.KeyDown(k.Key);
    for (int h : k.Held) Drv.KeyUp(h);
    Drv.KeyPress(VK_DOWN);
    Drv.KeyPress(VK_RETURN);
    Run();
    EXPECT_EQ(Clicked, std::vector<std::string>{"&Open"}) << k.Key;
    EXPECT_EQ(Menu->GetPopupPoint(), panel->ClientToScreen({0, 0}));
  }
}

TEST_F(MenuTest, AutoPopupOffLeavesRightClickAlone) {
  auto* panel = Make<TPanel>(Form, {10, 10, 200, 100});
  panel->SetPopupMenu(Menu);
  Menu->SetAutoPopup(false);
  Run();
  int popups = 0;
  Menu->SetOnPopup([&](TObject*) { ++popups; });
  Drv.Click(Center(panel), mbRight);
  Run();
  // With AutoPopup off, the right click leaves the menu closed, so OnPopup never fires.
  EXPECT_EQ(popups, 0);
}

TEST_F(MenuTest, ContextMenuOfWindowlessChildFallsBackToParent) {
  auto* box = Make<TPaintBox>(Form, {10, 10, 200, 100});
  Form->SetPopupMenu(Menu);
  Run();
  Drv.Click(Center(box), mbRight);
  Drv.KeyPress(VK_ESCAPE);
  Run();
  // The paint box has no menu of its own, so the right click falls back to the form's menu and the
  // form becomes the popup component.
  EXPECT_EQ(Menu->GetPopupComponent(), Form);
}

// ---- look ----

TEST_F(MenuTest, RendersCleanLook) {
  Save->SetChecked(true);
  auto* r1 = AddItem(Sub, "-");
  (void)r1;
  auto* ra = AddItem(Sub, "&Small");
  auto* rb = AddItem(Sub, "&Large");
  ra->SetRadioItem(true);
  rb->SetRadioItem(true);
  rb->SetChecked(true);
  Save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  // The driver pointer is static so the captureless timer callback can take the snapshot while the
  // submenu is open.
  static THeadlessDriver* drv;
  drv = &Drv;
  Drv.Text("u");
  Drv.KeyPress(VK_DOWN);
  Drv.QueueAdvance(30);
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    drv->SaveSnapshot(std::string(KW_TEST_OUT_DIR) + "/menu.png");
  });
  Drv.KeyPress(VK_ESCAPE);
  Drv.KeyPress(VK_ESCAPE);
  Popup();
  auto shot = Drv.Snapshot();
  ASSERT_TRUE(std::filesystem::exists(std::string(KW_TEST_OUT_DIR) + "/menu.png"));
}

// ---- things freed while the menu runs ----

TComponent* gVictim = nullptr;

TEST_F(MenuTest, FreedWhileRunningClosesWithoutAChoice) {
  struct {
    const char* Name;
    std::function<TComponent*(MenuTest&)> Victim;
  } cases[] = {{"selected item", [](MenuTest& T) { return T.Save; }},
               {"submenu parent", [](MenuTest& T) { return T.Sub; }},
               {"menu", [](MenuTest& T) { return T.Menu; }}};
  for (auto& c : cases) {
    // Each case rebuilds the fixture, so the deleted victim from the previous case does not carry
    // over.
    TearDown();
    SetUp();
    // The victim is kept in a global because the timer callback cannot capture.
    gVictim = c.Victim(*this);
    Drv.KeyPress(VK_DOWN);
    Drv.KeyPress(VK_DOWN);
    // The victim is deleted at 10 ms, before the Enter that follows the 20 ms advance. The loop
    // must then close without calling any item.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      delete gVictim;
    });
    Drv.QueueAdvance(20);
    Drv.KeyPress(VK_RETURN);
    Popup();
    EXPECT_TRUE(Clicked.empty()) << c.Name;
    EXPECT_EQ(TMenuLoop::Current(), nullptr) << c.Name;
  }
}

// ---- item tree, captions and shortcuts ----

TEST(MenuText, ShortCutsAndHotkeys) {
  struct {
    TShortCut Sc;
    const char* Text;
  } sc[] = {{ShortCut('S', TShiftState{ssCtrl}), "Ctrl+S"},
            {ShortCut(VK_F1 + 4, TShiftState{ssShift, ssAlt}), "Shift+Alt+F5"},
            {ShortCut(VK_DELETE, TShiftState{}), "Del"},
            {0, ""}};
  for (auto& c : sc) EXPECT_EQ(ShortCutToText(c.Sc), c.Text);
  struct {
    const char* Caption;
    char32_t Key;
    const char* Stripped;
  } hk[] = {{"&Open", U'o', "Open"}, {"Save &As", U'a', "Save As"}, {"Fish && &Chips", U'c', "Fish & Chips"},
            {"No key", 0, "No key"}, {"Trailing&", 0, "Trailing"},  {"&&Only", 0, "&Only"}};
  for (auto& c : hk) {
    EXPECT_EQ(GetHotkey(c.Caption), c.Key) << c.Caption;
    EXPECT_EQ(StripHotkey(c.Caption), c.Stripped) << c.Caption;
  }
}

TEST_F(MenuTest, RadioItemsOfAGroupExcludeEachOther) {
  auto* a = AddItem(Sub, "A");
  auto* b = AddItem(Sub, "B");
  auto* c = AddItem(Sub, "C");
  // Items a and b keep the same group index, so checking b unchecks a. Item c moves to group 1 and
  // is unaffected.
  for (TMenuItem* i : {a, b, c}) i->SetRadioItem(true);
  c->SetGroupIndex(1);
  a->SetChecked(true);
  b->SetChecked(true);
  c->SetChecked(true);
  EXPECT_FALSE(a->GetChecked());
  EXPECT_TRUE(b->GetChecked());
  EXPECT_TRUE(c->GetChecked());  // another group
}

TEST_F(MenuTest, TreeRejectsCyclesAndFreesSubItems) {
  // Adding Sub under its own child SubA would form a cycle. Adding Open again to the parent that
  // already holds it is also refused.
  EXPECT_THROW(SubA->Add(Sub), EInvalidOperation);
  EXPECT_THROW(Menu->GetItems()->Add(Open), EInvalidOperation);
  // Deleting Sub takes it out of its parent: five items become four, and Off moves from index 4 to
  // 3.
  delete Sub;
  EXPECT_EQ(Menu->GetItems()->GetCount(), 4);
  EXPECT_EQ(Menu->GetItems()->IndexOf(Off), 3);
}

TEST_F(MenuTest, ShortCutRunsEnabledItemOnly) {
  Save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  Off->SetShortCut(ShortCut('D', TShiftState{ssCtrl}));
  // A match needs an enabled item and the exact modifiers. The matching item also runs its click,
  // which adds "&Save" to Clicked.
  EXPECT_TRUE(Menu->IsShortCut('S', TShiftState{ssCtrl}));
  EXPECT_FALSE(Menu->IsShortCut('D', TShiftState{ssCtrl}));
  EXPECT_FALSE(Menu->IsShortCut('S', TShiftState{}));
  EXPECT_EQ(Clicked, std::vector<std::string>{"&Save"});
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// ---- drop-down menus: anchored to the control they open from ----

// The menu window's rectangle once placed, seen by a call-window-procedure hook.
RECT* gDropRect = nullptr;
// The hook copies the rectangle of every menu window on each position change, so the last
// placement is the one kept.
LRESULT DropRectHook(int Code, WPARAM W, LPARAM L) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
  if (gDropRect && cwp->message == WM_WINDOWPOSCHANGED && IsWindow(cwp->hwnd) &&
      GetClassName(cwp->hwnd) == kMenuWindowClass)
    GetWindowRect(cwp->hwnd, *gDropRect);
  return CallNextHookEx(nullptr, Code, W, L);
}

TEST_F(MenuTest, DropDownOpensBelowItsControlOrAboveItNearTheBottom) {
  const TRect work = GetScreen()->GetWorkAreaRect();
  struct TCase {
    const char* Name;
    TRect Anchor;
    bool Above;
  } cases[] = {
      {"RoomBelow", {300, 100, 380, 124}, false},
      {"NearTheBottom", {300, work.Bottom - 30, 380, work.Bottom - 6}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RECT r{};
    gDropRect = &r;
    HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &DropRectHook, nullptr, 0);
    Menu->SetPopupAnchor(c.Anchor);
    // The popup opens at the anchor's bottom-left. With room below, the top must equal the
    // anchor's bottom; near the bottom of the work area, the menu's bottom must equal the anchor's
    // top.
    Menu->Popup(c.Anchor.Left, c.Anchor.Bottom);  // the empty script ends the loop
    UnhookWindowsHookEx(hook);
    gDropRect = nullptr;
    ASSERT_GT(r.Height(), 0);
    if (c.Above)
      EXPECT_EQ(r.Bottom, c.Anchor.Top) << "the menu must not cover its button";
    else
      EXPECT_EQ(r.Top, c.Anchor.Bottom);
    EXPECT_EQ(r.Left, c.Anchor.Left);
    // Popup clears the anchor, so the next popup is placed freely.
    EXPECT_FALSE(Menu->GetPopupAnchor()) << "an anchor is for one popup only";
  }
}

TEST_F(MenuTest, ReleaseOfTheOpeningPressChoosesNothing) {
  const TPoint item = ItemCenter(At, Menu->GetItems(), 0);
  Drv.MoveMouse(item);
  Drv.Press();
  Drv.RunUntilIdle();
  // The press opened the menu under the pointer; its release lands on "Open".
  Drv.Release();
  Drv.KeyPress(VK_ESCAPE);
  Popup();
  EXPECT_TRUE(Clicked.empty());
  // A click of its own still chooses.
  Drv.MoveMouse(item);
  Drv.Press();
  Drv.RunUntilIdle();
  Drv.Release();
  // Once the opening press has been released, a full click of its own on the same item chooses
  // Open.
  Drv.Click(item);
  Popup();
  EXPECT_EQ(Clicked, std::vector<std::string>{"&Open"});
}

TEST_F(MenuTest, ClickOnTheAnchorClosesTheMenuAndGoesNoFurther) {
  const TRect anchor(120, 130, 200, 154);
  struct TCase {
    const char* Name;
    bool Anchored;
    int FormPresses;
  } cases[] = {{"ClickOnItsControl", true, 0}, {"ClickElsewhere", false, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int presses = 0;
    // A new handler and counter are set for each case. With the anchor set, the click on it closes
    // the menu and never reaches the form; without it, the form gets one press.
    Form->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; });
    Drv.Click(anchor.CenterPoint());
    if (c.Anchored) Menu->SetPopupAnchor(anchor);
    Menu->Popup(anchor.Left, anchor.Bottom);
    Drv.RunUntilIdle();
    EXPECT_EQ(TMenuLoop::Current(), nullptr);
    EXPECT_EQ(presses, c.FormPresses);
    EXPECT_TRUE(Clicked.empty());
  }
}

}  // namespace
}  // namespace kw::test
