#pragma once
// Helpers shared by the core's units (not for callers above the window system).
#include <vector>

#include "platform/win/WinSystem.h"

namespace kw::detail {

// Delivers a message to the window's chain (subclasses, then the window procedure).
LRESULT Deliver(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
void FireWinEvent(DWORD Event, HWND Wnd);
// Pre-order list of Wnd and its descendants.
std::vector<HWND> CollectTree(HWND Wnd);
// Activation and focus (Input.cpp).
void ActivateWindow(HWND Wnd, WPARAM How);
void ActivateNextAfter(HWND Hidden);
void FocusLost(HWND Wnd);  // Wnd (and its tree) is going away: drop focus, capture, hover
// Turns one driver event into queued input messages (Input.cpp).
void TranslateInput(const TInputEvent& E);
// Hit search: the deepest window under a screen point and its hit code (HTNOWHERE: none).
HWND HitWindow(const TPoint& P, LRESULT* Hit);
// Hover tracking (Input.cpp): the next hover moment, and taking a due hover as a message.
std::uint64_t NextHoverDue();
bool TakeHover(MSG& Out);
// Pumping used by modal loops: returns false when the driver has nothing more to give.
bool PumpOne(MSG& Msg, bool Wait);
// Paint bookkeeping (Paint.cpp).
void InvalidateTree(HWND Wnd, bool Frame);
void InvalidateParentArea(TWindowRec* W, const TRect& RectInParent);
// Adds the window's drawn area to its top level's pending present region.
void NoteDrawn(TWindowRec* W, const TRegion& SurfaceArea);
// Hands the pending present region of W's top level to the driver (nothing when empty).
void PresentWindow(TWindowRec* W);
// After WM_PAINT was handled: what the procedure left unvalidated is cleared and, with
// whatever was drawn, presented once.
void FinishPaint(HWND Wnd);
// Visible part of a window (client area or whole window) in its top-level surface's
// coordinates; Origin receives where the area's (0,0) lies in that surface.
TRegion VisibleRegion(TWindowRec* W, bool Client, TPoint& Origin);
// Default frame geometry (DefWindowProc.cpp).
TRect DefaultClientRect(DWORD Style, DWORD ExStyle, const TRect& WindowRect);
void DefaultMinMaxInfo(TWindowRec* W, MINMAXINFO& Info);
// Monitor lookups (SysServices.cpp).
TMonitorDesc MonitorOfRect(const TRect& R);
// Keeps owned windows above their owners and in their owner's topmost band.
void NormalizeTopLevelOrder();
// A show state the window manager gave a top-level window (SW_MINIMIZE, SW_MAXIMIZE,
// SW_RESTORE), At = where it is now (empty: unknown); the same messages as ShowWindow.
void ExternalShowState(HWND Wnd, int Cmd, const TRect& At);
// Hides/shows the owned windows of Owner on minimize/restore.
void ShowOwnedPopups(HWND Owner, bool Show);

}  // namespace kw::detail
