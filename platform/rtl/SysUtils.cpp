/*
 * Provides a printf-like Format engine over typed TVarRec arguments, integer and float parsing,
 * ASCII-only case folding and comparison, trimming, splitting and replacing. It also provides a
 * millisecond tick counter whose source can be swapped. FormatV reads a format string once,
 * consuming arguments in order and raising EConvertError on any mismatch.
 */
#include "platform/rtl/SysUtils.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/TickSource.h"

namespace kw {

namespace {

// Every format error raises with the whole format string quoted, not the failing spec.
[[noreturn]] void BadFormat(std::string_view Fmt) {
  throw EConvertError("Format '" + std::string(Fmt) + "' invalid or incompatible with argument");
}

// The text is never truncated, and a Width of 0 or less leaves it unchanged; Left pads on the
// right.
std::string Pad(std::string S, int Width, bool Left) {
  if (Width > 0 && static_cast<int>(S.size()) < Width) {
    if (Left)
      S.append(Width - S.size(), ' ');
    else
      S.insert(0, Width - S.size(), ' ');
  }
  return S;
}

// Groups are counted from the right of the integer part, so "-1234567.50" becomes "-1,234,567.50".
std::string WithThousands(std::string Digits) {
  std::string out;
  const bool neg = !Digits.empty() && Digits[0] == '-';
  if (neg) Digits.erase(0, 1);
  const auto dot = Digits.find('.');
  std::string ip = Digits.substr(0, dot), fp = dot == std::string::npos ? "" : Digits.substr(dot);
  for (size_t i = 0; i < ip.size(); ++i) {
    if (i && (ip.size() - i) % 3 == 0) out += ',';
    out += ip[i];
  }
  return (neg ? "-" : "") + out + fp;
}

}  // namespace

// Each spec has the form %[-][width][.prec]conv, and a '*' takes its number from the next int64
// argument; extra arguments are ignored and too few raise.
std::string FormatV(std::string_view Fmt, const std::vector<TVarRec>& Args) {
  std::string out;
  size_t arg = 0;
  for (size_t i = 0; i < Fmt.size(); ++i) {
    char c = Fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= Fmt.size()) BadFormat(Fmt);
    if (Fmt[i] == '%') {
      out += '%';
      continue;
    }
    bool left = false;
    if (Fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1, prec = -1;
    // The value stays -1 when no digits follow, but "%.s" gives a precision of 0 because prec is
    // set before this runs.
    auto readNum = [&](int& v) {
      if (i < Fmt.size() && Fmt[i] == '*') {
        if (arg >= Args.size() || !std::holds_alternative<std::int64_t>(Args[arg])) BadFormat(Fmt);
        v = static_cast<int>(std::get<std::int64_t>(Args[arg++]));
        ++i;
        return;
      }
      if (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') {
        v = 0;
        while (i < Fmt.size() && Fmt[i] >= '0' && Fmt[i] <= '9') v = v * 10 + (Fmt[i++] - '0');
      }
    };
    readNum(width);
    if (i < Fmt.size() && Fmt[i] == '.') {
      ++i;
      prec = 0;
      readNum(prec);
    }
    if (i >= Fmt.size() || arg >= Args.size()) BadFormat(Fmt);
    const char conv = Fmt[i];
    const TVarRec& a = Args[arg++];
    std::string piece;
    char buf[128];
    switch (conv) {
      case 's':
      case 'S':
        if (!std::holds_alternative<std::string>(a)) BadFormat(Fmt);
        piece = std::get<std::string>(a);
        // The precision truncates strings, so "%.3s" on "abcdef" gives "abc".
        if (prec >= 0 && static_cast<int>(piece.size()) > prec) piece.resize(prec);
        break;
      case 'd':
      case 'D':
      case 'u':
      case 'U': {
        if (std::holds_alternative<std::int64_t>(a))
          piece = std::to_string(std::get<std::int64_t>(a));
        else if (std::holds_alternative<std::uint64_t>(a))
          piece = std::to_string(std::get<std::uint64_t>(a));
        else
          BadFormat(Fmt);
        // The precision is a minimum digit count, so "%.4d" with -7 gives "-0007".
        if (prec > 0) {  // minimum digits
          const bool neg = piece[0] == '-';
          std::string digits = neg ? piece.substr(1) : piece;
          if (static_cast<int>(digits.size()) < prec) digits.insert(0, prec - digits.size(), '0');
          piece = (neg ? "-" : "") + digits;
        }
        break;
      }
      case 'x':
      case 'X': {
        std::uint64_t v;
        // Signed values go through uint32, so -1 prints as FFFFFFFF; unsigned values keep 64 bits.
        if (std::holds_alternative<std::int64_t>(a))
          v = static_cast<std::uint32_t>(std::get<std::int64_t>(a));
        else if (std::holds_alternative<std::uint64_t>(a))
          v = std::get<std::uint64_t>(a);
        else
          BadFormat(Fmt);
        std::snprintf(buf, sizeof buf, "%0*llX", prec > 0 ? prec : 1, static_cast<unsigned long long>(v));
        piece = buf;
        if (conv == 'x') piece = LowerCase(piece);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'n':
      case 'N':
      case 'm':
      case 'M': {
        double v;
        if (std::holds_alternative<double>(a))
          v = std::get<double>(a);
        else if (std::holds_alternative<std::int64_t>(a))
          v = static_cast<double>(std::get<std::int64_t>(a));
        else
          BadFormat(Fmt);
        // Setting bit 0x20 lower-cases the ASCII letter, so each pair of cases shares one branch.
        const char lc = static_cast<char>(conv | 0x20);
        if (lc == 'e')
          std::snprintf(buf, sizeof buf, "%.*E", prec < 0 ? 15 : prec, v);
        else if (lc == 'g')
          std::snprintf(buf, sizeof buf, "%.*G", prec < 0 ? 15 : prec, v);
        else
          std::snprintf(buf, sizeof buf, "%.*f", prec < 0 ? 2 : prec, v);
        piece = buf;
        if (lc == 'n' || lc == 'm') piece = WithThousands(piece);
        break;
      }
      case 'p':
      case 'P': {
        if (!std::holds_alternative<const void*>(a)) BadFormat(Fmt);
        // Pointers always print as 16 upper-case hex digits.
        std::snprintf(buf, sizeof buf, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(std::get<const void*>(a))));
        piece = buf;
        break;
      }
      default: BadFormat(Fmt);
    }
    // The width is applied after the precision has shaped the text.
    out += Pad(std::move(piece), width, left);
  }
  return out;
}

std::string IntToStr(std::int64_t V) { return std::to_string(V); }

std::string IntToHex(std::uint64_t V, int Digits) {
  char buf[40];
  // A Digits value below 1 counts as 1, and longer values are never cut.
  std::snprintf(buf, sizeof buf, "%0*llX", Digits < 1 ? 1 : Digits, static_cast<unsigned long long>(V));
  return buf;
}

// The text is trimmed, then takes an optional sign and a '$' or "0x" hex prefix, so "-$10" gives
// -16; it is parsed as int64 and then checked against the int range.
bool TryStrToInt(std::string_view S, int& Out) {
  std::string t = Trim(S);
  if (t.empty()) return false;
  bool neg = false;
  size_t p = 0;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    p = 1;
  }
  int base = 10;
  if (p < t.size() && t[p] == '$') {
    base = 16;
    ++p;
  } else if (t.size() > p + 1 && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (p >= t.size()) return false;
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data() + p, t.data() + t.size(), v, base);
  if (ec != std::errc() || ptr != t.data() + t.size()) return false;
  if (neg) v = -v;
  // An unsigned hex value from 0x80000000 to 0xFFFFFFFF wraps, so "$FFFFFFFF" gives -1, while
  // decimal "4294967295" fails.
  if (base == 16 && !neg && v > 0x7FFFFFFF && v <= 0xFFFFFFFF) v = static_cast<std::int32_t>(v);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  Out = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view S) {
  int v;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view S, int Default) {
  int v;
  return TryStrToInt(S, v) ? v : Default;
}

std::string FloatToStr(double V) {
  char buf[64];
  // Uses 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1E+20".
  std::snprintf(buf, sizeof buf, "%.15G", V);
  return buf;
}

bool TryStrToFloat(std::string_view S, double& Out) {
  std::string t = Trim(S);
  if (t.empty()) return false;
  double v;
  // from_chars uses '.' whatever the locale and does not take a leading '+'; infinities and NaN
  // are rejected below.
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  Out = v;
  return true;
}

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Letters are folded to upper case and bytes compared unsigned, so '_' (0x5F) sorts after 'Z' and
// a shorter prefix sorts first.
int CompareText(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }

int CompareStr(std::string_view A, std::string_view B) {
  const int c = A.compare(B);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Space and every control byte count, including tab and CR; the unsigned cast keeps UTF-8 bytes
// out.
static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }
std::string TrimLeft(std::string_view S) {
  size_t i = 0;
  while (i < S.size() && IsTrimmed(S[i])) ++i;
  return std::string(S.substr(i));
}
std::string TrimRight(std::string_view S) {
  size_t n = S.size();
  while (n > 0 && IsTrimmed(S[n - 1])) --n;
  return std::string(S.substr(0, n));
}

bool StartsText(std::string_view Prefix, std::string_view S) {
  return S.size() >= Prefix.size() && SameText(S.substr(0, Prefix.size()), Prefix);
}
bool EndsText(std::string_view Suffix, std::string_view S) {
  return S.size() >= Suffix.size() && SameText(S.substr(S.size() - Suffix.size()), Suffix);
}

std::string StringReplaceAll(std::string_view S, std::string_view From, std::string_view To) {
  // An empty From returns S unchanged, since the search would never advance.
  if (From.empty()) return std::string(S);
  std::string r;
  size_t pos = 0;
  for (;;) {
    const size_t f = S.find(From, pos);
    if (f == std::string_view::npos) break;
    r.append(S.substr(pos, f - pos)).append(To);
    // The search resumes after the match, so replaced text is not scanned again: "aaa" with "aa"
    // replaced by "b" gives "ba".
    pos = f + From.size();
  }
  r.append(S.substr(pos));
  return r;
}

// At least one part is always returned: "" gives {""}, and "a,,b," gives {"a", "", "b", ""}.
std::vector<std::string> SplitString(std::string_view S, char Delimiter) {
  std::vector<std::string> parts;
  size_t pos = 0;
  for (;;) {
    const size_t f = S.find(Delimiter, pos);
    parts.emplace_back(S.substr(pos, f == std::string_view::npos ? std::string_view::npos : f - pos));
    if (f == std::string_view::npos) break;
    pos = f + 1;
  }
  return parts;
}

namespace {
// The source is atomic so that a source set from another thread is seen; null selects
// steady_clock.
std::atomic<TTickSource> gTickSource{nullptr};
}  // namespace

void SetTickSource(TTickSource Source) { gTickSource.store(Source); }

std::uint64_t GetTickCount64() {
  if (TTickSource source = gTickSource.load()) return source();
  using namespace std::chrono;
  // This counts milliseconds of std::chrono::steady_clock since its own epoch.
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Truncating to 32 bits makes this wrap every 2^32 ms, about 49.7 days.
std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(GetTickCount64()); }

}  // namespace kw
