// Pointer enter and leave: ordering across siblings, windowed and windowless, and after a
// captured drag ends over another control or outside the form.
#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"

namespace kw::test {

namespace {

// Press and Release ignore Target and act wherever the last Move left the pointer.
enum TStep : std::uint8_t { Move, Press, Release };
struct TScriptStep {
  TStep Kind;
  char Target;  // 'A', 'B', 'F' (the form's empty area), 'O' (outside the form)
};
// Windowed selects TPanel controls and otherwise TPaintBox. Expected is the whole log of
// "name:enter" and "name:leave" entries in arrival order.
struct TEnterLeaveCase {
  const char* Name;
  bool Windowed;
  std::vector<TScriptStep> Script;
  std::vector<std::string> Expected;
};

// Each script appears twice, once windowless and once windowed, with the same expected log, so
// both kinds of control must report enter and leave alike.
const TEnterLeaveCase kCases[] = {
    {"SiblingsWindowless",
     false,
     {{Move, 'F'}, {Move, 'A'}, {Move, 'B'}, {Move, 'F'}},
     {"F:enter", "F:leave", "A:enter", "A:leave", "B:enter", "B:leave", "F:enter"}},
    {"SiblingsWindowed",
     true,
     {{Move, 'F'}, {Move, 'A'}, {Move, 'B'}, {Move, 'F'}},
     {"F:enter", "F:leave", "A:enter", "A:leave", "B:enter", "B:leave", "F:enter"}},
    // While A holds the pointer nothing changes; the release over B moves enter to B.
    {"CaptureEndsOverSiblingWindowless",
     false,
     {{Move, 'A'}, {Press, 'A'}, {Move, 'B'}, {Release, 'B'}},
     {"A:enter", "A:leave", "B:enter"}},
    {"CaptureEndsOverSiblingWindowed",
     true,
     {{Move, 'A'}, {Press, 'A'}, {Move, 'B'}, {Release, 'B'}},
     {"A:enter", "A:leave", "B:enter"}},
    {"CaptureEndsOutsideWindowless",
     false,
     {{Move, 'A'}, {Press, 'A'}, {Move, 'O'}, {Release, 'O'}},
     {"A:enter", "A:leave"}},
    {"CaptureEndsOutsideWindowed",
     true,
     {{Move, 'A'}, {Press, 'A'}, {Move, 'O'}, {Release, 'O'}},
     {"A:enter", "A:leave"}},
};

class EnterLeave : public VclTest, public ::testing::WithParamInterface<TEnterLeaveCase> {};

TEST_P(EnterLeave, Sequence) {
  const TEnterLeaveCase& tc = GetParam();
  TForm* f = MakeForm({100, 100, 400, 300});
  TControl *a, *b;
  if (tc.Windowed) {
    a = Make<TPanel>(f, {10, 10, 60, 40});
    b = Make<TPanel>(f, {70, 10, 120, 40});
  } else {
    a = Make<TPaintBox>(f, {10, 10, 60, 40});
    b = Make<TPaintBox>(f, {70, 10, 120, 40});
  }
  // Running before the recorders exist keeps messages from creating and showing the form out of
  // the log.
  Run();
  std::vector<std::string> log;
  TMsgRecorder ra(a, &log, "A", CM_MOUSEENTER, CM_MOUSELEAVE), rb(b, &log, "B", CM_MOUSEENTER, CM_MOUSELEAVE),
      rf(f, &log, "F", CM_MOUSEENTER, CM_MOUSELEAVE);
  auto where = [&](char T) -> TPoint {
    switch (T) {
      case 'A': return Center(a);
      case 'B': return Center(b);
      // Client point (200,150) lies right of and below both controls, whose rectangles end at
      // x=120 and y=40, so it hits only the form's empty area.
      case 'F': return f->ClientToScreen({200, 150});
      // 'O' and any unlisted letter map to screen point (20,20), which is above and left of the
      // form's bounds starting at (100,100).
      default: return {20, 20};
    }
  };
  for (const TScriptStep& s : tc.Script) {
    switch (s.Kind) {
      case Move: Drv.MoveMouse(where(s.Target)); break;
      case Press: Drv.Press(); break;
      case Release: Drv.Release(); break;
    }
    // Running after every step lets each input be handled before the next one, so the log order
    // follows the script.
    Run();
  }
  EXPECT_EQ(log, tc.Expected);
}

// Each case's Name becomes the test's suffix, for example Sequence/SiblingsWindowed.
INSTANTIATE_TEST_SUITE_P(Vcl, EnterLeave, ::testing::ValuesIn(kCases),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(VclTest, ClickNeedsReleaseOverTheControl) {
  TForm* f = MakeForm();
  auto* a = Make<TPaintBox>(f, {10, 10, 60, 40});
  int clicks = 0;
  a->SetOnClick([&](TObject*) { ++clicks; });
  Drv.Click(Center(a));
  Run();
  EXPECT_EQ(clicks, 1);
  // The second press is on A but is released over the form's empty area, so the count must stay at
  // 1.
  Drv.MoveMouse(Center(a));
  Drv.Press();
  Drv.MoveMouse(f->ClientToScreen({200, 200}));
  Drv.Release();
  Run();
  EXPECT_EQ(clicks, 1);
}

TEST_F(VclTest, MouseEventsCarryClientCoordinates) {
  TForm* f = MakeForm();
  auto* a = Make<TPaintBox>(f, {30, 40, 90, 80});
  // These starting values differ from what the click delivers, so they show whether the handler
  // ran at all.
  TPoint down{-1, -1};
  TMouseButton button = mbMiddle;
  a->SetOnMouseDown([&](TObject*, TMouseButton B, TShiftState, int X, int Y) {
    button = B;
    down = {X, Y};
  });
  // The point is given in A's client coordinates, and the handler must get (5,7) back rather than
  // form or screen coordinates.
  Drv.Click(a->ClientToScreen({5, 7}), mbRight);
  Run();
  EXPECT_EQ(button, mbRight);
  EXPECT_EQ(down, TPoint(5, 7));
}

TEST_F(VclTest, DestroyedMouseControlIsForgotten) {
  TForm* f = MakeForm();
  auto* a = Make<TPaintBox>(f, {10, 10, 60, 40});
  Drv.MoveMouse(Center(a));
  Run();
  EXPECT_EQ(GetMouseControl(), a);
  delete a;
  // The mouse control is cleared by the delete itself, before any Run. The next move must then
  // land on the form.
  EXPECT_EQ(GetMouseControl(), nullptr);
  Drv.MoveMouse(f->ClientToScreen({200, 150}));
  Run();
  EXPECT_EQ(GetMouseControl(), f);
}

}  // namespace

}  // namespace kw::test
