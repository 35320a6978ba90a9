#pragma once
// Tray icons over the session D-Bus: each icon is a StatusNotifierItem registered with the
// desktop's StatusNotifierWatcher, and balloons are notifications of the freedesktop
// notification service. The host's calls on an item (Activate, SecondaryActivate,
// ContextMenu) and the notification service's signals come back to the icon's owner as the
// usual tray codes; a watcher that restarts gets every icon again (through "TaskbarCreated").
//
// The connection is polled on a 50 ms window timer, so it needs no place in any driver's
// event loop.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/TrayIcon.h"

struct DBusConnection;
struct DBusMessage;

namespace kw {

class TStatusNotifierTray : public ITrayBackend {
 public:
  // Address: a bus address, or empty for the session bus. Connected() tells whether it worked.
  explicit TStatusNotifierTray(const std::string& Address = "");
  ~TStatusNotifierTray() override;
  bool Connected() const { return FConn != nullptr; }
  // Whether a StatusNotifierWatcher owns its name on the bus now.
  bool WatcherPresent();
  bool NotifyIcon(int Action, const TNotifyIconData& Data) override;
  // Reads and answers whatever the bus has for us (the timer calls it too).
  void Dispatch();
  // The object path and bus name of an icon, for inspection.
  std::string ObjectPath(HWND Wnd, UINT Id) const;
  std::string UniqueName() const;
  // The double-click time the host's repeated Activate calls are measured against.
  void SetDoubleClickMs(std::uint64_t Ms) { FDoubleClickMs = Ms; }

  static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
  static constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

 private:
  struct TItem {
    TNotifyIconData Data;
    std::string Path;
    std::vector<std::uint8_t> Pixmap;  // ARGB32, network byte order
    int PixW = 0, PixH = 0;
    std::uint32_t Notification = 0;  // the balloon shown now (0: none)
    std::uint64_t LastActivate = 0;
  };
  static int Handle(DBusConnection* C, DBusMessage* M, void* Self);  // DBusHandlerResult
  int HandleMessage(DBusMessage* M);
  TItem* ItemByPath(const std::string& Path);
  void Register(TItem& I);
  void Signal(TItem& I, const char* Name);
  void ShowBalloon(TItem& I);
  void CloseBalloon(TItem& I);
  void Post(const TItem& I, UINT Code) const;
  void ReplyProperty(DBusMessage* M, TItem& I, const std::string& Name);
  void ReplyAll(DBusMessage* M, TItem& I);
  static void Timer(HWND, UINT, UINT_PTR, DWORD);

  DBusConnection* FConn = nullptr;
  std::map<std::pair<HWND, UINT>, std::unique_ptr<TItem>> FItems;
  std::map<std::uint32_t, TItem*> FBalloons;  // pending Notify calls by serial, then ids
  std::map<std::uint32_t, TItem*> FPendingNotify;
  unsigned FNextPath = 1;
  UINT_PTR FTimer = 0;
  std::uint64_t FDoubleClickMs = 500;
  bool FWatcherSeen = false;
};

}  // namespace kw
