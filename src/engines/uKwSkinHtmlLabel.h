#pragma once
// A small HTML-like markup drawn onto a canvas, and the label that shows its caption in it.
//
//   HTMLPrepareText     entities, <BR> and <HR> line ends, the text's own CRLF pairs removed
//   HTMLDrawTextEx      one pass over the prepared lines that draws, measures the widest line
//                       or the height, or finds the link under the mouse
//   TKwHtmlCanvas       what a pass draws with: a font, brush and pen state, measuring, text
//                       output and lines (TKwHtmlBitmapCanvas over a TCanvas)
//   TKwSkinHtmlLabel    the label control: links turn to the hot colour under the mouse and
//                       report clicks by name
//
// Tags: <A HREF=name> link, <B> bold, <I> italic, <U> underline, <S> and <STRIKE> strike-out,
// <SUP> and <SUB>, <FONT COLOR=.. SIZE=.. ALIGN=BOTTOM>, <HR SIZE=..>, <BR>, <AL> (left).
// Entities: &amp; &quot; &reg; &copy; &trade; &euro; &nbsp; &lt; &gt;.
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/OwnerDraw.h"
#include "src/controls/uKwSkinLabel.h"

namespace kw {

enum TKwSkinHTMLCalcType : std::uint8_t { htmlShow, htmlCalcWidth, htmlCalcHeight, htmlHyperLink };

using TKwSkinHyperLinkClickEvent = std::function<void(TObject* Sender, const std::string& LinkName)>;
using TKwSkinHTLabelMouseButtons = TSet<TMouseButton>;

// The size factor of superscript and subscript runs.
extern double DefaultSuperSubScriptRatio;

// A mouse position that lies on nothing (a pass without a pointer).
constexpr int kHtmlNoMouse = INT_MIN;

// The drawing state and operations a pass uses. The font, brush and pen are the canvas's
// current objects: a pass changes them and puts them back at its end.
class TKwHtmlCanvas {
 public:
  virtual ~TKwHtmlCanvas() = default;
  virtual TFont& Font() = 0;
  virtual TBrush& Brush() = 0;
  virtual TPen& Pen() = 0;
  virtual int TextWidth(std::string_view Text) = 0;
  // The text-metric height (ascent + descent) of the current font.
  virtual int TextHeight() = 0;
  // One line of text with its cell's top-left corner at (X, Y); the brush fills the cell
  // unless it is clear. Extent: the text's width and height as just measured.
  virtual void TextOut(int X, int Y, const std::string& Text, TSize Extent) = 0;
  // A line with the pen, the end point left out.
  virtual void Line(int X1, int Y1, int X2, int Y2) = 0;
};

// TKwHtmlCanvas over a TCanvas.
class TKwHtmlBitmapCanvas : public TKwHtmlCanvas {
 public:
  explicit TKwHtmlBitmapCanvas(TCanvas& Canvas) : FCanvas(Canvas) {}
  TFont& Font() override { return *FCanvas.GetFont(); }
  TBrush& Brush() override { return *FCanvas.GetBrush(); }
  TPen& Pen() override { return *FCanvas.GetPen(); }
  int TextWidth(std::string_view Text) override;
  int TextHeight() override;
  void TextOut(int X, int Y, const std::string& Text, TSize Extent) override;
  void Line(int X1, int Y1, int X2, int Y2) override;

 private:
  TCanvas& FCanvas;
  // The text-metric height of the font at revision FHeightRevision.
  int FHeight = 0;
  std::uint32_t FHeightRevision = 0;
  const TFont* FHeightFont = nullptr;
};

// ---- text operations --------------------------------------------------------------------

std::string HTMLPrepareText(std::string_view Text);
// The text before the first "<" (all of it when there is none); removed from Str when
// DeleteToTag.
std::string HTMLBeforeTag(std::string& Str, bool DeleteToTag);
// Str without its leading tag (up to and including the first ">"), when it starts with one.
std::string HTMLDeleteTag(const std::string& Str);
// The byte at 1-based Pos, a space beyond the end; upper-cased when Up.
char GetChar(std::string_view Str, int Pos, bool Up);
// The value of the attribute Name inside Tag ("<FONT COLOR=red SIZE='4'>"): quoted values
// run to their closing quote, others to the next space or ">". Names match whole and
// ignoring case. Empty when the tag has no such attribute.
std::string ExtractPropertyValue(std::string_view Tag, std::string_view Name);
// The same, or nothing when the tag has no such attribute ("" for one without a value).
std::optional<std::string> FindAttribute(std::string_view Tag, std::string_view Name);
int CanvasMaxTextHeight(TKwHtmlCanvas& Canvas);

// ---- the engine -------------------------------------------------------------------------

// Width receives the widest line, Height the total height. MouseX, MouseY: the pointer in
// canvas coordinates, or kHtmlNoMouse. With WordWrap, lines longer than the rectangle's width
// break after spaces and beside wide (CJK) characters.
void HTMLDrawTextEx(TKwHtmlCanvas& Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    int& Height, TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink,
                    std::string& LinkName, double SuperSubScriptRatio, TColor LinkColor, int Scale,
                    bool WordWrap = false);
void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    int& Height, TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink,
                    std::string& LinkName, double SuperSubScriptRatio, TColor LinkColor, int Scale,
                    bool WordWrap = false);
// Without Height: Width receives the height when CalcType is htmlCalcHeight.
void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink, std::string& LinkName,
                    double SuperSubScriptRatio, TColor LinkColor, int Scale);

void HTMLDrawText(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                  double SuperSubScriptRatio, TColor LinkColor, int Scale);
// Draws, the link under (MouseX, MouseY) in LinkColor.
void HTMLDrawTextHL(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                    double SuperSubScriptRatio, TColor LinkColor, int Scale, int MouseX, int MouseY);
void ItemHTDraw(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                TColor LinkColor, int Scale);
void ItemHTDrawHL(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                  TColor LinkColor, int Scale, int MouseX, int MouseY);
void ItemHTDrawEx(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                  TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink, std::string& LinkName,
                  double SuperSubScriptRatio, TColor LinkColor, int Scale);
// The widest line in pixels.
int HTMLTextWidth(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                  double SuperSubScriptRatio, int Scale);
int ItemHTWidth(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                int Scale);
// The total height plus 1 (the font's text height plus 1 for an empty text).
int HTMLTextHeight(TCanvas* Canvas, std::string_view Text, double SuperSubScriptRatio, int Scale);
int ItemHTHeight(TCanvas* Canvas, std::string_view Text, double SuperSubScriptRatio, int Scale);
// Whether (X, Y) lies on a link; its name in HyperLink.
bool IsHyperLink(TCanvas* Canvas, const TRect& Rect, std::string_view Text, TColor LinkColor, std::string& HyperLink,
                 int X, int Y);

// ---- the label --------------------------------------------------------------------------

class TKwSkinCustomHtmlLabel : public TKwSkinCustomLabel {
 public:
  explicit TKwSkinCustomHtmlLabel(TComponent* AOwner);

  const TKwSkinHyperLinkClickEvent& GetOnHyperLinkClick() const { return FOnHyperLinkClick; }
  void SetOnHyperLinkClick(TKwSkinHyperLinkClickEvent Value) { FOnHyperLinkClick = std::move(Value); }
  TKwSkinHTLabelMouseButtons GetHyperLinkMouseButtons() const { return FHyperLinkMouseButtons; }
  void SetHyperLinkMouseButtons(TKwSkinHTLabelMouseButtons Value) { FHyperLinkMouseButtons = Value; }
  double GetSuperSubScriptRatio() const { return FSuperSubScriptRatio; }
  void SetSuperSubScriptRation(double Value);
  void SetSuperSubScriptRatio(double Value) { SetSuperSubScriptRation(Value); }
  TColor GetHyperLinkFontHotColor() const { return FHyperLinkFontHotColor; }
  void SetHyperLinkFontHotColor(TColor Value);
  bool IsSuperSubScriptRatioStored() const;

  // Where the markup was last laid out, in client coordinates.
  const TRect& GetLayoutRect() const { return FLayoutRect; }
  bool GetHyperlinkHovered() const { return FHyperlinkHovered; }
  // The link under the mouse at the last move ("" when none).
  const std::string& GetHoveredLink() const { return FOldLinkName; }

  void Loaded() override;

 protected:
  void PaintText(TBitmap32* Buffer) override;
  void AdjustBounds() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoMouseLeave() override;
  void ComputeLayoutRect(TCanvas& Canvas);
  void DrawMarkup(TCanvas& Canvas, const TRect& R, TOwnerDrawState State, int MouseX, int MouseY);

 private:
  TRect FLayoutRect;
  bool FHyperlinkHovered = false;
  TKwSkinHyperLinkClickEvent FOnHyperLinkClick;
  int FMouseX = kHtmlNoMouse, FMouseY = kHtmlNoMouse;
  TKwSkinHTLabelMouseButtons FHyperLinkMouseButtons{mbLeft};
  double FSuperSubScriptRatio = DefaultSuperSubScriptRatio;
  TColor FHyperLinkFontHotColor = 0x0000FF;
  std::string FOldLinkName;
};

class TKwSkinHtmlLabel : public TKwSkinCustomHtmlLabel {
 public:
  explicit TKwSkinHtmlLabel(TComponent* AOwner);
};

}  // namespace kw
