/*
 * Implements a virtual tree control: nodes sit in sibling-linked chains under a hidden root, each
 * allocated with the application's data right behind it, and each node carries a TotalHeight that
 * AdjustTotalHeight keeps in step as nodes are added, removed, hidden, expanded or resized. A
 * lazily rebuilt row cache (FRows and FTops) lists the visible nodes in display order and serves
 * hit testing, painting, keyboard movement and scrolling; structural changes only mark it stale.
 * Options, colours, header and columns are separate persistent objects that call back into the
 * owning tree when they change, and BeginUpdate/EndUpdate batch the resulting offset clamping,
 * scroll bar work and repaint. Painting draws selection, tree lines, buttons and check boxes
 * itself and leaves cell content to DoPaintNode, which the string tree fills from OnGetText and
 * the draw tree hands to OnDrawNode. The end registers enum names and published properties for
 * streaming.
 */
#include "platform/vcl/VirtualTrees.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

// Sections: options and colours · header columns · node storage · walking · node state ·
// checks · selection and focus · updates · geometry and scrolling · painting · input ·
// string and draw trees · published properties.

namespace kw {

namespace {
// Format bits that are ORed together for every TextRect call in the header and in string cells;
// the kAlign tables further down turn a column alignment into one of the first two bits or into
// none.
constexpr unsigned kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtSingleLine = 0x20, kDtNoPrefix = 0x800,
                   kDtEndEllipsis = 0x8000;
// Sizes in pixels: the check box and expand button edges, the horizontal step used by arrow keys
// and scroll bar lines, and how far from a column's right edge a press still grabs its divider.
// kWheelRows is the number of default-height rows that one wheel notch scrolls.
constexpr int kCheckSize = 13, kButtonSize = 9, kWheelRows = 3, kHLine = 16, kDividerReach = 4;
// The header face and divider colours are fixed here and are not taken from TVTColors.
constexpr TColor kHeaderFace = 0xFAFAFA, kHeaderLine = 0xD9D9D9;
// Key codes that KeyDown treats as expand and collapse of the focused node.
constexpr WORD kVkAdd = 0x6B, kVkSubtract = 0x6D;
// The application's data sits right after the node in the same allocation.
void* DataOf(TVirtualNode* N) { return reinterpret_cast<char*>(N) + sizeof(TVirtualNode); }
}  // namespace

// ---- options and colours ------------------------------------------------------------------------

void TCustomVirtualTreeOptions::Assign(TPersistent* Source) {
  // Copies all four option sets and then notifies the owning tree once, instead of going through
  // the setters, which would notify once per set. Any other source type falls back to
  // TPersistent::Assign.
  if (auto* s = dynamic_cast<TCustomVirtualTreeOptions*>(Source)) {
    FPaintOptions = s->FPaintOptions;
    FSelectionOptions = s->FSelectionOptions;
    FMiscOptions = s->FMiscOptions;
    FAutoOptions = s->FAutoOptions;
    if (FOwner) FOwner->OptionsChanged();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TCustomVirtualTreeOptions::GetOwner() { return FOwner; }
// Each setter notifies the owner only on a real change, so assigning the same set again costs no
// selection trim or repaint in OptionsChanged.
void TCustomVirtualTreeOptions::SetPaintOptions(TVTPaintOptions Value) {
  if (FPaintOptions == Value) return;
  FPaintOptions = Value;
  if (FOwner) FOwner->OptionsChanged();
}
void TCustomVirtualTreeOptions::SetSelectionOptions(TVTSelectionOptions Value) {
  if (FSelectionOptions == Value) return;
  FSelectionOptions = Value;
  if (FOwner) FOwner->OptionsChanged();
}
void TCustomVirtualTreeOptions::SetMiscOptions(TVTMiscOptions Value) {
  if (FMiscOptions == Value) return;
  FMiscOptions = Value;
  if (FOwner) FOwner->OptionsChanged();
}

// Every colour starts at its default, so a fresh object matches the defaults that the colour
// properties register further down.
TVTColors::TVTColors(TBaseVirtualTree* Owner) : FOwner(Owner) {
  for (int i = 0; i < ciCount; ++i) FColors[i] = DefaultOf(static_cast<TIndex>(i));
}
// The table is indexed by TIndex, and its entries must stay in the enumerator order that the
// trailing labels show; ciCount sizes it.
TColor TVTColors::DefaultOf(TIndex I) {
  static const TColor kDefaults[ciCount] = {
      clBtnFace,        // BorderColor
      clBtnShadow,      // DisabledColor
      0xE0A070,         // DropMarkColor
      clHighlight,      // DropTargetColor
      clHighlight,      // DropTargetBorderColor
      clHighlight,      // FocusedSelectionColor
      clHighlight,      // FocusedSelectionBorderColor
      clBtnFace,        // GridLineColor
      clBtnShadow,      // HeaderHotColor
      clWindowText,     // HotColor
      clHighlight,      // SelectionRectangleBlendColor
      clHighlight,      // SelectionRectangleBorderColor
      clHighlightText,  // SelectionTextColor
      clBtnShadow,      // TreeLineColor
      clBtnFace,        // UnfocusedSelectionColor
      clBtnFace,        // UnfocusedSelectionBorderColor
  };
  return kDefaults[I];
}
// Set fires ColorsChanged only when the value really changes; Assign below fires it
// unconditionally after copying the whole array.
void TVTColors::Set(TIndex I, TColor Value) {
  if (FColors[I] == Value) return;
  FColors[I] = Value;
  if (FOwner) FOwner->ColorsChanged();
}
void TVTColors::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TVTColors*>(Source)) {
    std::copy(std::begin(s->FColors), std::end(s->FColors), std::begin(FColors));
    if (FOwner) FOwner->ColorsChanged();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TVTColors::GetOwner() { return FOwner; }

// ---- header columns -------------------------------------------------------------------------

TVirtualTreeColumn::TVirtualTreeColumn(TCollection* ACollection) : TCollectionItem(ACollection) {
  // A new column's position is the collection's count less one, which places it after the existing
  // columns in visual order; with no collection it is 0.
  FPosition = ACollection ? ACollection->GetCount() - 1 : 0;
}
void TVirtualTreeColumn::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TVirtualTreeColumn*>(Source)) {
    FText = s->FText;
    FWidth = s->FWidth;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    FPosition = s->FPosition;
    FAlignment = s->FAlignment;
    FOptions = s->FOptions;
    // Setters that alter layout (width, position, options, and this copy) pass true to Changed;
    // text and alignment pass false.
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}
void TVirtualTreeColumn::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}
void TVirtualTreeColumn::SetWidth(int Value) {
  // The upper bound is never below the minimum, as std::clamp requires. For example, MinWidth 10
  // with MaxWidth 5 pins every width to 10, while 300 with limits 10 and 10000 stays 300.
  Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(true);
}
void TVirtualTreeColumn::SetMinWidth(int Value) {
  // A negative minimum becomes 0. Raising the minimum above the current width widens the column
  // through SetWidth, so the change is reported.
  FMinWidth = std::max(0, Value);
  if (FWidth < FMinWidth) SetWidth(FMinWidth);
}
void TVirtualTreeColumn::SetMaxWidth(int Value) {
  // The maximum is kept at or above the minimum; lowering it below the current width narrows the
  // column through SetWidth.
  FMaxWidth = std::max(FMinWidth, Value);
  if (FWidth > FMaxWidth) SetWidth(FMaxWidth);
}
void TVirtualTreeColumn::SetPosition(int Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}
void TVirtualTreeColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}
void TVirtualTreeColumn::SetOptions(TVTColumnOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(true);
}

TVirtualTreeColumns::TVirtualTreeColumns(TVTHeader* Header)
    : TOwnedCollection(Header, ItemClass<TVirtualTreeColumn>), FHeader(Header) {}

// Forwards every item change to the header, which passes it on to the tree as HeaderChanged.
void TVirtualTreeColumns::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  FHeader->Changed();
}
void TVirtualTreeColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  // Runs for every notification other than an addition and uses the departing column's position.
  // Example: with positions 0, 1, 2, 3, removing the column at 1 leaves the others at 0, 1, 2.
  if (Action != cnAdded) {
    // Positions close up over a removed column.
    auto* gone = static_cast<TVirtualTreeColumn*>(Item);
    for (int i = 0; i < GetCount(); ++i)
      if (GetItem(i) != gone && GetItem(i)->FPosition > gone->FPosition) --GetItem(i)->FPosition;
  }
}

// Indexes of visible columns, sorted by Position; the stable sort keeps collection order between
// columns with equal positions. ColumnRange, ColumnAt, painting and divider search all walk this
// order, so it defines the left-to-right layout.
std::vector<TColumnIndex> TVirtualTreeColumns::VisibleOrder() const {
  std::vector<TColumnIndex> v;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->Visible()) v.push_back(i);
  std::stable_sort(v.begin(), v.end(),
                   [this](int a, int b) { return GetItem(a)->GetPosition() < GetItem(b)->GetPosition(); });
  return v;
}
// Sums the widths of all visible columns; order does not matter for the total.
int TVirtualTreeColumns::GetTotalWidth() const {
  int w = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->Visible()) w += GetItem(i)->GetWidth();
  return w;
}
// Returns only a horizontal span in unscrolled content coordinates, with Top and Bottom left at 0.
// Example: column 0 at position 1 and width 50, column 1 at position 0 and width 80, give column 1
// the span 0..80 and column 0 the span 80..130. A hidden or unknown index gives an empty rect.
TRect TVirtualTreeColumns::ColumnRange(TColumnIndex Index) const {
  int x = 0;
  for (TColumnIndex c : VisibleOrder()) {
    const int w = GetItem(c)->GetWidth();
    if (c == Index) return {x, 0, x + w, 0};
    x += w;
  }
  return {};
}
// Same walk as ColumnRange. X is in content coordinates, so callers subtract FOffsetX first; left
// of 0 or past the last column it returns NoColumn.
TColumnIndex TVirtualTreeColumns::ColumnAt(int X) const {
  int x = 0;
  for (TColumnIndex c : VisibleOrder()) {
    const int w = GetItem(c)->GetWidth();
    if (X >= x && X < x + w) return c;
    x += w;
  }
  return NoColumn;
}

// The header owns its column collection and font; the collection is handed this header so that
// column changes reach Changed.
TVTHeader::TVTHeader(TBaseVirtualTree* Owner)
    : FOwner(Owner), FColumns(std::make_unique<TVirtualTreeColumns>(this)), FFont(std::make_unique<TFont>()) {}
TVTHeader::~TVTHeader() = default;
TPersistent* TVTHeader::GetOwner() { return FOwner; }
// Copies the columns, the font and the plain fields, then reports a single change to the tree.
void TVTHeader::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TVTHeader*>(Source)) {
    FColumns->Assign(s->FColumns.get());
    FFont->Assign(s->FFont.get());
    FHeight = s->FHeight;
    FOptions = s->FOptions;
    FMainColumn = s->FMainColumn;
    FAutoSizeIndex = s->FAutoSizeIndex;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TVTHeader::SetHeight(int Value) {
  // Negative heights become 0, which leaves no room for a header in GetTreeRect and makes
  // PaintHeader draw nothing.
  Value = std::max(0, Value);
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}
void TVTHeader::SetOptions(TVTHeaderOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}
void TVTHeader::SetMainColumn(TColumnIndex Value) {
  if (FMainColumn == Value) return;
  FMainColumn = Value;
  Changed();
}
void TVTHeader::SetAutoSizeIndex(TColumnIndex Value) {
  if (FAutoSizeIndex == Value) return;
  FAutoSizeIndex = Value;
  Changed();
}
// Every header setter and every column update ends here; the tree then reclamps its horizontal
// offset, refreshes its scroll bars and repaints.
void TVTHeader::Changed() {
  if (FOwner) FOwner->HeaderChanged();
}

// ---- node storage ---------------------------------------------------------------------------------

TBaseVirtualTree::TBaseVirtualTree(TComponent* AOwner)
    : TCustomControl(AOwner),
      FColors(std::make_unique<TVTColors>(this)),
      FHeader(std::make_unique<TVTHeader>(this)),
      FOptions(std::make_unique<TStringTreeOptions>(this)) {
  // The root is a sentinel that the public setters ignore or map to nullptr. It is allocated with
  // plain new and so has no data area. It is kept initialized, expanded and visible so that
  // top-level nodes always count towards the total height.
  FRoot = new TVirtualNode;
  FRoot->States = TVirtualNodeStates{vsInitialized, vsExpanded, vsVisible, vsHasChildren};
  FWidth = 200;
  FHeight = 100;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csReplicatable};
}

// Clear frees every real node, firing OnFreeNode, before the sentinel goes. The root is removed
// with delete because MakeNode did not allocate it.
TBaseVirtualTree::~TBaseVirtualTree() {
  Clear();
  delete FRoot;
}

// One raw block holds the node followed by FNodeDataSize zeroed bytes of application data; the
// node is built with placement new, and FreeNode destroys it by hand. The node is appended as the
// last child, takes the next Index, starts at the default height, and is visible and initialized.
PVirtualNode TBaseVirtualTree::MakeNode(PVirtualNode Parent) {
  void* mem = ::operator new(sizeof(TVirtualNode) + static_cast<std::size_t>(FNodeDataSize));
  auto* n = new (mem) TVirtualNode;
  if (FNodeDataSize > 0) std::memset(DataOf(n), 0, static_cast<std::size_t>(FNodeDataSize));
  n->Parent = Parent;
  n->Index = Parent->ChildCount;
  n->NodeHeight = n->TotalHeight = FDefaultNodeHeight;
  n->States = TVirtualNodeStates{vsVisible, vsInitialized};
  n->PrevSibling = Parent->LastChild;
  if (Parent->LastChild)
    Parent->LastChild->NextSibling = n;
  else
    Parent->FirstChild = n;
  Parent->LastChild = n;
  ++Parent->ChildCount;
  Parent->States += vsHasChildren;
  ++FTotalCount;
  // OnInitNode receives nullptr as the parent for top-level nodes. Of the states it returns, only
  // expanded, has-children and disabled are applied. Expanding here changes no height yet, because
  // the new node has no children.
  if (FOnInitNode) {
    TVirtualNodeStates initial;
    FOnInitNode(this, Parent == FRoot ? nullptr : Parent, n, initial);
    if (initial.Contains(vsExpanded)) n->States += vsExpanded;
    if (initial.Contains(vsHasChildren)) n->States += vsHasChildren;
    if (initial.Contains(vsDisabled)) n->States += vsDisabled;
  }
  // The new node's height reaches the parents' totals only if Parent is the root or expanded; a
  // collapsed parent picks it up when it is expanded later.
  ChildHeightChanged(Parent, n->TotalHeight);
  return n;
}

// Invariant kept with ChildHeightChanged and SetExpanded: a node's TotalHeight is its NodeHeight
// plus, when expanded, the TotalHeight of each visible child. Example: an expanded node of 18 with
// two visible leaves of 18 totals 54.
void TBaseVirtualTree::AdjustTotalHeight(PVirtualNode Node, int Delta) {
  // Node's own total changes; each parent passes it on while the node shows in it (visible,
  // and the parent expanded), up to the root, which takes everything.
  Node->TotalHeight += Delta;
  for (PVirtualNode n = Node; n != FRoot && n->States.Contains(vsVisible); n = n->Parent) {
    PVirtualNode p = n->Parent;
    if (p != FRoot && !p->States.Contains(vsExpanded)) return;
    p->TotalHeight += Delta;
  }
}

// Used when a child is added, removed, shown or hidden. A collapsed parent's total leaves its
// children out, so nothing changes for it.
void TBaseVirtualTree::ChildHeightChanged(PVirtualNode Parent, int Delta) {
  if (Parent == FRoot || Parent->States.Contains(vsExpanded)) AdjustTotalHeight(Parent, Delta);
}

void TBaseVirtualTree::FreeNode(PVirtualNode Node) {
  // Children first, iteratively from the last one, so deep trees do not exhaust the stack.
  while (Node->LastChild) {
    PVirtualNode c = Node->LastChild;
    while (c->LastChild) c = c->LastChild;
    // Each pass takes the deepest last descendant, which is a leaf, out of its parent's links, so
    // OnFreeNode sees children before parents and later siblings first. Node itself is not
    // unlinked from its own parent: DeleteNode does that beforehand, and Clear resets the root's
    // links afterwards.
    PVirtualNode p = c->Parent;
    p->LastChild = c->PrevSibling;
    if (p->LastChild)
      p->LastChild->NextSibling = nullptr;
    else
      p->FirstChild = nullptr;
    --p->ChildCount;
    DoFreeNode(c);
    c->~TVirtualNode();
    ::operator delete(c);
    --FTotalCount;
  }
  DoFreeNode(Node);
  Node->~TVirtualNode();
  ::operator delete(Node);
  --FTotalCount;
}

// Drops the tree's own pointers to the node (selection, focus, range anchor) before OnFreeNode
// runs, so those fields never refer to freed memory. The focus is cleared without OnFocusChanging
// or OnFocusChanged.
void TBaseVirtualTree::DoFreeNode(PVirtualNode Node) {
  if (Node->States.Contains(vsSelected)) RemoveFromSelection(Node);
  if (FFocusedNode == Node) FFocusedNode = nullptr;
  if (FRangeAnchor == Node) FRangeAnchor = nullptr;
  if (FOnFreeNode) FOnFreeNode(this, Node);
}

void TBaseVirtualTree::SetNodeDataSize(int Value) {
  // A negative size counts as 0, meaning nodes carry no data area.
  Value = std::max(0, Value);
  if (FNodeDataSize == Value) return;
  // The data lives in each node's allocation: only an empty tree can change its size.
  if (FTotalCount > 0) Clear();
  FNodeDataSize = Value;
}

void* TBaseVirtualTree::GetNodeData(PVirtualNode Node) const {
  // Returns nullptr for a null node, for the root (which has no data area), and when nodes carry
  // no data.
  if (!Node || Node == FRoot || FNodeDataSize <= 0) return nullptr;
  return DataOf(Node);
}

PVirtualNode TBaseVirtualTree::AddChild(PVirtualNode Parent, const void* UserData) {
  // A null parent means a top-level node.
  PVirtualNode p = Parent ? Parent : FRoot;
  PVirtualNode n = MakeNode(p);
  // User data is a pointer kept at the start of the node's data, as the caller gave it.
  if (UserData && FNodeDataSize >= static_cast<int>(sizeof(void*))) std::memcpy(DataOf(n), &UserData, sizeof(void*));
  // The row cache is rebuilt on demand, and Changed reclamps the scroll offsets and repaints
  // unless an update batch is open.
  InvalidateCache();
  Changed();
  return n;
}

// Removing a visible node takes its whole total off the parents' totals. Later siblings shift
// their Index down by one: deleting index 1 of four turns 2 and 3 into 1 and 2. A parent left
// childless loses vsHasChildren, so its button disappears.
void TBaseVirtualTree::DeleteNode(PVirtualNode Node) {
  if (!Node || Node == FRoot) return;
  PVirtualNode p = Node->Parent;
  if (Node->States.Contains(vsVisible)) ChildHeightChanged(p, -Node->TotalHeight);
  // Unlink, then renumber the siblings after it.
  if (Node->PrevSibling)
    Node->PrevSibling->NextSibling = Node->NextSibling;
  else
    p->FirstChild = Node->NextSibling;
  if (Node->NextSibling)
    Node->NextSibling->PrevSibling = Node->PrevSibling;
  else
    p->LastChild = Node->PrevSibling;
  --p->ChildCount;
  for (PVirtualNode s = Node->NextSibling; s; s = s->NextSibling) --s->Index;
  if (p->ChildCount == 0 && p != FRoot) p->States -= vsHasChildren;
  FreeNode(Node);
  InvalidateCache();
  Changed();
}

void TBaseVirtualTree::DeleteChildren(PVirtualNode Node) {
  PVirtualNode p = Node ? Node : FRoot;
  // Batched so that deleting many children recomputes scroll bars and repaints once, at EndUpdate,
  // instead of after each DeleteNode.
  BeginUpdate();
  while (p->LastChild) DeleteNode(p->LastChild);
  EndUpdate();
}

// The selection and focus are emptied before freeing, so DoFreeNode finds nothing to remove for
// each node. The root's links, total height, the count and the scroll offsets are then reset
// directly. During destruction the Changed call is skipped.
void TBaseVirtualTree::Clear() {
  FSelection.clear();
  FFocusedNode = nullptr;
  FRangeAnchor = nullptr;
  for (PVirtualNode n = FRoot->FirstChild; n;) {
    PVirtualNode next = n->NextSibling;
    FreeNode(n);
    n = next;
  }
  FRoot->FirstChild = FRoot->LastChild = nullptr;
  FRoot->ChildCount = 0;
  FRoot->TotalHeight = 0;
  FTotalCount = 0;
  FOffsetX = FOffsetY = 0;
  InvalidateCache();
  if (!IsDestroying()) Changed();
}

// Children are removed from the end and added at the end, so leading children keep their identity
// and data. Example: 5 children set to 3 deletes the last two; set to 7 it appends two new nodes,
// each passing through OnInitNode.
void TBaseVirtualTree::SetChildCount(PVirtualNode Node, unsigned Value) {
  PVirtualNode p = Node ? Node : FRoot;
  if (p->ChildCount == Value) return;
  BeginUpdate();
  while (p->ChildCount > Value) DeleteNode(p->LastChild);
  if (p->ChildCount < Value) FRows.reserve(FTotalCount + (Value - p->ChildCount));
  while (p->ChildCount < Value) MakeNode(p);
  InvalidateCache();
  EndUpdate();
}

void TBaseVirtualTree::SetRootNodeCount(unsigned Value) { SetChildCount(nullptr, Value); }

// Top-level nodes are level 0, and each ancestor below the root adds one; a null node is also 0.
unsigned TBaseVirtualTree::GetNodeLevel(PVirtualNode Node) const {
  unsigned level = 0;
  if (!Node) return 0;
  for (PVirtualNode p = Node->Parent; p && p != FRoot; p = p->Parent) ++level;
  return level;
}

// ---- walking --------------------------------------------------------------------------------------

PVirtualNode TBaseVirtualTree::GetNext(PVirtualNode Node) const {
  // Pre-order over every node, collapsed and hidden ones included: the first child, else the next
  // sibling of the node or of the nearest ancestor that has one. After the last node it returns
  // nullptr.
  if (!Node) return nullptr;
  if (Node->FirstChild) return Node->FirstChild;
  for (PVirtualNode n = Node; n && n != FRoot; n = n->Parent)
    if (n->NextSibling) return n->NextSibling;
  return nullptr;
}

// Reverse of GetNext: the deepest last descendant of the previous sibling, else the parent; a
// top-level node without a previous sibling gives nullptr.
PVirtualNode TBaseVirtualTree::GetPrevious(PVirtualNode Node) const {
  if (!Node) return nullptr;
  if (Node->PrevSibling) {
    PVirtualNode n = Node->PrevSibling;
    while (n->LastChild) n = n->LastChild;
    return n;
  }
  return Node->Parent == FRoot ? nullptr : Node->Parent;
}

// The last node in pre-order, or nullptr when the tree is empty.
PVirtualNode TBaseVirtualTree::GetLast() const {
  PVirtualNode n = FRoot->LastChild;
  while (n && n->LastChild) n = n->LastChild;
  return n;
}

// Only marks the cache as stale. The walk happens on the next ValidateCache, so any number of
// structural changes cost a single rebuild.
void TBaseVirtualTree::InvalidateCache() { FCacheValid = false; }

// Rebuilds FRows, the visible nodes in display order, and FTops, their content y tops plus one
// closing entry holding the total. The walk descends only into visible, expanded nodes, so hidden
// subtrees and collapsed children get no row. Example: rows of heights 18, 18 and 24 give tops 0,
// 18, 36 and the end 60.
void TBaseVirtualTree::ValidateCache() {
  if (FCacheValid) return;
  FCacheValid = true;
  FRows.clear();
  FTops.clear();
  FRows.reserve(FTotalCount);
  FTops.reserve(FTotalCount + 1);
  int y = 0;
  PVirtualNode n = FRoot->FirstChild;
  while (n) {
    if (n->States.Contains(vsVisible)) {
      n->RowIndex = static_cast<int>(FRows.size());
      FRows.push_back(n);
      FTops.push_back(y);
      y += n->NodeHeight;
      if (n->States.Contains(vsExpanded) && n->FirstChild) {
        n = n->FirstChild;
        continue;
      }
    }
    // Climbs until it reaches a level that has a next sibling; reaching the root ends the walk.
    while (n && !n->NextSibling) {
      n = n->Parent;
      if (n == FRoot) n = nullptr;
    }
    if (n) n = n->NextSibling;
  }
  FTops.push_back(y);
}

// A node's stored RowIndex can be stale after it was hidden or collapsed away. It therefore counts
// only if FRows still holds that node at that index; otherwise the result is -1.
int TBaseVirtualTree::RowIndex(PVirtualNode Node) {
  ValidateCache();
  if (!Node || Node->RowIndex < 0 || Node->RowIndex >= static_cast<int>(FRows.size())) return -1;
  return FRows[Node->RowIndex] == Node ? Node->RowIndex : -1;
}

// Binary search over the tops: the result is the last row whose top is at or above ContentY.
// Example: with tops 0, 18, 36 and end 60, ContentY 20 makes upper_bound stop at 36, index 2, so
// the row is 1. ContentY of 60 or more, or below 0, gives -1.
int TBaseVirtualTree::RowAtY(int ContentY) {
  ValidateCache();
  if (FRows.empty() || ContentY < 0 || ContentY >= FTops.back()) return -1;
  auto it = std::upper_bound(FTops.begin(), FTops.end() - 1, ContentY);
  return static_cast<int>(it - FTops.begin()) - 1;
}

unsigned TBaseVirtualTree::GetVisibleCount() {
  ValidateCache();
  return static_cast<unsigned>(FRows.size());
}

PVirtualNode TBaseVirtualTree::GetFirstVisible() {
  ValidateCache();
  return FRows.empty() ? nullptr : FRows.front();
}
PVirtualNode TBaseVirtualTree::GetLastVisible() {
  ValidateCache();
  return FRows.empty() ? nullptr : FRows.back();
}
// Neighbouring rows in display order; nullptr at either end or when the node has no row.
PVirtualNode TBaseVirtualTree::GetNextVisible(PVirtualNode Node) {
  const int i = RowIndex(Node);
  return i >= 0 && i + 1 < static_cast<int>(FRows.size()) ? FRows[i + 1] : nullptr;
}
PVirtualNode TBaseVirtualTree::GetPreviousVisible(PVirtualNode Node) {
  const int i = RowIndex(Node);
  return i > 0 ? FRows[i - 1] : nullptr;
}

// Scans all nodes in pre-order, collapsed ones included, and compares the exact state value.
PVirtualNode TBaseVirtualTree::GetFirstChecked(TCheckState State) const {
  for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
    if (n->CheckState == State) return n;
  return nullptr;
}
PVirtualNode TBaseVirtualTree::GetNextChecked(PVirtualNode Node, TCheckState State) const {
  for (PVirtualNode n = GetNext(Node); n; n = GetNext(n))
    if (n->CheckState == State) return n;
  return nullptr;
}

// ---- node state ---------------------------------------------------------------------------------

void TBaseVirtualTree::SetIsVisible(PVirtualNode Node, bool Value) {
  // The node's whole total, subtree included, is added to or taken from the parents' totals.
  // Hiding a node also drops its descendants' rows at the next cache rebuild.
  if (!Node || Node == FRoot || Node->States.Contains(vsVisible) == Value) return;
  if (Value) {
    Node->States += vsVisible;
    ChildHeightChanged(Node->Parent, Node->TotalHeight);
  } else {
    ChildHeightChanged(Node->Parent, -Node->TotalHeight);
    Node->States -= vsVisible;
  }
  InvalidateCache();
  Changed();
}

// The delta is the sum of the totals of the visible children. Example: three visible leaf children
// of 18 make the node, and each ancestor it shows in, grow by 54 on expand and shrink by 54 on
// collapse.
void TBaseVirtualTree::SetExpanded(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot || Node->States.Contains(vsExpanded) == Value) return;
  int children = 0;
  for (PVirtualNode c = Node->FirstChild; c; c = c->NextSibling)
    if (c->States.Contains(vsVisible)) children += c->TotalHeight;
  if (Value) {
    Node->States += vsExpanded;
    AdjustTotalHeight(Node, children);
  } else {
    AdjustTotalHeight(Node, -children);
    Node->States -= vsExpanded;
    // A focused node inside the collapsed part hands the focus to the collapsed node.
    for (PVirtualNode f = FFocusedNode; f && f != FRoot; f = f->Parent)
      if (f->Parent == Node) {
        SetFocusedNode(Node);
        break;
      }
  }
  // OnExpanded or OnCollapsed fires only after the heights, the cache flag and the Changed call,
  // so handlers see the new layout.
  InvalidateCache();
  Changed();
  if (Value && FOnExpanded) FOnExpanded(this, Node);
  if (!Value && FOnCollapsed) FOnCollapsed(this, Node);
}

// Runs in one update batch. Nodes are visited in pre-order, so parents expand before their
// children and each child's growth reaches an already expanded parent. A null node starts from the
// first node of the tree.
void TBaseVirtualTree::FullExpand(PVirtualNode Node) {
  BeginUpdate();
  PVirtualNode stop = Node ? (Node->NextSibling ? Node->NextSibling : GetNext(GetLast())) : nullptr;
  for (PVirtualNode n = Node ? Node : GetFirst(); n && n != stop; n = GetNext(n))
    if (n->FirstChild) SetExpanded(n, true);
  EndUpdate();
}

// Parents collapse before their children. A child collapsed inside an already collapsed parent
// changes only its own total, because AdjustTotalHeight stops at the collapsed parent.
void TBaseVirtualTree::FullCollapse(PVirtualNode Node) {
  BeginUpdate();
  PVirtualNode stop = Node ? Node->NextSibling : nullptr;
  for (PVirtualNode n = Node ? Node : GetFirst(); n && n != stop; n = GetNext(n))
    if (n->FirstChild) SetExpanded(n, false);
  EndUpdate();
}

// A node counts as having children when it has real ones or carries the flag, for example from
// OnInitNode, so a button can show before any children are added.
bool TBaseVirtualTree::GetHasChildren(PVirtualNode Node) const {
  return Node && (Node->ChildCount > 0 || Node->States.Contains(vsHasChildren));
}

// The flag can be set at any time but is cleared only on a childless node.
void TBaseVirtualTree::SetHasChildren(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  if (Value)
    Node->States += vsHasChildren;
  else if (Node->ChildCount == 0)
    Node->States -= vsHasChildren;
  InvalidateNode(Node);
}

void TBaseVirtualTree::SetIsDisabled(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot || Node->States.Contains(vsDisabled) == Value) return;
  if (Value)
    Node->States += vsDisabled;
  else
    Node->States -= vsDisabled;
  InvalidateNode(Node);
}

// Heights below 1 become 1. Only the difference propagates: going from 18 to 30 adds 12 to the
// node's total and to each ancestor it shows in.
void TBaseVirtualTree::SetNodeHeight(PVirtualNode Node, int Value) {
  if (!Node || Node == FRoot) return;
  Value = std::max(1, Value);
  if (Node->NodeHeight == Value) return;
  const int d = Value - Node->NodeHeight;
  Node->NodeHeight = Value;
  AdjustTotalHeight(Node, d);
  InvalidateCache();
  Changed();
}

void TBaseVirtualTree::SetDefaultNodeHeight(int Value) {
  Value = std::max(1, Value);
  if (FDefaultNodeHeight == Value) return;
  const int old = FDefaultNodeHeight;
  FDefaultNodeHeight = Value;
  // Nodes still at the old default follow the new one; nodes given their own keep it.
  BeginUpdate();
  // Example: changing the default from 18 to 20 moves nodes at 18 to 20, while a node set to 30
  // stays at 30. The batch repaints once at the end.
  for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
    if (n->NodeHeight == old) SetNodeHeight(n, Value);
  EndUpdate();
}

void TBaseVirtualTree::SetIndent(int Value) {
  // Negative values are rejected without notice. The three spacing settings take effect on the
  // next paint; Indent also refreshes the scroll bars.
  if (FIndent == Value || Value < 0) return;
  FIndent = Value;
  UpdateScrollBars(true);
  Invalidate();
}
void TBaseVirtualTree::SetMargin(int Value) {
  if (FMargin == Value || Value < 0) return;
  FMargin = Value;
  Invalidate();
}
void TBaseVirtualTree::SetTextMargin(int Value) {
  if (FTextMargin == Value || Value < 0) return;
  FTextMargin = Value;
  Invalidate();
}

// Sizes move by MulDiv(value, NewPPI, old), so 18 going from 96 to 144 becomes 27. Nodes with
// their own height are scaled first, then the default, which carries along the nodes still at the
// old default. Nothing is scaled while no previous PPI is known.
void TBaseVirtualTree::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  if (old > 0 && old != NewPPI) {
    BeginUpdate();
    auto scale = [&](int V) { return MulDiv(V, NewPPI, old); };
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
      if (n->NodeHeight != FDefaultNodeHeight) SetNodeHeight(n, scale(n->NodeHeight));
    SetDefaultNodeHeight(scale(FDefaultNodeHeight));
    // Indent and margins are assigned directly, without their setters; the EndUpdate below
    // refreshes the scroll bars and repaints.
    FIndent = scale(FIndent);
    FMargin = scale(FMargin);
    FTextMargin = scale(FTextMargin);
    FHeader->SetHeight(scale(FHeader->GetHeight()));
    FHeader->GetFont()->ChangeScale(NewPPI, old);
    auto* cols = FHeader->GetColumns();
    for (int i = 0; i < cols->GetCount(); ++i) {
      // Each minimum is scaled before its width, so a shrinking width is not clamped back up by
      // the old minimum.
      cols->GetItem(i)->SetMinWidth(scale(cols->GetItem(i)->GetMinWidth()));
      cols->GetItem(i)->SetWidth(scale(cols->GetItem(i)->GetWidth()));
    }
    EndUpdate();
  }
  TCustomControl::ScaleControlsForDpi(NewPPI);
}

void TBaseVirtualTree::SetBorderStyle(TBorderStyle Value) {
  // The client edge is a window style chosen in CreateParams, so a window that already exists is
  // recreated to apply it.
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// ---- checks -------------------------------------------------------------------------------------

void TBaseVirtualTree::SetCheckType(PVirtualNode Node, TCheckType Value) {
  if (!Node || Node == FRoot || Node->CheckType == Value) return;
  Node->CheckType = Value;
  InvalidateNode(Node);
}

// Disabled nodes refuse any change. OnChecking can veto the change, and it can alter the state to
// apply because NewState is passed by reference.
bool TBaseVirtualTree::DoChecking(PVirtualNode Node, TCheckState& NewState) {
  if (Node->States.Contains(vsDisabled)) return false;
  bool allowed = true;
  if (FOnChecking) FOnChecking(this, Node, NewState, allowed);
  return allowed;
}

void TBaseVirtualTree::DoChecked(PVirtualNode Node) {
  if (FOnChecked) FOnChecked(this, Node);
}

// Sets the state and repaints the node without OnChecking or OnChecked; used for the nodes that a
// check change drags along.
void TBaseVirtualTree::SetCheckStateQuiet(PVirtualNode Node, TCheckState Value) {
  if (Node->CheckState == Value) return;
  Node->CheckState = Value;
  InvalidateNode(Node);
}

void TBaseVirtualTree::PropagateCheckDown(PVirtualNode Node, TCheckState State) {
  // Every tri-state descendant takes the new state.
  PVirtualNode stop = Node->NextSibling;
  // The walk stops at the first node after the subtree in pre-order: the next sibling of the node,
  // or of its nearest ancestor below the root that has one. If none has one, nothing follows the
  // subtree, and GetNext ends the walk by itself. Collapsed descendants are included.
  for (PVirtualNode p = Node; !stop && p->Parent && p->Parent != FRoot; p = p->Parent) stop = p->Parent->NextSibling;
  for (PVirtualNode n = Node->FirstChild; n && n != stop; n = GetNext(n))
    if (n->CheckType == ctTriStateCheckBox) SetCheckStateQuiet(n, State);
}

void TBaseVirtualTree::SumUpCheck(PVirtualNode Node) {
  // Each tri-state ancestor is checked when all its boxes are, unchecked when none is, else mixed.
  for (PVirtualNode p = Node->Parent; p && p != FRoot && p->CheckType == ctTriStateCheckBox; p = p->Parent) {
    bool anyChecked = false, anyUnchecked = false;
    for (PVirtualNode c = p->FirstChild; c; c = c->NextSibling) {
      // Children without a box are skipped. A child whose state IsChecked rejects and that is not
      // unchecked counts as both, so one mixed child makes the parent mixed. A parent with no
      // boxed children becomes unchecked.
      if (c->CheckType == ctNone) continue;
      if (IsChecked(c->CheckState))
        anyChecked = true;
      else if (c->CheckState == csUncheckedNormal || c->CheckState == csUncheckedPressed)
        anyUnchecked = true;
      else
        anyChecked = anyUnchecked = true;
    }
    SetCheckStateQuiet(p, anyChecked && anyUnchecked ? csMixedNormal
                          : anyChecked               ? csCheckedNormal
                                                     : csUncheckedNormal);
  }
}

// Only the node itself raises OnChecking and OnChecked; radio siblings, descendants and ancestors
// change quietly. Example with tri-state tracking: checking a parent whose two children are
// unchecked checks both children, then each tri-state ancestor recomputes from its children.
void TBaseVirtualTree::SetCheckState(PVirtualNode Node, TCheckState Value) {
  if (!Node || Node == FRoot || Node->CheckState == Value) return;
  TCheckState st = Value;
  if (!DoChecking(Node, st)) return;
  if (Node->CheckType == ctRadioButton && IsChecked(st)) {
    // One radio button of a group of siblings is checked.
    for (PVirtualNode s = Node->Parent->FirstChild; s; s = s->NextSibling)
      if (s != Node && s->CheckType == ctRadioButton) SetCheckStateQuiet(s, csUncheckedNormal);
  }
  SetCheckStateQuiet(Node, st);
  if (Node->CheckType == ctTriStateCheckBox && FOptions->GetAutoOptions().Contains(toAutoTristateTracking)) {
    // A mixed state is never pushed down to descendants; it only takes part in the upward sum.
    if (st != csMixedNormal && st != csMixedPressed) PropagateCheckDown(Node, st);
    SumUpCheck(Node);
  }
  DoChecked(Node);
}

void TBaseVirtualTree::ToggleCheck(PVirtualNode Node) {
  // Button-type nodes and nodes without a box ignore the toggle. A radio button can only be
  // checked this way; it becomes unchecked when a sibling is checked.
  if (!Node || Node->CheckType == ctNone || Node->CheckType == ctButton) return;
  if (Node->CheckType == ctRadioButton) {
    SetCheckState(Node, csCheckedNormal);
    return;
  }
  SetCheckState(Node, IsChecked(Node->CheckState) ? csUncheckedNormal : csCheckedNormal);
}

// ---- selection and focus --------------------------------------------------------------------------

bool TBaseVirtualTree::Selectable(PVirtualNode Node) const {
  // The root, null and disabled nodes cannot be selected.
  return Node && Node != FRoot && !Node->States.Contains(vsDisabled);
}

void TBaseVirtualTree::RemoveFromSelection(PVirtualNode Node) {
  // The vsSelected flag and FSelection must agree, so both are cleared here; the search is linear
  // in the selection size.
  Node->States -= vsSelected;
  auto it = std::find(FSelection.begin(), FSelection.end(), Node);
  if (it != FSelection.end()) FSelection.erase(it);
}

// Without multi-select, selecting a node first deselects all others, so FSelection holds at most
// one node. Deselecting works for disabled nodes too. OnChange fires with the node after the
// repaint request.
void TBaseVirtualTree::SetSelected(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot || Node->States.Contains(vsSelected) == Value) return;
  if (Value) {
    if (!Selectable(Node)) return;
    if (!FOptions->GetSelectionOptions().Contains(toMultiSelect)) {
      for (PVirtualNode s : FSelection) {
        s->States -= vsSelected;
        InvalidateNode(s);
      }
      FSelection.clear();
    }
    Node->States += vsSelected;
    FSelection.push_back(Node);
  } else {
    RemoveFromSelection(Node);
  }
  InvalidateNode(Node);
  DoChange(Node);
}

void TBaseVirtualTree::ClearSelection() {
  // Fires OnChange once with nullptr, and not at all when the selection was already empty.
  if (FSelection.empty()) return;
  for (PVirtualNode s : FSelection) {
    s->States -= vsSelected;
    InvalidateNode(s);
  }
  FSelection.clear();
  DoChange(nullptr);
}

// Works only with multi-select. VisibleOnly takes the current rows, meaning nodes inside expanded
// parents; otherwise every node is taken in pre-order. Disabled nodes are skipped. Inside the
// batch InvalidateNode does nothing, so the EndUpdate repaint shows the result, and OnChange fires
// once with nullptr.
void TBaseVirtualTree::SelectAll(bool VisibleOnly) {
  if (!FOptions->GetSelectionOptions().Contains(toMultiSelect)) return;
  BeginUpdate();
  if (VisibleOnly) {
    ValidateCache();
    for (PVirtualNode n : FRows)
      if (!n->States.Contains(vsSelected) && Selectable(n)) {
        n->States += vsSelected;
        FSelection.push_back(n);
      }
  } else {
    for (PVirtualNode n = GetFirst(); n; n = GetNext(n))
      if (!n->States.Contains(vsSelected) && Selectable(n)) {
        n->States += vsSelected;
        FSelection.push_back(n);
      }
  }
  EndUpdate();
  DoChange(nullptr);
}

void TBaseVirtualTree::DoChange(PVirtualNode Node) {
  if (FOnChange) FOnChange(this, Node);
}

void TBaseVirtualTree::DoFocusChange(PVirtualNode Node, TColumnIndex Column) {
  if (FOnFocusChanged) FOnFocusChanged(this, Node, Column);
}

// The root maps to no focus. OnFocusChanging receives the same column as old and new and can veto
// the change. The old and new rows are repainted, the new node is scrolled into view unless the
// auto option disables this, and OnFocusChanged fires last.
void TBaseVirtualTree::SetFocusedNode(PVirtualNode Value) {
  if (Value == FRoot) Value = nullptr;
  if (FFocusedNode == Value) return;
  bool allowed = true;
  if (FOnFocusChanging) FOnFocusChanging(this, FFocusedNode, Value, FFocusedColumn, FFocusedColumn, allowed);
  if (!allowed) return;
  PVirtualNode old = FFocusedNode;
  FFocusedNode = Value;
  InvalidateNode(old);
  InvalidateNode(Value);
  if (Value && !FOptions->GetAutoOptions().Contains(toDisableAutoscrollOnFocus))
    ScrollIntoView(Value, FOptions->GetSelectionOptions().Contains(toCenterScrollIntoView));
  DoFocusChange(Value, FFocusedColumn);
}

// Changes only the column: the focused row is repainted, and OnFocusChanged reports the same node
// with the new column.
void TBaseVirtualTree::SetFocusedColumn(TColumnIndex Value) {
  if (FFocusedColumn == Value) return;
  FFocusedColumn = Value;
  InvalidateNode(FFocusedNode);
  DoFocusChange(FFocusedNode, Value);
}

// Adds the rows between both indexes inclusive, in either order; parts out of range are cut off,
// and rows that are selected or disabled are skipped. Reads FRows as the last ValidateCache built
// it, which MoveFocus ensures through RowIndex.
void TBaseVirtualTree::SelectRows(int From, int To) {
  if (From > To) std::swap(From, To);
  for (int i = std::max(0, From); i <= To && i < static_cast<int>(FRows.size()); ++i) {
    PVirtualNode n = FRows[i];
    if (n->States.Contains(vsSelected) || !Selectable(n)) continue;
    n->States += vsSelected;
    FSelection.push_back(n);
    InvalidateNode(n);
  }
}

// Shift with multi-select and an anchor that still has a row selects the rows from the anchor to
// Node, replacing the selection unless Ctrl is also down. The anchor stays put, so repeated Shift
// moves grow or shrink the range from the same row. Ctrl alone toggles the node on a click and
// moves the anchor. Otherwise Node becomes the single selection and the new anchor. The focus
// moves in every case.
void TBaseVirtualTree::MoveFocus(PVirtualNode Node, TShiftState Shift, bool FromMouse) {
  if (!Node) return;
  const bool multi = FOptions->GetSelectionOptions().Contains(toMultiSelect);
  if (multi && Shift.Contains(ssShift) && FRangeAnchor && RowIndex(FRangeAnchor) >= 0) {
    if (!Shift.Contains(ssCtrl))
      for (PVirtualNode s : FSelection) {
        s->States -= vsSelected;
        InvalidateNode(s);
      }
    if (!Shift.Contains(ssCtrl)) FSelection.clear();
    SelectRows(RowIndex(FRangeAnchor), RowIndex(Node));
    DoChange(Node);
  } else if (multi && Shift.Contains(ssCtrl)) {
    // A click toggles the node; keys with Ctrl move the focus alone.
    if (FromMouse) SetSelected(Node, !Node->States.Contains(vsSelected));
    FRangeAnchor = Node;
  } else {
    // Reselecting is skipped when Node is already the only selection, so no OnChange fires. A
    // disabled node refuses selection and leaves the selection empty while still getting the
    // focus.
    const bool only = FSelection.size() == 1 && FSelection.front() == Node;
    if (!only) {
      for (PVirtualNode s : FSelection) {
        s->States -= vsSelected;
        InvalidateNode(s);
      }
      FSelection.clear();
      SetSelected(Node, true);
    }
    FRangeAnchor = Node;
  }
  SetFocusedNode(Node);
}

// ---- updates --------------------------------------------------------------------------------------

void TBaseVirtualTree::BeginUpdate() { ++FUpdateCount; }

// Only the outermost EndUpdate acts, and an unmatched call at zero is ignored. It assumes anything
// may have changed: it drops the row cache, reclamps both offsets directly (so no OnScroll fires),
// refreshes the scroll bars and repaints everything.
void TBaseVirtualTree::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  InvalidateCache();
  FOffsetY = ClampOffsetY(FOffsetY);
  FOffsetX = ClampOffsetX(FOffsetX);
  UpdateScrollBars(true);
  Invalidate();
}

// Called after each structural change; inside an update batch it does nothing, because EndUpdate
// does the same work. Offsets that no longer fit, for example after deleting rows at the bottom,
// are pulled back through SetOffsetXY, which reports the scroll.
void TBaseVirtualTree::Changed() {
  if (FUpdateCount > 0 || IsDestroying()) return;
  const int y = ClampOffsetY(FOffsetY), x = ClampOffsetX(FOffsetX);
  if (y != FOffsetY || x != FOffsetX) SetOffsetXY({x, y});
  UpdateScrollBars(true);
  Invalidate();
}

void TBaseVirtualTree::HeaderChanged() {
  if (IsDestroying()) return;
  FOffsetX = ClampOffsetX(FOffsetX);
  UpdateScrollBars(true);
  Invalidate();
}

void TBaseVirtualTree::OptionsChanged() {
  if (IsDestroying()) return;
  if (!FOptions->GetSelectionOptions().Contains(toMultiSelect) && FSelection.size() > 1) {
    // Leaving multiple selection keeps the focused node (or the first selected) selected.
    PVirtualNode keep = FFocusedNode && FFocusedNode->States.Contains(vsSelected) ? FFocusedNode : FSelection.front();
    for (PVirtualNode s : FSelection)
      if (s != keep) s->States -= vsSelected;
    FSelection.assign(1, keep);
  }
  // The nodes dropped from the selection get no repaint of their own; the full Invalidate covers
  // them, along with any paint option changes.
  UpdateScrollBars(true);
  Invalidate();
}

void TBaseVirtualTree::InvalidateNode(PVirtualNode Node) {
  // Converts the node's content top into client coordinates below the header using the scroll
  // offset, then asks for a repaint of that row strip only, without erasing. Rows off screen,
  // nodes without a row, and every call during an update batch or before the window exists are
  // ignored.
  if (!Node || Node == FRoot || !HandleAllocated() || FUpdateCount > 0) return;
  const int top = GetNodeTop(Node);
  if (top < 0) return;
  const TRect tr = GetTreeRect();
  RECT r = {tr.Left, tr.Top + top + FOffsetY, tr.Right, tr.Top + top + FOffsetY + Node->NodeHeight};
  if (r.Bottom <= tr.Top || r.Top >= tr.Bottom) return;
  InvalidateRect(FHandle, &r, FALSE);
}

// ---- geometry and scrolling ---------------------------------------------------------------------

int TBaseVirtualTree::HeaderHeight() const { return FHeader->Shown() ? FHeader->GetHeight() : 0; }

// The area below the header. Its top never passes the bottom, so a header taller than the client
// leaves an empty rect.
TRect TBaseVirtualTree::GetTreeRect() const {
  TRect r = GetClientRect();
  r.Top = std::min(r.Bottom, r.Top + HeaderHeight());
  return r;
}

// The root's total is the height of all rows, kept incrementally by AdjustTotalHeight.
int TBaseVirtualTree::GetTotalHeight() { return FRoot->TotalHeight; }

// The content y top of the node's row, or -1 when the node has no row.
int TBaseVirtualTree::GetNodeTop(PVirtualNode Node) {
  const int i = RowIndex(Node);
  return i < 0 ? -1 : FTops[i];
}

// Without columns the content is exactly as wide as the client, so horizontal scrolling is
// impossible.
int TBaseVirtualTree::ContentWidth() {
  auto* cols = FHeader->GetColumns();
  return cols->GetCount() > 0 ? cols->GetTotalWidth() : GetClientWidth();
}

// Offsets are zero or negative, and the content moves up by minus the offset. Example: a total of
// 500 in a tree area 200 high allows offsets from -300 to 0; content that fits allows only 0.
int TBaseVirtualTree::ClampOffsetY(int Value) {
  const int overflow = GetTotalHeight() - GetTreeRect().Height();
  return std::clamp(Value, -std::max(0, overflow), 0);
}

int TBaseVirtualTree::ClampOffsetX(int Value) {
  const int overflow = ContentWidth() - GetClientWidth();
  return std::clamp(Value, -std::max(0, overflow), 0);
}

// Both axes are clamped first, and a request with no net move does nothing. A move repaints the
// whole control, updates only the bars of the axes that moved, and reports the applied deltas, not
// the requested ones, to OnScroll.
void TBaseVirtualTree::SetOffsetXY(const TPoint& Value) {
  const int x = ClampOffsetX(Value.X), y = ClampOffsetY(Value.Y);
  const int dx = x - FOffsetX, dy = y - FOffsetY;
  if (dx == 0 && dy == 0) return;
  FOffsetX = x;
  FOffsetY = y;
  Invalidate();
  if (dy) UpdateVerticalScrollBar(true);
  if (dx) UpdateHorizontalScrollBar(true);
  DoScroll(dx, dy);
}
void TBaseVirtualTree::SetOffsetX(int Value) { SetOffsetXY({Value, FOffsetY}); }
void TBaseVirtualTree::SetOffsetY(int Value) { SetOffsetXY({FOffsetX, Value}); }

void TBaseVirtualTree::DoScroll(int DeltaX, int DeltaY) {
  if (FOnScroll) FOnScroll(this, DeltaX, DeltaY);
}

// The range is inclusive, so a total of 500 with a page of 200 sends 0..499, page 200, and a
// position (minus the offset) of at most 300. The bar is shown or hidden only when the window was
// created with one. FLastInfo[1] holds what was last sent; OnScrollInfoChange fires only when
// range, page or position differ from it, or when nothing has been sent since CreateWnd.
void TBaseVirtualTree::UpdateVerticalScrollBar(bool DoRepaint) {
  if (!HandleAllocated() || FUpdateCount > 0) return;
  const int total = GetTotalHeight(), page = std::max(0, GetTreeRect().Height());
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  const bool overflow = total > page;
  if (overflow) {
    si.nMax = total - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = -FOffsetY;
  }
  SCROLLINFO& last = FLastInfo[1];
  const bool changed = last.fMask == 0 || last.nMax != si.nMax || last.nPage != si.nPage || last.nPos != si.nPos;
  SetScrollInfo(FHandle, SB_VERT, si, DoRepaint);
  if (FWantsVScroll) ShowScrollBar(FHandle, SB_VERT, overflow);
  last = si;
  if (changed && FOnScrollInfoChange) FOnScrollInfoChange(this);
}

// Same scheme for the horizontal axis, comparing the content width with the client width and using
// FLastInfo[0].
void TBaseVirtualTree::UpdateHorizontalScrollBar(bool DoRepaint) {
  if (!HandleAllocated() || FUpdateCount > 0) return;
  const int total = ContentWidth(), page = GetClientWidth();
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  const bool overflow = total > page;
  if (overflow) {
    si.nMax = total - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = -FOffsetX;
  }
  SCROLLINFO& last = FLastInfo[0];
  const bool changed = last.fMask == 0 || last.nMax != si.nMax || last.nPage != si.nPage || last.nPos != si.nPos;
  SetScrollInfo(FHandle, SB_HORZ, si, DoRepaint);
  if (FWantsHScroll) ShowScrollBar(FHandle, SB_HORZ, overflow);
  last = si;
  if (changed && FOnScrollInfoChange) FOnScrollInfoChange(this);
}

void TBaseVirtualTree::UpdateScrollBars(bool DoRepaint) {
  UpdateVerticalScrollBar(DoRepaint);
  UpdateHorizontalScrollBar(DoRepaint);
}

// Collapsed ancestors are expanded first so the node gets a row. Without centring, the offset
// changes only when the row sticks out: with a tree area 100 high, a row top of 200 and a height
// of 18, the offset becomes -118 so the row's bottom meets the lower edge. Centring gives -(200 -
// 41) = -159. SetOffsetXY clamps, and the result tells whether anything moved.
bool TBaseVirtualTree::ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally) {
  // Hidden parents are not opened: a node that is no row cannot be shown.
  for (PVirtualNode p = Node ? Node->Parent : nullptr; p && p != FRoot; p = p->Parent)
    if (!p->States.Contains(vsExpanded)) SetExpanded(p, true);
  const int top = GetNodeTop(Node);
  if (top < 0) return false;
  const int h = GetTreeRect().Height();
  int y = FOffsetY;
  if (Center)
    y = -(top - (h - Node->NodeHeight) / 2);
  else if (top + FOffsetY < 0)
    y = -top;
  else if (top + Node->NodeHeight + FOffsetY > h)
    y = -(top + Node->NodeHeight - h);
  int x = FOffsetX;
  if (Horizontally) x = 0;
  const TPoint before = GetOffsetXY();
  SetOffsetXY({x, y});
  return GetOffsetXY() != before;
}

// The width to the left of the main cell's box and text. Example: margin 4, indent 18 and a
// level-2 node with toShowRoot give 4 + 3 * 18 = 58; without toShowRoot the result is 40.
int TBaseVirtualTree::LevelIndent(PVirtualNode Node) const {
  const int levels = static_cast<int>(GetNodeLevel(Node)) + (FOptions->GetPaintOptions().Contains(toShowRoot) ? 1 : 0);
  return FMargin + levels * FIndent;
}

// Client coordinates of the node's row, limited to the column's span when there are columns and
// one is given, else spanning the full content width. TextOnly moves the main column's left edge
// past the indent and, with check support, past the box and its 4-pixel gap. A node without a row
// gives an empty rect.
TRect TBaseVirtualTree::GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly) {
  const int top = GetNodeTop(Node);
  if (top < 0) return {};
  const TRect tr = GetTreeRect();
  auto* cols = FHeader->GetColumns();
  TRect r{0, tr.Top + top + FOffsetY, 0, tr.Top + top + FOffsetY + Node->NodeHeight};
  if (cols->GetCount() > 0 && Column != NoColumn) {
    const TRect range = cols->ColumnRange(Column);
    r.Left = range.Left + FOffsetX;
    r.Right = range.Right + FOffsetX;
  } else {
    r.Left = FOffsetX;
    r.Right = std::max(GetClientWidth(), ContentWidth()) + FOffsetX;
  }
  const bool main = cols->GetCount() == 0 || Column == NoColumn || Column == FHeader->GetMainColumn();
  if (TextOnly && main) {
    r.Left += LevelIndent(Node);
    if (FOptions->GetMiscOptions().Contains(toCheckSupport) && Node->CheckType != ctNone) r.Left += kCheckSize + 4;
  }
  return r;
}

PVirtualNode TBaseVirtualTree::GetNodeAt(int X, int Y) {
  const TRect tr = GetTreeRect();
  if (Y < tr.Top || Y >= tr.Bottom || X < 0 || X >= tr.Right) return nullptr;
  // The y coordinate is turned into a content y, below the header and adjusted for the scroll
  // offset, before the row lookup.
  const int i = RowAtY(Y - tr.Top - FOffsetY);
  return i < 0 ? nullptr : FRows[i];
}

// Points outside the tree area get direction flags only; the header area counts as above. Inside,
// the x measured from the cell's left edge is compared with the indent: the last indent step holds
// the button (indent 58 and step 18 put it at 40 to 57), then comes a 17-pixel check box zone,
// then the label. Non-main columns are all label.
THitInfo TBaseVirtualTree::GetHitTestInfoAt(int X, int Y) {
  THitInfo hi;
  const TRect tr = GetTreeRect();
  if (Y < tr.Top) hi.HitPositions += hiAbove;
  if (Y >= tr.Bottom) hi.HitPositions += hiBelow;
  if (X < 0) hi.HitPositions += hiToLeft;
  if (X >= tr.Right) hi.HitPositions += hiToRight;
  if (!hi.HitPositions.Empty()) return hi;
  auto* cols = FHeader->GetColumns();
  hi.HitColumn = cols->GetCount() > 0 ? cols->ColumnAt(X - FOffsetX) : NoColumn;
  hi.HitNode = GetNodeAt(X, Y);
  if (!hi.HitNode) {
    hi.HitPositions += hiNowhere;
    return hi;
  }
  hi.HitPositions += hiOnItem;
  const bool main = cols->GetCount() == 0 || hi.HitColumn == FHeader->GetMainColumn();
  if (!main) {
    hi.HitPositions += hiOnItemLabel;
    return hi;
  }
  const int cellLeft = cols->GetCount() > 0 ? cols->ColumnRange(hi.HitColumn).Left + FOffsetX : FOffsetX;
  const int x = X - cellLeft;
  const int indent = LevelIndent(hi.HitNode);
  if (x < indent) {
    // The last indent step holds the expand button.
    const bool button = FOptions->GetPaintOptions().Contains(toShowButtons) && GetHasChildren(hi.HitNode) &&
                        x >= indent - FIndent &&
                        (GetNodeLevel(hi.HitNode) > 0 || FOptions->GetPaintOptions().Contains(toShowRoot));
    hi.HitPositions += button ? hiOnItemButton : hiOnItemIndent;
    return hi;
  }
  if (FOptions->GetMiscOptions().Contains(toCheckSupport) && hi.HitNode->CheckType != ctNone &&
      x < indent + kCheckSize + 4) {
    hi.HitPositions += hiOnItemCheckbox;
    return hi;
  }
  hi.HitPositions += hiOnItemLabel;
  return hi;
}

// ---- painting ---------------------------------------------------------------------------------

void TBaseVirtualTree::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both scroll bars are requested in the window style; CreateWnd reads back what the window
  // actually has.
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Records whether the created window has each bar, because the update methods show or hide only
// bars it has. Clearing FLastInfo makes the first update count as a change.
void TBaseVirtualTree::CreateWnd() {
  TCustomControl::CreateWnd();
  const LONG style = GetWindowLong(FHandle, GWL_STYLE);
  FWantsVScroll = style & WS_VSCROLL;
  FWantsHScroll = style & WS_HSCROLL;
  FLastInfo[0] = FLastInfo[1] = SCROLLINFO{};
  UpdateScrollBars(false);
}

void TBaseVirtualTree::Resize() {
  // A new size changes the page size, so the offsets are reclamped and the scroll bars refreshed.
  TCustomControl::Resize();
  const int y = ClampOffsetY(FOffsetY), x = ClampOffsetX(FOffsetX);
  if (y != FOffsetY || x != FOffsetX) SetOffsetXY({x, y});
  UpdateScrollBars(true);
  Invalidate();
}

// Sets the font each cell is drawn with. Disabled nodes, or every node while the control is
// disabled, take the disabled colour before the selection colour is considered. The brush is made
// clear so that drawing text does not erase the selection fill.
void TBaseVirtualTree::PrepareCellCanvas(TCanvas* C, PVirtualNode Node, bool Selected) {
  C->GetFont()->Assign(FFont.get());
  if (!FEnabled || Node->States.Contains(vsDisabled))
    C->GetFont()->SetColor(FColors->GetDisabledColor());
  else if (Selected && Focused())
    // The selection text colour goes with the focused selection colour; an unfocused
    // selection keeps the normal text on its lighter fill.
    C->GetFont()->SetColor(FColors->GetSelectionTextColor());
  C->GetBrush()->SetStyle(bsClear);
}

void TBaseVirtualTree::DrawButton(TCanvas* C, const TRect& R, bool Expanded) {
  // A small framed square with a minus, or a plus while collapsed.
  const TPoint m = R.CenterPoint();
  const TRect b = Bounds(m.X - kButtonSize / 2, m.Y - kButtonSize / 2, kButtonSize, kButtonSize);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(FColor);
  C->FillRect(b);
  C->GetBrush()->SetColor(FColors->GetTreeLineColor());
  C->FrameRect(b);
  C->GetBrush()->SetColor(FFont->GetColor());
  // With a 9-pixel button, the bar from b.Left + 2 to b.Right - 2 is 5 pixels long through the
  // centre row; the plus adds the same bar through the centre column.
  C->FillRect({b.Left + 2, m.Y, b.Right - 2, m.Y + 1});
  if (!Expanded) C->FillRect({m.X, b.Top + 2, m.X + 1, b.Bottom - 2});
}

// The box is 13 pixels square at R.Left and centred vertically. A radio button is a circle, with a
// filled circle 3 pixels inside when checked. A check box gets a frame, a two-segment tick when
// checked, or a filled inner square when mixed; the pen width returns to 1 after the tick.
void TBaseVirtualTree::DrawCheck(TCanvas* C, const TRect& R, TCheckType Type, TCheckState State, bool Enabled) {
  const TRect b = Bounds(R.Left, R.Top + (R.Height() - kCheckSize) / 2, kCheckSize, kCheckSize);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetPen()->SetColor(Enabled ? 0x808080 : 0xC0C0C0);
  C->GetBrush()->SetColor(Enabled ? clWindow : clBtnFace);
  if (Type == ctRadioButton) {
    C->Ellipse(b);
    if (IsChecked(State)) {
      C->GetBrush()->SetColor(Enabled ? clWindowText : clGrayText);
      C->GetPen()->SetColor(Enabled ? clWindowText : clGrayText);
      C->Ellipse(b.Inflated(-3, -3));
    }
    return;
  }
  C->FillRect(b);
  C->GetBrush()->SetColor(Enabled ? 0x808080 : 0xC0C0C0);
  C->FrameRect(b);
  if (IsChecked(State)) {
    C->GetPen()->SetColor(Enabled ? clWindowText : clGrayText);
    C->GetPen()->SetWidth(2);
    C->MoveTo(b.Left + 3, b.Top + 6);
    C->LineTo(b.Left + 5, b.Top + 9);
    C->LineTo(b.Left + 10, b.Top + 3);
    C->GetPen()->SetWidth(1);
  } else if (State == csMixedNormal || State == csMixedPressed) {
    C->GetBrush()->SetColor(Enabled ? clWindowText : clGrayText);
    C->FillRect(b.Inflated(-3, -3));
  }
}

// Draws the header band at the top of the client area in visual column order, shifted by the
// horizontal scroll; columns entirely outside the width are skipped. The pressed column gets a hot
// fill, using a fixed lighter colour while HeaderHotColor is still at its default. Each column
// ends in a divider stopping 3 pixels short of top and bottom, and a line closes the band at the
// bottom.
void TBaseVirtualTree::PaintHeader(TCanvas* C) {
  const int h = HeaderHeight();
  if (h <= 0) return;
  const int w = GetClientWidth();
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(kHeaderFace);
  C->FillRect({0, 0, w, h});
  auto* cols = FHeader->GetColumns();
  // Indexed by the column's alignment value: 0 adds no flag, 1 the right flag, 2 the centre flag.
  static const unsigned kAlign[] = {0, kDtRight, kDtCenter};
  for (TColumnIndex c : cols->VisibleOrder()) {
    const TRect range = cols->ColumnRange(c);
    const TRect r{range.Left + FOffsetX, 0, range.Right + FOffsetX, h};
    if (r.Right <= 0 || r.Left >= w) continue;
    const bool pressed = FHeaderPress == c;
    if (pressed) {
      C->GetBrush()->SetStyle(bsSolid);
      C->GetBrush()->SetColor(FColors->GetHeaderHotColor() == clBtnShadow ? TColor(0xE5E5E5)
                                                                          : FColors->GetHeaderHotColor());
      C->FillRect(r);
    }
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(kHeaderLine);
    C->FillRect({r.Right - 1, 3, r.Right, h - 3});
    C->GetBrush()->SetStyle(bsClear);
    C->GetFont()->Assign(FHeader->GetFont());
    TRect tr{r.Left + 6, 0, r.Right - 6, h};
    C->TextRect(tr, cols->GetItem(c)->GetText(),
                kAlign[cols->GetItem(c)->GetAlignment()] | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
  }
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(kHeaderLine);
  C->FillRect({0, h - 1, w, h});
}

// Draws in this order: header, then the background of the tree area inside the clip, then each row
// in the clip and each visible column crossing it. Without columns a single pass uses NoColumn and
// the whole row. Rows reach the wider of the client and the content, so full-row selection extends
// to the right edge.
void TBaseVirtualTree::Paint() {
  TCanvas* C = FCanvas.get();
  const TRect client = GetClientRect();
  const TRect tr = GetTreeRect();
  const TRect clip = IntersectRect(C->GetClipRect(), client);
  PaintHeader(C);
  C->GetBrush()->SetStyle(bsSolid);
  C->GetBrush()->SetColor(FColor);
  if (!IntersectRect(clip, tr).IsEmpty()) C->FillRect(IntersectRect(clip, tr));
  ValidateCache();
  if (FRows.empty()) return;
  const TVTPaintOptions po = FOptions->GetPaintOptions();
  const bool fullRow = FOptions->GetSelectionOptions().Contains(toFullRowSelect);
  const bool checks = FOptions->GetMiscOptions().Contains(toCheckSupport);
  const bool focused = Focused();
  auto* cols = FHeader->GetColumns();
  const std::vector<TColumnIndex> order =
      cols->GetCount() > 0 ? cols->VisibleOrder() : std::vector<TColumnIndex>{NoColumn};
  const TColumnIndex mainColumn = cols->GetCount() > 0 ? FHeader->GetMainColumn() : NoColumn;
  const int rowRight = std::max(client.Right, ContentWidth() + FOffsetX);
  // Only the rows inside the clip are visited: the first by binary search.
  int i = std::max(0, RowAtY(std::max(0, clip.Top - tr.Top - FOffsetY)));
  for (; i < static_cast<int>(FRows.size()); ++i) {
    PVirtualNode node = FRows[i];
    const int top = tr.Top + FTops[i] + FOffsetY;
    // Rows come in top order, so the first row starting at or below the clip bottom or the tree
    // bottom ends the loop.
    if (top >= clip.Bottom || top >= tr.Bottom) break;
    const TRect row{FOffsetX, top, rowRight, top + node->NodeHeight};
    // The selection is shown unless it is always hidden, or hidden while the control lacks focus.
    const bool selected = node->States.Contains(vsSelected) && !po.Contains(toAlwaysHideSelection) &&
                          (focused || !po.Contains(toHideSelection));
    for (TColumnIndex col : order) {
      TRect cell = row;
      if (col != NoColumn) {
        const TRect range = cols->ColumnRange(col);
        cell.Left = range.Left + FOffsetX;
        cell.Right = range.Right + FOffsetX;
      }
      if (cell.Right <= clip.Left || cell.Left >= clip.Right) continue;
      TRect content = cell;
      const bool isMain = col == mainColumn;
      const int indent = isMain ? LevelIndent(node) : 0;
      if (isMain) {
        content.Left = cell.Left + indent;
        if (checks && node->CheckType != ctNone) content.Left += kCheckSize + 4;
      }
      // The selection first, so that lines, buttons and boxes stay visible on it.
      if (selected && (fullRow || isMain)) {
        TRect s = fullRow ? cell : content;
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(focused ? FColors->GetFocusedSelectionColor() : FColors->GetUnfocusedSelectionColor());
        C->FillRect(s);
        if (!fullRow) {
          C->GetBrush()->SetColor(focused ? FColors->GetFocusedSelectionBorderColor()
                                          : FColors->GetUnfocusedSelectionBorderColor());
          C->FrameRect(s);
        }
      }
      if (isMain) {
        const int level = static_cast<int>(GetNodeLevel(node));
        if (po.Contains(toShowTreeLines) && (level > 0 || po.Contains(toShowRoot))) {
          // Dotted lines: one per ancestor that has a sibling below, and the connector.
          C->GetBrush()->SetStyle(bsSolid);
          C->GetBrush()->SetColor(FColors->GetTreeLineColor());
          // Without toShowRoot, level 0 has no indent slot, so slots count from level 1. x is the
          // middle of level l's slot: margin 4 and indent 18 put slot 0's line at 13 from the
          // cell's left edge.
          const int slot0 = po.Contains(toShowRoot) ? 0 : 1;
          PVirtualNode a = node;
          for (int l = level; l >= slot0; --l, a = a->Parent) {
            const int x = cell.Left + FMargin + (l - slot0) * FIndent + FIndent / 2;
            const bool own = a == node;
            // A node's own line stops at its middle when it is the last sibling and otherwise runs
            // through the row. An ancestor draws a full-height line only when it has a later
            // sibling, since its branch continues below. The dots sit where x + y is even, so dots
            // in neighbouring rows line up.
            const int y0 = top, y1 = own && !a->NextSibling ? top + node->NodeHeight / 2 : top + node->NodeHeight;
            if (own || a->NextSibling)
              for (int y = y0 + ((y0 + x) & 1); y < y1; y += 2) C->FillRect({x, y, x + 1, y + 1});
            if (own)
              for (int x2 = x + 2; x2 < x + FIndent / 2 + 2; x2 += 2)
                C->FillRect({x2, top + node->NodeHeight / 2, x2 + 1, top + node->NodeHeight / 2 + 1});
          }
        }
        // The button occupies the last indent step before the box, the same zone that
        // GetHitTestInfoAt reports as hiOnItemButton.
        if (po.Contains(toShowButtons) && GetHasChildren(node) && (level > 0 || po.Contains(toShowRoot)))
          DrawButton(C, {cell.Left + indent - FIndent, top, cell.Left + indent, row.Bottom},
                     node->States.Contains(vsExpanded));
        if (checks && node->CheckType != ctNone)
          DrawCheck(C, {cell.Left + indent, top, cell.Left + indent + kCheckSize, row.Bottom}, node->CheckType,
                    node->CheckState, FEnabled && !node->States.Contains(vsDisabled));
      }
      // OnBeforeCellPaint runs after the tree's own decorations and before the content, with the
      // cell and a content rect that starts after the indent and the box. PrepareCellCanvas then
      // resets font and brush, so a handler's changes to them do not reach DoPaintNode.
      if (FOnBeforeCellPaint) FOnBeforeCellPaint(this, C, node, col, cell, content);
      PrepareCellCanvas(C, node, selected && (fullRow || isMain));
      TVTPaintInfo pi;
      pi.Canvas = C;
      pi.Node = node;
      pi.Column = col;
      pi.CellRect = cell;
      pi.ContentRect = content;
      DoPaintNode(pi);
      if (FOnAfterCellPaint) FOnAfterCellPaint(this, C, node, col, cell);
      if (po.Contains(toShowVertGridLines) && col != NoColumn) {
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(FColors->GetGridLineColor());
        C->FillRect({cell.Right - 1, top, cell.Right, row.Bottom});
      }
    }
    if (po.Contains(toShowHorzGridLines)) {
      C->GetBrush()->SetStyle(bsSolid);
      C->GetBrush()->SetColor(FColors->GetGridLineColor());
      C->FillRect({row.Left, row.Bottom - 1, row.Right, row.Bottom});
    }
    // The focus rect needs both the focused node and keyboard focus. Without full-row selection it
    // spans from the main column's text start to that column's right edge, or to the row's end
    // when there are no columns.
    if (node == FFocusedNode && focused && !po.Contains(toHideFocusRect)) {
      TRect f = row;
      if (!fullRow) f.Left = GetDisplayRect(node, mainColumn, true).Left;
      if (!fullRow && cols->GetCount() > 0) f.Right = cols->ColumnRange(mainColumn).Right + FOffsetX;
      C->DrawFocusRect(f);
    }
  }
}

// ---- input --------------------------------------------------------------------------------------

int TBaseVirtualTree::HeaderDividerAt(int X) const {
  // A divider is grabbed within 4 pixels on either side of a resizable column's on-screen right
  // edge; an edge at 100 catches X from 96 to 104. Later columns in visual order win, so where two
  // edges lie close together the right-hand column is chosen.
  if (!FHeader->GetOptions().Contains(hoColumnResize)) return NoColumn;
  auto* cols = FHeader->GetColumns();
  TColumnIndex found = NoColumn;
  for (TColumnIndex c : cols->VisibleOrder())
    if (std::abs(cols->ColumnRange(c).Right + FOffsetX - X) <= kDividerReach &&
        cols->GetItem(c)->GetOptions().Contains(coResizable))
      found = c;
  return found;
}

// Only the left button acts on the tree. In the header it starts a resize drag or presses a
// column, and MouseUp completes either. Below the header, a double click is reported and may
// toggle expansion. A click on the button toggles expansion and a click on the box toggles the
// check, both without moving focus or selection; any other hit moves focus with the mouse rules.
void TBaseVirtualTree::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused() && Button == mbLeft) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (Y < HeaderHeight()) {
    const TColumnIndex d = HeaderDividerAt(X);
    if (d != NoColumn) {
      FHeaderResize = d;
      FHeaderStartX = X;
      FHeaderStartWidth = FHeader->GetColumns()->GetItem(d)->GetWidth();
    } else {
      FHeaderPress = FHeader->GetColumns()->ColumnAt(X - FOffsetX);
      Invalidate();
    }
    return;
  }
  const THitInfo hi = GetHitTestInfoAt(X, Y);
  if (!hi.HitNode) return;
  if (Shift.Contains(ssDouble)) {
    if (FOnNodeDblClick) FOnNodeDblClick(this, hi);
    if (FOptions->GetMiscOptions().Contains(toToggleOnDblClick) && GetHasChildren(hi.HitNode) &&
        !hi.HitPositions.Contains(hiOnItemCheckbox))
      SetExpanded(hi.HitNode, !hi.HitNode->States.Contains(vsExpanded));
    return;
  }
  if (hi.HitPositions.Contains(hiOnItemButton)) {
    SetExpanded(hi.HitNode, !hi.HitNode->States.Contains(vsExpanded));
    return;
  }
  if (hi.HitPositions.Contains(hiOnItemCheckbox)) {
    ToggleCheck(hi.HitNode);
    return;
  }
  // Set directly before MoveFocus, so a focus change that MoveFocus reports carries the clicked
  // column.
  if (hi.HitColumn != FFocusedColumn && hi.HitColumn != NoColumn) FFocusedColumn = hi.HitColumn;
  MoveFocus(hi.HitNode, Shift, true);
}

void TBaseVirtualTree::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // The width follows the drag distance: a start width of 80 pressed at 200 and now at 230 gives
  // 110, which SetWidth then clamps between MinWidth and MaxWidth.
  if (FHeaderResize != NoColumn)
    FHeader->GetColumns()->GetItem(FHeaderResize)->SetWidth(FHeaderStartWidth + X - FHeaderStartX);
}

// A resize drag ends without any click. A header press becomes OnHeaderClick only when released
// inside the header over the same column, and only if that column allows clicks. OnNodeClick fires
// only when the release hits the focused node outside its button.
void TBaseVirtualTree::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FHeaderResize != NoColumn) {
    FHeaderResize = NoColumn;
    return;
  }
  if (FHeaderPress != NoColumn) {
    const TColumnIndex c = FHeaderPress;
    FHeaderPress = NoColumn;
    Invalidate();
    if (Y >= 0 && Y < HeaderHeight() && FHeader->GetColumns()->ColumnAt(X - FOffsetX) == c &&
        FHeader->GetColumns()->GetItem(c)->GetOptions().Contains(coAllowClick) && FOnHeaderClick)
      FOnHeaderClick(FHeader.get(), c);
    return;
  }
  const THitInfo hi = GetHitTestInfoAt(X, Y);
  if (hi.HitNode && hi.HitNode == FFocusedNode && FOnNodeClick && !hi.HitPositions.Contains(hiOnItemButton))
    FOnNodeClick(this, hi);
}

// Movement keys compute a target row, clamp it into range and move focus with keyboard rules. A
// page is the number of default-height rows that fit, less one, at least 1: 200 pixels at 18 gives
// 10. With no focused node, Up, PgUp and Down go to the first row. Left collapses, else goes to
// the parent, else scrolls left; Right expands, else enters the first child, else scrolls right.
void TBaseVirtualTree::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  ValidateCache();
  if (FRows.empty()) return;
  const int n = static_cast<int>(FRows.size());
  const int cur = RowIndex(FFocusedNode);
  const int page = std::max(1, GetTreeRect().Height() / std::max(1, FDefaultNodeHeight) - 1);
  // -2 is only a placeholder; each case that reaches the clamp below assigns a real target.
  int target = -2;
  switch (Key) {
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: target = cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_LEFT:
      if (FFocusedNode && FFocusedNode->States.Contains(vsExpanded) && FFocusedNode->FirstChild)
        SetExpanded(FFocusedNode, false);
      else if (FFocusedNode && FFocusedNode->Parent != FRoot)
        MoveFocus(FFocusedNode->Parent, Shift, false);
      else if (FOffsetX < 0)
        SetOffsetX(FOffsetX + kHLine);
      Key = 0;
      return;
    case VK_RIGHT:
      if (FFocusedNode && GetHasChildren(FFocusedNode) && !FFocusedNode->States.Contains(vsExpanded))
        SetExpanded(FFocusedNode, true);
      else if (FFocusedNode && FFocusedNode->States.Contains(vsExpanded) && FFocusedNode->FirstChild)
        MoveFocus(GetNextVisible(FFocusedNode), Shift, false);
      else
        SetOffsetX(FOffsetX - kHLine);
      Key = 0;
      return;
    case kVkAdd:
      if (FFocusedNode) SetExpanded(FFocusedNode, true);
      Key = 0;
      return;
    case kVkSubtract:
      if (FFocusedNode) SetExpanded(FFocusedNode, false);
      Key = 0;
      return;
    case VK_SPACE:
      if (FFocusedNode && FOptions->GetMiscOptions().Contains(toCheckSupport)) ToggleCheck(FFocusedNode);
      Key = 0;
      return;
    default: return;
  }
  Key = 0;
  target = std::clamp(target, 0, n - 1);
  MoveFocus(FRows[target], Shift, false);
}

void TBaseVirtualTree::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vert = M.Msg == WM_VSCROLL;
      const int line = vert ? FDefaultNodeHeight : kHLine;
      const int page = vert ? GetTreeRect().Height() : GetClientWidth();
      // The scroll bar position is the negated offset. Each command moves it, and the setters
      // clamp the result, so SB_BOTTOM asks for the full total and lands on the largest scroll
      // allowed. Unknown commands return without scrolling.
      const int pos = -(vert ? FOffsetY : FOffsetX);
      int np = pos;
      switch (LOWORD(M.WParam)) {
        case SB_LINEUP: np -= line; break;
        case SB_LINEDOWN: np += line; break;
        case SB_PAGEUP: np -= page; break;
        case SB_PAGEDOWN: np += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: np = ScrollMessagePos(FHandle, M.Msg, M.WParam); break;
        case SB_TOP: np = 0; break;
        case SB_BOTTOM: np = vert ? GetTotalHeight() : ContentWidth(); break;
        default: M.Result = 0; return;
      }
      if (vert)
        SetOffsetY(-np);
      else
        SetOffsetX(-np);
      M.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL: {
      // Counts whole notches only: a delta of 120 over WHEEL_DELTA is one notch, scrolling three
      // default rows, 54 pixels at 18. A positive delta raises the offset towards 0, moving the
      // content down; a delta below one notch scrolls nothing.
      const int notches = GET_WHEEL_DELTA_WPARAM(M.WParam) / WHEEL_DELTA;
      SetOffsetY(FOffsetY + notches * kWheelRows * FDefaultNodeHeight);
      M.Result = 0;
      return;
    }
    // Arrow keys and characters are delivered to the control instead of being used for dialog
    // navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(M);
      // Selection colours follow the focus.
      Invalidate();
      return;
    // While a resize is in progress, or over a header divider, the split cursor is shown and the
    // message marked handled; elsewhere default processing applies.
    case WM_SETCURSOR:
      if (HandleAllocated()) {
        POINT p;
        GetCursorPos(p);
        const TPoint cp = ScreenToClient(p);
        if (FHeaderResize != NoColumn || (cp.Y >= 0 && cp.Y < HeaderHeight() && HeaderDividerAt(cp.X) != NoColumn)) {
          ::kw::SetCursor(GetScreen()->GetCursors(crHSplit));
          M.Result = TRUE;
          return;
        }
      }
      TCustomControl::Dispatch(M);
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(M);
      // Cells are painted with the control's font, so a font change repaints everything.
      Invalidate();
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

// ---- string and draw trees ------------------------------------------------------------------

TCustomVirtualStringTree::TCustomVirtualStringTree(TComponent* AOwner) : TBaseVirtualTree(AOwner) {}

// Text comes only from OnGetText; without a handler, or for a null node, every cell is empty.
std::string TCustomVirtualStringTree::GetText(PVirtualNode Node, TColumnIndex Column) {
  std::string s;
  if (FOnGetText && Node) FOnGetText(this, Node, Column, ttNormal, s);
  return s;
}

// Cells with empty text draw nothing and skip OnPaintText. OnPaintText works on the canvas as
// PrepareCellCanvas left it, so font changes made there apply to this text. Alignment comes from
// the cell's column, left for NoColumn, and the text is inset by the text margin on both sides, on
// one line, with an ellipsis when cut.
void TCustomVirtualStringTree::DoPaintNode(const TVTPaintInfo& PI) {
  const std::string text = GetText(PI.Node, PI.Column);
  if (text.empty()) return;
  if (FOnPaintText) FOnPaintText(this, PI.Canvas, PI.Node, PI.Column, ttNormal);
  TAlignment align = taLeftJustify;
  auto* cols = GetHeader()->GetColumns();
  if (PI.Column != NoColumn && PI.Column < cols->GetCount()) align = cols->GetItem(PI.Column)->GetAlignment();
  static const unsigned kAlign[] = {0, kDtRight, kDtCenter};
  TRect r{PI.ContentRect.Left + GetTextMargin(), PI.ContentRect.Top, PI.ContentRect.Right - GetTextMargin(),
          PI.ContentRect.Bottom};
  PI.Canvas->GetBrush()->SetStyle(bsClear);
  PI.Canvas->TextRect(r, text, kAlign[align] | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
}

void TCustomVirtualDrawTree::DoPaintNode(const TVTPaintInfo& PI) {
  // The draw tree paints no content itself; without OnDrawNode its cells show only the tree's own
  // decorations.
  if (FOnDrawNode) FOnDrawNode(this, PI);
}

// ---- published properties -------------------------------------------------------------------

namespace {
// The enum name registrations run during static initialisation as the initialiser of kTreeEnums;
// the && chain stops at the first registration that returns false.
const bool kTreeEnums =
    RegisterEnum<TVTPaintOption>(
        "TVTPaintOption",
        {"toHideFocusRect", "toHideSelection", "toHotTrack", "toPopupMode", "toShowBackground", "toShowButtons",
         "toShowDropmark", "toShowHorzGridLines", "toShowRoot", "toShowTreeLines", "toShowVertGridLines",
         "toThemeAware", "toUseBlendedImages", "toGhostedIfUnfocused", "toFullVertGridLines", "toAlwaysHideSelection",
         "toUseBlendedSelection", "toStaticBackground"}) &&
    RegisterEnum<TVTSelectionOption>(
        "TVTSelectionOption",
        {"toDisableDrawSelection", "toExtendedFocus", "toFullRowSelect", "toLevelSelectConstraint",
         "toMiddleClickSelect", "toMultiSelect", "toRightClickSelect", "toSiblingSelectConstraint",
         "toCenterScrollIntoView", "toSimpleDrawSelection", "toAlwaysSelectNode"}) &&
    RegisterEnum<TVTMiscOption>(
        "TVTMiscOption", {"toAcceptOLEDrop", "toCheckSupport", "toEditable", "toFullRepaintOnResize",
                          "toGridExtensions", "toInitOnSave", "toReportMode", "toToggleOnDblClick", "toWheelPanning",
                          "toReadOnly", "toVariableNodeHeight", "toFullRowDrag"}) &&
    RegisterEnum<TVTAutoOption>(
        "TVTAutoOption", {"toAutoDropExpand", "toAutoExpand", "toAutoScroll", "toAutoScrollOnExpand", "toAutoSort",
                          "toAutoSpanColumns", "toAutoTristateTracking", "toAutoHideButtons", "toAutoDeleteMovedNodes",
                          "toDisableAutoscrollOnFocus", "toAutoChangeScale", "toAutoFreeOnCollapse"}) &&
    RegisterEnum<TVTColumnOption>("TVTColumnOption",
                                  {"coAllowClick", "coDraggable", "coEnabled", "coParentBidiMode", "coParentColor",
                                   "coResizable", "coShowDropMark", "coVisible", "coAutoSpring", "coFixed"}) &&
    RegisterEnum<TVTHeaderOption>(
        "TVTHeaderOption",
        {"hoAutoResize", "hoColumnResize", "hoDblClickResize", "hoDrag", "hoHotTrack", "hoOwnerDraw", "hoRestrictDrag",
         "hoShowHint", "hoShowImages", "hoShowSortGlyphs", "hoVisible", "hoFullRepaintOnResize"});
}  // namespace

// Each Default names the value treated as unchanged for streaming; the selection options default
// to the empty set.
KW_PUBLISHED(TCustomVirtualTreeOptions, TPersistent) {
  Property("AutoOptions", &TCustomVirtualTreeOptions::GetAutoOptions, &TCustomVirtualTreeOptions::SetAutoOptions)
      .Default(TCustomVirtualTreeOptions::kDefaultAutoOptions);
  Property("MiscOptions", &TCustomVirtualTreeOptions::GetMiscOptions, &TCustomVirtualTreeOptions::SetMiscOptions)
      .Default(TCustomVirtualTreeOptions::kDefaultMiscOptions);
  Property("PaintOptions", &TCustomVirtualTreeOptions::GetPaintOptions, &TCustomVirtualTreeOptions::SetPaintOptions)
      .Default(TCustomVirtualTreeOptions::kDefaultPaintOptions);
  Property("SelectionOptions", &TCustomVirtualTreeOptions::GetSelectionOptions,
           &TCustomVirtualTreeOptions::SetSelectionOptions)
      .Default(TVTSelectionOptions{});
}
KW_PUBLISHED(TStringTreeOptions, TCustomVirtualTreeOptions) {}

KW_PUBLISHED(TVTColors, TPersistent) {
// Each colour property takes its default from DefaultOf, the same table the constructor fills
// from, so a fresh TVTColors has every property at its default.
#define KW_VT_COLOR_PROP(Name) \
  ColorProperty(#Name, &TVTColors::Get##Name, &TVTColors::Set##Name).Default(TVTColors::DefaultOf(TVTColors::ci##Name))
  KW_VT_COLOR_PROP(BorderColor);
  KW_VT_COLOR_PROP(DisabledColor);
  KW_VT_COLOR_PROP(DropMarkColor);
  KW_VT_COLOR_PROP(DropTargetColor);
  KW_VT_COLOR_PROP(DropTargetBorderColor);
  KW_VT_COLOR_PROP(FocusedSelectionColor);
  KW_VT_COLOR_PROP(FocusedSelectionBorderColor);
  KW_VT_COLOR_PROP(GridLineColor);
  KW_VT_COLOR_PROP(HeaderHotColor);
  KW_VT_COLOR_PROP(HotColor);
  KW_VT_COLOR_PROP(SelectionRectangleBlendColor);
  KW_VT_COLOR_PROP(SelectionRectangleBorderColor);
  KW_VT_COLOR_PROP(SelectionTextColor);
  KW_VT_COLOR_PROP(TreeLineColor);
  KW_VT_COLOR_PROP(UnfocusedSelectionColor);
  KW_VT_COLOR_PROP(UnfocusedSelectionBorderColor);
#undef KW_VT_COLOR_PROP
}

KW_PUBLISHED(TVirtualTreeColumn, TCollectionItem) {
  Property("Alignment", &TVirtualTreeColumn::GetAlignment, &TVirtualTreeColumn::SetAlignment).Default(taLeftJustify);
  Property("MaxWidth", &TVirtualTreeColumn::GetMaxWidth, &TVirtualTreeColumn::SetMaxWidth).Default(10000);
  Property("MinWidth", &TVirtualTreeColumn::GetMinWidth, &TVirtualTreeColumn::SetMinWidth).Default(10);
  Property("Options", &TVirtualTreeColumn::GetOptions, &TVirtualTreeColumn::SetOptions)
      .Default(TVirtualTreeColumn::kDefaultOptions);
  // Position has no single default, because each column takes its own from the collection count in
  // the constructor.
  Property("Position", &TVirtualTreeColumn::GetPosition, &TVirtualTreeColumn::SetPosition).NoDefault();
  Property("Text", &TVirtualTreeColumn::GetText, &TVirtualTreeColumn::SetText);
  Property("Width", &TVirtualTreeColumn::GetWidth, &TVirtualTreeColumn::SetWidth).Default(50);
}

KW_PUBLISHED(TVTHeader, TPersistent) {
  Property("AutoSizeIndex", &TVTHeader::GetAutoSizeIndex, &TVTHeader::SetAutoSizeIndex).Default(NoColumn);
  Property("Columns", &TVTHeader::GetColumns, &TVTHeader::SetColumns);
  Property("Font", &TVTHeader::GetFont, &TVTHeader::SetFont);
  Property("Height", &TVTHeader::GetHeight, &TVTHeader::SetHeight).Default(19);
  Property("MainColumn", &TVTHeader::GetMainColumn, &TVTHeader::SetMainColumn).Default(0);
  Property("Options", &TVTHeader::GetOptions, &TVTHeader::SetOptions)
      .Default(TVTHeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs});
}

// The base and custom tree classes register nothing; KW_VT_PUBLISH below adds the shared
// properties and events to each concrete tree class.
KW_PUBLISHED(TBaseVirtualTree, TCustomControl) {}

// The shared property and event list for both concrete trees; T names the class whose accessors
// are registered.
#define KW_VT_PUBLISH(T)                                                                         \
  Property("BorderStyle", &T::GetBorderStyle, &T::SetBorderStyle).Default(bsSingle);             \
  Property("Colors", &T::GetColors, &T::SetColors);                                              \
  Property("DefaultNodeHeight", &T::GetDefaultNodeHeight, &T::SetDefaultNodeHeight).Default(18); \
  Property("Header", &T::GetHeader, &T::SetHeader);                                              \
  Property("Indent", &T::GetIndent, &T::SetIndent).Default(18);                                  \
  Property("Margin", &T::GetMargin, &T::SetMargin).Default(4);                                   \
  Property("NodeDataSize", &T::GetNodeDataSize, &T::SetNodeDataSize).Default(0);                 \
  Property("RootNodeCount", &T::GetRootNodeCount, &T::SetRootNodeCount).Default(0u);             \
  Property("TextMargin", &T::GetTextMargin, &T::SetTextMargin).Default(4);                       \
  Property("TreeOptions", &T::GetTreeOptions, &T::SetTreeOptions);                               \
  Event("OnAfterCellPaint", &T::GetOnAfterCellPaint, &T::SetOnAfterCellPaint);                   \
  Event("OnBeforeCellPaint", &T::GetOnBeforeCellPaint, &T::SetOnBeforeCellPaint);                \
  Event("OnChange", &T::GetOnChange, &T::SetOnChange);                                           \
  Event("OnChecked", &T::GetOnChecked, &T::SetOnChecked);                                        \
  Event("OnChecking", &T::GetOnChecking, &T::SetOnChecking);                                     \
  Event("OnCollapsed", &T::GetOnCollapsed, &T::SetOnCollapsed);                                  \
  Event("OnExpanded", &T::GetOnExpanded, &T::SetOnExpanded);                                     \
  Event("OnFocusChanged", &T::GetOnFocusChanged, &T::SetOnFocusChanged);                         \
  Event("OnFocusChanging", &T::GetOnFocusChanging, &T::SetOnFocusChanging);                      \
  Event("OnFreeNode", &T::GetOnFreeNode, &T::SetOnFreeNode);                                     \
  Event("OnHeaderClick", &T::GetOnHeaderClick, &T::SetOnHeaderClick);                            \
  Event("OnInitNode", &T::GetOnInitNode, &T::SetOnInitNode);                                     \
  Event("OnMeasureItem", &T::GetOnMeasureItem, &T::SetOnMeasureItem);                            \
  Event("OnNodeClick", &T::GetOnNodeClick, &T::SetOnNodeClick);                                  \
  Event("OnNodeDblClick", &T::GetOnNodeDblClick, &T::SetOnNodeDblClick);                         \
  Event("OnScroll", &T::GetOnScroll, &T::SetOnScroll);                                           \
  Event("OnScrollInfoChange", &T::GetOnScrollInfoChange, &T::SetOnScrollInfoChange)

KW_PUBLISHED(TCustomVirtualStringTree, TBaseVirtualTree) {}
KW_PUBLISHED(TVirtualStringTree, TCustomVirtualStringTree) {
  // The string tree adds its text events to the shared list.
  KW_VT_PUBLISH(TVirtualStringTree);
  Event("OnGetText", &TVirtualStringTree::GetOnGetText, &TVirtualStringTree::SetOnGetText);
  Event("OnPaintText", &TVirtualStringTree::GetOnPaintText, &TVirtualStringTree::SetOnPaintText);
}
KW_PUBLISHED(TCustomVirtualDrawTree, TBaseVirtualTree) {}
KW_PUBLISHED(TVirtualDrawTree, TCustomVirtualDrawTree) {
  // The draw tree adds OnDrawNode, which receives the paint info that DoPaintNode passes on.
  KW_VT_PUBLISH(TVirtualDrawTree);
  Event("OnDrawNode", &TVirtualDrawTree::GetOnDrawNode, &TVirtualDrawTree::SetOnDrawNode);
}
#undef KW_VT_PUBLISH

}  // namespace kw
