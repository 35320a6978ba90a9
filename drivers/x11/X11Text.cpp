/*
 * Converts X key symbols, drop data and desktop settings into the forms the rest of the program
 * uses, with no server connection. Key symbols become virtual-key codes or UTF-8 text through
 * range tests and a switch. A text/uri-list is split into lines, kept only where it is a local
 * file URI, then percent-decoded by the private helpers. The resource-manager string and the
 * XSETTINGS blob are each scanned for one value. Each function depends only on its arguments and
 * signals unusable input with an empty result, a default or false.
 */
#include "drivers/x11/X11Text.h"

#include <X11/keysym.h>

#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/rtl/Utf8.h"
#include "platform/win/WinTypes.h"

namespace kw {

// Letter keysyms map to the upper-case codes whatever the shift state, so XK_a and XK_A both give
// 'A'. Uppercase letters and digits are returned unchanged because their keysym values equal their
// ASCII codes. F1..F24 and keypad 0..9 are contiguous in both numbering schemes, so an offset is
// enough.
int KeySymToVirtualKey(unsigned long K) {
  if (K >= XK_a && K <= XK_z) return int('A' + (K - XK_a));
  if (K >= XK_A && K <= XK_Z) return int(K);
  if (K >= XK_0 && K <= XK_9) return int(K);
  if (K >= XK_F1 && K <= XK_F24) return VK_F1 + int(K - XK_F1);
  if (K >= XK_KP_0 && K <= XK_KP_9) return VK_NUMPAD0 + int(K - XK_KP_0);
  switch (K) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    // Key messages carry the side-neutral codes, as applications test for them.
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift: return VK_MENU;
    case XK_Pause: return VK_PAUSE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior:
    case XK_KP_Prior: return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next: return VK_NEXT;
    case XK_End:
    case XK_KP_End: return VK_END;
    case XK_Home:
    case XK_KP_Home: return VK_HOME;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Insert:
    case XK_KP_Insert: return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_KP_Multiply: return 0x6A;
    case XK_KP_Add: return 0x6B;
    case XK_KP_Subtract: return 0x6D;
    case XK_KP_Decimal: return 0x6E;
    case XK_KP_Divide: return 0x6F;
    case XK_Num_Lock: return 0x90;
    case XK_Scroll_Lock: return 0x91;
    // Each punctuation key's shifted and unshifted symbols share one code, so ';' and ':' both
    // give 0xBA.
    case XK_semicolon:
    case XK_colon: return 0xBA;
    case XK_equal:
    case XK_plus: return 0xBB;
    case XK_comma:
    case XK_less: return 0xBC;
    case XK_minus:
    case XK_underscore: return 0xBD;
    case XK_period:
    case XK_greater: return 0xBE;
    case XK_slash:
    case XK_question: return 0xBF;
    case XK_grave:
    case XK_asciitilde: return 0xC0;
    case XK_bracketleft:
    case XK_braceleft: return 0xDB;
    case XK_backslash:
    case XK_bar: return 0xDC;
    case XK_bracketright:
    case XK_braceright: return 0xDD;
    case XK_apostrophe:
    case XK_quotedbl: return 0xDE;
  }
  return 0;
}

// For example, XK_eacute (0xE9) gives U+00E9, and the direct symbol 0x10020AC gives U+20AC.
std::string KeySymToUtf8(unsigned long K) {
  char32_t c = 0;
  if ((K >= 0x20 && K <= 0x7E) || (K >= 0xA0 && K <= 0xFF))
    c = char32_t(K);  // Latin-1 symbols are their code points
  else if ((K & 0xFF000000u) == 0x01000000u)
    c = char32_t(K & 0x00FFFFFFu);  // direct Unicode symbols
  else if (K >= XK_KP_0 && K <= XK_KP_9)
    c = char32_t('0' + (K - XK_KP_0));
  else if (K == XK_KP_Space)
    c = ' ';
  // The 0x1000000 branch can yield any 24-bit value, so control characters, DEL, surrogates and
  // values past U+10FFFF are rejected here rather than encoded.
  if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return Utf8Encode(c);
}

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Fails, leaving Out partial, on a '%' without two hex digits after it, so "a%2" and "a%zz" both
// drop the entry.
bool PercentDecode(std::string_view In, std::string& Out) {
  Out.clear();
  for (std::size_t i = 0; i < In.size(); ++i) {
    if (In[i] != '%') {
      Out += In[i];
      continue;
    }
    // For "%41" at the end of "/x%41", i is 2 and size is 5, so 4 < 5 passes and both digit reads
    // stay in range.
    if (i + 2 >= In.size()) return false;
    int hi = HexDigit(In[i + 1]), lo = HexDigit(In[i + 2]);
    if (hi < 0 || lo < 0) return false;
    char c = char(hi * 16 + lo);
    if (c == '\0') return false;  // a NUL would cut the path short further down
    Out += c;
    i += 2;
  }
  return true;
}

}  // namespace

std::vector<std::string> ParseUriList(std::string_view Text) {
  std::vector<std::string> files;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    std::size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    constexpr std::string_view scheme = "file://";
    if (line.size() < scheme.size()) continue;
    bool isFile = true;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(line[i])) != scheme[i]) isFile = false;
    if (!isFile) continue;
    line.remove_prefix(scheme.size());
    std::size_t slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    std::string_view host = line.substr(0, slash);
    if (!host.empty() && host != "localhost") continue;  // another machine's file
    std::string path;
    if (!PercentDecode(line.substr(slash), path)) continue;
    // Entries that decode to invalid UTF-8 are dropped, so callers receive only valid UTF-8 paths.
    if (!Utf8IsValid(path)) continue;
    files.push_back(std::move(path));
  }
  return files;
}

// Only the first line that starts exactly with "Xft.dpi:" counts, and leading space before the key
// prevents a match. Example: "Xft.dpi:\t143.7\r" gives 144, while "Xft.dpi: 96x" or "Xft.dpi: 20"
// give Default.
int ParseXftDpi(std::string_view Resources, int Default) {
  constexpr std::string_view key = "Xft.dpi:";
  std::size_t pos = 0;
  while (pos < Resources.size()) {
    std::size_t end = Resources.find('\n', pos);
    if (end == std::string_view::npos) end = Resources.size();
    std::string_view line = Resources.substr(pos, end - pos);
    pos = end + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Digits with an optional fraction; anything else makes the value unusable.
    double v = 0;
    std::size_t i = 0;
    bool digits = false;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 9) v = v * 10 + (line[i++] - '0'), digits = true;
    if (i < line.size() && line[i] == '.') {
      double scale = 0.1;
      for (++i; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, scale /= 10) v += (line[i] - '0') * scale;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // Only 24..960 is accepted, which keeps lround far from int overflow.
    if (!digits || i != line.size() || v < 24 || v > 960) return Default;
    return int(std::lround(v));
  }
  return Default;
}

// Example: a setting whose name is 5 bytes long takes 4 + 8 + 4 bytes before its value, because
// the name is padded to 8.
bool ParseXSettingsInt(std::string_view Blob, std::string_view Name, int& Out) {
  // Header: byte order, 3 pad, serial, count; then each setting: type, pad, name length,
  // name padded to 4, last-change serial, value (int: 4 bytes; string: length + bytes
  // padded to 4; colour: 4 x 2 bytes).
  if (Blob.size() < 12) return false;
  const bool msb = Blob[0] == 1;
  // The first byte must be 0 (LSB first) or 1 (MSB first). The serial at offset 4 is never read,
  // and the setting count is at offset 8.
  if (Blob[0] != 0 && Blob[0] != 1) return false;
  auto u16 = [&](std::size_t At) {
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(Blob[At + i])); };
    return msb ? (b(0) << 8 | b(1)) : (b(1) << 8 | b(0));
  };
  auto u32 = [&](std::size_t At) {
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(Blob[At + i])); };
    return msb ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
  };
  auto pad4 = [](std::size_t N) { return (N + 3) & ~std::size_t(3); };
  const std::uint32_t count = u32(8);
  std::size_t at = 12;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Every earlier check keeps at <= Blob.size(), so these subtractions cannot wrap.
    if (Blob.size() - at < 4) return false;
    const unsigned type = static_cast<unsigned char>(Blob[at]);
    const std::size_t nameLen = u16(at + 2);
    at += 4;
    if (Blob.size() - at < pad4(nameLen) + 4) return false;
    std::string_view name = Blob.substr(at, nameLen);
    at += pad4(nameLen) + 4;  // name, last-change serial
    std::size_t valueLen;
    switch (type) {
      case 0: valueLen = 4; break;
      case 1:
        if (Blob.size() - at < 4) return false;
        // A string value is its 4-byte length followed by its bytes padded to 4, e.g. length 5
        // takes 4 + 8 bytes.
        valueLen = 4 + pad4(u32(at));
        break;
      case 2: valueLen = 8; break;
      default: return false;  // unknown types have no known length
    }
    if (Blob.size() - at < valueLen) return false;
    if (name == Name) {
      if (type != 0) return false;
      // Cast through int32_t so that values stored as 0xFFFFFFFF come back as -1.
      Out = int(std::int32_t(u32(at)));
      return true;
    }
    at += valueLen;
  }
  return false;
}

}  // namespace kw
