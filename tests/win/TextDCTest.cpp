// Text through device contexts: the selected font, text colour, background mode and the
// DC's clip reach the text module; the default frame shows the window caption.
#include <filesystem>

#include "platform/text/DrawText.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// Pixels in R (screen coordinates) that differ from Background.
int Ink(const TBitmap32& B, const TRect& R, TColor32 Background) {
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) n += (B.GetPixel(x, y) & 0xFFFFFF) != Background;
  return n;
}

class TextDC : public WinTest {
 protected:
  // A white popup at (0,0) whose WM_PAINT runs Fn on the paint DC.
  HWND PaintWith(std::function<void(HDC)> Fn) {
    HWND h = MakeTop({0, 0, 300, 120}, WS_POPUP | WS_VISIBLE);
    SetHandler(h, WM_PAINT, [Fn](HWND W, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(W, ps);
      RECT rc;
      GetClientRect(W, rc);
      HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
      FillRect(dc, rc, white);
      DeleteObject(white);
      Fn(dc);
      EndPaint(W, ps);
      return 0;
    });
    Drv.RunUntilIdle();
    return h;
  }
};

TEST_F(TextDC, DrawTextHonoursClipColourAndBackgroundMode) {
  PaintWith([](HDC dc) {
    SetTextColor(dc, RGB(200, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT r{10, 10, 290, 40};
    IntersectClipRect(dc, 0, 0, 60, 120);  // only the first few letters may show
    DrawText(dc, "Clipped caption text", r, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
  });
  auto snap = Drv.Snapshot();
  EXPECT_GT(Ink(*snap, {10, 10, 60, 40}, 0xFFFFFF), 20);
  EXPECT_EQ(Ink(*snap, {60, 0, 300, 120}, 0xFFFFFF), 0);
  // The most covered pixels carry the text colour (stems of small text are not always whole pixels).
  bool red = false;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 60; ++x) {
      const TColor32 p = snap->GetPixel(x, y);
      red |= ((p >> 16) & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) < 0x10 && (p & 0xFF) < 0x10;
    }
  EXPECT_TRUE(red);

}

TEST_F(TextDC, OpaqueModeAndExtTextOutFillTheBackground) {
  PaintWith([](HDC dc) {
    SetBkColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 10, 10, "Hi");
    RECT box{10, 60, 200, 100};
    SetBkColor(dc, RGB(0, 255, 0));
    ExtTextOut(dc, 12, 70, ETO_OPAQUE | ETO_CLIPPED, &box, "Boxed");
  });
  auto snap = Drv.Snapshot();
  EXPECT_EQ(snap->GetPixel(11, 11) & 0xFFFFFF, 0x0000FFu);   // cell background of TextOut
  EXPECT_EQ(snap->GetPixel(190, 95) & 0xFFFFFF, 0x00FF00u);  // corner of the opaque box
  EXPECT_GT(Ink(*snap, {12, 70, 100, 90}, 0x00FF00), 10);    // the text inside it
}

TEST_F(TextDC, MeasuringFollowsTheSelectedFont) {
  HDC dc = GetDC(nullptr);
  SIZE small{}, big{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Measure me", small));
  LOGFONT lf;
  lf.lfHeight = -24;
  lf.lfWeight = FW_BOLD;
  lf.lfFaceName = "Tahoma";
  HFONT f = CreateFontIndirect(lf);
  HGDIOBJ old = SelectObject(dc, f);
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Measure me", big));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, tm));
  EXPECT_GT(big.cx, small.cx * 2);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  RECT calc{0, 0, 1000, 0};
  EXPECT_EQ(DrawText(dc, "Measure me", calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(calc.Right, big.cx);
  SelectObject(dc, old);
  DeleteObject(f);
  ReleaseDC(nullptr, dc);
}

TEST_F(TextDC, DefaultFrameShowsTheCaption) {
  HWND titled = MakeTop({20, 20, 420, 200});
  SetWindowText(titled, "KwSkin window");
  HWND blank = MakeTop({20, 220, 420, 400});
  SetWindowText(blank, "");
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  Drv.SaveSnapshot(std::string(KW_TEST_OUT_DIR) + "/win_caption_text.png");
  TFrameMetrics fm = GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0);
  auto band = [&](HWND W) {
    RECT wr;
    GetWindowRect(W, wr);
    return TRect{wr.Left + fm.Border + 8, wr.Top + fm.Border, wr.Left + 200, wr.Top + fm.Border + fm.Caption};
  };
  const TRect t = band(titled), b = band(blank);
  const TColor32 bg = snap->GetPixel(t.Left, t.Top + 1) & 0xFFFFFF;
  EXPECT_GT(Ink(*snap, t, bg), 40);
  EXPECT_EQ(Ink(*snap, b, snap->GetPixel(b.Left, b.Top + 1) & 0xFFFFFF), 0);
}

}  // namespace
}  // namespace kw::test
