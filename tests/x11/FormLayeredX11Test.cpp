// The shadow and the layered border of a skinned form on a private Xvfb, with a compositing
// manager (xcompmgr) and without: the shadow's pixels on the screen (or none without a
// compositor), its X window stacked directly below the form, the click-through border, the
// border following a move the window manager made, and a pointer grab taken from the move
// loop ending it. Input and inspection come from a second client.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwFormBorder.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinFormShadow.h"
#include "tests/x11/X11FormFixture.h"
#include "tests/x11/XServer.h"
// Last: Xlib defines macros (KeyPress, Bool, None) that clash with the control library.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace kw::test {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class LayeredX11 : public TX11FormFixture<::testing::Test> {
 protected:
  void Start(bool Compositor, bool WindowManager) {
    Server = std::make_unique<TXServer>();
    if (!Server->Start(1024, 700)) {
      KW_SKIP_WITHOUT_X(Server->Error());
    }
    Peer = XOpenDisplay(Server->Name().c_str());
    ASSERT_NE(Peer, nullptr);
    XSetErrorHandler(IgnoreErrors);
    if (Compositor && !Server->SetCompositor(true)) {
      KW_SKIP_WITHOUT_X("no compositing manager (xcompmgr) could start");
    }
    if (WindowManager && !Server->SetWindowManager(true)) {
      KW_SKIP_WITHOUT_X("no window manager (openbox) could start");
    }
    Drv = std::make_unique<TX11Driver>(Server->Name());
    Scope.emplace(Drv.get());
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
  }
  // Children of the root, bottom first.
  std::vector<Window> Stack() {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(Peer, DefaultRootWindow(Peer), &root, &parent, &kids, &n)) out.assign(kids, kids + n);
    if (kids) XFree(kids);
    return out;
  }
  TColor32 ScreenPixel(TPoint P) {
    TBitmap32 shot;
    Drv->Screenshot(shot);
    return shot.GetPixel(P.X, P.Y);
  }
  // An opaque white form under everything, so that the shadow has something to darken.
  void Backdrop() {
    auto* back = new TForm(GetApplication());
    back->SetBorderStyle(bsNone);
    back->SetColor(clWhite);
    back->SetBounds(0, 0, 1024, 700);
    back->Show();
    const HWND h = back->GetHandle();
    ASSERT_TRUE(PumpUntil([&] { return XRect(h).has_value(); }));
  }
  struct TMade {
    TForm* Form;
    TKwSkinForm* Skin;
  };
  TMade MakeSkinned(TRect R, bool Shadow) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    auto* s = new TKwSkinForm(f);
    s->SetShadowEnabled(Shadow);
    s->SetRoundWindow(false);
    f->Show();
    const HWND h = f->GetHandle();
    EXPECT_TRUE(PumpUntil([&] {
      auto x = XRect(h);
      return x && *x == CoreRect(h);
    }));
    return {f, s};
  }
};

TEST_F(LayeredX11, ShadowShowsWithACompositorBelowTheForm) {
  Start(true, false);
  Backdrop();
  auto [f, s] = MakeSkinned({200, 150, 500, 350}, true);
  ASSERT_TRUE(s->GetShadow());
  const HWND sh = s->GetShadow()->GetWnd();
  ASSERT_TRUE(PumpUntil([&] { return XRect(sh) == TRect(156, 106, 544, 394); })) << "the shadow's X window";
  // Directly below the form in the X stacking order.
  const std::vector<Window> z = Stack();
  auto form = std::find(z.begin(), z.end(), Drv->XWindowOf(f->GetHandle()));
  ASSERT_NE(form, z.end());
  ASSERT_NE(form, z.begin());
  EXPECT_EQ(*(form - 1), Drv->XWindowOf(sh));
  // The compositor paints asynchronously: wait for the soft edge below the form.
  const TColor32 white = ScreenPixel({20, 20});
  EXPECT_TRUE(PumpUntil([&] {
    return GreenComponent(ScreenPixel({350, 353})) < GreenComponent(white) - 8;
  })) << "no shadow below the form";
  EXPECT_EQ(ScreenPixel({350, 420}), white) << "nothing beyond the margin";

  // Moved by the program: the shadow follows on the screen.
  f->SetBounds(300, 200, 300, 200);
  EXPECT_TRUE(PumpUntil([&] { return XRect(sh) == TRect(256, 156, 644, 444); }));
  EXPECT_TRUE(PumpUntil([&] { return GreenComponent(ScreenPixel({450, 403})) < GreenComponent(white) - 8; }));
}

TEST_F(LayeredX11, WithoutACompositorNoShadowIsDrawn) {
  Start(false, false);
  Backdrop();
  auto [f, s] = MakeSkinned({200, 150, 500, 350}, true);
  for (int i = 0; i < 5; ++i) Drv->WaitEvents(Drv->Now() + 20), Pump();
  if (s->GetShadow() && s->GetShadow()->GetWnd()) {
    EXPECT_FALSE(XRect(s->GetShadow()->GetWnd()).has_value());
  }
  const TColor32 white = ScreenPixel({20, 20});
  for (TPoint p : {TPoint{350, 351}, TPoint{350, 353}, TPoint{198, 250}, TPoint{502, 250}})
    EXPECT_EQ(ScreenPixel(p), white) << p.X << "," << p.Y;
}

TEST_F(LayeredX11, TransparentBorderTakesNoPointerInput) {
  Start(true, false);
  auto* f = new TForm(GetApplication());
  f->SetBounds(200, 150, 400, 300);
  auto* s = new TKwSkinForm(f);
  auto* b = new TKwFormLayerBorder(f);
  s->SetImageBorder(b);
  f->Show();
  ASSERT_TRUE(PumpUntil([&] { return b->GetWindow(kpflTop) && XRect(b->GetWindow(kpflTop)->GetHandle()); }));
  const Window top = Drv->XWindowOf(b->GetWindow(kpflTop)->GetHandle());
  int count = -1, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(Peer, top, ShapeInput, &count, &ordering);
  if (rects) XFree(rects);
  EXPECT_EQ(count, 0) << "an empty input shape";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(Peer, top, &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.depth, 32) << "an ARGB window under a compositor";
}

TEST_F(LayeredX11, BorderFollowsAMoveByTheWindowManager) {
  Start(false, true);
  auto* f = new TForm(GetApplication());
  f->SetBounds(200, 150, 400, 300);
  auto* s = new TKwSkinForm(f);
  auto* b = new TKwFormLayerBorder(f);
  s->SetImageBorder(b);
  GetApplication()->SetMainForm(f);
  f->Show();
  const HWND h = f->GetHandle();
  ASSERT_TRUE(PumpUntil([&] {
    auto x = XRect(h);
    return x && *x == CoreRect(h) && b->GetWindow(kpflTop) && XRect(b->GetWindow(kpflTop)->GetHandle());
  }));
  // The window manager moves the form (as for a keyboard move or a pager).
  const TRect was = CoreRect(h);
  XMoveWindow(Peer, Drv->XWindowOf(h), was.Left + 70, was.Top + 40);
  XSync(Peer, False);
  const HWND top = b->GetWindow(kpflTop)->GetHandle();
  EXPECT_TRUE(PumpUntil([&] {
    auto x = XRect(h);
    auto t = XRect(top);
    return x && x->TopLeft() != was.TopLeft() && CoreRect(h) == *x && t && t->TopLeft() == x->TopLeft() - TPoint{8, 8};
  })) << "the frame did not follow";
}

// The move loop runs nested inside the press; these run from its timers.
HWND gLoopForm = nullptr;
Display* gLoopPeer = nullptr;
unsigned long gLoopXWindow = 0;
bool gUnmapped = false, gGaveUp = false;

void TakeTheGrab(HWND, UINT, UINT_PTR Id, DWORD) {
  if (!WinSys().InMoveSizeLoop || gUnmapped) return;
  KillTimer(nullptr, Id);
  gUnmapped = true;
  // The grab window stops being viewable: the server ends our grab.
  XUnmapWindow(gLoopPeer, gLoopXWindow);
  XSync(gLoopPeer, False);
}

void GiveUp(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (!WinSys().InMoveSizeLoop) return;
  gGaveUp = true;
  XTestFakeButtonEvent(gLoopPeer, 1, False, CurrentTime);
  XSync(gLoopPeer, False);
}

TEST_F(LayeredX11, LostGrabEndsTheMoveLoop) {
  Start(false, false);
  auto [f, s] = MakeSkinned({200, 150, 600, 450}, false);
  const HWND h = f->GetHandle();
  gLoopForm = h;
  gLoopPeer = Peer;
  gLoopXWindow = Drv->XWindowOf(h);
  gUnmapped = gGaveUp = false;
  const UINT_PTR take = SetTimer(nullptr, 0, 30, TakeTheGrab);
  const UINT_PTR give = SetTimer(nullptr, 0, 3000, GiveUp);
  bool entered = false, left = false;
  TWndMethod old = f->WindowProc;
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_ENTERSIZEMOVE) entered = true;
    if (M.Msg == WM_EXITSIZEMOVE) left = true;
    old(M);
  };
  XTestFakeMotionEvent(Peer, -1, 350, 162, CurrentTime);
  XSync(Peer, False);
  Pump();
  XTestFakeButtonEvent(Peer, 1, True, CurrentTime);
  XTestFakeMotionEvent(Peer, -1, 360, 170, CurrentTime);
  XSync(Peer, False);
  EXPECT_TRUE(PumpUntil([&] { return left; }, 6000));
  EXPECT_TRUE(entered);
  EXPECT_TRUE(gUnmapped) << "the loop ended before the grab was taken";
  EXPECT_FALSE(gGaveUp) << "the loop waited for the button instead of ending with the grab";
  EXPECT_FALSE(WinSys().InMoveSizeLoop);
  EXPECT_EQ(GetCapture(), nullptr);
  f->WindowProc = old;
  KillTimer(nullptr, take);
  KillTimer(nullptr, give);
  XTestFakeButtonEvent(Peer, 1, False, CurrentTime);
  XSync(Peer, False);
}

}  // namespace
}  // namespace kw::test
