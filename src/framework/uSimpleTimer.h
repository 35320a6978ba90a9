#pragma once
// Lightweight timers of the controls (tips, edits, buttons, toolbars, sliders...): every
// timer of this unit ticks through one hidden window that lives while any timer exists.
#include "src/framework/SimpleTimerFamily.h"

namespace kw::uSimpleTimer {

struct TFamily {
  static constexpr const char* WindowClassName = "KwSimpleTimerWindow";
};

class TSimpleTimer : public TSimpleTimerBase<TFamily> {
 public:
  using TSimpleTimerBase::TSimpleTimerBase;
  UINT_PTR GetTimerId() const { return FId; }
};

// Timers in existence and timers running; 0 while no timer exists.
std::uint32_t GetSimpleTimerCount();
std::uint32_t GetSimpleTimerActiveCount();
// The shared hidden window, nullptr while no timer exists.
HWND GetSimpleTimerWindow();

}  // namespace kw::uSimpleTimer
