// Painting: the buffered paint box repaints its buffer only when invalid, layered images
// compose and hit-test their layers, windowless children are painted by their parent, and
// the canvas draws where it should on bitmaps and device contexts.
#include <filesystem>

#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Paint.h"

namespace kw::test {

namespace {

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Takes a new screen snapshot on each call, so every probe sees the state left by the last Run.
TColor32 ScreenPixel(THeadlessDriver& D, TPoint P) {
  auto shot = D.Snapshot();
  return shot->GetPixel(P.X, P.Y);
}

// Compares three kinds of repaint: a window exposure while the buffer is still valid, Invalidate,
// and a resize. Only the last two call OnPaintBuffer.
TEST_F(VclTest, PaintBoxRepaintsItsBufferOnlyWhenInvalid) {
  TForm* f = MakeForm();
  auto* pb = Make<TPaintBox32>(f, {10, 10, 110, 60});
  int paints = 0;
  TColor32 fill = kRed;
  // The handler reads fill by reference, so a changed fill shows on screen only if the buffer was
  // painted again.
  pb->SetOnPaintBuffer([&](TObject*) {
    ++paints;
    pb->GetBuffer()->Clear(fill);
  });
  Run();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(ScreenPixel(Drv, Center(pb)), kRed);
  // The buffer follows the client size: bounds {10, 10, 110, 60} give 100 by 50.
  EXPECT_EQ(pb->GetBuffer()->GetBoundsRect(), TRect(0, 0, 100, 50));

  // An exposed window repaints by copying the valid buffer.
  fill = kGreen;
  // A raw window invalidation marks the window dirty but not the buffer, so the paint copies the
  // old red buffer and the handler is not called, though fill is now green.
  InvalidateRect(pb->GetHandle(), nullptr, TRUE);
  Run();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(ScreenPixel(Drv, Center(pb)), kRed);

  // Invalidate on the control also invalidates the buffer, so the handler runs a second time and
  // paints green.
  pb->Invalidate();
  Run();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(ScreenPixel(Drv, Center(pb)), kGreen);

  // A new size means a new buffer of that size, painted once.
  pb->SetBounds(10, 10, 150, 80);
  // Growing from 100x50 to 150x80 gives a new buffer and one more paint. The probe at (149, 79) is
  // the new bottom-right pixel, outside the old buffer.
  Run();
  EXPECT_EQ(paints, 3);
  EXPECT_EQ(pb->GetBuffer()->GetBoundsRect(), TRect(0, 0, 150, 80));
  EXPECT_EQ(ScreenPixel(Drv, pb->ClientToScreen({149, 79})), kGreen);
}

// The hook sees CM_INVALIDATE exactly once and forwards it, and the paint count still reaches 2,
// so the buffer becomes invalid even with a replaced WindowProc in the chain.
TEST_F(VclTest, HookedInvalidateNotificationStillInvalidatesTheBuffer) {
  TForm* f = MakeForm();
  auto* pb = Make<TPaintBox32>(f, {10, 10, 110, 60});
  int paints = 0, seen = 0;
  pb->SetOnPaintBuffer([&](TObject*) { ++paints; });
  Run();
  // The old handler is kept so the hook can forward to it and be put back. The hook captures old
  // by reference, so old must stay in scope while the hook is installed.
  TWndMethod old = pb->WindowProc;
  pb->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_INVALIDATE) ++seen;
    old(M);
  };
  pb->Invalidate();
  Run();
  // Restored before the checks so that a failing expectation leaves the control with its own
  // handler.
  pb->WindowProc = old;
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(paints, 2);
}

// A layer that fills its location with one colour. Mouse events are on so that FindLayerAtPos and
// clicks can pick it.
class TFillLayer : public TPositionedLayer {
 public:
  TFillLayer(TLayerCollection* C, TColor32 Color, TFloatRect R) : TPositionedLayer(C), FColor(Color) {
    SetLocation(R);
    SetMouseEvents(true);
  }
  void Paint(TBitmap32* Buffer) override {
    const TFloatRect r = GetLocation();
    // The float location is truncated to whole pixels before the fill.
    Buffer->FillRectS(static_cast<int>(r.Left), static_cast<int>(r.Top), static_cast<int>(r.Right),
                      static_cast<int>(r.Bottom), FColor);
  }

 private:
  TColor32 FColor;
};

TEST_F(VclTest, ImageLayersComposeInZOrderAndTakeTheirOwnHits) {
  TForm* f = MakeForm();
  auto* img = Make<TImage32>(f, {0, 0, 100, 100});
  img->GetBitmap()->SetSize(100, 100);
  img->GetBitmap()->Clear(kBlue);
  auto* a = new TFillLayer(img->GetLayers(), kRed, {10, 10, 60, 60});
  auto* b = new TFillLayer(img->GetLayers(), kGreen, {40, 40, 90, 90});
  Run();
  const struct {
    TPoint P;
    TColor32 Color;
    TCustomLayer* Hit;
  } kProbes[] = {{{5, 5}, kBlue, nullptr}, {{20, 20}, kRed, a}, {{50, 50}, kGreen, b}, {{80, 80}, kGreen, b}};
  for (const auto& p : kProbes) {
    EXPECT_EQ(ScreenPixel(Drv, img->ClientToScreen(p.P)), p.Color);
    EXPECT_EQ(img->GetLayers()->FindLayerAtPos(p.P.X, p.P.Y), p.Hit);
  }
  std::vector<std::string> log;
  a->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("a"); });
  b->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("b"); });
  // The first click goes to b. After a is brought to the front, the same point turns red and the
  // second click goes to a, which gives the log order b then a.
  Drv.Click(img->ClientToScreen({50, 50}));
  Run();
  a->BringToFront();
  Run();
  EXPECT_EQ(ScreenPixel(Drv, img->ClientToScreen({50, 50})), kRed);
  Drv.Click(img->ClientToScreen({50, 50}));
  Run();
  // A hidden layer neither paints nor takes hits, so (80, 80), covered only by b, shows the blue
  // bitmap.
  b->SetVisible(false);
  Run();
  EXPECT_EQ(ScreenPixel(Drv, img->ClientToScreen({80, 80})), kBlue);
  EXPECT_EQ(img->GetLayers()->FindLayerAtPos(80, 80), nullptr);
  // Deleting a layer removes it from the collection: afterwards only the hidden b is counted, and
  // the area a covered shows blue.
  delete a;
  Run();
  EXPECT_EQ(ScreenPixel(Drv, img->ClientToScreen({20, 20})), kBlue);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(img->GetLayers()->GetCount(), 1);
}

// A TPaintBox has no window of its own. The form paints it during its own paint, clipped to the
// box, and stops once the box is hidden.
TEST_F(VclTest, WindowlessChildrenArePaintedByTheirParentWhileVisible) {
  TForm* f = MakeForm();
  auto* box = Make<TPaintBox>(f, {20, 20, 60, 60});
  box->SetOnPaint([&](TObject*) {
    box->GetCanvas()->GetBrush()->SetColor(clRed);
    box->GetCanvas()->FillRect({-100, -100, 200, 200});  // clipped to the box
  });
  Run();
  EXPECT_EQ(ScreenPixel(Drv, Center(box)), kRed);
  // x = 61 and x = 19 lie just outside the box's right and left edges (20 to 60 in the form's
  // client), so the oversized FillRect must not reach them.
  EXPECT_NE(ScreenPixel(Drv, f->ClientToScreen({61, 40})), kRed);
  EXPECT_NE(ScreenPixel(Drv, f->ClientToScreen({19, 40})), kRed);
  box->SetVisible(false);
  Run();
  EXPECT_NE(ScreenPixel(Drv, Center(box)), kRed);
}

// ---- canvas ------------------------------------------------------------------------------

struct TCanvasProbe {
  TPoint P;
  TColor32 Color;
};
// One drawing on a fresh 24x24 white bitmap, and the pixels it must leave. Draw is a plain
// function pointer, so each case is a lambda without captures.
struct TCanvasCase {
  const char* Name;
  void (*Draw)(TCanvas&);
  std::vector<TCanvasProbe> Probes;
};

// Each case checks one edge rule. For example, FillRect {2, 2, 6, 6} paints 2 to 5, so (6, 6)
// stays white.
const TCanvasCase kCanvas[] = {
    {"FillRectExclusiveEdges",
     [](TCanvas& C) {
       C.GetBrush()->SetColor(clRed);
       C.FillRect({2, 2, 6, 6});
     },
     {{{2, 2}, kRed}, {{5, 5}, kRed}, {{6, 6}, kWhite}, {{1, 2}, kWhite}}},
    {"FrameRectUsesTheBrush",
     [](TCanvas& C) {
       C.GetBrush()->SetColor(clBlue);
       // FrameRect draws the one-pixel border in the brush colour, not the pen colour, and leaves
       // the inside white.
       C.FrameRect({2, 2, 10, 10});
     },
     {{{2, 2}, kBlue}, {{9, 9}, kBlue}, {{5, 5}, kWhite}, {{10, 10}, kWhite}}},
    {"RectanglePenAroundBrush",
     [](TCanvas& C) {
       C.GetPen()->SetColor(clRed);
       C.GetBrush()->SetColor(clLime);
       // The pen draws the outline, columns 2 and 11, and the brush fills the inside. clLime is
       // expected to read back as kGreen.
       C.Rectangle(2, 2, 12, 12);
     },
     {{{2, 2}, kRed}, {{11, 6}, kRed}, {{6, 6}, kGreen}, {{12, 12}, kWhite}}},
    {"ClearBrushLeavesTheInside",
     [](TCanvas& C) {
       C.GetBrush()->SetStyle(bsClear);
       // With a clear brush, only the outline in the default pen colour is drawn, expected to be
       // opaque black.
       C.Rectangle(2, 2, 12, 12);
     },
     {{{2, 2}, 0xFF000000}, {{6, 6}, kWhite}}},
    {"LineToLeavesOutTheEndPoint",
     [](TCanvas& C) {
       C.GetPen()->SetColor(clRed);
       C.MoveTo(0, 5);
       // The end point is left out: (0, 5) to (9, 5) turn red and (10, 5) stays white.
       C.LineTo(10, 5);
     },
     {{{0, 5}, kRed}, {{9, 5}, kRed}, {{10, 5}, kWhite}, {{5, 4}, kWhite}}},
    {"EllipseFillsItsMiddleNotItsCorners",
     [](TCanvas& C) {
       // With psClear there is no outline, so the probes see only the brush fill.
       C.GetPen()->SetStyle(psClear);
       C.GetBrush()->SetColor(clRed);
       C.Ellipse(0, 0, 20, 20);
     },
     {{{10, 10}, kRed}, {{0, 0}, kWhite}, {{19, 19}, kWhite}}},
    {"PolygonInsideAndOutside",
     [](TCanvas& C) {
       C.GetPen()->SetStyle(psClear);
       C.GetBrush()->SetColor(clBlue);
       // (18, 18) lies beyond the hypotenuse x + y = 20, so it stays white, while (3, 3) is
       // inside.
       C.Polygon({{0, 0}, {20, 0}, {0, 20}});
     },
     {{{3, 3}, kBlue}, {{18, 18}, kWhite}}},
    {"PixelsSetAndGet", [](TCanvas& C) { C.SetPixel(7, 8, clRed); }, {{{7, 8}, kRed}, {{8, 8}, kWhite}}},
};

TEST(Canvas, DrawsOnBitmaps) {
  for (const TCanvasCase& tc : kCanvas) {
    SCOPED_TRACE(tc.Name);
    // Each case gets its own fresh bitmap, so no case sees pixels left by another.
    TBitmap32 b(24, 24);
    b.Clear(kWhite);
    TCanvas c;
    c.SetBitmap(&b);
    tc.Draw(c);
    // The coordinates are streamed so that a failing probe can be identified.
    for (const TCanvasProbe& p : tc.Probes) EXPECT_EQ(b.GetPixel(p.P.X, p.P.Y), p.Color) << p.P.X << "," << p.P.Y;
  }
}

// The viewport origin (5, 5) and the logical clip (0, 0)-(10, 10) map to device pixels 5 to 14, so
// a FillRect covering everything turns only those pixels red.
TEST_F(VclTest, CanvasOnADeviceContextHonoursOriginAndClip) {
  // The same drawing through a memory context moved by (5, 5) and clipped to 10x10.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap32(30, 30);
  HGDIOBJ old = SelectObject(dc, bmp);
  TBitmap32* pixels = GetBitmap32(bmp);
  pixels->Clear(kWhite);
  SetViewportOrgEx(dc, 5, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 10, 10);
  TCanvas c;
  c.SetHandle(dc);
  // The clip rectangle is reported in logical coordinates, not device ones.
  EXPECT_EQ(c.GetClipRect(), TRect(0, 0, 10, 10));
  c.GetBrush()->SetColor(clRed);
  c.FillRect({-5, -5, 30, 30});
  EXPECT_EQ(pixels->GetPixel(5, 5), kRed);
  EXPECT_EQ(pixels->GetPixel(14, 14), kRed);
  EXPECT_EQ(pixels->GetPixel(15, 15), kWhite);
  EXPECT_EQ(pixels->GetPixel(4, 4), kWhite);
  // GetPixel on the canvas takes logical coordinates: (0, 0) is device pixel (5, 5). It returns a
  // TColor, hence clRed.
  EXPECT_EQ(c.GetPixel(0, 0), clRed);
  // The canvas is detached first. Then the old bitmap is selected back before the bitmap is
  // deleted, since a bitmap selected into a context must not be deleted.
  c.SetHandle(nullptr);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// The 30-pixel-wide rectangle is narrower than the eight W's, so text drawing must be clipped to
// it.
TEST(Canvas, TextStaysInsideItsRectangle) {
  TBitmap32 b(120, 40);
  b.Clear(kWhite);
  TCanvas c;
  c.SetBitmap(&b);
  c.GetBrush()->SetStyle(bsClear);
  c.GetFont()->SetColor(clBlack);
  c.GetFont()->SetHeight(-20);
  const TRect r{10, 5, 40, 35};
  c.TextRect(r, 10, 5, "WWWWWWWW");
  int inside = 0, outside = 0;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      if (b.GetPixel(x, y) != kWhite) (r.Contains({x, y}) ? inside : outside)++;
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  // The text really is wider than the rectangle, so outside == 0 proves clipping, not merely short
  // text.
  EXPECT_GT(c.TextWidth("WWWWWWWW"), r.Width());
  EXPECT_GT(c.TextHeight("W"), 15);
}

// ---- pictures ----------------------------------------------------------------------------

TEST(Picture, RoundTripsThroughEveryFormat) {
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  struct {
    const char* Ext;
    std::unique_ptr<TGraphic> G;
    // Exact marks lossless formats. jpg is compared within a tolerance.
    bool Exact;
  } kFormats[] = {{"png", std::make_unique<TPngImage>(), true},
                  {"bmp", std::make_unique<TBitmap>(), true},
                  {"jpg", std::make_unique<TJPEGImage>(), false}};
  for (auto& fmt : kFormats) {
    SCOPED_TRACE(fmt.Ext);
    fmt.G->Image().SetSize(16, 8);
    fmt.G->Image().Clear(0xFF204080);
    // Only the left half, columns 0 to 7, gets the second colour. The probe at (12, 4) sits well
    // inside the right half, away from the boundary.
    fmt.G->Image().FillRectS(0, 0, 8, 8, 0xFFE0C0A0);
    TPicture p;
    p.SetGraphic(fmt.G.get());
    const std::string file = std::string(KW_TEST_OUT_DIR) + "/picture." + fmt.Ext;
    p.SaveToFile(file);
    TPicture q;
    q.LoadFromFile(file);
    ASSERT_NE(q.GetGraphic(), nullptr);
    EXPECT_EQ(q.GetWidth(), 16);
    EXPECT_EQ(q.GetHeight(), 8);
    const TColor32 got = q.GetGraphic()->Image().GetPixel(12, 4);
    if (fmt.Exact) {
      EXPECT_EQ(got, 0xFF204080u);
    } else {
      // Only the low byte (the blue channel, going by kBlue) is compared, within 12, because lossy
      // compression shifts the values.
      EXPECT_NEAR(static_cast<int>(got & 0xFF), 0x80, 12);
    }
  }
}

TEST(Picture, UnknownContentIsAnError) {
  TPicture p;
  TMemoryStream s(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  // Content in no known format throws EInvalidGraphic and leaves the picture without a graphic.
  EXPECT_THROW(p.LoadFromStream(s), EInvalidGraphic);
  EXPECT_EQ(p.GetGraphic(), nullptr);
  EXPECT_THROW(p.LoadFromFile("/nonexistent.png"), EFOpenError);
}

}  // namespace

}  // namespace kw::test

namespace kw::test {
namespace {

// What a transparent skinned control does to get the picture behind it: the parent paints
// its background and windowless children into a memory context moved to the control.
TEST_F(VclTest, ParentPaintsIntoACallersContextWithPaintCopyState) {
  TForm* f = MakeForm();
  f->SetColor(clBlue);
  auto* box = Make<TPaintBox>(f, {20, 20, 40, 40});
  bool copyState = false;
  box->SetOnPaint([&](TObject*) {
    copyState = box->GetControlState().Contains(csPaintCopy);
    box->GetCanvas()->GetBrush()->SetColor(clRed);
    box->GetCanvas()->FillRect({0, 0, 20, 20});
  });
  // Capture the parent area (10, 10)-(50, 50).
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap32(40, 40);
  HGDIOBJ old = SelectObject(dc, bmp);
  // SaveDC/RestoreDC undo the viewport shift before the bitmap is read.
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, -10, -10, nullptr);
  // csPaintCopy is set on the form around both messages. The box's handler records that it saw the
  // flag in its own state.
  f->SetControlState(f->GetControlState() + TControlState{csPaintCopy});
  // Both messages carry the caller's context in wParam, so the form erases and paints into the
  // memory bitmap.
  f->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  f->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  f->SetControlState(f->GetControlState() - TControlState{csPaintCopy});
  RestoreDC(dc, saved);
  TBitmap32* pixels = GetBitmap32(bmp);
  // With the viewport at (-10, -10), bitmap pixel (2, 2) is parent point (12, 12) and (35, 35) is
  // (45, 45), both outside the box at 20 to 40.
  EXPECT_EQ(pixels->GetPixel(2, 2), kBlue);
  EXPECT_EQ(pixels->GetPixel(15, 15), kRed);  // the box at (20, 20) of the parent
  EXPECT_EQ(pixels->GetPixel(35, 35), kBlue);
  EXPECT_TRUE(copyState);
  // The flag is taken off the child once the parent's paint ends.
  EXPECT_FALSE(box->GetControlState().Contains(csPaintCopy));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A throwing OnPaint must not leave the viewport shifted, the clip narrowed, the copy flag on the
// child or its canvas locked.
TEST_F(VclTest, ChildPaintThatRaisesLeavesTheContextAndStateRestored) {
  TForm* f = MakeForm();
  auto* box = Make<TPaintBox>(f, {20, 20, 40, 40});
  box->SetOnPaint([](TObject*) { throw EInvalidOperation("paint failed"); });
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap32(40, 40);
  HGDIOBJ old = SelectObject(dc, bmp);
  f->SetControlState(f->GetControlState() + TControlState{csPaintCopy});
  EXPECT_THROW(f->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0), EInvalidOperation);
  f->SetControlState(f->GetControlState() - TControlState{csPaintCopy});
  // The origin starts at {1, 1}, so the check fails unless GetViewportOrgEx writes it.
  POINT org{1, 1};
  GetViewportOrgEx(dc, org);
  EXPECT_EQ(org, TPoint(0, 0));
  RECT clip;
  GetClipBox(dc, clip);
  // The clip is back to the whole 40x40 bitmap.
  EXPECT_EQ(clip, TRect(0, 0, 40, 40));
  EXPECT_FALSE(box->GetControlState().Contains(csPaintCopy));
  EXPECT_FALSE(box->GetCanvas()->GetLocked());
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST_F(VclTest, FormKeepsItsColourAfterAnotherFormIsFreed) {
  TForm* a = MakeForm({100, 100, 400, 300});
  a->SetColor(static_cast<TColor>(0x00FAF8F7));
  Run();
  const TPoint p = a->ClientToScreen({20, 20});
  const TColor32 before = ScreenPixel(Drv, p);
  ASSERT_EQ(before & 0xFFFFFFu, 0xF7F8FAu);
  // The second form shares the colour, so any brush the two have in common must outlive it.
  auto* b = new TForm(nullptr);
  b->SetBounds(600, 100, 200, 200);
  b->SetColor(static_cast<TColor>(0x00FAF8F7));
  b->Show();
  Run();
  delete b;
  Run();
  // Forces a repaint, so the colour comes from a fresh paint and not from pixels left on screen.
  a->Invalidate();
  Run();
  EXPECT_EQ(ScreenPixel(Drv, p), before);
}

}  // namespace
}  // namespace kw::test
