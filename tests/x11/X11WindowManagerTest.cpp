// The X11 driver when someone else acts on its windows: a second client moves, sizes,
// maximizes, iconifies and restores them, on a bare server, under a window manager
// (openbox) and under a compositing manager; and what the desktop reads from our windows.
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as Bool and None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "tests/x11/XServer.h"
#include "tests/x11/XSettingsBlob.h"

namespace kw::test {
namespace {

// One environment for the suite: whether a window manager runs and whether a compositing manager
// runs.
struct TMode {
  const char* Name;
  bool Wm, Compositor;
};

// Every TEST_P runs once per mode; no mode combines a window manager with a compositor.
const TMode kModes[] = {{"Bare", false, false}, {"Openbox", true, false}, {"Xcompmgr", false, true}};

// Same lazy, single-attempt server as the driver tests: once a start fails, every test skips.
TXServer* gServer = nullptr;
bool gServerTried = false;

TXServer* Server() {
  if (!gServerTried) {
    gServerTried = true;
    auto* s = new TXServer;
    if (s->Start())
      gServer = s;
    else
      std::fprintf(stderr, "%s\n", s->Error().c_str()), delete s;
  }
  return gServer;
}

// Deletes the shared server after the last test has finished.
class TServerEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    delete gServer;
    gServer = nullptr;
  }
};
const auto* const gEnd = ::testing::AddGlobalTestEnvironment(new TServerEnd);

// The form: a green client with a blue footer kept at the bottom by WM_SIZE, and a red
// button child whose presses are counted.
constexpr COLORREF kClient = RGB(0, 160, 0), kFooter = RGB(0, 0, 200), kButton = RGB(200, 0, 0);
// Footer height in pixels, kept at the bottom of the client area by WM_SIZE.
constexpr int kFooterHeight = 30;

// Handles of the form and its two children, plus what FormProc records: the wParam of every
// WM_SIZE of the form, in order, and the number of presses on the button.
struct TForm {
  HWND Wnd = nullptr, Footer = nullptr, Button = nullptr;
  std::vector<WPARAM> SizeKinds;
  int ButtonPresses = 0;
};
// Set by MakeForm and cleared in TearDown. FormProc checks it because windows made without a form,
// such as those of the property tests, use the same class.
TForm* gForm = nullptr;

LRESULT FormProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_SIZE:
      if (gForm && Wnd == gForm->Wnd) {
        // Kept in order so tests can check the last kind: restored, maximized or minimized.
        gForm->SizeKinds.push_back(W);
        // LOWORD and HIWORD are the new client width and height, so a 300-high client puts the
        // footer at y 270 across the full width. Skipped while the footer does not exist yet.
        if (gForm->Footer) MoveWindow(gForm->Footer, 0, HIWORD(L) - kFooterHeight, LOWORD(L), kFooterHeight, TRUE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (gForm && Wnd == gForm->Button) ++gForm->ButtonPresses;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
      // Footer blue, button red, and every other window of the class green; with no form, all are
      // green.
      COLORREF c = !gForm ? kClient : Wnd == gForm->Footer ? kFooter : Wnd == gForm->Button ? kButton : kClient;
      RECT rc;
      GetClientRect(Wnd, rc);
      HBRUSH b = CreateSolidBrush(c);
      FillRect(dc, rc, b);
      DeleteObject(b);
      EndPaint(Wnd, ps);
      return 0;
    }
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

// Keeps X errors from Peer's requests about vanished windows from ending the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class X11Wm : public ::testing::TestWithParam<TMode> {
 protected:
  // The mode is applied to the shared server before the driver connects. The driver must then
  // report the window manager state the mode asks for.
  void SetUp() override {
    TXServer* s = Server();
    if (!s) {
      KW_SKIP_WITHOUT_X("Xvfb cannot start here");
    }
    ASSERT_TRUE(s->SetCompositor(GetParam().Compositor));
    ASSERT_TRUE(s->SetWindowManager(GetParam().Wm)) << "openbox did not start";
    Drv = std::make_unique<TX11Driver>(s->Name());
    Scope.emplace(Drv.get());
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "X11WmTest";
    RegisterClass(wc);
    Peer = XOpenDisplay(s->Name().c_str());
    ASSERT_NE(Peer, nullptr);
    XSetErrorHandler(IgnoreErrors);
    Root = DefaultRootWindow(Peer);
    ASSERT_EQ(Drv->HasWindowManager(), GetParam().Wm);
  }
  // gForm is cleared before the windows are destroyed, so their last messages no longer touch the
  // finished test's form.
  void TearDown() override {
    gForm = nullptr;
    if (Scope) {
      for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
      Scope.reset();
    }
    Drv.reset();
    if (Peer) XCloseDisplay(Peer);
  }

  void Pump() {
    MSG m;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  // Same loop as in the driver tests, with a 4000 ms default.
  bool PumpUntil(const std::function<bool()>& Pred, int TimeoutMs = 4000) {
    std::uint64_t end = NowMs() + std::uint64_t(TimeoutMs);
    for (;;) {
      Pump();
      if (Pred()) return true;
      if (NowMs() > end) return false;
      Drv->WaitEvents(Drv->Now() + 10);
    }
  }
  // Lets the server, the window manager and the compositor finish what they were doing.
  void Settle() {
    // XSync first, so Peer's own requests have reached the server. The always-false predicate
    // makes the pump run for the full 250 ms.
    XSync(Peer, False);
    PumpUntil([] { return false; }, 250);
  }

  void MakeForm(TRect R, DWORD Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    gForm = &Form;
    // Created hidden, so the children and the footer are placed before the first map; visibility
    // comes later through ShowWindow.
    Form.Wnd =
        CreateWindowEx(0, "X11WmTest", "form", Style & ~WS_VISIBLE, R.Left, R.Top, R.Width(), R.Height(), nullptr);
    Form.Footer = CreateWindowEx(0, "X11WmTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Form.Wnd);
    Form.Button = CreateWindowEx(0, "X11WmTest", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 30, Form.Wnd);
    RECT c;
    GetClientRect(Form.Wnd, c);
    // The footer is placed explicitly here because any WM_SIZE sent before it existed left it
    // unplaced; later size changes go through FormProc.
    MoveWindow(Form.Footer, 0, c.Bottom - kFooterHeight, c.Right, kFooterHeight, TRUE);
    if (Style & WS_VISIBLE) ShowWindow(Form.Wnd, SW_SHOWNORMAL);
    // Describe is evaluated only when the wait fails and prints both views of the form.
    ASSERT_TRUE(PumpUntil([&] { return Viewable() && Consistent(); })) << Describe();
  }
  // Diagnostic text built from the X rectangle, the core and footer rectangles, mapped and zoomed
  // state, and the map state of the X parent. The parent is the root on a bare server and differs
  // from it once a window manager has reparented the window.
  std::string Describe() {
    auto g = XGeometry();
    RECT r, f;
    GetWindowRect(Form.Wnd, r);
    GetWindowRect(Form.Footer, f);
    auto str = [](TRect R) {
      return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
             std::to_string(R.Bottom);
    };
    Window x = Drv->XWindowOf(Form.Wnd), root, parent, *kids = nullptr;
    unsigned nk = 0;
    XQueryTree(Peer, x, &root, &parent, &kids, &nk);
    if (kids) XFree(kids);
    XWindowAttributes a{};
    XGetWindowAttributes(Peer, x, &a);
    XWindowAttributes pa{};
    XGetWindowAttributes(Peer, parent, &pa);
    return "X " + (g ? str(*g) : "none") + " core " + str(r) + " footer " + str(f) +
           (Viewable() ? " viewable" : " unmapped") + (IsZoomed(Form.Wnd) ? " zoomed" : "") + " state " +
           std::to_string(a.map_state) + " parent " + (parent == Root ? "root" : std::to_string(pa.map_state));
  }

  // Root-relative rectangle of the form's X window whether or not it is mapped, so it also reports
  // where an iconified window stays. Returns nullopt when the window does not exist.
  std::optional<TRect> XGeometry() {
    Window x = Drv->XWindowOf(Form.Wnd);
    XWindowAttributes a;
    if (!x || !XGetWindowAttributes(Peer, x, &a)) return std::nullopt;
    Window child;
    int rx, ry;
    XTranslateCoordinates(Peer, x, Root, 0, 0, &rx, &ry, &child);
    return Bounds(rx, ry, a.width, a.height);
  }
  bool Viewable() {
    XWindowAttributes a;
    Window x = Drv->XWindowOf(Form.Wnd);
    return x && XGetWindowAttributes(Peer, x, &a) && a.map_state == IsViewable;
  }
  // The core's rectangle is the X geometry, and the footer sits at the bottom of the client.
  bool Consistent() {
    auto g = XGeometry();
    RECT r, c, f;
    GetWindowRect(Form.Wnd, r);
    GetClientRect(Form.Wnd, c);
    GetWindowRect(Form.Footer, f);
    // The client area's bottom edge in screen coordinates. The footer's bottom must equal it, and
    // the footer must be as wide as the client.
    POINT bottom{0, c.Bottom};
    ClientToScreen(Form.Wnd, bottom);
    return g && *g == r && f.Bottom == bottom.Y && f.Width() == c.Width();
  }

  // The window's pixels as the screen has them.
  std::vector<std::uint32_t> ScreenArea(TRect R) {
    // Pixels are in row-major order at index y * width + x. Empty when XGetImage fails.
    std::vector<std::uint32_t> out;
    XImage* img = XGetImage(Peer, Root, R.Left, R.Top, unsigned(R.Width()), unsigned(R.Height()), AllPlanes, ZPixmap);
    if (!img) return out;
    for (int y = 0; y < R.Height(); ++y)
      for (int x = 0; x < R.Width(); ++x) out.push_back(std::uint32_t(XGetPixel(img, x, y) & 0xFFFFFF));
    XDestroyImage(img);
    return out;
  }
  // What is on the screen now is what a full repaint of the window gives.
  ::testing::AssertionResult ShowsAFreshPaint() {
    RECT r;
    GetWindowRect(Form.Wnd, r);
    TRect screen(0, 0, DisplayWidth(Peer, 0), DisplayHeight(Peer, 0));
    // Clipped to the screen because XGetImage on the root cannot read past its edges, and a
    // maximized or moved window may reach beyond them.
    TRect area = IntersectRect(r, screen);
    Settle();
    auto before = ScreenArea(area);
    // Forces an immediate full repaint of the frame, background and children. Any pixel that
    // changes shows the screen had held something other than what the window draws.
    RedrawWindow(Form.Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    auto after = ScreenArea(area);
    if (before.size() != after.size()) return ::testing::AssertionFailure() << "screen read failed";
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i] && !differ++) first = i;
    if (!differ) return ::testing::AssertionSuccess();
    int w = area.Width();
    // The first differing index is turned back into a screen point: in a 400-pixel-wide area,
    // index 805 is at (Left + 5, Top + 2).
    return ::testing::AssertionFailure() << differ << " pixels were stale, first at " << area.Left + int(first) % w
                                         << "," << area.Top + int(first) / w << ": " << std::hex << before[first]
                                         << " instead of " << after[first];
  }

  // Requests of the second client, the way wmctrl and taskbars make them.
  void SendToRoot(Window W, const char* Type, long L0, long L1 = 0, long L2 = 0, long L3 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = W;
    e.xclient.message_type = XInternAtom(Peer, Type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = L0;
    e.xclient.data.l[1] = L1;
    e.xclient.data.l[2] = L2;
    e.xclient.data.l[3] = L3;
    // Sent to the root with the substructure masks, which is how a window manager receives such
    // requests; without a window manager nobody acts on them.
    XSendEvent(Peer, Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(Peer);
  }
  void SetMaximized(bool Max) {
    // _NET_WM_STATE with action 1 adds both maximized states and 0 removes them. The final 2 marks
    // the request as coming from a pager or taskbar.
    SendToRoot(Drv->XWindowOf(Form.Wnd), "_NET_WM_STATE", Max ? 1 : 0,
               long(XInternAtom(Peer, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
               long(XInternAtom(Peer, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2);
  }

  TForm Form;
  std::unique_ptr<TX11Driver> Drv;
  std::optional<TWinSystemScope> Scope;
  Display* Peer = nullptr;
  Window Root = 0;
};

std::string ModeName(const ::testing::TestParamInfo<TMode>& I) { return I.param.Name; }

// ---- geometry --------------------------------------------------------------------------------

TEST_P(X11Wm, ExternalMovesAndSizesReachTheCore) {
  MakeForm({100, 100, 500, 400});
  struct TCase {
    const char* Name;
    TRect To;
  } cases[] = {
      {"Move", {300, 150, 700, 450}},
      {"Grow", {300, 150, 900, 650}},
      {"ShrinkAndMove", {50, 60, 330, 260}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Form.SizeKinds.clear();
    // Peer configures the driver's X window directly; under a window manager this becomes a
    // configure request that the manager carries out.
    XMoveResizeWindow(Peer, Drv->XWindowOf(Form.Wnd), c.To.Left, c.To.Top, unsigned(c.To.Width()),
                      unsigned(c.To.Height()));
    XFlush(Peer);
    RECT r;
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(Form.Wnd, r);
      return r == c.To && Consistent();
    })) << "core "
        << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    // The Move case keeps the width at 400 and so is not required to produce a WM_SIZE; the other
    // cases change the width and must.
    if (c.To.Width() != 400) {
      EXPECT_FALSE(Form.SizeKinds.empty());
    }
    // A move or size from outside never makes the form maximized or minimized.
    for (WPARAM k : Form.SizeKinds) EXPECT_EQ(k, WPARAM(SIZE_RESTORED));
    EXPECT_TRUE(ShowsAFreshPaint());
  }
}

TEST_P(X11Wm, ClickAfterAnExternalMoveLandsOnTheControlUnderThePointer) {
  MakeForm({100, 100, 500, 400});
  Settle();  // the window manager has finished taking the window on
  XMoveWindow(Peer, Drv->XWindowOf(Form.Wnd), 420, 260);
  XFlush(Peer);
  ASSERT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(Form.Wnd, r);
    return r.Left == 420 && r.Top == 260 && Consistent();
  })) << Describe();
  RECT b;
  GetWindowRect(Form.Button, b);
  // Centre of the button in screen coordinates after the move. The press must reach the button
  // exactly once.
  XTestFakeMotionEvent(Peer, -1, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, CurrentTime);
  XTestFakeButtonEvent(Peer, 1, True, CurrentTime);
  XTestFakeButtonEvent(Peer, 1, False, CurrentTime);
  XSync(Peer, False);
  EXPECT_TRUE(PumpUntil([&] { return Form.ButtonPresses == 1; }));
}

// Shrunk from outside until the children cross the client edge, down to the smallest size:
// the frame is painted over them and nothing in it is left black.
TEST_P(X11Wm, ShrunkWindowHasNoBlackInItsFrame) {
  MakeForm({100, 100, 500, 400});
  const int minW = GetSystemMetrics(SM_CXMINTRACK), minH = GetSystemMetrics(SM_CYMINTRACK);
  // First 90x60, small enough for the footer and the button to cross the client edge, then the
  // smallest tracking size.
  const TRect sizes[] = {{100, 100, 190, 160}, {100, 100, 100 + minW, 100 + minH}};
  for (auto& to : sizes) {
    SCOPED_TRACE(to.Width());
    XMoveResizeWindow(Peer, Drv->XWindowOf(Form.Wnd), to.Left, to.Top, unsigned(to.Width()), unsigned(to.Height()));
    XFlush(Peer);
    // A window manager holds the window to its minimum size hint; the core follows either.
    RECT at{};
    ASSERT_TRUE(PumpUntil([&] {
      GetWindowRect(Form.Wnd, at);
      // Only the height is compared exactly. The width may be held up by a window manager's
      // minimum but must have shrunk below 400.
      return at.Height() == to.Height() && at.Width() < 400 && Consistent();
    })) << Describe();
    Settle();
    GetWindowRect(Form.Wnd, at);
    RECT client{};
    GetClientRect(Form.Wnd, client);
    POINT origin{0, 0};
    ClientToScreen(Form.Wnd, origin);
    const TRect clientOnScreen = Bounds(origin.X, origin.Y, client.Width(), client.Height());
    auto px = ScreenArea(at);
    // Counts zero pixels that lie outside the client rectangle, that is, black in the frame.
    int black = 0;
    for (int y = 0; y < at.Height(); ++y)
      for (int x = 0; x < at.Width(); ++x)
        if (!clientOnScreen.Contains({at.Left + x, at.Top + y}) && px[std::size_t(y * at.Width() + x)] == 0) ++black;
    EXPECT_EQ(black, 0) << "black frame pixels";
    EXPECT_TRUE(ShowsAFreshPaint());
  }
}

// Maximize, iconify and restore by the second client. Without a window manager nobody acts
// on those requests, and the core must not believe otherwise.
TEST_P(X11Wm, MaximizeIconifyAndRestoreFromOutside) {
  const bool wm = GetParam().Wm;
  MakeForm({100, 100, 500, 400});
  const TRect normal(100, 100, 500, 400);

  Form.SizeKinds.clear();
  SetMaximized(true);
  if (wm) {
    // With a window manager the request takes effect. The form is zoomed, wider than before, and
    // its last WM_SIZE says maximized. Un-maximizing must return it exactly to the normal
    // rectangle with a restored WM_SIZE.
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(Form.Wnd) && Consistent(); }));
    RECT r;
    GetWindowRect(Form.Wnd, r);
    EXPECT_GT(r.Width(), normal.Width());
    ASSERT_FALSE(Form.SizeKinds.empty());
    EXPECT_EQ(Form.SizeKinds.back(), WPARAM(SIZE_MAXIMIZED));
    EXPECT_TRUE(ShowsAFreshPaint());
    SetMaximized(false);
    ASSERT_TRUE(PumpUntil([&] {
      GetWindowRect(Form.Wnd, r);
      return !IsZoomed(Form.Wnd) && r == normal && Consistent();
    })) << Describe();
    EXPECT_EQ(Form.SizeKinds.back(), WPARAM(SIZE_RESTORED));
  } else {
    // Settle leaves time for any reaction to arrive before the core is checked.
    Settle();
    EXPECT_FALSE(IsZoomed(Form.Wnd));
    EXPECT_TRUE(Consistent());
  }

  // Iconify as a taskbar does (WM_CHANGE_STATE); without a window manager, by unmapping.
  Form.SizeKinds.clear();
  Window x = Drv->XWindowOf(Form.Wnd);
  // IconicState in l[0] of WM_CHANGE_STATE asks the window manager to iconify; on a bare server
  // Peer unmaps the window itself.
  if (wm)
    SendToRoot(x, "WM_CHANGE_STATE", IconicState);
  else
    XUnmapWindow(Peer, x), XFlush(Peer);
  // Both views must agree: the core is iconic and the X window is unmapped.
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(Form.Wnd) && !Viewable(); }));
  EXPECT_EQ(Form.SizeKinds.back(), WPARAM(SIZE_MINIMIZED));
  EXPECT_EQ(XGeometry(), normal) << "the parking place is the core's own";

  // Restored as a taskbar does (_NET_ACTIVE_WINDOW); without a window manager, by mapping.
  if (wm)
    SendToRoot(x, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  else
    XMapWindow(Peer, x), XFlush(Peer);
  // Restored by _NET_ACTIVE_WINDOW with source 2, as a pager or taskbar sends it, or by a plain
  // map. The form must return to its normal rectangle, repainted.
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(Form.Wnd) && Viewable() && Consistent(); }));
  RECT r;
  GetWindowRect(Form.Wnd, r);
  EXPECT_EQ(r, normal);
  EXPECT_TRUE(ShowsAFreshPaint());
}

// The application's own caption buttons: the X window is never parked off the screen, and
// the window manager learns of the state.
TEST_P(X11Wm, OwnMinimizeAndMaximizeKeepTheXWindowOnTheScreen) {
  MakeForm({100, 100, 500, 400});
  Window x = Drv->XWindowOf(Form.Wnd);
  // Minimize through the core's own system command rather than from outside.
  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Viewable(); }));
  Settle();
  EXPECT_TRUE(IsIconic(Form.Wnd));
  // While minimized, the X window keeps its normal rectangle: it is unmapped, not moved.
  EXPECT_EQ(XGeometry(), TRect(100, 100, 500, 400));
  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(PumpUntil([&] { return Viewable() && Consistent(); }));
  EXPECT_FALSE(IsIconic(Form.Wnd));
  EXPECT_TRUE(ShowsAFreshPaint());

  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(Form.Wnd) && Consistent(); }));
  Settle();
  EXPECT_TRUE(IsZoomed(Form.Wnd)) << "the window manager's answer must not undo it";
  EXPECT_TRUE(Consistent());
  if (GetParam().Wm) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    int found = 0;
    // Reads up to 64 atoms of _NET_WM_STATE. found counts the two maximized atoms, so both must be
    // present.
    XGetWindowProperty(Peer, x, XInternAtom(Peer, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format, &n,
                       &after, &data);
    for (unsigned long i = 0; data && i < n; ++i) {
      Atom a = reinterpret_cast<Atom*>(data)[i];
      found += a == XInternAtom(Peer, "_NET_WM_STATE_MAXIMIZED_VERT", False) ||
               a == XInternAtom(Peer, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    }
    if (data) XFree(data);
    EXPECT_EQ(found, 2);
  }
  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(Form.Wnd, r);
    return !IsZoomed(Form.Wnd) && r == TRect(100, 100, 500, 400) && Consistent();
  }));
  Settle();
  EXPECT_FALSE(IsZoomed(Form.Wnd));
  EXPECT_TRUE(Consistent());
}

// ---- what the desktop reads from our windows ------------------------------------------------

struct TProp {
  Atom Type = 0;
  int Format = 0;
  std::vector<unsigned long> Longs;
  std::string Bytes;
};

// Reads up to 1 << 20 32-bit units of any type. Xlib returns format 32 data as an array of C long,
// so items are copied as unsigned long. The TProp stays empty when the property is missing.
TProp ReadProp(Display* D, Window W, const char* Name) {
  TProp p;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(D, W, XInternAtom(D, Name, False), 0, 1 << 20, False, AnyPropertyType, &p.Type, &p.Format, &n,
                         &after, &data) == Success &&
      data) {
    if (p.Format == 8) p.Bytes.assign(reinterpret_cast<char*>(data), n);
    if (p.Format == 32)
      p.Longs.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
    XFree(data);
  }
  return p;
}

TEST_P(X11Wm, NamesClassAndClientMachineAreWhatDesktopToolsRead) {
  struct TCase {
    const char* Title;
    const char* WmNameType;  // Latin-1 fits STRING; the rest is compound text
  } cases[] = {{"Grüße", "STRING"}, {"Grüße, 世界, Привет", "COMPOUND_TEXT"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Title);
    HWND h = CreateWindowEx(0, "X11WmTest", c.Title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr);
    // Waits until the driver has made the X window, then Syncs so that its name properties are on
    // the server.
    ASSERT_TRUE(PumpUntil([&] { return Drv->XWindowOf(h) != 0; }));
    Drv->Sync();
    Window x = Drv->XWindowOf(h);
    EXPECT_EQ(ReadProp(Peer, x, "_NET_WM_NAME").Bytes, c.Title);
    XTextProperty tp{};
    // WM_NAME is checked apart from _NET_WM_NAME: its encoding atom and its text, converted back
    // to UTF-8, must both match.
    ASSERT_TRUE(XGetWMName(Peer, x, &tp));
    char* typeName = XGetAtomName(Peer, tp.encoding);
    EXPECT_STREQ(typeName, c.WmNameType);
    XFree(typeName);
    char** list = nullptr;
    int n = 0;
    // Returns Success or a count of unconvertible characters, and a negative value on error.
    ASSERT_GE(Xutf8TextPropertyToTextList(Peer, &tp, &list, &n), Success);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(list[0], c.Title);
    XFreeStringList(list);
    XFree(tp.value);
    DestroyWindow(h);
  }
  HWND h = CreateWindowEx(0, "X11WmTest", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Drv->XWindowOf(h) != 0; }));
  Drv->Sync();
  Window x = Drv->XWindowOf(h);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  // WM_CLIENT_MACHINE must equal the host name returned by gethostname.
  EXPECT_EQ(ReadProp(Peer, x, "WM_CLIENT_MACHINE").Bytes, host);
  auto cls = ReadProp(Peer, x, "WM_CLASS").Bytes;
  // Two NUL-terminated strings, instance then class, each 11 characters plus a NUL: 24 bytes.
  EXPECT_EQ(cls, std::string("kw_test_x11\0Kw_test_x11\0", 24)) << "named after the program";
  SetApplicationIdentity("gallery", "KwSkinGallery");
  Drv->Sync();
  // SetApplicationIdentity changes WM_CLASS on an existing window: "gallery" and "KwSkinGallery"
  // with their NULs make 22 bytes.
  EXPECT_EQ(ReadProp(Peer, x, "WM_CLASS").Bytes, std::string("gallery\0KwSkinGallery\0", 22));
}

TEST_P(X11Wm, SizeHintsIconAndWindowTypes) {
  // Reads WM_NORMAL_HINTS; its flags tell which fields were set.
  auto hints = [&](HWND H) {
    XSizeHints sh{};
    long supplied;
    XGetWMNormalHints(Peer, Drv->XWindowOf(H), &sh, &supplied);
    return sh;
  };
  // WS_CAPTION without a sizing frame, so the hints pin both the minimum and the maximum to the
  // window's size.
  HWND fixed = CreateWindowEx(0, "X11WmTest", "fixed", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50, 320, 240, nullptr);
  HWND sizeable =
      CreateWindowEx(0, "X11WmTest", "sizeable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 320, 240, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Drv->XWindowOf(fixed) && Drv->XWindowOf(sizeable); }));
  Drv->Sync();
  XSizeHints f = hints(fixed), s = hints(sizeable);
  EXPECT_TRUE((f.flags & PMinSize) && (f.flags & PMaxSize));
  EXPECT_EQ(TRect(f.min_width, f.min_height, f.max_width, f.max_height), TRect(320, 240, 320, 240))
      << "the window manager cannot resize a form without a sizing frame";
  // The sizable form gets a minimum below its size and a maximum above it.
  EXPECT_GT(s.min_width, 0);
  EXPECT_LT(s.min_width, 320);
  EXPECT_GT(s.max_width, 320);
  // The application resizes its fixed form: the hints follow, or a window manager would
  // hold it at the old size.
  MoveWindow(fixed, 50, 50, 400, 260, TRUE);
  Pump();
  Drv->Sync();
  f = hints(fixed);
  // After Sync, both the minimum and the maximum have moved to 400x260.
  EXPECT_EQ(TRect(f.min_width, f.min_height, f.max_width, f.max_height), TRect(400, 260, 400, 260));
  // The X window itself must reach the new size too.
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(Peer, Drv->XWindowOf(fixed), &a) && a.width == 400 && a.height == 260;
  }));

  // The application's icon, in two sizes, on every managed window.
  TBitmap32 small, big;
  small.SetSize(16, 16);
  // Each size gets its own colour, so each icon's pixels can be told apart in the property.
  small.Clear(0xFF102030);
  big.SetSize(32, 32);
  big.Clear(0x80405060);
  SetApplicationIcon({&small, &big});
  Drv->Sync();
  auto icon = ReadProp(Peer, Drv->XWindowOf(sizeable), "_NET_WM_ICON");
  // Per icon: width, height, then width*height ARGB pixels. That makes 2 + 256 + 2 + 1024 = 1284
  // items.
  ASSERT_EQ(icon.Longs.size(), std::size_t(2 + 16 * 16 + 2 + 32 * 32));
  EXPECT_EQ(icon.Longs[0], 16u);
  // Only the low 32 bits of each long carry a pixel. Index 2 is the first pixel of the 16x16 icon,
  // and index 258 is the width of the 32x32 one.
  EXPECT_EQ(icon.Longs[2] & 0xFFFFFFFFu, 0xFF102030u);
  EXPECT_EQ(icon.Longs[2 + 256], 32u);
  EXPECT_EQ(icon.Longs.back() & 0xFFFFFFFFu, 0x80405060u);

  // Window kinds, told by the application or judged from the styles.
  WNDCLASS wc;
  wc.lpfnWndProc = FormProc;
  // The menu cases use this class; the Hint case has the same styles but uses the test class and
  // no owner.
  wc.lpszClassName = "#32768";
  RegisterClass(wc);
  struct TKindCase {
    const char* Name;
    const char* Class;
    DWORD Style, ExStyle;
    bool Owned;
    TWindowKind Kind;
    const char* Type;
  } kinds[] = {
      {"Menu", "#32768", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, true, wkDefault, "POPUP_MENU"},
      {"DropDown", "#32768", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, true, wkDropdownMenu,
       "DROPDOWN_MENU"},
      {"Hint", "X11WmTest", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, false, wkDefault, "TOOLTIP"},
      {"Toast", "X11WmTest", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, false, wkNotification,
       "NOTIFICATION"},
      {"Dialog", "X11WmTest", WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, wkDefault, "DIALOG"},
      {"Palette", "X11WmTest", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, false, wkDefault, "UTILITY"},
      {"Main", "X11WmTest", WS_OVERLAPPEDWINDOW, 0, false, wkDefault, "NORMAL"},
  };
  for (auto& k : kinds) {
    SCOPED_TRACE(k.Name);
    // Made hidden and shown with SW_SHOWNA, which shows without activating; owned cases hang off
    // the sizable form.
    HWND h = CreateWindowEx(k.ExStyle, k.Class, k.Name, k.Style, 600, 400, 120, 80, k.Owned ? sizeable : nullptr);
    // An explicit kind replaces the type judged from the styles, as DropDown and Toast show
    // against Menu and Hint.
    SetWindowKind(h, k.Kind);
    ShowWindow(h, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return Drv->XWindowOf(h) != 0; }));
    Drv->Sync();
    auto t = ReadProp(Peer, Drv->XWindowOf(h), "_NET_WM_WINDOW_TYPE");
    // Exactly one type atom is expected.
    ASSERT_EQ(t.Longs.size(), 1u);
    char* name = XGetAtomName(Peer, Atom(t.Longs[0]));
    EXPECT_EQ(std::string(name), std::string("_NET_WM_WINDOW_TYPE_") + k.Type);
    XFree(name);
    DestroyWindow(h);
  }
}

// Panels reserve screen edges through the window manager's work area; when the window
// manager goes, its work area no longer counts.
TEST_P(X11Wm, WorkAreaFollowsTheWindowManager) {
  if (!GetParam().Wm) GTEST_SKIP() << "a work area needs a window manager";
  auto work = [&] {
    MONITORINFO mi;
    GetMonitorInfo(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTOPRIMARY), mi);
    return TRect(mi.rcWork);
  };
  const TRect screen(0, 0, DisplayWidth(Peer, 0), DisplayHeight(Peer, 0));
  // A bottom panel 40 pixels high.
  Window panel = XCreateSimpleWindow(Peer, Root, 0, screen.Bottom - 40, unsigned(screen.Width()), 40, 0, 0, 0);
  Atom dock = XInternAtom(Peer, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(Peer, panel, XInternAtom(Peer, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dock), 1);
  // Twelve values: the left, right, top and bottom widths, then start and end pairs for each side.
  // Bottom 40, spanning x 0 to width − 1.
  long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, screen.Width() - 1};
  XChangeProperty(Peer, panel, XInternAtom(Peer, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), 12);
  XMapWindow(Peer, panel);
  XFlush(Peer);
  // The core's work area must become the screen minus the bottom 40 pixels.
  EXPECT_TRUE(PumpUntil([&] { return work() == TRect(0, 0, screen.Right, screen.Bottom - 40); })) << work().Bottom;
  // A maximize fills the work area, not the panel.
  MakeForm({100, 100, 500, 400});
  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(Form.Wnd, r);
    return IsZoomed(Form.Wnd) && r.Bottom <= screen.Bottom - 40 && Consistent();
  })) << Describe();
  // Stops the window manager in mid-test; the next test's SetUp sets it again for its own mode.
  ASSERT_TRUE(Server()->SetWindowManager(false));
  // With the window manager gone, its work area no longer counts and the whole screen is the work
  // area.
  EXPECT_TRUE(PumpUntil([&] { return work() == screen; })) << work().Bottom;
  XDestroyWindow(Peer, panel);
  XFlush(Peer);
}

// The desktop's double-click time (XSETTINGS), read at start and followed when it changes.
TEST_P(X11Wm, DoubleClickTimeComesFromTheDesktopSettings) {
  // Unmapped window acting as the settings owner.
  Window manager = XCreateSimpleWindow(Peer, Root, 0, 0, 1, 1, 0, 0, 0);
  Atom settings = XInternAtom(Peer, "_XSETTINGS_SETTINGS", False);
  auto publish = [&](int Ms) {
    // Settings blob holding a theme name and the double-click time in milliseconds.
    std::string blob = TBlob(false).Str("Net/ThemeName", "Kw").Int("Net/DoubleClickTime", Ms).Bytes();
    XChangeProperty(Peer, manager, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(blob.data()), int(blob.size()));
    XFlush(Peer);
  };
  // The property is written before the selection is claimed, so a reader that finds the owner also
  // finds the value.
  publish(777);
  XSetSelectionOwner(Peer, XInternAtom(Peer, "_XSETTINGS_S0", False), manager, CurrentTime);
  XSync(Peer, False);
  // A driver that starts now reads it.
  Scope.reset();
  Drv = std::make_unique<TX11Driver>(Server()->Name());
  Scope.emplace(Drv.get());
  EXPECT_TRUE(PumpUntil([] { return GetDoubleClickTime() == 777; })) << GetDoubleClickTime();
  // Rewriting the property on the owner window alone must reach the running driver.
  publish(640);
  EXPECT_TRUE(PumpUntil([] { return GetDoubleClickTime() == 640; })) << GetDoubleClickTime();
  XDestroyWindow(Peer, manager);
  XSync(Peer, False);
}

// Three instances per TEST_P, named Bare, Openbox and Xcompmgr.
INSTANTIATE_TEST_SUITE_P(X, X11Wm, ::testing::ValuesIn(kModes), ModeName);

}  // namespace
}  // namespace kw::test
