// Window timers on the virtual clock, the subclass chain, and the two hook kinds.
#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// Each test gets one visible popup, pumped until idle so its creation and show traffic is finished
// before any timer is armed.
class Timers : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Wnd = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
    Drv.RunUntilIdle();
  }
  // Counts logged WM_TIMER messages by timer id, which is carried in their WPARAM.
  std::map<UINT_PTR, int> Ticks(HWND W) {
    std::map<UINT_PTR, int> t;
    for (auto& m : MessagesOf(W))
      if (m.Msg == WM_TIMER) t[m.W]++;
    return t;
  }
  HWND Wnd = nullptr;
};

TEST_F(Timers, TwoIntervalsOnOneWindowFireIndependently) {
  SetTimer(Wnd, 1, 10, nullptr);
  SetTimer(Wnd, 2, 300, nullptr);
  // In 905 ms, id 1 fires at 10, 20, …, 900 ms (90 ticks) and id 2 fires at 300, 600 and 900 ms (3
  // ticks). The extra 5 ms reaches neither timer's next tick.
  Drv.Advance(905);
  EXPECT_EQ(Ticks(Wnd), (std::map<UINT_PTR, int>{{1, 90}, {2, 3}}));
}

// Timing code reads tick counts; with a system installed they come from its driver's clock.
TEST_F(Timers, TickCountsFollowTheInstalledSystemsClock) {
  // Tick counts start at the driver clock's current value.
  const std::uint64_t Start = GetTickCount64();
  EXPECT_EQ(Start, Drv.Now());
  Drv.Advance(250);
  EXPECT_EQ(GetTickCount64(), Start + 250);
  {
    // While the nested scope is active, tick counts come from Inner's clock. Advancing Inner does
    // not move the outer clock.
    THeadlessDriver Inner;
    TWinSystemScope Nested(&Inner);
    Inner.Advance(5000);
    EXPECT_EQ(GetTickCount64(), Inner.Now());
  }
  EXPECT_EQ(GetTickCount64(), Start + 250);  // the outer system's clock again
}

TEST_F(Timers, RearmingAnIdRestartsItsPeriod) {
  SetTimer(Wnd, 5, 100, nullptr);
  Drv.Advance(60);
  // Re-arming restarts the period from 60 ms, so the first tick is due at 160 ms, not 100 ms.
  SetTimer(Wnd, 5, 100, nullptr);
  Drv.Advance(60);  // 120 ms since the first arming, 60 since the second
  EXPECT_TRUE(Ticks(Wnd).empty());
  Drv.Advance(40);
  EXPECT_EQ(Ticks(Wnd)[5], 1);
}

TEST_F(Timers, KillInsideTheHandlerStopsFurtherTicks) {
  SetTimer(Wnd, 3, 10, nullptr);
  // The handler kills the timer on its first tick, so only one tick arrives in 500 ms and a second
  // KillTimer finds no timer.
  SetHandler(Wnd, WM_TIMER, [](HWND w, WPARAM id, LPARAM) -> LRESULT {
    KillTimer(w, id);
    return 0;
  });
  Drv.Advance(500);
  EXPECT_EQ(Ticks(Wnd)[3], 1);
  EXPECT_FALSE(KillTimer(Wnd, 3));
}

TEST_F(Timers, ATickRetrievedBeforeItsWindowDiesIsDropped) {
  HWND victim = MakeTop({0, 0, 50, 50}, WS_POPUP);
  SetTimer(victim, 9, 10, nullptr);
  // Only the clock moves here, so the due tick is still queued for PeekMessage below.
  Drv.Clock().Advance(10);
  MSG m;
  ASSERT_TRUE(PeekMessage(m, victim, WM_TIMER, WM_TIMER, PM_REMOVE));
  DestroyWindow(victim);
  ClearLog();
  // Dispatching a tick whose window is gone must reach no procedure. The empty log shows that
  // nothing ran.
  DispatchMessage(m);
  EXPECT_TRUE(Trace.Log.empty());
}

TEST_F(Timers, ATickRetrievedBeforeKillTimerIsDropped) {
  SetTimer(Wnd, 4, 10, nullptr);
  Drv.Clock().Advance(10);
  MSG m;
  ASSERT_TRUE(PeekMessage(m, Wnd, WM_TIMER, WM_TIMER, PM_REMOVE));
  KillTimer(Wnd, 4);
  ClearLog();
  DispatchMessage(m);
  EXPECT_TRUE(Trace.Log.empty());
}

int gProcTicks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++gProcTicks; }

TEST_F(Timers, ThreadTimersGetTheirOwnIdsAndCallTheirProcedure) {
  gProcTicks = 0;
  // Timers with no window and id 0 get distinct nonzero ids. Two 50 ms timers over 100 ms give 4
  // calls. After a is killed, b alone adds 2 more, for 6.
  UINT_PTR a = SetTimer(nullptr, 0, 50, CountTick);
  UINT_PTR b = SetTimer(nullptr, 0, 50, CountTick);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  Drv.Advance(100);
  EXPECT_EQ(gProcTicks, 4);
  KillTimer(nullptr, a);
  Drv.Advance(100);
  EXPECT_EQ(gProcTicks, 6);
}

TEST_F(Timers, PumpOrderIsPostedThenInputThenPaintThenTimer) {
  SetTimer(Wnd, 1, 10, nullptr);
  // All four sources are made pending before a single pump. The ignore list replaces the default,
  // so WM_PAINT stays in the log while frame, erase and cursor traffic is dropped.
  Drv.Clock().Advance(20);
  InvalidateRect(Wnd, nullptr, FALSE);
  Drv.MoveMouse({10, 10});
  PostMessage(Wnd, WM_USER, 0, 0);
  ClearLog();
  Drv.RunUntilIdle();
  std::vector<UINT> order;
  for (auto& m : MessagesOf(Wnd, {WM_NCHITTEST, WM_SETCURSOR, WM_ERASEBKGND, WM_NCPAINT})) order.push_back(m.Msg);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<UINT>(order.begin(), order.begin() + 4),
            (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(Timers, GetTickCountsFollowTheVirtualClock) {
  MSG m;
  PostMessage(Wnd, WM_USER, 0, 0);
  // The message time is the clock value when the message was posted. WM_USER, posted earlier, lies
  // outside the filter and stays queued.
  Drv.Clock().Set(123456);
  PostMessage(Wnd, WM_USER + 1, 0, 0);
  ASSERT_TRUE(PeekMessage(m, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
  EXPECT_EQ(GetMessageTime(), 123456u);
}

// ---- subclass chain -----------------------------------------------------------------------

std::vector<int>* gCalls = nullptr;

// Records its id only for WM_USER, then passes every message down the chain, so each message
// reaches the original procedure.
LRESULT SubA(HWND W, UINT M, WPARAM P, LPARAM L, UINT_PTR Id, DWORD_PTR) {
  if (M == WM_USER) gCalls->push_back(int(Id));
  return DefSubclassProc(W, M, P, L);
}

// Tries all six removal orders of three subclasses. After each removal, the rest still run newest
// first, and TraceProc logs the message exactly once.
TEST_F(WinTest, SubclassesRemovedInEveryOrderRestoreTheOriginalProcedure) {
  std::vector<int> order{1, 2, 3};
  do {
    HWND h = MakeTop({0, 0, 10, 10}, WS_POPUP);
    std::vector<int> calls;
    gCalls = &calls;
    for (int id : {1, 2, 3}) SetWindowSubclass(h, SubA, UINT_PTR(id), 0);
    std::vector<int> remaining{3, 2, 1};  // last installed runs first
    for (int id : order) {
      ASSERT_TRUE(RemoveWindowSubclass(h, SubA, UINT_PTR(id)));
      std::erase(remaining, id);
      calls.clear();
      ClearLog();
      SendMessage(h, WM_USER, 0, 0);
      EXPECT_EQ(calls, remaining);
      ASSERT_EQ(MessagesOf(h).size(), 1u) << "the original procedure runs once";
    }
    // Removing a subclass that is no longer installed returns false.
    EXPECT_FALSE(RemoveWindowSubclass(h, SubA, 1));
    DestroyWindow(h);
  } while (std::next_permutation(order.begin(), order.end()));
  gCalls = nullptr;
}

LRESULT SelfRemoving(HWND W, UINT M, WPARAM P, LPARAM L, UINT_PTR Id, DWORD_PTR) {
  if (M == WM_USER) {
    gCalls->push_back(int(Id));
    RemoveWindowSubclass(W, SelfRemoving, Id);
  }
  return DefSubclassProc(W, M, P, L);
}

TEST_F(WinTest, ASubclassRemovingItselfMidCallKeepsTheChain) {
  HWND h = MakeTop({0, 0, 10, 10}, WS_POPUP);
  std::vector<int> calls;
  gCalls = &calls;
  SetWindowSubclass(h, SubA, 1, 0);
  SetWindowSubclass(h, SelfRemoving, 2, 0);
  SetWindowSubclass(h, SubA, 3, 0);
  ClearLog();
  SendMessage(h, WM_USER, 0, 0);
  // Subclass 2 removes itself mid-call, yet all three still run in this call. Only the next
  // message skips it.
  EXPECT_EQ(calls, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(MessagesOf(h).size(), 1u);
  calls.clear();
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<int>{3, 1}));
  gCalls = nullptr;
}

LRESULT Replacement(HWND W, UINT M, WPARAM P, LPARAM L) {
  if (M == WM_USER) return 42;
  return TraceProc(W, M, P, L);
}

TEST_F(WinTest, WindowProcedureReplacementReturnsThePrevious) {
  HWND h = MakeTop({0, 0, 10, 10}, WS_POPUP);
  // The class procedure is TraceProc, so that is what comes back. Replacement forwards everything
  // except WM_USER to it, so tracing continues.
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Replacement)));
  EXPECT_EQ(old, TraceProc);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 42);
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  // Once the original procedure is back, WM_USER has no handler, so DefWindowProc answers with 0.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

// ---- hooks --------------------------------------------------------------------------------

std::vector<UINT>* gHooked = nullptr;
// Holds the test's hook handle so that RecordingHook can pass it on to CallNextHookEx.
HHOOK gSelf = nullptr;

LRESULT RecordingHook(int Code, WPARAM W, LPARAM L) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(L);
  // Only messages at WM_USER or above are recorded, which filters out system traffic.
  if (gHooked && cwp->message >= WM_USER) gHooked->push_back(cwp->message);
  return CallNextHookEx(gSelf, Code, W, L);
}

TEST_F(WinTest, CallWndProcHookSeesSentButNotPostedMessages) {
  HWND h = MakeTop({0, 0, 10, 10}, WS_POPUP);
  std::vector<UINT> seen;
  gHooked = &seen;
  gSelf = SetWindowsHookEx(WH_CALLWNDPROC, RecordingHook, nullptr, 0);
  SendMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  Drv.RunUntilIdle();
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 1});
  // A second unhook fails, and after unhooking, WM_USER + 3 goes unrecorded.
  EXPECT_TRUE(UnhookWindowsHookEx(gSelf));
  EXPECT_FALSE(UnhookWindowsHookEx(gSelf));
  SendMessage(h, WM_USER + 3, 0, 0);
  EXPECT_EQ(seen.size(), 1u);
  gHooked = nullptr;
}

std::vector<std::pair<DWORD, HWND>>* gEvents = nullptr;
void RecordEvent(HWINEVENTHOOK, DWORD Event, HWND Wnd, LONG, LONG, DWORD, DWORD) {
  if (gEvents) gEvents->push_back({Event, Wnd});
}

TEST_F(WinTest, WinEventHooksSeeCreateAndDestroyInTheirRange) {
  std::vector<std::pair<DWORD, HWND>> events;
  gEvents = &events;
  // The hook covers only the range from create to destroy. After UnhookWinEvent, the third
  // window's creation is not recorded.
  HWINEVENTHOOK hk =
      SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_DESTROY, nullptr, RecordEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
  HWND h = MakeTop({0, 0, 10, 10});  // shown: SHOW is outside the range
  DestroyWindow(h);
  UnhookWinEvent(hk);
  MakeTop({0, 0, 10, 10});
  EXPECT_EQ(events, (std::vector<std::pair<DWORD, HWND>>{{EVENT_OBJECT_CREATE, h}, {EVENT_OBJECT_DESTROY, h}}));
  gEvents = nullptr;
}

}  // namespace
}  // namespace kw::test
