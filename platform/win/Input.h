#pragma once
// Capture, focus, activation, mouse tracking, key state, cursors, the caret and the input
// method context.
#include <string>

#include "platform/win/WinTypes.h"

namespace kw {

HWND SetCapture(HWND Wnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND Wnd);
HWND GetFocus();
HWND SetActiveWindow(HWND Wnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND Wnd);
HWND GetForegroundWindow();
BOOL TrackMouseEvent(TRACKMOUSEEVENT& Track);

short GetKeyState(int VirtualKey);
short GetAsyncKeyState(int VirtualKey);
BOOL GetCursorPos(POINT& P);
// Moves the pointer; the move reaches windows as input, like a real pointer move.
BOOL SetCursorPos(int X, int Y);
HCURSOR LoadCursor(void* Instance, int CursorId);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
int CursorIdOf(HCURSOR Cursor);  // the stock id behind a cursor handle, 0 for none
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Ms);

BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, int Width, int Height);
BOOL DestroyCaret();
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(POINT& P);
BOOL ShowCaret(HWND Wnd);
BOOL HideCaret(HWND Wnd);
// Whether Wnd owns the caret and it is shown (every HideCaret matched by a ShowCaret); a
// control that draws its own caret asks this, so hiding the caret also hides its drawing.
BOOL GetCaretShown(HWND Wnd);

// Input method context of a window: the composition window's place and font go to the
// driver; committed strings arrive once, as WM_CHAR messages.
HIMC ImmGetContext(HWND Wnd);
BOOL ImmReleaseContext(HWND Wnd, HIMC Context);
BOOL ImmSetCompositionWindow(HIMC Context, const COMPOSITIONFORM& Form);
BOOL ImmGetCompositionWindow(HIMC Context, COMPOSITIONFORM& Form);
BOOL ImmSetCompositionFont(HIMC Context, const std::string& FaceName, int Height);

}  // namespace kw
