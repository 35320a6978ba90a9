/*
 * Picks an XIM input style from those the input method offers and creates input contexts in it.
 * When the method refuses over-the-spot preedit, context creation falls back to root-window
 * preedit. SetInputSpot later moves the composition window, but only for contexts that ended up
 * over-the-spot.
 */
#include "drivers/x11/X11Input.h"

#include <X11/Xutil.h>

namespace kw::x11 {

// The preference list is the outer loop, so the best style the method lists wins wherever it
// appears in Supported. For example, if Supported lists PreeditNothing|StatusNothing before
// PreeditPosition|StatusNone, the latter is returned.
unsigned long ChooseInputStyle(const unsigned long* Supported, std::size_t Count) {
  // In order of preference: the composition follows the caret; then the method's own window.
  static const unsigned long kPreferred[] = {
      XIMPreeditPosition | XIMStatusNothing, XIMPreeditPosition | XIMStatusNone, XIMPreeditNothing | XIMStatusNothing,
      XIMPreeditNothing | XIMStatusNone,     XIMPreeditNone | XIMStatusNone,
  };
  for (unsigned long want : kPreferred)
    for (std::size_t i = 0; i < Count; ++i)
      if (Supported[i] == want) return want;
  return 0;
}

XIC CreateInputContext(XIM Im, Window Wnd) {
  if (!Im) return nullptr;
  XIMStyles* styles = nullptr;
  unsigned long style = XIMPreeditNothing | XIMStatusNothing;
  // XGetIMValues returns NULL on success. Without a listed style, the default root-window preedit
  // stays.
  if (!XGetIMValues(Im, XNQueryInputStyle, &styles, nullptr) && styles) {
    if (unsigned long s = ChooseInputStyle(styles->supported_styles, styles->count_styles)) style = s;
    XFree(styles);
  }
  if (style & XIMPreeditPosition) {
    XPoint spot{0, 0};
    XVaNestedList attr = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XIC ic =
        XCreateIC(Im, XNInputStyle, style, XNClientWindow, Wnd, XNFocusWindow, Wnd, XNPreeditAttributes, attr, nullptr);
    XFree(attr);
    if (ic) return ic;
    style = XIMPreeditNothing | XIMStatusNothing;  // the method refused the spot style
  }
  return XCreateIC(Im, XNInputStyle, style, XNClientWindow, Wnd, XNFocusWindow, Wnd, nullptr);
}

void SetInputSpot(XIC Ic, int X, int Y) {
  if (!Ic) return;
  unsigned long style = 0;
  // XGetICValues returns non-NULL on failure; only a context created over-the-spot takes a spot.
  if (XGetICValues(Ic, XNInputStyle, &style, nullptr) || !(style & XIMPreeditPosition)) return;
  XPoint spot{short(X), short(Y)};
  XVaNestedList attr = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(Ic, XNPreeditAttributes, attr, nullptr);
  XFree(attr);
}

}  // namespace kw::x11
