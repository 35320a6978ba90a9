// Sections: layout | settings and records | the bar | menu button | registration.
#include "src/forms/uKwSkinMainMenu.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinForm.h"
#include "src/popups/uKwPopupListEx.h"
#include "src/popups/uKwSkinMenu.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- layout --------------------------------------------------------------------------------

std::vector<int> KwMainMenuLayout(int First, int Space, const std::vector<int>& Widths) {
  // Gives each button's left edge: with First 5, Space 8 and widths {40, 60, 30}, the result is
  // {5, 53, 121}. Empty widths give an empty result.
  std::vector<int> out;
  out.reserve(Widths.size());
  int x = First;
  for (int w : Widths) {
    out.push_back(x);
    x += w + Space;
  }
  return out;
}

// ---- settings and records ------------------------------------------------------------------

TKwSkinMainMenu::TKwSkinMainMenu(TKwSkinForm* KwSkinForm)
    : FFont(std::make_unique<TFont>()),
      FPos(std::make_unique<TNCCtrlPos>(KwSkinForm ? KwSkinForm->GetDestForm() : nullptr)),
      FPictures(std::make_unique<TPngPictures>()),
      FKwSkinForm(KwSkinForm) {
  // Defaults to a 5-pixel offset, with picture slots 0, 1 and 2 for the normal, hot and pressed
  // states.
  FPos->SetXValue(5);
  FPos->SetYValue(5);
  FPictures->SetCount(3);
  FPictures->SetNormal(0);
  FPictures->SetHot(1);
  FPictures->SetPressed(2);
  FPictures->SetImage("KwSkinFlatBtn");
  FPictures->SetActive(true);
}

TKwSkinMainMenu::~TKwSkinMainMenu() {
  // Gives back the single popup-list hook that SetMainMenu took.
  if (FHooked) TryUnHookPopupList();
  // Detaches the buttons without deleting them; they remain with the form that owns them.
  ClearListItem(false);
}

void TKwSkinMainMenu::Assign(TPersistent* Source) {
  // Any source that is not a menu-bar settings object falls through to the base Assign.
  auto* s = dynamic_cast<TKwSkinMainMenu*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  SetMainMenu(s->FMainMenu);
  FMenuSkin = s->FMenuSkin;
  SetFont(s->FFont.get());
  SetPos(s->FPos.get());
  SetPictures(s->FPictures.get());
  FHotColor = s->FHotColor;
  FPressColor = s->FPressColor;
  SetSpace(s->FSpace);
}

void TKwSkinMainMenu::SetMainMenu(TMainMenu* Value) {
  if (FMainMenu == Value) return;
  // Moves the free notification to the new menu, so the form hears when that menu is freed.
  if (FMainMenu && FKwSkinForm) FMainMenu->RemoveFreeNotification(FKwSkinForm);
  FMainMenu = Value;
  if (FMainMenu && FKwSkinForm) FMainMenu->FreeNotification(FKwSkinForm);
  // One replacement of the popup list per settings object, however often the menu changes:
  // the destructor gives back exactly what was taken.
  const bool designing = FKwSkinForm && FKwSkinForm->GetComponentState().Contains(csDesigning);
  // Never hooks at design time; FHooked ensures the hook is taken at most once.
  if (FMainMenu && !designing && !FHooked) {
    FHooked = true;
    HookPopupList();
  }
  Refresh();
}

void TKwSkinMainMenu::SetFont(TFont* Value) {
  // The font, position and pictures are copied into this object's own instances; null or self is
  // ignored.
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}
void TKwSkinMainMenu::SetPos(TNCCtrlPos* Value) {
  if (Value && Value != FPos.get()) FPos->Assign(Value);
}
void TKwSkinMainMenu::SetPictures(TPngPictures* Value) {
  if (Value && Value != FPictures.get()) FPictures->Assign(Value);
}

void TKwSkinMainMenu::SetSpace(int Value) {
  if (FSpace == Value) return;
  FSpace = Value;
  Refresh();
}

void TKwSkinMainMenu::Refresh() {
  Reset();
  // Repaints only once the form has a window handle.
  if (FKwSkinForm && FKwSkinForm->GetDestForm() && FKwSkinForm->GetDestForm()->HandleAllocated())
    FKwSkinForm->InvalidateNC();
}

void TKwSkinMainMenu::ComponentRemoved(TComponent* AComponent) {
  // Losing the skin only drops the pointer; losing the menu also removes the buttons, because they
  // show its items.
  if (AComponent == FMenuSkin) FMenuSkin = nullptr;
  if (AComponent == FMainMenu) {
    FMainMenu = nullptr;
    // The buttons show items that no longer exist.
    Reset();
    ClearListItem(true);
  }
}

TMenuItem* TKwSkinMainMenu::CloneMenuItem(TMenuItem* Item) {
  // Each clone is ownerless and carries its children, cloned recursively, so the popup holds a
  // full deep copy of the subtree.
  auto* m = new TMenuItem(nullptr);
  m->SetCaption(Item->GetCaption());
  m->SetShortCut(Item->GetShortCut());
  m->SetChecked(Item->GetChecked());
  // The suffix keeps a clone's name apart from the source item's name.
  if (!Item->GetName().empty()) m->SetName(Item->GetName() + "Copy");
  m->SetOnClick(Item->GetOnClick());
  m->SetEnabled(Item->GetEnabled());
  m->SetImageIndex(Item->GetImageIndex());
  m->SetGroupIndex(Item->GetGroupIndex());
  m->SetAutoCheck(Item->GetAutoCheck());
  m->SetVisible(Item->GetVisible());
  m->SetRadioItem(Item->GetRadioItem());
  m->SetTag(Item->GetTag());
  m->SetHint(Item->GetHint());
  if (Item->HasBitmap()) m->SetBitmap(Item->GetBitmap());
  if (FMenuSkin) FMenuSkin->DrawMenuItem(m);
  for (int i = 0; i < Item->GetCount(); ++i) m->Add(CloneMenuItem(Item->GetItem(i)));
  return m;
}

void TKwSkinMainMenu::Build() {
  // FDone makes this run once, until something clears it.
  if (FDone) return;
  FDone = true;
  ClearListItem(true);
  if (!FMainMenu) return;
  TMenuItem* root = FMainMenu->GetItems();
  for (int i = 0; i < root->GetCount(); ++i) {
    TMenuItem* top = root->GetItem(i);
    // Hidden top-level items get no record, so they also get no button.
    if (!top->GetVisible()) continue;
    auto d = std::make_unique<TKwMainMenuData>();
    d->PopupMenu = std::make_unique<TPopupMenu>(nullptr);
    d->PopupMenu->SetImages(FMainMenu->GetImages());
    d->PopupMenu->SetOwnerDraw(FMenuSkin != nullptr);
    // A top item without children leaves an empty popup, which turns its button into a plain click
    // button.
    for (int k = 0; k < top->GetCount(); ++k) d->PopupMenu->GetItems()->Add(CloneMenuItem(top->GetItem(k)));
    d->Caption = top->GetCaption();
    d->Enabled = top->GetEnabled();
    d->OnClick = top->GetOnClick();
    FList.push_back(std::move(d));
  }
}

void TKwSkinMainMenu::ClearListItem(bool Remove) {
  // Every button is detached before it is deleted: with its back-pointer already null, its
  // destructor skips ButtonGone and does not touch FList during this loop.
  for (std::size_t i = FList.size(); i-- > 0;) {
    TKwMainMenuData& d = *FList[i];
    d.Caption.clear();
    TKwSkinNCMenuItem* b = d.NCMenuItem;
    d.NCMenuItem = nullptr;
    if (b) {
      // The button must not reach back into a record or settings object that are gone.
      b->FMenuData = nullptr;
      b->FKwSkinMainMenu = nullptr;
      if (Remove) {
        b->RemoveSelf();
        delete b;
      }
    }
    d.PopupMenu.reset();
  }
  FList.clear();
  // The open and queued buttons are forgotten, since they may just have been deleted.
  FLastFocusMenu = FNextFocusMenu = nullptr;
}

void TKwSkinMainMenu::CreateButtons() {
  TCustomForm* f = FKwSkinForm ? FKwSkinForm->GetDestForm() : nullptr;
  // Runs only when the form, the menu and an unbuilt list are all present; Build then sets FDone,
  // so buttons are created once.
  if (!f || !FMainMenu || FDone) return;
  Build();
  int x = FPos->GetXValue();
  for (auto& d : FList) {
    auto* b = new TKwSkinNCMenuItem(f, this, d.get());
    b->SetGroupIndex(99);
    b->GetPos()->SetAlign(FPos->GetAlign());
    b->GetPos()->SetXValue(x);
    b->GetPos()->SetYValue(FPos->GetYValue());
    // Advances by each measured width plus FSpace, the same spacing KwMainMenuLayout computes.
    x += b->GetPos()->GetWidth() + FSpace;
  }
}

// ---- the bar -------------------------------------------------------------------------------

void TKwSkinMainMenu::ButtonGone(TKwSkinNCMenuItem* Item) {
  // Called from a button's destructor, so no pointer to it survives.
  if (FLastFocusMenu == Item) FLastFocusMenu = nullptr;
  if (FNextFocusMenu == Item) FNextFocusMenu = nullptr;
  for (auto& d : FList)
    if (d->NCMenuItem == Item) d->NCMenuItem = nullptr;
}

void TKwSkinMainMenu::MenuClosed() {
  if (!FMainMenu || !FLastFocusMenu) return;
  TKwSkinNCMenuItem* open = FLastFocusMenu;
  FLastFocusMenu = nullptr;
  // Raises the button whose popup just closed.
  open->SetDown(false);
  // A button queued by SwitchTo is opened after a 20 ms timer on the form, not inside the closing
  // popup's return path.
  if (FNextFocusMenu && FKwSkinForm && FKwSkinForm->GetDestForm() && FKwSkinForm->GetDestForm()->HandleAllocated())
    SetTimer(FKwSkinForm->GetDestForm()->GetHandle(), KwMainMenuTimerID, 20, nullptr);
}

void TKwSkinMainMenu::OpenNext() {
  TKwSkinNCMenuItem* next = FNextFocusMenu;
  const bool keyboard = FNextByKeyboard;
  // The queue is cleared before anything opens, so a nested open cannot repeat it.
  FNextFocusMenu = nullptr;
  FNextByKeyboard = false;
  // Does nothing while another popup is still open.
  if (!next || FLastFocusMenu) return;
  if (keyboard && next->HasPopupItems())
    next->OpenPopup(true);
  else
    next->Click();
}

void TKwSkinMainMenu::SwitchTo(TKwSkinNCMenuItem* Item, bool ByKeyboard) {
  FNextFocusMenu = Item;
  FNextByKeyboard = ByKeyboard;
  // Cancelling the running menu loop makes Popup return, and MenuClosed then arms the timer for
  // the queued button.
  if (TMenuLoop* l = TMenuLoop::Current()) l->Cancel();
}

bool TKwSkinMainMenu::DoAccelerator(char32_t Ch) {
  // Only characters 1 to 127 are matched, lowercased before the comparison.
  if (!FMainMenu || Ch == 0 || Ch >= 0x80) return false;
  const char32_t key = static_cast<char32_t>(std::tolower(static_cast<int>(Ch)));
  for (auto& d : FList) {
    TKwSkinNCMenuItem* b = d->NCMenuItem;
    if (!b || !b->GetVisible() || !b->GetEnabled() || GetHotkey(d->Caption) != key) continue;
    // One popup at a time: the first button with the key opens, as on a menu bar.
    if (b->HasPopupItems())
      b->OpenPopup(true);
    else
      b->Click();
    return true;
  }
  return false;
}

bool TKwSkinMainMenu::OpenFirst() {
  // Refuses while a popup is open; otherwise opens the first visible, enabled button that has
  // subitems.
  if (!FMainMenu || FLastFocusMenu) return false;
  for (auto& d : FList) {
    TKwSkinNCMenuItem* b = d->NCMenuItem;
    if (!b || !b->GetVisible() || !b->GetEnabled() || !b->HasPopupItems()) continue;
    b->OpenPopup(true);
    return true;
  }
  return false;
}

void TKwSkinMainMenu::Walk(int Direction) {
  if (!FLastFocusMenu || FList.empty()) return;
  const int n = static_cast<int>(FList.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (FList[i]->NCMenuItem == FLastFocusMenu) at = i;
  if (at < 0) return;
  for (int k = 1; k < n; ++k) {
    // Wraps in both directions: with 4 buttons, at 0 and Direction -1, k 1 gives ((−1 % 4) + 4) %
    // 4 = 3. Because k stays below n, the open button itself is never chosen.
    TKwSkinNCMenuItem* b = FList[((at + Direction * k) % n + n) % n]->NCMenuItem;
    if (b && b->GetVisible() && b->GetEnabled() && b->HasPopupItems()) {
      SwitchTo(b, true);
      return;
    }
  }
}

// ---- menu button ---------------------------------------------------------------------------

namespace {
constexpr unsigned kCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
constexpr TColor kDisabledCaption = 13092292;

// The menu font at 96 pixels per inch (the stored size) or at the form's.
void MenuFont(const TKwSkinMainMenu* Menu, const TControl* Scaled, TFont& Out) {
  Out.Assign(Menu->GetFont());
  // The stored size is read at 96 pixels per inch, then rescaled to Scaled's DPI when a control is
  // given.
  Out.SetPixelsPerInch(96);
  if (Scaled) SetDPIScaledFont(Scaled, &Out);
}
}  // namespace

TKwSkinNCMenuItem::TKwSkinNCMenuItem(TComponent* AOwner, TKwSkinMainMenu* KwSkinMainMenu, PKwMainMenuData MenuData)
    : TKwSkinNCButton(AOwner), FMenuData(MenuData), FKwSkinMainMenu(KwSkinMainMenu) {
  GetPicture()->SetActive(false);
  SetEnabled(MenuData->Enabled);
  // Links the record to this button, so the bar can find it for accelerators and walking.
  MenuData->NCMenuItem = this;
  ResetItemSize();
}

TKwSkinNCMenuItem::~TKwSkinNCMenuItem() {
  if (FKwSkinMainMenu) FKwSkinMainMenu->ButtonGone(this);
}

void TKwSkinNCMenuItem::ResetItemSize() {
  if (!FKwSkinMainMenu || !FMenuData) return;
  TFont f;
  // Measured unscaled at 96 pixels per inch.
  MenuFont(FKwSkinMainMenu, nullptr, f);
  TRect r{0, 0, 0, 0};
  CanvasDrawText(nullptr, f, FMenuData->Caption, r, kCaptionFlags | DT_CALCRECT, 0, std::nullopt);
  // A caption measuring 30 x 15 gives a 34 x 19 button, with 2 pixels of padding on each side.
  GetPos()->SetWidth(r.Width() + 4);
  GetPos()->SetHeight(r.Height() + 4);
}

int TKwSkinNCMenuItem::GetWidth() const { return GetPos()->GetDisplayWidth(); }
int TKwSkinNCMenuItem::GetHeight() const { return GetPos()->GetDisplayHeight(); }

void TKwSkinNCMenuItem::DPIChanged() {
  TKwSkinNCButton::DPIChanged();
  ResetItemSize();
}

bool TKwSkinNCMenuItem::HasPopupItems() const {
  return FMenuData && FMenuData->PopupMenu && FMenuData->PopupMenu->GetItems()->GetCount() > 0;
}

bool TKwSkinNCMenuItem::IsOpen() const { return FKwSkinMainMenu && FKwSkinMainMenu->GetLastFocusMenu() == this; }

TRect TKwSkinNCMenuItem::ScreenRect() const {
  RECT w{};
  // Without a handle the offset stays zero, and the rectangle is left window-relative.
  if (FForm && FForm->HandleAllocated()) GetWindowRect(FForm->GetHandle(), w);
  return GetRect().Offsetted(w.Left, w.Top);
}

TRect TKwSkinNCMenuItem::GetNCRect() const {
  // Grows the same scaled 2 pixels vertically as the highlight Paint draws.
  const int grow = FForm ? GetDPIScaledPixels(FForm, 2) : 2;
  return GetRect().Inflated(0, grow);
}

void TKwSkinNCMenuItem::Paint(TBitmap32* Canvas) {
  // No state picture and no maximized shift: the bar keeps its place.
  if (!Canvas || !FForm || !FMenuData || !FMenuData->PopupMenu || !FKwSkinMainMenu) return;
  if (GetComponentState().Contains(csDestroying)) return;
  const int x = GetPos()->GetX(), y = GetPos()->GetY();
  TRect r{x, y, x + GetWidth(), y + GetHeight()};
  const int grow = GetDPIScaledPixels(FForm, 2);
  const bool hot = GetState() == nbsHot, pressed = GetState() == nbsPressed || GetDown();
  if ((hot || pressed) && GetEnabled()) {
    const TColor c = ColorToRGB(pressed ? FKwSkinMainMenu->GetPressColor() : FKwSkinMainMenu->GetHotColor());
    // The hot or pressed colour is filled at alpha 0x80 over the button, grown vertically by the
    // scaled 2 pixels.
    Canvas->FillRectTS(TRect(r.Left, r.Top - grow, r.Right, r.Bottom + grow), (Color32(c) & 0x00FFFFFFu) | 0x80000000u);
  }
  TFont f;
  MenuFont(FKwSkinMainMenu, FForm, f);
  const TColor color = GetEnabled() ? ColorToRGB(f.GetColor()) : kDisabledCaption;
  TRect tr = r.Offsetted(0, -1);
  CanvasDrawText(Canvas, f, FMenuData->Caption, tr, kCaptionFlags, Color32(color), std::nullopt);
}

void TKwSkinNCMenuItem::NCMouseMove(const TPoint& CursorPos) {
  // The shared timer keeps the hover state while a popup's menu loop holds the pointer; the
  // form's moves set it at once, so that a press right after reaching a button is its own.
  (void)CursorPos;
  // The hover state is read from the real cursor position, not from the position passed in.
  UpdateHover();
}

void TKwSkinNCMenuItem::DoTimer(TObject* Sender) {
  TKwSkinNCCtrlBase::DoTimer(Sender);
  UpdateHover();
}

void TKwSkinNCMenuItem::UpdateHover() {
  if (GetComponentState().Contains(csDesigning) || !FForm || !FForm->HandleAllocated()) return;
  try {
    POINT p;
    GetCursorPos(p);
    const HWND under = WindowFromPoint(p);
    // Only a cursor directly over the form's own window counts. Any window covering the form ends
    // the hover.
    if (under == FForm->GetHandle()) {
      RECT w;
      GetWindowRect(FForm->GetHandle(), w);
      // The button rectangle is window-relative, so the cursor is converted by the window's
      // top-left.
      const bool in = GetRect().Contains(TPoint{p.X - w.Left, p.Y - w.Top});
      if (in) MouseMove();
      // Enter and leave fire only when the state changes; MouseMove fires on every check while
      // inside.
      if (in != FMouseEnter) {
        FMouseEnter = in;
        if (in)
          MouseEnter();
        else
          MouseLeave();
      }
    } else if (FMouseEnter) {
      FMouseEnter = false;
      MouseLeave();
    }
  } catch (const std::exception&) {
  }
}

void TKwSkinNCMenuItem::MouseEnter() {
  TKwSkinNCButton::MouseEnter();
  if (!FKwSkinMainMenu || !GetVisible() || !GetEnabled()) return;
  TKwSkinNCMenuItem* open = FKwSkinMainMenu->GetLastFocusMenu();
  if (!open || open == this || !HasPopupItems()) return;
  // A neighbour of the open button: it opens once the open popup has closed. A button
  // scrolled out above the window does not take over.
  if (GetRect().Bottom - 2 > 5) FKwSkinMainMenu->SwitchTo(this, false);
}

void TKwSkinNCMenuItem::MouseLeave() { TKwSkinNCButton::MouseLeave(); }

void TKwSkinNCMenuItem::OpenPopup(bool ByKeyboard) {
  if (!FKwSkinMainMenu || !HasPopupItems() || !GetVisible() || !GetEnabled()) return;
  // Explicit open state: a button whose popup runs does not open it again.
  if (IsOpen() || TMenuLoop::Current()) return;
  TKwSkinMainMenu* bar = FKwSkinMainMenu;
  TPopupMenu* popup = FMenuData->PopupMenu.get();
  // The open state is set before Popup, which returns only after its menu loop ends.
  bar->FNextFocusMenu = nullptr;
  bar->FLastFocusMenu = this;
  SetDown(true);
  const TRect sr = ScreenRect();
  TKwSkinMenu* skin = bar->GetMenuSkin();
  // With a skin, the popup moves left by the skin's border offset. Without one, it drops one pixel
  // lower.
  const int px = sr.Left - (skin ? skin->GetBorderOffset() : 0);
  const int py = sr.Top + GetHeight() + (skin ? 0 : 1);
  // The button is the popup's anchor: the menu drops down from it, and a press on it while
  // the menu runs only closes the menu.
  popup->SetPopupAnchor(TRect(sr.Left, sr.Top, sr.Right, py));
  popup->SetOnWalk([bar](TObject*, int Dir) { bar->Walk(Dir); });
  popup->SetSelectFirst(ByKeyboard);
  // If the button is destroyed during the menu loop, the expired flag stops any access to its
  // members afterwards.
  std::weak_ptr<bool> alive = FAlive;
  popup->Popup(px, py);
  if (alive.expired() || !FKwSkinMainMenu) return;
  FKwSkinMainMenu->MenuClosed();
  // The press that opened the popup was released inside the menu loop.
  EndPress();
}

void TKwSkinNCMenuItem::LMouseDown() {
  if (!FMenuData || !FMenuData->PopupMenu) return;
  // Subitems decide the kind of button: without them, the press waits for release and Click; with
  // them, the popup opens on the press.
  if (!HasPopupItems()) {
    // A top-level item without subitems is a plain button: the release clicks it.
    TKwSkinNCButton::LMouseDown();
    return;
  }
  if (!GetVisible() || !GetEnabled()) return;
  TKwSkinNCButton::LMouseDown();
  OpenPopup(false);
}

void TKwSkinNCMenuItem::LMouseUp() {
  // The base release may run a click handler that destroys this button, so the state is reset only
  // while it is still alive.
  std::weak_ptr<bool> alive = FAlive;
  TKwSkinNCButton::LMouseUp();
  // A bar button does not stay down once its click ran.
  if (!alive.expired() && !IsOpen()) SetDown(false);
}

void TKwSkinNCMenuItem::Click() {
  if (!GetVisible() || !GetEnabled() || !FMenuData) return;
  if (HasPopupItems()) {
    OpenPopup(false);
    return;
  }
  // The handler is copied before the call, so it runs as captured even if the handler changes the
  // record or frees the button.
  const TNotifyEvent handler = FMenuData->OnClick;
  std::weak_ptr<bool> alive = FAlive;
  if (handler) handler(this);
  if (!alive.expired()) TKwSkinNCButton::Click();
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinMainMenu, TPersistent) {
  using P = TKwSkinMainMenu;
  // MainMenu and Space go through setters that refresh the bar, so streamed values take effect as
  // direct sets do.
  Property("MainMenu", &P::GetMainMenu, &P::SetMainMenu);
  Property("MenuSkin", &P::GetMenuSkin, &P::SetMenuSkin);
  Property("Font", &P::GetFont, &P::SetFont);
  Property("Pos", &P::GetPos, &P::SetPos);
  Property("Pictures", &P::GetPictures, &P::SetPictures);
  ColorProperty("HotColor", &P::GetHotColor, &P::SetHotColor).Default(11463932);
  ColorProperty("PressColor", &P::GetPressColor, &P::SetPressColor).Default(8184058);
  Property("Space", &P::GetSpace, &P::SetSpace).Default(8);
}

}  // namespace kw
