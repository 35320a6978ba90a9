// Painters of control parts: buttons, boxes, tabs, bars, scroll bars, switches.
//
// Stretched parts follow the thirds rule: corners sit in the outer thirds and the middle third
// is uniform along every axis the image can be stretched on, so gradients change only inside
// the outer thirds ("flat-middle" gradients below).

#include <algorithm>

#include "tools/skinart/SkinPainters.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

// A vertical gradient over rows Y0..Y1 that stays flat over the middle third of a frame
// FrameH high, where the thirds rule may repeat rows.
TPaint FlatMiddle(double Y0, double Y1, int FrameH, TColor32 Top, TColor32 Bottom) {
  const double T3 = FrameH / 3;
  const TColor32 Mid = Mix(Top, Bottom, 0.5);
  return TPaint::Vertical({{Y0, Top}, {T3, Mid}, {2 * T3, Mid}, {Y1, Bottom}});
}

// A box with a crisp 1 px border: the border colour under, the fill one pixel in.
void BorderedBox(TSkinCanvas& C, double X, double Y, double W, double H, double R, TColor32 Border, const TPaint& Fill,
                 unsigned Corners = cmAll) {
  C.FillRoundRect(X, Y, W, H, R, Border, Corners);
  C.FillRoundRect(X + 1, Y + 1, W - 2, H - 2, std::max(0.0, R - 1), Fill, Corners);
}

struct TButtonLook {
  TColor32 Border, Top, Bottom;
  bool Highlight;  // 1 px lighter inner line along the top
  TColor32 Ring;   // inner focus ring, 0 for none
};

TButtonLook ButtonLook(TSkinState S) {
  switch (S) {
    case ssHot: return {clBorderHot, AccentTint(0.03), AccentTint(0.09), true, 0};
    case ssPressed: return {Mix(clSurface, clAccentPressed, 0.80), 0xFFDFE3E9, 0xFFE6E9EE, false, 0};
    case ssDisabled: return {0xFFE1E4E9, 0xFFF6F7F9, 0xFFF6F7F9, false, 0};
    case ssDefault: return {clAccent, 0xFFFCFCFD, 0xFFF2F4F7, true, AccentTint(0.22)};
    default: return {Mix(clBorder, clTextSecondary, 0.08), 0xFFFCFCFD, 0xFFF1F3F6, true, 0};
  }
}

void PushButtonFrame(TSkinCanvas& C, int W, int H, TSkinState S) {
  const TButtonLook L = ButtonLook(S);
  BorderedBox(C, 0, 0, W, H, 3, L.Border, FlatMiddle(1, H - 1, H, L.Top, L.Bottom));
  if (L.Ring) C.StrokeRoundRect(1, 1, W - 2, H - 2, 2, L.Ring);
  if (L.Highlight) C.HLine(3, W - 3, 1, WithAlpha(clSurface, 0.9));
}

}  // namespace

void Chevron(TSkinCanvas& C, double Cx, double Cy, TChevronDir Dir, double HalfSpan, double HalfDepth, double Width,
             TColor32 Col) {
  switch (Dir) {
    case cdUp:
      C.Polyline({{Cx - HalfSpan, Cy + HalfDepth}, {Cx, Cy - HalfDepth}, {Cx + HalfSpan, Cy + HalfDepth}}, Width, Col);
      break;
    case cdDown:
      C.Polyline({{Cx - HalfSpan, Cy - HalfDepth}, {Cx, Cy + HalfDepth}, {Cx + HalfSpan, Cy - HalfDepth}}, Width, Col);
      break;
    case cdLeft:
      C.Polyline({{Cx + HalfDepth, Cy - HalfSpan}, {Cx - HalfDepth, Cy}, {Cx + HalfDepth, Cy + HalfSpan}}, Width, Col);
      break;
    case cdRight:
      C.Polyline({{Cx - HalfDepth, Cy - HalfSpan}, {Cx + HalfDepth, Cy}, {Cx - HalfDepth, Cy + HalfSpan}}, Width, Col);
      break;
  }
}

namespace {

void CheckMark(TSkinCanvas& C, double X, double Y, double S, double Width, TColor32 Col) {
  // Drawn in a unit box of side S at (X, Y).
  C.Polyline({{X + 0.22 * S, Y + 0.52 * S}, {X + 0.42 * S, Y + 0.72 * S}, {X + 0.78 * S, Y + 0.32 * S}}, Width, Col);
}

const TColor32 clBoxBorder = Mix(clBorder, clTextSecondary, 0.25);

// A check box of side S at (X, Y).
void CheckBoxAt(TSkinCanvas& C, double X, double Y, double S, bool Checked, bool Hot) {
  if (Checked) {
    C.FillRoundRect(X, Y, S, S, 2, Hot ? clAccentHot : clAccent);
    CheckMark(C, X, Y, S, 1.6, clSurface);
  } else {
    BorderedBox(C, X, Y, S, S, 2, Hot ? clBorderHot : clBoxBorder, Hot ? AccentTint(0.06) : clSurface);
  }
}

}  // namespace

void PaintCheckBoxStrip(TSkinCanvas& C) {
  // 0 unchecked, 1 unchecked hot, 2 checked, 3 checked hot.
  ForEachFrame(C, 4, false, [&](int I, int, int) { CheckBoxAt(C, 1, 1, 15, I >= 2, I % 2 == 1); });
}

void PaintRadioStrip(TSkinCanvas& C) {
  // 0 unchecked, 1 checked, 2 checked hot, 3 unchecked hot.
  ForEachFrame(C, 4, false, [&](int I, int, int) {
    const bool Checked = I == 1 || I == 2, Hot = I >= 2;
    if (Checked) {
      C.FillCircle(8.5, 8.5, 7.5, Hot ? clAccentHot : clAccent);
      C.FillCircle(8.5, 8.5, 3, clSurface);
    } else {
      C.FillCircle(8.5, 8.5, 7.5, Hot ? clBorderHot : clBoxBorder);
      C.FillCircle(8.5, 8.5, 6.5, Hot ? AccentTint(0.06) : clSurface);
    }
  });
}

void PaintButtonStrip(TSkinCanvas& C) {
  static const TSkinState Order[] = {ssNormal, ssHot, ssPressed, ssDisabled, ssDefault};
  ForEachFrame(C, 5, false, [&](int I, int W, int H) { PushButtonFrame(C, W, H, Order[I]); });
}

void PaintDropdownMenuStrip(TSkinCanvas& C) {
  // The owner cuts a band from the vertical middle, so everything is uniform along the height
  // except the chevron in the centre.
  static const TSkinState Order[] = {ssNormal, ssHot, ssPressed, ssDisabled};
  ForEachFrame(C, 4, false, [&](int I, int W, int H) {
    const TSkinState S = Order[I];
    C.VLine(0, 0, H, WithAlpha(clText, S == ssDisabled ? 0.07 : 0.14));
    if (S == ssHot) C.FillRect(1, 0, W - 1, H, WithAlpha(clAccent, 0.10));
    if (S == ssPressed) C.FillRect(1, 0, W - 1, H, WithAlpha(clAccentPressed, 0.20));
    const TColor32 Col = S == ssDisabled ? WithAlpha(clTextDisabled, 0.6) : S == ssNormal ? clTextSecondary : clText;
    Chevron(C, 8, H / 2.0, cdDown, 3.5, 1.75, 1.5, Col);
  });
}

void PaintFlatButtonStrip(TSkinCanvas& C) {
  // Flat until touched: hot and pressed are accent washes that also read on the dark title band.
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    if (I == 0) return;
    const double Fill = I == 1 ? 0.18 : 0.32, Edge = I == 1 ? 0.55 : 0.75;
    C.FillRoundRect(0, 0, W, H, 3, WithAlpha(I == 1 ? clAccent : clAccentPressed, Fill));
    C.StrokeRoundRect(0, 0, W, H, 3, WithAlpha(I == 1 ? clAccent : clAccentPressed, Edge));
  });
}

void PaintEditBorder(TSkinCanvas& C, bool Hot) {
  // Opaque: the whole edit background. Only the outer two pixels reach a border panel.
  const int W = C.GetWidth(), H = C.GetHeight();
  C.FillRect(0, 0, W, H, clSurface);
  C.StrokeRoundRect(0, 0, W, H, 0, Hot ? clBorderHot : clBorder);
  if (Hot) C.StrokeRoundRect(1, 1, W - 2, H - 2, 0, AccentTint(0.16));
}

void PaintPageTab(TSkinCanvas& C, TSkinState State) {
  const int W = C.GetWidth(), H = C.GetHeight();
  constexpr unsigned Top = cmTopLeft | cmTopRight;
  switch (State) {
    case ssPressed:  // selected: open towards the page, accent bar on top
      C.FillRoundRect(0, 0, W, H, 3, clAccent, Top);
      C.FillRect(0, 2, W, H - 2, clBorder);
      C.FillRect(1, 2, W - 2, H - 2, clSurface);
      break;
    case ssHot:
      BorderedBox(C, 0, 0, W, H + 3, 3, Mix(clBorder, clAccent, 0.40), AccentTint(0.06), Top);
      C.HLine(0, W, H - 1, clBorder);
      break;
    default:
      BorderedBox(C, 0, 0, W, H + 3, 3, clBorder, FlatMiddle(1, H - 1, H, 0xFFF4F5F7, 0xFFECEEF2), Top);
      C.HLine(0, W, H - 1, clBorder);
      break;
  }
}

void PaintTallTabDown(TSkinCanvas& C) {
  const int W = C.GetWidth(), H = C.GetHeight();
  C.FillRect(0, 0, W, H, clSurface);
  C.FillRect(0, 0, W, 2, clAccent);
  C.VLine(0, 2, H, clBorder);
  C.VLine(W - 1, 2, H, clBorder);
}

void PaintTallTabHover(TSkinCanvas& C) {
  const int W = C.GetWidth(), H = C.GetHeight();
  C.FillRoundRect(0, 0, W, H, 3, WithAlpha(clAccent, 0.08), cmTopLeft | cmTopRight);
  C.FillRect(0, 0, W, 2, WithAlpha(clAccent, 0.45));
}

void PaintColorTabsStrip(TSkinCanvas& C) {
  // 0 normal (bare), 1 hot, 2 selected (white caption on the accent).
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    if (I == 0) return;
    if (I == 1) {
      C.FillRoundRect(2, 3, W - 4, H - 6, 4, WithAlpha(clText, 0.07));
      return;
    }
    C.FillRoundRect(2, 3, W - 4, H - 6, 4, FlatMiddle(3, H - 3, H, clAccentHot, clAccent));
  });
}

void PaintProgressRail(TSkinCanvas& C) {
  const int W = C.GetWidth(), H = C.GetHeight();
  const double Y = (H - 7) / 2;
  C.FillRoundRect(0, Y, W, 7, 3.5, 0xFFDDE1E7);
}

void PaintProgressFill(TSkinCanvas& C) {
  // The owner keeps 6 px caps at both ends and stretches the rest: the rounding fits the caps.
  const int W = C.GetWidth(), H = C.GetHeight();
  const double Y = (H - 7) / 2;
  C.FillRoundRect(0, Y, W, 7, 3.5, TPaint::Vertical({{Y, clAccentHot}, {Y + 7, clAccent}}));
}

void PaintScrollTrack(TSkinCanvas& C, bool Vertical) {
  const int W = C.GetWidth(), H = C.GetHeight();
  C.FillRect(0, 0, W, H, 0xFFF4F5F7);
  if (Vertical)
    C.VLine(0, 0, H, 0xFFE6E8EC);
  else
    C.HLine(0, W, 0, 0xFFE6E8EC);
}

void PaintScrollThumb(TSkinCanvas& C, bool Vertical, TSkinState State) {
  // A pill; its rounding stays within a few pixels of each end, well inside the end pieces
  // that the bar keeps when it shortens or lengthens the thumb.
  const int W = C.GetWidth(), H = C.GetHeight();
  const TColor32 Col = State == ssPressed ? 0xFF8C95A2 : State == ssHot ? 0xFFA7AFBA : 0xFFC3C9D1;
  if (Vertical)
    C.FillRoundRect(2, 1, W - 4, H - 2, 3, Col);
  else
    C.FillRoundRect(1, 2, W - 2, H - 4, 3, Col);
}

void PaintScrollArrow(TSkinCanvas& C, TChevronDir Dir, TSkinState State) {
  // Pressed matches the pressed thumb: a solid grey button with a white chevron.
  const int W = C.GetWidth(), H = C.GetHeight();
  const bool Vertical = Dir == cdUp || Dir == cdDown;
  if (State != ssNormal) {
    const TColor32 Bg = State == ssPressed ? 0xFF8C95A2 : WithAlpha(clText, 0.10);
    if (Vertical)
      C.FillRoundRect(1, 0, W - 2, H, 2, Bg);
    else
      C.FillRoundRect(0, 1, W, H - 2, 2, Bg);
  }
  const TColor32 Col = State == ssNormal ? 0xFF8A93A0 : State == ssPressed ? clSurface : clText;
  Chevron(C, W / 2.0, H / 2.0, Dir, 2.75, 1.5, 1.5, Col);
}

void PaintSwitchStrip(TSkinCanvas& C, bool On) {
  // 0 normal, 1 hot, 2 pressed; the knob sits at the end the state names.
  ForEachFrame(C, 3, false, [&](int I, int W, int H) {
    const TColor32 OffTrack = 0xFFCDD2D9;
    TColor32 Track = On ? clAccent : OffTrack;
    if (I == 1) Track = On ? clAccentHot : Mix(OffTrack, clAccent, 0.28);
    if (I == 2) Track = On ? clAccentPressed : Darken(OffTrack, 0.12);
    const double Cy = H / 2.0;
    C.FillRoundRect(1, 1, W - 2, H - 2, (H - 2) / 2.0, Track);
    const double Kr = (H - 2) / 2.0 - 1.5;
    const double Stretch = I == 2 ? 2.0 : 0.0;  // a pressed knob widens towards the middle
    const double Left = On ? W - 2.5 - 2 * Kr - Stretch : 2.5;
    C.BoxShadow(Left, Cy - Kr, 2 * Kr + Stretch, 2 * Kr, Kr, 0.8, 0.25, 0xFF000000);
    C.FillRoundRect(Left, Cy - Kr, 2 * Kr + Stretch, 2 * Kr, Kr, clSurface);
  });
}

void PaintNavStrip(TSkinCanvas& C, TChevronDir Dir, bool Reversed, bool Stacked) {
  // Frame order normal, hot, pressed, disabled; the mirrored arrows store it backwards.
  static const TSkinState Order[] = {ssNormal, ssHot, ssPressed, ssDisabled};
  ForEachFrame(C, 4, Stacked, [&](int I, int W, int H) {
    const TSkinState S = Order[Reversed ? 3 - I : I];
    if (S == ssHot) C.FillRoundRect(1, 1, W - 2, H - 2, 3, WithAlpha(clText, 0.08));
    if (S == ssPressed) C.FillRoundRect(1, 1, W - 2, H - 2, 3, WithAlpha(clAccentPressed, 0.20));
    const TColor32 Col = S == ssDisabled  ? WithAlpha(clTextDisabled, 0.6)
                         : S == ssPressed ? clAccentPressed
                         : S == ssHot     ? clText
                                          : clTextSecondary;
    Chevron(C, W / 2.0, H / 2.0, Dir, 4, 2, 1.5, Col);
  });
}

void PaintSpinButton(TSkinCanvas& C, bool Up, TSkinState State) {
  const int W = C.GetWidth(), H = C.GetHeight();
  if (State == ssHot) C.FillRoundRect(2, 1, W - 4, H - 2, 2, clSunken);
  if (State == ssPressed) C.FillRoundRect(2, 1, W - 4, H - 2, 2, Darken(clSunken, 0.09));
  const TColor32 Col = State == ssPressed ? clAccentPressed : State == ssHot ? clText : clTextSecondary;
  Chevron(C, W / 2.0, H / 2.0, Up ? cdUp : cdDown, 3, 1.5, 1.5, Col);
}

void PaintComboArrow(TSkinCanvas& C, bool Hot) {
  const int W = C.GetWidth(), H = C.GetHeight();
  if (Hot) C.FillRoundRect(2, 2, W - 4, H - 4, 3, clSunken);
  Chevron(C, W / 2.0, H / 2.0, cdDown, 3.5, 1.75, 1.5, Hot ? clText : clTextSecondary);
}

void PaintSmallCheckBox(TSkinCanvas& C, bool Checked, bool Hot) { CheckBoxAt(C, 0, 0, C.GetWidth(), Checked, Hot); }

void PaintTrackThumb(TSkinCanvas& C) {
  const int W = C.GetWidth(), H = C.GetHeight();
  C.BoxShadow(1, 1, W - 2, H - 2, 3, 0.9, 0.30, 0xFF000000);
  BorderedBox(C, 1, 1, W - 2, H - 2, 3, 0xFF8A93A0, TPaint::Vertical({{2, clSurface}, {H - 2.0, 0xFFF1F3F6}}));
  for (int Y : {H / 2 - 2, H / 2, H / 2 + 2}) C.HLine(4, W - 4, Y, clBorder);
}

void PaintSlidesStrip(TSkinCanvas& C) {
  // 0 left hot, 1 right hot, 2 left normal, 3 right normal: dark glass over the picture.
  ForEachFrame(C, 4, false, [&](int I, int W, int H) {
    const bool Hot = I < 2, Left = I % 2 == 0;
    C.FillRoundRect(6, 10, W - 12, H - 20, 6, WithAlpha(0xFF10141A, Hot ? 0.50 : 0.26));
    Chevron(C, W / 2.0, H / 2.0, Left ? cdLeft : cdRight, 8, 4, 2.5, WithAlpha(clSurface, Hot ? 1.0 : 0.85));
  });
}

}  // namespace kw::skinart
