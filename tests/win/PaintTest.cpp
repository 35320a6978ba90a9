// Update regions and WM_PAINT, clipping of children, the default frame, layered windows
// and the compositor, read back as pixels of snapshots.
#include <filesystem>

#include "tests/win/PngOut.h"
#include "tests/win/WinTestSupport.h"

namespace kw::test {
namespace {

// COLORREF values keep red in the low byte for GDI calls, while the TColor32 values are the
// 0xRRGGBB form that Px reads back from snapshots, so each colour is given twice.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr TColor32 pRed = 0xFF0000, pGreen = 0x00FF00, pBlue = 0x0000FF, pWhite = 0xFFFFFF;

// Counts a message in the given list whatever window it went to, so callers pass a list already
// filtered to one window.
int Count(const std::vector<TLogged>& L, UINT Msg) {
  return int(std::count_if(L.begin(), L.end(), [&](auto& m) { return m.Msg == Msg; }));
}

TEST_F(WinTest, InvalidationsCoalesceIntoOnePaintWithEraseFirst) {
  HWND h = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  Drv.RunUntilIdle();
  // Clears the creation traffic, so the sequence check below sees only what the two invalidations
  // cause.
  ClearLog();
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
  InvalidateRect(h, &a, TRUE);
  // This rectangle does not ask for an erase, but the merged update still carries one because the
  // first rectangle did.
  InvalidateRect(h, &b, FALSE);
  Drv.RunUntilIdle();
  // One posted WM_PAINT, whose handling sends WM_ERASEBKGND before anything else reaches the
  // window.
  ExpectSequence(h, {{WM_PAINT, Posted}, {WM_ERASEBKGND}}, {});
  // A second pump run shows that no further WM_PAINT was left queued.
  Drv.RunUntilIdle();
  EXPECT_EQ(Count(MessagesOf(h, {}), WM_PAINT), 1);
}

TEST_F(WinTest, BeginPaintClipsToTheUpdateRegion) {
  HWND h = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
  PaintSolid(h, kRed);
  Drv.RunUntilIdle();
  // The handler now paints green, but only the 20..40 square is invalidated. BeginPaint's clip
  // keeps the rest red, and (45,30) and (19,19) lie just outside the square.
  PaintSolid(h, kGreen);
  RECT r{20, 20, 40, 40};
  InvalidateRect(h, &r, FALSE);
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  EXPECT_EQ(Px(*snap, {30, 30}), pGreen);
  EXPECT_EQ(Px(*snap, {45, 30}), pRed);
  EXPECT_EQ(Px(*snap, {19, 19}), pRed);
}

TEST_F(WinTest, ClipChildrenKeepsTheParentOffItsChildren) {
  struct TCase {
    DWORD ParentStyle;
    TColor32 AtChild;
  };
  // Without the style the parent's later paint covers the child until the child repaints.
  for (TCase c : {TCase{WS_CLIPCHILDREN, pBlue}, TCase{0, pRed}}) {
    HWND p = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE | c.ParentStyle);
    HWND ch = MakeChild(p, {50, 50, 100, 100});
    PaintSolid(p, kRed);
    PaintSolid(ch, kBlue);
    Drv.RunUntilIdle();
    // Repaint only the parent.
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(Px(*Drv.Snapshot(), {60, 60}), c.AtChild) << c.ParentStyle;
    // Destroying the parent also removes its child, so the second case never sees the first case's
    // windows.
    DestroyWindow(p);
  }
}

TEST_F(WinTest, HidingAChildRepaintsTheParentBelowIt) {
  HWND p = MakeTop({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND ch = MakeChild(p, {50, 50, 100, 100});
  PaintSolid(p, kRed);
  PaintSolid(ch, kBlue);
  Drv.RunUntilIdle();
  EXPECT_EQ(Px(*Drv.Snapshot(), {60, 60}), pBlue);
  // Hiding the child invalidates the parent area it covered, and WS_CLIPCHILDREN no longer
  // excludes a hidden child, so the parent paints red there.
  ShowWindow(ch, SW_HIDE);
  Drv.RunUntilIdle();
  EXPECT_EQ(Px(*Drv.Snapshot(), {60, 60}), pRed);
}

TEST_F(WinTest, LayeredPixelsAreBlendedOverWhatLiesBelow) {
  HWND below = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  PaintSolid(below, kRed);
  HWND layered = MakeTop({100, 100, 200, 200}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  Drv.RunUntilIdle();
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap32(100, 100);
  TBitmap32* b = GetBitmap32(bm);
  b->Clear(0x80000080);  // premultiplied blue at alpha 128
  b->SetPixel(0, 0, 0);  // one fully transparent pixel
  SelectObject(mem, bm);
  POINT dst{100, 100}, src{0, 0};
  SIZE size{100, 100};
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(layered, nullptr, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA));
  auto snap = Drv.Snapshot();
  // 0x80 blue over red: red * (255-128)/255 = 127, blue 128.
  EXPECT_EQ(Px(*snap, {150, 150}), 0x7F0080u);
  // Pixel (0,0) of the bitmap is fully transparent, so the red below shows through at the window's
  // corner.
  EXPECT_EQ(Px(*snap, {100, 100}), pRed);
  // (250,250) lies outside the 100x100 layered window.
  EXPECT_EQ(Px(*snap, {250, 250}), pRed);
  // Constant alpha halves the contribution again.
  bf.SourceConstantAlpha = 128;
  // Null position and size keep the window where it is, and only the blend changes.
  UpdateLayeredWindow(layered, nullptr, nullptr, nullptr, mem, &src, 0, &bf, ULW_ALPHA);
  // Constant alpha 128 scales the source: alpha 128*128/255 is about 64, so red becomes
  // 255*(255-64)/255, about 0xBF, and blue becomes 128*128/255, about 0x40.
  EXPECT_EQ(Px(*Drv.Snapshot(), {150, 150}), 0xBF0040u);
  DeleteDC(mem);
  DeleteObject(bm);
}

TEST_F(WinTest, ConstantAlphaFadesAPaintedLayeredWindow) {
  HWND below = MakeTop({0, 0, 300, 300}, WS_POPUP | WS_VISIBLE);
  PaintSolid(below, RGB(0, 0, 0));
  HWND top = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  PaintSolid(top, RGB(255, 255, 255));
  SetLayeredWindowAttributes(top, 0, 51, LWA_ALPHA);
  Drv.RunUntilIdle();
  // White at constant alpha 51 over black gives 255*51/255 = 51, which is 0x33 in each channel.
  EXPECT_EQ(Px(*Drv.Snapshot(), {50, 50}), 0x333333u);
  SetLayeredWindowAttributes(top, 0, 0, LWA_ALPHA);  // shown but invisible
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_EQ(Px(*Drv.Snapshot(), {50, 50}), 0u);
}

TEST_F(WinTest, WindowRegionShapesTheScreen) {
  HWND h = MakeTop({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  PaintSolid(h, kGreen);
  SetWindowRgn(h, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  EXPECT_EQ(Px(*snap, {50, 50}), pGreen);
  // (2,2) lies outside the ellipse, so the screen background shows there. The mask drops its top
  // byte to match the form Px returns.
  EXPECT_EQ(Px(*snap, {2, 2}), Drv.Background & 0xFFFFFF);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(h, copy), COMPLEXREGION);
  // (50,1) is at the top middle of the ellipse, inside it. (1,1) is in the cut-off corner.
  EXPECT_TRUE(PtInRegion(copy, 50, 1));
  EXPECT_FALSE(PtInRegion(copy, 1, 1));
  DeleteObject(copy);
}

TEST_F(WinTest, DefaultFrameDrawsBorderCaptionAndButtons) {
  HWND bg = MakeTop({0, 0, 640, 400}, WS_POPUP | WS_VISIBLE);
  PaintSolid(bg, RGB(0x30, 0x30, 0x30));
  HWND h = MakeTop({40, 40, 440, 300});
  HWND h2 = MakeTop({300, 200, 600, 380}, (WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME) | WS_VISIBLE, WS_EX_TOOLWINDOW);
  PaintSolid(h, RGB(0xFF, 0xFF, 0xFF));
  PaintSolid(h2, RGB(0xE0, 0xF0, 0xFF));
  // Activating h2 leaves h inactive, so each frame is checked in a different activation state.
  SetActiveWindow(h2);
  Drv.RunUntilIdle();
  auto snap = Drv.Snapshot();
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  // The PNG is for people to look at, and the assertions below read the same snapshot.
  WritePngForViewing(*snap, std::string(KW_TEST_OUT_DIR) + "/win_default_frame.png");
  TFrameMetrics fm = GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0);
  // Inactive window: grey outer line, light band.
  EXPECT_EQ(Px(*snap, {40, 100}), 0xAAAAAAu);
  EXPECT_EQ(Px(*snap, {100, 40 + fm.Border + 5}), 0xF3F3F3u);
  // Active tool window: blue outer line.
  EXPECT_EQ(Px(*snap, {300, 300}), 0x3C6EB4u);
  // The close glyph crosses the close button's centre.
  RECT wr;
  GetWindowRect(h, wr);
  TPoint c = CaptionButtonRect(wr, WS_OVERLAPPEDWINDOW, 0, HTCLOSE).CenterPoint() + wr.TopLeft();
  EXPECT_EQ(Px(*snap, c), 0x999999u);
  // Three pixels right of the centre is off the glyph and shows the caption band colour.
  EXPECT_EQ(Px(*snap, c + TPoint(3, 0)), 0xF3F3F3u);
}

TEST_F(WinTest, CaptionTextGoesThroughThePainterSeam) {
  std::vector<std::string> texts;
  SetCaptionTextPainter([&](HDC, const TRect& Band, const std::string& Text, bool) {
    EXPECT_FALSE(Band.IsEmpty());
    texts.push_back(Text);
  });
  HWND h = MakeTop({0, 0, 300, 200});
  SetWindowText(h, "Hello");
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // The painter is removed before the assertions, so an early ASSERT return cannot leave the hook
  // writing into the local vector.
  SetCaptionTextPainter(nullptr);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Hello");
}

// ---- device contexts ----------------------------------------------------------------------

class Gdi : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    // A 40x30 bitmap is selected into a memory DC, and B points at its pixels so the tests can
    // read results without GDI calls.
    Dc = CreateCompatibleDC(nullptr);
    Bm = CreateBitmap32(40, 30);
    SelectObject(Dc, Bm);
    B = GetBitmap32(Bm);
  }
  void TearDown() override {
    // The DC is deleted first because a bitmap still selected cannot be deleted, as
    // SelectedBitmapCannotBeDeletedOrSelectedTwice shows.
    DeleteDC(Dc);
    DeleteObject(Bm);
    WinTest::TearDown();
  }
  void Fill(COLORREF C, RECT R) {
    HBRUSH b = CreateSolidBrush(C);
    FillRect(Dc, R, b);
    DeleteObject(b);
  }
  HDC Dc = nullptr;
  HBITMAP Bm = nullptr;
  TBitmap32* B = nullptr;
};

TEST_F(Gdi, FillRespectsOriginClipAndSavedState) {
  // Logical (0,0) maps to bitmap pixel (10,5), so the 5x5 clip covers pixels 10..14 by 5..9 and
  // (15,9) stays empty.
  SetViewportOrgEx(Dc, 10, 5, nullptr);
  int saved = SaveDC(Dc);
  IntersectClipRect(Dc, 0, 0, 5, 5);
  Fill(kRed, {0, 0, 100, 100});
  EXPECT_EQ(B->GetPixel(10, 5), 0xFFFF0000u);
  EXPECT_EQ(B->GetPixel(14, 9), 0xFFFF0000u);
  EXPECT_EQ(B->GetPixel(15, 9), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(Dc, box), SIMPLEREGION);
  EXPECT_EQ(box, TRect(0, 0, 5, 5));
  // The clip box and visibility are reported in logical units, so the origin does not change them.
  EXPECT_FALSE(RectVisible(Dc, {6, 0, 9, 3}));
  // Restoring drops the clip, but the viewport origin, set before SaveDC, stays.
  RestoreDC(Dc, saved);
  // The excluded logical square 0..20 is pixels 10..29 by 5..24. The green fill covers pixels
  // 10..39 by 5..29 outside it.
  ExcludeClipRect(Dc, 0, 0, 20, 20);
  Fill(kGreen, {0, 0, 30, 25});
  EXPECT_EQ(B->GetPixel(10, 5), 0xFFFF0000u);  // excluded
  EXPECT_EQ(B->GetPixel(35, 5), 0xFF00FF00u);
  EXPECT_EQ(B->GetPixel(10, 28), 0xFF00FF00u);
  // Logical -11 is pixel -1, left of the bitmap.
  EXPECT_EQ(GetPixel(Dc, -11, 0), CLR_INVALID);  // outside the bitmap
}

TEST_F(Gdi, BitBltAndStretchBltCopyPixels) {
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) B->SetPixel(x, y, 0xFF000000u | (x << 16) | (y << 8));
  HDC dst = CreateCompatibleDC(nullptr);
  HBITMAP dbm = CreateBitmap32(80, 60);
  SelectObject(dst, dbm);
  TBitmap32* d = GetBitmap32(dbm);
  BitBlt(dst, 5, 5, 10, 10, Dc, 20, 10, SRCCOPY);
  EXPECT_EQ(d->GetPixel(5, 5), 0xFF000000u | (20 << 16) | (10 << 8));
  // Source (20,10) lands at (5,5), so (14,14) holds (29,19), and (15,15) lies past the 10x10 copy.
  EXPECT_EQ(d->GetPixel(14, 14), 0xFF000000u | (29 << 16) | (19 << 8));
  EXPECT_EQ(d->GetPixel(15, 15), 0u);
  // Reading past the source's edge writes nothing there.
  BitBlt(dst, 50, 0, 20, 5, Dc, 30, 0, SRCCOPY);
  // Only source columns 30..39 exist, so only destination columns 50..59 are written.
  EXPECT_EQ(d->GetPixel(59, 0), 0xFF000000u | (39 << 16));
  EXPECT_EQ(d->GetPixel(60, 0), 0u);
  // Nearest-neighbour doubling.
  StretchBlt(dst, 0, 30, 8, 8, Dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(d->GetPixel(0, 30), d->GetPixel(1, 31));
  // Under the 2x scale, destination (7,37) maps back to source (3,3).
  EXPECT_EQ(d->GetPixel(7, 37), 0xFF000000u | (3 << 16) | (3 << 8));
  DeleteDC(dst);
  DeleteObject(dbm);
}

TEST_F(Gdi, OverlappingBitBltReadsTheOriginalPixels) {
  for (int x = 0; x < 40; ++x) B->SetPixel(x, 0, 0xFF000000u | x);
  // Shifts a row one pixel right within the same bitmap. Each pixel must receive its left
  // neighbour's original value, not one already overwritten.
  BitBlt(Dc, 1, 0, 39, 1, Dc, 0, 0, SRCCOPY);
  for (int x = 1; x < 40; ++x) ASSERT_EQ(B->GetPixel(x, 0) & 0xFF, TColor32(x - 1));
}

struct TBlendCase {
  const char* Name;
  TColor32 Src, Dst;
  BYTE Constant;
  BYTE Format;
  TColor32 Expected;
};
// Prints a blend case by its name in gtest output.
void PrintTo(const TBlendCase& C, std::ostream* Os) { *Os << C.Name; }

// In HalfPremultiplied, source alpha 0x80 keeps 127/255 of the destination, so blue 255 becomes
// 0x7F, red stays 0x80 and alpha is 0x80+0x7F = 0xFF. ConstantOnly passes format 0, so per-pixel
// alpha is ignored and constant 128 gives the same result.
const TBlendCase kBlends[] = {
    {"OpaqueSource", 0xFF112233, 0xFFFFFFFF, 255, AC_SRC_ALPHA, 0xFF112233},
    {"TransparentSource", 0x00000000, 0xFF445566, 255, AC_SRC_ALPHA, 0xFF445566},
    {"HalfPremultiplied", 0x80800000, 0xFF0000FF, 255, AC_SRC_ALPHA, 0xFF80007F},
    {"ConstantOnly", 0xFFFF0000, 0xFF0000FF, 128, AC_SRC_OVER, 0xFF80007F},
    {"BothAlphas", 0x80800000, 0xFF000000, 128, AC_SRC_ALPHA, 0xFF400000},
    {"OntoTransparent", 0x80800000, 0x00000000, 255, AC_SRC_ALPHA, 0x80800000},
};

class AlphaBlends : public Gdi, public ::testing::WithParamInterface<TBlendCase> {};

TEST_P(AlphaBlends, PremultipliedSourceOver) {
  const TBlendCase& c = GetParam();
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP sbm = CreateBitmap32(2, 2);
  GetBitmap32(sbm)->Clear(c.Src);
  SelectObject(src, sbm);
  B->Clear(c.Dst);
  // Blends the 2x2 source onto pixels 3..4, so (4,4) shows the result and (5,5) keeps the
  // destination.
  AlphaBlend(Dc, 3, 3, 2, 2, src, 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, c.Constant, c.Format});
  TColor32 got = B->GetPixel(4, 4);
  // Each channel may differ by one, allowing either rounding of the divisions by 255.
  for (int sh : {0, 8, 16, 24}) EXPECT_NEAR(int((got >> sh) & 0xFF), int((c.Expected >> sh) & 0xFF), 1) << sh;
  EXPECT_EQ(B->GetPixel(5, 5), c.Dst);
  DeleteDC(src);
  DeleteObject(sbm);
}

INSTANTIATE_TEST_SUITE_P(Gdi, AlphaBlends, ::testing::ValuesIn(kBlends),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(Gdi, ShapesFillInsideAndOutlineWithThePen) {
  HBRUSH br = CreateSolidBrush(kBlue);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(Dc, br);
  SelectObject(Dc, pen);
  // The right and bottom bounds are exclusive, so the outline sits on pixels 2 and 11 and pixel 12
  // is untouched.
  Rectangle(Dc, 2, 2, 12, 12);
  EXPECT_EQ(B->GetPixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(B->GetPixel(11, 11), 0xFFFF0000u);
  EXPECT_EQ(B->GetPixel(6, 6), 0xFF0000FFu);
  EXPECT_EQ(B->GetPixel(12, 12), 0u);
  B->Clear(0);
  Ellipse(Dc, 0, 0, 21, 21);
  // Symmetric about both axes and empty at the corners.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      // Bounds 0..21 put the ellipse's centre on pixel 10, so the mirror of x is 20-x.
      ASSERT_EQ(B->GetPixel(x, y), B->GetPixel(20 - x, y)) << x << "," << y;
      ASSERT_EQ(B->GetPixel(x, y), B->GetPixel(x, 20 - y)) << x << "," << y;
    }
  EXPECT_EQ(B->GetPixel(0, 0), 0u);
  EXPECT_EQ(B->GetPixel(10, 10), 0xFF0000FFu);
  B->Clear(0);
  MoveToEx(Dc, 0, 0, nullptr);
  LineTo(Dc, 10, 5);
  EXPECT_EQ(B->GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(B->GetPixel(10, 5), 0u);  // the end point is not drawn
  // The stock objects are selected back so that the brush and pen are no longer in the DC when
  // they are deleted.
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  DeleteObject(br);
  DeleteObject(pen);
}

TEST_F(Gdi, SelectedBitmapCannotBeDeletedOrSelectedTwice) {
  EXPECT_FALSE(DeleteObject(Bm));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, Bm), nullptr);
  DeleteDC(other);
  // A handle that names no DC makes FillRect fail with 0.
  EXPECT_EQ(FillRect(reinterpret_cast<HDC>(std::intptr_t(0x7777)), {0, 0, 1, 1}, GetStockObject(BLACK_BRUSH)), 0);
}

TEST_F(WinTest, WindowDcDrawsIntoTheSurfaceAtTheClientOrigin) {
  HWND p = MakeTop({10, 10, 210, 210}, WS_POPUP | WS_VISIBLE);
  // The child's client area covers screen (30,40)..(70,80), inside the parent placed at (10,10).
  HWND c = MakeChild(p, {20, 30, 60, 70});
  Drv.RunUntilIdle();
  HDC dc = GetDC(c);
  HBRUSH b = CreateSolidBrush(kGreen);
  FillRect(dc, {0, 0, 1000, 1000}, b);  // clipped to the child
  DeleteObject(b);
  ReleaseDC(c, dc);
  auto snap = Drv.Snapshot();
  EXPECT_EQ(Px(*snap, {30, 40}), pGreen);
  // (69,79) is the child's last pixel, and (70,80) is just past it.
  EXPECT_EQ(Px(*snap, {69, 79}), pGreen);
  EXPECT_EQ(Px(*snap, {70, 80}), pWhite);
  auto win = Drv.SnapshotWindow(c);
  ASSERT_TRUE(win);
  // A window snapshot is the child's own 40-pixel-wide surface, with its client origin at (0,0).
  EXPECT_EQ(win->GetWidth(), 40);
  EXPECT_EQ(Px(*win, {0, 0}), pGreen);
  // A handle that names no window gives no snapshot.
  EXPECT_EQ(Drv.SnapshotWindow(reinterpret_cast<HWND>(std::intptr_t(12345))), nullptr);
}

}  // namespace
}  // namespace kw::test
