#pragma once
// Date and time as days since 1899-12-30 (the fraction is the time of day), format
// settings, and the component library's format patterns in both directions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

using TDateTime = double;

struct TFormatSettings {
  char DateSeparator = '-';
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  // Sunday first, as DayOfWeek counts.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

  // The fixed, locale-independent settings above; tests and files rely on them.
  static TFormatSettings Invariant() { return {}; }
};

// The process-wide settings (starts as the invariant ones).
TFormatSettings& FormatSettings();

bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);
bool IsValidDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Out);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Out);
// Raise EConvertError ("Invalid argument to date encode" / "... time encode").
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec);
void DecodeDate(TDateTime D, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime D, int& Hour, int& Min, int& Sec, int& MSec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime D);
// ISO: 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime D);
TDateTime DateOf(TDateTime D);
TDateTime TimeOf(TDateTime D);
TDateTime Now();
TDateTime Date();
TDateTime IncMonth(TDateTime D, int Months);

// Patterns: y yy yyyy, m mm mmm mmmm, d dd ddd dddd, h hh, n nn, s ss, z zzz,
// am/pm a/p ampm, c, t, tt, ddddd, dddddd, / and : as separators, "…" and '…' literals.
// m right after an h token means minutes.
std::string FormatDateTime(std::string_view Pattern, TDateTime D, const TFormatSettings& FS = FormatSettings());
// Parses S by the same patterns; false when S does not match.
bool TryScanDateTime(std::string_view Pattern, std::string_view S, TDateTime& Out,
                     const TFormatSettings& FS = FormatSettings());
// Raises EConvertError ("'%s' is not a valid date and time").
TDateTime ScanDateTime(std::string_view Pattern, std::string_view S, const TFormatSettings& FS = FormatSettings());
std::string DateToStr(TDateTime D, const TFormatSettings& FS = FormatSettings());
std::string TimeToStr(TDateTime D, const TFormatSettings& FS = FormatSettings());
std::string DateTimeToStr(TDateTime D, const TFormatSettings& FS = FormatSettings());
TDateTime StrToDate(std::string_view S, const TFormatSettings& FS = FormatSettings());
TDateTime StrToDateTime(std::string_view S, const TFormatSettings& FS = FormatSettings());

}  // namespace kw
