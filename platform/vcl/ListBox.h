#pragma once
// The list box: a column of text items (or several columns that scroll sideways), drawn by the
// control or by the application (owner draw, fixed or per-item height).
//   TListBoxStrings   the Items list; keeps each item's selection and height beside its text
//   TCustomListBox    items, selection (single or multiple), top index, scroll information,
//                     keyboard navigation with prefix search, ItemAtPos / ItemRect
//   TListBox          the published class
//
// Scrolling is kept in the window's scroll information (SB_VERT in one column, SB_HORZ in
// column mode, both counted in items or columns) and driven by WM_VSCROLL / WM_HSCROLL /
// WM_MOUSEWHEEL, so a painted bar can mirror and move it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/StringList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/OwnerDraw.h"
#include "platform/win/ScrollInfo.h"

namespace kw {

enum TListBoxStyle : std::uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox;

using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : FListBox(ListBox) {}
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  friend class TCustomListBox;
  struct TItem {
    std::string Text;
    TObject* Object = nullptr;
    bool Selected = false;
    int Height = 0;  // measured height, variable owner draw only
  };
  void CheckIndex(int Index, int Limit) const;
  TCustomListBox* FListBox;
  std::vector<TItem> FItems;
};

class TCustomListBox : public TCustomControl {
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* GetItems() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int GetCount() const { return FItems->GetCount(); }
  void Clear() { FItems->Clear(); }
  // The focused item (the caret in multiple selection), -1 for none.
  int GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The first visible item.
  int GetTopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  bool GetMultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // With multiple selection: Shift extends from the anchor, Ctrl toggles one item.
  bool GetExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value) { FExtendedSelect = Value; }
  bool GetSelected(int Index) const;
  void SetSelected(int Index, bool Value);
  int GetSelCount() const;
  void ClearSelection();
  void SelectAll();
  // 0: one column scrolled vertically; n: items flow down n visible columns, scrolled sideways.
  int GetColumns() const { return FColumns; }
  void SetColumns(int Value);
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // Height of an item in the fixed styles; the standard style follows the font.
  int GetItemHeight() const;
  void SetItemHeight(int Value);
  // The standard style measures its items from the font; only the others keep a height.
  bool IsItemHeightStored() const { return FStyle != lbStandard; }
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool GetIntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // The item at P (client coordinates); with Existing false, the index one past the last
  // item for points below the items. -1 when there is none.
  int ItemAtPos(const TPoint& P, bool Existing) const;
  // The item's rectangle in client coordinates (outside the client area when not visible).
  TRect ItemRect(int Index) const;
  // Items that fit wholly in the client area (one column).
  int GetRowsPerPage() const;
  // Makes Index visible, scrolling as little as possible.
  void ScrollIntoView(int Index);

  const TDrawItemEvent& GetOnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(TDrawItemEvent Value) { FOnDrawItem = std::move(Value); }
  const TMeasureItemEvent& GetOnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMeasureItemEvent Value) { FOnMeasureItem = std::move(Value); }
  // Raised after the range, page or position of the scroll information changed.
  const TNotifyEvent& GetOnScrollInfoChange() const { return FOnScrollInfoChange; }
  void SetOnScrollInfoChange(TNotifyEvent Value) { FOnScrollInfoChange = std::move(Value); }

  void Dispatch(TMessage& Message) override;
  void ScaleControlsForDpi(int NewPPI) override;

 protected:
  friend class TListBoxStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void FontChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  // Paints one item: OnDrawItem in the owner-draw styles, else the text on the selection colour.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // After the scroll information was stored.
  virtual void ScrollInfoChanged();
  // Items changed: Index is where (-1: everything).
  void ItemsChanged();
  void UpdateScrollInfo();
  void DoScroll(int Bar, WORD Code, int Pos);

 private:
  int RowHeight(int Index) const;
  int RowsInColumn() const;
  int ColumnWidth() const;
  int MaxTopIndex() const;
  // Moves the caret to Index as a user would: selection follows, the item comes into view.
  void MoveCaret(int Index, TShiftState Shift, bool FromMouse);
  void SelectRange(int From, int To, bool Value);
  void InvalidateItem(int Index);

  std::unique_ptr<TListBoxStrings> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FAnchor = -1;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  int FColumns = 0;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  mutable int FFontItemHeight = 0;
  bool FSorted = false;
  bool FIntegralHeight = false;
  TBorderStyle FBorderStyle = bsSingle;
  bool FWantsVScroll = false, FWantsHScroll = false;
  int FUpdating = 0;
  // Prefix search: the typed prefix and when its last character came.
  std::string FPrefix;
  DWORD FPrefixTime = 0;
  SCROLLINFO FLastInfo[2];
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
  TNotifyEvent FOnScrollInfoChange;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};

}  // namespace kw
