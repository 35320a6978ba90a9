#pragma once
// Shared helpers of the skin units. The slicing routines live in uKwGR32Lib; this unit holds
// the accumulator record the box blur works with.
#include <cstdint>

namespace kw {

struct TintRGB {
  std::int32_t iB = 0;
  std::int32_t iG = 0;
  std::int32_t iR = 0;
};

}  // namespace kw
