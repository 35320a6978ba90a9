// The modal move/size loop driven by scripted input, caption buttons and caption clicks.
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

class MoveSize : public WinTest {
 protected:
  // Creates the 400x300 top-level window at (100,100) and clears the log only after the pump
  // settles, so creation and activation messages never reach Count in the tests.
  void SetUp() override {
    WinTest::SetUp();
    Wnd = MakeTop({100, 100, 500, 400});
    Drv.RunUntilIdle();
    ClearLog();
  }
  // Counts only logged messages addressed to Wnd, so traffic to any other window is ignored.
  int Count(UINT Msg) {
    int n = 0;
    for (auto& m : Trace.Log) n += m.Wnd == Wnd && m.Msg == Msg;
    return n;
  }
  TRect Rect() {
    RECT r;
    GetWindowRect(Wnd, r);
    return r;
  }
  // Each step is an offset from From, not from the previous step, so a last step of {80,40} leaves
  // the pointer 80 right of and 40 below the grab point.
  void Drag(TPoint From, std::vector<TPoint> Steps) {
    Drv.MoveMouse(From);
    Drv.Press();
    for (TPoint d : Steps) Drv.MoveMouse(From + d);
    Drv.Release();
    Drv.RunUntilIdle();
  }
  // Horizontally centred on the 400-wide window and 10 pixels below the top frame border, a point
  // the tests rely on falling in the caption.
  TPoint Caption() { return {250, 100 + GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0).Border + 10}; }
  HWND Wnd = nullptr;
};

TEST_F(MoveSize, CaptionDragRunsOneEnterExitPairAndMovesTheWindow) {
  Drag(Caption(), {{10, 5}, {40, 20}, {80, 40}});
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(Count(WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(Count(WM_MOVING), 4);  // three moves and the release
  // The last step's offset {80,40} shifts the whole rectangle from (100,100,500,400).
  EXPECT_EQ(Rect(), TRect(180, 140, 580, 440));
  EXPECT_EQ(GetCapture(), nullptr);
  // The syscommand that started it is the caption-drag move.
  auto sys = MessagesOf(Wnd, {});
  auto it = std::find_if(sys.begin(), sys.end(), [](auto& m) { return m.Msg == WM_SYSCOMMAND; });
  ASSERT_NE(it, sys.end());
  EXPECT_EQ(it->W, SC_MOVE | HTCAPTION);
}

TEST_F(MoveSize, MovingEditsAreHonoured) {
  // After the 37-pixel drag the proposed left is 137, and 137/50*50 = 100, so the offset is -37
  // and only the 3-pixel vertical travel survives.
  Trace.Handlers[{Wnd, WM_MOVING}] = [](HWND, WPARAM, LPARAM L) -> LRESULT {
    auto* r = reinterpret_cast<RECT*>(L);
    int snapped = r->Left / 50 * 50;  // snap the left edge to a 50-pixel grid
    r->Offset(snapped - r->Left, 0);
    return TRUE;
  };
  Drag(Caption(), {{37, 3}});
  EXPECT_EQ(Rect(), TRect(100, 103, 500, 403));
}

struct TEdgeCase {
  const char* Name;
  LRESULT Hit;
  TPoint Grab;   // a point in that zone of the window {100,100,500,400}
  TPoint Delta;  // pointer travel
  TRect Expected;
};
// gtest calls this overload to print a case by its name instead of its raw bytes.
void PrintTo(const TEdgeCase& C, std::ostream* Os) { *Os << C.Name; }

// GETMINMAXINFO below limits the track size to 250x200 .. 600x450.
const TEdgeCase kEdges[] = {
    {"RightWithin", HTRIGHT, {498, 250}, {50, 0}, {100, 100, 550, 400}},
    {"RightBelowMin", HTRIGHT, {498, 250}, {-300, 0}, {100, 100, 350, 400}},
    {"RightAboveMax", HTRIGHT, {498, 250}, {400, 0}, {100, 100, 700, 400}},
    {"LeftBelowMin", HTLEFT, {101, 250}, {300, 0}, {250, 100, 500, 400}},
    {"TopAboveMax", HTTOP, {300, 101}, {0, -300}, {100, -50, 500, 400}},
    {"BottomRightBoth", HTBOTTOMRIGHT, {498, 398}, {-1000, 1000}, {100, 100, 350, 550}},
    {"TopLeftWithin", HTTOPLEFT, {101, 101}, {-20, -10}, {80, 90, 500, 400}},
};

class EdgeDrag : public MoveSize, public ::testing::WithParamInterface<TEdgeCase> {};

TEST_P(EdgeDrag, ResizesWithinTheTrackLimits) {
  const TEdgeCase& c = GetParam();
  Trace.Handlers[{Wnd, WM_GETMINMAXINFO}] = [](HWND, WPARAM, LPARAM L) -> LRESULT {
    auto* mmi = reinterpret_cast<MINMAXINFO*>(L);
    // With these limits, RightBelowMin asks for width 400-300 = 100, raised to 250 so Right is
    // 350. TopAboveMax asks for height 600, cut to 450, and the fixed bottom at 400 puts Top at
    // -50.
    mmi->ptMinTrackSize = {250, 200};
    mmi->ptMaxTrackSize = {600, 450};
    return 0;
  };
  RECT wr;
  GetWindowRect(Wnd, wr);
  // Checks first that the grab point lies in the expected frame zone, so a misplaced point fails
  // here rather than as a wrong rectangle.
  ASSERT_EQ(FrameHitTest(wr, WS_OVERLAPPEDWINDOW, 0, c.Grab), c.Hit);
  Drag(c.Grab, {c.Delta});
  EXPECT_EQ(Rect(), c.Expected);
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(Count(WM_EXITSIZEMOVE), 1);
}

// The generator gives each instance its case's Name as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Window, EdgeDrag, ::testing::ValuesIn(kEdges),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(MoveSize, SizingEditsAreHonoured) {
  Trace.Handlers[{Wnd, WM_SIZING}] = [](HWND, WPARAM W, LPARAM L) -> LRESULT {
    // The right edge was grabbed, so the loop reports it as the sizing edge.
    EXPECT_EQ(W, WMSZ_RIGHT);
    auto* r = reinterpret_cast<RECT*>(L);
    // The 23-pixel drag proposes width 423. (423+5)/10*10 gives 420, so Right ends at 520.
    r->Right = r->Left + (r->Width() + 5) / 10 * 10;  // width in steps of ten
    return TRUE;
  };
  Drag({498, 250}, {{23, 0}});
  EXPECT_EQ(Rect(), TRect(100, 100, 520, 400));
}

TEST_F(MoveSize, TimersKeepFiringInsideTheLoop) {
  SetTimer(Wnd, 7, 10, nullptr);
  Drv.MoveMouse(Caption());
  Drv.Press();
  Drv.MoveMouse(Caption() + TPoint(5, 5));
  // Timer 7 fires every 10 ms, so advancing 105 ms while the button is held yields the ten ticks
  // counted below.
  Drv.QueueAdvance(105);  // input queued at the moment of a tick goes first
  Drv.MoveMouse(Caption() + TPoint(9, 9));
  Drv.Release();
  Drv.RunUntilIdle();
  int ticksInside = 0;
  bool inside = false;
  // The flag is set at WM_ENTERSIZEMOVE and cleared at WM_EXITSIZEMOVE, so only timer messages
  // dispatched during the modal loop are counted.
  for (auto& m : MessagesOf(Wnd)) {
    if (m.Msg == WM_ENTERSIZEMOVE) inside = true;
    if (m.Msg == WM_EXITSIZEMOVE) inside = false;
    ticksInside += inside && m.Msg == WM_TIMER;
  }
  EXPECT_EQ(ticksInside, 10);
  // The final position follows the last pointer offset, (9,9).
  EXPECT_EQ(Rect(), TRect(109, 109, 509, 409));
}

TEST_F(MoveSize, EscapeCancelsAndRestoresTheRectangle) {
  Drv.MoveMouse(Caption());
  Drv.Press();
  Drv.MoveMouse(Caption() + TPoint(60, 60));
  // Escape ends the loop while the button is still down, with no release, and the rectangle
  // returns to where it was at entry.
  Drv.KeyPress(VK_ESCAPE);
  Drv.RunUntilIdle();
  EXPECT_EQ(Rect(), TRect(100, 100, 500, 400));
  EXPECT_EQ(Count(WM_EXITSIZEMOVE), 1);
}

TEST_F(MoveSize, MaximizedWindowDoesNotMove) {
  ShowWindow(Wnd, SW_MAXIMIZE);
  TRect before = Rect();
  // (300,10) lies in the top strip of the maximized window, but the press starts no loop, so
  // nothing moves.
  Drag({300, 10}, {{50, 50}});
  EXPECT_EQ(Rect(), before);
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 0);
}

struct TButtonCase {
  const char* Name;
  LRESULT Hit;
  TPoint ReleaseOffset;  // from the button's centre
  bool Commands;         // the command is carried out
};
void PrintTo(const TButtonCase& C, std::ostream* Os) { *Os << C.Name; }

// CloseReleasedElsewhere releases 200 left of and 100 below the button. The press is tracked
// there, but the close is not carried out.
const TButtonCase kButtons[] = {
    {"CloseReleasedOnIt", HTCLOSE, {0, 0}, true},
    {"CloseReleasedElsewhere", HTCLOSE, {-200, 100}, false},
    {"MinimizeReleasedOnIt", HTMINBUTTON, {2, 1}, true},
    {"MaximizeReleasedOnIt", HTMAXBUTTON, {0, 0}, true},
};

class CaptionButtons : public MoveSize, public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(CaptionButtons, PressTracksUntilRelease) {
  const TButtonCase& c = GetParam();
  RECT wr;
  GetWindowRect(Wnd, wr);
  // CaptionButtonRect is relative to the window, so the window's top-left is added to get a screen
  // point.
  TPoint center = CaptionButtonRect(wr, WS_OVERLAPPEDWINDOW, 0, c.Hit).CenterPoint() + wr.TopLeft();
  ASSERT_EQ(FrameHitTest(wr, WS_OVERLAPPEDWINDOW, 0, center), c.Hit);
  Drag(center, {c.ReleaseOffset});
  // A button press is tracked without entering the move/size loop, whether or not the command
  // runs.
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 0);
  switch (c.Hit) {
    // A carried-out close destroys the window, so it shows as IsWindow turning false.
    case HTCLOSE: EXPECT_EQ(!IsWindow(Wnd), c.Commands); break;
    case HTMINBUTTON: EXPECT_EQ(bool(IsIconic(Wnd)), c.Commands); break;
    case HTMAXBUTTON: EXPECT_EQ(bool(IsZoomed(Wnd)), c.Commands); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Window, CaptionButtons, ::testing::ValuesIn(kButtons),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(MoveSize, DoubleClickOnTheCaptionMaximizesAndRestores) {
  Drv.DoubleClick(Caption());
  Drv.RunUntilIdle();
  EXPECT_TRUE(IsZoomed(Wnd));
  // Moves the clock 1000 ms on, so the second pair of clicks stands apart in time from the first.
  Drv.QueueAdvance(1000);
  // The maximized window's caption now sits at the top of the screen, hence the different point.
  Drv.DoubleClick({300, 10});
  Drv.RunUntilIdle();
  EXPECT_FALSE(IsZoomed(Wnd));
  // Restoring brings back the rectangle held before maximizing.
  EXPECT_EQ(Rect(), TRect(100, 100, 500, 400));
}

}  // namespace
}  // namespace kw::test
