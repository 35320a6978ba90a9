/*
 * Builds the one-item popup menu that the button tests use, sending its item's click to OnItem and
 * logging each point the menu pops up at.
 */
#include "tests/skin/ButtonMenuSupport.h"

#include "platform/vcl/Menus.h"

namespace kw::test {

void MakeTestMenu(TComponent* Owner, TTestMenu& M) {
  M.Menu = new TPopupMenu(Owner);
  auto* item = new TMenuItem(M.Menu);
  item->SetCaption("Item");
  // Both handlers capture M by reference, so M must outlive the menu.
  item->SetOnClick([&M](TObject*) {
    if (M.OnItem) M.OnItem();
  });
  M.Menu->GetItems()->Add(item);
  M.Menu->SetOnPopup([&M](TObject*) { M.Shown.push_back(M.Menu->GetPopupPoint()); });
}

TComponent* TestMenuComponent(TTestMenu& M) { return M.Menu; }

}  // namespace kw::test
