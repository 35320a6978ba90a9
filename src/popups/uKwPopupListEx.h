#pragma once
// The popup list that stands in for the platform's while a title-bar main menu is active: it
// turns the menu loop's close, enter and exit notifications into component messages for the
// active form, then handles every message as the platform's list does.
#include <memory>

#include "platform/vcl/Menus.h"

namespace kw {

class TPopupListEx : public TPopupList {
 public:
  void WndProc(TMessage& Message) override;

 protected:
  // Sends Msg with the incoming parameters to the screen's active form, when there is one.
  void PerformMessage(UINT Msg, const TMessage& Message);
};

// The first call installs a TPopupListEx in place of the platform's list; calls are counted.
void HookPopupList();
// Undoes one HookPopupList; the last one puts the previous list back.
void TryUnHookPopupList();
// Whether the replacement is installed (for the title-bar menu and the tests).
bool PopupListHooked();

}  // namespace kw
