// The main menu in a skinned form's title band on the headless driver: where the buttons go,
// the open / switch / dismiss flows of their popups on the virtual clock, items without
// subitems and disabled items, the keyboard walk (Alt+letter, F10, arrows), the hover colour
// and the settings in a form file.
#include <cctype>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"
#include "src/forms/uKwSkinMainMenu.h"
#include "src/framework/uKwMessages.h"
#include "src/popups/uKwPopupListEx.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

struct TLayoutCase {
  const char* Name;
  int First, Space;
  std::vector<int> Widths, Expected;
};

const TLayoutCase kLayouts[] = {
    {"two buttons, space 8", 5, 8, {40, 50}, {5, 53}},
    {"three buttons, no space", 0, 0, {10, 20, 30}, {0, 10, 30}},
    {"negative space overlaps", 5, -4, {30, 30}, {5, 31}},
    {"one button", 12, 8, {44}, {12}},
    {"no buttons", 5, 8, {}, {}},
};

TEST(MainMenuLayout, ButtonsAdvanceByWidthAndSpace) {
  for (const TLayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(KwMainMenuLayout(c.First, c.Space, c.Widths), c.Expected);
  }
}

class MainMenu : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    F = new TForm(GetApplication());
    F->SetBounds(100, 100, 480, 300);
    Skin = new TKwSkinForm(F);
    Menu = new TMainMenu(F);
    TMenuItem* file = Add(Menu->GetItems(), "&File");
    Add(file, "&New", "new");
    Add(file, "&Open", "open");
    TMenuItem* edit = Add(Menu->GetItems(), "&Edit");
    Add(edit, "Cu&t", "cut");
    Add(edit, "&Copy", "copy");
    Add(Add(Menu->GetItems(), "&View"), "&Zoom", "zoom")->GetParent()->SetVisible(false);
    Add(Add(Menu->GetItems(), "&Tools"), "&Options", "options")->GetParent()->SetEnabled(false);
    Add(Menu->GetItems(), "&Help", "help");
    Skin->GetMainMenu()->SetMainMenu(Menu);
    F->Show();
    Run();
    Drv.Advance(120);  // the buttons register
    Bar = Skin->GetMainMenu();
    for (auto& d : Bar->GetList()) {
      const std::string name = StripHotkey(d->Caption);
      d->PopupMenu->SetOnPopup([this, name](TObject*) { Log.push_back("open " + name + At()); });
      d->PopupMenu->SetOnClose([this, name](TObject*) { Log.push_back("close " + name + At()); });
    }
  }

  TMenuItem* Add(TMenuItem* Parent, const std::string& Caption, const std::string& Click = "") {
    auto* m = new TMenuItem(Menu);
    m->SetCaption(Caption);
    if (!Click.empty())
      m->SetOnClick([this, Click](TObject* Sender) {
        Log.push_back("click " + Click);
        Senders.push_back(Sender);
      });
    Parent->Add(m);
    return m;
  }
  std::string At() { return " @" + std::to_string(Drv.Clock().Now() - T0); }
  TKwSkinNCMenuItem* Button(const std::string& Caption) {
    for (auto& d : Bar->GetList())
      if (StripHotkey(d->Caption) == Caption) return d->NCMenuItem;
    return nullptr;
  }
  TPoint Center(TKwSkinNCMenuItem* B) { return B->ScreenRect().CenterPoint(); }
  void StartClock() { T0 = Drv.Clock().Now(); }

  TForm* F = nullptr;
  TKwSkinForm* Skin = nullptr;
  TMainMenu* Menu = nullptr;
  TKwSkinMainMenu* Bar = nullptr;
  std::vector<std::string> Log;
  std::vector<TObject*> Senders;
  std::uint64_t T0 = 0;
};

// Hidden items get no button; the others follow each other from Pos.XValue by their widths
// and Space, below the top by Pos.YValue.
TEST_F(MainMenu, ButtonsForVisibleItemsInOrder) {
  ASSERT_EQ(Bar->GetList().size(), 4u);
  std::vector<std::string> captions;
  std::vector<int> widths, lefts;
  for (auto& d : Bar->GetList()) {
    ASSERT_NE(d->NCMenuItem, nullptr);
    captions.push_back(d->Caption);
    widths.push_back(d->NCMenuItem->GetPos()->GetWidth());
    lefts.push_back(d->NCMenuItem->GetRect().Left);
    EXPECT_EQ(d->NCMenuItem->GetRect().Top, 5);
    EXPECT_GT(d->NCMenuItem->GetWidth(), 4) << "measured from the caption";
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"&File", "&Edit", "&Tools", "&Help"}));
  EXPECT_EQ(lefts, KwMainMenuLayout(5, 8, widths));
  // A new Space builds the buttons again at the next non-client paint.
  Bar->SetSpace(20);
  Run();
  std::vector<int> again;
  for (auto& d : Bar->GetList()) again.push_back(d->NCMenuItem->GetRect().Left);
  EXPECT_EQ(again, KwMainMenuLayout(5, 20, widths));
}

// A click opens the popup below its button; moving onto the neighbour closes it and opens
// the neighbour's 20 ms after the close; a press on the open button closes it for good.
TEST_F(MainMenu, OpenSwitchAndDismissByPointer) {
  TKwSkinNCMenuItem* file = Button("File");
  TKwSkinNCMenuItem* edit = Button("Edit");
  StartClock();
  Drv.Click(Center(file));
  Drv.QueueAdvance(10);
  Drv.MoveMouse(Center(edit));
  Drv.QueueAdvance(150);  // the shared timer sees the pointer on Edit; 20 ms later it opens
  Drv.Click(Center(edit));
  Drv.QueueAdvance(300);
  Run();
  ASSERT_EQ(Log.size(), 4u) << ::testing::PrintToString(Log);
  EXPECT_EQ(Log[0], "open File @0");
  EXPECT_EQ(Log[1].rfind("close File @", 0), 0u);
  EXPECT_EQ(Log[2].rfind("open Edit @", 0), 0u);
  const int closedAt = std::stoi(Log[1].substr(Log[1].find('@') + 1));
  const int openedAt = std::stoi(Log[2].substr(Log[2].find('@') + 1));
  EXPECT_EQ(openedAt - closedAt, 20);
  EXPECT_EQ(Log[3].rfind("close Edit @", 0), 0u);
  EXPECT_EQ(TMenuLoop::Current(), nullptr);
  EXPECT_EQ(Bar->GetLastFocusMenu(), nullptr);
  EXPECT_FALSE(edit->GetDown());
  EXPECT_FALSE(file->GetDown());
}

// The press that closes a popup on its own button never opens it again, however often the
// button is clicked in a row; a press elsewhere on the form closes it as well.
TEST_F(MainMenu, DismissingPressDoesNotReopen) {
  TKwSkinNCMenuItem* file = Button("File");
  StartClock();
  for (int i = 0; i < 2; ++i) {
    Drv.Click(Center(file));
    Drv.QueueAdvance(50);
    Drv.Click(Center(file));
    Drv.QueueAdvance(250);
  }
  Drv.Click(Center(file));
  Drv.QueueAdvance(50);
  Drv.Click(F->ClientToScreen({200, 200}));
  Drv.QueueAdvance(250);
  Run();
  std::vector<std::string> kinds;
  for (const std::string& l : Log) kinds.push_back(l.substr(0, l.find(" @")));
  EXPECT_EQ(kinds, (std::vector<std::string>{"open File", "close File", "open File", "close File", "open File",
                                             "close File"}));
  EXPECT_EQ(TMenuLoop::Current(), nullptr);
}

// An item without subitems is a button: its handler runs with the menu button as sender.
// A disabled item is drawn but never opens.
TEST_F(MainMenu, PlainAndDisabledItems) {
  Drv.Click(Center(Button("Help")));
  Run();
  EXPECT_EQ(Log, (std::vector<std::string>{"click help"}));
  ASSERT_EQ(Senders.size(), 1u);
  EXPECT_EQ(Senders[0], Button("Help"));
  Log.clear();
  Drv.Click(Center(Button("Tools")));
  Drv.QueueAdvance(200);
  Run();
  EXPECT_TRUE(Log.empty()) << ::testing::PrintToString(Log);
}

// A choice in a popup runs the source item's handler (the copy is the sender) after the
// popup closed.
TEST_F(MainMenu, ChoiceRunsTheSourceHandler) {
  TKwSkinNCMenuItem* edit = Button("Edit");
  Drv.Click(Center(edit));
  Drv.QueueAdvance(20);
  // The second item of the drop-down (Copy), below the button.
  Drv.Click({edit->ScreenRect().Left + 30, edit->ScreenRect().Bottom + 1 + 4 + 24 + 12});
  Run();
  ASSERT_EQ(Log.size(), 3u) << ::testing::PrintToString(Log);
  EXPECT_EQ(Log[2], "click copy");
  auto* copy = dynamic_cast<TMenuItem*>(Senders.back());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetMenu(), Menu) << "the popup's copy reports itself";
}

struct TKeyStep {
  int Key;
  bool Alt;
};

struct TKeyCase {
  const char* Name;
  std::vector<TKeyStep> Keys;
  std::vector<std::string> Expected;  // opens, closes and clicks, without times
};

const TKeyCase kKeys[] = {
    {"Alt+E opens Edit", {{'E', true}, {VK_ESCAPE, false}}, {"open Edit", "close Edit"}},
    {"F10 opens File with New selected",
     {{VK_F10, false}, {VK_RETURN, false}},
     {"open File", "close File", "click new"}},
    {"right walks to Edit, skips the disabled and plain ones back to File",
     {{VK_F10, false}, {VK_RIGHT, false}, {VK_RIGHT, false}, {VK_ESCAPE, false}},
     {"open File", "close File", "open Edit", "close Edit", "open File", "close File"}},
    {"left from File wraps to Edit, Down and Enter choose its second item",
     {{'F', true}, {VK_LEFT, false}, {VK_DOWN, false}, {VK_RETURN, false}},
     {"open File", "close File", "open Edit", "close Edit", "click copy"}},
    {"Alt+key of a plain item clicks it", {{'H', true}}, {"click help"}},
    {"Alt+key of a disabled item does nothing", {{'T', true}}, {}},
};

TEST_F(MainMenu, KeyboardWalk) {
  for (const TKeyCase& c : kKeys) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    F->SetFocus();
    Run();
    for (const TKeyStep& s : c.Keys) {
      if (s.Alt) {
        // Alt held, the letter's key and its text, as a keyboard delivers them.
        Drv.KeyDown(VK_MENU);
        Drv.KeyDown(s.Key);
        Drv.Text(std::string(1, static_cast<char>(std::tolower(s.Key))));
        Drv.KeyUp(s.Key);
        Drv.KeyUp(VK_MENU);
      } else {
        Drv.KeyPress(s.Key);
      }
      Drv.QueueAdvance(40);
    }
    Drv.QueueAdvance(200);
    Run();
    std::vector<std::string> kinds;
    for (const std::string& l : Log) kinds.push_back(l.substr(0, l.find(" @")));
    EXPECT_EQ(kinds, c.Expected);
    EXPECT_EQ(TMenuLoop::Current(), nullptr);
  }
}

// A hovered button is filled with HotColor at half alpha over the title band, two pixels
// beyond its top and bottom; a disabled one stays plain.
TEST_F(MainMenu, HoverFillOverTheTitle) {
  Skin->SetActiveGradient(false);
  Skin->SetTitlerColor(0x553A2B);
  Skin->RefreshSkin();
  Run();
  TKwSkinNCMenuItem* file = Button("File");
  const TRect r = file->GetRect();
  const TPoint probe{r.Left + 1, r.Top - 1};
  auto before = Drv.SnapshotWindow(F->GetHandle());
  Drv.MoveMouse(Center(file));
  Drv.Advance(110);
  ASSERT_TRUE(file->GetMouseEnter());
  auto hot = Drv.SnapshotWindow(F->GetHandle());
  const TColor32 title = before->GetPixel(probe.X, probe.Y);
  EXPECT_TRUE(Near(title, 0xFF2B3A55));
  // HotColor 0xAEECFC is red 252, green 236, blue 174.
  EXPECT_TRUE(Near(hot->GetPixel(probe.X, probe.Y), Color32((252 + 0x2B) / 2, (236 + 0x3A) / 2, (174 + 0x55) / 2), 3));
  // Outside the grown rectangle nothing changed.
  EXPECT_EQ(hot->GetPixel(probe.X, r.Top - 3), before->GetPixel(probe.X, r.Top - 3));
  TKwSkinNCMenuItem* tools = Button("Tools");
  Drv.MoveMouse(Center(tools));
  Drv.Advance(110);
  auto off = Drv.SnapshotWindow(F->GetHandle());
  const TPoint toolsProbe{tools->GetRect().Left + 1, tools->GetRect().Top - 1};
  EXPECT_EQ(off->GetPixel(toolsProbe.X, toolsProbe.Y), before->GetPixel(toolsProbe.X, toolsProbe.Y));
}

// The form disappearing while a popup runs ends the loop without touching what is gone.
TForm* gDoomed = nullptr;
void CALLBACK_FreeDoomed(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  delete gDoomed;
  gDoomed = nullptr;
}

TEST_F(MainMenu, FormFreedWhileThePopupRuns) {
  Drv.Click(Center(Button("File")));
  Drv.QueueAdvance(100);
  gDoomed = F;
  F = nullptr;
  Bar->GetList()[0]->PopupMenu->SetOnPopup([](TObject*) { SetTimer(nullptr, 0, 30, &CALLBACK_FreeDoomed); });
  Run();
  EXPECT_EQ(gDoomed, nullptr);
  EXPECT_EQ(TMenuLoop::Current(), nullptr);
}

// The settings go through a form file with their menu.
TEST_F(MainMenu, FormFileRoundTrip) {
  static std::string text;
  text = R"(object G: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinForm
    MainMenu.MainMenu = M
    MainMenu.Pos.Align = caRight
    MainMenu.Pos.XValue = 200
    MainMenu.Pos.YValue = 3
    MainMenu.HotColor = 255
    MainMenu.PressColor = 65280
    MainMenu.Space = 12
  end
  object M: TMainMenu
    object I: TMenuItem
      Caption = '&File'
    end
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* g = new TForm(GetApplication());
    ReadFormFromText(g, text);
    auto* s = dynamic_cast<TKwSkinForm*>(g->FindComponent("S"));
    ASSERT_TRUE(s) << text;
    TKwSkinMainMenu* mm = s->GetMainMenu();
    EXPECT_EQ(mm->GetMainMenu(), g->FindComponent("M"));
    EXPECT_EQ(mm->GetPos()->GetAlign(), caRight);
    EXPECT_EQ(mm->GetPos()->GetXValue(), 200);
    EXPECT_EQ(mm->GetPos()->GetYValue(), 3);
    EXPECT_EQ(mm->GetHotColor(), 255);
    EXPECT_EQ(mm->GetPressColor(), 65280);
    EXPECT_EQ(mm->GetSpace(), 12);
    EXPECT_EQ(mm->GetPictures()->GetImage(), "KwSkinFlatBtn");
    text = ComponentToText(g);
    delete g;
  }
}

// Assigning menus again and again takes the popup list once; the settings give it back.
TEST_F(MainMenu, PopupListTakenOnce) {
  ASSERT_TRUE(PopupListHooked());
  auto* other = new TMainMenu(F);
  for (int i = 0; i < 3; ++i) {
    Bar->SetMainMenu(other);
    Bar->SetMainMenu(Menu);
  }
  delete F;
  F = nullptr;
  EXPECT_FALSE(PopupListHooked());
}

}  // namespace
}  // namespace kw::test
