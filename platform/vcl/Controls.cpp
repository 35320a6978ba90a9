// Controls: sections
//   helpers and the handle table | TSizeConstraints | TControl | TWinControl (handle,
//   children, tab order and focus, layout, painting, messages, keys) | TGraphicControl,
//   TCustomControl | pointer tracking | published properties
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <map>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

// Maps each live window handle to the control that owns it. Entries are added when WM_NCCREATE
// arrives and again after CreateWindowEx returns, and removed at WM_NCDESTROY or in DestroyWnd.
// The map is a function-local static, so it is built on first use, whatever order other static
// objects are initialized in.
std::map<HWND, TWinControl*>& HandleTable() {
  static std::map<HWND, TWinControl*> table;
  return table;
}

// The control the pointer was last found over, as kept by SetMouseControl. The control's
// destructor, RemoveControl and hiding the control clear it, so no CM_MOUSELEAVE goes to a control
// that is gone.
TControl* gMouseControl = nullptr;
// The control that took the pointer on a left press with csCaptureMouse. While it is set,
// TWinControl::Dispatch sends its host window's mouse messages to it, and UpdateMouseControl
// leaves hover state alone.
TControl* gCaptureControl = nullptr;

// Registers a window class the first time its name is seen. When GetClassInfo finds the name, the
// call returns and the style given is ignored, so each class keeps the style of its first
// registration. Every class gets MainWndProc, which finds the control through the handle table.
void EnsureWindowClass(const std::string& Name, UINT Style) {
  WNDCLASS wc;
  if (GetClassInfo(Name.c_str(), wc)) return;
  wc.style = Style;
  wc.lpfnWndProc = TWinControl::MainWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = Name.c_str();
  RegisterClass(wc);
}

// Maps a TCursor to a system cursor id. crDefault and any cursor not listed fall back to the
// arrow.
int CursorIdFor(TCursor C) {
  switch (C) {
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass: return IDC_WAIT;
    case crNo: return IDC_NO;
    case crAppStart: return IDC_APPSTARTING;
    case crHelp: return IDC_HELP;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}

}  // namespace

// Reads the live keyboard state; GetKeyState returns a negative value while the key is down. Key
// messages carry no modifier flags, so key handling uses this instead.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
  return s;
}

// Mouse messages carry Shift, Ctrl and the button states in WParam as MK_ flags but have no flag
// for Alt, so only Alt comes from the live key state.
TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (Keys & MK_LBUTTON) s += ssLeft;
  if (Keys & MK_RBUTTON) s += ssRight;
  if (Keys & MK_MBUTTON) s += ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

// ---- TSizeConstraints ---------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies the four limits straight into the fields, skipping the setters and their
  // cross-adjustment, and applies them with a single Changed. Any other source goes to the base
  // class.
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// A negative value clamps to 0, and a maximum of 0 means no limit, so only a positive maximum
// below the new minimum is raised. Example: with MaxWidth 100, SetMinWidth(150) leaves MinWidth
// 150 and MaxWidth 150.
void TSizeConstraints::SetMinWidth(int Value) {
  if (FMinWidth == Value) return;
  FMinWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMaxWidth = FMinWidth;
  Changed();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (FMinHeight == Value) return;
  FMinHeight = std::max(Value, 0);
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMaxHeight = FMinHeight;
  Changed();
}
// 0 lifts the limit. A positive maximum below the current minimum pulls the minimum down. Example:
// with MinWidth 80, SetMaxWidth(60) leaves both at 60.
void TSizeConstraints::SetMaxWidth(int Value) {
  if (FMaxWidth == Value) return;
  FMaxWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  Changed();
}
void TSizeConstraints::SetMaxHeight(int Value) {
  if (FMaxHeight == Value) return;
  FMaxHeight = std::max(Value, 0);
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
  Changed();
}

// Maximums apply first and minimums last, so a minimum above a maximum wins. Example: with
// MinWidth 50 and MaxWidth 300, a width of 500 becomes 300 and a width of 10 becomes 50. A
// MaxWidth of 0 leaves 500 as it is.
void TSizeConstraints::Constrain(int& Width, int& Height) const {
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
  Width = std::max(Width, FMinWidth);
  Height = std::max(Height, FMinHeight);
}

// Applies new limits by passing the control's current bounds back through SetBounds, which
// constrains them. A control already in range keeps its bounds, because SetBounds returns when
// nothing changes. Constraints with no control do nothing.
void TSizeConstraints::Changed() {
  if (FControl)
    FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), FControl->GetWidth(), FControl->GetHeight());
}

// ---- TControl -----------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FFont(std::make_unique<TFont>()),
      FColor(clWindow),
      FConstraints(std::make_unique<TSizeConstraints>(this)) {
  // Perform and MainWndProc deliver every message through WindowProc, so replacing it intercepts
  // messages before WndProc and Dispatch see them.
  WindowProc = [this](TMessage& M) { WndProc(M); };
  // Any change to the font, from code or from the property, goes through FontChanged, which ends
  // font inheritance.
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  // Without a window system or a screen, the control keeps its default pixels per inch.
  if (WinSysInstalled() && GetScreen()) FCurrentPPI = GetScreen()->GetPixelsPerInch();
}

void DragControlDestroyed(TControl* C);

TControl::~TControl() {
  Destroying();
  // Drag code and the global pointer-tracking state drop this control first, so no later drag step
  // or enter/leave message reaches a deleted object.
  DragControlDestroyed(this);
  if (gMouseControl == this) gMouseControl = nullptr;
  if (gCaptureControl == this) gCaptureControl = nullptr;
  // Leaving the parent takes this control off the parent's child list, so painting, hit tests and
  // alignment no longer see it.
  if (FParent) FParent->RemoveControl(this);
  // The menu and the action hold a free notification for this control. It is removed so that they
  // don't notify a deleted control.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  if (FActionLink)
    if (TBasicAction* a = FActionLink->GetAction()) a->RemoveFreeNotification(this);
  FActionLink.reset();
}

// Sends a message synchronously through WindowProc, so hooks see it like a window message. Result
// starts at 0, and whatever the handlers leave there is returned.
LRESULT TControl::Perform(UINT Msg, WPARAM W, LPARAM L) {
  TMessage m{Msg, W, L, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

// Last stop for messages nothing else handled. Only WM_GETTEXTLENGTH is answered, with the byte
// length of FText; every other message keeps its Result.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); break;
    default: break;
  }
}

void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // Mouse messages run the control's handlers and then still reach DefaultHandler.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      DoMouseMessage(M);
      DefaultHandler(M);
      return;
    case CM_MOUSEENTER:
      // LParam is either 0 or this control. An enter or leave naming another control is ignored,
      // so a notice meant for one control does nothing when it reaches another.
      if (M.LParam == 0 || M.LParam == reinterpret_cast<LPARAM>(this)) DoMouseEnter();
      return;
    case CM_MOUSELEAVE:
      if (M.LParam == 0 || M.LParam == reinterpret_cast<LPARAM>(this)) DoMouseLeave();
      return;
    // Repaints the parent's area under the control, whether the control was just shown or hidden.
    case CM_VISIBLECHANGED: InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED: Invalidate(); return;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); return;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); return;
    case CM_PARENTSHOWHINTCHANGED: ParentShowHintChanged(); return;
    case CM_PARENTBIDIMODECHANGED: ParentBiDiModeChanged(); return;
    case CM_BIDIMODECHANGED: Invalidate(); return;
    // A windowless control claims every point of its bounds. ControlAtPos skips a child that
    // answers 0, so a descendant can leave parts of itself click-through.
    case CM_HITTEST: M.Result = HTCLIENT; return;
    case WM_CONTEXTMENU: DoContextPopup(M); return;
    default: DefaultHandler(M); return;
  }
}

void TControl::DoMouseMessage(TMessage& M) {
  // LParam holds client coordinates of this control. TWinControl::Dispatch rewrites them before
  // handing a message to a windowless child.
  const int x = GET_X_LPARAM(M.LParam), y = GET_Y_LPARAM(M.LParam);
  TShiftState shift = KeysToShiftState(M.WParam);
  // Capture is taken only with csCaptureMouse. A windowless control captures through its parent's
  // window. On release, the OS capture is dropped only if this control recorded it and its host
  // still holds it.
  auto captureFor = [this](bool On) {
    if (!FControlStyle.Contains(csCaptureMouse)) return;
    TWinControl* host = dynamic_cast<TWinControl*>(this);
    if (!host) host = FParent;
    if (!host || !host->HandleAllocated()) return;
    if (On) {
      gCaptureControl = this;
      SetCapture(host->GetHandle());
    } else if (gCaptureControl == this) {
      gCaptureControl = nullptr;
      if (GetCapture() == host->GetHandle()) ReleaseCapture();
    }
  };
  // First picks the button. A move has no button and returns at once; messages of the left button
  // keep mbLeft.
  TMouseButton button = mbLeft;
  switch (M.Msg) {
    case WM_MOUSEMOVE: MouseMove(shift, x, y); return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: button = mbRight; break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: button = mbMiddle; break;
    default: break;
  }
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The capture comes first, so the release arrives here even if the pointer leaves the
      // control. csClicked then marks a press that may become a click.
      captureFor(true);
      FControlState += csClicked;
      FControlState += csLButtonDown;
      // On a double click, DblClick runs before MouseDown, and MouseDown sees ssDouble.
      if (M.Msg == WM_LBUTTONDBLCLK) {
        shift += ssDouble;
        DblClick();
      }
      MouseDown(mbLeft, shift, x, y);
      // Automatic drag starts only on a first press, not on a double click, and only while the
      // control is enabled.
      if (FDragMode == dmAutomatic && M.Msg == WM_LBUTTONDOWN && FEnabled) BeginDrag(false);
      return;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (M.Msg == WM_RBUTTONDBLCLK || M.Msg == WM_MBUTTONDBLCLK) shift += ssDouble;
      MouseDown(button, shift, x, y);
      return;
    case WM_LBUTTONUP: {
      // The flag is read before it is cleared, so a release with no press on this control never
      // clicks.
      const bool clicked = FControlState.Contains(csClicked);
      FControlState -= csClicked;
      FControlState -= csLButtonDown;
      captureFor(false);
      // A press released over the control is a click; released elsewhere it is not.
      if (clicked && GetClientRect().Contains({x, y}) && FEnabled) Click();
      MouseUp(mbLeft, shift, x, y);
      // The pointer may have ended the drag over another control.
      UpdateMouseControl();
      return;
    }
    case WM_RBUTTONUP: {
      MouseUp(button, shift, x, y);
      // A right click asks for the context menu at the pointer.
      const TPoint sp = ClientToScreen({x, y});
      // The position is packed as screen coordinates, the form DoContextPopup expects.
      Perform(WM_CONTEXTMENU, 0, MAKELPARAM(sp.X, sp.Y));
      return;
    }
    case WM_MBUTTONUP: MouseUp(button, shift, x, y); return;
    default: return;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}
// OnClick takes precedence: an assigned action runs only when no OnClick is set.
void TControl::Click() {
  if (FOnClick)
    FOnClick(this);
  else if (FActionLink)
    FActionLink->Execute(this);
}

void TControl::BeginDrag(bool Immediate, int Threshold) {
  // Only one drag runs at a time: a call while any drag object exists does nothing. A negative
  // Threshold uses kDragThreshold.
  if (GetDragObject()) return;
  if (!RunDragLoop(this, Immediate, Threshold < 0 ? kDragThreshold : Threshold)) return;
  // The drag took the button release: the press no longer holds the pointer.
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    TWinControl* host = dynamic_cast<TWinControl*>(this);
    if (!host) host = FParent;
    if (host && host->HandleAllocated() && GetCapture() == host->GetHandle()) ReleaseCapture();
  }
  // After the drag, the pointer may rest over another control, so hover state is worked out again.
  UpdateMouseControl();
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) EndDragLoop(Drop);
}

bool TControl::Dragging() const {
  // True only when the current drag object drags a control and that control is this one. No drag,
  // or a drag of another control or of anything else, gives false.
  auto* o = dynamic_cast<TDragControlObject*>(GetDragObject());
  return o && o->GetControl() == this;
}

namespace {
// The control a dock drag moves, or nullptr for an ordinary drag.
TControl* DockClientOf(TObject* Source) {
  // Returns a control dragged with DragKind dkDock. Any other source, or a control in ordinary
  // drag mode, gives nullptr.
  auto* c = dynamic_cast<TControl*>(Source);
  return c && c->GetDragKind() == dkDock ? c : nullptr;
}
}  // namespace

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Only dock sites take a dock drag.
  if (DockClientOf(Source)) {
    Accept = false;
    return;
  }
  // Without an OnDragOver handler, the control refuses drops. With one, Accept starts true and the
  // handler may change it.
  Accept = static_cast<bool>(FOnDragOver);
  if (FOnDragOver) FOnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (DockClientOf(Source)) return;
  // Dock drags never reach OnDragDrop here; TWinControl handles them when it is a dock site.
  if (FOnDragDrop) FOnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  // DragKind picks the pair of events. Dock controls fire OnStartDock and OnEndDock, others fire
  // OnStartDrag and OnEndDrag, and a control never fires both.
  if (FDragKind == dkDock) {
    if (FOnStartDock) FOnStartDock(this, DragObject);
  } else if (FOnStartDrag) {
    FOnStartDrag(this, DragObject);
  }
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (FDragKind == dkDock) {
    if (FOnEndDock) FOnEndDock(this, Target, X, Y);
  } else if (FOnEndDrag) {
    FOnEndDrag(this, Target, X, Y);
  }
}

TBasicAction* TControl::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  // Setting the same action again does nothing, so it does not reset values the control changed
  // since.
  if (GetAction() == Value) return;
  if (TBasicAction* old = GetAction()) old->RemoveFreeNotification(this);
  // nullptr unlinks: the link is destroyed, and the control keeps whatever caption, hint and
  // states the action gave it.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  // The link is made on first use and reused when the action changes.
  if (!FActionLink) FActionLink = std::make_unique<TControlActionLink>(this);
  // Read from a form file, the control keeps what the file gave it: the action fills in only
  // what the control holds at its default.
  const bool loading = IsLoading();
  // These are saved before SetAction, because the link copies the action's caption, hint, enabled
  // and visible states into the control.
  const std::string caption = FText, hint = FHint;
  const bool enabled = FEnabled, visible = FVisible;
  FActionLink->SetAction(Value);
  if (loading) {
    if (!caption.empty()) SetCaption(caption);
    if (!hint.empty()) SetHint(hint);
    if (!enabled) SetEnabled(false);
    if (!visible) SetVisible(false);
  }
  // Asks to be told when the action is freed; Notification then drops the link.
  Value->FreeNotification(this);
}

void TControl::InitiateAction() {
  // With no action, nothing happens.
  if (FActionLink) FActionLink->Update();
}

void TControl::DoContextPopup(TMessage& M) {
  // A context-menu request is offered in turn to OnContextPopup, to an auto-popup menu, to the
  // parent and to DefaultHandler. The first that takes it sets Result to 1 and ends the chain.
  if (FOnContextPopup) {
    // -1 comes from the keyboard: the handler sees (-1, -1).
    TPoint p{-1, -1};
    // The message carries screen coordinates; the handler gets client coordinates.
    if (M.LParam != -1) p = ScreenToClient({GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)});
    bool handled = false;
    FOnContextPopup(this, p, handled);
    if (handled) {
      M.Result = 1;
      return;
    }
  }
  auto* pm = dynamic_cast<TPopupMenu*>(FPopupMenu);
  if (pm && pm->GetAutoPopup()) {
    // -1 comes from the keyboard: the menu opens at the control's top-left.
    TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
    if (M.LParam == -1) p = ClientToScreen({0, 0});
    // The menu learns which control opened it before it shows.
    pm->SetPopupComponent(this);
    pm->Popup(p.X, p.Y);
    M.Result = 1;
    return;
  }
  if (FParent) {
    // The parent gets the same screen position, and its answer becomes this message's result. The
    // request therefore climbs until some control with a menu or a handler takes it.
    M.Result = FParent->Perform(WM_CONTEXTMENU, M.WParam, M.LParam);
    return;
  }
  DefaultHandler(M);
}
void TControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}
void TControl::DoMouseEnter() {
  // The flag follows CM_MOUSEENTER and CM_MOUSELEAVE, which SetMouseControl sends.
  FMouseInClient = true;
  if (FOnMouseEnter) FOnMouseEnter(this);
}
void TControl::DoMouseLeave() {
  FMouseInClient = false;
  if (FOnMouseLeave) FOnMouseLeave(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Leaving the old parent first drops the control from that parent's child and tab lists before
  // the new parent adds it.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // Each property marked as inherited is copied from the new parent at once, and passed on from
    // there to this control's own children.
    if (FParentFont) ParentFontChanged();
    if (FParentColor) ParentColorChanged();
    if (FParentShowHint) ParentShowHintChanged();
    if (FParentBiDiMode) ParentBiDiModeChanged();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

TCustomForm* TControl::GetParentForm() const {
  // Climbs to the topmost parent. The result is that control when it is a form and nullptr
  // otherwise; a parentless form returns itself.
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  // Without a handler the resize is allowed. The handler may change the size it receives, or
  // refuse it.
  bool ok = true;
  if (FOnCanResize) FOnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Negative sizes become 0. CanResize is asked only when the size changes. A refusal keeps the
  // old size, while the new position still applies. The constraints run last, so neither the
  // handler nor the caller can leave them broken.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  // The parent repaints both the old and the new area, so no trace of the control stays behind.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  InvalidateControl(FVisible, false);
  // The new right and bottom distances are recorded, so later realigns keep this position.
  UpdateAnchorRules();
  if (resized) Resize();
  RequestAlign();
}

void TControl::UpdateAnchorRules() {
  // Distances are kept from the parent's client edges. They are not recorded while loading, nor
  // during an align pass once they are known, so the anchor pass doesn't rewrite the distances it
  // applies. Example: with a client width of 400, Left 300 and Width 80 give FAnchorRight 20.
  if (!FParent || IsLoading() || (FParent->FAlignLevel > 0 && FAnchorsKnown)) return;
  const TRect r = FParent->GetClientRect();
  FAnchorRight = r.Width() - (FLeft + FWidth);
  FAnchorBottom = r.Height() - (FTop + FHeight);
  FAnchorsKnown = true;
}

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

// The border is the difference between the outer size and the client size. Example: Width 100 with
// client width 96; SetClientWidth(200) sets Width to 204.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - GetClientWidth() + Value); }
void TControl::SetClientHeight(int Value) { SetHeight(FHeight - GetClientHeight() + Value); }

TPoint TControl::GetClientOrigin() const {
  // A windowless control's client area starts at its own position in its parent's client area. One
  // with no parent treats its Left and Top as screen coordinates.
  if (!FParent) return {FLeft, FTop};
  const TPoint p = FParent->GetClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  const TPoint o = GetClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  const TPoint o = GetClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  // Adds each control's offset going up the parent chain until AParent. Example: the point (5, 5)
  // in a control at (10, 20), inside a panel at (100, 50), becomes (115, 75) in the panel's
  // parent. Throws when AParent is not an ancestor.
  if (!AParent) throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  TPoint r = P;
  const TControl* c = this;
  while (c && c != AParent) {
    r.X += c->FLeft;
    r.Y += c->FTop;
    c = c->FParent;
  }
  if (!c) throw EInvalidOperation(Format("'%s' is not a parent of '%s'", AParent->GetName(), GetName()));
  return r;
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // VisibleChanging runs before the value changes, so it sees the old state.
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
  // Hiding the control under the pointer sends it CM_MOUSELEAVE now rather than at the next
  // pointer move.
  if (!Value && gMouseControl == this) SetMouseControl(nullptr);
}

// Needs every parent up the chain to be showing, so a control without a parent never shows.
bool TControl::GetShowing() const { return FVisible && FParent && FParent->GetShowing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  // While csCustomPaint is set, the WM_SETTEXT handler in Dispatch does not copy the text back.
  // CM_TEXTCHANGED is therefore sent just once, below.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated()) {
    w->FControlState += csCustomPaint;  // marks our own WM_SETTEXT
    SetWindowText(w->FHandle, Value);
    w->FControlState -= csCustomPaint;
  }
  Perform(CM_TEXTCHANGED);
}

// Assign fires the font's OnChange, which ends font inheritance as for any explicit change.
void TControl::SetFont(TFont* Value) { FFont->Assign(Value); }

namespace {
// Tells a windowed control's children that something they may inherit changed.
void BroadcastToChildren(TControl* C, UINT Msg) {
  // Only windowed controls have children. Broadcast stops at the first child that leaves a nonzero
  // Result.
  if (auto* w = dynamic_cast<TWinControl*>(C)) {
    TMessage m{Msg, 0, 0, 0};
    w->Broadcast(m);
  }
}
}  // namespace

void TControl::FontChanged() {
  // A font set explicitly no longer follows the parent. Children that inherit copy the new font
  // through CM_PARENTFONTCHANGED.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
  BroadcastToChildren(this, CM_PARENTFONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // Copying the parent's font must not clear ParentFont.
  FFont->SetOnChange(nullptr);
  FFont->Assign(FParent->GetFont());
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  // The control repaints, and its inheriting children follow the new font.
  Perform(CM_FONTCHANGED);
  BroadcastToChildren(this, CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  // Setting a color, even the current one, clears ParentColor, so the color is kept as this
  // control's own. Messages go out only when the value changes.
  if (FColor == Value && !FParentColor) return;
  const bool changed = FColor != Value;
  FColor = Value;
  FParentColor = false;
  if (!changed) return;
  Perform(CM_COLORCHANGED);
  BroadcastToChildren(this, CM_PARENTCOLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  // Children are told even when this control's own color stays the same, since they may inherit
  // from further up.
  if (FColor != FParent->GetColor()) {
    FColor = FParent->GetColor();
    Perform(CM_COLORCHANGED);
  }
  BroadcastToChildren(this, CM_PARENTCOLORCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // Setting ShowHint, even to its current value, ends inheritance. No repaint follows; only the
  // children are told.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  BroadcastToChildren(this, CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  // Turning inheritance on copies the parent's value at once.
  if (Value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  FShowHint = FParent->GetShowHint();
  BroadcastToChildren(this, CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  // As with ShowHint, any explicit BiDiMode ends inheritance, and messages go out only when the
  // value changes.
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
  BroadcastToChildren(this, CM_PARENTBIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value) ParentBiDiModeChanged();
}

void TControl::ParentBiDiModeChanged() {
  if (!FParentBiDiMode || !FParent) return;
  if (FBiDiMode != FParent->GetBiDiMode()) {
    FBiDiMode = FParent->GetBiDiMode();
    Perform(CM_BIDIMODECHANGED);
  }
  BroadcastToChildren(this, CM_PARENTBIDIMODECHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetStyleElements(TStyleElements Value) {
  if (FStyleElements == Value) return;
  FStyleElements = Value;
  Invalidate();
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  // The old menu's free notification is removed, so freeing that menu later no longer notifies
  // this control.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // References to a popup menu or action that is being freed are dropped, so nothing calls into
  // them afterwards.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction()) FActionLink.reset();
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // Any alignment resets the anchors to left and top. AlignControls then places the control, and
  // the anchor pass skips it.
  if (Value != alNone) FAnchors = {akLeft, akTop};
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::RequestAlign() {
  // Asks the parent to realign when this control is aligned, or when no align pass is running. An
  // unaligned control moved by an align pass therefore does not start another one.
  if (FParent && (FAlign != alNone || FParent->FAlignLevel == 0)) FParent->Realign();
}

void TControl::ScaleControlsForDpi(int NewPPI) { FCurrentPPI = NewPPI; }

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  (void)IsOpaque;
  // Invalidates the control's bounds on the parent's window and erases the background there. A
  // hidden control, or one whose parent has no window, invalidates nothing. IsOpaque doesn't
  // change the area.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  const TRect r = GetBoundsRect();
  InvalidateRect(FParent->FHandle, &r, TRUE);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  // A windowless control has no window of its own, so updating means painting the parent's pending
  // area now.
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  // The order of FControls is the z-order. PaintControls paints windowless children in list order,
  // so later ones cover earlier ones, and ControlAtPos searches from the end; the last child is
  // topmost. A windowed control also moves in the window system's order.
  auto& v = FParent->FControls;
  v.erase(std::find(v.begin(), v.end(), this));
  v.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
  RequestAlign();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& v = FParent->FControls;
  v.erase(std::find(v.begin(), v.end(), this));
  // The front of the list is the bottom of the z-order.
  v.insert(v.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
  RequestAlign();
}

// Sends CM_CONTROLCHANGE with this control in WParam and 0 in LParam.
void TControl::Changed() { Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(this), 0); }

void TControl::Loaded() {
  TComponent::Loaded();
  // Anchor distances were not recorded while loading. They are taken now from the loaded bounds,
  // and then the parent realigns.
  UpdateAnchorRules();
  RequestAlign();
}

// ---- TWinControl: handle ----------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

namespace {
void ReleasePaintSurface(const TWinControl* C);
}  // namespace

TWinControl::~TWinControl() {
  Destroying();
  // Leave the parent while still a windowed control, so that it drops us from its tab list.
  if (FParent) FParent->RemoveControl(this);
  // Children still attached go with their parent.
  while (!FControls.empty()) {
    // Children are taken from the back and removed before deletion. A child's destructor then
    // finds no parent to leave, and the loop never sees a deleted pointer.
    TControl* c = FControls.back();
    RemoveControl(c);
    delete c;
  }
  // The window goes after the children, whose windows are its descendants.
  DestroyHandle();
  // The cached off-screen surface belongs to this control and is freed with it.
  ReleasePaintSurface(this);
}

LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Routes window messages to controls. WM_NCCREATE comes during CreateWindowEx, before CreateWnd
  // stores the handle, so the control is found through lpCreateParams, which CreateParams set to
  // the control.
  TWinControl* c = FindControl(Wnd);
  if (!c && Msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(L);
    c = static_cast<TWinControl*>(cs->lpCreateParams);
    if (c) {
      HandleTable()[Wnd] = c;
      c->FHandle = Wnd;  // creation messages already need the default procedure
    }
  }
  // Windows without a control get default handling.
  if (!c) return DefWindowProc(Wnd, Msg, W, L);
  TMessage m{Msg, W, L, 0};
  c->WindowProc(m);
  // The entry stays until the last message has been handled, so WM_NCDESTROY still reaches the
  // control.
  if (Msg == WM_NCDESTROY) HandleTable().erase(Wnd);
  // A released form goes once its own message has returned.
  if (Msg == CM_RELEASE && m.Result == 1) delete c;
  return m.Result;
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  auto& t = HandleTable();
  auto it = t.find(Wnd);
  return it == t.end() ? nullptr : it->second;
}

HWND TWinControl::GetHandle() {
  // The handle is made on first request, together with the windows of all children.
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  // Builds the window's creation parameters from the control's fields. A visible, disabled or
  // tab-stop control gets the matching style.
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's handle creates the parent's window, and in turn its ancestors'
  // windows, before this one.
  if (FParent) Params.WndParent = FParent->GetHandle();
  Params.Param = this;
  // Without csDoubleClicks the window class lacks CS_DBLCLKS, so the window gets two separate
  // presses instead of double-click messages.
  Params.WindowClassStyle = FControlStyle.Contains(csDoubleClicks) ? CS_DBLCLKS : 0;
  // The class is named after the control's class. EnsureWindowClass registers it with the class
  // style of the first control of that class.
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child window needs a parent window. Without one this throws before any class is registered.
  if ((p.Style & WS_CHILD) && !p.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  EnsureWindowClass(p.WinClassName, p.WindowClassStyle);
  HWND h = CreateWindowEx(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                          p.WndParent, this);
  if (!h) throw EOSError(Format("Error creating window for '%s'", GetName()));
  FHandle = h;
  // The table already holds the handle from WM_NCCREATE; the entry is written again with the
  // returned handle.
  HandleTable()[h] = this;
}

void TWinControl::CreateHandle() {
  // A second call does nothing.
  if (FHandle) return;
  CreateWnd();
  // Windows of the children, bottom first, so that z-order follows the control list.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
  // Showing is computed after all windows exist, so the whole subtree is shown or hidden in one
  // pass.
  UpdateShowing();
}

void TWinControl::DestroyWnd() {
  // The window is destroyed only while a window system is installed, but the table entry and the
  // handle are cleared either way.
  if (FHandle && WinSysInstalled()) DestroyWindow(FHandle);
  if (FHandle) HandleTable().erase(FHandle);
  FHandle = nullptr;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // csDestroyingHandle marks the teardown while the child windows go first.
  FControlState += csDestroyingHandle;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
  FControlState -= csDestroyingHandle;
  // Showing is reset without CM_SHOWINGCHANGED, as there is no window left to hide.
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  FControlState += csRecreating;
  // Focus is read before the window goes, since destroying the window takes the focus away. The
  // new window gets focus back only if the control can still take it.
  const bool focused = Focused();
  DestroyHandle();
  CreateHandle();
  FControlState -= csRecreating;
  if (focused && CanFocus()) ::kw::SetFocus(FHandle);
}

// ---- TWinControl: children ----------------------------------------------------------------

bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control && Control != this) Control = Control->GetParent();
  // Also true when Control is this control itself.
  return Control == this;
}

void TWinControl::InsertControl(TControl* AControl) {
  // The new child goes to the end of the list, which makes it topmost. A windowed child also goes
  // to the end of the tab list.
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(w);
    // A windowed child gets its window, or has its existing one moved here, only when this control
    // already has a window. Otherwise CreateHandle makes it later.
    if (FHandle) {
      if (w->FHandle)
        ::kw::SetParent(w->FHandle, FHandle);
      else
        w->CreateHandle();
      w->UpdateShowing();
    }
  }
  // Marking the anchors unknown lets UpdateAnchorRules record the distances in this parent, even
  // during an align pass.
  AControl->FAnchorsKnown = false;
  AControl->UpdateAnchorRules();
  if (AControl->FVisible) AControl->Invalidate();
  if (AControl->FAlign != alNone) Realign();
  // The container hears of its new child (scrolling containers recompute their range).
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (gMouseControl == AControl) gMouseControl = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The form is told first, while the child is still attached here.
    if (TCustomForm* f = GetParentForm()) f->ControlRemoved(w);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    // While this control is being destroyed, its own DestroyHandle takes the child windows down.
    if (!IsDestroying()) w->DestroyHandle();
  }
  // Invalidated while FParent still points here, since InvalidateControl needs the parent to find
  // the area.
  AControl->Invalidate();
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  if (AControl->FAlign != alNone && !IsDestroying()) Realign();
  if (!IsDestroying()) Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  TControl::SetParent(AParent);
}

TControl* TWinControl::ControlAtPos(const TPoint& P, bool AllowDisabled, bool AllowWinControls) const {
  // P is in this control's client coordinates. The search runs from the end of the list, so the
  // topmost child wins. Hidden children count only at design time, and CM_HITTEST gets the point
  // relative to the child.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!AllowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    if (!c->FVisible && !c->IsDesigning()) continue;
    if (!c->FEnabled && !AllowDisabled) continue;
    if (!c->GetBoundsRect().Contains(P)) continue;
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(P.X - c->FLeft, P.Y - c->FTop)) == 0) continue;
    return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // The loop runs over a copy, so a handler that adds or removes children doesn't upset it, and a
  // child removed meanwhile is skipped. Every child gets the same message object, and the first
  // nonzero Result ends the broadcast.
  const std::vector<TControl*> list = FControls;
  for (TControl* c : list) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // A root (a form, a frame) also writes the components it owns that are not controls:
  // menus, action lists, timers, skin settings. Without them a form file lost them. Unnamed
  // helpers that controls make for themselves stay out.
  if (Root == this)
    TComponent::GetChildren(
        [&](TComponent* c) {
          if (!c->GetName().empty()) Proc(c);
        },
        Root);
  // Only controls owned by Root are written here; children owned by another component are left to
  // that component.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

// ---- TWinControl: tab order and focus ------------------------------------------------------

// ---- TWinControl: docking ------------------------------------------------------------------

void TWinControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TControl* client = DockClientOf(Source);
  if (!client) {
    TControl::DragOver(Source, X, Y, State, Accept);
    return;
  }
  // A control never docks into itself or into one of its own children.
  auto* w = dynamic_cast<TWinControl*>(client);
  // Only a dock site takes a dock drag, and a control never docks into itself or into one of its
  // own children. Example: a panel dragged over a button inside it is refused, because the panel
  // contains the button.
  Accept = FDockSite && client != this && !(w && w->ContainsControl(this));
  if (!Accept) return;
  // The site information uses screen coordinates: the influence rectangle is the client rectangle
  // moved by the client origin. It is not asked when the drag leaves.
  if (FOnGetSiteInfo && State != dsDragLeave) {
    TRect influence = GetClientRect();
    const TPoint o = ClientToScreen({0, 0});
    influence = influence.Offsetted(o.X, o.Y);
    bool canDock = true;
    FOnGetSiteInfo(this, client, influence, ClientToScreen({X, Y}), canDock);
    Accept = canDock;
  }
  if (FOnDockOver) FOnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DragDrop(TObject* Source, int X, int Y) {
  TControl* client = DockClientOf(Source);
  if (!client) {
    TControl::DragDrop(Source, X, Y);
    return;
  }
  // The site the control leaves may keep it.
  if (TWinControl* host = client->GetParent(); host && host != this && host->FDockSite && host->FOnUnDock) {
    bool allow = true;
    host->FOnUnDock(host, client, this, allow);
    if (!allow) return;
  }
  // The docked control moves to the drop point, in this site's client coordinates, and keeps its
  // size.
  client->SetParent(this);
  client->SetBounds(X, Y, client->GetWidth(), client->GetHeight());
  if (FOnDockDrop) FOnDockDrop(this, Source, X, Y);
}

int TWinControl::GetTabOrder() const {
  // The position in the parent's tab list; -1 without a parent.
  if (!FParent) return -1;
  const auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // While a form file is read the siblings that come later are not there yet.
  if (IsLoading()) {
    // Loaded applies the stored value once the siblings exist.
    FLoadedTabOrder = Value;
    return;
  }
  if (!FParent) return;
  auto& l = FParent->FTabList;
  const int cur = GetTabOrder();
  if (cur < 0) return;
  // Out-of-range values clamp. Example: with three siblings, SetTabOrder(10) moves the control
  // last, to 2, and SetTabOrder(-1) moves it to 0.
  Value = std::clamp(Value, 0, static_cast<int>(l.size()) - 1);
  if (Value == cur) return;
  l.erase(l.begin() + cur);
  l.insert(l.begin() + Value, this);
}

void TWinControl::FixupTabList() {
  // Children that were read with a tab order take that place; the others fill the remaining
  // places in their present order.
  const std::size_t n = FTabList.size();
  // Example: a tab list A, B, C with loaded orders 2, -1 and 0 puts A in slot 2 and C in slot 0,
  // and B fills slot 1, giving C, B, A. A duplicate or out-of-range order also goes to the rest.
  // Each control either takes a slot or joins the rest, so the rest fills the empty slots exactly.
  std::vector<TWinControl*> placed(n, nullptr), rest;
  for (TWinControl* w : FTabList) {
    const int t = w->FLoadedTabOrder;
    // Cleared once used, so no later Loaded applies it again.
    w->FLoadedTabOrder = -1;
    if (t >= 0 && static_cast<std::size_t>(t) < n && !placed[t])
      placed[t] = w;
    else
      rest.push_back(w);
  }
  auto next = rest.begin();
  for (auto& slot : placed)
    if (!slot) slot = *next++;
  FTabList = std::move(placed);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // The children's recorded tab orders are applied once they all exist.
  FixupTabList();
  // Read alone into a parent that was not read with it.
  if (FLoadedTabOrder >= 0) {
    const int t = FLoadedTabOrder;
    FLoadedTabOrder = -1;
    SetTabOrder(t);
  }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Depth first: each control is followed by all its descendants before its next sibling, which is
  // the order Tab walks.
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* Current, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  // The whole subtree's tab list is searched, wrapping at both ends. When Current is not in it, a
  // forward search starts at the first control and a backward search at the last.
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == Current) start = i;
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[i];
    // Current is passed over until the last step, which comes back to it, so it is returned only
    // when no other control qualifies.
    if (c == Current && step < n - 1) continue;
    if ((!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this || ContainsControl(c)) && c->CanFocus())
      return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (TWinControl* c = FindNextControl(Current, GoForward, CheckTabStop, true)) c->SetFocus();
}

bool TWinControl::CanFocus() const {
  // This control and every parent up the chain must be visible and enabled; having a window is not
  // required.
  if (!FVisible || !FEnabled) return false;
  const TControl* c = FParent;
  while (c) {
    if (!c->FVisible || !c->FEnabled) return false;
    c = c->FParent;
  }
  return true;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

bool TWinControl::ShowsFocusCue() const {
  // True when the control is focused and the window's UI state does not hide focus rectangles.
  return Focused() && !(SendMessage(FHandle, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // Focus goes through the form when there is one, so the form records the active control.
  // Otherwise the window takes focus directly.
  if (TCustomForm* f = GetParentForm()) {
    f->FocusControl(this);
  } else {
    ::kw::SetFocus(GetHandle());
  }
}

void TWinControl::DoEnter() {
  if (FOnEnter) FOnEnter(this);
}
void TWinControl::DoExit() {
  if (FOnExit) FOnExit(this);
}

void TWinControl::SetEnabled(bool Value) { TControl::SetEnabled(Value); }

// ---- TWinControl: layout ------------------------------------------------------------------

TRect TWinControl::GetClientRect() const {
  // With a window, the client rectangle comes from it, borders excluded. Before the window exists,
  // it is the whole bounds at the origin.
  if (FHandle) {
    RECT r;
    if (::kw::GetClientRect(FHandle, r)) return r;
  }
  return {0, 0, FWidth, FHeight};
}

TPoint TWinControl::GetClientOrigin() const {
  if (FHandle) {
    POINT p{0, 0};
    if (::kw::ClientToScreen(FHandle, p)) return p;
  }
  return TControl::GetClientOrigin();
}

// Calls nest. EnableAlign never drops the level below 0, and only the outermost call runs a
// realign that was asked for meanwhile.
void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FRealignPending) Realign();
}

void TWinControl::Realign() {
  // During loading, during destruction, or while alignment is disabled, the request is only noted.
  if (FAlignLevel > 0 || IsLoading() || IsDestroying()) {
    FRealignPending = true;
    return;
  }
  FRealignPending = false;
  AlignAll();
}

void TWinControl::AlignAll() {
  // The level is raised for the pass, so SetBounds calls on aligned children only mark a realign
  // as pending. The direct decrement and the cleared flag then drop those requests instead of
  // running the pass again.
  DisableAlign();
  TRect r = GetClientRect();
  AdjustClientRect(r);
  AlignControls(nullptr, r);
  --FAlignLevel;
  FRealignPending = false;
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  auto take = [&](TAlign A) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == A && (c->FVisible || c->IsDesigning())) list.push_back(c);
    // Controls of one kind keep their order along the edge they dock to.
    std::stable_sort(list.begin(), list.end(), [A](TControl* a, TControl* b) {
      // Bottom and right sort by their far edge, greatest first, so the control nearest the edge
      // docks first.
      switch (A) {
        case alTop: return a->FTop < b->FTop;
        case alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
        case alLeft: return a->FLeft < b->FLeft;
        case alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
        default: return false;
      }
    });
    return list;
  };
  // Edges are taken in the order top, bottom, left, right, client, and each shrinks Rect. Example:
  // a 400 x 300 client with a top bar 30 high, a bottom bar 20 high and a left bar 100 wide leaves
  // an alClient control at (100, 30), sized 300 x 250.
  for (TControl* c : take(alTop)) {
    c->SetBounds(Rect.Left, Rect.Top, Rect.Width(), c->FHeight);
    Rect.Top += c->FHeight;
  }
  for (TControl* c : take(alBottom)) {
    c->SetBounds(Rect.Left, Rect.Bottom - c->FHeight, Rect.Width(), c->FHeight);
    Rect.Bottom -= c->FHeight;
  }
  for (TControl* c : take(alLeft)) {
    // Left and right controls take the height left between the top and bottom ones, never less
    // than 0.
    c->SetBounds(Rect.Left, Rect.Top, c->FWidth, std::max(Rect.Height(), 0));
    Rect.Left += c->FWidth;
  }
  for (TControl* c : take(alRight)) {
    c->SetBounds(Rect.Right - c->FWidth, Rect.Top, c->FWidth, std::max(Rect.Height(), 0));
    Rect.Right -= c->FWidth;
  }
  for (TControl* c : take(alClient))
    c->SetBounds(Rect.Left, Rect.Top, std::max(Rect.Width(), 0), std::max(Rect.Height(), 0));
  // Anchored controls keep their distance to the right and bottom edges.
  const TRect client = GetClientRect();
  // The anchor pass measures against the whole client rectangle, not against what the aligned
  // controls left. Left and right anchors together stretch the control; the right anchor alone
  // moves it. Example: with client width 500, FAnchorRight 20 and Width 80, the control gets Left
  // 400; with akLeft as well, at Left 300, its width becomes 180.
  for (TControl* c : FControls) {
    if (c->FAlign != alNone || !c->FAnchorsKnown) continue;
    int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
    if (c->FAnchors.Contains(akRight)) {
      if (c->FAnchors.Contains(akLeft))
        w = client.Width() - c->FAnchorRight - l;
      else
        l = client.Width() - c->FAnchorRight - w;
    }
    if (c->FAnchors.Contains(akBottom)) {
      if (c->FAnchors.Contains(akTop))
        h = client.Height() - c->FAnchorBottom - t;
      else
        t = client.Height() - c->FAnchorBottom - h;
    }
    c->SetBounds(l, t, w, h);
  }
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Same checks as TControl::SetBounds, but a window repaints itself when it moves, so nothing is
  // invalidated here.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) {
    // SetWindowPos sends WM_WINDOWPOSCHANGED and WM_SIZE before it returns. The flag keeps
    // UpdateBoundsFromWindow from handling bounds this call has already stored.
    FInSetBounds = true;
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FInSetBounds = false;
  }
  UpdateAnchorRules();
  if (resized) {
    // Children are realigned before OnResize, so the handler sees them placed for the new size.
    Realign();
    Resize();
  }
  RequestAlign();
}

void TWinControl::UpdateBoundsFromWindow() {
  // Takes bounds the window changed on its own, such as user sizing or moves by the window system,
  // back into the fields.
  if (!FHandle || FInSetBounds) return;
  RECT r;
  if (!GetWindowRect(FHandle, r)) return;
  // The window rectangle is in screen coordinates; a child window's rectangle is mapped into its
  // parent's client area.
  if (HWND p = ::kw::GetParent(FHandle); p && (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(nullptr, p, r);
  if (r.Left == FLeft && r.Top == FTop && r.Width() == FWidth && r.Height() == FHeight) return;
  const bool resized = r.Width() != FWidth || r.Height() != FHeight;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
  if (resized) {
    Realign();
    Resize();
  }
  RequestAlign();
}

void TWinControl::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  // Nothing is scaled when the PPI is unchanged or not yet known, since there is no ratio to
  // apply; only the value is stored.
  if (old == NewPPI || old <= 0) {
    TControl::ScaleControlsForDpi(NewPPI);
    return;
  }
  // Alignment waits during scaling, so aligned children are placed once, at EnableAlign.
  DisableAlign();
  // A font keeps its size in points and takes the new pixels per inch, which alone decides
  // its pixel height: painting code that scales a font to its control's PPI then finds
  // nothing left to scale. Each control's font is converted before its children's, so that
  // an inherited font is copied from a parent that is already at NewPPI.
  if (!FParent) FFont->ChangeScale(NewPPI, old);
  for (TControl* c : FControls) {
    // Example: going from 96 to 144 pixels per inch, a child at (10, 20) sized 80 x 40 becomes
    // (15, 30) sized 120 x 60.
    c->SetBounds(MulDiv(c->FLeft, NewPPI, old), MulDiv(c->FTop, NewPPI, old), MulDiv(c->FWidth, NewPPI, old),
                 MulDiv(c->FHeight, NewPPI, old));
    if (c->FParentFont) {
      // Converting an inherited font must not clear ParentFont.
      c->FFont->SetOnChange(nullptr);
      c->FFont->ChangeScale(NewPPI, old);
      c->FFont->SetOnChange([c](TObject*) { c->FontChanged(); });
      // Takes a copy of the parent's font, which is already at the new PPI.
      c->ParentFontChanged();
    } else {
      c->FFont->ChangeScale(NewPPI, old);
    }
    // Each child scales its own children after its bounds and font are done.
    c->ScaleControlsForDpi(NewPPI);
  }
  TControl::ScaleControlsForDpi(NewPPI);
  EnableAlign();
}

// ---- TWinControl: showing and painting --------------------------------------------------

void TWinControl::UpdateShowing() {
  // Showing needs a window, Visible, a showing parent (or no parent) and no destruction in
  // progress.
  const bool showing = FHandle && FVisible && (!FParent || FParent->FShowing) && !IsDestroying();
  if (showing != FShowing) {
    FShowing = showing;
    // CM_SHOWINGCHANGED goes out only on a real change. Children are still visited every time,
    // since their parent may have changed.
    Perform(CM_SHOWINGCHANGED);
  }
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

void TWinControl::UpdateControlState() {
  // Under a hidden parent the control is not showing, and its window isn't made.
  if (FParent && !FParent->FShowing) {
    FShowing = false;
    return;
  }
  // A control made visible under a parent that has a window gets its own window now.
  if (!FHandle && FVisible && FParent && FParent->FHandle) CreateHandle();
  UpdateShowing();
}

void TWinControl::ShowingChanged() {
  // Shows the window without activating it, so showing a control doesn't take activation.
  if (FHandle) ShowWindow(FHandle, FShowing ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Goes through CM_INVALIDATE, so a descendant's Dispatch can invalidate more or less.
void TWinControl::Invalidate() { Perform(CM_INVALIDATE); }

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::EraseBackground(HDC DC) {
  // Fills the whole client area with the control's color on every erase.
  RECT r = GetClientRect();
  HBRUSH b = CreateSolidBrush(ColorToRGB(FColor));
  FillRect(DC, r, b);
  DeleteObject(b);
}

void TWinControl::PaintWindow(HDC DC) { (void)DC; }

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  // With First, painting starts at that child and covers it and every child above it. A First not
  // in the list paints nothing.
  if (First) it = std::find(FControls.begin(), FControls.end(), First);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c)) continue;
    if (!c->FVisible && !c->IsDesigning()) continue;
    if (c->FControlStyle.Contains(csNoDesignVisible) && c->IsDesigning()) continue;
    // Children with no area, or lying outside the DC's clip, are skipped.
    if (c->FWidth <= 0 || c->FHeight <= 0 || !RectVisible(DC, c->GetBoundsRect())) continue;
    // The context and the child's paint-copy state come back even when the child's
    // painting raises.
    struct TRestore {
      HDC DC;
      int Saved;
      TControl* Child;
      ~TRestore() {
        Child->FControlState -= csPaintCopy;
        RestoreDC(DC, Saved);
      }
    } restore{DC, SaveDC(DC), c};
    // The origin moves to the child's corner and the clip shrinks to its bounds, so the child
    // paints at (0, 0) and can't draw outside itself.
    OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    // A paint copy is passed down to each child, for its paint only.
    if (FControlState.Contains(csPaintCopy)) c->FControlState += csPaintCopy;
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

namespace {

// The off-screen surface a windowed control composes its client in, kept from one paint to
// the next and reallocated only when the client's size changes.
struct TPaintSurface {
  TWinSystem* System = nullptr;  // the window system its handles belong to
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  int Width = 0, Height = 0;
  bool Busy = false;  // a paint of the same control nested inside its own paint
};

// One surface per control, made on first paint and removed by ReleasePaintSurface when the control
// is destroyed.
std::map<const TWinControl*, TPaintSurface>& PaintSurfaces() {
  static std::map<const TWinControl*, TPaintSurface> m;
  return m;
}

void FreePaintSurface(TPaintSurface& P) {
  // Handles of a window system that is gone (or was replaced) are not ours to delete.
  if (P.DC && WinSysInstalled() && &WinSys() == P.System) {
    SelectObject(P.DC, P.Old);
    DeleteObject(P.Bitmap);
    DeleteDC(P.DC);
  }
  // The record is reset either way, so the next paint allocates a new surface.
  P = TPaintSurface{};
}

void ReleasePaintSurface(const TWinControl* C) {
  auto& m = PaintSurfaces();
  auto it = m.find(C);
  if (it == m.end()) return;
  FreePaintSurface(it->second);
  m.erase(it);
}

// Memory DC of Width x Height for C; nullptr while C is already painting into it.
TPaintSurface* AcquirePaintSurface(const TWinControl* C, HDC Like, int Width, int Height) {
  // Creates an empty entry for a control's first paint.
  TPaintSurface& p = PaintSurfaces()[C];
  // A nested paint of the same control gets nullptr and composes in a temporary surface, leaving
  // the surface in use untouched.
  if (p.Busy) return nullptr;
  // A changed size or a different window system throws the surface away.
  if (p.DC && (p.Width != Width || p.Height != Height || &WinSys() != p.System)) FreePaintSurface(p);
  if (!p.DC) {
    p.System = &WinSys();
    p.DC = CreateCompatibleDC(Like);
    p.Bitmap = CreateBitmap32(Width, Height);
    p.Old = SelectObject(p.DC, p.Bitmap);
    p.Width = Width;
    p.Height = Height;
  }
  return &p;
}

// An opaque paint box shows its buffer and nothing else: a copy straight into the window
// surface (clipped to the update region) gives the same pixels as composing off screen.
// Graphic children paint through a canvas, which draws differently on a window DC.
bool PaintsStraightToWindow(const TWinControl* C) {
  auto* box = dynamic_cast<const TCustomPaintBox32*>(C);
  if (!box || !C->GetControlStyle().Contains(csOpaque) || box->GetBuffer()->GetDrawMode() != dmOpaque) return false;
  // Any visible windowless child forces composing off screen, since it paints through a canvas.
  for (int i = 0; i < C->GetControlCount(); ++i)
    if (TControl* c = C->GetControl(i); c->GetVisible() && !dynamic_cast<TWinControl*>(c)) return false;
  return true;
}

}  // namespace

void TWinControl::PaintHandler(TMessage& M) {
  // WParam carries a DC when the control paints into a context it was given, such as a parent
  // composing or a nested paint. There is no BeginPaint then, and the children are painted right
  // after the control.
  if (M.WParam) {
    HDC dc = reinterpret_cast<HDC>(M.WParam);
    PaintWindow(dc);
    PaintControls(dc, nullptr);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, ps);
  if (!dc) return;
  const TRect client = GetClientRect();
  // An empty client area paints nothing but still ends the paint.
  if (!client.IsEmpty() && PaintsStraightToWindow(this)) {
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  } else if (!client.IsEmpty()) {
    // Composed off screen, then the update region's box is copied once.
    TPaintSurface* p = AcquirePaintSurface(this, dc, client.Width(), client.Height());
    // Without the cached surface, a temporary DC and bitmap are made for this paint and freed at
    // its end.
    HDC mem = p ? p->DC : CreateCompatibleDC(dc);
    HBITMAP bmp = p ? p->Bitmap : CreateBitmap32(client.Width(), client.Height());
    HGDIOBJ old = p ? nullptr : SelectObject(mem, bmp);
    const TRect box = IntersectRect(ps.rcPaint, client);
    if (p) {
      p->Busy = true;
      // Only the update box is cleared to 0 on the reused surface; pixels outside it are never
      // copied to the window.
      if (TBitmap32* b = GetBitmap32(bmp); b && !box.IsEmpty()) b->FillRectS(box, 0);
    }
    struct TDone {
      TPaintSurface* P;
      HDC Mem;
      int Saved;
      ~TDone() {
        if (!P) return;
        RestoreDC(Mem, Saved);
        P->Busy = false;
      }
    } done{p, mem, SaveDC(mem)};
    // WParam carries the memory DC, so the erase and paint handlers draw into it and this
    // control's PaintHandler takes the WParam branch.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), reinterpret_cast<LPARAM>(mem));
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    // Only the update box reaches the window, in one copy.
    if (!box.IsEmpty()) BitBlt(dc, box.Left, box.Top, box.Width(), box.Height(), mem, box.Left, box.Top, SRCCOPY);
    if (!p) {
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
    }
  }
  EndPaint(FHandle, ps);
}

// ---- TWinControl: messages ----------------------------------------------------------------

void TWinControl::DefaultHandler(TMessage& M) {
  // With a window, window messages go to DefWindowProc. CM_ messages, and any message for a
  // control without a window, fall to TControl's handler.
  if (FHandle && M.Msg < CM_BASE) {
    M.Result = DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
    return;
  }
  TControl::DefaultHandler(M);
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: PaintHandler(M); return;
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(M.WParam));
      M.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED:
    case WM_SIZE:
    case WM_MOVE:
      DefaultHandler(M);
      // The default handling runs first, then the bounds are read from the window.
      // UpdateBoundsFromWindow skips this while SetBounds is moving the window itself.
      UpdateBoundsFromWindow();
      return;
    case WM_SETFOCUS:
      // The form records which control got focus.
      if (TCustomForm* f = GetParentForm(); f && f != this) f->SetFocusedControl(this);
      DefaultHandler(M);
      return;
    case WM_KILLFOCUS: DefaultHandler(M); return;
    case WM_UPDATEUISTATE:
      if (HIWORD(M.WParam) & UISF_HIDEFOCUS) Invalidate();
      DefaultHandler(M);
      return;
    case WM_SETTEXT:
      DefaultHandler(M);
      // Text set on the window from outside updates FText. The flag marks text that SetText itself
      // sent.
      if (!FControlState.Contains(csCustomPaint) && M.LParam) {
        const std::string t = reinterpret_cast<const char*>(M.LParam);
        if (t != FText) {
          FText = t;
          Perform(CM_TEXTCHANGED);
        }
      }
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(M)) DefaultHandler(M);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // The form's key preview runs first. A handler that zeroes the key stops the control's own
      // handling and the default handling.
      WORD key = static_cast<WORD>(M.WParam);
      const TShiftState shift = KeyboardStateToShiftState();
      TCustomForm* f = GetParentForm();
      if (f && f != this && f->GetKeyPreview()) f->KeyUp(key, shift);
      if (key) KeyUp(key, shift);
      if (key) DefaultHandler(M);
      return;
    }
    case WM_CHAR: {
      char32_t ch = static_cast<char32_t>(M.WParam);
      TCustomForm* f = GetParentForm();
      if (f && f != this && f->GetKeyPreview()) f->KeyPress(ch);
      if (ch) KeyPress(ch);
      if (ch) DefaultHandler(M);
      return;
    }
    case WM_SYSCHAR:
      // Alt+letter: accelerators of the form's controls.
      if (TCustomForm* f = GetParentForm()) {
        // An accelerator the form takes is consumed; otherwise default handling follows.
        if (f->Perform(CM_DIALOGCHAR, M.WParam, M.LParam) != 0) {
          M.Result = 0;
          return;
        }
      }
      DefaultHandler(M);
      return;
    // 0 means the control asks for none of Tab, arrows, Enter or Escape, so DoKeyDown sends those
    // keys to the form as dialog keys.
    case WM_GETDLGCODE: M.Result = 0; return;
    case WM_MOUSEACTIVATE:
      if (FOnMouseActivate && !IsDesigning()) {
        // The pressed button comes from the mouse message that caused the activation.
        const UINT mouseMsg = HIWORD(M.LParam);
        const TMouseButton button = (mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_RBUTTONDBLCLK)   ? mbRight
                                    : (mouseMsg == WM_MBUTTONDOWN || mouseMsg == WM_MBUTTONDBLCLK) ? mbMiddle
                                                                                                   : mbLeft;
        POINT pt;
        GetCursorPos(pt);
        const TPoint cp = ScreenToClient(pt);
        TMouseActivate ma = maDefault;
        // The hit-test code sits in LOWORD and is passed as a signed value. A handler that leaves
        // maDefault lets default handling decide.
        FOnMouseActivate(this, button, KeyboardStateToShiftState(), cp.X, cp.Y,
                         static_cast<std::int16_t>(LOWORD(M.LParam)), ma);
        if (ma != maDefault) {
          M.Result = static_cast<LRESULT>(ma);
          return;
        }
      }
      DefaultHandler(M);
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      if (M.Msg == WM_MOUSEMOVE && FHandle) {
        // Asked on every move, so WM_MOUSELEAVE arrives when the pointer leaves the window.
        TRACKMOUSEEVENT t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = FHandle;
        TrackMouseEvent(t);
      }
      const TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      // Windowless children get the pointer while it is over them or while they hold it.
      TControl* target = nullptr;
      // A windowless child holding the pointer gets every message, and a window holding it handles
      // them itself. Without capture, the visible, enabled child under the pointer gets them.
      // Capture held elsewhere leaves them to this window.
      if (gCaptureControl && gCaptureControl->FParent == this)
        target = gCaptureControl;
      else if (!gCaptureControl || gCaptureControl == this)
        target = (gCaptureControl == this) ? nullptr : ControlAtPos(p, false);
      // Hover changes only while nothing holds the pointer.
      if (M.Msg == WM_MOUSEMOVE && !gCaptureControl) UpdateMouseControl();
      if (target) {
        TMessage m = M;
        // Coordinates become relative to the child.
        m.LParam = MAKELPARAM(p.X - target->FLeft, p.Y - target->FTop);
        target->WindowProc(m);
        M.Result = m.Result;
        return;
      }
      TControl::Dispatch(M);
      return;
    }
    case WM_MOUSELEAVE:
      DefaultHandler(M);
      UpdateMouseControl();
      return;
    case WM_SETCURSOR:
      // In the client area, the screen's cursor overrides when set. Otherwise a child's own cursor
      // is used, else this control's. When both are crDefault, the default handler picks the class
      // cursor.
      if (LOWORD(M.LParam) == HTCLIENT) {
        POINT pt;
        GetCursorPos(pt);
        TControl* c = ControlAtPos(ScreenToClient(pt), false);
        const TCursor cur = c && c->FCursor != crDefault ? c->FCursor : FCursor;
        const TCursor screenCur = GetScreen() ? GetScreen()->GetCursor() : crDefault;
        if (screenCur != crDefault || cur != crDefault) {
          ::kw::SetCursor(LoadCursor(nullptr, CursorIdFor(screenCur != crDefault ? screenCur : cur)));
          M.Result = 1;
          return;
        }
      }
      DefaultHandler(M);
      return;
    case WM_DPICHANGED:
      // The new PPI is the high word of WParam.
      ScaleControlsForDpi(HIWORD(M.WParam));
      DefaultHandler(M);
      return;
    case CM_INVALIDATE:
      if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
      return;
    case CM_VISIBLECHANGED:
      // Hiding a control that contains the form's active control moves focus away first.
      if (!FVisible && FParent) {
        if (TCustomForm* f = GetParentForm(); f && f->GetActiveControl() && ContainsControl(f->GetActiveControl()))
          f->DefocusControl(this);
      }
      UpdateControlState();
      return;
    case CM_ENABLEDCHANGED:
      if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
      Invalidate();
      return;
    case CM_SHOWINGCHANGED: ShowingChanged(); return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    // These go to each child in turn until one answers nonzero.
    case CM_FOCUSCHANGED: Broadcast(M); return;
    case WM_CAPTURECHANGED:
      // The window lost the pointer: neither it nor a windowless child of it holds it now, so
      // routing and hover tracking start over.
      if (gCaptureControl && (gCaptureControl == this || gCaptureControl->FParent == this)) gCaptureControl = nullptr;
      DefaultHandler(M);
      return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    default: TControl::Dispatch(M); return;
  }
}

namespace {
// A key bound to an item of one of the form's menus or to one of its actions runs it.
bool IsFormShortCut(TCustomForm* Form, WORD Key, TShiftState Shift) {
  // A key counts as a shortcut when any menu or action list among the form's components claims it.
  for (int i = 0; i < Form->GetComponentCount(); ++i) {
    TComponent* c = Form->GetComponent(i);
    if (auto* m = dynamic_cast<TMenu*>(c); m && m->IsShortCut(Key, Shift)) return true;
    if (auto* l = dynamic_cast<TActionList*>(c); l && l->IsShortCut(ShortCut(Key, Shift))) return true;
  }
  return false;
}
}  // namespace

bool TWinControl::DoKeyDown(TMessage& M) {
  // Order: form shortcuts, the context-menu keys, dialog keys, the form's key preview, then the
  // control's own KeyDown. True means the key was consumed, and default handling is skipped.
  WORD key = static_cast<WORD>(M.WParam);
  const TShiftState shift = KeyboardStateToShiftState();
  TCustomForm* form = GetParentForm();
  if (form && IsFormShortCut(form, key, shift)) return true;
  // The menu key and Shift+F10 ask for the context menu of the focused control.
  if (key == VK_APPS || (key == VK_F10 && shift.Contains(ssShift) && !shift.Contains(ssCtrl))) {
    // LParam -1 tells DoContextPopup that the request came from the keyboard.
    Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(FHandle), -1);
    return true;
  }
  // Keys that move between controls or press buttons go to the form unless this control
  // asks for them.
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // A dialog key goes to the form only when the control asks for neither that key
  // (CM_WANTSPECIALKEY) nor its group or all keys (WM_GETDLGCODE). Example: Tab on a control with
  // dialog code 0 is sent as CM_DIALOGKEY with the shift bits, and a nonzero answer consumes it.
  if (mask && form && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
      (Perform(WM_GETDLGCODE) & (mask | DLGC_WANTALLKEYS)) == 0) {
    if (form->Perform(CM_DIALOGKEY, key, static_cast<LPARAM>(shift.Bits())) != 0) return true;
  }
  if (form && form != this && form->GetKeyPreview()) {
    form->KeyDown(key, shift);
    // A preview that zeroes the key consumes it.
    if (key == 0) return true;
  }
  KeyDown(key, shift);
  // The control's handler consumes the key by setting it to 0.
  return key == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

// ---- TGraphicControl, TCustomControl --------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& M) {
  // A windowless control paints only into a DC its parent passes in WParam. The canvas is bound to
  // that DC and to the control's font for Paint, and unbound afterwards, also when Paint throws,
  // so it never keeps a DC that is gone.
  if (M.Msg == WM_PAINT && M.WParam) {
    FCanvas->SetHandle(reinterpret_cast<HDC>(M.WParam));
    FCanvas->SetFont(FFont.get());
    FCanvas->Lock();
    try {
      Paint();
    } catch (...) {
      FCanvas->Unlock();
      FCanvas->SetHandle(nullptr);
      throw;
    }
    FCanvas->Unlock();
    FCanvas->SetHandle(nullptr);
    return;
  }
  TControl::Dispatch(M);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  // Same binding as for a windowless control, here for the windowed control's own paint.
  FCanvas->SetHandle(DC);
  FCanvas->SetFont(FFont.get());
  FCanvas->Lock();
  try {
    Paint();
  } catch (...) {
    FCanvas->Unlock();
    FCanvas->SetHandle(nullptr);
    throw;
  }
  FCanvas->Unlock();
  FCanvas->SetHandle(nullptr);
}

// ---- pointer tracking ------------------------------------------------------------------

TControl* GetMouseControl() { return gMouseControl; }

void SetMouseControl(TControl* Control) {
  // The old control leaves before the new one enters. A leave handler may itself move
  // gMouseControl, and then the enter is skipped. The application's hint code hears of the final
  // control.
  if (gMouseControl == Control) return;
  TControl* old = gMouseControl;
  gMouseControl = Control;
  if (old) old->Perform(CM_MOUSELEAVE);
  if (Control && gMouseControl == Control) Control->Perform(CM_MOUSEENTER);
  if (TApplication* app = GetApplication()) app->HintMouseMessage(gMouseControl);
}

TControl* FindDragTarget(const TPoint& ScreenPos, bool AllowDisabled) {
  // Finds the window under the point, then that window's topmost windowless child there, with
  // disabled ones included when asked. If there is no such child, the window itself is returned.
  if (!WinSysInstalled()) return nullptr;
  TWinControl* w = TWinControl::FindControl(WindowFromPoint(ScreenPos));
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(ScreenPos), AllowDisabled);
  return c ? c : w;
}

void UpdateMouseControl() {
  if (!WinSysInstalled()) return;
  // While a control holds the pointer, enter and leave wait for the release.
  if (gCaptureControl) return;
  // A window of this program holding capture also defers the update.
  if (HWND cap = GetCapture(); cap && TWinControl::FindControl(cap)) return;
  POINT p;
  GetCursorPos(p);
  // Disabled controls count, so they still get enter and leave.
  SetMouseControl(FindDragTarget(p, true));
}

// ---- published properties --------------------------------------------------------------

namespace {
// Registers enum value names once, during static initialization. Nobody reads the constant; its
// initializer does the work, and && skips the rest after a false result.
const bool kEnums =
    RegisterEnum<TAlign>("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}) &&
    RegisterEnum<TAnchorKind>("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}) &&
    RegisterEnum<TDragKind>("TDragKind", {"dkDrag", "dkDock"}) &&
    RegisterEnum<TDragMode>("TDragMode", {"dmManual", "dmAutomatic"}) &&
    RegisterEnum<TStyleElement>("TStyleElement", {"seFont", "seClient", "seBorder"}) &&
    RegisterEnum<TBiDiMode>("TBiDiMode",
                            {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"}) &&
    RegisterEnum<TFontStyle>("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}) &&
    RegisterEnum<TFontPitch>("TFontPitch", {"fpDefault", "fpVariable", "fpFixed"});
}  // namespace

KW_PUBLISHED(TFont, TPersistent) {
  Property("Charset", &TFont::GetCharset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
  ColorProperty("Color", &TFont::GetColor, &TFont::SetColor).Default(clWindowText);
  Property("Height", &TFont::GetHeight, &TFont::SetHeight);
  Property("Name", &TFont::GetName, &TFont::SetName);
  Property("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault);
  // Size is not stored; Height carries the font's size.
  Property("Size", &TFont::GetSize, &TFont::SetSize).Stored(false);
  Property("Style", &TFont::GetStyle, &TFont::SetStyle).Default(TFontStyles{});
}

KW_PUBLISHED(TSizeConstraints, TPersistent) {
  Property("MaxHeight", &TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  Property("MaxWidth", &TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  Property("MinHeight", &TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  Property("MinWidth", &TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

KW_PUBLISHED(TControl, TComponent) {
  Property("Left", &TControl::GetLeft, &TControl::SetLeft);
  Property("Top", &TControl::GetTop, &TControl::SetTop);
  Property("Width", &TControl::GetWidth, &TControl::SetWidth);
  Property("Height", &TControl::GetHeight, &TControl::SetHeight);
  Property("Action", &TControl::GetAction, &TControl::SetAction);
  Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone);
  Property("Anchors", &TControl::GetAnchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  Property("BiDiMode", &TControl::GetBiDiMode, &TControl::SetBiDiMode).Stored(&TControl::IsBiDiModeStored);
  Property("Caption", &TControl::GetCaption, &TControl::SetCaption);
  ColorProperty("Color", &TControl::GetColor, &TControl::SetColor).Stored(&TControl::IsColorStored);
  Property("Constraints", &TControl::GetConstraints, &TControl::SetConstraints);
  Property("Cursor", &TControl::GetCursor, &TControl::SetCursor).Default(crDefault);
  Property("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor).Default(crDrag);
  Property("DragKind", &TControl::GetDragKind, &TControl::SetDragKind).Default(dkDrag);
  Property("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual);
  Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
  Property("Font", &TControl::GetFont, &TControl::SetFont).Stored(&TControl::IsFontStored);
  Property("Hint", &TControl::GetHint, &TControl::SetHint);
  Property("ParentBiDiMode", &TControl::GetParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(true);
  Property("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
  Property("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
  Property("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu);
  Property("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  Property("StyleElements", &TControl::GetStyleElements, &TControl::SetStyleElements)
      .Default(TStyleElements{seFont, seClient, seBorder});
  Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  Event("OnCanResize", &TControl::GetOnCanResize, &TControl::SetOnCanResize);
  Event("OnClick", &TControl::GetOnClick, &TControl::SetOnClick);
  Event("OnContextPopup", &TControl::GetOnContextPopup, &TControl::SetOnContextPopup);
  Event("OnDblClick", &TControl::GetOnDblClick, &TControl::SetOnDblClick);
  Event("OnDragDrop", &TControl::GetOnDragDrop, &TControl::SetOnDragDrop);
  Event("OnDragOver", &TControl::GetOnDragOver, &TControl::SetOnDragOver);
  Event("OnEndDock", &TControl::GetOnEndDock, &TControl::SetOnEndDock);
  Event("OnEndDrag", &TControl::GetOnEndDrag, &TControl::SetOnEndDrag);
  Event("OnMouseDown", &TControl::GetOnMouseDown, &TControl::SetOnMouseDown);
  Event("OnMouseEnter", &TControl::GetOnMouseEnter, &TControl::SetOnMouseEnter);
  Event("OnMouseLeave", &TControl::GetOnMouseLeave, &TControl::SetOnMouseLeave);
  Event("OnMouseMove", &TControl::GetOnMouseMove, &TControl::SetOnMouseMove);
  Event("OnMouseUp", &TControl::GetOnMouseUp, &TControl::SetOnMouseUp);
  Event("OnResize", &TControl::GetOnResize, &TControl::SetOnResize);
  Event("OnStartDock", &TControl::GetOnStartDock, &TControl::SetOnStartDock);
  Event("OnStartDrag", &TControl::GetOnStartDrag, &TControl::SetOnStartDrag);
}

KW_PUBLISHED(TWinControl, TControl) {
  Property("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite).Default(false);
  Property("DoubleBuffered", &TWinControl::GetDoubleBuffered, &TWinControl::SetDoubleBuffered).Default(false);
  Property("ParentDoubleBuffered", &TWinControl::GetParentDoubleBuffered, &TWinControl::SetParentDoubleBuffered)
      .Default(true);
  // A control without a parent has no place in a tab order.
  Property("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder).Default(-1);
  Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false);
  Event("OnDockDrop", &TWinControl::GetOnDockDrop, &TWinControl::SetOnDockDrop);
  Event("OnDockOver", &TWinControl::GetOnDockOver, &TWinControl::SetOnDockOver);
  Event("OnEnter", &TWinControl::GetOnEnter, &TWinControl::SetOnEnter);
  Event("OnExit", &TWinControl::GetOnExit, &TWinControl::SetOnExit);
  Event("OnKeyDown", &TWinControl::GetOnKeyDown, &TWinControl::SetOnKeyDown);
  Event("OnKeyPress", &TWinControl::GetOnKeyPress, &TWinControl::SetOnKeyPress);
  Event("OnKeyUp", &TWinControl::GetOnKeyUp, &TWinControl::SetOnKeyUp);
  Event("OnGetSiteInfo", &TWinControl::GetOnGetSiteInfo, &TWinControl::SetOnGetSiteInfo);
  Event("OnMouseActivate", &TWinControl::GetOnMouseActivate, &TWinControl::SetOnMouseActivate);
  Event("OnUnDock", &TWinControl::GetOnUnDock, &TWinControl::SetOnUnDock);
}

// Neither class publishes properties of its own; the inherited tables apply.
KW_PUBLISHED(TGraphicControl, TControl) {}
KW_PUBLISHED(TCustomControl, TWinControl) {}

}  // namespace kw
