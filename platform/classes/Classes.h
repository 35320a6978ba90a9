#pragma once
// The root of the object model.
//   TObject          class names, type checks
//   TPersistent      Assign/AssignTo, names of bound event handlers
//   TComponent       owner tree, Name, Tag, state, notifications, children for streaming
//   TCollection      TCollectionItem, TOwnedCollection: indexed owned items with updates
//   TDataModule      a non-visual root component filled from an embedded form stream
// Published properties live in TypInfo.h, form streams in FormStreams.h.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

namespace kw {

KW_DECLARE_EXCEPTION(EComponentError, Exception)
KW_DECLARE_EXCEPTION(EClassNotFound, EReadError)
KW_DECLARE_EXCEPTION(EParserError, EReadError)
KW_DECLARE_EXCEPTION(EResNotFound, Exception)

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class name without namespace ("TKwSkinButton"), derived from the dynamic type.
  std::string ClassName() const;
  static std::string ClassNameOf(const std::type_info& Type);
  template <typename T>
  bool InheritsFrom() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

class TPersistent : public TObject {
 public:
  // Copies Source into this object; an unsupported pair raises
  // EConvertError "Cannot assign a %s to a %s" (source class, destination class).
  virtual void Assign(TPersistent* Source);
  virtual TPersistent* GetOwner() { return nullptr; }
  virtual std::string GetNamePath() const { return ClassName(); }

  // Name of the application handler bound to the event property EventName, as it is
  // written to form streams; empty when none was bound by name.
  std::string GetEventHandlerName(std::string_view EventName) const;
  void SetEventHandlerName(std::string_view EventName, std::string_view HandlerName);

 protected:
  // Called by Assign when the destination does not know the source: lets the source copy
  // itself into Dest. The default raises the assignment error.
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);

 private:
  std::unique_ptr<std::map<std::string, std::string, std::less<>>> FHandlerNames;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Raises EListError "List index out of bounds (%d)".
[[noreturn]] void ListIndexError(std::int64_t Index);

// ---------------------------------------------------------------------------------------
// Components

enum TOperation : std::uint8_t { opInsert, opRemove };

enum TComponentStateFlag : std::uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;

// Letters, digits and '_' (ASCII), not starting with a digit.
bool IsValidIdent(std::string_view Ident);

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TPersistent* GetOwner() override { return FOwner; }
  TComponent* Owner() const { return FOwner; }

  const std::string& GetName() const { return FName; }
  // Raises EComponentError for an invalid identifier ("'%s' is not a valid component name")
  // or a sibling of the same name ("A component named %s already exists").
  void SetName(std::string_view NewName);
  std::intptr_t GetTag() const { return FTag; }
  void SetTag(std::intptr_t Value) { FTag = Value; }

  // Designer position of a non-visual component (streamed as Left/Top when not zero).
  std::int32_t GetDesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(std::int32_t Value) { FDesignInfo = Value; }

  TComponentState GetComponentState() const { return FComponentState; }
  // Marks this component and everything it owns as being in (or out of) the designer.
  void SetDesigning(bool Value, bool SetChildren = true);
  void SetInline(bool Value);

  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Owned components in creation order; EListError when out of range.
  TComponent* GetComponent(int Index) const;
  int GetComponentIndex() const;
  // Case-insensitive lookup among the owned components; nullptr when none.
  TComponent* FindComponent(std::string_view AName) const;

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Destroys the owned components, last created first.
  void DestroyComponents();
  // Sets csDestroying on this component and all it owns.
  void Destroying();

  // Asks to be told (Notification opRemove) when AComponent is destroyed; symmetric.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  std::string GetNamePath() const override;

  // Streaming hooks. GetChildren lists the components written inside this one; the root
  // default lists its owned components that have no parent.
  virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}

  // Called by the reader after the whole stream is read: clears csLoading.
  virtual void Loaded();
  // Streaming state, used by the form reader and writer.
  void SetLoadingState(bool Reading);
  void SetWritingState(bool Writing);
  void ClearReadingState();

 protected:
  // Owner and free-notification events. The default forgets a removed component's free
  // notification and forwards the event to everything this component owns.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName);
  void SetComponentStateFlag(TComponentStateFlag F, bool On);

 private:
  void NotifyAll(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::intptr_t FTag = 0;
  std::int32_t FDesignInfo = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// ---------------------------------------------------------------------------------------
// Collections

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  // Joins Collection (at the end) when given.
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;

  TCollection* GetCollection() const { return FCollection; }
  // Moves the item into another collection (or out of any with nullptr).
  void SetCollection(TCollection* Value);
  int GetIndex() const;
  void SetIndex(int Value);
  int GetID() const { return FID; }
  TPersistent* GetOwner() override;
  virtual std::string GetDisplayName() const { return ClassName(); }
  std::string GetNamePath() const override;

 protected:
  // Tells the collection that this item changed (AllItems: every item may have changed).
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

using TCollectionItemClass = TCollectionItem* (*)(TCollection*);
// Factory of a collection's item class: TCollection(ItemClass<TMyItem>).
template <typename T>
constexpr TCollectionItemClass ItemClass = [](TCollection* C) -> TCollectionItem* { return new T(C); };

enum TCollectionNotification : std::uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
 public:
  explicit TCollection(TCollectionItemClass AItemClass = ItemClass<TCollectionItem>);
  ~TCollection() override;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  // EListError "List index out of bounds (%d)" when Index is outside 0..Count-1.
  TCollectionItem* GetItem(int Index) const;
  // Copies Value into the item at Index (through Assign).
  void SetItem(int Index, TCollectionItem* Value);
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;
  // Copies every item of another collection (same or compatible item class).
  void Assign(TPersistent* Source) override;

  // Nested; Update runs when the outermost EndUpdate returns.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }
  TCollectionItemClass GetItemClass() const { return FItemClass; }

  // Raised after an update (Item = the changed item, or nullptr for a structural change).
  using TCollectionUpdateEvent = std::function<void(TCollection* Sender, TCollectionItem* Item)>;
  const TCollectionUpdateEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TCollectionUpdateEvent Value) { FOnUpdate = std::move(Value); }

 protected:
  // Item changed (or nullptr: the whole collection); the default raises OnUpdate.
  virtual void Update(TCollectionItem* Item);
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item, bool Notifying);
  void RemoveItem(TCollectionItem* Item);
  void ItemChanged(TCollectionItem* Item);

  TCollectionItemClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  bool FClearing = false;
  TCollectionUpdateEvent FOnUpdate;
};

class TOwnedCollection : public TCollection {
 public:
  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass AItemClass) : TCollection(AItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------------------
// Data modules

class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;

  const TNotifyEvent& GetOnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = std::move(Value); }
  const TNotifyEvent& GetOnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = std::move(Value); }

 protected:
  // Reads this module's form from the embedded resource named after its class in upper
  // case (binary or text form), then raises OnCreate. Call it at the end of the derived
  // constructor. EResNotFound "Resource %s not found" when the resource is missing.
  void InitFromResource();

 private:
  TNotifyEvent FOnCreate, FOnDestroy;
};

}  // namespace kw
