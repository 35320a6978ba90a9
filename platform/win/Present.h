#pragma once
// Presenting what was painted: the area a paint reached travels from BeginPaint/EndPaint
// (and from window DCs drawn outside WM_PAINT) to the driver, once per paint.
#include <vector>

#include "platform/win/WinTypes.h"

namespace kw {

// A driver that can use the painted rectangles themselves implements this beside
// IWinDriver; any other driver gets their bounding box through IWinDriver::SurfaceChanged.
class IWinPresenter {
 public:
  virtual ~IWinPresenter() = default;
  // The rectangles (window coordinates, not overlapping) of top-level window Wnd's surface
  // that one paint reached.
  virtual void PresentRects(HWND Wnd, const std::vector<TRect>& Rects) = 0;
};

// Presents what was drawn into top-level surfaces and not yet handed to the driver (drawing
// through GetDC outside WM_PAINT). The pump does this before it waits; a driver does it
// before it reads the screen back.
void FlushPresents();

}  // namespace kw
