// Key symbols, dropped-file lists and the DPI resource: the connection-free parts.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "drivers/x11/X11Text.h"
#include "platform/win/WinTypes.h"

namespace kw::test {
namespace {

// Letters map to their uppercase virtual key whatever the symbol's case. Keypad Enter and keypad
// arrows map like the main keys. A symbol with no mapping gives 0.
TEST(X11Keys, SymbolsMapToVirtualKeys) {
  struct TCase {
    unsigned long Sym;
    int Vk;
  } cases[] = {
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_0, '0'},
      {XK_F1, VK_F1},
      {XK_F12, VK_F12},
      {XK_KP_0, VK_NUMPAD0},
      {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN},
      {XK_ISO_Left_Tab, VK_TAB},
      {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL},
      {XK_Alt_R, VK_MENU},
      {XK_KP_Left, VK_LEFT},
      {XK_Delete, VK_DELETE},
      {XK_Prior, VK_PRIOR},
      {XK_Super_L, VK_LWIN},
      {XK_minus, 0xBD},
      {XK_udiaeresis, 0},
      {XK_VoidSymbol, 0},
  };
  for (auto& c : cases) EXPECT_EQ(KeySymToVirtualKey(c.Sym), c.Vk) << std::hex << c.Sym;
}

// Printing symbols give their UTF-8 text, and keypad digits give their digit. Control, function
// and modifier keys give the empty string. A symbol of 0x01000000 plus a code point types that
// code point only when it is a valid scalar value.
TEST(X11Keys, SymbolsTypeTheirCharacters) {
  struct TCase {
    unsigned long Sym;
    const char* Text;
  } cases[] = {
      {XK_a, "a"},
      {XK_udiaeresis, "\xC3\xBC"},
      {0x010020AC, "\xE2\x82\xAC"},  // euro, direct Unicode
      {XK_KP_7, "7"},
      {XK_Return, ""},
      {XK_F1, ""},
      {XK_Shift_L, ""},
      {0x0100D800, ""},
      {0x01110000, ""},  // surrogate, past U+10FFFF
  };
  for (auto& c : cases) EXPECT_EQ(KeySymToUtf8(c.Sym), c.Text) << std::hex << c.Sym;
}

// Only file URIs with an empty or localhost host count, and the scheme matches in any case. Lines
// end with CRLF or LF, and the last one may lack an ending. Any bad escape, encoded NUL or invalid
// UTF-8 drops that whole entry.
TEST(X11UriList, LocalFilesAreDecodedAndTheRestSkipped) {
  struct TCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Files;
  } cases[] = {
      {"Plain", "file:///tmp/a.txt\r\n", {"/tmp/a.txt"}},
      {"NoFinalNewline", "file:///x\r\nfile:///y", {"/x", "/y"}},
      {"Localhost", "file://localhost/home/u/f", {"/home/u/f"}},
      {"SchemeCase", "FILE:///up", {"/up"}},
      {"Escapes", "file:///a%20b/%C3%A9t%C3%A9", {"/a b/\xC3\xA9t\xC3\xA9"}},
      {"CommentsAndBlank", "# from a file manager\r\n\r\nfile:///k\n", {"/k"}},
      {"OtherHost", "file://server/share/f\nfile:///ok", {"/ok"}},
      {"OtherScheme", "http://example.org/f\nsmb://x/y", {}},
      {"TruncatedEscape", "file:///bad%2\nfile:///bad%\nfile:///good", {"/good"}},
      {"NotHex", "file:///bad%zz", {}},
      {"EncodedNul", "file:///a%00b", {}},
      {"InvalidUtf8", "file:///%FF%FE", {}},
      {"NoPath", "file://", {}},
  };
  for (auto& c : cases) EXPECT_EQ(ParseUriList(c.Text), c.Files) << c.Name;
}

TEST(X11Resources, XftDpi) {
  struct TCase {
    const char* Text;
    int Dpi;
  } cases[] = {
      {"", 96},
      {"Xft.dpi:\t120\n", 120},
      {"Xcursor.size: 24\nXft.dpi: 144\nXft.hinting: 1\n", 144},
      {"Xft.dpi: 96.6\n", 97},
      {"Xft.dpi:\n", 96},
      {"Xft.dpi: abc\n", 96},
      {"Xft.dpi: 12x\n", 96},
      {"Xft.dpi: 0\n", 96},
      {"Xft.dpi: 99999999999999\n", 96},
      {"Xft.dpis: 200\n", 96},
      {"*Xft.dpi: 200\n", 96},  // a pattern, not the value the server merged
  };
  for (auto& c : cases) EXPECT_EQ(ParseXftDpi(c.Text), c.Dpi) << c.Text;
}

}  // namespace
}  // namespace kw::test
