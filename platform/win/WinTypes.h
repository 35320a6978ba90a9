/*
 * Declares the scalar aliases, handle types, message records, packing helpers and numeric
 * constants that the window system and its callers share. WPARAM, LPARAM and LRESULT are
 * pointer-sized, DWORD and UINT are 32 bits, and COLORREF keeps red in its low byte. Each handle
 * alias points to its own incomplete struct, so most handle kinds are distinct types. The
 * exceptions are HBRUSH, HPEN, HBITMAP, HRGN and HFONT, which are all HGDIOBJ, and HICON, which is
 * HCURSOR. Records are plain aggregates with zero or neutral defaults. The constants are grouped
 * by the message or call that reads them.
 */
#pragma once
// Handles, message parameters, records and the numeric constants of the window system.
// Values are the ones callers of a desktop window system expect (WM_PAINT = 0x0F, ...).
// Sections: scalar types and handles | records | window styles | messages | position and
// show flags | hit codes and system commands | input | paint and GDI | system services.
#include <cstdint>

#include "platform/rtl/Types.h"
#include "platform/text/TextFlags.h"

namespace kw {

// ---- scalar types and handles -------------------------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using COLORREF = DWORD;  // 0x00BBGGRR, as TColor without system colours
using ATOM = WORD;

// BOOL is int, so a caller testing with if treats any nonzero value as true. Comparing with TRUE
// matches only 1.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque ids into the owning table (index and generation), never addresses:
// a stale handle is recognised and the call fails.
struct HWND__;
// These structs are never defined. They only give each handle alias its own pointer type, so
// passing an HDC where an HWND is expected fails to compile.
struct HDC__;
struct HGDIOBJ__;
struct HMONITOR__;
struct HHOOK__;
struct HWINEVENTHOOK__;
struct HCURSOR__;
struct HIMC__;
using HWND = HWND__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HRGN = HGDIOBJ;
using HFONT = HGDIOBJ;
using HMONITOR = HMONITOR__*;
using HHOOK = HHOOK__*;
using HWINEVENTHOOK = HWINEVENTHOOK__*;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;
using HIMC = HIMC__*;
using HANDLE = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using SUBCLASSPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM, UINT_PTR IdSubclass, DWORD_PTR RefData);
using HOOKPROC = LRESULT (*)(int Code, WPARAM, LPARAM);
using WINEVENTPROC = void (*)(HWINEVENTHOOK, DWORD Event, HWND, LONG IdObject, LONG IdChild, DWORD Thread, DWORD Time);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Masks the low 16 bits. For example, LOWORD(0x00320064) = 0x64 = 100.
constexpr WORD LOWORD(std::uintptr_t V) { return static_cast<WORD>(V & 0xFFFF); }
// For example, HIWORD(0x00320064) = 0x32 = 50. On a 64-bit value, the bits above 31 are dropped by
// the mask.
constexpr WORD HIWORD(std::uintptr_t V) { return static_cast<WORD>((V >> 16) & 0xFFFF); }
// Each half is cut to 16 bits, and the 32-bit result is sign-extended through int32_t. So
// MAKELPARAM(-1, 2) is 0x0002FFFF, while MAKELPARAM(0, -1) is 0xFFFF0000 read as int32, that is
// -65536.
constexpr LPARAM MAKELPARAM(int Lo, int Hi) {
  return static_cast<LPARAM>(
      static_cast<std::int32_t>((static_cast<DWORD>(Lo) & 0xFFFF) | ((static_cast<DWORD>(Hi) & 0xFFFF) << 16)));
}
// Goes through DWORD, so the result is zero-extended. For example, MAKEWPARAM(0, -1) is
// 0xFFFF0000, a positive value, not a negative one.
constexpr WPARAM MAKEWPARAM(int Lo, int Hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(Lo, Hi))); }
// Reads the low word as a signed 16-bit value, so negative coordinates survive packing.
// MAKELPARAM(-5, 7) gives -5 here, where LOWORD would give 65531.
constexpr int GET_X_LPARAM(LPARAM L) { return static_cast<std::int16_t>(L & 0xFFFF); }
// Same as GET_X_LPARAM, for bits 16 to 31. In MAKELPARAM(-5, 7) that is 7.
constexpr int GET_Y_LPARAM(LPARAM L) { return static_cast<std::int16_t>((L >> 16) & 0xFFFF); }
// The high word is read as signed. One notch toward the user is -WHEEL_DELTA, stored as 0xFF88.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM W) { return static_cast<short>(HIWORD(W)); }
// Each component is masked to 8 bits, so RGB(256, 0, 0) is 0 instead of carrying into green.
// RGB(255, 128, 0) = 0x000080FF.
constexpr COLORREF RGB(int R, int G, int B) {
  return DWORD(R & 0xFF) | (DWORD(G & 0xFF) << 8) | (DWORD(B & 0xFF) << 16);
}

// ---- records ------------------------------------------------------------------------------
using POINT = TPoint;
using RECT = TRect;
using SIZE = TSize;

// Every member defaults to zero. A default-constructed MSG, such as TWinSystem::LastMsg, is
// therefore WM_NULL addressed to a null window.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

// hwndInsertAfter holds either a sibling handle or one of the HWND_ markers further down; flags
// takes SWP_ bits.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

// ptMaxSize and the two track sizes carry a width in X and a height in Y; ptMaxPosition is a
// position.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// Member order (cy before cx, y before x) decides which value goes where in positional aggregate
// initialisation.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;  // parent of a child, owner of a top-level window
  int cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbWndExtra = 0;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszClassName = nullptr;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

// The fields run in the reverse of a window procedure's argument order.
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

// Same reversed layout as CWPSTRUCT, with the procedure's result placed first.
struct CWPRETSTRUCT {
  LRESULT lResult = 0;
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

// dwFlags takes TME_ bits; dwHoverTime takes milliseconds or HOVER_DEFAULT.
struct TRACKMOUSEEVENT {
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

// SourceConstantAlpha defaults to 255, unlike the other members, so a default value applies no
// constant fading.
struct BLENDFUNCTION {
  BYTE BlendOp = 0;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};

struct MONITORINFO {
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

struct COMPOSITIONFORM {
  DWORD dwStyle = 0;
  POINT ptCurrentPos;
  RECT rcArea;
};

// cbSize is summed from the two member types: 4 + 4 = 8 where int is 4 bytes.
struct ANIMATIONINFO {
  UINT cbSize = sizeof(UINT) + sizeof(int);
  int iMinAnimate = 0;
};

// ---- window styles ------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. A caption test must compare (Style & WS_CAPTION) ==
// WS_CAPTION; testing for any bit would also accept a bordered window.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Same bit as WS_MAXIMIZEBOX. Child controls read it as a tab stop, top-level windows as a
// maximize box.
constexpr DWORD WS_TABSTOP = 0x00010000;
// WS_OVERLAPPED is zero and adds nothing, so the combination is 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_DROPSHADOW = 0x00020000;

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWL_ID = -12;
// The GWLP_ names carry the same numbers as the GWL_ ones, so either spelling selects the same
// field.
constexpr int GWLP_WNDPROC = GWL_WNDPROC;
constexpr int GWLP_HWNDPARENT = GWL_HWNDPARENT;
constexpr int GWLP_USERDATA = GWL_USERDATA;
constexpr int GWLP_ID = GWL_ID;

constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5,
               GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3;

// ---- messages -----------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_UNICHAR = 0x0109;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CHANGEUISTATE = 0x0127;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr UINT WM_QUERYUISTATE = 0x0129;
// WM_CHANGEUISTATE / WM_UPDATEUISTATE: LOWORD(wParam) the action, HIWORD(wParam) the flags.
constexpr WORD UIS_SET = 1, UIS_CLEAR = 2, UIS_INITIALIZE = 3;
// Bit flags carried in HIWORD(wParam). For example, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS |
// UISF_HIDEACCEL) is 0x00030002.
constexpr WORD UISF_HIDEFOCUS = 0x1, UISF_HIDEACCEL = 0x2, UISF_ACTIVE = 0x4;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button's down, up and double-click messages are consecutive, so WM_LBUTTONDOWN + 2 is
// WM_LBUTTONDBLCLK. Every non-client mouse message sits 0x160 below its client counterpart (0x201
// - 0xA1).
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_PRINTCLIENT = 0x0318;
// Menus: the messages and item flags of the menu loop.
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_CHECKED = 0x0008, MF_POPUP = 0x0010, MF_OWNERDRAW = 0x0100,
               MF_HILITE = 0x0080, MF_SEPARATOR = 0x0800, MF_MOUSESELECT = 0x8000;
// Bits OR-ed into the lParam of WM_PRINT to choose which parts are drawn.
constexpr LPARAM PRF_NONCLIENT = 0x0002, PRF_CLIENT = 0x0004, PRF_ERASEBKGND = 0x0008;
constexpr UINT WM_CLIPBOARDUPDATE = 0x031D;
// Private message ranges: values from WM_USER up belong to window classes, values from WM_APP up
// to the application.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// The wParam of WM_SIZE.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// The low word of WM_ACTIVATE's wParam.
constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// Results a window returns from WM_MOUSEACTIVATE; the EAT forms also drop the click that caused
// it.
constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
constexpr LPARAM SW_PARENTCLOSING = 1, SW_PARENTOPENING = 3;
// The wParam of WM_SIZING: which edge or corner is being dragged.
constexpr WPARAM WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
                 WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
// A result of WM_NCCALCSIZE.
constexpr LRESULT WVR_VALIDRECTS = 0x0400;

// ---- position and show flags ------------------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
// Independent bits, combined with |. For example, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER = 0x0007.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;  // set by the system in WM_WINDOWPOSCHANGED
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;  // set by the system in WM_WINDOWPOSCHANGED
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
constexpr UINT SWP_STATECHANGED = 0x8000;  // set by the system on minimize, maximize, restore

// HWND_TOP is nullptr, so a null insert-after means the top of the z-order. HWND_BOTTOM and
// HWND_BROADCAST are below 0x1000001, the smallest handle WinSystem.cpp's Encode produces.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(std::intptr_t{1});
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(std::intptr_t{-2});
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(std::intptr_t{-3});
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(std::intptr_t{0xFFFF});

// Pairs share values: SW_NORMAL equals SW_SHOWNORMAL and SW_MAXIMIZE equals SW_SHOWMAXIMIZED. A
// switch over show commands can list only one name of each pair.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
              SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
              SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;

// The bit pattern 0x80000000 as int, that is -2147483648, well outside the ±kMaxCoord coordinate
// range.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- hit codes and system commands --------------------------------------------------------
constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
                  HTGROWBOX = 4, HTSIZE = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8, HTREDUCE = 8,
                  HTMAXBUTTON = 9, HTZOOM = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
                  HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTOBJECT = 19, HTCLOSE = 20,
                  HTHELP = 21;

// SC_DRAGMOVE shows that the low four bits can carry extra data, so commands are compared after
// masking with 0xFFF0. For example, 0xF012 & 0xFFF0 = SC_MOVE.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_DRAGMOVE = 0xF012;  // SC_MOVE | HTCAPTION: move started by a caption press

// ---- input --------------------------------------------------------------------------------
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010;
// The wheel delta of one notch; a delta of 240 is two notches.
constexpr int WHEEL_DELTA = 120;

// TME_QUERY and TME_CANCEL sit in the top bits, apart from the tracking bits.
constexpr DWORD TME_HOVER = 0x00000001, TME_LEAVE = 0x00000002, TME_NONCLIENT = 0x00000010, TME_QUERY = 0x40000000,
                TME_CANCEL = 0x80000000;
// An all-ones sentinel in dwHoverTime that asks for the system hover time.
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// Every code listed is below 256, the size of TWinSystem::KeyState. VK_SHIFT, VK_CONTROL and
// VK_MENU stand for either side, while the VK_L and VK_R codes name one side.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
              VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
              VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
              VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
              VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_F1 = 0x70, VK_F4 = 0x73,
              VK_F10 = 0x79, VK_F12 = 0x7B, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
              VK_LMENU = 0xA4, VK_RMENU = 0xA5;

// Cursor shapes (ids of the stock cursors; LoadCursor(nullptr, IDC_...) returns a handle).
constexpr int IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515, IDC_UPARROW = 32516,
              IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645, IDC_SIZEALL = 32646,
              IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650, IDC_HELP = 32651;

// Bits of COMPOSITIONFORM::dwStyle: whether ptCurrentPos or rcArea is meant.
constexpr DWORD CFS_POINT = 0x0002, CFS_RECT = 0x0001;
// lParam bits of WM_IME_COMPOSITION: a finished result, the string being composed, or both.
constexpr LPARAM GCS_RESULTSTR = 0x0800, GCS_COMPSTR = 0x0008;

// ---- hooks --------------------------------------------------------------------------------
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CALLWNDPROCRET = 12;
constexpr int HC_ACTION = 0;
// Bounds for the Min and Max of a win event hook; EVENT_MIN..EVENT_MAX takes every event.
constexpr DWORD EVENT_MIN = 0x00000001, EVENT_MAX = 0x7FFFFFFF;
// Consecutive values from EVENT_OBJECT_CREATE, except that LOCATIONCHANGE skips to 0x800B.
constexpr DWORD EVENT_OBJECT_CREATE = 0x8000, EVENT_OBJECT_DESTROY = 0x8001, EVENT_OBJECT_SHOW = 0x8002,
                EVENT_OBJECT_HIDE = 0x8003, EVENT_OBJECT_REORDER = 0x8004, EVENT_OBJECT_FOCUS = 0x8005,
                EVENT_OBJECT_LOCATIONCHANGE = 0x800B;
constexpr DWORD WINEVENT_OUTOFCONTEXT = 0x0000, WINEVENT_SKIPOWNTHREAD = 0x0001, WINEVENT_SKIPOWNPROCESS = 0x0002,
                WINEVENT_INCONTEXT = 0x0004;
// Both zero: the event concerns the window itself rather than a part of it.
constexpr LONG OBJID_WINDOW = 0;
constexpr LONG CHILDID_SELF = 0;

// ---- paint and GDI ------------------------------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004, RDW_VALIDATE = 0x0008,
               RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020, RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080,
               RDW_UPDATENOW = 0x0100, RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800;

// Return codes of region calls. ERROR is 0, so a failed call tests false.
constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;
// Combine modes: RGN_AND keeps the overlap, RGN_DIFF keeps the first region minus the second, and
// RGN_COPY takes the first region alone.
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                NOTSRCCOPY = 0x00330008, PATCOPY = 0x00F00021, PATINVERT = 0x005A0049, DSTINVERT = 0x00550009,
                BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// AC_SRC_ALPHA goes in AlphaFormat to say that the source has per-pixel alpha.
constexpr BYTE AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;
// The colour-key and alpha bits have the same values in the ULW_ and LWA_ sets.
constexpr DWORD ULW_COLORKEY = 0x01, ULW_ALPHA = 0x02, ULW_OPAQUE = 0x04;
constexpr DWORD LWA_COLORKEY = 0x01, LWA_ALPHA = 0x02;

// Values of TDCState::BkMode, which defaults to OPAQUE.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int PS_SOLID = 0, PS_NULL = 5;
// Indexes for TWinSystem::Stock. Nine to sixteen have no name here, and Stock turns any index it
// does not list into a 1x1 bitmap.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
              WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;
// All bits set, so its top byte is nonzero and it lies outside 0x00BBGGRR. TWindowRec::ColorKey
// starts with it.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- system services ----------------------------------------------------------------------
constexpr UINT SPI_GETWORKAREA = 0x0030, SPI_SETWORKAREA = 0x002F, SPI_GETANIMATION = 0x0048, SPI_SETANIMATION = 0x0049,
               SPI_GETDRAGFULLWINDOWS = 0x0026, SPI_SETDRAGFULLWINDOWS = 0x0025, SPI_GETMENUANIMATION = 0x1002,
               SPI_SETMENUANIMATION = 0x1003, SPI_GETMENUFADE = 0x1012, SPI_SETMENUFADE = 0x1013,
               SPI_GETSELECTIONFADE = 0x1014, SPI_SETSELECTIONFADE = 0x1015, SPI_GETWHEELSCROLLLINES = 0x0068;
// Flags for settings calls: whether the change is written to the settings store and whether it is
// broadcast.
constexpr UINT SPIF_UPDATEINIFILE = 0x01, SPIF_SENDCHANGE = 0x02;

// The indexes are not contiguous: 9, 10 and 18 to 27 are absent, among others.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5,
              SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13,
              SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17, SM_CXMIN = 28,
              SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMINTRACK = 34,
              SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXSMICON = 49, SM_CYSMICON = 50,
              SM_CXDRAG = 68, SM_CYDRAG = 69, SM_CXMAXTRACK = 59, SM_CYMAXTRACK = 60, SM_CXMAXIMIZED = 61,
              SM_CYMAXIMIZED = 62, SM_CMONITORS = 80, SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77,
              SM_CXVIRTUALSCREEN = 78, SM_CYVIRTUALSCREEN = 79, SM_CXPADDEDBORDER = 92;

// Index 25 has no name here. COLOR_ENDCOLORS = 31 equals the number of indexes 0 to 30.
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
              COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
              COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
              COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
              COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26,
              COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29,
              COLOR_MENUBAR = 30, COLOR_ENDCOLORS = 31;

// What a monitor-from lookup returns when nothing matches: no monitor, the primary monitor, or the
// nearest one.
constexpr DWORD MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
// The DPI at which the scale factor is 1. For example, 144 dpi scales by 144 / 96 = 1.5.
constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;

// Clipboard formats; CF_HDROP carries a list of files.
constexpr UINT CF_TEXT = 1, CF_UNICODETEXT = 13, CF_HDROP = 15;

}  // namespace kw
