// Sections: position | timer hub | the base.
#include "src/forms/uKwSkinNCCtrlBase.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/framework/uKwMessages.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- position ------------------------------------------------------------------------------

void TNCCtrlPos::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNCCtrlPos*>(Source);
  // Any source that is not a position goes to the base Assign.
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FWidth = s->FWidth;
  FHeight = s->FHeight;
  FUseDefault = s->FUseDefault;
  FAlign = s->FAlign;
  FXValue = s->FXValue;
  FYValue = s->FYValue;
  // All six fields are copied, then a single change notification fires.
  DoChanged();
}

int TNCCtrlPos::GetX() const {
  const int x = GetDPIScaledPixels(FForm, FXValue);
  // For caRight the scaled value is measured from the form's right edge. For example, a scaled 60
  // on a form 800 wide gives 740.
  return FAlign == caLeft ? x : (FForm ? FForm->GetWidth() : 0) - x;
}

int TNCCtrlPos::GetY() const { return GetDPIScaledPixels(FForm, FYValue); }
int TNCCtrlPos::GetDisplayWidth() const { return GetDPIScaledPixels(FForm, GetWidth()); }
int TNCCtrlPos::GetDisplayHeight() const { return GetDPIScaledPixels(FForm, GetHeight()); }

void TNCCtrlPos::SetAlign(TNCCtrlAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  DoChanged();
}

void TNCCtrlPos::SetXValue(int Value) {
  if (FXValue == Value) return;
  FXValue = Value;
  DoChanged();
}

void TNCCtrlPos::SetYValue(int Value) {
  if (FYValue == Value) return;
  FYValue = Value;
  DoChanged();
}

void TNCCtrlPos::DoChanged() {
  // While locked, no OnChanged fires. Paint relies on this for its temporary shift.
  if (!FLocked && FOnChanged) FOnChanged(this);
}

// ---- timer hub -----------------------------------------------------------------------------

namespace {
TNCTimerHub* gNCTimerHub = nullptr;
}

// The first control creates this single hub, and the last one destroyed deletes it. Every control
// is polled every 100 ms.
TNCTimerHub::TNCTimerHub() : FTimer(new TTimer(nullptr)) {
  FTimer->SetInterval(100);
  FTimer->SetOnTimer([this](TObject* S) { OnTick(S); });
  FTimer->SetEnabled(true);
}

TNCTimerHub::~TNCTimerHub() { delete FTimer; }

void TNCTimerHub::Remove(TKwSkinNCCtrlBase* Control) { std::erase(FList, Control); }

void TNCTimerHub::OnTick(TObject* Sender) {
  // The loop runs backwards and re-checks the index because a DoTimer call may destroy controls
  // and shrink the list during the loop.
  for (std::size_t i = FList.size(); i-- > 0;) {
    if (i >= FList.size()) continue;
    try {
      FList[i]->DoTimer(Sender);
    } catch (const std::exception&) {
      // One control's failure must not stop the others.
    }
  }
}

// ---- the base ------------------------------------------------------------------------------

TKwSkinNCCtrlBase::TKwSkinNCCtrlBase(TComponent* AOwner)
    : TComponent(AOwner), FForm(dynamic_cast<TCustomForm*>(AOwner)), FPos(std::make_unique<TNCCtrlPos>(FForm)) {
  // FOldPos keeps the last position set outside a lock. Paint shifts from it each time, so XValue
  // 10 when maximized draws at 9 on every paint rather than drifting to 8, then 7.
  FPos->SetOnChanged([this](TObject*) { FOldPos = {FPos->GetXValue(), FPos->GetYValue()}; });
  FId = KwRegisterNCControl(this);
  if (!gNCTimerHub) gNCTimerHub = new TNCTimerHub;
  gNCTimerHub->Add(this);
  // Without a handle or while designing, no message is posted here. DoTimer keeps posting until
  // FHooked is set.
  if (!GetComponentState().Contains(csDesigning) && FForm && FForm->HandleAllocated())
    PostMessage(FForm->GetHandle(), KM_INSERTNCCTRL, FId, 0);
}

// The form's list drops the id before it is unregistered, and the hub forgets the control before
// it can be polled again.
TKwSkinNCCtrlBase::~TKwSkinNCCtrlBase() {
  // The id dies with the control: a form's list drops it, pending messages find nothing.
  if (FParentObject) FParentObject->RemoveNCCtrl(FId);
  KwUnregisterNCControl(FId);
  if (gNCTimerHub) {
    gNCTimerHub->Remove(this);
    if (gNCTimerHub->Empty()) {
      delete gNCTimerHub;
      gNCTimerHub = nullptr;
    }
  }
}

void TKwSkinNCCtrlBase::SetPos(TNCCtrlPos* Value) {
  if (Value && Value != FPos.get()) FPos->Assign(Value);
}

void TKwSkinNCCtrlBase::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Invalidate();
}

void TKwSkinNCCtrlBase::Invalidate() {
  if (GetComponentState().Contains(csDesigning) || !FForm) return;
  // Perform delivers the message synchronously, with the control named by its id.
  FForm->Perform(KM_NCINVALIDATE, FId, 0);
}

void TKwSkinNCCtrlBase::RemoveSelf() {
  if (GetComponentState().Contains(csDestroying) || !FForm) return;
  FForm->Perform(KM_DESTORYNCCTRL, FId, 0);
}

TRect TKwSkinNCCtrlBase::GetRect() const {
  const int x = FPos->GetX(), y = FPos->GetY();
  // The rectangle is in window coordinates, shifted by the client offset.
  return TRect(x, y, x + GetWidth(), y + GetHeight()).Offsetted(FClientRectOffset.X, FClientRectOffset.Y);
}

bool TKwSkinNCCtrlBase::IsMaximizedForm() const {
  return FForm && FForm->HandleAllocated() && IsZoomed(FForm->GetHandle());
}

void TKwSkinNCCtrlBase::Paint(TBitmap32* Canvas) {
  (void)Canvas;
  if (GetComponentState().Contains(csDestroying) || !FForm) return;
  // A maximized frame has no border: every control moves one unit toward the edges.
  FPos->Lock();
  // Only the drawing position moves. FOldPos is unchanged because the lock suppresses OnChanged.
  const int d = IsMaximizedForm() ? 1 : 0;
  FPos->SetXValue(FOldPos.X - d);
  FPos->SetYValue(FOldPos.Y - d);
  FPos->UnLock();
}

void TKwSkinNCCtrlBase::NCMouseMove(const TPoint& CursorPos) {
  (void)CursorPos;
  // The passed point is ignored: the cursor is read again and made relative to the window's
  // top-left corner.
  if (GetComponentState().Contains(csDesigning) || !FForm || !FForm->HandleAllocated()) return;
  try {
    POINT p;
    GetCursorPos(p);
    RECT w;
    GetWindowRect(FForm->GetHandle(), w);
    const bool in = GetRect().Contains(TPoint{p.X - w.Left, p.Y - w.Top});
    // MouseMove fires on every move inside the control. Enter and leave fire only when the inside
    // state flips.
    if (in) MouseMove();
    if (in == FMouseEnter) return;
    FMouseEnter = in;
    if (in)
      MouseEnter();
    else
      MouseLeave();
  } catch (const std::exception&) {
  }
}

void TKwSkinNCCtrlBase::DoTimer(TObject* Sender) {
  (void)Sender;
  if (GetComponentState().Contains(csDesigning) || !FForm || !FForm->HandleAllocated()) return;
  try {
    // The insert request is repeated on every tick until the form has hooked the control.
    if (!FHooked) PostMessage(FForm->GetHandle(), KM_INSERTNCCTRL, FId, 0);
    POINT p;
    GetCursorPos(p);
    // Off the form, or off the control onto the form's client area (which sends the title
    // band no message).
    RECT w;
    GetWindowRect(FForm->GetHandle(), w);
    // A leave is detected here because moving into the client area, or off the form, sends the
    // title band no message.
    if (FMouseEnter &&
        (WindowFromPoint(p) != FForm->GetHandle() || !GetRect().Contains(TPoint{p.X - w.Left, p.Y - w.Top}))) {
      FMouseEnter = false;
      MouseLeave();
    }
  } catch (const std::exception&) {
  }
}

void TKwSkinNCCtrlBase::ShowHint() {
  TApplication* app = GetApplication();
  if (FHint.empty() || !app || !app->GetShowHint()) return;
  // The hint window is created once and reused. HideHint only releases its handle.
  if (!FHintWindow) {
    // The application's hint window class, so a skinned hint window shows caption hints too.
    const THintWindowClass& make = app->GetHintWindowClass();
    FHintWindow.reset(make ? make(nullptr) : new THintWindow(nullptr));
  }
  POINT p;
  GetCursorPos(p);
  // Hint text wraps at 300 scaled pixels, and the window is placed 16 pixels right and below the
  // cursor.
  TRect r = FHintWindow->CalcHintRect(GetDPIScaledPixels(FForm, 300), FHint);
  r.Offset(p.X + 16, p.Y + 16);
  FHintWindow->ActivateHint(r, FHint);
}

void TKwSkinNCCtrlBase::HideHint() {
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TKwSkinNCCtrlBase::MouseEnter() {
  // A hidden control ignores enter and leave, so it shows no hint and fires no events.
  if (!FVisible) return;
  Invalidate();
  ShowHint();
  if (FOnMouseEnter) FOnMouseEnter(this);
}

void TKwSkinNCCtrlBase::MouseLeave() {
  if (!FVisible) return;
  Invalidate();
  HideHint();
  if (FOnMouseLeave) FOnMouseLeave(this);
}

void TKwSkinNCCtrlBase::LMouseDown() {
  // A press hides any hint before the repaint and the OnLMouseDown event.
  HideHint();
  Invalidate();
  if (FOnLMouseDown) FOnLMouseDown(this);
}

void TKwSkinNCCtrlBase::LMouseUp() {
  Invalidate();
  if (FOnLMouseUp) FOnLMouseUp(this);
}

void TKwSkinNCCtrlBase::DPIChanged() {
  // The handler receives the form's current pixels per inch. Nothing happens without a form.
  if (FOnDPIChanged && FForm) FOnDPIChanged(this, FForm->GetCurrentPPI());
}

namespace {
[[maybe_unused]] const bool kEnums =
    RegisterEnum<TNCCtrlAlign>("TNCCtrlAlign", {"caLeft", "caRight"}) &&
    RegisterEnum<TSideKind>("TSideKind", {"skdTop", "skdBottom", "skdLeft", "skdRight"});
}

KW_PUBLISHED(TNCCtrlPos, TPersistent) {
  using P = TNCCtrlPos;
  Property("Align", &P::GetAlign, &P::SetAlign).NoDefault();
  Property("XValue", &P::GetXValue, &P::SetXValue).NoDefault();
  Property("YValue", &P::GetYValue, &P::SetYValue).NoDefault();
  Property("UseDefault", &P::GetUseDefault, &P::SetUseDefault).NoDefault();
}

KW_PUBLISHED(TKwSkinNCCtrlBase, TComponent) {
  using P = TKwSkinNCCtrlBase;
  // About is never written when the component is saved.
  Property("About", &P::GetAbout, &P::SetAbout).Stored(false);
  Property("PutSide", &P::GetPutSide, &P::SetPutSide).Default(skdTop);
  Property("Pos", &P::GetPos, &P::SetPos);
  Event("OnLMouseDown", &P::GetOnLMouseDown, &P::SetOnLMouseDown);
  Event("OnLMouseUp", &P::GetOnLMouseUp, &P::SetOnLMouseUp);
  Event("OnMouseEnter", &P::GetOnMouseEnter, &P::SetOnMouseEnter);
  Event("OnMouseLeave", &P::GetOnMouseLeave, &P::SetOnMouseLeave);
  Event("OnDPIChanged", &P::GetOnDPIChanged, &P::SetOnDPIChanged);
  Property("Hint", &P::GetHint, &P::SetHint).Default("");
  Property("Visible", &P::GetVisible, &P::SetVisible).Default(true);
}

}  // namespace kw
