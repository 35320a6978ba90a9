// The engines page: an HTML label with every tag and a hovered link, an eased motion captured
// at three times beside the sampled curves, and a pinyin filter over a short Chinese list.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/engines/uKwAE.h"
#include "src/engines/uKwPyCode.h"
#include "src/engines/uKwSkinHtmlLabel.h"

namespace kw {

namespace {

// Opaque colours as 0xAARRGGBB; kAccent and kSecondary are the #2F6FED and #5B6472 used in the
// markup.
constexpr TColor32 kAccent = 0xFF2F6FED, kSecondary = 0xFF5B6472, kBorder = 0xFFC9CED6, kSunken = 0xFFEEF0F3;

const char* const kMarkup =
    "<b>Bold</b>, <i>italic</i>, <u>underlined</u>, <s>struck out</s> and <strong>strong</strong> text<br>"
    "<font color=#2F6FED>Accent colour</font>, <font color=clGreen>a named colour</font> and "
    "<font size=3>larger type</font><br>"
    "H<sub>2</sub>O, E = mc<sup>2</sup>, &copy; &reg; &trade; &euro; &quot;quoted&quot; &lt;tag&gt;<br>"
    "<a href=Docs>Read the documentation</a> or <a href=Site>visit the site</a><hr>"
    "\u4E2D\u6587\u548C English \u6DF7\u6392\uFF0C<b>\u7C97\u4F53</b> \u4E0E <i>\u659C\u4F53</i>";

// Beijing, Shanghai, Guangzhou, Shenzhen, Baijiazhuang, Hangzhou, Beijixing, Nanjing.
const char* const kCities[] = {"\u5317\u4EAC",       "\u4E0A\u6D77", "\u5E7F\u5DDE",       "\u6DF1\u5733",
                               "\u767D\u5BB6\u5E84", "\u676D\u5DDE", "\u5317\u6781\u661F", "\u5357\u4EAC"};

std::string UpperAscii(std::string S) {
  // Only ASCII letters change; the cast keeps bytes above 127 in range for std::toupper, which
  // leaves them as they are in the default C locale.
  for (char& c : S) c = char(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

// A caption label at 96-pixel design units.
TKwSkinHtmlLabel* AddHtml(TForm* F, int X, int Y, const std::string& Markup) {
  auto* l = new TKwSkinHtmlLabel(F);
  l->SetParent(F);
  l->SetLeft(X);
  l->SetTop(Y);
  l->SetCaption(Markup);
  return l;
}

// Track of an eased motion, frozen at one time of the run.
struct TTrack {
  // A long double, the type the easing callback reports.
  long double Value = 0;  // 0 .. 100 along the track
  std::string Caption;
};

}  // namespace

KW_GALLERY_PAGE(engines) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Engines");
  form->SetColor(clWhite);
  form->GetFont()->SetName("Tahoma");
  form->GetFont()->SetSize(9);
  form->SetBounds(40, 40, 640, 470);
  // The custom drawing below works in the panels' bitmap pixels, so each design length is
  // multiplied by s, which is 1.5 at 144 PPI.
  const double s = Ctx.PPI / 96.0;

  // --- HTML label ---------------------------------------------------------------------------
  AddHtml(form.get(), 16, 12, "<font color=#5B6472>HTML label</font>");
  auto* html = AddHtml(form.get(), 16, 32, kMarkup);
  html->SetHyperLinkFontHotColor(TColor(0x3524E5));  // the danger red, 0xE52435 as platform BGR

  // --- eased motion -------------------------------------------------------------------------
  AddHtml(form.get(), 16, 160, "<font color=#5B6472>Easing: backEaseOut from 0 to 100 over 600 ms</font>");
  // Shared with the draw handler, which holds its own reference, so values filled in after the run
  // reach the next paint.
  auto tracks = std::make_shared<std::vector<TTrack>>(3);
  auto* motion = new TKwSkinPanel(form.get());
  motion->SetParent(form.get());
  motion->SetBounds(16, 180, 360, 120);
  motion->SetAlpha(0);
  motion->SetBorderSides({});
  motion->SetOnCustomDraw([tracks, s](TObject*, TBitmap32* B) {
    const double W = B->GetWidth();
    // The track runs to 120 so that the overshoot past the end (100, the tick) stays in view.
    const double left = 12 * s, right = W - 12 * s, end = left + (right - left) * 100 / 120;
    // At 96 PPI a 360-pixel panel gives left 12, right 348 and end 12 + 336 * 100 / 120 = 292.
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      // The tracks sit at 22, 62 and 102 design pixels from the top.
      const double y = (22 + 40 * double(i)) * s;
      TFlattenedPath bar;
      bar.RoundRect({left, y - 3 * s, right, y + 3 * s}, 3 * s, 3 * s);
      PolyPolygonFS(*B, bar.GetPath(), kSunken, pfWinding);
      PolylineFS(*B, {{end, y - 7 * s}, {end, y + 7 * s}}, kBorder, false, 1.5 * s);
      // A value of 100 lands on the end tick and 120 would land on right; the back easing's
      // overshoot falls in between.
      const double x = left + (right - left) * double((*tracks)[i].Value) / 120.0;
      TFlattenedPath ball;
      ball.Ellipse(x, y, 8 * s, 8 * s);
      PolyPolygonFS(*B, ball.GetPath(), kAccent, pfWinding);
      TFont f;
      f.SetName("Tahoma");
      // A negative height asks for that character height in pixels, 11 at 96 PPI.
      f.SetHeight(-int(Round(11 * s)));
      CanvasTextOut(*B, f, int(left), int(y + 8 * s), (*tracks)[i].Caption, kSecondary, std::nullopt);
    }
  });
  // The sampled tables three curves make, as the slider and the message bar use them.
  auto* curves = new TKwSkinPanel(form.get());
  curves->SetParent(form.get());
  curves->SetBounds(400, 160, 212, 124);
  curves->SetAlpha(0);
  curves->SetBorderSides({});
  curves->SetOnCustomDraw([s](TObject*, TBitmap32* B) {
    const double W = B->GetWidth(), H = B->GetHeight();
    // Values from -0.1 to 1.5 of the change, so that every overshoot stays in view; guides at 0 and 1.
    const double x0 = 8 * s, w = W - 16 * s, top = 4 * s, h = H - 8 * s;
    // V = 1.5 maps to top and V = -0.1 to top + h; at 96 PPI, with h = 116, the guide for 0 sits
    // at 112.75 and the guide for 1 at 40.25.
    const auto Y = [&](double V) { return top + h * (1.5 - V) / 1.6; };
    PolylineFS(*B, {{x0, Y(0)}, {x0 + w, Y(0)}}, kBorder, false, 1);
    PolylineFS(*B, {{x0, Y(1)}, {x0 + w, Y(1)}}, kBorder, false, 1);
    const struct {
      TEasingType Type;
      TColor32 Color;
    } kPlots[] = {{etbackEaseOut, kAccent}, {etBounceEaseOut, 0xFF30A46C}, {etElasticEaseOut, 0xFFF5A524}};
    for (const auto& p : kPlots) {
      const TResultArray v = TKwAnimateEasing::GenerateValues(1000, 100, p.Type);
      TArrayOfFloatPoint pts;
      // Samples are divided by 1000 to reach the 0..1 scale of Y, and sample i is placed at i /
      // 100 of the width.
      for (std::size_t i = 0; i < v.size(); ++i) pts.push_back({x0 + w * double(i) / 100.0, Y(double(v[i]) / 1000.0)});
      // A last point at the right edge ends each curve on the full change.
      pts.push_back({x0 + w, Y(1)});
      PolylineFS(*B, pts, p.Color, false, 1.5 * s);
    }
  });
  // The legend colours match the three plots in kPlots.
  AddHtml(form.get(), 408, 288,
          "<font color=#2F6FED>back</font>, <font color=#30A46C>bounce</font>, <font color=#F5A524>elastic</font> "
          "<font color=#5B6472>out</font>");

  // --- pinyin filter ------------------------------------------------------------------------
  const std::string filter = "bj";
  std::string list = "<font color=#5B6472>Pinyin filter: typing</font> <b>" + filter + "</b><br>";
  int matches = 0;
  for (const char* name : kCities) {
    const std::string initials = GetPYCodeUtf8(name, 0);
    // Matching is a case-insensitive substring test on the initials; e.g. BJZ contains BJ.
    const bool hit = UpperAscii(initials).find(UpperAscii(filter)) != std::string::npos;
    // A bool adds 0 or 1.
    matches += hit;
    // Matches are shown bold in the accent colour, and every name is followed by its initials.
    list += hit ? std::string("<b><font color=#2F6FED>") + name + "</font></b>" : std::string(name);
    list += " <font color=#5B6472>" + initials + "</font><br>";
  }
  // The count is taken against all 8 list entries.
  list += "<font color=#5B6472>" + std::to_string(matches) + " of " + std::to_string(std::size(kCities)) +
          " items match</font>";
  AddHtml(form.get(), 420, 12, list);

  // --- wrapping and the disabled look -------------------------------------------------------
  AddHtml(form.get(), 16, 340, "<font color=#5B6472>Wrapped to the label's width</font>");
  auto* wrapped = AddHtml(form.get(), 16, 360,
                          "Lines break after spaces and between <b>CJK</b> characters: "
                          "\u8FD9\u662F\u4E00\u6BB5\u4F1A\u5728\u6807\u7B7E\u5BBD\u5EA6\u5904"
                          "\u81EA\u52A8\u6362\u884C\u7684\u4E2D\u6587\u6587\u5B57, and a "
                          "<a href=More>link</a> among them.");
  // Auto-size is turned off before the bounds are set, so the label keeps its 360 by 64 box and
  // wraps inside it.
  wrapped->SetAutoSize(false);
  wrapped->SetWordWap(true);
  wrapped->SetBounds(16, 360, 360, 64);
  AddHtml(form.get(), 420, 340, "<font color=#5B6472>Disabled</font>");
  auto* disabled = AddHtml(form.get(), 420, 360,
                           "<b>Engraved</b> text, <font color=#2F6FED>tag colours</font> and "
                           "<br>a <a href=Off>link</a> in the system's colours");
  disabled->SetEnabled(false);

  if (Ctx.PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    // The same arithmetic as Ctx.Scale.
    form->SetClientWidth(MulDiv(w, Ctx.PPI, 96));
    form->SetClientHeight(MulDiv(h, Ctx.PPI, 96));
  }
  form->Show();
  Ctx.Driver->RunUntilIdle();

  // Run the motion on the virtual clock and freeze it at 150, 300 and 600 ms.
  long double now = 0;
  // The animation runs from 0 to 100 over 600 ms with backEaseOut; the callback stores each
  // reported value in now.
  TKwAnimateEasing anim;
  anim.Animating(
      0, 100, 600, etbackEaseOut, 10, -1, [&](TObject*, long double V) { now = V; }, nullptr);
  const int times[] = {150, 300, 600};
  int elapsed = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    // Advances by the difference from the previous stop: 150, 150 and then 300 ms, so the stops
    // fall at 150, 300 and 600 ms; now then holds the last value reported so far.
    Ctx.Driver->Advance(std::uint64_t(times[i] - elapsed));
    elapsed = times[i];
    (*tracks)[i].Value = now;
    (*tracks)[i].Caption = "t = " + std::to_string(times[i]) + " ms: " + std::to_string(int(Round(double(now))));
  }
  // Repaints the panel with the frozen values; the tracks were still at 0 when the form first went
  // idle.
  motion->Invalidate();

  // Hover the second link: find it along the fourth line of the label.
  const TRect lr = html->GetClientRect();
  // Hit-tests every 6th pixel of every 2nd row with IsHyperLink; the outer loop stops once the
  // label reports Site as hovered, and if it never does, the shot is taken without a hover.
  for (int y = lr.Top; y < lr.Bottom && html->GetHoveredLink() != "Site"; y += 2)
    for (int x = lr.Left; x < lr.Right; x += 6) {
      // A 1-by-1 scratch bitmap gives IsHyperLink a canvas that carries the label's font, with the
      // style cleared.
      TBitmap32 scratch(1, 1);
      TCanvas c;
      c.SetBitmap(&scratch);
      c.GetFont()->SetPixelsPerInch(html->GetFont()->GetPixelsPerInch());
      c.GetFont()->Assign(html->GetFont());
      c.GetFont()->SetStyle({});
      std::string link;
      if (IsHyperLink(&c, html->GetLayoutRect(), html->GetCaption(), clRed, link, x, y) && link == "Site") {
        // The pointer goes to the hit point shifted 6 pixels right, in screen coordinates.
        Ctx.Driver->MoveMouse(html->ClientToScreen({x + 6, y}));
        Ctx.Driver->RunUntilIdle();
        break;
      }
    }
  Ctx.SnapWindow(form->GetHandle(), "main");
  Ctx.RestPointer();
}

}  // namespace kw
