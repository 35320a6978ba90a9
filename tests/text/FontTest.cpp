// TFont: points and pixels at a resolution, change notification, assignment; the engine's
// family mapping and metrics.
#include <gtest/gtest.h>

#include "platform/rtl/Math.h"
#include "platform/text/DrawText.h"
#include "platform/text/Font.h"
#include "platform/text/FontEngine.h"

namespace kw {
namespace {

// The height is -MulDiv(size, ppi, 72), rounded. 8 points at 96 ppi gives 10.67, stored as -11,
// and 9 points at 144 ppi gives -18. Setting the resolution before or after the size gives the
// same height.
TEST(Font, PointsAndPixelsFollowTheResolution) {
  struct {
    int Ppi, Size, Height;
  } cases[] = {
      {96, 8, -11}, {96, 9, -12}, {96, 10, -13}, {96, 12, -16}, {120, 9, -15}, {144, 9, -18}, {192, 9, -24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ppi);
    TFont f;
    f.SetPixelsPerInch(c.Ppi);
    f.SetSize(c.Size);
    EXPECT_EQ(f.GetHeight(), c.Height);
    EXPECT_EQ(f.GetSize(), c.Size);
    // Moving the font to another resolution keeps its size in points.
    TFont g;
    g.SetSize(c.Size);
    g.SetPixelsPerInch(c.Ppi);
    EXPECT_EQ(g.GetHeight(), c.Height);
    TFont h;
    h.Assign(&f);
    EXPECT_EQ(h.GetSize(), c.Size);
    // Assigning to a font at the default resolution copies the size in points and recomputes the
    // height at 96 ppi.
    EXPECT_EQ(h.GetHeight(), -MulDiv(c.Size, 96, 72));
  }
}

// OnChange fires only when a value really changes. 12 points at 96 ppi is 16 pixels, so
// SetHeight(-16) is no change. Style sets compare regardless of order, and a resolution of 0 is
// ignored.
TEST(Font, NotifiesOncePerRealChange) {
  TFont f;
  int changes = 0;
  f.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &f);
    ++changes;
  });
  const auto step = [&](auto&& Apply, int Expected) {
    Apply();
    EXPECT_EQ(changes, Expected);
  };
  step([&] { f.SetName("Arial"); }, 1);
  step([&] { f.SetName("Arial"); }, 1);
  step([&] { f.SetSize(12); }, 2);
  step([&] { f.SetHeight(-16); }, 2);  // the same as 12 pt
  step([&] { f.SetStyle({fsBold, fsItalic}); }, 3);
  step([&] { f.SetStyle({fsItalic, fsBold}); }, 3);
  step([&] { f.SetColor(clRed); }, 4);
  step([&] { f.SetCharset(GB2312_CHARSET); }, 5);
  step([&] { f.SetPitch(fpFixed); }, 6);
  step([&] { f.SetQuality(fqNonAntialiased); }, 7);
  step([&] { f.SetPixelsPerInch(96); }, 7);
  step([&] { f.SetPixelsPerInch(0); }, 7);  // ignored
  TFont src;
  // Assign counts as one change even though it copies several properties at once.
  step([&] { f.Assign(&src); }, 8);
  EXPECT_EQ(f.GetName(), src.GetName());
  EXPECT_EQ(f.GetStyle(), src.GetStyle());
  EXPECT_EQ(f.GetColor(), src.GetColor());
  EXPECT_EQ(f.GetQuality(), src.GetQuality());
}

// Assigning from a type other than TFont throws EConvertError naming both classes.
TEST(Font, AssignFromAnotherKindFails) {
  TFont f;
  TPersistent other;
  try {
    f.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TFont");
  }
}

// A TColor stores 0x00BBGGRR and Color32FromColor returns opaque 0xAARRGGBB, so 0x00332211 becomes
// 0xFF112233. An unknown system colour index resolves to 0.
TEST(Font, ColoursResolveSystemColours) {
  EXPECT_EQ(Color32FromColor(clRed), 0xFFFF0000u);
  EXPECT_EQ(Color32FromColor(0x00332211), 0xFF112233u);
  EXPECT_EQ(Color32FromColor(clWindowText), 0xFF000000u);
  EXPECT_EQ(ColorToRGB(clSystemColor | 5), 0xFFFFFF);  // window background
  EXPECT_EQ(ColorToRGB(clSystemColor | 200), 0);       // unknown index
}

// Names are matched after trimming and case-insensitively. An empty name falls back to the default
// sans face, the Chinese names map to the WenQuanYi face, and an installed name maps to itself.
// The resolved primary file must come from the matching family.
TEST(FontEngine, MapsFormFamilyNamesToInstalledOnes) {
  struct {
    const char* Name;
    const char* Family;
  } cases[] = {
      {"Tahoma", "DejaVu Sans"},
      {"Arial", "DejaVu Sans"},
      {"Segoe UI", "DejaVu Sans"},
      {"MS Sans Serif", "DejaVu Sans"},
      {"  tahoma ", "DejaVu Sans"},
      {"", "DejaVu Sans"},
      {"Microsoft YaHei", "WenQuanYi Micro Hei"},
      {"SimSun", "WenQuanYi Micro Hei"},
      {"SimHei", "WenQuanYi Micro Hei"},
      {"\xE5\xAE\x8B\xE4\xBD\x93", "WenQuanYi Micro Hei"},
      {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "WenQuanYi Micro Hei"},
      {"DejaVu Serif", "DejaVu Serif"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontEngine().MapFamily(c.Name), c.Family) << c.Name;
    TFont f;
    f.SetName(c.Name);
    EXPECT_EQ(FontEngine().Resolve(f).Family, c.Family);
    EXPECT_NE(
        FontEngine().Resolve(f).Primary->Path.find(std::string(c.Family).find("WenQuanYi") == 0 ? "wqy" : "DejaVu"),
        std::string::npos)
        << FontEngine().Resolve(f).Primary->Path;
  }
}

// A negative height requests the em height, which must match exactly. A positive height requests
// the cell height, allowed to differ by 1.
TEST(FontEngine, MetricsMatchTheRequestedHeight) {
  struct {
    const char* Name;
    int Height;
  } cases[] = {{"Tahoma", -11}, {"Tahoma", -12},          {"Tahoma", -16},        {"Tahoma", 13},
               {"Tahoma", 20},  {"Microsoft YaHei", -12}, {"Microsoft YaHei", 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Height));
    TFont f;
    f.SetName(c.Name);
    f.SetHeight(c.Height);
    const TFontMetrics m = GetFontMetrics(f);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    if (c.Height < 0)
      EXPECT_EQ(m.Height - m.InternalLeading, -c.Height);  // em height
    else
      EXPECT_NEAR(m.Height, c.Height, 1);  // cell height
    EXPECT_GT(m.Ascent, m.Descent);
    EXPECT_GT(m.AveCharWidth, 0);
    EXPECT_GE(m.MaxCharWidth, m.AveCharWidth);
    EXPECT_EQ(TextHeight(f, "x"), m.Height);
  }
}

// At 192 ppi, width and line height double within a few pixels.
TEST(FontEngine, HigherResolutionScalesText) {
  TFont a, b;
  a.SetSize(9);
  b.SetPixelsPerInch(192);
  b.SetSize(9);
  EXPECT_NEAR(TextWidth(b, "Scaled caption"), 2 * TextWidth(a, "Scaled caption"), 3);
  EXPECT_NEAR(GetFontMetrics(b).Height, 2 * GetFontMetrics(a).Height, 2);
}

// Going back to 8 points gives the first width again, so each resolve follows the current size.
TEST(FontEngine, ResolvesAgainAfterAChange) {
  TFont f;
  const int w = TextWidth(f, "Width");
  f.SetSize(20);
  EXPECT_GT(TextWidth(f, "Width"), w);
  f.SetSize(8);
  EXPECT_EQ(TextWidth(f, "Width"), w);
}

}  // namespace
}  // namespace kw
