// The tray icon through the XEmbed system tray of a real X server, with the test as the tray:
// the icon docks with its picture, presses on its window reach the component as its mouse
// events and clicks, and a tray that restarts (a new selection owner announced with MANAGER)
// gets the icon again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/popups/uKwTrayIcon.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/x11/XServer.h"

// X11 last: its macros (None, Bool, Status) must not meet the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace kw::test {
namespace {

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The tray side: owns the screen's tray selection and collects dock requests.
struct TTestTray {
  Display* D = nullptr;
  Window Owner = 0;
  Atom Selection = 0, Opcode = 0;
  std::vector<Window> Docked;

  void Take() {
    Owner = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(D, Selection, Owner, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = DefaultRootWindow(D);
    e.xclient.message_type = XInternAtom(D, "MANAGER", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = long(Selection);
    e.xclient.data.l[2] = long(Owner);
    XSendEvent(D, DefaultRootWindow(D), False, StructureNotifyMask, &e);
    XSync(D, False);
  }
  void Pump() {
    while (XPending(D)) {
      XEvent e;
      XNextEvent(D, &e);
      if (e.type == ClientMessage && e.xclient.message_type == Opcode && e.xclient.data.l[1] == 0) {
        const Window icon = Window(e.xclient.data.l[2]);
        Docked.push_back(icon);
        // Where a panel would show it.
        XMoveResizeWindow(D, icon, 600, 400, 22, 22);
        XMapRaised(D, icon);
        XSync(D, False);
      }
    }
  }
};

TEST(TrayXEmbed, DocksAnswersClicksAndComesBackAfterARestart) {
  // No session bus here: the icon takes the XEmbed road.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kwskin-test-bus", 1);
  TXServer server;
  if (!server.Start()) {
    KW_SKIP_WITHOUT_X("Xvfb cannot start here: " << server.Error());
  }
  auto drv = std::make_unique<TX11Driver>(server.Name());
  TWinSystemScope scope(drv.get());
  TTestTray tray;
  tray.D = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(tray.D, nullptr);
  XSetErrorHandler(IgnoreXErrors);
  tray.Selection = XInternAtom(tray.D, "_NET_SYSTEM_TRAY_S0", False);
  tray.Opcode = XInternAtom(tray.D, "_NET_SYSTEM_TRAY_OPCODE", False);
  tray.Take();
  SetScreen(std::make_unique<TScreen>(nullptr));
  SetApplication(std::make_unique<TApplication>(nullptr));
  auto pump = [&](int Ms, auto Done) {
    const std::uint64_t end = drv->Now() + Ms;
    while (drv->Now() < end && !Done()) {
      tray.Pump();
      ProcessMessages();
      drv->WaitEvents(drv->Now() + 10);
    }
  };
  auto* form = new TForm(GetApplication());
  auto* icon = new TKwTrayIcon(form);
  TPngImage png;
  png.Image().SetSize(16, 16);
  png.Image().Clear(0xFFD03020);
  TPicture pic;
  pic.SetGraphic(&png);
  icon->SetIcon(&pic);
  std::vector<std::string> log;
  icon->SetOnMouseDown(
      [&](TObject*, TMouseButton B, TShiftState, int, int) { log.push_back(B == mbLeft ? "downL" : "downR"); });
  icon->SetOnMouseUp(
      [&](TObject*, TMouseButton B, TShiftState, int, int) { log.push_back(B == mbLeft ? "upL" : "upR"); });
  icon->SetOnClick([&](TObject*) { log.push_back("click"); });
  icon->SetIconVisible(true);
  pump(3000, [&] { return !tray.Docked.empty(); });
  ASSERT_EQ(tray.Docked.size(), 1u) << "no dock request reached the tray";
  pump(300, [] { return false; });
  // The icon's picture on the screen.
  XImage* img = XGetImage(tray.D, DefaultRootWindow(tray.D), 611, 411, 1, 1, AllPlanes, ZPixmap);
  ASSERT_TRUE(img);
  EXPECT_EQ(XGetPixel(img, 0, 0) & 0xFFFFFF, 0xD03020u);
  XDestroyImage(img);

  auto click = [&](unsigned Button) {
    XTestFakeMotionEvent(tray.D, -1, 611, 411, CurrentTime);
    XTestFakeButtonEvent(tray.D, Button, True, CurrentTime);
    XTestFakeButtonEvent(tray.D, Button, False, CurrentTime);
    XSync(tray.D, False);
    pump(1000, [&] { return log.size() >= (Button == 1 ? 3u : 2u); });
  };
  click(1);
  EXPECT_EQ(log, (std::vector<std::string>{"downL", "click", "upL"}));
  log.clear();
  click(3);
  EXPECT_EQ(log, (std::vector<std::string>{"downR", "upR"}));

  // The tray restarts: a new owner announces itself, and the icon docks again.
  XDestroyWindow(tray.D, tray.Owner);
  XSync(tray.D, False);
  tray.Take();
  pump(3000, [&] { return tray.Docked.size() >= 2; });
  ASSERT_EQ(tray.Docked.size(), 2u);
  EXPECT_NE(tray.Docked[1], tray.Docked[0]);
  pump(300, [] { return false; });
  log.clear();
  click(1);
  EXPECT_EQ(log, (std::vector<std::string>{"downL", "click", "upL"}));

  delete form;
  SetApplication(nullptr);
  SetScreen(nullptr);
  FreeKwSkinResManager();
  XCloseDisplay(tray.D);
}

}  // namespace
}  // namespace kw::test
