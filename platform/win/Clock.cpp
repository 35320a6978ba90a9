/*
 * Reads the steady clock and returns its time since epoch in whole milliseconds, truncated.
 */
#include "platform/win/Clock.h"

#include <chrono>

namespace kw {

std::uint64_t TMonotonicClock::Now() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace kw
