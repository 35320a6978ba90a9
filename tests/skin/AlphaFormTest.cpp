// The alpha form on the headless driver: its resize zones (pure), its composed picture on
// screen, coalesced compositions on the virtual clock, a missing picture, which presses drag
// the form, resizing by a zone, and its settings in a form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "src/forms/uKwSkinAlphaForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/framework/uKwMessages.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

struct THitCase {
  const char* Name;
  int Width, Height;
  bool Maximized;
  TPoint P;
  LRESULT Expected;  // 0: no zone
};

const THitCase kHits[] = {
    {"top-left corner", 300, 200, false, {0, 0}, HTTOPLEFT},
    {"top band", 300, 200, false, {10, 0}, HTTOP},
    {"top 10 rows, last 10 columns", 300, 200, false, {290, 9}, HTTOPRIGHT},
    {"last column of the top-right zone", 300, 200, false, {299, 0}, HTTOPRIGHT},
    {"right band", 300, 200, false, {295, 100}, HTRIGHT},
    {"bottom-right corner", 300, 200, false, {299, 199}, HTBOTTOMRIGHT},
    {"bottom band", 300, 200, false, {150, 190}, HTBOTTOM},
    {"bottom-left corner", 300, 200, false, {9, 190}, HTBOTTOMLEFT},
    {"left band", 300, 200, false, {9, 100}, HTLEFT},
    {"just inside the zones", 300, 200, false, {10, 10}, 0},
    {"middle", 300, 200, false, {150, 100}, 0},
    {"outside on the right", 300, 200, false, {300, 100}, 0},
    {"maximized: corner", 300, 200, true, {0, 0}, 0},
    {"maximized: right band", 300, 200, true, {295, 100}, 0},
};

TEST(AlphaFormHitTest, Zones) {
  for (const THitCase& c : kHits) {
    SCOPED_TRACE(c.Name);
    const auto hit = KwAlphaFormHitTest(c.Width, c.Height, 10, c.Maximized, c.P);
    EXPECT_EQ(hit.value_or(0), c.Expected);
  }
}

// A control that takes presses like a caption label or picture.
class TFakeLabel : public IKwNCControl {
 public:
  explicit TFakeLabel(bool Capture) : FCapture(Capture), FId(KwRegisterNCControl(this)) {}
  ~TFakeLabel() override { KwUnregisterNCControl(FId); }
  TKwNCControlId GetNCId() const override { return FId; }
  void Paint(TBitmap32*) override {}
  void NCMouseMove(const TPoint&) override {}
  void LMouseDown() override { ++Presses; }
  void LMouseUp() override {}
  void DPIChanged() override {}
  bool GetVisible() const override { return true; }
  bool GetMouseEnter() const override { return true; }
  bool IsLabelOrImage() const override { return true; }
  bool GetCaptureMouse() const override { return FCapture; }
  void SetHooked(bool) override {}
  void SetParentObject(TKwSkinForm*) override {}
  int Presses = 0;

 private:
  bool FCapture;
  TKwNCControlId FId;
};

class AlphaForm : public VclTest {
 public:
  void MakeAlpha(TRect Bounds = {100, 100, 400, 300}) {
    F = new TForm(GetApplication());
    F->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    Alpha = new TKwSkinAlphaForm(F);
    Alpha->SetSaveBitmap(&Saved);
    F->Show();
    Drv.Advance(60);
  }
  TRect Bounds() {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return r;
  }
  // Drags from a window point by (DX, DY).
  void Drag(TPoint WindowPt, int DX, int DY) {
    const TPoint p = TPoint{Bounds().Left, Bounds().Top} + WindowPt;
    Drv.MoveMouse(p);
    Drv.Press();
    Drv.MoveMouse(p + TPoint{DX, DY});
    Drv.Release();
    Run();
  }

  TForm* F = nullptr;
  TKwSkinAlphaForm* Alpha = nullptr;
  TBitmap32 Saved;
};

// The screen shows the composed picture over the desktop, straight alpha blended, in the
// corners (where the picture fades) as in the middle; the window has no frame of its own.
TEST_F(AlphaForm, ComposedPictureOnScreen) {
  MakeAlpha();
  ASSERT_EQ(Saved.GetWidth(), 300);
  ASSERT_EQ(Saved.GetHeight(), 200);
  EXPECT_EQ(F->GetBorderStyle(), bsNone);
  EXPECT_TRUE(GetWindowLongPtr(F->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  auto screen = Drv.Snapshot();
  for (TPoint p : {TPoint{0, 0}, TPoint{1, 1}, TPoint{150, 100}, TPoint{299, 199}, TPoint{150, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{p.X, p.Y}));
    const TColor32 expected = BlendOver(Saved.GetPixel(p.X, p.Y), Drv.Background);
    EXPECT_TRUE(Near(screen->GetPixel(100 + p.X, 100 + p.Y), expected, 3));
  }
}

// Five caption controls registering at once compose once, 50 ms after the last; a missing
// picture keeps the window as it was.
TEST_F(AlphaForm, CompositionsAreCoalesced) {
  MakeAlpha();
  for (int i = 0; i < 5; ++i) {
    auto* b = new TKwSkinNCButton(F);
    b->GetPos()->SetXValue(20 + 30 * i);
    b->GetPos()->SetYValue(20);
  }
  Run();
  const int before = Alpha->GetComposeCount();
  Drv.Advance(49);
  EXPECT_EQ(Alpha->GetComposeCount(), before);
  Drv.Advance(1);
  EXPECT_EQ(Alpha->GetComposeCount(), before + 1);
  EXPECT_EQ(Alpha->GetNCCtrlList().size(), 5u);
  // A burst of repaint requests composes once.
  for (int i = 0; i < 10; ++i) F->Perform(KM_NCINVALIDATE, 0, 0);
  Run();
  EXPECT_EQ(Alpha->GetComposeCount(), before + 2);

  auto shot = Drv.Snapshot();
  const int count = Alpha->GetComposeCount();
  Alpha->SetBackground("NoSuchPicture");
  Run();
  EXPECT_EQ(Alpha->GetComposeCount(), count);
  auto after = Drv.Snapshot();
  EXPECT_EQ(after->GetPixel(250, 200), shot->GetPixel(250, 200));
  EXPECT_EQ(after->GetPixel(101, 101), shot->GetPixel(101, 101));
}

struct TPressCase {
  const char* Name;
  bool EnabledMove;
  int Control;  // 0 none, 1 label without CaptureMouse, 2 label with CaptureMouse
  bool Moves;
  int Presses;
};

const TPressCase kPresses[] = {
    {"free spot drags", true, 0, true, 0},
    {"free spot, moving off", false, 0, false, 0},
    {"label without CaptureMouse drags", true, 1, true, 0},
    {"label without CaptureMouse, moving off", false, 1, false, 0},
    {"label with CaptureMouse takes the press", true, 2, false, 1},
};

TEST_F(AlphaForm, WhichPressesDragTheForm) {
  for (const TPressCase& c : kPresses) {
    SCOPED_TRACE(c.Name);
    MakeAlpha();
    Alpha->SetEnabledMove(c.EnabledMove);
    std::unique_ptr<TFakeLabel> label;
    if (c.Control) {
      label = std::make_unique<TFakeLabel>(c.Control == 2);
      PostMessage(F->GetHandle(), KM_INSERTNCCTRL, label->GetNCId(), 0);
      Run();
    }
    const TRect before = Bounds();
    Drag({150, 100}, 40, 30);
    EXPECT_EQ(Bounds() != before, c.Moves);
    if (c.Moves) {
      EXPECT_EQ(Bounds(), before.Offsetted(40, 30));
    }
    if (label) {
      EXPECT_EQ(label->Presses, c.Presses);
    }
    delete F;
  }
}

// A press in the lower-right zone sizes the form; the picture follows the new size.
TEST_F(AlphaForm, ResizeByZone) {
  MakeAlpha();
  Drag({295, 195}, 40, 30);
  EXPECT_EQ(Bounds(), TRect(100, 100, 440, 330));
  Drv.Advance(60);
  EXPECT_EQ(Saved.GetWidth(), 340);
  EXPECT_EQ(Saved.GetHeight(), 230);
  EXPECT_EQ(SendMessage(F->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(100 + 335, 100 + 225)), HTBOTTOMRIGHT);
}

TEST_F(AlphaForm, FormFileRoundTrip) {
  static std::string text;
  text = R"(object G: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object A: TKwSkinAlphaForm
    Background = 'KwSkinButton'
    EnabledMove = False
    HitTestWidth = 6
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* g = new TForm(GetApplication());
    ReadFormFromText(g, text);
    auto* a = dynamic_cast<TKwSkinAlphaForm*>(g->FindComponent("A"));
    ASSERT_TRUE(a) << text;
    EXPECT_EQ(a->GetBackground(), "KwSkinButton");
    EXPECT_FALSE(a->GetEnabledMove());
    EXPECT_EQ(a->GetHitTestWidth(), 6);
    text = ComponentToText(g);
    delete g;
  }
}

}  // namespace
}  // namespace kw::test
