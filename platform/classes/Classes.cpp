/*
 * Implements the object model's base classes: class names taken from the RTTI, assignment dispatch
 * between persistent objects, the component owner tree with two-way free notifications, indexed
 * collections with batched update events, data modules read from resources, and the published
 * property tables of these classes. A component owns the entries of FComponents and deletes them
 * when it goes, while FFreeNotifies holds weak links kept on both sides and broken in the
 * destructor. Collection items join and leave through InsertItem/RemoveItem, and TCollection's
 * update counter holds back OnUpdate until the outermost EndUpdate.
 */
#include "platform/classes/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"

namespace kw {

// ---------------------------------------------------------------------------------------
// TObject, TPersistent

std::string TObject::ClassNameOf(const std::type_info& Type) {
  // Each type's name is worked out once and kept in this map for the rest of the program; callers
  // get a copy of the string.
  static std::map<std::type_index, std::string> cache;
  auto it = cache.find(Type);
  if (it != cache.end()) return it->second;
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so the unique_ptr frees it with std::free; on a
  // nonzero status the mangled name is used as it is.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : Type.name();
  // Keep the last scope component: "kw::TKwSkinButton" -> "TKwSkinButton".
  if (const auto p = name.rfind("::"); p != std::string::npos && name.find('<') == std::string::npos)
    name = name.substr(p + 2);
  // Names that contain '<' keep all their scopes, because a "::" inside template arguments must
  // not be cut off.
  return cache.emplace(Type, name).first->second;
}

// typeid on *this gives the dynamic type, so a call through a base pointer still reports the most
// derived class.
std::string TObject::ClassName() const { return ClassNameOf(typeid(*this)); }

// The base class knows no source type, so it lets the source try AssignTo; the default AssignTo
// throws with the source and destination names in that order, and a null source gives "Cannot
// assign a nil to a …".
void TPersistent::Assign(TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const std::string src = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", src, ClassName()));
}

std::string TPersistent::GetEventHandlerName(std::string_view EventName) const {
  // The map is created on the first binding, so a null pointer means no handler was ever bound.
  if (!FHandlerNames) return {};
  auto it = FHandlerNames->find(EventName);
  return it == FHandlerNames->end() ? std::string() : it->second;
}

void TPersistent::SetEventHandlerName(std::string_view EventName, std::string_view HandlerName) {
  // An empty handler name removes the binding; the map is kept even when it becomes empty.
  if (HandlerName.empty()) {
    if (FHandlerNames) {
      auto it = FHandlerNames->find(EventName);
      if (it != FHandlerNames->end()) FHandlerNames->erase(it);
    }
    return;
  }
  // std::less<> lets find and erase take a string_view without building a std::string.
  if (!FHandlerNames) FHandlerNames = std::make_unique<std::map<std::string, std::string, std::less<>>>();
  (*FHandlerNames)[std::string(EventName)] = std::string(HandlerName);
}

void ListIndexError(std::int64_t Index) { throw EListError(Format("List index out of bounds (%d)", Index)); }

// ---------------------------------------------------------------------------------------
// TComponent

bool IsValidIdent(std::string_view Ident) {
  // Only ASCII letters, digits and '_' are accepted, so "_1" passes while "1a" and "a-b" fail.
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  return std::all_of(Ident.begin(), Ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
  // An unnamed new component joins without a name check, because InsertComponent only validates
  // non-empty names.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The whole owned subtree is marked csDestroying before any notification or delete, so handlers
  // can tell that a teardown is under way.
  Destroying();
  // Break every weak reference to this component before it goes.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    // The entry is popped and this component is erased from the partner's list before notifying,
    // so neither side can reach a freed object later.
    FFreeNotifies.pop_back();
    auto& back = c->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    c->Notification(this, opRemove);
  }
  // Owned components go first, then this component leaves its owner, which sends opRemove through
  // the owner's tree.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(std::string_view NewName) {
  // The comparison is case-sensitive, so a change of case alone still goes through validation, and
  // SameText lets it pass.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("'%s' is not a valid component name", NewName));
  // Without an owner, ValidateRename gets a null component and returns at once, so only the
  // identifier check applies.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  // The name is stored only after every check has passed, so a throw leaves the old name in place.
  FName = std::string(NewName);
}

void TComponent::ValidateRename(TComponent* AComponent, std::string_view CurName, std::string_view NewName) {
  if (!AComponent || NewName.empty() || SameText(CurName, NewName)) return;
  // A match that is the component being renamed is allowed.
  if (TComponent* other = FindComponent(NewName); other && other != AComponent)
    throw EComponentError(Format("A component named %s already exists", NewName));
}

TComponent* TComponent::GetComponent(int Index) const {
  if (Index < 0 || Index >= GetComponentCount()) ListIndexError(Index);
  return FComponents[Index];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto& v = FOwner->FComponents;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // An empty name never matches, so any number of unnamed siblings can exist without clashing.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Check the name first: a refused move leaves the component with its old owner.
  if (!AComponent->FName.empty()) ValidateRename(AComponent, "", AComponent->FName);
  // Leaving the old owner sends opRemove through that owner's tree before the insert notification
  // here.
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  // The new owner and every other component it owns receive opInsert; the inserted component
  // itself is skipped.
  NotifyAll(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  // A component that is not owned here is ignored and causes no notification.
  if (it == FComponents.end()) return;
  NotifyAll(AComponent, opRemove);
  // The notification may have changed the list; look again.
  it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  // FOwner is cleared even if a notification handler already took the component out of the list.
  AComponent->FOwner = nullptr;
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  // The owner hears about it and forwards the event to everything it owns.
  Notification(AComponent, Operation);
}

void TComponent::DestroyComponents() {
  // Components are deleted last created first, and FOwner is cleared before the delete so the
  // child's destructor does not call RemoveComponent on this list.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    FComponents.pop_back();
    c->FOwner = nullptr;
    delete c;
  }
}

void TComponent::Destroying() {
  // The flag stops a second pass when the destructor calls this after an explicit call.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Only this side's link is dropped here; the destructor has already cleared the other side.
  if (Operation == opRemove && AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  }
  // Copy: a handler may create or destroy owned components.
  const std::vector<TComponent*> owned = FComponents;
  // Each owned component is checked against the live list, so one deleted by an earlier handler is
  // skipped, as is AComponent itself.
  for (TComponent* c : owned)
    if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
      c->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Self and null are ignored, and both lists are checked so repeated calls add no duplicate
  // links; only the caller gets csFreeNotification.
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& back = AComponent->FFreeNotifies;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  // Both directions are unlinked; the csFreeNotification flag is left as it is.
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
  auto& back = AComponent->FFreeNotifies;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Only the component passed as Root lists children, and components that report a parent are left
  // for that parent to write.
  if (Root != this) return;
  const std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (!c->HasParent()) Proc(c);
}

// Only csLoading is cleared here; csReading is cleared separately through ClearReadingState.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::SetComponentStateFlag(TComponentStateFlag F, bool On) {
  if (On)
    FComponentState.Include(F);
  else
    FComponentState.Exclude(F);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentStateFlag(csDesigning, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) { SetComponentStateFlag(csInline, Value); }

void TComponent::SetLoadingState(bool Reading) {
  // csLoading is always set, while csReading follows the argument.
  FComponentState.Include(csLoading);
  SetComponentStateFlag(csReading, Reading);
}

void TComponent::SetWritingState(bool Writing) { SetComponentStateFlag(csWriting, Writing); }

void TComponent::ClearReadingState() { FComponentState.Exclude(csReading); }

// ---------------------------------------------------------------------------------------
// Collections

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // Joining with Notifying false sends no cnAdded or Changed; TCollection::Add sends them once the
  // item is complete.
  if (Collection) Collection->InsertItem(this, false);
}

TCollectionItem::~TCollectionItem() {
  // RemoveItem raises Changed unless a Clear is in progress or an update is open.
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  // A move into a new collection notifies it, and the item gets a fresh ID there.
  if (Value) Value->InsertItem(this, true);
}

int TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  auto& v = FCollection->FItems;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TCollectionItem::SetIndex(int Value) {
  const int cur = GetIndex();
  if (cur < 0 || Value == cur) return;
  auto& v = FCollection->FItems;
  // The range is checked against the current count: with [A,B,C], calling SetIndex(0) on C erases
  // it at 2 and reinserts it at 0, giving [C,A,B].
  if (Value < 0 || Value >= static_cast<int>(v.size())) ListIndexError(Value);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
  // A move changes every position, so the collection is told with a null item.
  Changed(true);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  // The path is the collection's path with the index, such as "Items[2]".
  return Format("%s[%d]", FCollection->GetNamePath(), GetIndex());
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection) FCollection->ItemChanged(AllItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass AItemClass) : FItemClass(AItemClass) {}

TCollection::~TCollection() {
  // An update count of 1 silences Changed and ItemChanged; each delete removes its own item
  // through RemoveItem, so the loop ends.
  FUpdateCount = 1;  // no notifications while tearing down
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  return FItems[Index];
}

void TCollection::SetItem(int Index, TCollectionItem* Value) { GetItem(Index)->Assign(Value); }

TCollectionItem* TCollection::Add() {
  // The factory may already have joined the item through the TCollectionItem constructor;
  // otherwise it is joined just below.
  TCollectionItem* item = FItemClass(this);
  if (item->FCollection != this) {
    // An item class whose constructor does not join the collection.
    InsertItem(item, false);
  }
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  // Index may equal Count, which appends; the update bracket turns the Changed calls of Add and
  // SetIndex into a single update at EndUpdate.
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = Add();
    item->SetIndex(Index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = GetItem(Index);
  // cnDeleting comes while the item is still in the list; its destructor then removes it and
  // raises Changed.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  // FClearing stops RemoveItem from raising Changed for each item, so EndUpdate raises one change
  // for the whole clear.
  FClearing = true;
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    Notify(item, cnDeleting);
    delete item;
  }
  FClearing = false;
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  // IDs come from a counter that only increases, so they stay fixed when items are reordered and
  // are not reused after a delete.
  for (TCollectionItem* i : FItems)
    if (i->FID == ID) return i;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCollection*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Self-assignment must return early, because Clear would otherwise empty the source before it is
  // copied.
  if (src == this) return;
  BeginUpdate();
  try {
    Clear();
    // Each item is copied through its own Assign; on an exception the update count is restored and
    // the partly filled collection is kept.
    for (TCollectionItem* i : src->FItems) Add()->Assign(i);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem* Item) {
  if (FOnUpdate) FOnUpdate(this, Item);
}

// This is an empty hook for derived collections; Add, Delete, Clear and InsertItem call it.
void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* Item, bool Notifying) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // The first item gets ID 0, the next 1, and so on.
  Item->FID = FNextID++;
  if (Notifying) {
    Notify(Item, cnAdded);
    Changed();
  }
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FCollection = nullptr;
  if (!FClearing) Changed();
}

// A single item change is reported with that item, but only outside an update bracket.
void TCollection::ItemChanged(TCollectionItem* Item) {
  if (FUpdateCount == 0) Update(Item);
}

// ---------------------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule() {
  // OnDestroy runs while the owned components still exist; they are then destroyed while this
  // object is still a TDataModule, and the base destructor finds an empty list.
  if (FOnDestroy) FOnDestroy(this);
  Destroying();
  DestroyComponents();
}

void TDataModule::InitFromResource() {
  // A class named TMyModule looks for the resource "TMYMODULE".
  const std::string name = UpperCase(ClassName());
  TResourceData res = FindResource(name);
  if (!res) throw EResNotFound(Format("Resource %s not found", name));
  TReadOnlyMemoryStream s(res.Data, static_cast<std::int64_t>(res.Size));
  ReadComponentAuto(s, this, Owner());
  // OnCreate fires only after the whole stream was read without a throw.
  if (FOnCreate) FOnCreate(this);
}

// ---------------------------------------------------------------------------------------
// Published properties of the base classes

KW_PUBLISHED(TPersistent, void) {}

KW_PUBLISHED(TComponent, TPersistent) {
  // The name travels in the object header, not as a property.
  Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
  // Tag declares 0 as its default value.
  Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
  // Designer position of non-visual components, packed into DesignInfo.
  auto half = [](bool High) {
    // The reader truncates the value to 16 bits and replaces only its own half: Left -1 stores
    // 0xFFFF in the low half, and Top 3 then gives 0x0003FFFF.
    return [High](TComponent& C, TReader& R) {
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(R.ReadInteger()));
      const auto d = static_cast<std::uint32_t>(C.GetDesignInfo());
      C.SetDesignInfo(static_cast<std::int32_t>(High ? (d & 0xFFFFu) | (std::uint32_t{v} << 16) : (d & ~0xFFFFu) | v));
    };
  };
  // The reverse reads one half back as a signed 16-bit value, so 0x0003FFFF yields Left -1 and Top
  // 3.
  auto part = [](bool High) {
    return [High](TComponent& C) {
      const auto d = static_cast<std::uint32_t>(C.GetDesignInfo());
      return static_cast<std::int16_t>(High ? d >> 16 : d & 0xFFFFu);
    };
  };
  // The last function is the stored test, so a zero half is left out of the stream.
  DefineProperty(
      "Left", half(false), [part](TComponent& C, TWriter& W) { W.WriteInteger(part(false)(C)); },
      [part](TComponent& C) { return part(false)(C) != 0; });
  DefineProperty(
      "Top", half(true), [part](TComponent& C, TWriter& W) { W.WriteInteger(part(true)(C)); },
      [part](TComponent& C) { return part(true)(C) != 0; });
}

KW_PUBLISHED(TCollectionItem, TPersistent) {}
KW_PUBLISHED(TCollection, TPersistent) {}
KW_PUBLISHED(TOwnedCollection, TCollection) {}

KW_PUBLISHED(TDataModule, TComponent) {
  Event("OnCreate", &TDataModule::GetOnCreate, &TDataModule::SetOnCreate);
  Event("OnDestroy", &TDataModule::GetOnDestroy, &TDataModule::SetOnDestroy);
}

}  // namespace kw
