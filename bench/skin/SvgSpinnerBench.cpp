// One frame of an animated 48-pixel spinner (timeline evaluation plus render of the whole
// tree) side by side with rendering the same picture without animation (the frame at that
// time written out as static attributes). Compare "Animated" with "StaticFrame"; the
// animated frame's time over 16.7 ms is the spinner's share of one core at 60 frames a
// second. The size argument shows how both grow with the picture.
#include <benchmark/benchmark.h>

#include <string>

#include "src/engines/uKwSvgRender.h"

namespace kw {
namespace {

// CSS rotation (synthesised into an animateTransform) and a SMIL dash animation.
const char* const kSpinner = R"svg(<svg viewBox="0 0 48 48" width="48" height="48">
  <style>.turn{animation:turn 1.2s linear infinite;transform-origin:center}
  @keyframes turn{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}</style>
  <circle cx="24" cy="24" r="18" fill="none" stroke="#e4e7ec" stroke-width="5"/>
  <g class="turn"><circle cx="24" cy="24" r="18" fill="none" stroke="#2f6fed" stroke-width="5" stroke-linecap="round"
   stroke-dasharray="20 93" transform="rotate(-90 24 24)">
   <animate attributeName="stroke-dasharray" values="8 105;64 49;8 105" dur="1.8s" repeatCount="indefinite"/>
  </circle></g></svg>)svg";

// The same picture frozen at t = 0.35 s: rotation 105 degrees, dash 8 + 56 x (0.35 / 0.9).
const char* const kStaticFrame = R"svg(<svg viewBox="0 0 48 48" width="48" height="48">
  <circle cx="24" cy="24" r="18" fill="none" stroke="#e4e7ec" stroke-width="5"/>
  <g transform="rotate(105 24 24)"><circle cx="24" cy="24" r="18" fill="none" stroke="#2f6fed" stroke-width="5"
   stroke-linecap="round" stroke-dasharray="29.7777777777778 83.2222222222222" transform="rotate(-90 24 24)"/></g>
  </svg>)svg";

void BM_SvgSpinner_Animated(benchmark::State& State) {
  const int side = int(State.range(0));
  TKwSvgDocument doc(kSpinner);
  TBitmap32 b;
  double t = 0.35;
  for (auto _ : State) {
    doc.RenderAt(&b, side, side, t, 0, false, 1);
    benchmark::DoNotOptimize(b.GetBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SvgSpinner_Animated)->Arg(48)->Arg(96)->Arg(192);

void BM_SvgSpinner_StaticFrame(benchmark::State& State) {
  const int side = int(State.range(0));
  TKwSvgDocument doc(kStaticFrame);
  TBitmap32 b;
  for (auto _ : State) {
    doc.RenderAt(&b, side, side, 0, 0, false, 1);
    benchmark::DoNotOptimize(b.GetBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SvgSpinner_StaticFrame)->Arg(48)->Arg(96)->Arg(192);

// Only the timeline: the overrides and transform of the animated element at one time.
void BM_SvgSpinner_TimelineOnly(benchmark::State& State) {
  TKwSvgDocument doc(kSpinner);
  const TSvgNode* g = doc.GetRoot()->Children.back().get();
  const TSvgNode* arc = g->Children.back().get();
  for (auto _ : State) {
    TSvgOverrides ov;
    TSvgMatrix m;
    bool hasM;
    ApplyNodeAnimations(*g, ov, m, hasM, 0.35);
    ApplyNodeAnimations(*arc, ov, m, hasM, 0.35);
    benchmark::DoNotOptimize(ov.data());
  }
}
BENCHMARK(BM_SvgSpinner_TimelineOnly);

}  // namespace
}  // namespace kw
