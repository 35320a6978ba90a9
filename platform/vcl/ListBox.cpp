/*
 * Implements a list box whose items keep their text, attached object, selection flag and measured
 * height side by side in one vector. Every edit through TListBoxStrings fixes up the owner's
 * current index and anchor, then calls ItemsChanged, which clamps the top index, repaints and
 * republishes the scroll information. Geometry helpers turn indexes into pixels and back for three
 * layouts: one column of fixed height, one column of per-item heights, and several columns of
 * fixed height. Mouse, key and typed-prefix input all funnel into MoveCaret. A nonzero FUpdating
 * count suppresses repaint and scroll updates, and FLastInfo caches the last scroll information so
 * that OnScrollInfoChange fires only on real changes.
 */
#include "platform/vcl/ListBox.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/text/DrawText.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace kw {

namespace {
// Characters typed further apart than this start a new prefix.
constexpr DWORD kPrefixTimeout = 1000;
// Items scrolled per wheel notch in one column; column mode scrolls a whole column per notch
// instead.
constexpr int kWheelLines = 3;
constexpr unsigned kDtVCenter = 0x4, kDtSingleLine = 0x20, kDtNoPrefix = 0x800, kDtEndEllipsis = 0x8000;
}  // namespace

// ---- TListBoxStrings ------------------------------------------------------------------------

void TListBoxStrings::CheckIndex(int Index, int Limit) const {
  // Limit is exclusive. InsertObject passes Count + 1 so that inserting at Count, an append,
  // passes the check.
  if (Index < 0 || Index >= Limit) Error("List index out of bounds (%d)", Index);
}
std::string TListBoxStrings::Get(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[Index].Text;
}
void TListBoxStrings::Put(int Index, const std::string& S) {
  CheckIndex(Index, GetCount());
  // Going through Delete and AddObject clears FItemIndex if this was the current item, and the
  // reinserted item starts unselected.
  if (FListBox->FSorted) {
    // A sorted list keeps its order: the item moves to where its new text belongs.
    TObject* o = FItems[Index].Object;
    Delete(Index);
    AddObject(S, o);
    return;
  }
  // Unsorted lists edit in place, keeping selection and height. A variable-height item is not
  // re-measured here.
  FItems[Index].Text = S;
  FListBox->InvalidateItem(Index);
}
TObject* TListBoxStrings::GetObject(int Index) const {
  CheckIndex(Index, GetCount());
  return FItems[Index].Object;
}
void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index, GetCount());
  FItems[Index].Object = AObject;
}
void TListBoxStrings::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }
void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  CheckIndex(Index, GetCount() + 1);
  // A new item starts unselected with height 0; only the variable style measures it below.
  FItems.insert(FItems.begin() + Index, TItem{S, AObject, false, 0});
  TCustomListBox& lb = *FListBox;
  if (lb.FStyle == lbOwnerDrawVariable) {
    // The handler starts from FItemHeight as its default. The result is clamped to at least 1 so
    // that row arithmetic never meets a zero height.
    int h = lb.FItemHeight;
    lb.MeasureItem(Index, h);
    FItems[Index].Height = std::max(1, h);
  }
  // Indexes after the insertion point move with their items.
  if (lb.FItemIndex >= Index) ++lb.FItemIndex;
  if (lb.FAnchor >= Index) ++lb.FAnchor;
  lb.ItemsChanged();
}
int TListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  int at = GetCount();
  if (FListBox->FSorted) {
    // upper_bound places the new item after every item that compares equal under CompareText, so
    // equal texts keep insertion order. Example: "apple", "cherry" plus "banana" gives at = 1.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), S,
                               [](const std::string& A, const TItem& B) { return CompareText(A, B.Text) < 0; });
    at = static_cast<int>(it - FItems.begin());
  }
  InsertObject(at, S, AObject);
  return at;
}
void TListBoxStrings::Delete(int Index) {
  CheckIndex(Index, GetCount());
  FItems.erase(FItems.begin() + Index);
  TCustomListBox& lb = *FListBox;
  // Removing the current item leaves no current item; a later current item shifts down one.
  if (lb.FItemIndex == Index)
    lb.FItemIndex = -1;
  else if (lb.FItemIndex > Index)
    --lb.FItemIndex;
  // An anchor on or after the deleted item moves back one. An anchor on item 0 being deleted
  // becomes max(-1, -1) = -1.
  if (lb.FAnchor >= Index) lb.FAnchor = std::max(-1, lb.FAnchor - 1);
  lb.ItemsChanged();
}
void TListBoxStrings::Clear() {
  // Clearing an empty list does nothing, so no repaint and no reset of the indexes.
  if (FItems.empty()) return;
  FItems.clear();
  FListBox->FItemIndex = -1;
  FListBox->FAnchor = -1;
  FListBox->FTopIndex = 0;
  FListBox->ItemsChanged();
}
void TListBoxStrings::SetUpdateState(bool Updating) {
  // Nested begin/end calls count up and down. Each end calls ItemsChanged, but that returns at
  // once until the count is back to 0, so only the outermost end refreshes.
  FListBox->FUpdating += Updating ? 1 : -1;
  if (!Updating) FListBox->ItemsChanged();
}

// ---- TCustomListBox ---------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque, csCaptureMouse, csClickEvents};
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The bars show only while the items overflow; a descendant that removes the style keeps
  // the scroll information without native bars.
  Params.Style |= FColumns > 0 ? WS_HSCROLL : WS_VSCROLL;
  // The client edge is applied only at window creation, which is why SetBorderStyle recreates the
  // window.
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // Reads back the style the window really got, so a descendant's CreateParams that removed a
  // scroll style is honoured; UpdateScrollInfo shows or hides only bars recorded here.
  const LONG style = GetWindowLong(FHandle, GWL_STYLE);
  FWantsVScroll = style & WS_VSCROLL;
  FWantsHScroll = style & WS_HSCROLL;
  // A zeroed cache has fMask 0, which UpdateScrollInfo treats as changed, so ScrollInfoChanged
  // fires once after every window creation.
  FLastInfo[0] = FLastInfo[1] = SCROLLINFO{};
  UpdateScrollInfo();
}

void TCustomListBox::SetItemIndex(int Value) {
  // Out-of-range values quietly become -1 instead of raising an error.
  if (Value < -1 || Value >= GetCount()) Value = -1;
  // In single selection the call is skipped only when the item is already marked selected, so
  // setting the current index again restores a cleared flag.
  if (FItemIndex == Value && (FMultiSelect || Value < 0 || FItems->FItems[Value].Selected)) return;
  const int old = FItemIndex;
  FItemIndex = Value;
  // In multiple selection only the caret moves; the selection flags are left alone.
  if (!FMultiSelect) {
    if (old >= 0 && old < GetCount()) FItems->FItems[old].Selected = false;
    if (Value >= 0) FItems->FItems[Value].Selected = true;
  }
  // The anchor follows the caret, so the next Shift range starts from this item.
  FAnchor = Value;
  InvalidateItem(old);
  InvalidateItem(Value);
  if (Value >= 0) ScrollIntoView(Value);
}

void TCustomListBox::SetTopIndex(int Value) {
  Value = std::clamp(Value, 0, MaxTopIndex());
  // Column mode keeps the top at the start of a column. Example: 5 rows per column, Value 12
  // becomes 10.
  if (FColumns > 0) Value -= Value % RowsInColumn();
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  Invalidate();
  UpdateScrollInfo();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Leaving multiple selection keeps only the focused item selected.
  for (int i = 0; i < GetCount(); ++i)
    FItems->FItems[i].Selected = !Value ? i == FItemIndex : FItems->FItems[i].Selected;
  Invalidate();
}

bool TCustomListBox::GetSelected(int Index) const {
  FItems->CheckIndex(Index, GetCount());
  return FItems->FItems[Index].Selected;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  FItems->CheckIndex(Index, GetCount());
  if (!FMultiSelect) {
    // One selection: selecting makes the item current, unselecting clears the current one.
    if (Value)
      SetItemIndex(Index);
    else if (Index == FItemIndex)
      SetItemIndex(-1);
    return;
  }
  // Multiple selection only flips the flag; the caret and anchor stay where they are.
  if (FItems->FItems[Index].Selected == Value) return;
  FItems->FItems[Index].Selected = Value;
  InvalidateItem(Index);
}

int TCustomListBox::GetSelCount() const {
  // -1 marks single-selection mode, where no count is kept.
  if (!FMultiSelect) return -1;
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const TListBoxStrings::TItem& I) { return I.Selected; }));
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  // On an empty list To is -1; SelectRange swaps the bounds and its count check ends the loop at
  // once.
  SelectRange(0, GetCount() - 1, false);
}

void TCustomListBox::SelectAll() {
  if (FMultiSelect) SelectRange(0, GetCount() - 1, true);
}

void TCustomListBox::SelectRange(int From, int To, bool Value) {
  // Either order of bounds works, and the range is clipped to existing items. Only items whose
  // flag actually changes are repainted.
  if (From > To) std::swap(From, To);
  for (int i = std::max(0, From); i <= To && i < GetCount(); ++i) {
    if (FItems->FItems[i].Selected == Value) continue;
    FItems->FItems[i].Selected = Value;
    InvalidateItem(i);
  }
}

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(0, Value);
  if (FColumns == Value) return;
  // Only a switch between zero and nonzero columns changes the bar style chosen in CreateParams,
  // so only that switch needs a new window.
  const bool barChanges = (FColumns > 0) != (Value > 0);
  FColumns = Value;
  // The top is reset because its unit changes between items and whole columns.
  FTopIndex = 0;
  if (barChanges && HandleAllocated()) {
    // The other bar now carries the scroll information.
    ShowScrollBar(FHandle, SB_BOTH, FALSE);
    RecreateWnd();
  }
  Invalidate();
  UpdateScrollInfo();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Entering the variable style measures every item. Leaving it keeps the stored heights, which
  // RowHeight then ignores.
  if (Value == lbOwnerDrawVariable)
    for (int i = 0; i < GetCount(); ++i) {
      int h = FItemHeight;
      MeasureItem(i, h);
      FItems->FItems[i].Height = std::max(1, h);
    }
  ItemsChanged();
}

int TCustomListBox::GetItemHeight() const {
  // Owner-draw styles use the stored FItemHeight as it is.
  if (FStyle != lbStandard) return FItemHeight;
  // The standard style fits the font: its line height and a pixel above and below.
  if (FFontItemHeight == 0) FFontItemHeight = std::max(1, TextHeight(*FFont, "Wg") + 2);
  return FFontItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
  // Heights below 1 are ignored. The standard style stores the value but lays out by the font.
  if (Value < 1 || FItemHeight == Value) return;
  FItemHeight = Value;
  ItemsChanged();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Turning sorting off keeps the current order.
  if (!Value) return;
  auto& v = FItems->FItems;
  // The current item is remembered by text and object and found again after sorting. With
  // identical duplicates, the index lands on the first one.
  const std::string current = FItemIndex >= 0 ? v[FItemIndex].Text : std::string();
  const TObject* currentObj = FItemIndex >= 0 ? v[FItemIndex].Object : nullptr;
  const bool hadCurrent = FItemIndex >= 0;
  // Selection flags and heights move with their items because they live in TItem. stable_sort
  // keeps equal texts in their previous order.
  std::stable_sort(v.begin(), v.end(), [](const TListBoxStrings::TItem& A, const TListBoxStrings::TItem& B) {
    return CompareText(A.Text, B.Text) < 0;
  });
  if (hadCurrent)
    for (int i = 0; i < GetCount(); ++i)
      if (v[i].Text == current && v[i].Object == currentObj) {
        FItemIndex = i;
        break;
      }
  ItemsChanged();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

int TCustomListBox::RowHeight(int Index) const {
  // Per-item heights apply only in the variable style and for valid indexes; everything else gets
  // the uniform height.
  if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < GetCount()) return FItems->FItems[Index].Height;
  return GetItemHeight();
}

// At least one row even when the client area is shorter than an item. Columns always use the
// uniform item height.
int TCustomListBox::RowsInColumn() const { return std::max(1, GetClientHeight() / GetItemHeight()); }

int TCustomListBox::ColumnWidth() const {
  // Integer division. Example: width 121 with 3 columns gives 40-pixel columns, leaving 1 pixel
  // unused.
  return FColumns > 0 ? std::max(1, GetClientWidth() / FColumns) : GetClientWidth();
}

int TCustomListBox::GetRowsPerPage() const {
  // Counts only fully visible rows. Example: client 97, item 16 gives 6.
  if (FStyle != lbOwnerDrawVariable) return std::max(1, GetClientHeight() / GetItemHeight());
  int y = 0, n = 0;
  // Variable heights count items from the current top whose bottoms still fit, so the result
  // depends on FTopIndex.
  for (int i = FTopIndex; i < GetCount(); ++i) {
    y += RowHeight(i);
    if (y > GetClientHeight()) break;
    ++n;
  }
  return std::max(1, n);
}

int TCustomListBox::MaxTopIndex() const {
  const int n = GetCount();
  if (n == 0) return 0;
  if (FColumns > 0) {
    const int rows = RowsInColumn();
    // Example: 23 items with 5 rows per column make 5 columns. With 3 visible, the top may go up
    // to (5 - 3) * 5 = 10.
    const int cols = (n + rows - 1) / rows;
    return std::max(0, cols - FColumns) * rows;
  }
  if (FStyle == lbOwnerDrawVariable) {
    // The last item sits at the bottom: walk up while the items still fit.
    int y = 0, i = n - 1;
    for (; i >= 0; --i) {
      y += RowHeight(i);
      if (y > GetClientHeight()) break;
    }
    // If everything fits, the loop ends at -1 and the top is 0. If the last item alone is taller
    // than the client area, i + 1 is n and the clamp gives n - 1.
    return std::clamp(i + 1, 0, n - 1);
  }
  return std::max(0, n - GetRowsPerPage());
}

int TCustomListBox::ItemAtPos(const TPoint& P, bool Existing) const {
  const TRect client = GetClientRect();
  // Points outside the client area give -1 whatever Existing says.
  if (!client.Contains(P)) return -1;
  const int n = GetCount();
  int index;
  if (FColumns > 0) {
    const int rows = RowsInColumn(), col = P.X / ColumnWidth(), row = P.Y / GetItemHeight();
    // The partial row at the bottom of a column holds no item.
    if (row >= rows) return Existing ? -1 : n;
    index = FTopIndex + col * rows + row;
  } else if (FStyle == lbOwnerDrawVariable) {
    int y = 0;
    index = FTopIndex;
    // Stops at the first item whose bottom lies below P.Y; past the last item, index ends as n.
    for (; index < n; ++index) {
      y += RowHeight(index);
      if (P.Y < y) break;
    }
  } else {
    // Example: top 4, height 16, Y 40 gives 4 + 2 = 6.
    index = FTopIndex + P.Y / GetItemHeight();
  }
  if (index < n) return index;
  return Existing ? -1 : n;
}

TRect TCustomListBox::ItemRect(int Index) const {
  // Index equal to Count is accepted and gives the slot after the last item, matching ItemAtPos
  // returning n.
  if (Index < 0 || Index > GetCount()) return {};
  const int w = GetClientWidth();
  if (FColumns > 0) {
    const int rows = RowsInColumn(), rel = Index - FTopIndex;
    // Floor division keeps items left of the first visible column in negative columns.
    const int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
    const int row = rel - col * rows, cw = ColumnWidth(), h = GetItemHeight();
    return Bounds(col * cw, row * h, cw, h);
  }
  int y = 0;
  if (FStyle == lbOwnerDrawVariable) {
    // Sums heights between the top and Index; items above the top get a negative y.
    if (Index >= FTopIndex)
      for (int i = FTopIndex; i < Index; ++i) y += RowHeight(i);
    else
      for (int i = Index; i < FTopIndex; ++i) y -= RowHeight(i);
  } else {
    y = (Index - FTopIndex) * GetItemHeight();
  }
  return Bounds(0, y, w, RowHeight(Index));
}

void TCustomListBox::ScrollIntoView(int Index) {
  if (Index < 0 || Index >= GetCount()) return;
  // Example: 5 rows, 3 columns, top 0, Index 17 lies in column 3, which is at least 0 + 3, so the
  // top becomes (3 - 3 + 1) * 5 = 5.
  if (FColumns > 0) {
    const int rows = RowsInColumn();
    const int col = Index / rows, first = FTopIndex / rows;
    if (col < first)
      SetTopIndex(col * rows);
    else if (col >= first + FColumns)
      SetTopIndex((col - FColumns + 1) * rows);
    return;
  }
  // An item above the view becomes the new top.
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  if (FStyle == lbOwnerDrawVariable) {
    // Move the top down until the item's bottom fits.
    int top = FTopIndex;
    auto bottomOf = [&](int t) {
      int y = 0;
      for (int i = t; i <= Index; ++i) y += RowHeight(i);
      return y;
    };
    while (top < Index && bottomOf(top) > GetClientHeight()) ++top;
    SetTopIndex(top);
    return;
  }
  const int rows = GetRowsPerPage();
  // Example: top 0, 6 rows, Index 8 gives top 3, so item 8 is the last visible one.
  if (Index >= FTopIndex + rows) SetTopIndex(Index - rows + 1);
}

void TCustomListBox::InvalidateItem(int Index) {
  // Does nothing without a window, during an update or for -1. The background is not erased
  // because Paint covers every pixel itself.
  if (!HandleAllocated() || Index < 0 || Index >= GetCount() || FUpdating) return;
  const TRect r = ItemRect(Index);
  if (IntersectRect(r, GetClientRect()).IsEmpty()) return;
  RECT rr = r;
  InvalidateRect(FHandle, &rr, FALSE);
}

void TCustomListBox::ItemsChanged() {
  if (FUpdating) return;
  // After removals the old top may lie past the new maximum, and the current index may lie past
  // the end.
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  if (FItemIndex >= GetCount()) FItemIndex = -1;
  Invalidate();
  UpdateScrollInfo();
}

void TCustomListBox::Resize() {
  TCustomControl::Resize();
  // A new size changes the rows per page and so the largest valid top.
  FTopIndex = std::clamp(FTopIndex, 0, MaxTopIndex());
  if (FColumns > 0) FTopIndex -= FTopIndex % RowsInColumn();
  Invalidate();
  UpdateScrollInfo();
}

void TCustomListBox::FontChanged() {
  TCustomControl::FontChanged();
  // Only the standard style's item height depends on the font.
  FFontItemHeight = 0;
  if (FStyle == lbStandard) ItemsChanged();
}

void TCustomListBox::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  // Stored heights are scaled before the base class switches to NewPPI. Example: 16 at 96 to 144
  // gives MulDiv(16, 144, 96) = 24.
  if (old > 0 && old != NewPPI) {
    FItemHeight = std::max(1, MulDiv(FItemHeight, NewPPI, old));
    for (auto& it : FItems->FItems) it.Height = std::max(1, MulDiv(it.Height, NewPPI, old));
  }
  TCustomControl::ScaleControlsForDpi(NewPPI);
  FFontItemHeight = 0;
  ItemsChanged();
}

void TCustomListBox::UpdateScrollInfo() {
  if (!HandleAllocated() || FUpdating) return;
  const int n = GetCount();
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  int bar;
  bool overflow;
  if (FColumns > 0) {
    // Counted in columns: the range covers every column, the page the columns shown.
    const int rows = RowsInColumn(), cols = (n + rows - 1) / rows;
    bar = SB_HORZ;
    si.nMin = 0;
    si.nMax = std::max(0, cols - 1);
    si.nPage = static_cast<UINT>(FColumns);
    si.nPos = FTopIndex / rows;
    overflow = cols > FColumns;
  } else {
    bar = SB_VERT;
    si.nMin = 0;
    si.nMax = std::max(0, n - 1);
    si.nPage = static_cast<UINT>(GetRowsPerPage());
    si.nPos = FTopIndex;
    overflow = MaxTopIndex() > 0;
  }
  // Without overflow, range, page and position are zeroed and the mask is kept, so there is
  // nothing to scroll.
  if (!overflow) si = SCROLLINFO{0, si.fMask, 0, 0, 0, 0, 0};
  // Slot 1 caches the vertical bar and slot 0 the horizontal one.
  SCROLLINFO& last = FLastInfo[bar == SB_VERT ? 1 : 0];
  const bool changed =
      last.nMin != si.nMin || last.nMax != si.nMax || last.nPage != si.nPage || last.nPos != si.nPos || last.fMask == 0;
  SetScrollInfo(FHandle, bar, si, TRUE);
  // Bars are shown or hidden only when the window style asked for them; otherwise only the
  // information is set.
  if ((bar == SB_VERT && FWantsVScroll) || (bar == SB_HORZ && FWantsHScroll)) ShowScrollBar(FHandle, bar, overflow);
  last = si;
  // Raised after the cache is updated, so a handler reading the scroll information sees the new
  // values.
  if (changed) ScrollInfoChanged();
}

void TCustomListBox::ScrollInfoChanged() {
  if (FOnScrollInfoChange) FOnScrollInfoChange(this);
}

void TCustomListBox::DoScroll(int Bar, WORD Code, int Pos) {
  // In column mode the horizontal bar counts columns; otherwise the vertical one counts items.
  const bool columns = FColumns > 0;
  // Messages for the bar that carries no information are ignored.
  if ((Bar == SB_HORZ) != columns) return;
  const int unit = columns ? RowsInColumn() : 1;
  const int page = columns ? FColumns : GetRowsPerPage();
  // Works in bar units: columns in column mode, items otherwise. SetTopIndex clamps the result.
  // Example: 5 rows, 3 columns, top 5, page down gives pos 4 and top 20 before clamping.
  int pos = FTopIndex / unit;
  switch (Code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= std::max(1, page); break;
    case SB_PAGEDOWN: pos += std::max(1, page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = Pos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = MaxTopIndex() / unit; break;
    default: return;
  }
  SetTopIndex(pos * unit);
}

void TCustomListBox::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      DoScroll(M.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(M.WParam), ScrollMessagePos(FHandle, M.Msg, M.WParam));
      M.Result = 0;
      return;
    case WM_MOUSEWHEEL: {
      // Integer division drops deltas smaller than one notch instead of collecting them. A
      // positive delta scrolls toward the top.
      const int notches = GET_WHEEL_DELTA_WPARAM(M.WParam) / WHEEL_DELTA;
      if (notches == 0) return;
      if (FColumns > 0)
        SetTopIndex(FTopIndex - notches * RowsInColumn());
      else
        SetTopIndex(FTopIndex - notches * kWheelLines);
      M.Result = 0;
      return;
    }
    // Arrow keys and characters go to KeyDown and KeyPress instead of dialog navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(M);
      // Repaints the current item so its focus cue appears or disappears.
      InvalidateItem(FItemIndex);
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  // Without a handler the height passed in is kept.
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = FCanvas.get();
  // The standard style ignores OnDrawItem, and an owner-draw style without a handler falls through
  // to the text drawing below.
  if (FOnDrawItem && FStyle != lbStandard) {
    // The handler starts from the colours the list would use itself.
    const bool sel = State.Contains(odSelected);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(sel ? clHighlight : FColor);
    c->GetFont()->SetColor(sel ? clHighlightText : FFont->GetColor());
    c->FillRect(Rect);
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  const bool sel = State.Contains(odSelected);
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(sel ? clHighlight : FColor);
  c->FillRect(Rect);
  c->GetBrush()->SetStyle(bsClear);
  // Disabled grey text takes precedence over the highlight text colour, even on a selected
  // background.
  c->GetFont()->SetColor(!FEnabled ? clGrayText : sel ? clHighlightText : FFont->GetColor());
  // The text is inset by 2 pixels on each side.
  TRect tr{Rect.Left + 2, Rect.Top, Rect.Right - 2, Rect.Bottom};
  c->TextRect(tr, FItems->FItems[Index].Text, kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
}

void TCustomListBox::Paint() {
  TCanvas* c = FCanvas.get();
  const TRect client = GetClientRect();
  const TRect clip = c->GetClipRect();
  const int n = GetCount();
  const bool focused = Focused();
  int bottom = 0;  // lowest painted pixel (one column)
  auto paintItem = [&](int i, const TRect& r) {
    // Items outside the clip rectangle are skipped.
    if (IntersectRect(r, clip).IsEmpty()) return;
    TOwnerDrawState st;
    if (FItems->FItems[i].Selected) st += odSelected;
    if (i == FItemIndex && focused) st += odFocus;
    if (!FEnabled) st += odDisabled;
    // The font is reset for each item because DrawItem or the handler may change it.
    c->GetFont()->Assign(FFont.get());
    DrawItem(i, r, st);
    // The caret shows as the focus cue unless the application draws the item itself.
    if (st.Contains(odFocus) && (FStyle == lbStandard || !FOnDrawItem) && (FMultiSelect || ShowsFocusCue()))
      c->DrawFocusRect(r);
  };
  // The background is filled first because the grid of cells need not cover the whole client area.
  if (FColumns > 0) {
    const int rows = RowsInColumn(), cw = ColumnWidth(), h = GetItemHeight();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect(client);
    // One column more than shown when a partial column fits at the right.
    const int cols = FColumns + 1;
    for (int col = 0; col < cols; ++col)
      for (int row = 0; row < rows; ++row) {
        const int i = FTopIndex + col * rows + row;
        // Ends this column. Every later column starts at an even higher index and ends at once
        // too.
        if (i >= n) break;
        paintItem(i, Bounds(col * cw, row * h, cw, h));
      }
    return;
  }
  // Stops once the client area is filled; the last item may be drawn partly.
  for (int i = FTopIndex; i < n && bottom < client.Bottom; ++i) {
    const int h = RowHeight(i);
    paintItem(i, Bounds(0, bottom, client.Width(), h));
    bottom += h;
  }
  if (bottom < client.Bottom) {
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect({0, bottom, client.Right, client.Bottom});
  }
}

void TCustomListBox::MoveCaret(int Index, TShiftState Shift, bool FromMouse) {
  const int n = GetCount();
  if (n == 0) return;
  // An out-of-range Index is clamped rather than ignored.
  Index = std::clamp(Index, 0, n - 1);
  const int old = FItemIndex;
  if (!FMultiSelect) {
    SetItemIndex(Index);
  } else {
    // Example: anchor 2 and Index 5 select items 2 through 5. The anchor stays put, so further
    // Shift moves pivot around the same item.
    if (FExtendedSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
      // A range from the anchor replaces the selection (Ctrl keeps the rest).
      if (!Shift.Contains(ssCtrl)) SelectRange(0, n - 1, false);
      SelectRange(FAnchor, Index, true);
    } else if (Shift.Contains(ssCtrl) || !FExtendedSelect) {
      // A click toggles; keys with Ctrl only move the caret.
      if (FromMouse) SetSelected(Index, !FItems->FItems[Index].Selected);
      FAnchor = Index;
    } else {
      // A plain move in extended mode leaves exactly one item selected.
      SelectRange(0, n - 1, false);
      SetSelected(Index, true);
      FAnchor = Index;
    }
    // Set directly because SetItemIndex would move the anchor and, in multiple selection, skip
    // nothing else.
    FItemIndex = Index;
    InvalidateItem(old);
    InvalidateItem(Index);
    ScrollIntoView(Index);
  }
  // Multiple selection clicks on every move because the selection may have changed even when the
  // caret did not.
  if (old != FItemIndex || FMultiSelect) Click();
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Focus is taken before the selection moves.
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    const int i = ItemAtPos({X, Y}, true);
    // The double-click message leaves the selection alone. MoveCaret raises Click itself, which is
    // why csClicked is cleared.
    if (i >= 0 && !Shift.Contains(ssDouble)) {
      // The click that ends on the item reports it; no second click here.
      FControlState -= csClicked;
      MoveCaret(i, Shift, true);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging with the button held moves the selection along (one selection only; a multiple
  // selection extends from the anchor).
  if (FControlState.Contains(csLButtonDown) && GetCount() > 0) {
    const TRect client = GetClientRect();
    // Dragging above or below one column scrolls one item per mouse-move message.
    if (Y < client.Top && FColumns == 0)
      SetTopIndex(FTopIndex - 1);
    else if (Y >= client.Bottom && FColumns == 0)
      SetTopIndex(FTopIndex + 1);
    // The point is clamped into the client area so that a drag outside still picks the nearest
    // edge item.
    int i =
        ItemAtPos({std::clamp(X, client.Left, client.Right - 1), std::clamp(Y, client.Top, client.Bottom - 1)}, true);
    if (i >= 0 && i != FItemIndex) {
      // Multiple selection without extended select ignores dragging.
      if (!FMultiSelect)
        SetItemIndex(i);
      else if (FExtendedSelect)
        MoveCaret(i, TShiftState{ssShift}, true);
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int n = GetCount();
  if (Key == 0 || n == 0) return;
  // With no current item, Up and Left start from 0 and the rest from -1, so Down selects item 0.
  const int cur = FItemIndex < 0 ? (Key == VK_UP || Key == VK_LEFT ? 0 : -1) : FItemIndex;
  // One column pages by rows per page minus 1, keeping one item in view. Example: 6 rows, current
  // 0, Page Down gives 5.
  const int page = FColumns > 0 ? RowsInColumn() * FColumns : GetRowsPerPage();
  const int rows = FColumns > 0 ? RowsInColumn() : 1;
  int target;
  switch (Key) {
    case VK_UP: target = cur - 1; break;
    case VK_DOWN: target = cur + 1; break;
    case VK_LEFT: target = FColumns > 0 ? cur - rows : cur - 1; break;
    case VK_RIGHT: target = FColumns > 0 ? cur + rows : cur + 1; break;
    case VK_PRIOR: target = cur - std::max(1, page - (FColumns > 0 ? 0 : 1)); break;
    case VK_NEXT: target = cur + std::max(1, page - (FColumns > 0 ? 0 : 1)); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    // Space toggles the caret item only in multiple selection; otherwise the key stays unhandled.
    case VK_SPACE:
      if (FMultiSelect && FItemIndex >= 0) {
        SetSelected(FItemIndex, !FItems->FItems[FItemIndex].Selected);
        FAnchor = FItemIndex;
        Click();
        Key = 0;
      }
      return;
    default: return;
  }
  Key = 0;
  // Example: no current item and Page Up give a negative target, which becomes item 0.
  if (cur < 0 && target < 0) target = 0;
  MoveCaret(std::clamp(target, 0, n - 1), Shift, false);
}

void TCustomListBox::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // Control characters, DEL and an empty list are ignored.
  if (Key < 0x20 || Key == 0x7F || GetCount() == 0) return;
  const DWORD now = GetMessageTime();
  // Unsigned subtraction still gives the right gap when the message time wraps around.
  if (now - FPrefixTime > kPrefixTimeout) FPrefix.clear();
  FPrefixTime = now;
  std::string ch;
  Utf8Append(ch, Key);
  // Typing one letter repeatedly cycles through the items that start with it.
  const bool repeat = FPrefix == ch;
  // Repeating the same single character keeps the prefix one character long.
  if (!repeat) FPrefix += ch;
  const int n = GetCount();
  // A new one-character prefix or a repeat searches after the current item so that it cycles. A
  // longer prefix includes the current item, so typing "ab" stays on "abc" if that item matches.
  const int start = FItemIndex < 0 ? 0 : (repeat || FPrefix.size() == ch.size() ? FItemIndex + 1 : FItemIndex);
  for (int k = 0; k < n; ++k) {
    // The search wraps past the end back to item 0.
    const int i = (start + k) % n;
    if (StartsText(FPrefix, FItems->FItems[i].Text)) {
      MoveCaret(i, {}, false);
      break;
    }
  }
  // The key is consumed even when no item matches.
  Key = 0;
}

// ---- published properties --------------------------------------------------------------------

namespace {
// Kept in a namespace-scope constant so that the style names are registered during static
// initialisation.
const bool kListBoxEnums =
    RegisterEnum<TListBoxStyle>("TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"});
}  // namespace

// The base class publishes nothing of its own.
KW_PUBLISHED(TCustomListBox, TCustomControl) {}

KW_PUBLISHED(TListBox, TCustomListBox) {
  Property("BorderStyle", &TListBox::GetBorderStyle, &TListBox::SetBorderStyle).Default(bsSingle);
  Property("Columns", &TListBox::GetColumns, &TListBox::SetColumns).Default(0);
  Property("ExtendedSelect", &TListBox::GetExtendedSelect, &TListBox::SetExtendedSelect).Default(true);
  Property("IntegralHeight", &TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight).Default(false);
  // Stored only when IsItemHeightStored says so, that is, in the owner-draw styles.
  Property("ItemHeight", &TListBox::GetItemHeight, &TListBox::SetItemHeight)
      .Default(16)
      .Stored(&TListBox::IsItemHeightStored);
  Property("Items", &TListBox::GetItems, &TListBox::SetItems);
  // Written after Items so that the index finds its item when read back.
  Property("ItemIndex", &TListBox::GetItemIndex, &TListBox::SetItemIndex).Default(-1);
  Property("MultiSelect", &TListBox::GetMultiSelect, &TListBox::SetMultiSelect).Default(false);
  Property("Sorted", &TListBox::GetSorted, &TListBox::SetSorted).Default(false);
  Property("Style", &TListBox::GetStyle, &TListBox::SetStyle).Default(lbStandard);
  Property("TopIndex", &TListBox::GetTopIndex, &TListBox::SetTopIndex).Default(0);
  Event("OnDrawItem", &TListBox::GetOnDrawItem, &TListBox::SetOnDrawItem);
  Event("OnMeasureItem", &TListBox::GetOnMeasureItem, &TListBox::SetOnMeasureItem);
  Event("OnScrollInfoChange", &TListBox::GetOnScrollInfoChange, &TListBox::SetOnScrollInfoChange);
}

}  // namespace kw
