// Editing hot paths, each beside its small reference in the same run:
//   typing a character at the end of a 10,000-character edit vs. a 10-character one,
//   scrolling one page (request and repaint) of a 100,000-line memo vs. a 1,000-line one,
//   and, as the floor, one copy of the memo's visible area.
#include <benchmark/benchmark.h>

#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Memo.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/WinSystem.h"

namespace kw {
namespace {

struct TEnv {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  TForm Form{nullptr};
  TEnv() {
    Form.SetBounds(0, 0, 640, 480);
    Form.Show();
    Drv.RunUntilIdle();
  }
};

// One character typed at the end (WM_CHAR through the window procedure) and the repaint it
// causes; the text is put back every 1,000 characters so its length stays near the start.
void BM_TypeAtEnd(benchmark::State& S) {
  TEnv env;
  auto* e = new TEdit(&env.Form);
  e->SetBounds(10, 10, 300, 24);
  e->SetParent(&env.Form);
  const std::string start(std::size_t(S.range(0)), 'x');
  e->SetText(start);
  e->SetFocus();
  e->SetSelStart(int(start.size()));
  env.Drv.RunUntilIdle();
  const HWND h = e->GetHandle();
  int n = 0;
  for (auto _ : S) {
    SendMessage(h, WM_CHAR, 'a', 1);
    UpdateWindow(h);
    if (++n == 1000) {
      S.PauseTiming();
      e->SetText(start);
      e->SetSelStart(int(start.size()));
      UpdateWindow(h);
      n = 0;
      S.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeAtEnd)->Arg(10)->Arg(10000);

// One page down (or back to the top after the last page) and the repaint of the memo.
void BM_MemoScrollPage(benchmark::State& S) {
  TEnv env;
  auto* m = new TMemo(&env.Form);
  m->SetBounds(10, 10, 400, 400);
  m->SetScrollBars(ssVertical);
  m->SetParent(&env.Form);
  std::string text;
  for (int i = 0; i < S.range(0); ++i) text += "Line " + std::to_string(i) + " of the memo, with a few words\n";
  m->SetText(text);
  env.Drv.RunUntilIdle();
  const HWND h = m->GetHandle();
  const int page = m->GetLinesPerPage();
  for (auto _ : S) {
    const bool end = m->GetTopLine() + 2 * page > m->GetVisualLineCount();
    SendMessage(h, WM_VSCROLL, end ? SB_TOP : SB_PAGEDOWN, 0);
    UpdateWindow(h);
  }
}
BENCHMARK(BM_MemoScrollPage)->Arg(1000)->Arg(100000);

// Floor: copying the memo's client area once (what any repaint must at least do).
void BM_MemoAreaCopy_Reference(benchmark::State& S) {
  TBitmap32 a(400, 400), b(400, 400);
  for (auto _ : S) {
    a.DrawTo(b, 0, 0);
    benchmark::DoNotOptimize(b.GetBits());
  }
}
BENCHMARK(BM_MemoAreaCopy_Reference);

}  // namespace
}  // namespace kw
