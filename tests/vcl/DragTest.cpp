// Dragging between controls: the threshold between click and drag, drop on an accepting
// target, cancelling, the target's enter/move/leave, the drag image, and the pointer
// working normally afterwards. Windowed and windowless sources alike.
#include "VclTestSupport.h"
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/ExtCtrls.h"

namespace kw::test {
namespace {

enum TOp : std::uint8_t { Press, Release, MoveBy, MoveToTarget, MoveToForm, Esc, Cancel };
struct TDragCase {
  const char* Name;
  std::vector<std::pair<TOp, int>> Script;  // MoveBy: pixels right of the press point
  int Clicks;
  int Drops;
  const char* EndTarget;  // "none" (no drag), "null" (cancelled), "target"
};

// Rows 1 and 2 move only 3 and 5 pixels from the press point and still expect a click, so the drag
// threshold lies above 5 pixels. The other rows first move 10 pixels, which starts a drag. After
// Esc or CancelMode, the trailing Release must yield neither a click nor a drop.
const TDragCase kDragCases[] = {
    {"BelowThresholdIsAClick", {{Press, 0}, {MoveBy, 3}, {Release, 0}}, 1, 0, "none"},
    {"AtThresholdIsStillAClick", {{Press, 0}, {MoveBy, 5}, {Release, 0}}, 1, 0, "none"},
    {"DropOnAcceptingTarget", {{Press, 0}, {MoveBy, 10}, {MoveToTarget, 0}, {Release, 0}}, 0, 1, "target"},
    {"ReleaseOverRefusingAreaCancels", {{Press, 0}, {MoveBy, 10}, {MoveToForm, 0}, {Release, 0}}, 0, 0, "null"},
    {"EscapeCancels", {{Press, 0}, {MoveBy, 10}, {MoveToTarget, 0}, {Esc, 0}, {Release, 0}}, 0, 0, "null"},
    {"CancelModeCancels", {{Press, 0}, {MoveBy, 10}, {MoveToTarget, 0}, {Cancel, 0}, {Release, 0}}, 0, 0, "null"},
};

// Each case runs four times: with a windowed source (TPanel) or a windowless one (TPaintBox), and
// in automatic drag mode or with BeginDrag(false) called from OnMouseDown.
class Drag : public VclTest, public ::testing::WithParamInterface<std::tuple<TDragCase, bool, bool>> {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 500, 400});
    const bool windowed = std::get<1>(GetParam());
    if (windowed)
      Src = Make<TPanel>(Form, {10, 10, 110, 60});
    else
      Src = Make<TPaintBox>(Form, {10, 10, 110, 60});
    Dst = Make<TPanel>(Form, {200, 10, 300, 60});
    // Drag rows expect zero clicks, so a drag that has started must swallow the source's click.
    Src->SetOnClick([this](TObject*) { ++Clicks; });
    // Both branches run against the same threshold rows, so BeginDrag(false) is expected to wait
    // for the threshold just as dmAutomatic does.
    if (std::get<2>(GetParam()))
      Src->SetDragMode(dmAutomatic);
    else
      Src->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, int, int) { Src->BeginDrag(false); });
    // The target accepts every drag and records each state it reports. The check on Source catches
    // a drag that is attributed to some other object.
    Dst->SetOnDragOver([this](TObject*, TObject* Source, int, int, TDragState State, bool& Accept) {
      EXPECT_EQ(Source, Src);
      States.push_back(State);
      Accept = true;
    });
    Dst->SetOnDragDrop([this](TObject*, TObject* Source, int X, int Y) {
      EXPECT_EQ(Source, Src);
      // Dst spans 200..300 by 10..60, so it is 100x50 and its centre is client point (50, 25).
      // MoveToTarget leaves the pointer at that centre.
      EXPECT_EQ((TPoint{X, Y}), (TPoint{50, 25}));
      ++Drops;
    });
    Src->SetOnEndDrag([this](TObject*, TObject* Target, int, int) {
      // Maps the end-drag target to the strings the table uses. No row expects "other", so a drag
      // that ends on any other control fails the test. "none" remains only if OnEndDrag never
      // fires.
      EndTarget = Target == nullptr ? "null" : Target == Dst ? "target" : "other";
    });
    Run();
  }
  TForm* Form = nullptr;
  TControl* Src = nullptr;
  TPanel* Dst = nullptr;
  int Clicks = 0, Drops = 0;
  std::string EndTarget = "none";
  std::vector<TDragState> States;
};

// Plays the script starting from the source's centre. It then checks the counts, the end-drag
// outcome and that no drag object lingers, and finally that an ordinary click on the target still
// arrives.
TEST_P(Drag, Script) {
  const TDragCase& c = std::get<0>(GetParam());
  const TPoint start = Center(Src);
  Drv.MoveMouse(start);
  // MoveBy is measured from the start point, not from the last position, so {MoveBy, 10} puts the
  // pointer 10 pixels right of the press point.
  for (auto [op, arg] : c.Script) {
    switch (op) {
      case Press: Drv.Press(); break;
      case Release: Drv.Release(); break;
      case MoveBy: Drv.MoveMouse({start.X + arg, start.Y}); break;
      case MoveToTarget: Drv.MoveMouse(Center(Dst)); break;
      // Form client point (200, 250) lies below both controls, which end at y=60. Nothing there
      // accepts the drag, so a release at that point cancels it.
      case MoveToForm: Drv.MoveMouse(Form->ClientToScreen({200, 250})); break;
      case Esc: Drv.KeyPress(VK_ESCAPE); break;
      case Cancel: Drv.CancelMode(); break;
    }
  }
  Run();
  EXPECT_EQ(Clicks, c.Clicks);
  EXPECT_EQ(Drops, c.Drops);
  EXPECT_EQ(EndTarget, c.EndTarget);
  // The current drag object must be cleared on every outcome, cancellations included.
  EXPECT_EQ(GetDragObject(), nullptr);
  // The pointer is free again: a click on the target is an ordinary click.
  int dstClicks = 0;
  Dst->SetOnClick([&](TObject*) { ++dstClicks; });
  Drv.Click(Center(Dst));
  Run();
  EXPECT_EQ(dstClicks, 1);
}

// Each test name joins the row name with Windowed or Windowless and Automatic or Manual, for
// example "DropOnAcceptingTargetWindowedManual". This gives 6 x 2 x 2 = 24 names.
INSTANTIATE_TEST_SUITE_P(All, Drag,
                         ::testing::Combine(::testing::ValuesIn(kDragCases), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& I) {
                           return std::string(std::get<0>(I.param).Name) +
                                  (std::get<1>(I.param) ? "Windowed" : "Windowless") +
                                  (std::get<2>(I.param) ? "Automatic" : "Manual");
                         });

class DragDetail : public VclTest {};

TEST_F(DragDetail, TargetSeesEnterMoveLeaveAndTheImageFollows) {
  TForm* form = MakeForm({100, 100, 500, 400});
  auto* src = Make<TPanel>(form, {10, 10, 110, 60});
  auto* dst = Make<TPanel>(form, {200, 10, 300, 60});
  // The drag image is 8x8 with its hot spot at (4, 4), so its top-left corner sits 4 pixels left
  // of and 4 pixels above the pointer.
  TDragImageList images(nullptr);
  images.SetWidth(8);
  images.SetHeight(8);
  TBitmap32 img(8, 8);
  img.Clear(0xFF2F6FED);
  images.Add(img);
  images.SetHotSpot({4, 4});
  // The drag object carries the image list. SetAutoFree(true) marks it to be freed by the drag
  // machinery, which is why the test never deletes it.
  src->SetOnStartDrag([&](TObject*, TDragObject*& Obj) {
    auto* o = new TDragControlObject(src);
    o->SetDragImages(&images);
    o->SetAutoFree(true);
    Obj = o;
  });
  std::vector<TDragState> states;
  RECT imageRect{};
  // The target refuses every drop, so the final release cancels the drag. On each move state it
  // records the screen rectangle of the drag-image top-level window, so imageRect keeps the
  // position from the last move over the target.
  dst->SetOnDragOver([&](TObject*, TObject*, int, int, TDragState S, bool& Accept) {
    states.push_back(S);
    Accept = false;
    for (HWND w : GetTopLevelWindows())
      if (GetClassName(w) == "KwDragImage" && S == dsDragMove) GetWindowRect(w, imageRect);
  });
  // BeginDrag(true) starts the drag on the press itself, without waiting for any threshold.
  src->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(true); });
  Run();
  Drv.MoveMouse(Center(src));
  Drv.Press();
  // These three moves give the target an enter, then a move 5 pixels further right, then a leave
  // when the pointer reaches the empty form area.
  Drv.MoveMouse(Center(dst));
  Drv.MoveMouse(Center(dst) + TPoint{5, 0});
  Drv.MoveMouse(form->ClientToScreen({200, 250}));
  Drv.Release();
  Run();
  EXPECT_EQ(states, (std::vector<TDragState>{dsDragEnter, dsDragMove, dsDragLeave}));
  // If the target's centre is (X, Y), the last move is at (X+5, Y). Subtracting the hot spot (4,
  // 4) puts the image's top-left at (X+1, Y-4).
  const TPoint expectedImage{Center(dst).X + 5 - 4, Center(dst).Y - 4};  // last position over the target
  EXPECT_EQ((TPoint{imageRect.Left, imageRect.Top}), expectedImage);
  // Once the drag ends, no drag-image window may remain.
  for (HWND w : GetTopLevelWindows()) EXPECT_NE(GetClassName(w), "KwDragImage");
}

TEST_F(DragDetail, TargetDestroyedDuringDragIsForgotten) {
  TForm* form = MakeForm({100, 100, 500, 400});
  auto* src = Make<TPanel>(form, {10, 10, 110, 60});
  TPanel* dst = Make<TPanel>(form, {200, 10, 300, 60});
  // endTarget starts as the form, not null, so the final null check proves that OnEndDrag ran and
  // reported no target.
  TObject* endTarget = form;
  src->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(true); });
  src->SetOnEndDrag([&](TObject*, TObject* Target, int, int) { endTarget = Target; });
  dst->SetOnDragOver([&](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; });
  Run();
  Drv.MoveMouse(Center(src));
  Drv.Press();
  Drv.MoveMouse(Center(dst));
  // A timer inside the drag frees the target while the pointer is over it.
  static TPanel** victim;
  victim = &dst;
  // The callback kills its own timer first, so it runs once. It then deletes the panel and nulls
  // dst through victim, so the test can tell it ran.
  SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    delete *victim;
    *victim = nullptr;
  });
  // This queues 20 ms of time, more than the 10 ms timer, ahead of the release, so the target is
  // freed while the drag is still over it.
  Drv.QueueAdvance(20);
  Drv.Release();
  Run();
  EXPECT_EQ(dst, nullptr);
  // With its target gone, the drag ends reporting no target.
  EXPECT_EQ(endTarget, nullptr);
  EXPECT_EQ(GetDragObject(), nullptr);
}

}  // namespace
}  // namespace kw::test
