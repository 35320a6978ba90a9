// Virtual trees: a million nodes scrolled by 32-bit positions, selected and checked by keys
// and mouse and painted row by row; check states passed down and summed up; hidden, collapsed
// and deleted nodes; keyboard walking; updates that report once; the form-file round trip.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VclTestSupport.h"
#include "platform/classes/ColorNames.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/VirtualTrees.h"
#include "platform/win/ScrollInfo.h"

namespace kw::test {
namespace {

class VirtualTreeTest : public VclTest {
 protected:
  // Each call builds a new form and tree and overwrites Form, so a test that calls it repeatedly,
  // as the tri-state test does, deletes the old form itself before the next call.
  TVirtualStringTree* MakeTree(unsigned Count) {
    Form = MakeForm({50, 50, 550, 450});
    auto* t = Make<TVirtualStringTree>(Form, {10, 10, 410, 310});
    // The text is the node's index, so each row's label gives its position among its siblings.
    t->SetOnGetText([](TBaseVirtualTree*, PVirtualNode N, TColumnIndex, TVSTTextType, std::string& S) {
      S = "Node " + std::to_string(N->Index);
    });
    t->SetRootNodeCount(Count);
    // Run lets the new form and tree handle their pending messages before the test reads sizes or
    // scroll information.
    Run();
    return t;
  }
  // The height of the area rows are drawn in; the page size and the bottom offsets below are
  // computed from it, not from the client height.
  int TreeHeight(TBaseVirtualTree* T) { return T->GetTreeRect().Height(); }
  TForm* Form = nullptr;
};

constexpr int kRow = 18;  // the default node height
// With kRow, a million rows total 18,000,000 pixels: this fits in int but is far past the 16-bit
// position that a scroll message's WPARAM can carry.
constexpr unsigned kMillion = 1'000'000;

TEST_F(VirtualTreeTest, AMillionNodesScrollByFullPositions) {
  TVirtualStringTree* t = MakeTree(kMillion);
  // The total height is the row count times the row height, with nothing added: 1,000,000 × 18 =
  // 18,000,000.
  EXPECT_EQ(t->GetTotalHeight(), static_cast<int>(kMillion) * kRow);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(t->GetHandle(), SB_VERT, si));
  // The range runs from 0 to total − 1, so nMax is 17,999,999, and the page equals the visible
  // tree height.
  EXPECT_EQ(si.nMax, static_cast<int>(kMillion) * kRow - 1);
  EXPECT_EQ(static_cast<int>(si.nPage), TreeHeight(t));

  // A thumb drag past 65,535 keeps its full position through the stored track position.
  const int pos = 9'000'009;
  SCROLLINFO track;
  track.fMask = SIF_TRACKPOS;
  track.nTrackPos = pos;
  SetScrollInfo(t->GetHandle(), SB_VERT, track);
  // The message's high word gets only pos & 0xFFFF, so an offset of exactly −pos can only come
  // from the nTrackPos stored just before.
  t->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos & 0xFFFF)), 0);
  EXPECT_EQ(t->GetOffsetY(), -pos);
  // 9,000,009 / 18 = 500,000 with 9 left over: row 500,000 fills the top 9 pixels (y 0..8), and y
  // 9 is the first pixel of row 500,001.
  EXPECT_EQ(t->GetNodeAt(5, 0)->Index, 500'000u);
  EXPECT_EQ(t->GetNodeAt(5, 9)->Index, 500'001u);
  // si still has fMask SIF_ALL from before, so nPos is read again.
  GetScrollInfo(t->GetHandle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, pos);

  // The last row ends at the bottom edge.
  t->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(t->GetDisplayRect(t->GetLastVisible(), NoColumn, false).Bottom, t->GetTreeRect().Bottom);
  // SB_BOTTOM leaves the offset at −(total − tree height); one line up moves it back by a single
  // row.
  t->Perform(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(t->GetOffsetY(), -(static_cast<int>(kMillion) * kRow - TreeHeight(t)) + kRow);
  // One WHEEL_DELTA notch moves three more rows, so the offset ends four rows short of the bottom.
  t->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(t->GetOffsetY(), -(static_cast<int>(kMillion) * kRow - TreeHeight(t)) + 4 * kRow);
}

TEST_F(VirtualTreeTest, AMillionNodesSelectByKeysAndMouse) {
  TVirtualStringTree* t = MakeTree(kMillion);
  // Full-row selection makes the highlight span the row's width, and the pixel probe near the
  // right edge below relies on this.
  t->GetTreeOptions()->SetSelectionOptions({toMultiSelect, toFullRowSelect});
  t->SetFocus();
  Run();
  Drv.KeyPress(VK_END);
  Run();
  EXPECT_EQ(t->GetFocusedNode()->Index, kMillion - 1);
  EXPECT_EQ(t->GetDisplayRect(t->GetFocusedNode(), NoColumn, false).Bottom, t->GetTreeRect().Bottom);
  Drv.KeyDown(VK_SHIFT);
  // With Shift held, each Up extends the range from the last node: four presses select kMillion −
  // 1 down to kMillion − 5, which is five nodes.
  for (int i = 0; i < 4; ++i) Drv.KeyPress(VK_UP);
  Drv.KeyUp(VK_SHIFT);
  Run();
  EXPECT_EQ(t->GetSelectedCount(), 5u);
  EXPECT_EQ(t->GetFocusedNode()->Index, kMillion - 5);

  // Scrolled to the middle, a click picks the row under the pointer and only it.
  t->SetOffsetY(-500'000 * kRow);
  Run();
  // The offset is a whole number of rows, so y = 3 × 18 + 5 = 59 lands in the fourth row on
  // screen, node 500,003; a plain click replaces the five-node selection.
  Drv.Click(t->ClientToScreen({40, 3 * kRow + 5}));
  Run();
  EXPECT_EQ(t->GetSelectedCount(), 1u);
  EXPECT_EQ(t->GetFocusedNode()->Index, 500'003u);
  // The selected row is painted in the selection colour; its neighbour is not.
  auto shot = Drv.Snapshot();
  // Both probes sit 9 pixels into screen rows 3 and 5 (counted from 0), near the right edge, which
  // only a full-row highlight reaches.
  const TPoint in = t->ClientToScreen({t->GetClientWidth() - 6, 3 * kRow + 9});
  const TPoint out = t->ClientToScreen({t->GetClientWidth() - 6, 5 * kRow + 9});
  EXPECT_EQ(shot->GetPixel(in.X, in.Y), ColorToPixel(clHighlight));
  EXPECT_EQ(shot->GetPixel(out.X, out.Y), ColorToPixel(clWindow));
}

TEST_F(VirtualTreeTest, AMillionNodesCheckByKeyAndClick) {
  TVirtualStringTree* t = MakeTree(kMillion);
  // Adds toCheckSupport on top of the misc options already set instead of replacing the set.
  t->GetTreeOptions()->SetMiscOptions(t->GetTreeOptions()->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
  std::vector<unsigned> checked;
  t->SetOnChecked([&](TBaseVirtualTree*, PVirtualNode N) { checked.push_back(N->Index); });
  // Before any scrolling this is node kMillion − 1; only it and mid get a check box, so every
  // other node has none.
  PVirtualNode last = t->GetLastVisible();
  t->SetCheckType(last, ctCheckBox);
  t->SetFocus();
  Drv.KeyPress(VK_END);
  Drv.KeyPress(VK_SPACE);
  Run();
  EXPECT_EQ(t->GetCheckState(last), csCheckedNormal);

  // A click on the box of a row in the middle; the box sits after the root's indent.
  t->SetOffsetY(-700'000 * kRow);
  // At an offset of 700,000 rows, y = 2 × 18 + 1 falls in row 700,002.
  PVirtualNode mid = t->GetNodeAt(5, 2 * kRow + 1);
  t->SetCheckType(mid, ctCheckBox);
  Run();
  // The +6 puts the click inside the box, past the margin and one indent level.
  const int boxX = t->GetMargin() + t->GetIndent() + 6;
  Drv.Click(t->ClientToScreen({boxX, 2 * kRow + 9}));
  Run();
  EXPECT_EQ(t->GetCheckState(mid), csCheckedNormal);
  // Clicking the box toggles the check and does not select the row.
  EXPECT_FALSE(t->GetSelected(mid));
  // OnChecked fires in the order of the actions: first the node checked by key, then the clicked
  // middle one.
  EXPECT_EQ(checked, (std::vector<unsigned>{kMillion - 1, 700'002u}));
  // Nodes without a box ignore Space.
  t->SetFocusedNode(t->GetFirstVisible());
  Drv.KeyPress(VK_SPACE);
  Run();
  EXPECT_EQ(checked.size(), 2u);
}

// Only the rows on screen are drawn, each with its cell where it shows.
TEST_F(VirtualTreeTest, ADrawTreePaintsOnlyTheRowsOnScreen) {
  Form = MakeForm({50, 50, 550, 450});
  auto* t = Make<TVirtualDrawTree>(Form, {10, 10, 410, 310});
  std::vector<std::pair<unsigned, int>> drawn;
  // Records each painted node with the top of its cell, so that order and placement can be
  // checked.
  t->SetOnDrawNode([&](TBaseVirtualTree*, const TVTPaintInfo& P) { drawn.push_back({P.Node->Index, P.CellRect.Top}); });
  t->SetRootNodeCount(kMillion);
  t->SetOffsetY(-(123'456 * kRow + 7));
  Run();
  // Clearing after the first Run drops the paints from showing the form, so only the repaint after
  // Invalidate is counted.
  drawn.clear();
  t->Invalidate();
  Run();
  // This is the ceiling of (height + 7) / 18, because the first row is cut by 7 pixels; for
  // example, a 296-pixel tree needs (296 + 7 + 17) / 18 = 17 rows.
  const int rows = (TreeHeight(t) + 7 + kRow - 1) / kRow;
  ASSERT_EQ(static_cast<int>(drawn.size()), rows);
  for (int i = 0; i < rows; ++i) {
    EXPECT_EQ(drawn[i].first, 123'456u + i);
    // Row i's top is i × 18 − 7, so the first cell starts 7 pixels above the top of the tree.
    EXPECT_EQ(drawn[i].second, i * kRow - 7);
  }
}

TEST_F(VirtualTreeTest, TriStateChecksPassDownAndSumUp) {
  struct TStep {
    int Node;  // 0: parent, 1..3: children
    TCheckState State;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    TCheckState Parent;
    std::vector<TCheckState> Children;
  };
  const TCheckState U = csUncheckedNormal, C = csCheckedNormal, M = csMixedNormal;
  // Each case sets check states in order and gives the parent and child states that result; for
  // example, checking the parent checks all three children, and then unchecking child 2 leaves the
  // parent mixed.
  const TCase cases[] = {
      {"one child", {{1, C}}, M, {C, U, U}},
      {"every child", {{1, C}, {2, C}, {3, C}}, C, {C, C, C}},
      {"the parent", {{0, C}}, C, {C, C, C}},
      {"the parent, then a child off", {{0, C}, {2, U}}, M, {C, U, C}},
      {"the parent off again", {{1, C}, {0, U}}, U, {U, U, U}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVirtualStringTree* t = MakeTree(1);
    PVirtualNode parent = t->GetFirst();
    t->SetChildCount(parent, 3);
    std::vector<PVirtualNode> nodes{parent};
    // nodes[0] is the parent and nodes[1..3] are its children in sibling order, which matches
    // TStep::Node.
    for (PVirtualNode n = parent->FirstChild; n; n = n->NextSibling) nodes.push_back(n);
    for (PVirtualNode n : nodes) t->SetCheckType(n, ctTriStateCheckBox);
    int events = 0;
    t->SetOnChecked([&](TBaseVirtualTree*, PVirtualNode) { ++events; });
    for (const TStep& s : c.Steps) t->SetCheckState(nodes[s.Node], s.State);
    // There is one OnChecked per SetCheckState call, however many nodes the change passes down to
    // or sums up into.
    EXPECT_EQ(events, static_cast<int>(c.Steps.size()));
    EXPECT_EQ(t->GetCheckState(parent), c.Parent);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->GetCheckState(nodes[i + 1]), c.Children[i]) << i;
    // Deleting the form ends this case's tree before the next MakeTree replaces Form.
    delete Form;
  }
}

TEST_F(VirtualTreeTest, TheCheckingEventCanRefuse) {
  TVirtualStringTree* t = MakeTree(2);
  PVirtualNode n = t->GetFirst();
  t->SetCheckType(n, ctCheckBox);
  int checked = 0;
  // A refusal in OnChecking must leave the state as it was and suppress OnChecked.
  t->SetOnChecking([](TBaseVirtualTree*, PVirtualNode, TCheckState&, bool& Allowed) { Allowed = false; });
  t->SetOnChecked([&](TBaseVirtualTree*, PVirtualNode) { ++checked; });
  t->SetCheckState(n, csCheckedNormal);
  EXPECT_EQ(t->GetCheckState(n), csUncheckedNormal);
  EXPECT_EQ(checked, 0);
}

// Rows come and go with visibility, expansion and deletion; heights and walking follow.
TEST_F(VirtualTreeTest, HiddenCollapsedAndDeletedNodes) {
  TVirtualStringTree* t = MakeTree(5);
  std::vector<PVirtualNode> root;
  for (PVirtualNode n = t->GetFirst(); n; n = n->NextSibling) {
    root.push_back(n);
    // Five roots with two children each make 15 nodes, all collapsed at first.
    t->SetChildCount(n, 2);
  }
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    int Rows;
  };
  // The steps run in order, each on the result of the one before; for example, hiding the expanded
  // root[1] removes it and its two children (7 → 4), and full expansion shows 4 roots plus 2 + 1 +
  // 2 + 2 children = 11 rows.
  const TCase steps[] = {
      {"collapsed", [] {}, 5},
      {"one expanded", [&] { t->SetExpanded(root[1], true); }, 7},
      {"its parent hidden", [&] { t->SetIsVisible(root[1], false); }, 4},
      {"shown again", [&] { t->SetIsVisible(root[1], true); }, 7},
      {"a child hidden", [&] { t->SetIsVisible(root[1]->FirstChild, false); }, 6},
      {"collapsed again", [&] { t->SetExpanded(root[1], false); }, 5},
      {"expanded with a hidden child", [&] { t->SetExpanded(root[1], true); }, 6},
      {"a root node deleted", [&] { t->DeleteNode(root[0]); }, 5},
      {"everything expanded", [&] { t->FullExpand(); }, 11},
  };
  for (const TCase& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act();
    // The height, the visible count and a walk with GetNextVisible must all agree on the row
    // count.
    EXPECT_EQ(t->GetTotalHeight(), s.Rows * kRow);
    EXPECT_EQ(static_cast<int>(t->GetVisibleCount()), s.Rows);
    int walked = 0;
    for (PVirtualNode n = t->GetFirstVisible(); n; n = t->GetNextVisible(n)) ++walked;
    EXPECT_EQ(walked, s.Rows);
  }
  // Deleting root[0] renumbers its siblings, so root[1] becomes index 0.
  EXPECT_EQ(root[1]->Index, 0u);
  // Hidden nodes still count: 4 roots × 3 nodes = 12.
  EXPECT_EQ(t->GetTotalCount(), 12u);
  // A filter hides rows inside one update, as a filtering popup does.
  int infoChanges = 0;
  t->SetOnScrollInfoChange([&](TObject*) { ++infoChanges; });
  t->BeginUpdate();
  // GetNext walks every node, hidden or not; only index-0 nodes stay visible, and the children of
  // hidden roots stay out of view, which leaves root[1] and its re-shown first child: two rows.
  for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) t->SetIsVisible(n, n->Index == 0);
  // No scroll-information report comes while the update is open.
  EXPECT_EQ(infoChanges, 0);
  t->EndUpdate();
  EXPECT_EQ(t->GetTotalHeight(), 2 * kRow);
  EXPECT_EQ(t->GetNextVisible(t->GetFirstVisible()), root[1]->FirstChild);
}

TEST_F(VirtualTreeTest, KeyboardWalksTheTree) {
  TVirtualStringTree* t = MakeTree(3);
  PVirtualNode a = t->GetFirst();
  t->SetChildCount(a, 2);
  t->SetFocus();
  t->SetFocusedNode(a);
  Run();
  struct TCase {
    int Key;
    PVirtualNode Focus;
    bool Expanded;
  };
  // The expected focus and expansion after each key, in order: Right expands a and then enters its
  // first child; Left on a child goes to the parent and then collapses it.
  const TCase keys[] = {
      {VK_RIGHT, a, true}, {VK_RIGHT, a->FirstChild, true},  {VK_DOWN, a->LastChild, true}, {VK_LEFT, a, true},
      {VK_LEFT, a, false}, {VK_DOWN, a->NextSibling, false}, {VK_END, t->GetLast(), false}, {VK_HOME, a, false},
  };
  for (const TCase& k : keys) {
    Drv.KeyPress(k.Key);
    Run();
    EXPECT_EQ(t->GetFocusedNode(), k.Focus) << k.Key;
    EXPECT_EQ(t->GetExpanded(a), k.Expanded) << k.Key;
  }
}

// Collapsing a branch that holds the focus leaves the focus on a row that still shows.
TEST_F(VirtualTreeTest, CollapsingHandsTheFocusToTheCollapsedNode) {
  TVirtualStringTree* t = MakeTree(2);
  PVirtualNode a = t->GetFirst();
  t->SetChildCount(a, 2);
  t->SetChildCount(a->LastChild, 1);
  t->FullExpand();
  PVirtualNode deep = a->LastChild->FirstChild;
  t->SetFocusedNode(deep);
  t->SetExpanded(a, false);
  // Collapsing a, the grandparent of the focused node, moves the focus to a; deep no longer has a
  // row, so its top is −1.
  EXPECT_EQ(t->GetFocusedNode(), a);
  EXPECT_EQ(t->GetNodeTop(deep), -1);
}

// Changes between BeginUpdate and EndUpdate store the scroll information once.
TEST_F(VirtualTreeTest, UpdatesReportTheScrollInformationOnce) {
  TVirtualStringTree* t = MakeTree(0);
  int infoChanges = 0;
  t->SetOnScrollInfoChange([&](TObject*) { ++infoChanges; });
  t->BeginUpdate();
  // A thousand roots added inside the update give no report until EndUpdate, which gives exactly
  // one.
  for (int i = 0; i < 1000; ++i) t->AddChild(nullptr);
  EXPECT_EQ(infoChanges, 0);
  t->EndUpdate();
  EXPECT_EQ(infoChanges, 1);
  // Deleting while scrolled to the end pulls the offset back into the range.
  t->SetOffsetY(-100000);
  // Shrinking to 20 rows of 18 = 360 pixels must pull the offset back so that the last row ends at
  // the bottom edge.
  t->SetRootNodeCount(20);
  EXPECT_EQ(t->GetOffsetY(), -(20 * kRow - TreeHeight(t)));
}

TEST_F(VirtualTreeTest, FormFileRoundTrip) {
  TVirtualStringTree* t = MakeTree(7);
  // The names let FindComponent locate the components again in the form that is read back.
  Form->SetName("Form1");
  t->SetName("Tree1");
  t->SetDefaultNodeHeight(25);
  t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() + TVTHeaderOptions{hoVisible});
  TVirtualTreeColumn* col = t->GetHeader()->GetColumns()->Add();
  col->SetText("Name");
  col->SetWidth(140);
  t->GetTreeOptions()->SetPaintOptions({toShowHorzGridLines, toHideFocusRect});
  t->GetTreeOptions()->SetSelectionOptions({toFullRowSelect});
  t->GetColors()->SetGridLineColor(0xF3F3F3);
  t->GetColors()->SetFocusedSelectionColor(0xEAC291);
  // Writes the whole form, with its child tree, to text, which is then read into a separate empty
  // form g.
  const std::string text = ComponentToText(Form);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* back = dynamic_cast<TVirtualStringTree*>(g->FindComponent("Tree1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRootNodeCount(), 7u);
  EXPECT_EQ(back->GetDefaultNodeHeight(), 25);
  // 7 rows at the restored height of 25 give 175, so the height is both stored and used.
  EXPECT_EQ(back->GetTotalHeight(), 7 * 25);
  EXPECT_TRUE(back->GetHeader()->Shown());
  ASSERT_EQ(back->GetHeader()->GetColumns()->GetCount(), 1);
  EXPECT_EQ(back->GetHeader()->GetColumns()->GetItem(0)->GetText(), "Name");
  EXPECT_EQ(back->GetHeader()->GetColumns()->GetItem(0)->GetWidth(), 140);
  EXPECT_EQ(back->GetTreeOptions()->GetPaintOptions(), (TVTPaintOptions{toShowHorzGridLines, toHideFocusRect}));
  EXPECT_EQ(back->GetTreeOptions()->GetSelectionOptions(), TVTSelectionOptions{toFullRowSelect});
  EXPECT_EQ(back->GetColors()->GetGridLineColor(), TColor(0xF3F3F3));
  EXPECT_EQ(back->GetColors()->GetFocusedSelectionColor(), TColor(0xEAC291));

  // The draw tree publishes the same set.
  auto* d = Make<TVirtualDrawTree>(Form, {0, 0, 100, 100});
  d->SetName("Draw1");
  d->SetIndent(24);
  d->SetRootNodeCount(3);
  const std::string text2 = ComponentToText(Form);
  std::unique_ptr<TForm> h(new TForm(nullptr));
  ReadComponentFromText(text2, h.get());
  auto* d2 = dynamic_cast<TVirtualDrawTree*>(h->FindComponent("Draw1"));
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d2->GetIndent(), 24);
  EXPECT_EQ(d2->GetRootNodeCount(), 3u);
}

}  // namespace
}  // namespace kw::test
