// The size grip on the headless driver: a press sizes its form from the lower-right corner;
// a maximized form shows no grip picture and the press sizes nothing; its settings in a
// form file.
#include <string>

#include "platform/classes/FormStreams.h"
#include "src/forms/uKwSkinSizeGrip.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class SizeGrip : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    F = MakeForm({100, 100, 500, 400});
    Grip = new TKwSkinSizeGrip(F);
    Grip->SetParent(F);
    Grip->SetBounds(F->GetClientWidth() - 20, F->GetClientHeight() - 20, 20, 20);
    Run();
  }
  TRect Bounds() {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return r;
  }
  void DragGrip(int DX, int DY) {
    const TPoint p = Grip->ClientToScreen({10, 10});
    Drv.MoveMouse(p);
    Drv.Press();
    Drv.MoveMouse(p + TPoint{DX / 2, DY / 2});
    Drv.MoveMouse(p + TPoint{DX, DY});
    Drv.Release();
    Run();
  }
  // Whether anything is drawn where the picture goes (8 x 8, 1 pixel in from the lower-right
  // corner) on top of the grip's background.
  bool ShowsPicture() {
    auto shot = Drv.SnapshotWindow(F->GetHandle());
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    const TPoint o = Grip->ClientToScreen({0, 0}) - TPoint{r.Left, r.Top};
    const TColor32 bg = shot->GetPixel(o.X + 2, o.Y + 2);
    for (int y = 11; y < 19; ++y)
      for (int x = 11; x < 19; ++x)
        if (shot->GetPixel(o.X + x, o.Y + y) != bg) return true;
    return false;
  }
  TForm* F = nullptr;
  TKwSkinSizeGrip* Grip = nullptr;
};

TEST_F(SizeGrip, PressSizesFromTheLowerRightCorner) {
  const TRect before = Bounds();
  DragGrip(60, 40);
  EXPECT_EQ(Bounds(), TRect(before.Left, before.Top, before.Right + 60, before.Bottom + 40));
  EXPECT_EQ(Grip->GetCursor(), crSizeNWSE);
}

TEST_F(SizeGrip, MaximizedFormHasNoGrip) {
  EXPECT_TRUE(ShowsPicture());
  ShowWindow(F->GetHandle(), SW_MAXIMIZE);
  Run();
  Grip->SetBounds(F->GetClientWidth() - 20, F->GetClientHeight() - 20, 20, 20);
  Grip->Invalidate();
  Run();
  EXPECT_FALSE(Grip->GetDragged());
  EXPECT_FALSE(ShowsPicture());
  EXPECT_EQ(Grip->GetCursor(), crDefault);
  const TRect before = Bounds();
  DragGrip(-60, -40);
  EXPECT_EQ(Bounds(), before);
  EXPECT_TRUE(IsZoomed(F->GetHandle()));
}

TEST_F(SizeGrip, FormFileRoundTrip) {
  static std::string text;
  text = R"(object G: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinSizeGrip
    Left = 280
    Top = 180
    Width = 20
    Height = 20
    Image = 'KwSkinButton'
    Anchors = [akLeft, akTop]
    Align = alRight
    Cursor = -21
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* g = new TForm(GetApplication());
    ReadFormFromText(g, text);
    auto* s = dynamic_cast<TKwSkinSizeGrip*>(g->FindComponent("S"));
    ASSERT_TRUE(s) << text;
    EXPECT_EQ(s->GetImage(), "KwSkinButton");
    EXPECT_EQ(s->GetAnchors(), (TAnchors{akLeft, akTop}));
    EXPECT_EQ(s->GetAlign(), alRight);
    EXPECT_EQ(s->GetCursor(), -21);
    text = ComponentToText(g);
    delete g;
  }
}

}  // namespace
}  // namespace kw::test
