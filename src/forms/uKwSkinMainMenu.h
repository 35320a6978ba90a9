#pragma once
// The main menu of a skinned form, shown in its title band.
//   TKwMainMenuData     one visible top-level item: caption, a popup of copies of its
//                       subitems, its button, enabled state and click handler
//   KwMainMenuLayout    where the buttons go (a pure function of the widths)
//   TKwSkinMainMenu     the settings the form owns (published as its MainMenu); builds the
//                       records, and runs the bar: which popup is open, which opens next,
//                       accelerators and the keyboard walk between neighbours
//   TKwSkinNCMenuItem   the caption button of one top-level item
//
// The bar keeps an explicit open state: the button whose popup runs is the open one, the
// press that dismisses a popup on its own button is swallowed by the menu loop (the button is
// the popup's anchor), so it never reopens it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "platform/vcl/Menus.h"
#include "src/forms/uKwSkinNCButton.h"

namespace kw {

class TKwSkinForm;
class TKwSkinMenu;
class TKwSkinNCMenuItem;

struct TKwMainMenuData {
  std::string Caption;
  std::unique_ptr<TPopupMenu> PopupMenu;
  TKwSkinNCMenuItem* NCMenuItem = nullptr;  // owned by the form; cleared when it goes
  bool Enabled = true;
  TNotifyEvent OnClick;
};
using PKwMainMenuData = TKwMainMenuData*;

// The XValue of each button: from First, each one advancing by the previous one's width
// plus Space (away from the aligned edge).
std::vector<int> KwMainMenuLayout(int First, int Space, const std::vector<int>& Widths);

class TKwSkinMainMenu : public TPersistent {
 public:
  explicit TKwSkinMainMenu(TKwSkinForm* KwSkinForm);
  ~TKwSkinMainMenu() override;
  void Assign(TPersistent* Source) override;

  void Build();
  // Rebuilds the buttons at the next non-client paint.
  void Refresh();
  void Reset() { FDone = false; }
  void ClearListItem(bool Remove);
  TMenuItem* CloneMenuItem(TMenuItem* Item);
  // Creates one button per record on the form (the form's CreateMainMenu).
  void CreateButtons();

  // Published.
  TMainMenu* GetMainMenu() const { return FMainMenu; }
  void SetMainMenu(TMainMenu* Value);
  TKwSkinMenu* GetMenuSkin() const { return FMenuSkin; }
  void SetMenuSkin(TKwSkinMenu* Value) { FMenuSkin = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TNCCtrlPos* GetPos() const { return FPos.get(); }
  void SetPos(TNCCtrlPos* Value);
  TPngPictures* GetPictures() const { return FPictures.get(); }
  void SetPictures(TPngPictures* Value);
  TColor GetHotColor() const { return FHotColor; }
  void SetHotColor(TColor Value) { FHotColor = Value; }
  TColor GetPressColor() const { return FPressColor; }
  void SetPressColor(TColor Value) { FPressColor = Value; }
  int GetSpace() const { return FSpace; }
  void SetSpace(int Value);

  // The bar.
  const std::vector<std::unique_ptr<TKwMainMenuData>>& GetList() const { return FList; }
  bool GetDone() const { return FDone; }
  bool GetHooked() const { return FHooked; }
  TKwSkinForm* GetKwSkinForm() const { return FKwSkinForm; }
  TKwSkinNCMenuItem* GetLastFocusMenu() const { return FLastFocusMenu; }
  TKwSkinNCMenuItem* GetNextFocusMenu() const { return FNextFocusMenu; }
  // A popup closed (CM_MENU_CLOSED, or its button saw it return): the open button comes up,
  // and a neighbour waiting to open is clicked 20 ms later (timer 3334 on the form).
  void MenuClosed();
  // Timer 3334: clicks the waiting neighbour.
  void OpenNext();
  // Alt+character: clicks the first enabled button with that accelerator; true when one did.
  bool DoAccelerator(char32_t Ch);
  // F10: opens the first enabled button's popup; true when there was one.
  bool OpenFirst();
  // Left (-1) or right (+1) from inside an open popup: the neighbour (wrapping, skipping
  // disabled buttons) opens next and the open popup closes.
  void Walk(int Direction);
  // A main menu or menu skin is going away.
  void ComponentRemoved(TComponent* AComponent);

 private:
  friend class TKwSkinNCMenuItem;
  void ButtonGone(TKwSkinNCMenuItem* Item);
  // Opens Item's popup after a pause (timer 3334), the open one being closed first.
  void SwitchTo(TKwSkinNCMenuItem* Item, bool ByKeyboard);

  TMainMenu* FMainMenu = nullptr;
  std::vector<std::unique_ptr<TKwMainMenuData>> FList;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TNCCtrlPos> FPos;
  std::unique_ptr<TPngPictures> FPictures;
  TKwSkinMenu* FMenuSkin = nullptr;
  bool FDone = false;
  TColor FHotColor = 11463932;
  TColor FPressColor = 8184058;
  TKwSkinNCMenuItem* FLastFocusMenu = nullptr;
  TKwSkinNCMenuItem* FNextFocusMenu = nullptr;
  bool FNextByKeyboard = false;
  bool FHooked = false;
  TKwSkinForm* FKwSkinForm;
  int FSpace = 8;
};

class TKwSkinNCMenuItem : public TKwSkinNCButton {
 public:
  TKwSkinNCMenuItem(TComponent* AOwner, TKwSkinMainMenu* KwSkinMainMenu, PKwMainMenuData MenuData);
  ~TKwSkinNCMenuItem() override;
  void ResetItemSize();

  void Click() override;
  void NCMouseMove(const TPoint& CursorPos) override;
  void DoTimer(TObject* Sender) override;
  void DPIChanged() override;
  int GetWidth() const override;
  int GetHeight() const override;
  // The hover fill reaches two scaled pixels above and below the button.
  TRect GetNCRect() const override;
  void LMouseDown() override;
  void LMouseUp() override;
  void Paint(TBitmap32* Canvas) override;

  PKwMainMenuData GetMenuData() const { return FMenuData; }
  // Whether this button's popup runs now.
  bool IsOpen() const;
  // Opens the popup below the button and runs it; returns when it closed.
  void OpenPopup(bool ByKeyboard);
  // The screen rectangle of the button (the popup's anchor).
  TRect ScreenRect() const;

 protected:
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  friend class TKwSkinMainMenu;
  bool HasPopupItems() const;
  void UpdateHover();
  PKwMainMenuData FMenuData;
  TKwSkinMainMenu* FKwSkinMainMenu;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
