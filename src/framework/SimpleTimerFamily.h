#pragma once
// The lightweight timer shared by uSimpleTimer and uKwSimpleTimer. Each family (one per
// unit, told apart by the Family parameter) keeps one handler with a hidden message window
// while at least one of its timers exists; every running timer is one window timer on it.
//
// A timer's identity is a number handed out once per family and never reused, and ticks are
// dispatched through the handler's table of live timers: a WM_TIMER that was already queued
// when its timer went away finds no entry and is dropped.
#include <cstdint>
#include <unordered_map>

#include "platform/classes/Classes.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace kw {

template <class Family>
class TSimpleTimerBase;

template <class Family>
class TSimpleTimerHandler {
 public:
  using TTimer = TSimpleTimerBase<Family>;

  std::uint32_t RefCount = 0;     // timers in existence
  std::uint32_t ActiveCount = 0;  // timers running
  HWND WindowHandle = nullptr;

  static TSimpleTimerHandler* Instance() { return FInstance; }

  static TSimpleTimerHandler* Register(TTimer* Timer) {
    if (!FInstance) FInstance = new TSimpleTimerHandler();
    ++FInstance->RefCount;
    FInstance->FLive[Timer->FId] = Timer;
    return FInstance;
  }
  static void Unregister(TTimer* Timer) {
    TSimpleTimerHandler* h = FInstance;
    if (!h) return;
    h->FLive.erase(Timer->FId);
    if (h->RefCount > 0) --h->RefCount;
    if (h->RefCount == 0) {
      FInstance = nullptr;
      delete h;
    }
  }

 private:
  TSimpleTimerHandler() {
    WNDCLASS wc;
    if (!GetClassInfo(Family::WindowClassName, wc)) {
      wc.lpfnWndProc = &TSimpleTimerHandler::WndProc;
      wc.lpszClassName = Family::WindowClassName;
      RegisterClass(wc);
    }
    WindowHandle = CreateWindowEx(0, Family::WindowClassName, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE);
  }
  ~TSimpleTimerHandler() {
    if (WindowHandle && IsWindow(WindowHandle)) DestroyWindow(WindowHandle);
  }
  TSimpleTimerHandler(const TSimpleTimerHandler&) = delete;
  TSimpleTimerHandler& operator=(const TSimpleTimerHandler&) = delete;

  static LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg != WM_TIMER) return DefWindowProc(Wnd, Msg, W, L);
    TSimpleTimerHandler* h = FInstance;
    if (!h || h->WindowHandle != Wnd) return 0;
    auto it = h->FLive.find(static_cast<UINT_PTR>(W));
    if (it == h->FLive.end()) return 0;
    it->second->Dispatch();
    return 0;
  }

  std::unordered_map<UINT_PTR, TTimer*> FLive;
  static inline TSimpleTimerHandler* FInstance = nullptr;
  friend class TSimpleTimerBase<Family>;
};

template <class Family>
class TSimpleTimerBase : public TObject {
 public:
  using THandler = TSimpleTimerHandler<Family>;

  TSimpleTimerBase() : FId(++FLastId) { THandler::Register(this); }
  TSimpleTimerBase(std::uint32_t Interval, TNotifyEvent OnTimer) : TSimpleTimerBase() {
    FInterval = Interval;
    FOnTimer = std::move(OnTimer);
  }
  ~TSimpleTimerBase() override {
    if (FEnabled) Stop(true);
    THandler::Unregister(this);
  }
  TSimpleTimerBase(const TSimpleTimerBase&) = delete;
  TSimpleTimerBase& operator=(const TSimpleTimerBase&) = delete;

  // False without starting when Interval is 0 or the system refuses the window timer.
  bool Start() {
    if (FInterval == 0) return false;
    if (FEnabled) Stop(false);
    THandler* h = THandler::Instance();
    if (!h || !h->WindowHandle) return false;
    if (SetTimer(h->WindowHandle, FId, FInterval, nullptr) == 0) return false;
    FEnabled = true;
    ++h->ActiveCount;
    return true;
  }
  // Kills the window timer; Disable also clears Enabled. False when no window timer ran.
  bool Stop(bool Disable) {
    if (Disable) FEnabled = false;
    THandler* h = THandler::Instance();
    if (!h || !h->WindowHandle) return false;
    if (!KillTimer(h->WindowHandle, FId)) return false;
    if (h->ActiveCount > 0) --h->ActiveCount;
    return true;
  }

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) {
    if (Value)
      Start();
    else
      Stop(true);
  }
  std::uint32_t GetInterval() const { return FInterval; }
  // On a running timer a new non-zero interval restarts it; 0 only kills the window timer,
  // so Enabled still reads true and a later non-zero interval brings it back.
  void SetInterval(std::uint32_t Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    if (!FEnabled) return;
    if (Value != 0)
      Start();
    else
      Stop(false);
  }
  bool GetAutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value) { FAutoDisable = Value; }
  const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
  // Removing the handler of a running timer kills its window timer and keeps Enabled.
  void SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    if (!FOnTimer && FEnabled) Stop(false);
  }
  std::int32_t GetTag() const { return FTag; }
  void SetTag(std::int32_t Value) { FTag = Value; }

 protected:
  UINT_PTR FId;

 private:
  void Dispatch() {
    if (FAutoDisable) Stop(true);
    // A copy: the handler may destroy this timer.
    TNotifyEvent handler = FOnTimer;
    if (handler) handler(this);
  }

  bool FEnabled = false;
  std::uint32_t FInterval = 1000;
  bool FAutoDisable = false;
  TNotifyEvent FOnTimer;
  std::int32_t FTag = 0;
  static inline UINT_PTR FLastId = 0;
  friend class TSimpleTimerHandler<Family>;
};

template <class Family>
std::uint32_t SimpleTimerCount() {
  auto* h = TSimpleTimerHandler<Family>::Instance();
  return h ? h->RefCount : 0;
}
template <class Family>
std::uint32_t SimpleTimerActiveCount() {
  auto* h = TSimpleTimerHandler<Family>::Instance();
  return h ? h->ActiveCount : 0;
}
template <class Family>
HWND SimpleTimerWindow() {
  auto* h = TSimpleTimerHandler<Family>::Instance();
  return h ? h->WindowHandle : nullptr;
}

}  // namespace kw
