#pragma once
// Popup menus for the button tests. The menu header cannot be included together with the
// skin types, so the menus are made and inspected in a unit of their own.
#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

namespace kw {
class TPopupMenu;
}

namespace kw::test {

struct TTestMenu {
  TPopupMenu* Menu = nullptr;
  // Screen points the menu was shown at, in order.
  std::vector<TPoint> Shown;
  // Runs when the menu's single item is chosen.
  std::function<void()> OnItem;
};

// A popup menu with one item, owned by Owner.
void MakeTestMenu(TComponent* Owner, TTestMenu& M);
TComponent* TestMenuComponent(TTestMenu& M);

}  // namespace kw::test
