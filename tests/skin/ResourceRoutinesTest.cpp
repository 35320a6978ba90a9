// The picture routines applications call: a picture stretched into a PNG, image-list items as
// PNGs and at a control's pixels per inch, pictures for the vector painter, JPEG export into
// an object, images added from linked resources, the stream defaults of the spacing object
// and the strip's read-only size.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Resources.h"
#include "platform/vcl/ImgList.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwLocateObj.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Colours are ARGB with alpha in the top byte, which is why later checks shift a pixel right by 24
// to read its alpha.
constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// 9 x 9, one colour per corner block of 3 x 3, grey elsewhere.
void Corners(TBitmap32& B) {
  B.SetSize(9, 9);
  B.Clear(0xFF808080);
  B.FillRectS(0, 0, 3, 3, kRed);
  B.FillRectS(6, 0, 9, 3, kGreen);
  B.FillRectS(0, 6, 3, 9, kBlue);
  // The half-transparent white corner shows whether a conversion keeps partial alpha. The three
  // opaque corners show where each corner lands.
  B.FillRectS(6, 6, 9, 9, 0x80FFFFFF);
}

TEST(ResourceRoutines, ExtendPictureKeepsTheCornersOfAnyGraphic) {
  for (bool png : {true, false}) {
    SCOPED_TRACE(png ? "PNG" : "bitmap");
    TPicture pic;
    std::unique_ptr<TGraphic> g;
    if (png)
      g = std::make_unique<TPngImage>();
    else
      g = std::make_unique<TBitmap>();
    Corners(g->Image());
    pic.SetGraphic(g.get());
    // Stretching 9 x 9 to 30 x 20 puts the corners at the far pixels (29, 19). The grey centre
    // pixel (15, 10) shows that the middle is filled from the source's grey.
    auto out = ExtendPicture(&pic, 30, 20);
    ASSERT_NE(out, nullptr);
    const TBitmap32& b = out->Image();
    ASSERT_EQ(b.GetWidth(), 30);
    ASSERT_EQ(b.GetHeight(), 20);
    EXPECT_EQ(b.GetPixel(0, 0), kRed);
    EXPECT_EQ(b.GetPixel(2, 2), kRed);
    EXPECT_EQ(b.GetPixel(29, 0), kGreen);
    EXPECT_EQ(b.GetPixel(27, 2), kGreen);
    EXPECT_EQ(b.GetPixel(0, 19), kBlue);
    // Only the half-transparent corner is compared with a tolerance. The opaque corners must match
    // exactly.
    EXPECT_TRUE(Near(b.GetPixel(29, 19), 0x80FFFFFF));
    EXPECT_EQ(b.GetPixel(15, 10), 0xFF808080u);
  }
  // A picture with no graphic and a null picture both give null rather than an empty image.
  TPicture empty;
  EXPECT_EQ(ExtendPicture(&empty, 30, 20), nullptr);
  EXPECT_EQ(ExtendPicture(nullptr, 30, 20), nullptr);
}

TEST(ResourceRoutines, ImageListItemAsPng) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(4);
  TBitmap32 item(4, 4);
  // A partly transparent background plus one fuchsia and one green pixel lets each colour depth
  // show how it treats alpha and colour keys.
  item.Clear(0x40FF0000);
  item.SetPixel(1, 1, 0xFFFF00FF);  // fuchsia
  item.SetPixel(2, 2, kGreen);
  list.Add(item);

  // At 32 bits each pixel's own alpha is read, so fuchsia gets no special treatment.
  list.SetColorDepth(cd32Bit);
  auto p = GetPngFromImageList(&list, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Image().GetPixel(0, 0), 0x40FF0000u);  // partial alpha kept
  EXPECT_EQ(p->Image().GetPixel(1, 1), 0xFFFF00FFu);  // fuchsia is a colour like any other

  // The same item is read again at 24 bits. The checks below expect a colour key instead of
  // per-pixel alpha.
  list.SetColorDepth(cd24Bit);
  p = GetPngFromImageList(&list, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Image().GetPixel(1, 1) >> 24, 0u);  // the transparent colour
  EXPECT_EQ(p->Image().GetPixel(2, 2), kGreen);
  EXPECT_EQ(p->Image().GetPixel(0, 0) >> 24, 0xFFu);  // no partial alpha without 32 bits

  // Index 1 is past the list's only item and -1 is below it. Both give null.
  EXPECT_EQ(GetPngFromImageList(&list, 1), nullptr);
  EXPECT_EQ(GetPngFromImageList(&list, -1), nullptr);
}

class ScaledImageList : public VclTest {
 protected:
  void TearDown() override {
    // The cases set this global, so it is reset here; otherwise later tests would start with
    // high-DPI scaling on.
    gActiveHighDPI = false;
    VclTest::TearDown();
  }
};

TEST_F(ScaledImageList, ItemAtTheControlsPixelsPerInch) {
  TImageList list(nullptr);
  list.SetWidth(8);
  list.SetHeight(6);
  TBitmap32 item(8, 6);
  item.Clear(kRed);
  list.Add(item);
  TForm* f = MakeForm();
  const TBitmap32 untouched(3, 3);
  struct TCase {
    bool HighDPI;
    int PPI;
    bool Scaled;
    int W, H;
  };
  // 192 PPI is twice 96, so the 8 x 6 item becomes 16 x 12; 144 PPI is 1.5 times, giving 12 x 9.
  // At 96 PPI, or with high DPI off, the call returns false and the destination keeps its 3 x 3
  // size.
  const TCase cases[] = {
      {true, 192, true, 16, 12}, {true, 144, true, 12, 9}, {true, 96, false, 3, 3}, {false, 192, false, 3, 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PPI);
    gActiveHighDPI = c.HighDPI;
    f->ScaleControlsForDpi(c.PPI);
    // The 3 x 3 starting size is what shows that an unscaled call left the destination alone.
    TBitmap32 dest(3, 3);
    EXPECT_EQ(GetDPIScaledImageList(f, &list, 0, dest), c.Scaled);
    EXPECT_EQ(dest.GetWidth(), c.W);
    EXPECT_EQ(dest.GetHeight(), c.H);
    if (c.Scaled) {
      EXPECT_EQ(dest.GetDrawMode(), dmBlend);
      EXPECT_TRUE(Near(dest.GetPixel(c.W / 2, c.H / 2), kRed));
      TPngImage png;
      EXPECT_TRUE(GetDPIScaledImageList(f, &list, 0, png));
      EXPECT_EQ(png.Image().GetWidth(), c.W);
    }
    // An index past the list returns false on every pass, whatever the DPI.
    EXPECT_FALSE(GetDPIScaledImageList(f, &list, 5, dest));
  }
}

TEST(ResourceRoutines, PicturesForTheVectorPainterKeepTheirPixels) {
  TPngImage png;
  Corners(png.Image());
  auto a = PngToGPImage(&png);
  ASSERT_NE(a, nullptr);
  TBitmap bmp;
  Corners(bmp.Image());
  auto b = BitToGPImage(&bmp);
  ASSERT_NE(b, nullptr);
  // Both conversions are compared pixel by pixel with the PNG's own image, so the bitmap path must
  // match the PNG path exactly, including the half-transparent corner.
  for (TBitmap32* img : {a.get(), b.get()}) {
    ASSERT_EQ(img->GetWidth(), 9);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(img->GetPixel(x, y), png.Image().GetPixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(PngToGPImage(nullptr), nullptr);
  EXPECT_EQ(BitToGPImage(nullptr), nullptr);
}

TEST(ResourceRoutines, JpegObjectFromABitmapShowsTransparencyAsWhite) {
  TBitmap32 b(16, 8);
  // Clear(0) leaves the right half fully transparent; the left half is then filled red. The
  // tolerance of 24 allows for JPEG loss.
  b.Clear(0);
  b.FillRectS(0, 0, 8, 8, kRed);
  TJPEGImage jpg;
  Bmp32ToJpg(&b, &jpg);
  ASSERT_EQ(jpg.Image().GetWidth(), 16);
  EXPECT_TRUE(Near(jpg.Image().GetPixel(3, 4), kRed, 24));
  EXPECT_TRUE(Near(jpg.Image().GetPixel(12, 4), kWhite, 24));
  // Written and read as a JPEG file, the object keeps the picture.
  TMemoryStream s;
  // Saving and reloading checks that the white is in the encoded JPEG data, not only in the
  // in-memory image.
  jpg.SaveToStream(s);
  s.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(s);
  EXPECT_TRUE(Near(back.Image().GetPixel(12, 4), kWhite, 24));
}

// ---- images from linked resources -------------------------------------------------------------

class LinkedResource : public ::testing::Test {
 protected:
  void SetUp() override {
    Store = std::make_unique<TKwSkinImageList>(nullptr);
    Store->SetAutoCacheMode(false);
    Mgr = std::make_unique<TKwSkinResManager>(Store.get());
  }
  // Registers Bytes under Name for the life of the test binary.
  static void Link(const char* Name, std::vector<std::uint8_t> Bytes) {
    // Each byte buffer is kept alive in this static list and never freed. The registration
    // receives only a data pointer and a size, which must stay valid for the rest of the run.
    static std::vector<std::unique_ptr<std::vector<std::uint8_t>>> keep;
    keep.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(Bytes)));
    TResourceRegistration(Name, keep.back()->data(), keep.back()->size());
  }
  std::unique_ptr<TKwSkinImageList> Store;
  std::unique_ptr<TKwSkinResManager> Mgr;
};

TEST_F(LinkedResource, AddedAsItsFileWouldBe) {
  TBitmap32 b(5, 4);
  // The 0x80 alpha makes the PNG resource carry partial transparency.
  b.Clear(0x80336699);
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(SaveBitmap32ToPNG(&b, png));
  Link("TESTRES_ALPHA", png);
  // The same colour at full opacity is saved in bitmap format, so the second resource exercises
  // the other file type.
  b.Clear(0xFF336699);
  TMemoryStream bmp;
  TBitmap opaque;
  opaque.Image().Assign(&b);
  opaque.SaveToStream(bmp);
  Link("TESTRES_OPAQUE", bmp.Bytes());

  // The version is read before the add so the test can show that adding an image changes it.
  const std::int32_t v = gResVersion;
  const int i = Mgr->AddRes(nullptr, "TESTRES_ALPHA", "Badge", "linked");
  ASSERT_GE(i, 0);
  EXPECT_NE(gResVersion, v);
  TBitmap32* got = Mgr->GetImageByName("Badge");
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetWidth(), 5);
  EXPECT_EQ(got->GetPixel(2, 2), 0x80336699u);
  EXPECT_EQ(got->GetDrawMode(), dmBlend);
  // Without an identifier the resource's name is the identifier.
  ASSERT_GE(Mgr->AddRes(nullptr, "TESTRES_OPAQUE", "", ""), 0);
  ASSERT_NE(Mgr->GetImageByName("TESTRES_OPAQUE"), nullptr);
  EXPECT_EQ(Mgr->GetImageByName("TESTRES_OPAQUE")->GetPixel(0, 0), 0xFF336699u);

  // A missing name must throw EResNotFound with a message naming the resource. Reaching FAIL means
  // nothing was thrown.
  try {
    Mgr->AddRes(nullptr, "TESTRES_MISSING", "X", "");
    FAIL() << "added";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource TESTRES_MISSING not found");
  }
}

// ---- stream defaults of the spacing object ------------------------------------------------------

class TSpacedBox : public TComponent {
 public:
  // FEdit starts with non-zero sides (4, 6, 4, 6), while FPlain is default-constructed. The two
  // objects therefore have different stream defaults.
  explicit TSpacedBox(TComponent* AOwner) : TComponent(AOwner), FEdit(4, 6, 4, 6) {}
  TKwSpaceSize* GetPlain() { return &FPlain; }
  TKwSpaceSize* GetEdit() { return &FEdit; }

 private:
  TKwSpaceSize FPlain;
  TKwSpaceSize FEdit;  // an owner that starts with padding of its own
};

}  // namespace

// Both spacing objects are published as properties, so ComponentToText writes their changed sides
// and ReadComponentFromText restores them.
KW_PUBLISHED(TSpacedBox, TComponent) {
  Property("Plain", &TSpacedBox::GetPlain);
  Property("Edit", &TSpacedBox::GetEdit);
}

namespace {

TEST(SpaceSizeStream, ZeroSidesAreNotWrittenAndOwnersPaddingSurvives) {
  struct TCase {
    const char* Name;
    std::function<void(TSpacedBox&)> Change;
    std::vector<std::string> Written;
  };
  // Each case changes one side, and Written lists the only property lines expected. EditSideToZero
  // shows that a zero is written when the owner's own default for that side is non-zero.
  const TCase cases[] = {
      {"Untouched", [](TSpacedBox&) {}, {}},
      {"PlainSide", [](TSpacedBox& b) { b.GetPlain()->SetTop(3); }, {"Plain.Top = 3"}},
      {"EditSideToZero", [](TSpacedBox& b) { b.GetEdit()->SetLeft(0); }, {"Edit.Left = 0"}},
      {"EditSideChanged", [](TSpacedBox& b) { b.GetEdit()->SetBottom(9); }, {"Edit.Bottom = 9"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSpacedBox box(nullptr);
    box.SetName("Box");
    c.Change(box);
    const std::string text = ComponentToText(&box);
    int lines = 0;
    // The object line and its end line account for 2 newlines, and each written property adds 1.
    // PlainSide, for example, expects 3.
    for (char ch : text) lines += ch == '\n';
    EXPECT_EQ(lines, 2 + static_cast<int>(c.Written.size())) << text;
    for (const std::string& w : c.Written) EXPECT_NE(text.find(w), std::string::npos) << text;
    TSpacedBox back(nullptr);
    // Reading into a fresh box must give every side back, including Edit's 4 and 6 that were never
    // written.
    ReadComponentFromText(text, &back);
    for (auto [a, b] : {std::pair{box.GetPlain(), back.GetPlain()}, std::pair{box.GetEdit(), back.GetEdit()}}) {
      EXPECT_EQ(b->GetLeft(), a->GetLeft());
      EXPECT_EQ(b->GetTop(), a->GetTop());
      EXPECT_EQ(b->GetRight(), a->GetRight());
      EXPECT_EQ(b->GetBottom(), a->GetBottom());
    }
  }
}

TEST(StripSourceSize, ReadOnlySizeOfTheStripNeverWritten) {
  const TClassInfo* info = FindClassInfo("TPngPictures");
  ASSERT_NE(info, nullptr);
  const TPropInfo* p = info->FindProperty("SourceSize");
  ASSERT_NE(p, nullptr);
  // A read-only property is shown but not streamed, which keeps the strip's size out of form
  // files.
  EXPECT_TRUE(p->ReadOnly);
  TPngPictures strip;
  strip.SetImage("KwSkinButton");  // 340 x 27 in the default skin
  EXPECT_EQ(p->GetStr(&strip), "340 x 27");
  // An empty image name gives a size of "0 x 0" rather than keeping the previous strip's size.
  strip.SetImage("");
  EXPECT_EQ(p->GetStr(&strip), "0 x 0");
}

}  // namespace
}  // namespace kw::test
