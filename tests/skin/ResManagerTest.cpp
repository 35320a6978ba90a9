// The resource manager over a store of its own: identifier grammar, indexed lookups, DPI
// variants, file identifiers and the run-time store, changes and their version bumps, and the
// design-time reload through the text form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// Each call hands back a W x H bitmap filled with C and owned by the caller; most uses pass .get()
// straight into a store call, so the bitmap lives only until the end of that statement.
std::unique_ptr<TBitmap32> Solid(int W, int H, TColor32 C) {
  auto B = std::make_unique<TBitmap32>(W, H);
  B->Clear(C);
  return B;
}

// A fresh directory per test under the system's temporary folder.
fs::path TempDir() {
  // The folder name joins the suite and test names, so each test gets its own folder, and
  // remove_all empties it first. That way a file left by an earlier run can never satisfy a test
  // that expects a file to be missing, as in the missing.png and missing.svg cases.
  const auto* Info = testing::UnitTest::GetInstance()->current_test_info();
  fs::path P = fs::temp_directory_path() / "kw-resmgr" / (std::string(Info->test_suite_name()) + "-" + Info->name());
  fs::remove_all(P);
  fs::create_directories(P);
  return P;
}

// With an alpha channel unless Opaque (then plain RGB).
void WritePng(const fs::path& File, int W, int H, TColor32 C, bool Opaque = false) {
  auto B = Solid(W, H, C);
  fs::create_directories(File.parent_path());
  // The second argument asks for an alpha channel. Opaque files come back as dmOpaque in
  // AddResFromFileNamesAndDrawModes, files with alpha as dmBlend. A failed ASSERT here leaves only
  // this helper, not the calling test.
  ASSERT_TRUE(SaveBitmap32ToPNG(B.get(), !Opaque, 0, File.string()));
}

// The scale GetDPIScaleValue reports, through a main form at PPI; restored afterwards.
class TDPIScope {
 public:
  // The scope saves the high-DPI flag and the current main form, creates an application only when
  // none exists, and installs a form scaled to PPI as the main form. For example, 144 PPI gives s
  // = 1.5 and 240 PPI gives s = 2.5.
  explicit TDPIScope(int PPI) : FOldActive(gActiveHighDPI) {
    if (!GetApplication()) {
      SetApplication(std::make_unique<TApplication>(nullptr));
      FOwnApp = true;
    }
    FOldMain = GetApplication()->GetMainForm();
    FForm = std::make_unique<TForm>(nullptr);
    FForm->ScaleControlsForDpi(PPI);
    GetApplication()->SetMainForm(FForm.get());
    // Variants are served only while this flag is set, so every scope turns it on.
    // NoVariantWithoutHighDPI turns it off again after its scope is built.
    gActiveHighDPI = true;
  }
  ~TDPIScope() {
    // The main form is restored before FForm is destroyed, so the application never points at a
    // deleted form. The application is removed only if this scope created it. Nested scopes unwind
    // in reverse order, each putting back what it saw.
    gActiveHighDPI = FOldActive;
    GetApplication()->SetMainForm(FOldMain);
    FForm.reset();
    if (FOwnApp) SetApplication(nullptr);
  }

 private:
  bool FOldActive;
  bool FOwnApp = false;
  TCustomForm* FOldMain = nullptr;
  std::unique_ptr<TForm> FForm;
};

// Every test starts with two items: index 0 is KwSkinButton (340 x 27) and index 1 is
// KwSkinCheckBox (68 x 17). The manager is created over the store only after both are added.
class ResManager : public testing::Test {
 protected:
  void SetUp() override {
    Store = std::make_unique<TKwSkinImageList>(nullptr);
    Store->SetAutoCacheMode(false);
    Add("KwSkinButton", Solid(340, 27, 0xFF112233).get());
    Add("KwSkinCheckBox", Solid(68, 17, 0xFF445566).get());
    Mgr = std::make_unique<TKwSkinResManager>(Store.get());
  }
  // Items are added to the store directly, not through the manager, so the tests check that
  // lookups notice store changes the manager was never told about. The return value is the new
  // item's index.
  int Add(const std::string& ID, TBitmap32* B, const std::string& Desc = "") {
    TKwSkinBitmapItem* It = Store->GetBitmaps()->Add();
    It->SetResID(ID);
    It->SetDescription(Desc);
    It->SetBitmap(B);
    return It->GetIndex();
  }
  // This gives the store's own bitmap at index I, so tests can compare its pointer with what the
  // manager hands out.
  TBitmap32* Item(int I) { return Store->GetBitmap(I); }

  std::unique_ptr<TKwSkinImageList> Store;
  std::unique_ptr<TKwSkinResManager> Mgr;
};

// ---- identifier grammar --------------------------------------------------------------------

TEST(ResIdentifiers, DPISuffixHelpers) {
  // The suffix must be exactly "@DPI". Trailing text after the digits is ignored ("@DPI300x" gives
  // ds300). A number that is not a known bucket ("@DPI2") is still cut off but maps to ds100, and
  // "@DPI200" alone trims to an empty string.
  struct Case {
    const char* ResID;
    const char* Text;
    TKwResDPIScale Scale;
    const char* Trimmed;
  } Cases[] = {
      {"KwSkinButton", "", ds100, "KwSkinButton"},
      {"KwSkinButton@DPI150", "@DPI150", ds150, "KwSkinButton"},
      {"KwSkinButton@DPI300x", "@DPI300", ds300, "KwSkinButton"},
      {"KwSkinButton@DPI100", "@DPI100", ds100, "KwSkinButton"},
      {"KwSkinButton@dpi200", "", ds100, "KwSkinButton@dpi200"},  // the mark is case-sensitive
      {"A@DPI2", "@DPI2", ds100, "A"},
      {"@DPI200", "@DPI200", ds200, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ResID);
    EXPECT_EQ(GetDPIScaleTextFromResID(C.ResID), C.Text);
    EXPECT_EQ(GetDPIScaleFromResID(C.ResID), C.Scale);
    EXPECT_EQ(TrimDPIScaleText(C.ResID), C.Trimmed);
  }
  // An existing suffix is replaced, not added to, and ds100 removes the suffix entirely.
  EXPECT_EQ(IncludeDPIScaleText("Btn@DPI300", ds150), "Btn@DPI150");
  EXPECT_EQ(IncludeDPIScaleText("Btn@DPI300", ds100), "Btn");
}

// The bucket edges, as the cases show: up to 1.0 maps to ds100, above 1.0 and below 2.0 to ds150,
// 2.0 up to below 3.0 to ds200, and 3.0 or more to ds300.
TEST(ResIdentifiers, ScaleBucketOfScreenFactor) {
  struct Case {
    double S;
    TKwResDPIScale Scale;
  } Cases[] = {{0.75, ds100}, {1.0, ds100}, {1.02, ds150}, {1.25, ds150}, {1.5, ds150}, {1.99, ds150},
               {2.0, ds200},  {2.5, ds200}, {2.99, ds200}, {3.0, ds300},  {3.2, ds300}, {4.0, ds300}};
  for (const Case& C : Cases) EXPECT_EQ(KwResDPIScaleForFactor(C.S), C.Scale) << C.S;
}

TEST(ResIdentifiers, PathLikeIdentifiers) {
  struct Case {
    const char* ResID;
    bool IsPath;
  } Cases[] = {{"KwSkinButton", false}, {"img\\a", true}, {"img/a", true}, {"a.png", true}, {"KwSkin_$Bak$", false}};
  for (const Case& C : Cases) EXPECT_EQ(IsPathResID(C.ResID), C.IsPath) << C.ResID;
}

TEST(ResIdentifiers, TruncatingRectConversion) {
  // Values are truncated toward zero, not rounded down: -1.9 becomes -1 and 2.5 becomes 2.
  EXPECT_EQ(FloatRectToRectTrunc({1.9f, -1.9f, 2.5f, 3.5f}), (TRect{1, -1, 2, 3}));
}

// ---- lookups -----------------------------------------------------------------------------------

TEST_F(ResManager, NameLookupTrimsAndIgnoresCase) {
  // Lookups trim spaces and ignore case. A prefix ("KwSkinButto") does not match, and a suffixed
  // name is not found when only the base is stored. Blank input gives -1.
  struct Case {
    const char* ResID;
    int Index;
  } Cases[] = {{"KwSkinButton", 0}, {" kwskinbutton ", 0},       {"KWSKINCHECKBOX", 1},
               {"KwSkinButto", -1}, {"KwSkinButton@DPI150", -1}, {"", -1},
               {"   ", -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ResID);
    EXPECT_EQ(Mgr->IndexOfRes(C.ResID), C.Index);
    EXPECT_EQ(Mgr->GetImageByName(C.ResID), C.Index < 0 ? nullptr : Item(C.Index));
  }
}

TEST_F(ResManager, NewestDuplicateWins) {
  // A name added later wins over an earlier one at every step. The AddRes case also shows that
  // "DUP " is trimmed before it is compared.
  const int Second = Add("Dup", Solid(1, 1, 0).get());
  EXPECT_EQ(Mgr->IndexOfRes("dup"), Second);
  const int Third = Mgr->AddRes(Solid(2, 2, 0).get(), "DUP ", "");
  EXPECT_EQ(Mgr->IndexOfRes("Dup"), Third);
  Add("Dup", Solid(3, 3, 0).get());
  EXPECT_EQ(Mgr->IndexOfRes("Dup"), Store->GetCount() - 1);
}

TEST_F(ResManager, IndexFollowsChangesThatKeepTheCount) {
  ASSERT_EQ(Mgr->IndexOfRes("KwSkinButton"), 0);
  // Delete then add: same count, different items.
  Store->GetBitmaps()->Delete(0);
  Add("Fresh", Solid(1, 1, 0).get());
  EXPECT_EQ(Mgr->IndexOfRes("Fresh"), 1);
  EXPECT_EQ(Mgr->IndexOfRes("KwSkinButton"), -1);
  // A rename the store does not announce: the verified hit fails and the index is rebuilt.
  Store->GetBitmaps()->GetItems(1)->SetResID("Renamed");
  EXPECT_EQ(Mgr->IndexOfRes("Fresh"), -1);
  EXPECT_EQ(Mgr->IndexOfRes("Renamed"), 1);
}

TEST_F(ResManager, OnGetImageSeesEveryNonBlankLookup) {
  std::vector<std::string> Seen;
  auto Supplied = Solid(5, 5, 0xFFFFFFFF);
  // The callback gets the manager as Sender. The test records every name it is asked about, and
  // fills in an image only for "Missing".
  Mgr->SetOnGetImage([&](TObject* Sender, const std::string& ResID, TBitmap32*& Image) {
    EXPECT_EQ(Sender, Mgr.get());
    Seen.push_back(ResID);
    if (ResID == "Missing") Image = Supplied.get();
  });
  EXPECT_EQ(Mgr->GetImageByName(""), nullptr);
  EXPECT_EQ(Mgr->GetImageByName("  "), nullptr);
  // Blank names are rejected before the callback runs. The Seen check below shows the callback
  // also runs for a name the store already holds.
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(Mgr->GetImageByName("Missing"), Supplied.get());
  EXPECT_EQ(Mgr->GetImageByName("KwSkinButton"), Item(0));
  EXPECT_EQ(Seen, (std::vector<std::string>{"Missing", "KwSkinButton"}));
}

// ---- DPI variants ------------------------------------------------------------------------------

TEST_F(ResManager, VariantSynthesisedOnceAtTheScreenScale) {
  // 340 x 1.5 = 510 and 27 x 1.5 = 40.5, which rounds to 40. The variant is added to the store
  // under the suffixed name with the description "AutoAdd", and the version counter changes.
  TDPIScope DPI(144);  // s = 1.5
  const int Before = Store->GetCount();
  const std::int32_t V = gResVersion;
  TBitmap32* First = Mgr->GetImageByName("KwSkinButton", true);
  ASSERT_NE(First, nullptr);
  ASSERT_EQ(Store->GetCount(), Before + 1);
  TKwSkinBitmapItem* Added = Store->GetBitmaps()->GetItems(Before);
  EXPECT_EQ(Added->GetResID(), "KwSkinButton@DPI150");
  EXPECT_EQ(Added->GetDescription(), "AutoAdd");
  EXPECT_EQ(First->GetWidth(), 510);
  EXPECT_EQ(First->GetHeight(), 40);  // Round(40.5) halves to even
  EXPECT_EQ(First->GetDrawMode(), dmBlend);
  EXPECT_NE(gResVersion, V);

  // A second lookup, in different case, returns the same pointer and the count does not grow, so
  // the variant is made only once.
  EXPECT_EQ(Mgr->GetImageByName("kwskinbutton", true), First);
  EXPECT_EQ(Store->GetCount(), Before + 1);
  // Without UseDPIImage the 100% image is served.
  EXPECT_EQ(Mgr->GetImageByName("KwSkinButton", false), Item(0));
  // The source is left as it was.
  EXPECT_EQ(Item(0)->GetWidth(), 340);
}

TEST_F(ResManager, VariantChoiceAcrossScales) {
  const int V150 = Add("Icon@DPI150", Solid(15, 15, 0xFF0000FF).get());
  Add("Icon", Solid(10, 10, 0xFF00FF00).get());
  // The store's variant always holds its bucket's own factor; the picture handed out has the
  // size for the screen's scale.
  struct Case {
    int PPI;
    const char* Target;
    int Stored;
    int Size;
  } Cases[] = {
      {144, "Icon@DPI150", 15, 15},  // present: used as it is
      {240, "Icon@DPI200", 20, 25},  // s = 2.5: the 200% variant from the 150% one, then to s
      {307, "Icon@DPI300", 30, 32},  // s = 3.2
  };
  // Expected sizes: at 240 PPI, s = 2.5, so the stored 200% variant is 20 px wide while the
  // picture handed out is 10 x 2.5 = 25. At 307 PPI, s is about 3.2, so the stored 300% variant is
  // 30 px and the picture is 32. Only "AutoAdd" variants are deleted, so the hand-made Icon@DPI150
  // survives, as the check after the loop confirms.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Target);
    TDPIScope DPI(C.PPI);
    TBitmap32* Image = Mgr->GetImageByName("Icon", true);
    ASSERT_NE(Image, nullptr);
    ASSERT_GE(Mgr->IndexOfRes(C.Target), 0);
    EXPECT_EQ(Item(Mgr->IndexOfRes(C.Target))->GetWidth(), C.Stored);
    EXPECT_EQ(Image->GetWidth(), C.Size);
    // Each case starts from the hand-made variants only.
    if (Store->GetBitmaps()->GetItems(Mgr->IndexOfRes(C.Target))->GetDescription() == "AutoAdd") Mgr->Delete(C.Target);
  }
  EXPECT_EQ(Item(V150)->GetWidth(), 15);
  // A suffixed identifier resolves on its base, not scaled twice.
  TDPIScope DPI(240);
  // A suffixed name resolves on its base: 10 x 2.5 = 25 px, not 15 x 2.5. No doubly suffixed
  // identifier is ever stored.
  EXPECT_EQ(Mgr->GetImageByName("Icon@DPI150", true)->GetWidth(), 25);
  EXPECT_EQ(Mgr->IndexOfRes("Icon@DPI150@DPI200"), -1);
}

TEST_F(ResManager, NoVariantWithoutHighDPI) {
  TDPIScope DPI(96);
  // At 96 PPI no variant exists (-1), and the suffix is stripped from the identifier, leaving the
  // base name.
  EXPECT_EQ(Mgr->GetResIDByDPIScale("KwSkinButton"), -1);
  EXPECT_EQ(Mgr->GetDPIScaleResID("KwSkinButton@DPI200"), "KwSkinButton");
  TDPIScope Large(192);
  // The flag is cleared after Large is built because building the scope sets it. With it off, the
  // 100% image and the unchanged identifier come back even at 192 PPI.
  gActiveHighDPI = false;
  EXPECT_EQ(Mgr->GetImageByName("KwSkinButton", true), Item(0));
  EXPECT_EQ(Mgr->GetDPIScaleResID("KwSkinButton@DPI200"), "KwSkinButton@DPI200");
}

// ---- files -------------------------------------------------------------------------------------

TEST_F(ResManager, FileIdentifierDecodedOnceThenServedFromTheRunTimeStore) {
  const fs::path Dir = TempDir();
  // Alpha 0x80 makes the file load as dmBlend. The decoded image goes into the run-time store, not
  // into Store.
  WritePng(Dir / "logo.png", 6, 4, 0x80FF0000);
  const std::string File = (Dir / "logo.png").string();
  TBitmap32* First = Mgr->GetImageByName(File);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->GetWidth(), 6);
  EXPECT_EQ(First->GetDrawMode(), dmBlend);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 1);
  // Removing the file proves the second lookup never reads the disk. It returns the same pointer
  // and the run-time count stays 1.
  fs::remove(Dir / "logo.png");
  // Still found by name although the file is gone: it is in the run-time store.
  EXPECT_EQ(Mgr->GetImageByFileName(File), First);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 1);
}

TEST_F(ResManager, PlainIdentifierNeverReadsAFile) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "Plain", 3, 3, 0xFF000000);
  WritePng(Dir / "Plain.png", 3, 3, 0xFF000000);
  const fs::path Old = fs::current_path();
  // "Plain" has no separator or extension, so it is never read even though that file exists in the
  // current folder. "Plain.png" and ".\\Plain" count as paths and are read relative to it. The
  // folder is restored before the count check, and those two loads are the only entries.
  fs::current_path(Dir);
  EXPECT_EQ(Mgr->GetImageByName("Plain"), nullptr);
  EXPECT_NE(Mgr->GetImageByName("Plain.png"), nullptr);
  EXPECT_NE(Mgr->GetImageByName(".\\Plain"), nullptr);  // backslash identifiers work too
  fs::current_path(Old);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 2);
}

TEST_F(ResManager, RelativeIdentifierFoundUnderTheDesignBasePath) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "res" / "pic.png", 2, 2, 0xFF00FF00);
  EXPECT_EQ(Mgr->GetImageByName("res\\pic.png"), nullptr);
  // The relative identifier fails until the base path is set. The path is cleared before the
  // ASSERT, which could leave the test early, so later tests never inherit it.
  gKwDesignBasePath = Dir.string();
  TBitmap32* Image = Mgr->GetImageByName("res\\pic.png");
  gKwDesignBasePath.clear();
  ASSERT_NE(Image, nullptr);
  EXPECT_EQ(Image->GetPixel(1, 1), 0xFF00FF00u);
}

TEST_F(ResManager, LoaderErrorsReachTheCaller) {
  const fs::path Dir = TempDir();
  WriteFileText((Dir / "bad.png").string(), "not a png");
  // A decode failure and a missing file both surface as exceptions, and nothing is left in the
  // run-time store. For the missing .svg file the message must name the exact path.
  EXPECT_THROW(Mgr->GetImageByName((Dir / "bad.png").string()), Exception);
  EXPECT_THROW(Mgr->AddRes((Dir / "missing.png").string(), "X", ""), Exception);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 0);
  const std::string Svg = (Dir / "missing.svg").string();
  try {
    Mgr->AddRes(Svg, "", "");
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(std::string(E.what()), "File does not exist: " + Svg);
  }
}

TEST_F(ResManager, AddResFromFileNamesAndDrawModes) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "opaque.png", 4, 2, 0xFF102030, true);
  WritePng(Dir / "glass.png", 4, 2, 0x40102030);
  // An empty identifier takes the file name without its extension ("opaque"). An opaque PNG
  // becomes dmOpaque and one with alpha becomes dmBlend.
  const int A = Mgr->AddRes((Dir / "opaque.png").string(), "", "d");
  const int B = Mgr->AddRes((Dir / "glass.png").string(), "Glass", "");
  EXPECT_EQ(Store->GetBitmaps()->GetItems(A)->GetResID(), "opaque");
  EXPECT_EQ(Item(A)->GetDrawMode(), dmOpaque);
  EXPECT_EQ(Item(B)->GetDrawMode(), dmBlend);
  EXPECT_EQ(Mgr->IndexOfRes("opaque"), A);
}

// ---- changes -----------------------------------------------------------------------------------

TEST_F(ResManager, ReplaceCopiesIntoTheHandedOutImage) {
  // Replacing keeps the pointer that was handed out and changes what it shows, so holders see the
  // new 4 x 4 picture without asking again.
  TBitmap32* Held = Mgr->GetImageByName("KwSkinButton");
  auto New = Solid(4, 4, 0xFFABCDEF);
  EXPECT_EQ(Mgr->ReplaceRes("KwSkinButton", New.get()), 0);
  EXPECT_EQ(Mgr->GetImageByName("KwSkinButton"), Held);
  EXPECT_EQ(Held->GetPixel(3, 3), 0xFFABCDEFu);
  EXPECT_EQ(Mgr->ReplaceRes("NoSuchID", New.get()), 0);
  // The file form of ReplaceRes reports -1 for an unknown identifier.
  EXPECT_EQ(Mgr->ReplaceRes("NoSuchID", "whatever.png", "N", "D"), -1);
}

TEST_F(ResManager, ReplaceFromFileKeepsIdentifierAndDescription) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "r.png", 7, 7, 0xFF010203);
  Store->GetBitmaps()->GetItems(1)->SetDescription("keep");
  // The replacement takes the file's pixels (7 px wide) but keeps the item's identifier and
  // description. The NewID and NewDesc arguments do not overwrite them here, and the item keeps
  // index 1.
  EXPECT_EQ(Mgr->ReplaceRes("KwSkinCheckBox", (Dir / "r.png").string(), "NewID", "NewDesc"), 1);
  EXPECT_EQ(Store->GetBitmaps()->GetItems(1)->GetResID(), "KwSkinCheckBox");
  EXPECT_EQ(Store->GetBitmaps()->GetItems(1)->GetDescription(), "keep");
  EXPECT_EQ(Item(1)->GetWidth(), 7);
}

// The cases run in order: ReplaceRes and Delete act on "New", which AddRes creates first. The
// final checks show the run-time store and "New" are both gone.
TEST_F(ResManager, EveryChangeBumpsTheVersion) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "f.png", 2, 2, 0xFF000000);
  const std::string File = (Dir / "f.png").string();
  auto Img = Solid(2, 2, 0xFF000000);
  struct Case {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"AddRes", [&] { Mgr->AddRes(Img.get(), "New", ""); }},
      {"ReplaceRes", [&] { Mgr->ReplaceRes("New", Img.get()); }},
      {"Gray", [&] { Mgr->MakeGrayscaleImageByID("KwSkinButton", false); }},
      {"Restore", [&] { Mgr->RestoreImageByID("KwSkinButton", false); }},
      {"Delete", [&] { Mgr->Delete("New"); }},
      {"Delete run-time",
       [&] {
         // Loading the file can itself bump the version, so this case takes its own reading just
         // before Delete. Otherwise the outer check would pass even if Delete changed nothing.
         Mgr->GetImageByName(File);
         const std::int32_t V = gResVersion;
         Mgr->Delete(File);
         EXPECT_NE(gResVersion, V);
       }},
      {"RemoveResID_RunTime",
       [&] {
         Mgr->GetImageByName(File);
         Mgr->RemoveResID_RunTime(File);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::int32_t V = gResVersion;
    C.Change();
    EXPECT_NE(gResVersion, V);
  }
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 0);
  EXPECT_EQ(Mgr->IndexOfRes("New"), -1);
}

TEST_F(ResManager, DeleteFallsBackToTheRunTimeStore) {
  const fs::path Dir = TempDir();
  WritePng(Dir / "f.png", 2, 2, 0xFF000000);
  const std::string File = (Dir / "f.png").string();
  ASSERT_NE(Mgr->GetImageByName(File), nullptr);
  Mgr->Delete("KwSkinButton");
  EXPECT_EQ(Mgr->IndexOfRes("KwSkinButton"), -1);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 1);
  Mgr->Delete(File);
  EXPECT_EQ(Mgr->GetRunTimeImageList()->GetCount(), 0);
}

TEST_F(ResManager, GrayTwiceThenRestore) {
  // Pixel 0 has alpha 0x80 and pixel 1 is opaque pure blue. The step table shows graying keeps
  // alpha and weights R, G and B by 61, 174 and 21.
  auto Colour = Solid(2, 1, 0x80C86432);  // A 128, R 200, G 100, B 50
  Colour->SetPixel(1, 0, 0xFF0000FF);
  ASSERT_EQ(Mgr->ReplaceRes("KwSkinCheckBox", Colour.get()), 0);
  TBitmap32* Held = Mgr->GetImageByName("KwSkinCheckBox");
  struct Step {
    const char* Name;
    bool Gray;
    TColor32 P0, P1;
  } Steps[] = {
      // (200 x 61 + 100 x 174 + 50 x 21) >> 8 = 119; pure blue: 21 x 255 >> 8 = 20
      {"gray", true, 0x80777777, 0xFF141414},           {"gray again", true, 0x80777777, 0xFF141414},
      {"restore", false, 0x80C86432, 0xFF0000FF},       {"gray after restore", true, 0x80777777, 0xFF141414},
      {"restore again", false, 0x80C86432, 0xFF0000FF},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    if (S.Gray)
      EXPECT_EQ(Mgr->MakeGrayscaleImageByID("KwSkinCheckBox", false), Held);
    else
      Mgr->RestoreImageByID("KwSkinCheckBox", false);
    // The manager hands back the same bitmap after each gray and restore step. Restoring brings
    // back the exact original colours, and a backup item named with "_$Bak$" exists afterwards.
    EXPECT_EQ(Mgr->GetImageByName("KwSkinCheckBox"), Held);
    EXPECT_EQ(Held->GetPixel(0, 0), S.P0);
    EXPECT_EQ(Held->GetPixel(1, 0), S.P1);
  }
  EXPECT_GE(Mgr->IndexOfRes("KwSkinCheckBox_$Bak$"), 0);
  EXPECT_EQ(Mgr->MakeGrayscaleImageByID("NoSuchID", false), nullptr);
}

TEST_F(ResManager, GrayAndRestoreOfADPIVariant) {
  // At 192 PPI the variant is 68 x 2 = 136 px wide. The gray check compares the blue and green
  // bytes of one inner pixel.
  TDPIScope DPI(192);
  TBitmap32* Variant = Mgr->MakeGrayscaleImageByID("KwSkinCheckBox", true);
  ASSERT_NE(Variant, nullptr);
  EXPECT_EQ(Variant->GetWidth(), 136);
  const TColor32 Gray = Variant->GetPixel(60, 8);
  EXPECT_EQ(Gray & 0xFF, (Gray >> 8) & 0xFF);
  // Graying twice returns the same variant with the same pixel. Restoring gives back 0xFF445566 at
  // the variant's size, and the 100% item stays 68 px in its own colours.
  EXPECT_EQ(Mgr->MakeGrayscaleImageByID("KwSkinCheckBox", true), Variant);
  EXPECT_EQ(Variant->GetPixel(60, 8), Gray);
  Mgr->RestoreImageByID("KwSkinCheckBox", true);
  EXPECT_EQ(Variant->GetPixel(60, 8), 0xFF445566u);
  EXPECT_EQ(Variant->GetWidth(), 136);
  // The 100% item keeps its own size and colours.
  EXPECT_EQ(Item(1)->GetWidth(), 68);
  EXPECT_EQ(Item(1)->GetPixel(0, 0), 0xFF445566u);
}

TEST_F(ResManager, SetImageListCopiesTheItems) {
  TKwSkinImageList Other(nullptr);
  TKwSkinBitmapItem* It = Other.GetBitmaps()->Add();
  It->SetResID("Only");
  It->SetBitmap(Solid(1, 1, 0).get());
  const std::int32_t V = gResVersion;
  // The items of Other are copied into the manager's own store: Store's two items give way to the
  // single "Only" item. The manager keeps Store as its list and Other keeps its own item.
  Mgr->SetImageList(&Other);
  EXPECT_NE(gResVersion, V);
  EXPECT_EQ(Mgr->GetImageList(), Store.get());
  EXPECT_EQ(Store->GetCount(), 1);
  EXPECT_EQ(Mgr->IndexOfRes("Only"), 0);
  EXPECT_EQ(Other.GetCount(), 1);
}

// ---- design time ---------------------------------------------------------------------------------

class ResManagerDesign : public ResManager {
 protected:
  void SetUp() override {
    ResManager::SetUp();
    Dir = TempDir();
    // Refresh reads the block with this name, which is why Source below and the hand-written file
    // both use it.
    Store->SetName("KwSkinImageListMain");
  }
  fs::path Dir;
};

TEST_F(ResManagerDesign, RefreshReadsTheStoreBlock) {
  TKwSkinImageList Source(nullptr);
  Source.SetName("KwSkinImageListMain");
  TKwSkinBitmapItem* It = Source.GetBitmaps()->Add();
  It->SetResID("FromFile");
  It->SetBitmap(Solid(3, 2, 0xFF0A0B0C).get());
  // Properties after the collection are cut off and replaced.
  const std::string File = (Dir / "res.tmp").string();
  // The store's block sits inside an outer object. Refresh still finds it by name and loads its
  // one item, pixels included.
  WriteFileText(File, "object KwSkinResDM: TKwSkinResDM\n" + Source.SaveToText() + "end\n");
  const std::int32_t V = gResVersion;
  Mgr->Refresh(File);
  EXPECT_NE(gResVersion, V);
  ASSERT_EQ(Store->GetCount(), 1);
  EXPECT_EQ(Mgr->IndexOfRes("FromFile"), 0);
  EXPECT_EQ(Item(0)->GetPixel(2, 1), 0xFF0A0B0Cu);
}

TEST_F(ResManagerDesign, RefreshOfAnEmptyCollectionLeavesTheStore) {
  const std::string File = (Dir / "res.tmp").string();
  // An empty collection leaves the existing two items in place, and the properties after it are
  // not loaded as items.
  WriteFileText(File, "object KwSkinImageListMain: TKwSkinImageList\n  Bitmaps = <>\n  Left = 1\n  Top = 2\nend\n");
  Mgr->Refresh(File);
  EXPECT_EQ(Store->GetCount(), 2);
  EXPECT_EQ(Mgr->IndexOfRes("KwSkinButton"), 0);
}

TEST_F(ResManagerDesign, RefreshOfAnUnwritableFileRaises) {
  try {
    // The message names the fixed design-time file, not the path that was given.
    Mgr->Refresh((Dir / "no-such-dir" / "x.tmp").string());
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Not found KwSkinDesignTimeRes.tmp file!");
  }
}

TEST_F(ResManagerDesign, InstallPathFromTheSettingsStore) {
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    if (Reg.KeyExists("\\Software\\KwSkin")) Reg.DeleteKey("\\Software\\KwSkin");
  }
  EXPECT_EQ(GetKwSkinInstallPath(), "");
  {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(Reg.OpenKey("\\Software\\KwSkin", true));
    Reg.WriteString("Path34", Dir.string());
  }
  EXPECT_EQ(GetKwSkinInstallPath(), Dir.string() + "/");
  // Without a file the default-skin stores are written there first, then read back.
  const fs::path Tmp = Dir / "KwSkinDesignTimeRes.tmp";
  // With no file argument, Refresh writes KwSkinDesignTimeRes.tmp into the install path and reads
  // it back. ResetDefaultData writes the file again after it has been removed.
  Mgr->Refresh();
  EXPECT_TRUE(fs::exists(Tmp));
  EXPECT_NE(ReadFileText(Tmp.string()).find("object KwSkinImageListMain: TKwSkinImageList"), std::string::npos);
  fs::remove(Tmp);
  Mgr->ResetDefaultData();
  EXPECT_TRUE(fs::exists(Tmp));
  // The key is deleted at the end so later runs start without an install path.
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  Reg.DeleteKey("\\Software\\KwSkin");
}

}  // namespace
}  // namespace kw
