#pragma once
// Published properties and the class registry.
//   TPropInfo       one published property: kind, accessors, default, stored predicate
//   TDefinedProp    raw data streamed under a property name (Bitmap.Data = {...})
//   TClassInfo      a registered class: name, parent, factory, own properties
//   KW_PUBLISHED    registration next to the class, a few readable lines per class
//   RegisterEnum    member names of an enumeration, for enum and set properties
//   TEventHandlers  the application's name-to-handler table used when reading events
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Streams.h"

namespace kw {

class TReader;
class TWriter;
// Used by DefineBinaryProperty (defined with the filers).
std::vector<std::uint8_t> ReaderReadBinary(TReader& R);
void WriterWriteBinary(TWriter& W, const std::vector<std::uint8_t>& Data);

enum TPropKind : std::uint8_t {
  pkInteger,   // signed integers (range in Min/Max)
  pkCardinal,  // unsigned 32-bit
  pkFloat,
  pkEnum,
  pkSet,
  pkBool,
  pkString,
  pkColor,       // TColor, written as a colour name when it has one
  pkClass,       // owned sub-object, written as dotted properties
  pkCollection,  // owned TCollection, written as < item ... end >
  pkComponent,   // reference to a component, written by name
  pkEvent,       // handler, written by the name it was bound under
  pkSize         // a width and a height; read-only, shown as "W x H", never streamed
};

// Member names of a registered enumeration, by ordinal.
struct TEnumInfo {
  std::string TypeName;
  std::vector<std::string> Names;
  // Ordinal of Name (case-insensitive) or -1.
  int ValueOf(std::string_view Name) const;
};

void RegisterEnumNames(const std::type_info& Type, std::string TypeName, std::vector<std::string> Names);
const TEnumInfo* FindEnumInfo(const std::type_info& Type);
template <typename E>
bool RegisterEnum(std::string TypeName, std::initializer_list<const char*> Names) {
  static_assert(std::is_enum_v<E>);
  RegisterEnumNames(typeid(E), std::move(TypeName), std::vector<std::string>(Names.begin(), Names.end()));
  return true;
}

struct TPropInfo {
  std::string Name;
  TPropKind Kind = pkInteger;
  bool ReadOnly = false;
  bool HasDefault = false;
  bool StoredFlag = true;
  std::int64_t Min = std::numeric_limits<std::int32_t>::min(), Max = std::numeric_limits<std::int32_t>::max();
  const std::type_info* EnumType = nullptr;  // enum and set properties
  const std::type_info* ObjType = nullptr;   // class, collection, component properties
  std::string TypeName;                      // for messages

  // Ordinal kinds (integer, cardinal, enum, set bits, bool, colour).
  std::function<std::int64_t(TObject*)> GetOrd;
  std::function<void(TObject*, std::int64_t)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<std::string(TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<TObject*(TObject*)> GetObj;
  // Returns false when Value is not of the property's class.
  std::function<bool(TObject*, TObject*)> SetObj;
  std::function<bool(TObject*)> EventAssigned;
  // Returns false when Handler does not hold the event's function type.
  std::function<bool(TObject*, const std::any&)> SetEvent;
  std::function<void(TObject*)> ClearEvent;
  std::function<bool(TObject*)> StoredFn;
  // An object whose owner constructs it with other values than the class declares gives its
  // own default here (ordinal kinds); the declared default stays what the class publishes.
  std::function<std::int64_t(TObject*)> InstanceDefaultOrd;

  std::int64_t DefaultOrd = 0;
  double DefaultFloat = 0;
  std::string DefaultStr;

  bool IsStored(TObject* Instance) const { return StoredFlag && (!StoredFn || StoredFn(Instance)); }
  // True when the current value equals the declared default.
  bool IsDefaultValue(TObject* Instance) const;
  const TEnumInfo* Enum() const { return EnumType ? FindEnumInfo(*EnumType) : nullptr; }
};

struct TDefinedProp {
  std::string Name;
  std::function<void(TObject*, TReader&)> Read;
  std::function<void(TObject*, TWriter&)> Write;
  std::function<bool(TObject*)> HasData;
};

// A component reference field of a root, set when a child of that name is read.
struct TFieldInfo {
  std::string Name;
  std::function<bool(TObject* Root, TComponent* Value)> Set;
};

class TClassInfo {
 public:
  std::string Name;
  const std::type_info* Type = nullptr;
  const std::type_info* ParentType = nullptr;
  // Creates an instance with the given owner (components) or nullptr when not creatable.
  std::function<TComponent*(TComponent*)> CreateComponent;
  std::function<bool(const TObject*)> IsInstance;
  // Throws a null pointer of the class; CatchesPointerOf answers whether this class catches
  // what another class's ThrowPointer throws, that is whether it is a public base of it.
  std::function<void()> ThrowPointer;
  std::function<bool(const std::function<void()>&)> CatchesPointer;
  std::deque<TPropInfo> OwnProps;
  std::vector<TDefinedProp> OwnDefined;
  std::vector<TFieldInfo> Fields;

  // The nearest registered ancestor: the most derived registered class this one derives
  // from, so that a class registered with a more distant base (say the paint box) still
  // inherits what a registered class between the two publishes.
  const TClassInfo* Parent() const;
  bool InheritsFrom(const TClassInfo* Other) const;
  // Inherited properties first, then this class's own, in registration order.
  const std::vector<const TPropInfo*>& Properties() const;
  const std::vector<const TDefinedProp*>& DefinedProperties() const;
  const TPropInfo* FindProperty(std::string_view PropName) const;
  const TDefinedProp* FindDefined(std::string_view PropName) const;
  const TFieldInfo* FindField(std::string_view FieldName) const;

 private:
  mutable std::vector<const TPropInfo*> FAll;
  mutable std::vector<const TDefinedProp*> FAllDefined;
  mutable unsigned FGeneration = 0;
  mutable const TClassInfo* FParent = nullptr;
  mutable unsigned FParentGeneration = 0;
  void Refresh() const;
  const TClassInfo* ResolveParent() const;
};

// The registered class of an object (its own or the nearest registered ancestor).
const TClassInfo* GetClassInfo(const TObject* Obj);
const TClassInfo* GetClassInfo(const std::type_info& Type);
// Case-insensitive lookup by class name; nullptr when unknown.
const TClassInfo* FindClassInfo(std::string_view ClassName);
// Creates a registered component class by name; EClassNotFound "Class %s not found".
TComponent* CreateComponentByName(std::string_view ClassName, TComponent* Owner);
TClassInfo& RegisterClassInfo(const std::type_info& Type, const std::type_info* Parent);

template <typename T>
TClassInfo& RegisterClass();

// Application handlers that form streams bind to event properties by name.
class TEventHandlers {
 public:
  // F is the event's function type: Add<TNotifyEvent>("Button1Click", [](TObject*) {...}).
  template <typename F>
  void Add(std::string Name, F Handler) {
    FHandlers.push_back({std::move(Name), std::any(std::move(Handler))});
  }
  const std::any* Find(std::string_view Name) const;
  void Clear() { FHandlers.clear(); }

 private:
  struct TEntry {
    std::string Name;
    std::any Handler;
  };
  std::vector<TEntry> FHandlers;
};
// The table used by readers that are given none.
TEventHandlers& GlobalEventHandlers();

// ---------------------------------------------------------------------------------------
// Registration helpers

namespace typinfo_detail {

template <typename M>
struct Getter;
template <typename C, typename R>
struct Getter<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};
template <typename C, typename R>
struct Getter<R (C::*)() const noexcept> : Getter<R (C::*)() const> {};
template <typename C, typename R>
struct Getter<R (C::*)()> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};

template <typename M>
struct Setter;
template <typename C, typename V>
struct Setter<void (C::*)(V)> {
  using Class = C;
  using Value = std::remove_cvref_t<V>;
};
template <typename C, typename V>
struct Setter<void (C::*)(V) noexcept> : Setter<void (C::*)(V)> {};

template <typename T>
struct IsTSet : std::false_type {};
template <typename E, unsigned N>
struct IsTSet<TSet<E, N>> : std::true_type {
  using Enum = E;
};

template <typename T>
struct IsFunction : std::false_type {};
template <typename S>
struct IsFunction<std::function<S>> : std::true_type {};

template <typename C>
C* As(TObject* O) {
  return static_cast<C*>(O);
}

}  // namespace typinfo_detail

// Fluent tail of a registration line: .Default(v), .NoDefault(), .Stored(false | &T::IsX).
template <typename T>
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo& P) : FP(P) {}
  template <typename V>
  TPropBuilder& Default(const V& Value) {
    FP.HasDefault = true;
    if constexpr (std::is_convertible_v<V, std::string_view>)
      FP.DefaultStr = std::string(std::string_view(Value));
    else if constexpr (typinfo_detail::IsTSet<V>::value)
      FP.DefaultOrd = static_cast<std::int64_t>(Value.Bits());
    else if constexpr (std::is_floating_point_v<V>) {
      FP.DefaultFloat = Value;
      FP.DefaultOrd = static_cast<std::int64_t>(Value);
    } else {
      FP.DefaultOrd = static_cast<std::int64_t>(Value);
      FP.DefaultFloat = static_cast<double>(FP.DefaultOrd);
    }
    return *this;
  }
  // The instance's own default, read through Fn, takes the place of the declared one.
  template <typename C, typename R>
  TPropBuilder& InstanceDefault(R (C::*Fn)() const) {
    FP.InstanceDefaultOrd = [Fn](TObject* O) { return static_cast<std::int64_t>((typinfo_detail::As<C>(O)->*Fn)()); };
    return *this;
  }
  TPropBuilder& NoDefault() {
    FP.HasDefault = false;
    return *this;
  }
  TPropBuilder& Stored(bool Value) {
    FP.StoredFlag = Value;
    return *this;
  }
  template <typename C>
  TPropBuilder& Stored(bool (C::*Pred)() const) {
    FP.StoredFn = [Pred](TObject* O) { return (typinfo_detail::As<C>(O)->*Pred)(); };
    return *this;
  }

 private:
  TPropInfo& FP;
};

template <typename T, typename Parent>
class TPublisher {
 public:
  explicit TPublisher(TClassInfo& Info) : FInfo(Info) {}

 protected:
  // Published property with getter and setter (member functions of T or of a base).
  template <typename G, typename S>
  TPropBuilder<T> Property(std::string Name, G Get, S Set) {
    TPropInfo& p = Add<G>(std::move(Name), Get);
    using C = typename typinfo_detail::Setter<S>::Class;
    using V = typename typinfo_detail::Getter<G>::Value;
    BindSetter<C, V>(p, Set);
    return TPropBuilder<T>(p);
  }
  // Read-only property: not streamed, except the contents of a sub-object or collection.
  template <typename G>
  TPropBuilder<T> Property(std::string Name, G Get) {
    TPropInfo& p = Add<G>(std::move(Name), Get);
    p.ReadOnly = true;
    return TPropBuilder<T>(p);
  }
  // A TColor property: streamed as a colour name (clRed, clBtnFace) when it has one.
  template <typename G, typename S>
  TPropBuilder<T> ColorProperty(std::string Name, G Get, S Set) {
    auto b = Property(std::move(Name), Get, Set);
    FInfo.OwnProps.back().Kind = pkColor;
    FInfo.OwnProps.back().TypeName = "TColor";
    return b;
  }
  // An event: a std::function property streamed as the bound handler's name.
  template <typename G, typename S>
  TPropBuilder<T> Event(std::string Name, G Get, S Set) {
    using GC = typename typinfo_detail::Getter<G>::Class;
    using SC = typename typinfo_detail::Setter<S>::Class;
    using F = typename typinfo_detail::Getter<G>::Value;
    static_assert(typinfo_detail::IsFunction<F>::value, "events are std::function properties");
    TPropInfo& p = FInfo.OwnProps.emplace_back();
    p.Name = std::move(Name);
    p.Kind = pkEvent;
    p.EventAssigned = [Get](TObject* O) { return static_cast<bool>((typinfo_detail::As<GC>(O)->*Get)()); };
    p.SetEvent = [Set](TObject* O, const std::any& H) {
      const F* f = std::any_cast<F>(&H);
      if (!f) return false;
      (typinfo_detail::As<SC>(O)->*Set)(*f);
      return true;
    };
    p.ClearEvent = [Set](TObject* O) { (typinfo_detail::As<SC>(O)->*Set)(F{}); };
    return TPropBuilder<T>(p);
  }
  // Raw data under a property name: Read gets the bytes, Write produces them, HasData
  // says whether anything is written at all.
  template <typename R, typename W, typename H>
  void DefineBinaryProperty(std::string Name, R Read, W Write, H HasData);
  // A property that reads and writes itself through the filer (lists, custom values).
  template <typename R, typename W, typename H>
  void DefineProperty(std::string Name, R Read, W Write, H HasData) {
    FInfo.OwnDefined.push_back({std::move(Name), [Read](TObject* O, TReader& Rd) { Read(*static_cast<T*>(O), Rd); },
                                [Write](TObject* O, TWriter& Wr) { Write(*static_cast<T*>(O), Wr); },
                                [HasData](TObject* O) { return HasData(*static_cast<T*>(O)); }});
  }
  // A root's component field, set when a child of this name is read.
  template <typename C, typename V>
  void Field(std::string Name, V* C::*Member) {
    FInfo.Fields.push_back({std::move(Name), [Member](TObject* Root, TComponent* Value) {
                              auto* v = dynamic_cast<V*>(Value);
                              if (Value && !v) return false;
                              static_cast<C*>(static_cast<T*>(Root))->*Member = v;
                              return true;
                            }});
  }

 private:
  template <typename G>
  TPropInfo& Add(std::string Name, G Get);
  template <typename C, typename V, typename S>
  void BindSetter(TPropInfo& p, S Set);

  TClassInfo& FInfo;
};

template <typename T, typename Parent>
template <typename G>
TPropInfo& TPublisher<T, Parent>::Add(std::string Name, G Get) {
  using C = typename typinfo_detail::Getter<G>::Class;
  using V = typename typinfo_detail::Getter<G>::Value;
  using typinfo_detail::As;
  TPropInfo& p = FInfo.OwnProps.emplace_back();
  p.Name = std::move(Name);
  if constexpr (std::is_same_v<V, bool>) {
    p.Kind = pkBool;
    p.TypeName = "Boolean";
    p.GetOrd = [Get](TObject* O) -> std::int64_t { return (As<C>(O)->*Get)() ? 1 : 0; };
  } else if constexpr (std::is_enum_v<V>) {
    p.Kind = pkEnum;
    p.EnumType = &typeid(V);
    p.GetOrd = [Get](TObject* O) { return static_cast<std::int64_t>((As<C>(O)->*Get)()); };
  } else if constexpr (typinfo_detail::IsTSet<V>::value) {
    p.Kind = pkSet;
    p.EnumType = &typeid(typename typinfo_detail::IsTSet<V>::Enum);
    p.GetOrd = [Get](TObject* O) { return static_cast<std::int64_t>((As<C>(O)->*Get)().Bits()); };
  } else if constexpr (std::is_integral_v<V>) {
    if constexpr (std::is_same_v<V, std::uint32_t>) {
      p.Kind = pkCardinal;
      p.TypeName = "Cardinal";
    } else {
      p.Kind = pkInteger;
      p.TypeName = "Integer";
    }
    p.Min = static_cast<std::int64_t>(std::numeric_limits<V>::min());
    p.Max = std::numeric_limits<V>::max() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                ? std::numeric_limits<std::int64_t>::max()
                : static_cast<std::int64_t>(std::numeric_limits<V>::max());
    p.GetOrd = [Get](TObject* O) { return static_cast<std::int64_t>((As<C>(O)->*Get)()); };
  } else if constexpr (std::is_floating_point_v<V>) {
    p.Kind = pkFloat;
    p.TypeName = "Double";
    p.GetFloat = [Get](TObject* O) { return static_cast<double>((As<C>(O)->*Get)()); };
  } else if constexpr (std::is_same_v<V, std::string>) {
    p.Kind = pkString;
    p.TypeName = "string";
    p.GetStr = [Get](TObject* O) { return std::string((As<C>(O)->*Get)()); };
  } else if constexpr (std::is_same_v<V, TSize>) {
    p.Kind = pkSize;
    p.TypeName = "TSize";
    p.GetStr = [Get](TObject* O) {
      const TSize sz = (As<C>(O)->*Get)();
      return std::to_string(sz.cx) + " x " + std::to_string(sz.cy);
    };
  } else if constexpr (std::is_pointer_v<V>) {
    using O = std::remove_cv_t<std::remove_pointer_t<V>>;
    static_assert(std::is_base_of_v<TObject, O>, "class properties hold TObject descendants");
    p.Kind = std::is_base_of_v<TComponent, O>    ? pkComponent
             : std::is_base_of_v<TCollection, O> ? pkCollection
                                                 : pkClass;
    p.ObjType = &typeid(O);
    p.TypeName = TObject::ClassNameOf(typeid(O));
    p.GetObj = [Get](TObject* Obj) -> TObject* { return const_cast<O*>((As<C>(Obj)->*Get)()); };
  } else {
    static_assert(sizeof(V) == 0, "unsupported property type");
  }
  return p;
}

template <typename T, typename Parent>
template <typename C, typename V, typename S>
void TPublisher<T, Parent>::BindSetter(TPropInfo& p, S Set) {
  using typinfo_detail::As;
  if constexpr (std::is_same_v<V, bool>) {
    p.SetOrd = [Set](TObject* O, std::int64_t v) { (As<C>(O)->*Set)(v != 0); };
  } else if constexpr (typinfo_detail::IsTSet<V>::value) {
    p.SetOrd = [Set](TObject* O, std::int64_t v) { (As<C>(O)->*Set)(V::FromBits(static_cast<std::uint64_t>(v))); };
  } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
    p.SetOrd = [Set](TObject* O, std::int64_t v) { (As<C>(O)->*Set)(static_cast<V>(v)); };
  } else if constexpr (std::is_floating_point_v<V>) {
    p.SetFloat = [Set](TObject* O, double v) { (As<C>(O)->*Set)(static_cast<V>(v)); };
  } else if constexpr (std::is_same_v<V, std::string>) {
    p.SetStr = [Set](TObject* O, const std::string& v) { (As<C>(O)->*Set)(v); };
  } else if constexpr (std::is_pointer_v<V>) {
    using Obj = std::remove_cv_t<std::remove_pointer_t<V>>;
    p.SetObj = [Set](TObject* O, TObject* Value) {
      auto* v = dynamic_cast<Obj*>(Value);
      if (Value && !v) return false;
      (As<C>(O)->*Set)(v);
      return true;
    };
  }
}

template <typename T, typename Parent>
template <typename R, typename W, typename H>
void TPublisher<T, Parent>::DefineBinaryProperty(std::string Name, R Read, W Write, H HasData) {
  FInfo.OwnDefined.push_back(
      {std::move(Name), nullptr, nullptr, [HasData](TObject* O) { return HasData(*static_cast<T*>(O)); }});
  TDefinedProp& d = FInfo.OwnDefined.back();
  d.Read = [Read](TObject* O, TReader& Rd) {
    TMemoryStream s(ReaderReadBinary(Rd));
    Read(*static_cast<T*>(O), s);
  };
  d.Write = [Write](TObject* O, TWriter& Wr) {
    TMemoryStream s;
    Write(*static_cast<T*>(O), s);
    WriterWriteBinary(Wr, s.Bytes());
  };
}

namespace typinfo_detail {
template <typename T, typename Parent>
void SetupClass(TClassInfo& Info) {
  static_assert(std::is_base_of_v<TObject, T>);
  Info.IsInstance = [](const TObject* O) { return dynamic_cast<const T*>(O) != nullptr; };
  Info.ThrowPointer = [] { throw static_cast<T*>(nullptr); };
  Info.CatchesPointer = [](const std::function<void()>& Thrower) {
    try {
      Thrower();
    } catch (T*) {
      return true;
    } catch (...) {
      return false;
    }
    return false;
  };
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
    Info.CreateComponent = [](TComponent* Owner) -> TComponent* { return new T(Owner); };
}
}  // namespace typinfo_detail

template <typename T>
TClassInfo& RegisterClass() {
  TClassInfo& info = RegisterClassInfo(typeid(T), nullptr);
  typinfo_detail::SetupClass<T, void>(info);
  return info;
}

template <typename Publisher, typename T, typename Parent>
bool RunPublisher() {
  TClassInfo& info = RegisterClassInfo(typeid(T), std::is_same_v<Parent, void> ? nullptr : &typeid(Parent));
  typinfo_detail::SetupClass<T, Parent>(info);
  Publisher p(info);
  p.Publish();
  return true;
}

}  // namespace kw

// Registers Class (derived from Parent) with its published properties, in order:
//   KW_PUBLISHED(TKwSkinButton, TKwSkinCustomButton) {
//     Property("CaptionVisible", &TKwSkinButton::GetCaptionVisible, &TKwSkinButton::SetCaptionVisible).Default(true);
//   }
// Write it in namespace kw, in any .cpp linked with the class.
#define KW_PUBLISHED(Class, Parent)                                                                            \
  namespace {                                                                                                  \
  struct KwPublished_##Class : ::kw::TPublisher<Class, Parent> {                                               \
    using ::kw::TPublisher<Class, Parent>::TPublisher;                                                         \
    void Publish();                                                                                            \
  };                                                                                                           \
  [[maybe_unused]] const bool kKwPublished_##Class = ::kw::RunPublisher<KwPublished_##Class, Class, Parent>(); \
  }                                                                                                            \
  void KwPublished_##Class::Publish()
