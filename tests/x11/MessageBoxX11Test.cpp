// A skinned message box on a private Xvfb: it runs modally on the X11 driver, shows as an
// X window, and a key press from a second client (XTest) answers it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "drivers/x11/X11Driver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/popups/uKwSkinMessageBox.h"
#include "tests/x11/XServer.h"
// Last: Xlib defines macros (KeyPress, Bool, None) that clash with the control library.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kw::test {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct TKeyCase {
  const char* Name;
  KeySym Key;
  TKwMsgBoxButtons Buttons;
  std::int32_t Result;
};

class MessageBoxX11 : public ::testing::TestWithParam<TKeyCase> {
 public:
  void SetUp() override {
    Server = std::make_unique<TXServer>();
    if (!Server->Start(1024, 700)) {
      KW_SKIP_WITHOUT_X(Server->Error());
    }
    Peer = XOpenDisplay(Server->Name().c_str());
    ASSERT_NE(Peer, nullptr);
    XSetErrorHandler(IgnoreErrors);
    Drv = std::make_unique<TX11Driver>(Server->Name());
    Scope.emplace(Drv.get());
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
  }
  void TearDown() override {
    SetKwMessageBoxShowHook(nullptr);
    if (Scope) {
      SetApplication(nullptr);
      SetScreen(nullptr);
      Scope.reset();
    }
    Drv.reset();
    if (Peer) XCloseDisplay(Peer);
    Server.reset();
  }

  std::unique_ptr<TXServer> Server;
  std::unique_ptr<TX11Driver> Drv;
  std::optional<TWinSystemScope> Scope;
  Display* Peer = nullptr;
};

MessageBoxX11* gTest = nullptr;
KeySym gKey = 0;
HWND gDialog = nullptr;
bool gMapped = false;

TEST_P(MessageBoxX11, AnsweredByAKeyPress) {
  const TKeyCase& c = GetParam();
  gTest = this;
  gKey = c.Key;
  gDialog = nullptr;
  gMapped = false;
  SetKwMessageBoxShowHook([](TKwSkinMessageForm* D) {
    D->SetOnActivate([D](TObject*) { gDialog = D->GetHandle(); });
    // Once the dialog's X window is on screen: the pointer over it, then the key.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) {
      Display* p = gTest->Peer;
      Window x = gDialog ? gTest->Drv->XWindowOf(gDialog) : 0;
      XWindowAttributes a;
      if (!x || !XGetWindowAttributes(p, x, &a) || a.map_state != IsViewable) return;
      KillTimer(nullptr, Id);
      gMapped = true;
      Window child;
      int rx, ry;
      XTranslateCoordinates(p, x, DefaultRootWindow(p), 0, 0, &rx, &ry, &child);
      XTestFakeMotionEvent(p, -1, rx + a.width / 2, ry + a.height / 2, CurrentTime);
      XSync(p, False);
      const KeyCode k = XKeysymToKeycode(p, gKey);
      XTestFakeKeyEvent(p, k, True, CurrentTime);
      XTestFakeKeyEvent(p, k, False, CurrentTime);
      XSync(p, False);
    });
    // A dialog that never answers must not hang the suite.
    SetTimer(nullptr, 0, 15000, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      if (gDialog) PostMessage(gDialog, WM_CLOSE, 0, 0);
    });
  });
  const std::int32_t r = KwMessageBox("Editor", "Save the changes?", biConfirmation, c.Buttons);
  EXPECT_TRUE(gMapped);
  EXPECT_EQ(r, c.Result);
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxX11,
                         ::testing::Values(TKeyCase{"Return", XK_Return, {mbYes, mbNo}, mrYes},
                                           TKeyCase{"Escape", XK_Escape, {mbYes, mbNo, mbCancel}, mrCancel}),
                         [](const ::testing::TestParamInfo<TKeyCase>& I) { return std::string(I.param.Name); });

}  // namespace
}  // namespace kw::test
