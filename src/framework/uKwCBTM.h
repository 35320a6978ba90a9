#pragma once
// Turns an object's method into a plain callback address (a window or timer procedure, a hook
// procedure): MakeInstruction binds the method and its object into a small callback object
// whose GetProc() is an ordinary function pointer; FreeInstruction releases it.
//
// No code is generated: each signature owns a fixed table of precompiled trampolines, and a
// callback object occupies one slot of it. A pointer that outlives its object finds an empty
// slot and returns a value-initialised result instead of calling into freed memory.
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/rtl/SysUtils.h"

namespace kw {

template <class Sig>
class TCallbackInstruction;

template <class R, class... A>
class TCallbackInstruction<R(A...)> {
 public:
  using TProc = R (*)(A...);
  static constexpr std::size_t Capacity = 64;

  // Raises EOutOfResources when every slot of this signature is taken.
  explicit TCallbackInstruction(std::function<R(A...)> Target) : FTarget(std::move(Target)) {
    for (std::size_t i = 0; i < Capacity; ++i)
      if (!FSlots[i]) {
        FSlots[i] = this;
        FSlot = i;
        return;
      }
    throw EOutOfResources("Too many callback instructions");
  }
  ~TCallbackInstruction() { FSlots[FSlot] = nullptr; }
  TCallbackInstruction(const TCallbackInstruction&) = delete;
  TCallbackInstruction& operator=(const TCallbackInstruction&) = delete;

  TProc GetProc() const { return Table()[FSlot]; }
  R operator()(A... Args) const { return FTarget(std::forward<A>(Args)...); }

  // Slots in use, for leak checks.
  static std::size_t InUse() {
    std::size_t n = 0;
    for (auto* s : FSlots) n += s != nullptr;
    return n;
  }

 private:
  template <std::size_t I>
  static R Trampoline(A... Args) {
    TCallbackInstruction* self = FSlots[I];
    if (!self) return R();
    return self->FTarget(std::forward<A>(Args)...);
  }
  template <std::size_t... I>
  static constexpr std::array<TProc, Capacity> MakeTable(std::index_sequence<I...>) {
    return {&Trampoline<I>...};
  }
  static const std::array<TProc, Capacity>& Table() {
    static constexpr std::array<TProc, Capacity> table = MakeTable(std::make_index_sequence<Capacity>());
    return table;
  }

  std::function<R(A...)> FTarget;
  std::size_t FSlot = 0;
  static inline std::array<TCallbackInstruction*, Capacity> FSlots{};
};

// A callback object calling Obj->Method with the callback's arguments. The caller frees it
// with FreeInstruction.
template <class T, class R, class... A>
TCallbackInstruction<R(A...)>* MakeInstruction(T* Obj, R (T::*Method)(A...)) {
  return new TCallbackInstruction<R(A...)>([Obj, Method](A... Args) -> R { return (Obj->*Method)(Args...); });
}

template <class Sig>
void FreeInstruction(TCallbackInstruction<Sig>* Block) {
  delete Block;
}

}  // namespace kw
