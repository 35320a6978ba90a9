// Gallery page: a skinned form with its main menu in the title band (the File popup captured
// open) and a size grip, an alpha form over the desktop, and a form docked to the top edge
// of the work area, captured slid out and shown again.
#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/forms/uKwQQAlign.h"
#include "src/forms/uKwSkinAlphaForm.h"
#include "src/forms/uKwSkinMainMenu.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/forms/uKwSkinSizeGrip.h"
#include "src/popups/uKwSkinMenu.h"

namespace kw {
namespace {

// The timer callback is a plain function with no user argument, so it reads the page context and
// the form's handle from these two globals; MenuBarShot sets them just before the menu opens.
TGalleryContext* gBarCtx = nullptr;
HWND gBarForm = nullptr;

// The form with every open menu level, with a margin.
void CALLBACK_SnapBar(HWND, UINT, UINT_PTR Id, DWORD) {
  // The timer is killed before anything else so this one-shot capture runs once; the timer has no
  // window, so Id is the one SetTimer returned.
  KillTimer(nullptr, Id);
  RECT r;
  GetWindowRect(gBarForm, r);
  // The capture starts from the form's screen rectangle and grows to take in every open menu
  // level, so a popup that hangs below or beside the form is not cut off.
  TRect all = r;
  if (TMenuLoop* l = TMenuLoop::Current())
    for (int i = 0; i < l->GetLevelCount(); ++i) {
      RECT m;
      GetWindowRect(l->GetLevelWindow(i), m);
      all = UnionRect(all, m);
    }
  // The 8-pixel margin is scaled to the run's PPI like the rest of the layout.
  gBarCtx->SnapScreen(all.Inflated(gBarCtx->Scale(8), gBarCtx->Scale(8)), "menubar");
}

// A form of W x H at 96 pixels per inch; Scale lays it out at the run's (children included).
std::unique_ptr<TForm> MakeForm(int X, int Y, int W, int H) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(X, Y, W, H);
  return form;
}

// At 96 PPI nothing changes. Otherwise the 96-PPI size is read first, so the new size is worked
// out from the unscaled layout and not from whatever ScaleControlsForDpi leaves. Only width and
// height are scaled; the form keeps its unscaled position.
void Scale(TGalleryContext& Ctx, TForm* Form) {
  if (Ctx.PPI == 96) return;
  const int w = Form->GetWidth(), h = Form->GetHeight();
  Form->ScaleControlsForDpi(Ctx.PPI);
  Form->SetBounds(Form->GetLeft(), Form->GetTop(), Ctx.Scale(w), Ctx.Scale(h));
}

// R is given as left, top, right, bottom and turned into a width and height; for example {200, 24,
// 540, 48} gives a 340 x 24 label at (200, 24), in 96-PPI units that Scale later converts.
TKwSkinLabel* AddLabel(TForm* Form, const TRect& R, const char* Text) {
  auto* l = new TKwSkinLabel(Form);
  l->SetParent(Form);
  l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  l->SetCaption(Text);
  return l;
}

void MenuBarShot(TGalleryContext& Ctx) {
  auto form = MakeForm(40, 40, 560, 360);
  // Whatever main form was set before is put back when this scope ends, on every way out of the
  // function.
  struct TMainFormScope {
    TCustomForm* Saved = GetApplication()->GetMainForm();
    ~TMainFormScope() { GetApplication()->SetMainForm(Saved); }
  } mainForm;
  GetApplication()->SetMainForm(form.get());
  auto* skin = new TKwSkinForm(form.get());
  skin->SetTitleHeight(30);
  skin->SetTitlerColor(0x553A2B);
  auto* menuSkin = new TKwSkinMenu(form.get());
  menuSkin->GetHotFont()->SetColor(0x29231F);
  auto* menu = new TMainMenu(form.get());
  // Each item is owned by the form and appended to Parent; the new item is returned so a setter
  // can be chained onto the call.
  auto add = [&](TMenuItem* Parent, const char* Caption) {
    auto* i = new TMenuItem(form.get());
    i->SetCaption(Caption);
    Parent->Add(i);
    return i;
  };
  TMenuItem* file = add(menu->GetItems(), "&File");
  add(file, "&New")->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
  add(file, "&Open...")->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  add(file, "&Save")->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  add(file, "-");
  add(file, "E&xit");
  TMenuItem* edit = add(menu->GetItems(), "&Edit");
  add(edit, "&Copy");
  add(edit, "&Paste");
  TMenuItem* view = add(menu->GetItems(), "&View");
  add(view, "&Status bar")->SetChecked(true);
  // GetParent() of the new Options item is the Tools item, so it is Tools in the bar that is
  // disabled, not Options.
  add(add(menu->GetItems(), "&Tools"), "&Options")->GetParent()->SetEnabled(false);
  add(menu->GetItems(), "&Help");
  // The skin form's own menu bar gets the popup skin, a white font and an offset of 10, 6 inside
  // the title band, and is then bound to the main menu.
  TKwSkinMainMenu* bar = skin->GetMainMenu();
  bar->SetMenuSkin(menuSkin);
  bar->GetFont()->SetColor(0xFFFFFF);
  bar->GetPos()->SetXValue(10);
  bar->GetPos()->SetYValue(6);
  bar->SetMainMenu(menu);
  for (TSystemButtonKind k : {bkClose, bkMaximize, bkMinimize}) (new TKwSkinSystemButton(form.get()))->SetKind(k);
  AddLabel(form.get(), {200, 24, 540, 48}, "The title band carries the form's main menu.");
  AddLabel(form.get(), {200, 56, 540, 80}, "Alt+F, F10 and the arrow keys walk it.");
  auto* grip = new TKwSkinSizeGrip(form.get());
  grip->SetParent(form.get());
  // The grip fills the bottom-right 20 x 20 of the client area, placed in 96-PPI units before
  // Scale runs.
  grip->SetBounds(form->GetClientWidth() - 20, form->GetClientHeight() - 20, 20, 20);
  // Scaling runs after every child exists, so the labels, grip and buttons are all scaled together
  // with the form.
  Scale(Ctx, form.get());
  form->Show();
  Ctx.RestPointer();
  Ctx.Driver->Advance(120);  // the caption controls register
  Ctx.SnapWindow(form->GetHandle(), "closed");
  // The globals are set before the menu opens, because the timer callback reads them while the
  // menu is open.
  gBarCtx = &Ctx;
  gBarForm = form->GetHandle();
  THeadlessDriver& drv = *Ctx.Driver;
  TKwSkinNCMenuItem* first = bar->GetList().front()->NCMenuItem;
  // The pointer rests on File (its hover colour shows), the second item selected.
  drv.MoveMouse(first->ScreenRect().CenterPoint());
  // The keys, the timer and the advance are queued before Click opens File. The 150 timer falls
  // inside the 200 advance, so the snapshot is taken while both Down presses have taken effect and
  // before Escape closes the menu.
  drv.KeyPress(VK_DOWN);
  drv.KeyPress(VK_DOWN);
  SetTimer(nullptr, 0, 150, &CALLBACK_SnapBar);
  drv.QueueAdvance(200);
  drv.KeyPress(VK_ESCAPE);
  first->Click();
  // Clearing the context after the menu loop returns leaves no pointer to a context that is about
  // to go away.
  gBarCtx = nullptr;
}

void AlphaFormShot(TGalleryContext& Ctx) {
  auto form = MakeForm(60, 60, 320, 220);
  // The alpha skin is kept alive only by its owner, the form; the cast only marks the unused
  // local.
  auto* alpha = new TKwSkinAlphaForm(form.get());
  (void)alpha;
  for (TSystemButtonKind k : {bkClose, bkMinimize}) {
    auto* b = new TKwSkinSystemButton(form.get());
    b->SetKind(k);
    b->GetPos()->SetYValue(4);
  }
  // A non-client button with its picture turned off serves as a text caption; its normal and hot
  // fonts get the same colour, so hovering leaves its look unchanged.
  auto* caption = new TKwSkinNCButton(form.get());
  caption->GetPicture()->SetActive(false);
  caption->GetPos()->SetXValue(14);
  caption->GetPos()->SetYValue(10);
  caption->SetCaption("Alpha form");
  caption->GetFont()->SetColor(0xFFFFFF);
  caption->GetHotFont()->SetColor(0xFFFFFF);
  Scale(Ctx, form.get());
  form->Show();
  Ctx.RestPointer();
  Ctx.Driver->Advance(200);
  RECT r;
  GetWindowRect(form->GetHandle(), r);
  // The window rectangle is in screen coordinates; the 16-pixel margin keeps some of the desktop
  // around the alpha form in the capture.
  Ctx.SnapScreen(TRect(r).Inflated(Ctx.Scale(16), Ctx.Scale(16)), "alphaform");
}

void DockShots(TGalleryContext& Ctx) {
  auto form = MakeForm(300, 120, 360, 200);
  form->SetCaption("Docked to the top");
  auto* dock = new TKwQQAlign(form.get());
  (void)dock;
  AddLabel(form.get(), {16, 16, 340, 40}, "Dragged against the top edge.");
  Scale(Ctx, form.get());
  form->Show();
  THeadlessDriver& drv = *Ctx.Driver;
  // Waiting for idle lets the form settle on screen before its rectangle is read.
  drv.RunUntilIdle();
  RECT r;
  GetWindowRect(form->GetHandle(), r);
  // Dragged by the caption above the top of the work area: it snaps to the edge.
  const TPoint grip{(r.Left + r.Right) / 2, r.Top + Ctx.Scale(10)};
  drv.MoveMouse(grip);
  drv.Press();
  // The move is r.Top plus 40 scaled pixels upward, so the pointer ends at grip.Y - r.Top - 40 =
  // -30 scaled pixels, above the top of the screen.
  drv.MoveMouse(grip - TPoint{0, r.Top + Ctx.Scale(40)});
  drv.Release();
  drv.RunUntilIdle();
  GetWindowRect(form->GetHandle(), r);
  // The strip starts at the screen's top row, is 20 scaled pixels wider than the form on each
  // side, and is the form's height plus 20 scaled pixels tall.
  const TRect strip{r.Left - Ctx.Scale(20), 0, r.Right + Ctx.Scale(20), r.Bottom - r.Top + Ctx.Scale(20)};
  Ctx.RestPointer();
  // With the pointer rested away from the form, time advances before the first capture, so the
  // docked form is captured slid out.
  drv.Advance(60);
  Ctx.SnapScreen(strip, "dock-hidden");
  // The pointer moves to the top edge, centred over the form, to bring it back for the second
  // capture.
  drv.MoveMouse({(r.Left + r.Right) / 2, 1});
  drv.Advance(60);
  Ctx.SnapScreen(strip, "dock-shown");
}

}  // namespace

KW_GALLERY_PAGE(mainmenu) {
  MenuBarShot(Ctx);
  AlphaFormShot(Ctx);
  DockShots(Ctx);
}

}  // namespace kw
