// The markup engines against their plain references in the same run:
//   HtmlLabelPaint/N    what a label repaint costs: measuring the markup (one pass gives width
//                       and height) and drawing it, N lines with tags, links and entities
//   PlainTextDraw/N     the same words without markup drawn by the text layer's DrawText,
//                       the floor the markup engine sits on; compare each pair
//   HtmlHitTest/N       the link hit test every mouse move over the label runs
//   PinyinFilter/N      initials of N Chinese list items from UTF-8, GBK conversion included,
//                       against PinyinCopyFloor/N, one copy of the same strings
//   EasingTable/N       a sampled curve of N steps, as the slider and message bar build them
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text/DrawText.h"
#include "platform/vcl/Graphics.h"
#include "src/engines/uKwAE.h"
#include "src/engines/uKwPyCode.h"
#include "src/engines/uKwSkinHtmlLabel.h"

namespace kw {
namespace {

// One line of markup and the plain text it shows.
const char* const kLines[][2] = {
    {"<b>Bold</b> words and <i>italic</i> ones &amp; more", "Bold words and italic ones & more"},
    {"Visit <a href=Home>the home page</a> for news", "Visit the home page for news"},
    {"<font color=#2F6FED>Accent</font> text, H<sub>2</sub>O, x<sup>2</sup>", "Accent text, H2O, x2"},
    {"<u>Underlined</u> and <s>struck</s> &copy; 2026", "Underlined and struck \u00A9 2026"},
};

std::string Markup(int Lines, bool Plain) {
  std::string s;
  for (int i = 0; i < Lines; ++i) {
    if (i) s += Plain ? "\n" : "<br>";
    s += kLines[i % 4][Plain ? 1 : 0];
  }
  return s;
}

struct TTarget {
  TBitmap32 Bitmap{480, 1800};
  TCanvas Canvas;
  TTarget() {
    Canvas.SetBitmap(&Bitmap);
    Canvas.GetFont()->SetName("Tahoma");
    Canvas.GetFont()->SetSize(9);
    Canvas.GetBrush()->SetStyle(bsClear);
  }
};

void HtmlLabelPaint(benchmark::State& State) {
  TTarget t;
  const std::string text = Markup(int(State.range(0)), false);
  const TRect r = t.Bitmap.GetBoundsRect();
  for (auto _ : State) {
    int w = 0, h = 0;
    bool on = false;
    std::string link;
    HTMLDrawTextEx(&t.Canvas, r, {}, text, w, h, htmlCalcWidth, kHtmlNoMouse, kHtmlNoMouse, on, link,
                   DefaultSuperSubScriptRatio, clRed, 100);
    HTMLDrawTextEx(&t.Canvas, r, {}, text, w, h, htmlShow, kHtmlNoMouse, kHtmlNoMouse, on, link,
                   DefaultSuperSubScriptRatio, clRed, 100);
    benchmark::DoNotOptimize(w + h);
  }
}
BENCHMARK(HtmlLabelPaint)->Arg(5)->Arg(20)->Arg(80);

void PlainTextDraw(benchmark::State& State) {
  TTarget t;
  const std::string text = Markup(int(State.range(0)), true);
  for (auto _ : State) {
    TRect r = t.Bitmap.GetBoundsRect();
    TRect m = r;
    CalcTextRect(*t.Canvas.GetFont(), text, m, DT_NOPREFIX);
    DrawText(t.Bitmap, *t.Canvas.GetFont(), text, r, DT_NOPREFIX);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(PlainTextDraw)->Arg(5)->Arg(20)->Arg(80);

void HtmlHitTest(benchmark::State& State) {
  TTarget t;
  const std::string text = Markup(int(State.range(0)), false);
  std::string link;
  int y = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(IsHyperLink(&t.Canvas, t.Bitmap.GetBoundsRect(), text, clRed, link, 60, 17 + (y++ % 3)));
  }
}
BENCHMARK(HtmlHitTest)->Arg(5)->Arg(20)->Arg(80);

std::vector<std::string> ChineseItems(int N) {
  static const char* const kWords[] = {"\u4E2D\u56FD",
                                       "\u5317\u4EAC\u5E02",
                                       "\u4E0A\u6D77",
                                       "\u6587\u4EF6\u5939",
                                       "\u62FC\u97F3\u8F93\u5165",
                                       "Windows \u8BBE\u7F6E",
                                       "\u7F51\u7EDC\u8FDE\u63A5"};
  std::vector<std::string> items;
  for (int i = 0; i < N; ++i) items.push_back(std::string(kWords[i % 7]) + std::to_string(i));
  return items;
}

void PinyinFilter(benchmark::State& State) {
  const auto items = ChineseItems(int(State.range(0)));
  for (auto _ : State) {
    int hits = 0;
    for (const std::string& s : items) hits += GetPYCodeUtf8(s, 0).find("ZG") != std::string::npos;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(PinyinFilter)->Arg(1000)->Arg(10000);

void PinyinCopyFloor(benchmark::State& State) {
  const auto items = ChineseItems(int(State.range(0)));
  for (auto _ : State) {
    std::size_t n = 0;
    for (const std::string& s : items) {
      std::string copy = s;
      benchmark::DoNotOptimize(copy.data());
      n += copy.size();
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(PinyinCopyFloor)->Arg(1000)->Arg(10000);

void EasingTable(benchmark::State& State) {
  for (auto _ : State)
    benchmark::DoNotOptimize(TKwAnimateEasing::GenerateValues(400, int(State.range(0)), etElasticEaseOut));
}
BENCHMARK(EasingTable)->Arg(60)->Arg(600);

}  // namespace
}  // namespace kw
