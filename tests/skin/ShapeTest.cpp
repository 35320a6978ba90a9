// Vector shapes and the circle-clipped picture on the headless window system: where each kind
// of shape lies (centred, inset by the pen), fill opacity, dotted and dashed outlines by exact
// pixels, SVG path data with its even-odd holes, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "src/composite/uKwSkinCircleShape.h"
#include "src/composite/uKwSkinShape.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor kFill = 0x2020E0;  // red
constexpr TColor kPenInk = 0x804000;
constexpr TColor32 kPaper = 0xFFFFFFFF;

class Shape : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
    Form->SetColor(0xFFFFFF);
  }
  // A shape on white with an opaque red brush and no pen.
  TKwSkinShape* MakeShape(TRect R, TKwShapeKind Kind) {
    auto* s = Make<TKwSkinShape>(Form, R);
    s->SetShape(Kind);
    s->GetBrush()->SetColor(kFill);
    Run();
    return s;
  }
  static TColor32 Px(TKwSkinCustomControl* C, int X, int Y) { return C->GetBuffer()->GetPixel(X, Y); }

  TForm* Form = nullptr;
};

TEST_F(Shape, EachKindCoversItsAreaAndIsCentredOrAnchoredTopLeft) {
  struct TCase {
    TKwShapeKind Kind;
    std::vector<TPoint> Inside;   // fully brush-coloured
    std::vector<TPoint> Outside;  // untouched paper
    bool Mirrored;                // symmetric about both centre lines of the 80 x 50 control
  };
  const TCase cases[] = {
      // Radius min(40, 25) - 1 = 24 around (40, 25).
      {skCircle, {{40, 25}, {40, 2}, {40, 47}, {17, 25}}, {{40, 0}, {10, 25}, {70, 25}, {2, 2}}, true},
      // Radii 39 and 24 around the centre: it reaches in to one pixel on every side.
      {skEllipse,
       {{40, 25}, {2, 25}, {77, 25}, {40, 2}, {40, 47}},
       {{0, 25}, {79, 25}, {40, 0}, {40, 49}, {2, 2}},
       true},
      // (1, 1, 79, 49) exactly.
      {skRectangle, {{1, 1}, {78, 1}, {1, 48}, {78, 48}}, {{0, 0}, {79, 25}, {40, 49}, {0, 25}}, true},
      {skRoundRect, {{1, 25}, {78, 25}, {40, 1}, {40, 48}, {5, 5}}, {{1, 1}, {78, 1}, {1, 48}, {78, 48}}, true},
      // s = 50: (1, 1, 49, 49) at the top-left.
      {skSquare, {{1, 1}, {48, 48}}, {{49, 25}, {60, 25}, {78, 1}}, false},
      {skRoundSquare, {{25, 25}, {1, 25}, {48, 25}}, {{1, 1}, {48, 48}, {60, 25}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
    auto* s = MakeShape({10, 10, 90, 60}, c.Kind);
    for (TPoint p : c.Inside) EXPECT_EQ(Px(s, p.X, p.Y), Color32(kFill)) << p.X << "," << p.Y;
    for (TPoint p : c.Outside) EXPECT_EQ(Px(s, p.X, p.Y), kPaper) << p.X << "," << p.Y;
    // Flattened curves leave the anti-aliased rim a little uneven; a shape one pixel off
    // centre differs by most of a pixel's coverage there.
    if (c.Mirrored)
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x) {
          ASSERT_TRUE(Near(Px(s, x, y), Px(s, 79 - x, y), 40)) << x << "," << y;
          ASSERT_TRUE(Near(Px(s, x, y), Px(s, x, 49 - y), 40)) << x << "," << y;
        }
    delete s;
  }
}

TEST_F(Shape, VisiblePenInsetsTheShapeByHalfItsWidth) {
  // Pen width 4: the rectangle runs (3, 3, 77, 47) and its stroke covers 1 .. 5.
  auto* s = MakeShape({10, 10, 90, 60}, skRectangle);
  s->GetPen()->SetVisible(true);
  s->GetPen()->SetWidth(4);
  s->GetPen()->SetColor(kPenInk);
  Run();
  EXPECT_EQ(Px(s, 0, 25), kPaper);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(Px(s, x, 25), Color32(kPenInk)) << x;
  EXPECT_EQ(Px(s, 5, 25), Color32(kFill));
  EXPECT_EQ(Px(s, 78, 25), Color32(kPenInk));
  EXPECT_EQ(Px(s, 79, 25), kPaper);
}

TEST_F(Shape, AlphaIsTheFillOpacityAndThePenStaysOpaque) {
  auto* s = MakeShape({10, 10, 90, 60}, skRectangle);
  s->SetAlpha(128);
  s->GetPen()->SetVisible(true);
  s->GetPen()->SetColor(kPenInk);
  Run();
  // Red over white at one half.
  EXPECT_TRUE(Near(Px(s, 40, 25), Color32(0xF0, 0x90, 0x90), 2));
  EXPECT_EQ(Px(s, 1, 25), Color32(kPenInk));
  s->GetBrush()->SetVisible(false);
  Run();
  EXPECT_EQ(Px(s, 40, 25), kPaper);
}

// A 56 x 56 rectangle (pen width 2, so from (2, 2) to (58, 58)) is 224 long: a whole number
// of either pattern, so the dash at the start is not joined by one wrapping round.
TEST_F(Shape, DottedAndDashedOutlinesByExactPixels) {
  struct TCase {
    TKwPenStyle Style;
    int On, Off;
  };
  const TCase cases[] = {{psSolid, 1, 0}, {psDot, 5, 3}, {psDash, 21, 7}, {psClear, 0, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style));
    auto* s = MakeShape({10, 10, 70, 70}, skRectangle);
    s->GetBrush()->SetVisible(false);
    s->GetPen()->SetVisible(true);
    s->GetPen()->SetColor(kPenInk);
    s->GetPen()->SetStyle(c.Style);
    Run();
    // The top side runs rightwards from (2, 2); its stroke covers rows 1 and 2.
    for (int x = 3; x < 56; ++x) {
      const bool on = (x - 2) % (c.On + c.Off) < c.On;
      for (int y : {1, 2}) ASSERT_EQ(Px(s, x, y), on ? Color32(kPenInk) : kPaper) << x << "," << y;
      ASSERT_EQ(Px(s, x, 3), kPaper) << x;
    }
    // The right side runs downwards from (58, 2).
    for (int y = 3; y < 56; ++y) {
      const bool on = (56 + y - 2) % (c.On + c.Off) < c.On;
      ASSERT_EQ(Px(s, 57, y), on ? Color32(kPenInk) : kPaper) << y;
    }
    delete s;
  }
}

TEST_F(Shape, SvgPathFillsWithHolesAndIgnoresThePenStyle) {
  auto* s = MakeShape({10, 10, 90, 90}, skSVG);
  s->SetSvgPath("M10 10 H70 V70 H10 Z M30 30 H50 V50 H30 Z");
  s->GetPen()->SetVisible(true);
  s->GetPen()->SetColor(kPenInk);
  s->GetPen()->SetStyle(psDash);
  Run();
  EXPECT_EQ(Px(s, 20, 20), Color32(kFill));
  EXPECT_EQ(Px(s, 40, 40), kPaper);  // the inner square is a hole
  EXPECT_EQ(Px(s, 5, 5), kPaper);
  // Width 2 centred on the edges, drawn whole although the pen is dashed.
  for (int x = 12; x < 68; ++x) ASSERT_EQ(Px(s, x, 9), Color32(kPenInk)) << x;
  for (int x = 32; x < 48; ++x) ASSERT_EQ(Px(s, x, 29), Color32(kPenInk)) << x;
}

TEST_F(Shape, SvgPathChangesShowOnlyForTheSvgKindAndBadDataDrawsWhatParsed) {
  auto* s = MakeShape({10, 10, 90, 90}, skRectangle);
  s->SetSvgPath("M0 0 H10");
  Run();
  EXPECT_EQ(Px(s, 40, 40), Color32(kFill));
  const std::vector<std::string> bad = {"", "garbage", "M10 10 L", "M10 10 H70 V70 H10 Z M 1e999 5 L nan 3",
                                        "M10 10 H70 V70 H10 Z Q"};
  s->SetShape(skSVG);
  for (const std::string& d : bad) {
    SCOPED_TRACE(d);
    s->SetSvgPath(d);
    Run();  // survives
    EXPECT_EQ(Px(s, 5, 5), kPaper);
  }
}

TEST_F(Shape, RoundRadiusKeepsAtLeastOne) {
  auto* s = MakeShape({10, 10, 90, 60}, skRoundRect);
  for (int v : {0, -7}) {
    s->SetRoundRadius(v);
    EXPECT_EQ(s->GetRoundRadius(), 1) << v;
  }
}

constexpr const char* kPicture = "ShapeTestPicture";

class CircleShape : public Shape {
 public:
  void TearDown() override {
    while (TKwSkinResManagerObj()->IndexOfRes(kPicture) >= 0) TKwSkinResManagerObj()->Delete(kPicture);
    FreeKwSkinResManager();
    Shape::TearDown();
  }
};

// A fully transparent blue picture the size of the control: a blending picture lets the
// ring colour through, any other is drawn opaque. Outside the circle the parent shows.
TEST_F(CircleShape, PictureInTheCircleKeepsAlphaOnlyWhenBlending) {
  constexpr TColor kRing = 0x30A030;
  struct TCase {
    TDrawMode Mode;
    TColor32 Centre;
  };
  const TCase cases[] = {{dmBlend, Color32(kRing)}, {dmOpaque, Color32(0, 0, 255)}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    TBitmap32 pic(120, 120);
    pic.Clear(Color32(0, 0, 255, 0));
    pic.SetDrawMode(c.Mode);
    TKwSkinResManagerObj()->AddRes(&pic, kPicture, "");
    auto* s = Make<TKwSkinCircleShape>(Form, {10, 10, 130, 130});
    s->SetColor(kRing);
    s->SetPicture(kPicture);
    Run();
    EXPECT_TRUE(Near(Px(s, 60, 60), c.Centre, 1));
    EXPECT_EQ(Px(s, 1, 1), kPaper);
    EXPECT_EQ(Px(s, 118, 118), kPaper);
    delete s;
    TKwSkinResManagerObj()->Delete(kPicture);
  }
}

TEST_F(CircleShape, WithoutAPictureNothingIsDrawn) {
  auto* s = Make<TKwSkinCircleShape>(Form, {10, 10, 130, 130});
  s->SetPicture("NoSuchPicture");
  Run();
  EXPECT_EQ(Px(s, 60, 60), kPaper);
}

TEST_F(Shape, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinShape
    Left = 5
    Top = 5
    Width = 80
    Height = 60
    Alpha = 100
    Shape = skSVG
    Brush.Color = clRed
    Pen.Visible = True
    Pen.Width = 3
    Pen.Style = psDot
    RoundRadius = 4
    SvgPath = 'M0 0 L10 10 Z'
  end
  object C: TKwSkinCircleShape
    Left = 100
    Top = 5
    Width = 90
    Height = 90
    Picture = 'Avatar'
    Color = clBlue
    Alpha = 40
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* s = dynamic_cast<TKwSkinShape*>(f->FindComponent("S"));
    auto* c = dynamic_cast<TKwSkinCircleShape*>(f->FindComponent("C"));
    ASSERT_TRUE(s && c);
    EXPECT_EQ(s->GetAlpha(), 100);
    EXPECT_EQ(s->GetShape(), skSVG);
    EXPECT_EQ(s->GetBrush()->GetColor(), TColor(0x0000FF));
    EXPECT_TRUE(s->GetPen()->GetVisible());
    EXPECT_EQ(s->GetPen()->GetWidth(), 3);
    EXPECT_EQ(s->GetPen()->GetStyle(), psDot);
    EXPECT_EQ(s->GetPen()->GetColor(), TColor(5664760));
    EXPECT_EQ(s->GetRoundRadius(), 4);
    EXPECT_EQ(s->GetSvgPath(), "M0 0 L10 10 Z");
    EXPECT_EQ(c->GetPicture(), "Avatar");
    EXPECT_EQ(c->GetColor(), TColor(0xFF0000));
    EXPECT_EQ(c->GetAlpha(), 40);
    EXPECT_TRUE(c->GetBorderSides().Empty());
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
