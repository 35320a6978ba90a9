// The two shared timer families on the headless driver's virtual clock, and the callback
// objects that stand in for method thunks.
#include <memory>
#include <vector>

#include "src/framework/uKwCBTM.h"
#include "src/framework/uKwSimpleTimer.h"
#include "src/framework/uSimpleTimer.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// Binds a family's timer class to its count functions so one suite runs on both.
struct TPlainFamily {
  using TTimer = uSimpleTimer::TSimpleTimer;
  // Count covers existing timers of the family; Active covers only those holding a window timer;
  // Window is the family's shared handler window.
  static std::uint32_t Count() { return uSimpleTimer::GetSimpleTimerCount(); }
  static std::uint32_t Active() { return uSimpleTimer::GetSimpleTimerActiveCount(); }
  static HWND Window() { return uSimpleTimer::GetSimpleTimerWindow(); }
};
struct TKwFamily {
  using TTimer = uKwSimpleTimer::TSimpleTimer;
  static std::uint32_t Count() { return uKwSimpleTimer::GetSimpleTimerCount(); }
  static std::uint32_t Active() { return uKwSimpleTimer::GetSimpleTimerActiveCount(); }
  static HWND Window() { return uKwSimpleTimer::GetSimpleTimerWindow(); }
};

// Typed fixture, so every TYPED_TEST runs once per family listed in Families.
template <class F>
class SimpleTimers : public WinTest {
 protected:
  using TTimer = typename F::TTimer;
  // A timer whose ticks are counted in Ticks[Slot].
  std::unique_ptr<TTimer> Counting(std::uint32_t Interval, int Slot) {
    // The handler captures this, so the timer must not outlive the fixture.
    return std::make_unique<TTimer>(Interval, [this, Slot](TObject*) { ++Ticks[Slot]; });
  }
  int Ticks[4] = {};
};
using Families = ::testing::Types<TPlainFamily, TKwFamily>;
TYPED_TEST_SUITE(SimpleTimers, Families);

TYPED_TEST(SimpleTimers, TwoIntervalsRunSideBySideOnOneWindow) {
  auto fast = this->Counting(10, 0);
  auto slow = this->Counting(300, 1);
  ASSERT_TRUE(fast->Start());
  ASSERT_TRUE(slow->Start());
  EXPECT_EQ(TypeParam::Count(), 2u);
  EXPECT_EQ(TypeParam::Active(), 2u);
  EXPECT_TRUE(IsWindow(TypeParam::Window()));
  // Over 905 ms the 10 ms timer fires at 10..900 (90 ticks) and the 300 ms timer at 300, 600 and
  // 900 (3 ticks).
  this->Drv.Advance(905);
  EXPECT_EQ(this->Ticks[0], 90);
  EXPECT_EQ(this->Ticks[1], 3);
  slow->SetEnabled(false);
  EXPECT_EQ(TypeParam::Active(), 1u);
  // With slow disabled, 300 more ms add 30 fast ticks (120 in total) and none to slow.
  this->Drv.Advance(300);
  EXPECT_EQ(this->Ticks[0], 120);
  EXPECT_EQ(this->Ticks[1], 3);
}

TYPED_TEST(SimpleTimers, AutoDisableFiresOnceAndIsAlreadyDisabledInItsHandler) {
  // Starts with no handler; SetOnTimer attaches one afterwards.
  typename TypeParam::TTimer t(20, nullptr);
  std::vector<bool> enabledInside;
  bool restart = false;
  t.SetOnTimer([&](TObject* Sender) {
    EXPECT_EQ(Sender, &t);
    enabledInside.push_back(t.GetEnabled());
    if (restart) {
      restart = false;
      t.Start();
    }
  });
  t.SetAutoDisable(true);
  ASSERT_TRUE(t.Start());
  this->Drv.Advance(200);
  // Only one call in 200 ms at a 20 ms interval, and the timer already reads disabled inside its
  // handler.
  EXPECT_EQ(enabledInside, std::vector<bool>{false});
  EXPECT_EQ(TypeParam::Active(), 0u);
  // The handler may start the one-shot timer again.
  restart = true;
  // The first tick restarts the timer from inside the handler (restart is cleared first), so a
  // second tick follows. That gives two more false entries, three in all.
  t.Start();
  this->Drv.Advance(200);
  EXPECT_EQ(enabledInside, (std::vector<bool>{false, false, false}));
}

TYPED_TEST(SimpleTimers, IntervalZeroOnARunningTimerPausesItAndANewIntervalResumes) {
  auto t = this->Counting(10, 0);
  ASSERT_TRUE(t->Start());
  this->Drv.Advance(50);
  ASSERT_EQ(this->Ticks[0], 5);
  // Enabled stays true, but the window timer is released, so Active drops to 0 and no ticks
  // arrive.
  t->SetInterval(0);
  EXPECT_TRUE(t->GetEnabled());
  EXPECT_EQ(TypeParam::Active(), 0u);
  this->Drv.Advance(100);
  EXPECT_EQ(this->Ticks[0], 5);
  t->SetInterval(25);
  EXPECT_EQ(TypeParam::Active(), 1u);
  this->Drv.Advance(100);
  // The new 25 ms interval resumes ticking: 100 / 25 = 4 ticks, so 5 + 4 = 9.
  EXPECT_EQ(this->Ticks[0], 9);
}

TYPED_TEST(SimpleTimers, StartRefusesIntervalZeroAndStopWithoutWindowTimerCountsNothing) {
  auto t = this->Counting(0, 0);
  EXPECT_FALSE(t->Start());
  EXPECT_FALSE(t->GetEnabled());
  EXPECT_EQ(TypeParam::Active(), 0u);
  // Stop(true) returns false here because no window timer was ever set.
  EXPECT_FALSE(t->Stop(true));
  EXPECT_EQ(TypeParam::Active(), 0u);
  // Enabling with interval 0 stays off as well.
  t->SetEnabled(true);
  EXPECT_FALSE(t->GetEnabled());
  this->Drv.Advance(100);
  EXPECT_EQ(this->Ticks[0], 0);
}

TYPED_TEST(SimpleTimers, RestartingARunningTimerKeepsOneWindowTimer) {
  auto t = this->Counting(10, 0);
  ASSERT_TRUE(t->Start());
  ASSERT_TRUE(t->Start());
  t->SetEnabled(true);
  EXPECT_EQ(TypeParam::Active(), 1u);
  t->SetInterval(20);
  EXPECT_EQ(TypeParam::Active(), 1u);
  this->Drv.Advance(100);
  // Repeated Start, SetEnabled and SetInterval still hold one window timer, and the new interval
  // applies: 100 / 20 = 5 ticks.
  EXPECT_EQ(this->Ticks[0], 5);
}

TYPED_TEST(SimpleTimers, RemovingTheHandlerOfARunningTimerStopsItsTicks) {
  auto t = this->Counting(10, 0);
  ASSERT_TRUE(t->Start());
  // Clearing the handler keeps Enabled true but drops the window timer.
  t->SetOnTimer(nullptr);
  EXPECT_TRUE(t->GetEnabled());
  EXPECT_EQ(TypeParam::Active(), 0u);
  this->Drv.Advance(100);
  EXPECT_EQ(this->Ticks[0], 0);
}

TYPED_TEST(SimpleTimers, TheLastTimerFreesTheWindowAndTheNextCreatesANewOne) {
  EXPECT_EQ(TypeParam::Window(), nullptr);
  auto a = this->Counting(10, 0);
  auto b = this->Counting(10, 1);
  // The window already exists once a timer is constructed, before any Start.
  HWND first = TypeParam::Window();
  ASSERT_TRUE(IsWindow(first));
  a->Start();
  b->Start();
  a.reset();
  EXPECT_EQ(TypeParam::Count(), 1u);
  EXPECT_EQ(TypeParam::Active(), 1u);
  EXPECT_EQ(TypeParam::Window(), first);
  b.reset();
  EXPECT_EQ(TypeParam::Count(), 0u);
  EXPECT_EQ(TypeParam::Active(), 0u);
  EXPECT_EQ(TypeParam::Window(), nullptr);
  // Destroying the last timer destroys the window; creating the next timer makes a new one.
  EXPECT_FALSE(IsWindow(first));
  auto c = this->Counting(10, 2);
  EXPECT_TRUE(IsWindow(TypeParam::Window()));
  c->Start();
  this->Drv.Advance(30);
  EXPECT_EQ(this->Ticks[2], 3);
}

TYPED_TEST(SimpleTimers, ATickForADestroyedTimerIsDropped) {
  // keeper is never started, so it adds no ticks.
  auto keeper = this->Counting(1000, 0);  // keeps the handler window alive
  auto victim = this->Counting(10, 1);
  ASSERT_TRUE(victim->Start());
  HWND wnd = TypeParam::Window();
  // Moves only the virtual clock, so the WM_TIMER for victim stays queued for PeekMessage to take.
  this->Drv.Clock().Advance(10);
  MSG m;
  ASSERT_TRUE(PeekMessage(m, wnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  const WPARAM deadId = m.wParam;
  victim.reset();
  // The tick is dispatched after its timer is gone, so slot 1 must stay at 0.
  DispatchMessage(m);
  // Even addressed directly, the identity of a destroyed timer reaches nobody.
  SendMessage(wnd, WM_TIMER, deadId, 0);
  // A later timer gets a fresh identity, so the stale one cannot reach it either.
  auto next = this->Counting(10, 2);
  SendMessage(wnd, WM_TIMER, deadId, 0);
  EXPECT_EQ(this->Ticks[1], 0);
  EXPECT_EQ(this->Ticks[2], 0);
}

TYPED_TEST(SimpleTimers, ATimerMayDestroyItselfInItsHandler) {
  std::unique_ptr<typename TypeParam::TTimer> t;
  int calls = 0;
  t = std::make_unique<typename TypeParam::TTimer>(10, [&](TObject*) {
    ++calls;
    t.reset();
  });
  auto other = this->Counting(10, 0);
  t->Start();
  other->Start();
  this->Drv.Advance(50);
  // The self-destroying timer ran once; the other kept its 5 ticks in 50 ms, and both counts now
  // reflect only the survivor.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(this->Ticks[0], 5);
  EXPECT_EQ(TypeParam::Count(), 1u);
  EXPECT_EQ(TypeParam::Active(), 1u);
}

TYPED_TEST(SimpleTimers, TheLastTimerMayDestroyItselfAndItsWindowInItsHandler) {
  std::unique_ptr<typename TypeParam::TTimer> t;
  int calls = 0;
  t = std::make_unique<typename TypeParam::TTimer>(10, [&](TObject*) {
    ++calls;
    t.reset();
  });
  t->Start();
  HWND wnd = TypeParam::Window();
  this->Drv.Advance(50);
  EXPECT_EQ(calls, 1);
  // When the last timer frees itself in its handler, the family window is destroyed during that
  // dispatch.
  EXPECT_EQ(TypeParam::Window(), nullptr);
  EXPECT_FALSE(IsWindow(wnd));
}

class TimerFamilies : public WinTest {};

TEST_F(TimerFamilies, EachFamilyKeepsItsOwnWindowAndCounts) {
  uSimpleTimer::TSimpleTimer a(10, nullptr);
  // Creating a plain-family timer leaves the Kw family without a window.
  EXPECT_EQ(uKwSimpleTimer::GetSimpleTimerWindow(), nullptr);
  uKwSimpleTimer::TSimpleTimer b(10, nullptr);
  EXPECT_NE(uSimpleTimer::GetSimpleTimerWindow(), uKwSimpleTimer::GetSimpleTimerWindow());
  a.Start();
  EXPECT_EQ(uSimpleTimer::GetSimpleTimerActiveCount(), 1u);
  EXPECT_EQ(uKwSimpleTimer::GetSimpleTimerActiveCount(), 0u);
  // A second plain timer, a temporary, gets a different id from a.
  EXPECT_NE(a.GetTimerId(), uSimpleTimer::TSimpleTimer(10, nullptr).GetTimerId());
}

// ---- callback objects ----------------------------------------------------------------------

struct TReceiver {
  int Base;
  std::vector<std::pair<UINT_PTR, DWORD>> Seen;
  // Records the id and time of each call so the timer test can compare the id with SetTimer's.
  void OnTick(HWND, UINT, UINT_PTR Id, DWORD Time) { Seen.push_back({Id, Time}); }
  int Add(int X) { return Base + X; }
};

TEST(CallbackInstruction, EachObjectGetsItsOwnPlainProcedure) {
  TReceiver a{100, {}}, b{200, {}};
  // Binds an object and member to a plain function pointer; each object gets a distinct procedure.
  auto* ia = MakeInstruction(&a, &TReceiver::Add);
  auto* ib = MakeInstruction(&b, &TReceiver::Add);
  int (*pa)(int) = ia->GetProc();
  int (*pb)(int) = ib->GetProc();
  EXPECT_NE(pa, pb);
  EXPECT_EQ(pa(1), 101);
  EXPECT_EQ(pb(2), 202);
  EXPECT_EQ((*ia)(3), 103);
  FreeInstruction(ia);
  // A procedure that outlived its object calls nothing.
  EXPECT_EQ(pa(1), 0);
  EXPECT_EQ(pb(2), 202);
  FreeInstruction(ib);
}

TEST_F(TimerFamilies, AProcedureServesAsATimerCallback) {
  TReceiver r{0, {}};
  auto* inst = MakeInstruction(&r, &TReceiver::OnTick);
  // The procedure is used directly as a window-less timer callback; 30 ms at 10 ms gives three
  // calls.
  UINT_PTR id = SetTimer(nullptr, 0, 10, inst->GetProc());
  Drv.Advance(30);
  KillTimer(nullptr, id);
  ASSERT_EQ(r.Seen.size(), 3u);
  EXPECT_EQ(r.Seen[0].first, id);
  FreeInstruction(inst);
}

TEST(CallbackInstruction, RunningOutOfSlotsRaisesAndFreedSlotsAreReused) {
  using TInst = TCallbackInstruction<int(int)>;
  TReceiver r{7, {}};
  std::vector<std::unique_ptr<TInst>> held;
  // Slots already held elsewhere are counted, so the loop fills exactly the rest up to Capacity.
  const std::size_t before = TInst::InUse();
  for (std::size_t i = before; i < TInst::Capacity; ++i) held.emplace_back(MakeInstruction(&r, &TReceiver::Add));
  EXPECT_THROW(MakeInstruction(&r, &TReceiver::Add), EOutOfResources);
  // Dropping one unique_ptr frees a slot, which the next MakeInstruction reuses; 7 + 1 = 8.
  held.pop_back();
  std::unique_ptr<TInst> again(MakeInstruction(&r, &TReceiver::Add));
  EXPECT_EQ(again->GetProc()(1), 8);
}

}  // namespace
}  // namespace kw::test
