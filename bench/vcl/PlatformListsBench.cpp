// List controls: cost against the amount of content, side by side in one run.
//   painting a string tree of 1,000,000 nodes vs. one of 100 (the reference), scrolled to
//   the middle, and scrolling each by a page and back;
//   opening a list box of 10,000 items (fill, show, first paint) vs. one of 10, and scrolling
//   each by a page and back.
// Each pair differs only in its size; the ratio of their times is the figure to read.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/VirtualTrees.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/WinSystem.h"

namespace kw {
namespace {

struct TTreeRig {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TForm> Form;
  TVirtualStringTree* Tree = nullptr;
  explicit TTreeRig(unsigned Count) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 420, 340);
    Tree = new TVirtualStringTree(Form.get());
    Tree->SetParent(Form.get());
    Tree->SetAlign(alClient);
    Tree->SetOnGetText([](TBaseVirtualTree*, PVirtualNode N, TColumnIndex, TVSTTextType, std::string& S) {
      S = "Node " + std::to_string(N->Index);
    });
    Tree->SetRootNodeCount(Count);
    Form->Show();
    Tree->SetOffsetY(-(Tree->GetTotalHeight() - Tree->GetTreeRect().Height()) / 2);
    Drv.RunUntilIdle();
  }
};

void BM_TreePaint(benchmark::State& S) {
  TTreeRig rig(static_cast<unsigned>(S.range(0)));
  const HWND h = rig.Tree->GetHandle();
  for (auto _ : S) {
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
  }
  S.counters["nodes"] = static_cast<double>(S.range(0));
}
// 100 nodes is the reference.
BENCHMARK(BM_TreePaint)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_TreeScrollPage(benchmark::State& S) {
  TTreeRig rig(static_cast<unsigned>(S.range(0)));
  const HWND h = rig.Tree->GetHandle();
  bool down = true;
  for (auto _ : S) {
    rig.Tree->Perform(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
    UpdateWindow(h);
    down = !down;
  }
  S.counters["nodes"] = static_cast<double>(S.range(0));
}
BENCHMARK(BM_TreeScrollPage)->Arg(100)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

struct TListRig {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TForm> Form;
  TListBox* List = nullptr;
  void Open(int Count) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    List = new TListBox(Form.get());
    List->SetBounds(10, 10, 200, 84);
    List->SetParent(Form.get());
    List->GetItems()->BeginUpdate();
    for (int i = 0; i < Count; ++i) List->GetItems()->Add("Item " + std::to_string(i));
    List->GetItems()->EndUpdate();
    List->SetItemIndex(Count / 2);
    Form->Show();
    Drv.RunUntilIdle();
  }
};

void BM_ListBoxOpen(benchmark::State& S) {
  TListRig rig;
  for (auto _ : S) {
    rig.Open(static_cast<int>(S.range(0)));
    S.PauseTiming();
    rig.Form.reset();
    S.ResumeTiming();
  }
  S.counters["items"] = static_cast<double>(S.range(0));
}
// 10 items is the reference.
BENCHMARK(BM_ListBoxOpen)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_ListBoxScrollPage(benchmark::State& S) {
  TListRig rig;
  rig.Open(static_cast<int>(S.range(0)));
  const HWND h = rig.List->GetHandle();
  bool down = true;
  for (auto _ : S) {
    rig.List->Perform(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
    UpdateWindow(h);
    down = !down;
  }
  S.counters["items"] = static_cast<double>(S.range(0));
}
BENCHMARK(BM_ListBoxScrollPage)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kw
