// The alpha form and edge docking on a private Xvfb. With xcompmgr running, the screen shows
// the alpha form's picture blended over what lies below it. A docking form, dragged by the
// pointer (XTest from a second client) against the top of the work area, slides out to a
// strip once the pointer leaves it and back when the pointer comes over the strip, on a
// bare server and under a window manager (openbox).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwQQAlign.h"
#include "src/forms/uKwSkinAlphaForm.h"
#include "tests/x11/X11FormFixture.h"
#include "tests/x11/XServer.h"
// Last: Xlib defines macros (KeyPress, Bool, None) that clash with the control library.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace kw::test {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class X11Forms : public TX11FormFixture<::testing::Test> {
 protected:
  // Compositor and window manager as asked; false when the server cannot run them here.
  bool Open(bool Compositor, bool WindowManager) {
    Server = std::make_unique<TXServer>();
    if (!Server->Start(1024, 700)) return false;
    if (Compositor && !Server->SetCompositor(true)) return false;
    if (WindowManager && !Server->SetWindowManager(true)) return false;
    Peer = XOpenDisplay(Server->Name().c_str());
    if (!Peer) return false;
    XSetErrorHandler(IgnoreErrors);
    Drv = std::make_unique<TX11Driver>(Server->Name());
    Scope.emplace(Drv.get());
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    return true;
  }
  std::uint32_t ScreenPixel(int X, int Y) {
    XImage* img = XGetImage(Peer, DefaultRootWindow(Peer), X, Y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFFFFFFFF;
    const std::uint32_t p = std::uint32_t(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
  }
  static bool Near(std::uint32_t A, std::uint32_t B, int Tol) {
    for (int sh = 0; sh < 24; sh += 8)
      if (std::abs(int((A >> sh) & 0xFF) - int((B >> sh) & 0xFF)) > Tol) return false;
    return true;
  }
  void Move(TPoint P) {
    XTestFakeMotionEvent(Peer, -1, P.X, P.Y, CurrentTime);
    XSync(Peer, False);
  }
  void Button(bool Down) {
    XTestFakeButtonEvent(Peer, 1, Down, CurrentTime);
    XSync(Peer, False);
  }
};

// The composed picture, straight alpha, over the root window's pixels: where the picture is
// opaque, translucent and clear.
TEST_F(X11Forms, AlphaFormPixelsWithACompositor) {
  if (!Open(true, false)) {
    KW_SKIP_WITHOUT_X("Xvfb with xcompmgr cannot run here");
  }
  ASSERT_TRUE(Drv->HasCompositor());
  const TPoint probes[] = {{150, 100}, {0, 0}, {2, 2}, {299, 199}, {150, 1}};
  auto* f = new TForm(GetApplication());
  f->SetBounds(200, 150, 300, 200);
  auto* alpha = new TKwSkinAlphaForm(f);
  TBitmap32 saved;
  alpha->SetSaveBitmap(&saved);
  f->Show();
  ASSERT_TRUE(PumpUntil([&] { return XRect(f->GetHandle()) == TRect(200, 150, 500, 350) && saved.GetWidth() == 300; }));
  // The compositor paints the root in one colour: what lies below the form shows beside it.
  const std::uint32_t below = ScreenPixel(100, 100);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const TColor32 over = BlendOver(saved.GetPixel(probes[i].X, probes[i].Y), 0xFF000000u | below);
    const std::uint32_t want = over & 0xFFFFFF;
    std::uint32_t got = 0;
    PumpUntil([&] { return Near(got = ScreenPixel(200 + probes[i].X, 150 + probes[i].Y), want, 4); }, 2000);
    EXPECT_TRUE(Near(got, want, 4)) << std::hex << got << " want " << want;
  }
  delete f;
}

class X11Docking : public X11Forms, public ::testing::WithParamInterface<bool> {};

TEST_P(X11Docking, HidesAndShowsByPointer) {
  if (!Open(false, GetParam())) {
    KW_SKIP_WITHOUT_X("Xvfb (or openbox) cannot run here");
  }
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({500, 300}, MONITOR_DEFAULTTONEAREST), mi));
  const TRect work = mi.rcWork;
  auto* f = new TForm(GetApplication());
  f->SetBounds(300, 200, 360, 200);
  new TKwQQAlign(f);
  f->Show();
  HWND h = f->GetHandle();
  ASSERT_TRUE(PumpUntil([&] { return XRect(h) == TRect(300, 200, 660, 400); }));
  // Dragged by the caption until its top is well above the work area.
  const TPoint grip{480, 210};
  Move(grip);
  Pump();
  Button(true);
  for (int i = 1; i <= 4; ++i) Move(grip - TPoint{0, 70 * i});
  Button(false);
  const TRect docked(300, work.Top, 660, work.Top + 200);
  EXPECT_TRUE(PumpUntil([&] { return XRect(h) == docked; })) << "docked at the top of the work area";
  Move({900, 650});
  const TRect hidden = docked.Offsetted(0, coffset - 200);
  if (!GetParam()) {
    EXPECT_TRUE(PumpUntil([&] { return XRect(h) == hidden; })) << "slid out to a strip";
  } else {
    // A window manager may keep more of a managed window on screen than the strip (openbox
    // keeps 20 pixels): the form still slides up out of the work area, X and core agreeing.
    EXPECT_TRUE(PumpUntil([&] {
      auto x = XRect(h);
      return x && x->Top < docked.Top - 100 && x->Bottom <= docked.Top + 20 && x->Height() == 200;
    })) << "slid out";
  }
  Move({480, work.Top});
  EXPECT_TRUE(PumpUntil([&] { return XRect(h) == docked; })) << "back over the strip";
  delete f;
}

INSTANTIATE_TEST_SUITE_P(X, X11Docking, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "WindowManager" : "Bare"; });

}  // namespace
}  // namespace kw::test
