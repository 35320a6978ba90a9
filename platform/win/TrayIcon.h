#pragma once
// Tray icons with pictures, tips, balloons and mouse notifications.
//
// An icon is known by (window, id). Its owner hears about it through the callback message it
// registered: PostMessage(Wnd, CallbackMessage, Id, Code), with the codes below (mouse codes
// 512-520, context menu 123, select 1024/1025, balloon 1026-1029). A tray that restarts
// broadcasts the registered message "TaskbarCreated" to every top-level window.
//
// A backend carries the icons to the desktop: a driver installs its own (the X11 driver: a
// StatusNotifierItem over D-Bus or the XEmbed system tray); without one, an in-memory tray
// keeps them, where tests (and a headless run) can see and click them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinTypes.h"

namespace kw {

constexpr int NIM_SETFOCUS = 3, NIM_SETVERSION = 4;
constexpr UINT NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4, NIF_INFO = 0x10;
constexpr DWORD NIIF_NONE = 0, NIIF_INFO = 1, NIIF_WARNING = 2, NIIF_ERROR = 3, NIIF_USER = 4;
constexpr UINT NIN_SELECT = 1024, NIN_KEYSELECT = 1025, NIN_BALLOONSHOW = 1026, NIN_BALLOONHIDE = 1027,
               NIN_BALLOONTIMEOUT = 1028, NIN_BALLOONUSERCLICK = 1029;
constexpr UINT WM_CONTEXTMENU_CODE = 123;

struct TNotifyIconData {
  HWND Wnd = nullptr;
  UINT Id = 0;
  UINT Flags = 0;
  UINT CallbackMessage = 0;
  const TBitmap32* Icon = nullptr;  // straight ARGB; copied by the backend
  std::string Tip;                  // UTF-8
  std::string Info, InfoTitle;      // a balloon, shown when Flags has NIF_INFO and Info is not empty
  UINT TimeoutMs = 0;
  DWORD InfoFlags = NIIF_NONE;
  UINT Version = 0;  // NIM_SETVERSION
};

class ITrayBackend {
 public:
  virtual ~ITrayBackend() = default;
  // NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_SETFOCUS, NIM_SETVERSION; true on success.
  virtual bool NotifyIcon(int Action, const TNotifyIconData& Data) = 0;
};

// The tray that keeps icons in memory.
class TMemoryTray : public ITrayBackend {
 public:
  struct TEntry {
    TNotifyIconData Data;
    std::shared_ptr<TBitmap32> Picture;  // the icon as it was last handed over
    int BalloonsShown = 0;
    std::string LastBalloon;
  };
  bool NotifyIcon(int Action, const TNotifyIconData& Data) override;
  const std::vector<TEntry>& Icons() const { return FIcons; }
  const TEntry* Find(HWND Wnd, UINT Id) const;
  // What the desktop would report about the icon: posts Code to its owner.
  bool Notify(HWND Wnd, UINT Id, UINT Code) const;
  // The tray went away and came back: every icon is gone until its owner adds it again.
  void Restart();

 private:
  std::vector<TEntry> FIcons;
};

// The backend in force: one installed with SetTrayBackend, else the desktop's (a driver
// that has one registers a factory for it), else the in-memory tray.
ITrayBackend* GetTrayBackend();
// Installs a backend (nullptr: back to the default). The caller keeps ownership.
void SetTrayBackend(ITrayBackend* Backend);
// A driver's tray: answers its backend while that driver runs the window system, else null.
using TTrayBackendFactory = ITrayBackend* (*)();
void SetDesktopTrayFactory(TTrayBackendFactory Factory);
TMemoryTray& MemoryTray();

BOOL Shell_NotifyIconW(int Action, const TNotifyIconData& Data);
// The notification an icon's owner hears: its callback message with (Id, Code).
void PostTrayNotification(HWND Wnd, UINT CallbackMessage, UINT Id, UINT Code);
// Tells every top-level window that the tray restarted.
void BroadcastTaskbarCreated();

}  // namespace kw
