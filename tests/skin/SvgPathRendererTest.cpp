// The stand-alone path renderer: strict reading with its fixed error texts, and drawing where
// the path says (no shifted pairs), arcs included.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/SysUtils.h"
#include "src/engines/uKwSkinGraphics.h"
#include "tests/skin/PixelAssert.h"

namespace kw::test {
namespace {

TEST(SvgPathRenderer, RejectsWhatItCannotRead) {
  struct {
    const char* Path;
    const char* Message;  // "" = the number-conversion error
  } const cases[] = {
      {"L0 0", "Unknown first command (L)"},
      {"  x", "Unknown first command (x)"},
      {"M0 0 L1 1,2 2", "Unknown command (,)"},
      {"M0 0 L1 1 X2 2", "Unknown command (X)"},
      {"M0 0 L1", "No Data"},
      {"M0 0 A1 1 0 1", "No Data"},
      {"M0 0 Z 5 5", "Unknown command (5)"},
      {"M- 0", ""},
  };
  TBitmap32 b(8, 8);
  TKwSVGPathRenderer r(&b);
  for (const auto& c : cases) {
    try {
      r.RenderPath(c.Path);
      ADD_FAILURE() << c.Path << " raised nothing";
    } catch (const EConvertError&) {
      EXPECT_STREQ(c.Message, "") << c.Path;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Path;
    }
  }
  EXPECT_NO_THROW(r.RenderPath(" \t"));
}

TEST(SvgPathRenderer, DrawsWherePathSays) {
  struct {
    const char* Path;
    int X, Y;
    bool Filled;
  } const probes[] = {
      // Pairs after the first move are not shifted: the square starts at x = 2.
      {"M2 2 L10 2 L10 10 L2 10 Z", 2, 5, true}, {"M2 2 L10 2 L10 10 L2 10 Z", 10, 5, false},
      {"m2 2 l8 0 0 8 -8 0 z", 9, 9, true},      {"M2 2 H10 V10 H2 Z", 3, 9, true},
      {"M2 8 A4 4 0 0 1 10 8 Z", 6, 5, true},  // the arc bulges up
      {"M2 8 A4 4 0 0 0 10 8 Z", 6, 5, false},   {"M0 0 L4 0 L4 4 Z M8 8 L12 8 L12 12 L8 12 Z", 10, 10, true},
  };
  for (const auto& p : probes) {
    TBitmap32 b(12, 12);
    TKwSVGPathRenderer r(&b);
    r.SetColors({pcFill});
    r.SetFillColor(0x0000FF);  // red
    r.SetPath(p.Path);
    EXPECT_TRUE(Near(b.GetPixel(p.X, p.Y), p.Filled ? 0xFFFF0000 : 0)) << p.Path << " at " << p.X << "," << p.Y;
  }
}

}  // namespace
}  // namespace kw::test
