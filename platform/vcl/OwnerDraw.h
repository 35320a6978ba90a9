#pragma once
// Owner-draw item states shared by menus, list boxes and the skinned controls. The bit numbers
// match the window system's item state flags.
#include <cstdint>

#include "platform/rtl/Types.h"

namespace kw {

enum TOwnerDrawStateFlag : std::uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocus,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit,
  odFocused = odFocus
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

}  // namespace kw
