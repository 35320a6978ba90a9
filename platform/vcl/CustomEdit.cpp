// The editing engine of TEdit and TMemo. Sections: text helpers | properties | layout and
// measuring | editing and undo | caret and selection | painting | keyboard | mouse |
// clipboard and menu | messages | TEdit | published properties.
#include <algorithm>
#include <cwctype>
#include <locale>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"

namespace kw {

namespace {

// Timer id for the caret blink; WM_TIMER compares its WParam with this id, and timers with any
// other id go to the base class.
constexpr UINT_PTR kBlinkTimer = 0xE17;
// Each tick flips FCaretOn, so the caret is shown for 500 ms and then hidden for 500 ms.
constexpr UINT kBlinkMs = 500;
constexpr int kMargin = 2;           // text inset inside the frame
constexpr UINT kWmCommand = 0x0111;  // WM_COMMAND: notifications to the parent

// A UTF-8 continuation byte has the form 10xxxxxx. PrevChar, TextReplaced and the text getters
// step back over these bytes to reach the start of a code point.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// ASCII letters, digits and underscore count as word characters. So does any non-ASCII code point
// that the C library does not class as space or punctuation. PrevWord, NextWord and DblClick use
// this test.
bool IsWordChar(char32_t c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0x80 && !std::iswspace(static_cast<wint_t>(c)) && !std::iswpunct(static_cast<wint_t>(c)));
}

// Returns 0 at or past the end of the text. 0 is not a word character, so the word loops stop
// there. Only the local copy p is advanced.
char32_t CharAt(const std::string& S, std::size_t Byte) {
  std::size_t p = Byte;
  return p < S.size() ? Utf8Next(S, p) : 0;
}

// Case mapping of every script the C library knows, whatever locale the program runs in.
const std::ctype<wchar_t>* UnicodeCtype() {
  // Built once on first call. If the "C.UTF-8" locale cannot be constructed, the exception is
  // caught and nullptr is cached, so later calls do not retry.
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale loc("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(loc);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return facet;
}

// Maps one code point to one code point, so the character count stays the same while the byte
// length may change. With no facet it falls back to towupper/towlower of the global locale.
std::string ApplyCase(const std::string& S, TEditCharCase Case) {
  if (Case == ecNormal) return S;
  const std::ctype<wchar_t>* ct = UnicodeCtype();
  std::string out;
  out.reserve(S.size());
  for (char32_t c : Utf8Chars(S)) {
    const wchar_t w = static_cast<wchar_t>(c);
    const wchar_t m = ct ? (Case == ecUpperCase ? ct->toupper(w) : ct->tolower(w))
                         : static_cast<wchar_t>(Case == ecUpperCase ? std::towupper(static_cast<wint_t>(w))
                                                                    : std::towlower(static_cast<wint_t>(w)));
    Utf8Append(out, static_cast<char32_t>(m));
  }
  return out;
}

// The window system's clipboard, opened for each transfer.
void PutClipboard(HWND Owner, const std::string& Text) {
  // If the clipboard cannot be opened, nothing is copied and the caller is not told.
  if (!OpenClipboard(Owner)) return;
  EmptyClipboard();
  SetClipboardText(Text);
  CloseClipboard();
}

// An empty result, whether from a failed open or an empty clipboard, makes PasteFromClipboard
// insert nothing.
std::string TakeClipboard(HWND Owner) {
  if (!OpenClipboard(Owner)) return {};
  std::string t = GetClipboardText();
  CloseClipboard();
  return t;
}

// Valid UTF-8 with malformed bytes replaced.
std::string Clean(const std::string& S) { return Utf8IsValid(S) ? S : Utf32ToUtf8(Utf8ToUtf32(S)); }

}  // namespace

// ---- properties ----------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // Default size of 121 x 21 pixels. The I-beam cursor and tab stop make the control behave as a
  // text field from the start.
  FWidth = 121;
  FHeight = 21;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FCursor = crIBeam;
}

TCustomEdit::~TCustomEdit() {
  // The blink timer exists only on a window handle, so it is killed only when one is allocated.
  if (HandleAllocated()) KillTimer(FHandle, kBlinkTimer);
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Invalidate();
}

// Negative values become 0, and 0 means no limit (ReplaceRange checks only FMaxLength > 0). Text
// that is already longer is not cut.
void TCustomEdit::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

// The cached character widths were measured on the displayed characters. Changing the mask changes
// every width, so FStops and the layout are thrown away.
void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  FStops.clear();
  FLayoutValid = false;
  Invalidate();
}

std::string TCustomEdit::GetPasswordCharString() const {
  // A mask character of 0 is published as the empty string.
  return FPasswordChar ? Utf8Encode(FPasswordChar) : std::string();
}

void TCustomEdit::SetPasswordCharString(const std::string& Value) {
  std::size_t p = 0;
  // Only the first code point of Value is used. An empty string gives 0, which turns masking off.
  SetPasswordChar(Value.empty() ? 0 : Utf8Next(Value, p));
}

// Switching back to ecNormal leaves the text as it is; only upper or lower case rewrites it.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (Value != ecNormal) {
    const std::string t = ApplyCase(FText, Value);
    if (t != FText) {
      // Selection is saved in characters, not bytes. Case mapping can change byte lengths, and
      // TextReplaced resets the caret and clears undo. Change then raises CM_TEXTCHANGED with
      // FInChange set, so the restored selection survives.
      const int caret = GetSelStart(), len = GetSelLength();
      FText = t;
      TextReplaced();
      SetSelStart(caret);
      SetSelLength(len);
      Change();
    }
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  FLayoutValid = false;
  Invalidate();
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // An empty caption keeps the window system from holding a second copy of the text.
  Params.Caption.clear();  // the text lives in the control; WM_GETTEXT answers from it
}

void TCustomEdit::Resize() {
  // The width of the text area changes, so the line layout must be rebuilt before the next
  // measurement.
  FLayoutValid = false;
  TCustomControl::Resize();
  if (IsMultiLine()) {
    LayoutNeeded();
    ScrollInfoChanged();
  }
}

// ---- layout and measuring ------------------------------------------------------------------

TRect TCustomEdit::TextArea() {
  // Example: a 121 x 21 client with a border loses 1 + kMargin = 3 pixels on each side and 1 at
  // the top and bottom. That leaves 115 x 19. The clamps keep width and height at 0 or more in
  // very small controls.
  TRect r = GetClientRect();
  const int inset = (FBorderStyle == bsNone ? 0 : 1) + kMargin;
  r.Inflate(-inset, FBorderStyle == bsNone ? 0 : -1);
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

// One line spanning the whole text: this class lays out a single line.
void TCustomEdit::BuildLayout() { FLines.assign(1, TLine{0, FText.size()}); }

// After this returns, FLines holds at least one line. This makes FLines[0] and clamps against
// size() - 1 valid everywhere. The font is set first because building a layout may measure text.
void TCustomEdit::LayoutNeeded() {
  if (FLayoutValid) return;
  FCanvas->SetFont(FFont.get());
  BuildLayout();
  if (FLines.empty()) FLines.push_back({0, 0});
  FLayoutValid = true;
}

// "Wg" covers both ascenders and descenders. The minimum of 1 keeps divisions by the line height
// in CharFromPoint and KeyDown away from zero.
int TCustomEdit::LineHeight() {
  FCanvas->SetFont(FFont.get());
  return std::max(1, FCanvas->TextHeight("Wg"));
}

int TCustomEdit::LineOfByte(std::size_t Byte) {
  LayoutNeeded();
  // The last line that starts at or before Byte; a break position belongs to the line it ends.
  auto it =
      std::upper_bound(FLines.begin(), FLines.end(), Byte, [](std::size_t b, const TLine& l) { return b < l.Start; });
  int i = std::max(0, int(it - FLines.begin()) - 1);
  // A wrapped line's end is also the next line's start: the caret there stands on the next line.
  return i;
}

// With a mask, each code point of FText becomes one copy of the mask, so display byte lengths
// differ from FText byte lengths. All measuring must go through here. From and To must be
// boundaries with From <= To.
std::string TCustomEdit::DisplayText(std::size_t From, std::size_t To) const {
  if (!FPasswordChar) return FText.substr(From, To - From);
  std::string out;
  const std::string mask = Utf8Encode(FPasswordChar);
  for (std::size_t p = From; p < To;) {
    Utf8Next(FText, p);
    out += mask;
  }
  return out;
}

int TCustomEdit::XOfByte(int Line, std::size_t Byte) {
  LayoutNeeded();
  // Line and byte are clamped into range, so out-of-range callers get the nearest edge of a valid
  // line. A multi-line control measures the whole prefix on each call.
  const TLine& l = FLines[std::clamp(Line, 0, int(FLines.size()) - 1)];
  Byte = std::clamp(Byte, l.Start, l.End);
  if (Byte == l.Start) return 0;
  if (!IsMultiLine()) return StopX(Byte);
  return FCanvas->TextWidth(DisplayText(l.Start, Byte));
}

// A single line remembers the x of every character boundary measured so far: typing at the
// end measures only the new character, however long the text.
int TCustomEdit::StopX(std::size_t Byte) {
  // FStops is sorted by byte and always begins with {0, 0}. A byte inside the measured range is
  // looked up; a byte past it extends the list one character at a time. Example: stops {0,0},
  // {1,7}, {2,14} and Byte 3 measure only the character at 2 and append {3, 14 + its width}.
  if (FStops.empty()) FStops.push_back({0, 0});
  if (Byte <= FStops.back().first) {
    auto it = std::lower_bound(FStops.begin(), FStops.end(), Byte,
                               [](const std::pair<std::size_t, int>& s, std::size_t b) { return s.first < b; });
    // lower_bound finds the first stop at or after Byte, so a byte that is not on a boundary gets
    // the x of the next boundary.
    return it != FStops.end() ? it->second : FStops.back().second;
  }
  std::size_t p = FStops.back().first;
  int x = FStops.back().second;
  while (p < Byte && p < FText.size()) {
    const std::size_t q = NextChar(p);
    // x is the sum of single-character widths, not the width of the whole prefix measured at once.
    x += FCanvas->TextWidth(DisplayText(p, q));
    FStops.push_back({q, x});
    p = q;
  }
  return x;
}

// Text before an edit point does not change. Stops at or before Byte stay valid, and everything
// after it is measured again on demand.
void TCustomEdit::ForgetStopsFrom(std::size_t Byte) {
  while (!FStops.empty() && FStops.back().first > Byte) FStops.pop_back();
}

std::size_t TCustomEdit::ByteAtX(int Line, int X) {
  LayoutNeeded();
  if (!IsMultiLine()) {
    // Measuring the whole text first guarantees the stops cover every boundary before the search.
    StopX(FText.size());
    auto it = std::lower_bound(FStops.begin(), FStops.end(), X,
                               [](const std::pair<std::size_t, int>& s, int x) { return s.second < x; });
    if (it == FStops.end()) return FStops.back().first;
    // Example: stops at x 0, 7 and 14 with X = 10. The search lands on 14, but 10 - 7 = 3 <= 14 -
    // 10 = 4, so the boundary at 7 wins. A tie goes to the left. An X left of 0 gives byte 0, and
    // an X past the end gives the text end.
    if (it != FStops.begin() && X - std::prev(it)->second <= it->second - X) --it;
    return it->first;
  }
  const TLine& l = FLines[std::clamp(Line, 0, int(FLines.size()) - 1)];
  // Code point boundaries of the line, then a binary search on their x; the nearer edge wins.
  std::vector<std::size_t> stops;
  for (std::size_t p = l.Start;;) {
    stops.push_back(p);
    if (p >= l.End) break;
    Utf8Next(FText, p);
  }
  std::size_t lo = 0, hi = stops.size() - 1;
  while (lo < hi) {
    // Rounding mid up lets lo = mid always make progress. The search finds the last boundary whose
    // x is at or before X.
    const std::size_t mid = (lo + hi + 1) / 2;
    if (XOfByte(Line, stops[mid]) <= X)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo + 1 < stops.size()) {
    const int a = XOfByte(Line, stops[lo]), b = XOfByte(Line, stops[lo + 1]);
    // Moves to the right boundary only when it is strictly nearer, so ties go left, as on a single
    // line.
    if (X - a > b - X) ++lo;
  }
  return stops[lo];
}

void TCustomEdit::ScrollCaretIntoView() {
  LayoutNeeded();
  const TRect area = TextArea();
  const int line = LineOfByte(FCaret);
  const int x = XOfByte(line, FCaret);
  // Example with w = 100: a caret at x 250 past the right edge sets FScrollX to 175, putting the
  // caret three quarters across. A caret left of the view is placed a quarter in from the left.
  const int w = std::max(1, area.Width() - 1);
  if (x - FScrollX > w) FScrollX = x - w + w / 4;
  if (x < FScrollX) FScrollX = std::max(0, x - w / 4);
  if (!IsMultiLine() && FScrollX > 0) {
    // No empty room at the right end while text is hidden at the left.
    const int whole = XOfByte(0, FLines[0].End);
    // Example: with text 300 wide and w = 100, FScrollX can be at most 200.
    FScrollX = std::max(0, std::min(FScrollX, whole - w));
  }
}

int TCustomEdit::CharFromPoint(const TPoint& P) {
  LayoutNeeded();
  const TRect area = TextArea();
  const int line =
      IsMultiLine() ? std::clamp(FTopLine + (P.Y - area.Top) / LineHeight(), 0, int(FLines.size()) - 1) : 0;
  return int(Utf8Length(std::string_view(FText).substr(0, ByteAtX(line, P.X - area.Left + FScrollX))));
}

TPoint TCustomEdit::PointFromChar(int Index) {
  LayoutNeeded();
  // The index is clamped to 0..FLength, so any int gives a point.
  const std::size_t b = Utf8Offset(FText, std::size_t(std::clamp(Index, 0, FLength)));
  const TRect area = TextArea();
  const int line = LineOfByte(b);
  int y = area.Top + (line - FTopLine) * LineHeight();
  // A single line is centred vertically, as Paint draws it. Example: area height 19 and line
  // height 15 put the text 2 pixels below the top.
  if (!IsMultiLine()) y = area.Top + (area.Height() - LineHeight()) / 2;
  return {area.Left + XOfByte(line, b) - FScrollX, y};
}

TPoint TCustomEdit::GetCaretPoint() {
  LayoutNeeded();
  return PointFromChar(GetCaretPos());
}

// ---- editing and undo ----------------------------------------------------------------------

std::size_t TCustomEdit::PrevChar(std::size_t B) const {
  // Steps back to the lead byte of the previous code point. This relies on FText being valid
  // UTF-8, which Clean ensures.
  if (B == 0) return 0;
  --B;
  while (B > 0 && IsCont(static_cast<unsigned char>(FText[B]))) --B;
  return B;
}

std::size_t TCustomEdit::NextChar(std::size_t B) const {
  // At or past the end it returns size(), so loops that step forward stop there.
  if (B >= FText.size()) return FText.size();
  Utf8Next(FText, B);
  return B;
}

std::size_t TCustomEdit::PrevWord(std::size_t B) const {
  // Skip separators, then the word before them.
  while (B > 0 && !IsWordChar(CharAt(FText, PrevChar(B)))) B = PrevChar(B);
  while (B > 0 && IsWordChar(CharAt(FText, PrevChar(B)))) B = PrevChar(B);
  return B;
}

// Example: in "foo, bar" from byte 0, "foo" is skipped to 3, then ", " to 5.
std::size_t TCustomEdit::NextWord(std::size_t B) const {
  // The word, then the separators after it: the caret lands at the next word's start.
  while (B < FText.size() && IsWordChar(CharAt(FText, B))) B = NextChar(B);
  while (B < FText.size() && !IsWordChar(CharAt(FText, B))) B = NextChar(B);
  return B;
}

std::size_t TCustomEdit::LineHome(std::size_t B) { return FLines[LineOfByte(B)].Start; }
std::size_t TCustomEdit::LineEnd(std::size_t B) { return FLines[LineOfByte(B)].End; }

bool TCustomEdit::ReplaceRange(std::size_t From, std::size_t To, std::string Value, bool Typing) {
  // Out-of-range bounds are clamped, and To is never below From.
  From = std::min(From, FText.size());
  To = std::clamp(To, From, FText.size());
  // Inserted text is cleaned and case-mapped before it is measured, so MaxLength counts what is
  // actually stored.
  Value = ApplyCase(Clean(Value), FCharCase);
  if (!IsMultiLine()) {
    // A single line keeps the first line of what is pasted.
    const std::size_t nl = Value.find_first_of("\r\n");
    if (nl != std::string::npos) Value.resize(nl);
  }
  const int removedChars = int(Utf8Length(std::string_view(FText).substr(From, To - From)));
  int insertChars = int(Utf8Length(Value));
  if (FMaxLength > 0) {
    // Cut what is inserted at a character boundary so the text holds at most MaxLength.
    const int room = std::max(0, FMaxLength - (FLength - removedChars));
    if (insertChars > room) {
      Value.resize(Utf8Offset(Value, std::size_t(room)));
      insertChars = room;
      Notify(EN_MAXTEXT);
    }
  }
  // Nothing removed and nothing inserted: no undo step and no change notification.
  if (Value.empty() && From == To) return false;
  // Replacing a range with identical text only moves the caret after it. No undo step is recorded
  // and Change is not called.
  if (Value == std::string_view(FText).substr(From, To - From)) {
    MoveCaret(From + Value.size(), false);
    return false;
  }
  // Undo: consecutive typing forms one step.
  if (Typing && FTypingRun && FUndoDepth > 0 && From == To) {
    TUndoStep& last = FUndo[std::size_t(FUndoDepth - 1)];
    // Merges only a pure insertion that starts exactly where the previous typed insertion ended.
    // Example: "a" typed at 0 gives a step at Pos 0; "b" at 1 matches 0 + 1 and the step becomes
    // "ab".
    if (last.Removed.empty() && last.Pos + last.Inserted.size() == From) {
      last.Inserted += Value;
    } else {
      FTypingRun = false;
    }
  } else {
    FTypingRun = false;
  }
  if (!FTypingRun) {
    // Any steps above the current depth are dropped before the new step is pushed.
    FUndo.resize(std::size_t(FUndoDepth));
    // The step keeps the caret and anchor from before the edit, so Undo can put the selection
    // back.
    FUndo.push_back({From, FText.substr(From, To - From), Value, FCaret, FAnchor});
    FUndoDepth = int(FUndo.size());
    // Only typed text opens a run that later keystrokes may extend.
    FTypingRun = Typing;
  }
  FText.replace(From, To - From, Value);
  // Cached widths are dropped from the edit point onward, before lengths and the caret move.
  ForgetStopsFrom(From);
  // The character count is updated incrementally rather than recounted.
  FLength += insertChars - removedChars;
  FCaret = FAnchor = From + Value.size();
  FLayoutValid = false;
  FModified = true;
  Change();
  return true;
}

void TCustomEdit::Undo() {
  if (FUndoDepth == 0 || FReadOnly) return;
  const TUndoStep step = FUndo[std::size_t(--FUndoDepth)];
  FUndo.resize(std::size_t(FUndoDepth));  // one level back; what is undone is not redone
  FTypingRun = false;
  // Reverses the step by putting the removed text back in place of the inserted text. FModified is
  // left set.
  FText.replace(step.Pos, step.Inserted.size(), step.Removed);
  ForgetStopsFrom(step.Pos);
  // The length is recounted in full, because a step may span characters of any width.
  FLength = int(Utf8Length(FText));
  // The saved caret and anchor are clamped to the restored text.
  FCaret = std::min(step.CaretBefore, FText.size());
  FAnchor = std::min(step.AnchorBefore, FText.size());
  FLayoutValid = false;
  Change();
}

void TCustomEdit::ClearUndo() {
  FUndo.clear();
  FUndoDepth = 0;
  FTypingRun = false;
}

void TCustomEdit::Change() {
  // While redraw is off, scrolling is skipped; WM_SETREDRAW catches up when drawing resumes.
  FLayoutValid = false;
  if (FRedraw) {
    ScrollCaretIntoView();
    if (IsMultiLine()) ScrollInfoChanged();
  }
  RestartBlink();
  Invalidate();
  // FInChange tells the CM_TEXTCHANGED handler that the edit came from inside the control. The
  // handler then skips the reset that text assigned from outside gets. Listeners are still
  // notified.
  FInChange = true;
  Perform(CM_TEXTCHANGED);
  FInChange = false;
}

void TCustomEdit::TextReplaced() {
  FStops.clear();
  // Assigned text follows CharCase at once, as typed text does.
  FText = ApplyCase(Clean(FText), FCharCase);
  FLength = int(Utf8Length(FText));
  // The old caret may fall past the end or inside a multi-byte character of the new text. It is
  // clamped, then moved back to a code point start.
  FCaret = FAnchor = std::min(FCaret, FText.size());
  while (FCaret > 0 && FCaret < FText.size() && IsCont(static_cast<unsigned char>(FText[FCaret]))) --FCaret;
  FAnchor = FCaret;
  FLayoutValid = false;
  // Undo steps hold byte positions in the old text, so they cannot apply to new text.
  ClearUndo();
}

void TCustomEdit::Notify(WORD Code) {
  // Sends WM_COMMAND with 0 in the low word, the notification code in the high word, and this
  // window as lParam. Nothing is sent unless both this control and its parent have handles.
  if (FParent && HandleAllocated() && FParent->HandleAllocated())
    SendMessage(FParent->GetHandle(), kWmCommand, MAKEWPARAM(0, Code), reinterpret_cast<LPARAM>(FHandle));
}

// ---- caret and selection -------------------------------------------------------------------

int TCustomEdit::GetSelStart() const { return int(Utf8Length(std::string_view(FText).substr(0, SelFrom()))); }

void TCustomEdit::SetSelStart(int Value) {
  // Clamped to 0..FLength, and the selection collapses at that point.
  const std::size_t b = Utf8Offset(FText, std::size_t(std::clamp(Value, 0, FLength)));
  MoveCaret(b, false);
}

int TCustomEdit::GetSelLength() const {
  return int(Utf8Length(std::string_view(FText).substr(SelFrom(), SelTo() - SelFrom())));
}

// The anchor stays at the selection start and the caret goes Value characters away. A negative
// Value selects backwards, down to 0. Example: start 5 and Value -2 put the caret at 3 with the
// anchor at 5. The view is not scrolled.
void TCustomEdit::SetSelLength(int Value) {
  const int start = GetSelStart();
  const std::size_t from = Utf8Offset(FText, std::size_t(start));
  const std::size_t to = Utf8Offset(FText, std::size_t(std::clamp(start + Value, 0, FLength)));
  FAnchor = from;
  FCaret = to;
  RestartBlink();
  Invalidate();
}

int TCustomEdit::GetCaretPos() const { return int(Utf8Length(std::string_view(FText).substr(0, FCaret))); }

// Byte range of the selection, returned as UTF-8.
std::string TCustomEdit::GetSelText() const { return FText.substr(SelFrom(), SelTo() - SelFrom()); }

// Recorded as its own undo step, never merged into a typing run.
void TCustomEdit::SetSelText(const std::string& Value) { ReplaceRange(SelFrom(), SelTo(), Value, false); }

void TCustomEdit::SelectAll() {
  // Caret at the end and anchor at the start; the view does not scroll.
  FAnchor = 0;
  FCaret = FText.size();
  Invalidate();
}

void TCustomEdit::ClearSelection() {
  if (!FReadOnly && SelTo() > SelFrom()) ReplaceRange(SelFrom(), SelTo(), {}, false);
}

void TCustomEdit::MoveCaret(std::size_t Byte, bool Extend) {
  Byte = std::min(Byte, FText.size());
  // Returns early when nothing would change: the same position, and either extending or no
  // selection to clear. Clearing a selection at the caret still goes through.
  if (Byte == FCaret && (Extend || FAnchor == FCaret)) return;
  FCaret = Byte;
  if (!Extend) FAnchor = Byte;
  // Any caret move ends the typing run, so the next keystroke starts a new undo step.
  FTypingRun = false;
  if (FRedraw) {
    const int top = FTopLine, sx = FScrollX;
    ScrollCaretIntoView();
    // Scroll bars are updated only when scrolling moved.
    if (IsMultiLine() && (top != FTopLine || sx != FScrollX)) ScrollInfoChanged();
  }
  RestartBlink();
  Invalidate();
}

void TCustomEdit::RestartBlink() {
  FCaretOn = true;
  // Re-arming the timer with the same id starts its interval again, so the caret stays visible for
  // a full period after each move.
  if (HandleAllocated() && Focused()) SetTimer(FHandle, kBlinkTimer, kBlinkMs, nullptr);
}

// Moves the system caret and the input method's composition window to the text caret, using the
// edit's font and line height.
void TCustomEdit::UpdateCompositionWindow() {
  if (!HandleAllocated() || !Focused()) return;
  const TPoint p = GetCaretPoint();
  SetCaretPos(p.X, p.Y);
  if (HIMC imc = ImmGetContext(FHandle)) {
    ImmSetCompositionFont(imc, FFont->GetName(), LineHeight());
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_POINT;
    cf.ptCurrentPos = p;
    ImmSetCompositionWindow(imc, cf);
    ImmReleaseContext(FHandle, imc);
  }
}

void TCustomEdit::Invalidate() {
  // While WM_SETREDRAW has turned drawing off, invalidation is suppressed as well.
  if (FRedraw) TCustomControl::Invalidate();
}

// ---- painting ------------------------------------------------------------------------------

void TCustomEdit::Paint() {
  TCanvas* c = FCanvas.get();
  LayoutNeeded();
  const TRect r = GetClientRect();
  c->GetBrush()->SetStyle(bsSolid);
  // A disabled edit is filled with the button-face colour; the border is tinted while focused.
  c->GetBrush()->SetColor(FEnabled ? FColor : clBtnFace);
  c->FillRect(r);
  if (FBorderStyle != bsNone) {
    c->GetBrush()->SetColor(Focused() ? TColor(0xC08040) : TColor(0xA0A0A0));
    c->FrameRect(r);
  }
  const TRect area = TextArea();
  c->SetFont(FFont.get());
  const int lh = LineHeight();
  const int first = IsMultiLine() ? std::clamp(FTopLine, 0, int(FLines.size()) - 1) : 0;
  const int y0 = IsMultiLine() ? area.Top : area.Top + (area.Height() - lh) / 2;
  // With no focus, the selection shows only when HideSelection is false, and then in the
  // button-face colour.
  const bool showSel = SelTo() > SelFrom() && (Focused() || !FHideSelection);
  const int saved = SaveDC(c->GetHandle());
  // Clipping to the text area keeps scrolled text off the border and margins.
  IntersectClipRect(c->GetHandle(), area.Left, area.Top, area.Right, area.Bottom);
  for (int i = first; i < int(FLines.size()); ++i) {
    const int y = y0 + (i - first) * lh;
    if (y >= area.Bottom) break;
    const TLine& l = FLines[std::size_t(i)];
    const int x = area.Left - FScrollX;
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(FEnabled ? FFont->GetColor() : clGrayText);
    std::size_t from = l.Start, to = l.End;
    if (!IsMultiLine()) {
      // Only the characters inside the text area are drawn.
      from = ByteAtX(0, FScrollX - 1);
      if (from > 0) from = PrevChar(from);
      to = ByteAtX(0, FScrollX + area.Width() + 1);
      if (to < l.End) to = NextChar(to);
    }
    c->TextOut(x + XOfByte(i, from), y, DisplayText(from, to));
    if (showSel && SelFrom() <= to && SelTo() >= from) {
      // The selected run drawn again over the highlight.
      const std::size_t a = std::max(SelFrom(), from), b = std::min(SelTo(), to);
      // In a multi-line control, a selection that continues past this line's end adds 4 pixels so
      // the line break looks selected.
      const int xa = XOfByte(i, a), xb = XOfByte(i, b) + (SelTo() > l.End && IsMultiLine() ? 4 : 0);
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(Focused() ? clHighlight : clBtnFace);
      c->FillRect({x + xa, y, x + xb, y + lh});
      c->GetBrush()->SetStyle(bsClear);
      c->GetFont()->SetColor(Focused() ? clHighlightText : clWindowText);
      c->TextOut(x + xa, y, DisplayText(a, b));
    }
  }
  // The caret is drawn here as a 1-pixel bar, only while focused, in its blink-on phase, and while
  // the system caret created on focus is shown.
  if (Focused() && FCaretOn && GetCaretShown(FHandle)) {
    const int line = LineOfByte(FCaret);
    const int y = y0 + (line - first) * lh;
    const int x = area.Left + XOfByte(line, FCaret) - FScrollX;
    // A caret exactly one pixel left of the area, at FScrollX, is still drawn.
    if (y + lh > area.Top && y < area.Bottom && x >= area.Left - 1 && x <= area.Right) {
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(FFont->GetColor());
      c->FillRect({x, y, x + 1, y + lh});
    }
  }
  RestoreDC(c->GetHandle(), saved);
  UpdateCompositionWindow();
}

// ---- keyboard ------------------------------------------------------------------------------

void TCustomEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // The base call may zero Key, for example through an OnKeyDown handler, and that stops all
  // handling here.
  TCustomControl::KeyDown(Key, Shift);
  if (!Key) return;
  LayoutNeeded();
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const bool hasSel = SelTo() > SelFrom();
  auto keepWantX = false;
  switch (Key) {
    case VK_LEFT:
      // Left or Right with a selection, and without Shift or Ctrl, only collapses the selection to
      // that edge.
      if (!shift && hasSel && !ctrl)
        MoveCaret(SelFrom(), false);
      else
        MoveCaret(ctrl ? PrevWord(FCaret) : PrevChar(FCaret), shift);
      break;
    case VK_RIGHT:
      if (!shift && hasSel && !ctrl)
        MoveCaret(SelTo(), false);
      else
        MoveCaret(ctrl ? NextWord(FCaret) : NextChar(FCaret), shift);
      break;
    case VK_HOME: MoveCaret(ctrl || !IsMultiLine() ? 0 : LineHome(FCaret), shift); break;
    case VK_END: MoveCaret(ctrl || !IsMultiLine() ? FText.size() : LineEnd(FCaret), shift); break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // A single line leaves vertical keys unhandled and Key unchanged.
      if (!IsMultiLine()) return;
      const int line = LineOfByte(FCaret);
      // FWantX keeps the column across repeated vertical moves, so passing through short lines
      // does not pull the caret left.
      if (FWantX < 0) FWantX = XOfByte(line, FCaret);
      const int page = std::max(1, TextArea().Height() / LineHeight());
      const int delta = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : Key == VK_PRIOR ? -page : page;
      const int target = std::clamp(line + delta, 0, int(FLines.size()) - 1);
      if (Key == VK_PRIOR || Key == VK_NEXT) {
        // Page keys also scroll the top line, clamped so the last page stays full.
        FTopLine = std::clamp(FTopLine + delta, 0, std::max(0, int(FLines.size()) - page));
        ScrollInfoChanged();
      }
      // Moving up from the first line goes to the start of the text, and moving down from the last
      // line goes to the end.
      MoveCaret(target == line && delta < 0   ? 0
                : target == line && delta > 0 ? FText.size()
                                              : ByteAtX(target, FWantX),
                shift);
      keepWantX = true;
      break;
    }
    case VK_DELETE:
      if (FReadOnly) break;
      // Shift+Delete cuts. Ctrl+Delete removes up to the start of the next word.
      if (shift && !ctrl) {
        CutToClipboard();
      } else if (hasSel) {
        ReplaceRange(SelFrom(), SelTo(), {}, false);
      } else {
        ReplaceRange(FCaret, ctrl ? NextWord(FCaret) : NextChar(FCaret), {}, false);
      }
      break;
    case VK_BACK:
      // Ctrl+Backspace removes the word before the caret; plain Backspace comes as a character.
      if (ctrl && !FReadOnly) {
        if (hasSel)
          ReplaceRange(SelFrom(), SelTo(), {}, false);
        else
          ReplaceRange(PrevWord(FCaret), FCaret, {}, false);
        // Suppresses the control character that the same key produces, so KeyPress does not delete
        // a second time.
        FSwallowChar = true;
      }
      break;
    case VK_INSERT:
      if (ctrl && !shift) CopyToClipboard();
      if (shift && !ctrl) PasteFromClipboard();
      break;
    default:
      // Ctrl shortcuts return with Key unchanged, skipping the reset of Key and FWantX at the end.
      if (ctrl && !shift && !Shift.Contains(ssAlt)) {
        switch (Key) {
          case 'A': SelectAll(); break;
          case 'C': CopyToClipboard(); break;
          case 'X': CutToClipboard(); break;
          case 'V': PasteFromClipboard(); break;
          case 'Z': Undo(); break;
          default: return;
        }
        FSwallowChar = true;  // the control character the same keys may produce
      }
      return;
  }
  // Keys handled above are zeroed so nothing else processes them.
  if (!keepWantX) FWantX = -1;
  Key = 0;
}

void TCustomEdit::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (!Key) return;
  // Only a control character is swallowed after a shortcut. A printable key clears the flag and is
  // typed as usual.
  if (FSwallowChar && (Key < 32 || Key == 0x7F)) {
    FSwallowChar = false;
    return;
  }
  FSwallowChar = false;
  if (FReadOnly) return;
  // Plain Backspace deletes the selection, or the code point before the caret.
  if (Key == 8) {
    if (SelTo() > SelFrom())
      ReplaceRange(SelFrom(), SelTo(), {}, false);
    else
      ReplaceRange(PrevChar(FCaret), FCaret, {}, false);
    return;
  }
  // Enter and Tab insert text only in a multi-line control. In a single line they fall through to
  // the filter below and are dropped.
  if (IsMultiLine() && (Key == '\r' || Key == '\n')) {
    ReplaceRange(SelFrom(), SelTo(), "\n", true);
    return;
  }
  if (IsMultiLine() && Key == '\t') {
    ReplaceRange(SelFrom(), SelTo(), "\t", true);
    return;
  }
  // Surrogate halves and values above the Unicode range cannot be encoded as UTF-8 and are
  // ignored.
  if (Key < 32 || Key == 0x7F || (Key >= 0xD800 && Key <= 0xDFFF) || Key > 0x10FFFF) return;
  // Marked as typing, so consecutive characters merge into one undo step.
  ReplaceRange(SelFrom(), SelTo(), Utf8Encode(Key), true);
}

// ---- mouse ---------------------------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Focus comes first. The WM_SETFOCUS handler sees the left button held and skips AutoSelect, so
  // a click places the caret.
  if (CanFocus() && !Focused()) SetFocus();
  // The press of a double click is left to DblClick, so the selection is not collapsed first.
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    const std::size_t b = Utf8Offset(FText, std::size_t(CharFromPoint({X, Y})));
    MoveCaret(b, Shift.Contains(ssShift));
    FSelecting = true;
    FWantX = -1;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging extends from the anchor set by MouseDown, for as long as the left button is held.
  if (FSelecting && Shift.Contains(ssLeft)) MoveCaret(Utf8Offset(FText, std::size_t(CharFromPoint({X, Y}))), true);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FSelecting = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomEdit::DblClick() {
  // The word under the caret (or the run of separators there).
  std::size_t a = FCaret, b = FCaret;
  // Example: in "foo bar" with the caret at 3, the space there is not a word character but the "o"
  // before it is. word is true, so "foo" is selected.
  const bool word = IsWordChar(CharAt(FText, FCaret)) || (FCaret > 0 && IsWordChar(CharAt(FText, PrevChar(FCaret))));
  while (a > 0 && IsWordChar(CharAt(FText, PrevChar(a))) == word && CharAt(FText, PrevChar(a)) != '\n') a = PrevChar(a);
  while (b < FText.size() && IsWordChar(CharAt(FText, b)) == word && CharAt(FText, b) != '\n') b = NextChar(b);
  FSelecting = false;
  // The anchor is set directly, and the caret is moved with Extend. Without this, MoveCaret would
  // collapse the selection.
  FAnchor = a;
  MoveCaret(b, true);
  TCustomControl::DblClick();
}

// ---- clipboard and menu --------------------------------------------------------------------

void TCustomEdit::CopyToClipboard() {
  // A password is never copied out.
  if (FPasswordChar || SelTo() == SelFrom()) return;
  // The window is the clipboard owner when it exists; otherwise null is passed.
  PutClipboard(HandleAllocated() ? FHandle : nullptr, GetSelText());
}

void TCustomEdit::CutToClipboard() {
  if (FPasswordChar || FReadOnly || SelTo() == SelFrom()) return;
  // The text is copied before it is deleted. The deletion is one undo step.
  PutClipboard(HandleAllocated() ? FHandle : nullptr, GetSelText());
  ReplaceRange(SelFrom(), SelTo(), {}, false);
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  const std::string t = TakeClipboard(HandleAllocated() ? FHandle : nullptr);
  // Line breaks of any origin become the memo's own.
  std::string clean;
  clean.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // CR LF and a lone CR both become LF. A single line later keeps only the text before the first
    // break.
    if (t[i] == '\r') {
      clean += '\n';
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      clean += t[i];
    }
  }
  if (!clean.empty()) ReplaceRange(SelFrom(), SelTo(), clean, false);
}

void TCustomEdit::ShowContextMenu(const TPoint& ScreenPos) {
  // The menu is built afresh each time so its states match the edit now; a handler runs only
  // while the edit still lives (the menu loop pumps messages).
  TPopupMenu menu(nullptr);
  // The handle is captured now. A click handler later checks that it still maps to this control
  // before calling a member.
  const HWND self = HandleAllocated() ? FHandle : nullptr;
  const bool sel = SelTo() > SelFrom();
  struct TEntry {
    const char* Caption;
    bool Enabled;
    void (TCustomEdit::*Action)();
  };
  const TEntry entries[] = {
      {"&Undo", CanUndo() && !FReadOnly, &TCustomEdit::Undo},
      {"-", true, nullptr},
      {"Cu&t", sel && !FReadOnly && !FPasswordChar, &TCustomEdit::CutToClipboard},
      {"&Copy", sel && !FPasswordChar, &TCustomEdit::CopyToClipboard},
      {"&Paste", !FReadOnly && IsClipboardFormatAvailable(CF_TEXT), &TCustomEdit::PasteFromClipboard},
      {"&Delete", sel && !FReadOnly, &TCustomEdit::ClearSelection},
      {"-", true, nullptr},
      {"Select &All", FLength > 0, &TCustomEdit::SelectAll},
  };
  for (const TEntry& e : entries) {
    // Each item is created with the menu as its owner.
    auto* item = new TMenuItem(&menu);
    item->SetCaption(e.Caption);
    item->SetEnabled(e.Enabled);
    if (e.Action) {
      auto action = e.Action;
      item->SetOnClick([this, action, self](TObject*) {
        if (self && TWinControl::FindControl(self) == this) (this->*action)();
      });
    }
    menu.GetItems()->Add(item);
  }
  menu.Popup(ScreenPos.X, ScreenPos.Y);
}

// ---- messages ------------------------------------------------------------------------------

void TCustomEdit::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // Asks dialog navigation to leave arrow keys and characters to the edit.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_SETTEXT: {
      // A null lParam sets empty text. The result is TRUE even when the text is unchanged.
      const std::string t = M.LParam ? reinterpret_cast<const char*>(M.LParam) : "";
      if (t != FText) {
        FText = t;
        // Goes through the external-change path: FInChange is false here, so the caret resets, the
        // text is cleaned and case-mapped, and undo is cleared.
        Perform(CM_TEXTCHANGED);
      }
      M.Result = TRUE;
      return;
    }
    case WM_GETTEXT: {
      // Never writes past the buffer; a buffer of size 0 gets nothing.
      char* buf = reinterpret_cast<char*>(M.LParam);
      if (!buf || M.WParam == 0) {
        M.Result = 0;
        return;
      }
      // Copies at most WParam - 1 bytes and backs off to a code point start. Example: "abé" (é in
      // bytes 2 and 3) with WParam 4 gives n = 3, byte 3 is a continuation, so "ab" is returned.
      // The result does not count the terminator.
      std::size_t n = std::min<std::size_t>(M.WParam - 1, FText.size());
      while (n > 0 && n < FText.size() && IsCont(static_cast<unsigned char>(FText[n]))) --n;
      std::copy_n(FText.data(), n, buf);
      buf[n] = 0;
      M.Result = LRESULT(n);
      return;
    }
    // Reports the length in bytes, not characters.
    case WM_GETTEXTLENGTH: M.Result = LRESULT(FText.size()); return;
    case CM_TEXTCHANGED:
      if (!FInChange) {
        // Text assigned as a whole: the caret goes to the start, undo is forgotten.
        FCaret = FAnchor = 0;
        TextReplaced();
        FScrollX = 0;
        FTopLine = 0;
        if (IsMultiLine()) ScrollInfoChanged();
      }
      Invalidate();
      // Internal edits and assignments from outside both reach the parent notification and
      // OnChange.
      Notify(EN_CHANGE);
      if (FOnChange) FOnChange(this);
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(M);
      // The system caret is 1 pixel wide and one line tall; Paint checks that it is shown before
      // drawing the bar.
      CreateCaret(FHandle, nullptr, 1, LineHeight());
      ShowCaret(FHandle);
      // AutoSelect applies only to a single line, and not when focus comes from a left click.
      if (FAutoSelect && !IsMultiLine() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
      RestartBlink();
      Invalidate();
      Notify(EN_SETFOCUS);
      return;
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(M);
      // Stops blinking, drops the system caret and ends any drag, so a release outside the window
      // cannot leave FSelecting set.
      if (HandleAllocated()) KillTimer(FHandle, kBlinkTimer);
      DestroyCaret();
      FSelecting = false;
      Invalidate();
      Notify(EN_KILLFOCUS);
      return;
    case CM_FONTCHANGED:
      // Font changes invalidate every cached width. The message then goes on to the base class.
      FStops.clear();
      FLayoutValid = false;
      break;
    case WM_TIMER:
      if (M.WParam == kBlinkTimer) {
        FCaretOn = !FCaretOn;
        Invalidate();
        return;
      }
      break;
    case WM_CONTEXTMENU:
      // An assigned popup menu takes over, handled by the base class.
      if (GetPopupMenu()) break;
      {
        TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
        // An lParam of -1 means the menu was asked for from the keyboard, so it opens at the
        // caret.
        if (M.LParam == -1) p = ClientToScreen(GetCaretPoint());
        ShowContextMenu(p);
      }
      M.Result = 1;
      return;
    case WM_SETREDRAW:
      FRedraw = M.WParam != 0;
      if (FRedraw) {
        // Applies the scrolling that Change and MoveCaret skipped while drawing was off.
        ScrollCaretIntoView();
        if (IsMultiLine()) ScrollInfoChanged();
        Invalidate();
      }
      return;
    case WM_PRINTCLIENT:
      if (M.WParam) PaintWindow(reinterpret_cast<HDC>(M.WParam));
      return;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_UNDO:
    case EM_UNDO:
      // The result shows whether a step existed, taken before Undo runs.
      M.Result = CanUndo() ? TRUE : FALSE;
      Undo();
      return;
    case EM_CANUNDO: M.Result = CanUndo(); return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_GETSEL: {
      const int a = GetSelStart(), b = a + GetSelLength();
      if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = DWORD(a);
      if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = DWORD(b);
      // The 16-bit halves are clamped at 0xFFFF. Full character positions go through the WParam
      // and LParam pointers.
      M.Result = MAKELPARAM(std::min(a, 0xFFFF), std::min(b, 0xFFFF));
      return;
    }
    case EM_SETSEL: {
      // (0, -1) selects everything; a negative start removes the selection.
      const int a = int(M.WParam), b = int(M.LParam);
      // A negative start collapses the selection at the caret.
      if (a < 0) {
        MoveCaret(FCaret, false);
        return;
      }
      // The start becomes the anchor and the end becomes the caret, so an end below the start
      // selects backwards. An end past FLength is clamped.
      const int to = b < 0 ? FLength : std::min(b, FLength);
      FAnchor = Utf8Offset(FText, std::size_t(std::min(a, FLength)));
      MoveCaret(Utf8Offset(FText, std::size_t(to)), true);
      Invalidate();
      return;
    }
    case EM_REPLACESEL:
      // A new, separate undo step, like SetSelText.
      if (M.LParam) ReplaceRange(SelFrom(), SelTo(), reinterpret_cast<const char*>(M.LParam), false);
      return;
    case EM_GETMODIFY: M.Result = FModified; return;
    case EM_SETMODIFY: FModified = M.WParam != 0; return;
    case EM_SETREADONLY:
      SetReadOnly(M.WParam != 0);
      M.Result = TRUE;
      return;
    case EM_LIMITTEXT: SetMaxLength(int(M.WParam)); return;
    // A limit of 0 means no limit and is reported as 0x7FFFFFFE.
    case EM_GETLIMITTEXT: M.Result = FMaxLength ? FMaxLength : 0x7FFFFFFE; return;
    case EM_SETPASSWORDCHAR: SetPasswordChar(char32_t(M.WParam)); return;
    case EM_GETPASSWORDCHAR: M.Result = LRESULT(FPasswordChar); return;
    case EM_SCROLLCARET:
      ScrollCaretIntoView();
      if (IsMultiLine()) ScrollInfoChanged();
      Invalidate();
      M.Result = TRUE;
      return;
    case EM_GETLINECOUNT:
      LayoutNeeded();
      M.Result = LRESULT(FLines.size());
      return;
    case EM_GETFIRSTVISIBLELINE: M.Result = IsMultiLine() ? FTopLine : 0; return;
    case EM_LINEFROMCHAR: {
      const int i = int(M.WParam);
      // A negative index means the caret's line.
      const std::size_t b = i < 0 ? FCaret : Utf8Offset(FText, std::size_t(std::min(i, FLength)));
      M.Result = LineOfByte(b);
      return;
    }
    case EM_LINEINDEX: {
      LayoutNeeded();
      const int line = int(M.WParam) < 0 ? LineOfByte(FCaret) : int(M.WParam);
      // Gives the character index where the line starts, or -1 for a line past the last.
      M.Result = line < int(FLines.size())
                     ? LRESULT(Utf8Length(std::string_view(FText).substr(0, FLines[std::size_t(line)].Start)))
                     : -1;
      return;
    }
    case EM_LINELENGTH: {
      const int i = int(M.WParam);
      const TLine& l =
          FLines[std::size_t(LineOfByte(i < 0 ? FCaret : Utf8Offset(FText, std::size_t(std::min(i, FLength)))))];
      M.Result = LRESULT(Utf8Length(std::string_view(FText).substr(l.Start, l.End - l.Start)));
      return;
    }
    case EM_GETLINE: {
      // The first WORD of the buffer holds its size in bytes; no terminator is written.
      LayoutNeeded();
      char* buf = reinterpret_cast<char*>(M.LParam);
      const int line = int(M.WParam);
      if (!buf || line < 0 || line >= int(FLines.size())) {
        M.Result = 0;
        return;
      }
      WORD size = 0;
      // The size WORD is copied bytewise, so the buffer needs no alignment. The line text then
      // overwrites it.
      std::copy_n(buf, sizeof size, reinterpret_cast<char*>(&size));
      const TLine& l = FLines[std::size_t(line)];
      std::size_t n = std::min<std::size_t>(size, l.End - l.Start);
      while (n > 0 && l.Start + n < l.End && IsCont(static_cast<unsigned char>(FText[l.Start + n]))) --n;
      std::copy_n(FText.data() + l.Start, n, buf);
      M.Result = LRESULT(n);
      return;
    }
    case EM_POSFROMCHAR: {
      const TPoint p = PointFromChar(int(M.WParam));
      // Both coordinates are packed into 16-bit halves of the result.
      M.Result = MAKELPARAM(p.X, p.Y);
      return;
    }
    case EM_CHARFROMPOS: {
      const TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      const int ch = CharFromPoint(p);
      const int line = LineOfByte(Utf8Offset(FText, std::size_t(ch)));
      M.Result = MAKELPARAM(std::min(ch, 0xFFFF), std::min(line, 0xFFFF));
      return;
    }
    case EM_GETRECT:
      // The text area is in client coordinates, inside the border and margins.
      if (M.LParam) *reinterpret_cast<RECT*>(M.LParam) = TextArea();
      return;
    default: break;
  }
  TCustomControl::Dispatch(M);
}

// ---- TEdit ---------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// ---- published properties ------------------------------------------------------------------

namespace {
// Registers the enum names, in declaration order, with the property system during static
// initialisation; the constant exists only for that side effect.
[[maybe_unused]] const bool kEditEnums =
    RegisterEnum<TEditCharCase>("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}) &&
    RegisterEnum<TScrollStyle>("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
}  // namespace

// TCustomEdit publishes nothing beyond what its base class publishes.
KW_PUBLISHED(TCustomEdit, TCustomControl) {}

KW_PUBLISHED(TEdit, TCustomEdit) {
  // Edits are usually described by their Text; it is the caption under another name.
  Property("Text", &TEdit::GetText, &TEdit::SetText).Stored(false);
  Property("AutoSelect", &TEdit::GetAutoSelect, &TEdit::SetAutoSelect).Default(true);
  Property("BorderStyle", &TEdit::GetBorderStyle, &TEdit::SetBorderStyle).Default(bsSingle);
  Property("CharCase", &TEdit::GetCharCase, &TEdit::SetCharCase).Default(ecNormal);
  Property("HideSelection", &TEdit::GetHideSelection, &TEdit::SetHideSelection).Default(true);
  Property("MaxLength", &TEdit::GetMaxLength, &TEdit::SetMaxLength).Default(0);
  // PasswordChar is published as a string so the character can be stored as text. An empty string
  // means no mask.
  Property("PasswordChar", &TEdit::GetPasswordCharString, &TEdit::SetPasswordCharString).Default(std::string());
  Property("ReadOnly", &TEdit::GetReadOnly, &TEdit::SetReadOnly).Default(false);
  // OnChange fires from CM_TEXTCHANGED for typed edits and assigned text alike.
  Event("OnChange", &TEdit::GetOnChange, &TEdit::SetOnChange);
}

}  // namespace kw
