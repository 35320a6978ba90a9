/*
 * Turns GBK-encoded text into pinyin initials or whole syllables. The tables are built at compile
 * time from the included data: numbered syllable cells, the syllable number of each double-byte
 * code, the numbers row and the Greek letters. GetPYCode walks the bytes, passing single bytes
 * through by mode, mapping the symbol rows 0xA2, 0xA3 and 0xA6 on their own, and sending every
 * other double-byte code through PyCodeIndex into PyMusicCode. GetPYCodeUtf8 converts UTF-8 to GBK
 * with iconv and then calls GetPYCode.
 */
#include "src/engines/uKwPyCode.h"

#include <iconv.h>

#include <cerrno>

namespace kw {

namespace {

#include "src/engines/uKwPyCodeData.inc"

// The included data must match the sizes the header declares, or the build fails.
static_assert(kPyMusicCodeCount == kPyMusicCodeCells);
static_assert(kPyCodeIndexCount == kPyCodeIndexSize);

// One base-64 digit: digits, upper case, lower case, then '+'; any other character counts as 63.
constexpr int DigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'Z') return C - 'A' + 10;
  if (C >= 'a' && C <= 'z') return C - 'a' + 36;
  return C == '+' ? 62 : 63;
}

constexpr std::array<TPyCell7, kPyMusicCodeCells> MakeMusicCode() {
  std::array<TPyCell7, kPyMusicCodeCells> t{};
  for (int i = 0; i < kPyMusicCodeCells; ++i) {
    int n = 0;
    // At most six letters fit; cell[0] holds the count, and a cell of length 0 is read by
    // GetPYCode as no reading.
    for (const char* p = kPySyllables[i]; *p && n < 6; ++p) t[i][1 + n++] = *p;
    t[i][0] = char(n);
  }
  return t;
}

constexpr std::array<std::uint16_t, kPyCodeIndexSize> MakeCodeIndex() {
  std::array<std::uint16_t, kPyCodeIndexSize> t{};
  for (int i = 0; i < kPyCodeIndexSize; ++i)
    t[i] = std::uint16_t(DigitValue(kPyCodeIndexText[2 * i]) * 64 + DigitValue(kPyCodeIndexText[2 * i + 1]));
  return t;
}

// Runs of numbered cells ("1" .. Count) and of empty cells (Count 0, Empty cells).
struct TNumberRun {
  int Count;
  int Empty;
};

constexpr std::array<TPyCell3, 94> MakeCharIndex() {
  // The runs cover 16 + 20 + 20 + 12 + 12 + 14 = 94 cells, one per trail byte 0xA1 .. 0xFE; empty
  // cells have length 0 and add nothing.
  constexpr TNumberRun runs[] = {{10, 6}, {20, 0}, {20, 0}, {10, 2}, {10, 2}, {12, 2}};
  std::array<TPyCell3, 94> t{};
  int at = 0;
  for (const TNumberRun& r : runs) {
    for (int n = 1; n <= r.Count; ++n, ++at) {
      if (n < 10) {
        // Two-digit numbers take two letters: 12 becomes {2, '1', '2'}.
        t[at] = {1, char('0' + n), 0};
      } else {
        t[at] = {2, char('0' + n / 10), char('0' + n % 10)};
      }
    }
    at += r.Empty;
  }
  return t;
}

constexpr std::array<TPyCell3, 24> MakeGreek() {
  constexpr const char* letters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                       "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};
  std::array<TPyCell3, 24> t{};
  for (int i = 0; i < 24; ++i) {
    // A single letter leaves [2] as '\0'.
    t[i][0] = char(letters[i][1] ? 2 : 1);
    t[i][1] = letters[i][0];
    t[i][2] = letters[i][1];
  }
  return t;
}

template <std::size_t N>
void AppendCell(std::string& Out, const std::array<char, N>& Cell) {
  // The length is read as an unsigned byte.
  Out.append(Cell.data() + 1, std::size_t(std::uint8_t(Cell[0])));
}

bool IsAsciiAlnum(unsigned char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

}  // namespace

constinit const std::array<TPyCell7, kPyMusicCodeCells> PyMusicCode = MakeMusicCode();
constinit const std::array<std::uint16_t, kPyCodeIndexSize> PyCodeIndex = MakeCodeIndex();
constinit const std::array<TPyCell3, 94> CharIndex = MakeCharIndex();
constinit const std::array<TPyCell3, 24> CharIndex2 = MakeGreek();

std::string GetPYCode(std::string_view Text, int Mode) {
  std::string out;
  if (Mode < 0) return out;
  out.reserve(Text.size());
  const bool whole = Mode & pyWholeSyllable, mark = Mode & pyUnknownMark, keep = Mode & pyKeepAll;
  const auto unknown = [&] {
    if (mark) out += '?';
  };
  for (std::size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    const unsigned n = i + 1 < Text.size() ? static_cast<unsigned char>(Text[i + 1]) : 0;
    // A byte below 0x81, or one followed by a trail below 0x40 (the last byte sees trail 0),
    // stands alone; other single bytes are dropped unless pyKeepAll is set.
    if (c < 0x81 || n < 0x40) {
      if (keep || IsAsciiAlnum(c)) out += char(c);
      ++i;
      continue;
    }
    i += 2;
    // Lead 0xFF and trail 0xFF lie outside every table: unknown, never an index past one.
    if (c == 0xFF || n == 0xFF) {
      unknown();
      continue;
    }
    switch (c) {
      case 0xA2:
        if (n >= 0xA1) {
          // n is at most 0xFE here, so the index stays within 0 .. 93.
          AppendCell(out, CharIndex[n - 0xA1]);
        } else {
          unknown();
        }
        break;
      case 0xA3:
        // The full-width ASCII row holds '!' .. '~' at trail bytes 0xA1 .. 0xFE.
        if (n >= 0xA1) {
          // Subtracting 0x80 gives the ASCII letter: trail 0xC1 becomes 'A'.
          const auto a = static_cast<unsigned char>(n - 0x80);
          if (keep || IsAsciiAlnum(a)) out += char(a);
        } else {
          unknown();
        }
        break;
      case 0xA6:
        // The upper and lower case Greek ranges share one table, so both cases give the same
        // letters.
        if (n >= 0xA1 && n <= 0xB8) {
          AppendCell(out, CharIndex2[n - 0xA1]);
        } else if (n >= 0xC1 && n <= 0xD8) {
          AppendCell(out, CharIndex2[n - 0xC1]);
        } else {
          unknown();
        }
        break;
      default: {
        // Rows of 191 trail values from 0x40; lead 0x81, trail 0x40 is entry 0. Syllable numbers
        // start at 1, so 0 means no reading.
        const unsigned k = PyCodeIndex[(c - 0x81) * 191 + (n - 0x40)];
        if (k == 0 || k > unsigned(kPyMusicCodeCells) || PyMusicCode[k - 1][0] == 0) {
          unknown();
        } else if (whole) {
          AppendCell(out, PyMusicCode[k - 1]);
        } else {
          // Without pyWholeSyllable only the first letter is kept.
          out += PyMusicCode[k - 1][1];
        }
      }
    }
  }
  return out;
}

std::string GetPYCodeUtf8(std::string_view Text, int Mode) {
  if (Mode < 0) return {};
  // One descriptor for the process: every caller runs on the user-interface thread.
  static const iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Starts at twice the input plus a little and doubles whenever iconv runs out of room.
  std::string gbk(Text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(Text.data());
  std::size_t inLeft = Text.size(), done = 0;
  // Resets the conversion state left by an earlier call on this shared descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* o = gbk.data() + done;
    std::size_t outLeft = gbk.size() - done;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // iconv advances o and shrinks outLeft, so the bytes written so far are recomputed from what
    // is left.
    done = gbk.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      gbk.resize(gbk.size() * 2);
      continue;
    }
    // A character GBK cannot hold, or broken UTF-8: one '?' for the lead byte and its
    // continuation bytes.
    if (done == gbk.size()) gbk.resize(gbk.size() * 2);
    gbk[done++] = '?';
    do {
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    // Resets the state after the skipped bytes before converting again.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  gbk.resize(done);
  return GetPYCode(gbk, Mode);
}

}  // namespace kw
