// Menus: item tree | shortcuts | popup list | menu loop (windows, layout, painting, input).
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

// ---- shortcuts and captions -----------------------------------------------------------------

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // Key codes above one byte cannot be packed: the key occupies the low byte and the modifier
  // flags are OR-ed in above it, so a result of 0 means "no shortcut" (FindByShortCut treats 0
  // that way).
  if (Key & 0xFF00) return 0;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

std::string ShortCutToText(TShortCut Value) {
  // The low byte holds the virtual key; the modifier flags are read from the rest of the value
  // further down.
  const int key = Value & 0xFF;
  std::string name;
  // Digits and capital letters have virtual key codes equal to their ASCII characters, so the code
  // itself is the name; F1 to F24 follow as a contiguous range.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    name = std::string(1, static_cast<char>(key));
  else if (key >= VK_F1 && key <= VK_F1 + 23)
    name = "F" + std::to_string(key - VK_F1 + 1);
  else {
    // A key not named here makes the whole text empty, even when modifiers are set.
    switch (key) {
      case VK_BACK: name = "Backspace"; break;
      case VK_TAB: name = "Tab"; break;
      case VK_RETURN: name = "Enter"; break;
      case VK_ESCAPE: name = "Esc"; break;
      case VK_SPACE: name = "Space"; break;
      case VK_PRIOR: name = "PgUp"; break;
      case VK_NEXT: name = "PgDn"; break;
      case VK_END: name = "End"; break;
      case VK_HOME: name = "Home"; break;
      case VK_LEFT: name = "Left"; break;
      case VK_UP: name = "Up"; break;
      case VK_RIGHT: name = "Right"; break;
      case VK_DOWN: name = "Down"; break;
      case VK_INSERT: name = "Ins"; break;
      case VK_DELETE: name = "Del"; break;
      default: return {};
    }
  }
  std::string r;
  // Modifiers always come in the order Ctrl, Shift, Alt, whatever the bits: 'S' with scCtrl and
  // scShift gives "Ctrl+Shift+S".
  if (Value & scCtrl) r += "Ctrl+";
  if (Value & scShift) r += "Shift+";
  if (Value & scAlt) r += "Alt+";
  return r + name;
}

// Returns the lower-cased character after the first single '&'. A trailing '&' is never examined
// because the loop stops one short of the end. "R&&D &Tools" skips the "&&" pair and yields 't'. A
// non-ASCII byte after the '&' gives 0, so such items have no hotkey.
char32_t GetHotkey(const std::string& Caption) {
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    const auto c = static_cast<unsigned char>(Caption[i + 1]);
    // Lower-casing here matches HandleChar, which lower-cases the typed character before
    // comparing.
    return c < 0x80 ? static_cast<char32_t>(std::tolower(c)) : 0;
  }
  return 0;
}

// Removes each single '&' and turns "&&" into one '&': "R&&D &Tools" gives "R&D Tools". A lone
// trailing '&' is dropped. The result is what Layout measures, while Paint draws the raw caption
// with prefix processing.
std::string StripHotkey(const std::string& Caption) {
  std::string r;
  r.reserve(Caption.size());
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      // For "&&" the literal '&' is appended here. The index then moves to the second '&', which
      // is skipped by the check below.
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') r += '&';
      if (i + 1 < Caption.size())
        ++i;
      else
        continue;
      // The second '&' of a pair was already emitted above, so it must not be appended again.
      if (Caption[i] == '&') continue;
    }
    r += Caption[i];
  }
  return r;
}

// ---- menu action link -----------------------------------------------------------------------

class TMenuActionLink : public TActionLink {
 public:
  // Each setter below pushes a property from the action into the item through the item's own
  // setter, so a value that is unchanged fires no MenuChanged.
  explicit TMenuActionLink(TMenuItem* Item) : TActionLink(Item), FItem(Item) {}
  void SetCaption(const std::string& V) override { FItem->SetCaption(V); }
  void SetChecked(bool V) override { FItem->SetChecked(V); }
  void SetEnabled(bool V) override { FItem->SetEnabled(V); }
  void SetHint(const std::string& V) override { FItem->SetHint(V); }
  void SetImageIndex(int V) override { FItem->SetImageIndex(V); }
  void SetShortCut(std::uint16_t V) override { FItem->SetShortCut(V); }
  void SetVisible(bool V) override { FItem->SetVisible(V); }

 private:
  // The item owns this link through FActionLink, so the link never outlives its item.
  TMenuItem* FItem;
};

// ---- TMenuItem ------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Destroying comes first, then the running menu loop is told, so that it drops this item from its
// levels and choice before any member is torn down.
TMenuItem::~TMenuItem() {
  Destroying();
  if (TMenuLoop* l = TMenuLoop::Current()) l->ItemDestroyed(this);
  FActionLink.reset();
  // Sub-items belong to the tree: they go with it.
  while (!FItems.empty()) {
    TMenuItem* c = FItems.back();
    FItems.pop_back();
    // With the child's parent cleared, the child's destructor skips FParent->Remove, so FItems is
    // not searched or notified while this loop empties it.
    c->FParent = nullptr;
    delete c;
  }
  // Detaching from the parent removes this item from the parent's list and raises the menu's
  // OnChange.
  if (FParent) FParent->Remove(this);
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
}

TMenuItem* TMenuItem::GetItem(int Index) const {
  // Out-of-range indices throw EListError rather than returning null.
  if (Index < 0 || Index >= GetCount()) throw EListError(Format("Menu index out of range (%d)", Index));
  return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

// A null item is ignored. An item that already has a parent throws, so it must be Removed first.
// Index may equal GetCount(), which appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  if (Index < 0 || Index > GetCount()) throw EListError(Format("Menu index out of range (%d)", Index));
  // Walks from this item up to the root: if Item is this item or one of its ancestors, inserting
  // it would make a cycle in the tree.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation("Menu inserted into itself");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged();
}

// An item that is not a child is ignored. The child is only detached, not deleted; the caller owns
// it afterwards.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Delete(int Index) { Remove(GetItem(Index)); }

// Each delete runs the child's destructor, which removes the child from FItems through
// FParent->Remove; that is what shrinks the vector and ends this loop.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Returns -1 for an item that is not a direct child.
int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Only the root created by TMenu's constructor has FMenu set, so items in a detached tree report
// no menu.
TMenu* TMenuItem::GetMenu() const {
  const TMenuItem* p = this;
  while (p->FParent) p = p->FParent;
  return p->FMenu;
}

// Searches depth-first in tree order and returns the first match, so of two items sharing a
// shortcut the earlier one wins. Enabled and Visible are not checked here; IsShortCut does that.
TMenuItem* TMenuItem::FindByShortCut(TShortCut Value) {
  if (Value == 0) return nullptr;
  for (TMenuItem* c : FItems) {
    if (c->FShortCut == Value) return c;
    if (TMenuItem* r = c->FindByShortCut(Value)) return r;
  }
  return nullptr;
}

// Changes reach the owning TMenu's OnChange; items outside a menu notify nobody.
void TMenuItem::MenuChanged() {
  if (TMenu* m = GetMenu())
    if (m->FOnChange) m->FOnChange(m);
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged();
}

// Checking a radio item unchecks every sibling radio item with the same GroupIndex. The recursive
// calls pass false, so they never reach this branch again. Each of those calls raises its own
// MenuChanged.
void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value && FRadioItem && FParent)
    for (TMenuItem* s : FParent->FItems)
      if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->SetChecked(false);
  MenuChanged();
}

// Making an already checked item a radio item applies the group rule at once, so the outcome does
// not depend on whether Checked or RadioItem is set first.
void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (Value && FChecked && FParent)
    for (TMenuItem* s : FParent->FItems)
      if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->SetChecked(false);
  MenuChanged();
}

void TMenuItem::SetGroupIndex(std::uint8_t Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged();
}

// Siblings' flags are cleared directly, without their setters, so one notification covers the
// whole level.
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // One default item per menu level.
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged();
}

// Creates the bitmap on first access. Paint tests HasBitmap before calling this so that drawing
// does not create one.
TBitmap* TMenuItem::GetBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// nullptr drops the item's bitmap; otherwise Value's content is Assign-ed into the item's own
// bitmap and Value stays with the caller. Notifies even when nothing changed.
void TMenuItem::SetBitmap(TBitmap* Value) {
  if (!Value) {
    FBitmap.reset();
  } else {
    GetBitmap()->Assign(Value);
  }
  MenuChanged();
}

// A free notification is registered on the new list so that Notification can clear the pointer if
// the list is destroyed first.
void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  if (FSubMenuImages == Value) return;
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged();
}

// Starts at the parent, not the item: an item's SubMenuImages serve its descendants. The nearest
// ancestor with a list wins, then the menu's Images.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* m = GetMenu();
  return m ? m->GetImages() : nullptr;
}

TBasicAction* TMenuItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

// nullptr drops the link and unregisters from the old action. Otherwise the link is created on
// first use, and the free notification moves from the old action to the new one.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (FActionLink) {
      if (TBasicAction* a = FActionLink->GetAction()) a->RemoveFreeNotification(this);
      FActionLink.reset();
    }
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  if (TBasicAction* a = FActionLink->GetAction()) a->RemoveFreeNotification(this);
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
}

// Lets the action push its current state (Enabled, Checked, Caption and so on) into the item
// through the link's setters.
void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// A disabled item ignores the click. AutoCheck toggles only when no action is attached. OnClick
// takes precedence: the action executes only when there is no OnClick handler.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck && !(FActionLink && FActionLink->GetAction())) SetChecked(!FChecked);
  if (FOnClick) {
    FOnClick(this);
  } else if (FActionLink) {
    FActionLink->Execute(this);
  }
}

// Any of the three makes Layout call MeasureItem. Paint, however, hands drawing over only when
// OnAdvancedDrawItem is set.
bool TMenuItem::IsOwnerDraw() const {
  TMenu* m = GetMenu();
  return (m && m->GetOwnerDraw()) || FOnAdvancedDrawItem || FOnMeasureItem;
}

// Width and Height arrive holding Layout's defaults; a handler that leaves them alone keeps those
// defaults.
void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  if (FOnMeasureItem) FOnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
  (void)TopLevel;
  if (FOnAdvancedDrawItem) FOnAdvancedDrawItem(this, ACanvas, ARect, State);
}

// Top-level items report the TMenu as their parent rather than its internal root item.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// Detaching first keeps Insert's "inserted twice" check from throwing. A parent that is neither a
// menu nor an item leaves this item without a parent.
void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value))
    m->GetItems()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value))
    i->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  (void)Root;
  // Only direct children are reported; each child reports its own children in turn.
  for (TMenuItem* c : FItems) Proc(c);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSubMenuImages) FSubMenuImages = nullptr;
  // The action is going away, so the link is dropped without calling RemoveFreeNotification on it.
  if (FActionLink && AComponent == FActionLink->GetAction()) FActionLink.reset();
}

// ---- TMenu ----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  // Marks the root so that GetMenu, called from any descendant, finds this menu.
  FItems->FMenu = this;
  // Changes in the registered image list raise OnChange, just as item changes do.
  FImageChangeLink.SetOnChange([this](TObject*) {
    if (FOnChange) FOnChange(this);
  });
}

// Resetting the root deletes the whole item tree through TMenuItem's destructor.
TMenu::~TMenu() {
  Destroying();
  FItems.reset();
}

// The change link and free notification move from the old list to the new one, so a destroyed list
// is cleared through Notification.
void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(&FImageChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(&FImageChangeLink);
    FImages->FreeNotification(this);
  }
  if (FOnChange) FOnChange(this);
}

// The item's action is refreshed before the checks, so an action's Enabled state counts. An item
// is blocked if any ancestor is disabled or if any non-root ancestor is hidden; the root's own
// Visible is ignored. Returns true only when the item was clicked.
bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
  TMenuItem* item = FItems->FindByShortCut(ShortCut(Key, Shift));
  if (!item) return false;
  item->InitiateAction();
  for (TMenuItem* p = item; p; p = p->GetParent())
    if (!p->GetEnabled() || (!p->GetVisible() && p->GetParent())) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  FItems->GetChildren(Proc, Root);
}

// Clears the image list pointer when that list is destroyed, so it is never used afterwards.
void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
  }
}

// ---- TPopupMenu -----------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Clearing the shared flag tells a Popup call still on the stack that the menu is gone. Whatever
// menu loop is running is also cancelled.
TPopupMenu::~TPopupMenu() {
  Destroying();
  *FAlive = false;
  if (TMenuLoop* l = TMenuLoop::Current()) l->Cancel();
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  // Drops the reference to a destroyed popup component.
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  // A menu already running (this one or another) closes first; menus do not nest.
  if (TMenuLoop::Current()) return;
  // The point is stored before OnPopup, so the handler can read where the menu opens.
  FPopupPoint = {X, Y};
  // OnPopup runs before the action refresh, so items the handler adds are refreshed too.
  if (FOnPopup) FOnPopup(this);
  // Items tied to actions refresh their state before they are shown.
  std::function<void(TMenuItem*)> update = [&](TMenuItem* I) {
    for (int i = 0; i < I->GetCount(); ++i) {
      I->GetItem(i)->InitiateAction();
      update(I->GetItem(i));
    }
  };
  update(GetItems());
  // A copy of the shared flag keeps it alive even if the menu itself is freed while the loop runs.
  const std::shared_ptr<bool> alive = FAlive;
  TMenuItem* chosen = nullptr;
  // Anchor and select-first are one-shot: they are consumed and reset here, so a later Popup that
  // does not set them again opens plainly.
  const std::optional<TRect> anchor = FAnchor;
  FAnchor.reset();
  const bool selectFirst = FSelectFirst;
  FSelectFirst = false;
  {
    // The loop is scoped so that its destructor closes every menu window before OnClose and the
    // chosen item's Click run.
    TMenuLoop loop(this, GetItems());
    chosen = loop.Run({X, Y}, FAlignment, anchor ? &*anchor : nullptr, selectFirst);
  }
  // Something run by the loop (a timer, a message) may have freed the menu.
  if (!*alive) return;
  // OnClose runs before the chosen item's Click. The loop's ItemDestroyed clears a chosen item
  // that was freed while the menu was open.
  if (FOnClose) FOnClose(this);
  if (chosen) chosen->Click();
}

// ---- TPopupList -----------------------------------------------------------------------------

namespace {
constexpr const char* kPopupListClass = "KwPopupList";
// A function-local static, created on first use.
std::unique_ptr<TPopupList>& PopupListSlot() {
  static std::unique_ptr<TPopupList> list;
  return list;
}
// The window system the popup list's window belongs to; a new one (tests) needs a new window.
TWinSystem* gPopupListSystem = nullptr;
}  // namespace

TPopupList::TPopupList() = default;

// The handle is destroyed only while the window system that created it is still installed; in any
// other system it could name an unrelated window.
TPopupList::~TPopupList() {
  if (FWindow && WinSysInstalled() && &WinSys() == gPopupListSystem && IsWindow(FWindow)) DestroyWindow(FWindow);
}

// The object pointer lives in GWLP_USERDATA. Messages sent before GetWindow stores it get default
// handling.
LRESULT TPopupList::ListWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* self = reinterpret_cast<TPopupList*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(Wnd, Msg, W, L);
  TMessage m{Msg, W, L, 0};
  self->WndProc(m);
  return m.Result;
}

// The list window only receives the loop's WM_ENTERMENULOOP, WM_MENUSELECT and WM_EXITMENULOOP
// notifications; the base class gives them default processing.
void TPopupList::WndProc(TMessage& Message) {
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

HWND TPopupList::GetWindow() {
  // A handle from an earlier window system may name another window in this one: check it.
  if (FWindow && gPopupListSystem == &WinSys() && IsWindow(FWindow) && GetClassName(FWindow) == kPopupListClass &&
      GetWindowLongPtr(FWindow, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
    return FWindow;
  // The class is registered only once per window system, when it is not found.
  WNDCLASS wc;
  if (!GetClassInfo(kPopupListClass, wc)) {
    wc.lpfnWndProc = &TPopupList::ListWndProc;
    wc.lpszClassName = kPopupListClass;
    RegisterClass(wc);
  }
  // A zero-size popup that is never shown; it serves only as the owner and notification target of
  // menu windows.
  FWindow = CreateWindowEx(WS_EX_TOOLWINDOW, kPopupListClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
  SetWindowLongPtr(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Records which window system the handle belongs to, for the checks in GetWindow and in the
  // destructor.
  gPopupListSystem = &WinSys();
  return FWindow;
}

// Creates the shared list on first use, including after SetPopupList(nullptr).
TPopupList* GetPopupList() {
  auto& slot = PopupListSlot();
  if (!slot) slot = std::make_unique<TPopupList>();
  return slot.get();
}

// Swaps in a replacement list and hands back the old one, so the caller can restore it or let it
// be freed.
std::unique_ptr<TPopupList> SetPopupList(std::unique_ptr<TPopupList> List) {
  auto& slot = PopupListSlot();
  std::unique_ptr<TPopupList> old = std::move(slot);
  slot = std::move(List);
  return old;
}

// ---- menu loop ------------------------------------------------------------------------------

struct TMenuLoop::TLevel {
  // The item whose visible children this level shows.
  TMenuItem* Parent = nullptr;
  HWND Wnd = nullptr;
  std::vector<TMenuItem*> Items;   // the visible items
  std::vector<int> Tops, Heights;  // content coordinates
  // Width is the client width. ContentHeight covers all items plus both paddings. ViewHeight is
  // the client height actually shown, smaller than ContentHeight only when the level scrolls.
  int Width = 0, ContentHeight = 0, ViewHeight = 0;
  // Index into Items, or -1 when nothing is selected.
  int Selected = -1;
  // Offset of the view into the content, from 0 to ContentHeight minus the area between the arrow
  // bands.
  int ScrollPos = 0;
  // A scrollable level reserves ScrollHeight pixels at its top and bottom for the arrow bands.
  bool Scrollable = false;
  int ScrollDir = 0;  // pointer resting on an arrow: -1 up, 1 down
  int TextWidth = 0;
  int ShortCutWidth = 0;
  int Padding = TMenuMetrics::Padding;  // above the first and below the last item
};

namespace {
// At most one loop runs at a time: Run refuses to start while this is set, and the window
// procedure finds levels through it.
TMenuLoop* gCurrentLoop = nullptr;
// Timer ids are per level window: one delays opening a submenu, the other repeats scrolling.
constexpr UINT_PTR kSubmenuTimer = 1, kScrollTimer = 2;
constexpr TColor kMenuSurface = 0xFFFFFF;
constexpr TColor kMenuBorder = 0xD6CEC9;
constexpr TColor kMenuHighlight = 0xFDEEE6;  // the accent at 12% over white
constexpr TColor kMenuAccent = 0xED6F2F;
constexpr TColor kMenuText = 0x202020;
constexpr TColor kMenuTextDisabled = 0xA8A8A8;
constexpr TColor kMenuLine = 0xE8E5E3;

// Uses the work area of the monitor nearest to P, or the system work area when the monitor lookup
// fails.
TRect WorkAreaAt(TPoint P) {
  MONITORINFO mi;
  if (GetMonitorInfo(MonitorFromPoint(P, 2 /* nearest */), mi)) return mi.rcWork;
  RECT r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// Relies on the contiguous message ranges for client and non-client mouse messages; the wheel lies
// outside the first range.
bool IsMouseMsg(UINT M) {
  return (M >= WM_MOUSEMOVE && M <= WM_MBUTTONDBLCLK) || M == WM_MOUSEWHEEL ||
         (M >= WM_NCMOUSEMOVE && M <= WM_NCMBUTTONDBLCLK);
}
}  // namespace

// Menu windows look up their level through the running loop; messages that arrive with no loop, or
// for a window that is not yet a level, are handled without level state.
LRESULT MenuWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  TMenuLoop* loop = gCurrentLoop;
  TMenuLoop::TLevel* lv = loop ? loop->LevelOf(Wnd) : nullptr;
  switch (Msg) {
    case WM_NCCALCSIZE: {
      // A nonzero W means the parameter block form is used. Shrinking by Border on each side makes
      // the client area exactly Width by ViewHeight, matching OpenLevel's outer size.
      RECT& r = W ? reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0] : *reinterpret_cast<RECT*>(L);
      r.Inflate(-TMenuMetrics::Border, -TMenuMetrics::Border);
      return 0;
    }
    // The whole window counts as client, so presses on the border arrive as client mouse messages.
    case WM_NCHITTEST: return HTCLIENT;
    // Clicking a menu never activates it, so focus stays in the application window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCPAINT:
      if (lv) {
        HDC dc = GetWindowDC(Wnd);
        loop->PaintFrame(*lv, dc);
        ReleaseDC(Wnd, dc);
      }
      return 0;
    case WM_ERASEBKGND:
      if (lv) loop->EraseBackground(*lv, reinterpret_cast<HDC>(W));
      // Returning 1 tells the caller that the background is erased.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
      if (lv) loop->Paint(*lv, dc);
      EndPaint(Wnd, ps);
      return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT: {
      // Renders the menu into a given device context (whole window for WM_PRINT).
      HDC dc = reinterpret_cast<HDC>(W);
      if (!lv || !dc) return 0;
      // WM_PRINT covers the whole window, so client painting is shifted past the border through
      // the viewport origin. A WM_PRINTCLIENT DC already starts at the client area.
      const int b = Msg == WM_PRINT ? TMenuMetrics::Border : 0;
      if (Msg == WM_PRINT && (L & PRF_NONCLIENT)) loop->PaintFrame(*lv, dc);
      const int saved = SaveDC(dc);
      SetViewportOrgEx(dc, b, b, nullptr);
      // Erasing goes through WM_ERASEBKGND with the given DC, so it uses the same code as normal
      // erasing.
      if (Msg == WM_PRINTCLIENT || (L & PRF_ERASEBKGND)) SendMessage(Wnd, WM_ERASEBKGND, W, 0);
      if (Msg == WM_PRINTCLIENT || (L & PRF_CLIENT)) loop->Paint(*lv, dc);
      RestoreDC(dc, saved);
      return 0;
    }
    case WM_TIMER:
      if (lv) {
        // The level index is the position of this level in FLevels, which is needed by
        // OpenSubmenu.
        const int level = static_cast<int>(
            std::find_if(loop->FLevels.begin(), loop->FLevels.end(), [&](auto& p) { return p.get() == lv; }) -
            loop->FLevels.begin());
        if (W == kSubmenuTimer) {
          // The submenu timer is one-shot. OpenSubmenu then opens the selected item's submenu, or
          // just closes deeper levels when the selection has none.
          KillTimer(Wnd, kSubmenuTimer);
          loop->OpenSubmenu(level, false);
        } else if (W == kScrollTimer) {
          // The scroll timer repeats while the pointer rests on an arrow band, moving 24 pixels
          // per tick, and stops itself once ScrollDir is back to 0.
          if (lv->ScrollDir == 0)
            KillTimer(Wnd, kScrollTimer);
          else
            loop->Scroll(*lv, lv->ScrollDir * 24);
        }
      }
      return 0;
    case WM_CANCELMODE:
      // Losing mode cancels the menu with no choice.
      if (loop) loop->Cancel();
      return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the pointer: the menu cannot work without it.
      if (loop && !loop->FLevels.empty() && Wnd == loop->FLevels.front()->Wnd) loop->Cancel();
      return 0;
    default: return DefWindowProc(Wnd, Msg, W, L);
  }
}

// The loop only keeps the menu and root pointers; nothing opens until Run.
TMenuLoop::TMenuLoop(TMenu* Menu, TMenuItem* Root) : FMenu(Menu), FRoot(Root) {}

// Destroys any level windows that are still open.
TMenuLoop::~TMenuLoop() { CloseLevelsFrom(0); }

TMenuLoop* TMenuLoop::Current() { return gCurrentLoop; }

void TMenuLoop::Cancel() {
  // After the loop ended (closing windows releases the pointer) the choice stands.
  if (FDone) return;
  // A cancel clears the choice. Once Choose or Run has set FDone it is ignored; Run sets FDone
  // before releasing capture for this reason.
  FChosen = nullptr;
  FDone = true;
}

// A choice naming the freed item is cleared. Any level that shows the item, or is opened from it,
// cancels the loop and removes the item so that painting never touches it. Selected resets because
// the indices shift.
void TMenuLoop::ItemDestroyed(TMenuItem* Item) {
  if (FChosen == Item) FChosen = nullptr;
  for (auto& l : FLevels) {
    if (!l) continue;
    if (l->Parent == Item || std::find(l->Items.begin(), l->Items.end(), Item) != l->Items.end()) {
      Cancel();
      // The level must not draw or report it any more.
      l->Items.erase(std::remove(l->Items.begin(), l->Items.end(), Item), l->Items.end());
      l->Selected = -1;
    }
  }
}

int TMenuLoop::GetLevelCount() const { return static_cast<int>(FLevels.size()); }
// at() throws for a level that is not open.
HWND TMenuLoop::GetLevelWindow(int Level) const { return FLevels.at(Level)->Wnd; }
TMenuItem* TMenuLoop::GetSelected(int Level) const {
  const TLevel& l = *FLevels.at(Level);
  return l.Selected >= 0 ? l.Items[l.Selected] : nullptr;
}

// Gives the arrow bands in client coordinates. Example with ScrollHeight 20, ViewHeight 400 and
// ContentHeight 600: the visible area is 360, so CanDown holds while ScrollPos is below 240.
bool TMenuLoop::GetScrollBands(HWND Wnd, TRect& Up, TRect& Down, bool& CanUp, bool& CanDown) {
  TLevel* l = LevelOf(Wnd);
  if (!l || !l->Scrollable) return false;
  const int h = TMenuMetrics::ScrollHeight;
  Up = {0, 0, l->Width, h};
  Down = {0, l->ViewHeight - h, l->Width, l->ViewHeight};
  CanUp = l->ScrollPos > 0;
  CanDown = l->ScrollPos < l->ContentHeight - (l->ViewHeight - 2 * h);
  return true;
}

// Linear search; there is one entry per open level.
TMenuLoop::TLevel* TMenuLoop::LevelOf(HWND Wnd) {
  for (auto& l : FLevels)
    if (l->Wnd == Wnd) return l.get();
  return nullptr;
}

// Rebuilds the level from scratch: visible items only, measured on a screen DC. Default items are
// measured bold because Paint draws them bold. Example: text 100 and shortcut 50 give GlyphWidth +
// 100 + 74 + ArrowWidth, with a minimum of 120.
void TMenuLoop::Layout(TLevel& L) {
  L.Items.clear();
  L.Tops.clear();
  L.Heights.clear();
  for (int i = 0; i < L.Parent->GetCount(); ++i)
    if (L.Parent->GetItem(i)->GetVisible()) L.Items.push_back(L.Parent->GetItem(i));
  TCanvas canvas;
  HDC dc = GetDC(nullptr);
  canvas.SetHandle(dc);
  int textW = 0, scW = 0;
  for (TMenuItem* it : L.Items) {
    if (it->IsLine()) continue;
    canvas.GetFont()->SetStyle(it->GetDefault() ? TFontStyles{fsBold} : TFontStyles{});
    textW = std::max(textW, canvas.TextWidth(StripHotkey(it->GetCaption())));
    if (it->GetShortCut()) scW = std::max(scW, canvas.TextWidth(ShortCutToText(it->GetShortCut())));
  }
  canvas.GetFont()->SetStyle(TFontStyles{});
  L.TextWidth = textW;
  L.ShortCutWidth = scW;
  int width = TMenuMetrics::GlyphWidth + textW + (scW ? 24 + scW : 0) + TMenuMetrics::ArrowWidth;
  width = std::max(width, 120);
  // Items that measure themselves bring their own margins, as a skin drawing the whole
  // window needs: the level then has no padding of its own.
  const bool selfMeasured = std::all_of(L.Items.begin(), L.Items.end(),
                                        [](TMenuItem* I) { return static_cast<bool>(I->GetOnMeasureItem()); });
  // Padding goes above the first item and below the last one.
  L.Padding = selfMeasured ? 0 : TMenuMetrics::Padding;
  int y = L.Padding;
  for (TMenuItem* it : L.Items) {
    // Owner-draw measuring may widen the whole level but never narrow it; a negative height
    // becomes 0.
    int w = width, h = it->IsLine() ? TMenuMetrics::LineHeight : TMenuMetrics::ItemHeight;
    if (it->IsOwnerDraw()) {
      it->MeasureItem(&canvas, w, h);
      width = std::max(width, w);
    }
    h = std::max(h, 0);
    L.Tops.push_back(y);
    L.Heights.push_back(h);
    y += h;
  }
  // The canvas lets go of the DC before it is released, so it does not keep a stale handle.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  L.Width = width;
  L.ContentHeight = y + L.Padding;
}

// Converts content coordinates to client coordinates by subtracting the scroll offset and skipping
// the top arrow band. Example: Tops 100 with ScrollPos 40 gives a top of 60 plus ScrollHeight.
TRect TMenuLoop::ItemRect(const TLevel& L, int Index) const {
  const int top = L.Tops[Index] - L.ScrollPos + (L.Scrollable ? TMenuMetrics::ScrollHeight : 0);
  return {0, top, L.Width, top + L.Heights[Index]};
}

// Points outside the client area, on an arrow band, or in the padding gaps give -1.
int TMenuLoop::ItemAt(TLevel& L, TPoint P) const {
  if (P.X < 0 || P.X >= L.Width || P.Y < 0 || P.Y >= L.ViewHeight) return -1;
  if (L.Scrollable && (P.Y < TMenuMetrics::ScrollHeight || P.Y >= L.ViewHeight - TMenuMetrics::ScrollHeight)) return -1;
  for (int i = 0; i < static_cast<int>(L.Items.size()); ++i)
    if (ItemRect(L, i).Contains(P)) return i;
  return -1;
}

// odHotLight is set only for an enabled selected item. Levels above the deepest one mark all items
// inactive except the selected one, whose submenu is open.
TOwnerDrawState TMenuLoop::StateOf(const TLevel& L, int Index) const {
  TMenuItem* it = L.Items[Index];
  TOwnerDrawState s;
  if (Index == L.Selected) s += odSelected;
  if (it->GetChecked()) s += odChecked;
  if (!it->GetEnabled()) {
    s += odDisabled;
    s += odGrayed;
  }
  if (it->GetDefault()) s += odDefault;
  if (Index == L.Selected && it->GetEnabled()) s += odHotLight;
  // Items of a level the keyboard is not in are drawn as inactive.
  if (&L != FLevels.back().get() && Index != L.Selected) s += odInactive;
  return s;
}

// An item without visible children opens nothing and leaves FLevels unchanged, so callers check
// the level count afterwards.
void TMenuLoop::OpenLevel(TMenuItem* Parent, TPoint At, TPopupAlignment Alignment, const TRect* Exclude) {
  auto lv = std::make_unique<TLevel>();
  lv->Parent = Parent;
  Layout(*lv);
  if (lv->Items.empty()) return;
  WNDCLASS wc;
  // The menu window class, with its drop shadow, is registered once.
  if (!GetClassInfo(kMenuWindowClass, wc)) {
    wc.lpfnWndProc = &MenuWndProc;
    wc.lpszClassName = kMenuWindowClass;
    wc.style = CS_DROPSHADOW;
    RegisterClass(wc);
  }
  const int b = TMenuMetrics::Border;
  const TRect work = WorkAreaAt(At);
  // The outer size is the client size plus the border on both sides, mirroring WM_NCCALCSIZE.
  int outerW = lv->Width + 2 * b, outerH = lv->ContentHeight + 2 * b;
  lv->ViewHeight = lv->ContentHeight;
  // A level taller than the work area takes the whole height and scrolls.
  if (outerH > work.Height()) {
    lv->Scrollable = true;
    outerH = work.Height();
    lv->ViewHeight = outerH - 2 * b;
  }
  int x = At.X, y = At.Y;
  if (Exclude) {
    // A submenu sits right of its item, or left of the parent menu when there is no room.
    x = Exclude->Right - 2;
    y = At.Y - lv->Padding - b;
    // With no room on the right, the submenu flips to the left of the parent window.
    if (x + outerW > work.Right) x = Exclude->Left - outerW + 2;
  } else if (Alignment == paRight) {
    x -= outerW;
  } else if (Alignment == paCenter) {
    x -= outerW / 2;
  }
  // A popup that overflows on the right opens to the left of the point.
  if (!Exclude && x + outerW > work.Right) x = At.X - outerW;
  // Only the first level of an anchored popup is a drop-down. Example: with 200 pixels below, 500
  // above and a height of 300, the menu opens above at the anchor's top minus 300.
  if (!Exclude && FAnchor && FLevels.empty()) {
    // A drop-down sits below its control, or above it when only there it fits (or the
    // room is larger there); it never covers the control.
    const int below = work.Bottom - FAnchor->Bottom, above = FAnchor->Top - work.Top;
    y = FAnchor->Bottom;
    if (outerH > below && above > below) {
      y = FAnchor->Top - outerH;
      if (y < work.Top) {
        y = work.Top;
        // Not even the space above suffices, so the window shrinks to that space and scrolls.
        outerH = std::min(outerH, FAnchor->Top - work.Top);
      }
    } else if (outerH > below) {
      // Shrinks to the space below, keeping at least one client pixel inside the border.
      outerH = std::max(below, 2 * b + 1);
    }
    if (outerH - 2 * b < lv->ContentHeight) {
      lv->Scrollable = true;
      lv->ViewHeight = outerH - 2 * b;
    }
  } else if (y + outerH > work.Bottom) {
    // A submenu moves up to fit. A popup opens upward from the point, but not above the work area.
    y = Exclude ? work.Bottom - outerH : std::max(work.Top, At.Y - outerH);
  }
  // Final clamp into the work area; a window wider or taller than the area sticks to its left or
  // top edge.
  x = std::clamp(x, work.Left, std::max(work.Left, work.Right - outerW));
  y = std::clamp(y, work.Top, std::max(work.Top, work.Bottom - outerH));
  // Evaluated before the push, since the push makes FLevels non-empty.
  const bool dropDown = !Exclude && FAnchor && FLevels.empty();
  TLevel* raw = lv.get();
  FLevels.push_back(std::move(lv));
  // Created hidden and sized, then shown: a hook sees creation, position and size first.
  raw->Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuWindowClass, "", WS_POPUP, x, y,
                            outerW, outerH, FNotify);
  // Tags the window as a drop-down or popup menu, following the same test as the positioning
  // above.
  SetWindowKind(raw->Wnd, dropDown ? wkDropdownMenu : wkPopupMenu);
  // Shown topmost without activation, at the computed place and size.
  SetWindowPos(raw->Wnd, HWND_TOPMOST, x, y, outerW, outerH, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Closes from the deepest level up. Each level leaves FLevels before its window is destroyed, and
// its timers are killed, so messages sent during destruction cannot find it.
void TMenuLoop::CloseLevelsFrom(int Level) {
  while (static_cast<int>(FLevels.size()) > Level) {
    std::unique_ptr<TLevel> lv = std::move(FLevels.back());
    FLevels.pop_back();
    if (lv->Wnd && IsWindow(lv->Wnd)) {
      KillTimer(lv->Wnd, kSubmenuTimer);
      KillTimer(lv->Wnd, kScrollTimer);
      DestroyWindow(lv->Wnd);
    }
  }
}

// WM_MENUSELECT carries the item's index within its parent in the low word and the flags in the
// high word, with the level's parent item as lParam.
void TMenuLoop::SendSelect(TMenuItem* Item, int Level) {
  if (!FNotify) return;
  const TLevel& l = *FLevels[Level];
  UINT flags = MF_HILITE;
  if (Item->GetCount() > 0) flags |= MF_POPUP;
  if (!Item->GetEnabled()) flags |= MF_GRAYED | MF_DISABLED;
  if (Item->GetChecked()) flags |= MF_CHECKED;
  if (Item->IsLine()) flags |= MF_SEPARATOR;
  if (Item->IsOwnerDraw()) flags |= MF_OWNERDRAW;
  SendMessage(FNotify, WM_MENUSELECT, MAKEWPARAM(Item->GetMenuIndex(), static_cast<int>(flags)),
              reinterpret_cast<LPARAM>(l.Parent));
}

// Scrolls just enough to show the whole item. Example: area 300, ScrollPos 0, an item at top 320
// with height 30 gives pos 50.
void TMenuLoop::EnsureVisible(TLevel& L, int Index) {
  if (!L.Scrollable || Index < 0) return;
  const int area = L.ViewHeight - 2 * TMenuMetrics::ScrollHeight;
  int pos = L.ScrollPos;
  if (L.Tops[Index] < pos) pos = L.Tops[Index];
  if (L.Tops[Index] + L.Heights[Index] > pos + area) pos = L.Tops[Index] + L.Heights[Index] - area;
  if (pos != L.ScrollPos) Scroll(L, pos - L.ScrollPos);
}

// Clamps to between 0 and ContentHeight minus the area between the arrows, and repaints only on a
// real change.
void TMenuLoop::Scroll(TLevel& L, int Delta) {
  if (!L.Scrollable) return;
  const int area = L.ViewHeight - 2 * TMenuMetrics::ScrollHeight;
  const int pos = std::clamp(L.ScrollPos + Delta, 0, std::max(0, L.ContentHeight - area));
  if (pos == L.ScrollPos) return;
  L.ScrollPos = pos;
  InvalidateRect(L.Wnd, nullptr, TRUE);
}

// Reselecting the same index does nothing. Any pending submenu timer is dropped. Selection by
// mouse acts after the show delay; selection by keyboard closes deeper levels at once and never
// opens a submenu.
void TMenuLoop::Select(int Level, int Index, bool ByMouse) {
  TLevel& l = *FLevels[Level];
  if (l.Selected == Index) return;
  l.Selected = Index;
  KillTimer(l.Wnd, kSubmenuTimer);
  InvalidateRect(l.Wnd, nullptr, TRUE);
  if (Index >= 0) {
    EnsureVisible(l, Index);
    SendSelect(l.Items[Index], Level);
  }
  // By mouse, submenus follow after a pause (and a deeper open level closes then too).
  if (ByMouse) {
    const bool hasSub = Index >= 0 && l.Items[Index]->GetCount() > 0 && l.Items[Index]->GetEnabled();
    const bool deeper = static_cast<int>(FLevels.size()) > Level + 1;
    if (hasSub || deeper) SetTimer(l.Wnd, kSubmenuTimer, TMenuMetrics::ShowDelay, nullptr);
  } else {
    CloseLevelsFrom(Level + 1);
  }
}

// A submenu already open for the selected item stays open; otherwise deeper levels close. Only an
// enabled item with children opens a level, placed at the item's screen top (window top plus
// border plus the item's client top).
void TMenuLoop::OpenSubmenu(int Level, bool SelectFirst) {
  if (Level >= static_cast<int>(FLevels.size())) return;
  TLevel& l = *FLevels[Level];
  TMenuItem* item = l.Selected >= 0 ? l.Items[l.Selected] : nullptr;
  if (static_cast<int>(FLevels.size()) > Level + 1 && FLevels[Level + 1]->Parent == item) return;
  CloseLevelsFrom(Level + 1);
  if (!item || item->GetCount() == 0 || !item->GetEnabled()) return;
  RECT wr;
  GetWindowRect(l.Wnd, wr);
  const TRect ir = ItemRect(l, l.Selected);
  POINT at{wr.Right, wr.Top + TMenuMetrics::Border + ir.Top};
  OpenLevel(item, at, paLeft, &wr);
  // The first non-separator item is selected as if by keyboard, so no delay timer starts.
  if (SelectFirst && static_cast<int>(FLevels.size()) > Level + 1) {
    TLevel& sub = *FLevels[Level + 1];
    for (int i = 0; i < static_cast<int>(sub.Items.size()); ++i)
      if (!sub.Items[i]->IsLine()) {
        Select(Level + 1, i, false);
        break;
      }
  }
}

// Separators and disabled items are ignored. An item with children opens its submenu with the
// first item selected; a leaf ends the loop as the choice.
void TMenuLoop::Choose(int Level, int Index) {
  TMenuItem* item = FLevels[Level]->Items[Index];
  if (item->IsLine() || !item->GetEnabled()) return;
  if (item->GetCount() > 0) {
    Select(Level, Index, false);
    OpenSubmenu(Level, true);
    return;
  }
  FChosen = item;
  FDone = true;
}

// Client mouse messages are converted to screen coordinates; wheel and non-client messages already
// carry them.
void TMenuLoop::HandleMouse(const MSG& Msg) {
  POINT pt{GET_X_LPARAM(Msg.lParam), GET_Y_LPARAM(Msg.lParam)};
  if (Msg.message == WM_MOUSEWHEEL || (Msg.message >= WM_NCMOUSEMOVE && Msg.message <= WM_NCMBUTTONDBLCLK)) {
    // These carry screen coordinates.
  } else {
    ClientToScreen(Msg.hwnd, pt);
  }
  int level = -1;
  // Searched from the deepest level down, because submenus overlap their parents.
  for (int i = static_cast<int>(FLevels.size()) - 1; i >= 0; --i) {
    RECT r;
    GetWindowRect(FLevels[i]->Wnd, r);
    if (r.Contains(pt)) {
      level = i;
      break;
    }
  }
  const bool down = Msg.message == WM_LBUTTONDOWN || Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN ||
                    Msg.message == WM_NCLBUTTONDOWN || Msg.message == WM_NCRBUTTONDOWN ||
                    Msg.message == WM_NCMBUTTONDOWN;
  // Any press, or a release outside every level, ends the state of the press that opened the menu.
  if (down) FOpeningPress = false;
  if (level < 0 && (Msg.message == WM_LBUTTONUP || Msg.message == WM_RBUTTONUP)) FOpeningPress = false;
  if (level < 0) {
    if (down) {
      // A press outside closes the menu and still reaches the window under the pointer;
      // one on the control the menu drops down from only closes it (instead of reopening).
      MSG m = Msg;
      m.pt = pt;
      // Stored so that Run can re-deliver the press once the menu is closed. A press on the anchor
      // control only cancels, so the control does not reopen the menu.
      if (!FAnchor || !FAnchor->Contains(pt)) FPassOn = m;
      Cancel();
      return;
    }
    // Leaving every level stops arrow scrolling and clears the deepest level's selection.
    if (Msg.message == WM_MOUSEMOVE && !FLevels.empty()) {
      TLevel& last = *FLevels.back();
      last.ScrollDir = 0;
      if (last.Selected >= 0) Select(static_cast<int>(FLevels.size()) - 1, -1, true);
    }
    return;
  }
  TLevel& l = *FLevels[level];
  POINT cp = pt;
  ScreenToClient(l.Wnd, cp);
  if (Msg.message == WM_MOUSEWHEEL) {
    // One wheel notch of 120 scrolls one ItemHeight; integer division ignores partial deltas. A
    // delta of -240 scrolls two item heights down.
    Scroll(l, -GET_WHEEL_DELTA_WPARAM(Msg.wParam) / 120 * TMenuMetrics::ItemHeight);
    return;
  }
  // Scroll arrows: resting on one scrolls.
  if (l.Scrollable) {
    // Entering or leaving an arrow band starts or stops the repeating scroll timer.
    int dir = 0;
    if (cp.Y < TMenuMetrics::ScrollHeight)
      dir = -1;
    else if (cp.Y >= l.ViewHeight - TMenuMetrics::ScrollHeight)
      dir = 1;
    if (dir != l.ScrollDir) {
      l.ScrollDir = dir;
      if (dir)
        SetTimer(l.Wnd, kScrollTimer, TMenuMetrics::ScrollInterval, nullptr);
      else
        KillTimer(l.Wnd, kScrollTimer);
    }
  }
  const int index = ItemAt(l, cp);
  switch (Msg.message) {
    case WM_MOUSEMOVE:
      // Moving over a separator clears the selection; moving over padding or an arrow band keeps
      // it.
      if (index >= 0 && !l.Items[index]->IsLine()) {
        Select(level, index, true);
      } else if (index >= 0) {
        Select(level, -1, true);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A press on an item with a submenu opens it at once, skipping the delay.
      if (index >= 0 && l.Items[index]->GetCount() > 0) {
        Select(level, index, true);
        KillTimer(l.Wnd, kSubmenuTimer);
        OpenSubmenu(level, false);
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The release of the press that opened the menu chooses nothing.
      if (FOpeningPress) {
        FOpeningPress = false;
        break;
      }
      // Releasing over a leaf chooses it (Choose still ignores disabled items and separators);
      // releasing over a submenu item does nothing.
      if (index >= 0 && l.Items[index]->GetCount() == 0) Choose(level, index);
      break;
    default: break;
  }
}

void TMenuLoop::HandleKey(WORD Key) {
  if (FLevels.empty()) return;
  // Keys act on the deepest open level.
  const int level = static_cast<int>(FLevels.size()) - 1;
  TLevel& l = *FLevels[level];
  const int n = static_cast<int>(l.Items.size());
  // Moves circularly, skipping separators, and gives -1 when every item is a separator. Example:
  // n=5, From=4, Dir=1 gives 0.
  auto step = [&](int From, int Dir) {
    for (int k = 1; k <= n; ++k) {
      const int i = ((From + Dir * k) % n + n) % n;
      if (!l.Items[i]->IsLine()) return i;
    }
    return -1;
  };
  switch (Key) {
    case VK_ESCAPE:
      // Esc at the top level cancels the whole menu; deeper, it closes only the current submenu.
      if (level == 0)
        Cancel();
      else
        CloseLevelsFrom(level);
      break;
    // With nothing selected, Up starts from n and so lands on the last item; Down starts from -1
    // and lands on the first.
    case VK_UP: Select(level, step(l.Selected < 0 ? n : l.Selected, -1), false); break;
    case VK_DOWN: Select(level, step(l.Selected < 0 ? -1 : l.Selected, 1), false); break;
    case VK_HOME: Select(level, step(-1, 1), false); break;
    case VK_END: Select(level, step(n, -1), false); break;
    // Right opens the selected item's submenu; otherwise it asks OnWalk to move to a neighbouring
    // menu.
    case VK_RIGHT:
      if (l.Selected >= 0 && l.Items[l.Selected]->GetCount() > 0)
        OpenSubmenu(level, true);
      else
        Walk(1);
      break;
    case VK_LEFT:
      // Left closes the current submenu, or at the top level walks to the previous menu.
      if (level > 0)
        CloseLevelsFrom(level);
      else
        Walk(-1);
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (l.Selected >= 0) Choose(level, l.Selected);
      break;
    default: break;
  }
}

// Only popup menus with an OnWalk handler react; Direction is 1 for right and -1 for left.
void TMenuLoop::Walk(int Direction) {
  auto* popup = dynamic_cast<TPopupMenu*>(FMenu);
  if (popup && popup->GetOnWalk()) popup->GetOnWalk()(popup, Direction);
}

void TMenuLoop::HandleChar(char32_t Ch) {
  // Only ASCII characters can match, because GetHotkey yields 0 for anything else.
  if (FLevels.empty() || Ch >= 0x80) return;
  const char32_t key = static_cast<char32_t>(std::tolower(static_cast<int>(Ch)));
  const int level = static_cast<int>(FLevels.size()) - 1;
  TLevel& l = *FLevels[level];
  std::vector<int> hits;
  for (int i = 0; i < static_cast<int>(l.Items.size()); ++i)
    if (GetHotkey(l.Items[i]->GetCaption()) == key) hits.push_back(i);
  if (hits.empty()) return;
  // A unique hotkey acts like Enter: it ends the loop for a leaf, or opens the submenu.
  if (hits.size() == 1) {
    Choose(level, hits[0]);
    return;
  }
  // Several items share the key: each press moves to the next of them.
  auto next = std::upper_bound(hits.begin(), hits.end(), l.Selected);
  Select(level, next == hits.end() ? hits.front() : *next, false);
}

void TMenuLoop::PaintFrame(TLevel& L, HDC DC) {
  (void)L;
  RECT r;
  // A DC from WM_PRINT may not belong to a window, so the level's own window supplies the size.
  GetWindowRect(WindowFromDC(DC) ? WindowFromDC(DC) : L.Wnd, r);
  r = {0, 0, r.Width(), r.Height()};
  HBRUSH br = CreateSolidBrush(kMenuBorder);
  FrameRect(DC, r, br);
  DeleteObject(br);
}

// Fills the client area, including the arrow bands, with the menu surface colour.
void TMenuLoop::EraseBackground(TLevel& L, HDC DC) {
  HBRUSH br = CreateSolidBrush(kMenuSurface);
  FillRect(DC, {0, 0, L.Width, L.ViewHeight}, br);
  DeleteObject(br);
}

namespace {
// A radio item gets a 7-pixel dot, others get a two-stroke tick drawn with a 2-pixel pen, and the
// pen width is set back to 1 afterwards.
void DrawCheckMark(TCanvas& C, const TRect& G, bool Radio, TColor Color) {
  const int cx = (G.Left + G.Right) / 2, cy = (G.Top + G.Bottom) / 2;
  C.GetPen()->SetColor(Color);
  C.GetBrush()->SetColor(Color);
  C.GetBrush()->SetStyle(bsSolid);
  if (Radio) {
    C.Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
    return;
  }
  C.GetPen()->SetWidth(2);
  C.MoveTo(cx - 4, cy);
  C.LineTo(cx - 1, cy + 3);
  C.LineTo(cx + 5, cy - 4);
  C.GetPen()->SetWidth(1);
}
// Draws a right-pointing triangle 8 pixels tall, centred vertically on Y.
void DrawArrow(TCanvas& C, int X, int Y, TColor Color) {
  C.GetPen()->SetColor(Color);
  C.GetBrush()->SetColor(Color);
  C.GetBrush()->SetStyle(bsSolid);
  C.Polygon({{X, Y - 4}, {X + 4, Y}, {X, Y + 4}});
}
}  // namespace

void TMenuLoop::Paint(TLevel& L, HDC DC) {
  TCanvas c;
  c.SetHandle(DC);
  const int saved = SaveDC(DC);
  // The clip keeps scrolled items from drawing over the arrow bands.
  if (L.Scrollable)
    IntersectClipRect(DC, 0, TMenuMetrics::ScrollHeight, L.Width, L.ViewHeight - TMenuMetrics::ScrollHeight);
  for (int i = 0; i < static_cast<int>(L.Items.size()); ++i) {
    const TRect r = ItemRect(L, i);
    // Items entirely outside the view are skipped.
    if (r.Bottom <= 0 || r.Top >= L.ViewHeight) continue;
    TMenuItem* it = L.Items[i];
    const TOwnerDrawState st = StateOf(L, i);
    // Only an OnAdvancedDrawItem handler takes over the whole item; owner-draw through the menu
    // flag or OnMeasureItem alone still gets the standard drawing.
    if (it->IsOwnerDraw() && it->GetOnAdvancedDrawItem()) {
      it->AdvancedDrawItem(&c, r, st, false);
      continue;
    }
    if (it->IsLine()) {
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(kMenuLine);
      // A separator is a 1-pixel line across the middle of its row, inset 8 pixels on each side.
      const int y = (r.Top + r.Bottom) / 2;
      c.FillRect({r.Left + 8, y, r.Right - 8, y + 1});
      continue;
    }
    if (st.Contains(odSelected)) {
      c.GetBrush()->SetStyle(bsSolid);
      c.GetBrush()->SetColor(kMenuHighlight);
      c.GetPen()->SetColor(kMenuHighlight);
      c.RoundRect(r.Left + 4, r.Top + 1, r.Right - 4, r.Bottom - 1, 8, 8);
    }
    const TColor text = it->GetEnabled() ? kMenuText : kMenuTextDisabled;
    const TRect glyph{r.Left + 4, r.Top, r.Left + TMenuMetrics::GlyphWidth, r.Bottom};
    TCustomImageList* images = it->GetImageList();
    // An image from the list takes precedence over the item's bitmap and also suppresses the check
    // mark; a bitmap still gets the mark drawn over it.
    const bool hasImage = images && it->GetImageIndex() >= 0 && it->GetImageIndex() < images->GetCount();
    if (hasImage) {
      images->Draw(&c, (glyph.Left + glyph.Right - images->GetWidth()) / 2,
                   (glyph.Top + glyph.Bottom - images->GetHeight()) / 2, it->GetImageIndex(), it->GetEnabled());
    } else if (it->HasBitmap() && !it->GetBitmap()->Empty()) {
      TBitmap32 bmp;
      bmp.Assign(&it->GetBitmap()->Image());
      bmp.SetDrawMode(dmBlend);
      c.DrawBitmap32((glyph.Left + glyph.Right - bmp.GetWidth()) / 2, (glyph.Top + glyph.Bottom - bmp.GetHeight()) / 2,
                     bmp);
    }
    if (it->GetChecked() && !hasImage)
      DrawCheckMark(c, glyph, it->GetRadioItem(), it->GetEnabled() ? kMenuAccent : kMenuTextDisabled);
    c.GetBrush()->SetStyle(bsClear);
    c.GetFont()->SetColor(text);
    c.GetFont()->SetStyle(it->GetDefault() ? TFontStyles{fsBold} : TFontStyles{});
    TRect tr{r.Left + TMenuMetrics::GlyphWidth + 4, r.Top, r.Right - TMenuMetrics::ArrowWidth, r.Bottom};
    // The caption keeps prefix processing, so '&' underlines the hotkey, while Layout measured the
    // stripped text.
    c.TextRect(tr, it->GetCaption(), DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    c.GetFont()->SetStyle(TFontStyles{});
    if (it->GetShortCut()) {
      c.GetFont()->SetColor(it->GetEnabled() ? 0x707070 : kMenuTextDisabled);
      TRect sr = tr;
      // The shortcut is right-aligned in the same rectangle as the caption, with DT_NOPREFIX so a
      // '&' in it is shown literally.
      c.TextRect(sr, ShortCutToText(it->GetShortCut()), DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (it->GetCount() > 0) DrawArrow(c, r.Right - 13, (r.Top + r.Bottom) / 2, text);
  }
  // Restoring the DC lifts the clip, so the arrow bands can be painted over their own area.
  RestoreDC(DC, saved);
  if (L.Scrollable) {
    const int h = TMenuMetrics::ScrollHeight, cx = L.Width / 2;
    c.GetBrush()->SetStyle(bsSolid);
    c.GetBrush()->SetColor(kMenuSurface);
    c.FillRect({0, 0, L.Width, h});
    c.FillRect({0, L.ViewHeight - h, L.Width, L.ViewHeight});
    c.GetBrush()->SetColor(kMenuText);
    c.GetPen()->SetColor(kMenuText);
    c.Polygon({{cx - 4, h / 2 + 2}, {cx + 4, h / 2 + 2}, {cx, h / 2 - 2}});
    c.Polygon({{cx - 4, L.ViewHeight - h / 2 - 2}, {cx + 4, L.ViewHeight - h / 2 - 2}, {cx, L.ViewHeight - h / 2 + 2}});
  }
  // The canvas lets go of a DC it does not own.
  c.SetHandle(nullptr);
}

// Re-delivers the press that closed the menu to the window under the point, as a client message
// with client coordinates and button flags, or as a non-client message with the hit-test code and
// screen coordinates.
void TMenuLoop::PassClickOn(const MSG& Msg) {
  const POINT pt = Msg.pt;
  HWND target = WindowFromPoint(pt);
  if (!target) return;
  const LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(pt.X, pt.Y));
  UINT msg = Msg.message;
  // Maps non-client message numbers to client ones by their common offset; the opposite mapping is
  // applied for the non-client case below.
  if (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) msg = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  if (hit == HTCLIENT) {
    POINT cp = pt;
    ScreenToClient(target, cp);
    WPARAM keys = 0;
    if (msg == WM_LBUTTONDOWN) keys |= MK_LBUTTON;
    if (msg == WM_RBUTTONDOWN) keys |= MK_RBUTTON;
    PostMessage(target, msg, keys, MAKELPARAM(cp.X, cp.Y));
  } else {
    PostMessage(target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(pt.X, pt.Y));
  }
}

// Refuses to start inside another loop. A mouse button already held down marks the opening press,
// whose release must choose nothing.
TMenuItem* TMenuLoop::Run(TPoint At, TPopupAlignment Alignment, const TRect* Anchor, bool SelectFirst) {
  if (gCurrentLoop) return nullptr;
  if (Anchor) FAnchor = *Anchor;
  FOpeningPress = (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000);
  FPrevious = gCurrentLoop;
  gCurrentLoop = this;
  FNotify = GetPopupList()->GetWindow();
  SendMessage(FNotify, WM_ENTERMENULOOP, TRUE, 0);
  OpenLevel(FRoot, At, Alignment, nullptr);
  // Selecting the first item reuses the Home key's handling.
  if (SelectFirst && !FLevels.empty()) HandleKey(VK_HOME);
  if (!FLevels.empty()) {
    // The first level holds the capture, so every mouse message comes to this loop and losing the
    // capture cancels it.
    SetCapture(FLevels.front()->Wnd);
    while (!FDone) {
      MSG msg;
      if (!GetMessage(msg, nullptr, 0, 0)) {
        // The queue ended (or the application quits): close, and keep the quit for the outer loop.
        if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
        Cancel();
        break;
      }
      // Mouse, key-down and character input go to the menu; key-ups are swallowed; everything
      // else, such as timers and painting, is dispatched as usual.
      if (IsMouseMsg(msg.message)) {
        HandleMouse(msg);
      } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        HandleKey(static_cast<WORD>(msg.wParam));
      } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        HandleChar(static_cast<char32_t>(msg.wParam));
      } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
        // Keys belong to the menu while it runs.
      } else {
        TranslateMessage(msg);
        DispatchMessage(msg);
      }
    }
  }
  HWND first = FLevels.empty() ? nullptr : FLevels.front()->Wnd;
  // FDone is set before the capture is released, so the WM_CAPTURECHANGED that follows cannot
  // clear the choice through Cancel.
  FDone = true;
  if (first && GetCapture() == first) ReleaseCapture();
  CloseLevelsFrom(0);
  // Flags of 0xFFFF with a null lParam tell the notification window that the menu has closed.
  SendMessage(FNotify, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessage(FNotify, WM_EXITMENULOOP, TRUE, 0);
  gCurrentLoop = FPrevious;
  // Passed on only after the windows are gone and the loop is no longer current, so the target
  // gets the press normally.
  if (FPassOn) PassClickOn(*FPassOn);
  return FChosen;
}

// ---- published properties -------------------------------------------------------------------

namespace {
// Registers the value names of TPopupAlignment under its type name; the constant only makes this
// run during static initialization.
[[maybe_unused]] const bool kMenuEnums =
    RegisterEnum<TPopupAlignment>("TPopupAlignment", {"paLeft", "paRight", "paCenter"});
}

KW_PUBLISHED(TMenuItem, TComponent) {
  Property("Caption", &TMenuItem::GetCaption, &TMenuItem::SetCaption);
  Property("Checked", &TMenuItem::GetChecked, &TMenuItem::SetChecked).Default(false);
  // Published values go through the same setters, so loading RadioItem after Checked still
  // unchecks the rest of the group.
  Property("RadioItem", &TMenuItem::GetRadioItem, &TMenuItem::SetRadioItem).Default(false);
  Property("GroupIndex", &TMenuItem::GetGroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  Property("AutoCheck", &TMenuItem::GetAutoCheck, &TMenuItem::SetAutoCheck).Default(false);
  Property("Enabled", &TMenuItem::GetEnabled, &TMenuItem::SetEnabled).Default(true);
  Property("Visible", &TMenuItem::GetVisible, &TMenuItem::SetVisible).Default(true);
  Property("Default", &TMenuItem::GetDefault, &TMenuItem::SetDefault).Default(false);
  Property("ShortCut", &TMenuItem::GetShortCut, &TMenuItem::SetShortCut).Default(0);
  Property("ImageIndex", &TMenuItem::GetImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  Property("Hint", &TMenuItem::GetHint, &TMenuItem::SetHint);
  Event("OnClick", &TMenuItem::GetOnClick, &TMenuItem::SetOnClick);
}

KW_PUBLISHED(TMenu, TComponent) {
  Property("Images", &TMenu::GetImages, &TMenu::SetImages);
  Property("OwnerDraw", &TMenu::GetOwnerDraw, &TMenu::SetOwnerDraw).Default(false);
}

KW_PUBLISHED(TMainMenu, TMenu) {}

KW_PUBLISHED(TPopupMenu, TMenu) {
  Property("Alignment", &TPopupMenu::GetAlignment, &TPopupMenu::SetAlignment).Default(paLeft);
  Property("AutoPopup", &TPopupMenu::GetAutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  Event("OnPopup", &TPopupMenu::GetOnPopup, &TPopupMenu::SetOnPopup);
  Event("OnClose", &TPopupMenu::GetOnClose, &TPopupMenu::SetOnClose);
}

}  // namespace kw
