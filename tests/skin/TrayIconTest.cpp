// The tray icon against the in-memory tray on the headless window system: the order of the
// mouse events for clicks and double clicks in both behaviours, the popup menu, tips and
// balloons (cut to their limits, a balloon shown once per request), the icon list and its
// animation, a tray that restarts, minimising to the tray, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/win/Input.h"
#include "platform/win/TrayIcon.h"
#include "src/popups/uKwTrayIcon.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Records the position of each Popup call instead of showing a menu, so the tests can check how
// often the menu opened and where.
class TRecordingMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  void Popup(int X, int Y) override { Opened.push_back({X, Y}); }
  std::vector<TPoint> Opened;
};

// Gives the picture a 16x16 image of one colour, so later checks can compare the tray's picture
// pixel by pixel against that colour.
void Solid(TPicture& Pic, TColor32 C) {
  TPngImage png;
  png.Image().SetSize(16, 16);
  png.Image().Clear(C);
  Pic.SetGraphic(&png);
}

class TrayIcon : public VclTest {
 public:
  // Makes a main form that owns one visible tray icon, then hooks its mouse events into Log. The
  // handlers are set last, so nothing from setting up the icon reaches Log.
  void SetUp() override {
    VclTest::SetUp();
    Main = MakeForm({100, 100, 500, 400});
    GetApplication()->SetMainForm(Main);
    T = new TKwTrayIcon(Main);
    TPicture pic;
    Solid(pic, 0xFF3080C0);
    T->SetIcon(&pic);
    T->SetIconVisible(true);
    Log.clear();
    // Each handler appends the event name and a button letter, so Log keeps the exact order in
    // which down, click and up fired.
    T->SetOnMouseDown([this](TObject*, TMouseButton B, TShiftState, int, int) { Log.push_back(Name("down", B)); });
    T->SetOnMouseUp([this](TObject*, TMouseButton B, TShiftState, int, int) { Log.push_back(Name("up", B)); });
    T->SetOnClick([this](TObject*) { Log.push_back("click"); });
  }
  // The icon is deleted before the base teardown runs.
  void TearDown() override {
    delete T;
    VclTest::TearDown();
  }
  // Any button other than left or right reads as "M".
  static std::string Name(const char* What, TMouseButton B) {
    return std::string(What) + (B == mbLeft ? "L" : B == mbRight ? "R" : "M");
  }
  // Looks the icon up in the in-memory tray by its window and ID. It is null while the icon is not
  // registered.
  const TMemoryTray::TEntry* Entry() { return MemoryTray().Find(T->GetIconData().Wnd, T->GetIconID()); }
  // Sends every code as a tray notification first and runs the message loop only once afterwards,
  // so one case's events are handled as a batch.
  void Send(const std::vector<UINT>& Codes) {
    for (UINT c : Codes) MemoryTray().Notify(T->GetIconData().Wnd, T->GetIconID(), c);
    Run();
  }
  TForm* Main = nullptr;
  TKwTrayIcon* T = nullptr;
  std::vector<std::string> Log;
};

// Each case lists the events expected at once and those expected after the double-click time. With
// a double-click handler the click is held back until that time passes, and a double click cancels
// it. Without one, the click fires between down and up.
TEST_F(TrayIcon, ClicksAndDoubleClicks) {
  struct TCase {
    const char* Name;
    bool WithDblClick;
    std::vector<UINT> Codes;
    std::vector<std::string> Now, AfterDoubleClickTime;
  };
  const TCase cases[] = {
      {"click without a double-click handler", false, {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"downL", "click", "upL"}, {}},
      {"click with one: the click waits", true, {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"downL", "upL"}, {"click"}},
      {"double click: no click",
       true,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
       {"downL", "upL", "dbl", "upL"},
       {}},
      {"middle button", false, {WM_MBUTTONDOWN, WM_MBUTTONUP}, {"downM", "upM"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    // An empty TNotifyEvent clears the handler, so a case without one does not inherit the
    // previous case's handler.
    T->SetOnDblClick(c.WithDblClick ? TNotifyEvent([this](TObject*) { Log.push_back("dbl"); }) : TNotifyEvent());
    Send(c.Codes);
    EXPECT_EQ(Log, c.Now);
    Log.clear();
    // Waiting 50 ms past the double-click time releases a held-back click, if there is one.
    Drv.Advance(GetDoubleClickTime() + 50);
    EXPECT_EQ(Log, c.AfterDoubleClickTime);
  }
}

// Both behaviours open the menu exactly once, on the press. bhWin2000 also turns
// WM_CONTEXTMENU_CODE, NIN_SELECT and NIN_KEYSELECT into extra "upR" events, giving four entries
// instead of two.
TEST_F(TrayIcon, RightButtonInBothBehaviours) {
  auto* menu = new TRecordingMenu(Main);
  T->SetPopupMenu(menu);
  struct TCase {
    TBehavior Behavior;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {bhWin95, {"downR", "upR"}},
      {bhWin2000, {"downR", "upR", "upR", "upR"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Behavior));
    T->SetBehavior(c.Behavior);
    Log.clear();
    menu->Opened.clear();
    // The menu must open at this pointer position, not at a position carried by the notification.
    Drv.SetPointerQuietly({1800, 1000});
    Send({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU_CODE, NIN_SELECT, NIN_KEYSELECT});
    EXPECT_EQ(Log, c.Expected);
    ASSERT_EQ(menu->Opened.size(), 1u) << "the menu opens on the press";
    EXPECT_EQ(menu->Opened[0], (TPoint{1800, 1000}));
    // The popup component is set to the tray icon that opened the menu.
    EXPECT_EQ(menu->GetPopupComponent(), T);
  }
  // With AutoPopup off, a right press no longer opens the menu.
  menu->SetAutoPopup(false);
  menu->Opened.clear();
  Send({WM_RBUTTONDOWN});
  EXPECT_TRUE(menu->Opened.empty());
}

// While disabled, the mouse codes add nothing to Log. The four balloon notifications still reach
// their handlers, in the order they were sent.
TEST_F(TrayIcon, DisabledIconHearsOnlyBalloons) {
  std::vector<std::string> balloon;
  T->SetOnBalloonHintShow([&](TObject*) { balloon.push_back("show"); });
  T->SetOnBalloonHintHide([&](TObject*) { balloon.push_back("hide"); });
  T->SetOnBalloonHintTimeout([&](TObject*) { balloon.push_back("timeout"); });
  T->SetOnBalloonHintClick([&](TObject*) { balloon.push_back("click"); });
  T->SetEnabled(false);
  Send({WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_BALLOONSHOW, NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK});
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(balloon, (std::vector<std::string>{"show", "hide", "timeout", "click"}));
}

TEST_F(TrayIcon, TipsAndBalloonsAreCutAndBalloonsShowOnce) {
  std::string longHint;
  // 200 characters alternating "a" (1 byte) and "é" (2 bytes in UTF-8), so a cut in the wrong
  // place would split a character.
  for (int i = 0; i < 200; ++i) longHint += i % 2 ? "é" : "a";
  T->SetHint(longHint);
  ASSERT_TRUE(Entry());
  // The limit is 127 characters: 63 pairs of "aé" at 3 bytes each, plus one "a", gives 190 bytes,
  // which is 127 / 2 * 3 + 1.
  EXPECT_EQ(Entry()->Data.Tip, longHint.substr(0, 127 / 2 * 3 + 1)) << "127 characters, none split";
  // The tip can be switched off and on after the icon was made.
  T->SetShowHint(false);
  EXPECT_EQ(Entry()->Data.Tip, "");
  T->SetShowHint(true);
  EXPECT_FALSE(Entry()->Data.Tip.empty());

  // The 80-character title is cut to 63 and the 300-character text to 255. The tray records them
  // joined by a newline.
  EXPECT_TRUE(T->ShowBalloonHint(std::string(80, 't'), std::string(300, 'x'), bitInfo, 5));
  EXPECT_EQ(Entry()->BalloonsShown, 1);
  EXPECT_EQ(Entry()->LastBalloon, std::string(63, 't') + "\n" + std::string(255, 'x'));
  EXPECT_EQ(Entry()->Data.Flags & NIF_INFO, NIF_INFO);
  // Later changes of the icon do not show the balloon again.
  T->SetHint("other");
  T->Refresh();
  EXPECT_EQ(Entry()->BalloonsShown, 1);
}

// Out-of-range indexes are clamped to the list: 7 becomes 2, the last index, and -3 becomes 0. The
// tray picture shows the chosen image's colour.
TEST_F(TrayIcon, IconListIndexAndCycling) {
  auto* list = new TImageList(Main);
  list->SetWidth(16);
  list->SetHeight(16);
  const TColor32 colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (TColor32 c : colours) {
    TBitmap32 b;
    b.SetSize(16, 16);
    b.Clear(c);
    list->Add(b);
  }
  T->SetIconList(list);
  struct TCase {
    int Set, Expected;
  };
  for (TCase c : {TCase{1, 1}, TCase{7, 2}, TCase{-3, 0}}) {
    SCOPED_TRACE(c.Set);
    T->SetIconIndex(c.Set);
    EXPECT_EQ(T->GetIconIndex(), c.Expected);
    ASSERT_TRUE(Entry() && Entry()->Picture);
    EXPECT_EQ(Entry()->Picture->GetPixel(8, 8), colours[c.Expected]);
  }
  std::vector<int> next;
  T->SetOnCycle([&](TObject*, int N) { next.push_back(N); });
  // The cycle interval is still 0, so even after a second no OnCycle event fires.
  T->SetCycleIcons(true);  // interval 0: no animation
  Drv.Advance(1000);
  EXPECT_TRUE(next.empty());
  T->SetCycleInterval(100);
  // 350 ms at 100 ms gives three ticks. They report 1, 2 and 0 while the picture ends on index 2,
  // so the value passed to OnCycle is the index after the icon that tick shows.
  Drv.Advance(350);
  EXPECT_EQ(next, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Entry()->Picture->GetPixel(8, 8), colours[2]);
  T->SetCycleIcons(false);
  // Deleting the list clears the icon's reference to it.
  delete list;
  EXPECT_EQ(T->GetIconList(), nullptr);
}

// After a tray restart drops every entry, the message loop re-adds the visible icon with its
// picture. The second icon, never made visible, is not added.
TEST_F(TrayIcon, RestartedTrayGetsTheIconAgain) {
  auto* hidden = new TKwTrayIcon(Main);
  ASSERT_TRUE(Entry());
  MemoryTray().Restart();
  EXPECT_EQ(Entry(), nullptr);
  Run();
  ASSERT_TRUE(Entry());
  EXPECT_TRUE(Entry()->Picture);
  EXPECT_EQ(MemoryTray().Find(hidden->GetIconData().Wnd, hidden->GetIconID()), nullptr) << "only visible icons";
  // Each icon gets its own ID, so deleting the hidden one must not take T's entry or messages with
  // it.
  EXPECT_NE(hidden->GetIconID(), T->GetIconID());
  delete hidden;
  Send({WM_LBUTTONDOWN});
  EXPECT_EQ(Log, (std::vector<std::string>{"downL"})) << "the other icon still answers";
}

// Enter fires on the first move report. Exit fires only once the pointer is really off the icon,
// which is found by checking the pointer over time.
TEST_F(TrayIcon, MouseExitAfterThePointerLeft) {
  int enter = 0, exit = 0;
  T->SetOnMouseEnter([&](TObject*) { ++enter; });
  T->SetOnMouseExit([&](TObject*) { ++exit; });
  T->SetWantEnterExitEvents(true);
  Drv.SetPointerQuietly({1800, 1000});
  Send({WM_MOUSEMOVE});
  Drv.Advance(100);
  EXPECT_EQ(enter, 1);
  EXPECT_EQ(exit, 0) << "a still pointer over the icon stays in";
  // Moving over the icon between two reports of the tray is no exit.
  Drv.SetPointerQuietly({1806, 1003});
  Drv.Advance(100);
  EXPECT_EQ(exit, 0);
  Send({WM_MOUSEMOVE});
  EXPECT_EQ(enter, 1);
  Drv.SetPointerQuietly({500, 500});
  // Two 40 ms steps after the pointer leaves are enough for the exit to be noticed.
  Drv.Advance(40);
  Drv.Advance(40);
  EXPECT_EQ(exit, 1);
}

// The icon starts hidden. Minimising through the system command must raise the event once, hide
// the main form, and make the icon visible and registered.
TEST_F(TrayIcon, MinimizeToTrayHidesTheMainForm) {
  T->SetIconVisible(false);
  T->SetMinimizeToTray(true);
  int raised = 0;
  T->SetOnMinimizeToTray([&](TObject*) { ++raised; });
  // SendMessage delivers the command at once. Run then processes whatever that handling posted.
  SendMessage(Main->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(Main->GetVisible());
  EXPECT_TRUE(T->GetIconVisible());
  EXPECT_TRUE(Entry());
  T->ShowMainForm();
  Run();
  EXPECT_TRUE(Main->GetVisible());
}

// The window and ID are captured first, because deleting the owning form also frees t. Its tray
// entry must be gone afterwards.
TEST_F(TrayIcon, OwnerFreedFirstLeavesNoHook) {
  TForm* f = MakeForm({0, 0, 100, 100});
  auto* t = new TKwTrayIcon(f);
  t->SetIconVisible(true);
  const HWND w = t->GetIconData().Wnd;
  const UINT id = t->GetIconID();
  delete f;
  EXPECT_EQ(MemoryTray().Find(w, id), nullptr);
}

TEST_F(TrayIcon, FormFileRoundTrip) {
  std::string text = R"(object D: TDataModule
  object T: TKwTrayIcon
    CycleInterval = 250
    Hint = 'Tray tip'
    ShowHint = False
    LeftPopup = True
    WantEnterExitEvents = True
    MinimizeToTray = True
  end
end
)";
  // The second pass reads the text written by the first, so the writer must store the same values
  // the reader accepts. IconVisible is absent from the text and stays false.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* d = new TDataModule(nullptr);
    ReadComponentFromText(text, d);
    auto* t = dynamic_cast<TKwTrayIcon*>(d->FindComponent("T"));
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(t->GetCycleInterval(), 250u);
    EXPECT_EQ(t->GetHint(), "Tray tip");
    EXPECT_FALSE(t->GetShowHint());
    EXPECT_TRUE(t->GetLeftPopup());
    EXPECT_TRUE(t->GetWantEnterExitEvents());
    EXPECT_TRUE(t->GetMinimizeToTray());
    EXPECT_FALSE(t->GetIconVisible());
    text = ComponentToText(d);
    delete d;
  }
}

}  // namespace
}  // namespace kw::test
