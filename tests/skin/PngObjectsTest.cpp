// PNG objects: cropping, filling, splitting with remainders, and drawing by fill type.
#include <gtest/gtest.h>

#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"

namespace kw {
namespace {

// A PNG whose pixels name their own coordinates: 0xFF<x><y>00 (x, y < 256).
std::unique_ptr<TPngImage> Coded(int W, int H, TColor32 Alpha = 0xFF000000u) {
  // Each pixel stores its own x in bits 16–23 and its y in bits 8–15, so the top-left pixel of any
  // piece shows where the piece was taken from. Alpha allows a translucent version of the same
  // image.
  auto p = std::make_unique<TPngImage>();
  p->Image().SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) p->Image().SetPixel(x, y, Alpha | (TColor32(x) << 16) | (TColor32(y) << 8));
  return p;
}
// Reads back the coordinates that Coded stored in pixel (0,0) of the piece.
TPoint Origin(const TPngImage& P) {
  const TColor32 c = P.Image().GetPixel(0, 0);
  return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
}

TEST(PngObjects, CropCopiesTheRegionOrRaises) {
  auto src = Coded(20, 10);
  std::unique_ptr<TPngImage> t;
  // The arguments are left, top, then height, then width: the result is 4 high and 6 wide.
  CropPNG(src.get(), 5, 2, t, 4, 6);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetWidth(), 6);
  EXPECT_EQ(t->GetHeight(), 4);
  EXPECT_EQ(Origin(*t), TPoint(5, 2));
  struct Bad { int L, T, H, W; };
  // Each case is out of bounds: 15 + 6 exceeds width 20, 7 + 4 exceeds height 10, then a negative
  // left and a negative height. ADD_FAILURE fires only if no exception is thrown.
  for (Bad b : {Bad{15, 0, 1, 6}, Bad{0, 7, 4, 1}, Bad{-1, 0, 1, 1}, Bad{0, 0, -1, 1}}) {
    try {
      CropPNG(src.get(), b.L, b.T, t, b.H, b.W);
      ADD_FAILURE() << b.L << "," << b.T;
    } catch (const EInvalidArgument& e) {
      EXPECT_EQ(e.Message(), "Invalid position/size");
    }
  }
  TPngImage dst;
  dst.Image().SetSize(3, 3);
  // The copy starts at source offset (4,5) and fills the destination's own 3 x 3 size.
  CopyPng(src.get(), &dst, 4, 5);
  EXPECT_EQ(Origin(dst), TPoint(4, 5));
}

TEST(PngObjects, SplitsGiveTheRemainderToTheLastPiece) {
  auto src = Coded(10, 7);
  TPngArray9Block b;
  SplitePngTo9Block(src.get(), b);
  // For 10 x 7, each third is 10 div 3 = 3 wide and 7 div 3 = 2 high; the last column and row take
  // the remainder, 10 - 6 = 4 and 7 - 4 = 3.
  const int widths[3] = {3, 3, 4}, heights[3] = {2, 2, 3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(testing::Message() << "row " << i << " col " << j);
      ASSERT_TRUE(b[i][j]);
      EXPECT_EQ(b[i][j]->GetWidth(), widths[j]);   // row first: j is the column
      EXPECT_EQ(b[i][j]->GetHeight(), heights[i]);
      EXPECT_EQ(Origin(*b[i][j]), TPoint(3 * j, 2 * i));
    }
  TPngArray3Block v, h, caps, fallback;
  SplitePngTo3vertBlock(src.get(), v);
  EXPECT_EQ(v[2]->GetHeight(), 3);
  SplitePngTo3horzBlock(src.get(), h);
  EXPECT_EQ(h[2]->GetWidth(), 4);
  // With 2-pixel caps, the middle piece gets 10 - 2 - 2 = 6 pixels and the right cap starts at x
  // 8.
  SplitePngTo3horzBlock(src.get(), 2, caps);
  EXPECT_EQ(caps[1]->GetWidth(), 6);
  EXPECT_EQ(Origin(*caps[2]), TPoint(8, 0));
  SplitePngTo3horzBlock(src.get(), 3, fallback);  // >= W div 3: thirds
  EXPECT_EQ(fallback[0]->GetWidth(), 3);
  TPngArray frames;
  // Zero frames leaves the array empty.
  SplitePng(src.get(), 0, frames);
  EXPECT_TRUE(frames.empty());
  // Each frame is 10 div 4 = 2 wide, and frame 3 starts at x 6. Unlike the block splits, no frame
  // takes the remainder, so columns 8 and 9 belong to no frame.
  SplitePng(src.get(), 4, frames);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3]->GetWidth(), 2);
  EXPECT_EQ(Origin(*frames[3]), TPoint(6, 0));
}

TEST(PngObjects, FillRepeatsTheSourceFromAClampedOrigin) {
  auto tile = Coded(3, 2);
  TPngImage dst;
  dst.Image().SetSize(10, 6);
  dst.Image().Clear(0);
  // The fill covers x 0..6 and y 1..4, repeating the tile from that origin. Pixel (4,2) maps to
  // tile (4 mod 3, (2 - 1) mod 2) = (1,1), and pixel (6,4) maps to (0,1).
  FillPng(tile.get(), &dst, -4, 1, 7, 4);  // X taken as 0
  EXPECT_EQ(dst.Image().GetPixel(0, 0), 0u);
  EXPECT_EQ(dst.Image().GetPixel(0, 1), tile->Image().GetPixel(0, 0));
  EXPECT_EQ(dst.Image().GetPixel(4, 2), tile->Image().GetPixel(1, 1));
  EXPECT_EQ(dst.Image().GetPixel(6, 4), tile->Image().GetPixel(0, 1));
  EXPECT_EQ(dst.Image().GetPixel(7, 1), 0u);  // outside the width
  EXPECT_EQ(dst.Image().GetPixel(0, 5), 0u);  // outside the height
}

TEST(PngObjects, DrawByFillType) {
  auto png = Coded(4, 4);
  struct Case { TKwPngFillType Type; TPoint Probe; TColor32 Want; };
  // The destination is 10 x 10 and the picture 4 x 4. ftTile maps (9,5) to (9 mod 4, 5 mod 4) =
  // (1,1). ftAutoStretch puts the picture's bottom-right pixel at the destination's bottom-right
  // corner. ftGradient leaves pixel (0,0) untouched.
  const Case cases[] = {
      {ftNormal, {0, 0}, png->Image().GetPixel(0, 0)},
      {ftNormal, {5, 5}, 0xFF112233u},                      // beyond the picture: untouched
      {ftCenter, {3, 3}, png->Image().GetPixel(0, 0)},      // (10 - 4) div 2
      {ftTile, {9, 5}, png->Image().GetPixel(1, 1)},
      {ftAutoStretch, {9, 9}, png->Image().GetPixel(3, 3)}, // corners kept by the thirds rule
      {ftGradient, {0, 0}, 0xFF112233u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // Each case gets a fresh destination, so no case sees pixels drawn by an earlier one.
    TBitmap32 dst(10, 10);
    dst.Clear(0xFF112233u);
    DrawPng(png.get(), &dst, c.Type);
    EXPECT_EQ(dst.GetPixel(c.Probe.X, c.Probe.Y), c.Want);
  }
}

TEST(PngObjects, PicturesOfOtherFormatsDrawAsBitmaps) {
  TPicture pic;
  TBitmap bmp;
  bmp.Image().SetSize(2, 2);
  bmp.Image().Clear(0xFF00FF00u);
  pic.SetGraphic(&bmp);
  TBitmap32 dst(5, 5);
  dst.Clear(0xFF000000u);
  // The 2 x 2 bitmap drawn at (3,3) covers only pixels 3..4, so (2,2) keeps the black background.
  DrawPicture(&pic, 3, 3, &dst);
  EXPECT_EQ(dst.GetPixel(4, 4), 0xFF00FF00u);
  EXPECT_EQ(dst.GetPixel(2, 2), 0xFF000000u);
  // A translucent PNG blends; its 32-bit form says so.
  auto half = Coded(2, 2, 0x80000000u);
  // The 32-bit copy's draw mode follows the alpha: 0x80 alpha gives dmBlend, and the opaque image
  // gives dmOpaque.
  EXPECT_EQ(PngToBitmap32(half.get())->GetDrawMode(), dmBlend);
  EXPECT_EQ(PngToBitmap32(Coded(2, 2).get())->GetDrawMode(), dmOpaque);
}

}  // namespace
}  // namespace kw
