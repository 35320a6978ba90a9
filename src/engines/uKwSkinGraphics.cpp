/*
 * Parses one string of SVG path data into a flattened path and paints it onto a bitmap.
 * TPathReader is a cursor over the string that reads numbers, coordinate pairs and arc flags,
 * throwing when one is missing or malformed. RenderPath walks the commands, tracking the current
 * point, the subpath start and the last control point, and feeds moves, lines, curves and arcs to
 * FFlat. EndPath paints what FFlat holds with the selected fill and stroke and then clears it, at
 * each later M and at the end. SetPath repaints only when the text changes.
 */
#include "src/engines/uKwSkinGraphics.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/gfx/Blend.h"
#include "platform/rtl/SysUtils.h"
#include "src/engines/uKwSvgRender.h"

namespace kw {

namespace {

bool IsWS(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
// A character that can start a number means the previous command repeats with new arguments.
bool NumStart(char C) { return C == '+' || C == '-' || C == '.' || IsDigit(C); }

// Reads the numbers of one path string; every shortfall is an error.
class TPathReader {
 public:
  explicit TPathReader(std::string_view S) : FS(S) {}
  bool AtEnd() const { return FI >= FS.size(); }
  char Peek() const { return FS[FI]; }
  void Next() { ++FI; }
  void SkipWS() {
    while (FI < FS.size() && IsWS(FS[FI])) ++FI;
  }

  // Accepts a sign, digits, a fraction and an exponent only after some digit, so ".5" and "5." are
  // read; "-" or "." alone throws.
  double Number() {
    SkipWS();
    if (AtEnd()) throw Exception("No Data");
    const std::size_t st = FI;
    bool digits = false;
    if (FS[FI] == '+' || FS[FI] == '-') ++FI;
    auto run = [&] {
      while (FI < FS.size() && IsDigit(FS[FI])) ++FI, digits = true;
    };
    run();
    if (FI < FS.size() && FS[FI] == '.') ++FI, run();
    if (digits && FI < FS.size() && (FS[FI] == 'e' || FS[FI] == 'E')) {
      ++FI;
      if (FI < FS.size() && (FS[FI] == '+' || FS[FI] == '-')) ++FI;
      run();
    }
    // At least one character, so a failed read still names the character it stopped on.
    const std::string token(FS.substr(st, std::max<std::size_t>(FI - st, 1)));
    if (!digits) throw EConvertError(Format("'%s' is not a valid floating point value", token));
    return SvgStrToFloat(token);
  }

  // A coordinate pair: the two numbers may be parted by white space and commas.
  TFloatPoint Pair() {
    const double x = Number();
    while (FI < FS.size() && (IsWS(FS[FI]) || FS[FI] == ',')) ++FI;
    return {x, Number()};
  }

  // An arc flag: one character, set when it is "1".
  bool Flag() {
    while (FI < FS.size() && (IsWS(FS[FI]) || FS[FI] == ',')) ++FI;
    if (AtEnd()) throw Exception("No Data");
    // Exactly one character is taken, so "11" gives two flags; anything but '1' reads as false.
    return FS[FI++] == '1';
  }

 private:
  std::string_view FS;
  std::size_t FI = 0;
};

}  // namespace

TKwSVGPathRenderer::TKwSVGPathRenderer(TBitmap32* Bitmap) : FBitmap(Bitmap), FFlat(0.2) {}

void TKwSVGPathRenderer::SetPath(const std::string& Value) {
  // The same text is not drawn again.
  if (FPath == Value) return;
  FPath = Value;
  Refresh();
}

void TKwSVGPathRenderer::Refresh() { RenderPath(FPath); }

void TKwSVGPathRenderer::EndPath() {
  const auto& polys = FFlat.GetPath();
  if (FBitmap && !polys.empty()) {
    // The fill blends FAlpha into the fill colour with non-zero winding; the stroke uses the
    // stroke colour and width without FAlpha.
    if (FColors.Contains(pcFill)) PolyPolygonFS(*FBitmap, polys, kw::SetAlpha(Color32(FFillColor), FAlpha), pfWinding);
    if (FColors.Contains(pcStroke)) {
      TStrokeStyle stroke;
      stroke.Width = FStrokeWidth;
      RasterizePolyPolygon(*FBitmap, polys, FFlat.GetClosed(), TFillStyle::Solid(Color32(FStrokeColor)), pfWinding,
                           &stroke, true);
    }
  }
  // Cleared even when nothing was drawn, so the next subpath does not repeat these points.
  FFlat.Clear();
}

void TKwSVGPathRenderer::RenderPath(const std::string& Path) {
  TPathReader r(Path);
  r.SkipWS();
  // Empty or white-space-only text draws nothing and leaves FFlat untouched.
  if (r.AtEnd()) return;
  char cmd = r.Peek();
  if (cmd != 'M' && cmd != 'm') throw Exception(Format("Unknown first command (%s)", std::string(1, cmd)));
  r.Next();
  FFlat.Clear();
  // The first pair is absolute whatever the letter's case.
  TFloatPoint cur = r.Pair(), start = cur;
  FFlat.MoveTo(cur.X, cur.Y);
  // Numbers straight after a move are line-tos: relative after "m", absolute after "M".
  cmd = cmd == 'm' ? 'l' : 'L';
  TFloatPoint ctrl = cur;  // the last control point, for the smooth curves
  char last = 0;
  try {
    while (true) {
      r.SkipWS();
      if (r.AtEnd()) break;
      const char c = r.Peek();
      if (!NumStart(c)) {
        // strchr also matches the terminating '\0', which is why a '\0' character is rejected on
        // its own.
        if (!std::strchr("ACHLMQSTVZachlmqstvz", c) || c == 0)
          throw Exception(Format("Unknown command (%s)", std::string(1, c)));
        r.Next();
        if (c == 'Z' || c == 'z') {
          FFlat.ClosePath();
          // Z returns to the subpath start; numbers straight after it fall to the default case.
          cur = start;
          cmd = last = c;
        } else if (c == 'M' || c == 'm') {
          // A new move paints the previous subpath first.
          EndPath();
          TFloatPoint p = r.Pair();
          // A relative move counts from the current point, which after Z is the subpath start.
          if (c == 'm') p = {p.X + cur.X, p.Y + cur.Y};
          cur = start = p;
          FFlat.MoveTo(p.X, p.Y);
          cmd = c == 'm' ? 'l' : 'L';
          last = c;
        } else {
          cmd = c;
        }
        continue;
      }
      const bool rel = std::islower(static_cast<unsigned char>(cmd));
      auto abs = [&](TFloatPoint P) { return rel ? TFloatPoint{P.X + cur.X, P.Y + cur.Y} : P; };
      const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
      switch (up) {
        case 'L': cur = abs(r.Pair()), FFlat.LineTo(cur.X, cur.Y); break;
        case 'H': cur.X = r.Number() + (rel ? cur.X : 0), FFlat.LineTo(cur.X, cur.Y); break;
        case 'V': cur.Y = r.Number() + (rel ? cur.Y : 0), FFlat.LineTo(cur.X, cur.Y); break;
        case 'C':
        case 'S': {
          const bool smooth = up == 'S';
          const TFloatPoint c1 =
              smooth ? (last == 'C' || last == 'S' ? TFloatPoint{2 * cur.X - ctrl.X, 2 * cur.Y - ctrl.Y} : cur)
                     : abs(r.Pair());
          const TFloatPoint c2 = abs(r.Pair()), p = abs(r.Pair());
          FFlat.CurveTo(c1.X, c1.Y, c2.X, c2.Y, p.X, p.Y);
          ctrl = c2, cur = p;
          break;
        }
        case 'Q':
        case 'T': {
          const TFloatPoint c1 =
              up == 'T' ? (last == 'Q' || last == 'T' ? TFloatPoint{2 * cur.X - ctrl.X, 2 * cur.Y - ctrl.Y} : cur)
                        : abs(r.Pair());
          const TFloatPoint p = abs(r.Pair());
          FFlat.ConicTo(c1.X, c1.Y, p.X, p.Y);
          ctrl = c1, cur = p;
          break;
        }
        case 'A': {
          // The radii and rotation are never made relative; only the end point is.
          const TFloatPoint radii = r.Pair();
          const double rotation = r.Number();
          const bool large = r.Flag(), sweep = r.Flag();
          const TFloatPoint p = abs(r.Pair());
          BuildSvgArc(FFlat, cur.X, cur.Y, radii.X, radii.Y, rotation, large, sweep, p.X, p.Y);
          cur = p;
          break;
        }
        default: throw Exception(Format("Unknown command (%s)", std::string(1, c)));  // numbers after "Z"
      }
      // Kept in upper case, so S and T reflect after relative curves as well.
      last = up;
    }
  } catch (...) {
    // The partial path is dropped; subpaths already painted at an earlier move stay on the bitmap.
    FFlat.Clear();
    throw;
  }
  // Paints the last subpath.
  EndPath();
}

}  // namespace kw
