// A skinned form on a private Xvfb, on a bare server and under a window manager (openbox):
// an undecorated top-level window that moves and resizes by pointer input on its painted
// frame, maximizes into the work area by a double click in its title band and back, and
// minimizes and restores keeping its geometry. Pointer input comes from a second client
// through XTest; geometry is read from the X server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "tests/x11/X11FormFixture.h"
#include "tests/x11/XServer.h"
// Last: Xlib defines macros (KeyPress, Bool, None) that clash with the control library.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kw::test {
namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class SkinFormX11 : public TX11FormFixture<::testing::TestWithParam<bool>> {
 protected:
  void SetUp() override {
    Server = std::make_unique<TXServer>();
    if (!Server->Start(1024, 700)) {
      KW_SKIP_WITHOUT_X(Server->Error());
    }
    Peer = XOpenDisplay(Server->Name().c_str());
    ASSERT_NE(Peer, nullptr);
    XSetErrorHandler(IgnoreErrors);
    if (GetParam() && !Server->SetWindowManager(true)) {
      KW_SKIP_WITHOUT_X("no window manager (openbox) could start");
    }
    Drv = std::make_unique<TX11Driver>(Server->Name());
    Scope.emplace(Drv.get());
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    // The two clicks of a scripted double click may be stamped far apart on a loaded machine.
    SetDoubleClickTime(2000);
  }

  // The core's rectangle, and the X window showing exactly it.
  bool ShownAt(HWND H, TRect R) {
    auto x = XRect(H);
    return CoreRect(H) == R && x && *x == R;
  }
  void Move(TPoint P) {
    XTestFakeMotionEvent(Peer, -1, P.X, P.Y, CurrentTime);
    XSync(Peer, False);
  }
  void Button(bool Down) {
    XTestFakeButtonEvent(Peer, 1, Down, CurrentTime);
    XSync(Peer, False);
  }
  void Drag(TPoint From, TPoint To) {
    Move(From);
    Pump();
    Button(true);
    for (int i = 1; i <= 4; ++i) Move(From + TPoint((To.X - From.X) * i / 4, (To.Y - From.Y) * i / 4));
    Button(false);
  }
  void DoubleClick(TPoint P) {
    Move(P);
    for (int i = 0; i < 2; ++i) {
      Button(true);
      Button(false);
    }
  }
};

TEST_P(SkinFormX11, MoveResizeMaximizeRestoreMinimizeByPointer) {
  auto* f = new TForm(GetApplication());
  f->SetBounds(100, 100, 400, 300);
  new TKwSkinForm(f);
  GetApplication()->SetMainForm(f);
  f->Show();
  const HWND h = f->GetHandle();
  // A window manager may place the window elsewhere; the core must know where.
  ASSERT_TRUE(PumpUntil([&] {
    auto x = XRect(h);
    return x && *x == CoreRect(h) && x->Width() == 400 && x->Height() == 300;
  })) << "the core and the X window disagree after the first show";
  TRect at = CoreRect(h);

  // A drag in the title band moves the window: the skin's own frame, no decoration.
  Drag(at.TopLeft() + TPoint{150, 12}, at.TopLeft() + TPoint{210, 52});
  at.Offset(60, 40);
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, at); })) << "caption drag";
  at = CoreRect(h);

  // A drag on the right edge (inside the 5-pixel zone) sizes it.
  Drag({at.Right - 2, at.Top + 150}, {at.Right + 98, at.Top + 150});
  at.Right += 100;
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, at); })) << "edge drag";
  at = CoreRect(h);

  // A double click in the title band maximizes into the work area, another restores.
  DoubleClick({at.Left + 150, at.Top + 10});
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(h) != 0; })) << "double click did not maximize";
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, work); })) << "maximized geometry";
  DoubleClick({work.Left + 150, work.Top + 10});
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(h); })) << "double click did not restore";
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, at); })) << "restored geometry";

  // Minimize (through the window manager where there is one) and restore.
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(h) && !XRect(h); })) << "minimized window still viewable";
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, at); })) << "geometry after restore";
  EXPECT_FALSE(f->GetAlphaBlend());
  delete f;
}

// The caption buttons of the title band, clicked by the pointer: maximize, restore, close.
TEST_P(SkinFormX11, CaptionButtonsMaximizeAndClose) {
  auto* f = new TForm(GetApplication());
  f->SetBounds(100, 100, 400, 300);
  new TKwSkinForm(f);
  auto* close = new TKwSkinSystemButton(f);
  auto* max = new TKwSkinSystemButton(f);
  max->SetKind(bkMaximize);
  f->Show();
  const HWND h = f->GetHandle();
  ASSERT_TRUE(PumpUntil([&] {
    auto x = XRect(h);
    return x && *x == CoreRect(h) && close->GetHooked() && max->GetHooked();
  }));
  auto click = [&](TKwSkinSystemButton* B) {
    const TRect w = CoreRect(h);
    const TPoint p = w.TopLeft() + B->GetRect().CenterPoint() + TPoint{0, 2};
    Move(p - TPoint{3, 0});
    Move(p);
    PumpUntil([&] { return B->GetMouseEnter(); }, 1000);
    Button(true);
    Button(false);
  };
  const TRect normal = CoreRect(h);
  click(max);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(h) != 0; })) << "maximize button";
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(PumpUntil([&] { return ShownAt(h, work); }));
  click(max);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(h) && ShownAt(h, normal); })) << "restore button";
  click(close);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(h) && !XRect(h); })) << "close button";
  delete f;
}

// The sizes in a _NET_WM_ICON value, and the pixel at (X, Y) of the icon of size Size.
struct TIconProp {
  std::vector<unsigned long> Longs;
  std::vector<int> Sizes() const {
    std::vector<int> v;
    for (std::size_t i = 0; i + 1 < Longs.size(); i += 2 + Longs[i] * Longs[i + 1]) v.push_back(int(Longs[i]));
    return v;
  }
  std::uint32_t Pixel(int Size, int X, int Y) const {
    for (std::size_t i = 0; i + 1 < Longs.size(); i += 2 + Longs[i] * Longs[i + 1])
      if (int(Longs[i]) == Size) return std::uint32_t(Longs[i + 2 + std::size_t(Y * Size + X)] & 0xFFFFFFFFu);
    return 0;
  }
};

TEST_P(SkinFormX11, FormCarriesTheApplicationIcon) {
  GetApplication()->Initialize();
  auto* f = new TForm(GetApplication());
  f->SetBounds(100, 100, 300, 200);
  new TKwSkinForm(f);
  f->Show();
  const HWND h = f->GetHandle();
  ASSERT_TRUE(PumpUntil([&] { return XRect(h).has_value(); }));
  auto icon = [&] {
    TIconProp p;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Drv->Sync();
    if (XGetWindowProperty(Peer, Drv->XWindowOf(h), XInternAtom(Peer, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && format == 32)
      p.Longs.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + n);
    if (data) XFree(data);
    return p;
  };
  // The toolkit's mark: a transparent corner around an opaque tile in the accent's blues.
  auto mark = icon();
  EXPECT_EQ(mark.Sizes(), (std::vector<int>{16, 32, 48}));
  EXPECT_EQ(mark.Pixel(32, 0, 0) >> 24, 0u);
  const std::uint32_t tile = mark.Pixel(32, 4, 16);
  EXPECT_EQ(tile >> 24, 0xFFu);
  EXPECT_GT(tile & 0xFF, (tile >> 16) & 0xFF) << "blue over red";

  // The application's own icon replaces it on the windows already shown; an empty list
  // brings the mark back.
  TBitmap32 own(24, 24);
  own.Clear(0xFF336699);
  GetApplication()->SetIcon({&own});
  auto set = icon();
  EXPECT_EQ(set.Sizes(), (std::vector<int>{24}));
  EXPECT_EQ(set.Pixel(24, 5, 5), 0xFF336699u);
  GetApplication()->SetIcon({});
  EXPECT_EQ(icon().Sizes(), (std::vector<int>{16, 32, 48}));
  delete f;
}

std::string ModeName(const ::testing::TestParamInfo<bool>& I) { return I.param ? "WindowManager" : "Bare"; }
INSTANTIATE_TEST_SUITE_P(X, SkinFormX11, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace kw::test
