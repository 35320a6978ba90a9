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
                float Opacity, double LoopWrap = 0) const;
  // The end of the last animation that ends by itself: where a looping player restarts those.
  double FiniteDuration() const { return FFiniteDuration; }
  // Whether an animation repeats forever or loops with a restart chain.
  bool HasEndlessAnimation() const { return FHasEndless; }

 private:
  std::unique_ptr<TSvgNode> FRoot;
  double FDuration = 0;
  double FFiniteDuration = 0;
  bool FHasEndless = false;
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

// ---- animation timeline (uKwSvgAnim.cpp) ----
//
// Stateless per frame: an animation element is evaluated at an absolute time from its
// attributes into attribute overrides and a transform for its parent element.

// Attribute overrides of one element for one frame: lookup ignores case, an empty value
// removes the entry.
using TSvgOverrides = std::vector<TSvgAttr>;
std::string SvgOverrideGet(const TSvgOverrides& Ov, std::string_view Name);
void SvgOverrideSet(TSvgOverrides& Ov, std::string_view Name, std::string Value);

bool IsColorAttr(std::string_view Name);
// Pieces at ";", trimmed, empty pieces kept.
void SplitSemi(std::string_view S, std::vector<std::string>& List);
// Shortest text that reads back to D through SvgStrToFloat ("." separator, no locale).
std::string SvgNumToStr(double D);
double CubicBezierEase(double X, double X1, double Y1, double X2, double Y2);
std::string LerpColorStr(std::string_view A, std::string_view B, double F);
// Colours blend per channel; number lists (dash arrays, points, path data) blend number by
// number when both hold the same numbers between the same words, and switch from A to B at
// the end of the segment otherwise.
std::string InterpValueStr(std::string_view A, std::string_view B, std::string_view AttrName, double F);
bool BuildAnimValues(const TSvgNode& Node, std::string_view BaseVal, std::vector<std::string>& List);
bool AnimFraction(const TSvgNode& Node, int ValueCount, double TimeSec, bool& Active, int& SegA, int& SegB,
                  double& LocalF);
void EvalAnimAttr(const TSvgNode& Node, std::string_view BaseVal, TSvgOverrides& Overrides, double TimeSec);
void EvalAnimTransform(const TSvgNode& Node, TSvgMatrix& M, bool& HasM, double TimeSec);
// Whether an animation element ends by itself (a finite repeat count, or a "set"), as
// opposed to repeating forever or looping with a restart chain.
bool IsFiniteAnim(const TSvgNode& Node);
// The overrides and the animated transform of Node at TimeSec. With LoopWrap above 0 the
// elements that end by themselves see the time modulo LoopWrap, so a looping player restarts
// them while the endless ones keep their own cycle (and their begin).
void ApplyNodeAnimations(const TSvgNode& Node, TSvgOverrides& Overrides, TSvgMatrix& XMat, bool& HasX, double TimeSec,
                         double LoopWrap = 0);
bool HasAnimChildren(const TSvgNode& Node);
// The end of the last element that ends by itself (0 when none).
double ScanFiniteAnimEnd(const TSvgNode& Node);

// CSS animations become animation elements (called by the style-sheet pass).
struct TCssAnimation {
  std::string Name;
  double Duration = 1;
  double Iterations = 1;
  bool Infinite = false;
  std::string Timing;  // a keyword, or "cubic-bezier(x1,y1,x2,y2)"; empty reads as "ease"
};
// One entry per comma-separated animation; commas inside parentheses do not split.
std::vector<TCssAnimation> CssParseAnimation(std::string_view Value);
// The spline of a timing function ("x1 y1 x2 y2"), or empty for a linear one.
std::string CssTimingToSplines(std::string_view Timing);
// transform-origin as view-box coordinates.
void CssParseOrigin(std::string_view Value, const TSvgViewBox& Box, double& Ox, double& Oy);
void CssSynthAnim(TSvgNode& Elem, std::string_view Decls, const TSvgKeyframes& Keyframes, const TSvgViewBox& Box);

// ---- renderer ----

struct TSvgContext {
  TSvgMatrix Matrix;
  TColor32 FillColor = 0xFF000000;
  bool HasFill = true;
  double FillOpacity = 1;
  double Opacity = 1;
  bool EvenOdd = false;
  double Time = 0;
  double LoopWrap = 0;  // see ApplyNodeAnimations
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
                   TColor32 OverrideColor, bool UseOverride, float Opacity, double LoopWrap = 0);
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
