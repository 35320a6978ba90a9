/*
 * Shows tray icons as StatusNotifierItem objects on a private D-Bus connection, and balloons as
 * desktop notifications. NotifyIcon adds, changes and removes items: each item owns its own bus
 * name, which it registers with the watcher. HandleMessage answers the host's property reads and
 * activations by posting tray notifications to the owning window. A timer polls each live tray and
 * dispatches queued messages, so Notify replies and signals (watcher restart, balloon closed or
 * clicked) come through the same filter. A balloon's notification id moves from FPendingNotify to
 * FBalloons once the Notify reply arrives.
 */
#include "drivers/x11/X11StatusNotifier.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/win/Messages.h"
#include "platform/win/WinDriver.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kNotifyName = "org.freedesktop.Notifications";
constexpr const char* kNotifyPath = "/org/freedesktop/Notifications";
constexpr const char* kProps = "org.freedesktop.DBus.Properties";
// Interval of the timer that drives Dispatch; nothing is read from the bus between ticks.
constexpr UINT kPollMs = 50;

// Registry of living trays. The shared timer callback only touches trays still in it, so a tray
// destroyed during another's dispatch is skipped.
std::set<TStatusNotifierTray*>& Live() {
  static std::set<TStatusNotifierTray*> live;
  return live;
}

// Returns 0 without an installed window system; LastActivate then stays 0, so no activation counts
// as a double click.
std::uint64_t NowMs() { return WinSysInstalled() ? WinSys().GetDriver()->Now() : 0; }

// A D-Bus string must be valid UTF-8; anything else is replaced rather than sent.
std::string Utf8OrEmpty(const std::string& S) { return dbus_validate_utf8(S.c_str(), nullptr) ? S : std::string(); }

// Appends S as a D-Bus string. Text that is not valid UTF-8 goes out as an empty string, so the
// message stays well-formed.
void AppendString(DBusMessageIter* It, const std::string& S) {
  const std::string v = Utf8OrEmpty(S);
  const char* p = v.c_str();
  dbus_message_iter_append_basic(It, DBUS_TYPE_STRING, &p);
}

// Writes the a(iiay) pixmap list: one entry of width, height and ARGB bytes, or an empty array
// when W or H is not positive or there are no bytes. For example, a 16x16 icon gives one entry
// with 1024 bytes.
void AppendPixmaps(DBusMessageIter* It, const std::vector<std::uint8_t>& Bytes, int W, int H) {
  DBusMessageIter arr, st, bytes;
  dbus_message_iter_open_container(It, DBUS_TYPE_ARRAY, "(iiay)", &arr);
  if (W > 0 && H > 0 && !Bytes.empty()) {
    dbus_message_iter_open_container(&arr, DBUS_TYPE_STRUCT, nullptr, &st);
    dbus_int32_t w = W, h = H;
    dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &w);
    dbus_message_iter_append_basic(&st, DBUS_TYPE_INT32, &h);
    dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "y", &bytes);
    const std::uint8_t* p = Bytes.data();
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &p, int(Bytes.size()));
    dbus_message_iter_close_container(&st, &bytes);
    dbus_message_iter_close_container(&arr, &st);
  }
  dbus_message_iter_close_container(It, &arr);
}

// Reads the two int32 coordinates carried by Activate, SecondaryActivate and ContextMenu; false
// when the arguments do not match, and the caller then treats the call as unhandled.
bool ReadTwoInts(DBusMessage* M, int& X, int& Y) {
  dbus_int32_t x = 0, y = 0;
  DBusError e;
  dbus_error_init(&e);
  const bool ok = dbus_message_get_args(M, &e, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID);
  dbus_error_free(&e);
  X = x;
  Y = y;
  return ok;
}

}  // namespace

// An empty Address uses the session bus. Any other address is opened privately and must register
// as a bus client before it can own item names. On any failure the constructor returns before
// setting FConn, no timer starts, and the tray stays out of Live.
TStatusNotifierTray::TStatusNotifierTray(const std::string& Address) {
  DBusError e;
  dbus_error_init(&e);
  DBusConnection* c = nullptr;
  if (Address.empty()) {
    c = dbus_bus_get_private(DBUS_BUS_SESSION, &e);
  } else {
    c = dbus_connection_open_private(Address.c_str(), &e);
    if (c && !dbus_bus_register(c, &e)) {
      dbus_connection_close(c);
      dbus_connection_unref(c);
      c = nullptr;
    }
  }
  dbus_error_free(&e);
  if (!c) return;
  FConn = c;
  // libdbus by default ends the process when a bus connection drops; this tray must not take the
  // program down with it.
  dbus_connection_set_exit_on_disconnect(FConn, FALSE);
  dbus_connection_add_filter(FConn, reinterpret_cast<DBusHandleMessageFunction>(&TStatusNotifierTray::Handle), this,
                             nullptr);
  dbus_error_init(&e);
  // Watches ownership changes of the watcher's name, so a restarted watcher can be given the icons
  // again.
  dbus_bus_add_match(FConn,
                     "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                     "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'",
                     &e);
  dbus_error_free(&e);
  dbus_error_init(&e);
  // Signals from the notification service (closed, action invoked) come from another peer and
  // reach this connection only through a match rule.
  dbus_bus_add_match(FConn, "type='signal',interface='org.freedesktop.Notifications'", &e);
  dbus_error_free(&e);
  Live().insert(this);
  // Without an installed window system no timer runs, so nothing dispatches the connection.
  if (WinSysInstalled()) FTimer = SetTimer(nullptr, 0, kPollMs, &TStatusNotifierTray::Timer);
}

// Open balloons are closed first, and the flush sends those close calls before the connection is
// closed.
TStatusNotifierTray::~TStatusNotifierTray() {
  Live().erase(this);
  if (FTimer && WinSysInstalled()) KillTimer(nullptr, FTimer);
  if (!FConn) return;
  for (auto& [key, item] : FItems) CloseBalloon(*item);
  dbus_connection_flush(FConn);
  dbus_connection_remove_filter(FConn, reinterpret_cast<DBusHandleMessageFunction>(&TStatusNotifierTray::Handle), this);
  dbus_connection_close(FConn);
  dbus_connection_unref(FConn);
}

// Timer callback shared by all trays. It iterates a copy of Live, so a tray removed during the
// loop is skipped, and it compares Id so each tray dispatches only on its own timer.
void TStatusNotifierTray::Timer(HWND, UINT, UINT_PTR Id, DWORD) {
  for (TStatusNotifierTray* t : std::vector<TStatusNotifierTray*>(Live().begin(), Live().end()))
    if (Live().count(t) && t->FTimer == Id) t->Dispatch();
}

std::string TStatusNotifierTray::UniqueName() const {
  const char* n = FConn ? dbus_bus_get_unique_name(FConn) : nullptr;
  return n ? n : "";
}

bool TStatusNotifierTray::WatcherPresent() {
  if (!FConn) return false;
  DBusError e;
  dbus_error_init(&e);
  const bool has = dbus_bus_name_has_owner(FConn, kWatcherName, &e);
  dbus_error_free(&e);
  return has;
}

// Reads, writes and dispatches without blocking for as long as queued data remains. Each
// dispatched message reaches HandleMessage through the filter. The loop stops when the connection
// is closed.
void TStatusNotifierTray::Dispatch() {
  if (!FConn) return;
  while (dbus_connection_read_write_dispatch(FConn, 0) &&
         dbus_connection_get_dispatch_status(FConn) == DBUS_DISPATCH_DATA_REMAINS) {
  }
}

std::string TStatusNotifierTray::ObjectPath(HWND Wnd, UINT Id) const {
  auto it = FItems.find({Wnd, Id});
  return it == FItems.end() ? std::string() : it->second->Path;
}

// Delivers Code to the item's window through its callback message, together with the item's id.
void TStatusNotifierTray::Post(const TItem& I, UINT Code) const {
  PostTrayNotification(I.Data.Wnd, I.Data.CallbackMessage, I.Data.Id, Code);
}

// Path holds the item's bus name, not its object path (every item uses kItemPath), so lookups go
// by the destination name of a call.
TStatusNotifierTray::TItem* TStatusNotifierTray::ItemByPath(const std::string& Name) {
  for (auto& [key, item] : FItems)
    if (item->Path == Name) return item.get();
  return nullptr;
}

// Tells the watcher the item's bus name without waiting for an answer. The flush pushes the call
// out immediately instead of at the next timer tick.
void TStatusNotifierTray::Register(TItem& I) {
  DBusMessage* m = dbus_message_new_method_call(kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem");
  if (!m) return;
  DBusMessageIter it;
  dbus_message_iter_init_append(m, &it);
  AppendString(&it, I.Path);
  dbus_message_set_no_reply(m, TRUE);
  dbus_connection_send(FConn, m, nullptr);
  dbus_message_unref(m);
  dbus_connection_flush(FConn);
}

// The signal carries no arguments; NotifyIcon flushes after its signals.
void TStatusNotifierTray::Signal(TItem& I, const char* Name) {
  DBusMessage* m = dbus_message_new_signal(kItemPath, kItemInterface, Name);
  if (!m) return;
  dbus_connection_send(FConn, m, nullptr);
  dbus_message_unref(m);
  (void)I;
}

// Sends Notify with I.Notification as the replaces id, so an open balloon is replaced instead of
// doubled. InfoFlags selects the icon name and is clamped to 4, so larger values show no icon. A
// TimeoutMs of 0 becomes -1, the server's default. The send serial is kept, so the reply can
// attach the notification id to the item.
void TStatusNotifierTray::ShowBalloon(TItem& I) {
  DBusMessage* m = dbus_message_new_method_call(kNotifyName, kNotifyPath, kNotifyName, "Notify");
  if (!m) return;
  DBusMessageIter it, arr, dict;
  dbus_message_iter_init_append(m, &it);
  AppendString(&it, "");
  dbus_uint32_t replaces = I.Notification;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &replaces);
  static const char* const kIcons[] = {"", "dialog-information", "dialog-warning", "dialog-error", ""};
  AppendString(&it, kIcons[std::min<DWORD>(I.Data.InfoFlags, 4)]);
  AppendString(&it, I.Data.InfoTitle);
  AppendString(&it, I.Data.Info);
  // A single default action, so a click on the balloon raises ActionInvoked.
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "s", &arr);
  AppendString(&arr, "default");
  AppendString(&arr, "Open");
  dbus_message_iter_close_container(&it, &arr);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  dbus_message_iter_close_container(&it, &dict);
  dbus_int32_t timeout = I.Data.TimeoutMs ? dbus_int32_t(I.Data.TimeoutMs) : -1;
  dbus_message_iter_append_basic(&it, DBUS_TYPE_INT32, &timeout);
  dbus_uint32_t serial = 0;
  if (dbus_connection_send(FConn, m, &serial)) FPendingNotify[serial] = &I;
  dbus_message_unref(m);
  dbus_connection_flush(FConn);
}

// Nothing to close while no id is known, for example before the Notify reply has arrived.
void TStatusNotifierTray::CloseBalloon(TItem& I) {
  if (!I.Notification) return;
  DBusMessage* m = dbus_message_new_method_call(kNotifyName, kNotifyPath, kNotifyName, "CloseNotification");
  if (m) {
    dbus_uint32_t id = I.Notification;
    dbus_message_append_args(m, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    dbus_message_set_no_reply(m, TRUE);
    dbus_connection_send(FConn, m, nullptr);
    dbus_message_unref(m);
  }
  FBalloons.erase(I.Notification);
  I.Notification = 0;
}

// Applies one tray action to the item keyed by window and id. It returns false when there is no
// connection, when the item is absent (or already present for NIM_ADD), when the name request
// fails, or when the action is unknown.
bool TStatusNotifierTray::NotifyIcon(int Action, const TNotifyIconData& Data) {
  if (!FConn) return false;
  const auto key = std::make_pair(Data.Wnd, Data.Id);
  auto it = FItems.find(key);
  // take copies only the parts named in Flags. The icon is stored row by row, most significant
  // byte first, so a pixel 0x80FF0000 becomes the bytes 80 FF 00 00, as the a(iiay) pixmap format
  // expects.
  auto take = [&](TItem& I) {
    const UINT flags = Data.Flags;
    if (flags & NIF_MESSAGE) I.Data.CallbackMessage = Data.CallbackMessage;
    if (flags & NIF_TIP) I.Data.Tip = Data.Tip;
    if (flags & NIF_ICON) {
      I.Pixmap.clear();
      I.PixW = I.PixH = 0;
      if (Data.Icon && !Data.Icon->Empty()) {
        I.PixW = Data.Icon->GetWidth();
        I.PixH = Data.Icon->GetHeight();
        I.Pixmap.reserve(std::size_t(I.PixW) * std::size_t(I.PixH) * 4);
        for (int y = 0; y < I.PixH; ++y)
          for (int x = 0; x < I.PixW; ++x) {
            const TColor32 c = Data.Icon->GetPixel(x, y);
            I.Pixmap.insert(I.Pixmap.end(),
                            {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
          }
      }
    }
    if (flags & NIF_INFO) {
      I.Data.Info = Data.Info;
      I.Data.InfoTitle = Data.InfoTitle;
      I.Data.InfoFlags = Data.InfoFlags;
      I.Data.TimeoutMs = Data.TimeoutMs;
      // Empty Info text hides the balloon; any other text shows it or replaces the open one.
      if (Data.Info.empty())
        CloseBalloon(I);
      else
        ShowBalloon(I);
    }
  };
  switch (Action) {
    case NIM_ADD: {
      if (it != FItems.end()) return false;
      auto item = std::make_unique<TItem>();
      item->Data.Wnd = Data.Wnd;
      item->Data.Id = Data.Id;
      // Each item gets a bus name made from the process id and a running counter, for example
      // ...-4242-N, so items never share a name within the process.
      item->Path = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(FNextPath++);
      DBusError e;
      dbus_error_init(&e);
      // DO_NOT_QUEUE makes the request fail at once if another connection owns the name; the item
      // is then not created.
      const int r = dbus_bus_request_name(FConn, item->Path.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
      dbus_error_free(&e);
      if (r != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) return false;
      TItem& I = *item;
      FItems[key] = std::move(item);
      take(I);
      Register(I);
      return true;
    }
    case NIM_MODIFY: {
      if (it == FItems.end()) return false;
      TItem& I = *it->second;
      take(I);
      // These signals make hosts read the changed properties again.
      if (Data.Flags & NIF_ICON) Signal(I, "NewIcon");
      if (Data.Flags & NIF_TIP) {
        Signal(I, "NewToolTip");
        Signal(I, "NewTitle");
      }
      dbus_connection_flush(FConn);
      return true;
    }
    case NIM_DELETE: {
      if (it == FItems.end()) return false;
      TItem& I = *it->second;
      CloseBalloon(I);
      // Notify calls still waiting for a reply point at this item; dropping them keeps a late
      // reply from reaching a destroyed item.
      for (auto p = FPendingNotify.begin(); p != FPendingNotify.end();)
        p = p->second == &I ? FPendingNotify.erase(p) : std::next(p);
      DBusError e;
      dbus_error_init(&e);
      // The host sees the name go and drops the item.
      dbus_bus_release_name(FConn, I.Path.c_str(), &e);
      dbus_error_free(&e);
      FItems.erase(it);
      dbus_connection_flush(FConn);
      return true;
    }
    // Only reports whether the item exists.
    case NIM_SETFOCUS: return it != FItems.end();
    case NIM_SETVERSION:
      if (it == FItems.end()) return false;
      it->second->Data.Version = Data.Version;
      return true;
  }
  return false;
}

// Answers Properties.Get for one name with a variant; unknown names get an UnknownProperty error
// instead. Title and the tooltip text both come from the tip. Icons are sent only as pixmaps, so
// every icon name is empty.
void TStatusNotifierTray::ReplyProperty(DBusMessage* M, TItem& I, const std::string& Name) {
  DBusMessage* r = dbus_message_new_method_return(M);
  if (!r) return;
  DBusMessageIter it, v;
  dbus_message_iter_init_append(r, &it);
  auto str = [&](const std::string& S) {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "s", &v);
    AppendString(&v, S);
    dbus_message_iter_close_container(&it, &v);
  };
  const std::string title = I.Data.Tip;
  if (Name == "Category") {
    str("ApplicationStatus");
  } else if (Name == "Id") {
    str(I.Path);
  } else if (Name == "Title") {
    str(title);
  } else if (Name == "Status") {
    str("Active");
  } else if (Name == "IconName" || Name == "OverlayIconName" || Name == "AttentionIconName") {
    str("");
  } else if (Name == "WindowId") {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "i", &v);
    dbus_int32_t zero = 0;
    dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &zero);
    dbus_message_iter_close_container(&it, &v);
  } else if (Name == "ItemIsMenu") {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "b", &v);
    dbus_bool_t no = FALSE;
    dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no);
    dbus_message_iter_close_container(&it, &v);
  } else if (Name == "Menu") {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "o", &v);
    const char* none = "/NO_DBUSMENU";
    dbus_message_iter_append_basic(&v, DBUS_TYPE_OBJECT_PATH, &none);
    dbus_message_iter_close_container(&it, &v);
  } else if (Name == "IconPixmap") {
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "a(iiay)", &v);
    AppendPixmaps(&v, I.Pixmap, I.PixW, I.PixH);
    dbus_message_iter_close_container(&it, &v);
  } else if (Name == "ToolTip") {
    DBusMessageIter st;
    dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &v);
    dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &st);
    // The ToolTip struct holds an empty icon name, no pixmaps, the tip as title, and an empty
    // description.
    AppendString(&st, "");
    AppendPixmaps(&st, {}, 0, 0);
    AppendString(&st, title);
    AppendString(&st, "");
    dbus_message_iter_close_container(&v, &st);
    dbus_message_iter_close_container(&it, &v);
  } else {
    dbus_message_unref(r);
    r = dbus_message_new_error(M, DBUS_ERROR_UNKNOWN_PROPERTY, "No such property");
  }
  if (r) {
    dbus_connection_send(FConn, r, nullptr);
    dbus_message_unref(r);
  }
}

// Answers GetAll with the same values ReplyProperty gives for the names in kNames. OverlayIconName
// and AttentionIconName are answered by Get only.
void TStatusNotifierTray::ReplyAll(DBusMessage* M, TItem& I) {
  static const char* const kNames[] = {"Category", "Id",         "Title",   "Status",     "WindowId",
                                       "IconName", "IconPixmap", "ToolTip", "ItemIsMenu", "Menu"};
  DBusMessage* r = dbus_message_new_method_return(M);
  if (!r) return;
  DBusMessageIter it, dict;
  dbus_message_iter_init_append(r, &it);
  dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
  for (const char* name : kNames) {
    DBusMessageIter entry, v;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    AppendString(&entry, name);
    const std::string n = name;
    if (n == "WindowId") {
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "i", &v);
      dbus_int32_t zero = 0;
      dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &zero);
    } else if (n == "ItemIsMenu") {
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &v);
      dbus_bool_t no = FALSE;
      dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no);
    } else if (n == "Menu") {
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "o", &v);
      const char* none = "/NO_DBUSMENU";
      dbus_message_iter_append_basic(&v, DBUS_TYPE_OBJECT_PATH, &none);
    } else if (n == "IconPixmap") {
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(iiay)", &v);
      AppendPixmaps(&v, I.Pixmap, I.PixW, I.PixH);
    } else if (n == "ToolTip") {
      DBusMessageIter st;
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &v);
      dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &st);
      AppendString(&st, "");
      AppendPixmaps(&st, {}, 0, 0);
      AppendString(&st, I.Data.Tip);
      AppendString(&st, "");
      dbus_message_iter_close_container(&v, &st);
    } else {
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &v);
      AppendString(&v, n == "Category" ? "ApplicationStatus"
                       : n == "Id"     ? I.Path
                       : n == "Title"  ? I.Data.Tip
                       : n == "Status" ? "Active"
                                       : "");
    }
    dbus_message_iter_close_container(&entry, &v);
    dbus_message_iter_close_container(&dict, &entry);
  }
  dbus_message_iter_close_container(&it, &dict);
  dbus_connection_send(FConn, r, nullptr);
  dbus_message_unref(r);
}

// Static filter entry point: Self is the tray passed to dbus_connection_add_filter.
int TStatusNotifierTray::Handle(DBusConnection*, DBusMessage* M, void* Self) {
  return static_cast<TStatusNotifierTray*>(Self)->HandleMessage(M);
}

// Routes each message on the connection. Method returns and errors settle pending Notify calls.
// Signals report watcher and balloon changes. Method calls to kItemPath addressed to an item's bus
// name are requests from the host.
int TStatusNotifierTray::HandleMessage(DBusMessage* M) {
  const int type = dbus_message_get_type(M);
  // A Notify reply carries the new notification id. A nonzero id becomes the item's Notification,
  // and the balloon is reported as shown.
  if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
    auto p = FPendingNotify.find(dbus_message_get_reply_serial(M));
    if (p == FPendingNotify.end()) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    TItem* I = p->second;
    FPendingNotify.erase(p);
    dbus_uint32_t id = 0;
    DBusError e;
    dbus_error_init(&e);
    if (dbus_message_get_args(M, &e, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID) && id) {
      I->Notification = id;
      FBalloons[id] = I;
      Post(*I, NIN_BALLOONSHOW);
    }
    dbus_error_free(&e);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  if (type == DBUS_MESSAGE_TYPE_ERROR) {
    // A failed Notify leaves the item without a balloon. The error stays unhandled, so other
    // filters still see it.
    FPendingNotify.erase(dbus_message_get_reply_serial(M));
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
  if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
    if (dbus_message_is_signal(M, "org.freedesktop.DBus", "NameOwnerChanged")) {
      const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
      DBusError e;
      dbus_error_init(&e);
      if (dbus_message_get_args(M, &e, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner, DBUS_TYPE_STRING,
                                &newOwner, DBUS_TYPE_INVALID) &&
          std::string(name) == kWatcherName && newOwner && *newOwner) {
        // A new watcher knows nothing of us: every icon goes, and its owner adds it again.
        std::vector<std::pair<HWND, UINT>> keys;
        for (auto& [key, item] : FItems) keys.push_back(key);
        for (auto& key : keys) {
          TNotifyIconData d;
          d.Wnd = key.first;
          d.Id = key.second;
          NotifyIcon(NIM_DELETE, d);
        }
        BroadcastTaskbarCreated();
      }
      dbus_error_free(&e);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Reason 1 means the balloon expired; every other reason is reported as hidden.
    if (dbus_message_is_signal(M, kNotifyName, "NotificationClosed")) {
      dbus_uint32_t id = 0, reason = 0;
      DBusError e;
      dbus_error_init(&e);
      if (dbus_message_get_args(M, &e, DBUS_TYPE_UINT32, &id, DBUS_TYPE_UINT32, &reason, DBUS_TYPE_INVALID)) {
        auto b = FBalloons.find(id);
        if (b != FBalloons.end()) {
          TItem* I = b->second;
          FBalloons.erase(b);
          I->Notification = 0;
          Post(*I, reason == 1 ? NIN_BALLOONTIMEOUT : NIN_BALLOONHIDE);
        }
      }
      dbus_error_free(&e);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Any action counts as a click. The balloon stays in FBalloons until NotificationClosed
    // arrives.
    if (dbus_message_is_signal(M, kNotifyName, "ActionInvoked")) {
      dbus_uint32_t id = 0;
      const char* action = nullptr;
      DBusError e;
      dbus_error_init(&e);
      if (dbus_message_get_args(M, &e, DBUS_TYPE_UINT32, &id, DBUS_TYPE_STRING, &action, DBUS_TYPE_INVALID)) {
        auto b = FBalloons.find(id);
        if (b != FBalloons.end()) Post(*b->second, NIN_BALLOONUSERCLICK);
      }
      dbus_error_free(&e);
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
  if (type != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  const char* path = dbus_message_get_path(M);
  const char* dest = dbus_message_get_destination(M);
  // All items share kItemPath, so the destination name picks the item; calls addressed to the
  // connection's unique name find none.
  if (!path || std::string(path) != kItemPath || !dest) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  TItem* I = ItemByPath(dest);
  if (!I) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  // Sends an empty reply unless the caller asked for none. It is called before the posts, so the
  // host is answered first.
  auto reply = [&] {
    if (dbus_message_get_no_reply(M)) return;
    if (DBusMessage* r = dbus_message_new_method_return(M)) {
      dbus_connection_send(FConn, r, nullptr);
      dbus_message_unref(r);
    }
  };
  int x = 0, y = 0;
  if (dbus_message_is_method_call(M, kItemInterface, "Activate") && ReadTwoInts(M, x, y)) {
    // The host has no double click of its own: a second activation within the double-click
    // time is one.
    const std::uint64_t now = NowMs();
    // For example, with FDoubleClickMs at 500, activations at 1000 and 1300 give a double click.
    // LastActivate then resets to 0, so a third activation at 1600 starts a new pair.
    const bool dbl = I->LastActivate && now - I->LastActivate <= FDoubleClickMs;
    I->LastActivate = dbl ? 0 : now;
    reply();
    Post(*I, dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    Post(*I, WM_LBUTTONUP);
  } else if (dbus_message_is_method_call(M, kItemInterface, "SecondaryActivate") && ReadTwoInts(M, x, y)) {
    reply();
    // Secondary activation is posted as a middle-button click.
    Post(*I, WM_MBUTTONDOWN);
    Post(*I, WM_MBUTTONUP);
  } else if (dbus_message_is_method_call(M, kItemInterface, "ContextMenu") && ReadTwoInts(M, x, y)) {
    reply();
    // ContextMenu becomes a right click, followed by the context-menu code.
    Post(*I, WM_RBUTTONDOWN);
    Post(*I, WM_RBUTTONUP);
    Post(*I, WM_CONTEXTMENU_CODE);
  } else if (dbus_message_is_method_call(M, kItemInterface, "Scroll")) {
    // Scroll is acknowledged and otherwise ignored.
    reply();
  } else if (dbus_message_is_method_call(M, kProps, "Get")) {
    const char *iface = nullptr, *name = nullptr;
    DBusError e;
    dbus_error_init(&e);
    // The interface argument is not checked; only the name selects the property.
    if (dbus_message_get_args(M, &e, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
      ReplyProperty(M, *I, name);
    dbus_error_free(&e);
  } else if (dbus_message_is_method_call(M, kProps, "GetAll")) {
    ReplyAll(M, *I);
  } else {
    // Any other method on the item is left unhandled for the library's default handling.
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
  return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace kw
