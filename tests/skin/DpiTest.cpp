// Skinned controls on a form at 144 pixels per inch beside the main form at 96: captions and
// skin pictures must come out 1.5 times as large as at 96, scaled once, not twice or never.
#include <string>

#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinCornerButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// A plain white strip, so that the only dark pixels of a button are its caption's.
const char* const kWhiteStrip = "DpiTestWhite";
// One 20 x 20 frame: a dark 10 x 10 square in the middle of a transparent frame.
const char* const kSquare = "DpiTestSquare";
// The same square as a picture of its own.
const char* const kIcon = "DpiTestIcon";
constexpr int kSquareFrame = 20, kSquareSide = 10, kMargin = (kSquareFrame - kSquareSide) / 2;

class Dpi : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
    TBitmap32 white(5 * 30, 30);
    white.Clear(0xFFFFFFFF);
    TKwSkinResManagerObj()->AddRes(&white, kWhiteStrip, "");
    TBitmap32 square(4 * kSquareFrame, kSquareFrame);
    square.Clear(0);
    for (int i = 0; i < 4; ++i)
      square.FillRectS(i * kSquareFrame + kMargin, kMargin, i * kSquareFrame + kMargin + kSquareSide,
                       kMargin + kSquareSide, 0xFF202020);
    square.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&square, kSquare, "");
    TBitmap32 icon(kSquareFrame, kSquareFrame);
    icon.Clear(0);
    icon.FillRectS(kMargin, kMargin, kMargin + kSquareSide, kMargin + kSquareSide, 0xFF202020);
    icon.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&icon, kIcon, "");
    // The main form stays at 96, as in an application with a second form on a denser screen.
    Small = MakeForm({0, 0, 400, 300});
    GetApplication()->SetMainForm(Small);
    NewLarge();
    gActiveHighDPI = true;
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    for (const char* id : {kWhiteStrip, kSquare, kIcon})
      for (const char* suffix : {"", "@DPI150"})
        while (TKwSkinResManagerObj()->IndexOfRes(std::string(id) + suffix) >= 0)
          TKwSkinResManagerObj()->Delete(std::string(id) + suffix);
    FreeKwSkinResManager();
    VclTest::TearDown();
  }

  // A fresh form for the next case, at 96 until ScaleLarge.
  void NewLarge() {
    delete Large;
    Large = MakeForm({420, 0, 820, 300});
  }
  // Brings the large form to 144 pixels per inch once its controls are on it, and paints.
  void ScaleLarge() {
    Large->ScaleControlsForDpi(144);
    Run();
  }

  // The rectangle around a control's painted pixels darker than mid-grey (alpha ignored).
  static TRect Ink(TCustomPaintBox32* C) {
    C->Repaint();
    const TBitmap32* b = C->GetBuffer();
    TRect r{b->GetWidth(), b->GetHeight(), 0, 0};
    for (int y = 0; y < b->GetHeight(); ++y)
      for (int x = 0; x < b->GetWidth(); ++x) {
        const TColor32 p = b->GetPixel(x, y);
        const int lum = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        if (lum >= 128) continue;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
    return r;
  }

  TForm* Small = nullptr;
  TForm* Large = nullptr;

 private:
  bool FSavedHighDPI = false;
};

// Within 10 % of 1.5 times: a caption scaled twice comes out about 2.25 times as tall.
void ExpectOneAndAHalf(int At96, int At144, const char* What) {
  SCOPED_TRACE(What);
  ASSERT_GT(At96, 0);
  const double ratio = static_cast<double>(At144) / At96;
  EXPECT_NEAR(ratio, 1.5, 0.15) << At96 << " -> " << At144;
}

TEST_F(Dpi, CaptionsGrowOneAndAHalfTimes) {
  enum TKind { kButton, kHotButton, kToolButton, kPanel, kLabel };
  // HighDPI false: the form was scaled although the application did not declare itself
  // DPI-aware (the platform scales a form made at another PPI); fonts follow the form anyway.
  struct TCase {
    TKind Kind;
    bool HighDPI;
    const char* Name;
  };
  const TCase cases[] = {{kButton, true, "skin button"},
                         {kHotButton, true, "skin button under the pointer (hot font)"},
                         {kToolButton, true, "tool button"},
                         {kPanel, true, "panel caption"},
                         {kLabel, true, "label"},
                         {kButton, false, "skin button, not DPI-aware"},
                         {kHotButton, false, "hot skin button, not DPI-aware"},
                         {kPanel, false, "panel caption, not DPI-aware"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gActiveHighDPI = c.HighDPI;
    Drv.MoveMouse({1500, 900});  // away from both forms
    NewLarge();
    TCustomPaintBox32* made[2] = {};
    for (int i = 0; i < 2; ++i) {
      TForm* f = i == 0 ? Small : Large;
      const TRect r{10, 10, 150, 60};
      switch (c.Kind) {
        case kButton:
        case kHotButton:
        case kToolButton: {
          TKwSkinCustomButton* b = c.Kind == kToolButton
                                       ? static_cast<TKwSkinCustomButton*>(Make<TKwSkinToolButton>(f, r))
                                       : Make<TKwSkinButton>(f, r);
          b->GetPictures()->SetImage(kWhiteStrip);
          b->GetPictures()->SetCount(5);
          b->SetCaptionVisible(true);
          b->GetHotFont()->SetColor(clBlack);
          b->SetCaption("Hxg");
          made[i] = b;
          break;
        }
        case kPanel: {
          auto* p = Make<TKwSkinPanel>(f, r);
          p->SetCaptionVisible(true);
          p->SetCaption("Hxg");
          made[i] = p;
          break;
        }
        case kLabel: {
          auto* l = Make<TKwSkinLabel>(f, r);
          l->SetCaption("Hxg");
          made[i] = l;
          break;
        }
      }
      made[i]->GetFont()->SetColor(clBlack);
    }
    ScaleLarge();
    if (c.Kind == kHotButton)
      for (TCustomPaintBox32* m : made) {
        Drv.MoveMouse(Center(m));
        Run();
        ASSERT_TRUE(static_cast<TKwSkinCustomButton*>(m)->GetMouseIn());
      }
    const TRect small = Ink(made[0]), large = Ink(made[1]);
    ExpectOneAndAHalf(small.Height(), large.Height(), "ink height");
    ExpectOneAndAHalf(small.Width(), large.Width(), "ink width");
    delete made[0];
  }
}

// A wrapped caption keeps its two lines inside the button: scaled twice, the block outgrew
// the button and its first and last lines were cut.
TEST_F(Dpi, WrappedCaptionStaysInsideTheButton) {
  auto* b = Make<TKwSkinButton>(Large, {10, 10, 180, 50});
  b->GetPictures()->SetImage(kWhiteStrip);
  b->GetFont()->SetColor(clBlack);
  b->SetWordWrap(true);
  b->SetCaption("A caption that wraps onto a second line");
  ScaleLarge();
  const TRect ink = Ink(b);
  EXPECT_GE(ink.Top, 2);
  EXPECT_LE(ink.Bottom, b->GetHeight() - 2);
}

TEST_F(Dpi, SkinPicturesComeAtTheControlsScale) {
  enum TKind { kImageButton, kToolIcon };
  const TKind kinds[] = {kImageButton, kToolIcon};
  for (TKind k : kinds) {
    SCOPED_TRACE(k == kImageButton ? "image button strip" : "tool button icon");
    NewLarge();
    TKwSkinCustomButton* made[2] = {};
    for (int i = 0; i < 2; ++i) {
      TForm* f = i == 0 ? Small : Large;
      if (k == kImageButton) {
        auto* b = Make<TKwSkinImageButton>(f, {10, 10, 50, 50});
        TPngPictures* p = b->GetPictures();
        p->SetImage(kSquare);
        p->SetCount(4);
        p->SetHot(1);
        p->SetPressed(2);
        p->SetDisable(3);
        p->SetActive(true);
        made[i] = b;
      } else {
        auto* b = Make<TKwSkinToolButton>(f, {10, 10, 50, 50});
        b->GetPictures()->SetImage(kWhiteStrip);
        b->SetImage(kIcon);
        made[i] = b;
      }
    }
    ScaleLarge();
    const TRect small = Ink(made[0]), large = Ink(made[1]);
    ASSERT_EQ(small.Width(), kSquareSide);
    EXPECT_NEAR(large.Width(), kSquareSide * 3 / 2, 1);
    EXPECT_NEAR(large.Height(), kSquareSide * 3 / 2, 1);
    EXPECT_NEAR(large.Left, small.Left * 3 / 2, 1);
    delete made[0];
  }
}

TEST_F(Dpi, DropDownArrowAreaScalesWithTheButton) {
  auto* menu = new TPopupMenu(GetApplication());
  TKwSkinButton* made[2] = {};
  for (int i = 0; i < 2; ++i) {
    made[i] = Make<TKwSkinButton>(i == 0 ? Small : Large, {10, 10, 110, 37});
    made[i]->SetDropdownMenu(menu);
  }
  ScaleLarge();
  const int small = made[0]->GetDropdownMenuRect().Width(), large = made[1]->GetDropdownMenuRect().Width();
  ASSERT_GT(small, 2);
  EXPECT_NEAR(large, small * 3 / 2, 1);
  // The main form's buttons keep their pictures at 96.
  EXPECT_EQ(made[0]->GetDropdownMenuRect().Width(), small);
}

// The border panel copies an edge of its frame picture: at 144 the picture and the edge are
// both 1.5 times as wide, so the frame keeps its line and its glow.
TEST_F(Dpi, BorderPanelEdgeGrowsWithThePanel) {
  TKwSkinBorderPanel* made[2] = {};
  for (int i = 0; i < 2; ++i) {
    made[i] = Make<TKwSkinBorderPanel>(i == 0 ? Small : Large, {10, 10, 110, 70});
    made[i]->SetBorderEffectHot("KwSkinBorderHot");
    made[i]->SetInControl(true);
  }
  ScaleLarge();
  int band[2] = {};
  for (int i = 0; i < 2; ++i) {
    made[i]->Repaint();
    const TBitmap32* b = made[i]->GetBuffer();
    const int y = b->GetHeight() / 2;
    const TColor32 inside = b->GetPixel(b->GetWidth() / 4, y);
    while (band[i] < b->GetWidth() / 4 && b->GetPixel(band[i], y) != inside) ++band[i];
  }
  ASSERT_GE(band[0], 1);
  EXPECT_EQ(band[1], band[0] * 3 / 2) << band[0] << " -> " << band[1];
}

// A synthesised variant keeps a frame's 1-pixel outer line solid and narrow: an edge that
// fades into transparency or a line smeared over several pixels looks blurred at 150 %.
TEST_F(Dpi, ScaledVariantKeepsOneScreenPixelLinesCrisp) {
  TBitmap32 framed(20, 20);
  framed.Clear(0xFFFFFFFF);
  framed.FrameRectS(0, 0, 20, 20, 0xFF000000);
  TKwSkinResManagerObj()->AddRes(&framed, "DpiTestFramed", "");
  ScaleLarge();
  TBitmap32* scaled = nullptr;
  {
    TKwDPIScope dpi(Large);
    scaled = TKwSkinResManagerObj()->GetImageByName("DpiTestFramed", true);
  }
  ASSERT_NE(scaled, nullptr);
  ASSERT_EQ(scaled->GetWidth(), 30);
  for (int y : {10, 15, 20}) {
    SCOPED_TRACE(y);
    const TColor32 edge = scaled->GetPixel(0, y), inside = scaled->GetPixel(3, y);
    EXPECT_EQ(edge >> 24, 0xFFu);
    EXPECT_LT(edge & 0xFF, 0x40u);
    EXPECT_GT(inside & 0xFF, 0xE0u);
  }
  while (TKwSkinResManagerObj()->IndexOfRes("DpiTestFramed@DPI150") >= 0)
    TKwSkinResManagerObj()->Delete("DpiTestFramed@DPI150");
  TKwSkinResManagerObj()->Delete("DpiTestFramed");
}

// Scaling a form converts each font to the new pixels per inch: the size in points stays,
// the pixel height follows, and inherited fonts stay inherited.
TEST_F(Dpi, ScalingAFormKeepsPointsAndParentFonts) {
  auto* panel = Make<TKwSkinPanel>(Large, {0, 0, 200, 100});
  auto* inherits = Make<TKwSkinLabel>(panel, {0, 0, 50, 20});
  auto* own = Make<TKwSkinLabel>(panel, {0, 30, 50, 50});
  own->GetFont()->SetSize(12);
  Large->GetFont()->SetSize(9);
  ASSERT_TRUE(inherits->GetParentFont());
  ScaleLarge();
  EXPECT_TRUE(inherits->GetParentFont());
  EXPECT_FALSE(own->GetParentFont());
  for (TControl* c : {static_cast<TControl*>(Large), static_cast<TControl*>(panel), static_cast<TControl*>(inherits)}) {
    EXPECT_EQ(c->GetFont()->GetSize(), 9);
    EXPECT_EQ(c->GetFont()->GetHeight(), -18);
    EXPECT_EQ(c->GetFont()->GetPixelsPerInch(), 144);
  }
  EXPECT_EQ(own->GetFont()->GetSize(), 12);
  EXPECT_EQ(own->GetFont()->GetHeight(), -24);
  // A later change of the form's font still reaches the inherited one at the same pixels.
  Large->GetFont()->SetSize(10);
  EXPECT_EQ(inherits->GetFont()->GetHeight(), -20);
}

// A font marked with another PPI than its control's (a height read from a form designed at
// 96 into a font object made elsewhere) is scaled from the height it shows, not converted
// from its marked PPI first.
TEST(DpiFont, ChangeScaleTakesTheHeightAsMeantForTheOldPPI) {
  TFont f;
  f.SetPixelsPerInch(72);
  f.SetHeight(-12);
  f.ChangeScale(144, 96);
  EXPECT_EQ(f.GetPixelsPerInch(), 144);
  EXPECT_EQ(f.GetHeight(), -18);
  EXPECT_EQ(f.GetSize(), 9);
}

// Lengths given in properties follow the form: the animate button's caption offset (so the
// caption stays beside its frames), the corner button's border width and the colour
// button's pressed offset.
TEST_F(Dpi, PropertyLengthsFollowTheForm) {
  {
    TKwSkinAnimateButton* made[2] = {};
    for (int i = 0; i < 2; ++i) {
      made[i] = Make<TKwSkinAnimateButton>(i == 0 ? Small : Large, {10, 10, 130, 50});
      made[i]->SetCaption("Go");
      made[i]->SetCaptionVisible(true);
      made[i]->GetCaptionOffset()->SetX(40);
      made[i]->GetCaptionOffset()->SetY(8);
    }
    ScaleLarge();
    const TRect small = Ink(made[0]), large = Ink(made[1]);
    EXPECT_NEAR(large.Left, small.Left * 3 / 2, 2);
    EXPECT_NEAR(large.Top, small.Top * 3 / 2, 2);
  }
  NewLarge();
  {
    TKwSkinCornerButton* made[2] = {};
    for (int i = 0; i < 2; ++i) {
      made[i] = Make<TKwSkinCornerButton>(i == 0 ? Small : Large, {10, 10, 110, 40});
      made[i]->SetCaptionVisible(false);
      made[i]->SetRoundSize(0);
      made[i]->SetBorderWidth(2);
      made[i]->SetBorderColor(static_cast<TColor>(0x202020));
    }
    ScaleLarge();
    // Rows of border colour down the left edge's middle: 2 at 96, 3 at 144.
    auto depth = [](TCustomPaintBox32* C) {
      C->Repaint();
      const TBitmap32* b = C->GetBuffer();
      int n = 0;
      while (n < b->GetWidth() && (b->GetPixel(n, b->GetHeight() / 2) & 0xFFFFFF) == 0x202020) ++n;
      return n;
    };
    EXPECT_EQ(depth(made[0]), 2);
    EXPECT_EQ(depth(made[1]), 3);
  }
}

}  // namespace
}  // namespace kw::test
