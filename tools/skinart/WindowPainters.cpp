// Painters of window-sized pictures: menu background and highlight, the alpha form, the glow
// of the layered border. All are stretched at the thirds, so every feature that must keep its
// size sits in the outer thirds and the middle third is one colour along each axis.

#include "tools/skinart/SkinPainters.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

void PaintMenuBackground(TSkinCanvas& C) {
  const int W = C.GetWidth(), H = C.GetHeight();
  C.FillRoundRect(0, 0, W, H, 4, Mix(clBorder, clSurface, 0.1));
  C.FillRoundRect(1, 1, W - 2, H - 2, 3, clSurface);
}

void PaintMenuHighlight(TSkinCanvas& C) {
  C.FillRoundRect(0, 0, C.GetWidth(), C.GetHeight(), 3, WithAlpha(clAccent, 0.12));
}

void PaintAlphaFormBackground(TSkinCanvas& C) {
  // The whole look of a borderless layered form: rounded card, title band, white body. Caption
  // controls hang from the top edge, so the card reaches every edge of the picture.
  const int W = C.GetWidth(), H = C.GetHeight();
  constexpr int Band = 30;
  const TColor32 Rim = Mix(clBorder, clTextSecondary, 0.2), TitleRim = Darken(clTitle, 0.25);
  C.FillRoundRect(0, 0, W, H, 6, TPaint::Vertical({{0, TitleRim}, {Band, TitleRim}, {Band, Rim}, {double(H), Rim}}));
  C.FillRoundRect(1, 1, W - 2, H - 2, 5, clSurface);
  C.FillRoundRect(1, 1, W - 2, Band - 1, 5, TPaint::Vertical({{1, Lighten(clTitle, 0.06)}, {Band, clTitle}}),
                  cmTopLeft | cmTopRight);
}

void PaintLayerBorderGlow(TSkinCanvas& C) {
  // A soft shadow in an 8 px band around the form; inside the form stays clear.
  const int W = C.GetWidth(), H = C.GetHeight();
  constexpr int Out = 8;
  C.BoxShadow(Out, Out, W - 2 * Out, H - 2 * Out, 2, 3.0, 0.28, 0xFF0B1220);
}

}  // namespace kw::skinart
