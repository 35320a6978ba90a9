#pragma once
// A private X server for the tests: Xvfb on a free display number (learnt through
// -displayfd), and optionally xcompmgr and a window manager on it. Both are ended when the object goes.
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kw::test {

class TXServer {
 public:
  ~TXServer();
  // Starts Xvfb; false (with Error set) when it cannot start at all.
  bool Start(int Width = 1280, int Height = 800);
  const std::string& Name() const { return FName; }
  const std::string& Error() const { return FError; }
  // Starts or stops the compositing manager and waits until the screen's compositing
  // selection is owned (or released).
  bool SetCompositor(bool On);
  bool CompositorOn() const { return FComp > 0; }
  // Starts or stops a window manager (openbox) and waits until it announces itself through
  // _NET_SUPPORTING_WM_CHECK (or is gone).
  bool SetWindowManager(bool On);
  bool WindowManagerOn() const { return FWm > 0; }

 private:
  bool WaitCompositor(bool Owned);
  bool WaitWindowManager(bool Running);
  pid_t FXvfb = 0, FComp = 0, FWm = 0;
  std::string FName, FError;
};

// A missing X server, compositor, window manager or session bus skips the case on a
// developer's machine; where the suite must run (CI exports KW_REQUIRE_X11=1, and ./run deps
// installs them) it fails instead, so a broken setup cannot pass as skipped.
#define KW_SKIP_WITHOUT_X(Why)                 \
  if (std::getenv("KW_REQUIRE_X11"))           \
    FAIL() << "needed by this suite: " << Why; \
  else                                         \
    GTEST_SKIP() << Why

// Runs a program with Args on the server (DISPLAY set), feeding Input to its stdin; its
// stdout is collected while Pump() runs, so that the program may talk to us over X.
// Returns the exit status, or -1 when it did not finish within TimeoutMs.
template <class TPump>
int RunClient(const std::string& Display, const std::vector<std::string>& Args, const std::string& Input,
              std::string& Output, int TimeoutMs, TPump Pump);

}  // namespace kw::test

#include "tests/x11/XServerImpl.h"
