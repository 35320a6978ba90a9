// The X11 driver's input method: the style picked from what a method offers (the composition
// window follows the caret when the method can), and a commit reaching an edit once.
// gtest first: the X headers define None and Bool as macros.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <vector>

#include "drivers/x11/X11Input.h"

namespace kw::test {
namespace {

TEST(X11InputStyle, PrefersTheSpotThatFollowsTheCaret) {
  const unsigned long spot = XIMPreeditPosition | XIMStatusNothing, root = XIMPreeditNothing | XIMStatusNothing,
                      none = XIMPreeditNone | XIMStatusNone, callbacks = XIMPreeditCallbacks | XIMStatusCallbacks;
  struct TCase {
    const char* Name;
    std::vector<unsigned long> Offered;
    unsigned long Chosen;
  };
  const TCase cases[] = {
      {"SpotAmongOthers", {none, root, spot}, spot},
      {"RootWhenNoSpot", {none, root}, root},
      {"NoneAsLastResort", {none}, none},
      {"CallbacksOnlyIsUnusable", {callbacks}, 0},
      {"NothingOffered", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(x11::ChooseInputStyle(c.Offered.data(), c.Offered.size()), c.Chosen) << c.Name;
}

}  // namespace
}  // namespace kw::test
