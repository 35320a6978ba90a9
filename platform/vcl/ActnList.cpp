/*
 * Implements actions, the lists that group them and the links that tie clients to them. Each
 * TCustomAction setter skips unchanged values, stores the new one, pushes it to every registered
 * link through ForEachClient, then calls Change. Execution starts at a link, which records the
 * target as the action component and calls the action; a contained action first asks its list,
 * which may refuse while suspended or claim the call through its own OnExecute, and only then runs
 * its own handler. Lists, actions and links hold plain pointers to one another, and each
 * destructor unhooks its side so that none keeps a pointer to a freed object.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kw {

// ---- TBasicAction ---------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// SetAction(nullptr) on a link calls UnRegisterChanges, which drops that link from FClients, so
// each pass of the loop below shrinks the vector and the loop ends once every client is detached.
TBasicAction::~TBasicAction() {
  Destroying();
  // Clients keep working without their action.
  while (!FClients.empty()) FClients.back()->SetAction(nullptr);
}

// With no handler this returns false, so a link or list can tell that nothing ran;
// TContainedAction reaches this only after its list has declined the call.
bool TBasicAction::Execute() {
  if (!FOnExecute) return false;
  FOnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!FOnUpdate) return false;
  FOnUpdate(this);
  return true;
}

// This setter has no equality check because std::function values cannot be compared, so every call
// hands the handler to each link and then calls Change.
void TBasicAction::SetOnExecute(TNotifyEvent Value) {
  FOnExecute = std::move(Value);
  ForEachClient([this](TBasicActionLink* L) { L->SetOnExecute(FOnExecute); });
  Change();
}

// A link that is already registered is not added again, so it hears each change only once.
void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

// Removes every copy of the link; a link that was never registered leaves FClients unchanged.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

// The loop runs over a copy, so a callback that unregisters links cannot invalidate it, and the
// find check skips links removed earlier in the same pass. Example: with links A and B, if F on A
// unregisters B, B is not called.
void TBasicAction::ForEachClient(const std::function<void(TBasicActionLink*)>& F) {
  const std::vector<TBasicActionLink*> copy = FClients;
  for (TBasicActionLink* l : copy)
    if (std::find(FClients.begin(), FClients.end(), l) != FClients.end()) F(l);
}

// An empty hook that runs after every state change; subclasses override it to react.
void TBasicAction::Change() {}

// ---- TContainedAction -----------------------------------------------------------------------

TContainedAction::~TContainedAction() {
  // Leaving the list before the action is gone keeps the list from holding a pointer to a freed
  // action.
  if (FActionList) FActionList->RemoveAction(this);
}

// This only removes the action from its old list and adds it to the new one; AddAction sets
// FActionList. With a null Value the action ends up in no list, because RemoveAction clears the
// pointer.
void TContainedAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

int TContainedAction::GetIndex() const { return FActionList ? FActionList->IndexOf(this) : -1; }

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// Only an action list is taken as the parent; any other component leaves the action's list as it
// was.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* l = dynamic_cast<TActionList*>(Value)) SetActionList(l);
}

// Both suspended states block execution outright, returning false without running any handler.
// When the list's OnExecute sets Handled, the action's own OnExecute is skipped.
bool TContainedAction::Execute() {
  if (FActionList) {
    if (FActionList->GetState() != asNormal) return false;
    if (FActionList->ExecuteAction(this)) return true;
  }
  return TBasicAction::Execute();
}

// Follows the same order as Execute: the state check, then the list's OnUpdate, then the action's
// own OnUpdate.
bool TContainedAction::Update() {
  if (FActionList) {
    if (FActionList->GetState() != asNormal) return false;
    if (FActionList->UpdateAction(this)) return true;
  }
  return TBasicAction::Update();
}

// ---- TCustomAction --------------------------------------------------------------------------

void TCustomAction::SetCaption(const std::string& Value) {
  // Every setter of this class works the same way: unchanged values return early, so clients are
  // not refreshed for nothing; otherwise the value reaches each link before Change runs.
  if (FCaption == Value) return;
  FCaption = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetCaption(Value); });
  Change();
}

// Group index 0 means no group. Unchecking the others calls SetChecked(false), which skips this
// branch, so the recursion goes only one level deep. Example: if A, B and C share group 1 in one
// list, checking B unchecks A and C; actions in other lists are untouched.
void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetChecked(Value); });
  if (Value && FGroupIndex > 0 && GetActionList()) {
    TActionList* list = GetActionList();
    for (int i = 0; i < list->GetActionCount(); ++i) {
      auto* a = dynamic_cast<TCustomAction*>(list->GetAction(i));
      if (a && a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetEnabled(Value); });
  Change();
}

void TCustomAction::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetHint(Value); });
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetImageIndex(Value); });
  Change();
}

void TCustomAction::SetShortCut(std::uint16_t Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetShortCut(Value); });
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  ForEachClient([&](TBasicActionLink* L) { L->SetVisible(Value); });
  Change();
}

TCustomImageList* TCustomAction::GetImages() const { return GetActionList() ? GetActionList()->GetImages() : nullptr; }

// AutoCheck flips Checked before TContainedAction::Execute runs, so handlers already see the new
// state.
bool TCustomAction::Execute() {
  // A disabled action does nothing, even when executed directly.
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// ---- TActionList ----------------------------------------------------------------------------

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

// Each action has its FActionList cleared so that none points at this list after it is gone.
// RemoveAction skips OnChange while csDestroying is set, so tearing down raises no change events.
TActionList::~TActionList() {
  Destroying();
  while (!FActions.empty()) RemoveAction(FActions.back());
}

// A null or already-present action is ignored, and an action in another list is taken out of it
// first. FreeNotification makes the list hear opRemove when the action is freed, and Notification
// then drops it. OnChange fires once for each added action.
void TActionList::AddAction(TContainedAction* Action) {
  if (!Action || IndexOf(Action) >= 0) return;
  if (Action->GetActionList() && Action->GetActionList() != this) Action->GetActionList()->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  FreeNotification(Action);
  if (FOnChange) FOnChange(this);
}

void TActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  // OnChange is not raised while the list itself is being destroyed.
  if (FOnChange && !GetComponentState().Contains(csDestroying)) FOnChange(this);
}

int TActionList::IndexOf(const TContainedAction* Action) const {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

// The free notification moves to the new image list, so Notification can clear FImages if that
// image list is freed.
void TActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

// asSuspendedEnabled enables each TCustomAction through SetEnabled, so its clients are enabled
// too. Leaving that state later does not disable them again.
void TActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  if (FState == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

// Handled starts as false; the list's handler sets it to claim the action, which stops the
// action's own handler from running.
bool TActionList::ExecuteAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnExecute) FOnExecute(Action, handled);
  return handled;
}

bool TActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (FOnUpdate) FOnUpdate(Action, handled);
  return handled;
}

// A shortcut of 0 stands for none. Actions are checked in list order. Update runs before the
// Enabled test so that OnUpdate can change it. A visible but disabled match does not end the
// search, so a later action with the same shortcut can still run.
bool TActionList::IsShortCut(std::uint16_t ShortCut) {
  if (ShortCut == 0 || FState != asNormal) return false;
  for (TContainedAction* a : FActions) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (ca && ca->GetShortCut() == ShortCut && ca->GetVisible()) {
      ca->Update();
      if (ca->GetEnabled()) {
        ca->Execute();
        return true;
      }
    }
  }
  return false;
}

// Only actions owned by Root are handed to Proc, so a list writes just the actions of the form
// being written.
void TActionList::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TContainedAction* a : FActions)
    if (a->GetOwner() == Root) Proc(a);
}

// Clears the image list pointer and removes freed actions, so neither is used after it is gone.
void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

// ---- links ----------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

// Registering comes before ActionChanged, so from this point the link receives both the full state
// and every later change.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) {
    FAction->RegisterChanges(this);
    ActionChanged();
  }
}

// The target is the action component only while the call runs, and it is reset on a normal return
// and when an exception passes through. FAction is tested again because the handler may have
// detached this link.
bool TBasicActionLink::Execute(TComponent* Target) {
  if (!FAction) return false;
  FAction->SetActionComponent(Target);
  bool r = false;
  try {
    r = FAction->Execute();
  } catch (...) {
    if (FAction) FAction->SetActionComponent(nullptr);
    throw;
  }
  if (FAction) FAction->SetActionComponent(nullptr);
  return r;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

// Copies all eight values from a TCustomAction; for any other action type nothing is pushed.
void TActionLink::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(GetAction());
  if (!a) return;
  SetCaption(a->GetCaption());
  SetChecked(a->GetChecked());
  SetEnabled(a->GetEnabled());
  SetHint(a->GetHint());
  SetImageIndex(a->GetImageIndex());
  SetShortCut(a->GetShortCut());
  SetVisible(a->GetVisible());
  SetOnExecute(a->GetOnExecute());
}

// Forwards caption, enabled, hint and visible to the control; checked, image index, shortcut and
// OnExecute use the base class's empty setters.
TControlActionLink::TControlActionLink(TControl* AClient) : TActionLink(AClient), FControl(AClient) {}
void TControlActionLink::SetCaption(const std::string& Value) { FControl->SetCaption(Value); }
void TControlActionLink::SetEnabled(bool Value) { FControl->SetEnabled(Value); }
void TControlActionLink::SetHint(const std::string& Value) { FControl->SetHint(Value); }
void TControlActionLink::SetVisible(bool Value) { FControl->SetVisible(Value); }

// ---- published properties ------------------------------------------------------------------
// Form files hold an action list with its actions as children, and controls name an action.

namespace {
// Registers the state names that form files use; the bool exists only so that this runs during
// static initialization.
[[maybe_unused]] const bool kActionEnums =
    RegisterEnum<TActionListState>("TActionListState", {"asNormal", "asSuspended", "asSuspendedEnabled"});
}  // namespace

KW_PUBLISHED(TBasicAction, TComponent) {}

// Category defaults to an empty string, the field's own starting value.
KW_PUBLISHED(TContainedAction, TBasicAction) {
  Property("Category", &TContainedAction::GetCategory, &TContainedAction::SetCategory).Default("");
}

KW_PUBLISHED(TCustomAction, TContainedAction) {}

// These defaults match the field initializers in TCustomAction: enabled and visible true, image
// index -1, group index and shortcut 0.
KW_PUBLISHED(TAction, TCustomAction) {
  using A = TAction;
  Property("AutoCheck", &A::GetAutoCheck, &A::SetAutoCheck).Default(false);
  Property("Caption", &A::GetCaption, &A::SetCaption).Default("");
  Property("Checked", &A::GetChecked, &A::SetChecked).Default(false);
  Property("Enabled", &A::GetEnabled, &A::SetEnabled).Default(true);
  Property("GroupIndex", &A::GetGroupIndex, &A::SetGroupIndex).Default(0);
  Property("Hint", &A::GetHint, &A::SetHint).Default("");
  Property("ImageIndex", &A::GetImageIndex, &A::SetImageIndex).Default(-1);
  Property("ShortCut", &A::GetShortCut, &A::SetShortCut).Default(0);
  Property("Visible", &A::GetVisible, &A::SetVisible).Default(true);
  Event("OnExecute", &A::GetOnExecute, &A::SetOnExecute);
  Event("OnUpdate", &A::GetOnUpdate, &A::SetOnUpdate);
}

// Images has no default; it is a component reference that the list also watches through free
// notification.
KW_PUBLISHED(TActionList, TComponent) {
  using L = TActionList;
  Property("Images", &L::GetImages, &L::SetImages);
  Property("State", &L::GetState, &L::SetState).Default(asNormal);
  Event("OnChange", &L::GetOnChange, &L::SetOnChange);
  Event("OnExecute", &L::GetOnExecute, &L::SetOnExecute);
  Event("OnUpdate", &L::GetOnUpdate, &L::SetOnUpdate);
}

}  // namespace kw
