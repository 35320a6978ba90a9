/*
 * Chooses the tray backend and provides an in-memory tray as the fallback. GetTrayBackend prefers
 * a backend set with SetTrayBackend, then whatever the registered desktop factory returns on that
 * call, then the process-wide TMemoryTray. Shell_NotifyIconW checks the window and forwards to
 * that backend. The memory tray keeps icons in a vector keyed by (window, id), copies their fields
 * and pictures, counts balloons, and reports to owners through PostTrayNotification.
 */
#include "platform/win/TrayIcon.h"

#include <algorithm>

#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace kw {

namespace {
ITrayBackend*& Installed() {
  static ITrayBackend* backend = nullptr;
  return backend;
}
}  // namespace

TMemoryTray& MemoryTray() {
  static TMemoryTray tray;
  return tray;
}

TTrayBackendFactory& Factory() {
  static TTrayBackendFactory factory = nullptr;
  return factory;
}

ITrayBackend* GetTrayBackend() {
  if (Installed()) return Installed();
  // The factory is called on every lookup, and a null result falls through to the memory tray.
  if (Factory())
    if (ITrayBackend* b = Factory()()) return b;
  return &MemoryTray();
}

void SetDesktopTrayFactory(TTrayBackendFactory F) { Factory() = F; }

void SetTrayBackend(ITrayBackend* Backend) { Installed() = Backend; }

BOOL Shell_NotifyIconW(int Action, const TNotifyIconData& Data) {
  // NIM_DELETE is allowed for a window that no longer exists, so its icons can still be removed.
  if (Action != NIM_DELETE && !IsWindow(Data.Wnd)) return FALSE;
  return GetTrayBackend()->NotifyIcon(Action, Data) ? TRUE : FALSE;
}

void PostTrayNotification(HWND Wnd, UINT CallbackMessage, UINT Id, UINT Code) {
  // Nothing is posted when the callback message is 0 or the window is gone.
  if (CallbackMessage && IsWindow(Wnd)) PostMessage(Wnd, CallbackMessage, Id, Code);
}

void BroadcastTaskbarCreated() {
  const UINT msg = RegisterWindowMessage("TaskbarCreated");
  for (HWND w : GetTopLevelWindows()) PostMessage(w, msg, 0, 0);
}

const TMemoryTray::TEntry* TMemoryTray::Find(HWND Wnd, UINT Id) const {
  auto it =
      std::find_if(FIcons.begin(), FIcons.end(), [&](const TEntry& e) { return e.Data.Wnd == Wnd && e.Data.Id == Id; });
  return it == FIcons.end() ? nullptr : &*it;
}

bool TMemoryTray::NotifyIcon(int Action, const TNotifyIconData& Data) {
  auto it = std::find_if(FIcons.begin(), FIcons.end(),
                         [&](const TEntry& e) { return e.Data.Wnd == Data.Wnd && e.Data.Id == Data.Id; });
  // Copies only the fields whose flags are set, but replaces Flags with this call's flags.
  // NIF_ICON with a null Icon clears the picture. A balloon is counted only when Info is
  // non-empty, and it is announced with the callback message, which may have been set in this same
  // call.
  auto take = [&](TEntry& e) {
    const UINT flags = Data.Flags;
    if (flags & NIF_MESSAGE) e.Data.CallbackMessage = Data.CallbackMessage;
    if (flags & NIF_TIP) e.Data.Tip = Data.Tip;
    if (flags & NIF_ICON) {
      e.Picture.reset();
      if (Data.Icon) {
        e.Picture = std::make_shared<TBitmap32>();
        e.Picture->Assign(const_cast<TBitmap32*>(Data.Icon));
      }
    }
    e.Data.Flags = flags;
    if ((flags & NIF_INFO) && !Data.Info.empty()) {
      ++e.BalloonsShown;
      e.LastBalloon = Data.InfoTitle + "\n" + Data.Info;
      PostTrayNotification(e.Data.Wnd, e.Data.CallbackMessage, e.Data.Id, NIN_BALLOONSHOW);
    }
  };
  switch (Action) {
    case NIM_ADD: {
      // Adding an existing (window, id) pair fails.
      if (it != FIcons.end()) return false;
      TEntry e;
      e.Data.Wnd = Data.Wnd;
      e.Data.Id = Data.Id;
      // The entry is stored with just its identity and then filled by take, so adding and
      // modifying share one path.
      FIcons.push_back(std::move(e));
      take(FIcons.back());
      return true;
    }
    case NIM_MODIFY:
      if (it == FIcons.end()) return false;
      take(*it);
      return true;
    case NIM_DELETE:
      if (it == FIcons.end()) return false;
      FIcons.erase(it);
      return true;
    // NIM_SETFOCUS only reports whether the icon exists.
    case NIM_SETFOCUS: return it != FIcons.end();
    case NIM_SETVERSION:
      if (it == FIcons.end()) return false;
      it->Data.Version = Data.Version;
      return true;
  }
  return false;
}

bool TMemoryTray::Notify(HWND Wnd, UINT Id, UINT Code) const {
  const TEntry* e = Find(Wnd, Id);
  if (!e) return false;
  PostTrayNotification(Wnd, e->Data.CallbackMessage, Id, Code);
  return true;
}

// Icons are cleared before the broadcast, so owners that re-add on TaskbarCreated start from an
// empty tray.
void TMemoryTray::Restart() {
  FIcons.clear();
  BroadcastTaskbarCreated();
}

}  // namespace kw
