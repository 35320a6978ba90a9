// Image lists: strips split into images, PNG input, greyed drawing, bounds and change links.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace kw::test {
namespace {

// A row of W x H images, one flat colour each.
std::unique_ptr<TBitmap32> MakeStrip(int W, int H, std::initializer_list<TColor32> Colors) {
  // The strip is W times the number of colours wide, and image i fills columns i*W to i*W+W-1.
  // Worked: W = 4 with three colours gives a width of 12, with the second colour in columns 4 to
  // 7.
  auto p = std::make_unique<TBitmap32>(W * static_cast<int>(Colors.size()), H);
  TBitmap32& b = *p;
  int i = 0;
  for (TColor32 c : Colors) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) b.SetPixel(i * W + x, y, c);
    ++i;
  }
  return p;
}

TEST(ImageList, StripSplitsIntoImages) {
  TImageList il(nullptr);
  il.SetWidth(4);
  il.SetHeight(4);
  // Add returns the index of the first image it added: the three-image strip starts at 0, so the
  // next strip starts at 3.
  EXPECT_EQ(il.Add(*MakeStrip(4, 4, {0xFFFF0000, 0xFF00FF00, 0x800000FF})), 0);
  EXPECT_EQ(il.Add(*MakeStrip(4, 4, {0xFF123456})), 3);
  ASSERT_EQ(il.GetCount(), 4);
  TBitmap32 out;
  il.GetBitmap(1, out);
  EXPECT_EQ(out.GetWidth(), 4);
  EXPECT_EQ(out.GetPixel(3, 3), 0xFF00FF00u);
  il.GetBitmap(3, out);
  EXPECT_EQ(out.GetPixel(0, 0), 0xFF123456u);
  // Deleting an image shifts the later ones down, so index 0 now holds the former green image 1.
  il.Delete(0);
  il.GetBitmap(0, out);
  EXPECT_EQ(out.GetPixel(0, 0), 0xFF00FF00u);
}

TEST(ImageList, BadIndexRaisesForAccessAndIsIgnoredForDrawing) {
  TImageList il(nullptr);
  il.Add(*MakeStrip(16, 16, {0xFFFFFFFF}));
  TBitmap32 out;
  // For a one-image list, -1, 1 and 1000 are all out of range. Access throws EListError, while
  // Draw silently leaves the black target unchanged.
  for (int bad : {-1, 1, 1000}) {
    EXPECT_THROW(il.GetBitmap(bad, out), EListError) << bad;
    EXPECT_THROW(il.Delete(bad), EListError) << bad;
    TBitmap32 dst(16, 16);
    dst.Clear(0xFF000000);
    il.Draw(dst, 0, 0, bad);
    EXPECT_EQ(dst.GetPixel(5, 5), 0xFF000000u);
  }
}

TEST(ImageList, AddsPngImages) {
  TPngImage src;
  src.Image().Assign(MakeStrip(16, 16, {0x80FF0000, 0xFF0000FF}).get());
  TMemoryStream ms;
  // The PNG is saved to memory and rewound, so the loaded copy starts from the first byte of the
  // saved data.
  src.SaveToStream(ms);
  ms.SetPosition(0);
  TPngImage png;
  png.LoadFromStream(ms);
  TImageList il(nullptr);
  il.Add(&png);
  ASSERT_EQ(il.GetCount(), 2);
  // The top byte of the pixel is the alpha channel, and its 0x80 survives the PNG round trip.
  EXPECT_EQ(il.GetImage(0).GetPixel(0, 0) >> 24, 0x80u);  // alpha kept
  EXPECT_EQ(il.GetImage(1).GetPixel(0, 0), 0xFF0000FFu);
}

TEST(ImageList, DrawsEnabledAndGreyed) {
  TImageList il(nullptr);
  il.SetWidth(2);
  il.SetHeight(2);
  il.Add(*MakeStrip(2, 2, {0xFFFF0000}));
  struct {
    bool Enabled;
    bool Grey;
  } cases[] = {{true, false}, {false, true}};
  for (auto& c : cases) {
    TBitmap32 dst(4, 4);
    dst.Clear(0xFFFFFFFF);
    // Drawing at (1,1) covers pixels 1 to 2 in each direction, so (0,0) and (3,3) lie outside the
    // image.
    il.Draw(dst, 1, 1, 0, c.Enabled);
    const TColor32 p = dst.GetPixel(1, 1);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // A greyed pixel has equal red, green and blue and, over white, comes out brighter than 128.
    if (c.Grey) {
      EXPECT_EQ(r, g);
      EXPECT_EQ(g, b);
      EXPECT_GT(r, 128);  // lighter than the red's luminance, over white
    } else {
      EXPECT_EQ(p, 0xFFFF0000u);
    }
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFFFFFFu);  // outside the image untouched
    EXPECT_EQ(dst.GetPixel(3, 3), 0xFFFFFFFFu);
  }
  // Opaque black greys to alpha 0x7F with 0x80 in each colour channel.
  EXPECT_EQ(GreyedPixel(0xFF000000), 0x7F808080u);
}

TEST(ImageList, ChangeLinksHearChangesOncePerUpdate) {
  TImageList il(nullptr);
  int a = 0, b = 0;
  TChangeLink la, lb;
  la.SetOnChange([&](TObject*) { ++a; });
  lb.SetOnChange([&](TObject*) { ++b; });
  il.RegisterChanges(&la);
  il.RegisterChanges(&lb);
  il.Add(*MakeStrip(16, 16, {0xFF000000}));
  EXPECT_EQ(a, 1);
  // Between BeginUpdate and EndUpdate, the Add and the Clear produce no notifications; EndUpdate
  // then sends a single one.
  il.BeginUpdate();
  il.Add(*MakeStrip(16, 16, {0xFF000000}));
  il.Clear();
  EXPECT_EQ(a, 1);
  il.EndUpdate();
  EXPECT_EQ(a, 2);
  il.UnRegisterChanges(&lb);
  il.Add(*MakeStrip(16, 16, {0xFF000000}));
  EXPECT_EQ(a, 3);
  // After lb is unregistered, b stays at 2 while a keeps counting.
  EXPECT_EQ(b, 2);
  il.SetWidth(8);  // size change empties the list
  EXPECT_EQ(il.GetCount(), 0);
}

TEST(ImageList, LinkAndListMayDieInEitherOrder) {
  auto il = std::make_unique<TImageList>(nullptr);
  auto link = std::make_unique<TChangeLink>();
  il->RegisterChanges(link.get());
  // Destroying the list clears the registered link's sender.
  il.reset();
  EXPECT_EQ(link->GetSender(), nullptr);
  il = std::make_unique<TImageList>(nullptr);
  il->RegisterChanges(link.get());
  // Destroying a registered link must remove it from the list, so the later Add never calls into
  // freed memory.
  link.reset();
  il->Add(*MakeStrip(16, 16, {0xFF000000}));  // no dangling link is called
}

}  // namespace
}  // namespace kw::test
