// The speedometer and the circle progress on the headless window system: angles, needle and
// percentage for values across ordered, reversed and empty ranges, clamping and when OnChanged
// fires, the tick labels, arcs, needle and head dot found by pixels at known angles, and the
// form file (a value read before its bounds).
#include <cmath>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/composite/uKwSkinCircleProgress.h"
#include "src/composite/uKwSkinSpeedometer.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor kTrack = 0x00FF00;     // green
constexpr TColor kProgress = 0xFF0000;  // blue
constexpr TColor kArrowStart = 0x0000FF;
constexpr TColor kArrowEnd = 0x00FFFF;
constexpr TColor kPoint = 0xFF00FF;

class Gauge : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm();
  }
  TKwSkinSpeedometer* MakeSpeedometer(int Min, int Max, int Value) {
    auto* s = Make<TKwSkinSpeedometer>(Form, {0, 0, 200, 200});
    s->GetColors()->SetCircleNormalColor(kTrack);
    s->GetColors()->SetCircleProgressColor(kProgress);
    s->GetColors()->SetArrowStartColor(kArrowStart);
    s->GetColors()->SetArrowEndColor(kArrowEnd);
    SetRange(s, Min, Max, Value);
    return s;
  }
  TKwSkinCircleProgress* MakeCircle(int Min, int Max, int Value) {
    auto* c = Make<TKwSkinCircleProgress>(Form, {210, 0, 390, 180});
    c->GetColors()->SetCircleNormalColor(kTrack);
    c->GetColors()->SetCircleProgressColor(kProgress);
    c->GetColors()->SetPointColor(kPoint);
    SetRange(c, Min, Max, Value);
    return c;
  }
  template <typename G>
  static void SetRange(G* g, int Min, int Max, int Value) {
    g->SetMinValue(Min);
    g->SetMaxValue(Max);
    g->SetValue(Value);
  }
  static TColor32 PixelAt(TKwSkinCustomControl* C, TFloatPoint P) {
    return C->GetBuffer()->GetPixel(int(std::floor(P.X)), int(std::floor(P.Y)));
  }
  // The ring's radius and centre as both gauges lay them out.
  static double RingRadius(TControl* C, int T) {
    return (std::min(C->GetWidth(), C->GetHeight()) - T - std::lround(0.8 * T)) / 2.0;
  }
  static TFloatPoint Centre(TControl* C) { return {C->GetWidth() / 2.0, C->GetHeight() / 2.0}; }

  TForm* Form = nullptr;
};

// ---- values and angles --------------------------------------------------------------------------

TEST_F(Gauge, AnglesNeedleAndPercentAcrossRanges) {
  struct TCase {
    int Min, Max, Value;
    int Stored;          // the value after clamping into the ordered range
    double SpeedoAngle;  // library angle, 300 at the low end
    int Needle;          // screen angle
    const char* Percent;
    int Head;  // screen angle of the circle's head dot
  };
  const TCase cases[] = {
      {0, 100, 50, 50, 150, 270, "50", 450},  // head: 179.5 + 180 rounds to even, 360
      {0, 100, 0, 0, 300, 120, "0", 270},       {0, 100, 100, 100, 0, 420, "100", 629},
      {0, 100, 150, 100, 0, 420, "100", 629},   {0, 100, -7, 0, 300, 120, "0", 270},
      {0, 8, 1, 1, 262.5, 158, "12", 315},    // 12.5 % shows 12; 67.5 degrees turns the needle 68
      {0, 8, 3, 3, 187.5, 232, "38", 405},    // 37.5 % shows 38; 142.5 degrees turn 142
      {5, 5, 9, 5, 0, 420, "0", 629},         // an empty range: the needle rests at the high end
      {100, 0, 25, 25, 225, 195, "25", 360},  // bounds given in reverse order
      {50, 150, 100, 100, 150, 270, "50", 450}, {-50, 50, 0, 0, 150, 270, "50", 450},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max << " value " << c.Value);
    auto* s = MakeSpeedometer(c.Min, c.Max, c.Value);
    auto* p = MakeCircle(c.Min, c.Max, c.Value);
    EXPECT_EQ(s->GetValue(), c.Stored);
    EXPECT_EQ(p->GetValue(), c.Stored);
    EXPECT_DOUBLE_EQ(s->GetAngle(), c.SpeedoAngle);
    EXPECT_EQ(s->NeedleAngle(), c.Needle);
    EXPECT_EQ(p->PercentText(), c.Percent);
    EXPECT_EQ(p->HeadAngle(), c.Head);
    delete s;
    delete p;
  }
}

TEST_F(Gauge, OnChangedOnlyWhenTheClampedValueChanges) {
  struct TStep {
    enum { Value, Min, Max } What;
    int Arg, Stored, Fired;
  };
  const TStep steps[] = {
      {TStep::Value, 150, 100, 1},
      {TStep::Value, 100, 100, 0},
      {TStep::Value, 101, 100, 0},
      {TStep::Value, -5, 0, 1},
      {TStep::Value, 0, 0, 0},
      {TStep::Value, 60, 60, 1},
      {TStep::Max, 40, 40, 0},  // a bound moves the value silently
      // Bounds given the wrong way round: the range is 40 .. 45 and the value fits.
      {TStep::Min, 45, 40, 0},
      {TStep::Value, 50, 45, 1},
      {TStep::Value, 45, 45, 0},
      {TStep::Value, 30, 40, 1},
  };
  auto* s = MakeSpeedometer(0, 100, 50);
  auto* p = MakeCircle(0, 100, 50);
  int firedS = 0, firedP = 0;
  s->SetOnChanged([&](TObject* Sender) {
    EXPECT_EQ(Sender, s);
    ++firedS;
  });
  p->SetOnChanged([&](TObject* Sender) {
    EXPECT_EQ(Sender, p);
    ++firedP;
  });
  for (const TStep& st : steps) {
    SCOPED_TRACE(testing::Message() << int(st.What) << " " << st.Arg);
    firedS = firedP = 0;
    auto apply = [&](auto* g) {
      if (st.What == TStep::Value) g->SetValue(st.Arg);
      if (st.What == TStep::Min) g->SetMinValue(st.Arg);
      if (st.What == TStep::Max) g->SetMaxValue(st.Arg);
    };
    apply(s);
    apply(p);
    EXPECT_EQ(s->GetValue(), st.Stored);
    EXPECT_EQ(p->GetValue(), st.Stored);
    EXPECT_EQ(firedS, st.Fired);
    EXPECT_EQ(firedP, st.Fired);
  }
}

TEST_F(Gauge, CircleUpdateBracketSilencesOnChangedButNotThePicture) {
  auto* p = MakeCircle(0, 100, 0);
  int fired = 0;
  p->SetOnChanged([&](TObject*) { ++fired; });
  Run();
  const double R = RingRadius(p, 14);
  const TFloatPoint at = PointOnCircle(Centre(p), R, 0);  // 3 o'clock: a quarter of the way
  EXPECT_TRUE(Near(PixelAt(p, at), Color32(kTrack), 8));
  p->BeginUpdate();
  p->SetValue(50);
  p->EndUpdate();
  Run();
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(Near(PixelAt(p, at), Color32(kProgress), 8));
  p->SetValue(51);
  EXPECT_EQ(fired, 1);
}

// ---- tick labels --------------------------------------------------------------------------------

TEST_F(Gauge, TickLabelsStepThroughTheRange) {
  struct TCase {
    int Min, Max;
    std::vector<std::string> Texts;
  };
  const TCase cases[] = {
      {0, 95, {"0", "9", "18", "27", "36", "45", "54", "63", "72", "81", "90"}},
      {0, 100, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
      {-50, 50, {"-50", "-40", "-30", "-20", "-10", "0", "10", "20", "30", "40", "50"}},
      {100, 0, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
      // Below ten the step would be 0 in whole numbers: tenths instead.
      {0, 5, {"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}},
      {2, 3, {"2", "2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "3"}},
      {7, 7, {"7", "7", "7", "7", "7", "7", "7", "7", "7", "7", "7"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max);
    auto* s = MakeSpeedometer(c.Min, c.Max, c.Min);
    std::vector<std::string> texts;
    double angle = 120;
    for (const TSpeedometerTick& t : s->Ticks()) {
      texts.push_back(t.Text);
      EXPECT_DOUBLE_EQ(t.Angle, angle);
      angle += 30;
    }
    EXPECT_EQ(texts, c.Texts);
    delete s;
  }
}

TEST_F(Gauge, TicksUpToTheValueAreReached) {
  auto* s = MakeSpeedometer(0, 100, 45);
  std::vector<bool> reached;
  for (const TSpeedometerTick& t : s->Ticks()) reached.push_back(t.Reached);
  EXPECT_EQ(reached, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, false}));
  s->SetValue(0);
  for (const TSpeedometerTick& t : s->Ticks()) EXPECT_FALSE(t.Reached) << t.Text;
}

// ---- pixels -------------------------------------------------------------------------------------

TEST_F(Gauge, SpeedometerArcsAndNeedleByPixels) {
  auto* s = MakeSpeedometer(0, 100, 50);  // progress from 120 to 270, needle straight up
  Run();
  const TFloatPoint C = Centre(s);
  const double R = RingRadius(s, 23);
  struct TProbe {
    double Angle;
    TColor Expected;
  };
  const TProbe ring[] = {{135, kProgress}, {200, kProgress}, {260, kProgress},
                         {285, kTrack},    {350, kTrack},    {40, kTrack}};
  for (const TProbe& pr : ring) {
    SCOPED_TRACE(pr.Angle);
    EXPECT_TRUE(Near(PixelAt(s, PointOnCircle(C, R, pr.Angle)), Color32(pr.Expected), 8));
  }
  // Nothing in the gap at the bottom.
  const TColor32 gap = PixelAt(s, PointOnCircle(C, R, 90));
  EXPECT_FALSE(Near(gap, Color32(kTrack), 40));
  EXPECT_FALSE(Near(gap, Color32(kProgress), 40));
  // The needle points up and shades from its start colour at the hub to its end colour.
  const double len = std::floor(R) * 2 / 3;
  EXPECT_TRUE(Near(PixelAt(s, PointOnCircle(C, len * 0.1, 270)), Color32(kArrowStart), 8));
  EXPECT_TRUE(Near(PixelAt(s, PointOnCircle(C, len * 0.9, 270)), Color32(kArrowEnd), 8));
  EXPECT_FALSE(Near(PixelAt(s, PointOnCircle(C, len * 0.5, 90)), Color32(kArrowStart), 60));

  // At the high end the needle turns to 60 degrees and the whole track is progress.
  s->SetValue(100);
  Run();
  EXPECT_TRUE(Near(PixelAt(s, PointOnCircle(C, len * 0.9, 60)), Color32(kArrowEnd), 8));
  EXPECT_TRUE(Near(PixelAt(s, PointOnCircle(C, R, 40)), Color32(kProgress), 8));
}

TEST_F(Gauge, CircleProgressArcAndHeadDotByPixels) {
  auto* p = MakeCircle(0, 100, 25);  // progress from 12 o'clock to about 3 o'clock
  Run();
  const TFloatPoint C = Centre(p);
  const double R = RingRadius(p, 14);
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, 300)), Color32(kProgress), 8));
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, 90)), Color32(kTrack), 8));
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, 200)), Color32(kTrack), 8));
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, p->HeadAngle())), Color32(kPoint), 8));
  // At the low end only the track and the dot at 12 o'clock show.
  p->SetValue(0);
  Run();
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, 300)), Color32(kTrack), 8));
  EXPECT_TRUE(Near(PixelAt(p, PointOnCircle(C, R, 270)), Color32(kPoint), 8));
}

// ---- form file ----------------------------------------------------------------------------------

TEST_F(Gauge, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 600
  Height = 400
  object S: TKwSkinSpeedometer
    Left = 0
    Top = 0
    Width = 326
    Height = 326
    ArrowWidth = 9
    Colors.CircleProgressColor = clRed
    Value = 150
    MaxValue = 200
    MinValue = 20
  end
  object P: TKwSkinCircleProgress
    Left = 330
    Top = 0
    Width = 180
    Height = 180
    CircleThickness = 10
    Caption.Text = ' pct'
    Value = -5
    MaxValue = 10
    MinValue = -10
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* s = dynamic_cast<TKwSkinSpeedometer*>(f->FindComponent("S"));
    auto* p = dynamic_cast<TKwSkinCircleProgress*>(f->FindComponent("P"));
    ASSERT_TRUE(s && p);
    // The values come before their bounds in the file and survive them.
    EXPECT_EQ(s->GetValue(), 150);
    EXPECT_EQ(s->GetMinValue(), 20);
    EXPECT_EQ(s->GetArrowWidth(), 9);
    EXPECT_EQ(s->GetColors()->GetCircleProgressColor(), TColor(0x0000FF));
    EXPECT_EQ(p->GetValue(), -5);
    EXPECT_EQ(p->GetCaption()->GetText(), " pct");
    EXPECT_EQ(p->GetCircleThickness(), 10);
    text = ComponentToText(f);
    EXPECT_EQ(text.find("CircleThickness = 23"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
