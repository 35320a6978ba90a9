// The scroll box: ranges from its children, bars that appear only when needed, scrolling
// that moves children by the offset without a layout pass, ScrollInView, the wheel, and the
// form-file round trip.
#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/ScrollInfo.h"

namespace kw::test {

namespace {

// The scroll box is 200x150 and has no border, so its client equals its bounds until a bar takes
// space.
class ScrollBoxTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    F = MakeForm({100, 100, 600, 500});
    B = Make<TScrollBox>(F, {10, 10, 210, 160});
    B->SetBorderStyle(bsNone);
    Run();
  }
  // The child is owned by the form and parented to the box. R is in the box's client coordinates.
  TEdit* Child(TRect R) {
    auto* e = new TEdit(F);
    e->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    e->SetParent(B);
    return e;
  }
  // Reads WS_VSCROLL and WS_HSCROLL from the window style to tell whether each bar shows.
  bool Shows(DWORD Bar) { return (DWORD(GetWindowLong(B->GetHandle(), GWL_STYLE)) & Bar) != 0; }
  TForm* F = nullptr;
  TScrollBox* B = nullptr;
};

TEST_F(ScrollBoxTest, BarsAppearOnlyForContentBeyondTheClient) {
  struct TCase {
    const char* Name;
    TRect Child;
    bool V, H;
  };
  const TCase cases[] = {
      {"Fits", {10, 10, 150, 100}, false, false},
      {"TallerThanBox", {10, 10, 150, 400}, true, false},
      {"WiderThanBox", {10, 10, 500, 100}, false, true},
      // A vertical bar narrows the client so a child that just fitted now needs the other bar.
      {"VerticalBarForcesHorizontal", {0, 0, 195, 400}, true, true},
  };
  // Each case adds one child, checks the bars, hides the child to see them go away, and deletes it
  // so the next case starts empty.
  for (const auto& c : cases) {
    TEdit* e = Child(c.Child);
    Run();
    EXPECT_EQ(Shows(WS_VSCROLL), c.V) << c.Name;
    EXPECT_EQ(Shows(WS_HSCROLL), c.H) << c.Name;
    e->SetVisible(false);
    Run();
    EXPECT_FALSE(Shows(WS_VSCROLL) || Shows(WS_HSCROLL)) << c.Name;
    delete e;
  }
}

TEST_F(ScrollBoxTest, ScrollingMovesChildrenByTheOffset) {
  TEdit* a = Child({10, 10, 150, 34});
  TEdit* b = Child({10, 500, 150, 524});
  Run();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(B->GetHandle(), SB_VERT, si));
  // b ends at 524, so the last content row is 523. The page is one client height.
  EXPECT_EQ(si.nMax, 523);
  EXPECT_EQ(si.nPage, UINT(B->GetClientHeight()));
  SendMessage(B->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  // A line down moves every child up by one Increment.
  EXPECT_EQ(a->GetTop(), 10 - B->GetIncrement());
  // The thumb position 300 sits in the high word: a goes from 10 to -290 and b from 500 to 200.
  SendMessage(B->GetHandle(), WM_VSCROLL, SB_THUMBPOSITION | (300 << 16), 0);
  EXPECT_EQ(a->GetTop(), -290);
  EXPECT_EQ(b->GetTop(), 200);
  // The window moved with the control.
  RECT wr;
  GetWindowRect(b->GetHandle(), wr);
  // The child's window moved with it, not only its stored Top.
  EXPECT_EQ(wr.Top, B->ClientToScreen({0, 200}).Y);
  SendMessage(B->GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
  // Bottom clamps the position to the content height, 524, minus the client height.
  EXPECT_EQ(B->GetVertPosition(), 524 - B->GetClientHeight());
  SendMessage(B->GetHandle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(a->GetTop(), 10);
  EXPECT_EQ(b->GetTop(), 500);
}

TEST_F(ScrollBoxTest, ScrollInViewAndWheel) {
  Child({10, 10, 150, 34});
  TEdit* far = Child({300, 600, 400, 624});
  Run();
  B->ScrollInView(far);
  // ScrollInView lines up far's bottom-right corner with the client's bottom-right corner, because
  // far lies below and to the right of the view.
  EXPECT_EQ(far->GetTop() + far->GetHeight(), B->GetClientHeight());
  EXPECT_EQ(far->GetLeft() + far->GetWidth(), B->GetClientWidth());
  B->SetVertPosition(0);
  Drv.MoveMouse(Center(B));
  // One notch down, -WHEEL_DELTA, scrolls three increments.
  Drv.Wheel(-WHEEL_DELTA);
  Run();
  EXPECT_EQ(B->GetVertPosition(), 3 * B->GetIncrement());
}

TEST_F(ScrollBoxTest, FormFileRoundTrip) {
  F->SetName("Form1");
  B->SetName("Box1");
  B->SetIncrement(20);
  auto* e = Child({10, 300, 100, 324});
  e->SetName("Inner");
  const std::string text = ComponentToText(F);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* b2 = dynamic_cast<TScrollBox*>(g->FindComponent("Box1"));
  ASSERT_NE(b2, nullptr) << text;
  // bsNone comes from SetUp, so it must be written by the form file and not left at its default.
  EXPECT_EQ(b2->GetBorderStyle(), bsNone);
  EXPECT_EQ(b2->GetIncrement(), 20);
  auto* e2 = dynamic_cast<TEdit*>(g->FindComponent("Inner"));
  ASSERT_NE(e2, nullptr);
  // The child must come back parented to the box, not to the form that owns it.
  EXPECT_EQ(e2->GetParent(), b2);
}

}  // namespace

}  // namespace kw::test
