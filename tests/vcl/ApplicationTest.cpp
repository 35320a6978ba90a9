// The application: its message loop, OnMessage and OnIdle, termination by the main form,
// timers on the virtual clock, hints after a resting pointer, and the screen's view.
#include "VclTestSupport.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {

namespace {

TEST_F(VclTest, RunEndsWhenTheMainFormCloses) {
  auto* app = GetApplication();
  // The first form created becomes the main form; the second is created only to show it does not
  // take that role.
  TForm* main = app->CreateForm<TForm>();
  app->CreateForm<TForm>();
  EXPECT_EQ(app->GetMainForm(), main);
  std::vector<UINT> seen;
  int idles = 0;
  app->SetOnMessage([&](MSG& M, bool& Handled) {
    seen.push_back(M.message);
    // Only WM_USER + 8 reaches the window procedure, so dispatched ends at 1 even though OnMessage
    // saw both messages.
    Handled = M.message == WM_USER + 7;  // swallowed before dispatch
  });
  // The close comes from idle time, once the posted messages are handled.
  app->SetOnIdle([&](TObject*, bool&) {
    // The close is posted only on the first idle pass. Closing the main form terminates Run, so no
    // second idle pass happens and idles stays 1.
    if (++idles == 1) PostMessage(main->GetHandle(), WM_CLOSE, 0, 0);
  });
  int dispatched = 0;
  TWndMethod old = main->WindowProc;
  main->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_USER + 7 || M.Msg == WM_USER + 8) ++dispatched;
    old(M);
  };
  main->SetOnShow([&](TObject*) {
    PostMessage(main->GetHandle(), WM_USER + 7, 0, 0);
    PostMessage(main->GetHandle(), WM_USER + 8, 0, 0);
  });
  app->Run();
  // The hook's lambda captures locals by reference, so the old procedure is put back before they
  // go out of scope.
  main->WindowProc = old;
  EXPECT_TRUE(app->GetTerminated());
  EXPECT_EQ(dispatched, 1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_USER + 7), seen.end());
  EXPECT_EQ(idles, 1);
}

TEST_F(VclTest, ProcessMessagesFromInsideAHandler) {
  TForm* f = MakeForm();
  std::vector<int> order;
  TWndMethod old = f->WindowProc;
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_USER + 1) {
      order.push_back(1);
      PostMessage(f->GetHandle(), WM_USER + 2, 0, 0);
      // The nested ProcessMessages handles WM_USER + 2 before this handler returns, giving the
      // order 1, 2, 3.
      GetApplication()->ProcessMessages();  // the posted message is handled in here
      order.push_back(3);
    } else if (M.Msg == WM_USER + 2) {
      order.push_back(2);
    }
    old(M);
  };
  PostMessage(f->GetHandle(), WM_USER + 1, 0, 0);
  Run();
  f->WindowProc = old;
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(VclTest, TimerTicksOnTheVirtualClock) {
  auto* t = new TTimer(GetApplication());
  int ticks = 0;
  t->SetInterval(100);
  t->SetOnTimer([&](TObject*) { ++ticks; });
  // With a 100 ms interval, 350 ms of virtual time gives ticks at 100, 200 and 300, so 3.
  Drv.Advance(350);
  EXPECT_EQ(ticks, 3);
  t->SetEnabled(false);
  // A disabled timer ignores elapsed time.
  Drv.Advance(500);
  EXPECT_EQ(ticks, 3);
  t->SetEnabled(true);
  t->SetInterval(50);
  // Re-enabled with a 50 ms interval, 100 ms gives two more ticks, at 50 and 100, so 5.
  Drv.Advance(100);
  EXPECT_EQ(ticks, 5);
  // A timer freed by its own tick stops cleanly.
  t->SetOnTimer([&](TObject* Sender) {
    ++ticks;
    delete Sender;
  });
  // The first tick deletes the timer, so 200 ms yields only that one tick and ticks ends at 6.
  Drv.Advance(200);
  EXPECT_EQ(ticks, 6);
}

TEST_F(VclTest, HintShowsAfterThePauseAndHidesOnLeave) {
  TForm* f = MakeForm();
  auto* b = Make<TButton>(f, {10, 10, 110, 40});
  auto* other = Make<TPaintBox>(f, {150, 10, 250, 40});
  b->SetHint("Sends the order");
  b->SetShowHint(true);
  auto* app = GetApplication();
  // The hint appears 300 ms after the pointer rests and hides itself 1000 ms after showing.
  app->SetHintPause(300);
  app->SetHintHidePause(1000);
  std::string shown;
  int hintShows = 0;
  TWndMethod old = b->WindowProc;
  b->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_HINTSHOW) {
      ++hintShows;
      // CM_HINTSHOW carries the hint info in LParam; its HintStr is what the hint window will
      // show.
      shown = reinterpret_cast<THintInfo*>(M.LParam)->HintStr;
    }
    old(M);
  };
  Drv.MoveMouse(Center(b));
  // At 200 ms the 300 ms pause has not passed; the further 150 ms reaches 350 ms, which has.
  Drv.Advance(200);
  EXPECT_EQ(hintShows, 0);
  Drv.Advance(150);
  ASSERT_EQ(hintShows, 1);
  EXPECT_EQ(shown, "Sends the order");
  ASSERT_NE(app->GetHintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(app->GetHintWindow()->GetHandle()));
  EXPECT_EQ(app->GetHintWindow()->GetText(), "Sends the order");
  // Moving onto another control hides the hint without waiting for the hide pause.
  Drv.MoveMouse(Center(other));
  Run();
  EXPECT_FALSE(IsWindowVisible(app->GetHintWindow()->GetHandle()));
  // Shown again, it goes by itself after the hide pause.
  Drv.MoveMouse(Center(b));
  Drv.Advance(350);
  EXPECT_TRUE(IsWindowVisible(app->GetHintWindow()->GetHandle()));
  // 1100 ms exceeds the 1000 ms hide pause, so the hint window hides by itself.
  Drv.Advance(1100);
  EXPECT_FALSE(IsWindowVisible(app->GetHintWindow()->GetHandle()));
  b->WindowProc = old;
}

TEST_F(VclTest, HintShowCanBeRefusedByTheControl) {
  TForm* f = MakeForm();
  auto* b = Make<TButton>(f, {10, 10, 110, 40});
  b->SetHint("x");
  b->SetShowHint(true);
  TWndMethod old = b->WindowProc;
  b->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_HINTSHOW) {
      // Setting Result to 1 and not calling the original procedure refuses the hint.
      M.Result = 1;
      return;
    }
    old(M);
  };
  Drv.MoveMouse(Center(b));
  Drv.Advance(1000);
  b->WindowProc = old;
  // Passes whether the hint window was never created or exists but stays hidden.
  EXPECT_TRUE(!GetApplication()->GetHintWindow() || !IsWindowVisible(GetApplication()->GetHintWindow()->GetHandle()));
}

TEST_F(VclTest, ScreenReportsMonitorsFormsAndActiveControl) {
  // Each monitor gives bounds, work area, pixels per inch and a flag. The screen-wide values are
  // expected from the first monitor, the one flagged true.
  Drv.SetMonitors(
      {{{0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, true}, {{1280, 0, 2560, 800}, {1280, 0, 2560, 800}, 144, false}});
  TScreen* s = GetScreen();
  EXPECT_EQ(s->GetMonitorCount(), 2);
  EXPECT_EQ(s->GetWorkAreaRect(), TRect(0, 0, 1280, 760));
  EXPECT_EQ(s->GetPixelsPerInch(), 96);
  EXPECT_EQ(s->GetMonitor(1)->GetPixelsPerInch(), 144);
  // Index 2 is past the two monitors and throws EListError.
  EXPECT_THROW(s->GetMonitor(2), EListError);
  TForm* f = MakeForm({1400, 100, 1700, 300});
  // The form's left edge at 1400 lies within the second monitor's 1280 to 2560 span.
  EXPECT_EQ(f->GetMonitor(), s->GetMonitor(1));
  auto* e = Make<TEdit>(f, {10, 10, 100, 30});
  e->SetFocus();
  Run();
  EXPECT_EQ(s->GetActiveForm(), f);
  EXPECT_EQ(s->GetActiveControl(), e);
  EXPECT_EQ(s->GetFormCount(), 1);
  delete f;
  // Deleting the form removes it from the screen's form list and clears the active form.
  EXPECT_EQ(s->GetFormCount(), 0);
  EXPECT_EQ(s->GetActiveForm(), nullptr);
}

TEST_F(VclTest, ScreenCursorOverridesControlCursors) {
  TForm* f = MakeForm();
  auto* p = Make<TPanel>(f, {10, 10, 110, 60});
  p->SetCursor(crHandPoint);
  Drv.MoveMouse(Center(p));
  Run();
  EXPECT_EQ(Drv.GetCursorShape(), IDC_HAND);
  // A non-default screen cursor wins over the panel's own cursor; the pointer is nudged one pixel
  // so the shape is looked up again.
  GetScreen()->SetCursor(crHourGlass);
  Drv.MoveMouse(Center(p) + TPoint(1, 0));
  Run();
  EXPECT_EQ(Drv.GetCursorShape(), IDC_WAIT);
  // Restored so later tests start from the default cursor.
  GetScreen()->SetCursor(crDefault);
}

// A program whose forms outlive its window system scope (the application is a process-wide
// object) must end cleanly: the forms go while their windows can still be destroyed.
TEST(ApplicationLifetime, FormsAreFreedWhenTheWindowSystemEnds) {
  THeadlessDriver drv;
  bool destroyed = false;
  {
    TWinSystemScope scope(&drv);
    // The application is installed inside the window-system scope but outlives it; the form is
    // still alive when the scope ends.
    SetApplication(std::make_unique<TApplication>(nullptr));
    auto* form = GetApplication()->CreateForm<TForm>();
    auto* label = new TLabel(form);
    label->SetParent(form);
    form->SetOnDestroy([&](TObject*) { destroyed = true; });
    form->Show();
    drv.RunUntilIdle();
  }
  // The form's OnDestroy ran as the scope ended, and the application owns no components
  // afterwards.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(GetApplication()->GetComponentCount(), 0);
  SetApplication(nullptr);  // nothing left that needs a window system
}

}  // namespace

}  // namespace kw::test
