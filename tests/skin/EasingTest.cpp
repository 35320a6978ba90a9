// The easing curves, their sampled tables, and timed runs of the animator on the headless
// driver's virtual clock.
#include <cmath>
#include <memory>
#include <vector>

#include "src/engines/uKwAE.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

using A = TKwAnimateEasing;

// One row per easing type: the enum value, the function GetEasingFunc must hand back for it, and
// the expected value at progress 0, 0.5 and 1.
struct TCurveCase {
  TEasingType Type;
  TEasingFunction Curve;
  double At0, AtHalf, At1;  // from 10 by 100
};

// The curves at both ends and in the middle. The back curves overshoot, expoEaseIn stops a
// thousandth short of its end, and the in-out curves meet at the midpoint.
const TCurveCase kCurves[] = {
    {etBackEaseIn, &A::backEaseIn, 10, 1.230250, 110},
    {etbackEaseOut, &A::backEaseOut, 10, 118.769750, 110},
    {etBackEaseInOut, &A::backEaseInOut, 10, 60, 110},
    {etBounceEaseIn, &A::bounceEaseIn, 10, 33.4375, 110},
    {etBounceEaseOut, &A::bounceEaseOut, 10, 86.5625, 110},
    {etCircEaseIn, &A::circEaseIn, 10, 23.397460, 110},
    {etCircEaseOut, &A::circEaseOut, 10, 96.602540, 110},
    {etCircEaseInOut, &A::circEaseInOut, 10, 60, 110},
    {etCubicEaseIn, &A::cubicEaseIn, 10, 22.5, 110},
    {etCubicEaseOut, &A::cubicEaseOut, 10, 97.5, 110},
    {etCubicEaseInOut, &A::cubicEaseInOut, 10, 60, 110},
    {etElasticEaseIn, &A::elasticEaseIn, 10, 13.125, 110},
    {etElasticEaseOut, &A::elasticEaseOut, 10, 106.875, 110},
    {etExpoEaseIn, &A::expoEaseIn, 10, 13.025, 109.9},
    {etExpoEaseOut, &A::expoEaseOut, 10, 106.971875, 110},
    {etExpoEaseInOut, &A::expoEaseInOut, 10, 60.025, 110},
    {etQuadEaseIn, &A::quadEaseIn, 10, 35, 110},
    {etQuadEaseOut, &A::quadEaseOut, 10, 85, 110},
    {etQuadEaseInOut, &A::quadEaseInOut, 10, 60, 110},
    {etQuartEaseIn, &A::quartEaseIn, 10, 16.25, 110},
    {etQuartEaseOut, &A::quartEaseOut, 10, 103.75, 110},
    {etQuartEaseInOut, &A::quartEaseInOut, 10, 60, 110},
    {etQuintEaseIn, &A::quintEaseIn, 10, 13.125, 110},
    {etQuintEaseOut, &A::quintEaseOut, 10, 106.875, 110},
    {etQuintEaseInOut, &A::quintEaseInOut, 10, 60, 110},
    {etSineEaseIn, &A::sineEaseIn, 10, 39.289322, 110},
    {etSineEaseOut, &A::sineEaseOut, 10, 80.710678, 110},
    {etSineEaseInOut, &A::sineEaseInOut, 10, 60, 110},
};
// Ties the table to the enum's count, so adding an easing type without a row here stops the build.
static_assert(std::size(kCurves) == std::size_t(kEasingTypeCount));

// Each row is checked twice: the lookup must return exactly the listed function pointer, and that
// function must give the listed values within 1e-6. For example, quadEaseIn at 0.5 is 10 + 100 *
// 0.25 = 35, and cubicEaseIn at 0.5 is 10 + 100 * 0.125 = 22.5.
TEST(Easing, EveryCurveAtStartMiddleAndEnd) {
  for (const TCurveCase& c : kCurves) {
    SCOPED_TRACE(int(c.Type));
    const TEasingFunction f = A::GetEasingFunc(c.Type);
    EXPECT_EQ(f, c.Curve);
    // The arguments are progress (0 to 1), start and change, so at progress 0 every curve returns
    // the start, 10.
    EXPECT_NEAR(double(f(0, 10, 100)), c.At0, 1e-6);
    EXPECT_NEAR(double(f(0.5L, 10, 100)), c.AtHalf, 1e-6);
    EXPECT_NEAR(double(f(1, 10, 100)), c.At1, 1e-6);
  }
}

TEST(Easing, KnownPointsOfTheCurves) {
  EXPECT_NEAR(double(A::elasticEaseOut(0.001L, 0, 100)), 0.722, 1e-3);  // leaves b continuously
  EXPECT_NEAR(double(A::backEaseIn(0.5L, 0, 100)), -8.76975, 1e-5);     // overshoots below b
  EXPECT_EQ(A::bounceEaseOut(1, 0, 100), 100);
  EXPECT_EQ(A::bounceEaseIn(0, 0, 100), 0);
  // With a change of 0, the elastic curves must return the start exactly at points inside the run,
  // not an offset or NaN.
  for (long double p : {0.1L, 0.5L, 0.9L}) {
    EXPECT_EQ(A::elasticEaseIn(p, 7, 0), 7);
    EXPECT_EQ(A::elasticEaseOut(p, 7, 0), 7);
  }
  // Exact equality, not EXPECT_NEAR: the expo out curves must land on start plus change at
  // progress 1, unlike expoEaseIn in the table, which ends at 109.9.
  EXPECT_EQ(A::expoEaseOut(1, 10, 100), 110);
  EXPECT_EQ(A::expoEaseInOut(1, 10, 100), 110);
}

TEST(Easing, GeneratedTableStopsOneStepShortOfTheEnd) {
  // Four samples at progress 0, 0.25, 0.5 and 0.75, scaled by 100: 0.25 squared is 0.0625, which
  // gives 6.25. Progress 1 is never sampled, and a count of zero or less gives an empty table.
  EXPECT_EQ(A::GenerateValues(100, 4, etQuadEaseIn), (TResultArray{0, 6.25L, 25, 56.25L}));
  EXPECT_TRUE(A::GenerateValues(100, 0, etSineEaseOut).empty());
  EXPECT_TRUE(A::GenerateValues(100, -3, etSineEaseOut).empty());
  // An ordinal outside the type samples as quartEaseInOut.
  EXPECT_EQ(A::GenerateValues(80, 16, TEasingType(200)), A::GenerateValues(80, 16, etQuartEaseInOut));
  // One past the last ordinal falls back to the same function as ordinal 200.
  EXPECT_EQ(A::GetEasingFunc(TEasingType(kEasingTypeCount)), &A::quartEaseInOut);
}

// ---- timed runs ------------------------------------------------------------------------

struct TRunLog {
  // Virtual milliseconds from T0 to each tick, so an expected 10 means the first tick came one
  // cycle after Start.
  std::vector<std::uint64_t> TickTimes;  // since the run was started
  std::vector<long double> Values;
  int Finished = 0;
};

// Start stamps T0 on the driver's virtual clock and runs the animator with handlers that append to
// Log. Time moves only inside Drv.Advance, so every tick lands on a predictable millisecond.
class EasingRun : public WinTest {
 protected:
  // Argument order follows Animating: start value, change, length in ms, curve, cycle in ms and
  // delay in ms, where the cases use -1 for no delay.
  void Start(int Start, int Diff, int Length, TEasingType E, int Cycle, int Delay) {
    T0 = Drv.Now();
    Anim->Animating(
        Start, Diff, Length, E, Cycle, Delay,
        [this](TObject* Sender, long double V) {
          EXPECT_EQ(Sender, Anim.get());
          Log.TickTimes.push_back(Drv.Now() - T0);
          Log.Values.push_back(V);
        },
        [this](TObject*) { ++Log.Finished; });
  }
  // The animator is held by unique_ptr so that a handler can reset it in the middle of a run.
  std::unique_ptr<TKwAnimateEasing> Anim = std::make_unique<TKwAnimateEasing>();
  TRunLog Log;
  std::uint64_t T0 = 0;
};

TEST_F(EasingRun, TicksEveryCycleAndEndsExactlyOnTheEnd) {
  // A length of 100 with a cycle of 10 gives ten ticks at 10, 20, ... 100. Tick i has progress
  // (i+1)/10, so the fifth tick is 10 + 100 * 0.25 = 35 and the last is exactly 110.
  Start(10, 100, 100, etQuadEaseIn, 10, -1);
  Drv.Advance(1000);
  ASSERT_EQ(Log.TickTimes.size(), 10u);
  for (std::size_t i = 0; i < Log.TickTimes.size(); ++i) {
    EXPECT_EQ(Log.TickTimes[i], 10 * (i + 1));
    EXPECT_NEAR(double(Log.Values[i]), 10 + 100 * std::pow((i + 1) / 10.0, 2), 1e-9);
  }
  EXPECT_EQ(Log.Values.back(), 110);
  EXPECT_EQ(Log.Finished, 1);
  EXPECT_FALSE(Anim->IsAnimating());
}

// Runs whose last tick falls past the end: the progress stops at 1, so circEaseIn (NaN past
// its end) and the overshooting curves land on their end value.
TEST_F(EasingRun, ProgressPastTheEndIsClamped) {
  // A length of 100 with a cycle of 30 ticks at 30, 60, 90 and 120. At 120 the raw progress is
  // 1.2, which is clamped to 1, so the last value is 0 + 50.
  for (TEasingType e : {etCircEaseIn, etCircEaseInOut, etBackEaseIn, etElasticEaseOut}) {
    SCOPED_TRACE(int(e));
    Log = {};
    Start(0, 50, 100, e, 30, -1);
    Drv.Advance(500);
    ASSERT_EQ(Log.TickTimes, (std::vector<std::uint64_t>{30, 60, 90, 120}));
    for (long double v : Log.Values) EXPECT_FALSE(std::isnan(double(v)));
    EXPECT_NEAR(double(Log.Values.back()), 50, 1e-9);
    EXPECT_EQ(Log.Finished, 1);
  }
}

TEST_F(EasingRun, DelayAndCycleEdges) {
  struct TCase {
    const char* Name;
    int Cycle, Delay, Length;
    std::uint64_t FirstTick;
    std::size_t Ticks;
  };
  // Timers of the window system run at least every 10 ms; 0 ms requests must still fire.
  const TCase cases[] = {
      {"delay 50", 10, 50, 40, 60, 4},
      {"delay 0", 10, 0, 40, 20, 4},
      {"cycle 0 (frame rate above 1000)", 0, -1, 40, 10, 4},
      {"negative cycle", -5, -1, 40, 10, 4},
      {"other negative delay means none", 10, -7, 40, 10, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log = {};
    Start(0, 100, c.Length, etQuadEaseIn, c.Cycle, c.Delay);
    Drv.Advance(1000);
    ASSERT_FALSE(Log.TickTimes.empty());
    EXPECT_EQ(Log.TickTimes.front(), c.FirstTick);
    EXPECT_EQ(Log.TickTimes.size(), c.Ticks);
    EXPECT_EQ(Log.Values.back(), 100);
    EXPECT_EQ(Log.Finished, 1);
  }
}

TEST_F(EasingRun, ZeroLengthFinishesAtOnce) {
  // A length of 0 ticks once, synchronously inside Animating, with 5 + 20 = 25, and finishes.
  // Advancing the clock adds nothing.
  Start(5, 20, 0, etQuadEaseOut, 10, -1);
  EXPECT_EQ(Log.Values, (std::vector<long double>{25}));
  EXPECT_EQ(Log.Finished, 1);
  Drv.Advance(200);
  EXPECT_EQ(Log.Values.size(), 1u);
  EXPECT_EQ(Log.Finished, 1);
  // After a delay, at the end of the delay.
  Log = {};
  // A negative length with a delay of 30: nothing happens until the delay ends, then a single tick
  // at 30 and the finish.
  Start(5, 20, -10, etQuadEaseOut, 10, 30);
  EXPECT_TRUE(Log.Values.empty());
  Drv.Advance(200);
  EXPECT_EQ(Log.TickTimes, (std::vector<std::uint64_t>{30}));
  EXPECT_EQ(Log.Finished, 1);
}

TEST_F(EasingRun, StopReportsTheFinishOnce) {
  Start(0, 100, 100, etSineEaseIn, 10, -1);
  // 35 ms covers the ticks at 10, 20 and 30 only.
  Drv.Advance(35);
  EXPECT_EQ(Log.TickTimes.size(), 3u);
  Anim->StopAnimating();
  EXPECT_EQ(Log.Finished, 1);
  // A second stop on a stopped animator must not report another finish.
  Anim->StopAnimating();
  Drv.Advance(500);
  EXPECT_EQ(Log.TickTimes.size(), 3u);
  EXPECT_EQ(Log.Finished, 1);
  // Stopping during the delay ends the run too.
  Start(0, 100, 100, etSineEaseIn, 10, 100);
  Anim->StopAnimating();
  Drv.Advance(500);
  EXPECT_EQ(Log.TickTimes.size(), 3u);
  EXPECT_EQ(Log.Finished, 2);
}

TEST_F(EasingRun, RestartReplacesTheRunningRun) {
  // The first run ticks at 10 to 50, which is five ticks. Restarting at 55 with a length of 50
  // adds five more, ending at 1000 - 100 = 900. A single finish shows that the replaced run
  // reports none.
  Start(0, 100, 100, etQuadEaseIn, 10, -1);
  Drv.Advance(55);
  Start(1000, -100, 50, etQuadEaseIn, 10, -1);
  Drv.Advance(500);
  EXPECT_EQ(Log.Finished, 1);
  EXPECT_EQ(Log.Values.back(), 900);
  EXPECT_EQ(Log.TickTimes.size(), 10u);  // five of the first run, five of the second
}

TEST_F(EasingRun, StoredEventsServeTheShortForms) {
  std::vector<long double> values;
  int finished = 0;
  Anim->SetOnTick([&](TObject*, long double V) { values.push_back(V); });
  Anim->SetOnFinish([&](TObject*) { ++finished; });
  // The short form uses the stored OnTick and OnFinish. The two values match quadEaseOut at
  // progress 0.5 (10 * 0.75 = 7.5) and at progress 1.
  Anim->Animating(0, 10, 20, etQuadEaseOut);
  Drv.Advance(100);
  EXPECT_EQ(values, (std::vector<long double>{7.5L, 10}));
  EXPECT_EQ(finished, 1);
}

TEST_F(EasingRun, HandlersMayStopOrFreeTheAnimator) {
  // Stopping inside a tick: no further tick, one finish.
  Anim->Animating(
      0, 100, 100, etQuadEaseIn, 10, -1, [this](TObject*, long double) { Anim->StopAnimating(); },
      [this](TObject*) { ++Log.Finished; });
  Drv.Advance(300);
  EXPECT_EQ(Log.Finished, 1);
  // Freeing inside a tick or inside the finish.
  Anim->Animating(
      0, 100, 100, etQuadEaseIn, 10, -1, [this](TObject*, long double) { Anim.reset(); }, nullptr);
  Drv.Advance(300);
  EXPECT_EQ(Anim, nullptr);
  Anim = std::make_unique<TKwAnimateEasing>();
  // A length of 0 finishes inside the Animating call itself, so the animator is already gone when
  // the call returns.
  Anim->Animating(0, 100, 0, etQuadEaseIn, 10, -1, nullptr, [this](TObject*) { Anim.reset(); });
  EXPECT_EQ(Anim, nullptr);
  Drv.Advance(300);
}

}  // namespace
}  // namespace kw::test
