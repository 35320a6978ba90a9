// SVG pictures as skin resources: icons of an SVG image list at 16 to 48 pixels, as drawn,
// recoloured and grayed; a button whose skin strip is an SVG resource (rendered at the
// screen's scale, so it stays sharp at 144 pixels per inch); and an animated spinner
// captured at three times on the virtual clock.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Math.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinButton.h"
#include "src/engines/uKwSkinSvgAnimate.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

// Icons drawn in black, so that recolouring reaches them.
const char* const kIcons[] = {
    R"svg(<svg viewBox="0 0 24 24" fill="none" stroke="#000" stroke-width="2" stroke-linecap="round"
     stroke-linejoin="round"><path d="M3 10.5 12 3l9 7.5"/><path d="M5 9v11a1 1 0 0 0 1 1h4v-6h4v6h4a1 1 0 0 0 1-1V9"/></svg>)svg",
    R"svg(<svg viewBox="0 0 24 24"><circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="#000" stroke-width="2"/>
     <line x1="15.5" y1="15.5" x2="21" y2="21" stroke="#000" stroke-width="2" stroke-linecap="round"/></svg>)svg",
    R"svg(<svg viewBox="0 0 24 24"><path fill="#000" d="M12 21.2 10.6 20C5.4 15.4 2 12.3 2 8.5 2 5.4 4.4 3 7.5 3c1.7 0
     3.4.8 4.5 2.1C13.1 3.8 14.8 3 16.5 3 19.6 3 22 5.4 22 8.5c0 3.8-3.4 6.9-8.6 11.5z"/></svg>)svg",
    R"svg(<svg viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#30a46c"/><polyline points="7,12.5 10.5,16 17,9"
     fill="none" stroke="#fff" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/></svg>)svg",
    R"svg(<svg viewBox="0 0 24 24"><polygon points="12,2 15.1,8.3 22,9.3 17,14.1 18.2,21 12,17.8 5.8,21 7,14.1 2,9.3 8.9,8.3"
     fill="#f5a524" stroke="#000" stroke-width="1" stroke-linejoin="round"/></svg>)svg",
    R"svg(<svg viewBox="0 0 24 24"><rect x="2.8" y="5.8" width="18.4" height="12.4" rx="1.6" fill="none" stroke="#000"
     stroke-width="1.6"/><path d="M3.5 6.8 12 13l8.5-6.2" fill="none" stroke="#000" stroke-width="1.6"
     stroke-linejoin="round"/></svg>)svg",
};

// Five frames of 64 x 28 (normal, hot, pressed, disabled, and normal again for focus).
const char* const kButtonStrip = R"svg(<svg viewBox="0 0 320 28" width="320" height="28">
  <rect x="0.5" y="0.5" width="63" height="27" rx="3" fill="#ffffff" stroke="#c9ced6"/>
  <rect x="64.5" y="0.5" width="63" height="27" rx="3" fill="#f3f6fe" stroke="#6d9af2"/>
  <rect x="128.5" y="0.5" width="63" height="27" rx="3" fill="#e2e7ef" stroke="#2459c4"/>
  <rect x="192.5" y="0.5" width="63" height="27" rx="3" fill="#f7f8fa" stroke="#dfe2e7"/>
  <rect x="256.5" y="0.5" width="63" height="27" rx="3" fill="#ffffff" stroke="#2f6fed"/></svg>)svg";

// A CSS-rotated arc whose dash length breathes through SMIL.
const char* const kSpinner = R"svg(<svg viewBox="0 0 48 48" width="48" height="48">
  <style>.turn{animation:turn 1.2s linear infinite;transform-origin:center}
  @keyframes turn{from{transform:rotate(0deg)}to{transform:rotate(360deg)}}</style>
  <circle cx="24" cy="24" r="18" fill="none" stroke="#e4e7ec" stroke-width="5"/>
  <g class="turn"><circle cx="24" cy="24" r="18" fill="none" stroke="#2f6fed" stroke-width="5" stroke-linecap="round"
   stroke-dasharray="20 93" transform="rotate(-90 24 24)">
   <animate attributeName="stroke-dasharray" values="8 105;64 49;8 105" dur="1.8s" repeatCount="indefinite"/>
  </circle></g></svg>)svg";

// Draws Text in one fixed opaque gray, so every caption on the sheet matches whatever font size
// the page passes in.
void Label(TBitmap32& Sheet, const TFont& Font, int X, int Y, const std::string& Text) {
  TTextPaint paint;
  paint.Color = 0xFF5B6472;
  TextOut(Sheet, Font, X, Y, Text, paint);
}

}  // namespace

// Works in two parts: one bitmap sheet (icon grid, then spinner frames) saved as "icons", and then
// a separate form whose button uses an SVG strip, captured as a window.
KW_GALLERY_PAGE(svgicons) {
  const int iconCount = int(std::size(kIcons));
  // Icons are added in array order, so index i given to DoDrawWithColor below picks kIcons[i];
  // names run "icon0", "icon1" and so on.
  TKwSkinSvgImageList list(nullptr);
  for (int i = 0; i < iconCount; ++i) {
    TKwSvgBrush b;
    b.SetSource(kIcons[i]);
    list.AddSvg("icon" + std::to_string(i), &b);
  }

  TFont font;
  font.SetPixelsPerInch(Ctx.PPI);
  font.SetSize(9);
  const int pad = Ctx.Scale(16), labelW = Ctx.Scale(110), groupGap = Ctx.Scale(24);
  const int sizes[] = {16, 24, 32, 48};
  struct TLook {
    const char* Name;
    TColor Color;
    bool Enabled;
  };
  // clNone keeps each icon's own colours; Enabled false asks the list for the grayed look.
  const TLook looks[] = {{"as drawn", clNone, true}, {"recoloured", TColor(0xED6F2F), true}, {"grayed", clNone, false}};
  const int cell = Ctx.Scale(56);
  const int groupW = iconCount * cell;
  const int headerH = Ctx.Scale(24);
  // The height must match the drawing passes below: pad and header, then each size plus a 12 gap.
  // At 96 that is 16+24+(16+24+32+48)+4*12 = 208, and the spinner block adds 12+24+48+24+16,
  // giving 332.
  int height = pad + headerH;
  for (int s : sizes) height += Ctx.Scale(s) + Ctx.Scale(12);
  const int spinnerSide = Ctx.Scale(48);
  height += Ctx.Scale(12) + headerH + spinnerSide + Ctx.Scale(24) + pad;
  // Three groups of six 56-wide cells with two gaps: at 96, 110+3*336+2*24+16 = 1182.
  const int width = labelW + 3 * groupW + 2 * groupGap + pad;
  TBitmap32 sheet(width, height);
  sheet.Clear(0xFFFFFFFF);

  int y = pad;
  for (int g = 0; g < 3; ++g) Label(sheet, font, labelW + g * (groupW + groupGap), y, looks[g].Name);
  y += headerH;
  for (int s : sizes) {
    const int side = Ctx.Scale(s);
    // Every label shares one font, so the height of one sample string is enough to centre each
    // size's caption on its row.
    Label(sheet, font, pad, y + (side - TextHeight(font, "16 px")) / 2, std::to_string(s) + " px");
    for (int g = 0; g < 3; ++g)
      for (int i = 0; i < iconCount; ++i) {
        // Centres the icon in its cell inside group g. At 96, with g=1, i=2 and side 16:
        // 110+360+112+20 = 602.
        const int x = labelW + g * (groupW + groupGap) + i * cell + (cell - side) / 2;
        // The side is passed as both width and height, so the icon is rendered at that pixel size
        // rather than scaled from another.
        list.DoDrawWithColor(i, sheet, x, y, looks[g].Color, looks[g].Enabled, side, side);
      }
    y += side + Ctx.Scale(12);
  }

  // The spinner on the virtual clock: the control's frames at 0, 300 and 900 ms.
  y += Ctx.Scale(12);
  Label(sheet, font, pad, y, "Animated spinner (CSS rotation, SMIL dash), at 0, 300 and 900 ms");
  y += headerH;
  TKwSkinSvgAnimate spinner(nullptr);
  spinner.SetBounds(0, 0, spinnerSide, spinnerSide);
  spinner.GetSvg()->SetSource(kSpinner);
  // The spinner must be active before the clock moves, or the advances below would not change its
  // frames.
  spinner.SetActive(true);
  const int times[] = {0, 300, 900};
  int elapsed = 0;
  // times are absolute, so the clock moves by the difference each time (0, 300, then 600), landing
  // on 0, 300 and 900 ms in total.
  for (int k = 0; k < 3; ++k) {
    Ctx.Driver->Advance(std::uint64_t(times[k] - elapsed));
    elapsed = times[k];
    const int x = labelW + k * (spinnerSide + Ctx.Scale(40));
    spinner.PaintTo(sheet, x, y);
    Label(sheet, font, x, y + spinnerSide + Ctx.Scale(4), std::to_string(times[k]) + " ms");
  }
  // Stopped once the three frames are painted, before the sheet is saved and the spinner goes out
  // of scope.
  spinner.SetActive(false);
  Ctx.Save(sheet, "icons");

  // A button skinned by an SVG strip, on a form at this run's pixels per inch.
  TKwSkinResManager* mgr = TKwSkinResManagerObj();
  // The strip is added only when its name is not yet present, so running this page a second time
  // reuses the same resource.
  if (mgr->IndexOfSvgRes("GallerySvgButton") < 0) mgr->AddSvgRes(kButtonStrip, "GallerySvgButton", "gallery");
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("SVG skin");
  form->SetColor(clWhite);
  form->GetFont()->SetName("Tahoma");
  form->GetFont()->SetSize(9);
  form->SetBounds(40, 40, 300, 120);
  const char* captions[] = {"Normal", "Disabled"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new TKwSkinButton(form.get());
    b->SetParent(form.get());
    // Bounds are in 96-pixel-per-inch units; the block below scales them.
    b->SetBounds(16 + i * 132, 24, 116, 32);
    b->SetCaption(captions[i]);
    TPngPictures* p = b->GetPictures();
    p->SetImage("GallerySvgButton");
    // A count of 5 splits the 320-wide strip into its five 64-wide frames; frames 0 to 3 are then
    // given to the normal, hot, pressed and disabled states.
    p->SetCount(5);
    p->SetNormal(0);
    p->SetHot(1);
    p->SetPressed(2);
    p->SetDisable(3);
    // Only the first button stays enabled, so the second one shows frame 3.
    b->SetEnabled(i == 0);
  }
  // The client size is read before scaling and set back afterwards in proportion: a 200-pixel
  // client becomes MulDiv(200, 144, 96) = 300 at 144.
  if (Ctx.PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(MulDiv(w, Ctx.PPI, 96));
    form->SetClientHeight(MulDiv(h, Ctx.PPI, 96));
  }
  form->Show();
  Ctx.SnapWindow(form->GetHandle(), "button");
  // Moves the pointer off this form after the picture, so the next page does not begin over these
  // buttons.
  Ctx.RestPointer();
}

}  // namespace kw
