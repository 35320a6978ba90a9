// The image store: its text form byte for byte, the image record, rejected records, the
// Bitmaps setter, cache mode states and FixPixelFormat.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/FormStreams.h"
#include "platform/rtl/Streams.h"
#include "src/resources/uKwSkinImageList.h"

namespace kw {
namespace {

// Each pixel is Seed plus its index added to all four bytes, e.g. pixel 1 of a 0x04030201 seed is
// 0x05040302; the values wrap past 32 bits, so patterns repeat on large images.
std::unique_ptr<TBitmap32> MakeImage(int W, int H, TColor32 Seed, TDrawMode Mode = dmOpaque) {
  auto B = std::make_unique<TBitmap32>(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B->SetPixel(X, Y, Seed + static_cast<TColor32>(Y * W + X) * 0x01010101u);
  B->SetDrawMode(Mode);
  return B;
}

// Only sizes and pixel values are compared; draw mode and other properties are checked separately
// where they matter.
bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    for (int X = 0; X < A.GetWidth(); ++X)
      if (A.GetPixel(X, Y) != B.GetPixel(X, Y)) return false;
  return true;
}

// The exact text the writer must produce. Item B writes no DrawMode and no Description, and
// reading it back must give dmOpaque. AutoCacheMode appears only because it was switched off, and
// Left and Top come from the design info.
const char kTwoItems[] =
    "object Store: TKwSkinImageList\n"
    "  Bitmaps = <\n"
    "    item\n"
    "      ResID = 'A'\n"
    "      Bitmap.DrawMode = dmBlend\n"
    "      Bitmap.ResamplerClassName = 'TNearestResampler'\n"
    "      Bitmap.Data = {\n"
    "        0200000001000000FF0000FF0000FF80}\n"
    "      Description = 'first'\n"
    "    end\n"
    "    item\n"
    "      ResID = 'B'\n"
    "      Bitmap.ResamplerClassName = 'TNearestResampler'\n"
    "      Bitmap.Data = {\n"
    "        010000000100000044332211}\n"
    "    end>\n"
    "  AutoCacheMode = False\n"
    "  Left = 151\n"
    "  Top = 39\n"
    "end\n";

TEST(SkinStoreText, TwoItemStoreIsWrittenExactlyAndReadBack) {
  TKwSkinImageList S(nullptr);
  S.SetName("Store");
  S.SetAutoCacheMode(false);
  // Top goes in the high 16 bits and Left in the low 16, which gives Left = 151 and Top = 39 in
  // the text.
  S.SetDesignInfo((39 << 16) | 151);
  auto* A = S.GetBitmaps()->Add();
  A->SetResID("A");
  A->SetDescription("first");
  TBitmap32 BA(2, 1);
  BA.SetPixel(0, 0, 0xFF0000FF);
  BA.SetPixel(1, 0, 0x80FF0000);
  BA.SetDrawMode(dmBlend);
  A->SetBitmap(&BA);
  auto* B = S.GetBitmaps()->Add();
  B->SetResID("B");
  TBitmap32 BB(1, 1);
  BB.SetPixel(0, 0, 0x11223344);
  B->SetBitmap(&BB);
  EXPECT_EQ(S.SaveToText(), kTwoItems);

  TKwSkinImageList R(nullptr);
  R.LoadFromText(kTwoItems);
  ASSERT_EQ(R.GetCount(), 2);
  EXPECT_FALSE(R.GetAutoCacheMode());
  EXPECT_EQ(R.GetBitmaps()->GetItems(0)->GetResID(), "A");
  EXPECT_EQ(R.GetBitmaps()->GetItems(0)->GetDescription(), "first");
  EXPECT_EQ(R.GetBitmap(0)->GetDrawMode(), dmBlend);
  EXPECT_TRUE(SamePixels(*R.GetBitmap(0), BA));
  EXPECT_EQ(R.GetBitmap(1)->GetDrawMode(), dmOpaque);
  EXPECT_TRUE(SamePixels(*R.GetBitmap(1), BB));
}

TEST(SkinStoreText, EmptyStoreWritesAnEmptyCollection) {
  TKwSkinImageList S(nullptr);
  S.SetName("Empty");
  // An empty store still writes the empty Bitmaps collection, but no AutoCacheMode, Left or Top
  // lines.
  EXPECT_EQ(S.SaveToText(), "object Empty: TKwSkinImageList\n  Bitmaps = <>\nend\n");
}

TEST(SkinStoreText, ReaderIgnoresIndentationOfAppendedLines) {
  std::string T = kTwoItems;
  const std::string Tail = "  Left = 151\n  Top = 39\nend\n";
  // Only the trailing lines are re-indented, including the closing end, so the reader must not tie
  // nesting to indentation.
  T.replace(T.find(Tail), Tail.size(), "    Left = 151\n    Top = 39\n  end\n");
  TKwSkinImageList R(nullptr);
  R.LoadFromText(T);
  EXPECT_EQ(R.GetCount(), 2);
  EXPECT_EQ(R.GetDesignInfo(), (39 << 16) | 151);
}

TEST(SkinStoreRecord, LayoutIsSizesThenBgraWords) {
  auto B = MakeImage(68, 17, 0x04030201);
  TMemoryStream S;
  WriteBitmapData(*B, S);
  const auto& D = S.Bytes();
  // 8 bytes of sizes plus 4 per pixel: 8 + 68 * 17 * 4 = 4632.
  ASSERT_EQ(D.size(), 4632u);
  // The width of 68 and the height of 17 are each 4 bytes low first, and the first pixel
  // 0x04030201 is written low byte first as 01 02 03 04.
  EXPECT_EQ((std::vector<std::uint8_t>(D.begin(), D.begin() + 12)),
            (std::vector<std::uint8_t>{68, 0, 0, 0, 17, 0, 0, 0, 0x01, 0x02, 0x03, 0x04}));
}

// Records whose length does not match their sizes are refused, and the store keeps what it had.
struct TBadRecord {
  const char* Name;
  const char* Hex;
};
const TBadRecord kBadRecords[] = {
    {"shorter than the header", "0100000001"},         {"pixels missing", "020000000200000044332211"},
    {"bytes left over", "01000000010000004433221155"}, {"negative width", "FFFFFFFF0100000044332211"},
    {"negative height", "01000000FEFFFFFF44332211"},   {"size product overflowing 32 bits", "0000010000000100"},
};

// Each case starts from a store loaded from the good text, then loads a copy whose item B data is
// swapped for the bad hex. The load must throw EReadError and leave both items as they were, so a
// load must not change the store partway through.
TEST(SkinStoreRecord, MalformedRecordsAreRejectedAndTheStoreKeepsItsContent) {
  for (const TBadRecord& C : kBadRecords) {
    SCOPED_TRACE(C.Name);
    TKwSkinImageList S(nullptr);
    S.LoadFromText(kTwoItems);
    std::string Bad = kTwoItems;
    const std::string Good = "010000000100000044332211";
    Bad.replace(Bad.find(Good), Good.size(), C.Hex);
    EXPECT_THROW(S.LoadFromText(Bad), EReadError);
    ASSERT_EQ(S.GetCount(), 2);
    EXPECT_EQ(S.GetBitmaps()->GetItems(1)->GetResID(), "B");
    EXPECT_EQ(S.GetBitmap(1)->GetPixel(0, 0), 0x11223344u);
  }
}

TEST(SkinStore, BitmapsSetterCopiesTheItems) {
  TKwSkinImageList A(nullptr), B(nullptr);
  A.SetAutoCacheMode(false);
  B.SetAutoCacheMode(false);
  auto Img = MakeImage(3, 2, 0x10203040, dmBlend);
  auto* I = B.GetBitmaps()->Add();
  I->SetResID("X");
  I->SetDescription("d");
  I->SetBitmap(Img.get());
  // The setter copies into the store's own collection object; the pointer taken before must still
  // be the one returned after.
  TKwSkinBitmapCollection* Own = A.GetBitmaps();
  A.SetBitmaps(B.GetBitmaps());
  EXPECT_EQ(A.GetBitmaps(), Own);
  ASSERT_EQ(A.GetCount(), 1);
  EXPECT_EQ(A.GetBitmaps()->GetItems(0)->GetResID(), "X");
  EXPECT_EQ(A.GetBitmaps()->GetItems(0)->GetDescription(), "d");
  EXPECT_TRUE(SamePixels(*A.GetBitmap(0), *Img));
  EXPECT_EQ(A.GetBitmap(0)->GetDrawMode(), dmBlend);
  // The copies are independent of the source collection.
  B.GetBitmaps()->Clear();
  EXPECT_EQ(A.GetCount(), 1);
}

TEST(SkinStore, IndexOutsideTheItemsRaisesTheListError) {
  TKwSkinImageList S(nullptr);
  S.GetBitmaps()->Add();
  // With one item only index 0 is valid; both the getter and the setter must reject -1 and 1 with
  // EListError.
  for (int Index : {-1, 1}) {
    EXPECT_THROW(S.GetBitmap(Index), EListError);
    EXPECT_THROW(S.SetBitmap(Index, nullptr), EListError);
  }
}

// ---------------------------------------------------------------------------------------
// Cache mode

class SkinStoreCache : public ::testing::Test {
 protected:
  // The image gets a non-default master alpha, outer colour and resampler name in SetUp, so the
  // tests can see that these survive a trip through the cache block.
  TKwSkinImageList Store{nullptr};
  std::unique_ptr<TBitmap32> Img = MakeImage(5, 4, 0x80102030, dmBlend);
  TKwSkinBitmapItem* Item = nullptr;
  void SetUp() override {
    Img->SetMasterAlpha(200);
    Img->SetOuterColor(0x11223344);
    Img->SetResamplerClassName("TLinearResampler");
    Item = Store.GetBitmaps()->Add();
  }
};

// The store's AutoCacheMode is left as constructed, and assigning puts the item straight into
// cache mode with no live bitmap. The block is 4 bytes per pixel: 5 * 4 * 4 = 80.
TEST_F(SkinStoreCache, AssignedImageStaysCachedUntilRead) {
  Item->SetBitmap(Img.get());
  EXPECT_TRUE(Item->GetCacheMode());
  EXPECT_FALSE(Item->HasLiveBitmap());
  EXPECT_EQ(Item->GetBitmapCache().DataSize, 5 * 4 * 4);

  TBitmap32* B = Item->GetBitmap();
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(SamePixels(*B, *Img));
  EXPECT_EQ(B->GetDrawMode(), dmBlend);
  EXPECT_EQ(B->GetMasterAlpha(), 200u);
  EXPECT_EQ(B->GetOuterColor(), 0x11223344u);
  EXPECT_EQ(B->GetResamplerClassName(), "TLinearResampler");
  // Reading builds a live bitmap but does not end cache mode.
  EXPECT_TRUE(Item->GetCacheMode());
}

// A second read must return the bitmap built by the first read, not rebuild it from the block, or
// the pixel written between the two reads would be lost.
TEST_F(SkinStoreCache, SecondReadDoesNotRestoreAgain) {
  Item->SetBitmap(Img.get());
  TBitmap32* First = Item->GetBitmap();
  First->SetPixel(0, 0, 0xDEADBEEF);
  TBitmap32* Second = Item->GetBitmap();
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second->GetPixel(0, 0), 0xDEADBEEFu);
}

// The cycle is: the block pointer stays the same on a repeated enable, disabling frees the block
// and keeps a live bitmap, and enabling again frees that bitmap for a new block.
TEST_F(SkinStoreCache, CacheRestoreCacheHoldsOneBlock) {
  Store.SetAutoCacheMode(false);
  Item->SetBitmap(Img.get());
  EXPECT_FALSE(Item->GetCacheMode());
  Item->EnableCacheMode();
  const TColor32* Block = Item->GetBitmapCache().Data.get();
  ASSERT_NE(Block, nullptr);
  Item->EnableCacheMode();  // already cached: nothing happens
  EXPECT_EQ(Item->GetBitmapCache().Data.get(), Block);
  Item->DisableCacheMode();
  EXPECT_TRUE(Item->HasLiveBitmap());
  EXPECT_EQ(Item->GetBitmapCache().Data, nullptr);
  Item->EnableCacheMode();
  EXPECT_NE(Item->GetBitmapCache().Data, nullptr);
  EXPECT_FALSE(Item->HasLiveBitmap());
  EXPECT_TRUE(SamePixels(*Item->GetBitmap(), *Img));
}

// A reader that changed the materialised image keeps its change when cache mode ends.
TEST_F(SkinStoreCache, LeavingCacheModeKeepsChangesToTheMaterialisedImage) {
  Item->SetBitmap(Img.get());
  Item->GetBitmap()->SetPixel(1, 1, 0x01020304);
  Item->DisableCacheMode();
  EXPECT_EQ(Item->GetBitmap()->GetPixel(1, 1), 0x01020304u);
  Item->EnableCacheMode();
  Item->DisableCacheMode();
  EXPECT_EQ(Item->GetBitmap()->GetPixel(1, 1), 0x01020304u);
}

// The item is cached and already read when Assign replaces its content, so after leaving cache
// mode its pixels must be the new 2x2 image and not the old block's.
TEST_F(SkinStoreCache, AssigningIntoACachedItemLeavesNoStaleBlock) {
  Item->SetBitmap(Img.get());
  Item->GetBitmap();  // materialised, block held
  TKwSkinImageList Other(nullptr);
  Other.SetAutoCacheMode(false);
  auto Img2 = MakeImage(2, 2, 0xFF00FF00);
  auto* Src = Other.GetBitmaps()->Add();
  Src->SetBitmap(Img2.get());
  Item->Assign(Src);
  Item->DisableCacheMode();
  EXPECT_TRUE(SamePixels(*Item->GetBitmap(), *Img2));
}

// While the store is designing, none of the three ways into cache mode applies: the store call,
// turning AutoCacheMode on, and assigning an image. An item with no image assigned is not cached
// either, yet it still returns a bitmap.
TEST_F(SkinStoreCache, DesignerAndEmptyImagesAreNeverCached) {
  Store.SetAutoCacheMode(false);
  Item->SetBitmap(Img.get());
  Store.SetDesigning(true);
  Store.EnableCacheMode();
  EXPECT_FALSE(Item->GetCacheMode());
  Store.SetAutoCacheMode(true);
  EXPECT_FALSE(Item->GetCacheMode());
  Item->SetBitmap(Img.get());
  EXPECT_FALSE(Item->GetCacheMode());

  TKwSkinImageList Live(nullptr);
  auto* Empty = Live.GetBitmaps()->Add();
  Live.EnableCacheMode();
  EXPECT_FALSE(Empty->GetCacheMode());
  EXPECT_NE(Empty->GetBitmap(), nullptr);
}

// Turning AutoCacheMode on or off switches every item at once, and leaving cache mode must restore
// each item's image.
TEST_F(SkinStoreCache, AutoCacheModeSwitchesAllItems) {
  Store.SetAutoCacheMode(false);
  auto* Second = Store.GetBitmaps()->Add();
  Item->SetBitmap(Img.get());
  Second->SetBitmap(Img.get());
  Store.SetAutoCacheMode(true);
  EXPECT_TRUE(Item->GetCacheMode());
  EXPECT_TRUE(Second->GetCacheMode());
  Store.SetAutoCacheMode(false);
  EXPECT_FALSE(Item->GetCacheMode());
  EXPECT_FALSE(Second->GetCacheMode());
  EXPECT_TRUE(SamePixels(*Second->GetBitmap(), *Img));
}

// ---------------------------------------------------------------------------------------

struct TFixCase {
  // In is the pixel before FixPixelFormat, Mode is the draw mode set on the image, and Out is the
  // pixel expected afterwards.
  TColor32 In;
  TDrawMode Mode;
  TColor32 Out;
};
const TFixCase kFixCases[] = {
    {0x00FFFFFF, dmBlend, 0x00000000},   // clear pixel: colour dropped
    {0x00123456, dmOpaque, 0x00000000},  // in any mode
    {0xFF123456, dmBlend, 0xFF123456},   // opaque stays
    {0x80400000, dmBlend, 0x80400000},   // colour within alpha: already straight-looking
    {0x80FF4020, dmBlend, 0x80FF7F3F},   // 255 capped; 64 * 255 / 128 = 127; 32 * 255 / 128 = 63
    {0x80FF4020, dmOpaque, 0x80FF4020},  // only blended images are repaired
};

TEST(FixPixelFormat, PixelRules) {
  for (const TFixCase& C : kFixCases) {
    // Each case gets its own 1x1 image, so one pixel rule is tested in isolation.
    TBitmap32 B(1, 1);
    B.SetPixel(0, 0, C.In);
    B.SetDrawMode(C.Mode);
    FixPixelFormat(&B);
    EXPECT_EQ(B.GetPixel(0, 0), C.Out) << std::hex << C.In;
  }
}

}  // namespace
}  // namespace kw
