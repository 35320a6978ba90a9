#pragma once
// Scroll information of a window: per bar (horizontal, vertical) a range, a page, a position
// and a track position, kept by the window system for as long as the window lives. A control
// that scrolls its content stores its state here; a painted bar reads it and sends back the
// scroll messages. A window with WS_VSCROLL / WS_HSCROLL also gets non-client bars from the
// default window procedure (geometry, painting and tracking are in ScrollBars.cpp).
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace kw {

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

// Which bar.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Request codes in the low word of a scroll message's first parameter.
constexpr WORD SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
               SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
               SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// SCROLLINFO.fMask.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10,
               SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// Stores the fields fMask names; the page is limited to the range's size and the position to
// [nMin, nMax - max(nPage - 1, 0)]. Returns the new position, 0 for a window that is gone.
int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw = TRUE);
// Fills the fields fMask names; FALSE for a window that is gone or a bar never set.
BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info);
// Returns the previous position.
int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw = TRUE);
int GetScrollPos(HWND Wnd, int Bar);
BOOL SetScrollRange(HWND Wnd, int Bar, int MinPos, int MaxPos, BOOL Redraw = TRUE);
BOOL GetScrollRange(HWND Wnd, int Bar, int& MinPos, int& MaxPos);
// Sets the WS_HSCROLL / WS_VSCROLL style bits of the window (SB_BOTH: both).
BOOL ShowScrollBar(HWND Wnd, int Bar, BOOL Show);

// The position of a scroll message: the 16-bit one of the first parameter, or the full track
// position stored for the window's bar when it agrees with those 16 bits (so positions above
// 65,535 survive the round trip).
int ScrollMessagePos(HWND Wnd, UINT Msg, WPARAM W);

// Moves every child window of Wnd by (Dx, Dy) without a layout pass and invalidates the
// client area (ScrollWindow with no scroll or clip rectangle).
BOOL ScrollWindow(HWND Wnd, int Dx, int Dy);

// ---- non-client bars ----------------------------------------------------------------------

// The parts of a bar, in order along it.
enum TScrollBarPart : std::uint8_t { sbpNone, sbpLineUp, sbpPageUp, sbpThumb, sbpPageDown, sbpLineDown };

// Layout of one bar along its axis: a pure function of its length, thickness and scroll
// information. Coordinates are offsets from the bar's start.
struct TScrollBarLayout {
  int Length = 0, Arrow = 0;          // whole bar, one arrow button
  int ThumbStart = 0, ThumbSize = 0;  // ThumbSize 0: no thumb (nothing to scroll or no room)
  int TrackStart() const { return Arrow; }
  int TrackEnd() const { return Length - Arrow; }
};
TScrollBarLayout LayoutScrollBar(int Length, int Thickness, const SCROLLINFO& Info);
TScrollBarPart ScrollBarPartAt(const TScrollBarLayout& L, int Offset);
// The position a thumb whose start sits at ThumbStart stands for (64-bit safe).
int ScrollPosFromThumb(const TScrollBarLayout& L, const SCROLLINFO& Info, int ThumbStart);

namespace detail {
// The rectangle of the window's bar (SB_HORZ, SB_VERT) in window coordinates; empty when
// the window does not show it. ClientRect is the client rectangle in window coordinates.
TRect ScrollBarRectOf(DWORD Style, const TRect& ClientInWindow, int Bar);
// Shrinks a client rectangle by the bars the style asks for.
void ReserveScrollBars(DWORD Style, TRect& Client);
// HTVSCROLL, HTHSCROLL or HTNOWHERE for a screen point.
LRESULT ScrollBarHitTest(HWND Wnd, const TPoint& ScreenPos);
void PaintScrollBars(HWND Wnd);
// Modal tracking of a press on a bar until release: line and page repeat, thumb tracking.
void TrackScrollBar(HWND Wnd, int Bar, const TPoint& ScreenPos);
// Wheel on a window with a vertical bar: line scrolls; false when there is nothing to scroll.
bool WheelScroll(HWND Wnd, int Delta);
}  // namespace detail

}  // namespace kw
