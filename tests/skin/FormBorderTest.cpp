// The layered image border of a skinned form: slice geometry per mode and stretch kind, the
// four windows placed around the form and directly below it, hiding as full transparency,
// clicks through the decoration or onto the frame, the form's close and show events, and
// the form-file round trip.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "src/forms/uKwFormBorder.h"
#include "src/forms/uKwSkinForm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// ---- slice geometry ----------------------------------------------------------------------------

struct TLayoutCase {
  const char* Name;
  bool Transparent;
  TKwStretchKind Kind;
  TPoint Top, Bottom, Left, Right;  // slice sizes
  int SideSourceRow;                // canvas row the left and right slices start at
  TPoint LeftPos;                   // left window for a form at (100, 100)
};

class BorderLayout : public VclTest {};

// Builds each border headless, with no form, and checks the four slices against a 400 x 300 form.
// The canvas is the form plus the size 8 on each side (416 x 316), so every top and bottom slice
// spans 416. In transparent auto mode the top slice is 8 + 5 = 13 high and the sides are 300 - 10
// = 290 high. Transparent tiling drops the inflate, giving 8. Opaque sides run the full 316 canvas
// rows. The left window's x is 100 - 8 = 92 in every case.
TEST_F(BorderLayout, SlicesPerModeAndStretchKind) {
  // Defaults: size 8, inflate 5/5/-5/-5, form 400 x 300, canvas 416 x 316.
  const TLayoutCase cases[] = {
      {"transparent auto", true, skAuto, {416, 13}, {416, 13}, {13, 290}, {13, 290}, 18, {92, 105}},
      {"transparent tile", true, skTile, {416, 8}, {416, 8}, {8, 300}, {8, 300}, 8, {92, 100}},
      {"opaque auto", false, skAuto, {416, 13}, {416, 13}, {13, 316}, {13, 316}, 0, {92, 92}},
      {"opaque tile", false, skTile, {416, 13}, {416, 13}, {13, 316}, {13, 316}, 0, {92, 92}},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKwFormLayerBorder b(nullptr);
    b.SetTransparent(c.Transparent);
    b.SetStretchKind(c.Kind);
    b.InitFrameImages(400, 300);
    // Indexed by the slice type in the loop below, so the entries must follow the order kpflLeft,
    // kpflTop, kpflRight, kpflBottom.
    const TPoint sizes[] = {c.Left, c.Top, c.Right, c.Bottom};
    for (int t = kpflLeft; t <= kpflBottom; ++t) {
      TBitmap32* s = b.GetSlice(TkwFormLayerBorderType(t));
      ASSERT_TRUE(s) << t;
      EXPECT_EQ(TPoint(s->GetWidth(), s->GetHeight()), sizes[t]) << t;
    }
    // Recomputes the layout from the border's own size and inflate. The right slice's source then
    // starts at its width in from the canvas's right edge, for example 416 - 13 = 403.
    const TKwBorderLayout L = KwBorderLayout(400, 300, *b.GetSize(), *b.GetInflateSize(), c.Transparent);
    EXPECT_EQ(L.Source[kpflLeft].Top, c.SideSourceRow);
    EXPECT_EQ(L.Source[kpflRight].Left, 416 - sizes[kpflRight].X);
    // The top slice's height is passed in because the side windows are placed relative to the top
    // window's bottom edge.
    const int th = sizes[kpflTop].Y;
    EXPECT_EQ(KwBorderWindowPos(kpflLeft, 100, 100, 400, 300, *b.GetSize(), *b.GetInflateSize(), th, c.Transparent),
              c.LeftPos);
    // Tiling a transparent frame clears the inflate for good: a second build keeps it so.
    b.InitFrameImages(400, 300);
    EXPECT_EQ(b.GetSlice(kpflTop)->GetHeight(), sizes[kpflTop].Y);
  }
}

// Inflate top 40 shifts the side source rectangles down past the canvas bottom. Only the first
// canvas rows of the left slice can carry pixels.
TEST_F(BorderLayout, SideRowsBeyondTheCanvasStayClear) {
  // A deep top inflate pushes the side slices' source below the canvas: the rows that fall
  // outside are transparent, the rest is the canvas.
  TKwFormLayerBorder b(nullptr);
  TKwBorderSize inflate(5, 40, -5, 0);
  b.SetInflateSize(&inflate);
  b.InitFrameImages(200, 100);
  TBitmap32* left = b.GetSlice(kpflLeft);
  ASSERT_TRUE(left);
  const TKwBorderLayout L = KwBorderLayout(200, 100, *b.GetSize(), inflate, true);
  // This precondition and the two below keep the row checks meaningful: some rows of the slice
  // must lie inside the canvas and some outside it.
  ASSERT_GT(L.Source[kpflLeft].Bottom, L.CanvasH);
  const int inside = L.CanvasH - L.Source[kpflLeft].Top;
  ASSERT_GT(inside, 0);
  ASSERT_LT(inside, left->GetHeight());
  // Strongest alpha anywhere in row Y of the left slice, so a single visible pixel makes the row
  // count as drawn.
  auto rowAlpha = [&](int Y) {
    int a = 0;
    for (int x = 0; x < left->GetWidth(); ++x) a = std::max<int>(a, AlphaComponent(left->GetPixel(x, Y)));
    return a;
  };
  EXPECT_GT(rowAlpha(inside - 1), 0);
  for (int y = inside; y < left->GetHeight(); ++y) ASSERT_EQ(rowAlpha(y), 0) << y;
}

// An unknown resource name leaves every slice null instead of an empty bitmap.
TEST_F(BorderLayout, MissingImageLeavesNoSlices) {
  TKwFormLayerBorder b(nullptr);
  b.SetImage("NoSuchImage");
  b.InitFrameImages(400, 300);
  for (int t = kpflLeft; t <= kpflBottom; ++t) EXPECT_FALSE(b.GetSlice(TkwFormLayerBorderType(t)));
}

// ---- the windows around a form -----------------------------------------------------------------

class BorderForm : public VclTest {
 public:
  struct TMade {
    TForm* Form;
    TKwSkinForm* Skin;
    TKwFormLayerBorder* Border;
  };
  // The form sits at (100, 100) with size 400 x 300 and owns both the skin form and the border.
  // The form is shown and the queue is run, so the four windows are already placed when this
  // returns.
  TMade MakeBordered(bool Transparent = true) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(100, 100, 400, 300);
    auto* s = new TKwSkinForm(f);
    auto* b = new TKwFormLayerBorder(f);
    b->SetTransparent(Transparent);
    s->SetImageBorder(b);
    f->Show();
    Run();
    return {f, s, b};
  }
  HWND Win(TKwFormLayerBorder* B, TkwFormLayerBorderType T) { return B->GetWindow(T)->GetHandle(); }
  TRect Rect(HWND H) {
    RECT r;
    GetWindowRect(H, r);
    return r;
  }
  // Alpha of the whole layered window as the headless window system records it. 0 is how a hidden
  // frame is shown.
  BYTE Alpha(HWND H) { return WinSys().Find(H)->Alpha; }
  // The four windows follow the form directly in the z-order.
  ::testing::AssertionResult BelowForm(TKwFormLayerBorder* B, HWND Form) {
    const std::vector<HWND> z = GetTopLevelWindows();
    auto f = std::find(z.begin(), z.end(), Form);
    if (f == z.end() || z.end() - f < 5) return ::testing::AssertionFailure() << "form not found";
    for (int i = 1; i <= 4; ++i) {
      HWND h = *(f + i);
      bool ours = false;
      for (int t = kpflLeft; t <= kpflBottom; ++t) ours |= Win(B, TkwFormLayerBorderType(t)) == h;
      if (!ours) return ::testing::AssertionFailure() << "window " << i << " below the form is not the frame";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(BorderForm, WindowsSitAroundTheFormAndFollowIt) {
  auto [f, s, b] = MakeBordered();
  HWND form = f->GetHandle();
  // Top window: x 92..508 is 416 wide and y 92..105 is 13 high. The sides fill the 290 rows
  // between 105 and 395, with the right one at 500 - 5 = 495.
  EXPECT_EQ(Rect(Win(b, kpflTop)), TRect(92, 92, 508, 105));
  EXPECT_EQ(Rect(Win(b, kpflBottom)), TRect(92, 395, 508, 408));
  EXPECT_EQ(Rect(Win(b, kpflLeft)), TRect(92, 105, 105, 395));
  EXPECT_EQ(Rect(Win(b, kpflRight)), TRect(495, 105, 508, 395));
  EXPECT_TRUE(BelowForm(b, form)) << "after show";

  f->SetBounds(200, 150, 400, 300);
  Run();
  EXPECT_EQ(Rect(Win(b, kpflTop)).TopLeft(), TPoint(192, 142));
  EXPECT_TRUE(BelowForm(b, form)) << "after move";

  f->SetBounds(200, 150, 500, 350);
  Run();
  // At 500 x 350 the top window ends at 200 + 500 + 8 = 708, and the side height becomes 350 - 10
  // = 340.
  EXPECT_EQ(Rect(Win(b, kpflTop)), TRect(192, 142, 708, 155));
  EXPECT_EQ(Rect(Win(b, kpflRight)).Height(), 340);

  // A new form takes the activation. Showing f again must pull the four windows back under it.
  MakeForm({0, 0, 100, 100});
  f->Show();
  Run();
  EXPECT_TRUE(BelowForm(b, form)) << "after activation";

  f->SetFormStyle(fsStayOnTop);
  Run();
  // The handle is read again after the style change, before checking the order and the
  // WS_EX_TOPMOST flag.
  form = f->GetHandle();
  EXPECT_TRUE(BelowForm(b, form)) << "topmost";
  EXPECT_TRUE(GetWindowLongPtr(Win(b, kpflTop), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(BorderForm, LayeredPixelsArePremultiplied) {
  auto [f, s, b] = MakeBordered();
  for (int t = kpflLeft; t <= kpflBottom; ++t) {
    const TBitmap32* bits = WinSys().Find(Win(b, TkwFormLayerBorderType(t)))->LayeredBits.get();
    ASSERT_TRUE(bits);
    int bad = 0;
    for (int y = 0; y < bits->GetHeight(); ++y)
      for (int x = 0; x < bits->GetWidth(); ++x) {
        const TColor32 p = bits->GetPixel(x, y);
        const int a = AlphaComponent(p);
        // A channel above its alpha would break premultiplied layered blending, so each such pixel
        // counts as bad.
        bad += RedComponent(p) > a || GreenComponent(p) > a || BlueComponent(p) > a;
      }
    EXPECT_EQ(bad, 0) << t;
  }
}

TEST_F(BorderForm, HiddenMeansTransparentAndStaysSoThroughPlacements) {
  auto [f, s, b] = MakeBordered();
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 255);
  // Hide is followed by a move. The placement must keep every window at alpha 0 rather than
  // reapplying 255.
  b->Hide();
  f->SetBounds(150, 120, 400, 300);
  Run();
  for (int t = kpflLeft; t <= kpflBottom; ++t) EXPECT_EQ(Alpha(Win(b, TkwFormLayerBorderType(t))), 0) << t;
  b->Show();
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 255);
}

TEST_F(BorderForm, MaximizeHidesRestoreShows) {
  auto [f, s, b] = MakeBordered();
  HWND form = f->GetHandle();
  SendMessage(form, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Run();
  // A maximize also reports GetMinimized. On restore the frame is back at 92,92 and below the
  // form.
  EXPECT_TRUE(b->GetMinimized());
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 0);
  SendMessage(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_FALSE(b->GetMinimized());
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 255);
  EXPECT_EQ(Rect(Win(b, kpflTop)).TopLeft(), TPoint(92, 92));
  EXPECT_TRUE(BelowForm(b, form));

  SendMessage(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 0);
  SendMessage(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 255);
}

TEST_F(BorderForm, ClickThroughTheTransparentFrameReachesTheWindowBelow) {
  TForm* below = MakeForm({0, 0, 700, 600});
  int downs = 0;
  TWndMethod old = below->WindowProc;
  below->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_LBUTTONDOWN) ++downs;
    old(M);
  };
  auto [f, s, b] = MakeBordered(true);
  const TPoint onTop{300, 95};
  // (300, 95) lies in the top window (92..508 x 92..105), at pixel (208, 3) of its image. This
  // assertion makes sure the click lands on visible decoration, not on a fully clear pixel.
  ASSERT_GT(AlphaComponent(WinSys().Find(Win(b, kpflTop))->LayeredBits->GetPixel(300 - 92, 95 - 92)), 0);
  Drv.Click(onTop);
  Run();
  EXPECT_EQ(downs, 1);
  // The hook captures a local counter, so the original window procedure is put back before the
  // test returns.
  below->WindowProc = old;
}

TEST_F(BorderForm, DraggingTheOpaqueFrameMovesTheForm) {
  auto [f, s, b] = MakeBordered(false);
  const TPoint onLeft{95, 250};
  // x 95 falls inside the opaque left window (92..105), so the press reaches the frame and not the
  // form.
  ASSERT_EQ(WindowFromPoint(onLeft), Win(b, kpflLeft));
  Drv.MoveMouse(onLeft);
  Drv.Press();
  Drv.MoveMouse({onLeft.X + 40, onLeft.Y + 25});
  Drv.Release();
  Run();
  // A drag of +40,+25 moves the form from (100,100) to (140,125). The opaque left window follows,
  // from (92,92) to (132,117).
  EXPECT_EQ(Rect(f->GetHandle()), TRect(140, 125, 540, 425));
  EXPECT_EQ(Rect(Win(b, kpflLeft)).TopLeft(), TPoint(132, 117));
  EXPECT_NE(GetActiveWindow(), Win(b, kpflLeft)) << "the frame never takes the activation";
}

TEST_F(BorderForm, ClosedFormFreezesTheFrameUntilShownAgain) {
  auto [f, s, b] = MakeBordered();
  int appCloses = 0, appShows = 0;
  f->SetOnClose([&](TObject*, TCloseAction&) { ++appCloses; });
  f->SetOnShow([&](TObject*) { ++appShows; });
  f->Close();
  Run();
  EXPECT_EQ(appCloses, 1) << "the application's own handler still runs";
  EXPECT_TRUE(b->GetFormClosed());
  const TRect was = Rect(Win(b, kpflTop));
  // While the form is closed, both placement calls must leave the windows where they were.
  b->MoveWithForm(300, 300);
  b->SetBounds(300, 300, 200, 200);
  EXPECT_EQ(Rect(Win(b, kpflTop)), was);
  f->Show();
  Run();
  EXPECT_EQ(appShows, 1);
  EXPECT_FALSE(b->GetFormClosed());
  f->SetBounds(300, 300, 400, 300);
  Run();
  // Once shown again the frame follows moves: 300 - 8 = 292.
  EXPECT_EQ(Rect(Win(b, kpflTop)).TopLeft(), TPoint(292, 292));
}

TEST_F(BorderForm, ACancelledCloseKeepsTheFrameFollowing) {
  auto [f, s, b] = MakeBordered();
  f->SetOnClose([](TObject*, TCloseAction& A) { A = caNone; });
  f->Close();
  Run();
  EXPECT_FALSE(b->GetFormClosed());
  f->SetBounds(120, 100, 400, 300);
  Run();
  // caNone cancels the close, so the frame still tracks the form: (120 - 8, 100 - 8).
  EXPECT_EQ(Rect(Win(b, kpflTop)).TopLeft(), TPoint(112, 92));
}

TEST_F(BorderForm, ShadowReplacesTheBorder) {
  auto [f, s, b] = MakeBordered();
  s->SetShadowEnabled(true);
  Run();
  // With a shadow on, the border windows stay but go fully transparent.
  EXPECT_EQ(Alpha(Win(b, kpflTop)), 0);
}

TEST_F(BorderForm, FreeingTheBorderUnlinksIt) {
  auto [f, s, b] = MakeBordered();
  delete b;
  EXPECT_EQ(s->GetImageBorder(), nullptr);
  // The move after the delete runs the skin form's placement with no border linked.
  f->SetBounds(150, 150, 300, 200);
  Run();
}

TEST_F(BorderForm, FormFileRoundTrip) {
  // Static so the text written by one pass stays valid as the input of the next. Pass 0 reads this
  // literal, which refers to B before B is declared. Pass 1 reads what pass 0 wrote back.
  static std::string text;
  text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinForm
    ImageBorder = B
  end
  object B: TKwFormLayerBorder
    DragEnabled = False
    StretchKind = skTile
    Image = 'MyFrame'
    Size.Left = 3
    Size.Top = 4
    Size.Right = 5
    Size.Bottom = 6
    Transparent = False
    InflateSize.Left = 1
    InflateSize.Top = 2
    InflateSize.Right = -3
    InflateSize.Bottom = -4
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* s = dynamic_cast<TKwSkinForm*>(f->FindComponent("S"));
    auto* b = dynamic_cast<TKwFormLayerBorder*>(f->FindComponent("B"));
    ASSERT_TRUE(s && b) << text;
    EXPECT_EQ(s->GetImageBorder(), b);
    EXPECT_FALSE(b->GetDragEnabled());
    EXPECT_EQ(b->GetStretchKind(), skTile);
    EXPECT_EQ(b->GetImage(), "MyFrame");
    EXPECT_EQ(b->GetSize()->GetLeft(), 3);
    EXPECT_EQ(b->GetSize()->GetTop(), 4);
    EXPECT_EQ(b->GetSize()->GetRight(), 5);
    EXPECT_EQ(b->GetSize()->GetBottom(), 6);
    EXPECT_FALSE(b->GetTransparent());
    EXPECT_EQ(b->GetInflateSize()->GetLeft(), 1);
    EXPECT_EQ(b->GetInflateSize()->GetTop(), 2);
    EXPECT_EQ(b->GetInflateSize()->GetRight(), -3);
    EXPECT_EQ(b->GetInflateSize()->GetBottom(), -4);
    // The streamed form replaces the input, so the second pass checks that every property survives
    // a write and read.
    text = ComponentToText(f);
    delete f;
  }
  // The default image is always written: it has no declared default.
  auto* f = new TForm(GetApplication());
  (new TKwFormLayerBorder(f))->SetName("B");
  const std::string out = ComponentToText(f);
  // A border left at its defaults still writes its Image line.
  EXPECT_NE(out.find("Image = 'KwSkinSlider_Aio_light_bkg'"), std::string::npos) << out;
  delete f;
}

}  // namespace
}  // namespace kw::test
