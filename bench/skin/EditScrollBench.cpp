// Typing a character at the end of a skinned edit and repainting it, for a 10-character text
// against a 10,000-character one (the goal: within 2x, since only the visible characters are
// measured and drawn); and dragging the thumb of a scroll bar that drives a host of 100 lines
// against one of 100,000 lines (goal: within 1.5x). Compare the lines of each pair by their
// argument.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "src/controls/uKwSkinEdit.h"
#include "tests/skin/ScrollHost.h"

namespace kw {
namespace {

template <typename Base>
class TBench : public Base {
 public:
  using Base::Base;
  using Base::DoPaintBuffer;
};

struct TEditScene {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TBench<TKwSkinEdit>* Edit = nullptr;
  explicit TEditScene(int Length) {
    Form->SetBounds(0, 0, 400, 100);
    Edit = new TBench<TKwSkinEdit>(Form.get());
    Edit->SetBounds(10, 10, 300, 26);
    Edit->SetParent(Form.get());
    std::string text;
    for (int i = 0; i < Length; ++i) text += i % 7 == 0 ? "中" : "w";
    Edit->SetText(text);
    Form->Show();
    Edit->SetFocus();
    Drv.RunUntilIdle();
    Edit->SetCursorPos(Length);
  }
};

// One typed character and one backspace (the length stays), each followed by a repaint.
void BM_EditTypeAtEnd(benchmark::State& State) {
  TEditScene s(int(State.range(0)));
  for (auto _ : State) {
    s.Edit->Perform(WM_CHAR, 'x', 1);
    s.Edit->DoPaintBuffer();
    s.Edit->Perform(WM_KEYDOWN, VK_BACK, 1);
    s.Edit->DoPaintBuffer();
    benchmark::DoNotOptimize(s.Edit->GetBuffer()->GetBits());
  }
  State.counters["chars"] = double(s.Edit->GetTextLength());
}
BENCHMARK(BM_EditTypeAtEnd)->Arg(10)->Arg(10000);

struct THostScene {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  test::TScrollHost* Host = nullptr;
  explicit THostScene(int Lines) {
    Form->SetBounds(0, 0, 400, 400);
    Host = new test::TScrollHost(Form.get());
    Host->SetBounds(10, 10, 200, 300);
    Host->SetParent(Form.get());
    Form->Show();
    Host->SetBounds(10, 10, 200, 300);  // lays the bar out along the right edge
    Host->SetLines(Lines);
    Drv.RunUntilIdle();
  }
};

// A press on the thumb, then pointer moves alternating between two points: each move sets
// the bar's position, sends the host its scroll message, and the bar repaints.
void BM_ScrollThumbDrag(benchmark::State& State) {
  THostScene s(int(State.range(0)));
  TKwSkinScrollBar* bar = s.Host->Bar;
  const TRect thumb = bar->Button(0).R;
  const int y0 = (thumb.Top + thumb.Bottom) / 2;
  bar->MouseDown(mbLeft, TShiftState{ssLeft}, 5, y0);
  int y = y0;
  for (auto _ : State) {
    y = y == y0 + 100 ? y0 + 20 : y0 + 100;
    bar->MouseMove(TShiftState{ssLeft}, 5, y);
    s.Drv.RunUntilIdle();
    benchmark::DoNotOptimize(s.Host->InnerPos());
  }
  State.counters["pos"] = double(s.Host->InnerPos());
  bar->MouseUp(mbLeft, TShiftState{}, 5, y);
}
BENCHMARK(BM_ScrollThumbDrag)->Arg(100)->Arg(100000);

}  // namespace
}  // namespace kw
