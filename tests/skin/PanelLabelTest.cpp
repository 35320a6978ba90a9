// Panels and labels on the headless window system: fills, border lines, gradients, the
// border panel's frame state, and the label's text placement and self-sizing.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// The form's clBlue as an opaque 32-bit pixel. Tests compare against it wherever the parent should
// show through a control's buffer.
constexpr TColor32 kBlue = 0xFF0000FF;

// The box of pixels darkened by black text over the blue background.
TRect InkBox(const TBitmap32& B) {
  // Starts inverted (Left = width, Right = 0), so the first dark pixel sets every edge. With no
  // dark pixel the box stays empty, which is why callers check ink.Left < ink.Right before using
  // it.
  TRect r(B.GetWidth(), B.GetHeight(), 0, 0);
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x)
      if ((B.GetPixel(x, y) & 0xFF) < 128) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        // Right and Bottom are exclusive, hence x + 1 and y + 1.
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

class PanelLabel : public VclTest {
 protected:
  TForm* BlueForm() {
    TForm* f = MakeForm();
    f->SetColor(clBlue);
    return f;
  }
  // Makes the control and runs the loop once, so it has painted before the test changes a property
  // and checks the repaint that follows.
  template <typename T>
  T* Painted(TForm* F, TRect R) {
    auto* c = Make<T>(F, R);
    Run();
    return c;
  }
  // Reads the control's own buffer in control coordinates, not the screen snapshot.
  static TColor32 Px(TCustomPaintBox32* C, int X, int Y) { return C->GetBuffer()->GetPixel(X, Y); }
};

// Alpha 255 fills opaque and keeps OnCustomDraw for the designer-like path; below 255 the
// colour is blended over the parent and the handler runs.
TEST_F(PanelLabel, PanelFillFollowsAlpha) {
  struct TCase {
    int Alpha;
    TColor32 Expected;
    bool CustomDraw;
  };
  // The 255 case shows the default panel colour is white. So alpha 192 over the blue form gives
  // red and green of 255 * 192 / 255 = 192 (0xC0), with blue staying 0xFF. Alpha 0 leaves the
  // form's blue.
  const TCase cases[] = {
      {192, 0xFFC0C0FF, true},
      {255, 0xFFFFFFFF, false},
      {0, kBlue, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Alpha);
    TForm* f = BlueForm();
    auto* p = Make<TKwSkinPanel>(f, {10, 10, 110, 70});
    // Border lines are removed so only the fill is measured.
    p->SetBorderSides({});
    p->SetAlpha(static_cast<std::uint8_t>(c.Alpha));
    int draws = 0;
    p->SetOnCustomDraw([&](TObject*, TBitmap32*) { ++draws; });
    Run();
    EXPECT_TRUE(Near(Px(p, 50, 30), c.Expected));
    // Compares "the handler ran at least once" with the expected flag.
    EXPECT_EQ(draws > 0, c.CustomDraw);
    delete f;
  }
}

// Each bordered side gets a BorderColor outer line and, with DoubleBorder, a white inner one;
// sides left out keep the fill.
TEST_F(PanelLabel, BorderSidesAndDoubleBorder) {
  // TColor values are BGR, so the border colour TColor(0x0000FF) appears as kRed (0xFFFF0000) in
  // the buffer, and the fill TColor(0x00FF00) as kGreen.
  constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;
  struct TCase {
    TSides Sides;
    bool Double;
  };
  const TCase cases[] = {
      {{sdLeft}, true},
      {{sdTop}, true},
      {{sdRight}, true},
      {{sdBottom}, true},
      {{sdLeft, sdTop, sdRight, sdBottom}, true},
      {{sdLeft, sdTop, sdRight, sdBottom}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sides " << c.Sides.Bits() << " double " << c.Double);
    TForm* f = BlueForm();
    auto* p = Make<TKwSkinPanel>(f, {10, 10, 50, 40});  // 40 x 30
    p->SetAlpha(255);
    p->SetColor(TColor(0x00FF00));
    p->SetBorderColor(TColor(0x0000FF));
    p->SetBorderSides(c.Sides);
    p->SetDoubleBorder(c.Double);
    Run();
    struct TProbe {
      TSide Side;
      TPoint Outer, Inner;
    };
    // Each probe sits mid-side: Outer on the outermost pixel row or column, Inner one pixel
    // further in. For the 40 x 30 panel the right edge is x = 39 and the bottom edge is y = 29.
    const TProbe probes[] = {{sdLeft, {0, 15}, {1, 15}},
                             {sdTop, {20, 0}, {20, 1}},
                             {sdRight, {39, 15}, {38, 15}},
                             {sdBottom, {20, 29}, {20, 28}}};
    for (const TProbe& pr : probes) {
      SCOPED_TRACE(int(pr.Side));
      const bool on = c.Sides.Contains(pr.Side);
      EXPECT_TRUE(Near(Px(p, pr.Outer.X, pr.Outer.Y), on ? kRed : kGreen));
      // The white inner line appears only when the side is bordered and DoubleBorder is on;
      // otherwise the fill shows there.
      EXPECT_TRUE(Near(Px(p, pr.Inner.X, pr.Inner.Y), on && c.Double ? kWhite : kGreen));
    }
    // The centre is never touched by any line.
    EXPECT_TRUE(Near(Px(p, 20, 15), kGreen));
    delete f;
  }
}

TEST_F(PanelLabel, ClientAreaKeepsChildrenOffTheBorder) {
  struct TCase {
    TSides Sides;
    bool Double;
    TRect Expected;
  };
  // Each bordered side insets the client area by 2 with a double border and by 1 without. For
  // example, left and bottom with a double border give {2, 0, 100, 48} from {0, 0, 100, 50}.
  const TCase cases[] = {
      {{sdLeft, sdTop, sdRight, sdBottom}, true, {2, 2, 98, 48}},
      {{sdLeft, sdTop, sdRight, sdBottom}, false, {1, 1, 99, 49}},
      {{sdLeft, sdBottom}, true, {2, 0, 100, 48}},
      {{}, true, {0, 0, 100, 50}},
  };
  for (const TCase& c : cases) {
    TForm* f = BlueForm();
    auto* p = Make<TKwSkinPanel>(f, {0, 0, 100, 50});
    p->SetBorderSides(c.Sides);
    p->SetDoubleBorder(c.Double);
    TRect r(0, 0, 100, 50);
    p->AdjustClientRect(r);
    EXPECT_EQ(r, c.Expected);
    auto* border = Make<TKwSkinBorderPanel>(f, {0, 0, 100, 50});
    // A border panel insets by its NCSize on all four sides, whatever the plain panel's case is: 3
    // turns 100 x 50 into {3, 3, 97, 47}.
    border->SetNCSize(3);
    TRect rb(0, 0, 100, 50);
    border->AdjustClientRect(rb);
    EXPECT_EQ(rb, TRect(3, 3, 97, 47));
    delete f;
  }
}

// Tiny sizes keep every line, strip and gradient inside the buffer.
TEST_F(PanelLabel, TinySizesPaintSafely) {
  // Zero to four pixels, so even an empty control is painted.
  for (int size : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(size);
    TForm* f = BlueForm();
    auto* p = Make<TKwSkinPanel>(f, {5, 5, 5 + size, 5 + size});
    p->SetBackgroundFillType(ftGradient);
    // 150 percent makes the gradient band longer than the panel itself.
    p->SetGradientSize(150);
    auto* b = Make<TKwSkinBorderPanel>(f, {20, 5, 20 + size, 5 + size});
    b->SetTransparent(false);
    b->SetBackgroundImage("KwSkinBorderNormal");
    auto* l = Make<TKwSkinLabel>(f, {40, 5, 40 + size, 5 + size});
    l->SetAutoSize(false);
    // AutoSize is off first, so these bounds stick instead of being replaced by the text extent.
    l->SetBounds(40, 5, size, size);
    l->SetCaption("text");
    l->SetWordWap(true);
    l->SetAlignmentVertical(taVerticalCenter);
    Run();
    // Each buffer is repainted explicitly once more after Run, so a painter that wrote outside a
    // tiny buffer would be exercised twice.
    p->UpdateBuffer();
    b->UpdateBuffer();
    l->UpdateBuffer();
    // The buffer follows the control's width, including width 0.
    EXPECT_EQ(p->GetBuffer()->GetWidth(), size);
    delete f;
  }
}

TEST_F(PanelLabel, NewBorderAlphaRepaints) {
  TForm* f = BlueForm();
  auto* p = Painted<TKwSkinPanel>(f, {10, 10, 50, 40});
  p->SetAlpha(255);
  p->SetColor(TColor(0x00FF00));
  p->SetBorderColor(TColor(0x0000FF));
  Run();
  // (0, 15) is on the left border line, drawn in the border colour (red in the buffer).
  EXPECT_TRUE(Near(Px(p, 0, 15), 0xFFFF0000));
  // Changing only the border alpha must repaint: at 0 the line vanishes and the green fill shows
  // at the same pixel.
  p->SetBorderAlpha(0);
  Run();
  EXPECT_TRUE(Near(Px(p, 0, 15), 0xFF00FF00));
  delete f;
}

// Gradient rectangles: the start colour sits at the centre line (or the named edge) and
// fades to the end colour; outside the rectangles the parent shows.
TEST_F(PanelLabel, GradientBands) {
  // Start colour TColor(0x0000FF) is red and end TColor(0x00FF00) is green once converted from
  // BGR.
  constexpr TColor32 S = 0xFFFF0000, E = 0xFF00FF00;  // start red, end green
  struct TCase {
    TGradientDirection Dir;
    TGradientAlign Align;
    TPoint AtStart, AtEnd, Outside;
  };
  // 100 x 100, GradientSize 30: sz = 30.
  const TCase cases[] = {
      {gdVertical, gaCenter, {50, 50}, {50, 20}, {50, 10}}, {gdVertical, gaLeft, {50, 0}, {50, 29}, {50, 40}},
      {gdVertical, gaRight, {50, 99}, {50, 70}, {50, 60}},  {gdHorizontal, gaCenter, {50, 50}, {20, 50}, {10, 50}},
      {gdHorizontal, gaLeft, {0, 50}, {29, 50}, {40, 50}},  {gdHorizontal, gaRight, {99, 50}, {70, 50}, {60, 50}},
  };
  // For gaCenter the start is the centre line at 50 and the band ends 30 pixels away at 20, with
  // 10 outside. gaLeft runs 0 to 29, and gaRight runs 99 down to 70.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << int(c.Dir) << " align " << int(c.Align));
    TForm* f = BlueForm();
    auto* p = Make<TKwSkinPanel>(f, {0, 0, 100, 100});
    p->SetBorderSides({});
    p->SetAlpha(255);
    p->SetBackgroundFillType(ftGradient);
    p->SetGradientSize(30);
    p->SetGradientStartColor(TColor(0x0000FF));
    p->SetGradientEndColor(TColor(0x00FF00));
    p->SetGradientDirection(c.Dir);
    p->SetGradientAlign(c.Align);
    Run();
    EXPECT_TRUE(Near(Px(p, c.AtStart.X, c.AtStart.Y), S, 10));
    EXPECT_TRUE(Near(Px(p, c.AtEnd.X, c.AtEnd.Y), E, 10));
    // Outside the bands the form's blue shows, even at Alpha 255.
    EXPECT_TRUE(Near(Px(p, c.Outside.X, c.Outside.Y), kBlue));
    delete f;
  }
}

// The hot frame holds while the inner control has the focus or the mouse is over, and only
// with ActiveHotFrame.
TEST_F(PanelLabel, BorderPanelFrameState) {
  struct TCase {
    bool Focus, Over, Active, Hot;
  };
  // Hot is expected exactly when ActiveHotFrame is on and either focus or mouse-over holds.
  const TCase cases[] = {
      {false, false, true, false}, {true, false, true, true},    {false, true, true, true},
      {true, true, false, false},  {false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Focus << c.Over << c.Active);
    TForm* f = BlueForm();
    auto* p = Painted<TKwSkinBorderPanel>(f, {10, 10, 110, 60});
    p->SetActiveHotFrame(c.Active);
    // The first argument chooses which state is set: false for focus, true for mouse-over,
    // matching how the case fields are passed.
    p->UpdateFrame(false, c.Focus);
    p->UpdateFrame(true, c.Over);
    Run();
    EXPECT_EQ(p->IsHotFrame(), c.Hot);
    // The inside keeps the parent; the frame is drawn only in the 2-pixel edge.
    EXPECT_TRUE(Near(Px(p, 50, 25), kBlue));
    delete f;
  }
}

// The edge of a border panel comes from the frame picture, so the hot and the normal frame
// differ there and nowhere inside.
TEST_F(PanelLabel, BorderPanelEdgeShowsTheFramePicture) {
  // Only the two border panels are asserted. The gradient panel, captioned panel and rounded label
  // are there for the saved picture.
  TForm* f = MakeForm();
  f->SetColor(TColor(0xF0F0F0));
  auto* normal = Make<TKwSkinBorderPanel>(f, {10, 10, 110, 60});
  auto* hot = Make<TKwSkinBorderPanel>(f, {130, 10, 230, 60});
  hot->UpdateFrame(false, true);
  auto* grad = Make<TKwSkinPanel>(f, {10, 80, 170, 180});
  grad->SetBackgroundFillType(ftGradient);
  grad->SetAlpha(255);
  auto* plain = Make<TKwSkinPanel>(f, {190, 80, 350, 180});
  plain->SetCaption("Panel");
  plain->SetCaptionVisible(true);
  auto* round = Make<TKwSkinLabel>(f, {10, 200, 100, 230});
  round->SetCaption("Rounded label");
  round->SetRoundBackground(true);
  round->SetColor(TColor(0xFFC446));
  round->SetBounds(10, 200, 120, 24);
  Run();
  // The output directory may not exist yet; SavePNG writes into it.
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(*Drv.Snapshot(), (std::filesystem::path(KW_TEST_OUT_DIR) / "skin-panels.png").string());
  bool edgeDiffers = false;
  // Scans the whole top row, 100 pixels, of the two equally sized panels.
  for (int x = 0; x < 100; ++x) edgeDiffers |= Px(normal, x, 0) != Px(hot, x, 0);
  EXPECT_TRUE(edgeDiffers);
  EXPECT_EQ(Px(normal, 50, 25), Px(hot, 50, 25));
  delete f;
}

TEST_F(PanelLabel, BorderPanelHoverFollowsTheMouse) {
  TForm* f = BlueForm();
  auto* p = Painted<TKwSkinBorderPanel>(f, {10, 10, 110, 60});
  p->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(p->GetOverControl());
  p->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(p->GetOverControl());
  // With SetCMMouse(false), entering still sets the over state but leaving no longer clears it.
  p->SetCMMouse(false);
  p->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(p->GetOverControl());  // not focused inside: the panel still lights up
  p->Perform(CM_MOUSELEAVE);
  EXPECT_TRUE(p->GetOverControl());  // the descendant owns the leave
  delete f;
}

class LabelText : public PanelLabel {
 protected:
  // Black text on the blue form makes InkBox find the glyphs. AutoSize is turned off before
  // SetBounds so the label keeps R instead of shrinking to the caption.
  TKwSkinLabel* MakeLabel(TForm* F, const std::string& Caption, TRect R = {10, 10, 130, 70}) {
    auto* l = Make<TKwSkinLabel>(F, R);
    l->GetFont()->SetColor(clBlack);
    l->SetAutoSize(false);
    l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    l->SetCaption(Caption);
    Run();
    return l;
  }
};

TEST_F(LabelText, AlignmentPlacesTheText) {
  struct TCase {
    TAlignment H;
    TVerticalAlignment V;
    int Col, Row;  // 0 start, 1 centre, 2 end
  };
  const TCase cases[] = {
      {taLeftJustify, taAlignTop, 0, 0},  {taCenter, taAlignTop, 1, 0},
      {taRightJustify, taAlignTop, 2, 0}, {taLeftJustify, taVerticalCenter, 0, 1},
      {taCenter, taVerticalCenter, 1, 1}, {taRightJustify, taAlignBottom, 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.H) << "/" << int(c.V));
    TForm* f = BlueForm();
    TKwSkinLabel* l = MakeLabel(f, "Hi");
    l->SetAlignmentHorizontal(c.H);
    l->SetAlignmentVertical(c.V);
    Run();
    const TRect ink = InkBox(*l->GetBuffer());
    // Stops the case if no text was painted, since the gap arithmetic would be meaningless.
    ASSERT_LT(ink.Left, ink.Right);
    const int W = l->GetWidth(), H = l->GetHeight();
    const int leftGap = ink.Left, rightGap = W - ink.Right, topGap = ink.Top, bottomGap = H - ink.Bottom;
    if (c.Col == 0) {
      EXPECT_LT(leftGap, rightGap);
    }
    if (c.Col == 1) {
      // Centred text may be a few pixels off; the allowance is 3 horizontally and 4 vertically.
      EXPECT_NEAR(leftGap, rightGap, 3);
    }
    if (c.Col == 2) {
      EXPECT_GT(leftGap, rightGap);
    }
    if (c.Row == 0) {
      EXPECT_LT(topGap, bottomGap);
    }
    if (c.Row == 1) {
      EXPECT_NEAR(topGap, bottomGap, 4);
    }
    if (c.Row == 2) {
      EXPECT_GT(topGap, bottomGap);
    }
    delete f;
  }
}

// A wrapped, vertically centred text is measured within the label's width, so its lines
// stay inside and the block sits in the middle.
TEST_F(LabelText, WrappedTextIsCentredAsABlock) {
  TForm* f = BlueForm();
  // A 60 x 100 label, narrow enough that the six words must wrap onto several lines.
  TKwSkinLabel* l = MakeLabel(f, "one two three four five six", {10, 10, 70, 110});
  l->SetWordWap(true);
  l->SetAlignmentVertical(taVerticalCenter);
  Run();
  const TRect ink = InkBox(*l->GetBuffer());
  const int line = CanvasTextExtent(*l->GetFont(), "one").cy;
  // Taller than two lines of "one" proves the text wrapped rather than overflowed.
  EXPECT_GT(ink.Height(), 2 * line);  // several lines
  EXPECT_LE(ink.Right, l->GetWidth());
  // Top and bottom gaps must agree within half a line plus 2 pixels, which is centring of the
  // whole block.
  EXPECT_NEAR(ink.Top, l->GetHeight() - ink.Bottom, line / 2 + 2);
  delete f;
}

TEST_F(LabelText, EllipsisKeepsTheTextInsideAndStopsAutoSize) {
  TForm* f = BlueForm();
  auto* l = Make<TKwSkinLabel>(f, {10, 10, 40, 30});
  l->GetFont()->SetColor(clBlack);
  l->SetCaption("a long caption that cannot fit");
  Run();
  // AutoSize starts on, so the long caption widens the label past its 30-pixel start.
  EXPECT_GT(l->GetWidth(), 40);
  l->SetEllipsisPosition(epEndEllipsis);
  // Choosing an ellipsis turns AutoSize off, which lets SetWidth(50) cut the text.
  EXPECT_FALSE(l->GetAutoSize());
  l->SetWidth(50);
  Run();
  TBitmap32 before;
  // Copies the buffer so the epNone repaint can be compared with the ellipsis picture.
  before.Assign(l->GetBuffer());
  l->SetEllipsisPosition(epNone);
  Run();
  // The ellipsis changes what is drawn at the end of the cut line.
  bool differs = false;
  for (int x = 0; x < 50 && !differs; ++x)
    for (int y = 0; y < l->GetHeight() && !differs; ++y)
      differs = before.GetPixel(x, y) != l->GetBuffer()->GetPixel(x, y);
  EXPECT_TRUE(differs);
  delete f;
}

TEST_F(LabelText, AutoSizeFollowsCaptionAndFont) {
  TForm* f = BlueForm();
  auto* l = Make<TKwSkinLabel>(f, {10, 10, 60, 17});
  l->GetFont()->SetColor(clBlack);
  // The size updates as soon as the caption is set, with no Run in between. The CJK caption checks
  // multibyte text is measured the same way as the font extent.
  for (const std::string caption : {"x", "A wider caption", "两个汉字"}) {
    SCOPED_TRACE(caption);
    l->SetCaption(caption);
    const TSize sz = CanvasTextExtent(*l->GetFont(), caption);
    EXPECT_EQ(l->GetWidth(), sz.cx);
    EXPECT_EQ(l->GetHeight(), sz.cy);
  }
  Run();
  const TRect small = InkBox(*l->GetBuffer());
  const int oldW = l->GetWidth();
  // Doubling the font size resizes the label at once.
  l->GetFont()->SetSize(l->GetFont()->GetSize() * 2);
  EXPECT_GT(l->GetWidth(), oldW);
  Run();
  EXPECT_GT(InkBox(*l->GetBuffer()).Height(), small.Height());  // repainted in the new font
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(*Drv.Snapshot(), (std::filesystem::path(KW_TEST_OUT_DIR) / "skin-label-autosize.png").string());
  delete f;
}

TEST_F(LabelText, RoundBackgroundFillsInsideTheCorners) {
  TForm* f = BlueForm();
  TKwSkinLabel* l = MakeLabel(f, "", {10, 10, 70, 40});
  l->SetColor(TColor(0x00FF00));
  l->SetRoundSize(8);
  l->SetRoundBackground(true);
  // Turning on the round background sets Alpha to 255.
  EXPECT_EQ(l->GetAlpha(), 255);
  Run();
  EXPECT_TRUE(Near(Px(l, 30, 15), 0xFF00FF00));
  // With a corner radius of 8, pixel (0, 0) lies outside the rounded fill and keeps the form's
  // blue.
  EXPECT_TRUE(Near(Px(l, 0, 0), kBlue));  // outside the rounded corner
  delete f;
}

// An active light pulls the pixels around the glyphs toward its colour; the text stays.
TEST_F(LabelText, GlowSurroundsTheText) {
  TForm* f = BlueForm();
  TKwSkinLabel* l = MakeLabel(f, "Glow", {10, 10, 90, 40});
  const TRect ink = InkBox(*l->GetBuffer());
  ASSERT_LT(ink.Left, ink.Right);
  l->GetLight()->SetColor(TColor(0xFFFFFF));  // white
  l->GetLight()->SetBlurRadius(3);
  l->GetLight()->SetActive(true);
  Run();
  // One pixel below and right of the ink's left edge, clamped to the label's last row.
  const TPoint nearText{ink.Left + 1, std::min(ink.Bottom + 1, l->GetHeight() - 1)};
  // Bits 16 to 23 are red. The blue background has none, so any rise there comes from the white
  // light.
  EXPECT_GT(Px(l, nearText.X, nearText.Y) >> 16 & 0xFF, 0x20u);  // red channel rose
  // The glow brightens pixels without darkening any below the InkBox threshold, so the ink box is
  // unchanged.
  EXPECT_EQ(InkBox(*l->GetBuffer()), ink);
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(*l->GetBuffer(), (std::filesystem::path(KW_TEST_OUT_DIR) / "skin-label-glow.png").string());
  delete f;
}

// Published values survive a save and a reload; defaults are not written.
TEST_F(PanelLabel, FormFileRoundTrip) {
  // The border panel and label give no Alpha, so the 0 checked for them is their default. The
  // label gives no size either.
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object P: TKwSkinPanel
    Left = 5
    Top = 5
    Width = 100
    Height = 50
    Alpha = 100
    BorderSides = [sdLeft, sdTop]
    GradientAlign = gaLeft
    DoubleBorder = False
  end
  object B: TKwSkinBorderPanel
    Left = 5
    Top = 60
    Width = 100
    Height = 50
    ActiveHotFrame = False
  end
  object L: TKwSkinLabel
    Left = 120
    Top = 5
    Caption = 'Hi'
    AlignmentVertical = taVerticalCenter
    EllipsisPosition = epEndEllipsis
  end
end
)";
  // Pass 0 reads this literal and writes the form back into text. Pass 1 reads that written text,
  // so the same checks cover a save and reload.
  for (int pass = 0; pass < 2; ++pass) {
    // A static local is initialised only on first execution, so the text written in pass 0 is what
    // pass 1 reads.
    static std::string text = kText;
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* p = dynamic_cast<TKwSkinPanel*>(f->FindComponent("P"));
    auto* b = dynamic_cast<TKwSkinBorderPanel*>(f->FindComponent("B"));
    auto* l = dynamic_cast<TKwSkinLabel*>(f->FindComponent("L"));
    ASSERT_TRUE(p && b && l);
    EXPECT_EQ(p->GetAlpha(), 100);
    EXPECT_EQ(p->GetBorderSides(), (TSides{sdLeft, sdTop}));
    EXPECT_EQ(p->GetGradientAlign(), gaLeft);
    EXPECT_FALSE(p->GetDoubleBorder());
    EXPECT_FALSE(b->GetActiveHotFrame());
    EXPECT_EQ(b->GetAlpha(), 0);
    EXPECT_EQ(l->GetCaption(), "Hi");
    EXPECT_EQ(l->GetAlignmentVertical(), taVerticalCenter);
    EXPECT_EQ(l->GetEllipsisPosition(), epEndEllipsis);
    EXPECT_EQ(l->GetAlpha(), 0);
    text = ComponentToText(f);
    // RoundSize is never set, so its default must not appear in the written text.
    EXPECT_EQ(text.find("RoundSize"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
