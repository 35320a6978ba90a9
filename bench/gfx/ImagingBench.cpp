// Side-by-side timings of the imaging hot paths against a reference doing the same work in
// the same run: pixman for blits, blends and transforms, cairo for vector drawing, memcpy
// (the physical floor) for blur. Compare each "Ours" line with its "Ref" line.
//
// Kept as .cc until the bench folder can see the CAIRO and PIXMAN pkg-config targets (they
// are declared without GLOBAL under platform/, so naming them here fails to configure);
// rename to .cpp together with that change.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Polygons.h"
#include "platform/gfx/Transforms.h"

namespace kw {
namespace {

// A skin-like straight-alpha image: mostly opaque or clear, with soft edges.
void SkinImage(TBitmap32& B, int W, int H) {
  // Fixed seed, so the Ours and Ref benchmarks of one size get identical pixels on every run.
  B.SetSize(W, H);
  std::mt19937 rng(42);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const std::uint32_t r = rng();
      // Diagonal stripes from (x / 7 + y / 5) % 4: band 0 is clear, 1 opaque, 2 takes alpha from
      // the random top byte, 3 is alpha 200; e.g. x = 14, y = 5 gives 2 + 1 = 3, alpha 200.
      const std::uint32_t band = (x / 7 + y / 5) % 4;
      const std::uint32_t a = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? (r >> 24) : 200;
      // The low 24 random bits form the colour and alpha goes in the top byte, unpremultiplied.
      B.SetPixel(x, y, (r & 0xFFFFFF) | (a << 24));
    }
}

// Pixman images over vectors owned by this struct: the source is a premultiplied copy of the
// bitmap, as PIXMAN_a8r8g8b8 is premultiplied, and the destination is opaque grey like the Ours
// side's Clear; strides are width * 4 bytes.
struct TPixmanPair {
  std::vector<TColor32> Src, Dst;
  pixman_image_t *S = nullptr, *D = nullptr;
  TPixmanPair(const TBitmap32& Source, int DW, int DH) {
    const int sw = Source.GetWidth(), sh = Source.GetHeight();
    Src.resize(std::size_t(sw) * sh);
    for (std::size_t i = 0; i < Src.size(); ++i) Src[i] = Premultiply(Source.GetBits()[i]);
    Dst.assign(std::size_t(DW) * DH, 0xFF808080);
    S = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, reinterpret_cast<uint32_t*>(Src.data()), sw * 4);
    D = pixman_image_create_bits(PIXMAN_a8r8g8b8, DW, DH, reinterpret_cast<uint32_t*>(Dst.data()), DW * 4);
  }
  ~TPixmanPair() {
    pixman_image_unref(S);
    pixman_image_unref(D);
  }
};

// Items are destination pixels per iteration, so Ours and Ref of one size share a unit.
void SetCounters(benchmark::State& State, int W, int H) {
  State.SetItemsProcessed(State.iterations() * std::int64_t(W) * H);
}

// ---- 1:1 blended draw ----

void BM_BlendDraw_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src, dst(w, h);
  SkinImage(src, w, h);
  // Blend mode makes Draw compose over the grey destination, the counterpart of PIXMAN_OP_OVER in
  // the Ref; the destination is not reset, so both sides blend onto their previous result.
  src.SetDrawMode(dmBlend);
  dst.Clear(0xFF808080);
  for (auto _ : State) {
    dst.Draw(0, 0, src);
    benchmark::DoNotOptimize(dst.GetBits());
  }
  SetCounters(State, w, h);
}

void BM_BlendDraw_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src;
  SkinImage(src, w, h);
  TPixmanPair p(src, w, h);
  for (auto _ : State) {
    // Whole source over the whole destination with no mask and all offsets zero.
    pixman_image_composite32(PIXMAN_OP_OVER, p.S, nullptr, p.D, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(p.Dst.data());
  }
  SetCounters(State, w, h);
}

// ---- nearest-neighbour stretch x2, blended ----

void BM_NearestStretch_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src, dst(w, h);
  // A half-size source drawn from its bounds into the destination's bounds gives the x2 stretch:
  // 1920 x 1080 comes from 960 x 540, 64 x 64 from 32 x 32.
  SkinImage(src, w / 2, h / 2);
  src.SetDrawMode(dmBlend);
  dst.Clear(0xFF808080);
  for (auto _ : State) {
    dst.Draw(dst.GetBoundsRect(), src.GetBoundsRect(), src);
    benchmark::DoNotOptimize(dst.GetBits());
  }
  SetCounters(State, w, h);
}

void SetScale(pixman_image_t* S, double F, pixman_filter_t Filter) {
  pixman_transform_t t;
  // Pixman's transform maps destination to source, hence 1 / F: with F = 2 each destination pixel
  // samples the source at half its coordinates; PAD repeats edge pixels beyond the source.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / F), pixman_double_to_fixed(1 / F));
  pixman_image_set_transform(S, &t);
  pixman_image_set_filter(S, Filter, nullptr, 0);
  pixman_image_set_repeat(S, PIXMAN_REPEAT_PAD);
}

void BM_NearestStretch_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src;
  SkinImage(src, w / 2, h / 2);
  TPixmanPair p(src, w, h);
  SetScale(p.S, 2, PIXMAN_FILTER_NEAREST);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.S, nullptr, p.D, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(p.Dst.data());
  }
  SetCounters(State, w, h);
}

// ---- bilinear transform (scale 1.5), blended ----

void BM_BilinearTransform_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src, dst(w, h);
  // Integer two thirds scaled by 1.5: 1920 x 1080 gives 1280 x 720 and back to full size, while 64
  // gives 42 and only 63 pixels.
  SkinImage(src, w * 2 / 3, h * 2 / 3);
  src.SetDrawMode(dmBlend);
  // The resampler is chosen by class name; the linear one is the bilinear counterpart of
  // PIXMAN_FILTER_BILINEAR.
  src.SetResamplerClassName("TLinearResampler");
  dst.Clear(0xFF808080);
  TAffineTransformation t;
  // The source rectangle is set before scaling so the scale applies to the source's whole bounds.
  t.SetSrcRect(FloatRect(src.GetBoundsRect()));
  t.Scale(1.5, 1.5);
  for (auto _ : State) {
    Transform(dst, src, t);
    benchmark::DoNotOptimize(dst.GetBits());
  }
  SetCounters(State, w, h);
}

void BM_BilinearTransform_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src;
  SkinImage(src, w * 2 / 3, h * 2 / 3);
  TPixmanPair p(src, w, h);
  SetScale(p.S, 1.5, PIXMAN_FILTER_BILINEAR);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.S, nullptr, p.D, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(p.Dst.data());
  }
  SetCounters(State, w, h);
}

// ---- bilinear rotation (30 degrees about the centre), blended ----

void BM_BilinearRotate_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src, dst(w, h);
  SkinImage(src, w, h);
  src.SetDrawMode(dmBlend);
  src.SetResamplerClassName("TLinearResampler");
  dst.Clear(0xFF808080);
  TAffineTransformation t;
  t.SetSrcRect(FloatRect(src.GetBoundsRect()));
  // 30 degrees about the destination's centre, which is also the source's, as both share the size.
  t.Rotate(w / 2.0, h / 2.0, 30);
  for (auto _ : State) {
    Transform(dst, src, t);
    benchmark::DoNotOptimize(dst.GetBits());
  }
  SetCounters(State, w, h);
}

void BM_BilinearRotate_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 src;
  SkinImage(src, w, h);
  TPixmanPair p(src, w, h);
  // Destination to source: the inverse of the rotation above.
  TAffineTransformation t;
  t.Rotate(w / 2.0, h / 2.0, 30);
  TFloatMatrix m;
  t.GetMatrix().Invert(m);
  // Rows (A, C, E) and (B, D, F) put A and B in the first column and E, F as the translation; the
  // last row is 0 0 1 in 16.16 fixed point.
  pixman_transform_t pt = {{{pixman_double_to_fixed(m.A), pixman_double_to_fixed(m.C), pixman_double_to_fixed(m.E)},
                            {pixman_double_to_fixed(m.B), pixman_double_to_fixed(m.D), pixman_double_to_fixed(m.F)},
                            {0, 0, pixman_fixed_1}}};
  pixman_image_set_transform(p.S, &pt);
  // No repeat mode is set, so pixman's default of none leaves samples outside the source
  // transparent, unlike SetScale's PAD.
  pixman_image_set_filter(p.S, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_OVER, p.S, nullptr, p.D, 0, 0, 0, 0, 0, 0, w, h);
    benchmark::DoNotOptimize(p.Dst.data());
  }
  SetCounters(State, w, h);
}

// ---- vector ----

TArrayOfFloatPoint StarPoints(int W, int H, int Vertices) {
  TArrayOfFloatPoint p;
  // The radius is 48% of the smaller side and odd vertices sit at 45% of it; for 1920 x 1080 the
  // centre is (960, 540) and r = 518.4, so 200 vertices make a 100-pointed star.
  const double cx = W / 2.0, cy = H / 2.0, r = std::min(W, H) * 0.48;
  for (int i = 0; i < Vertices; ++i) {
    const double a = i * 2 * std::numbers::pi / Vertices, rr = (i % 2) ? r * 0.45 : r;
    p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return p;
}

TArrayOfFloatPoint ZigZag(int W, int H, int Segments) {
  TArrayOfFloatPoint p;
  for (int i = 0; i <= Segments; ++i)
    p.push_back({2 + (W - 4) * double(i) / Segments, (i % 2) ? H * 0.2 : H * 0.8 + (i % 7)});
  return p;
}

// Owns an ARGB32 image surface and its context; the context is destroyed before its surface.
struct TCairoTarget {
  cairo_surface_t* S;
  cairo_t* C;
  TCairoTarget(int W, int H) {
    S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    C = cairo_create(S);
  }
  ~TCairoTarget() {
    cairo_destroy(C);
    cairo_surface_destroy(S);
  }
  void Path(const TArrayOfFloatPoint& P, bool Close) {
    // P must not be empty. The path is appended to cairo's current path, which cairo_fill and
    // cairo_stroke clear, so each iteration builds it afresh.
    cairo_move_to(C, P[0].X, P[0].Y);
    for (std::size_t i = 1; i < P.size(); ++i) cairo_line_to(C, P[i].X, P[i].Y);
    if (Close) cairo_close_path(C);
  }
};

void BM_StarFill_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 dst(w, h);
  const auto star = StarPoints(w, h, 200);
  for (auto _ : State) {
    // Half-transparent orange with the winding rule, matching the Ref's source colour (1, 0.25, 0,
    // 0.5) and fill rule.
    PolygonFS(dst, star, 0x80FF4000, pfWinding);
    benchmark::DoNotOptimize(dst.GetBits());
  }
}

void BM_StarFill_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TCairoTarget t(w, h);
  const auto star = StarPoints(w, h, 200);
  cairo_set_source_rgba(t.C, 1, 0.25, 0, 0.5);
  cairo_set_fill_rule(t.C, CAIRO_FILL_RULE_WINDING);
  for (auto _ : State) {
    t.Path(star, true);
    cairo_fill(t.C);
    // Flush completes the drawing before the surface data is read.
    cairo_surface_flush(t.S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(t.S));
  }
}

void BM_PolylineStroke_Ours(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TBitmap32 dst(w, h);
  const auto line = ZigZag(w, h, 1000);
  for (auto _ : State) {
    // Open polyline, width 2, miter joins, butt ends and miter limit 4; the Ref sets width and
    // limit and keeps cairo's default butt cap and miter join.
    PolylineFS(dst, line, 0xFF2040FF, false, 2, jsMiter, esButt, 4);
    benchmark::DoNotOptimize(dst.GetBits());
  }
}

void BM_PolylineStroke_Ref(benchmark::State& State) {
  const int w = State.range(0), h = State.range(1);
  TCairoTarget t(w, h);
  const auto line = ZigZag(w, h, 1000);
  cairo_set_source_rgba(t.C, 0.125, 0.25, 1, 1);
  cairo_set_line_width(t.C, 2);
  cairo_set_miter_limit(t.C, 4);
  for (auto _ : State) {
    t.Path(line, false);
    cairo_stroke(t.C);
    cairo_surface_flush(t.S);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(t.S));
  }
}

// ---- blur ----

void BM_BoxBlur_Ours(benchmark::State& State) {
  const int r = State.range(0);
  TBitmap32 img;
  SkinImage(img, 1920, 1080);
  for (auto _ : State) {
    // Blurs in place, so each iteration blurs the previous iteration's result.
    BoxBlur(img, r);
    benchmark::DoNotOptimize(img.GetBits());
  }
  SetCounters(State, 1920, 1080);
}

void BM_BoxBlur_RefMemcpy(benchmark::State& State) {
  // 1920 x 1080 pixels of 4 bytes copied once: the memory floor the blur is compared with.
  std::vector<TColor32> a(1920 * 1080, 0x80808080), b(a.size());
  for (auto _ : State) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
  }
  SetCounters(State, 1920, 1080);
}

// Every paired benchmark runs at full HD and at 64 x 64.
void Sizes(benchmark::internal::Benchmark* B) { B->Args({1920, 1080})->Args({64, 64}); }

BENCHMARK(BM_BlendDraw_Ours)->Apply(Sizes);
BENCHMARK(BM_BlendDraw_Ref)->Apply(Sizes);
BENCHMARK(BM_NearestStretch_Ours)->Apply(Sizes);
BENCHMARK(BM_NearestStretch_Ref)->Apply(Sizes);
BENCHMARK(BM_BilinearTransform_Ours)->Apply(Sizes);
BENCHMARK(BM_BilinearTransform_Ref)->Apply(Sizes);
BENCHMARK(BM_BilinearRotate_Ours)->Apply(Sizes);
BENCHMARK(BM_BilinearRotate_Ref)->Apply(Sizes);
BENCHMARK(BM_StarFill_Ours)->Apply(Sizes);
BENCHMARK(BM_StarFill_Ref)->Apply(Sizes);
BENCHMARK(BM_PolylineStroke_Ours)->Apply(Sizes);
BENCHMARK(BM_PolylineStroke_Ref)->Apply(Sizes);
// Blur radii 2, 10 and 44, reported in milliseconds like the memcpy floor.
BENCHMARK(BM_BoxBlur_Ours)->Arg(2)->Arg(10)->Arg(44)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlur_RefMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kw
