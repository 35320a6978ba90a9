// The X11 driver on a private Xvfb, each case without and with a compositing manager: what
// reaches the screen, pointer input injected with XTest, the clipboard with another client,
// and file drops from an XDND source.
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as Bool and None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/codecs/PngImage.h"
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

// One server serves the whole program and is created on first use. gServerTried stops a failed
// start from being retried by every later test, so those tests all skip.
TXServer* gServer = nullptr;
bool gServerTried = false;

// Starts the server the first time a test asks and returns it, or null if it could not start. On
// failure the error text goes to stderr and the server object is deleted, so a null return is
// final for the whole run.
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

// Deletes the shared server once every test has finished, after all fixture TearDowns have closed
// their connections to it.
class TServerEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    delete gServer;
    gServer = nullptr;
  }
};
// Registering at static initialisation installs the environment before any test runs. gtest takes
// ownership of it, and the pointer is kept only so the call runs.
const auto* const gEnd = ::testing::AddGlobalTestEnvironment(new TServerEnd);

using THandler = std::function<std::optional<LRESULT>(HWND, WPARAM, LPARAM)>;
// Per-test message overrides keyed by window and message. A handler returning nullopt lets
// TestProc go on to its own paint or to DefWindowProc. Handlers capture test locals by reference,
// so TearDown clears the map.
std::map<std::pair<HWND, UINT>, THandler> gHandlers;
// Fill colour for each window made by Make; a window missing here gets BeginPaint and EndPaint but
// no fill.
std::map<HWND, COLORREF> gColours;

// Window procedure of the test class. An override from gHandlers wins when it returns a value.
// Otherwise WM_PAINT fills the client area with the window's recorded colour, and every other
// message goes to DefWindowProc.
LRESULT TestProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto it = gHandlers.find({Wnd, Msg});
  if (it != gHandlers.end())
    if (auto r = it->second(Wnd, W, L)) return *r;
  if (Msg == WM_PAINT) {
    auto c = gColours.find(Wnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, ps);
    if (c != gColours.end()) {
      RECT rc;
      GetClientRect(Wnd, rc);
      // The brush is made per paint and deleted right after FillRect, so no GDI object outlives
      // the message.
      HBRUSH b = CreateSolidBrush(c->second);
      FillRect(dc, rc, b);
      DeleteObject(b);
    }
    EndPaint(Wnd, ps);
    return 0;
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

// Installed on Peer so that requests about windows already gone, as in Geometry after
// DestroyWindow, fail quietly instead of reaching Xlib's default handler, which ends the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// 0xRRGGBB of a screen pixel.
std::uint32_t ToRgb(unsigned long P) { return std::uint32_t(P & 0xFFFFFF); }

// The parameter is true to run the case with a compositing manager on the server and false without
// one. The fixture holds the driver, the window-system scope over it, and a second connection,
// Peer, that inspects the X side as another client would.
class X11 : public ::testing::TestWithParam<bool> {
 protected:
  // The compositor state is set before the driver connects, and the last assertion checks that the
  // driver saw exactly that state.
  void SetUp() override {
    TXServer* s = Server();
    if (!s) {
      KW_SKIP_WITHOUT_X("Xvfb cannot start here");
    }
    ASSERT_TRUE(s->SetCompositor(GetParam())) << "xcompmgr did not take the compositing selection";
    Drv = std::make_unique<TX11Driver>(s->Name());
    Scope.emplace(Drv.get());
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "X11Test";
    RegisterClass(wc);
    Peer = XOpenDisplay(s->Name().c_str());
    ASSERT_NE(Peer, nullptr);
    XSetErrorHandler(IgnoreErrors);
    Root = DefaultRootWindow(Peer);
    ASSERT_EQ(Drv->HasCompositor(), GetParam());
  }
  // Handlers and colours are cleared first because they refer into the finished test. Windows are
  // destroyed while the scope still exists, then the scope is dropped before the driver it wraps,
  // and Peer is closed last.
  void TearDown() override {
    gHandlers.clear();
    gColours.clear();
    if (Scope) {
      for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
      Scope.reset();
    }
    Drv.reset();
    if (Peer) XCloseDisplay(Peer);
  }

  // Drains the queued messages without waiting; PumpUntil adds the waiting between rounds.
  void Pump() {
    MSG m;
    while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(m);
      DispatchMessage(m);
    }
  }
  // Pumps until Pred holds; waits for X events in between (bounded).
  bool PumpUntil(const std::function<bool()>& Pred, int TimeoutMs = 3000) {
    std::uint64_t end = NowMs() + std::uint64_t(TimeoutMs);
    for (;;) {
      Pump();
      if (Pred()) return true;
      if (NowMs() > end) return false;
      // WaitEvents takes an absolute time on the driver's clock, so it blocks for about 10 ms at
      // most. A predicate that depends only on the server, such as a pixel, is therefore rechecked
      // often. Because the predicate is tested right after each pump, one that is already true
      // returns without waiting.
      Drv->WaitEvents(Drv->Now() + 10);
    }
  }

  // Creates a window of the test class from a TRect, taking its size from Width and Height. Its
  // colour is recorded before any pump, so the first WM_PAINT already finds it.
  HWND Make(TRect R, DWORD Style, DWORD ExStyle = 0, HWND Owner = nullptr, COLORREF Colour = RGB(0, 160, 0),
            const char* Title = "w") {
    HWND h = CreateWindowEx(ExStyle, "X11Test", Title, Style, R.Left, R.Top, R.Width(), R.Height(), Owner);
    gColours[h] = Colour;
    return h;
  }

  // The X side of a window: its rectangle in root coordinates, whether it is viewable, and whether
  // it is override-redirect, that is, kept away from any window manager.
  struct TGeo {
    TRect Rect;
    bool Viewable = false;
    bool Override = false;
  };
  // Returns nullopt for a zero id or for a window the server no longer knows.
  // XTranslateCoordinates turns the origin into root coordinates, so the rectangle compares
  // directly with the screen rectangles in the cases.
  std::optional<TGeo> Geometry(Window X) {
    XWindowAttributes a;
    if (!X || !XGetWindowAttributes(Peer, X, &a)) return std::nullopt;
    Window child;
    int x, y;
    XTranslateCoordinates(Peer, X, Root, 0, 0, &x, &y, &child);
    return TGeo{TRect(x, y, x + a.width, y + a.height), a.map_state == IsViewable, bool(a.override_redirect)};
  }
  // True only when the X window is viewable and sits at exactly R. Waiting on this covers both the
  // map and any later configure.
  bool MappedAt(HWND H, TRect R) {
    auto g = Geometry(Drv->XWindowOf(H));
    return g && g->Viewable && g->Rect == R;
  }
  // Reads one root pixel through Peer, so it sees what the server, and a compositor if one runs,
  // put on the screen. Returns 0xFFFFFFFF when the read fails.
  std::uint32_t ScreenPixel(int X, int Y) {
    XImage* img = XGetImage(Peer, Root, X, Y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFF;
    std::uint32_t p = ToRgb(XGetPixel(img, 0, 0));
    XDestroyImage(img);
    return p;
  }
  // Each of the three low bytes may differ by at most Tol. Example: 0xC0003F against 0xC2003D with
  // Tol 3 differs by 2, 0 and 2 per channel, so it passes.
  static bool Near(std::uint32_t A, std::uint32_t B, int Tol) {
    for (int sh = 0; sh < 24; sh += 8)
      if (std::abs(int((A >> sh) & 0xFF) - int((B >> sh) & 0xFF)) > Tol) return false;
    return true;
  }
  // The pixel once the server (and compositor) drew it; what is there after the timeout.
  std::uint32_t SettledPixel(int X, int Y, std::uint32_t Want, int Tol = 3) {
    std::uint32_t got = 0;
    // The assignment inside the predicate keeps the last read. After 2000 ms without a match, the
    // caller still gets that last pixel for its failure message.
    PumpUntil([&] { return Near(got = ScreenPixel(X, Y), Want, Tol); }, 2000);
    return got;
  }

  // XTest input from the other client, handed to the server before returning.
  void FakeMove(TPoint P) { XTestFakeMotionEvent(Peer, -1, P.X, P.Y, CurrentTime); }
  void FakeButton(unsigned B, bool Down) { XTestFakeButtonEvent(Peer, B, Down, CurrentTime); }
  // Presses at From, moves to To in four equal steps and releases. Integer division makes the last
  // step land exactly on To: from x 250 to x 330 the moves go to 270, 290, 310 and 330. XSync
  // hands everything to the server before returning.
  void FakeDrag(TPoint From, TPoint To) {
    FakeMove(From);
    FakeButton(1, true);
    for (int i = 1; i <= 4; ++i) FakeMove(From + TPoint((To.X - From.X) * i / 4, (To.Y - From.Y) * i / 4));
    FakeButton(1, false);
    XSync(Peer, False);
  }

  // Returns the property as bytes when it holds 8-bit data and as an empty string otherwise. The
  // length argument 1024 counts 32-bit units, so at most 4096 bytes are read.
  std::string Prop(Window X, const char* Name) {
    Atom a = XInternAtom(Peer, Name, False), type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(Peer, X, a, 0, 1024, False, AnyPropertyType, &type, &format, &n, &after, &data) == Success &&
        data) {
      if (format == 8) out.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    return out;
  }

  std::unique_ptr<TX11Driver> Drv;
  std::optional<TWinSystemScope> Scope;
  Display* Peer = nullptr;
  Window Root = 0;
};

// Suffix for the two instance names of each test, Plain and Composited.
std::string ModeName(const ::testing::TestParamInfo<bool>& I) { return I.param ? "Composited" : "Plain"; }

// ---- windows on the screen -----------------------------------------------------------------

struct TWindowCase {
  const char* Name;
  DWORD Style, ExStyle;
  bool Owned;
  TRect Rect;
  bool Override;
};

// Each case gives the style, the ex-style, whether the extra window made in the test owns it, its
// screen rectangle and whether its X window should be override-redirect. Only the two topmost tool
// popups expect override-redirect.
const TWindowCase kWindows[] = {
    {"Overlapped", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, false, {40, 60, 340, 260}, false},
    {"BorderlessMain", WS_POPUP | WS_VISIBLE, 0, false, {400, 60, 600, 200}, false},
    {"OwnedDialog", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_DLGMODALFRAME, true, {650, 60, 900, 260}, false},
    {"MenuPopup", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true, {100, 400, 250, 600}, true},
    {"Hint",
     WS_POPUP | WS_VISIBLE,
     WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST,
     false,
     {300, 400, 420, 430},
     true},
};

TEST_P(X11, WindowsMapAtTheCoreGeometryWithTheirPixels) {
  // Owner for the owned cases, placed where it overlaps none of the case rectangles, so it covers
  // no probed pixel.
  HWND owner = Make({900, 500, 1200, 700}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<HWND> made;
  // One colour per kWindows entry, in the same order; i indexes both this array and made.
  COLORREF colours[] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200), RGB(200, 200, 30), RGB(30, 200, 200)};
  int i = 0;
  for (auto& c : kWindows)
    made.push_back(Make(c.Rect, c.Style, c.ExStyle, c.Owned ? owner : nullptr, colours[i++], c.Name));
  i = 0;
  for (auto& c : kWindows) {
    SCOPED_TRACE(c.Name);
    HWND h = made[std::size_t(i)];
    ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, c.Rect); }));
    auto g = Geometry(Drv->XWindowOf(h));
    EXPECT_EQ(g->Override, c.Override);
    // The title passed to Make is the case name, so _NET_WM_NAME must carry it.
    EXPECT_EQ(Prop(Drv->XWindowOf(h), "_NET_WM_NAME"), c.Name);
    RECT client;
    GetClientRect(h, client);
    // The probe is the client centre converted to screen coordinates, so the frame of a framed
    // window is never sampled.
    POINT mid{(client.Left + client.Right) / 2, (client.Top + client.Bottom) / 2};
    ClientToScreen(h, mid);
    COLORREF cr = colours[i];
    // Converts the COLORREF into the 0xRRGGBB that ToRgb yields by swapping its low and high
    // bytes: RGB(200, 30, 30) becomes 0xC81E1E.
    std::uint32_t want = (std::uint32_t(cr & 0xFF) << 16) | (cr & 0xFF00) | ((cr >> 16) & 0xFF);
    // Tolerance 0: the opaque fill must reach the screen exactly, with or without the compositor.
    EXPECT_EQ(SettledPixel(mid.X, mid.Y, want, 0), want);
    ++i;
  }
  {
    TBitmap32 shot;
    // Screenshot of the whole screen, saved for a person to look at; nothing is compared against
    // it.
    Drv->Screenshot(shot);
    std::filesystem::create_directories(KW_TEST_OUT_DIR);
    SavePNG(shot, std::string(KW_TEST_OUT_DIR) + "/x11-windows-" + (GetParam() ? "composited" : "plain") + ".png");
  }
  // Hiding unmaps; showing again maps at the same place.
  ShowWindow(made[0], SW_HIDE);
  // Geometry is dereferenced directly because hiding unmaps the X window but keeps it on the
  // server.
  EXPECT_TRUE(PumpUntil([&] { return !Geometry(Drv->XWindowOf(made[0]))->Viewable; }));
  ShowWindow(made[0], SW_SHOWNA);
  EXPECT_TRUE(PumpUntil([&] { return MappedAt(made[0], kWindows[0].Rect); }));
  // Minimized without a window manager: off the screen until restored.
  ShowWindow(made[0], SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return !Geometry(Drv->XWindowOf(made[0]))->Viewable; }));
  ShowWindow(made[0], SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return MappedAt(made[0], kWindows[0].Rect); }));
  // Destroyed windows leave the server.
  Window x = Drv->XWindowOf(made[1]);
  DestroyWindow(made[1]);
  // A window gone from the server shows up as a failed XGetWindowAttributes, which IgnoreErrors
  // keeps from being fatal.
  EXPECT_TRUE(PumpUntil([&] { return !Geometry(x); }));
}

// ---- move and size through the core's own loop ---------------------------------------------

struct TDragCase {
  const char* Name;
  TPoint Grab;  // in the window {100,100,500,400}; <0 offsets count from the right/bottom
  TPoint Delta;
  // Core rectangle and X rectangle expected after the drag, as left, top, right, bottom.
  TRect Expected;
};

// The window is at {100,100,500,400}. BottomRightEdge grabs 2 pixels inside the corner and drags
// by (60,40), so right and bottom become 560 and 440. LeftEdge grabs one pixel in and drags left
// by 30, giving left 70 with the right edge fixed. Caption moves the whole rectangle by (80,40).
const TDragCase kDrags[] = {
    {"Caption", {250, 0}, {80, 40}, {180, 140, 580, 440}},
    {"BottomRightEdge", {498, 398}, {60, 40}, {100, 100, 560, 440}},
    {"LeftEdge", {101, 250}, {-30, 0}, {70, 100, 500, 400}},
};

TEST_P(X11, PointerDragsMoveAndResizeWindows) {
  for (auto& c : kDrags) {
    SCOPED_TRACE(c.Name);
    HWND h = Make({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, {100, 100, 500, 400}); }));
    TPoint grab = c.Grab;
    // Y 0 marks a caption grab, placed 10 pixels below the top frame border.
    if (grab.Y == 0) grab.Y = 100 + GetFrameMetrics(WS_OVERLAPPEDWINDOW, 0).Border + 10;
    FakeDrag(grab, grab + c.Delta);
    RECT r;
    // The core rectangle and the mapped X window must both reach the expected rectangle.
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(h, r);
      return r == c.Expected && MappedAt(h, c.Expected);
    })) << "core "
        << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    // The drag took the capture and must release it once the button goes up.
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(h);
    // Pumping after the destroy lets its X window leave before the next case makes a new window at
    // the same place.
    Pump();
  }
}

// ---- menus: override-redirect, closed by a click anywhere else ---------------------------

TEST_P(X11, MenuPopupClosesOnAClickOutsideOurWindows) {
  HWND form = Make({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND menu = Make({150, 150, 270, 310}, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, form);
  bool clickedOutside = false;
  // The menu holds the capture, so the press arrives in its client coordinates. A press outside
  // its client rectangle closes the menu.
  gHandlers[{menu, WM_LBUTTONDOWN}] = [&](HWND h, WPARAM, LPARAM L) -> std::optional<LRESULT> {
    RECT rc;
    GetClientRect(h, rc);
    if (!rc.Contains(TPoint(GET_X_LPARAM(L), GET_Y_LPARAM(L)))) {
      clickedOutside = true;
      DestroyWindow(h);
    }
    return 0;
  };
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(menu, {150, 150, 270, 310}); }));
  EXPECT_TRUE(Geometry(Drv->XWindowOf(menu))->Override);
  Window x = Drv->XWindowOf(menu);
  // The Pump lets the driver act on the new capture before the click is injected.
  SetCapture(menu);
  Pump();
  // Far from both windows: only a grab brings this press to us.
  FakeMove({1000, 700});
  FakeButton(1, true);
  FakeButton(1, false);
  XSync(Peer, False);
  // Destroying the captured window also ends the capture, and the grab check below depends on
  // that.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menu); }));
  EXPECT_TRUE(clickedOutside);
  EXPECT_TRUE(PumpUntil([&] { return !Geometry(x); }));
  // The grab ended with the capture: another client can grab the pointer again.
  Pump();
  // Succeeds only when no other client still holds a pointer grab on the server, so a grab the
  // driver kept would show here as a failure.
  EXPECT_EQ(XGrabPointer(Peer, Root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
            GrabSuccess);
  XUngrabPointer(Peer, CurrentTime);
}

// ---- per-pixel alpha: blended with a compositor, cut out without -----------------------

TEST_P(X11, LayeredWindowBlendsOrIsCutOut) {
  // Blue backdrop under the layered window, so the blended and the cut-out results give different
  // colours.
  Make({200, 200, 600, 500}, WS_POPUP | WS_VISIBLE, 0, nullptr, RGB(0, 0, 255));
  // At (300,250) with size 150x50 it covers x 300 to 449. The three 50-pixel bands start at x 300,
  // 350 and 400, and the probes below sit in their middles.
  HWND lw = CreateWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "X11Test", "layered",
                           WS_POPUP | WS_VISIBLE, 300, 250, 150, 50, nullptr);
  // Three bands of red: opaque, alpha 192 and alpha 64 (premultiplied).
  const std::uint32_t alphas[3] = {255, 192, 64};
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap32(150, 50);
  TBitmap32* b = GetBitmap32(bm);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 150; ++x) {
      std::uint32_t a = alphas[x / 50];
      // Premultiplied pixel: alpha in the top byte and the same value in red, with green and blue
      // zero. Alpha 192 gives 0xC0C00000.
      b->SetPixel(x, y, (a << 24) | (a << 16));
    }
  HGDIOBJ old = SelectObject(mem, bm);
  POINT dst{300, 250}, src{0, 0};
  SIZE size{150, 50};
  // Constant alpha 255 together with AC_SRC_ALPHA, so only the per-pixel alpha decides the blend.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(UpdateLayeredWindow(lw, nullptr, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA));
  // The bitmap is deselected before it is deleted, and the DC is deleted last.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(lw, {300, 250, 450, 300}); }));
  bool comp = GetParam();
  // Blended expectations over blue: at alpha 192, red is 192 and blue is 255·(255−192)/255 = 63,
  // giving 0xC0003F. At alpha 64, red is 64 and blue is 191, giving 0x4000BF.
  struct TProbe {
    int X;
    std::uint32_t Composited, Plain;
  } probes[] = {
      {325, 0xFF0000, 0xFF0000},
      {375, 0xC0003F, 0xFF0000},  // 192 of red over blue; without a compositor: shown, unblended
      {425, 0x4000BF, 0x0000FF},  // 64 of red over blue; without: below the cut, blue shows
  };
  for (auto& p : probes) {
    SCOPED_TRACE(p.X);
    std::uint32_t want = comp ? p.Composited : p.Plain;
    // Only the high nibble of each channel is compared, which leaves room for rounding in the
    // blend.
    EXPECT_EQ(SettledPixel(p.X, 275, want, 3) & 0xF0F0F0, want & 0xF0F0F0) << std::hex << want;
  }
  TBitmap32 shot;
  Drv->Screenshot(shot);
  std::string name = std::string(KW_TEST_OUT_DIR) + "/x11-layered-" + (comp ? "composited" : "plain") + ".png";
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(shot, name);
}

TEST_P(X11, WindowRegionCutsTheWindowShape) {
  Make({200, 200, 600, 500}, WS_POPUP | WS_VISIBLE, 0, nullptr, RGB(0, 0, 255));
  HWND h = Make({300, 250, 400, 350}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, nullptr, RGB(0, 255, 0));
  // The ellipse is in window coordinates and fills the circle inscribed in the 100x100 window.
  SetWindowRgn(h, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, {300, 250, 400, 350}); }));
  EXPECT_EQ(SettledPixel(350, 300, 0x00FF00, 0), 0x00FF00u);  // centre: the window
  // (302,252) is window point (2,2), about 68 pixels from the centre (50,50) and so outside the
  // radius of 50.
  EXPECT_EQ(SettledPixel(302, 252, 0x0000FF, 0), 0x0000FFu);  // corner: cut away, blue below
  // Removing the region gives the corner back.
  SetWindowRgn(h, nullptr, TRUE);
  EXPECT_EQ(SettledPixel(302, 252, 0x00FF00, 0), 0x00FF00u);
}

// ---- tray icons --------------------------------------------------------------------------

TEST_P(X11, TrayIconsDockIntoARunningTray) {
  HWND h = Make({100, 100, 200, 200}, WS_POPUP);
  // With no owner of _NET_SYSTEM_TRAY_S0 the add fails.
  EXPECT_FALSE(Drv->TrayIcon(NIM_ADD, h, 1, "tip")) << "no tray runs yet";
  // A tray: owns the selection and receives dock requests.
  Window tray = XCreateSimpleWindow(Peer, Root, 0, 0, 1, 1, 0, 0, 0);
  Atom sel = XInternAtom(Peer, "_NET_SYSTEM_TRAY_S0", False),
       opcode = XInternAtom(Peer, "_NET_SYSTEM_TRAY_OPCODE", False);
  // Owning this selection makes the unmapped window a tray in the driver's eyes.
  XSetSelectionOwner(Peer, sel, tray, CurrentTime);
  XSync(Peer, False);
  ASSERT_TRUE(Drv->TrayIcon(NIM_ADD, h, 1, "tip"));
  // A second add with the same window and id is refused.
  EXPECT_FALSE(Drv->TrayIcon(NIM_ADD, h, 1, "again"));
  Window docked = 0;
  // The driver's dock request is a client message carrying the tray opcode, with data.l[1] 0 and
  // the icon window in data.l[2]. Peer picks these out of the tray's queue while the driver pumps.
  ASSERT_TRUE(PumpUntil([&] {
    XEvent e;
    while (XCheckTypedWindowEvent(Peer, tray, ClientMessage, &e))
      if (e.xclient.message_type == opcode && e.xclient.data.l[1] == 0) docked = Window(e.xclient.data.l[2]);
    return docked != 0;
  }));
  XWindowAttributes a;
  // The icon window named in the dock request exists on the server.
  EXPECT_TRUE(XGetWindowAttributes(Peer, docked, &a));
  EXPECT_TRUE(Drv->TrayIcon(NIM_MODIFY, h, 1, "new tip"));
  // Modify and delete act only on an existing window and id pair. Id 2 was never added, and after
  // the first delete the second finds nothing.
  EXPECT_FALSE(Drv->TrayIcon(NIM_MODIFY, h, 2, "other id"));
  EXPECT_TRUE(Drv->TrayIcon(NIM_DELETE, h, 1, ""));
  EXPECT_FALSE(Drv->TrayIcon(NIM_DELETE, h, 1, ""));
  // Sync pushes the driver's requests out, so Peer can see that the icon window has been
  // destroyed.
  Drv->Sync();
  EXPECT_FALSE(XGetWindowAttributes(Peer, docked, &a));
  XDestroyWindow(Peer, tray);
}

// ---- clipboard with another client -------------------------------------------------------

TEST_P(X11, ClipboardTextRoundTripsWithXclip) {
  // Every 97th byte becomes 'a' + i % 26 (byte 97 is 't'), so pieces that are shifted or repeated
  // show up as a mismatch.
  std::string big(300 * 1024, 'x');  // larger than one request: goes in pieces
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = char('a' + i % 26);
  // Plain ASCII, multi-byte UTF-8 and the large text.
  const std::string texts[] = {"plain text", "Grüße, 世界", big};
  for (auto& t : texts) {
    SCOPED_TRACE(t.size());
    Drv->SetClipboardText(t);
    std::string out;
    // xclip reads the clipboard from the driver. The callback keeps the driver's events and
    // messages moving while xclip waits for its answer, within 5000 ms.
    int rc = RunClient(Server()->Name(), {"xclip", "-o", "-selection", "clipboard"}, "", out, 5000, [&] {
      Drv->WaitEvents(Drv->Now() + 5);
      Pump();
    });
    EXPECT_EQ(rc, 0);
    // EXPECT_TRUE with only the size as its message keeps a 300 KiB mismatch out of the log.
    EXPECT_TRUE(out == t) << out.size();
    // And back: xclip takes the clipboard and serves one request, which we make.
    std::string back = t + "!", ignored, seen;
    Atom clip = XInternAtom(Peer, "CLIPBOARD", False);
    // Our owner window is taken before xclip runs, so the callback can tell when xclip has taken
    // the clipboard.
    Window ours = XGetSelectionOwner(Peer, clip);
    rc = RunClient(Server()->Name(), {"xclip", "-i", "-selection", "clipboard", "-quiet", "-loops", "1"}, back, ignored,
                   5000, [&] {
                     Window owner = XGetSelectionOwner(Peer, clip);
                     // seen stays empty until another client owns the clipboard, so
                     // GetClipboardText runs once and makes the single request that xclip, with
                     // -loops 1, serves before it exits.
                     if (seen.empty() && owner != None && owner != ours) seen = Drv->GetClipboardText();
                   });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(seen == back) << seen.size();
  }
}

// ---- XDND drops from another client --------------------------------------------------------

TEST_P(X11, XdndDropDeliversFileNames) {
  HWND h = Make({100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  DragAcceptFiles(h, TRUE);
  std::vector<std::string> got;
  POINT gotAt{};
  // Reads the name count through the 0xFFFFFFFF query and then each name. It then takes the drop
  // point in client coordinates and releases the drop with DragFinish.
  gHandlers[{h, WM_DROPFILES}] = [&](HWND, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    UINT n = DragQueryFile(W, 0xFFFFFFFF, nullptr);
    for (UINT i = 0; i < n; ++i) {
      std::string f;
      DragQueryFile(W, i, &f);
      got.push_back(f);
    }
    DragQueryPoint(W, gotAt);
    DragFinish(W);
    return 0;
  };
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, {100, 100, 500, 400}); }));
  Window target = Drv->XWindowOf(h);

  auto atom = [&](const char* N) { return XInternAtom(Peer, N, False); };
  Window source = XCreateSimpleWindow(Peer, Root, 0, 0, 1, 1, 0, 0, 0);
  // The source owns XdndSelection, and the driver fetches the URI list through that selection;
  // await answers the request.
  XSetSelectionOwner(Peer, atom("XdndSelection"), source, CurrentTime);
  // Every XDND message carries the source window in l[0] and is sent straight to the target window
  // with no event mask.
  auto send = [&](const char* Type, long L1, long L2, long L3, long L4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = atom(Type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(source);
    e.xclient.data.l[1] = L1;
    e.xclient.data.l[2] = L2;
    e.xclient.data.l[3] = L3;
    e.xclient.data.l[4] = L4;
    XSendEvent(Peer, target, False, NoEventMask, &e);
    XFlush(Peer);
  };
  // Messages for the source window, answered while the driver runs.
  auto await = [&](const char* Type, XEvent& Out) {
    // Reads Peer's queue between pumps. It answers each selection request by writing the list into
    // the requested property with the requested type and sending SelectionNotify. It stops at the
    // first client message of the awaited type and drops all other events.
    Atom t = atom(Type);
    return PumpUntil([&] {
      while (XPending(Peer)) {
        XEvent e;
        XNextEvent(Peer, &e);
        if (e.type == SelectionRequest) {
          auto& r = e.xselectionrequest;
          // The comment line and the http URI must yield no files. The two file URIs, one with an
          // empty host and one with localhost, decode to the expected names.
          std::string list =
              "# dropped\r\nfile:///tmp/a%20b.txt\r\nfile://localhost/home/u/%C3%A9t%C3%A9.png\r\n"
              "http://example.org/x\r\n";
          XChangeProperty(Peer, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
          XEvent n{};
          n.xselection.type = SelectionNotify;
          n.xselection.requestor = r.requestor;
          n.xselection.selection = r.selection;
          n.xselection.target = r.target;
          n.xselection.property = r.property;
          n.xselection.time = r.time;
          XSendEvent(Peer, r.requestor, False, NoEventMask, &n);
          XFlush(Peer);
        } else if (e.type == ClientMessage && e.xclient.message_type == t) {
          Out = e;
          return true;
        }
      }
      return false;
    });
  };
  // A 5 in the top byte of l[1] is the XDND protocol version, and l[2] offers text/uri-list as the
  // first type.
  send("XdndEnter", 5L << 24, long(atom("text/uri-list")), 0, 0);
  // l[2] packs the root position as (x << 16) | y, here (300,250), which lies inside the window at
  // {100,100,500,400}.
  send("XdndPosition", 0, (300L << 16) | 250, CurrentTime, long(atom("XdndActionCopy")));
  XEvent status;
  ASSERT_TRUE(await("XdndStatus", status));
  // Bit 0 of l[1] in XdndStatus is the target's accept flag.
  EXPECT_EQ(status.xclient.data.l[1] & 1, 1) << "the window accepts files";
  send("XdndDrop", 0, CurrentTime, 0, 0);
  XEvent finished;
  ASSERT_TRUE(await("XdndFinished", finished));
  // Bit 0 of l[1] in XdndFinished reports that the drop was taken.
  EXPECT_EQ(finished.xclient.data.l[1] & 1, 1);
  EXPECT_TRUE(PumpUntil([&] { return !got.empty(); }));
  // %20 decodes to a space and %C3%A9 to é; the http entry is skipped.
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a b.txt", "/home/u/été.png"}));
  POINT client{300, 250};
  ScreenToClient(h, client);
  // The drop point comes back converted to client coordinates.
  EXPECT_EQ(gotAt, client);

  // Over a window that takes no files the drop is refused.
  DragAcceptFiles(h, FALSE);
  got.clear();
  // Same exchange again; this time both answers must refuse.
  send("XdndEnter", 5L << 24, long(atom("text/uri-list")), 0, 0);
  send("XdndPosition", 0, (300L << 16) | 250, CurrentTime, long(atom("XdndActionCopy")));
  ASSERT_TRUE(await("XdndStatus", status));
  EXPECT_EQ(status.xclient.data.l[1] & 1, 0);
  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(await("XdndFinished", finished));
  EXPECT_EQ(finished.xclient.data.l[1] & 1, 0);
  // One more pump gives any WM_DROPFILES the chance to arrive before the check.
  Pump();
  EXPECT_TRUE(got.empty());
  XDestroyWindow(Peer, source);
}

// ---- window manager messages and keys --------------------------------------------------

TEST_P(X11, DeleteWindowRequestBecomesWmClose) {
  HWND h = Make({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  int closes = 0;
  gHandlers[{h, WM_CLOSE}] = [&](HWND, WPARAM, LPARAM) -> std::optional<LRESULT> {
    ++closes;
    return std::nullopt;  // the default destroys the window
  };
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, {100, 100, 400, 300}); }));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Drv->XWindowOf(h);
  e.xclient.message_type = XInternAtom(Peer, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(Peer, "WM_DELETE_WINDOW", False));
  // Sent straight to our X window with no event mask: WM_PROTOCOLS carrying WM_DELETE_WINDOW in
  // l[0], as a window manager sends it.
  XSendEvent(Peer, e.xclient.window, False, NoEventMask, &e);
  XFlush(Peer);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }));
  // Exactly one WM_CLOSE for one request.
  EXPECT_EQ(closes, 1);
}

TEST_P(X11, KeysArriveAsVirtualKeysAndText) {
  HWND h = Make({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<WPARAM> downs;
  std::string chars;
  gHandlers[{h, WM_KEYDOWN}] = [&](HWND, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    downs.push_back(W);
    return 0;
  };
  gHandlers[{h, WM_CHAR}] = [&](HWND, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    // Only ASCII keys are typed, so each WM_CHAR value fits in one char.
    chars += char(W);
    return 0;
  };
  ASSERT_TRUE(PumpUntil([&] { return MappedAt(h, {100, 100, 400, 300}); }));
  SetForegroundWindow(h);
  SetFocus(h);
  Pump();
  // Focus reaches the X window before keys do.
  ASSERT_TRUE(PumpUntil([&] {
    Window f;
    int r;
    XGetInputFocus(Peer, &f, &r);
    return f == Drv->XWindowOf(h);
  }));
  // Presses and releases one key, wrapped in Shift when asked. The handlers record no key-ups.
  auto key = [&](KeySym S, bool Shift) {
    KeyCode shift = XKeysymToKeycode(Peer, XK_Shift_L), k = XKeysymToKeycode(Peer, S);
    if (Shift) XTestFakeKeyEvent(Peer, shift, True, CurrentTime);
    XTestFakeKeyEvent(Peer, k, True, CurrentTime);
    XTestFakeKeyEvent(Peer, k, False, CurrentTime);
    if (Shift) XTestFakeKeyEvent(Peer, shift, False, CurrentTime);
  };
  key(XK_a, false);
  key(XK_b, true);
  key(XK_Return, false);
  key(XK_Left, false);
  XSync(Peer, False);
  // Five key-downs: a, Shift, b, Return and Left, with Shift counted as its own key-down before B.
  EXPECT_TRUE(PumpUntil([&] { return downs.size() >= 5; }));
  EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, 'B', VK_RETURN, VK_LEFT}));
  // Shift+b types 'B' and Return types '\r'; Left types nothing.
  EXPECT_EQ(chars, "aB\r");
}

// Each TEST_P runs twice, first Plain and then Composited.
INSTANTIATE_TEST_SUITE_P(X, X11, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace kw::test
