// Tray icons over a private session bus started by the test, with a StatusNotifierWatcher and
// a notification service written here: the icon registers with its tip and picture, the
// host's Activate and ContextMenu reach the component as clicks, double clicks and its popup
// menu, balloons go through the notification service (once per request) and report being
// shown, clicked and timed out, a watcher that restarts gets the icon again, and a removed
// icon leaves the bus.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "drivers/x11/X11StatusNotifier.h"
#include "platform/win/TrayIcon.h"
#include "src/popups/uKwTrayIcon.h"
#include "tests/vcl/VclTestSupport.h"
#include "tests/x11/XServer.h"

// D-Bus last: its TRUE and FALSE macros must not meet the headers above.
// clang-format off
#include <dbus/dbus.h>
// clang-format on

namespace kw::test {
namespace {

// A dbus-daemon of our own: a session bus on a socket in a fresh directory.
class TPrivateBus {
 public:
  // Makes a fresh directory under /tmp, writes a session-bus config into it, forks dbus-daemon
  // with that config and keeps the first line the daemon prints as the bus address. It returns
  // false if the directory or pipe cannot be made or no address arrives; an empty first line
  // counts as no address.
  bool Start() {
    char dir[] = "/tmp/kwbusXXXXXX";
    if (!mkdtemp(dir)) return false;
    FDir = dir;
    const std::string conf = FDir + "/bus.conf";
    // The bus listens on a socket inside FDir, and its default policy allows any send and any name
    // ownership, so TDesktop can take the watcher and notification names.
    std::ofstream(conf) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:dir="
                        << FDir
                        << "</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int fds[2];
    if (pipe(fds) != 0) return false;
    FPid = fork();
    // In the child, stdout becomes the pipe's write end, so --print-address=1 writes the address
    // into the pipe; _exit(127) ends a child whose exec failed without running the parent's
    // destructors.
    if (FPid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      const std::string cfg = "--config-file=" + conf;
      execlp("dbus-daemon", "dbus-daemon", cfg.c_str(), "--print-address=1", "--nofork", nullptr);
      _exit(127);
    }
    // The parent closes its own write end, so the read below gets end of file if the child exits
    // without printing anything.
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    FAddress = line;
    return !FAddress.empty();
  }
  // Stops and reaps the daemon only if a child was forked (FPid above 0), then removes the
  // directory holding the config file.
  ~TPrivateBus() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
    if (!FDir.empty()) std::system(("rm -rf '" + FDir + "'").c_str());
  }
  const std::string& Address() const { return FAddress; }

 private:
  pid_t FPid = 0;
  std::string FDir, FAddress;
};

// The desktop side: a watcher and a notification service on one connection.
class TDesktop {
 public:
  // Opens a private connection, so closing it in the destructor is allowed, and registers it with
  // the bus to get a unique name; on failure FConn is null and Ok reports false. Filter is
  // installed before the names are taken, so calls sent to those names are answered.
  explicit TDesktop(const std::string& Address) {
    DBusError e;
    dbus_error_init(&e);
    FConn = dbus_connection_open_private(Address.c_str(), &e);
    if (FConn && !dbus_bus_register(FConn, &e)) FConn = nullptr;
    dbus_error_free(&e);
    if (!FConn) return;
    // Stops a dropped bus connection from ending the test process.
    dbus_connection_set_exit_on_disconnect(FConn, FALSE);
    dbus_connection_add_filter(FConn, &TDesktop::Filter, this, nullptr);
    OwnWatcher(true);
    Own("org.freedesktop.Notifications", true);
  }
  ~TDesktop() {
    if (!FConn) return;
    dbus_connection_close(FConn);
    dbus_connection_unref(FConn);
  }
  bool Ok() const { return FConn != nullptr; }
  // Errors are cleared and dropped; with DO_NOT_QUEUE, a request for a name that another
  // connection holds fails at once rather than waiting in a queue.
  void Own(const char* Name, bool On) {
    DBusError e;
    dbus_error_init(&e);
    if (On)
      dbus_bus_request_name(FConn, Name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
    else
      dbus_bus_release_name(FConn, Name, &e);
    dbus_error_free(&e);
  }
  // Releasing and then retaking this name looks to the tray like a watcher that left and came
  // back.
  void OwnWatcher(bool On) { Own(TStatusNotifierTray::kWatcherName, On); }
  // Does not block (timeout 0) and loops while incoming data is still queued; each dispatched
  // message passes through Filter.
  void Pump() {
    while (dbus_connection_read_write_dispatch(FConn, 0) &&
           dbus_connection_get_dispatch_status(FConn) == DBUS_DISPATCH_DATA_REMAINS) {
    }
  }
  // Calls Method(x, y) on the item and waits for its answer while Other runs.
  DBusMessage* Call(const std::string& Service, const char* Iface, const char* Method,
                    const std::function<void(DBusMessage*)>& Args, const std::function<void()>& Other) {
    DBusMessage* m = dbus_message_new_method_call(Service.c_str(), "/StatusNotifierItem", Iface, Method);
    Args(m);
    DBusPendingCall* pending = nullptr;
    dbus_connection_send_with_reply(FConn, m, &pending, 3000);
    dbus_message_unref(m);
    DBusMessage* reply = nullptr;
    // Polls up to 400 times with 5 ms sleeps, about two seconds, and runs Other on each round so
    // the tray, on this same thread, can read the call and answer it. Returns null if no reply
    // completes in time; a reply may be an error message, so callers check its type.
    for (int i = 0; i < 400 && pending; ++i) {
      Pump();
      Other();
      if (dbus_pending_call_get_completed(pending)) {
        reply = dbus_pending_call_steal_reply(pending);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (pending) dbus_pending_call_unref(pending);
    return reply;
  }
  // With Action the signal carries (id, action), as ActionInvoked does; otherwise it carries (id,
  // reason), as NotificationClosed does. Flushing sends it at once, so the tray reads it on its
  // next dispatch.
  void Signal(const char* Member, dbus_uint32_t Id, dbus_uint32_t Reason, const char* Action) {
    DBusMessage* s = dbus_message_new_signal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", Member);
    if (Action)
      dbus_message_append_args(s, DBUS_TYPE_UINT32, &Id, DBUS_TYPE_STRING, &Action, DBUS_TYPE_INVALID);
    else
      dbus_message_append_args(s, DBUS_TYPE_UINT32, &Id, DBUS_TYPE_UINT32, &Reason, DBUS_TYPE_INVALID);
    dbus_connection_send(FConn, s, nullptr);
    dbus_message_unref(s);
    dbus_connection_flush(FConn);
  }
  bool HasOwner(const std::string& Name) {
    DBusError e;
    dbus_error_init(&e);
    const bool has = dbus_bus_name_has_owner(FConn, Name.c_str(), &e);
    dbus_error_free(&e);
    return has;
  }

  // Duplicates are kept: when the watcher name is retaken, a second registration adds a second
  // entry.
  std::vector<std::string> Registered;  // services in the order they registered
  struct TNote {
    std::string Summary, Body;
    dbus_uint32_t Id;
  };
  std::vector<TNote> Notes;

 private:
  // Answers RegisterStatusNotifierItem, Notify and CloseNotification and leaves every other
  // message to later handlers.
  static DBusHandlerResult Filter(DBusConnection*, DBusMessage* M, void* Self) {
    auto* d = static_cast<TDesktop*>(Self);
    if (dbus_message_is_method_call(M, TStatusNotifierTray::kWatcherName, "RegisterStatusNotifierItem")) {
      const char* service = nullptr;
      // A missing or non-string argument leaves service null, and an empty string is recorded
      // instead.
      dbus_message_get_args(M, nullptr, DBUS_TYPE_STRING, &service, DBUS_TYPE_INVALID);
      d->Registered.push_back(service ? service : "");
      d->Reply(M, 0, false);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (dbus_message_is_method_call(M, "org.freedesktop.Notifications", "Notify")) {
      DBusMessageIter it;
      dbus_message_iter_init(M, &it);
      std::vector<std::string> strings;
      // Of Notify's first five arguments (app name, replaces id, icon, summary, body), only the
      // strings are collected; the uint32 is skipped, so strings[2] is the summary and strings[3]
      // the body.
      for (int i = 0; i < 5; ++i, dbus_message_iter_next(&it))
        if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
          const char* s = nullptr;
          dbus_message_iter_get_basic(&it, &s);
          strings.push_back(s);
        }
      // The id comes from the count of notes: the first Notify gets 40 and the second 41, so
      // within one test each reply id is different.
      const dbus_uint32_t id = 40 + static_cast<dbus_uint32_t>(d->Notes.size());
      d->Notes.push_back({strings.size() > 2 ? strings[2] : "", strings.size() > 3 ? strings[3] : "", id});
      d->Reply(M, id, true);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (dbus_message_is_method_call(M, "org.freedesktop.Notifications", "CloseNotification")) {
      d->Reply(M, 0, false);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
  // Sends nothing if the caller asked for no reply; the Notify reply carries the id as a uint32,
  // and the other replies are empty.
  void Reply(DBusMessage* M, dbus_uint32_t Id, bool WithId) {
    if (dbus_message_get_no_reply(M)) return;
    DBusMessage* r = dbus_message_new_method_return(M);
    if (WithId) dbus_message_append_args(r, DBUS_TYPE_UINT32, &Id, DBUS_TYPE_INVALID);
    dbus_connection_send(FConn, r, nullptr);
    dbus_message_unref(r);
  }
  DBusConnection* FConn = nullptr;
};

// Counts Popup calls instead of showing anything, so a test can check whether ContextMenu reached
// the popup menu.
class TRecordingMenu : public TPopupMenu {
 public:
  using TPopupMenu::TPopupMenu;
  void Popup(int, int) override { ++Opened; }
  int Opened = 0;
};

class StatusNotifier : public VclTest {
 public:
  // The order matters: the bus starts, the desktop takes the watcher name, the tray connects, and
  // the tray must see the watcher before the icon is made. Exactly one registration is required,
  // and its service name is kept for later calls.
  void SetUp() override {
    VclTest::SetUp();
    if (!Bus.Start()) {
      KW_SKIP_WITHOUT_X("no dbus-daemon here");
    }
    Desktop = std::make_unique<TDesktop>(Bus.Address());
    ASSERT_TRUE(Desktop->Ok());
    Tray = std::make_unique<TStatusNotifierTray>(Bus.Address());
    ASSERT_TRUE(Tray->Connected());
    SetTrayBackend(Tray.get());
    Until([&] { return Tray->WatcherPresent(); });
    Main = MakeForm({100, 100, 400, 300});
    T = new TKwTrayIcon(Main);
    TPngImage png;
    png.Image().SetSize(16, 16);
    png.Image().Clear(0xFF2F6FED);
    TPicture pic;
    pic.SetGraphic(&png);
    T->SetIcon(&pic);
    T->SetHint("Backups: up to date");
    T->SetOnMouseDown([this](TObject*, TMouseButton B, TShiftState, int, int) {
      Log.push_back(B == mbLeft ? "downL" : B == mbRight ? "downR" : "downM");
    });
    T->SetOnMouseUp([this](TObject*, TMouseButton B, TShiftState, int, int) {
      Log.push_back(B == mbLeft ? "upL" : B == mbRight ? "upR" : "upM");
    });
    T->SetOnClick([this](TObject*) { Log.push_back("click"); });
    T->SetIconVisible(true);
    Until([&] { return !Desktop->Registered.empty(); });
    ASSERT_EQ(Desktop->Registered.size(), 1u);
    Service = Desktop->Registered[0];
  }
  // Main, which owns T, is deleted while the tray backend is still set; the backend is cleared
  // before the tray object is destroyed.
  void TearDown() override {
    delete Main;
    Main = nullptr;
    SetTrayBackend(nullptr);
    Tray.reset();
    Desktop.reset();
    VclTest::TearDown();
  }
  // One round for every party: the tray reads the bus, the desktop answers, then Run.
  void PumpOnce() {
    Tray->Dispatch();
    Desktop->Pump();
    Run();
  }
  // Makes at most 400 rounds of 5 ms and returns whether or not Done became true, so callers
  // assert on the state afterwards.
  void Until(const std::function<bool()>& Done) {
    for (int i = 0; i < 400 && !Done(); ++i) {
      PumpOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Makes a fixed ten rounds, for effects with no condition to wait on.
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      PumpOnce();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Calls Method with position (1800, 10); returns true only for a method-return reply, then
  // settles so the resulting component events are delivered.
  bool CallItem(const char* Method) {
    DBusMessage* r = Desktop->Call(
        Service, TStatusNotifierTray::kItemInterface, Method,
        [](DBusMessage* M) {
          dbus_int32_t x = 1800, y = 10;
          dbus_message_append_args(M, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID);
        },
        [&] { Tray->Dispatch(); });
    if (!r) return false;
    const bool ok = dbus_message_get_type(r) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    dbus_message_unref(r);
    Settle();
    return ok;
  }
  // The item's property Name as the host reads it.
  DBusMessage* Property(const char* Name) {
    // Properties.Get on the item interface; the caller owns the reply and must unref it.
    return Desktop->Call(
        Service, "org.freedesktop.DBus.Properties", "Get",
        [&](DBusMessage* M) {
          const char* iface = TStatusNotifierTray::kItemInterface;
          dbus_message_append_args(M, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &Name, DBUS_TYPE_INVALID);
        },
        [&] { Tray->Dispatch(); });
  }

  TPrivateBus Bus;
  std::unique_ptr<TDesktop> Desktop;
  std::unique_ptr<TStatusNotifierTray> Tray;
  TForm* Main = nullptr;
  TKwTrayIcon* T = nullptr;
  std::string Service;
  std::vector<std::string> Log;
};

TEST_F(StatusNotifier, RegistersWithItsTipAndPicture) {
  EXPECT_TRUE(Desktop->HasOwner(Service));
  DBusMessage* tip = Property("ToolTip");
  ASSERT_TRUE(tip);
  DBusMessageIter it, v, st;
  dbus_message_iter_init(tip, &it);
  ASSERT_EQ(dbus_message_iter_get_arg_type(&it), DBUS_TYPE_VARIANT);
  // Steps into the variant and then into the ToolTip struct; the title is the struct's third
  // field.
  dbus_message_iter_recurse(&it, &v);
  dbus_message_iter_recurse(&v, &st);
  dbus_message_iter_next(&st);  // icon name
  dbus_message_iter_next(&st);  // pixmaps
  const char* title = nullptr;
  dbus_message_iter_get_basic(&st, &title);
  EXPECT_STREQ(title, "Backups: up to date");
  dbus_message_unref(tip);

  DBusMessage* pix = Property("IconPixmap");
  ASSERT_TRUE(pix);
  DBusMessageIter arr, one, bytes;
  dbus_message_iter_init(pix, &it);
  dbus_message_iter_recurse(&it, &v);
  // IconPixmap is a variant holding an array of (width, height, bytes) structs; only the first
  // struct is read.
  dbus_message_iter_recurse(&v, &arr);
  ASSERT_EQ(dbus_message_iter_get_arg_type(&arr), DBUS_TYPE_STRUCT);
  dbus_message_iter_recurse(&arr, &one);
  dbus_int32_t w = 0, h = 0;
  dbus_message_iter_get_basic(&one, &w);
  dbus_message_iter_next(&one);
  dbus_message_iter_get_basic(&one, &h);
  dbus_message_iter_next(&one);
  dbus_message_iter_recurse(&one, &bytes);
  const std::uint8_t* data = nullptr;
  int n = 0;
  dbus_message_iter_get_fixed_array(&bytes, &data, &n);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  // 16 × 16 pixels × 4 bytes each = 1024.
  ASSERT_EQ(n, 16 * 16 * 4);
  // ARGB in network order.
  EXPECT_EQ(data[0], 0xFF);
  // 0xFF2F6FED gives alpha 0xFF, red 0x2F and blue 0xED; byte 2, green, is not checked.
  EXPECT_EQ(data[1], 0x2F);
  EXPECT_EQ(data[3], 0xED);
  dbus_message_unref(pix);

  // A changed tip is what the host reads next.
  T->SetHint("Backups: running");
  Settle();
  // Title is a plain string inside a variant, so one recurse reaches it.
  tip = Property("Title");
  ASSERT_TRUE(tip);
  dbus_message_iter_init(tip, &it);
  dbus_message_iter_recurse(&it, &v);
  dbus_message_iter_get_basic(&v, &title);
  EXPECT_STREQ(title, "Backups: running");
  dbus_message_unref(tip);
}

TEST_F(StatusNotifier, HostCallsBecomeClicksAndTheMenu) {
  auto* menu = new TRecordingMenu(Main);
  T->SetPopupMenu(menu);
  int dbl = 0;
  struct TCase {
    const char* Name;
    std::vector<const char*> Calls;
    bool WithDblClick;
    std::vector<std::string> Expected;
    int Menus, Doubles;
  };
  const TCase cases[] = {
      {"activate is a click", {"Activate"}, false, {"downL", "click", "upL"}, 0, 0},
      {"two activations at once are a double click", {"Activate", "Activate"}, true, {"downL", "upL", "upL"}, 0, 1},
      {"context menu", {"ContextMenu"}, false, {"downR", "upR"}, 1, 0},
      {"secondary activate is the middle button", {"SecondaryActivate"}, false, {"downM", "upM"}, 0, 0},
  };
  // Each case starts from an empty log, zero menus and zero double clicks; only the two-activation
  // case sets a double-click handler, and its expected log has no click entry.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    menu->Opened = 0;
    dbl = 0;
    T->SetOnDblClick(c.WithDblClick ? TNotifyEvent([&](TObject*) { ++dbl; }) : TNotifyEvent());
    for (const char* m : c.Calls) EXPECT_TRUE(CallItem(m));
    // Moves the test clock past the double-click time by 50 ms, so nothing is still waiting for a
    // second activation when the log is checked.
    Drv.Advance(GetDoubleClickTime() + 50);
    EXPECT_EQ(Log, c.Expected);
    EXPECT_EQ(menu->Opened, c.Menus);
    EXPECT_EQ(dbl, c.Doubles);
  }
}

TEST_F(StatusNotifier, BalloonsGoThroughTheNotificationService) {
  std::vector<std::string> events;
  T->SetOnBalloonHintShow([&](TObject*) { events.push_back("show"); });
  T->SetOnBalloonHintClick([&](TObject*) { events.push_back("click"); });
  T->SetOnBalloonHintTimeout([&](TObject*) { events.push_back("timeout"); });
  T->SetOnBalloonHintHide([&](TObject*) { events.push_back("hide"); });
  EXPECT_TRUE(T->ShowBalloonHint("Backup", "All files are saved.", bitInfo, 5));
  Until([&] { return !events.empty(); });
  ASSERT_EQ(Desktop->Notes.size(), 1u);
  EXPECT_EQ(Desktop->Notes[0].Summary, "Backup");
  EXPECT_EQ(Desktop->Notes[0].Body, "All files are saved.");
  const dbus_uint32_t id = Desktop->Notes[0].Id;
  // The "default" action must become the balloon click event, and NotificationClosed with reason 1
  // must become the timeout event.
  Desktop->Signal("ActionInvoked", id, 0, "default");
  Until([&] { return events.size() >= 2; });
  Desktop->Signal("NotificationClosed", id, 1, nullptr);
  Until([&] { return events.size() >= 3; });
  EXPECT_EQ(events, (std::vector<std::string>{"show", "click", "timeout"}));
  // Later changes of the icon ask for no balloon.
  T->SetHint("changed");
  T->Refresh();
  Settle();
  EXPECT_EQ(Desktop->Notes.size(), 1u);
}

TEST_F(StatusNotifier, RestartedWatcherGetsTheIconAgain) {
  // After the watcher name is released and retaken, the icon must register again under a name that
  // has an owner; Service moves to that name so CallItem reaches it.
  Desktop->OwnWatcher(false);
  Settle();
  Desktop->OwnWatcher(true);
  Until([&] { return Desktop->Registered.size() >= 2; });
  ASSERT_EQ(Desktop->Registered.size(), 2u);
  const std::string again = Desktop->Registered[1];
  EXPECT_TRUE(Desktop->HasOwner(again));
  Service = again;
  Log.clear();
  EXPECT_TRUE(CallItem("Activate"));
  EXPECT_EQ(Log, (std::vector<std::string>{"downL", "click", "upL"}));
}

TEST_F(StatusNotifier, RemovedIconLeavesTheBus) {
  // Hiding the icon must release its service name on the bus.
  T->SetIconVisible(false);
  Settle();
  EXPECT_FALSE(Desktop->HasOwner(Service));
}

}  // namespace
}  // namespace kw::test
