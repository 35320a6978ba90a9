/*
 * Implements the window driver on an X display. Each core top-level gets an X window, created on
 * first need by Ensure and kept in line by TopLevelsChanged and ApplyProperties, which send only
 * what differs from the values cached in TXWin. Pixels come from the core's surfaces: presents
 * collect per window and go out together at the next pump through Upload, using shared memory when
 * the server allows it. WaitEvents drains the X queue through Dispatch, which turns X events into
 * TInputEvents for the sink; window-manager changes are marked in FWmDirty and reported once per
 * batch by FlushWm. The helper window serves the clipboard (with INCR), XDND drops land as
 * file-drop events, and tray icons dock as XEmbed windows.
 */
#include "drivers/x11/X11Driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlocale.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>

#include "drivers/x11/X11Input.h"
#include "drivers/x11/X11Text.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Present.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinInternal.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

// Xlib's default handler ends the process on any protocol error; a window that vanished
// under us or a refused focus change must not do that.
int GLastXError = 0;
// Installed for the whole process by the constructor; it only records the code, so callers clear
// GLastXError, make a request, wait for its reply or an XSync, then test the variable. Returning 0
// lets Xlib carry on.
int RecordXError(Display*, XErrorEvent* E) {
  GLastXError = E->error_code;
  return 0;
}

// Flag word of the _MOTIF_WM_HINTS property marking the decorations field as present; the property
// written in ApplyProperties leaves that field 0.
constexpr long kMwmHintsDecorations = 1L << 1;

// The order must match the fields of TX11Driver::TAtoms exactly: XInternAtoms fills that struct as
// an array, one atom per name in this order.
const char* const kAtomNames[] = {"WM_PROTOCOLS",
                                  "WM_DELETE_WINDOW",
                                  "_NET_WM_PING",
                                  "_NET_WM_NAME",
                                  "UTF8_STRING",
                                  "_NET_WM_PID",
                                  "_MOTIF_WM_HINTS",
                                  "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                  "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                  "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                                  "_NET_WM_WINDOW_TYPE_UTILITY",
                                  "_NET_WM_STATE",
                                  "_NET_WM_STATE_SKIP_TASKBAR",
                                  "_NET_WM_STATE_ABOVE",
                                  "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ",
                                  "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_OPACITY",
                                  "_NET_WM_ICON",
                                  "_NET_WORKAREA",
                                  "_NET_SUPPORTING_WM_CHECK",
                                  "CLIPBOARD",
                                  "TARGETS",
                                  "INCR",
                                  "TEXT",
                                  "text/plain;charset=utf-8",
                                  "KW_SELECTION",
                                  "XdndAware",
                                  "XdndEnter",
                                  "XdndPosition",
                                  "XdndStatus",
                                  "XdndLeave",
                                  "XdndDrop",
                                  "XdndFinished",
                                  "XdndSelection",
                                  "XdndActionCopy",
                                  "XdndTypeList",
                                  "text/uri-list",
                                  "_NET_SYSTEM_TRAY_OPCODE",
                                  "_XEMBED_INFO",
                                  "_NET_SYSTEM_TRAY_VISUAL",
                                  "MULTIPLE",
                                  "TIMESTAMP",
                                  "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                                  "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_USER_TIME",
                                  "_NET_STARTUP_ID",
                                  "_NET_STARTUP_INFO_BEGIN",
                                  "_NET_STARTUP_INFO",
                                  "_XSETTINGS_SETTINGS"};

}  // namespace

// Filled by one XInternAtoms call as a contiguous array of Atom, so the field order mirrors
// kAtomNames; the static_assert in the constructor checks that the sizes agree.
struct TX11Driver::TAtoms {
  Atom WM_PROTOCOLS, WM_DELETE_WINDOW, NET_WM_PING, NET_WM_NAME, UTF8_STRING, NET_WM_PID, MOTIF_WM_HINTS, TYPE,
      TYPE_NORMAL, TYPE_DIALOG, TYPE_POPUP_MENU, TYPE_TOOLTIP, TYPE_NOTIFICATION, TYPE_UTILITY, STATE,
      STATE_SKIP_TASKBAR, STATE_ABOVE, STATE_MAX_VERT, STATE_MAX_HORZ, STATE_HIDDEN, OPACITY, NET_WM_ICON, NET_WORKAREA,
      SUPPORTING_WM_CHECK, CLIPBOARD, TARGETS, INCR, TEXT, TEXT_PLAIN_UTF8, KW_SELECTION, XdndAware, XdndEnter,
      XdndPosition, XdndStatus, XdndLeave, XdndDrop, XdndFinished, XdndSelection, XdndActionCopy, XdndTypeList,
      URI_LIST, TRAY_OPCODE, XEMBED_INFO, TRAY_VISUAL, MULTIPLE, TIMESTAMP, TYPE_DROPDOWN_MENU, STATE_FULLSCREEN,
      USER_TIME, STARTUP_ID, STARTUP_INFO_BEGIN, STARTUP_INFO, XSETTINGS_SETTINGS;
  // Selection names that carry the screen number as a suffix; they are interned separately because
  // the suffix is only known at run time.
  Atom CM_S = 0, TRAY_S = 0, XSETTINGS_S = 0;
};

// Driver-side state of one core top-level that has an X window: what was last sent to the server
// (rectangle, style, title, alpha, shape, icon length, identity) so that later updates send only
// changes, plus the upload image and input context tied to this window.
struct TX11Driver::TXWin {
  HWND Wnd = nullptr;
  Window X = 0;
  // Created with the 32-bit ARGB visual and its own colormap; a change of this, or of Override,
  // makes Ensure destroy and recreate the X window.
  bool Argb = false;
  // Override-redirect: the window manager neither frames nor manages it, so state, icon, identity,
  // map-state and configure reports are skipped for it.
  bool Override = false;
  Colormap Cmap = 0;
  GC Gc = nullptr;
  // The X window's screen rectangle as last requested or as last reported by the server; FlushWm
  // compares it with the core's rectangle to decide whether a move is reported.
  TRect Rect;
  bool Mapped = false;  // we mapped it (normal or iconic)
  bool Iconic = false;  // minimized: iconified by the window manager or unmapped
  Window Parent = 0;    // the window manager's frame, or the root
  // Request numbers of our last configure and map/unmap: events older than those are
  // answers to earlier requests and say nothing new.
  unsigned long ConfigSerial = 0, MapSerial = 0;
  bool AskedMax = false;  // the maximized state we last gave the window manager
  // Set while a maximize or restore request is unanswered; OnStateProperty uses it to recognise
  // the window manager's answer, and FlushWm does not read the state property while it is set.
  bool AskPending = false;
  TRect Hinted;  // size hints are for this size
  std::string Instance, Class;
  // Length in longs of the icon data last written; ApplyIcon compares it with FIcon.size(), and
  // SetApplicationIcon sets it to size_t(-1) so that the next ApplyIcon rewrites the icon.
  std::size_t IconSize = 0;
  DWORD Style = 0, ExStyle = 0;
  // Constant alpha last published as the opacity property; 255 means the property is absent.
  BYTE Alpha = 255;
  bool AlphaSet = false;
  std::string Text;
  // The window region the bounding shape was last built from, compared with the core's region to
  // skip a rebuild.
  std::optional<TRegion> Rgn;
  bool Shaped = false;  // a bounding shape is in place
  // Whether the input shape is currently empty, making the window click-through.
  bool InputEmpty = false;
  // Upload buffer (shared memory when the server offers it).
  XImage* Img = nullptr;
  XShmSegmentInfo Shm{};
  bool ShmImage = false;
  unsigned long ShmRequest = 0;  // request number of the last put from the segment
  XIC Ic = nullptr;
};

namespace {

// For example "_NET_WM_CM_S" on screen 0 gives "_NET_WM_CM_S0".
std::string AtomName(const char* Prefix, int Screen) { return std::string(Prefix) + std::to_string(Screen); }

// Premultiplied ARGB scaled by a constant alpha (all four channels).
inline TColor32 ScalePremul(TColor32 C, std::uint32_t A) {
  // At full alpha the colour is returned unchanged and the arithmetic is skipped.
  if (A == 255) return C;
  auto lanes = [&](std::uint32_t X) {
    // Works on two 8-bit channels at once, each in a 16-bit lane; adding 128 and then t>>8 before
    // the final shift divides by 255 with rounding. For a channel of 255 and A = 128: t = 32640 +
    // 128 = 32768, plus 128 is 32896, shifted right by 8 gives 128.
    std::uint32_t t = X * A + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  // Red and blue go through in one pass; alpha and green are shifted down into the same lanes for
  // a second pass and shifted back.
  return lanes(C & 0x00FF00FFu) | (lanes((C >> 8) & 0x00FF00FFu) << 8);
}

// Back from premultiplied for a window that can only be opaque (shape fallback).
inline TColor32 Unpremultiply(TColor32 C) {
  std::uint32_t a = C >> 24;
  // Alpha 0 yields an opaque pixel with the channels as they are, zero for a premultiplied
  // transparent pixel; alpha 255 needs no division.
  if (a == 0 || a == 255) return C | 0xFF000000u;
  // Divides each channel by alpha/255 with rounding and caps it at 255: channel 64 at alpha 128
  // gives (16320 + 64) / 128 = 128.
  auto ch = [&](int Sh) { return std::min<std::uint32_t>(255, (((C >> Sh) & 0xFF) * 255 + a / 2) / a) << Sh; };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

}  // namespace

// ---- connection ------------------------------------------------------------------------------

TX11Driver::TX11Driver(const std::string& DisplayName) : A(std::make_unique<TAtoms>()) {
  // Set before the first request, so errors from every later call are only recorded.
  XSetErrorHandler(RecordXError);
  FDpy = XOpenDisplay(DisplayName.empty() ? nullptr : DisplayName.c_str());
  if (!FDpy) {
    const char* env = getenv("DISPLAY");
    // The name in the message is the one asked for, else $DISPLAY, else empty.
    std::string name = !DisplayName.empty() ? DisplayName : (env ? env : "");
    throw EX11Error("Cannot open X display \"" + name + "\"");
  }
  FScreen = DefaultScreen(FDpy);
  FRoot = RootWindow(FDpy, FScreen);
  constexpr int n = int(sizeof(kAtomNames) / sizeof(kAtomNames[0]));
  static_assert(sizeof(TAtoms) == (n + 3) * sizeof(Atom));
  // The const_cast only fits the Xlib signature; False for only_if_exists creates atoms the server
  // doesn't know yet.
  XInternAtoms(FDpy, const_cast<char**>(kAtomNames), n, False, reinterpret_cast<Atom*>(A.get()));
  A->CM_S = XInternAtom(FDpy, AtomName("_NET_WM_CM_S", FScreen).c_str(), False);
  A->TRAY_S = XInternAtom(FDpy, AtomName("_NET_SYSTEM_TRAY_S", FScreen).c_str(), False);
  A->XSETTINGS_S = XInternAtom(FDpy, AtomName("_XSETTINGS_S", FScreen).c_str(), False);
  if (const char* id = getenv("DESKTOP_STARTUP_ID")) {
    FStartupId = id;
    // Children started later must not claim our launch.
    unsetenv("DESKTOP_STARTUP_ID");
  }

  int major, minor;
  Bool pixmaps;
  // Shared-memory uploads need the extension and are turned off by setting KWSKIN_X11_NOSHM;
  // Upload also clears FShm for good when attaching a segment fails.
  FShm = XShmQueryVersion(FDpy, &major, &minor, &pixmaps) && !getenv("KWSKIN_X11_NOSHM");
  int shapeError;
  // FShapeEvent of -1 means no shape extension; ApplyShape and the input-shape code in
  // ApplyProperties check it before any shape request.
  if (!XShapeQueryExtension(FDpy, &FShapeEvent, &shapeError)) FShapeEvent = -1;
  // Monitors are read once and again when the screen's layout changes.
  int rrError;
  // FRandrEvent is the event base Dispatch compares with; -1 disables that branch.
  if (XRRQueryExtension(FDpy, &FRandrEvent, &rrError))
    XRRSelectInput(FDpy, FRoot, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  else
    FRandrEvent = -1;

  // Searches the screen's 32-bit TrueColor visuals for one with the usual ARGB masks; layered
  // windows use it while a compositor runs, and when none is found FArgbVisual stays null and
  // every window takes the default visual.
  XVisualInfo tmpl{};
  tmpl.screen = FScreen;
  tmpl.depth = 32;
  tmpl.c_class = TrueColor;
  int count = 0;
  XVisualInfo* vis = XGetVisualInfo(FDpy, VisualScreenMask | VisualDepthMask | VisualClassMask, &tmpl, &count);
  for (int i = 0; i < count && !FArgbVisual; ++i)
    if (vis[i].red_mask == 0xFF0000 && vis[i].green_mask == 0xFF00 && vis[i].blue_mask == 0xFF)
      FArgbVisual = vis[i].visual;
  if (vis) XFree(vis);

  XSetWindowAttributes wa{};
  wa.event_mask = PropertyChangeMask;
  // Off-screen input-only helper: it owns the clipboard selection and receives selection
  // conversions, and its PropertyChangeMask lets ReadProperty see INCR pieces arrive.
  FHelper = XCreateWindow(FDpy, FRoot, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &wa);
  // Root property changes drive the work-area, window-manager and resource-database refreshes in
  // Dispatch.
  XSelectInput(FDpy, FRoot, PropertyChangeMask);
  // Key releases of a held key come once, at the real release.
  Bool supported;
  XkbSetDetectableAutoRepeat(FDpy, True, &supported);
  // Empty modifiers pick the input method named by the environment; FIm stays null when none
  // opens, and key text then comes from XLookupString.
  XSetLocaleModifiers("");
  FIm = XOpenIM(FDpy, nullptr, nullptr, nullptr);
}

// The X windows of the core's top-levels go first, then tray windows and cached cursors, and the
// connection last since every call before needs it.
TX11Driver::~TX11Driver() {
  for (auto& [h, w] : FWins) Destroy(*w);
  FWins.clear();
  for (auto& t : FTray) XDestroyWindow(FDpy, t.X);
  for (auto& [id, c] : FCursors) XFreeCursor(FDpy, c);
  if (FIm) XCloseIM(FIm);
  XDestroyWindow(FDpy, FHelper);
  XCloseDisplay(FDpy);
}

// Milliseconds of the monotonic clock, unaffected by changes of the wall clock; WaitEvents
// compares deadlines with it.
std::uint64_t TX11Driver::Now() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// After the presents are out, XSync waits until the server has processed every request so far.
void TX11Driver::Sync() {
  FlushPresents();
  PutPendingPresents();
  XSync(FDpy, False);
}

// A compositing manager owns the per-screen _NET_WM_CM_S selection; Ensure gives layered windows
// the ARGB visual only while such an owner exists.
bool TX11Driver::HasCompositor() { return XGetSelectionOwner(FDpy, A->CM_S) != None; }

// 0 for a handle that has no X window.
Window TX11Driver::XWindowOf(HWND Wnd) const {
  auto it = FWins.find(Wnd);
  return it == FWins.end() ? 0 : it->second->X;
}

// Reverse lookup through FByX, which Ensure fills and Destroy erases; null for foreign windows.
HWND TX11Driver::HwndOf(Window X) const {
  auto it = FByX.find(X);
  return it == FByX.end() ? nullptr : it->second;
}

// ---- screen --------------------------------------------------------------------------------

std::vector<TMonitorDesc> TX11Driver::GetMonitors() {
  // Cached until Dispatch clears FMonitors on a RandR change, a relevant root property change or
  // the window manager's exit.
  if (!FMonitors.empty()) return FMonitors;
  std::vector<TMonitorDesc> out;
  int dpi = 96;
  // Every monitor gets the one DPI parsed from the resource database string, or 96 when the server
  // has none.
  if (const char* res = XResourceManagerString(FDpy)) dpi = ParseXftDpi(res);
  int n = 0;
  int ev, err;
  if (XRRQueryExtension(FDpy, &ev, &err)) {
    // True asks only for active monitors; monitors with an empty rectangle are dropped.
    if (XRRMonitorInfo* mons = XRRGetMonitors(FDpy, FRoot, True, &n)) {
      for (int i = 0; i < n; ++i) {
        TMonitorDesc m;
        m.Bounds = TRect(mons[i].x, mons[i].y, mons[i].x + mons[i].width, mons[i].y + mons[i].height);
        m.Primary = mons[i].primary;
        m.Dpi = dpi;
        if (!m.Bounds.IsEmpty()) out.push_back(m);
      }
      XRRFreeMonitors(mons);
    }
  }
  // Without RandR or any usable monitor, the whole screen counts as one monitor.
  if (out.empty()) {
    TMonitorDesc m;
    m.Bounds = TRect(0, 0, DisplayWidth(FDpy, FScreen), DisplayHeight(FDpy, FScreen));
    m.Dpi = dpi;
    out.push_back(m);
  }
  // When no monitor is primary the first becomes primary; stable_partition then moves primary
  // monitors to the front, keeping the others in their order.
  if (std::none_of(out.begin(), out.end(), [](auto& m) { return m.Primary; })) out[0].Primary = true;
  std::stable_partition(out.begin(), out.end(), [](auto& m) { return m.Primary; });
  // The window manager's work area is one rectangle for the whole screen; one left behind
  // by a window manager that has gone says nothing.
  std::optional<TRect> work;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  // Reads only the first four values, one rectangle, and only while a live window manager exists,
  // so a property left over from an exited manager is ignored.
  if (HasWindowManager() &&
      XGetWindowProperty(FDpy, FRoot, A->NET_WORKAREA, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    if (format == 32 && items >= 4) {
      long* v = reinterpret_cast<long*>(data);
      // Values are x, y, width, height: 0, 24, 1920, 1056 give the rectangle from (0,24) to
      // (1920,1080).
      work = TRect(int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3]));
    }
    XFree(data);
  }
  for (auto& m : out) {
    m.WorkArea = m.Bounds;
    if (work) {
      // A monitor the work area does not reach keeps its full bounds as work area.
      TRect r = IntersectRect(m.Bounds, *work);
      if (!r.IsEmpty()) m.WorkArea = r;
    }
  }
  FMonitors = out;
  return out;
}

namespace {

// Reads one WINDOW-typed property; 0 when it is absent, of another shape, or when the window is
// gone (caught through GLastXError after the round trip).
Window ReadWindowProp(Display* D, Window W, Atom Prop) {
  Window out = 0;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  GLastXError = 0;
  if (XGetWindowProperty(D, W, Prop, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      data) {
    if (format == 32 && items == 1) out = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return GLastXError ? 0 : out;
}

}  // namespace

void TX11Driver::RefreshWmCheck() {
  FWmCheckKnown = true;
  Window check = ReadWindowProp(FDpy, FRoot, A->SUPPORTING_WM_CHECK);
  // The check window names itself while its window manager lives.
  if (check && ReadWindowProp(FDpy, check, A->SUPPORTING_WM_CHECK) != check) check = 0;
  // Selecting StructureNotify on a new check window lets Dispatch see its DestroyNotify when the
  // manager exits; XSync brings out the error if it is already gone, and then no manager is
  // assumed.
  if (check && check != FWmCheck) {
    GLastXError = 0;
    XSelectInput(FDpy, check, StructureNotifyMask);
    XSync(FDpy, False);
    if (GLastXError) check = 0;
  }
  FWmCheck = check;
}

// Returns the desktop's double-click time in ms from the XSETTINGS manager, or 0 when there is no
// manager, no such setting or a value outside 100..5000.
unsigned TX11Driver::DesktopDoubleClickTime() {
  Window owner = XGetSelectionOwner(FDpy, A->XSETTINGS_S);
  // A new settings owner is watched for new property values and for structure changes; a select
  // that fails, as for an owner already gone, leaves no owner.
  if (owner != FSettingsOwner) {
    // Changes of the settings come as new values of the owner's property.
    GLastXError = 0;
    if (owner) XSelectInput(FDpy, owner, PropertyChangeMask | StructureNotifyMask);
    XSync(FDpy, False);
    FSettingsOwner = GLastXError ? 0 : owner;
  }
  if (!FSettingsOwner) return 0;
  std::string blob;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  GLastXError = 0;
  // Reads up to 1<<16 longs of the settings blob; only 8-bit data is kept.
  if (XGetWindowProperty(FDpy, FSettingsOwner, A->XSETTINGS_SETTINGS, 0, 1 << 16, False, AnyPropertyType, &type,
                         &format, &items, &after, &data) == Success &&
      data) {
    if (format == 8) blob.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  int ms = 0;
  if (!ParseXSettingsInt(blob, "Net/DoubleClickTime", ms) || ms < 100 || ms > 5000) return 0;
  return unsigned(ms);
}

// Runs on the first pump and again on each new settings value; a result of 0 leaves the core's
// double-click time as it is.
void TX11Driver::ApplyDesktopSettings() {
  FSettingsApplied = true;
  if (!WinSysInstalled()) return;
  if (unsigned ms = DesktopDoubleClickTime()) SetDoubleClickTime(ms);
}

// Lazy: FWmCheckKnown is cleared when the root's check property changes, and the next call reads
// it again.
bool TX11Driver::HasWindowManager() {
  if (!FWmCheckKnown) RefreshWmCheck();
  return FWmCheck != 0;
}

// ---- windows --------------------------------------------------------------------------------

namespace {

// Override-redirect only for popups without a full caption that are not forced onto the taskbar,
// and only when owned or marked tool, no-activate or transparent; an owned WS_POPUP qualifies, an
// unowned plain popup does not.
bool WantsOverride(const TWindowRec* W) {
  if (!(W->Style & WS_POPUP) || (W->Style & WS_CAPTION) == WS_CAPTION) return false;
  if (W->ExStyle & WS_EX_APPWINDOW) return false;
  return W->Owner || (W->ExStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT));
}

// Per-pixel layered: the window's pixels come from LayeredBits instead of its surface.
bool PerPixel(const TWindowRec* W) { return (W->ExStyle & WS_EX_LAYERED) && W->LayeredBits; }

}  // namespace

// Returns the X window for Wnd, creating it on first need; null when the core no longer knows the
// handle. Compositor decides whether a layered window may take the ARGB visual.
TX11Driver::TXWin* TX11Driver::Ensure(HWND Wnd, bool Compositor) {
  auto& s = WinSys();
  TWindowRec* r = s.Find(Wnd);
  if (!r) return nullptr;
  bool argb = (r->ExStyle & WS_EX_LAYERED) && FArgbVisual && Compositor;
  bool over = WantsOverride(r);
  auto it = FWins.find(Wnd);
  if (it != FWins.end()) {
    TXWin& w = *it->second;
    if (w.Argb == argb && w.Override == over) return &w;
    // Visual or management changed (a compositor came or went): start over.
    Destroy(w);
    FWins.erase(it);
  }
  auto w = std::make_unique<TXWin>();
  w->Wnd = Wnd;
  w->Argb = argb;
  w->Override = over;
  w->Rect = r->Rect;
  XSetWindowAttributes wa{};
  // No background pixmap: the server leaves exposed areas as they are instead of clearing them,
  // and the Expose branch of Dispatch restores the pixels from the surface.
  unsigned long mask = CWEventMask | CWOverrideRedirect | CWBackPixmap | CWBorderPixel;
  wa.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                  ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                  PropertyChangeMask;
  wa.override_redirect = over;
  wa.background_pixmap = None;
  wa.border_pixel = 0;
  Visual* visual = CopyFromParent;
  int depth = CopyFromParent;
  if (argb) {
    w->Cmap = XCreateColormap(FDpy, FRoot, static_cast<Visual*>(FArgbVisual), AllocNone);
    wa.colormap = w->Cmap;
    mask |= CWColormap;
    visual = static_cast<Visual*>(FArgbVisual);
    depth = 32;
  }
  // X windows cannot be 0 pixels wide or high, so an empty rectangle becomes 1x1; TopLevelsChanged
  // keeps such windows unmapped.
  int width = std::max(1, r->Rect.Width()), height = std::max(1, r->Rect.Height());
  w->X = XCreateWindow(FDpy, FRoot, r->Rect.Left, r->Rect.Top, unsigned(width), unsigned(height), 0, depth, InputOutput,
                       visual, mask, &wa);
  w->Gc = XCreateGC(FDpy, w->X, 0, nullptr);
  // A cursor already chosen applies to new windows as well.
  if (FCursorId) XDefineCursor(FDpy, w->X, CursorFor(FCursorId));
  FByX[w->X] = Wnd;
  TXWin* p = w.get();
  FWins[Wnd] = std::move(w);
  // Writes the one-time properties while the window is still unmapped, so they are in place for
  // its first map.
  ApplyProperties(*p, true);
  return p;
}

// Releases everything tied to one X window; the caller erases the FWins entry.
void TX11Driver::Destroy(TXWin& W) {
  if (W.Ic) XDestroyIC(W.Ic);
  if (W.Img) {
    if (W.ShmImage) {
      // The server is told to detach and XSync waits for it before this process detaches the
      // segment.
      XShmDetach(FDpy, &W.Shm);
      XSync(FDpy, False);
      shmdt(W.Shm.shmaddr);
    }
    // For a shared-memory image the data pointer is cleared so XDestroyImage does not free the
    // detached segment.
    W.Img->data = W.ShmImage ? nullptr : W.Img->data;
    XDestroyImage(W.Img);
    W.Img = nullptr;
  }
  // A grab on this window ends before the window does, so FGrab never names a destroyed window.
  if (FGrab == W.X) {
    XUngrabPointer(FDpy, CurrentTime);
    FGrab = 0;
  }
  if (W.Gc) XFreeGC(FDpy, W.Gc);
  FByX.erase(W.X);
  XDestroyWindow(FDpy, W.X);
  if (W.Cmap) XFreeColormap(FDpy, W.Cmap);
}

// Brings the X window's properties in line with the core's record; Initial writes the one-time
// properties, and every call compares with the values cached in W and writes only differences.
void TX11Driver::ApplyProperties(TXWin& W, bool Initial) {
  TWindowRec* r = WinSys().Find(W.Wnd);
  if (!r) return;
  if (Initial) {
    // Borderless: the core draws every frame itself.
    long mwm[5] = {kMwmHintsDecorations, 0, 0, 0, 0};
    XChangeProperty(FDpy, W.X, A->MOTIF_WM_HINTS, A->MOTIF_WM_HINTS, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(mwm), 5);
    ApplyIdentity(W);
    ApplyIcon(W);
    // The host name goes out as WM_CLIENT_MACHINE, paired with _NET_WM_PID below.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
      XTextProperty tp{};
      char* list[] = {host};
      if (XStringListToTextProperty(list, 1, &tp)) {
        XSetWMClientMachine(FDpy, W.X, &tp);
        XFree(tp.value);
      }
    }
    long pid = getpid();
    XChangeProperty(FDpy, W.X, A->NET_WM_PID, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid),
                    1);
    // WM_DELETE_WINDOW turns the window manager's close into a client message that Dispatch posts
    // as WM_CLOSE; _NET_WM_PING lets the manager check that the client answers.
    Atom protocols[2] = {A->WM_DELETE_WINDOW, A->NET_WM_PING};
    XSetWMProtocols(FDpy, W.X, protocols, 2);
    // Announces XDND version 5 to drag sources.
    long version = 5;
    XChangeProperty(FDpy, W.X, A->XdndAware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version),
                    1);
    TWindowKind kind = r->Kind;
    // Without an explicit kind the type is inferred: the menu class first, then override windows
    // by ex-style (transparent is notification, no-activate is tooltip, else popup menu), tool
    // windows as utility, owned windows as dialog, the rest normal.
    if (kind == wkDefault) {
      bool menuClass = r->Class && r->Class->Name == "#32768";
      if (menuClass)
        kind = wkPopupMenu;
      else if (W.Override)
        kind = (r->ExStyle & WS_EX_TRANSPARENT)  ? wkNotification
               : (r->ExStyle & WS_EX_NOACTIVATE) ? wkTooltip
                                                 : wkPopupMenu;
      else if (r->ExStyle & WS_EX_TOOLWINDOW)
        kind = wkUtility;
      else if (r->Owner)
        kind = wkDialog;
      else
        kind = wkNormal;
    }
    // Indexed by TWindowKind, with the first two entries both normal; a kind beyond the table
    // takes entry 0.
    const Atom types[] = {A->TYPE_NORMAL,        A->TYPE_NORMAL,     A->TYPE_DIALOG,  A->TYPE_UTILITY,
                          A->TYPE_DROPDOWN_MENU, A->TYPE_POPUP_MENU, A->TYPE_TOOLTIP, A->TYPE_NOTIFICATION};
    Atom type = types[kind < std::size(types) ? kind : 0];
    XChangeProperty(FDpy, W.X, A->TYPE, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    // Transient-for is set only when the owner already has an X window.
    if (r->Owner) {
      Window owner = XWindowOf(r->Owner);
      if (owner) XSetTransientForHint(FDpy, W.X, owner);
    }
    ApplySizeHints(W, r->Rect);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    // No-activate windows tell the window manager not to give them the keyboard focus.
    wm.input = !(r->ExStyle & WS_EX_NOACTIVATE);
    wm.initial_state = (r->Style & WS_MINIMIZE) ? IconicState : NormalState;
    XSetWMHints(FDpy, W.X, &wm);
    // Opened by a click or a key: focus stealing prevention may give it the focus.
    if (FLastTime && !W.Override) {
      long t = long(FLastTime);
      XChangeProperty(FDpy, W.X, A->USER_TIME, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&t),
                      1);
    }
    // Ties the window to the launch that started the process; SendStartupRemove ends that launch
    // later.
    if (!FStartupId.empty() && !W.Override)
      XChangeProperty(FDpy, W.X, A->STARTUP_ID, A->UTF8_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(FStartupId.data()), int(FStartupId.size()));
  }
  // Changes of the title are found by comparing with the last title sent.
  if (Initial || W.Text != r->Text) {
    W.Text = r->Text;
    XChangeProperty(FDpy, W.X, A->NET_WM_NAME, A->UTF8_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(W.Text.data()), int(W.Text.size()));
    // WM_NAME in the encodings older readers know: Latin-1 as STRING, the rest as
    // compound text, never raw UTF-8 bytes.
    XTextProperty tp{};
    char* list[] = {const_cast<char*>(W.Text.c_str())};
    if (Xutf8TextListToTextProperty(FDpy, list, 1, XStdICCTextStyle, &tp) >= Success) {
      XSetWMName(FDpy, W.X, &tp);
      XSetWMIconName(FDpy, W.X, &tp);
      XFree(tp.value);
    }
  }
  if (Initial || W.Style != r->Style || W.ExStyle != r->ExStyle) {
    const bool max = r->Style & WS_MAXIMIZE;
    // A change of the sizing frame makes the old size hints wrong; clearing Hinted lets
    // ApplySizeHints write new ones.
    if (!Initial && (W.Style & WS_THICKFRAME) != (r->Style & WS_THICKFRAME)) W.Hinted = TRect();
    W.Style = r->Style;
    W.ExStyle = r->ExStyle;
    // Mapped and managed: the state property belongs to the window manager, so only maximize
    // changes are requested, and an iconic window is left alone.
    if (W.Mapped && !W.Override && HasWindowManager()) {
      if (W.Iconic) return;
      // The state of a managed window is the window manager's to write: ask it.
      if (max != W.AskedMax && !(r->Style & WS_MINIMIZE)) AskState(W, max);
    } else {
      // Unmapped, unmanaged or override: the whole state list is written directly, ready for a
      // window manager that maps the window later.
      std::vector<Atom> state;
      if (r->ExStyle & WS_EX_TOOLWINDOW) state.push_back(A->STATE_SKIP_TASKBAR);
      if (r->ExStyle & WS_EX_TOPMOST) state.push_back(A->STATE_ABOVE);
      if (max) state.push_back(A->STATE_MAX_VERT), state.push_back(A->STATE_MAX_HORZ);
      if (r->Style & WS_MINIMIZE) state.push_back(A->STATE_HIDDEN);
      XChangeProperty(FDpy, W.X, A->STATE, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state.data()),
                      int(state.size()));
      W.AskedMax = max;
    }
  }
  // Constant alpha of a window without per-pixel alpha is the compositor's job.
  BYTE alpha = (r->ExStyle & WS_EX_LAYERED) && !r->LayeredBits && r->HasAttributes ? r->Alpha : 255;
  if (Initial || alpha != W.Alpha) {
    W.Alpha = alpha;
    if (alpha == 255) {
      XDeleteProperty(FDpy, W.X, A->OPACITY);
    } else {
      // Opacity as a 32-bit fraction of full: alpha 128 gives 0xFFFFFFFF * 128 / 255 = 0x80808080.
      unsigned long v = (unsigned long)(0xFFFFFFFFull * alpha / 255);
      XChangeProperty(FDpy, W.X, A->OPACITY, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&v), 1);
    }
  }
  // Click-through windows take no pointer input at all.
  bool inputEmpty = (r->ExStyle & WS_EX_TRANSPARENT) && (r->ExStyle & WS_EX_LAYERED);
  // Only changes are sent; an empty rectangle list empties the input shape, and None restores the
  // default input shape of the whole window.
  if (FShapeEvent >= 0 && inputEmpty != W.InputEmpty) {
    W.InputEmpty = inputEmpty;
    if (inputEmpty)
      XShapeCombineRectangles(FDpy, W.X, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    else
      XShapeCombineMask(FDpy, W.X, ShapeInput, 0, 0, None, ShapeSet);
  }
}

// What the window manager may do with the size: the core's tracking limits, and a form
// without a sizing frame keeps its size.
void TX11Driver::ApplySizeHints(TXWin& W, const TRect& Want) {
  TWindowRec* r = WinSys().Find(W.Wnd);
  // Override windows are outside the window manager's control, so they get no hints.
  if (!r || W.Override) return;
  const bool fixed = !(r->Style & WS_THICKFRAME) && (r->Style & WS_CAPTION) == WS_CAPTION;
  // Hints are written once, and for a fixed-size window again only when its size changes, since
  // its minimum and maximum must follow it; a sizable window keeps its first hints until its frame
  // style changes.
  if (!W.Hinted.IsEmpty() && (!fixed || (W.Hinted.Width() == Want.Width() && W.Hinted.Height() == Want.Height())))
    return;
  W.Hinted = Want;
  XSizeHints hints{};
  // Where the core put it, not where a window manager would like it.
  hints.flags = USPosition | USSize | PMinSize | PMaxSize;
  hints.x = Want.Left;
  hints.y = Want.Top;
  hints.width = Want.Width();
  hints.height = Want.Height();
  if (fixed) {
    // Minimum and maximum equal to the size keep the window manager from resizing; each is at
    // least 1.
    hints.min_width = hints.max_width = std::max(1, Want.Width());
    hints.min_height = hints.max_height = std::max(1, Want.Height());
  } else {
    MINMAXINFO mmi;
    // The limits come from WM_GETMINMAXINFO sent to the window, starting from the core's defaults;
    // a maximum below the minimum is raised to it.
    detail::DefaultMinMaxInfo(r, mmi);
    SendMessage(W.Wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    hints.min_width = std::max(1, mmi.ptMinTrackSize.X);
    hints.min_height = std::max(1, mmi.ptMinTrackSize.Y);
    hints.max_width = std::max(hints.min_width, mmi.ptMaxTrackSize.X);
    hints.max_height = std::max(hints.min_height, mmi.ptMaxTrackSize.Y);
  }
  XSetWMNormalHints(FDpy, W.X, &hints);
}

// With nothing set, a program named editor and no RESOURCE_NAME gets instance editor and class
// Editor.
void TX11Driver::ApplyIdentity(TXWin& W) {
  std::string instance = FInstance, cls = FClass;
  if (instance.empty()) {
    // As Xlib clients do: RESOURCE_NAME, then the program's name.
    const char* env = getenv("RESOURCE_NAME");
    instance = env && *env ? env : program_invocation_short_name;
  }
  if (cls.empty()) {
    cls = instance;
    if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z') cls[0] = char(cls[0] - 'a' + 'A');
  }
  // An unchanged identity is not sent again.
  if (instance == W.Instance && cls == W.Class) return;
  W.Instance = instance;
  W.Class = cls;
  XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(cls.c_str())};
  XSetClassHint(FDpy, W.X, &hint);
}

void TX11Driver::ApplyIcon(TXWin& W) {
  // Override windows get no icon; an unchanged length means nothing is written, which is why
  // SetApplicationIcon sets IconSize to a value no length equals.
  if (W.Override || FIcon.size() == W.IconSize) return;
  W.IconSize = FIcon.size();
  if (FIcon.empty())
    XDeleteProperty(FDpy, W.X, A->NET_WM_ICON);
  else
    XChangeProperty(FDpy, W.X, A->NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(FIcon.data()), int(FIcon.size()));
}

void TX11Driver::SetApplicationIdentity(const std::string& Instance, const std::string& Class) {
  FInstance = Instance;
  FClass = Class;
  for (auto& [h, w] : FWins)
    if (!w->Override) ApplyIdentity(*w);
  XFlush(FDpy);
}

// Builds the _NET_WM_ICON data: for each bitmap its width, its height, then its pixels row by row,
// one long each; a 16x16 and a 32x32 icon give 2 + 256 + 2 + 1024 = 1284 values.
void TX11Driver::SetApplicationIcon(const std::vector<const TBitmap32*>& Sizes) {
  FIcon.clear();
  for (const TBitmap32* b : Sizes) {
    // Null or empty bitmaps are skipped.
    if (!b || b->GetWidth() <= 0 || b->GetHeight() <= 0) continue;
    FIcon.push_back(static_cast<unsigned long>(b->GetWidth()));
    FIcon.push_back(static_cast<unsigned long>(b->GetHeight()));
    for (int y = 0; y < b->GetHeight(); ++y) {
      const TColor32* row = b->GetScanLine(y);
      FIcon.insert(FIcon.end(), row, row + b->GetWidth());
    }
  }
  for (auto& [h, w] : FWins) {
    w->IconSize = std::size_t(-1);
    ApplyIcon(*w);
  }
  XFlush(FDpy);
}

// Maximize or restore through the window manager (EWMH client message to the root).
void TX11Driver::AskState(TXWin& W, bool Max) {
  // Each request is a _NET_WM_STATE client message to the root: action 0 removes, 1 adds, with up
  // to two states.
  auto send = [&](long Action, Atom A1, Atom A2) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W.X;
    e.xclient.message_type = A->STATE;
    e.xclient.format = 32;
    e.xclient.data.l[0] = Action;
    e.xclient.data.l[1] = long(A1);
    e.xclient.data.l[2] = long(A2);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(FDpy, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  };
  // A restore also leaves fullscreen, which ReadMaximized counts as maximized.
  if (!Max) send(0, A->STATE_FULLSCREEN, 0);
  send(Max ? 1 : 0, A->STATE_MAX_VERT, A->STATE_MAX_HORZ);
  // AskPending makes the coming state change count as the answer to this request.
  W.AskedMax = Max;
  W.AskPending = true;
}

// Bounding shape from the window region and, without ARGB, from the alpha channel.
void TX11Driver::ApplyShape(TXWin& W, const TBitmap32* Alpha) {
  // Without the shape extension nothing is shaped.
  if (FShapeEvent < 0) return;
  TWindowRec* r = WinSys().Find(W.Wnd);
  if (!r) return;
  // The alpha channel cuts the shape only where the visual cannot blend it.
  bool byAlpha = Alpha && !W.Argb;
  if (!byAlpha && !r->WindowRgn) {
    if (W.Shaped) XShapeCombineMask(FDpy, W.X, ShapeBounding, 0, 0, None, ShapeSet);
    W.Shaped = false;
    W.Rgn.reset();
    return;
  }
  // A shape from the region alone is rebuilt only when the core's region changed.
  if (!byAlpha && W.Shaped && W.Rgn == r->WindowRgn) return;
  std::vector<XRectangle> rects;
  auto add = [&](int L, int T, int R, int B) {
    rects.push_back(XRectangle{short(L), short(T), (unsigned short)(R - L), (unsigned short)(B - T)});
  };
  if (byAlpha) {
    TRegion mask;
    // Each row becomes one rectangle per run of pixels whose alpha reaches kShapeAlphaThreshold: a
    // row where only pixels 1 and 2 reach it gives one rectangle from x = 1 to x = 3, one pixel
    // high.
    for (int y = 0; y < Alpha->GetHeight(); ++y) {
      const TColor32* row = Alpha->GetScanLine(y);
      int x = 0, w = Alpha->GetWidth();
      while (x < w) {
        while (x < w && (row[x] >> 24) < kShapeAlphaThreshold) ++x;
        int start = x;
        while (x < w && (row[x] >> 24) >= kShapeAlphaThreshold) ++x;
        if (x > start) add(start, y, x, y + 1);
      }
    }
    // With a window region too, the runs are merged into a region, intersected with it and turned
    // back into rectangles.
    if (r->WindowRgn) {
      for (auto& x : rects) mask.Union(TRect(x.x, x.y, x.x + x.width, x.y + x.height));
      mask.Intersect(*r->WindowRgn);
      rects.clear();
      for (auto& rc : mask.GetRects()) add(rc.Left, rc.Top, rc.Right, rc.Bottom);
    }
  } else {
    for (auto& rc : r->WindowRgn->GetRects()) add(rc.Left, rc.Top, rc.Right, rc.Bottom);
  }
  // ShapeSet replaces the whole bounding shape each time.
  XShapeCombineRectangles(FDpy, W.X, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet, Unsorted);
  W.Shaped = true;
  W.Rgn = r->WindowRgn;
}

// Reconciles X windows with the core's top-level list: creates, reconfigures, maps, iconifies or
// withdraws each one, destroys those the core dropped, restacks in the core's order and moves the
// keyboard focus to the active window.
void TX11Driver::TopLevelsChanged() {
  auto& s = WinSys();
  std::vector<HWND> alive;
  std::vector<Window> stack;  // topmost first
  // Read once so every window in this pass gets the same answer.
  const bool compositor = HasCompositor();
  for (HWND h : s.TopLevels()) {
    TWindowRec* r = s.Find(h);
    if (!r) continue;
    alive.push_back(h);
    bool visible = (r->Style & WS_VISIBLE) && !r->Destroying;
    bool minimized = r->Style & WS_MINIMIZE;
    auto it = FWins.find(h);
    if (!visible && it == FWins.end()) continue;  // never shown: no X window yet
    TXWin* w = Ensure(h, compositor);
    if (!w) continue;
    ApplyProperties(*w, false);
    TRect want = r->Rect;
    // An empty rectangle cannot be shown, so such a window is handled as hidden.
    if (want.Width() <= 0 || want.Height() <= 0) visible = false;
    // A minimized window's rectangle is the core's parking place: the X window stays
    // where it was, for the window manager's icon and for the way back.
    if (visible && !minimized && want != w->Rect) {
      ApplySizeHints(*w, want);
      // Recorded before the request so OnConfigure can tell answers to this request from answers
      // to older ones.
      w->ConfigSerial = NextRequest(FDpy);
      XMoveResizeWindow(FDpy, w->X, want.Left, want.Top, unsigned(want.Width()), unsigned(want.Height()));
      w->Rect = want;
    }
    // Layered pixels are sent here on every pass; other windows only refresh their region shape.
    if (PerPixel(r))
      PresentLayered(*w);
    else
      ApplyShape(*w, nullptr);
    if (visible && !minimized) {
      // Shown for the first time, or brought back from iconic.
      if (!w->Mapped || w->Iconic) {
        w->MapSerial = NextRequest(FDpy);
        XMapWindow(FDpy, w->X);
        w->Mapped = true;
        w->Iconic = false;
        // A newly shown window gets its pixels at once; the core may not repaint it.
        if (!PerPixel(r)) {
          if (TBitmap32* surf = s.GetSurface(h)) Upload(*w, *surf, {TRect(0, 0, want.Width(), want.Height())});
          FPendingPresents.erase(h);  // all of it went out
        }
        // The first window shown ends the launch feedback; SendStartupRemove clears FStartupId, so
        // it runs once.
        if (!FStartupId.empty() && !w->Override) SendStartupRemove();
      }
      // Inside a window manager's frame the frame is what stacks among the root's children.
      stack.push_back(w->Parent && w->Parent != FRoot ? w->Parent : w->X);
    } else if (minimized && visible && !w->Override) {
      // Iconified only once: with a window manager through an iconify request, without one by a
      // plain unmap. Mapped stays true, so OnMapState keeps treating the window as ours.
      if (w->Mapped && !w->Iconic) {
        w->MapSerial = NextRequest(FDpy);
        if (HasWindowManager())
          XIconifyWindow(FDpy, w->X, FScreen);
        else
          XUnmapWindow(FDpy, w->X);
      }
      w->Iconic = true;
      w->Mapped = true;
    } else if (w->Mapped) {
      // Hidden: override windows are just unmapped, managed ones withdrawn so the window manager
      // lets go of them.
      w->MapSerial = NextRequest(FDpy);
      if (w->Override)
        XUnmapWindow(FDpy, w->X);
      else
        XWithdrawWindow(FDpy, w->X, FScreen);
      w->Mapped = false;
      w->Iconic = false;
    }
  }
  // Windows the core no longer has.
  for (auto it = FWins.begin(); it != FWins.end();) {
    // Handles missing from this pass were dropped by the core, so their X windows go.
    if (std::find(alive.begin(), alive.end(), it->first) == alive.end()) {
      Destroy(*it->second);
      it = FWins.erase(it);
    } else {
      ++it;
    }
  }
  // XRestackWindows stacks each window below the one before it in the list; one window needs
  // nothing.
  if (stack.size() > 1) XRestackWindows(FDpy, stack.data(), int(stack.size()));
  // Keyboard focus follows the core's active window.
  if (TWindowRec* act = s.Find(s.Active)) {
    if (TWindowRec* top = s.TopLevelOf(act)) {
      auto it = FWins.find(top->Handle);
      if (it != FWins.end() && it->second->Mapped && !it->second->Iconic && !it->second->Override) {
        Window focus;
        int revert;
        XGetInputFocus(FDpy, &focus, &revert);
        // Asks for the focus only when it isn't already there, so repeated passes send no repeated
        // focus requests.
        if (focus != it->second->X) XSetInputFocus(FDpy, it->second->X, RevertToParent, CurrentTime);
      }
    }
  }
  XFlush(FDpy);
}

// Sends a per-pixel layered window: its bits scaled by the constant alpha, used for the shape,
// unpremultiplied when the visual is opaque, then uploaded whole.
void TX11Driver::PresentLayered(TXWin& W) {
  TWindowRec* r = WinSys().Find(W.Wnd);
  if (!r || !r->LayeredBits) return;
  const TBitmap32& src = *r->LayeredBits;
  TBitmap32 out;
  out.SetSize(src.GetWidth(), src.GetHeight());
  std::uint32_t ca = r->Alpha;
  for (int y = 0; y < src.GetHeight(); ++y) {
    const TColor32* s = src.GetScanLine(y);
    TColor32* d = out.GetScanLine(y);
    for (int x = 0; x < src.GetWidth(); ++x) d[x] = ScalePremul(s[x], ca);
  }
  // The shape is taken before unpremultiplying, from the alpha already scaled by the constant
  // alpha.
  ApplyShape(W, &out);
  if (!W.Argb)
    for (int y = 0; y < out.GetHeight(); ++y) {
      TColor32* d = out.GetScanLine(y);
      for (int x = 0; x < out.GetWidth(); ++x) d[x] = Unpremultiply(d[x]);
    }
  // Always the whole bitmap: layered windows have no dirty rectangles here.
  Upload(W, out, {out.GetBoundsRect()});
}

// Only collects: rectangles accumulate per window until PutPendingPresents runs at the next pump
// or in Sync, so several paints go out as one upload.
void TX11Driver::PresentRects(HWND Wnd, const std::vector<TRect>& Rects) {
  TRegion& pending = FPendingPresents[Wnd];
  for (const TRect& r : Rects) pending.Union(r);
}

void TX11Driver::PutPendingPresents() {
  if (FPendingPresents.empty()) return;
  // A moved-from map is in an unspecified state; clear makes it an empty map again.
  auto pending = std::move(FPendingPresents);
  FPendingPresents.clear();
  for (auto& [wnd, area] : pending) {
    auto it = FWins.find(wnd);
    // Hidden or iconic windows drop their pending area; mapping a window again uploads its whole
    // surface.
    if (it == FWins.end() || !it->second->Mapped || it->second->Iconic) continue;
    TWindowRec* r = WinSys().Find(wnd);
    if (!r) continue;
    if (PerPixel(r)) {
      PresentLayered(*it->second);
    } else if (TBitmap32* surf = WinSys().GetSurface(wnd)) {
      Upload(*it->second, *surf, area.GetRects());
    }
  }
  XFlush(FDpy);
}

// Pending rectangles of Wnd are dropped and only Dirty is sent now.
void TX11Driver::SurfaceChanged(HWND Wnd, const TRect& Dirty) {
  FPendingPresents.erase(Wnd);
  auto it = FWins.find(Wnd);
  if (it == FWins.end() || !it->second->Mapped || it->second->Iconic) return;
  TWindowRec* r = WinSys().Find(Wnd);
  if (!r) return;
  if (PerPixel(r)) {
    PresentLayered(*it->second);
  } else if (TBitmap32* surf = WinSys().GetSurface(Wnd)) {
    Upload(*it->second, *surf, {Dirty});
  }
  XFlush(FDpy);
}

// Puts the dirty rectangles of Src: through the shared segment when the server shares our
// memory (one wait for the previous frame, then a put per rectangle), else plain requests.
void TX11Driver::Upload(TXWin& W, const TBitmap32& Src, const std::vector<TRect>& Dirty) {
  std::vector<TRect> rects;
  // Rectangles are clipped to the bitmap, and empty ones dropped.
  for (const TRect& r : Dirty)
    if (TRect d = IntersectRect(r, Src.GetBoundsRect()); !d.IsEmpty()) rects.push_back(d);
  if (rects.empty()) return;
  // ARGB windows take 32-bit pixels; the others use the screen's default depth and visual.
  int depth = W.Argb ? 32 : DefaultDepth(FDpy, FScreen);
  Visual* visual = W.Argb ? static_cast<Visual*>(FArgbVisual) : DefaultVisual(FDpy, FScreen);
  int w = Src.GetWidth(), h = Src.GetHeight();
  if (FShm) {
    // A size change needs a new image and segment: the old one is detached, waited for and freed.
    if (W.Img && (W.Img->width != w || W.Img->height != h)) {
      XShmDetach(FDpy, &W.Shm);
      XSync(FDpy, False);
      shmdt(W.Shm.shmaddr);
      W.Img->data = nullptr;
      XDestroyImage(W.Img);
      W.Img = nullptr;
    }
    if (!W.Img) {
      W.Img = XShmCreateImage(FDpy, visual, unsigned(depth), ZPixmap, nullptr, &W.Shm, unsigned(w), unsigned(h));
      // Only 32 bits per pixel match the TBitmap32 rows copied below, so any other layout goes
      // plain.
      if (W.Img && W.Img->bits_per_pixel == 32) {
        // The segment holds bytes_per_line times height bytes: 400x300 at 1600 bytes per line is
        // 480000 bytes.
        W.Shm.shmid = shmget(IPC_PRIVATE, std::size_t(W.Img->bytes_per_line) * h, IPC_CREAT | 0600);
        // A failed shmget leaves shmaddr at (char*)-1, the value shmat returns on failure, so one
        // test covers both.
        W.Shm.shmaddr = W.Img->data =
            W.Shm.shmid >= 0 ? static_cast<char*>(shmat(W.Shm.shmid, nullptr, 0)) : reinterpret_cast<char*>(-1);
        W.Shm.readOnly = False;
        GLastXError = 0;
        // XSync brings an attach error into GLastXError before the result is judged.
        bool ok = W.Shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(FDpy, &W.Shm);
        if (ok) XSync(FDpy, False);
        if (W.Shm.shmid >= 0) shmctl(W.Shm.shmid, IPC_RMID, nullptr);  // freed once both sides let go
        if (!ok || GLastXError) {
          // A remote server cannot share our memory: plain requests from now on.
          if (W.Shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(W.Shm.shmaddr);
          W.Img->data = nullptr;
          XDestroyImage(W.Img);
          W.Img = nullptr;
          FShm = false;
        } else {
          W.ShmImage = true;
        }
      } else if (W.Img) {
        // An image in another pixel layout: no shared memory from now on.
        XDestroyImage(W.Img);
        W.Img = nullptr;
        FShm = false;
      }
    }
    if (W.Img) {
      // The server may still be reading the last frame from the segment.
      if (W.ShmRequest && LastKnownRequestProcessed(FDpy) < W.ShmRequest) XSync(FDpy, False);
      for (const TRect& d : rects) {
        // Only the dirty rows and columns are copied into the segment, 4 bytes per pixel at the
        // image's own row stride.
        for (int y = d.Top; y < d.Bottom; ++y)
          std::memcpy(W.Img->data + std::size_t(y) * W.Img->bytes_per_line + std::size_t(d.Left) * 4,
                      Src.GetScanLine(y) + d.Left, std::size_t(d.Width()) * 4);
        XShmPutImage(FDpy, W.X, W.Gc, W.Img, d.Left, d.Top, d.Left, d.Top, unsigned(d.Width()), unsigned(d.Height()),
                     False);
      }
      // The request number of the last put; the next Upload waits only when the server hasn't
      // processed it yet.
      W.ShmRequest = NextRequest(FDpy) - 1;
      XFlush(FDpy);
      return;
    }
  }
  // Without shared memory the surface goes out as it is: its layout is the server's.
  XImage* img =
      XCreateImage(FDpy, visual, unsigned(depth), ZPixmap, 0,
                   reinterpret_cast<char*>(const_cast<TColor32*>(Src.GetBits())), unsigned(w), unsigned(h), 32, w * 4);
  if (!img) return;
  img->byte_order = LSBFirst;
  for (const TRect& d : rects)
    XPutImage(FDpy, W.X, W.Gc, img, d.Left, d.Top, d.Left, d.Top, unsigned(d.Width()), unsigned(d.Height()));
  // The bits belong to Src; clearing data keeps XDestroyImage from freeing them.
  img->data = nullptr;
  XDestroyImage(img);
}

// Reads the whole root window after every pending present is out and the server has caught up.
void TX11Driver::Screenshot(TBitmap32& Out) {
  FlushPresents();
  PutPendingPresents();
  XSync(FDpy, False);
  int w = DisplayWidth(FDpy, FScreen), h = DisplayHeight(FDpy, FScreen);
  XImage* img = XGetImage(FDpy, FRoot, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!img) throw EX11Error("Cannot read the X screen");
  Out.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    TColor32* d = Out.GetScanLine(y);
    // The root carries no alpha, so each pixel is made opaque.
    for (int x = 0; x < w; ++x) d[x] = TColor32(XGetPixel(img, x, y)) | 0xFF000000u;
  }
  XDestroyImage(img);
}

// ---- cursor and pointer ----------------------------------------------------------------------

Cursor TX11Driver::CursorFor(int Id) {
  // Each id is resolved once and its cursor kept until the destructor frees it.
  auto it = FCursors.find(Id);
  if (it != FCursors.end()) return it->second;
  struct TName {
    int Id;
    const char* Theme;
    unsigned Font;
  };
  // Each id names a theme cursor, loaded through Xcursor, and a core cursor-font glyph used when
  // the theme has none.
  static const TName names[] = {{IDC_ARROW, "left_ptr", 68},
                                {IDC_IBEAM, "xterm", 152},
                                {IDC_WAIT, "watch", 150},
                                {IDC_CROSS, "crosshair", 34},
                                {IDC_UPARROW, "center_ptr", 22},
                                {IDC_SIZENWSE, "bd_double_arrow", 12},
                                {IDC_SIZENESW, "fd_double_arrow", 14},
                                {IDC_SIZEWE, "sb_h_double_arrow", 108},
                                {IDC_SIZENS, "sb_v_double_arrow", 116},
                                {IDC_SIZEALL, "fleur", 52},
                                {IDC_NO, "crossed_circle", 0},
                                {IDC_HAND, "hand2", 60},
                                {IDC_APPSTARTING, "left_ptr_watch", 150},
                                {IDC_HELP, "question_arrow", 92}};
  Cursor c = None;
  for (auto& n : names)
    if (n.Id == Id) {
      c = XcursorLibraryLoadCursor(FDpy, n.Theme);
      if (!c) c = XCreateFontCursor(FDpy, n.Font);
    }
  // Unknown ids, or a failed load, fall back to the same font glyph as the arrow entry.
  if (!c) c = XCreateFontCursor(FDpy, 68);
  FCursors[Id] = c;
  return c;
}

void TX11Driver::SetCursorShape(int CursorId) {
  // The same id again does nothing.
  if (CursorId == FCursorId) return;
  FCursorId = CursorId;
  Cursor c = CursorFor(CursorId);
  for (auto& [h, w] : FWins) XDefineCursor(FDpy, w->X, c);
  // An active grab carries its own cursor, which would otherwise keep showing the old shape.
  if (FGrab) XChangeActivePointerGrab(FDpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, c, CurrentTime);
  XFlush(FDpy);
}

void TX11Driver::WarpPointer(const TPoint& Pos) {
  // Moves to absolute root coordinates; no source window is given.
  XWarpPointer(FDpy, None, FRoot, 0, 0, 0, 0, Pos.X, Pos.Y);
  XFlush(FDpy);
}

bool TX11Driver::QueryPointer(TPoint& Pos) {
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask;
  if (!XQueryPointer(FDpy, FRoot, &root, &child, &rx, &ry, &wx, &wy, &mask)) return false;
  Pos = TPoint(rx, ry);
  return true;
}

// While the core captures the pointer (menus, the move/size loop, pressed buttons), the
// pointer is grabbed so that presses and motion outside our windows still reach it.
void TX11Driver::UpdateGrab() {
  if (!WinSysInstalled()) return;
  auto& s = WinSys();
  Window want = 0;
  // The grab target is the mapped, non-iconic X window of the capture window's top-level; no
  // capture means no grab.
  if (TWindowRec* cap = s.Find(s.Capture)) {
    if (TWindowRec* top = s.TopLevelOf(cap)) {
      auto it = FWins.find(top->Handle);
      if (it != FWins.end() && it->second->Mapped && !it->second->Iconic) want = it->second->X;
    }
  }
  // An unchanged target costs nothing, so calling this on every pump is cheap.
  if (want == FGrab) return;
  if (FGrab) XUngrabPointer(FDpy, CurrentTime);
  FGrab = 0;
  if (want) {
    // The request number of this grab is kept with FGrab when it succeeds.
    const unsigned long serial = NextRequest(FDpy);
    const int rc =
        XGrabPointer(FDpy, want, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, FCursorId ? CursorFor(FCursorId) : None, CurrentTime);
    // Owner events True: events over our own windows are reported as usual, others to the grab
    // window. Another client's grab or a frozen pointer means the capture cannot hold, and
    // GrabLost is called.
    if (rc == GrabSuccess) {
      FGrab = want;
      FGrabSerial = serial;
    } else if (rc == AlreadyGrabbed || rc == GrabFrozen) {
      GrabLost();
    }
  }
  XFlush(FDpy);
}

// Places the input method's spot in coordinates of the top-level X window; font and height are not
// used. Nothing happens before the window has an input context, made at its first FocusIn.
void TX11Driver::SetCompositionWindow(HWND Wnd, const TPoint& ScreenPos, const std::string&, int) {
  TWindowRec* r = WinSys().Find(Wnd);
  TWindowRec* top = r ? WinSys().TopLevelOf(r) : nullptr;
  if (!top) return;
  auto it = FWins.find(top->Handle);
  if (it == FWins.end() || !it->second->Ic) return;
  x11::SetInputSpot(it->second->Ic, ScreenPos.X - top->Rect.Left, ScreenPos.Y - top->Rect.Top);
}

// ---- events ---------------------------------------------------------------------------------

void TX11Driver::Emit(const TInputEvent& E) {
  // Events are dropped before Attach sets a sink.
  if (FSink) FSink->Input(E);
}

// One pump: pending presents go out, settings and grab are brought up to date, every queued X
// event is dispatched and window-manager changes flushed; false when the deadline had already
// passed or poll failed.
bool TX11Driver::WaitEvents(std::uint64_t DeadlineMs) {
  PutPendingPresents();  // the paints of this pump go out together
  if (!FSettingsApplied) ApplyDesktopSettings();
  UpdateGrab();
  bool any = false;
  for (;;) {
    // XPending also flushes the output, so requests made while dispatching go out too.
    while (XPending(FDpy)) {
      XEvent e;
      XNextEvent(FDpy, &e);
      any = true;
      if (XFilterEvent(&e, None)) continue;  // the input method consumed it
      Dispatch(e);
    }
    // Runs after each drained queue, also when nothing came.
    FlushWm();
    if (any) return true;
    std::uint64_t now = Now();
    // A deadline already reached returns false without waiting.
    if (DeadlineMs <= now) return false;
    XFlush(FDpy);
    pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
    std::uint64_t wait = DeadlineMs - now;
    // The maximum deadline means no timeout; other waits are capped at INT_MAX ms.
    int timeout =
        DeadlineMs == std::numeric_limits<std::uint64_t>::max() ? -1 : int(std::min<std::uint64_t>(wait, INT_MAX));
    int rc = poll(&p, 1, timeout);
    if (rc == 0) return true;  // the deadline came
    // A signal interrupting poll just loops; any other error ends the pump.
    if (rc < 0 && errno != EINTR) return false;
  }
}

// WaitEvents ignores the result.
bool TX11Driver::Dispatch(XEvent& E) {
  if (TrayDispatch(E)) return true;
  // A RandR change invalidates the cached monitors and tells every window the work area may have
  // changed.
  if (FRandrEvent >= 0 && (E.type == FRandrEvent + RRScreenChangeNotify || E.type == FRandrEvent + RRNotify)) {
    XRRUpdateConfiguration(&E);
    FMonitors.clear();
    if (WinSysInstalled()) PostMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    return false;
  }
  // Each pointer event records its position and server time; FLastTime later stamps user time,
  // clipboard ownership and tray requests.
  auto pointer = [&](TInputKind K, int X, int Y, Time T) {
    FLastPointer = TPoint(X, Y);
    FLastTime = T;
    TInputEvent e;
    e.Kind = K;
    e.Pos = FLastPointer;
    return e;
  };
  switch (E.type) {
    case MotionNotify: {
      // Only the newest position of a burst matters; a burst ends at any other event, so
      // presses and releases keep their place between the moves.
      while (XEventsQueued(FDpy, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(FDpy, &next);
        if (next.type != MotionNotify || next.xmotion.window != E.xmotion.window) break;
        // The later motion replaces E, so its position and time are the ones used.
        XNextEvent(FDpy, &E);
      }
      Emit(pointer(ikMouseMove, E.xmotion.x_root, E.xmotion.y_root, E.xmotion.time));
      return true;
    }
    case EnterNotify:
    case LeaveNotify: {
      if (OnGrabCrossing(E)) return true;
      // Crossings caused by grabs or ungrabs are not motion.
      if (E.xcrossing.mode != NotifyNormal) return false;
      // While grabbed, leaving one of our windows is ignored; motion keeps coming through the
      // grab.
      if (E.type == LeaveNotify && FGrab) return false;
      Emit(pointer(ikMouseMove, E.xcrossing.x_root, E.xcrossing.y_root, E.xcrossing.time));
      return true;
    }
    case ButtonPress:
    case ButtonRelease: {
      auto& b = E.xbutton;
      // Buttons 4 and 5 are the wheel: one WHEEL_DELTA per press up, minus one per press down,
      // releases ignored.
      if (b.button == 4 || b.button == 5) {
        if (E.type == ButtonRelease) return false;
        TInputEvent e = pointer(ikWheel, b.x_root, b.y_root, b.time);
        e.WheelDelta = b.button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
        Emit(e);
        return true;
      }
      // Buttons beyond 5 are ignored.
      if (b.button < 1 || b.button > 3) return false;
      if (E.type == ButtonPress) {
        // A press in a managed window updates _NET_WM_USER_TIME, which focus stealing prevention
        // reads.
        auto it = FWins.find(HwndOf(b.window));
        if (it != FWins.end() && !it->second->Override) {
          long t = long(b.time);
          XChangeProperty(FDpy, b.window, A->USER_TIME, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&t), 1);
        }
      }
      // A press at a new position is preceded by a move, so the core hit-tests at the right place.
      if (FLastPointer != TPoint(b.x_root, b.y_root)) Emit(pointer(ikMouseMove, b.x_root, b.y_root, b.time));
      TInputEvent e = pointer(E.type == ButtonPress ? ikButtonDown : ikButtonUp, b.x_root, b.y_root, b.time);
      e.Button = b.button == 1 ? mbLeft : b.button == 2 ? mbMiddle : mbRight;
      Emit(e);
      return true;
    }
    case KeyPress:
    case KeyRelease: {
      // Index 0 gives the unshifted keysym, so the virtual key does not depend on Shift.
      KeySym sym = XLookupKeysym(&E.xkey, 0);
      int vk = KeySymToVirtualKey(sym);
      FLastTime = E.xkey.time;
      if (E.type == KeyPress) {
        auto it = FWins.find(HwndOf(E.xkey.window));
        if (it != FWins.end() && !it->second->Override) {
          long t = long(E.xkey.time);
          XChangeProperty(FDpy, E.xkey.window, A->USER_TIME, XA_CARDINAL, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&t), 1);
        }
      }
      if (vk) {
        TInputEvent e;
        e.Kind = E.type == KeyPress ? ikKeyDown : ikKeyUp;
        e.VirtualKey = vk;
        Emit(e);
      }
      if (E.type == KeyPress) {
        std::string text;
        HWND h = HwndOf(E.xkey.window);
        auto it = FWins.find(h);
        // With an input context the text comes from the input method, which may compose several
        // keys into one string.
        if (it != FWins.end() && it->second->Ic) {
          char buf[256];
          Status st;
          KeySym ks;
          int n = Xutf8LookupString(it->second->Ic, &E.xkey, buf, sizeof buf, &ks, &st);
          // On overflow n holds the length needed, and the lookup is repeated with a buffer of
          // that size.
          if (st == XBufferOverflow) {
            std::string big(std::size_t(n), '\0');
            n = Xutf8LookupString(it->second->Ic, &E.xkey, big.data(), n, &ks, &st);
            text.assign(big.data(), std::size_t(std::max(n, 0)));
          } else if (st == XLookupChars || st == XLookupBoth) {
            text.assign(buf, std::size_t(std::max(n, 0)));
          }
        } else {
          char buf[32];
          KeySym ks;
          int n = XLookupString(&E.xkey, buf, sizeof buf, &ks, nullptr);
          if (n == 1 && static_cast<unsigned char>(buf[0]) < 0x20)
            text = std::string(1, buf[0]);  // control characters: Enter, Backspace, Ctrl+letter
          else if (n > 0)
            text = KeySymToUtf8(ks);
        }
        // DEL characters are removed from the text.
        text.erase(std::remove(text.begin(), text.end(), '\x7f'), text.end());
        if (!text.empty()) {
          TInputEvent e;
          e.Kind = ikText;
          e.Text = text;
          Emit(e);
        }
      }
      return true;
    }
    case FocusIn: {
      HWND h = HwndOf(E.xfocus.window);
      auto it = FWins.find(h);
      // Input contexts are made at first focus and only while an input method is open.
      if (it == FWins.end() || !FIm) return false;
      if (!it->second->Ic)
        it->second->Ic = x11::CreateInputContext(FIm, it->second->X);
      if (it->second->Ic) XSetICFocus(it->second->Ic);
      return false;
    }
    case FocusOut: {
      auto it = FWins.find(HwndOf(E.xfocus.window));
      if (it != FWins.end() && it->second->Ic) XUnsetICFocus(it->second->Ic);
      return false;
    }
    case Expose: {
      // The server lost those pixels; the surface still has them.
      HWND h = HwndOf(E.xexpose.window);
      auto it = FWins.find(h);
      TWindowRec* r = WinSys().Find(h);
      if (it == FWins.end() || !r) return false;
      TRect d(E.xexpose.x, E.xexpose.y, E.xexpose.x + E.xexpose.width, E.xexpose.y + E.xexpose.height);
      if (PerPixel(r))
        PresentLayered(*it->second);
      else if (TBitmap32* surf = WinSys().GetSurface(h))
        Upload(*it->second, *surf, {d});
      return false;
    }
    // A configure of one of our frames restacks; any other goes to OnConfigure.
    case ConfigureNotify:
      if (!OnFrameConfigure(E)) OnConfigure(E);
      return false;
    case MapNotify:
    case UnmapNotify:
      // The server ends a grab whose window stops being viewable.
      if (E.type == UnmapNotify && FGrab && E.xunmap.window == FGrab) GrabLost();
      OnMapState(E);
      return false;
    case ReparentNotify: {
      auto it = FWins.find(HwndOf(E.xreparent.window));
      if (it != FWins.end()) {
        it->second->Parent = E.xreparent.parent;
        // Restacking of the frame tells where the window went among the others.
        if (E.xreparent.parent != FRoot) XSelectInput(FDpy, E.xreparent.parent, StructureNotifyMask);
      }
      return false;
    }
    case DestroyNotify:
      if (FWmCheck && E.xdestroywindow.window == FWmCheck) {
        // The window manager has gone: its work area and its frames with it.
        FWmCheck = 0;
        FMonitors.clear();
        if (WinSysInstalled()) PostMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
      }
      return false;
    case ClientMessage: {
      auto& c = E.xclient;
      // A close from the window manager only posts WM_CLOSE; the core decides whether the window
      // closes.
      if (c.message_type == A->WM_PROTOCOLS && Atom(c.data.l[0]) == A->WM_DELETE_WINDOW) {
        if (HWND h = HwndOf(c.window)) PostMessage(h, WM_CLOSE, 0, 0);
        return true;
      }
      if (c.message_type == A->WM_PROTOCOLS && Atom(c.data.l[0]) == A->NET_WM_PING) {
        // The ping goes back to the root with its data unchanged.
        XEvent reply = E;
        reply.xclient.window = FRoot;
        XSendEvent(FDpy, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        return false;
      }
      // Any other client message goes to HandleXdnd, which ignores types it does not handle.
      HandleXdnd(E);
      return true;
    }
    case SelectionRequest: AnswerSelectionRequest(E); return false;
    case SelectionClear:
      // A late notice may follow a newer SetClipboardText: the server knows the owner now.
      if (E.xselectionclear.selection == A->CLIPBOARD)
        FOwnClipboard = XGetSelectionOwner(FDpy, A->CLIPBOARD) == FHelper;
      return false;
    case SelectionNotify:
      // The answer to the drop's conversion: the uri-list becomes a file-drop event at the last
      // drag position, and the source is told the outcome either way.
      if (E.xselection.selection == A->XdndSelection && FXdndSource) {
        std::string data;
        Atom type;
        bool ok =
            E.xselection.property != None && ReadProperty(E.xselection.requestor, E.xselection.property, data, type);
        std::vector<std::string> files = ok ? ParseUriList(data) : std::vector<std::string>{};
        // A drop from which no file was parsed counts as refused.
        bool accepted = !files.empty();
        if (accepted) {
          TInputEvent e;
          e.Kind = ikFileDrop;
          e.Pos = FXdndPos;
          e.Files = std::move(files);
          Emit(e);
        }
        FinishXdnd(accepted);
      }
      return false;
    case PropertyNotify: {
      auto& p = E.xproperty;
      if (p.window == FRoot) {
        // Root changes of the window-manager check, the work area or the resource database
        // invalidate the monitors; only the first two are announced to windows.
        if (p.atom == A->SUPPORTING_WM_CHECK || p.atom == A->NET_WORKAREA || p.atom == XA_RESOURCE_MANAGER) {
          if (p.atom == A->SUPPORTING_WM_CHECK) FWmCheckKnown = false;
          FMonitors.clear();
          if (p.atom != XA_RESOURCE_MANAGER && WinSysInstalled())
            PostMessage(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        }
        return false;
      }
      if (FSettingsOwner && p.window == FSettingsOwner && p.atom == A->XSETTINGS_SETTINGS) {
        ApplyDesktopSettings();
        return false;
      }
      // Only _NET_WM_STATE of managed windows bears on window state.
      if (p.atom == A->STATE) {
        auto it = FWins.find(HwndOf(p.window));
        if (it != FWins.end() && !it->second->Override) OnStateProperty(*it->second);
        return false;
      }
      // Any other deleted property may be an INCR requestor taking the last piece.
      if (p.state == PropertyDelete) ContinueIncrSend(E);
      return false;
    }
  }
  return false;
}

// ---- the window manager's side ----------------------------------------------------------------

// Where the server (or the window manager, with a synthetic event in root coordinates) says
// the window is now becomes the core's rectangle, with the usual messages.
// A frame the window manager restacked: what follows its client in the core's z-order goes
// directly below it again.
bool TX11Driver::OnFrameConfigure(const XEvent& E) {
  // Only a configure reported on the window itself counts; the frame is found as the Parent
  // recorded for one of our windows.
  const XConfigureEvent& c = E.xconfigure;
  if (c.event != c.window || c.window == FRoot) return false;
  auto frame = std::find_if(FWins.begin(), FWins.end(), [&](const auto& W) { return W.second->Parent == c.window; });
  if (frame == FWins.end() || !WinSysInstalled()) return false;
  auto& s = WinSys();
  const std::vector<HWND>& z = s.TopLevels();
  auto at = std::find(z.begin(), z.end(), frame->first);
  // A frame whose client the core no longer lists is consumed without restacking.
  if (at == z.end()) return true;
  Window above = c.window;
  for (++at; at != z.end(); ++at) {
    auto it = FWins.find(*at);
    // Stops at the first window that is not ours or is managed; unmapped override windows are
    // skipped without ending the run.
    if (it == FWins.end() || !it->second->Override) break;
    if (!it->second->Mapped) continue;
    XWindowChanges ch{};
    ch.sibling = above;
    ch.stack_mode = Below;
    XConfigureWindow(FDpy, it->second->X, CWSibling | CWStackMode, &ch);
    above = it->second->X;
  }
  XFlush(FDpy);
  return true;
}

void TX11Driver::OnConfigure(const XEvent& E) {
  const XConfigureEvent& c = E.xconfigure;
  auto it = FWins.find(HwndOf(c.window));
  if (it == FWins.end() || c.event != c.window) return;
  TXWin& w = *it->second;
  if (c.serial < w.ConfigSerial) return;  // an answer to an older request of ours
  TRect at(c.x, c.y, c.x + c.width, c.y + c.height);
  // Real events in a frame give frame-relative coordinates; synthetic ones from the window manager
  // already carry root coordinates.
  if (!c.send_event && w.Parent && w.Parent != FRoot) {
    // Inside a frame the coordinates are the frame's: ask where that is on the screen.
    int x, y;
    Window child;
    GLastXError = 0;
    if (!XTranslateCoordinates(FDpy, w.X, FRoot, 0, 0, &x, &y, &child) || GLastXError) return;
    at = Bounds(x, y, c.width, c.height);
  }
  w.Rect = at;
  // Override windows are moved only by the core, so their moves are not reported back.
  if (!w.Override) MarkWm(w);
}

void TX11Driver::MarkWm(TXWin& W) {
  // Each window at most once per batch.
  if (std::find(FWmDirty.begin(), FWmDirty.end(), W.Wnd) == FWmDirty.end()) FWmDirty.push_back(W.Wnd);
}

// After a batch of events: what the window manager did to each window, told to the core
// once, as the latest state the server has. (The core takes input after the batch, so a
// report of each step would arrive stale.)
void TX11Driver::FlushWm() {
  std::vector<HWND> dirty;
  // Swapped out first, so windows marked while emitting go into the next batch.
  dirty.swap(FWmDirty);
  if (!WinSysInstalled()) return;
  for (HWND h : dirty) {
    auto it = FWins.find(h);
    TWindowRec* r = WinSys().Find(h);
    if (it == FWins.end() || !r || !(r->Style & WS_VISIBLE) || r->Destroying) continue;
    TXWin& w = *it->second;
    TInputEvent e;
    e.Wnd = h;
    e.Rect = w.Rect;
    e.Kind = ikShowState;
    const bool coreMin = r->Style & WS_MINIMIZE, coreMax = r->Style & WS_MAXIMIZE;
    // Iconic on the server while the core shows it: the window manager minimized it.
    if (!coreMin && w.Iconic) {
      e.ShowCmd = SW_MINIMIZE;
    } else if (coreMin && !w.Iconic && w.Mapped) {
      // The core has it minimized but the window manager restored it: maximize or restore
      // according to the current state property.
      bool max = false;
      ReadMaximized(w, max);
      w.AskedMax = max;
      e.ShowCmd = max ? SW_MAXIMIZE : SW_RESTORE;
    } else if (coreMin) {
      // Minimized on both sides: nothing to report.
      continue;
    } else {
      // A maximize often moves the window before its state says so: the state goes
      // first, so that the rectangle to restore to is the one from before.
      bool max = coreMax;
      // While our own request is pending, the state property is not read; a change of the
      // rectangle alone is reported as ikMoved.
      if (!w.AskPending && HasWindowManager() && ReadMaximized(w, max) && max != coreMax) {
        w.AskedMax = max;
        e.ShowCmd = max ? SW_MAXIMIZE : SW_RESTORE;
      } else if (w.Rect != r->Rect) {
        e.Kind = ikMoved;
      } else {
        continue;
      }
    }
    Emit(e);
  }
}

// False only when the read fails, as for a window that is gone; an absent property reads as not
// maximized.
bool TX11Driver::ReadMaximized(TXWin& W, bool& Max) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  GLastXError = 0;
  if (XGetWindowProperty(FDpy, W.X, A->STATE, 0, 64, False, XA_ATOM, &type, &format, &items, &after, &data) !=
          Success ||
      GLastXError)
    return false;
  bool vert = false, horz = false, full = false;
  if (data) {
    if (format == 32) {
      const Atom* a = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < items; ++i) {
        vert |= a[i] == A->STATE_MAX_VERT;
        horz |= a[i] == A->STATE_MAX_HORZ;
        full |= a[i] == A->STATE_FULLSCREEN;
      }
    }
    XFree(data);
  }
  // Both directions or fullscreen count as maximized; one direction alone does not.
  Max = (vert && horz) || full;
  return true;
}

// _NET_WM_STATE changed: maximized, fullscreen or back to normal, by the window manager or
// as its answer to our own request.
void TX11Driver::OnStateProperty(TXWin& W) {
  bool max;
  if (!ReadMaximized(W, max)) return;
  const bool wasPending = W.AskPending;
  W.AskPending = false;
  if (wasPending && max == W.AskedMax) return;  // the answer to our own request
  MarkWm(W);
}

// Mapped or unmapped by someone else: iconified by the window manager, restored from its
// task bar, or mapped by another client without a window manager.
void TX11Driver::OnMapState(const XEvent& E) {
  const bool mapped = E.type == MapNotify;
  Window x = mapped ? E.xmap.window : E.xunmap.window;
  Window ev = mapped ? E.xmap.event : E.xunmap.event;
  auto it = FWins.find(HwndOf(x));
  if (it == FWins.end() || ev != x || it->second->Override) return;
  TXWin& w = *it->second;
  // Events older than our last map request, or for a window we left unmapped, say nothing new.
  if (E.xany.serial < w.MapSerial || !w.Mapped) return;
  // Unmapped by someone else means iconic.
  w.Iconic = !mapped;
  MarkWm(w);
  if (!mapped || !WinSysInstalled()) return;
  // Whatever the server showed before, the window's own pixels go up now.
  if (TWindowRec* r = WinSys().Find(w.Wnd)) {
    if (PerPixel(r))
      PresentLayered(w);
    else if (TBitmap32* surf = WinSys().GetSurface(w.Wnd))
      Upload(w, *surf, {surf->GetBoundsRect()});
  }
}

// Launch feedback ends when our first window shows.
void TX11Driver::SendStartupRemove() {
  // Builds the startup notification removal message with quotes and backslashes of the id escaped:
  // the id a"b gives remove: ID="a\"b".
  std::string msg = "remove: ID=\"";
  for (char c : FStartupId) {
    if (c == '"' || c == '\\') msg += '\\';
    msg += c;
  }
  msg += '"';
  // A terminating NUL ends the message for the receiver.
  msg += '\0';
  // Cleared so only the first shown window sends this and later windows carry no startup id.
  FStartupId.clear();
  XSetWindowAttributes wa{};
  wa.override_redirect = True;
  Window from = XCreateWindow(FDpy, FRoot, -100, -100, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                              CWOverrideRedirect, &wa);
  // Sent in 20-byte client messages, the first typed BEGIN: a 45-byte message goes out as 20, 20
  // and 5 bytes, the rest of the last one zero.
  for (std::size_t at = 0; at < msg.size(); at += 20) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = from;
    e.xclient.message_type = at == 0 ? A->STARTUP_INFO_BEGIN : A->STARTUP_INFO;
    e.xclient.format = 8;
    std::memcpy(e.xclient.data.b, msg.data() + at, std::min<std::size_t>(20, msg.size() - at));
    XSendEvent(FDpy, FRoot, False, PropertyChangeMask, &e);
  }
  XDestroyWindow(FDpy, from);
}

// ---- clipboard ------------------------------------------------------------------------------

namespace {

// Larger texts go out in pieces (INCR): one request must stay well under the server's limit.
constexpr std::size_t kIncrChunk = 128 * 1024;

// Characters beyond U+00FF become '?': a euro sign turns into a question mark.
std::string Utf8ToLatin1(const std::string& S) {
  std::string out;
  for (char32_t c : Utf8Chars(S)) out += c < 0x100 ? char(c) : '?';
  return out;
}

}  // namespace

void TX11Driver::SetClipboardText(const std::string& Text) {
  FClipboard = Text;
  // Ownership is claimed with the time of the last user event, or CurrentTime before any.
  XSetSelectionOwner(FDpy, A->CLIPBOARD, FHelper, FLastTime ? FLastTime : CurrentTime);
  // Ownership is confirmed by asking back, since the server may refuse a time older than the
  // current owner's.
  FOwnClipboard = XGetSelectionOwner(FDpy, A->CLIPBOARD) == FHelper;
  XFlush(FDpy);
}

void TX11Driver::AnswerSelectionRequest(const XEvent& E) {
  const XSelectionRequestEvent& R = E.xselectionrequest;
  XEvent reply{};
  auto& ev = reply.xselection;
  ev.type = SelectionNotify;
  ev.display = FDpy;
  ev.requestor = R.requestor;
  ev.selection = R.selection;
  ev.target = R.target;
  ev.time = R.time;
  ev.property = None;
  Atom prop = R.property == None ? R.target : R.property;  // obsolete clients name no property
  // Requests for other selections, or after the clipboard was lost, are refused with property
  // None.
  if (R.selection == A->CLIPBOARD && FOwnClipboard) {
    if (R.target == A->TARGETS) {
      Atom targets[] = {A->TARGETS, A->UTF8_STRING, A->TEXT_PLAIN_UTF8, XA_STRING, A->TEXT, A->TIMESTAMP};
      XChangeProperty(FDpy, R.requestor, prop, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(targets),
                      int(sizeof targets / sizeof targets[0]));
      ev.property = prop;
    } else if (R.target == A->UTF8_STRING || R.target == A->TEXT_PLAIN_UTF8 || R.target == A->TEXT ||
               R.target == XA_STRING) {
      // STRING gets Latin-1; TEXT is answered as UTF8_STRING; the UTF-8 targets keep their own
      // type.
      bool latin1 = R.target == XA_STRING;
      Atom type = latin1 ? XA_STRING : R.target == A->TEXT ? A->UTF8_STRING : R.target;
      // Above kIncrChunk the text goes incrementally: the property gets type INCR with the total
      // size, and each deletion by the requestor drives ContinueIncrSend. STRING is never split.
      if (FClipboard.size() > kIncrChunk && !latin1) {
        XSelectInput(FDpy, R.requestor, PropertyChangeMask);
        long size = long(FClipboard.size());
        XChangeProperty(FDpy, R.requestor, prop, A->INCR, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size),
                        1);
        // Offset 0: the first piece goes out at the first deletion.
        FIncr.push_back({R.requestor, prop, type, 0});
      } else {
        std::string data = latin1 ? Utf8ToLatin1(FClipboard) : FClipboard;
        XChangeProperty(FDpy, R.requestor, prop, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
      }
      ev.property = prop;
    }
  }
  // The notification goes out in every case, property None meaning refused.
  XSendEvent(FDpy, R.requestor, False, NoEventMask, &reply);
  XFlush(FDpy);
}

// The requestor deleted the last piece: the next one follows, then an empty one ends it.
void TX11Driver::ContinueIncrSend(const XEvent& E) {
  const XPropertyEvent& P = E.xproperty;
  auto it = std::find_if(FIncr.begin(), FIncr.end(),
                         [&](const TIncr& t) { return t.Requestor == P.window && t.Property == P.atom; });
  if (it == FIncr.end()) return;
  // The rest of the text, capped at one chunk; an offset at or past the end gives 0, the empty
  // piece that ends the transfer. For 300 KiB the pieces are 128, 128 and 44 KiB, then 0.
  std::size_t n = std::min(kIncrChunk, FClipboard.size() - std::min(it->Offset, FClipboard.size()));
  XChangeProperty(FDpy, it->Requestor, it->Property, it->Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(FClipboard.data() + it->Offset), int(n));
  it->Offset += n;
  if (n == 0) {
    // The requestor is no longer watched once its transfer ends.
    XSelectInput(FDpy, it->Requestor, NoEventMask);
    FIncr.erase(it);
  }
  XFlush(FDpy);
}

// Waits up to TimeoutMs for one event of Type on W, taking only that event from the queue; other
// events stay for the normal pump.
bool TX11Driver::WaitFor(int Type, Window W, XEvent& Out, int TimeoutMs) {
  std::uint64_t deadline = Now() + std::uint64_t(TimeoutMs);
  for (;;) {
    if (XCheckTypedWindowEvent(FDpy, W, Type, &Out)) return true;
    std::uint64_t now = Now();
    if (now >= deadline) return false;
    pollfd p{ConnectionNumber(FDpy), POLLIN, 0};
    // The poll result is not needed: the loop checks the queue and the clock again.
    poll(&p, 1, int(deadline - now));
  }
}

// Reads a property of bytes into Out in pieces of up to 1<<20 longs, then deletes it; for an INCR
// type it then collects pieces from new values of the property until an empty one.
bool TX11Driver::ReadProperty(Window W, Atom Prop, std::string& Out, Atom& Type) {
  static_assert(sizeof(Atom) == sizeof(unsigned long));
  Out.clear();
  long offset = 0;
  for (;;) {
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDpy, W, Prop, offset, 1 << 20, False, AnyPropertyType, &Type, &format, &items, &after,
                           &data) != Success)
      return false;
    if (data) {
      // Only 8-bit data is collected; any other format ends the read unless the type is INCR.
      if (format == 8) Out.append(reinterpret_cast<char*>(data), items);
      XFree(data);
    }
    if (Type == None) return false;
    if (format != 8 && Type != A->INCR) {
      XDeleteProperty(FDpy, W, Prop);
      return false;
    }
    // Offsets count 32-bit units: 4000 bytes read advance the offset by 1000.
    offset += long(items / 4);
    if (after == 0) break;
  }
  // Deleting the property is also what starts an INCR transfer on the owner's side.
  XDeleteProperty(FDpy, W, Prop);
  if (Type != A->INCR) return true;
  // Pieces arrive as new values of the property; an empty one ends the transfer.
  Out.clear();
  for (;;) {
    XEvent e;
    // Each piece has 2 seconds to arrive.
    if (!WaitFor(PropertyNotify, W, e, 2000)) return false;
    if (e.xproperty.atom != Prop || e.xproperty.state != PropertyNewValue) continue;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // Delete True: reading removes the piece, which tells the owner to send the next.
    if (XGetWindowProperty(FDpy, W, Prop, 0, LONG_MAX / 4, True, AnyPropertyType, &Type, &format, &items, &after,
                           &data) != Success)
      return false;
    std::size_t n = data && format == 8 ? items : 0;
    if (data) {
      Out.append(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    XFlush(FDpy);
    if (n == 0) return true;
  }
}

std::string TX11Driver::GetClipboardText() {
  Window owner = XGetSelectionOwner(FDpy, A->CLIPBOARD);
  // Our own selection needs no round trip.
  if (owner == FHelper) return FClipboard;
  FOwnClipboard = false;
  if (owner == None) return {};
  // UTF8_STRING first, Latin-1 STRING when the owner refuses it.
  for (Atom target : {A->UTF8_STRING, Atom(XA_STRING)}) {
    // A leftover property from an earlier transfer is cleared first.
    XDeleteProperty(FDpy, FHelper, A->KW_SELECTION);
    XConvertSelection(FDpy, A->CLIPBOARD, target, A->KW_SELECTION, FHelper, FLastTime ? FLastTime : CurrentTime);
    XEvent e;
    if (!WaitFor(SelectionNotify, FHelper, e, 2000)) return {};
    if (e.xselection.property == None) continue;
    std::string text;
    Atom type;
    if (!ReadProperty(FHelper, e.xselection.property, text, type)) return {};
    if (target == XA_STRING) {
      std::string utf8;
      // STRING bytes are Latin-1, so each byte is one code point, converted to UTF-8.
      for (unsigned char c : text) Utf8Append(utf8, c);
      return utf8;
    }
    return text;
  }
  return {};
}

// ---- file drops -----------------------------------------------------------------------------

namespace {
// The window under the point, or any ancestor of it, must have WS_EX_ACCEPTFILES.
bool AcceptsFiles(const TPoint& P) {
  auto& s = WinSys();
  for (TWindowRec* w = s.Find(WindowFromPoint(P)); w; w = s.Find(w->Parent))
    if (w->ExStyle & WS_EX_ACCEPTFILES) return true;
  return false;
}
}  // namespace

// Target side of XDND: Enter records the source and whether it offers text/uri-list, Position
// answers with a status, Leave forgets the source, and Drop asks for the data, finished in
// Dispatch's SelectionNotify branch or here when refused.
void TX11Driver::HandleXdnd(const XEvent& E) {
  const XClientMessageEvent& C = E.xclient;
  auto send = [&](Window To, Atom Type, long L1, long L2, long L3, long L4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = FDpy;
    e.xclient.window = To;
    e.xclient.message_type = Type;
    e.xclient.format = 32;
    // Every reply carries the window the message was addressed to.
    e.xclient.data.l[0] = long(C.window);
    e.xclient.data.l[1] = L1;
    e.xclient.data.l[2] = L2;
    e.xclient.data.l[3] = L3;
    e.xclient.data.l[4] = L4;
    XSendEvent(FDpy, To, False, NoEventMask, &e);
    XFlush(FDpy);
  };
  Window source = Window(C.data.l[0]);
  if (C.message_type == A->XdndEnter) {
    FXdndSource = source;
    FXdndWindow = C.window;
    FXdndAccept = false;
    std::vector<Atom> types;
    // Bit 0 of Enter's flags means the source has more than three types, listed in its
    // XdndTypeList property; otherwise the types are the three in the message.
    if (C.data.l[1] & 1) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(FDpy, source, A->XdndTypeList, 0, 1024, False, XA_ATOM, &type, &format, &items, &after,
                             &data) == Success &&
          data) {
        if (format == 32) types.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items);
        XFree(data);
      }
    } else {
      for (int i = 2; i < 5; ++i) types.push_back(Atom(C.data.l[i]));
    }
    FXdndAccept = std::find(types.begin(), types.end(), A->URI_LIST) != types.end();
  } else if (C.message_type == A->XdndPosition && source == FXdndSource) {
    // The point comes packed, x in the high 16 bits and y in the low; the int16 casts restore
    // negative coordinates: 0xFFFE0010 gives (-2, 16).
    FXdndPos = TPoint(int((C.data.l[2] >> 16) & 0xFFFF), int(C.data.l[2] & 0xFFFF));
    FXdndPos = TPoint(std::int16_t(FXdndPos.X), std::int16_t(FXdndPos.Y));
    bool accept = FXdndAccept && AcceptsFiles(FXdndPos);
    // Bit 1: keep sending positions, the answer depends on the point.
    send(source, A->XdndStatus, (accept ? 1 : 0) | 2, 0, 0, accept ? long(A->XdndActionCopy) : 0);
  } else if (C.message_type == A->XdndLeave && source == FXdndSource) {
    FXdndSource = 0;
  } else if (C.message_type == A->XdndDrop && source == FXdndSource) {
    // A drop where files are not accepted is finished at once as refused.
    if (!FXdndAccept || !AcceptsFiles(FXdndPos)) {
      FinishXdnd(false);
      return;
    }
    // Converted onto the window that got the drop, with the drop's timestamp; the result comes as
    // SelectionNotify.
    XConvertSelection(FDpy, A->XdndSelection, A->URI_LIST, A->KW_SELECTION, C.window, Time(C.data.l[2]));
    XFlush(FDpy);
  }
}

void TX11Driver::FinishXdnd(bool Accepted) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = FDpy;
  e.xclient.window = FXdndSource;
  e.xclient.message_type = A->XdndFinished;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(FXdndWindow);
  e.xclient.data.l[1] = Accepted ? 1 : 0;
  e.xclient.data.l[2] = Accepted ? long(A->XdndActionCopy) : 0;
  XSendEvent(FDpy, FXdndSource, False, NoEventMask, &e);
  XFlush(FDpy);
  // Clearing the source ends the drag; later messages from it are ignored.
  FXdndSource = 0;
}

// ---- tray -----------------------------------------------------------------------------------

bool TX11Driver::TrayIcon(int Action, HWND Wnd, UINT Id, const std::string& Tip) {
  // Icons are identified by window and id together.
  auto it = std::find_if(FTray.begin(), FTray.end(), [&](auto& t) { return t.Wnd == Wnd && t.Id == Id; });
  switch (Action) {
    case NIM_ADD: {
      if (it != FTray.end()) return false;
      Window tray = XGetSelectionOwner(FDpy, A->TRAY_S);
      if (tray == None) return false;  // no system tray runs on this screen
      XSetWindowAttributes wa{};
      wa.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
      wa.background_pixel = BlackPixel(FDpy, FScreen);
      // Each icon is its own 22x22 window, docked by the tray.
      Window x = XCreateWindow(FDpy, FRoot, 0, 0, 22, 22, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWEventMask | CWBackPixel, &wa);
      long info[2] = {0, 1};  // XEmbed version 0, mapped
      XChangeProperty(FDpy, x, A->XEMBED_INFO, A->XEMBED_INFO, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(info), 2);
      // The tip is stored as the window's name.
      XStoreName(FDpy, x, Tip.c_str());
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = tray;
      e.xclient.message_type = A->TRAY_OPCODE;
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(FLastTime ? FLastTime : CurrentTime);
      e.xclient.data.l[1] = 0;  // dock request
      e.xclient.data.l[2] = long(x);
      XSendEvent(FDpy, tray, False, NoEventMask, &e);
      XFlush(FDpy);
      // Recorded so later calls and the destructor find its X window.
      FTray.push_back({Wnd, Id, x, Tip});
      return true;
    }
    case NIM_MODIFY:
      if (it == FTray.end()) return false;
      it->Tip = Tip;
      XStoreName(FDpy, it->X, Tip.c_str());
      XFlush(FDpy);
      return true;
    case NIM_DELETE:
      if (it == FTray.end()) return false;
      // Destroying the embedded window removes the icon.
      XDestroyWindow(FDpy, it->X);
      FTray.erase(it);
      XFlush(FDpy);
      return true;
  }
  return false;
}

}  // namespace kw
