#pragma once
// Controls: the visual component tree over the window system.
//   TMessage / CM_*      the message record and the library notifications
//   TSizeConstraints     minimum and maximum sizes
//   TControl             bounds, visibility, text, font, colour, alignment, mouse and keys
//   TWinControl          a control with its own window: handle, children, focus, dialog keys
//   TGraphicControl      a windowless control painted by its parent
//   TCustomControl       a windowed control with a canvas and Paint
//
// Messages reach a control's WindowProc (a replaceable member), which by default calls
// WndProc, then Dispatch (per-class handlers), then DefaultHandler (the window's own
// procedure for windowed controls).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/win/WinDriver.h"
#include "platform/win/WinTypes.h"

namespace kw {

class TCanvas;
class TControl;
class TWinControl;
class TCustomForm;
class TBasicAction;
class TActionLink;
class TDragObject;

// ---- messages ---------------------------------------------------------------------------

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage&)>;

constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 36;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 31;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 62;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHILDKEY = CM_BASE + 57;
constexpr UINT CM_RELEASE = CM_BASE + 33;  // posted by TCustomForm::Release

// WM_GETDLGCODE and its answers.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004, DLGC_WANTCHARS = 0x0080,
                  DLGC_BUTTON = 0x2000;

// ---- enumerations -------------------------------------------------------------------------

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TControlStateFlag : std::uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csRecreating
};
using TControlState = TSet<TControlStateFlag>;
enum TControlStyleFlag : std::uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground
};
using TControlStyle = TSet<TControlStyleFlag>;
enum TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;
enum TDragKind : std::uint8_t { dkDrag, dkDock };
// Which parts of a control a visual style may restyle; skinned controls switch them off.
enum TStyleElement : std::uint8_t { seFont, seClient, seBorder };
using TStyleElements = TSet<TStyleElement>;
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
// Reading order and layout direction of a control's text.
enum TBiDiMode : std::uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
// What a press on an inactive window does to its activation (WM_MOUSEACTIVATE answers).
enum TMouseActivate : std::uint8_t { maDefault, maActivate, maActivateAndEat, maNoActivate, maNoActivateAndEat };
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
                  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                  crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19,
                  crHelp = -20, crHandPoint = -21, crSizeAll = -22;
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
                       mrClose = 8;
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// Dock drags reuse the drag loop: the dragged control is the source, a dock site the target.
using TStartDockEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDockOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
using TGetSiteInfoEvent =
    std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;
// MousePos in client coordinates, (-1, -1) when the keyboard asked; Handled skips the menu.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseActivateEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y,
                                               int HitTest, TMouseActivate& MouseActivate)>;

// The shift state of the keyboard now, and the one carried by mouse messages.
TShiftState KeyboardStateToShiftState();
TShiftState KeysToShiftState(WPARAM Keys);

// ---- constraints --------------------------------------------------------------------------

class TSizeConstraints : public TPersistent {
 public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
  void Assign(TPersistent* Source) override;
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int GetMinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value);
  int GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  int GetMaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value);
  // Applies the limits to a proposed size (0 = no limit).
  void Constrain(int& Width, int& Height) const;

 private:
  void Changed();
  TControl* FControl;
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// ---- TControl -----------------------------------------------------------------------------

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Message entry points.
  TWndMethod WindowProc;  // replaceable: a hook saves it, installs its own and calls the old one
  LRESULT Perform(UINT Msg, WPARAM W = 0, LPARAM L = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // Tree.
  TWinControl* GetParent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  TCustomForm* GetParentForm() const;

  // Geometry (parent client coordinates).
  int GetLeft() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int GetTop() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual TRect GetClientRect() const { return {0, 0, FWidth, FHeight}; }
  int GetClientWidth() const { return GetClientRect().Width(); }
  int GetClientHeight() const { return GetClientRect().Height(); }
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  virtual TPoint GetClientOrigin() const;  // screen position of the client's top-left
  TPoint ClientToScreen(const TPoint& P) const;
  TPoint ScreenToClient(const TPoint& P) const;
  TPoint ClientToParent(const TPoint& P, TWinControl* AParent = nullptr) const;

  // State.
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent (and the top-level window shown).
  virtual bool GetShowing() const;
  bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  const std::string& GetCaption() const { return FText; }
  void SetCaption(const std::string& Value) { SetText(Value); }
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // ShowHint follows the parent's while ParentShowHint is set; setting it clears that.
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  bool IsShowHintStored() const { return !FParentShowHint; }
  // BiDiMode follows the parent's while ParentBiDiMode is set; setting it clears that.
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool GetParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TComponent* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* GetConstraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  TControlState GetControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TDragKind GetDragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor GetDragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  bool GetMouseInClient() const { return FMouseInClient; }
  TStyleElements GetStyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements Value);
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }

  // Pixels per inch this control is laid out for.
  int GetCurrentPPI() const { return FCurrentPPI; }
  virtual void ScaleControlsForDpi(int NewPPI);

  // Painting.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // Z-order among the siblings.
  void BringToFront();
  void SendToBack();

  // Actions.
  virtual void Click();
  virtual void DblClick();
  // The action this control runs on click and takes its caption, enabled, hint and visible from.
  TBasicAction* GetAction() const;
  void SetAction(TBasicAction* Value);
  // Lets the action refresh its state (OnUpdate); called at idle time.
  virtual void InitiateAction();

  // Drag and drop. BeginDrag runs until the drag ends (Threshold < 0: the default distance).
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  // Target side (client coordinates): whether Source may be dropped here, and the drop.
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  // Source side: the start (may supply the object) and the end (Target nullptr: cancelled).
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  const TDragOverEvent& GetOnDragOver() const { return FOnDragOver; }
  void SetOnDragOver(TDragOverEvent Value) { FOnDragOver = std::move(Value); }
  const TDragDropEvent& GetOnDragDrop() const { return FOnDragDrop; }
  void SetOnDragDrop(TDragDropEvent Value) { FOnDragDrop = std::move(Value); }
  const TStartDragEvent& GetOnStartDrag() const { return FOnStartDrag; }
  void SetOnStartDrag(TStartDragEvent Value) { FOnStartDrag = std::move(Value); }
  const TEndDragEvent& GetOnEndDrag() const { return FOnEndDrag; }
  void SetOnEndDrag(TEndDragEvent Value) { FOnEndDrag = std::move(Value); }
  // A control whose DragKind is dkDock raises these in place of the drag events.
  const TStartDockEvent& GetOnStartDock() const { return FOnStartDock; }
  void SetOnStartDock(TStartDockEvent Value) { FOnStartDock = std::move(Value); }
  const TEndDragEvent& GetOnEndDock() const { return FOnEndDock; }
  void SetOnEndDock(TEndDragEvent Value) { FOnEndDock = std::move(Value); }
  const TContextPopupEvent& GetOnContextPopup() const { return FOnContextPopup; }
  void SetOnContextPopup(TContextPopupEvent Value) { FOnContextPopup = std::move(Value); }

  // Events.
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  const TNotifyEvent& GetOnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }
  const TMouseEvent& GetOnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& GetOnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const TMouseEvent& GetOnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const TNotifyEvent& GetOnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = std::move(Value); }
  const TNotifyEvent& GetOnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = std::move(Value); }
  const TNotifyEvent& GetOnResize() const { return FOnResize; }
  void SetOnResize(TNotifyEvent Value) { FOnResize = std::move(Value); }
  const TCanResizeEvent& GetOnCanResize() const { return FOnCanResize; }
  void SetOnCanResize(TCanResizeEvent Value) { FOnCanResize = std::move(Value); }

  // Mouse handling (client coordinates), called from the messages.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

  void Loaded() override;

 protected:
  friend class TWinControl;
  virtual void Paint() {}
  virtual void Resize();
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  virtual void VisibleChanging() {}
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  void ParentShowHintChanged();
  void ParentBiDiModeChanged();
  virtual void FontChanged();
  // The control's rectangle in its parent was (or will be) invalid: repaint it there.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void RequestAlign();
  void Changed();
  // Mouse message handling shared by windowed and windowless controls.
  void DoMouseMessage(TMessage& M);
  bool IsDesigning() const { return GetComponentState().Contains(csDesigning); }
  bool IsLoading() const { return GetComponentState().Contains(csLoading); }
  bool IsDestroying() const { return GetComponentState().Contains(csDestroying); }

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FText;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor;
  bool FParentColor = true;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TCursor FCursor = crDefault;
  TComponent* FPopupMenu = nullptr;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  std::unique_ptr<TSizeConstraints> FConstraints;
  TControlState FControlState;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  int FCurrentPPI = 96;
  bool FMouseInClient = false;
  TStyleElements FStyleElements{seFont, seClient, seBorder};
  // Anchor distances to the parent's right and bottom edges, kept for anchored layouts.
  int FAnchorRight = 0, FAnchorBottom = 0;
  bool FAnchorsKnown = false;
  TNotifyEvent FOnClick, FOnDblClick, FOnMouseEnter, FOnMouseLeave, FOnResize;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
  TCanResizeEvent FOnCanResize;
  std::unique_ptr<TActionLink> FActionLink;
  TDragOverEvent FOnDragOver;
  TDragDropEvent FOnDragDrop;
  TStartDragEvent FOnStartDrag;
  TEndDragEvent FOnEndDrag;
  TStartDockEvent FOnStartDock;
  TEndDragEvent FOnEndDock;
  TContextPopupEvent FOnContextPopup;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // WM_CONTEXTMENU: shows the PopupMenu (when AutoPopup), else asks the parent.
  virtual void DoContextPopup(TMessage& M);

 private:
  void UpdateAnchorRules();
};

// ---- TWinControl --------------------------------------------------------------------------

struct TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  UINT WindowClassStyle = CS_DBLCLKS;
  std::string WinClassName;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window is created on first use of the handle.
  HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { GetHandle(); }
  // Destroys and creates the window again (styles from CreateParams apply anew).
  void RecreateWnd();
  // The control that owns a window of this library, or nullptr.
  static TWinControl* FindControl(HWND Wnd);
  // The window procedure of every window this library creates: routes into WindowProc.
  static LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

  // Children, z-order bottom first.
  int GetControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* GetControl(int Index) const { return FControls[Index]; }
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible, enabled child at P (client coordinates), windowless ones included
  // when AllowDisabled.
  TControl* ControlAtPos(const TPoint& P, bool AllowDisabled = false, bool AllowWinControls = false) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Sends Message to every child.
  void Broadcast(TMessage& Message);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  // Tab order among the windowed siblings.
  int GetTabOrder() const;
  void SetTabOrder(int Value);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  // Windowed descendants in tab order (depth first).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  TWinControl* FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

  // Focus.
  virtual bool CanFocus() const;
  bool Focused() const;
  // True when the control has the focus and its window shows keyboard cues: the keyboard
  // moved the focus (Tab, arrows, an accelerator) since the last mouse press.
  bool ShowsFocusCue() const;
  virtual void SetFocus();

  // Layout.
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect) { (void)Rect; }
  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;

  bool GetDoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  bool GetParentDoubleBuffered() const { return FParentDoubleBuffered; }
  void SetParentDoubleBuffered(bool Value) { FParentDoubleBuffered = Value; }

  // A dock site takes controls dropped on it by a dock drag (DragKind dkDock).
  bool GetDockSite() const { return FDockSite; }
  void SetDockSite(bool Value) { FDockSite = Value; }
  const TDockOverEvent& GetOnDockOver() const { return FOnDockOver; }
  void SetOnDockOver(TDockOverEvent Value) { FOnDockOver = std::move(Value); }
  const TDockDropEvent& GetOnDockDrop() const { return FOnDockDrop; }
  void SetOnDockDrop(TDockDropEvent Value) { FOnDockDrop = std::move(Value); }
  const TUnDockEvent& GetOnUnDock() const { return FOnUnDock; }
  void SetOnUnDock(TUnDockEvent Value) { FOnUnDock = std::move(Value); }
  const TGetSiteInfoEvent& GetOnGetSiteInfo() const { return FOnGetSiteInfo; }
  void SetOnGetSiteInfo(TGetSiteInfoEvent Value) { FOnGetSiteInfo = std::move(Value); }
  const TMouseActivateEvent& GetOnMouseActivate() const { return FOnMouseActivate; }
  void SetOnMouseActivate(TMouseActivateEvent Value) { FOnMouseActivate = std::move(Value); }
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void Loaded() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetEnabled(bool Value) override;
  bool GetShowing() const override { return FShowing; }
  void ScaleControlsForDpi(int NewPPI) override;

  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  const TNotifyEvent& GetOnEnter() const { return FOnEnter; }
  void SetOnEnter(TNotifyEvent Value) { FOnEnter = std::move(Value); }
  const TNotifyEvent& GetOnExit() const { return FOnExit; }
  void SetOnExit(TNotifyEvent Value) { FOnExit = std::move(Value); }
  const TKeyEvent& GetOnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent Value) { FOnKeyDown = std::move(Value); }
  const TKeyPressEvent& GetOnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(TKeyPressEvent Value) { FOnKeyPress = std::move(Value); }
  const TKeyEvent& GetOnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent Value) { FOnKeyUp = std::move(Value); }

  // Painting of the windowless children into DC (client coordinates of this control).
  void PaintControls(HDC DC, TControl* First);

  // Key handling, overridable.
  virtual void KeyDown(WORD& Key, TShiftState Shift);
  virtual void KeyUp(WORD& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);

 protected:
  friend class TControl;
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void CreateHandle();
  void DestroyHandle();
  // Paints the client: the erase, this control's own painting, then the windowless children.
  virtual void PaintWindow(HDC DC);
  virtual void PaintHandler(TMessage& M);
  // Background fill of WM_ERASEBKGND.
  virtual void EraseBackground(HDC DC);
  void UpdateShowing();
  void UpdateControlState();
  virtual void ShowingChanged();
  // Tab, Enter, Esc and arrows that this control does not want go to the form.
  bool DoKeyDown(TMessage& M);
  virtual void DoEnter();
  virtual void DoExit();
  void AlignAll();
  void UpdateBoundsFromWindow();

  HWND FHandle = nullptr;
  std::vector<TControl*> FControls;  // z-order, bottom first
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  bool FShowing = false;
  int FAlignLevel = 0;
  bool FRealignPending = false;
  bool FDoubleBuffered = false;
  bool FParentDoubleBuffered = true;
  bool FDockSite = false;
  // The tab order read from a form file, put in place once the siblings are all read.
  int FLoadedTabOrder = -1;
  bool FInSetBounds = false;
  TDockOverEvent FOnDockOver;
  TDockDropEvent FOnDockDrop;
  TUnDockEvent FOnUnDock;
  TGetSiteInfoEvent FOnGetSiteInfo;
  TMouseActivateEvent FOnMouseActivate;
  void FixupTabList();
  TNotifyEvent FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
};

// ---- TGraphicControl and TCustomControl ------------------------------------------------

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* GetCanvas() const { return FCanvas.get(); }
  void Dispatch(TMessage& Message) override;

 protected:
  std::unique_ptr<TCanvas> FCanvas;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* GetCanvas() const { return FCanvas.get(); }

 protected:
  void PaintWindow(HDC DC) override;
  std::unique_ptr<TCanvas> FCanvas;
};

// ---- pointer tracking ----------------------------------------------------------------------

// The control the pointer is over, as the library sees it. Changes send CM_MOUSELEAVE to
// the old control, then CM_MOUSEENTER to the new one.
TControl* GetMouseControl();
void SetMouseControl(TControl* Control);
// Re-evaluates the control under the pointer from the pointer's screen position.
void UpdateMouseControl();
// The deepest control at a screen position (windowless children included), or nullptr.
TControl* FindDragTarget(const TPoint& ScreenPos, bool AllowDisabled);

}  // namespace kw
