/*
 * Implements a list view control that lays out an owned list of items in one of four views: icon,
 * small icon, list or report. Items and columns report changes back to the view. The view then
 * drops its cached list column width, clamps the scroll position, repaints and refreshes the
 * scroll bars; a BeginUpdate/EndUpdate count on the items postpones all of this. ItemRect is the
 * one source of geometry, and hit testing, painting, scrolling into view and label editing all go
 * through it. FScrollX/FScrollY change unit with the view: rows and pixels in report, columns in
 * list, vertical pixels in the icon views. The view also keeps the selection, the focused item, a
 * shift-range anchor index, a lazily built in-place editor and a header child that mirrors the
 * columns in report view.
 */
#include "platform/vcl/ListView.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace kw {

namespace {
// Bit flags OR-ed into the format that DrawItem passes to TCanvas::TextRect; kAlign below maps a
// column alignment to one of them.
constexpr unsigned kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtSingleLine = 0x20, kDtNoPrefix = 0x800,
                   kDtEndEllipsis = 0x8000;
// Pixel sizes and steps: check box side, general spacing, minimum icon cell width, icon size used
// when no large image list is set, rows per wheel notch, and the horizontal line-scroll step.
constexpr int kCheck = 13, kGap = 4, kIconCellMin = 75, kLargeDefault = 32, kWheelRows = 3, kHLine = 16;
// Grid line colour, and the fill used for selected items while the control does not have focus.
constexpr TColor kGrid = 0xE3E3E3, kUnfocusedSel = 0xE5E5E5;
constexpr WORD kVkF2 = 0x71;
}  // namespace

// ---- columns --------------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}
// Fields are copied directly, not through the setters, so SetWidth's min/max clamp is not
// reapplied; a single Changed then notifies the collection.
void TListColumn::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TListColumn*>(Source)) {
    FCaption = s->FCaption;
    FWidth = s->FWidth;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    FAlignment = s->FAlignment;
    FImageIndex = s->FImageIndex;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}
void TListColumn::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}
// The minimum is applied first and the maximum last, with 0 meaning no upper limit. With Min 20
// and Max 100, 150 becomes 100 and 5 becomes 20; with Min 80 and Max 50 the maximum wins and the
// width is 50.
void TListColumn::SetWidth(int Value) {
  Value = std::max(Value, FMinWidth);
  if (FMaxWidth > 0) Value = std::min(Value, FMaxWidth);
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}
// A negative minimum is stored as 0. Raising the minimum above the current width pushes the width
// up through SetWidth, which still applies the maximum.
void TListColumn::SetMinWidth(int Value) {
  FMinWidth = std::max(0, Value);
  if (FWidth < FMinWidth) SetWidth(FMinWidth);
}
// 0 removes the limit; a positive limit below the current width shrinks the column through
// SetWidth.
void TListColumn::SetMaxWidth(int Value) {
  FMaxWidth = std::max(0, Value);
  if (FMaxWidth > 0 && FWidth > FMaxWidth) SetWidth(FMaxWidth);
}
void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}
void TListColumn::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TListColumns::TListColumns(TListView* Owner) : TOwnedCollection(Owner, ItemClass<TListColumn>), FOwner(Owner) {}
// Every column change reaches the view here, so captions, widths and alignments are copied back
// into the header sections and the layout is redone.
void TListColumns::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  FOwner->ColumnsChanged();
}

// ---- items ------------------------------------------------------------------------------------------

TListItem::TListItem(TListItems* Owner) : FOwner(Owner), FSubItems(std::make_unique<TStringList>()) {
  // Editing the sub-item strings repaints the item's row. The string list is owned by the item
  // through a unique_ptr, so the captured this outlives any call of this callback.
  FSubItems->SetOnChange([this](TObject*) { Update(); });
}
TListItem::~TListItem() = default;

// Copies go straight into the fields, so no OnChange or OnItemChecked fires; FSelected is not
// copied. Assigning the sub-items also triggers their change callback, and the final Update
// repaints once more.
void TListItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TListItem*>(Source)) {
    FCaption = s->FCaption;
    FSubItems->Assign(s->FSubItems.get());
    FImageIndex = s->FImageIndex;
    FStateIndex = s->FStateIndex;
    FChecked = s->FChecked;
    FData = s->FData;
    Update();
    return;
  }
  TPersistent::Assign(Source);
}
TListView* TListItem::GetListView() const { return FOwner->FOwner; }
// Linear search through the owner's list, so each call costs O(n); it gives -1 when the item is
// not in the list.
int TListItem::GetIndex() const { return FOwner->IndexOf(this); }
// Only items that are actually in the list invalidate their rectangle.
void TListItem::Update() {
  const int i = GetIndex();
  if (i >= 0) GetListView()->InvalidateItem(i);
}
void TListItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // The widest caption sets the list/small-icon column width, so the cached value is marked stale
  // (-1) and recomputed on the next ListColumnWidth call.
  GetListView()->FListColumnWidth = -1;
  Update();
  GetListView()->DoChange(this, ctText);
}
void TListItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Update();
  GetListView()->DoChange(this, ctImage);
}
void TListItem::SetStateIndex(int Value) {
  if (FStateIndex == Value) return;
  FStateIndex = Value;
  Update();
  GetListView()->DoChange(this, ctState);
}
// OnChange (ctState) fires before OnItemChecked, both after the repaint has been requested.
void TListItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Update();
  TListView* lv = GetListView();
  lv->DoChange(this, ctState);
  if (lv->FOnItemChecked) lv->FOnItemChecked(lv, this);
}
// Goes through the view so single-select mode can clear the other selected items and fire the
// selection events.
void TListItem::SetSelected(bool Value) { GetListView()->SelectItem(this, Value); }
bool TListItem::GetFocused() const { return GetListView()->FFocused == this; }
// Clearing focus only takes effect when this item currently holds it; clearing it on another item
// leaves the focus where it is.
void TListItem::SetFocused(bool Value) {
  TListView* lv = GetListView();
  if (Value)
    lv->SetItemFocused(this);
  else if (lv->FFocused == this)
    lv->SetItemFocused(nullptr);
}
TRect TListItem::DisplayRect(TDisplayCode Code) const { return GetListView()->ItemRect(GetIndex(), Code); }
TPoint TListItem::GetPosition() const { return DisplayRect(drBounds).TopLeft(); }
// Returns at once when the bounds are fully inside the items area, or partly inside when PartialOK
// is set. Otherwise the scroll moves by the smallest step that brings the item to the near edge:
// above or left puts it first, below or right puts it last.
void TListItem::MakeVisible(bool PartialOK) {
  TListView* lv = GetListView();
  const TRect r = DisplayRect(drBounds), area = lv->ItemsArea();
  const bool full = area.Contains(r), partial = !IntersectRect(r, area).IsEmpty();
  if (full || (PartialOK && partial)) return;
  switch (lv->FViewStyle) {
    case vsReport: {
      // Report view scrolls in rows. With 10 visible rows, FScrollY 0 and item 25, the new
      // FScrollY is 25-10+1 = 16, so rows 16..25 show and the item is the bottom row.
      const int i = GetIndex(), rows = lv->GetVisibleRowCount();
      lv->SetScroll(lv->FScrollX, i < lv->FScrollY ? i : i - rows + 1);
      break;
    }
    case vsList: {
      // List view scrolls in whole columns; cols is how many list columns fit across, at least 1.
      const int col = GetIndex() / lv->RowsPerColumn();
      const int cols = std::max(1, lv->GetClientWidth() / lv->ListColumnWidth());
      lv->SetScroll(col < lv->FScrollX ? col : col - cols + 1, lv->FScrollY);
      break;
    }
    default: {
      // Icon views scroll in pixels; y is the item's top in content coordinates, and the new
      // position aligns either its top with the area top or its bottom with the area bottom.
      const int y = r.Top - area.Top + lv->FScrollY;
      lv->SetScroll(lv->FScrollX, r.Top < area.Top ? y : y + r.Height() - area.Height());
      break;
    }
  }
}
// Refused when the view is read-only or OnEditing clears allow. Any open edit is closed without
// accepting. MakeVisible runs before the label rectangle is read, because its SetScroll moves the
// rectangle and would itself end the edit if FEditItem were already set.
bool TListItem::EditCaption() {
  TListView* lv = GetListView();
  if (lv->FReadOnly) return false;
  bool allow = true;
  if (lv->FOnEditing) lv->FOnEditing(lv, this, allow);
  if (!allow) return false;
  lv->EndEdit(false);
  MakeVisible(false);
  // The editor is built once and reused; its window procedure is wrapped so the view sees Enter,
  // Esc and loss of focus first.
  if (!lv->FEditor) {
    lv->FEditor = new TEdit(lv);
    lv->FEditor->SetParent(lv);
    // Enter and Esc belong to the editor while it is open.
    TWndMethod inner = lv->FEditor->WindowProc;
    lv->FEditor->WindowProc = [lv, inner](TMessage& M) {
      // Asking for all keys keeps dialog navigation from taking Enter and Esc before the editor
      // sees them.
      if (M.Msg == WM_GETDLGCODE) {
        M.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        return;
      }
      // Enter commits and Esc cancels; the key is not passed to the edit control.
      if (M.Msg == WM_KEYDOWN && (M.WParam == VK_RETURN || M.WParam == VK_ESCAPE)) {
        lv->EndEdit(M.WParam == VK_RETURN);
        return;
      }
      // The character message that follows Enter or Esc is dropped so it does not reach the edit
      // control.
      if (M.Msg == WM_CHAR && (M.WParam == '\r' || M.WParam == 0x1B)) return;
      inner(M);
      // Checked after the inner handler because EndEdit clears FEditItem first. When Enter or Esc
      // moves focus back to the view, the resulting kill-focus finds FEditItem null and does not
      // end the edit a second time.
      if (M.Msg == WM_KILLFOCUS && lv->FEditItem) lv->EndEdit(true);
    };
  }
  lv->FEditItem = this;
  const TRect r = DisplayRect(drLabel);
  // Covers the label rectangle, at least 60 pixels wide so short captions stay editable.
  lv->FEditor->SetBounds(r.Left, r.Top, std::max(r.Width(), 60), r.Height());
  lv->FEditor->SetText(FCaption);
  lv->FEditor->Show();
  if (lv->FEditor->CanFocus()) lv->FEditor->SetFocus();
  return true;
}
// Only cancels when this item is the one being edited; otherwise nothing happens.
void TListItem::CancelEdit() {
  TListView* lv = GetListView();
  if (lv->FEditItem == this) lv->EndEdit(false);
}
void TListItem::Delete() { FOwner->Delete(GetIndex()); }

TListItems::TListItems(TListView* Owner) : FOwner(Owner) {}
TListItems::~TListItems() = default;
TPersistent* TListItems::GetOwner() { return FOwner; }
TListItem* TListItems::GetItem(int Index) const {
  // Out-of-range access throws EListError rather than returning null.
  if (Index < 0 || Index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[Index].get();
}
TListItem* TListItems::Add() { return Insert(GetCount()); }
// The index is clamped, so -5 inserts at the front and anything past the end appends. An anchor at
// or after the insert point moves up one so it keeps naming the same item; -1 is left alone.
TListItem* TListItems::Insert(int Index) {
  Index = std::clamp(Index, 0, GetCount());
  FItems.insert(FItems.begin() + Index, std::make_unique<TListItem>(this));
  if (FOwner->FAnchor >= Index) ++FOwner->FAnchor;
  FOwner->ItemsChanged();
  return FItems[Index].get();
}
// The item is about to be destroyed by the erase, so an edit on it is cancelled and the focus
// pointer is cleared first. The anchor index is dropped if it pointed at this item, or shifted
// down when it lay after it (anchor 5, delete 2 → 4).
void TListItems::Delete(int Index) {
  TListItem* it = GetItem(Index);
  if (FOwner->FEditItem == it) FOwner->EndEdit(false);
  if (FOwner->FFocused == it) FOwner->FFocused = nullptr;
  FItems.erase(FItems.begin() + Index);
  if (FOwner->FAnchor == Index)
    FOwner->FAnchor = -1;
  else if (FOwner->FAnchor > Index)
    --FOwner->FAnchor;
  FOwner->ItemsChanged();
}
// Besides emptying the list, this resets edit, focus, anchor and scroll so nothing refers to a
// destroyed item or to a position past the end.
void TListItems::Clear() {
  if (FItems.empty()) return;
  FOwner->EndEdit(false);
  FOwner->FFocused = nullptr;
  FOwner->FAnchor = -1;
  FItems.clear();
  FOwner->FScrollX = FOwner->FScrollY = 0;
  FOwner->ItemsChanged();
}
int TListItems::IndexOf(const TListItem* Item) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[i].get() == Item) return i;
  return -1;
}
void TListItems::BeginUpdate() { ++FUpdateCount; }
// Extra EndUpdate calls are ignored; only the outermost one triggers the deferred relayout.
void TListItems::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) FOwner->ItemsChanged();
}
// Wrapping the copy in an update means a single relayout however many items are copied.
void TListItems::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TListItems*>(Source)) {
    BeginUpdate();
    Clear();
    for (int i = 0; i < s->GetCount(); ++i) Add()->Assign(s->GetItem(i));
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// Lets the parent list view recompute its items area and scroll bars when the header's size
// changes.
void TListViewHeader::Resize() {
  THeaderControl::Resize();
  if (auto* lv = dynamic_cast<TListView*>(GetParent())) lv->HeaderResized();
}

// ---- TListView ------------------------------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TCustomControl(AOwner),
      FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)) {
  // Default size and window colour; csOpaque lets Paint fill the background itself.
  FWidth = 250;
  FHeight = 150;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque, csReplicatable};
}

// Pointers into items are cleared before the item collection, a member, is destroyed after this
// body.
TListView::~TListView() {
  FEditItem = nullptr;
  FFocused = nullptr;
  // The header and editor are children; they go with the control.
}

void TListView::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Both bars are always requested; UpdateScrollInfo shows or hides them depending on whether
  // content overflows.
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TCustomControl::CreateWnd();
  // The style is read back so UpdateScrollInfo only toggles bars the window actually has. Clearing
  // FLastInfo makes the next scroll update count as a change.
  const LONG style = GetWindowLong(FHandle, GWL_STYLE);
  FWantsVScroll = style & WS_VSCROLL;
  FWantsHScroll = style & WS_HSCROLL;
  FLastInfo[0] = FLastInfo[1] = SCROLLINFO{};
  UpdateHeader();
  UpdateScrollInfo();
}

// References to image lists, the header or the editor are dropped when those components go away.
// Losing the editor also drops FEditItem, so EndEdit returns early.
void TListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  if (AComponent == FStateImages) FStateImages = nullptr;
  if (AComponent == FHeader) FHeader = nullptr;
  if (AComponent == FEditor) {
    FEditor = nullptr;
    FEditItem = nullptr;
  }
}

namespace {
// The free-notification registration moves from the old list to the new one, so the view is told
// if the new list is destroyed.
void SetImageList(TComponent* Self, TCustomImageList*& Field, TCustomImageList* Value) {
  if (Field == Value) return;
  if (Field) Field->RemoveFreeNotification(Self);
  Field = Value;
  if (Value) Value->FreeNotification(Self);
}
}  // namespace

// Row height, list column width and icon cell size all depend on image sizes, so any image list
// change relayouts.
void TListView::SetLargeImages(TCustomImageList* Value) {
  SetImageList(this, FLargeImages, Value);
  ItemsChanged();
}
void TListView::SetSmallImages(TCustomImageList* Value) {
  SetImageList(this, FSmallImages, Value);
  ItemsChanged();
}
void TListView::SetStateImages(TCustomImageList* Value) {
  SetImageList(this, FStateImages, Value);
  ItemsChanged();
}

// Scroll units differ between views, so the position is reset to 0 instead of being carried over;
// an open edit is cancelled because its rectangle no longer applies.
void TListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  EndEdit(false);
  FViewStyle = Value;
  FScrollX = FScrollY = 0;
  UpdateHeader();
  ItemsChanged();
}

// Defines the setters for boolean options whose only effect is layout and repaint.
#define KW_LV_FLAG(Name, Field)           \
  void TListView::Set##Name(bool Value) { \
    if (Field == Value) return;           \
    Field = Value;                        \
    ItemsChanged();                       \
  }
KW_LV_FLAG(Checkboxes, FCheckboxes)
KW_LV_FLAG(RowSelect, FRowSelect)
KW_LV_FLAG(GridLines, FGridLines)
KW_LV_FLAG(HideSelection, FHideSelection)
KW_LV_FLAG(OwnerDraw, FOwnerDraw)
#undef KW_LV_FLAG

void TListView::SetMultiSelect(bool Value) {
  // Turning multi-select off keeps exactly one selection: the focused item if it is selected,
  // otherwise the first selected item in list order. Each removal goes through SelectItem, so
  // OnSelectItem fires for it.
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (!Value) {
    // One selection stays: the focused item's, else the first.
    TListItem* keep = FFocused && FFocused->FSelected ? FFocused : GetSelected();
    for (auto& it : FItems->FItems)
      if (it.get() != keep && it->FSelected) SelectItem(it.get(), false);
  }
}

void TListView::SetShowColumnHeaders(bool Value) {
  if (FShowColumnHeaders == Value) return;
  FShowColumnHeaders = Value;
  UpdateHeader();
  ItemsChanged();
}

void TListView::SetFullDrag(bool Value) {
  FFullDrag = Value;
  // The header's drag-to-reorder follows this flag; a header created later reads it in
  // UpdateHeader.
  if (FHeader) FHeader->SetDragReorder(Value);
}

void TListView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a creation style set in CreateParams, so an existing window must be recreated
  // for it to change.
  if (HandleAllocated()) RecreateWnd();
}

void TListView::DoChange(TListItem* Item, TItemChange Change) {
  if (FOnChange) FOnChange(this, Item, Change);
}

// Header sections are refreshed before the relayout, because the layout reads column widths in
// header order.
void TListView::ColumnsChanged() {
  HeaderSectionsFromColumns();
  ItemsChanged();
}

// Does nothing until the header exists. Sections are trimmed from the end or appended until their
// count equals the column count, then each gets its column's caption, width, alignment and image.
// The header's reorder order is not touched here.
void TListView::HeaderSectionsFromColumns() {
  if (!FHeader) return;
  THeaderSections* s = FHeader->GetSections();
  s->BeginUpdate();
  while (s->GetCount() > FColumns->GetCount()) s->Delete(s->GetCount() - 1);
  while (s->GetCount() < FColumns->GetCount()) s->Add();
  for (int i = 0; i < FColumns->GetCount(); ++i) {
    TListColumn* c = FColumns->GetItem(i);
    THeaderSection* h = s->GetItem(i);
    h->SetText(c->GetCaption());
    h->SetWidth(c->GetWidth());
    h->SetAlignment(c->GetAlignment());
    h->SetImageIndex(c->GetImageIndex());
  }
  s->EndUpdate();
}

void TListView::UpdateHeader() {
  // The header exists only in report view, with headers shown and a window handle; otherwise an
  // existing header is hidden, not destroyed.
  const bool want = FViewStyle == vsReport && FShowColumnHeaders && HandleAllocated();
  if (!want) {
    if (FHeader) FHeader->Hide();
    return;
  }
  if (!FHeader) {
    FHeader = new TListViewHeader(this);
    FHeader->FreeNotification(this);
    FHeader->SetAlign(alNone);
    // Height is the font's text height plus 10 pixels of padding.
    FHeader->SetHeight(TextHeight(*FFont, "Wg") + 10);
    FHeader->SetParentFont(true);
    FHeader->SetDragReorder(FFullDrag);
    FHeader->SetParent(this);
    // A dragged section width is pushed into the column, which clamps it and then calls
    // ColumnsChanged. That writes the clamped width back to the section, so a column with MinWidth
    // 30 dragged to 10 snaps back to 30.
    FHeader->SetOnSectionResize([this](THeaderControl*, THeaderSection* S) {
      if (S->GetIndex() < FColumns->GetCount()) FColumns->GetItem(S->GetIndex())->SetWidth(S->GetWidth());
    });
    FHeader->SetOnSectionClick([this](THeaderControl*, THeaderSection* S) {
      // Column clicks are reported only when ColumnClick is on and the section maps to an existing
      // column.
      if (FColumnClick && FOnColumnClick && S->GetIndex() < FColumns->GetCount())
        FOnColumnClick(this, FColumns->GetItem(S->GetIndex()));
    });
    // A reorder changes where columns and sub-items are drawn, so the whole view repaints.
    FHeader->SetOnSectionEndDrag([this](THeaderControl*, THeaderSection*) { Invalidate(); });
    HeaderSectionsFromColumns();
    HeaderCreated(FHeader);
  }
  // Spans the client width at the top, scrolled sideways by the same pixel offset as the report
  // rows.
  FHeader->SetBounds(0, 0, GetClientWidth(), FHeader->GetHeight());
  FHeader->SetOffsetX(FScrollX);
  FHeader->Show();
}

// The items area starts below the header, so a header size change affects painting and the scroll
// ranges.
void TListView::HeaderResized() {
  Invalidate();
  UpdateScrollInfo();
}

int TListView::HeaderHeight() const {
  // The header only takes space when it is visible and the view is report.
  return FHeader && FHeader->GetVisible() && FViewStyle == vsReport ? FHeader->GetHeight() : 0;
}

TRect TListView::ItemsArea() const {
  TRect r = GetClientRect();
  // The top is clamped to the bottom so a header taller than the client area gives an empty area,
  // never a negative height.
  r.Top = std::min(r.Bottom, r.Top + HeaderHeight());
  return r;
}

std::vector<int> TListView::GetColumnOrder() const {
  // The header's order is used only when it has one entry per column; otherwise the identity order
  // is built, e.g. {0,1,2} for three columns.
  if (FHeader && static_cast<int>(FHeader->GetOrder().size()) == FColumns->GetCount()) return FHeader->GetOrder();
  std::vector<int> v(FColumns->GetCount());
  for (int i = 0; i < FColumns->GetCount(); ++i) v[i] = i;
  return v;
}

int TListView::GetRowHeight() const {
  // Text height plus 4 pixels, raised to fit small images (plus 2) and check boxes (16). With
  // 15-pixel text and 24-pixel small images the row is 26.
  int h = TextHeight(*FFont, "Wg") + 4;
  if (FSmallImages) h = std::max(h, FSmallImages->GetHeight() + 2);
  if (FCheckboxes) h = std::max(h, kCheck + 3);
  return h;
}

int TListView::ListColumnWidth() const {
  // A cached value of -1 means stale. The width is the widest caption plus room for check box,
  // small icon and padding, at least 40. With check boxes, 16-pixel images and a 100-pixel
  // caption: 17 + 20 + 100 + 8 + 8 = 153.
  if (FListColumnWidth >= 0) return FListColumnWidth;
  int w = 0;
  for (const auto& it : FItems->FItems) w = std::max(w, TextWidth(*FFont, it->FCaption));
  const int lead = (FCheckboxes ? kCheck + kGap : 0) + (FSmallImages ? FSmallImages->GetWidth() + kGap : 0);
  FListColumnWidth = std::max(40, lead + w + 2 * kGap + 8);
  return FListColumnWidth;
}

TSize TListView::IconCell() const {
  // Small-icon cells use the list column width and the row height. Icon cells are at least 75
  // pixels wide and tall enough for the image plus two text lines. With 32-pixel images and
  // 15-pixel text a cell is 75 × 72.
  if (FViewStyle == vsSmallIcon) return {ListColumnWidth(), GetRowHeight()};
  const int iw = FLargeImages ? FLargeImages->GetWidth() : kLargeDefault;
  const int ih = FLargeImages ? FLargeImages->GetHeight() : kLargeDefault;
  return {std::max(kIconCellMin, iw + 2 * kGap), ih + 2 * kGap + 2 * TextHeight(*FFont, "Wg") + 2};
}

// At least 1, so narrow windows still lay out one item per line; a 300-pixel client with 75-pixel
// cells gives 4.
int TListView::ItemsPerLine() const { return std::max(1, GetClientWidth() / std::max(1, IconCell().cx)); }

int TListView::RowsPerColumn() const { return std::max(1, ItemsArea().Height() / GetRowHeight()); }

// In icon views this counts items, not rows: a 150-pixel area with 72-pixel cells and 4 per line
// gives 2 × 4 = 8.
int TListView::GetVisibleRowCount() const {
  switch (FViewStyle) {
    case vsReport:
    case vsList: return std::max(1, ItemsArea().Height() / GetRowHeight());
    default: return std::max(1, ItemsArea().Height() / IconCell().cy) * ItemsPerLine();
  }
}

int TListView::ContentWidth() const {
  switch (FViewStyle) {
    // Report width is the sum of column widths, or the client width when there are no columns.
    case vsReport: {
      int w = 0;
      for (int i = 0; i < FColumns->GetCount(); ++i) w += FColumns->GetItem(i)->GetWidth();
      return FColumns->GetCount() > 0 ? w : GetClientWidth();
    }
    case vsList: {
      // List width is the number of columns needed times the column width: 25 items at 10 rows
      // each need 3 columns.
      const int rows = RowsPerColumn();
      return (FItems->GetCount() + rows - 1) / rows * ListColumnWidth();
    }
    default: return GetClientWidth();
  }
}

int TListView::ContentHeight() const {
  switch (FViewStyle) {
    // Only report view scrolls vertically by rows; list view never scrolls vertically, and icon
    // views are lines of cells: 10 items at 4 per line need 3 lines × 72 = 216 pixels.
    case vsReport: return FItems->GetCount() * GetRowHeight();
    case vsList: return ItemsArea().Height();
    default: {
      const int per = ItemsPerLine();
      return (FItems->GetCount() + per - 1) / per * IconCell().cy;
    }
  }
}

TRect TListView::ItemRect(int Index, TDisplayCode Code) const {
  // An out-of-range index gives an empty rectangle rather than throwing.
  if (Index < 0 || Index >= FItems->GetCount()) return {};
  const TRect area = ItemsArea();
  const TListItem* item = FItems->FItems[Index].get();
  TRect b;
  if (FViewStyle == vsIcon) {
    const TSize cell = IconCell();
    const int per = ItemsPerLine();
    b = Bounds(area.Left + (Index % per) * cell.cx, area.Top + (Index / per) * cell.cy - FScrollY, cell.cx, cell.cy);
    const int iw = FLargeImages ? FLargeImages->GetWidth() : kLargeDefault;
    const int ih = FLargeImages ? FLargeImages->GetHeight() : kLargeDefault;
    // The icon is centred in the cell below a gap. The label sits under it, as wide as the caption
    // plus 4 but never wider than the cell.
    const TRect icon = Bounds(b.Left + (cell.cx - iw) / 2, b.Top + kGap, iw, ih);
    const int tw = std::min(cell.cx - 2, TextWidth(*FFont, item->FCaption) + 4);
    const TRect label{b.Left + (cell.cx - tw) / 2, icon.Bottom + 2, b.Left + (cell.cx - tw) / 2 + tw, b.Bottom - 2};
    switch (Code) {
      case drBounds: return b;
      case drIcon: return icon;
      case drLabel: return label;
      case drSelectBounds: return UnionRect(icon, label);
    }
  }
  const int rh = GetRowHeight();
  int col0Left = 0, col0Right = 0;
  switch (FViewStyle) {
    case vsReport: {
      // A report row spans all columns, shifted left by FScrollX pixels and placed by rows from
      // FScrollY: with 19-pixel rows and FScrollY 3, item 5's top is area.Top+38.
      b = Bounds(area.Left - FScrollX, area.Top + (Index - FScrollY) * rh, ContentWidth(), rh);
      // Column 0 wherever the header order put it.
      int x = b.Left;
      col0Left = b.Left;
      col0Right = b.Right;
      // With widths {100,60,80} and header order {2,0,1}, column 0's cell runs from b.Left+80 to
      // b.Left+180.
      for (int c : GetColumnOrder()) {
        const int w = FColumns->GetItem(c)->GetWidth();
        if (c == 0) {
          col0Left = x;
          col0Right = x + w;
        }
        x += w;
      }
      break;
    }
    case vsList: {
      const int rows = RowsPerColumn(), cw = ListColumnWidth();
      // List items fill columns top to bottom: with 10 rows, item 23 is in column 2, row 3, drawn
      // one column from the left when FScrollX is 1.
      b = Bounds(area.Left + (Index / rows - FScrollX) * cw, area.Top + (Index % rows) * rh, cw, rh);
      col0Left = b.Left;
      col0Right = b.Right;
      break;
    }
    default: {
      const int per = ItemsPerLine(), cw = ListColumnWidth();
      // Small-icon cells fill rows left to right, each list-column-wide and one row high, scrolled
      // by pixels.
      b = Bounds(area.Left + (Index % per) * cw, area.Top + (Index / per) * rh - FScrollY, cw, rh);
      col0Left = b.Left;
      col0Right = b.Right;
      break;
    }
  }
  // Inside column 0's cell the icon follows a 2-pixel margin, the check box and any state image;
  // without small images the icon has zero width.
  int x = col0Left + 2;
  if (FCheckboxes) x += kCheck + kGap;
  if (FStateImages && item->FStateIndex >= 0) x += FStateImages->GetWidth();
  const int iw = FSmallImages ? FSmallImages->GetWidth() : 0;
  const TRect icon{x, b.Top, x + iw, b.Bottom};
  int labelRight = col0Right;
  // Outside report view the label shrinks to fit the caption; in report it fills column 0 up to
  // its right edge.
  if (FViewStyle != vsReport)
    labelRight = std::min(col0Right, icon.Right + kGap + TextWidth(*FFont, item->FCaption) + 2 * kGap);
  const TRect label{icon.Right + (iw ? kGap : 0), b.Top, labelRight, b.Bottom};
  switch (Code) {
    case drBounds: return b;
    case drIcon: return icon;
    case drLabel: return label;
    // A full-row selection is used only in report view with RowSelect.
    case drSelectBounds: return FRowSelect && FViewStyle == vsReport ? b : UnionRect(icon, label);
  }
  return b;
}

// A candidate index is worked out from the view's geometry, then confirmed against the item's own
// rectangle. In list view with 10 rows of 19 pixels, 153-pixel columns and FScrollX 1, a point 200
// right and 40 down from the area origin gives row 2, column 2, index 22.
TListItem* TListView::GetItemAt(int X, int Y) const {
  const TRect area = ItemsArea();
  if (!area.Contains({X, Y})) return nullptr;
  int i = -1;
  switch (FViewStyle) {
    case vsReport: i = FScrollY + (Y - area.Top) / GetRowHeight(); break;
    case vsList: {
      const int rows = RowsPerColumn(), row = (Y - area.Top) / GetRowHeight();
      // Points below the last whole row of a list column hit nothing.
      if (row < rows) i = (FScrollX + (X - area.Left) / ListColumnWidth()) * rows + row;
      break;
    }
    default: {
      const TSize cell = IconCell();
      const int col = (X - area.Left) / cell.cx;
      // Points past the last full cell on a line hit nothing.
      if (col < ItemsPerLine()) i = ((Y - area.Top + FScrollY) / cell.cy) * ItemsPerLine() + col;
      break;
    }
  }
  if (i < 0 || i >= FItems->GetCount()) return nullptr;
  // A point on the row but outside what the item shows does not hit it (unless the row selects).
  const TRect r = ItemRect(i, FViewStyle == vsReport ? drBounds : drSelectBounds);
  return r.Contains({X, Y}) ? FItems->FItems[i].get() : nullptr;
}

TListItem* TListView::GetTopItem() const {
  if (FItems->GetCount() == 0) return nullptr;
  switch (FViewStyle) {
    // Clamped to the last item so an outdated scroll position still yields a valid item.
    case vsReport: return FItems->FItems[std::min(FScrollY, FItems->GetCount() - 1)].get();
    case vsList: return FItems->FItems[std::min(FScrollX * RowsPerColumn(), FItems->GetCount() - 1)].get();
    default: return FItems->FItems[std::min(FScrollY / IconCell().cy * ItemsPerLine(), FItems->GetCount() - 1)].get();
  }
}

void TListView::ClampScroll() {
  const TRect area = ItemsArea();
  switch (FViewStyle) {
    case vsReport:
      // Report ranges: rows from 0 to count minus visible rows (25 items, 7 visible → 0..18) and
      // pixels up to the overflow of the columns.
      FScrollY = std::clamp(FScrollY, 0, std::max(0, FItems->GetCount() - GetVisibleRowCount()));
      FScrollX = std::clamp(FScrollX, 0, std::max(0, ContentWidth() - area.Width()));
      break;
    case vsList: {
      const int rows = RowsPerColumn(), cols = (FItems->GetCount() + rows - 1) / rows;
      const int shown = std::max(1, area.Width() / ListColumnWidth());
      // List view clamps whole columns sideways and forces vertical scroll to 0.
      FScrollX = std::clamp(FScrollX, 0, std::max(0, cols - shown));
      FScrollY = 0;
      break;
    }
    default:
      // Icon views clamp vertical pixels and force horizontal scroll to 0.
      FScrollY = std::clamp(FScrollY, 0, std::max(0, ContentHeight() - area.Height()));
      FScrollX = 0;
      break;
  }
}

// The request is clamped first. Only a real move cancels an open edit (its editor would be
// misplaced), shifts the header and repaints.
void TListView::SetScroll(int X, int Y) {
  const int ox = FScrollX, oy = FScrollY;
  FScrollX = X;
  FScrollY = Y;
  ClampScroll();
  if (ox == FScrollX && oy == FScrollY) return;
  EndEdit(false);
  if (FHeader) FHeader->SetOffsetX(FViewStyle == vsReport ? FScrollX : 0);
  Invalidate();
  UpdateScrollInfo();
}

void TListView::Scroll(int DX, int DY) {
  switch (FViewStyle) {
    // Pixel deltas are converted to each view's unit by truncation: DY 30 with 19-pixel rows
    // scrolls one row, and DX is ignored outside report view.
    case vsReport: SetScroll(FScrollX + DX, FScrollY + DY / GetRowHeight()); break;
    case vsList: SetScroll(FScrollX + DX / ListColumnWidth(), 0); break;
    default: SetScroll(0, FScrollY + DY); break;
  }
}

void TListView::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  // The header (a child) is scaled with the other children; the columns follow.
  TCustomControl::ScaleControlsForDpi(NewPPI);
  // Column widths scale by NewPPI/old through SetWidth, so 100 at 96→144 becomes 150, still
  // subject to min and max. Nothing scales when the old value is 0 or unchanged.
  if (old > 0 && old != NewPPI)
    for (int i = 0; i < FColumns->GetCount(); ++i) {
      TListColumn* c = FColumns->GetItem(i);
      c->SetWidth(MulDiv(c->GetWidth(), NewPPI, old));
    }
  ItemsChanged();
}

void TListView::ItemsChanged() {
  // The cache is reset even inside an update so the width is recomputed once the update ends.
  FListColumnWidth = -1;
  if (FItems->FUpdateCount > 0) return;
  ClampScroll();
  Invalidate();
  UpdateScrollInfo();
}

void TListView::Resize() {
  TCustomControl::Resize();
  // The header is resized to the new client width only when it is visible.
  if (FHeader && FHeader->GetVisible()) FHeader->SetBounds(0, 0, GetClientWidth(), FHeader->GetHeight());
  ClampScroll();
  Invalidate();
  UpdateScrollInfo();
}

void TListView::UpdateScrollInfo() {
  // Skipped before the window exists and during updates; ItemsChanged at EndUpdate calls it again.
  if (!HandleAllocated() || FItems->FUpdateCount > 0) return;
  const TRect area = ItemsArea();
  SCROLLINFO v, h;
  v.fMask = h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  bool vOn = false, hOn = false;
  switch (FViewStyle) {
    case vsReport: {
      // Rows vertically, pixels sideways.
      const int rows = GetVisibleRowCount(), n = FItems->GetCount();
      if (n > rows) v = {0, v.fMask, 0, n - 1, static_cast<UINT>(rows), FScrollY, 0}, vOn = true;
      const int w = ContentWidth();
      if (w > area.Width()) h = {0, h.fMask, 0, w - 1, static_cast<UINT>(area.Width()), FScrollX, 0}, hOn = true;
      break;
    }
    case vsList: {
      // Columns sideways.
      const int rows = RowsPerColumn(), cols = (FItems->GetCount() + rows - 1) / rows;
      const int shown = std::max(1, area.Width() / ListColumnWidth());
      if (cols > shown) h = {0, h.fMask, 0, cols - 1, static_cast<UINT>(shown), FScrollX, 0}, hOn = true;
      break;
    }
    default: {
      // Icon views scroll only vertically, in pixels.
      const int ch = ContentHeight();
      if (ch > area.Height()) v = {0, v.fMask, 0, ch - 1, static_cast<UINT>(area.Height()), FScrollY, 0}, vOn = true;
      break;
    }
  }
  // FLastInfo[1] holds the vertical and FLastInfo[0] the horizontal info; the first call after
  // CreateWnd always counts as a change because the stored mask is 0.
  const bool changed = FLastInfo[1].fMask == 0 || FLastInfo[1].nMax != v.nMax || FLastInfo[1].nPage != v.nPage ||
                       FLastInfo[1].nPos != v.nPos || FLastInfo[0].nMax != h.nMax || FLastInfo[0].nPage != h.nPage ||
                       FLastInfo[0].nPos != h.nPos;
  SetScrollInfo(FHandle, SB_VERT, v, TRUE);
  SetScrollInfo(FHandle, SB_HORZ, h, TRUE);
  // Bars are shown or hidden only when the window style includes them.
  if (FWantsVScroll) ShowScrollBar(FHandle, SB_VERT, vOn);
  if (FWantsHScroll) ShowScrollBar(FHandle, SB_HORZ, hOn);
  FLastInfo[1] = v;
  FLastInfo[0] = h;
  if (changed) ScrollInfoChanged();
}

void TListView::ScrollInfoChanged() {
  if (FOnScrollInfoChange) FOnScrollInfoChange(this);
}

// Skipped without a handle and during updates.
void TListView::InvalidateItem(int Index) {
  if (!HandleAllocated() || FItems->FUpdateCount > 0) return;
  RECT r = ItemRect(Index, drBounds);
  // Report rows repaint out to the client's right edge even when the columns are narrower.
  if (FViewStyle == vsReport) r.Right = std::max(r.Right, GetClientWidth());
  InvalidateRect(FHandle, &r, FALSE);
}

// ---- selection ------------------------------------------------------------------------------------

TListItem* TListView::GetSelected() const {
  for (const auto& it : FItems->FItems)
    if (it->FSelected) return it.get();
  return nullptr;
}
// Clears every selection (firing events), then selects and focuses the new item; null only clears
// and leaves focus alone.
void TListView::SetSelected(TListItem* Value) {
  ClearSelection();
  if (Value) {
    SelectItem(Value, true);
    SetItemFocused(Value);
  }
}
int TListView::GetItemIndex() const {
  TListItem* s = GetSelected();
  return s ? s->GetIndex() : -1;
}
// An out-of-range value clears the selection instead of throwing.
void TListView::SetItemIndex(int Value) {
  SetSelected(Value >= 0 && Value < FItems->GetCount() ? FItems->GetItem(Value) : nullptr);
}
int TListView::GetSelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const std::unique_ptr<TListItem>& I) { return I->FSelected; }));
}
void TListView::ClearSelection() {
  for (auto& it : FItems->FItems)
    if (it->FSelected) SelectItem(it.get(), false);
}
void TListView::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& it : FItems->FItems) SelectItem(it.get(), true);
}
// Does nothing for null or an unchanged state. In single-select mode the other selected items are
// cleared first, so their OnSelectItem(false) calls come before this item's OnSelectItem(true).
void TListView::SelectItem(TListItem* Item, bool Value) {
  if (!Item || Item->FSelected == Value) return;
  if (Value && !FMultiSelect)
    for (auto& it : FItems->FItems)
      if (it.get() != Item && it->FSelected) SelectItem(it.get(), false);
  Item->FSelected = Value;
  Item->Update();
  DoChange(Item, ctState);
  if (FOnSelectItem) FOnSelectItem(this, Item, Value);
}
// Both the old and the new item repaint so the focus rectangle moves.
void TListView::SetItemFocused(TListItem* Value) {
  if (FFocused == Value) return;
  TListItem* old = FFocused;
  FFocused = Value;
  if (old) old->Update();
  if (Value) Value->Update();
}

// Does nothing on an empty list; the index is clamped into range.
void TListView::MoveFocus(int Index, TShiftState Shift, bool FromMouse) {
  const int n = FItems->GetCount();
  if (n == 0) return;
  Index = std::clamp(Index, 0, n - 1);
  TListItem* item = FItems->GetItem(Index);
  // Shift with an anchor selects the anchor..Index range; other items are cleared unless Ctrl is
  // also held. With anchor 3 and a shift-click on 6, items 3..6 end up selected and the anchor
  // stays 3.
  if (FMultiSelect && Shift.Contains(ssShift) && FAnchor >= 0) {
    const int a = std::min(FAnchor, Index), b = std::max(FAnchor, Index);
    for (int i = 0; i < n; ++i) {
      const bool in = i >= a && i <= b;
      if (in || !Shift.Contains(ssCtrl))
        SelectItem(FItems->GetItem(i), in || (Shift.Contains(ssCtrl) && FItems->GetItem(i)->FSelected));
    }
  } else if (FMultiSelect && Shift.Contains(ssCtrl)) {
    if (FromMouse) SelectItem(item, !item->FSelected);
    FAnchor = Index;
  } else {
    // Plain navigation leaves only the target selected and makes it the new anchor.
    for (auto& it : FItems->FItems)
      if (it.get() != item && it->FSelected) SelectItem(it.get(), false);
    SelectItem(item, true);
    FAnchor = Index;
  }
  SetItemFocused(item);
  item->MakeVisible(false);
}

// ---- label editing --------------------------------------------------------------------------------

void TListView::EndEdit(bool Accept) {
  // Returns unless an edit is open. FEditItem is cleared before anything else so the kill-focus
  // from hiding the editor does not end the edit a second time.
  TListItem* item = FEditItem;
  if (!item || !FEditor) return;
  FEditItem = nullptr;
  std::string s = FEditor->GetText();
  FEditor->Hide();
  // Focus returns to the view only if the editor held it, so focus that moved elsewhere stays
  // there.
  if (CanFocus() && HandleAllocated() && GetFocus() == FEditor->GetHandle()) SetFocus();
  if (!Accept) return;
  // OnEdited runs before the caption changes; a cancelled edit discards the text without events.
  if (FOnEdited) FOnEdited(this, item, s);
  item->SetCaption(s);
}

// ---- painting ---------------------------------------------------------------------------------------

void TListView::DrawItem(TListItem* Item, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = FCanvas.get();
  // Owner drawing applies only in report view with a handler set; the canvas font is preset and
  // nothing else is drawn.
  if (FOwnerDraw && FViewStyle == vsReport && FOnDrawItem) {
    c->GetFont()->Assign(FFont.get());
    FOnDrawItem(this, Item, Rect, State);
    return;
  }
  const int index = Item->GetIndex();
  const bool sel = State.Contains(odSelected);
  const bool focused = Focused();
  // With HideSelection, the selection is not painted while the control lacks focus.
  const bool showSel = sel && (focused || !FHideSelection);
  const TRect selRect = ItemRect(index, drSelectBounds);
  const TRect label = ItemRect(index, drLabel), icon = ItemRect(index, drIcon);
  c->GetBrush()->SetStyle(bsSolid);
  if (showSel) {
    c->GetBrush()->SetColor(focused ? clHighlight : kUnfocusedSel);
    // Icon view highlights only the label; other views fill the selection rectangle.
    c->FillRect(FViewStyle == vsIcon ? label : selRect);
  }
  // Disabled text is grey, highlighted text is used only when the selection shows and the control
  // has focus, and otherwise the font colour applies.
  const TColor textColor = !FEnabled ? clGrayText : showSel && focused ? clHighlightText : FFont->GetColor();
  if (FViewStyle == vsIcon) {
    if (FLargeImages && Item->FImageIndex >= 0) FLargeImages->Draw(c, icon.Left, icon.Top, Item->FImageIndex, FEnabled);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->Assign(FFont.get());
    c->GetFont()->SetColor(textColor);
    TRect tr = label;
    c->TextRect(tr, Item->FCaption, kDtCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
  } else {
    int x = Rect.Left + 2;
    // Column 0's cell: check box, state image, small icon, caption.
    if (FViewStyle == vsReport)
      x = icon.Left - (FStateImages && Item->FStateIndex >= 0 ? FStateImages->GetWidth() : 0) -
          (FCheckboxes ? kCheck + kGap : 0);
    if (FCheckboxes) {
      // The check box is vertically centred in the row.
      const TRect b = Bounds(x, Rect.Top + (Rect.Height() - kCheck) / 2, kCheck, kCheck);
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(clWindow);
      c->FillRect(b);
      c->GetBrush()->SetColor(0x808080);
      c->FrameRect(b);
      // The tick is two line segments drawn with a 2-pixel pen; the pen width is restored
      // afterwards.
      if (Item->FChecked) {
        c->GetPen()->SetColor(clWindowText);
        c->GetPen()->SetWidth(2);
        c->MoveTo(b.Left + 3, b.Top + 6);
        c->LineTo(b.Left + 5, b.Top + 9);
        c->LineTo(b.Left + 10, b.Top + 3);
        c->GetPen()->SetWidth(1);
      }
      x += kCheck + kGap;
    }
    if (FStateImages && Item->FStateIndex >= 0)
      FStateImages->Draw(c, x, Rect.Top + (Rect.Height() - FStateImages->GetHeight()) / 2, Item->FStateIndex, FEnabled);
    if (FSmallImages && Item->FImageIndex >= 0)
      FSmallImages->Draw(c, icon.Left, Rect.Top + (Rect.Height() - FSmallImages->GetHeight()) / 2, Item->FImageIndex,
                         FEnabled);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->Assign(FFont.get());
    c->GetFont()->SetColor(textColor);
    // Indexed by the column alignment's numeric value: 0 gives no flag, 1 right, 2 centre.
    static const unsigned kAlign[] = {0, kDtRight, kDtCenter};
    TRect tr{label.Left + 2, label.Top, label.Right - kGap, label.Bottom};
    // Only report view with columns takes the caption alignment from column 0.
    const unsigned align0 =
        FViewStyle == vsReport && FColumns->GetCount() > 0 ? kAlign[FColumns->GetItem(0)->GetAlignment()] : 0;
    c->TextRect(tr, Item->FCaption, align0 | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
    if (FViewStyle == vsReport) {
      // Sub-items in the other columns, in the header's order.
      int cx = Rect.Left;
      for (int col : GetColumnOrder()) {
        const int w = FColumns->GetItem(col)->GetWidth();
        // Sub-item k is drawn in column k+1; items with fewer sub-items leave the remaining cells
        // blank.
        if (col > 0 && col - 1 < Item->FSubItems->GetCount()) {
          // Without RowSelect the highlight covers only column 0, so sub-item text goes back to
          // the normal colour.
          if (!(showSel && FRowSelect)) c->GetFont()->SetColor(!FEnabled ? clGrayText : FFont->GetColor());
          TRect sr{cx + 6, Rect.Top, cx + w - 6, Rect.Bottom};
          c->TextRect(sr, Item->FSubItems->Get(col - 1),
                      kAlign[FColumns->GetItem(col)->GetAlignment()] | kDtVCenter | kDtSingleLine | kDtNoPrefix |
                          kDtEndEllipsis);
        }
        cx += w;
      }
    }
  }
  // The focus rectangle is drawn only for the focused item when the control shows focus cues,
  // around the label in icon view.
  if (State.Contains(odFocus) && ShowsFocusCue()) c->DrawFocusRect(FViewStyle == vsIcon ? label : selRect);
}

void TListView::Paint() {
  TCanvas* c = FCanvas.get();
  const TRect area = ItemsArea();
  // Only the items area inside the clip is cleared; the header covers the rest.
  const TRect clip = IntersectRect(c->GetClipRect(), area);
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(FColor);
  c->FillRect(clip);
  const int n = FItems->GetCount();
  if (n == 0) return;
  // The range of items that can show, by view.
  int first = 0, last = n - 1;
  switch (FViewStyle) {
    case vsReport:
      // One extra row covers a partly visible bottom row: with a 140-pixel area and 19-pixel rows,
      // items FScrollY..FScrollY+8.
      first = FScrollY;
      last = std::min(n - 1, FScrollY + area.Height() / GetRowHeight() + 1);
      break;
    case vsList: {
      const int rows = RowsPerColumn();
      // Columns are counted from FScrollX, with two extra for partly visible ones.
      first = FScrollX * rows;
      last = std::min(n - 1, (FScrollX + area.Width() / ListColumnWidth() + 2) * rows - 1);
      break;
    }
    default: {
      const int ch = IconCell().cy, per = ItemsPerLine();
      // Lines of cells are counted from the pixel scroll.
      first = FScrollY / ch * per;
      last = std::min(n - 1, ((FScrollY + area.Height()) / ch + 1) * per - 1);
      break;
    }
  }
  const bool focused = Focused();
  for (int i = first; i <= last; ++i) {
    const TRect r = ItemRect(i, drBounds);
    // Items outside the clip rectangle are skipped.
    if (IntersectRect(r, clip).IsEmpty()) continue;
    TListItem* it = FItems->FItems[i].get();
    TOwnerDrawState st;
    if (it->FSelected) st += odSelected;
    // The focus state is set only while the control itself has focus.
    if (it == FFocused && focused) st += odFocus;
    if (!FEnabled) st += odDisabled;
    DrawItem(it, r, st);
    // A one-pixel line along each row's bottom edge, across the whole area.
    if (FGridLines && FViewStyle == vsReport) {
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(kGrid);
      c->FillRect({area.Left, r.Bottom - 1, area.Right, r.Bottom});
    }
  }
  if (FGridLines && FViewStyle == vsReport) {
    int x = area.Left - FScrollX;
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(kGrid);
    for (int col : GetColumnOrder()) {
      x += FColumns->GetItem(col)->GetWidth();
      // Vertical lines sit at each column's right edge in header order and stop at the last row,
      // capped at the area height.
      c->FillRect({x - 1, area.Top, x, area.Top + std::min(area.Height(), (n - FScrollY) * GetRowHeight())});
    }
  }
}

// ---- input -----------------------------------------------------------------------------------------

void TListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Takes focus first so the selection is drawn as focused.
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only single left presses select; double-clicks and other buttons stop here.
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  TListItem* it = GetItemAt(X, Y);
  if (!it) {
    // A press on the background clears the selection (Ctrl keeps it).
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) ClearSelection();
    return;
  }
  const int i = it->GetIndex();
  if (FCheckboxes && FViewStyle != vsIcon) {
    const TRect icon = ItemRect(i, drIcon);
    // The box ends kGap before any state image and icon and is kCheck wide, as ItemRect lays it
    // out: with the icon at cell offset 19, the box covers offsets 2..14.
    const int boxRight = icon.Left - (FStateImages && it->FStateIndex >= 0 ? FStateImages->GetWidth() : 0) - kGap;
    if (X >= boxRight - kCheck && X < boxRight) {
      // A press on the box only toggles the check, leaving selection and focus as they were.
      it->SetChecked(!it->FChecked);
      return;
    }
  }
  MoveFocus(i, Shift, true);
}

void TListView::KeyDown(WORD& Key, TShiftState Shift) {
  // The base handler runs first and may zero Key to consume it.
  TCustomControl::KeyDown(Key, Shift);
  const int n = FItems->GetCount();
  if (Key == 0 || n == 0) return;
  const int cur = FFocused ? FFocused->GetIndex() : -1;
  const bool icons = FViewStyle == vsIcon || FViewStyle == vsSmallIcon;
  // Up and Down move one line of items in icon views, one item elsewhere; Left and Right in list
  // view jump one column (rows per column).
  const int line = icons ? ItemsPerLine() : 1;
  const int across = FViewStyle == vsList ? RowsPerColumn() : 1;
  // A page in row views is one less than the visible rows so a row overlaps: with 7 visible, PgDn
  // from 2 goes to 8.
  const int page = std::max(1, GetVisibleRowCount() - (icons ? 0 : 1));
  int target;
  switch (Key) {
    case VK_UP: target = cur - line; break;
    case VK_DOWN: target = cur + line; break;
    case VK_LEFT:
      if (FViewStyle == vsReport) {
        // In report view Left and Right scroll sideways by kHLine pixels instead of moving focus.
        SetScroll(FScrollX - kHLine, FScrollY);
        Key = 0;
        return;
      }
      target = cur - across;
      break;
    case VK_RIGHT:
      if (FViewStyle == vsReport) {
        SetScroll(FScrollX + kHLine, FScrollY);
        Key = 0;
        return;
      }
      target = cur + across;
      break;
    case VK_PRIOR: target = cur - page; break;
    case VK_NEXT: target = cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      if (FCheckboxes && FFocused) FFocused->SetChecked(!FFocused->FChecked);
      Key = 0;
      return;
    case kVkF2:
      if (FFocused) FFocused->EditCaption();
      Key = 0;
      return;
    // Keys that are not handled keep their value so other handlers still see them.
    default: return;
  }
  Key = 0;
  // With no focused item, any navigation key goes to the first item.
  if (cur < 0) target = 0;
  MoveFocus(std::clamp(target, 0, n - 1), Shift, false);
}

void TListView::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vert = M.Msg == WM_VSCROLL;
      const WORD code = LOWORD(M.WParam);
      // Units per view: rows or pixels vertically, pixels or columns sideways.
      const bool rowUnits = vert && FViewStyle == vsReport, colUnits = !vert && FViewStyle == vsList;
      const int line = rowUnits || colUnits ? 1 : vert ? GetRowHeight() : kHLine;
      const int page = rowUnits   ? GetVisibleRowCount()
                       : colUnits ? std::max(1, ItemsArea().Width() / ListColumnWidth())
                       : vert     ? ItemsArea().Height()
                                  : GetClientWidth();
      int pos = vert ? FScrollY : FScrollX;
      switch (code) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = ScrollMessagePos(FHandle, M.Msg, M.WParam); break;
        case SB_TOP: pos = 0; break;
        // A very large value that SetScroll clamps to the maximum.
        case SB_BOTTOM: pos = 1 << 30; break;
        // Other codes are acknowledged without scrolling.
        default: M.Result = 0; return;
      }
      if (vert)
        SetScroll(FScrollX, pos);
      else
        SetScroll(pos, FScrollY);
      M.Result = 0;
      return;
    }
    case WM_MOUSEWHEEL: {
      // Partial wheel deltas truncate to 0 notches; a positive delta scrolls back toward the
      // start.
      const int notches = GET_WHEEL_DELTA_WPARAM(M.WParam) / WHEEL_DELTA;
      switch (FViewStyle) {
        case vsReport: SetScroll(FScrollX, FScrollY - notches * kWheelRows); break;
        case vsList: SetScroll(FScrollX - notches, 0); break;
        // Icon views scroll kWheelRows rows' worth of pixels per notch.
        default: SetScroll(0, FScrollY - notches * kWheelRows * GetRowHeight()); break;
      }
      M.Result = 0;
      return;
    }
    // Arrow keys and characters go to the control instead of dialog navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(M);
      // Selection colours depend on focus, so the whole view repaints.
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(M);
      // Row height and cell sizes depend on the font.
      ItemsChanged();
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

// ---- published properties ---------------------------------------------------------------------------

namespace {
// Registers the TViewStyle value names at static initialisation, in enum order.
const bool kListViewEnums = RegisterEnum<TViewStyle>("TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"});
}  // namespace

// Declares the streamed column properties and their default values.
KW_PUBLISHED(TListColumn, TCollectionItem) {
  Property("Alignment", &TListColumn::GetAlignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  Property("Caption", &TListColumn::GetCaption, &TListColumn::SetCaption);
  Property("ImageIndex", &TListColumn::GetImageIndex, &TListColumn::SetImageIndex).Default(-1);
  Property("MaxWidth", &TListColumn::GetMaxWidth, &TListColumn::SetMaxWidth).Default(0);
  Property("MinWidth", &TListColumn::GetMinWidth, &TListColumn::SetMinWidth).Default(0);
  Property("Width", &TListColumn::GetWidth, &TListColumn::SetWidth).Default(50);
}

// Items are written as one list: per item its caption, image, state image, check and sub-items.
KW_PUBLISHED(TListItems, TPersistent) {
  // Reading clears the list and rebuilds it in the writer's field order, inside one update. On any
  // exception EndUpdate still runs before rethrowing. Fields go through the setters, so OnChange
  // and OnItemChecked fire during loading.
  DefineProperty(
      "Data",
      [](TListItems& L, TReader& R) {
        L.BeginUpdate();
        try {
          L.Clear();
          R.ReadListBegin();
          while (!R.EndOfList()) {
            TListItem* it = L.Add();
            it->SetCaption(R.ReadString());
            it->SetImageIndex(static_cast<int>(R.ReadInteger()));
            it->SetStateIndex(static_cast<int>(R.ReadInteger()));
            it->SetChecked(R.ReadBoolean());
            const std::int64_t subs = R.ReadInteger();
            // The stored sub-item count is checked against 0..1,000,000 before any strings are
            // read.
            if (subs < 0 || subs > 1'000'000) R.Error("Invalid sub-item count");
            for (std::int64_t k = 0; k < subs; ++k) it->GetSubItems()->Add(R.ReadString());
          }
          R.ReadListEnd();
        } catch (...) {
          L.EndUpdate();
          throw;
        }
        L.EndUpdate();
      },
      [](TListItems& L, TWriter& W) {
        W.WriteListBegin();
        for (int i = 0; i < L.GetCount(); ++i) {
          TListItem* it = L.GetItem(i);
          W.WriteString(it->GetCaption());
          W.WriteInteger(it->GetImageIndex());
          W.WriteInteger(it->GetStateIndex());
          W.WriteBoolean(it->GetChecked());
          W.WriteInteger(it->GetSubItems()->GetCount());
          for (int k = 0; k < it->GetSubItems()->GetCount(); ++k) W.WriteString(it->GetSubItems()->Get(k));
        }
        W.WriteListEnd();
      },
      [](TListItems& L) { return L.GetCount() > 0; });
}

// Declares the view's streamed properties with their defaults, and its events.
KW_PUBLISHED(TListView, TCustomControl) {
  Property("BorderStyle", &TListView::GetBorderStyle, &TListView::SetBorderStyle).Default(bsSingle);
  Property("Checkboxes", &TListView::GetCheckboxes, &TListView::SetCheckboxes).Default(false);
  Property("ColumnClick", &TListView::GetColumnClick, &TListView::SetColumnClick).Default(true);
  Property("Columns", &TListView::GetColumns, &TListView::SetColumns);
  Property("FullDrag", &TListView::GetFullDrag, &TListView::SetFullDrag).Default(false);
  Property("GridLines", &TListView::GetGridLines, &TListView::SetGridLines).Default(false);
  Property("HideSelection", &TListView::GetHideSelection, &TListView::SetHideSelection).Default(true);
  Property("HotTrack", &TListView::GetHotTrack, &TListView::SetHotTrack).Default(false);
  Property("Items", &TListView::GetItems, &TListView::SetItems);
  Property("LargeImages", &TListView::GetLargeImages, &TListView::SetLargeImages);
  Property("MultiSelect", &TListView::GetMultiSelect, &TListView::SetMultiSelect).Default(false);
  Property("OwnerDraw", &TListView::GetOwnerDraw, &TListView::SetOwnerDraw).Default(false);
  Property("ReadOnly", &TListView::GetReadOnly, &TListView::SetReadOnly).Default(false);
  Property("RowSelect", &TListView::GetRowSelect, &TListView::SetRowSelect).Default(false);
  Property("ShowColumnHeaders", &TListView::GetShowColumnHeaders, &TListView::SetShowColumnHeaders).Default(true);
  Property("SmallImages", &TListView::GetSmallImages, &TListView::SetSmallImages);
  Property("StateImages", &TListView::GetStateImages, &TListView::SetStateImages);
  Property("ViewStyle", &TListView::GetViewStyle, &TListView::SetViewStyle).Default(vsIcon);
  Event("OnChange", &TListView::GetOnChange, &TListView::SetOnChange);
  Event("OnColumnClick", &TListView::GetOnColumnClick, &TListView::SetOnColumnClick);
  Event("OnDrawItem", &TListView::GetOnDrawItem, &TListView::SetOnDrawItem);
  Event("OnEdited", &TListView::GetOnEdited, &TListView::SetOnEdited);
  Event("OnEditing", &TListView::GetOnEditing, &TListView::SetOnEditing);
  Event("OnItemChecked", &TListView::GetOnItemChecked, &TListView::SetOnItemChecked);
  Event("OnScrollInfoChange", &TListView::GetOnScrollInfoChange, &TListView::SetOnScrollInfoChange);
  Event("OnSelectItem", &TListView::GetOnSelectItem, &TListView::SetOnSelectItem);
}

}  // namespace kw
