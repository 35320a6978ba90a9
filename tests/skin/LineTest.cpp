// The separator line on the headless window system: exact pixels of dotted and dashed lines
// both ways, where the gradient puts its colours, the size rules of Kind and AutoSize, and
// the form file.
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "src/composite/uKwSkinLine.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor kInk = 0x2020E0;  // red
constexpr TColor32 kPaper = 0xFFFFFFFF;

class Line : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
    Form->SetColor(0xFFFFFF);
  }
  TKwSkinLine* MakeLine(TRect R, TLineKind Kind, TPenStyle Style) {
    auto* l = Make<TKwSkinLine>(Form, R);
    l->SetKind(Kind);
    l->SetStyle(Style);
    l->SetColor(kInk);
    l->SetActiveGradient(false);
    Run();
    return l;
  }
  static TColor32 Px(TKwSkinLine* L, int X, int Y) { return L->GetBuffer()->GetPixel(X, Y); }

  TForm* Form = nullptr;
};

// Each dash is T + 1 wide, centred on the top (left) edge: of a 3-pixel line the first two
// rows (columns) carry the pattern and the third stays clear.
TEST_F(Line, DashesByExactPixels) {
  struct TCase {
    TLineKind Kind;
    TPenStyle Style;
    int On, Off;
  };
  const TCase cases[] = {{lkHorizontal, psDot, 4, 2},
                         {lkHorizontal, psDash, 21, 7},
                         {lkVertical, psDot, 4, 2},
                         {lkVertical, psDash, 21, 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Kind) << "/" << int(c.Style));
    const bool horz = c.Kind == lkHorizontal;
    auto* l = MakeLine(horz ? TRect{10, 10, 110, 13} : TRect{10, 20, 13, 120}, c.Kind, c.Style);
    for (int along = 0; along < 100; ++along) {
      const bool on = along % (c.On + c.Off) < c.On;
      for (int across = 0; across < 3; ++across) {
        const TColor32 p = horz ? Px(l, along, across) : Px(l, across, along);
        const TColor32 want = on && across < 2 ? Color32(kInk) : kPaper;
        ASSERT_EQ(p, want) << "along " << along << " across " << across;
      }
    }
    delete l;
  }
}

TEST_F(Line, SolidFillsTheControl) {
  auto* l = MakeLine({10, 10, 110, 14}, lkHorizontal, psSolid);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Px(l, 99, y), Color32(kInk));
}

TEST_F(Line, GradientColoursSitWhereTheAlignmentPutsThem) {
  constexpr TColor kStart = 0x0000FF, kEnd = 0xFF0000;
  struct TCase {
    TLineKind Kind;
    TGradientAlign Align;
    int StartAt;  // where the start colour is exact (-1: nowhere)
    int EndAt;    // where the end colour is exact (-1: nowhere, it is only approached)
    int PaperAt;  // a place the gradient leaves alone (-1: none)
  };
  const TCase cases[] = {
      // 100 long, 60 %: the centre band runs 50 - 60 .. 50 and 49 .. 50 + 60, past both ends.
      {lkVertical, gaCenter, 49, -1, -1},
      {lkHorizontal, gaCenter, 49, -1, -1},
      {lkHorizontal, gaLeft, 0, -1, 80},
      {lkHorizontal, gaRight, -1, 40, 20},  // 40 .. 100 from the end colour toward the start
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Kind) << "/" << int(c.Align));
    const bool horz = c.Kind == lkHorizontal;
    auto* l = MakeLine(horz ? TRect{10, 10, 110, 13} : TRect{10, 20, 13, 120}, c.Kind, psSolid);
    l->SetColor(0xFFFFFF);
    l->SetGradientStartColor(kStart);
    l->SetGradientEndColor(kEnd);
    l->SetGradientAlign(c.Align);
    l->SetActiveGradient(true);
    Run();
    auto at = [&](int along) { return horz ? Px(l, along, 1) : Px(l, 1, along); };
    for (int i = 0; i < 100; ++i) {
      ASSERT_EQ(at(i) == Color32(kStart), i == c.StartAt) << i;
      ASSERT_EQ(at(i) == Color32(kEnd), i == c.EndAt) << i;
    }
    if (c.PaperAt >= 0) {
      EXPECT_EQ(at(c.PaperAt), kPaper);
    }
    delete l;
  }
}

TEST_F(Line, KindTurnsTheControlAndAutoSizeSetsTheThickness) {
  auto* l = Make<TKwSkinLine>(Form, {0, 0, 255, 3});
  l->SetKind(lkVertical);
  EXPECT_EQ(l->GetBoundsRect(), TRect(0, 0, 3, 255));
  l->SetKind(lkVertical);  // fits already
  EXPECT_EQ(l->GetBoundsRect(), TRect(0, 0, 3, 255));
  l->SetBounds(0, 0, 0, 200);
  EXPECT_EQ(l->GetWidth(), 1);
  l->SetAutoSize(true);
  l->SetBounds(0, 0, 40, 200);
  EXPECT_EQ(l->GetWidth(), 3);
  l->SetGradientSize(150);
  EXPECT_EQ(l->GetGradientSize(), 60);
}

TEST_F(Line, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object L: TKwSkinLine
    Left = 5
    Top = 5
    Width = 3
    Height = 150
    Kind = lkVertical
    GradientSize = 30
    Color = clRed
    GradientAlign = gaRight
    Style = psDash
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* l = dynamic_cast<TKwSkinLine*>(f->FindComponent("L"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetKind(), lkVertical);
    EXPECT_EQ(l->GetHeight(), 150);
    EXPECT_EQ(l->GetGradientSize(), 30);
    EXPECT_EQ(l->GetColor(), TColor(0x0000FF));
    EXPECT_EQ(l->GetGradientAlign(), gaRight);
    EXPECT_EQ(l->GetStyle(), psDash);
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
