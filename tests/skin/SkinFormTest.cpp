// The form skinning engine on the headless driver: hit testing, the non-client size, the
// window region, the maximized size on the form's own monitor, the caption-control list,
// pointer flows in the title band, minimize/restore masking and re-entrancy through the
// message pump.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "src/forms/uKwSkinForm.h"
#include "src/framework/uKwMessages.h"
#include "src/resources/uKwComm.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// A caption control of the title band that records what the form asks of it.
class TFakeNCControl : public IKwNCControl {
 public:
  explicit TFakeNCControl(TRect R) : FRect(R), FId(KwRegisterNCControl(this)) {}
  ~TFakeNCControl() override { KwUnregisterNCControl(FId); }
  TKwNCControlId Id() const { return FId; }
  TKwNCControlId GetNCId() const override { return FId; }

  void Paint(TBitmap32* Canvas) override {
    ++Paints;
    Canvas->FillRectS(FRect, Hover ? 0xFFFF0000u : 0xFF00FF00u);
  }
  void NCMouseMove(const TPoint& CursorPos) override {
    const bool in = Form && FRect.Contains(CursorPos - TPoint{Form->GetLeft(), Form->GetTop()});
    if (in == Hover) return;
    Hover = in;
    if (Skin) Skin->InvalidateNC();
  }
  void LMouseDown() override { Log.push_back("down"); }
  void LMouseUp() override { Log.push_back("up"); }
  void DPIChanged() override { Log.push_back("dpi"); }
  bool GetVisible() const override { return true; }
  bool GetMouseEnter() const override { return Hover; }
  void SetHooked(bool Value) override { Hooked = Value; }
  void SetParentObject(TKwSkinForm* Value) override { Skin = Value; }

  TCustomForm* Form = nullptr;
  TKwSkinForm* Skin = nullptr;
  bool Hover = false, Hooked = false;
  int Paints = 0;
  std::vector<std::string> Log;

 private:
  TRect FRect;
  TKwNCControlId FId;
};

// Records the message numbers a form's window procedure sees, spliced above the skin form.
class TTrace {
 public:
  explicit TTrace(TControl* C) : FControl(C) {
    FOld = C->WindowProc;
    C->WindowProc = [this](TMessage& M) {
      Msgs.push_back(M.Msg);
      if (OnMessage) OnMessage(M);
      FOld(M);
    };
  }
  ~TTrace() { FControl->WindowProc = FOld; }
  int Count(UINT Msg) const { return static_cast<int>(std::count(Msgs.begin(), Msgs.end(), Msg)); }
  std::vector<UINT> Msgs;
  std::function<void(TMessage&)> OnMessage;

 private:
  TControl* FControl;
  TWndMethod FOld;
};

class SkinForm : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    VclTest::TearDown();
  }

  struct TMade {
    TForm* Form;
    TKwSkinForm* Skin;
  };
  // A skinned form of the given window size at (100, 100); the skin is created before the
  // form is shown, as a form file does.
  TMade MakeSkinned(int W = 400, int H = 300, TFormBorderStyle Style = bsSizeable, int Dpi = 96,
                    TWindowState State = wsNormal) {
    auto* f = new TForm(GetApplication());
    f->SetBorderStyle(Style);
    f->SetBounds(100, 100, W, H);
    f->SetWindowState(State);
    if (Dpi != 96) {
      gActiveHighDPI = true;
      f->ScaleControlsForDpi(Dpi);
      f->SetBounds(100, 100, W, H);
    }
    auto* s = new TKwSkinForm(f);
    f->Show();
    Run();
    return {f, s};
  }
  LRESULT Hit(TForm* F, TPoint WindowPt) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return SendMessage(F->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(r.Left + WindowPt.X, r.Top + WindowPt.Y));
  }
  TRect WindowRect(TForm* F) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return r;
  }
  // The client rectangle in window coordinates.
  TRect ClientInWindow(TForm* F) {
    POINT o{0, 0};
    ClientToScreen(F->GetHandle(), o);
    RECT c;
    GetClientRect(F->GetHandle(), c);
    const TRect w = WindowRect(F);
    return c.Offsetted(o.X - w.Left, o.Y - w.Top);
  }
  TPoint TitlePoint(TForm* F, int X = 150, int Y = 10) { return WindowRect(F).TopLeft() + TPoint{X, Y}; }

 private:
  bool FSavedHighDPI = false;
};

// ---- hit testing ---------------------------------------------------------------------------

struct THitCase {
  const char* Name;
  TFormBorderStyle Style;
  bool Maximized;
  int Dpi;
  TPoint P;  // window coordinates (for maximized forms: from the window's top-left)
  LRESULT Expected;
};

// A 400 x 300 form, HitTestWidth 5 and TitleHeight 27 at 96 (8 and 41 at 144), frame 2.
const THitCase kHits[] = {
    {"corner", bsSizeable, false, 96, {2, 2}, HTTOPLEFT},
    {"top edge", bsSizeable, false, 96, {200, 2}, HTTOP},
    {"top edge last column", bsSizeable, false, 96, {394, 4}, HTTOP},
    {"top-right corner", bsSizeable, false, 96, {395, 4}, HTTOPRIGHT},
    {"right edge", bsSizeable, false, 96, {397, 150}, HTRIGHT},
    {"bottom-right", bsSizeable, false, 96, {399, 299}, HTBOTTOMRIGHT},
    {"bottom edge", bsSizeable, false, 96, {200, 296}, HTBOTTOM},
    {"bottom-left", bsSizeable, false, 96, {4, 295}, HTBOTTOMLEFT},
    {"left edge", bsSizeable, false, 96, {0, 150}, HTLEFT},
    {"caption", bsSizeable, false, 96, {200, 10}, HTCAPTION},
    {"last caption row", bsSizeable, false, 96, {200, 26}, HTCAPTION},
    {"first client row", bsSizeable, false, 96, {200, 27}, HTCLIENT},
    {"client", bsSizeable, false, 96, {200, 100}, HTCLIENT},
    {"bottom band of the client", bsSizeable, false, 96, {200, 280}, HTCLIENT},
    {"just inside the zones", bsSizeable, false, 96, {7, 7}, HTCAPTION},
    {"144: zones grow", bsSizeable, false, 144, {7, 7}, HTTOPLEFT},
    {"144: title grows", bsSizeable, false, 144, {200, 40}, HTCAPTION},
    {"144: client below it", bsSizeable, false, 144, {200, 41}, HTCLIENT},
    {"144: bottom zone", bsSizeable, false, 144, {200, 292}, HTBOTTOM},
    {"single: no zones", bsSingle, false, 96, {2, 2}, HTCAPTION},
    {"single: frame is nowhere", bsSingle, false, 96, {1, 150}, HTNOWHERE},
    {"single: client", bsSingle, false, 96, {2, 150}, HTCLIENT},
    {"single: bottom frame", bsSingle, false, 96, {200, 298}, HTNOWHERE},
    {"maximized: corner is caption", bsSizeable, true, 96, {2, 2}, HTCAPTION},
    {"maximized: edge is client", bsSizeable, true, 96, {0, 150}, HTCLIENT},
    {"maximized 144: title", bsSizeable, true, 144, {2, 40}, HTCAPTION},
};

TEST_F(SkinForm, HitTestZones) {
  for (const THitCase& c : kHits) {
    SCOPED_TRACE(c.Name);
    TMade m = MakeSkinned(400, 300, c.Style, c.Dpi, c.Maximized ? wsMaximized : wsNormal);
    EXPECT_EQ(Hit(m.Form, c.P), c.Expected);
    EXPECT_EQ(m.Skin->GetIgnoreNCHit(), IsResizeHit(c.Expected));
    delete m.Form;
    gActiveHighDPI = false;
  }
}

TEST_F(SkinForm, BorderStyleNoneKeepsTheSystemHandling) {
  TMade m = MakeSkinned(300, 200, bsNone);
  EXPECT_EQ(ClientInWindow(m.Form), (TRect{0, 0, 300, 200}));
  EXPECT_EQ(Hit(m.Form, {2, 2}), HTCLIENT);
  delete m.Form;
}

// ---- non-client size ------------------------------------------------------------------------

struct TCalcCase {
  const char* Name;
  int Title, Fram, Dpi;
  TRect Window, Expected;
};

const TCalcCase kCalc[] = {
    {"defaults", 27, 2, 96, {100, 50, 500, 350}, {102, 77, 498, 348}},
    {"wide frame", 27, 6, 96, {0, 0, 400, 300}, {6, 27, 394, 294}},
    {"flat", 30, 0, 96, {0, 0, 400, 300}, {0, 30, 400, 300}},
    {"title scales at 144, frame does not", 27, 2, 144, {0, 0, 400, 300}, {2, 41, 398, 298}},
    {"tiny window", 27, 2, 96, {0, 0, 3, 10}, {2, 27, 2, 27}},
};

TEST_F(SkinForm, NCCalcSize) {
  for (const TCalcCase& c : kCalc) {
    SCOPED_TRACE(c.Name);
    TMade m = MakeSkinned(400, 300, bsSizeable, c.Dpi);
    m.Skin->SetTitleHeight(c.Title);
    m.Skin->SetFramWidth(c.Fram);
    RECT r = c.Window;
    SendMessage(m.Form->GetHandle(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(TRect(r), c.Expected);
    delete m.Form;
    gActiveHighDPI = false;
  }
}

// The frame follows the state: the client fills a maximized window to its edges and comes
// back inset by the frame after restoring, also when the maximize did not come as a command.
TEST_F(SkinForm, ClientRectFollowsMaximizeAndRestore) {
  TMade m = MakeSkinned(400, 300);
  const HWND h = m.Form->GetHandle();
  EXPECT_EQ(ClientInWindow(m.Form), (TRect{2, 27, 398, 298}));
  ShowWindow(h, SW_MAXIMIZE);
  Run();
  const TRect w = WindowRect(m.Form);
  EXPECT_EQ(ClientInWindow(m.Form), (TRect{0, 27, w.Width(), w.Height()}));
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_EQ(WindowRect(m.Form), (TRect{100, 100, 500, 400}));
  EXPECT_EQ(ClientInWindow(m.Form), (TRect{2, 27, 398, 298}));
  EXPECT_EQ(m.Skin->GetFramWidth(), 2);
  delete m.Form;
}

// ---- window region --------------------------------------------------------------------------

struct TRegionCase {
  const char* Name;
  bool Round;
  int Fram;
  bool Flat, Maximized;
  bool TopCornerCut, BottomCornerCut;
};

const TRegionCase kRegions[] = {
    {"square", false, 2, false, false, false, false},
    {"round, frame 2", true, 2, false, false, true, true},
    {"round, frame 1: top corners only", true, 1, false, false, true, false},
    {"round, frame 1, flat", true, 1, true, false, true, true},
    {"round, frame 0 is flat", true, 0, true, false, true, true},
    {"maximized is square", true, 2, false, true, false, false},
};

TEST_F(SkinForm, RegionCorners) {
  for (const TRegionCase& c : kRegions) {
    SCOPED_TRACE(c.Name);
    TMade m = MakeSkinned(400, 300, bsSizeable, 96, c.Maximized ? wsMaximized : wsNormal);
    m.Skin->SetRoundWindow(c.Round);
    m.Skin->SetFramWidth(c.Fram);
    m.Skin->SetFlatFrame(c.Flat);
    m.Form->Perform(KM_NCINVALIDATE, 0, 0);
    const TRect w = WindowRect(m.Form);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(m.Form->GetHandle(), rgn), ERROR);
    EXPECT_EQ(!PtInRegion(rgn, 0, 0), c.TopCornerCut);
    EXPECT_EQ(!PtInRegion(rgn, w.Width() - 1, 0), c.TopCornerCut);
    EXPECT_EQ(!PtInRegion(rgn, 0, w.Height() - 1), c.BottomCornerCut);
    EXPECT_EQ(!PtInRegion(rgn, w.Width() - 1, w.Height() - 1), c.BottomCornerCut);
    EXPECT_TRUE(PtInRegion(rgn, w.Width() / 2, w.Height() / 2));
    EXPECT_TRUE(PtInRegion(rgn, 2, 2));
    DeleteObject(rgn);
    delete m.Form;
  }
}

// The cut corner shows the desktop behind the window, not the frame.
TEST_F(SkinForm, RoundCornerShowsTheDesktop) {
  TMade m = MakeSkinned(300, 200);
  auto shot = Drv.Snapshot();
  const TRect w = WindowRect(m.Form);
  EXPECT_TRUE(Near(shot->GetPixel(w.Left, w.Top), Drv.Background));
  EXPECT_FALSE(Near(shot->GetPixel(w.Left + 3, w.Top + 3), Drv.Background));
  delete m.Form;
}

// ---- maximized size and tracking limits -----------------------------------------------------

class SkinFormMonitors : public SkinForm {
 public:
  void SetUp() override {
    SkinForm::SetUp();
    // A secondary monitor left of and above the primary one, with a panel on its left.
    Drv.SetMonitors(
        {{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true}, {{-1024, -200, 0, 568}, {-984, -200, 0, 568}, 96, false}});
  }
};

TEST_F(SkinFormMonitors, MaximizesIntoTheWorkAreaOfItsOwnMonitor) {
  auto* f = new TForm(GetApplication());
  f->SetBounds(-800, 0, 400, 300);
  new TKwSkinForm(f);
  f->Show();
  Run();
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Run();
  EXPECT_EQ(WindowRect(f), (TRect{-984, -200, 0, 568}));
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_EQ(WindowRect(f), (TRect{-800, 0, -400, 300}));
  f->SetBounds(100, 100, 400, 300);
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Run();
  EXPECT_EQ(WindowRect(f), (TRect{0, 0, 1280, 760}));
  delete f;
}

struct TMinMaxCase {
  const char* Name;
  bool CreatedMaximized, Flat;
  int MinHeight;
  TPoint MaxSize, MinTrack;
};

const TMinMaxCase kMinMax[] = {
    {"normal", false, false, 0, {1280, 760}, {120, 33}},
    {"flat frame", false, true, 0, {1280, 760}, {120, 57}},
    {"constraint", false, false, 200, {1280, 760}, {120, 200}},
    {"created maximized", true, false, 0, {1279, 759}, {120, 33}},
};

TEST_F(SkinFormMonitors, MinMaxInfo) {
  for (const TMinMaxCase& c : kMinMax) {
    SCOPED_TRACE(c.Name);
    auto* f = new TForm(GetApplication());
    f->SetBounds(100, 100, 400, 300);
    if (c.CreatedMaximized) f->SetWindowState(wsMaximized);
    f->GetConstraints()->SetMinHeight(c.MinHeight);
    auto* s = new TKwSkinForm(f);
    s->SetFlatFrame(c.Flat);
    f->HandleNeeded();
    MINMAXINFO mmi{};
    SendMessage(f->GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(TPoint(mmi.ptMaxPosition), (TPoint{0, 0}));
    EXPECT_EQ(TPoint(mmi.ptMaxSize), c.MaxSize);
    EXPECT_EQ(TPoint(mmi.ptMinTrackSize), c.MinTrack);
    delete f;
  }
}

// ---- pointer flows in the title band --------------------------------------------------------

TEST_F(SkinForm, CaptionDragMovesOnceAndRestoresTheDragSetting) {
  TMade m = MakeSkinned(400, 300);
  m.Skin->GetOptions()->SetDragFullWindows(wkDisable);
  TTrace t(m.Form);
  std::vector<BOOL> during;
  t.OnMessage = [&](TMessage& M) {
    if (M.Msg == WM_MOVING) {
      BOOL v = TRUE;
      SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &v, 0);
      during.push_back(v);
    }
  };
  const TPoint p = TitlePoint(m.Form);
  Drv.MoveMouse(p);
  Drv.Press();
  Drv.MoveMouse(p + TPoint{30, 20});
  Drv.MoveMouse(p + TPoint{50, 40});
  Drv.Release();
  Run();
  EXPECT_EQ(t.Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(t.Count(WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(WindowRect(m.Form), (TRect{150, 140, 550, 440}));
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during.front(), FALSE);
  BOOL after = FALSE;
  SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &after, 0);
  EXPECT_EQ(after, TRUE);
  delete m.Form;
}

TEST_F(SkinForm, EdgeDragResizesWithinTheTrackingLimits) {
  TMade m = MakeSkinned(400, 300);
  const TRect w = WindowRect(m.Form);
  Drv.MoveMouse({w.Right - 2, w.Top + 150});
  Drv.Press();
  Drv.MoveMouse({w.Left + 10, w.Top + 150});
  Drv.Release();
  Run();
  EXPECT_EQ(WindowRect(m.Form).Width(), 120);
  delete m.Form;
}

struct TDblClickCase {
  const char* Name;
  bool MaximizeIcon;
  TFormBorderStyle Style;
  bool Maximizes;
};

const TDblClickCase kDblClicks[] = {
    {"sizeable", true, bsSizeable, true},
    {"single", true, bsSingle, true},
    {"no maximize icon", false, bsSizeable, false},
    {"tool window", true, bsToolWindow, false},
};

TEST_F(SkinForm, DoubleClickInTheTitleMaximizesOnlyWithAMaximizeIcon) {
  for (const TDblClickCase& c : kDblClicks) {
    SCOPED_TRACE(c.Name);
    auto* f = new TForm(GetApplication());
    f->SetBorderStyle(c.Style);
    if (!c.MaximizeIcon) f->SetBorderIcons({biSystemMenu, biMinimize});
    f->SetBounds(100, 100, 400, 300);
    new TKwSkinForm(f);
    f->Show();
    Run();
    TTrace t(f);
    Drv.DoubleClick(TitlePoint(f));
    Run();
    EXPECT_EQ(IsZoomed(f->GetHandle()) != 0, c.Maximizes);
    // Only the first press moved (nowhere); the double click itself is never passed on.
    EXPECT_EQ(t.Count(WM_ENTERSIZEMOVE), 1);
    if (c.Maximizes) {
      Drv.DoubleClick(TitlePoint(f, 150, 5));
      Run();
      EXPECT_FALSE(IsZoomed(f->GetHandle()));
      EXPECT_EQ(WindowRect(f), (TRect{100, 100, 500, 400}));
      EXPECT_EQ(ClientInWindow(f), (TRect{2, 27, 398, 298}));
    }
    delete f;
  }
}

// ---- caption controls --------------------------------------------------------------------------

TEST_F(SkinForm, CaptionControlsAreListedOnceAndDroppedWhenGone) {
  TMade m = MakeSkinned(400, 300);
  const HWND h = m.Form->GetHandle();
  auto c = std::make_unique<TFakeNCControl>(TRect{300, 2, 330, 22});
  c->Form = m.Form;
  PostMessage(h, KM_INSERTNCCTRL, c->Id(), 0);
  PostMessage(h, KM_INSERTNCCTRL, c->Id(), 0);
  Run();
  EXPECT_EQ(m.Skin->GetNCCtrlList().size(), 1u);
  EXPECT_TRUE(c->Hooked);
  EXPECT_EQ(c->Skin, m.Skin);
  EXPECT_GT(c->Paints, 0);
  // A message about a control that is gone finds nothing; the list forgets it.
  const TKwNCControlId id = c->Id();
  c.reset();
  PostMessage(h, KM_INSERTNCCTRL, id, 0);
  m.Form->Perform(KM_NCINVALIDATE, 0, 0);
  Run();
  EXPECT_TRUE(m.Skin->GetNCCtrlList().empty());
  delete m.Form;
}

// A press on a hovered caption control goes to the control and starts no move loop; the
// release goes to it as well.
TEST_F(SkinForm, CaptionControlTakesThePressInsteadOfTheMoveLoop) {
  TMade m = MakeSkinned(400, 300);
  TFakeNCControl c({300, 2, 330, 22});
  c.Form = m.Form;
  m.Form->Perform(KM_INSERTNCCTRL, c.Id(), 0);
  TTrace t(m.Form);
  const TPoint p = TitlePoint(m.Form, 310, 10);
  Drv.MoveMouse(p);
  Drv.Press();
  Drv.MoveMouse(p + TPoint{40, 0});
  Drv.MoveMouse(p);
  Drv.Release();
  Run();
  EXPECT_EQ(c.Log, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(t.Count(WM_ENTERSIZEMOVE), 0);
  EXPECT_EQ(WindowRect(m.Form).TopLeft(), (TPoint{100, 100}));
  // A press on a resize zone is never offered to a caption control, even a hovered one.
  c.Log.clear();
  c.Hover = true;
  Drv.MoveMouse(WindowRect(m.Form).TopLeft() + TPoint{200, 1});
  Drv.Press();
  Drv.Release();
  Run();
  EXPECT_TRUE(c.Log.empty());
  delete m.Form;
}

// Pointer moves inside the title band that do not change a control's hover state paint
// nothing; entering and leaving the control repaints the band once each.
TEST_F(SkinForm, TitleBandRepaintsOnlyWhenHoverChanges) {
  TMade m = MakeSkinned(400, 300);
  TFakeNCControl c({300, 2, 330, 22});
  c.Form = m.Form;
  m.Form->Perform(KM_INSERTNCCTRL, c.Id(), 0);
  Run();
  const int before = m.Skin->GetNCPaintCount();
  for (int x = 100; x < 200; x += 10) Drv.MoveMouse(TitlePoint(m.Form, x, 10));
  Run();
  EXPECT_EQ(m.Skin->GetNCPaintCount(), before);
  Drv.MoveMouse(TitlePoint(m.Form, 310, 10));
  Drv.MoveMouse(TitlePoint(m.Form, 315, 12));
  Run();
  EXPECT_EQ(m.Skin->GetNCPaintCount(), before + 1);
  auto shot = Drv.SnapshotWindow(m.Form->GetHandle());
  EXPECT_TRUE(Near(shot->GetPixel(310, 10), 0xFFFF0000u));
  Drv.MoveMouse(TitlePoint(m.Form, 200, 10));
  Run();
  EXPECT_EQ(m.Skin->GetNCPaintCount(), before + 2);
  delete m.Form;
}

// ---- re-entrancy through the message pump ---------------------------------------------------

// The press handler lets pending messages run before it asks each caption control; one of
// them destroys the form. Nothing may touch the form or its skin afterwards.
TEST_F(SkinForm, FormDestroyedInsideThePumpOfThePressHandler) {
  constexpr UINT kKill = WM_APP + 17;
  TForm* killer = MakeForm({600, 100, 800, 200});
  auto* victim = new TForm(GetApplication());
  victim->SetBounds(100, 100, 400, 300);
  // Below the skin component: sees the cursor message that comes just before the press.
  TWndMethod old = victim->WindowProc;
  victim->WindowProc = [old, killer](TMessage& M) {
    if (M.Msg == WM_SETCURSOR && HIWORD(M.LParam) == WM_LBUTTONDOWN) PostMessage(killer->GetHandle(), kKill, 0, 0);
    old(M);
  };
  new TKwSkinForm(victim);
  victim->Show();
  Run();
  TFakeNCControl c({300, 2, 330, 22});
  c.Form = victim;
  victim->Perform(KM_INSERTNCCTRL, c.Id(), 0);
  bool killed = false;
  TTrace t(killer);
  t.OnMessage = [&](TMessage& M) {
    if (M.Msg != kKill) return;
    delete victim;
    killed = true;
  };
  const TPoint p = TitlePoint(victim, 310, 10);
  Drv.MoveMouse(p);
  Run();
  ASSERT_TRUE(c.Hover);
  Drv.Press();
  Drv.Release();
  Run();
  EXPECT_TRUE(killed);
  EXPECT_TRUE(c.Log.empty());
  EXPECT_EQ(TKwFormSkinHelperObj()->GetCount(), 0);
}

// ---- masking ---------------------------------------------------------------------------------

// The first show holds the form transparent until it is painted; minimize and restore hold
// it again. Each time the application's own alpha comes back.
TEST_F(SkinForm, AlphaComesBackAfterShowMinimizeAndRestore) {
  auto* f = new TForm(GetApplication());
  f->SetBounds(100, 100, 400, 300);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(200);
  auto* s = new TKwSkinForm(f);
  f->Show();
  EXPECT_TRUE(s->GetMasking());
  EXPECT_EQ(f->GetAlphaBlendValue(), 0);
  Run();
  const HWND h = f->GetHandle();
  auto expectApplicationAlpha = [&](const char* When) {
    SCOPED_TRACE(When);
    EXPECT_FALSE(s->GetMasking());
    EXPECT_TRUE(f->GetAlphaBlend());
    EXPECT_EQ(f->GetAlphaBlendValue(), 200);
    BYTE a = 0;
    GetLayeredWindowAttributes(h, nullptr, &a, nullptr);
    EXPECT_EQ(a, 200);
  };
  expectApplicationAlpha("after the first show");
  for (int round = 0; round < 2; ++round) {
    SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Run();
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(f->GetAlphaBlendValue(), 0);
    SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
    Run();
    expectApplicationAlpha("after minimize and restore");
  }
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  ShowWindow(h, SW_RESTORE);  // not through a system command
  Run();
  expectApplicationAlpha("after a restore by the window system");
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  expectApplicationAlpha("after maximize and restore");
  delete f;
}

TEST_F(SkinForm, OpaqueFormStaysOpaque) {
  TMade m = MakeSkinned(400, 300);
  const HWND h = m.Form->GetHandle();
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  EXPECT_FALSE(m.Form->GetAlphaBlend());
  EXPECT_EQ(m.Form->GetAlphaBlendValue(), 255);
  auto shot = Drv.Snapshot();
  EXPECT_FALSE(Near(shot->GetPixel(300, 300), Drv.Background));
  delete m.Form;
}

// ---- registry ------------------------------------------------------------------------------

TEST_F(SkinForm, TwoSkinComponentsOnOneFormUnregisterTheirOwnRecords) {
  auto* f = new TForm(GetApplication());
  auto* a = new TKwSkinForm(f);
  auto* b = new TKwSkinForm(f);
  ASSERT_EQ(TKwFormSkinHelperObj()->GetCount(), 2);
  delete a;
  ASSERT_EQ(TKwFormSkinHelperObj()->GetCount(), 1);
  EXPECT_EQ(TKwFormSkinHelperObj()->GetItem(0)->KwSkinObj, b);
  delete f;
  EXPECT_EQ(TKwFormSkinHelperObj()->GetCount(), 0);
}

TEST_F(SkinForm, MinimizeAnimationComesBackWithTheLastSkinnedForm) {
  auto* f = new TForm(GetApplication());
  new TKwSkinForm(f);
  TKwSkinForm::DisableWindowAnimate();
  ANIMATIONINFO ai;
  ai.cbSize = sizeof(ai);
  SystemParametersInfo(SPI_GETANIMATION, sizeof(ai), &ai, 0);
  EXPECT_EQ(ai.iMinAnimate, 0);
  delete f;
  SystemParametersInfo(SPI_GETANIMATION, sizeof(ai), &ai, 0);
  EXPECT_EQ(ai.iMinAnimate, 1);
}

// ---- painting ------------------------------------------------------------------------------

// The colour style: the title band and the client continue one gradient; the frame lines
// darken the outer pixel; windowless children are composed over the background.
TEST_F(SkinForm, ColourStylePaintsTitleFrameAndClient) {
  TMade m = MakeSkinned(400, 300);
  m.Skin->SetTitlerColor(0x0000FF);  // red
  m.Skin->SetColor(0xFFFFFF);
  m.Skin->SetGradientHeight(100);
  m.Skin->RefreshSkin();
  Run();
  auto shot = Drv.SnapshotWindow(m.Form->GetHandle());
  const TColor32 top = shot->GetPixel(200, 3), mid = shot->GetPixel(200, 60), low = shot->GetPixel(200, 250);
  EXPECT_GT((top >> 16) & 0xFF, 0xF0u);
  EXPECT_LT(top & 0xFF, 0x20u);  // red at the top
  EXPECT_GT(mid & 0xFF, top & 0xFF);
  EXPECT_LT(mid & 0xFF, 0xFFu);  // halfway through the gradient
  EXPECT_TRUE(Near(low, 0xFFFFFFFF));
  // The outer frame line is half-transparent black over the background.
  EXPECT_LT(shot->GetPixel(0, 150) & 0xFF, 0xA0u);
  EXPECT_LT(shot->GetPixel(200, 299) & 0xFF, 0xA0u);
  delete m.Form;
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// The painted frame of a 400 x 300 colour-style form without gradient: title band, the two
// frame lines on each side (outer: black at half alpha, inner: white at 176), the cut corner,
// at 96 and 144 pixels per inch (the title band grows, the frame does not).
TEST_F(SkinForm, FrameLinesAndCornersAt96And144) {
  constexpr TColor32 kTitle = 0xFF2B3A55, kClient = 0xFF808080;
  const TColor32 outer = BlendOver(0x80000000u, kClient), inner = BlendOver(0xB0FFFFFFu, kClient);
  struct TProbe {
    const char* Name;
    TPoint P;
    int TitleRowAt144;  // the same probe moved by this when the title is 41 rows high
    TColor32 Expected;
  };
  const TProbe probes[] = {
      {"title band", {200, 14}, 0, kTitle},       {"left outer line", {0, 150}, 0, outer},
      {"left inner line", {1, 150}, 0, inner},    {"right outer line", {399, 150}, 0, outer},
      {"right inner line", {398, 150}, 0, inner}, {"bottom outer line", {200, 299}, 0, outer},
      {"client", {200, 150}, 0, kClient},         {"first client row", {200, 27}, 14, kClient},
  };
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    TMade m = MakeSkinned(400, 300, bsSizeable, dpi);
    m.Skin->SetActiveGradient(false);
    m.Skin->SetTitlerColor(0x553A2B);
    m.Skin->SetColor(0x808080);
    m.Skin->RefreshSkin();
    Run();
    auto shot = Drv.SnapshotWindow(m.Form->GetHandle());
    for (const TProbe& p : probes) {
      SCOPED_TRACE(p.Name);
      const TPoint at = p.P + TPoint{0, dpi == 144 ? p.TitleRowAt144 : 0};
      EXPECT_TRUE(Near(shot->GetPixel(at.X, at.Y), p.Expected, 3));
    }
    // The top corners are outside the window's region: the desktop shows there.
    auto screen = Drv.Snapshot();
    const TRect w = WindowRect(m.Form);
    EXPECT_TRUE(Near(screen->GetPixel(w.Left, w.Top), Drv.Background));
    EXPECT_TRUE(Near(screen->GetPixel(w.Right - 1, w.Top), Drv.Background));
    delete m.Form;
    gActiveHighDPI = false;
  }
}

}  // namespace
}  // namespace kw::test
