// Skinned popup menus on the headless window system: item measuring at 96 and 144 pixels per
// inch, the picture of one item per owner-draw state (solid test strips), the composed window
// as keyboard and pointer move the highlight, tall menus, buffers that follow the window,
// components and menus freed while a menu runs, the unit's hook and system settings, and
// the form file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/codecs/PngImage.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "src/framework/uKwMessages.h"
#include "src/popups/uKwPopupListEx.h"
#include "src/popups/uKwSkinMenu.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Solid test pictures: a pixel names the picture (and frame) a paint chose.
constexpr TColor32 kBack = 0xFFFFFFFF, kHilight = 0xFF30C030;
constexpr TColor32 kCheck[3] = {0xFFE03030, 0xFFE0A030, 0xFF808080};  // normal, hot, disabled
constexpr TColor32 kRadio[3] = {0xFF3050E0, 0xFF30C0E0, 0xFF404060};
constexpr TColor32 kArrow[3] = {0xFFC030C0, 0xFFE0E030, 0xFF806040};
constexpr TColor32 kImage = 0xFF20A0A0;
const char* const kIds[] = {"MnuTestBk", "MnuTestHi", "MnuTestCheck", "MnuTestRadio", "MnuTestArrow"};

void AddStrip(const char* Id, int FrameW, int FrameH, std::initializer_list<TColor32> Colors) {
  TBitmap32 b(FrameW * static_cast<int>(Colors.size()), FrameH);
  int i = 0;
  for (TColor32 c : Colors) {
    b.FillRectS(i * FrameW, 0, (i + 1) * FrameW, FrameH, c);
    ++i;
  }
  b.SetDrawMode(dmBlend);
  TKwSkinResManagerObj()->AddRes(&b, Id, "");
}

class SkinMenu : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
    AddStrip(kIds[0], 30, 30, {kBack});
    AddStrip(kIds[1], 22, 22, {kHilight});
    AddStrip(kIds[2], 20, 20, {kCheck[0], kCheck[1], kCheck[2]});
    AddStrip(kIds[3], 20, 20, {kRadio[0], kRadio[1], kRadio[2]});
    AddStrip(kIds[4], 7, 11, {kArrow[0], kArrow[1], kArrow[2]});
    Form = MakeForm({100, 100, 600, 500});
    GetApplication()->SetMainForm(Form);
    Skin = new TKwSkinMenu(Form);
    UseTestPictures(Skin);
    Menu = new TPopupMenu(Form);
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    SetPopupList(nullptr);
    VclTest::TearDown();
    // The test pictures and the variants made of them at 144 leave the shared store.
    for (const char* id : kIds)
      for (const char* suffix : {"", "@DPI150"})
        while (TKwSkinResManagerObj()->IndexOfRes(std::string(id) + suffix) >= 0)
          TKwSkinResManagerObj()->Delete(std::string(id) + suffix);
    FreeKwSkinResManager();
  }
  static void UseTestPictures(TKwSkinMenu* S) {
    S->SetMenu_bk(kIds[0]);
    S->SetMenu_hilight(kIds[1]);
    S->SetMenu_Check(kIds[2]);
    S->SetMenu_Radio(kIds[3]);
    S->SetMenu_SubArrow(kIds[4]);
  }
  TMenuItem* Add(TMenuItem* Parent, const std::string& Caption) {
    auto* i = new TMenuItem(Form);
    i->SetCaption(Caption);
    i->SetOnClick([this](TObject* S) { Clicked.push_back(static_cast<TMenuItem*>(S)->GetCaption()); });
    Parent->Add(i);
    return i;
  }
  // Switches the application to DPI-aware at Ppi (the main form carries it).
  void AtPpi(int Ppi) {
    gActiveHighDPI = Ppi != 96;
    if (Form->GetCurrentPPI() != Ppi) Form->ScaleControlsForDpi(Ppi);
  }

  TForm* Form = nullptr;
  TKwSkinMenu* Skin = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Clicked;
  bool FSavedHighDPI = false;
};

// ---- measuring ------------------------------------------------------------------------------

// Heights: the highlight's plus half the border offset, plus the outer margin of the first and
// the last visible item (both for a lone one); separators 3 at 96, rounded up to 5 at 144.
// Widths: the text plus both border offsets and the glyph column (43 at 96; 18 + 47 at 144).
TEST_F(SkinMenu, MeasuresItemsAt96And144) {
  auto* hidden0 = Add(Menu->GetItems(), "Hidden");
  hidden0->SetVisible(false);
  auto* first = Add(Menu->GetItems(), "First");
  auto* middle = Add(Menu->GetItems(), "Middle");
  auto* line = Add(Menu->GetItems(), "-");
  auto* last = Add(Menu->GetItems(), "Last");
  Add(Menu->GetItems(), "Hidden too")->SetVisible(false);
  auto* other = new TPopupMenu(Form);
  auto* solo = Add(other->GetItems(), "Solo");
  auto* third = new TPopupMenu(Form);
  Add(third->GetItems(), "Gone")->SetVisible(false);
  auto* lone = Add(third->GetItems(), "Lone");

  struct TCase {
    const char* Name;
    TMenuItem* Item;
    int H96, H144;
  };
  const TCase cases[] = {
      {"first visible", first, 22 + 3 + 3, 33 + 4 + 4},
      {"middle", middle, 22 + 3, 33 + 4},
      {"separator", line, 3, 5},
      {"last visible", last, 22 + 3 + 3, 33 + 4 + 4},
      {"only item", solo, 22 + 3 + 6, 33 + 4 + 9},
      {"only visible item", lone, 22 + 3 + 6, 33 + 4 + 9},
  };
  for (int ppi : {96, 144}) {
    AtPpi(ppi);
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << " at " << ppi);
      int w = 7, h = 11;
      Skin->MeasureMenuItem(c.Item, nullptr, w, h);
      EXPECT_EQ(h, ppi == 96 ? c.H96 : c.H144);
      if (c.Item->IsLine()) {
        EXPECT_EQ(w, 7);  // separators keep the width they were given
        continue;
      }
      TFont font;
      CopyFont(Skin->GetFont(), &font);
      SetDPIScaledFont(Form, &font);
      EXPECT_EQ(w - CanvasTextExtent(font, c.Item->GetCaption()).cx, ppi == 96 ? 43 : 65);
    }
  }
}

// A shortcut widens the item by its text and a gap, so that caption and shortcut never meet;
// a top-level item of a menu bar is left to the platform.
TEST_F(SkinMenu, ShortcutWidensAndMenuBarItemsAreLeftAlone) {
  auto* plain = Add(Menu->GetItems(), "Save");
  auto* keyed = Add(Menu->GetItems(), "Save");
  keyed->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  int wp = 0, hp = 0, wk = 0, hk = 0;
  Skin->MeasureMenuItem(plain, nullptr, wp, hp);
  Skin->MeasureMenuItem(keyed, nullptr, wk, hk);
  TFont font;
  CopyFont(Skin->GetFont(), &font);
  EXPECT_EQ(wk - wp, CanvasTextExtent(font, "Ctrl+S").cx + 20);

  auto* bar = new TMainMenu(Form);
  auto* top = Add(bar->GetItems(), "File");
  int w = 50, h = 20;
  Skin->MeasureMenuItem(top, nullptr, w, h);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(h, 20);
  EXPECT_TRUE(IsInTopMainMenu(top));
}

// ---- one item per state ---------------------------------------------------------------------

enum TKind : std::uint8_t { kPlain, kChecked, kRadioItem, kSubmenu, kCheckedWithImage, kLine };

struct TStateCase {
  const char* Name;
  TKind Kind;
  bool Enabled;
  TOwnerDrawState State;
  TColor32 Glyph;      // at the centre of the glyph column (check mark or image)
  TColor32 Arrow;      // at the submenu arrow
  TColor32 Highlight;  // near the top edge inside the highlight
};

const TStateCase kStateCases[] = {
    {"checked", kChecked, true, {odChecked}, kCheck[0], kBack, kBack},
    {"checked selected", kChecked, true, {odChecked, odSelected, odHotLight}, kCheck[1], kHilight, kHilight},
    {"checked disabled", kChecked, false, {odChecked, odDisabled, odGrayed}, kCheck[2], kBack, kBack},
    // A disabled item under the keyboard keeps its normal look, mark included.
    {"checked disabled selected", kChecked, false, {odChecked, odSelected, odDisabled}, kCheck[2], kBack, kBack},
    {"radio", kRadioItem, true, {odChecked}, kRadio[0], kBack, kBack},
    {"radio selected", kRadioItem, true, {odChecked, odSelected}, kRadio[1], kHilight, kHilight},
    {"plain selected", kPlain, true, {odSelected}, kHilight, kHilight, kHilight},
    {"submenu", kSubmenu, true, {}, kBack, kArrow[0], kBack},
    {"submenu selected", kSubmenu, true, {odSelected}, kHilight, kArrow[1], kHilight},
    {"submenu disabled", kSubmenu, false, {odDisabled}, kBack, kArrow[2], kBack},
    {"checked with an image", kCheckedWithImage, true, {odChecked}, kImage, kBack, kBack},
};

class SkinMenuItemState : public SkinMenu, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(SkinMenuItemState, DrawsTheFramesOfItsState) {
  const TStateCase& c = GetParam();
  auto* images = new TImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap32 icon(16, 16);
  icon.Clear(kImage);
  images->Add(icon);
  Menu->SetImages(images);
  // The caption is empty so that no text lands on the probes.
  TMenuItem* item = Add(Menu->GetItems(), "");
  Add(Menu->GetItems(), "After");
  item->SetEnabled(c.Enabled);
  if (c.Kind == kChecked || c.Kind == kRadioItem || c.Kind == kCheckedWithImage) item->SetChecked(true);
  if (c.Kind == kRadioItem) item->SetRadioItem(true);
  if (c.Kind == kSubmenu) Add(item, "Inner");
  if (c.Kind == kCheckedWithImage) item->SetImageIndex(0);
  TBitmap32 buf(200, 32);
  buf.Clear(kBack);
  Skin->PaintMenuItem(item, &buf, c.State, {0, 0, 200, 32});
  // Glyph column 31 wide: a 20-pixel mark at x 6..25, y round(6) + 1; the arrow at
  // 200 - (7 + 4 + 6) = 183, from row round(10.5) = 10 (halves to even).
  EXPECT_TRUE(Near(buf.GetPixel(15, 16), c.Glyph)) << "glyph";
  EXPECT_TRUE(Near(buf.GetPixel(186, 15), c.Arrow)) << "arrow";
  if (c.Kind == kSubmenu) {
    EXPECT_TRUE(Near(buf.GetPixel(186, 10), c.Arrow)) << "arrow top row";
    EXPECT_FALSE(Near(buf.GetPixel(186, 9), c.Arrow)) << "row above the arrow";
  }
  EXPECT_TRUE(Near(buf.GetPixel(100, 2), c.Highlight)) << "highlight";
  EXPECT_TRUE(Near(buf.GetPixel(100, 0), kBack)) << "highlight inset by one pixel";
}

INSTANTIATE_TEST_SUITE_P(States, SkinMenuItemState, ::testing::ValuesIn(kStateCases), [](const auto& I) {
  std::string n = I.param.Name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// A separator is one line of LineColor, inset by half the border offset and a pixel.
TEST_F(SkinMenu, SeparatorIsOneLineOfLineColor) {
  TMenuItem* line = Add(Menu->GetItems(), "-");
  Skin->SetLineColor(0x0000FF);  // red
  TBitmap32 buf(100, 3);
  buf.Clear(kBack);
  Skin->PaintMenuItem(line, &buf, {}, {0, 0, 100, 3});
  EXPECT_TRUE(Near(buf.GetPixel(50, 1), 0xFFFF0000));
  EXPECT_TRUE(Near(buf.GetPixel(4, 1), 0xFFFF0000));   // from 6 / 2 + 1
  EXPECT_TRUE(Near(buf.GetPixel(95, 1), 0xFFFF0000));  // to 100 - 3 - 2, included
  EXPECT_TRUE(Near(buf.GetPixel(3, 1), kBack));
  EXPECT_TRUE(Near(buf.GetPixel(96, 1), kBack));
  EXPECT_TRUE(Near(buf.GetPixel(50, 0), kBack));
  EXPECT_TRUE(Near(buf.GetPixel(50, 2), kBack));
}

// ---- the composed window while the menu runs ----------------------------------------------

// Snapshots of the innermost menu window, one per tick of a 20 ms timer while the loop runs.
// A script takes its first picture with a 30 ms step and one more with each 20 ms step: every
// tick falls inside a step, so input queued after the step cannot overtake it.
std::vector<std::unique_ptr<TBitmap32>>* gShots = nullptr;
THeadlessDriver* gDrv = nullptr;
void CALLBACK_Shoot(HWND, UINT, UINT_PTR, DWORD) {
  TMenuLoop* l = TMenuLoop::Current();
  if (!l || !gShots) return;
  HWND w = l->GetLevelWindow(l->GetLevelCount() - 1);
  gShots->push_back(gDrv->SnapshotWindow(w));
}

// The row where the highlight starts in a window picture (probing beside the text), -1 for
// none.
int HighlightTop(const TBitmap32& B) {
  const int x = B.GetWidth() - 8;
  for (int y = 0; y < B.GetHeight(); ++y)
    if (Near(B.GetPixel(x, y), kHilight)) return y;
  return -1;
}

enum TAct : std::uint8_t { aKey, aMoveTo, aMoveOut };
struct TStep {
  TAct Act;
  int Arg;       // key, or item index
  int HiliteAt;  // expected highlight top in the window after the step, -1 none
};
struct TNavCase {
  const char* Name;
  std::vector<TStep> Steps;
  std::vector<std::string> Clicked;
};

// Items: Open (first, 28 high), separator (3), Disabled (25), Save (last, 28), in a window
// with a one-pixel frame. Highlights start one pixel inside the item's background rectangle,
// which for the first item lies below its 3-pixel outer margin: Open 1 + 3 + 1, Save 57 + 1.
const TNavCase kNavCases[] = {
    {"KeysSkipTheSeparatorAndSelectTheDisabledItemWithoutHighlight",
     {{aKey, VK_DOWN, 5},
      {aKey, VK_DOWN, -1},
      {aKey, VK_RETURN, -1},
      {aKey, VK_DOWN, 58},
      {aKey, VK_DOWN, 5},
      {aKey, VK_UP, 58},
      {aKey, VK_RETURN, -1}},
     {"&Save"}},
    {"HighlightGoesWhenThePointerLeaves",
     {{aMoveTo, 3, 58}, {aMoveTo, 0, 5}, {aMoveOut, 0, -1}, {aKey, VK_ESCAPE, -1}},
     {}},
};

class SkinMenuNav : public SkinMenu, public ::testing::WithParamInterface<TNavCase> {};

TEST_P(SkinMenuNav, ComposedWindowFollowsTheSelection) {
  Add(Menu->GetItems(), "&Open");
  Add(Menu->GetItems(), "-");
  Add(Menu->GetItems(), "&Disabled")->SetEnabled(false);
  Add(Menu->GetItems(), "&Save");
  const TPoint at{300, 250};
  const int tops[] = {1, 29, 32, 57}, heights[] = {28, 3, 25, 28};
  std::vector<std::unique_ptr<TBitmap32>> shots;
  gShots = &shots;
  gDrv = &Drv;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CALLBACK_Shoot);
  Drv.QueueAdvance(30);  // the first picture, before any step
  for (const TStep& s : GetParam().Steps) {
    switch (s.Act) {
      case aKey: Drv.KeyPress(s.Arg); break;
      case aMoveTo: Drv.MoveMouse({at.X + 40, at.Y + tops[s.Arg] + heights[s.Arg] / 2}); break;
      case aMoveOut: Drv.MoveMouse({at.X - 50, at.Y - 50}); break;
    }
    Drv.QueueAdvance(20);
  }
  Menu->Popup(at.X, at.Y);
  KillTimer(nullptr, timer);
  gShots = nullptr;
  const auto& steps = GetParam().Steps;
  // The last step closes the menu: no picture after it.
  ASSERT_GE(shots.size(), steps.size());
  ASSERT_TRUE(shots[0]);
  EXPECT_EQ(HighlightTop(*shots[0]), -1) << "nothing selected at first";
  EXPECT_TRUE(Near(shots[0]->GetPixel(shots[0]->GetWidth() / 2, 0), kBack)) << "the frame ring is composed too";
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    ASSERT_TRUE(shots[i + 1]);
    EXPECT_EQ(HighlightTop(*shots[i + 1]), steps[i].HiliteAt) << "after step " << i;
  }
  EXPECT_EQ(Clicked, GetParam().Clicked);
}

INSTANTIATE_TEST_SUITE_P(Menus, SkinMenuNav, ::testing::ValuesIn(kNavCases),
                         [](const auto& I) { return std::string(I.param.Name); });

// A menu taller than the work area shows at once (its last item is scrolled off), scrolls to
// the end under the keyboard and shows its scroll bands.
TEST_F(SkinMenu, TallMenuAppearsAndScrolls) {
  for (int i = 0; i < 60; ++i) Add(Menu->GetItems(), "Item " + std::to_string(i));
  std::vector<std::unique_ptr<TBitmap32>> shots;
  gShots = &shots;
  gDrv = &Drv;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CALLBACK_Shoot);
  Drv.QueueAdvance(30);
  Drv.KeyPress(VK_END);
  Drv.QueueAdvance(20);
  Drv.KeyPress(VK_RETURN);
  Menu->Popup(10, 10);
  KillTimer(nullptr, timer);
  gShots = nullptr;
  ASSERT_GE(shots.size(), 2u);
  ASSERT_TRUE(shots[0] && shots[1]);
  const TRect work = GetScreen()->GetWorkAreaRect();
  EXPECT_LE(shots[0]->GetHeight(), work.Height());
  // Pixels were pushed: the window is not an empty layered window.
  EXPECT_TRUE(Near(shots[0]->GetPixel(shots[0]->GetWidth() / 2, shots[0]->GetHeight() / 2), kBack));
  // After End, the last item is highlighted just above the lower scroll band.
  const int hi = HighlightTop(*shots[1]);
  EXPECT_GT(hi, shots[1]->GetHeight() - 60);
  EXPECT_EQ(Clicked, std::vector<std::string>{"Item 59"});
}

// ---- buffers and lifetimes ------------------------------------------------------------------

// A buffer is made again when its window's size changed, and dropped when the window hides.
TEST_F(SkinMenu, BuffersFollowTheirWindows) {
  WNDCLASS wc;
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "MnuTestWnd";
  RegisterClass(wc);
  HWND a = CreateWindowEx(WS_EX_TOOLWINDOW, "MnuTestWnd", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 80, nullptr);
  HWND b = CreateWindowEx(WS_EX_TOOLWINDOW, "MnuTestWnd", "", WS_POPUP | WS_VISIBLE, 10, 200, 100, 80, nullptr);
  TMenuWnds wnds;
  wnds.Add(a, std::make_unique<TBitmap32>(100, 80), std::make_unique<TBitmap32>(100, 80));
  wnds.Add(b, std::make_unique<TBitmap32>(100, 80), std::make_unique<TBitmap32>(100, 80));
  EXPECT_NE(wnds.GetHBITMAP(a), nullptr);
  SetWindowPos(a, nullptr, 0, 0, 100, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(wnds.GetHBITMAP(a), nullptr);
  EXPECT_EQ(wnds.GetCount(), 1);
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(wnds.GetHBITMAP(a), nullptr);
  EXPECT_EQ(wnds.GetCount(), 0);
  DestroyWindow(a);
  DestroyWindow(b);
}

TComponent* gVictim = nullptr;
HWND gVictimWnd = nullptr;
bool gStillLayered = true;
void CALLBACK_FreeVictim(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (TMenuLoop* l = TMenuLoop::Current()) gVictimWnd = l->GetLevelWindow(0);
  delete gVictim;
  gVictim = nullptr;
}
void CALLBACK_LookAtWindow(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (IsWindow(gVictimWnd)) gStillLayered = (GetWindowLongPtr(gVictimWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The skin freed while its menu runs: the menu goes on with the platform's own drawing and
// still chooses. The menu or the whole form freed: the loop ends without a choice.
TEST_F(SkinMenu, FreedWhileTheMenuRuns) {
  struct TCase {
    const char* Name;
    std::function<TComponent*(SkinMenu&)> Victim;
    std::vector<std::string> Clicked;
  };
  const TCase cases[] = {
      {"skin", [](SkinMenu& T) { return static_cast<TComponent*>(T.Skin); }, {"&Save"}},
      {"menu", [](SkinMenu& T) { return static_cast<TComponent*>(T.Menu); }, {}},
      {"form", [](SkinMenu& T) { return static_cast<TComponent*>(T.Form); }, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Clicked.clear();
    Add(Menu->GetItems(), "&Open");
    Add(Menu->GetItems(), "&Save");
    gVictim = c.Victim(*this);
    gVictimWnd = nullptr;
    gStillLayered = true;
    Drv.KeyPress(VK_DOWN);
    SetTimer(nullptr, 0, 10, &CALLBACK_FreeVictim);
    Drv.QueueAdvance(20);
    Drv.KeyPress(VK_DOWN);
    SetTimer(nullptr, 0, 30, &CALLBACK_LookAtWindow);
    Drv.QueueAdvance(20);
    Drv.KeyPress(VK_RETURN);
    Menu->Popup(300, 250);
    EXPECT_EQ(Clicked, c.Clicked);
    EXPECT_EQ(TMenuLoop::Current(), nullptr);
    ASSERT_NE(gVictimWnd, nullptr);
    if (!c.Clicked.empty()) {
      EXPECT_FALSE(gStillLayered) << "the window went back to plain drawing";
    }
    Run();
  }
}

// A menu of another form, whose items no skin draws, shows the platform's own picture even
// when a measure left the erase switch off (a menu-bar item the skin measured, not drew).
TEST_F(SkinMenu, MenuNoSkinDrawsStaysVisible) {
  auto* other = new TForm(GetApplication());
  auto* plain = new TPopupMenu(other);
  auto* item = new TMenuItem(other);
  item->SetCaption("&Plain");
  plain->GetItems()->Add(item);
  lCanERASEBKGND = false;
  static std::unique_ptr<TBitmap32> shot;
  static THeadlessDriver* drv;
  drv = &Drv;
  shot.reset();
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (TMenuLoop* l = TMenuLoop::Current()) shot = drv->SnapshotWindow(l->GetLevelWindow(0));
  });
  Drv.QueueAdvance(20);
  Drv.KeyPress(VK_ESCAPE);
  plain->Popup(300, 250);
  ASSERT_TRUE(shot);
  // The platform's white menu surface, not an empty layered window.
  EXPECT_TRUE(Near(shot->GetPixel(shot->GetWidth() / 2, shot->GetHeight() - 3), 0xFFFFFFFF));
  EXPECT_TRUE(lCanERASEBKGND);
  shot.reset();
}

// Items that draw themselves already are left alone; an item added later is taken over; an
// item freed is forgotten.
TEST_F(SkinMenu, TakesOverItemsOfItsOwnerOnly) {
  delete Skin;
  auto* mine = new TMenuItem(Form);
  bool ownDraw = false;
  mine->SetOnAdvancedDrawItem([&](TObject*, TCanvas*, TRect, TOwnerDrawState) { ownDraw = true; });
  auto* plain = new TMenuItem(Form);
  Skin = new TKwSkinMenu(Form);
  EXPECT_EQ(Skin->GetMenuItemCount(), 1);
  EXPECT_TRUE(static_cast<bool>(plain->GetOnMeasureItem()));
  auto* later = new TMenuItem(Form);
  later->SetCaption("Later");
  Menu->GetItems()->Add(later);
  Drv.KeyPress(VK_ESCAPE);
  Menu->Popup(300, 250);
  EXPECT_EQ(Skin->GetMenuItemCount(), 2) << "taken over when a menu ran";
  EXPECT_TRUE(static_cast<bool>(later->GetOnAdvancedDrawItem()));
  delete later;
  EXPECT_EQ(Skin->GetMenuItemCount(), 1);
  mine->GetOnAdvancedDrawItem()(mine, nullptr, {}, {});
  EXPECT_TRUE(ownDraw);
  auto* elsewhere = new TForm(GetApplication());
  auto* foreign = new TMenuItem(elsewhere);
  EXPECT_FALSE(static_cast<bool>(foreign->GetOnMeasureItem()));
  delete elsewhere;
  delete Skin;
  EXPECT_FALSE(static_cast<bool>(plain->GetOnMeasureItem()));
  Skin = nullptr;
}

// ---- unit hook and system settings ----------------------------------------------------------

// Menu windows get the skin's window procedure; menu fade and animation are off while a skin
// lives and come back as the first skin found them; selection fade is off while the hook is in.
TEST_F(SkinMenu, HookAndSystemSettings) {
  delete Skin;
  Skin = nullptr;
  FinalizeKwSkinMenuUnit();
  SystemParametersInfo(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(1), 0);
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(1), 0);
  SystemParametersInfo(SPI_SETSELECTIONFADE, 0, reinterpret_cast<void*>(1), 0);
  auto get = [](UINT A) {
    BOOL v = FALSE;
    SystemParametersInfo(A, 0, &v, 0);
    return v != FALSE;
  };
  auto* one = new TKwSkinMenu(Form);
  auto* two = new TKwSkinMenu(Form);
  EXPECT_TRUE(KwSkinMenuHookInstalled());
  EXPECT_FALSE(get(SPI_GETMENUFADE));
  EXPECT_FALSE(get(SPI_GETMENUANIMATION));
  EXPECT_FALSE(get(SPI_GETSELECTIONFADE));
  Add(Menu->GetItems(), "&Open");
  static WNDPROC seen;
  seen = nullptr;
  SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (TMenuLoop* l = TMenuLoop::Current())
      seen = reinterpret_cast<WNDPROC>(GetWindowLongPtr(l->GetLevelWindow(0), GWLP_WNDPROC));
  });
  Drv.QueueAdvance(20);
  Drv.KeyPress(VK_ESCAPE);
  Menu->Popup(300, 250);
  EXPECT_EQ(seen, &SkinMenuWndProc);
  delete one;
  EXPECT_FALSE(get(SPI_GETMENUFADE));
  delete two;
  EXPECT_TRUE(get(SPI_GETMENUFADE));
  EXPECT_TRUE(get(SPI_GETMENUANIMATION));
  FinalizeKwSkinMenuUnit();
  EXPECT_TRUE(get(SPI_GETSELECTIONFADE));
  EXPECT_FALSE(KwSkinMenuHookInstalled());
}

// ---- popup list replacement -----------------------------------------------------------------

// While hooked, the menu loop's enter, close and exit reach the active form as component
// messages; the last unhook puts the platform's list back.
TEST_F(SkinMenu, PopupListTurnsMenuLoopEventsIntoFormMessages) {
  std::vector<UINT> got;
  TWndMethod old = Form->WindowProc;
  Form->WindowProc = [&](TMessage& M) {
    if (M.Msg >= CM_MENU_CLOSED && M.Msg <= CM_EXIT_MENU_LOOP) got.push_back(M.Msg);
    old(M);
  };
  Form->SetFocus();
  Run();
  TPopupList* platformList = GetPopupList();
  HookPopupList();
  HookPopupList();
  EXPECT_NE(GetPopupList(), platformList);
  Add(Menu->GetItems(), "&Open");
  Drv.KeyPress(VK_ESCAPE);
  Menu->Popup(300, 250);
  EXPECT_EQ(got, (std::vector<UINT>{CM_ENTER_MENU_LOOP, CM_MENU_CLOSED, CM_EXIT_MENU_LOOP}));
  TryUnHookPopupList();
  EXPECT_TRUE(PopupListHooked());
  TryUnHookPopupList();
  EXPECT_FALSE(PopupListHooked());
  EXPECT_EQ(GetPopupList(), platformList);
  Form->WindowProc = old;
}

// ---- form file ------------------------------------------------------------------------------

// Published values survive a save and a reload; the five pictures are always written.
TEST_F(SkinMenu, FormFileRoundTrip) {
  constexpr const char* kText = R"(object D: TDataModule
  object M: TKwSkinMenu
    LineColor = clRed
    Menu_bk = 'MyBack'
    Menu_hilight = 'KwSkinMenu_hilight'
    Menu_Check = 'KwSkinMenu_icon_check'
    Menu_Radio = 'KwSkinMenu_icon_radio'
    Menu_SubArrow = 'KwSkinMenu_sub_arrow'
    BorderOffset = 8
    GlyphBarWidth = 24
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* d = new TDataModule(nullptr);
    ReadComponentFromText(text, d);
    auto* m = dynamic_cast<TKwSkinMenu*>(d->FindComponent("M"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetLineColor(), 0x0000FF);
    EXPECT_EQ(m->GetMenu_bk(), "MyBack");
    EXPECT_EQ(m->GetBorderOffset(), 8);
    EXPECT_EQ(m->GetGlyphBarWidth(), 24);
    EXPECT_EQ(m->GetBorderWidth(), 0);
    text = ComponentToText(d);
    EXPECT_NE(text.find("Menu_SubArrow = 'KwSkinMenu_sub_arrow'"), std::string::npos) << text;
    EXPECT_EQ(text.find("BorderWidth"), std::string::npos) << text;
    delete d;
  }
}

}  // namespace
}  // namespace kw::test
