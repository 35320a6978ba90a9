// Control properties and their notifications, the replaceable WindowProc, alignment and
// anchors, constraints, coordinates, parent font and colour.
#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {

namespace {

// ---- notifications ------------------------------------------------------------------------

struct TNotifyCase {
  const char* Name;
  UINT Msg;
  void (*Change)(TControl*);
};
// Each case changes one property and names the message that change must send.
const TNotifyCase kNotify[] = {
    {"Visible", CM_VISIBLECHANGED, [](TControl* C) { C->SetVisible(false); }},
    {"Enabled", CM_ENABLEDCHANGED, [](TControl* C) { C->SetEnabled(false); }},
    {"Text", CM_TEXTCHANGED, [](TControl* C) { C->SetText("changed"); }},
    {"Color", CM_COLORCHANGED, [](TControl* C) { C->SetColor(clRed); }},
    {"Font", CM_FONTCHANGED, [](TControl* C) { C->GetFont()->SetColor(clRed); }},
    {"Cursor", CM_CURSORCHANGED, [](TControl* C) { C->SetCursor(crHandPoint); }},
};

TEST_F(VclTest, EachChangeNotifiesOnceAndRepeatsAreSilent) {
  TForm* f = MakeForm();
  for (bool windowed : {false, true}) {
    for (const TNotifyCase& c : kNotify) {
      SCOPED_TRACE(std::string(c.Name) + (windowed ? " windowed" : " windowless"));
      // Both a windowless label and a windowed panel are checked, since the two can take different
      // paths for a change.
      TControl* ctl = windowed ? static_cast<TControl*>(Make<TPanel>(f, {10, 10, 60, 40}))
                               : static_cast<TControl*>(Make<TLabel>(f, {10, 10, 60, 40}));
      // Run settles creation messages first, so only messages from the change itself are recorded.
      Run();
      std::vector<std::string> log;
      {
        TMsgRecorder r(ctl, &log, "c", c.Msg, c.Msg);
        c.Change(ctl);
        // The second call sets the same value again and must send nothing, which leaves exactly
        // one recorded message.
        c.Change(ctl);
        Run();
      }
      EXPECT_EQ(log.size(), 1u);
      // Deleting the control lets the next case start with a new one in the same place.
      delete ctl;
    }
  }
}

TEST_F(VclTest, WindowTextChangedFromOutsideUpdatesTheCaption) {
  TForm* f = MakeForm();
  std::vector<std::string> log;
  TMsgRecorder r(f, &log, "f", CM_TEXTCHANGED, CM_TEXTCHANGED);
  // A text change made from outside through WM_SETTEXT must reach the caption and raise
  // CM_TEXTCHANGED, just as SetCaption does; that gives 2 notifications in all.
  SendMessage(f->GetHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("From the system"));
  EXPECT_EQ(f->GetCaption(), "From the system");
  f->SetCaption("From the library");
  EXPECT_EQ(GetWindowText(f->GetHandle()), "From the library");
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(VclTest, ShowingFollowsVisibilityOfEveryParent) {
  TForm* f = MakeForm();
  auto* outer = Make<TPanel>(f, {0, 0, 200, 200});
  auto* inner = Make<TPanel>(outer, {10, 10, 100, 100});
  auto* label = Make<TLabel>(inner, {5, 5, 50, 20});
  Run();
  std::vector<std::string> log;
  TMsgRecorder r(inner, &log, "inner", CM_SHOWINGCHANGED, CM_SHOWINGCHANGED);
  EXPECT_TRUE(inner->GetShowing());
  outer->SetVisible(false);
  // Hiding outer makes every descendant not showing and hides the inner panel's window too.
  EXPECT_FALSE(inner->GetShowing());
  EXPECT_FALSE(label->GetShowing());
  EXPECT_FALSE(IsWindowVisible(inner->GetHandle()));
  outer->SetVisible(true);
  EXPECT_TRUE(label->GetShowing());
  // inner got CM_SHOWINGCHANGED once for the hide and once for the show.
  EXPECT_EQ(log.size(), 2u);
}

// ---- WindowProc splicing -----------------------------------------------------------------

TEST_F(VclTest, SplicedWindowProcsChainAndUnspliceInAnyOrder) {
  TForm* f = MakeForm();
  std::vector<std::string> order;
  auto splice = [&](const std::string& Name) {
    // Each hook keeps the procedure it replaced in a shared pointer, so the chain can be rewired
    // later by assigning through that pointer.
    auto old = std::make_shared<TWndMethod>(f->WindowProc);
    f->WindowProc = [&order, old, Name](TMessage& M) {
      if (M.Msg == WM_USER + 1) order.push_back(Name);
      (*old)(M);
      // The base procedure returns 0 for WM_USER + 1 and each hook adds 1 on the way back out, so
      // two hooks give 2.
      if (M.Msg == WM_USER + 1) M.Result += 1;  // the same record comes back up the chain
    };
    return old;
  };
  TWndMethod original = f->WindowProc;
  auto oldA = splice("A");
  TWndMethod afterA = f->WindowProc;
  auto oldB = splice("B");
  // Through Perform and through the window's own procedure alike.
  EXPECT_EQ(f->Perform(WM_USER + 1), 2);
  EXPECT_EQ(SendMessage(f->GetHandle(), WM_USER + 1, 0, 0), 2);
  // B was spliced last, so it is outermost and sees the message first.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "B", "A"}));
  // Removing the inner hook first: B now calls what A called.
  *oldB = *oldA;
  order.clear();
  EXPECT_EQ(f->Perform(WM_USER + 1), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"B"}));
  f->WindowProc = original;
  EXPECT_EQ(f->Perform(WM_USER + 1), 0);
  (void)afterA;
}

TEST_F(VclTest, HandleRecreationKeepsTheWindowProcAndChildren) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {10, 10, 100, 100});
  Run();
  int seen = 0;
  TWndMethod old = f->WindowProc;
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_USER + 2) ++seen;
    old(M);
  };
  HWND before = f->GetHandle();
  // Changing the border style recreates the window: a new handle, the old one destroyed, the child
  // moved to the new window, and the hook and visibility kept.
  f->SetBorderStyle(bsDialog);
  EXPECT_NE(f->GetHandle(), before);
  EXPECT_FALSE(IsWindow(before));
  EXPECT_EQ(GetParent(p->GetHandle()), f->GetHandle());
  SendMessage(f->GetHandle(), WM_USER + 2, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(IsWindowVisible(f->GetHandle()));
  f->WindowProc = old;
}

TEST_F(VclTest, PerformNeedsNoHandle) {
  TForm f(nullptr);
  auto* l = new TLabel(&f);
  l->SetParent(&f);
  l->SetCaption("x");
  EXPECT_FALSE(f.HandleAllocated());
  // Perform calls the control's window procedure directly, so a label on a form without a window
  // still answers. The text length is 1 for "x".
  EXPECT_EQ(l->Perform(CM_HITTEST, 0, 0), HTCLIENT);
  EXPECT_EQ(l->Perform(WM_GETTEXTLENGTH), 1);
  EXPECT_FALSE(f.HandleAllocated());
}

// ---- alignment -------------------------------------------------------------------------------

struct TAlignChild {
  TAlign Align;
  TRect Initial;
  TRect Expected;
};
struct TAlignCase {
  const char* Name;
  std::vector<TAlignChild> Children;
};
// The host is 200 by 100. In AllFive, top takes 0 to 20 and bottom takes 70 to 100; left (40 wide)
// and right (50 wide) take the band from 20 to 70; client fills the rest, 40 to 150 by 20 to 70.
// In Overfull, the two tops take 80 + 60 = 140 pixels, so client sits at 140 with zero height.
const TAlignCase kAlign[] = {
    {"Top", {{alTop, {5, 5, 50, 25}, {0, 0, 200, 20}}}},
    {"Bottom", {{alBottom, {5, 5, 50, 35}, {0, 70, 200, 100}}}},
    {"Left", {{alLeft, {5, 5, 45, 25}, {0, 0, 40, 100}}}},
    {"Right", {{alRight, {5, 5, 55, 25}, {150, 0, 200, 100}}}},
    {"Client", {{alClient, {5, 5, 55, 25}, {0, 0, 200, 100}}}},
    {"AllFive",
     {{alClient, {0, 0, 10, 10}, {40, 20, 150, 70}},
      {alTop, {0, 0, 10, 20}, {0, 0, 200, 20}},
      {alBottom, {0, 0, 10, 30}, {0, 70, 200, 100}},
      {alLeft, {0, 0, 40, 10}, {0, 20, 40, 70}},
      {alRight, {0, 0, 50, 10}, {150, 20, 200, 70}}}},
    // Two of a kind keep their order along the edge.
    {"TwoTopsByPosition", {{alTop, {0, 50, 10, 60}, {0, 15, 200, 25}}, {alTop, {0, 10, 10, 25}, {0, 0, 200, 15}}}},
    {"TwoRightsByPosition",
     {{alRight, {100, 0, 120, 10}, {170, 0, 190, 100}}, {alRight, {180, 0, 190, 10}, {190, 0, 200, 100}}}},
    // Children that do not fit are squeezed to nothing, never to a negative size.
    {"Overfull",
     {{alTop, {0, 0, 10, 80}, {0, 0, 200, 80}},
      {alTop, {0, 90, 10, 150}, {0, 80, 200, 140}},
      {alClient, {0, 0, 10, 10}, {0, 140, 200, 140}}}},
};

class AlignLayout : public VclTest, public ::testing::WithParamInterface<TAlignCase> {};

TEST_P(AlignLayout, PlacesChildren) {
  TForm* f = MakeForm();
  auto* host = Make<TPanel>(f, {0, 0, 200, 100});
  // With no bevel, the client area equals the host's full bounds, which the expected rectangles
  // assume.
  host->SetBevelOuter(bvNone);
  std::vector<TPanel*> kids;
  // Alignment is held off while children are added, so all of them are placed in one pass when it
  // is enabled again.
  host->DisableAlign();
  for (const TAlignChild& c : GetParam().Children) {
    auto* k = Make<TPanel>(host, c.Initial);
    k->SetAlign(c.Align);
    kids.push_back(k);
  }
  host->EnableAlign();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kids[i]->GetBoundsRect(), GetParam().Children[i].Expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Vcl, AlignLayout, ::testing::ValuesIn(kAlign),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST_F(VclTest, ResizingTheParentRealignsAndMovesAnchoredControls) {
  TForm* f = MakeForm();
  auto* host = Make<TPanel>(f, {0, 0, 200, 100});
  host->SetBevelOuter(bvNone);
  auto* client = Make<TPanel>(host, {0, 0, 10, 10});
  client->SetAlign(alClient);
  auto* bottomRight = Make<TPaintBox>(host, {150, 80, 190, 95});
  bottomRight->SetAnchors({akRight, akBottom});
  auto* stretched = Make<TPaintBox>(host, {10, 10, 190, 20});
  stretched->SetAnchors({akLeft, akTop, akRight});
  // The host grows by 100 by 50. The bottom-right box keeps its distance from those edges (150 +
  // 100 = 250, 80 + 50 = 130). The stretched box keeps its left edge and its right margin, so its
  // right edge moves from 190 to 290.
  host->SetBounds(0, 0, 300, 150);
  EXPECT_EQ(client->GetBoundsRect(), TRect(0, 0, 300, 150));
  EXPECT_EQ(bottomRight->GetBoundsRect(), TRect(250, 130, 290, 145));
  EXPECT_EQ(stretched->GetBoundsRect(), TRect(10, 10, 290, 20));
}

TEST_F(VclTest, DisableAlignDefersLayoutToTheLastEnable) {
  TForm* f = MakeForm();
  auto* host = Make<TPanel>(f, {0, 0, 200, 100});
  host->SetBevelOuter(bvNone);
  auto* k = Make<TPanel>(host, {0, 50, 10, 70});
  host->DisableAlign();
  host->DisableAlign();
  k->SetAlign(alTop);
  // Disables nest: after only one of two enables the child is still at 50, and the layout waits
  // for the last enable.
  host->EnableAlign();
  EXPECT_EQ(k->GetTop(), 50);
  host->EnableAlign();
  EXPECT_EQ(k->GetBoundsRect(), TRect(0, 0, 200, 20));
}

TEST_F(VclTest, ConstraintsAndCanResizeLimitSizes) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {0, 0, 100, 100});
  p->GetConstraints()->SetMinWidth(50);
  p->GetConstraints()->SetMaxHeight(80);
  // MaxHeight clamps the existing height from 100 to 80 as soon as it is set.
  EXPECT_EQ(p->GetHeight(), 80);  // the new limit applies at once
  p->SetBounds(0, 0, 10, 200);
  EXPECT_EQ(p->GetWidth(), 50);
  EXPECT_EQ(p->GetHeight(), 80);
  // Refusing any width above 150 leaves a 200 request at the current width of 50, while 120 is
  // accepted.
  p->SetOnCanResize([](TObject*, int& W, int&, bool& Resize) {
    if (W > 150) Resize = false;
  });
  p->SetBounds(0, 0, 200, 60);
  EXPECT_EQ(p->GetWidth(), 50);
  p->SetBounds(0, 0, 120, 60);
  EXPECT_EQ(p->GetWidth(), 120);
}

TEST_F(VclTest, ResizeEventOnlyForSizeChanges) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {0, 0, 100, 100});
  int resizes = 0;
  p->SetOnResize([&](TObject*) { ++resizes; });
  // A move with no change in size raises no OnResize.
  p->SetBounds(10, 10, 100, 100);
  EXPECT_EQ(resizes, 0);
  p->SetBounds(10, 10, 110, 100);
  EXPECT_EQ(resizes, 1);
  // A resize made by the window system is picked up too: 120 by 90 at 10, 10 gives bounds 10, 10,
  // 130, 100.
  MoveWindow(p->GetHandle(), 10, 10, 120, 90, TRUE);  // resized by the window system
  EXPECT_EQ(resizes, 2);
  EXPECT_EQ(p->GetBoundsRect(), TRect(10, 10, 130, 100));
}

// ---- coordinates, z-order -------------------------------------------------------------------

TEST_F(VclTest, ClientToScreenThroughNestedParents) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {20, 30, 220, 230});
  auto* l = Make<TLabel>(p, {5, 7, 50, 20});
  const TPoint origin = f->ClientToScreen({0, 0});
  // The panel is at 20, 30 and the label at 5, 7 within it, so label point 1, 2 is form client 26,
  // 39.
  EXPECT_EQ(l->ClientToScreen({1, 2}), TPoint(origin.X + 26, origin.Y + 39));
  EXPECT_EQ(l->ScreenToClient(l->ClientToScreen({3, 4})), TPoint(3, 4));
  EXPECT_EQ(l->ClientToParent({1, 1}, f), TPoint(26, 38));
  POINT p0{0, 0};
  ::kw::ClientToScreen(f->GetHandle(), p0);
  EXPECT_EQ(origin, p0);
}

TEST_F(VclTest, BringToFrontChangesWhichControlIsHit) {
  TForm* f = MakeForm();
  auto* a = Make<TPaintBox>(f, {10, 10, 60, 60});
  auto* b = Make<TPaintBox>(f, {30, 30, 80, 80});
  // b was created later, so it is on top where the two overlap.
  EXPECT_EQ(f->ControlAtPos({40, 40}), b);
  a->BringToFront();
  EXPECT_EQ(f->ControlAtPos({40, 40}), a);
  a->SendToBack();
  EXPECT_EQ(f->ControlAtPos({40, 40}), b);
  b->SetEnabled(false);
  EXPECT_EQ(f->ControlAtPos({40, 40}), a);
  // Disabled controls are skipped unless the second argument is true.
  EXPECT_EQ(f->ControlAtPos({40, 40}, true), b);
}

// ---- parent font and colour --------------------------------------------------------------

TEST_F(VclTest, ParentFontAndColorFlowDownUntilOverridden) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {0, 0, 100, 100});
  p->SetParentColor(true);
  auto* l = Make<TLabel>(p, {0, 0, 50, 20});
  auto* own = Make<TLabel>(p, {0, 30, 50, 50});
  // Giving the label its own font height clears ParentFont, so later changes to the form's font
  // pass it by.
  own->GetFont()->SetHeight(-20);
  EXPECT_FALSE(own->GetParentFont());
  std::vector<std::string> log;
  TMsgRecorder r(l, &log, "l", CM_FONTCHANGED, CM_FONTCHANGED);
  f->GetFont()->SetName("DejaVu Serif");
  // The panel follows the form's colour through ParentColor, and the label follows the panel.
  f->SetColor(clYellow);
  EXPECT_EQ(l->GetFont()->GetName(), "DejaVu Serif");
  EXPECT_TRUE(l->GetParentFont());
  EXPECT_NE(own->GetFont()->GetName(), "DejaVu Serif");
  EXPECT_EQ(p->GetColor(), clYellow);
  EXPECT_EQ(l->GetColor(), clYellow);
  // The colour change sends no CM_FONTCHANGED, so l records only the one font change.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(VclTest, ScalingForDpiScalesChildBounds) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {10, 20, 110, 60});
  // Bounds are multiplied by 1.5: 10, 20, 110, 60 become 15, 30, 165, 90.
  f->ScaleControlsForDpi(144);
  EXPECT_EQ(p->GetBoundsRect(), TRect(15, 30, 165, 90));
  EXPECT_EQ(p->GetCurrentPPI(), 144);
  EXPECT_EQ(f->GetCurrentPPI(), 144);
}

}  // namespace

}  // namespace kw::test

namespace kw::test {
namespace {

// A destroyed windowed child used to stay in its parent's tab list.
TEST_F(VclTest, DestroyedWindowedChildLeavesTheTabOrder) {
  TForm* f = MakeForm();
  auto* a = Make<TEdit>(f, {10, 10, 100, 30});
  auto* b = Make<TEdit>(f, {10, 40, 100, 60});
  auto* c = Make<TEdit>(f, {10, 70, 100, 90});
  delete b;
  // Removing b closes the gap: c's tab order drops from 2 to 1.
  EXPECT_EQ(c->GetTabOrder(), 1);
  std::vector<TWinControl*> order;
  f->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{a, c}));
  a->SetFocus();
  Run();
  // Tab from a must land on c, not on the deleted edit.
  Drv.KeyPress(VK_TAB);
  Run();
  EXPECT_TRUE(c->Focused());
}

// Deleting a parent takes its still-attached children with it.
TEST_F(VclTest, DeletingAParentDeletesItsChildren) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {0, 0, 100, 100});
  auto* inner = Make<TPanel>(p, {0, 0, 50, 50});
  bool innerGone = false;
  // A component owned by the inner panel whose destructor sets a flag, proving inner was destroyed
  // along with its parent.
  struct TProbe : TComponent {
    bool* Flag;
    TProbe(TComponent* Owner, bool* F) : TComponent(Owner), Flag(F) {}
    ~TProbe() override { *Flag = true; }
  };
  new TProbe(inner, &innerGone);
  const int before = f->GetComponentCount();
  delete p;
  EXPECT_TRUE(innerGone);
  // The form's component count is expected to drop by two: the panel and its inner panel.
  EXPECT_EQ(f->GetComponentCount(), before - 2);
  EXPECT_EQ(f->GetControlCount(), 0);
}

}  // namespace
}  // namespace kw::test
