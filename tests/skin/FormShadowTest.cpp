// The soft drop shadow of a skinned form: its image (premultiplied, bounded by the opacity,
// clear under the form, displaced by the offset, the blur inside the margin), the live-resize
// stretch, the resize band around the form, and the window kept directly below the form
// through show, move, activation, topmost and minimize.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Paint.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinFormShadow.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Corner radius 0 gives the mask of a plain rectangular form, opaque wherever the form is.
std::unique_ptr<TBitmap32> OpaqueMask(int W, int H) {
  auto m = std::make_unique<TBitmap32>();
  BuildRoundRectMask(m.get(), W, H, 0);
  return m;
}

// ---- the resize band as a pure function --------------------------------------------------------

struct THitCase {
  // A point in shadow-window coordinates and the WMSZ_ direction expected there; 0 means no
  // resize.
  int X, Y, Dir;
};

// Checks the first and last pixel on each side of every band edge: just outside the form gives a
// side or corner, and inside the form gives 0. The window's extreme pixels (0,0) and (2e+W-1,
// 2e+H-1) are corners.
TEST(ShadowHitDir, BandBoundaries) {
  // e = 44, form 400 x 300: the form spans [44, 444) x [44, 344).
  const int e = 44, W = 400, H = 300;
  const THitCase cases[] = {
      {e - 1, e - 1, WMSZ_TOPLEFT},
      {e, e - 1, WMSZ_TOP},
      {e + W - 1, e - 1, WMSZ_TOP},
      {e + W, e - 1, WMSZ_TOPRIGHT},
      {e - 1, e, WMSZ_LEFT},
      {e, e, 0},
      {e + W - 1, e + H - 1, 0},
      {e + W, e, WMSZ_RIGHT},
      {e - 1, e + H - 1, WMSZ_LEFT},
      {e - 1, e + H, WMSZ_BOTTOMLEFT},
      {e, e + H, WMSZ_BOTTOM},
      {e + W - 1, e + H, WMSZ_BOTTOM},
      {e + W, e + H, WMSZ_BOTTOMRIGHT},
      {e + W, e + H - 1, WMSZ_RIGHT},
      {e - 10, e - 10, WMSZ_TOPLEFT},
      {0, 0, WMSZ_TOPLEFT},
      {2 * e + W - 1, 2 * e + H - 1, WMSZ_BOTTOMRIGHT},
  };
  for (const THitCase& c : cases) EXPECT_EQ(KwShadowHitDir(e, W, H, c.X, c.Y), c.Dir) << "at " << c.X << "," << c.Y;
  EXPECT_EQ(KwShadowHitDir(e, 0, H, 0, 0), 0) << "a form without size has no band";
}

TEST(ShadowHitDir, CursorPerDirection) {
  // Indexed by direction: 0 and 9 have no resize. The WMSZ_ values 1..8 run left, right, top,
  // topleft, topright, bottom, bottomleft, bottomright. Each maps to the matching horizontal,
  // vertical or diagonal size cursor.
  const int expected[] = {IDC_ARROW,    IDC_SIZEWE, IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZENWSE,
                          IDC_SIZENESW, IDC_SIZENS, IDC_SIZENESW, IDC_SIZENWSE, IDC_ARROW};
  for (int d = 0; d < 10; ++d) EXPECT_EQ(CursorForDir(d), expected[d]) << d;
}

// ---- the image ---------------------------------------------------------------------------------

struct TImageCase {
  int Size, OffsetX, OffsetY;
  std::uint8_t Alpha;
  TColor32 Color;
};

class ShadowImage : public VclTest {
 public:
  // Builds a shadow for a W x H opaque form with the given settings.
  std::unique_ptr<TKwFormShadow> Build(const TImageCase& C, int W = 120, int H = 80) {
    // Settings go straight into the fields before BuildFrom, which takes the mask and the form
    // size.
    auto s = std::make_unique<TKwFormShadow>();
    s->FSize = C.Size;
    s->FOffsetX = C.OffsetX;
    s->FOffsetY = C.OffsetY;
    s->FAlpha = C.Alpha;
    s->FColor = C.Color;
    s->BuildFrom(OpaqueMask(W, H).get(), W, H);
    return s;
  }
};

TEST_F(ShadowImage, FormDefaultsGiveTheDocumentedWindow) {
  // Size 20 with offset (0, 2) gives an ext of 44. The bitmap is the form plus ext on each side:
  // 400 + 88 = 488 by 300 + 88 = 388.
  auto s = Build({20, 0, 2, 150, 0xFF000000}, 400, 300);
  EXPECT_EQ(s->GetExt(), 44);
  EXPECT_EQ(s->GetBitmap().GetWidth(), 488);
  EXPECT_EQ(s->GetBitmap().GetHeight(), 388);
}

TEST_F(ShadowImage, InvariantsHoldForEverySetting) {
  // Includes size 0, negative offsets, full alpha and coloured shadows.
  const TImageCase cases[] = {
      {20, 0, 2, 150, 0xFF000000}, {8, 0, 2, 110, 0xFF000000},  {1, 0, 0, 255, 0xFFFFFFFF},
      {5, -7, 3, 200, 0xFF2F6FED}, {37, 4, -9, 90, 0xFFE5484D}, {0, 2, 2, 255, 0xFF000000},
  };
  for (const TImageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.Size << " offset " << c.OffsetX << "," << c.OffsetY);
    const int W = 120, H = 80;
    auto s = Build(c, W, H);
    const TBitmap32& b = s->GetBitmap();
    const int e = s->GetExt();
    // peak is the strongest alpha. bad counts pixels not premultiplied. under counts pixels with
    // any alpha in the form's area. rim counts pixels with any alpha on the outermost row or
    // column.
    int peak = 0, bad = 0, under = 0, rim = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
      for (int x = 0; x < b.GetWidth(); ++x) {
        const TColor32 p = b.GetPixel(x, y);
        const int a = AlphaComponent(p);
        peak = std::max(peak, a);
        if (RedComponent(p) > a || GreenComponent(p) > a || BlueComponent(p) > a) ++bad;
        if (x >= e && x < e + W && y >= e && y < e + H && a != 0) ++under;
        if ((x == 0 || y == 0 || x == b.GetWidth() - 1 || y == b.GetHeight() - 1) && a != 0) ++rim;
      }
    EXPECT_EQ(bad, 0) << "premultiplied: no colour above its alpha";
    EXPECT_LE(peak, c.Alpha);
    EXPECT_GT(peak, 0) << "the shadow shows somewhere";
    EXPECT_EQ(under, 0) << "nothing under an opaque form";
    EXPECT_EQ(rim, 0) << "the blur stays inside the margin";
  }
}

TEST_F(ShadowImage, OffsetMakesTheShadowDeeperOnItsSide) {
  // Displaced 2 down: just below the form is darker than just above it; the sides agree.
  auto s = Build({20, 0, 2, 150, 0xFF000000}, 400, 300);
  const TBitmap32& b = s->GetBitmap();
  // cx and cy are the form's centre column and row inside the bitmap.
  const int e = s->GetExt(), cx = e + 200, cy = e + 150;
  for (int d : {1, 5, 15}) {
    SCOPED_TRACE(d);
    // The d-th row below the form's bottom edge, compared with the d-th row above its top edge.
    // With OffsetX 0, the left and right sides must match exactly.
    const int below = AlphaComponent(b.GetPixel(cx, e + 300 + d - 1));
    const int above = AlphaComponent(b.GetPixel(cx, e - d));
    EXPECT_GT(below, above);
    EXPECT_EQ(AlphaComponent(b.GetPixel(e - d, cy)), AlphaComponent(b.GetPixel(e + 400 + d - 1, cy)));
  }
}

TEST_F(ShadowImage, ColourIsTheShadowColourPremultiplied) {
  auto s = Build({8, 0, 2, 255, 0xFFFF0000}, 100, 60);
  const TBitmap32& b = s->GetBitmap();
  // Second row below a 60-high form, where a full-alpha red shadow is strong. Red may differ from
  // alpha by 2 for rounding.
  const TColor32 p = b.GetPixel(s->GetExt() + 50, s->GetExt() + 60 + 1);
  ASSERT_GT(AlphaComponent(p), 40);
  EXPECT_NEAR(RedComponent(p), AlphaComponent(p), 2);
  EXPECT_EQ(GreenComponent(p), 0);
  EXPECT_EQ(BlueComponent(p), 0);
}

TEST_F(ShadowImage, RoundedCornersLetTheShadowShowThrough) {
  // Where the rounded mask is clear the shadow is not cut out.
  auto s = std::make_unique<TKwFormShadow>();
  TBitmap32 mask;
  BuildRoundRectMask(&mask, 100, 60, 8);
  ASSERT_EQ(AlphaComponent(mask.GetPixel(0, 0)), 0);
  ASSERT_EQ(AlphaComponent(mask.GetPixel(50, 30)), 255);
  s->BuildFrom(&mask, 100, 60);
  const int e = s->GetExt();
  // (e + 99, e + 59) is the form's bottom-right pixel. The radius-8 mask is clear there, so the
  // shadow is not cut out.
  EXPECT_GT(AlphaComponent(s->GetBitmap().GetPixel(e + 99, e + 59)), 0);
  EXPECT_EQ(AlphaComponent(s->GetBitmap().GetPixel(e + 50, e + 30)), 0);
}

TEST_F(ShadowImage, NothingIsBuiltFromNothing) {
  TKwFormShadow s;
  TBitmap32 empty;
  auto mask = OpaqueMask(10, 10);
  // Each bad input in turn: no mask, an empty mask, zero width, negative height. None may produce
  // an image, and GetLastW keeps -1.
  s.BuildFrom(nullptr, 10, 10);
  s.BuildFrom(&empty, 10, 10);
  s.BuildFrom(mask.get(), 0, 10);
  s.BuildFrom(mask.get(), 10, -1);
  EXPECT_TRUE(s.GetBitmap().Empty());
  EXPECT_EQ(s.GetLastW(), -1);
  // Neither does showing before a build.
  s.Flush(10, 10);
  EXPECT_EQ(s.GetWnd(), nullptr);
}

TEST_F(ShadowImage, AMaskSmallerThanTheFormOnlyShadowsWhatItCovers) {
  TKwFormShadow s;
  s.BuildFrom(OpaqueMask(20, 20).get(), 200, 100);
  const int e = s.GetExt();
  // The bitmap follows the form size, not the mask size. The 20 x 20 mask casts nothing under the
  // form's bottom edge at x 150.
  EXPECT_EQ(s.GetBitmap().GetWidth(), 200 + 2 * e);
  EXPECT_EQ(AlphaComponent(s.GetBitmap().GetPixel(e + 150, e + 100 + 4)), 0);
}

// ---- the window on the headless screen ---------------------------------------------------------

class ShadowForm : public VclTest {
 public:
  struct TMade {
    TForm* Form;
    TKwSkinForm* Skin;
  };
  TMade MakeShadowed(TRect R = {100, 100, 500, 400}) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    auto* s = new TKwSkinForm(f);
    s->SetShadowEnabled(true);
    // Turning off the round window keeps the form rectangular, so the shadow's inner edge runs
    // straight along the form.
    s->SetRoundWindow(false);
    f->Show();
    Run();
    return {f, s};
  }
  // The premultiplied picture the window was last updated with.
  static std::unique_ptr<TBitmap32> LayeredPixels(HWND H) {
    const TBitmap32* bits = WinSys().Find(H) ? WinSys().Find(H)->LayeredBits.get() : nullptr;
    if (!bits) return nullptr;
    auto out = std::make_unique<TBitmap32>(bits->GetWidth(), bits->GetHeight());
    std::copy_n(bits->GetBits(), std::size_t(bits->GetWidth()) * bits->GetHeight(), out->GetBits());
    return out;
  }
  HWND ShadowWnd(TKwSkinForm* S) { return S->GetShadow() ? S->GetShadow()->GetWnd() : nullptr; }
  TRect Rect(HWND H) {
    RECT r;
    GetWindowRect(H, r);
    return r;
  }
  // The shadow sits directly below the form in the z-order.
  ::testing::AssertionResult DirectlyBelow(HWND Below, HWND Above) {
    const std::vector<HWND> z = GetTopLevelWindows();
    auto a = std::find(z.begin(), z.end(), Above);
    if (a == z.end() || a + 1 == z.end() || *(a + 1) != Below)
      return ::testing::AssertionFailure() << "not directly below";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(ShadowForm, FollowsTheFormThroughShowMoveActivationTopmostAndMinimize) {
  auto [f, s] = MakeShadowed();
  HWND form = f->GetHandle();
  HWND sh = ShadowWnd(s);
  ASSERT_TRUE(sh);
  EXPECT_TRUE(IsWindowVisible(sh));
  // The window is the form inflated by the ext of 44: 100 - 44 = 56 and 500 + 44 = 544.
  EXPECT_EQ(Rect(sh), TRect(56, 56, 544, 444));
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "after show";

  f->SetBounds(300, 200, 400, 300);
  Run();
  EXPECT_EQ(Rect(sh), TRect(256, 156, 744, 544));
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "after move";

  TForm* other = MakeForm({0, 0, 200, 200});
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "after another form came up";
  f->Show();
  Run();
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "after the form came back to the top";
  // Showing f again puts it back above other, so other is not first in the list.
  EXPECT_NE(GetTopLevelWindows().front(), other->GetHandle());

  f->SetFormStyle(fsStayOnTop);
  Run();
  form = f->GetHandle();
  // Both handles are read again after the style change before checking the order.
  sh = ShadowWnd(s);
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "topmost";
  EXPECT_TRUE(GetWindowLongPtr(sh, GWL_EXSTYLE) & WS_EX_TOPMOST);

  SendMessage(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  EXPECT_FALSE(IsWindowVisible(sh)) << "minimized";
  SendMessage(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_TRUE(IsWindowVisible(sh)) << "restored";
  EXPECT_TRUE(DirectlyBelow(sh, form)) << "restored";

  SendMessage(form, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Run();
  EXPECT_FALSE(IsWindowVisible(sh)) << "maximized";
}

TEST_F(ShadowForm, ScreenShowsTheShadowOnlyAroundTheForm) {
  MakeShadowed();
  auto shot = Drv.Snapshot();
  const TColor32 bg = Drv.Background;
  // 3 pixels below the form's bottom edge: darker than the desktop; far away: the desktop.
  const TColor32 near = shot->GetPixel(300, 402);
  EXPECT_LT(GreenComponent(near), GreenComponent(bg));
  EXPECT_LT(BlueComponent(near), BlueComponent(bg));
  EXPECT_EQ(shot->GetPixel(300, 470), bg);
  EXPECT_EQ(shot->GetPixel(20, 20), bg);
}

TEST_F(ShadowForm, WithoutTranslucencyNoHardCutOutIsShown) {
  Drv.Translucent = false;
  auto [f, s] = MakeShadowed();
  // A shadow window may or may not exist without translucency; if it exists it must be hidden, and
  // the screen shows the plain desktop.
  if (HWND sh = ShadowWnd(s)) {
    EXPECT_FALSE(IsWindowVisible(sh));
  }
  auto shot = Drv.Snapshot();
  EXPECT_EQ(shot->GetPixel(300, 402), Drv.Background);
}

TEST_F(ShadowForm, BandPressResizesInItsDirection) {
  struct TCase {
    TPoint Press;  // relative to the form's top-left, outside it
    int Dx, Dy;
    TRect Expected;
  };
  // Form at (100, 100) of 400 x 300; drag by 30 px.
  const TCase cases[] = {
      {{-4, 150}, -30, 0, {70, 100, 500, 400}},  {{404, 150}, 30, 0, {100, 100, 530, 400}},
      {{200, -4}, 0, -30, {100, 70, 500, 400}},  {{200, 305}, 0, 30, {100, 100, 500, 430}},
      {{-4, -4}, -30, -30, {70, 70, 500, 400}},  {{404, -4}, 30, -30, {100, 70, 530, 400}},
      {{-4, 305}, -30, 30, {70, 100, 500, 430}}, {{404, 305}, 30, 30, {100, 100, 530, 430}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "press at " << c.Press.X << "," << c.Press.Y);
    auto [f, s] = MakeShadowed();
    const TPoint at{100 + c.Press.X, 100 + c.Press.Y};
    ASSERT_EQ(WindowFromPoint(at), ShadowWnd(s)) << "the band takes the press";
    Drv.MoveMouse(at);
    Drv.Press();
    Drv.MoveMouse({at.X + c.Dx, at.Y + c.Dy});
    Drv.Release();
    Run();
    EXPECT_EQ(Rect(f->GetHandle()), c.Expected);
    // Rebuilt for the new size once the loop ended.
    EXPECT_EQ(s->GetShadow()->GetLastW(), c.Expected.Width());
    EXPECT_EQ(Rect(ShadowWnd(s)), c.Expected.Inflated(44, 44));
    // Each case deletes its form and runs the queue, so the next press hits only a fresh form's
    // shadow.
    delete f;
    Run();
  }
}

TEST_F(ShadowForm, ClickFarOutInTheMarginGoesToTheWindowBelow) {
  TForm* below = MakeForm({0, 0, 700, 600});
  int downs = 0;
  TWndMethod old = below->WindowProc;
  below->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_LBUTTONDOWN) ++downs;
    old(M);
  };
  auto [f, s] = MakeShadowed();
  // 43 px out, where the blur has faded to nothing: not part of the band.
  Drv.Click({300, 100 + 300 + 43});
  Run();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(Rect(f->GetHandle()), TRect(100, 100, 500, 400));
  below->WindowProc = old;
}

TEST_F(ShadowForm, LiveResizeStretchesKeepingCornersThenRebuilds) {
  auto [f, s] = MakeShadowed();
  TKwFormShadow* sh = s->GetShadow();
  TBitmap32 before;
  before.SetSize(sh->GetBitmap().GetWidth(), sh->GetBitmap().GetHeight());
  std::copy_n(sh->GetBitmap().GetBits(), std::size_t(before.GetWidth()) * before.GetHeight(), before.GetBits());
  const int e = sh->GetExt();
  std::unique_ptr<TBitmap32> stretched;
  // Look at the window as the loop ends, before the form rebuilds the shadow.
  TWndMethod old = f->WindowProc;
  // WM_EXITSIZEMOVE arrives before the rebuild, so the pixels captured here are the stretched
  // image shown during the drag.
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_EXITSIZEMOVE) stretched = LayeredPixels(sh->GetWnd());
    old(M);
  };
  Drv.MoveMouse({100 + 404, 100 + 305});
  Drv.Press();
  // Dragging the bottom-right corner by +100,+60 makes the form 500 x 360.
  Drv.MoveMouse({100 + 404 + 100, 100 + 305 + 60});
  Drv.Release();
  Run();
  f->WindowProc = old;
  ASSERT_TRUE(stretched);
  EXPECT_EQ(stretched->GetWidth(), 500 + 2 * e);
  EXPECT_EQ(stretched->GetHeight(), 360 + 2 * e);
  const int sw = stretched->GetWidth(), sh0 = stretched->GetHeight();
  const int bw = before.GetWidth(), bh = before.GetHeight();
  // The four corners come over unscaled; the centre stays clear.
  for (int y = 0; y < e; y += 7)
    for (int x = 0; x < e; x += 7) {
      EXPECT_EQ(stretched->GetPixel(x, y), before.GetPixel(x, y));
      EXPECT_EQ(stretched->GetPixel(sw - e + x, sh0 - e + y), before.GetPixel(bw - e + x, bh - e + y));
      EXPECT_EQ(stretched->GetPixel(sw - e + x, y), before.GetPixel(bw - e + x, y));
      EXPECT_EQ(stretched->GetPixel(x, sh0 - e + y), before.GetPixel(x, bh - e + y));
    }
  EXPECT_EQ(stretched->GetPixel(sw / 2, sh0 / 2), 0u);
  // After the loop the image was rebuilt for the final size.
  EXPECT_EQ(sh->GetBitmap().GetWidth(), 500 + 2 * e);
  EXPECT_EQ(sh->GetLastH(), 360);
}

TEST_F(ShadowForm, QuickSizeChangesBuildOnceAfterTheyStop) {
  auto [f, s] = MakeShadowed();
  TKwFormShadow* sh = s->GetShadow();
  // Two size changes 20 ms of fake time apart. 20 ms after the second there is still no build for
  // width 420. 60 ms later the one build has run.
  f->SetBounds(100, 100, 410, 300);
  Drv.Advance(20);
  f->SetBounds(100, 100, 420, 300);
  Drv.Advance(20);
  EXPECT_NE(sh->GetLastW(), 420) << "coalesced, not yet built";
  Drv.Advance(60);
  EXPECT_EQ(sh->GetLastW(), 420);
}

TEST_F(ShadowForm, TurningTheShadowOffHidesIt) {
  auto [f, s] = MakeShadowed();
  HWND sh = ShadowWnd(s);
  // Turning the shadow off and on shows and hides the window at once, with no message run in
  // between.
  s->SetShadowEnabled(false);
  EXPECT_FALSE(IsWindowVisible(sh));
  s->SetShadowEnabled(true);
  EXPECT_TRUE(IsWindowVisible(sh));
}

}  // namespace
}  // namespace kw::test
