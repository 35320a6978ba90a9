// Gallery page: a skinned context menu with images, shortcuts, a check mark, radio marks, a
// disabled and a default item, and a submenu opened from the keyboard.
#include <memory>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/popups/uKwSkinMenu.h"

namespace kw {
namespace {

TGalleryContext* gMenuCtx = nullptr;
HWND gMenuForm = nullptr;

// The form and every open menu level, with a margin.
void CALLBACK_SnapMenus(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  RECT r;
  GetWindowRect(gMenuForm, r);
  TRect all = r;
  if (TMenuLoop* l = TMenuLoop::Current())
    for (int i = 0; i < l->GetLevelCount(); ++i) {
      RECT m;
      GetWindowRect(l->GetLevelWindow(i), m);
      all = UnionRect(all, m);
    }
  gMenuCtx->SnapScreen(all.Inflated(gMenuCtx->Scale(8), gMenuCtx->Scale(8)), "context");
}

// A 16 x 16 picture: a rounded square in Color with a white bar.
void AddIcon(TImageList* Images, TColor32 Color) {
  TBitmap32 b(16, 16);
  b.Clear(0);
  TFlattenedPath p;
  p.RoundRect(TFloatRect{1, 1, 15, 15}, 4, 4);
  PolyPolygonFS(b, p.GetPath(), Color, pfAlternate);
  b.FillRectTS(4, 7, 12, 9, 0xFFFFFFFF);
  Images->Add(b);
}

}  // namespace

KW_GALLERY_PAGE(menus) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Skinned menus");
  form->SetBounds(40, 40, 520, 400);
  if (Ctx.PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(Ctx.PPI);
    form->SetClientWidth(Ctx.Scale(w));
    form->SetClientHeight(Ctx.Scale(h));
  }
  form->Show();
  // Menus scale with the application's main form: this page's form is it while it shows.
  struct TMainFormScope {
    TCustomForm* Saved = GetApplication()->GetMainForm();
    ~TMainFormScope() { GetApplication()->SetMainForm(Saved); }
  } mainForm;
  GetApplication()->SetMainForm(form.get());
  auto* skin = new TKwSkinMenu(form.get());
  // The default skin's highlight is a light tint: the hovered text stays dark on it.
  skin->GetHotFont()->SetColor(0x29231F);
  auto* images = new TImageList(form.get());
  images->SetWidth(16);
  images->SetHeight(16);
  AddIcon(images, 0xFF2F6FED);
  AddIcon(images, 0xFF30A46C);
  auto* menu = new TPopupMenu(form.get());
  menu->SetImages(images);
  auto add = [&](TMenuItem* Parent, const char* Caption) {
    auto* i = new TMenuItem(form.get());
    i->SetCaption(Caption);
    Parent->Add(i);
    return i;
  };
  TMenuItem* root = menu->GetItems();
  TMenuItem* open = add(root, "&Open...");
  open->SetImageIndex(0);
  open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  TMenuItem* save = add(root, "&Save");
  save->SetImageIndex(1);
  save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  add(root, "-");
  add(root, "Show &grid")->SetChecked(true);
  TMenuItem* snap = add(root, "S&nap to grid");
  snap->SetRadioItem(true);
  snap->SetChecked(true);
  add(root, "&Free placement")->SetRadioItem(true);
  add(root, "-");
  TMenuItem* recent = add(root, "&Recent files");
  add(recent, "report.kfm");
  add(recent, "gallery.kfm");
  add(recent, "-");
  add(recent, "&Clear list");
  add(root, "&Print (no printer)")->SetEnabled(false);
  add(root, "P&roperties")->SetDefault(true);

  gMenuCtx = &Ctx;
  gMenuForm = form->GetHandle();
  THeadlessDriver& drv = *Ctx.Driver;
  // Down to "Recent files", then Right opens the submenu on its first item.
  for (int i = 0; i < 6; ++i) drv.KeyPress(VK_DOWN);
  drv.KeyPress(VK_RIGHT);
  SetTimer(nullptr, 0, 50, &CALLBACK_SnapMenus);
  drv.QueueAdvance(100);
  drv.KeyPress(VK_ESCAPE);
  drv.KeyPress(VK_ESCAPE);
  const TPoint at = form->ClientToScreen({Ctx.Scale(40), Ctx.Scale(30)});
  menu->Popup(at.X, at.Y);
  gMenuCtx = nullptr;
}

}  // namespace kw
