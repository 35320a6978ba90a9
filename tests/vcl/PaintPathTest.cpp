// The paint path of windowed controls: an opaque paint box copies its buffer straight into
// the window, clipped to what was invalidated; other controls compose in an off-screen
// surface kept between paints, which must follow the control's size.
#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Paint.h"

namespace kw::test {
namespace {

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

TColor32 ScreenPixel(THeadlessDriver& D, TPoint P) { return D.Snapshot()->GetPixel(P.X, P.Y); }

// A paint box whose buffer holds a different colour on each paint: the screen shows which
// paint reached which pixel.
TEST_F(VclTest, OpaquePaintBoxRepaintsOnlyTheInvalidatedPart) {
  struct TCase {
    const char* Name;
    bool GraphicChild;  // a windowless child makes the parent compose off screen
  };
  for (const TCase& c : {TCase{"straight to the window", false}, TCase{"through the off-screen surface", true}}) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* pb = Make<TPaintBox32>(f, {10, 10, 110, 60});
    TColor32 fill = kRed;
    pb->SetOnPaintBuffer([&](TObject*) { pb->GetBuffer()->Clear(fill); });
    if (c.GraphicChild) {
      auto* box = new TPaintBox(pb);
      box->SetParent(pb);
      box->SetBounds(90, 40, 5, 5);
    }
    Run();
    ASSERT_EQ(ScreenPixel(Drv, pb->ClientToScreen({5, 5})), kRed);
    fill = kGreen;
    pb->SetBufferValid(false);
    RECT part{0, 0, 20, 10};
    InvalidateRect(pb->GetHandle(), &part, FALSE);
    Run();
    auto shot = Drv.Snapshot();
    const TPoint in = pb->ClientToScreen({5, 5}), out = pb->ClientToScreen({50, 30});
    EXPECT_EQ(shot->GetPixel(in.X, in.Y), kGreen);
    EXPECT_EQ(shot->GetPixel(out.X, out.Y), kRed);  // outside the update region: the last paint
    delete f;
  }
}

// The off-screen surface is kept from one paint to the next: a control that grows must get
// a surface of its new size, and one that shrinks and grows again must not show what the
// old surface held.
TEST_F(VclTest, OffScreenSurfaceFollowsTheControlSize) {
  TForm* f = MakeForm();
  auto* panel = Make<TPanel>(f, {10, 10, 60, 40});
  panel->SetBevelOuter(bvNone);
  panel->SetColor(clBlue);
  Run();
  ASSERT_EQ(ScreenPixel(Drv, panel->ClientToScreen({25, 15})), kBlue);
  panel->SetBounds(10, 10, 200, 120);
  Run();
  EXPECT_EQ(ScreenPixel(Drv, panel->ClientToScreen({180, 100})), kBlue);
  panel->SetColor(clRed);
  panel->SetBounds(10, 10, 30, 20);
  Run();
  panel->SetBounds(10, 10, 150, 90);
  Run();
  EXPECT_EQ(ScreenPixel(Drv, panel->ClientToScreen({140, 80})), kRed);
  EXPECT_EQ(ScreenPixel(Drv, panel->ClientToScreen({5, 5})), kRed);
  delete f;
}

}  // namespace
}  // namespace kw::test
