// Skinned check and radio boxes on the headless window system: the strip frame of every
// state (solid test strips), right-to-left placement, the greyed caption, radio groups across
// groups and parents, the events of clicks, Space held down, accelerators, the set-check
// message, actions and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/controls/uKwSkinCheckBox.h"
#include "src/controls/uKwSkinRadioBox.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor32 kFrames[4] = {0xFFE03030, 0xFF30C030, 0xFF3050E0, 0xFFE0C020};
const char* const kStrip = "CheckTestStrip";

class CheckRadio : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    TBitmap32 strip(4 * 17, 17);
    for (int i = 0; i < 4; ++i) strip.FillRectS(i * 17, 0, (i + 1) * 17, 17, kFrames[i]);
    strip.SetDrawMode(dmBlend);
    TKwSkinResManagerObj()->AddRes(&strip, kStrip, "");
    Form = MakeForm();
  }
  void TearDown() override {
    VclTest::TearDown();
    while (TKwSkinResManagerObj()->IndexOfRes(kStrip) >= 0) TKwSkinResManagerObj()->Delete(kStrip);
    FreeKwSkinResManager();
  }
  template <typename T>
  T* MakeBox(TWinControl* Parent, TRect R, const std::string& Caption = "Box") {
    auto* b = Make<T>(Parent, R);
    b->SetPictures(kStrip);
    b->SetCaption(Caption);
    return b;
  }
  static TColor32 Px(TKwSkinCustomControl* C, int X, int Y) { return C->GetBuffer()->GetPixel(X, Y); }
  // The frame shown: the strip colour at the box's middle.
  static int FrameAt(TKwSkinCustomControl* C, int X) {
    const TColor32 p = Px(C, X, C->GetHeight() / 2);
    for (int i = 0; i < 4; ++i)
      if (Near(p, kFrames[i])) return i;
    return -1;
  }
  // The darkest pixel of a rectangle (the ink of a caption).
  static TColor32 Darkest(TKwSkinCustomControl* C, TRect R) {
    TColor32 best = 0xFFFFFFFF;
    int bestSum = 3 * 255 + 1;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const TColor32 p = Px(C, x, y);
        const int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
        if (sum < bestSum) bestSum = sum, best = p;
      }
    return best;
  }

  TForm* Form = nullptr;
};

// ---- frames -----------------------------------------------------------------------------------

// The frame for each state: check boxes go 0 / 1 hot / 2 checked / 3 checked hot, radio boxes
// 0 / 3 hot / 1 checked / 2 checked hot. No disabled frame: a disabled box keeps its frame.
TEST_F(CheckRadio, FrameForEachState) {
  struct TCase {
    bool Radio, Checked, Hovered, Enabled;
    int Frame;
  };
  const TCase cases[] = {
      {false, false, false, true, 0}, {false, false, true, true, 1},  {false, true, false, true, 2},
      {false, true, true, true, 3},   {false, true, false, false, 2}, {true, false, false, true, 0},
      {true, false, true, true, 3},   {true, true, false, true, 1},   {true, true, true, true, 2},
      {true, true, false, false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Radio ? "radio" : "check") << " checked " << c.Checked << " hovered "
                                    << c.Hovered << " enabled " << c.Enabled);
    TKwSkinCustomControl* box;
    if (c.Radio) {
      auto* r = MakeBox<TKwSkinRadioBox>(Form, {20, 20, 140, 40});
      r->SetChecked(c.Checked);
      box = r;
    } else {
      auto* k = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 140, 40});
      k->SetChecked(c.Checked);
      box = k;
    }
    box->SetEnabled(c.Enabled);
    Drv.MoveMouse(c.Hovered ? Center(box) : TPoint{5, 5});
    Run();
    EXPECT_EQ(FrameAt(box, 8), c.Frame);
    delete box;
    Drv.MoveMouse({5, 5});
    Run();
  }
}

// Left to right the box sits at the left edge and the caption after a 3-pixel gap; right to
// left at the right edge with the caption right-aligned before it. A disabled caption is
// greyed to 0xD1D1D1.
TEST_F(CheckRadio, PlacementAndGreyedCaption) {
  struct TCase {
    const char* Name;
    bool Radio;
    TBiDiMode Mode;
    bool Enabled;
  };
  const TCase cases[] = {
      {"check ltr", false, bdLeftToRight, true},      {"check rtl", false, bdRightToLeft, true},
      {"radio rtl", true, bdRightToLeft, true},       {"check disabled", false, bdLeftToRight, false},
      {"radio disabled", true, bdLeftToRight, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKwSkinCustomControl* box;
    if (c.Radio) {
      auto* r = MakeBox<TKwSkinRadioBox>(Form, {20, 20, 220, 40}, "MMMM");
      r->SetBiDiMode(c.Mode);
      box = r;
    } else {
      auto* k = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 220, 40}, "MMMM");
      k->SetBiDiMode(c.Mode);
      box = k;
    }
    box->SetEnabled(c.Enabled);
    Run();
    const int W = box->GetWidth();
    const bool rtl = c.Mode == bdRightToLeft;
    EXPECT_EQ(FrameAt(box, rtl ? W - 9 : 8), 0);
    EXPECT_EQ(FrameAt(box, rtl ? 8 : W - 9), -1);
    // The caption lies next to the box, at the side given by the reading order.
    const TRect near = rtl ? TRect{W - 120, 0, W - 17, 20} : TRect{17, 0, 120, 20};
    const TRect far = rtl ? TRect{0, 0, 60, 20} : TRect{W - 60, 0, W, 20};
    const TColor32 ink = Darkest(box, near);
    EXPECT_TRUE(Near(Darkest(box, far), Px(box, rtl ? 2 : W - 2, 2), 0)) << "nothing drawn far from the box";
    if (c.Enabled)
      EXPECT_LT(ink & 0xFF, 0x60u);
    else
      EXPECT_TRUE(Near(ink, 0xFFD1D1D1, 3));
    delete box;
  }
}

// ---- radio groups -----------------------------------------------------------------------------

// Checking a radio box unchecks the boxes of its group on its parent only; each box that
// changes raises OnChanged. A click that checks raises OnChanged at the press and OnClick
// once; a click on a checked box and a change in code raise no OnClick.
TEST_F(CheckRadio, RadioGroupsAcrossGroupsAndParents) {
  auto* p1 = Make<TPanel>(Form, {10, 10, 200, 150});
  auto* p2 = Make<TPanel>(Form, {210, 10, 390, 150});
  struct TBox {
    const char* Name;
    TWinControl* Parent;
    int Group, Top;
    TKwSkinRadioBox* Box = nullptr;
    int Changed = 0, Clicks = 0;
  };
  TBox boxes[] = {{"a0", p1, 0, 10}, {"b0", p1, 0, 40}, {"c0", p1, 0, 70}, {"d1", p1, 1, 100}, {"e0", p2, 0, 10}};
  for (TBox& b : boxes) {
    b.Box = MakeBox<TKwSkinRadioBox>(b.Parent, {10, b.Top, 150, b.Top + 20}, b.Name);
    b.Box->SetGroupIndex(b.Group);
  }
  boxes[3].Box->SetChecked(true);
  boxes[4].Box->SetChecked(true);
  boxes[1].Box->SetChecked(true);
  for (TBox& b : boxes) {
    b.Box->SetOnChanged([&b](TObject*) { ++b.Changed; });
    b.Box->SetOnClick([&b](TObject*) { ++b.Clicks; });
  }
  Run();
  auto state = [&] {
    std::string s;
    for (TBox& b : boxes) s += b.Box->GetChecked() ? '1' : '0';
    return s;
  };
  auto counts = [&] {
    std::string s;
    for (TBox& b : boxes) s += std::to_string(b.Changed) + "/" + std::to_string(b.Clicks) + " ";
    return s;
  };
  EXPECT_EQ(state(), "01011");

  Drv.MoveMouse(Center(boxes[0].Box));
  Drv.Press();
  Run();
  EXPECT_EQ(state(), "10011");
  EXPECT_EQ(counts(), "1/0 1/0 0/0 0/0 0/0 ");  // changed at the press, no click yet
  Drv.Release();
  Run();
  EXPECT_EQ(counts(), "1/1 1/0 0/0 0/0 0/0 ");

  Drv.Click(Center(boxes[0].Box));
  Run();
  EXPECT_EQ(counts(), "1/1 1/0 0/0 0/0 0/0 ") << "clicking the checked box raises nothing";

  boxes[2].Box->SetChecked(true);
  EXPECT_EQ(state(), "00111");
  EXPECT_EQ(counts(), "2/1 1/0 1/0 0/0 0/0 ") << "a change in code raises no click";
}

// ---- keys ---------------------------------------------------------------------------------------

// Space held down (the key repeating) toggles a check box once, on release.
TEST_F(CheckRadio, SpaceHeldDownTogglesOnce) {
  auto* box = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 140, 40});
  int changed = 0;
  box->SetOnChanged([&](TObject*) { ++changed; });
  box->SetFocus();
  Run();
  for (int i = 0; i < 5; ++i) Drv.KeyDown(VK_SPACE);
  Run();
  EXPECT_FALSE(box->GetChecked());
  Drv.KeyUp(VK_SPACE);
  Run();
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(changed, 1);
  Drv.KeyPress(VK_SPACE);
  Run();
  EXPECT_FALSE(box->GetChecked());
  EXPECT_EQ(changed, 2);

  // A radio box checks itself on Space; holding it changes nothing more.
  auto* radio = MakeBox<TKwSkinRadioBox>(Form, {20, 60, 140, 80});
  int radioChanged = 0;
  radio->SetOnChanged([&](TObject*) { ++radioChanged; });
  radio->SetFocus();
  Run();
  for (int i = 0; i < 3; ++i) Drv.KeyDown(VK_SPACE);
  Drv.KeyUp(VK_SPACE);
  Run();
  EXPECT_TRUE(radio->GetChecked());
  EXPECT_EQ(radioChanged, 1);
}

// Space that went down on another control does not toggle a box that gets the focus before
// the release.
TEST_F(CheckRadio, SpaceReleaseWithoutItsPressDoesNothing) {
  auto* other = MakeBox<TKwSkinRadioBox>(Form, {20, 60, 140, 80});
  auto* box = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 140, 40});
  other->SetFocus();
  Run();
  Drv.KeyDown(VK_SPACE);
  Run();
  box->SetFocus();
  Run();
  Drv.KeyUp(VK_SPACE);
  Run();
  EXPECT_FALSE(box->GetChecked());
}

// An accelerator moves the focus to the box and leaves its state; the set-check message
// answers the state without applying the request.
TEST_F(CheckRadio, AcceleratorAndSetCheckMessage) {
  auto* other = MakeBox<TKwSkinCheckBox>(Form, {20, 60, 140, 80}, "Other");
  auto* box = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 140, 40}, "&Accept");
  auto* radio = MakeBox<TKwSkinRadioBox>(Form, {20, 100, 140, 120}, "&Radio");
  other->SetFocus();
  Run();
  EXPECT_NE(Form->Perform(CM_DIALOGCHAR, 'A', 0), 0);
  Run();
  EXPECT_TRUE(box->Focused());
  EXPECT_FALSE(box->GetChecked());
  EXPECT_NE(Form->Perform(CM_DIALOGCHAR, 'r', 0), 0);
  Run();
  EXPECT_TRUE(radio->Focused());
  EXPECT_FALSE(radio->GetChecked());
  EXPECT_EQ(Form->Perform(CM_DIALOGCHAR, 'z', 0), 0);

  EXPECT_EQ(box->Perform(BM_SETCHECK, 1, 0), 0);
  EXPECT_FALSE(box->GetChecked());
  box->SetChecked(true);
  EXPECT_EQ(box->Perform(BM_SETCHECK, 0, 0), 1);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(radio->Perform(BM_SETCHECK, 1, 0), 0);
  EXPECT_FALSE(radio->GetChecked());
}

// ---- clicks and actions ---------------------------------------------------------------------------

// A click toggles the check box at the press and raises OnClick once at the release; setting
// the state it has raises nothing; an action's Checked shows on the box and a click runs it.
TEST_F(CheckRadio, CheckBoxClicksAndActions) {
  auto* box = MakeBox<TKwSkinCheckBox>(Form, {20, 20, 140, 40});
  int changed = 0, clicks = 0;
  box->SetOnChanged([&](TObject*) { ++changed; });
  box->SetOnClick([&](TObject*) { ++clicks; });
  Run();
  Drv.Click(Center(box));
  Run();
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->Focused());
  box->SetChecked(true);
  EXPECT_EQ(changed, 1);

  auto* act = new TAction(Form);
  int executed = 0;
  act->SetOnExecute([&](TObject*) { ++executed; });
  act->SetCaption("Act");
  act->SetChecked(true);
  auto* acting = MakeBox<TKwSkinCheckBox>(Form, {20, 60, 140, 80});
  acting->SetAction(act);
  EXPECT_TRUE(acting->GetChecked());
  EXPECT_EQ(acting->GetCaption(), "Act");
  act->SetChecked(false);
  EXPECT_FALSE(acting->GetChecked());
  Run();
  Drv.Click(Center(acting));
  Run();
  EXPECT_EQ(executed, 1);
  // A freed action leaves the box working on its own.
  delete act;
  EXPECT_EQ(acting->GetAction(), nullptr);
  const bool before = acting->GetChecked();
  Drv.Click(Center(acting));
  Run();
  EXPECT_NE(acting->GetChecked(), before);
  EXPECT_EQ(executed, 1);
}

// ---- form file ---------------------------------------------------------------------------------------

TEST_F(CheckRadio, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object C: TKwSkinCheckBox
    Left = 5
    Top = 5
    Width = 113
    Height = 17
    Caption = 'Check'
    Pictures = 'KwSkinCheckBox'
    Checked = True
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
  end
  object R: TKwSkinRadioBox
    Left = 5
    Top = 30
    Width = 113
    Height = 17
    Caption = 'Radio'
    Pictures = 'KwSkinRadiobtn'
    GroupIndex = 3
    TabStop = False
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* c = dynamic_cast<TKwSkinCheckBox*>(f->FindComponent("C"));
    auto* r = dynamic_cast<TKwSkinRadioBox*>(f->FindComponent("R"));
    ASSERT_TRUE(c && r);
    EXPECT_TRUE(c->GetChecked());
    EXPECT_EQ(c->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(c->GetTabStop());
    EXPECT_EQ(r->GetGroupIndex(), 3);
    EXPECT_FALSE(r->GetTabStop());
    EXPECT_FALSE(r->GetChecked());
    text = ComponentToText(f);
    EXPECT_NE(text.find("Pictures = 'KwSkinRadiobtn'"), std::string::npos) << text;
    EXPECT_EQ(text.find("GroupIndex = 0"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
