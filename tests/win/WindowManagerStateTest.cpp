// Show states a window manager gives a top-level window reach the core through the driver's
// upward channel, with the messages ShowWindow sends, and the minimize parking place stays
// the core's own.
#include "WinTestSupport.h"

namespace kw::test {
namespace {

class WmState : public WinTest {
 public:
  void Report(HWND Wnd, int Cmd, TRect At = {}) {
    TInputEvent e;
    e.Kind = ikShowState;
    e.Wnd = Wnd;
    e.ShowCmd = Cmd;
    e.Rect = At;
    WinSys().Input(e);
    Drv.RunUntilIdle();
  }
  std::vector<WPARAM> SizeKinds(HWND Wnd) {
    std::vector<WPARAM> out;
    for (auto& m : MessagesOf(Wnd))
      if (m.Msg == WM_SIZE) out.push_back(m.W);
    return out;
  }
};

TEST_F(WmState, MaximizeIconifyAndRestoreFromTheWindowManager) {
  const TRect normal(100, 100, 500, 400);
  // Where the core itself maximizes such a window; the window manager agrees here.
  HWND probe = MakeTop(normal);
  ShowWindow(probe, SW_MAXIMIZE);
  RECT maxed;
  GetWindowRect(probe, maxed);
  DestroyWindow(probe);
  HWND h = MakeTop(normal);
  Drv.RunUntilIdle();
  struct TStep {
    const char* Name;
    int Cmd;
    TRect At;
    bool Iconic, Zoomed;
    TRect Rect;  // the core's rectangle after the step (empty: the parking place)
    WPARAM Size;
  } steps[] = {
      {"Maximize", SW_MAXIMIZE, maxed, false, true, maxed, SIZE_MAXIMIZED},
      {"Restore", SW_RESTORE, normal, false, false, normal, SIZE_RESTORED},
      {"Iconify", SW_MINIMIZE, normal, true, false, {}, SIZE_MINIMIZED},
      {"RestoreFromTaskbar", SW_RESTORE, normal, false, false, normal, SIZE_RESTORED},
      {"MaximizeThenIconify", SW_MAXIMIZE, maxed, false, true, maxed, SIZE_MAXIMIZED},
      {"Iconify2", SW_MINIMIZE, maxed, true, false, {}, SIZE_MINIMIZED},
      // Restored by a map (no state given): back to maximized, as before the iconify.
      {"MappedAgain", SW_RESTORE, {}, false, true, maxed, SIZE_MAXIMIZED},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.Name);
    ClearLog();
    Report(h, s.Cmd, s.At);
    EXPECT_EQ(bool(IsIconic(h)), s.Iconic);
    EXPECT_EQ(bool(IsZoomed(h)), s.Zoomed);
    RECT r;
    GetWindowRect(h, r);
    if (s.Rect.IsEmpty())
      EXPECT_EQ(r.TopLeft(), TPoint(-32000, -32000));
    else
      EXPECT_EQ(r, s.Rect);
    auto kinds = SizeKinds(h);
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), s.Size);
  }
  // Reports that change nothing send nothing.
  ClearLog();
  Report(h, SW_MAXIMIZE, maxed);
  EXPECT_TRUE(SizeKinds(h).empty());
}

TEST_F(WmState, RestoreTheApplicationRefusesKeepsTheWindowMinimized) {
  HWND h = MakeTop({100, 100, 500, 400});
  SetHandler(h, WM_QUERYOPEN, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
  Report(h, SW_MINIMIZE);
  Report(h, SW_RESTORE);
  EXPECT_TRUE(IsIconic(h));
}

}  // namespace
}  // namespace kw::test
