// Opening a skinned menu of N items (measure every item, create and show the menu window,
// one paint pass composing every item, one push of the layered picture, close), and a hover
// change (one paint pass and one push), each side by side with one copy of the window's
// buffer: the memory floor of handing a picture of that size on. Compare each "Ours" line with
// its "Ref" line; N = 10, 30, 90 shows how the cost grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/popups/uKwSkinMenu.h"

namespace kw {
namespace {

struct TScene;
TScene* gScene = nullptr;

// A menu window as the platform makes one: the items are drawn through their owner-draw
// event on every paint (the hook gives the window the skin's procedure in front of this one).
struct TScene {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
  TKwSkinMenu* Skin = nullptr;
  std::unique_ptr<TPopupMenu> Menu;
  std::vector<TMenuItem*> Items;
  std::vector<int> Heights;
  int Width = 0, Height = 0;
  int Selected = 0;
  int Paints = 0;

  explicit TScene(int N) {
    gScene = this;
    Skin = new TKwSkinMenu(Owner.get());
    Menu = std::make_unique<TPopupMenu>(nullptr);
    for (int i = 0; i < N; ++i) {
      auto* it = new TMenuItem(Owner.get());
      it->SetCaption(i % 7 == 6 ? "-" : "Menu item number " + std::to_string(i));
      if (i % 5 == 1) it->SetChecked(true);
      Menu->GetItems()->Add(it);
      Items.push_back(it);
    }
    Skin->SetupMenuItems();
    WNDCLASS wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = kMenuWindowClass;
    RegisterClass(wc);
    Measure();
  }
  ~TScene() { gScene = nullptr; }
  void Measure() {
    Heights.clear();
    Width = 0;
    Height = 2;
    for (TMenuItem* it : Items) {
      int w = 120, h = 24;
      Skin->MeasureMenuItem(it, nullptr, w, h);
      Width = std::max(Width, w);
      Heights.push_back(h);
      Height += h;
    }
    Width += 2;
  }
  static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_NCCALCSIZE) {
      RECT& r = W ? reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0] : *reinterpret_cast<RECT*>(L);
      r.Inflate(-1, -1);
      return 0;
    }
    if (Msg != WM_PAINT || !gScene) return DefWindowProc(Wnd, Msg, W, L);
    ++gScene->Paints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, ps);
    TCanvas c;
    c.SetHandle(dc);
    int y = 0;
    for (std::size_t i = 0; i < gScene->Items.size(); ++i) {
      TOwnerDrawState st;
      if (static_cast<int>(i) == gScene->Selected) st = TOwnerDrawState{odSelected, odHotLight};
      if (gScene->Items[i]->GetChecked()) st += TOwnerDrawState{odChecked};
      const TRect r{0, y, gScene->Width - 2, y + gScene->Heights[i]};
      gScene->Items[i]->AdvancedDrawItem(&c, r, st, false);
      y += gScene->Heights[i];
    }
    c.SetHandle(nullptr);
    EndPaint(Wnd, ps);
    return 0;
  }
  HWND Open() {
    Measure();
    HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuWindowClass, "", WS_POPUP, 100,
                            50, Width, Height, nullptr);
    SetWindowPos(w, HWND_TOPMOST, 100, 50, Width, Height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(w);
    return w;
  }
};

void CopyFloor(benchmark::State& State, int W, int H) {
  TBitmap32 a(W, H), b(W, H);
  a.Clear(0xFF808080);
  for (auto _ : State) {
    std::copy(a.GetBits(), a.GetBits() + std::size_t(W) * H, b.GetBits());
    benchmark::DoNotOptimize(b.GetBits());
    benchmark::ClobberMemory();
  }
}

void BM_OpenMenu_Ours(benchmark::State& State) {
  TScene s(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    HWND w = s.Open();
    benchmark::DoNotOptimize(w);
    DestroyWindow(w);
  }
  State.counters["pixels"] = double(s.Width) * s.Height;
  State.counters["paints"] = benchmark::Counter(s.Paints, benchmark::Counter::kAvgIterations);
}

void BM_OpenMenu_Ref(benchmark::State& State) {
  TScene s(static_cast<int>(State.range(0)));
  CopyFloor(State, s.Width, s.Height);
  State.counters["pixels"] = double(s.Width) * s.Height;
}

void BM_HoverChange_Ours(benchmark::State& State) {
  TScene s(static_cast<int>(State.range(0)));
  HWND w = s.Open();
  for (auto _ : State) {
    s.Selected = (s.Selected + 1) % static_cast<int>(s.Items.size());
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
  }
  State.counters["paints"] = benchmark::Counter(s.Paints, benchmark::Counter::kAvgIterations);
  DestroyWindow(w);
}

void BM_HoverChange_Ref(benchmark::State& State) {
  TScene s(static_cast<int>(State.range(0)));
  CopyFloor(State, s.Width, s.Height);
}

BENCHMARK(BM_OpenMenu_Ours)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMenu_Ref)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverChange_Ours)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverChange_Ref)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kw
