// The menu-like dialog on a real X server: while it is armed, a press on a window of another
// client (which the application never sees without the pointer grab) closes it once; a press
// inside leaves it armed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/popups/uKwLikeMenuDlg.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/x11/XServer.h"

// X11 last: its macros (None, Bool, Status) must not meet the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace kw::test {
namespace {

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

TEST(LikeMenuDlgX11, PressOnAnotherClientsWindowCloses) {
  TXServer server;
  if (!server.Start()) {
    KW_SKIP_WITHOUT_X("Xvfb cannot start here: " << server.Error());
  }
  auto drv = std::make_unique<TX11Driver>(server.Name());
  TWinSystemScope scope(drv.get());
  Display* peer = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(peer, nullptr);
  XSetErrorHandler(IgnoreXErrors);
  // The other client's window, far from ours.
  Window other = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 800, 500, 200, 150, 0, 0, 0xFFFFFF);
  XSelectInput(peer, other, ButtonPressMask);
  XMapWindow(peer, other);
  XSync(peer, False);
  SetScreen(std::make_unique<TScreen>(nullptr));
  SetApplication(std::make_unique<TApplication>(nullptr));
  auto pump = [&](int Ms, auto Done) {
    const std::uint64_t end = drv->Now() + Ms;
    while (drv->Now() < end && !Done()) {
      ProcessMessages();
      drv->WaitEvents(drv->Now() + 10);
    }
  };
  auto* popup = new TForm(GetApplication());
  popup->SetBorderStyle(bsNone);
  popup->SetBounds(100, 100, 200, 150);
  int outside = 0;
  auto* dlg = new TKwLikeMenuDlg(popup);
  dlg->SetOnMouseClickOutside([&](TObject*) { ++outside; });
  popup->Show();
  pump(3000, [&] {
    Window x = drv->XWindowOf(popup->GetHandle());
    XWindowAttributes a;
    return x && XGetWindowAttributes(peer, x, &a) && a.map_state == IsViewable;
  });
  dlg->Capture(popup);
  auto click = [&](int X, int Y) {
    XTestFakeMotionEvent(peer, -1, X, Y, CurrentTime);
    XSync(peer, False);
    pump(300, [] { return false; });  // the watch sees the pointer where it now is
    XTestFakeButtonEvent(peer, 1, True, CurrentTime);
    XTestFakeButtonEvent(peer, 1, False, CurrentTime);
    XSync(peer, False);
    pump(500, [&] { return outside > 0; });
  };
  click(200, 170);
  EXPECT_EQ(outside, 0) << "a press inside";
  EXPECT_TRUE(dlg->IsArmed());
  click(900, 570);
  EXPECT_EQ(outside, 1) << "a press on the other client's window";
  EXPECT_FALSE(dlg->IsArmed());
  delete popup;
  SetApplication(nullptr);
  SetScreen(nullptr);
  FreeKwSkinResManager();
  XDestroyWindow(peer, other);
  XCloseDisplay(peer);
}

}  // namespace
}  // namespace kw::test
