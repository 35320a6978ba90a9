// Gallery page: the popup family together on one screen: a callout panel pointing at its
// button, a skinned hint under another button, a menu-like dialog open beside the form, and
// a notification with an icon and a push button.
#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/popups/uKwLikeMenuDlg.h"
#include "src/popups/uKwSkinCalloutPanel.h"
#include "src/popups/uKwSkinHint.h"
#include "src/popups/uKwSkinPopupMessage.h"

namespace kw {

KW_GALLERY_PAGE(popups) {
  // Laid out at 96 pixels per inch; the forms scale themselves (controls and fonts).
  auto S = [&](int V) { return V; };
  auto scale = [&](TForm* F) {
    if (Ctx.PPI == 96) return;
    const int w = F->GetClientWidth(), h = F->GetClientHeight();
    F->ScaleControlsForDpi(Ctx.PPI);
    F->SetClientWidth(Ctx.Scale(w));
    F->SetClientHeight(Ctx.Scale(h));
  };
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Popups");
  form->SetBounds(40, 40, 460, 330);
  form->SetColor(TColor(0xF7F3EF));
  struct TMainFormScope {
    TCustomForm* Saved = GetApplication()->GetMainForm();
    ~TMainFormScope() { GetApplication()->SetMainForm(Saved); }
  } mainForm;
  GetApplication()->SetMainForm(form.get());

  auto button = [&](const char* Caption, TRect R) {
    auto* b = new TKwSkinButton(form.get());
    b->SetParent(form.get());
    b->SetCaption(Caption);
    b->SetBounds(S(R.Left), S(R.Top), S(R.Width()), S(R.Height()));
    return b;
  };
  // A callout under its button.
  button("Details", {20, 20, 120, 48});
  auto* callout = new TKwSkinCalloutPanel(form.get());
  callout->SetParent(form.get());
  callout->SetBounds(S(14), S(52), S(200), S(110));
  callout->SetBorderColor(TColor(0xC9A46A));
  auto* text = new TKwSkinLabel(form.get());
  text->SetParent(callout);
  text->SetAutoSize(false);
  text->SetWordWap(true);
  text->SetCaption("A callout panel points at the control it belongs to.");
  text->SetBounds(S(12), S(22), S(176), S(80));

  // A skinned hint under a button.
  auto* hint = new TKwSkinHint(form.get());
  (void)hint;
  auto* save = button("Save", {250, 20, 350, 48});
  save->SetHint("Saves the document (Ctrl+S)");
  save->SetShowHint(true);

  // A menu-like dialog under its button: closes on a click outside it.
  auto* opener = button("Choose...", {20, 190, 120, 218});
  scale(form.get());
  // The pointer's lengths are the panel's own pixels.
  callout->SetCalloutOffset(Ctx.Scale(44));
  callout->SetCalloutWidth(Ctx.Scale(22));
  callout->SetCalloutLength(Ctx.Scale(11));
  form->Show();
  auto popup = std::make_unique<TForm>(nullptr);
  popup->SetBorderStyle(bsNone);
  popup->SetBounds(0, 0, 150, 96);
  auto* body = new TKwSkinPanel(popup.get());
  body->SetParent(popup.get());
  body->SetAlign(alClient);
  body->SetAlpha(255);
  body->SetDoubleBorder(false);
  const char* items[] = {"Recent", "Favourites", "All files"};
  for (int i = 0; i < 3; ++i) {
    auto* l = new TKwSkinLabel(popup.get());
    l->SetParent(body);
    l->SetAutoSize(false);
    l->SetCaption(items[i]);
    l->SetAlignmentVertical(taVerticalCenter);
    l->SetBounds(S(10), S(6 + 28 * i), S(130), S(26));
    if (i == 1) {
      l->SetAlpha(255);
      l->SetColor(TColor(0xF5E6D2));
    }
  }
  auto* dlg = new TKwLikeMenuDlg(popup.get());
  dlg->SetOnMouseClickOutside([&](TObject*) { popup->Hide(); });
  scale(popup.get());
  const TPoint at = opener->ClientToScreen({0, opener->GetHeight() + Ctx.Scale(2)});
  popup->SetBounds(at.X, at.Y, popup->GetWidth(), popup->GetHeight());
  popup->Show();

  // A notification with an icon and a push button, above the form's bottom-right corner.
  auto* messages = new TKwSkinPopupMessage(form.get());
  messages->SetActiveAnimate(false);
  messages->SetClosePause(0);
  messages->GetButton()->SetVisible(true);
  messages->GetButton()->SetCaption("Open");
  RECT fr{};
  GetWindowRect(form->GetHandle(), fr);
  messages->PopupXY("Download finished", "report.pdf (2.4 MB) was saved to your documents.", miSuccess,
                    fr.Right + Ctx.Scale(12), fr.Bottom);

  THeadlessDriver& drv = *Ctx.Driver;
  drv.MoveMouse(save->ClientToScreen({save->GetWidth() / 2, save->GetHeight() / 2}));
  drv.Advance(50);
  drv.MoveMouse(save->ClientToScreen({save->GetWidth() / 2 + 1, save->GetHeight() / 2}));
  drv.Advance(900);
  TRect all = TRect(fr);
  if (messages->OpenCount()) {
    RECT m{};
    GetWindowRect(messages->OpenMessage(0)->GetHandle(), m);
    all = UnionRect(all, m);
  }
  RECT pr{};
  GetWindowRect(popup->GetHandle(), pr);
  all = UnionRect(all, pr);
  // Armed as its opener would arm it once the pointer has done its work.
  dlg->Capture(popup.get());
  Ctx.SnapScreen(all.Inflated(Ctx.Scale(10), Ctx.Scale(10)), "family");
  messages->CloseAll();
  // Off the page's controls before they go, so the next page's hints start afresh.
  Ctx.RestPointer();
  drv.Advance(10);
  GetApplication()->CancelHint();
}

}  // namespace kw
