#pragma once
// UTF-8 code-point iteration and conversion to UTF-16 and GBK.
#include <cstddef>
#include <string>
#include <string_view>

namespace kw {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at Pos and advances Pos past it; a malformed sequence yields
// U+FFFD and advances by one byte, so iteration always terminates.
char32_t Utf8Next(std::string_view S, std::size_t& Pos);
// Appends the UTF-8 form of C (surrogates and values past U+10FFFF become U+FFFD).
void Utf8Append(std::string& Out, char32_t C);
std::string Utf8Encode(char32_t C);
bool Utf8IsValid(std::string_view S);
// Number of code points.
std::size_t Utf8Length(std::string_view S);
// Byte offset of the code point with index Index (clamped to the end).
std::size_t Utf8Offset(std::string_view S, std::size_t Index);
// Copy of Count code points starting at code point Index (0-based); never splits one.
std::string Utf8Copy(std::string_view S, std::size_t Index, std::size_t Count = std::string::npos);
std::u32string Utf8ToUtf32(std::string_view S);
std::string Utf32ToUtf8(std::u32string_view S);

// Strict conversions: invalid input raises EConvertError naming the byte offset.
std::u16string Utf8ToUtf16(std::string_view S);
std::string Utf16ToUtf8(std::u16string_view S);
std::string Utf8ToGbk(std::string_view S);
std::string GbkToUtf8(std::string_view S);

// Iterates code points: for (char32_t c : Utf8Chars(s)).
class Utf8Chars {
 public:
  explicit Utf8Chars(std::string_view S) : FS(S) {}
  class iterator {
   public:
    iterator(std::string_view S, std::size_t P) : FS(S), FPos(P), FNext(P) { Load(); }
    char32_t operator*() const { return FCur; }
    std::size_t Offset() const { return FPos; }
    iterator& operator++() { FPos = FNext; Load(); return *this; }
    bool operator!=(const iterator& o) const { return FPos != o.FPos; }

   private:
    void Load() { if (FPos < FS.size()) { FNext = FPos; FCur = Utf8Next(FS, FNext); } }
    std::string_view FS;
    std::size_t FPos, FNext;
    char32_t FCur = 0;
  };
  iterator begin() const { return {FS, 0}; }
  iterator end() const { return {FS, FS.size()}; }

 private:
  std::string_view FS;
};

}  // namespace kw
