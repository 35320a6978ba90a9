// The callout panel's geometry: where the pointer's base and tip fall on each side, the
// client area that keeps children off the pointer's band, an unfilled body at alpha 0, and
// the form-file round trip.
#include <algorithm>
#include <string>

#include "platform/classes/FormStreams.h"
#include "src/popups/uKwSkinCalloutPanel.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class TOpenCallout : public TKwSkinCalloutPanel {
 public:
  using TKwSkinCalloutPanel::DrawBody;
  using TKwSkinCalloutPanel::TKwSkinCalloutPanel;
};

constexpr TColor kBorder = TColor(0xFF0000);  // blue
constexpr TColor kFill = TColor(0x0000FF);    // red
constexpr TColor32 kBorder32 = 0xFF0000FF, kFill32 = 0xFFFF0000;

class CalloutPanel : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 500, 400});
    P = Make<TOpenCallout>(Form, {10, 10, 130, 130});
    P->SetBorderColor(kBorder);
    P->SetColor(kFill);
  }
  TBitmap32& Paint() {
    B.SetSize(P->GetWidth(), P->GetHeight());
    B.Clear(0);
    P->DrawBody(&B);
    return B;
  }
  TForm* Form = nullptr;
  TOpenCallout* P = nullptr;
  TBitmap32 B;
};

// Along the line that carries the pointer's base: border up to the base, the pointer's fill
// across it, border after it; and the tip on the panel's outer edge.
TEST_F(CalloutPanel, PointerBaseAndTipOnEachSide) {
  struct TCase {
    const char* Name;
    TKwCalloutPosition Pos;
    int Offset;
    int BaseFrom, BaseTo;  // along the side
    TPoint Tip;            // the outermost pixel the pointer covers
  };
  const TCase cases[] = {
      {"top, centred", cpTop, 0, 49, 71, {60, 0}},
      {"bottom, centred", cpBottom, 0, 49, 71, {60, 118}},
      {"left, offset 5", cpLeft, 5, 5, 27, {0, 16}},
      {"right, offset 30", cpRight, 30, 30, 52, {118, 41}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    P->SetCalloutPosition(c.Pos);
    P->SetCalloutOffset(c.Offset);
    EXPECT_EQ(P->CalloutStart(), c.BaseFrom);
    TBitmap32& b = Paint();
    // The base line: x (or y) along the side, the fixed coordinate across it.
    const int across = c.Pos == cpTop || c.Pos == cpLeft ? 11 : 119 - 11;
    auto at = [&](int Along) {
      return c.Pos == cpTop || c.Pos == cpBottom ? b.GetPixel(Along, across) : b.GetPixel(across, Along);
    };
    EXPECT_TRUE(Near(at(std::max(c.BaseFrom - 6, 1)), kBorder32, 8)) << "before the base";
    EXPECT_TRUE(Near(at((c.BaseFrom + c.BaseTo) / 2), kFill32, 8)) << "inside the base";
    EXPECT_TRUE(Near(at(c.BaseTo + 6), kBorder32, 8)) << "after the base";
    EXPECT_GT(b.GetPixel(c.Tip.X, c.Tip.Y) >> 24, 0x40u) << "the tip";
    // Beside the pointer, the band it sticks out of stays clear.
    const TPoint clear = c.Pos == cpTop      ? TPoint{10, 4}
                         : c.Pos == cpBottom ? TPoint{10, 115}
                         : c.Pos == cpLeft   ? TPoint{4, 90}
                                             : TPoint{115, 90};
    EXPECT_EQ(b.GetPixel(clear.X, clear.Y), 0u);
  }
}

// Children fill the panel's client area less the pointer's band.
TEST_F(CalloutPanel, ClientAreaKeepsOffThePointer) {
  struct TCase {
    TKwCalloutPosition Pos;
    TRect Expected;
  };
  const TCase cases[] = {
      {cpTop, {1, 12, 119, 119}},
      {cpLeft, {12, 1, 119, 119}},
      {cpBottom, {1, 1, 119, 108}},
      {cpRight, {1, 1, 108, 119}},
  };
  auto* child = Make<TKwSkinPanel>(Form, {0, 0, 10, 10});
  child->SetParent(P);
  child->SetAlign(alClient);
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Pos));
    P->SetCalloutPosition(c.Pos);
    Run();
    EXPECT_EQ(child->GetBoundsRect(), c.Expected);
  }
}

TEST_F(CalloutPanel, AlphaZeroLeavesTheBodyUnfilledButOutlined) {
  P->SetAlpha(0);
  TBitmap32& b = Paint();
  EXPECT_EQ(b.GetPixel(60, 60), 0u);
  EXPECT_EQ(b.GetPixel(60, 8) >> 24, 0u) << "the pointer is filled invisibly";
  EXPECT_TRUE(Near(b.GetPixel(0, 60), kBorder32, 8));
  EXPECT_TRUE(Near(b.GetPixel(30, 11), kBorder32, 8));
  EXPECT_GT(b.GetPixel(60, 0) >> 24, 0x40u);
}

TEST_F(CalloutPanel, FormFileRoundTrip) {
  std::string text = R"(object F: TForm
  object C: TKwSkinCalloutPanel
    Left = 4
    Top = 4
    Width = 200
    Height = 90
    CalloutWidth = 30
    CalloutLength = 15
    CalloutPosition = cpRight
    CalloutOffset = 12
    Color = clYellow
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(nullptr);
    ReadComponentFromText(text, f);
    auto* c = dynamic_cast<TKwSkinCalloutPanel*>(f->FindComponent("C"));
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->GetCalloutWidth(), 30);
    EXPECT_EQ(c->GetCalloutLength(), 15);
    EXPECT_EQ(c->GetCalloutPosition(), cpRight);
    EXPECT_EQ(c->GetCalloutOffset(), 12);
    EXPECT_EQ(c->GetAlpha(), 255);
    EXPECT_FALSE(c->GetDoubleBorder());
    EXPECT_EQ(c->GetWidth(), 200);
    text = ComponentToText(f);
    EXPECT_NE(text.find("Alpha = 255"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
