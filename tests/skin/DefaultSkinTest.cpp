// The default skin as the library carries it: the data module read from the embedded stream
// holds the 84 images of the manifest, in order, with the pixels of the PNG sources. Writes
// a contact sheet (every image, and the stretchable ones stretched) for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/PngImage.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinLinkResDM.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

// Goes two levels up from KW_TEST_DATA_DIR and then into src/resources/skin/default. For example,
// /repo/tests/data becomes /repo/src/resources/skin/default.
const std::filesystem::path kSkinDir =
    std::filesystem::path(KW_TEST_DATA_DIR).parent_path().parent_path() / "src" / "resources" / "skin" / "default";

// One manifest row, with fields in the order Manifest reads the row's whitespace-separated
// columns.
struct TLine {
  int Index;
  std::string ResID;
  int Width, Height;
  std::string DrawMode;
  int Frames;
  std::string Layout;
};

// Reads manifest.txt one line at a time, skipping empty lines and lines starting with '#'. A
// missing file gives an empty vector, so the size check of 84 fails instead of the loop indexing
// past the end.
std::vector<TLine> Manifest() {
  std::ifstream In(kSkinDir / "manifest.txt");
  std::vector<TLine> Out;
  for (std::string L; std::getline(In, L);) {
    if (L.empty() || L[0] == '#') continue;
    std::istringstream S(L);
    TLine E;
    S >> E.Index >> E.ResID >> E.Width >> E.Height >> E.DrawMode >> E.Frames >> E.Layout;
    Out.push_back(E);
  }
  return Out;
}

// Index 3 with ResID KwSkinButton gives 03_KwSkinButton.png, because %02d pads the index to two
// digits. A name longer than the 128-byte buffer is cut short by snprintf.
std::string SourceFile(const TLine& E) {
  char Buf[128];
  std::snprintf(Buf, sizeof Buf, "%02d_%s.png", E.Index, E.ResID.c_str());
  return (kSkinDir / Buf).string();
}

// Matches the embedded module against the manifest entry by entry: ResID, empty description, size,
// draw mode and resampler, then every pixel against the PNG source.
TEST(DefaultSkin, ModuleHoldsTheManifestImagesInOrder) {
  TKwSkinResDM* DM = GetKwSkinResDM();
  ASSERT_NE(DM, nullptr);
  EXPECT_EQ(DM->GetName(), "KwSkinResDM");
  EXPECT_EQ(DM->Owner(), nullptr);
  TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain();
  ASSERT_NE(Main, nullptr);
  EXPECT_EQ(Main->GetName(), "KwSkinImageListMain");
  const std::vector<TLine> Lines = Manifest();
  ASSERT_EQ(Lines.size(), 84u);
  ASSERT_EQ(Main->GetCount(), 84);
  for (int I = 0; I < 84; ++I) {
    const TLine& E = Lines[I];
    SCOPED_TRACE(E.ResID);
    TKwSkinBitmapItem* Item = Main->GetBitmaps()->GetItems(I);
    EXPECT_EQ(Item->GetResID(), E.ResID);
    EXPECT_TRUE(Item->GetDescription().empty());
    TBitmap32* B = Item->GetBitmap();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->GetWidth(), E.Width);
    EXPECT_EQ(B->GetHeight(), E.Height);
    // Any draw-mode word other than dmOpaque in the manifest is expected as dmBlend.
    EXPECT_EQ(B->GetDrawMode(), E.DrawMode == "dmOpaque" ? dmOpaque : dmBlend);
    EXPECT_EQ(B->GetResamplerClassName(), "TNearestResampler");
    // The embedded stream carries exactly the pixels of the editable sources.
    TBitmap32 Src;
    LoadPNG(SourceFile(E), Src);
    ASSERT_EQ(Src.GetWidth(), B->GetWidth());
    ASSERT_EQ(Src.GetHeight(), B->GetHeight());
    // Counts every differing pixel instead of stopping at the first, so a single expectation
    // reports how much of the image differs.
    int Differing = 0;
    for (int Y = 0; Y < Src.GetHeight(); ++Y)
      for (int X = 0; X < Src.GetWidth(); ++X) Differing += Src.GetPixel(X, Y) != B->GetPixel(X, Y);
    EXPECT_EQ(Differing, 0);
  }
}

TEST(DefaultSkin, SvgStoreIsPresentAndEmpty) {
  TComponent* Svg = GetKwSkinResDM_KwSkinSvgImageListMain();
  ASSERT_NE(Svg, nullptr);
  EXPECT_EQ(Svg->ClassName(), "TKwSkinSvgImageList");
  EXPECT_EQ(Svg->GetComponentCount(), 0);
}

// Edits item 0 before the reload. Reading KwSkinCheckBox back afterwards shows the reload builds
// new objects from the stream instead of keeping the edited ones.
TEST(DefaultSkin, ReloadReplacesTheModuleWithAFreshCopy) {
  TKwSkinImageList* Old = GetKwSkinResDM_KwSkinImageListMain();
  Old->GetBitmaps()->GetItems(0)->SetResID("Changed");
  ReloadKwSkinResDM();
  EXPECT_TRUE(ExistsKwSkinResDM());
  TKwSkinImageList* Fresh = GetKwSkinResDM_KwSkinImageListMain();
  ASSERT_EQ(Fresh->GetCount(), 84);
  EXPECT_EQ(Fresh->GetBitmaps()->GetItems(0)->GetResID(), "KwSkinCheckBox");
  EXPECT_EQ(GetKwSkinResDM()->GetName(), "KwSkinResDM");
}

// Checks that the shared manager points at the module's current image list after a reload, not the
// list it was first given.
TEST(DefaultSkin, SharedManagerFollowsAReloadOfTheModule) {
  TKwSkinResManager* Mgr = TKwSkinResManagerObj();
  ASSERT_EQ(Mgr->GetImageList(), GetKwSkinResDM_KwSkinImageListMain());
  ReloadKwSkinResDM();
  // The manager's stores are the new module's; adding and finding work on them.
  EXPECT_EQ(Mgr->GetImageList(), GetKwSkinResDM_KwSkinImageListMain());
  TBitmap32 Dot(2, 2);
  ASSERT_GE(Mgr->AddRes(&Dot, "AfterReloadDot", ""), 0);
  EXPECT_NE(Mgr->GetImageByName("AfterReloadDot"), nullptr);
  EXPECT_NE(Mgr->GetImageByName("KwSkinButton"), nullptr);
  // Freeing the manager and reloading removes AfterReloadDot, so later tests see only the 84
  // embedded images.
  FreeKwSkinResManager();
  ReloadKwSkinResDM();
}

// Reloading first drops changes made by earlier tests. Item 1 is expected as 340 × 27 pixels at 4
// bytes each, 36,720 bytes, still undecoded.
TEST(DefaultSkin, CacheModeHoldsRawBlocksUntilRead) {
  ReloadKwSkinResDM();
  TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain();
  Main->EnableCacheMode();
  TKwSkinBitmapItem* Button = Main->GetBitmaps()->GetItems(1);
  EXPECT_TRUE(Button->GetCacheMode());
  EXPECT_FALSE(Button->HasLiveBitmap());
  EXPECT_EQ(Button->GetBitmapCache().DataSize, 340 * 27 * 4);
  // Reading item 1 through the list must give its draw mode, while item 2 stays undecoded: reading
  // one item leaves the others alone.
  EXPECT_EQ(Main->GetBitmap(1)->GetDrawMode(), dmBlend);
  EXPECT_FALSE(Main->GetBitmaps()->GetItems(2)->HasLiveBitmap());
}

// The store's text form of the whole default skin reads back to the same images.
TEST(DefaultSkin, TextFormRoundTrips) {
  // Saves the whole list as text, loads it into a separate list and saves again. The two texts
  // must match exactly.
  TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain();
  const std::string Text = Main->SaveToText();
  // rfind with position 0 returns 0 only when Text starts with this header, so this is a prefix
  // check.
  EXPECT_EQ(Text.rfind("object KwSkinImageListMain: TKwSkinImageList\n  Bitmaps = <\n", 0), 0u);
  TKwSkinImageList Copy(nullptr);
  // The header carries the object's name, so the copy needs the same name for its text to match.
  Copy.SetName("KwSkinImageListMain");
  Copy.LoadFromText(Text);
  ASSERT_EQ(Copy.GetCount(), 84);
  EXPECT_TRUE(Copy.SaveToText() == Text);
}

// ---------------------------------------------------------------------------------------

void SavePicture(const TBitmap32& B, const std::string& Name) {
  // Creates the output folder on the first run; an existing folder is not an error.
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  SavePNG(B, (std::filesystem::path(KW_TEST_OUT_DIR) / Name).string());
}

TEST(DefaultSkin, ContactSheet) {
  TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain();
  constexpr int kSheetW = 1200, kPad = 8, kStretchH = 170;
  // Every image in its own framed cell, flowed left to right, on a checkerboard so that
  // translucency shows; then stretched samples below.
  std::vector<TPoint> Pos;
  // Cells flow left to right. Each cell is max(width, 24) + 16 wide, so a 340-wide image takes
  // 356. A row wraps once X0 + CellW would pass 1200, and LineH keeps the tallest cell of the row.
  int X0 = kPad, Y0 = kPad, LineH = 0;
  for (int I = 0; I < Main->GetCount(); ++I) {
    TBitmap32* B = Main->GetBitmap(I);
    const int CellW = std::max(B->GetWidth(), 24) + 2 * kPad;
    if (X0 + CellW > kSheetW) {
      X0 = kPad;
      Y0 += LineH;
      LineH = 0;
    }
    Pos.push_back({X0, Y0});
    X0 += CellW;
    LineH = std::max(LineH, B->GetHeight() + 2 * kPad);
  }
  // The last row is never wrapped, so its top plus its height is where the stretched samples
  // start.
  const int StretchTop = Y0 + LineH;
  const int SheetH = StretchTop + kStretchH;
  TBitmap32 Sheet(kSheetW, SheetH);
  // Squares of 8 × 8 pixels alternate between the two colours.
  for (int Y = 0; Y < SheetH; ++Y)
    for (int X = 0; X < kSheetW; ++X) Sheet.SetPixel(X, Y, ((X / 8 + Y / 8) & 1) ? 0xFFE9ECF1 : 0xFFFFFFFF);
  for (int I = 0; I < Main->GetCount(); ++I) {
    TBitmap32* B = Main->GetBitmap(I);
    // The frame sits one pixel outside the image on every side.
    Sheet.FrameRectS(Pos[I].X - 1, Pos[I].Y - 1, Pos[I].X + B->GetWidth() + 1, Pos[I].Y + B->GetHeight() + 1,
                     0xFFC8CDD5);
    Sheet.Draw(Pos[I].X, Pos[I].Y, *B);
  }
  // Stretched by the thirds rule, frame 0 of the strips: seams would show here.
  struct TSample {
    const char* ResID;
    int Frames, W, H;
  } Samples[] = {{"KwSkinButton", 5, 160, 34},     {"KwSkinFlatBtn", 3, 120, 30}, {"KwSkinBorderNormal", 1, 200, 60},
                 {"KwSkinBorderHot", 1, 200, 60},  {"KwSkinMenu_bk", 1, 260, 70}, {"KwSkinTab_button_hot", 1, 90, 25},
                 {"KwSkinColor_tabs", 3, 200, 40}, {"KwSkinBar_cur", 1, 300, 13}, {"KwSkinPreview_bkg", 1, 160, 70}};
  // Samples flow in rows 80 pixels apart, wrapping at the sheet's width like the cells above.
  int X = kPad, Y = StretchTop + kPad;
  constexpr int kSampleRowH = 80;
  for (const TSample& S : Samples) {
    TBitmap32* B = nullptr;
    // Linear search by ResID; if two items shared an ID, the later one would win.
    for (int I = 0; I < Main->GetCount(); ++I)
      if (Main->GetBitmaps()->GetItems(I)->GetResID() == S.ResID) B = Main->GetBitmap(I);
    ASSERT_NE(B, nullptr) << S.ResID;
    TDynKwSkinImage F;
    SpliteImg(B, S.Frames, F);
    TBitmap32 Out(S.W, S.H);
    StretchBitmap(F[0].get(), &Out, true);
    // With dmBlend, the stretched sample's translucent pixels mix with the checkerboard instead of
    // replacing it.
    Out.SetDrawMode(dmBlend);
    if (X + S.W > Sheet.GetWidth()) {
      X = kPad;
      Y += kSampleRowH;
    }
    Sheet.Draw(X, Y, Out);
    X += S.W + 2 * kPad;
  }
  SavePicture(Sheet, "default-skin-sheet.png");
  TBitmap32 Twice;
  Twice.SetSize(Sheet.GetWidth() * 2, Sheet.GetHeight() * 2);
  // Drawing the whole sheet into a bounds rectangle twice its size gives a doubled copy for close
  // inspection.
  Twice.Draw(Twice.GetBoundsRect(), Sheet.GetBoundsRect(), Sheet);
  SavePicture(Twice, "default-skin-sheet@2x.png");
  // Only the 1× sheet's file is checked.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KW_TEST_OUT_DIR) / "default-skin-sheet.png"));
}

}  // namespace
}  // namespace kw
