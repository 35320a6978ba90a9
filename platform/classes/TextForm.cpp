// The text form of form streams.
//   TTextParser     tokens of the text form with line numbers
//   TTextToBinary   text -> binary, remembering which line each property came from
//   TBinaryToText   binary -> text: two-blank indentation, strings in quotes with #nn
//                   codes and + continuations, hex blocks of 64 digits a line
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/classes/FormStreams.h"
#include "platform/rtl/Utf8.h"

namespace kw {

namespace {

// A shared bound on recursion for nested objects and values, in both the text-to-binary and the
// binary-to-text direction.
constexpr int kMaxDepth = 200;
constexpr std::size_t kStringLineLength = 64;  // code points of a string line before a + break
// 32 bytes give the 64 hex digits of one text line.
constexpr std::size_t kHexBytesPerLine = 32;

enum TToken { tkEOF, tkSymbol, tkString, tkInteger, tkFloat, tkChar };

// A tokenizer with one token of lookahead. The constructor reads the first token and each Next
// replaces it. FLine counts line feeds as blanks are skipped, and FTokenLine is the line on which
// the current token began.
class TTextParser {
 public:
  explicit TTextParser(std::string_view Src) : FSrc(Src) { Next(); }

  TToken Token() const { return FToken; }
  int TokenLine() const { return FTokenLine; }
  const std::string& Str() const { return FStr; }
  std::uint64_t Int() const { return FInt; }
  double Float() const { return FFloat; }
  char Char() const { return FChar; }
  bool IsChar(char C) const { return FToken == tkChar && FChar == C; }
  bool IsSymbol(std::string_view S) const { return FToken == tkSymbol && SameText(FStr, S); }

  [[noreturn]] void Error(std::string_view Expected) const {
    throw EParserError(Format("Line %d: %s expected but %s found", FTokenLine, Expected, Describe()));
  }
  [[noreturn]] void Fail(int Line, std::string_view What) const {
    throw EParserError(Format("Line %d: %s", Line, What));
  }

  void ExpectChar(char C) {
    if (!IsChar(C)) Error(Format("'%s'", std::string(1, C)));
    Next();
  }
  std::string ExpectSymbol() {
    if (FToken != tkSymbol) Error("identifier");
    std::string s = FStr;
    Next();
    return s;
  }

  // Reads the hexadecimal digits of a {...} block; the current token is '{'.
  std::vector<std::uint8_t> HexBlock() {
    // 0..15 digit, 16 blank, 17 line feed, 18 closing brace, 255 anything else.
    static const auto kClass = [] {
      // A lookup table that classifies each byte value once, for the whole program.
      std::array<std::uint8_t, 256> t{};
      t.fill(255);
      for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint8_t>(i);
      for (int i = 0; i < 6; ++i) t['a' + i] = t['A' + i] = static_cast<std::uint8_t>(10 + i);
      t[' '] = t['\t'] = t['\r'] = 16;
      t['\n'] = 17;
      t['}'] = 18;
      return t;
    }();
    // Every byte takes two digits, so the distance to the brace bounds the output.
    const std::size_t end = FSrc.find('}', FPos);
    // The block can hold at most half as many bytes as there are characters up to the first '}',
    // so the output never needs to grow. For example, "0A1B}" gives room for 2 bytes, and resize
    // trims the buffer if blanks took some of that room.
    std::vector<std::uint8_t> out(((end == std::string_view::npos ? FSrc.size() : end) - FPos) / 2);
    std::size_t n = 0;
    int hi = -1;
    const int startLine = FTokenLine;
    const auto* src = reinterpret_cast<const std::uint8_t*>(FSrc.data());
    for (;;) {
      if (FPos >= FSrc.size()) Fail(startLine, "'}' expected but end of file found in binary value");
      // Fast path: whole byte pairs, with the cursor in locals (the output bytes could
      // otherwise alias it).
      if (hi < 0) {
        std::size_t pos = FPos;
        const std::size_t last = FSrc.size() - 1;
        std::uint8_t* dst = out.data() + n;
        // Stops at the first pair that is not two digits, and always keeps pos + 1 inside the
        // source.
        while (pos < last) {
          const std::uint8_t a = kClass[src[pos]], b = kClass[src[pos + 1]];
          if ((a | b) >= 16) break;
          *dst++ = static_cast<std::uint8_t>(a << 4 | b);
          pos += 2;
        }
        n = static_cast<std::size_t>(dst - out.data());
        FPos = pos;
        if (FPos >= FSrc.size()) continue;  // the end check at the top reports it
      }
      // The slow path takes one character at a time. It handles blanks, line feeds (counted), the
      // closing brace, and a half byte that spans a blank through hi.
      const char c = FSrc[FPos++];
      const std::uint8_t v = kClass[static_cast<std::uint8_t>(c)];
      if (v == 18) break;
      if (v == 17) ++FLine;
      if (v == 16 || v == 17) continue;
      if (v == 255) Fail(FLine, Format("hexadecimal digit expected but '%s' found", std::string(1, c)));
      if (hi < 0)
        hi = v;
      else {
        out[n++] = static_cast<std::uint8_t>(hi << 4 | v);
        hi = -1;
      }
    }
    out.resize(n);
    // Checked after the brace, so a dangling single digit is reported even though the block is
    // closed.
    if (hi >= 0) Fail(FLine, "odd number of hexadecimal digits in binary value");
    Next();
    return out;
  }

  // Letters or '_' start an identifier, which may go on with digits. A digit or '$' starts a
  // number, and a quote or '#' starts a string. Anything else, signs included, becomes a
  // one-character token.
  void Next() {
    SkipBlanks();
    FTokenLine = FLine;
    if (FPos >= FSrc.size()) {
      FToken = tkEOF;
      return;
    }
    const char c = FSrc[FPos];
    if (IsAlpha(c)) {
      const std::size_t s = FPos;
      while (FPos < FSrc.size() && (IsAlpha(FSrc[FPos]) || IsDigit(FSrc[FPos]))) ++FPos;
      FStr.assign(FSrc.substr(s, FPos - s));
      FToken = tkSymbol;
    } else if (IsDigit(c) || c == '$') {
      Number();
    } else if (c == '\'' || c == '#') {
      String();
    } else {
      ++FPos;
      FChar = c;
      FToken = tkChar;
    }
  }

 private:
  static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string Describe() const {
    switch (FToken) {
      case tkEOF: return "end of file";
      case tkSymbol: return Format("identifier %s", FStr);
      case tkString: return "string";
      case tkInteger:
      case tkFloat: return "number";
      case tkChar:
        // Control and non-ASCII bytes are shown as codes so the message stays readable.
        if (static_cast<unsigned char>(FChar) < 32 || static_cast<unsigned char>(FChar) >= 127)
          return Format("character #%d", static_cast<unsigned char>(FChar));
        return Format("'%s'", std::string(1, FChar));
    }
    return "?";
  }

  void SkipBlanks() {
    while (FPos < FSrc.size()) {
      const char c = FSrc[FPos];
      if (c == '\n')
        ++FLine;
      else if (c != ' ' && c != '\t' && c != '\r')
        break;
      ++FPos;
    }
  }

  // Numbers are read without a sign, which Value applies. For example, "$FF" gives the integer
  // 255, "12" the integer 12, and "1e5" or "1.5" a float. A '.' without a digit after it, as in
  // "1.", is left as the next token.
  void Number() {
    const std::size_t s = FPos;
    if (FSrc[FPos] == '$') {
      ++FPos;
      const std::size_t d = FPos;
      while (FPos < FSrc.size() && std::isxdigit(static_cast<unsigned char>(FSrc[FPos]))) ++FPos;
      auto r = std::from_chars(FSrc.data() + d, FSrc.data() + FPos, FInt, 16);
      if (FPos == d || r.ec != std::errc()) Fail(FLine, "invalid hexadecimal number");
      FToken = tkInteger;
      return;
    }
    while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
    bool isFloat = false;
    if (FPos + 1 < FSrc.size() && FSrc[FPos] == '.' && IsDigit(FSrc[FPos + 1])) {
      isFloat = true;
      ++FPos;
      while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
    }
    if (FPos < FSrc.size() && (FSrc[FPos] == 'e' || FSrc[FPos] == 'E')) {
      std::size_t p = FPos + 1;
      if (p < FSrc.size() && (FSrc[p] == '+' || FSrc[p] == '-')) ++p;
      if (p < FSrc.size() && IsDigit(FSrc[p])) {
        isFloat = true;
        FPos = p;
        while (FPos < FSrc.size() && IsDigit(FSrc[FPos])) ++FPos;
      }
    }
    if (isFloat) {
      auto r = std::from_chars(FSrc.data() + s, FSrc.data() + FPos, FFloat);
      if (r.ec != std::errc()) Fail(FLine, "invalid floating point number");
      FToken = tkFloat;
    } else {
      auto r = std::from_chars(FSrc.data() + s, FSrc.data() + FPos, FInt);
      if (r.ec != std::errc()) Fail(FLine, "integer number too large");
      FToken = tkInteger;
    }
  }

  // Adjacent quoted parts and #nnn character codes make one string.
  void String() {
    FStr.clear();
    while (FPos < FSrc.size()) {
      const char c = FSrc[FPos];
      if (c == '\'') {
        ++FPos;
        const std::size_t start = FStr.size();
        for (;;) {
          if (FPos >= FSrc.size() || FSrc[FPos] == '\n' || FSrc[FPos] == '\r') Fail(FLine, "unterminated string");
          const char d = FSrc[FPos++];
          if (d == '\'') {
            if (FPos < FSrc.size() && FSrc[FPos] == '\'') {
              ++FPos;  // a doubled quote stands for one
            } else {
              break;
            }
          }
          FStr.push_back(d);
        }
        if (!Utf8IsValid(std::string_view(FStr).substr(start))) Fail(FLine, "invalid UTF-8 in string");
      } else if (c == '#') {
        ++FPos;
        const bool hex = FPos < FSrc.size() && FSrc[FPos] == '$';
        const std::size_t d = FPos + (hex ? 1 : 0);
        std::size_t e = d;
        while (e < FSrc.size() && (hex ? std::isxdigit(static_cast<unsigned char>(FSrc[e])) != 0 : IsDigit(FSrc[e])))
          ++e;
        std::uint64_t code = 0;
        auto r = std::from_chars(FSrc.data() + d, FSrc.data() + e, code, hex ? 16 : 10);
        if (e == d || r.ec != std::errc() || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
          Fail(FLine, "invalid character code in string");
        FPos = e;
        Utf8Append(FStr, static_cast<char32_t>(code));
      } else {
        break;
      }
    }
    FToken = tkString;
  }

  std::string_view FSrc;
  std::size_t FPos = 0;
  int FLine = 1;
  TToken FToken = tkEOF;
  int FTokenLine = 1;
  std::string FStr;
  std::uint64_t FInt = 0;
  double FFloat = 0;
  char FChar = 0;
};

// Builds the whole binary form in Bin and writes it to Out only once parsing has finished, so a
// parse error leaves Out untouched. Lines records the binary offset and text line of each object
// and property, in increasing offset order.
class TTextToBinary {
 public:
  TTextToBinary(std::string_view Src, TStream& Out) : P(Src), Out(Out) {}

  std::vector<std::pair<std::int64_t, int>> Lines;  // binary offset -> text line

  void Run() {
    static const char sig[4] = {'T', 'P', 'F', '0'};
    Bin.insert(Bin.end(), sig, sig + 4);
    Object(0);
    if (P.Token() != tkEOF) P.Error("end of file");
    Out.WriteBuffer(Bin.data(), static_cast<std::int64_t>(Bin.size()));
  }

 private:
  // Pairs the next binary offset with the line of the current token.
  void Mark() { Lines.emplace_back(static_cast<std::int64_t>(Bin.size()), P.TokenLine()); }
  void Byte(std::uint8_t B) { Bin.push_back(B); }
  void ShortStr(const std::string& S, int Line) {
    if (S.size() > 255) P.Fail(Line, "identifier too long");
    Byte(static_cast<std::uint8_t>(S.size()));
    Bin.insert(Bin.end(), S.begin(), S.end());
  }
  static bool IsObjectStart(const TTextParser& P) {
    return P.IsSymbol("object") || P.IsSymbol("inherited") || P.IsSymbol("inline");
  }

  void Object(int Depth) {
    // Depth counts object nesting, so a deep text fails with an error instead of recursing without
    // limit.
    if (Depth > kMaxDepth) P.Fail(P.TokenLine(), "objects nested too deeply");
    if (!IsObjectStart(P)) P.Error("'object'");
    Mark();
    // For example, "inherited Button1: TButton [2]" sets the inherited and child-position flags. A
    // single identifier is taken as the class, with an empty name.
    std::uint8_t flags = 0;
    if (P.IsSymbol("inherited")) flags |= 1 << ffInherited;
    if (P.IsSymbol("inline")) flags |= 1 << ffInline;
    P.Next();
    const int line = P.TokenLine();
    std::string name, cls = P.ExpectSymbol();
    if (P.IsChar(':')) {
      P.Next();
      name = cls;
      cls = P.ExpectSymbol();
    }
    std::int64_t pos = -1;
    if (P.IsChar('[')) {
      P.Next();
      if (P.Token() != tkInteger || P.Int() > INT32_MAX) P.Error("child position");
      pos = static_cast<std::int64_t>(P.Int());
      P.Next();
      P.ExpectChar(']');
      flags |= 1 << ffChildPos;
    }
    // The flag byte is written only when some flag is set. The child position follows it as an
    // integer value.
    if (flags) {
      Byte(0xF0 | flags);
      if (pos >= 0) WriteInt(pos);
    }
    ShortStr(cls, line);
    ShortStr(name, line);
    // All properties must come before the first child object.
    while (!P.IsSymbol("end") && !IsObjectStart(P)) {
      if (P.Token() == tkEOF) P.Error("'end'");
      Property(Depth);
    }
    Byte(vaNull);
    while (!P.IsSymbol("end")) {
      // After the first child object only further objects may follow, so a later property is
      // reported as a missing 'end'.
      if (P.Token() == tkEOF || !IsObjectStart(P)) P.Error("'end'");
      Object(Depth + 1);
    }
    Byte(vaNull);
    P.Next();
  }

  void Property(int Depth) {
    if (P.Token() != tkSymbol) P.Error("property name");
    Mark();
    const int line = P.TokenLine();
    std::string name = P.ExpectSymbol();
    // Dotted names such as Font.Name are stored as one short string.
    while (P.IsChar('.')) {
      P.Next();
      name += '.';
      name += P.ExpectSymbol();
    }
    ShortStr(name, line);
    P.ExpectChar('=');
    Value(Depth + 1);
  }

  // Uses the smallest integer type that holds V. For example, -1 becomes vaInt8 FF, and 200
  // becomes vaInt16 C8 00.
  void WriteInt(std::int64_t V) {
    if (V >= INT8_MIN && V <= INT8_MAX) {
      Byte(vaInt8);
      Byte(static_cast<std::uint8_t>(V));
    } else if (V >= INT16_MIN && V <= INT16_MAX) {
      Byte(vaInt16);
      LE(static_cast<std::uint16_t>(V), 2);
    } else if (V >= INT32_MIN && V <= INT32_MAX) {
      Byte(vaInt32);
      LE(static_cast<std::uint32_t>(V), 4);
    } else {
      Byte(vaInt64);
      LE(static_cast<std::uint64_t>(V), 8);
    }
  }
  void LE(std::uint64_t V, int N) {
    for (int i = 0; i < N; ++i) Byte(static_cast<std::uint8_t>(V >> (8 * i)));
  }

  void Value(int Depth) {
    if (Depth > kMaxDepth) P.Fail(P.TokenLine(), "values nested too deeply");
    const int line = P.TokenLine();
    if (P.IsChar('-') || P.IsChar('+')) {
      const bool neg = P.IsChar('-');
      P.Next();
      if (P.Token() == tkInteger) {
        const std::uint64_t m = P.Int();
        // A negative value may reach 2^63, so -9223372036854775808 is accepted: 0 - m wraps to
        // 2^63, which converts to INT64_MIN.
        if (neg ? m > std::uint64_t{1} << 63 : m > static_cast<std::uint64_t>(INT64_MAX))
          P.Fail(line, "integer number too large");
        WriteInt(neg ? static_cast<std::int64_t>(0 - m) : static_cast<std::int64_t>(m));
      } else if (P.Token() == tkFloat) {
        Float(neg ? -P.Float() : P.Float());
      } else {
        P.Error("number");
      }
      P.Next();
      return;
    }
    switch (P.Token()) {
      case tkInteger:
        if (P.Int() > static_cast<std::uint64_t>(INT64_MAX)) P.Fail(line, "integer number too large");
        WriteInt(static_cast<std::int64_t>(P.Int()));
        P.Next();
        return;
      case tkFloat:
        Float(P.Float());
        P.Next();
        return;
      case tkString: {
        std::string s = P.Str();
        P.Next();
        while (P.IsChar('+')) {
          P.Next();
          if (P.Token() != tkString) P.Error("string");
          s += P.Str();
          P.Next();
        }
        // An all-ASCII string of up to 255 bytes gets vaString with a length byte. A longer
        // all-ASCII string gets vaLString with a 4-byte length, and any non-ASCII byte makes it
        // vaUTF8String.
        const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (s.size() > static_cast<std::size_t>(INT32_MAX)) P.Fail(line, "string too long");
        if (ascii && s.size() <= 255) {
          Byte(vaString);
          Byte(static_cast<std::uint8_t>(s.size()));
        } else {
          Byte(ascii ? vaLString : vaUTF8String);
          LE(s.size(), 4);
        }
        Bin.insert(Bin.end(), s.begin(), s.end());
        return;
      }
      case tkSymbol: {
        std::string id = P.ExpectSymbol();
        while (P.IsChar('.')) {
          P.Next();
          id += '.';
          id += P.ExpectSymbol();
        }
        // False, True and nil are matched case-insensitively and get their own value types. Any
        // other identifier is stored as vaIdent.
        if (SameText(id, "False"))
          Byte(vaFalse);
        else if (SameText(id, "True"))
          Byte(vaTrue);
        else if (SameText(id, "nil"))
          Byte(vaNil);
        else {
          Byte(vaIdent);
          ShortStr(id, line);
        }
        return;
      }
      case tkChar: break;
      case tkEOF: P.Error("value");
    }
    switch (P.Char()) {
      case '[': {
        P.Next();
        // For example, [a, b] becomes vaSet, the short strings a and b, and then a zero length
        // byte as terminator.
        Byte(vaSet);
        if (!P.IsChar(']')) {
          for (;;) {
            ShortStr(P.ExpectSymbol(), line);
            if (P.IsChar(']')) break;
            P.ExpectChar(',');
          }
        }
        Byte(0);
        P.Next();
        return;
      }
      case '(': {
        P.Next();
        Byte(vaList);
        while (!P.IsChar(')')) {
          if (P.Token() == tkEOF) P.Error("')'");
          Value(Depth + 1);
        }
        Byte(vaNull);
        P.Next();
        return;
      }
      case '{': {
        const auto data = P.HexBlock();
        if (data.size() > static_cast<std::size_t>(INT32_MAX)) P.Fail(line, "binary value too long");
        Byte(vaBinary);
        LE(data.size(), 4);
        Bin.insert(Bin.end(), data.begin(), data.end());
        return;
      }
      case '<': {
        P.Next();
        // Each item has an optional [n] index stored as an integer, then its properties as a
        // vaList ended by vaNull. A final vaNull closes the collection.
        Byte(vaCollection);
        while (!P.IsChar('>')) {
          if (!P.IsSymbol("item")) P.Error("'item' or '>'");
          P.Next();
          if (P.IsChar('[')) {
            P.Next();
            if (P.Token() != tkInteger || P.Int() > INT32_MAX) P.Error("item index");
            WriteInt(static_cast<std::int64_t>(P.Int()));
            P.Next();
            P.ExpectChar(']');
          }
          Byte(vaList);
          while (!P.IsSymbol("end")) {
            if (P.Token() == tkEOF) P.Error("'end'");
            Property(Depth + 1);
          }
          Byte(vaNull);
          P.Next();
        }
        Byte(vaNull);
        P.Next();
        return;
      }
      default: P.Error("value");
    }
  }

  void Float(double V) {
    // Every float is stored as vaDouble: the IEEE bits of the double, least significant byte
    // first.
    Byte(vaDouble);
    std::uint64_t u;
    std::memcpy(&u, &V, 8);
    LE(u, 8);
  }

  TTextParser P;
  TStream& Out;
  std::vector<std::uint8_t> Bin;
};

// ---------------------------------------------------------------------------------------

// Names the text form can carry: identifiers joined by dots.
bool IsDottedIdent(std::string_view S) {
  if (S.empty()) return false;
  // Each dot-separated part must pass IsValidIdent, so "a." and "a..b" fail on their empty parts.
  for (std::size_t p = 0;;) {
    const auto d = S.find('.', p);
    if (!IsValidIdent(S.substr(p, d == std::string_view::npos ? d : d - p))) return false;
    if (d == std::string_view::npos) return true;
    p = d + 1;
  }
}

bool IsKeyword(std::string_view S) {
  // A property with one of these names would read back as an object header or an end, so such
  // names are rejected on output.
  return SameText(S, "object") || SameText(S, "inherited") || SameText(S, "inline") || SameText(S, "end");
}

// Reads the binary form through TReader, so errors carry TReader's place in the stream. The text
// is built in Out, and each level of nesting adds two spaces of indentation.
class TBinaryToText {
 public:
  explicit TBinaryToText(TReader& R) : R(R) {}
  std::string Out;

  void Run() {
    char sig[4];
    // Requires that nothing has been read yet, so the signature is the first four bytes.
    if (R.Position() != 0) R.Error("invalid stream format");
    for (char& c : sig) c = static_cast<char>(Byte());
    if (std::memcmp(sig, "TPF0", 4) != 0) R.ErrorAt(0, "invalid stream format: TPF0 signature expected");
    Object(0);
  }

 private:
  std::uint8_t Byte() {
    // Takes the next raw byte by peeking it with NextValue and consuming it with ReadValue.
    const auto v = R.NextValue();
    R.ReadValue();
    return v;
  }
  std::string ShortStr() {
    const std::uint8_t n = Byte();
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(Byte()));
    return s;
  }
  void Indent(int N) { Out.append(static_cast<std::size_t>(N), ' '); }

  void Object(int Ind) {
    if (Ind / 2 > kMaxDepth) R.Error("objects nested too deeply");
    std::uint8_t flags = 0;
    std::int64_t pos = -1;
    // A byte whose high four bits are all set is a flag byte, and only its low three flag bits are
    // kept.
    if ((R.NextValue() & 0xF0) == 0xF0) {
      flags = Byte() & 0x07;
      if (flags & (1 << ffChildPos)) pos = R.ReadInteger();
    }
    const std::int64_t at = R.Position();
    const std::string cls = ShortStr(), name = ShortStr();
    // The names are checked so that the text written can be parsed back.
    if (!IsValidIdent(cls) || (!name.empty() && !IsValidIdent(name)))
      R.ErrorAt(at, "object header with an invalid class or component name");
    Indent(Ind);
    Out += (flags & (1 << ffInherited)) ? "inherited " : (flags & (1 << ffInline)) ? "inline " : "object ";
    if (!name.empty()) Out += name + ": ";
    Out += cls;
    if (pos >= 0) Out += Format(" [%d]", pos);
    Out += '\n';
    while (!R.EndOfList()) Property(Ind + 2);
    R.ReadListEnd();
    while (!R.EndOfList()) Object(Ind + 2);
    R.ReadListEnd();
    Indent(Ind);
    Out += "end\n";
  }

  void Property(int Ind) {
    const std::int64_t at = R.Position();
    const std::string name = ShortStr();
    if (!IsDottedIdent(name) || IsKeyword(name)) R.ErrorAt(at, "invalid property name");
    Indent(Ind);
    Out += name + " = ";
    Value(Ind, 0);
    Out += '\n';
  }

  void Value(int Ind, int Depth) {
    if (Depth > kMaxDepth) R.Error("values nested too deeply");
    const std::int64_t at = R.Position();
    switch (R.NextValue()) {
      case vaList: {
        R.ReadValue();
        Out += '(';
        while (!R.EndOfList()) {
          Out += '\n';
          Indent(Ind + 2);
          Value(Ind + 2, Depth + 1);
        }
        R.ReadListEnd();
        Out += ')';
        return;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: Out += IntToStr(R.ReadInteger()); return;
      case vaExtended:
      case vaDouble:
      case vaSingle: {
        const double v = R.ReadFloat();
        if (!std::isfinite(v)) R.ErrorAt(at, "floating point value is not finite");
        char buf[64];
        // to_chars gives the shortest form that reads back to the same double. The ".0" keeps a
        // value like 2 a float when read back. Non-finite values are rejected because the text
        // form has no spelling for them.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        Out += s;
        return;
      }
      case vaString:
      case vaLString:
      case vaUTF8String:
      case vaWString: String(R.ReadString(), Ind); return;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil: {
        const std::string id = R.ReadIdent();
        if (!IsDottedIdent(id)) R.ErrorAt(at, "invalid identifier");
        Out += id;
        return;
      }
      case vaBinary: {
        const auto data = R.ReadBinary();
        static const char hex[] = "0123456789ABCDEF";
        Out += '{';
        Out.reserve(Out.size() + data.size() * 2 + (data.size() / kHexBytesPerLine + 1) * (Ind + 3));
        for (std::size_t i = 0; i < data.size(); ++i) {
          // Each run of 32 bytes starts on a new line, indented two spaces more than the property.
          if (i % kHexBytesPerLine == 0) {
            Out += '\n';
            Indent(Ind + 2);
          }
          const char pair[2] = {hex[data[i] >> 4], hex[data[i] & 15]};
          Out.append(pair, 2);
        }
        Out += '}';
        return;
      }
      case vaSet: {
        R.ReadValue();
        Out += '[';
        bool first = true;
        // Set members run until the zero length byte, which ShortStr returns as an empty string.
        for (std::string s = ShortStr(); !s.empty(); s = ShortStr()) {
          if (!IsValidIdent(s)) R.ErrorAt(at, "invalid set member");
          if (!first) Out += ", ";
          Out += s;
          first = false;
        }
        Out += ']';
        return;
      }
      case vaCollection: {
        R.ReadValue();
        Out += '<';
        bool any = false;
        while (!R.EndOfList()) {
          Out += '\n';
          Indent(Ind + 2);
          Out += "item";
          // An item index is written only when an integer value comes before the item's property
          // list.
          if (const auto t = R.NextValue(); t == vaInt8 || t == vaInt16 || t == vaInt32)
            Out += Format(" [%d]", R.ReadInteger());
          Out += '\n';
          R.ReadListBegin();
          while (!R.EndOfList()) {
            const std::int64_t pat = R.Position();
            const std::string name = ShortStr();
            if (!IsDottedIdent(name) || IsKeyword(name)) R.ErrorAt(pat, "invalid property name");
            Indent(Ind + 4);
            Out += name + " = ";
            Value(Ind + 4, Depth + 1);
            Out += '\n';
          }
          R.ReadListEnd();
          Indent(Ind + 2);
          Out += "end";
          any = true;
        }
        R.ReadListEnd();
        (void)any;
        Out += '>';
        return;
      }
      default: R.ErrorAt(at, Format("unsupported value type %d", static_cast<int>(R.NextValue())));
    }
  }

  // Printable runs in quotes (quotes doubled), control characters as #nn; a line break
  // after 64 code points and after each line feed, joined with " +".
  void String(const std::string& S, int Ind) {
    // For example, "ab\ncd" gives 'ab'#10 on one line, then " +" and 'cd' on the next. Each
    // character is counted as one code point; a control character becomes a #nn code outside
    // quotes, and a quote is doubled.
    if (S.empty()) {
      Out += "''";
      return;
    }
    std::vector<std::string> lines(1);
    bool quoted = false;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < S.size()) {
      const std::size_t start = pos;
      const char32_t c = Utf8Next(S, pos);
      std::string& line = lines.back();
      if (c < 32) {
        if (quoted) line += '\'';
        quoted = false;
        line += '#';
        line += IntToStr(static_cast<int>(c));
      } else {
        if (!quoted) line += '\'';
        quoted = true;
        if (c == '\'')
          line += "''";
        else
          line.append(S, start, pos - start);
      }
      ++count;
      // No break is made after the last character, so there is never an empty trailing line.
      if (pos < S.size() && (count >= kStringLineLength || c == '\n')) {
        if (quoted) lines.back() += '\'';
        quoted = false;
        count = 0;
        lines.emplace_back();
      }
    }
    if (quoted) lines.back() += '\'';
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) {
        Out += " +\n";
        Indent(Ind + 2);
      }
      Out += lines[i];
    }
  }

  TReader& R;
};

}  // namespace

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  // The whole input is read, from its current position on, before parsing. The line map is not
  // kept.
  const auto bytes = Input.ReadAll();
  TTextToBinary c(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), Output);
  c.Run();
}

std::string ObjectBinaryToText(const std::vector<std::uint8_t>& Binary) {
  // Wraps the vector without a stream of its own, so Binary must outlive the reader.
  TReadOnlyMemoryStream s(Binary.data(), static_cast<std::int64_t>(Binary.size()));
  TReader r(s);
  TBinaryToText c(r);
  c.Run();
  return std::move(c.Out);
}

void ObjectBinaryToText(TStream& Input, TStream& Output) {
  TReader r(Input);
  TBinaryToText c(r);
  c.Run();
  Output.WriteBuffer(c.Out.data(), static_cast<std::int64_t>(c.Out.size()));
}

TComponent* ReadComponentFromText(std::string_view Text, TComponent* Instance, TComponent* Owner,
                                  const TReadOptions& Options) {
  TMemoryStream bin;
  TTextToBinary c(Text, bin);
  c.Run();
  bin.SetPosition(0);
  TReadOptions opts = Options;
  // The line map is shared so that copies of the Locator stay valid after this function returns.
  // Any Locator the caller passed in is replaced.
  auto lines = std::make_shared<std::vector<std::pair<std::int64_t, int>>>(std::move(c.Lines));
  opts.Locator = [lines](std::int64_t Offset) {
    int line = 1;
    for (auto& [off, ln] : *lines) {
      if (off > Offset) break;
      line = ln;
    }
    return Format("Line %d", line);
  };
  TReader r(bin, opts);
  return r.ReadRootComponent(Instance, Owner);
}

}  // namespace kw
