// The title band of a skinned form beyond its buttons: a caption control's hover or press
// repaints only that control's rectangle; the form's caption text sits between the caption
// controls, cut with an ellipsis; caption-control hints; system buttons sized for the form's
// own pixels per inch.
#include <string>

#include "platform/win/Messages.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/forms/uKwSkinNCLabel.h"
#include "tests/skin/NCFormFixture.h"
#include "tests/skin/PixelAssert.h"

namespace kw::test {
namespace {

using NCRepaint = NCFormTest;

constexpr TColor32 kBand = 0xFF2B3A55;

// Hover, press and leave of one system button: each repaint covers exactly that button's
// part of the title band, and no full non-client paint happens.
TEST_F(NCRepaint, HoverAndPressRepaintOnlyTheButton) {
  TForm* f = MakeSkinned(600, 300);
  auto* close = new TKwSkinSystemButton(f);
  auto* maxi = new TKwSkinSystemButton(f);
  maxi->SetKind(bkMaximize);
  Settle();
  const int full = Skin->GetNCPaintCount();
  const TRect band{0, 0, f->GetWidth(), GetDPIScaledPixels(f, Skin->GetTitleHeight())};
  const TRect want = IntersectRect(close->GetRect(), band);
  struct TStep {
    const char* Name;
    std::function<void()> Act;
  };
  const TStep steps[] = {
      {"enter", [&] { Drv.MoveMouse(CenterOf(f, close)); }},
      {"press", [&] { Drv.Press(); }},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act();
    Run();
    EXPECT_EQ(Skin->GetLastNCPaintRect(), want);
    EXPECT_EQ(Skin->GetNCPaintCount(), full);
  }
  // Keep the form: a release over close would close it.
  Drv.MoveMouse(CenterOf(f, maxi));
  Run();
  EXPECT_EQ(Skin->GetLastNCPaintRect(), IntersectRect(maxi->GetRect(), band));
  Drv.Release();
  Run();
  // Moving inside the same button changes nothing: no repaint at all.
  Skin->DrawNCRect({0, 0, 1, 1});
  Drv.MoveMouse(CenterOf(f, maxi) + TPoint{2, 1});
  Run();
  EXPECT_EQ(Skin->GetLastNCPaintRect(), (TRect{0, 0, 1, 1}));
  EXPECT_EQ(Skin->GetNCPaintCount(), full);
  delete f;
}

// The part repainted on hover shows the hot frame, and the band outside it keeps its pixels.
TEST_F(NCRepaint, PartialRepaintMatchesAFullOne) {
  TForm* f = MakeSkinned(500, 300);
  auto* close = new TKwSkinSystemButton(f);
  Settle();
  Drv.MoveMouse(CenterOf(f, close));
  Run();
  auto partial = Drv.SnapshotWindow(f->GetHandle());
  Skin->DrawNCRect();
  auto whole = Drv.SnapshotWindow(f->GetHandle());
  const int T = GetDPIScaledPixels(f, Skin->GetTitleHeight());
  int differ = 0;
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < f->GetWidth(); ++x) differ += partial->GetPixel(x, y) != whole->GetPixel(x, y);
  EXPECT_EQ(differ, 0);
  delete f;
}

struct TCaptionCase {
  const char* Name;
  int Width;
  const char* Caption;
  bool Ellipsis;  // the text is cut
};

const TCaptionCase kCaptions[] = {
    {"short caption", 500, "Report", false},
    {"long caption on a narrow form", 260, "A very long caption that cannot fit beside the buttons", true},
};

// The caption text is drawn in the band's own light colour, left of the caption buttons and
// never under them; a caption too long ends in an ellipsis before the buttons.
TEST_F(NCRepaint, CaptionTextBetweenTheControls) {
  for (const TCaptionCase& c : kCaptions) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeSkinned(c.Width, 200, 96, c.Caption);
    TKwSkinSystemButton* b[3];
    const TSystemButtonKind kinds[] = {bkClose, bkMaximize, bkMinimize};
    for (int i = 0; i < 3; ++i) {
      b[i] = new TKwSkinSystemButton(f);
      b[i]->SetKind(kinds[i]);
    }
    Settle();
    Skin->DrawNCRect();
    const int T = GetDPIScaledPixels(f, Skin->GetTitleHeight());
    const TRect text = Skin->CaptionTextRect(f->GetWidth(), T);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_LE(text.Right, b[2]->GetRect().Left);
    auto shot = Drv.SnapshotWindow(f->GetHandle());
    // Light pixels (the text) inside the text rectangle, and where the text ends.
    int light = 0, lastLight = -1;
    for (int y = 0; y < T; ++y)
      for (int x = text.Left; x < text.Right; ++x)
        if ((shot->GetPixel(x, y) & 0xFF) > 0xC0) {
          ++light;
          lastLight = std::max(lastLight, x);
        }
    EXPECT_GT(light, 10);
    EXPECT_LT(lastLight, text.Right);
    // Between the text rectangle and the minimize button only the band shows.
    for (int x = text.Right; x < b[2]->GetRect().Left; ++x) EXPECT_TRUE(Near(shot->GetPixel(x, T / 2), kBand)) << x;
    if (c.Ellipsis) {
      EXPECT_GT(lastLight, text.Right - 20);
    }
    delete f;
  }
}

// A caption label stands for the caption: the form leaves its own text out.
TEST_F(NCRepaint, CaptionLabelReplacesTheCaptionText) {
  TForm* f = MakeSkinned(400, 200, 96, "Caption");
  EXPECT_FALSE(Skin->CaptionTextRect(400, 27).IsEmpty());
  new TKwSkinNCLabel(f);
  Settle();
  EXPECT_TRUE(Skin->CaptionTextRect(400, 27).IsEmpty());
  delete f;
}

// The hint of a caption control shows under the pointer while it is over the control, through
// the application's hint window class, and goes when it leaves.
TEST_F(NCRepaint, HintFollowsHover) {
  TForm* f = MakeSkinned(500, 300);
  auto* b = new TKwSkinSystemButton(f);
  b->SetHint("Close the window");
  int made = 0;
  GetApplication()->SetHintWindowClass([&](TComponent* Owner) {
    ++made;
    return new THintWindow(Owner);
  });
  Settle();
  const TPoint p = CenterOf(f, b);
  Drv.MoveMouse(p);
  Run();
  EXPECT_EQ(made, 1);
  HWND hint = nullptr;
  for (HWND w : GetTopLevelWindows())
    if (w != f->GetHandle() && IsWindowVisible(w)) hint = w;
  ASSERT_NE(hint, nullptr);
  RECT r;
  GetWindowRect(hint, r);
  EXPECT_EQ(r.TopLeft(), (p + TPoint{16, 16}));
  // Down into the client area: no message reaches the title band, the shared timer notices.
  Drv.MoveMouse(ScreenPt(f, {20, 100}));
  Run();
  Drv.Advance(100);
  EXPECT_FALSE(IsWindowVisible(hint));
  EXPECT_FALSE(b->GetMouseEnter());
  delete f;
}

// System buttons take their strips at the form's own pixels per inch, also when the main
// form runs at another one.
TEST_F(NCRepaint, SystemButtonsScaleWithTheForm) {
  TForm* main = MakeSkinned(300, 200, 96);
  GetApplication()->SetMainForm(main);
  TForm* f = MakeSkinned(500, 300, 144);
  auto* b = new TKwSkinSystemButton(f);
  Settle();
  Skin->DrawNCRect();
  // 39 x 19 per frame at 96.
  EXPECT_GE(b->GetRect().Width(), 57);
  EXPECT_GE(b->GetRect().Height(), 27);
  delete f;
  delete main;
}

}  // namespace
}  // namespace kw::test
