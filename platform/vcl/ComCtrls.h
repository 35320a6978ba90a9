#pragma once
// Common controls: pages with tabs and the column header.
//   TCM_*            the tab control's messages: item rectangles, the page area, hit tests and
//                    the tab size go through them, so a descendant's WndProc can adjust them
//   TTabSheet        one page; its tab shows its Caption while TabVisible
//   TPageControl     a row of tabs on any side (one or several lines) over stacked pages
//   THeaderSection   one column of a header: text, width, alignment, image
//   THeaderControl   a row of sections that can be resized and dragged into a new order
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

namespace kw {

class TPageControl;
class TCustomImageList;

// ---- tab control messages -------------------------------------------------------------------

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // W: visible tab index, L: TRect*; result TRUE/FALSE
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;    // result: visible index of the selected tab or -1
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;    // W: visible index; no notification; result: old
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;      // L: TTCHitTestInfo*; result: visible index or -1
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;   // W: FALSE (window to page area), L: TRect*
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;  // L: width low word, height high word; result: old

constexpr UINT TCHT_NOWHERE = 1, TCHT_ONITEM = 6;
struct TTCHitTestInfo {
  TPoint pt;
  UINT flags = 0;
};

enum TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle : std::uint8_t { tsTabs, tsButtons, tsFlatButtons };

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent = std::function<void(TPageControl* Control, int TabIndex, const TRect& Rect, bool Active)>;

// ---- TTabSheet ------------------------------------------------------------------------------

class TTabSheet : public TCustomControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* GetPageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // Position among the pages of the page control (-1 without one).
  int GetPageIndex() const;
  void SetPageIndex(int Value);
  // Position among the visible tabs, -1 while the tab is hidden.
  int GetTabIndex() const;
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool GetHighlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  void SetParent(TWinControl* AParent) override;
  void Dispatch(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
  bool FHighlighted = false;
};

// ---- TPageControl ---------------------------------------------------------------------------

class TPageControl : public TCustomControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int GetPageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* GetPage(int Index) const;
  TTabSheet* GetActivePage() const { return FActivePage; }
  // Shows the page without asking OnChanging and without OnChange, as code does.
  void SetActivePage(TTabSheet* Value);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The selected tab among the visible tabs, -1 for none.
  int GetTabIndex() const;
  void SetTabIndex(int Value);
  int GetVisibleTabCount() const;

  // Fixed tab size; 0 sizes each tab by its caption.
  int GetTabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);
  int GetTabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  TTabPosition GetTabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  bool GetMultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  TTabStyle GetStyle() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  bool GetHotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // Multi-line rows keep their natural width instead of filling the line.
  bool GetRaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool GetScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value) { FScrollOpposite = Value; }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  // Rectangle of the visible tab Index in client coordinates (empty when there is none).
  TRect TabRect(int Index);
  // The visible tab at (X, Y), -1 for none.
  int IndexOfTabAt(int X, int Y);
  // The area the pages fill.
  TRect GetDisplayRect();
  // Moves to the next (previous) page, wrapping, with OnChanging and OnChange.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // The row of tabs is wider than the control (one line): the first tab shown.
  int GetFirstVisibleTab() const { return FFirstTab; }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TTabChangingEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TTabChangingEvent Value) { FOnChanging = std::move(Value); }
  const TDrawTabEvent& GetOnDrawTab() const { return FOnDrawTab; }
  void SetOnDrawTab(TDrawTabEvent Value) { FOnDrawTab = std::move(Value); }

  void Dispatch(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;
  void ScaleControlsForDpi(int NewPPI) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 protected:
  friend class TTabSheet;
  // Asked before the user's change of page (OnChanging); false keeps the page.
  virtual bool CanChange();
  // After the user's change of page (OnChange).
  virtual void Change();
  void Paint() override;
  void Resize() override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);
  void TabsChanged();

 private:
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int NewIndex);
  // The user's change: asks, shows, reports. False when refused.
  bool ChangeActivePage(TTabSheet* Page);
  void ShowActivePage();
  void LayoutTabs();
  void LayoutPages();
  std::vector<TTabSheet*> VisibleTabs() const;
  TSize TabSize(const TTabSheet* Page) const;
  // The band the tabs take along their side (thickness in pixels).
  int BandThickness();
  bool Horizontal() const { return FTabPosition == tpTop || FTabPosition == tpBottom; }
  bool ScrollArrowsShown();
  TRect ScrollArrowRect(int Which);

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  int FTabHeight = 0, FTabWidth = 0;
  // The size TCM_SETITEMSIZE asked for (0: by caption).
  int FItemWidth = 0, FItemHeight = 0;
  TTabPosition FTabPosition = tpTop;
  bool FMultiLine = false;
  TTabStyle FStyle = tsTabs;
  bool FHotTrack = false;
  bool FOwnerDraw = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  TCustomImageList* FImages = nullptr;
  int FFirstTab = 0;
  int FHotTab = -1;
  // Tab rectangles by visible index, valid while FLayoutValid.
  std::vector<TRect> FTabRects;
  int FBand = 0;
  bool FLayoutValid = false;
  TNotifyEvent FOnChange;
  TTabChangingEvent FOnChanging;
  TDrawTabEvent FOnDrawTab;
};

// ---- THeaderControl -------------------------------------------------------------------------

class THeaderControl;
class THeaderSections;

class THeaderSection : public TCollectionItem {
 public:
  explicit THeaderSection(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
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
  bool GetAllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  // Left edge in the header's current order.
  int GetLeft() const;
  int GetRight() const { return GetLeft() + FWidth; }
  std::string GetDisplayName() const override { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

 private:
  std::string FText;
  int FWidth = 50;
  int FMinWidth = 0, FMaxWidth = 10000;
  TAlignment FAlignment = taLeftJustify;
  int FImageIndex = -1;
  bool FAllowClick = true;
};

class THeaderSections : public TOwnedCollection {
 public:
  explicit THeaderSections(THeaderControl* Header);
  THeaderSection* Add() { return static_cast<THeaderSection*>(TCollection::Add()); }
  THeaderSection* GetItem(int Index) const { return static_cast<THeaderSection*>(TCollection::GetItem(Index)); }
  void Update(TCollectionItem* Item) override;

 private:
  THeaderControl* FHeader;
};

using TSectionNotifyEvent = std::function<void(THeaderControl* HeaderControl, THeaderSection* Section)>;
using TSectionDragEvent =
    std::function<void(TObject* Sender, THeaderSection* FromSection, THeaderSection* ToSection, bool& AllowDrag)>;
using TDrawSectionEvent =
    std::function<void(THeaderControl* HeaderControl, THeaderSection* Section, const TRect& Rect, bool Pressed)>;

class THeaderControl : public TCustomControl {
 public:
  explicit THeaderControl(TComponent* AOwner);
  ~THeaderControl() override;
  THeaderSections* GetSections() const { return FSections.get(); }
  void SetSections(THeaderSections* Value) { FSections->Assign(Value); }
  // Sections may be dragged into a new order; Order lists section indexes left to right.
  bool GetDragReorder() const { return FDragReorder; }
  void SetDragReorder(bool Value) { FDragReorder = Value; }
  bool GetFullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value) { FFullDrag = Value; }
  bool GetHotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  const std::vector<int>& GetOrder() const { return FOrder; }
  void SetOrder(const std::vector<int>& Value);
  // The section's rectangle in the current order.
  TRect SectionRect(int Index) const;
  // The section under X, -1 for none.
  int SectionAt(int X) const;

  const TSectionNotifyEvent& GetOnSectionClick() const { return FOnSectionClick; }
  void SetOnSectionClick(TSectionNotifyEvent Value) { FOnSectionClick = std::move(Value); }
  const TSectionNotifyEvent& GetOnSectionResize() const { return FOnSectionResize; }
  void SetOnSectionResize(TSectionNotifyEvent Value) { FOnSectionResize = std::move(Value); }
  const TSectionDragEvent& GetOnSectionDrag() const { return FOnSectionDrag; }
  void SetOnSectionDrag(TSectionDragEvent Value) { FOnSectionDrag = std::move(Value); }
  const TSectionNotifyEvent& GetOnSectionEndDrag() const { return FOnSectionEndDrag; }
  void SetOnSectionEndDrag(TSectionNotifyEvent Value) { FOnSectionEndDrag = std::move(Value); }
  const TDrawSectionEvent& GetOnDrawSection() const { return FOnDrawSection; }
  void SetOnDrawSection(TDrawSectionEvent Value) { FOnDrawSection = std::move(Value); }

  void SectionsChanged();
  void ScaleControlsForDpi(int NewPPI) override;
  // Horizontal offset of the sections (the content under them scrolled sideways).
  int GetOffsetX() const { return FOffsetX; }
  void SetOffsetX(int Value);

 protected:
  void Paint() override;
  // Paints one section; OnDrawSection draws it instead when assigned.
  virtual void DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed, bool Hot);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  // The section whose right edge is within reach of X, -1 for none.
  int DividerAt(int X) const;
  std::unique_ptr<THeaderSections> FSections;
  std::vector<int> FOrder;
  bool FDragReorder = false;
  bool FFullDrag = true;
  bool FHotTrack = false;
  TCustomImageList* FImages = nullptr;
  int FOffsetX = 0;
  enum TTrack : std::uint8_t { tkNone, tkPress, tkResize, tkDrag } FTrack = tkNone;
  int FTrackSection = -1, FTrackStartX = 0, FTrackStartWidth = 0, FDropIndex = -1, FHot = -1;
  TSectionNotifyEvent FOnSectionClick, FOnSectionResize, FOnSectionEndDrag;
  TSectionDragEvent FOnSectionDrag;
  TDrawSectionEvent FOnDrawSection;
};

}  // namespace kw
