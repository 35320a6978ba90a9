#pragma once
// The clock behind GetTickCount64: the installed window system puts its driver's clock there
// (the virtual clock in tests); nullptr restores the process's monotonic clock.
#include <cstdint>

namespace kw {

using TTickSource = std::uint64_t (*)();
void SetTickSource(TTickSource Source);

}  // namespace kw
