// Repainting the gallery's main form on the headless driver: a hover over one button (in
// and out again: two repaints of that button) beside a full repaint of every control of the
// form, and a full repaint beside one copy of the form's pixels (the memory floor).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/classes/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "src/controls/uKwSkinButton.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

// GalleryForm.kfm beside the sources: KW_GALLERY_FORM, else found from the program's place
// in the build tree (build/<kind>/bench/kw_bench_skin).
std::string GalleryFormFile() {
  if (const char* e = std::getenv("KW_GALLERY_FORM")) return e;
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::filesystem::path p = n > 0 ? std::filesystem::path(std::string(exe, std::size_t(n))) : std::filesystem::path();
  for (int i = 0; i < 4 && p.has_parent_path(); ++i) p = p.parent_path();
  return (p / "examples" / "gallery" / "GalleryForm.kfm").string();
}

struct TGallery {
  THeadlessDriver Drv{{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true}}};
  TWinSystemScope Scope{&Drv};
  TEventHandlers Handlers;
  TForm* Form = nullptr;
  std::vector<TControl*> Controls;
  TKwSkinButton* Button = nullptr;
  TGallery() {
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
    for (const char* h : {"OkClick", "CancelClick", "MenuClick", "ControlClick", "NCMenuClick"})
      Handlers.Add<TNotifyEvent>(h, [](TObject*) {});
    Form = new TForm(GetApplication());
    ReadFormFromFile(Form, GalleryFormFile(), &Handlers);
    Form->SetLeft(10);
    Form->SetTop(10);
    Drv.MoveMouse({1900, 1060});
    Form->Show();
    Drv.RunUntilIdle();
    for (int i = 0; i < Form->GetComponentCount(); ++i)
      if (auto* c = dynamic_cast<TControl*>(Form->GetComponent(i))) {
        Controls.push_back(c);
        if (!Button) Button = dynamic_cast<TKwSkinButton*>(c);
      }
  }
  ~TGallery() {
    SetApplication(nullptr);
    SetScreen(nullptr);
    FreeKwSkinResManager();
  }
};

void BM_GalleryHoverOneButton(benchmark::State& State) {
  TGallery g;
  if (!g.Button) return State.SkipWithError("no skinned button in the gallery form");
  const TPoint in = g.Button->ClientToScreen({g.Button->GetWidth() / 2, g.Button->GetHeight() / 2});
  const int before = g.Drv.PresentCount();
  for (auto _ : State) {
    g.Drv.MoveMouse(in);
    g.Drv.RunUntilIdle();
    g.Drv.MoveMouse({1900, 1060});
    g.Drv.RunUntilIdle();
  }
  // Presents per hover in and out: 2 when each repaint reaches the screen once.
  State.counters["presents"] = double(g.Drv.PresentCount() - before) / double(State.iterations());
}
BENCHMARK(BM_GalleryHoverOneButton)->Unit(benchmark::kMicrosecond);

void BM_GalleryFullRepaint(benchmark::State& State) {
  TGallery g;
  for (auto _ : State) {
    for (TControl* c : g.Controls) c->Invalidate();
    RedrawWindow(g.Form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    g.Drv.RunUntilIdle();
  }
  State.counters["controls"] = double(g.Controls.size());
}
BENCHMARK(BM_GalleryFullRepaint)->Unit(benchmark::kMicrosecond);

// The floor: one copy of the form's pixels.
void BM_GalleryRef_CopyFormBuffer(benchmark::State& State) {
  TGallery g;
  const std::size_t n = std::size_t(g.Form->GetWidth()) * g.Form->GetHeight();
  std::vector<std::uint32_t> a(n, 0xFF336699u), b(n);
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), n * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GalleryRef_CopyFormBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kw
