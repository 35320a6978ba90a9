/*
 * Replaces the application's popup list with one that forwards menu-loop notifications to the
 * active form. The replacement is reference-counted: HookPopupList installs it on the first call
 * and keeps the previous list, and TryUnHookPopupList puts that list back on the last matching
 * call.
 */
#include "src/popups/uKwPopupListEx.h"

#include "platform/vcl/Forms.h"
#include "src/framework/uKwMessages.h"

namespace kw {

namespace {
int lHookedCount = 0;
std::unique_ptr<TPopupList> lOldPopupList;
TPopupListEx* lNewPopupList = nullptr;
}  // namespace

void TPopupListEx::PerformMessage(UINT Msg, const TMessage& Message) {
  TScreen* screen = GetScreen();
  if (TCustomForm* f = screen ? screen->GetActiveForm() : nullptr) f->Perform(Msg, Message.WParam, Message.LParam);
}

void TPopupListEx::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MENUSELECT:
      // Menu handle 0 with flags 0xFFFF: the menu closed.
      if (Message.LParam == 0 && HIWORD(Message.WParam) == 0xFFFF) PerformMessage(CM_MENU_CLOSED, Message);
      break;
    case WM_ENTERMENULOOP: PerformMessage(CM_ENTER_MENU_LOOP, Message); break;
    case WM_EXITMENULOOP: PerformMessage(CM_EXIT_MENU_LOOP, Message); break;
    default: break;
  }
  TPopupList::WndProc(Message);
}

void HookPopupList() {
  // Every call is counted; two hooks followed by one unhook leave the count at 1 and the
  // replacement still installed.
  if (lHookedCount++ > 0) return;
  auto list = std::make_unique<TPopupListEx>();
  lNewPopupList = list.get();
  lOldPopupList = SetPopupList(std::move(list));
}

void TryUnHookPopupList() {
  // An unhook at count 0 is ignored, so the count never goes below zero.
  if (lHookedCount == 0 || --lHookedCount > 0) return;
  // Someone else may have replaced the list meanwhile: only ours is taken back.
  if (GetPopupList() == lNewPopupList) {
    std::unique_ptr<TPopupList> ours = SetPopupList(std::move(lOldPopupList));
    // SetPopupList returns the replacement, which is freed here once the previous list is back in
    // place.
    ours.reset();
  } else {
    // The previous list is dropped instead of being reinstalled over the list that replaced ours.
    lOldPopupList.reset();
  }
  lNewPopupList = nullptr;
}

bool PopupListHooked() { return lHookedCount > 0; }

}  // namespace kw
