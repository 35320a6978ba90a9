// Change notification and copying of the small settings objects, and the image array helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/resources/uKwLocateObj.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {
namespace {

// Counts notifications with the sender they came with.
struct TCounter {
  // Count goes up once per notification; Sender keeps only the sender of the latest one.
  int Count = 0;
  TObject* Sender = nullptr;
  // The returned handler captures this, so the counter must outlive any object it is attached to;
  // each test keeps both in the same scope.
  TNotifyEvent Handler() {
    return [this](TObject* S) {
      ++Count;
      Sender = S;
    };
  }
};

// One row: a setter applied twice with the same value notifies once.
template <typename T>
struct TSetterCase {
  // Name labels a failing expectation; Set applies one fixed value to the object.
  const char* Name;
  std::function<void(T&)> Set;
};

// Each case gets a fresh object and a fresh counter, so one row's notifications never leak into
// the next. The first Set must notify, which needs a value that differs from the default. The
// repeated Set must stay silent, which leaves a count of exactly 1. Hook attaches the handler,
// because the types name their event setter either SetOnChanged or SetOnChange.
template <typename T, typename Hook>
void ExpectNotifiesOnceOnChange(const std::vector<TSetterCase<T>>& Cases, Hook SetHandler) {
  for (const auto& C : Cases) {
    T Obj;
    TCounter N;
    SetHandler(Obj, N.Handler());
    C.Set(Obj);
    C.Set(Obj);
    EXPECT_EQ(N.Count, 1) << C.Name;
    EXPECT_EQ(N.Sender, &Obj) << C.Name;
  }
}

// Each row picks a value that differs from that type's default, for example a blur radius of 4, a
// caption offset of -2 and a space size that becomes inactive.
TEST(SettingsObjects, SettersNotifyOnlyWhenTheValueChanges) {
  ExpectNotifiesOnceOnChange<TKwLightClass>({{"Color", [](TKwLightClass& O) { O.SetColor(clRed); }},
                                             {"Active", [](TKwLightClass& O) { O.SetActive(true); }},
                                             {"BlurRadius", [](TKwLightClass& O) { O.SetBlurRadius(4); }}},
                                            [](TKwLightClass& O, TNotifyEvent H) { O.SetOnChanged(H); });
  ExpectNotifiesOnceOnChange<TKwTextObj>(
      {{"Text", [](TKwTextObj& O) { O.SetText("x"); }}, {"Visible", [](TKwTextObj& O) { O.SetVisible(false); }}},
      [](TKwTextObj& O, TNotifyEvent H) { O.SetOnChanged(H); });
  ExpectNotifiesOnceOnChange<TKwCaption>(
      {{"OffsetX", [](TKwCaption& O) { O.SetOffsetX(3); }}, {"OffsetY", [](TKwCaption& O) { O.SetOffsetY(-2); }}},
      [](TKwCaption& O, TNotifyEvent H) { O.SetOnChanged(H); });
  ExpectNotifiesOnceOnChange<TKwOffset>(
      {{"X", [](TKwOffset& O) { O.SetX(5); }}, {"Y", [](TKwOffset& O) { O.SetY(7); }}},
      [](TKwOffset& O, TNotifyEvent H) { O.SetOnChanged(H); });
  ExpectNotifiesOnceOnChange<TKwLocateObj>({{"Align", [](TKwLocateObj& O) { O.SetAlign(agRight); }},
                                            {"X", [](TKwLocateObj& O) { O.SetX(1); }},
                                            {"Y", [](TKwLocateObj& O) { O.SetY(1); }}},
                                           [](TKwLocateObj& O, TNotifyEvent H) { O.SetOnChange(H); });
  ExpectNotifiesOnceOnChange<TKwSpaceSize>({{"Left", [](TKwSpaceSize& O) { O.SetLeft(4); }},
                                            {"Top", [](TKwSpaceSize& O) { O.SetTop(6); }},
                                            {"Right", [](TKwSpaceSize& O) { O.SetRight(4); }},
                                            {"Bottom", [](TKwSpaceSize& O) { O.SetBottom(6); }},
                                            {"Active", [](TKwSpaceSize& O) { O.SetActive(false); }}},
                                           [](TKwSpaceSize& O, TNotifyEvent H) { O.SetOnChange(H); });
}

// Dst keeps a blur radius of 1 while Src holds 9. Active and Color each change once, which gives
// the expected count of 2.
TEST(SettingsObjects, LightAssignCopiesSwitchAndColourButNotRadius) {
  TKwLightClass Src, Dst;
  Src.SetActive(true);
  Src.SetColor(clBlue);
  Src.SetBlurRadius(9);
  TCounter N;
  Dst.SetOnChanged(N.Handler());
  Dst.Assign(&Src);
  EXPECT_TRUE(Dst.GetActive());
  EXPECT_EQ(Dst.GetColor(), clBlue);
  EXPECT_EQ(Dst.GetBlurRadius(), 1);
  EXPECT_EQ(N.Count, 2);  // through the setters, one change each
  // A source that is not a light is refused with EConvertError rather than being ignored.
  TKwOffset NotALight;
  EXPECT_THROW(Dst.Assign(&NotALight), EConvertError);
}

// The light has its own handler; changing it does not fire the text object's handler.
TEST(SettingsObjects, LightChangesAreNotForwardedToTheTextObject) {
  TKwTextObj T;
  TCounter Text, Light;
  T.SetOnChanged(Text.Handler());
  T.GetLight()->SetOnChanged(Light.Handler());
  T.GetLight()->SetActive(true);
  EXPECT_EQ(Light.Count, 1);
  EXPECT_EQ(Text.Count, 0);
}

// Giving SetFont a font equal to the current one still notifies at least once. After that,
// changing the size of the caption's own font notifies again, with the caption as sender.
TEST(SettingsObjects, CaptionFontAssignmentAlwaysNotifiesAndFontChangesReachTheCaption) {
  TKwCaption C;
  TCounter N;
  C.SetOnChanged(N.Handler());
  TFont Same;
  Same.Assign(C.GetFont());
  C.SetFont(&Same);
  EXPECT_GE(N.Count, 1);
  const int Before = N.Count;
  C.GetFont()->SetSize(C.GetFont()->GetSize() + 3);
  EXPECT_GT(N.Count, Before);
  EXPECT_EQ(N.Sender, &C);
}

// Text, visibility, light and font are copied, but the offsets stay at 0 even though Src has an X
// offset of 5.
TEST(SettingsObjects, CaptionAssignCopiesTextLightFontButNotOffsets) {
  TKwCaption Src, Dst;
  Src.SetText("Title");
  Src.SetVisible(false);
  Src.GetLight()->SetActive(true);
  Src.SetOffsetX(5);
  Src.GetFont()->SetSize(21);
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.GetText(), "Title");
  EXPECT_FALSE(Dst.GetVisible());
  EXPECT_TRUE(Dst.GetLight()->GetActive());
  EXPECT_EQ(Dst.GetFont()->GetSize(), 21);
  EXPECT_EQ(Dst.GetOffsetX(), 0);
  // A plain text object copies into a caption without touching its font.
  TKwTextObj Plain;
  // Assigning a plain TKwTextObj copies its text, while the font keeps the size 21 from the
  // previous assign.
  Plain.SetText("Plain");
  Dst.Assign(&Plain);
  EXPECT_EQ(Dst.GetText(), "Plain");
  EXPECT_EQ(Dst.GetFont()->GetSize(), 21);
}

// All three of X, Y and alignment are copied, with non-default values so that a missed copy shows.
TEST(SettingsObjects, LocateObjAssignCopiesPositionAndAlignment) {
  TKwLocateObj Src, Dst;
  Src.SetX(3);
  Src.SetY(4);
  Src.SetAlign(agRight);
  Dst.Assign(&Src);
  EXPECT_EQ(Dst.GetX(), 3);
  EXPECT_EQ(Dst.GetY(), 4);
  EXPECT_EQ(Dst.GetAlign(), agRight);
}

// The dynamic array holds a null entry between two images and still ends up empty; in the 9-block,
// every cell is null afterwards, whether it was set or not.
TEST(ImageArrays, FreeHelpersEmptyArraysHoldingGaps) {
  TDynKwSkinImage A;
  A.push_back(std::make_unique<TKwSkinImage>(2, 2));
  A.push_back(nullptr);
  A.push_back(std::make_unique<TKwSkinImage>(1, 1));
  FreeDynImg(A);
  EXPECT_TRUE(A.empty());
  TImgArray9Block B;
  B[1][2] = std::make_unique<TKwSkinImage>(3, 3);
  FreeArray9BlockImg(B);
  for (auto& Col : B)
    for (auto& Cell : Col) EXPECT_EQ(Cell, nullptr);
}

// From the word 0x80112233, TkwColorRec reads A as the top byte 0x80, R as 0x11 and B as 0x33.
// LoWord is 0x8011.
TEST(ColorOverlays, ByteNamesFollowEachWordsLayout) {
  TkwColorRec Pixel(0x80112233);
  EXPECT_EQ(Pixel.A(), 0x80);
  EXPECT_EQ(Pixel.R(), 0x11);
  EXPECT_EQ(Pixel.B(), 0x33);
  EXPECT_EQ(Pixel.HiWord(), 0x2233);  // the word at byte 0
  EXPECT_EQ(Pixel.LoWord(), 0x8011);
  // The Bor overlay swaps R and B: R reads 0x33. SetR(0xAA) replaces the lowest byte, which gives
  // 0x001122AA.
  TkwColorRecBor Platform(0x00112233);
  EXPECT_EQ(Platform.R(), 0x33);
  EXPECT_EQ(Platform.B(), 0x11);
  Platform.SetR(0xAA);
  EXPECT_EQ(Platform.Color, 0x001122AAu);
}

}  // namespace
}  // namespace kw
