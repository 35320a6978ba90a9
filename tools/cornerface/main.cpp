// Corner-button faces as first drawn (a translucent square corner blended twice, a gap in the
// border at a square corner next to an unbordered side) and as drawn now, side by side:
// one row per case, the first face on the left, the present one on the right, each 4 times
// enlarged over a two-tone backdrop so that translucency shows.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/codecs/PngImage.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/controls/uKwSkinCornerButton.h"

using namespace kw;

namespace {

struct TCase {
  const char* What;
  TKwCornerButtonFace Face;
};

constexpr int kW = 64, kH = 30, kZoom = 4, kGap = 12;

// Light and dark bands, so that a translucent face shows what lies behind it.
void Backdrop(TBitmap32& B) {
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x) B.SetPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFFFFFFF : 0xFFB8C4D6);
}

void Blit(const TBitmap32& Src, TBitmap32& Dst, int X, int Y) {
  for (int y = 0; y < Src.GetHeight() * kZoom; ++y)
    for (int x = 0; x < Src.GetWidth() * kZoom; ++x) Dst.SetPixel(X + x, Y + y, Src.GetPixel(x / kZoom, y / kZoom));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kw_cornerface OUT.png\n");
    return 2;
  }
  const TSides all{sdLeft, sdTop, sdRight, sdBottom};
  const TColor orange = TColor(0xFF7A0A);
  const std::vector<TCase> cases = {
      {"default corner button",
       {ColorButtonFill(TColor(0xFFFFFF), 255), orange, all, {TopLeft, TopRight, BottomLeft, BottomRight}, 1, 10}},
      {"translucent, two square corners",
       {ColorButtonFill(TColor(0x00A030), 128), orange, {}, {TopLeft, BottomRight}, 1, 10}},
      {"no top border, square top corners",
       {ColorButtonFill(TColor(0xFFFFFF), 255), orange, {sdLeft, sdRight, sdBottom}, {BottomLeft, BottomRight}, 3, 8}},
      {"wide border, one rounded corner", {ColorButtonFill(TColor(0xF0E0D0), 200), orange, all, {TopLeft}, 4, 10}},
  };
  const int cellW = kW * kZoom, cellH = kH * kZoom;
  TBitmap32 sheet(2 * cellW + 3 * kGap, static_cast<int>(cases.size()) * (cellH + kGap) + kGap);
  sheet.Clear(0xFF2B3A55);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (int col = 0; col < 2; ++col) {
      TBitmap32 face(kW, kH);
      Backdrop(face);
      TKwCornerButtonFace f = cases[i].Face;
      f.WithFirstFaults = col == 0;
      DrawCornerButtonFace(face, f);
      Blit(face, sheet, kGap + col * (cellW + kGap), kGap + static_cast<int>(i) * (cellH + kGap));
    }
    std::printf("row %zu: %s\n", i + 1, cases[i].What);
  }
  TPngSaveOptions opt;
  opt.ColorType = pctRGB;
  SavePNG(sheet, argv[1], opt);
  std::printf("%s\n", argv[1]);
  return 0;
}
