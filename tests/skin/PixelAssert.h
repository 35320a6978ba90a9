#pragma once
// Pixel comparison for the skin tests: channel by channel, with a small tolerance for
// blending round-off.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/Types.h"

namespace kw::test {

inline ::testing::AssertionResult Near(TColor32 Actual, TColor32 Expected, int Tol = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (Actual >> shift) & 0xFF, e = (Expected >> shift) & 0xFF;
    if (std::abs(a - e) > Tol)
      return ::testing::AssertionFailure() << std::hex << "0x" << Actual << " is not near 0x" << Expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kw::test
