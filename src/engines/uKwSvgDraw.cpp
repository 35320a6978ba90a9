// The drawing side of the SVG engine: fitting, the tree walk with its inherited context,
// paint properties, geometry builders and the fills and strokes through the imaging layer.
//
//   geometry ........... BuildPathData, BuildSvgArc, BuildRect, BuildEllipse, AddArc, BuildPoints
//   paint .............. ApplyPaintAttrs, ParseDashArray, ApplyAlpha
//   drawing ............ TransformPolys, FillPolys, StrokePolys, RenderNode, RenderSvgTree
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "src/engines/uKwSvgRender.h"
#include "src/engines/uKwSvgUtil.h"

namespace kw {

using svgtext::Lower;
using svgtext::TrimSv;

namespace {

constexpr double kPi = std::numbers::pi;
// Largest distance, in device pixels, between a curve and the chords that stand for it.
constexpr double kPixelTolerance = 0.2;
// Segments of one flattened arc; far more than any visible size needs.
constexpr double kMaxArcSegments = 1024;

// Commas count as separators here just like whitespace, so "1,2" and "1 2" read the same way.
bool IsPathSep(char C) { return C == ' ' || C == ',' || C == '\t' || C == '\n' || C == '\r'; }
bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// Segments for Sweep radians of an arc of radius R so that no chord strays from the arc by
// more than the path's tolerance.
int ArcSegments(const TFlattenedPath& Path, double R, double Sweep, int Minimum) {
  // The tolerance comes from the path, so a path built with a finer tolerance gets more segments
  // for the same arc.
  const double tol = Path.GetTolerance();
  // A chord spanning angle step on radius R strays from the arc by R(1 - cos(step/2)), and setting
  // that equal to tol gives this step. For R=10 and tol=0.2, acos(0.98)≈0.2003, so step≈0.40 rad
  // and a full turn needs ceil(15.7)=16 segments. When R is no larger than tol, no chord can stray
  // further than tol, so quarter turns are used.
  const double step = R > tol ? 2 * std::acos(1 - tol / R) : kPi / 2;
  const double n = std::ceil(std::fabs(Sweep) / step);
  // A NaN sweep, or a zero step from a zero tolerance, makes n non-finite, and the caller's
  // minimum is used instead.
  if (!std::isfinite(n)) return Minimum;
  return static_cast<int>(std::clamp(n, double(Minimum), kMaxArcSegments));
}

// A group of Count numbers starting whenever one more number can be read; missing ones are 0.
// Flags (a bit mask over the group's indices) are single "0" or "1" characters, so they may
// touch the number that follows them ("a5 5 0 015 5").
bool ReadGroup(TNumScanner& Sc, double* Out, int Count, unsigned Flags = 0) {
  // Out must have room for Count values. Each index is read either as a flag or as an ordinary
  // number.
  for (int k = 0; k < Count; ++k) {
    bool ok;
    // Bit k marks index k as a flag. The arc command passes 0b11000, which marks indices 3 and 4,
    // the large-arc and sweep flags.
    if (Flags & (1u << k)) {
      while (Sc.Pos < Sc.Len && IsPathSep(Sc.S[Sc.Pos])) ++Sc.Pos;
      // Only one character is taken, so in "015" the two flags read 0 and 1 and the following
      // number starts at "5".
      ok = Sc.Pos < Sc.Len && (Sc.S[Sc.Pos] == '0' || Sc.S[Sc.Pos] == '1');
      if (ok)
        Out[k] = Sc.S[Sc.Pos++] - '0';
      else
        ok = NumNext(Sc, Out[k]);
    } else {
      ok = NumNext(Sc, Out[k]);
    }
    if (!ok) {
      // If not even the first number can be read, the caller's loop over repeated groups stops.
      if (k == 0) return false;
      // A group cut short is padded with zeros and still returned as a group.
      std::fill(Out + k, Out + Count, 0.0);
      return true;
    }
  }
  return true;
}

// Short-circuit: a lone trailing number fails the pair, which ends the caller's loop, and that
// number is dropped.
bool ReadPair(TNumScanner& Sc, double& X, double& Y) { return NumNext(Sc, X) && NumNext(Sc, Y); }

}  // namespace

// ---- geometry ----

void BuildSvgArc(TFlattenedPath& Path, double X1, double Y1, double Rx, double Ry, double PhiDeg, bool LargeArc,
                 bool Sweep, double X2, double Y2) {
  // An arc to its own start point draws nothing.
  if (X1 == X2 && Y1 == Y2) return;
  // Zero radius degenerates to a straight line to the end point.
  if (Rx == 0 || Ry == 0) {
    Path.LineTo(X2, Y2);
    return;
  }
  const double phi = PhiDeg * kPi / 180;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  // Half the chord is rotated into the ellipse's own axes, so the centre can be solved as if the
  // ellipse were axis-aligned.
  const double dx = (X1 - X2) / 2, dy = (Y1 - Y2) / 2;
  const double x1p = cphi * dx + sphi * dy, y1p = -sphi * dx + cphi * dy;
  Rx = std::fabs(Rx), Ry = std::fabs(Ry);
  // A lambda above 1 means the radii are too small to join the two points. Both radii are then
  // scaled by sqrt(lambda), which puts the centre at the chord midpoint. For example, radius 1
  // from (0,0) to (4,0) gives x1p=-2 and lambda=4, so both radii become 2.
  const double lambda = x1p * x1p / (Rx * Rx) + y1p * y1p / (Ry * Ry);
  if (lambda > 1) {
    const double s = std::sqrt(lambda);
    Rx *= s, Ry *= s;
  }
  const double rx2 = Rx * Rx, ry2 = Ry * Ry;
  // The max clamps a slightly negative rounding result after the radii were enlarged. The 1e-12
  // prevents division by zero when the rotated half-chord is zero.
  double coef = std::sqrt(std::max(0.0, rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) /
                          (rx2 * y1p * y1p + ry2 * x1p * x1p + 1e-12));
  // Two ellipses pass through both points, and this sign picks the centre that matches the
  // large-arc and sweep flags.
  if (LargeArc == Sweep) coef = -coef;
  const double cxp = coef * Rx * y1p / Ry, cyp = -coef * Ry * x1p / Rx;
  const double cx = cphi * cxp - sphi * cyp + (X1 + X2) / 2;
  const double cy = sphi * cxp + cphi * cyp + (Y1 + Y2) / 2;
  const double ux = (x1p - cxp) / Rx, uy = (y1p - cyp) / Ry;
  const double vx = (-x1p - cxp) / Rx, vy = (-y1p - cyp) / Ry;
  const double lu = std::max(std::hypot(ux, uy), 1e-12), lv = std::max(std::hypot(vx, vy), 1e-12);
  // The start angle is the direction from the centre to the start point in unit-circle space. Its
  // sign comes from uy, because acos alone only covers 0..π.
  double th1 = std::acos(std::clamp(ux / lu, -1.0, 1.0));
  if (uy < 0) th1 = -th1;
  double dth = std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0));
  // The cross product decides whether the raw angle runs counter-clockwise or clockwise.
  if (ux * vy - uy * vx < 0) dth = -dth;
  // The sweep flag fixes the direction: the angle is shifted by a full turn so its sign matches,
  // which may turn a short arc into the long way round.
  if (!Sweep && dth > 0) dth -= 2 * kPi;
  if (Sweep && dth < 0) dth += 2 * kPi;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(th1) || !std::isfinite(dth)) {
    Path.LineTo(X2, Y2);
    return;
  }
  // The larger radius sets the segment count, so the flatter axis is never under-sampled.
  const int n = ArcSegments(Path, std::max(Rx, Ry), dth, 2);
  // Only the interior points are generated. The start point is already the current point, and the
  // end point is added exactly below.
  for (int i = 1; i < n; ++i) {
    const double th = th1 + dth * i / n;
    const double ct = std::cos(th), st = std::sin(th);
    Path.LineTo(cx + Rx * ct * cphi - Ry * st * sphi, cy + Rx * ct * sphi + Ry * st * cphi);
  }
  // The last point is the end point itself, not its round-off.
  Path.LineTo(X2, Y2);
}

void BuildPathData(TFlattenedPath& Path, std::string_view D) {
  // cx,cy is the current point, sx,sy the start of the subpath that Z returns to, and kx,ky the
  // last control point that S and T reflect.
  double cx = 0, cy = 0, sx = 0, sy = 0, kx = 0, ky = 0;
  bool hasK = false;
  char prev = 0;
  TNumScanner sc;
  NumInit(sc, D);
  std::size_t i = 0;
  const std::size_t n = D.size();
  double v[7];
  while (i < n) {
    const char ch = D[i];
    if (IsPathSep(ch)) {
      ++i;
      continue;
    }
    const bool explicitCmd = IsAsciiLetter(ch);
    // A number with no letter before it repeats the previous command; prev stays 0 until a letter
    // appears.
    const char cmd = explicitCmd ? ch : prev;
    if (explicitCmd) prev = ch;
    // The scanner starts after the command letter, or at the number itself when the command is
    // implicit.
    sc.Pos = explicitCmd ? i + 1 : i;
    const bool rel = cmd >= 'a' && cmd <= 'z';
    // ox,oy only offset the first pair of M/m. The later pairs use the current point, which moves
    // after each pair.
    const double ox = rel ? cx : 0, oy = rel ? cy : 0;  // for the first pair of the command
    switch (cmd) {
      case 'M':
      case 'm': {
        double x = 0, y = 0;
        const bool any = NumNext(sc, x);
        if (any) NumNext(sc, y);
        if (!any && !explicitCmd) break;  // a stray character repeats nothing
        cx = x + ox, cy = y + oy;
        sx = cx, sy = cy;
        Path.MoveTo(cx, cy);
        // Extra pairs after a move are line segments. For example, "m 1 1 2 2" moves to (1,1) and
        // draws a line to (3,3).
        while (ReadPair(sc, x, y)) {
          if (rel) x += cx, y += cy;
          cx = x, cy = y;
          Path.LineTo(cx, cy);
        }
        hasK = false;
        break;
      }
      case 'L':
      case 'l': {
        double x, y;
        while (ReadPair(sc, x, y)) {
          if (rel) x += cx, y += cy;
          cx = x, cy = y;
          Path.LineTo(cx, cy);
          hasK = false;
        }
        break;
      }
      case 'H':
      case 'h':
      case 'V':
      case 'v': {
        const bool horz = cmd == 'H' || cmd == 'h';
        double t;
        while (NumNext(sc, t)) {
          if (horz)
            cx = rel ? cx + t : t;
          else
            cy = rel ? cy + t : t;
          Path.LineTo(cx, cy);
          hasK = false;
        }
        break;
      }
      case 'C':
      case 'c':
        // Each full or zero-padded group of six numbers is one cubic segment. For the relative
        // form, all three points are offset from the point where the segment starts.
        while (ReadGroup(sc, v, 6)) {
          const double bx = rel ? cx : 0, by = rel ? cy : 0;
          Path.CurveTo(v[0] + bx, v[1] + by, v[2] + bx, v[3] + by, v[4] + bx, v[5] + by);
          kx = v[2] + bx, ky = v[3] + by, hasK = true;
          cx = v[4] + bx, cy = v[5] + by;
        }
        break;
      case 'S':
      case 's':
        while (ReadGroup(sc, v, 4)) {
          const double bx = rel ? cx : 0, by = rel ? cy : 0;
          // The first control point is the previous one mirrored through the current point. With
          // current (10,0) and previous control (8,2), it becomes (12,-2). Without a previous
          // control point, it is the current point itself.
          const double x1 = hasK ? 2 * cx - kx : cx, y1 = hasK ? 2 * cy - ky : cy;
          Path.CurveTo(x1, y1, v[0] + bx, v[1] + by, v[2] + bx, v[3] + by);
          kx = v[0] + bx, ky = v[1] + by, hasK = true;
          cx = v[2] + bx, cy = v[3] + by;
        }
        break;
      case 'Q':
      case 'q':
        while (ReadGroup(sc, v, 4)) {
          const double bx = rel ? cx : 0, by = rel ? cy : 0;
          Path.ConicTo(v[0] + bx, v[1] + by, v[2] + bx, v[3] + by);
          kx = v[0] + bx, ky = v[1] + by, hasK = true;
          cx = v[2] + bx, cy = v[3] + by;
        }
        break;
      case 'T':
      case 't':
        while (ReadGroup(sc, v, 2)) {
          const double bx = rel ? cx : 0, by = rel ? cy : 0;
          const double x1 = hasK ? 2 * cx - kx : cx, y1 = hasK ? 2 * cy - ky : cy;
          Path.ConicTo(x1, y1, v[0] + bx, v[1] + by);
          // The derived control point is stored, so a chain of T commands keeps reflecting each
          // computed control point.
          kx = x1, ky = y1, hasK = true;
          cx = v[0] + bx, cy = v[1] + by;
        }
        break;
      case 'A':
      case 'a':
        while (ReadGroup(sc, v, 7, 0b11000)) {
          const double bx = rel ? cx : 0, by = rel ? cy : 0;
          // The flags are tested against zero, so a flag read as a number such as 2 still counts
          // as set.
          BuildSvgArc(Path, cx, cy, v[0], v[1], v[2], v[3] != 0, v[4] != 0, v[5] + bx, v[6] + by);
          cx = v[5] + bx, cy = v[6] + by;
          hasK = false;
        }
        break;
      case 'Z':
      case 'z':
        Path.ClosePath();
        // After closing, the current point returns to the subpath start, which is the base for
        // later relative commands.
        cx = sx, cy = sy;
        hasK = false;
        break;
      default: break;
    }
    // Always forward, so unknown letters and stray characters are passed over.
    i = std::max(sc.Pos, i + 1);
  }
}

void AddArc(TFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry, double A0, double A1) {
  // Both end angles are emitted (n+1 points) with LineTo, so the arc continues the current figure
  // rather than starting a new one.
  const int n = ArcSegments(Path, std::max(std::fabs(Rx), std::fabs(Ry)), A1 - A0, 2);
  for (int i = 0; i <= n; ++i) {
    const double a = A0 + (A1 - A0) * i / n;
    Path.LineTo(Cx + Rx * std::cos(a), Cy + Ry * std::sin(a));
  }
}

void BuildEllipse(TFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry) {
  Path.MoveTo(Cx + Rx, Cy);
  // At least 8 segments are used, so a tiny circle still comes out as an octagon rather than a
  // line or a triangle.
  const int n = ArcSegments(Path, std::max(Rx, Ry), 2 * kPi, 8);
  // The point at angle 2π is left out, because ClosePath joins the last point back to the starting
  // point (Cx+Rx, Cy).
  for (int i = 1; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    Path.LineTo(Cx + Rx * std::cos(a), Cy + Ry * std::sin(a));
  }
  Path.ClosePath();
}

void BuildRect(TFlattenedPath& Path, double X, double Y, double W, double H, double Rx, double Ry) {
  // The negated comparisons also treat NaN radii as absent, which gives a plain four-corner
  // rectangle.
  if (!(Rx > 0) && !(Ry > 0)) {
    Path.MoveTo(X, Y);
    Path.LineTo(X + W, Y);
    Path.LineTo(X + W, Y + H);
    Path.LineTo(X, Y + H);
    Path.ClosePath();
    return;
  }
  // If only one radius is positive, it is used for both.
  if (!(Rx > 0)) Rx = Ry;
  if (!(Ry > 0)) Ry = Rx;
  // Each radius is capped at half the side, so opposite corners meet and never cross.
  Rx = std::min(Rx, W / 2), Ry = std::min(Ry, H / 2);
  Path.MoveTo(X + Rx, Y);
  Path.LineTo(X + W - Rx, Y);
  // The corners are drawn top-right, bottom-right, bottom-left, then top-left. Each corner covers
  // a quarter-turn of angles in y-down space, starting at -π/2.
  AddArc(Path, X + W - Rx, Y + Ry, Rx, Ry, -kPi / 2, 0);
  Path.LineTo(X + W, Y + H - Ry);
  AddArc(Path, X + W - Rx, Y + H - Ry, Rx, Ry, 0, kPi / 2);
  Path.LineTo(X + Rx, Y + H);
  AddArc(Path, X + Rx, Y + H - Ry, Rx, Ry, kPi / 2, kPi);
  Path.LineTo(X, Y + Ry);
  AddArc(Path, X + Rx, Y + Ry, Rx, Ry, kPi, 3 * kPi / 2);
  Path.ClosePath();
}

void BuildPoints(TFlattenedPath& Path, std::string_view S, bool Close) {
  TNumScanner sc;
  NumInit(sc, S);
  double x, y;
  bool first = true;
  // Points are read in pairs, so an odd trailing coordinate is ignored. The first pair starts the
  // figure.
  while (ReadPair(sc, x, y)) {
    if (first)
      Path.MoveTo(x, y);
    else
      Path.LineTo(x, y);
    first = false;
  }
  // A list with no complete pair produces no figure, so there is nothing to close.
  if (Close && !first) Path.ClosePath();
}

TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view D) {
  if (TrimSv(D).empty()) return {};
  // The tolerance here is a fixed 0.1 in path units, unlike rendering, where it is scaled to
  // device pixels.
  TFlattenedPath path(0.1);
  BuildPathData(path, D);
  return path.GetPath();
}

// ---- paint ----

namespace {

// The declarations of an inline "style" attribute, in order.
std::vector<std::pair<std::string, std::string>> InlineStyle(const TSvgNode& Node) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string style = Node.Attr("style");
  if (style.empty()) return out;
  // Pieces without a colon are skipped. Names are lower-cased, and values keep their case with any
  // !important marker removed.
  for (const std::string& piece : CssSplitChar(style, ';')) {
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos) continue;
    out.emplace_back(Lower(TrimSv(std::string_view(piece).substr(0, colon))),
                     svgtext::StripImportant(std::string_view(piece).substr(colon + 1)));
  }
  return out;
}

// fill and stroke: a colour, "none", a url() reference with its fallback, or "inherit".
void SetPaint(std::string_view V, bool& Has, TColor32& Color) {
  std::string_view t = TrimSv(V);
  const std::string l = Lower(t);
  // An inherit value leaves the flag and colour unchanged.
  if (l == "inherit") return;  // the context already holds the parent's paint
  if (l.starts_with("url(")) {
    // Gradients and patterns are not drawn: the fallback colour stands in, else nothing.
    const std::size_t close = t.find(')');
    t = close == std::string_view::npos ? std::string_view() : TrimSv(t.substr(close + 1));
    TColor32 c;
    Has = ParseSvgColor(t, c);
    if (Has) Color = c;
    return;
  }
  if (l == "none" || l == "transparent") {
    Has = false;
    return;
  }
  TColor32 c;
  // A colour that cannot be parsed leaves the inherited paint as it was.
  if (ParseSvgColor(t, c)) {
    Has = true;
    Color = c;
  }
}

double StripPxNumber(std::string_view V) {
  std::string l = Lower(TrimSv(V));
  // Only a "px" suffix is removed, so "2px" and "2" give the same width.
  if (l.ends_with("px")) l.resize(l.size() - 2);
  return SvgStrToFloat(l);
}

void SetProp(TSvgContext& Ctx, std::string_view Key, std::string_view V) {
  const std::string lv = Lower(TrimSv(V));
  if (Key == "fill") {
    SetPaint(V, Ctx.HasFill, Ctx.FillColor);
  } else if (Key == "fill-opacity") {
    Ctx.FillOpacity = SvgStrToFloat(TrimSv(V));
  } else if (Key == "fill-rule") {
    Ctx.EvenOdd = lv == "evenodd";
  } else if (Key == "stroke") {
    SetPaint(V, Ctx.HasStroke, Ctx.StrokeColor);
  } else if (Key == "stroke-opacity") {
    Ctx.StrokeOpacity = SvgStrToFloat(TrimSv(V));
  } else if (Key == "stroke-width") {
    Ctx.StrokeWidth = StripPxNumber(V);
  } else if (Key == "stroke-dasharray") {
    Ctx.DashArray = lv == "none" ? std::string() : std::string(TrimSv(V));
  } else if (Key == "stroke-dashoffset") {
    Ctx.DashOffset = StripPxNumber(V);
  } else if (Key == "stroke-linecap") {
    Ctx.LineCap = lv == "round" ? 1 : lv == "square" ? 2 : 0;
  } else if (Key == "stroke-linejoin") {
    Ctx.LineJoin = lv == "round" ? 1 : lv == "bevel" ? 2 : 0;
  } else if (Key == "opacity") {
    // Opacity is multiplied into the inherited value, while every other property replaces it. A
    // group at 0.5 holding an element at 0.5 draws at 0.25.
    Ctx.Opacity *= SvgStrToFloat(TrimSv(V));
  } else if (Key == "visibility") {
    // Any other visibility value keeps the inherited state.
    if (lv == "hidden" || lv == "collapse") Ctx.Visible = false;
    if (lv == "visible") Ctx.Visible = true;
  }
}

// This is the set of presentation attributes read from an element, and also the order in which
// they are applied.
constexpr std::string_view kPaintProps[] = {
    "fill",           "fill-opacity",    "fill-rule",        "stroke",
    "stroke-opacity", "stroke-width",    "stroke-dasharray", "stroke-dashoffset",
    "stroke-linecap", "stroke-linejoin", "opacity",          "visibility",
};

}  // namespace

void ApplyPaintAttrs(const TSvgNode& Node, TSvgContext& Ctx) {
  // Each property is set once per element: inline style replaces the attribute (or the
  // style-sheet value written into it) instead of being applied on top of it, so
  // multiplying properties such as opacity are not applied twice.
  std::vector<std::pair<std::string, std::string>> props;
  // Attributes that are missing or blank are not collected, so they leave the inherited value
  // alone.
  for (std::string_view name : kPaintProps) {
    std::string v = Node.Attr(name);
    if (!TrimSv(v).empty()) props.emplace_back(std::string(name), std::move(v));
  }
  // An inline declaration takes over the attribute's slot. A declaration with an empty value
  // therefore hides the attribute, and neither one is applied.
  for (auto& decl : InlineStyle(Node)) {
    auto it = std::find_if(props.begin(), props.end(), [&](const auto& p) { return p.first == decl.first; });
    if (it != props.end())
      it->second = std::move(decl.second);
    else
      props.push_back(std::move(decl));
  }
  for (const auto& [key, value] : props)
    if (!TrimSv(value).empty()) SetProp(Ctx, key, value);
}

std::vector<double> ParseDashArray(std::string_view S) {
  std::string t(S);
  // Commas become spaces, so "5,3" and "5 3" parse alike. At most 31 values are read into the
  // buffer.
  std::replace(t.begin(), t.end(), ',', ' ');
  double v[32];
  const int n = SvgParseNums(t, v, 31);
  double sum = 0;
  for (int k = 0; k < n; ++k) {
    if (!(v[k] >= 0) || !std::isfinite(v[k])) return {};  // negative lengths: the list is void
    sum += v[k];
  }
  // A pattern of nothing, or an odd list that cannot be doubled into the store, draws solid.
  if (n == 0 || !(sum > 0) || !std::isfinite(sum) || (n % 2 && n > 16)) return {};
  std::vector<double> dashes(v, v + n);
  // An odd list is repeated to make an even one, so "5 3 2" becomes "5 3 2 5 3 2" and dashes and
  // gaps keep alternating.
  if (n % 2) dashes.insert(dashes.end(), v, v + n);
  return dashes;
}

TColor32 ApplyAlpha(TColor32 Color, double Factor) {
  // The top byte is the alpha. With alpha 255 and factor 0.5, 127.5 rounds to 128 under the
  // default round-to-nearest-even mode. A NaN factor falls to 0 on the next line.
  double n = std::nearbyint(double(Color >> 24) / 255 * Factor * 255);
  if (!(n > 0)) n = 0;
  if (n > 255) n = 255;
  return (Color & 0x00FFFFFF) | static_cast<TColor32>(n) << 24;
}

double MatrixScale(const TSvgMatrix& M) {
  // The square root of the determinant is the geometric mean of the axis scales: scale(2,8) gives
  // det 16 and a factor of 4. Singular or non-finite matrices give 1, so widths are left unscaled.
  const double det = std::fabs(M.a * M.d - M.b * M.c);
  return det > 0 && std::isfinite(det) ? std::sqrt(det) : 1;
}

void TransformPolys(TSvgPolys& Polys, const TSvgMatrix& M) {
  for (auto& poly : Polys.Points)
    for (TFloatPoint& p : poly) {
      const double x = p.X, y = p.Y;
      // Single precision, as the rasteriser's points are stored.
      p.X = static_cast<float>(M.a * x + M.c * y + M.e);
      p.Y = static_cast<float>(M.b * x + M.d * y + M.f);
    }
}

void FillPolys(TBitmap32& Bmp, const TSvgPolys& Polys, const TSvgContext& Ctx, bool UseOverride,
               TColor32 OverrideColor) {
  if (!Ctx.HasFill || Polys.Points.empty()) return;
  // An override colour replaces only the colour; fill-opacity and opacity still apply to it.
  const TColor32 c = ApplyAlpha(UseOverride ? OverrideColor : Ctx.FillColor, Ctx.FillOpacity * Ctx.Opacity);
  if ((c >> 24) == 0) return;
  // The evenodd rule maps to alternate filling; every other case uses nonzero winding.
  RasterizePolyPolygon(Bmp, Polys.Points, {}, TFillStyle::Solid(c), Ctx.EvenOdd ? pfAlternate : pfWinding, nullptr,
                       true);
}

void StrokePolys(TBitmap32& Bmp, const TSvgPolys& Polys, const TSvgContext& Ctx, bool UseOverride,
                 TColor32 OverrideColor) {
  // A width of zero (or less) turns the stroke off.
  if (!Ctx.HasStroke || Polys.Points.empty() || !(Ctx.StrokeWidth > 0)) return;
  const TColor32 c = ApplyAlpha(UseOverride ? OverrideColor : Ctx.StrokeColor, Ctx.StrokeOpacity * Ctx.Opacity);
  if ((c >> 24) == 0) return;
  const double k = MatrixScale(Ctx.Matrix);
  TStrokeStyle style;
  // The stroke width is in user units, so it is scaled to pixels with the matrix. The width never
  // drops below 0.2 px, so thin strokes stay visible.
  style.Width = std::max(Ctx.StrokeWidth * k, 0.2);
  style.End = Ctx.LineCap == 1 ? esRound : Ctx.LineCap == 2 ? esSquare : esButt;
  style.Join = Ctx.LineJoin == 1 ? jsRound : Ctx.LineJoin == 2 ? jsBevel : jsMiter;
  // The miter limit is fixed at 4, the SVG default; stroke-miterlimit is not read.
  style.MiterLimit = 4;
  std::vector<double> dashes = TrimSv(Ctx.DashArray).empty() ? std::vector<double>() : ParseDashArray(Ctx.DashArray);
  if (!dashes.empty()) {
    double period = 0, length = 0;
    // Dash lengths are scaled to pixels in place, and period collects the scaled length of one
    // full pattern.
    for (double& d : dashes) period += d *= k;
    for (const auto& poly : Polys.Points)
      for (std::size_t i = 1; i < poly.size(); ++i)
        length += std::hypot(poly[i].X - poly[i - 1].X, poly[i].Y - poly[i - 1].Y);
    // Dashes so fine that there would be more of them than pixels along the line look solid.
    if (length / period > 4 * (Bmp.GetWidth() + Bmp.GetHeight()) + 64) dashes.clear();
  }
  if (dashes.empty()) {
    RasterizePolyPolygon(Bmp, Polys.Points, Polys.Closed, TFillStyle::Solid(c), pfWinding, &style, true);
    return;
  }
  // All dashes of the shape are one stroke, so overlapping dashes are not painted twice.
  TArrayOfArrayOfFloatPoint all;
  for (std::size_t i = 0; i < Polys.Points.size(); ++i) {
    const bool closed = i < Polys.Closed.size() && Polys.Closed[i];
    // The dash offset is scaled the same way as the dashes. A closed figure is dashed around its
    // closing edge too.
    for (auto& d : BuildDashedLine(Polys.Points[i], dashes, Ctx.DashOffset * k, closed)) all.push_back(std::move(d));
  }
  RasterizePolyPolygon(Bmp, all, {}, TFillStyle::Solid(c), pfWinding, &style, true);
}

// ---- drawing ----

namespace {

double NumAttr(const TSvgNode& Node, std::string_view Name) { return SvgStrToFloat(TrimSv(Node.Attr(Name))); }

// The geometry of a shape element in user units; false for elements that are no shape.
bool BuildShape(const TSvgNode& Node, TFlattenedPath& Path, bool& OpenShape) {
  const std::string& tag = Node.Tag;
  OpenShape = false;
  if (tag == "path") {
    BuildPathData(Path, Node.Attr("d"));
  } else if (tag == "rect") {
    // A rectangle with zero or negative size still counts as a shape, but it contributes no
    // geometry and so draws nothing.
    const double w = NumAttr(Node, "width"), h = NumAttr(Node, "height");
    if (w > 0 && h > 0)
      BuildRect(Path, NumAttr(Node, "x"), NumAttr(Node, "y"), w, h, NumAttr(Node, "rx"), NumAttr(Node, "ry"));
  } else if (tag == "circle") {
    const double r = NumAttr(Node, "r");
    if (r > 0) BuildEllipse(Path, NumAttr(Node, "cx"), NumAttr(Node, "cy"), r, r);
  } else if (tag == "ellipse") {
    const double rx = NumAttr(Node, "rx"), ry = NumAttr(Node, "ry");
    if (rx > 0 && ry > 0) BuildEllipse(Path, NumAttr(Node, "cx"), NumAttr(Node, "cy"), rx, ry);
  } else if (tag == "polygon") {
    BuildPoints(Path, Node.Attr("points"), true);
  } else if (tag == "polyline") {
    BuildPoints(Path, Node.Attr("points"), false);
    // A polyline or line is marked open, so it is not closed even when its points come back to the
    // start.
    OpenShape = true;
  } else if (tag == "line") {
    Path.MoveTo(NumAttr(Node, "x1"), NumAttr(Node, "y1"));
    Path.LineTo(NumAttr(Node, "x2"), NumAttr(Node, "y2"));
    OpenShape = true;
  } else {
    return false;
  }
  return true;
}

bool DisplayNone(const TSvgNode& Node) {
  std::string display = Node.Attr("display");
  const std::string style = Node.Attr("style");
  if (!style.empty()) {
    const std::string decl = CssGetDecl(style, "display");
    // An inline display declaration wins over the attribute. Because the caller returns before
    // visiting children, "none" hides the whole subtree.
    if (!decl.empty()) display = svgtext::StripImportant(decl);
  }
  return Lower(TrimSv(display)) == "none";
}

}  // namespace

namespace {

// Node with this frame's animated attributes written in. An animated value also replaces
// the property in the inline style, which would otherwise win over it.
void ApplyOverrides(const TSvgNode& Node, const TSvgOverrides& Ov, TSvgNode& Out) {
  Out.Tag = Node.Tag;
  // Only the tag and attributes are copied; the caller keeps using the original node's children.
  Out.Attrs = Node.Attrs;
  for (const TSvgAttr& a : Ov) Out.SetAttr(a.Name, a.Value);
  const std::string style = Out.Attr("style");
  if (style.empty()) return;
  std::string kept;
  for (const std::string& piece : CssSplitChar(style, ';')) {
    const std::size_t colon = piece.find(':');
    // A declaration is dropped when its property has a non-empty animated value. For example, with
    // fill animated, "fill:red;opacity:.5" becomes "opacity:.5".
    if (colon != std::string::npos && !SvgOverrideGet(Ov, TrimSv(std::string_view(piece).substr(0, colon))).empty())
      continue;
    if (!kept.empty()) kept += ';';
    kept += piece;
  }
  Out.SetAttr("style", kept);
}

}  // namespace

void RenderNode(TBitmap32& Bmp, const TSvgNode& Original, const TSvgContext& Parent, bool UseOverride,
                TColor32 OverrideColor) {
  // Animated attributes are read through a copy of the element's attributes for this frame;
  // its children are still the element's own.
  TSvgNode animated;
  const TSvgNode* attrs = &Original;
  TSvgMatrix animMatrix;
  bool hasAnimMatrix = false;
  if (HasAnimChildren(Original)) {
    TSvgOverrides ov;
    // Time and loop wrapping come from the context, so every node in one frame is evaluated at the
    // same moment.
    ApplyNodeAnimations(Original, ov, animMatrix, hasAnimMatrix, Parent.Time, Parent.LoopWrap);
    if (!ov.empty()) {
      ApplyOverrides(Original, ov, animated);
      attrs = &animated;
    }
  }
  const TSvgNode& Node = *attrs;
  if (DisplayNone(Node)) return;
  TSvgContext ctx = Parent;
  const std::string transform = Node.Attr("transform");
  // The element's transform is multiplied on the right, so it acts in the element's own
  // coordinates before the parent's matrix.
  if (!transform.empty()) ctx.Matrix = MatMul(ctx.Matrix, ParseTransform(transform));
  // Animated transforms add to the static one.
  if (hasAnimMatrix) ctx.Matrix = MatMul(ctx.Matrix, animMatrix);
  ApplyPaintAttrs(Node, ctx);
  const std::string& tag = Node.Tag;
  // Containers pass their context to their children and draw nothing themselves. This happens
  // before the visibility test, so a hidden group's child can set itself visible again.
  if (tag == "g" || tag == "svg" || tag == "a") {
    for (const auto& child : Original.Children) RenderNode(Bmp, *child, ctx, UseOverride, OverrideColor);
    return;
  }
  if (!ctx.Visible) return;
  const double k = MatrixScale(ctx.Matrix);
  // The tolerance is set in user units so that it equals 0.2 device pixels: with a scale of 4 it
  // is 0.05. The floor keeps huge scales from asking for an endless number of segments.
  TFlattenedPath path(std::max(kPixelTolerance / k, 2e-6));
  bool open;
  if (!BuildShape(Node, path, open)) return;
  TSvgPolys polys;
  polys.Points = path.GetPath();
  polys.Closed = path.GetClosed();
  if (open) std::fill(polys.Closed.begin(), polys.Closed.end(), false);
  // A figure of one point covers nothing.
  for (std::size_t i = polys.Points.size(); i-- > 0;)
    if (polys.Points[i].size() < 2) {
      polys.Points.erase(polys.Points.begin() + std::ptrdiff_t(i));
      polys.Closed.erase(polys.Closed.begin() + std::ptrdiff_t(i));
    }
  if (polys.Points.empty()) return;
  TransformPolys(polys, ctx.Matrix);
  // The fill is drawn before the stroke, so the stroke lies on top.
  FillPolys(Bmp, polys, ctx, UseOverride, OverrideColor);
  StrokePolys(Bmp, polys, ctx, UseOverride, OverrideColor);
}

void RenderSvgTree(const TSvgNode& Root, TBitmap32& Bmp, int TargetW, int TargetH, double TimeSec,
                   TColor32 OverrideColor, bool UseOverride, float Opacity, double LoopWrap) {
  Bmp.SetSize(TargetW, TargetH);
  Bmp.SetDrawMode(dmBlend);
  Bmp.Clear(0);
  TSvgViewBox vb;
  // Without a usable viewBox, the root's width and height act as the viewBox. If those are missing
  // too, the target size does, which maps one unit to one pixel.
  if (!GetViewBox(Root, vb) || !(vb.W > 0) || !(vb.H > 0)) {
    vb.X = vb.Y = 0;
    vb.W = ParseLen(Root.Attr("width"));
    vb.H = ParseLen(Root.Attr("height"));
    if (!(vb.W > 0)) vb.W = TargetW;
    if (!(vb.H > 0)) vb.H = TargetH;
  }
  // The smaller ratio keeps the aspect ratio, and the image is centred along the other axis. For a
  // 200×100 target and a 100×100 viewBox, s=1 and the image shifts 50 px right.
  const double s = std::min(TargetH / vb.H, TargetW / vb.W);
  if (!std::isfinite(s) || !(s > 0) || !std::isfinite(vb.X) || !std::isfinite(vb.Y)) return;
  TSvgContext ctx;
  // The matrices apply right to left: the viewBox origin moves to zero, then everything is scaled,
  // then centred.
  ctx.Matrix = MatMul(MatMul(MatTranslate((TargetW - s * vb.W) / 2, (TargetH - s * vb.H) / 2), MatScale(s, s)),
                      MatTranslate(-vb.X, -vb.Y));
  // The overall opacity seeds the context, so it multiplies with every element's own opacity.
  ctx.Opacity = Opacity;
  ctx.Time = TimeSec;
  ctx.LoopWrap = LoopWrap;
  RenderNode(Bmp, Root, ctx, UseOverride, OverrideColor);
}

}  // namespace kw
