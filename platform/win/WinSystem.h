#pragma once
// TWinSystem: the state of the window system core (window table, classes, queue, timers,
// hooks, input state, GDI objects) for one UI thread, bound to one driver. The free
// functions of Window.h, Messages.h, Input.h, Paint.h, Gdi.h and SysServices.h work on the
// installed instance; tests install a fresh one per case with TWinSystemScope.
//
// Sections of the record types: windows | timers and hooks | input state | GDI objects.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/win/Region.h"
#include "platform/win/WinDriver.h"
#include "platform/win/WinTypes.h"

namespace kw {

struct TWndClassRec {
  std::string Name;
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  HBRUSH Background = nullptr;
  HCURSOR Cursor = nullptr;
  int WndExtra = 0;
  int Windows = 0;  // live windows of the class
};

struct TSubclassRec {
  SUBCLASSPROC Proc;
  UINT_PTR Id;
  DWORD_PTR RefData;
};

struct TWindowRec {
  HWND Handle = nullptr;
  TWndClassRec* Class = nullptr;
  DWORD Style = 0, ExStyle = 0;
  WNDPROC Proc = nullptr;
  std::vector<TSubclassRec> Subclasses;  // last installed first
  HWND Parent = nullptr;                 // nullptr for top-level windows
  HWND Owner = nullptr;
  std::vector<HWND> Children;  // z-order, topmost first
  TRect Rect;                  // window rectangle: parent client coordinates (screen for top-level)
  TRect Client;                // client rectangle relative to the window's top-left
  TRect NormalRect;            // rectangle to restore to after minimize/maximize
  bool WasMaximized = false;   // a minimized window that restores to maximized
  std::string Text;
  LONG_PTR UserData = 0, Id = 0;
  std::vector<LONG_PTR> Extra;
  std::map<std::string, HANDLE> Props;
  std::optional<TRegion> WindowRgn;  // window coordinates
  TRegion Update;                    // client coordinates
  TRegion PendingPresent;            // top level: surface area drawn since its last present
  bool EraseNeeded = false, NcPaintNeeded = false, InternalPaint = false;
  // Layered windows.
  BYTE Alpha = 255;
  bool HasAttributes = false;
  COLORREF ColorKey = CLR_INVALID;
  std::unique_ptr<TBitmap32> LayeredBits;  // premultiplied content from UpdateLayeredWindow
  std::unique_ptr<TBitmap32> Surface;      // backing store of a top-level window
  bool Destroying = false;
  bool HiddenByOwner = false;  // hidden because its owner was minimized
  // An owned window its program placed directly below its owner stays there (and follows
  // the owner through the z-order) instead of being lifted above it.
  bool BelowOwner = false;
  DWORD TrackFlags = 0;        // TME_LEAVE / TME_NONCLIENT / TME_HOVER requested
  std::uint64_t HoverDue = 0;  // when a resting pointer makes WM_MOUSEHOVER
  UINT HoverTime = 0;
  TPoint HoverAnchor;
  int Dpi = 0;  // DPI of the monitor a top-level window was last on
  TWindowKind Kind = wkDefault;
  // Keyboard cues of a top-level window's tree (UISF_*): hidden until the keyboard is used.
  WORD UIState = UISF_HIDEFOCUS | UISF_HIDEACCEL;
};

struct TTimerRec {
  HWND Wnd;
  UINT_PTR Id;
  UINT Interval;
  std::uint64_t Due;
  TIMERPROC Proc;
  std::uint64_t Serial;  // identity of this arming; a re-arm gets a new one
};

struct THookRec {
  int Kind;
  HOOKPROC Proc;
  bool Removed = false;
};

struct TWinEventHookRec {
  DWORD Min, Max;
  WINEVENTPROC Proc;
  bool Removed = false;
};

enum TGdiKind : std::uint8_t { gkBrush, gkPen, gkBitmap, gkRegion, gkFont };

struct TGdiObject {
  TGdiKind Kind = gkBrush;
  bool Stock = false;
  COLORREF Color = 0;
  bool Null = false;  // NULL_BRUSH / NULL_PEN
  int Width = 1;
  std::unique_ptr<TBitmap32> Bitmap;
  std::unique_ptr<TFont> Font;  // gkFont; none = the default GUI font
  TRegion Region;
  int SelectedIn = 0;  // memory DCs holding this bitmap
};

struct TDCState {
  TPoint Origin;                // device coordinates of logical (0,0)
  std::optional<TRegion> Clip;  // device coordinates; nullopt = none beyond the base
  HBRUSH Brush = nullptr;
  HPEN Pen = nullptr;
  HFONT Font = nullptr;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  COLORREF DCBrushColor = 0xFFFFFF, DCPenColor = 0;
  TPoint CurrentPos;
};

struct TDCRec {
  HWND Wnd = nullptr;        // window DC: its window
  bool Memory = false;       // memory DC: draws into the selected bitmap
  HBITMAP Bitmap = nullptr;  // memory DC's bitmap
  HBITMAP DefaultBitmap = nullptr;
  TRegion Base;         // device-space visible region (window DCs)
  TRegion Drawn;        // window DCs: what drawing reached, in target coordinates
  TPoint DeviceOrigin;  // where the DC's device (0,0) sits in the target bitmap
  TDCState State;
  std::vector<TDCState> Saved;
};

// Window coordinates and sizes stay within the 16-bit range messages carry them in; backing
// stores are capped so that a huge window cannot exhaust memory (drawing beyond is clipped).
constexpr int kMaxCoord = 32767;
constexpr int kMaxSurface = 16384;

class TWinSystem : public IWinSink {
 public:
  explicit TWinSystem(IWinDriver* Driver);
  ~TWinSystem() override;

  IWinDriver* GetDriver() const { return FDriver; }
  void Input(const TInputEvent& Event) override;

  // ---- window table ----
  TWindowRec* Find(HWND Wnd);
  HWND NewHandle(std::unique_ptr<TWindowRec> Rec);
  void FreeHandle(HWND Wnd);
  std::vector<HWND>& TopLevels() { return FTopLevels; }  // topmost first
  std::vector<HWND>& SiblingList(TWindowRec* W);
  TWindowRec* TopLevelOf(TWindowRec* W);
  HWND DesktopHandle() const { return FDesktop; }
  TWndClassRec* FindClass(const std::string& Name);
  std::map<std::string, std::unique_ptr<TWndClassRec>>& Classes() { return FClasses; }

  // Geometry helpers (screen coordinates).
  TPoint ClientOrigin(TWindowRec* W);  // screen position of the client's top-left
  TPoint WindowOrigin(TWindowRec* W);  // screen position of the window's top-left
  TRect ScreenRect(TWindowRec* W) {
    TPoint o = WindowOrigin(W);
    return W->Rect.Offsetted(o.X - W->Rect.Left, o.Y - W->Rect.Top);
  }
  bool IsShowing(TWindowRec* W);  // visible together with all its ancestors
  // Backing-store of the top-level window holding W.
  TBitmap32* SurfaceOf(TWindowRec* W);
  void EnsureSurface(TWindowRec* Top);
  TBitmap32* GetSurface(HWND Top);
  void NotifyTopLevels() { FDriver->TopLevelsChanged(); }

  // ---- queue ----
  std::deque<MSG> Posted;
  std::deque<TInputEvent> RawInput;
  std::deque<MSG> InputMsgs;  // input already turned into messages, waiting for retrieval
  bool QuitPosted = false;
  int QuitCode = 0;
  MSG LastMsg;
  int SendDepth = 0;

  // ---- timers and hooks ----
  std::vector<TTimerRec> Timers;
  std::uint64_t TimerSerial = 0;
  UINT_PTR NextThreadTimerId = 1;
  std::vector<std::unique_ptr<THookRec>> Hooks;
  std::vector<std::unique_ptr<TWinEventHookRec>> WinEventHooks;

  // ---- input state ----
  HWND Capture = nullptr;
  bool CaptureNonClient = false;
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HWND Foreground = nullptr;
  HWND MouseOver = nullptr;  // window under the pointer (for leave tracking)
  LRESULT MouseOverHit = HTNOWHERE;
  TPoint CursorPos;
  bool PointerKnown = false;    // some pointer input arrived
  bool PointerRecheck = false;  // windows changed under the pointer: re-test enter/leave
  BYTE KeyState[256] = {};      // bit 0x80 down, bit 0x01 toggled
  HCURSOR CurrentCursor = nullptr;
  UINT DoubleClickTime = 500;
  // Last press, for double clicks.
  UINT LastClickMsg = 0;
  HWND LastClickWnd = nullptr;
  std::uint64_t LastClickTime = 0;
  TPoint LastClickPos;
  bool InMoveSizeLoop = false;
  // Caret.
  HWND CaretWnd = nullptr;
  TRect CaretRect;
  int CaretHideCount = 1;
  // Input method.
  COMPOSITIONFORM CompositionForm;
  std::string CompositionFont;
  int CompositionFontHeight = 0;
  std::string ResultString;

  // ---- GDI ----
  HGDIOBJ NewGdi(std::unique_ptr<TGdiObject> Obj);
  TGdiObject* FindGdi(HGDIOBJ H);
  bool DeleteGdi(HGDIOBJ H);
  HGDIOBJ Stock(int Index);
  HDC NewDC(std::unique_ptr<TDCRec> DC);
  TDCRec* FindDC(HDC H);
  void FreeDC(HDC H);
  std::map<int, HCURSOR>& CursorTable() { return FCursors; }

  // ---- system settings (not persisted) ----
  bool DragFullWindows = true;
  int MinAnimate = 1;
  bool MenuAnimation = true, MenuFade = true, SelectionFade = true;
  std::optional<TRect> WorkAreaOverride;
  std::vector<std::string> ClipboardFiles;
  std::map<std::string, UINT> RegisteredMessages;
  std::map<std::uintptr_t, std::vector<std::string>> Drops;
  std::map<std::uintptr_t, TPoint> DropPoints;
  bool ClipboardOpen = false;
  std::uintptr_t NextDrop = 1;

 private:
  IWinDriver* FDriver;
  struct TSlot {
    std::unique_ptr<TWindowRec> Rec;
    std::uint32_t Generation = 1;
  };
  std::vector<TSlot> FSlots;
  std::vector<std::uint32_t> FFreeSlots;
  std::vector<HWND> FTopLevels;
  HWND FDesktop = nullptr;
  std::map<std::string, std::unique_ptr<TWndClassRec>> FClasses;

  struct TGdiSlot {
    std::unique_ptr<TGdiObject> Obj;
    std::uint32_t Generation = 1;
  };
  std::vector<TGdiSlot> FGdi;
  std::vector<std::uint32_t> FFreeGdi;
  std::map<int, HGDIOBJ> FStock;
  struct TDCSlot {
    std::unique_ptr<TDCRec> DC;
    std::uint32_t Generation = 1;
  };
  std::vector<TDCSlot> FDCs;
  std::map<int, HCURSOR> FCursors;
};

// The installed window system; raises EInvalidOperation when none is installed.
TWinSystem& WinSys();
bool WinSysInstalled();

// Installs a window system over Driver for the lifetime of the scope (nested scopes stack).
// Runs when a window system scope ends, before its remaining windows are destroyed, so that
// higher layers free the objects that own windows while the system is still reachable.
void AddWinSystemShutdownHook(std::function<void()> Hook);

class TWinSystemScope {
 public:
  explicit TWinSystemScope(IWinDriver* Driver);
  ~TWinSystemScope();
  TWinSystemScope(const TWinSystemScope&) = delete;
  TWinSystemScope& operator=(const TWinSystemScope&) = delete;
  TWinSystem& System() { return *FSystem; }

 private:
  std::unique_ptr<TWinSystem> FSystem;
  TWinSystem* FPrevious;
};

}  // namespace kw
