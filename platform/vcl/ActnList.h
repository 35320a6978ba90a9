#pragma once
// Actions: one command shared by several clients (buttons, menu items).
//   TBasicAction, TContainedAction, TCustomAction, TAction   the command and its state
//   TActionList                                            a set of actions with shared events
//   TBasicActionLink, TActionLink                          a client's tie to its action
//   TControlActionLink                                     the tie of a control
//
// An action's state (caption, enabled, checked, hint, image index, shortcut, visible) flows to
// its clients through their links whenever it changes; at idle time the application asks
// every client to update its action (InitiateAction), which runs OnUpdate.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"

namespace kw {

class TBasicAction;
class TBasicActionLink;
class TActionList;
class TCustomImageList;
class TControl;

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;
  // Runs the command; true when something handled it.
  virtual bool Execute();
  // Refreshes the state (OnUpdate); true when something handled it.
  virtual bool Update();
  // Whether this action handles Target for a client (standard actions override).
  virtual bool HandlesTarget(TObject* Target) {
    (void)Target;
    return false;
  }
  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  int GetClientCount() const { return static_cast<int>(FClients.size()); }
  TComponent* GetActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

  const TNotifyEvent& GetOnExecute() const { return FOnExecute; }
  void SetOnExecute(TNotifyEvent Value);
  const TNotifyEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent Value) { FOnUpdate = std::move(Value); }

 protected:
  virtual void Change();
  // Calls F on each link; links may unregister while it runs.
  void ForEachClient(const std::function<void(TBasicActionLink*)>& F);
  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
  TNotifyEvent FOnExecute, FOnUpdate;
};

class TContainedAction : public TBasicAction {
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TActionList* GetActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  const std::string& GetCategory() const { return FCategory; }
  void SetCategory(const std::string& Value) { FCategory = Value; }
  int GetIndex() const;
  bool Execute() override;
  bool Update() override;
  bool HasParent() const override { return FActionList != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  friend class TActionList;
  TActionList* FActionList = nullptr;
  std::string FCategory;
};

class TCustomAction : public TContainedAction {
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool GetChecked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list.
  void SetChecked(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  std::uint16_t GetShortCut() const { return FShortCut; }
  void SetShortCut(std::uint16_t Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  TCustomImageList* GetImages() const;
  bool Execute() override;

 private:
  std::string FCaption, FHint;
  bool FChecked = false, FEnabled = true, FVisible = true, FAutoCheck = false;
  int FImageIndex = -1, FGroupIndex = 0;
  std::uint16_t FShortCut = 0;
};

class TAction : public TCustomAction {
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

enum TActionListState : std::uint8_t { asNormal, asSuspended, asSuspendedEnabled };

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;
  int GetActionCount() const { return static_cast<int>(FActions.size()); }
  TContainedAction* GetAction(int Index) const { return FActions.at(Index); }
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  int IndexOf(const TContainedAction* Action) const;
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TActionListState GetState() const { return FState; }
  // Suspended lists neither execute nor update; asSuspendedEnabled also enables every action.
  void SetState(TActionListState Value);
  // The list's OnExecute/OnUpdate first; true when they handled the action.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the action bound to a shortcut (enabled and visible); true when one ran.
  bool IsShortCut(std::uint16_t ShortCut);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  const TActionEvent& GetOnExecute() const { return FOnExecute; }
  void SetOnExecute(TActionEvent Value) { FOnExecute = std::move(Value); }
  const TActionEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TActionEvent Value) { FOnUpdate = std::move(Value); }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TActionListState FState = asNormal;
  TActionEvent FOnExecute, FOnUpdate;
  TNotifyEvent FOnChange;
};

// A client's tie to an action. Setters receive the action's state; clients override them.
class TBasicActionLink : public TObject {
 public:
  explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
  ~TBasicActionLink() override;
  TBasicAction* GetAction() const { return FAction; }
  void SetAction(TBasicAction* Value);
  TObject* GetClient() const { return FClient; }
  virtual bool Execute(TComponent* Target = nullptr);
  virtual bool Update();
  // Pushes the whole state of the action to the client (on linking).
  virtual void ActionChanged() {}
  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetShortCut(std::uint16_t) {}
  virtual void SetVisible(bool) {}
  virtual void SetOnExecute(const TNotifyEvent&) {}

 private:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
  TObject* FClient;
};

class TActionLink : public TBasicActionLink {
 public:
  explicit TActionLink(TObject* AClient) : TBasicActionLink(AClient) {}
  void ActionChanged() override;
};

// Ties a control's caption, enabled, hint, visible and click to an action.
class TControlActionLink : public TActionLink {
 public:
  explicit TControlActionLink(TControl* AClient);
  void SetCaption(const std::string& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const std::string& Value) override;
  void SetVisible(bool Value) override;

 private:
  TControl* FControl;
};

}  // namespace kw
