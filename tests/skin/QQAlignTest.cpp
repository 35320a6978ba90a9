// Edge docking: where a dragged rectangle goes and which edges it docks to (work areas at the
// origin and elsewhere), where a docked form sits shown and slid out, and on the headless
// driver a form dragged against the top that slides out of view and back with the pointer.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "src/forms/uKwQQAlign.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

std::string EdgesText(TAnchors A) {
  std::string s;
  if (A.Contains(akLeft)) s += "L";
  if (A.Contains(akTop)) s += "T";
  if (A.Contains(akRight)) s += "R";
  return s.empty() ? "-" : s;
}

struct TDockCase {
  const char* Name;
  TRect In;
  TRect Work;
  TAnchors Allowed;
  TRect Out;
  const char* Edges;
};

const TRect kWork{0, 0, 1280, 760};
const TRect kShifted{200, 40, 1480, 800};  // a work area whose origin is not (0, 0)

const TDockCase kDocks[] = {
    {"above the top snaps to it", {300, -40, 600, 160}, kWork, {akTop}, {300, 0, 600, 200}, "T"},
    {"inside the area stays", {300, 50, 600, 250}, kWork, {akTop}, {300, 50, 600, 250}, "-"},
    {"top only: the left edge clamps nothing", {-50, -10, 250, 190}, kWork, {akTop}, {-50, 0, 250, 200}, "T"},
    {"top only: touching the left side still docks top", {0, 0, 300, 200}, kWork, {akTop}, {0, 0, 300, 200}, "T"},
    {"left: moved, size kept", {-80, 100, 220, 300}, kWork, {akLeft, akTop}, {0, 100, 300, 300}, "L"},
    {"right: moved, size kept", {1100, 100, 1400, 300}, kWork, {akRight}, {980, 100, 1280, 300}, "R"},
    {"top-left corner docks left", {-10, -10, 290, 190}, kWork, {akLeft, akTop, akRight}, {0, 0, 300, 200}, "L"},
    {"bottom edge keeps the form inside", {300, 700, 600, 900}, kWork, {akTop}, {300, 560, 600, 760}, "-"},
    {"nothing allowed", {-10, -10, 290, 190}, kWork, {}, {-10, -10, 290, 190}, "-"},
    {"bottom alone means nothing", {300, 700, 600, 900}, kWork, {akBottom}, {300, 700, 600, 900}, "-"},
    {"shifted area: top is its top", {400, 10, 700, 210}, kShifted, {akTop}, {400, 40, 700, 240}, "T"},
    {"shifted area: left is its left", {150, 300, 450, 500}, kShifted, {akLeft}, {200, 300, 500, 500}, "L"},
    {"shifted area: right is its right", {1300, 300, 1600, 500}, kShifted, {akRight}, {1180, 300, 1480, 500}, "R"},
    {"shifted area: x 0 is not an edge", {0, 300, 300, 500}, kShifted, {akTop}, {0, 300, 300, 500}, "-"},
};

TEST(QQAlignDock, RectangleInRectangleAndEdgesOut) {
  for (const TDockCase& c : kDocks) {
    SCOPED_TRACE(c.Name);
    const TKwDockResult r = KwQQAlignDock(c.In, c.Work, c.Allowed);
    EXPECT_EQ(r.Rect, c.Out);
    EXPECT_EQ(r.Rect.Width(), c.In.Width());
    EXPECT_EQ(r.Rect.Height(), c.In.Height());
    EXPECT_EQ(EdgesText(r.Edges), c.Edges);
    EXPECT_TRUE((r.Edges - c.Allowed).Empty()) << "only allowed edges are recorded";
  }
}

struct TSlideCase {
  const char* Name;
  TAnchors Edges;
  TRect Work;
  bool Shown;
  TPoint Expected;
};

// A 300 x 200 form whose top-left corner is at (400, 300) when asked.
const TSlideCase kSlides[] = {
    {"top, slid out", {akTop}, kWork, false, {400, 2 - 200}},
    {"top, shown", {akTop}, kWork, true, {400, 0}},
    {"left, slid out", {akLeft}, kWork, false, {2 - 300, 300}},
    {"right, slid out", {akRight}, kWork, false, {1280 - 2, 300}},
    {"right, shown", {akRight}, kWork, true, {980, 300}},
    {"shifted top, slid out", {akTop}, kShifted, false, {400, 40 + 2 - 200}},
    {"shifted left, shown", {akLeft}, kShifted, true, {200, 300}},
    {"not docked", {}, kWork, false, {400, 300}},
};

TEST(QQAlignDock, SlidePositions) {
  for (const TSlideCase& c : kSlides) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(KwQQAlignSlide(c.Shown, c.Edges, c.Work, {300, 200}, {400, 300}), c.Expected);
  }
}

class QQAlign : public VclTest {
 public:
  TForm* MakeDocking(TRect Bounds) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    Dock = new TKwQQAlign(f);
    f->Show();
    Run();
    return f;
  }
  // Drags the form by its caption by (DX, DY).
  void DragCaption(TForm* F, int DX, int DY) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    const TPoint grip{(r.Left + r.Right) / 2, r.Top + 10};
    Drv.MoveMouse(grip);
    Drv.Press();
    Drv.MoveMouse(grip + TPoint{DX / 2, DY / 2});
    Drv.MoveMouse(grip + TPoint{DX, DY});
    Drv.Release();
    Run();
  }
  TRect Bounds(TForm* F) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return r;
  }
  TKwQQAlign* Dock = nullptr;
};

// Dragged above the top, the form snaps to top 0; once the pointer leaves it slides up
// until 2 pixels show; the pointer on the strip brings it back.
TEST_F(QQAlign, HidesToAStripAndShowsOnHover) {
  TForm* f = MakeDocking({300, 100, 700, 400});
  DragCaption(f, 0, -160);
  EXPECT_EQ(Bounds(f), TRect(300, 0, 700, 300));
  EXPECT_EQ(EdgesText(Dock->GetCurAnchors()), "T");
  Drv.MoveMouse({900, 600});
  Drv.Advance(30);
  EXPECT_EQ(Bounds(f), TRect(300, 2 - 300, 700, 2));
  Drv.MoveMouse({500, 1});
  Drv.Advance(30);
  EXPECT_EQ(Bounds(f), TRect(300, 0, 700, 300));
  // A drag away from the edge undocks: the pointer leaving no longer hides it.
  DragCaption(f, 0, 150);
  EXPECT_EQ(EdgesText(Dock->GetCurAnchors()), "-");
  Drv.MoveMouse({900, 600});
  Drv.Advance(90);
  EXPECT_EQ(Bounds(f).Top, 150);
}

// With the top allowed alone, a drag against the left edge is clamped nowhere and never
// docks left; with the left allowed the form keeps its width at the edge.
TEST_F(QQAlign, LeftEdgeOnlyWhenAllowed) {
  TForm* f = MakeDocking({100, 200, 400, 400});
  DragCaption(f, -200, 0);
  EXPECT_EQ(Bounds(f), TRect(-100, 200, 200, 400));
  EXPECT_TRUE(Dock->GetCurAnchors().Empty());
  Dock->SetAnchors({akLeft, akTop});
  DragCaption(f, 50, 0);
  EXPECT_EQ(Bounds(f), TRect(0, 200, 300, 400));
  EXPECT_EQ(EdgesText(Dock->GetCurAnchors()), "L");
  Drv.MoveMouse({900, 600});
  Drv.Advance(30);
  EXPECT_EQ(Bounds(f), TRect(2 - 300, 200, 2, 400));
}

// Inactive docking neither clamps nor slides; the form stays where it is.
TEST_F(QQAlign, InactiveLeavesTheFormAlone) {
  TForm* f = MakeDocking({300, 100, 700, 400});
  Dock->SetActive(false);
  DragCaption(f, 0, -160);
  EXPECT_EQ(Bounds(f).Top, -60);
  Drv.MoveMouse({900, 600});
  Drv.Advance(90);
  EXPECT_EQ(Bounds(f).Top, -60);
}

// A second monitor whose work area starts below a panel: docking uses that area's top.
class QQAlignShifted : public QQAlign {
 public:
  void SetUp() override {
    Drv.SetMonitors({TMonitorDesc{{0, 0, 1280, 800}, {0, 30, 1280, 800}, 96, true}});
    QQAlign::SetUp();
  }
};

TEST_F(QQAlignShifted, DocksBelowThePanel) {
  TForm* f = MakeDocking({300, 100, 700, 400});
  DragCaption(f, 0, -160);
  EXPECT_EQ(Bounds(f).Top, 30);
  Drv.MoveMouse({900, 600});
  Drv.Advance(30);
  EXPECT_EQ(Bounds(f).Bottom, 32);
}

TEST_F(QQAlign, FormFileRoundTrip) {
  static std::string text;
  text = R"(object G: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object D: TKwQQAlign
    Active = False
    Anchors = [akLeft, akRight]
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* g = new TForm(GetApplication());
    ReadFormFromText(g, text);
    auto* d = dynamic_cast<TKwQQAlign*>(g->FindComponent("D"));
    ASSERT_TRUE(d) << text;
    EXPECT_FALSE(d->GetActive());
    EXPECT_EQ(EdgesText(d->GetAnchors()), "LR");
    text = ComponentToText(g);
    delete g;
  }
}

}  // namespace
}  // namespace kw::test
