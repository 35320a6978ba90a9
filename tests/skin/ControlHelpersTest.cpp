// The DPI, monitor, rectangle and colour helpers the painted controls share.
#include <string>

#include "src/resources/uKwComm.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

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
  f->ScaleControlsForDpi(192);
  gActiveHighDPI = true;
  EXPECT_EQ(GetDPIScaledPixels(f, 10), 20);
  EXPECT_EQ(GetDPIScaledPixels(f, TRect{1, 2, 3, 4}), (TRect{2, 4, 6, 8}));
  EXPECT_EQ(GetDPIScaledPixels(f, TPoint{5, -5}), (TPoint{10, -10}));
  TFont font;
  font.SetSize(9);
  SetDPIScaledFont(f, &font);
  EXPECT_EQ(font.GetSize(), 18);
  gActiveHighDPI = false;
  SetDPIScaledFont(f, &font);
  EXPECT_EQ(font.GetSize(), 18);
}

TEST_F(ControlHelpers, FontCopyKeepsTheStyleAndColourOfTheDestination) {
  gActiveHighDPI = true;
  TFont src, dst;
  src.SetSize(14);
  src.SetName("DejaVu Serif");
  src.SetColor(clRed);
  dst.SetStyle({fsBold});
  dst.SetColor(clBlue);
  SetDPIScaledFont(&src, &dst);
  EXPECT_EQ(dst.GetSize(), 14);
  EXPECT_EQ(dst.GetName(), "DejaVu Serif");
  EXPECT_EQ(dst.GetColor(), clBlue);
  EXPECT_TRUE(dst.GetStyle().Contains(fsBold));
}

TEST_F(ControlHelpers, MonitorWorkAreaOfTheNearestMonitorOrThePrimary) {
  Drv.SetMonitors({TMonitorDesc{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96, true},
                   TMonitorDesc{{1000, 0, 2000, 800}, {1000, 40, 2000, 800}, 96, false}});
  EXPECT_TRUE(CheckMultiMonitors());
  TForm* f = MakeForm({1200, 100, 1500, 300});
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), true), (TRect{1000, 40, 2000, 800}));
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), false), (TRect{1000, 0, 2000, 800}));
  Drv.SetMonitors({TMonitorDesc{{0, 0, 1000, 800}, {0, 0, 1000, 760}, 96, true}});
  EXPECT_FALSE(CheckMultiMonitors());
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), true), (TRect{0, 0, 1000, 760}));
  EXPECT_EQ(GetMonitorWorkArea(f->GetHandle(), false), (TRect{0, 0, 1000, 800}));
  EXPECT_FALSE(IsHungAppWindowNT(f->GetHandle()));
  EXPECT_FALSE(IsHungAppWindowNT(nullptr));
}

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
  EXPECT_EQ(IntRect({0.5, 1.5, 2.5, -0.5}), (TRect{0, 2, 2, 0}));  // halves to even
  EXPECT_EQ(IntRect({0.49, 1.51, -1.5, 3.6}), (TRect{0, 2, -2, 4}));
  TRect moved = r;
  IncRect(moved, -10, 5);
  EXPECT_EQ(moved, (TRect{0, 25, 20, 45}));
  EXPECT_DOUBLE_EQ(RectWidth(TFloatRect{0.5, 0, 3.0, 1}), 2.5);
  std::uint8_t R = 0, G = 0, B = 0;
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
  const TCase cases[] = {{"1234567890", true}, {"", false},     {"7", true},          {"123456", true},
                         {"12a45", false},     {"-1234", true}, {"12345-6789", true}, {"1234-", false},
                         {"-", false},         {" 12", false},  {"123456789x", false}};
  for (const auto& c : cases) EXPECT_EQ(IsIntString(c.S), c.Int) << '"' << c.S << '"';
}

}  // namespace
}  // namespace kw::test
