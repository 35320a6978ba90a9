#pragma once
// Menu helpers of the gallery, in a unit of their own: the platform's menu header and the
// skin headers both declare the owner-draw state flags, so one unit cannot include both.
#include <string>

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

namespace kw {

// The caption of the menu item that raised an event, without its accelerator mark.
std::string MenuItemCaption(TObject* Sender);
// R grown to hold every popup menu window on the screen.
TRect WithMenuWindows(TRect R);

}  // namespace kw
