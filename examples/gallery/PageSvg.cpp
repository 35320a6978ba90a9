// The SVG engine's page: a set of typical 24-unit icons (outlines, filled glyphs, dashed
// strokes, style sheets) drawn at the sizes toolbars and lists use, recoloured through the
// override colour, with half opacity, and large enough to judge the curves.
#include <string>
#include <vector>

#include "examples/gallery/GalleryPage.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/text/DrawText.h"
#include "src/engines/uKwSvgRender.h"

namespace kw {
namespace {

const char* const kIcons[] = {
    // home: round-joined outline
    R"svg(<svg viewBox="0 0 24 24" fill="none" stroke="#2b3a4a" stroke-width="2" stroke-linecap="round"
     stroke-linejoin="round"><path d="M3 10.5 12 3l9 7.5"/><path d="M5 9v11a1 1 0 0 0 1 1h4v-6h4v6h4a1 1 0 0 0 1-1V9"/></svg>)svg",
    // search: circle and line
    R"svg(<svg viewBox="0 0 24 24" fill="none" stroke="#2b3a4a" stroke-width="2" stroke-linecap="round">
     <circle cx="10.5" cy="10.5" r="6.5"/><line x1="15.5" y1="15.5" x2="21" y2="21"/></svg>)svg",
    // gear: even-odd filled glyph built from arcs
    R"svg(<svg viewBox="0 0 24 24"><path fill="#44546a" fill-rule="evenodd" d="M10.3 2h3.4l.5 2.6a7.6 7.6 0 0 1 1.9 1.1l2.5-.9
     1.7 2.9-2 1.8a7.7 7.7 0 0 1 0 2.2l2 1.8-1.7 2.9-2.5-.9a7.6 7.6 0 0 1-1.9 1.1l-.5 2.6h-3.4l-.5-2.6a7.6 7.6 0 0
     1-1.9-1.1l-2.5.9-1.7-2.9 2-1.8a7.7 7.7 0 0 1 0-2.2l-2-1.8 1.7-2.9 2.5.9a7.6 7.6 0 0 1 1.9-1.1zM12 8.5a3.5 3.5 0 1 0
     0 7 3.5 3.5 0 0 0 0-7z"/></svg>)svg",
    // heart: cubic curves
    R"svg(<svg viewBox="0 0 24 24"><path fill="#e5484d" d="M12 21.2 10.6 20C5.4 15.4 2 12.3 2 8.5 2 5.4 4.4 3 7.5 3c1.7 0
     3.4.8 4.5 2.1C13.1 3.8 14.8 3 16.5 3 19.6 3 22 5.4 22 8.5c0 3.8-3.4 6.9-8.6 11.5z"/></svg>)svg",
    // star: polygon with a stroke
    R"svg(<svg viewBox="0 0 24 24"><polygon points="12,2 15.1,8.3 22,9.3 17,14.1 18.2,21 12,17.8 5.8,21 7,14.1 2,9.3 8.9,8.3"
     fill="#f5a524" stroke="#a86b00" stroke-width="1" stroke-linejoin="round"/></svg>)svg",
    // success: filled circle with a white check
    R"svg(<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#30a46c"/><polyline points="7,12.5 10.5,16 17,9"
     fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>)svg",
    // selection: dashed rounded rectangle
    R"svg(<svg viewBox="0 0 24 24"><rect x="3" y="3" width="18" height="18" rx="2" fill="none" stroke="#2f6fed"
     stroke-width="1.5" stroke-dasharray="3 2"/><path d="M9 12h6M12 9v6" stroke="#2f6fed" stroke-width="2"
     stroke-linecap="round"/></svg>)svg",
    // mail: style sheet classes
    R"svg(<svg viewBox="0 0 24 24"><style>.body{fill:#fff;stroke:#44546a;stroke-width:1.6}
     .flap{fill:none;stroke:#44546a;stroke-width:1.6;stroke-linejoin:round}</style>
     <rect class="body" x="2.8" y="5.8" width="18.4" height="12.4" rx="1.6"/><path class="flap" d="M3.5 6.8 12 13l8.5-6.2"/></svg>)svg",
    // chart: translucent fills and a dashed polyline
    R"svg(<svg viewBox="0 0 24 24"><path d="M3 3v18h18" fill="none" stroke="#2b3a4a" stroke-width="1.6"/>
     <rect x="6" y="12" width="3" height="7" fill="#2f6fed"/><rect x="11" y="8" width="3" height="11" fill="#2f6fed"
     fill-opacity="0.75"/><rect x="16" y="5" width="3" height="14" fill="#2f6fed" fill-opacity="0.5"/>
     <polyline points="5,15 10,10 14,12 20,5" fill="none" stroke="#e5484d" stroke-width="1.2" stroke-dasharray="2 1.2"/></svg>)svg",
    // spinner: a dashed arc over its track, rotated
    R"svg(<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="9" fill="none" stroke="#c9ced6" stroke-width="3"/>
     <circle cx="12" cy="12" r="9" fill="none" stroke="#2f6fed" stroke-width="3" stroke-linecap="round"
     stroke-dasharray="14 43" transform="rotate(-90 12 12)"/></svg>)svg",
};
constexpr int kIconCount = sizeof(kIcons) / sizeof(kIcons[0]);

void Label(TBitmap32& Sheet, const TFont& Font, int X, int Y, const std::string& Text) {
  TTextPaint paint;
  paint.Color = 0xFF5B6472;
  TextOut(Sheet, Font, X, Y, Text, paint);
}

}  // namespace

KW_GALLERY_PAGE(svg) {
  struct TRow {
    std::string Name;
    int Size;  // at 96 pixels per inch
    TColor32 Override;
    bool UseOverride;
    float Opacity;
  };
  const std::vector<TRow> rows = {
      {"16 px", 16, 0, false, 1}, {"24 px", 24, 0, false, 1},          {"32 px", 32, 0, false, 1},
      {"48 px", 48, 0, false, 1}, {"accent", 32, 0xFF2F6FED, true, 1}, {"opacity 50%", 32, 0, false, 0.5f},
  };
  TFont font;
  font.SetPixelsPerInch(Ctx.PPI);
  font.SetSize(9);
  const int labelW = Ctx.Scale(100), pad = Ctx.Scale(16), cell = Ctx.Scale(56);
  const int big = Ctx.Scale(120);
  int height = pad;
  for (const TRow& r : rows) height += std::max(Ctx.Scale(r.Size), Ctx.Scale(20)) + Ctx.Scale(12);
  height += big + pad + Ctx.Scale(8);
  const int width = labelW + kIconCount * cell + pad;
  TBitmap32 sheet(width, height);
  sheet.Clear(0xFFFFFFFF);

  int y = pad;
  TBitmap32 icon;
  for (const TRow& r : rows) {
    const int side = Ctx.Scale(r.Size);
    const int rowH = std::max(side, Ctx.Scale(20));
    Label(sheet, font, pad, y + (rowH - TextHeight(font, r.Name)) / 2, r.Name);
    for (int i = 0; i < kIconCount; ++i) {
      RenderSvgToBitmap32(kIcons[i], &icon, side, side, r.Override, r.UseOverride, r.Opacity);
      sheet.Draw(labelW + i * cell + (cell - side) / 2, y + (rowH - side) / 2, icon);
    }
    y += rowH + Ctx.Scale(12);
  }
  // A few at a large size, on the sunken surface, to show the curves and joins.
  sheet.FillRectS(0, y, width, height, 0xFFEEF0F3);
  y += Ctx.Scale(8);
  Label(sheet, font, pad, y + (big - TextHeight(font, "120 px")) / 2, "120 px");
  const int shown[] = {0, 2, 3, 6};
  int x = labelW;
  for (int i : shown) {
    RenderSvgToBitmap32(kIcons[i], &icon, big, big, 0, false, 1);
    sheet.Draw(x, y, icon);
    x += big + Ctx.Scale(20);
  }
  Ctx.Save(sheet, "icons");
}

}  // namespace kw
