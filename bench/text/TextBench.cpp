// DrawText against Pango + cairo doing the same layout and drawing, in the same run:
// a wrapped mixed Latin/CJK paragraph, and a thousand short centred captions.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "platform/text/DrawText.h"

namespace {

using namespace kw;

// Returns UTF-8 bytes, and the escaped runs are multi-byte sequences, so size() counts bytes, not
// characters; that byte count is the length passed to pango_layout_set_text below.
std::string Paragraph() {
  // About 200 characters, Latin words mixed with Chinese phrases.
  return "KwSkin draws skinned forms and controls \xE7\x9A\xAE\xE8\x82\xA4\xE7\xB3\xBB\xE7\xBB\x9F"
         "\xE7\xBB\x98\xE5\x88\xB6\xE7\xAA\x97\xE4\xBD\x93\xE5\x92\x8C\xE6\x8E\xA7\xE4\xBB\xB6 with "
         "bitmap skins, menus and hints \xE8\x8F\x9C\xE5\x8D\x95\xE4\xB8\x8E\xE6\x8F\x90\xE7\xA4\xBA"
         "\xE4\xBF\xA1\xE6\x81\xAF; the text layer shapes every run with the installed fonts and breaks "
         "lines at spaces \xE4\xB8\xAD\xE6\x96\x87\xE5\x9C\xA8\xE5\xAD\x97\xE7\xAC\xA6\xE4\xB9\x8B"
         "\xE9\x97\xB4\xE6\x8D\xA2\xE8\xA1\x8C and between ideographs.";
}

// Caption i joins words[i % 10], words[(i / 10) % 10] and i itself, so i = 23 gives "Options Close
// 23"; the trailing index keeps all 1000 captions distinct.
std::vector<std::string> Captions() {
  const char* words[] = {"Open", "Save", "Close", "Options", "Help", "About", "Cancel", "Apply", "Next", "Back"};
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i)
    out.push_back(std::string(words[i % 10]) + " " + words[(i / 10) % 10] + " " + std::to_string(i));
  return out;
}

// The paragraph box is 300 x 240 pixels; each caption cell is 120 x 24, and the caption targets
// hold a 10 x 10 grid of such cells.
constexpr int kParaW = 300, kParaH = 240, kCapW = 120, kCapH = 24;

// Each iteration clears the bitmap, measures the wrapped text at the box width, then draws it into
// the full box, so measuring and drawing are both timed, as Pango's get_pixel_size plus
// show_layout are below.
void BM_Paragraph_Kw(benchmark::State& state) {
  const std::string text = Paragraph();
  TFont font;
  font.SetSize(9);
  TBitmap32 target(kParaW, kParaH);
  for (auto _ : state) {
    target.Clear(0xFFFFFFFF);
    TRect r{0, 0, kParaW, 0};
    CalcTextRect(font, text, r, DT_WORDBREAK);
    r = {0, 0, kParaW, kParaH};
    benchmark::DoNotOptimize(DrawText(target, font, text, r, DT_WORDBREAK | DT_NOPREFIX));
  }
}

// Owns a cairo ARGB32 surface, its context and a font description, created in the constructor and
// freed by the destructor in reverse order.
struct TPangoTarget {
  cairo_surface_t* Surface;
  cairo_t* Cr;
  PangoFontDescription* Font;
  TPangoTarget(int W, int H) {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    Cr = cairo_create(Surface);
    Font = pango_font_description_from_string("DejaVu Sans 9");
  }
  ~TPangoTarget() {
    pango_font_description_free(Font);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  // The resolution is set on the layout's own context, and pango_layout_context_changed then makes
  // the layout pick it up; the caller owns the returned layout and must g_object_unref it.
  PangoLayout* NewLayout() {
    PangoLayout* l = pango_cairo_create_layout(Cr);
    pango_cairo_context_set_resolution(pango_layout_get_context(l), 96);
    pango_layout_context_changed(l);
    pango_layout_set_font_description(l, Font);
    return l;
  }
  // Paints the whole surface white, matching the white Clear on the Kw side, then leaves black as
  // the source for the text drawn next.
  void Clear() {
    cairo_set_source_rgb(Cr, 1, 1, 1);
    cairo_paint(Cr);
    cairo_set_source_rgb(Cr, 0, 0, 0);
  }
};

// A layout is created and freed in every iteration, so its setup is timed along with wrapping and
// drawing; PANGO_WRAP_WORD_CHAR breaks at words and falls back to characters where a word does not
// fit.
void BM_Paragraph_Pango(benchmark::State& state) {
  const std::string text = Paragraph();
  TPangoTarget t(kParaW, kParaH);
  for (auto _ : state) {
    t.Clear();
    PangoLayout* l = t.NewLayout();
    pango_layout_set_width(l, kParaW * PANGO_SCALE);
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(l, &w, &h);
    cairo_move_to(t.Cr, 0, 0);
    pango_cairo_show_layout(t.Cr, l);
    benchmark::DoNotOptimize(h);
    g_object_unref(l);
  }
}

// Caption i goes to column i % 10 and row (i / 10) % 10, so i = 123 lands at x = 360, y = 48; the
// 100 cells are each drawn ten times per pass, and the bitmap is cleared once, outside the loop.
void BM_Captions_Kw(benchmark::State& state) {
  const auto captions = Captions();
  TFont font;
  font.SetSize(9);
  TBitmap32 target(kCapW * 10, kCapH * 10);
  target.Clear(0xFFFFFFFF);
  for (auto _ : state) {
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const int x = (i % 10) * kCapW, y = ((i / 10) % 10) * kCapH;
      TRect r{x, y, x + kCapW, y + kCapH};
      DrawText(target, font, captions[i], r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  state.SetItemsProcessed(state.iterations() * captions.size());
}

void BM_Captions_Pango(benchmark::State& state) {
  const auto captions = Captions();
  TPangoTarget t(kCapW * 10, kCapH * 10);
  t.Clear();
  PangoLayout* l = t.NewLayout();  // one layout reused, as Pango recommends
  for (auto _ : state) {
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const int x = (i % 10) * kCapW, y = ((i / 10) % 10) * kCapH;
      pango_layout_set_text(l, captions[i].data(), static_cast<int>(captions[i].size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(l, &w, &h);
      cairo_save(t.Cr);
      cairo_rectangle(t.Cr, x, y, kCapW, kCapH);
      cairo_clip(t.Cr);
      // Centring by hand halves the spare space: a 40-pixel-wide text in a 120-pixel cell starts
      // 40 pixels in; the clip, undone by cairo_restore, keeps long captions inside their cell.
      cairo_move_to(t.Cr, x + (kCapW - w) / 2, y + (kCapH - h) / 2);
      pango_cairo_show_layout(t.Cr, l);
      cairo_restore(t.Cr);
    }
  }
  g_object_unref(l);
  state.SetItemsProcessed(state.iterations() * captions.size());
}

// Measuring only: what controls do on every auto-size.
void BM_Measure_Kw(benchmark::State& state) {
  const auto captions = Captions();
  TFont font;
  font.SetSize(9);
  for (auto _ : state)
    for (const auto& c : captions) benchmark::DoNotOptimize(TextWidth(font, c));
  state.SetItemsProcessed(state.iterations() * captions.size());
}

// Nothing is drawn here, so a 16 x 16 surface is enough; only the layout's pixel size is computed,
// the counterpart of TextWidth.
void BM_Measure_Pango(benchmark::State& state) {
  const auto captions = Captions();
  TPangoTarget t(16, 16);
  PangoLayout* l = t.NewLayout();
  for (auto _ : state)
    for (const auto& c : captions) {
      pango_layout_set_text(l, c.data(), static_cast<int>(c.size()));
      int w = 0, h = 0;
      pango_layout_get_pixel_size(l, &w, &h);
      benchmark::DoNotOptimize(w);
    }
  g_object_unref(l);
  state.SetItemsProcessed(state.iterations() * captions.size());
}

// Each Kw benchmark is registered just before its Pango counterpart, so every pair prints on
// adjacent lines.
BENCHMARK(BM_Paragraph_Kw);
BENCHMARK(BM_Paragraph_Pango);
BENCHMARK(BM_Captions_Kw);
BENCHMARK(BM_Captions_Pango);
BENCHMARK(BM_Measure_Kw);
BENCHMARK(BM_Measure_Pango);

}  // namespace
