#pragma once
// Window classes, creation and destruction, the window tree and z-order, positions and
// show states, geometry and coordinate mapping, window regions and properties.
#include <string>
#include <vector>

#include "platform/win/WinDriver.h"
#include "platform/win/WinTypes.h"

namespace kw {

ATOM RegisterClass(const WNDCLASS& Class);
BOOL UnregisterClass(const char* ClassName);
BOOL GetClassInfo(const char* ClassName, WNDCLASS& Out);

HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND Parent, void* Param = nullptr);
BOOL DestroyWindow(HWND Wnd);
BOOL IsWindow(HWND Wnd);
BOOL IsWindowVisible(HWND Wnd);
BOOL IsWindowEnabled(HWND Wnd);
BOOL EnableWindow(HWND Wnd, BOOL Enable);
BOOL IsIconic(HWND Wnd);
BOOL IsZoomed(HWND Wnd);
BOOL IsChild(HWND Parent, HWND Wnd);

HWND GetDesktopWindow();
HWND GetParent(HWND Wnd);  // the parent of a child, the owner of a popup
HWND SetParent(HWND Wnd, HWND NewParent);
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetAncestor(HWND Wnd, UINT Flags);
HWND GetTopWindow(HWND Wnd);
std::vector<HWND> GetTopLevelWindows();  // topmost first, as EnumWindows visits them
std::vector<HWND> GetChildWindows(HWND Parent);

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index);
LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value);
inline LONG GetWindowLong(HWND Wnd, int Index) { return static_cast<LONG>(GetWindowLongPtr(Wnd, Index)); }
inline LONG SetWindowLong(HWND Wnd, int Index, LONG Value) {
  return static_cast<LONG>(SetWindowLongPtr(Wnd, Index, Value));
}
std::string GetClassName(HWND Wnd);
BOOL SetWindowText(HWND Wnd, const std::string& Text);
std::string GetWindowText(HWND Wnd);
// What kind of top-level window Wnd is, for the display's window manager.
BOOL SetWindowKind(HWND Wnd, TWindowKind Kind);
TWindowKind GetWindowKind(HWND Wnd);
BOOL SetProp(HWND Wnd, const std::string& Name, HANDLE Data);
HANDLE GetProp(HWND Wnd, const std::string& Name);
HANDLE RemoveProp(HWND Wnd, const std::string& Name);

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags);
BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint);
BOOL ShowWindow(HWND Wnd, int Cmd);
BOOL BringWindowToTop(HWND Wnd);

BOOL GetWindowRect(HWND Wnd, RECT& Out);  // screen coordinates
BOOL GetClientRect(HWND Wnd, RECT& Out);  // client coordinates (Left = Top = 0)
BOOL ClientToScreen(HWND Wnd, POINT& P);
BOOL ScreenToClient(HWND Wnd, POINT& P);
// Maps points from From's client to To's client (nullptr = screen); returns the offset
// packed as MAKELPARAM(dx, dy), 0 on failure.
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count);
int MapWindowPoints(HWND From, HWND To, RECT& R);
HWND WindowFromPoint(POINT P);
HWND ChildWindowFromPoint(HWND Parent, POINT ClientPt);

// Takes ownership of Rgn (window coordinates); nullptr removes the region.
int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw);
// Copies the window region into Rgn; returns its kind, ERROR when the window has none.
int GetWindowRgn(HWND Wnd, HRGN Rgn);

}  // namespace kw
