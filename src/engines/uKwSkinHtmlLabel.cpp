/*
 * Renders a small HTML-like markup onto a canvas, measures it, or finds the link under the
 * pointer, and backs a label control with it. Every public entry point ends in the HTMLDrawTextEx
 * overload that saves the canvas state in a TCanvasState, runs one THtmlPass and copies its width,
 * height and link result out. The pass takes its text from HTMLPrepareText and splits it into
 * lines. In each line it alternates plain runs (Draw, WrapAt, DrawPiece) with tags (Tag, FontTag,
 * Rule), and the tags change the canvas's font, pen and link state as they go. The label lays the
 * markup out in PaintText and keeps the result in FLayoutRect; its mouse handlers run hit-test
 * passes against that rectangle from the last paint.
 */
#include "src/engines/uKwSkinHtmlLabel.h"

#include <algorithm>
#include <charconv>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/CanvasText.h"

namespace kw {

// Not const. It is the initial value of each new label's FSuperSubScriptRatio and the value
// IsSuperSubScriptRatioStored compares against. IsHyperLink also uses it for every call.
double DefaultSuperSubScriptRatio = 2.0 / 3.0;

namespace {

// Font sizes a tag may reach, and rule widths: markup from outside must not ask for a glyph
// or a line of unbounded size.
constexpr int kMinFontSize = 1, kMaxFontSize = 400;
constexpr int kMaxRuleWidth = 64;

// Works on ASCII only: bytes of UTF-8 sequences (0x80 and up) and all other characters come back
// unchanged.
char UpChar(char C) { return C >= 'a' && C <= 'z' ? char(C - 'a' + 'A') : C; }

std::string Upper(std::string_view S) {
  std::string u(S);
  for (char& c : u) c = UpChar(c);
  return u;
}

// Case-insensitive match of Word at byte At of S. It returns false when Word would run past the
// end, so callers need no bounds check of their own.
bool IEqualAt(std::string_view S, std::size_t At, std::string_view Word) {
  if (At + Word.size() > S.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i)
    if (UpChar(S[At + i]) != UpChar(Word[i])) return false;
  return true;
}

// Every occurrence of From (ignoring case; its first character is not a letter) replaced by
// To, in one sweep from the left.
void IReplaceAll(std::string& S, std::string_view From, std::string_view To) {
  std::string out;
  std::size_t i = 0, last = 0;
  bool any = false;
  // The search for the first character is exact, which is why From must not start with a letter.
  // For example, "&amp;" and "&AMP;" both begin with "&".
  while ((i = S.find(From[0], i)) != std::string::npos) {
    if (IEqualAt(S, i, From)) {
      out.append(S, last, i - last).append(To);
      i += From.size();
      last = i;
      any = true;
    } else {
      ++i;
    }
  }
  // With no match, out holds nothing and S keeps its own buffer.
  if (!any) return;
  out.append(S, last, std::string::npos);
  S = std::move(out);
}

// ASCII letters the tag name of Tag ("<font ...>", "</b>") is made of, upper-cased.
std::string TagName(std::string_view Tag) {
  std::size_t i = 1;
  if (i < Tag.size() && Tag[i] == '/') ++i;
  std::string name;
  while (i < Tag.size() && Tag[i] != ' ' && Tag[i] != '/' && Tag[i] != '>' && Tag[i] != '\t') name += UpChar(Tag[i++]);
  return name;
}

bool IsSpace(char C) { return C == ' ' || C == '\t'; }

// An exact copy of Src: the pixel height carries over, not only the size in points.
void CopyFont(TFont& Dst, const TFont& Src) {
  Dst.SetPixelsPerInch(Src.GetPixelsPerInch());
  Dst.Assign(const_cast<TFont*>(&Src));
}

// A whole number, or nothing.
std::optional<int> ParseInt(std::string_view S) {
  int v = 0;
  if (S.empty()) return std::nullopt;
  const auto r = std::from_chars(S.data(), S.data() + S.size(), v);
  // Trailing bytes ("12px"), a leading "+" or space, and values outside int all give nothing, so
  // callers fall back to their own default.
  if (r.ec != std::errc() || r.ptr != S.data() + S.size()) return std::nullopt;
  return v;
}

// Returns 0..15 for a hex digit in either case, and -1 for any other byte.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  C = UpChar(C);
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// A colour value of a FONT tag: "#RRGGBB" or "#RGB" in the web's order, a colour name with
// or without its "cl" prefix, a decimal or a "$"-hexadecimal platform colour.
std::optional<TColor> ParseTagColor(const std::string& V) {
  if (V.empty()) return std::nullopt;
  if (V[0] == '#') {
    std::string_view h(V);
    h.remove_prefix(1);
    // The short form doubles each digit: "#F80" reads as F,F then 8,8 then 0,0, the same as
    // "#FF8800".
    if (h.size() != 6 && h.size() != 3) return std::nullopt;
    unsigned rgb[3];
    for (int k = 0; k < 3; ++k) {
      const int hi = HexDigit(h.size() == 6 ? h[2 * k] : h[k]);
      const int lo = HexDigit(h.size() == 6 ? h[2 * k + 1] : h[k]);
      if (hi < 0 || lo < 0) return std::nullopt;
      rgb[k] = unsigned(hi * 16 + lo);
    }
    // Red goes in the low byte and blue in the high byte, so "#FF8000" gives 0x0080FF.
    return TColor(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
  }
  TColor c;
  // A name is tried as given and then with "cl" in front, so it may be written with or without the
  // prefix.
  if (IdentToColor(V, c) || IdentToColor("cl" + V, c)) return c;
  // Anything else goes to StringToColor. The exception it throws for unreadable text becomes no
  // colour.
  try {
    return StringToColor(V);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// Saves the canvas's font, brush and pen and puts them back when the pass ends.
class TCanvasState {
 public:
  // The font is copied with CopyFont, so the destructor restores the same pixel height that was
  // saved here.
  explicit TCanvasState(TKwHtmlCanvas& C) : FC(C) {
    CopyFont(FFont, C.Font());
    FBrushColor = C.Brush().GetColor();
    FBrushStyle = C.Brush().GetStyle();
    FPenColor = C.Pen().GetColor();
    FPenWidth = C.Pen().GetWidth();
  }
  ~TCanvasState() {
    CopyFont(FC.Font(), FFont);
    FC.Brush().SetColor(FBrushColor);
    FC.Brush().SetStyle(FBrushStyle);
    FC.Pen().SetColor(FPenColor);
    FC.Pen().SetWidth(FPenWidth);
  }
  // Not copyable, because it holds a reference to the canvas and must restore it exactly once.
  TCanvasState(const TCanvasState&) = delete;
  TCanvasState& operator=(const TCanvasState&) = delete;

 private:
  TKwHtmlCanvas& FC;
  TFont FFont;
  TColor FBrushColor, FPenColor;
  TBrushStyle FBrushStyle;
  int FPenWidth;
};

// Turns one style flag of F on or off and leaves the others as they are. Opening tags pass On,
// closing tags pass off.
void SetStyle(TFont& F, TFontStyle S, bool On) {
  TFontStyles st = F.GetStyle();
  if (On) {
    st.Include(S);
  } else {
    st.Exclude(S);
  }
  F.SetStyle(st);
}

// One HTMLDrawTextEx pass.
class THtmlPass {
 public:
  // Selected also covers disabled, so a disabled pass draws neither blue links nor FONT colours
  // and sizes. Trans is on only with a clear brush outside selection. StartFontSize and the Rem
  // colours are what a closing FONT tag returns to.
  THtmlPass(TKwHtmlCanvas& C, const TRect& R, TOwnerDrawState State, TKwSkinHTMLCalcType Calc, int MX, int MY,
            double Ratio, TColor LinkColor, bool Wrap)
      : C(C), R(R), Calc(Calc), MX(MX), MY(MY), Ratio(Ratio), LinkColor(LinkColor), Wrap(Wrap) {
    Selected = State.Contains(odSelected) || State.Contains(odDisabled);
    Disabled = State.Contains(odDisabled);
    Trans = C.Brush().GetStyle() == bsClear && !Selected;
    StartFontSize = C.Font().GetSize();
    RemFontColor = C.Font().GetColor();
    RemBrushColor = C.Brush().GetColor();
  }

  // Lines end at CR, LF or a CRLF pair, which counts as one break. Every line but the last is
  // closed with EndOfLine, and the last line's width and height are folded in after the loop.
  // Height is the bottom of the last line in Rect's coordinates, so it includes Rect.Top: two
  // 16-pixel lines from Top 0 give 32.
  void Run(std::string_view Text) {
    const std::string prepared = HTMLPrepareText(Text);
    std::vector<std::string_view> lines;
    std::string_view rest(prepared);
    for (;;) {
      const std::size_t br = rest.find_first_of("\r\n");
      if (br == std::string_view::npos) {
        lines.push_back(rest);
        break;
      }
      lines.push_back(rest.substr(0, br));
      rest.remove_prefix(br + (rest[br] == '\r' && br + 1 < rest.size() && rest[br + 1] == '\n' ? 2 : 1));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Line(std::string(lines[i]));
      if (i + 1 < lines.size()) EndOfLine();
    }
    Width = std::max(Width, CurLeft);
    Height = R.Top + std::max(LineHeight, C.TextHeight());
  }

  int Width = 0, Height = 0;
  bool MouseOnLink = false;
  std::string LinkName;

 private:
  // Alternates a plain run with the tag that follows it until the line is used up. "&lt;" and
  // "&gt;" are decoded only here, after the run was cut at the next "<", so they print as
  // characters and never open a tag.
  void Line(std::string L) {
    CurLeft = 0;
    while (!L.empty()) {
      std::string run = HTMLBeforeTag(L, true);
      IReplaceAll(run, "&lt;", "<");
      IReplaceAll(run, "&gt;", ">");
      if (L.empty()) {
        if (!run.empty()) Draw(run);
        break;
      }
      if (!run.empty()) Draw(run);
      // A "<" that no ">" closes stands for an empty tag.
      if (L.find('>', 1) == std::string::npos) L.insert(1, ">");
      // Example: "<abc" becomes "<>abc". The tag is then "<>", which matches no case in Tag, and
      // "abc" is drawn as text.
      const std::size_t close = L.find('>', 1);
      const std::string tag = L.substr(0, close + 1);
      L = HTMLDeleteTag(L);
      // TextFollows tells Rule whether more of this line comes after the tag.
      Tag(tag, !L.empty());
    }
  }

  // Moves R.Top down by the tallest run of the line, and by at least the current font's height so
  // an empty line still takes space. It also records the line's width in Width.
  void EndOfLine() {
    Width = std::max(Width, CurLeft);
    CurLeft = 0;
    R.Top += std::max(LineHeight, C.TextHeight());
    LineHeight = 0;
  }

  // The line height comes from the full-size font, because fullH is measured before a SUP or SUB
  // run shrinks it. For example, size 12 at ratio 2/3 draws at size 8, but the line still reserves
  // the size-12 height. The size is restored after the run, so the next run starts unshrunk.
  void Draw(const std::string& Run) {
    TFont& f = C.Font();
    const int fullH = C.TextHeight();
    const int size = f.GetSize();
    if (ScriptPosition != 0) f.SetSize(EnsureRange<int>(int(Round(size * Ratio)), kMinFontSize, kMaxFontSize));
    LineHeight = std::max(LineHeight, fullH);
    std::string_view rest(Run);
    while (!rest.empty()) {
      const std::size_t take = WrapAt(rest);
      if (take == 0) {
        // Nothing more fits on this line: the rest starts the next one.
        EndOfLine();
        // The new line already holds this run, so its height starts at the full height rather than
        // at 0.
        LineHeight = fullH;
        // Leading spaces of the carried-over text are dropped; a run made only of spaces leaves
        // nothing.
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        continue;
      }
      std::string_view piece = rest.substr(0, take);
      rest.remove_prefix(take);
      const bool broken = !rest.empty();
      if (broken) {
        // The spaces at a break belong to neither line.
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
      }
      DrawPiece(std::string(piece), fullH);
      if (broken) {
        EndOfLine();
        LineHeight = fullH;
      }
    }
    if (ScriptPosition != 0) f.SetSize(size);
  }

  // How many bytes of Text go on the current line: all of it without wrapping or when it fits;
  // otherwise up to the last break (after a space, or beside a wide character) that fits,
  // 0 when none fits and the line already holds text, or the first word (at least one
  // character) on an empty line.
  std::size_t WrapAt(std::string_view Text) {
    const int avail = R.Right - R.Left;
    // Spaces at the end of a line hang past its edge.
    const auto fits = [&](std::string_view Piece) {
      while (!Piece.empty() && Piece.back() == ' ') Piece.remove_suffix(1);
      return CurLeft + C.TextWidth(Piece) <= avail;
    };
    if (!Wrap || avail <= 0 || fits(Text)) return Text.size();
    std::size_t best = 0, first = 0;
    char32_t prev = 0;
    for (std::size_t i = 0; i < Text.size();) {
      std::size_t next = i;
      const char32_t ch = Utf8Next(Text, next);
      // Code points from U+2E80 up count as wide. A break may fall before or after a wide
      // character, but never just before a space.
      const bool wide = ch >= 0x2E80 || prev >= 0x2E80;
      // Example: "ab cd" does not fit whole, so the first candidate is byte 3, after the space. If
      // "ab" fits, best is 3: "ab " goes on this line and "cd" on the next.
      if (i > 0 && (prev == ' ' || (wide && ch != ' '))) {
        if (first == 0) first = i;
        // The scan stops at the first candidate that no longer fits, and best keeps the last one
        // that did.
        if (!fits(Text.substr(0, i))) break;
        best = i;
      }
      prev = ch;
      i = next;
    }
    if (best > 0) return best;
    // Returning 0 makes Draw end the line and try again on an empty one. There CurLeft is 0, so a
    // non-zero count always comes back and Draw keeps making progress.
    if (CurLeft > 0) return 0;
    if (first > 0) return first;
    return Text.size();
  }

  // Measures one piece, tests the pointer against its box and draws it only in htmlShow. It always
  // moves CurLeft by the piece's width, which is how measuring passes get their widths.
  void DrawPiece(const std::string& Piece, int FullH) {
    TFont& f = C.Font();
    const int w = C.TextWidth(Piece), h = C.TextHeight();
    const int x = R.Left + CurLeft;
    // A subscript sits at the bottom of its own line.
    const int y = ScriptPosition == 2 ? R.Top + FullH - h : R.Top;
    // Only the first link piece that is hit counts. From that piece on, the font keeps LinkColor
    // until the closing A tag restores the saved font, so the rest of that link is drawn hot too.
    if (IsLink && !MouseOnLink && MX != kHtmlNoMouse && MY >= y && MY <= y + h && MX >= x && MX <= x + w) {
      MouseOnLink = true;
      f.SetColor(LinkColor);
      LinkName = TempLink;
    }
    if (Calc == htmlShow) {
      // With Trans, the brush is cleared before each piece so that TextOut leaves the cell
      // unfilled.
      if (Trans) C.Brush().SetStyle(bsClear);
      C.TextOut(x, y, Piece, TSize{w, h});
    }
    CurLeft += w;
  }

  // Dispatches on the first one or two letters after "<" or "</". GetChar is 1-based, so position
  // 2 is the byte after "<". Full names decide only among the S tags, and tags starting with any
  // other listed letter do nothing.
  void Tag(const std::string& T, bool TextFollows) {
    const bool closing = GetChar(T, 2, false) == '/';
    const int at = closing ? 3 : 2;
    const char c1 = GetChar(T, at, true), c2 = GetChar(T, at + 1, true);
    const std::string name = TagName(T);
    TFont& f = C.Font();
    switch (c1) {
      case 'A':
        // A tag starting "AL" moves back to the line's start in drawing and hit-test passes only;
        // measuring passes keep CurLeft.
        if (c2 == 'L' && !closing) {
          if (Calc == htmlShow || Calc == htmlHyperLink) CurLeft = 0;
        } else if (closing) {
          // Restores the font saved at the first opening A, which undoes the blue or the hot
          // colour. A second opening A before a close keeps that first saved font.
          if (IsLink && OldFont) CopyFont(f, *OldFont);
          IsLink = false;
          OldFont.reset();
        } else if (HasAttribute(T, "HREF")) {
          if (!IsLink) {
            OldFont = std::make_unique<TFont>();
            CopyFont(*OldFont, f);
          }
          IsLink = true;
          // Selected and disabled passes keep the current font colour for links.
          if (!Selected) f.SetColor(clBlue);
          TempLink = ExtractPropertyValue(T, "HREF");
        }
        break;
      case 'B': SetStyle(f, fsBold, !closing); break;
      case 'F': FontTag(T, closing); break;
      case 'H':
        if (c2 == 'R' && !closing) Rule(T, TextFollows);
        break;
      case 'I': SetStyle(f, fsItalic, !closing); break;
      case 'S':
        if (name == "SUP" || name == "SUB") {
          // 0 is normal, 1 is superscript and 2 is subscript; any closing SUP or SUB returns to
          // normal.
          ScriptPosition = closing ? 0 : name == "SUP" ? 1 : 2;
        } else if (name == "S" || name == "STRIKE") {
          ScriptPosition = 0;
          SetStyle(f, fsStrikeOut, !closing);
        } else if (name == "STRONG") {
          SetStyle(f, fsBold, !closing);
        }
        break;
      case 'U': SetStyle(f, fsUnderline, !closing); break;
      default: break;
    }
  }

  static bool HasAttribute(const std::string& T, std::string_view Name) { return FindAttribute(T, Name).has_value(); }

  // Ignored entirely in selected or disabled passes. An opening tag first remembers the current
  // colours, so a close returns to the colours before the most recent FONT tag. The size, however,
  // always goes back to the pass's starting size.
  void FontTag(const std::string& T, bool Closing) {
    if (Selected) return;
    TFont& f = C.Font();
    if (Closing) {
      f.SetColor(RemFontColor);
      C.Brush().SetColor(RemBrushColor);
      f.SetSize(StartFontSize);
      Trans = true;
      return;
    }
    RemFontColor = f.GetColor();
    RemBrushColor = C.Brush().GetColor();
    // An invalid colour leaves the colour as it is.
    if (auto c = ParseTagColor(ExtractPropertyValue(T, "COLOR"))) f.SetColor(*c);
    const std::string size = ExtractPropertyValue(T, "SIZE");
    if (!size.empty()) {
      // SIZE scales the current size by SIZE/2: SIZE=4 on a 10-point font gives 20, and SIZE=2 or
      // an unreadable value keeps 10. The result is held within 1..400.
      const long long v = ParseInt(size).value_or(2);
      f.SetSize(int(EnsureRange<long long>(v * f.GetSize() / 2, kMinFontSize, kMaxFontSize)));
    }
    const std::string align = ExtractPropertyValue(T, "ALIGN");
    // ALIGN=BOTTOM, in any case, sets subscript placement; any other ALIGN value returns to
    // normal.
    if (!align.empty()) ScriptPosition = Upper(align) == "BOTTOM" ? 2 : 0;
  }

  // Draws a line across the rectangle one text height below the current top, with a pen of SIZE
  // pixels (1..64, default 1), then moves the top down by that width + 1. Only an exact "<HR>"
  // gets its own line end from HTMLPrepareText; for "<HR SIZE=3>", TextFollows is what starts a
  // new line. A pen colour set here stays until TCanvasState restores it.
  void Rule(const std::string& T, bool TextFollows) {
    TPen& pen = C.Pen();
    if (Disabled) pen.SetColor(C.Font().GetColor());
    const int oldWidth = pen.GetWidth();
    const int width = EnsureRange(ParseInt(ExtractPropertyValue(T, "SIZE")).value_or(1), 1, kMaxRuleWidth);
    pen.SetWidth(width);
    const int h = C.TextHeight();
    if (Calc == htmlShow) C.Line(R.Left, R.Top + h, R.Right, R.Top + h);
    R.Top += width + 1;
    pen.SetWidth(oldWidth);
    LineHeight = std::max(LineHeight, h);
    // Text after the rule on the same line starts a line of its own.
    if (TextFollows) EndOfLine();
  }

  TKwHtmlCanvas& C;
  // A copy of the rectangle: R.Top moves down line by line, while Left and Right stay the wrap and
  // rule bounds.
  TRect R;
  TKwSkinHTMLCalcType Calc;
  // The pointer position, or kHtmlNoMouse when there is no pointer.
  int MX, MY;
  double Ratio;
  TColor LinkColor;
  bool Wrap;
  // Pixels used so far on the current line, counted from R.Left.
  int CurLeft = 0;
  int LineHeight = 0;  // the tallest run of the line so far
  // 0 for normal text, 1 for SUP, and 2 for SUB or ALIGN=BOTTOM.
  int ScriptPosition = 0;
  bool IsLink = false;
  // The HREF of the most recently opened link, copied to LinkName on a hit.
  std::string TempLink;
  // The font from before the first unclosed A; null outside links.
  std::unique_ptr<TFont> OldFont;
  TColor RemFontColor, RemBrushColor;
  int StartFontSize;
  bool Selected, Disabled, Trans;
};

// A 1 x 1 bitmap canvas for measuring and hit tests, the font taken from Font with its style
// cleared (styles come from tags only).
struct TMeasureCanvas {
  explicit TMeasureCanvas(const TFont& Font) {
    // Measuring and hit-test passes draw nothing, so a single pixel is enough behind the canvas.
    Bitmap.SetSize(1, 1);
    Canvas.SetBitmap(&Bitmap);
    CopyFont(*Canvas.GetFont(), Font);
    Canvas.GetFont()->SetStyle(TFontStyles{});
    Canvas.GetBrush()->SetStyle(bsClear);
  }
  TBitmap32 Bitmap;
  TCanvas Canvas;
};

}  // namespace

// ---- canvas -------------------------------------------------------------------------------

int TKwHtmlBitmapCanvas::TextWidth(std::string_view Text) { return CanvasTextExtent(Font(), Text).cx; }
int TKwHtmlBitmapCanvas::TextHeight() {
  // Asked for every run and line: measured again only when the font changed.
  const TFont& f = Font();
  // The cache is keyed on the font object and its revision. FHeight == 0 always forces a new
  // measure, so a zero height is never served from the cache.
  if (FHeightFont != &f || FHeightRevision != f.GetRevision() || FHeight == 0) {
    FHeight = CanvasTextExtent(f, "").cy;
    FHeightFont = &f;
    FHeightRevision = f.GetRevision();
  }
  return FHeight;
}

// TextRect clips the text to the extent just measured at (X, Y).
void TKwHtmlBitmapCanvas::TextOut(int X, int Y, const std::string& Text, TSize Extent) {
  FCanvas.TextRect(Bounds(X, Y, Extent.cx, Extent.cy), X, Y, Text);
}
void TKwHtmlBitmapCanvas::Line(int X1, int Y1, int X2, int Y2) {
  FCanvas.MoveTo(X1, Y1);
  FCanvas.LineTo(X2, Y2);
}

// ---- text operations ----------------------------------------------------------------------

std::string HTMLPrepareText(std::string_view Text) {
  // Entities become their characters first, and &nbsp; becomes an ordinary space, so it can also
  // be a wrap point. &lt; and &gt; are left for THtmlPass::Line, so they cannot form tags here.
  std::string s(Text);
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},        {"&quot;", "\""},     {"&reg;", "\u00AE"}, {"&copy;", "\u00A9"},
      {"&trade;", "\u2122"}, {"&euro;", "\u20AC"}, {"&nbsp;", " "},
  };
  for (const auto& [from, to] : kEntities) IReplaceAll(s, from, to);
  // The text's own CRLF pairs vanish, so among those only BR and HR produce line ends; a lone CR
  // or LF still breaks the line in THtmlPass::Run.
  IReplaceAll(s, "\r\n", "");
  // <BR> in every spelling (<br/>, <br />, <BR CLEAR=ALL>) ends a line; <HR> ends its line.
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '<') {
      const std::size_t close = s.find('>', i + 1);
      if (close != std::string::npos) {
        const std::string_view tag(s.data() + i, close - i + 1);
        const std::string name = TagName(tag);
        // tag[1] is in range because close is searched from i + 1, so tag holds at least "<" and
        // ">".
        if (tag[1] != '/' && name == "BR") {
          out += "\r\n";
          i = close + 1;
          continue;
        }
        // Only exactly four characters, "<HR>" in any case, get the line end appended.
        if (tag.size() == 4 && name == "HR") {
          out.append("<HR>\r\n");
          i = close + 1;
          continue;
        }
      }
    }
    out += s[i++];
  }
  return out;
}

std::string HTMLBeforeTag(std::string& Str, bool DeleteToTag) {
  const std::size_t lt = Str.find('<');
  std::string before = Str.substr(0, lt);
  if (DeleteToTag) Str.erase(0, lt == std::string::npos ? Str.size() : lt);
  return before;
}

std::string HTMLDeleteTag(const std::string& Str) {
  if (Str.empty() || Str[0] != '<') return Str;
  const std::size_t gt = Str.find('>', 1);
  if (gt == std::string::npos) return Str;
  return Str.substr(gt + 1);
}

char GetChar(std::string_view Str, int Pos, bool Up) {
  if (Pos < 1 || std::size_t(Pos) > Str.size()) return ' ';
  const char c = Str[std::size_t(Pos - 1)];
  return Up ? UpChar(c) : c;
}

std::optional<std::string> FindAttribute(std::string_view Tag, std::string_view Name) {
  // The closing ">" (or "/>") ends the last value, quoted or not.
  if (!Tag.empty() && Tag.back() == '>') Tag.remove_suffix(1);
  if (!Tag.empty() && Tag.back() == '/') Tag.remove_suffix(1);
  // Skip "<", "/" and the tag name, then read name[=value] pairs.
  std::size_t i = 0;
  if (i < Tag.size() && Tag[i] == '<') ++i;
  if (i < Tag.size() && Tag[i] == '/') ++i;
  while (i < Tag.size() && !IsSpace(Tag[i]) && Tag[i] != '>') ++i;
  while (i < Tag.size()) {
    while (i < Tag.size() && (IsSpace(Tag[i]) || Tag[i] == '/')) ++i;
    if (i >= Tag.size() || Tag[i] == '>') break;
    const std::size_t n0 = i;
    while (i < Tag.size() && !IsSpace(Tag[i]) && Tag[i] != '=' && Tag[i] != '>') ++i;
    const std::string_view attr = Tag.substr(n0, i - n0);
    while (i < Tag.size() && IsSpace(Tag[i])) ++i;
    std::string value;
    bool hasValue = false;
    if (i < Tag.size() && Tag[i] == '=') {
      hasValue = true;
      ++i;
      while (i < Tag.size() && IsSpace(Tag[i])) ++i;
      if (i < Tag.size() && (Tag[i] == '"' || Tag[i] == '\'')) {
        const char q = Tag[i++];
        const std::size_t end = Tag.find(q, i);
        // An unclosed quote takes the rest of the tag as the value.
        const std::size_t stop = end == std::string_view::npos ? Tag.size() : end;
        value = std::string(Tag.substr(i, stop - i));
        i = end == std::string_view::npos ? Tag.size() : end + 1;
      } else {
        const std::size_t v0 = i;
        while (i < Tag.size() && !IsSpace(Tag[i]) && Tag[i] != '>') ++i;
        value = std::string(Tag.substr(v0, i - v0));
      }
    }
    // The first attribute whose whole name matches wins, so "COLOR" does not match "BGCOLOR".
    // Example: in "<FONT COLOR=red SIZE='4'>", SIZE gives "4".
    if (attr.size() == Name.size() && IEqualAt(attr, 0, Name)) return hasValue ? value : std::string();
  }
  return std::nullopt;
}

std::string ExtractPropertyValue(std::string_view Tag, std::string_view Name) {
  return FindAttribute(Tag, Name).value_or(std::string());
}

int CanvasMaxTextHeight(TKwHtmlCanvas& Canvas) { return Canvas.TextHeight(); }

// ---- the engine ---------------------------------------------------------------------------

void HTMLDrawTextEx(TKwHtmlCanvas& Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    int& Height, TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink,
                    std::string& LinkName, double SuperSubScriptRatio, TColor LinkColor, int Scale, bool WordWrap) {
  (void)Scale;  // rule widths scale only under an owner-draw flag nothing passes
  // saved is declared before the pass, so it is destroyed after it. The canvas gets its font,
  // brush and pen back only once the pass, and any link font it owns, are gone.
  TCanvasState saved(Canvas);
  THtmlPass pass(Canvas, Rect, State, CalcType, MouseX, MouseY, SuperSubScriptRatio, LinkColor, WordWrap);
  pass.Run(Text);
  Width = pass.Width;
  Height = pass.Height;
  MouseOnLink = pass.MouseOnLink;
  LinkName = pass.LinkName;
}

void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    int& Height, TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink,
                    std::string& LinkName, double SuperSubScriptRatio, TColor LinkColor, int Scale, bool WordWrap) {
  // Wraps the TCanvas for this one call, so its text-height cache lives only as long as the call.
  TKwHtmlBitmapCanvas c(*Canvas);
  HTMLDrawTextEx(c, Rect, State, Text, Width, Height, CalcType, MouseX, MouseY, MouseOnLink, LinkName,
                 SuperSubScriptRatio, LinkColor, Scale, WordWrap);
}

void HTMLDrawTextEx(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                    TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink, std::string& LinkName,
                    double SuperSubScriptRatio, TColor LinkColor, int Scale) {
  int w = 0, h = 0;
  HTMLDrawTextEx(Canvas, Rect, State, Text, w, h, CalcType, MouseX, MouseY, MouseOnLink, LinkName, SuperSubScriptRatio,
                 LinkColor, Scale);
  // Both width and height are computed in every mode; CalcType only chooses which one Width
  // receives here. Word wrap stays off through this overload.
  Width = CalcType == htmlCalcHeight ? h : w;
}

void HTMLDrawText(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                  double SuperSubScriptRatio, TColor LinkColor, int Scale) {
  // Without a mouse position, the pass draws links with no hot highlight.
  HTMLDrawTextHL(Canvas, Rect, State, Text, SuperSubScriptRatio, LinkColor, Scale, kHtmlNoMouse, kHtmlNoMouse);
}

void HTMLDrawTextHL(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                    double SuperSubScriptRatio, TColor LinkColor, int Scale, int MouseX, int MouseY) {
  int w = 0;
  bool on = false;
  std::string link;
  // Draws in htmlShow mode; the measured width and the link result are discarded.
  HTMLDrawTextEx(Canvas, Rect, State, Text, w, htmlShow, MouseX, MouseY, on, link, SuperSubScriptRatio, LinkColor,
                 Scale);
}

void ItemHTDraw(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                TColor LinkColor, int Scale) {
  HTMLDrawText(Canvas, Rect, State, Text, SuperSubScriptRatio, LinkColor, Scale);
}

void ItemHTDrawHL(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                  TColor LinkColor, int Scale, int MouseX, int MouseY) {
  HTMLDrawTextHL(Canvas, Rect, State, Text, SuperSubScriptRatio, LinkColor, Scale, MouseX, MouseY);
}

void ItemHTDrawEx(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, int& Width,
                  TKwSkinHTMLCalcType CalcType, int MouseX, int MouseY, bool& MouseOnLink, std::string& LinkName,
                  double SuperSubScriptRatio, TColor LinkColor, int Scale) {
  HTMLDrawTextEx(Canvas, Rect, State, Text, Width, CalcType, MouseX, MouseY, MouseOnLink, LinkName, SuperSubScriptRatio,
                 LinkColor, Scale);
}

int HTMLTextWidth(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State, std::string_view Text,
                  double SuperSubScriptRatio, int Scale) {
  int w = 0;
  bool on = false;
  std::string link;
  // clNone is passed as the link colour because a pass without a pointer never hits a link, so the
  // colour is never used.
  HTMLDrawTextEx(Canvas, Rect, State, Text, w, htmlCalcWidth, kHtmlNoMouse, kHtmlNoMouse, on, link, SuperSubScriptRatio,
                 clNone, Scale);
  return w;
}

int ItemHTWidth(TCanvas* Canvas, TRect Rect, TOwnerDrawState State, std::string_view Text, double SuperSubScriptRatio,
                int Scale) {
  return HTMLTextWidth(Canvas, Rect, State, Text, SuperSubScriptRatio, Scale);
}

int HTMLTextHeight(TCanvas* Canvas, std::string_view Text, double SuperSubScriptRatio, int Scale) {
  int h = 0;
  bool on = false;
  std::string link;
  // A zero rectangle keeps wrapping off, since WrapAt sees no width, so the height is that of the
  // unwrapped lines. The height reaches h through the overload that maps htmlCalcHeight to Width.
  HTMLDrawTextEx(Canvas, TRect(0, 0, 0, 0), TOwnerDrawState{}, Text, h, htmlCalcHeight, kHtmlNoMouse, kHtmlNoMouse, on,
                 link, SuperSubScriptRatio, clNone, Scale);
  // Falls back to the TCanvas's own text height when the pass reported 0. The +1 matches the th +=
  // 1 in ComputeLayoutRect.
  if (h == 0) h = Canvas->TextHeight("");
  return h + 1;
}

int ItemHTHeight(TCanvas* Canvas, std::string_view Text, double SuperSubScriptRatio, int Scale) {
  return HTMLTextHeight(Canvas, Text, SuperSubScriptRatio, Scale);
}

namespace {
// Runs an htmlHyperLink pass, which draws nothing. The empty state keeps links active, and
// HyperLink receives the name of the first link whose piece contains (X, Y), or stays empty.
bool HitTest(TCanvas* Canvas, const TRect& Rect, std::string_view Text, TColor LinkColor, std::string& HyperLink, int X,
             int Y, double Ratio, bool Wrap) {
  int w = 0, h = 0;
  bool on = false;
  HTMLDrawTextEx(Canvas, Rect, TOwnerDrawState{}, Text, w, h, htmlHyperLink, X, Y, on, HyperLink, Ratio, LinkColor, 100,
                 Wrap);
  return on;
}
}  // namespace

bool IsHyperLink(TCanvas* Canvas, const TRect& Rect, std::string_view Text, TColor LinkColor, std::string& HyperLink,
                 int X, int Y) {
  // Word wrap is off here, unlike the label's own hit tests.
  return HitTest(Canvas, Rect, Text, LinkColor, HyperLink, X, Y, DefaultSuperSubScriptRatio, false);
}

// ---- the label ----------------------------------------------------------------------------

TKwSkinCustomHtmlLabel::TKwSkinCustomHtmlLabel(TComponent* AOwner) : TKwSkinCustomLabel(AOwner) {}

// Repaints only on a real change, using an exact comparison of the doubles.
void TKwSkinCustomHtmlLabel::SetSuperSubScriptRation(double Value) {
  if (FSuperSubScriptRatio == Value) return;
  FSuperSubScriptRatio = Value;
  Invalidate();
}

void TKwSkinCustomHtmlLabel::SetHyperLinkFontHotColor(TColor Value) {
  if (FHyperLinkFontHotColor == Value) return;
  FHyperLinkFontHotColor = Value;
  // The hot colour is visible only while a link is hovered, so only then does a change need a
  // repaint.
  if (FHyperlinkHovered) Invalidate();
}

// Exact comparison: any value other than the current DefaultSuperSubScriptRatio is stored.
bool TKwSkinCustomHtmlLabel::IsSuperSubScriptRatioStored() const {
  return FSuperSubScriptRatio != DefaultSuperSubScriptRatio;
}

void TKwSkinCustomHtmlLabel::Loaded() {
  // The label's loading sizes the control through AdjustBounds, measuring the markup.
  TKwSkinCustomLabel::Loaded();
}

// Places the markup in the client area by alignment. A width pass, wrapping at the client width
// when WordWap is on, gives tw and th, and then Left and Top are shifted. Example: client width
// 200 and tw 80, centred, give Left 60; client height 50 and th 21, bottom-aligned, give Top 29.
void TKwSkinCustomHtmlLabel::ComputeLayoutRect(TCanvas& Canvas) {
  const int W = GetClientWidth(), H = GetClientHeight();
  TRect r(0, 0, W, H);
  // Top-left markup needs no measuring pass.
  if (GetAlignmentHorizontal() == taLeftJustify && GetAlignmentVertical() == taAlignTop) {
    FLayoutRect = r;
    return;
  }
  int tw = 0, th = 0;
  bool on = false;
  std::string link;
  HTMLDrawTextEx(&Canvas, r, TOwnerDrawState{}, GetCaption(), tw, th, htmlCalcWidth, kHtmlNoMouse, kHtmlNoMouse, on,
                 link, FSuperSubScriptRatio, FHyperLinkFontHotColor, 100, GetWordWap());
  // The extra pixel matches the +1 that HTMLTextHeight adds.
  th += 1;
  if (GetAlignmentHorizontal() == taRightJustify) r.Left = W - tw;
  if (GetAlignmentHorizontal() == taCenter) r.Left = (W - tw) / 2;
  if (GetAlignmentVertical() == taAlignBottom) r.Top = H - th;
  if (GetAlignmentVertical() == taVerticalCenter) r.Top = (H - th) / 2;
  FLayoutRect = r;
}

// Draws the caption into R. The link result is not used here, because hover state comes from
// MouseMove.
void TKwSkinCustomHtmlLabel::DrawMarkup(TCanvas& Canvas, const TRect& R, TOwnerDrawState State, int MouseX,
                                        int MouseY) {
  int w = 0, h = 0;
  bool on = false;
  std::string link;
  HTMLDrawTextEx(&Canvas, R, State, GetCaption(), w, h, htmlShow, MouseX, MouseY, on, link, FSuperSubScriptRatio,
                 FHyperLinkFontHotColor, 100, GetWordWap());
}

// Builds a canvas over the buffer with the label's font but no style, since styles come from tags
// only. It lays out first so FLayoutRect is current for later hit tests, then draws.
void TKwSkinCustomHtmlLabel::PaintText(TBitmap32* B) {
  TCanvas canvas;
  canvas.SetBitmap(B);
  CopyFont(*canvas.GetFont(), *GetFont());
  canvas.GetFont()->SetStyle(TFontStyles{});
  canvas.GetBrush()->SetStyle(bsClear);
  ComputeLayoutRect(canvas);
  if (GetEnabled()) {
    DrawMarkup(canvas, FLayoutRect, TOwnerDrawState{}, FMouseX, FMouseY);
    return;
  }
  // Engraved: a highlight copy one pixel down and right, the shadow copy in place.
  const TOwnerDrawState disabled{odDisabled};
  // The disabled state turns FontTag into a no-op and keeps links uncoloured, so these two font
  // colours hold across the whole caption.
  canvas.GetFont()->SetColor(clBtnHighlight);
  DrawMarkup(canvas, FLayoutRect.Offsetted(1, 1), disabled, kHtmlNoMouse, kHtmlNoMouse);
  canvas.GetFont()->SetColor(clBtnShadow);
  DrawMarkup(canvas, FLayoutRect, disabled, kHtmlNoMouse, kHtmlNoMouse);
}

// Skipped while reading or loading. It measures on a private 1 x 1 canvas with a zero rectangle,
// so the size is that of the unwrapped caption. It then keeps Left and Top and sets the width and
// height.
void TKwSkinCustomHtmlLabel::AdjustBounds() {
  if (GetComponentState().Contains(csReading) || GetComponentState().Contains(csLoading)) return;
  // With AutoSize off or a rounded background, the bounds stay as they are.
  if (!GetAutoSize() || GetRoundBackground()) return;
  TMeasureCanvas m(*GetFont());
  const TRect r(0, 0, 0, 0);
  const int w = ItemHTWidth(&m.Canvas, r, TOwnerDrawState{}, GetCaption(), FSuperSubScriptRatio, 100);
  const int h = ItemHTHeight(&m.Canvas, GetCaption(), FSuperSubScriptRatio, 100);
  SetBounds(GetLeft(), GetTop(), w, h);
}

// The pointer is stored for the next paint's htmlShow pass. The hit test uses FLayoutRect from the
// last paint, and a repaint is requested only when the hovered state or the link name changes.
void TKwSkinCustomHtmlLabel::MouseMove(TShiftState Shift, int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  TKwSkinCustomLabel::MouseMove(Shift, X, Y);
  TMeasureCanvas m(*GetFont());
  std::string link;
  const bool over = HitTest(&m.Canvas, FLayoutRect, GetCaption(), FHyperLinkFontHotColor, link, X, Y,
                            FSuperSubScriptRatio, GetWordWap());
  SetCursor(over ? crHandPoint : crDefault);
  if (over != FHyperlinkHovered || link != FOldLinkName) {
    FHyperlinkHovered = over;
    FOldLinkName = link;
    Invalidate();
  }
}

// Fires OnHyperLinkClick with the link under the release point. It does so only for buttons in
// HyperLinkMouseButtons, only when a handler is set, and only after the base handler has run.
void TKwSkinCustomHtmlLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseX = X;
  FMouseY = Y;
  TKwSkinCustomLabel::MouseUp(Button, Shift, X, Y);
  if (!FHyperLinkMouseButtons.Contains(Button) || !FOnHyperLinkClick) return;
  TMeasureCanvas m(*GetFont());
  std::string link;
  if (HitTest(&m.Canvas, FLayoutRect, GetCaption(), FHyperLinkFontHotColor, link, X, Y, FSuperSubScriptRatio,
              GetWordWap()))
    FOnHyperLinkClick(this, link);
}

// Setting the pointer to kHtmlNoMouse means the next paint shows no hot link. The hover state and
// name are cleared, and a repaint requested, only if a link was hovered.
void TKwSkinCustomHtmlLabel::DoMouseLeave() {
  FMouseX = kHtmlNoMouse;
  FMouseY = kHtmlNoMouse;
  TKwSkinCustomLabel::DoMouseLeave();
  SetCursor(crDefault);
  if (FHyperlinkHovered) {
    FHyperlinkHovered = false;
    FOldLinkName.clear();
    Invalidate();
  }
}

TKwSkinHtmlLabel::TKwSkinHtmlLabel(TComponent* AOwner) : TKwSkinCustomHtmlLabel(AOwner) {}

// ---- published ----------------------------------------------------------------------------

namespace {
// Registers names for TMouseButton's values with the type registry, ahead of the published list
// below that uses the type. The constant exists only to make the call run during static
// initialisation.
[[maybe_unused]] const bool kKwMouseButtons =
    RegisterEnum<TMouseButton>("TMouseButton", {"mbLeft", "mbRight", "mbMiddle"});
}  // namespace

KW_PUBLISHED(TKwSkinCustomHtmlLabel, TKwSkinCustomLabel) {}

KW_PUBLISHED(TKwSkinHtmlLabel, TKwSkinCustomHtmlLabel) {
  using H = TKwSkinHtmlLabel;
  // Stored(false): About is never written.
  Property("About", &H::GetAbout, &H::SetAbout).Stored(false);
  // The constructor's value, as for the plain label: the label starts without a background.
  Property("Alpha", &H::GetAlpha, &H::SetAlpha).Default(0);
  Property("AlignmentHorizontal", &H::GetAlignmentHorizontal, &H::SetAlignmentHorizontal).Default(taLeftJustify);
  Property("AlignmentVertical", &H::GetAlignmentVertical, &H::SetAlignmentVertical).Default(taAlignTop);
  Property("AutoSize", &H::GetAutoSize, &H::SetAutoSize).Default(true);
  Property("RoundBackground", &H::GetRoundBackground, &H::SetRoundBackground).Default(false);
  Property("RoundSize", &H::GetRoundSize, &H::SetRoundSize).Default(5);
  // Lines wrap at the label's width when auto size is off.
  Property("WordWap", &H::GetWordWap, &H::SetWordWap).Default(false);
  ColorProperty("Color", &H::GetColor, &H::SetColor).Default(0xFFFFFF);
  Property("HyperLinkMouseButtons", &H::GetHyperLinkMouseButtons, &H::SetHyperLinkMouseButtons)
      .Default(TKwSkinHTLabelMouseButtons{mbLeft});
  // Same value as FHyperLinkFontHotColor's initial value.
  ColorProperty("HyperLinkFontHotColor", &H::GetHyperLinkFontHotColor, &H::SetHyperLinkFontHotColor).Default(0x0000FF);
  // Stored only while the ratio differs from DefaultSuperSubScriptRatio. The setter used is the
  // SetSuperSubScriptRation spelling.
  Property("SuperSubScriptRatio", &H::GetSuperSubScriptRatio, &H::SetSuperSubScriptRation)
      .Stored(&H::IsSuperSubScriptRatioStored);
  Event("OnHyperLinkClick", &H::GetOnHyperLinkClick, &H::SetOnHyperLinkClick);
  Event("OnDragDrop", &H::GetOnDragDrop, &H::SetOnDragDrop);
  Event("OnDragOver", &H::GetOnDragOver, &H::SetOnDragOver);
  Event("OnEndDrag", &H::GetOnEndDrag, &H::SetOnEndDrag);
  Event("OnStartDrag", &H::GetOnStartDrag, &H::SetOnStartDrag);
}

}  // namespace kw
