// Gallery page: skinned edits (plain, hint text, Chinese text with a selection, digits only
// with its validation tip, a check box and a unit item, disabled) and skinned scroll bars
// (horizontal and vertical, one under the pointer with its arrows, one disabled).
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinEdit.h"
#include "src/controls/uKwSkinScrollBar.h"

namespace kw {

KW_GALLERY_PAGE(editing) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Edits and scroll bars");
  form->SetBounds(40, 40, 520, 340);
  form->SetColor(0xFFFFFF);
  int row = 0;
  // row counts the edits placed so far, 36 pixels apart; the sixth, the disabled one, sits at y =
  // 16 + 5 * 36 = 196.
  auto edit = [&](const std::string& Text) {
    auto* e = new TKwSkinEdit(form.get());
    e->SetBounds(20, 16 + row++ * 36, 220, 26);
    e->SetParent(form.get());
    e->SetText(Text);
    return e;
  };
  edit("Plain text");
  edit("")->SetTextHint("Type your name");
  TKwSkinEdit* chinese = edit("中文输入与选择 Chinese");
  TKwSkinEdit* digits = edit("12a");
  digits->SetTextKind(tkNumInt);
  digits->SetText("12");
  TKwSkinEdit* items = edit("3.5");
  items->SetShowCheckBox(true);
  items->SetChecked(true);
  // An extra text item inside the edit shows the unit kg, aligned right with offsets 26 and 6.
  TKwEditItem* unit = items->CreateNewItem();
  unit->SetKind(TItemKind::ikText);
  unit->SetText("kg");
  unit->GetPos()->SetAlign(agRight);
  unit->GetPos()->SetX(26);
  unit->GetPos()->SetY(6);
  edit("Disabled")->SetEnabled(false);

  auto bar = [&](TScrollBarKind Kind, TRect R, int Pos) {
    auto* b = new TKwSkinScrollBar(form.get());
    b->SetKind(Kind);
    b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    b->SetParent(form.get());
    b->SetRange(0, 99, 20, Pos);
    return b;
  };
  // The first bar is the one hovered before the shot; the pointer goes to its centre below.
  TKwSkinScrollBar* hot = bar(sbHorizontal, {270, 20, 490, 30}, 30);
  bar(sbHorizontal, {270, 56, 490, 66}, 80)->SetEnabled(false);
  bar(sbVertical, {290, 90, 300, 270}, 0);
  bar(sbVertical, {330, 90, 340, 270}, 50);
  bar(sbVertical, {370, 90, 380, 270}, 80);

  if (Ctx.PPI != 96) {
    // Client size is taken before the controls are scaled and set again through Ctx.Scale; e.g.
    // 300 pixels become 450 at 144 PPI.
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(Ctx.Scale(w));
    form->SetClientHeight(Ctx.Scale(h));
  }
  form->Show();
  THeadlessDriver& drv = *Ctx.Driver;
  // The Chinese edit takes the focus and shows a three-character selection starting at index 2.
  chinese->SetFocus();
  chinese->SetAutoSelect(false);
  chinese->SetSelStart(2);
  chinese->SetSelLength(3);
  digits->GetTips()->Show("Digits only");
  drv.MoveMouse(hot->ClientToScreen({hot->GetWidth() / 2, hot->GetHeight() / 2}));
  drv.RunUntilIdle();
  const TRect r = form->GetBoundsRect();
  // Taken from the screen over the form's bounds, so the validation tip is in the picture as well
  // as the window.
  Ctx.SnapScreen(r, "edits");
  // The tip is hidden before the form goes out of scope.
  digits->GetTips()->Hide();
  Ctx.RestPointer();
}

}  // namespace kw
