/*
 * Draws the toolkit's mark as vectors into a transparent 32-bit bitmap of any size: a rounded tile
 * filled with a vertical gradient, then a white "K" made of two stroked polylines.
 * DefaultApplicationIcon draws the mark once at 16, 32 and 48 pixels and keeps those bitmaps for
 * the rest of the process.
 */
#include "platform/vcl/AppIcon.h"

#include <algorithm>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"

namespace kw {

std::unique_ptr<TBitmap32> DrawKwSkinIcon(int Size) {
  auto b = std::make_unique<TBitmap32>(Size, Size);
  // The bitmap starts fully transparent, so the area outside the rounded corners stays clear.
  b->Clear(0x00000000);
  const double s = Size;
  // A rounded tile in the accent, lighter at the top, with a white "K" stroked on it.
  TFlattenedPath tile(0.1);
  const double inset = s / 16;
  // For Size 32 the inset is 2 and the corner radius is 7.04, so the tile spans 2..30 on both
  // axes.
  tile.RoundRect(TFloatRect{inset, inset, s - inset, s - inset}, s * 0.22, s * 0.22);
  RasterizePolyPolygon(*b, tile.GetPath(), tile.GetClosed(),
                       TFillStyle::LinearGradient({0, inset}, {0, s - inset}, {{0, 0xFF4A84F2}, {1, 0xFF2459C4}}),
                       pfWinding, nullptr, true);
  // For Size 16 the stroke is 2.08 pixels wide; the 1.5 floor applies only below about 12 pixels.
  const double w = std::max(1.5, s * 0.13);
  // For Size 32: stem at x 10.88, arm ends at x 22.4, top 8.64, bottom 23.36, joint height 16.
  const double l = s * 0.34, r = s * 0.70, t = s * 0.27, bt = s * 0.73, mid = s * 0.5;
  PolylineFS(*b, {{l, t}, {l, bt}}, 0xFFFFFFFF, false, w, jsMiter, esSquare);
  // The arms meet 0.4 stroke widths to the right of the stem's centre line, so the joint overlaps
  // the stem without poking out past its left side.
  PolylineFS(*b, {{r, t}, {l + w * 0.4, mid}, {r, bt}}, 0xFFFFFFFF, false, w, jsMiter, esSquare);
  return b;
}

// The bitmaps are allocated with new and never deleted, so the pointers returned here stay valid
// for the whole process, static destruction included. Function-local statics are initialized only
// once, even when several threads call at the same time.
const std::vector<const TBitmap32*>& DefaultApplicationIcon() {
  static const auto* const bitmaps = [] {
    auto* v = new std::vector<std::unique_ptr<TBitmap32>>;
    for (int size : {16, 32, 48}) v->push_back(DrawKwSkinIcon(size));
    return v;
  }();
  static const std::vector<const TBitmap32*> sizes = [] {
    std::vector<const TBitmap32*> v;
    for (auto& b : *bitmaps) v.push_back(b.get());
    return v;
  }();
  return sizes;
}

}  // namespace kw
