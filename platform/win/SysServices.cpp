/*
 * Answers system queries from the window-system singleton and its display driver. Monitor handles
 * are 1-based indexes into the driver's monitor list, which is read again on every call. An empty
 * list becomes one 1024x768 primary monitor at 96 DPI, and a work area set with SPI_SETWORKAREA
 * replaces the primary's. System parameters are fields on the singleton. Metrics are constants or
 * come from the primary monitor, the union of all monitors and the frame metrics of an overlapped
 * window. Clipboard text passes to the driver only while the singleton's open flag is set, and
 * dropped files are looked up by the message's WPARAM.
 */
#include "platform/win/SysServices.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Messages.h"
#include "platform/win/WinInternal.h"

namespace kw {

using namespace detail;

namespace {

TWinSystem& S() { return WinSys(); }

std::vector<TMonitorDesc> Monitors() {
  auto& s = S();
  auto m = s.GetDriver()->GetMonitors();
  if (m.empty()) m.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96, true});
  if (s.WorkAreaOverride) {
    for (auto& x : m)
      if (x.Primary) x.WorkArea = *s.WorkAreaOverride;
  }
  return m;
}

// The index is offset by one so that the first monitor never gets a null handle.
HMONITOR ToHandle(std::size_t Index) { return reinterpret_cast<HMONITOR>(Index + 1); }

bool FromHandle(HMONITOR H, TMonitorDesc& Out) {
  auto m = Monitors();
  // Null and out-of-range handles fail, and Out is left untouched.
  std::size_t i = reinterpret_cast<std::uintptr_t>(H);
  if (i == 0 || i > m.size()) return false;
  Out = m[i - 1];
  return true;
}

// Falls back to index 0 when no monitor is flagged primary. Monitors() never returns an empty
// list, so index 0 exists.
std::size_t PrimaryIndex(const std::vector<TMonitorDesc>& M) {
  for (std::size_t i = 0; i < M.size(); ++i)
    if (M[i].Primary) return i;
  return 0;
}

// Monitor with the largest overlap; none overlapping: the nearest (or none / primary).
HMONITOR MonitorFor(const TRect& R, DWORD Flags) {
  auto m = Monitors();
  // Only a positive overlap counts; on equal areas the earlier monitor wins.
  long best = 0;
  std::size_t bi = m.size();
  for (std::size_t i = 0; i < m.size(); ++i) {
    TRect x = IntersectRect(m[i].Bounds, R);
    long area = long(x.Width()) * x.Height();
    if (area > best) best = area, bi = i;
  }
  if (bi == m.size()) {
    if (Flags == MONITOR_DEFAULTTONULL) return nullptr;
    if (Flags == MONITOR_DEFAULTTOPRIMARY) return ToHandle(PrimaryIndex(m));
    // Squared distance from the rectangle's centre to each monitor, treating Right and Bottom as
    // exclusive. Example: bounds 0..1024 and centre x 1100 give dx = 1100 - 1024 + 1 = 77.
    long bd = -1;
    TPoint c = R.CenterPoint();
    for (std::size_t i = 0; i < m.size(); ++i) {
      int dx = std::max({m[i].Bounds.Left - c.X, 0, c.X - m[i].Bounds.Right + 1});
      int dy = std::max({m[i].Bounds.Top - c.Y, 0, c.Y - m[i].Bounds.Bottom + 1});
      long d = long(dx) * dx + long(dy) * dy;
      if (bd < 0 || d < bd) bd = d, bi = i;
    }
  }
  return ToHandle(bi);
}

}  // namespace

namespace detail {

TMonitorDesc MonitorOfRect(const TRect& R) {
  TMonitorDesc d;
  // An empty rectangle becomes a 1x1 rectangle at its top-left so it can overlap a monitor.
  // DEFAULTTONEAREST always yields a valid index here, so d is filled.
  FromHandle(MonitorFor(R.IsEmpty() ? Bounds(R.Left, R.Top, 1, 1) : R, MONITOR_DEFAULTTONEAREST), d);
  return d;
}

}  // namespace detail

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  // For an unknown window: null with DEFAULTTONULL, otherwise the monitor covering (0, 0), or the
  // primary monitor when none covers it.
  if (!w) return Flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFor({0, 0, 1, 1}, MONITOR_DEFAULTTOPRIMARY);
  w = s.TopLevelOf(w);
  // A minimized window is placed by its normal rectangle rather than its current one.
  TRect r = (w->Style & WS_MINIMIZE) ? w->NormalRect : w->Rect;
  return MonitorFor(r.IsEmpty() ? Bounds(r.Left, r.Top, 1, 1) : r, Flags);
}

HMONITOR MonitorFromPoint(POINT P, DWORD Flags) { return MonitorFor(Bounds(P.X, P.Y, 1, 1), Flags); }
HMONITOR MonitorFromRect(const RECT& R, DWORD Flags) { return MonitorFor(R, Flags); }

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO& Info) {
  TMonitorDesc d;
  if (!FromHandle(Monitor, d)) return FALSE;
  Info.rcMonitor = d.Bounds;
  Info.rcWork = d.WorkArea;
  Info.dwFlags = d.Primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

UINT GetDpiForMonitor(HMONITOR Monitor) {
  TMonitorDesc d;
  return FromHandle(Monitor, d) ? UINT(d.Dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT GetDpiForWindow(HWND Wnd) {
  // Returns 0 for an unknown window, unlike GetDpiForMonitor, which falls back to the default DPI.
  if (!S().Find(Wnd)) return 0;
  return GetDpiForMonitor(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST));
}

std::vector<HMONITOR> EnumDisplayMonitors() {
  std::vector<HMONITOR> out;
  for (std::size_t i = 0; i < Monitors().size(); ++i) out.push_back(ToHandle(i));
  return out;
}

BOOL SystemParametersInfo(UINT Action, UINT UiParam, void* Param, UINT WinIni) {
  auto& s = S();
  // The setters here read Param itself as the flag value, while getBool writes a BOOL through
  // Param.
  auto setBool = [&](bool& Field) {
    Field = reinterpret_cast<std::uintptr_t>(Param) != 0;
    return TRUE;
  };
  auto getBool = [&](bool Field) {
    if (!Param) return FALSE;
    *static_cast<BOOL*>(Param) = Field ? TRUE : FALSE;
    return TRUE;
  };
  BOOL ok = FALSE;
  switch (Action) {
    case SPI_GETDRAGFULLWINDOWS: ok = getBool(s.DragFullWindows); break;
    case SPI_SETDRAGFULLWINDOWS:
      // This setter takes its flag from UiParam, not Param.
      s.DragFullWindows = UiParam != 0;
      ok = TRUE;
      break;
    case SPI_GETMENUANIMATION: ok = getBool(s.MenuAnimation); break;
    case SPI_SETMENUANIMATION: ok = setBool(s.MenuAnimation); break;
    case SPI_GETMENUFADE: ok = getBool(s.MenuFade); break;
    case SPI_SETMENUFADE: ok = setBool(s.MenuFade); break;
    case SPI_GETSELECTIONFADE: ok = getBool(s.SelectionFade); break;
    case SPI_SETSELECTIONFADE: ok = setBool(s.SelectionFade); break;
    case SPI_GETANIMATION:
    case SPI_SETANIMATION: {
      auto* ai = static_cast<ANIMATIONINFO*>(Param);
      // Both directions require a non-null structure with a matching cbSize.
      if (!ai || ai->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
      if (Action == SPI_GETANIMATION)
        ai->iMinAnimate = s.MinAnimate;
      else
        s.MinAnimate = ai->iMinAnimate;
      ok = TRUE;
      break;
    }
    case SPI_GETWORKAREA:
      if (!Param) return FALSE;
      *static_cast<RECT*>(Param) = Monitors()[PrimaryIndex(Monitors())].WorkArea;
      ok = TRUE;
      break;
    case SPI_SETWORKAREA:
      if (Param)
        s.WorkAreaOverride = *static_cast<RECT*>(Param);
      else
        s.WorkAreaOverride.reset();
      ok = TRUE;
      break;
    // Always reports 3 lines and returns at once, skipping the change broadcast.
    case SPI_GETWHEELSCROLLLINES:
      if (!Param) return FALSE;
      *static_cast<UINT*>(Param) = 3;
      return TRUE;
  }
  // WM_SETTINGCHANGE is sent only after a successful setter with SPIF_SENDCHANGE, and its wParam
  // is the action code.
  const bool isSet = Action == SPI_SETDRAGFULLWINDOWS || Action == SPI_SETMENUANIMATION || Action == SPI_SETMENUFADE ||
                     Action == SPI_SETSELECTIONFADE || Action == SPI_SETANIMATION || Action == SPI_SETWORKAREA;
  if (ok && isSet && (WinIni & SPIF_SENDCHANGE)) SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, Action, 0);
  return ok;
}

int GetSystemMetrics(int Index) {
  auto m = Monitors();
  const TMonitorDesc& p = m[PrimaryIndex(m)];
  TRect virt;
  for (auto& x : m) virt = UnionRect(virt, x.Bounds);
  // Caption, border and button sizes come from the frame metrics of an overlapped window.
  TFrameMetrics thick = GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0);
  switch (Index) {
    case SM_CXSCREEN: return p.Bounds.Width();
    case SM_CYSCREEN: return p.Bounds.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return thick.Caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 1;
    case SM_CXFRAME:
    case SM_CYFRAME: return thick.Border;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE: return thick.Button;
    case SM_CYSIZE: return thick.Caption;
    case SM_CXMIN: return 160;
    case SM_CYMIN: return 28;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return thick.Caption + 2 * thick.Border;
    // Example: a 1920-wide virtual screen gives a maximum tracking width of 1932.
    case SM_CXMAXTRACK: return virt.Width() + 12;
    case SM_CYMAXTRACK: return virt.Height() + 12;
    case SM_CXMAXIMIZED: return p.WorkArea.Width();
    case SM_CYMAXIMIZED: return p.WorkArea.Height();
    case SM_CXFULLSCREEN: return p.WorkArea.Width();
    case SM_CYFULLSCREEN: return p.WorkArea.Height() - thick.Caption;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CMONITORS: return int(m.size());
    case SM_XVIRTUALSCREEN: return virt.Left;
    case SM_YVIRTUALSCREEN: return virt.Top;
    case SM_CXVIRTUALSCREEN: return virt.Width();
    case SM_CYVIRTUALSCREEN: return virt.Height();
    case SM_CXPADDEDBORDER: return 0;
  }
  // An index not listed gives 0.
  return 0;
}

COLORREF GetSysColor(int Index) { return static_cast<COLORREF>(DefaultSysColor(Index)); }

// The owner is ignored. There is one process-wide open flag, so a second OpenClipboard fails until
// CloseClipboard.
BOOL OpenClipboard(HWND) {
  auto& s = S();
  if (s.ClipboardOpen) return FALSE;
  s.ClipboardOpen = true;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = S();
  if (!s.ClipboardOpen) return FALSE;
  s.ClipboardOpen = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = S();
  if (!s.ClipboardOpen) return FALSE;
  // Clearing writes empty text, which IsClipboardFormatAvailable reports as no data.
  s.GetDriver()->SetClipboardText("");
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
  // Works without opening the clipboard, and only for the two text formats.
  if (Format != CF_TEXT && Format != CF_UNICODETEXT) return FALSE;
  return S().GetDriver()->GetClipboardText().empty() ? FALSE : TRUE;
}

BOOL SetClipboardText(const std::string& Text) {
  auto& s = S();
  if (!s.ClipboardOpen) return FALSE;
  s.GetDriver()->SetClipboardText(Text);
  return TRUE;
}

std::string GetClipboardText() {
  auto& s = S();
  // A closed clipboard gives the same empty string as an empty clipboard.
  if (!s.ClipboardOpen) return {};
  return s.GetDriver()->GetClipboardText();
}

UINT DragQueryFile(WPARAM Drop, UINT Index, std::string* File) {
  auto& d = S().Drops;
  auto it = d.find(Drop);
  if (it == d.end()) return 0;
  // Index 0xFFFFFFFF returns the number of files. Any other index returns the name's length in
  // bytes, or 0 when out of range.
  if (Index == 0xFFFFFFFF) return UINT(it->second.size());
  if (Index >= it->second.size()) return 0;
  if (File) *File = it->second[Index];
  return UINT(it->second[Index].size());
}

BOOL DragQueryPoint(WPARAM Drop, POINT& P) {
  auto& d = S().DropPoints;
  auto it = d.find(Drop);
  if (it == d.end()) return FALSE;
  P = it->second;
  return TRUE;
}

// Removes the drop from both maps, so later queries for it return 0 or FALSE.
void DragFinish(WPARAM Drop) {
  S().Drops.erase(Drop);
  S().DropPoints.erase(Drop);
}

void DragAcceptFiles(HWND Wnd, BOOL Accept) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return;
  // Only toggles the extended style bit; nothing else is registered here.
  if (Accept)
    w->ExStyle |= WS_EX_ACCEPTFILES;
  else
    w->ExStyle &= ~WS_EX_ACCEPTFILES;
}

int DoDragDropFiles(const std::vector<std::string>& Files) {
  // An empty list returns 0 without calling the driver.
  return Files.empty() ? 0 : S().GetDriver()->DoDragFiles(Files);
}

BOOL Shell_NotifyIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip) {
  if (!S().Find(Wnd)) return FALSE;
  // The driver's default TrayIcon returns false, so this gives FALSE unless the driver overrides
  // it.
  return S().GetDriver()->TrayIcon(Action, Wnd, Id, Tip) ? TRUE : FALSE;
}

void SetApplicationIdentity(const std::string& Instance, const std::string& Class) {
  S().GetDriver()->SetApplicationIdentity(Instance, Class);
}

void SetApplicationIcon(const std::vector<const TBitmap32*>& Sizes) { S().GetDriver()->SetApplicationIcon(Sizes); }

}  // namespace kw
