// Gallery page: skinned check boxes and radio boxes in every state (normal, hot under the
// pointer, checked, disabled, right to left, glowing caption) and two radio groups.
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinCheckBox.h"
#include "src/controls/uKwSkinRadioBox.h"

namespace kw {

KW_GALLERY_PAGE(checkradio) {
  // Laid out at 96 pixels per inch, then scaled as a whole, as a form file would be.
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Check and radio boxes");
  form->SetBounds(40, 40, 460, 300);
  form->SetColor(0xFFFFFF);
  // Two 210-pixel columns of 26-pixel rows at 96 PPI; e.g. Col 1, Row 2 gives bounds at (230, 68),
  // sized 190 by 20.
  auto place = [&](TKwSkinCustomControl* C, int Col, int Row) {
    C->SetBounds(20 + Col * 210, 16 + Row * 26, 190, 20);
    C->SetParent(form.get());
  };
  auto check = [&](const char* Caption, int Row, bool Checked) {
    auto* c = new TKwSkinCheckBox(form.get());
    c->SetCaption(Caption);
    c->SetChecked(Checked);
    place(c, 0, Row);
    return c;
  };
  check("Unchecked", 0, false);
  check("Checked", 1, true);
  TKwSkinCheckBox* hot = check("Hot (pointer over it)", 2, false);
  // The helper returns the new box, so a state such as disabled can be set after it is placed.
  check("Disabled", 3, false)->SetEnabled(false);
  check("Disabled, checked", 4, true)->SetEnabled(false);
  check("Right to left", 5, true)->SetBiDiMode(bdRightToLeft);
  TKwSkinCheckBox* glow = check("Glowing caption", 6, true);
  glow->GetLight()->SetColor(0x00C8FF);
  glow->GetLight()->SetActive(true);

  auto radio = [&](const char* Caption, int Row, int Group, bool Checked) {
    auto* r = new TKwSkinRadioBox(form.get());
    r->SetCaption(Caption);
    r->SetGroupIndex(Group);
    place(r, 1, Row);
    r->SetChecked(Checked);
    return r;
  };
  radio("Group 1: small", 0, 1, false);
  radio("Group 1: medium", 1, 1, true);
  TKwSkinRadioBox* hotRadio = radio("Group 1: large (hot)", 2, 1, false);
  radio("Group 2: portrait", 4, 2, true);
  radio("Group 2: landscape", 5, 2, false);
  radio("Group 2: disabled", 6, 2, false)->SetEnabled(false);

  if (Ctx.PPI != 96) {
    // Client size is read before ScaleControlsForDpi and set again, scaled, afterwards; e.g. a
    // 300-pixel client height becomes 450 at 144 PPI.
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(Ctx.Scale(w));
    form->SetClientHeight(Ctx.Scale(h));
  }
  form->Show();
  THeadlessDriver& drv = *Ctx.Driver;
  // The point is 8 design pixels in from the box's left edge and halfway down, inside the control,
  // so the box is drawn hot in the first shot.
  drv.MoveMouse(hot->ClientToScreen({Ctx.Scale(8), hot->GetHeight() / 2}));
  drv.RunUntilIdle();
  Ctx.SnapWindow(form->GetHandle(), "boxes");
  // Moving onto the radio box leaves the check box, so the second shot shows the radio box hot
  // instead.
  drv.MoveMouse(hotRadio->ClientToScreen({Ctx.Scale(8), hotRadio->GetHeight() / 2}));
  drv.RunUntilIdle();
  Ctx.SnapWindow(form->GetHandle(), "radio-hot");
  // Rested again, so the pointer is not left over a control of this page.
  Ctx.RestPointer();
}

}  // namespace kw
