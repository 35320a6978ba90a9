// A whole repaint of a 300 x 200 panel (the background behind it copied from its parent, then
// its body) side by side with cairo making the same picture on the same pixels in the same
// run: a two-band gradient panel with double border lines, the default translucent panel, a
// panel whose background is a skin picture stretched by the thirds rule, and a border panel
// whose frame picture reaches the control as a 2-pixel edge. Compare each "Ours" line with
// its "Ref" line.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/win/WinSystem.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

constexpr int kW = 300, kH = 200, kX = 50, kY = 40;

class TBenchParent : public TKwSkinCustomControl {
 public:
  using TKwSkinCustomControl::TKwSkinCustomControl;
};

template <typename Base>
class TBench : public Base {
 public:
  using Base::Base;
  using Base::DoPaintBuffer;
};

// A painted parent with a noisy picture, and one panel of type T on it.
template <typename T>
struct TScene {
  THeadlessDriver Drv;
  TWinSystemScope Scope{&Drv};
  std::unique_ptr<TBenchParent> Parent = std::make_unique<TBenchParent>(nullptr);
  TBench<T>* Panel = nullptr;
  TScene() {
    Parent->SetTransparent(false);
    Parent->SetBounds(0, 0, 400, 300);
    Parent->GetBuffer()->SetSize(400, 300);
    Parent->UpdateBuffer();
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) Parent->GetBuffer()->SetPixel(x, y, 0xFF000000u | (x * 7919 + y * 104729));
    Panel = new TBench<T>(Parent.get());
    Panel->SetBounds(kX, kY, kW, kH);
    Panel->SetParent(Parent.get());
    Panel->GetBuffer()->SetSize(kW, kH);
  }
};

// The share of pixels of the reference picture that differ from the panel's own by more than
// 8 in some channel: the two sides must draw the same picture for the ratio to mean anything.
template <typename T>
void CountMismatch(benchmark::State& State, TScene<T>& S, const TBitmap32& Ref) {
  S.Panel->DoPaintBuffer();
  const TBitmap32& B = *S.Panel->GetBuffer();
  int bad = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const TColor32 a = B.GetPixel(x, y), b = Ref.GetPixel(x, y);
      for (int sh = 0; sh < 24; sh += 8)
        if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 8) {
          ++bad;
          break;
        }
    }
  State.counters["mismatch"] = double(bad) / (kW * kH);
}

void Finish(benchmark::State& State, TBitmap32* B) {
  benchmark::DoNotOptimize(B->GetBits());
  benchmark::ClobberMemory();
  (void)State;
}

// cairo over a TBitmap32's pixels (opaque pixels read the same premultiplied or not).
struct TCairoOn {
  cairo_surface_t* S;
  cairo_t* C;
  explicit TCairoOn(TBitmap32& B)
      : S(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(B.GetBits()), CAIRO_FORMAT_ARGB32,
                                              B.GetWidth(), B.GetHeight(), B.GetWidth() * 4)),
        C(cairo_create(S)) {}
  ~TCairoOn() {
    cairo_destroy(C);
    cairo_surface_destroy(S);
  }
};

cairo_surface_t* SurfaceOf(TBitmap32& B) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(B.GetBits()), CAIRO_FORMAT_ARGB32,
                                             B.GetWidth(), B.GetHeight(), B.GetWidth() * 4);
}

void SetRGB(cairo_t* C, TColor Color, double Alpha = 1.0) {
  const TColor c = ColorToRGB(Color);
  cairo_set_source_rgba(C, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, Alpha);
}

// The parent's pixels behind the panel, copied unblended: what every panel paint starts with.
void CopyBackground(cairo_t* C, cairo_surface_t* ParentSurface) {
  cairo_set_operator(C, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(C, ParentSurface, -kX, -kY);
  cairo_paint(C);
  cairo_set_operator(C, CAIRO_OPERATOR_OVER);
}

// Src stretched over the W x H destination by the thirds rule, nearest pixels, unblended.
void NineBlock(cairo_t* C, cairo_surface_t* Src, int SW, int SH, int W, int H) {
  const TRect I = ThirdsCapInsets(SW, SH, W, H);
  const int xs[] = {0, I.Left, I.Right, SW}, ys[] = {0, I.Top, I.Bottom, SH};
  const int xd[] = {0, I.Left, W - (SW - I.Right), W}, yd[] = {0, I.Top, H - (SH - I.Bottom), H};
  cairo_set_operator(C, CAIRO_OPERATOR_SOURCE);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int sw = xs[i + 1] - xs[i], sh = ys[j + 1] - ys[j], dw = xd[i + 1] - xd[i], dh = yd[j + 1] - yd[j];
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      cairo_save(C);
      cairo_rectangle(C, xd[i], yd[j], dw, dh);
      cairo_clip(C);
      cairo_translate(C, xd[i], yd[j]);
      cairo_scale(C, double(dw) / sw, double(dh) / sh);
      cairo_set_source_surface(C, Src, -xs[i], -ys[j]);
      cairo_pattern_set_filter(cairo_get_source(C), CAIRO_FILTER_NEAREST);
      cairo_paint(C);
      cairo_restore(C);
    }
  cairo_set_operator(C, CAIRO_OPERATOR_OVER);
}

// Opaque double border lines on all four sides: the outer one in Color, the inner one white.
void BorderLines(cairo_t* C, TColor Color) {
  SetRGB(C, Color);
  cairo_rectangle(C, 0, 0, kW, 1);
  cairo_rectangle(C, 0, 0, 1, kH);
  cairo_rectangle(C, kW - 1, 0, 1, kH);
  cairo_rectangle(C, 0, kH - 1, kW, 1);
  cairo_fill(C);
  cairo_set_source_rgb(C, 1, 1, 1);
  cairo_rectangle(C, 1, 1, kW - 1, 1);
  cairo_rectangle(C, 1, 1, 1, kH - 1);
  cairo_rectangle(C, kW - 2, 1, 1, kH - 2);
  cairo_rectangle(C, 1, kH - 2, kW - 2, 1);
  cairo_fill(C);
}

// ---- gradient panel: two vertical bands meeting in the middle, double border lines --------

void SetupGradient(TKwSkinPanel* P) {
  P->SetAlpha(255);
  P->SetBackgroundFillType(ftGradient);
  P->SetGradientDirection(gdVertical);
  P->SetGradientAlign(gaCenter);
  P->SetGradientSize(60);
}

void BM_PanelGradient_Ours(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  SetupGradient(s.Panel);
  for (auto _ : State) {
    s.Panel->DoPaintBuffer();
    Finish(State, s.Panel->GetBuffer());
  }
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelGradient_Ours);

void BM_PanelGradient_Ref_Cairo(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  SetupGradient(s.Panel);
  TBitmap32 dst(kW, kH);
  cairo_surface_t* parent = SurfaceOf(*s.Parent->GetBuffer());
  TCairoOn on(dst);
  cairo_t* c = on.C;
  const TColor S = s.Panel->GetGradientStartColor(), E = s.Panel->GetGradientEndColor();
  const int y = kH / 2, sz = kH * 60 / 100;
  auto band = [&](double Y0, double Y1, double FillTop, double FillBottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, Y0, 0, Y1);
    const TColor s32 = ColorToRGB(S), e32 = ColorToRGB(E);
    cairo_pattern_add_color_stop_rgb(g, 0, (s32 & 0xFF) / 255.0, ((s32 >> 8) & 0xFF) / 255.0, (s32 >> 16) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, (e32 & 0xFF) / 255.0, ((e32 >> 8) & 0xFF) / 255.0, (e32 >> 16) / 255.0);
    cairo_set_source(c, g);
    cairo_rectangle(c, 0, FillTop, kW, FillBottom - FillTop);
    cairo_fill(c);
    cairo_pattern_destroy(g);
  };
  for (auto _ : State) {
    CopyBackground(c, parent);
    band(y, y - sz, 0, y);  // start colour at the middle, end colour towards the top
    band(y, kH, y, kH);
    BorderLines(c, s.Panel->GetBorderColor());
    cairo_surface_flush(on.S);
    Finish(State, &dst);
  }
  CountMismatch(State, s, dst);
  cairo_surface_destroy(parent);
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelGradient_Ref_Cairo);

// ---- plain panel: the default white fill at alpha 192 over the parent, double border lines

void BM_PanelTranslucent_Ours(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  for (auto _ : State) {
    s.Panel->DoPaintBuffer();
    Finish(State, s.Panel->GetBuffer());
  }
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelTranslucent_Ours);

void BM_PanelTranslucent_Ref_Cairo(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  TBitmap32 dst(kW, kH);
  cairo_surface_t* parent = SurfaceOf(*s.Parent->GetBuffer());
  TCairoOn on(dst);
  cairo_t* c = on.C;
  for (auto _ : State) {
    CopyBackground(c, parent);
    SetRGB(c, s.Panel->GetColor(), s.Panel->GetAlpha() / 255.0);
    cairo_paint(c);
    BorderLines(c, s.Panel->GetBorderColor());
    cairo_surface_flush(on.S);
    Finish(State, &dst);
  }
  CountMismatch(State, s, dst);
  cairo_surface_destroy(parent);
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelTranslucent_Ref_Cairo);

// ---- skin-frame panel: a skin picture stretched over the panel by the thirds rule ---------

constexpr const char* kFrame = "KwSkinMenu_bk";

void SetupSkinFrame(TKwSkinPanel* P) {
  P->SetAlpha(0);
  P->SetBorderSides(TSides{});
  P->SetBackgroundImage(kFrame);
  P->SetBackgroundFillType(ftAutoStretch);
}

void BM_PanelSkinFrame_Ours(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  SetupSkinFrame(s.Panel);
  for (auto _ : State) {
    s.Panel->DoPaintBuffer();
    Finish(State, s.Panel->GetBuffer());
  }
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelSkinFrame_Ours);

void BM_PanelSkinFrame_Ref_Cairo(benchmark::State& State) {
  TScene<TKwSkinPanel> s;
  SetupSkinFrame(s.Panel);
  TBitmap32* pic = TKwSkinResManagerObj()->GetImageByName(kFrame);
  if (!pic) {
    State.SkipWithError("no skin picture");
    return;
  }
  TBitmap32 dst(kW, kH);
  cairo_surface_t* parent = SurfaceOf(*s.Parent->GetBuffer());
  cairo_surface_t* src = SurfaceOf(*pic);
  TCairoOn on(dst);
  for (auto _ : State) {
    CopyBackground(on.C, parent);
    NineBlock(on.C, src, pic->GetWidth(), pic->GetHeight(), kW, kH);
    cairo_surface_flush(on.S);
    Finish(State, &dst);
  }
  cairo_surface_destroy(src);
  CountMismatch(State, s, dst);
  cairo_surface_destroy(parent);
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_PanelSkinFrame_Ref_Cairo);

// ---- border panel: the frame picture reaches the control as a 2-pixel edge ---------------

void BM_BorderPanel_Ours(benchmark::State& State) {
  TScene<TKwSkinBorderPanel> s;
  for (auto _ : State) {
    s.Panel->DoPaintBuffer();
    Finish(State, s.Panel->GetBuffer());
  }
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_BorderPanel_Ours);

void BM_BorderPanel_Ref_Cairo(benchmark::State& State) {
  TScene<TKwSkinBorderPanel> s;
  TBitmap32* pic = TKwSkinResManagerObj()->GetImageByName(s.Panel->GetBorderEffectNormal());
  if (!pic) {
    State.SkipWithError("no skin picture");
    return;
  }
  TBitmap32 dst(kW, kH);
  cairo_surface_t* parent = SurfaceOf(*s.Parent->GetBuffer());
  cairo_surface_t* src = SurfaceOf(*pic);
  TCairoOn on(dst);
  cairo_t* c = on.C;
  for (auto _ : State) {
    CopyBackground(c, parent);
    cairo_save(c);
    cairo_rectangle(c, 0, 0, kW, 2);
    cairo_rectangle(c, 0, kH - 2, kW, 2);
    cairo_rectangle(c, 0, 2, 2, kH - 4);
    cairo_rectangle(c, kW - 2, 2, 2, kH - 4);
    cairo_clip(c);
    NineBlock(c, src, pic->GetWidth(), pic->GetHeight(), kW, kH);
    cairo_restore(c);
    cairo_surface_flush(on.S);
    Finish(State, &dst);
  }
  cairo_surface_destroy(src);
  CountMismatch(State, s, dst);
  cairo_surface_destroy(parent);
  State.SetItemsProcessed(State.iterations() * kW * kH);
}
BENCHMARK(BM_BorderPanel_Ref_Cairo);

}  // namespace
}  // namespace kw
