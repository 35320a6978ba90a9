// The painted-control bases on the headless window system: the order in which a repaint
// builds the buffer, the picture taken from behind a control, deferred repaints while
// resizing, the lazy background of the layered base.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codecs/PngImage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Paint.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/framework/uKwSkinHelper.h"
#include "src/framework/uKwStdCtrl.h"
#include "src/resources/uKwComm.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

TColor32 ScreenPixel(THeadlessDriver& D, TPoint P) { return D.Snapshot()->GetPixel(P.X, P.Y); }

// A painted control that logs its body paints and may paint something of its own.
class TProbe : public TKwSkinCustomControl {
 public:
  using TKwSkinCustomControl::TKwSkinCustomControl;
  std::vector<std::string>* Log = nullptr;
  int Bodies = 0;         // bodies painted
  int SkippedBodies = 0;  // paints while resizing was in progress
  std::function<void(TBitmap32*)> Body;

 protected:
  void DrawBody(TBitmap32* B) override {
    if (Log) Log->push_back("body");
    if (GetStopDrawBody()) {
      ++SkippedBodies;
      return;
    }
    ++Bodies;
    if (Body) Body(B);
  }
};

class SkinCtrls : public VclTest {
 protected:
  // The probe's window repaints without the buffer being invalidated.
  void RepaintWindowOnly(TWinControl* C) {
    InvalidateRect(C->GetHandle(), nullptr, FALSE);
    Run();
  }
};

// Handled skips both the capture and the colour fill; the changed event and the body run
// in every case, after the background.
TEST_F(SkinCtrls, PaintingOrderAndHandledBackground) {
  struct TCase {
    bool Transparent, Handled;
    TColor32 Expected;
  };
  const TCase cases[] = {
      {true, false, kBlue},  // the form's colour behind the control
      {false, false, kRed},  // the control's own colour
      {true, true, kGreen},  // what the handler painted
      {false, true, kGreen},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "transparent " << c.Transparent << " handled " << c.Handled);
    TForm* f = MakeForm();
    f->SetColor(clBlue);
    std::vector<std::string> log;
    auto* p = Make<TProbe>(f, {10, 10, 50, 30});
    p->Log = &log;
    p->SetTransparent(c.Transparent);
    p->SetColor(clRed);
    p->SetOnBackgroundChanging([&](TObject*, TBitmap32* B, bool& Handled) {
      log.push_back("changing");
      if (c.Handled) B->FillRectS(B->GetBoundsRect(), kGreen);
      Handled = c.Handled;
    });
    p->SetOnBackgroundChanged(
        [&](TObject*, TBitmap32* B) { log.push_back("changed:" + std::to_string(B->GetPixel(5, 5) == c.Expected)); });
    Run();
    log.clear();
    p->Repaint();
    Run();
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "changed:1", "body"}));
    EXPECT_EQ(p->GetBuffer()->GetPixel(5, 5), c.Expected);
    EXPECT_EQ(ScreenPixel(Drv, Center(p)), c.Expected);
    delete f;
  }
}

// A transparent control shows its painted parent's buffer, body included, and over a plain
// parent what the parent and its windowless children paint.
TEST_F(SkinCtrls, TransparentControlShowsThePixelsBehindIt) {
  TForm* f = MakeForm();
  f->SetColor(clBlue);
  auto* panel = Make<TProbe>(f, {20, 20, 220, 120});
  panel->SetTransparent(false);
  panel->SetColor(clRed);
  panel->Body = [](TBitmap32* B) { B->FillRectS(0, 0, 50, B->GetHeight(), kGreen); };  // a band at the left
  auto* onPanel = Make<TProbe>(f, {40, 10, 120, 40});                                  // 80 x 30
  onPanel->SetParent(panel);
  auto* box = Make<TPaintBox>(f, {300, 20, 320, 40});
  box->SetOnPaint([&](TObject*) {
    box->GetCanvas()->GetBrush()->SetColor(TColor(0x00FF00));
    box->GetCanvas()->FillRect({0, 0, 20, 20});
  });
  auto* onForm = Make<TProbe>(f, {290, 10, 330, 50});
  Run();
  TBitmap32* b = onPanel->GetBuffer();
  EXPECT_EQ(b->GetPixel(0, 0), kGreen);  // panel x 40: inside the band
  EXPECT_EQ(b->GetPixel(9, 5), kGreen);  // x 49
  EXPECT_EQ(b->GetPixel(10, 5), kRed);   // x 50: past it
  EXPECT_EQ(b->GetPixel(79, 29), kRed);
  TBitmap32* c = onForm->GetBuffer();
  EXPECT_EQ(c->GetPixel(0, 0), kBlue);
  EXPECT_EQ(c->GetPixel(15, 15), kGreen);  // the paint box at (300, 20)
  EXPECT_EQ(c->GetPixel(35, 35), kBlue);
  EXPECT_EQ(ScreenPixel(Drv, onPanel->ClientToScreen({5, 5})), kGreen);
  EXPECT_EQ(ScreenPixel(Drv, onPanel->ClientToScreen({60, 5})), kRed);
  EXPECT_FALSE(f->GetControlState().Contains(csPaintCopy));
  EXPECT_FALSE(box->GetControlState().Contains(csPaintCopy));
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(*Drv.Snapshot(), (std::filesystem::path(KW_TEST_OUT_DIR) / "skin-transparent-controls.png").string());
}

// Inside its parent a control keeps its buffer between window repaints; sticking out (to
// the right, below, or partly above the parent's buffer) it takes the background again on
// every paint, and reads only the parent's existing pixels.
TEST_F(SkinCtrls, ControlOutsideItsParentRecapturesOnEveryPaint) {
  struct TCase {
    const char* Name;
    TRect Bounds;            // in the 200 x 100 panel
    int Captures;            // after the first paint and three window repaints
    TPoint Behind, Outside;  // a pixel over the parent, one beyond it
  };
  const TCase cases[] = {
      {"inside", {10, 10, 50, 30}, 1, {5, 5}, {-1, -1}},
      {"right edge on the parent's", {160, 10, 200, 30}, 1, {39, 5}, {-1, -1}},
      {"beyond the right", {180, 10, 220, 30}, 4, {5, 5}, {35, 5}},
      {"beyond the bottom", {10, 90, 50, 110}, 4, {5, 5}, {5, 15}},
      {"above and left", {-10, -10, 30, 10}, 1, {15, 15}, {2, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* panel = Make<TProbe>(f, {20, 20, 220, 120});
    panel->SetTransparent(false);
    panel->SetColor(clRed);
    auto* p = Make<TProbe>(f, c.Bounds);
    p->SetParent(panel);
    int captures = 0;
    p->SetOnBackgroundChanged([&](TObject*, TBitmap32*) { ++captures; });
    Run();
    for (int i = 0; i < 3; ++i) RepaintWindowOnly(p);
    EXPECT_EQ(captures, c.Captures);
    // Where the parent has pixels they were copied; the rest keeps the fill of the resize.
    EXPECT_EQ(p->GetBuffer()->GetPixel(c.Behind.X, c.Behind.Y), kRed);
    if (c.Outside.X >= 0) {
      EXPECT_EQ(p->GetBuffer()->GetPixel(c.Outside.X, c.Outside.Y), kWhite);
    }
    delete f;
  }
}

// A burst of sizes 5 ms apart paints no body until 10 ms after the last one, then one.
TEST_F(SkinCtrls, DelayRefreshPaintsOneBodyAfterTheResizingPauses) {
  TForm* f = MakeForm();
  auto* p = Make<TProbe>(f, {10, 10, 110, 40});
  p->SetDelayRefresh(true);
  Run();
  const int before = p->Bodies;
  for (int i = 1; i <= 5; ++i) {
    p->SetBounds(10, 10, 110 + 4 * i, 40);
    Drv.Advance(5);
  }
  EXPECT_EQ(p->Bodies, before);
  Drv.Advance(4);  // 9 ms after the last size
  EXPECT_EQ(p->Bodies, before);
  Drv.Advance(1);
  EXPECT_EQ(p->Bodies, before + 1);
  Drv.Advance(100);
  EXPECT_EQ(p->Bodies, before + 1);
  EXPECT_GT(p->SkippedBodies, 0);
  EXPECT_EQ(p->GetBuffer()->GetWidth(), 130);
}

TEST_F(SkinCtrls, WithoutDelayRefreshEverySizePaintsTheBody) {
  TForm* f = MakeForm();
  auto* p = Make<TProbe>(f, {10, 10, 110, 40});
  Run();
  const int before = p->Bodies;
  for (int i = 1; i <= 3; ++i) {
    p->SetBounds(10, 10, 110 + 4 * i, 40);
    Drv.Advance(5);
  }
  EXPECT_EQ(p->Bodies, before + 3);
  EXPECT_EQ(p->SkippedBodies, 0);
}

// A move with AutoInvalidate takes the new background and asks windowed children for theirs.
TEST_F(SkinCtrls, AutoInvalidateRecapturesAfterAMove) {
  for (bool autoInvalidate : {false, true}) {
    SCOPED_TRACE(autoInvalidate);
    TForm* f = MakeForm();
    f->SetColor(clBlue);
    auto* p = Make<TProbe>(f, {10, 10, 110, 60});
    p->SetAutoInvalidate(autoInvalidate);
    auto* child = Make<TProbe>(f, {5, 5, 25, 25});
    child->SetParent(p);
    Run();
    int captures = 0;
    child->SetOnBackgroundChanged([&](TObject*, TBitmap32*) { ++captures; });
    const int bodies = p->Bodies;
    p->SetBounds(20, 10, 100, 50);
    Run();
    EXPECT_EQ(p->Bodies > bodies, true);  // moved windows repaint
    EXPECT_EQ(captures > 0, autoInvalidate);
    delete f;
  }
}

TEST_F(SkinCtrls, EraseCopiesTheBufferOnlyWhenAskedTo) {
  for (bool erase : {false, true}) {
    SCOPED_TRACE(erase);
    TForm* f = MakeForm();
    auto* p = Make<TProbe>(f, {10, 10, 30, 30});
    p->SetTransparent(false);
    p->SetColor(clRed);
    p->SetEraseBackground(erase);
    Run();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap32(20, 20);
    HGDIOBJ old = SelectObject(dc, bmp);
    GetBitmap32(bmp)->Clear(kWhite);
    EXPECT_EQ(p->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 1), 1);
    EXPECT_EQ(GetBitmap32(bmp)->GetPixel(10, 10), erase ? kRed : kWhite);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    delete f;
  }
}

// The layered base takes its background once and again only when asked.
TEST_F(SkinCtrls, LayerControlKeepsItsBackgroundUntilAskedAgain) {
  TForm* f = MakeForm();
  f->SetColor(clBlue);
  auto* l = Make<TKwSkinCustomLayerControl>(f, {10, 10, 50, 30});
  l->SetTransparent(true);
  Run();
  EXPECT_EQ(l->GetBitmap()->GetPixel(5, 5), kBlue);
  EXPECT_EQ(l->GetBuffer()->GetPixel(5, 5), kBlue);
  f->SetColor(clRed);
  l->Repaint();
  Run();
  EXPECT_EQ(l->GetBuffer()->GetPixel(5, 5), kBlue);
  l->Perform(CWM_CheckParentBg, 0, 0);
  Run();
  EXPECT_EQ(l->GetBuffer()->GetPixel(5, 5), kRed);
  l->SetTransparent(false);
  l->SetColor(TColor(0x00FF00));
  Run();
  EXPECT_EQ(l->GetBuffer()->GetPixel(5, 5), kGreen);
}

// A windowless sibling whose paint raises while the parent paints a copy: the error reaches
// the caller and no paint-copy state is left behind.
TEST_F(SkinCtrls, CaptureThatRaisesLeavesNoPaintCopyState) {
  TForm* f = MakeForm();
  auto* box = Make<TPaintBox>(f, {20, 20, 40, 40});
  box->SetOnPaint([](TObject*) { throw EInvalidOperation("paint failed"); });
  TBitmap32 b;
  b.SetSize(40, 40);
  TProbe stand(nullptr);
  stand.SetBounds(10, 10, 40, 40);
  stand.SetParent(f);
  EXPECT_THROW(GetParentImage(&stand, &b, {10, 10, 50, 50}), EInvalidOperation);
  EXPECT_FALSE(f->GetControlState().Contains(csPaintCopy));
  EXPECT_FALSE(box->GetControlState().Contains(csPaintCopy));
  stand.SetParent(nullptr);
}

class TDpiLayer : public TKwSkinCustomLayerControl {
 public:
  using TKwSkinCustomLayerControl::TKwSkinCustomLayerControl;
  int Seen = 0;

 protected:
  void DoDpiChangedProc(int NewPPI) override { Seen = NewPPI; }
};

// The painted base scales its children as every control does and then tells the
// application; the layered base leaves its children to its descendant.
TEST_F(SkinCtrls, DpiChangeScalesThenNotifies) {
  TForm* f = MakeForm();
  auto* p = Make<TProbe>(f, {10, 10, 50, 30});
  auto* inP = Make<TPaintBox>(f, {0, 0, 10, 10});
  inP->SetParent(p);
  int told = 0, childWidthWhenTold = 0;
  p->SetOnDPIChanged([&](TObject*, std::int32_t NewPPI) {
    told = NewPPI;
    childWidthWhenTold = inP->GetWidth();
  });
  auto* l = Make<TDpiLayer>(f, {60, 10, 100, 30});
  auto* inL = Make<TPaintBox>(f, {0, 0, 10, 10});
  inL->SetParent(l);
  f->ScaleControlsForDpi(192);
  EXPECT_EQ(told, 192);
  EXPECT_EQ(childWidthWhenTold, 20);
  EXPECT_EQ(p->GetWidth(), 80);
  EXPECT_EQ(l->Seen, 192);
  EXPECT_EQ(l->GetWidth(), 80);  // its parent scaled it
  EXPECT_EQ(inL->GetWidth(), 10);
}

TEST_F(SkinCtrls, ParentImageWithoutParentIsWhite) {
  TProbe orphan(nullptr);
  TBitmap32 b;
  b.SetSize(4, 4);
  b.Clear(kRed);
  GetParentImage(&orphan, &b, {0, 0, 4, 4});
  EXPECT_EQ(b.GetPixel(3, 3), kWhite);
}

// The skinned form's background covers the whole window: the client rectangle lies past the
// frame, and past the title too for picture skins.
class TFakeSkinForm : public TComponent, public IKwSkinFormBackground {
 public:
  explicit TFakeSkinForm(TKwSkinStyle Style) : TComponent(nullptr), FStyle(Style) {
    FPicture.SetSize(100, 100);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) FPicture.SetPixel(x, y, 0xFF000000u | (x << 8) | y);
  }
  TBitmap32* GetFormBackgroundPicture() override { return &FPicture; }
  int GetFramWidth() const override { return 4; }
  int GetTitleHeight() const override { return 30; }
  TKwSkinStyle GetSkinStyle() const override { return FStyle; }

 private:
  TBitmap32 FPicture;
  TKwSkinStyle FStyle;
};

TEST_F(SkinCtrls, ControlOnASkinnedFormCopiesTheFormBackground) {
  struct TCase {
    TKwSkinStyle Style;
    TFormBorderStyle Border;
    TPoint Expected;  // picture pixel behind client (10, 10)
  };
  const TCase cases[] = {
      {ssColor, bsSizeable, {14, 10}},
      {ssPicture, bsSizeable, {14, 40}},
      {ssPicture, bsNone, {10, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Style) << " " << int(c.Border));
    TForm* f = MakeForm();
    f->SetBorderStyle(c.Border);
    TFakeSkinForm skin(c.Style);
    TKwFormSkinHelperObj()->Add(f, &skin);
    auto* p = Make<TProbe>(f, {10, 10, 30, 30});
    Run();
    p->Repaint();
    Run();
    EXPECT_EQ(p->GetBuffer()->GetPixel(0, 0), 0xFF000000u | (c.Expected.X << 8) | c.Expected.Y);
    // Sticking out of the picture: only its pixels are read.
    p->SetBounds(90, 60, 40, 40);
    p->Repaint();
    Run();
    EXPECT_EQ(p->GetBuffer()->GetPixel(0, 0), 0xFF000000u | ((c.Expected.X + 80) << 8) | (c.Expected.Y + 50));
    EXPECT_EQ(p->GetBuffer()->GetPixel(39, 39), kWhite);
    TKwFormSkinHelperObj()->Remove(f, &skin);
    delete f;
  }
}

// ---- registries and hooks ------------------------------------------------------------------

TEST_F(SkinCtrls, PaintedControlsJoinAndLeaveTheControlRegistry) {
  TKwWinControlHelper* reg = TKwWinControlHelperObj();
  const int before = reg->GetCount();
  TForm* f = MakeForm();
  auto* p = Make<TProbe>(f, {0, 0, 10, 10});
  auto* l = Make<TKwSkinCustomLayerControl>(f, {0, 0, 10, 10});
  EXPECT_GE(reg->IndexOf(p), 0);
  EXPECT_GE(reg->IndexOf(l), 0);
  delete p;
  EXPECT_EQ(reg->IndexOf(p), -1);
  delete f;
  EXPECT_EQ(reg->GetCount(), before);
}

TEST(FormSkinRegistry, RemovesTheRecordOfThePairOnly) {
  TKwFormSkinHelper reg;
  auto* f1 = reinterpret_cast<TCustomForm*>(0x10);
  auto* f2 = reinterpret_cast<TCustomForm*>(0x20);
  TComponent s1(nullptr), s2(nullptr), s3(nullptr);
  reg.Add(f1, &s1);
  reg.Add(f2, &s2);
  reg.Add(f1, &s3);
  EXPECT_EQ(reg.Get(reinterpret_cast<TCustomForm*>(0x30)), nullptr);
  EXPECT_EQ(reg.IndexOf(reinterpret_cast<TCustomForm*>(0x30)), -1);
  reg.Remove(reinterpret_cast<TCustomForm*>(0x30));  // unknown: nothing
  EXPECT_EQ(reg.GetCount(), 3);
  reg.Remove(f1, &s1);  // the first skin object of f1 goes, the second stays
  ASSERT_NE(reg.Get(f1), nullptr);
  EXPECT_EQ(reg.Get(f1)->KwSkinObj, &s3);
  reg.Remove(f1, &s1);
  EXPECT_EQ(reg.GetCount(), 2);
  reg.Remove(f2);
  EXPECT_EQ(reg.IndexOf(f2), -1);
  EXPECT_EQ(reg.IndexOf(f1), 0);
}

class TLoggingHook : public TKwHookWindowProc {
 public:
  TLoggingHook(TComponent* Owner, std::string Name, std::vector<std::string>* Log)
      : TKwHookWindowProc(Owner), FName(std::move(Name)), FLog(Log) {}

 protected:
  void NewWndProc(TMessage& M) override {
    if (M.Msg == kProbe) FLog->push_back(FName);
    TKwHookWindowProc::NewWndProc(M);
  }

 public:
  static constexpr UINT kProbe = WM_USER + 77;

 private:
  std::string FName;
  std::vector<std::string>* FLog;
};

// Whatever the order hooks go away in, and with or without another splice installed above
// them, the form's messages pass every remaining hook, last installed first, and reach the
// procedure the form had before.
TEST_F(SkinCtrls, HooksRemovedInAnyOrderKeepTheChain) {
  const std::vector<std::vector<int>> orders = {{2, 1, 0}, {0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {0, 2, 1}};
  const std::string probe = "0x" + std::to_string(TLoggingHook::kProbe);
  for (bool spliceAbove : {false, true}) {
    for (const auto& order : orders) {
      SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << " splice above " << spliceAbove);
      TForm* f = MakeForm();
      std::vector<std::string> log;
      TMsgRecorder base(f, &log, "form", TLoggingHook::kProbe, TLoggingHook::kProbe);
      TLoggingHook* hooks[3];
      for (int i = 0; i < 3; ++i) hooks[i] = new TLoggingHook(f, "h" + std::to_string(i), &log);
      EXPECT_EQ(hooks[1]->GetDestForm(), f);
      std::optional<TMsgRecorder> above;
      if (spliceAbove) above.emplace(f, &log, "above", TLoggingHook::kProbe, TLoggingHook::kProbe);
      bool alive[3] = {true, true, true};
      for (int gone : order) {
        delete hooks[gone];
        alive[gone] = false;
        log.clear();
        f->Perform(TLoggingHook::kProbe);
        std::vector<std::string> expected;
        if (spliceAbove) expected.push_back("above:" + probe);
        for (int i = 2; i >= 0; --i)
          if (alive[i]) expected.push_back("h" + std::to_string(i));
        expected.push_back("form:" + probe);
        EXPECT_EQ(log, expected);
      }
      above.reset();
      log.clear();
      f->Perform(TLoggingHook::kProbe);
      EXPECT_EQ(log, (std::vector<std::string>{"form:" + probe}));
    }
  }
}

TEST_F(SkinCtrls, HookOwnedByANonFormHooksNothingAndAFormMayGoFirst) {
  TForm* f = MakeForm();
  TComponent plain(nullptr);
  TKwHookWindowProc loose(&plain);
  EXPECT_EQ(loose.GetDestForm(), nullptr);
  std::vector<std::string> log;
  new TLoggingHook(f, "a", &log);
  new TLoggingHook(f, "b", &log);
  delete f;  // the hooks go with their form
  TForm* g = MakeForm();
  new TLoggingHook(g, "c", &log);
  g->Perform(TLoggingHook::kProbe);
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace kw::test
