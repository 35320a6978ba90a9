// Control library hot paths beside their plain references in the same run:
//   message delivery through a control's WindowProc chain vs. a direct virtual call,
//   canvas fills and buffer copies vs. the bitmap calls under them,
//   repainting a valid paint box (buffer copy only) vs. one whose buffer is always invalid.
#include <benchmark/benchmark.h>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"

namespace kw {
namespace {

class TCounting : public TPaintBox {
 public:
  using TPaintBox::TPaintBox;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_USER) {
      ++Count;
      return;
    }
    TPaintBox::Dispatch(M);
  }
  long Count = 0;
};

void BM_PerformThroughWindowProc(benchmark::State& S) {
  TCounting c(nullptr);
  for (auto _ : S) benchmark::DoNotOptimize(c.Perform(WM_USER, 1, 2));
  S.counters["per_msg_ns"] = benchmark::Counter(static_cast<double>(S.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PerformThroughWindowProc);

void BM_DirectDispatch_Reference(benchmark::State& S) {
  TCounting c(nullptr);
  TControl* base = &c;
  for (auto _ : S) {
    TMessage m{WM_USER, 1, 2, 0};
    base->Dispatch(m);
    benchmark::DoNotOptimize(m.Result);
  }
  S.counters["per_msg_ns"] = benchmark::Counter(static_cast<double>(S.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectDispatch_Reference);

void BM_CanvasFillRect(benchmark::State& S) {
  TBitmap32 b(256, 256);
  TCanvas c;
  c.SetBitmap(&b);
  c.GetBrush()->SetColor(clRed);
  for (auto _ : S) c.FillRect({3, 3, 253, 253});
  S.SetItemsProcessed(S.iterations() * 250 * 250);
}
BENCHMARK(BM_CanvasFillRect);

void BM_BitmapFillRect_Reference(benchmark::State& S) {
  TBitmap32 b(256, 256);
  for (auto _ : S) b.FillRectS(3, 3, 253, 253, 0xFFFF0000);
  S.SetItemsProcessed(S.iterations() * 250 * 250);
}
BENCHMARK(BM_BitmapFillRect_Reference);

// Repaints of a 400x300 paint box: valid buffer (copy only) vs. invalid every time.
void RepaintBench(benchmark::State& S, bool Invalidate) {
  THeadlessDriver d;
  TWinSystemScope scope(&d);
  auto* f = new TForm(GetApplication());
  f->SetBounds(0, 0, 500, 400);
  auto* pb = new TPaintBox32(f);
  pb->SetBounds(0, 0, 400, 300);
  pb->SetParent(f);
  pb->SetOnPaintBuffer([&](TObject*) {
    TBitmap32* b = pb->GetBuffer();
    for (int y = 0; y < b->GetHeight(); ++y)
      for (int x = 0; x < b->GetWidth(); ++x) b->SetPixel(x, y, 0xFF000000u | static_cast<unsigned>(x * y));
  });
  f->Show();
  d.RunUntilIdle();
  for (auto _ : S) {
    if (Invalidate)
      pb->Invalidate();
    else
      InvalidateRect(pb->GetHandle(), nullptr, TRUE);
    UpdateWindow(pb->GetHandle());
  }
  SetApplication(nullptr);
}
void BM_RepaintValidPaintBox(benchmark::State& S) { RepaintBench(S, false); }
void BM_RepaintInvalidPaintBox_Reference(benchmark::State& S) { RepaintBench(S, true); }
BENCHMARK(BM_RepaintValidPaintBox);
BENCHMARK(BM_RepaintInvalidPaintBox_Reference);

}  // namespace
}  // namespace kw
