/*
 * Arms a popup so that a press outside it, or its loss of activation, raises OnMouseClickOutside.
 * Capture subclasses the watched control's WindowProc and starts the 20 ms watch timer, which
 * captures the pointer while it is outside the client area and releases it when it comes back.
 * NewWndProc reacts to button presses and activation changes by calling Stop, or by starting the
 * 200 ms second-stop timer when already stopped. Notification, ReleaseWatched and the destructor
 * undo the subclassing, and FAlive lets NewWndProc tell that an event handler freed this object.
 */
#include "src/popups/uKwLikeMenuDlg.h"

#include "platform/classes/TypInfo.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/framework/uKwMessages.h"

namespace kw {

namespace {
constexpr UINT kWatchMs = 20;
// Delay before a second Stop, raised when a press outside arrives after the dialog has already
// stopped.
constexpr UINT kSecondStopMs = 200;
}  // namespace

TKwLikeMenuDlg::TKwLikeMenuDlg(TComponent* AOwner)
    : TComponent(AOwner), FOutsideCapture(new TTimer(nullptr)), FDoStop(new TTimer(nullptr)) {
  FOwnerForm = dynamic_cast<TCustomForm*>(AOwner);
  FOutsideCapture->SetEnabled(false);
  FOutsideCapture->SetInterval(kWatchMs);
  FOutsideCapture->SetOnTimer([this](TObject*) { OutsideCaptureTimer(); });
  FDoStop->SetEnabled(false);
  FDoStop->SetInterval(kSecondStopMs);
  FDoStop->SetOnTimer([this](TObject*) { DoStopTimer(); });
  // Posted only when the owner form already has a window; the message is handled after the
  // constructor has returned.
  if (FOwnerForm && !GetComponentState().Contains(csDesigning) && FOwnerForm->HandleAllocated())
    PostMessage(FOwnerForm->GetHandle(), KM_INSERTMenuDlg, 0, 0);
}

TKwLikeMenuDlg::~TKwLikeMenuDlg() {
  *FAlive = false;
  FOutsideCapture->SetEnabled(false);
  FDoStop->SetEnabled(false);
  ReleaseOurCapture();
  ReleaseWatched();
}

void TKwLikeMenuDlg::ReleaseWatched() {
  if (!FDestWin) return;
  // Puts back the procedure saved by Capture; Notification clears it for a freed control, whose
  // procedure goes with it.
  if (FOldWindowProc) FDestWin->WindowProc = std::move(FOldWindowProc);
  FOldWindowProc = nullptr;
  FDestWin->RemoveFreeNotification(this);
  FDestWin = nullptr;
}

void TKwLikeMenuDlg::ReleaseOurCapture() {
  if (!FCaptured) return;
  FCaptured = false;
  // Releases system capture only while the watched window holds it, so capture taken since by
  // another window is left alone.
  if (FDestWin && FDestWin->HandleAllocated() && GetCapture() == FDestWin->GetHandle()) ReleaseCapture();
}

void TKwLikeMenuDlg::Capture(TWinControl* DestWin) {
  // Undoing the previous watch first gives a control watched before its procedure back and drops
  // its capture before the new control is subclassed.
  ReleaseOurCapture();
  ReleaseWatched();
  FDestWin = DestWin;
  if (FDestWin) {
    FDestWin->FreeNotification(this);
    FOldWindowProc = FDestWin->WindowProc;
    FDestWin->WindowProc = [this](TMessage& M) { NewWndProc(M); };
  }
  // The watch runs only while a control is watched, so Capture(nullptr) disarms without raising
  // the event.
  FOutsideCapture->SetEnabled(FDestWin != nullptr);
  FDoStop->SetEnabled(false);
  FCaptured = false;
  FStop = false;
}

void TKwLikeMenuDlg::Stop() {
  FStop = true;
  FOutsideCapture->SetEnabled(false);
  ReleaseOurCapture();
  FCaptured = false;
  // The event fires after capture is released, so the handler may close or free the popup.
  if (FOnMouseClickOutside) FOnMouseClickOutside(this);
}

bool TKwLikeMenuDlg::MouseIn() const {
  if (!FDestWin) return false;
  POINT p{};
  if (!GetCursorPos(p)) return false;
  // Converts the screen cursor to client coordinates: a client area starting at screen (100,50)
  // sees the cursor at (130,60) as (30,10), which is inside a 50×20 client rectangle.
  return FDestWin->GetClientRect().Contains(FDestWin->ScreenToClient(TPoint(p.X, p.Y)));
}

void TKwLikeMenuDlg::OutsideCaptureTimer() {
  if (FStop || !FDestWin) return;
  const bool in = MouseIn();
  // Capture is taken once when the pointer leaves a visible window and released once when it
  // returns; FCaptured keeps each tick from repeating either step.
  if (!in && !FCaptured) {
    if (FDestWin->HandleAllocated() && IsWindowVisible(FDestWin->GetHandle())) {
      SetCapture(FDestWin->GetHandle());
      FCaptured = true;
    }
  } else if (in && FCaptured) {
    ReleaseOurCapture();
  }
}

void TKwLikeMenuDlg::DoStopTimer() {
  FDoStop->SetEnabled(false);
  Stop();
}

void TKwLikeMenuDlg::NewWndProc(TMessage& M) {
  // The life flag and the watched control are snapshotted here and compared after the switch, to
  // learn whether a handler freed this object or swapped the control.
  std::weak_ptr<bool> alive = FAlive;
  TWinControl* dest = FDestWin;
  TWndMethod old = FOldWindowProc;  // the event below may disarm or free us
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCACTIVATE: {
      // Losing activation closes the dialog wherever the pointer is: another window took
      // the keyboard, so the dialog no longer has the user's attention.
      const bool deactivated = M.Msg == WM_NCACTIVATE && M.WParam == 0;
      const bool activated = M.Msg == WM_NCACTIVATE && M.WParam != 0;
      // Activation, or a press inside the client area, keeps the dialog armed and restarts the
      // watch; a press outside or a deactivation stops it, deferred through the second timer when
      // already stopped.
      if (activated || (!deactivated && MouseIn())) {
        if (!FStop) FOutsideCapture->SetEnabled(true);
      } else if (FStop) {
        FDoStop->SetEnabled(true);
      } else {
        Stop();
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (!FAnyClickCancel && !FStop) FOutsideCapture->SetEnabled(true);
      break;
    default: break;
  }
  // The event may have freed the watched control (or this component); a gone control gets
  // nothing more.
  if (alive.expired()) {
    if (old) old(M);
    return;
  }
  // A different control being watched now means Capture or Notification ran inside the handler, so
  // the old procedure is not called for this message.
  if (FDestWin != dest) return;
  if (old) old(M);
}

void TKwLikeMenuDlg::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDestWin) {
    // Its window procedure dies with it: nothing is put back.
    FOldWindowProc = nullptr;
    FDestWin = nullptr;
    FCaptured = false;
    FOutsideCapture->SetEnabled(false);
    FDoStop->SetEnabled(false);
  }
}

KW_PUBLISHED(TKwLikeMenuDlg, TComponent) {
  using C = TKwLikeMenuDlg;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("AnyClickCancel", &C::GetAnyClickCancel, &C::SetAnyClickCancel).Default(false);
  Event("OnMouseClickOutside", &C::GetOnMouseClickOutside, &C::SetOnMouseClickOutside);
}

}  // namespace kw
