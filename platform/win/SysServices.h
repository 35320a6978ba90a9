#pragma once
// Monitors and DPI, system parameters, metrics and colours, the clipboard, dropped files and
// the tray-icon service.
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace kw {

class TBitmap32;

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags);
HMONITOR MonitorFromPoint(POINT P, DWORD Flags);
HMONITOR MonitorFromRect(const RECT& R, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO& Info);
UINT GetDpiForMonitor(HMONITOR Monitor);
UINT GetDpiForWindow(HWND Wnd);
std::vector<HMONITOR> EnumDisplayMonitors();

// Reads and writes the settings callers use (drag full windows, minimize animation, menu
// fade and animation, selection fade, work area). Changes live for the session only.
BOOL SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni);
int GetSystemMetrics(int Index);
COLORREF GetSysColor(int Index);

BOOL OpenClipboard(HWND Owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT Format);
// Text transport in UTF-8; the clipboard must be open.
BOOL SetClipboardText(const std::string& Text);
std::string GetClipboardText();

// Files of a WM_DROPFILES message: Index 0xFFFFFFFF gives the count.
UINT DragQueryFile(WPARAM Drop, UINT Index, std::string* File);
BOOL DragQueryPoint(WPARAM Drop, POINT& P);
void DragFinish(WPARAM Drop);
void DragAcceptFiles(HWND Wnd, BOOL Accept);

// Starts dragging files out to other applications through the driver; returns the effect
// the drop target accepted (0 = none).
int DoDragDropFiles(const std::vector<std::string>& Files);

// How the application names itself to the desktop (empty = the program's name) and its
// icon, in as many sizes as it has; handed to the display driver.
void SetApplicationIdentity(const std::string& Instance, const std::string& Class);
void SetApplicationIcon(const std::vector<const TBitmap32*>& Sizes);

constexpr int NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
BOOL Shell_NotifyIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip);

}  // namespace kw
