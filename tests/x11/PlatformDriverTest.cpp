// Which driver the environment selects, and the errors when the choice cannot be met.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "drivers/select/PlatformDriver.h"
#include "drivers/x11/X11Driver.h"
#include "tests/x11/XServer.h"

namespace kw::test {
namespace {

// Sets or clears an environment variable for the life of the object.
class TEnv {
 public:
  // Saves any current value first, so the destructor can restore it. A nullopt Value removes the
  // variable instead of setting it empty.
  TEnv(const char* Name, std::optional<std::string> Value) : FName(Name) {
    if (const char* v = std::getenv(Name)) FOld = v;
    if (Value)
      setenv(Name, Value->c_str(), 1);
    else
      unsetenv(Name);
  }
  // A variable that was absent before is removed again, not left set to an empty string.
  ~TEnv() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }

 private:
  // Holds the caller's pointer as given, so the name must outlive the object; here the names are
  // string literals.
  const char* FName;
  std::optional<std::string> FOld;
};

const char* const kNoDisplay = ":987";  // nothing listens there

TEST(PlatformDriver, EnvironmentSelectsTheDriver) {
  struct TCase {
    const char* Name;
    std::optional<std::string> Forced, Display;
    const char* Expected;  // "headless", "x11", or "throws"
    // True only where the selection fell back to headless and is expected to give a reason for it.
    bool Message;
  } cases[] = {
      {"NothingSet", std::nullopt, std::nullopt, "headless", false},
      {"EmptyDisplay", std::nullopt, std::string(""), "headless", false},
      {"DisplayUnreachable", std::nullopt, std::string(kNoDisplay), "headless", true},
      {"ForcedHeadless", std::string("headless"), std::string(kNoDisplay), "headless", false},
      {"ForcedX11Unreachable", std::string("x11"), std::string(kNoDisplay), "throws", false},
      {"ForcedX11NoDisplay", std::string("x11"), std::nullopt, "throws", false},
      {"Unknown", std::string("wayland"), std::nullopt, "throws", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both variables are set for each case and restored at the end of the iteration, on continue
    // as well.
    TEnv forced("KWSKIN_DRIVER", c.Forced), display("DISPLAY", c.Display);
    TDriverChoice choice;
    if (std::string(c.Expected) == "throws") {
      EXPECT_THROW(CreatePlatformDriver(&choice), Exception);
      continue;
    }
    auto d = CreatePlatformDriver(&choice);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(choice.Name, c.Expected);
    // Every case that does not throw expects the headless driver, even when the name is only
    // checked.
    EXPECT_NE(dynamic_cast<THeadlessDriver*>(d.get()), nullptr);
    EXPECT_EQ(!choice.Message.empty(), c.Message) << choice.Message;
  }
}

TEST(PlatformDriver, DisplayGivesTheX11DriverAndItsScreenshot) {
  TXServer server;
  if (!server.Start(320, 200)) {
    KW_SKIP_WITHOUT_X(server.Error());
  }
  // With DISPLAY reaching the server, automatic selection and a forced x11 must agree.
  for (auto forced : {std::optional<std::string>(), std::optional<std::string>("x11")}) {
    TEnv f("KWSKIN_DRIVER", forced), display("DISPLAY", server.Name());
    TDriverChoice choice;
    auto d = CreatePlatformDriver(&choice);
    EXPECT_EQ(choice.Name, "x11");
    ASSERT_NE(dynamic_cast<TX11Driver*>(d.get()), nullptr);
    TBitmap32 shot;
    ASSERT_TRUE(CaptureScreen(d.get(), shot));
    EXPECT_EQ(shot.GetWidth(), 320);
    EXPECT_EQ(shot.GetHeight(), 200);
    auto mons = d->GetMonitors();
    ASSERT_FALSE(mons.empty());
    // The bounds match the 320x200 size passed to Start.
    EXPECT_EQ(mons[0].Bounds, TRect(0, 0, 320, 200));
    EXPECT_EQ(mons[0].WorkArea, mons[0].Bounds);  // no window manager publishes a work area
    EXPECT_EQ(mons[0].Dpi, 96);
  }
  THeadlessDriver headless;
  TBitmap32 none;
  // The headless driver has no screen, so capturing reports failure.
  EXPECT_FALSE(CaptureScreen(&headless, none));
}

}  // namespace
}  // namespace kw::test
