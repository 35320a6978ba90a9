#pragma once
// Input-method support of the X11 driver: the input style chosen from what the input method
// offers, and creating a window's input context in that style. With an over-the-spot style
// the method draws its composition window where the core says the caret is.
#include <X11/Xlib.h>

#include <cstddef>

namespace kw::x11 {

// The preferred style among Supported: over-the-spot preedit (follows the caret) with the
// status in the root window or none, else root-window preedit; 0 when none is usable.
unsigned long ChooseInputStyle(const unsigned long* Supported, std::size_t Count);
// An input context for Wnd in the style the method supports best; nullptr without one.
XIC CreateInputContext(XIM Im, Window Wnd);
// Moves the composition window of an over-the-spot context (Spot in Wnd's coordinates);
// nothing for other styles.
void SetInputSpot(XIC Ic, int X, int Y);

}  // namespace kw::x11
