// SVG pictures as skin resources: the brush and its rendering into skin images, the SVG image
// list (recolouring, graying, its platform images, its form-file form), the resource
// manager's SVG store (identifiers, ".svg" files, DPI scales, replacement, the design-time
// reload), and the animated SVG control on the virtual clock.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinButton.h"
#include "src/engines/uKwSkinSvgAnimate.h"
#include "src/engines/uKwSkinSvgImage.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// A 10 x 10 picture: the left 4 units one colour, the rest another.
std::string TwoTone(const char* Left = "#ff0000", const char* Right = "#0000ff") {
  // The left rectangle spans units 0 to 4 and the right one 4 to 10. At scale 1, pixel x=1 reads
  // the left colour and x=8 the right one. At a larger scale the edge moves with the scale, for
  // example to x=6 at 1.5.
  return std::string("<svg viewBox='0 0 10 10' width='10' height='10'><rect x='0' y='0' width='4' height='10' fill='") +
         Left + "'/><rect x='4' y='0' width='6' height='10' fill='" + Right + "'/></svg>";
}

// Its natural size of 24 x 24 is what the brush tests fall back on when a brush leaves its width
// or height at 0.
const char* const kBlackSquare =
    "<svg viewBox='0 0 24 24' width='24' height='24'><rect width='24' height='24' fill='#000'/></svg>";

// ---- brush, colours, gray ----

TEST(SvgBrush, ColourHelpers) {
  // The result holds the alpha in the top byte, with red, green and blue below it.
  EXPECT_EQ(ColorToAlphaColor(clRed, 255), 0xFFFF0000u);
  // A TColor keeps red in its lowest byte, so 0x302010 (red 0x10, blue 0x30) comes out as
  // 0x80102030. The outer colour bytes are swapped and the given alpha goes on top.
  EXPECT_EQ(ColorToAlphaColor(TColor(0x302010), 0x80), 0x80102030u);
  // This is the same byte order read as text: 0xED6F2F has red 0x2F and blue 0xED, written
  // lowercase as #rrggbb.
  EXPECT_EQ(ColorToHtmlColor(TColor(0xED6F2F)), "#2f6fed");
  TBitmap32 b(2, 1);
  b.SetPixel(0, 0, 0xFF0000FF);
  b.SetPixel(1, 0, 0x40FF0000);
  // Each pixel's colour channels become one gray level and alpha stays. The expected levels are
  // 0x1B for pure blue and 0x4C for pure red. The same levels appear wherever the brush, list or
  // picture control draws gray below.
  GrayscaleBitmap32(&b);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF1B1B1Bu);
  EXPECT_EQ(b.GetPixel(1, 0), 0x404C4C4Cu);  // alpha kept
  GrayscaleBitmap32(nullptr);                // nothing to do, no crash
}

TEST(SvgBrush, SkinImageSizeFollowsBrushAndScale) {
  struct TCase {
    int W, H;
    double Scale;
    int WantW, WantH;
  };
  // A width or height of 0 takes that side from the picture (24), and the scale then multiplies
  // the result. For example 24 x 1.5 = 36, while 10 x 0.01 = 0.1 is raised to at least one pixel.
  const TCase cases[] = {
      {0, 0, 1, 24, 24}, {32, 0, 1, 32, 24}, {0, 12, 1, 24, 12}, {0, 0, 1.5, 36, 36}, {10, 10, 0.01, 1, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " @" + std::to_string(c.Scale));
    TKwSvgBrush b;
    b.SetSource(kBlackSquare);
    b.SetWidth(c.W);
    b.SetHeight(c.H);
    TKwSkinImage img;
    // This renders the brush into img at the given scale and marks the image as coming from an
    // SVG. The third argument stays 1 in every call in this file.
    SvgBrushToKwSkinImage(&b, img, 1, c.Scale);
    EXPECT_EQ(img.GetWidth(), c.WantW);
    EXPECT_EQ(img.GetHeight(), c.WantH);
    EXPECT_TRUE(img.GetIsFromSVG());
  }
  // The 24 x 24 picture fitted into 32 x 24 keeps its aspect: the side columns stay empty.
  TKwSvgBrush b;
  b.SetSource(kBlackSquare);
  b.SetWidth(32);
  TKwSkinImage img;
  SvgBrushToKwSkinImage(&b, img, 1, 1);
  // At scale 1 the square stays 24 wide inside the 32-wide image. So x=1 is fully transparent
  // while the middle column x=16 is opaque black.
  EXPECT_EQ(img.GetPixel(1, 12) >> 24, 0u);
  EXPECT_EQ(img.GetPixel(16, 12), 0xFF000000u);
}

TEST(SvgBrush, OverrideColourAndGrayReachThePixels) {
  TKwSvgBrush b;
  b.SetSource(TwoTone());
  TKwSkinImage img;
  // The override colour replaces every painted colour, so both the red and the blue half come out
  // in this one colour with its full alpha.
  b.SetOverrideColor(0xFF30A46C);
  SvgBrushToKwSkinImage(&b, img, 1, 1);
  EXPECT_EQ(img.GetPixel(1, 5), 0xFF30A46Cu);
  EXPECT_EQ(img.GetPixel(8, 5), 0xFF30A46Cu);
  // An override of 0 switches recolouring off again. Graying then works on the original colours,
  // so the red half becomes the 0x4C gray.
  b.SetOverrideColor(0);
  b.SetGrayScale(true);
  SvgBrushToKwSkinImage(&b, img, 1, 1);
  EXPECT_EQ(img.GetPixel(1, 5), 0xFF4C4C4Cu);  // red in gray
}

TEST(SvgBrush, ChangesNotifyOnceAndOnlyWhenDifferent) {
  TKwSvgBrush a, b;
  int changes = 0;
  a.SetOnChange([&](TObject*) { ++changes; });
  // Setting values a new brush already has (width 0, empty source) must not fire OnChange, which
  // the count of 0 below checks.
  a.SetWidth(0);
  a.SetSource("");
  EXPECT_EQ(changes, 0);
  b.SetSource(kBlackSquare);
  b.SetOverrideColor(0xFF112233);
  b.SetGrayScale(true);
  b.SetWidth(5);
  b.SetHeight(6);
  // Assign copies the source, override colour, gray flag and size in one step, and is expected to
  // notify only once rather than once per property.
  a.Assign(&b);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(a.GetSource(), b.GetSource());
  EXPECT_EQ(a.GetOverrideColor(), 0xFF112233u);
  EXPECT_TRUE(a.GetGrayScale());
  EXPECT_EQ(a.GetHeight(), 6);
}

// ---- recolouring ----

TEST(SvgImageList, ApplyColorRewritesOnlyPlainBlack) {
  struct TCase {
    const char* Source;
    const char* Expected;
  };
  // Only double-quoted fill or stroke attributes whose value is #000, #000000 or black (any letter
  // case) are rewritten, and the attribute name comes out lowercase. Values with an alpha part,
  // style properties, rgb() and single-quoted values are left as they are.
  const TCase cases[] = {
      {"<path fill=\"#000\" stroke=\"Black\"/>", "<path fill=\"#ff0000\" stroke=\"#ff0000\"/>"},
      {"<path FILL=\"#000000\"/><path fill=\"black\"/>", "<path fill=\"#ff0000\"/><path fill=\"#ff0000\"/>"},
      {"<path fill=\"#000000AA\"/>", "<path fill=\"#000000AA\"/>"},
      {"<path style=\"fill:#000\"/>", "<path style=\"fill:#000\"/>"},
      {"<path fill=\"rgb(0,0,0)\"/>", "<path fill=\"rgb(0,0,0)\"/>"},
      {"<path fill='#000'/>", "<path fill='#000'/>"},
  };
  for (const TCase& c : cases) {
    TKwSvgBrush b;
    b.SetSource(c.Source);
    // ApplyColorToSvg is static and rewrites the brush's source text in place, writing the colour
    // as #rrggbb.
    TKwSkinSvgImageList::ApplyColorToSvg(&b, clRed);
    EXPECT_EQ(b.GetSource(), c.Expected) << c.Source;
  }
}

// ---- the list ----

class SvgList : public ::testing::Test {
 protected:
  // The fixture builds three items. Item 0 is "icon", a black square described as "first". Item 1
  // is "empty", added without a brush and so without a source. Item 2 is "two", the two-tone
  // picture.
  SvgList() {
    TKwSvgBrush b;
    b.SetSource(R"(<svg viewBox="0 0 10 10"><rect width="10" height="10" fill="#000"/></svg>)");
    List.AddSvg("icon", &b, "first");
    List.AddSvg("empty");
    b.SetSource(TwoTone());
    List.AddSvg("two", &b);
  }
  // No owner is given, so the fixture holds the list as a plain member.
  TKwSkinSvgImageList List{nullptr};
};

// Lookup trims blanks and ignores case. A name that matches nothing, the empty name included,
// gives -1.
TEST_F(SvgList, FindsNamesIgnoringCaseAndBlanks) {
  EXPECT_EQ(List.FindByResID("ICON"), 0);
  EXPECT_EQ(List.FindByResID("  Two "), 2);
  EXPECT_EQ(List.FindByResID("none"), -1);
  EXPECT_EQ(List.FindByResID(""), -1);
}

TEST_F(SvgList, DrawsFromSourceRecolouredOrGray) {
  struct TCase {
    const char* What;
    int Index;
    TColor Color;
    bool Enabled;
    TColor32 Want;  // at the picture's middle
  };
  // The target is 20 x 20 at (4, 4), so pixel (19, 14) lies 15 pixels into it. For item 2 that is
  // 7.5 units into the picture, in the blue half, whose gray is 0x1B. clNone and clDefault leave
  // black as drawn. An index past the end, or an item without a source, leaves the white
  // background.
  const TCase cases[] = {
      {"as drawn", 0, clNone, true, 0xFF000000},     {"default colour", 0, clDefault, true, 0xFF000000},
      {"recoloured", 0, clBlue, true, 0xFF0000FF},   {"grayed", 2, clNone, false, 0xFF1B1B1B},
      {"out of range", 7, clNone, true, 0xFFFFFFFF}, {"no source", 1, clNone, true, 0xFFFFFFFF},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TBitmap32 dst(40, 40);
    dst.Clear(0xFFFFFFFF);
    // The arguments are index, target, left, top, colour, enabled flag and target size; passing
    // false for enabled draws the picture gray.
    List.DoDrawWithColor(c.Index, dst, 4, 4, c.Color, c.Enabled, 20, 20);
    EXPECT_EQ(dst.GetPixel(4 + 15, 14), c.Want);
    EXPECT_EQ(dst.GetPixel(30, 30), 0xFFFFFFFFu);  // nothing outside the 20 x 20 target
  }
  // The recolouring works on a copy: the item keeps its source.
  EXPECT_NE(List.GetImages()->GetItem(0)->GetSVGData()->GetSource().find("#000"), std::string::npos);
}

// An item without a source gets a blank platform image, so a control drawing image n
// through the platform list gets item n and not the one after it.
TEST_F(SvgList, PlatformIndexesStayItemIndexes) {
  // RefreshImages builds one platform image per item, so the count is 3 even though item 1 has no
  // source. That item's image is fully transparent (pixel value 0).
  List.RefreshImages();
  ASSERT_EQ(List.TCustomImageList::GetCount(), 3);
  EXPECT_EQ(List.GetImage(1).GetPixel(8, 8), 0u);
  // At the list's image size, x=2 falls in the red left 40 % and x=12 in the blue rest.
  EXPECT_EQ(List.GetImage(2).GetPixel(2, 8), 0xFFFF0000u);
  EXPECT_EQ(List.GetImage(2).GetPixel(12, 8), 0xFF0000FFu);
  // The list's own drawing renders item 2 from its source.
  TBitmap32 dst(16, 16);
  dst.Clear(0xFFFFFFFF);
  // Draw renders item 2 from its source, so the same two pixels are checked on the target.
  List.Draw(dst, 0, 0, 2);
  EXPECT_EQ(dst.GetPixel(2, 8), 0xFFFF0000u);
  EXPECT_EQ(dst.GetPixel(12, 8), 0xFF0000FFu);
}

TEST_F(SvgList, AutoRefreshFollowsChangesAndEmptiesWithTheLastItem) {
  // With AutoRefresh on, the platform images exist at once without calling RefreshImages. Each
  // later change below (size, an item's source, deleting, clearing) rebuilds them.
  List.SetAutoRefresh(true);
  EXPECT_EQ(List.TCustomImageList::GetCount(), 3);
  // Changing the width re-renders every image at 20 pixels.
  List.SetWidth(20);
  EXPECT_EQ(List.GetImage(0).GetWidth(), 20);
  // Giving item 1 a source re-renders its image, so pixel (10, 8) is now opaque black.
  List.GetImages()->GetItem(1)->GetSVGData()->SetSource(kBlackSquare);
  EXPECT_EQ(List.GetImage(1).GetPixel(10, 8), 0xFF000000u);
  List.GetImages()->Delete(0);
  EXPECT_EQ(List.TCustomImageList::GetCount(), 2);
  List.GetImages()->Clear();
  EXPECT_EQ(List.TCustomImageList::GetCount(), 0);  // no stale pictures left drawable
}

// The list's size, AutoRefresh flag, and each item's brush properties and description (with a line
// break and quotes) are written as form text. That text is read into a fresh list and written
// again; equal texts show the form is stable.
TEST_F(SvgList, FormFileRoundTrip) {
  List.SetName("Icons");
  List.SetWidth(24);
  List.SetHeight(32);
  List.SetAutoRefresh(true);
  List.GetImages()->GetItem(0)->GetSVGData()->SetOverrideColor(0x80FF8000);
  List.GetImages()->GetItem(2)->GetSVGData()->SetGrayScale(true);
  List.GetImages()->GetItem(2)->GetSVGData()->SetWidth(48);
  List.GetImages()->GetItem(2)->SetDescription("two tones\nand a line break, 'quotes' too");
  const std::string text = ComponentToText(&List);
  TReadOnlyMemoryStream s(text.data(), std::int64_t(text.size()));
  TKwSkinSvgImageList copy(nullptr);
  // This reads the form text into the existing copy, whose items are compared one by one below.
  ReadComponentAuto(s, &copy);
  EXPECT_EQ(ComponentToText(&copy), text);
  ASSERT_EQ(copy.GetImages()->GetCount(), 3);
  EXPECT_EQ(copy.GetWidth(), 24);
  EXPECT_EQ(copy.GetHeight(), 32);
  EXPECT_TRUE(copy.GetAutoRefresh());
  for (int i = 0; i < 3; ++i) {
    const TKwSkinSvgImageItem* a = List.GetImages()->GetItem(i);
    const TKwSkinSvgImageItem* b = copy.GetImages()->GetItem(i);
    EXPECT_EQ(b->GetResID(), a->GetResID());
    EXPECT_EQ(b->GetDescription(), a->GetDescription());
    EXPECT_EQ(b->GetSVGData()->GetSource(), a->GetSVGData()->GetSource());
    EXPECT_EQ(b->GetSVGData()->GetOverrideColor(), a->GetSVGData()->GetOverrideColor());
    EXPECT_EQ(b->GetSVGData()->GetGrayScale(), a->GetSVGData()->GetGrayScale());
    EXPECT_EQ(b->GetSVGData()->GetWidth(), a->GetSVGData()->GetWidth());
  }
  // Loaded with AutoRefresh: the platform images are there.
  EXPECT_EQ(copy.TCustomImageList::GetCount(), 3);
}

// ---- the resource manager's SVG store ----

class SvgRes : public VclTest {
 public:
  // The SVG list gets the name KwSkinImageListSvg, the same name the design-time file in the
  // Refresh test gives its store. Both lists are then handed to the manager that the tests use.
  void SetUp() override {
    VclTest::SetUp();
    Store = std::make_unique<TKwSkinImageList>(nullptr);
    Svg = std::make_unique<TKwSkinSvgImageList>(nullptr);
    Svg->SetName("KwSkinImageListSvg");
    Mgr = std::make_unique<TKwSkinResManager>(Store.get(), Svg.get());
    Dir = TempDir();
  }
  void TearDown() override {
    // gActiveHighDPI is a global that some tests switch on, so clearing it here keeps it from
    // reaching the next test. The manager is freed before the base class tears down.
    gActiveHighDPI = false;
    Mgr.reset();
    VclTest::TearDown();
  }
  static std::string TempDir() {
    // Files go under the build's test output folder, and ForceDirectories creates it when needed.
    const std::string d = std::string(KW_TEST_OUT_DIR) + "/svgres";
    ForceDirectories(d);
    return d;
  }
  std::string WriteFile(const std::string& Name, const std::string& Text) {
    const std::string p = Dir + "/" + Name;
    WriteFileText(p, Text);
    return p;
  }
  std::unique_ptr<TKwSkinImageList> Store;
  std::unique_ptr<TKwSkinSvgImageList> Svg;
  std::unique_ptr<TKwSkinResManager> Mgr;
  std::string Dir;
};

TEST_F(SvgRes, IdentifierFindsTheRenderedItem) {
  // gResVersion is a global counter that changes to the resources raise; the tests only check that
  // it grows.
  const std::int32_t v0 = gResVersion;
  // The first SVG resource goes to index 0. Its identifier is later found with blanks trimmed and
  // in any letter case.
  EXPECT_EQ(Mgr->AddSvgRes(TwoTone(), "Flag", "d"), 0);
  EXPECT_GT(gResVersion, v0);
  EXPECT_EQ(Mgr->IndexOfSvgRes("  flag "), 0);
  // The picture is rendered at its natural 10 x 10, so pixel (1, 5) lies in the red half.
  TBitmap32* img = Mgr->GetImageByName(" FLAG", true);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetWidth(), 10);
  EXPECT_EQ(img->GetPixel(1, 5), 0xFFFF0000u);
  EXPECT_EQ(Mgr->GetImageByName("flag", false), img);  // rendered once, then kept
  EXPECT_EQ(Mgr->GetImageByName("nothing"), nullptr);
}

// Replacing reads the new picture from the file but keeps the item's identifier and description,
// and the bitmap object too. So the pointer fetched here stays valid and shows green afterwards,
// while the two description arguments go unused.
TEST_F(SvgRes, ReplaceRendersAgainInPlace) {
  Mgr->AddSvgRes(TwoTone(), "Flag", "d");
  TBitmap32* img = Mgr->GetImageByName("Flag");
  const std::string file = WriteFile("green.svg", TwoTone("#00ff00", "#00ff00"));
  const std::int32_t v0 = gResVersion;
  EXPECT_EQ(Mgr->ReplaceSvgRes("flag", file, "ignored", "ignored"), 0);
  EXPECT_GT(gResVersion, v0);
  EXPECT_EQ(Mgr->GetImageByName("Flag"), img);
  EXPECT_EQ(img->GetPixel(1, 5), 0xFF00FF00u);
  EXPECT_EQ(Svg->GetImages()->GetItem(0)->GetResID(), "Flag");
  EXPECT_EQ(Svg->GetImages()->GetItem(0)->GetDescription(), "d");
  // An unknown identifier gives -1, and a file that does not exist throws Exception.
  EXPECT_EQ(Mgr->ReplaceSvgRes("unknown", file, "", ""), -1);
  EXPECT_THROW(Mgr->ReplaceSvgRes("Flag", Dir + "/missing.svg", "", ""), Exception);
  // DeleteSvg finds the item ignoring case; afterwards its index is -1.
  Mgr->DeleteSvg("FLAG");
  EXPECT_EQ(Mgr->IndexOfSvgRes("Flag"), -1);
}

// SVG pictures are drawn at the scale they are shown at: an edge on a whole pixel stays
// hard, where a resized bitmap would blend it.
TEST_F(SvgRes, RenderedAtTheControlsScale) {
  // With gActiveHighDPI on, the picture is rendered at the scale of the DPI scope active during
  // the lookup.
  gActiveHighDPI = true;
  Mgr->AddSvgRes(TwoTone(), "Flag", "");
  struct TCase {
    int PPI, W, Edge;
  };
  // The scale is PPI / 96. At 144 it is 1.5, so the width is 10 x 1.5 = 15 and the colour edge
  // moves from unit 4 to pixel 6. At 240 the factor 2.5 gives a width of 25 and an edge at 10.
  const TCase cases[] = {{96, 10, 4}, {144, 15, 6}, {192, 20, 8}, {240, 25, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PPI);
    TForm* f = MakeForm();
    f->ScaleControlsForDpi(c.PPI);
    // The scope makes the form's DPI the one the manager renders for while the lookup below runs.
    TKwDPIScope scope(f);
    TBitmap32* img = Mgr->GetImageByName("Flag", true);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetWidth(), c.W);
    EXPECT_EQ(img->GetPixel(c.Edge - 1, 2), 0xFFFF0000u);
    EXPECT_EQ(img->GetPixel(c.Edge, 2), 0xFF0000FFu);
  }
}

TEST_F(SvgRes, SvgFileIdentifierWithOnGetImage) {
  // The full path of an .svg file works as an identifier: the manager reads the file and renders
  // it at its natural size, with pixel (8, 5) in the blue half.
  const std::string file = WriteFile("dot.svg", TwoTone());
  std::vector<std::string> asked;
  TKwSkinImage replacement;
  replacement.SetSize(3, 3);
  // The handler records each identifier it is asked for, and supplies its own 3 x 3 picture only
  // for names containing "other".
  Mgr->SetOnGetImage([&](TObject*, const std::string& ID, TBitmap32*& Image) {
    asked.push_back(ID);
    if (ID.find("other") != std::string::npos) Image = &replacement;
  });
  TBitmap32* img = Mgr->GetImageByName(file);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetWidth(), 10);
  EXPECT_EQ(img->GetPixel(8, 5), 0xFF0000FFu);
  EXPECT_FALSE(asked.empty());
  // The handler is asked even for the file that loads, and receives the path as given.
  EXPECT_EQ(asked.back(), file);
  EXPECT_EQ(Mgr->GetImageByName(Dir + "/other.svg"), &replacement);  // missing file, the handler's picture
}

TEST_F(SvgRes, RefreshReadsTheSvgStoreFromTheDesignTimeFile) {
  // This builds the store the design-time file will hold: two items under the list name
  // KwSkinImageListSvg, the first one white on its left half.
  TKwSkinSvgImageList source(nullptr);
  source.SetName("KwSkinImageListSvg");
  TKwSvgBrush b;
  b.SetSource(TwoTone("#ffffff", "#000000"));
  source.AddSvg("fromfile", &b, "loaded");
  source.AddSvg("second");
  Mgr->AddSvgRes(TwoTone(), "before", "");
  // The file starts with the data module's object line, followed by the list's form text.
  const std::string file = WriteFile("design.tmp", "object KwSkinResDM: TKwSkinResDM\n" + ComponentToText(&source));
  const std::int32_t v0 = gResVersion;
  // Refresh replaces the store with the file's items. So "before" is gone, the count is 2, and the
  // first item's description and picture come from the file.
  Mgr->Refresh(file);
  EXPECT_GT(gResVersion, v0);
  ASSERT_EQ(Svg->GetImages()->GetCount(), 2);
  EXPECT_EQ(Mgr->IndexOfSvgRes("before"), -1);
  EXPECT_EQ(Svg->GetImages()->GetItem(0)->GetDescription(), "loaded");
  TBitmap32* img = Mgr->GetImageByName("FromFile");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetPixel(1, 5), 0xFFFFFFFFu);

  // A file whose SVG store is an empty collection leaves the store as it was.
  TKwSkinSvgImageList empty(nullptr);
  empty.SetName("KwSkinImageListSvg");
  // This file holds only the empty list, without the data module's line. The check below finds the
  // two items from the first refresh still there.
  Mgr->Refresh(WriteFile("empty.tmp", ComponentToText(&empty)));
  EXPECT_EQ(Svg->GetImages()->GetCount(), 2);
}

TEST_F(SvgRes, SetSvgImageListTakesOverCopies) {
  TKwSkinSvgImageList other(nullptr);
  TKwSvgBrush b;
  b.SetSource(TwoTone());
  other.AddSvg("x", &b);
  // SetSvgImageList copies the other list's items. Clearing that list afterwards therefore leaves
  // the manager's item "x" at index 0 and still drawable.
  Mgr->SetSvgImageList(&other);
  other.GetImages()->Clear();
  EXPECT_EQ(Mgr->IndexOfSvgRes("x"), 0);
  EXPECT_NE(Mgr->GetImageByName("x"), nullptr);
}

// A button whose strip is an SVG resource, at 96, 144 and 192 pixels per inch: the strip
// comes at the control's scale and its frame fills the button.
class SvgButton : public VclTest {
 public:
  void TearDown() override {
    gActiveHighDPI = false;
    // FreeKwSkinResManager frees the global manager that TKwSkinResManagerObj() hands to the
    // button and picture tests.
    FreeKwSkinResManager();
    VclTest::TearDown();
  }
};

TEST_F(SvgButton, SvgStripDrawnAtEveryScale) {
  gActiveHighDPI = true;
  // Five 20 x 10 frames; frame 0 (normal) is green, frame 1 (hot) red, the rest gray.
  const std::string strip =
      "<svg viewBox='0 0 100 10' width='100' height='10'><rect width='20' height='10' fill='#00ff00'/>"
      "<rect x='20' width='20' height='10' fill='#ff0000'/><rect x='40' width='60' height='10' fill='#808080'/></svg>";
  // The resource goes into the global manager, which outlives this test, so it is removed again at
  // the end.
  TKwSkinResManagerObj()->AddSvgRes(strip, "SvgButtonTest", "");
  struct TCase {
    int PPI, StripW, Frame;
  };
  // Each frame is a fifth of the strip. At 144 PPI the strip is 100 x 1.5 = 150 wide and a frame
  // is 30 x 15, which is why the expected height is Frame / 2.
  const TCase cases[] = {{96, 100, 20}, {144, 150, 30}, {192, 200, 40}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.PPI);
    TForm* f = MakeForm();
    auto* b = Make<TKwSkinButton>(f, {10, 10, 90, 40});
    b->SetCaption("");
    TPngPictures* p = b->GetPictures();
    // SetImage names the SVG resource, and SetCount(5) splits its strip into five frames.
    p->SetImage("SvgButtonTest");
    p->SetCount(5);
    f->ScaleControlsForDpi(c.PPI);
    // Run is called both before and after Repaint, so the rescaling and the painting are done
    // before the buffer is read.
    Run();
    b->Repaint();
    Run();
    TKwDPIScope scope(b);
    EXPECT_EQ(p->GetSourceSize(), (TSize{c.StripW, c.Frame / 2}));
    EXPECT_EQ(p->GetSingleWidth(), c.Frame);
    // The button's centre shows frame 0, the green normal frame, at every scale.
    EXPECT_EQ(b->GetBuffer()->GetPixel(b->GetWidth() / 2, b->GetHeight() / 2), 0xFF00FF00u);
  }
  // The loop removes every item with this identifier, in case more than one landed in the shared
  // manager.
  while (TKwSkinResManagerObj()->IndexOfSvgRes("SvgButtonTest") >= 0)
    TKwSkinResManagerObj()->DeleteSvg("SvgButtonTest");
}

// The picture control: its own brush, or a store item by name with its colour and gray.
TEST_F(SvgButton, SvgImageShowsStoreItemsRecolouredOrGrayed) {
  TKwSkinResManagerObj()->AddSvgRes(TwoTone(), "SvgImageTest", "");
  TForm* f = MakeForm();
  auto* img = Make<TKwSkinSvgImage>(f, {0, 0, 10, 10});
  img->GetSvg()->SetSource(kBlackSquare);
  struct TCase {
    const char* What;
    const char* ResID;
    TColor SvgColor;
    bool Gray;
    TColor32 Left, Right;
  };
  // An empty or unknown identifier falls back to the control's own black brush. A known one is
  // found ignoring case and drawn red and blue. SvgColor recolours both halves, and the own
  // brush's gray flag grays the store item too (0x4C for red, 0x1B for blue).
  const TCase cases[] = {
      {"own brush", "", clNone, false, 0xFF000000, 0xFF000000},
      {"unknown name: own brush", "nothing", clNone, false, 0xFF000000, 0xFF000000},
      {"store item", "svgimagetest", clNone, false, 0xFFFF0000, 0xFF0000FF},
      {"store item recoloured", "SvgImageTest", clLime, false, 0xFF00FF00, 0xFF00FF00},
      {"store item grayed by the own brush", "SvgImageTest", clNone, true, 0xFF4C4C4C, 0xFF1B1B1B},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    img->SetKwResID(c.ResID);
    img->SetSvgColor(c.SvgColor);
    img->GetSvg()->SetGrayScale(c.Gray);
    TBitmap32 b(10, 10);
    b.Clear(0xFFFFFFFF);
    img->PaintTo(b, 0, 0);
    EXPECT_EQ(b.GetPixel(1, 5), c.Left);
    EXPECT_EQ(b.GetPixel(8, 5), c.Right);
  }
  img->SetKwResID("SvgImageTest");
  // AutoSize takes the store item's natural width of 10.
  img->SetAutoSize(true);
  EXPECT_EQ(img->GetWidth(), 10);
  img->SetName("Picture");
  img->SetOpacity(7);
  img->SetStretch(false);
  // The form text must carry the identifier and the own brush's gray flag, which is still set from
  // the last case above.
  const std::string text = ComponentToText(img);
  TKwSkinSvgImage copy(nullptr);
  TReadOnlyMemoryStream s(text.data(), std::int64_t(text.size()));
  ReadComponentAuto(s, &copy);
  EXPECT_EQ(ComponentToText(&copy), text);
  EXPECT_EQ(copy.GetKwResID(), "SvgImageTest");
  EXPECT_TRUE(copy.GetSvg()->GetGrayScale());
  while (TKwSkinResManagerObj()->IndexOfSvgRes("SvgImageTest") >= 0) TKwSkinResManagerObj()->DeleteSvg("SvgImageTest");
}

// ---- the animated control ----

const char* const kOneSecond =
    "<svg viewBox='0 0 10 10' width='10' height='10'><rect width='10' height='10' fill='#ff0000'>"
    "<animate attributeName='fill' from='#ff0000' to='#0000ff' dur='1s' fill='freeze'/></rect></svg>";

class SvgAnimate : public VclTest {
 protected:
  // This creates a 10 x 10 control with the given source, owned and parented by a new form, so the
  // tests never free it themselves.
  TKwSkinSvgAnimate* MakeAnim(const std::string& Source) {
    TForm* f = MakeForm();
    auto* a = new TKwSkinSvgAnimate(f);
    a->SetParent(f);
    a->SetBounds(0, 0, 10, 10);
    a->GetSvg()->SetSource(Source);
    return a;
  }
  // This paints the control onto white and returns the centre pixel.
  static TColor32 Middle(TKwSkinSvgAnimate* A) {
    TBitmap32 b(10, 10);
    b.Clear(0xFFFFFFFF);
    A->PaintTo(b, 0, 0);
    return b.GetPixel(5, 5);
  }
};

TEST_F(SvgAnimate, WithoutLoopCompletesOnceAndHoldsTheEnd) {
  TKwSkinSvgAnimate* a = MakeAnim(kOneSecond);
  a->SetLoop(false);
  int completed = 0;
  a->SetOnComplete([&](TObject* Sender) {
    EXPECT_EQ(Sender, a);
    ++completed;
  });
  EXPECT_TRUE(a->IsAnimated());
  EXPECT_DOUBLE_EQ(a->Duration(), 1);
  a->Play();
  // Drv is the virtual clock: advancing 500 ms puts the document time at 0.5 s.
  Drv.Advance(500);
  EXPECT_NEAR(a->GetCurrentTime(), 0.5, 0.02);
  EXPECT_EQ(completed, 0);
  // Another 700 ms takes the time to 1.2 s, past the 1 s duration. The control completes once,
  // stops, holds the time at exactly 1 and keeps the frozen blue end.
  Drv.Advance(700);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(a->GetActive());
  EXPECT_DOUBLE_EQ(a->GetCurrentTime(), 1);
  EXPECT_EQ(Middle(a), 0xFF0000FFu);
  Drv.Advance(2000);
  EXPECT_EQ(completed, 1);
  // Played again from its end: it starts over instead of completing at once.
  a->Play();
  Drv.Advance(100);
  EXPECT_EQ(completed, 1);
  EXPECT_LT(a->GetCurrentTime(), 0.5);
}

TEST_F(SvgAnimate, OnCompleteMayFreeTheControl) {
  TKwSkinSvgAnimate* a = MakeAnim(kOneSecond);
  a->SetLoop(false);
  // The handler frees the control from inside the completion call. The test only passes if the
  // control touches nothing of itself after calling the handler.
  a->SetOnComplete([&](TObject*) { delete a; });
  a->Play();
  Drv.Advance(1500);  // no use of the freed control after the handler
}

TEST_F(SvgAnimate, LoopRestartsFiniteAnimationsAndKeepsEndlessOnesInStep) {
  // A one-second fade, and an endless move that begins at 0.5 s.
  TKwSkinSvgAnimate* a = MakeAnim(
      "<svg viewBox='0 0 10 10'><rect id='r' width='10' height='10' fill='#ff0000'>"
      "<animate attributeName='fill' from='#ff0000' to='#0000ff' dur='1s'/>"
      "<animate attributeName='x' values='0;10' dur='1s' begin='0.5s' repeatCount='indefinite'/></rect></svg>");
  // Loop is not set here, and the checks below expect the animation to repeat.
  a->Play();
  Drv.Advance(1200);
  // The time keeps counting past the document's duration (1 s) ...
  EXPECT_NEAR(a->GetCurrentTime(), 1.2, 0.02);
  // ... the fade restarted at 1 s, and the move is 0.7 s into its cycle.
  TBitmap32 b(10, 10);
  b.Clear(0xFFFFFFFF);
  // At 1.2 s the endless move is 0.7 s into its one-second cycle. That puts x at 7, so the
  // rectangle covers 7 to 17 and the centre pixel (5) shows the white background.
  a->PaintTo(b, 0, 0);
  EXPECT_EQ(b.GetPixel(5, 5), 0xFFFFFFFFu);  // moved 7 units right
  // The fade is 0.2 s into its second run, so red is about 0.8 x 255 = 204 (0xCC), which is above
  // the 0x99 bound.
  EXPECT_EQ(b.GetPixel(8, 5) & 0xFF000000u, 0xFF000000u);
  EXPECT_GT((b.GetPixel(8, 5) >> 16) & 0xFF, 0x99u);  // still mostly red again

  // Only finite animations: the whole document wraps at its duration.
  TKwSkinSvgAnimate* f = MakeAnim(kOneSecond);
  f->Play();
  // Without an endless animation the time wraps at the 1 s duration, so 1.25 s reads as 0.25.
  Drv.Advance(1250);
  EXPECT_NEAR(f->GetCurrentTime(), 0.25, 0.02);
}

TEST_F(SvgAnimate, SpeedRebasesWithoutJumping) {
  TKwSkinSvgAnimate* a = MakeAnim(kOneSecond);
  a->SetLoop(false);
  a->Play();
  Drv.Advance(200);
  const double before = a->GetCurrentTime();
  // Changing the speed rebases the clock at the current time. From 0.2 s, another 200 ms at half
  // speed adds 0.1 s, giving 0.3 rather than a value recomputed from the start.
  a->SetSpeed(0.5f);
  Drv.Advance(200);
  EXPECT_NEAR(a->GetCurrentTime(), before + 0.1, 0.02);
  a->SetSpeed(0);  // ignored
  EXPECT_FLOAT_EQ(a->GetSpeed(), 0.5f);
}

TEST_F(SvgAnimate, FormFileRoundTrip) {
  TKwSkinSvgAnimate* a = MakeAnim(kOneSecond);
  a->SetName("Spinner");
  a->SetKwResID("spin");
  a->SetSvgColor(clRed);
  a->SetFPS(30);
  a->SetLoop(false);
  a->SetSpeed(2);
  a->SetStretch(false);
  a->SetCenter(false);
  a->SetTransparent(false);
  a->SetOpacity(128);
  a->GetSvg()->SetGrayScale(true);
  // Every published property, including the brush's source and gray flag, must survive the write
  // and read, and the text written again must equal the first.
  const std::string text = ComponentToText(a);
  TKwSkinSvgAnimate copy(nullptr);
  TReadOnlyMemoryStream s(text.data(), std::int64_t(text.size()));
  ReadComponentAuto(s, &copy);
  EXPECT_EQ(ComponentToText(&copy), text);
  EXPECT_EQ(copy.GetKwResID(), "spin");
  EXPECT_EQ(copy.GetSvgColor(), clRed);
  EXPECT_EQ(copy.GetFPS(), 30);
  EXPECT_FALSE(copy.GetLoop());
  EXPECT_FLOAT_EQ(copy.GetSpeed(), 2);
  EXPECT_FALSE(copy.GetStretch());
  EXPECT_FALSE(copy.GetCenter());
  EXPECT_FALSE(copy.GetTransparent());
  EXPECT_EQ(copy.GetOpacity(), 128);
  EXPECT_EQ(copy.GetSvg()->GetSource(), kOneSecond);
  EXPECT_TRUE(copy.GetSvg()->GetGrayScale());
}

}  // namespace
}  // namespace kw::test
