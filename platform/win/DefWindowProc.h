#pragma once
// The default window procedure and the plain frame it gives unskinned windows.
#include <functional>
#include <string>

#include "platform/win/WinTypes.h"

namespace kw {

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

// Frame geometry of the default frame at 96 DPI.
struct TFrameMetrics {
  int Border = 0;   // frame thickness on each side
  int Caption = 0;  // caption band height (0 without a caption)
  int Button = 0;   // width of one caption button
};
TFrameMetrics GetFrameMetrics(DWORD Style, DWORD ExStyle);

// Hit test of the default frame: a pure function of the window rectangle (screen), its
// styles and a screen point.
LRESULT FrameHitTest(const TRect& WindowRect, DWORD Style, DWORD ExStyle, const TPoint& P);

// Rectangles of the caption buttons (window coordinates) for the hit codes HTCLOSE,
// HTMAXBUTTON, HTMINBUTTON; empty when the window has no such button.
TRect CaptionButtonRect(const TRect& WindowRect, DWORD Style, DWORD ExStyle, LRESULT Hit);

// Text seam: the default frame draws its caption text through this painter when one is
// set (the text module provides it); without one the caption band is drawn without text.
using TCaptionTextPainter = std::function<void(HDC DC, const TRect& Band, const std::string& Text, bool Active)>;
void SetCaptionTextPainter(TCaptionTextPainter Painter);

}  // namespace kw
