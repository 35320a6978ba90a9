// Non-client scroll bars of windows with WS_VSCROLL / WS_HSCROLL. Sections: layout (pure) |
// geometry in the window | painting | tracking | wheel.
//
//   ┌──┬───────────┬──────┬──────────────┬──┐
//   │ ◀│  page up  │thumb │  page down   │▶ │   one bar along its axis; the arrows are
//   └──┴───────────┴──────┴──────────────┴──┘   squares of the bar's thickness
#include <algorithm>
#include <cstdint>

#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinInternal.h"
#include "platform/win/Window.h"

namespace kw {

using namespace detail;

namespace {

// Thumbs are never drawn shorter than this. A track shorter than this shows no thumb, and the bar
// then acts as disabled.
constexpr int kMinThumb = 10;
constexpr UINT_PTR kRepeatTimer = 0xFFF5;  // the tracking loop's own timer id
// The first repeat comes after the longer delay; the repeats after it use the shorter one.
constexpr UINT kFirstRepeatMs = 400, kRepeatMs = 50;

// Example: Min 0, Max 99 and Page 10 give upper=90 and span 90, so positions run 0..90. The 64-bit
// arithmetic keeps extreme Min and Max from overflowing.
std::int64_t ScrollableSpan(const SCROLLINFO& I) {
  // Positions a thumb can stand for: Min .. Max - max(Page - 1, 0).
  const std::int64_t upper = std::int64_t(I.nMax) - std::max<std::int64_t>(std::int64_t(I.nPage) - 1, 0);
  return upper - I.nMin;
}

}  // namespace

// ---- layout --------------------------------------------------------------------------------

TScrollBarLayout LayoutScrollBar(int Length, int Thickness, const SCROLLINFO& Info) {
  TScrollBarLayout L;
  L.Length = std::max(Length, 0);
  // Arrows are as long as the bar is thick, but never longer than half the bar, so both always
  // fit.
  L.Arrow = std::min(Thickness, L.Length / 2);
  const int track = L.TrackEnd() - L.TrackStart();
  const std::int64_t span = ScrollableSpan(Info);
  if (span <= 0 || track < kMinThumb) return L;  // nothing to scroll or no room: no thumb
  const std::int64_t range = std::int64_t(Info.nMax) - Info.nMin + 1;
  // Thumb length is the page's share of the range: track 100, page 10 and range 100 give 10.
  // Without a page, the thumb is as long as the bar is thick.
  std::int64_t size = Info.nPage ? std::int64_t(track) * Info.nPage / range : Thickness;
  size = std::clamp<std::int64_t>(size, kMinThumb, track);
  const std::int64_t free = track - size;
  const std::int64_t pos = std::clamp<std::int64_t>(std::int64_t(Info.nPos) - Info.nMin, 0, span);
  L.ThumbSize = int(size);
  // Position maps onto the free track with rounding. With free=90, span=90 and pos=45, ThumbStart
  // is TrackStart+45.
  L.ThumbStart = L.TrackStart() + int((free * pos + span / 2) / span);
  return L;
}

TScrollBarPart ScrollBarPartAt(const TScrollBarLayout& L, int Offset) {
  if (Offset < 0 || Offset >= L.Length) return sbpNone;
  if (Offset < L.TrackStart()) return sbpLineUp;
  if (Offset >= L.TrackEnd()) return sbpLineDown;
  // With no thumb, the track splits at its midpoint into page up and page down.
  if (L.ThumbSize == 0) return Offset < (L.TrackStart() + L.TrackEnd()) / 2 ? sbpPageUp : sbpPageDown;
  if (Offset < L.ThumbStart) return sbpPageUp;
  if (Offset >= L.ThumbStart + L.ThumbSize) return sbpPageDown;
  return sbpThumb;
}

// This reverses LayoutScrollBar's mapping and rounds to the nearest position. With free 45 and
// span 90, a thumb 10 pixels into the track gives nMin+20.
int ScrollPosFromThumb(const TScrollBarLayout& L, const SCROLLINFO& Info, int ThumbStart) {
  const std::int64_t span = ScrollableSpan(Info);
  const std::int64_t free = (L.TrackEnd() - L.TrackStart()) - L.ThumbSize;
  if (span <= 0 || free <= 0) return Info.nMin;
  const std::int64_t at = std::clamp<std::int64_t>(ThumbStart - L.TrackStart(), 0, free);
  return int(Info.nMin + (at * span + free / 2) / free);
}

// ---- geometry in the window ----------------------------------------------------------------

namespace detail {

void ReserveScrollBars(DWORD Style, TRect& Client) {
  // The client area shrinks by the bar's thickness, but never to a negative width or height.
  if (Style & WS_VSCROLL) Client.Right = std::max(Client.Left, Client.Right - GetSystemMetrics(SM_CXVSCROLL));
  if (Style & WS_HSCROLL) Client.Bottom = std::max(Client.Top, Client.Bottom - GetSystemMetrics(SM_CYHSCROLL));
}

// The vertical bar lies just right of the client area and the horizontal bar just below it.
// Neither covers the corner square. An empty rectangle means the window has no such bar.
TRect ScrollBarRectOf(DWORD Style, const TRect& C, int Bar) {
  if (Bar == SB_VERT && (Style & WS_VSCROLL))
    return {C.Right, C.Top, C.Right + GetSystemMetrics(SM_CXVSCROLL), C.Bottom};
  if (Bar == SB_HORZ && (Style & WS_HSCROLL))
    return {C.Left, C.Bottom, C.Right, C.Bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return {};
}

}  // namespace detail

namespace {

// A snapshot of one bar, rebuilt each time it is needed, because scroll handlers may change the
// info while tracking runs.
struct TBarView {
  TRect Rect;  // window coordinates
  bool Vertical = true;
  SCROLLINFO Info;
  TScrollBarLayout Layout;
  int OffsetOf(const TPoint& WindowPt) const { return Vertical ? WindowPt.Y - Rect.Top : WindowPt.X - Rect.Left; }
};

bool ViewOf(HWND Wnd, int Bar, TBarView& V) {
  TWindowRec* w = WinSys().Find(Wnd);
  if (!w) return false;
  V.Rect = ScrollBarRectOf(w->Style, w->Client, Bar);
  if (V.Rect.IsEmpty()) return false;
  V.Vertical = Bar == SB_VERT;
  V.Info.fMask = SIF_ALL;
  // If GetScrollInfo fails, the zeroed info gives span 0, so there is no thumb and the bar is
  // drawn disabled.
  if (!GetScrollInfo(Wnd, Bar, V.Info)) V.Info = SCROLLINFO{};
  const int thick = V.Vertical ? V.Rect.Width() : V.Rect.Height();
  V.Layout = LayoutScrollBar(V.Vertical ? V.Rect.Height() : V.Rect.Width(), thick, V.Info);
  return true;
}

TPoint ScreenToWindow(HWND Wnd, const TPoint& P) {
  RECT wr;
  GetWindowRect(Wnd, wr);
  return P - wr.TopLeft();
}

TRect PartRect(const TBarView& V, TScrollBarPart Part) {
  int a = 0, b = 0;
  const TScrollBarLayout& L = V.Layout;
  switch (Part) {
    case sbpLineUp: a = 0, b = L.TrackStart(); break;
    case sbpLineDown: a = L.TrackEnd(), b = L.Length; break;
    case sbpThumb: a = L.ThumbStart, b = L.ThumbStart + L.ThumbSize; break;
    // With no thumb, page up and page down each cover the whole track.
    case sbpPageUp: a = L.TrackStart(), b = L.ThumbSize ? L.ThumbStart : L.TrackEnd(); break;
    case sbpPageDown: a = L.ThumbSize ? L.ThumbStart + L.ThumbSize : L.TrackStart(), b = L.TrackEnd(); break;
    default: return {};
  }
  return V.Vertical ? TRect{V.Rect.Left, V.Rect.Top + a, V.Rect.Right, V.Rect.Top + b}
                    : TRect{V.Rect.Left + a, V.Rect.Top, V.Rect.Left + b, V.Rect.Bottom};
}

// ---- painting ------------------------------------------------------------------------------

struct TBarColors {
  COLORREF Track, Arrow, ArrowPressed, Thumb, ThumbPressed, Glyph, GlyphDisabled;
};
constexpr TBarColors kColors{RGB(0xF0, 0xF0, 0xF0), RGB(0xF0, 0xF0, 0xF0), RGB(0xC8, 0xC8, 0xC8), RGB(0xC2, 0xC2, 0xC2),
                             RGB(0x80, 0x80, 0x80), RGB(0x60, 0x60, 0x60), RGB(0xBF, 0xBF, 0xBF)};

// Each call creates a brush and deletes it again.
void Fill(HDC DC, const TRect& R, COLORREF C) {
  if (R.IsEmpty()) return;
  HBRUSH b = CreateSolidBrush(C);
  FillRect(DC, R, b);
  DeleteObject(b);
}

// A filled triangle pointing along the bar (Up: towards the start).
void Arrow(HDC DC, const TRect& B, bool Vertical, bool Up, COLORREF C) {
  const TPoint c = B.CenterPoint();
  // Triangle height is a quarter of the box's smaller side, and at least 2 rows.
  const int h = std::max(2, std::min(B.Width(), B.Height()) / 4);
  for (int i = 0; i < h; ++i) {
    const int half = i;  // row i of the triangle is 2i+1 wide
    // Row 0, one pixel wide, is the tip. For Up it sits h/2 towards the bar's start, and the rows
    // widen away from it.
    const int along = (Up ? -h / 2 + i : h / 2 - i);
    if (Vertical)
      Fill(DC, {c.X - half, c.Y + along, c.X + half + 1, c.Y + along + 1}, C);
    else
      Fill(DC, {c.X + along, c.Y - half, c.X + along + 1, c.Y + half + 1}, C);
  }
}

void PaintBar(HDC DC, const TBarView& V, TScrollBarPart Pressed) {
  Fill(DC, V.Rect, kColors.Track);
  // A bar counts as enabled only when the layout produced a thumb. A disabled bar gets grey glyphs
  // and no thumb.
  const bool enabled = V.Layout.ThumbSize > 0;
  for (TScrollBarPart p : {sbpLineUp, sbpLineDown}) {
    const TRect r = PartRect(V, p);
    Fill(DC, r, Pressed == p ? kColors.ArrowPressed : kColors.Arrow);
    Arrow(DC, r, V.Vertical, p == sbpLineUp, enabled ? kColors.Glyph : kColors.GlyphDisabled);
  }
  if (enabled) {
    TRect t = PartRect(V, sbpThumb);
    // A slim thumb centred across the bar, two pixels off each side.
    if (V.Vertical)
      t.Inflate(-2, -1);
    else
      t.Inflate(-1, -2);
    Fill(DC, t, Pressed == sbpThumb ? kColors.ThumbPressed : kColors.Thumb);
  }
}

// TrackScrollBar sets these for the bar it tracks and clears them when tracking ends.
// PaintScrollBars reads them to draw that part pressed.
TScrollBarPart gPressedPart = sbpNone;
HWND gPressedWnd = nullptr;
int gPressedBar = -1;

}  // namespace

namespace detail {

void PaintScrollBars(HWND Wnd) {
  TWindowRec* w = WinSys().Find(Wnd);
  if (!w || !(w->Style & (WS_VSCROLL | WS_HSCROLL)) || !WinSys().IsShowing(w)) return;
  // The bars lie outside the client area, so they are drawn through the window DC.
  HDC dc = GetWindowDC(Wnd);
  for (int bar : {SB_VERT, SB_HORZ}) {
    TBarView v;
    if (ViewOf(Wnd, bar, v)) PaintBar(dc, v, gPressedWnd == Wnd && gPressedBar == bar ? gPressedPart : sbpNone);
  }
  if ((w->Style & WS_VSCROLL) && (w->Style & WS_HSCROLL)) {
    // The corner where the bars meet.
    const TRect c = w->Client;
    Fill(dc, {c.Right, c.Bottom, c.Right + GetSystemMetrics(SM_CXVSCROLL), c.Bottom + GetSystemMetrics(SM_CYHSCROLL)},
         kColors.Track);
  }
  ReleaseDC(Wnd, dc);
}

LRESULT ScrollBarHitTest(HWND Wnd, const TPoint& ScreenPos) {
  TWindowRec* w = WinSys().Find(Wnd);
  if (!w) return HTNOWHERE;
  const TPoint p = ScreenToWindow(Wnd, ScreenPos);
  // The two bar rectangles never overlap, and the corner square belongs to neither, so the corner
  // gives HTNOWHERE.
  if (ScrollBarRectOf(w->Style, w->Client, SB_VERT).Contains(p)) return HTVSCROLL;
  if (ScrollBarRectOf(w->Style, w->Client, SB_HORZ).Contains(p)) return HTHSCROLL;
  return HTNOWHERE;
}

// ---- tracking ------------------------------------------------------------------------------

void TrackScrollBar(HWND Wnd, int Bar, const TPoint& ScreenPos) {
  auto& s = WinSys();
  TBarView v;
  if (!ViewOf(Wnd, Bar, v) || v.Layout.ThumbSize == 0) return;  // a disabled bar does nothing
  const UINT msg = Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  const TScrollBarPart part = ScrollBarPartAt(v.Layout, v.OffsetOf(ScreenToWindow(Wnd, ScreenPos)));
  if (part == sbpNone) return;
  // grab is where the pointer sits within the thumb. Keeping it fixed stops the thumb from jumping
  // so its start lands under the pointer.
  const int grab = v.OffsetOf(ScreenToWindow(Wnd, ScreenPos)) - v.Layout.ThumbStart;
  gPressedWnd = Wnd, gPressedBar = Bar, gPressedPart = part;
  auto repaint = [&] {
    // Handlers reached through SendMessage can destroy the window, so every later use checks Find
    // first.
    if (s.Find(Wnd)) RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  };
  // A line or page request, sent only while the pointer is still on the part it pressed
  // (for pages: while the thumb has not reached the pointer).
  TPoint pointer = ScreenPos;
  auto step = [&] {
    TBarView now;
    if (!ViewOf(Wnd, Bar, now)) return;
    // Each step lays the bar out afresh. For a page part, once the thumb reaches the pointer, the
    // part under the pointer changes and the repeats stop sending.
    if (ScrollBarPartAt(now.Layout, now.OffsetOf(ScreenToWindow(Wnd, pointer))) != part) return;
    const WORD code = part == sbpLineUp     ? SB_LINEUP
                      : part == sbpLineDown ? SB_LINEDOWN
                      : part == sbpPageUp   ? SB_PAGEUP
                                            : SB_PAGEDOWN;
    SendMessage(Wnd, msg, MAKEWPARAM(code, 0), 0);
  };
  // Capture comes first so all mouse input reaches this loop. A line or page part fires once at
  // once and then again when the timer first fires.
  SetCapture(Wnd);
  repaint();
  if (part != sbpThumb) {
    step();
    if (s.Find(Wnd)) SetTimer(Wnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  int trackPos = v.Info.nPos;
  MSG m;
  // The loop ends when the window is gone, capture moves elsewhere, PumpOne fails, the button goes
  // up, or Escape is pressed.
  while (s.Find(Wnd) && s.Capture == Wnd && PumpOne(m, true)) {
    if (m.message == WM_TIMER && m.hwnd == Wnd && m.wParam == kRepeatTimer) {
      // Re-arming switches the timer from the first delay to the faster repeat.
      SetTimer(Wnd, kRepeatTimer, kRepeatMs, nullptr);
      step();
      continue;
    }
    // Mouse messages are consumed here, not dispatched; they only update the pointer, the drag or
    // the end of tracking.
    const bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK;
    if (!mouse) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        // Escape puts a dragged thumb back where the drag began.
        trackPos = v.Info.nPos;
        break;
      }
      DispatchMessage(m);
      continue;
    }
    pointer = m.pt;
    if (part == sbpThumb && m.message == WM_MOUSEMOVE) {
      TBarView now;
      if (!ViewOf(Wnd, Bar, now)) break;
      // The thumb's new start is the pointer minus grab, turned into a position using the current
      // layout.
      const int pos = ScrollPosFromThumb(now.Layout, now.Info, now.OffsetOf(ScreenToWindow(Wnd, m.pt)) - grab);
      if (pos != trackPos) {
        trackPos = pos;
        SCROLLINFO t;
        t.fMask = SIF_TRACKPOS;
        t.nTrackPos = pos;
        // The full track position is stored before the message, because the message carries only
        // its low 16 bits.
        SetScrollInfo(Wnd, Bar, t, FALSE);
        // Positions beyond 16 bits come back through ScrollMessagePos and the track position.
        SendMessage(Wnd, msg, MAKEWPARAM(SB_THUMBTRACK, pos & 0xFFFF), 0);
      }
    }
    if (m.message == WM_LBUTTONUP) break;
  }
  // The pressed state is cleared before the final messages and the repaint, so the bar is redrawn
  // unpressed.
  if (s.Find(Wnd)) KillTimer(Wnd, kRepeatTimer);
  if (s.Find(Wnd) && s.Capture == Wnd) ReleaseCapture();
  gPressedWnd = nullptr, gPressedBar = -1, gPressedPart = sbpNone;
  if (!s.Find(Wnd)) return;
  // The final thumb position is stored and sent as SB_THUMBPOSITION, followed by SB_ENDSCROLL for
  // every part.
  if (part == sbpThumb) {
    SCROLLINFO t;
    t.fMask = SIF_TRACKPOS;
    t.nTrackPos = trackPos;
    SetScrollInfo(Wnd, Bar, t, FALSE);
    SendMessage(Wnd, msg, MAKEWPARAM(SB_THUMBPOSITION, trackPos & 0xFFFF), 0);
  }
  if (s.Find(Wnd)) SendMessage(Wnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  repaint();
}

// ---- wheel ---------------------------------------------------------------------------------

bool WheelScroll(HWND Wnd, int Delta) {
  TBarView v;
  // Only an enabled vertical bar scrolls with the wheel. Otherwise false is returned.
  if (!ViewOf(Wnd, SB_VERT, v) || v.Layout.ThumbSize == 0 || Delta == 0) return false;
  // Starts at 3, and the system wheel setting overwrites it.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Whole notches only; a fraction of a notch still moves one line.
  const int notches = std::max(1, std::abs(Delta) / WHEEL_DELTA);
  const WORD code = Delta > 0 ? SB_LINEUP : SB_LINEDOWN;
  // Stops early if a handler destroys the window.
  for (int i = 0; i < notches * int(lines) && WinSys().Find(Wnd); ++i) SendMessage(Wnd, WM_VSCROLL, code, 0);
  if (WinSys().Find(Wnd)) SendMessage(Wnd, WM_VSCROLL, SB_ENDSCROLL, 0);
  return true;
}

}  // namespace detail

// ---- scrolling children --------------------------------------------------------------------

BOOL ScrollWindow(HWND Wnd, int Dx, int Dy) {
  TWindowRec* w = WinSys().Find(Wnd);
  if (!w) return FALSE;
  if (Dx == 0 && Dy == 0) return TRUE;
  // The list is copied, and each child looked up again, because moving a child can run code that
  // changes the children or destroys one.
  const std::vector<HWND> children = w->Children;
  for (HWND c : children) {
    TWindowRec* cw = WinSys().Find(c);
    if (!cw) continue;
    // Each child moves by Dx,Dy and keeps its size and z-order. No pixels are copied; the whole
    // window is invalidated and erased instead.
    SetWindowPos(c, nullptr, cw->Rect.Left + Dx, cw->Rect.Top + Dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(Wnd, nullptr, TRUE);
  return TRUE;
}

}  // namespace kw
