// The button's only contact with the popup menu class; see uKwCustomButton.h.
#include "platform/vcl/Menus.h"

namespace kw::kwbtn {

TComponent* MenuAsComponent(TPopupMenu* Menu) { return Menu; }

TPopupMenu* ComponentAsMenu(TComponent* Component) { return dynamic_cast<TPopupMenu*>(Component); }

void PopupMenuAt(TPopupMenu* Menu, int ScreenX, int ScreenY) {
  if (Menu) Menu->Popup(ScreenX, ScreenY);
}

}  // namespace kw::kwbtn
