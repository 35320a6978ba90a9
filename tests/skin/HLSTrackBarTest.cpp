// The HLS track bar on the headless window system: how often OnChange fires for keys,
// dragging, paging and releases, the thumb staying under the pointer while dragged, the range that
// Kind sets, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "src/composite/uKwHLSTrackBar.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr int VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;

class HLSTrackBar : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
    Bar = Make<TKwHLSTrackBar>(Form, {10, 10, 240, 38});
    Bar->SetOnChange([this](TObject*) { ++Changes; });
    Run();
  }
  void TearDown() override {
    VclTest::TearDown();
    FreeKwSkinResManager();
  }
  TPoint At(int X, int Y) { return Bar->ClientToScreen({X, Y}); }

  TForm* Form = nullptr;
  TKwHLSTrackBar* Bar = nullptr;
  int Changes = 0;
};

TEST_F(HLSTrackBar, EveryKeyReportsAChange) {
  struct TCase {
    int Key;
    int Value;  // after the key, from 5 in 0..10
  };
  const TCase cases[] = {{VK_END, 10},  {VK_HOME, 0}, {VK_LEFT, 4}, {VK_DOWN, 4},  {VK_SUBTRACT, 4}, {VK_NEXT, 4},
                         {VK_RIGHT, 6}, {VK_UP, 6},   {VK_ADD, 6},  {VK_PRIOR, 6}, {VK_SHIFT, 5},    {'A', 5}};
  Bar->SetFocus();
  Run();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Bar->SetValue(5);
    Changes = 0;
    Drv.KeyPress(c.Key);
    Run();
    EXPECT_EQ(Bar->GetValue(), c.Value);
    EXPECT_EQ(Changes, 1);
  }
  // At the end of the range the key still reports.
  Bar->SetValue(10);
  Changes = 0;
  Drv.KeyPress(VK_RIGHT);
  Run();
  EXPECT_EQ(Bar->GetValue(), 10);
  EXPECT_EQ(Changes, 1);
}

TEST_F(HLSTrackBar, DragReportsOnceAndKeepsTheThumbUnderThePointer) {
  Bar->SetValue(2);
  Run();
  const TRect thumb = Bar->GetThumbRct();
  ASSERT_GT(thumb.Width(), 0);
  const int grab = 3;  // press 3 pixels into the thumb
  Drv.MoveMouse(At(thumb.Left + grab, thumb.Top + 5));
  Drv.Press();
  Run();
  Changes = 0;
  for (int x : {60, 120, 180, 100}) {
    SCOPED_TRACE(x);
    Drv.MoveMouse(At(x, thumb.Top + 5));
    Run();
    // The thumb follows with the pointer at the same place on it (within a step's pixels).
    const int step = (Bar->GetWidth() - thumb.Width()) / 10;
    EXPECT_NEAR(Bar->GetThumbRct().Left + grab, x, step / 2 + 1);
  }
  EXPECT_EQ(Changes, 0);
  Drv.Release();
  Run();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Bar->GetValue(), Bar->ValueAtThumbLeft(100 - grab));
}

TEST_F(HLSTrackBar, PagingRepeatsTowardThePressAndReportsOnRelease) {
  Bar->SetValue(0);
  Run();
  const TRect track = Bar->GetTrackRct();
  // A press on the track at the value 6's thumb position pages up.
  const int x = Bar->ThumbLeftOf(6);
  Drv.MoveMouse(At(x, (track.Top + track.Bottom) / 2));
  Drv.Press();
  Run();
  EXPECT_EQ(Bar->GetValue(), 1);
  Drv.Advance(200);  // the first repeat after 200 ms
  EXPECT_EQ(Bar->GetValue(), 2);
  Drv.Advance(300);  // then every 100 ms
  EXPECT_EQ(Bar->GetValue(), 5);
  Drv.Advance(500);  // the thumb passes the press and paging ends
  const int stopped = Bar->GetValue();
  EXPECT_GE(stopped, 6);
  EXPECT_LE(stopped, 7);
  Drv.Advance(300);
  EXPECT_EQ(Bar->GetValue(), stopped);
  EXPECT_EQ(Changes, 1);  // when paging ended
  Drv.Release();
  Run();
  EXPECT_EQ(Changes, 2);  // and at the release
}

TEST_F(HLSTrackBar, KindSetsTheRangeAndBoundsStayOrdered) {
  Bar->SetMax(200);
  Bar->SetValue(150);
  Bar->SetKind(hlsS);
  EXPECT_EQ(Bar->GetMin(), -100);
  EXPECT_EQ(Bar->GetMax(), 100);
  EXPECT_EQ(Bar->GetValue(), 150);  // left alone until the next assignment
  Bar->SetValue(Bar->GetValue());
  EXPECT_EQ(Bar->GetValue(), 100);
  Bar->SetKind(hlsH);
  EXPECT_EQ(Bar->GetMin(), -180);
  Bar->SetMax(-500);
  EXPECT_EQ(Bar->GetMax(), -179);
  EXPECT_EQ(Bar->GetValue(), -179);
  Bar->SetMin(0);
  EXPECT_EQ(Bar->GetMin(), -180);
}

TEST_F(HLSTrackBar, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object H: TKwHLSTrackBar
    Left = 5
    Top = 5
    Width = 230
    Height = 28
    Kind = hlsB
    Max = 50
    Min = -50
    Value = 20
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* h = dynamic_cast<TKwHLSTrackBar*>(f->FindComponent("H"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->GetKind(), hlsB);
    EXPECT_EQ(h->GetMax(), 50);
    EXPECT_EQ(h->GetMin(), -50);
    EXPECT_EQ(h->GetValue(), 20);
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
