// The SVG engine against librsvg rendering the same icon files into a cairo image surface, in
// the same run. Each iteration draws the whole icon set (bench/data/svg, 24-unit icons:
// outlines, filled glyphs, dashed strokes, a style sheet) at one size; the "icons" rate is
// per icon. "Render" draws documents parsed beforehand; "ParseRender" starts from the text.
// Compare each "Ours" line with its "Ref" line.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "src/engines/uKwSvgRender.h"

#if KW_BENCH_RSVG
#include <librsvg/rsvg.h>
#endif

namespace kw {
namespace {

// The icon folder: KW_SVG_ICONS, else bench/data/svg in the working directory, else beside
// the source tree the program was built in (build/<kind>/bench/ -> ../../../bench/data/svg).
std::filesystem::path IconDir() {
  namespace fs = std::filesystem;
  if (const char* e = std::getenv("KW_SVG_ICONS")) return e;
  if (fs::is_directory("bench/data/svg")) return "bench/data/svg";
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return exe.parent_path() / "../../../bench/data/svg";
}

const std::vector<std::string>& Icons() {
  static const std::vector<std::string> icons = [] {
    std::vector<std::string> v;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(IconDir(), ec)) {
      if (e.path().extension() != ".svg") continue;
      std::ifstream f(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      v.push_back(ss.str());
    }
    return v;
  }();
  return icons;
}

bool CheckIcons(benchmark::State& State) {
  if (!Icons().empty()) return true;
  State.SkipWithError("no icons found: set KW_SVG_ICONS to the bench/data/svg folder");
  return false;
}

void Counters(benchmark::State& State) {
  State.SetItemsProcessed(State.iterations() * std::int64_t(Icons().size()));
  State.counters["icons"] = double(Icons().size());
}

void BM_SvgRender_Ours(benchmark::State& State) {
  if (!CheckIcons(State)) return;
  const int s = State.range(0);
  std::vector<std::unique_ptr<TKwSvgDocument>> docs;
  for (const std::string& src : Icons()) docs.push_back(std::make_unique<TKwSvgDocument>(src));
  TBitmap32 b;
  for (auto _ : State)
    for (const auto& d : docs) {
      d->RenderAt(&b, s, s, 0, 0, false, 1);
      benchmark::DoNotOptimize(b.GetBits());
    }
  Counters(State);
}

void BM_SvgParseRender_Ours(benchmark::State& State) {
  if (!CheckIcons(State)) return;
  const int s = State.range(0);
  TBitmap32 b;
  for (auto _ : State)
    for (const std::string& src : Icons()) {
      RenderSvgToBitmap32(src, &b, s, s);
      benchmark::DoNotOptimize(b.GetBits());
    }
  Counters(State);
}

#if KW_BENCH_RSVG

struct TRsvgTarget {
  cairo_surface_t* S;
  cairo_t* C;
  explicit TRsvgTarget(int Side) {
    S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side, Side);
    C = cairo_create(S);
  }
  ~TRsvgTarget() {
    cairo_destroy(C);
    cairo_surface_destroy(S);
  }
  // Cleared to transparent first, as our renderer clears its bitmap.
  void Draw(RsvgHandle* H, int Side) {
    cairo_save(C);
    cairo_set_operator(C, CAIRO_OPERATOR_CLEAR);
    cairo_paint(C);
    cairo_restore(C);
    const RsvgRectangle viewport{0, 0, double(Side), double(Side)};
    rsvg_handle_render_document(H, C, &viewport, nullptr);
    cairo_surface_flush(S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(S));
  }
};

RsvgHandle* Load(const std::string& Src) {
  return rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(Src.data()), Src.size(), nullptr);
}

void BM_SvgRender_Ref(benchmark::State& State) {
  if (!CheckIcons(State)) return;
  const int s = State.range(0);
  std::vector<RsvgHandle*> handles;
  for (const std::string& src : Icons())
    if (RsvgHandle* h = Load(src)) handles.push_back(h);
  TRsvgTarget t(s);
  for (auto _ : State)
    for (RsvgHandle* h : handles) t.Draw(h, s);
  for (RsvgHandle* h : handles) g_object_unref(h);
  Counters(State);
}

void BM_SvgParseRender_Ref(benchmark::State& State) {
  if (!CheckIcons(State)) return;
  const int s = State.range(0);
  TRsvgTarget t(s);
  for (auto _ : State)
    for (const std::string& src : Icons()) {
      RsvgHandle* h = Load(src);
      if (!h) continue;
      t.Draw(h, s);
      g_object_unref(h);
    }
  Counters(State);
}

#endif

void IconSizes(benchmark::internal::Benchmark* B) {
  for (int s : {16, 24, 48, 256}) B->Arg(s);
  B->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SvgRender_Ours)->Apply(IconSizes);
#if KW_BENCH_RSVG
BENCHMARK(BM_SvgRender_Ref)->Apply(IconSizes);
#endif
BENCHMARK(BM_SvgParseRender_Ours)->Apply(IconSizes);
#if KW_BENCH_RSVG
BENCHMARK(BM_SvgParseRender_Ref)->Apply(IconSizes);
#endif

}  // namespace
}  // namespace kw
