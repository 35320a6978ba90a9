#include "src/controls/uKwSkinCornerButton.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// Axis-aligned one-pixel lines, opaque, the last pixel left out: x from X1 up to X2 - 1.
void HLine(TBitmap32& B, int X1, int X2, int Y, TColor32 C) {
  if (X2 > X1) B.FillRectS(X1, Y, X2, Y + 1, C);
}
void VLine(TBitmap32& B, int X, int Y1, int Y2, TColor32 C) {
  if (Y2 > Y1) B.FillRectS(X, Y1, X + 1, Y2, C);
}

}  // namespace

void DrawCornerButtonFace(TBitmap32& B, const TKwCornerButtonFace& F) {
  const int W = B.GetWidth(), H = B.GetHeight();
  if (W <= 0 || H <= 0) return;
  const int r = std::clamp(F.RoundSize, 0, std::min(W, H) / 2);
  const int bw = std::clamp(F.BorderWidth, 0, std::min(W, H));
  const bool tl = F.Corners.Contains(TopLeft), tr = F.Corners.Contains(TopRight);
  const bool bl = F.Corners.Contains(BottomLeft), br = F.Corners.Contains(BottomRight);
  const bool left = F.BorderSides.Contains(sdLeft), top = F.BorderSides.Contains(sdTop);
  const bool right = F.BorderSides.Contains(sdRight), bottom = F.BorderSides.Contains(sdBottom);
  const TColor32 border = Color32(ColorToRGB(F.BorderColor));
  const TColor32 state = F.Fill | 0xFF000000;  // the state colour itself, for unbordered sides

  // The squares of the corners to square off, as they are before anything is drawn.
  struct TSquare {
    bool Square;
    TRect R;
    std::vector<TColor32> Saved;
  };
  TSquare squares[] = {{!tl, {0, 0, r, r}, {}},
                       {!tr, {W - r, 0, W, r}, {}},
                       {!bl, {0, H - r, r, H}, {}},
                       {!br, {W - r, H - r, W, H}, {}}};
  if (r > 0 && !F.WithFirstFaults)
    for (TSquare& s : squares)
      if (s.Square)
        for (int y = s.R.Top; y < s.R.Bottom; ++y)
          for (int x = s.R.Left; x < s.R.Right; ++x) s.Saved.push_back(B.GetPixel(x, y));

  // 1. The shape.
  {
    TFlattenedPath shape;
    if (r > 0)
      shape.RoundRect(TFloatRect{0, 0, double(W), double(H)}, r, r);
    else
      shape.Rectangle(TFloatRect{0, 0, double(W), double(H)});
    PolyPolygonFS(B, shape.GetPath(), F.Fill, pfWinding);
  }

  // 2. The rounded outline, when a rounded corner joins two bordered sides.
  const bool stroked =
      r > 0 && bw > 0 &&
      ((tl && left && top) || (tr && right && top) || (br && right && bottom) || (bl && left && bottom));
  const int o = stroked ? r : 0;
  if (stroked) {
    TFlattenedPath outline;
    outline.RoundRect(TFloatRect{0.2, 0.2, W - 0.2, H - 0.2}, r, r);
    PolyPolylineFS(B, outline.GetPath(), border, true, bw * 1.35, jsMiter, esButt);
  }

  // 3. Square corners: the background back, the fill once (the first face blended the fill a
  // second time over the first, so a translucent corner came out darker than the rest).
  const bool allSides = left && top && right && bottom;
  if (r > 0)
    for (TSquare& s : squares) {
      if (!s.Square) continue;
      if (!F.WithFirstFaults) {
        std::size_t k = 0;
        for (int y = s.R.Top; y < s.R.Bottom; ++y)
          for (int x = s.R.Left; x < s.R.Right; ++x) B.SetPixel(x, y, s.Saved[k++]);
      }
      B.FillRectTS(s.R.Left, s.R.Top, s.R.Right, s.R.Bottom, F.Fill);
    }
  if (r > 0 && allSides) {
    if (!tl) VLine(B, 0, 0, r, border), HLine(B, 0, r, 0, border);
    if (!tr) VLine(B, W - 1, 0, r, border), HLine(B, W - r, W, 0, border);
    if (!bl) VLine(B, 0, H - r, H, border), HLine(B, 0, r, H - 1, border);
    if (!br) VLine(B, W - 1, H - r - 1, H, border), HLine(B, W - r - 1, W, H - 1, border);
  }

  auto at = [&](bool Rounded) { return Rounded ? r : 0; };
  // 4 to 7: the sides in the order left, top, right, bottom. An unbordered side first redraws
  // its bordered neighbours' lines up to o at a square corner, then lays its own lines in the
  // state colour. The first face drew the sides strictly in that order, so an unbordered
  // side's lines cut the corner pixels out of a bordered neighbour's band, and it started the
  // right side bw below a square top-right corner: a gap in the border at those corners. The
  // bordered sides are drawn last here and run out to a square corner.
  const int rightFrom = tr ? r : (F.WithFirstFaults ? bw : 0);
  const std::function<void()> sides[] = {[&] {
                                           for (int i = 0; i < bw && !left; ++i) {
                                             if (!tl && top) HLine(B, 0, o, i, border);
                                             if (!bl && bottom) HLine(B, 0, o, H - i - 1, border);
                                           }
                                           for (int i = 0; i < bw; ++i)
                                             VLine(B, i, at(tl), H - at(bl), left ? border : state);
                                         },
                                         [&] {
                                           for (int i = 0; i < bw && !top; ++i) {
                                             if (!tl && left) VLine(B, i, 0, o, border);
                                             if (!tr && right) VLine(B, W - i - 1, 0, o, border);
                                           }
                                           for (int i = 0; i < bw; ++i)
                                             HLine(B, at(tl), W - at(tr), i, top ? border : state);
                                         },
                                         [&] {
                                           for (int i = 0; i < bw && !right; ++i) {
                                             if (!tr && top) HLine(B, W - o, W, i, border);
                                             if (!br && bottom) HLine(B, W - o, W, H - i - 1, border);
                                           }
                                           for (int i = 0; i < bw; ++i)
                                             VLine(B, W - i - 1, rightFrom, H - at(br), right ? border : state);
                                         },
                                         [&] {
                                           for (int i = 0; i < bw && !bottom; ++i) {
                                             if (!bl && left) VLine(B, i, H - o - 1, H, border);
                                             if (!br && right) VLine(B, W - i - 1, H - o - 1, H, border);
                                           }
                                           for (int i = 0; i < bw; ++i)
                                             HLine(B, at(bl), W - at(br), H - i - 1, bottom ? border : state);
                                         }};
  const bool bordered[] = {left, top, right, bottom};
  if (F.WithFirstFaults) {
    for (const auto& side : sides) side();
  } else {
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 4; ++k)
        if (bordered[k] == (pass == 1)) sides[k]();
  }
}

// ---- the control ---------------------------------------------------------------------------

TKwSkinCustomCornerButton::TKwSkinCustomCornerButton(TComponent* AOwner) : TKwSkinCustomColorButton(AOwner) {
  SetBorderSides({sdLeft, sdTop, sdRight, sdBottom});
  SetNormalColor(TColor(0xFFFFFF));
  SetHotColor(TColor(0xCF9354));
  SetPressedColor(TColor(0xFF7A0A));
  SetBorderColor(TColor(0xFF7A0A));
  GetFont()->SetColor(TColor(0xFF7A0A));
  GetHotFont()->SetColor(clWhite);
  SetRoundSize(10);
  SetPressedOffset(0);
  SetSmoothRound(true);
  SetRoundFrame(true);
}

void TKwSkinCustomCornerButton::SetCorners(TKwCorners Value) {
  if (FCorners == Value) return;
  FCorners = Value;
  Invalidate();
}

void TKwSkinCustomCornerButton::SetBorderWidth(std::int32_t Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Invalidate();
}

void TKwSkinCustomCornerButton::DrawBody(TBitmap32* B) {
  // Lengths at this button's pixels per inch; at 96 they are the property values.
  DrawCornerButtonFace(*B, {GetFaceColor(), GetBorderColor(), GetBorderSides(), FCorners,
                            GetDPIScaledPixels(this, FBorderWidth), GetDPIScaledPixels(this, GetRoundSize())});
  DrawContent(B, false);
  DrawDesignFrame(B);
  DrawFocusFrame(B);
}

// ---- streaming ---------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinCustomCornerButton, TKwSkinCustomColorButton) {}

// The corner button starts from its own colours, radius, sides and pressed offset; those are
// its declared defaults too, so that a value left out of a form file reads back as written.
KW_PUBLISHED(TKwSkinCornerButton, TKwSkinCustomCornerButton) {
  using P = TKwSkinCornerButton;
  Property("BorderWidth", &P::GetBorderWidth, &P::SetBorderWidth).Default(1);
  Property("Corners", &P::GetCorners, &P::SetCorners).Default(TKwCorners{TopLeft, TopRight, BottomLeft, BottomRight});
  Property("Alpha", &P::GetAlpha, &P::SetAlpha).Default(255);
  Property("Image", &P::GetImage, &P::SetImage).Default("");
  Property("HotImage", &P::GetHotImage, &P::SetHotImage).Default("");
  ColorProperty("HotColor", &P::GetHotColor, &P::SetHotColor).Default(0xCF9354);
  ColorProperty("NormalColor", &P::GetNormalColor, &P::SetNormalColor).Default(0xFFFFFF);
  ColorProperty("PressedColor", &P::GetPressedColor, &P::SetPressedColor).Default(0xFF7A0A);
  ColorProperty("BorderColor", &P::GetBorderColor, &P::SetBorderColor).Default(0xFF7A0A);
  Property("BorderSides", &P::GetBorderSides, &P::SetBorderSides).Default(TSides{sdLeft, sdTop, sdRight, sdBottom});
  Property("RoundFrame", &P::GetRoundFrame, &P::SetRoundFrame).Default(true);
  Property("RoundSize", &P::GetRoundSize, &P::SetRoundSize).Default(10);
  Property("SmoothRound", &P::GetSmoothRound, &P::SetSmoothRound).Default(true);
  Property("PressedOffset", &P::GetPressedOffset, &P::SetPressedOffset).Default(0);
  Property("CaptionVisible", &P::GetCaptionVisible, &P::SetCaptionVisible).Default(true);
  Property("CaptionOffset", &P::GetCaptionOffset, &P::SetCaptionOffset);
  Property("DropdownMenu", &P::GetDropdownMenu, &P::SetDropdownMenu);
  Property("ImageOffset", &P::GetImageOffset, &P::SetImageOffset);
}

}  // namespace kw
