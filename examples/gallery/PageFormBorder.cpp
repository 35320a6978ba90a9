// Layered decoration of skinned forms on a light desktop: a form with its soft drop shadow
// (the window below it, reaching 44 pixels out), and a form framed by the layered image
// border of the default skin. Captured from the screen, so the layered windows show.
#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/forms/uKwFormBorder.h"
#include "src/forms/uKwSkinForm.h"

namespace kw {
namespace {

void AddText(TForm* Form, const TGalleryContext& Ctx, int Y, const char* Text, int Size, TColor Color) {
  auto* l = new TKwSkinLabel(Form);
  l->SetParent(Form);
  l->SetBounds(Ctx.Scale(20), Ctx.Scale(Y), Form->GetClientWidth() - Ctx.Scale(40), Ctx.Scale(Size * 2 + 4));
  l->GetFont()->SetSize(Ctx.Scale(Size));
  l->GetFont()->SetColor(Color);
  l->SetCaption(Text);
}

}  // namespace

KW_GALLERY_PAGE(formborder) {
  const TRect area(0, 0, Ctx.Scale(760), Ctx.Scale(380));
  // A light desktop, so that the shadow reads as it does on a real one.
  auto desk = std::make_unique<TForm>(nullptr);
  desk->SetBorderStyle(bsNone);
  desk->SetColor(0xF3F0EE);
  desk->SetBounds(area.Left, area.Top, area.Width(), area.Height());
  desk->Show();

  auto shadowed = std::make_unique<TForm>(nullptr);
  shadowed->SetBounds(Ctx.Scale(50), Ctx.Scale(50), Ctx.Scale(300), Ctx.Scale(260));
  auto* s1 = new TKwSkinForm(shadowed.get());
  s1->SetShadowEnabled(true);
  AddText(shadowed.get(), Ctx, 16, "Soft drop shadow", 12, 0x29231F);
  AddText(shadowed.get(), Ctx, 50, "Blurred outline, clear under the form,", 9, 0x72645B);
  AddText(shadowed.get(), Ctx, 72, "deeper below. Drag its band to resize.", 9, 0x72645B);
  shadowed->Show();

  auto framed = std::make_unique<TForm>(nullptr);
  framed->SetBounds(Ctx.Scale(410), Ctx.Scale(50), Ctx.Scale(300), Ctx.Scale(260));
  auto* s2 = new TKwSkinForm(framed.get());
  auto* border = new TKwFormLayerBorder(framed.get());
  s2->SetImageBorder(border);
  AddText(framed.get(), Ctx, 16, "Layered image border", 12, 0x29231F);
  AddText(framed.get(), Ctx, 50, "Four click-through windows below the", 9, 0x72645B);
  AddText(framed.get(), Ctx, 72, "form show slices of one skin image.", 9, 0x72645B);
  framed->Show();

  Ctx.RestPointer();
  Ctx.SnapScreen(area, "decoration");
}

}  // namespace kw
