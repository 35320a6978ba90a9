#pragma once
// Form streams: the binary "TPF0" form (TReader/TWriter), the text form
// (ObjectTextToBinary/ObjectBinaryToText) and the component-level entry points.
//
// Binary layout: "TPF0", then one component:
//   [0xF0|flags [child position]] ClassName Name  property* 0x00  component* 0x00
// where names are short strings (length byte, bytes) and a property is a short-string name
// followed by a value: a type byte (TValueType) and its payload, little-endian.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Streams.h"

namespace kw {

// A read error that already names its place in the stream.
KW_DECLARE_EXCEPTION(EFormError, EReadError)

enum TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21
};

enum TFilerFlag : std::uint8_t { ffInherited, ffChildPos, ffInline };
using TFilerFlags = TSet<TFilerFlag>;

// Maps a byte offset of the binary stream to a place for messages ("line 7").
using TStreamLocator = std::function<std::string(std::int64_t Offset)>;

struct TReadOptions {
  const TEventHandlers* Handlers = nullptr;  // GlobalEventHandlers() when null
  TStreamLocator Locator;                    // "offset N" when empty
};

class TReader {
 public:
  // Reads the binary form from S's current position to its end.
  explicit TReader(TStream& S, TReadOptions Options = {});
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Reads the whole form. Root: an existing instance to fill, or nullptr to create one
  // (owned by Owner) from the stream's class name. On failure every component this
  // reader created is destroyed and the error (EReadError) propagates.
  TComponent* ReadRootComponent(TComponent* Root, TComponent* Owner = nullptr);

  // Values, for defined properties.
  TValueType NextValue();
  TValueType ReadValue();
  std::int64_t ReadInteger();
  double ReadFloat();
  std::string ReadString();
  std::string ReadIdent();
  bool ReadBoolean();
  std::vector<std::uint8_t> ReadBinary();
  void ReadListBegin();
  void ReadListEnd();
  bool EndOfList();
  // Skips one value of any kind.
  void SkipValue();

  std::int64_t Position() const { return FPos; }
  TComponent* Root() const { return FRoot; }
  [[noreturn]] void Error(std::string_view What) const;
  [[noreturn]] void ErrorAt(std::int64_t Offset, std::string_view What) const;

 private:
  friend struct TReaderImpl;
  std::uint8_t ReadByte();
  void Need(std::int64_t Count);
  std::string ReadShortStr();
  std::string ReadStrBody(TValueType T);

  std::vector<std::uint8_t> FData;
  std::int64_t FPos = 0;
  TReadOptions FOptions;
  TComponent* FRoot = nullptr;
  struct TState;
  TState* FState = nullptr;
};

class TWriter {
 public:
  explicit TWriter(TStream& S) : FStream(S) {}
  ~TWriter();

  // Writes "TPF0" and Root with its properties and children.
  void WriteRootComponent(TComponent* Root);
  void WriteDescendent(TComponent* Root);

  // Values, for defined properties.
  void WriteValue(TValueType T);
  void WriteInteger(std::int64_t V);
  void WriteFloat(double V);
  void WriteString(std::string_view V);
  void WriteIdent(std::string_view V);
  void WriteBoolean(bool V);
  void WriteBinary(const std::uint8_t* Data, std::size_t Count);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteShortStr(std::string_view S);
  TComponent* Root() const { return FRoot; }

 private:
  void WriteComponent(TComponent* C);
  void WriteProperties(TObject* Instance, const std::string& Prefix);
  void WriteProperty(TObject* Instance, const TPropInfo& P, const std::string& Prefix);
  void WriteCollection(TCollection* C);
  void Flush();
  void Put(const void* Data, std::size_t Count);

  TStream& FStream;
  std::vector<std::uint8_t> FBuffer;
  TComponent* FRoot = nullptr;
};

// Text form <-> binary form. Errors in the text name the line and what was expected
// (EParserError); errors in the binary name the offset (EReadError).
void ObjectTextToBinary(TStream& Input, TStream& Output);
void ObjectBinaryToText(TStream& Input, TStream& Output);
std::string ObjectBinaryToText(const std::vector<std::uint8_t>& Binary);

// Component entry points. ReadComponent reads the binary form; ReadComponentFromText the
// text form (errors name text lines); ReadComponentAuto accepts either.
TComponent* ReadComponent(TStream& S, TComponent* Instance = nullptr, TComponent* Owner = nullptr,
                          const TReadOptions& Options = {});
TComponent* ReadComponentFromText(std::string_view Text, TComponent* Instance = nullptr, TComponent* Owner = nullptr,
                                  const TReadOptions& Options = {});
TComponent* ReadComponentAuto(TStream& S, TComponent* Instance = nullptr, TComponent* Owner = nullptr,
                              const TReadOptions& Options = {});
void WriteComponent(TStream& S, TComponent* Root);
std::string ComponentToText(TComponent* Root);

// Where a component reference names a component outside the root being read
// ("Form2.Button1"), these are asked for the root by name; lookups that fail leave the
// reference empty.
using TFindGlobalComponent = std::function<TComponent*(std::string_view Name)>;
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProcs();
TComponent* FindGlobalComponent(std::string_view Name);

}  // namespace kw
