// Pinyin initials: the mode bits, the special GB2312 rows, bytes at the edges of the tables,
// known characters, and the invariants of the generated tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "platform/rtl/Utf8.h"
#include "src/engines/uKwPyCode.h"

namespace kw::test {
namespace {

// Byte 0 of a cell holds the text length and the text starts at byte 1; the cast to std::uint8_t
// keeps a length byte above 0x7F from turning negative before it becomes a size.
std::string CellText(const TPyCell7& C) { return std::string(C.data() + 1, std::size_t(std::uint8_t(C[0]))); }

// One conversion case: a GBK byte string, the mode bits passed to GetPYCode and the exact bytes
// expected back; Name labels failures through SCOPED_TRACE.
struct TBytesCase {
  const char* Name;
  std::string Gbk;
  int Mode;
  std::string Expected;
};

TEST(Pinyin, BytesByMode) {
  using namespace std::string_literals;
  // Mode 0 keeps only letters and digits and drops the rest, pyKeepAll keeps other bytes as well,
  // and pyUnknownMark writes '?' for a character with no reading. One character can yield more
  // than one byte ("10", "th"). In "\x81?x", '?' is 0x3F, below 0x40, so 0x81 counts as a single
  // byte; mode 0 drops both it and '?', leaving "x". The last case uses the s suffix so the string
  // keeps its zero byte instead of ending at it.
  const TBytesCase cases[] = {
      {"ascii, letters and digits only", "Ab1 c!", 0, "Ab1c"},
      {"ascii kept whole", "Ab1 c!", pyKeepAll, "Ab1 c!"},
      {"negative mode", "Ab1", -1, ""},
      {"trailing lone lead byte dropped", "a\x81", 0, "a"},
      {"trailing lone lead byte kept", "a\x81", pyKeepAll, "a\x81"},
      {"lead before a byte below 0x40 is single", "\x81?x", 0, "x"},
      {"full-width letter", "\xA3\xC1", 0, "A"},
      {"full-width digit", "\xA3\xB0", 0, "0"},
      {"full-width comma dropped", "\xA3\xAC", 0, ""},
      {"full-width comma kept", "\xA3\xAC", pyKeepAll, ","},
      {"numbers row: 1", "\xA2\xA1", 0, "1"},
      {"numbers row: 10", "\xA2\xAA", 0, "10"},
      {"numbers row: empty cell", "\xA2\xAB", pyUnknownMark, ""},
      {"numbers row: circled 20", "\xA2\xD8", 0, "20"},
      {"numbers row: roman 12", "\xA2\xFC", 0, "12"},
      {"numbers row below its cells", "\xA2\x40", pyUnknownMark, "?"},
      {"greek capital alpha", "\xA6\xA1", 0, "a"},
      {"greek small theta", "\xA6\xC8", 0, "th"},
      {"greek small omega", "\xA6\xD8", 0, "o"},
      {"greek row gap", "\xA6\xB9", pyUnknownMark, "?"},
      {"no reading, marked", "\xA1\xA1", pyUnknownMark, "?"},
      {"no reading, dropped", "\xA1\xA1", 0, ""},
      // Bytes outside the tables: unknown characters, never a read past a table.
      {"lead 0xFF", "\xFF\x41z", pyUnknownMark, "?z"},
      {"lead 0xFF dropped", "\xFF\xFFz", 0, "z"},
      {"trail 0xFF", "\xB0\xFFz", pyUnknownMark, "?z"},
      {"numbers row, trail 0xFF", "\xA2\xFF", pyUnknownMark, "?"},
      {"full-width row, trail below 0x80", "\xA3\x41", pyUnknownMark | pyKeepAll, "?"},
      {"full-width row, trail 0xFF", "\xA3\xFF", pyUnknownMark | pyKeepAll, "?"},
      {"last code of the table", "\xFE\xFE", pyUnknownMark, "?"},
      {"embedded zero byte kept", "a\0b"s, pyKeepAll, "a\0b"s},
  };
  for (const TBytesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case runs under its own trace, so a failure names the case rather than only the loop
    // line.
    EXPECT_EQ(GetPYCode(c.Gbk, c.Mode), c.Expected);
  }
}

struct TCharCase {
  const char* Utf8;
  const char* Initials;  // mode 0
  const char* Whole;     // mode 1
};

// Readings from standard dictionaries; the case follows the stored syllable.
TEST(Pinyin, KnownCharacters) {
  // The case of each result follows the stored syllable, so 安 gives "A" while 昂 gives "a". The
  // lowercase readings here, such as "ang", "ji" and "lv", also appear in the lowercase set
  // checked in SyllableTableInvariants.
  const TCharCase cases[] = {
      {"中国", "ZG", "ZhongGuo"}, {"北京", "BJ", "BeiJing"}, {"上海", "SH", "ShangHai"}, {"你好", "NH", "NiHao"},
      {"文字", "WZ", "WenZi"},    {"拼音", "PY", "PinYin"},  {"人", "R", "Ren"},         {"阿", "A", "A"},
      {"安", "A", "An"},          {"昂", "a", "ang"},        {"鹅", "e", "e"},           {"恩", "e", "en"},
      {"二", "e", "er"},          {"欧", "o", "ou"},         {"鸡", "j", "ji"},          {"桥", "q", "qiao"},
      {"要", "y", "yao"},         {"乡", "X", "Xiang"},      {"绿", "l", "lv"},          {"女", "n", "nv"},
      {"略", "L", "Lue"},         {"谁", "S", "Shui"},       {"嗯", "n", "n"},
  };
  for (const TCharCase& c : cases) {
    SCOPED_TRACE(c.Utf8);
    // The GBK path and the UTF-8 path must agree: the first two checks convert to GBK first, and
    // the third hands UTF-8 straight to GetPYCodeUtf8.
    EXPECT_EQ(GetPYCode(Utf8ToGbk(c.Utf8), 0), c.Initials);
    EXPECT_EQ(GetPYCode(Utf8ToGbk(c.Utf8), pyWholeSyllable), c.Whole);
    EXPECT_EQ(GetPYCodeUtf8(c.Utf8, 0), c.Initials);
  }
  // Mixed text as a filter sees it.
  EXPECT_EQ(GetPYCodeUtf8("Windows 中文版 10", 0), "WindowsZWB10");
  // Full-width Ａ and １ become ASCII letters and digits, the full-width comma survives only because
  // pyKeepAll is set, and 中 adds its initial Z.
  EXPECT_EQ(GetPYCodeUtf8("Ａ１，中", pyKeepAll), "A1,Z");
}

TEST(Pinyin, Utf8TextGbkCannotHold) {
  // A character outside GBK and a broken sequence each count as one single byte '?'.
  EXPECT_EQ(GetPYCodeUtf8("a\xF0\x9F\x98\x80"
                          "b",
                          pyKeepAll),
            "a?b");
  // In mode 0 the '?' that stands for the emoji is neither a letter nor a digit, so it is dropped
  // and only "ab" remains.
  EXPECT_EQ(GetPYCodeUtf8("a\xF0\x9F\x98\x80"
                          "b",
                          0),
            "ab");
  // The broken sequence "\xE4\xB8" becomes one '?' and is dropped; it does not swallow the
  // following 'y'.
  EXPECT_EQ(GetPYCodeUtf8("x\xE4\xB8y中", 0), "xyZ");
  // A negative mode gives an empty result even for plain ASCII.
  EXPECT_EQ(GetPYCodeUtf8("abc", -1), "");
}

TEST(Pinyin, SyllableTableInvariants) {
  // Cell 394 is the only empty cell. The cells before it are the standard syllables, and the cells
  // after it are extra syllables listed below.
  constexpr int kEmpty = 394;
  const std::set<std::string> lower = {"ang", "e", "en", "er", "ji", "qiao", "yao", "o", "ou",
                                       "ei",  "m", "n",  "jv", "qv", "xv",   "lv",  "nv"};
  std::set<std::string> seenLower;
  std::string previous;
  for (int k = 1; k <= kPyMusicCodeCells; ++k) {
    SCOPED_TRACE(k);
    const TPyCell7& cell = PyMusicCode[std::size_t(k - 1)];
    const std::string s = CellText(cell);
    // The length byte may not exceed 6, so CellText never reads past the text this table stores.
    ASSERT_LE(int(cell[0]), 6);
    EXPECT_EQ(s.empty(), k == kEmpty);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }));
    // Every cell is checked here, the extra ones included, so seenLower must match the lowercase
    // set exactly.
    if (!s.empty() && std::islower(static_cast<unsigned char>(s[0]))) seenLower.insert(s);
    std::string folded = s;
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    // previous starts empty and each comparison is strict, so the standard syllables are sorted
    // after case folding and none appears twice.
    if (k < kEmpty) {
      EXPECT_LT(previous, folded);  // the standard syllables in alphabetical order
      previous = folded;
    }
  }
  EXPECT_EQ(seenLower, lower);
  std::string additions;
  // Each extra cell's text is joined with a trailing space, so the order of the cells is part of
  // the check.
  for (int k = kEmpty + 1; k <= kPyMusicCodeCells; ++k) additions += CellText(PyMusicCode[std::size_t(k - 1)]) + " ";
  EXPECT_EQ(additions, "ei m n Dia Cen Nou jv qv xv lv nv ");
}

TEST(Pinyin, CodeIndexInvariants) {
  // Each entry is either 0 (no reading) or a 1-based cell number no larger than the table size,
  // and no entry may point at empty cell 394.
  for (int i = 0; i < kPyCodeIndexSize; ++i) {
    const unsigned k = PyCodeIndex[std::size_t(i)];
    ASSERT_LE(k, unsigned(kPyMusicCodeCells)) << i;
    ASSERT_NE(k, 394u) << i;
    // The index has 191 entries per lead byte, for trails 0x40 through 0xFE, so position 0x7F -
    // 0x40 = 0x3F in each row is trail 0x7F.
    if (i % 191 == 0x7F - 0x40) {
      ASSERT_EQ(k, 0u) << "trail 0x7F is no GBK code";
    }
  }
  // Every character of the common level of GB2312 has a reading.
  for (unsigned lead = 0xB0; lead <= 0xD7; ++lead)
    for (unsigned trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9u : 0xFEu); ++trail) {
      const std::string gbk{char(lead), char(trail)};
      // With pyUnknownMark set, a missing reading would come back as "?", so each code must give
      // exactly one byte that is not '?'.
      ASSERT_EQ(GetPYCode(gbk, pyUnknownMark).size(), 1u) << std::hex << lead << trail;
      ASSERT_NE(GetPYCode(gbk, pyUnknownMark), "?") << std::hex << lead << trail;
    }
  // The char rows: CharIndex spans the numbers row, CharIndex2 the Greek alphabet.
  EXPECT_EQ(std::string(CharIndex[0].data() + 1, 1), "1");
  // A length byte of 0 means this CharIndex entry holds no text.
  EXPECT_EQ(CharIndex[93][0], 0);
  // This agrees with the "greek small omega" case above, which also reads as "o".
  EXPECT_EQ(std::string(CharIndex2[23].data() + 1, 1), "o");
}

}  // namespace
}  // namespace kw::test
