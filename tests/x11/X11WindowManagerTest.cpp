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

namespace kw::test {
namespace {

struct TMode {
  const char* Name;
  bool Wm, Compositor;
};

const TMode kModes[] = {{"Bare", false, false}, {"Openbox", true, false}, {"Xcompmgr", false, true}};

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
constexpr int kFooterHeight = 30;

struct TForm {
  HWND Wnd = nullptr, Footer = nullptr, Button = nullptr;
  std::vector<WPARAM> SizeKinds;
  int ButtonPresses = 0;
};
TForm* gForm = nullptr;

LRESULT FormProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_SIZE:
      if (gForm && Wnd == gForm->Wnd) {
        gForm->SizeKinds.push_back(W);
        if (gForm->Footer) MoveWindow(gForm->Footer, 0, HIWORD(L) - kFooterHeight, LOWORD(L), kFooterHeight, TRUE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (gForm && Wnd == gForm->Button) ++gForm->ButtonPresses;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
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

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class X11Wm : public ::testing::TestWithParam<TMode> {
 protected:
  void SetUp() override {
    TXServer* s = Server();
    if (!s) GTEST_SKIP() << "Xvfb cannot start here";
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
    XSync(Peer, False);
    PumpUntil([] { return false; }, 250);
  }

  void MakeForm(TRect R, DWORD Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    gForm = &Form;
    Form.Wnd =
        CreateWindowEx(0, "X11WmTest", "form", Style & ~WS_VISIBLE, R.Left, R.Top, R.Width(), R.Height(), nullptr);
    Form.Footer = CreateWindowEx(0, "X11WmTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Form.Wnd);
    Form.Button = CreateWindowEx(0, "X11WmTest", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 30, Form.Wnd);
    RECT c;
    GetClientRect(Form.Wnd, c);
    MoveWindow(Form.Footer, 0, c.Bottom - kFooterHeight, c.Right, kFooterHeight, TRUE);
    if (Style & WS_VISIBLE) ShowWindow(Form.Wnd, SW_SHOWNORMAL);
    ASSERT_TRUE(PumpUntil([&] { return Viewable() && Consistent(); })) << Describe();
  }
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
    POINT bottom{0, c.Bottom};
    ClientToScreen(Form.Wnd, bottom);
    return g && *g == r && f.Bottom == bottom.Y && f.Width() == c.Width();
  }

  // The window's pixels as the screen has them.
  std::vector<std::uint32_t> ScreenArea(TRect R) {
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
    TRect area = IntersectRect(r, screen);
    Settle();
    auto before = ScreenArea(area);
    RedrawWindow(Form.Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    auto after = ScreenArea(area);
    if (before.size() != after.size()) return ::testing::AssertionFailure() << "screen read failed";
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
      if (before[i] != after[i] && !differ++) first = i;
    if (!differ) return ::testing::AssertionSuccess();
    int w = area.Width();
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
    XSendEvent(Peer, Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(Peer);
  }
  void SetMaximized(bool Max) {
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
    XMoveResizeWindow(Peer, Drv->XWindowOf(Form.Wnd), c.To.Left, c.To.Top, unsigned(c.To.Width()),
                      unsigned(c.To.Height()));
    XFlush(Peer);
    RECT r;
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(Form.Wnd, r);
      return r == c.To && Consistent();
    })) << "core "
        << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    if (c.To.Width() != 400) {
      EXPECT_FALSE(Form.SizeKinds.empty());
    }
    for (WPARAM k : Form.SizeKinds) EXPECT_EQ(k, WPARAM(SIZE_RESTORED));
    EXPECT_TRUE(ShowsAFreshPaint());
  }
}

TEST_P(X11Wm, ClickAfterAnExternalMoveLandsOnTheControlUnderThePointer) {
  MakeForm({100, 100, 500, 400});
  XMoveWindow(Peer, Drv->XWindowOf(Form.Wnd), 420, 260);
  XFlush(Peer);
  ASSERT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(Form.Wnd, r);
    return r.Left == 420 && r.Top == 260 && Consistent();
  }));
  RECT b;
  GetWindowRect(Form.Button, b);
  XTestFakeMotionEvent(Peer, -1, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, CurrentTime);
  XTestFakeButtonEvent(Peer, 1, True, CurrentTime);
  XTestFakeButtonEvent(Peer, 1, False, CurrentTime);
  XSync(Peer, False);
  EXPECT_TRUE(PumpUntil([&] { return Form.ButtonPresses == 1; }));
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
    Settle();
    EXPECT_FALSE(IsZoomed(Form.Wnd));
    EXPECT_TRUE(Consistent());
  }

  // Iconify as a taskbar does (WM_CHANGE_STATE); without a window manager, by unmapping.
  Form.SizeKinds.clear();
  Window x = Drv->XWindowOf(Form.Wnd);
  if (wm)
    SendToRoot(x, "WM_CHANGE_STATE", IconicState);
  else
    XUnmapWindow(Peer, x), XFlush(Peer);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(Form.Wnd) && !Viewable(); }));
  EXPECT_EQ(Form.SizeKinds.back(), WPARAM(SIZE_MINIMIZED));
  EXPECT_EQ(XGeometry(), normal) << "the parking place is the core's own";

  // Restored as a taskbar does (_NET_ACTIVE_WINDOW); without a window manager, by mapping.
  if (wm)
    SendToRoot(x, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  else
    XMapWindow(Peer, x), XFlush(Peer);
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
  SendMessage(Form.Wnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !Viewable(); }));
  Settle();
  EXPECT_TRUE(IsIconic(Form.Wnd));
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

INSTANTIATE_TEST_SUITE_P(X, X11Wm, ::testing::ValuesIn(kModes), ModeName);

}  // namespace
}  // namespace kw::test
