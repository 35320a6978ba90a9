// Geometry of the slicing routines. Sources are coded so every pixel names where it came
// from: 0xFF, region (column + 3 x row + 1), source y, source x.
#include <gtest/gtest.h>

#include <memory>

#include "src/resources/uKwGR32Lib.h"

namespace kw {
namespace {

// Fill of each destination before drawing. RegionOf maps it to 0, so untouched pixels are told
// apart from drawn ones; without that its byte would read as region 128.
constexpr TColor32 kBg = 0xFF808080;

// Each pixel is alpha 0xFF, then the region, y and x bytes. The region is the column third plus 3
// times the row third, plus 1. On a 30x30 source, x 25 and y 5 give 25*3/30 = 2 and 5*3/30 = 0, so
// region 3 (TR). Coordinates must stay below 256 or they run into the next byte.
std::unique_ptr<TBitmap32> Coded(int W, int H, TDrawMode Mode = dmOpaque) {
  auto B = std::make_unique<TBitmap32>(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const TColor32 Region = static_cast<TColor32>((X * 3 / W) + 3 * (Y * 3 / H) + 1);
      B->SetPixel(X, Y, 0xFF000000u | Region << 16 | static_cast<TColor32>(Y) << 8 | static_cast<TColor32>(X));
    }
  B->SetDrawMode(Mode);
  return B;
}

// Builds the code Coded gives source pixel (X, Y) in Region; probes compare against it.
TColor32 At(int X, int Y, int Region) { return 0xFF000000u | TColor32(Region) << 16 | TColor32(Y) << 8 | TColor32(X); }
int RegionOf(TColor32 P) { return P == kBg ? 0 : static_cast<int>(P >> 16 & 0xFF); }

// Regions: 1 TL, 2 top, 3 TR, 4 left, 5 centre, 6 right, 7 BL, 8 bottom, 9 BR; 0 untouched.
struct TProbe {
  int X, Y;
  int Region;
  int SrcX = -1, SrcY = -1;  // the exact source pixel, where the piece is not stretched
};

struct TNineCase {
  const char* Name;
  // Destination size, and the Blend flag passed to DrawBitmapCapInsets.
  int DW, DH;
  bool Blend;
  std::vector<TProbe> Probes;
};

// Insets {10,10,20,20} on 30x30 leave 10-pixel corners. In 100x40 the TR corner starts at x 90, so
// (90,0) shows source (20,0), and the BL corner starts at y 30, so (0,30) shows (0,20). Edges and
// centre are stretched, so their probes carry only a region.
const TNineCase kNineCases[] = {
    {"30x30 into 100x40",
     100,
     40,
     true,
     {{0, 0, 1, 0, 0},
      {9, 9, 1, 9, 9},
      {90, 0, 3, 20, 0},
      {99, 9, 3, 29, 9},
      {0, 30, 7, 0, 20},
      {99, 39, 9, 29, 29},
      {10, 10, 5},
      {89, 29, 5},
      {50, 5, 2},
      {5, 20, 4},
      {95, 20, 6},
      {50, 35, 8}}},
    // X2 = Y2 = 5: the middle pieces vanish, later corners cover earlier ones.
    {"30x30 into 15x15",
     15,
     15,
     true,
     {{0, 0, 1, 0, 0}, {4, 4, 1, 4, 4}, {7, 0, 3, 22, 0}, {0, 7, 7, 0, 22}, {7, 7, 9, 22, 22}, {14, 14, 9, 29, 29}}},
    // Blend false tiles the top and bottom edges: tiles at 10, 20, 30 of widths 10, 10, 5.
    {"top edge tiled into a span of 25",
     45,
     30,
     false,
     {{10, 0, 2, 10, 0},
      {19, 3, 2, 19, 3},
      {20, 0, 2, 10, 0},
      {30, 4, 2, 10, 4},
      {34, 0, 2, 14, 0},
      {35, 0, 3, 20, 0},
      {20, 25, 8, 10, 25},
      {34, 29, 8, 14, 29}}},
};

TEST(NineBlock, PiecesLandWhereTheTableSays) {
  auto Src = Coded(30, 30);
  for (const TNineCase& C : kNineCases) {
    SCOPED_TRACE(C.Name);
    TBitmap32 Dst(C.DW, C.DH);
    Dst.Clear(kBg);
    DrawBitmapCapInsets(Src.get(), &Dst, {10, 10, 20, 20}, C.Blend);
    for (const TProbe& P : C.Probes) {
      const TColor32 Got = Dst.GetPixel(P.X, P.Y);
      EXPECT_EQ(RegionOf(Got), P.Region) << "at " << P.X << "," << P.Y;
      // A probe with SrcX -1 checks only the region.
      if (P.SrcX >= 0) {
        EXPECT_EQ(Got, At(P.SrcX, P.SrcY, P.Region)) << "at " << P.X << "," << P.Y;
      }
    }
  }
}

// Blend false composes by the source's draw mode; Blend true replaces the pixels, alpha
// included, and leaves the source's draw mode as it was.
struct TBlendCase {
  TColor32 DstFill;
  bool Blend;
  TColor32 Want;
};
// Half-transparent red over opaque blue gives about half of each, red 0x80 and blue 0x7F, and
// alpha stays 0xFF. With Blend true the source pixel lands unchanged.
const TBlendCase kBlendCases[] = {
    {0x00000000, false, 0x80FF0000},  // over a clear destination the colour is not darkened
    {0x00000000, true, 0x80FF0000},
    {0xFF0000FF, false, 0xFF80007F},  // over opaque blue: mixed
    {0xFF0000FF, true, 0x80FF0000},   // replaced
};

TEST(NineBlock, BlendFalseComposesBlendTrueReplaces) {
  for (const TBlendCase& C : kBlendCases) {
    TBitmap32 Src(9, 9);
    Src.Clear(0x80FF0000);
    Src.SetDrawMode(dmBlend);
    TBitmap32 Dst(20, 20);
    Dst.Clear(C.DstFill);
    // Insets {3,3,6,6} on a 9x9 source into 20x20, so each of the nine pieces is drawn.
    DrawBitmapCapInsets(&Src, &Dst, {3, 3, 6, 6}, C.Blend);
    EXPECT_EQ(Src.GetDrawMode(), dmBlend);
    // Probes sit in a corner, the centre and the right edge.
    for (const TPoint P : {TPoint{0, 0}, TPoint{10, 10}, TPoint{19, 5}}) {
      const TColor32 Got = Dst.GetPixel(P.X, P.Y);
      // One step of rounding either way is the blender's business.
      for (int Shift : {24, 16, 8, 0})
        EXPECT_NEAR(int(Got >> Shift & 0xFF), int(C.Want >> Shift & 0xFF), 1)
            << std::hex << C.DstFill << " blend " << C.Blend << " at " << std::dec << P.X << "," << P.Y;
    }
  }
}

struct TThirdsCase {
  int W, H, DW, DH;
  TRect Insets;
};
// Left and top land at a third of the size, right and bottom at twice that. 68/3 = 22 gives 22 and
// 44; 27/3 = 9 gives 9 and 18. On a 2x2 source a third would be 0, so it is raised to 1. With both
// sides equal the result matches the equal-height case, {10,0,20,0}.
const TThirdsCase kThirds[] = {
    {30, 30, 100, 40, {10, 10, 20, 20}}, {30, 30, 30, 90, {0, 10, 0, 20}},  // same width: three rows
    {30, 30, 90, 30, {10, 0, 20, 0}},                                       // same height: three columns
    {30, 30, 30, 30, {10, 0, 20, 0}},                                       // both: the height rule wins
    {2, 2, 10, 10, {1, 1, 2, 2}},                                           // thirds of at least one pixel
    {68, 27, 120, 32, {22, 9, 44, 18}},                                     // a button frame
};

TEST(Thirds, InsetsAndEqualSideRules) {
  for (const TThirdsCase& C : kThirds)
    EXPECT_EQ(ThirdsCapInsets(C.W, C.H, C.DW, C.DH), C.Insets) << C.W << "x" << C.H << " -> " << C.DW << "x" << C.DH;
}

TEST(Thirds, SameWidthPassesWholeRowsThrough) {
  auto Src = Coded(30, 30);
  TBitmap32 Dst(30, 90);
  Dst.Clear(kBg);
  // With true the thirds insets are used. The widths are equal, so the first and last rows are
  // copied exactly and the middle row only keeps its region.
  StretchBitmap(Src.get(), &Dst, true);
  for (int X : {0, 15, 29}) {
    EXPECT_EQ(Dst.GetPixel(X, 0), Src->GetPixel(X, 0));
    EXPECT_EQ(Dst.GetPixel(X, 89), Src->GetPixel(X, 29));
    EXPECT_EQ(RegionOf(Dst.GetPixel(X, 45)), RegionOf(Src->GetPixel(X, 15)));
  }
}

// ---------------------------------------------------------------------------------------

TEST(Tile, WholeBitmapFromAnOffsetCoversTheDestination) {
  auto Src = Coded(7, 5);
  TBitmap32 Dst(30, 20);
  Dst.Clear(kBg);
  // Offset -3,-2 puts source (3,2) at destination (0,0); the modulo in the check wraps the 7x5
  // tile.
  TileBitmap(Src.get(), &Dst, -3, -2);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X)
      ASSERT_EQ(Dst.GetPixel(X, Y), Src->GetPixel((X + 3) % 7, (Y + 2) % 5)) << X << "," << Y;
}

struct TStripCase {
  const char* Name;
  TRect SrcRect, DstRect;
  TPoint Probe;
  int SrcX, SrcY;  // -1: the probe stays untouched
};
// In the first case the widths (4) agree, so 3-row tiles run down at y 0, 3 and 6. Probe (12,7) is
// column 2, row 1 of the last tile, so source (2,1). Rightward, heights agree and tiles are 3
// wide: x 7 gives 7 mod 3 = 1, hence source x 3. Clipped at -4, x 0 is 4 into the strip, also
// source x 3. In the fourth case 5-wide tiles from x 7 put probe 6 at source x 8.
const TStripCase kStrips[] = {
    {"downward, last tile cut", {0, 0, 4, 3}, {10, 0, 14, 8}, {12, 7}, 2, 1},
    {"rightward, last tile cut", {2, 1, 5, 3}, {0, 4, 8, 6}, {7, 5}, 3, 2},
    {"rightward, clipped on the left", {2, 1, 5, 3}, {-4, 4, 7, 6}, {0, 5}, 3, 2},
    {"rightward, source partly outside the bitmap", {7, 0, 12, 2}, {0, 0, 10, 2}, {6, 1}, 8, 1},
    {"neither side agrees", {0, 0, 4, 3}, {0, 0, 5, 5}, {0, 0}, -1, -1},
};

TEST(Tile, StripTilesAlongTheAxisWhoseSizeAgrees) {
  auto Src = Coded(9, 9);
  for (const TStripCase& C : kStrips) {
    TBitmap32 Dst(20, 20);
    Dst.Clear(kBg);
    TileBitmap(Src.get(), &Dst, C.SrcRect, C.DstRect);
    // SrcX -1 means the probe must still hold the background.
    const TColor32 Want = C.SrcX < 0 ? kBg : Src->GetPixel(C.SrcX, C.SrcY);
    EXPECT_EQ(Dst.GetPixel(C.Probe.X, C.Probe.Y), Want) << C.Name;
  }
}

// ---------------------------------------------------------------------------------------

struct TSplitCase {
  const char* Name;
  int W, H, Count;
  bool Vertical;
  int Frames, FrameW, FrameH;
};
// Across, the width rounds half to even: 100/3 gives 33, 2.5 gives 2, 3.5 gives 4. Down, it
// truncates: 100/3 gives 33. A count of 0 or below yields no frames.
const TSplitCase kSplits[] = {
    {"100 across into 3", 100, 10, 3, false, 3, 33, 10},
    {"5 across into 2 (2.5 to even)", 5, 4, 2, false, 2, 2, 4},
    {"7 across into 2 (3.5 to even)", 7, 4, 2, false, 2, 4, 4},
    {"100 down into 3 (truncated)", 10, 100, 3, true, 3, 10, 33},
    {"count 0", 10, 10, 0, false, 0, 0, 0},
    {"negative count, stacked", 10, 10, -2, true, 0, 0, 0},
};

TEST(Split, FrameSizesRoundAcrossAndTruncateDown) {
  for (const TSplitCase& C : kSplits) {
    SCOPED_TRACE(C.Name);
    auto Src = Coded(C.W, C.H, dmBlend);
    TDynKwSkinImage F;
    // A stale frame that the split must discard.
    F.push_back(std::make_unique<TKwSkinImage>(1, 1));  // old content goes
    if (C.Vertical)
      SpliteVertImg(Src.get(), C.Count, F);
    else
      SpliteImg(Src.get(), C.Count, F);
    ASSERT_EQ(static_cast<int>(F.size()), C.Frames);
    for (int I = 0; I < C.Frames; ++I) {
      EXPECT_EQ(F[I]->GetWidth(), C.FrameW);
      EXPECT_EQ(F[I]->GetHeight(), C.FrameH);
      // Each frame keeps the source's draw mode.
      EXPECT_EQ(F[I]->GetDrawMode(), dmBlend);
      const int X = C.Vertical ? 0 : I * C.FrameW, Y = C.Vertical ? I * C.FrameH : 0;
      // The pixel check is skipped for a frame whose start lies past the source.
      if (X < C.W) {
        EXPECT_EQ(F[I]->GetPixel(0, 0), Src->GetPixel(X, Y)) << "frame " << I;
      }
    }
  }
}

TEST(Split, ThreePiecesWithCapsOrThirds) {
  auto Src = Coded(30, 6);
  struct {
    int LeftRight;
    int W0, W1, W2;
  } Cases[] = {{4, 4, 22, 4}, {10, 10, 10, 10}, {0, 10, 10, 10}, {-1, 10, 10, 10}};
  for (const auto& C : Cases) {
    TDynKwSkinImage P;
    SpliteHorz3Img(Src.get(), C.LeftRight, P);
    ASSERT_EQ(P.size(), 3u);
    EXPECT_EQ(P[0]->GetWidth(), C.W0) << C.LeftRight;
    EXPECT_EQ(P[1]->GetWidth(), C.W1) << C.LeftRight;
    EXPECT_EQ(P[2]->GetWidth(), C.W2) << C.LeftRight;
    // The right piece is copied from the source's last W2 columns.
    EXPECT_EQ(P[2]->GetPixel(0, 0), Src->GetPixel(30 - C.W2, 0));
  }
}

// Both 31/3 and 32/3 give blocks of 10, so the blocks cover columns and rows 0 to 29. The first
// index is the column: B[I][J] starts at source (10I, 10J).
TEST(Split, NineBlocksAreIndexedColumnFirst) {
  auto Src = Coded(31, 32);
  TImgArray9Block B;
  SpliteImgTo9Block(Src.get(), B);
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) {
      ASSERT_TRUE(B[I][J]);
      EXPECT_EQ(B[I][J]->GetWidth(), 10);
      EXPECT_EQ(B[I][J]->GetHeight(), 10);
      EXPECT_EQ(B[I][J]->GetPixel(0, 0), Src->GetPixel(I * 10, J * 10));
    }
}

TEST(Split, CentreBandOrAWholeCopy) {
  auto Src = Coded(30, 30);
  // The band is 20 wide and 10 high, taken from rows 10 to 19, which centres it in the 30 rows,
  // starting at column 0.
  auto Band = SpliteImgCenterPart(Src.get(), 10, 20);
  ASSERT_EQ(Band->GetWidth(), 20);
  ASSERT_EQ(Band->GetHeight(), 10);
  EXPECT_EQ(Band->GetPixel(0, 0), Src->GetPixel(0, 10));
  EXPECT_EQ(Band->GetPixel(19, 9), Src->GetPixel(19, 19));
  // A size of zero or larger than the source, on either side, gives a full copy.
  for (TSize Bad : {TSize{0, 10}, TSize{31, 10}, TSize{20, 0}, TSize{20, 31}}) {
    auto Whole = SpliteImgCenterPart(Src.get(), Bad.cy, Bad.cx);
    EXPECT_EQ(Whole->GetWidth(), 30);
    EXPECT_EQ(Whole->GetHeight(), 30);
    EXPECT_EQ(Whole->GetPixel(29, 29), Src->GetPixel(29, 29));
  }
}

struct TCropCase {
  const char* Name;
  int SrcX, SrcY;
  int CopiedCols, CopiedRows;  // from (max(0, SrcX), max(0, SrcY)); the rest must be clear
};
// In "past the right edge" x 90 leaves 10 of the 20 columns; in "past the bottom edge" y 16 leaves
// 4 of the 8 rows. An origin at or past the right side copies nothing.
const TCropCase kCrops[] = {
    {"inside", 10, 5, 20, 8},
    {"past the right edge", 90, 0, 10, 8},
    {"past the bottom edge", 0, 16, 20, 4},
    {"negative origin taken as 0", -5, -3, 20, 8},
    {"starting right of the source", 100, 0, 0, 0},
    {"far beyond", 5000, 0, 0, 0},
};

TEST(Crop, CopiesWhatExistsAndClearsTheRest) {
  auto Src = Coded(100, 20);
  for (const TCropCase& C : kCrops) {
    SCOPED_TRACE(C.Name);
    TBitmap32 Dst(20, 8);
    Dst.Clear(kBg);
    CropBitmap32(Src.get(), &Dst, C.SrcX, C.SrcY);
    const int X0 = std::max(0, C.SrcX), Y0 = std::max(0, C.SrcY);
    // When the window reaches past the source, the uncopied part must be cleared to 0; otherwise
    // it keeps the background.
    const bool Past = X0 + 20 > 100 || Y0 + 8 > 20;
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 20; ++X) {
        const TColor32 Want = X < C.CopiedCols && Y < C.CopiedRows ? Src->GetPixel(X0 + X, Y0 + Y) : Past ? 0 : kBg;
        ASSERT_EQ(Dst.GetPixel(X, Y), Want) << X << "," << Y;
      }
  }
}

// ---------------------------------------------------------------------------------------

TEST(Resize, UniformScalingRoundsSizesToEven) {
  struct {
    int W, H;
    float F;
    int RW, RH;
  } Cases[] = {{10, 10, 1.25f, 12, 12}, {10, 10, 1.5f, 15, 15}, {10, 6, 0.25f, 2, 2}, {3, 7, 2.0f, 6, 14}};
  for (const auto& C : Cases) {
    TBitmap32 Src(C.W, C.H), Dst;
    Src.Clear(0xFF336699);
    ResizeBitmap32(&Src, &Dst, C.F);
    EXPECT_EQ(Dst.GetWidth(), C.RW);
    EXPECT_EQ(Dst.GetHeight(), C.RH);
    // After the call the source's resampler is the linear one.
    EXPECT_EQ(Src.GetResamplerClassName(), "TLinearResampler");
    // Inside, away from the transparent edge, the colour is unchanged.
    if (C.RW >= 6 && C.RH >= 6) {
      EXPECT_EQ(Dst.GetPixel(C.RW / 2, C.RH / 2), 0xFF336699u);
    }
  }
}

TEST(Resize, VerticalThreePiecesKeepTopAndBottom) {
  auto Src = Coded(6, 30);
  // The 30 rows split into thirds. The top 10 and bottom 10 are copied, and the middle 10 stretch
  // to fill 30, so row 40 shows source row 20.
  auto R = ResizeVertImg(Src.get(), 50);
  ASSERT_EQ(R->GetHeight(), 50);
  ASSERT_EQ(R->GetWidth(), 6);
  EXPECT_EQ(R->GetPixel(3, 0), Src->GetPixel(3, 0));
  EXPECT_EQ(R->GetPixel(3, 9), Src->GetPixel(3, 9));
  EXPECT_EQ(R->GetPixel(3, 40), Src->GetPixel(3, 20));
  EXPECT_EQ(R->GetPixel(3, 49), Src->GetPixel(3, 29));
  EXPECT_EQ(RegionOf(R->GetPixel(3, 25)), RegionOf(Src->GetPixel(3, 15)));
  // Not higher than the middle piece: the middle piece alone, stretched.
  auto Low = ResizeVertImg(Src.get(), 8);
  EXPECT_EQ(RegionOf(Low->GetPixel(3, 0)), RegionOf(Src->GetPixel(3, 15)));
  // A target height of 0 gives an image 0 high.
  EXPECT_EQ(ResizeVertImg(Src.get(), 0)->GetHeight(), 0);
}

TEST(Resize, HorizontalThreePiecesWithAndWithoutCaps) {
  auto Src = Coded(30, 4);
  // A cap of 0 means thirds, so columns 0 to 9 are copied and 40 to 49 come from source columns 20
  // to 29.
  auto R = ResizeHorzImg(Src.get(), 50, 0);
  ASSERT_EQ(R->GetWidth(), 50);
  EXPECT_EQ(R->GetPixel(9, 1), Src->GetPixel(9, 1));
  EXPECT_EQ(R->GetPixel(40, 1), Src->GetPixel(20, 1));
  EXPECT_EQ(RegionOf(R->GetPixel(25, 1)), RegionOf(Src->GetPixel(15, 1)));
  // With caps of 4, the last 4 columns come from source columns 26 to 29.
  auto Caps = ResizeHorzImg(Src.get(), 50, 4);
  EXPECT_EQ(Caps->GetPixel(3, 1), Src->GetPixel(3, 1));
  EXPECT_EQ(Caps->GetPixel(46, 1), Src->GetPixel(26, 1));
  EXPECT_EQ(Caps->GetPixel(49, 1), Src->GetPixel(29, 1));
}

TEST(Resize, CoverScalingFillsAndCentres) {
  auto Src = Coded(20, 10);
  TBitmap32 Dst(40, 40);
  Dst.Clear(kBg);
  AutoStretchBitmap(Src.get(), &Dst, false, true, 0);  // scale 4: 80 x 40, centred at x = -20
  EXPECT_EQ(Dst.GetPixel(0, 0), Src->GetPixel(5, 0));
  EXPECT_EQ(Dst.GetPixel(39, 39), Src->GetPixel(14, 9));
  // An empty source leaves the destination as it was.
  TBitmap32 Empty, Kept(4, 4);
  Kept.Clear(kBg);
  AutoStretchBitmap(&Empty, &Kept, false, false, 0);
  EXPECT_EQ(Kept.GetPixel(2, 2), kBg);
}

struct TFillCase {
  TKwPngFillType Type;
  TPoint Probe;
  TColor32 Want;  // 0: the source pixel at SrcProbe
  TPoint SrcProbe;
};
// On a 26x20 destination, ftCenter places the 10x10 image at (8,5), so (7,5) stays background.
// ftStretch maps the corner (25,19) to source (9,9), and ftTile maps (12,13) to (2,3). ftGradient
// leaves the probe at the background.
const TFillCase kFills[] = {
    {ftNormal, {0, 0}, 0, {0, 0}},      {ftNormal, {12, 12}, kBg, {}},    {ftCenter, {8, 5}, 0, {0, 0}},
    {ftCenter, {7, 5}, kBg, {}},        {ftStretch, {25, 19}, 0, {9, 9}}, {ftTile, {12, 13}, 0, {2, 3}},
    {ftAutoStretch, {0, 0}, 0, {0, 0}}, {ftGradient, {5, 5}, kBg, {}},
};

TEST(FillType, EachTypePlacesTheImageItsWay) {
  auto Src = Coded(10, 10);
  for (const TFillCase& C : kFills) {
    TBitmap32 Dst(26, 20);
    Dst.Clear(kBg);
    DrawImage(Src.get(), &Dst, C.Type);
    const TColor32 Want = C.Want ? C.Want : Src->GetPixel(C.SrcProbe.X, C.SrcProbe.Y);
    EXPECT_EQ(Dst.GetPixel(C.Probe.X, C.Probe.Y), Want) << int(C.Type) << " at " << C.Probe.X << "," << C.Probe.Y;
  }
}

// Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2, and -0.5 to 0.
TEST(Helpers, FloatRectRoundsHalvesToEven) { EXPECT_EQ(FloatRectToRect({0.5, 1.5, 2.5, -0.5}), (TRect{0, 2, 2, 0})); }

}  // namespace
}  // namespace kw
