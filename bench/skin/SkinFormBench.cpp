// A pointer move over the title band of a skinned form, side by side with the same move over
// the title band of a form with the window system's own frame. Both run the whole road of a
// move: the input, the hit test, the cursor, the non-client mouse message. Compare each
// "Ours" line with its "Ref" line; the counter NCPaintsPerMove must stay 0 (a move that
// changes no hover state repaints nothing). The argument is the form width.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinForm.h"

namespace kw {
namespace {

struct TScene {
  THeadlessDriver Drv{{{{0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  TForm* Form = nullptr;
  TKwSkinForm* Skin = nullptr;
  TScene(int Width, bool Skinned) {
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    Form = new TForm(GetApplication());
    Form->SetBounds(100, 100, Width, 400);
    if (Skinned) Skin = new TKwSkinForm(Form);
    Form->Show();
    Drv.RunUntilIdle();
  }
  ~TScene() {
    SetApplication(nullptr);
    SetScreen(nullptr);
  }
};

void Moves(benchmark::State& State, bool Skinned) {
  TScene s(static_cast<int>(State.range(0)), Skinned);
  RECT r;
  GetWindowRect(s.Form->GetHandle(), r);
  // Inside the caption band of both frames, away from any caption button.
  const TPoint a{r.Left + 60, r.Top + 12}, b{r.Left + 61, r.Top + 13};
  const int paintsBefore = s.Skin ? s.Skin->GetNCPaintCount() : 0;
  bool flip = false;
  for (auto _ : State) {
    s.Drv.MoveMouse(flip ? a : b);
    flip = !flip;
    s.Drv.RunUntilIdle();
  }
  if (s.Skin)
    State.counters["NCPaintsPerMove"] = benchmark::Counter(
        static_cast<double>(s.Skin->GetNCPaintCount() - paintsBefore) / static_cast<double>(State.iterations()));
}

void BM_TitleBandMove_Ours(benchmark::State& State) { Moves(State, true); }
void BM_TitleBandMove_Ref_SystemFrame(benchmark::State& State) { Moves(State, false); }
BENCHMARK(BM_TitleBandMove_Ours)->Arg(400)->Arg(1280)->Arg(2400);
BENCHMARK(BM_TitleBandMove_Ref_SystemFrame)->Arg(400)->Arg(1280)->Arg(2400);

// The hit test alone, as a pure function, against the window system's own frame test.
void BM_HitTest_Ours(benchmark::State& State) {
  TKwSkinFormGeometry g;
  g.Width = static_cast<int>(State.range(0));
  g.Height = 400;
  g.TitleHeight = 27;
  g.FramWidth = 2;
  g.HitTestWidth = 5;
  g.Resizable = true;
  int x = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(KwSkinFormHitTest(g, {x, 12}));
    x = (x + 37) % g.Width;
  }
}
BENCHMARK(BM_HitTest_Ours)->Arg(1280);

}  // namespace
}  // namespace kw
