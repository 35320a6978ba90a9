// The skinned scroll bar on the headless window system with the default skin (9-pixel arrows,
// a 10-pixel track): thumb geometry from the range model, the position clamped and reported
// once per real change, drags that land on the position they point at, arrow and page
// repetition on the virtual clock, what ends a repetition, the wheel, the host contract with
// positions above 65,535, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinScrollBar.h"
#include "tests/skin/ScrollHost.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class ScrollBar : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 600, 500});
  }
  TKwSkinScrollBar* MakeBar(TScrollBarKind Kind, int Length) {
    auto* b = Make<TKwSkinScrollBar>(Form, {10, 10, 10 + Length, 20});
    b->SetKind(Kind);
    if (Kind == sbVertical) b->SetBounds(10, 10, 10, Length);
    b->SetOnChange([this](TObject*) { ++Changes; });
    Run();
    return b;
  }
  TPoint Screen(TKwSkinScrollBar* B, int X, int Y) { return B->ClientToScreen({X, Y}); }
  // The thumb's centre along the bar's axis.
  static int ThumbCentre(TKwSkinScrollBar* B) {
    const TRect r = B->Button(0).R;
    return B->GetKind() == sbVertical ? (r.Top + r.Bottom) / 2 : (r.Left + r.Right) / 2;
  }

  TForm* Form = nullptr;
  int Changes = 0;
};

// ---- model and geometry -----------------------------------------------------------------------

TEST_F(ScrollBar, ThumbFromRangeModel) {
  struct TCase {
    const char* Name;
    TScrollBarKind Kind;
    int Length, Min, Max, Page, Pos;
    int ThumbStart, ThumbEnd, Offset1, Offset2;
  };
  const TCase cases[] = {
      {"no page, middle", sbHorizontal, 200, 0, 100, 0, 50, 90, 110, 19, 181},
      {"no page, start", sbHorizontal, 200, 0, 100, 0, 0, 9, 29, 19, 181},
      {"no page, end", sbHorizontal, 200, 0, 100, 0, 100, 171, 191, 19, 181},
      {"Min not 0", sbHorizontal, 200, 100, 200, 0, 150, 90, 110, 19, 181},
      {"negative range", sbHorizontal, 200, -100, 0, 0, -50, 90, 110, 19, 181},
      {"page, short thumb raised to 21", sbHorizontal, 118, 0, 99, 10, 90, 89, 109, 19, 99},
      {"page, long thumb", sbHorizontal, 118, 0, 99, 50, 0, 9, 59, 34, 84},
      {"vertical, start", sbVertical, 200, 0, 100, 0, 0, 9, 29, 19, 181},
      {"vertical, page at end", sbVertical, 200, 0, 99, 10, 90, 171, 191, 19, 181},
      {"huge range, last page", sbVertical, 200, 0, 99999, 100, 99900, 171, 191, 19, 181},
      {"page covers all: thumb fills the track", sbHorizontal, 200, 0, 9, 10, 0, 9, 191, 100, 100},
      {"page covers all, vertical", sbVertical, 200, 0, 9, 10, 0, 9, 191, 100, 100},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* b = MakeBar(c.Kind, c.Length);
    b->SetRange(c.Min, c.Max, c.Page, c.Pos);
    const TRect r = b->Button(0).R;
    EXPECT_EQ(c.Kind == sbVertical ? r.Top : r.Left, c.ThumbStart);
    EXPECT_EQ(c.Kind == sbVertical ? r.Bottom : r.Right, c.ThumbEnd);
    EXPECT_EQ(b->GetOffset1(), c.Offset1);
    EXPECT_EQ(b->GetOffset2(), c.Offset2);
    EXPECT_EQ(c.Kind == sbVertical ? b->GetWidth() : b->GetHeight(), 10) << "thickness follows the skin";
    delete b;
  }
}

// Each operation and the position and OnChange count after it, on one bar.
TEST_F(ScrollBar, PositionClampedAndChangesCounted) {
  struct TStep {
    const char* Name;
    std::function<void(TKwSkinScrollBar*)> Op;
    int Pos, Changes;
  };
  const TStep steps[] = {
      {"beyond Max clamps", [](auto* b) { b->SetPosition(150); }, 100, 1},
      {"same again is silent", [](auto* b) { b->SetPosition(150); }, 100, 1},
      {"below Min clamps", [](auto* b) { b->SetPosition(-5); }, 0, 2},
      {"SetRange inside is silent", [](auto* b) { b->SetRange(0, 99, 10, 50); }, 50, 2},
      {"SetRange past the last page clamps", [](auto* b) { b->SetRange(0, 99, 10, 95); }, 90, 3},
      {"SetRange below Min clamps", [](auto* b) { b->SetRange(10, 20, 0, 5); }, 10, 4},
      {"SetRange on a Min above 0 keeps its window", [](auto* b) { b->SetRange(100, 300, 50, 240); }, 240, 4},
      {"SetMax keeps the page inside the range", [](auto* b) { b->SetMax(250); }, 201, 4},
      {"SetMin raises the position", [](auto* b) { b->SetMin(220); }, 220, 4},
      {"a page wider than the range pins Min", [](auto* b) { b->SetPosition(1000); }, 220, 4},
      {"big positions keep 32 bits", [](auto* b) { b->SetRange(0, 2000000000, 0, 1999999999); }, 1999999999, 4},
      {"the full int range", [](auto* b) { b->SetRange(INT32_MIN, INT32_MAX, 0, INT32_MAX); }, INT32_MAX, 4},
  };
  auto* b = MakeBar(sbHorizontal, 200);
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Op(b);
    EXPECT_EQ(b->GetPosition(), s.Pos);
    EXPECT_EQ(Changes, s.Changes);
  }
}

// Dragging the thumb from the first position to where the thumb of position P is drawn
// lands on P, for every P of a range finer and of one coarser than the track's pixels.
TEST_F(ScrollBar, ThumbDragRoundTrip) {
  struct TCase {
    TScrollBarKind Kind;
    int Min, Max, Page;
  };
  const TCase cases[] = {
      {sbHorizontal, 0, 100, 0}, {sbVertical, 0, 99, 10}, {sbHorizontal, -40, 40, 0}, {sbVertical, 1000, 1060, 5}};
  for (const TCase& c : cases) {
    auto* b = MakeBar(c.Kind, 200);
    const int last = c.Page ? c.Max - c.Page + 1 : c.Max;
    for (int p = c.Min; p <= last; ++p) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " position " << p);
      b->SetRange(c.Min, c.Max, c.Page, p);
      const int target = ThumbCentre(b);
      b->SetRange(c.Min, c.Max, c.Page, c.Min);
      const int from = ThumbCentre(b);
      auto at = [&](int A) { return c.Kind == sbVertical ? Screen(b, 5, A) : Screen(b, A, 5); };
      Drv.MoveMouse(at(from));
      Drv.Press();
      Drv.MoveMouse(at(target));
      Drv.Release();
      Run();
      EXPECT_EQ(b->GetPosition(), p);
    }
    delete b;
  }
}

// ---- repetition -------------------------------------------------------------------------------

// Holding the end arrow: one step at the press, none at the first tick (11 ms), then one
// every 50 ms. Off the arrow it pauses; back on it, it resumes at 50 ms.
TEST_F(ScrollBar, ArrowRepeatTimingAndPause) {
  auto* b = MakeBar(sbHorizontal, 200);
  const TPoint arrow = Screen(b, 195, 5);
  Drv.MoveMouse(arrow);
  Drv.Press();
  Run();
  struct TTick {
    int Ms, Pos;
  };
  for (const TTick t : {TTick{10, 1}, TTick{1, 1}, TTick{49, 1}, TTick{1, 2}, TTick{50, 3}, TTick{50, 4}}) {
    Drv.Advance(t.Ms);
    EXPECT_EQ(b->GetPosition(), t.Pos) << "after +" << t.Ms;
  }
  Drv.MoveMouse(Screen(b, 100, 5));
  Drv.Advance(200);
  EXPECT_EQ(b->GetPosition(), 4) << "paused off the arrow";
  Drv.MoveMouse(arrow);
  Drv.Advance(49);
  EXPECT_EQ(b->GetPosition(), 4);
  Drv.Advance(1);
  EXPECT_EQ(b->GetPosition(), 5);
  Drv.Release();
  Drv.Advance(200);
  EXPECT_EQ(b->GetPosition(), 5) << "stopped at the release";
  EXPECT_EQ(Changes, 5);
}

// A held arrow or page stops repeating when the bar loses the pointer while the button is
// still down.
TEST_F(ScrollBar, RepeatStopsWhenCaptureLost) {
  for (int x : {195, 150}) {  // end arrow; track beyond the thumb
    SCOPED_TRACE(x);
    auto* b = MakeBar(sbHorizontal, 200);
    b->SetLargeChange(5);
    Drv.MoveMouse(Screen(b, x, 5));
    Drv.Press();
    Drv.Advance(61);
    const int held = b->GetPosition();
    EXPECT_GT(held, 0);
    Drv.CancelMode();
    Drv.Advance(500);
    EXPECT_EQ(b->GetPosition(), held);
    EXPECT_EQ(b->GetTimerMode(), 0);
    Drv.Release();
    Run();
    delete b;
  }
}

// A press in the track pages towards the pointer and repeats until the thumb reaches it.
TEST_F(ScrollBar, PageRepeatStopsAtThePointer) {
  auto* b = MakeBar(sbHorizontal, 200);
  b->SetLargeChange(10);
  int pageDowns = 0;
  b->SetOnPageDown([&](TObject*) { ++pageDowns; });
  Drv.MoveMouse(Screen(b, 150, 5));
  Drv.Press();
  Drv.Advance(1000);
  Drv.Release();
  Run();
  // Position 80 puts the thumb's end at 19 + 130 + 10 = 159 (beyond x 150); 70 ends at 142.
  EXPECT_EQ(b->GetPosition(), 80);
  EXPECT_EQ(pageDowns, 8);
}

// ---- keys, wheel, events ----------------------------------------------------------------------

TEST_F(ScrollBar, WheelAndKeysOnlyWhenFocusable) {
  for (bool focusable : {false, true}) {
    SCOPED_TRACE(focusable);
    auto* b = MakeBar(sbVertical, 200);
    b->SetCanFocused(focusable);
    b->SetPosition(50);
    Drv.Click(Screen(b, 5, 100));  // on the thumb: focuses a focusable bar, no step
    Run();
    Drv.Wheel(120);
    Run();
    EXPECT_EQ(b->GetPosition(), focusable ? 49 : 50);
    Drv.Wheel(-120);
    Drv.KeyPress(VK_DOWN);
    Run();
    EXPECT_EQ(b->GetPosition(), focusable ? 51 : 50);
    delete b;
  }
}

TEST_F(ScrollBar, ArrowHandlersReplaceTheStepAndRightPressOnlyReports) {
  auto* b = MakeBar(sbHorizontal, 200);
  std::vector<std::string> log;
  b->SetOnUpButtonClick([&](TObject*) { log.push_back("end"); });
  b->SetOnDownButtonClick([&](TObject*) { log.push_back("start"); });
  b->SetOnMouseDown(
      [&](TObject*, TMouseButton Btn, TShiftState, int, int) { log.push_back(Btn == mbRight ? "right" : "left"); });
  Drv.Click(Screen(b, 195, 5));
  Drv.Click(Screen(b, 3, 5));
  Drv.Click(Screen(b, 195, 5), mbRight);
  Run();
  EXPECT_EQ(log, (std::vector<std::string>{"end", "left", "start", "left", "right"}));
  EXPECT_EQ(b->GetPosition(), 0);
}

TEST_F(ScrollBar, DisabledBarDrawsNoThumbAndArrowsOnlyUnderThePointer) {
  auto* b = MakeBar(sbHorizontal, 200);
  b->SetRange(0, 100, 0, 50);
  Run();
  auto px = [&](int X) { return b->GetBuffer()->GetPixel(X, 5); };
  const TColor32 thumb = px(100), track = px(60), arrowAway = px(4);
  EXPECT_NE(thumb, track);
  Drv.MoveMouse(Screen(b, 60, 5));
  Run();
  EXPECT_NE(px(4), arrowAway) << "arrows show while the pointer is over the bar";
  b->SetEnabled(false);
  Run();
  EXPECT_EQ(px(100), track);
}

TEST_F(ScrollBar, AutoHideFollowsThePage) {
  auto* b = MakeBar(sbVertical, 200);
  b->SetAutoHide(true);
  b->SetRange(0, 99, 10, 0);
  EXPECT_TRUE(b->GetVisible());
  b->SetRange(0, 0, 0, 0);
  EXPECT_FALSE(b->GetVisible());
}

// ---- host contract ----------------------------------------------------------------------------

// A host of 100,000 lines: dragging the bar's thumb to the end scrolls the inner window to
// its last page, past the 16 bits of the scroll message; a native change mirrors back.
TEST_F(ScrollBar, HostContractKeepsPositionsAbove65535) {
  auto* host = Make<TScrollHost>(Form, {10, 10, 210, 310});
  host->SetLines(100000);
  Run();
  TKwSkinScrollBar* bar = host->Bar;
  EXPECT_EQ(bar->GetMax(), 99999);
  const TRect thumb = bar->Button(0).R;
  Drv.MoveMouse(bar->ClientToScreen({5, (thumb.Top + thumb.Bottom) / 2}));
  Drv.Press();
  Drv.MoveMouse(bar->ClientToScreen({5, bar->GetHeight() + 40}));
  Drv.Release();
  Run();
  EXPECT_EQ(bar->GetPosition(), 99990);
  EXPECT_EQ(host->InnerPos(), 99990);
  SetScrollPos(host->Inner->GetHandle(), SB_VERT, 70000);
  host->Mirror();
  EXPECT_EQ(bar->GetPosition(), 70000);
  const int before = host->Inner->Messages;
  Drv.Click(bar->ClientToScreen({5, bar->GetHeight() - 3}));
  Run();
  EXPECT_EQ(host->InnerPos(), 70001);
  EXPECT_EQ(host->Inner->Messages, before + 1);
}

// ---- form file --------------------------------------------------------------------------------

TEST_F(ScrollBar, FormFileRoundTrip) {
  std::string text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 300
  object B: TKwSkinScrollBar
    Left = 5
    Top = 5
    Width = 10
    Height = 200
    Scrollbar_bkg = 'MyTrack'
    CanFocused = True
    Kind = sbVertical
    PageSize = 500
    Min = 10
    Max = 2000
    Position = 1200
    SmallChange = 3
    LargeChange = 40
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* b = dynamic_cast<TKwSkinScrollBar*>(f->FindComponent("B"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetKind(), sbVertical);
    EXPECT_EQ(b->GetPageSize(), 500);
    EXPECT_EQ(b->GetMin(), 10);
    EXPECT_EQ(b->GetMax(), 2000);
    EXPECT_EQ(b->GetPosition(), 1200);
    EXPECT_EQ(b->GetLargeChange(), 40);
    EXPECT_TRUE(b->GetCanFocused());
    EXPECT_EQ(b->GetImage(TKwSkinScrollBar::imBkg), "MyTrack");
    text = ComponentToText(f);
    EXPECT_EQ(text.find("Scrollbar_bar_down"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// Scroll information belongs to its window: a host made in a later window system (whose
// windows may carry the handle values of earlier ones) starts at the top.
TEST(ScrollInfoStore, LaterHostsStartAtTheTop) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    THeadlessDriver drv;
    TWinSystemScope scope(&drv);
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    {
      auto form = std::make_unique<TForm>(nullptr);
      form->SetBounds(0, 0, 400, 400);
      auto* host = new TScrollHost(form.get());
      host->SetParent(form.get());
      form->Show();
      host->SetBounds(10, 10, 200, 300);
      host->SetLines(1000);
      EXPECT_EQ(host->InnerPos(), 0);
      EXPECT_EQ(host->Bar->GetPosition(), 0);
      host->Bar->SetPosition(500);
      EXPECT_EQ(host->InnerPos(), 500);
    }
    SetApplication(nullptr);
    SetScreen(nullptr);
  }
}

}  // namespace
}  // namespace kw::test
