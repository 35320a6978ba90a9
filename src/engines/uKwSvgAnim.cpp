// The SVG animation timeline: evaluation of animation elements at a time, and the
// translation of CSS animations into animation elements.
//
//   overrides ........... SvgOverrideGet / SvgOverrideSet
//   values .............. SplitSemi, SvgNumToStr, LerpColorStr, InterpValueStr
//   timing .............. AnimFraction (begin, repeat, freeze, key times, splines)
//   evaluation .......... EvalAnimAttr, EvalAnimTransform, ApplyNodeAnimations
//   CSS ................. CssParseAnimation, CssTimingToSplines, CssParseOrigin, CssSynthAnim
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "src/engines/uKwSvgRender.h"
#include "src/engines/uKwSvgUtil.h"

namespace kw {

using svgtext::IEquals;
using svgtext::IsSpace;
using svgtext::Lower;
using svgtext::TrimSv;

// ---- overrides ----

std::string SvgOverrideGet(const TSvgOverrides& Ov, std::string_view Name) {
  // Names match ignoring case and the first match wins; an unknown name gives an empty string.
  for (const TSvgAttr& a : Ov)
    if (IEquals(a.Name, Name)) return a.Value;
  return {};
}

void SvgOverrideSet(TSvgOverrides& Ov, std::string_view Name, std::string Value) {
  auto it = std::find_if(Ov.begin(), Ov.end(), [&](const TSvgAttr& a) { return IEquals(a.Name, Name); });
  // An empty value deletes the entry instead of storing it, so a set animation whose to is empty
  // removes an earlier override rather than writing an empty one.
  if (Value.empty()) {
    if (it != Ov.end()) Ov.erase(it);
    return;
  }
  if (it != Ov.end())
    it->Value = std::move(Value);
  else
    Ov.push_back({std::string(Name), std::move(Value)});
}

// ---- values ----

bool IsColorAttr(std::string_view Name) {
  // The name is trimmed and compared ignoring case, so " Fill " counts as a colour attribute.
  static constexpr std::string_view kColorAttrs[] = {"fill",  "stroke",      "stop-color",
                                                     "color", "flood-color", "lighting-color"};
  for (std::string_view c : kColorAttrs)
    if (IEquals(TrimSv(Name), c)) return true;
  return false;
}

void SplitSemi(std::string_view S, std::vector<std::string>& List) {
  List.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t p = S.find(';', start);
    // Each piece is trimmed and empty pieces are kept: "1;2;" yields three entries, the last
    // empty, and empty text yields one empty entry.
    List.emplace_back(TrimSv(S.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
}

std::string SvgNumToStr(double D) {
  if (!std::isfinite(D)) D = 0;
  // -0.0 compares equal to 0, so this stores positive zero.
  if (D == 0) D = 0;  // no "-0"
  char buf[40];
  // General format with 15 significant digits drops trailing zeros, so 0.1 + 0.2 prints "0.3" and
  // 12.5 prints "12.5".
  const auto r = std::to_chars(buf, buf + sizeof buf, D, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

double CubicBezierEase(double X, double X1, double Y1, double X2, double Y2) {
  // Endpoints return directly; NaN also gives 0 through the negated test.
  if (!(X > 0)) return 0;
  if (X >= 1) return 1;
  double s = X;
  // Newton's method on the x polynomial of a cubic Bezier from (0,0) to (1,1), starting at s = X,
  // with at most eight steps clamped to 0..1. The y value at the found parameter is returned.
  for (int i = 0; i < 8; ++i) {
    const double u = 1 - s;
    const double x = 3 * u * u * s * X1 + 3 * u * s * s * X2 + s * s * s;
    const double dx = 3 * u * u * X1 + 6 * u * s * (X2 - X1) + 3 * s * s * (1 - X2);
    // A flat slope would divide by almost zero, so the current estimate is kept.
    if (std::fabs(dx) < 1e-9) break;
    s -= (x - X) / dx;
    s = std::clamp(s, 0.0, 1.0);
  }
  const double u = 1 - s;
  return 3 * u * u * s * Y1 + 3 * u * s * s * Y2 + s * s * s;
}

std::string LerpColorStr(std::string_view A, std::string_view B, double F) {
  TColor32 a = 0, b = 0;
  // The parse results are ignored. Each channel is interpolated on its own and rounded, so #000000
  // to #ffffff at 0.5 gives 127.5, rounded to 128, which is #808080.
  ParseSvgColor(TrimSv(A), a);
  ParseSvgColor(TrimSv(B), b);
  auto ch = [&](int shift) {
    const double x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    return static_cast<unsigned>(std::clamp(std::nearbyint(x + (y - x) * F), 0.0, 255.0));
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%.2x%.2x%.2x", ch(16), ch(8), ch(0));
  return buf;
}

namespace {

// A value cut into numbers and the text between them.
struct TNumTokens {
  std::vector<double> Nums;
  std::vector<std::pair<std::size_t, std::size_t>> Spans;  // position and length in the text
  std::string Words;                                       // the text outside the numbers, without separators
};

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// A number is an optional sign, digits and a fraction whose dot must be followed by a digit: ".5"
// reads 0.5, while "5." reads 5 and leaves "." as a word character.
TNumTokens ScanNumbers(std::string_view S) {
  TNumTokens t;
  std::size_t i = 0;
  while (i < S.size()) {
    std::size_t j = i;
    if (S[j] == '+' || S[j] == '-') ++j;
    const std::size_t digits0 = j;
    while (j < S.size() && IsDigit(S[j])) ++j;
    bool any = j > digits0;
    if (j < S.size() && S[j] == '.' && j + 1 < S.size() && IsDigit(S[j + 1])) {
      ++j;
      while (j < S.size() && IsDigit(S[j])) ++j;
      any = true;
    }
    // A character that starts no number advances by one, so a lone sign or letter lands in Words.
    // Blanks and commas are dropped, so "1,2" and "1 2" compare equal while "translate(1)" and
    // "scale(1)" do not.
    if (!any) {
      const char c = S[i];
      if (!IsSpace(c) && c != ',') t.Words += c;
      ++i;
      continue;
    }
    // The exponent is taken only when a digit follows, so "2em" reads 2 and keeps "em" as words.
    if (j < S.size() && (S[j] == 'e' || S[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < S.size() && (S[k] == '+' || S[k] == '-')) ++k;
      if (k < S.size() && IsDigit(S[k])) {
        while (k < S.size() && IsDigit(S[k])) ++k;
        j = k;
      }
    }
    t.Nums.push_back(SvgStrToFloat(S.substr(i, j - i)));
    t.Spans.emplace_back(i, j - i);
    t.Words += '#';  // keeps "1 2" and "12" apart from each other's shape
    i = j;
  }
  return t;
}

}  // namespace

std::string InterpValueStr(std::string_view A, std::string_view B, std::string_view AttrName, double F) {
  // Colour attributes skip number matching and always blend channels.
  if (IsColorAttr(AttrName)) return LerpColorStr(A, B, F);
  const TNumTokens a = ScanNumbers(A), b = ScanNumbers(B);
  // Values with no numbers, or with different counts or surrounding text, do not blend: A is
  // returned until F reaches 1, then B. So "auto" to "10" stays "auto" until the end.
  if (a.Nums.empty() || a.Nums.size() != b.Nums.size() || a.Words != b.Words)
    return std::string(TrimSv(F >= 1 ? B : A));
  std::string out;
  std::size_t pos = 0;
  // A's text between numbers is kept and each number is replaced: "10px" to "20px" at 0.25 gives
  // "12.5px".
  for (std::size_t k = 0; k < a.Nums.size(); ++k) {
    out.append(A.substr(pos, a.Spans[k].first - pos));
    out += SvgNumToStr(a.Nums[k] + (b.Nums[k] - a.Nums[k]) * F);
    pos = a.Spans[k].first + a.Spans[k].second;
  }
  out.append(A.substr(pos));
  return std::string(TrimSv(out));
}

bool BuildAnimValues(const TSvgNode& Node, std::string_view BaseVal, std::vector<std::string>& List) {
  List.clear();
  // A values attribute holding anything besides blanks wins over from, to and by.
  const std::string values = Node.Attr("values");
  if (!TrimSv(values).empty()) {
    SplitSemi(values, List);
    // SplitSemi always yields at least one entry, so this returns true.
    return !List.empty();
  }
  const std::string from(TrimSv(Node.Attr("from")));
  const std::string to(TrimSv(Node.Attr("to")));
  const std::string by(TrimSv(Node.Attr("by")));
  // from falls back to the base value. With to this gives two values; with by it gives the start
  // plus by, so base 5 by 3 gives "5" and "8". With neither, the list stays empty and the node is
  // skipped.
  const std::string start = from.empty() ? std::string(TrimSv(BaseVal)) : from;
  if (!to.empty()) {
    List = {start, to};
  } else if (!by.empty()) {
    List = {start, SvgNumToStr(SvgStrToFloat(TrimSv(start)) + SvgStrToFloat(by))};
  }
  return !List.empty();
}

namespace {
// Floor-based remainder: also below zero it lands in 0 .. M.
double FloorMod(double X, double M) { return X - M * std::floor(X / M); }
}  // namespace

// Maps a time to two neighbouring values, SegA and SegB, and a position LocalF between them. On
// every path the return value equals what is stored in Active.
bool AnimFraction(const TSvgNode& Node, int ValueCount, double TimeSec, bool& Active, int& SegA, int& SegB,
                  double& LocalF) {
  const int n = ValueCount;
  Active = false;
  SegA = SegB = 0;
  LocalF = 0;
  if (n <= 0) return false;
  const double begin = Node.BeginTime;
  // A single value needs no timing and is on from begin onward.
  if (n == 1) {
    Active = TimeSec >= begin;
    return Active;
  }
  const double dur = SvgParseClock(Node.Attr("dur"), 0);
  const double rep = SvgParseRepeat(Node.Attr("repeatCount"));
  const bool freeze = Lower(TrimSv(Node.Attr("fill"))) == "freeze";
  const double lp = Node.LoopPeriod;
  // Without a usable duration, the segment from value 0 to value 1 at 0 shows the first value from
  // begin on.
  if (!(dur > 0) || !std::isfinite(dur)) {
    Active = TimeSec >= begin;
    SegB = 1;
    return Active;
  }
  double frac;
  // A positive LoopPeriod repeats the timeline, and the wrap also covers times before begin. With
  // begin 1, period 4 and dur 2, t 6.5 gives lt 1.5 and frac 0.75, while t 4 gives lt 3 and is
  // inactive.
  if (lp > 0) {
    const double lt = FloorMod(TimeSec - begin, lp);
    if (!(lt < dur)) return false;
    frac = lt / dur;
  } else {
    if (TimeSec < begin) return false;
    const double local = TimeSec - begin;
    // A negative repeat count never ends; otherwise the active time lasts dur * rep, with frac
    // taken within the current cycle.
    if (rep < 0 || local < dur * rep) {
      frac = FloorMod(local, dur) / dur;
    } else if (freeze) {
      // Frozen where the active time ended: a fractional repeat count stops mid-cycle.
      const double rest = FloorMod(dur * rep, dur) / dur;
      // With rep 2.5 and dur 2, rest is 5 mod 2 / 2 = 0.5. A whole count gives 0, which is
      // replaced by 1 so the last value holds.
      frac = rest > 1e-9 ? rest : 1;
    } else {
      return false;
    }
  }
  Active = true;
  // Key times: exactly one per value, else spread evenly.
  std::vector<double> keys;
  const std::string kt = Node.Attr("keyTimes");
  if (!TrimSv(kt).empty()) {
    std::vector<std::string> pieces;
    SplitSemi(kt, pieces);
    // A keyTimes list of the wrong length is dropped entirely, never partly used.
    if (static_cast<int>(pieces.size()) == n)
      for (const std::string& p : pieces) keys.push_back(SvgStrToFloat(p));
  }
  if (keys.empty())
    for (int i = 0; i < n; ++i) keys.push_back(double(i) / (n - 1));
  // Before the first key the first value shows; at or after the last key the last segment at 1
  // shows the last value.
  if (frac <= keys[0]) {
    SegA = 0;
    SegB = 1;
    LocalF = 0;
  } else if (frac >= keys[n - 1]) {
    SegA = n - 2;
    SegB = n - 1;
    LocalF = 1;
  } else {
    SegA = 0;
    // The first segment whose keys bracket frac is chosen; if no pair brackets it, segment 0 is
    // kept.
    for (int i = 0; i + 1 < n; ++i)
      if (keys[i] <= frac && frac <= keys[i + 1]) {
        SegA = i;
        break;
      }
    SegB = SegA + 1;
    const double span = keys[SegB] - keys[SegA];
    // A zero-width segment gives 0 instead of dividing by zero.
    LocalF = span > 0 ? (frac - keys[SegA]) / span : 0;
  }
  // Splines apply only under calcMode spline, using the spline at the current segment's index.
  // Missing numbers stay 0, and segments past the end of the list stay linear.
  if (Lower(TrimSv(Node.Attr("calcMode"))) == "spline") {
    const std::string ks = Node.Attr("keySplines");
    if (!TrimSv(ks).empty()) {
      std::vector<std::string> pieces;
      SplitSemi(ks, pieces);
      if (SegA < static_cast<int>(pieces.size())) {
        std::string p = pieces[SegA];
        std::replace(p.begin(), p.end(), ',', ' ');
        double c[4] = {0, 0, 0, 0};
        SvgParseNums(p, c, 3);
        LocalF = CubicBezierEase(LocalF, c[0], c[1], c[2], c[3]);
      }
    }
  }
  return true;
}

void EvalAnimAttr(const TSvgNode& Node, std::string_view BaseVal, TSvgOverrides& Overrides, double TimeSec) {
  const std::string name(TrimSv(Node.Attr("attributeName")));
  if (name.empty()) return;
  // A set applies its to value from begin on without duration or end; an empty to removes the
  // override.
  if (Node.Tag == "set") {
    if (TimeSec >= Node.BeginTime) SvgOverrideSet(Overrides, name, std::string(TrimSv(Node.Attr("to"))));
    return;
  }
  std::vector<std::string> values;
  if (!BuildAnimValues(Node, BaseVal, values)) return;
  bool active;
  int a, b;
  double f;
  // The return value repeats active, which is checked on the next line.
  AnimFraction(Node, static_cast<int>(values.size()), TimeSec, active, a, b, f);
  if (!active) return;
  // A single value is used as written, without interpolation.
  SvgOverrideSet(Overrides, name, values.size() == 1 ? values[0] : InterpValueStr(values[a], values[b], name, f));
}

void EvalAnimTransform(const TSvgNode& Node, TSvgMatrix& M, bool& HasM, double TimeSec) {
  // The type is matched ignoring case; a missing type means translate.
  std::string type = Lower(TrimSv(Node.Attr("type")));
  if (type.empty()) type = "translate";
  std::vector<std::string> values;
  // "0 0" is the base for from-less to or by values.
  if (!BuildAnimValues(Node, "0 0", values)) return;
  bool active;
  int a, b;
  double f;
  AnimFraction(Node, static_cast<int>(values.size()), TimeSec, active, a, b, f);
  if (!active) return;
  // Commas become blanks before parsing; the count returned for the first value decides below
  // whether scale is uniform.
  auto nums = [](const std::string& v, double* out) {
    std::string t = v;
    std::replace(t.begin(), t.end(), ',', ' ');
    return SvgParseNums(t, out, 2);
  };
  double va[3] = {0, 0, 0}, vb[3] = {0, 0, 0}, r[3];
  const int na = nums(values[values.size() == 1 ? 0 : a], va);
  // Numbers not given stay 0. Each number is interpolated on its own, so rotate "0 12 12" to "90
  // 12 12" at 0.5 gives 45 degrees about (12, 12).
  if (values.size() == 1) {
    std::copy(va, va + 3, r);
  } else {
    nums(values[b], vb);
    for (int k = 0; k < 3; ++k) r[k] = va[k] + (vb[k] - va[k]) * f;
  }
  constexpr double kDeg = 3.14159265358979323846 / 180;
  TSvgMatrix m = MatIdentity();
  if (type == "translate") {
    m = MatTranslate(r[0], r[1]);
  } else if (type == "scale") {
    // A first value with one number scales both axes by it.
    m = na > 1 ? MatScale(r[0], r[1]) : MatScale(r[0], r[0]);
  } else if (type == "rotate") {
    // Rotates r[0] degrees about the point (r[1], r[2]), built from translations by that point and
    // by its negation on either side of the rotation.
    m = MatMul(MatMul(MatTranslate(r[1], r[2]), MatRotate(r[0] * kDeg)), MatTranslate(-r[1], -r[2]));
  } else if (type == "skewx") {
    // Starting from identity, an x skew sets only c and a y skew only b, from the tangent of the
    // angle in degrees.
    m.c = std::tan(r[0] * kDeg);
  } else if (type == "skewy") {
    m.b = std::tan(r[0] * kDeg);
  }
  // Several transform animations compose in child order, each later one as the second operand of
  // MatMul.
  M = HasM ? MatMul(M, m) : m;
  HasM = true;
}

// Finite means it ends: no loop period, and either a set or a positive repeat count.
bool IsFiniteAnim(const TSvgNode& Node) {
  if (Node.LoopPeriod > 0) return false;
  if (Node.Tag == "set") return true;
  return SvgParseRepeat(Node.Attr("repeatCount")) > 0;
}

bool HasAnimChildren(const TSvgNode& Node) {
  for (const auto& c : Node.Children)
    if (IsAnimNode(c->Tag)) return true;
  return false;
}

void ApplyNodeAnimations(const TSvgNode& Node, TSvgOverrides& Overrides, TSvgMatrix& XMat, bool& HasX, double TimeSec,
                         double LoopWrap) {
  // Cleared first so a node without transform animations reports no matrix.
  XMat = MatIdentity();
  HasX = false;
  for (const auto& child : Node.Children) {
    const TSvgNode& c = *child;
    if (!IsAnimNode(c.Tag)) continue;
    // With LoopWrap above 0, finite animations restart every LoopWrap seconds while others run on
    // unwrapped time; wrap 5 at t 12 evaluates a finite animation at 2.
    const double t = LoopWrap > 0 && IsFiniteAnim(c) ? FloorMod(TimeSec, LoopWrap) : TimeSec;
    if (c.Tag == "animate" || c.Tag == "set" || c.Tag == "animatecolor") {
      // The base value is the parent's own attribute named by attributeName; animateColor takes
      // the same path as animate.
      EvalAnimAttr(c, Node.Attr(TrimSv(c.Attr("attributeName"))), Overrides, t);
    } else if (c.Tag == "animatetransform") {
      EvalAnimTransform(c, XMat, HasX, t);
    }
  }
}

// The latest end over this node and all its descendants, computed as begin + dur * repeats (1 for
// set). Begin 1, dur 2 and 3 repeats end at 7; a non-finite or negative end counts as 0.
double ScanFiniteAnimEnd(const TSvgNode& Node) {
  double end = 0;
  if (IsAnimNode(Node.Tag) && IsFiniteAnim(Node)) {
    const double dur = SvgParseClock(Node.Attr("dur"), 0);
    const double rc = Node.Tag == "set" ? 1 : SvgParseRepeat(Node.Attr("repeatCount"));
    end = dur * rc + Node.BeginTime;
    if (!std::isfinite(end) || end < 0) end = 0;
  }
  for (const auto& c : Node.Children) end = std::max(end, ScanFiniteAnimEnd(*c));
  return end;
}

// ---- CSS animations ----

namespace {

// Splits at Sep outside parentheses; pieces trimmed, empty ones dropped.
std::vector<std::string> SplitTop(std::string_view S, bool (*IsSep)(char)) {
  // Parentheses nest, so splitting at commas keeps "cubic-bezier(0, 0, 1, 1)" whole. Reaching the
  // end always flushes the last piece.
  std::vector<std::string> out;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= S.size(); ++i) {
    const char c = i < S.size() ? S[i] : ',';
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (i == S.size() || (depth == 0 && IsSep(c))) {
      const std::string_view piece = TrimSv(S.substr(start, i - start));
      if (!piece.empty()) out.emplace_back(piece);
      start = i + 1;
    }
  }
  return out;
}

bool CssIsTime(std::string_view T) {
  // A time ends in s and has a digit, as in "2s" or "300ms"; "s" alone is not one.
  return T.size() > 1 && T.back() == 's' && std::any_of(T.begin(), T.end(), IsDigit);
}

bool CssIsNumber(std::string_view T) {
  // Only digits, dots and signs are allowed, so "2.5" counts and "1e3" does not.
  return !T.empty() && std::any_of(T.begin(), T.end(), IsDigit) &&
         std::all_of(T.begin(), T.end(), [](char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; });
}

bool IsTimingKeyword(std::string_view T) {
  return T == "ease" || T == "linear" || T == "ease-in" || T == "ease-out" || T == "ease-in-out" || T == "step-start" ||
         T == "step-end" || T.starts_with("cubic-bezier(");
}

bool IsIgnoredKeyword(std::string_view T) {
  static constexpr std::string_view kIgnored[] = {"normal",  "reverse", "alternate", "alternate-reverse", "none",
                                                  "running", "paused",  "both",      "forwards",          "backwards"};
  for (std::string_view k : kIgnored)
    if (T == k) return true;
  // Any token containing "steps", such as "steps(4)", is ignored, so the timing already set stays.
  return T.find("steps") != std::string_view::npos;
}

struct TCssFrame {
  double Offset;
  std::string Decls;
};

// A selector may list several offsets (from, to, percentages, separated by commas or blanks). Each
// gets its own frame with the same declarations in written order, so "0%, 100% {opacity:1}" gives
// two frames.
std::vector<TCssFrame> CssKeyframeFrames(std::string_view Body) {
  std::vector<TCssFrame> frames;
  std::size_t pos = 0;
  while (pos < Body.size()) {
    const std::size_t open = Body.find('{', pos);
    if (open == std::string_view::npos) break;
    std::string sel(Body.substr(pos, open - pos));
    std::size_t next;
    const std::string decls = CssBlock(Body, open, next);
    std::replace(sel.begin(), sel.end(), ',', ' ');
    for (const std::string& tok : CssSplitWS(sel)) {
      const std::string l = Lower(tok);
      if (l == "from")
        frames.push_back({0, decls});
      else if (l == "to")
        frames.push_back({1, decls});
      else if (l.size() > 1 && l.back() == '%')
        frames.push_back({SvgStrToFloat(std::string_view(l).substr(0, l.size() - 1)) / 100, decls});
    }
    pos = next;
  }
  return frames;
}

// Distinct declaration names of all frames, lower case, in order of first appearance.
std::vector<std::string> CssCollectProps(const std::vector<TCssFrame>& Frames) {
  std::vector<std::string> props;
  for (const TCssFrame& f : Frames)
    for (const std::string& piece : CssSplitChar(f.Decls, ';')) {
      const std::size_t colon = piece.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = Lower(TrimSv(std::string_view(piece).substr(0, colon)));
      // The origin and the animation properties describe the animation itself and are not
      // animated.
      if (key.empty() || key == "transform-origin" || key == "animation" || key.starts_with("animation-")) continue;
      if (std::find(props.begin(), props.end(), key) == props.end()) props.push_back(key);
    }
  return props;
}

// The value of Prop in a declaration block (last one wins), or nothing.
bool CssDeclValue(std::string_view Decls, std::string_view Prop, std::string& Value) {
  bool found = false;
  for (const std::string& piece : CssSplitChar(Decls, ';')) {
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos) continue;
    // The name is lower-cased but Prop is not, so callers pass lower-case names, as
    // CssCollectProps produces.
    if (Lower(TrimSv(std::string_view(piece).substr(0, colon))) != Prop) continue;
    Value = svgtext::StripImportant(std::string_view(piece).substr(colon + 1));
    found = true;
  }
  return found;
}

std::string CssBaseValue(const TSvgNode& Elem, std::string_view Prop) {
  const std::string v(TrimSv(Elem.Attr(Prop)));
  if (!v.empty()) return v;
  // A missing attribute defaults to 1 for the opacities and stroke-width and to 0 for everything
  // else.
  if (Prop == "opacity" || Prop == "fill-opacity" || Prop == "stroke-opacity" || Prop == "stroke-width") return "1";
  return "0";
}

std::string RemovePx(std::string S) {
  // Every "px" is removed in any case; Lower is recomputed each pass because erasing shifts
  // positions.
  for (std::size_t p; (p = Lower(S).find("px")) != std::string::npos;) S.erase(p, 2);
  return S;
}

// The first function of a transform value: its lower-case name and its parameters.
bool CssTransformFunc(std::string_view Value, std::string& Name, std::string& Params) {
  const std::size_t open = Value.find('(');
  if (open == std::string_view::npos) return false;
  Name = Lower(TrimSv(Value.substr(0, open)));
  // A missing ')' takes the rest of the value as parameters.
  const std::size_t close = Value.find(')', open);
  Params =
      std::string(Value.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  std::replace(Params.begin(), Params.end(), ',', ' ');
  return !Name.empty();
}

std::unique_ptr<TSvgNode> MakeTransformAnim(std::string_view Type, std::string Values) {
  auto n = std::make_unique<TSvgNode>();
  n->Tag = "animatetransform";
  n->SetAttr("attributeName", "transform");
  n->SetAttr("type", std::string(Type));
  n->SetAttr("values", std::move(Values));
  return n;
}

void CssSynthOneProp(TSvgNode& Elem, const std::string& Prop, const std::vector<TCssFrame>& Frames,
                     const TCssAnimation& Anim, double Ox, double Oy) {
  std::vector<std::pair<double, std::string>> pairs;
  for (const TCssFrame& f : Frames) {
    std::string v;
    if (CssDeclValue(f.Decls, Prop, v)) pairs.emplace_back(f.Offset, v);
  }
  if (pairs.empty()) return;
  const bool isTransform = Prop == "transform";
  if (!isTransform) {
    // For properties other than transform, a missing 0 or 1 key gets the element's base value.
    // Only "50% {opacity:0}" gives the keys 0:1, 0.5:0 and 1:1.
    for (double end : {0.0, 1.0}) {
      const bool has =
          std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return std::fabs(p.first - end) < 1e-4; });
      if (!has) pairs.emplace_back(end, CssBaseValue(Elem, Prop));
    }
  }
  // A stable sort keeps the written order among frames at the same offset.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> entries, offsets;
  std::string type;
  for (const auto& [offset, value] : pairs) {
    std::string entry;
    if (isTransform) {
      std::string name, params;
      if (!CssTransformFunc(value, name, params)) continue;
      // The first usable transform function fixes the type. A first function other than rotate,
      // scale or translate drops the property; later frames using a different function are
      // skipped.
      if (type.empty()) {
        if (name != "rotate" && name != "scale" && name != "translate") return;
        type = name;
      }
      if (name != type) continue;
      if (type == "rotate") {
        std::string angle(TrimSv(params));
        // "rotate(45deg)" becomes "45 ox oy", turning about the transform origin.
        for (std::size_t p; (p = Lower(angle).find("deg")) != std::string::npos;) angle.erase(p, 3);
        entry = SvgNumToStr(SvgStrToFloat(TrimSv(angle))) + " " + SvgNumToStr(Ox) + " " + SvgNumToStr(Oy);
      } else {
        entry = std::string(TrimSv(RemovePx(params)));
      }
    } else {
      entry = std::string(TrimSv(RemovePx(value)));
    }
    entries.push_back(std::move(entry));
    offsets.push_back(SvgNumToStr(offset));
  }
  // At least two values are needed; a single usable frame produces no animation.
  if (entries.size() < 2) return;
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ";" : "") + v[i];
    return s;
  };
  auto anim = isTransform ? MakeTransformAnim(type, join(entries)) : std::make_unique<TSvgNode>();
  if (!isTransform) {
    anim->Tag = "animate";
    anim->SetAttr("attributeName", Prop);
    anim->SetAttr("values", join(entries));
  }
  anim->SetAttr("dur", SvgNumToStr(Anim.Duration) + "s");
  anim->SetAttr("repeatCount", Anim.Infinite ? std::string("indefinite") : SvgNumToStr(Anim.Iterations));
  anim->SetAttr("keyTimes", join(offsets));
  const std::string spline = CssTimingToSplines(Anim.Timing);
  if (!spline.empty()) {
    anim->SetAttr("calcMode", "spline");
    // Each segment needs one spline, all with the same curve: four values get three splines.
    anim->SetAttr("keySplines", join(std::vector<std::string>(entries.size() - 1, spline)));
  } else {
    // A timing that yields no spline, such as linear or step-start, is linear.
    anim->SetAttr("calcMode", "linear");
  }
  auto& kids = Elem.Children;
  if (type == "scale" && (Ox != 0 || Oy != 0)) {
    // A scale grows from the origin as a rotation turns about it: translate there, scale,
    // translate back. The two translations stay on after the scale ends and cancel out.
    kids.insert(kids.begin(), MakeTransformAnim("translate", SvgNumToStr(-Ox) + " " + SvgNumToStr(-Oy)));
    // Inserting at the front in reverse leaves translate(+O), scale and translate(-O) ahead of the
    // element's earlier children.
    kids.insert(kids.begin(), std::move(anim));
    kids.insert(kids.begin(), MakeTransformAnim("translate", SvgNumToStr(Ox) + " " + SvgNumToStr(Oy)));
  } else {
    // New animations go in front of existing children; CssSynthAnim walks in reverse so the final
    // order matches the written order.
    kids.insert(kids.begin(), std::move(anim));
  }
}

}  // namespace

// Each comma-separated animation is read token by token. The first time is the duration and later
// times are ignored; a bare number is the iteration count; a timing keyword is the timing. The
// first other token not on the ignore list is the name, in its written case.
std::vector<TCssAnimation> CssParseAnimation(std::string_view Value) {
  std::vector<TCssAnimation> out;
  for (const std::string& one : SplitTop(Value, [](char c) { return c == ','; })) {
    TCssAnimation a;
    bool haveDur = false;
    for (const std::string& tok : SplitTop(one, [](char c) { return IsSpace(c); })) {
      const std::string l = Lower(tok);
      if (l == "infinite") {
        a.Infinite = true;
      } else if (CssIsTime(l)) {
        if (!haveDur) a.Duration = SvgParseClock(l, a.Duration);
        haveDur = true;
      } else if (CssIsNumber(l)) {
        a.Iterations = SvgStrToFloat(l);
      } else if (IsTimingKeyword(l)) {
        a.Timing = l;
      } else if (!IsIgnoredKeyword(l) && a.Name.empty()) {
        a.Name = tok;
      }
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::string CssTimingToSplines(std::string_view Timing) {
  const std::string t = Lower(TrimSv(Timing));
  // Empty timing also maps to the ease curve.
  if (t.empty() || t == "ease") return "0.25 0.1 0.25 1";
  if (t == "ease-in") return "0.42 0 1 1";
  if (t == "ease-out") return "0 0 0.58 1";
  if (t == "ease-in-out") return "0.42 0 0.58 1";
  if (t.starts_with("cubic-bezier(")) {
    // 13 is the length of "cubic-bezier(".
    std::string p = t.substr(13);
    std::replace(p.begin(), p.end(), ',', ' ');
    std::replace(p.begin(), p.end(), ')', ' ');
    double c[4];
    // Exactly four numbers are needed; otherwise there is no spline and the animation runs linear.
    if (SvgParseNums(p, c, 3) != 4) return {};
    // The control points' x must stay within 0..1 for the curve to be a function of time.
    c[0] = std::clamp(c[0], 0.0, 1.0);
    c[2] = std::clamp(c[2], 0.0, 1.0);
    return SvgNumToStr(c[0]) + " " + SvgNumToStr(c[1]) + " " + SvgNumToStr(c[2]) + " " + SvgNumToStr(c[3]);
  }
  return {};
}

void CssParseOrigin(std::string_view Value, const TSvgViewBox& Box, double& Ox, double& Oy) {
  double frac[2] = {0.5, 0.5};
  double abs[2] = {0, 0};
  bool isAbs[2] = {false, false};
  const auto parts = CssSplitWS(Value);
  for (std::size_t k = 0; k < parts.size() && k < 2; ++k) {
    const std::string l = Lower(parts[k]);
    // Keywords are read by position, the first as x and the second as y, with left and top both
    // meaning 0. So "bottom center" gives x 1 and y 0.5.
    if (l == "left" || l == "top")
      frac[k] = 0;
    else if (l == "center")
      frac[k] = 0.5;
    else if (l == "right" || l == "bottom")
      frac[k] = 1;
    else if (l.size() > 1 && l.back() == '%')
      frac[k] = SvgStrToFloat(std::string_view(l).substr(0, l.size() - 1)) / 100;
    else if (!l.empty() && (IsDigit(l[0]) || l[0] == '-' || l[0] == '+' || l[0] == '.') &&
             (l.find_first_not_of("0123456789.+-eE") == std::string::npos || l.ends_with("px"))) {
      // A length is a position in user units, from the view box's origin.
      abs[k] = SvgStrToFloat(l);
      isAbs[k] = true;
    }
  }
  // Fractions scale the view box: the default 0.5 on a box at X 0 with W 24 gives Ox 12.
  Ox = isAbs[0] ? Box.X + abs[0] : frac[0] * Box.W + Box.X;
  Oy = isAbs[1] ? Box.Y + abs[1] : frac[1] * Box.H + Box.Y;
}

void CssSynthAnim(TSvgNode& Elem, std::string_view Decls, const TSvgKeyframes& Keyframes, const TSvgViewBox& Box) {
  // The shorthand is used, or animation-name alone without one. The longhand duration, count and
  // timing then override every parsed animation.
  std::string shorthand = CssGetDecl(Decls, "animation");
  if (TrimSv(shorthand).empty()) shorthand = CssGetDecl(Decls, "animation-name");
  std::vector<TCssAnimation> anims = CssParseAnimation(shorthand);
  const std::string dur = CssGetDecl(Decls, "animation-duration");
  const std::string count = Lower(TrimSv(CssGetDecl(Decls, "animation-iteration-count")));
  const std::string timing = CssGetDecl(Decls, "animation-timing-function");
  for (TCssAnimation& a : anims) {
    if (!TrimSv(dur).empty()) a.Duration = SvgParseClock(dur, a.Duration);
    // A count that is neither infinite nor a number keeps the parsed one.
    if (count == "infinite")
      a.Infinite = true;
    else if (CssIsNumber(count))
      a.Iterations = SvgStrToFloat(count);
    if (!TrimSv(timing).empty()) a.Timing = Lower(TrimSv(timing));
  }
  double ox, oy;
  CssParseOrigin(CssGetDecl(Decls, "transform-origin"), Box, ox, oy);
  // Later animations end up in front; keep the written order among the synthesised elements.
  for (auto it = anims.rbegin(); it != anims.rend(); ++it) {
    const TCssAnimation& a = *it;
    if (a.Name.empty()) continue;
    // Keyframes are matched by trimmed name ignoring case, and the first match wins; a missing or
    // empty block is skipped.
    const auto kf = std::find_if(Keyframes.begin(), Keyframes.end(),
                                 [&](const auto& k) { return IEquals(TrimSv(k.first), TrimSv(a.Name)); });
    if (kf == Keyframes.end() || TrimSv(kf->second).empty()) continue;
    const std::vector<TCssFrame> frames = CssKeyframeFrames(kf->second);
    const std::vector<std::string> props = CssCollectProps(frames);
    // Properties are also walked in reverse, because each synthesised element is inserted at the
    // front.
    for (auto p = props.rbegin(); p != props.rend(); ++p) CssSynthOneProp(Elem, *p, frames, a, ox, oy);
  }
}

}  // namespace kw
