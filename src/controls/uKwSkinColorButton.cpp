#include "src/controls/uKwSkinColorButton.h"

#include "platform/classes/ColorNames.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"

namespace kw {

TColor ColorButtonStateColor(bool Enabled, bool Hot, bool Down, TColor Normal, TColor HotColor, TColor Pressed) {
  if (!Enabled) return TColor(0xD3D3D3);
  if (Hot) return HotColor;
  if (Down) return Pressed;
  return Normal;
}

TColor32 ColorButtonFill(TColor Color, std::uint8_t A) { return kw::SetAlpha(Color32(ColorToRGB(Color)), A); }

void DrawColorButtonFace(TBitmap32& B, const TKwColorButtonFace& F) {
  const int W = B.GetWidth(), H = B.GetHeight();
  if (W <= 0 || H <= 0) return;
  if (F.RoundFrame && F.SmoothRound) {
    TFlattenedPath path;
    path.RoundRect(TFloatRect{0, 0, double(W), double(H)}, F.RoundSize, F.RoundSize);
    PolyPolygonFS(B, path.GetPath(), F.Fill, pfAlternate);
    return;
  }
  B.FillRectTS(0, 0, W, H, F.Fill);
  if (F.RoundFrame) return;
  const TColor32 c = Color32(ColorToRGB(F.BorderColor));
  if (F.BorderSides.Contains(sdLeft)) B.FillRectS(0, 0, 1, H, c);
  if (F.BorderSides.Contains(sdTop)) B.FillRectS(0, 0, W, 1, c);
  if (F.BorderSides.Contains(sdRight)) B.FillRectS(W - 1, 0, W, H, c);
  if (F.BorderSides.Contains(sdBottom)) B.FillRectS(0, H - 1, W, H, c);
}

}  // namespace kw
