// The list view: item rectangles in each view, rows per page and scrolling by pixels, lines
// and the scroll requests, selection by mouse and keys, check boxes, label editing and its
// cancelling, the report header (height, dragged column order), and the form-file round trip.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/ListView.h"
#include "platform/win/ScrollInfo.h"

namespace kw::test {
namespace {

// Each MakeView call replaces Form with a new form. The tests that call MakeView again delete the
// previous Form first, so each view starts on a fresh form.
class ListViewTest : public VclTest {
 protected:
  // A 304 x 204 list view with two columns and Count items.
  TListView* MakeView(TViewStyle Style, int Count = 40) {
    Form = MakeForm({100, 100, 600, 500});
    auto* lv = Make<TListView>(Form, {10, 10, 314, 214});
    TListColumn* c = lv->GetColumns()->Add();
    c->SetCaption("Name");
    c->SetWidth(180);
    c = lv->GetColumns()->Add();
    c->SetCaption("Size");
    c->SetWidth(80);
    for (int i = 0; i < Count; ++i) {
      TListItem* it = lv->GetItems()->Add();
      it->SetCaption("Item " + std::to_string(i));
      it->GetSubItems()->Add(std::to_string(i * 10) + " KB");
    }
    // The view style is set only after the columns and items exist, so the first layout in that
    // style already sees every item.
    lv->SetViewStyle(Style);
    // Run processes pending messages, so the header, scroll information and item rectangles exist
    // before the caller inspects them.
    Run();
    return lv;
  }
  TForm* Form = nullptr;
};

// Per view: how neighbouring items sit, and that the hit test finds each item it shows.
TEST_F(ListViewTest, ItemRectanglesPerView) {
  struct TCase {
    TViewStyle Style;
    const char* Name;
    std::function<void(TListView*)> Check;
  };
  // The helper defaults to drBounds, so each call without a code gets the whole item rectangle.
  auto rect = [](TListView* lv, int i, TDisplayCode c = drBounds) {
    return lv->GetItems()->GetItem(i)->DisplayRect(c);
  };
  const TCase cases[] = {
      {vsReport, "report: rows under the header, as wide as the columns",
       [&](TListView* lv) {
         const int rh = lv->GetRowHeight(), hh = lv->GetHeader()->GetHeight();
         // A report row i starts at hh + i * rh and spans both columns. For example, with rh 17
         // and hh 20, item 3 starts at 20 + 51 = 71.
         EXPECT_EQ(rect(lv, 0), Bounds(0, hh, 260, rh));
         EXPECT_EQ(rect(lv, 3), Bounds(0, hh + 3 * rh, 260, rh));
         // Only whole rows below the header count as visible. The header height is subtracted
         // before the integer division, so a partly shown last row is left out.
         EXPECT_EQ(lv->GetVisibleRowCount(), (lv->GetClientHeight() - hh) / rh);
         // The label of a report item ends where the first column ends, at 180, not at the row's
         // full width.
         EXPECT_EQ(rect(lv, 0, drLabel).Right, 180);
         EXPECT_FALSE(lv->GetRowSelect());
         // Without RowSelect the selectable area stops short of the 260-pixel row. After
         // SetRowSelect(true) it equals the full bounds.
         EXPECT_LT(rect(lv, 0, drSelectBounds).Right, 260);
         lv->SetRowSelect(true);
         EXPECT_EQ(rect(lv, 0, drSelectBounds), rect(lv, 0));
       }},
      {vsList, "list: items run down a column, then into the next",
       [&](TListView* lv) {
         // The value rows is the number of items in one list column, so item `rows` is the first
         // item of the second column. That is why it shares item 0's top and starts at item 0's
         // right edge.
         const int rows = lv->GetClientHeight() / lv->GetRowHeight();
         EXPECT_EQ(rect(lv, 1).Top, rect(lv, 0).Bottom);
         EXPECT_EQ(rect(lv, rows).Left, rect(lv, 0).Right);
         EXPECT_EQ(rect(lv, rows).Top, rect(lv, 0).Top);
       }},
      {vsSmallIcon, "small icons: items run along a line, then onto the next",
       [&](TListView* lv) {
         // The value per is the number of items that fit on one line. Item `per` therefore wraps
         // back to the left edge, one row lower.
         const int per = lv->GetClientWidth() / rect(lv, 0).Width();
         EXPECT_EQ(rect(lv, 1).Left, rect(lv, 0).Right);
         EXPECT_EQ(rect(lv, 1).Top, rect(lv, 0).Top);
         EXPECT_EQ(rect(lv, per).Top, rect(lv, 0).Bottom);
         EXPECT_EQ(rect(lv, per).Left, 0);
       }},
      {vsIcon, "icons: a grid of cells, the caption under the picture",
       [&](TListView* lv) {
         const TRect cell = rect(lv, 0);
         const int per = lv->GetClientWidth() / cell.Width();
         // Icon cells form a regular grid. Item 1 is one cell width to the right, item `per` is
         // one cell height down, and item per + 1 is diagonal to item 0.
         EXPECT_EQ(rect(lv, 1), cell.Offsetted(cell.Width(), 0));
         EXPECT_EQ(rect(lv, per), cell.Offsetted(0, cell.Height()));
         EXPECT_GE(rect(lv, 0, drLabel).Top, rect(lv, 0, drIcon).Bottom);
         EXPECT_EQ(lv->GetItems()->GetItem(per + 1)->GetPosition(),
                   cell.Offsetted(cell.Width(), cell.Height()).TopLeft());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListView* lv = MakeView(c.Style);
    c.Check(lv);
    // In every view, the centre of an item's select bounds must lead back to that same item
    // through GetItemAt. Items 0, 1 and 5 are sampled.
    for (int i : {0, 1, 5}) {
      const TRect r = rect(lv, i, drSelectBounds);
      EXPECT_EQ(lv->GetItemAt(r.CenterPoint().X, r.CenterPoint().Y), lv->GetItems()->GetItem(i)) << i;
    }
    // Deleting Form at the end of each case lets the next MakeView build a clean form.
    delete Form;
  }
}

// Scrolling: whole rows in the report, whole columns in the list, pixels with icons; the
// scroll information counts in the same units.
TEST_F(ListViewTest, ScrollingByPixelsLinesAndRequests) {
  TListView* lv = MakeView(vsReport);
  const int rh = lv->GetRowHeight(), rows = lv->GetVisibleRowCount();
  // The report scrolls only by whole rows, so a scroll of three and a half rows lands on row 3.
  // For example, with rh 17, 51 + 8 = 59 pixels still gives top item 3.
  lv->Scroll(0, 3 * rh + rh / 2);
  EXPECT_EQ(lv->GetTopItem()->GetIndex(), 3);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(lv->GetHandle(), SB_VERT, si);
  // In the report, the vertical scroll information counts items, not pixels. With 40 items, nMax
  // is 39, nPage is the number of visible rows and nPos is the top item index.
  EXPECT_EQ(si.nMax, 39);
  EXPECT_EQ(static_cast<int>(si.nPage), rows);
  EXPECT_EQ(si.nPos, 3);
  lv->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(lv->GetTopItem()->GetIndex(), 3 + rows);
  lv->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  // SB_BOTTOM leaves the last page full, so the top item is 40 - rows rather than 39.
  EXPECT_EQ(lv->GetTopItem()->GetIndex(), 40 - rows);
  // The header follows a sideways scroll of the columns.
  lv->GetColumns()->GetItem(1)->SetWidth(300);
  // MAKEWPARAM puts the thumb position 50 in the high word, next to the request code in the low
  // word.
  lv->Perform(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
  EXPECT_EQ(lv->GetViewOrigin().X, 50);
  EXPECT_EQ(lv->GetHeader()->GetOffsetX(), 50);
  // Items are drawn relative to the view origin, so a horizontal origin of 50 moves item 0's left
  // edge to -50.
  EXPECT_EQ(lv->GetItems()->GetItem(0)->DisplayRect(drBounds).Left, -50);
  delete Form;

  lv = MakeView(vsList, 200);
  const int perCol = lv->GetVisibleRowCount();
  lv->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  // In the list view one horizontal line is one column, so SB_LINEDOWN moves the top item forward
  // by perCol items.
  EXPECT_EQ(lv->GetTopItem()->GetIndex(), perCol);
  GetScrollInfo(lv->GetHandle(), SB_HORZ, si);
  // The horizontal range counts columns, rounded up, minus one. For example, with perCol 11, (200
  // + 10) / 11 gives 19 columns, so nMax is 18.
  EXPECT_EQ(si.nMax, (200 + perCol - 1) / perCol - 1);
  EXPECT_EQ(si.nPos, 1);
  delete Form;

  lv = MakeView(vsIcon);
  // Icon views scroll by single pixels, so 17 stays 17. The item rectangles and nPos move by the
  // same amount.
  lv->Scroll(0, 17);
  EXPECT_EQ(lv->GetViewOrigin().Y, 17);
  EXPECT_EQ(lv->GetItems()->GetItem(0)->DisplayRect(drBounds).Top, -17);
  GetScrollInfo(lv->GetHandle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, 17);
  EXPECT_EQ(static_cast<int>(si.nPage), lv->GetClientHeight());
}

TEST_F(ListViewTest, SelectionByMouseAndKeysAndCheckBoxes) {
  TListView* lv = MakeView(vsReport);
  lv->SetMultiSelect(true);
  lv->SetCheckboxes(true);
  std::vector<std::string> log;
  // The log records selection changes, with + for selected and - for unselected, and check
  // changes. Their order is compared with the expected list at the end.
  lv->SetOnSelectItem([&](TObject*, TListItem* I, bool S) { log.push_back((S ? "+" : "-") + I->GetCaption()); });
  lv->SetOnItemChecked([&](TObject*, TListItem* I) { log.push_back("check " + I->GetCaption()); });
  auto center = [&](int i) {
    // The click aims at the label centre so it selects the item without touching its check box.
    return lv->ClientToScreen(lv->GetItems()->GetItem(i)->DisplayRect(drLabel).CenterPoint());
  };
  Drv.Click(center(1));
  Drv.KeyDown(VK_SHIFT);
  // With Shift held, each Down press extends the selection from item 1. Two presses select items 1
  // to 3 and leave the focus on item 3.
  Drv.KeyPress(VK_DOWN);
  Drv.KeyPress(VK_DOWN);
  Drv.KeyUp(VK_SHIFT);
  Run();
  EXPECT_EQ(lv->GetSelCount(), 3);
  EXPECT_EQ(lv->GetItemFocused()->GetIndex(), 3);
  // Space toggles the check of the focused item, item 3, which logs "check Item 3".
  Drv.KeyPress(VK_SPACE);
  Run();
  EXPECT_TRUE(lv->GetItems()->GetItem(3)->GetChecked());
  // A click on the box checks without selecting.
  const TRect icon = lv->GetItems()->GetItem(6)->DisplayRect(drIcon);
  // This point is 10 pixels left of the icon, where the test expects the check box.
  Drv.Click(lv->ClientToScreen({icon.Left - 10, icon.CenterPoint().Y}));
  Run();
  EXPECT_TRUE(lv->GetItems()->GetItem(6)->GetChecked());
  EXPECT_FALSE(lv->GetItems()->GetItem(6)->GetSelected());
  // The log has no "-" entry. Extending the selection never unselects item 1, and the click on the
  // box neither selects nor unselects anything.
  EXPECT_EQ(log, (std::vector<std::string>{"+Item 1", "+Item 2", "+Item 3", "check Item 3", "check Item 6"}));
}

TEST_F(ListViewTest, LabelEditingCommitsOrCancels) {
  struct TCase {
    const char* Name;
    std::function<void(ListViewTest&, TListView*)> Finish;
    std::string Caption;
    // Edited is the number of OnEdited calls expected for the case.
    int Edited;
  };
  // Only Enter commits: the caption becomes "Item 2!" and OnEdited fires once. Escape, a scroll
  // request and CancelEdit all leave "Item 2" and fire nothing.
  const TCase cases[] = {
      {"Enter keeps the text", [](ListViewTest& T, TListView*) { T.Drv.KeyPress(VK_RETURN); }, "Item 2!", 1},
      {"Escape throws it away", [](ListViewTest& T, TListView*) { T.Drv.KeyPress(VK_ESCAPE); }, "Item 2", 0},
      {"scrolling cancels", [](ListViewTest&, TListView* lv) { lv->Perform(WM_VSCROLL, SB_LINEDOWN, 0); }, "Item 2", 0},
      {"CancelEdit", [](ListViewTest&, TListView* lv) { lv->GetEditingItem()->CancelEdit(); }, "Item 2", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListView* lv = MakeView(vsReport);
    int edited = 0;
    lv->SetOnEdited([&](TObject*, TListItem*, std::string&) { ++edited; });
    lv->SetFocus();
    // Item 2 is both selected and focused, so F2 opens the editor on it.
    lv->SetItemIndex(2);
    lv->SetItemFocused(lv->GetItems()->GetItem(2));
    Drv.KeyPress(0x71);  // F2
    Run();
    // If editing fails to start, ASSERT leaves the whole test, and later cases do not run.
    ASSERT_TRUE(lv->IsEditing());
    EXPECT_EQ(lv->GetEditor()->GetText(), "Item 2");
    Drv.KeyPress(VK_END);  // the editor opens with its text selected; append instead of replacing
    Drv.Text("!");
    Run();
    // Finish receives the fixture so the key-based cases can reach its driver.
    c.Finish(*this, lv);
    Run();
    EXPECT_FALSE(lv->IsEditing());
    EXPECT_EQ(lv->GetItems()->GetItem(2)->GetCaption(), c.Caption);
    EXPECT_EQ(edited, c.Edited);
    delete Form;
  }
}

// The header is a window of its own: a descendant may change its height, and dragging its
// sections reorders the columns the items are painted in.
TEST_F(ListViewTest, HeaderHeightAndDraggedColumnOrder) {
  // The descendant overrides HeaderCreated to make the header 40 pixels tall. Report rows must
  // then start at y = 40.
  class TTallHeader : public TListView {
   public:
    using TListView::TListView;

   protected:
    void HeaderCreated(TListViewHeader* H) override { H->SetHeight(40); }
  };
  Form = MakeForm({100, 100, 600, 500});
  auto* lv = Make<TTallHeader>(Form, {10, 10, 314, 214});
  // The columns are 100 and 60 wide. The second section covers header x 100 to 160, which the drag
  // below starts from.
  lv->GetColumns()->Add()->SetWidth(100);
  lv->GetColumns()->Add()->SetWidth(60);
  lv->GetItems()->Add()->SetCaption("a");
  lv->SetFullDrag(true);
  lv->SetViewStyle(vsReport);
  Run();
  ASSERT_NE(lv->GetHeader(), nullptr);
  EXPECT_EQ(lv->GetItems()->GetItem(0)->DisplayRect(drBounds).Top, 40);
  TListViewHeader* h = lv->GetHeader();
  // The press at x = 130 grabs the second section. Dragging it through x = 60 to x = 2, in front
  // of the first section, gives the column order {1, 0}.
  Drv.MoveMouse(h->ClientToScreen({130, 10}));
  Drv.Press();
  Drv.MoveMouse(h->ClientToScreen({60, 10}));
  Drv.MoveMouse(h->ClientToScreen({2, 10}));
  Drv.Release();
  Run();
  EXPECT_EQ(lv->GetColumnOrder(), (std::vector<int>{1, 0}));
  // The caption column now starts after the moved one.
  EXPECT_EQ(lv->GetItems()->GetItem(0)->DisplayRect(drLabel).Right, 160);
}

TEST_F(ListViewTest, FormFileRoundTrip) {
  TListView* lv = MakeView(vsReport, 3);
  Form->SetName("Form1");
  lv->SetName("View1");
  lv->SetCheckboxes(true);
  lv->GetItems()->GetItem(1)->SetChecked(true);
  lv->GetItems()->GetItem(2)->SetImageIndex(4);
  // The form is written to text and read into a separate form with no owner. The unique_ptr frees
  // that form when the test ends.
  const std::string text = ComponentToText(Form);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  // FindComponent looks the view up by name. The dynamic_cast gives null if the component is not a
  // TListView, and the ASSERT then stops the test.
  auto* back = dynamic_cast<TListView*>(g->FindComponent("View1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetViewStyle(), vsReport);
  EXPECT_TRUE(back->GetCheckboxes());
  ASSERT_EQ(back->GetColumns()->GetCount(), 2);
  EXPECT_EQ(back->GetColumns()->GetItem(0)->GetCaption(), "Name");
  EXPECT_EQ(back->GetColumns()->GetItem(1)->GetWidth(), 80);
  ASSERT_EQ(back->GetItems()->GetCount(), 3);
  EXPECT_EQ(back->GetItems()->GetItem(2)->GetCaption(), "Item 2");
  // Sub-item 0 of item 2 was written as 2 * 10 KB by MakeView.
  EXPECT_EQ(back->GetItems()->GetItem(2)->GetSubItems()->Get(0), "20 KB");
  EXPECT_EQ(back->GetItems()->GetItem(2)->GetImageIndex(), 4);
  EXPECT_TRUE(back->GetItems()->GetItem(1)->GetChecked());
  // Item 0 was never checked, so reading must not turn its check on.
  EXPECT_FALSE(back->GetItems()->GetItem(0)->GetChecked());
}

// A damaged item list in a form file is refused with a clear error, not a huge allocation.
TEST_F(ListViewTest, ADamagedItemListIsRefused) {
  // Each string is a whole Items.Data value. The comment beside each one names the defect it
  // carries.
  const char* damaged[] = {
      "('a' 1 2 False -5)",     // a negative sub-item count
      "('a' 1 2 False 3 'x')",  // fewer sub-items than counted
      "('a' 'b' 2 False 0)",    // text where the image index belongs
  };
  for (const char* d : damaged) {
    SCOPED_TRACE(d);
    // Each case gets its own list view with no owner.
    TListView lv(nullptr);
    // The damaged data is wrapped in a minimal object text. Reading must throw EReadError for
    // every entry.
    EXPECT_THROW(ReadComponentFromText(std::string("object V: TListView\n  Items.Data = ") + d + "\nend\n", &lv),
                 EReadError);
  }
}

}  // namespace
}  // namespace kw::test
