/*
 * Evaluates 28 easing curves, each turning a progress p from 0 to 1 into a value running from a
 * start b to b + c, and plays one of them over time. kCurves maps each TEasingType ordinal to its
 * static curve function; GetEasingFunc looks one up and GenerateValues samples it into a table.
 * Animating stores the run's start, change, length and curve, then begins at once or after the
 * delay timer. Each tick of the cycle timer turns elapsed monotonic milliseconds into progress,
 * reports the curve value and rearms the timer until progress reaches 1, when Finish reports the
 * end. FRunSerial and FDestroyed let a tick notice that its handler restarted, stopped or freed
 * the animator.
 */
#include "src/engines/uKwAE.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinSystem.h"

namespace kw {

namespace {

using L = long double;
// The overshoot of the back curves: with c > 0, backEaseIn first dips below b and only climbs back
// to b at p = kS / (kS + 1), about 0.63.
constexpr L kS = 1.70158L;
constexpr L kS2 = 2.5949095L;  // kS * 1.525
constexpr L kPi = std::numbers::pi_v<long double>;

// 2 to the power X; with X = 10 * (p - 1), as in the expo and elastic curves, p = 0 gives 2^-10,
// about 0.000977.
L Pow2(L X) { return std::exp2(X); }

using T = TKwAnimateEasing;
// Indexed by TEasingType ordinal, so the order must match the enumerators one for one.
constexpr TEasingFunction kCurves[kEasingTypeCount] = {
    &T::backEaseIn,     &T::backEaseOut,   &T::backEaseInOut, &T::bounceEaseIn,   &T::bounceEaseOut,  &T::circEaseIn,
    &T::circEaseOut,    &T::circEaseInOut, &T::cubicEaseIn,   &T::cubicEaseOut,   &T::cubicEaseInOut, &T::elasticEaseIn,
    &T::elasticEaseOut, &T::expoEaseIn,    &T::expoEaseOut,   &T::expoEaseInOut,  &T::quadEaseIn,     &T::quadEaseOut,
    &T::quadEaseInOut,  &T::quartEaseIn,   &T::quartEaseOut,  &T::quartEaseInOut, &T::quintEaseIn,    &T::quintEaseOut,
    &T::quintEaseInOut, &T::sineEaseIn,    &T::sineEaseOut,   &T::sineEaseInOut,
};

}  // namespace

// ---- curves -------------------------------------------------------------------------------
// p: progress, b: start value, c: change. The in-out curves run on q = 2p and switch to
// their second half at q = 1.

L T::backEaseIn(L p, int b, int c) { return c * p * p * ((kS + 1) * p - kS) + b; }
// r runs from -1 to 0; just before p = 1 the bracket is about 1 + kS * r * r, so the value
// overshoots b + c before settling on it.
L T::backEaseOut(L p, int b, int c) {
  const L r = p - 1;
  return c * (r * r * ((kS + 1) * r + kS) + 1) + b;
}
L T::backEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  // First half: at q = 1 the bracket is (kS2 + 1) - kS2 = 1, giving exactly b + c / 2, where the
  // second half starts.
  if (q < 1) return c / 2.0L * q * q * ((kS2 + 1) * q - kS2) + b;
  const L r = q - 2;
  return c / 2.0L * (r * r * ((kS2 + 1) * r + kS2) + 2) + b;
}
// Plays bounceEaseOut backwards: at p = 0 the out curve is at its end c, so the result is b; at p
// = 1 it is b + c.
L T::bounceEaseIn(L p, int b, int c) { return c - bounceEaseOut(1 - p, 0, c) + b; }
// Four parabolas joined at p = 1/2.75, 2/2.75 and 2.5/2.75; since 7.5625 = 2.75 * 2.75, the first
// reaches exactly c at p = 1/2.75, and the later ones dip to 0.75c, 0.9375c and 0.984375c between
// touches of c.
L T::bounceEaseOut(L p, int b, int c) {
  if (p < 1 / 2.75L) return c * (7.5625L * p * p) + b;
  if (p < 2 / 2.75L) {
    const L r = p - 1.5L / 2.75L;
    return c * (7.5625L * r * r + 0.75L) + b;
  }
  if (p < 2.5L / 2.75L) {
    const L r = p - 2.25L / 2.75L;
    return c * (7.5625L * r * r + 0.9375L) + b;
  }
  const L r = p - 2.625L / 2.75L;
  return c * (7.5625L * r * r + 0.984375L) + b;
}
// A quarter circle: p = 0 gives b and p = 1 gives b + c.
L T::circEaseIn(L p, int b, int c) { return -c * (std::sqrt(1 - p * p) - 1) + b; }
L T::circEaseOut(L p, int b, int c) { return c * std::sqrt(1 - (p - 1) * (p - 1)) + b; }
L T::circEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  if (q < 1) return -c / 2.0L * (std::sqrt(1 - q * q) - 1) + b;
  return c / 2.0L * (std::sqrt(1 - (q - 2) * (q - 2)) + 1) + b;
}
L T::cubicEaseIn(L p, int b, int c) { return c * p * p * p + b; }
L T::cubicEaseOut(L p, int b, int c) {
  const L r = p - 1;
  return c * (r * r * r + 1) + b;
}
L T::cubicEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * q + b;
  const L r = q - 2;
  return c / 2.0L * (r * r * r + 2) + b;
}
// Period 0.25 and phase 0.0625 (a quarter period); the amplitude is the change itself.
L T::elasticEaseIn(L p, int b, int c) {
  // p = 0 and c = 0 return b exactly; p = 1 returns the exact end instead of the rounded value of
  // the sine formula.
  if (p == 0 || c == 0) return b;
  if (p == 1) return L(b) + c;
  const L r = p - 1;
  // The amplitude 2^(10r) grows from 2^-10 at p = 0 to 1 at p = 1, and the period of 0.25 gives
  // four swings over the run.
  return b - c * Pow2(10 * r) * std::sin((r - 0.0625L) * 2 * kPi / 0.25L);
}
L T::elasticEaseOut(L p, int b, int c) {
  if (p == 0 || c == 0) return b;
  if (p == 1) return L(b) + c;
  return L(b) + c + c * Pow2(-10 * p) * std::sin((p - 0.0625L) * 2 * kPi / 0.25L);
}
L T::expoEaseIn(L p, int b, int c) {
  if (p == 0) return b;
  // The offset pulls the start of the curve onto b (at p = 0 it returns b exactly), but the end
  // falls 0.001c short: with b = 0 and c = 1000, p = 1 gives 999.
  return c * Pow2(10 * (p - 1)) + b - c * 0.001L;
}
L T::expoEaseOut(L p, int b, int c) {
  if (p == 1) return L(b) + c;
  // The factor 1.001 lifts the curve near its end to about 1.00002c; p = 1 returns b + c exactly.
  return c * 1.001L * (1 - Pow2(-10 * p)) + b;
}
L T::expoEaseInOut(L p, int b, int c) {
  if (p == 0) return b;
  if (p == 1) return L(b) + c;
  const L q = p / 0.5L;
  if (q < 1) return c / 2.0L * Pow2(10 * (q - 1)) + b - c * 0.0005L;
  return c / 2.0L * 1.0005L * (2 - Pow2(-10 * (q - 1))) + b;
}
L T::quadEaseIn(L p, int b, int c) { return c * p * p + b; }
L T::quadEaseOut(L p, int b, int c) { return -c * p * (p - 2) + b; }
L T::quadEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q + b;
  // At q = 1 the bracket is -1, giving b + c / 2; at q = 2 it is -2, giving b + c.
  return -c / 2.0L * ((q - 1) * (q - 3) - 1) + b;
}
L T::quartEaseIn(L p, int b, int c) { return c * p * p * p * p + b; }
L T::quartEaseOut(L p, int b, int c) {
  const L r = p - 1;
  return -c * (r * r * r * r - 1) + b;
}
L T::quartEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * q * q + b;
  const L r = q - 2;
  return -c / 2.0L * (r * r * r * r - 2) + b;
}
L T::quintEaseIn(L p, int b, int c) { return c * p * p * p * p * p + b; }
L T::quintEaseOut(L p, int b, int c) {
  const L r = p - 1;
  return c * (r * r * r * r * r + 1) + b;
}
L T::quintEaseInOut(L p, int b, int c) {
  const L q = p / 0.5L;
  if (q < 1) return c / 2.0L * q * q * q * q * q + b;
  const L r = q - 2;
  return c / 2.0L * (r * r * r * r * r + 2) + b;
}
// The cosine falls from 1 to 0, so the value rises from b to b + c.
L T::sineEaseIn(L p, int b, int c) { return -c * std::cos(p * kPi / 2) + c + b; }
L T::sineEaseOut(L p, int b, int c) { return c * std::sin(p * kPi / 2) + b; }
L T::sineEaseInOut(L p, int b, int c) { return -c / 2.0L * (std::cos(kPi * p) - 1) + b; }

TEasingFunction T::GetEasingFunc(TEasingType Easing) {
  const unsigned i = Easing;
  // The fallback is the same curve the constructor installs.
  return i < unsigned(kEasingTypeCount) ? kCurves[i] : &T::quartEaseInOut;
}

// p never reaches 1: with Different 16 and StepCount 4, quadEaseIn gives 0, 1, 4, 9.
TResultArray T::GenerateValues(int Different, int StepCount, TEasingType Easing) {
  TResultArray values;
  if (StepCount <= 0) return values;
  const TEasingFunction f = GetEasingFunc(Easing);
  values.reserve(std::size_t(StepCount));
  for (int i = 0; i < StepCount; ++i) values.push_back(f(L(i) / StepCount, 0, Different));
  return values;
}

// ---- the timed animator ------------------------------------------------------------------

T::TKwAnimateEasing()
    : FEasingFunc(&T::quartEaseInOut),
      FTimer(std::make_unique<TTimer>(nullptr)),
      FDelayTimer(std::make_unique<TTimer>(nullptr)) {
  // Both timers start stopped; only Animating, BeginRun and the tick itself enable them. 10 ms is
  // the default cycle.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(10);
  FTimer->SetOnTimer([this](TObject* Sender) { FTimerTimer(Sender); });
  FDelayTimer->SetEnabled(false);
  FDelayTimer->SetOnTimer([this](TObject* Sender) { FDelayTimerTimer(Sender); });
}

// When a handler called from FTimerTimer frees the animator, this marks that call's local flag so
// it stops using members.
T::~TKwAnimateEasing() {
  if (FDestroyed) *FDestroyed = true;
}

std::uint64_t T::NowMs() { return GetTickCount64(); }

void T::Animating(int StartPos, int Different, int AnimLength, TEasingType Easing, int CycleTime, int StartDelay,
                  TAnimateTickEvent OnTickEvent, TANotifyEvent OnFinishEvent) {
  if (OnTickEvent) FOnTick = std::move(OnTickEvent);
  if (OnFinishEvent) FOnFinish = std::move(OnFinishEvent);
  FEasingFunc = GetEasingFunc(Easing);
  FStartPos = StartPos;
  FDifferent = Different;
  FAnimLength = AnimLength;
  // Set again in BeginRun, so a start delay does not count towards the run's length.
  FStartTime = NowMs();
  FRunning = true;
  // A tick whose handler called Animating sees the changed serial and leaves the new run alone.
  ++FRunSerial;
  // Stops a previous run's pending tick or delay before the new timings are set.
  FTimer->SetEnabled(false);
  FDelayTimer->SetEnabled(false);
  // A timer of 0 ms would never run: a cycle or a delay is at least 1 ms.
  FTimer->SetInterval(UINT(std::max(CycleTime, 1)));
  // A negative delay starts on the spot; a delay of 0 still goes through the delay timer, so the
  // first tick then comes later.
  if (StartDelay < 0) {
    BeginRun();
  } else {
    FDelayTimer->SetInterval(UINT(std::max(StartDelay, 1)));
    FDelayTimer->SetEnabled(true);
  }
}

void T::BeginRun() {
  FStartTime = NowMs();
  // With no length the single tick at p = 1 runs inside this call and finishes the run before
  // Animating returns.
  if (FAnimLength <= 0) {
    FTimerTimer(FTimer.get());
  } else {
    FTimer->SetEnabled(true);
  }
}

void T::FDelayTimerTimer(TObject*) {
  FDelayTimer->SetEnabled(false);
  // A stopped run does not begin.
  if (FRunning) BeginRun();
}

void T::FTimerTimer(TObject*) {
  // The timer is off while the handler runs, so a slow handler is not re-entered; the next tick
  // comes one cycle after this one ends.
  FTimer->SetEnabled(false);
  if (!FRunning) return;
  const std::uint64_t elapsed = NowMs() - FStartTime;
  // The progress stops at 1: no curve is read past its end, and the last tick is the end.
  const bool last = FAnimLength <= 0 || elapsed >= std::uint64_t(FAnimLength);
  // With AnimLength 500 and 250 ms elapsed, p = 0.5; quartEaseInOut then gives StartPos +
  // Different / 2.
  const L p = last ? 1.0L : L(elapsed) / FAnimLength;
  const L value = FEasingFunc(p, FStartPos, FDifferent);
  if (FOnTick) {
    const std::uint32_t serial = FRunSerial;
    bool destroyed = false;
    // The outer pointer belongs to an enclosing tick, as when a handler starts a zero-length run
    // that ticks inside this one; it is restored, or told of the destruction, afterwards.
    bool* outer = FDestroyed;
    FDestroyed = &destroyed;
    // A copy: the handler may free the animator and the stored event with it.
    const TAnimateTickEvent onTick = FOnTick;
    onTick(this, value);
    // The animator is gone: no member may be touched, so only the outer flag is set.
    if (destroyed) {
      if (outer) *outer = true;
      return;
    }
    FDestroyed = outer;
    // The handler restarted or stopped the run.
    if (serial != FRunSerial) return;
  }
  if (last) {
    Finish();
  } else {
    FTimer->SetEnabled(true);
  }
}

void T::StopAnimating() {
  FTimer->SetEnabled(false);
  FDelayTimer->SetEnabled(false);
  if (FRunning) Finish();
}

void T::Finish() {
  // The run is marked over before the handler runs, so a handler that calls Animating leaves its
  // new run running.
  FRunning = false;
  ++FRunSerial;
  if (FOnFinish) {
    // Copied, as with the tick event, because the handler may free the animator.
    const TANotifyEvent onFinish = FOnFinish;
    onFinish(this);
  }
}

}  // namespace kw
