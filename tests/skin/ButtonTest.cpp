// Skinned push buttons on the headless window system: the frame each state draws, clicks,
// groups, the drop-down arrow, dialog keys, auto-repeat, the animated button and the link.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "src/controls/uKwSkinButton.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinLinkResDM.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// One solid colour per frame, so that a pixel names the frame a paint chose.
constexpr TColor32 kFrameColors[] = {0xFFE03030, 0xFF30C030, 0xFF3050E0, 0xFF909090, 0xFFE0C020};
constexpr TColor32 kNormal = kFrameColors[0], kHot = kFrameColors[1], kPressed = kFrameColors[2],
                   kDisabled = kFrameColors[3];
constexpr int kFrame = 20;
const char* const kStrip = "BtnTestStrip";
const char* const kAnim = "BtnTestAnim";
constexpr int kAnimFrames = 20;

// Frame i of the animation strip is red i * 12.
TColor32 AnimColor(int I) { return Color32(static_cast<std::uint8_t>(I * 12), 0, 200); }

struct TTestMenu {
  TPopupMenu* Menu = nullptr;
  // Screen points the menu was shown at, in order.
  std::vector<TPoint> Shown;
  // Runs when the menu's single item is chosen.
  std::function<void()> OnItem;
};

// A popup menu with one item, owned by Owner.
void MakeTestMenu(TComponent* Owner, TTestMenu& M) {
  M.Menu = new TPopupMenu(Owner);
  auto* item = new TMenuItem(M.Menu);
  item->SetCaption("Item");
  item->SetOnClick([&M](TObject*) {
    if (M.OnItem) M.OnItem();
  });
  M.Menu->GetItems()->Add(item);
  M.Menu->SetOnPopup([&M](TObject*) { M.Shown.push_back(M.Menu->GetPopupPoint()); });
}

class Button : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    TBitmap32 strip(kFrame * 5, kFrame);
    for (int i = 0; i < 5; ++i) strip.FillRectS(i * kFrame, 0, (i + 1) * kFrame, kFrame, kFrameColors[i]);
    strip.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&strip, kStrip, "");
    TBitmap32 anim(10 * kAnimFrames, 10);
    for (int i = 0; i < kAnimFrames; ++i) anim.FillRectS(i * 10, 0, (i + 1) * 10, 10, AnimColor(i));
    anim.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&anim, kAnim, "");
  }
  void TearDown() override {
    for (const char* id : {kStrip, kAnim})
      while (TKwSkinResManagerObj()->IndexOfRes(id) >= 0) TKwSkinResManagerObj()->Delete(id);
    // The manager binds the default skin's store; later suites replace that store, so none
    // is left behind for them.
    FreeKwSkinResManager();
    VclTest::TearDown();
  }

  // Points a button's body strip at the test strip: frames normal, hot, pressed, disabled.
  static void UseTestStrip(TKwSkinCustomButton* B, int Count = 5) {
    TPngPictures* p = B->GetPictures();
    p->SetImage(kStrip);
    p->SetCount(Count);
    p->SetNormal(0);
    p->SetHot(1);
    p->SetPressed(2);
    p->SetDisable(3);
    p->SetActive(true);
  }
  template <typename T>
  T* MakeButton(TWinControl* F, TRect R) {
    auto* b = Make<T>(F, R);
    UseTestStrip(b);
    return b;
  }
  static TColor32 Px(TCustomPaintBox32* C, int X, int Y) { return C->GetBuffer()->GetPixel(X, Y); }
  TPoint Outside(TForm* F) { return F->ClientToScreen({380, 280}); }
  void ClickAt(TPoint P) {
    Drv.MoveMouse(P);
    Drv.Click(P);
    Run();
  }
};

// ---- looks ----------------------------------------------------------------------------------

enum TState : std::uint8_t { stNormal, stHot, stPressed, stDisabled, stDown, stDownHovered };

// The frame each state paints, for every button that draws its strip: hover wins over a
// disabled look, a down button is never hot, and the tool button has no disabled frame.
TEST_F(Button, FrameForEachState) {
  using TMaker = std::function<TKwSkinCustomButton*(Button*, TForm*)>;
  const TMaker image = [](Button* T, TForm* F) { return T->MakeButton<TKwSkinImageButton>(F, {10, 10, 30, 30}); };
  const TMaker skin = [](Button* T, TForm* F) { return T->MakeButton<TKwSkinButton>(F, {10, 10, 30, 30}); };
  const TMaker tool = [](Button* T, TForm* F) { return T->MakeButton<TKwSkinToolButton>(F, {10, 10, 30, 30}); };
  struct TCase {
    const char* Name;
    TMaker Maker;
    TState State;
    TColor32 Expected;
  };
  const TCase cases[] = {
      {"image normal", image, stNormal, kNormal},
      {"image hot", image, stHot, kHot},
      {"image pressed", image, stPressed, kPressed},
      {"image disabled", image, stDisabled, kDisabled},
      {"image down", image, stDown, kPressed},
      {"image down hovered", image, stDownHovered, kPressed},
      {"skin normal", skin, stNormal, kNormal},
      {"skin hot", skin, stHot, kHot},
      {"skin pressed", skin, stPressed, kPressed},
      {"skin disabled", skin, stDisabled, kDisabled},
      {"skin down", skin, stDown, kPressed},
      {"tool normal", tool, stNormal, kNormal},
      {"tool hot", tool, stHot, kHot},
      {"tool pressed", tool, stPressed, kPressed},
      {"tool disabled", tool, stDisabled, kNormal},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    TKwSkinCustomButton* b = c.Maker(this, f);
    Drv.MoveMouse(Outside(f));
    Run();
    switch (c.State) {
      case stHot: Drv.MoveMouse(Center(b)); break;
      case stPressed:
        Drv.MoveMouse(Center(b));
        Drv.Press();
        break;
      case stDisabled: b->SetEnabled(false); break;
      case stDown:
        b->SetGroupIndex(1);
        b->SetDown(true);
        break;
      case stDownHovered:
        b->SetGroupIndex(1);
        b->SetDown(true);
        Drv.MoveMouse(Center(b));
        break;
      default: break;
    }
    Run();
    // The image button draws its frame unscaled and shifts it right by one when pressed.
    EXPECT_EQ(Px(b, 12, 10), c.Expected);
    if (c.State == stPressed) {
      Drv.Release();
      Run();
    }
    delete f;
  }
}

// The overlay strip follows the same states at LayersOffset and moves by PressedOffset on
// both axes when pressed.
TEST_F(Button, LayersFollowTheState) {
  struct TCase {
    TState State;
    TColor32 AtOffset, Shifted;
  };
  const TColor32 bg = 0xFF000080;  // the form's navy through the inactive body strip
  const TCase cases[] = {
      {stNormal, kNormal, kNormal},
      {stHot, kHot, kHot},
      {stPressed, bg, kPressed},
      {stDisabled, kDisabled, kDisabled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.State));
    TForm* f = MakeForm();
    f->SetColor(clNavy);
    auto* b = Make<TKwSkinImageButton>(f, {10, 10, 50, 50});
    b->SetLayerMode(true);
    UseTestStrip(b);
    b->GetLayers()->Assign(b->GetPictures());
    b->GetPictures()->SetActive(false);
    b->GetLayersOffset()->SetX(5);
    b->GetLayersOffset()->SetY(5);
    b->SetPressedOffset(3);
    Drv.MoveMouse(Outside(f));
    Run();
    if (c.State == stHot || c.State == stPressed) Drv.MoveMouse(Center(b));
    if (c.State == stPressed) Drv.Press();
    if (c.State == stDisabled) b->SetEnabled(false);
    Run();
    EXPECT_EQ(Px(b, 6, 6), c.AtOffset);
    EXPECT_EQ(Px(b, 9, 9), c.Shifted);
    EXPECT_EQ(Px(b, 4, 30), bg);
    if (c.State == stPressed) Drv.Release();
    Run();
    delete f;
  }
}

// The standard button greys a disabled caption and moves a pressed one by PressedOffset
// both ways.
TEST_F(Button, SkinButtonCaptionFollowsState) {
  TForm* f = MakeForm();
  auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 110, 40});
  b->SetCaption("Hi");
  b->SetPressedOffset(2);
  Drv.MoveMouse(Outside(f));
  Run();
  auto ink = [&](TColor32 Bg) {
    TRect r(1000, 1000, -1, -1);
    for (int y = 0; y < b->GetHeight(); ++y)
      for (int x = 0; x < b->GetWidth(); ++x)
        if (Px(b, x, y) != Bg) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    return r;
  };
  const TRect normal = ink(kNormal);
  ASSERT_GT(normal.Width(), 0);
  Drv.MoveMouse(Center(b));
  Drv.Press();
  Run();
  const TRect pressed = ink(kPressed);
  EXPECT_EQ(pressed.Left, normal.Left + 2);
  EXPECT_EQ(pressed.Top, normal.Top + 2);
  Drv.Release();
  Drv.MoveMouse(Outside(f));
  Run();
  b->SetEnabled(false);
  Run();
  bool grey = false;
  for (int y = 0; y < b->GetHeight(); ++y)
    for (int x = 0; x < b->GetWidth(); ++x) grey = grey || Px(b, x, y) == 0xFFB2B2B2;
  EXPECT_TRUE(grey);
  delete f;
}

// Wrapped captions are laid out within the button's width and centred as a block.
TEST_F(Button, WrappedCaptionIsCentredWithinTheWidth) {
  TForm* f = MakeForm();
  auto* b = MakeButton<TKwSkinImageButton>(f, {10, 10, 60, 110});
  b->GetPictures()->SetActive(false);
  b->SetCaptionVisible(true);
  b->SetWordWrap(true);
  b->SetCaption("one two three four");
  Run();
  const TColor32 bg = Px(b, 0, 0);
  int top = -1, bottom = -1, right = -1;
  for (int y = 0; y < b->GetHeight(); ++y)
    for (int x = 0; x < b->GetWidth(); ++x)
      if (Px(b, x, y) != bg) {
        if (top < 0) top = y;
        bottom = y;
        right = std::max(right, x);
      }
  ASSERT_GE(top, 0);
  // Several lines, all inside the button, with as much room above as below.
  EXPECT_GT(bottom - top, 15);
  EXPECT_LT(right, b->GetWidth());
  EXPECT_NEAR(top, b->GetHeight() - 1 - bottom, 6);
  delete f;
}

// ---- clicks ---------------------------------------------------------------------------------

// A click needs the press and the release on the same button.
TEST_F(Button, ClickOnReleaseInsideOnly) {
  struct TCase {
    const char* Name;
    std::function<void(Button*, TForm*, TKwSkinCustomButton*)> Act;
    int Clicks;
  };
  const TCase cases[] = {
      {"press and release inside", [](Button* T, TForm*, TKwSkinCustomButton* B) { T->ClickAt(T->Center(B)); }, 1},
      {"release outside",
       [](Button* T, TForm* F, TKwSkinCustomButton* B) {
         T->Drv.MoveMouse(T->Center(B));
         T->Drv.Press();
         T->Drv.MoveMouse(T->Outside(F));
         T->Drv.Release();
       },
       0},
      {"press outside, release inside",
       [](Button* T, TForm* F, TKwSkinCustomButton* B) {
         T->Drv.MoveMouse(T->Outside(F));
         T->Drv.Press();
         T->Drv.MoveMouse(T->Center(B));
         T->Drv.Release();
       },
       0},
      {"release with no press",
       [](Button* T, TForm*, TKwSkinCustomButton* B) {
         T->Drv.MoveMouse(T->Center(B));
         T->Run();
         B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
       },
       0},
      {"double click", [](Button* T, TForm*, TKwSkinCustomButton* B) { T->Drv.DoubleClick(T->Center(B)); }, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
    int clicks = 0;
    b->SetOnClick([&](TObject*) { ++clicks; });
    Run();
    c.Act(this, f, b);
    Run();
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_FALSE(b->GetDown());
    EXPECT_FALSE(b->IsDown());
    delete f;
  }
}

// Grouped buttons behave as radio buttons on their parent; AllowAllUp lets a second click
// release the down one.
TEST_F(Button, GroupsAndAllowAllUp) {
  struct TCase {
    bool AllowAllUp;
    std::vector<int> Clicks;
    std::vector<bool> Down;
  };
  const TCase cases[] = {
      {false, {0}, {true, false, false}}, {false, {0, 1}, {false, true, false}}, {false, {1, 1}, {false, true, false}},
      {true, {1}, {false, true, false}},  {true, {1, 1}, {false, false, false}}, {true, {0, 2}, {false, false, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "AllowAllUp " << c.AllowAllUp << " clicks " << c.Clicks.size());
    TForm* f = MakeForm();
    std::vector<TKwSkinCustomButton*> bs;
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
      auto* b = MakeButton<TKwSkinImageButton>(f, {10 + i * 30, 10, 30 + i * 30, 30});
      b->SetGroupIndex(1);
      b->SetAllowAllUp(c.AllowAllUp);
      b->SetOnClick([&](TObject*) { ++clicks; });
      bs.push_back(b);
    }
    Run();
    for (int i : c.Clicks) ClickAt(Center(bs[static_cast<std::size_t>(i)]));
    for (std::size_t i = 0; i < bs.size(); ++i) EXPECT_EQ(bs[i]->GetDown(), c.Down[i]) << i;
    EXPECT_EQ(clicks, static_cast<int>(c.Clicks.size()));
    delete f;
  }
}

// Setting Down releases the other buttons of the group on the same parent only, group 0
// included.
TEST_F(Button, DownReleasesTheSameGroupOnTheSameParent) {
  TForm* f = MakeForm();
  auto* a = MakeButton<TKwSkinImageButton>(f, {10, 10, 30, 30});
  auto* b = MakeButton<TKwSkinImageButton>(f, {40, 10, 60, 30});
  auto* other = MakeButton<TKwSkinImageButton>(f, {70, 10, 90, 30});
  other->SetGroupIndex(2);
  auto* panel = Make<TKwSkinPanel>(f, {100, 10, 200, 60});
  auto* inPanel = MakeButton<TKwSkinImageButton>(panel, {5, 5, 25, 25});
  for (auto* x : {a, other, inPanel}) x->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->GetDown());
  EXPECT_TRUE(b->GetDown());
  EXPECT_TRUE(other->GetDown());
  EXPECT_TRUE(inPanel->GetDown());
  delete f;
}

// ---- drop-down arrow --------------------------------------------------------------------------

// With an OnClick handler only a press in the arrow area opens the menu, and it clicks
// nothing; without one every press opens it at the bottom-left corner moved by (-4, -4).
TEST_F(Button, DropdownArrowOpensTheMenu) {
  struct TCase {
    bool HasOnClick;
    bool InArrow;
    int Shown, Clicks;
  };
  const TCase cases[] = {
      {true, true, 1, 0},
      {true, false, 0, 1},
      {false, false, 1, 0},
      {false, true, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "OnClick " << c.HasOnClick << " arrow " << c.InArrow);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {20, 30, 120, 60});
    TTestMenu m;
    MakeTestMenu(f, m);
    b->SetDropdownMenu(m.Menu);
    int clicks = 0;
    if (c.HasOnClick) b->SetOnClick([&](TObject*) { ++clicks; });
    const TRect arrow = b->GetDropdownMenuRect();
    ASSERT_GT(arrow.Width(), 2);
    EXPECT_EQ(arrow.Right, b->GetWidth());
    Run();
    const TPoint p = c.InArrow ? b->ClientToScreen({arrow.Left + 3, b->GetHeight() / 2}) : Center(b);
    Drv.MoveMouse(p);
    Run();
    EXPECT_EQ(b->GetMouseInDropdownMenuRect(), c.InArrow);
    Drv.Click(p);
    Run();
    EXPECT_EQ(static_cast<int>(m.Shown.size()), c.Shown);
    EXPECT_EQ(clicks, c.Clicks);
    if (!m.Shown.empty()) {
      EXPECT_EQ(m.Shown[0], f->ClientToScreen({20 - 4, 60 - 4}));
    }
    EXPECT_FALSE(b->GetDown());
    delete f;
  }
}

// A menu that is freed forgets itself in the button; a button freed by the menu's own item
// while the menu runs is not touched when the menu returns.
TEST_F(Button, DropdownMenuLifetimes) {
  TForm* f = MakeForm();
  auto* b = MakeButton<TKwSkinButton>(f, {20, 30, 120, 60});
  {
    TTestMenu m;
    MakeTestMenu(f, m);
    b->SetDropdownMenu(m.Menu);
    delete m.Menu;
    EXPECT_EQ(b->GetDropdownMenu(), nullptr);
    EXPECT_TRUE(b->GetDropdownMenuRect().IsEmpty());
    Run();
  }
  TTestMenu m;
  MakeTestMenu(f, m);
  b->SetDropdownMenu(m.Menu);
  bool freed = false;
  m.OnItem = [&] {
    delete b;
    freed = true;
  };
  Run();
  Drv.MoveMouse(Center(b));
  Drv.Press();
  Drv.KeyPress(VK_DOWN);
  Drv.KeyPress(VK_RETURN);
  Drv.Release();
  Run();
  EXPECT_EQ(m.Shown.size(), 1u);
  EXPECT_TRUE(freed);
  delete f;
}

// ---- keys -----------------------------------------------------------------------------------

// Enter presses the default button and Esc the cancel button, only while they are visible
// and enabled, Esc only without shift keys; a focused skin button takes Enter for itself.
TEST_F(Button, DialogKeys) {
  struct TCase {
    const char* Name;
    int Key;
    bool Shift;
    std::function<void(TKwSkinCustomButton* Def, TKwSkinCustomButton* Esc, TKwSkinCustomButton* Other)> Setup;
    int DefClicks, EscClicks, OtherClicks;
  };
  const auto none = [](TKwSkinCustomButton*, TKwSkinCustomButton*, TKwSkinCustomButton*) {};
  const TCase cases[] = {
      {"enter", VK_RETURN, false, none, 1, 0, 0},
      {"enter, default hidden", VK_RETURN, false,
       [](TKwSkinCustomButton* D, TKwSkinCustomButton*, TKwSkinCustomButton*) { D->SetVisible(false); }, 0, 0, 0},
      {"enter, default disabled", VK_RETURN, false,
       [](TKwSkinCustomButton* D, TKwSkinCustomButton*, TKwSkinCustomButton*) { D->SetEnabled(false); }, 0, 0, 0},
      {"enter, other button focused", VK_RETURN, false,
       [](TKwSkinCustomButton*, TKwSkinCustomButton*, TKwSkinCustomButton* O) { O->SetFocus(); }, 0, 0, 1},
      {"escape", VK_ESCAPE, false, none, 0, 1, 0},
      {"shift escape", VK_ESCAPE, true, none, 0, 0, 0},
      {"escape, cancel hidden", VK_ESCAPE, false,
       [](TKwSkinCustomButton*, TKwSkinCustomButton* E, TKwSkinCustomButton*) { E->SetVisible(false); }, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* def = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
    auto* esc = MakeButton<TKwSkinButton>(f, {100, 10, 175, 37});
    auto* other = MakeButton<TKwSkinButton>(f, {190, 10, 265, 37});
    def->SetDefault(true);
    esc->SetCancel(true);
    int clicks[3] = {0, 0, 0};
    def->SetOnClick([&](TObject*) { ++clicks[0]; });
    esc->SetOnClick([&](TObject*) { ++clicks[1]; });
    other->SetOnClick([&](TObject*) { ++clicks[2]; });
    Run();
    c.Setup(def, esc, other);
    Run();
    if (c.Shift) Drv.KeyDown(VK_SHIFT);
    Drv.KeyPress(c.Key);
    if (c.Shift) Drv.KeyUp(VK_SHIFT);
    Run();
    EXPECT_EQ(clicks[0], c.DefClicks);
    EXPECT_EQ(clicks[1], c.EscClicks);
    EXPECT_EQ(clicks[2], c.OtherClicks);
    delete f;
  }
}

// A focused button takes Space (pressed look while held, the click on release) and Enter
// (one click, not a second one through the form's dialog keys).
TEST_F(Button, FocusedButtonKeys) {
  struct TCase {
    int Key;
    bool DownWhileHeld;
  };
  const TCase cases[] = {{VK_SPACE, true}, {VK_RETURN, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
    auto* def = MakeButton<TKwSkinButton>(f, {100, 10, 175, 37});
    def->SetDefault(true);
    int clicks = 0, defClicks = 0;
    b->SetOnClick([&](TObject*) { ++clicks; });
    def->SetOnClick([&](TObject*) { ++defClicks; });
    Run();
    b->SetFocus();
    Run();
    Drv.KeyDown(c.Key);
    Run();
    EXPECT_EQ(b->IsDown(), c.DownWhileHeld);
    Drv.KeyUp(c.Key);
    Run();
    EXPECT_FALSE(b->IsDown());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(defClicks, 0);
    delete f;
  }
}

// The caption's accelerator clicks; a second one within 100 ms is swallowed unless the
// button repeats.
TEST_F(Button, AcceleratorDebounce) {
  struct TCase {
    bool CycleDownClick;
    std::uint64_t Gap;
    int Clicks;
  };
  const TCase cases[] = {{false, 50, 1}, {false, 100, 1}, {false, 101, 2}, {true, 50, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "repeat " << c.CycleDownClick << " gap " << c.Gap);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
    b->SetCaption("&Open");
    b->SetCycleDownClick(c.CycleDownClick);
    int clicks = 0;
    b->SetOnClick([&](TObject*) { ++clicks; });
    Run();
    EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'O'), 1);
    Drv.Advance(c.Gap);
    EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'o'), 1);
    EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'x'), 0);
    EXPECT_EQ(clicks, c.Clicks);
    delete f;
  }
}

// A click on a modally shown form ends it with the button's ModalResult; Enter and Esc reach
// the default and cancel buttons there. A form that is not modal keeps its result.
TEST_F(Button, ModalResultEndsTheModalForm) {
  struct TCase {
    const char* Name;
    int Action;  // 0: click OK, 1: Enter, 2: Esc
    TModalResult Expected;
  };
  const TCase cases[] = {{"click", 0, mrOk}, {"enter", 1, mrOk}, {"escape", 2, mrAbort}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* d = MakeForm({100, 100, 400, 300}, false);
    auto* ok = MakeButton<TKwSkinButton>(d, {10, 10, 85, 37});
    auto* abort = MakeButton<TKwSkinButton>(d, {100, 10, 175, 37});
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    abort->SetModalResult(mrAbort);
    abort->SetCancel(true);
    d->SetOnShow([&](TObject*) {
      if (c.Action == 0) Drv.Click(Center(ok));
      if (c.Action == 1) Drv.KeyPress(VK_RETURN);
      if (c.Action == 2) Drv.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(d->ShowModal(), c.Expected);
    delete d;
  }
  TForm* f = MakeForm();
  auto* ok = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
  ok->SetModalResult(mrOk);
  Run();
  ClickAt(Center(ok));
  EXPECT_EQ(f->GetModalResult(), mrNone);
  delete f;
}

// ---- auto-repeat ----------------------------------------------------------------------------

// Held down, the button repeats after 300 ms and then every 10 ms; releasing it or losing
// the pointer stops the repeat at once, and only the release clicks.
TEST_F(Button, AutoRepeatTiming) {
  struct TCase {
    const char* Name;
    std::function<void(Button*, TForm*)> Stop;
    int Clicks;
  };
  const TCase cases[] = {
      {"release", [](Button* T, TForm*) { T->Drv.Release(); }, 1},
      {"cancel mode", [](Button* T, TForm*) { T->Drv.CancelMode(); }, 0},
      {"capture taken and given back",
       [](Button*, TForm* F) {
         SetCapture(F->GetHandle());
         ReleaseCapture();
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 85, 37});
    auto* next = MakeButton<TKwSkinButton>(f, {100, 10, 175, 37});
    b->SetCycleDownClick(true);
    int repeats = 0, clicks = 0;
    b->SetOnCycleDownClick([&](TObject*) { ++repeats; });
    b->SetOnClick([&](TObject*) { ++clicks; });
    Run();
    Drv.MoveMouse(Center(b));
    Drv.Press();
    Run();
    Drv.Advance(300);
    EXPECT_EQ(repeats, 0);
    Drv.Advance(10);
    EXPECT_EQ(repeats, 1);
    Drv.Advance(690);
    EXPECT_EQ(repeats, 70);
    c.Stop(this, f);
    Run();
    EXPECT_FALSE(b->IsDown());
    Drv.Advance(200);
    EXPECT_EQ(repeats, 70);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_FALSE(b->GetRepeatTimer()->GetEnabled());
    EXPECT_FALSE(b->GetActiveCycleDownTimer()->GetEnabled());
    if (c.Clicks == 0) {
      // The lost press leaves the form usable: the pointer lights the next button it enters.
      Drv.MoveMouse(Center(next));
      Run();
      EXPECT_TRUE(next->IsHot());
      EXPECT_FALSE(b->IsHot());
    }
    delete f;
  }
}

// ---- animated button ------------------------------------------------------------------------

TEST_F(Button, AnimateTickFromSpeedAndFrames) {
  struct TCase {
    std::uint32_t Speed;
    int Count;
    UINT Interval;
  };
  const TCase cases[] = {{80, 20, 5}, {80, 4, 20}, {100, 3, 33}, {0, 5, 5}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Speed << " / " << c.Count);
    TForm* f = MakeForm();
    auto* b = Make<TKwSkinAnimateButton>(f, {10, 10, 58, 58});
    b->SetAnimateSpeed(c.Speed);
    b->GetAnimate()->SetPicture(kAnim);
    b->GetAnimate()->SetCount(c.Count);
    EXPECT_EQ(b->GetFrames().size(), static_cast<std::size_t>(c.Count));
    EXPECT_EQ(b->GetTimer()->GetInterval(), c.Interval);
    delete f;
  }
}

// Hovering plays the frames forward once and stops on the last; leaving plays them back to
// the first and stops the timer there. The window system ticks at most every 10 ms.
TEST_F(Button, AnimatePlaysForwardThenBackward) {
  TForm* f = MakeForm();
  auto* b = Make<TKwSkinAnimateButton>(f, {10, 10, 58, 58});
  b->GetAnimate()->SetPicture(kAnim);
  b->GetAnimate()->SetCount(kAnimFrames);
  Drv.MoveMouse(Outside(f));
  Run();
  EXPECT_EQ(Px(b, 5, 5), AnimColor(0));
  auto frameShown = [&] {
    for (int i = 0; i < kAnimFrames; ++i)
      if (Px(b, 5, 5) == AnimColor(i)) return i;
    return -1;
  };
  Drv.MoveMouse(Center(b));
  Run();
  std::vector<int> forward;
  for (int t = 0; t < kAnimFrames + 5; ++t) {
    Drv.Advance(10);
    forward.push_back(frameShown());
  }
  EXPECT_EQ(forward.front(), 0);
  EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
  EXPECT_EQ(forward.back(), kAnimFrames - 1);
  EXPECT_FALSE(b->GetTimer()->GetEnabled());

  Drv.MoveMouse(Outside(f));
  Run();
  std::vector<int> backward;
  for (int t = 0; t < kAnimFrames + 5; ++t) {
    Drv.Advance(10);
    backward.push_back(frameShown());
  }
  EXPECT_EQ(backward.front(), kAnimFrames - 1);
  EXPECT_TRUE(std::is_sorted(backward.rbegin(), backward.rend()));
  EXPECT_EQ(backward.back(), 0);
  EXPECT_EQ(b->GetAnimateIndex(), 0);
  EXPECT_FALSE(b->GetTimer()->GetEnabled());
  delete f;
}

// ---- link button ----------------------------------------------------------------------------

// Hovering draws the caption in the hot font; bottom alignment puts the text on the last line.
TEST_F(Button, URLButtonHotFontAndAlignment) {
  struct TCase {
    TVerticalAlignment Align;
    bool Hover;
  };
  const TCase cases[] = {{taAlignTop, false}, {taAlignBottom, false}, {taAlignBottom, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "align " << int(c.Align) << " hover " << c.Hover);
    TForm* f = MakeForm();
    f->SetColor(clWhite);
    auto* u = Make<TKwURLButton>(f, {10, 10, 110, 60});
    u->SetAutoSize(false);
    u->SetBounds(10, 10, 100, 50);
    u->SetCaption("Link");
    u->SetAlignmentVertical(c.Align);
    Drv.MoveMouse(c.Hover ? Center(u) : Outside(f));
    Run();
    int top = -1, bottom = -1;
    bool blue = false, black = false;
    for (int y = 0; y < u->GetHeight(); ++y)
      for (int x = 0; x < u->GetWidth(); ++x) {
        const TColor32 p = Px(u, x, y);
        if (p == 0xFFFFFFFF) continue;
        if (top < 0) top = y;
        bottom = y;
        const int r = (p >> 16) & 0xFF, bl = p & 0xFF;
        blue = blue || (bl > 200 && r < 80);
        black = black || (bl < 80 && r < 80);
      }
    ASSERT_GE(top, 0);
    EXPECT_EQ(blue, c.Hover);
    EXPECT_EQ(black, !c.Hover);
    if (c.Align == taAlignBottom)
      EXPECT_GE(bottom, u->GetHeight() - 6);
    else
      EXPECT_LE(top, 6);
    delete f;
  }
}

// ---- streaming ------------------------------------------------------------------------------

TEST_F(Button, ButtonsStreamFromAFormFile) {
  static const char* const kText = R"(object F: TForm
  object I: TKwSkinImageButton
    Left = 5
    Top = 5
    Streach = True
    GroupIndex = 3
    AllowAllUp = True
    CaptionOffset.X = 4
    DropdownMenuOffset.Y = 7
  end
  object S: TKwSkinButton
    Left = 5
    Top = 40
    Caption = 'OK'
    Default = True
    ModalResult = 1
    PressedOffset = 2
  end
  object T: TKwSkinToolButton
    Left = 90
    Top = 5
    Image = 'KwSkinFlatBtn'
    Light.Active = True
  end
  object A: TKwSkinAnimateButton
    Left = 120
    Top = 5
    AnimateSpeed = 40
    Animate.Count = 3
  end
  object U: TKwURLButton
    Left = 180
    Top = 5
    Caption = 'Link'
    FontHot.Color = clRed
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    static std::string text = kText;
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* i = dynamic_cast<TKwSkinImageButton*>(f->FindComponent("I"));
    auto* s = dynamic_cast<TKwSkinButton*>(f->FindComponent("S"));
    auto* t = dynamic_cast<TKwSkinToolButton*>(f->FindComponent("T"));
    auto* a = dynamic_cast<TKwSkinAnimateButton*>(f->FindComponent("A"));
    auto* u = dynamic_cast<TKwURLButton*>(f->FindComponent("U"));
    ASSERT_TRUE(i && s && t && a && u);
    EXPECT_TRUE(i->GetStreach());
    EXPECT_EQ(i->GetGroupIndex(), 3);
    EXPECT_TRUE(i->GetAllowAllUp());
    EXPECT_EQ(i->GetCaptionOffset()->GetX(), 4);
    EXPECT_EQ(i->GetDropdownMenuOffset()->GetX(), -4);
    EXPECT_EQ(i->GetDropdownMenuOffset()->GetY(), 7);
    EXPECT_EQ(s->GetCaption(), "OK");
    EXPECT_TRUE(s->GetDefault());
    EXPECT_EQ(s->GetModalResult(), mrOk);
    EXPECT_EQ(s->GetPressedOffset(), 2);
    EXPECT_EQ(s->GetPictures()->GetImage(), "KwSkinButton");
    EXPECT_EQ(t->GetImage(), "KwSkinFlatBtn");
    EXPECT_TRUE(t->GetLight()->GetActive());
    EXPECT_EQ(a->GetAnimateSpeed(), 40u);
    EXPECT_EQ(a->GetAnimate()->GetCount(), 3);
    EXPECT_EQ(u->GetFontHot()->GetColor(), clRed);
    text = ComponentToText(f);
    delete f;
  }
}

// ---- picture for review -----------------------------------------------------------------------

// Exposes the state flags so that one picture can show every look side by side.
template <typename T>
class TStaged : public T {
 public:
  using T::T;
  // Hot: under the mouse; pressed: held down on it, as a real press leaves an ungrouped button.
  void Stage(bool Hot, bool Pressed) {
    this->FMouseIn = Hot;
    this->FMouseDown = Pressed;
    if (Pressed) this->SetDown(true);
    this->Invalidate();
  }
};

// Every button in every state, at 96 and at 144 pixels per inch.
TEST_F(Button, SheetOfAllButtons) {
  const bool savedHighDPI = gActiveHighDPI;
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    std::vector<TMonitorDesc> monitors = Drv.GetMonitors();
    for (TMonitorDesc& m : monitors) m.Dpi = ppi;
    Drv.SetMonitors(monitors);
    SetScreen(std::make_unique<TScreen>(nullptr));
    gActiveHighDPI = ppi != 96;
    const auto S = [ppi](int V) { return V * ppi / 96; };
    const auto SR = [&](int L, int T, int R, int B) { return TRect(S(L), S(T), S(R), S(B)); };
    TForm* f = MakeForm({40, 40, 40 + S(520), 40 + S(290)});
    f->SetColor(TColor(0xF7F3F0));
    TTestMenu menu;
    MakeTestMenu(f, menu);
    const char* const names[] = {"Normal", "Hot", "Pressed", "Disabled", "Down"};
    int group = 0;  // one group per down button, so that none releases another
    TControl* hoveredLink = nullptr;
    for (int col = 0; col < 5; ++col) {
      const int x = 12 + col * 100;
      auto stage = [&](auto* B) {
        if (col == 1) B->Stage(true, false);
        if (col == 2) {
          B->SetGroupIndex(++group);
          B->Stage(true, true);
        }
        if (col == 3) B->SetEnabled(false);
        if (col == 4) {
          B->SetGroupIndex(++group);
          B->SetDown(true);
        }
      };
      auto* label = Make<TKwSkinLabel>(f, SR(x, 8, x + 90, 24));
      label->SetCaption(names[col]);
      auto* s = Make<TStaged<TKwSkinButton>>(f, SR(x, 30, x + 88, 58));
      s->SetCaption("OK");
      stage(s);
      auto* d = Make<TStaged<TKwSkinButton>>(f, SR(x, 68, x + 88, 96));
      d->SetCaption("Options");
      d->SetDropdownMenu(menu.Menu);
      stage(d);
      auto* w = Make<TStaged<TKwSkinButton>>(f, SR(x, 106, x + 88, 146));
      w->SetCaption("Wrapped long caption");
      w->SetWordWrap(true);
      stage(w);
      auto* zh = Make<TStaged<TKwSkinButton>>(f, SR(x, 156, x + 88, 184));
      zh->SetCaption("确定");
      stage(zh);
      auto* t = Make<TStaged<TKwSkinToolButton>>(f, SR(x, 194, x + 60, 222));
      t->SetCaption("Find");
      t->SetCaptionVisible(true);
      t->SetImage("KwSkinSearch_icon");
      t->GetImageOffset()->SetX(7);
      t->GetImageOffset()->SetY(7);
      t->GetCaptionOffset()->SetX(27);
      t->GetCaptionOffset()->SetY(6);
      stage(t);
      auto* a = Make<TStaged<TKwSkinAnimateButton>>(f, SR(x + 66, 196, x + 86, 216));
      a->GetAnimate()->SetPicture(kAnim);
      a->GetAnimate()->SetCount(kAnimFrames);
      stage(a);
      auto* u = Make<TKwURLButton>(f, SR(x, 236, x + 90, 254));
      u->SetCaption(col == 1 ? "Hovered link" : "A link");
      if (col == 3) u->SetEnabled(false);
      if (col == 1) hoveredLink = u;
    }
    // The staged buttons were never entered, so the pointer can light the link alone.
    Drv.MoveMouse(Center(hoveredLink));
    Run();
    std::filesystem::create_directories(KW_TEST_OUT_DIR);
    const std::string name = ppi == 96 ? "skin-buttons.png" : "skin-buttons@144dpi.png";
    SavePNG(*Drv.SnapshotWindow(f->GetHandle()), (std::filesystem::path(KW_TEST_OUT_DIR) / name).string());
    delete f;
  }
  gActiveHighDPI = savedHighDPI;
  // The high-DPI paints added scaled copies of the strips to the default skin: start the
  // next suites from a fresh one.
  FreeKwSkinResManager();
  ReloadKwSkinResDM();
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A press dragged off the button shows released, pressed again when the pointer is back; the
// release decides the click where the pointer is.
TEST_F(Button, PressDraggedOffShowsReleasedUntilThePointerComesBack) {
  struct TCase {
    const char* Name;
    bool ReleaseInside;
    int Clicks;
  } cases[] = {{"BackAndReleased", true, 1}, {"ReleasedOutside", false, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* b = MakeButton<TKwSkinButton>(f, {10, 10, 30, 30});
    int clicks = 0;
    b->SetOnClick([&](TObject*) { ++clicks; });
    Drv.MoveMouse(Center(b));
    Drv.Press();
    Run();
    EXPECT_EQ(Px(b, 10, 10), kPressed);
    Drv.MoveMouse(Outside(f));
    Run();
    EXPECT_EQ(Px(b, 10, 10), kNormal) << "dragged off: released";
    if (c.ReleaseInside) {
      Drv.MoveMouse(Center(b));
      Run();
      EXPECT_EQ(Px(b, 10, 10), kPressed) << "back: pressed again";
    }
    Drv.Release();
    Run();
    EXPECT_EQ(clicks, c.Clicks);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
