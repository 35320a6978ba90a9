/*
 * Two menu helpers: a sender's caption with its hotkey stripped (empty when the sender is not a
 * menu item), and a rectangle unioned with each menu-class top-level window.
 */
#include "examples/gallery/GalleryMenus.h"

#include "platform/vcl/Menus.h"
#include "platform/win/Window.h"

namespace kw {

std::string MenuItemCaption(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  return item ? StripHotkey(item->GetCaption()) : std::string();
}

TRect WithMenuWindows(TRect R) {
  for (HWND w : GetTopLevelWindows()) {
    RECT wr;
    if (GetClassName(w) == kMenuWindowClass && GetWindowRect(w, wr)) R = UnionRect(R, wr);
  }
  return R;
}

}  // namespace kw
