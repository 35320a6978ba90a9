/*
 * Out-of-line wrappers that bind the shared family templates to this unit's TFamily.
 */
#include "src/framework/uKwSimpleTimer.h"

namespace kw::uKwSimpleTimer {

std::uint32_t GetSimpleTimerCount() { return SimpleTimerCount<TFamily>(); }
std::uint32_t GetSimpleTimerActiveCount() { return SimpleTimerActiveCount<TFamily>(); }
HWND GetSimpleTimerWindow() { return SimpleTimerWindow<TFamily>(); }

}  // namespace kw::uKwSimpleTimer
