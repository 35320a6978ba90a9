// Binary form reader and writer, component reading with fixups and clean-up on failure.
//   values         TReader::Read*, TWriter::Write*
//   components     TReaderImpl: headers, properties, collections, children, fixups
//   entry points   ReadComponent*, WriteComponent, global component lookup
#include "platform/classes/FormStreams.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/classes/ColorNames.h"
#include "platform/rtl/Utf8.h"

namespace kw {

namespace {
// Both SkipValue and TReaderImpl::Enter count against this limit through the shared TState::Depth,
// so input nested 201 levels deep fails with an EFormError instead of recursing further.
constexpr int kMaxDepth = 200;  // nesting of objects and values; deeper input is refused
// The first four bytes of every binary stream: ReadRootComponent refuses data without them, and
// ReadComponentAuto uses them to choose between the binary and the text reader.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
}  // namespace

// ---------------------------------------------------------------------------------------
// Values

struct TReader::TState {
  // A component reference known only by name, queued while properties are read and resolved by
  // TReaderImpl::Fixups once the whole tree exists, so a property may name a component that
  // appears later in the stream; Offset keeps the property's position for error messages.
  struct TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    std::string Name;
    std::int64_t Offset;
  };
  // A root field that was pointed at a newly created child, kept so that a failed read can set the
  // field back to null before that child is deleted.
  struct TFieldSet {
    const TFieldInfo* Field;
    TComponent* Value;
  };
  std::vector<TComponent*> Created;  // by this reader, in creation order
  // Each entry gets ClearReadingState and Loaded when the read ends, whether it succeeds or fails;
  // components deleted on failure are removed from it first.
  std::vector<TComponent*> Loaded;   // every component read, in order
  std::vector<TFixup> Fixups;
  std::vector<TFieldSet> FieldsSet;
  // One counter for both skipped values and component or collection levels, compared with
  // kMaxDepth.
  int Depth = 0;
};

// The whole stream is read into FData up front; every reader method works on that buffer through
// FPos and never touches the stream again, and FState is not created here.
TReader::TReader(TStream& S, TReadOptions Options) : FOptions(std::move(Options)) { FData = S.ReadAll(); }

TReader::~TReader() { delete FState; }

// Uses the caller's Locator to turn a byte offset into a readable position when one is given,
// otherwise "Offset N"; it always throws EFormError, which is why the switch defaults below that
// call it need no return.
void TReader::ErrorAt(std::int64_t Offset, std::string_view What) const {
  const std::string where = FOptions.Locator ? FOptions.Locator(Offset) : Format("Offset %d", Offset);
  throw EFormError(where + ": " + std::string(What));
}

void TReader::Error(std::string_view What) const { ErrorAt(FPos, What); }

// Written as a comparison against the bytes left (size minus FPos), so a huge Count cannot
// overflow a sum; negative counts are refused too. With 10 bytes and FPos 8, Need(2) passes and
// Need(3) throws.
void TReader::Need(std::int64_t Count) {
  if (Count < 0 || Count > static_cast<std::int64_t>(FData.size()) - FPos) Error("unexpected end of stream");
}

std::uint8_t TReader::ReadByte() {
  Need(1);
  return FData[FPos++];
}

// Peeks at the type byte without consuming it, so a caller can pick a path and leave the byte for
// ReadValue or a typed reader to consume.
TValueType TReader::NextValue() {
  Need(1);
  return static_cast<TValueType>(FData[FPos]);
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadByte()); }

namespace {
template <typename T>
T LoadLE(const std::uint8_t* p) {
  // Assembles the value in the unsigned type so the shifts are well defined, then converts: bytes
  // 0x34 0x12 load as 0x1234, and 0xFF 0xFF as int16_t load as -1.
  std::make_unsigned_t<T> v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
  return static_cast<T>(v);
}
template <typename T>
void StoreLE(std::vector<std::uint8_t>& Out, T V) {
  // Appends the low byte first, the order LoadLE expects: StoreLE<int16_t>(-2) appends 0xFE 0xFF.
  auto u = static_cast<std::make_unsigned_t<T>>(V);
  for (std::size_t i = 0; i < sizeof(T); ++i) Out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
// An 80-bit x87 extended value as a double.
double ExtendedToDouble(const std::uint8_t* p) {
  // Eight bytes of mantissa with an explicit integer bit, then two bytes holding the sign bit and
  // a 15-bit exponent biased by 16383.
  const std::uint64_t mant = LoadLE<std::uint64_t>(p);
  const std::uint16_t se = LoadLE<std::uint16_t>(p + 8);
  const int exp = se & 0x7FFF;
  const double sign = (se & 0x8000) ? -1.0 : 1.0;
  if (exp == 0 && mant == 0) return sign * 0.0;
  // An all-ones exponent means infinity when the mantissa, without its top integer bit, is zero,
  // and NaN otherwise; the left shift drops that integer bit.
  if (exp == 0x7FFF) return (mant << 1) ? std::nan("") : sign * HUGE_VAL;
  // The mantissa is an integer with the binary point after bit 63, hence the extra -63: 1.0 is
  // stored as 0x8000000000000000 with exponent 16383, and 2^63 * 2^(16383-16383-63) = 1; values
  // beyond double range fall to ldexp's own overflow and underflow.
  return sign * std::ldexp(static_cast<double>(mant), exp - 16383 - 63);
}
}  // namespace

std::int64_t TReader::ReadInteger() {
  // The offset of the type byte, so an error points at the value rather than past it.
  const std::int64_t at = FPos;
  switch (ReadValue()) {
    // Each payload is sign-extended from its stored width, which TWriter::WriteInteger picks as
    // the smallest one that fits.
    case vaInt8: Need(1); return static_cast<std::int8_t>(FData[FPos++]);
    case vaInt16:
      Need(2);
      FPos += 2;
      return LoadLE<std::int16_t>(&FData[FPos - 2]);
    case vaInt32:
      Need(4);
      FPos += 4;
      return LoadLE<std::int32_t>(&FData[FPos - 4]);
    case vaInt64:
      Need(8);
      FPos += 8;
      return LoadLE<std::int64_t>(&FData[FPos - 8]);
    default: ErrorAt(at, "integer value expected");
  }
}

double TReader::ReadFloat() {
  const std::int64_t at = FPos;
  // Integer values are accepted where a float is expected; peeking first lets ReadInteger consume
  // the type byte itself.
  switch (NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: return static_cast<double>(ReadInteger());
    default: break;
  }
  switch (ReadValue()) {
    case vaExtended:
      Need(10);
      FPos += 10;
      return ExtendedToDouble(&FData[FPos - 10]);
    case vaDouble:
      Need(8);
      FPos += 8;
      return std::bit_cast<double>(LoadLE<std::uint64_t>(&FData[FPos - 8]));
    case vaSingle:
      Need(4);
      FPos += 4;
      // A single is widened to double, so it keeps its exact value.
      return std::bit_cast<float>(LoadLE<std::uint32_t>(&FData[FPos - 4]));
    default: ErrorAt(at, "floating point value expected");
  }
}

// One length byte, so at most 255 bytes, and no encoding check unlike ReadStrBody; used for class
// and component names, property paths and set members.
std::string TReader::ReadShortStr() {
  const std::uint8_t n = ReadByte();
  Need(n);
  std::string s(reinterpret_cast<const char*>(&FData[FPos]), n);
  FPos += n;
  return s;
}

std::string TReader::ReadStrBody(TValueType T) {
  // The type byte was already consumed by the caller, hence FPos - 1.
  const std::int64_t at = FPos - 1;
  std::int64_t n = 0;
  // vaString has a one-byte length; the other kinds have a signed 32-bit length.
  if (T == vaString) {
    n = ReadByte();
  } else {
    Need(4);
    n = LoadLE<std::int32_t>(&FData[FPos]);
    FPos += 4;
    if (n < 0) ErrorAt(at, "negative string length");
  }
  std::string s;
  // For vaWString the length counts UTF-16 units of two bytes each, which are converted to UTF-8;
  // n is at most INT32_MAX, so n * 2 fits in int64.
  if (T == vaWString) {
    Need(n * 2);
    std::u16string w(static_cast<std::size_t>(n), u'\0');
    for (std::int64_t i = 0; i < n; ++i) w[i] = LoadLE<std::uint16_t>(&FData[FPos + 2 * i]);
    FPos += n * 2;
    try {
      s = Utf16ToUtf8(w);
    } catch (const EConvertError&) {
      ErrorAt(at, "invalid UTF-16 string");
    }
    return s;
  }
  // The other kinds are raw bytes that must already be valid UTF-8.
  Need(n);
  s.assign(reinterpret_cast<const char*>(&FData[FPos]), static_cast<std::size_t>(n));
  FPos += n;
  if (!Utf8IsValid(s)) ErrorAt(at, "invalid UTF-8 string");
  return s;
}

std::string TReader::ReadString() {
  const std::int64_t at = FPos;
  const TValueType t = ReadValue();
  switch (t) {
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString: return ReadStrBody(t);
    default: ErrorAt(at, "string value expected");
  }
}

// The three keywords have their own type bytes and come back as their spelling, so callers only
// compare names; TWriter::WriteIdent maps them back.
std::string TReader::ReadIdent() {
  const std::int64_t at = FPos;
  switch (ReadValue()) {
    case vaIdent: return ReadShortStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    default: ErrorAt(at, "identifier expected");
  }
}

bool TReader::ReadBoolean() {
  const std::int64_t at = FPos;
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: ErrorAt(at, "boolean value expected");
  }
}

std::vector<std::uint8_t> TReader::ReadBinary() {
  const std::int64_t at = FPos;
  if (ReadValue() != vaBinary) ErrorAt(at, "binary value expected");
  Need(4);
  // A signed 32-bit length followed by that many raw bytes.
  const std::int32_t n = LoadLE<std::int32_t>(&FData[FPos]);
  FPos += 4;
  if (n < 0) ErrorAt(at, "negative binary length");
  Need(n);
  std::vector<std::uint8_t> v(FData.begin() + FPos, FData.begin() + FPos + n);
  FPos += n;
  return v;
}

void TReader::ReadListBegin() {
  const std::int64_t at = FPos;
  if (ReadValue() != vaList) ErrorAt(at, "list expected");
}

void TReader::ReadListEnd() {
  const std::int64_t at = FPos;
  if (ReadValue() != vaNull) ErrorAt(at, "end of list expected");
}

// The vaNull is left in place for ReadListEnd to consume.
bool TReader::EndOfList() { return NextValue() == vaNull; }

void TReader::SkipValue() {
  // FState may not exist yet when a value is skipped outside ReadRootComponent, and the depth is
  // counted there.
  if (!FState) FState = new TState;
  if (++FState->Depth > kMaxDepth) Error("values nested too deeply");
  const std::int64_t at = FPos;
  switch (NextValue()) {
    case vaList:
      ReadValue();
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64: ReadInteger(); break;
    case vaExtended:
    case vaDouble:
    case vaSingle: ReadFloat(); break;
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString: ReadString(); break;
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil: ReadIdent(); break;
    case vaBinary: ReadBinary(); break;
    case vaSet:
      ReadValue();
      // Set members are short strings ended by an empty one.
      while (!ReadShortStr().empty()) {
      }
      break;
    case vaCollection:
      ReadValue();
      while (!EndOfList()) {
        // An item may start with an 8, 16 or 32-bit integer, which is read and dropped before its
        // property list.
        if (const auto t = NextValue(); t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadShortStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    case vaCurrency:
    case vaDate:
      // Currency and date payloads are a fixed eight bytes after the type byte.
      ReadValue();
      Need(8);
      FPos += 8;
      break;
    // The offending type byte is still unconsumed, so NextValue reports it again.
    default: ErrorAt(at, Format("unknown value type %d", static_cast<int>(NextValue())));
  }
  --FState->Depth;
}

std::vector<std::uint8_t> ReaderReadBinary(TReader& R) { return R.ReadBinary(); }
void WriterWriteBinary(TWriter& W, const std::vector<std::uint8_t>& Data) { W.WriteBinary(Data.data(), Data.size()); }

// ---------------------------------------------------------------------------------------
// Components

struct TReaderImpl {
  TReader& R;
  // The state of the current ReadRootComponent call, shared by all methods below.
  TReader::TState& S;

  // An optional prefix byte with F in its high nibble carries filer flags in its low three bits
  // (0xF5 gives bits 0b101), followed by a child position when ffChildPos is set; the class and
  // component names come next.
  void Header(TFilerFlags& Flags, std::int64_t& ChildPos, std::string& ClassName, std::string& Name) {
    const std::uint8_t b = R.NextValue();
    if ((b & 0xF0) == 0xF0) {
      R.ReadByte();
      Flags = TFilerFlags::FromBits(b & 0x07);
      if (Flags.Contains(ffChildPos)) ChildPos = R.ReadInteger();
    }
    ClassName = R.ReadShortStr();
    Name = R.ReadShortStr();
    // An empty component name is allowed, an empty class name is not.
    if (ClassName.empty()) R.Error("class name expected");
  }

  // Runs F, turning errors of the rest of the system into read errors at Offset.
  template <typename F>
  void Guard(std::int64_t Offset, F&& Fn) {
    // Form, class-lookup and parser errors pass through unchanged; any other Exception from
    // setters, constructors or handlers is thrown again as an EFormError with its message, located
    // at Offset.
    try {
      Fn();
    } catch (const EFormError&) {
      throw;
    } catch (const EClassNotFound&) {
      throw;
    } catch (const EParserError&) {
      throw;
    } catch (const Exception& e) {
      R.ErrorAt(Offset, e.Message());
    }
  }

  // The matching decrement is at the end of Child and Collection.
  void Enter() {
    if (++S.Depth > kMaxDepth) R.Error("objects nested too deeply");
  }

  void Properties(TObject* Instance) {
    while (!R.EndOfList()) Property(Instance);
    R.ReadListEnd();
  }

  // A path such as "Font.Size" walks the object tree: every segment before the last must be a
  // pkClass property whose object is then read into; the last segment is set through its TPropInfo
  // or else through a defined property.
  void Property(TObject* Instance) {
    const std::int64_t at = R.Position();
    const std::string path = R.ReadShortStr();
    if (path.empty()) R.ErrorAt(at, "property name expected");
    TObject* obj = Instance;
    std::string_view rest = path;
    for (;;) {
      const auto dot = rest.find('.');
      const std::string_view seg = rest.substr(0, dot);
      const TClassInfo* info = GetClassInfo(obj);
      const TPropInfo* p = info ? info->FindProperty(seg) : nullptr;
      if (dot == std::string_view::npos) {
        // A read-only property is accepted only when it is a collection, because collections are
        // filled in place rather than assigned.
        if (p && (!p->ReadOnly || p->Kind == pkCollection)) {
          Guard(at, [&] { Value(obj, *p, at); });
        } else if (const TDefinedProp* d = info ? info->FindDefined(seg) : nullptr) {
          Guard(at, [&] { d->Read(obj, R); });
        } else if (p) {
          R.ErrorAt(at, Format("property %s is read-only", path));
        } else {
          R.ErrorAt(at, Format("property %s does not exist in %s", path, obj->ClassName()));
        }
        return;
      }
      if (!p || p->Kind != pkClass)
        R.ErrorAt(at, Format("property %s does not exist in %s", path, Instance->ClassName()));
      obj = p->GetObj(obj);
      if (!obj) R.ErrorAt(at, Format("property %s has no object to read into", path));
      rest = rest.substr(dot + 1);
    }
  }

  void Value(TObject* Obj, const TPropInfo& P, std::int64_t At) {
    auto needSetter = [&](bool Has) {
      if (!Has) R.ErrorAt(At, Format("property %s is read-only", P.Name));
    };
    // Every ordinal kind goes through SetOrd; a missing setter is an error, not ignored.
    auto ordinal = [&](std::int64_t v) {
      needSetter(static_cast<bool>(P.SetOrd));
      P.SetOrd(Obj, v);
    };
    switch (P.Kind) {
      case pkInteger:
      case pkCardinal: {
        const std::int64_t v = R.ReadInteger();
        // The range comes from the property: with Min 0 and Max 100, a value of 101 is refused.
        if (v < P.Min || v > P.Max) R.ErrorAt(At, Format("value %d out of range for property %s", v, P.Name));
        ordinal(v);
        break;
      }
      // A colour is either a name resolved by IdentToColor or a number in int32 or uint32 range
      // kept as its 32-bit pattern: 4278190085 (0xFF000005) becomes -16777211, the value of
      // clWindow.
      case pkColor: {
        std::int64_t v = 0;
        if (R.NextValue() == vaIdent) {
          const std::string id = R.ReadIdent();
          TColor c = 0;
          if (!IdentToColor(id, c)) R.ErrorAt(At, Format("invalid colour %s for property %s", id, P.Name));
          v = c;
        } else {
          v = R.ReadInteger();
          if (v < INT32_MIN || v > UINT32_MAX)
            R.ErrorAt(At, Format("value %d out of range for property %s", v, P.Name));
          v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        }
        ordinal(v);
        break;
      }
      case pkBool: {
        bool b = false;
        // An identifier is compared case-insensitively; otherwise a vaTrue or vaFalse byte is
        // expected.
        if (R.NextValue() == vaIdent) {
          const std::string id = R.ReadIdent();
          if (SameText(id, "True"))
            b = true;
          else if (!SameText(id, "False"))
            R.ErrorAt(At, Format("boolean value expected for property %s", P.Name));
        } else {
          b = R.ReadBoolean();
        }
        ordinal(b ? 1 : 0);
        break;
      }
      case pkEnum: {
        const TEnumInfo* e = P.Enum();
        const std::string id = R.ReadIdent();
        // An unknown name or a missing enum description gives -1, which is refused.
        const int v = e ? e->ValueOf(id) : -1;
        if (v < 0) R.ErrorAt(At, Format("invalid value %s for property %s", id, P.Name));
        ordinal(v);
        break;
      }
      case pkSet: {
        const TEnumInfo* e = P.Enum();
        if (R.ReadValue() != vaSet) R.ErrorAt(At, Format("set value expected for property %s", P.Name));
        std::uint64_t bits = 0;
        // Each member sets the bit of its enum value, so members with values 0 and 3 give bits 9;
        // values of 64 or more do not fit the 64-bit mask.
        for (std::string id = R.ReadShortStr(); !id.empty(); id = R.ReadShortStr()) {
          const int v = e ? e->ValueOf(id) : -1;
          if (v < 0 || v >= 64) R.ErrorAt(At, Format("invalid set member %s for property %s", id, P.Name));
          bits |= std::uint64_t{1} << v;
        }
        ordinal(static_cast<std::int64_t>(bits));
        break;
      }
      case pkFloat: {
        const double v = R.ReadFloat();
        needSetter(static_cast<bool>(P.SetFloat));
        P.SetFloat(Obj, v);
        break;
      }
      case pkString: {
        const std::string v = R.ReadString();
        needSetter(static_cast<bool>(P.SetStr));
        P.SetStr(Obj, v);
        break;
      }
      case pkCollection: {
        // The existing collection object is read into; it is never replaced.
        auto* c = dynamic_cast<TCollection*>(P.GetObj(Obj));
        if (!c) R.ErrorAt(At, Format("property %s has no collection to read into", P.Name));
        Collection(c);
        break;
      }
      case pkComponent: {
        // Only nil is applied at once; a name is queued as a fixup and set after the whole tree
        // has been read.
        needSetter(static_cast<bool>(P.SetObj));
        if (R.NextValue() == vaNil) {
          R.ReadValue();
          P.SetObj(Obj, nullptr);
        } else {
          S.Fixups.push_back({Obj, &P, R.ReadIdent(), At});
        }
        break;
      }
      case pkEvent: {
        if (R.NextValue() == vaNil) {
          R.ReadValue();
          P.ClearEvent(Obj);
          if (auto* pp = dynamic_cast<TPersistent*>(Obj)) pp->SetEventHandlerName(P.Name, "");
          break;
        }
        const std::string name = R.ReadIdent();
        // Handlers come from the options' table when given, else the global one; the name is also
        // recorded on TPersistent objects so TWriter can write it back.
        const TEventHandlers& h = R.FOptions.Handlers ? *R.FOptions.Handlers : GlobalEventHandlers();
        const std::any* handler = h.Find(name);
        if (!handler) R.ErrorAt(At, Format("event handler %s not found", name));
        if (!P.SetEvent(Obj, *handler))
          R.ErrorAt(At, Format("event handler %s does not match the type of %s", name, P.Name));
        if (auto* pp = dynamic_cast<TPersistent*>(Obj)) pp->SetEventHandlerName(P.Name, name);
        break;
      }
      // Class-typed properties are only reached through dotted paths, and a size property cannot
      // be set from a stream.
      case pkClass: R.ErrorAt(At, Format("property %s takes no value", P.Name));
      case pkSize: R.ErrorAt(At, Format("property %s is read-only", P.Name));
    }
  }

  void Collection(TCollection* C) {
    const std::int64_t at = R.Position();
    if (R.ReadValue() != vaCollection) R.ErrorAt(at, "collection expected");
    Enter();
    // Clear runs first, so the items read replace the existing ones; EndUpdate is called on both
    // the normal and the failing path.
    C->BeginUpdate();
    try {
      C->Clear();
      while (!R.EndOfList()) {
        if (const auto t = R.NextValue(); t == vaInt8 || t == vaInt16 || t == vaInt32) R.ReadInteger();
        R.ReadListBegin();
        TCollectionItem* item = C->Add();
        try {
          Properties(item);
        } catch (...) {
          delete item;  // no half-read item stays behind
          throw;
        }
      }
      R.ReadListEnd();
    } catch (...) {
      C->EndUpdate();
      throw;
    }
    C->EndUpdate();
    --S.Depth;
  }

  void Children(TComponent* Parent) {
    while (!R.EndOfList()) Child(Parent);
    R.ReadListEnd();
  }

  void Child(TComponent* Parent) {
    Enter();
    const std::int64_t at = R.Position();
    TFilerFlags flags;
    std::int64_t childPos = -1;
    std::string className, name;
    Header(flags, childPos, className, name);
    // The parent can name another owner for its children; without one the root owns them.
    TComponent* owner = Parent->GetChildOwner();
    if (!owner) owner = R.FRoot;
    TComponent* c = nullptr;
    // Inherited or inline components are looked up by name in the owner and reused; a missing
    // inherited one is an error, while a missing inline one is created like any new child.
    if (flags.Contains(ffInherited) || flags.Contains(ffInline)) c = owner->FindComponent(name);
    if (!c && flags.Contains(ffInherited)) R.ErrorAt(at, Format("ancestor for %s not found", name));
    if (!c) {
      const TClassInfo* info = FindClassInfo(className);
      if (!info || !info->CreateComponent) {
        const std::string msg = Format(
            "%s: class %s not found", R.FOptions.Locator ? R.FOptions.Locator(at) : Format("Offset %d", at), className);
        throw EClassNotFound(msg);
      }
      // The component enters Created before it is named, so a failing SetName still leaves it to
      // be deleted.
      Guard(at, [&] {
        c = info->CreateComponent(owner);
        S.Created.push_back(c);
        c->SetLoadingState(true);
        c->SetName(name);
      });
      // A field of the root with the child's name is pointed at it, and the field is recorded so a
      // failed read can clear it again.
      if (owner == R.FRoot) {
        if (const TClassInfo* ri = GetClassInfo(R.FRoot))
          if (const TFieldInfo* f = ri->FindField(name)) {
            if (!f->Set(R.FRoot, c)) R.ErrorAt(at, Format("field %s cannot hold a %s", name, className));
            S.FieldsSet.push_back({f, c});
          }
      }
    } else {
      c->SetLoadingState(true);
    }
    if (flags.Contains(ffInline)) c->SetInline(true);
    Guard(at, [&] { c->SetParentComponent(Parent->GetChildParent()); });
    // Added before its properties and children, so Loaded lists parents ahead of their children.
    S.Loaded.push_back(c);
    Properties(c);
    Children(c);
    --S.Depth;
  }

  // Tried in order: the root's own name, components the root owns, then global finders;
  // "Form2.Button1" finds Form2 globally and Button1 among its components, while a name with two
  // or more dots resolves to nothing.
  TComponent* Resolve(const std::string& Name) {
    TComponent* root = R.FRoot;
    if (SameText(Name, root->GetName())) return root;
    if (TComponent* c = root->FindComponent(Name)) return c;
    const auto dot = Name.find('.');
    if (dot == std::string::npos) return FindGlobalComponent(Name);
    TComponent* other = FindGlobalComponent(std::string_view(Name).substr(0, dot));
    if (!other) return nullptr;
    std::string_view rest = std::string_view(Name).substr(dot + 1);
    return rest.find('.') == std::string_view::npos ? other->FindComponent(rest) : nullptr;
  }

  void Fixups() {
    for (auto& f : S.Fixups) {
      // Unknown names leave the reference empty, as other failed lookups do.
      TComponent* c = Resolve(f.Name);
      if (!c) continue;
      bool ok = false;
      // SetObj returns false when the found component does not fit the property's type, which is
      // reported with that type's name.
      Guard(f.Offset, [&] { ok = f.Prop->SetObj(f.Instance, c); });
      if (!ok) R.ErrorAt(f.Offset, Format("%s is not a %s", f.Name, f.Prop->TypeName));
    }
    S.Fixups.clear();
  }
};

TComponent* TReader::ReadRootComponent(TComponent* Root, TComponent* Owner) {
  if (FData.size() < 4 || std::memcmp(FData.data(), kSignature, 4) != 0)
    ErrorAt(0, "invalid stream format: TPF0 signature expected");
  FPos = 4;
  // Each read starts with fresh state, dropping any left by an earlier call.
  delete FState;
  FState = new TState;
  TReaderImpl impl{*this, *FState};
  // Remembers whether the caller passed a root, so a failed read restores FRoot only in that case.
  const bool existing = Root != nullptr;
  try {
    TFilerFlags flags;
    std::int64_t childPos = -1;
    std::string className, name;
    const std::int64_t at = FPos;
    impl.Header(flags, childPos, className, name);
    if (!Root) {
      const TClassInfo* info = FindClassInfo(className);
      if (!info || !info->CreateComponent)
        throw EClassNotFound(Format("%s: class %s not found",
                                    FOptions.Locator ? FOptions.Locator(at) : Format("Offset %d", at), className));
      impl.Guard(at, [&] {
        Root = info->CreateComponent(Owner);
        FState->Created.push_back(Root);
      });
    }
    FRoot = Root;
    Root->SetLoadingState(true);
    FState->Loaded.push_back(Root);
    // An empty name in the header keeps the instance's current name.
    if (!name.empty()) impl.Guard(at, [&] { Root->SetName(name); });
    impl.Properties(Root);
    impl.Children(Root);
    // Fixups run last, once every component in the stream exists.
    impl.Fixups();
  } catch (...) {
    // Nothing half-built stays owned by anyone: drop what this read created, last first.
    for (auto& f : FState->FieldsSet) f.Field->Set(FRoot, nullptr);
    // Reverse creation order deletes each component before any created earlier, so children go
    // before the parents that own them, and each is removed from Loaded so it gets no further
    // calls.
    auto& created = FState->Created;
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
      TComponent* c = *it;
      FState->Loaded.erase(std::remove(FState->Loaded.begin(), FState->Loaded.end(), c), FState->Loaded.end());
      delete c;
    }
    created.clear();
    // Components that survive, such as a root passed in or reused ancestors, still leave the
    // loading state and get Loaded.
    for (TComponent* c : FState->Loaded) {
      c->ClearReadingState();
      c->Loaded();
    }
    FRoot = existing ? Root : nullptr;
    throw;
  }
  // Two passes: every component leaves the reading state before any Loaded runs, so each Loaded
  // call sees the whole tree finished.
  for (TComponent* c : FState->Loaded) c->ClearReadingState();
  for (TComponent* c : FState->Loaded) c->Loaded();
  return Root;
}

// ---------------------------------------------------------------------------------------
// Writer

TWriter::~TWriter() = default;

// All output goes into FBuffer and reaches the stream only in Flush, so a write that throws before
// that leaves the stream unwritten.
void TWriter::Put(const void* Data, std::size_t Count) {
  const auto* p = static_cast<const std::uint8_t*>(Data);
  FBuffer.insert(FBuffer.end(), p, p + Count);
}

void TWriter::Flush() {
  if (!FBuffer.empty()) FStream.WriteBuffer(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
  FBuffer.clear();
}

void TWriter::WriteValue(TValueType T) { FBuffer.push_back(T); }

void TWriter::WriteShortStr(std::string_view S) {
  // The limit comes from the one-byte length; the message shows at most 64 characters of the name.
  if (S.size() > 255) throw EWriteError(Format("Name too long for a form stream: %s", S.substr(0, 64)));
  FBuffer.push_back(static_cast<std::uint8_t>(S.size()));
  Put(S.data(), S.size());
}

// The smallest encoding that fits: 100 takes vaInt8, 300 vaInt16, 70000 vaInt32.
void TWriter::WriteInteger(std::int64_t V) {
  if (V >= INT8_MIN && V <= INT8_MAX) {
    WriteValue(vaInt8);
    FBuffer.push_back(static_cast<std::uint8_t>(V));
  } else if (V >= INT16_MIN && V <= INT16_MAX) {
    WriteValue(vaInt16);
    StoreLE<std::int16_t>(FBuffer, static_cast<std::int16_t>(V));
  } else if (V >= INT32_MIN && V <= INT32_MAX) {
    WriteValue(vaInt32);
    StoreLE<std::int32_t>(FBuffer, static_cast<std::int32_t>(V));
  } else {
    WriteValue(vaInt64);
    StoreLE<std::int64_t>(FBuffer, V);
  }
}

void TWriter::WriteFloat(double V) {
  // Always written as a double, so ReadFloat returns the exact value.
  WriteValue(vaDouble);
  StoreLE<std::uint64_t>(FBuffer, std::bit_cast<std::uint64_t>(V));
}

void TWriter::WriteString(std::string_view V) {
  // Pure ASCII up to 255 bytes uses the short vaString; longer ASCII uses vaLString; any byte of
  // 0x80 or more makes it vaUTF8String with a 32-bit length, so "é" (two bytes) is written as
  // vaUTF8String of length 2.
  const bool ascii = std::all_of(V.begin(), V.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && V.size() <= 255) {
    WriteValue(vaString);
    FBuffer.push_back(static_cast<std::uint8_t>(V.size()));
  } else {
    if (V.size() > static_cast<std::size_t>(INT32_MAX)) throw EWriteError("String too long for a form stream");
    WriteValue(ascii ? vaLString : vaUTF8String);
    StoreLE<std::int32_t>(FBuffer, static_cast<std::int32_t>(V.size()));
  }
  Put(V.data(), V.size());
}

void TWriter::WriteIdent(std::string_view V) {
  // Case-insensitive, so "true" and "TRUE" both become the vaTrue byte.
  if (SameText(V, "False"))
    WriteValue(vaFalse);
  else if (SameText(V, "True"))
    WriteValue(vaTrue);
  else if (SameText(V, "nil"))
    WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteShortStr(V);
  }
}

void TWriter::WriteBoolean(bool V) { WriteValue(V ? vaTrue : vaFalse); }

void TWriter::WriteBinary(const std::uint8_t* Data, std::size_t Count) {
  if (Count > static_cast<std::size_t>(INT32_MAX)) throw EWriteError("Binary value too long for a form stream");
  WriteValue(vaBinary);
  StoreLE<std::int32_t>(FBuffer, static_cast<std::int32_t>(Count));
  Put(Data, Count);
}

void TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  Put(kSignature, 4);
  WriteComponent(Root);
  Flush();
}

// Writes the whole component exactly as WriteRootComponent does.
void TWriter::WriteDescendent(TComponent* Root) { WriteRootComponent(Root); }

void TWriter::WriteComponent(TComponent* C) {
  C->SetWritingState(true);
  // The destructor resets the writing state even when a write throws.
  struct TDone {
    TComponent* C;
    ~TDone() { C->SetWritingState(false); }
  } done{C};
  // Only a non-root inline component gets the flag prefix byte; the root never carries one.
  if (C != FRoot && C->GetComponentState().Contains(csInline)) FBuffer.push_back(0xF0 | (1 << ffInline));
  WriteShortStr(C->ClassName());
  WriteShortStr(C->GetName());
  // Layout per component: class, name, properties, vaNull, then each child written recursively
  // with FRoot as the root, then vaNull.
  WriteProperties(C, "");
  WriteListEnd();
  C->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteProperties(TObject* Instance, const std::string& Prefix) {
  const TClassInfo* info = GetClassInfo(Instance);
  if (!info) return;
  // Nested pkClass objects are written with their path as Prefix, giving names such as
  // "Font.Size".
  for (const TPropInfo* p : info->Properties()) WriteProperty(Instance, *p, Prefix);
  for (const TDefinedProp* d : info->DefinedProperties())
    if (d->HasData(Instance)) {
      WriteShortStr(Prefix + d->Name);
      d->Write(Instance, *this);
    }
}

void TWriter::WriteProperty(TObject* Instance, const TPropInfo& P, const std::string& Prefix) {
  // Order of checks: class and collection properties are written even when read-only, references
  // and events even at their default, and other kinds only when writable and not at their default.
  if (!P.IsStored(Instance)) return;
  const std::string name = Prefix + P.Name;
  switch (P.Kind) {
    case pkClass:
      if (TObject* sub = P.GetObj(Instance)) WriteProperties(sub, name + ".");
      return;
    case pkCollection:
      if (auto* c = dynamic_cast<TCollection*>(P.GetObj(Instance))) {
        WriteShortStr(name);
        WriteCollection(c);
      }
      return;
    default: break;
  }
  if (P.ReadOnly) return;
  switch (P.Kind) {
    case pkComponent: {
      auto* ref = dynamic_cast<TComponent*>(P.GetObj(Instance));
      if (!ref || ref->GetName().empty()) return;
      std::string id = ref->GetName();
      // A reference to a component whose owner is named and is not the root is written as
      // "Owner.Name", the form Resolve accepts.
      if (ref != FRoot && ref->Owner() != FRoot && ref->Owner() && !ref->Owner()->GetName().empty())
        id = ref->Owner()->GetName() + "." + id;
      WriteShortStr(name);
      WriteIdent(id);
      return;
    }
    case pkEvent: {
      auto* pp = dynamic_cast<TPersistent*>(Instance);
      if (!pp || !P.EventAssigned(Instance)) return;
      const std::string h = pp->GetEventHandlerName(P.Name);
      if (h.empty()) return;
      WriteShortStr(name);
      WriteIdent(h);
      return;
    }
    default: break;
  }
  if (P.IsDefaultValue(Instance)) return;
  switch (P.Kind) {
    case pkInteger:
    case pkCardinal:
      WriteShortStr(name);
      WriteInteger(P.GetOrd(Instance));
      break;
    case pkBool:
      WriteShortStr(name);
      WriteBoolean(P.GetOrd(Instance) != 0);
      break;
    case pkColor: {
      WriteShortStr(name);
      const auto c = static_cast<TColor>(P.GetOrd(Instance));
      std::string id;
      // A colour with a name is written as that name, otherwise as its number.
      if (ColorToIdent(c, id))
        WriteIdent(id);
      else
        WriteInteger(c);
      break;
    }
    case pkEnum: {
      const TEnumInfo* e = P.Enum();
      const std::int64_t v = P.GetOrd(Instance);
      // A value outside the enum's names is refused rather than written as a number.
      if (!e || v < 0 || v >= static_cast<std::int64_t>(e->Names.size()))
        throw EWriteError(Format("No name for value %d of property %s", v, P.Name));
      WriteShortStr(name);
      WriteIdent(e->Names[v]);
      break;
    }
    case pkSet: {
      const TEnumInfo* e = P.Enum();
      const auto bits = static_cast<std::uint64_t>(P.GetOrd(Instance));
      WriteShortStr(name);
      WriteValue(vaSet);
      for (unsigned i = 0; i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) {
          if (!e || i >= e->Names.size()) throw EWriteError(Format("No name for member %d of property %s", i, P.Name));
          WriteShortStr(e->Names[i]);
        }
      // The empty name ends the member list, as SkipValue and Value expect.
      WriteShortStr("");
      break;
    }
    case pkFloat:
      WriteShortStr(name);
      WriteFloat(P.GetFloat(Instance));
      break;
    case pkString:
      WriteShortStr(name);
      WriteString(P.GetStr(Instance));
      break;
    default: break;
  }
}

void TWriter::WriteCollection(TCollection* C) {
  WriteValue(vaCollection);
  // Items are written without the optional index that the readers accept.
  for (int i = 0; i < C->GetCount(); ++i) {
    WriteListBegin();
    WriteProperties(C->GetItem(i), "");
    WriteListEnd();
  }
  WriteListEnd();
}

// ---------------------------------------------------------------------------------------
// Entry points

TComponent* ReadComponent(TStream& S, TComponent* Instance, TComponent* Owner, const TReadOptions& Options) {
  TReader r(S, Options);
  return r.ReadRootComponent(Instance, Owner);
}

TComponent* ReadComponentAuto(TStream& S, TComponent* Instance, TComponent* Owner, const TReadOptions& Options) {
  // Peeks at four bytes and restores the position, so either reader starts at the same place;
  // anything without the signature is read whole and handed to the text reader.
  const std::int64_t start = S.GetPosition();
  char sig[4] = {};
  const auto n = S.Read(sig, 4);
  S.SetPosition(start);
  if (n == 4 && std::memcmp(sig, kSignature, 4) == 0) return ReadComponent(S, Instance, Owner, Options);
  const auto bytes = S.ReadAll();
  return ReadComponentFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), Instance,
                               Owner, Options);
}

void WriteComponent(TStream& S, TComponent* Root) {
  TWriter w(S);
  w.WriteRootComponent(Root);
}

std::string ComponentToText(TComponent* Root) {
  TMemoryStream bin;
  WriteComponent(bin, Root);
  // The text form is produced by writing binary first and converting it.
  return ObjectBinaryToText(bin.Bytes());
}

namespace {
std::vector<TFindGlobalComponent>& GlobalFinders() {
  // A function-local static, created on first use.
  static std::vector<TFindGlobalComponent> v;
  return v;
}
}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) { GlobalFinders().push_back(std::move(Proc)); }
void UnregisterFindGlobalComponentProcs() { GlobalFinders().clear(); }

TComponent* FindGlobalComponent(std::string_view Name) {
  // Finders are tried in registration order, and the first non-null result wins.
  for (auto& f : GlobalFinders())
    if (TComponent* c = f(Name)) return c;
  return nullptr;
}

}  // namespace kw
