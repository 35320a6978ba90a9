// The circle marker drawn on a memory device context: the ellipse or rounded rectangle in the
// brush colour at its opacity, the pixels around it left alone, the clear styles, and the
// form file.
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "src/composite/uKwSkinMarker.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor32 kPaper = 0xFFFFFFFF;
constexpr TColor kBlue = 0xFF0000;

class Marker : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateBitmap32(60, 40);
    Old = SelectObject(DC, Bmp);
    GetBitmap32(Bmp)->Clear(kPaper);
    M = new TKwSkinCircleMarker(nullptr);
    M->SetX(10);
    M->SetY(5);
    M->SetWidth(30);
    M->SetHeight(20);
    M->SetText("");
    M->GetBrush()->SetColor(kBlue);
    M->GetPen()->SetColor(kBlue);
  }
  void TearDown() override {
    delete M;
    SelectObject(DC, Old);
    DeleteObject(Bmp);
    DeleteDC(DC);
    VclTest::TearDown();
  }
  TColor32 Px(int X, int Y) { return GetBitmap32(Bmp)->GetPixel(X, Y); }

  HDC DC = nullptr;
  HBITMAP Bmp = nullptr;
  HGDIOBJ Old = nullptr;
  TKwSkinCircleMarker* M = nullptr;
};

TEST_F(Marker, ShapeAndOpacityByPixels) {
  struct TCase {
    int RoundSize;
    std::uint8_t Alpha;
    bool ClearBrush, ClearPen;
    TColor32 Centre;  // at the middle of the badge
    TColor32 Corner;  // the badge's top-left corner pixel
  };
  const TColor32 blue = Color32(kBlue), halfBlue = 0xFF7F7FFF;
  const TCase cases[] = {
      {0, 255, false, false, blue, kPaper},      // ellipse: the corner stays paper
      {20, 255, false, false, blue, kPaper},     // rounded corners
      {2, 255, false, false, blue, blue},        // nearly square corners
      {0, 128, false, false, halfBlue, kPaper},  // half opacity over white
      {0, 255, true, true, kPaper, kPaper},      // nothing to draw
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.RoundSize << "/" << int(c.Alpha));
    GetBitmap32(Bmp)->Clear(kPaper);
    M->SetRoundSize(c.RoundSize);
    M->SetAlpha(c.Alpha);
    M->GetBrush()->SetStyle(c.ClearBrush ? bsClear : bsSolid);
    M->GetPen()->SetStyle(c.ClearPen ? psClear : psSolid);
    M->Draw(DC);
    EXPECT_TRUE(Near(Px(25, 15), c.Centre, 3));
    EXPECT_TRUE(Near(Px(10, 5), c.Corner, 48));
    // Nothing outside the badge's rectangle.
    EXPECT_EQ(Px(9, 15), kPaper);
    EXPECT_EQ(Px(25, 4), kPaper);
    EXPECT_EQ(Px(42, 15), kPaper);
  }
  M->Draw(nullptr);  // no device context: nothing, no fault
}

TEST_F(Marker, TextInTheFontColourInTheMiddle) {
  M->SetText("8");
  M->SetWidth(40);
  M->SetHeight(30);
  M->SetX(5);
  M->GetFont()->SetSize(14);
  M->Draw(DC);
  int light = 0;
  for (int y = 5; y < 35; ++y)
    for (int x = 5; x < 45; ++x)
      if (Near(Px(x, y), 0xFFFFFFFF, 60) && x > 15 && x < 35 && y > 10 && y < 30) ++light;
  EXPECT_GT(light, 5) << "white glyph pixels inside the badge";
}

TEST_F(Marker, FormFileRoundTrip) {
  constexpr const char* kText = R"(object D: TDataModule
  object M: TKwSkinCircleMarker
    Alpha = 200
    Text = '12'
    X = 4
    Width = 24
    RoundSize = 6
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* d = new TDataModule(nullptr);
    ReadComponentFromText(text, d);
    auto* m = dynamic_cast<TKwSkinCircleMarker*>(d->FindComponent("M"));
    ASSERT_TRUE(m) << text;
    EXPECT_EQ(m->GetAlpha(), 200);
    EXPECT_EQ(m->GetText(), "12");
    EXPECT_EQ(m->GetX(), 4);
    EXPECT_EQ(m->GetWidth(), 24);
    EXPECT_EQ(m->GetHeight(), 19);
    EXPECT_EQ(m->GetRoundSize(), 6);
    text = ComponentToText(d);
    delete d;
  }
}

}  // namespace
}  // namespace kw::test
