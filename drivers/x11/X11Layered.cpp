// Layered windows and pointer grabs on X11: whether the display blends per-pixel alpha (a
// compositing manager runs), and the end of a grab that another party took from us.
#include <X11/Xlib.h>

#include "drivers/x11/X11Driver.h"
#include "platform/win/WinSystem.h"

namespace kw {

// Without a compositing manager an ARGB window shows its colours on black: translucency is
// only real when the manager owns _NET_WM_CM_S<screen>.
bool TX11Driver::HasTranslucency() { return FArgbVisual && HasCompositor(); }

void TX11Driver::GrabLost() {
  FGrab = 0;
  if (!WinSysInstalled() || !WinSys().Capture) return;
  TInputEvent e;
  e.Kind = ikCancelMode;
  e.Pos = FLastPointer;
  Emit(e);
}

bool TX11Driver::OnGrabCrossing(const XEvent& E) {
  const XCrossingEvent& c = E.xcrossing;
  // Our own ungrab clears FGrab first, and a crossing left over from an earlier grab comes
  // before the request that made the current one.
  if (c.mode != NotifyUngrab || !FGrab || c.serial < FGrabSerial) return false;
  GrabLost();
  return true;
}

}  // namespace kw
