// Skinned popup menus: globals and rounding | unit hook | TMenuWnds | TKwSkinMenu (setup,
// measuring, drawing, pushing) | published properties.
#include "src/popups/uKwSkinMenu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Math.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

// ---- globals and rounding -------------------------------------------------------------------

std::int32_t gMenuFontQuality = 0;
bool lCanERASEBKGND = true;
std::int32_t gMenuSPIRefCount = 0;

namespace {

constexpr TColor kSelectionColor = 14128702;  // 0xD7963E, the scroll arrows
constexpr TColor kDisabledTextColor = 13551034;

HHOOK hMenuHook = nullptr;
TWinSystem* gHookSystem = nullptr;  // the window system the hook belongs to
WNDPROC MenuOldWndProc = nullptr;
BOOL lOldSPI_SETSELECTIONFADE = FALSE;
BOOL gSavedMenuFade = FALSE, gSavedMenuAnimation = FALSE;

std::vector<TKwSkinMenu*>& LiveMenus() {
  static std::vector<TKwSkinMenu*> list;
  return list;
}

// The paint pass running in a menu window: the component that drew into it pushes once the
// window procedure has painted every item.
struct TPaintPass {
  HWND Wnd = nullptr;
  TKwSkinMenu* Owner = nullptr;
};
TPaintPass gPass;

// Menu windows made layered at creation because their items had just been measured by a
// skin: the window system never has to change their visual once they are on the screen.
std::vector<HWND>& LayeredAtCreation() {
  static std::vector<HWND> list;
  return list;
}

TCustomForm* MainForm() {
  TApplication* app = GetApplication();
  return app ? app->GetMainForm() : nullptr;
}

bool IsMenuWindow(HWND Wnd) {
  // The class name, read up to 20 characters, must be the menu class exactly (any case).
  std::string name = GetClassName(Wnd).substr(0, 20);
  if (name.size() != 6) return false;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name == kMenuWindowClass;
}

}  // namespace

int MenuScaledPixels(int Value) { return GetDPIScaledPixels(MainForm(), Value); }

int RoundHalfToEven(double Value) { return static_cast<int>(Round(Value)); }

// ---- unit hook ------------------------------------------------------------------------------

LRESULT WindowsHook(int Code, WPARAM W, LPARAM L) {
  const LRESULT r = CallNextHookEx(hMenuHook, Code, W, L);
  // Every message of this window system comes from this thread, so the sent-by-this-thread
  // flag tells nothing here: menu windows are recognised by their class alone.
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(L);
  if (Code != HC_ACTION || !cwp) return r;
  if (cwp->message == WM_ENTERMENULOOP) {
    // A menu item made in code is told of its insertion while it is still being built, too
    // early to be recognised: every item is taken over before a menu runs.
    for (TKwSkinMenu* m : std::vector<TKwSkinMenu*>(LiveMenus())) m->SetupMenuItems();
    return r;
  }
  if (cwp->message != WM_CREATE || !IsMenuWindow(cwp->hwnd)) return r;
  if (!lCanERASEBKGND) {
    SetWindowLongPtr(cwp->hwnd, GWL_EXSTYLE, GetWindowLongPtr(cwp->hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    LayeredAtCreation().push_back(cwp->hwnd);
  }
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(cwp->hwnd, GWLP_WNDPROC));
  if (proc != &SkinMenuWndProc) {
    MenuOldWndProc = proc;
    SetWindowLongPtr(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SkinMenuWndProc));
  }
  return r;
}

LRESULT SkinMenuWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  const WNDPROC old = MenuOldWndProc ? MenuOldWndProc : &DefWindowProc;
  switch (Msg) {
    case WM_NCPAINT:
      if (!lCanERASEBKGND) return 0;
      break;
    case WM_ERASEBKGND:
      if (!lCanERASEBKGND) return 1;
      break;
    case WM_PAINT: {
      const TPaintPass saved = gPass;
      gPass = {Wnd, nullptr};
      const LRESULT r = CallWindowProc(old, Wnd, Msg, W, L);
      // One push per pass, whichever items were drawn: a highlight that went away and a menu
      // whose last item is scrolled off are shown as they are.
      TKwSkinMenu* owner = gPass.Owner;
      gPass = saved;
      // A measured menu whose items were not ours to draw must not keep later frames away.
      lCanERASEBKGND = true;
      if (owner && IsWindow(Wnd)) {
        owner->PushWindow(Wnd);
      } else if (std::erase(LayeredAtCreation(), Wnd) && IsWindow(Wnd)) {
        // No skin drew it after all: the platform's own picture shows. Painted at once, as
        // a paint pass that ends validates whatever it left.
        SetWindowLongPtr(Wnd, GWL_EXSTYLE, GetWindowLongPtr(Wnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
      }
      return r;
    }
    case WM_NCDESTROY:
      for (TKwSkinMenu* m : LiveMenus()) m->GetMenuWnds()->Remove(Wnd);
      std::erase(LayeredAtCreation(), Wnd);
      if (gPass.Wnd == Wnd) gPass.Owner = nullptr;
      break;
    default: break;
  }
  return CallWindowProc(old, Wnd, Msg, W, L);
}

bool KwSkinMenuHookInstalled() { return hMenuHook && WinSysInstalled() && gHookSystem == &WinSys(); }

void FinalizeKwSkinMenuUnit() {
  if (!KwSkinMenuHookInstalled()) {
    hMenuHook = nullptr;
    gHookSystem = nullptr;
    return;
  }
  SystemParametersInfo(SPI_SETSELECTIONFADE, 0,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(lOldSPI_SETSELECTIONFADE)), SPIF_SENDCHANGE);
  UnhookWindowsHookEx(hMenuHook);
  hMenuHook = nullptr;
  gHookSystem = nullptr;
}

void InitKwSkinMenuUnit() {
  if (!WinSysInstalled() || KwSkinMenuHookInstalled()) return;
  static const bool registered = (AddWinSystemShutdownHook([] { FinalizeKwSkinMenuUnit(); }), true);
  (void)registered;
  SystemParametersInfo(SPI_GETSELECTIONFADE, 0, &lOldSPI_SETSELECTIONFADE, 0);
  SystemParametersInfo(SPI_SETSELECTIONFADE, 0, nullptr, SPIF_SENDCHANGE);
  hMenuHook = SetWindowsHookEx(WH_CALLWNDPROC, &WindowsHook, nullptr, 0);
  gHookSystem = &WinSys();
}

bool IsInTopMainMenu(const TMenuItem* Item) {
  return Item && dynamic_cast<TMainMenu*>(Item->GetParentComponent()) != nullptr;
}

// ---- TMenuWnds ------------------------------------------------------------------------------

TMenuWndRec::~TMenuWndRec() {
  if (!WinSysInstalled()) return;
  if (PushDC) DeleteDC(PushDC);
  if (PushBitmap) DeleteObject(PushBitmap);
}

TMenuWndRec* TMenuWnds::Add(HWND Handle, std::unique_ptr<TBitmap32> Buffer, std::unique_ptr<TBitmap32> Background) {
  auto rec = std::make_unique<TMenuWndRec>();
  rec->Handle = Handle;
  rec->hBit = std::move(Buffer);
  rec->BgBmp32 = std::move(Background);
  FList.push_back(std::move(rec));
  return FList.back().get();
}

TBitmap32* TMenuWnds::GetHBITMAP(HWND Handle) {
  for (std::size_t i = 0; i < FList.size();)
    if (!IsWindow(FList[i]->Handle) || !IsWindowVisible(FList[i]->Handle))
      Retire(i);
    else
      ++i;
  if (TMenuWndRec* r = Find(Handle)) {
    RECT wr;
    GetWindowRect(Handle, wr);
    if (r->hBit->GetWidth() == wr.Width() && r->hBit->GetHeight() == wr.Height()) return r->hBit.get();
    Remove(Handle);
  }
  return nullptr;
}

void TMenuWnds::Retire(std::size_t Index) {
  // The last entry given up is kept: the same menu opened again has the same size.
  FSpare = std::move(FList[Index]);
  FSpare->Handle = nullptr;
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(Index));
}

std::unique_ptr<TMenuWndRec> TMenuWnds::TakeSpare(int Width, int Height, const std::string& BgKey) {
  if (!FSpare || FSpare->hBit->GetWidth() != Width || FSpare->hBit->GetHeight() != Height || FSpare->BgKey != BgKey)
    return nullptr;
  return std::move(FSpare);
}

TMenuWndRec* TMenuWnds::Reuse(HWND Handle, std::unique_ptr<TMenuWndRec> Rec) {
  Rec->Handle = Handle;
  FList.push_back(std::move(Rec));
  return FList.back().get();
}

TBitmap32* TMenuWnds::GetBgPng(HWND Handle) {
  TMenuWndRec* r = Find(Handle);
  return r ? r->BgBmp32.get() : nullptr;
}

TMenuWndRec* TMenuWnds::Find(HWND Handle) {
  for (auto& r : FList)
    if (r->Handle == Handle) return r.get();
  return nullptr;
}

void TMenuWnds::Remove(HWND Handle) {
  for (std::size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->Handle == Handle) {
      Retire(i);
      return;
    }
}

void TMenuWnds::Clear() {
  FList.clear();
  FSpare.reset();
}

// ---- TKwSkinMenu: setup ---------------------------------------------------------------------

TKwSkinMenu::TKwSkinMenu(TComponent* AOwner)
    : TComponent(AOwner),
      FOwner(AOwner),
      FMenuWnds(std::make_unique<TMenuWnds>()),
      FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()) {
  FFont->SetSize(9);
  FHotFont->SetSize(9);
  FHotFont->SetColor(0xFFFFFF);
  if (GetComponentState().Contains(csDesigning)) return;
  FRunTime = true;
  LiveMenus().push_back(this);
  InitKwSkinMenuUnit();
  if (gMenuSPIRefCount == 0) {
    SystemParametersInfo(SPI_GETMENUFADE, 0, &gSavedMenuFade, 0);
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &gSavedMenuAnimation, 0);
  }
  ++gMenuSPIRefCount;
  SystemParametersInfo(SPI_SETMENUFADE, 0, nullptr, 0);
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, nullptr, 0);
  SetupMenuItems();
}

TKwSkinMenu::~TKwSkinMenu() {
  Destroying();
  if (!FRunTime) return;
  CleanupMenuItems();
  ReleaseWindows();
  std::erase(LiveMenus(), this);
  if (gPass.Owner == this) gPass.Owner = nullptr;
  if (--gMenuSPIRefCount == 0 && WinSysInstalled()) {
    SystemParametersInfo(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(gSavedMenuFade)),
                         SPIF_SENDCHANGE);
    SystemParametersInfo(SPI_SETMENUANIMATION, 0,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(gSavedMenuAnimation)), SPIF_SENDCHANGE);
  }
}

void TKwSkinMenu::ReleaseWindows() {
  // A menu window this component composed and that outlives it goes back to the platform's
  // own drawing rather than keeping a picture nobody updates.
  if (!WinSysInstalled()) return;
  for (int i = 0; i < FMenuWnds->GetCount(); ++i) {
    HWND w = FMenuWnds->GetItem(i)->Handle;
    if (!IsWindow(w)) continue;
    SetWindowLongPtr(w, GWL_EXSTYLE, GetWindowLongPtr(w, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  FMenuWnds->Clear();
  lCanERASEBKGND = true;
}

void TKwSkinMenu::SetFont(TFont* Value) {
  if (Value) FFont->Assign(Value);
}

void TKwSkinMenu::SetHotFont(TFont* Value) {
  if (Value) FHotFont->Assign(Value);
}

void TKwSkinMenu::SetMenu_Check(const TKwResID& Value) {
  FMenu_Check = Value;
  FreeDynImg(FCheckImg);
}

void TKwSkinMenu::SetMenu_Radio(const TKwResID& Value) {
  FMenu_Radio = Value;
  FreeDynImg(FRadioImg);
}

void TKwSkinMenu::SetMenu_SubArrow(const TKwResID& Value) {
  FMenu_SubArrow = Value;
  FreeDynImg(FSubArrowImg);
}

void TKwSkinMenu::Loaded() {
  TComponent::Loaded();
  if (GetComponentState().Contains(csDesigning))
    SetupMenus();
  else
    SetupMenuItems();
}

void TKwSkinMenu::SetupMenus() {
  if (!FOwner) return;
  for (int i = 0; i < FOwner->GetComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMenu*>(FOwner->GetComponent(i))) m->SetOwnerDraw(true);
}

void TKwSkinMenu::SetupMenuItems() {
  if (!FOwner) return;
  for (int i = 0; i < FOwner->GetComponentCount(); ++i)
    if (auto* item = dynamic_cast<TMenuItem*>(FOwner->GetComponent(i))) SetupMenuItem(item);
}

void TKwSkinMenu::SetupMenuItem(TMenuItem* Item) {
  if (!Item || Item->GetOnAdvancedDrawItem()) return;
  Item->SetOnAdvancedDrawItem(
      [this](TObject* S, TCanvas* C, TRect R, TOwnerDrawState St) { AdvancedDrawItemHandler(S, C, R, St); });
  Item->SetOnMeasureItem([this](TObject* S, TCanvas* C, int& W, int& H) { MeasureItemHandler(S, C, W, H); });
  Item->FreeNotification(this);
  FMenuItemList.push_back(Item);
}

void TKwSkinMenu::CleanupMenuItems() {
  while (!FMenuItemList.empty()) CleanupMenuItem(FMenuItemList.back());
}

void TKwSkinMenu::CleanupMenuItem(TMenuItem* Item) {
  auto it = std::find(FMenuItemList.begin(), FMenuItemList.end(), Item);
  if (it == FMenuItemList.end()) return;
  FMenuItemList.erase(it);
  if (Item->GetComponentState().Contains(csDestroying)) return;
  Item->SetOnAdvancedDrawItem(nullptr);
  Item->SetOnMeasureItem(nullptr);
  Item->RemoveFreeNotification(this);
}

void TKwSkinMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    // Also while the owner tears everything down: a component being destroyed is no longer
    // its full type, so it is found by address.
    for (TMenuItem* item : FMenuItemList)
      if (static_cast<TComponent*>(item) == AComponent) {
        CleanupMenuItem(item);
        break;
      }
    return;
  }
  if (GetComponentState().Contains(csDestroying)) return;
  if (GetComponentState().Contains(csDesigning)) {
    if (Operation == opInsert)
      if (auto* m = dynamic_cast<TMenu*>(AComponent)) m->SetOwnerDraw(true);
    return;
  }
  if (auto* item = dynamic_cast<TMenuItem*>(AComponent)) SetupMenuItem(item);
}

// ---- measuring ------------------------------------------------------------------------------

bool TKwSkinMenu::IsFirstMeauItem(const TMenuItem* Item) {
  const TMenuItem* p = Item ? Item->GetParent() : nullptr;
  if (!p || !Item->GetVisible()) return false;
  for (int i = 0; i < p->GetCount() && p->GetItem(i) != Item; ++i)
    if (p->GetItem(i)->GetVisible()) return false;
  return true;
}

bool TKwSkinMenu::IsLastMenuItem(const TMenuItem* Item) {
  const TMenuItem* p = Item ? Item->GetParent() : nullptr;
  if (!p || !Item->GetVisible()) return false;
  for (int i = p->GetCount() - 1; i >= 0 && p->GetItem(i) != Item; --i)
    if (p->GetItem(i)->GetVisible()) return false;
  return true;
}

bool TKwSkinMenu::MenuIsRightToLeft(const TMenuItem*) {
  // The platform's menus have no right-to-left reading order.
  return false;
}

void TKwSkinMenu::MeasureItemHandler(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
  MeasureMenuItem(dynamic_cast<TMenuItem*>(Sender), ACanvas, Width, Height);
}

void TKwSkinMenu::MeasureMenuItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height) {
  if (!Item || Item->GetComponentState().Contains(csDestroying)) return;
  TKwDPIScope dpi(MainForm());
  const int BO = MenuScaledPixels(FBorderOffset), GB = MenuScaledPixels(FGlyphBarWidth);
  lCanERASEBKGND = false;
  if (Item->IsLine()) {
    Height = MenuScaledPixels(3);
    return;
  }
  if (IsInTopMainMenu(Item)) return;
  TFont font;
  CopyFont(FFont.get(), &font);
  SetDPIScaledFont(MainForm(), &font);
  if (Item->GetDefault()) font.SetStyle(font.GetStyle() + TFontStyles{fsBold});
  if (ACanvas) ACanvas->GetFont()->Assign(&font);
  int text = CanvasTextExtent(font, StripHotkey(Item->GetCaption())).cx;
  // Caption and shortcut are drawn at the two ends of one line: keep a gap between them.
  if (Item->GetShortCut())
    text += MenuScaledPixels(20) + CanvasTextExtent(font, ShortCutToText(Item->GetShortCut())).cx;
  Width = text + 2 * BO + GB;
  if (TBitmap32* hi = TKwSkinResManagerObj()->GetImageByName(Fmenu_hilight, true)) Height = hi->GetHeight() + BO / 2;
  // A lone visible item is both first and last: it takes both margins.
  const bool first = IsFirstMeauItem(Item), last = IsLastMenuItem(Item);
  if (first && last)
    Height += BO;
  else if (first || last)
    Height += BO / 2;
}

// ---- drawing --------------------------------------------------------------------------------

HWND TKwSkinMenu::ResetWnd(TMenuItem* Item, TCanvas* ACanvas, TRect& R) {
  HWND wnd = ACanvas && ACanvas->GetHandle() ? WindowFromDC(ACanvas->GetHandle()) : nullptr;
  FMenuWindowHandle = wnd;
  if (!wnd || !IsWindow(wnd) || IsInTopMainMenu(Item)) return nullptr;
  RECT wr;
  GetWindowRect(wnd, wr);
  R = wr;
  const LONG_PTR ex = GetWindowLongPtr(wnd, GWL_EXSTYLE);
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtr(wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  return wnd;
}

TMenuWndRec* TKwSkinMenu::BufferFor(HWND Wnd, const TRect& R) {
  if (FMenuWnds->GetHBITMAP(Wnd)) return FMenuWnds->Find(Wnd);
  const int BW = MenuScaledPixels(FBorderWidth);
  // What the background depends on besides the size.
  const std::string key = Fmenu_bk + "|" + std::to_string(gResVersion) + "|" + std::to_string(BW) + "|" +
                          std::to_string(GetDPIScaleValue(nullptr));
  if (auto spare = FMenuWnds->TakeSpare(R.Width(), R.Height(), key)) {
    // The buffers of the menu shown last time: only the pixels start over.
    spare->hBit->Draw(BW, BW, *spare->BgBmp32);
    return FMenuWnds->Reuse(Wnd, std::move(spare));
  }
  auto bg = std::make_unique<TBitmap32>(std::max(0, R.Width() - 2 * BW), std::max(0, R.Height() - 2 * BW));
  if (TBitmap32* src = TKwSkinResManagerObj()->GetImageByName(Fmenu_bk, true)) StretchBitmap(src, bg.get(), true);
  bg->SetDrawMode(dmOpaque);
  // The frame ring and the gaps no item covers show the background from the start.
  auto buffer = std::make_unique<TBitmap32>();
  if (BW == 0 && bg->GetWidth() == R.Width() && bg->GetHeight() == R.Height()) {
    buffer->Assign(bg.get());
  } else {
    buffer->SetSize(R.Width(), R.Height());
    buffer->Draw(BW, BW, *bg);
  }
  TMenuWndRec* rec = FMenuWnds->Add(Wnd, std::move(buffer), std::move(bg));
  rec->BgKey = key;
  return rec;
}

void TKwSkinMenu::PaintMenuItemBg(TMenuWndRec& Rec, const TRect& ARect) {
  const int BW = MenuScaledPixels(FBorderWidth);
  // Bitmap coordinates of the background are the buffer's shifted by the frame inset.
  TRect src = ARect.Offsetted(-BW, -BW);
  src.Left = std::max(src.Left, 0);
  src.Top = std::max(src.Top, 0);
  src.Right = std::min(src.Right, Rec.BgBmp32->GetWidth());
  src.Bottom = std::min(src.Bottom, Rec.BgBmp32->GetHeight());
  if (src.Right <= src.Left || src.Bottom <= src.Top) return;
  Rec.BgBmp32->SetDrawMode(dmOpaque);
  Rec.hBit->Draw(src.Left + BW, src.Top + BW, src, *Rec.BgBmp32);
}

TDynKwSkinImage& TKwSkinMenu::GlyphFrames(const TKwResID& ResID, TDynKwSkinImage& Cache, std::uint32_t& Key) {
  // Cut again when the image set changed or the scale did (a DPI variant has other sizes).
  const std::uint32_t key =
      static_cast<std::uint32_t>(gResVersion) * 1000u + static_cast<std::uint32_t>(GetDPIScaleValue(nullptr) * 100.0);
  if (!Cache.empty() && Key == key) return Cache;
  FreeDynImg(Cache);
  Key = key;
  if (TBitmap32* img = TKwSkinResManagerObj()->GetImageByName(ResID, true)) SpliteImg(img, 3, Cache);
  return Cache;
}

void TKwSkinMenu::AdvancedDrawItemHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TRect R;
  HWND wnd = ResetWnd(item, ACanvas, R);
  if (!wnd) return;
  TKwDPIScope dpi(MainForm());
  const int BO = MenuScaledPixels(FBorderOffset);
  // The item arrives in client coordinates; the composition covers the whole window.
  POINT org{0, 0};
  ClientToScreen(wnd, org);
  ARect = ARect.Offsetted(org.X - R.Left, org.Y - R.Top);
  TRect IR = ARect;
  if (IsFirstMeauItem(item)) IR.Top += BO / 2;
  if (IsLastMenuItem(item)) IR.Bottom -= BO / 2;
  TMenuWndRec* rec = BufferFor(wnd, R);
  PaintMenuItemBg(*rec, ARect);
  PaintMenuItem(item, rec->hBit.get(), State, IR);
  if (gPass.Wnd == wnd)
    gPass.Owner = this;
  else
    PushWindow(wnd);  // drawn outside a paint pass: show it at once
  lCanERASEBKGND = true;
}

void TKwSkinMenu::PaintMenuItem(TMenuItem* Item, TBitmap32* Buffer, TOwnerDrawState State, const TRect& Rect) {
  const int BO = MenuScaledPixels(FBorderOffset), GB = MenuScaledPixels(FGlyphBarWidth), N1 = MenuScaledPixels(1);
  const TRect G{Rect.Left, Rect.Top, Rect.Left + GB, Rect.Bottom};
  TRect C{Rect.Left + GB + N1, Rect.Top, Rect.Right - 2 * BO, Rect.Bottom};
  const bool selected = State.Contains(odSelected), enabled = Item->GetEnabled();
  const bool hot = selected && enabled;

  if (Item->IsLine()) {
    const int y = C.Top + N1;
    Buffer->FillRectTS(Rect.Left + BO / 2 + N1, y, Rect.Right - BO / 2 - 2 * N1 + 1, y + 1,
                       Color32(ColorToRGB(FLineColor)));
    return;
  }

  FHotFont->SetSize(FFont->GetSize());
  TFont font;
  CopyFont(selected || State.Contains(odHotLight) ? FHotFont.get() : FFont.get(), &font);
  SetDPIScaledFont(MainForm(), &font);
  if (!enabled) font.SetColor(kDisabledTextColor);
  if (Item->GetDefault()) font.SetStyle(font.GetStyle() + TFontStyles{fsBold});
  if (gMenuFontQuality < 0) font.SetQuality(fqNonAntialiased);

  // Highlight, then the check mark or the submenu arrow. A selected item that cannot be
  // chosen keeps its normal look, marks included.
  if (hot) {
    if (TBitmap32* hi = TKwSkinResManagerObj()->GetImageByName(Fmenu_hilight, true)) {
      const TRect h{Rect.Left + BO / 2 + N1, Rect.Top + N1, Rect.Right - BO / 2 - N1, Rect.Bottom - N1};
      if (h.Width() > 0 && h.Height() > 0)
        if (auto img = ResizeImg(hi, h.Width(), h.Height())) BlendBitmapAt(*Buffer, h.Left, h.Top, *img);
    }
  }
  TCustomImageList* images = Item->GetImageList();
  const bool hasImage = images && Item->GetImageIndex() >= 0 && Item->GetImageIndex() < images->GetCount();
  if (Item->GetCount() > 0) {
    TDynKwSkinImage& arrows = GlyphFrames(FMenu_SubArrow, FSubArrowImg, FSubArrowKey);
    if (arrows.size() == 3) {
      TKwSkinImage& f = *arrows[hot ? 1 : enabled ? 0 : 2];
      const int x = Rect.Right - (f.GetWidth() + MenuScaledPixels(4) + BO);
      const int y = RoundHalfToEven((Rect.Height() - f.GetHeight()) / 2.0 + Rect.Top);
      BlendBitmapAt(*Buffer, x, y, f);
    }
  } else if (State.Contains(odChecked) && !hasImage) {
    TDynKwSkinImage& marks = Item->GetRadioItem() ? GlyphFrames(FMenu_Radio, FRadioImg, FRadioKey)
                                                  : GlyphFrames(FMenu_Check, FCheckImg, FCheckKey);
    if (marks.size() == 3) {
      TKwSkinImage& f = *marks[hot ? 1 : enabled ? 0 : 2];
      const int x = (G.Width() - f.GetWidth()) / 2 + G.Left + N1;
      const int y = RoundHalfToEven((G.Height() - f.GetHeight()) / 2.0 + G.Top) + N1;
      BlendBitmapAt(*Buffer, x, y, f);
    }
  }

  if (hasImage) {
    const int iw = images->GetWidth(), ih = images->GetHeight();
    const double s = GetDPIScaleValue(nullptr);
    if (AppIsHighDPIMode() && s > 1.0) {
      // The image list's picture scaled to the display, centred in the glyph column.
      TBitmap32 tmp(iw, ih);
      tmp.Clear(0);
      images->Draw(tmp, 0, 0, Item->GetImageIndex(), true);
      const int w = MenuScaledPixels(iw), h = MenuScaledPixels(ih);
      const int x = G.Left + (G.Width() - w) / 2, y = G.Top + (G.Height() - h) / 2;
      tmp.SetDrawMode(dmBlend);
      Buffer->Draw(TRect{x, y, x + w, y + h}, tmp.GetBoundsRect(), tmp);
    } else {
      images->Draw(*Buffer, G.Left + (G.Width() - iw) / 2, G.Top + (G.Height() - ih) / 2, Item->GetImageIndex(), true);
    }
  }

  const bool rtl = MenuIsRightToLeft(Item);
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT : DT_LEFT);
  const TColor32 ink = Color32(ColorToRGB(font.GetColor()));
  TRect tr = C;
  CanvasDrawText(Buffer, font, Item->GetCaption(), tr, flags, ink, std::nullopt);
  if (Item->GetShortCut()) {
    TRect sr{C.Left, C.Top, C.Right - MenuScaledPixels(4), C.Bottom};
    // Left-to-right menus put the shortcut at the right end; right-to-left ones at the left.
    const unsigned sf = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_LEFT : DT_RIGHT);
    CanvasDrawText(Buffer, font, ShortCutToText(Item->GetShortCut()), sr, sf, ink, std::nullopt);
  }
}

void TKwSkinMenu::PushWindow(HWND Wnd) {
  TMenuWndRec* rec = FMenuWnds->Find(Wnd);
  if (!rec || !IsWindow(Wnd)) return;
  TBitmap32& buf = *rec->hBit;
  RECT wr;
  GetWindowRect(Wnd, wr);
  // Scroll bands of a menu taller than the work area, drawn over the items they cover.
  TRect up, down;
  bool canUp = false, canDown = false;
  TMenuLoop* loop = TMenuLoop::Current();
  if (loop && loop->GetScrollBands(Wnd, up, down, canUp, canDown)) {
    POINT org{0, 0};
    ClientToScreen(Wnd, org);
    const int dx = org.X - wr.Left, dy = org.Y - wr.Top;
    const TColor32 on = Color32(kSelectionColor), off = Color32(kDisabledTextColor);
    for (int i = 0; i < 2; ++i) {
      const TRect band = (i == 0 ? up : down).Offsetted(dx, dy);
      PaintMenuItemBg(*rec, band);
      const double cx = (band.Left + band.Right) / 2.0, cy = (band.Top + band.Bottom) / 2.0;
      const double a = MenuScaledPixels(4), d = i == 0 ? -1.0 : 1.0;
      PolygonFS(buf, {{cx - a, cy - d * a / 2}, {cx + a, cy - d * a / 2}, {cx, cy + d * a / 2}},
                (i == 0 ? canUp : canDown) ? on : off);
    }
  }
  const int w = buf.GetWidth(), h = buf.GetHeight();
  TBitmap32* out = rec->PushBitmap ? GetBitmap32(rec->PushBitmap) : nullptr;
  if (!out || out->GetWidth() != w || out->GetHeight() != h) {
    if (rec->PushDC) DeleteDC(rec->PushDC);
    if (rec->PushBitmap) DeleteObject(rec->PushBitmap);
    rec->PushBitmap = CreateBitmap32(w, h);
    rec->PushDC = CreateCompatibleDC(nullptr);
    SelectObject(rec->PushDC, rec->PushBitmap);
    out = GetBitmap32(rec->PushBitmap);
    if (!out) return;
  }
  // The window system takes premultiplied pixels.
  for (int y = 0; y < h; ++y) {
    const TColor32* in = buf.GetScanLine(y);
    TColor32* o = out->GetScanLine(y);
    for (int x = 0; x < w; ++x) o[x] = Premultiply(in[x]);
  }
  POINT pos{wr.Left, wr.Top}, src{0, 0};
  SIZE size{w, h};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(Wnd, nullptr, &pos, &size, rec->PushDC, &src, 0, &blend, ULW_ALPHA);
  std::erase(LayeredAtCreation(), Wnd);
}

// ---- published properties -------------------------------------------------------------------

KW_PUBLISHED(TKwSkinMenu, TComponent) {
  using M = TKwSkinMenu;
  Property("About", &M::GetAbout, &M::SetAbout).Stored(false);
  Property("Font", &M::GetFont, &M::SetFont);
  Property("HotFont", &M::GetHotFont, &M::SetHotFont);
  ColorProperty("LineColor", &M::GetLineColor, &M::SetLineColor).Default(12895428);
  Property("Menu_bk", &M::GetMenu_bk, &M::SetMenu_bk).NoDefault();
  Property("Menu_hilight", &M::GetMenu_hilight, &M::SetMenu_hilight).NoDefault();
  Property("Menu_Check", &M::GetMenu_Check, &M::SetMenu_Check).NoDefault();
  Property("Menu_Radio", &M::GetMenu_Radio, &M::SetMenu_Radio).NoDefault();
  Property("Menu_SubArrow", &M::GetMenu_SubArrow, &M::SetMenu_SubArrow).NoDefault();
  Property("BorderOffset", &M::GetBorderOffset, &M::SetBorderOffset).Default(6);
  Property("BorderWidth", &M::GetBorderWidth, &M::SetBorderWidth).Default(0);
  Property("GlyphBarWidth", &M::GetGlyphBarWidth, &M::SetGlyphBarWidth).Default(31);
}

}  // namespace kw
