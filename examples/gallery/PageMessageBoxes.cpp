// Message boxes: a form with one button per kind of message box; the script presses each
// button, takes a picture of the dialog that opens, and answers it with Enter.
#include <memory>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/popups/uKwSkinMessageBox.h"

namespace kw {
namespace {

struct TBoxKind {
  const char* Button;  // the opening button's caption
  const char* Shot;
  const char* Caption;
  const char* Message;
  TKwMsgBoxIcon Icon;
  TKwMsgBoxButtons Buttons;
  bool ShowAgain;
};

const TBoxKind kKinds[] = {
    {"Information", "information", "Backup", "The backup finished without errors.", biInformation, {mbOK}, false},
    {"Warning",
     "warning",
     "Disk space",
     "Only 2 GB are left on the system disk.\nFree some space soon.",
     biWarning,
     {mbOK, mbCancel},
     true},
    {"Error", "error", "Connection", "The server did not answer.", biError, {mbAbort, mbRetry, mbIgnore}, false},
    {"Question",
     "question",
     "Editor",
     "Save the changes to \"report.txt\"?",
     biConfirmation,
     {mbYes, mbNo, mbCancel},
     false},
    {"Plain", "plain", "About", "KwSkin gallery", biNone, {}, false},
};

TGalleryContext* gCtx = nullptr;
const TBoxKind* gKind = nullptr;
HWND gDialog = nullptr;

}  // namespace

KW_GALLERY_PAGE(messageboxes) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Message boxes");
  // Laid out at 96 and scaled as a whole, so every control and font takes the run's PPI.
  form->SetBounds(80, 80, 560, 200);
  auto* skin = new TKwSkinForm(form.get());
  skin->SetTitlerColor(0x553A2B);
  skin->SetGradientHeight(120);
  new TKwSkinSystemButton(form.get());
  auto* note = new TKwSkinLabel(form.get());
  note->SetParent(form.get());
  note->SetBounds(20, 16, 500, 24);
  note->SetCaption("Each button opens one kind of skinned message box.");
  std::vector<TKwSkinButton*> buttons;
  int x = 20;
  for (const TBoxKind& k : kKinds) {
    auto* b = new TKwSkinButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(x, 60, 96, 30);
    b->SetCaption(k.Button);
    const TBoxKind* kind = &k;
    b->SetOnClick([kind](TObject*) {
      bool again = false;
      KwMessageBox(kind->Caption, kind->Message, kind->Icon, kind->Buttons, kind->ShowAgain, again);
    });
    buttons.push_back(b);
    x += 104;
  }
  if (Ctx.PPI != 96) {
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetBounds(Ctx.Scale(80), Ctx.Scale(80), Ctx.Scale(560), Ctx.Scale(200));
  }
  form->Show();
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "form");

  // Each button in turn: the dialog is pictured from inside its modal run, then answered.
  gCtx = &Ctx;
  SetKwMessageBoxShowHook([](TKwSkinMessageForm* D) {
    gDialog = D->HandleAllocated() ? D->GetHandle() : nullptr;
    D->SetOnActivate([D](TObject*) { gDialog = D->GetHandle(); });
    SetTimer(nullptr, 0, 60, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      RECT r;
      if (gDialog && GetWindowRect(gDialog, r)) {
        auto screen = gCtx->Driver->Snapshot();
        TBitmap32 shot(r.Width(), r.Height());
        shot.Draw(0, 0, r, *screen);
        gCtx->Save(shot, gKind->Shot);
      }
    });
    gCtx->Driver->QueueAdvance(80);
    gCtx->Driver->KeyPress(VK_RETURN);
  });
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    gKind = &kKinds[i];
    gDialog = nullptr;
    buttons[i]->Click();
    Ctx.Driver->RunUntilIdle();
  }
  SetKwMessageBoxShowHook(nullptr);
  gCtx = nullptr;
}

}  // namespace kw
