// The SVG engine's document side: the tag scanner, the value parsers, style sheets and the
// animation model (begin times, loop periods, duration).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/engines/uKwSvgRender.h"

namespace kw::test {
namespace {

// "svg(g[id=a](rect,circle))": tags, the attributes asked for, and children.
std::string Dump(const TSvgNode& N, const std::vector<std::string>& Attrs) {
  // Dump writes the tag, then [name=value ...] for each asked attribute the node has, in the order
  // asked. Next comes {text} when the node has text, then its children in parentheses, separated
  // by commas.
  std::string s = N.Tag;
  std::string a;
  for (const std::string& name : Attrs)
    if (N.HasAttr(name)) a += (a.empty() ? "" : " ") + name + "=" + N.Attr(name);
  if (!a.empty()) s += "[" + a + "]";
  if (!N.Text.empty()) s += "{" + N.Text + "}";
  if (!N.Children.empty()) {
    s += "(";
    for (std::size_t i = 0; i < N.Children.size(); ++i) s += (i ? "," : "") + Dump(*N.Children[i], Attrs);
    s += ")";
  }
  return s;
}

struct TScanCase {
  const char* Name;
  const char* Source;
  // An empty string means ParseSvg returned no root.
  const char* Tree;  // "" = no root
};

// Among the rules these cases pin: a comment ends at its first '>', and a '>' inside a quoted
// value still ends the tag. Entities are decoded once, so &amp;lt; becomes &lt;. An unquoted value
// ends at a blank or a slash, and a blank right after '=' is skipped, so class= fill=red gives
// class the text fill=red. Text outside style elements is not kept, and only the first top-level
// element survives.
const TScanCase kScanCases[] = {
    {"nesting and self-closing", "<svg><g><rect/><circle></circle></g><path/></svg>", "svg(g(rect,circle),path)"},
    {"prolog, doctype and comments", "<?xml version='1.0'?><!DOCTYPE svg><!-- hi --><svg><g/></svg>", "svg(g)"},
    {"comment ends at its first >", "<svg><!-- a > b --><g/></svg>", "svg(g)"},
    {"namespace prefixes removed, tags lower-cased", "<svg:SVG><svg:Rect xlink:href='x'/></svg:SVG>",
     "svg(rect[href=x])"},
    {"attribute value holding > ends the tag", "<svg><rect id='a>b'/></svg>", "svg(rect[id=a])"},
    {"entities decode once, in order", "<svg id='&amp;lt;&lt;&quot;'/>", "svg[id=&lt;<\"]"},
    {"unquoted values and empty values", "<svg id=a class= fill=red/>", "svg[id=a class=fill=red]"},
    {"a stray slash in the attributes", "<svg><g / id='x'><rect/></g></svg>", "svg(g[id=x](rect))"},
    {"a slash inside an unquoted value", "<svg><a href=a/b id=k/></svg>", "svg(a[id=k href=a])"},
    {"style text kept raw", "<svg><style>rect{fill:red}</style><rect/></svg>", "svg(style{rect{fill:red}},rect)"},
    {"style CDATA unwrapped", "<svg><style><![CDATA[ .a{fill:red} ]]></style></svg>", "svg(style{ .a{fill:red} })"},
    {"second top-level element dropped", "<svg><rect/></svg><svg><circle/></svg><g/>", "svg(rect)"},
    {"stray end tag closes the root early", "<svg></g><rect/></svg>", "svg"},
    {"no end tags at the end", "<svg><g><rect", "svg(g(rect))"},
    {"no element at all", "just text & no tags", ""},
    {"unterminated comment", "<svg><!-- never closed <rect/>", "svg"},
    {"self-closing root keeps its children", "<svg/><rect/>", "svg(rect)"},
};

class SvgScanner : public ::testing::TestWithParam<TScanCase> {};

TEST_P(SvgScanner, BuildsTheTree) {
  // ParseSvg returns null when the source holds no element; the line below turns that into "".
  const auto root = ParseSvg(GetParam().Source);
  const std::string got = root ? Dump(*root, {"id", "class", "fill", "href"}) : "";
  EXPECT_EQ(got, GetParam().Tree);
}

// Test names may hold only letters, digits and underscores, so every other character of the case
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Cases, SvgScanner, ::testing::ValuesIn(kScanCases), [](const auto& I) {
  std::string n;
  for (const char* p = I.param.Name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
  return n;
});

// With 100000 nested groups, the parser is expected to cut the nesting somewhere between 50 and
// 1000 levels. Depth is counted down the first-child chain.
TEST(SvgScannerLimits, DeepNestingIsCutAndNothingOverflows) {
  std::string src = "<svg>";
  for (int i = 0; i < 100000; ++i) src += "<g>";
  const auto root = ParseSvg(src);
  ASSERT_TRUE(root);
  int depth = 0;
  for (const TSvgNode* n = root.get(); !n->Children.empty(); n = n->Children[0].get()) ++depth;
  EXPECT_LT(depth, 1000);
  EXPECT_GT(depth, 50);
}

TEST(SvgNodeAttrs, LookupIgnoresCaseAndEmptyRemoves) {
  TSvgNode n;
  // Names match ignoring case: the second SetAttr replaces the value but keeps the first spelling,
  // and an empty value removes the attribute.
  n.SetAttr("viewBox", "0 0 1 1");
  n.SetAttr("VIEWBOX", "0 0 2 2");
  ASSERT_EQ(n.Attrs.size(), 1u);
  EXPECT_EQ(n.Attrs[0].Name, "viewBox");
  EXPECT_EQ(n.Attr("viewbox"), "0 0 2 2");
  n.SetAttr("viewbox", "");
  EXPECT_FALSE(n.HasAttr("viewBox"));
}

// ---- numbers ----

struct TNumCase {
  const char* Text;
  std::vector<double> Numbers;
};

TEST(SvgNumbers, NumNextSplitsTokens) {
  // A sign or a second dot starts a new number, so "10-5" and "0.5.5" each give two. An exponent
  // without digits is dropped ("1e" gives 1). Blanks, tabs, newlines and commas separate numbers.
  // A unit stops the scan ("7px 8" gives only 7), and a sign followed by a blank gives nothing.
  const TNumCase cases[] = {
      {"10-5", {10, -5}},    {"0.5.5", {0.5, 0.5}},
      {"1e-3", {0.001}},     {" ,\t1,2\n3 ", {1, 2, 3}},
      {"-.5e2+4", {-50, 4}}, {"1e", {1}},
      {"7px 8", {7}},        {"", {}},
      {"- 3", {}},           {"1E+2.5", {100, 0.5}},
      {"+3", {3}},
  };
  for (const TNumCase& c : cases) {
    TNumScanner sc;
    NumInit(sc, c.Text);
    std::vector<double> got;
    double v;
    while (NumNext(sc, v)) got.push_back(v);
    ASSERT_EQ(got.size(), c.Numbers.size()) << c.Text;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.Numbers[i]) << c.Text;
  }
}

TEST(SvgNumbers, StrToFloatAndLengths) {
  struct {
    const char* Text;
    double Float, Len;
  } const cases[] = {
      {"  12.5", 12.5, 12.5},
      {"24px", 24, 24},
      {"100%", 100, 100},
      {"2em", 2, 2},
      {"abc", 0, 0},
      {"-3.25e1", -32.5, -32.5},
      {" 7PX ", 7, 7},
      {"1e99999", HUGE_VAL, HUGE_VAL},
      {"x", 0, 0},
      {"5e-1px", 0.5, 0.5},
  };
  // Both readers skip leading blanks, and ignore px, % and em in any letter case. They give 0 for
  // text that is not a number and HUGE_VAL on overflow. Percent and em are not resolved against
  // anything, so "100%" reads as 100.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SvgStrToFloat(c.Text), c.Float) << c.Text;
    EXPECT_DOUBLE_EQ(ParseLen(c.Text), c.Len) << c.Text;
  }
}

TEST(SvgNumbers, NaturalSize) {
  struct {
    const char* Source;
    bool Found;
    float W, H;
  } const cases[] = {
      {"<svg width='24px' height='24px' viewBox='0 0 48 48'/>", true, 24, 24},
      {"<svg width='100%' height='50'/>", true, 100, 50},
      {"<svg viewBox='0 0 48 32'/>", true, 48, 32},
      {"<svg viewbox='0,0,48,32' width='10'/>", true, 48, 32},
      {"<svg width='10'/>", false, 0, 0},
      {"<svg viewBox='0 0 48'/>", false, 0, 0},
      {"no svg", false, 0, 0},
  };
  // Width and height win over the viewBox. The viewBox may use commas and a lowercase name, is
  // used when width or height is missing, and needs four numbers. When no size is found the
  // outputs are set to 0, which the starting value of -1 makes visible; the document object must
  // report the same width.
  for (const auto& c : cases) {
    float w = -1, h = -1;
    EXPECT_EQ(GetSvgOriginalSize(c.Source, w, h), c.Found) << c.Source;
    EXPECT_EQ(w, c.W) << c.Source;
    EXPECT_EQ(h, c.H) << c.Source;
    TKwSvgDocument doc(c.Source);
    doc.GetOriginalSize(w, h);
    EXPECT_EQ(w, c.W) << c.Source;
  }
}

// ---- colours ----

TEST(SvgColors, ParseTable) {
  struct {
    const char* Text;
    bool Given;
    TColor32 Color;
  } const cases[] = {
      {"#fff", true, 0xFFFFFFFF},
      {"#ff000080", true, 0xFFFF0000},
      {"#12", false, 0xFF000000},
      {"#1a2B3c", true, 0xFF1A2B3C},
      {"#abcd", true, 0xFFAABBCC},
      {"#gg0000", true, 0xFF000000},
      {"rgb(100%, 0%, 0%)", true, 0xFF640000},
      {"rgba(255,0,0,0.5)", true, 0xFFFF0000},
      {"rgb(300,0,0)", true, 0xFF2C0000},
      {"RGB( 1 , 2.5 , 3.5 )", true, 0xFF010204},
      {"rgb(10)", true, 0xFF0A0000},
      {"hsl(120deg, 50%, 50%)", true, 0xFF000000},
      {"hsl(120, 100%, 25%)", true, 0xFF008000},
      {"hsla(0,100%,50%,0.3)", true, 0xFFFF0000},
      {"hsl(-120, 100%, 50%)", true, 0xFF0000FF},
      {"hsl(300, 100%, 50%)", true, 0xFFFF00FF},
      {"Transparent", false, 0xFF000000},
      {"none", false, 0xFF000000},
      {"  ", false, 0xFF000000},
      {"currentColor", true, 0xFF000000},
      {"chartreuse", true, 0xFF000000},
      {" Orange ", true, 0xFFFFA500},
      {"grey", true, 0xFF808080},
  };
  // The output starts as 0x12345678, so each case shows it is always written, and a failure gives
  // opaque black. Alpha parts of #rrggbbaa, rgba and hsla are dropped and the colour stays opaque.
  // Four hex digits read as the short form of the first three. Names ignore case and blanks and
  // include the "grey" spelling. A negative hue wraps, so -120 reads as 240, pure blue.
  for (const auto& c : cases) {
    TColor32 got = 0x12345678;
    EXPECT_EQ(ParseSvgColor(c.Text, got), c.Given) << c.Text;
    EXPECT_EQ(got, c.Color) << c.Text << std::hex << " got 0x" << got;
  }
}

// ---- transforms ----

TEST(SvgTransforms, MapPoints) {
  struct {
    const char* Text;
    double X, Y;    // in
    double EX, EY;  // expected out
  } const cases[] = {
      {"rotate(90 10 10)", 20, 10, 10, 20},
      {"rotate(90)", 1, 0, 0, 1},
      {"translate(5)", 1, 1, 6, 1},
      {"scale(2)", 1, 3, 2, 6},
      {"scale(2,3)", 1, 1, 2, 3},
      {"matrix(1 0 0 1 5)", 1, 1, 1, 1},
      {"matrix(2,0,0,2,5,6)", 1, 1, 7, 8},
      {"translate(10,0) scale(2)", 1, 0, 12, 0},
      {"scale(2) translate(10,0)", 1, 0, 22, 0},
      {"skewX(45)", 0, 1, 1, 1},
      {"skewY(45)", 1, 0, 1, 1},
      {"Translate(1 2)", 0, 0, 1, 2},
      {"frobnicate(3) translate(1)", 0, 0, 1, 0},
      {"translate(", 3, 4, 3, 4},
      {"", 3, 4, 3, 4},
  };
  // The matrix maps x' = a x + c y + e and y' = b x + d y + f. In a list, the rightmost function
  // acts on the point first: "translate(10,0) scale(2)" takes 1 to 2 then 12, while the reverse
  // order takes 1 to 11 then 22. translate with one number leaves y alone, and matrix with five
  // numbers is skipped. An unknown function is skipped while the rest applies, and an unfinished
  // or empty text gives the identity.
  for (const auto& c : cases) {
    const TSvgMatrix m = ParseTransform(c.Text);
    EXPECT_NEAR(m.a * c.X + m.c * c.Y + m.e, c.EX, 1e-9) << c.Text;
    EXPECT_NEAR(m.b * c.X + m.d * c.Y + m.f, c.EY, 1e-9) << c.Text;
  }
}

// ---- style sheets ----

std::unique_ptr<TSvgNode> Elem(const char* Tag, const char* Id, const char* Class) {
  // SetAttr with an empty value removes the attribute, so the path gets no id and the group no
  // class.
  auto n = std::make_unique<TSvgNode>();
  n->Tag = Tag;
  n->SetAttr("id", Id);
  n->SetAttr("class", Class);
  return n;
}

// Tag, id and class compare ignoring case, and a class must match a whole word (iconic is not
// icon). Pseudo-classes like :hover are ignored. These nodes have no parents, yet "g .icon" and
// "svg > #grp" match them, so ancestor parts do not block a match here. :is and :where take a
// list, and attribute selectors, the empty selector and a lone dot match nothing.
TEST(SvgCss, SelectorByNodeTable) {
  const auto rect = Elem("rect", "x", "icon big");
  const auto circle = Elem("circle", "Dot", "ICON");
  const auto path = Elem("path", "", "iconic");
  const auto g = Elem("g", "grp", "");
  const TSvgNode* nodes[] = {rect.get(), circle.get(), path.get(), g.get()};
  struct {
    const char* Selector;
    const char* Matches;  // one digit per node: rect, circle, path, g
  } const cases[] = {
      {"rect", "1000"},
      {"RECT", "1000"},
      {"*", "1111"},
      {".icon", "1100"},
      {".big.icon", "1000"},
      {"rect.big", "1000"},
      {"circle.big", "0000"},
      {"#x", "1000"},
      {"#dot", "0100"},
      {"#x:hover", "1000"},
      {"g .icon", "1100"},
      {"svg > #grp", "0001"},
      {"rect:is(.icon)", "1100"},
      {":where(path, g)", "0011"},
      {":is(#x, .iconic)", "1010"},
      {"[fill]", "0000"},
      {"", "0000"},
      {".", "0000"},
      {"rect#x.icon", "1000"},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(CssSelectorMatches(c.Selector, *nodes[i]), c.Matches[i] == '1')
          << "'" << c.Selector << "' on " << nodes[i]->Tag;
}

TEST(SvgCss, SheetsSplitIntoRulesAndKeyframes) {
  std::vector<TCssRule> rules;
  TSvgKeyframes frames;
  // A comma list becomes one rule per selector with the same declarations, and comments are
  // stripped before parsing. An @media block yields no rules. A keyframes block, vendor prefix
  // included, is stored under its name with its body. A final rule without a closing brace still
  // counts, with declarations up to the end.
  CssParseAll(CssStripComments("g .icon, #x:hover { fill: red } /* c { } */ @media screen { rect { fill: blue } }"
                               " @-webkit-keyframes spin { from { opacity: 0 } to { opacity: 1 } } path{stroke:red"),
              rules, frames);
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].Selector, "g .icon");
  EXPECT_EQ(rules[1].Selector, "#x:hover");
  EXPECT_EQ(rules[1].Decls, " fill: red ");
  EXPECT_EQ(rules[2].Selector, "path");
  EXPECT_EQ(rules[2].Decls, "stroke:red");
  ASSERT_EQ(frames.count("spin"), 1u);
  EXPECT_NE(frames["spin"].find("to { opacity: 1 }"), std::string::npos);
}

TEST(SvgCss, AppliedToTheTree) {
  TKwSvgDocument doc(
      "<svg id='root'><style>/* */ * { stroke: blue } .a { fill: green } rect.a { fill: red !important }"
      " #c { fill: #fff ! important; opacity: .5 } @media print { rect { fill: black } } circle { animation: spin 1s }"
      "</style><g><rect id='r' class='a' fill='yellow'/><circle id='c' class='a'/></g></svg>");
  ASSERT_TRUE(doc.IsValid());
  const TSvgNode& root = *doc.GetRoot();
  EXPECT_FALSE(root.HasAttr("stroke"));  // the root is never a target
  // Children[1] is the group because Children[0] is the style element.
  const TSvgNode& g = *root.Children[1];
  EXPECT_EQ(g.Attr("stroke"), "blue");
  // The yellow fill attribute loses to the sheet: .a sets green, then rect.a sets red. The @media
  // rule is skipped, "! important" written with a blank is stripped as well, and the animation
  // declaration is not copied as an attribute.
  const TSvgNode& rect = *g.Children[0];
  EXPECT_EQ(rect.Attr("fill"), "red");  // later rules overwrite, the flag is dropped
  const TSvgNode& circle = *g.Children[1];
  EXPECT_EQ(circle.Attr("fill"), "#fff");
  EXPECT_EQ(circle.Attr("opacity"), ".5");
  EXPECT_FALSE(circle.HasAttr("animation"));
}

TEST(SvgCss, DeclarationLookup) {
  // Property names compare ignoring case and blanks, the last declaration wins, and a missing one
  // gives "". Of the split helpers, CssSplitChar keeps empty pieces, CssSplitTopComma trims and
  // ignores commas inside parentheses, and CssSplitWS drops empty pieces.
  EXPECT_EQ(CssGetDecl("fill:red; Animation-Name : x; animation-name:spin ;", "animation-name"), "spin");
  EXPECT_EQ(CssGetDecl("fill:red", "stroke"), "");
  EXPECT_EQ(CssSplitChar("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(CssSplitTopComma("a, f(b, c) ,d"), (std::vector<std::string>{"a", "f(b, c)", "d"}));
  EXPECT_EQ(CssSplitWS(" a\tb  c "), (std::vector<std::string>{"a", "b", "c"}));
}

// ---- animation model ----

TEST(SvgAnimModel, BeginTimesAndDuration) {
  // a2 begins at a1's end plus 0.5, that is 1 + 2 + 0.5 = 3.5. The transform begins at a2's begin
  // minus one unit-less second, 2.5. An event name and an unknown id both resolve to 0. The
  // duration is the latest end, a2's 4.5, against a3's 0.5 + 4 x 0.25 = 1.5 and the transform's
  // 3.5.
  TKwSvgDocument doc(
      "<svg><rect>"
      "<animate id='a1' attributeName='x' begin='1s' dur='2s'/>"
      "<animate id='a2' attributeName='x' begin='a1.end+0.5s' dur='1s'/>"
      "<animate id='a3' attributeName='x' begin='0.5s' dur='250ms' repeatCount='4'/>"
      "<set attributeName='fill' begin='click' dur='1s'/>"
      "<animateTransform attributeName='transform' begin='a2.begin-1' dur='1'/>"
      "<animate attributeName='x' begin='nope.begin' dur='1'/>"
      "</rect></svg>");
  ASSERT_TRUE(doc.HasAnimation());
  const auto& kids = doc.GetRoot()->Children[0]->Children;
  const double begins[] = {1, 3.5, 0.5, 0, 2.5, 0};
  for (std::size_t i = 0; i < kids.size(); ++i) {
    EXPECT_TRUE(kids[i]->BeginResolved);
    EXPECT_DOUBLE_EQ(kids[i]->BeginTime, begins[i]) << i;
    EXPECT_EQ(kids[i]->LoopPeriod, 0) << i;  // no begin list, no restart period
  }
  EXPECT_DOUBLE_EQ(doc.Duration(), 4.5);  // a2 ends at 3.5 + 1
}

TEST(SvgAnimModel, BeginListsLoopTheChain) {
  // "first" starts at 0, and "last" starts at first's end (1) and ends at 3. At that point the
  // begin list restarts "first", so both share the period 3. The animation beginning at cyc's
  // begin and cyc, which begins at its own end, form a cycle.
  TKwSvgDocument doc(
      "<svg><rect>"
      "<animate id='first' attributeName='x' begin='0s;last.end' dur='1s'/>"
      "<animate id='last' attributeName='x' begin='first.end' dur='2s'/>"
      "<animate attributeName='y' begin='0.25s' dur='1s'/>"
      "<animate attributeName='y' begin='cyc.begin' dur='1s'/>"
      "<animate id='cyc' attributeName='y' begin='cyc.end' dur='1s'/>"
      "</rect></svg>");
  const auto& kids = doc.GetRoot()->Children[0]->Children;
  EXPECT_DOUBLE_EQ(kids[1]->BeginTime, 1);
  EXPECT_DOUBLE_EQ(kids[0]->LoopPeriod, 3);
  EXPECT_DOUBLE_EQ(kids[1]->LoopPeriod, 3);
  EXPECT_DOUBLE_EQ(kids[2]->LoopPeriod, 0);  // a fractional clock value refers to nothing
  EXPECT_DOUBLE_EQ(kids[2]->BeginTime, 0.25);
  EXPECT_DOUBLE_EQ(kids[4]->BeginTime, 0);  // a cycle resolves to never, read as 0
  EXPECT_DOUBLE_EQ(doc.Duration(), 3);
}

TEST(SvgAnimModel, ClockAndRepeatValues) {
  struct {
    const char* Text;
    double Clock, Repeat;
  } const cases[] = {
      {"2s", 2, 2},          {"250ms", 0.25, 250}, {"1.5", 1.5, 1.5}, {"", -7, 1},
      {"indefinite", 0, -1}, {"0", 0, 1},          {"-2", -2, 1},     {" 3S ", 3, 3},
  };
  // SvgParseClock reads seconds: "ms" divides by 1000, the unit ignores case and blanks, empty
  // text gives the default passed in (-7 here), and "indefinite" gives 0. SvgParseRepeat ignores
  // any unit ("250ms" reads 250), gives -1 for indefinite, and gives 1 for empty, zero or negative
  // text.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SvgParseClock(c.Text, -7), c.Clock) << c.Text;
    EXPECT_DOUBLE_EQ(SvgParseRepeat(c.Text), c.Repeat) << c.Text;
  }
}

}  // namespace
}  // namespace kw::test
