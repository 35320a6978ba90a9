// Gallery page: the platform's list controls with real content. A page control whose first
// page holds a report list view (columns, sub-items, check boxes, grid lines); a string tree
// with a header, tri-state checks and an expanded branch; a standard list box in two columns
// and an owner-drawn list of colours; a page control with its tabs on the left; and a tree
// of a million nodes scrolled to its middle.
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/classes/ColorNames.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/ListView.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VirtualTrees.h"

namespace kw {

namespace {

// One list view row: the caption, then Size and Type as sub-items in column order; Size is display
// text, not a number.
struct TFile {
  const char* Name;
  const char* Size;
  const char* Type;
  bool Checked;
};
const TFile kFiles[] = {
    {"report-2026.pdf", "1.2 MB", "Document", true}, {"holiday.jpg", "3.4 MB", "Picture", false},
    {"budget.ods", "48 KB", "Spreadsheet", true},    {"notes.txt", "2 KB", "Text", false},
    {"song.ogg", "5.1 MB", "Audio", false},          {"backup.tar.gz", "120 MB", "Archive", false},
    {"slides.odp", "860 KB", "Presentation", true},  {"readme.md", "4 KB", "Text", false},
};

// Each branch has exactly four leaves, which the loop below adds as children.
struct TBranch {
  const char* Name;
  const char* Leaves[4];
};
const TBranch kTree[] = {
    {"Fruit", {"Apple", "Cherry", "Mango", "Plum"}},
    {"Vegetables", {"Carrot", "Leek", "Onion", "Spinach"}},
    {"Grains", {"Barley", "Millet", "Oats", "Rice"}},
};

struct TSwatch {
  const char* Name;
  TColor Color;
};
// OnDrawItem indexes this table by item index, so the list box items must stay in this order and
// count.
const TSwatch kSwatches[] = {
    {"Coral", 0x507FFF}, {"Gold", 0x00D7FF},   {"Olive", 0x008080}, {"Teal", 0x808000},
    {"Navy", 0x800000},  {"Orchid", 0xD670DA}, {"Slate", 0x908070}, {"Crimson", 0x3C14DC},
};

}  // namespace

KW_GALLERY_PAGE(platformlists) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Lists, trees and pages");
  form->SetBounds(30, 30, 780, 520);
  form->SetColor(0xFFFFFF);

  // Pages with a report on the first.
  auto* pages = new TPageControl(form.get());
  pages->SetBounds(12, 12, 380, 260);
  pages->SetParent(form.get());
  // Sheets are owned by the form but attached to the page control; the order of the calls is the
  // order of the tabs.
  auto page = [&](const char* Caption) {
    auto* p = new TTabSheet(form.get());
    p->SetCaption(Caption);
    p->SetPageControl(pages);
    return p;
  };
  TTabSheet* files = page("Files");
  page("Shared with me");
  page("Trash");
  auto* view = new TListView(form.get());
  view->SetParent(files);
  view->SetAlign(alClient);
  for (auto [caption, width] : {std::pair{"Name", 150}, std::pair{"Size", 70}, std::pair{"Type", 110}}) {
    TListColumn* c = view->GetColumns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
  }
  // Column 1 is Size, right-aligned so the sizes line up.
  view->GetColumns()->GetItem(1)->SetAlignment(taRightJustify);
  view->SetCheckboxes(true);
  view->SetGridLines(true);
  view->SetRowSelect(true);
  view->SetHideSelection(false);
  view->SetViewStyle(vsReport);
  for (const TFile& f : kFiles) {
    TListItem* it = view->GetItems()->Add();
    it->SetCaption(f.Name);
    it->GetSubItems()->Add(f.Size);
    it->GetSubItems()->Add(f.Type);
    it->SetChecked(f.Checked);
  }
  // Index 2 is budget.ods; with HideSelection off, the selection stays visible whichever control
  // has the focus.
  view->SetItemIndex(2);

  // A tree with a header, checks and one open branch.
  auto* tree = new TVirtualStringTree(form.get());
  tree->SetBounds(404, 12, 360, 260);
  tree->SetParent(form.get());
  // hoVisible is added to the header's current options, not put in their place.
  tree->GetHeader()->SetOptions(tree->GetHeader()->GetOptions() + TVTHeaderOptions{hoVisible});
  tree->GetHeader()->SetHeight(24);
  TVirtualTreeColumn* nameCol = tree->GetHeader()->GetColumns()->Add();
  nameCol->SetText("Name");
  nameCol->SetWidth(220);
  TVirtualTreeColumn* countCol = tree->GetHeader()->GetColumns()->Add();
  countCol->SetText("Stock");
  countCol->SetWidth(110);
  countCol->SetAlignment(taRightJustify);
  tree->SetDefaultNodeHeight(22);
  tree->GetTreeOptions()->SetMiscOptions(tree->GetTreeOptions()->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
  tree->GetTreeOptions()->SetPaintOptions(tree->GetTreeOptions()->GetPaintOptions() +
                                          TVTPaintOptions{toShowHorzGridLines});
  tree->GetTreeOptions()->SetSelectionOptions({toFullRowSelect});
  tree->GetColors()->SetGridLineColor(0xF0F0F0);
  // Each node's data is one const char* pointer, the name given to AddChild, which OnGetText reads
  // back.
  tree->SetNodeDataSize(sizeof(const char*));
  // In the Stock column a branch shows its child count, such as "4 kinds", and a leaf shows 12 + 7
  // x its index, so the third leaf (index 2) shows "26 kg". The Name column shows the stored name,
  // or empty text if it is null.
  tree->SetOnGetText([](TBaseVirtualTree* T, PVirtualNode N, TColumnIndex Col, TVSTTextType, std::string& S) {
    const char* name = *T->GetNodeData<const char*>(N);
    if (Col == 1)
      S = N->ChildCount ? std::to_string(N->ChildCount) + " kinds" : std::to_string(12 + 7 * N->Index) + " kg";
    else
      S = name ? name : "";
  });
  // The fifteen nodes (three branches, four leaves each) are added inside one update bracket.
  tree->BeginUpdate();
  for (const TBranch& b : kTree) {
    PVirtualNode n = tree->AddChild(nullptr, b.Name);
    tree->SetCheckType(n, ctTriStateCheckBox);
    for (const char* leaf : b.Leaves) tree->SetCheckType(tree->AddChild(n, leaf), ctTriStateCheckBox);
  }
  tree->EndUpdate();
  // Fruit is the first root. Its first and third leaves (Apple, Mango) are checked, Vegetables is
  // expanded and checked as a whole, and Cherry, the second leaf, is selected and focused.
  PVirtualNode fruit = tree->GetFirst();
  tree->SetExpanded(fruit, true);
  tree->SetCheckState(fruit->FirstChild, csCheckedNormal);
  tree->SetCheckState(fruit->FirstChild->NextSibling->NextSibling, csCheckedNormal);
  tree->SetExpanded(fruit->NextSibling, true);
  tree->SetCheckState(fruit->NextSibling, csCheckedNormal);
  tree->SetSelected(fruit->FirstChild->NextSibling, true);
  tree->SetFocusedNode(fruit->FirstChild->NextSibling);

  // A standard list box in two columns and an owner-drawn list of colours.
  auto* plain = new TListBox(form.get());
  plain->SetBounds(12, 286, 180, 150);
  plain->SetParent(form.get());
  plain->SetColumns(2);
  for (const char* s : {"Amsterdam", "Berlin", "Cairo", "Dublin", "Edinburgh", "Florence", "Geneva", "Helsinki",
                        "Istanbul", "Jakarta", "Kyoto", "Lisbon", "Madrid", "Nairobi", "Oslo", "Prague"})
    plain->GetItems()->Add(s);
  // Index 5 is Florence.
  plain->SetItemIndex(5);

  auto* colours = new TListBox(form.get());
  colours->SetBounds(204, 286, 188, 150);
  colours->SetParent(form.get());
  colours->SetStyle(lbOwnerDrawFixed);
  colours->SetItemHeight(24);
  for (const TSwatch& s : kSwatches) colours->GetItems()->Add(s.Name);
  // The swatch is 28 pixels wide and inset 4 from the top, bottom and left. It is framed in white
  // when the item is selected and grey otherwise, and the brush is then cleared so the name is
  // drawn over the row's own background, to the right of the swatch.
  colours->SetOnDrawItem([colours](TWinControl*, int Index, const TRect& R, TOwnerDrawState State) {
    TCanvas* c = colours->GetCanvas();
    const TRect sw{R.Left + 4, R.Top + 4, R.Left + 32, R.Bottom - 4};
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(kSwatches[Index].Color);
    c->FillRect(sw);
    c->GetBrush()->SetColor(State.Contains(odSelected) ? TColor(0xFFFFFF) : TColor(0x808080));
    c->FrameRect(sw);
    c->GetBrush()->SetStyle(bsClear);
    TRect tr{sw.Right + 8, R.Top, R.Right - 4, R.Bottom};
    c->TextRect(tr, kSwatches[Index].Name, 0x4 | 0x20);
  });
  // Index 3 is Teal.
  colours->SetItemIndex(3);

  // Tabs on the left side.
  auto* side = new TPageControl(form.get());
  side->SetBounds(404, 286, 360, 150);
  side->SetParent(form.get());
  side->SetTabPosition(tpLeft);
  const char* sideTabs[] = {"General", "Display", "Sound", "Network"};
  for (const char* t : sideTabs) {
    auto* p = new TTabSheet(form.get());
    p->SetCaption(t);
    p->SetPageControl(side);
  }
  side->SetActivePageIndex(1);
  auto* hint = new TLabel(form.get());
  // The hint goes on the active page, Display, set just above.
  hint->SetParent(side->GetActivePage());
  hint->SetAutoSize(false);
  hint->SetWordWrap(true);
  hint->SetBounds(12, 12, 220, 60);
  hint->SetCaption("Screen resolution, scaling and the night light schedule.");

  if (Ctx.PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(Ctx.Scale(w));
    form->SetClientHeight(Ctx.Scale(h));
  }
  form->Show();
  view->SetFocus();
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "lists");

  // A million nodes, scrolled to the middle: as quick to show as a hundred.
  auto big = std::make_unique<TForm>(nullptr);
  big->SetCaption("A million nodes");
  big->SetBounds(60, 60, 420, 320);
  auto* million = new TVirtualStringTree(big.get());
  million->SetParent(big.get());
  million->SetAlign(alClient);
  million->SetBorderStyle(bsNone);
  // Text comes only from the node's index, so no node data is stored for the million rows.
  million->SetOnGetText([](TBaseVirtualTree*, PVirtualNode N, TColumnIndex, TVSTTextType, std::string& S) {
    S = "Row " + std::to_string(N->Index + 1) + " of 1,000,000";
  });
  million->GetTreeOptions()->SetSelectionOptions({toFullRowSelect});
  million->SetRootNodeCount(1'000'000);
  if (Ctx.PPI != 96) {
    const int w = big->GetClientWidth(), h = big->GetClientHeight();
    big->ScaleControlsForDpi(Ctx.PPI);
    big->SetClientWidth(Ctx.Scale(w));
    big->SetClientHeight(Ctx.Scale(h));
  }
  big->Show();
  million->SetFocus();
  // A negative Y offset of 500,000 node heights scrolls so the node with index 500,000 is the top
  // row.
  million->SetOffsetY(-500'000 * million->GetDefaultNodeHeight());
  // With no header shown, a point 4 node heights plus 2 pixels down falls in the fifth visible
  // row, the node with index 500,004, which reads "Row 500005".
  PVirtualNode mid = million->GetNodeAt(10, 4 * million->GetDefaultNodeHeight() + 2);
  million->SetSelected(mid, true);
  million->SetFocusedNode(mid);
  Ctx.SnapWindow(big->GetHandle(), "million");
}

}  // namespace kw
