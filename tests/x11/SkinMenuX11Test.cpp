// A skinned context menu on a real X server (Xvfb, with and without a compositor): a right
// click on a panel opens it as an override-redirect window (32-bit visual with a compositor)
// showing the skin's picture, and a press far outside the application's windows closes it
// without a choice, because the menu loop's pointer grab brings that press to us.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/popups/uKwSkinMenu.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/x11/XServer.h"

// X11 last: its macros (None, Bool, Status) must not meet the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace kw::test {
namespace {

TXServer* MenuServer() {
  static std::unique_ptr<TXServer> s;
  static bool tried = false;
  if (!tried) {
    tried = true;
    s = std::make_unique<TXServer>();
    if (!s->Start()) s.reset();
  }
  return s.get();
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// What the menu looked like on the server while it ran.
struct TSeen {
  bool Ran = false;
  bool Layered = false;
  bool Override = false;
  int Depth = 0;
  std::uint32_t Centre = 0;  // 0xRRGGBB of the screen at the menu's centre
  bool TimedOut = false;
};
TSeen* gSeen = nullptr;
Display* gPeer = nullptr;
TX11Driver* gDrv = nullptr;

void CALLBACK_LookAndClickOutside(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  TMenuLoop* l = TMenuLoop::Current();
  if (!l || !gSeen) return;
  gSeen->Ran = true;
  HWND w = l->GetLevelWindow(0);
  gSeen->Layered = (GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  XSync(gPeer, False);
  if (Window x = gDrv->XWindowOf(w)) {
    XWindowAttributes a;
    if (XGetWindowAttributes(gPeer, x, &a)) {
      gSeen->Override = a.override_redirect;
      gSeen->Depth = a.depth;
    }
  }
  RECT r;
  GetWindowRect(w, r);
  Window root = DefaultRootWindow(gPeer);
  if (XImage* img = XGetImage(gPeer, root, (r.Left + r.Right) / 2, r.Top + 3, 1, 1, AllPlanes, ZPixmap)) {
    gSeen->Centre = std::uint32_t(XGetPixel(img, 0, 0) & 0xFFFFFF);
    XDestroyImage(img);
  }
  // Far from the form and the menu: only the grab brings this press to the loop.
  XTestFakeMotionEvent(gPeer, -1, 1200, 760, CurrentTime);
  XTestFakeButtonEvent(gPeer, 1, True, CurrentTime);
  XTestFakeButtonEvent(gPeer, 1, False, CurrentTime);
  XSync(gPeer, False);
}

void CALLBACK_GiveUp(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (TMenuLoop* l = TMenuLoop::Current()) {
    if (gSeen) gSeen->TimedOut = true;
    l->Cancel();
  }
}

class SkinMenuX11 : public ::testing::TestWithParam<bool> {};

TEST_P(SkinMenuX11, RightClickMenuClosesOnAClickOutside) {
  TXServer* s = MenuServer();
  if (!s) {
    KW_SKIP_WITHOUT_X("Xvfb cannot start here");
  }
  ASSERT_TRUE(s->SetCompositor(GetParam()));
  auto drv = std::make_unique<TX11Driver>(s->Name());
  TSeen seen;
  {
    TWinSystemScope scope(drv.get());
    Display* peer = XOpenDisplay(s->Name().c_str());
    ASSERT_NE(peer, nullptr);
    XSetErrorHandler(IgnoreXErrors);
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    auto* form = new TForm(GetApplication());
    form->SetBounds(100, 100, 400, 300);
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 300, 200);
    panel->SetParent(form);
    auto* skin = new TKwSkinMenu(form);
    (void)skin;
    auto* menu = new TPopupMenu(form);
    std::vector<std::string> clicked;
    for (const char* c : {"&Open", "-", "&Save", "&Close"}) {
      auto* i = new TMenuItem(form);
      i->SetCaption(c);
      i->SetOnClick([&clicked](TObject* S) { clicked.push_back(static_cast<TMenuItem*>(S)->GetCaption()); });
      menu->GetItems()->Add(i);
    }
    panel->SetPopupMenu(menu);
    form->Show();
    const TPoint at = panel->ClientToScreen({60, 60});
    // Until the form is on the screen.
    const std::uint64_t until = NowMs() + 3000;
    while (NowMs() < until) {
      ProcessMessages();
      drv->WaitEvents(drv->Now() + 10);
      if (Window x = drv->XWindowOf(form->GetHandle())) {
        XWindowAttributes a;
        if (XGetWindowAttributes(peer, x, &a) && a.map_state == IsViewable) break;
      }
    }
    gSeen = &seen;
    gPeer = peer;
    gDrv = drv.get();
    SetTimer(nullptr, 0, 400, &CALLBACK_LookAndClickOutside);
    SetTimer(nullptr, 0, 5000, &CALLBACK_GiveUp);
    XTestFakeMotionEvent(peer, -1, at.X, at.Y, CurrentTime);
    XTestFakeButtonEvent(peer, 3, True, CurrentTime);
    XTestFakeButtonEvent(peer, 3, False, CurrentTime);
    XSync(peer, False);
    // The right click pops the menu up; its loop runs inside this pump until it closes.
    const std::uint64_t end = NowMs() + 8000;
    while (NowMs() < end && !(seen.Ran && !TMenuLoop::Current())) {
      ProcessMessages();
      drv->WaitEvents(drv->Now() + 10);
    }
    gSeen = nullptr;
    EXPECT_TRUE(seen.Ran) << "the right click opened no menu";
    EXPECT_FALSE(seen.TimedOut) << "the press outside did not close the menu";
    EXPECT_TRUE(seen.Layered);
    EXPECT_TRUE(seen.Override);
    if (GetParam()) {
      EXPECT_EQ(seen.Depth, 32);
    }
    // The default skin's menu background is white near the top edge's middle.
    EXPECT_GE(seen.Centre & 0xFF, 0xE0u) << std::hex << seen.Centre;
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(TMenuLoop::Current(), nullptr);
    delete form;
    SetApplication(nullptr);
    SetScreen(nullptr);
    FreeKwSkinResManager();
    XCloseDisplay(peer);
  }
}

INSTANTIATE_TEST_SUITE_P(X, SkinMenuX11, ::testing::Values(false, true),
                         [](const auto& I) { return std::string(I.param ? "Composited" : "Plain"); });

}  // namespace
}  // namespace kw::test
