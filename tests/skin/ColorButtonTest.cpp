// The colour and corner buttons as controls on the headless window system: the face colour
// of each state, the icon swap, the disabled caption, the focus frame, the rounded window
// region, form-file streaming, and a sheet of every state for people to look at.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/controls/uKwSkinCornerButton.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor32 kBlue = 0xFF0000FF;

enum TState { stNormal, stHot, stDown, stDisabled };

class ColorButton : public VclTest {
 protected:
  TForm* BlueForm() {
    TForm* f = MakeForm();
    f->SetColor(clBlue);
    return f;
  }
  static void Enter(TKwSkinCustomButton* B, TState S) {
    if (S == stHot) B->Perform(CM_MOUSEENTER);
    if (S == stDown) B->SetDown(true);
    if (S == stDisabled) B->SetEnabled(false);
  }
  static TColor32 Px(TCustomPaintBox32* C, int X, int Y) { return C->GetBuffer()->GetPixel(X, Y); }
  // Solid square icons served by the resource manager's lookup hook, so that the shared
  // default store stays as it was.
  void ServeIcons(std::initializer_list<std::pair<const char*, TColor32>> Icons) {
    for (const auto& [name, color] : Icons) {
      auto b = std::make_unique<TBitmap32>(6, 6);
      b->Clear(color);
      FIcons[name] = std::move(b);
    }
    TKwSkinResManagerObj()->SetOnGetImage([this](TObject*, const std::string& ResID, TBitmap32*& Image) {
      if (auto it = FIcons.find(ResID); it != FIcons.end()) Image = it->second.get();
    });
  }
  // The buttons' strips bring the process-wide manager to life; it goes again with the test, so
  // that later tests that reload the default skin do not meet a manager bound to old stores.
  void TearDown() override {
    VclTest::TearDown();
    FreeKwSkinResManager();
  }
  std::map<std::string, std::unique_ptr<TBitmap32>> FIcons;
};

// The face shows the state colour (hot before down, grey when disabled) under Alpha, over the
// parent's blue.
TEST_F(ColorButton, FaceColourPerState) {
  struct TCase {
    bool Corner;
    TState State;
    std::uint8_t Alpha;
    TColor32 Expected;
  };
  const TCase cases[] = {
      {false, stNormal, 255, 0xFFFF5438},   {false, stHot, 255, 0xFFE04343},    {false, stDown, 255, 0xFF9D1A1A},
      {false, stDisabled, 255, 0xFFD3D3D3}, {false, stNormal, 128, 0xFF802A9B}, {false, stDisabled, 0, kBlue},
      {true, stNormal, 255, 0xFFFFFFFF},    {true, stHot, 255, 0xFF5493CF},     {true, stDown, 255, 0xFF0A7AFF},
      {true, stDisabled, 255, 0xFFD3D3D3},  {true, stHot, 128, 0xFF2A49E7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Corner ? "corner" : "colour") << " state " << c.State << " alpha "
                                    << int(c.Alpha));
    TForm* f = BlueForm();
    TKwSkinCustomColorButton* b =
        c.Corner ? static_cast<TKwSkinCustomColorButton*>(Make<TKwSkinCornerButton>(f, {10, 10, 110, 40}))
                 : Make<TKwSkinColorButton>(f, {10, 10, 110, 40});
    b->SetCaptionVisible(false);
    b->SetAlpha(c.Alpha);
    Enter(b, c.State);
    Run();
    EXPECT_TRUE(Near(Px(b, 50, 15), c.Expected));
    delete f;
  }
}

// Real input through the window system: the face follows the pointer and the button.
TEST_F(ColorButton, FaceFollowsTheMouse) {
  TForm* f = BlueForm();
  auto* b = Make<TKwSkinColorButton>(f, {10, 10, 110, 40});
  b->SetCaptionVisible(false);
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  Run();
  struct TStep {
    const char* Action;
    TColor32 Face;
    int Clicks;
  };
  const TStep steps[] = {
      {"enter", 0xFFE04343, 0}, {"press", 0xFF9D1A1A, 0}, {"release", 0xFFE04343, 1}, {"leave", 0xFFFF5438, 1}};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Action);
    const std::string a = s.Action;
    if (a == "enter") Drv.MoveMouse(Center(b));
    if (a == "press") Drv.Press();
    if (a == "release") Drv.Release();
    if (a == "leave") Drv.MoveMouse(b->ClientToScreen({200, 200}));
    Run();
    EXPECT_TRUE(Near(Px(b, 50, 15), s.Face));
    EXPECT_EQ(clicks, s.Clicks);
  }
  delete f;
}

// Image is the icon; HotImage replaces it while hot or down and only when set; a press moves
// the icon by PressedOffset.
TEST_F(ColorButton, IconSwapsWhenHotOrDown) {
  constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
  ServeIcons({{"TestIconNormal", kRed}, {"TestIconHot", kGreen}});
  struct TCase {
    TState State;
    bool WithHot;
    TColor32 Expected;
    int Shift;
  };
  const TCase cases[] = {
      {stNormal, true, kRed, 0}, {stHot, true, kGreen, 0}, {stDown, true, kGreen, 3},
      {stHot, false, kRed, 0},   {stDown, false, kRed, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.State << " hot image " << c.WithHot);
    TForm* f = BlueForm();
    auto* b = Make<TKwSkinColorButton>(f, {10, 10, 110, 40});
    b->SetCaptionVisible(false);
    b->SetPressedOffset(3);
    b->GetImageOffset()->SetX(4);
    b->GetImageOffset()->SetY(5);
    b->SetImage("TestIconNormal");
    if (c.WithHot) b->SetHotImage("TestIconHot");
    Enter(b, c.State);
    Run();
    const int x = 4 + c.Shift, y = 5 + c.Shift;
    EXPECT_EQ(Px(b, x, y), c.Expected);
    EXPECT_EQ(Px(b, x + 5, y + 5), c.Expected);
    EXPECT_NE(Px(b, x - 1, y), c.Expected);
    EXPECT_NE(Px(b, x + 6, y + 6), c.Expected);
    delete f;
  }
}

// The caption is white on an enabled button and 0x8C8C8C grey when disabled; the corner
// button's caption takes the hot font's white while hot.
TEST_F(ColorButton, CaptionColours) {
  struct TCase {
    bool Corner;
    TState State;
    TColor32 Ink;
  };
  const TCase cases[] = {
      {false, stNormal, 0xFFFFFFFF}, {false, stDisabled, 0xFF8C8C8C}, {true, stNormal, 0xFF0A7AFF},
      {true, stHot, 0xFFFFFFFF},     {true, stDisabled, 0xFF8C8C8C},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Corner ? "corner" : "colour") << " state " << c.State);
    TForm* f = BlueForm();
    TKwSkinCustomColorButton* b =
        c.Corner ? static_cast<TKwSkinCustomColorButton*>(Make<TKwSkinCornerButton>(f, {10, 10, 130, 50}))
                 : Make<TKwSkinColorButton>(f, {10, 10, 130, 50});
    b->SetCaption("MMMM");
    b->GetFont()->SetSize(16);
    b->GetHotFont()->SetSize(16);
    Enter(b, c.State);
    Run();
    const TColor32 face = b->GetFaceColor();
    // The pixel farthest from the face colour is the full ink of the glyphs.
    TColor32 ink = face;
    int best = 0;
    for (int y = 4; y < 36; ++y)
      for (int x = 4; x < 116; ++x) {
        const TColor32 p = Px(b, x, y);
        const int d = std::abs(RedComponent(p) - RedComponent(face)) +
                      std::abs(GreenComponent(p) - GreenComponent(face)) +
                      std::abs(BlueComponent(p) - BlueComponent(face));
        if (d > best) best = d, ink = p;
      }
    EXPECT_TRUE(Near(ink, c.Ink, 8));
    delete f;
  }
}

// With ShowFocusFrame a focused button shows a dotted frame one pixel inside its edge; it
// goes when the focus moves away.
TEST_F(ColorButton, FocusFrameFollowsTheFocus) {
  TForm* f = BlueForm();
  auto* b = Make<TKwSkinColorButton>(f, {10, 10, 110, 40});
  auto* other = Make<TKwSkinColorButton>(f, {10, 60, 110, 90});
  b->SetCaptionVisible(false);
  b->SetShowFocusFrame(true);
  Run();
  auto dotted = [&] {
    int changed = 0;
    for (int x = 2; x < 98; ++x) changed += Px(b, x, 1) != Px(b, x, 15);
    return changed;
  };
  EXPECT_EQ(dotted(), 0);
  b->SetFocus();
  Run();
  EXPECT_NEAR(dotted(), 48, 2);            // every other pixel of the row
  EXPECT_EQ(Px(b, 50, 0), Px(b, 50, 15));  // the edge row itself is face
  other->SetFocus();
  Run();
  EXPECT_EQ(dotted(), 0);
  delete f;
}

// RoundFrame without SmoothRound rounds the window itself; the region follows later sizes so
// that a grown button is neither cut off nor left square, and it goes with SmoothRound.
TEST_F(ColorButton, WindowRegionFollowsTheSize) {
  TForm* f = BlueForm();
  auto* b = Make<TKwSkinColorButton>(f, {10, 10, 90, 40});
  b->SetRoundFrame(true);
  b->SetSmoothRound(false);
  b->SetRoundSize(12);
  Run();
  auto inside = [&](int X, int Y) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(b->GetHandle(), rgn) != ERROR;
    const bool in = has ? PtInRegion(rgn, X, Y) != 0 : true;
    DeleteObject(rgn);
    return in;
  };
  EXPECT_FALSE(inside(0, 0));
  EXPECT_TRUE(inside(40, 15));
  EXPECT_TRUE(inside(79, 15));
  b->SetBounds(10, 10, 160, 60);
  Run();
  EXPECT_FALSE(inside(0, 0));
  EXPECT_FALSE(inside(159, 59));
  EXPECT_TRUE(inside(159, 30));  // the grown part is inside
  EXPECT_TRUE(inside(120, 55));
  // The screen shows the parent outside the rounded corner and the face inside.
  const auto shot = Drv.Snapshot();
  const TPoint corner = b->ClientToScreen({0, 0}), mid = b->ClientToScreen({150, 30});
  EXPECT_EQ(shot->GetPixel(corner.X, corner.Y), kBlue);
  EXPECT_TRUE(Near(shot->GetPixel(mid.X, mid.Y), 0xFFFF5438));
  b->SetSmoothRound(true);
  Run();
  EXPECT_TRUE(inside(0, 0));  // no region: the face does the rounding
  delete f;
}

// Values read from a form file come back after a save; values equal to the declared
// defaults are left out, and a corner button's own defaults are the ones it starts with.
TEST_F(ColorButton, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object C: TKwSkinColorButton
    Left = 5
    Top = 5
    Width = 100
    Height = 30
    Caption = 'Go'
    Alpha = 200
    BorderSides = [sdLeft, sdBottom]
    HotImage = 'TestIconHot'
    RoundFrame = True
  end
  object K: TKwSkinCornerButton
    Left = 5
    Top = 60
    Width = 100
    Height = 30
    Caption = 'Corner'
    Corners = [TopLeft, BottomRight]
    BorderWidth = 2
    NormalColor = 3691775
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* c = dynamic_cast<TKwSkinColorButton*>(f->FindComponent("C"));
    auto* k = dynamic_cast<TKwSkinCornerButton*>(f->FindComponent("K"));
    ASSERT_TRUE(c && k);
    EXPECT_EQ(c->GetAlpha(), 200);
    EXPECT_EQ(c->GetBorderSides(), (TSides{sdLeft, sdBottom}));
    EXPECT_EQ(c->GetHotImage(), "TestIconHot");
    EXPECT_TRUE(c->GetRoundFrame());
    EXPECT_EQ(c->GetPressedColor(), TColor(0x1A1A9D));
    EXPECT_EQ(k->GetCorners(), (TKwCorners{TopLeft, BottomRight}));
    EXPECT_EQ(k->GetBorderWidth(), 2);
    // The colour button's normal colour, which is not the corner button's default.
    EXPECT_EQ(k->GetNormalColor(), TColor(0x3854FF));
    EXPECT_EQ(k->GetPressedColor(), TColor(0xFF7A0A));
    EXPECT_EQ(k->GetRoundSize(), 10);
    text = ComponentToText(f);
    for (const char* absent : {"PressedColor", "RoundSize", "SmoothRound", "HotColor", "BorderColor"})
      EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;
    EXPECT_NE(text.find("NormalColor"), std::string::npos) << text;
    delete f;
  }
}

// A sheet of both buttons in every state, for review.
TEST_F(ColorButton, SheetOfStates) {
  TForm* f = MakeForm({100, 100, 560, 440});
  f->SetColor(TColor(0xF5F2F0));
  const TState states[] = {stNormal, stHot, stDown, stDisabled};
  const char* names[] = {"Normal", "Hot", "Down", "Disabled"};
  int group = 1;  // a group of its own for each, so that one Down does not release another
  for (int i = 0; i < 4; ++i) {
    const int x = 10 + i * 110;
    auto* plain = Make<TKwSkinColorButton>(f, {x, 10, x + 96, 40});
    plain->SetCaption(names[i]);
    auto* smooth = Make<TKwSkinColorButton>(f, {x, 50, x + 96, 80});
    smooth->SetCaption(names[i]);
    smooth->SetRoundFrame(true);
    smooth->SetRoundSize(8);
    auto* sides = Make<TKwSkinColorButton>(f, {x, 90, x + 96, 120});
    sides->SetCaption(names[i]);
    sides->SetNormalColor(TColor(0xFFFFFF));
    sides->GetFont()->SetColor(TColor(0x333333));
    sides->SetBorderSides({sdLeft, sdTop, sdRight, sdBottom});
    auto* corner = Make<TKwSkinCornerButton>(f, {x, 130, x + 96, 162});
    corner->SetCaption(names[i]);
    auto* half = Make<TKwSkinCornerButton>(f, {x, 172, x + 96, 204});
    half->SetCaption(names[i]);
    half->SetCorners({TopLeft, BottomRight});
    half->SetBorderWidth(2);
    auto* menu = new TPopupMenu(f);
    auto* drop = Make<TKwSkinColorButton>(f, {x, 256, x + 96, 286});
    drop->SetCaption(names[i]);
    drop->SetRoundFrame(true);
    drop->SetRoundSize(6);
    drop->SetDropdownMenu(menu);
    auto* pill = Make<TKwSkinCornerButton>(f, {x, 214, x + 96, 246});
    pill->SetCaption(names[i]);
    pill->SetRoundSize(16);
    pill->SetBorderSides({sdTop, sdBottom});
    for (TKwSkinCustomButton* b : {static_cast<TKwSkinCustomButton*>(plain), static_cast<TKwSkinCustomButton*>(smooth),
                                   static_cast<TKwSkinCustomButton*>(sides), static_cast<TKwSkinCustomButton*>(corner),
                                   static_cast<TKwSkinCustomButton*>(half), static_cast<TKwSkinCustomButton*>(pill),
                                   static_cast<TKwSkinCustomButton*>(drop)}) {
      b->SetGroupIndex(group++);
      Enter(b, states[i]);
    }
  }
  Run();
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  // The form at twice its size, so that corners and borders can be checked pixel by pixel.
  const auto shot = Drv.SnapshotWindow(f->GetHandle());
  ASSERT_TRUE(shot);
  TBitmap32 big(shot->GetWidth() * 2, shot->GetHeight() * 2);
  big.Draw(big.GetBoundsRect(), shot->GetBoundsRect(), *shot);
  SavePNG(big, (std::filesystem::path(KW_TEST_OUT_DIR) / "skin-color-buttons.png").string());
  delete f;
}

}  // namespace
}  // namespace kw::test
