// Composition, stretching, clipping, fills, lines and notification of TBitmap32.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Blend.h"

namespace kw {
namespace {

// Returns the largest absolute difference over the four 8-bit channels, taken at shifts 0, 8, 16
// and 24; for example, 0xFF80007F against 0xFF81007F gives 1.
int ChannelDiff(TColor32 A, TColor32 B) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF)));
  return d;
}

// Checks that no channel differs by more than Tol, and prints both colours in hex when it fails.
#define EXPECT_COLOR_NEAR(A, B, Tol) \
  EXPECT_LE(ChannelDiff(A, B), Tol) << std::hex << "got 0x" << (A) << " want 0x" << (B)

// One compose case: a single Src pixel is drawn onto a single Dst pixel with the source's draw
// mode, combine mode and master alpha, and the result must be within 1 per channel of Want.
struct TComposeCase {
  const char* Name;
  TDrawMode Mode;
  TCombineMode Combine;
  std::uint32_t MasterAlpha;
  TColor32 Src, Dst, Want;
};

// 0x80 alpha is 128/255: results are rounded to nearest.
const TComposeCase kCompose[] = {
    {"opaque copies alpha too", dmOpaque, cmBlend, 255, 0x80FF0000, 0xFF0000FF, 0x80FF0000},
    {"opaque ignores master alpha", dmOpaque, cmBlend, 10, 0x80FF0000, 0xFF0000FF, 0x80FF0000},
    {"blend half red on opaque blue", dmBlend, cmBlend, 255, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
    {"merge half red on opaque blue", dmBlend, cmMerge, 255, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
    {"blend half red on transparent keeps red", dmBlend, cmBlend, 255, 0x80FF0000, 0x00000000, 0x80FF0000},
    {"merge half red on transparent keeps red", dmBlend, cmMerge, 255, 0x80FF0000, 0x00000000, 0x80FF0000},
    {"blend on half-transparent white", dmBlend, cmBlend, 255, 0x80FF0000, 0x80FFFFFF, 0xBFFF5555},
    {"blend transparent source leaves dst", dmBlend, cmBlend, 255, 0x00FF0000, 0xFF123456, 0xFF123456},
    {"master alpha halves an opaque source", dmBlend, cmBlend, 128, 0xFFFF0000, 0xFF0000FF, 0xFF80007F},
    {"master alpha zero draws nothing", dmBlend, cmMerge, 0, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF},
    {"transparent mode skips the key", dmTransparent, cmBlend, 255, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF},
    {"transparent mode copies the rest", dmTransparent, cmBlend, 255, 0x80FF0000, 0xFF0000FF, 0x80FF0000},
    {"custom without handler blends", dmCustom, cmBlend, 255, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
};

// Each case gets fresh 1x1 bitmaps, so no case's settings carry into the next. The outer colour
// 0xFF00FF00 is the value the dmTransparent cases expect to be skipped. Worked blend: 0x80 is
// 128/255, so red becomes 255*128/255 = 0x80 and blue 255*127/255 = 0x7F, giving 0xFF80007F.
TEST(Bitmap32Compose, DrawModesAndCombineModes) {
  for (const auto& c : kCompose) {
    SCOPED_TRACE(c.Name);
    TBitmap32 src(1, 1), dst(1, 1);
    src.SetPixel(0, 0, c.Src);
    dst.SetPixel(0, 0, c.Dst);
    src.SetDrawMode(c.Mode);
    src.SetCombineMode(c.Combine);
    src.SetMasterAlpha(c.MasterAlpha);
    src.SetOuterColor(0xFF00FF00);
    dst.Draw(0, 0, src);
    EXPECT_COLOR_NEAR(dst.GetPixel(0, 0), c.Want, 1);
  }
}

// The handler writes the bitwise inverse of the foreground and ignores its third argument:
// 0x11223344 ^ 0xFFFFFFFF = 0xEEDDCCBB. Checking pixel 1 rather than pixel 0 shows the handler
// reaches past the first pixel.
TEST(Bitmap32Compose, CustomModeCallsHandlerPerPixel) {
  TBitmap32 src(2, 1), dst(2, 1);
  src.Clear(0x11223344);
  src.SetDrawMode(dmCustom);
  src.SetOnPixelCombine([](TColor32 F, TColor32& B, std::uint32_t) { B = F ^ 0xFFFFFFFF; });
  dst.Draw(0, 0, src);
  EXPECT_EQ(dst.GetPixel(1, 0), 0xEEDDCCBBu);
}

// An anti-aliased edge drawn into a transparent buffer and then onto a background must look
// as if it had been drawn onto the background directly: no dark fringe.
TEST(Bitmap32Compose, TwoStepBlendMatchesDirectBlend) {
  // The edge colours cover low, half, high and very low alpha, plus one colour that is not grey.
  const TColor32 kEdges[] = {0x40FFFFFF, 0x80FFFFFF, 0xC0FF8000, 0x10FFFFFF};
  for (TColor32 edge : kEdges) {
    TBitmap32 layer(1, 1), pixel(1, 1), direct(1, 1), via(1, 1);
    pixel.SetPixel(0, 0, edge);
    pixel.SetDrawMode(dmBlend);
    layer.SetDrawMode(dmBlend);
    // The layer starts fully transparent, so per the compose table it simply takes on the edge
    // colour with its alpha.
    layer.Draw(0, 0, pixel);  // into a transparent layer
    direct.Clear(0xFF204060);
    via.Clear(0xFF204060);
    direct.Draw(0, 0, pixel);
    // The layer is in dmBlend, so its stored alpha is used when it is drawn onto the background.
    via.Draw(0, 0, layer);
    EXPECT_COLOR_NEAR(via.GetPixel(0, 0), direct.GetPixel(0, 0), 1);
  }
}

// Each pair is a destination rectangle and then a source rectangle. The pairs cover zero width,
// zero height, left and right swapped on either side, top and bottom swapped, a destination beyond
// the 8x8 bitmap, and one wholly at negative x.
TEST(Bitmap32Draw, EmptyOrInvertedRectanglesDrawNothing) {
  const TRect kRects[][2] = {
      {{0, 0, 0, 4}, {0, 0, 4, 4}},   {{0, 0, 4, 4}, {0, 0, 4, 0}}, {{4, 0, 0, 4}, {0, 0, 4, 4}},
      {{0, 0, 4, 4}, {4, 4, 0, 0}},   {{0, 4, 4, 0}, {0, 0, 4, 4}}, {{10, 10, 14, 14}, {0, 0, 4, 4}},
      {{-8, 0, -4, 4}, {0, 0, 4, 4}},
  };
  TBitmap32 src(4, 4);
  src.Clear(0xFFFF0000);
  // A fresh, cleared destination for each pair keeps one pair's output from hiding another pair's
  // failure.
  for (const auto& r : kRects) {
    TBitmap32 dst(8, 8);
    dst.Clear(0xFF0000FF);
    dst.Draw(r[0], r[1], src);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.GetPixel(x, y), 0xFF0000FFu) << x << "," << y;
  }
}

// Each source pixel encodes its own position as Color32(x*10, y*10, 0). Drawing at (-2,3) maps
// destination (0,3) to source (2,0), and destination (1,5) to source (3,2). Destination (2,3)
// would need source x = 4, which lies past the source edge.
TEST(Bitmap32Draw, ClipsToDestinationAndSource) {
  TBitmap32 src(4, 4), dst(6, 6);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color32(x * 10, y * 10, 0));
  dst.Clear(0);
  dst.Draw(-2, 3, src);  // hangs off the left and the bottom
  EXPECT_EQ(dst.GetPixel(0, 3), Color32(20, 0, 0));
  EXPECT_EQ(dst.GetPixel(1, 5), Color32(30, 20, 0));
  EXPECT_EQ(dst.GetPixel(2, 3), 0u);
  // Source rectangle partly outside the source: only the inside part lands.
  TBitmap32 dst2(6, 6);
  // The two rectangles are the same size, so nothing is stretched. Only source 2..3 exists, and it
  // lands on destination 0..1; destination (2,2) would read source (4,4). dst2 is never cleared,
  // so untouched pixels are expected to read 0.
  dst2.Draw(TRect{0, 0, 4, 4}, TRect{2, 2, 6, 6}, src);
  EXPECT_EQ(dst2.GetPixel(0, 0), Color32(20, 20, 0));
  EXPECT_EQ(dst2.GetPixel(1, 1), Color32(30, 30, 0));
  EXPECT_EQ(dst2.GetPixel(2, 2), 0u);
}

// Four source units map onto 16 destination pixels, a scale of 4. The inside part, 2..4, is 2
// units wide, so it fills 8 pixels; x = 15 falls in the outside half. The resampler is chosen on
// the source bitmap.
TEST(Bitmap32Draw, StretchedSourceRectanglePartlyOutsideDrawsOnlyTheInside) {
  TBitmap32 src(4, 4);
  src.Clear(0xFFFF0000);
  for (const char* resampler : {"TNearestResampler", "TLinearResampler", "TKernelResampler"}) {
    SCOPED_TRACE(resampler);
    src.SetResamplerClassName(resampler);
    TBitmap32 dst(16, 16);
    // Source (2,2)-(6,6): its inside half (2..4) lands on destination 0..8.
    dst.Draw(TRect{0, 0, 16, 16}, TRect{2, 2, 6, 6}, src);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.GetPixel(7, 7), 0xFFFF0000u);
    EXPECT_EQ(dst.GetPixel(8, 8), 0u);
    EXPECT_EQ(dst.GetPixel(15, 3), 0u);
  }
}

// Drawing the row one pixel to the right. A copy that read pixels it had already written would
// spread pixel 0 across the whole row. Reading the original puts old pixel 2 at x = 3.
TEST(Bitmap32Draw, DrawingOntoItselfReadsTheOriginal) {
  TBitmap32 b(4, 1);
  for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, Color32(x, 0, 0));
  b.Draw(1, 0, b);
  EXPECT_EQ(b.GetPixel(1, 0), Color32(0, 0, 0));
  EXPECT_EQ(b.GetPixel(3, 0), Color32(2, 0, 0));
}

// Two columns, red | blue, stretched to eight pixels.
TEST(Bitmap32Stretch, NearestReplicatesLinearInterpolates) {
  // The first draw runs before any resampler is named, so the default resampler replicates. At
  // scale 4, pixels 0..3 are red and 4..7 are blue.
  TBitmap32 src(2, 1);
  src.SetPixel(0, 0, 0xFFFF0000);
  src.SetPixel(1, 0, 0xFF0000FF);
  TBitmap32 nearest(8, 1), linear(8, 1);
  nearest.Draw(TRect{0, 0, 8, 1}, src.GetBoundsRect(), src);
  src.SetResamplerClassName("TLinearResampler");
  // Confirms the name was accepted, so the second draw really uses linear sampling.
  ASSERT_EQ(src.GetResamplerClassName(), "TLinearResampler");
  linear.Draw(TRect{0, 0, 8, 1}, src.GetBoundsRect(), src);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(nearest.GetPixel(x, 0), 0xFFFF0000u);
  for (int x = 4; x < 8; ++x) EXPECT_EQ(nearest.GetPixel(x, 0), 0xFF0000FFu);
  // Linear: pure at the clamped ends, a ramp in the middle, symmetric.
  EXPECT_EQ(linear.GetPixel(0, 0), 0xFFFF0000u);
  // The end pixels clamp to the pure source colours; the pair 3 and 4 checks that the ramp is
  // mirror-symmetric.
  EXPECT_EQ(linear.GetPixel(7, 0), 0xFF0000FFu);
  EXPECT_GT(RedComponent(linear.GetPixel(3, 0)), BlueComponent(linear.GetPixel(3, 0)));
  EXPECT_GT(BlueComponent(linear.GetPixel(4, 0)), RedComponent(linear.GetPixel(4, 0)));
  EXPECT_EQ(RedComponent(linear.GetPixel(3, 0)), BlueComponent(linear.GetPixel(4, 0)));
}

// A 2x2 all-green source scaled to 8x8. With the default access mode, the corner stays fully
// opaque.
TEST(Bitmap32Stretch, TransparentEdgeFadesTheBorder) {
  TBitmap32 src(2, 2);
  src.Clear(0xFF00FF00);
  src.SetResamplerClassName("TLinearResampler");
  TBitmap32 clamp(8, 8), edge(8, 8);
  clamp.Draw(TRect{0, 0, 8, 8}, src.GetBoundsRect(), src);
  // The mode is set on the resampler that src holds at this point, after the linear one has been
  // chosen.
  src.GetResampler()->SetPixelAccessMode(pamTransparentEdge);
  edge.Draw(TRect{0, 0, 8, 8}, src.GetBoundsRect(), src);
  EXPECT_EQ(clamp.GetPixel(0, 0), 0xFF00FF00u);
  // The corner fades from two sides, so it ends below half alpha. Pixel (0,4) sits mid-edge and
  // fades from one side only; the centre is unaffected.
  EXPECT_LT(AlphaComponent(edge.GetPixel(0, 0)), 0x80);
  EXPECT_LT(AlphaComponent(edge.GetPixel(0, 4)), 0xFF);
  EXPECT_EQ(edge.GetPixel(4, 4), 0xFF00FF00u);
  // Colour stays green where it fades: transparent neighbours lend no black.
  EXPECT_EQ(edge.GetPixel(0, 0) & 0xFFFFFF, 0x00FF00u);
}

// Each output pixel covers 4x4 = 16 source pixels, 8 black and 8 white, so the average is 127.5. A
// single sample per output pixel at a stride of 4 keeps the same parity every time, so it would
// come out uniformly black or white.
TEST(Bitmap32Stretch, KernelDownscaleAveragesEveryPixel) {
  // A 1-pixel checkerboard shrunk by 4 must come out mid grey, not black or white.
  TBitmap32 src(64, 64), dst(16, 16);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) src.SetPixel(x, y, ((x + y) & 1) ? clWhite32 : clBlack32);
  src.SetResamplerClassName("TKernelResampler");
  dst.Draw(dst.GetBoundsRect(), src.GetBoundsRect(), src);
  for (const TPoint p : {TPoint{8, 8}, TPoint{3, 12}, TPoint{0, 0}})
    EXPECT_NEAR(RedComponent(dst.GetPixel(p.X, p.Y)), 128, 8) << p.X << "," << p.Y;
}

// An unknown class name leaves the current resampler in place. CopyPropertiesTo copies the class
// name and the pixel access mode, but b must end up with its own resampler object, not a shared
// one.
TEST(Bitmap32Resampler, UnknownNameKeepsCurrentAndCopiesKeepTheirOwn) {
  TBitmap32 a, b;
  a.SetResamplerClassName("TLinearResampler");
  a.SetResamplerClassName("TNoSuchResampler");
  EXPECT_EQ(a.GetResamplerClassName(), "TLinearResampler");
  a.GetResampler()->SetPixelAccessMode(pamTransparentEdge);
  a.CopyPropertiesTo(b);
  EXPECT_EQ(b.GetResamplerClassName(), "TLinearResampler");
  EXPECT_EQ(b.GetResampler()->GetPixelAccessMode(), pamTransparentEdge);
  EXPECT_NE(a.GetResampler(), b.GetResampler());
}

// Assign must copy the size, the pixels and all five drawing properties. Assigning nullptr empties
// the bitmap. Assigning a plain TPersistent throws EConvertError, naming both class names.
TEST(Bitmap32Assign, CopiesPixelsAndPropertiesAndRejectsStrangers) {
  TBitmap32 a(3, 2), b;
  a.Clear(0x80102030);
  a.SetDrawMode(dmBlend);
  a.SetMasterAlpha(77);
  a.SetOuterColor(0xFF00FF00);
  a.SetCombineMode(cmMerge);
  a.SetWrapMode(wmMirror);
  b.Assign(&a);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetPixel(2, 1), 0x80102030u);
  EXPECT_EQ(b.GetDrawMode(), dmBlend);
  EXPECT_EQ(b.GetMasterAlpha(), 77u);
  EXPECT_EQ(b.GetOuterColor(), 0xFF00FF00u);
  EXPECT_EQ(b.GetCombineMode(), cmMerge);
  EXPECT_EQ(b.GetWrapMode(), wmMirror);
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  TPersistent other;
  try {
    b.Assign(&other);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TBitmap32");
  }
}

// With no update open, each change is reported at once, so a single fill makes one call.
TEST(Bitmap32Notify, UpdatesAreReportedOnceByEndUpdate) {
  TBitmap32 b(4, 4);
  int changes = 0;
  b.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &b);
    ++changes;
  });
  b.FillRectS(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(changes, 1);
  // Nested updates report only when the outermost EndUpdate closes them, and report once for both
  // the Clear and the line.
  b.BeginUpdate();
  b.BeginUpdate();
  b.Clear(0);
  b.LineS(0, 0, 3, 3, 0xFF000000);
  b.EndUpdate();
  EXPECT_EQ(changes, 1);
  b.EndUpdate();
  EXPECT_EQ(changes, 2);
  b.BeginUpdate();
  b.EndUpdate();  // nothing changed, nothing reported
  EXPECT_EQ(changes, 2);
  // Master alpha is already 255 here, so setting it again is not a change.
  b.SetMasterAlpha(255);  // unchanged value
  EXPECT_EQ(changes, 2);
  try {
    // The scope locks the bitmap while it is alive. Its destructor closes the update during
    // unwinding, which yields exactly one report for the two fills.
    TBitmap32UpdateScope scope(b);
    EXPECT_TRUE(b.GetLocked());
    b.FillRectS(0, 0, 4, 4, 0xFF00FF00);
    b.FillRectS(0, 0, 1, 1, 0xFF0000FF);
    throw EAbort("stop");
  } catch (const EAbort&) {
  }
  EXPECT_EQ(changes, 3);  // once, even though the scope was left by an exception
  EXPECT_FALSE(b.GetLocked());
}

// A line case gives the endpoints, whether the last pixel is drawn (L), the pixels that must be
// white and the pixels that must stay 0.
struct TLineCase {
  const char* Name;
  int X1, Y1, X2, Y2;
  bool L;
  std::vector<TPoint> Set, Unset;
};

// The shallow case has slope 1/3, so x = 3 gives y = 1 and x = 5 gives y ≈ 1.67, which rounds to
// 2. The far-away case needs endpoints at ±100000 to be clipped to the 8-pixel row. A zero-length
// line draws its single pixel only when L is true.
TEST(Bitmap32Lines, LastPixelExcludedUnlessAsked) {
  const TLineCase kLines[] = {
      {"horizontal", 1, 1, 5, 1, false, {{1, 1}, {4, 1}}, {{5, 1}, {0, 1}}},
      {"horizontal with last", 1, 1, 5, 1, true, {{5, 1}}, {{6, 1}}},
      {"vertical upwards", 2, 6, 2, 2, false, {{2, 6}, {2, 3}}, {{2, 2}}},
      {"diagonal", 0, 0, 4, 4, false, {{0, 0}, {3, 3}}, {{4, 4}, {1, 0}}},
      {"shallow", 0, 0, 6, 2, false, {{0, 0}, {3, 1}, {5, 2}}, {{6, 2}}},
      {"single point", 3, 3, 3, 3, true, {{3, 3}}, {}},
      {"zero length", 3, 3, 3, 3, false, {}, {{3, 3}}},
      {"clipped from far away", -100000, 4, 100000, 4, false, {{0, 4}, {7, 4}}, {}},
  };
  for (const auto& c : kLines) {
    SCOPED_TRACE(c.Name);
    TBitmap32 b(8, 8);
    b.LineS(c.X1, c.Y1, c.X2, c.Y2, 0xFFFFFFFF, c.L);
    for (TPoint p : c.Set) EXPECT_EQ(b.GetPixel(p.X, p.Y), 0xFFFFFFFFu) << p.X << "," << p.Y;
    for (TPoint p : c.Unset) EXPECT_EQ(b.GetPixel(p.X, p.Y), 0u) << p.X << "," << p.Y;
  }
}

TEST(Bitmap32Lines, AntiAliasedLineSplitsCoverage) {
  TBitmap32 b(8, 8);
  // An exact 45-degree line passes through pixel centres, so (3,3) gets full coverage.
  b.LineAS(0, 0, 7, 7, 0xFFFFFFFF, true);  // exact diagonal: full coverage on it
  EXPECT_EQ(b.GetPixel(3, 3), 0xFFFFFFFFu);
  TBitmap32 c(8, 8);
  // The colour is opaque white, and the line at y = 1.0 lies on the boundary between rows 0 and 1.
  // Its coverage splits about half into each row, and none reaches row 2.
  c.LineFS(0.5, 1.0, 7.5, 1.0, 0xFF000000 | 0xFFFFFF);  // between rows 0 and 1
  EXPECT_NEAR(AlphaComponent(c.GetPixel(3, 0)), 128, 2);
  EXPECT_NEAR(AlphaComponent(c.GetPixel(3, 1)), 128, 2);
  EXPECT_EQ(AlphaComponent(c.GetPixel(3, 2)), 0);
}

TEST(Bitmap32Fills, OpaqueBlendedAndFramesClip) {
  TBitmap32 b(6, 6);
  b.Clear(0xFF0000FF);
  // The fill is clipped to 0..1. The right and bottom edges are exclusive, so (2,2) keeps its
  // blue.
  b.FillRectS(-3, -3, 2, 2, 0x00FF0000);  // opaque fill writes even a transparent colour
  EXPECT_EQ(b.GetPixel(1, 1), 0x00FF0000u);
  EXPECT_EQ(b.GetPixel(2, 2), 0xFF0000FFu);
  // The blended fill runs off the bitmap. Inside, it matches the compose table's half red on
  // opaque blue.
  b.FillRectTS(4, 4, 100, 100, 0x80FF0000);
  EXPECT_COLOR_NEAR(b.GetPixel(5, 5), 0xFF80007F, 1);
  TBitmap32 f(6, 6);
  // The frame draws rows and columns 1 and 4, since 5 is exclusive. The inside (2,2) and the
  // outside (5,5) stay 0.
  f.FrameRectS(1, 1, 5, 5, 0xFFFFFFFF);
  EXPECT_EQ(f.GetPixel(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetPixel(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetPixel(4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetPixel(2, 2), 0u);
  EXPECT_EQ(f.GetPixel(5, 5), 0u);
}

// The surface is 4x4 inside a buffer of 5 rows with stride 10. The destination rectangle is 8 wide
// and starts at -2, so each source column spans 4 pixels. Surface x 0..1 is rectangle x 2..3,
// which is source column 0; surface x 2..3 is source column 1. Row 3 reads source row 1. Alpha is
// written as is, with no blending against 0xDEADBEEF.
TEST(Bitmap32Surface, RawStretchCopyKeepsAlphaAndClips) {
  TBitmap32 src(2, 2);
  src.SetPixel(0, 0, 0x10FF0000);
  src.SetPixel(1, 0, 0x2000FF00);
  src.SetPixel(0, 1, 0x300000FF);
  src.SetPixel(1, 1, 0x40FFFFFF);
  // A surface with a stride wider than its width, like a window back buffer.
  std::vector<TColor32> pixels(5 * 10, 0xDEADBEEF);
  const TSurface32 surf{pixels.data(), 4, 4, 10};
  src.DrawTo(surf, TRect{-2, 0, 6, 4}, src.GetBoundsRect());
  EXPECT_EQ(pixels[0], 0x10FF0000u);
  EXPECT_EQ(pixels[1], 0x10FF0000u);
  EXPECT_EQ(pixels[2], 0x2000FF00u);
  EXPECT_EQ(pixels[3 * 10 + 3], 0x40FFFFFFu);
  EXPECT_EQ(pixels[4], 0xDEADBEEFu);  // beyond the surface width
  EXPECT_EQ(pixels[4 * 10], 0xDEADBEEFu);
}

}  // namespace
}  // namespace kw
