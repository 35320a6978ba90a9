/*
 * Keeps scroll state for up to three bars per window in one process-wide map keyed by window
 * handle. Each entry is checked against a serial number stored as a window property, so a later
 * window that reuses a handle starts with no state. SetScrollInfo is the only writer: SetScrollPos
 * and SetScrollRange go through it, it clamps page and position to the range, and it repaints the
 * frame only when a value changed and the window's style shows that bar. The getters look up
 * without creating entries, so a bar that was never set reports FALSE or 0.
 */
#include "platform/win/ScrollInfo.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

// Set stays false until the first SetScrollInfo on the bar, which lets GetScrollInfo tell a
// never-set bar from one set to all zeros.
struct TBarState {
  bool Set = false;
  int Min = 0, Max = 0;
  UINT Page = 0;
  int Pos = 0, TrackPos = 0;
};

struct TWindowBars {
  std::uintptr_t Serial = 0;  // the mark the window carries; another window under a reused handle has none
  TBarState Bars[3];          // SB_HORZ, SB_VERT, SB_CTL
};

const char* const kMarkProp = "KwScrollInfo";

// Keyed by handle; an entry counts only while its window still carries the entry's mark, so
// a handle that a later window (or a later window system) reuses starts empty.
std::map<HWND, TWindowBars>& Store() {
  static std::map<HWND, TWindowBars> s;
  return s;
}

// Returns the bar's state or null. A handle that is no longer a window loses its entry. An entry
// whose serial differs from the window's property, or whose property is absent, is dropped as
// stale. With Create, a new entry takes the next serial and stores it as the property. Serials
// start at 1, so a missing property, read as 0, never matches.
TBarState* Find(HWND Wnd, int Bar, bool Create) {
  static std::uintptr_t nextSerial = 0;
  auto& s = Store();
  if (!IsWindow(Wnd)) {
    s.erase(Wnd);
    return nullptr;
  }
  // SB_BOTH and any other value outside SB_HORZ..SB_CTL give null, so setters return 0 and getters
  // FALSE.
  if (Bar < SB_HORZ || Bar > SB_CTL) return nullptr;
  const auto mark = reinterpret_cast<std::uintptr_t>(GetProp(Wnd, kMarkProp));
  auto it = s.find(Wnd);
  if (it != s.end() && (mark == 0 || it->second.Serial != mark)) {
    s.erase(it);
    it = s.end();
  }
  if (it == s.end()) {
    if (!Create) return nullptr;
    TWindowBars bars;
    bars.Serial = ++nextSerial;
    SetProp(Wnd, kMarkProp, reinterpret_cast<HANDLE>(bars.Serial));
    it = s.emplace(Wnd, bars).first;
  }
  return &it->second.Bars[Bar];
}

// Example: Min 0, Max 99, Page 10 gives 99 - 9 = 90. Page 0 subtracts max(-1, 0) = 0 and gives 99.
// The result is never below Min.
int MaxPosOf(const TBarState& B) {
  // 64-bit: Max - (Page - 1) must not wrap for ranges near the ends of int.
  const std::int64_t upper = std::int64_t(B.Max) - std::max<std::int64_t>(std::int64_t(B.Page) - 1, 0);
  return static_cast<int>(std::max<std::int64_t>(upper, B.Min));
}

// The span is taken before Max is raised. For Min 10, Max 5 the span is -4, so Max becomes 10,
// Page becomes 0 and both positions clamp to 10. For Min 0, Max 99, Page 150 the page is cut to
// 100 and the highest position is 0.
void Clamp(TBarState& B) {
  const std::int64_t span = std::int64_t(B.Max) - B.Min + 1;
  if (B.Max < B.Min) B.Max = B.Min;
  if (std::int64_t(B.Page) > span) B.Page = static_cast<UINT>(std::max<std::int64_t>(span, 0));
  B.Pos = std::clamp(B.Pos, B.Min, MaxPosOf(B));
  B.TrackPos = std::clamp(B.TrackPos, B.Min, MaxPosOf(B));
}

}  // namespace

int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
  TBarState* b = Find(Wnd, Bar, true);
  if (!b) return 0;
  // The snapshot is compared after Clamp, so a request that clamps back to the stored values does
  // not redraw.
  const TBarState before = *b;
  b->Set = true;
  if (Info.fMask & SIF_RANGE) b->Min = Info.nMin, b->Max = Info.nMax;
  if (Info.fMask & SIF_PAGE) b->Page = Info.nPage;
  // SIF_POS also resets the track position. An SIF_TRACKPOS in the same call is applied afterwards
  // and wins.
  if (Info.fMask & SIF_POS) b->Pos = b->TrackPos = Info.nPos;
  if (Info.fMask & SIF_TRACKPOS) b->TrackPos = Info.nTrackPos;
  Clamp(*b);
  const bool changed = !before.Set || before.Min != b->Min || before.Max != b->Max || before.Page != b->Page ||
                       before.Pos != b->Pos || before.TrackPos != b->TrackPos;
  // SB_CTL maps to no style bit, so its changes never trigger this repaint.
  const DWORD shown = Bar == SB_HORZ ? WS_HSCROLL : Bar == SB_VERT ? WS_VSCROLL : 0;
  if (Redraw && changed && (DWORD(GetWindowLong(Wnd, GWL_STYLE)) & shown))
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
  return b->Pos;
}

BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
  TBarState* b = Find(Wnd, Bar, false);
  if (!b || !b->Set) return FALSE;
  if (Info.fMask & SIF_RANGE) Info.nMin = b->Min, Info.nMax = b->Max;
  if (Info.fMask & SIF_PAGE) Info.nPage = b->Page;
  if (Info.fMask & SIF_POS) Info.nPos = b->Pos;
  if (Info.fMask & SIF_TRACKPOS) Info.nTrackPos = b->TrackPos;
  return TRUE;
}

// For a bar never set, old is 0 and the call creates the bar with range 0..0, so the new position
// clamps to 0.
int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
  const int old = GetScrollPos(Wnd, Bar);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = Pos;
  SetScrollInfo(Wnd, Bar, si, Redraw);
  return old;
}

int GetScrollPos(HWND Wnd, int Bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(Wnd, Bar, si) ? si.nPos : 0;
}

// Only a handle that is not a window gives FALSE. A MaxPos below MinPos is collapsed to MinPos by
// Clamp.
BOOL SetScrollRange(HWND Wnd, int Bar, int MinPos, int MaxPos, BOOL Redraw) {
  if (!IsWindow(Wnd)) return FALSE;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = MinPos;
  si.nMax = MaxPos;
  SetScrollInfo(Wnd, Bar, si, Redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND Wnd, int Bar, int& MinPos, int& MaxPos) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(Wnd, Bar, si)) {
    MinPos = MaxPos = 0;
    return FALSE;
  }
  MinPos = si.nMin;
  MaxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND Wnd, int Bar, BOOL Show) {
  if (!IsWindow(Wnd)) return FALSE;
  // SB_CTL and unknown values give no bits, so the style is unchanged and the call returns TRUE
  // early.
  DWORD bits = Bar == SB_HORZ ? WS_HSCROLL : Bar == SB_VERT ? WS_VSCROLL : Bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  const LONG old = GetWindowLong(Wnd, GWL_STYLE);
  const LONG style = Show ? LONG(DWORD(old) | bits) : LONG(DWORD(old) & ~bits);
  if (style == old) return TRUE;
  SetWindowLong(Wnd, GWL_STYLE, style);
  // The client area grows or shrinks by the bar; the scroll information stays.
  SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// Example: a stored track position of 70000 has low 16 bits 4464. A message carrying 4464 returns
// 70000; any other value returns the 16-bit value. Any Msg other than WM_HSCROLL reads the
// vertical bar.
int ScrollMessagePos(HWND Wnd, UINT Msg, WPARAM W) {
  const int pos16 = static_cast<int>((W >> 16) & 0xFFFF);
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS;
  if (GetScrollInfo(Wnd, Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, si) && (si.nTrackPos & 0xFFFF) == pos16)
    return si.nTrackPos;
  return pos16;
}

}  // namespace kw
