// The HTML label markup: markup rows against the runs a recording canvas receives, link hit
// tests, and the label control's hover, click, disabled look, sizing and form files.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "src/engines/uKwSkinHtmlLabel.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Fixed metrics: every code point is as wide as the font's size in points, a line is twice
// the size high. Each run is recorded as "x,y size[styles][ #colour] text".
class TRecordingCanvas : public TKwHtmlCanvas {
 public:
  // The font starts black and the brush clear, so a run gets a colour suffix only when markup
  // changed the colour.
  TRecordingCanvas() {
    F.SetColor(clBlack);
    B.SetStyle(bsClear);
  }
  TFont& Font() override { return F; }
  TBrush& Brush() override { return B; }
  TPen& Pen() override { return P; }
  // Counts code points, not bytes: "abc" at size 8 is 24 wide, and the two CJK characters "中文" are
  // 16.
  int TextWidth(std::string_view Text) override { return int(Utf8Length(Text)) * F.GetSize(); }
  int TextHeight() override { return 2 * F.GetSize(); }
  void TextOut(int X, int Y, const std::string& Text, TSize) override {
    std::string s = std::to_string(X) + "," + std::to_string(Y) + " " + std::to_string(F.GetSize());
    const TFontStyles st = F.GetStyle();
    if (st.Contains(fsBold)) s += "B";
    if (st.Contains(fsItalic)) s += "I";
    if (st.Contains(fsUnderline)) s += "U";
    if (st.Contains(fsStrikeOut)) s += "S";
    if (F.GetColor() != clBlack) {
      char buf[16];
      // Prints the TColor number, in which red is the low byte: clRed prints #0000FF, while HTML
      // #0000FF (blue) prints #FF0000.
      std::snprintf(buf, sizeof buf, " #%06X", unsigned(F.GetColor()));
      s += buf;
    }
    Runs.push_back(s + " " + Text);
    // Keeps the pixel height so the density test can compare each run's height exactly.
    Heights.push_back(F.GetHeight());
  }
  // Records the end points and the pen width, for example "5,16-105,16 w1".
  void Line(int X1, int Y1, int X2, int Y2) override {
    Lines.push_back(std::to_string(X1) + "," + std::to_string(Y1) + "-" + std::to_string(X2) + "," +
                    std::to_string(Y2) + " w" + std::to_string(P.GetWidth()));
  }

  TFont F;
  TBrush B;
  TPen P;
  std::vector<std::string> Runs, Lines;
  std::vector<int> Heights;  // the font's pixel height at each run
};

using TRuns = std::vector<std::string>;

struct TMarkupCase {
  const char* Markup;
  TRuns Runs;
};

// Draws in htmlShow mode with no pointer, in a 200 by 100 rectangle by default.
TRuns Draw(const std::string& Markup, TRecordingCanvas& C, TRect R = {0, 0, 200, 100}, TOwnerDrawState State = {},
           bool Wrap = false) {
  int w = 0, h = 0;
  bool on = false;
  std::string link;
  // clRed is the colour of a link under the pointer, so with no pointer links print #FF0000
  // (clBlue); LinkHitTests shows the hover case.
  HTMLDrawTextEx(C, R, State, Markup, w, h, htmlShow, kHtmlNoMouse, kHtmlNoMouse, on, link, DefaultSuperSubScriptRatio,
                 clRed, 100, Wrap);
  return C.Runs;
}

// Font size 8: characters 8 wide, lines 16 high; sub- and superscripts at size 5.
TEST(HtmlMarkup, RowsToRuns) {
  // Entities are decoded once and never parsed again ("&amp;lt;" shows "<"), CR and LF are
  // dropped, and a lone "<" splits a run. Sub- and superscripts are 5 wide: in "H<sub>2</sub>O"
  // the O starts at 8 + 5 = 13.
  const TMarkupCase cases[] = {
      {"plain", {"0,0 8 plain"}},
      {"a&lt;b", {"0,0 8 a<b"}},
      {"&amp;lt;b&gt;", {"0,0 8 <b>"}},
      {"&AMP;quot;", {"0,0 8 \""}},
      {"&copy;&euro;&trade;&reg;&quot;&nbsp;x", {"0,0 8 \u00A9\u20AC\u2122\u00AE\" x"}},
      {"one<BR>two", {"0,0 8 one", "0,16 8 two"}},
      {"one\r\ntwo", {"0,0 8 onetwo"}},
      {"a<br/>b<br />c<Br clear=all>d", {"0,0 8 a", "0,16 8 b", "0,32 8 c", "0,48 8 d"}},
      {"<b>bold</b> <i>it</i>", {"0,0 8B bold", "32,0 8  ", "40,0 8I it"}},
      {"<big>x</big>y", {"0,0 8B x", "8,0 8 y"}},
      {"<u>u</u><s>s</s><strike>k</strike>", {"0,0 8U u", "8,0 8S s", "16,0 8S k"}},
      {"<strong>s</strong><span>p</span><small>m</small>", {"0,0 8B s", "8,0 8 p", "16,0 8 m"}},
      {"<font size=4>x</font>y", {"0,0 16 x", "16,0 8 y"}},
      {"<font size=x>a", {"0,0 8 a"}},
      {"<font color=#0000FF>b</font>k", {"0,0 8 #FF0000 b", "8,0 8 k"}},
      {"<font color=#F00>r", {"0,0 8 #0000FF r"}},
      {"<font color=$0000FF>r", {"0,0 8 #0000FF r"}},
      {"<font color=clLime>g", {"0,0 8 #00FF00 g"}},
      {"<font color='green' size=\"4\">g", {"0,0 16 #008000 g"}},
      {"<font bgcolor=clRed>x", {"0,0 8 x"}},
      {"<font color=nonsense>x", {"0,0 8 x"}},
      {"<font color=clLime size=4>x</font>", {"0,0 16 #00FF00 x"}},
      {"H<sub>2</sub>O", {"0,0 8 H", "8,6 5 2", "13,0 8 O"}},
      {"x<sup>2</sup>", {"0,0 8 x", "8,0 5 2"}},
      {"a<br>H<sub>2</sub>O", {"0,0 8 a", "0,16 8 H", "8,22 5 2", "13,16 8 O"}},
      {"<font align=bottom>b</font>", {"0,6 5 b"}},
      {"<a href=Page1>Go</a> x", {"0,0 8 #FF0000 Go", "16,0 8  x"}},
      {"<a name=n>Go</a>", {"0,0 8 Go"}},
      {"a < b", {"0,0 8 a ", "16,0 8  b"}},
      {"x<AL>y", {"0,0 8 x", "0,0 8 y"}},
      {"<zz>q</zz>", {"0,0 8 q"}},
      {"\u4E2D\u6587<b>\u7C97</b>", {"0,0 8 \u4E2D\u6587", "16,0 8B \u7C97"}},
  };
  for (const TMarkupCase& c : cases) {
    SCOPED_TRACE(c.Markup);
    TRecordingCanvas canvas;
    EXPECT_EQ(Draw(c.Markup, canvas), c.Runs);
    // The pass leaves the canvas as it found it.
    EXPECT_EQ(canvas.F.GetSize(), 8);
    EXPECT_EQ(canvas.F.GetColor(), clBlack);
    EXPECT_TRUE(canvas.F.GetStyle().Empty());
  }
}

// At 144 pixels per inch a height of 17 pixels is no whole number of points: a pass must put
// back the very font it found, and links restore their font exactly.
TEST(HtmlMarkup, FontsComeBackExactlyAtAnyDensity) {
  TRecordingCanvas c;
  // At 144 pixels per inch, 17 pixels is 17 × 72 / 144 = 8.5 points, so rounding through a point
  // size would not give back -17.
  c.F.SetPixelsPerInch(144);
  c.F.SetHeight(-17);
  Draw("<a href=x>a</a><font size=4>b</font><sub>c</sub>", c);
  EXPECT_EQ(c.F.GetHeight(), -17);
  EXPECT_EQ(c.F.GetPixelsPerInch(), 144);
  TRecordingCanvas d;
  d.F.SetPixelsPerInch(144);
  d.F.SetHeight(-17);
  int w = 0, h = 0;
  bool on = false;
  std::string link;
  HTMLDrawTextEx(d, {0, 0, 200, 100}, {}, "<a href=x>a</a>b", w, h, htmlShow, kHtmlNoMouse, kHtmlNoMouse, on, link,
                 DefaultSuperSubScriptRatio, clRed, 100);
  // Both the link run and the plain run after it draw at exactly -17.
  EXPECT_EQ(d.Heights, (std::vector<int>{-17, -17}));
}

TEST(HtmlMarkup, RulesEndTheirLine) {
  TRecordingCanvas c;
  // The rule spans the rectangle from 5 to 105 at the line's bottom (y 16). The next line starts
  // below the pen width plus one: 16 + 1 + 1 = 18 here, and 16 + 3 + 1 = 20 for size 3.
  EXPECT_EQ(Draw("a<hr>b", c, {5, 0, 105, 100}), (TRuns{"5,0 8 a", "5,18 8 b"}));
  EXPECT_EQ(c.Lines, (TRuns{"5,16-105,16 w1"}));
  // A rule with a size is no exact <HR>: the text after it still starts a line of its own.
  TRecordingCanvas d;
  EXPECT_EQ(Draw("a<hr size=3>b", d, {0, 0, 50, 100}), (TRuns{"0,0 8 a", "0,20 8 b"}));
  EXPECT_EQ(d.Lines, (TRuns{"0,16-50,16 w3"}));
  // The pen width set by the rule is put back afterwards.
  EXPECT_EQ(d.P.GetWidth(), 1);
  // Huge sizes are bounded.
  TRecordingCanvas e;
  Draw("<hr size=99999999>", e);
  // The drawn width is capped at 64.
  EXPECT_EQ(e.Lines, (TRuns{"0,16-200,16 w64"}));
}

TEST(HtmlMarkup, SelectedTextIgnoresFontTagsAndLinkColour) {
  TRecordingCanvas c;
  // With odSelected, the size, colour and link colour are ignored and both runs print plain at
  // size 8.
  EXPECT_EQ(Draw("<font color=clLime size=4>x</font><a href=L>y</a>", c, {0, 0, 100, 100}, {odSelected}),
            (TRuns{"0,0 8 x", "8,0 8 y"}));
}

// A rectangle 80 wide holds ten characters.
TEST(HtmlMarkup, WrapsAtTheRectangleWidth) {
  // At 8 pixels a character, 80 pixels hold ten. A word that never fits is kept whole on its own
  // line rather than split. "aaaa bbbbb " is eleven characters but fits, because its trailing
  // space hangs past the edge.
  const TMarkupCase cases[] = {
      {"aaa bbb ccc ddd", {"0,0 8 aaa bbb", "0,16 8 ccc ddd"}},
      {"<b>aaaa</b> bbbb cccc", {"0,0 8B aaaa", "32,0 8  bbbb", "0,16 8 cccc"}},
      {"abcdefghijklmnop", {"0,0 8 abcdefghijklmnop"}},  // a word longer than a line stays whole
      {"ab abcdefghijklmnop", {"0,0 8 ab", "0,16 8 abcdefghijklmnop"}},
      {"aaaaaaaaa<b>bb</b> c", {"0,0 8 aaaaaaaaa", "0,16 8B bb", "16,16 8  c"}},
      {"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587",
       {"0,0 8 \u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", "0,16 8 \u4E2D\u6587"}},
      {"aaa bbb<br>ccc", {"0,0 8 aaa bbb", "0,16 8 ccc"}},
      // Spaces at a line's end hang past the edge: ten characters fill the line.
      {"aaaa bbbbb cc", {"0,0 8 aaaa bbbbb", "0,16 8 cc"}},
      {"aaaa bbbbb <b>c</b>", {"0,0 8 aaaa bbbbb ", "0,16 8B c"}},
  };
  for (const TMarkupCase& c : cases) {
    SCOPED_TRACE(c.Markup);
    TRecordingCanvas canvas;
    EXPECT_EQ(Draw(c.Markup, canvas, {0, 0, 80, 100}, {}, true), c.Runs);
  }
  // Links are hit where the wrapped text lies.
  TRecordingCanvas canvas;
  int w = 0, h = 0;
  bool on = false;
  std::string link;
  // Line one is "aaa bbbb" and line two is "cccc" (y 16..32), so (4, 20) falls on "cccc", which is
  // still inside the link. Two lines give h = 32.
  HTMLDrawTextEx(canvas, {0, 0, 80, 100}, {}, "aaa <a href=L>bbbb cccc</a>", w, h, htmlHyperLink, 4, 20, on, link,
                 DefaultSuperSubScriptRatio, clRed, 100, true);
  EXPECT_TRUE(on);
  EXPECT_EQ(link, "L");
  EXPECT_EQ(h, 32);
}

TEST(HtmlMarkup, MeasuresWidestLineAndHeight) {
  struct TCase {
    const char* Markup;
    int Width, Height;
  };
  // Width is the widest line and height is the sum of the line heights. "big" at size 16 plus " s"
  // gives 48 + 16 = 64 wide, and its 32-high line plus 16 gives 48. Empty markup still has one
  // 16-high line, and "a<hr>b" is 16 + 2 + 16 = 34.
  const TCase cases[] = {
      {"abc", 24, 16},
      {"abc<br>abcdef<br>a", 48, 48},
      {"<font size=4>big</font> s<br>x", 64, 48},  // the tall run sets its line's height
      {"", 0, 16},
      {"a<hr>b", 8, 34},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Markup);
    TRecordingCanvas canvas;
    int w = 0, h = 0;
    bool on = false;
    std::string link;
    // htmlCalcWidth with an empty rectangle only measures: nothing may be drawn.
    HTMLDrawTextEx(canvas, {0, 0, 0, 0}, {}, c.Markup, w, h, htmlCalcWidth, kHtmlNoMouse, kHtmlNoMouse, on, link,
                   DefaultSuperSubScriptRatio, clRed, 100);
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
    EXPECT_TRUE(canvas.Runs.empty());
    EXPECT_TRUE(canvas.Lines.empty());
  }
}

TEST(HtmlMarkup, PropertyValues) {
  struct TCase {
    const char* Tag;
    const char* Name;
    const char* Value;
  };
  // Names match regardless of case, spaces may surround "=", and bgcolor does not match COLOR. An
  // unclosed quote runs up to the tag's ">".
  const TCase cases[] = {
      {"<FONT COLOR=red SIZE='4'>", "COLOR", "red"},
      {"<FONT COLOR=red SIZE='4'>", "SIZE", "4"},
      {"<font size = 4 color=\"a b\">", "color", "a b"},
      {"<font bgcolor=red>", "COLOR", ""},
      {"<a href=Page1>", "HREF", "Page1"},
      {"<a href=\"x>", "HREF", "x"},  // a tag ends at its first ">"
      {"<hr size=2/>", "SIZE", "2"},
      {"<font color='unclosed>", "COLOR", "unclosed"},
      {"<a href>", "HREF", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tag);
    EXPECT_EQ(ExtractPropertyValue(c.Tag, c.Name), c.Value);
  }
}

struct THitCase {
  int X, Y;
  bool OnLink;
  const char* Link;
};

// "Go" covers x 0..16, " and " 16..56, "Second" 56..104, the second line y 16..32.
TEST(HtmlMarkup, LinkHitTests) {
  const std::string markup = "<a href=Page1>Go</a> and <a href='Two'>Second</a><br>x<a HREF=Third>link</a>";
  // Both edges of a link count: x 16 hits "Go" and x 104 hits "Second", while 17 and 105 miss. On
  // line two "x" covers 0..8, so (4, 20) misses and (10, 20) lands on "link".
  const THitCase cases[] = {
      {0, 0, true, "Page1"},  // the corner of the text is inside
      {16, 16, true, "Page1"}, {17, 5, false, ""},  {60, 8, true, "Two"},
      {104, 0, true, "Two"},   {105, 0, false, ""}, {10, 20, true, "Third"},
      {4, 20, false, ""},      {60, 33, false, ""}, {kHtmlNoMouse, kHtmlNoMouse, false, ""},
  };
  for (const THitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    TRecordingCanvas canvas;
    int w = 0, h = 0;
    bool on = false;
    std::string link = "stale";
    // link starts as "stale" so the cases check that a miss resets it to "".
    HTMLDrawTextEx(canvas, {0, 0, 200, 100}, {}, markup, w, h, htmlHyperLink, c.X, c.Y, on, link,
                   DefaultSuperSubScriptRatio, clRed, 100);
    EXPECT_EQ(on, c.OnLink);
    EXPECT_EQ(link, c.Link);
    EXPECT_TRUE(canvas.Runs.empty());
  }
  // Drawn with the pointer over "Second": that link turns to the link colour.
  TRecordingCanvas canvas;
  int w = 0, h = 0;
  bool on = false;
  std::string link;
  // htmlShow with the pointer at (60, 8): only "Second" takes the clLime hover colour, and the
  // other links stay #FF0000.
  HTMLDrawTextEx(canvas, {0, 0, 200, 100}, {}, markup, w, h, htmlShow, 60, 8, on, link, DefaultSuperSubScriptRatio,
                 clLime, 100);
  EXPECT_EQ(canvas.Runs,
            (TRuns{"0,0 8 #FF0000 Go", "16,0 8  and ", "56,0 8 #00FF00 Second", "0,16 8 x", "8,16 8 #FF0000 link"}));
}

// ---- the label control -------------------------------------------------------------------

class HtmlLabel : public VclTest {
 protected:
  // Builds a new form each call, with a white background and black text, so the pixel counts below
  // can only match coloured ink.
  TKwSkinHtmlLabel* MakeLabel(const std::string& Caption, TRect R = {10, 10, 210, 60}) {
    Form = MakeForm();
    Form->SetColor(clWhite);
    auto* l = Make<TKwSkinHtmlLabel>(Form, R);
    l->GetFont()->SetColor(clBlack);
    l->SetCaption(Caption);
    Run();
    return l;
  }
  // The client point in the middle of Run, drawn after the plain text Before (both measured
  // with the label's font).
  TPoint RunPoint(TKwSkinHtmlLabel* L, const std::string& Before, const std::string& Run) {
    // x is the width of Before plus half the width of Run, and y is half the text height, both
    // offset by the layout rectangle.
    const int x = CanvasTextExtent(*L->GetFont(), Before).cx + CanvasTextExtent(*L->GetFont(), Run).cx / 2;
    return {L->GetLayoutRect().Left + x, L->GetLayoutRect().Top + CanvasTextExtent(*L->GetFont(), Run).cy / 2};
  }
  TForm* Form = nullptr;
};

TEST_F(HtmlLabel, ClickOnLinkReportsItsNameByButton) {
  struct TCase {
    TKwSkinHTLabelMouseButtons Buttons;
    TMouseButton Pressed;
    bool Fires;
  };
  // An empty button set never fires. A set without the pressed button does not fire either.
  const TCase cases[] = {
      {{mbLeft}, mbLeft, true},
      {{mbLeft}, mbRight, false},
      {{}, mbLeft, false},
      {{mbRight, mbMiddle}, mbMiddle, true},
  };
  for (const TCase& c : cases) {
    auto* l = MakeLabel("Say <a href=Page1>Go</a> now");
    l->SetHyperLinkMouseButtons(c.Buttons);
    std::vector<std::string> clicks;
    l->SetOnHyperLinkClick([&](TObject* Sender, const std::string& Name) {
      EXPECT_EQ(Sender, l);
      clicks.push_back(Name);
    });
    Drv.Click(l->ClientToScreen(RunPoint(l, "Say ", "Go")), c.Pressed);
    Run();
    EXPECT_EQ(clicks, c.Fires ? std::vector<std::string>{"Page1"} : std::vector<std::string>{});
    // Off the link nothing fires.
    clicks.clear();
    Drv.Click(l->ClientToScreen(RunPoint(l, "", "Say")), c.Pressed);
    Run();
    EXPECT_TRUE(clicks.empty());
    // MakeLabel made a new form for this case, so it is freed here.
    delete Form;
  }
}

// A wrapped label finds its links where the wrapped lines put them.
TEST_F(HtmlLabel, WrappedLinkIsClickedOnItsOwnLine) {
  auto* l = MakeLabel("Words before the <a href=Far>far link</a>");
  const TFont& f = *l->GetFont();
  l->SetAutoSize(false);
  l->SetWordWap(true);
  // Two pixels wider than "Words before the", so "far link" wraps onto the second line.
  l->SetBounds(10, 10, CanvasTextExtent(f, "Words before the").cx + 2, 60);
  Run();
  std::vector<std::string> clicks;
  l->SetOnHyperLinkClick([&](TObject*, const std::string& Name) { clicks.push_back(Name); });
  const int h = CanvasTextExtent(f, "").cy;
  // h is one line height, so h + h / 2 is the middle of the second line, on "far".
  Drv.Click(l->ClientToScreen({CanvasTextExtent(f, "far").cx / 2, h + h / 2}));
  Run();
  EXPECT_EQ(clicks, std::vector<std::string>{"Far"});
  // Unwrapped, the second line is empty.
  l->SetWordWap(false);
  Run();
  clicks.clear();
  // Unwrapped, the same point lies below the only line and must not hit the link.
  Drv.Click(l->ClientToScreen({CanvasTextExtent(f, "far").cx / 2, h + h / 2}));
  Run();
  EXPECT_TRUE(clicks.empty());
  delete Form;
}

TEST_F(HtmlLabel, HoveredLinkTurnsHotAndLeavesClean) {
  auto* l = MakeLabel("Say <a href=Page1>Go</a> now");
  l->GetFont()->SetSize(14);
  l->SetHyperLinkFontHotColor(clRed);
  Run();
  const TPoint go = RunPoint(l, "Say ", "Go");
  // Counts strongly red pixels. With black text on white, only the hot link colour can produce
  // them.
  const auto redInk = [&] {
    int n = 0;
    const TBitmap32& b = *l->GetBuffer();
    for (int y = 0; y < b.GetHeight(); ++y)
      for (int x = 0; x < b.GetWidth(); ++x) {
        const TColor32 p = b.GetPixel(x, y);
        if (RedComponent(p) > 160 && GreenComponent(p) < 100 && BlueComponent(p) < 100) ++n;
      }
    return n;
  };
  EXPECT_EQ(redInk(), 0);
  Drv.MoveMouse(l->ClientToScreen(go));
  Run();
  EXPECT_TRUE(l->GetHyperlinkHovered());
  EXPECT_EQ(l->GetHoveredLink(), "Page1");
  EXPECT_EQ(l->GetCursor(), crHandPoint);
  EXPECT_GT(redInk(), 5);
  Drv.MoveMouse(l->ClientToScreen(RunPoint(l, "", "Say")));
  Run();
  EXPECT_FALSE(l->GetHyperlinkHovered());
  EXPECT_EQ(l->GetCursor(), crDefault);
  EXPECT_EQ(redInk(), 0);
  Drv.MoveMouse(l->ClientToScreen(go));
  Run();
  // Leaving the form without passing over the label must also clear the hover and repaint the
  // link.
  Drv.MoveMouse({5, 5});  // off the form
  Run();
  EXPECT_FALSE(l->GetHyperlinkHovered());
  EXPECT_EQ(redInk(), 0);
  delete Form;
}

TEST_F(HtmlLabel, DisabledLabelIsEngravedWithoutTagColours) {
  auto* l = MakeLabel("<font color=#00C000 size=4>Green</font> <a href=x>link</a>");
  l->SetEnabled(false);
  Run();
  const TBitmap32& b = *l->GetBuffer();
  int dark = 0;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x) {
      const TColor32 p = b.GetPixel(x, y);
      // No pixel may be clearly greener or bluer than red, so neither the green font tag nor the
      // link colour is drawn. The dark count shows the text is still drawn.
      EXPECT_FALSE(GreenComponent(p) > RedComponent(p) + 30) << x << "," << y;
      EXPECT_FALSE(BlueComponent(p) > RedComponent(p) + 30) << x << "," << y;
      if (RedComponent(p) < 180) ++dark;
    }
  EXPECT_GT(dark, 10);
  delete Form;
}

TEST_F(HtmlLabel, AutoSizeAndAlignment) {
  auto* l = MakeLabel("one <b>two</b><br>three");
  const TFont& f = *l->GetFont();
  TFont bold;
  bold.Assign(const_cast<TFont*>(&f));
  bold.SetStyle({fsBold});
  const int line1 = CanvasTextExtent(f, "one ").cx + CanvasTextExtent(bold, "two").cx;
  const int h = CanvasTextExtent(f, "").cy;
  EXPECT_EQ(l->GetWidth(), std::max(line1, CanvasTextExtent(f, "three").cx));
  // Auto size makes the height the line heights plus 1: two lines give 2h + 1.
  EXPECT_EQ(l->GetHeight(), 2 * h + 1);
  l->SetCaption("x");
  Run();
  EXPECT_EQ(l->GetHeight(), h + 1);  // one line: the text height plus 1
  // Without auto size the markup block is placed by the alignments.
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 200, 50);
  l->SetAlignmentHorizontal(taRightJustify);
  l->SetAlignmentVertical(taAlignBottom);
  l->Invalidate();
  Run();
  // Right and bottom alignment: Left = 200 − width of "x" and Top = 50 − (h + 1). Centring below
  // halves those gaps with integer division.
  EXPECT_EQ(l->GetLayoutRect().Left, 200 - CanvasTextExtent(f, "x").cx);
  EXPECT_EQ(l->GetLayoutRect().Top, 50 - (h + 1));
  l->SetAlignmentHorizontal(taCenter);
  l->SetAlignmentVertical(taVerticalCenter);
  l->Invalidate();
  Run();
  EXPECT_EQ(l->GetLayoutRect().Left, (200 - CanvasTextExtent(f, "x").cx) / 2);
  EXPECT_EQ(l->GetLayoutRect().Top, (50 - (h + 1)) / 2);
  delete Form;
}

TEST_F(HtmlLabel, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object H: TKwSkinHtmlLabel
    Left = 8
    Top = 8
    Caption = 'Go <a href=Page1>here</a>'
    HyperLinkMouseButtons = [mbLeft, mbRight]
    HyperLinkFontHotColor = clGreen
    SuperSubScriptRatio = 0.5
    AlignmentHorizontal = taCenter
  end
  object D: TKwSkinHtmlLabel
    Left = 8
    Top = 40
    Caption = 'x'
  end
end
)";
  std::string text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* h = dynamic_cast<TKwSkinHtmlLabel*>(f->FindComponent("H"));
    auto* d = dynamic_cast<TKwSkinHtmlLabel*>(f->FindComponent("D"));
    ASSERT_TRUE(h && d);
    EXPECT_EQ(h->GetCaption(), "Go <a href=Page1>here</a>");
    EXPECT_EQ(h->GetHyperLinkMouseButtons(), (TKwSkinHTLabelMouseButtons{mbLeft, mbRight}));
    EXPECT_EQ(h->GetHyperLinkFontHotColor(), clGreen);
    EXPECT_EQ(h->GetSuperSubScriptRatio(), 0.5);
    EXPECT_EQ(h->GetAlignmentHorizontal(), taCenter);
    EXPECT_EQ(d->GetHyperLinkMouseButtons(), (TKwSkinHTLabelMouseButtons{mbLeft}));
    // D sets neither property, so it keeps the defaults: mbLeft only, and a hot colour of 0x0000FF
    // (clRed).
    EXPECT_EQ(d->GetHyperLinkFontHotColor(), TColor(0x0000FF));
    EXPECT_EQ(d->GetSuperSubScriptRatio(), DefaultSuperSubScriptRatio);
    // Auto size ran after loading.
    EXPECT_GT(h->GetWidth(), 0);
    // The second pass reads back the text this pass writes.
    text = ComponentToText(f);
    const std::size_t dAt = text.find("object D");
    ASSERT_NE(dAt, std::string::npos);
    // Default values are not written: after "object D" neither property name appears.
    EXPECT_EQ(text.find("SuperSubScriptRatio", dAt), std::string::npos) << text;
    EXPECT_EQ(text.find("HyperLinkMouseButtons", dAt), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
