#pragma once
// Menus: items, popup menus and the menu loop.
//   TMenuItem        caption (& accelerators, "-" separators), state, shortcut, image, sub-items
//   TMenu            the root of an item tree: TMainMenu, TPopupMenu
//   TPopupList       the window that receives the notifications of every running menu
//   TMenuLoop        runs a menu in top-level windows of the class "#32768"
//
// A running menu shows each open level in its own window of the menu window class, created
// and sized like any other window, so a call-window-procedure hook sees them; the window's
// procedure may be replaced (SetWindowLongPtr) to take over WM_ERASEBKGND and WM_NCPAINT.
// Owner-drawn items are measured with OnMeasureItem and painted with OnAdvancedDrawItem on a
// canvas over the menu window's device context.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/OwnerDraw.h"

namespace kw {

class TCanvas;
class TBitmap;
class TMenu;
class TBasicAction;
class TActionLink;

// The class name menu windows are created with.
constexpr const char* kMenuWindowClass = "#32768";

using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(WORD Key, TShiftState Shift);
std::string ShortCutToText(TShortCut Value);
// The accelerator character after a single '&' (lower-cased ASCII), 0 when none.
char32_t GetHotkey(const std::string& Caption);
std::string StripHotkey(const std::string& Caption);

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // Sub-items (owned by this item's tree, not by the component owner).
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TMenuItem* GetItem(int Index) const;
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Delete(int Index);
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* GetParent() const { return FParent; }
  TMenu* GetMenu() const;
  int GetMenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  // The item whose shortcut is Value, searched depth first; nullptr when none.
  TMenuItem* FindByShortCut(TShortCut Value);

  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool IsLine() const { return FCaption == "-"; }
  bool GetChecked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its group among its siblings.
  void SetChecked(bool Value);
  bool GetRadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  std::uint8_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(std::uint8_t Value);
  bool GetAutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TBitmap* GetBitmap();
  void SetBitmap(TBitmap* Value);
  bool HasBitmap() const { return FBitmap != nullptr; }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // The image list of this item's sub-items (overrides the menu's).
  TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  // The image list that applies to this item: its parent's sub-menu images, else the menu's.
  TCustomImageList* GetImageList() const;

  TBasicAction* GetAction() const;
  void SetAction(TBasicAction* Value);
  void InitiateAction();

  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  const TMenuMeasureItemEvent& GetOnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(TMenuMeasureItemEvent Value) { FOnMeasureItem = std::move(Value); }
  const TAdvancedMenuDrawItemEvent& GetOnAdvancedDrawItem() const { return FOnAdvancedDrawItem; }
  void SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value) { FOnAdvancedDrawItem = std::move(Value); }

  // Runs the item: auto-check, then the action or OnClick.
  virtual void Click();
  // Owner-draw entry points used by the menu loop.
  virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);
  virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);
  bool IsOwnerDraw() const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MenuChanged();

 private:
  friend class TMenu;
  friend class TMenuActionLink;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
  std::string FCaption;
  bool FChecked = false, FRadioItem = false, FAutoCheck = false, FEnabled = true, FVisible = true, FDefault = false;
  std::uint8_t FGroupIndex = 0;
  TShortCut FShortCut = 0;
  int FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  std::string FHint;
  TCustomImageList* FSubMenuImages = nullptr;
  std::unique_ptr<TActionLink> FActionLink;
  TNotifyEvent FOnClick;
  TMenuMeasureItemEvent FOnMeasureItem;
  TAdvancedMenuDrawItemEvent FOnAdvancedDrawItem;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  TMenuItem* GetItems() const { return FItems.get(); }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  // Runs the item bound to a key, if enabled; true when one ran.
  bool IsShortCut(WORD Key, TShiftState Shift);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TMenuItem;
  std::unique_ptr<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;
  TChangeLink FImageChangeLink;
  bool FOwnerDraw = false;
  TNotifyEvent FOnChange;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

enum TPopupAlignment : std::uint8_t { paLeft, paRight, paCenter };

// Left (-1) or right (+1) pressed where the menu has nowhere to go: the outermost level with
// Left, an item without a submenu with Right (a menu bar moves to its neighbour).
using TMenuWalkEvent = std::function<void(TObject* Sender, int Direction)>;

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  // Shows the menu at the screen point and runs the menu loop until it closes; the chosen
  // item's OnClick runs after the menu windows are gone.
  virtual void Popup(int X, int Y);
  TPopupAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  // The control the menu was last shown for (set by the context-menu handling).
  TComponent* GetPopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TPoint GetPopupPoint() const { return FPopupPoint; }
  // The control the next Popup drops down from (screen rectangle): the menu opens below it,
  // or above it when the work area has no room below, never over it; a click on it while
  // the menu runs closes the menu. Cleared by Popup.
  void SetPopupAnchor(const TRect& ScreenRect) { FAnchor = ScreenRect; }
  const std::optional<TRect>& GetPopupAnchor() const { return FAnchor; }
  // The next Popup selects its first item (a menu opened from the keyboard). Cleared by Popup.
  void SetSelectFirst(bool Value) { FSelectFirst = Value; }
  const TMenuWalkEvent& GetOnWalk() const { return FOnWalk; }
  void SetOnWalk(TMenuWalkEvent Value) { FOnWalk = std::move(Value); }
  const TNotifyEvent& GetOnPopup() const { return FOnPopup; }
  void SetOnPopup(TNotifyEvent Value) { FOnPopup = std::move(Value); }
  const TNotifyEvent& GetOnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = std::move(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  std::optional<TRect> FAnchor;
  bool FSelectFirst = false;
  TMenuWalkEvent FOnWalk;
  TNotifyEvent FOnPopup, FOnClose;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The window that receives WM_ENTERMENULOOP, WM_MENUSELECT and WM_EXITMENULOOP of every running
// popup menu. Replace it (SetPopupList) to observe or translate them.
class TPopupList : public TObject {
 public:
  TPopupList();
  ~TPopupList() override;
  HWND GetWindow();
  virtual void WndProc(TMessage& Message);

 private:
  static LRESULT ListWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  HWND FWindow = nullptr;
};
TPopupList* GetPopupList();
// Installs List (nullptr restores a default one) and returns the previous one, which the
// caller then owns.
std::unique_ptr<TPopupList> SetPopupList(std::unique_ptr<TPopupList> List);

// Geometry of the default look, at 96 pixels per inch.
struct TMenuMetrics {
  static constexpr int Border = 1;         // hairline frame (non-client)
  static constexpr int Padding = 4;        // inside the frame, above the first and below the last item
  static constexpr int ItemHeight = 24;    // text items
  static constexpr int LineHeight = 9;     // separators
  static constexpr int GlyphWidth = 28;    // check, radio or image column
  static constexpr int ArrowWidth = 20;    // submenu arrow column
  static constexpr int ScrollHeight = 16;  // scroll arrows of menus taller than the work area
  static constexpr int ShowDelay = 400;    // ms the pointer rests on an item before its submenu opens
  static constexpr int ScrollInterval = 60;
};

// One running menu loop. Public so that tests and the menu bar can drive and inspect it.
class TMenuLoop {
 public:
  TMenuLoop(TMenu* Menu, TMenuItem* Root);
  ~TMenuLoop();
  // Opens Root at the screen point (aligned as given) and runs until closed; returns the
  // chosen item or nullptr when cancelled.
  // Anchor: the control the menu drops down from (see TPopupMenu::SetPopupAnchor).
  // SelectFirst: the first item starts selected.
  TMenuItem* Run(TPoint At, TPopupAlignment Alignment, const TRect* Anchor = nullptr, bool SelectFirst = false);
  // The loop currently running, if any.
  static TMenuLoop* Current();
  // Ends the loop without a choice (the effect of WM_CANCELMODE).
  void Cancel();
  // An item is being destroyed: a loop showing it (or about to run it) closes without it.
  void ItemDestroyed(TMenuItem* Item);
  // Open levels, outermost first, and their windows.
  int GetLevelCount() const;
  HWND GetLevelWindow(int Level) const;
  TMenuItem* GetSelected(int Level) const;
  // The scroll arrow bands of a menu window taller than the work area (client coordinates),
  // and whether each can scroll further; false for a window that does not scroll.
  bool GetScrollBands(HWND Wnd, TRect& Up, TRect& Down, bool& CanUp, bool& CanDown);

  struct TLevel;

 private:
  friend LRESULT MenuWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  TLevel* LevelOf(HWND Wnd);
  void OpenLevel(TMenuItem* Parent, TPoint At, TPopupAlignment Alignment, const TRect* Exclude);
  void CloseLevelsFrom(int Level);
  void Select(int Level, int Index, bool ByMouse);
  void OpenSubmenu(int Level, bool SelectFirst);
  void Choose(int Level, int Index);
  void HandleMouse(const MSG& Msg);
  void HandleKey(WORD Key);
  void HandleChar(char32_t Ch);
  void Walk(int Direction);
  void Paint(TLevel& L, HDC DC);
  void EraseBackground(TLevel& L, HDC DC);
  void PaintFrame(TLevel& L, HDC DC);
  void Layout(TLevel& L);
  void EnsureVisible(TLevel& L, int Index);
  void Scroll(TLevel& L, int Delta);
  int ItemAt(TLevel& L, TPoint Client) const;
  TRect ItemRect(const TLevel& L, int Index) const;
  TOwnerDrawState StateOf(const TLevel& L, int Index) const;
  void SendSelect(TMenuItem* Item, int Level);
  void PassClickOn(const MSG& Msg);

  TMenu* FMenu;
  TMenuItem* FRoot;
  std::vector<std::unique_ptr<TLevel>> FLevels;
  TMenuItem* FChosen = nullptr;
  bool FDone = false;
  HWND FNotify = nullptr;
  TMenuLoop* FPrevious = nullptr;
  std::optional<MSG> FPassOn;
  std::optional<TRect> FAnchor;
  // The button that opened the menu is still down: its release selects nothing.
  bool FOpeningPress = false;
};

}  // namespace kw
