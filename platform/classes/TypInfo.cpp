/*
 * A single process-wide registry maps C++ types to class descriptions, enumeration member names
 * and a cache of object-type lookups. Every class registration clears that cache and bumps a
 * generation counter. Each TClassInfo compares the counter with its own stamps and lazily
 * recomputes its nearest registered ancestor and its merged property lists when the counter has
 * moved. Ancestry between registered classes is tested by throwing a null pointer of one class and
 * catching it as another, and each pair's answer is remembered.
 */
#include "platform/classes/TypInfo.h"

#include <map>
#include <memory>

namespace kw {

namespace {

struct TRegistry {
  std::map<std::type_index, std::unique_ptr<TClassInfo>> Classes;
  std::map<std::type_index, const TClassInfo*> Resolved;  // dynamic type -> nearest registered
  std::map<std::type_index, TEnumInfo> Enums;
  // Starts at 1 so that the caches in TClassInfo, whose stamps start at 0, are always built on
  // first use.
  unsigned Generation = 1;
};

TRegistry& Registry() {
  // A function-local static is built on first call, so registrations that run from static
  // initializers in other translation units find it ready whatever their order.
  static TRegistry r;
  return r;
}

}  // namespace

// Linear scan where the first match wins, so a name listed twice yields its lower ordinal.
int TEnumInfo::ValueOf(std::string_view Name) const {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return static_cast<int>(i);
  return -1;
}

void RegisterEnumNames(const std::type_info& Type, std::string TypeName, std::vector<std::string> Names) {
  // Registering the same enum type again replaces its earlier names.
  Registry().Enums[Type] = TEnumInfo{std::move(TypeName), std::move(Names)};
}

const TEnumInfo* FindEnumInfo(const std::type_info& Type) {
  auto& e = Registry().Enums;
  auto it = e.find(Type);
  return it == e.end() ? nullptr : &it->second;
}

bool TPropInfo::IsDefaultValue(TObject* Instance) const {
  if (!HasDefault) return false;
  switch (Kind) {
    case pkInteger:
    case pkCardinal:
    case pkEnum:
    case pkSet:
    case pkBool:
    // Sets compare as bit masks. When the instance supplies its own default, that value replaces
    // DefaultOrd.
    case pkColor: return GetOrd(Instance) == (InstanceDefaultOrd ? InstanceDefaultOrd(Instance) : DefaultOrd);
    case pkFloat: return GetFloat(Instance) == DefaultFloat;
    case pkString: return GetStr(Instance) == DefaultStr;
    default: return false;
  }
}

TClassInfo& RegisterClassInfo(const std::type_info& Type, const std::type_info* Parent) {
  auto& r = Registry();
  // operator[] creates an empty slot on first registration. Later calls reuse the same object, so
  // references returned earlier stay valid.
  auto& slot = r.Classes[Type];
  if (!slot) {
    slot = std::make_unique<TClassInfo>();
    slot->Name = TObject::ClassNameOf(Type);
    slot->Type = &Type;
  }
  // A null Parent, as RegisterClass passes, keeps any parent declared earlier.
  if (Parent) slot->ParentType = Parent;
  // A new class may be a nearer registered ancestor for types resolved before, and the bump makes
  // Parent() and Properties() recompute.
  r.Resolved.clear();
  ++r.Generation;
  return *slot;
}

const TClassInfo* GetClassInfo(const std::type_info& Type) {
  auto& r = Registry();
  auto it = r.Classes.find(Type);
  return it == r.Classes.end() ? nullptr : it->second.get();
}

const TClassInfo* GetClassInfo(const TObject* Obj) {
  if (!Obj) return nullptr;
  auto& r = Registry();
  // typeid on the dereferenced object gives its dynamic type.
  const std::type_index t(typeid(*Obj));
  if (auto it = r.Resolved.find(t); it != r.Resolved.end()) return it->second;
  const TClassInfo* best = nullptr;
  // For an unregistered type, a candidate replaces best only when it inherits from best, so the
  // most derived matching class wins.
  if (auto it = r.Classes.find(t); it != r.Classes.end()) {
    best = it->second.get();
  } else {
    // An unregistered class: the most derived registered class it inherits from.
    for (auto& [k, info] : r.Classes)
      if (info->IsInstance && info->IsInstance(Obj) && (!best || info->InheritsFrom(best))) best = info.get();
  }
  // A null result is cached too, so an unrelated type is not scanned again until the next
  // registration.
  r.Resolved[t] = best;
  return best;
}

// Classes are visited in type_index order, so among names equal ignoring case, the first in that
// order is returned.
const TClassInfo* FindClassInfo(std::string_view ClassName) {
  for (auto& [k, info] : Registry().Classes)
    if (SameText(info->Name, ClassName)) return info.get();
  return nullptr;
}

TComponent* CreateComponentByName(std::string_view ClassName, TComponent* Owner) {
  const TClassInfo* info = FindClassInfo(ClassName);
  // This also throws for a class with no factory: abstract, not a component, or without an owner
  // constructor.
  if (!info || !info->CreateComponent) throw EClassNotFound(Format("Class %s not found", ClassName));
  return info->CreateComponent(Owner);
}

const TClassInfo* TClassInfo::Parent() const {
  const unsigned g = Registry().Generation;
  if (FParentGeneration != g) {
    FParent = ResolveParent();
    FParentGeneration = g;
  }
  return FParent;
}

namespace {
// The chain of declared parents, this class included.
bool DeclaredChainHas(const TClassInfo* C, const TClassInfo* Ancestor) {
  // The step limit ends the walk if declared parents form a cycle.
  for (int guard = 0; C && guard < 256; ++guard) {
    if (C == Ancestor) return true;
    C = C->ParentType ? GetClassInfo(*C->ParentType) : nullptr;
  }
  return false;
}
// Whether Base is a public base class of Derived (or the class itself). Class relations never
// change, so each pair is asked once.
bool IsBaseOf(const TClassInfo* Base, const TClassInfo* Derived) {
  if (Base == Derived) return true;
  // A class without the pointer callbacks counts as a base only of itself.
  if (!Base->CatchesPointer || !Derived->ThrowPointer) return false;
  static std::map<std::pair<std::type_index, std::type_index>, bool> known;
  const auto key = std::make_pair(std::type_index(*Base->Type), std::type_index(*Derived->Type));
  if (auto it = known.find(key); it != known.end()) return it->second;
  // Derived throws a null Derived*; catch (Base*) matches only when Base is an unambiguous public
  // base.
  const bool r = Base->CatchesPointer(Derived->ThrowPointer);
  known.emplace(key, r);
  return r;
}
}  // namespace

const TClassInfo* TClassInfo::ResolveParent() const {
  const TClassInfo* declared = ParentType ? GetClassInfo(*ParentType) : nullptr;
  if (!ParentType) return nullptr;
  // Candidates: registered classes below the declared parent (all of them when the
  // declared parent is not registered) that are bases of this class.
  const TClassInfo* best = declared;
  for (auto& [k, info] : Registry().Classes) {
    const TClassInfo* c = info.get();
    if (c == this || c == declared) continue;
    // Example: X is declared with parent A, and registered B derives from A while X derives from
    // B. B passes each test, and IsBaseOf(A, B) makes B the result.
    if (declared && !DeclaredChainHas(c, declared)) continue;
    // Descendants of this class are skipped so that resolution cannot loop back to itself.
    if (DeclaredChainHas(c, this)) continue;
    if (!IsBaseOf(c, this)) continue;
    if (!best || IsBaseOf(best, c)) best = c;
  }
  return best;
}

bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
  for (const TClassInfo* c = this; c; c = c->Parent())
    if (c == Other) return true;
  return false;
}

void TClassInfo::Refresh() const {
  const unsigned g = Registry().Generation;
  if (FGeneration == g) return;
  FAll.clear();
  FAllDefined.clear();
  if (const TClassInfo* p = Parent(); p && p != this) {
    // Copying the parent's lists refreshes the parent first, recursively up the chain.
    FAll = p->Properties();
    FAllDefined = p->DefinedProperties();
  }
  for (const TPropInfo& pi : OwnProps) {
    // A redeclared property replaces the inherited one in its place.
    bool replaced = false;
    for (auto& q : FAll)
      if (SameText(q->Name, pi.Name)) {
        // OwnProps is a deque, so appending properties leaves these stored addresses valid.
        q = &pi;
        replaced = true;
      }
    if (!replaced) FAll.push_back(&pi);
  }
  // Defined properties are only appended, never replaced; FindDefined searches backwards.
  for (const TDefinedProp& d : OwnDefined) FAllDefined.push_back(&d);
  FGeneration = g;
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  Refresh();
  return FAll;
}

const std::vector<const TDefinedProp*>& TClassInfo::DefinedProperties() const {
  Refresh();
  return FAllDefined;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view PropName) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, PropName)) return p;
  return nullptr;
}

const TDefinedProp* TClassInfo::FindDefined(std::string_view PropName) const {
  const auto& all = DefinedProperties();
  // Later definitions (derived classes) win.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (SameText((*it)->Name, PropName)) return *it;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view FieldName) const {
  // Searches this class's fields first, then each ancestor's; the first match wins.
  for (const TClassInfo* c = this; c; c = c->Parent())
    for (const TFieldInfo& f : c->Fields)
      if (SameText(f.Name, FieldName)) return &f;
  return nullptr;
}

const std::any* TEventHandlers::Find(std::string_view Name) const {
  // When a name is added twice, the handler added first is returned.
  for (const TEntry& e : FHandlers)
    if (SameText(e.Name, Name)) return &e.Handler;
  return nullptr;
}

TEventHandlers& GlobalEventHandlers() {
  static TEventHandlers h;
  return h;
}

}  // namespace kw
