// Forms: the modal loop and its results, nested loops, closing, activation, and forms read
// from text form files with their controls, values and events.
#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Paint.h"

namespace kw::test {

namespace {

// Fixture for the modal tests: each test gets a main form that is also the application's main
// form, so a modal dialog has a window to disable and must enable again when its loop ends.
class ModalTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    Main = MakeForm({50, 50, 450, 350});
    GetApplication()->SetMainForm(Main);
  }
  // A dialog with OK (mrOk) and Cancel (mrCancel) buttons, not yet shown.
  TForm* MakeDialog(TButton** Ok, TButton** Cancel, TPoint At = {150, 150}) {
    TForm* d = MakeForm({At.X, At.Y, At.X + 250, At.Y + 150}, false);
    *Ok = Make<TButton>(d, {10, 10, 85, 35});
    (*Ok)->SetModalResult(mrOk);
    (*Ok)->SetDefault(true);
    *Cancel = Make<TButton>(d, {100, 10, 175, 35});
    (*Cancel)->SetModalResult(mrCancel);
    (*Cancel)->SetCancel(true);
    return d;
  }
  TForm* Main = nullptr;
};

// OnShow clicks OK from inside the running loop, and OK's click handler samples Main's enabled
// state at that moment. The checks cover three things: Main is disabled while the loop runs and
// enabled again afterwards, the loop returns OK's result, and the dialog ends hidden both as a
// form and as a native window.
TEST_F(ModalTest, ClickOnAButtonEndsTheLoopWithItsResult) {
  TButton *ok, *cancel;
  TForm* d = MakeDialog(&ok, &cancel);
  bool mainEnabledDuring = true;
  d->SetOnShow([&](TObject*) { Drv.Click(Center(ok)); });
  ok->SetOnClick([&](TObject*) { mainEnabledDuring = IsWindowEnabled(Main->GetHandle()); });
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_EQ(d->GetModalResult(), mrOk);
  EXPECT_FALSE(mainEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  EXPECT_FALSE(d->GetVisible());
  EXPECT_FALSE(IsWindowVisible(d->GetHandle()));
}

TEST_F(ModalTest, EnterAndEscapeEndTheLoop) {
  const struct {
    int Key;
    TModalResult Expected;
  } kCases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  // Each key gets a fresh dialog, deleted at the end of its case. Enter reaches the default button
  // (OK, mrOk) and Escape reaches the cancel button (Cancel, mrCancel).
  for (const auto& c : kCases) {
    TButton *ok, *cancel;
    TForm* d = MakeDialog(&ok, &cancel);
    d->SetOnShow([&](TObject*) { Drv.KeyPress(c.Key); });
    EXPECT_EQ(d->ShowModal(), c.Expected);
    delete d;
  }
}

// Two loops are nested: clicking the outer OK runs the inner dialog's loop to completion inside
// the click handler. After that, the outer loop ends with the result the handler sets.
TEST_F(ModalTest, NestedLoopsReturnInnerThenOuterResults) {
  TButton *ok1, *cancel1, *ok2, *cancel2;
  TForm* outer = MakeDialog(&ok1, &cancel1, {120, 120});
  TForm* inner = MakeDialog(&ok2, &cancel2, {300, 300});
  std::vector<std::string> log;
  ok1->SetModalResult(mrNone);  // the outer OK opens the inner dialog first
  outer->SetOnShow([&](TObject*) { Drv.Click(Center(ok1)); });
  ok1->SetOnClick([&](TObject*) {
    const TModalResult r = inner->ShowModal();
    // Cancel ends the inner loop, and the expected log spells mrCancel as 2 through
    // std::to_string.
    log.push_back("inner=" + std::to_string(r));
    // When the inner loop returns, the outer dialog must be enabled again, because its own loop is
    // still running and needs input.
    log.push_back(IsWindowEnabled(outer->GetHandle()) ? "outer enabled" : "outer disabled");
    // Setting the outer form's modal result from within its loop is what ends that loop with
    // mrYes.
    outer->SetModalResult(mrYes);
  });
  inner->SetOnShow([&](TObject*) { Drv.Click(Center(cancel2)); });
  EXPECT_EQ(outer->ShowModal(), mrYes);
  EXPECT_EQ(log, (std::vector<std::string>{"inner=2", "outer enabled"}));
}

TEST_F(ModalTest, CloseQueryCanRefuseAndOnCloseRuns) {
  TButton *ok, *cancel;
  TForm* d = MakeDialog(&ok, &cancel);
  int queries = 0, closes = 0;
  // The first query comes from the OK click and refuses (queries becomes 1, and 1 > 1 is false),
  // so the loop goes on. The second comes from Cancel and allows (2 > 1). OnClose runs only for
  // the allowed close, so closes is 1.
  d->SetOnCloseQuery([&](TObject*, bool& Can) { Can = ++queries > 1; });
  d->SetOnClose([&](TObject*, TCloseAction&) { ++closes; });
  d->SetOnShow([&](TObject*) {
    Drv.Click(Center(ok));
    Drv.Click(Center(cancel));
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(closes, 1);
}

// Nothing is queued to end the loop, yet ShowModal still returns, with mrCancel, and Main is left
// enabled.
TEST_F(ModalTest, LoopWithoutAnyInputLeftEndsAsCancel) {
  TButton *ok, *cancel;
  TForm* d = MakeDialog(&ok, &cancel);
  EXPECT_EQ(d->ShowModal(), mrCancel);
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
}

TEST_F(ModalTest, VisibleFormCannotBeMadeModal) {
  TButton *ok, *cancel;
  TForm* d = MakeDialog(&ok, &cancel);
  d->Show();
  // ShowModal refuses a form that is already visible by throwing EInvalidOperation.
  EXPECT_THROW(d->ShowModal(), EInvalidOperation);
}

TEST_F(ModalTest, DialogDestroyedInsideItsLoopDoesNotCrash) {
  TButton *ok, *cancel;
  TForm* d = MakeDialog(&ok, &cancel);
  d->SetOnShow([&](TObject*) { Drv.Click(Center(ok)); });
  // With mrNone the click does not end the loop by itself; the handler's Release is what ends it.
  // The later Run() lets the deferred release finish, leaving only Main on the screen.
  ok->SetModalResult(mrNone);
  ok->SetOnClick([&](TObject*) { d->Release(); });
  d->ShowModal();
  Run();
  EXPECT_EQ(GetScreen()->GetFormCount(), 1);
}

// For each close action, OnClose picks the action for a posted WM_CLOSE. caFree destroys the form;
// caHide hides it; caNone leaves it shown; caMinimize leaves it visible but minimized. Surviving
// forms are deleted so every case starts from Main alone. Closing these secondary forms never
// terminates the application, while closing the main form does.
TEST_F(VclTest, CloseActions) {
  const struct {
    TCloseAction Action;
    bool Visible;
    bool Alive;
  } kCases[] = {{caNone, true, true}, {caHide, false, true}, {caFree, false, false}, {caMinimize, true, true}};
  TForm* main = MakeForm();
  GetApplication()->SetMainForm(main);
  for (const auto& c : kCases) {
    // Failures are labelled with the action's numeric value.
    SCOPED_TRACE(static_cast<int>(c.Action));
    TForm* f = MakeForm({200, 200, 400, 300});
    bool destroyed = false;
    f->SetOnDestroy([&](TObject*) { destroyed = true; });
    f->SetOnClose([&](TObject*, TCloseAction& A) { A = c.Action; });
    PostMessage(f->GetHandle(), WM_CLOSE, 0, 0);
    Run();
    EXPECT_EQ(!destroyed, c.Alive);
    if (!destroyed) {
      EXPECT_EQ(f->GetVisible(), c.Visible);
      if (c.Action == caMinimize) {
        EXPECT_EQ(f->GetWindowState(), wsMinimized);
      }
      delete f;
    }
  }
  EXPECT_FALSE(GetApplication()->GetTerminated());
  main->Close();
  EXPECT_TRUE(GetApplication()->GetTerminated());
}

TEST_F(VclTest, ActivationEventsAndActiveForm) {
  TForm* a = MakeForm({50, 50, 300, 300});
  TForm* b = MakeForm({350, 50, 600, 300});
  std::vector<std::string> log;
  a->SetOnActivate([&](TObject*) { log.push_back("a+"); });
  a->SetOnDeactivate([&](TObject*) { log.push_back("a-"); });
  b->SetOnActivate([&](TObject*) { log.push_back("b+"); });
  b->SetOnDeactivate([&](TObject*) { log.push_back("b-"); });
  // b was created last, so it starts as the active form.
  EXPECT_EQ(GetScreen()->GetActiveForm(), b);
  Drv.Click(a->ClientToScreen({10, 10}));
  Run();
  Drv.Click(b->ClientToScreen({10, 10}));
  Run();
  // Each switch logs the deactivation of the old form before the activation of the new one.
  EXPECT_EQ(log, (std::vector<std::string>{"b-", "a+", "a-", "b+"}));
  EXPECT_EQ(GetScreen()->GetActiveForm(), b);
  delete b;  // the handlers hold this test's locals
  delete a;
}

// Each form property is checked against the native window: alpha blending sets the layered style
// and an alpha of 128, stay-on-top sets the topmost style, bsNone gives a popup window, and
// maximizing zooms it to the work area of the primary monitor.
TEST_F(VclTest, FormStylesReachTheWindow) {
  TForm* f = MakeForm();
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetLayeredWindowAttributes(f->GetHandle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(GetWindowLongPtr(f->GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  f->SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(GetWindowLongPtr(f->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  f->SetBorderStyle(bsNone);
  EXPECT_TRUE(GetWindowLongPtr(f->GetHandle(), GWL_STYLE) & WS_POPUP);
  // Without a border the client area covers the whole form, so it runs from 0,0 to Width,Height.
  EXPECT_EQ(f->GetClientRect(), TRect(0, 0, f->GetWidth(), f->GetHeight()));
  f->SetWindowState(wsMaximized);
  EXPECT_TRUE(IsZoomed(f->GetHandle()));
  EXPECT_EQ(f->GetBoundsRect(), GetScreen()->GetWorkAreaRect());
  ASSERT_NE(f->GetMonitor(), nullptr);
  EXPECT_TRUE(f->GetMonitor()->GetPrimary());
}

// ---- form files ---------------------------------------------------------------------------------

class TOrderForm : public TForm {
 public:
  using TForm::TForm;
  // These stay null until a form file is read; the reader fills them through the published field
  // names below.
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TCheckBox* Check1 = nullptr;
};

}  // namespace

// Publishes the five fields under the object names used in the form text, which lets
// ReadFormFromText store each created child in its field; the test checks that all of them end
// non-null.
KW_PUBLISHED(TOrderForm, TForm) {
  Field("Panel1", &TOrderForm::Panel1);
  Field("Button1", &TOrderForm::Button1);
  Field("Label1", &TOrderForm::Label1);
  Field("Edit1", &TOrderForm::Edit1);
  Field("Check1", &TOrderForm::Check1);
}

namespace {

// Panel1 is aligned to the bottom, so its Top = 0 is replaced once the form is loaded. Button1 is
// nested in Panel1 and gets it as parent. FormShow and Button1Click are handler names resolved
// through the TEventHandlers passed to the reader. ModalResult = 1 is read back as mrOk.
const char* kOrderForm = R"(object OrderForm: TOrderForm
  Left = 40
  Top = 30
  BorderStyle = bsDialog
  Caption = 'Order'
  ClientHeight = 160
  ClientWidth = 300
  KeyPreview = True
  ActiveControl = Edit1
  OnShow = FormShow
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 40
    Align = alBottom
    BevelOuter = bvNone
    Caption = ''
    object Button1: TButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Send'
      Default = True
      ModalResult = 1
      OnClick = Button1Click
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 12
    Caption = '&Name'
    FocusControl = Edit1
    Font.Color = clRed
    Font.Style = [fsBold]
  end
  object Edit1: TEdit
    Left = 60
    Top = 10
    Width = 150
    Height = 21
    Text = 'Ada'
    TabStop = True
  end
  object Check1: TCheckBox
    Left = 60
    Top = 40
    Caption = 'Express'
    Checked = True
  end
end
)";

TEST_F(VclTest, FormFromTextHasControlsValuesAndEvents) {
  // Maps the event names written in the form text to lambdas that count their calls.
  TEventHandlers handlers;
  int shows = 0, clicks = 0;
  handlers.Add<TNotifyEvent>("FormShow", [&](TObject*) { ++shows; });
  handlers.Add<TNotifyEvent>("Button1Click", [&](TObject*) { ++clicks; });
  auto* f = new TOrderForm(GetApplication());
  ReadFormFromText(f, kOrderForm, &handlers);
  EXPECT_EQ(f->GetName(), "OrderForm");
  ASSERT_TRUE(f->Panel1 && f->Button1 && f->Label1 && f->Edit1 && f->Check1);
  EXPECT_EQ(f->Button1->GetParent(), f->Panel1);
  EXPECT_EQ(f->Edit1->GetParent(), f);
  EXPECT_EQ(f->GetBorderStyle(), bsDialog);
  EXPECT_EQ(f->GetClientWidth(), 300);
  EXPECT_EQ(f->GetClientHeight(), 160);
  // Worked: client height 160 minus the panel height 40 puts its top at 120, giving (0, 120, 300,
  // 160).
  EXPECT_EQ(f->Panel1->GetBoundsRect(), TRect(0, 120, 300, 160));  // aligned once loaded
  EXPECT_EQ(f->Label1->GetFocusControl(), f->Edit1);
  EXPECT_EQ(f->Label1->GetFont()->GetColor(), clRed);
  EXPECT_TRUE(f->Label1->GetFont()->GetStyle().Contains(fsBold));
  EXPECT_FALSE(f->Label1->GetParentFont());
  // An auto-sized label measures its caption once the form file is read (regression: it
  // kept its default width and clipped the caption).
  EXPECT_EQ(f->Label1->GetWidth(), TextWidth(*f->Label1->GetFont(), "Name"));
  EXPECT_EQ(f->Edit1->GetText(), "Ada");
  EXPECT_TRUE(f->Check1->GetChecked());
  EXPECT_EQ(f->Button1->GetModalResult(), mrOk);
  EXPECT_EQ(f->GetActiveControl(), f->Edit1);

  f->SetOnShow(f->GetOnShow());  // bound by name, callable like any handler
  f->Show();
  Run();
  EXPECT_EQ(shows, 1);
  // ActiveControl = Edit1 from the text gives Edit1 the focus once the form is shown.
  EXPECT_TRUE(f->Edit1->Focused());
  Drv.Click(Center(f->Button1));
  Run();
  EXPECT_EQ(clicks, 1);
  // Clicking Button1 copies its ModalResult onto the form even though the form was shown
  // modelessly.
  EXPECT_EQ(f->GetModalResult(), mrOk);
  // The label's accelerator focuses its control.
  f->Button1->SetFocus();
  Run();
  // A lowercase 'n' matches the label's &N accelerator. A result of 1 means the form handled the
  // character, and the focus moves to the label's FocusControl.
  EXPECT_EQ(f->Perform(CM_DIALOGCHAR, 'n', 0), 1);
  EXPECT_TRUE(f->Edit1->Focused());
}

// A changed value survives a write-and-read cycle. The written text names the event handler and
// writes the font colour as an identifier rather than a number.
TEST_F(VclTest, FormWrittenAndReadBackKeepsItsValues) {
  TEventHandlers handlers;
  handlers.Add<TNotifyEvent>("FormShow", [](TObject*) {});
  handlers.Add<TNotifyEvent>("Button1Click", [](TObject*) {});
  auto* a = new TOrderForm(GetApplication());
  ReadFormFromText(a, kOrderForm, &handlers);
  a->Edit1->SetText("Grace");
  const std::string text = ComponentToText(a);
  EXPECT_NE(text.find("OnClick = Button1Click"), std::string::npos);
  EXPECT_NE(text.find("Font.Color = clRed"), std::string::npos);
  delete a;
  auto* b = new TOrderForm(GetApplication());
  // The same handlers are passed again so that the event names in the written text resolve.
  ReadFormFromText(b, text, &handlers);
  EXPECT_EQ(b->Edit1->GetText(), "Grace");
  EXPECT_EQ(b->Panel1->GetAlign(), alBottom);
  EXPECT_EQ(b->Button1->GetParent(), b->Panel1);
}

struct TBadForm {
  const char* Name;
  const char* Text;
};
// Each bad form breaks a different rule: an unregistered class, a property that does not exist, an
// enum value outside the type, and text that ends before its closing ends.
const TBadForm kBadForms[] = {
    {"UnknownClass", "object F: TOrderForm\n  object X: TNoSuchControl\n  end\nend\n"},
    {"UnknownProperty", "object F: TOrderForm\n  Colour = clRed\nend\n"},
    {"WrongEnum", "object F: TOrderForm\n  BorderStyle = bsRound\nend\n"},
    {"Truncated", "object F: TOrderForm\n  object Edit1: TEdit\n"},
};

TEST_F(VclTest, BadFormFilesFailCleanly) {
  for (const TBadForm& b : kBadForms) {
    SCOPED_TRACE(b.Name);
    auto* f = new TOrderForm(GetApplication());
    // Every case must throw EReadError and leave the form without a single control.
    EXPECT_THROW(ReadFormFromText(f, b.Text), EReadError);
    EXPECT_EQ(f->GetControlCount(), 0);  // nothing half-read stays behind
    delete f;
  }
}

TEST_F(VclTest, FormFromABinaryStreamMatchesTheText) {
  TEventHandlers handlers;
  int clicks = 0;
  handlers.Add<TNotifyEvent>("FormShow", [](TObject*) {});
  handlers.Add<TNotifyEvent>("Button1Click", [&](TObject*) { ++clicks; });
  TStringStream text(kOrderForm);
  TMemoryStream binary;
  // The text is converted to binary form, and the stream is rewound so that ReadForm starts at its
  // first byte.
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  auto* f = new TOrderForm(GetApplication());
  ReadForm(f, binary, &handlers);
  ASSERT_NE(f->Button1, nullptr);
  EXPECT_EQ(f->Edit1->GetText(), "Ada");
  EXPECT_EQ(f->Button1->GetParent(), f->Panel1);
  // Calling Click() directly proves the handler was bound from the binary form just as it is from
  // text.
  f->Button1->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(VclTest, MissingFormFileIsAnError) {
  TForm f(nullptr);
  // A file that cannot be opened throws EFOpenError, which is distinct from the EReadError thrown
  // for bad content.
  EXPECT_THROW(ReadFormFromFile(&f, "/nonexistent/form.txt"), EFOpenError);
}

}  // namespace

}  // namespace kw::test

namespace kw::test {
namespace {

TEST_F(VclTest, MovingToAMonitorOfAnotherDpiScalesTheForm) {
  // The primary monitor runs at 96 dpi and a second one to its right at 144 dpi. Moving the form
  // to x = 1400 puts it on the second monitor.
  Drv.SetMonitors(
      {{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 96, true}, {{1280, 0, 2560, 800}, {1280, 0, 2560, 800}, 144, false}});
  TForm* f = MakeForm({100, 100, 500, 400});
  auto* p = Make<TPanel>(f, {10, 20, 110, 60});
  int scaled = 0;
  TWndMethod old = f->WindowProc;
  // This hook counts WM_DPICHANGED and then passes every message on. Because it captures locals by
  // reference, it is removed before the test ends.
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == WM_DPICHANGED) ++scaled;
    old(M);
  };
  f->SetBounds(1400, 100, 400, 300);
  Run();
  f->WindowProc = old;
  ASSERT_EQ(scaled, 1);
  EXPECT_EQ(f->GetPixelsPerInch(), 144);
  // The panel scales by 144/96 = 1.5: (10, 20, 110, 60) becomes (15, 30, 165, 90).
  EXPECT_EQ(p->GetBoundsRect(), TRect(15, 30, 165, 90));
}

// The form text records 192 pixels per inch. The expected panel bounds are half the designed ones:
// Left 20→10, Top 40→20, Width 200→100 giving Right 110, Height 80→40 giving Bottom 60.
TEST_F(VclTest, FormDesignedAtAnotherDpiIsScaledWhenLoaded) {
  const char* text = R"(object F: TOrderForm
  PixelsPerInch = 192
  object Panel1: TPanel
    Left = 20
    Top = 40
    Width = 200
    Height = 80
  end
end
)";
  auto* f = new TOrderForm(GetApplication());
  ReadFormFromText(f, text);
  EXPECT_EQ(f->Panel1->GetBoundsRect(), TRect(10, 20, 110, 60));
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

// A skin hook sees the showing change first; the real show happens when it passes it on.
TEST_F(VclTest, ShowHappensInsideTheShowingChangeNotification) {
  TForm* f = MakeForm({100, 100, 400, 300}, false);
  std::vector<std::string> log;
  bool pass = false;
  TWndMethod old = f->WindowProc;
  // CM_SHOWINGCHANGED is logged and either swallowed or passed on, with a second log entry once it
  // returns. A WM_WINDOWPOSCHANGED that carries SWP_SHOWWINDOW logs the moment the window really
  // appears.
  f->WindowProc = [&](TMessage& M) {
    if (M.Msg == CM_SHOWINGCHANGED) {
      log.push_back("showing");
      if (!pass) return;  // swallowed: nothing appears
      old(M);
      log.push_back("showing done");
      return;
    }
    if (M.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(M.LParam)->flags & SWP_SHOWWINDOW))
      log.push_back("shown");
    old(M);
  };
  // While the hook swallows the change, Show() leaves the native window hidden.
  f->Show();
  Run();
  EXPECT_FALSE(IsWindowVisible(f->GetHandle()));
  // Hide() sends a showing change too, which accounts for the second "showing" in the log.
  f->Hide();
  pass = true;
  f->Show();
  Run();
  f->WindowProc = old;
  EXPECT_TRUE(IsWindowVisible(f->GetHandle()));
  // In the third round, "shown" falls between "showing" and "showing done", so the real show
  // happens inside the passed-on notification.
  EXPECT_EQ(log, (std::vector<std::string>{"showing", "showing", "showing", "shown", "showing done"}));
}

}  // namespace
}  // namespace kw::test

namespace kw::test {
namespace {

class TTimersModule : public TDataModule {
 public:
  using TDataModule::TDataModule;
  // Filled by the reader through the published name "Ticker".
  TTimer* Ticker = nullptr;
};

}  // namespace

KW_PUBLISHED(TTimersModule, TDataModule) { Field("Ticker", &TTimersModule::Ticker); }

namespace {

TEST_F(VclTest, DataModuleFromTextRunsItsTimerEvents) {
  TEventHandlers handlers;
  int ticks = 0;
  handlers.Add<TNotifyEvent>("TickerTimer", [&](TObject*) { ++ticks; });
  auto* m = new TTimersModule(GetApplication());
  ReadFormFromText(m,
                   "object Timers: TTimersModule\n"
                   "  object Ticker: TTimer\n"
                   "    Interval = 40\n"
                   "    OnTimer = TickerTimer\n"
                   "  end\n"
                   "end\n",
                   &handlers);
  ASSERT_NE(m->Ticker, nullptr);
  EXPECT_EQ(m->Ticker->GetInterval(), 40u);
  // With a 40 ms interval, 130 ms fires the timer at 40, 80 and 120 ms, which makes 3 ticks.
  Drv.Advance(130);
  EXPECT_EQ(ticks, 3);
  delete m;
  // Once the module is deleted its timer stops, so advancing another 100 ms adds no ticks.
  Drv.Advance(100);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace kw::test
