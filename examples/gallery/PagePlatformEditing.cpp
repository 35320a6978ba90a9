// Gallery page: the platform's editing controls holding real content. Edits (plain with a
// selection, password, upper case, read-only, disabled), a memo with a poem and both bars, a
// word-wrapping memo scrolled part way, a scroll box with more fields than fit, and the
// colour dialog on a page of its own.
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollInfo.h"

namespace kw {

namespace {

// Fourteen lines joined by newlines, with an empty line between each group of four; the memo reads
// it through its Lines.
const char* const kPoem =
    "Tyger Tyger, burning bright,\n"
    "In the forests of the night;\n"
    "What immortal hand or eye,\n"
    "Could frame thy fearful symmetry?\n"
    "\n"
    "In what distant deeps or skies.\n"
    "Burnt the fire of thine eyes?\n"
    "On what wings dare he aspire?\n"
    "What the hand, dare seize the fire?\n"
    "\n"
    "And what shoulder, & what art,\n"
    "Could twist the sinews of thy heart?\n"
    "And when thy heart began to beat,\n"
    "What dread hand? & what dread feet?";

// One paragraph with no newlines, so every line break in that memo comes from wrapping; it
// includes a run of CJK text.
const char* const kProse =
    "A memo wraps long lines at the last word that fits, keeps its scroll information for "
    "both axes and scrolls by lines, pages or the thumb. 中文文本也会在字符之间换行。 The caret "
    "blinks every half second while the memo has the focus, and an input method's window "
    "follows it. Text typed, pasted, cut or deleted can be undone.";

}  // namespace

KW_GALLERY_PAGE(platformediting) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Platform editing controls");
  form->SetBounds(40, 40, 640, 440);
  form->SetColor(0xF3F1EF);
  // Labels are transparent so the form colour shows behind them; each gets a fixed 200 x 17 box.
  auto label = [&](const char* Text, int X, int Y) {
    auto* l = new TLabel(form.get());
    l->SetCaption(Text);
    l->SetTransparent(true);
    l->SetBounds(X, Y, 200, 17);
    l->SetParent(form.get());
  };
  // The row counter is shared by every edit call: rows are 34 apart and each label sits 4 pixels
  // below its edit's top. For example, row 2 puts the label at y 86 and the edit at y 82.
  int row = 0;
  auto edit = [&](const char* Caption, const std::string& Text) {
    label(Caption, 16, 18 + row * 34);
    auto* e = new TEdit(form.get());
    e->SetBounds(110, 14 + row * 34, 180, 24);
    e->SetParent(form.get());
    e->SetText(Text);
    ++row;
    return e;
  };
  TEdit* plain = edit("Name:", "Ada Lovelace");
  edit("Password:", "correct horse")->SetPasswordChar(U'\u2022');
  // Char case is set before the text is assigned, so the lower-case text goes through the
  // upper-case rule.
  TEdit* upper = edit("Code:", "");
  upper->SetCharCase(ecUpperCase);
  upper->SetText("kw-2026-edit");
  edit("Read-only:", "Shown, not changed")->SetReadOnly(true);
  edit("Disabled:", "Not available")->SetEnabled(false);

  label("Memo, both bars, no wrap:", 320, 14);
  auto* poem = new TMemo(form.get());
  poem->SetBounds(320, 32, 300, 150);
  poem->SetParent(form.get());
  poem->SetWordWrap(false);
  poem->SetScrollBars(ssBoth);
  poem->GetLines()->SetText(kPoem);

  label("Memo, word wrap, scrolled:", 320, 194);
  auto* prose = new TMemo(form.get());
  prose->SetBounds(320, 212, 300, 90);
  prose->SetParent(form.get());
  prose->SetScrollBars(ssVertical);
  prose->SetText(kProse);

  label("Scroll box:", 16, 194);
  auto* box = new TScrollBox(form.get());
  box->SetBounds(16, 212, 274, 180);
  box->SetParent(form.get());
  box->SetColor(0xFFFFFF);
  // Eight rows 32 apart put the last edit at y 232 to 256, inside a box 180 tall, and each edit
  // reaches x 300 in a box 274 wide, so the content overflows the box both ways. The labels and
  // edits are owned by the form but parented to the box.
  for (int i = 0; i < 8; ++i) {
    auto* l = new TLabel(form.get());
    l->SetCaption("Field " + std::to_string(i + 1) + ":");
    l->SetBounds(8, 12 + i * 32, 70, 17);
    l->SetParent(box);
    auto* e = new TEdit(form.get());
    e->SetBounds(80, 8 + i * 32, 220, 24);
    e->SetParent(box);
    e->SetText("Value " + std::to_string(i + 1));
  }

  // As on the other pages, the 96-PPI client size is read before scaling and then set scaled.
  if (Ctx.PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(Ctx.Scale(w));
    form->SetClientHeight(Ctx.Scale(h));
  }
  form->Show();
  THeadlessDriver& drv = *Ctx.Driver;
  // Handles and layout must exist before scroll messages are sent to them.
  drv.RunUntilIdle();
  // The prose memo is scrolled down one line and the scroll box two, to show both part-way
  // scrolled.
  SendMessage(prose->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(box->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(box->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  plain->SetFocus();
  // "Ada " is four characters, so a selection starting at 4 with length 8 covers exactly
  // "Lovelace".
  plain->SetSelStart(4);
  plain->SetSelLength(8);
  drv.RunUntilIdle();
  Ctx.SnapWindow(form->GetHandle(), "controls");

  // The colour dialog, photographed while it runs.
  TColorDialog dialog(nullptr);
  dialog.SetColor(0x3C8CE6);
  // Custom colours are given as name=value entries.
  dialog.GetCustomColors()->Add("ColorA=ED6F2F");
  dialog.GetCustomColors()->Add("ColorB=6CA430");
  // OnShow runs while the dialog is shown: it waits for idle so the dialog is fully painted,
  // captures it, and sets mrCancel so the modal run ends and Execute returns.
  dialog.SetOnShow([&](TObject*) {
    TCustomForm* f = dialog.GetDialogForm();
    drv.RunUntilIdle();
    Ctx.SnapWindow(f->GetHandle(), "colordialog");
    f->SetModalResult(mrCancel);
  });
  dialog.Execute();
  Ctx.RestPointer();
}

}  // namespace kw
