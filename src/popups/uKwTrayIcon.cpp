/*
 * Places an icon in the system notification area and turns its callback messages into component
 * events. One hidden handler window, created with the first icon and deleted with the last,
 * receives every callback and the taskbar-restart broadcast and routes them by icon id to
 * TKwTrayIcon. Each icon keeps one notification record; InitIcon refreshes it from Icon, Hint and
 * ShowHint before each show, hide and modify request, and balloon data rides only on the request
 * that asks for it. Timers tell single from double clicks, cycle through an image list and notice
 * the pointer leaving. A hook on the owner's window procedure sends minimizes to the tray.
 */
#include "src/popups/uKwTrayIcon.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

// Window class of the handler window.
constexpr const char* kHandlerClass = "KwTrayIconHandler";
// Interval of the pointer checks that detect leaving the icon.
constexpr UINT kExitMs = 20;
constexpr int kIconSpan = 24;  // pixels: the largest tray icon
// Code point limits for tip, balloon text and balloon title; CutChars keeps texts within them.
constexpr std::size_t kTipChars = 127, kInfoChars = 255, kInfoTitleChars = 63;

// One handler per process, shared by all icons through this slot.
TTrayIconHandler*& HandlerSlot() {
  static TTrayIconHandler* handler = nullptr;
  return handler;
}

void AddTrayIcon() {
  // The first icon creates the handler; RefCount counts icons that have called AddTrayIcon.
  if (!HandlerSlot()) HandlerSlot() = new TTrayIconHandler;
  ++HandlerSlot()->RefCount;
}

void RemoveTrayIcon() {
  TTrayIconHandler* h = HandlerSlot();
  if (!h) return;
  // The count never drops below zero; at zero the handler is deleted and the slot cleared, so the
  // next AddTrayIcon creates a new one.
  if (h->RefCount > 0) --h->RefCount;
  if (h->RefCount == 0) {
    HandlerSlot() = nullptr;
    delete h;
  }
}

// Cuts Text to at most Max code points, never inside one.
std::string CutChars(const std::string& Text, std::size_t Max) {
  std::size_t count = 0, i = 0;
  while (i < Text.size()) {
    // Checked before stepping over the next character, so the cut falls at the start of a code
    // point; a text within Max comes back whole.
    if (count == Max) return Text.substr(0, i);
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    // The UTF-8 lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // 11110xxx four; any other byte counts as one. Example: "héllo" with Max 2 reads h (1 byte)
    // and é (2 bytes), then returns the first 3 bytes, "hé".
    i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    ++count;
  }
  return Text;
}

TShiftState Modifiers() {
  TShiftState s;
  // A negative result means the key is down at the moment of the call, not when the tray message
  // was sent.
  if (GetAsyncKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetAsyncKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetAsyncKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  return s;
}

// The modifier keys plus the mouse button that caused the event.
TShiftState ShiftNow(TShiftStateFlag Button) {
  TShiftState s = Modifiers();
  s.Include(Button);
  return s;
}

// Gives (0,0) when the cursor position cannot be read.
TPoint CursorNow() {
  POINT p{};
  GetCursorPos(p);
  return {p.X, p.Y};
}

}  // namespace

// The same name gives the same message id within the session, so each call returns the id the
// icons registered with.
UINT WM_TRAYNOTIFY() { return RegisterWindowMessage("KwSkinTrayNotify"); }
// Message the shell broadcasts to top-level windows when the taskbar is recreated.
UINT WM_TASKBARCREATED() { return RegisterWindowMessage("TaskbarCreated"); }

// Null while no icon exists.
TTrayIconHandler* TrayIconHandler() { return HandlerSlot(); }

// ---- TTrayIconHandler -------------------------------------------------------------------------

TTrayIconHandler::TTrayIconHandler() {
  // Registered with each window system the handler lives in (a second time is harmless).
  WNDCLASS wc;
  wc.lpfnWndProc = &TTrayIconHandler::WndProc;
  wc.lpszClassName = kHandlerClass;
  RegisterClass(wc);
  // A hidden top-level window, so the tray's restart broadcast reaches it.
  FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, kHandlerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
}

TTrayIconHandler::~TTrayIconHandler() {
  if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
}

UINT TTrayIconHandler::Register(TKwTrayIcon* Icon) {
  // Ids increase with each registration and are not reused while this handler lives, so a stale id
  // finds nothing.
  const UINT id = FNextId++;
  FIcons.emplace_back(id, Icon);
  return id;
}

void TTrayIconHandler::Unregister(UINT Id) {
  // Removes every entry with this id.
  std::erase_if(FIcons, [&](const auto& p) { return p.first == Id; });
}

TKwTrayIcon* TTrayIconHandler::Find(UINT Id) const {
  for (const auto& p : FIcons)
    if (p.first == Id) return p.second;
  return nullptr;
}

LRESULT TTrayIconHandler::WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // A static procedure, so the handler is reached through the slot; messages for other windows of
  // this class, or after the slot is cleared, get default handling.
  TTrayIconHandler* h = HandlerSlot();
  if (h && Wnd == h->FHandle) {
    if (Msg == WM_TRAYNOTIFY()) {
      // wParam carries the icon id given to the shell, lParam the mouse or notification code;
      // unknown ids are dropped.
      if (TKwTrayIcon* icon = h->Find(static_cast<UINT>(W))) icon->HandleIconMessage(static_cast<UINT>(L));
      return 0;
    }
    if (Msg == WM_TASKBARCREATED()) {
      // Icons of a restarted tray come back; the list is copied as ShowIcon may run code.
      std::vector<UINT> ids;
      for (const auto& p : h->FIcons) ids.push_back(p.first);
      // Each id is looked up again, so an icon removed by an earlier call is skipped; only icons
      // marked visible are added again.
      for (UINT id : ids)
        if (TKwTrayIcon* icon = h->Find(id))
          if (icon->GetIconVisible()) icon->ShowIcon();
      return 0;
    }
  }
  switch (Msg) {
    case WM_CLOSE: return 1;  // only its own handler ends it
    default: return DefWindowProc(Wnd, Msg, W, L);
  }
}

// ---- TKwTrayIcon ------------------------------------------------------------------------------

TKwTrayIcon::TKwTrayIcon(TComponent* AOwner)
    : TComponent(AOwner),
      FIcon(std::make_unique<TPicture>()),
      CycleTimer(new TTimer(nullptr)),
      ClickTimer(new TTimer(nullptr)),
      ExitTimer(new TTimer(nullptr)) {
  AddTrayIcon();
  // The handler must exist before registering; the id becomes this icon's id in every shell
  // request.
  FIconID = TrayIconHandler()->Register(this);
  FIcon->SetOnChange([this](TObject*) { IconChanged(); });
  // Callbacks for this icon arrive at the handler window as the registered message.
  IconData.Wnd = TrayIconHandler()->GetHandle();
  IconData.Id = FIconID;
  IconData.Flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  IconData.CallbackMessage = WM_TRAYNOTIFY();
  CycleTimer->SetEnabled(false);
  CycleTimer->SetOnTimer([this](TObject*) { TimerCycle(); });
  ClickTimer->SetEnabled(false);
  ClickTimer->SetOnTimer([this](TObject*) { TimerClick(); });
  ExitTimer->SetEnabled(false);
  ExitTimer->SetInterval(kExitMs);
  ExitTimer->SetOnTimer([this](TObject*) { MouseExitTimer(); });
  // Not hooked at design time, so the designer's window procedure stays untouched.
  if (!GetComponentState().Contains(csDesigning)) HookForm();
}

TKwTrayIcon::~TKwTrayIcon() {
  *FAlive = false;
  // Nothing escapes a destructor: the tray answers with a result, the rest cannot fail.
  if (FIconVisible) {
    // Drops a balloon flag so the delete request carries no balloon.
    IconData.Flags &= ~NIF_INFO;
    Shell_NotifyIconW(NIM_DELETE, IconData);
  }
  CycleTimer->SetEnabled(false);
  ClickTimer->SetEnabled(false);
  ExitTimer->SetEnabled(false);
  UnhookForm();
  if (TTrayIconHandler* h = TrayIconHandler()) h->Unregister(FIconID);
  // May delete the handler and its window when this was the last icon.
  RemoveTrayIcon();
}

void TKwTrayIcon::Loaded() {
  TComponent::Loaded();
  // Only with a windowed owner at run time: OnStartup may clear show so the application starts
  // with its main form hidden.
  if (dynamic_cast<TWinControl*>(GetOwner()) && !GetComponentState().Contains(csDesigning)) {
    bool show = true;
    if (FOnStartup) FOnStartup(this, show);
    if (!show) HideMainForm();
  }
  // Values read while loading are sent to the shell again; the version is set last, after the icon
  // has been added.
  ModifyIcon();
  SetIconVisible(FIconVisible);
  SetCycleIcons(FCycleIcons);
  SetWantEnterExitEvents(FWantEnterExitEvents);
  SetBehavior(FBehavior);
}

bool TKwTrayIcon::InitIcon() {
  // At design time nothing goes to the shell unless DesignPreview is on.
  if (GetComponentState().Contains(csDesigning) && !FDesignPreview) return false;
  // The icon bits are rebuilt from Icon's graphic on every call; an empty graphic gives no icon.
  FIconBits.SetSize(0, 0);
  if (TGraphic* g = FIcon->GetGraphic(); g && !g->Empty()) FIconBits.Assign(&g->Image());
  IconData.Icon = FIconBits.Empty() ? nullptr : &FIconBits;
  // Whether the tip shows follows ShowHint and Hint at every change.
  IconData.Tip = FShowHint && !FHint.empty() ? CutChars(FHint, kTipChars) : std::string();
  // NIF_TIP is always set so an empty tip replaces an earlier one.
  IconData.Flags |= NIF_TIP;
  return true;
}

bool TKwTrayIcon::ShowIcon() {
  // Set first, so a later Loaded or taskbar restart adds the icon even when this call sends
  // nothing.
  FIconVisible = true;
  if (!InitIcon()) return false;
  TNotifyIconData d = IconData;
  // A copy without NIF_INFO, so adding the icon never shows a balloon.
  d.Flags &= ~NIF_INFO;
  return Shell_NotifyIconW(NIM_ADD, d) != FALSE;
}

bool TKwTrayIcon::HideIcon() {
  FIconVisible = false;
  if (!InitIcon()) return false;
  return Shell_NotifyIconW(NIM_DELETE, IconData) != FALSE;
}

bool TKwTrayIcon::ModifyIcon() {
  if (!InitIcon()) return false;
  TNotifyIconData d = IconData;
  // A balloon shows once, for the request that asked for it, not on every later change.
  if (!FBalloonPending) d.Flags &= ~NIF_INFO;
  FBalloonPending = false;
  // A balloon requested while the icon is hidden is dropped, not kept for later.
  if (!FIconVisible) return false;
  return Shell_NotifyIconW(NIM_MODIFY, d) != FALSE;
}

bool TKwTrayIcon::ShowBalloonHint(const std::string& Title, const std::string& Text, TBalloonHintIcon IconType,
                                  TBalloonHintTimeOut TimeoutSecs) {
  // Any balloon on screen is removed first so the new one replaces it.
  HideBalloonHint();
  IconData.Flags |= NIF_INFO;
  IconData.Info = CutChars(Text, kInfoChars);
  IconData.InfoTitle = CutChars(Title, kInfoTitleChars);
  // Seconds clamped to 1..60 and turned into ms: 0 gives 1000, 90 gives 60000.
  IconData.TimeoutMs = static_cast<UINT>(std::clamp(TimeoutSecs, 1, 60)) * 1000;
  IconData.InfoFlags = static_cast<DWORD>(IconType);
  FBalloonPending = true;
  return ModifyIcon();
}

bool TKwTrayIcon::HideBalloonHint() {
  IconData.Flags |= NIF_INFO;
  // NIF_INFO with an empty info text removes the current balloon.
  IconData.Info.clear();
  FBalloonPending = true;
  return ModifyIcon();
}

bool TKwTrayIcon::SetFocus() { return Shell_NotifyIconW(NIM_SETFOCUS, IconData) != FALSE; }

void TKwTrayIcon::SetBehavior(TBehavior Value) {
  FBehavior = Value;
  // bhWin95 uses version 0 callbacks; any other behavior uses version 3, whose keyboard and
  // context-menu codes HandleIconMessage handles separately.
  IconData.Version = Value == bhWin95 ? 0 : 3;
  Shell_NotifyIconW(NIM_SETVERSION, IconData);
}

void TKwTrayIcon::Popup(int X, int Y) {
  if (!FPopupMenu) return;
  // The handler window is made foreground before the menu opens; ProcessMessages lets that switch
  // settle.
  SetForegroundWindow(IconData.Wnd);
  if (GetApplication()) GetApplication()->ProcessMessages();
  // Expires if this icon is destroyed by code run while messages are processed or the menu is
  // open; then no member is touched.
  std::weak_ptr<bool> alive = FAlive;
  if (alive.expired() || !FPopupMenu) return;
  FPopupMenu->SetPopupComponent(this);
  FPopupMenu->Popup(X, Y);
  if (alive.expired()) return;
  // Only when the icon survived the menu does the windowed owner get an empty message.
  if (auto* w = dynamic_cast<TWinControl*>(GetOwner()); w && w->HandleAllocated())
    PostMessage(w->GetHandle(), WM_NULL, 0, 0);
}

void TKwTrayIcon::PopupAtCursor() {
  POINT p{};
  if (GetCursorPos(p)) Popup(p.X, p.Y);
}

void TKwTrayIcon::ShowMainForm() {
  TApplication* app = GetApplication();
  if (!dynamic_cast<TWinControl*>(GetOwner()) || !app || !app->GetMainForm()) return;
  TCustomForm* f = app->GetMainForm();
  // A minimized form is restored before showing, then brought to the front.
  if (f->GetWindowState() == wsMinimized) f->SetWindowState(wsNormal);
  f->Show();
  if (f->HandleAllocated()) SetForegroundWindow(f->GetHandle());
}

void TKwTrayIcon::HideMainForm() {
  TApplication* app = GetApplication();
  // Does nothing without a windowed owner and a main form.
  if (!dynamic_cast<TWinControl*>(GetOwner()) || !app || !app->GetMainForm()) return;
  app->GetMainForm()->Hide();
}

// The application has no window of its own here: its forms are its taskbar entries.
void TKwTrayIcon::HideTaskbarIcon() {}
// Empty for the same reason as HideTaskbarIcon.
void TKwTrayIcon::ShowTaskbarIcon() {}

bool TKwTrayIcon::BitmapToIcon(const TBitmap32& Bitmap, TPicture* Icon, TColor MaskColor) {
  // A null target fails; otherwise Icon gets a 16x16 image.
  if (!Icon) return false;
  TPngImage png;
  png.Image().SetSize(16, 16);
  png.Image().Clear(0);
  // TColor keeps red in its low byte; it is moved into ARGB order with full alpha. Example:
  // MaskColor 0x0000FF (red) becomes 0xFFFF0000.
  const TColor32 mask = 0xFF000000u | ((MaskColor & 0xFF) << 16) | (MaskColor & 0xFF00) | ((MaskColor >> 16) & 0xFF);
  for (int y = 0; y < std::min(16, Bitmap.GetHeight()); ++y)
    for (int x = 0; x < std::min(16, Bitmap.GetWidth()); ++x) {
      const TColor32 c = Bitmap.GetPixel(x, y);
      // Alpha is forced opaque before comparing, so mask-coloured pixels match at any alpha and
      // become fully transparent. Larger bitmaps are cropped to their top-left 16x16; smaller ones
      // leave the rest transparent.
      png.Image().SetPixel(x, y, (c | 0xFF000000u) == mask ? 0 : c);
    }
  Icon->SetGraphic(&png);
  return true;
}

void TKwTrayIcon::IconChanged() { ModifyIcon(); }

void TKwTrayIcon::SetIcon(TPicture* Value) {
  // The change handler is detached while assigning, so ModifyIcon runs once at the end.
  FIcon->SetOnChange(nullptr);
  FIcon->Assign(Value);
  FIcon->SetOnChange([this](TObject*) { IconChanged(); });
  ModifyIcon();
}

void TKwTrayIcon::SetHint(const std::string& Value) {
  FHint = Value;
  ModifyIcon();
}

void TKwTrayIcon::SetShowHint(bool Value) {
  FShowHint = Value;
  ModifyIcon();
}

void TKwTrayIcon::SetIconVisible(bool Value) {
  // Showing always sends an add; hiding is sent only for a visible icon.
  if (Value)
    ShowIcon();
  else if (FIconVisible)
    HideIcon();
}

void TKwTrayIcon::CopyListIcon(int Index) {
  // With no list or an out-of-range index Icon stays unchanged; callers send ModifyIcon
  // themselves.
  if (!FIconList || Index < 0 || Index >= FIconList->GetCount()) return;
  TPngImage png;
  FIconList->GetBitmap(Index, png.Image());
  FIcon->SetOnChange(nullptr);
  FIcon->SetGraphic(&png);
  FIcon->SetOnChange([this](TObject*) { IconChanged(); });
}

void TKwTrayIcon::SetIconIndex(int Value) {
  if (FIconList && FIconList->GetCount() > 0) {
    // Held inside the list at both ends.
    FIconIndex = std::clamp(Value, 0, FIconList->GetCount() - 1);
    CopyListIcon(FIconIndex);
  } else {
    FIconIndex = 0;
  }
  ModifyIcon();
}

void TKwTrayIcon::SetIconList(TCustomImageList* Value) {
  // Free notification moves to the new list, so Notification clears the pointer when that list is
  // freed.
  if (FIconList) FIconList->RemoveFreeNotification(this);
  FIconList = Value;
  if (FIconList) FIconList->FreeNotification(this);
  // A new list starts at its first image.
  SetIconIndex(0);
}

void TKwTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TKwTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removals matter: a freed list, menu or hooked owner is forgotten so its pointer is not
  // used again.
  if (Operation != opRemove) return;
  if (AComponent == FIconList) {
    FIconList = nullptr;
    FIconIndex = 0;
  }
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FHookedForm) {
    FHookedForm = nullptr;
    // The saved procedure is dropped with the form, so UnhookForm has nothing to restore.
    OldWndProc = nullptr;
  }
}

void TKwTrayIcon::SetCycleIcons(bool Value) {
  FCycleIcons = Value;
  // Every change restarts cycling at the first image; an interval of 0 leaves the timer off even
  // when cycling is on.
  CycleTimer->SetEnabled(false);
  if (Value && FCycleInterval > 0) {
    FIconIndex = 0;
    CycleTimer->SetInterval(FCycleInterval);
    CycleTimer->SetEnabled(true);
  }
}

void TKwTrayIcon::SetCycleInterval(std::uint32_t Value) {
  FCycleInterval = Value;
  SetCycleIcons(FCycleIcons);
}

void TKwTrayIcon::SetWantEnterExitEvents(bool Value) {
  FWantEnterExitEvents = Value;
  // Exit checks run only while enter and exit events are wanted.
  ExitTimer->SetEnabled(Value);
}

void TKwTrayIcon::TimerCycle() {
  if (!FIconList) return;
  const int count = FIconList->GetCount();
  if (count == 0) return;
  // The clamp covers an index left out of range by a shorter list. Example: with 3 images, index 2
  // shows image 2, then wraps to 0.
  const int current = std::clamp(FIconIndex, 0, count - 1);
  CopyListIcon(current);
  ModifyIcon();
  // OnCycle is told which image comes next before the index advances.
  CycleIcon();
  FIconIndex = current + 1 >= count ? 0 : current + 1;
}

void TKwTrayIcon::TimerClick() {
  // One-shot: runs once per press, after the double-click time.
  ClickTimer->SetEnabled(false);
  // A single click fires only if the button came up and no double click arrived meanwhile;
  // IsDblClick is reset for the next press.
  if (!IsDblClick && FClickReady) {
    FClickReady = false;
    Click();
  }
  IsDblClick = false;
}

// The pointer counts as gone once it is farther from the last tray position than an icon is
// wide: the tray reports moves only now and then, so a pointer moving over the icon between
// two reports is no exit (and no enter again right after).
void TKwTrayIcon::MouseExitTimer() {
  // An exit is reported once, until a move marks the pointer as back.
  if (FDidExit) return;
  const TPoint p = CursorNow();
  // Example: last move at (1800,1050); a pointer at (1820,1060) is within 24 pixels, so no exit;
  // at (1830,1050) it has left.
  if (std::abs(p.X - LastMoveX) <= kIconSpan && std::abs(p.Y - LastMoveY) <= kIconSpan) return;
  FDidExit = true;
  MouseExit();
}

void TKwTrayIcon::HandleIconMessage(UINT Code) {
  // Event handlers may destroy this icon; after each call that can run one, expiry ends handling
  // without touching members.
  std::weak_ptr<bool> alive = FAlive;
  switch (Code) {
    // Balloon notifications are reported even while the icon is disabled.
    case NIN_BALLOONSHOW:
      if (FOnBalloonHintShow) FOnBalloonHintShow(this);
      return;
    case NIN_BALLOONHIDE:
      if (FOnBalloonHintHide) FOnBalloonHintHide(this);
      return;
    case NIN_BALLOONTIMEOUT:
      if (FOnBalloonHintTimeout) FOnBalloonHintTimeout(this);
      return;
    case NIN_BALLOONUSERCLICK:
      if (FOnBalloonHintClick) FOnBalloonHintClick(this);
      return;
    default: break;
  }
  if (!FEnabled) return;
  // The callback carries no position, so each mouse event uses the cursor position at handling
  // time.
  const TPoint p = CursorNow();
  switch (Code) {
    case WM_MOUSEMOVE:
      // The first move after an exit reports an enter, only when enter and exit events are wanted.
      if (FWantEnterExitEvents && FDidExit) {
        MouseEnter();
        FDidExit = false;
      }
      MouseMove(Modifiers(), p.X, p.Y);
      // MouseExitTimer measures against this last reported position.
      LastMoveX = p.X;
      LastMoveY = p.Y;
      break;
    case WM_LBUTTONDOWN:
      // With OnDblClick assigned a single click waits: down starts the timer, up sets FClickReady,
      // and TimerClick fires Click unless a double click came first. Without it Click fires at
      // once on button up.
      if (FOnDblClick) {
        ClickTimer->SetInterval(GetDoubleClickTime());
        ClickTimer->SetEnabled(true);
      }
      MouseDown(mbLeft, ShiftNow(ssLeft), p.X, p.Y);
      if (alive.expired()) return;
      FClickStart = true;
      // With LeftPopup the left button opens the menu.
      if (FLeftPopup && FPopupMenu && FPopupMenu->GetAutoPopup()) {
        SetForegroundWindow(IconData.Wnd);
        PopupAtCursor();
      }
      break;
    case WM_LBUTTONUP:
      if (FClickStart) {
        FClickReady = true;
        // No running timer means no double-click handler, so the click fires now.
        if (!ClickTimer->GetEnabled()) {
          FClickStart = FClickReady = false;
          Click();
          if (alive.expired()) return;
        }
      }
      FClickStart = false;
      MouseUp(mbLeft, ShiftNow(ssLeft), p.X, p.Y);
      break;
    case WM_LBUTTONDBLCLK:
      // Cancels the pending single click.
      FClickReady = false;
      IsDblClick = true;
      DblClick();
      if (alive.expired()) return;
      // Without LeftPopup a double click runs the menu's first default item.
      if (FPopupMenu && FPopupMenu->GetAutoPopup() && !FLeftPopup) {
        TMenuItem* items = FPopupMenu->GetItems();
        for (int i = 0; items && i < items->GetCount(); ++i)
          if (items->GetItem(i)->GetDefault()) {
            items->GetItem(i)->Click();
            break;
          }
      }
      break;
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, ShiftNow(ssRight), p.X, p.Y);
      if (alive.expired()) return;
      if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
        SetForegroundWindow(IconData.Wnd);
        PopupAtCursor();
      }
      break;
    case WM_RBUTTONUP:
      // Version 0 reports the right button's release directly; version 3 reports the codes below
      // instead, treated as a right button release.
      if (FBehavior == bhWin95) MouseUp(mbRight, ShiftNow(ssRight), p.X, p.Y);
      break;
    case WM_CONTEXTMENU_CODE:
    case NIN_SELECT:
    case NIN_KEYSELECT:
      if (FBehavior == bhWin2000) MouseUp(mbRight, ShiftNow(ssRight), p.X, p.Y);
      break;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, ShiftNow(ssMiddle), p.X, p.Y); break;
    case WM_MBUTTONUP: MouseUp(mbMiddle, ShiftNow(ssMiddle), p.X, p.Y); break;
    default: break;
  }
}

void TKwTrayIcon::Click() {
  if (FOnClick) FOnClick(this);
}
void TKwTrayIcon::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}
void TKwTrayIcon::CycleIcon() {
  if (!FOnCycle) return;
  // The next index as TimerCycle will show it: 0 past the end or with no images.
  const int count = FIconList ? FIconList->GetCount() : 0;
  const int next = count == 0 || FIconIndex + 1 >= count ? 0 : FIconIndex + 1;
  FOnCycle(this, next);
}
void TKwTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}
void TKwTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}
void TKwTrayIcon::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}
void TKwTrayIcon::MouseEnter() {
  if (FOnMouseEnter) FOnMouseEnter(this);
}
void TKwTrayIcon::MouseExit() {
  if (FOnMouseExit) FOnMouseExit(this);
}
void TKwTrayIcon::DoMinimizeToTray() {
  HideMainForm();
  // The main form is hidden first, then the icon added.
  ShowIcon();
}

void TKwTrayIcon::HookForm() {
  auto* w = dynamic_cast<TWinControl*>(GetOwner());
  if (!w) return;
  FHookedForm = w;
  w->FreeNotification(this);
  // The owner's procedure is saved; every owner message passes through HookFormProc first.
  OldWndProc = w->WindowProc;
  w->WindowProc = [this](TMessage& M) { HookFormProc(M); };
}

void TKwTrayIcon::UnhookForm() {
  TWinControl* w = FHookedForm;
  // Cleared first, so a second call does nothing.
  FHookedForm = nullptr;
  // An owner on its way out keeps what it has: its procedure dies with it.
  if (!w || w->GetComponentState().Contains(csDestroying)) return;
  w->RemoveFreeNotification(this);
  if (OldWndProc) w->WindowProc = std::move(OldWndProc);
  OldWndProc = nullptr;
}

void TKwTrayIcon::HookFormProc(TMessage& M) {
  // A local copy, because handlers run below may unhook this icon and clear OldWndProc.
  TWndMethod old = OldWndProc;
  // The low four bits of a system command's wParam are masked off before comparing; a hide whose
  // reason is SW_PARENTCLOSING counts as a minimize too.
  const bool minimize = (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_MINIMIZE) ||
                        (M.Msg == WM_SHOWWINDOW && M.WParam == 0 && M.LParam == SW_PARENTCLOSING);
  // With OnMinimizeToTray assigned the minimize is swallowed: the saved procedure never sees it,
  // and the form is hidden instead.
  if (minimize && FMinimizeToTray && FOnMinimizeToTray) {
    FOnMinimizeToTray(this);
    DoMinimizeToTray();
    M.Result = 1;
    return;
  }
  // Without that handler the form minimizes normally first, then goes to the tray.
  if (M.Msg == WM_SIZE && M.WParam == SIZE_MINIMIZED && FMinimizeToTray) {
    if (old) old(M);
    DoMinimizeToTray();
    return;
  }
  if (old) old(M);
}

namespace {
// Names under which the enum properties are streamed.
[[maybe_unused]] const bool kEnums =
    RegisterEnum<TBehavior>("TBehavior", {"bhWin95", "bhWin2000"}) &&
    RegisterEnum<TBalloonHintIcon>("TBalloonHintIcon", {"bitNone", "bitInfo", "bitWarning", "bitError", "bitCustom"});
}  // namespace

// Defaults match the fields' initial values so unchanged values are not stored; About is never
// stored.
KW_PUBLISHED(TKwTrayIcon, TComponent) {
  using C = TKwTrayIcon;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("DesignPreview", &C::GetDesignPreview, &C::SetDesignPreview).Default(false);
  Property("IconList", &C::GetIconList, &C::SetIconList);
  Property("CycleIcons", &C::GetCycleIcons, &C::SetCycleIcons).Default(false);
  Property("CycleInterval", &C::GetCycleInterval, &C::SetCycleInterval).Default(0u);
  Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  Property("Hint", &C::GetHint, &C::SetHint).Default("");
  Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Default(true);
  Property("Icon", &C::GetIcon, &C::SetIcon);
  Property("IconVisible", &C::GetIconVisible, &C::SetIconVisible).Default(false);
  Property("IconIndex", &C::GetIconIndex, &C::SetIconIndex).Default(0);
  Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  Property("LeftPopup", &C::GetLeftPopup, &C::SetLeftPopup).Default(false);
  Property("WantEnterExitEvents", &C::GetWantEnterExitEvents, &C::SetWantEnterExitEvents).Default(false);
  Property("MinimizeToTray", &C::GetMinimizeToTray, &C::SetMinimizeToTray).Default(false);
  Event("OnClick", &C::GetOnClick, &C::SetOnClick);
  Event("OnDblClick", &C::GetOnDblClick, &C::SetOnDblClick);
  Event("OnMouseDown", &C::GetOnMouseDown, &C::SetOnMouseDown);
  Event("OnMouseUp", &C::GetOnMouseUp, &C::SetOnMouseUp);
  Event("OnMouseMove", &C::GetOnMouseMove, &C::SetOnMouseMove);
  Event("OnMouseEnter", &C::GetOnMouseEnter, &C::SetOnMouseEnter);
  Event("OnMouseExit", &C::GetOnMouseExit, &C::SetOnMouseExit);
  Event("OnCycle", &C::GetOnCycle, &C::SetOnCycle);
  Event("OnBalloonHintShow", &C::GetOnBalloonHintShow, &C::SetOnBalloonHintShow);
  Event("OnBalloonHintHide", &C::GetOnBalloonHintHide, &C::SetOnBalloonHintHide);
  Event("OnBalloonHintTimeout", &C::GetOnBalloonHintTimeout, &C::SetOnBalloonHintTimeout);
  Event("OnBalloonHintClick", &C::GetOnBalloonHintClick, &C::SetOnBalloonHintClick);
  Event("OnMinimizeToTray", &C::GetOnMinimizeToTray, &C::SetOnMinimizeToTray);
  Event("OnStartup", &C::GetOnStartup, &C::SetOnStartup);
}

}  // namespace kw
