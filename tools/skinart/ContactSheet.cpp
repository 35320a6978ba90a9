#include "tools/skinart/ContactSheet.h"

#include <algorithm>
#include <string>

#include "tools/skinart/PngFile.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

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

TCellSize Cell(const TSkinArtEntry& E) {
  const TCellSize A = ScaledStrip(E, 1), B = ScaledStrip(E, 2);
  return {A.W + kScaleGap + B.W, std::max(A.H, B.H) + kLabelH};
}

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

}  // namespace

void WriteContactSheet(const std::string& FileName, const std::vector<TRenderedImage>& Images) {
  // Flow the cells into rows once; both panels share the layout.
  std::vector<TPlaced> Pos;
  int X = kPad, Y = kPad, RowH = 0;
  for (const TRenderedImage& Img : Images) {
    const TCellSize C = Cell(*Img.Entry);
    if (X + C.W + kPad > kSheetWidth && X > kPad) {
      X = kPad;
      Y += RowH + kPad;
      RowH = 0;
    }
    Pos.push_back({X, Y});
    X += C.W + 2 * kPad;
    RowH = std::max(RowH, C.H);
  }
  const int PanelH = Y + RowH + kPad;
  const int W = kSheetWidth, H = 2 * PanelH;
  std::vector<TColor32> Px(size_t(W) * H);
  for (int Panel = 0; Panel < 2; ++Panel) {
    const TColor32 Bg = Panel == 0 ? clSurface : clTitle;
    const TColor32 Ink = Panel == 0 ? clTextDisabled : 0xFF7D8BA3;
    std::fill(Px.begin() + size_t(Panel) * PanelH * W, Px.begin() + size_t(Panel + 1) * PanelH * W, Bg);
    for (size_t I = 0; I < Images.size(); ++I) {
      const int Ox = Pos[I].X, Oy = Pos[I].Y + Panel * PanelH;
      DrawNumber(Px, W, Ox, Oy, Images[I].Entry->Index, Ink);
      DrawStrip(Px, W, Ox, Oy + kLabelH, Images[I], 1);
      DrawStrip(Px, W, Ox + ScaledStrip(*Images[I].Entry, 1).W + kScaleGap, Oy + kLabelH, Images[I], 2);
    }
  }
  WritePng(FileName, W, H, Px);
}

}  // namespace kw::skinart
