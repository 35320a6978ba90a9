#pragma once
// What the X11 form tests share: a private server, a driver and window system on it, a second
// client (Peer) that looks at the X side, pumping with a deadline, and the two views of a
// window's rectangle. Each suite's SetUp starts the server its way.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "tests/x11/XServer.h"

namespace kw::test {

template <class TBase>
class TX11FormFixture : public TBase {
 protected:
  void TearDown() override {
    if (Scope) {
      SetApplication(nullptr);
      SetScreen(nullptr);
      Scope.reset();
    }
    Drv.reset();
    if (Peer) XCloseDisplay(Peer);
    Server.reset();
  }
  void Pump() {
    MSG m;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  bool PumpUntil(const std::function<bool()>& Pred, int TimeoutMs = 4000) {
    for (std::uint64_t end = NowMs() + std::uint64_t(TimeoutMs);;) {
      Pump();
      if (Pred()) return true;
      if (NowMs() > end) return false;
      Drv->WaitEvents(Drv->Now() + 10);
    }
  }
  // The X window's rectangle on the root window, while it is viewable.
  std::optional<TRect> XRect(HWND H) {
    Window x = Drv->XWindowOf(H);
    XWindowAttributes a;
    if (!x || !XGetWindowAttributes(Peer, x, &a) || a.map_state != IsViewable) return std::nullopt;
    Window child;
    int rx, ry;
    XTranslateCoordinates(Peer, x, DefaultRootWindow(Peer), 0, 0, &rx, &ry, &child);
    return TRect(rx, ry, rx + a.width, ry + a.height);
  }
  TRect CoreRect(HWND H) {
    RECT r;
    GetWindowRect(H, r);
    return r;
  }

  std::unique_ptr<TXServer> Server;
  std::unique_ptr<TX11Driver> Drv;
  std::optional<TWinSystemScope> Scope;
  Display* Peer = nullptr;
};

}  // namespace kw::test
