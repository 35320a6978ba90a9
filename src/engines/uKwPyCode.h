#pragma once
// Pinyin initials for filtering Chinese items: GBK text to Latin letters.
//   GetPYCode        GBK bytes in, initials (or whole syllables) out, by mode bits
//   GetPYCodeUtf8    the same for UTF-8 text, converted to GBK first
//   PyMusicCode      the syllables, length-prefixed 7-byte cells numbered from 1
//   PyCodeIndex      the syllable number of every GBK double-byte code (0: no reading)
//   CharIndex        the numbers of the GB2312 numbers row 0xA2
//   CharIndex2       the Greek letters of row 0xA6
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

// Mode bits of GetPYCode.
enum : int {
  pyWholeSyllable = 1,  // the whole syllable as stored instead of its first letter
  pyUnknownMark = 2,    // a Chinese character without a reading gives "?"
  pyKeepAll = 4         // keep every single-byte character and full-width symbol
};

constexpr int kPyMusicCodeCells = 405;
constexpr int kPyCodeIndexSize = 126 * 191;  // lead 0x81..0xFE by trail 0x40..0xFE

using TPyCell7 = std::array<char, 7>;  // [0] = length, then the letters
using TPyCell3 = std::array<char, 3>;

extern const std::array<TPyCell7, kPyMusicCodeCells> PyMusicCode;
extern const std::array<std::uint16_t, kPyCodeIndexSize> PyCodeIndex;
extern const std::array<TPyCell3, 94> CharIndex;
extern const std::array<TPyCell3, 24> CharIndex2;

// Text is in the GBK code page; a negative Mode gives the empty string.
std::string GetPYCode(std::string_view Text, int Mode);
// Text in UTF-8; characters GBK cannot hold count as the single byte '?'.
std::string GetPYCodeUtf8(std::string_view Text, int Mode);

}  // namespace kw
