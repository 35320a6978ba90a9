// DrawText layout and painting: placement per flag, breaking, ellipses, prefixes,
// calculate-rectangle, measuring against drawing, fallback, blending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/DrawText.h"
#include "tests/text/TextTestUtil.h"

namespace kw {
namespace {

// The background colour. InkBox and CountInk treat every other pixel as ink.
constexpr TColor32 kWhite = 0xFFFFFFFF;
// Each ideograph takes 3 bytes in UTF-8, so the substr offsets below are multiples of 3.
const char* const kCjk10 =
    "\xE4\xB8\xAD\xE6\x96\x87\xE6\x8D\xA2\xE8\xA1\x8C\xE6\xB5\x8B\xE8\xAF\x95\xE6\x96\x87"
    "\xE6\x9C\xAC\xE5\x9C\xA8\xE8\xBF\x99";  // 10 ideographs

// Every test starts with a 9-point font. LineH is that font's line height from its metrics.
class DrawTextTest : public ::testing::Test {
 protected:
  DrawTextTest() { Font.SetSize(9); }
  int LineH() const { return GetFontMetrics(Font).Height; }
  TFont Font;
};

// ---- placement -------------------------------------------------------------------------

struct TPlacementCase {
  unsigned Format;
  // The expected horizontal placement of the ink inside the area.
  char Horz;  // 'L', 'C', 'R'
  // The expected vertical placement. 'T' is also used where the vertical flag must be ignored.
  char Vert;  // 'T', 'C', 'B'
};

// The last two rows show that DT_VCENTER and DT_BOTTOM do nothing without DT_SINGLELINE.
const TPlacementCase kPlacement[] = {
    {DT_LEFT, 'L', 'T'},
    {DT_CENTER, 'C', 'T'},
    {DT_RIGHT, 'R', 'T'},
    {DT_VCENTER | DT_SINGLELINE, 'L', 'C'},
    {DT_BOTTOM | DT_SINGLELINE, 'L', 'B'},
    {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 'C', 'C'},
    {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 'R', 'B'},
    // Vertical placement needs the single-line flag.
    {DT_VCENTER, 'L', 'T'},
    {DT_BOTTOM | DT_CENTER, 'C', 'T'},
};

// The ink box is compared with the area for each flag combination. Centring is checked through
// Left + Right, which is twice the midpoint, hence the tolerance of 3.
TEST_F(DrawTextTest, PlacesTextPerAlignmentFlag) {
  const TRect area{10, 10, 210, 70};
  const int h = LineH();
  for (const auto& c : kPlacement) {
    SCOPED_TRACE(c.Format);
    TBitmap32 b(220, 80);
    b.Clear(kWhite);
    TRect r = area;
    const int ret = DrawText(b, Font, "Hxg", r, c.Format);
    const TRect ink = test::InkBox(b, kWhite);
    ASSERT_FALSE(ink.IsEmpty());
    const int w = TextWidth(Font, "Hxg");
    switch (c.Horz) {
      case 'L': EXPECT_NEAR(ink.Left, area.Left, 2); break;
      case 'C': EXPECT_NEAR(ink.Left + ink.Right, area.Left + area.Right, 3); break;
      case 'R': EXPECT_NEAR(ink.Right, area.Right, 2); break;
    }
    EXPECT_LE(ink.Right - ink.Left, w + 1);
    int top = area.Top;
    if (c.Vert == 'C') top = area.Top + (area.Height() - h) / 2;
    if (c.Vert == 'B') top = area.Bottom - h;
    EXPECT_GE(ink.Top, top);
    EXPECT_LE(ink.Bottom, top + h);
    // The return value is the offset from the area's top to the text's bottom. For a line height
    // of 15, centring in the 60-pixel area puts the top at 10 + 22 = 32 and returns 32 + 15 - 10 =
    // 37.
    EXPECT_EQ(ret, c.Vert == 'T' ? h : top + h - area.Top);  // offset to the text's bottom
  }
}

// ---- breaking --------------------------------------------------------------------------

struct TBreakCase {
  const char* Name;
  std::string Text;
  // Setting the width from a string makes the break point exact, whatever the font's metrics.
  std::string FitsOnFirstLine;  // the rectangle is exactly as wide as this
  unsigned Format;
  std::vector<std::string> Lines;
};

TEST_F(DrawTextTest, BreaksLines) {
  const std::string cjk = kCjk10;
  // The first four ideographs, 12 bytes.
  const std::string cjk4 = cjk.substr(0, 12);
  // Trailing spaces are dropped at a break. DT_SINGLELINE removes hard breaks rather than keeping
  // them, and a fullwidth full stop is kept with the ideograph before it, even past the width.
  const TBreakCase cases[] = {
      {"spaces", "aaa bbb ccc", "aaa bbb", DT_WORDBREAK, {"aaa bbb", "ccc"}},
      {"spaces collapse at the break", "aaa   bbb", "aaa  ", DT_WORDBREAK, {"aaa", "bbb"}},
      {"cjk between characters", cjk, cjk4, DT_WORDBREAK, {cjk4, cjk.substr(12, 12), cjk.substr(24)}},
      {"long word breaks inside", "abcdefghij", "abcd", DT_WORDBREAK, {"abcd", "efgh", "ij"}},
      {"hard breaks", "one\ntwo\r\nthree", "one two three", 0, {"one", "two", "three"}},
      {"empty line kept", "a\n\nb", "a", 0, {"a", "", "b"}},
      {"no word break: one long line", "aaa bbb ccc", "aaa", 0, {"aaa bbb ccc"}},
      {"single line ignores breaks", "a\nb", "a", DT_SINGLELINE | DT_WORDBREAK, {"ab"}},
      {"latin then cjk",
       "ab " + cjk.substr(0, 6),
       "ab " + cjk.substr(0, 3),
       DT_WORDBREAK,
       {"ab " + cjk.substr(0, 3), cjk.substr(3, 3)}},
      {"cjk punctuation stays on its line",
       cjk.substr(0, 6) + "\xE3\x80\x82" + cjk.substr(6, 3),
       cjk.substr(0, 6),
       DT_WORDBREAK,
       {cjk.substr(0, 3), cjk.substr(3, 3) + "\xE3\x80\x82", cjk.substr(6, 3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The height of 1000 keeps lines from being cut by height, so only the width decides the
    // breaks.
    const TRect r{0, 0, TextWidth(Font, c.FitsOnFirstLine), 1000};
    const auto lines = DrawTextLines(Font, c.Text, r, c.Format);
    EXPECT_EQ(lines, c.Lines);
    // Only real wrapping promises that each line fits. Without DT_WORDBREAK, or with
    // DT_SINGLELINE, a line may be wider than the rectangle.
    if ((c.Format & DT_WORDBREAK) && !(c.Format & DT_SINGLELINE)) {
      for (const auto& l : lines) EXPECT_LE(TextWidth(Font, l), r.Width()) << l;
    }
  }
}

// DT_CALCRECT replaces the starting height of 8 with the height of all lines and keeps Top and
// Left. The return value equals that height. The box is as wide as "three", so "one two three"
// wraps into three lines.
TEST_F(DrawTextTest, CalcRectHeightCountsLines) {
  const int h = LineH();
  struct {
    const char* Text;
    unsigned Format;
    int Lines;
  } cases[] = {
      {"one", 0, 1},
      {"one\ntwo", 0, 2},
      {"one\ntwo\nthree", 0, 3},
      {"one two three", DT_WORDBREAK, 3},  // each word on its own line in a narrow box
      {"one\ntwo\nthree", DT_SINGLELINE, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TRect r{5, 7, 5 + TextWidth(Font, "three"), 8};
    // A 1x1 bitmap is enough because DT_CALCRECT only measures.
    const int ret = DrawText(*std::make_unique<TBitmap32>(1, 1), Font, c.Text, r, c.Format | DT_CALCRECT);
    EXPECT_EQ(ret, c.Lines * h);
    EXPECT_EQ(r.Top, 7);
    EXPECT_EQ(r.Height(), c.Lines * h);
    EXPECT_EQ(r.Left, 5);
  }
}

// From an empty rectangle, CalcTextRect gives one line of the text's width. Empty text returns 0
// and leaves the rectangle empty.
TEST_F(DrawTextTest, CalcRectFromEmptyRectGivesTheTextExtent) {
  TRect r;
  CalcTextRect(Font, "Save as...", r, 0);
  EXPECT_EQ(r.Width(), TextWidth(Font, "Save as..."));
  EXPECT_EQ(r.Height(), LineH());
  r = {};
  EXPECT_EQ(CalcTextRect(Font, "", r, 0), 0);
  EXPECT_TRUE(r.IsEmpty());
}

TEST_F(DrawTextTest, CalcRectDrawsNothing) {
  TBitmap32 b(100, 30);
  b.Clear(kWhite);
  TRect r{0, 0, 100, 30};
  DrawText(b, Font, "Text", r, DT_CALCRECT);
  EXPECT_TRUE(test::InkBox(b, kWhite).IsEmpty());
}

// "a" is narrower than one stop, so the tab moves "b" to the first stop and the width is that stop
// plus the width of "b". Without DT_EXPANDTABS the tab does not reach the stop.
TEST_F(DrawTextTest, ExpandsTabsToStopsOfEightAverageCharacters) {
  const int stop = GetFontMetrics(Font).AveCharWidth * 8;
  TRect r;
  CalcTextRect(Font, "a\tb", r, DT_EXPANDTABS);
  EXPECT_EQ(r.Width(), stop + TextWidth(Font, "b"));
  r = {};
  CalcTextRect(Font, "a\tb", r, 0);
  EXPECT_LT(r.Width(), stop);
}

// ---- ellipses --------------------------------------------------------------------------

struct TEllipsisCase {
  const char* Name;
  const char* Text;
  unsigned Format;
  int Width;
  // With nullptr the case checks the shared rules: the result fits, the head is a prefix of the
  // text, and the tail follows the rule for its kind.
  const char* Expect;  // nullptr: check the invariants only
};

// The end and word ellipses keep the start of the text and end in "...". The path ellipsis also
// keeps a tail of the text. When the tail begins with a separator, it must be the whole last path
// component.
TEST_F(DrawTextTest, EllipsisFitsAndKeepsTheRightPart) {
  const TEllipsisCase cases[] = {
      {"end", "A caption far too long for its box", DT_END_ELLIPSIS, 120, nullptr},
      {"end, fits", "Short", DT_END_ELLIPSIS, 120, "Short"},
      {"word", "A caption far too long for its box", DT_WORD_ELLIPSIS, 120, nullptr},
      {"word, first word too long", "Supercalifragilistic", DT_WORD_ELLIPSIS, 60, nullptr},
      {"path", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", DT_PATH_ELLIPSIS, 170, nullptr},
      {"path, backslashes", "C:\\Program Files\\Vendor\\App\\bin\\tool.exe", DT_PATH_ELLIPSIS, 150, nullptr},
      {"path without separator acts at the end", "averyveryverylongfilename.txt", DT_PATH_ELLIPSIS, 90, nullptr},
      {"path, name alone too long", "/x/averyveryverylongfilename.txt", DT_PATH_ELLIPSIS, 90, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = c.Text;
    const auto lines = DrawTextLines(Font, text, {0, 0, c.Width, 20}, c.Format | DT_SINGLELINE);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& s = lines[0];
    EXPECT_LE(TextWidth(Font, s), c.Width) << s;
    if (c.Expect) {
      EXPECT_EQ(s, c.Expect);
      continue;
    }
    const auto dots = s.find("...");
    ASSERT_NE(dots, std::string::npos) << s;
    const std::string head = s.substr(0, dots), tail = s.substr(dots + 3);
    EXPECT_EQ(text.substr(0, head.size()), head) << s;
    // A path ellipsis on text without '/' or '\\' behaves like an end ellipsis, so it is checked
    // as one.
    const bool path = (c.Format & DT_PATH_ELLIPSIS) && text.find_first_of("/\\") != std::string::npos;
    if (path) {
      EXPECT_FALSE(tail.empty()) << s;
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << s;
      if (tail.find_first_of("/\\") == 0) {
        EXPECT_EQ(text.substr(text.find_last_of("/\\")), tail);
      }
    } else {
      EXPECT_TRUE(tail.empty()) << s;
      EXPECT_GT(head.size(), 0u) << s;
    }
    // When the text has spaces, a word ellipsis cuts right before a space. Without spaces, it
    // still keeps a non-empty head.
    if ((c.Format & DT_WORD_ELLIPSIS) && text.find(' ') != std::string::npos) {
      EXPECT_EQ(text[head.size()], ' ') << "word ellipsis cuts between words: " << s;
    }
  }
}

// DT_NOCLIP would let any overflow past 90 show. The ink must still stop by 90 and reach past 60.
TEST_F(DrawTextTest, EllipsisDrawingStaysInsideTheRectangle) {
  for (unsigned f : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS}) {
    SCOPED_TRACE(f);
    TBitmap32 b(200, 20);
    b.Clear(kWhite);
    TRect r{0, 0, 90, 20};
    DrawText(b, Font, "/one/two/three/four/five.txt", r, f | DT_SINGLELINE | DT_NOCLIP);
    const TRect ink = test::InkBox(b, kWhite);
    EXPECT_LE(ink.Right, 90);
    EXPECT_GT(ink.Right, 60);  // and uses the room it has
  }
}

TEST_F(DrawTextTest, WrappedTextTallerThanTheRectangleEndsInEllipsis) {
  const std::string text = "one two three four five six seven eight nine ten";
  // The box is two and a half lines high and exactly as wide as "one two three". Only two whole
  // lines fit, and the second ends in an ellipsis that still fits the width.
  const TRect r{0, 0, TextWidth(Font, "one two three"), LineH() * 2 + LineH() / 2};
  const auto lines = DrawTextLines(Font, text, r, DT_WORDBREAK | DT_END_ELLIPSIS);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "one two three");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "...");
  EXPECT_LE(TextWidth(Font, lines[1]), r.Width());
}

// DT_EDITCONTROL drops the third line, which is only half visible. Without it, all four lines are
// laid out. No ink may appear below the second line.
TEST_F(DrawTextTest, EditControlDropsThePartlyVisibleLastLine) {
  const std::string text = "one\ntwo\nthree\nfour";
  const TRect r{0, 0, 100, LineH() * 2 + LineH() / 2};
  EXPECT_EQ(DrawTextLines(Font, text, r, DT_EDITCONTROL).size(), 2u);
  EXPECT_EQ(DrawTextLines(Font, text, r, 0).size(), 4u);
  TBitmap32 b(100, r.Bottom);
  b.Clear(kWhite);
  TRect rr = r;
  DrawText(b, Font, text, rr, DT_EDITCONTROL);
  EXPECT_EQ(test::CountInk(b, {0, LineH() * 2, 100, r.Bottom}, kWhite), 0);
}

// ---- prefixes --------------------------------------------------------------------------

TEST_F(DrawTextTest, AmpersandPrefixes) {
  // "&&" shows one ampersand, and a single "&" underlines the next character. "a&&&b" therefore
  // shows "a&b" with "b" underlined, and a trailing "&" is dropped without an underline.
  // DT_NOPREFIX keeps the ampersand, and DT_HIDEPREFIX removes it without underlining.
  struct {
    const char* Text;
    unsigned Format;
    const char* Shown;
    bool Underlined;
  } cases[] = {
      {"&File", 0, "File", true},
      {"Save && Exit", 0, "Save & Exit", false},
      {"a&&&b", 0, "a&b", true},
      {"Trailing&", 0, "Trailing", false},
      {"&File", DT_NOPREFIX, "&File", false},
      {"&File", DT_HIDEPREFIX, "File", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto lines = DrawTextLines(Font, c.Text, {0, 0, 200, 20}, c.Format | DT_SINGLELINE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.Shown);
    // Compare with the shown text drawn without prefixes: an underline adds ink.
    TBitmap32 a(200, 20), b(200, 20);
    a.Clear(kWhite);
    b.Clear(kWhite);
    TRect r{0, 0, 200, 20};
    DrawText(a, Font, c.Text, r, c.Format | DT_SINGLELINE);
    r = {0, 0, 200, 20};
    DrawText(b, Font, c.Shown, r, DT_SINGLELINE | DT_NOPREFIX);
    // The same visible text drawn without prefixes is the baseline. An underline must add more
    // than two pixels, and no underline must add none.
    const int extra = test::CountInk(a, a.GetBoundsRect(), kWhite) - test::CountInk(b, b.GetBoundsRect(), kWhite);
    if (c.Underlined)
      EXPECT_GT(extra, 2);
    else
      EXPECT_EQ(extra, 0);
  }
}

// ---- measuring against drawing ---------------------------------------------------------

TEST_F(DrawTextTest, InkLiesInsideTheMeasuredBox) {
  const char* texts[] = {"Hello, World", "gjpqy|[]", "0123456789", "WWWMMM", "Hello \xE4\xB8\x96\xE7\x95\x8C", kCjk10};
  // Every text is checked in all four combinations of bold and italic.
  const TFontStyles styles[] = {{}, {fsBold}, {fsItalic}, {fsBold, fsItalic}};
  for (const TFontStyles st : styles) {
    TFont f;
    f.Assign(&Font);
    f.SetStyle(st);
    for (const char* t : texts) {
      SCOPED_TRACE(std::string(t) + " style " + std::to_string(st.Bits()));
      TBitmap32 b(400, 40);
      b.Clear(kWhite);
      TextOut(b, f, 7, 5, t);
      const TSize ext = TextExtent(f, t);
      const TRect ink = test::InkBox(b, kWhite);
      ASSERT_FALSE(ink.IsEmpty());
      // The ink must lie inside the box that TextExtent reports from the drawing origin (7, 5),
      // descenders and italic overhang included.
      EXPECT_TRUE(TRect(7, 5, 7 + ext.cx, 5 + ext.cy).Contains(ink))
          << ink.Left << "," << ink.Top << "," << ink.Right << "," << ink.Bottom << " in " << ext.cx << "x" << ext.cy;
      // The measured box may extend at most 3 pixels to the right of the ink.
      EXPECT_GE(ink.Right, 7 + ext.cx - 3);  // and the box is not much wider
    }
  }
}

TEST_F(DrawTextTest, BoldIsWiderThanRegular) {
  TFont bold;
  bold.Assign(&Font);
  bold.SetStyle({fsBold});
  for (const char* t : {"Hello World", kCjk10}) {
    SCOPED_TRACE(t);
    EXPECT_GT(TextWidth(bold, t), TextWidth(Font, t));
  }
}

TEST_F(DrawTextTest, CjkFallsBackToAFaceThatHasTheCharacters) {
  // Each ideograph draws its own shape: a missing-glyph box would look the same for all.
  const char* chars[] = {"\xE4\xB8\xAD", "\xE6\x96\x87", "\xE6\xB5\x8B", "\xE5\xBE\xAE"};
  std::vector<std::vector<TColor32>> shapes;
  for (const char* ch : chars) {
    TBitmap32 b(30, 30);
    b.Clear(kWhite);
    TextOut(b, Font, 2, 2, ch);
    EXPECT_GT(test::CountInk(b, b.GetBoundsRect(), kWhite), 20) << ch;
    // 900 pixels is the whole 30x30 bitmap, so two characters compare equal only if they look the
    // same.
    shapes.emplace_back(b.GetBits(), b.GetBits() + 900);
  }
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = i + 1; j < shapes.size(); ++j) EXPECT_NE(shapes[i], shapes[j]) << i << " " << j;
  // Ideographs are about one em wide, not the narrow box of a missing glyph.
  EXPECT_GE(TextWidth(Font, kCjk10), 10 * (GetFontMetrics(Font).Height - GetFontMetrics(Font).InternalLeading) - 10);
}

// ---- clipping and painting -------------------------------------------------------------

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
  // With no Clip the ink stays in the rectangle. DT_NOCLIP with a Clip is held to the Clip alone,
  // and a Clip without DT_NOCLIP gives the intersection, {20, 10, 40, 30} here.
  struct {
    unsigned Format;
    std::optional<TRect> Clip;
    TRect InkWithin;
  } cases[] = {
      {0, std::nullopt, {20, 10, 60, 30}},
      {DT_NOCLIP, TRect{0, 0, 45, 40}, {0, 0, 45, 40}},
      {0, TRect{0, 0, 40, 40}, {20, 10, 40, 30}},
  };
  for (const auto& c : cases) {
    TBitmap32 b(200, 40);
    b.Clear(kWhite);
    TRect r{20, 10, 60, 30};
    TTextPaint p;
    p.Clip = c.Clip;
    DrawText(b, Font, "A text much wider than forty pixels", r, c.Format, p);
    const TRect ink = test::InkBox(b, kWhite);
    EXPECT_TRUE(c.InkWithin.Contains(ink)) << c.Format;
  }
  TBitmap32 b(200, 40);
  b.Clear(kWhite);
  TRect r{20, 10, 60, 30};
  DrawText(b, Font, "A text much wider than forty pixels", r, DT_NOCLIP);
  // With DT_NOCLIP and no Clip, the text runs far past the 40-pixel rectangle.
  EXPECT_GT(test::InkBox(b, kWhite).Right, 100);
}

// The background fills only the line box, the text width by one line height from the rectangle's
// top, not the whole rectangle.
TEST_F(DrawTextTest, OpaqueFillsTheLineBoxes) {
  TBitmap32 b(100, 40);
  b.Clear(kWhite);
  TRect r{10, 10, 90, 30};
  TTextPaint p;
  p.Opaque = true;
  p.BkColor = 0xFF00FF00;
  DrawText(b, Font, "ab", r, DT_LEFT, p);
  const int w = TextWidth(Font, "ab");
  EXPECT_EQ(b.GetPixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(b.GetPixel(10 + w - 1, 10), 0xFF00FF00u);
  EXPECT_EQ(b.GetPixel(10 + w + 1, 10), kWhite);
  EXPECT_EQ(b.GetPixel(10, 10 + LineH()), kWhite);
}

// On a transparent bitmap the coverage goes into the alpha channel. The RGB stays the text colour,
// untouched pixels remain 0, and both full and partial coverage must occur.
TEST_F(DrawTextTest, TextOnTransparentBitmapWritesCoverageIntoAlpha) {
  TBitmap32 b(60, 20);
  b.Clear(0);
  TTextPaint p;
  p.Color = 0xFF3366CC;
  TextOut(b, Font, 2, 2, "HIEg", p);
  int solid = 0, partial = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    const TColor32 c = b.GetBits()[i];
    if (c >> 24 == 0) {
      EXPECT_EQ(c, 0u);
      continue;
    }
    EXPECT_EQ(c & 0xFFFFFF, 0x3366CCu) << "colour stays the text colour at any coverage";
    (c >> 24 == 255 ? solid : partial)++;
  }
  EXPECT_GT(solid, 5);
  EXPECT_GT(partial, 5);
}

// With non-antialiased quality every pixel is either white or the default black, and this holds
// for the ideographs too.
TEST_F(DrawTextTest, NonAntialiasedQualityDrawsWholePixels) {
  TFont mono;
  mono.Assign(&Font);
  mono.SetQuality(fqNonAntialiased);
  for (const char* t : {"Mono text", "\xE4\xB8\xAD\xE6\x96\x87"}) {
    TBitmap32 b(80, 20);
    b.Clear(kWhite);
    TextOut(b, mono, 2, 2, t);
    int ink = 0;
    for (int i = 0; i < 80 * 20; ++i) {
      const TColor32 c = b.GetBits()[i];
      EXPECT_TRUE(c == kWhite || c == 0xFF000000u) << std::hex << c;
      ink += c != kWhite;
    }
    EXPECT_GT(ink, 20) << t;
  }
}

// With no colour in the paint, the font's clRed is used. Each inked pixel keeps full alpha and red
// with equal green and blue. Low green and blue mark strongly covered pixels.
TEST_F(DrawTextTest, FontColourIsUsedWhenNoColourIsGiven) {
  TFont red;
  red.Assign(&Font);
  red.SetColor(clRed);
  TBitmap32 b(40, 20);
  b.Clear(kWhite);
  TextOut(b, red, 2, 2, "H");
  int reddish = 0;
  for (int i = 0; i < 800; ++i) {
    const TColor32 c = b.GetBits()[i];
    if (c == kWhite) continue;
    EXPECT_EQ(c >> 16, 0xFFFFu) << std::hex << c;  // opaque, full red at any coverage
    EXPECT_EQ((c >> 8) & 0xFF, c & 0xFF) << std::hex << c;
    reddish += (c & 0xFF) < 0x40;
  }
  EXPECT_GT(reddish, 5);
}

// The destination keeps weight alpha times (1 - coverage). Half coverage of black on white gives
// 0x7F. In the last row, the colour's weight is 128 and the destination's is 0x80 * 127/255, about
// 64. Alpha becomes 0xC0, red 255 * 64/192 = 0x55 and blue 255 * 128/192 = 0xAA.
TEST(BlendCoverage, StraightAlphaOverAnyDestination) {
  struct {
    TColor32 Dst, Color;
    unsigned Coverage;
    TColor32 Expect;
  } cases[] = {
      {0xFFFFFFFF, 0xFF000000, 0, 0xFFFFFFFF},    // no coverage: unchanged
      {0xFFFFFFFF, 0xFF000000, 255, 0xFF000000},  // full coverage: the colour
      {0xFFFFFFFF, 0xFF000000, 128, 0xFF7F7F7F},  // half way on opaque
      {0x00000000, 0xFF102030, 128, 0x80102030},  // transparent: coverage becomes alpha
      {0x00FFFFFF, 0xFF102030, 64, 0x40102030},   // colour of a transparent pixel does not bleed
      {0xFFFFFFFF, 0x80000000, 255, 0xFF7F7F7F},  // translucent text colour
      {0x80FF0000, 0xFF0000FF, 255, 0xFF0000FF},  // opaque over half: the colour
      {0x80FF0000, 0xFF0000FF, 128, 0xC05500AA},  // weights 128 : 64
  };
  for (const auto& c : cases) {
    const TColor32 got = BlendCoverage(c.Dst, c.Color, c.Coverage);
    EXPECT_EQ(got, c.Expect) << std::hex << c.Dst << " " << c.Color << " " << c.Coverage << " -> " << got;
  }
}

// Even with centring flags, empty text returns 0 and draws nothing.
TEST_F(DrawTextTest, EmptyTextDrawsNothingAndReturnsZero) {
  TBitmap32 b(20, 20);
  b.Clear(kWhite);
  TRect r{0, 0, 20, 20};
  EXPECT_EQ(DrawText(b, Font, "", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  EXPECT_TRUE(test::InkBox(b, kWhite).IsEmpty());
}

// There are no expectations here. The test passes when drawing completes with rectangles off the
// bitmap, partly outside it, wider than it, or inverted.
TEST_F(DrawTextTest, RectanglesOutsideTheBitmapAreSafe) {
  const TRect rects[] = {{-50, -50, -10, -10}, {190, 190, 400, 400}, {-1000, 5, 1000, 15}, {10, 10, 5, 5}};
  for (const TRect& rr : rects) {
    TBitmap32 b(200, 200);
    b.Clear(kWhite);
    TRect r = rr;
    DrawText(b, Font, "Clipped text \xE4\xB8\xAD\xE6\x96\x87", r, DT_CENTER | DT_WORDBREAK);
    r = rr;
    DrawText(b, Font, "Clipped text", r, DT_NOCLIP | DT_RIGHT);
    TextOut(b, Font, rr.Left, rr.Top, "xyz");
  }
}

}  // namespace
}  // namespace kw
