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

// Repainting the whole non-client area of a 1280 x 800 skinned form (title band from its
// gradient, three border strips, frame lines, into the window's surface), side by side with
// one copy of the same pixels (title band and borders) between two bitmaps.
void BM_NCRepaint1280x800_Ours(benchmark::State& State) {
  TScene s(1280, true);
  s.Form->SetBounds(100, 100, 1280, 800);
  s.Drv.RunUntilIdle();
  for (auto _ : State) s.Skin->DrawNCRect();
  State.SetBytesProcessed(State.iterations() * (1280 * 27 + 2 * 2 * 773 + 1280 * 2) * 4);
}
BENCHMARK(BM_NCRepaint1280x800_Ours);

void BM_NCRepaint1280x800_Ref_CopyBands(benchmark::State& State) {
  TBitmap32 src(1280, 800), dst(1280, 800);
  src.Clear(0xFF2B3A55);
  const TRect bands[] = {{0, 0, 1280, 27}, {0, 27, 2, 800}, {1278, 27, 1280, 800}, {0, 798, 1280, 800}};
  for (auto _ : State) {
    for (const TRect& r : bands) dst.Draw(r.Left, r.Top, r, src);
    benchmark::DoNotOptimize(dst.GetBits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * (1280 * 27 + 2 * 2 * 773 + 1280 * 2) * 4);
}
BENCHMARK(BM_NCRepaint1280x800_Ref_CopyBands);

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
