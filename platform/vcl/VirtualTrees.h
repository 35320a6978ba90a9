#pragma once
// Virtual trees: nodes that hold only structure and state, their content asked for when a
// row is painted (OnGetText of the string tree, OnDrawNode of the draw tree).
//   TVirtualNode        one node: links, index, height, states, check type and state, data
//   TVTColors           the colours of selection, grid lines, tree lines and hot items
//   TVirtualTreeColumn  a column of the header (text, width, position, alignment)
//   TVTHeader           the column header at the top of the tree
//   TCustomVirtualTreeOptions  paint, selection, miscellaneous and auto options
//   TBaseVirtualTree    nodes, selection, focus, checks, scrolling, painting, input
//   TVirtualStringTree  text per cell
//   TVirtualDrawTree    the application draws each cell
//
// Cost follows what is shown: the rows in display order are cached (rebuilt once after a
// change of structure, visibility or height), so painting and scrolling a million nodes
// looks up the first row by binary search and touches only the rows on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/ScrollInfo.h"

namespace kw {

class TBaseVirtualTree;

enum TVirtualNodeState : std::uint8_t {
  vsInitialized,
  vsChecking,
  vsDisabled,
  vsExpanded,
  vsHasChildren,
  vsVisible,
  vsSelected,
  vsAllChildrenHidden,
  vsDeleting,
  vsMultiline,
  vsFiltered
};
using TVirtualNodeStates = TSet<TVirtualNodeState>;
enum TCheckType : std::uint8_t { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
enum TCheckState : std::uint8_t {
  csUncheckedNormal,
  csUncheckedPressed,
  csCheckedNormal,
  csCheckedPressed,
  csMixedNormal,
  csMixedPressed
};
constexpr bool IsChecked(TCheckState S) { return S == csCheckedNormal || S == csCheckedPressed; }

using TColumnIndex = int;
constexpr TColumnIndex NoColumn = -1;

struct alignas(8) TVirtualNode {
  unsigned Index = 0;       // among its siblings
  unsigned ChildCount = 0;  // direct children
  int NodeHeight = 0;
  // Own height plus, while expanded, the total heights of the visible children.
  int TotalHeight = 0;
  // Row in the tree's display cache (checked against the cache before use).
  int RowIndex = -1;
  TVirtualNodeStates States;
  TCheckState CheckState = csUncheckedNormal;
  TCheckType CheckType = ctNone;
  TVirtualNode* Parent = nullptr;
  TVirtualNode* PrevSibling = nullptr;
  TVirtualNode* NextSibling = nullptr;
  TVirtualNode* FirstChild = nullptr;
  TVirtualNode* LastChild = nullptr;
  // The application's data (NodeDataSize bytes, zeroed) follows the node.
};
using PVirtualNode = TVirtualNode*;

enum TVSTTextType : std::uint8_t { ttNormal, ttStatic };
enum THitPosition : std::uint8_t {
  hiAbove,
  hiBelow,
  hiNowhere,
  hiOnItem,
  hiOnItemButton,
  hiOnItemCheckbox,
  hiOnItemIndent,
  hiOnItemLabel,
  hiOnItemLeft,
  hiOnItemRight,
  hiToLeft,
  hiToRight
};
using THitPositions = TSet<THitPosition>;
struct THitInfo {
  PVirtualNode HitNode = nullptr;
  THitPositions HitPositions;
  TColumnIndex HitColumn = NoColumn;
};

// What the application paints a cell with (the draw tree's OnDrawNode).
struct TVTPaintInfo {
  TCanvas* Canvas = nullptr;
  PVirtualNode Node = nullptr;
  TColumnIndex Column = NoColumn;
  TRect CellRect;     // the whole cell
  TRect ContentRect;  // right of the indent, button and check box
};

// ---- options ----------------------------------------------------------------------------------

enum TVTPaintOption : std::uint8_t {
  toHideFocusRect,
  toHideSelection,
  toHotTrack,
  toPopupMode,
  toShowBackground,
  toShowButtons,
  toShowDropmark,
  toShowHorzGridLines,
  toShowRoot,
  toShowTreeLines,
  toShowVertGridLines,
  toThemeAware,
  toUseBlendedImages,
  toGhostedIfUnfocused,
  toFullVertGridLines,
  toAlwaysHideSelection,
  toUseBlendedSelection,
  toStaticBackground
};
using TVTPaintOptions = TSet<TVTPaintOption>;
enum TVTSelectionOption : std::uint8_t {
  toDisableDrawSelection,
  toExtendedFocus,
  toFullRowSelect,
  toLevelSelectConstraint,
  toMiddleClickSelect,
  toMultiSelect,
  toRightClickSelect,
  toSiblingSelectConstraint,
  toCenterScrollIntoView,
  toSimpleDrawSelection,
  toAlwaysSelectNode
};
using TVTSelectionOptions = TSet<TVTSelectionOption>;
enum TVTMiscOption : std::uint8_t {
  toAcceptOLEDrop,
  toCheckSupport,
  toEditable,
  toFullRepaintOnResize,
  toGridExtensions,
  toInitOnSave,
  toReportMode,
  toToggleOnDblClick,
  toWheelPanning,
  toReadOnly,
  toVariableNodeHeight,
  toFullRowDrag
};
using TVTMiscOptions = TSet<TVTMiscOption>;
enum TVTAutoOption : std::uint8_t {
  toAutoDropExpand,
  toAutoExpand,
  toAutoScroll,
  toAutoScrollOnExpand,
  toAutoSort,
  toAutoSpanColumns,
  toAutoTristateTracking,
  toAutoHideButtons,
  toAutoDeleteMovedNodes,
  toDisableAutoscrollOnFocus,
  toAutoChangeScale,
  toAutoFreeOnCollapse
};
using TVTAutoOptions = TSet<TVTAutoOption>;

class TCustomVirtualTreeOptions : public TPersistent {
 public:
  explicit TCustomVirtualTreeOptions(TBaseVirtualTree* Owner) : FOwner(Owner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TVTPaintOptions GetPaintOptions() const { return FPaintOptions; }
  void SetPaintOptions(TVTPaintOptions Value);
  TVTSelectionOptions GetSelectionOptions() const { return FSelectionOptions; }
  void SetSelectionOptions(TVTSelectionOptions Value);
  TVTMiscOptions GetMiscOptions() const { return FMiscOptions; }
  void SetMiscOptions(TVTMiscOptions Value);
  TVTAutoOptions GetAutoOptions() const { return FAutoOptions; }
  void SetAutoOptions(TVTAutoOptions Value) { FAutoOptions = Value; }

  static constexpr TVTPaintOptions kDefaultPaintOptions{toShowButtons, toShowDropmark, toShowTreeLines,
                                                        toShowRoot,    toThemeAware,   toUseBlendedImages};
  static constexpr TVTMiscOptions kDefaultMiscOptions{toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                                      toToggleOnDblClick, toWheelPanning};
  static constexpr TVTAutoOptions kDefaultAutoOptions{toAutoDropExpand, toAutoTristateTracking, toAutoScrollOnExpand,
                                                      toAutoDeleteMovedNodes, toAutoChangeScale};

 private:
  TBaseVirtualTree* FOwner;
  TVTPaintOptions FPaintOptions = kDefaultPaintOptions;
  TVTSelectionOptions FSelectionOptions;
  TVTMiscOptions FMiscOptions = kDefaultMiscOptions;
  TVTAutoOptions FAutoOptions = kDefaultAutoOptions;
};
class TStringTreeOptions : public TCustomVirtualTreeOptions {
 public:
  using TCustomVirtualTreeOptions::TCustomVirtualTreeOptions;
};

// ---- colours ----------------------------------------------------------------------------------

class TVTColors : public TPersistent {
 public:
  explicit TVTColors(TBaseVirtualTree* Owner);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  enum TIndex : std::uint8_t {
    ciBorderColor,
    ciDisabledColor,
    ciDropMarkColor,
    ciDropTargetColor,
    ciDropTargetBorderColor,
    ciFocusedSelectionColor,
    ciFocusedSelectionBorderColor,
    ciGridLineColor,
    ciHeaderHotColor,
    ciHotColor,
    ciSelectionRectangleBlendColor,
    ciSelectionRectangleBorderColor,
    ciSelectionTextColor,
    ciTreeLineColor,
    ciUnfocusedSelectionColor,
    ciUnfocusedSelectionBorderColor,
    ciCount
  };
  TColor Get(TIndex I) const { return FColors[I]; }
  void Set(TIndex I, TColor Value);
  static TColor DefaultOf(TIndex I);

#define KW_VT_COLOR(Name)                                \
  TColor Get##Name() const { return FColors[ci##Name]; } \
  void Set##Name(TColor Value) { Set(ci##Name, Value); }
  KW_VT_COLOR(BorderColor)
  KW_VT_COLOR(DisabledColor)
  KW_VT_COLOR(DropMarkColor)
  KW_VT_COLOR(DropTargetColor)
  KW_VT_COLOR(DropTargetBorderColor)
  KW_VT_COLOR(FocusedSelectionColor)
  KW_VT_COLOR(FocusedSelectionBorderColor)
  KW_VT_COLOR(GridLineColor)
  KW_VT_COLOR(HeaderHotColor)
  KW_VT_COLOR(HotColor)
  KW_VT_COLOR(SelectionRectangleBlendColor)
  KW_VT_COLOR(SelectionRectangleBorderColor)
  KW_VT_COLOR(SelectionTextColor)
  KW_VT_COLOR(TreeLineColor)
  KW_VT_COLOR(UnfocusedSelectionColor)
  KW_VT_COLOR(UnfocusedSelectionBorderColor)
#undef KW_VT_COLOR

 private:
  TBaseVirtualTree* FOwner;
  TColor FColors[ciCount] = {};
};

// ---- header -------------------------------------------------------------------------------

class TVTHeader;

enum TVTColumnOption : std::uint8_t {
  coAllowClick,
  coDraggable,
  coEnabled,
  coParentBidiMode,
  coParentColor,
  coResizable,
  coShowDropMark,
  coVisible,
  coAutoSpring,
  coFixed
};
using TVTColumnOptions = TSet<TVTColumnOption>;

class TVirtualTreeColumn : public TCollectionItem {
 public:
  explicit TVirtualTreeColumn(TCollection* ACollection);
  void Assign(TPersistent* Source) override;
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  // Place from the left among the columns.
  int GetPosition() const { return FPosition; }
  void SetPosition(int Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TVTColumnOptions GetOptions() const { return FOptions; }
  void SetOptions(TVTColumnOptions Value);
  bool Visible() const { return FOptions.Contains(coVisible); }
  std::string GetDisplayName() const override { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }
  static constexpr TVTColumnOptions kDefaultOptions{coAllowClick,  coDraggable, coEnabled,      coParentBidiMode,
                                                    coParentColor, coResizable, coShowDropMark, coVisible};

 private:
  friend class TVirtualTreeColumns;
  std::string FText;
  int FWidth = 50, FMinWidth = 10, FMaxWidth = 10000;
  int FPosition = 0;
  TAlignment FAlignment = taLeftJustify;
  TVTColumnOptions FOptions = kDefaultOptions;
};

class TVirtualTreeColumns : public TOwnedCollection {
 public:
  explicit TVirtualTreeColumns(TVTHeader* Header);
  TVirtualTreeColumn* Add() { return static_cast<TVirtualTreeColumn*>(TCollection::Add()); }
  TVirtualTreeColumn* GetItem(int Index) const { return static_cast<TVirtualTreeColumn*>(TCollection::GetItem(Index)); }
  // Visible columns left to right (indexes).
  std::vector<TColumnIndex> VisibleOrder() const;
  // Sum of the visible columns' widths.
  int GetTotalWidth() const;
  // Left and right edge of a column in tree coordinates (before the horizontal offset).
  TRect ColumnRange(TColumnIndex Index) const;
  TColumnIndex ColumnAt(int X) const;

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TVTHeader* FHeader;
};

enum TVTHeaderOption : std::uint8_t {
  hoAutoResize,
  hoColumnResize,
  hoDblClickResize,
  hoDrag,
  hoHotTrack,
  hoOwnerDraw,
  hoRestrictDrag,
  hoShowHint,
  hoShowImages,
  hoShowSortGlyphs,
  hoVisible,
  hoFullRepaintOnResize
};
using TVTHeaderOptions = TSet<TVTHeaderOption>;

class TVTHeader : public TPersistent {
 public:
  explicit TVTHeader(TBaseVirtualTree* Owner);
  ~TVTHeader() override;
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TBaseVirtualTree* GetTreeview() const { return FOwner; }
  TVirtualTreeColumns* GetColumns() const { return FColumns.get(); }
  void SetColumns(TVirtualTreeColumns* Value) { FColumns->Assign(Value); }
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  TVTHeaderOptions GetOptions() const { return FOptions; }
  void SetOptions(TVTHeaderOptions Value);
  TColumnIndex GetMainColumn() const { return FMainColumn; }
  void SetMainColumn(TColumnIndex Value);
  TColumnIndex GetAutoSizeIndex() const { return FAutoSizeIndex; }
  void SetAutoSizeIndex(TColumnIndex Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool Shown() const { return FOptions.Contains(hoVisible); }
  void Changed();

 private:
  TBaseVirtualTree* FOwner;
  std::unique_ptr<TVirtualTreeColumns> FColumns;
  std::unique_ptr<TFont> FFont;
  int FHeight = 19;
  TVTHeaderOptions FOptions{hoColumnResize, hoDrag, hoShowSortGlyphs};
  TColumnIndex FMainColumn = 0;
  TColumnIndex FAutoSizeIndex = NoColumn;
};

// ---- events -----------------------------------------------------------------------------------

using TVTGetTextEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                           TVSTTextType TextType, std::string& CellText)>;
using TVTPaintText = std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                        TColumnIndex Column, TVSTTextType TextType)>;
using TVTDrawNodeEvent = std::function<void(TBaseVirtualTree* Sender, const TVTPaintInfo& PaintInfo)>;
using TVTBeforeCellPaintEvent = std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                                   TColumnIndex Column, const TRect& CellRect, TRect& ContentRect)>;
using TVTAfterCellPaintEvent = std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                                  TColumnIndex Column, const TRect& CellRect)>;
using TVTChangeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTCheckChangingEvent =
    std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TCheckState& NewState, bool& Allowed)>;
using TVTFocusChangeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column)>;
using TVTFocusChangingEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode OldNode, PVirtualNode NewNode,
                                                 TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed)>;
using TVTFreeNodeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode Node)>;
using TVTInitNodeEvent = std::function<void(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                                            TVirtualNodeStates& InitialStates)>;
using TVTMeasureItemEvent =
    std::function<void(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node, int& NodeHeight)>;
using TVTNodeClickEvent = std::function<void(TBaseVirtualTree* Sender, const THitInfo& HitInfo)>;
using TVTScrollEvent = std::function<void(TBaseVirtualTree* Sender, int DeltaX, int DeltaY)>;
using TVTHeaderClickEvent = std::function<void(TVTHeader* Sender, TColumnIndex Column)>;

// ---- TBaseVirtualTree ---------------------------------------------------------------------

class TBaseVirtualTree : public TCustomControl {
 public:
  explicit TBaseVirtualTree(TComponent* AOwner);
  ~TBaseVirtualTree() override;

  // Structure.
  PVirtualNode GetRootNode() const { return FRoot; }
  unsigned GetRootNodeCount() const { return FRoot->ChildCount; }
  void SetRootNodeCount(unsigned Value);
  // Sets the number of children of Node (nullptr: the root), adding or deleting at the end.
  void SetChildCount(PVirtualNode Node, unsigned Value);
  unsigned GetChildCount(PVirtualNode Node) const { return (Node ? Node : FRoot)->ChildCount; }
  PVirtualNode AddChild(PVirtualNode Parent, const void* UserData = nullptr);
  void DeleteNode(PVirtualNode Node);
  void DeleteChildren(PVirtualNode Node);
  void Clear();
  unsigned GetTotalCount() const { return FTotalCount; }
  // Nodes shown when every parent were expanded would count here; this counts the rows.
  unsigned GetVisibleCount();
  unsigned GetNodeLevel(PVirtualNode Node) const;
  // Bytes of application data kept with each node (zeroed when the node is made).
  int GetNodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(int Value);
  void* GetNodeData(PVirtualNode Node) const;
  template <typename T>
  T* GetNodeData(PVirtualNode Node) const {
    return static_cast<T*>(GetNodeData(Node));
  }

  // Walking.
  PVirtualNode GetFirst() const { return FRoot->FirstChild; }
  PVirtualNode GetNext(PVirtualNode Node) const;
  PVirtualNode GetPrevious(PVirtualNode Node) const;
  PVirtualNode GetLast() const;
  PVirtualNode GetFirstChild(PVirtualNode Node) const { return (Node ? Node : FRoot)->FirstChild; }
  PVirtualNode GetNextSibling(PVirtualNode Node) const { return Node ? Node->NextSibling : nullptr; }
  PVirtualNode GetPreviousSibling(PVirtualNode Node) const { return Node ? Node->PrevSibling : nullptr; }
  // Rows: visible nodes whose parents are all expanded and visible, in display order.
  PVirtualNode GetFirstVisible();
  PVirtualNode GetNextVisible(PVirtualNode Node);
  PVirtualNode GetPreviousVisible(PVirtualNode Node);
  PVirtualNode GetLastVisible();
  PVirtualNode GetFirstSelected() const { return FSelection.empty() ? nullptr : FSelection.front(); }
  // Selected nodes in the order they were selected.
  const std::vector<PVirtualNode>& GetSelectedNodes() const { return FSelection; }
  PVirtualNode GetFirstChecked(TCheckState State = csCheckedNormal) const;
  PVirtualNode GetNextChecked(PVirtualNode Node, TCheckState State = csCheckedNormal) const;

  // Node state.
  bool GetIsVisible(PVirtualNode Node) const { return Node && Node->States.Contains(vsVisible); }
  void SetIsVisible(PVirtualNode Node, bool Value);
  bool GetExpanded(PVirtualNode Node) const { return Node && Node->States.Contains(vsExpanded); }
  void SetExpanded(PVirtualNode Node, bool Value);
  void FullExpand(PVirtualNode Node = nullptr);
  void FullCollapse(PVirtualNode Node = nullptr);
  bool GetHasChildren(PVirtualNode Node) const;
  void SetHasChildren(PVirtualNode Node, bool Value);
  bool GetIsDisabled(PVirtualNode Node) const { return Node && Node->States.Contains(vsDisabled); }
  void SetIsDisabled(PVirtualNode Node, bool Value);
  int GetNodeHeight(PVirtualNode Node) const { return Node ? Node->NodeHeight : 0; }
  void SetNodeHeight(PVirtualNode Node, int Value);
  TCheckType GetCheckType(PVirtualNode Node) const { return Node ? Node->CheckType : ctNone; }
  void SetCheckType(PVirtualNode Node, TCheckType Value);
  TCheckState GetCheckState(PVirtualNode Node) const { return Node ? Node->CheckState : csUncheckedNormal; }
  // Asks OnChecking, stores (tri-state boxes pass the state down and sum it up), then OnChecked.
  void SetCheckState(PVirtualNode Node, TCheckState Value);
  bool GetSelected(PVirtualNode Node) const { return Node && Node->States.Contains(vsSelected); }
  void SetSelected(PVirtualNode Node, bool Value);
  unsigned GetSelectedCount() const { return static_cast<unsigned>(FSelection.size()); }
  void ClearSelection();
  void SelectAll(bool VisibleOnly);
  PVirtualNode GetFocusedNode() const { return FFocusedNode; }
  void SetFocusedNode(PVirtualNode Value);
  TColumnIndex GetFocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TColumnIndex Value);

  // Updates: changes between BeginUpdate and EndUpdate repaint and rescroll once.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  // Geometry. Offsets are zero or negative: how far the content is scrolled.
  int GetOffsetX() const { return FOffsetX; }
  void SetOffsetX(int Value);
  int GetOffsetY() const { return FOffsetY; }
  void SetOffsetY(int Value);
  TPoint GetOffsetXY() const { return {FOffsetX, FOffsetY}; }
  void SetOffsetXY(const TPoint& Value);
  int GetDefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(int Value);
  int GetIndent() const { return FIndent; }
  void SetIndent(int Value);
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  int GetTextMargin() const { return FTextMargin; }
  void SetTextMargin(int Value);
  // Height of every row together.
  int GetTotalHeight();
  // The area rows are painted in (the client area below the header).
  TRect GetTreeRect() const;
  // The row's top in content coordinates (without the offset); -1 when not a row.
  int GetNodeTop(PVirtualNode Node);
  // The node's rectangle in client coordinates, optionally only its text part of Column.
  TRect GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly);
  PVirtualNode GetNodeAt(int X, int Y);
  THitInfo GetHitTestInfoAt(int X, int Y);
  // Scrolls so that Node is shown; true when it scrolled.
  bool ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally = false);
  void InvalidateNode(PVirtualNode Node);

  // Appearance.
  TVTColors* GetColors() const { return FColors.get(); }
  void SetColors(TVTColors* Value) { FColors->Assign(Value); }
  TVTHeader* GetHeader() const { return FHeader.get(); }
  void SetHeader(TVTHeader* Value) { FHeader->Assign(Value); }
  TCustomVirtualTreeOptions* GetTreeOptions() const { return FOptions.get(); }
  void SetTreeOptions(TCustomVirtualTreeOptions* Value) { FOptions->Assign(Value); }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // Events.
  const TVTBeforeCellPaintEvent& GetOnBeforeCellPaint() const { return FOnBeforeCellPaint; }
  void SetOnBeforeCellPaint(TVTBeforeCellPaintEvent V) { FOnBeforeCellPaint = std::move(V); }
  const TVTAfterCellPaintEvent& GetOnAfterCellPaint() const { return FOnAfterCellPaint; }
  void SetOnAfterCellPaint(TVTAfterCellPaintEvent V) { FOnAfterCellPaint = std::move(V); }
  const TVTChangeEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TVTChangeEvent V) { FOnChange = std::move(V); }
  const TVTChangeEvent& GetOnChecked() const { return FOnChecked; }
  void SetOnChecked(TVTChangeEvent V) { FOnChecked = std::move(V); }
  const TVTCheckChangingEvent& GetOnChecking() const { return FOnChecking; }
  void SetOnChecking(TVTCheckChangingEvent V) { FOnChecking = std::move(V); }
  const TVTChangeEvent& GetOnExpanded() const { return FOnExpanded; }
  void SetOnExpanded(TVTChangeEvent V) { FOnExpanded = std::move(V); }
  const TVTChangeEvent& GetOnCollapsed() const { return FOnCollapsed; }
  void SetOnCollapsed(TVTChangeEvent V) { FOnCollapsed = std::move(V); }
  const TVTFocusChangeEvent& GetOnFocusChanged() const { return FOnFocusChanged; }
  void SetOnFocusChanged(TVTFocusChangeEvent V) { FOnFocusChanged = std::move(V); }
  const TVTFocusChangingEvent& GetOnFocusChanging() const { return FOnFocusChanging; }
  void SetOnFocusChanging(TVTFocusChangingEvent V) { FOnFocusChanging = std::move(V); }
  const TVTFreeNodeEvent& GetOnFreeNode() const { return FOnFreeNode; }
  void SetOnFreeNode(TVTFreeNodeEvent V) { FOnFreeNode = std::move(V); }
  const TVTInitNodeEvent& GetOnInitNode() const { return FOnInitNode; }
  void SetOnInitNode(TVTInitNodeEvent V) { FOnInitNode = std::move(V); }
  const TVTMeasureItemEvent& GetOnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TVTMeasureItemEvent V) { FOnMeasureItem = std::move(V); }
  const TVTNodeClickEvent& GetOnNodeClick() const { return FOnNodeClick; }
  void SetOnNodeClick(TVTNodeClickEvent V) { FOnNodeClick = std::move(V); }
  const TVTNodeClickEvent& GetOnNodeDblClick() const { return FOnNodeDblClick; }
  void SetOnNodeDblClick(TVTNodeClickEvent V) { FOnNodeDblClick = std::move(V); }
  const TVTScrollEvent& GetOnScroll() const { return FOnScroll; }
  void SetOnScroll(TVTScrollEvent V) { FOnScroll = std::move(V); }
  const TVTHeaderClickEvent& GetOnHeaderClick() const { return FOnHeaderClick; }
  void SetOnHeaderClick(TVTHeaderClickEvent V) { FOnHeaderClick = std::move(V); }
  // Raised after the scroll information of either bar was stored.
  const TNotifyEvent& GetOnScrollInfoChange() const { return FOnScrollInfoChange; }
  void SetOnScrollInfoChange(TNotifyEvent V) { FOnScrollInfoChange = std::move(V); }

  void Dispatch(TMessage& Message) override;
  void ScaleControlsForDpi(int NewPPI) override;
  // Structure, visibility or height changed: the rows are recounted on next use.
  void InvalidateCache();
  void HeaderChanged();
  void OptionsChanged();
  void ColorsChanged() { Invalidate(); }

  // Store the scroll information of one bar from the content size and offsets (then the
  // hook OnScrollInfoChange). Descendants that mirror the bars override and call these first.
  virtual void UpdateVerticalScrollBar(bool DoRepaint);
  virtual void UpdateHorizontalScrollBar(bool DoRepaint);
  void UpdateScrollBars(bool DoRepaint);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // One cell's content right of indent, button and check box.
  virtual void DoPaintNode(const TVTPaintInfo& PaintInfo) = 0;
  virtual void DoScroll(int DeltaX, int DeltaY);
  virtual void DoFreeNode(PVirtualNode Node);
  virtual bool DoChecking(PVirtualNode Node, TCheckState& NewState);
  virtual void DoChecked(PVirtualNode Node);
  virtual void DoChange(PVirtualNode Node);
  virtual void DoFocusChange(PVirtualNode Node, TColumnIndex Column);
  // Text colour and font of a row for the cell painters.
  void PrepareCellCanvas(TCanvas* C, PVirtualNode Node, bool Selected);
  void PaintHeader(TCanvas* C);
  bool Selectable(PVirtualNode Node) const;

 private:
  PVirtualNode MakeNode(PVirtualNode Parent);
  void FreeNode(PVirtualNode Node);
  void RemoveFromSelection(PVirtualNode Node);
  // Rows in display order and their tops; rebuilt when invalid.
  void ValidateCache();
  int RowIndex(PVirtualNode Node);
  int RowAtY(int ContentY);
  void MoveFocus(PVirtualNode Node, TShiftState Shift, bool FromMouse);
  void SelectRows(int From, int To);
  void ToggleCheck(PVirtualNode Node);
  void SetCheckStateQuiet(PVirtualNode Node, TCheckState Value);
  void PropagateCheckDown(PVirtualNode Node, TCheckState State);
  void SumUpCheck(PVirtualNode Node);
  // Adds Delta to Node's total height and to every ancestor it shows in.
  void AdjustTotalHeight(PVirtualNode Node, int Delta);
  // A child of Parent grew or shrank by Delta (counts only while Parent is expanded).
  void ChildHeightChanged(PVirtualNode Parent, int Delta);
  int ClampOffsetY(int Value);
  int ClampOffsetX(int Value);
  int ContentWidth();
  // X where a node's content starts inside the main column (indent, button, check box).
  int LevelIndent(PVirtualNode Node) const;
  void DrawButton(TCanvas* C, const TRect& R, bool Expanded);
  void DrawCheck(TCanvas* C, const TRect& R, TCheckType Type, TCheckState State, bool Enabled);
  int HeaderHeight() const;
  void Changed();
  int HeaderDividerAt(int X) const;

  PVirtualNode FRoot;
  unsigned FTotalCount = 0;
  int FNodeDataSize = 0;
  std::vector<PVirtualNode> FRows;
  std::vector<int> FTops;  // FTops[i] = top of row i; one more entry for the total height
  bool FCacheValid = false;
  std::vector<PVirtualNode> FSelection;
  PVirtualNode FFocusedNode = nullptr;
  PVirtualNode FRangeAnchor = nullptr;
  TColumnIndex FFocusedColumn = NoColumn;
  int FUpdateCount = 0;
  bool FPendingScrollUpdate = false;
  int FOffsetX = 0, FOffsetY = 0;
  int FDefaultNodeHeight = 18;
  int FIndent = 18;
  int FMargin = 4;
  int FTextMargin = 4;
  TBorderStyle FBorderStyle = bsSingle;
  bool FWantsVScroll = false, FWantsHScroll = false;
  SCROLLINFO FLastInfo[2];
  std::unique_ptr<TVTColors> FColors;
  std::unique_ptr<TVTHeader> FHeader;
  std::unique_ptr<TCustomVirtualTreeOptions> FOptions;
  // Header interaction: a column edge being dragged, or a column pressed.
  TColumnIndex FHeaderResize = NoColumn, FHeaderPress = NoColumn;
  int FHeaderStartX = 0, FHeaderStartWidth = 0;
  TVTBeforeCellPaintEvent FOnBeforeCellPaint;
  TVTAfterCellPaintEvent FOnAfterCellPaint;
  TVTChangeEvent FOnChange, FOnChecked, FOnExpanded, FOnCollapsed;
  TVTCheckChangingEvent FOnChecking;
  TVTFocusChangeEvent FOnFocusChanged;
  TVTFocusChangingEvent FOnFocusChanging;
  TVTFreeNodeEvent FOnFreeNode;
  TVTInitNodeEvent FOnInitNode;
  TVTMeasureItemEvent FOnMeasureItem;
  TVTNodeClickEvent FOnNodeClick, FOnNodeDblClick;
  TVTScrollEvent FOnScroll;
  TVTHeaderClickEvent FOnHeaderClick;
  TNotifyEvent FOnScrollInfoChange;
};

// ---- string and draw trees --------------------------------------------------------------------

class TCustomVirtualStringTree : public TBaseVirtualTree {
 public:
  explicit TCustomVirtualStringTree(TComponent* AOwner);
  // The text of a cell: OnGetText, empty without it.
  std::string GetText(PVirtualNode Node, TColumnIndex Column);
  const TVTGetTextEvent& GetOnGetText() const { return FOnGetText; }
  void SetOnGetText(TVTGetTextEvent V) { FOnGetText = std::move(V); }
  const TVTPaintText& GetOnPaintText() const { return FOnPaintText; }
  void SetOnPaintText(TVTPaintText V) { FOnPaintText = std::move(V); }

 protected:
  void DoPaintNode(const TVTPaintInfo& PaintInfo) override;

 private:
  TVTGetTextEvent FOnGetText;
  TVTPaintText FOnPaintText;
};

class TVirtualStringTree : public TCustomVirtualStringTree {
 public:
  using TCustomVirtualStringTree::TCustomVirtualStringTree;
};

class TCustomVirtualDrawTree : public TBaseVirtualTree {
 public:
  using TBaseVirtualTree::TBaseVirtualTree;
  const TVTDrawNodeEvent& GetOnDrawNode() const { return FOnDrawNode; }
  void SetOnDrawNode(TVTDrawNodeEvent V) { FOnDrawNode = std::move(V); }

 protected:
  void DoPaintNode(const TVTPaintInfo& PaintInfo) override;

 private:
  TVTDrawNodeEvent FOnDrawNode;
};

class TVirtualDrawTree : public TCustomVirtualDrawTree {
 public:
  using TCustomVirtualDrawTree::TCustomVirtualDrawTree;
};

}  // namespace kw
