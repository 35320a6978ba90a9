// Hit testing, z-order of owned and topmost windows, mouse and keyboard messages, capture,
// leave tracking, click activation, double clicks and re-entrancy.
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// ---- hit testing --------------------------------------------------------------------------

struct THitCase {
  const char* Name;
  std::function<void(WinTest&, HWND Top)> Setup;  // Top: {100,100,300,300} above Below
  // A screen point, passed unchanged to WindowFromPoint.
  TPoint Probe;
  bool HitsTop;  // otherwise the window below
};
// Lets gtest print a case by its name in failure output.
void PrintTo(const THitCase& C, std::ostream* Os) { *Os << C.Name; }

// A premultiplied bitmap whose left half is alpha 0 and right half opaque blue.
void HalfTransparent(HWND Wnd) {
  // Fills a 200×200 bitmap and pushes it to the layered window at screen (100,100), the same
  // rectangle as Top, so screen x 100..199 is the transparent half and 200..299 the opaque half.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap32(200, 200);
  TBitmap32* b = GetBitmap32(bm);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) b->SetPixel(x, y, x < 100 ? 0 : 0xFF0000FF);
  HGDIOBJ old = SelectObject(mem, bm);
  POINT dst{100, 100}, src{0, 0};
  SIZE size{200, 200};
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(Wnd, nullptr, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
}

// Top spans screen 100..300, so a probe (x,y) is the window point (x−100, y−100): (103,103) is
// (3,3), outside the ellipse, while (200,200) is its centre and, in the combined region, lies
// inside the 50..150 hole.
const THitCase kHits[] = {
    {"Plain", [](WinTest&, HWND) {}, {150, 150}, true},
    {"EllipseRegionCorner",
     [](WinTest&, HWND t) { SetWindowRgn(t, CreateEllipticRgn(0, 0, 200, 200), TRUE); },
     {103, 103},
     false},
    {"EllipseRegionCentre",
     [](WinTest&, HWND t) { SetWindowRgn(t, CreateEllipticRgn(0, 0, 200, 200), TRUE); },
     {200, 200},
     true},
    {"RoundRectCorner",
     [](WinTest&, HWND t) { SetWindowRgn(t, CreateRoundRectRgn(0, 0, 200, 200, 40, 40), TRUE); },
     {101, 101},
     false},
    {"CombinedRegionHole",
     [](WinTest&, HWND t) {
       HRGN r = CreateRectRgn(0, 0, 200, 200), hole = CreateRectRgn(50, 50, 150, 150);
       CombineRgn(r, r, hole, RGN_DIFF);
       DeleteObject(hole);
       SetWindowRgn(t, r, TRUE);
     },
     {200, 200},
     false},
    {"TransparentStyle",
     [](WinTest&, HWND t) { SetWindowLong(t, GWL_EXSTYLE, WS_EX_LAYERED | WS_EX_TRANSPARENT); },
     {150, 150},
     false},
    {"LayeredAlphaZeroPixel", [](WinTest&, HWND t) { HalfTransparent(t); }, {150, 200}, false},
    {"LayeredOpaquePixel", [](WinTest&, HWND t) { HalfTransparent(t); }, {250, 200}, true},
    {"LayeredConstantAlphaZero",
     [](WinTest&, HWND t) { SetLayeredWindowAttributes(t, 0, 0, LWA_ALPHA); },
     {150, 150},
     false},
    {"LayeredConstantAlphaLow",
     [](WinTest&, HWND t) { SetLayeredWindowAttributes(t, 0, 1, LWA_ALPHA); },
     {150, 150},
     true},
    {"AnswersHtTransparent",
     [](WinTest& T, HWND t) {
       T.SetHandler(t, WM_NCHITTEST, [](HWND, WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; });
     },
     {150, 150},
     false},
};

class HitTest : public WinTest, public ::testing::WithParamInterface<THitCase> {};

TEST_P(HitTest, WindowFromPoint) {
  const THitCase& c = GetParam();
  // Below is created first and covers the whole area, so any probe that Top does not claim falls
  // to it.
  HWND below = MakeTop({0, 0, 400, 400}, WS_POPUP | WS_VISIBLE);
  // Any case whose name contains "Layered" gets WS_EX_LAYERED when Top is created, before Setup
  // runs, so renaming such a case changes its setup.
  DWORD ex = std::string(c.Name).find("Layered") != std::string::npos ? WS_EX_LAYERED : 0;
  HWND top = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE, ex);
  c.Setup(*this, top);
  EXPECT_EQ(WindowFromPoint(c.Probe), c.HitsTop ? top : below);
}

// The test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Window, HitTest, ::testing::ValuesIn(kHits),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(WinTest, HitSearchDescendsIntoChildrenAndSkipsDisabledAndTransparentOnes) {
  // p sits at the origin, so child and screen coordinates are the same; bb spans screen 210..250 ×
  // 20..60, inside b.
  HWND p = MakeTop({0, 0, 400, 400}, WS_POPUP | WS_VISIBLE);
  HWND a = MakeChild(p, {10, 10, 100, 100});
  HWND b = MakeChild(p, {200, 10, 300, 100});
  HWND bb = MakeChild(b, {10, 10, 50, 50});
  EXPECT_EQ(WindowFromPoint({20, 20}), a);
  EXPECT_EQ(WindowFromPoint({215, 25}), bb);
  EnableWindow(a, FALSE);
  // A disabled child is skipped, and the point goes to its parent.
  EXPECT_EQ(WindowFromPoint({20, 20}), p);
  SetHandler(bb, WM_NCHITTEST, [](HWND, WPARAM, LPARAM) -> LRESULT { return HTTRANSPARENT; });
  // An HTTRANSPARENT answer hands the point to bb's parent, b.
  EXPECT_EQ(WindowFromPoint({215, 25}), b);
  EXPECT_EQ(WindowFromPoint({500, 500}), nullptr);
}

// ---- z-order ------------------------------------------------------------------------------

int ZIndex(HWND H) {
  // The position in the top-level list, where a lower index means higher in z-order; a window not
  // in the list yields the list's size.
  auto v = GetTopLevelWindows();
  return int(std::find(v.begin(), v.end(), H) - v.begin());
}

TEST_F(WinTest, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = MakeTop({0, 0, 300, 300});
  HWND owned = MakeTop({50, 50, 150, 150}, WS_POPUP | WS_VISIBLE, 0, owner);
  HWND other = MakeTop({100, 100, 400, 400});
  EXPECT_LT(ZIndex(other), ZIndex(owner));
  struct TRaise {
    const char* How;
    std::function<void()> Do;
  };
  // Three ways of raising the owner and one of lowering it; each starts with other active, and
  // every time the owned window must end above its owner.
  const TRaise raises[] = {
      {"SetActiveWindow", [&] { SetActiveWindow(owner); }},
      {"HWND_TOP", [&] { SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
      {"Click",
       [&] {
         // (10,200) is inside owner but outside both owned and other.
         Drv.Click({10, 200});
         Drv.RunUntilIdle();
       }},
      {"HWND_BOTTOM", [&] { SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
  };
  for (auto& r : raises) {
    SetActiveWindow(other);
    r.Do();
    EXPECT_LT(ZIndex(owned), ZIndex(owner)) << r.How;
  }
  // Sending the owned window itself to the bottom still keeps it above its owner.
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_LT(ZIndex(owned), ZIndex(owner));
}

TEST_F(WinTest, OwnedWindowsHideWithAMinimizedOwnerAndDieWithIt) {
  HWND owner = MakeTop({0, 0, 300, 300});
  HWND owned = MakeTop({50, 50, 150, 150}, WS_POPUP | WS_VISIBLE, 0, owner);
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(owned));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(owned));
  // Destroying the owner also destroys the window it owns.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WinTest, TopmostBandStaysAboveActivatedWindows) {
  HWND topmost = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND normal = MakeTop({0, 0, 100, 100});
  SetActiveWindow(normal);
  // A topmost window stays above a normal one even after that one is activated; once
  // HWND_NOTOPMOST takes it out of the band, activation puts normal above it.
  EXPECT_LT(ZIndex(topmost), ZIndex(normal));
  SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(normal);
  EXPECT_LT(ZIndex(normal), ZIndex(topmost));
  // Joining the band sets WS_EX_TOPMOST in the extended style, and SWP_NOACTIVATE keeps the window
  // from being activated.
  SetWindowPos(normal, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLong(normal, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// ---- clicks, double clicks, activation ----------------------------------------------------

struct TDblCase {
  const char* Name;
  const char* Class;
  // The time advanced between the first and second clicks.
  std::uint64_t Gap;
  // The horizontal distance of the second and third clicks from the first.
  int Dx;
  UINT Second;
  UINT Third;  // a press right after the second one
};
void PrintTo(const TDblCase& C, std::ostream* Os) { *Os << C.Name; }

// AtTheLimit and TooSlow put the time limit at 500, inclusive; SmallMove and TooFar put the
// distance limit between 2 and 3; when the second press is plain, the third pairs with it and
// becomes the double click.
const TDblCase kDbl[] = {
    // A double click consumes its pair: the third press starts over.
    {"Quick", "Trace", 100, 0, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
    {"AtTheLimit", "Trace", 500, 0, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
    {"TooSlow", "Trace", 501, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
    {"SmallMove", "Trace", 100, 2, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
    {"TooFar", "Trace", 100, 3, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
    {"ClassWithoutDoubleClicks", "TraceNoDbl", 100, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
};

class DoubleClicks : public WinTest, public ::testing::WithParamInterface<TDblCase> {};

TEST_P(DoubleClicks, SecondPress) {
  const TDblCase& c = GetParam();
  // The class name decides whether double clicks are produced at all.
  HWND h = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE, 0, nullptr, c.Class);
  Drv.Click({50, 50});
  Drv.QueueAdvance(c.Gap);
  // The third click follows the second with no time advanced.
  Drv.Click({50 + c.Dx, 50});
  Drv.Click({50 + c.Dx, 50});
  Drv.RunUntilIdle();
  std::vector<UINT> presses;
  // Only the presses are kept, and the releases and other messages are dropped.
  for (auto& m : MessagesOf(h))
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) presses.push_back(m.Msg);
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_EQ(presses[0], WM_LBUTTONDOWN);
  EXPECT_EQ(presses[1], c.Second);
  EXPECT_EQ(presses[2], c.Third);
}

INSTANTIATE_TEST_SUITE_P(Input, DoubleClicks, ::testing::ValuesIn(kDbl),
                         [](const auto& I) { return std::string(I.param.Name); });

struct TActivateCase {
  const char* Name;
  LRESULT Answer;
  bool Activates;
  bool Delivered;
};
void PrintTo(const TActivateCase& C, std::ostream* Os) { *Os << C.Name; }

const TActivateCase kActivate[] = {
    {"Activate", MA_ACTIVATE, true, true},
    {"ActivateAndEat", MA_ACTIVATEANDEAT, true, false},
    {"NoActivate", MA_NOACTIVATE, false, true},
    {"NoActivateAndEat", MA_NOACTIVATEANDEAT, false, false},
};

class ClickActivation : public WinTest, public ::testing::WithParamInterface<TActivateCase> {};

TEST_P(ClickActivation, MouseActivateAnswer) {
  const TActivateCase& c = GetParam();
  // b is created first, so a, created last, is active; the click lands on b.
  HWND b = MakeTop({200, 0, 400, 200}, WS_POPUP | WS_VISIBLE);
  HWND a = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), a);
  // The handler's answer decides both whether b activates and whether the press reaches it.
  SetHandler(b, WM_MOUSEACTIVATE, [&](HWND, WPARAM, LPARAM) { return c.Answer; });
  ClearLog();
  Drv.Click({300, 100});
  Drv.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), c.Activates ? b : a);
  std::vector<TExpected> want{{WM_MOUSEACTIVATE}};
  if (c.Activates)
    want.insert(want.end(), {{WM_NCACTIVATE}, {WM_ACTIVATE, Sent | CheckW, WA_CLICKACTIVE}, {WM_SETFOCUS}});
  if (c.Delivered) want.insert(want.end(), {{WM_LBUTTONDOWN, Posted}});
  // The release is posted in every case, because eating drops only the press.
  want.push_back({WM_LBUTTONUP, Posted});
  ExpectSequence(b, want,
                 {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCPAINT,
                  WM_PAINT, WM_ERASEBKGND});
}

INSTANTIATE_TEST_SUITE_P(Input, ClickActivation, ::testing::ValuesIn(kActivate),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(WinTest, NoActivateWindowsAreNeverClickActivated) {
  HWND a = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  HWND popup = MakeTop({200, 0, 400, 200}, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE | WS_EX_TOPMOST);
  Drv.Click({300, 100});
  Drv.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  // The click still reaches the popup, and its last message is the release.
  EXPECT_EQ(MessagesOf(popup).back().Msg, UINT(WM_LBUTTONUP));
}

// ---- capture and tracking -----------------------------------------------------------------

TEST_F(WinTest, CaptureKeepsMouseMessagesOutsideAndReportsItsLoss) {
  HWND h = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  HWND other = MakeTop({400, 400, 500, 500}, WS_POPUP | WS_VISIBLE);
  // The handler takes the capture on the press, so the move and the release over other still go to
  // h.
  SetHandler(h, WM_LBUTTONDOWN, [](HWND w, WPARAM, LPARAM) -> LRESULT {
    SetCapture(w);
    return 0;
  });
  Drv.MoveMouse({150, 150});
  Drv.Press();
  Drv.MoveMouse({450, 450});  // over the other window
  Drv.Release();
  Drv.RunUntilIdle();
  auto msgs = MessagesOf(h);
  ASSERT_GE(msgs.size(), 2u);
  EXPECT_EQ(msgs[msgs.size() - 2].Msg, UINT(WM_MOUSEMOVE));
  // lParam is in h's client coordinates: 450 − 100 = 350 on each axis, outside h's 200×200 client
  // area.
  EXPECT_EQ(msgs[msgs.size() - 2].L, MAKELPARAM(350, 350));
  EXPECT_EQ(msgs.back().Msg, UINT(WM_LBUTTONUP));
  for (auto& m : MessagesOf(other)) EXPECT_NE(m.Msg, UINT(WM_MOUSEMOVE));
  // h still holds the capture after the release; taking it for other sends h WM_CAPTURECHANGED
  // with other's handle in lParam.
  ClearLog();
  SetCapture(other);
  ExpectSequence(h, {{WM_CAPTURECHANGED}});
  EXPECT_EQ(MessagesOf(h)[0].L, reinterpret_cast<LPARAM>(other));
  // Releasing sends WM_CAPTURECHANGED to the window that held the capture and leaves no capture.
  ReleaseCapture();
  ExpectSequence(other, {{WM_CAPTURECHANGED}});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, CancelModeReleasesCapture) {
  HWND h = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  SetCapture(h);
  // Cancel mode sends WM_CANCELMODE first and then ends the capture.
  Drv.CancelMode();
  Drv.RunUntilIdle();
  ExpectSequence(h, {{WM_CANCELMODE}, {WM_CAPTURECHANGED}},
                 {WM_NCHITTEST, WM_SETCURSOR, WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                  WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                  WM_NCPAINT, WM_PAINT, WM_ERASEBKGND});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinTest, TrackMouseEventPostsOneLeave) {
  HWND h = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  // The handler asks for leave tracking again on every move; a request made while tracking is
  // already on adds no extra leave.
  SetHandler(h, WM_MOUSEMOVE, [](HWND w, WPARAM, LPARAM) -> LRESULT {
    TRACKMOUSEEVENT t{TME_LEAVE, w, 0};
    TrackMouseEvent(t);
    return 0;
  });
  Drv.MoveMouse({150, 150});
  Drv.MoveMouse({160, 150});
  // The pointer leaves h at the third move; the fourth, also outside h, adds nothing.
  Drv.MoveMouse({500, 500});
  Drv.MoveMouse({600, 500});
  Drv.RunUntilIdle();
  int leaves = 0;
  for (auto& m : MessagesOf(h)) leaves += m.Msg == WM_MOUSELEAVE;
  EXPECT_EQ(leaves, 1);
  // Asking while the pointer is elsewhere gives the leave at once.
  TRACKMOUSEEVENT t{TME_LEAVE, h, 0};
  TrackMouseEvent(t);
  Drv.RunUntilIdle();
  leaves = 0;
  for (auto& m : MessagesOf(h)) leaves += m.Msg == WM_MOUSELEAVE;
  EXPECT_EQ(leaves, 2);
}

// ---- keyboard and text --------------------------------------------------------------------

TEST_F(WinTest, KeysAndTextGoToTheFocusWindow) {
  HWND p = MakeTop({0, 0, 300, 300});
  // The focus goes to the child, so keyboard messages must reach it and not p.
  HWND edit = MakeChild(p, {10, 10, 100, 40});
  SetFocus(edit);
  ClearLog();
  Drv.KeyDown(VK_SHIFT);
  Drv.KeyPress('A');
  Drv.KeyUp(VK_SHIFT);
  Drv.Text("a\xC3\xA9\xE4\xB8\xAD\xFF");
  Drv.RunUntilIdle();
  std::vector<std::pair<UINT, WPARAM>> got;
  for (auto& m : MessagesOf(edit)) got.push_back({m.Msg, m.W});
  // The key presses give only key messages; each WM_CHAR comes from Drv.Text, in order, with the
  // values listed.
  std::vector<std::pair<UINT, WPARAM>> want{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'},
                                            {WM_KEYUP, VK_SHIFT},   {WM_CHAR, 'a'},    {WM_CHAR, 0xE9},
                                            {WM_CHAR, 0x4E2D},      {WM_CHAR, 0xFFFD}};
  EXPECT_EQ(got, want);
  // After KeyUp, the Shift key is reported as up again.
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(WinTest, FocusMovesWithKillThenSet) {
  HWND p = MakeTop({0, 0, 300, 300});
  HWND a = MakeChild(p, {10, 10, 100, 40});
  HWND b = MakeChild(p, {10, 50, 100, 80});
  SetFocus(a);
  ClearLog();
  // SetFocus returns the window that lost the focus, and exactly two messages are logged, the kill
  // before the set.
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Trace.Log.size(), 2u);
  EXPECT_EQ(Trace.Log[0].Wnd, a);
  EXPECT_EQ(Trace.Log[0].Msg, UINT(WM_KILLFOCUS));
  EXPECT_EQ(Trace.Log[1].Wnd, b);
  EXPECT_EQ(Trace.Log[1].Msg, UINT(WM_SETFOCUS));
  DestroyWindow(b);  // the focus falls back to the parent
  EXPECT_EQ(GetFocus(), p);
}

TEST_F(WinTest, AltF4ClosesTheActiveWindow) {
  HWND h = MakeTop({0, 0, 300, 300});
  // With no focus window, Alt+F4 still reaches the active window and closes it, even though the
  // keys are never released.
  SetFocus(nullptr);
  Drv.KeyDown(VK_MENU);
  Drv.KeyDown(VK_F4);
  Drv.RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WinTest, DroppedFilesReachTheAcceptingWindow) {
  HWND p = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  HWND c = MakeChild(p, {10, 10, 100, 100});
  // Only p accepts files; the drop point lies over the child c, so the drop must travel up to p.
  DragAcceptFiles(p, TRUE);
  std::vector<std::string> got;
  POINT at;
  SetHandler(p, WM_DROPFILES, [&](HWND, WPARAM W, LPARAM) -> LRESULT {
    // Index 0xFFFFFFFF asks for the file count instead of a name.
    UINT n = DragQueryFile(W, 0xFFFFFFFF, nullptr);
    for (UINT i = 0; i < n; ++i) {
      std::string f;
      DragQueryFile(W, i, &f);
      got.push_back(f);
    }
    // p is at the origin, so the drop point in p's coordinates equals the screen point.
    DragQueryPoint(W, at);
    DragFinish(W);
    return 0;
  });
  Drv.DropFiles({20, 30}, {"/tmp/a.png", "/tmp/b c.txt"});
  Drv.RunUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.png", "/tmp/b c.txt"}));
  EXPECT_EQ(at, TPoint(20, 30));
  (void)c;
}

TEST_F(WinTest, SetCursorFollowsTheHitCode) {
  // h spans screen 100..500 × 100..400; the probes sit one pixel inside its right and top edges,
  // on its two top corners, and in its middle.
  HWND h = MakeTop({100, 100, 500, 400});
  (void)h;
  struct TCase {
    TPoint P;
    int Cursor;
  };
  // The cursor shape follows the spot under the pointer: edges give the straight sizing cursors,
  // corners the diagonal ones, and the inside the arrow.
  const TCase cases[] = {{{499, 250}, IDC_SIZEWE},
                         {{300, 101}, IDC_SIZENS},
                         {{101, 101}, IDC_SIZENWSE},
                         {{499, 101}, IDC_SIZENESW},
                         {{300, 300}, IDC_ARROW}};
  for (auto& c : cases) {
    Drv.MoveMouse(c.P);
    Drv.RunUntilIdle();
    EXPECT_EQ(Drv.GetCursorShape(), c.Cursor) << c.P.X << "," << c.P.Y;
  }
}

// ---- re-entrancy --------------------------------------------------------------------------

TEST_F(WinTest, WindowDestroyedDuringNestedProcessMessagesDoesNotBreakTheOuterHandler) {
  HWND h = MakeTop({0, 0, 300, 300});
  HWND child = MakeChild(h, {0, 0, 10, 10});
  bool afterPump = false;
  // The handler queues its own window's close, sets a timer and pumps messages; the pump destroys
  // h and its child while the handler is still running.
  SetHandler(h, WM_USER, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
    PostMessage(w, WM_CLOSE, 0, 0);
    SetTimer(w, 1, 10, nullptr);
    ProcessMessages();
    afterPump = true;
    // Every call on the dead handles fails quietly.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(SetWindowText(w, "x"));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
    EXPECT_EQ(SetFocus(child), nullptr);
    EXPECT_EQ(DefWindowProc(w, WM_NCHITTEST, 0, 0), 0);
    return 0;
  });
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_TRUE(afterPump);
  // Lets the timer's due time pass after its window is gone.
  Drv.Advance(100);
}

TEST_F(WinTest, WindowDestroyedInsideItsOwnMoveLoopEndsTheLoop) {
  HWND h = MakeTop({100, 100, 500, 400});
  // Destroying the window from its own WM_MOVING must end the move loop and drop the capture the
  // loop held.
  SetHandler(h, WM_MOVING, [](HWND w, WPARAM, LPARAM) -> LRESULT {
    DestroyWindow(w);
    return 0;
  });
  // A press 10 pixels below the top edge followed by moves drags the window, and the drag is what
  // sends WM_MOVING.
  Drv.MoveMouse({300, 110});
  Drv.Press();
  Drv.MoveMouse({320, 130});
  Drv.MoveMouse({340, 150});
  Drv.Release();
  Drv.RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

TEST_F(WinTest, AWindowAppearingUnderARestingPointerTakesTheHoverFromTheOneBelow) {
  HWND below = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  // below asks for leave tracking on each move.
  SetHandler(below, WM_MOUSEMOVE, [](HWND w, WPARAM, LPARAM) -> LRESULT {
    TRACKMOUSEEVENT t{TME_LEAVE, w, 0};
    TrackMouseEvent(t);
    return 0;
  });
  Drv.MoveMouse({100, 100});
  Drv.RunUntilIdle();
  // The popup is created hidden, over the pointer resting at (100,100).
  HWND popup = MakeTop({50, 50, 150, 150}, WS_POPUP);
  ClearLog();
  // It is shown without activation and without any pointer move, yet below gets a leave and popup
  // gets a mouse move.
  ShowWindow(popup, SW_SHOWNA);
  Drv.RunUntilIdle();
  EXPECT_EQ(MessagesOf(below).back().Msg, UINT(WM_MOUSELEAVE));
  EXPECT_EQ(MessagesOf(popup).back().Msg, UINT(WM_MOUSEMOVE));
  // Hiding it again hands the pointer back.
  ClearLog();
  ShowWindow(popup, SW_HIDE);
  Drv.RunUntilIdle();
  // Once popup hides, below receives a move without the pointer moving.
  EXPECT_EQ(MessagesOf(below).back().Msg, UINT(WM_MOUSEMOVE));
}

TEST_F(WinTest, ColourKeyedPixelsAreNeitherDrawnNorHit) {
  HWND below = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  PaintSolid(below, RGB(0, 0, 255));
  HWND top = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  // The paint fills all of top with the key colour and then its left half with green.
  SetHandler(top, WM_PAINT, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, ps);
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255)), solid = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, {0, 0, 100, 100}, key);
    FillRect(dc, {0, 0, 50, 100}, solid);
    DeleteObject(key);
    DeleteObject(solid);
    EndPaint(h, ps);
    return 0;
  });
  // Pixels in the key colour are neither drawn nor hit: the right half shows below's blue, and
  // points there fall through to below.
  SetLayeredWindowAttributes(top, RGB(255, 0, 255), 255, LWA_COLORKEY);
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  EXPECT_EQ(Px(*snap, {25, 50}), 0x00FF00u);
  EXPECT_EQ(Px(*snap, {75, 50}), 0x0000FFu);
  EXPECT_EQ(WindowFromPoint({25, 50}), top);
  EXPECT_EQ(WindowFromPoint({75, 50}), below);
}

TEST_F(WinTest, OnlyMinimizeCarriesTheMinimizePattern) {
  HWND h = MakeTop({100, 100, 300, 300});
  std::vector<UINT> flags;
  // Logs the flags of each WM_WINDOWPOSCHANGING.
  SetHandler(h, WM_WINDOWPOSCHANGING, [&](HWND, WPARAM, LPARAM L) -> LRESULT {
    flags.push_back(reinterpret_cast<WINDOWPOS*>(L)->flags);
    return 0;
  });
  struct TStep {
    int Cmd;
    bool Minimize;
  };
  for (TStep st :
       {TStep{SW_MINIMIZE, true}, TStep{SW_SHOWNOACTIVATE, false}, TStep{SW_SHOWMINNOACTIVE, true},
        TStep{SW_RESTORE, false}, TStep{SW_MAXIMIZE, false}, TStep{SW_HIDE, false}, TStep{SW_SHOWNA, false}}) {
    flags.clear();
    ShowWindow(h, st.Cmd);
    // Each ShowWindow must give exactly one position change, and the 0x170 bits must all be set
    // for the two minimizing commands and for no other.
    ASSERT_EQ(flags.size(), 1u) << st.Cmd;
    EXPECT_EQ((flags[0] & 0x170u) == 0x170u, st.Minimize) << st.Cmd;
  }
  // The last steps leave the window not minimized.
  EXPECT_FALSE(IsIconic(h));
}

TEST_F(WinTest, SettingChangesAreBroadcastWhenAsked) {
  HWND a = MakeTop({0, 0, 100, 100});
  HWND b = MakeTop({0, 0, 100, 100}, WS_POPUP);
  ClearLog();
  // Only the call with SPIF_SENDCHANGE broadcasts, and the hidden popup b receives it as well as
  // a, with the action code in wParam.
  SystemParametersInfo(SPI_SETMENUFADE, 0, nullptr, SPIF_SENDCHANGE);
  SystemParametersInfo(SPI_SETMENUFADE, 0, nullptr, 0);
  for (HWND h : {a, b}) ExpectSequence(h, {{WM_SETTINGCHANGE, Sent | CheckW, SPI_SETMENUFADE}});
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

TEST_F(WinTest, HoverComesOnceAfterThePointerRests) {
  HWND h = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  bool ask = true;  // the handler asks for hover tracking on the next move
  SetHandler(h, WM_MOUSEMOVE, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
    if (!ask) return 0;
    ask = false;
    // A hover time of 100, with a leave also requested.
    TRACKMOUSEEVENT t{TME_HOVER | TME_LEAVE, w, 100};
    TrackMouseEvent(t);
    return 0;
  });
  auto hovers = [&] {
    int n = 0;
    for (auto& m : MessagesOf(h)) n += m.Msg == WM_MOUSEHOVER;
    return n;
  };
  Drv.MoveMouse({50, 50});
  // 60 plus the 39 below is 99, one short of the hover time.
  Drv.QueueAdvance(60);
  Drv.MoveMouse({51, 50});  // a small move keeps the hover clock running
  Drv.QueueAdvance(39);
  Drv.RunUntilIdle();
  EXPECT_EQ(hovers(), 0);
  // The 100th unit passes: one WM_MOUSEHOVER, at the last pointer position.
  Drv.Advance(1);
  EXPECT_EQ(hovers(), 1);
  EXPECT_EQ(MessagesOf(h).back().L, MAKELPARAM(51, 50));
  Drv.Advance(500);
  EXPECT_EQ(hovers(), 1);  // once per request
  // A large move restarts the wait.
  ask = true;
  // This move starts tracking again through the handler.
  Drv.MoveMouse({52, 50});
  Drv.QueueAdvance(50);
  // Moving from (52,50) to (90,90) restarts the clock, so 50 + 99 passes with no hover, and only
  // 99 + 1 after the large move gives one.
  Drv.MoveMouse({90, 90});
  Drv.QueueAdvance(99);
  Drv.RunUntilIdle();
  EXPECT_EQ(hovers(), 1);
  Drv.Advance(1);
  EXPECT_EQ(hovers(), 2);
}

TEST_F(WinTest, PressOnAWindowDisabledByAModalPopupActivatesThePopup) {
  HWND owner = MakeTop({0, 0, 400, 400});
  HWND dialog = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE, 0, owner);
  // Disabling the owner while its owned dialog shows makes the dialog modal over it.
  EnableWindow(owner, FALSE);
  HWND other = MakeTop({500, 0, 700, 200});
  ASSERT_EQ(GetActiveWindow(), other);
  ClearLog();
  // (20,200) is on the owner, outside the dialog.
  Drv.Click({20, 200});
  Drv.RunUntilIdle();
  // The press activates the dialog instead, and the disabled owner never receives the press.
  EXPECT_EQ(GetActiveWindow(), dialog);
  for (auto& m : MessagesOf(owner)) EXPECT_NE(m.Msg, UINT(WM_LBUTTONDOWN));
}

}  // namespace
}  // namespace kw::test
