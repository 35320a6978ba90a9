/*
 * Decodes and encodes UTF-8 by hand and converts between UTF-8, UTF-32, UTF-16 and GBK. Utf8Next
 * is the single decoder: the length, offset, copy and conversion helpers all walk strings through
 * it, so they share one policy where a malformed byte reads as U+FFFD. The strict UTF-16 and GBK
 * conversions first use FirstInvalid to reject malformed input with its byte offset, and GBK goes
 * through iconv. Pos must be less than S.size() on entry to Utf8Next.
 */
#include "platform/rtl/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace kw {

char32_t Utf8Next(std::string_view S, std::size_t& Pos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(S[i]); };
  const unsigned char c0 = b(Pos);
  if (c0 < 0x80) { ++Pos; return c0; }
  int n;
  char32_t cp, min;
  // The lead byte gives the number of continuation bytes n and the payload bits; min is the
  // smallest code point that needs this length, which is how overlong forms are caught: "\xC0\x80"
  // decodes to 0 < 0x80 and is rejected.
  if ((c0 & 0xE0) == 0xC0) { n = 1; cp = c0 & 0x1F; min = 0x80; }
  else if ((c0 & 0xF0) == 0xE0) { n = 2; cp = c0 & 0x0F; min = 0x800; }
  else if ((c0 & 0xF8) == 0xF0) { n = 3; cp = c0 & 0x07; min = 0x10000; }
  else { ++Pos; return kReplacementChar; }
  // Example "\xC3\xA9": n = 1, cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9 (é), and Pos advances by
  // 2.
  for (int k = 1; k <= n; ++k) {
    if (Pos + k >= S.size() || (b(Pos + k) & 0xC0) != 0x80) { ++Pos; return kReplacementChar; }
    cp = (cp << 6) | (b(Pos + k) & 0x3F);
  }
  // Failures advance one byte only, so the next call resynchronises on the following byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++Pos; return kReplacementChar; }
  Pos += n + 1;
  return cp;
}

void Utf8Append(std::string& Out, char32_t C) {
  // Surrogates are not valid scalar values and cannot be written as UTF-8.
  if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = kReplacementChar;
  if (C < 0x80) Out += static_cast<char>(C);
  else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::string Utf8Encode(char32_t C) {
  std::string s;
  Utf8Append(s, C);
  return s;
}

namespace {
// Offset of the first malformed sequence, or npos.
std::size_t FirstInvalid(std::string_view S) {
  std::size_t p = 0;
  while (p < S.size()) {
    const std::size_t at = p;
    const char32_t c = Utf8Next(S, p);
    // Utf8Next also returns U+FFFD for the correctly encoded U+FFFD itself (EF BF BD, three bytes
    // consumed); only that case is not an error.
    if (c == kReplacementChar && !(p - at == 3 && S.substr(at, 3) == "\xEF\xBF\xBD")) return at;
  }
  return std::string_view::npos;
}
}  // namespace

bool Utf8IsValid(std::string_view S) { return FirstInvalid(S) == std::string_view::npos; }

std::size_t Utf8Length(std::string_view S) {
  std::size_t n = 0, p = 0;
  // Each malformed byte counts as one code point, the same way Utf8Next steps over it.
  while (p < S.size()) { Utf8Next(S, p); ++n; }
  return n;
}

std::size_t Utf8Offset(std::string_view S, std::size_t Index) {
  std::size_t p = 0;
  while (Index > 0 && p < S.size()) { Utf8Next(S, p); --Index; }
  return p;
}

std::string Utf8Copy(std::string_view S, std::size_t Index, std::size_t Count) {
  const std::size_t a = Utf8Offset(S, Index);
  // npos takes the whole remainder; for other counts both offsets clamp at the end, so an Index
  // past the end returns an empty string.
  if (Count == std::string::npos) return std::string(S.substr(a));
  const std::size_t b = a + Utf8Offset(S.substr(a), Count);
  return std::string(S.substr(a, b - a));
}

std::u32string Utf8ToUtf32(std::string_view S) {
  std::u32string r;
  std::size_t p = 0;
  while (p < S.size()) r += Utf8Next(S, p);
  return r;
}

std::string Utf32ToUtf8(std::u32string_view S) {
  std::string r;
  for (char32_t c : S) Utf8Append(r, c);
  return r;
}

std::u16string Utf8ToUtf16(std::string_view S) {
  // Validation comes first because Utf8Next would silently turn bad bytes into U+FFFD.
  const std::size_t bad = FirstInvalid(S);
  if (bad != std::string_view::npos)
    throw EConvertError(Format("Invalid UTF-8 sequence at byte %d", static_cast<int>(bad)));
  std::u16string r;
  std::size_t p = 0;
  while (p < S.size()) {
    char32_t c = Utf8Next(S, p);
    // Code points above the BMP become surrogate pairs: U+1F600 leaves 0xF600, giving 0xD83D and
    // 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      r += static_cast<char16_t>(0xD800 + (c >> 10));
      r += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      r += static_cast<char16_t>(c);
    }
  }
  return r;
}

std::string Utf16ToUtf8(std::u16string_view S) {
  std::string r;
  for (std::size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= S.size() || S[i + 1] < 0xDC00 || S[i + 1] > 0xDFFF)
        throw EConvertError(Format("Invalid UTF-16 surrogate at unit %d", static_cast<int>(i)));
      // Reverses the split: (0xD83D - 0xD800) << 10 plus (0xDE00 - 0xDC00) plus 0x10000 gives
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      throw EConvertError(Format("Invalid UTF-16 surrogate at unit %d", static_cast<int>(i)));
    }
    Utf8Append(r, c);
  }
  return r;
}

namespace {
std::string Iconv(std::string_view S, const char* To, const char* From) {
  iconv_t cd = iconv_open(To, From);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw EConvertError(Format("No conversion from %s to %s", std::string(From), std::string(To)));
  // The initial guess allows for output up to twice the input size; E2BIG doubles it below.
  std::string out(S.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(S.data());
  std::size_t inLeft = S.size(), done = 0;
  for (;;) {
    char* o = out.data() + done;
    std::size_t outLeft = out.size() - done;
    // Once all input is consumed, a null input pointer asks iconv to flush any pending shift
    // state.
    const std::size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &outLeft);
    // done counts bytes written so far; it is kept as an offset because resizing can move the
    // buffer.
    done = out.size() - outLeft;
    if (r != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) { out.resize(out.size() * 2); continue; }
    // The error position is the number of input bytes iconv consumed before failing.
    const int at = static_cast<int>(S.size() - inLeft);
    iconv_close(cd);
    throw EConvertError(Format("Invalid %s sequence at byte %d", std::string(From), at));
  }
  iconv_close(cd);
  out.resize(done);
  return out;
}
}  // namespace

std::string Utf8ToGbk(std::string_view S) {
  // This pre-check reports malformed UTF-8 with the same message as Utf8ToUtf16 rather than
  // iconv's offset.
  const std::size_t bad = FirstInvalid(S);
  if (bad != std::string_view::npos)
    throw EConvertError(Format("Invalid UTF-8 sequence at byte %d", static_cast<int>(bad)));
  return Iconv(S, "GBK", "UTF-8");
}

std::string GbkToUtf8(std::string_view S) { return Iconv(S, "UTF-8", "GBK"); }

}  // namespace kw
