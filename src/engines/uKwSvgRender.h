#pragma once
// The package's own SVG engine for icon-sized drawings.
//
//   document model ...... TSvgNode, TKwSvgDocument
//   tag scanner ......... ParseSvg (no XML library; tolerant, never reports syntax errors)
//   value parsers ....... numbers, lengths, colours, transforms, view box
//   style sheets ........ Css* (rules, keyframe blocks, simple selectors)
//   animation model ..... begin times, loop periods and the document's duration
//   renderer ............ RenderSvgTree, RenderNode, geometry builders, FlattenSvgPathData
//
// Text is UTF-8 throughout; everything the scanner looks at is ASCII, so multi-byte
// characters pass through attribute values untouched.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Types.h"

namespace kw {

// ---- document model ----

struct TSvgAttr {
  std::string Name;
  std::string Value;
};

// One element. Attribute names keep their case but every lookup ignores it; an empty value
// is the same as an absent attribute.
class TSvgNode {
 public:
  std::string Tag;  // local name, lower case
  std::vector<TSvgAttr> Attrs;
  std::string Text;  // raw CSS of a "style" element, empty elsewhere
  std::vector<std::unique_ptr<TSvgNode>> Children;
  // Animation state, written by the preparation passes.
  double BeginTime = 0;
  bool BeginResolved = false;
  bool BeginInProgress = false;
  double LoopPeriod = 0;

  std::string Attr(std::string_view Name) const;
  bool HasAttr(std::string_view Name) const;
  // Replaces the first entry of that name; an empty value removes it.
  void SetAttr(std::string_view Name, std::string Value);
};

// x' = a*x + c*y + e, y' = b*x + d*y + f
struct TSvgMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// Pulls numbers one after the other out of an attribute value. Pos is 0-based.
struct TNumScanner {
  std::string_view S;
  std::size_t Pos = 0;
  std::size_t Len = 0;
};

using TSvgKeyframes = std::map<std::string, std::string>;  // @keyframes name -> block text

class TKwSvgDocument {
 public:
  explicit TKwSvgDocument(std::string_view SvgSource);
  ~TKwSvgDocument();
  bool IsValid() const { return FRoot != nullptr; }
  bool HasAnimation() const { return FHasAnim; }
  double Duration() const { return FDuration; }
  const TSvgNode* GetRoot() const { return FRoot.get(); }
  const TSvgKeyframes& GetKeyframes() const { return FKeyframes; }
  void GetOriginalSize(float& W, float& H) const;
  bool RenderAt(TBitmap32* Bmp, int TargetW, int TargetH, double TimeSec, TColor32 OverrideColor, bool UseOverride,
                float Opacity) const;

 private:
  std::unique_ptr<TSvgNode> FRoot;
  double FDuration = 0;
  bool FHasAnim = false;
  TSvgKeyframes FKeyframes;
};

// ---- scanner and document-level functions ----

// The root element, or null when the text holds none. A second top-level element (after the
// root was closed) is dropped with its subtree.
std::unique_ptr<TSvgNode> ParseSvg(std::string_view Src);
std::string StripNS(std::string_view S);
std::string DecodeEntities(std::string_view S);
bool GetSvgOriginalSize(std::string_view SvgSource, float& W, float& H);
bool RenderSvgToBitmap32(std::string_view SvgSource, TBitmap32* Bmp, int TargetW, int TargetH,
                         TColor32 OverrideColor = 0, bool UseOverride = false, float Opacity = 1);

// ---- value parsers ----

double SvgStrToFloat(std::string_view S);
void NumInit(TNumScanner& Scanner, std::string_view S);
bool NumNext(TNumScanner& Scanner, double& Value);
int SvgParseNums(std::string_view S, double* Arr, int High);
double ParseLen(std::string_view S);
struct TSvgViewBox {
  double X = 0, Y = 0, W = 0, H = 0;
};
bool GetViewBox(const TSvgNode& Root, TSvgViewBox& Box);
// Whether S names a colour; Color is opaque black unless one was read.
bool ParseSvgColor(std::string_view S, TColor32& Color);
TColor32 HslToColor32(double H, double S, double L);
int HexVal(char C);
TSvgMatrix ParseTransform(std::string_view S);
TSvgMatrix MatIdentity();
TSvgMatrix MatMul(const TSvgMatrix& M1, const TSvgMatrix& M2);
TSvgMatrix MatTranslate(double Tx, double Ty);
TSvgMatrix MatScale(double Sx, double Sy);
TSvgMatrix MatRotate(double Radians);

// ---- style sheets ----

struct TCssRule {
  std::string Selector;
  std::string Decls;
};
std::string CssStripComments(std::string_view S);
std::string CssCollectStyles(const TSvgNode& Root);
void CssParseAll(std::string_view Sheet, std::vector<TCssRule>& Rules, TSvgKeyframes& Keyframes);
// The text between the "{" at OpenPos and its partner; Next is the position after the "}".
std::string CssBlock(std::string_view S, std::size_t OpenPos, std::size_t& Next);
std::vector<std::string> CssSplitTopComma(std::string_view S);
std::vector<std::string> CssSplitChar(std::string_view S, char Sep);
std::vector<std::string> CssSplitWS(std::string_view S);
std::string CssGetDecl(std::string_view Decls, std::string_view Prop);
bool CssSelectorMatches(std::string_view Sel, const TSvgNode& Node);
bool CssMatchOne(std::string_view Sel, const TSvgNode& Node);
void CssApplyStaticDecls(TSvgNode& Elem, std::string_view Decls);
void CssApplyToTree(TSvgNode& Root, const std::vector<TCssRule>& Rules);
// Collects, parses and applies the tree's style sheets; returns the keyframe blocks.
TSvgKeyframes PrepareCssAnimations(TSvgNode& Root);

// ---- animation model (the timeline itself is evaluated elsewhere) ----

constexpr double kSvgNever = 1e18;
bool IsAnimNode(std::string_view Tag);
double SvgParseClock(std::string_view S, double Def);
double SvgParseRepeat(std::string_view S);
double SvgActiveDur(const TSvgNode& Node);
// Style sheets, then begin times and loop periods of every animation element.
TSvgKeyframes PrepareAnimations(TSvgNode& Root);
double ScanAnimEnd(const TSvgNode& Node, bool& AnyAnim);

// ---- renderer ----

struct TSvgContext {
  TSvgMatrix Matrix;
  TColor32 FillColor = 0xFF000000;
  bool HasFill = true;
  double FillOpacity = 1;
  double Opacity = 1;
  bool EvenOdd = false;
  double Time = 0;
  TColor32 StrokeColor = 0xFF000000;
  bool HasStroke = false;
  double StrokeOpacity = 1;
  double StrokeWidth = 1;
  std::string DashArray;
  double DashOffset = 0;
  int LineCap = 0;   // 0 butt, 1 round, 2 square
  int LineJoin = 0;  // 0 miter, 1 round, 2 bevel
  bool Visible = true;
};

// A shape's geometry: polylines with a closed flag each (strokes close only those).
struct TSvgPolys {
  TArrayOfArrayOfFloatPoint Points;
  std::vector<bool> Closed;
};

void RenderSvgTree(const TSvgNode& Root, TBitmap32& Bmp, int TargetW, int TargetH, double TimeSec,
                   TColor32 OverrideColor, bool UseOverride, float Opacity);
void RenderNode(TBitmap32& Bmp, const TSvgNode& Node, const TSvgContext& Parent, bool UseOverride,
                TColor32 OverrideColor);
void ApplyPaintAttrs(const TSvgNode& Node, TSvgContext& Ctx);
TColor32 ApplyAlpha(TColor32 Color, double Factor);
double MatrixScale(const TSvgMatrix& M);
void TransformPolys(TSvgPolys& Polys, const TSvgMatrix& M);
void FillPolys(TBitmap32& Bmp, const TSvgPolys& Polys, const TSvgContext& Ctx, bool UseOverride,
               TColor32 OverrideColor);
void StrokePolys(TBitmap32& Bmp, const TSvgPolys& Polys, const TSvgContext& Ctx, bool UseOverride,
                 TColor32 OverrideColor);
// Dash lengths from a "stroke-dasharray" value; empty when the line is drawn solid.
std::vector<double> ParseDashArray(std::string_view S);

// Geometry builders. Curves and arcs are flattened to the path's tolerance (user units).
void BuildPathData(TFlattenedPath& Path, std::string_view D);
void BuildRect(TFlattenedPath& Path, double X, double Y, double W, double H, double Rx, double Ry);
void BuildEllipse(TFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry);
void AddArc(TFlattenedPath& Path, double Cx, double Cy, double Rx, double Ry, double A0, double A1);
void BuildPoints(TFlattenedPath& Path, std::string_view S, bool Close);
void BuildSvgArc(TFlattenedPath& Path, double X1, double Y1, double Rx, double Ry, double PhiDeg, bool LargeArc,
                 bool Sweep, double X2, double Y2);
// The polylines of path data in path units, untransformed.
TArrayOfArrayOfFloatPoint FlattenSvgPathData(std::string_view D);

}  // namespace kw
