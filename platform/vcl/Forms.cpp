// Forms: sections
//   TScrollingWinControl | TMonitor | TCustomForm (window, showing, closing, modal loop,
//   focus, messages) | form files | TScreen | THintWindow | TApplication | globals |
//   published properties
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/AppIcon.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

namespace {}  // namespace

// ---- TScrollingWinControl ---------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  // A scrolling container, and so each form, accepts child controls.
  FControlStyle += csAcceptsControls;
}

// ---- TMonitor -----------------------------------------------------------------------------

TRect TMonitor::GetBoundsRect() const {
  // Each query asks the window system afresh. When the query fails, the rectangles come back empty
  // and Primary is false.
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) ? mi.rcMonitor : TRect{};
}
TRect TMonitor::GetWorkareaRect() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) ? mi.rcWork : TRect{};
}
bool TMonitor::GetPrimary() const {
  MONITORINFO mi;
  return GetMonitorInfo(FHandle, mi) && (mi.dwFlags & MONITORINFOF_PRIMARY);
}
int TMonitor::GetPixelsPerInch() const { return static_cast<int>(GetDpiForMonitor(FHandle)); }

// ---- TCustomForm ----------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FVisible = false;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FLeft = 100;
  FTop = 100;
  FWidth = 320;
  FHeight = 240;
  // The form first assumes it was designed at the current DPI; Loaded may replace this from the
  // form file and rescale.
  FPixelsPerInch = FCurrentPPI;
  // Registering with the screen lets ShowModal, Idle and the hint code find every form; the
  // destructor unregisters it.
  if (GetScreen()) GetScreen()->AddForm(this);
}

// FAlive is shared with any running ShowModal, which checks it after each message, so a form
// destroyed inside its own modal loop is not touched again. The main form pointer is cleared, so
// Close and Run do not reach a dead form.
TCustomForm::~TCustomForm() {
  *FAlive = false;
  Destroying();
  if (FOnDestroy) FOnDestroy(this);
  if (GetScreen()) GetScreen()->RemoveForm(this);
  if (TApplication* app = GetApplication(); app && app->GetMainForm() == this) app->SetMainForm(nullptr);
}

// The base styles are replaced wholesale. A form is top-level with no parent window, and its
// styles are rebuilt from BorderStyle. Minimise and maximise boxes are added only for single and
// sizeable borders with a system menu, so dialog and tool windows never get them.
void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = 0;
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION | WS_DLGFRAME;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  // Layering is needed for either alpha blending or a colour key; ApplyLayered supplies the values
  // once the window exists.
  if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
  if (!FEnabled) Params.Style |= WS_DISABLED;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  ApplyLayered();
  SetWindowText(FHandle, FText);
}

// Turns WS_EX_LAYERED on or off to match the two switches on an existing window, then passes key
// colour and alpha together. With only the colour key on, alpha is 255, so the form stays opaque
// except for the key colour.
void TCustomForm::ApplyLayered() {
  if (!FHandle) return;
  LONG_PTR ex = GetWindowLongPtr(FHandle, GWL_EXSTYLE);
  const bool layered = FAlphaBlend || FTransparentColor;
  if (layered != ((ex & WS_EX_LAYERED) != 0))
    SetWindowLongPtr(FHandle, GWL_EXSTYLE, layered ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR(WS_EX_LAYERED)));
  if (layered) {
    DWORD flags = 0;
    if (FAlphaBlend) flags |= LWA_ALPHA;
    if (FTransparentColor) flags |= LWA_COLORKEY;
    SetLayeredWindowAttributes(FHandle, ColorToRGB(FTransparentColorValue), FAlphaBlend ? FAlphaBlendValue : 255,
                               flags);
  }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // Border style and icons are fixed in the window styles, so the window has to be recreated.
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

// While shown, the real window decides, so a user's minimise or maximise is reflected. Otherwise
// the stored state, which ShowingChanged will apply, is returned.
TWindowState TCustomForm::GetWindowState() const {
  if (FHandle && FShowing) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // Both the live and the stored state must match to skip, so a stored value that differs from the
  // window is still updated. kCmd follows TWindowState order: normal, minimised, maximised.
  if (GetWindowState() == Value && FWindowState == Value) return;
  FWindowState = Value;
  if (FHandle && FShowing) {
    static const int kCmd[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    ShowWindow(FHandle, kCmd[Value]);
  }
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  // A live window only has its topmost state switched; CreateParams covers windows made later.
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  ApplyLayered();
}

void TCustomForm::SetAlphaBlendValue(BYTE Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  ApplyLayered();
}

void TCustomForm::SetTransparentColor(bool Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  ApplyLayered();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  ApplyLayered();
}

TMonitor* TCustomForm::GetMonitor() const {
  TScreen* s = GetScreen();
  if (!s) return nullptr;
  if (FHandle) return s->MonitorFromWindow(FHandle);
  return s->GetMonitorCount() ? s->GetMonitor(0) : nullptr;
}

// Before the window exists, the client size is estimated from the frame of the styles it will get.
// With a border of 8 and a caption of 23, a 320x240 form gives 304x201 (320 - 16 and 240 - 16 -
// 23). Negative results are clamped to 0.
TRect TCustomForm::GetClientRect() const {
  if (FHandle) return TWinControl::GetClientRect();
  TCreateParams p;
  const_cast<TCustomForm*>(this)->CreateParamsNoParent(p);
  const TFrameMetrics m = GetFrameMetrics(p.Style, p.ExStyle);
  return {0, 0, std::max(FWidth - 2 * m.Border, 0), std::max(FHeight - 2 * m.Border - m.Caption, 0)};
}

// The same estimate puts the client origin inside the frame and below the caption.
TPoint TCustomForm::GetClientOrigin() const {
  if (FHandle) return TWinControl::GetClientOrigin();
  TCreateParams p;
  const_cast<TCustomForm*>(this)->CreateParamsNoParent(p);
  const TFrameMetrics m = GetFrameMetrics(p.Style, p.ExStyle);
  return {FLeft + m.Border, FTop + m.Border + m.Caption};
}

void TCustomForm::CreateParamsNoParent(TCreateParams& Params) {
  // CreateParams of a form never needs a parent handle, so it is safe before the window.
  CreateParams(Params);
}

// ---- TCustomForm: showing ------------------------------------------------------------------

void TCustomForm::Show() {
  // After becoming visible, the window is also brought to the top and made the foreground window.
  SetVisible(true);
  if (FHandle) {
    BringWindowToTop(FHandle);
    SetForegroundWindow(FHandle);
  }
}

// The OnShow handler runs before the added show listeners.
void TCustomForm::DoShow() {
  if (FOnShow) FOnShow(this);
  CallListeners(FShowListeners, [this](const TNotifyEvent& L) { L(this); });
}

// Close and show listeners share one counter, so every id is unique across both lists and
// RemoveListener can search both.
int TCustomForm::AddCloseListener(TCloseEvent Listener) {
  FCloseListeners.emplace_back(FNextListener, std::move(Listener));
  return FNextListener++;
}

int TCustomForm::AddShowListener(TNotifyEvent Listener) {
  FShowListeners.emplace_back(FNextListener, std::move(Listener));
  return FNextListener++;
}

void TCustomForm::RemoveListener(int Id) {
  std::erase_if(FCloseListeners, [Id](const auto& L) { return L.first == Id; });
  std::erase_if(FShowListeners, [Id](const auto& L) { return L.first == Id; });
}
void TCustomForm::DoHide() {
  if (FOnHide) FOnHide(this);
}

// Only the centring positions move the form; the others keep its bounds. An owner-centred form
// falls back to the main form. When there is no reference form, or the reference is this form, the
// work area is used. Example: a 320x240 form in a work area of 1920x1040 at (0,0) goes to
// (800,400).
void TCustomForm::ApplyPosition() {
  TScreen* s = GetScreen();
  if (!s) return;
  TRect area;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: area = s->GetWorkAreaRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* ref = nullptr;
      if (FPosition == poOwnerFormCenter) ref = dynamic_cast<TCustomForm*>(Owner());
      if (!ref && GetApplication()) ref = GetApplication()->GetMainForm();
      if (!ref || ref == this) {
        area = s->GetWorkAreaRect();
      } else {
        area = ref->GetBoundsRect();
      }
      break;
    }
    default: return;
  }
  SetBounds(area.Left + (area.Width() - FWidth) / 2, area.Top + (area.Height() - FHeight) / 2, FWidth, FHeight);
}

// Show handlers run before positioning and ShowWindow, so OnShow can still change size and
// position. Without an active control, the control found by FindNextControl becomes it. Focus
// moves only when this form is already the active window.
void TCustomForm::ShowingChanged() {
  if (!FHandle) return;
  if (FShowing) {
    DoShow();
    ApplyPosition();
    static const int kCmd[] = {SW_SHOW, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, kCmd[FWindowState]);
    // Focus the active control, else the first control in tab order.
    if (!FActiveControl) {
      if (TWinControl* first = FindNextControl(nullptr, true, true, false)) FActiveControl = first;
    }
    if (GetActiveWindow() == FHandle && FActiveControl && FActiveControl->CanFocus())
      ::kw::SetFocus(FActiveControl->GetHandle());
  } else {
    DoHide();
    ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::UpdateShowing() { TWinControl::UpdateShowing(); }

// ---- TCustomForm: closing and the modal loop ----------------------------------------------

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (FOnCloseQuery) FOnCloseQuery(this, can);
  return can;
}

// OnClose runs first, then each close listener; all of them can change Action.
void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose) FOnClose(this, Action);
  CallListeners(FCloseListeners, [&](const TCloseEvent& L) { L(this, Action); });
}

// A modal form does not close here: setting mrCancel makes the ShowModal loop run the close query
// and events. For the main form any action but caNone terminates the application, even caMinimize,
// and the form is hidden unless the action is caFree.
void TCustomForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  TApplication* app = GetApplication();
  if (app && app->GetMainForm() == this) {
    app->Terminate();
    if (action != caFree) Hide();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

// Only posts CM_RELEASE to the form's window; the message is handled later, from the message loop.
void TCustomForm::Release() { PostMessage(GetHandle(), CM_RELEASE, 0, 0); }

// Every other enabled form is disabled, the form is shown, and messages are pumped one at a time
// until ModalResult is set. Then the close query and close events decide whether the loop ends.
// The disabled windows still existing are re-enabled on every way out.
TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  TScreen* screen = GetScreen();
  // Every other enabled form is switched off for the loop and switched back on after it.
  std::vector<HWND> disabled;
  if (screen)
    for (int i = 0; i < screen->GetFormCount(); ++i) {
      TCustomForm* f = screen->GetForm(i);
      if (f != this && f->HandleAllocated() && IsWindowEnabled(f->GetHandle())) {
        EnableWindow(f->GetHandle(), FALSE);
        disabled.push_back(f->GetHandle());
      }
    }
  // The loop keeps its own copy of the shared flag, so it can still tell that the form was
  // destroyed during a message.
  const std::shared_ptr<bool> alive = FAlive;
  FModal = true;
  FModalResult = mrNone;
  TModalResult result = mrCancel;
  try {
    Show();
    TApplication* app = GetApplication();
    bool dry = false;
    while (*alive) {
      if (FModalResult == mrNone) {
        // PumpOne returns false when GetMessage fails, for instance on WM_QUIT.
        if (!app || !app->PumpOne()) {
          // No more input can come: end the loop rather than wait forever.
          dry = true;
          if (*alive && FModalResult == mrNone) FModalResult = mrCancel;
        }
      }
      if (!*alive) break;
      if (FModalResult != mrNone) {
        // The dialog may refuse to close; then the loop goes on.
        TCloseAction action = caHide;
        if (CloseQuery()) {
          DoClose(action);
        } else {
          action = caNone;
        }
        // A refusal, from OnCloseQuery or a caNone action, resets the result and keeps the loop
        // going. When input has run dry or the application is terminating, the loop ends anyway
        // with the result it had.
        if (action == caNone && !dry && !(app && app->GetTerminated())) {
          FModalResult = mrNone;
          continue;
        }
        result = FModalResult;
        break;
      }
      // Termination while no result is set ends the loop with mrCancel.
      if (app && app->GetTerminated()) {
        result = mrCancel;
        break;
      }
    }
  } catch (...) {
    // On an exception the same clean-up runs before rethrowing: windows still existing are
    // re-enabled, and a live form leaves modal state and hides.
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    if (*alive) {
      FModal = false;
      Hide();
    }
    throw;
  }
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  if (*alive) {
    FModal = false;
    Hide();
    // Set after Hide, so the form holds the returned result when ShowModal returns.
    FModalResult = result;
  }
  return result;
}

// ---- TCustomForm: focus ------------------------------------------------------------------

bool TCustomForm::CanFocus() const { return FVisible && FEnabled; }

void TCustomForm::SetFocus() {
  // Focus needs a visible, enabled form; otherwise EInvalidOperation is thrown.
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  ::kw::SetFocus(GetHandle());
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (FActiveControl == Value) return;
  // While loading, the value is stored unchecked, because controls may not be in place yet.
  // Afterwards the control must be focusable and inside this form.
  if (Value && !IsLoading() && (!Value->CanFocus() || !ContainsControl(Value)))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Value;
  // Focus moves at once only when the form's window is showing and active; otherwise
  // ShowingChanged or WM_ACTIVATE applies it later.
  if (Value && !IsLoading() && FHandle && FShowing && GetActiveWindow() == FHandle) ::kw::SetFocus(Value->GetHandle());
}

// Unlike SetActiveControl this makes no checks. It activates the form's window first when that
// window is not active. Control must not be null while the form is showing.
void TCustomForm::FocusControl(TWinControl* Control) {
  FActiveControl = Control;
  if (FHandle && FShowing) {
    if (GetActiveWindow() != FHandle) SetActiveWindow(FHandle);
    ::kw::SetFocus(Control->GetHandle());
  }
}

// Records the new focus, then sends CM_EXIT to the old control and CM_ENTER to the new one. The
// second check skips CM_ENTER when a CM_EXIT handler has already moved focus elsewhere.
// CM_FOCUSCHANGED goes to the form either way.
void TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) return;
  TWinControl* old = FFocusedControl;
  FFocusedControl = Control;
  FActiveControl = Control;
  if (old) old->Perform(CM_EXIT);
  if (FFocusedControl == Control && Control) Control->Perform(CM_ENTER);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
}

// Clears the active and focused controls when Control contains them. When focus is cleared this
// way, it moves to the form's own window.
void TCustomForm::DefocusControl(TWinControl* Control) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) {
    FFocusedControl = nullptr;
    if (FHandle && FShowing && GetFocus() != FHandle) ::kw::SetFocus(FHandle);
  }
}

// Clears the same two fields as DefocusControl but leaves the window focus alone.
void TCustomForm::ControlRemoved(TWinControl* Control) {
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
}

// ---- TCustomForm: messages ----------------------------------------------------------------

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // WM_CLOSE goes through Close, so the caption's close button follows the same query, close and
    // modal rules.
    case WM_CLOSE: Close(); return;
    case WM_ACTIVATE:
      DefaultHandler(M);
      // OnDeactivate fires only on the change from active to inactive. On activation the form
      // becomes the screen's active form, OnActivate fires once, and focus returns to the
      // remembered active control.
      if (LOWORD(M.WParam) == WA_INACTIVE) {
        if (FActive) {
          FActive = false;
          if (FOnDeactivate) FOnDeactivate(this);
        }
      } else {
        if (GetScreen()) GetScreen()->SetActiveForm(this);
        if (!FActive) {
          FActive = true;
          if (FOnActivate) FOnActivate(this);
        }
        if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->GetShowing())
          ::kw::SetFocus(FActiveControl->GetHandle());
      }
      return;
    // When the form window itself takes focus, the previously focused child gets CM_EXIT and the
    // focused control is cleared.
    case WM_SETFOCUS:
      DefaultHandler(M);
      if (FFocusedControl) {
        TWinControl* old = FFocusedControl;
        FFocusedControl = nullptr;
        old->Perform(CM_EXIT);
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
      }
      return;
    case WM_DPICHANGED: {
      // The new DPI is in the high word of WParam and the suggested window rectangle in LParam.
      // Only scaled forms rescale their controls, and they do so before the new bounds are
      // applied.
      const int ppi = HIWORD(M.WParam);
      if (FScaled) ScaleControlsForDpi(ppi);
      FPixelsPerInch = ppi;
      if (const auto* r = reinterpret_cast<const RECT*>(M.LParam)) SetBounds(r->Left, r->Top, r->Width(), r->Height());
      return;
    }
    case CM_VISIBLECHANGED:
      // Visibility changes during loading are ignored; Loaded applies them once the form is
      // complete.
      if (IsLoading()) return;
      if (FVisible) HandleNeeded();
      UpdateShowing();
      return;
    case CM_DIALOGKEY: {
      const WORD key = static_cast<WORD>(M.WParam);
      const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(M.LParam));
      // Without Alt or Ctrl, Tab moves through the whole form, forward unless Shift is held. Arrow
      // keys move among the active control's siblings, forward for right and down. Any other key
      // is passed on through Broadcast.
      if (!shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
        if (key == VK_TAB) {
          SelectNext(FActiveControl, !shift.Contains(ssShift), true);
          M.Result = 1;
          return;
        }
        if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
          if (FActiveControl && FActiveControl->GetParent()) {
            FActiveControl->GetParent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
            M.Result = 1;
            return;
          }
        }
      }
      Broadcast(M);
      return;
    }
    case CM_RELEASE: M.Result = 1; return;
    default: TScrollingWinControl::Dispatch(M); return;
  }
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // A missing PixelsPerInch is taken as 96. When it differs from the screen's, controls are scaled
  // from the stored DPI to the screen's, for example from 96 to 144. Visibility set during loading
  // takes effect at the end.
  FPixelsPerInch = FPixelsPerInch > 0 ? FPixelsPerInch : 96;
  if (FScaled && GetScreen() && FPixelsPerInch != GetScreen()->GetPixelsPerInch()) {
    FCurrentPPI = FPixelsPerInch;
    ScaleControlsForDpi(GetScreen()->GetPixelsPerInch());
  }
  Realign();
  if (FVisible) {
    HandleNeeded();
    UpdateShowing();
  }
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

// ---- form files ----------------------------------------------------------------------------

void ReadForm(TComponent* Instance, TStream& Stream, const TEventHandlers* Handlers) {
  // Every form-reading path ends here and passes the event handler table through TReadOptions.
  TReadOptions o;
  o.Handlers = Handlers;
  ReadComponentAuto(Stream, Instance, nullptr, o);
}

void ReadFormFromText(TComponent* Instance, std::string_view Text, const TEventHandlers* Handlers) {
  TReadOptions o;
  o.Handlers = Handlers;
  ReadComponentFromText(Text, Instance, nullptr, o);
}

void ReadFormFromFile(TComponent* Instance, const std::string& FileName, const TEventHandlers* Handlers) {
  // A missing file is reported as EFOpenError before any stream is opened.
  if (!FileExists(FileName)) throw EFOpenError(Format("Cannot open file \"%s\"", FileName));
  TFileStream s(FileName, fmOpenRead);
  ReadForm(Instance, s, Handlers);
}

void ReadFormFromResource(TComponent* Instance, const TEventHandlers* Handlers) {
  // The resource is looked up by the instance's class name in upper case and read straight from
  // resource memory.
  const std::string name = UpperCase(Instance->ClassName());
  TResourceData res = FindResource(name);
  if (!res) throw EResNotFound(Format("Resource %s not found", name));
  TReadOnlyMemoryStream s(res.Data, static_cast<std::int64_t>(res.Size));
  ReadForm(Instance, s, Handlers);
}

// ---- TScreen ----------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

int TScreen::GetPixelsPerInch() const {
  // Without a window system 96 is reported; otherwise the DPI of the monitor at (0,0), or of the
  // primary monitor.
  if (!WinSysInstalled()) return 96;
  return static_cast<int>(GetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
}
int TScreen::GetWidth() const { return WinSysInstalled() ? GetSystemMetrics(SM_CXSCREEN) : 0; }
int TScreen::GetHeight() const { return WinSysInstalled() ? GetSystemMetrics(SM_CYSCREEN) : 0; }

// Monitor objects are rebuilt only when the handle list differs in count or order. TMonitor
// pointers handed out therefore stay valid while the displays stay the same.
void TScreen::RefreshMonitors() const {
  std::vector<HMONITOR> hs = WinSysInstalled() ? EnumDisplayMonitors() : std::vector<HMONITOR>{};
  bool same = hs.size() == FMonitors.size();
  for (std::size_t i = 0; same && i < hs.size(); ++i) same = FMonitors[i]->GetHandle() == hs[i];
  if (same) return;
  FMonitors.clear();
  for (std::size_t i = 0; i < hs.size(); ++i)
    FMonitors.push_back(std::make_unique<TMonitor>(hs[i], static_cast<int>(i)));
}

int TScreen::GetMonitorCount() const {
  RefreshMonitors();
  return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::GetMonitor(int Index) const {
  RefreshMonitors();
  // An out-of-range index goes to ListIndexError.
  if (Index < 0 || Index >= static_cast<int>(FMonitors.size())) ListIndexError(Index);
  return FMonitors[Index].get();
}

// Falls back to the first monitor when the handle matches none of the cached ones, and returns
// nullptr when there are no monitors.
TMonitor* TScreen::MonitorFromWindow(HWND Wnd) const {
  RefreshMonitors();
  HMONITOR h = ::kw::MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST);
  for (auto& m : FMonitors)
    if (m->GetHandle() == h) return m.get();
  return FMonitors.empty() ? nullptr : FMonitors[0].get();
}

TRect TScreen::GetWorkAreaRect() const {
  RECT r;
  // If there is no window system or the query fails, the whole screen size is used, which is 0x0
  // without a window system.
  if (WinSysInstalled() && SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) return r;
  return {0, 0, GetWidth(), GetHeight()};
}

TRect TScreen::GetDesktopRect() const {
  if (!WinSysInstalled()) return {};
  return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// crDefault shows the arrow. The value is cached, so setting the same cursor again does nothing,
// even if the pointer was changed elsewhere meanwhile.
void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (WinSysInstalled()) ::kw::SetCursor(GetCursors(Value == crDefault ? crArrow : Value));
}

// Entries registered in FCursors come first. Otherwise the stock table is searched, and an unknown
// value gets the arrow.
HCURSOR TScreen::GetCursors(TCursor Index) const {
  auto it = FCursors.find(Index);
  if (it != FCursors.end()) return it->second;
  if (!WinSysInstalled()) return nullptr;
  static const std::pair<TCursor, int> kStock[] = {{crArrow, IDC_ARROW},     {crCross, IDC_CROSS},
                                                   {crIBeam, IDC_IBEAM},     {crSizeNESW, IDC_SIZENESW},
                                                   {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE},
                                                   {crSizeWE, IDC_SIZEWE},   {crUpArrow, IDC_UPARROW},
                                                   {crHourGlass, IDC_WAIT},  {crNo, IDC_NO},
                                                   {crHelp, IDC_HELP},       {crHandPoint, IDC_HAND},
                                                   {crSizeAll, IDC_SIZEALL}, {crAppStart, IDC_APPSTARTING}};
  int id = IDC_ARROW;
  for (auto& [c, i] : kStock)
    if (c == Index) id = i;
  return LoadCursor(nullptr, id);
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removes every copy of the form and forgets it as the active form.
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) FActiveForm = nullptr;
}

// OnActiveFormChange fires only when the active form really changes.
void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  if (FOnActiveFormChange) FOnActiveFormChange(this);
}

// ---- THintWindow ------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FColor = clInfoBk;
  FParentColor = false;
  FParentFont = false;
  FFont->SetColor(clInfoText);
}

// A top-level, topmost tool window that never takes activation, so a hint does not take focus from
// the form under it.
void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

// Measures the text word-wrapped at MaxWidth, then adds 8 to the width and 6 to the height for the
// border and the insets Paint uses. Text measuring 120x14 gives 128x20.
TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& Hint) {
  TRect r{0, 0, MaxWidth, 0};
  FCanvas->SetFont(FFont.get());
  FCanvas->TextRect(r, Hint, 0x400 | 0x10 | 0x800);  // calculate, word break, no prefix
  return {0, 0, r.Right + 8, r.Bottom + 6};
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& Hint) {
  SetText(Hint);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  HandleNeeded();
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // FVisible is set directly after the window is shown, not through SetVisible.
  FVisible = true;
  Invalidate();
}

// Only hides the window; the handle is kept for the next hint.
void THintWindow::ReleaseHandle() {
  FVisible = false;
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::Paint() {
  TRect r = GetClientRect();
  FCanvas->GetBrush()->SetColor(FColor);
  FCanvas->FillRect(r);
  FCanvas->GetBrush()->SetStyle(bsClear);
  r.Inflate(-3, -2);
  FCanvas->TextRect(r, FText, 0x10 | 0x800);
}

// ---- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  Destroying();
  // The hint timer is stopped before components are freed, so no tick reaches a half-destroyed
  // application.
  StopHintTimer();
  // Forms first: their controls may still talk to the hint machinery.
  DestroyComponents();
}

void TApplication::Initialize() { ApplyIcon(); }

std::vector<const TBitmap32*> TApplication::GetIcon() const {
  // With no icons set, the default application icon is returned; the pointers in the returned list
  // stay owned by their holders.
  if (FIcon.empty()) return DefaultApplicationIcon();
  std::vector<const TBitmap32*> v;
  for (auto& b : FIcon) v.push_back(b.get());
  return v;
}

// Null and empty bitmaps are skipped and the rest are copied, so callers keep their own bitmaps.
// An empty list falls back to the default icon.
void TApplication::SetIcon(const std::vector<const TBitmap32*>& Sizes) {
  std::vector<std::unique_ptr<TBitmap32>> copies;
  for (const TBitmap32* b : Sizes) {
    if (!b || b->Empty()) continue;
    auto c = std::make_unique<TBitmap32>();
    c->Assign(const_cast<TBitmap32*>(b));
    copies.push_back(std::move(c));
  }
  FIcon = std::move(copies);
  ApplyIcon();
}

// Before a window system is installed there is no one to tell; Initialize tells it later.
void TApplication::ApplyIcon() const {
  if (WinSysInstalled()) SetApplicationIcon(GetIcon());
}

bool TApplication::ProcessMessage(MSG& Msg) {
  // WM_QUIT sets the terminated flag instead of being dispatched. OnMessage can mark a message
  // handled to keep it from TranslateMessage and DispatchMessage.
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  if (FOnMessage) FOnMessage(Msg, handled);
  if (!handled) {
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  }
  return true;
}

// Takes a waiting message when there is one. Only with an empty queue does Idle run, followed by a
// blocking wait. Returns false when GetMessage fails, and sets the terminated flag if that was
// WM_QUIT.
bool TApplication::PumpOne() {
  MSG m;
  if (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
    ProcessMessage(m);
    return true;
  }
  Idle();
  if (!GetMessage(m, nullptr, 0, 0)) {
    if (m.message == WM_QUIT) FTerminated = true;
    return false;
  }
  ProcessMessage(m);
  return true;
}

void TApplication::HandleMessage() {
  if (!PumpOne()) FTerminated = true;
}

// Drains only messages already queued, without idling or waiting, and stops early once terminated.
void TApplication::ProcessMessages() {
  MSG m;
  while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
    ProcessMessage(m);
    if (FTerminated) break;
  }
}

void TApplication::Run() {
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

// Repeated calls post WM_QUIT only once. The posted quit also wakes a loop blocked in GetMessage.
void TApplication::Terminate() {
  if (FTerminated) return;
  FTerminated = true;
  if (WinSysInstalled()) PostQuitMessage(0);
}

namespace {
// Every control of a shown form, and the items of its menus, let their actions refresh.
void InitiateActions(TControl* C) {
  // Recurses through windowed children; windowless controls are leaves.
  C->InitiateAction();
  if (auto* w = dynamic_cast<TWinControl*>(C))
    for (int i = 0; i < w->GetControlCount(); ++i) InitiateActions(w->GetControl(i));
}
void InitiateMenuActions(TMenuItem* I) {
  for (int i = 0; i < I->GetCount(); ++i) {
    I->GetItem(i)->InitiateAction();
    InitiateMenuActions(I->GetItem(i));
  }
}
}  // namespace

// The OnIdle done flag is not used further here. Afterwards the actions of visible forms and of
// their main menus are refreshed.
void TApplication::Idle() {
  bool done = true;
  if (FOnIdle) FOnIdle(this, done);
  TScreen* screen = GetScreen();
  if (!screen) return;
  // A handler may free forms: walk a copy and check each is still there.
  std::vector<TCustomForm*> forms;
  for (int i = 0; i < screen->GetFormCount(); ++i) forms.push_back(screen->GetForm(i));
  for (TCustomForm* f : forms) {
    bool present = false;
    for (int i = 0; i < screen->GetFormCount(); ++i) present = present || screen->GetForm(i) == f;
    if (!present || !f->GetVisible()) continue;
    InitiateActions(f);
    for (int i = 0; i < f->GetComponentCount(); ++i)
      if (auto* m = dynamic_cast<TMainMenu*>(f->GetComponent(i))) InitiateMenuActions(m->GetItems());
  }
}

// Clears the main form, hint window and hint timer pointers when those components are removed, so
// later calls do not use them.
void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintWindow) FHintWindow = nullptr;
  if (AComponent == FHintTimer) FHintTimer = nullptr;
}

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

// One timer serves both phases: kind 1 waits before showing a hint and kind 2 before hiding it.
// The interval is at least 1 ms, and switching Enabled off and on restarts the count.
void TApplication::StartHintTimer(int Interval, int Kind) {
  if (!FHintTimer) {
    FHintTimer = new TTimer(this);
    FHintTimer->SetOnTimer([this](TObject*) { HintTimerExpired(); });
  }
  FHintTimerKind = Kind;
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(static_cast<UINT>(std::max(Interval, 1)));
  FHintTimer->SetEnabled(true);
}

void TApplication::StopHintTimer() {
  if (FHintTimer) FHintTimer->SetEnabled(false);
  FHintTimerKind = 0;
}

void TApplication::HintTimerExpired() {
  // The kind is read before StopHintTimer resets it to 0.
  const int kind = FHintTimerKind;
  StopHintTimer();
  if (kind == 1) {
    POINT p;
    GetCursorPos(p);
    ActivateHint(p);
  } else if (kind == 2) {
    if (FHintWindow) FHintWindow->ReleaseHandle();
  }
}

void TApplication::HintMouseMessage(TControl* Control) {
  if (GetComponentState().Contains(csDestroying)) return;
  // Moving within the same control keeps the pending or shown hint. A new control cancels it and
  // starts the show delay only when hints are on for both the application and the control and the
  // control has hint text.
  if (Control == FHintControl) return;
  CancelHint();
  FHintControl = Control;
  if (Control && FShowHint && Control->GetShowHint() && !Control->GetHint().empty() && WinSysInstalled())
    StartHintTimer(FHintPause, 1);
}

// A non-zero CM_HINTSHOW answer vetoes the hint, and OnShowHint can change the text or timeout or
// veto too. The window is made once, by the class factory when set. FreeNotification lets
// Notification clear the pointer if the window is destroyed. The hint wraps at 300 pixels and
// appears 20 pixels below the cursor.
void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* c = FHintControl;
  if (!c || c->GetHint().empty()) return;
  THintInfo info;
  info.HintControl = c;
  info.CursorPos = CursorPos;
  info.HintStr = c->GetHint();
  info.HideTimeout = FHintHidePause;
  if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) return;
  bool canShow = true;
  if (FOnShowHint) FOnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) return;
  if (!FHintWindow) {
    FHintWindow = FHintWindowClass ? FHintWindowClass(this) : new THintWindow(this);
    FreeNotification(FHintWindow);
  }
  TRect r = FHintWindow->CalcHintRect(300, info.HintStr);
  r.Offset(CursorPos.X, CursorPos.Y + 20);
  FHintWindow->ActivateHint(r, info.HintStr);
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, 2);
}

void TApplication::CancelHint() {
  StopHintTimer();
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

// ---- globals --------------------------------------------------------------------------------

namespace {
std::unique_ptr<TScreen>& ScreenSlot();
std::unique_ptr<TApplication>& AppSlot() {
  // Function statics are destroyed in reverse order of construction, so making the screen first
  // means it is destroyed after the application.
  ScreenSlot();  // constructed first, so that it outlives the application's forms at exit
  static std::unique_ptr<TApplication> app;
  return app;
}
std::unique_ptr<TScreen>& ScreenSlot() {
  static std::unique_ptr<TScreen> screen;
  return screen;
}
}  // namespace

// Forms own windows: free them while their window system is still there.
static void HookWindowSystemShutdown() {
  // The static initialiser registers the hook only once. At window-system shutdown the hook frees
  // the application's components, its forms among them.
  static const bool hooked = (AddWinSystemShutdownHook([] {
                                if (AppSlot()) AppSlot()->DestroyComponents();
                              }),
                              true);
  (void)hooked;
}

// Created on first use, with the shutdown hook installed first.
TApplication* GetApplication() {
  auto& s = AppSlot();
  if (!s) {
    HookWindowSystemShutdown();
    s = std::make_unique<TApplication>(nullptr);
  }
  return s.get();
}

TScreen* GetScreen() {
  auto& s = ScreenSlot();
  if (!s) s = std::make_unique<TScreen>(nullptr);
  return s.get();
}

// The old application is destroyed before the new one is installed, so its forms are gone before
// the new application takes over.
void SetApplication(std::unique_ptr<TApplication> App) {
  auto old = std::move(AppSlot());
  old.reset();
  if (App) HookWindowSystemShutdown();
  AppSlot() = std::move(App);
}

void SetScreen(std::unique_ptr<TScreen> Screen) {
  auto old = std::move(ScreenSlot());
  old.reset();
  ScreenSlot() = std::move(Screen);
}

// ---- published properties --------------------------------------------------------------

namespace {
// Names are listed in enum order, because a name's position gives its value.
const bool kFormEnums =
    RegisterEnum<TFormBorderStyle>("TFormBorderStyle",
                                   {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}) &&
    RegisterEnum<TBorderIcon>("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}) &&
    RegisterEnum<TWindowState>("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}) &&
    RegisterEnum<TFormStyle>("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}) &&
    RegisterEnum<TPosition>("TPosition",
                            {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                             "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
}  // namespace

KW_PUBLISHED(TScrollingWinControl, TWinControl) {
  Property("AutoScroll", &TScrollingWinControl::GetAutoScroll, &TScrollingWinControl::SetAutoScroll).Default(false);
}

KW_PUBLISHED(TCustomForm, TScrollingWinControl) {
  Property("ActiveControl", &TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl);
  Property("AlphaBlend", &TCustomForm::GetAlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
  Property("AlphaBlendValue", &TCustomForm::GetAlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(255);
  Property("BorderIcons", &TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  Property("BorderStyle", &TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  // ClientHeight and ClientWidth can be read and set through form files but are never written to
  // them.
  Property("ClientHeight", &TCustomForm::GetClientHeight, &TCustomForm::SetClientHeight).Stored(false);
  Property("ClientWidth", &TCustomForm::GetClientWidth, &TCustomForm::SetClientWidth).Stored(false);
  Property("FormStyle", &TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  Property("KeyPreview", &TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  Property("PixelsPerInch", &TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch);
  Property("Position", &TCustomForm::GetPosition, &TCustomForm::SetPosition).Default(poDesigned);
  Property("Scaled", &TCustomForm::GetScaled, &TCustomForm::SetScaled).Default(true);
  Property("TransparentColor", &TCustomForm::GetTransparentColor, &TCustomForm::SetTransparentColor).Default(false);
  ColorProperty("TransparentColorValue", &TCustomForm::GetTransparentColorValue, &TCustomForm::SetTransparentColorValue)
      .Default(0);
  Property("WindowState", &TCustomForm::GetWindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  Event("OnActivate", &TCustomForm::GetOnActivate, &TCustomForm::SetOnActivate);
  Event("OnClose", &TCustomForm::GetOnClose, &TCustomForm::SetOnClose);
  Event("OnCloseQuery", &TCustomForm::GetOnCloseQuery, &TCustomForm::SetOnCloseQuery);
  Event("OnCreate", &TCustomForm::GetOnCreate, &TCustomForm::SetOnCreate);
  Event("OnDeactivate", &TCustomForm::GetOnDeactivate, &TCustomForm::SetOnDeactivate);
  Event("OnDestroy", &TCustomForm::GetOnDestroy, &TCustomForm::SetOnDestroy);
  Event("OnHide", &TCustomForm::GetOnHide, &TCustomForm::SetOnHide);
  Event("OnShow", &TCustomForm::GetOnShow, &TCustomForm::SetOnShow);
}

KW_PUBLISHED(TForm, TCustomForm) {}

}  // namespace kw
