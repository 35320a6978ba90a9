// XSETTINGS blobs as settings managers publish them, in either byte order, and broken ones.
#include <gtest/gtest.h>

#include "drivers/x11/X11Text.h"
#include "tests/x11/XSettingsBlob.h"

namespace kw::test {
namespace {

TEST(XSettings, IntegersAreFoundPastOtherSettingsInEitherByteOrder) {
  for (bool msb : {false, true}) {
    SCOPED_TRACE(msb ? "MSB" : "LSB");
    std::string blob = TBlob(msb)
                           .Str("Net/ThemeName", "Adwaita-dark")
                           .Colour("Gtk/Color")
                           .Int("Net/CursorBlinkTime", 1200)
                           .Int("Net/DoubleClickTime", 350)
                           .Bytes();
    int v = 0;
    EXPECT_TRUE(ParseXSettingsInt(blob, "Net/DoubleClickTime", v));
    EXPECT_EQ(v, 350);
    EXPECT_FALSE(ParseXSettingsInt(blob, "Net/ThemeName", v)) << "a string is not an integer";
    EXPECT_FALSE(ParseXSettingsInt(blob, "Net/DndDragThreshold", v));
  }
}

TEST(XSettings, BrokenBlobsGiveNothing) {
  const std::string good = TBlob(false).Str("Net/ThemeName", "x").Int("Net/DoubleClickTime", 350).Bytes();
  std::string badOrder = good;
  badOrder[0] = 7;
  std::string hugeString = good;
  hugeString[12 + 4 + 16 + 4] = '\xff';  // the string's length, far past the end
  std::string hugeCount = good;
  hugeCount[8] = '\xff';
  const std::string cases[] = {"", good.substr(0, 11), good.substr(0, good.size() - 2), badOrder, hugeString};
  for (auto& c : cases) {
    int v = -1;
    EXPECT_FALSE(ParseXSettingsInt(c, "Net/DoubleClickTime", v)) << c.size();
    EXPECT_EQ(v, -1);
  }
  // More settings announced than present: the ones there still count.
  int v = 0;
  EXPECT_TRUE(ParseXSettingsInt(hugeCount, "Net/DoubleClickTime", v));
}

}  // namespace
}  // namespace kw::test
