// TMemo. Sections: Lines | properties | layout | scrolling | messages | published properties.
#include "platform/vcl/Memo.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Window.h"

namespace kw {

// ---- Lines ---------------------------------------------------------------------------------

const std::vector<std::size_t>& TCustomMemo::LineStarts() const {
  // Rebuilds the byte offset of each line's start only when the cached list is stale. Empty text
  // has no lines, and a final '\n' does not start an extra line: "a\n\nb" gives {0, 2, 3}, while
  // "a\nb\n" gives {0, 2}.
  if (!FStartsValid) {
    FStarts.clear();
    if (!FText.empty()) {
      FStarts.push_back(0);
      for (std::size_t p = FText.find('\n'); p != std::string::npos; p = FText.find('\n', p + 1))
        if (p + 1 < FText.size()) FStarts.push_back(p + 1);
    }
    FStartsValid = true;
  }
  return FStarts;
}

// The line count is the number of cached starts, so empty text counts 0 lines.
int TMemoStrings::GetCount() const { return int(FMemo->LineStarts().size()); }

std::string TMemoStrings::Get(int Index) const {
  const auto& st = FMemo->LineStarts();
  if (Index < 0 || Index >= int(st.size())) Error("List index out of bounds (%d)", Index);
  const std::size_t a = st[std::size_t(Index)];
  // A line runs to its next '\n' or to the end of the text. The break itself is never part of the
  // returned string.
  const std::size_t e = FMemo->FText.find('\n', a);
  return FMemo->FText.substr(a, (e == std::string::npos ? FMemo->FText.size() : e) - a);
}

void TMemoStrings::Put(int Index, const std::string& S) {
  const auto& st = FMemo->LineStarts();
  if (Index < 0 || Index >= int(st.size())) Error("List index out of bounds (%d)", Index);
  const std::size_t a = st[std::size_t(Index)];
  const std::size_t e = FMemo->FText.find('\n', a);
  // Only the line's text is replaced and its break is kept, so the count stays the same unless S
  // itself holds breaks.
  FMemo->ReplaceText(a, e == std::string::npos ? FMemo->FText.size() : e, S);
}

void TMemoStrings::Insert(int Index, const std::string& S) {
  const auto& st = FMemo->LineStarts();
  // Index may equal the count, which means appending after the last line.
  if (Index < 0 || Index > int(st.size())) Error("List index out of bounds (%d)", Index);
  const std::string& t = FMemo->FText;
  if (Index < int(st.size())) {
    // Inserting before an existing line puts S plus a break at that line's start, so the old line
    // moves down by one.
    FMemo->ReplaceText(st[std::size_t(Index)], st[std::size_t(Index)], S + "\n");
  } else {
    // Appending: the last line gets its break first when it has none. The line list grows by
    // one entry instead of being rebuilt, so adding many lines costs each line once.
    const bool needBreak = !t.empty() && t.back() != '\n';
    // The new line starts after the old text plus any added break. For "ab" (size 2), needBreak is
    // true, so the new line starts at 3 and "\nS\n" is appended.
    const std::size_t start = t.size() + (needBreak ? 1 : 0);
    // This is decided before ReplaceText because ReplaceText and Change mark the start list stale.
    // LineStarts has just run, so it holds the old text's starts at this point.
    const bool simple = S.find_first_of("\r\n") == std::string::npos && FMemo->FStartsValid;
    FMemo->ReplaceText(t.size(), t.size(), (needBreak ? "\n" : "") + S + "\n");
    if (simple) {
      // The cached starts were not cleared, only flagged stale. Pushing the one new start makes
      // them match the new text, and setting the flag again skips a rebuild. For empty text, {}
      // becomes {0}.
      FMemo->FStarts.push_back(start);
      FMemo->FStartsValid = true;
    }
  }
}

void TMemoStrings::Delete(int Index) {
  const auto& st = FMemo->LineStarts();
  if (Index < 0 || Index >= int(st.size())) Error("List index out of bounds (%d)", Index);
  const std::size_t a = st[std::size_t(Index)];
  const std::size_t e = FMemo->FText.find('\n', a);
  FMemo->ReplaceText(a, e == std::string::npos ? FMemo->FText.size() : e + 1, {});
}

void TMemoStrings::Clear() { FMemo->ReplaceText(0, FMemo->FText.size(), {}); }

void TMemoStrings::SetUpdateState(bool Updating) {
  // While updating, ReplaceText only records that something changed. Ending the update raises a
  // single Change for all the edits made meanwhile.
  FMemo->FLinesUpdating = Updating;
  if (!Updating && FMemo->FChangedWhileUpdating) {
    FMemo->FChangedWhileUpdating = false;
    FMemo->Change();
  }
}

void TCustomMemo::ReplaceText(std::size_t From, std::size_t To, const std::string& Raw) {
  // Only the changed part is checked and counted: adding lines one by one stays linear.
  const std::string Value = Utf8IsValid(Raw) ? Raw : Utf32ToUtf8(Utf8ToUtf32(Raw));
  // The character count is adjusted by the difference between the inserted and removed ranges.
  // This must happen before the replace, because it reads the old range.
  FLength += int(Utf8Length(Value)) - int(Utf8Length(std::string_view(FText).substr(From, To - From)));
  FText.replace(From, To - From, Value);
  FStartsValid = false;
  // The caret keeps its place in the text when it lies before the change.
  if (FCaret > From) FCaret = std::min(FText.size(), From + Value.size());
  // The selection collapses onto the caret, and the undo history and layout are discarded.
  FAnchor = FCaret;
  ClearUndo();
  FLayoutValid = false;
  if (FLinesUpdating)
    FChangedWhileUpdating = true;
  else
    Change();
}

void TCustomMemo::Change() {
  // Text can also change through the base edit, so the line starts are always marked stale here.
  FStartsValid = false;
  TCustomEdit::Change();
}

// ---- properties ----------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FStrings(std::make_unique<TMemoStrings>(this)) {
  FWidth = 185;
  FHeight = 89;
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(TStrings* Value) {
  // A null list is ignored rather than clearing the lines.
  if (Value) FStrings->Assign(Value);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  if (HandleAllocated()) {
    // Bars are shown or hidden on a live window. Before the window exists, CreateParams adds the
    // scroll styles instead.
    ShowScrollBar(FHandle, SB_VERT, Value == ssVertical || Value == ssBoth);
    ShowScrollBar(FHandle, SB_HORZ, Value == ssHorizontal || Value == ssBoth);
  }
  FLayoutValid = false;
  ScrollInfoChanged();
  Invalidate();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  FLayoutValid = false;
  // Wrapped text never scrolls sideways, so the horizontal position is reset.
  FScrollX = 0;
  ScrollInfoChanged();
  Invalidate();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  FLayoutValid = false;
  // Scroll information is pushed now that a handle exists, because ScrollInfoChanged does nothing
  // before that.
  ScrollInfoChanged();
}

// ---- layout --------------------------------------------------------------------------------

void TCustomMemo::BuildLayout() {
  FLines.clear();
  FContentWidth = 0;
  // The wrap width is the text area minus one pixel, and at least 1.
  const int width = std::max(1, TextArea().Width() - 1);
  TCanvas* c = FCanvas.get();
  // A line of n bytes is never wider than n widest glyphs: such lines need no measuring to wrap.
  const int widest = std::max(c->TextWidth("W"), LineHeight());
  std::size_t start = 0;
  const std::size_t n = FText.size();
  while (true) {
    std::size_t end = FText.find('\n', start);
    if (end == std::string::npos) end = n;
    // This is a fast path that needs no measuring: a 20-byte line with widest 10 and width 200
    // gives 200 <= 200, so it is one visual line. The 64-bit product cannot overflow.
    if (!FWordWrap || std::int64_t(end - start) * widest <= width) {
      FLines.push_back({start, end});
      // Content width is only measured without wrapping; wrapped content is as wide as the area.
      if (!FWordWrap) FContentWidth = std::max(FContentWidth, XOfByteRaw(start, end));
    } else {
      // Greedy wrap: whole words while they fit; blanks may hang past the edge.
      std::size_t ls = start;
      while (ls < end) {
        std::size_t p = ls, lastBreak = std::string::npos;
        while (p < end) {
          std::size_t q = p;
          Utf8Next(FText, q);
          const bool blank = FText[p] == ' ' || FText[p] == '\t';
          // Each added character remeasures the prefix from the start of the visual line. Blanks
          // never stop the scan, so they may hang past the edge.
          if (!blank && c->TextWidth(DisplayText(ls, q)) > width) break;
          // A break is allowed just after each blank.
          if (blank) lastBreak = q;
          p = q;
        }
        std::size_t le = p;
        // When the scan stopped early, the line breaks after the last blank if there was one past
        // the start. Otherwise a word wider than the line is cut where it stopped fitting.
        if (p < end) {
          if (lastBreak != std::string::npos && lastBreak > ls)
            le = lastBreak;
          else if (le == ls)
            le = NextChar(ls);  // not even one character fits: show it anyway
        }
        FLines.push_back({ls, le});
        ls = le;
      }
      FContentWidth = std::max(FContentWidth, width);
    }
    // Text ending in '\n' gets a final empty visual line {n, n}, and empty text gets one empty
    // line. LineStarts counts neither.
    if (end >= n) break;
    start = end + 1;
  }
}

int TCustomMemo::XOfByteRaw(std::size_t From, std::size_t To) {
  if (From == To) return 0;
  // Widths of whole lines are remembered by their text: after an edit only the changed line
  // is measured again.
  std::string t = DisplayText(From, To);
  auto it = FWidthCache.find(t);
  if (it != FWidthCache.end()) return it->second;
  // The cache is dropped whole once it exceeds 4096 entries plus 4 per visual line laid out so
  // far. With 1000 lines, that limit is 8096.
  if (FWidthCache.size() > 4096 + 4 * FLines.size()) FWidthCache.clear();
  const int w = FCanvas->TextWidth(t);
  FWidthCache.emplace(std::move(t), w);
  return w;
}

int TCustomMemo::GetVisualLineCount() {
  LayoutNeeded();
  return int(FLines.size());
}

// At least one line fits per page, even in a very short area.
int TCustomMemo::GetLinesPerPage() { return std::max(1, TextArea().Height() / LineHeight()); }

// ---- scrolling -----------------------------------------------------------------------------

void TCustomMemo::ScrollCaretIntoView() {
  LayoutNeeded();
  const int line = LineOfByte(FCaret), page = GetLinesPerPage();
  if (line < FTopLine) FTopLine = line;
  if (line >= FTopLine + page) FTopLine = line - page + 1;
  if (!FWordWrap) {
    const int x = XOfByte(line, FCaret), w = std::max(1, TextArea().Width() - 1);
    // A caret past the right edge is brought back to a quarter width from that edge. With w 400, x
    // 1000 and scroll 0, the scroll becomes 700, which puts the caret at 300.
    if (x - FScrollX > w) FScrollX = x - w + w / 4;
    if (x < FScrollX) FScrollX = std::max(0, x - w / 4);
  }
}

void TCustomMemo::ScrollInfoChanged() {
  // Without a window, or while redraw is off, nothing is stored.
  if (!HandleAllocated() || !FRedraw) return;
  LayoutNeeded();
  const int page = GetLinesPerPage();
  // The top line is clamped so that the last page is full whenever there are enough lines.
  FTopLine = std::clamp(FTopLine, 0, std::max(0, int(FLines.size()) - page));
  SCROLLINFO v;
  v.fMask = SIF_ALL;
  v.nMin = 0;
  v.nMax = int(FLines.size()) - 1;
  v.nPage = UINT(page);
  v.nPos = v.nTrackPos = FTopLine;
  SetScrollInfo(FHandle, SB_VERT, v, TRUE);
  const int w = std::max(1, TextArea().Width());
  SCROLLINFO h;
  h.fMask = SIF_ALL;
  h.nMin = 0;
  h.nMax = FWordWrap ? 0 : FContentWidth + 4;  // room for the caret after the widest line
  h.nPage = FWordWrap ? 0 : UINT(w);
  // The largest position is nMax - w + 1, so the page's right edge reaches nMax. With content 996,
  // nMax is 1000, and with w 400 the maximum is 601.
  FScrollX = FWordWrap ? 0 : std::clamp(FScrollX, 0, std::max(0, h.nMax - w + 1));
  h.nPos = h.nTrackPos = FScrollX;
  SetScrollInfo(FHandle, SB_HORZ, h, TRUE);
}

void TCustomMemo::ScrollTo(int TopLine, int ScrollX) {
  LayoutNeeded();
  const int page = GetLinesPerPage();
  TopLine = std::clamp(TopLine, 0, std::max(0, int(FLines.size()) - page));
  ScrollX = FWordWrap ? 0 : std::clamp(ScrollX, 0, std::max(0, FContentWidth + 4 - TextArea().Width() + 1));
  // Nothing is notified when neither position moved. Otherwise the order is scroll info, repaint,
  // EN_VSCROLL and EN_HSCROLL, then OnScroll.
  const bool v = TopLine != FTopLine, h = ScrollX != FScrollX;
  if (!v && !h) return;
  FTopLine = TopLine;
  FScrollX = ScrollX;
  ScrollInfoChanged();
  Invalidate();
  if (v) Notify(EN_VSCROLL);
  if (h) Notify(EN_HSCROLL);
  if (FOnScroll) FOnScroll(this);
}

void TCustomMemo::HandleScroll(int Bar, WPARAM W) {
  LayoutNeeded();
  const bool vert = Bar == SB_VERT;
  const int pos = vert ? FTopLine : FScrollX;
  const int line = vert ? 1 : std::max(1, FCanvas->TextWidth("n"));
  // A vertical page keeps one line of overlap, and a horizontal page keeps one step.
  const int page = vert ? std::max(1, GetLinesPerPage() - 1) : std::max(1, TextArea().Width() - line);
  int to = pos;
  switch (LOWORD(W)) {
    case SB_LINEUP: to = pos - line; break;
    case SB_LINEDOWN: to = pos + line; break;
    case SB_PAGEUP: to = pos - page; break;
    case SB_PAGEDOWN: to = pos + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = ScrollMessagePos(FHandle, vert ? WM_VSCROLL : WM_HSCROLL, W); break;
    case SB_TOP: to = 0; break;
    // Bottom aims past the end and relies on ScrollTo's clamp.
    case SB_BOTTOM: to = vert ? int(FLines.size()) : FContentWidth; break;
    // Codes not listed, such as SB_ENDSCROLL, change nothing.
    default: return;  // SB_ENDSCROLL
  }
  if (vert)
    ScrollTo(to, FScrollX);
  else
    ScrollTo(FTopLine, to);
}

// ---- messages ------------------------------------------------------------------------------

void TCustomMemo::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE:
      M.Result =
          DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantReturns ? DLGC_WANTALLKEYS : 0) | (FWantTabs ? DLGC_WANTTAB : 0);
      return;
    case WM_VSCROLL: HandleScroll(SB_VERT, M.WParam); return;
    case WM_HSCROLL: HandleScroll(SB_HORZ, M.WParam); return;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
      // Deltas smaller than one notch still count as one. Each notch scrolls 3 lines, so a delta
      // of -240 scrolls down 6 lines.
      const int notches = std::max(1, std::abs(delta) / WHEEL_DELTA);
      ScrollTo(FTopLine + (delta > 0 ? -3 : 3) * notches, FScrollX);
      return;
    }
    case WM_CHAR:
      // Enter and Tab the memo does not want went to the dialog as keys; their characters
      // are not text.
      if ((M.WParam == '\r' && !FWantReturns) || (M.WParam == '\t' && !FWantTabs)) return;
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      FStartsValid = false;
      // Measured widths depend on the font, so a font change drops the whole cache.
      if (M.Msg == CM_FONTCHANGED) FWidthCache.clear();
      break;
    // LParam counts lines and WParam counts characters. Characters are converted to pixels using
    // the width of "n".
    case EM_LINESCROLL: ScrollTo(FTopLine + int(M.LParam), FScrollX + int(M.WParam) * FCanvas->TextWidth("n")); return;
    case EM_SCROLL: HandleScroll(SB_VERT, M.WParam); return;
    default: break;
  }
  TCustomEdit::Dispatch(M);
}

// ---- published properties ------------------------------------------------------------------

KW_PUBLISHED(TMemoStrings, TStrings) {}

KW_PUBLISHED(TCustomMemo, TCustomEdit) {}

KW_PUBLISHED(TMemo, TCustomMemo) {
  // Default values here are used when storing the properties and must match the defaults the
  // constructors set.
  Property("BorderStyle", &TMemo::GetBorderStyle, &TMemo::SetBorderStyle).Default(bsSingle);
  Property("CharCase", &TMemo::GetCharCase, &TMemo::SetCharCase).Default(ecNormal);
  Property("HideSelection", &TMemo::GetHideSelection, &TMemo::SetHideSelection).Default(true);
  Property("Lines", &TMemo::GetLines, &TMemo::SetLines);
  Property("MaxLength", &TMemo::GetMaxLength, &TMemo::SetMaxLength).Default(0);
  Property("ReadOnly", &TMemo::GetReadOnly, &TMemo::SetReadOnly).Default(false);
  Property("ScrollBars", &TMemo::GetScrollBars, &TMemo::SetScrollBars).Default(ssNone);
  Property("WantReturns", &TMemo::GetWantReturns, &TMemo::SetWantReturns).Default(true);
  Property("WantTabs", &TMemo::GetWantTabs, &TMemo::SetWantTabs).Default(false);
  Property("WordWrap", &TMemo::GetWordWrap, &TMemo::SetWordWrap).Default(true);
  Event("OnChange", &TMemo::GetOnChange, &TMemo::SetOnChange);
}

}  // namespace kw
