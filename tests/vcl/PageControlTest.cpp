// The page control: tab rectangles and the page area on each side, lines of tabs, hit tests,
// a change of page the application can refuse, paging past hidden tabs, pages filling the
// page area, and the form-file round trip. The header control: resizing and dragging sections.
#include <memory>
#include <string>
#include <vector>

#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {
namespace {

class PageControlTest : public VclTest {
 protected:
  // A 300 x 200 page control with fixed 60 x 20 tabs and Count pages "Page 0", "Page 1"...
  TPageControl* MakePages(int Count, TTabPosition Pos = tpTop, int Width = 300) {
    Form = MakeForm();
    auto* pc = Make<TPageControl>(Form, {10, 10, 10 + Width, 210});
    pc->SetTabWidth(60);
    pc->SetTabHeight(20);
    pc->SetTabPosition(Pos);
    for (int i = 0; i < Count; ++i) {
      auto* p = new TTabSheet(Form);
      p->SetCaption("Page " + std::to_string(i));
      p->SetPageControl(pc);
    }
    Run();
    return pc;
  }
  TForm* Form = nullptr;
};

TEST_F(PageControlTest, TabRectanglesAndPageAreaOnEachSide) {
  struct TCase {
    TTabPosition Pos;
    TRect Tab0, Tab2, Display;
  };
  // Tabs start two pixels in from the corner; the page area keeps four pixels inside its frame.
  const TCase cases[] = {
      {tpTop, Bounds(2, 2, 60, 20), Bounds(122, 2, 60, 20), {4, 26, 296, 196}},
      {tpBottom, Bounds(2, 178, 60, 20), Bounds(122, 178, 60, 20), {4, 4, 296, 174}},
      {tpLeft, Bounds(2, 2, 60, 20), Bounds(2, 42, 60, 20), {66, 4, 296, 196}},
      {tpRight, Bounds(238, 2, 60, 20), Bounds(238, 42, 60, 20), {4, 4, 234, 196}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Pos));
    TPageControl* pc = MakePages(3, c.Pos);
    EXPECT_EQ(pc->TabRect(0), c.Tab0);
    EXPECT_EQ(pc->TabRect(2), c.Tab2);
    EXPECT_EQ(pc->TabRect(3), TRect{});
    EXPECT_EQ(pc->GetDisplayRect(), c.Display);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(pc->IndexOfTabAt(pc->TabRect(i).CenterPoint().X, pc->TabRect(i).CenterPoint().Y), i);
    EXPECT_EQ(pc->IndexOfTabAt(c.Display.CenterPoint().X, c.Display.CenterPoint().Y), -1);
    // Every page fills the page area; only the active one shows.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pc->GetPage(i)->GetBoundsRect(), c.Display) << i;
      EXPECT_EQ(pc->GetPage(i)->GetVisible(), i == 0) << i;
    }
    delete Form;
  }
}

// Hidden tabs take no place; the visible tabs close up and keep their own indexes.
TEST_F(PageControlTest, HiddenTabsCloseUp) {
  TPageControl* pc = MakePages(4);
  pc->GetPage(1)->SetTabVisible(false);
  EXPECT_EQ(pc->GetVisibleTabCount(), 3);
  EXPECT_EQ(pc->GetPage(2)->GetTabIndex(), 1);
  EXPECT_EQ(pc->GetPage(1)->GetTabIndex(), -1);
  EXPECT_EQ(pc->TabRect(1), Bounds(62, 2, 60, 20));
}

// Lines of tabs fill the width; the line with the selected tab moves next to the pages.
TEST_F(PageControlTest, MultiLineTabsFillTheirLinesAndTheSelectedLineTouchesThePage) {
  TPageControl* pc = MakePages(5, tpTop, 200);
  pc->SetMultiLine(true);
  // 196 pixels of line: three 60-pixel tabs share 16 spare pixels, two lines of 20.
  EXPECT_EQ(pc->TabRect(0), Bounds(2, 22, 66, 20));
  EXPECT_EQ(pc->TabRect(2).Right, 198);
  EXPECT_EQ(pc->TabRect(3).Top, 2);
  EXPECT_EQ(pc->GetDisplayRect().Top, 46);
  pc->SetActivePageIndex(4);
  EXPECT_EQ(pc->TabRect(3).Top, 22);
  EXPECT_EQ(pc->TabRect(0).Top, 2);
  pc->SetRaggedRight(true);
  EXPECT_EQ(pc->TabRect(0).Width(), 60);
}

TEST_F(PageControlTest, AClickOnATabAsksBeforeChanging) {
  struct TCase {
    const char* Name;
    bool Allow;
    int Page, Changes;
  };
  const TCase cases[] = {{"allowed", true, 1, 1}, {"refused", false, 0, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPageControl* pc = MakePages(3);
    std::vector<std::string> log;
    pc->SetOnChanging([&](TObject*, bool& Allow) {
      log.push_back("changing " + std::to_string(pc->GetActivePageIndex()));
      Allow = c.Allow;
    });
    pc->SetOnChange([&](TObject*) { log.push_back("change " + std::to_string(pc->GetActivePageIndex())); });
    Drv.Click(pc->ClientToScreen(pc->TabRect(1).CenterPoint()));
    Run();
    EXPECT_EQ(pc->GetActivePageIndex(), c.Page);
    std::vector<std::string> expected{"changing 0"};
    if (c.Allow) expected.push_back("change 1");
    EXPECT_EQ(log, expected);
    // Setting the page from code asks nobody.
    log.clear();
    pc->SetActivePageIndex(2);
    EXPECT_TRUE(log.empty());
    delete Form;
  }
}

TEST_F(PageControlTest, NextAndPreviousPageSkipHiddenTabsAndWrap) {
  struct TCase {
    int From;
    bool Forward, CheckTabVisible;
    int To;
  };
  const TCase cases[] = {
      {0, true, true, 2},  {2, true, true, 3},  {3, true, true, 0},
      {0, false, true, 3}, {2, false, true, 0}, {0, true, false, 1},
  };
  TPageControl* pc = MakePages(4);
  pc->GetPage(1)->SetTabVisible(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + (c.Forward ? " forward" : " back"));
    pc->SetActivePageIndex(c.From);
    pc->SelectNextPage(c.Forward, c.CheckTabVisible);
    EXPECT_EQ(pc->GetActivePageIndex(), c.To);
  }
}

// Ctrl+Tab pages through from a control on the page; Ctrl+Shift+Tab goes back.
TEST_F(PageControlTest, CtrlTabFromInsideAPage) {
  TPageControl* pc = MakePages(3);
  auto* b = Make<TButton>(pc->GetPage(0), {10, 10, 90, 35});
  b->SetFocus();
  Run();
  int changes = 0;
  pc->SetOnChange([&](TObject*) { ++changes; });
  Drv.KeyDown(VK_CONTROL);
  Drv.KeyPress(VK_TAB);
  Drv.KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(pc->GetActivePageIndex(), 1);
  Drv.KeyDown(VK_CONTROL);
  Drv.KeyDown(VK_SHIFT);
  Drv.KeyPress(VK_TAB);
  Drv.KeyUp(VK_SHIFT);
  Drv.KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(pc->GetActivePageIndex(), 0);
  EXPECT_EQ(changes, 2);
}

// The adjusted rectangles a descendant returns are the ones hit tests and pages use.
TEST_F(PageControlTest, ADescendantsAdjustedRectanglesAreUsed) {
  class TShifted : public TPageControl {
   public:
    using TPageControl::TPageControl;
    void WndProc(TMessage& M) override {
      TPageControl::WndProc(M);
      if (M.Msg == TCM_GETITEMRECT && M.Result) reinterpret_cast<TRect*>(M.LParam)->Offset(0, 5);
      if (M.Msg == TCM_ADJUSTRECT) reinterpret_cast<TRect*>(M.LParam)->Top -= 7;
    }
  };
  TForm* f = MakeForm();
  auto* pc = Make<TShifted>(f, {10, 10, 310, 210});
  pc->SetTabWidth(60);
  pc->SetTabHeight(20);
  auto* p = new TTabSheet(f);
  p->SetPageControl(pc);
  auto* q = new TTabSheet(f);
  q->SetPageControl(pc);
  Run();
  EXPECT_EQ(pc->TabRect(1), Bounds(62, 7, 60, 20));
  EXPECT_EQ(pc->IndexOfTabAt(70, 4), -1);
  EXPECT_EQ(pc->IndexOfTabAt(70, 25), 1);
  EXPECT_EQ(p->GetTop(), 19);
}

TEST_F(PageControlTest, DeletingTheActivePageShowsTheNext) {
  TPageControl* pc = MakePages(3);
  pc->SetActivePageIndex(1);
  delete pc->GetPage(1);
  EXPECT_EQ(pc->GetPageCount(), 2);
  EXPECT_EQ(pc->GetActivePage()->GetCaption(), "Page 2");
  EXPECT_TRUE(pc->GetActivePage()->GetVisible());
}

TEST_F(PageControlTest, FormFileRoundTrip) {
  TPageControl* pc = MakePages(3, tpLeft);
  Form->SetName("Form1");
  pc->SetName("Pages");
  for (int i = 0; i < 3; ++i) pc->GetPage(i)->SetName("Sheet" + std::to_string(i));
  pc->GetPage(2)->SetTabVisible(false);
  pc->SetActivePageIndex(1);
  pc->SetMultiLine(true);
  const std::string text = ComponentToText(Form);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* back = dynamic_cast<TPageControl*>(g->FindComponent("Pages"));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetPageCount(), 3);
  EXPECT_EQ(back->GetPage(1)->GetCaption(), "Page 1");
  EXPECT_FALSE(back->GetPage(2)->GetTabVisible());
  EXPECT_EQ(back->GetActivePageIndex(), 1);
  EXPECT_EQ(back->GetTabPosition(), tpLeft);
  EXPECT_EQ(back->GetTabWidth(), 60);
  EXPECT_EQ(back->GetTabHeight(), 20);
  EXPECT_TRUE(back->GetMultiLine());
}

// ---- header control ----------------------------------------------------------------------

class HeaderControlTest : public VclTest {};

TEST_F(HeaderControlTest, DraggingADividerResizesAndDraggingASectionReorders) {
  TForm* f = MakeForm();
  auto* h = Make<THeaderControl>(f, {0, 0, 300, 24});
  h->SetAlign(alNone);
  h->SetDragReorder(true);
  for (const char* t : {"Name", "Size", "Type"}) {
    THeaderSection* s = h->GetSections()->Add();
    s->SetText(t);
    s->SetWidth(80);
  }
  Run();
  std::vector<std::string> log;
  h->SetOnSectionResize([&](THeaderControl*, THeaderSection* S) { log.push_back("resize " + S->GetText()); });
  h->SetOnSectionClick([&](THeaderControl*, THeaderSection* S) { log.push_back("click " + S->GetText()); });
  h->SetOnSectionEndDrag([&](THeaderControl*, THeaderSection* S) { log.push_back("moved " + S->GetText()); });

  // The edge between Name and Size, 20 pixels to the right.
  Drv.MoveMouse(h->ClientToScreen({80, 10}));
  Drv.Press();
  Drv.MoveMouse(h->ClientToScreen({100, 10}));
  Drv.Release();
  Run();
  EXPECT_EQ(h->GetSections()->GetItem(0)->GetWidth(), 100);
  EXPECT_EQ(h->SectionRect(1), Bounds(100, 0, 80, 24));

  // A click on Type.
  Drv.Click(h->ClientToScreen({220, 10}));
  Run();

  // Type dragged in front of Name.
  Drv.MoveMouse(h->ClientToScreen({220, 10}));
  Drv.Press();
  Drv.MoveMouse(h->ClientToScreen({150, 10}));
  Drv.MoveMouse(h->ClientToScreen({3, 10}));
  Drv.Release();
  Run();
  EXPECT_EQ(h->GetOrder(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(h->SectionRect(0).Left, 80);
  EXPECT_EQ(log, (std::vector<std::string>{"resize Name", "click Type", "moved Type"}));
}

TEST_F(HeaderControlTest, FormFileRoundTrip) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  auto* h = Make<THeaderControl>(f, {0, 0, 300, 24});
  h->SetName("Header1");
  THeaderSection* s = h->GetSections()->Add();
  s->SetText("Name");
  s->SetWidth(120);
  s->SetAlignment(taCenter);
  const std::string text = ComponentToText(f);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* back = dynamic_cast<THeaderControl*>(g->FindComponent("Header1"));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetSections()->GetCount(), 1);
  EXPECT_EQ(back->GetSections()->GetItem(0)->GetText(), "Name");
  EXPECT_EQ(back->GetSections()->GetItem(0)->GetWidth(), 120);
  EXPECT_EQ(back->GetSections()->GetItem(0)->GetAlignment(), taCenter);
}

}  // namespace
}  // namespace kw::test
