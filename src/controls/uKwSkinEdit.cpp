/*
 * Implements a single-line text edit painted into a 32-bit bitmap. The text is held as UTF-32 in
 * FChars, alongside a caret position, two selection ends and a 1-based first visible character.
 * Most edits go through SetText or SetSelText, which filter the text with TextHandle, keep the
 * length limit, recompute the scroll with CalcFirstDisplayChar and repaint; Backspace and Delete
 * call ReplaceRange directly. DrawBody first runs LayoutItems to place the side items and set the
 * text margins, then draws the border image, background, items, hint and characters in turn, using
 * per-character widths from a cache that DrawFont must refresh first. A blink timer toggles the
 * caret while the edit has focus, and a shared FAlive flag lets handlers stop if a callback they
 * ran has destroyed the control.
 */
#include "src/controls/uKwSkinEdit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Input.h"
#include "platform/win/SysServices.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Ink for item, hint and character text while the edit is disabled.
constexpr TColor kDisabledText = 0xCCCCCC;
constexpr TColor kHintColor = 0xB2B2B2;
// The background colour that DrawBody leaves unpainted, so the border image shows through.
constexpr TColor32 kWhite = 0xFFFFFF;
// The caret toggles once per tick, so it is on for one interval and off for the next.
constexpr std::uint32_t kBlinkMs = 500;
// The text inset on each side, in 96-dpi pixels, used when Space is not active.
constexpr int kDefaultInset = 8;

// An empty resource ID yields null without asking the resource manager; callers fall back to
// another image or draw nothing.
TBitmap32* Img(const TKwResID& Id) { return Id.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(Id, true); }

bool IsAsciiLetter(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char32_t C) { return C >= '0' && C <= '9'; }

// -?[0-9]+
bool IsIntegerText(const std::u32string& S) {
  // A leading minus is skipped, so "-" alone and "" both fail the check below.
  std::size_t i = !S.empty() && S[0] == '-' ? 1 : 0;
  if (i == S.size()) return false;
  for (; i < S.size(); ++i)
    if (!IsDigit(S[i])) return false;
  return true;
}

// -?[0-9]*\.?[0-9]* with at least one digit
bool IsRealText(const std::u32string& S) {
  // Checks: "5." and ".5" pass, while "-", "." and "-." fail because no digit is seen; a second
  // dot fails at once.
  std::size_t i = !S.empty() && S[0] == '-' ? 1 : 0;
  bool digit = false, dot = false;
  for (; i < S.size(); ++i) {
    if (IsDigit(S[i]))
      digit = true;
    else if (S[i] == '.' && !dot)
      dot = true;
    else
      return false;
  }
  return digit;
}

// One entry of the default context menu: its command tag and its caption in each language.
struct TMenuEntry {
  int Tag;
  const char* Chinese;
  const char* English;
};
// The entry with tag 0 and caption "-" is a separator; DoDefaultPopupMenu leaves it disabled and
// its click does nothing.
constexpr TMenuEntry kMenu[] = {
    {kEditMenuCut, "剪切", "Cut"},
    {kEditMenuCopy, "复制", "Copy"},
    {kEditMenuPaste, "粘贴", "Paste"},
    {kEditMenuDelete, "删除", "Delete"},
    {0, "-", "-"},
    {kEditMenuSelectAll, "全选", "Select All"},
};

// Holds the clipboard open for one read or write.
class TClipboardScope {
 public:
  // If OpenClipboard fails, Open() reports false and callers skip the read or write.
  explicit TClipboardScope(HWND Owner) : FOpen(OpenClipboard(Owner) != FALSE) {}
  ~TClipboardScope() {
    // Only a clipboard this scope actually opened is closed again.
    if (FOpen) CloseClipboard();
  }
  TClipboardScope(const TClipboardScope&) = delete;
  TClipboardScope& operator=(const TClipboardScope&) = delete;
  bool Open() const { return FOpen; }

 private:
  bool FOpen;
};

// Gives an empty string when the clipboard cannot be opened, which the paste item treats as
// nothing to paste.
std::string ReadClipboard(HWND Owner) {
  TClipboardScope c(Owner);
  return c.Open() ? GetClipboardText() : std::string();
}

}  // namespace

// Reads the first non-empty variable of LC_ALL, LC_MESSAGES and LANG, and only that one. A zh_CN,
// zh_SG or zh-Hans prefix gives 2052, which DoDefaultPopupMenu takes as the Chinese captions; any
// other value gives 1033. For example, LC_ALL=en_US with LANG=zh_CN yields 1033.
int GetSystemDefaultLCID() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    const std::string s = v;
    if (s.rfind("zh_CN", 0) == 0 || s.rfind("zh_SG", 0) == 0 || s.rfind("zh-Hans", 0) == 0) return 2052;
    return 1033;
  }
  return 1033;
}

// ---- construction -----------------------------------------------------------------------------

TKwSkinPngEdit::TKwSkinPngEdit(TComponent* AOwner)
    : TKwSkinCustomControl(AOwner),
      FItems(std::make_unique<TKwEditItems>(this)),
      FSpace(std::make_unique<TKwSpaceSize>()),
      FFontHint(std::make_unique<TFont>()),
      FTips(std::make_unique<TKwSkinEditTips>(this)),
      FDefaultPopupMenu(std::make_unique<TPopupMenu>(nullptr)),
      FHintWindow(std::make_unique<THintWindow>(nullptr)) {
  // The hint font keeps its own colour; DrawTextHint copies only the size from the edit font.
  FFontHint->SetColor(kHintColor);
  FSpace->SetLeft(4);
  FSpace->SetTop(6);
  FSpace->SetRight(4);
  FSpace->SetBottom(6);
  // Any change to the text margins repaints the edit.
  FSpace->SetOnChange([this](TObject*) { Invalidate(); });
  // Each tick flips the caret while focused. Once focus is gone the timer stops itself and hides
  // the caret; in the designer it does nothing.
  FCursorTimer = std::make_unique<uSimpleTimer::TSimpleTimer>(kBlinkMs, [this](TObject*) {
    if (IsDesigning()) return;
    if (!Focused()) {
      FCursorTimer->Stop(true);
      FCursorShowing = false;
    } else {
      FCursorShowing = !FCursorShowing;
    }
    Invalidate();
  });
  FDefaultPopupMenu->SetOnPopup([this](TObject* S) { DoDefaultPopupMenuPopupUp(S); });
  SetColor(clWhite);
  SetBounds(GetLeft(), GetTop(), 120, 26);
  SetCursor(crIBeam);
  SetTabStop(true);
  // The three flags are added to the existing style rather than replacing it.
  SetControlStyle(GetControlStyle() + TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
}

// The flag is cleared first so that any handler still running from a callback sees the control is
// gone. The timer is stopped before the members its callback uses are released.
TKwSkinPngEdit::~TKwSkinPngEdit() {
  *FAlive = false;
  if (FCursorTimer) FCursorTimer->Stop(true);
  FDefaultPopupMenu.reset();
  FTips.reset();
  FFontHint.reset();
  FSpace.reset();
  FCursorTimer.reset();
  FHintWindow.reset();
  FItems.reset();
}

// ---- layout and measuring ---------------------------------------------------------------------

const TFont& TKwSkinPngEdit::DrawFont() {
  // Rebuilt from the control font on every call, so DPI or font changes take effect. CharWidth
  // reads FDrawFont directly, so each measuring path calls this method first.
  CopyFont(GetFont(), &FDrawFont);
  SetDPIScaledFont(this, &FDrawFont);
  const std::string key = FDrawFont.GetName() + "/" + std::to_string(FDrawFont.GetHeight()) + "/" +
                          std::to_string(FDrawFont.GetStyle().Bits());
  // Widths cached for an older name, height or style would be wrong, so the cache is dropped
  // whenever the key changes.
  if (key != FDrawFontKey) {
    FDrawFontKey = key;
    FWidths.clear();
  }
  return FDrawFont;
}

// Measures each code point once per font. Callers sum these single-character widths, so kerning
// between characters is not counted.
int TKwSkinPngEdit::CharWidth(char32_t Ch) {
  auto it = FWidths.find(Ch);
  if (it != FWidths.end()) return it->second;
  const int w = CanvasTextExtent(FDrawFont, Utf8Encode(Ch)).cx;
  FWidths.emplace(Ch, w);
  return w;
}

// A range running past the text is cut at its end; a negative Index starts from the first
// character.
int TKwSkinPngEdit::GetTextWidth(int Index, int Count) {
  DrawFont();
  int w = 0;
  const int end = std::min<int>(Index + Count, GetTextLength());
  for (int i = std::max(0, Index); i < end; ++i) w += CharWidth(FChars[i]);
  return w;
}

int TKwSkinPngEdit::GetTextHeight() {
  // Without a parent nothing is measured and a fixed height is returned.
  if (!GetParent()) return 12;
  return CanvasTextExtent(DrawFont(), "Wg").cy;
}

// Places each item from its DPI-scaled position: a left-aligned item at X from the left edge,
// otherwise at X from the right edge. It also derives the text margins. Example: width 120, a
// right item at X = 24 with a 16-pixel image gets Left 96 and makes FRightOffset 24.
void TKwSkinPngEdit::LayoutItems() {
  // Recomputed from the items alone on every layout, never adjusted from the last one.
  TKwDPIScope dpi(this);
  FLeftOffset = FRightOffset = 0;
  const int W = GetWidth();
  for (int i = 0; i < FItems->GetCount(); ++i) {
    TKwEditItem* it = FItems->GetItems(i);
    const TPoint p = GetDPIScaledPixels(this, TPoint{it->GetPos()->GetX(), it->GetPos()->GetY()});
    const int x = it->GetPos()->GetAlign() == agLeft ? p.X : W - p.X;
    TRect r{x, p.Y, x, p.Y};
    if (it->GetKind() == TItemKind::ikText) {
      TFont f;
      CopyFont(it->GetFont(), &f);
      SetDPIScaledFont(this, &f);
      const TSize s = CanvasTextExtent(f, it->GetText());
      r.Right = x + s.cx;
      r.Bottom = p.Y + s.cy;
    } else if (TBitmap32* img = Img(it->GetImage())) {
      r.Right = x + img->GetWidth();
      r.Bottom = p.Y + img->GetHeight();
    } else {
      // An item without a usable image gets Right and Bottom 0, so its rect is empty and ItemAt
      // never hits it.
      r.Right = r.Bottom = 0;
    }
    it->SetRect(r);
    // Only visible items flagged to make space push the text inward; the widest one on each side
    // sets the offset.
    if (!it->GetVisible() || !it->GetMakeSpace()) continue;
    if (it->GetPos()->GetAlign() == agLeft)
      FLeftOffset = std::max(FLeftOffset, r.Right);
    else
      FRightOffset = std::max(FRightOffset, W - r.Left);
  }
}

// At 96 dpi with Space off and no items this is 8, and TextRight of a 120-wide edit is 112.
int TKwSkinPngEdit::TextLeft() {
  return FLeftOffset +
         (FSpace->GetActive() ? GetDPIScaledPixels(this, FSpace->GetLeft()) : GetDPIScaledPixels(this, kDefaultInset));
}

int TKwSkinPngEdit::TextRight() {
  return GetWidth() - (FRightOffset + (FSpace->GetActive() ? GetDPIScaledPixels(this, FSpace->GetRight())
                                                           : GetDPIScaledPixels(this, kDefaultInset)));
}

int TKwSkinPngEdit::TextTop() {
  // With Space off the line is centred: a height of 26 and a text height of 16 give 5.
  return FSpace->GetActive() ? GetDPIScaledPixels(this, FSpace->GetTop()) : (GetHeight() - GetTextHeight()) / 2;
}

// Keeps the caret in view by moving the 1-based first visible character. If the caret is left of
// the view, the view starts at the caret; if the text up to the caret is too wide, the view drops
// characters from its front.
void TKwSkinPngEdit::CalcFirstDisplayChar() {
  if (FChars.empty()) {
    FFirstDisplayChar = 1;
    return;
  }
  LayoutItems();
  // The caret at 0 still maps to first character 1, because FFirstDisplayChar is 1-based.
  if (FCursorPos < FFirstDisplayChar) FFirstDisplayChar = std::max(FCursorPos, 1);
  const int avail = TextRight() - TextLeft();
  if (avail <= 0) {
    FFirstDisplayChar = 1;
    return;
  }
  // The characters from FirstDisplayChar through the caret must fit; one sum, slid forward.
  int w = GetTextWidth(FFirstDisplayChar - 1, FCursorPos - FFirstDisplayChar + 1);
  // Trace with 10-pixel characters, avail 50, caret 8 and first 1: w goes 80, 70, 60, 50, 40 and
  // the view starts at 5, showing characters 5 to 8.
  while (w >= avail && FFirstDisplayChar < FCursorPos) {
    w -= CharWidth(FChars[FFirstDisplayChar - 1]);
    ++FFirstDisplayChar;
  }
  FFirstDisplayChar = std::clamp(FFirstDisplayChar, 1, std::max(1, GetTextLength()));
}

TPoint TKwSkinPngEdit::HitTest(int XPos, int YPos) {
  // With no text the caret can only sit at 0.
  if (FChars.empty()) return {0, YPos};
  LayoutItems();
  DrawFont();
  // The caret goes before the character under the pointer when the pointer is on its left
  // half, after it on its right half.
  int x = TextLeft();
  const int right = TextRight();
  // Trace with TextLeft 8 and 10-pixel characters: XPos 14 misses the left half of character 0 (x
  // < 13), then falls in the left half of character 1, so the caret goes to 1, between them.
  for (int i = FFirstDisplayChar - 1; i < GetTextLength(); ++i) {
    const int w = CharWidth(FChars[i]);
    if (XPos < x + w / 2) return {i, YPos};
    x += w;
    // A click past the visible width puts the caret after the last character that fits.
    if (x >= right) return {i + 1, YPos};
  }
  return {GetTextLength(), YPos};
}

// ---- painting ---------------------------------------------------------------------------------

void TKwSkinPngEdit::DrawBody(TBitmap32* B) {
  TKwDPIScope dpi(this);
  LayoutItems();
  if (FBorderVisible) {
    TBitmap32* border = nullptr;
    // The hot border is used while focused or hovered, with the normal one as fallback.
    if (Focused() || FHot) border = Img(FBorderHot);
    if (!border) border = Img(FBorderNormal);
    if (border) StretchBitmap(border, B, false);
  }
  // White leaves the border image showing; any other colour fills the client area inset by 2
  // pixels.
  if (ColorToRGB(GetColor()) != TColor(kWhite)) {
    TRect r = GetClientRect();
    r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    B->FillRectS(r, Color32(ColorToRGB(GetColor())));
  }
  DrawItems(B);
  DrawTextHint(B);
  // Resets both flags, then re-runs the case conversion with ResetText off, so no text-kind filter
  // is applied to text already present.
  if (FCharCaseChanged || FTextKindChanged) {
    FCharCaseChanged = FTextKindChanged = false;
    // Case only; the text kind filters what comes in from now on.
    FChars = Utf8ToUtf32(TextHandle(GetText(), false, false));
  }
  DrawTexts(B);
}

// Relies on the rects from the LayoutItems call at the start of DrawBody.
void TKwSkinPngEdit::DrawItems(TBitmap32* B) {
  for (int i = 0; i < FItems->GetCount(); ++i) {
    TKwEditItem* it = FItems->GetItems(i);
    if (!it->GetVisible()) continue;
    const TRect& r = it->GetRect();
    if (it->GetKind() == TItemKind::ikText) {
      TFont f;
      CopyFont(it->GetFont(), &f);
      SetDPIScaledFont(this, &f);
      const TColor c = GetEnabled() ? ColorToRGB(f.GetColor()) : kDisabledText;
      CanvasTextOut(*B, f, r.Left, r.Top, it->GetText(), Color32(c), std::nullopt);
      continue;
    }
    TBitmap32* img = nullptr;
    // Only the hot button changes image: the pressed image while the left button is held, else the
    // hot one, each falling back to the normal image.
    if (it->GetKind() == ikButton && FItems->GetHotIndex() == i) {
      if (FMouseButtons.Contains(mbLeft)) img = Img(it->GetImagePress());
      if (!img) img = Img(it->GetImageHot());
    }
    if (!img) img = Img(it->GetImage());
    if (img) BlendBitmapAt(*B, r.Left, r.Top, *img);
  }
}

void TKwSkinPngEdit::DrawTextHint(TBitmap32* B) {
  // The hint shows only over empty text. With TextHintHideInKey it stays while focused and goes on
  // the first character; without it, focus hides it.
  if (!FChars.empty() || FTextHint.empty() || (Focused() && !FTextHintHideInKey)) return;
  TFont f;
  CopyFont(FFontHint.get(), &f);
  f.SetSize(GetFont()->GetSize());
  SetDPIScaledFont(this, &f);
  const int h = CanvasTextExtent(f, FTextHint).cy;
  const int y = FSpace->GetActive() ? GetDPIScaledPixels(this, FSpace->GetTop()) : (GetHeight() - h) / 2;
  const TColor c = GetEnabled() ? ColorToRGB(f.GetColor()) : kDisabledText;
  const TRect clip{TextLeft(), 0, TextRight(), GetHeight()};
  // Clipped to the text band, so a long hint never runs over the side items.
  CanvasTextOut(*B, f, TextLeft(), y, FTextHint, Color32(c), clip);
}

// Draws a single character. FDrawFont must be current, which DrawTexts ensures by calling DrawFont
// first.
void TKwSkinPngEdit::DrawText(TBitmap32* B, int XPos, bool Selected, char32_t Ch, int YPos) {
  const TFont& f = FDrawFont;
  const std::string s = Utf8Encode(Ch);
  const TColor ink = GetEnabled() ? ColorToRGB(f.GetColor()) : kDisabledText;
  const TRect clip{TextLeft(), 0, TextRight(), GetHeight()};
  // Disabled text is never drawn as selected.
  if (!Selected || !GetEnabled()) {
    CanvasTextOut(*B, f, XPos, YPos, s, Color32(ink), clip);
    return;
  }
  const int w = CharWidth(Ch), h = GetTextHeight();
  const TColor32 hl = Color32(ColorToRGB(clHighlight));
  TRect r{XPos, YPos - 1, XPos + w, YPos + h + 1};
  // The highlight is cut to the text band, like the glyphs.
  r.Left = std::max(r.Left, clip.Left);
  r.Right = std::min(r.Right, clip.Right);
  // Below full alpha the highlight is blended and the normal ink is kept; for example, alpha 128
  // puts 0x80 in the top byte of the highlight colour.
  B->FillRectTS(r, FSelColorAlpha == 255 ? hl : ((hl & 0x00FFFFFF) | (TColor32(FSelColorAlpha) << 24)));
  const TColor selInk = FSelColorAlpha == 255 ? ColorToRGB(clHighlightText) : ink;
  CanvasTextOut(*B, f, XPos, YPos, s, Color32(selInk), clip);
}

// Draws from the first visible character until the text band is full and records where the caret
// goes, for DrawCursor and the IME window.
void TKwSkinPngEdit::DrawTexts(TBitmap32* B) {
  DrawFont();
  const int left = TextLeft(), right = TextRight(), y = TextTop();
  const int selStart = GetSelStart(), selEnd = selStart + GetSelLength();
  int x = left;
  int caretX = left;
  // The caret shows at the selection start when there is a selection, else at the caret.
  const int caretAt = GetSelLength() > 0 ? selStart : FCursorPos;
  // A caret exactly at the start of the view is seen before any character is drawn.
  bool caretSeen = caretAt == FFirstDisplayChar - 1;
  for (int i = FFirstDisplayChar - 1; i < GetTextLength() && x < right; ++i) {
    const bool selected = i >= selStart && i < selEnd;
    DrawText(B, x, selected, FChars[i], y);
    x += CharWidth(FChars[i]);
    if (i + 1 == caretAt) {
      caretX = x;
      caretSeen = true;
    }
  }
  // One pixel left of the boundary, but never left of the band; a caret outside the drawn range
  // falls back to the band's left edge.
  FCursorXPos = caretSeen ? std::max(left, caretX - 1) : left;
  if (Focused() && FCursorShowing) DrawCursor(B, FCursorXPos);
}

// The caret runs from one scaled pixel above the text to one below it. Example: TextTop 5 and
// height 16 give top 4 and length 18, shortened if it would pass the control's bottom.
void TKwSkinPngEdit::DrawCursor(TBitmap32* B, int XPos) {
  if (!FCursorVisible) return;
  const int th = GetTextHeight();
  int top = std::max(0, TextTop() - GetDPIScaledPixels(this, 1));
  int len = th + GetDPIScaledPixels(this, 2);
  if (top + len > GetHeight()) len = GetHeight() - top;
  B->VertLineS(XPos, top, top + len, Color32(ColorToRGB(FCursorColor)));
}

// ---- text model -------------------------------------------------------------------------------

std::string TKwSkinPngEdit::GetText() const { return Utf32ToUtf8(FChars); }

// Depends on GetSelStart and GetSelLength being within FChars, which the setters keep by clamping.
std::string TKwSkinPngEdit::GetSelText() const { return Utf32ToUtf8(FChars.substr(GetSelStart(), GetSelLength())); }

void TKwSkinPngEdit::Change() {
  RestartBlink();
  Invalidate();
  // Font changes set FCMFontChanged around this call, so they repaint and restart the caret
  // without firing OnChange.
  if (!FCMFontChanged && FOnChange) FOnChange(this);
}

// Each edit or caret move shows the caret solidly for a full interval before blinking resumes; the
// timer runs only while focused.
void TKwSkinPngEdit::RestartBlink() {
  if (!FCursorTimer) return;
  FCursorTimer->Stop(true);
  FCursorShowing = true;
  if (Focused()) FCursorTimer->Start();
}

// Text equal to the current one returns without any change event. Otherwise the caret, selection
// and scroll are reset to the start.
void TKwSkinPngEdit::SetText(const std::string& Value) {
  std::u32string v = Utf8ToUtf32(Value);
  if (v == FChars) return;
  // The length limit is applied before filtering, so the text after filtering may be shorter
  // still.
  if (FMaxLength > 0 && int(v.size()) > FMaxLength) v.resize(FMaxLength);
  // ClearText discards the old text as context, so a leading minus is judged against empty text.
  FChars = Utf8ToUtf32(TextHandle(Utf32ToUtf8(v), true, true));
  FCursorPos = FSelPoint1 = FSelPoint2 = 0;
  FFirstDisplayChar = 1;
  CalcFirstDisplayChar();
  Change();
}

// Start must not exceed the text length; callers pass the caret or the selection start, which stay
// within it.
void TKwSkinPngEdit::ReplaceRange(int Start, int Count, const std::u32string& With) {
  FChars.replace(Start, Count, With);
}

void TKwSkinPngEdit::SetSelText(const std::string& Value) {
  if (FReadOnly) return;
  // Filtered against the text that will surround it (see TextHandle); a rejected insertion becomes
  // empty and only deletes the selection.
  std::u32string n = Utf8ToUtf32(TextHandle(Value, false, true));
  const int start = GetSelStart(), len = GetSelLength();
  const int at = len > 0 ? start : FCursorPos;
  // With a length limit the inserted text is cut to the room left, so that no text after
  // the caret is pushed out.
  if (FMaxLength > 0) {
    // Example: limit 10, text 8 with 3 selected leaves room 5, so pasting "abcdefg" keeps "abcde".
    const int room = std::max(0, FMaxLength - (GetTextLength() - len));
    if (int(n.size()) > room) n.resize(room);
  }
  // Only the replaced range is compared: the rest of a long text is never copied or scanned.
  const bool changed = FChars.compare(at, len, n) != 0;
  ReplaceRange(at, len, n);
  // The caret lands after the inserted text, with the selection collapsed there.
  FCursorPos = FSelPoint1 = FSelPoint2 = at + int(n.size());
  CalcFirstDisplayChar();
  // Retyping the same characters over a selection moves the caret but fires no OnChange.
  if (changed)
    Change();
  else
    Invalidate();
}

void TKwSkinPngEdit::SetMaxLength(int Value) {
  // Zero or a negative value means no limit. Shrinking below the current length cuts the text
  // through SetText, which resets the caret to 0.
  FMaxLength = std::max(0, Value);
  if (FMaxLength > 0 && FMaxLength < GetTextLength()) SetText(Utf32ToUtf8(FChars.substr(0, FMaxLength)));
}

// Extend moves whichever selection end sits at the old caret; if neither does, a new selection
// spans from the old caret to the new one. Example: selection 2 to 5 with the caret at 5, then
// Shift+Left, gives 2 to 4.
void TKwSkinPngEdit::MoveCaret(int NewPos, bool Extend) {
  const int old = FCursorPos;
  FCursorPos = std::clamp(NewPos, 0, GetTextLength());
  if (Extend) {
    if (FSelPoint2 == old)
      FSelPoint2 = FCursorPos;
    else if (FSelPoint1 == old)
      FSelPoint1 = FCursorPos;
    else
      FSelPoint1 = old, FSelPoint2 = FCursorPos;
  } else {
    FSelPoint1 = FSelPoint2 = FCursorPos;
  }
  RestartBlink();
  CalcFirstDisplayChar();
  Invalidate();
}

void TKwSkinPngEdit::SetCursorPos(int Value) {
  // Shift or a held left button (dragging) extends the selection.
  MoveCaret(Value, FShiftState.Contains(ssShift) || FMouseButtons.Contains(mbLeft));
}

void TKwSkinPngEdit::SetSelStart(int Value) {
  // Collapses the selection at the clamped value; the caret is not moved.
  FSelPoint1 = FSelPoint2 = std::clamp(Value, 0, GetTextLength());
  Invalidate();
}

void TKwSkinPngEdit::SetSelLength(int Value) {
  if (FReadOnly) return;
  const int s = GetSelStart();
  // The length is clamped so the selection never passes the end of the text.
  const int len = std::clamp(Value, 0, GetTextLength() - s);
  FSelPoint1 = s;
  FSelPoint2 = s + len;
  Invalidate();
}

void TKwSkinPngEdit::SelectAll() {
  FSelPoint1 = 0;
  FSelPoint2 = GetTextLength();
  Invalidate();
}

void TKwSkinPngEdit::ClearSelection() {
  if (GetSelLength() > 0) SetSelText("");
}

void TKwSkinPngEdit::Clear() { SetText(""); }

// Copies whole UTF-8 characters only, up to BufSize - 1 bytes, always ends with a NUL, and returns
// the byte count. Example: BufSize 4 with three-byte characters copies one character and returns
// 3.
int TKwSkinPngEdit::GetSelTextBuf(char* Buffer, int BufSize) const {
  if (!Buffer || BufSize <= 0) return 0;
  std::string out;
  for (int i = GetSelStart(); i < GetSelStart() + GetSelLength(); ++i) {
    const std::string ch = Utf8Encode(FChars[i]);
    if (int(out.size() + ch.size()) > BufSize - 1) break;
    out += ch;
  }
  std::memcpy(Buffer, out.data(), out.size());
  Buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

// ---- filter -----------------------------------------------------------------------------------

std::string TKwSkinPngEdit::TextHandle(const std::string& Value, bool ClearText, bool ResetText) {
  std::u32string v = Utf8ToUtf32(Value);
  for (char32_t& c : v) {
    // Case is mapped per code point through the C library and so follows the current locale.
    if (FCharCase == ecUpperCase) c = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    if (FCharCase == ecLowerCase) c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
  }
  // Without ResetText only the case is changed; kind filtering applies only to text coming in.
  if (FTextKind == tkAll || !ResetText) return Utf32ToUtf8(v);
  // The context: the text as it will be around the insertion, and where the insertion goes.
  std::u32string ctx;
  int at = 0;
  if (!ClearText) {
    // The context is the text with the selection removed, and at is where the insertion goes.
    ctx = FChars;
    ctx.erase(GetSelStart(), GetSelLength());
    at = GetSelLength() > 0 ? GetSelStart() : FCursorPos;
  }
  const bool ctxMinus = ctx.find(U'-') != std::u32string::npos;
  const bool ctxDot = ctx.find(U'.') != std::u32string::npos;
  // A minus may start the insertion only when the context has none and the insertion goes to its
  // start or into empty text.
  auto minusAllowed = [&](bool SeenMinus) { return !SeenMinus && !ctxMinus && (ctx.empty() || at == 0); };
  std::u32string out;
  switch (FTextKind) {
    case tkEN:
      for (char32_t c : v)
        if (IsAsciiLetter(c)) out += c;
      break;
    case tkENandNum:
      for (char32_t c : v)
        if (IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.') out += c;
      break;
    case tkNumInt: {
      // A pasted string that is not wholly an integer, or a lone minus, is rejected as a whole;
      // the result is empty.
      if (v != U"-" && !IsIntegerText(v)) break;
      for (std::size_t i = 0; i < v.size(); ++i) {
        // A disallowed minus stops the copy. Example: "-5" pasted at position 2 of "12" yields
        // nothing, since the minus comes first.
        if (v[i] == '-' && !(i == 0 && minusAllowed(false))) break;
        out += v[i];
      }
      break;
    }
    case tkNumReal: {
      // Example: "12.5" pasted at the end of "7" passes, because the context has no dot or minus,
      // and the text becomes "712.5"; typing "." into "3.1" yields nothing.
      if (v != U"-" && v != U"." && !IsRealText(v)) break;
      bool dot = false;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const char32_t c = v[i];
        if (c == '-' && !(i == 0 && minusAllowed(false))) break;
        if (c == '.') {
          if (dot || ctxDot) break;
          dot = true;
        }
        out += c;
      }
      break;
    }
    default: out = v; break;
  }
  return Utf32ToUtf8(out);
}

void TKwSkinPngEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // Converted at once, so the text read back is the one shown.
  const std::string cased = TextHandle(GetText(), false, false);
  if (cased != GetText()) {
    FChars = Utf8ToUtf32(cased);
    Change();
  }
  Invalidate();
}

// The new kind filters only later input; the flag makes DrawBody re-run the case conversion, which
// leaves the existing text unfiltered.
void TKwSkinPngEdit::SetTextKind(TKwTextKind Value) {
  if (FTextKind == Value) return;
  FTextKind = Value;
  FTextKindChanged = true;
  Invalidate();
}

// ---- appearance setters -----------------------------------------------------------------------

void TKwSkinPngEdit::SetBorderNormal(const TKwResID& Value) {
  if (FBorderNormal == Value) return;
  FBorderNormal = Value;
  Invalidate();
}

void TKwSkinPngEdit::SetBorderHot(const TKwResID& Value) {
  if (FBorderHot == Value) return;
  FBorderHot = Value;
  Invalidate();
}

void TKwSkinPngEdit::SetTextHint(const std::string& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  Invalidate();
}

// Copies the four settings into the edit's own tips object, and keeps nothing of Value; null is
// ignored.
void TKwSkinPngEdit::SetTips(TKwSkinEditTips* Value) {
  if (!Value) return;
  FTips->SetFrameColor(Value->GetFrameColor());
  FTips->SetTipsColor(Value->GetTipsColor());
  FTips->SetTipsFont(Value->GetTipsFont());
  FTips->SetPauseTime(Value->GetPauseTime());
}

void TKwSkinPngEdit::UpdateCheckImages() {
  // Does nothing until the check item exists; SetShowCheckBox creates it.
  if (!FCheckItem) return;
  FCheckItem->SetImage(FChecked ? "KwSkinCheckedCheckbox_18" : "KwSkinUncheckedCheckbox_18");
  FCheckItem->SetImageHot(FChecked ? "KwSkinCheckedCheckbox_h_18" : "KwSkinUncheckedCheckbox_h_18");
}

void TKwSkinPngEdit::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  UpdateCheckImages();
}

void TKwSkinPngEdit::SetShowCheckBox(bool Value) {
  if (FShowCheckBox == Value) return;
  FShowCheckBox = Value;
  // The item is created on first show at position 5, 6; hiding only makes it invisible, so a later
  // show reuses it.
  if (Value && !FCheckItem) {
    FCheckItem = FItems->Add();
    FCheckItem->GetPos()->SetX(5);
    FCheckItem->GetPos()->SetY(6);
    UpdateCheckImages();
  }
  if (FCheckItem) FCheckItem->SetVisible(Value);
  Invalidate();
}

void TKwSkinPngEdit::SetDisableIME(bool Value) {
  if (FDisableIME == Value) return;
  FDisableIME = Value;
  // Without a window handle only the flag changes and no input context is taken or released.
  if (!HandleAllocated()) return;
  if (Value) {
    FHImc = ImmGetContext(GetHandle());
  } else if (FHImc) {
    ImmReleaseContext(GetHandle(), FHImc);
    FHImc = nullptr;
  }
}

// ---- keyboard ---------------------------------------------------------------------------------

void TKwSkinPngEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // The base handler runs first; if it sets Key to 0 the key is ignored.
  TKwSkinCustomControl::KeyDown(Key, Shift);
  FShiftState = Shift;
  if (Key == 0) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const int len = GetTextLength();
  switch (Key) {
    case VK_BACK:
    case VK_DELETE:
      if (FReadOnly) return;
      if (GetSelLength() > 0) {
        // With a selection, either key removes the selection through SetSelText, so read-only and
        // change handling match typing.
        SetSelText("");
      } else if (Key == VK_BACK && FCursorPos > 0) {
        const int at = FCursorPos - 1;
        ReplaceRange(at, 1, U"");
        FCursorPos = FSelPoint1 = FSelPoint2 = at;
        CalcFirstDisplayChar();
        Change();
      } else if (Key == VK_DELETE && FCursorPos < len) {
        ReplaceRange(FCursorPos, 1, U"");
        FSelPoint1 = FSelPoint2 = FCursorPos;
        CalcFirstDisplayChar();
        Change();
      }
      return;
    case VK_HOME: SetCursorPos(0); return;
    case VK_END: SetCursorPos(len); return;
    case VK_LEFT:
    case VK_RIGHT: {
      const int step = Key == VK_LEFT ? -1 : 1;
      int p = std::clamp(FCursorPos + step, 0, len);
      // With Ctrl the caret runs on until the character before it is a space.
      if (ctrl)
        while (p + step >= 0 && p + step <= len && p > 0 && FChars[p - 1] != U' ') p += step;
      SetCursorPos(p);
      return;
    }
    default: break;
  }
  if (!ctrl) return;
  switch (Key) {
    case 'C':
    case 'c': CopyToClipboard(); return;
    case 'V':
    case 'v': PasteFromClipboard(); return;
    case 'X':
    case 'x': CutToClipboard(); return;
    case 'A':
    case 'a':
      SelectAll();
      // SelectAll leaves the caret alone, so it is moved to the end here.
      FCursorPos = GetTextLength();
      return;
    default: return;
  }
}

void TKwSkinPngEdit::KeyPress(char32_t& Key) {
  // Control characters and any key in a read-only edit only reach the base handler.
  if (Key < 32 || FReadOnly) {
    TKwSkinCustomControl::KeyPress(Key);
    return;
  }
  // At the length limit with nothing selected, the key is dropped before the base handler sees it.
  if (FMaxLength > 0 && GetTextLength() >= FMaxLength && GetSelLength() == 0) return;
  // The base handler may run user code that destroys the control; the local copy keeps the flag
  // readable afterwards.
  const std::shared_ptr<bool> alive = FAlive;
  TKwSkinCustomControl::KeyPress(Key);
  if (!*alive || Key == 0) return;
  // Inserted through SetSelText, so the case, kind filter and length limit apply to typed keys
  // too.
  SetSelText(Utf8Encode(Key));
  if (*alive && FTips) FTips->Hide();
}

void TKwSkinPngEdit::KeyUp(WORD& Key, TShiftState Shift) {
  // Kept so that a following caret move knows whether Shift is held.
  FShiftState = Shift;
  TKwSkinCustomControl::KeyUp(Key, Shift);
}

// ---- mouse ------------------------------------------------------------------------------------

int TKwSkinPngEdit::ItemAt(int X, int Y) const {
  // Only visible, enabled items that are not plain images can be hit, and the first in index order
  // wins; -1 means none. Callers run LayoutItems first so the rects are current.
  for (int i = 0; i < FItems->GetCount(); ++i) {
    TKwEditItem* it = FItems->GetItems(i);
    if (it->GetVisible() && it->GetEnabled() && it->GetKind() != ikImage && it->GetRect().Contains({X, Y})) return i;
  }
  return -1;
}

void TKwSkinPngEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const std::shared_ptr<bool> alive = FAlive;
  FShiftState = Shift;
  FMouseButtons += Button;
  // Focusing may run DoEnter and user handlers, so the alive flag is checked before the click is
  // used.
  if (!IsDesigning() && CanFocus() && !Focused()) SetFocus();
  if (!*alive) return;
  if (Button == mbLeft) {
    if (FAutoSelect && Shift.Contains(ssDouble)) {
      SelectAll();
      FCursorPos = GetTextLength();
    } else {
      // With AutoSelect on, a focusing click still moves the caret after DoEnter has selected
      // everything, which collapses that selection unless Shift is held.
      const int p = std::max(0, HitTest(X, Y).X);
      MoveCaret(p, Shift.Contains(ssShift));
    }
    LayoutItems();
    // The check box toggles before the item click, so the item's handler sees the new state.
    if (FShowCheckBox && FCheckItem && FCheckItem->GetRect().Contains({X, Y})) SetChecked(!FChecked);
    const int hit = ItemAt(X, Y);
    if (hit >= 0) FItems->GetItems(hit)->Click();
    if (!*alive) return;
  }
  TKwSkinCustomControl::MouseDown(Button, Shift, X, Y);
}

void TKwSkinPngEdit::MouseMove(TShiftState Shift, int X, int Y) {
  const std::shared_ptr<bool> alive = FAlive;
  TKwSkinCustomControl::MouseMove(Shift, X, Y);
  if (!*alive) return;
  // Only a drag that started in this control extends the selection.
  if (FMouseButtons.Contains(mbLeft) && Shift.Contains(ssLeft)) {
    const int p = std::max(0, HitTest(X, Y).X);
    if (p != FCursorPos) MoveCaret(p, true);
  }
  LayoutItems();
  const int hit = ItemAt(X, Y);
  if (hit >= 0 && hit != FItems->GetHotIndex()) {
    FItems->SetHotIndex(hit);
    TKwEditItem* it = FItems->GetItems(hit);
    SetCursor(it->GetCurosor());
    Invalidate();
    if (!it->GetHint().empty()) {
      POINT c;
      kw::GetCursorPos(c);
      const TSize s = CanvasTextExtent(*GetFont(), it->GetHint());
      // The hint sits 16 pixels below and right of the screen pointer, sized to the text plus 8
      // pixels of width and 2 of height.
      FHintWindow->ActivateHint({c.X + 16, c.Y + 16, c.X + 16 + s.cx + 8, c.Y + s.cy + 18}, it->GetHint());
    }
  } else if (hit < 0 && FItems->GetHotIndex() >= 0) {
    // Leaving every item clears the hot item, restores the edit's cursor and closes the hint.
    FItems->SetHotIndex(-1);
    SetCursor(FCursorVisible ? crIBeam : crDefault);
    FHintWindow->ReleaseHandle();
    Invalidate();
  }
}

void TKwSkinPngEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FShiftState = Shift;
  const bool wasLeft = FMouseButtons.Contains(mbLeft);
  FMouseButtons -= Button;
  // Repaints on left release so a pressed button image returns to its hot image.
  if (Button == mbLeft && wasLeft) Invalidate();
  TKwSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

// ---- focus ------------------------------------------------------------------------------------

void TKwSkinPngEdit::DoEnter() {
  FCursorShowing = true;
  if (FCursorTimer) FCursorTimer->Start();
  // With AutoSelect the whole text is selected with the caret at the end; otherwise the selection
  // collapses at the caret.
  if (FAutoSelect) {
    SelectAll();
    FCursorPos = GetTextLength();
  } else {
    FSelPoint1 = FSelPoint2 = FCursorPos;
  }
  CalcFirstDisplayChar();
  Invalidate();
  TKwSkinCustomControl::DoEnter();
}

void TKwSkinPngEdit::DoExit() {
  if (FCursorTimer) FCursorTimer->Stop(true);
  FCursorShowing = false;
  FHot = false;
  // With AutoSelect the selection collapses to 0; otherwise it collapses to its start.
  if (FAutoSelect) FSelPoint1 = FSelPoint2 = 0;
  FSelPoint1 = FSelPoint2 = std::min(FSelPoint1, FSelPoint2);
  Invalidate();
  TKwSkinCustomControl::DoExit();
}

// ---- clipboard and menu -----------------------------------------------------------------------

void TKwSkinPngEdit::CopyToClipboard() {
  if (FDisableCopy || GetSelLength() == 0) return;
  // Without a window handle the clipboard is opened with no owner window.
  TClipboardScope c(HandleAllocated() ? GetHandle() : nullptr);
  if (!c.Open()) return;
  // Emptying takes ownership of the clipboard before the text is placed on it.
  EmptyClipboard();
  SetClipboardText(GetSelText());
}

void TKwSkinPngEdit::CutToClipboard() {
  if (FDisableCopy || FReadOnly || GetSelLength() == 0) return;
  // The copy closes its clipboard scope before the selection is removed.
  CopyToClipboard();
  SetSelText("");
}

void TKwSkinPngEdit::PasteFromClipboard() {
  std::string t = ReadClipboard(HandleAllocated() ? GetHandle() : nullptr);
  // Only the first line is pasted: "12\r\n34" pastes "12", then SetSelText filters it.
  const std::size_t nl = t.find_first_of("\r\n");
  if (nl != std::string::npos) t.resize(nl);
  SetSelText(t);
}

TPopupMenu* TKwSkinPngEdit::GetEditPopupMenu() {
  // The control's own PopupMenu is used only if it is a TPopupMenu; otherwise the built-in menu
  // is.
  if (auto* own = dynamic_cast<TPopupMenu*>(GetPopupMenu())) return own;
  return FDefaultPopupMenu.get();
}

void TKwSkinPngEdit::DoDefaultPopupMenuPopupUp(TObject*) { DoDefaultPopupMenu(FDefaultPopupMenu.get()); }

void TKwSkinPngEdit::DoDefaultPopupMenu(TPopupMenu* Menu) {
  // The menu is rebuilt on every popup, so captions follow the current language and enabled states
  // follow the current selection and clipboard.
  TMenuItem* root = Menu->GetItems();
  root->Clear();
  const bool chinese = GetSystemDefaultLCID() == 2052;
  const bool sel = GetSelLength() > 0;
  for (const TMenuEntry& e : kMenu) {
    // Each item is created with the menu as its owner.
    auto* item = new TMenuItem(Menu);
    item->SetCaption(chinese ? e.Chinese : e.English);
    item->SetTag(e.Tag);
    bool enabled = false;
    switch (e.Tag) {
      // Cut is enabled whenever the edit is writable; CutToClipboard itself does nothing without a
      // selection.
      case kEditMenuCut: enabled = !FReadOnly; break;
      case kEditMenuCopy: enabled = sel; break;
      case kEditMenuPaste:
        // Enabling Paste reads the clipboard text each time the menu opens.
        enabled = !FReadOnly && !ReadClipboard(HandleAllocated() ? GetHandle() : nullptr).empty();
        break;
      case kEditMenuDelete: enabled = !FReadOnly && sel; break;
      case kEditMenuSelectAll: enabled = !FChars.empty(); break;
      default: break;
    }
    item->SetEnabled(enabled);
    item->SetOnClick([this, tag = e.Tag](TObject*) {
      switch (tag) {
        case kEditMenuCut: CutToClipboard(); break;
        case kEditMenuCopy: CopyToClipboard(); break;
        case kEditMenuPaste: PasteFromClipboard(); break;
        case kEditMenuDelete: ClearSelection(); break;
        case kEditMenuSelectAll: SelectAll(); break;
        default: break;  // undo does nothing
      }
    });
    root->Add(item);
  }
}

void TKwSkinPngEdit::DoContextPopup(TMessage& M) {
  // A user-assigned menu gets the standard handling.
  if (GetPopupMenu()) {
    TKwSkinCustomControl::DoContextPopup(M);
    return;
  }
  TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // An LParam of -1 marks a context menu opened from the keyboard; the menu then opens below the
  // control's bottom-left corner.
  if (M.LParam == -1) p = ClientToScreen({0, GetHeight()});
  FDefaultPopupMenu->SetPopupComponent(this);
  FDefaultPopupMenu->Popup(p.X, p.Y);
  // Marks the message as handled so it goes no further.
  M.Result = 1;
}

// ---- messages ---------------------------------------------------------------------------------

void TKwSkinPngEdit::Dispatch(TMessage& M) {
  // Several branches run the base dispatcher first and use the alive flag to stop if a handler
  // destroyed the control.
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_SETTEXT:
      // While FBlockWinMsg is set, the text messages are dropped without a result and are not
      // passed on.
      if (FBlockWinMsg) return;
      SetText(M.LParam ? std::string(reinterpret_cast<const char*>(M.LParam)) : std::string());
      M.Result = 1;
      return;
    case WM_GETTEXT: {
      if (FBlockWinMsg) return;
      auto* buf = reinterpret_cast<char*>(M.LParam);
      const int size = static_cast<int>(M.WParam);
      if (!buf || size <= 0) {
        M.Result = 0;
        return;
      }
      // Whole characters only, NUL-terminated.
      std::string out;
      // Example: buffer size 3 and text "aéb": "a" takes 1 byte, "é" would make 3 > 2, so only "a"
      // is copied and the result is 1.
      for (char32_t c : FChars) {
        const std::string ch = Utf8Encode(c);
        if (int(out.size() + ch.size()) > size - 1) break;
        out += ch;
      }
      std::memcpy(buf, out.data(), out.size());
      buf[out.size()] = '\0';
      M.Result = LRESULT(out.size());
      return;
    }
    case WM_GETTEXTLENGTH:
      if (FBlockWinMsg) return;
      // The length in UTF-8 bytes, matching what WM_GETTEXT copies given room.
      M.Result = LRESULT(GetText().size());
      return;
    // Asks the dialog to pass arrow keys and characters to the edit rather than using them for
    // navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_IME_STARTCOMPOSITION: {
      if (FDisableIME) return;
      // The composition shows at the caret in the edit's font; its result comes as characters.
      HIMC imc = ImmGetContext(GetHandle());
      if (imc) {
        const TFont& f = DrawFont();
        ImmSetCompositionFont(imc, f.GetName(), f.GetHeight());
        COMPOSITIONFORM cf{};
        cf.dwStyle = CFS_RECT;
        const int top = GetDPIScaledPixels(this, FSpace->GetTop());
        // The composition window starts at the caret recorded by the last DrawTexts and may use
        // the area from the text top down.
        cf.ptCurrentPos = {FCursorXPos, top};
        cf.rcArea = {0, top, GetWidth(), GetHeight()};
        ImmSetCompositionWindow(imc, cf);
        ImmReleaseContext(GetHandle(), imc);
      }
      // Falls through to the base dispatcher after the composition is set up.
      break;
    }
    case WM_IME_COMPOSITION:
      // With IME disabled, composition messages are swallowed here.
      if (FDisableIME) return;
      break;
    case WM_LBUTTONDBLCLK:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // A double click always selects everything, then hides the caret and stops its blinking.
      SelectAll();
      FCursorShowing = false;
      if (FCursorTimer) FCursorTimer->Stop(true);
      return;
    case WM_SETFOCUS:
      TKwSkinCustomControl::Dispatch(M);
      // The timer starts only if the base handling left the control alive.
      if (*alive && FCursorTimer) FCursorTimer->Start();
      return;
    case CM_MOUSEENTER:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // Hovering never reorders the edit among its siblings.
      SetCursor(FCursorVisible ? crIBeam : crDefault);
      FHot = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FHot = false;
      if (FItems->GetHotIndex() >= 0) {
        FItems->SetHotIndex(-1);
        FHintWindow->ReleaseHandle();
      }
      Invalidate();
      return;
    case CM_FONTCHANGED:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // Change runs with the flag set, so the font change repaints and restarts the caret without
      // firing OnChange.
      FCMFontChanged = true;
      Change();
      FCMFontChanged = false;
      return;
    case CM_ENABLEDCHANGED:
      TKwSkinCustomControl::Dispatch(M);
      // Repaints so text and items switch to or from the disabled ink.
      if (*alive) Invalidate();
      return;
    default: break;
  }
  TKwSkinCustomControl::Dispatch(M);
}

// ---- published properties ---------------------------------------------------------------------

namespace {
// Runs at static initialisation to register the enum's names for streaming; the constant only
// holds the result.
[[maybe_unused]] const bool kCaseEnum =
    RegisterEnum<TEditCharCase>("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
}

namespace {
// The calls are joined with &&, so if one registration returns false the later ones are skipped.
[[maybe_unused]] const bool kEditEnums =
    RegisterEnum<TBevelEdge>("TBevelEdge", {"beLeft", "beTop", "beRight", "beBottom"}) &&
    RegisterEnum<TBevelKind>("TBevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"}) &&
    RegisterEnum<TImeMode>("TImeMode", {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                                        "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"});
}  // namespace

KW_PUBLISHED(TKwSkinPngEdit, TCustomPaintBox32) {
  using C = TKwSkinPngEdit;
  // Never written to form files.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("TextHint", &C::GetTextHint, &C::SetTextHint).Default("");
  Property("TextHintHideInKey", &C::GetTextHintHideInKey, &C::SetTextHintHideInKey).Default(false);
  Property("CursorColor", &C::GetCursorColor, &C::SetCursorColor).Default(0);
  Property("DisableIME", &C::GetDisableIME, &C::SetDisableIME).Default(false);
  Event("OnChange", &C::GetOnChange, &C::SetOnChange);
  Event("OnKeyDown", &C::GetOnKeyDown, &C::SetOnKeyDown);
  Event("OnKeyPress", &C::GetOnKeyPress, &C::SetOnKeyPress);
  Event("OnKeyUp", &C::GetOnKeyUp, &C::SetOnKeyUp);
  Event("OnEnter", &C::GetOnEnter, &C::SetOnEnter);
  Event("OnExit", &C::GetOnExit, &C::SetOnExit);
  Event("OnDragDrop", &C::GetOnDragDrop, &C::SetOnDragDrop);
  Event("OnDragOver", &C::GetOnDragOver, &C::SetOnDragOver);
  Event("OnStartDrag", &C::GetOnStartDrag, &C::SetOnStartDrag);
  Event("OnEndDrag", &C::GetOnEndDrag, &C::SetOnEndDrag);
}

KW_PUBLISHED(TKwSkinEdit, TKwSkinPngEdit) {
  using C = TKwSkinEdit;
  // A property whose value equals its default is not written; Ctl3D instead asks IsCtl3DStored
  // whether to store.
  Property("AutoSelect", &C::GetAutoSelect, &C::SetAutoSelect).Default(true);
  Property("ShowCheckBox", &C::GetShowCheckBox, &C::SetShowCheckBox).Default(false);
  Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  Property("Checked", &C::GetChecked, &C::SetChecked).Default(false);
  Property("FontHint", &C::GetFontHint, &C::SetFontHint);
  Property("BorderNormal", &C::GetBorderNormal, &C::SetBorderNormal).Default("KwSkinBorderNormal");
  Property("BorderHot", &C::GetBorderHot, &C::SetBorderHot).Default("KwSkinBorderHot");
  Property("BorderVisible", &C::GetBorderVisible, &C::SetBorderVisible).Default(true);
  Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Default(false);
  Property("Text", &C::GetText, &C::SetText).Default("");
  Property("TextKind", &C::GetTextKind, &C::SetTextKind).Default(tkAll);
  Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Default(0);
  Property("EdItems", &C::GetEdItems, &C::SetEdItems);
  Property("Space", &C::GetSpace, &C::SetSpace);
  Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(true);
  Property("BevelEdges", &C::GetBevelEdges, &C::SetBevelEdges).Default(TBevelEdges{beLeft, beTop, beRight, beBottom});
  Property("BevelInner", &C::GetBevelInner, &C::SetBevelInner).Default(bvRaised);
  Property("BevelKind", &C::GetBevelKind, &C::SetBevelKind).Default(bkNone);
  Property("BevelOuter", &C::GetBevelOuter, &C::SetBevelOuter).Default(bvLowered);
  Property("BevelWidth", &C::GetBevelWidth, &C::SetBevelWidth).Default(1);
  Property("Ctl3D", &C::GetCtl3D, &C::SetCtl3D).Stored(&C::IsCtl3DStored);
  Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  Property("ImeName", &C::GetImeName, &C::SetImeName).Default("");
  Property("ParentCtl3D", &C::GetParentCtl3D, &C::SetParentCtl3D).Default(true);
}

}  // namespace kw
