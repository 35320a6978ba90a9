/*
 * Checks the date routines against fixed tables. A date's serial counts whole days from
 * 1899-12-30, which is serial 0, and is negative before it. For each row, encoding, decoding and
 * the weekday must agree. Impossible dates and times must raise EConvertError. Each format pattern
 * must print its text and parse back to a value that prints the same text.
 */
#include <gtest/gtest.h>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace kw {
namespace {

// Serial is the expected EncodeDate result; the rows run from year 1 to 9999, so both ends of the
// range and days before serial 0 are covered.
struct DateCase {
  int Y, M, D;
  double Serial;
  int Dow;  // 1 = Sunday
};
const DateCase kDates[] = {
    {1899, 12, 30, 0, 7}, {1900, 1, 1, 2, 2},        {2000, 2, 29, 36585, 3}, {2024, 2, 29, 45351, 5},
    {1899, 12, 29, -1, 6}, {1, 1, 1, -693593, 2},    {9999, 12, 31, 2958465, 6}, {2026, 12, 13, 46369, 1},
};

// Example: 1899-12-30 encodes to 0 and decodes back, and DayOfWeek gives 7, the last day when
// Sunday is 1.
TEST(Dates, EncodeDecodeAndWeekday) {
  for (auto& c : kDates) {
    SCOPED_TRACE(testing::Message() << c.Y << "-" << c.M << "-" << c.D);
    const TDateTime d = EncodeDate(c.Y, c.M, c.D);
    EXPECT_EQ(d, c.Serial);
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    EXPECT_EQ(y, c.Y);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(dd, c.D);
    EXPECT_EQ(DayOfWeek(d), c.Dow);
  }
}

// 2100, like 1900, is a century year and not a leap year, while 2000 is a leap year; a time of
// 24:00:00 and later fails.
TEST(Dates, InvalidDatesAreRejected) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);  // not a leap year
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 1, 0), EConvertError);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(2100));
}

struct FmtCase {
  const char* Pattern;
  int Y, Mo, D, H, Mi, S, Ms;
  const char* Text;
};
// In these rows '/' prints as '-', 'mm' after an hour means minutes, the am/pm marker takes its
// case from the pattern, hour 0 shows as 12, and quoted text is copied as is.
const FmtCase kFormats[] = {
    {"yyyy-mm-dd hh:nn:ss.zzz", 2024, 2, 29, 23, 59, 58, 7, "2024-02-29 23:59:58.007"},
    {"yyyy/mm/dd", 2000, 2, 29, 0, 0, 0, 0, "2000-02-29"},
    {"d mmm yy", 2026, 12, 13, 0, 0, 0, 0, "13 Dec 26"},
    {"dddd, mmmm d, yyyy", 2026, 12, 13, 0, 0, 0, 0, "Sunday, December 13, 2026"},
    {"hh:mm am/pm", 2026, 1, 1, 0, 5, 0, 0, "12:05 am"},
    {"h:nn AM/PM", 2026, 1, 1, 12, 30, 0, 0, "12:30 PM"},
    {"h:nn ampm", 2026, 1, 1, 13, 1, 0, 0, "1:01 PM"},
    {"hh:nn a/p", 2026, 1, 1, 23, 0, 0, 0, "11:00 p"},
    {"'Day' d 'of' m", 2026, 7, 4, 0, 0, 0, 0, "Day 4 of 7"},
};

TEST(Dates, FormatAndParseRoundTrip) {
  for (auto& c : kFormats) {
    SCOPED_TRACE(c.Pattern);
    const TDateTime d = EncodeDateTime(c.Y, c.Mo, c.D, c.H, c.Mi, c.S, c.Ms);
    EXPECT_EQ(FormatDateTime(c.Pattern, d), c.Text);
    TDateTime back;
    ASSERT_TRUE(TryScanDateTime(c.Pattern, c.Text, back));
    // Patterns without a year or without seconds lose those fields; compare what they carry.
    EXPECT_EQ(FormatDateTime(c.Pattern, back), c.Text);
  }
}

// Parsing is strict: an impossible date, one digit where the pattern has two, hour 13 with pm and
// leftover text all fail; a midnight value prints with no time part.
TEST(Dates, ParseRejectsMismatches) {
  TDateTime d;
  EXPECT_FALSE(TryScanDateTime("yyyy-mm-dd", "2023-02-29", d));
  EXPECT_FALSE(TryScanDateTime("yyyy-mm-dd", "2023-02-2", d));
  EXPECT_FALSE(TryScanDateTime("hh:nn am/pm", "13:00 pm", d));
  EXPECT_FALSE(TryScanDateTime("yyyy-mm-dd", "2023-02-01 trailing", d));
  EXPECT_THROW(StrToDateTime("not a date"), EConvertError);
  EXPECT_EQ(StrToDateTime("2024-02-29 12:34:56"), EncodeDateTime(2024, 2, 29, 12, 34, 56, 0));
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29)), "2024-02-29");
}

}  // namespace
}  // namespace kw
