// The SVG animation timeline: documents evaluated at fixed times into attribute values and
// transforms, CSS animations turned into animation elements, and the per-animation restart
// a looping player relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/engines/uKwSvgRender.h"

namespace kw::test {
namespace {

// A depth-first pre-order search: a node is checked before its children, so the first match in
// document order wins; null when no node has that id.
const TSvgNode* FindById(const TSvgNode& N, std::string_view Id) {
  if (N.Attr("id") == Id) return &N;
  for (const auto& c : N.Children)
    if (const TSvgNode* f = FindById(*c, Id)) return f;
  return nullptr;
}

// The 100-unit view box puts its centre at (50, 50), the point the transform cases below turn and
// scale about.
std::string Wrap(std::string_view Body) {
  return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>" + std::string(Body) + "</svg>";
}

// The animated value of attribute Attr on the element with id "t" at time T ("" when no
// animation applies).
std::string ValueAt(const TKwSvgDocument& Doc, std::string_view Attr, double T, double LoopWrap = 0) {
  // A missing element gives a text that cannot equal any expected value, so the case fails
  // visibly.
  const TSvgNode* n = FindById(*Doc.GetRoot(), "t");
  if (!n) return "<no element t>";
  // Fresh overrides and a fresh matrix on every call, so nothing carries over between times; the
  // matrix output is not read here.
  TSvgOverrides ov;
  TSvgMatrix m;
  bool hasM;
  // Evaluates the animations of this node at time T and writes the resulting attribute values into
  // ov; a LoopWrap of 0 is the default used by the value cases.
  ApplyNodeAnimations(*n, ov, m, hasM, T, LoopWrap);
  // An attribute that no animation set reads as "", which the cases use as the expected value for
  // inactive animations.
  return SvgOverrideGet(ov, Attr);
}

// One document case: the body, the attribute read from element t, the time in seconds and the
// expected text.
struct TValueCase {
  const char* What;
  const char* Body;  // inside <svg>; the animated element has id "t"
  const char* Attr;
  double T;
  const char* Expected;  // a number is compared as one
};

// Worked cases. values 0;10;0 over 2 s rise to 10 at 1 s, so 0.5 s gives 5, and 2.5 s, in the
// second cycle, gives 5 again. Halfway from #000000 to #ff0000 the red channel is 128, which is
// #800000. keyTimes 0;0.8;1 put 10 at 0.8 s, so 0.4 s gives 5. Animation a begins at 0.5 s and
// runs three 1 s cycles, ending at 3.5 s, when t's x begins: nothing at 3.4 s, 5 at 4 s.
// repeatCount 1.5 with freeze stops at 1.5 s, mid-cycle, and holds 5.
const TValueCase kValues[] = {
    // values, cycles and indefinite repeat
    {"values 1st quarter",
     "<rect id='t'><animate attributeName='x' values='0;10;0' dur='2s' repeatCount='indefinite'/></rect>", "x", 0.5,
     "5"},
    {"values middle",
     "<rect id='t'><animate attributeName='x' values='0;10;0' dur='2s' repeatCount='indefinite'/></rect>", "x", 1,
     "10"},
    {"values wraps",
     "<rect id='t'><animate attributeName='x' values='0;10;0' dur='2s' repeatCount='indefinite'/></rect>", "x", 2, "0"},
    {"values 2nd cycle",
     "<rect id='t'><animate attributeName='x' values='0;10;0' dur='2s' repeatCount='indefinite'/></rect>", "x", 2.5,
     "5"},
    {"from/to colour", "<rect id='t'><animate attributeName='fill' from='#000000' to='#ff0000' dur='1s'/></rect>",
     "fill", 0.5, "#800000"},
    {"animateColor", "<rect id='t'><animateColor attributeName='stroke' from='black' to='#0000ff' dur='2s'/></rect>",
     "stroke", 1, "#000080"},
    {"to from the base value", "<rect id='t' width='20'><animate attributeName='width' to='40' dur='1s'/></rect>",
     "width", 0.25, "25"},
    {"from/by", "<rect id='t'><animate attributeName='x' from='5' by='10' dur='1s'/></rect>", "x", 0.5, "10"},
    {"ms clock", "<rect id='t'><animate attributeName='x' from='0' to='10' dur='500ms'/></rect>", "x", 0.25, "5"},
    // key times
    {"keyTimes of another count are ignored",
     "<rect id='t'><animate attributeName='x' values='0;10;20' keyTimes='0;1' dur='2s'/></rect>", "x", 0.5, "5"},
    {"keyTimes move the middle value",
     "<rect id='t'><animate attributeName='x' values='0;10;20' keyTimes='0;0.8;1' dur='1s'/></rect>", "x", 0.4, "5"},
    {"splines",
     "<rect id='t'><animate attributeName='x' from='0' to='100' dur='1s' calcMode='spline' keySplines='0.42 0 1 "
     "1'/></rect>",
     "x", 0.5, "31.5357"},
    {"spline with commas",
     "<rect id='t'><animate attributeName='x' values='0;100' dur='1s' calcMode='spline' "
     "keySplines='0.42,0,1,1'/></rect>",
     "x", 0.5, "31.5357"},
    {"discrete reads as linear",
     "<rect id='t'><animate attributeName='x' values='0;10' dur='1s' calcMode='discrete'/></rect>", "x", 0.5, "5"},
    // begins
    {"before a begin", "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='0.5s'/></rect>", "x",
     0.25, ""},
    {"fractional begin", "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='0.5s'/></rect>", "x",
     1, "5"},
    {"ended, no freeze", "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='0.5s'/></rect>", "x",
     2, ""},
    {"begin after an end",
     "<rect><animate id='a' attributeName='y' from='0' to='1' dur='1s' begin='0.5s' repeatCount='3'/></rect><rect "
     "id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='a.end'/></rect>",
     "x", 3.4, ""},
    {"begin after an end, running",
     "<rect><animate id='a' attributeName='y' from='0' to='1' dur='1s' begin='0.5s' repeatCount='3'/></rect><rect "
     "id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='a.end'/></rect>",
     "x", 4, "5"},
    {"begin with an offset",
     "<rect><animate id='a1' attributeName='y' from='0' to='1' dur='2s' begin='1s'/></rect><rect id='t'><animate "
     "attributeName='x' from='0' to='10' dur='1s' begin='a1.end+0.5s'/></rect>",
     "x", 4, "5"},
    {"begins on each other",
     "<rect id='t'><animate id='a' attributeName='x' from='0' to='10' dur='1s' begin='b.begin'/><animate id='b' "
     "attributeName='y' from='0' to='10' dur='1s' begin='a.begin'/></rect>",
     "x", 0.5, "5"},
    {"unknown id starts at 0",
     "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='nope.end'/></rect>", "x", 0.5, "5"},
    {"event begin starts at 0",
     "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' begin='click'/></rect>", "x", 0.5, "5"},
    // repeat and freeze
    {"freeze holds the end",
     "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' repeatCount='2' fill='freeze'/></rect>", "x",
     2.5, "10"},
    {"no freeze: gone", "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' repeatCount='2'/></rect>",
     "x", 2.5, ""},
    {"freeze mid-cycle after a fractional count",
     "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s' repeatCount='1.5' fill='freeze'/></rect>", "x",
     3, "5"},
    {"dur 0 holds the first value", "<rect id='t'><animate attributeName='x' values='3;10' dur='0s'/></rect>", "x", 7,
     "3"},
    // set
    {"set before its begin", "<rect id='t'><set attributeName='fill' to='red' begin='1s'/></rect>", "fill", 0.5, ""},
    {"set from its begin", "<rect id='t'><set attributeName='fill' to='red' begin='1s'/></rect>", "fill", 1, "red"},
    {"set forever", "<rect id='t'><set attributeName='fill' to='red' begin='1s'/></rect>", "fill", 1000, "red"},
    {"later element wins",
     "<rect id='t'><animate attributeName='x' from='0' to='10' dur='1s'/><set attributeName='x' to='99'/></rect>", "x",
     0.5, "99"},
    {"no attributeName: nothing", "<rect id='t'><animate from='0' to='10' dur='1s'/></rect>", "x", 0.5, ""},
    // lists interpolate number by number, or switch when they cannot
    {"dash array", "<circle id='t'><animate attributeName='stroke-dasharray' values='0 100;50 50' dur='1s'/></circle>",
     "stroke-dasharray", 0.5, "25 75"},
    {"path data", "<path id='t'><animate attributeName='d' values='M0 0 L10 10;M0,0 L20,30' dur='1s'/></path>", "d",
     0.5, "M0 0 L15 20"},
    {"points of another count",
     "<polyline id='t'><animate attributeName='points' values='0,0 10,0;0,0 10,0 10,10' dur='1s' "
     "fill='freeze'/></polyline>",
     "points", 0.5, "0,0 10,0"},
    {"points of another count, ended",
     "<polyline id='t'><animate attributeName='points' values='0,0 10,0;0,0 10,0 10,10' dur='1s' "
     "fill='freeze'/></polyline>",
     "points", 2, "0,0 10,0 10,10"},
    {"commands differ", "<path id='t'><animate attributeName='d' values='M0 0 L10 10;M0 0 Q10 10' dur='1s'/></path>",
     "d", 0.5, "M0 0 L10 10"},
    {"units kept", "<rect id='t'><animate attributeName='width' values='10px;20px' dur='1s'/></rect>", "width", 0.5,
     "15px"},
};

// True only when strtod consumed the whole non-empty string, so "15px" or "M0 0 L15 20" stay text
// and are compared exactly.
bool ParsesAsNumber(const std::string& S, double& V) {
  char* end = nullptr;
  V = std::strtod(S.c_str(), &end);
  return !S.empty() && end && *end == 0;
}

TEST(SvgTimeline, DocumentAtTimeGivesValue) {
  for (const TValueCase& c : kValues) {
    // Each failure is labelled with the case and its time.
    SCOPED_TRACE(std::string(c.What) + " at " + std::to_string(c.T));
    // A fresh document for each case, so no timing state is shared between cases.
    TKwSvgDocument doc(Wrap(c.Body));
    // A fatal check inside the loop ends the whole test at the first document that fails to parse.
    ASSERT_TRUE(doc.IsValid());
    const std::string got = ValueAt(doc, c.Attr, c.T);
    double want, have;
    // Numeric results are compared within 1e-3, so "5" and "5.000" match. An empty result or
    // expectation falls back to exact text, so an expected "" demands that no animation applies.
    if (ParsesAsNumber(c.Expected, want) && ParsesAsNumber(got, have))
      EXPECT_NEAR(have, want, 1e-3) << got;
    else
      EXPECT_EQ(got, c.Expected);
  }
}

// A restart chain ('0s;a.end') loops the elements that take part in it; a clock begin with
// a fractional second must not be mistaken for a reference and loop along.
TEST(SvgTimeline, RestartChainLoopsOnlyChainedElements) {
  // Animation a starts at 0 s and again at each of its own ends; the animation on u starts at 0.5
  // s and runs once.
  TKwSvgDocument doc(
      Wrap("<rect id='t'><animate id='a' attributeName='x' from='0' to='10' dur='2s' begin='0s;a.end'/></rect>"
           "<rect id='u'><animate attributeName='x' from='0' to='10' dur='1s' begin='0.5s'/></rect>"));
  // With dur 2 s the second run starts at 2 s, so at 2.5 s x is 10 · 0.5 / 2 = 2.5.
  EXPECT_NEAR(std::stod(ValueAt(doc, "x", 2.5)), 2.5, 1e-9);  // the chain restarted at 2 s
  // The document's duration covers at least one full run of the chain.
  EXPECT_GE(doc.Duration(), 2);
  const TSvgNode* u = FindById(*doc.GetRoot(), "u");
  TSvgOverrides ov;
  TSvgMatrix m;
  bool hasM;
  // u is not part of any chain: a begin of 0.5 s plus a dur of 1 s ends it at 1.5 s, so at 2.75 s
  // no override for x remains.
  ApplyNodeAnimations(*u, ov, m, hasM, 2.75);
  EXPECT_EQ(SvgOverrideGet(ov, "x"), "");  // ended at 1.5 s, and stays ended
}

// A looping player restarts the animations that end by themselves every LoopWrap seconds;
// endless ones keep their own cycle, begin included.
TEST(SvgTimeline, LoopWrapRestartsOnlyFiniteAnimations) {
  // x runs once for 1 s; y begins at 0.5 s and repeats without end.
  TKwSvgDocument doc(
      Wrap("<rect id='t'>"
           "<animate attributeName='x' from='0' to='10' dur='1s'/>"
           "<animate attributeName='y' from='0' to='10' dur='1s' begin='0.5s' repeatCount='indefinite'/>"
           "</rect>"));
  // Only the once-only x animation counts toward the finite duration, here 1 s.
  EXPECT_DOUBLE_EQ(doc.FiniteDuration(), 1);
  EXPECT_TRUE(doc.HasEndlessAnimation());
  // With a LoopWrap of 1, time 1.2 s is 0.2 s into the restarted x, giving 10 · 0.2 = 2.
  EXPECT_NEAR(std::stod(ValueAt(doc, "x", 1.2, doc.FiniteDuration())), 2, 1e-9);
  // y is not wrapped: 1.2 - 0.5 = 0.7 s into its cycle gives 7.
  EXPECT_NEAR(std::stod(ValueAt(doc, "y", 1.2, doc.FiniteDuration())), 7, 1e-9);
  // At 0.6 s, y is 0.1 s past its begin, giving 1.
  EXPECT_NEAR(std::stod(ValueAt(doc, "y", 0.6, doc.FiniteDuration())), 1, 1e-9);
}

// Where a point of the element lands under its animated transform at time T.
TFloatPoint Mapped(const TKwSvgDocument& Doc, double T, double X, double Y) {
  // Only the animated transform of element t is used here; the attribute overrides are ignored.
  const TSvgNode* n = FindById(*Doc.GetRoot(), "t");
  TSvgOverrides ov;
  TSvgMatrix m;
  // hasM starts false, so an element without an animated transform maps the point unchanged.
  bool hasM = false;
  ApplyNodeAnimations(*n, ov, m, hasM, T);
  if (!hasM) return {float(X), float(Y)};
  // a b c d e f follow the SVG matrix() order: columns (a, b) and (c, d), and the translation (e,
  // f).
  return {float(m.a * X + m.c * Y + m.e), float(m.b * X + m.d * Y + m.f)};
}

struct TTransformCase {
  const char* What;
  const char* Body;
  double T, X, Y;  // time, and the point mapped
  double WX, WY;   // where it lands
};

// Worked cases. Halfway to 180 degrees is 90 about (50, 50): (100, 50) lies 50 right of the centre
// and lands 50 below it at (50, 100), since y grows downward. Halfway from scale 1 to 3 is 2, so
// (10, 10) goes to (20, 20). skewX at 0.5 of 2 s is 22.5 degrees, which adds y · tan 22.5° to x.
// In "two add up" the scale acts before the translate: (1, 1) → (2, 2) → (12, 2). Without
// transform-origin the CSS scale still works about (50, 50): factor 1.5 sends x = 60 to 65. With
// left top it works from (0, 0): (60, 50) → (90, 75).
const TTransformCase kTransforms[] = {
    {"translate",
     "<rect id='t'><animateTransform attributeName='transform' type='translate' from='0 0' to='10 20' "
     "dur='1s'/></rect>",
     0.5, 0, 0, 5, 10},
    {"scale, one number",
     "<rect id='t'><animateTransform attributeName='transform' type='scale' from='1' to='3' dur='1s'/></rect>", 0.5, 10,
     10, 20, 20},
    {"rotate about a point",
     "<rect id='t'><animateTransform attributeName='transform' type='rotate' from='0 50 50' to='180 50 50' "
     "dur='1s'/></rect>",
     0.5, 100, 50, 50, 100},
    {"skewX",
     "<rect id='t'><animateTransform attributeName='transform' type='skewX' from='0' to='90' dur='2s'/></rect>", 0.5, 0,
     10, 10 * std::tan(22.5 * M_PI / 180), 10},
    {"two add up",
     "<rect id='t'><animateTransform attributeName='transform' type='translate' values='10 0' "
     "dur='1s'/><animateTransform attributeName='transform' type='scale' values='2' dur='1s'/></rect>",
     0.5, 1, 1, 12, 2},
    // CSS: rotate about the origin named by transform-origin
    {"css spin",
     "<style>.spin{animation:spin 2s linear infinite;transform-origin:center}@keyframes "
     "spin{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}</style><rect id='t' class='spin'/>",
     0.5, 100, 50, 50, 100},
    {"css spin, 2nd turn",
     "<style>.spin{animation:spin 2s linear infinite}@keyframes "
     "spin{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}</style><rect id='t' class='spin'/>",
     2.5, 100, 50, 50, 100},
    // a scale grows about the origin as well
    {"css scale about the centre",
     "<style>#t{animation:pulse 1s linear infinite}@keyframes "
     "pulse{from{transform:scale(1)}to{transform:scale(2)}}</style><rect id='t'/>",
     0.5, 60, 50, 65, 50},
    {"css scale about a corner",
     "<style>#t{animation:pulse 1s linear infinite;transform-origin:left top}@keyframes "
     "pulse{from{transform:scale(1)}to{transform:scale(2)}}</style><rect id='t'/>",
     0.5, 60, 50, 90, 75},
    {"css origin as lengths",
     "<style>#t{animation:r 1s linear infinite;transform-origin:10px 20px}@keyframes "
     "r{from{transform:rotate(0deg)}to{transform:rotate(180deg)}}</style><rect id='t'/>",
     0.5, 20, 20, 10, 30},
    {"css translate",
     "<style>#t{animation:m 1s linear infinite}@keyframes "
     "m{from{transform:translate(0px,0px)}to{transform:translate(10px,20px)}}</style><rect id='t'/>",
     0.5, 0, 0, 5, 10},
};

// One document per case; a case whose transform is not applied gets its point back unmoved and
// fails.
TEST(SvgTimeline, AnimatedTransformMovesPoints) {
  for (const TTransformCase& c : kTransforms) {
    SCOPED_TRACE(c.What);
    TKwSvgDocument doc(Wrap(c.Body));
    const TFloatPoint p = Mapped(doc, c.T, c.X, c.Y);
    EXPECT_NEAR(p.X, c.WX, 1e-3);
    EXPECT_NEAR(p.Y, c.WY, 1e-3);
  }
}

// What the style sheet turns into: the first child of the element.
struct TCssCase {
  // The sheet text is placed inside a <style> element, ahead of a rect with id t and class spin.
  const char* What;
  const char* Sheet;
  // Expected attributes of the synthesised element, or null when nothing is synthesised.
  std::vector<std::pair<const char*, const char*>> Attrs;
};

const TCssCase kCss[] = {
    {"only a 'to' frame: nothing",
     ".spin { animation: spin 2s linear infinite; transform-origin: center } @keyframes spin { to { transform: "
     "rotate(360deg) } }",
     {}},
    {"spin",
     ".spin { animation: spin 2s linear infinite; transform-origin: center } @keyframes spin { from { transform: "
     "rotate(0deg) } to { transform: rotate(360deg) } }",
     {{"tag", "animatetransform"},
      {"type", "rotate"},
      {"values", "0 50 50;360 50 50"},
      {"keyTimes", "0;1"},
      {"dur", "2s"},
      {"repeatCount", "indefinite"},
      {"calcMode", "linear"}}},
    {"implicit end frames from the base value",
     ".spin { animation: fade 1s linear } @keyframes fade { 50% { opacity: 0 } }",
     {{"tag", "animate"},
      {"attributeName", "opacity"},
      {"values", "1;0;1"},
      {"keyTimes", "0;0.5;1"},
      {"repeatCount", "1"}}},
    {"default timing is ease",
     ".spin { animation: fade 1s } @keyframes fade { from { opacity: 1 } to { opacity: 0 } }",
     {{"calcMode", "spline"}, {"keySplines", "0.25 0.1 0.25 1"}}},
    {"one spline per segment",
     ".spin { animation: fade 3s ease-in-out 2 } @keyframes fade { 0% { opacity: 1 } 50% { opacity: 0 } 100% { "
     "opacity: 1 } }",
     {{"keySplines", "0.42 0 0.58 1;0.42 0 0.58 1"}, {"repeatCount", "2"}, {"dur", "3s"}}},
    {"cubic-bezier keeps its commas to itself",
     ".spin { animation: fade cubic-bezier(0.4, 0, 0.2, 1) 1s infinite } @keyframes fade { from { opacity: 1 } to { "
     "opacity: 0 } }",
     {{"attributeName", "opacity"}, {"keySplines", "0.4 0 0.2 1"}, {"repeatCount", "indefinite"}, {"dur", "1s"}}},
    {"longhands",
     ".spin { animation-name: fade; animation-duration: 250ms; animation-iteration-count: 3; "
     "animation-timing-function: linear } @keyframes fade { from { opacity: 1 } to { opacity: 0 } }",
     {{"dur", "0.25s"}, {"repeatCount", "3"}, {"calcMode", "linear"}}},
    {"px dropped",
     ".spin { animation: grow 1s linear } @keyframes grow { from { stroke-width: 1px } to { stroke-width: 4px } }",
     {{"attributeName", "stroke-width"}, {"values", "1;4"}}},
    {"unknown keyframes: nothing", ".spin { animation: nope 1s }", {}},
};

TEST(SvgTimeline, CssAnimationsBecomeAnimationElements) {
  for (const TCssCase& c : kCss) {
    SCOPED_TRACE(c.What);
    // Every case uses the same markup: a rect with id t and class spin, so only the sheet differs.
    TKwSvgDocument doc(Wrap(std::string("<style>") + c.Sheet + "</style><rect id='t' class='spin'/>"));
    const TSvgNode* t = FindById(*doc.GetRoot(), "t");
    // A missing t would end the test here, before t is dereferenced.
    ASSERT_NE(t, nullptr);
    if (c.Attrs.empty()) {
      // An empty list means nothing may be added: the rect must end up with no children at all.
      EXPECT_TRUE(t->Children.empty());
      continue;
    }
    ASSERT_FALSE(t->Children.empty());
    // The synthesised animation is expected as the first child.
    const TSvgNode& a = *t->Children[0];
    // "tag" is a pseudo-name that checks the element's Tag instead of an attribute, with expected
    // tags written in lower case; attributes not listed are not checked.
    for (const auto& [name, value] : c.Attrs)
      EXPECT_EQ(std::string(name) == "tag" ? a.Tag : a.Attr(name), value) << name;
  }
}

// Animated attributes reach the pixels; an animated opacity replaces the inline style's
// instead of multiplying with it.
TEST(SvgTimeline, RenderedFrameFollowsTheTimeline) {
  // The rect has an inline opacity of 0.5 and three animations of 1 s each. x and fill freeze at
  // their last values; the opacity animation does not.
  TKwSvgDocument doc(
      Wrap("<rect id='t' x='0' y='0' width='100' height='100' fill='#0000ff' style='opacity:0.5'>"
           "<animate attributeName='x' values='0;50' dur='1s' fill='freeze'/>"
           "<animate attributeName='opacity' values='1;1' dur='1s'/>"
           "<animate attributeName='fill' values='#0000ff;#ff0000' dur='1s' fill='freeze'/></rect>"));
  TBitmap32 bmp;
  // At time 0, x is 0 and fill is #0000ff; the pixel is compared exactly, with no tolerance.
  ASSERT_TRUE(doc.RenderAt(&bmp, 100, 100, 0, 0, false, 1));
  EXPECT_EQ(bmp.GetPixel(10, 50), 0xFF0000FFu);  // opacity 1 from the animation
  // The fourth argument is the time in seconds. At 5 s all three animations are over: x and fill
  // hold 50 and red, and the opacity animation no longer applies, so the inline 0.5 returns,
  // giving alpha 0x80.
  ASSERT_TRUE(doc.RenderAt(&bmp, 100, 100, 5, 0, false, 1));
  EXPECT_EQ(bmp.GetPixel(10, 50) >> 24, 0u);     // moved right by 50
  EXPECT_EQ(bmp.GetPixel(75, 50), 0x80FF0000u);  // frozen red, the opacity animation over
}

}  // namespace
}  // namespace kw::test
