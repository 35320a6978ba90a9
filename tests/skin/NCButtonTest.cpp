// Caption buttons of a skinned form on the headless driver: their rectangles per alignment,
// pixels per inch and window state, the Down/GroupIndex/AllowAllUp table, the system
// commands the system buttons send (a click needs press and release on the same button),
// hover cleared by the shared timer, and their pictures in the title band.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/win/Messages.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/framework/uKwMessages.h"
#include "src/resources/uKwComm.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class NCButton : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    VclTest::TearDown();
  }
  TForm* MakeSkinned(int W = 300, int H = 200, int Dpi = 96) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(100, 100, W, H);
    if (Dpi != 96) {
      gActiveHighDPI = true;
      f->ScaleControlsForDpi(Dpi);
      f->SetBounds(100, 100, W, H);
    }
    Skin = new TKwSkinForm(f);
    f->Show();
    Run();
    return f;
  }
  // Lets the buttons register (the shared timer retries until the form answers).
  void Settle() { Drv.Advance(120); }
  TPoint Screen(TForm* F, TPoint WindowPt) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return TPoint{r.Left, r.Top} + WindowPt;
  }
  TPoint CenterOf(TForm* F, TKwSkinNCCtrlBase* B) { return Screen(F, B->GetRect().CenterPoint()); }

  TKwSkinForm* Skin = nullptr;

 private:
  bool FSavedHighDPI = false;
};

struct TRectCase {
  const char* Name;
  TNCCtrlAlign Align;
  int Dpi;
  bool Maximized;
  int Left;  // expected left edge; -1: from the right edge of the window
  int FromRight;
};

// XValue 40, YValue 2, on a 300-pixel-wide form.
const TRectCase kRects[] = {
    {"left at 96", caLeft, 96, false, 40, 0},
    {"left at 144", caLeft, 144, false, 60, 0},
    {"right at 96", caRight, 96, false, -1, 40},
    {"right at 144", caRight, 144, false, -1, 60},
    {"left, maximized", caLeft, 96, true, 39, 0},
    {"right, maximized", caRight, 96, true, -1, 39},
    {"right, maximized at 144", caRight, 144, true, -1, 59},
};

TEST_F(NCButton, CaptionRectangles) {
  for (const TRectCase& c : kRects) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeSkinned(300, 200, c.Dpi);
    auto* b = new TKwSkinNCButton(f);
    b->GetPicture()->SetActive(false);
    b->GetPos()->SetWidth(20);
    b->GetPos()->SetHeight(16);
    b->GetPos()->SetAlign(c.Align);
    b->GetPos()->SetXValue(40);
    b->GetPos()->SetYValue(2);
    Settle();
    if (c.Maximized) SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Run();
    f->Perform(KM_NCINVALIDATE, 0, 0);
    const int w = f->GetWidth();
    const TRect r = b->GetRect();
    EXPECT_EQ(r.Left, c.Left >= 0 ? c.Left : w - c.FromRight);
    EXPECT_EQ(r.Top, GetDPIScaledPixels(f, c.Maximized ? 1 : 2));
    EXPECT_EQ(r.Width(), 20);
    delete f;
    gActiveHighDPI = false;
  }
}

// Down after each of two clicks on the first button, per group and all-up setting; a second
// button of the same group is clicked last and releases the first.
struct TDownCase {
  const char* Name;
  int Group;
  bool AllowAllUp;
  bool AfterFirst, AfterSecond, AfterSibling;
};

const TDownCase kDown[] = {
    {"plain button", 0, false, false, false, false},
    {"group 1", 1, false, true, true, true},
    {"all up", 0, true, true, false, true},
    {"group 1, all up", 1, true, true, false, true},
};

TEST_F(NCButton, DownGroupAndAllUp) {
  for (const TDownCase& c : kDown) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeSkinned();
    TKwSkinNCButton* b[2];
    int clicks = 0;
    for (int i = 0; i < 2; ++i) {
      b[i] = new TKwSkinNCButton(f);
      b[i]->GetPicture()->SetActive(false);
      b[i]->GetPos()->SetXValue(60 + 40 * i);
      b[i]->GetPos()->SetYValue(2);
      b[i]->GetPos()->SetWidth(30);
      b[i]->GetPos()->SetHeight(18);
      b[i]->SetGroupIndex(c.Group);
      b[i]->SetAllowAllUp(c.AllowAllUp);
      b[i]->SetOnClick([&](TObject*) { ++clicks; });
    }
    Settle();
    // Clicks apart by more than the double-click time.
    auto click = [&](TKwSkinNCButton* B) {
      Drv.Click(CenterOf(f, B));
      Drv.Advance(600);
    };
    click(b[0]);
    EXPECT_EQ(b[0]->GetDown(), c.AfterFirst);
    click(b[0]);
    EXPECT_EQ(b[0]->GetDown(), c.AfterSecond);
    click(b[1]);
    if (c.Group > 0) {
      EXPECT_FALSE(b[0]->GetDown());
    }
    EXPECT_EQ(b[1]->GetDown(), c.AfterSibling);
    EXPECT_EQ(clicks, 3);
    delete f;
  }
}

// The system commands a pointer sends through the three system buttons.
TEST_F(NCButton, SystemButtonsSendTheirCommands) {
  TForm* f = MakeSkinned(400, 300);
  TKwSkinSystemButton* btn[3];
  const TSystemButtonKind kinds[] = {bkClose, bkMinimize, bkMaximize};
  for (int i = 0; i < 3; ++i) {
    btn[i] = new TKwSkinSystemButton(f);
    btn[i]->SetKind(kinds[i]);
  }
  Settle();
  std::vector<WPARAM> trace;
  TWndMethod old = f->WindowProc;
  f->WindowProc = [&, old](TMessage& M) {
    if (M.Msg == WM_SYSCOMMAND) {
      trace.push_back(M.WParam & 0xFFF0);
      if ((M.WParam & 0xFFF0) == SC_CLOSE) return;  // keep the form for the next steps
    }
    old(M);
  };
  // Default places at 96: close 40, maximize 68, minimize 96 from the right edge.
  EXPECT_EQ(btn[0]->GetRect().Left, 400 - 40);
  EXPECT_EQ(btn[2]->GetRect().Left, 400 - 68);
  EXPECT_EQ(btn[1]->GetRect().Left, 400 - 96);
  Drv.Click(CenterOf(f, btn[0]));
  Run();
  EXPECT_EQ(trace, (std::vector<WPARAM>{SC_CLOSE}));
  // Pressed on minimize, released over close: nothing.
  trace.clear();
  Drv.MoveMouse(CenterOf(f, btn[1]));
  Drv.Press();
  Drv.MoveMouse(CenterOf(f, btn[0]));
  Drv.Release();
  Run();
  EXPECT_TRUE(trace.empty());
  Drv.Click(CenterOf(f, btn[2]));
  Run();
  EXPECT_TRUE(IsZoomed(f->GetHandle()));
  Drv.Click(CenterOf(f, btn[2]));
  Run();
  EXPECT_FALSE(IsZoomed(f->GetHandle()));
  EXPECT_EQ(trace, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
  f->WindowProc = old;
  delete f;
}

// The pointer leaves the form without any message reaching it: the shared 100 ms timer
// clears the hover state.
TEST_F(NCButton, HoverClearedWithoutAMessage) {
  TForm* f = MakeSkinned();
  auto* b = new TKwSkinSystemButton(f);
  Settle();
  Drv.MoveMouse(CenterOf(f, b));
  Run();
  ASSERT_TRUE(b->GetMouseEnter());
  EXPECT_EQ(b->GetState(), nbsHot);
  Drv.SetPointerQuietly({900, 700});
  Drv.Advance(100);
  EXPECT_FALSE(b->GetMouseEnter());
  EXPECT_EQ(b->GetState(), nbsNormal);
  delete f;
}

// The close button's strip in the title band: its normal frame, then its hot frame under
// the pointer; the title band around it keeps its colour.
TEST_F(NCButton, SystemButtonPicturesInTheTitleBand) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    TForm* f = MakeSkinned(400, 300, dpi);
    Skin->SetActiveGradient(false);
    Skin->SetTitlerColor(0x553A2B);
    Skin->RefreshSkin();
    auto* b = new TKwSkinSystemButton(f);
    Settle();
    const TRect r = b->GetRect();
    EXPECT_EQ(r.Width(), b->GetPicture()->GetSingleWidth());
    EXPECT_GE(r.Width(), GetDPIScaledPixels(f, 38));
    auto before = Drv.SnapshotWindow(f->GetHandle());
    const TPoint probe{r.Left + r.Width() / 2, std::max(r.Top, 0) + r.Height() / 2};
    EXPECT_TRUE(Near(before->GetPixel(r.Left - 20, 10), 0xFF2B3A55));
    Drv.MoveMouse(Screen(f, probe));
    Run();
    auto hot = Drv.SnapshotWindow(f->GetHandle());
    EXPECT_NE(hot->GetPixel(probe.X - 6, probe.Y - 4), before->GetPixel(probe.X - 6, probe.Y - 4));
    delete f;
    gActiveHighDPI = false;
  }
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// Published values of the caption buttons survive a form file and a reload.
TEST_F(NCButton, FormFileRoundTrip) {
  static std::string text;
  text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinForm
  end
  object B: TKwSkinNCButton
    PutSide = skdLeft
    Pos.Align = caRight
    Pos.XValue = 120
    Pos.YValue = 4
    Pos.UseDefault = False
    Hint = 'Themes'
    Visible = False
    AllowAllUp = True
    Picture.Active = False
    Cursor = -21
    Down = True
    GroupIndex = 3
    Enabled = False
    Caption = 'Theme'
    CaptionOffset.X = 2
    CaptionOffset.Y = 3
  end
  object C: TKwSkinSystemButton
    Kind = bkMinimize
    CloseImage = 'MyClose'
    MaximizeImage = 'MyMax'
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* b = dynamic_cast<TKwSkinNCButton*>(f->FindComponent("B"));
    auto* c = dynamic_cast<TKwSkinSystemButton*>(f->FindComponent("C"));
    ASSERT_TRUE(b && c) << text;
    EXPECT_EQ(b->GetPutSide(), skdLeft);
    EXPECT_EQ(b->GetPos()->GetAlign(), caRight);
    EXPECT_EQ(b->GetPos()->GetXValue(), 120);
    EXPECT_EQ(b->GetPos()->GetYValue(), 4);
    EXPECT_EQ(b->GetHint(), "Themes");
    EXPECT_FALSE(b->GetVisible());
    EXPECT_TRUE(b->GetAllowAllUp());
    EXPECT_FALSE(b->GetPicture()->GetActive());
    EXPECT_EQ(b->GetCursor(), -21);
    EXPECT_TRUE(b->GetDown());
    EXPECT_EQ(b->GetGroupIndex(), 3);
    EXPECT_FALSE(b->GetEnabled());
    EXPECT_EQ(b->GetCaption(), "Theme");
    EXPECT_EQ(b->GetCaptionOffset()->GetX(), 2);
    EXPECT_EQ(b->GetCaptionOffset()->GetY(), 3);
    EXPECT_EQ(c->GetKind(), bkMinimize);
    EXPECT_EQ(c->GetCloseImage(), "MyClose");
    EXPECT_EQ(c->GetMaximizeImage(), "MyMax");
    EXPECT_EQ(c->GetMinimizeImage(), "KwSkinBtn_mini");
    EXPECT_EQ(c->GetPicture()->GetImage(), "KwSkinBtn_mini");
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
