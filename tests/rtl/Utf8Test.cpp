/*
 * Exercises the UTF-8 helpers. Lengths and copies count code points. Iterating or converting to
 * UTF-32 puts kReplacementChar in place of malformed sequences. Conversions to UTF-16 and GBK
 * raise EConvertError on bad input and round-trip good input.
 */
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace kw {
namespace {

TEST(Utf8, CodePointsAreCountedAndNeverSplit) {
  const std::string s = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // a é 中 😀 z
  EXPECT_EQ(Utf8Length(s), 5u);
  // Starts are zero-based code-point indexes: start 1 with count 2 takes the second and third code
  // points, and a start past the end gives an empty string.
  EXPECT_EQ(Utf8Copy(s, 1, 2), "\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(Utf8Copy(s, 3), "\xF0\x9F\x98\x80z");
  EXPECT_EQ(Utf8Copy(s, 9, 2), "");
  std::u32string cps;
  for (char32_t c : Utf8Chars(s)) cps += c;
  EXPECT_EQ(cps, U"a\u00E9\u4E2D\U0001F600z");
}

struct Malformed {
  const char* Name;
  std::string Bytes;
};
const Malformed kMalformed[] = {
    {"lone continuation", "a\x80" "b"},
    {"truncated 3-byte", "\xE4\xB8"},
    {"overlong slash", "\xC0\xAF"},
    {"surrogate", "\xED\xA0\x80"},
    {"past U+10FFFF", "\xF4\x90\x80\x80"},
    {"invalid lead", "\xFF"},
};

TEST(Utf8, MalformedInputIsReplacedWhileIteratingAndRejectedWhenConverting) {
  for (auto& m : kMalformed) {
    SCOPED_TRACE(m.Name);
    EXPECT_FALSE(Utf8IsValid(m.Bytes));
    std::u32string cps = Utf8ToUtf32(m.Bytes);
    EXPECT_NE(cps.find(kReplacementChar), std::u32string::npos);
    EXPECT_THROW(Utf8ToUtf16(m.Bytes), EConvertError);
    EXPECT_THROW(Utf8ToGbk(m.Bytes), EConvertError);
  }
}

// Code points beyond the basic plane take two UTF-16 units, which the expected size counts; a lone
// high or low surrogate cannot be converted back.
TEST(Utf8, Utf16RoundTripIncludingSurrogatePairs) {
  const std::string s = "KwSkin \xE7\x9A\xAE\xE8\x82\xA4 \xF0\x9F\x98\x80";
  const std::u16string w = Utf8ToUtf16(s);
  EXPECT_EQ(w.size(), 7u + 2u + 1u + 2u);
  EXPECT_EQ(Utf16ToUtf8(w), s);
  EXPECT_THROW(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), EConvertError);
  EXPECT_THROW(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), EConvertError);
}

TEST(Utf8, GbkRoundTrip) {
  const std::string s = "\xE4\xB8\xAD\xE6\x96\x87 ABC";  // 中文 ABC
  const std::string g = Utf8ToGbk(s);
  EXPECT_EQ(g, "\xD6\xD0\xCE\xC4 ABC");
  EXPECT_EQ(GbkToUtf8(g), s);
}

TEST(Utf8, GbkErrorsNameTheOffset) {
  try {
    GbkToUtf8("AB\xD6");  // truncated double-byte character
    FAIL() << "expected an error";
  } catch (const EConvertError& e) {
    // Offset 2 is the zero-based position of the lead byte left without its second byte.
    EXPECT_NE(e.Message().find("byte 2"), std::string::npos) << e.Message();
  }
  EXPECT_THROW(Utf8ToGbk("\xF0\x9F\x98\x80"), EConvertError);  // no GBK form for an emoji
}

}  // namespace
}  // namespace kw
