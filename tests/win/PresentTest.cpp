// The present path: what a paint drew reaches the driver once, as the rectangles it drew;
// drawing outside WM_PAINT is presented when the pump runs dry; the headless screen is
// recomposed where presents said it changed.
#include <algorithm>

#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr TColor32 pGreen = 0x00FF00, pBlue = 0x0000FF;

TRegion RegionOf(const std::vector<TRect>& Rects) {
  TRegion r;
  for (const TRect& x : Rects) r.Union(x);
  return r;
}

class Present : public WinTest {
 public:
  // A popup window with a child, both painted solid, settled.
  void SetUpScene(DWORD ParentStyle = WS_POPUP | WS_VISIBLE) {
    Top = MakeTop({100, 50, 400, 250}, ParentStyle);
    Child = MakeChild(Top, {40, 30, 120, 60});
    PaintSolid(Top, kRed);
    PaintSolid(Child, kGreen);
    Drv.RunUntilIdle();
    Before = Drv.PresentCount();
  }
  int Presents() const { return Drv.PresentCount() - Before; }
  // Where the child's client area lies in the top-level window.
  TRect ChildInTop() const {
    POINT p{0, 0};
    ClientToScreen(Child, p);
    RECT w;
    GetWindowRect(Top, w);
    return TRect(p.X - w.Left, p.Y - w.Top, p.X - w.Left + 80, p.Y - w.Top + 30);
  }

  HWND Top = nullptr, Child = nullptr;
  int Before = 0;
};

TEST_F(Present, OnePaintIsOnePresentOfWhatItDrew) {
  struct TCase {
    const char* Name;
    bool WholeChild;
    TRect Part;  // child client coordinates, when not the whole child
  };
  const TCase cases[] = {{"whole child", true, {}}, {"part of the child", false, {10, 5, 30, 20}}};
  SetUpScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Before = Drv.PresentCount();
    PaintSolid(Child, c.WholeChild ? kBlue : kRed);
    RECT part = c.Part;
    InvalidateRect(Child, c.WholeChild ? nullptr : &part, FALSE);
    Drv.RunUntilIdle();
    EXPECT_EQ(Presents(), 1);
    EXPECT_EQ(Drv.LastPresentedWindow(), Top);
    const TRect child = ChildInTop();
    const TRect want = c.WholeChild ? child : c.Part.Offsetted(child.Left, child.Top);
    EXPECT_TRUE(TRegion::Combine(RegionOf(Drv.LastPresentedRects()), TRegion(want), RGN_XOR).IsEmpty());
  }
}

TEST_F(Present, APaintThatDoesNotValidateIsStillPresented) {
  SetUpScene();
  int paints = 0;
  SetHandler(Child, WM_PAINT, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    ++paints;
    return 0;  // neither BeginPaint nor ValidateRect
  });
  RECT part{0, 0, 20, 10};
  InvalidateRect(Child, &part, FALSE);
  Drv.RunUntilIdle();
  EXPECT_EQ(paints, 1);  // and it is not asked again
  EXPECT_EQ(Presents(), 1);
  const TRect child = ChildInTop();
  EXPECT_EQ(RegionOf(Drv.LastPresentedRects()).GetBox(), part.Offsetted(child.Left, child.Top));
}

TEST_F(Present, DrawingOutsideAPaintIsPresentedWhenThePumpRunsDry) {
  SetUpScene();
  HDC dc = GetDC(Child);
  HBRUSH b = CreateSolidBrush(kBlue);
  RECT r{5, 5, 15, 10};
  FillRect(dc, r, b);
  DeleteObject(b);
  ReleaseDC(Child, dc);
  EXPECT_EQ(Presents(), 0);  // nothing is shown halfway through the caller's drawing
  Drv.RunUntilIdle();
  EXPECT_EQ(Presents(), 1);
  const TRect child = ChildInTop();
  EXPECT_EQ(RegionOf(Drv.LastPresentedRects()).GetBox(), r.Offsetted(child.Left, child.Top));
  EXPECT_EQ(Px(*Drv.Snapshot(), TPoint(100 + child.Left + 6, 50 + child.Top + 6)), pBlue);
}

TEST_F(Present, ValidatingWithoutDrawingPresentsNothing) {
  SetUpScene();
  SetHandler(Child, WM_PAINT, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    ValidateRect(h, nullptr);
    return 0;
  });
  InvalidateRect(Child, nullptr, FALSE);
  Drv.RunUntilIdle();
  EXPECT_EQ(Presents(), 0);
}

TEST_F(Present, AHiddenWindowPresentsNothing) {
  SetUpScene();
  ShowWindow(Top, SW_HIDE);
  Drv.RunUntilIdle();
  Before = Drv.PresentCount();
  HDC dc = GetDC(Top);
  HBRUSH b = CreateSolidBrush(kBlue);
  RECT r{0, 0, 50, 50};
  FillRect(dc, r, b);
  DeleteObject(b);
  ReleaseDC(Top, dc);
  Drv.RunUntilIdle();
  EXPECT_EQ(Presents(), 0);
}

// The headless screen keeps its last picture and recomposes only what presents name: a
// repaint under a window above must stay hidden by it, and a window moved away must leave
// no trace.
TEST_F(Present, RecomposedScreenMatchesAFullComposition) {
  SetUpScene();
  HWND above = MakeTop({150, 60, 250, 120}, WS_POPUP | WS_VISIBLE);
  PaintSolid(above, kBlue);
  Drv.RunUntilIdle();
  Drv.Snapshot();  // the cache is filled
  PaintSolid(Top, kGreen);
  InvalidateRect(Top, nullptr, FALSE);
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  EXPECT_EQ(Px(*snap, {160, 70}), pBlue);    // still above
  EXPECT_EQ(Px(*snap, {110, 200}), pGreen);  // repainted below
  SetWindowPos(above, nullptr, 600, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Drv.RunUntilIdle();
  snap = Drv.Snapshot();
  TBitmap32 full;
  ComposeScreen(full, Drv.ScreenRect(), Drv.Background);
  ASSERT_EQ(snap->GetWidth(), full.GetWidth());
  for (int y = 0; y < full.GetHeight(); y += 7)
    for (int x = 0; x < full.GetWidth(); x += 7) ASSERT_EQ(snap->GetPixel(x, y), full.GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(Px(*snap, {160, 70}), pGreen);
}

}  // namespace
}  // namespace kw::test
