#pragma once
// Text-level pieces of the X11 driver that need no connection: key symbols to virtual keys,
// dropped-file lists, the DPI setting of the resource database and XSETTINGS values.
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// Virtual-key code of an X key symbol (unshifted), 0 when the key has none.
int KeySymToVirtualKey(unsigned long KeySym);
// The character a key symbol types (UTF-8), empty for function and modifier keys.
std::string KeySymToUtf8(unsigned long KeySym);
// Local file paths of a text/uri-list: comments and non-file URIs are skipped, file:// URIs
// with an empty or "localhost" host are percent-decoded. Malformed escapes drop the entry.
std::vector<std::string> ParseUriList(std::string_view Text);
// Xft.dpi from a resource-manager string; Default when absent or unusable.
int ParseXftDpi(std::string_view Resources, int Default = 96);
// An integer setting (such as "Net/DoubleClickTime") of an XSETTINGS blob, as the settings
// manager publishes it in _XSETTINGS_SETTINGS; false when absent, not an integer, or the
// blob is malformed.
bool ParseXSettingsInt(std::string_view Blob, std::string_view Name, int& Out);

}  // namespace kw
