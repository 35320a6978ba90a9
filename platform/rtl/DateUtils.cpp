/*
 * Converts between calendar fields and TDateTime day counts, and formats and parses those values
 * through the pattern language the header lists. Encoding counts days with DaysFromCivil and
 * shifts them by kDelta, so 1899-12-30 becomes 0. Decoding runs back through Split, which
 * separates a value into a day number and milliseconds since midnight, and then CivilFromDays.
 * FormatDateTime and TryScanDateTime both first turn the pattern into a Token list with Tokenise,
 * expanding c, t, tt, ddddd and dddddd from the TFormatSettings passed in, and then walk that list
 * to emit or consume text.
 */
#include "platform/rtl/DateUtils.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace kw {

// A function-local static built on first call; every function whose FS parameter defaults to
// FormatSettings() sees changes made through this reference.
TFormatSettings& FormatSettings() {
  static TFormatSettings fs;
  return fs;
}

// Gregorian rule: 1900 is not a leap year, while 2000 and 2024 are.
bool IsLeapYear(int Y) { return (Y % 4 == 0) && (Y % 100 != 0 || Y % 400 == 0); }

int DaysInAMonth(int Y, int M) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Out-of-range months give 0 days, so IsValidDate rejects every day of them.
  if (M < 1 || M > 12) return 0;
  return kDays[M - 1] + (M == 2 && IsLeapYear(Y) ? 1 : 0);
}

bool IsValidDate(int Y, int M, int D) { return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysInAMonth(Y, M); }

namespace {
// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int kDelta = 693594;

// Trace for 1899-12-30: y = 1898 gives 1898*365 + 474 - 18 + 4 = 693230, January to November 1899
// add 334, and D adds 30, giving 693594, which is exactly kDelta, so that date encodes to 0.
std::int64_t DaysFromCivil(int Y, int M, int D) {
  // Count of days before year Y, then months, then days; 0001-01-01 is day 1.
  const int y = Y - 1;
  std::int64_t days = std::int64_t{y} * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < M; ++m) days += DaysInAMonth(Y, m);
  return days + D;
}

struct Civil { int Y, M, D; };
// Peels whole 400-year cycles (146097 days), 100-year spans (36524), 4-year spans (1461) and
// single years (365) off the zero-based count t, then walks the months with what remains.
Civil CivilFromDays(std::int64_t N) {  // N: day number with 0001-01-01 = 1
  std::int64_t t = N - 1;
  const std::int64_t y400 = t / 146097; t %= 146097;
  // The quotient reaches 4 only on the last day of a 400-year cycle, its extra leap day, which
  // belongs to the fourth century; clamping to 3 leaves t at 36524.
  std::int64_t y100 = t / 36524; if (y100 == 4) y100 = 3; t -= y100 * 36524;
  const std::int64_t y4 = t / 1461; t %= 1461;
  // Likewise 4 appears only on 31 December of a leap year, and clamping to 3 leaves t = 365, the
  // year's 366th day.
  std::int64_t y1 = t / 365; if (y1 == 4) y1 = 3; t -= y1 * 365;
  int Y = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  int M = 1;
  // t is the zero-based day of the year; for example, t = 60 in a leap year passes January (31)
  // and February (29) and stops at 1 March.
  while (t >= DaysInAMonth(Y, M)) { t -= DaysInAMonth(Y, M); ++M; }
  return {Y, M, static_cast<int>(t) + 1};
}

// Milliseconds since midnight and the day number, with the platform's rule for negative
// dates (the fraction counts forward from the integral day's midnight).
void Split(TDateTime D, std::int64_t& Day, std::int64_t& Ms) {
  // Example: -1.25 splits into day -1 and 21600000 ms, which is 1899-12-29 at 06:00.
  const double ip = std::trunc(D);
  double frac = std::fabs(D - ip);
  Ms = static_cast<std::int64_t>(std::llround(frac * 86400000.0));
  Day = static_cast<std::int64_t>(ip);
  // A fraction that rounds to a full day is carried into the day, away from zero for negative
  // values, so Ms stays below 86400000.
  if (Ms >= 86400000) { Ms -= 86400000; Day += D < 0 ? -1 : 1; }
}
}  // namespace

bool TryEncodeDate(int Y, int M, int D, TDateTime& Out) {
  if (!IsValidDate(Y, M, D)) return false;
  // 1900-01-01 has day number 693596, so it encodes to 2.
  Out = static_cast<double>(DaysFromCivil(Y, M, D) - kDelta);
  return true;
}

bool TryEncodeTime(int H, int Mi, int S, int Ms, TDateTime& Out) {
  if (H < 0 || H > 23 || Mi < 0 || Mi > 59 || S < 0 || S > 59 || Ms < 0 || Ms > 999) {
    // 24:00:00.000 is the only out-of-range time accepted, and it encodes to 1.0, a whole day.
    if (!(H == 24 && Mi == 0 && S == 0 && Ms == 0)) return false;
  }
  Out = (H * 3600000.0 + Mi * 60000.0 + S * 1000.0 + Ms) / 86400000.0;
  return true;
}

TDateTime EncodeDate(int Y, int M, int D) {
  TDateTime r;
  if (!TryEncodeDate(Y, M, D, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int H, int Mi, int S, int Ms) {
  TDateTime r;
  if (!TryEncodeTime(H, Mi, S, Ms, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int Y, int M, int D, int H, int Mi, int S, int Ms) {
  const TDateTime d = EncodeDate(Y, M, D), t = EncodeTime(H, Mi, S, Ms);
  // On negative dates the time counts away from zero, matching Split: day -1 at 06:00 becomes
  // -1.25, not -0.75.
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime Dt, int& Y, int& M, int& D) {
  std::int64_t day, ms;
  Split(Dt, day, ms);
  // Split's day counts from 1899-12-30; adding kDelta turns it back into the day number
  // CivilFromDays expects.
  const Civil c = CivilFromDays(day + kDelta);
  Y = c.Y; M = c.M; D = c.D;
}

void DecodeTime(TDateTime Dt, int& H, int& Mi, int& S, int& Ms) {
  std::int64_t day, ms;
  Split(Dt, day, ms);
  H = static_cast<int>(ms / 3600000); ms %= 3600000;
  Mi = static_cast<int>(ms / 60000); ms %= 60000;
  S = static_cast<int>(ms / 1000);
  Ms = static_cast<int>(ms % 1000);
}

// Day 0 gives (0 + 7 + 6) % 7 + 1 = 7 and day 1 gives 1 (Sunday); the added 7 keeps C++'s negative
// remainders from going below zero, so day -1 gives 6 (Friday).
int DayOfWeek(TDateTime D) {
  std::int64_t day, ms;
  Split(D, day, ms);
  // 1899-12-30 was a Saturday (7).
  return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

// Monday (2) becomes 1 and Sunday (1) becomes 7.
int DayOfTheWeek(TDateTime D) { return (DayOfWeek(D) + 5) % 7 + 1; }

TDateTime DateOf(TDateTime D) { return std::trunc(D); }
// Returns the magnitude of the fraction, so negative values give the same time of day that Split
// reads.
TDateTime TimeOf(TDateTime D) { return std::fabs(D - std::trunc(D)); }

TDateTime Now() {
  const std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  // std::tm holds whole seconds only, so milliseconds come from a second clock read, taken as the
  // remainder within its current second.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count() % 1000;
  return EncodeDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec,
                        static_cast<int>(ms));
}

TDateTime Date() { return DateOf(Now()); }

TDateTime IncMonth(TDateTime D, int Months) {
  int y, m, d;
  DecodeDate(D, y, m, d);
  // Counting months from year 0 lets one division carry across years: 2024-01-31 plus 1 gives
  // total 24289, which is 2024-02, and the day is cut to 29; the time of day is kept.
  int total = y * 12 + (m - 1) + Months;
  y = total / 12; m = total % 12 + 1;
  d = std::min(d, DaysInAMonth(y, m));
  return EncodeDate(y, m, d) + TimeOf(D);
}

// ---- patterns ---------------------------------------------------------------

namespace {

enum TokKind { tkLiteral, tkYear2, tkYear4, tkMonth, tkMonth2, tkMonthShort, tkMonthLong, tkDay, tkDay2, tkDayShort,
               tkDayLong, tkHour, tkHour2, tkMin, tkMin2, tkSec, tkSec2, tkMs, tkMs3, tkAmPm, tkAP, tkAmPmStr };

struct Token {
  TokKind Kind;
  std::string Text;  // literal text, or the am/pm spelling (to keep its case)
};

bool AtI(std::string_view P, size_t i, std::string_view W) {
  return P.size() - i >= W.size() && SameText(P.substr(i, W.size()), W);
}

// Expands c, t, tt, ddddd, dddddd and separators, then tokenises.
void Tokenise(std::string_view P, const TFormatSettings& FS, std::vector<Token>& Out, int Depth = 0) {
  // Limits expansion of settings that themselves contain c, t or ddddd, so a self-referencing
  // format cannot recurse without end; anything deeper is dropped.
  if (Depth > 2) return;
  bool lastWasHour = false;
  size_t i = 0;
  // Adjacent literal characters merge into a single token.
  auto lit = [&](std::string s) {
    if (!Out.empty() && Out.back().Kind == tkLiteral) Out.back().Text += s;
    else Out.push_back({tkLiteral, std::move(s)});
  };
  while (i < P.size()) {
    const char c = P[i];
    const char lc = static_cast<char>(c | 0x20);
    // OR-ing 0x20 folds ASCII capitals to lower case, so a run such as "YyYY" counts as four y's.
    auto run = [&](char ch) { size_t n = 0; while (i + n < P.size() && (P[i + n] | 0x20) == ch) ++n; return n; };
    // Quoted text is copied without its quotes, and an unclosed quote runs to the end of the
    // pattern.
    if (c == '"' || c == '\'') {
      size_t j = P.find(c, i + 1);
      if (j == std::string_view::npos) j = P.size();
      lit(std::string(P.substr(i + 1, j - i - 1)));
      i = j + 1;
      continue;
    }
    // These characters print the configured separators rather than themselves; quote them to get
    // them literally.
    if (c == '/') { lit(std::string(1, FS.DateSeparator)); ++i; continue; }
    if (c == ':') { lit(std::string(1, FS.TimeSeparator)); ++i; continue; }
    // Markers are matched case-insensitively before the letter switch, so their a, m and p are not
    // read as other tokens; the matched text is kept for Spell.
    if (AtI(P, i, "am/pm")) { Out.push_back({tkAmPm, std::string(P.substr(i, 5))}); i += 5; lastWasHour = false; continue; }
    if (AtI(P, i, "a/p")) { Out.push_back({tkAP, std::string(P.substr(i, 3))}); i += 3; lastWasHour = false; continue; }
    if (AtI(P, i, "ampm")) { Out.push_back({tkAmPmStr, ""}); i += 4; lastWasHour = false; continue; }
    switch (lc) {
      case 'y': { size_t n = run('y'); Out.push_back({n <= 2 ? tkYear2 : tkYear4, ""}); i += n; break; }
      case 'm': {
        size_t n = run('m');
        // m or mm after an h token, with only literals, quotes or separators between them, means
        // minutes; otherwise the run length picks the month form, with 3 giving the short name and
        // 4 or more the long name.
        if (lastWasHour && n <= 2) Out.push_back({n == 1 ? tkMin : tkMin2, ""});
        else Out.push_back({n == 1 ? tkMonth : n == 2 ? tkMonth2 : n == 3 ? tkMonthShort : tkMonthLong, ""});
        i += n; lastWasHour = false; continue;
      }
      case 'd': {
        size_t n = run('d');
        // Five d's expand to the short date format and six or more to the long one, tokenised into
        // the same output list.
        if (n == 5) Tokenise(FS.ShortDateFormat, FS, Out, Depth + 1);
        else if (n >= 6) Tokenise(FS.LongDateFormat, FS, Out, Depth + 1);
        else Out.push_back({n == 1 ? tkDay : n == 2 ? tkDay2 : n == 3 ? tkDayShort : tkDayLong, ""});
        i += n; break;
      }
      case 'h': { size_t n = run('h'); Out.push_back({n == 1 ? tkHour : tkHour2, ""}); i += n; lastWasHour = true; continue; }
      case 'n': { size_t n = run('n'); Out.push_back({n == 1 ? tkMin : tkMin2, ""}); i += n; break; }
      case 's': { size_t n = run('s'); Out.push_back({n == 1 ? tkSec : tkSec2, ""}); i += n; break; }
      case 'z': { size_t n = run('z'); Out.push_back({n >= 3 ? tkMs3 : tkMs, ""}); i += n; break; }
      case 'c': {
        // c consumes a single character, so "cc" expands twice.
        ++i;
        Tokenise(FS.ShortDateFormat, FS, Out, Depth + 1);
        lit(" ");
        Tokenise(FS.LongTimeFormat, FS, Out, Depth + 1);
        break;
      }
      case 't': {
        size_t n = run('t');
        Tokenise(n >= 2 ? FS.LongTimeFormat : FS.ShortTimeFormat, FS, Out, Depth + 1);
        i += n; break;
      }
      default:
        lit(std::string(1, c));
        ++i;
        continue;  // a literal between h and m keeps the minute meaning ("hh:mm")
    }
    // Tokens that break out of the switch clear the hour flag here; the branches that continue
    // either set it themselves or, for literals, leave it unchanged.
    lastWasHour = false;
  }
}

bool HasAmPm(const std::vector<Token>& T) {
  for (auto& t : T)
    if (t.Kind == tkAmPm || t.Kind == tkAP || t.Kind == tkAmPmStr) return true;
  return false;
}

std::string Two(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

std::string Spell(const std::string& Form, bool Pm, const std::string& Am, const std::string& PmS) {
  // The settings strings are used only when Form is empty; FormatDateTime always passes the
  // pattern's own text, so the result follows the pattern's case, and "AM/PM" gives "PM".
  if (Form.empty()) return Pm ? PmS : Am;
  // "am/pm": the case of the pattern's first letter decides; "a/p" gives one letter.
  std::string w = Form.size() == 3 ? std::string(1, Pm ? 'p' : 'a') : (Pm ? "pm" : "am");
  return Form[0] >= 'A' && Form[0] <= 'Z' ? UpperCase(w) : w;
}

}  // namespace

std::string FormatDateTime(std::string_view Pattern, TDateTime D, const TFormatSettings& FS) {
  std::vector<Token> toks;
  // An empty pattern formats as c, which is the short date followed by the long time.
  Tokenise(Pattern.empty() ? std::string_view("c") : Pattern, FS, toks);
  int y, m, d, h, mi, s, ms;
  DecodeDate(D, y, m, d);
  DecodeTime(D, h, mi, s, ms);
  const bool ampm = HasAmPm(toks);
  // Any am/pm marker puts every hour token on a 12-hour clock, so 0 becomes 12 and 13 becomes 1.
  int h12 = h % 12;
  if (h12 == 0) h12 = 12;
  const int hh = ampm ? h12 : h;
  const int dow = DayOfWeek(D) - 1;
  std::string r;
  for (auto& t : toks) {
    switch (t.Kind) {
      case tkLiteral: r += t.Text; break;
      case tkYear2: r += Two(y % 100); break;
      // Years below 1000 are padded to four digits, so 987 prints as 0987.
      case tkYear4: { std::string ys = std::to_string(y); r += std::string(ys.size() < 4 ? 4 - ys.size() : 0, '0') + ys; break; }
      case tkMonth: r += std::to_string(m); break;
      case tkMonth2: r += Two(m); break;
      case tkMonthShort: r += FS.ShortMonthNames[m - 1]; break;
      case tkMonthLong: r += FS.LongMonthNames[m - 1]; break;
      case tkDay: r += std::to_string(d); break;
      case tkDay2: r += Two(d); break;
      case tkDayShort: r += FS.ShortDayNames[dow]; break;
      case tkDayLong: r += FS.LongDayNames[dow]; break;
      case tkHour: r += std::to_string(hh); break;
      case tkHour2: r += Two(hh); break;
      case tkMin: r += std::to_string(mi); break;
      case tkMin2: r += Two(mi); break;
      case tkSec: r += std::to_string(s); break;
      case tkSec2: r += Two(s); break;
      case tkMs: r += std::to_string(ms); break;
      // Pads to three digits, so 7 prints as 007.
      case tkMs3: r += (ms < 100 ? (ms < 10 ? "00" : "0") : "") + std::to_string(ms); break;
      case tkAmPm: case tkAP: r += Spell(t.Text, h >= 12, "", ""); break;
      case tkAmPmStr: r += h >= 12 ? FS.TimePMString : FS.TimeAMString; break;
    }
  }
  return r;
}

bool TryScanDateTime(std::string_view Pattern, std::string_view S, TDateTime& Out, const TFormatSettings& FS) {
  std::vector<Token> toks;
  Tokenise(Pattern, FS, toks);
  // Fields the pattern lacks keep these defaults; with no date token the date part stays 0, giving
  // a time of day alone.
  int y = 1899, m = 12, d = 30, h = 0, mi = 0, sec = 0, ms = 0;
  bool haveDate = false;
  int pm = -1;  // -1 no marker, 0 am, 1 pm
  size_t p = 0;
  // Reads digits greedily up to maxDigits and fails below minDigits, so the pattern "hn" reads
  // "915" as hour 91 and minute 5.
  auto num = [&](int minDigits, int maxDigits, int& v) {
    size_t n = 0;
    int acc = 0;
    while (p + n < S.size() && n < static_cast<size_t>(maxDigits) && S[p + n] >= '0' && S[p + n] <= '9')
      acc = acc * 10 + (S[p + n++] - '0');
    if (n < static_cast<size_t>(minDigits)) return false;
    p += n; v = acc;
    return true;
  };
  // The first name in array order that S starts with, compared case-insensitively, wins, and v
  // becomes its one-based index.
  auto name = [&](const auto& Names, int& v) {
    for (size_t k = 0; k < Names.size(); ++k)
      if (AtI(S, p, Names[k])) { p += Names[k].size(); v = static_cast<int>(k) + 1; return true; }
    return false;
  };
  auto word = [&](std::string_view w) {
    if (!AtI(S, p, w)) return false;
    p += w.size();
    return true;
  };
  for (auto& t : toks) {
    bool ok = true;
    int dummy;
    switch (t.Kind) {
      // Literals must match exactly and case-sensitively, unlike names and am/pm markers.
      case tkLiteral: ok = S.substr(p, t.Text.size()) == t.Text; if (ok) p += t.Text.size(); break;
      // Years below 50 fall in the 2000s and the rest in the 1900s, so 49 reads as 2049 and 50 as
      // 1950.
      case tkYear2: ok = num(2, 2, y); if (ok) y += y < 50 ? 2000 : 1900; haveDate = true; break;
      case tkYear4: ok = num(1, 4, y); haveDate = true; break;
      case tkMonth: case tkMonth2: ok = num(t.Kind == tkMonth ? 1 : 2, 2, m); haveDate = true; break;
      case tkMonthShort: ok = name(FS.ShortMonthNames, m); haveDate = true; break;
      case tkMonthLong: ok = name(FS.LongMonthNames, m); haveDate = true; break;
      case tkDay: case tkDay2: ok = num(t.Kind == tkDay ? 1 : 2, 2, d); haveDate = true; break;
      // Day names are consumed but never checked against the date.
      case tkDayShort: ok = name(FS.ShortDayNames, dummy); break;
      case tkDayLong: ok = name(FS.LongDayNames, dummy); break;
      case tkHour: case tkHour2: ok = num(t.Kind == tkHour ? 1 : 2, 2, h); break;
      case tkMin: case tkMin2: ok = num(t.Kind == tkMin ? 1 : 2, 2, mi); break;
      case tkSec: case tkSec2: ok = num(t.Kind == tkSec ? 1 : 2, 2, sec); break;
      case tkMs: case tkMs3: ok = num(t.Kind == tkMs ? 1 : 3, 3, ms); break;
      case tkAmPm: ok = word("am") ? (pm = 0, true) : word("pm") ? (pm = 1, true) : false; break;
      case tkAP: ok = word("a") ? (pm = 0, true) : word("p") ? (pm = 1, true) : false; break;
      case tkAmPmStr: ok = word(FS.TimeAMString) ? (pm = 0, true) : word(FS.TimePMString) ? (pm = 1, true) : false; break;
    }
    if (!ok) return false;
  }
  // Unconsumed trailing text fails the whole scan.
  if (p != S.size()) return false;
  if (pm >= 0) {
    // With a marker the hour must be 1..12; 12 am becomes 0 and 12 pm stays 12.
    if (h < 1 || h > 12) return false;
    h = (h % 12) + (pm ? 12 : 0);
  }
  TDateTime dd = 0, tt;
  // Impossible dates such as 31 February fail here rather than rolling over.
  if (haveDate && !TryEncodeDate(y, m, d, dd)) return false;
  if (!TryEncodeTime(h, mi, sec, ms, tt)) return false;
  Out = dd >= 0 ? dd + tt : dd - tt;
  return true;
}

TDateTime ScanDateTime(std::string_view Pattern, std::string_view S, const TFormatSettings& FS) {
  TDateTime r;
  if (!TryScanDateTime(Pattern, S, r, FS)) throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
  return r;
}

std::string DateToStr(TDateTime D, const TFormatSettings& FS) { return FormatDateTime(FS.ShortDateFormat, D, FS); }
std::string TimeToStr(TDateTime D, const TFormatSettings& FS) { return FormatDateTime(FS.LongTimeFormat, D, FS); }
std::string DateTimeToStr(TDateTime D, const TFormatSettings& FS) {
  // A value with no time part prints its short date alone.
  return FormatDateTime(TimeOf(D) == 0 ? std::string_view("ddddd") : std::string_view("c"), D, FS);
}

TDateTime StrToDate(std::string_view S, const TFormatSettings& FS) {
  TDateTime r;
  if (!TryScanDateTime(FS.ShortDateFormat, S, r, FS)) throw EConvertError("'" + std::string(S) + "' is not a valid date");
  return r;
}

TDateTime StrToDateTime(std::string_view S, const TFormatSettings& FS) {
  TDateTime r;
  // Tries the full c form first, then a bare short date, then the short date with the short time,
  // and the first pattern that matches wins.
  if (TryScanDateTime("c", S, r, FS) || TryScanDateTime(FS.ShortDateFormat, S, r, FS) ||
      TryScanDateTime(FS.ShortDateFormat + " " + FS.ShortTimeFormat, S, r, FS))
    return r;
  throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
}

}  // namespace kw
