#pragma once
// Easing curves and the timed easing animator.
//   TEasingType / the 28 curves   the classic back, bounce, circ, cubic, elastic, expo, quad,
//                                 quart, quint and sine curves; each maps a progress p to a
//                                 value between firstNum and firstNum + diff
//   GenerateValues                a curve sampled into a table (p = 0 .. 1 - 1/StepCount)
//   TKwAnimateEasing              runs one curve over a time on the window system's timers
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"

namespace kw {

class TTimer;

enum TEasingType : std::uint8_t {
  etBackEaseIn,
  etbackEaseOut,
  etBackEaseInOut,
  etBounceEaseIn,
  etBounceEaseOut,
  etCircEaseIn,
  etCircEaseOut,
  etCircEaseInOut,
  etCubicEaseIn,
  etCubicEaseOut,
  etCubicEaseInOut,
  etElasticEaseIn,
  etElasticEaseOut,
  etExpoEaseIn,
  etExpoEaseOut,
  etExpoEaseInOut,
  etQuadEaseIn,
  etQuadEaseOut,
  etQuadEaseInOut,
  etQuartEaseIn,
  etQuartEaseOut,
  etQuartEaseInOut,
  etQuintEaseIn,
  etQuintEaseOut,
  etQuintEaseInOut,
  etSineEaseIn,
  etSineEaseOut,
  etSineEaseInOut
};
constexpr int kEasingTypeCount = etSineEaseInOut + 1;

// A curve: (progress, start value, total change) -> value, in extended precision.
using TEasingFunction = long double (*)(long double p, int firstNum, int diff);
using TResultArray = std::vector<long double>;
using TAnimateTickEvent = std::function<void(TObject* Sender, long double Value)>;
using TANotifyEvent = std::function<void(TObject* Sender)>;

class TKwAnimateEasing : public TObject {
 public:
  TKwAnimateEasing();
  ~TKwAnimateEasing() override;

  // The curve of Easing; an ordinal outside the type gives quartEaseInOut.
  static TEasingFunction GetEasingFunc(TEasingType Easing);
  // StepCount values, value[i] = curve(i / StepCount, 0, Different); none for StepCount <= 0.
  static TResultArray GenerateValues(int Different, int StepCount, TEasingType Easing);

  static long double backEaseIn(long double p, int firstNum, int diff);
  static long double backEaseOut(long double p, int firstNum, int diff);
  static long double backEaseInOut(long double p, int firstNum, int diff);
  static long double bounceEaseIn(long double p, int firstNum, int diff);
  static long double bounceEaseOut(long double p, int firstNum, int diff);
  static long double circEaseIn(long double p, int firstNum, int diff);
  static long double circEaseOut(long double p, int firstNum, int diff);
  static long double circEaseInOut(long double p, int firstNum, int diff);
  static long double cubicEaseIn(long double p, int firstNum, int diff);
  static long double cubicEaseOut(long double p, int firstNum, int diff);
  static long double cubicEaseInOut(long double p, int firstNum, int diff);
  static long double elasticEaseIn(long double p, int firstNum, int diff);
  static long double elasticEaseOut(long double p, int firstNum, int diff);
  static long double expoEaseIn(long double p, int firstNum, int diff);
  static long double expoEaseOut(long double p, int firstNum, int diff);
  static long double expoEaseInOut(long double p, int firstNum, int diff);
  static long double quadEaseIn(long double p, int firstNum, int diff);
  static long double quadEaseOut(long double p, int firstNum, int diff);
  static long double quadEaseInOut(long double p, int firstNum, int diff);
  static long double quartEaseIn(long double p, int firstNum, int diff);
  static long double quartEaseOut(long double p, int firstNum, int diff);
  static long double quartEaseInOut(long double p, int firstNum, int diff);
  static long double quintEaseIn(long double p, int firstNum, int diff);
  static long double quintEaseOut(long double p, int firstNum, int diff);
  static long double quintEaseInOut(long double p, int firstNum, int diff);
  static long double sineEaseIn(long double p, int firstNum, int diff);
  static long double sineEaseOut(long double p, int firstNum, int diff);
  static long double sineEaseInOut(long double p, int firstNum, int diff);

  // Starts a run (restarting a running one): ticks every CycleTime milliseconds from
  // StartPos towards StartPos + Different over AnimLength milliseconds, after StartDelay
  // milliseconds (-1 or below: none). Events given here replace the stored ones; empty
  // events leave the stored ones in place.
  void Animating(int StartPos, int Different, int AnimLength, TEasingType Easing, int CycleTime, int StartDelay,
                 TAnimateTickEvent OnTickEvent, TANotifyEvent OnFinishEvent);
  void Animating(int StartPos, int Different, int AnimLength, TEasingType Easing) {
    Animating(StartPos, Different, AnimLength, Easing, 10, -1, nullptr, nullptr);
  }
  void Animating(int StartPos, int Different, int AnimLength, TEasingType Easing, TAnimateTickEvent OnTickEvent,
                 TANotifyEvent OnFinishEvent) {
    Animating(StartPos, Different, AnimLength, Easing, 10, -1, std::move(OnTickEvent), std::move(OnFinishEvent));
  }
  void Animating(int StartPos, int Different, int AnimLength, TEasingType Easing, int CycleTime) {
    Animating(StartPos, Different, AnimLength, Easing, CycleTime, -1, nullptr, nullptr);
  }
  void Animating(int StartPos, int Different, int AnimLength, TEasingType Easing, int CycleTime, int StartDelay) {
    Animating(StartPos, Different, AnimLength, Easing, CycleTime, StartDelay, nullptr, nullptr);
  }
  // Ends a running run; its finish event is reported. Does nothing when idle.
  void StopAnimating();
  bool IsAnimating() const { return FRunning; }

  void SetOnTick(TAnimateTickEvent Value) { FOnTick = std::move(Value); }
  void SetOnFinish(TANotifyEvent Value) { FOnFinish = std::move(Value); }

 private:
  void FTimerTimer(TObject* Sender);
  void FDelayTimerTimer(TObject* Sender);
  // Times the run from now: the first tick after one cycle, or at once for a length of 0.
  void BeginRun();
  void Finish();
  static std::uint64_t NowMs();

  int FStartPos = 0;
  int FAnimLength = 0;
  int FDifferent = 0;
  std::uint64_t FStartTime = 0;  // monotonic milliseconds
  TEasingFunction FEasingFunc = nullptr;
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TTimer> FDelayTimer;
  TAnimateTickEvent FOnTick;
  TANotifyEvent FOnFinish;
  bool FRunning = false;
  std::uint32_t FRunSerial = 0;  // changes when a run starts or ends
  bool* FDestroyed = nullptr;    // set by the destructor while a callback runs
};

}  // namespace kw
