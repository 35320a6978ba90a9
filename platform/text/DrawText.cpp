// DrawText and friends.
//   1. prefix removal ('&' accelerators)
//   2. shaping: runs of one face (primary or fallback) shaped by HarfBuzz into cells,
//      one cell per cluster, positions in 26.6 pixels
//   3. line breaking (hard breaks, word break at spaces and around CJK characters,
//      inside words longer than the line), tabs
//   4. ellipsis (end, word, path) and the edit-control rule
//   5. placement and painting (glyph cache, straight-alpha blending, underlines)
#include "platform/text/DrawText.h"

#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Math.h"
#include "platform/rtl/Utf8.h"

namespace kw {

namespace {

// ckSkip cells (control characters, and line breaks in single-line mode) take up no width and are
// left out of DrawTextLines.
enum TCellKind : std::uint8_t { ckText, ckSpace, ckTab, ckBreak, ckSkip };

struct TShapedGlyph {
  TFaceInstance* Face;
  unsigned Id;
  int XOff, YOff;  // 26.6
  int Advance;     // 26.6
};

// Begin and End are byte offsets into TLayout::Text; G0..G1 is a half-open range into
// TLayout::Glyphs and is empty for control-character cells.
struct TCell {
  std::uint32_t Begin, End;  // bytes of the processed text
  int G0, G1;                // glyphs
  int Advance;               // 26.6
  TCellKind Kind;
  // Used by BreakBefore: a line may break on either side of a CJK character.
  bool Cjk;
  bool Underline;
  // First code point of the cluster; it decides the cell kind and the path-separator and no-start
  // checks.
  char32_t First;
};

// A line shows cells [A0, A1), then "..." when Ellipsis, then cells [B0, B1).
struct TLine {
  int A0, A1;
  bool Ellipsis;
  int B0, B1;
  int Width;  // 26.6
};

struct TLayout {
  // What the shaped cells below were made from: measuring and then drawing the same text
  // (the usual order in controls) shapes it once.
  std::string Source;
  // Compared by address, so the same TFontInstance object must come back from Resolve for the
  // cached shaping to be reused.
  const TFontInstance* SourceFont = nullptr;
  // Only the prefix and single-line bits change shaping; other format bits reuse the cached cells.
  unsigned SourceFormat = 0;
  bool Shaped = false;

  std::string Text;
  // Byte offsets in Text of the characters to underline as accelerators.
  std::vector<std::uint32_t> UnderlineAt;
  std::vector<TShapedGlyph> Glyphs;
  // Shaped "..." and its total advance; cleared on each Layout call and shaped again only when an
  // ellipsis format is used.
  std::vector<TShapedGlyph> Dots;
  int DotsWidth = 0;
  std::vector<TCell> Cells;
  // Filled by BreakLines; cells not placed on a line keep 0.
  std::vector<int> CellX, CellAdv;  // per cell, relative to its line, 26.6
  std::vector<TLine> Lines;
};

struct THbBuffer {
  hb_buffer_t* B = hb_buffer_create();
  ~THbBuffer() { hb_buffer_destroy(B); }
};

// One HarfBuzz buffer per thread, reused by every shaping call to avoid allocating a buffer each
// time.
hb_buffer_t* SharedBuffer() {
  thread_local THbBuffer buf;
  return buf.B;
}

// Per-thread layout; a TLaidOut points into it, so it is only valid until the next Layout call on
// the same thread.
TLayout& Scratch() {
  thread_local TLayout layout;
  return layout;
}

bool IsCjk(char32_t C) {
  return (C >= 0x2E80 && C <= 0x9FFF) || (C >= 0xAC00 && C <= 0xD7AF) || (C >= 0xF900 && C <= 0xFAFF) ||
         (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFFEF) || (C >= 0x20000 && C <= 0x3FFFF);
}

// CJK punctuation that must not start a line (it stays with the character before).
bool IsNoStart(char32_t C) {
  switch (C) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF09:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x201D:
    case 0x2019: return true;
    default: return false;
  }
}

bool IsWhite(const TCell& C) { return C.Kind == ckSpace || C.Kind == ckTab; }

// '&' marks the next character as the accelerator; "&&" is a literal '&'.
void StripPrefixes(std::string_view In, bool Show, TLayout& L) {
  // Example: "&File" gives Text "File" and UnderlineAt {0}; "A&&B" gives "A&B" with nothing
  // underlined.
  L.Text.clear();
  L.UnderlineAt.clear();
  for (std::size_t i = 0; i < In.size(); ++i) {
    if (In[i] != '&') {
      L.Text += In[i];
      continue;
    }
    if (i + 1 >= In.size()) break;  // a trailing '&' shows nothing
    ++i;
    // Records only the start byte; any remaining bytes of a multi-byte accelerator are copied by
    // the following iterations.
    if (In[i] != '&' && Show) L.UnderlineAt.push_back(static_cast<std::uint32_t>(L.Text.size()));
    L.Text += In[i];
  }
}

void ShapeRun(TFaceInstance* Face, const std::string& Text, std::uint32_t B, std::uint32_t E, TLayout& L) {
  hb_buffer_t* buf = SharedBuffer();
  hb_buffer_clear_contents(buf);
  // The whole text goes into the buffer with only [B, E) as the item, so HarfBuzz sees the
  // surrounding context and cluster values stay byte offsets into Text.
  hb_buffer_add_utf8(buf, Text.data(), static_cast<int>(Text.size()), B, static_cast<int>(E - B));
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(Face->Hb, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const std::size_t firstCell = L.Cells.size();
  for (unsigned i = 0; i < n; ++i) {
    const int adv = pos[i].x_advance + Face->BoldStrength;
    // Glyphs sharing a cluster value form one cell, so a ligature or a combining sequence is never
    // split across lines.
    if (i == 0 || info[i].cluster != info[i - 1].cluster) {
      TCell c{};
      c.Begin = info[i].cluster;
      c.G0 = c.G1 = static_cast<int>(L.Glyphs.size());
      std::size_t p = c.Begin;
      c.First = Utf8Next(Text, p);
      c.Kind = (c.First == ' ' || c.First == 0x3000) ? ckSpace : ckText;
      c.Cjk = IsCjk(c.First);
      L.Cells.push_back(c);
    }
    L.Glyphs.push_back({Face, info[i].codepoint, pos[i].x_offset, pos[i].y_offset, adv});
    TCell& c = L.Cells.back();
    c.G1 = static_cast<int>(L.Glyphs.size());
    c.Advance += adv;
  }
  // With the LTR direction set above, clusters come in ascending order, so each cell ends where
  // the next begins and the last one ends at E.
  for (std::size_t k = firstCell; k < L.Cells.size(); ++k)
    L.Cells[k].End = k + 1 < L.Cells.size() ? L.Cells[k + 1].Begin : E;
}

// Splits Text into runs that need the same face and shapes each run; every control character
// becomes its own glyphless cell between runs.
void Shape(TFontEngine& Engine, TFontInstance& Inst, bool SingleLine, TLayout& L) {
  L.Glyphs.clear();
  L.Cells.clear();
  const std::string& t = L.Text;
  std::size_t p = 0;
  std::uint32_t runStart = 0;
  TFaceInstance* runFace = nullptr;
  // Shapes the current run up to end; without a face, or with nothing pending, it does nothing.
  auto flush = [&](std::uint32_t end) {
    if (runFace && end > runStart) ShapeRun(runFace, t, runStart, end, L);
    runFace = nullptr;
  };
  while (p < t.size()) {
    const auto at = static_cast<std::uint32_t>(p);
    const char32_t c = Utf8Next(t, p);
    if (c < 0x20) {
      flush(at);
      TCell cell{};
      cell.Begin = at;
      cell.First = c;
      cell.G0 = cell.G1 = static_cast<int>(L.Glyphs.size());
      if (c == '\r' || c == '\n') {
        // "\r\n" becomes one break cell, so it yields a single line break, not two.
        if (c == '\r' && p < t.size() && t[p] == '\n') ++p;
        cell.Kind = SingleLine ? ckSkip : ckBreak;
      } else {
        cell.Kind = c == '\t' ? ckTab : ckSkip;
      }
      cell.End = static_cast<std::uint32_t>(p);
      L.Cells.push_back(cell);
      continue;
    }
    // A different face (for example a fallback for characters the primary lacks) ends the current
    // run.
    TFaceInstance* face = Engine.FaceFor(Inst, c);
    if (face != runFace) {
      flush(at);
      runFace = face;
      runStart = at;
    }
  }
  flush(static_cast<std::uint32_t>(t.size()));
  // Marks every cell whose byte range holds an accelerator, so the whole cluster is underlined.
  if (!L.UnderlineAt.empty()) {
    for (TCell& c : L.Cells)
      for (std::uint32_t u : L.UnderlineAt)
        if (u >= c.Begin && u < c.End) c.Underline = true;
  }
}

// A break may fall before K after white space or next to a CJK character, but never at the start
// of the text, before white space or a hard break, or before closing CJK punctuation.
bool BreakBefore(const std::vector<TCell>& Cells, int K) {
  if (K <= 0 || IsWhite(Cells[K]) || Cells[K].Kind == ckBreak) return false;
  const TCell& prev = Cells[K - 1];
  if (IsWhite(prev)) return true;
  if (IsNoStart(Cells[K].First)) return false;
  return prev.Cjk || Cells[K].Cjk;
}

// Width of cells [A, B) of a line, trailing white space left out when Trim.
int SpanWidth(const TLayout& L, int A, int B, bool Trim) {
  // Trailing spaces overflow the line without causing a break, so they are dropped when measuring
  // soft-wrapped and ellipsised lines.
  if (Trim)
    while (B > A && IsWhite(L.Cells[B - 1])) --B;
  return B > A ? L.CellX[B - 1] + L.CellAdv[B - 1] - L.CellX[A] : 0;
}

// Places cells on lines, setting CellX and CellAdv in 26.6 units from the start of each line; it
// needs Shape to have run first.
void BreakLines(TLayout& L, bool WordBreak, bool ExpandTabs, int MaxWidth, int TabWidth) {
  const int n = static_cast<int>(L.Cells.size());
  L.CellX.assign(n, 0);
  L.CellAdv.assign(n, 0);
  L.Lines.clear();
  int i = 0;
  while (i < n) {
    const int start = i;
    int x = 0, lastBreak = -1, end = n, next = n;
    bool soft = false;
    for (int j = start; j < n; ++j) {
      const TCell& c = L.Cells[j];
      if (c.Kind == ckBreak) {
        end = j;
        next = j + 1;
        break;
      }
      // Tabs advance to the next multiple of TabWidth: with TabWidth 3584 (56 px) and x = 1000 the
      // tab is 2584 wide; without DT_EXPANDTABS they are zero-width.
      const int adv = c.Kind == ckTab ? (ExpandTabs ? TabWidth - x % TabWidth : 0) : c.Advance;
      const bool canBreak = j > start && BreakBefore(L.Cells, j);
      // The j > start condition keeps at least one cell on every line, so the loop always makes
      // progress, even when one cell is wider than MaxWidth.
      if (WordBreak && j > start && !IsWhite(c) && x + adv > MaxWidth) {
        // Break at the last opportunity; a word longer than the line breaks inside.
        end = next = canBreak ? j : (lastBreak > start ? lastBreak : j);
        soft = true;
        break;
      }
      if (canBreak) lastBreak = j;
      L.CellX[j] = x;
      L.CellAdv[j] = adv;
      x += adv;
    }
    // B0 = B1 = end leaves the part after the ellipsis empty; Ellipsize fills it in only for path
    // ellipsis.
    L.Lines.push_back({start, end, false, end, end, SpanWidth(L, start, end, soft)});
    // Only soft lines lose trailing white space; spaces before a hard break stay in A1.
    if (soft)
      while (L.Lines.back().A1 > start && IsWhite(L.Cells[L.Lines.back().A1 - 1])) --L.Lines.back().A1;
    // After a hard break, next skips the break cell; when that cell is the last one, no empty line
    // follows.
    i = next;
  }
}

void ShapeDots(TFontInstance& Inst, TLayout& L) {
  // Dots are cleared at the start of each Layout call, so this shapes them at most once per call
  // with the current font.
  if (!L.Dots.empty()) return;
  hb_buffer_t* buf = SharedBuffer();
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, "...", 3, 0, 3);
  hb_buffer_guess_segment_properties(buf);
  hb_shape(Inst.Primary->Hb, buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  L.DotsWidth = 0;
  for (unsigned i = 0; i < n; ++i) {
    const int adv = pos[i].x_advance + Inst.Primary->BoldStrength;
    L.Dots.push_back({Inst.Primary, info[i].codepoint, pos[i].x_offset, pos[i].y_offset, adv});
    L.DotsWidth += adv;
  }
}

// Fits Line into MaxWidth with "..." (Force: append it even when the line fits).
void Ellipsize(TLayout& L, TLine& Line, unsigned Format, int MaxWidth, bool Force) {
  // Force is used for the last visible line of a cut-off wrapped text, which gets "..." even if it
  // fits.
  if (!Force && Line.Width <= MaxWidth) return;
  const int a = Line.A0, e = Line.A1, dots = L.DotsWidth;
  Line.Ellipsis = true;
  Line.B0 = Line.B1 = e;
  // Path mode keeps the last separator and what follows it (the file name) and removes characters
  // just before the separator.
  if ((Format & DT_PATH_ELLIPSIS) && !Force) {
    int sep = -1;
    for (int k = e - 1; k >= a; --k)
      if (L.Cells[k].First == '/' || L.Cells[k].First == '\\') {
        sep = k;
        break;
      }
    if (sep > a) {
      const int tail = SpanWidth(L, sep, e, false);
      // Tries the longest prefix first; k = a (no prefix) is included, so the fallback below runs
      // only when "..." plus the tail alone is too wide.
      for (int k = sep; k >= a; --k) {
        const int w = SpanWidth(L, a, k, false);
        if (w + dots + tail <= MaxWidth) {
          Line = {a, k, true, sep, e, w + dots + tail};
          return;
        }
      }
      // Not even the file name fits: keep as much of its end as fits.
      int t = sep;
      while (t < e - 1 && dots + SpanWidth(L, t, e, false) > MaxWidth) ++t;
      Line = {a, a, true, t, e, dots + SpanWidth(L, t, e, false)};
      return;
    }
  }
  // DT_END_ELLIPSIS takes precedence: word mode applies only when DT_WORD_ELLIPSIS is set without
  // it.
  const bool words = (Format & DT_WORD_ELLIPSIS) && !(Format & DT_END_ELLIPSIS);
  int best = a;
  for (int k = e; k > a; --k) {
    if (IsWhite(L.Cells[k - 1])) continue;  // the same width is tried where the spaces start
    // In word mode a cut is allowed only where a line break could go or before white space.
    if (words && k < e && !BreakBefore(L.Cells, k) && !IsWhite(L.Cells[k])) continue;
    if (SpanWidth(L, a, k, true) + dots <= MaxWidth) {
      best = k;
      break;
    }
  }
  // If nothing fits at all, best stays at a and the line shows only "...".
  if (words && best == a) {  // the first word alone is too long: cut inside it
    for (int k = e; k > a; --k)
      if (!IsWhite(L.Cells[k - 1]) && SpanWidth(L, a, k, true) + dots <= MaxWidth) {
        best = k;
        break;
      }
  }
  while (best > a && IsWhite(L.Cells[best - 1])) --best;
  Line.A1 = best;
  Line.B0 = Line.B1 = best;
  Line.Width = SpanWidth(L, a, best, true) + dots;
}

// The face of the last thing a line shows (slanted faces reach past their advance).
TFaceInstance* LastFace(const TLayout& L, const TLine& Line, const TFontInstance& Inst) {
  auto last = [&](int A, int B) -> TFaceInstance* {
    for (int k = B - 1; k >= A; --k)
      if (L.Cells[k].G1 > L.Cells[k].G0 && !IsWhite(L.Cells[k])) return L.Glyphs[L.Cells[k].G1 - 1].Face;
    return nullptr;
  };
  // The dots use the primary face, so an ellipsis line with an empty tail ends on that face.
  if (TFaceInstance* f = Line.Ellipsis ? last(Line.B0, Line.B1) : nullptr) return f;
  if (Line.Ellipsis) return Inst.Primary;
  TFaceInstance* f = last(Line.A0, Line.A1);
  return f ? f : Inst.Primary;
}

// Rounds 26.6 fixed point up to whole pixels: 65 becomes (65 + 63) >> 6 = 2, and 64 stays 1.
int Ceil26(int V) { return (V + 63) >> 6; }

// Result of Layout: line height and widest line in pixels, plus pointers into the per-thread
// scratch and the resolved font.
struct TLaidOut {
  TLayout* L;
  TFontInstance* Inst;
  int LineHeight;
  int MaxWidthPx;
};

// Steps 1-4; returns the layout in the thread's scratch.
TLaidOut Layout(const TFont& Font, std::string_view Text, const TRect& Rect, unsigned Format, bool Calc) {
  TFontEngine& engine = FontEngine();
  TFontInstance& inst = engine.Resolve(Font);
  TLayout& L = Scratch();
  // Cleared here so that ShapeDots shapes them with this call's font, not with the font of an
  // earlier call.
  L.Dots.clear();
  const bool single = Format & DT_SINGLELINE;
  const unsigned shapeFormat = Format & (DT_NOPREFIX | DT_HIDEPREFIX | DT_SINGLELINE);
  // Text, prefixes and shaping are redone only when the source, font or shaping bits change; line
  // breaking below always runs, because the rectangle may differ.
  if (!L.Shaped || L.SourceFont != &inst || L.SourceFormat != shapeFormat || L.Source != Text) {
    L.Shaped = false;
    if (Format & DT_NOPREFIX) {
      L.Text.assign(Text);
      L.UnderlineAt.clear();
    } else {
      StripPrefixes(Text, !(Format & DT_HIDEPREFIX), L);
    }
    Shape(engine, inst, single, L);
    L.Source.assign(Text);
    L.SourceFont = &inst;
    L.SourceFormat = shapeFormat;
    L.Shaped = true;
  }
  // Pixel widths are turned into 26.6 to match the advances; a negative-width rectangle acts as
  // zero width.
  const int maxW = std::max(0, Rect.Width()) * 64;
  // Tab stops come every eight average character widths; at least 1 pixel, so the modulo in
  // BreakLines never divides by zero.
  const int tabW = std::max(1, inst.Metrics.AveCharWidth * 8) * 64;
  BreakLines(L, (Format & DT_WORDBREAK) && !single, Format & DT_EXPANDTABS, maxW, tabW);
  const int lh = std::max(1, inst.Metrics.Height);

  const unsigned ellipsis = Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  // Measuring with a zero-width rectangle asks for the natural width, so no ellipsis is applied
  // then.
  if (ellipsis && !(Calc && maxW == 0)) {
    ShapeDots(inst, L);
    // A wrapped text taller than the rectangle ends its last visible line with "...".
    if (!Calc && (Format & DT_WORDBREAK) && !single && (ellipsis & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
      // Only whole lines count: a 40 px high rectangle with 15 px lines shows 2; at least one line
      // is always kept.
      const std::size_t visible = std::max(1, Rect.Height() / lh);
      if (L.Lines.size() > visible) {
        L.Lines.resize(visible);
        Ellipsize(L, L.Lines.back(), Format, maxW, true);
      }
    }
    for (TLine& line : L.Lines)
      if (!line.Ellipsis) Ellipsize(L, line, Format, maxW, false);
  }
  // The edit-control rule also drops lines that would be only partly visible.
  if (!Calc && (Format & DT_EDITCONTROL) && !single) {
    const std::size_t visible = std::max(1, Rect.Height() / lh);
    if (L.Lines.size() > visible) L.Lines.resize(visible);
  }
  int widest = 0;
  for (TLine& line : L.Lines) {
    // Adds the overhang of the line's last face so that slanted glyphs are measured as wide as
    // they are drawn.
    if (line.Width > 0) line.Width += LastFace(L, line, inst)->Overhang;
    widest = std::max(widest, line.Width);
  }
  return {&L, &inst, lh, Ceil26(widest)};
}

// Color at Coverage over a straight-alpha pixel. Opaque destinations (the common case)
// mix two channels per multiply; others weigh both sides by their alpha.
inline TColor32 Blend(TColor32 Dst, TColor32 Color, unsigned Coverage) {
  // Effective source alpha is coverage times colour alpha over 255, rounded: coverage 128 with an
  // opaque colour gives 128.
  const unsigned sa = (Coverage * (Color >> 24) + 127) / 255;
  if (sa == 0) return Dst;
  if (sa == 255) return Color;
  const unsigned da = Dst >> 24;
  // (x + (x >> 8) + 0x80) >> 8 divides by 255 with rounding; red and blue are worked on together
  // in one word. Example: channel 255 over 0 at sa 128 gives 32768, then (32768 + 128) >> 8 = 128.
  if (da == 255) {
    const unsigned inv = 255 - sa;
    std::uint32_t rb = (Color & 0xFF00FF) * sa + (Dst & 0xFF00FF) * inv + 0x800080;
    std::uint32_t g = (Color & 0xFF00) * sa + (Dst & 0xFF00) * inv + 0x8000;
    rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return 0xFF000000u | rb | g;
  }
  // Over a fully transparent pixel the result is the colour itself, at the effective alpha.
  if (da == 0) return (sa << 24) | (Color & 0xFFFFFF);
  // Straight-alpha "over": the source is weighted by sa, the destination by da times the uncovered
  // part; the result is divided by the combined alpha, not premultiplied.
  const unsigned ws = sa * 255, wd = da * (255 - sa);
  const unsigned oa255 = ws + wd;  // result alpha x 255
  TColor32 out = 0;
  for (int s = 0; s < 24; s += 8) {
    const unsigned d = (Dst >> s) & 0xFF, c = (Color >> s) & 0xFF;
    out |= ((c * ws + d * wd + oa255 / 2) / oa255) << s;
  }
  return out | (((oa255 + 127) / 255) << 24);
}

// Callers pass a rectangle already clipped to the bitmap; no bounds are checked here.
void FillRect(TBitmap32& T, const TRect& R, TColor32 C) {
  for (int y = R.Top; y < R.Bottom; ++y) std::fill(T.GetScanLine(y) + R.Left, T.GetScanLine(y) + R.Right, C);
}

void BlendRect(TBitmap32& T, const TRect& R, TColor32 C) {
  for (int y = R.Top; y < R.Bottom; ++y) {
    TColor32* row = T.GetScanLine(y);
    for (int x = R.Left; x < R.Right; ++x) row[x] = Blend(row[x], C, 255);
  }
}

void DrawGlyph(TBitmap32& T, const TRect& Clip, TFontEngine& Engine, const TShapedGlyph& G, int X26, int Baseline,
               TColor32 Color) {
  // Example: 100 in 26.6 is pixel 1 plus 36/64, giving sub (36 + 8) >> 4 = 2 (half a pixel); a
  // fraction of 60 gives 4, which becomes the next whole pixel with sub 0.
  int px = (X26 + G.XOff) >> 6;
  // Quarter-pixel positions 0..3 select one of four glyph renderings from the cache.
  unsigned sub = (((X26 + G.XOff) & 63) + 8) >> 4;
  if (sub == 4) {
    ++px;
    sub = 0;
  }
  const TGlyphImage& img = Engine.Glyph(*G.Face, G.Id, sub);
  if (img.Width == 0) return;
  const int left = px + img.Left;
  // YOff is in 26.6 units and rounds to whole pixels; img.Top is measured upward from the
  // baseline.
  const int top = Baseline - ((G.YOff + 32) >> 6) - img.Top;
  const int x0 = std::max(left, Clip.Left), x1 = std::min(left + img.Width, Clip.Right);
  const int y0 = std::max(top, Clip.Top), y1 = std::min(top + img.Height, Clip.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const std::uint8_t* pix = Engine.Pixels(img);
  // Fully covered pixels of an opaque colour are written directly without blending.
  const bool solid = (Color >> 24) == 255;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* cov = pix + (y - top) * img.Width + (x0 - left);
    TColor32* row = T.GetScanLine(y);
    for (int x = x0; x < x1; ++x, ++cov) {
      const unsigned c = *cov;
      if (c == 0) continue;
      row[x] = (c == 255 && solid) ? Color : Blend(row[x], Color, c);
    }
  }
}

// Draws each laid-out line at its aligned x, one line height below the previous line; all drawing
// is clipped to Clip.
void Paint(TBitmap32& T, const TLaidOut& Lo, const TRect& Rect, unsigned Format, int Top, const TRect& Clip,
           const TTextPaint& P, TColor32 Color) {
  TFontEngine& engine = FontEngine();
  const TLayout& L = *Lo.L;
  const TFontInstance& inst = *Lo.Inst;
  int y = Top;
  for (const TLine& line : L.Lines) {
    const int w = Ceil26(line.Width);
    int x = Rect.Left;
    // FloorDiv keeps centering consistent when the text is wider than the rectangle and the
    // difference is negative.
    if (Format & DT_CENTER)
      x = Rect.Left + FloorDiv(Rect.Width() - w, 2);
    else if (Format & DT_RIGHT)
      x = Rect.Right - w;
    // The background covers only the line's own width, not the whole rectangle.
    if (P.Opaque) FillRect(T, IntersectRect({x, y, x + w, y + Lo.LineHeight}, Clip), P.BkColor);
    const int baseline = y + inst.Metrics.Ascent;
    auto underline = [&](int X26From, int X26To, int Offset, int Thickness) {
      // The start rounds down and the end rounds up, so the bar covers every pixel the span
      // touches.
      const TRect r{x + (X26From >> 6), baseline + Offset, x + Ceil26(X26To), baseline + Offset + Thickness};
      BlendRect(T, IntersectRect(r, Clip), Color);
    };
    auto drawCells = [&](int A, int B, int Pen26) {
      // Rebases CellX so that the tail cells after "..." start at Pen26 instead of at their
      // original position.
      const int origin = A < B ? L.CellX[A] : 0;
      for (int k = A; k < B; ++k) {
        const TCell& c = L.Cells[k];
        int gx = Pen26 + L.CellX[k] - origin;
        if (c.Underline) underline(gx, gx + L.CellAdv[k], inst.UnderlinePos, inst.UnderlineThickness);
        for (int g = c.G0; g < c.G1; ++g) {
          DrawGlyph(T, Clip, engine, L.Glyphs[g], (x << 6) + gx, baseline, Color);
          gx += L.Glyphs[g].Advance;
        }
      }
    };
    drawCells(line.A0, line.A1, 0);
    // With an ellipsis, the dots follow the last non-white cell, so trailing spaces are skipped.
    int pen = SpanWidth(L, line.A0, line.A1, line.Ellipsis);
    if (line.Ellipsis) {
      for (const TShapedGlyph& g : L.Dots) {
        DrawGlyph(T, Clip, engine, g, (x << 6) + pen, baseline, Color);
        pen += g.Advance;
      }
      drawCells(line.B0, line.B1, pen);
    }
    if (inst.Underline && line.Width > 0) underline(0, line.Width, inst.UnderlinePos, inst.UnderlineThickness);
    // StrikePos is negated so the bar is drawn above the baseline.
    if (inst.StrikeOut && line.Width > 0) underline(0, line.Width, -inst.StrikePos, inst.StrikeThickness);
    y += Lo.LineHeight;
  }
}

int DrawTextImpl(TBitmap32* Target, const TFont& Font, std::string_view Text, TRect& Rect, unsigned Format,
                 const TTextPaint& P) {
  // Without a target bitmap the call only measures.
  const bool calc = (Format & DT_CALCRECT) || !Target;
  // Measuring empty text collapses the rectangle to zero size.
  if (Text.empty()) {
    if (calc) {
      Rect.Right = Rect.Left;
      Rect.Bottom = Rect.Top;
    }
    return 0;
  }
  const TLaidOut lo = Layout(Font, Text, Rect, Format, calc);
  const int height = static_cast<int>(lo.L->Lines.size()) * lo.LineHeight;
  if (calc) {
    Rect.Right = Rect.Left + lo.MaxWidthPx;
    Rect.Bottom = Rect.Top + height;
    return height;
  }
  int top = Rect.Top;
  const bool single = Format & DT_SINGLELINE;
  // Vertical alignment applies only to single-line text; multi-line text always starts at
  // Rect.Top.
  if (single && (Format & DT_VCENTER))
    top = Rect.Top + FloorDiv(Rect.Height() - height, 2);
  else if (single && (Format & DT_BOTTOM))
    top = Rect.Bottom - height;
  // The bitmap bounds always clip; DT_NOCLIP lets the text leave Rect, and P.Clip narrows it
  // further.
  TRect clip = Target->GetBoundsRect();
  if (!(Format & DT_NOCLIP)) clip = IntersectRect(clip, Rect);
  if (P.Clip) clip = IntersectRect(clip, *P.Clip);
  if (!clip.IsEmpty()) {
    const TColor32 color = P.Color ? *P.Color : Color32FromColor(Font.GetColor());
    Paint(*Target, lo, Rect, Format, top, clip, P, color);
  }
  // For vertically aligned single lines it returns the distance from Rect.Top to the bottom of the
  // text rather than its height.
  return single && (Format & (DT_VCENTER | DT_BOTTOM)) ? top + height - Rect.Top : height;
}

}  // namespace

// Exposes the text blender with the same rounding, for use by other code.
TColor32 BlendCoverage(TColor32 Dst, TColor32 Color, unsigned Coverage) { return Blend(Dst, Color, Coverage); }

int DrawText(TBitmap32& Target, const TFont& Font, std::string_view Text, TRect& Rect, unsigned Format,
             const TTextPaint& Paint) {
  return DrawTextImpl(&Target, Font, Text, Rect, Format, Paint);
}

int CalcTextRect(const TFont& Font, std::string_view Text, TRect& Rect, unsigned Format) {
  // Rect.Left and Rect.Top stay as given; Right and Bottom are set to the measured size.
  return DrawTextImpl(nullptr, Font, Text, Rect, Format | DT_CALCRECT, {});
}

void TextOut(TBitmap32& Target, const TFont& Font, int X, int Y, std::string_view Text, const TTextPaint& P) {
  if (Text.empty()) return;
  // A zero-width rectangle works here because single-line text without ellipsis never wraps, and
  // DT_NOCLIP lets it draw past the rectangle.
  TRect r{X, Y, X, Y};
  DrawTextImpl(&Target, Font, Text, r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, P);
}

std::vector<std::string> DrawTextLines(const TFont& Font, std::string_view Text, const TRect& Rect, unsigned Format) {
  std::vector<std::string> out;
  if (Text.empty()) return out;
  // Done with Calc false so that line limits and ellipsis apply as when drawing; the line strings
  // are copied before the scratch can be reused.
  const TLaidOut lo = Layout(Font, Text, Rect, Format & ~DT_CALCRECT, false);
  const TLayout& L = *lo.L;
  auto append = [&](std::string& s, int A, int B) {
    // Rebuilds each line from cell byte ranges; break cells lie outside every line and skip cells
    // are left out.
    for (int k = A; k < B; ++k)
      if (L.Cells[k].Kind != ckSkip) s.append(L.Text, L.Cells[k].Begin, L.Cells[k].End - L.Cells[k].Begin);
  };
  for (const TLine& line : L.Lines) {
    std::string s;
    append(s, line.A0, line.A1);
    if (line.Ellipsis) {
      s += "...";
      append(s, line.B0, line.B1);
    }
    out.push_back(std::move(s));
  }
  return out;
}

TSize TextExtent(const TFont& Font, std::string_view Text) {
  // Empty text still reports a line height, while CalcTextRect would report 0.
  if (Text.empty()) return {0, GetFontMetrics(Font).Height};
  TRect r;
  CalcTextRect(Font, Text, r, DT_SINGLELINE | DT_NOPREFIX);
  return {r.Width(), r.Height()};
}

int TextWidth(const TFont& Font, std::string_view Text) { return TextExtent(Font, Text).cx; }
int TextHeight(const TFont& Font, std::string_view Text) { return TextExtent(Font, Text).cy; }

TFontMetrics GetFontMetrics(const TFont& Font) { return FontEngine().Resolve(Font).Metrics; }

}  // namespace kw
