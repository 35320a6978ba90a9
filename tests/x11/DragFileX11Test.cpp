// The drag-files target on a real X server (Xvfb): a file manager's XDND drop, sent by a test
// client, reaches the bound control's component with the names decoded, in order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/composite/uKwSkinDragFiles.h"
#include "tests/x11/XServer.h"

// X11 last: its macros (None, Bool, Status) must not meet the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

namespace kw::test {
namespace {

// Starts Xvfb on the first call only. A failed start still sets tried and resets the pointer, so
// every later call returns null without trying again.
TXServer* DropServer() {
  static std::unique_ptr<TXServer> s;
  static bool tried = false;
  if (!tried) {
    tried = true;
    s = std::make_unique<TXServer>();
    if (!s->Start()) s.reset();
  }
  return s.get();
}

// Xlib's default error handler exits the process. This one returns 0, so X errors from either
// connection are dropped and the test carries on.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

TEST(DragFileX11, XdndDropReachesTheComponent) {
  TXServer* server = DropServer();
  if (!server) {
    KW_SKIP_WITHOUT_X("Xvfb cannot start here");
  }
  auto drv = std::make_unique<TX11Driver>(server->Name());
  // Kept in an optional so that it can be reset explicitly at the end, after the application and
  // screen that depend on it are cleared.
  std::optional<TWinSystemScope> scope(std::in_place, drv.get());
  SetScreen(std::make_unique<TScreen>(nullptr));
  SetApplication(std::make_unique<TApplication>(nullptr));
  // A second connection plays the file manager. Its messages reach the form only through the X
  // server.
  Display* peer = XOpenDisplay(server->Name().c_str());
  ASSERT_NE(peer, nullptr);
  XSetErrorHandler(IgnoreXErrors);
  {
    auto* form = new TForm(GetApplication());
    form->SetBounds(100, 100, 400, 300);
    auto* panel = new TPanel(form);
    panel->SetBounds(20, 20, 300, 200);
    panel->SetParent(form);
    auto* drop = new TKwSkinDragFile(form);
    drop->SetBindingControl(panel);
    std::vector<std::string> events;
    drop->SetOnDragEnter([&](TObject*) { events.push_back("enter"); });
    drop->SetOnDragFiles([&](TObject*, const std::string& Names) { events.push_back("files:" + Names); });
    form->Show();
    auto pumpUntil = [&](const std::function<bool()>& Pred) {
      for (int i = 0; i < 300; ++i) {
        GetApplication()->ProcessMessages();
        if (Pred()) return true;
        drv->WaitEvents(drv->Now() + 10);
      }
      return false;
    };
    // Both a bound target and the form's X window must exist before any XDND message is sent.
    // Otherwise the messages would address no window.
    ASSERT_TRUE(pumpUntil([&] { return drop->GetBound() && drv->XWindowOf(form->GetHandle()) != 0; }));
    const Window target = drv->XWindowOf(form->GetHandle());
    auto atom = [&](const char* N) { return XInternAtom(peer, N, False); };
    // An unmapped 1x1 window. It exists only to own XdndSelection and to be named as the source in
    // l[0] of every message.
    const Window source = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(peer, atom("XdndSelection"), source, CurrentTime);
    auto send = [&](const char* Type, long L1, long L2, long L3, long L4) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = target;
      e.xclient.message_type = atom(Type);
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(source);
      e.xclient.data.l[1] = L1;
      e.xclient.data.l[2] = L2;
      e.xclient.data.l[3] = L3;
      e.xclient.data.l[4] = L4;
      XSendEvent(peer, target, False, NoEventMask, &e);
      XFlush(peer);
    };
    // The source's side: answers the selection request, waits for one message type.
    auto await = [&](const char* Type) {
      const Atom t = atom(Type);
      return pumpUntil([&] {
        while (XPending(peer)) {
          XEvent e;
          XNextEvent(peer, &e);
          // During the drop the target converts XdndSelection. The reply writes the list as 8-bit
          // data into the requested property, then sends SelectionNotify so the target can read
          // it.
          if (e.type == SelectionRequest) {
            auto& r = e.xselectionrequest;
            // Two CRLF-separated URIs. The test expects %20 to become a space and %C3%A9 to become
            // é as UTF-8.
            const std::string list = "file:///tmp/first%20file.txt\r\nfile:///home/u/%C3%A9t%C3%A9.png\r\n";
            XChangeProperty(peer, r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            XEvent n{};
            n.xselection.type = SelectionNotify;
            n.xselection.requestor = r.requestor;
            n.xselection.selection = r.selection;
            n.xselection.target = r.target;
            n.xselection.property = r.property;
            n.xselection.time = r.time;
            XSendEvent(peer, r.requestor, False, NoEventMask, &n);
            XFlush(peer);
          } else if (e.type == ClientMessage && e.xclient.message_type == t) {
            return true;
          }
        }
        return false;
      });
    };
    // The centre of the 300x200 panel, in root coordinates, so the position falls on the bound
    // control.
    const TPoint over = panel->ClientToScreen({150, 100});
    // The high byte of l[1] carries the protocol version, 5; l[2] is the one offered type.
    send("XdndEnter", 5L << 24, long(atom("text/uri-list")), 0, 0);
    // The root position is packed as x in the high 16 bits and y in the low 16. For example, (270,
    // 220) gives 270*65536 + 220 = 17694940.
    send("XdndPosition", 0, (long(over.X) << 16) | over.Y, CurrentTime, long(atom("XdndActionCopy")));
    ASSERT_TRUE(await("XdndStatus"));
    // The target answers the drop by fetching the selection, which await serves, and then sends
    // XdndFinished.
    send("XdndDrop", 0, CurrentTime, 0, 0);
    ASSERT_TRUE(await("XdndFinished"));
    // The component's events are posted through the application's queue, so they may arrive only
    // after XdndFinished.
    EXPECT_TRUE(pumpUntil([&] { return events.size() >= 2; }));
    // Each name ends with a newline, in list order, and the file: prefix is removed.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "files:/tmp/first file.txt\n/home/u/été.png\n"}));
    XDestroyWindow(peer, source);
    delete form;
  }
  XCloseDisplay(peer);
  // Teardown runs in reverse: application, then screen, then the scope that uses the driver.
  SetApplication(nullptr);
  SetScreen(nullptr);
  scope.reset();
}

}  // namespace
}  // namespace kw::test
