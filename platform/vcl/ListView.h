#pragma once
// The list view: items with sub-items, images and check boxes shown as large icons, small
// icons, a list of columns or a report with a column header.
//   TListColumn / TListColumns  the report's columns
//   TListItem / TListItems      items: caption, sub-items, images, check, selection, focus
//   TListViewHeader             the report's header: a header control of its own window
//   TListView                   layout per view, item rectangles, selection, label editing,
//                               pixel and line scrolling through the window's scroll information
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/OwnerDraw.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/ScrollInfo.h"

namespace kw {

class TListView;
class TListItems;
class TCustomImageList;

enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum TDisplayCode : std::uint8_t { drBounds, drIcon, drLabel, drSelectBounds };
enum TItemChange : std::uint8_t { ctText, ctImage, ctState };

class TListColumn : public TCollectionItem {
 public:
  explicit TListColumn(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  std::string GetDisplayName() const override {
    return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
  }

 private:
  std::string FCaption;
  int FWidth = 50, FMinWidth = 0, FMaxWidth = 0;
  TAlignment FAlignment = taLeftJustify;
  int FImageIndex = -1;
};

class TListColumns : public TOwnedCollection {
 public:
  explicit TListColumns(TListView* Owner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* GetItem(int Index) const { return static_cast<TListColumn*>(TCollection::GetItem(Index)); }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TListView* FOwner;
};

class TListItem : public TPersistent {
 public:
  explicit TListItem(TListItems* Owner);
  ~TListItem() override;
  void Assign(TPersistent* Source) override;
  TListView* GetListView() const;
  int GetIndex() const;
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TStrings* GetSubItems() const { return FSubItems.get(); }
  void SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int GetStateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetSelected() const { return FSelected; }
  void SetSelected(bool Value);
  bool GetFocused() const;
  void SetFocused(bool Value);
  void* GetData() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  // The item's rectangle of the given kind, client coordinates.
  TRect DisplayRect(TDisplayCode Code) const;
  // Top-left of the item in the icon views, client coordinates.
  TPoint GetPosition() const;
  void MakeVisible(bool PartialOK);
  // Starts editing the caption in place; false when the view refuses.
  bool EditCaption();
  void CancelEdit();
  void Update();
  void Delete();

 private:
  friend class TListItems;
  friend class TListView;
  TListItems* FOwner;
  std::string FCaption;
  std::unique_ptr<TStringList> FSubItems;
  int FImageIndex = -1, FStateIndex = -1;
  bool FChecked = false, FSelected = false;
  void* FData = nullptr;
};

class TListItems : public TPersistent {
 public:
  explicit TListItems(TListView* Owner);
  ~TListItems() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TListView* GetOwnerView() const { return FOwner; }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TListItem* GetItem(int Index) const;
  TListItem* operator[](int Index) const { return GetItem(Index); }
  TListItem* Add();
  TListItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  int IndexOf(const TListItem* Item) const;
  void BeginUpdate();
  void EndUpdate();

 private:
  friend class TListItem;
  friend class TListView;
  TListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FUpdateCount = 0;
};

// The report's header; a descendant may draw its sections or change its height.
class TListViewHeader : public THeaderControl {
 public:
  explicit TListViewHeader(TComponent* AOwner) : THeaderControl(AOwner) {}
  void Resize() override;
};

using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, std::string& S)>;
using TLVCheckedItemEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVDrawItemEvent =
    std::function<void(TListView* Sender, TListItem* Item, const TRect& Rect, TOwnerDrawState State)>;

class TListView : public TCustomControl {
 public:
  explicit TListView(TComponent* AOwner);
  ~TListView() override;

  TListItems* GetItems() const { return FItems.get(); }
  void SetItems(TListItems* Value) { FItems->Assign(Value); }
  TListColumns* GetColumns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
  TViewStyle GetViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  TCustomImageList* GetLargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* GetSmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* GetStateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  bool GetCheckboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool GetRowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool GetGridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool GetColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value) { FColumnClick = Value; }
  // Header sections may be dragged into a new column order.
  bool GetFullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value);
  bool GetHotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  TListItem* GetSelected() const;
  void SetSelected(TListItem* Value);
  TListItem* GetItemFocused() const { return FFocused; }
  void SetItemFocused(TListItem* Value);
  int GetItemIndex() const;
  void SetItemIndex(int Value);
  int GetSelCount() const;
  void ClearSelection();
  void SelectAll();

  // Geometry.
  TListItem* GetItemAt(int X, int Y) const;
  // Rows that fit wholly (report and list); items per page in the icon views.
  int GetVisibleRowCount() const;
  TListItem* GetTopItem() const;
  // Scrolls by pixels; the report and list views scroll whole rows and columns.
  void Scroll(int DX, int DY);
  TPoint GetViewOrigin() const { return {FScrollX, FScrollY}; }
  int GetRowHeight() const;
  // The report header: a window of its own, present in the report view with headers shown.
  TListViewHeader* GetHeader() const { return FHeader; }
  // Column indexes left to right (dragged order).
  std::vector<int> GetColumnOrder() const;
  // The item whose caption is being edited, or nullptr.
  TListItem* GetEditingItem() const { return FEditItem; }
  bool IsEditing() const { return FEditItem != nullptr; }
  TEdit* GetEditor() const { return FEditor; }

  const TLVChangeEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TLVChangeEvent V) { FOnChange = std::move(V); }
  const TLVSelectItemEvent& GetOnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(TLVSelectItemEvent V) { FOnSelectItem = std::move(V); }
  const TLVColumnClickEvent& GetOnColumnClick() const { return FOnColumnClick; }
  void SetOnColumnClick(TLVColumnClickEvent V) { FOnColumnClick = std::move(V); }
  const TLVEditingEvent& GetOnEditing() const { return FOnEditing; }
  void SetOnEditing(TLVEditingEvent V) { FOnEditing = std::move(V); }
  const TLVEditedEvent& GetOnEdited() const { return FOnEdited; }
  void SetOnEdited(TLVEditedEvent V) { FOnEdited = std::move(V); }
  const TLVCheckedItemEvent& GetOnItemChecked() const { return FOnItemChecked; }
  void SetOnItemChecked(TLVCheckedItemEvent V) { FOnItemChecked = std::move(V); }
  const TLVDrawItemEvent& GetOnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TLVDrawItemEvent V) { FOnDrawItem = std::move(V); }
  // Raised after the scroll information of either bar was stored.
  const TNotifyEvent& GetOnScrollInfoChange() const { return FOnScrollInfoChange; }
  void SetOnScrollInfoChange(TNotifyEvent V) { FOnScrollInfoChange = std::move(V); }

  void Dispatch(TMessage& Message) override;
  void ScaleControlsForDpi(int NewPPI) override;
  void ItemsChanged();
  void ColumnsChanged();
  void HeaderResized();
  void UpdateScrollInfo();
  // Ends label editing: keeps the text (OnEdited may change it) or throws it away.
  void EndEdit(bool Accept);

 protected:
  friend class TListItem;
  friend class TListItems;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Paints one item; OnDrawItem draws it instead in an owner-drawn report.
  virtual void DrawItem(TListItem* Item, const TRect& Rect, TOwnerDrawState State);
  // The header was made (report view with headers shown); descendants may hook it here.
  virtual void HeaderCreated(TListViewHeader* Header) { (void)Header; }
  virtual void ScrollInfoChanged();
  TRect ItemRect(int Index, TDisplayCode Code) const;
  void InvalidateItem(int Index);

 private:
  void UpdateHeader();
  void HeaderSectionsFromColumns();
  int HeaderHeight() const;
  // Where the items are drawn: the client area below the header.
  TRect ItemsArea() const;
  // Cell size and items per line of the icon views, the column width of the list view.
  TSize IconCell() const;
  int ItemsPerLine() const;
  int ListColumnWidth() const;
  int RowsPerColumn() const;
  int ContentWidth() const;
  int ContentHeight() const;
  void ClampScroll();
  void SetScroll(int X, int Y);
  void SelectItem(TListItem* Item, bool Value);
  void MoveFocus(int Index, TShiftState Shift, bool FromMouse);
  void DoChange(TListItem* Item, TItemChange Change);

  std::unique_ptr<TListItems> FItems;
  std::unique_ptr<TListColumns> FColumns;
  TViewStyle FViewStyle = vsIcon;
  TCustomImageList *FLargeImages = nullptr, *FSmallImages = nullptr, *FStateImages = nullptr;
  bool FCheckboxes = false, FMultiSelect = false, FRowSelect = false, FGridLines = false, FHideSelection = true,
       FReadOnly = false, FShowColumnHeaders = true, FColumnClick = true, FFullDrag = false, FHotTrack = false,
       FOwnerDraw = false;
  TBorderStyle FBorderStyle = bsSingle;
  TListItem* FFocused = nullptr;
  int FAnchor = -1;
  // Scroll position: pixels in the icon views and horizontally in the report; rows in the
  // report (FScrollY counts rows) and columns in the list (FScrollX counts columns).
  int FScrollX = 0, FScrollY = 0;
  TListViewHeader* FHeader = nullptr;
  TEdit* FEditor = nullptr;
  TListItem* FEditItem = nullptr;
  mutable int FListColumnWidth = -1;
  bool FWantsVScroll = false, FWantsHScroll = false;
  SCROLLINFO FLastInfo[2];
  TLVChangeEvent FOnChange;
  TLVSelectItemEvent FOnSelectItem;
  TLVColumnClickEvent FOnColumnClick;
  TLVEditingEvent FOnEditing;
  TLVEditedEvent FOnEdited;
  TLVCheckedItemEvent FOnItemChecked;
  TLVDrawItemEvent FOnDrawItem;
  TNotifyEvent FOnScrollInfoChange;
};

}  // namespace kw
