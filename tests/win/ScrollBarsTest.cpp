// Non-client scroll bars: the layout of a bar, the WM_VSCROLL / WM_HSCROLL sequences that real
// presses, holds, drags and wheel turns produce per part, positions beyond 16 bits, hiding a
// bar while its scroll information stays, and the client area giving room to the bars.
#include "WinTestSupport.h"
#include "platform/win/ScrollInfo.h"

namespace kw::test {

namespace {

// ---- layout: a pure function --------------------------------------------------------------

struct TLayoutCase {
  const char* Name;
  int Min, Max, Page, Pos;
  int ThumbStart, ThumbSize;  // bar 200 long, 17 thick: the track is 17..183 (166 pixels)
};
const TLayoutCase kLayouts[] = {
    {"NothingToScroll", 0, 9, 10, 0, 0, 0},
    {"HalfPageAtTop", 0, 99, 50, 0, 17, 83},
    {"HalfPageAtEnd", 0, 99, 50, 50, 100, 83},
    {"TinyPageGetsMinimumThumb", 0, 999999, 1, 0, 17, 10},
    {"NonZeroMinMiddle", 100, 199, 50, 125, 59, 83},
    {"HugeRangeAtEnd", 0, 2000000000, 1000, 1999999001, 173, 10},
    {"PositionBeyondEndIsClamped", 0, 99, 50, 80, 100, 83},
};

TEST(ScrollBarLayout, ThumbPlacement) {
  for (const auto& c : kLayouts) {
    SCROLLINFO si;
    si.nMin = c.Min, si.nMax = c.Max, si.nPage = UINT(c.Page), si.nPos = c.Pos;
    const TScrollBarLayout l = LayoutScrollBar(200, 17, si);
    EXPECT_EQ(l.ThumbSize, c.ThumbSize) << c.Name;
    if (c.ThumbSize) {
      EXPECT_EQ(l.ThumbStart, c.ThumbStart) << c.Name;
    }
  }
}

// Dragging the thumb to where the layout puts a position gives that position back, all the
// way to the ends of a 32-bit range.
TEST(ScrollBarLayout, ThumbRoundTrip) {
  const int maxes[] = {99, 65535, 70000, 2000000000};
  for (int max : maxes) {
    SCROLLINFO si;
    si.nMax = max, si.nPage = 10;
    const int last = max - 9;
    for (int pos : {0, last / 3, last}) {
      si.nPos = pos;
      const TScrollBarLayout l = LayoutScrollBar(300, 17, si);
      const int back = ScrollPosFromThumb(l, si, l.ThumbStart);
      if (pos == 0 || pos == last) {
        EXPECT_EQ(back, pos) << max;
      } else {  // one pixel stands for several positions
        EXPECT_LE(std::abs(std::int64_t(back) - pos), std::int64_t(last) / 250 + 1) << max;
      }
    }
  }
}

// ---- real input on a window with both bars --------------------------------------------------

class ScrollBarInput : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Wnd = MakeTop({100, 100, 400, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    SetRange(SB_VERT, 0, 99, 10, 0);
    SetRange(SB_HORZ, 0, 99, 10, 0);
    // The application's side: apply each request as the usual handler does.
    for (UINT msg : {WM_VSCROLL, WM_HSCROLL}) {
      SetHandler(Wnd, msg, [this, msg](HWND h, WPARAM w, LPARAM) -> LRESULT {
        const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        Seen.push_back({LOWORD(w), ScrollMessagePos(h, msg, w)});
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(h, bar, si);
        int pos = si.nPos;
        switch (LOWORD(w)) {
          case SB_LINEUP: pos -= 1; break;
          case SB_LINEDOWN: pos += 1; break;
          case SB_PAGEUP: pos -= int(si.nPage); break;
          case SB_PAGEDOWN: pos += int(si.nPage); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: pos = ScrollMessagePos(h, msg, w); break;
          default: return 0;
        }
        SetScrollPos(h, bar, pos, TRUE);
        return 0;
      });
    }
    Drv.RunUntilIdle();
  }
  void SetRange(int Bar, int Min, int Max, int Page, int Pos) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = Min, si.nMax = Max, si.nPage = UINT(Page), si.nPos = Pos;
    SetScrollInfo(Wnd, Bar, si, TRUE);
  }
  // Client rectangle in screen coordinates.
  TRect ClientScreen() {
    RECT rc;
    GetClientRect(Wnd, rc);
    POINT o{0, 0};
    ClientToScreen(Wnd, o);
    return TRect(rc).Offsetted(o.X, o.Y);
  }
  // A point on the vertical bar at Offset from its top.
  TPoint OnVBar(int Offset) {
    const TRect c = ClientScreen();
    return {c.Right + 8, c.Top + Offset};
  }
  TScrollBarLayout VLayout() {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(Wnd, SB_VERT, si);
    return LayoutScrollBar(ClientScreen().Height(), GetSystemMetrics(SM_CXVSCROLL), si);
  }
  void PressFor(TPoint P, std::uint64_t Ms) {
    Drv.MoveMouse(P);
    Drv.Press();
    if (Ms) Drv.QueueAdvance(Ms);
    Drv.Release();
    Drv.RunUntilIdle();
  }
  struct TSeen {
    int Code;
    int Pos;
    bool operator==(const TSeen&) const = default;
  };
  std::vector<int> Codes() const {
    std::vector<int> c;
    for (auto& s : Seen) c.push_back(s.Code);
    return c;
  }
  HWND Wnd = nullptr;
  std::vector<TSeen> Seen;
};

TEST_F(ScrollBarInput, ClientLeavesRoomForBothBars) {
  RECT wr, cr;
  GetWindowRect(Wnd, wr);
  GetClientRect(Wnd, cr);
  const TFrameMetrics m = GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0);
  EXPECT_EQ(cr.Right, TRect(wr).Width() - 2 * m.Border - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(cr.Bottom, TRect(wr).Height() - 2 * m.Border - m.Caption - GetSystemMetrics(SM_CYHSCROLL));
  const TRect c = ClientScreen();
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, MAKELPARAM(c.Right + 5, c.Top + 40)), HTVSCROLL);
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, MAKELPARAM(c.Left + 40, c.Bottom + 5)), HTHSCROLL);
  EXPECT_EQ(SendMessage(Wnd, WM_NCHITTEST, 0, MAKELPARAM(c.Left + 40, c.Top + 40)), HTCLIENT);
}

// One table: where the press lands, how long it is held, the position before, and the codes
// and positions the window receives.
struct TPressCase {
  const char* Name;
  int StartPos;
  enum { UpArrow, DownArrow, AboveThumb, BelowThumb } Where;
  std::uint64_t HoldMs;
  std::vector<int> Codes;
  int EndPos;
};
const TPressCase kPresses[] = {
    {"DownArrowClick", 0, TPressCase::DownArrow, 0, {SB_LINEDOWN, SB_ENDSCROLL}, 1},
    {"UpArrowClick", 50, TPressCase::UpArrow, 0, {SB_LINEUP, SB_ENDSCROLL}, 49},
    {"UpArrowAtTopStillAsks", 0, TPressCase::UpArrow, 0, {SB_LINEUP, SB_ENDSCROLL}, 0},
    {"PageDownClick", 0, TPressCase::BelowThumb, 0, {SB_PAGEDOWN, SB_ENDSCROLL}, 10},
    {"PageUpClick", 50, TPressCase::AboveThumb, 0, {SB_PAGEUP, SB_ENDSCROLL}, 40},
    // First repeat after 400 ms, then every 50 ms.
    {"ArrowHeldRepeats", 0, TPressCase::DownArrow, 460, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}, 3},
    {"ArrowHeldShortDoesNotRepeat", 0, TPressCase::DownArrow, 390, {SB_LINEDOWN, SB_ENDSCROLL}, 1},
};

TEST_F(ScrollBarInput, PressSequences) {
  for (const auto& c : kPresses) {
    SetScrollPos(Wnd, SB_VERT, c.StartPos, TRUE);
    Seen.clear();
    const TScrollBarLayout l = VLayout();
    const int at = c.Where == TPressCase::UpArrow      ? l.Arrow / 2
                   : c.Where == TPressCase::DownArrow  ? l.Length - l.Arrow / 2
                   : c.Where == TPressCase::AboveThumb ? l.ThumbStart - 3
                                                       : l.ThumbStart + l.ThumbSize + 3;
    PressFor(OnVBar(at), c.HoldMs);
    EXPECT_EQ(Codes(), c.Codes) << c.Name;
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), c.EndPos) << c.Name;
  }
}

// Holding on the page area stops once the thumb has reached the pointer.
TEST_F(ScrollBarInput, PageRepeatStopsUnderThePointer) {
  const TScrollBarLayout l = VLayout();
  const int at = l.ThumbStart + l.ThumbSize + 40;
  PressFor(OnVBar(at), 3000);
  const TScrollBarLayout after = VLayout();
  EXPECT_LE(after.ThumbStart, at);
  EXPECT_GT(after.ThumbStart + after.ThumbSize, at - 1);
  EXPECT_LT(GetScrollPos(Wnd, SB_VERT), 90);
  EXPECT_EQ(Codes().back(), SB_ENDSCROLL);
}

TEST_F(ScrollBarInput, ThumbDragTracksThenSetsPosition) {
  const TScrollBarLayout l = VLayout();
  const TPoint grab = OnVBar(l.ThumbStart + 2);
  Drv.MoveMouse(grab);
  Drv.Press();
  Drv.MoveMouse(grab + TPoint(0, 40));
  Drv.MoveMouse(grab + TPoint(0, 80));
  Drv.Release();
  Drv.RunUntilIdle();
  ASSERT_GE(Seen.size(), 3u);
  EXPECT_EQ(Seen[0].Code, SB_THUMBTRACK);
  const TSeen last = Seen[Seen.size() - 2];
  EXPECT_EQ(last.Code, SB_THUMBPOSITION);
  EXPECT_EQ(Seen.back().Code, SB_ENDSCROLL);
  EXPECT_GT(last.Pos, Seen[0].Pos);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), last.Pos);
  // The thumb stays under the pointer where it was grabbed.
  EXPECT_NEAR(VLayout().ThumbStart, l.ThumbStart + 80, 1);
}

// Positions past 65,535 arrive whole through ScrollMessagePos although the message carries 16 bits.
TEST_F(ScrollBarInput, ThumbDragBeyondSixteenBits) {
  SetRange(SB_VERT, 0, 5000000, 100, 0);
  const TScrollBarLayout l = VLayout();
  const TPoint grab = OnVBar(l.ThumbStart + 2);
  Drv.MoveMouse(grab);
  Drv.Press();
  Drv.MoveMouse(grab + TPoint(0, l.Length));  // far past the end
  Drv.Release();
  Drv.RunUntilIdle();
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_EQ(Seen[Seen.size() - 2].Code, SB_THUMBPOSITION);
  EXPECT_EQ(Seen[Seen.size() - 2].Pos, 5000000 - 99);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 5000000 - 99);
}

TEST_F(ScrollBarInput, EscapeDuringDragPutsTheThumbBack) {
  const TScrollBarLayout l = VLayout();
  const TPoint grab = OnVBar(l.ThumbStart + 2);
  Drv.MoveMouse(grab);
  Drv.Press();
  Drv.MoveMouse(grab + TPoint(0, 60));
  Drv.KeyPress(VK_ESCAPE);
  Drv.Release();
  Drv.RunUntilIdle();
  ASSERT_GE(Seen.size(), 3u);
  EXPECT_EQ(Seen[0].Code, SB_THUMBTRACK);
  EXPECT_EQ(Seen[Seen.size() - 2], (TSeen{SB_THUMBPOSITION, 0}));
  EXPECT_EQ(Seen.back().Code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarInput, WheelScrollsThreeLinesPerNotch) {
  Drv.MoveMouse(ClientScreen().CenterPoint());
  Drv.Wheel(-WHEEL_DELTA);
  Drv.RunUntilIdle();
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  Seen.clear();
  Drv.Wheel(2 * WHEEL_DELTA);
  Drv.RunUntilIdle();
  const std::vector<int> up = Codes();
  EXPECT_EQ(std::count(up.begin(), up.end(), SB_LINEUP), 6);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0);
}

TEST_F(ScrollBarInput, DisabledBarIgnoresPresses) {
  SetRange(SB_VERT, 0, 5, 10, 0);  // everything fits: no thumb
  PressFor(OnVBar(VLayout().Length - 4), 0);
  EXPECT_TRUE(Seen.empty());
}

TEST_F(ScrollBarInput, HorizontalBarSendsHScroll) {
  const TRect c = ClientScreen();
  PressFor({c.Right - 5, c.Bottom + 8}, 0);
  EXPECT_EQ(Codes(), (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(Wnd, SB_HORZ), 1);
  EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 0);
}

// A control hides its native bars (a skinned bar stands in) and its scroll information stays.
TEST_F(ScrollBarInput, HidingKeepsScrollInformationAndGrowsClient) {
  SetScrollPos(Wnd, SB_VERT, 42, TRUE);
  RECT before;
  GetClientRect(Wnd, before);
  ShowScrollBar(Wnd, SB_BOTH, FALSE);
  RECT after;
  GetClientRect(Wnd, after);
  EXPECT_EQ(after.Right, before.Right + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(after.Bottom, before.Bottom + GetSystemMetrics(SM_CYHSCROLL));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(Wnd, SB_VERT, si));
  EXPECT_EQ(si.nPos, 42);
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 10u);
}

TEST_F(ScrollBarInput, BarIsPaintedBesideTheClient) {
  PaintSolid(Wnd, RGB(255, 255, 255));
  Drv.RunUntilIdle();
  auto shot = Drv.SnapshotWindow(Wnd);
  ASSERT_TRUE(shot);
  RECT wr;
  GetWindowRect(Wnd, wr);
  const TRect c = ClientScreen().Offsetted(-wr.Left, -wr.Top);
  const TScrollBarLayout l = VLayout();
  // Track, thumb and client differ; the thumb is darker than the track.
  const TColor32 track = Px(*shot, {c.Right + 8, c.Top + l.ThumbStart + l.ThumbSize + 20});
  const TColor32 thumb = Px(*shot, {c.Right + 8, c.Top + l.ThumbStart + l.ThumbSize / 2});
  const TColor32 client = Px(*shot, {c.Right - 3, c.Top + 20});
  EXPECT_EQ(client, 0xFFFFFFu);
  EXPECT_NE(track, client);
  EXPECT_LT(thumb & 0xFF, track & 0xFF);
}

}  // namespace

}  // namespace kw::test
