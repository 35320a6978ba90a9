// Message sequences of showing, sizing, moving, minimizing, maximizing and restoring.
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// One parameterized case: the starting visibility and state, the action under test, and the
// complete expected message sequence.
struct TScenario {
  const char* Name;
  bool StartVisible;
  int StartState;  // SW_SHOWNORMAL, SW_MINIMIZE or SW_MAXIMIZE before the trace starts
  std::function<void(HWND)> Action;
  std::vector<TExpected> Expected;
};

// Hide must carry WA_INACTIVE, and Minimize must carry WA_INACTIVE with a high word of 1. Unlisted
// messages outside the ignore set fail the case.
const TScenario kScenarios[] = {
    {"Show",
     false,
     SW_SHOWNORMAL,
     [](HWND h) { ShowWindow(h, SW_SHOW); },
     {{WM_SHOWWINDOW},
      {WM_WINDOWPOSCHANGING},
      {WM_NCACTIVATE},
      {WM_ACTIVATE},
      {WM_SETFOCUS},
      {WM_WINDOWPOSCHANGED},
      {WM_NCPAINT, Sent | Optional},
      {WM_ERASEBKGND, Sent | Optional}}},
    {"Hide",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { ShowWindow(h, SW_HIDE); },
     {{WM_SHOWWINDOW},
      {WM_WINDOWPOSCHANGING},
      {WM_NCACTIVATE},
      {WM_ACTIVATE, Sent | CheckW, WA_INACTIVE},
      {WM_KILLFOCUS},
      {WM_WINDOWPOSCHANGED}}},
    {"Resize",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
     {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE}, {WM_WINDOWPOSCHANGED}, {WM_SIZE, Sent | CheckW, SIZE_RESTORED}}},
    {"Move",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { SetWindowPos(h, nullptr, 150, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
     {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE}}},
    {"Maximize",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0); },
     {{WM_SYSCOMMAND},
      {WM_GETMINMAXINFO},
      {WM_WINDOWPOSCHANGING},
      {WM_NCCALCSIZE},
      {WM_NCPAINT, Sent | Optional},
      {WM_WINDOWPOSCHANGED},
      {WM_MOVE},
      {WM_SIZE, Sent | CheckW, SIZE_MAXIMIZED}}},
    {"Minimize",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0); },
     {{WM_SYSCOMMAND},
      {WM_WINDOWPOSCHANGING},
      {WM_NCCALCSIZE},
      {WM_WINDOWPOSCHANGED},
      {WM_MOVE},
      {WM_SIZE, Sent | CheckW, SIZE_MINIMIZED},
      {WM_NCACTIVATE},
      {WM_ACTIVATE, Sent | CheckW, MAKEWPARAM(WA_INACTIVE, 1)},
      {WM_KILLFOCUS}}},
    {"RestoreFromMinimized",
     true,
     SW_MINIMIZE,
     [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0); },
     {{WM_SYSCOMMAND},
      {WM_QUERYOPEN},
      {WM_WINDOWPOSCHANGING},
      {WM_NCCALCSIZE},
      {WM_NCACTIVATE},
      {WM_ACTIVATE},
      {WM_SETFOCUS},
      {WM_WINDOWPOSCHANGED},
      {WM_MOVE},
      {WM_SIZE, Sent | CheckW, SIZE_RESTORED}}},
    {"RestoreFromMaximized",
     true,
     SW_MAXIMIZE,
     [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0); },
     {{WM_SYSCOMMAND},
      {WM_WINDOWPOSCHANGING},
      {WM_NCCALCSIZE},
      {WM_WINDOWPOSCHANGED},
      {WM_MOVE},
      {WM_SIZE, Sent | CheckW, SIZE_RESTORED}}},
    {"Close",
     true,
     SW_SHOWNORMAL,
     [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); },
     {{WM_SYSCOMMAND},
      {WM_CLOSE},
      {WM_WINDOWPOSCHANGING},
      {WM_NCACTIVATE},
      {WM_ACTIVATE},
      {WM_KILLFOCUS},
      {WM_WINDOWPOSCHANGED},
      {WM_DESTROY},
      {WM_NCDESTROY}}},
};

// Lets gtest print a scenario by its name in failure output.
void PrintTo(const TScenario& S, std::ostream* Os) { *Os << S.Name; }

class ShowStates : public WinTest, public ::testing::WithParamInterface<TScenario> {};

TEST_P(ShowStates, MessageSequence) {
  const TScenario& sc = GetParam();
  HWND h = MakeTop({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | (sc.StartVisible ? WS_VISIBLE : 0));
  ASSERT_TRUE(h);
  // The starting state is applied and pumped, and the log is cleared, so only the action's
  // messages are checked.
  if (sc.StartState != SW_SHOWNORMAL) ShowWindow(h, sc.StartState);
  Drv.RunUntilIdle();
  ClearLog();
  sc.Action(h);
  // Frame and background paints may come synchronously or with the next paint.
  ExpectSequence(h, sc.Expected, {WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH});
}

// Test names end in the scenario name, for example …/MessageSequence/Show.
INSTANTIATE_TEST_SUITE_P(Window, ShowStates, ::testing::ValuesIn(kScenarios),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(WinTest, MinimizeCarriesTheMinimizeFlagPattern) {
  HWND h = MakeTop({100, 100, 500, 400});
  UINT flags = 0;
  Trace.Handlers[{h, WM_WINDOWPOSCHANGING}] = [&](HWND w, WPARAM W, LPARAM L) {
    flags = reinterpret_cast<WINDOWPOS*>(L)->flags;
    return DefWindowProc(w, WM_WINDOWPOSCHANGING, W, L);
  };
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // Every bit of the 0x170 mask must be set, not just some of them.
  EXPECT_EQ(flags & 0x170u, 0x170u);
  EXPECT_TRUE(IsIconic(h));
}

TEST_F(WinTest, MaximizeFillsTheWorkAreaOfTheWindowsMonitor) {
  // The second monitor spans 1280–2560 at 144 dpi, and its work area starts at (1300, 40). A
  // window at x 1400 lies on it, so maximizing fills that work area, and restoring returns the
  // original rectangle.
  Drv.SetMonitors(
      {{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true}, {{1280, 0, 2560, 1024}, {1300, 40, 2560, 1024}, 144, false}});
  HWND h = MakeTop({1400, 100, 1800, 400});
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  RECT r;
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(1300, 40, 2560, 1024));
  EXPECT_EQ(GetDpiForWindow(h), 144u);
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(1400, 100, 1800, 400));
}

TEST_F(WinTest, RestoreAfterMinimizeOfAMaximizedWindowReturnsToMaximized) {
  HWND h = MakeTop({100, 100, 500, 400});
  ShowWindow(h, SW_MAXIMIZE);
  ShowWindow(h, SW_MINIMIZE);
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(h));
  RECT r, c;
  GetWindowRect(h, r);
  GetClientRect(h, c);
  // Maximized client height is the work-area height minus the caption and two borders, using the
  // maximized style's metrics.
  EXPECT_EQ(r, TRect(0, 0, 1280, 760));
  TFrameMetrics fm = GetFrameMetrics(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 0);
  EXPECT_EQ(c.Height(), 760 - fm.Caption - 2 * fm.Border);
}

TEST_F(WinTest, CreateSendsTheCreationMessagesInOrder) {
  HWND h = MakeTop({10, 10, 210, 110}, WS_POPUP);
  // ExpectSequence fails on extra messages, so this is the full creation order apart from ignored
  // kinds.
  ExpectSequence(h, {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE}, {WM_MOVE}});
}

TEST_F(WinTest, CreateFailsWhenCreateAnswersMinusOne) {
  // A handler for every window answers WM_CREATE with -1, so CreateWindowEx returns null and no
  // top-level window is left behind.
  Trace.AnyHandlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> { return -1; };
  EXPECT_EQ(MakeTop({0, 0, 100, 100}), nullptr);
  EXPECT_TRUE(GetTopLevelWindows().empty());
}

TEST_F(WinTest, StaleHandlesAreDetected) {
  HWND a = MakeTop({0, 0, 100, 100});
  ASSERT_TRUE(DestroyWindow(a));
  // Even if b reuses a's slot, the handles must differ, and every call through the stale handle
  // fails or returns 0.
  HWND b = MakeTop({0, 0, 100, 100});  // may reuse the slot
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(SetWindowPos(a, nullptr, 0, 0, 10, 10, 0));
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  RECT r;
  EXPECT_FALSE(GetWindowRect(a, r));
  EXPECT_FALSE(DestroyWindow(a));
}

TEST_F(WinTest, DestroyingAParentDestroysChildrenParentFirstThenNcDestroyChildFirst) {
  HWND p = MakeTop({0, 0, 300, 300});
  HWND c = MakeChild(p, {10, 10, 50, 50});
  ClearLog();
  DestroyWindow(p);
  std::vector<std::pair<HWND, UINT>> order;
  // Expected order: WM_DESTROY goes parent first, and WM_NCDESTROY goes child first.
  for (auto& m : Trace.Log)
    if (m.Msg == WM_DESTROY || m.Msg == WM_NCDESTROY) order.push_back({m.Wnd, m.Msg});
  std::vector<std::pair<HWND, UINT>> want{{p, WM_DESTROY}, {c, WM_DESTROY}, {c, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(c));
}

TEST_F(WinTest, GeometryAndCoordinateMapping) {
  HWND p = MakeTop({100, 50, 500, 450});
  HWND c = MakeChild(p, {20, 30, 120, 90});
  TFrameMetrics fm = GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0);
  RECT r;
  GetWindowRect(c, r);
  // The child's screen origin is 100 + border + 20 across and 50 + border + caption + 30 down. Its
  // rectangle {20, 30, 120, 90} is 100 × 60. Mapping (5, 6) to the screen and back into the parent
  // gives (25, 36), because the child sits at (20, 30) in the parent's client area.
  TPoint origin{100 + fm.Border + 20, 50 + fm.Border + fm.Caption + 30};
  EXPECT_EQ(r, Bounds(origin.X, origin.Y, 100, 60));
  POINT pt{5, 6};
  ClientToScreen(c, pt);
  EXPECT_EQ(pt, origin + TPoint(5, 6));
  ScreenToClient(p, pt);
  EXPECT_EQ(pt, TPoint(25, 36));
  RECT rr{0, 0, 10, 10};
  MapWindowPoints(c, p, rr);
  EXPECT_EQ(rr, TRect(20, 30, 30, 40));
  GetClientRect(p, r);
  // The parent's outer size is 400 × 400. Client width loses two borders, and height also loses
  // the caption.
  EXPECT_EQ(r, TRect(0, 0, 400 - 2 * fm.Border, 400 - 2 * fm.Border - fm.Caption));
}

TEST_F(WinTest, WindowPosChangingEditsAreApplied) {
  HWND h = MakeTop({100, 100, 300, 300});
  Trace.Handlers[{h, WM_WINDOWPOSCHANGING}] = [](HWND, WPARAM, LPARAM L) -> LRESULT {
    auto* wp = reinterpret_cast<WINDOWPOS*>(L);
    // The handler caps cx at 250, so a request for 400 × 400 at the unchanged position (100, 100)
    // becomes the rectangle (100, 100, 350, 500).
    wp->cx = std::min(wp->cx, 250);
    return 0;
  };
  SetWindowPos(h, nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(100, 100, 350, 500));
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// Moving to x 1400 crosses onto the 144 dpi monitor, and the suggested rectangle scales 400 × 300
// by 144/96 to 600 × 450. The move to 1500 stays on that monitor and sends nothing. Moving back
// sends 96.
TEST_F(WinTest, MovingOntoAMonitorOfAnotherDpiSendsDpiChanged) {
  Drv.SetMonitors(
      {{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}, 144, false}});
  HWND h = MakeTop({100, 100, 500, 400});
  std::vector<std::pair<WPARAM, TRect>> got;
  SetHandler(h, WM_DPICHANGED, [&](HWND, WPARAM W, LPARAM L) -> LRESULT {
    got.push_back({W, *reinterpret_cast<RECT*>(L)});
    return 0;
  });
  SetWindowPos(h, nullptr, 1400, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(h, nullptr, 1500, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // same monitor: nothing
  SetWindowPos(h, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, MAKEWPARAM(144, 144));
  EXPECT_EQ(got[0].second, Bounds(1400, 100, 600, 450));
  EXPECT_EQ(got[1].first, MAKEWPARAM(96, 96));
}

TEST_F(WinTest, HugeSizesAreClampedInsteadOfExhaustingMemory) {
  HWND h = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  // Left is -2^30 and width is 2^30. The left edge is clamped to -kMaxCoord while the right edge
  // stays at x + cx = 0.
  SetWindowPos(h, nullptr, -(1 << 30), 0, 1 << 30, 50, SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(-kMaxCoord, 0, 0, 50));
  Drv.RunUntilIdle();  // paints into a capped backing store
  // After painting, the window's surface width stays within kMaxSurface.
  EXPECT_LE(WinSys().GetSurface(h)->GetWidth(), kMaxSurface);
}

}  // namespace
}  // namespace kw::test
