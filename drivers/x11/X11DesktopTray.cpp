// The tray service on an X display: a StatusNotifierItem over the session bus when the
// desktop runs a watcher (most desktops), otherwise the XEmbed system tray of the screen.
// Installed for the window system whenever its driver is the X11 driver.
#include <memory>

#include "drivers/x11/X11Driver.h"
#include "drivers/x11/X11StatusNotifier.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/WinSystem.h"

namespace kw {

namespace {

class TX11DesktopTray : public ITrayBackend {
 public:
  explicit TX11DesktopTray(TX11Driver* Driver) : FDriver(Driver) {}
  TX11Driver* Driver() const { return FDriver; }

  bool NotifyIcon(int Action, const TNotifyIconData& Data) override {
    // An icon stays on the path it was added through.
    if (Action == NIM_ADD) {
      if (!FBus) FBus = std::make_unique<TStatusNotifierTray>();
      if (FBus->Connected() && FBus->WatcherPresent() && FBus->NotifyIcon(Action, Data)) return true;
      return FDriver->TrayIconData(Action, Data);
    }
    if (FBus && !FBus->ObjectPath(Data.Wnd, Data.Id).empty()) return FBus->NotifyIcon(Action, Data);
    return FDriver->TrayIconData(Action, Data);
  }

 private:
  TX11Driver* FDriver;
  std::unique_ptr<TStatusNotifierTray> FBus;
};

ITrayBackend* DesktopTray() {
  if (!WinSysInstalled()) return nullptr;
  auto* x = dynamic_cast<TX11Driver*>(WinSys().GetDriver());
  static std::unique_ptr<TX11DesktopTray> tray;
  if (!x) return nullptr;
  if (!tray || tray->Driver() != x) tray = std::make_unique<TX11DesktopTray>(x);
  return tray.get();
}

[[maybe_unused]] const bool kInstalled = (SetDesktopTrayFactory(&DesktopTray), true);

}  // namespace

}  // namespace kw
