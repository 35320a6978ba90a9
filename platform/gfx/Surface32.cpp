/*
 * Copies a source rectangle onto a destination rectangle by nearest-pixel replication, clipped to
 * the destination, computing each column's source index once and each row's per line.
 */
#include "platform/gfx/Surface32.h"

#include <cstring>
#include <vector>

namespace kw {

void StretchCopy(const TSurface32& Dst, const TRect& DstRect, const TSurface32& Src, const TRect& SrcRect) {
  if (DstRect.IsEmpty() || SrcRect.IsEmpty() || !Dst.Bits || !Src.Bits) return;
  const TRect clip = IntersectRect(DstRect, Dst.BoundsRect());
  if (clip.IsEmpty()) return;
  // 64-bit so that (2 * offset + 1) * sw cannot overflow int.
  const std::int64_t dw = DstRect.Width(), dh = DstRect.Height();
  const std::int64_t sw = SrcRect.Width(), sh = SrcRect.Height();
  // Source column of each destination column: centre of the destination pixel mapped back.
  std::vector<int> cols(clip.Width());
  // Example: dw = 4, sw = 2 gives offsets 0..3 → 2/8, 6/8, 10/8, 14/8 → 0, 0, 1, 1.
  for (int x = clip.Left; x < clip.Right; ++x)
    cols[x - clip.Left] = SrcRect.Left + static_cast<int>(((2 * (x - DstRect.Left) + 1) * sw) / (2 * dw));
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    const int sy = SrcRect.Top + static_cast<int>(((2 * (y - DstRect.Top) + 1) * sh) / (2 * dh));
    // Rows outside the source bitmap leave the destination row untouched.
    if (sy < 0 || sy >= Src.Height) continue;
    const TColor32* s = Src.Row(sy);
    TColor32* d = Dst.Row(y);
    // Equal widths make cols contiguous; memmove also copes when both views share a buffer.
    if (sw == dw && SrcRect.Left >= 0 && SrcRect.Right <= Src.Width) {
      std::memmove(d + clip.Left, s + cols[0], sizeof(TColor32) * clip.Width());
      continue;
    }
    for (int i = 0, n = clip.Width(); i < n; ++i) {
      const int sx = cols[i];
      if (sx >= 0 && sx < Src.Width) d[clip.Left + i] = s[sx];
    }
  }
}

}  // namespace kw
