// The document side of the SVG engine: the tag scanner, value parsers, style sheets and the
// animation model. Drawing lives in uKwSvgDraw.cpp.
//
//   helpers ............ Lower, Trim, IEquals
//   node ............... TSvgNode
//   scanner ............ ParseAttrs, ParseSvg, StripNS, DecodeEntities
//   numbers ............ SvgStrToFloat, NumNext, SvgParseNums, ParseLen, GetViewBox
//   colours ............ ParseSvgColor, HslToColor32
//   transforms ......... ParseTransform, Mat*
//   style sheets ....... Css*
//   animation model .... begin times, restart period, loop periods, document end
//   document ........... TKwSvgDocument and the free entry points
#include "src/engines/uKwSvgRender.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/engines/uKwSvgUtil.h"

namespace kw {

// ---- node ----

std::string TSvgNode::Attr(std::string_view Name) const {
  // Names compare case-insensitively and the first match wins. An absent attribute and an empty
  // one both come back as an empty string, so callers that must tell them apart use HasAttr.
  for (const TSvgAttr& a : Attrs)
    if (svgtext::IEquals(a.Name, Name)) return a.Value;
  return {};
}

// Uses the same case-insensitive test as Attr. AssignLoopPeriods relies on it, because a missing
// repeatCount must differ from one that is present.
bool TSvgNode::HasAttr(std::string_view Name) const {
  return std::any_of(Attrs.begin(), Attrs.end(), [&](const TSvgAttr& a) { return svgtext::IEquals(a.Name, Name); });
}

// An empty Value removes the attribute instead of storing it. A name already present in any letter
// case is overwritten in place, keeping its position and original spelling, so setting through
// here never creates a second entry for a name.
void TSvgNode::SetAttr(std::string_view Name, std::string Value) {
  for (auto it = Attrs.begin(); it != Attrs.end(); ++it)
    if (svgtext::IEquals(it->Name, Name)) {
      if (Value.empty())
        Attrs.erase(it);
      else
        it->Value = std::move(Value);
      return;
    }
  if (!Value.empty()) Attrs.push_back({std::string(Name), std::move(Value)});
}

// ---- scanner ----

using svgtext::IsSpace;
using svgtext::Lower;
using svgtext::TrimSv;

// Drops everything up to the first colon: "xlink:href" becomes "href" and "a:b:c" becomes "b:c".
// Names without a colon are copied unchanged.
std::string StripNS(std::string_view S) {
  const auto p = S.find(':');
  return std::string(p == std::string_view::npos ? S : S.substr(p + 1));
}

namespace {

// Replaces non-overlapping matches from left to right into a fresh string, so replaced text is
// never scanned again. Every caller passes a non-empty From.
void ReplaceAll(std::string& S, std::string_view From, std::string_view To) {
  std::size_t p = S.find(From);
  if (p == std::string::npos) return;
  std::string out;
  out.reserve(S.size());
  std::size_t last = 0;
  for (; p != std::string::npos; p = S.find(From, last)) {
    out.append(S, last, p - last);
    out.append(To);
    last = p + From.size();
  }
  out.append(S, last, std::string::npos);
  S = std::move(out);
}

}  // namespace

std::string DecodeEntities(std::string_view S) {
  std::string r(S);
  if (r.find('&') == std::string::npos) return r;
  ReplaceAll(r, "&lt;", "<");
  ReplaceAll(r, "&gt;", ">");
  ReplaceAll(r, "&quot;", "\"");
  ReplaceAll(r, "&apos;", "'");
  // "&amp;" is decoded last so that an escaped entity stays literal: "&amp;lt;" becomes "&lt;",
  // not "<". Only these five named entities are handled.
  ReplaceAll(r, "&amp;", "&");
  return r;
}

namespace {

// Reads name[=value] pairs from the text after the tag name. Names end at '=', white space or '/'.
// Quoted values run to the matching quote, and unquoted ones run to white space or '/'. Values are
// entity-decoded and names lose any namespace prefix. An attribute without '=' gets an empty
// value, which SetAttr discards.
void ParseAttrs(TSvgNode& Node, std::string_view S) {
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (i < n) {
    while (i < n && IsSpace(S[i])) ++i;
    if (i >= n) break;
    const std::size_t nameStart = i;
    while (i < n && S[i] != '=' && !IsSpace(S[i]) && S[i] != '/') ++i;
    const std::string_view name = S.substr(nameStart, i - nameStart);
    if (name.empty() && i < n && S[i] == '/') {
      ++i;  // a stray slash ('<g / >', 'href=a/b') would otherwise stall the scan
      continue;
    }
    while (i < n && IsSpace(S[i])) ++i;
    std::string value;
    if (i < n && S[i] == '=') {
      ++i;
      while (i < n && IsSpace(S[i])) ++i;
      if (i < n && (S[i] == '"' || S[i] == '\'')) {
        const char q = S[i++];
        // Clamping npos to n lets an unclosed quote take the rest of the tag.
        const std::size_t e = std::min(S.find(q, i), n);
        value = DecodeEntities(S.substr(i, e - i));
        i = e < n ? e + 1 : n;
      } else {
        const std::size_t vs = i;
        while (i < n && !IsSpace(S[i]) && S[i] != '/') ++i;
        value = DecodeEntities(S.substr(vs, i - vs));
      }
    } else if (name.empty()) {
      ++i;  // "=" missing after an empty name cannot happen; keep the scan moving anyway
      continue;
    }
    // When a name appears twice, the later value replaces the earlier one through SetAttr.
    if (!name.empty()) Node.SetAttr(StripNS(name), std::move(value));
  }
}

// The inside of "<![CDATA[ ... ]]>" when Text is wrapped in it, so style sheets written that
// way read as CSS.
std::string UnwrapCData(std::string_view Text) {
  std::string out;
  std::size_t p = 0;
  while (true) {
    const std::size_t open = Text.find("<![CDATA[", p);
    if (open == std::string_view::npos) break;
    out.append(Text.substr(p, open - p));
    // Nine is the length of "<![CDATA[", so body starts at the section's first character.
    const std::size_t body = open + 9;
    const std::size_t close = Text.find("]]>", body);
    // An unterminated section keeps everything after its opening.
    if (close == std::string_view::npos) {
      out.append(Text.substr(body));
      return out;
    }
    out.append(Text.substr(body, close - body));
    p = close + 3;
  }
  out.append(Text.substr(p));
  return out;
}

}  // namespace

// Builds the tree in one forward pass with a stack of open elements. Comments, declarations and
// processing instructions are skipped up to their first '>'. The first element becomes the root,
// and text between tags is not kept except inside style. Returns null when Src holds no element.
std::unique_ptr<TSvgNode> ParseSvg(std::string_view Src) {
  // Icons nest a handful of groups; the cap keeps every recursive walk of the tree shallow.
  constexpr std::size_t kMaxDepth = 200;
  std::unique_ptr<TSvgNode> root;
  // Keeps a later top-level element, and through the stack its children, alive while they are
  // read. A further top-level element replaces it and frees the earlier one.
  std::unique_ptr<TSvgNode> dropped;  // a second top-level element and what it holds
  std::vector<TSvgNode*> stack;
  const std::size_t n = Src.size();
  std::size_t i = 0;
  auto skipPastGt = [&](std::size_t From) {
    const std::size_t g = Src.find('>', From);
    return g == std::string_view::npos ? n : g + 1;
  };
  while (i < n) {
    if (Src[i] != '<') {
      const std::size_t lt = Src.find('<', i);
      i = lt == std::string_view::npos ? n : lt;
      continue;
    }
    if (i + 1 < n && Src[i + 1] == '!' && i + 3 < n) {
      i = skipPastGt(i + 1);
      continue;
    }
    if (i + 1 < n && Src[i + 1] == '?') {
      i = skipPastGt(i + 1);
      continue;
    }
    // A closing tag pops one level without comparing names, so depth stays in step even when the
    // names do not match.
    if (i + 1 < n && Src[i + 1] == '/') {
      i = skipPastGt(i + 1);
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    const std::size_t bodyStart = i + 1;
    const std::size_t gt = std::min(Src.find('>', bodyStart), n);
    std::string_view body = Src.substr(bodyStart, gt - bodyStart);
    // An unclosed final tag reads to the end of the source.
    i = gt < n ? gt + 1 : n;
    bool selfClosing = false;
    if (!body.empty() && body.back() == '/') {
      body.remove_suffix(1);
      selfClosing = true;
    }
    std::size_t nameEnd = 0;
    while (nameEnd < body.size() && !IsSpace(body[nameEnd])) ++nameEnd;
    auto node = std::make_unique<TSvgNode>();
    node->Tag = Lower(StripNS(body.substr(0, nameEnd)));
    const std::string tag = node->Tag;
    // nameEnd + 1 skips the single white-space character that ended the name. A tag with no
    // attributes has nothing after its name.
    if (body.size() > nameEnd) ParseAttrs(*node, body.substr(nameEnd + 1));
    TSvgNode* raw = node.get();
    bool isRoot = false;
    if (!root) {
      root = std::move(node);
      isRoot = true;
    } else if (stack.empty()) {
      dropped = std::move(node);
    } else if (!stack.back() || stack.size() >= kMaxDepth) {
      raw = nullptr;  // below a dropped element or too deep to draw: read over, kept nowhere
      node.reset();
    } else {
      stack.back()->Children.push_back(std::move(node));
    }
    // Style content is taken raw up to the next "</", so CSS such as "a > b" is not read as tags.
    // The style element is never pushed and its closing tag is consumed here, which keeps the
    // stack balanced.
    if (tag == "style" && !selfClosing) {
      const std::size_t end = std::min(Src.find("</", i), n);
      if (raw) raw->Text = UnwrapCData(Src.substr(i, end - i));
      i = end < n ? skipPastGt(end) : n;
      continue;
    }
    // A self-closing root is still pushed, so elements that follow become its children instead of
    // a second top-level element.
    if (!selfClosing || isRoot) stack.push_back(raw);
  }
  return root;
}

// ---- numbers ----

double SvgStrToFloat(std::string_view S) {
  // Reads in order: leading spaces (only ' '), a sign, digits, a fraction and an exponent. It
  // stops at the first character that does not fit, so "12px" reads 12 and "abc" reads 0. Example
  // "-1.5e2": v is 1.5, e is 2, times 100, then the sign gives -150.
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (i < n && S[i] == ' ') ++i;
  double sign = 1;
  if (i < n && (S[i] == '+' || S[i] == '-')) sign = S[i++] == '-' ? -1 : 1;
  double v = 0;
  while (i < n && S[i] >= '0' && S[i] <= '9') v = v * 10 + (S[i++] - '0');
  if (i < n && S[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < n && S[i] >= '0' && S[i] <= '9') {
      v += (S[i++] - '0') * scale;
      scale *= 0.1;
    }
  }
  if (i < n && (S[i] == 'e' || S[i] == 'E')) {
    ++i;
    int esign = 1;
    if (i < n && (S[i] == '+' || S[i] == '-')) esign = S[i++] == '-' ? -1 : 1;
    int e = 0;
    while (i < n && S[i] >= '0' && S[i] <= '9') {
      e = std::min(e * 10 + (S[i] - '0'), 10000);  // far beyond double's range already
      ++i;
    }
    if (e) v *= std::pow(10.0, esign * e);
  }
  return v * sign;
}

// Must run before the first NumNext. Len caches the size of S.
void NumInit(TNumScanner& Scanner, std::string_view S) {
  Scanner.S = S;
  Scanner.Pos = 0;
  Scanner.Len = S.size();
}

// Skips spaces, commas, tabs and line breaks, then reads one number. Numbers may run together as
// path data writes them: "1.5.5-2" gives 1.5, .5 and -2, because a second '.' or a sign ends a
// number. On failure it returns false, leaves Value untouched and leaves Pos at the character that
// stopped it.
bool NumNext(TNumScanner& Scanner, double& Value) {
  const std::string_view s = Scanner.S;
  std::size_t i = Scanner.Pos;
  const std::size_t n = Scanner.Len;
  while (i < n && (s[i] == ' ' || s[i] == ',' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  Scanner.Pos = i;
  const std::size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, dot = false, exp = false;
  while (i < n) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      ++i;
    } else if (c == '.' && !dot && !exp) {
      dot = true;
      ++i;
    } else if ((c == 'e' || c == 'E') && !exp && digits) {
      // An exponent marker belongs to the number only when digits follow it.
      std::size_t k = i + 1;
      if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
      if (k >= n || s[k] < '0' || s[k] > '9') break;
      exp = true;
      i = k;
    } else {
      break;
    }
  }
  // A lone sign or dot is not a number.
  if (!digits) return false;
  Value = SvgStrToFloat(s.substr(start, i - start));
  Scanner.Pos = i;
  return true;
}

// High is the last index written, so Arr must hold High + 1 values; GetViewBox passes 3 to read
// four. Returns how many were read, stopping at the first thing that is not a number.
int SvgParseNums(std::string_view S, double* Arr, int High) {
  TNumScanner sc;
  NumInit(sc, S);
  int count = 0;
  double v;
  while (count <= High && NumNext(sc, v)) Arr[count++] = v;
  return count;
}

// Removes a trailing "px" in any letter case, then reads the leading number. "24px" and "24" both
// give 24, and an empty string gives 0.
double ParseLen(std::string_view S) {
  std::string_view t = TrimSv(S);
  if (t.size() > 1 && svgtext::IEquals(t.substr(t.size() - 2), "px")) t.remove_suffix(2);
  return SvgStrToFloat(t);
}

// Needs all four numbers. With fewer, Box is left as it was and false is returned; "0 0 24 24"
// fills Box with 0, 0, 24, 24 in order.
bool GetViewBox(const TSvgNode& Root, TSvgViewBox& Box) {
  std::string vb = Root.Attr("viewBox");
  double v[4];
  if (SvgParseNums(vb, v, 3) < 4) return false;
  Box = {v[0], v[1], v[2], v[3]};
  return true;
}

namespace {
// Prefers width and height when both are positive, and otherwise uses the viewBox size. Example:
// width="48" with no height and viewBox "0 0 24 24" gives 24 by 24. When neither works, both
// become 0 and false is returned.
bool NaturalSize(const TSvgNode& Root, float& W, float& H) {
  const double w = ParseLen(Root.Attr("width")), h = ParseLen(Root.Attr("height"));
  if (w > 0 && h > 0) {
    W = float(w), H = float(h);
    return true;
  }
  TSvgViewBox vb;
  if (GetViewBox(Root, vb) && vb.W > 0 && vb.H > 0) {
    W = float(vb.W), H = float(vb.H);
    return true;
  }
  W = H = 0;
  return false;
}
}  // namespace

// ---- colours ----

int HexVal(char C) {
  // Any non-hex character counts as 0, so a bad digit never makes colour parsing fail.
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return 0;
}

namespace {

struct TNamedColor {
  std::string_view Name;
  TColor32 Color;
};
// Entries are packed as 0xAARRGGBB with full alpha, the same layout ParseSvgColor builds for hex
// colours. The table is searched by exact lowercase name.
constexpr TNamedColor kNamedColors[] = {
    {"black", 0xFF000000},   {"white", 0xFFFFFFFF}, {"red", 0xFFFF0000},    {"green", 0xFF008000},
    {"lime", 0xFF00FF00},    {"blue", 0xFF0000FF},  {"yellow", 0xFFFFFF00}, {"cyan", 0xFF00FFFF},
    {"magenta", 0xFFFF00FF}, {"gray", 0xFF808080},  {"grey", 0xFF808080},   {"silver", 0xFFC0C0C0},
    {"orange", 0xFFFFA500},
};

int RoundChannel(double V) {
  // Rounded like every other value of the engine (halves to even), then cut to eight bits.
  const double r = std::nearbyint(V);
  // NaN or infinity counts as 0.
  if (!std::isfinite(r)) return 0;
  // fmod keeps the value inside the range an int64 can hold before the low eight bits are kept.
  // With halves rounded to even, 127.5 becomes 128 and 126.5 becomes 126.
  return static_cast<int>(static_cast<std::int64_t>(std::fmod(r, 4294967296.0)) & 0xFF);
}

// The numbers inside a functional colour, with the function names and "%" blanked out.
void FunctionalArgs(std::string L, std::initializer_list<std::string_view> Names, double (&V)[3]) {
  for (std::string_view nm : Names) ReplaceAll(L, nm, " ");
  std::replace(L.begin(), L.end(), '%', ' ');
  TNumScanner sc;
  NumInit(sc, L);
  // Missing values read as 0, and anything past the third value, such as the alpha of rgba or
  // hsla, is never read.
  for (double& v : V)
    if (!NumNext(sc, v)) v = 0;
}

}  // namespace

bool ParseSvgColor(std::string_view S, TColor32& Color) {
  // Color is set first so it holds a defined value on every return. False means no paint: 'none',
  // 'transparent', an empty string or a '#' form shorter than four characters.
  Color = 0xFF000000;
  const std::string_view t = TrimSv(S);
  if (t.empty()) return false;
  const std::string l = Lower(t);
  if (l == "none" || l == "transparent") return false;
  if (l == "currentcolor") return true;
  if (t[0] == '#') {
    int r, g, b;
    // The six-digit form reads t[1] to t[6] and ignores the rest, so "#rrggbbaa" loses its alpha.
    // The three-digit form multiplies each digit by 17, so "#f80" becomes 255, 136, 0.
    if (t.size() >= 7) {
      r = HexVal(t[1]) * 16 + HexVal(t[2]), g = HexVal(t[3]) * 16 + HexVal(t[4]), b = HexVal(t[5]) * 16 + HexVal(t[6]);
    } else if (t.size() >= 4) {
      r = HexVal(t[1]) * 17, g = HexVal(t[2]) * 17, b = HexVal(t[3]) * 17;
    } else {
      return false;
    }
    Color = 0xFF000000u | TColor32(r) << 16 | TColor32(g) << 8 | TColor32(b);
    return true;
  }
  // Alpha is not read, so the packed result is always opaque.
  if (l.starts_with("rgb(") || l.starts_with("rgba(")) {
    double v[3];
    FunctionalArgs(l, {"rgba(", "rgb("}, v);
    Color = 0xFF000000u | TColor32(RoundChannel(v[0])) << 16 | TColor32(RoundChannel(v[1])) << 8 |
            TColor32(RoundChannel(v[2]));
    return true;
  }
  if (l.starts_with("hsl(") || l.starts_with("hsla(")) {
    double v[3];
    FunctionalArgs(l, {"hsla(", "hsl("}, v);
    Color = HslToColor32(v[0], v[1], v[2]);
    return true;
  }
  for (const TNamedColor& c : kNamedColors)
    if (c.Name == l) {
      Color = c.Color;
      break;
    }
  return true;
}

// H wraps into [0, 360), so -30 becomes 330; S and L are percentages clamped to 0..100. Example
// hsl(120, 100%, 50%): l 0.5, s 1, c 1, hp 2, x 0, m 0, and case 2 gives r 0, g 1, b 0, so the
// result is 0xFF00FF00.
TColor32 HslToColor32(double H, double S, double L) {
  if (!std::isfinite(H)) H = 0;
  const double h = H - 360 * std::floor(H / 360);
  const double s = std::clamp(S / 100, 0.0, 1.0), l = std::clamp(L / 100, 0.0, 1.0);
  const double c = (1 - std::fabs(2 * l - 1)) * s;
  const double hp = h / 60;
  const double x = c * (1 - std::fabs(hp - 2 * std::floor(hp / 2) - 1));
  const double m = l - c / 2;
  double r, g, b;
  // hp lies in [0, 6). Its integer part picks the sector, which decides which channel gets c and
  // which gets x.
  switch (static_cast<int>(hp)) {
    case 0: r = c, g = x, b = 0; break;
    case 1: r = x, g = c, b = 0; break;
    case 2: r = 0, g = c, b = x; break;
    case 3: r = 0, g = x, b = c; break;
    case 4: r = x, g = 0, b = c; break;
    default: r = c, g = 0, b = x; break;
  }
  auto ch = [&](double v) {
    const double n = std::clamp(std::nearbyint((v + m) * 255), 0.0, 255.0);
    return static_cast<TColor32>(n);
  };
  return 0xFF000000u | ch(r) << 16 | ch(g) << 8 | ch(b);
}

// ---- transforms ----

TSvgMatrix MatIdentity() { return {}; }

// Composes M1 after M2 in the (a, b, c, d, e, f) form, where x' = a*x + c*y + e and y' = b*x + d*y
// + f. A point is mapped by M2 first, then by M1.
TSvgMatrix MatMul(const TSvgMatrix& M1, const TSvgMatrix& M2) {
  return {M1.a * M2.a + M1.c * M2.b, M1.b * M2.a + M1.d * M2.b,        M1.a * M2.c + M1.c * M2.d,
          M1.b * M2.c + M1.d * M2.d, M1.a * M2.e + M1.c * M2.f + M1.e, M1.b * M2.e + M1.d * M2.f + M1.f};
}

TSvgMatrix MatTranslate(double Tx, double Ty) { return {1, 0, 0, 1, Tx, Ty}; }
TSvgMatrix MatScale(double Sx, double Sy) { return {Sx, 0, 0, Sy, 0, 0}; }
TSvgMatrix MatRotate(double Radians) {
  const double c = std::cos(Radians), s = std::sin(Radians);
  return {c, s, -s, c, 0, 0};
}

// Reads a list such as "translate(10 5) rotate(45)" and multiplies each piece onto the right of
// the result, so the first listed transform is applied to points last. Example "translate(10)
// scale(2)": (1, 1) scales to (2, 2), then moves to (12, 2).
TSvgMatrix ParseTransform(std::string_view S) {
  TSvgMatrix result;
  constexpr double kDeg = std::numbers::pi / 180;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::size_t i = 0;
  const std::size_t n = S.size();
  while (true) {
    while (i < n && !isLetter(S[i])) ++i;
    const std::size_t ns = i;
    while (i < n && isLetter(S[i])) ++i;
    // No further letters means the list has ended.
    if (i == ns) break;
    const std::string name = Lower(S.substr(ns, i - ns));
    const std::size_t open = S.find('(', i);
    if (open == std::string_view::npos) break;
    const std::size_t close = std::min(S.find(')', open + 1), n);
    double v[6];
    // Reads up to six numbers; any further ones are not read.
    const int cnt = SvgParseNums(S.substr(open + 1, close - open - 1), v, 5);
    i = close < n ? close + 1 : n;
    TSvgMatrix m;
    if (name == "matrix") {
      if (cnt >= 6) m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (name == "translate") {
      if (cnt >= 1) m = MatTranslate(v[0], cnt >= 2 ? v[1] : 0);
    } else if (name == "scale") {
      if (cnt >= 1) m = MatScale(v[0], cnt >= 2 ? v[1] : v[0]);
    } else if (name == "rotate") {
      // rotate(a, cx, cy) turns about (cx, cy): it moves that point to the origin, rotates, then
      // moves it back.
      if (cnt >= 3)
        m = MatMul(MatMul(MatTranslate(v[1], v[2]), MatRotate(v[0] * kDeg)), MatTranslate(-v[1], -v[2]));
      else if (cnt >= 1)
        m = MatRotate(v[0] * kDeg);
    } else if (name == "skewx") {
      if (cnt >= 1) m.c = std::tan(v[0] * kDeg);
    } else if (name == "skewy") {
      if (cnt >= 1) m.b = std::tan(v[0] * kDeg);
    }
    result = MatMul(result, m);
  }
  return result;
}

// ---- style sheets ----

std::string CssStripComments(std::string_view S) {
  std::string out;
  out.reserve(S.size());
  std::size_t p = 0;
  while (true) {
    const std::size_t open = S.find("/*", p);
    if (open == std::string_view::npos) break;
    out.append(S.substr(p, open - p));
    const std::size_t close = S.find("*/", open + 2);
    if (close == std::string_view::npos) return out;
    p = close + 2;
  }
  out.append(S.substr(p));
  return out;
}

namespace {
// Appends each non-blank style element's text in document order, each preceded by a space. Rules
// from later style elements therefore come later in the sheet and win when applied.
void CollectStyles(const TSvgNode& Node, std::string& Sheet) {
  if (Node.Tag == "style" && !TrimSv(Node.Text).empty()) {
    Sheet += ' ';
    Sheet += Node.Text;
  }
  for (const auto& c : Node.Children) CollectStyles(*c, Sheet);
}
}  // namespace

std::string CssCollectStyles(const TSvgNode& Root) {
  std::string sheet;
  CollectStyles(Root, sheet);
  return sheet;
}

// OpenPos must point at '{'. Nested braces are counted, so "@keyframes k { from { } to { } }"
// returns the whole inner text and Next lands just past the matching '}'. With no match, the rest
// after '{' is returned and Next becomes the end.
std::string CssBlock(std::string_view S, std::size_t OpenPos, std::size_t& Next) {
  int depth = 0;
  for (std::size_t i = OpenPos; i < S.size(); ++i) {
    if (S[i] == '{') {
      ++depth;
    } else if (S[i] == '}' && --depth == 0) {
      Next = i + 1;
      return std::string(S.substr(OpenPos + 1, i - OpenPos - 1));
    }
  }
  Next = S.size();
  return OpenPos + 1 <= S.size() ? std::string(S.substr(OpenPos + 1)) : std::string();
}

// Splits on commas outside parentheses and trims each part, so "a, :is(b, c)" gives "a" and
// ":is(b, c)". The virtual comma at i == S.size() closes the last part even when a parenthesis
// never closed. Empty parts stay in the result.
std::vector<std::string> CssSplitTopComma(std::string_view S) {
  std::vector<std::string> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= S.size(); ++i) {
    const char c = i < S.size() ? S[i] : ',';
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == ',' && (depth == 0 || i == S.size())) {
      parts.emplace_back(TrimSv(S.substr(start, i - start)));
      start = i + 1;
    }
  }
  return parts;
}

// Splits on each Sep with no trimming, and empty pieces stay: "a;;b;" gives "a", "", "b", "". An
// empty S gives one empty piece.
std::vector<std::string> CssSplitChar(std::string_view S, char Sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t p = S.find(Sep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(S.substr(start));
      return parts;
    }
    parts.emplace_back(S.substr(start, p - start));
    start = p + 1;
  }
}

std::vector<std::string> CssSplitWS(std::string_view S) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < S.size()) {
    while (i < S.size() && IsSpace(S[i])) ++i;
    const std::size_t st = i;
    while (i < S.size() && !IsSpace(S[i])) ++i;
    if (i > st) parts.emplace_back(S.substr(st, i - st));
  }
  return parts;
}

// Walks the sheet rule by rule. An at-rule whose keyword contains "keyframes", prefixed forms
// included, stores its block under its name, and a later one with the same name replaces it. Other
// at-rules are skipped whole, contents included. Each plain rule is split into selectors, and each
// selector is appended in sheet order with its own copy of the declarations.
void CssParseAll(std::string_view Sheet, std::vector<TCssRule>& Rules, TSvgKeyframes& Keyframes) {
  std::size_t i = 0;
  const std::size_t n = Sheet.size();
  while (i < n) {
    while (i < n && IsSpace(Sheet[i])) ++i;
    if (i >= n) break;
    if (Sheet[i] == '@') {
      std::size_t k = i;
      while (k < n && !IsSpace(Sheet[k])) ++k;
      const std::string keyword = Lower(Sheet.substr(i, k - i));
      while (k < n && IsSpace(Sheet[k])) ++k;
      const std::size_t ns = k;
      while (k < n && Sheet[k] != '{' && !IsSpace(Sheet[k])) ++k;
      const std::string name(TrimSv(Sheet.substr(ns, k - ns)));
      const std::size_t open = Sheet.find('{', k);
      if (open == std::string_view::npos) break;
      std::size_t next;
      std::string block = CssBlock(Sheet, open, next);
      if (keyword.find("keyframes") != std::string::npos && !name.empty()) Keyframes[name] = std::move(block);
      i = next;
      continue;
    }
    const std::size_t open = Sheet.find('{', i);
    if (open == std::string_view::npos) break;
    const std::string_view selectors = TrimSv(Sheet.substr(i, open - i));
    std::size_t next;
    const std::string decls = CssBlock(Sheet, open, next);
    for (std::string& sel : CssSplitTopComma(selectors))
      if (!sel.empty()) Rules.push_back({std::move(sel), decls});
    i = next;
  }
}

// Searches a lowercase copy for "prop:", then cuts the value from the original Decls at the same
// offset, up to the next ';', keeping the value's letter case. The first textual occurrence wins,
// and an absent property gives an empty string.
std::string CssGetDecl(std::string_view Decls, std::string_view Prop) {
  const std::string d = Lower(Decls);
  const std::string key = Lower(Prop) + ":";
  const std::size_t p = d.find(key);
  if (p == std::string::npos) return {};
  const std::size_t vs = p + key.size();
  const std::size_t ve = std::min(Decls.find(';', vs), Decls.size());
  return std::string(TrimSv(Decls.substr(vs, ve - vs)));
}

// Matches one compound selector such as "rect.a#b:hover": an optional type or '*', followed by any
// mix of .class, #id and pseudo parts. Pseudo parts pass without a check. The type is compared in
// lowercase against Node.Tag, which ParseSvg already lowercased.
bool CssMatchOne(std::string_view Sel, const TSvgNode& Node) {
  const std::string_view sel = TrimSv(Sel);
  if (sel.empty()) return false;
  if (sel == "*") return true;
  std::size_t p = sel.find_first_of(".#:");
  const std::string_view type = TrimSv(sel.substr(0, std::min(p, sel.size())));
  if (!type.empty() && type != "*" && Lower(type) != Node.Tag) return false;
  while (p != std::string_view::npos && p < sel.size()) {
    const std::size_t e = sel.find_first_of(".#:", p + 1);
    const std::string_view part = sel.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p);
    const std::string name = Lower(TrimSv(part.substr(1)));
    if (part[0] == '.') {
      // Padding with spaces lets " b " find class b at either end of "a b" without matching "ab".
      const std::string cls = " " + Lower(Node.Attr("class")) + " ";
      // Classes are separated by any white space, not only spaces.
      std::string norm = cls;
      std::replace_if(
          norm.begin(), norm.end(), [](char c) { return IsSpace(c); }, ' ');
      if (name.empty() || norm.find(" " + name + " ") == std::string::npos) return false;
    } else if (part[0] == '#') {
      // name is already lowercased and is compared with the id ignoring case.
      if (!svgtext::IEquals(Node.Attr("id"), name)) return false;
    }
    p = e;
  }
  return true;
}

// When the selector contains :is( (checked first) or :where(, the result is whether any
// comma-separated argument inside its parentheses matches, tested recursively; text outside those
// parentheses is not consulted. Otherwise only the last compound after white space is tested, so
// "g .icon" matches any element of class icon and "a > b" is tested as "b".
bool CssSelectorMatches(std::string_view Sel, const TSvgNode& Node) {
  const std::string l = Lower(Sel);
  std::size_t p = l.find(":is(");
  std::size_t skip = 4;
  if (p == std::string::npos) {
    p = l.find(":where(");
    skip = 7;
  }
  if (p != std::string::npos) {
    int depth = 1;
    std::size_t i = p + skip;
    const std::size_t start = i;
    for (; i < Sel.size() && depth > 0; ++i) {
      if (Sel[i] == '(') ++depth;
      if (Sel[i] == ')') --depth;
    }
    // Unclosed parentheses make the argument list run to the end of Sel.
    const std::size_t end = depth == 0 ? i - 1 : Sel.size();
    for (const std::string& part : CssSplitTopComma(Sel.substr(start, end - start)))
      if (!part.empty() && CssSelectorMatches(part, Node)) return true;
    return false;
  }
  const std::string_view t = TrimSv(Sel);
  std::size_t last = t.size();
  while (last > 0 && !IsSpace(t[last - 1])) --last;
  return CssMatchOne(t.substr(last), Node);
}

// Copies each "key: value" declaration onto the element as an attribute, with the key lowercased
// and !important removed, so sheet values overwrite presentation attributes of the same name.
// Animation and transform properties are not copied. An empty value deletes the attribute through
// SetAttr.
void CssApplyStaticDecls(TSvgNode& Elem, std::string_view Decls) {
  for (const std::string& piece : CssSplitChar(Decls, ';')) {
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Lower(TrimSv(std::string_view(piece).substr(0, colon)));
    if (key == "animation" || key == "transform" || key == "transform-origin" || key == "transform-box" ||
        key.starts_with("animation-"))
      continue;
    Elem.SetAttr(key, svgtext::StripImportant(std::string_view(piece).substr(colon + 1)));
  }
}

namespace {
// A null Keyframes means no animations are synthesised. Box is the view box handed to
// CssSynthAnim.
struct TCssAnimContext {
  const TSvgKeyframes* Keyframes = nullptr;
  TSvgViewBox Box;
};

// Rules are tried against each child in sheet order, so a later matching rule overwrites
// attributes set by an earlier one. The whole level is styled before descending. The node passed
// in as the starting root is only ever a parent and is never matched itself. Animation and style
// elements are not styled.
void ApplyRules(TSvgNode& Node, const std::vector<TCssRule>& Rules, const TCssAnimContext& Anim) {
  // By index: synthesised animation elements are inserted into the children's lists.
  for (std::size_t i = 0; i < Node.Children.size(); ++i) {
    TSvgNode& c = *Node.Children[i];
    if (IsAnimNode(c.Tag) || c.Tag == "style") continue;
    for (const TCssRule& r : Rules) {
      if (!CssSelectorMatches(r.Selector, c)) continue;
      CssApplyStaticDecls(c, r.Decls);
      if (Anim.Keyframes &&
          (!CssGetDecl(r.Decls, "animation").empty() || !CssGetDecl(r.Decls, "animation-name").empty()))
        CssSynthAnim(c, r.Decls, *Anim.Keyframes, Anim.Box);
    }
  }
  // Also loops by index. Animation nodes added under a child are skipped by the IsAnimNode test
  // when that child's level is processed.
  for (std::size_t i = 0; i < Node.Children.size(); ++i) ApplyRules(*Node.Children[i], Rules, Anim);
}

// The root's view box for animation origins; a missing width or height counts as 100.
TSvgViewBox AnimViewBox(const TSvgNode& Root) {
  TSvgViewBox box;
  if (!GetViewBox(Root, box)) box = {};
  // The negated test also replaces NaN. A viewBox of "0 0 0 24" gives 100 by 24.
  if (!(box.W > 0)) box.W = 100;
  if (!(box.H > 0)) box.H = 100;
  return box;
}
}  // namespace

// Applies styles without animations: the empty context leaves Keyframes null, so animation
// declarations are ignored.
void CssApplyToTree(TSvgNode& Root, const std::vector<TCssRule>& Rules) {
  if (!Rules.empty()) ApplyRules(Root, Rules, {});
}

// Collects every style element's text, strips comments, and parses rules and keyframes. It then
// styles the tree and synthesises CSS animations against the root's view box. The keyframes come
// back even when the sheet has no plain rule.
TSvgKeyframes PrepareCssAnimations(TSvgNode& Root) {
  TSvgKeyframes keyframes;
  const std::string sheet = CssCollectStyles(Root);
  if (TrimSv(sheet).empty()) return keyframes;
  std::vector<TCssRule> rules;
  CssParseAll(CssStripComments(sheet), rules, keyframes);
  if (!rules.empty()) ApplyRules(Root, rules, {&keyframes, AnimViewBox(Root)});
  return keyframes;
}

// ---- animation model ----

bool IsAnimNode(std::string_view Tag) {
  // Expects lowercase tags, as ParseSvg stores them.
  return Tag == "animate" || Tag == "animatetransform" || Tag == "set" || Tag == "animatecolor" ||
         Tag == "animatemotion";
}

// Returns seconds: "250ms" gives 0.25, "1.5s" gives 1.5 and a bare "2" gives 2. An empty or blank
// string gives Def. Other units are not recognised and read only their leading number.
double SvgParseClock(std::string_view S, double Def) {
  const std::string l(TrimSv(Lower(S)));
  if (l.empty()) return Def;
  if (l.size() > 2 && l.ends_with("ms")) return SvgStrToFloat(std::string_view(l).substr(0, l.size() - 2)) * 0.001;
  if (l.ends_with("s")) return SvgStrToFloat(std::string_view(l).substr(0, l.size() - 1));
  return SvgStrToFloat(l);
}

// -1 stands for indefinite. A missing, zero, negative or unreadable count becomes 1, so "2.5"
// stays 2.5 and "" gives 1.
double SvgParseRepeat(std::string_view S) {
  const std::string l(TrimSv(Lower(S)));
  if (l == "indefinite") return -1;
  const double v = SvgStrToFloat(l);
  return v > 0 && std::isfinite(v) ? v : 1;
}

// Multiplies the duration by the repeat count, so dur 2s with repeatCount 3 gives 6. An indefinite
// count gives a single duration.
double SvgActiveDur(const TSvgNode& Node) {
  const double dur = SvgParseClock(Node.Attr("dur"), 0);
  const double rc = SvgParseRepeat(Node.Attr("repeatCount"));
  return rc > 0 ? dur * rc : dur;
}

namespace {

using TAnimIds = std::map<std::string, TSvgNode*>;

// Indexes animation elements by trimmed id, and emplace keeps the first of duplicate ids. Because
// only animation elements are indexed, a syncbase naming any other element resolves to never.
void CollectAnimIds(TSvgNode& Node, TAnimIds& Map) {
  if (IsAnimNode(Node.Tag)) {
    const std::string id(TrimSv(Node.Attr("id")));
    if (!id.empty()) Map.emplace(id, &Node);
  }
  for (auto& c : Node.Children) CollectAnimIds(*c, Map);
}

double ResolveBegin(TSvgNode& Node, const TAnimIds& Map);

// A token names another element's begin or end only when it starts like an identifier;
// "0.5s" and "-1.5s" are clock values.
bool IsSyncbase(std::string_view Token) {
  // The '.' test runs first, so an empty token returns false before Token[0] is read.
  if (Token.find('.') == std::string_view::npos) return false;
  const char c = Token[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Resolves one begin entry to seconds, or to kSvgNever. "a.end+1s" is a's begin plus its active
// duration plus one second; if a begins at 2 with dur 1 and repeatCount 2, that gives 5. Any kind
// other than "end" uses a's begin.
double ResolveBeginToken(std::string_view Token, const TAnimIds& Map) {
  const std::string_view t = TrimSv(Token);
  if (t.empty()) return kSvgNever;
  if (!IsSyncbase(t)) {
    if (svgtext::IEquals(t, "indefinite")) return kSvgNever;
    return SvgParseClock(t, kSvgNever);
  }
  const std::size_t dot = t.find('.');
  const std::string id(t.substr(0, dot));
  const std::string_view rest = t.substr(dot + 1);
  std::size_t off = std::string_view::npos;
  // The sign search starts at index 1 of the text after the dot, so the offset sign is looked for
  // only after the first character of the kind name.
  for (std::size_t k = 1; k < rest.size(); ++k)
    if (rest[k] == '+' || rest[k] == '-') {
      off = k;
      break;
    }
  const std::string kind = Lower(TrimSv(rest.substr(0, off)));
  const std::string_view offset = off == std::string_view::npos ? std::string_view() : TrimSv(rest.substr(off));
  const auto it = Map.find(id);
  if (it == Map.end()) return kSvgNever;
  // Recursion goes through ResolveBegin, which memoises results and breaks cycles.
  double base = ResolveBegin(*it->second, Map);
  if (base >= kSvgNever) return kSvgNever;
  if (kind == "end") base += SvgActiveDur(*it->second);
  return base + SvgParseClock(offset, 0);
}

// Memoised on the node. Only the first ';' entry sets the begin time, and an unresolvable entry
// counts as 0. BeginInProgress breaks cycles: with a.begin="b.end" and b.begin="a.end", resolving
// a reaches b, b's lookup of a returns never, so b begins at 0 and a at b's active duration.
double ResolveBegin(TSvgNode& Node, const TAnimIds& Map) {
  if (Node.BeginResolved) return Node.BeginTime;
  if (Node.BeginInProgress) return kSvgNever;
  Node.BeginInProgress = true;
  const std::string begin = Node.Attr("begin");
  double t = 0;
  if (!TrimSv(begin).empty()) {
    // CssSplitChar always returns at least one piece, so index 0 exists.
    t = ResolveBeginToken(CssSplitChar(begin, ';')[0], Map);
    if (t >= kSvgNever) t = 0;
  }
  Node.BeginTime = t;
  Node.BeginResolved = true;
  Node.BeginInProgress = false;
  return t;
}

void ResolveAllBegins(TSvgNode& Node, const TAnimIds& Map) {
  if (IsAnimNode(Node.Tag)) ResolveBegin(Node, Map);
  for (auto& c : Node.Children) ResolveAllBegins(*c, Map);
}

// Keeps the smallest positive time among begin entries after the first, across all animation
// elements; begin="0s;2s;4s" gives 2. RP stays 0 when no element lists more than one entry.
void ScanRestartPeriod(const TSvgNode& Node, const TAnimIds& Map, double& RP) {
  if (IsAnimNode(Node.Tag)) {
    const std::string begin = Node.Attr("begin");
    if (begin.find(';') != std::string::npos) {
      const auto pieces = CssSplitChar(begin, ';');
      for (std::size_t k = 1; k < pieces.size(); ++k) {
        const double t = ResolveBeginToken(pieces[k], Map);
        if (t > 0 && t < kSvgNever && (RP <= 0 || t < RP)) RP = t;
      }
    }
  }
  for (const auto& c : Node.Children) ScanRestartPeriod(*c, Map, RP);
}

// Gives the shared period RP to each animation element without repeatCount whose begin is a ';'
// list or names a syncbase, whether or not its own entries produced RP.
void AssignLoopPeriods(TSvgNode& Node, double RP) {
  if (IsAnimNode(Node.Tag) && !Node.HasAttr("repeatCount")) {
    const std::string begin = Node.Attr("begin");
    // A fractional clock value ("0.5s") holds a "." without naming anything.
    bool chained = begin.find(';') != std::string::npos;
    for (const std::string& piece : CssSplitChar(begin, ';'))
      if (IsSyncbase(TrimSv(piece))) chained = true;
    if (chained) Node.LoopPeriod = RP;
  }
  for (auto& c : Node.Children) AssignLoopPeriods(*c, RP);
}

}  // namespace

// Order matters. CSS animations are synthesised first, so the nodes they add take part in the
// later walks. Begin times are fixed before restart periods are scanned. Loop periods are assigned
// only when a restart time was found.
TSvgKeyframes PrepareAnimations(TSvgNode& Root) {
  TSvgKeyframes keyframes = PrepareCssAnimations(Root);
  TAnimIds ids;
  CollectAnimIds(Root, ids);
  ResolveAllBegins(Root, ids);
  double rp = 0;
  ScanRestartPeriod(Root, ids, rp);
  if (rp > 0) AssignLoopPeriods(Root, rp);
  return keyframes;
}

// Returns the latest time any animation in the subtree is active, and sets AnyAnim when it finds
// one. A loop period wins; a set ends at begin + dur; otherwise the end is begin + dur *
// repeatCount, so begin 1s, dur 2s, repeatCount 3 gives 7. An indefinite count gives dur alone,
// without begin.
double ScanAnimEnd(const TSvgNode& Node, bool& AnyAnim) {
  double end = 0;
  if (IsAnimNode(Node.Tag)) {
    AnyAnim = true;
    const double dur = SvgParseClock(Node.Attr("dur"), 0);
    if (Node.LoopPeriod > 0) {
      end = Node.LoopPeriod;
    } else if (Node.Tag == "set") {
      end = dur + Node.BeginTime;
    } else {
      const double rc = SvgParseRepeat(Node.Attr("repeatCount"));
      end = rc > 0 ? dur * rc + Node.BeginTime : dur;
    }
    // Catches non-finite results, such as those from a dur like "1e999s".
    if (!std::isfinite(end)) end = 0;
  }
  for (const auto& c : Node.Children) end = std::max(end, ScanAnimEnd(*c, AnyAnim));
  return end;
}

// ---- document ----

namespace {
// Depth-first search that stops at the first animation element IsFiniteAnim rejects.
bool HasEndlessAnim(const TSvgNode& Node) {
  if (IsAnimNode(Node.Tag) && !IsFiniteAnim(Node)) return true;
  for (const auto& c : Node.Children)
    if (HasEndlessAnim(*c)) return true;
  return false;
}
}  // namespace

// When parsing finds no element, FRoot is null and the other members keep their defaults.
// Animations are prepared before the durations are scanned, because ScanAnimEnd reads the begin
// times and loop periods that preparation sets.
TKwSvgDocument::TKwSvgDocument(std::string_view SvgSource) : FRoot(ParseSvg(SvgSource)) {
  if (!FRoot) return;
  FKeyframes = PrepareAnimations(*FRoot);
  bool any = false;
  FDuration = ScanAnimEnd(*FRoot, any);
  FFiniteDuration = ScanFiniteAnimEnd(*FRoot);
  FHasEndless = HasEndlessAnim(*FRoot);
  FHasAnim = any;
}

TKwSvgDocument::~TKwSvgDocument() = default;

// Gives zero by zero when there is no root or no usable size.
void TKwSvgDocument::GetOriginalSize(float& W, float& H) const {
  W = H = 0;
  if (FRoot) NaturalSize(*FRoot, W, H);
}

bool TKwSvgDocument::RenderAt(TBitmap32* Bmp, int TargetW, int TargetH, double TimeSec, TColor32 OverrideColor,
                              bool UseOverride, float Opacity, double LoopWrap) const {
  // Returns false without drawing when there is no tree, no bitmap, or a target side below 1.
  if (!FRoot || !Bmp || TargetW < 1 || TargetH < 1) return false;
  RenderSvgTree(*FRoot, *Bmp, TargetW, TargetH, TimeSec, OverrideColor, UseOverride, Opacity, LoopWrap);
  return true;
}

// Parses only to read the size; no styles or animations are prepared.
bool GetSvgOriginalSize(std::string_view SvgSource, float& W, float& H) {
  W = H = 0;
  const auto root = ParseSvg(SvgSource);
  return root && NaturalSize(*root, W, H);
}

// Parses and prepares a fresh tree on every call and draws it at time 0, discarding the returned
// keyframes. Preparing is needed even for a still image, because it also applies the style sheets.
bool RenderSvgToBitmap32(std::string_view SvgSource, TBitmap32* Bmp, int TargetW, int TargetH, TColor32 OverrideColor,
                         bool UseOverride, float Opacity) {
  if (!Bmp || TargetW < 1 || TargetH < 1) return false;
  const auto root = ParseSvg(SvgSource);
  if (!root) return false;
  PrepareAnimations(*root);
  RenderSvgTree(*root, *Bmp, TargetW, TargetH, 0, OverrideColor, UseOverride, Opacity);
  return true;
}

}  // namespace kw
