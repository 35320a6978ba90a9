// Skin pictures for controls at 96, 120, 144 and 192 pixels per inch in one process: each
// control's strip has the size for its own scale, whichever scale asked first, and the store
// keeps only the names identifiers have ("@DPI150", "@DPI200"), each at its bucket's factor.
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinButton.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class DpiVariant : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    gActiveHighDPI = true;
  }
  void TearDown() override {
    gActiveHighDPI = false;
    for (const char* suffix : {"@DPI150", "@DPI200", "@DPI300"})
      while (TKwSkinResManagerObj()->IndexOfRes(std::string("KwSkinButton") + suffix) >= 0)
        TKwSkinResManagerObj()->Delete(std::string("KwSkinButton") + suffix);
    FreeKwSkinResManager();
    VclTest::TearDown();
  }
};

TEST_F(DpiVariant, EveryControlGetsThePictureSizeForItsOwnScale) {
  // "KwSkinButton" is 340 x 27 in five frames; sizes round halves to even.
  struct TCase {
    int PPI;
    int W, H, Frame;
  };
  // 120 asks before 144 (both pick the "@DPI150" bucket), and 120 comes again at the end.
  const TCase cases[] = {
      {120, 425, 34, 85}, {144, 510, 40, 102}, {96, 340, 27, 68}, {192, 680, 54, 136}, {120, 425, 34, 85}};
  std::vector<TKwSkinButton*> buttons;
  for (const TCase& c : cases) {
    TForm* f = MakeForm();
    auto* b = Make<TKwSkinButton>(f, {10, 10, 85, 37});
    f->ScaleControlsForDpi(c.PPI);
    buttons.push_back(b);
  }
  Run();
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const TCase& c = cases[i];
      SCOPED_TRACE(std::to_string(c.PPI) + (round ? " again" : ""));
      TKwDPIScope scope(buttons[i]);
      EXPECT_EQ(buttons[i]->GetPictures()->GetSourceSize(), (TSize{c.W, c.H}));
      EXPECT_EQ(buttons[i]->GetPictures()->GetSingleWidth(), c.Frame);
    }

  // The store holds the grammar's names only, each variant at its bucket's factor.
  TKwSkinImageList* store = TKwSkinResManagerObj()->GetImageList();
  std::vector<std::string> names;
  for (int i = 0; i < store->GetCount(); ++i) {
    const std::string id = store->GetBitmaps()->GetItems(i)->GetResID();
    if (id.rfind("KwSkinButton", 0) != 0 || id.rfind("KwSkinButton_", 0) == 0) continue;
    names.push_back(id);
    const double f = KwResDPIScaleFactor(GetDPIScaleFromResID(id));
    EXPECT_EQ(store->GetBitmap(i)->GetWidth(), static_cast<int>(340 * f)) << id;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KwSkinButton", "KwSkinButton@DPI150", "KwSkinButton@DPI200"}));
}

TEST_F(DpiVariant, PictureForAnInBetweenScaleIsKeptAndRemadeAfterAChange) {
  TForm* f = MakeForm();
  f->ScaleControlsForDpi(120);
  TKwDPIScope scope(f);
  TBitmap32* first = TKwSkinResManagerObj()->GetImageByName("KwSkinButton", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 425);
  EXPECT_EQ(TKwSkinResManagerObj()->GetImageByName("KwSkinButton", true), first);
  // A new bare picture reaches the 125 % one, in the same object.
  TKwSkinResManager* mgr = TKwSkinResManagerObj();
  TBitmap32 saved;
  saved.Assign(mgr->GetImageByName("KwSkinButton", false));
  TBitmap32 red(340, 27);
  red.Clear(0xFFFF0000);
  mgr->ReplaceRes("KwSkinButton", &red);
  TBitmap32* again = mgr->GetImageByName("KwSkinButton", true);
  mgr->ReplaceRes("KwSkinButton", &saved);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->GetWidth(), 425);
  EXPECT_EQ(again->GetPixel(200, 16), 0xFFFF0000u);
}

}  // namespace
}  // namespace kw::test
