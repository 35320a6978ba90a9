/*
 * Picks the window driver for the process from KWSKIN_DRIVER and DISPLAY, fills an optional
 * TDriverChoice with the name taken and any fallback note, and offers a screen capture that only
 * the x11 driver can serve.
 */
#include "drivers/select/PlatformDriver.h"

#include <cstdlib>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/rtl/SysUtils.h"
#ifdef KW_HAVE_X11
#include "drivers/x11/X11Driver.h"
#endif

namespace kw {

std::unique_ptr<IWinDriver> CreatePlatformDriver(TDriverChoice* Choice) {
  const char* forced = std::getenv("KWSKIN_DRIVER");
  const char* display = std::getenv("DISPLAY");
  // An empty KWSKIN_DRIVER counts as unset; then a non-empty DISPLAY alone selects x11, and with
  // neither set the choice is headless.
  std::string want = forced && *forced ? forced : (display && *display ? "x11" : "headless");
  TDriverChoice local;
  TDriverChoice& c = Choice ? *Choice : local;
  // Clears any earlier name and message so a reused struct reports only this choice; local absorbs
  // the writes when Choice is null.
  c = {};
  if (want == "headless") {
    c.Name = want;
    return std::make_unique<THeadlessDriver>();
  }
  if (want != "x11") throw EInvalidArgument("Unknown driver \"" + want + "\" in KWSKIN_DRIVER (use headless or x11)");
#ifdef KW_HAVE_X11
  try {
    auto d = std::make_unique<TX11Driver>();
    c.Name = "x11";
    return d;
  } catch (const EX11Error& e) {
    // An explicit request for x11 passes the failure on; only an x11 implied by DISPLAY falls back
    // to headless.
    if (forced && *forced) throw;
    c.Name = "headless";
    c.Message = std::string(e.what()) + "; running headless";
    return std::make_unique<THeadlessDriver>();
  }
#else
  if (forced && *forced) throw EInvalidArgument("This build has no x11 driver");
  c.Name = "headless";
  c.Message = "This build has no x11 driver; running headless";
  return std::make_unique<THeadlessDriver>();
#endif
}

bool CaptureScreen(IWinDriver* Driver, TBitmap32& Out) {
#ifdef KW_HAVE_X11
  // dynamic_cast yields null for any other driver, headless included, so the result is false
  // there.
  if (auto* x = dynamic_cast<TX11Driver*>(Driver)) {
    x->Screenshot(Out);
    return true;
  }
#endif
  (void)Driver;
  (void)Out;
  return false;
}

}  // namespace kw
