#pragma once
// Drawing helpers the composite controls share: the ordered range of a gauge, arcs stroked
// along a circle in screen angles, points on a circle, and a device context over a buffer
// for the routines that draw through one.
//
// Screen angles are degrees clockwise from 3 o'clock (y grows downwards): 90 is straight down.
#include <algorithm>
#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

namespace kw {

// A gauge's bounds in order: MinValue and MaxValue are stored as given (a form file may set
// them in either order), and every computation uses the smaller as the low end.
struct TKwGaugeRange {
  std::int32_t Lo = 0, Hi = 0;
  TKwGaugeRange(std::int32_t A, std::int32_t B) : Lo(std::min(A, B)), Hi(std::max(A, B)) {}
  std::int32_t Clamp(std::int32_t V) const { return std::clamp(V, Lo, Hi); }
  // Share of the range below V, 0 for an empty range.
  double Fraction(std::int32_t V) const { return Hi == Lo ? 0.0 : double(V - Lo) / double(Hi - Lo); }
};

TFloatPoint PointOnCircle(TFloatPoint Centre, double Radius, double ScreenAngle);

// Strokes the arc of the circle around Centre from screen angle From clockwise to To.
void StrokeGaugeArc(TBitmap32& B, TFloatPoint Centre, double Radius, double From, double To, double Width,
                    TEndStyle Ends, TColor32 Color);

// A memory device context holding a copy of B, copied back into B when the scope ends.
class TKwBufferDC {
 public:
  explicit TKwBufferDC(TBitmap32& B);
  ~TKwBufferDC();
  TKwBufferDC(const TKwBufferDC&) = delete;
  TKwBufferDC& operator=(const TKwBufferDC&) = delete;
  HDC DC() const { return FDC; }

 private:
  TBitmap32& FTarget;
  HBITMAP FBmp = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOld = nullptr;
};

}  // namespace kw
