// The list box: the states owner-drawn items are painted with, item rectangles in one and
// several columns and with measured heights, keyboard navigation with prefix search, the
// scroll information and every scroll request, and the form-file round trip.
#include <memory>
#include <string>
#include <vector>

#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/ScrollInfo.h"

namespace kw::test {
namespace {

const char* const kFruit[] = {"Apple", "Apricot", "Banana", "Blueberry", "Cherry", "Date", "Elder",
                              "Fig",   "Grape",   "Guava",  "Kiwi",      "Lemon",  "Lime", "Mango",
                              "Melon", "Orange",  "Papaya", "Peach",     "Pear",   "Plum"};

class ListBoxTest : public VclTest {
 protected:
  // A fixed-height owner-drawn list of the twenty fruit: 20-pixel items, five rows visible.
  TListBox* MakeList(int Items = 20, TListBoxStyle Style = lbOwnerDrawFixed) {
    Form = MakeForm();
    auto* lb = Make<TListBox>(Form, {10, 10, 160, 114});  // 100 pixels of client inside the edge
    lb->SetStyle(Style);
    lb->SetItemHeight(20);
    for (int i = 0; i < Items; ++i) lb->GetItems()->Add(kFruit[i % 20]);
    Run();
    return lb;
  }
  TForm* Form = nullptr;
};

struct TDrawn {
  int Index;
  TRect Rect;
  TOwnerDrawState State;
};

// The states a handler is given follow the selection, the caret and the focus.
TEST_F(ListBoxTest, OwnerDrawStatesFollowSelectionCaretAndFocus) {
  struct TCase {
    const char* Name;
    bool Multi, Focus, Enabled;
    std::vector<int> Selected;  // selected in multiple mode
    int ItemIndex;
    std::vector<TOwnerDrawState> Expected;  // items 0..4
  };
  const TOwnerDrawState none, sel{odSelected}, selFocus{odSelected, odFocus}, focus{odFocus}, disabled{odDisabled},
      selDisabled{odSelected, odDisabled};
  const TCase cases[] = {
      {"single, focused", false, true, true, {}, 2, {none, none, selFocus, none, none}},
      {"single, unfocused", false, false, true, {}, 2, {none, none, sel, none, none}},
      {"multi, caret on a selected item", true, true, true, {1, 3}, 3, {none, sel, none, selFocus, none}},
      {"multi, caret on an unselected item", true, true, true, {1, 3}, 0, {focus, sel, none, sel, none}},
      {"disabled", false, false, false, {}, 1, {disabled, selDisabled, disabled, disabled, disabled}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListBox* lb = MakeList(5);
    std::vector<TDrawn> drawn;
    lb->SetOnDrawItem([&](TWinControl*, int Index, const TRect& R, TOwnerDrawState S) {
      drawn.push_back({Index, R, S});
    });
    lb->SetMultiSelect(c.Multi);
    lb->SetItemIndex(c.ItemIndex);
    for (int i : c.Selected) lb->SetSelected(i, true);
    if (c.Multi) lb->SetItemIndex(c.ItemIndex);
    lb->SetEnabled(c.Enabled);
    if (c.Focus) lb->SetFocus();
    Run();
    drawn.clear();
    lb->Invalidate();
    Run();
    ASSERT_EQ(drawn.size(), 5u);
    for (const TDrawn& d : drawn) {
      EXPECT_EQ(d.State.Bits(), c.Expected[d.Index].Bits()) << "item " << d.Index;
      EXPECT_EQ(d.Rect, Bounds(0, d.Index * 20, lb->GetClientWidth(), 20)) << "item " << d.Index;
    }
    delete Form;
  }
}

// Items scrolled out of view are not painted; the painted ones start at the top index.
TEST_F(ListBoxTest, OnlyTheVisibleItemsArePainted) {
  TListBox* lb = MakeList(2000);
  std::vector<int> drawn;
  lb->SetOnDrawItem([&](TWinControl*, int Index, const TRect&, TOwnerDrawState) { drawn.push_back(Index); });
  lb->SetTopIndex(1500);
  Run();
  drawn.clear();
  lb->Invalidate();
  Run();
  EXPECT_EQ(drawn, (std::vector<int>{1500, 1501, 1502, 1503, 1504}));
}

TEST_F(ListBoxTest, ItemRectAndItemAtPosInEveryLayout) {
  // One column scrolled by two.
  TListBox* lb = MakeList();
  lb->SetTopIndex(2);
  EXPECT_EQ(lb->ItemRect(4), Bounds(0, 40, lb->GetClientWidth(), 20));
  EXPECT_EQ(lb->ItemRect(1), Bounds(0, -20, lb->GetClientWidth(), 20));
  EXPECT_EQ(lb->ItemAtPos({5, 45}, true), 4);
  // Below the last item: nothing, or one past the end when asked for a position to insert at.
  lb->GetItems()->Clear();
  lb->GetItems()->Add("only");
  EXPECT_EQ(lb->ItemAtPos({5, 70}, true), -1);
  EXPECT_EQ(lb->ItemAtPos({5, 70}, false), 1);
  delete Form;

  // Two columns: items flow down the rows that fit, then into the next column.
  lb = MakeList();
  lb->SetColumns(2);
  Run();
  const int cw = lb->GetClientWidth() / 2, rows = lb->GetClientHeight() / 20;
  EXPECT_EQ(lb->ItemRect(7), Bounds(7 / rows * cw, 7 % rows * 20, cw, 20));
  EXPECT_EQ(lb->ItemAtPos({7 / rows * cw + 3, 7 % rows * 20 + 1}, true), 7);
  lb->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(lb->GetTopIndex(), rows);
  EXPECT_EQ(lb->ItemRect(7), Bounds((7 / rows - 1) * cw, 7 % rows * 20, cw, 20));
  delete Form;

  // Measured heights: 10, 20, 30, ... pixels.
  Form = MakeForm();
  lb = Make<TListBox>(Form, {10, 10, 160, 114});
  lb->SetStyle(lbOwnerDrawVariable);
  lb->SetOnMeasureItem([](TWinControl*, int Index, int& Height) { Height = 10 * (Index + 1); });
  for (int i = 0; i < 10; ++i) lb->GetItems()->Add(kFruit[i]);
  EXPECT_EQ(lb->ItemRect(3), Bounds(0, 60, lb->GetClientWidth(), 40));
  EXPECT_EQ(lb->ItemAtPos({5, 59}, true), 2);
  EXPECT_EQ(lb->ItemAtPos({5, 60}, true), 3);
  // Scrolled to the end, the last item's bottom meets the bottom edge.
  lb->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_LE(lb->ItemRect(9).Bottom, lb->GetClientHeight());
  EXPECT_GT(lb->ItemRect(9).Bottom + lb->ItemRect(lb->GetTopIndex() - 1).Height(), lb->GetClientHeight());
}

// Keys and typed prefixes move the caret; the top index follows so the caret stays in view.
TEST_F(ListBoxTest, KeyboardNavigationAndPrefixSearch) {
  enum TKind { kKey, kText, kWait };
  struct TStep {
    TKind Kind;
    int VirtualKey;
    const char* Chars;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    int ItemIndex, TopIndex;
  };
  auto K = [](int Key) { return TStep{kKey, Key, nullptr}; };
  auto T = [](const char* S) { return TStep{kText, 0, S}; };
  const TStep wait{kWait, 0, nullptr};
  const TCase cases[] = {
      {"down from nothing", {K(VK_DOWN)}, 0, 0},
      {"down past the page", {K(VK_DOWN), K(VK_DOWN), K(VK_DOWN), K(VK_DOWN), K(VK_DOWN), K(VK_DOWN)}, 5, 1},
      {"end", {K(VK_END)}, 19, 15},
      {"end then home", {K(VK_END), K(VK_HOME)}, 0, 0},
      {"page down twice", {K(VK_HOME), K(VK_NEXT), K(VK_NEXT)}, 8, 4},
      {"up stops at the top", {K(VK_HOME), K(VK_UP)}, 0, 0},
      {"a letter", {T("b")}, 2, 0},
      {"the same letter again cycles", {T("b"), T("b")}, 3, 0},
      {"a longer prefix", {T("b"), T("l")}, 3, 0},
      {"a prefix in any case", {T("P"), T("E"), T("A"), T("R")}, 18, 14},
      {"a pause starts a new prefix", {T("g"), wait, T("l")}, 11, 7},
      {"no match keeps the caret", {T("c"), T("x")}, 4, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListBox* lb = MakeList();
    lb->SetFocus();
    Run();
    for (const TStep& s : c.Steps) {
      if (s.Kind == kKey) Drv.KeyPress(s.VirtualKey);
      if (s.Kind == kText) Drv.Text(s.Chars);
      if (s.Kind == kWait) Drv.QueueAdvance(1500);
      Run();
    }
    EXPECT_EQ(lb->GetItemIndex(), c.ItemIndex);
    EXPECT_EQ(lb->GetTopIndex(), c.TopIndex);
    delete Form;
  }
}

TEST_F(ListBoxTest, ScrollRequestsMoveTheTopIndexAndTheScrollInformation) {
  struct TCase {
    const char* Name;
    UINT Msg;
    WPARAM W;
    int Top;
  };
  const TCase cases[] = {
      {"line down", WM_VSCROLL, SB_LINEDOWN, 11},
      {"line up", WM_VSCROLL, SB_LINEUP, 9},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, 15},
      {"page up", WM_VSCROLL, SB_PAGEUP, 5},
      {"thumb position", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 3},
      {"thumb track", WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), 12},
      {"thumb past the end", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 19), 15},
      {"top", WM_VSCROLL, SB_TOP, 0},
      {"bottom", WM_VSCROLL, SB_BOTTOM, 15},
      {"end scroll", WM_VSCROLL, SB_ENDSCROLL, 10},
      {"the other bar", WM_HSCROLL, SB_LINEDOWN, 10},
      {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 13},
      {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListBox* lb = MakeList();
    int notified = 0;
    lb->SetOnScrollInfoChange([&](TObject*) { ++notified; });
    lb->SetTopIndex(10);
    notified = 0;
    lb->Perform(c.Msg, c.W, 0);
    EXPECT_EQ(lb->GetTopIndex(), c.Top);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(lb->GetHandle(), SB_VERT, si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, c.Top);
    EXPECT_EQ(notified, c.Top != 10 ? 1 : 0);
    delete Form;
  }
}

// Items that fit leave an empty range; adding one past the page brings the range back.
TEST_F(ListBoxTest, ScrollRangeAppearsOnlyWhenTheItemsOverflow) {
  TListBox* lb = MakeList(5);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(lb->GetHandle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 0);
  EXPECT_EQ(si.nPage, 0u);
  lb->GetItems()->Add("Sixth");
  GetScrollInfo(lb->GetHandle(), SB_VERT, si);
  EXPECT_EQ(si.nMax, 5);
  EXPECT_EQ(si.nPage, 5u);
  // Deleting from the end while scrolled there pulls the top index back.
  lb->SetTopIndex(1);
  lb->GetItems()->Delete(5);
  EXPECT_EQ(lb->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, MouseSelectsAndDoubleClickReportsTheItem) {
  TListBox* lb = MakeList();
  int clicks = 0, dbl = 0;
  lb->SetOnClick([&](TObject*) { ++clicks; });
  lb->SetOnDblClick([&](TObject*) { dbl = lb->GetItemIndex(); });
  Drv.Click(lb->ClientToScreen({20, 50}));
  Run();
  EXPECT_EQ(lb->GetItemIndex(), 2);
  EXPECT_TRUE(lb->Focused());
  EXPECT_EQ(clicks, 1);
  Drv.DoubleClick(lb->ClientToScreen({20, 70}));
  Run();
  EXPECT_EQ(dbl, 3);

  // Multiple selection: Ctrl toggles, Shift extends from the anchor.
  lb->SetMultiSelect(true);
  lb->ClearSelection();
  Drv.Click(lb->ClientToScreen({20, 10}));
  Drv.KeyDown(VK_SHIFT);
  Drv.Click(lb->ClientToScreen({20, 70}));
  Drv.KeyUp(VK_SHIFT);
  Drv.KeyDown(VK_CONTROL);
  Drv.Click(lb->ClientToScreen({20, 30}));
  Drv.KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(lb->GetSelCount(), 3);
  EXPECT_TRUE(lb->GetSelected(0));
  EXPECT_FALSE(lb->GetSelected(1));
  EXPECT_TRUE(lb->GetSelected(3));
}

// Inserting and deleting before the caret keeps the same item current.
TEST_F(ListBoxTest, SelectionMovesWithItsItem) {
  TListBox* lb = MakeList(5);
  lb->SetMultiSelect(true);
  lb->SetSelected(3, true);
  lb->SetItemIndex(3);
  lb->GetItems()->Insert(0, "New");
  EXPECT_EQ(lb->GetItemIndex(), 4);
  EXPECT_TRUE(lb->GetSelected(4));
  EXPECT_FALSE(lb->GetSelected(3));
  lb->GetItems()->Delete(1);
  EXPECT_EQ(lb->GetItemIndex(), 3);
  EXPECT_EQ(lb->GetItems()->Get(3), "Blueberry");
}

TEST_F(ListBoxTest, FormFileRoundTrip) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  auto* lb = Make<TListBox>(f, {10, 10, 150, 110});
  lb->SetName("List1");
  lb->GetItems()->SetText("one\ntwo\nthree\n");
  lb->SetStyle(lbOwnerDrawFixed);
  lb->SetItemHeight(24);
  lb->SetColumns(2);
  lb->SetMultiSelect(true);
  lb->SetItemIndex(1);
  const std::string text = ComponentToText(f);
  EXPECT_NE(text.find("Style = lbOwnerDrawFixed"), std::string::npos) << text;
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* back = dynamic_cast<TListBox*>(g->FindComponent("List1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetItems()->GetText(), "one\ntwo\nthree\n");
  EXPECT_EQ(back->GetStyle(), lbOwnerDrawFixed);
  EXPECT_EQ(back->GetItemHeight(), 24);
  EXPECT_EQ(back->GetColumns(), 2);
  EXPECT_TRUE(back->GetMultiSelect());
  EXPECT_EQ(back->GetItemIndex(), 1);
}

}  // namespace
}  // namespace kw::test
