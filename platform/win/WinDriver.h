#pragma once
// The driver interface: what a display provides to the window system core.
//
// The core (platform/win) owns every piece of window-manager logic: the window tree,
// z-order with the topmost band, owners, activation, focus, capture, hit testing through
// regions and layered alpha, the move/size loop, the default window procedure, timers and
// the message queue. A driver is asked only for what a display has:
//
//   * time:     Now() in milliseconds on a monotonic clock, and WaitEvents(Deadline), which
//               blocks until input arrives or the clock reaches Deadline and reports each
//               event upward through the sink. It returns false when no event can ever
//               come (a headless script that ran dry), which makes blocking pumps return.
//   * input:    one upward channel, IWinSink::Input(TInputEvent), with screen coordinates;
//               the core turns events into messages through its own hit testing. The
//               same channel carries what a window manager asks of a top-level window
//               (close, focus in/out, moved or sized, minimized, maximized or restored),
//               which the core carries out with the same messages as a change the
//               application made. A minimized window's parking place (-32000, -32000) is
//               the core's own: a driver keeps the native window where it was.
//   * surfaces: SurfaceChanged(hwnd, dirty) after the core drew into a top-level window's
//               backing store (a TBitmap32, premultiplied ARGB, read with TWinSystem::
//               GetSurface), and TopLevelsChanged() after a top-level window was shown,
//               hidden, moved, sized, restacked, reshaped or given new alpha. A driver that
//               shows each top-level window natively maps them onto its own windows; the
//               headless driver composes one screen with the core's compositor.
//   * screen:   the monitors (bounds, work area, DPI, primary flag).
//   * cursor:   SetCursorShape(id of the stock cursor), WarpPointer and QueryPointer.
//   * services: clipboard text transport, tray icons and drag-and-drop sources; each has a
//               default that keeps the data in memory, so a driver overrides only what its
//               display really offers.
//
// An X11 driver implements this class and nothing else of the core changes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace kw {

class TBitmap32;

enum TInputKind : std::uint8_t {
  ikMouseMove,
  ikButtonDown,
  ikButtonUp,
  ikWheel,
  ikKeyDown,
  ikKeyUp,
  ikText,        // committed text (keyboard characters or an input-method commit)
  ikFileDrop,    // files dropped at Pos
  ikCancelMode,  // the display took the pointer away (grab lost, focus moved elsewhere)
  // Window-manager requests about one top-level window (Wnd):
  ikCloseRequest,  // the user asked the window manager to close it
  ikActivate,      // the window manager gave it the focus
  ikDeactivate,    // the focus went to another application
  ikMoved,         // the window manager moved or sized it to Rect
  ikShowState      // the window manager changed its show state to ShowCmd (SW_MINIMIZE,
                   // SW_MAXIMIZE or SW_RESTORE); Rect, when not empty, is where it is now
};

// What a top-level window is, for a display whose window manager treats kinds differently
// (stacking, focus, decoration, animation). wkDefault lets the driver judge from the styles.
enum TWindowKind : std::uint8_t {
  wkDefault,
  wkNormal,
  wkDialog,
  wkUtility,
  wkDropdownMenu,
  wkPopupMenu,
  wkTooltip,
  wkNotification
};

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

struct TInputEvent {
  TInputKind Kind = ikMouseMove;
  TPoint Pos;                      // screen coordinates, for pointer events
  TMouseButton Button = mbLeft;    // ikButtonDown / ikButtonUp
  int WheelDelta = 0;              // ikWheel, multiples of WHEEL_DELTA
  int VirtualKey = 0;              // ikKeyDown / ikKeyUp
  std::string Text;                // ikText: UTF-8
  std::vector<std::string> Files;  // ikFileDrop
  HWND Wnd = nullptr;              // window-manager requests
  TRect Rect;                      // ikMoved, ikShowState: the window rectangle (screen)
  int ShowCmd = 0;                 // ikShowState
};

struct TMonitorDesc {
  TRect Bounds;
  TRect WorkArea;
  int Dpi = 96;
  bool Primary = false;
};

// What the core offers to its driver: the upward channel.
class IWinSink {
 public:
  virtual ~IWinSink() = default;
  virtual void Input(const TInputEvent& Event) = 0;
};

class IWinDriver {
 public:
  virtual ~IWinDriver() = default;

  virtual void Attach(IWinSink* Sink) = 0;

  // Time.
  virtual std::uint64_t Now() = 0;
  virtual bool WaitEvents(std::uint64_t DeadlineMs) = 0;

  // Screen.
  virtual std::vector<TMonitorDesc> GetMonitors() = 0;

  // Surfaces and presentation.
  virtual void SurfaceChanged(HWND /*Wnd*/, const TRect& /*Dirty*/) {}
  virtual void TopLevelsChanged() {}
  // Whether layered windows are shown with their per-pixel alpha; a display without a
  // compositing manager can only cut their shape out.
  virtual bool HasTranslucency() { return true; }

  // Cursor.
  virtual void SetCursorShape(int /*CursorId*/) {}
  virtual void WarpPointer(const TPoint& /*Pos*/) {}
  // Where the pointer is now, when the display can tell; the core falls back to the
  // position of the last pointer event it handled.
  virtual bool QueryPointer(TPoint& /*Pos*/) { return false; }

  // Input method: where the composition window goes (screen position) and its font.
  virtual void SetCompositionWindow(HWND /*Wnd*/, const TPoint& /*ScreenPos*/, const std::string& /*Font*/,
                                    int /*Height*/) {}

  // Clipboard transport (text only).
  virtual void SetClipboardText(const std::string& Text) { FClipboard = Text; }
  virtual std::string GetClipboardText() { return FClipboard; }

  // Tray icons: Add/Modify/Delete by (window, id); events come back as the callback
  // message the caller registered.
  virtual bool TrayIcon(int /*Action*/, HWND /*Wnd*/, UINT /*Id*/, const std::string& /*Tip*/) { return false; }

  // Drag and drop: starts a drag of files; returns the accepted effect (0 = none).
  virtual int DoDragFiles(const std::vector<std::string>& /*Files*/) { return 0; }

  // How the application names itself to the desktop (instance and class; empty = the
  // program's name), and its icon in one or more sizes (straight ARGB). Both apply to the
  // top-level windows shown from then on and to those already shown.
  virtual void SetApplicationIdentity(const std::string& /*Instance*/, const std::string& /*Class*/) {}
  virtual void SetApplicationIcon(const std::vector<const TBitmap32*>& /*Sizes*/) {}

 protected:
  std::string FClipboard;
};

}  // namespace kw
