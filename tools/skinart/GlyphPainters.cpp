// Painters of glyphs and icons: message icons, caption buttons, small line icons, menu marks.

#include <cmath>
#include <numbers>

#include "tools/skinart/SkinPainters.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

// Draws two diagonal strokes through (Cx, Cy), each reaching Half in both directions, so the cross
// fills a square of side 2 * Half; for example, Half 4.5 in the caption buttons gives a 9 px cross
// inside their 10 px glyph box.
void Cross(TSkinCanvas& C, double Cx, double Cy, double Half, double Width, TColor32 Col) {
  C.Polyline({{Cx - Half, Cy - Half}, {Cx + Half, Cy + Half}}, Width, Col);
  C.Polyline({{Cx + Half, Cy - Half}, {Cx - Half, Cy + Half}}, Width, Col);
}

}  // namespace

// R sits two pixels inside half the width: on a 40 x 40 canvas, Cx = 20 and R = 18. The darker
// outer disc shows as a 1 px rim around the inner gradient disc of radius R - 1, which runs from a
// lighter Role at the top to Role at the bottom.
void PaintMessageIcon(TSkinCanvas& C, char Symbol, TColor32 Role) {
  const double Cx = C.GetWidth() / 2.0, Cy = C.GetHeight() / 2.0, R = Cx - 2;
  C.FillCircle(Cx, Cy, R, Darken(Role, 0.14));
  C.FillCircle(Cx, Cy, R - 1, TPaint::Vertical({{Cy - R, Lighten(Role, 0.08)}, {Cy + R, Role}}));
  const TColor32 W = clSurface;
  // A Symbol not listed below leaves the disc without a glyph.
  switch (Symbol) {
    case 'x': Cross(C, Cx, Cy, 6, 3, W); break;
    // The exclamation mark and the 'i' mirror each other: the same 3.4 px stroke and 2.1 px dot,
    // with the dot below for '!' and above for 'i'.
    case '!':
      C.Polyline({{Cx, Cy - 9}, {Cx, Cy + 2}}, 3.4, W);
      C.FillCircle(Cx, Cy + 8, 2.1, W);
      break;
    case 'i':
      C.FillCircle(Cx, Cy - 8, 2.1, W);
      C.Polyline({{Cx, Cy - 2}, {Cx, Cy + 9}}, 3.4, W);
      break;
    case 'v': C.Polyline({{Cx - 7.5, Cy + 0.5}, {Cx - 2.5, Cy + 5.5}, {Cx + 7.5, Cy - 5}}, 3.2, W); break;
    // The curl is an arc of radius 5 centred 4.5 px above the middle. It starts at the leftmost
    // point, passes over the top and ends an eighth of a turn past the rightmost point, below it
    // on this y-down canvas, before the stem drops to the centre. The stroke colour is set
    // directly on the cairo context as opaque white instead of being taken from W.
    case '?': {
      cairo_t* Cr = C.GetCairo();
      const double Pi = std::numbers::pi;
      cairo_new_path(Cr);
      cairo_arc(Cr, Cx, Cy - 4.5, 5, Pi, 2 * Pi + Pi / 4);
      cairo_line_to(Cr, Cx, Cy + 2);
      cairo_line_to(Cr, Cx, Cy + 3);
      cairo_set_line_width(Cr, 3.2);
      cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_source_rgb(Cr, 1, 1, 1);
      cairo_stroke(Cr);
      C.FillCircle(Cx, Cy + 9, 2.1, W);
      break;
    }
  }
}

// Kind chooses the glyph, and 'x' also switches the hot and pressed fills to the danger colours.
// Frame 0 draws the glyph in the title-glyph colour, and frames 1 and 2 draw it in the surface
// colour.
void PaintCaptionButtonStrip(TSkinCanvas& C, char Kind) {
  // Light glyphs for the dark title band; frames normal, hot, pressed. The buttons hang from
  // the top edge of the band, so the hot fill covers the whole frame.
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    const bool Close = Kind == 'x';
    if (I == 1) C.FillRect(0, 0, W, H, Close ? clDanger : clCaptionHover);
    if (I == 2) C.FillRect(0, 0, W, H, Close ? Darken(clDanger, 0.16) : 0x38FFFFFF);
    const TColor32 G = I == 0 ? clTitleGlyph : clSurface;
    // Integer division centres the box: a 39 x 19 frame gives X0 = 14 and Y0 = 4.
    const int X0 = W / 2 - 5, Y0 = H / 2 - 5;  // a 10 x 10 glyph box
    switch (Kind) {
      case 'x': Cross(C, X0 + 5, Y0 + 5, 4.5, 1.25, G); break;
      case '_': C.HLine(X0, X0 + 10, Y0 + 5, G); break;
      case 'o': C.StrokeRoundRect(X0, Y0, 10, 10, 0, G); break;
      // The restore glyph is an 8 x 8 front square shifted down 2 px. The back window shows only
      // its top edge and right edge, offset 2 px, plus two short stubs that join it to the front
      // square.
      case 'r':
        C.StrokeRoundRect(X0, Y0 + 2, 8, 8, 0, G);
        C.HLine(X0 + 2, X0 + 10, Y0, G);
        C.VLine(X0 + 9, Y0, Y0 + 8, G);
        C.VLine(X0 + 2, Y0, Y0 + 2, G);
        C.HLine(X0 + 8, X0 + 10, Y0 + 7, G);
        break;
    }
  });
}

// Frame 0 is a bare cross in the title-glyph colour. Frames 1 and 2 add a rounded danger fill,
// darker when pressed, under a surface-coloured cross.
void PaintTipsCloseStrip(TSkinCanvas& C) {
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    if (I > 0) C.FillRoundRect(1, 1, W - 2, H - 2, 3, I == 1 ? clDanger : Darken(clDanger, 0.16));
    Cross(C, W / 2.0, H / 2.0, 3.5, 1.5, I == 0 ? clTitleGlyph : clSurface);
  });
}

void PaintMiniCloseStrip(TSkinCanvas& C) {
  // 0 normal, 1 hot (also shown pressed).
  ForEachFrame(C, 2, false, [&](int I, int W, int H) {
    // The hot disc takes the full frame width as its radius basis, and the cross shrinks from 2.75
    // to 2.5 so that it stays well inside the disc.
    if (I == 1) {
      C.FillCircle(W / 2.0, H / 2.0, W / 2.0, clDanger);
      Cross(C, W / 2.0, H / 2.0, 2.5, 1.5, clSurface);
    } else {
      Cross(C, W / 2.0, H / 2.0, 2.75, 1.5, clTextSecondary);
    }
  });
}

void PaintPasswordChar(TSkinCanvas& C) { C.FillCircle(C.GetWidth() / 2.0, C.GetHeight() / 2.0, 3, clText); }

void PaintKeyboard(TSkinCanvas& C) {
  // Keys are whole pixels so they stay crisp at 1x.
  const TColor32 Col = clTextSecondary;
  C.StrokeRoundRect(2, 5, 16, 11, 2, Col);
  // Two staggered rows of single-pixel keys: six at odd x from 5 to 15, then five at even x from 6
  // to 14, with a space bar below.
  for (int X = 5; X <= 15; X += 2) C.FillRect(X, 8, 1, 1, Col);
  for (int X = 6; X <= 14; X += 2) C.FillRect(X, 10, 1, 1, Col);
  C.HLine(7, 14, 12, Col);
}

void PaintExpandIcon(TSkinCanvas& C, bool Expand) {
  // Shown on the coloured title band of an expand box: a light disc keeps the chevron readable
  // on any band colour.
  const double Cx = C.GetWidth() / 2.0, Cy = C.GetHeight() / 2.0;
  C.FillCircle(Cx, Cy, Cx - 0.5, WithAlpha(clSurface, 0.88));
  // The chevron shifts 0.25 px down when expanding and 0.25 px up when collapsing.
  Chevron(C, Cx, Cy + (Expand ? 0.25 : -0.25), Expand ? cdDown : cdUp, 3.5, 1.75, 1.5, clText);
}

void PaintCancelBadge(TSkinCanvas& C, bool Hot) {
  const double Cx = C.GetWidth() / 2.0, Cy = C.GetHeight() / 2.0;
  C.FillCircle(Cx, Cy, Cx - 1, Hot ? clDanger : WithAlpha(clTextSecondary, 0.85));
  Cross(C, Cx, Cy, 3, 1.5, clSurface);
}

// The coordinates are fixed and fit the 16 x 14 search entry without scaling.
void PaintSearchIcon(TSkinCanvas& C) {
  C.StrokeCircle(6.5, 6, 4.25, 1.5, clTextSecondary);
  C.Polyline({{9.7, 9.2}, {13, 12.4}}, 1.75, clTextSecondary);
}

void PaintCalendarButton(TSkinCanvas& C, bool Hot) {
  const int W = C.GetWidth();
  if (Hot) C.FillRoundRect(2, 0, W - 4, C.GetHeight(), 3, clSunken);
  const TColor32 Col = Hot ? clAccent : clTextSecondary;
  // The 13 px calendar is centred by integer division, so X = 6 on the 25 px entries.
  const int X = (W - 13) / 2, Y = 2;
  C.StrokeRoundRect(X, Y, 13, 12, 2, Col);
  C.FillRect(X + 1, Y + 1, 11, 2, Col);
  // The two binding rings start one pixel above the outline and poke out of its top edge.
  C.VLine(X + 3, Y - 1, Y + 1, Col);
  C.VLine(X + 9, Y - 1, Y + 1, Col);
  for (int R = 0; R < 2; ++R)
    for (int K = 0; K < 3; ++K) C.FillRect(X + 3 + 3 * K, Y + 5 + 3 * R, 1, 1, Col);
}

void PaintSizeGrip(TSkinCanvas& C) {
  // Dots of 2 x 2 px form a triangle of 1, 2 and 3 dots that fills the lower-right corner of the 8
  // x 8 image.
  static const int Dots[][2] = {{6, 0}, {3, 3}, {6, 3}, {0, 6}, {3, 6}, {6, 6}};
  for (const auto& D : Dots) C.FillRect(D[0], D[1], 2, 2, clTextDisabled);
}

void PaintMenuSubArrowStrip(TSkinCanvas& C) {
  // 0 normal, 1 hot (on the highlight), 2 disabled.
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    // The hot frame lies on the menu highlight, so it uses the pressed accent instead of plain
    // text colour.
    const TColor32 Col = I == 0 ? clTextSecondary : I == 1 ? clAccentPressed : clTextDisabled;
    Chevron(C, W / 2.0, H / 2.0, cdRight, 3.5, 1.75, 1.5, Col);
  });
}

void PaintMenuMarkStrip(TSkinCanvas& C, bool Radio) {
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    // The hot mark sits on the highlight: a deeper accent keeps it crisp there.
    const TColor32 Col = I == 0 ? clAccent : I == 1 ? Darken(clAccentPressed, 0.3) : clTextDisabled;
    // The check mark is placed by fractions of the frame size, so it scales with the frame.
    if (Radio)
      C.FillCircle(W / 2.0, H / 2.0, 3.5, Col);
    else
      C.Polyline({{W * 0.29, H * 0.52}, {W * 0.44, H * 0.67}, {W * 0.73, H * 0.35}}, 1.75, Col);
  });
}

}  // namespace kw::skinart
