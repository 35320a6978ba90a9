/*
 * Composes one PNG sheet from rendered skin images. Each image becomes a tile with its store index
 * and its frames at scale 1 and 2, and each kDemos entry becomes a tile of stretched frames.
 * WriteContactSheet flows all tiles into rows once, then draws the same layout on two panels
 * stacked vertically, each with its own background and ink. All drawing blends into one ARGB
 * vector indexed Y * Stride + X, where Stride is the sheet width. Demo layers look up their image
 * by ResID in the same Images vector.
 */
#include "tools/skinart/ContactSheet.h"

#include <algorithm>
#include <functional>
#include <string>

#include "tools/skinart/PngFile.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

// Sheet width, outer padding, gap between frames, gap between the scale-1 and scale-2 strips, and
// the label height reserved above each strip.
constexpr int kSheetWidth = 1480, kPad = 10, kFrameGap = 3, kScaleGap = 8, kLabelH = 12;

struct TCellSize {
  int W, H;
};

int FrameW(const TSkinArtEntry& E) { return E.Layout == flAcross ? E.Width / E.Frames : E.Width; }
int FrameH(const TSkinArtEntry& E) { return E.Layout == flStacked ? E.Height / E.Frames : E.Height; }

// Frames laid out along the strip's own direction, Gap pixels apart, at Scale.
TCellSize ScaledStrip(const TSkinArtEntry& E, int Scale) {
  const int Fw = FrameW(E) * Scale, Fh = FrameH(E) * Scale, N = E.Frames;
  if (E.Layout == flStacked) return {Fw, N * Fh + (N - 1) * kFrameGap};
  return {N * Fw + (N - 1) * kFrameGap, Fh};
}

// Example: a 30 x 10 strip of three frames across is 36 x 10 at scale 1 and 66 x 20 at scale 2.
// The cell is then 36 + 8 + 66 = 110 wide and 20 + 12 = 32 high.
TCellSize Cell(const TSkinArtEntry& E) {
  const TCellSize A = ScaledStrip(E, 1), B = ScaledStrip(E, 2);
  return {A.W + kScaleGap + B.W, std::max(A.H, B.H) + kLabelH};
}

// Source-over blend with rounding that ignores the destination's alpha, so the result is always
// opaque. With A = 128, source red 255 over 0 gives (32640 + 127) / 255 = 128.
void BlendPixel(std::vector<TColor32>& Dst, int Stride, int X, int Y, TColor32 S) {
  TColor32& D = Dst[size_t(Y) * Stride + X];
  const int A = AlphaOf(S);
  auto Ch = [A](int Sc, int Dc) { return (Sc * A + Dc * (255 - A) + 127) / 255; };
  D = Argb(255, Ch(RedOf(S), RedOf(D)), Ch(GreenOf(S), GreenOf(D)), Ch(BlueOf(S), BlueOf(D)));
}

void DrawStrip(std::vector<TColor32>& Dst, int Stride, int X0, int Y0, const TRenderedImage& Img, int Scale) {
  const TSkinArtEntry& E = *Img.Entry;
  const int Fw = FrameW(E), Fh = FrameH(E);
  for (int F = 0; F < E.Frames; ++F) {
    // These are the frame's offset inside the strip and its destination, kFrameGap apart. Each
    // destination pixel samples source X / Scale and Y / Scale, a nearest-neighbour enlargement.
    const int Sx = E.Layout == flStacked ? 0 : F * Fw, Sy = E.Layout == flStacked ? F * Fh : 0;
    const int Dx = X0 + (E.Layout == flStacked ? 0 : F * (Fw * Scale + kFrameGap));
    const int Dy = Y0 + (E.Layout == flStacked ? F * (Fh * Scale + kFrameGap) : 0);
    for (int Y = 0; Y < Fh * Scale; ++Y)
      for (int X = 0; X < Fw * Scale; ++X)
        BlendPixel(Dst, Stride, Dx + X, Dy + Y, Img.Pixels[size_t(Sy + Y / Scale) * E.Width + (Sx + X / Scale)]);
  }
}

// The store index as tally marks would be unreadable; a tiny 3 x 5 digit font keeps the sheet
// free of any text library.
const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

// Each glyph string holds 5 rows of 3 cells. Every '1' cell is painted as a 2 x 2 block, so a
// digit is 6 x 10 and advances 8 pixels, leaving a 2-pixel gap.
void DrawNumber(std::vector<TColor32>& Dst, int Stride, int X, int Y, int N, TColor32 Col) {
  const std::string S = std::to_string(N);
  for (char Ch : S) {
    const char* G = kDigits[Ch - '0'];
    for (int R = 0; R < 5; ++R)
      for (int K = 0; K < 3; ++K)
        if (G[R * 3 + K] == '1') {
          Dst[size_t(Y + 2 * R) * Stride + X + 2 * K] = Col;
          Dst[size_t(Y + 2 * R) * Stride + X + 2 * K + 1] = Col;
          Dst[size_t(Y + 2 * R + 1) * Stride + X + 2 * K] = Col;
          Dst[size_t(Y + 2 * R + 1) * Stride + X + 2 * K + 1] = Col;
        }
    X += 8;
  }
}

struct TPlaced {
  int X, Y;
};

// How a demo stretches a frame: the way its owner does.
enum TDemoStretch : unsigned char {
  dsThirds,      // nine-block at the thirds
  dsVertPieces,  // three stacked pieces of H div 3
  dsHorzPieces,  // three pieces of Round(W / 3)
  dsCaps6,       // 6 px caps, middle stretched
};

// One layer of a stretch demo; a null ResID fills the rectangle with Fill.
struct TDemoLayer {
  const char* ResID;
  int Frame;
  int X, Y, W, H;
  TDemoStretch How = dsThirds;
  TColor32 Fill = 0;
};

// Layers are drawn in list order, so later layers cover earlier ones within the W x H tile.
struct TDemo {
  int W, H;
  std::vector<TDemoLayer> Layers;
};

// clang-format off
const std::vector<TDemo> kDemos = {
  {300, 34, {{"KwSkinButton", 0, 0, 0, 75, 27}, {"KwSkinButton", 1, 80, 0, 96, 34}, {"KwSkinButton", 2, 180, 0, 60, 30},
             {"KwSkinButton", 3, 244, 0, 56, 24}}},
  {236, 48, {{"KwSkinFlatBtn", 1, 0, 0, 48, 48}, {"KwSkinFlatBtn", 2, 52, 0, 48, 48}, {"KwSkinToolbtn", 1, 104, 0, 64, 40},
             {"KwSkinToolbtn", 2, 172, 0, 64, 40}}},
  {330, 26, {{"KwSkinBorderNormal", 0, 0, 0, 160, 26}, {"KwSkinBorderHot", 0, 170, 0, 160, 26}}},
  {200, 120, {{"KwSkinMenu_bk", 0, 0, 0, 200, 120}, {"KwSkinMenu_hilight", 0, 5, 31, 190, 22},
              {"KwSkinMenu_icon_check", 1, 6, 32, 20, 20, dsThirds}}},
  {260, 36, {{"KwSkinTab_button_normal", 0, 0, 10, 80, 26}, {"KwSkinTab_button_down", 0, 80, 10, 80, 26},
             {"KwSkinTab_button_hot", 0, 160, 10, 80, 26}, {nullptr, 0, 0, 35, 260, 1, dsThirds, 0xFFC9CED6}}},
  {170, 35, {{"KwSkinTabDown", 0, 0, 0, 80, 35}, {"KwSkinTabHover", 0, 90, 0, 80, 35}}},
  {330, 38, {{"KwSkinColor_tabs", 0, 0, 0, 110, 38}, {"KwSkinColor_tabs", 1, 110, 0, 110, 38},
             {"KwSkinColor_tabs", 2, 220, 0, 110, 38}}},
  {200, 13, {{"KwSkinBar_base", 0, 0, 0, 200, 13}, {"KwSkinBar_cur", 0, 0, 0, 120, 13, dsCaps6}}},
  {10, 150, {{"KwSkinScrollbar_bkg", 0, 0, 0, 10, 150, dsVertPieces}, {"KwSkinScrollbar_arrowup_highlight", 0, 0, 0, 10, 9},
             {"KwSkinScrollbar_bar_normal", 0, 0, 12, 10, 21, dsVertPieces},
             {"KwSkinScrollbar_bar_highlight", 0, 0, 40, 10, 80, dsVertPieces},
             {"KwSkinScrollbar_arrowdown_down", 0, 0, 141, 10, 9}}},
  {150, 10, {{"KwSkinScrollbar_horz_bkg", 0, 0, 0, 150, 10, dsHorzPieces}, {"KwSkinScrollbar_arrowleft_normal", 0, 0, 0, 9, 10},
             {"KwSkinScrollbar_horzbar_down", 0, 12, 0, 21, 10, dsHorzPieces},
             {"KwSkinScrollbar_horzbar_normal", 0, 40, 0, 90, 10, dsHorzPieces},
             {"KwSkinScrollbar_arrowright_highlight", 0, 141, 0, 9, 10}}},
  {300, 180, {{"KwSkinPreview_bkg", 0, 0, 0, 300, 180}, {"KwSkinBtn_close", 1, 300 - 40, 0, 39, 19},
              {"KwSkinBtn_max", 0, 300 - 68, 0, 28, 19}, {"KwSkinBtn_mini", 0, 300 - 96, 0, 28, 19}}},
  {316, 196, {{"KwSkinSlider_Aio_light_bkg", 0, 0, 0, 316, 196}, {nullptr, 0, 8, 8, 300, 180, dsThirds, 0xFFFFFFFF},
              {nullptr, 0, 8, 8, 300, 30, dsThirds, 0xFF2B3A55}}},
};
// clang-format on

// Nearest source coordinate of destination coordinate D when [0, L) and [R, S) keep their
// size and [L, R) is stretched over the rest of a destination of length Dn.
int MapAxis(int D, int S, int Dn, int L, int R) {
  // Example: S = 9, L = 3, R = 6 and Dn = 20 give X2 = 17. D = 2 maps to 2, D = 18 maps to 7, and
  // D = 10 maps to 3 + 7 * 3 / 14 = 4. The max avoids dividing by zero when the middle has no
  // room.
  if (D < L) return D;
  const int X2 = Dn - (S - R);
  if (D >= X2) return D - X2 + R;
  return L + (D - L) * (R - L) / std::max(1, X2 - L);
}

void DrawDemoLayer(std::vector<TColor32>& Dst, int Stride, int Ox, int Oy, const TDemoLayer& L,
                   const std::vector<TRenderedImage>& Images) {
  if (!L.ResID) {
    for (int Y = 0; Y < L.H; ++Y)
      for (int X = 0; X < L.W; ++X) BlendPixel(Dst, Stride, Ox + L.X + X, Oy + L.Y + Y, L.Fill);
    return;
  }
  const TRenderedImage* Img = nullptr;
  // The last image with a matching ResID wins; a ResID with no rendered image draws nothing.
  for (const TRenderedImage& I : Images)
    if (std::string(I.Entry->ResID) == L.ResID) Img = &I;
  if (!Img) return;
  const TSkinArtEntry& E = *Img->Entry;
  const int Fw = FrameW(E), Fh = FrameH(E);
  const int Sx = E.Layout == flStacked ? 0 : L.Frame * Fw, Sy = E.Layout == flStacked ? L.Frame * Fh : 0;
  // The default split is at the thirds: for Fw = 10, columns 0..2 and 6..9 keep their size.
  int Lx = Fw / 3, Rx = 2 * (Fw / 3), Ly = Fh / 3, Ry = 2 * (Fh / 3);
  // Lx = 0 and Rx = Fw scale the whole width uniformly, so only the vertical split stays.
  if (L.How == dsVertPieces) Lx = 0, Rx = Fw;
  if (L.How == dsHorzPieces) {
    // This is a rounded third: Fw = 11 gives A = 4, so columns 4..6 stretch.
    const int A = int(Fw / 3.0 + 0.5);
    Lx = A, Rx = Fw - A, Ly = 0, Ry = Fh;
  }
  if (L.How == dsCaps6) Lx = 6, Rx = Fw - 6, Ly = 0, Ry = Fh;
  // A layer drawn at the frame's own size along an axis maps that axis one to one, whatever split
  // was chosen.
  if (L.W == Fw) Lx = 0, Rx = Fw;
  if (L.H == Fh) Ly = 0, Ry = Fh;
  for (int Y = 0; Y < L.H; ++Y)
    for (int X = 0; X < L.W; ++X) {
      const int SrcX = Sx + MapAxis(X, Fw, L.W, Lx, Rx), SrcY = Sy + MapAxis(Y, Fh, L.H, Ly, Ry);
      BlendPixel(Dst, Stride, Ox + L.X + X, Oy + L.Y + Y, Img->Pixels[size_t(SrcY) * E.Width + SrcX]);
    }
}

// A tile of the sheet: its size and how to draw it at a position.
struct TTile {
  int W, H;
  std::function<void(std::vector<TColor32>&, int, int, int, TColor32)> Draw;
};

}  // namespace

void WriteContactSheet(const std::string& FileName, const std::vector<TRenderedImage>& Images) {
  std::vector<TTile> Tiles;
  for (const TRenderedImage& Img : Images) {
    const TCellSize C = Cell(*Img.Entry);
    // The lambda holds references to Images' elements, which stay valid because Tiles never leaves
    // this call. Demo tiles below ignore the ink argument.
    Tiles.push_back({C.W, C.H, [&Img](std::vector<TColor32>& Px, int W, int X, int Y, TColor32 Ink) {
                       DrawNumber(Px, W, X, Y, Img.Entry->Index, Ink);
                       DrawStrip(Px, W, X, Y + kLabelH, Img, 1);
                       DrawStrip(Px, W, X + ScaledStrip(*Img.Entry, 1).W + kScaleGap, Y + kLabelH, Img, 2);
                     }});
  }
  // Stretched the way the controls stretch them, to show seams if there are any.
  for (const TDemo& D : kDemos)
    Tiles.push_back({D.W, D.H, [&D, &Images](std::vector<TColor32>& Px, int W, int X, int Y, TColor32) {
                       for (const TDemoLayer& L : D.Layers) DrawDemoLayer(Px, W, X, Y, L, Images);
                     }});

  // Flow the tiles into rows once; both panels share the layout.
  std::vector<TPlaced> Pos;
  int X = kPad, Y = kPad, RowH = 0;
  for (size_t I = 0; I < Tiles.size(); ++I) {
    // The first demo tile always starts a new row, four paddings down, to set demos apart from
    // image tiles. Otherwise a tile wraps when it would cross the right padding, except as a row's
    // first tile, so an oversized tile still gets a row of its own.
    const bool FirstDemo = I == Images.size();
    if ((X + Tiles[I].W + kPad > kSheetWidth && X > kPad) || FirstDemo) {
      X = kPad;
      Y += RowH + (FirstDemo ? 4 * kPad : kPad);
      RowH = 0;
    }
    Pos.push_back({X, Y});
    X += Tiles[I].W + 2 * kPad;
    RowH = std::max(RowH, Tiles[I].H);
  }
  // The second panel reuses the same positions shifted down by PanelH, so every tile appears once
  // on each panel's background.
  const int PanelH = Y + RowH + kPad;
  const int W = kSheetWidth, H = 2 * PanelH;
  std::vector<TColor32> Px(size_t(W) * H);
  for (int Panel = 0; Panel < 2; ++Panel) {
    const TColor32 Bg = Panel == 0 ? clSurface : clTitle;
    const TColor32 Ink = Panel == 0 ? clTextDisabled : 0xFF7D8BA3;
    std::fill(Px.begin() + size_t(Panel) * PanelH * W, Px.begin() + size_t(Panel + 1) * PanelH * W, Bg);
    for (size_t I = 0; I < Tiles.size(); ++I) Tiles[I].Draw(Px, W, Pos[I].X, Pos[I].Y + Panel * PanelH, Ink);
  }
  WritePng(FileName, W, H, Px);
}

}  // namespace kw::skinart
