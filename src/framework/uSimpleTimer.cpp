/*
 * Exposes the shared timer family's counters and window, instantiated for this unit's TFamily, as
 * plain functions.
 */
#include "src/framework/uSimpleTimer.h"

namespace kw::uSimpleTimer {

std::uint32_t GetSimpleTimerCount() { return SimpleTimerCount<TFamily>(); }
std::uint32_t GetSimpleTimerActiveCount() { return SimpleTimerActiveCount<TFamily>(); }
HWND GetSimpleTimerWindow() { return SimpleTimerWindow<TFamily>(); }

}  // namespace kw::uSimpleTimer
