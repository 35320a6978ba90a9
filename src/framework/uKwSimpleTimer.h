#pragma once
// The second timer family (tray icon, animation control): its own hidden window and counts,
// independent of uSimpleTimer's. Its timers publish no identity.
#include "src/framework/SimpleTimerFamily.h"

namespace kw::uKwSimpleTimer {

struct TFamily {
  static constexpr const char* WindowClassName = "KwSkinSimpleTimerWindow";
};

class TSimpleTimer : public TSimpleTimerBase<TFamily> {
 public:
  using TSimpleTimerBase::TSimpleTimerBase;
};

// Timers in existence and timers running; 0 while no timer exists.
std::uint32_t GetSimpleTimerCount();
std::uint32_t GetSimpleTimerActiveCount();
// The shared hidden window, nullptr while no timer exists.
HWND GetSimpleTimerWindow();

}  // namespace kw::uKwSimpleTimer
