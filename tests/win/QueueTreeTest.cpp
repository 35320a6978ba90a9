// The queue's retrieval rules, the window tree and attributes, and a custom non-client area.
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// The queue holds a's WM_USER+1, b's WM_USER+2, then a's WM_USER+3 in posting order. Each peek
// below picks the oldest message that matches its window and range filters.
TEST_F(WinTest, PeekHonoursFiltersAndLeavesMessagesWhenAsked) {
  HWND a = MakeTop({0, 0, 100, 100}, WS_POPUP);
  HWND b = MakeTop({0, 0, 100, 100}, WS_POPUP);
  PostMessage(a, WM_USER + 1, 1, 0);
  PostMessage(b, WM_USER + 2, 2, 0);
  PostMessage(a, WM_USER + 3, 3, 0);
  MSG m;
  // PM_NOREMOVE leaves b's message queued, which is why the unfiltered removals below still reach
  // WM_USER+2.
  ASSERT_TRUE(PeekMessage(m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // The range filter skips the two older messages, so a's later message is taken first.
  ASSERT_TRUE(PeekMessage(m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  ASSERT_TRUE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessage(m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // After three removals nothing in WM_USER..WM_APP remains, so the peek fails.
  EXPECT_FALSE(PeekMessage(m, nullptr, WM_USER, WM_APP, PM_REMOVE));
}

// The quit request is made after WM_USER is posted, and GetMessage still returns that posted
// message first. Only then does it return false with WM_QUIT, carrying 7 in wParam.
TEST_F(WinTest, QuitEndsGetMessageAfterThePostedMessages) {
  HWND a = MakeTop({0, 0, 100, 100}, WS_POPUP);
  PostMessage(a, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG m;
  EXPECT_TRUE(GetMessage(m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // A false return is how GetMessage reports the quit.
  EXPECT_FALSE(GetMessage(m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  // With nothing left, a headless GetMessage returns instead of blocking forever.
  EXPECT_FALSE(GetMessage(m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_NULL);
}

TEST_F(WinTest, PostedMessagesToADestroyedWindowAreDropped) {
  HWND a = MakeTop({0, 0, 100, 100}, WS_POPUP);
  PostMessage(a, WM_USER, 0, 0);
  // The window is destroyed while its WM_USER is still queued.
  DestroyWindow(a);
  // Clearing here drops the destruction messages from the log, so the check below sees only what
  // RunUntilIdle dispatches.
  ClearLog();
  Drv.RunUntilIdle();
  // An empty log shows the queued WM_USER was never delivered.
  EXPECT_TRUE(Trace.Log.empty());
}

TEST_F(WinTest, TreeNavigationAndReparenting) {
  HWND p = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  HWND q = MakeTop({400, 0, 700, 300}, WS_POPUP | WS_VISIBLE);
  HWND c1 = MakeChild(p, {0, 0, 10, 10});
  HWND c2 = MakeChild(p, {20, 0, 30, 10});
  EXPECT_EQ(GetWindow(p, GW_CHILD), c2);  // newest on top
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), c2);
  // c1 was created first, so it is last in the sibling order.
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetParent(c1), p);
  EXPECT_EQ(GetAncestor(c1, GA_ROOT), p);
  // A top-level window's parent ancestor is the desktop window.
  EXPECT_EQ(GetAncestor(p, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(IsChild(p, c1));
  // SetParent returns the previous parent.
  EXPECT_EQ(SetParent(c1, q), p);
  EXPECT_TRUE(IsChild(q, c1));
  RECT r;
  GetWindowRect(c1, r);
  EXPECT_EQ(r, TRect(0, 0, 10, 10));     // keeps its place on screen
  EXPECT_EQ(SetParent(q, c1), nullptr);  // no cycles
  SetWindowPos(c2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(p, GW_CHILD), c2);  // the only child left
}

// cbWndExtra reserves two LONG_PTR slots, so offset sizeof(LONG_PTR) is the second slot and offset
// 2*sizeof(LONG_PTR) lies just past the end.
TEST_F(WinTest, AttributesPropertiesAndExtraBytes) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = "Extra";
  ASSERT_TRUE(RegisterClass(wc));
  // Registering the same class name a second time fails.
  EXPECT_FALSE(RegisterClass(wc));
  HWND h = CreateWindowEx(0, "Extra", "t", WS_POPUP, 0, 0, 10, 10, nullptr);
  ASSERT_TRUE(h);
  SetWindowLongPtr(h, sizeof(LONG_PTR), 99);
  EXPECT_EQ(GetWindowLongPtr(h, sizeof(LONG_PTR)), 99);
  EXPECT_EQ(GetWindowLongPtr(h, 2 * sizeof(LONG_PTR)), 0);  // past the end: nothing
  SetProp(h, "Obj", reinterpret_cast<HANDLE>(std::intptr_t(5)));
  EXPECT_EQ(GetProp(h, "Obj"), reinterpret_cast<HANDLE>(std::intptr_t(5)));
  EXPECT_EQ(RemoveProp(h, "Obj"), reinterpret_cast<HANDLE>(std::intptr_t(5)));
  EXPECT_EQ(GetProp(h, "Obj"), nullptr);
  SetWindowLong(h, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_BORDER);  // visibility is not set this way
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_BORDER);
  char buf[8];
  // WM_GETTEXT returns the number of characters copied, 1 for "t". The 8-byte buffer leaves room
  // for the terminator.
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_STREQ(buf, "t");
  EXPECT_FALSE(UnregisterClass("Extra"));  // a window still uses it
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("Extra"));
}

// The window rect is 100,100,400,300, so it is 300 by 200. The handler trims 3 from the left,
// right and bottom and 40 from the top, giving a 294 by 157 client area whose origin is at 103,140
// on screen.
TEST_F(WinTest, ACustomNonClientAreaDecidesClientRectAndHits) {
  // As a skinned form does: title band of 40, frame of 3, its own hit zones.
  auto calc = [](HWND, WPARAM W, LPARAM L) -> LRESULT {
    // A nonzero WPARAM means L points to NCCALCSIZE_PARAMS, whose rgrc[0] is the proposed window
    // rect. A zero WPARAM means L is a plain RECT.
    RECT* r = W ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0] : reinterpret_cast<RECT*>(L);
    *r = TRect(r->Left + 3, r->Top + 40, r->Right - 3, r->Bottom - 3);
    return 0;
  };
  // The handler is installed before MakeTop, so the client rect computed for the new window
  // already uses it.
  Trace.AnyHandlers[WM_NCCALCSIZE] = [&](HWND h, WPARAM W, LPARAM L) -> std::optional<LRESULT> {
    return calc(h, W, L);
  };
  HWND h = MakeTop({100, 100, 400, 300}, WS_POPUP | WS_THICKFRAME | WS_VISIBLE);
  SetHandler(h, WM_NCHITTEST, [](HWND w, WPARAM, LPARAM L) -> LRESULT {
    RECT r;
    GetWindowRect(w, r);
    // y is measured from the window's top edge, so the top 40 pixels report HTCAPTION.
    int y = GET_Y_LPARAM(L) - r.Top;
    return y < 40 ? HTCAPTION : HTCLIENT;
  });
  RECT c;
  GetClientRect(h, c);
  EXPECT_EQ(c, TRect(0, 0, 294, 157));
  POINT p{0, 0};
  ClientToScreen(h, p);
  EXPECT_EQ(p, TPoint(103, 140));
  // The caption zone drags the window.
  Drv.MoveMouse({200, 110});
  // The press at 200,110 is y 10, inside the caption band. Moving by 30,20 before release moves
  // the window by the same amount, from 100,100 to 130,120.
  Drv.Press();
  Drv.MoveMouse({230, 130});
  Drv.Release();
  Drv.RunUntilIdle();
  RECT r;
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(130, 120, 430, 320));
  // A frame change asks again.
  Trace.AnyHandlers.clear();
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  GetClientRect(h, c);
  TFrameMetrics fm = GetFrameMetrics(WS_POPUP | WS_THICKFRAME, 0);
  EXPECT_EQ(c, TRect(0, 0, 300 - 2 * fm.Border, 200 - 2 * fm.Border));
}

TEST_F(WinTest, ValidateAndUpdateRect) {
  HWND h = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  // Running the loop first lets the initial paint finish, so the update region starts empty.
  Drv.RunUntilIdle();
  RECT a{0, 0, 50, 50};
  InvalidateRect(h, &a, FALSE);
  RECT v{0, 0, 50, 25};
  // Validating the top half of the invalid 50x50 square leaves rows 25 to 50.
  ValidateRect(h, &v);
  RECT u;
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u, TRect(0, 25, 50, 50));
  // A null rect validates the whole window.
  ValidateRect(h, nullptr);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  ClearLog();
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);  // paints now, without the queue
  EXPECT_EQ(MessagesOf(h, {}).front().Msg, UINT(WM_PAINT));
  // Painting through UpdateWindow leaves nothing invalid.
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A window, a DC, a brush and a timer are made inside the scope. Once the scope ends, cleanup
// calls on them return false, while creating a new window throws EInvalidOperation.
TEST(WinSystemLifetime, CleanupCallsAfterTheSystemWentAwayFailQuietly) {
  THeadlessDriver drv;
  HWND h;
  HDC dc;
  HBRUSH b;
  {
    TWinSystemScope scope(&drv);
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "X";
    RegisterClass(wc);
    h = CreateWindowEx(0, "X", "", WS_POPUP, 0, 0, 10, 10, nullptr);
    dc = CreateCompatibleDC(nullptr);
    b = CreateSolidBrush(0);
    SetTimer(h, 1, 10, nullptr);
  }
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_FALSE(KillTimer(h, 1));
  EXPECT_THROW(CreateWindowEx(0, "X", "", WS_POPUP, 0, 0, 10, 10, nullptr), EInvalidOperation);
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

int gNcDestroyed = 0;
// The counter is bumped on WM_NCDESTROY, and the message is still passed on to DefWindowProc.
LRESULT CountNcDestroy(HWND W, UINT M, WPARAM P, LPARAM L) {
  if (M == WM_NCDESTROY) ++gNcDestroyed;
  return DefWindowProc(W, M, P, L);
}

TEST(WinSystemLifetime, WindowsLeftAtTheEndAreDestroyedWithTheirMessages) {
  THeadlessDriver drv;
  // The global is reset because it outlives each test.
  gNcDestroyed = 0;
  {
    TWinSystemScope scope(&drv);
    WNDCLASS wc;
    wc.lpfnWndProc = CountNcDestroy;
    wc.lpszClassName = "Left";
    RegisterClass(wc);
    HWND top = CreateWindowEx(0, "Left", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr);
    CreateWindowEx(0, "Left", "", WS_CHILD, 0, 0, 5, 5, top);
    CreateWindowEx(0, "Left", "", WS_POPUP, 0, 0, 10, 10, top);  // owned
  }
  // Three calls means the top-level window, its child and the owned popup each got WM_NCDESTROY
  // when the scope ended.
  EXPECT_EQ(gNcDestroyed, 3);
}

}  // namespace
}  // namespace kw::test
