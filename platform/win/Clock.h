#pragma once
// Clocks behind the timers and tick counts: the real monotonic clock, and a virtual clock
// that only moves when a test advances it.
#include <cstdint>

namespace kw {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::uint64_t Now() const = 0;  // milliseconds
};

class TMonotonicClock : public IClock {
 public:
  std::uint64_t Now() const override;
};

class TVirtualClock : public IClock {
 public:
  explicit TVirtualClock(std::uint64_t Start = 1000) : FNow(Start) {}
  std::uint64_t Now() const override { return FNow; }
  void Set(std::uint64_t Ms) { FNow = Ms; }
  void Advance(std::uint64_t Ms) { FNow += Ms; }

 private:
  std::uint64_t FNow;
};

}  // namespace kw
