// The DPI, monitor, rectangle and colour helpers the painted controls share.
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "src/resources/uKwComm.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Test fixture that stores the process-wide gActiveHighDPI flag before each test and puts it back
// afterwards. The cases change the flag, and without the restore a later test would run in
// whatever mode the last case left behind.
class ControlHelpers : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    VclTest::TearDown();
  }
  // Replaces the monitor list with a single primary 1920 x 1080 monitor whose work area is 40 px
  // shorter. With a null control, the helpers take their scale from this monitor's DPI.
  void SetScreenDpi(int Dpi) { Drv.SetMonitors({TMonitorDesc{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, Dpi, true}}); }

 private:
  bool FSavedHighDPI = false;
};

TEST_F(ControlHelpers, ScalingFollowsTheScreenOnlyInHighDPIMode) {
  enum TWhat { wPixels, wFontSize, wScale };
  struct TCase {
    bool HighDPI;
    int Dpi;
    TWhat What;
    int Value;
    double Expected;
  };
  // Scaling multiplies by Dpi / 96 and rounds halves away from zero. Font sizes are scaled and
  // then multiplied by 0.75: for example, 12 at 168 dpi is 21, and 21 x 0.75 = 15.75, which gives
  // 16. With HighDPI off, every value passes through unchanged and the scale is 1.0.
  const TCase cases[] = {
      {true, 144, wPixels, 10, 15},   {false, 144, wPixels, 10, 10}, {true, 120, wPixels, 10, 13},    // 12.5 up
      {true, 120, wPixels, -10, -13}, {true, 96, wPixels, 10, 10},   {true, 120, wFontSize, 9, 8},    // 11 x 0.75
      {false, 120, wFontSize, 9, 9},  {true, 96, wFontSize, 9, 9},   {true, 144, wFontSize, 10, 11},  // 15 x .75
      {true, 168, wFontSize, 12, 16}, {true, 144, wScale, 0, 1.5},   {false, 144, wScale, 0, 1.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.HighDPI << " " << c.Dpi << " " << int(c.What) << " " << c.Value);
    SetScreenDpi(c.Dpi);
    gActiveHighDPI = c.HighDPI;
    switch (c.What) {
      case wPixels: EXPECT_EQ(GetDPIScaledPixels(nullptr, c.Value), c.Expected); break;
      case wFontSize: EXPECT_EQ(GetDPIScaledFontSize(nullptr, c.Value), c.Expected); break;
      case wScale: EXPECT_DOUBLE_EQ(GetDPIScaleValue(nullptr), c.Expected); break;
    }
  }
}

TEST_F(ControlHelpers, ControlScalesByItsOwnPixelsPerInch) {
  SetScreenDpi(96);
  TForm* f = MakeForm();
  // The form now has 192 pixels per inch while the screen stays at 96. The doubled results (10
  // gives 20) show that the helpers read the control's own pixels per inch and not the screen's.
  f->ScaleControlsForDpi(192);
  gActiveHighDPI = true;
  EXPECT_EQ(GetDPIScaledPixels(f, 10), 20);
  EXPECT_EQ(GetDPIScaledPixels(f, TRect{1, 2, 3, 4}), (TRect{2, 4, 6, 8}));
  EXPECT_EQ(GetDPIScaledPixels(f, TPoint{5, -5}), (TPoint{10, -10}));
  // The font keeps its points and takes the control's pixels per inch; a second pass (every
  // paint makes one) must not scale it again.
  TFont font;
  font.SetSize(9);
  for (int pass = 0; pass < 2; ++pass) {
    SetDPIScaledFont(f, &font);
    EXPECT_EQ(font.GetSize(), 9);
    // The height is 9 pt converted to pixels at 192 ppi (9 x 192 / 72 = 24). The negative sign
    // makes it a character height rather than a cell height.
    EXPECT_EQ(font.GetHeight(), -24);
  }
  gActiveHighDPI = false;
  TFont plain;
  plain.SetSize(9);
  SetDPIScaledFont(f, &plain);
  // With HighDPI off, the same 9 pt converts at 96 ppi: 9 x 96 / 72 = 12.
  EXPECT_EQ(plain.GetHeight(), -12);
}

TEST_F(ControlHelpers, FontCopyKeepsTheStyleAndColourOfTheDestination) {
  gActiveHighDPI = true;
  TFont src, dst;
  src.SetSize(14);
  src.SetName("DejaVu Serif");
  src.SetColor(clRed);
  dst.SetStyle({fsBold});
  dst.SetColor(clBlue);
  // In this form of the helper, both arguments are fonts. The size and face name come from src,
  // while dst keeps its own colour and bold style.
  SetDPIScaledFont(&src, &dst);
  EXPECT_EQ(dst.GetSize(), 14);
  EXPECT_EQ(dst.GetName(), "DejaVu Serif");
  EXPECT_EQ(dst.GetColor(), clBlue);
  EXPECT_TRUE(dst.GetStyle().Contains(fsBold));
}

TEST_F(ControlHelpers, MonitorWorkAreaOfTheNearestMonitorOrThePrimary) {
  // The form at x = 1200 lies on the second monitor. With true the helper returns that monitor's
  // work area, which has a 40 px band taken off the top; with false it returns the full monitor
  // rectangle.
  Drv.SetMonitors({TMonitorDesc{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96, true},
                   TMonitorDesc{{1000, 0, 2000, 800}, {1000, 40, 2000, 800}, 96, false}});
  EXPECT_TRUE(CheckMultiMonitors());
  TForm* f = MakeForm({1200, 100, 1500, 300});
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), true), (TRect{1000, 40, 2000, 800}));
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), false), (TRect{1000, 0, 2000, 800}));
  // Once the second monitor is removed, the form's monitor no longer exists, and both calls fall
  // back to the primary monitor.
  Drv.SetMonitors({TMonitorDesc{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96, true}});
  EXPECT_FALSE(CheckMultiMonitors());
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), true), (TRect{0, 0, 1000, 760}));
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), false), (TRect{0, 0, 1000, 800}));
  EXPECT_FALSE(IsHungAppWindowNT(f->GetHandle()));
  EXPECT_FALSE(IsHungAppWindowNT(nullptr));
}

// PointInRect counts all four edges, so (30, 40) is inside. RectInRect accepts the left and top
// edges but needs the inner Right and Bottom strictly less than the outer ones. IsNullRect holds
// when the width or the height is zero or negative.
TEST(RectHelpers, EdgeRules) {
  const TRect r{10, 20, 30, 40};
  struct TPointCase {
    TPoint P;
    bool In;
  };
  const TPointCase points[] = {{{10, 20}, true},  {{30, 40}, true}, {{30, 25}, true},
                               {{31, 25}, false}, {{9, 25}, false}, {{20, 41}, false}};
  for (const auto& c : points) EXPECT_EQ(PointInRect(r, c.P), c.In) << c.P.X << "," << c.P.Y;

  struct TRectCase {
    TRect R1;
    bool In;
  };
  const TRectCase rects[] = {
      {{11, 21, 29, 39}, true},
      {{10, 20, 29, 39}, true},   // top-left edges count
      {{10, 20, 30, 40}, false},  // bottom-right corner on the excluded edges
      {{11, 21, 31, 39}, false},
  };
  for (const auto& c : rects) EXPECT_EQ(RectInRect(c.R1, r), c.In) << c.R1.Right << "," << c.R1.Bottom;

  EXPECT_TRUE(IsNullRect({5, 5, 5, 50}));
  EXPECT_TRUE(IsNullRect({5, 5, 50, 5}));
  EXPECT_TRUE(IsNullRect({5, 5, 4, 50}));
  EXPECT_FALSE(IsNullRect({5, 5, 6, 6}));
  // Banker's rounding at work: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2, -0.5 gives 0, and in the
  // next line -1.5 gives -2.
  EXPECT_EQ(IntRect({0.5, 1.5, 2.5, -0.5}), (TRect{0, 2, 2, 0}));  // halves to even
  EXPECT_EQ(IntRect({0.49, 1.51, -1.5, 3.6}), (TRect{0, 2, -2, 4}));
  TRect moved = r;
  IncRect(moved, -10, 5);
  EXPECT_EQ(moved, (TRect{0, 25, 20, 45}));
  EXPECT_DOUBLE_EQ(RectWidth(TFloatRect{0.5, 0, 3.0, 1}), 2.5);
  std::uint8_t R = 0, G = 0, B = 0;
  // Red is read from the low byte: 0x00332211 gives R 0x11, G 0x22 and B 0x33.
  TColor2RGB(0x00332211, R, G, B);
  EXPECT_EQ(R, 0x11);
  EXPECT_EQ(G, 0x22);
  EXPECT_EQ(B, 0x33);
}

TEST(IntStrings, PiecesOfFiveCharactersMustReadAsIntegers) {
  struct TCase {
    const char* S;
    bool Int;
  };
  // Empty text, a lone minus, a leading space or a letter anywhere all fail. A leading minus
  // passes, and so does a minus after five digits, but a minus after four digits ("1234-") fails.
  const TCase cases[] = {{"1234567890", true}, {"", false},     {"7", true},          {"123456", true},
                         {"12a45", false},     {"-1234", true}, {"12345-6789", true}, {"1234-", false},
                         {"-", false},         {" 12", false},  {"123456789x", false}};
  for (const auto& c : cases) EXPECT_EQ(IsIntString(c.S), c.Int) << '"' << c.S << '"';
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// Stand-ins named like the package's controls.
class TKwSkinPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
};
// These classes have the same body as TPlainBox and differ only in class name. Which controls lose
// their style elements therefore depends on the name and the window kind alone.
class TKwSkinCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
};
class TKwSkinLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};
class TPlainBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
};

// The package's controls lose their style elements through windowed parents of any kind;
// other controls, and windowless children, keep theirs.
TEST_F(ControlHelpers, DisableVclStylesReachesThePackagesWindowedControls) {
  TForm* f = MakeForm();
  auto* plain = Make<TPlainBox>(f, {0, 0, 100, 100});
  auto* panel = Make<TKwSkinPanel>(f, {0, 0, 80, 80});
  // The panel sits inside a windowed parent that does not belong to the package, and the check box
  // sits one level deeper. DisableVclStyles has to walk through both levels to reach them.
  panel->SetParent(plain);
  auto* check = Make<TKwSkinCheckBox>(f, {0, 0, 20, 20});
  check->SetParent(panel);
  auto* label = Make<TKwSkinLabel>(f, {0, 0, 20, 20});
  label->SetParent(panel);
  DisableVclStyles(f);
  EXPECT_TRUE(panel->GetStyleElements().Empty());
  EXPECT_TRUE(check->GetStyleElements().Empty());
  EXPECT_FALSE(plain->GetStyleElements().Empty());
  EXPECT_FALSE(f->GetStyleElements().Empty());
  EXPECT_FALSE(label->GetStyleElements().Empty());
}

// Windowless children painted through memory: each lands at its position plus the offset; a
// child marked by magenta at its top-left is left out; paint-copy state is passed on and
// taken back.
TEST_F(ControlHelpers, PaintControlsCopiesChildrenFromMemory) {
  TForm* f = MakeForm();
  // Fills the whole box with c. When sawCopy is given, it also records whether csPaintCopy was set
  // on the box at the moment it painted.
  auto paintWith = [&](TPaintBox* b, TColor c, bool* sawCopy) {
    b->SetOnPaint([=](TObject*) {
      if (sawCopy) *sawCopy = b->GetControlState().Contains(csPaintCopy);
      b->GetCanvas()->GetBrush()->SetColor(c);
      b->GetCanvas()->FillRect({0, 0, b->GetWidth(), b->GetHeight()});
    });
  };
  bool sawCopy = false;
  auto* red = Make<TPaintBox>(f, {10, 10, 30, 30});
  paintWith(red, clRed, &sawCopy);
  auto* marked = Make<TPaintBox>(f, {50, 10, 70, 30});
  // A magenta pixel at the top-left of this child is the mark that makes PaintControls leave it
  // out.
  paintWith(marked, TColor(0xFF00FF), nullptr);
  auto* hidden = Make<TPaintBox>(f, {80, 10, 100, 30});
  paintWith(hidden, clRed, nullptr);
  hidden->SetVisible(false);
  HDC dc = CreateCompatibleDC(nullptr);
  // A 200 x 100 32-bit bitmap is selected into a memory DC, and px gives direct access to its
  // pixels. Clearing it to white means any pixel a child did not paint reads 0xFFFFFFFF.
  HBITMAP bmp = CreateBitmap32(200, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  TBitmap32* px = GetBitmap32(bmp);
  px->Clear(0xFFFFFFFFu);
  // The flag is set on the form only for the duration of the call. The later checks show it
  // reached the child while painting and was taken off it afterwards.
  f->SetControlState(f->GetControlState() + TControlState{csPaintCopy});
  // The {5, 0} offset shifts every child right by 5 px, so the red box at (10, 10) lands at (15,
  // 10).
  PaintControls(dc, f, false, nullptr, {5, 0});
  f->SetControlState(f->GetControlState() - TControlState{csPaintCopy});
  EXPECT_EQ(px->GetPixel(16, 12), 0xFFFF0000u);  // red at (10, 10) + (5, 0)
  EXPECT_EQ(px->GetPixel(12, 12), 0xFFFFFFFFu);  // left of it
  EXPECT_EQ(px->GetPixel(60, 20), 0xFFFFFFFFu);  // the marked child stays out
  EXPECT_EQ(px->GetPixel(90, 20), 0xFFFFFFFFu);  // hidden
  EXPECT_TRUE(sawCopy);
  EXPECT_FALSE(red->GetControlState().Contains(csPaintCopy));
  // The previous object is selected back into the DC before the bitmap is deleted, so the bitmap
  // is no longer in use by the DC when it goes.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kw::test
