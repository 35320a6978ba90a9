// Monitors, system parameters and metrics, clipboard, key state, tray and input method.
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// The driver gets its monitors before the base SetUp runs. The first monitor is primary at 96 dpi.
// The second lies to the left at 120 dpi, and its work area starts at y 230.
class Services : public WinTest {
 protected:
  void SetUp() override {
    Drv.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
                     {{-1280, 200, 0, 1224}, {-1280, 230, 0, 1224}, 120, false}});
    WinTest::SetUp();
  }
};

// Take the rect from -300 to 100. It has 300 columns on the left monitor and 100 on the primary,
// so it maps to the left monitor. The rect from -100 to 300 splits 100 to 300, so it maps to the
// primary. The rect at -2000 touches neither monitor, so the result depends on the flag, and the
// nearest monitor is the left one.
TEST_F(Services, MonitorLookupsPickTheLargestOverlapOrTheFallback) {
  struct TCase {
    TRect R;
    DWORD Flags;
    int Expected;  // 0 none, 1 primary, 2 secondary
  };
  const TCase cases[] = {
      {{100, 100, 200, 200}, MONITOR_DEFAULTTONULL, 1},
      {{-300, 300, 100, 400}, MONITOR_DEFAULTTONULL, 2},  // mostly on the left monitor
      {{-100, 300, 300, 400}, MONITOR_DEFAULTTONULL, 1},  // mostly on the primary
      {{-2000, 500, -1900, 600}, MONITOR_DEFAULTTONULL, 0},
      {{-2000, 500, -1900, 600}, MONITOR_DEFAULTTOPRIMARY, 1},
      {{-2000, 500, -1900, 600}, MONITOR_DEFAULTTONEAREST, 2},
  };
  auto monitors = EnumDisplayMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  for (auto& c : cases) {
    HMONITOR m = MonitorFromRect(c.R, c.Flags);
    EXPECT_EQ(m, c.Expected ? monitors[c.Expected - 1] : nullptr) << c.R.Left << "," << c.R.Top;
  }
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(monitors[1], mi));
  EXPECT_EQ(mi.rcWork, TRect(-1280, 230, 0, 1224));
  EXPECT_EQ(mi.dwFlags, 0u);
  EXPECT_EQ(GetDpiForMonitor(monitors[1]), 120u);
  // A handle that names no monitor fails.
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(std::intptr_t(9)), mi));
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
  // The virtual screen runs from -1280 to 1920, which is 3200 wide.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

// The window lies on the left monitor. Maximizing it fills that monitor's work area, which starts
// at 230, not the full monitor rect.
TEST_F(Services, MaximizeOnAMonitorWithAnOffsetWorkArea) {
  HWND h = MakeTop({-1000, 400, -600, 700});
  ShowWindow(h, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(h, r);
  EXPECT_EQ(r, TRect(-1280, 230, 0, 1224));
}

TEST_F(Services, SystemParametersRoundTripForTheSession) {
  struct TCase {
    UINT Get, Set;
  };
  const TCase flags[] = {{SPI_GETMENUFADE, SPI_SETMENUFADE},
                         {SPI_GETMENUANIMATION, SPI_SETMENUANIMATION},
                         {SPI_GETSELECTIONFADE, SPI_SETSELECTIONFADE}};
  for (auto& c : flags) {
    BOOL v = TRUE;
    // These flags take the new value in the pointer argument. The Get calls write a BOOL through
    // it.
    ASSERT_TRUE(SystemParametersInfo(c.Set, 0, reinterpret_cast<void*>(std::intptr_t(0)), SPIF_SENDCHANGE));
    ASSERT_TRUE(SystemParametersInfo(c.Get, 0, &v, 0));
    EXPECT_FALSE(v) << c.Get;
    SystemParametersInfo(c.Set, 0, reinterpret_cast<void*>(std::intptr_t(1)), 0);
    SystemParametersInfo(c.Get, 0, &v, 0);
    EXPECT_TRUE(v) << c.Get;
  }
  BOOL drag = TRUE;
  // This flag takes its value in the uiParam argument instead.
  SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0);
  SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &drag, 0);
  EXPECT_FALSE(drag);
  ANIMATIONINFO ai;
  ai.iMinAnimate = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_SETANIMATION, sizeof ai, &ai, SPIF_SENDCHANGE));
  // The stale 7 must be overwritten by the stored 0.
  ai.iMinAnimate = 7;
  SystemParametersInfo(SPI_GETANIMATION, sizeof ai, &ai, 0);
  EXPECT_EQ(ai.iMinAnimate, 0);
  ai.cbSize = 3;
  // A size of 3 is rejected.
  EXPECT_FALSE(SystemParametersInfo(SPI_GETANIMATION, 3, &ai, 0));
  RECT work{0, 100, 1920, 1080};
  SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0);
  RECT got;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &got, 0);
  EXPECT_EQ(got, work);
  // An unknown action fails.
  EXPECT_FALSE(SystemParametersInfo(0x7777, 0, &got, 0));
}

TEST_F(Services, ClipboardNeedsToBeOpen) {
  // Setting text fails while the clipboard is closed. A second open while it is already open also
  // fails.
  EXPECT_FALSE(SetClipboardText("no"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(SetClipboardText("h\xC3\xA9llo"));
  // Text set as UTF-8 is reported as CF_UNICODETEXT.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardText(), "h\xC3\xA9llo");
  CloseClipboard();
  // Once the clipboard is closed, reading through the API gives nothing, while the driver still
  // holds the text.
  EXPECT_EQ(GetClipboardText(), "");
  EXPECT_EQ(Drv.GetClipboardText(), "h\xC3\xA9llo");
}

TEST_F(Services, KeyStateTracksPressesAndToggles) {
  HWND h = MakeTop({0, 0, 100, 100});
  (void)h;
  // One press toggles caps lock on, so bit 0 is set, but the key is not left down, so 0x8000 stays
  // clear.
  Drv.KeyPress(VK_CAPITAL);
  Drv.KeyDown(VK_LSHIFT);
  Drv.RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);  // either shift key counts as shift
  EXPECT_TRUE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
  Drv.KeyUp(VK_LSHIFT);
  // The second press toggles caps lock back off.
  Drv.KeyPress(VK_CAPITAL);
  Drv.RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(Services, TrayIconsGoThroughTheDriver) {
  HWND h = MakeTop({0, 0, 100, 100}, WS_POPUP);
  EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, h, 1, "tip"));
  // Adding the same window and id a second time fails, and deleting it twice fails the second
  // time.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, h, 1, "again"));
  EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, h, 1, "new tip"));
  ASSERT_EQ(Drv.GetTrayIcons().size(), 1u);
  EXPECT_EQ(Drv.GetTrayIcons()[0].Tip, "new tip");
  EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, h, 1, ""));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, h, 1, ""));
}

TEST_F(Services, CompositionWindowIsPlacedInScreenCoordinates) {
  HWND p = MakeTop({100, 100, 400, 400}, WS_POPUP | WS_VISIBLE);
  HWND edit = MakeChild(p, {10, 20, 200, 50});
  HIMC imc = ImmGetContext(edit);
  ASSERT_TRUE(imc);
  ImmSetCompositionFont(imc, "Noto Sans CJK", 16);
  COMPOSITIONFORM cf;
  cf.dwStyle = CFS_POINT;
  cf.ptCurrentPos = {5, 7};
  ImmSetCompositionWindow(imc, cf);
  ImmReleaseContext(edit, imc);
  // The child's origin is 110,120 on screen, and the form's point 5,7 within it lands at 115,127.
  EXPECT_EQ(Drv.GetCompositionPos(), TPoint(115, 127));
  EXPECT_EQ(Drv.GetCompositionFont(), "Noto Sans CJK");
  DestroyWindow(p);
  // Once the window is destroyed, the context no longer accepts changes.
  EXPECT_FALSE(ImmSetCompositionWindow(imc, cf));
}

TEST_F(Services, CursorPositionMovesThePointerAsInput) {
  HWND h = MakeTop({100, 100, 300, 300}, WS_POPUP | WS_VISIBLE);
  SetCursorPos(150, 160);
  Drv.RunUntilIdle();
  POINT p;
  GetCursorPos(p);
  EXPECT_EQ(p, TPoint(150, 160));
  auto msgs = MessagesOf(h);
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().Msg, UINT(WM_MOUSEMOVE));
  // The pointer at 150,160 is 50,60 in the window's coordinates, because the window's origin is at
  // 100,100.
  EXPECT_EQ(msgs.back().L, MAKELPARAM(50, 60));
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

TEST_F(WinTest, AQuietPointerMoveIsSeenByGetCursorPosWithoutMessages) {
  HWND h = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  ClearLog();
  // The pointer moves without generating input, so GetCursorPos sees the new spot while h gets no
  // messages.
  Drv.SetPointerQuietly({42, 43});
  Drv.RunUntilIdle();
  POINT p;
  GetCursorPos(p);
  EXPECT_EQ(p, TPoint(42, 43));
  EXPECT_TRUE(MessagesOf(h).empty());
}

}  // namespace
}  // namespace kw::test
