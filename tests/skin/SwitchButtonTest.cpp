// The switch button on the headless window system: the strip frame for each state (solid
// test strips), toggling by press and by Space with and without CanFocused, the caption's
// place on either side, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/CanvasText.h"
#include "src/composite/uKwSkinSwitchButton.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Frame colours: [checked][normal, hot, pressed].
constexpr TColor32 kFrames[2][3] = {{0xFFE03030, 0xFF30C030, 0xFF3050E0}, {0xFFE0C020, 0xFF20C0C0, 0xFFC020C0}};
// Resource names SetUp registers for the OFF and ON strips; the index is the checked flag, so
// kStrips[on] is drawn with the colours in kFrames[on].
const char* const kStrips[2] = {"SwitchTestOff", "SwitchTestOn"};
// Each strip holds three frames side by side (normal, hot, pressed), so it is 3 * 20 = 60 pixels
// wide and 12 tall.
constexpr int kFrameW = 20, kFrameH = 12;

// Fixture: registers both strips, places one switch at 10,10 on a fresh form, and counts OnChanged
// calls in Changed.
class SwitchButton : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    for (int on = 0; on < 2; ++on) {
      TBitmap32 strip(3 * kFrameW, kFrameH);
      // Frame i fills x from i*20 to (i+1)*20; for example, the pressed frame (i = 2) spans
      // 40..60. The middle pixel of any frame is therefore one solid colour.
      for (int i = 0; i < 3; ++i) strip.FillRectS(i * kFrameW, 0, (i + 1) * kFrameW, kFrameH, kFrames[on][i]);
      strip.SetDrawMode(dmBlend);
      TKwSkinResManagerObj()->AddRes(&strip, kStrips[on], "");
    }
    Form = MakeForm();
    // The bounds give a 140x20 control; CaptionBeforeOrAfterTheFrame relies on the 20 px height
    // for its vertical-centring check.
    Sw = Make<TKwSkinSwitchButton>(Form, {10, 10, 150, 30});
    Sw->GetImageOFF()->SetImage(kStrips[0]);
    Sw->GetImageON()->SetImage(kStrips[1]);
    Sw->SetOnChanged([this](TObject*) { ++Changed; });
    // Lets the form paint, so the buffer holds a drawn frame before the first Shown().
    Run();
  }
  void TearDown() override {
    VclTest::TearDown();
    // Removes every entry under each strip name, not just one, before the manager is freed.
    for (const char* s : kStrips)
      while (TKwSkinResManagerObj()->IndexOfRes(s) >= 0) TKwSkinResManagerObj()->Delete(s);
    FreeKwSkinResManager();
  }
  // The state shown: {checked, frame} from the colour in the middle of the frame.
  std::pair<int, int> Shown() {
    // Samples the centre of FrameRect in the control's own buffer. Near allows for blend rounding.
    // A colour matching no frame returns {-1, -1}, which fails any expected pair.
    const TRect r = Sw->FrameRect();
    const TColor32 p = Sw->GetBuffer()->GetPixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    for (int on = 0; on < 2; ++on)
      for (int i = 0; i < 3; ++i)
        if (Near(p, kFrames[on][i])) return {on, i};
    return {-1, -1};
  }

  TForm* Form = nullptr;
  TKwSkinSwitchButton* Sw = nullptr;
  // Reset by tests that count changes per case.
  int Changed = 0;
};

// The toggle happens on press, not release: hover gives hot (0,1); press gives checked, one change
// and the pressed frame (1,2); release gives hot (1,1) with focus; leaving gives normal (1,0) with
// no second change.
TEST_F(SwitchButton, PressToggleShowsEachStateFrame) {
  EXPECT_EQ(Shown(), std::make_pair(0, 0));
  const TPoint at = Sw->ClientToScreen({Sw->FrameRect().Left + 5, Sw->GetHeight() / 2});
  Drv.MoveMouse(at);
  Run();
  EXPECT_EQ(Shown(), std::make_pair(0, 1));
  Drv.Press();
  Run();
  EXPECT_TRUE(Sw->GetChecked());
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Shown(), std::make_pair(1, 2));
  Drv.Release();
  Run();
  EXPECT_EQ(Shown(), std::make_pair(1, 1));
  EXPECT_TRUE(Sw->Focused());
  // Form point 300,300 lies outside the switch, which spans 10..150 by 10..30.
  Drv.MoveMouse(Form->ClientToScreen({300, 300}));
  Run();
  EXPECT_EQ(Shown(), std::make_pair(1, 0));
  EXPECT_EQ(Changed, 1);
}

TEST_F(SwitchButton, SpaceAndFocusFollowCanFocused) {
  struct TCase {
    bool CanFocused;
    bool FocusedByPress;
    int ToggledBySpace;
  };
  const TCase cases[] = {{true, true, 1}, {false, false, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CanFocused);
    // A second switch takes focus first, so any focus Sw has afterwards comes from the press. It
    // is deleted at the end of each pass.
    auto* other = Make<TKwSkinSwitchButton>(Form, {10, 50, 60, 70});
    other->SetFocus();
    Sw->SetCanFocused(c.CanFocused);
    Changed = 0;
    Drv.Click(Center(Sw));
    Run();
    EXPECT_EQ(Changed, 1);
    EXPECT_EQ(Sw->Focused(), c.FocusedByPress);
    Sw->SetFocus();  // however it got there, Space acts only with CanFocused
    Run();
    Drv.KeyPress(VK_SPACE);
    Run();
    EXPECT_EQ(Changed, 1 + c.ToggledBySpace);
    delete other;
  }
}

TEST_F(SwitchButton, CaptionBeforeOrAfterTheFrame) {
  Sw->SetCaptionVisible(true);
  TFont font;
  CopyFont(Sw->GetFont(), &font);
  // Unchecked, the switch shows the OFF caption. The frame starts after a 4 px margin, the caption
  // width and a 6 px gap; a 24 px caption would put it at 34.
  const int offW = CanvasTextExtent(font, "关闭").cx;
  EXPECT_EQ(Sw->FrameRect().Left, 4 + offW + 6);
  Sw->SetCaptionAlign(sbcaRigth);
  // With sbcaRigth the caption follows the frame, so the frame moves to x = 0.
  EXPECT_EQ(Sw->FrameRect().Left, 0);
  Sw->SetCaptionVisible(false);
  Sw->SetCaptionAlign(sbcaLeft);
  EXPECT_EQ(Sw->FrameRect().Left, 0);
  // With no caption, the 12 px frame is centred in the 20 px height: (20 - 12) / 2 = 4.
  EXPECT_EQ(Sw->FrameRect().Top, (20 - kFrameH) / 2);
}

TEST_F(SwitchButton, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinSwitchButton
    Left = 5
    Top = 5
    Width = 80
    Height = 18
    CanFocused = False
    Checked = True
    CaptionVisible = True
    CaptionON = 'On'
    CaptionAlign = sbcaRigth
  end
end
)";
  std::string text = kText;
  // Pass 0 reads the literal text; pass 1 reads what pass 0 wrote, so each property must survive
  // the round trip.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* s = dynamic_cast<TKwSkinSwitchButton*>(f->FindComponent("S"));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->GetCanFocused());
    EXPECT_TRUE(s->GetChecked());
    EXPECT_EQ(s->GetCaptionON(), "On");
    // CaptionOFF and ImageON do not appear in the text, so they must come back at their defaults.
    EXPECT_EQ(s->GetCaptionOFF(), "关闭");
    EXPECT_EQ(s->GetCaptionAlign(), sbcaRigth);
    EXPECT_EQ(s->GetImageON()->GetImage(), "KwSkinSwitch_on");
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
