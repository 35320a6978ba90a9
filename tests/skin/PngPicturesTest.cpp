// State picture strips over the process-wide resource manager: frame geometry, refusals,
// re-fetching after the image set changed, and which setters notify.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uKwSkinIntf.h"
#include "src/resources/uKwSkinLinkResDM.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

// Every pixel tells where it came from.
TColor32 At(int X, int Y) { return 0xFF000000u | static_cast<TColor32>(X) << 12 | static_cast<TColor32>(Y); }

// At packs X shifted by 12 with Y in the low bits, so pixels in these strips have distinct values.
// dmBlend is set so the tests can check that frames take the strip's draw mode.
std::unique_ptr<TBitmap32> Coded(int W, int H) {
  auto B = std::make_unique<TBitmap32>(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B->SetPixel(X, Y, At(X, Y));
  B->SetDrawMode(dmBlend);
  return B;
}

// Adds images to the shared manager under test-only names and removes them again.
class PngPictures : public testing::Test {
 protected:
  // Records the ID so TearDown can remove the image again after the test.
  std::string Add(const std::string& ID, TBitmap32* B) {
    TKwSkinResManagerObj()->AddRes(B, ID, "");
    Added.push_back(ID);
    return ID;
  }
  // Keeps deleting while IndexOfRes still finds the ID, so images added more than once under the
  // same name are all removed.
  void TearDown() override {
    for (const std::string& ID : Added)
      while (TKwSkinResManagerObj()->IndexOfRes(ID) >= 0) TKwSkinResManagerObj()->Delete(ID);
  }
  std::vector<std::string> Added;
};

TEST_F(PngPictures, FramesAcrossAndStacked) {
  // The strip size, frame count, layout and frame index, then the expected frame size and source
  // offset. The frame width is W div Count: 340 / 5 = 68, so frame 2 starts at x 136. For 100 / 3
  // = 33, column 99 falls outside every frame. Stacked, 121 / 4 = 30, so frame 3 starts at y 90
  // and row 120 is never used.
  struct Case {
    int W, H, Count;
    bool Stacked;
    int Index;
    int FW, FH, X0, Y0;
  } Cases[] = {
      {340, 27, 5, false, 2, 68, 27, 136, 0},                                         // the button strip, pressed frame
      {340, 27, 5, false, 4, 68, 27, 272, 0}, {100, 10, 3, false, 2, 33, 10, 66, 0},  // column 99 is never shown
      {29, 120, 4, true, 2, 29, 30, 0, 60},   {29, 121, 4, true, 3, 29, 30, 0, 90},   // the last row is never shown
      {5, 5, 5, false, 4, 1, 5, 4, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " / " << C.Count << " #" << C.Index);
    // Every case reuses one ID, so the manual TearDown at the end of the loop removes the image
    // before the next Add.
    const std::string ID = Add("PngPicturesTest_Strip", Coded(C.W, C.H).get());
    TPngPictures P;
    P.SetImage(ID);
    P.SetCount(C.Count);
    P.SetMultiLineMode(C.Stacked);
    TBitmap32 Frame;
    ASSERT_TRUE(P.GetImageByIndex(C.Index, &Frame));
    ASSERT_EQ(Frame.GetWidth(), C.FW);
    ASSERT_EQ(Frame.GetHeight(), C.FH);
    EXPECT_EQ(P.GetSingleWidth(), C.FW);
    EXPECT_EQ(P.GetSingleHeight(), C.FH);
    EXPECT_EQ(Frame.GetDrawMode(), dmBlend);
    // Mismatches are counted rather than asserted pixel by pixel, so one bad frame gives one
    // failure line.
    int Wrong = 0;
    for (int Y = 0; Y < C.FH; ++Y)
      for (int X = 0; X < C.FW; ++X) Wrong += Frame.GetPixel(X, Y) != At(C.X0 + X, C.Y0 + Y);
    EXPECT_EQ(Wrong, 0);
    // Served again from the cache, same pixels.
    TBitmap32 Again;
    ASSERT_TRUE(P.GetImageByIndex(C.Index, &Again));
    EXPECT_EQ(Again.GetPixel(C.FW - 1, C.FH - 1), At(C.X0 + C.FW - 1, C.Y0 + C.FH - 1));
    // Clearing Added afterwards keeps the fixture's own TearDown from repeating the deletion.
    TearDown();
    Added.clear();
  }
}

TEST_F(PngPictures, StateFramesAndRefusals) {
  const std::string ID = Add("PngPicturesTest_Button", Coded(340, 27).get());
  TPngPictures P;
  P.SetImage(ID);
  P.SetCount(5);
  TBitmap32 F;
  // No state setter is called, so these are the default frames: pressed reads frame 2 (x 136), hot
  // frame 1 (x 68) and disabled frame 0.
  ASSERT_TRUE(P.GetPressedImage(&F));
  EXPECT_EQ(F.GetPixel(0, 0), At(136, 0));
  ASSERT_TRUE(P.GetHotImage(&F));
  EXPECT_EQ(F.GetPixel(0, 0), At(68, 0));
  ASSERT_TRUE(P.GetDisableImage(&F));
  EXPECT_EQ(F.GetPixel(0, 0), At(0, 0));
  EXPECT_EQ(P.GetSourceSize(), (TSize{340, 27}));

  // Each attempt must return false. With 400 frames, 340 div 400 = 0, so every frame would be
  // under a pixel wide.
  struct Case {
    const char* Name;
    std::function<bool(TPngPictures&)> Try;
  } Refused[] = {
      {"hot beyond count",
       [](TPngPictures& S) {
         S.SetHot(7);
         TBitmap32 B;
         return S.GetHotImage(&B);
       }},
      {"negative index",
       [](TPngPictures& S) {
         TBitmap32 B;
         return S.GetImageByIndex(-1, &B);
       }},
      {"no image object", [](TPngPictures& S) { return S.GetNormalImage(nullptr); }},
      {"count 0",
       [](TPngPictures& S) {
         S.SetCount(0);
         TBitmap32 B;
         return S.GetImageByIndex(0, &B);
       }},
      {"frames under a pixel",
       [](TPngPictures& S) {
         S.SetCount(400);
         TBitmap32 B;
         return S.GetImageByIndex(1, &B);
       }},
      {"no strip",
       [](TPngPictures& S) {
         S.SetImage("PngPicturesTest_None");
         TBitmap32 B;
         return S.GetNormalImage(&B);
       }},
  };
  // Each attempt runs on a fresh strip with count 5, so no attempt's setters carry over to the
  // next.
  for (const Case& C : Refused) {
    SCOPED_TRACE(C.Name);
    TPngPictures S;
    S.SetImage(ID);
    S.SetCount(5);
    EXPECT_FALSE(C.Try(S));
  }
}

TEST_F(PngPictures, OversizedOrMissingStripGivesNothing) {
  // A strip 10001 pixels wide, with the default count, yields no frame.
  const std::string Wide = Add("PngPicturesTest_Wide", Coded(10001, 1).get());
  TPngPictures P;
  P.SetImage(Wide);
  TBitmap32 F;
  EXPECT_FALSE(P.GetNormalImage(&F));
  // An empty strip reports zero sizes, and a count of 0 gives a single width and height of 0.
  TPngPictures Empty;
  EXPECT_EQ(Empty.GetSingleWidth(), 0);
  EXPECT_EQ(Empty.GetSourceSize(), (TSize{0, 0}));
  P.SetCount(0);
  EXPECT_EQ(P.GetSingleWidth(), 0);
  EXPECT_EQ(P.GetSingleHeight(), 0);
}

TEST_F(PngPictures, RefetchesAfterTheImageSetChanged) {
  const std::string ID = Add("PngPicturesTest_Live", Coded(60, 20).get());
  TPngPictures P;
  P.SetImage(ID);
  TBitmap32 F;
  ASSERT_TRUE(P.GetNormalImage(&F));
  EXPECT_EQ(F.GetPixel(0, 0), At(0, 0));

  auto Red = std::make_unique<TBitmap32>(60, 20);
  Red->Clear(0xFFFF0000);
  // The image is replaced under the same ID, and the next fetch returns red, so the strip does not
  // keep serving its old pixels.
  TKwSkinResManagerObj()->ReplaceRes(ID, Red.get());
  ASSERT_TRUE(P.GetNormalImage(&F));
  EXPECT_EQ(F.GetPixel(0, 0), 0xFFFF0000u);

  // Deleted, then added anew: the strip never reads the freed image.
  TKwSkinResManagerObj()->Delete(ID);
  // After the deletion no frame can be fetched. The new 30-pixel strip gives frames 10 wide, so
  // frame 1 starts at x 10.
  EXPECT_FALSE(P.GetImageByIndex(0, &F));
  Add(ID, Coded(30, 20).get());
  ASSERT_TRUE(P.GetImageByIndex(1, &F));
  EXPECT_EQ(F.GetWidth(), 10);
  EXPECT_EQ(F.GetPixel(0, 0), At(10, 0));
}

TEST_F(PngPictures, WhichSettersNotify) {
  struct Case {
    const char* Name;
    std::function<void(TPngPictures&)> Set;
    int Notified;
  } Cases[] = {
      {"Active", [](TPngPictures& P) { P.SetActive(false); }, 1},
      {"Normal same value", [](TPngPictures& P) { P.SetNormal(0); }, 1},
      {"Hot", [](TPngPictures& P) { P.SetHot(4); }, 1},
      {"Disable", [](TPngPictures& P) { P.SetDisable(0); }, 1},
      {"Count", [](TPngPictures& P) { P.SetCount(3); }, 1},
      {"Pressed", [](TPngPictures& P) { P.SetPressed(4); }, 0},
      {"MultiLineMode", [](TPngPictures& P) { P.SetMultiLineMode(true); }, 0},
      {"Image", [](TPngPictures& P) { P.SetImage("PngPicturesTest_X"); }, 1},
      {"Image same text", [](TPngPictures& P) { P.SetImage(""); }, 0},
      {"locked",
       [](TPngPictures& P) {
         P.Lock();
         P.SetNormal(1);
         P.SetImage("Y");
         P.UnLock();
       },
       0},
      {"Assign",
       [](TPngPictures& P) {
         TPngPictures S;
         S.SetImage("Z");
         P.Assign(&S);
       },
       6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPngPictures P;
    int Count = 0;
    TObject* Sender = nullptr;
    P.SetPicturesChanged([&](TObject* S) {
      ++Count;
      Sender = S;
    });
    // The handler has already run once on assignment, so Count is reset before the setter is
    // measured.
    EXPECT_EQ(Count, 1);  // assigning the handler raises it at once
    Count = 0;
    C.Set(P);
    EXPECT_EQ(Count, C.Notified);
    // The sender is checked only when a notification happened.
    if (Count) {
      EXPECT_EQ(Sender, &P);
    }
  }
}

TEST_F(PngPictures, AssignCopiesTheSettings) {
  TPngPictures Src;
  Src.SetImage("PngPicturesTest_A");
  Src.SetCount(4);
  Src.SetNormal(3);
  Src.SetHot(2);
  Src.SetPressed(1);
  Src.SetDisable(0);
  Src.SetMultiLineMode(true);
  Src.SetActive(true);
  TPngPicturesEx Dst;
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.GetImage(), "PngPicturesTest_A");
  EXPECT_EQ((std::array{Dst.GetCount(), Dst.GetNormal(), Dst.GetHot(), Dst.GetPressed(), Dst.GetDisable()}),
            (std::array{4, 3, 2, 1, 0}));
  EXPECT_TRUE(Dst.GetMultiLineMode());
  EXPECT_TRUE(Dst.GetActive());
  TBitmap32 NotAStrip;
  // Assigning from an object that is not a picture strip raises EConvertError.
  EXPECT_THROW(Dst.Assign(&NotAStrip), EConvertError);
}

TEST_F(PngPictures, BadFileNamedWhileTheOwnerLoads) {
  const auto Dir = std::filesystem::temp_directory_path() / "kw-resmgr-strip";
  std::filesystem::create_directories(Dir);
  const std::string Bad = (Dir / "broken.png").string();
  WriteFileText(Bad, "garbage");
  TComponent Owner(nullptr);
  TPngPictures P(&Owner);
  // Set from code, the unreadable file raises an Exception. While the owner is loading, the same
  // call is accepted silently.
  EXPECT_THROW(P.SetImage(Bad), Exception);  // set from code: the caller hears of it
  P.SetImage("");
  Owner.SetLoadingState(true);
  EXPECT_NO_THROW(P.SetImage(Bad));
  Owner.ClearReadingState();
  Owner.Loaded();
  // After loading ends, the strip holds no source image, and fetching a frame simply returns
  // false.
  EXPECT_EQ(P.GetSourceImage(), nullptr);
  TBitmap32 F;
  EXPECT_FALSE(P.GetNormalImage(&F));  // painting stays silent
}

// The default button strip cut into its frames, laid out with gaps, for people to look at.
TEST_F(PngPictures, DefaultButtonFramesSheet) {
  TPngPictures P;
  P.SetImage("KwSkinButton");
  P.SetCount(5);
  ASSERT_EQ(P.GetSingleWidth(), 68);
  // Columns of 78 pixels leave a 10-pixel gap between the 68-wide frames, and each frame is drawn
  // at a 5-pixel margin.
  TBitmap32 Sheet(5 * 78, 37);
  Sheet.Clear(0xFFFFFFFF);
  for (int I = 0; I < 5; ++I) {
    TBitmap32 F;
    ASSERT_TRUE(P.GetImageByIndex(I, &F));
    // Each frame's pixel (34,13) must equal the strip pixel at I * 68 + 34.
    EXPECT_EQ(F.GetPixel(34, 13), P.GetSourceImage()->GetPixel(I * 68 + 34, 13));
    Sheet.Draw(I * 78 + 5, 5, F);
  }
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  const std::string Out = (std::filesystem::path(KW_TEST_OUT_DIR) / "strip-button-frames.png").string();
  EXPECT_TRUE(SaveBitmap32ToPNG(&Sheet, true, 0, Out));
}

// Reloading the default skin frees every image of the old module; a strip holding one must
// fetch the new one instead of reading freed memory.
TEST_F(PngPictures, StripSurvivesAReloadOfTheDefaultSkin) {
  TPngPictures P;
  P.SetImage("KwSkinButton");
  P.SetCount(5);
  TBitmap32 Before, After;
  ASSERT_TRUE(P.GetHotImage(&Before));
  // Reload must change gResVersion and switch back to the main image list. After that, the strip's
  // source image must be the manager's current "KwSkinButton", with the same pixel as before the
  // reload.
  const std::int32_t V = gResVersion;
  TKwSkinResManagerObj()->Reload();
  EXPECT_NE(gResVersion, V);
  EXPECT_EQ(TKwSkinResManagerObj()->GetImageList(), GetKwSkinResDM_KwSkinImageListMain());
  ASSERT_TRUE(P.GetHotImage(&After));
  EXPECT_EQ(After.GetPixel(34, 13), Before.GetPixel(34, 13));
  EXPECT_EQ(P.GetSourceImage(), TKwSkinResManagerObj()->GetImageByName("KwSkinButton"));
}

}  // namespace
}  // namespace kw
