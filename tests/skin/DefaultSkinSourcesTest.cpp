// The editable sources of the default skin: the manifest against the store's binding table,
// the PNG files against the manifest, and the properties the drawing code relies on (opaque
// frames cover, stretched middles are seamless, states differ, alpha is straight).

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The sources sit in the repository beside the tests: <root>/tests/data -> <root>/src/...
const std::filesystem::path kSkinDir =
    std::filesystem::path(KW_TEST_DATA_DIR).parent_path().parent_path() / "src" / "resources" / "skin" / "default";

struct TExpected {
  int Index;
  const char* ResID;
  int Width, Height;
  const char* DrawMode;
  int Frames;
  const char* Layout;
};

// The store's table of the 84 default images.
const TExpected kTable[] = {
    {1, "KwSkinCheckBox", 68, 17, "dmBlend", 4, "across"},
    {2, "KwSkinButton", 340, 27, "dmBlend", 5, "across"},
    {3, "KwSkinRadiobtn", 68, 17, "dmBlend", 4, "across"},
    {4, "KwSkinDropdownMenu", 60, 32, "dmBlend", 4, "across"},
    {5, "KwSkinFlatBtn", 66, 22, "dmBlend", 3, "across"},
    {6, "KwSkinMsgIcon_Error", 40, 40, "dmBlend", 1, "single"},
    {7, "KwSkinMsgIcon_Warn", 40, 40, "dmBlend", 1, "single"},
    {8, "KwSkinMsgIcon_Info", 40, 40, "dmBlend", 1, "single"},
    {9, "KwSkinMsgIcon_OK", 40, 40, "dmBlend", 1, "single"},
    {10, "KwSkinMsgIcon_Question", 40, 40, "dmBlend", 1, "single"},
    {11, "KwSkinBorderHot", 35, 35, "dmOpaque", 1, "single"},
    {12, "KwSkinBorderNormal", 35, 35, "dmOpaque", 1, "single"},
    {13, "KwSkinBtn_close", 117, 19, "dmBlend", 3, "across"},
    {14, "KwSkinBtn_max", 84, 19, "dmBlend", 3, "across"},
    {15, "KwSkinBtn_mini", 84, 19, "dmBlend", 3, "across"},
    {16, "KwSkinBtn_restore", 84, 19, "dmBlend", 3, "across"},
    {17, "KwSkinTips_close", 54, 18, "dmBlend", 3, "across"},
    {18, "KwSkinSlider_dragBackground", 12, 21, "dmBlend", 1, "single"},
    {19, "KwSkinPreview_bkg", 60, 134, "dmBlend", 1, "single"},
    {20, "KwSkinSlider_Aio_light_bkg", 60, 134, "dmBlend", 1, "single"},
    {21, "KwSkinPasswordchar", 6, 6, "dmBlend", 1, "single"},
    {22, "KwSkinKeyboard", 20, 20, "dmBlend", 1, "single"},
    {23, "KwSkinDrop_arrow_hot", 23, 24, "dmBlend", 1, "single"},
    {24, "KwSkinDrop_arrow_normal", 23, 24, "dmBlend", 1, "single"},
    {25, "KwSkinExpand_1", 17, 17, "dmBlend", 1, "single"},
    {26, "KwSkinExpand_2", 17, 17, "dmBlend", 1, "single"},
    {27, "KwSkinCancel_18_Normal", 18, 18, "dmBlend", 1, "single"},
    {28, "KwSkinCancel_18_Hot", 18, 18, "dmBlend", 1, "single"},
    {29, "KwSkinMenu_bk", 182, 59, "dmBlend", 1, "single"},
    {30, "KwSkinMenu_hilight", 22, 22, "dmBlend", 1, "single"},
    {31, "KwSkinMenu_sub_arrow", 21, 11, "dmBlend", 3, "across"},
    {32, "KwSkinMenu_icon_check", 60, 20, "dmBlend", 3, "across"},
    {33, "KwSkinMenu_icon_radio", 60, 20, "dmBlend", 3, "across"},
    {34, "KwSkinTabDown", 10, 35, "dmOpaque", 1, "single"},
    {35, "KwSkinTabHover", 10, 35, "dmBlend", 1, "single"},
    {36, "KwSkinTab_button_normal", 10, 25, "dmBlend", 1, "single"},
    {37, "KwSkinTab_button_hot", 10, 25, "dmBlend", 1, "single"},
    {38, "KwSkinTab_button_down", 10, 25, "dmBlend", 1, "single"},
    {39, "KwSkinBar_base", 102, 13, "dmBlend", 1, "single"},
    {40, "KwSkinBar_cur", 102, 13, "dmBlend", 1, "single"},
    {41, "KwSkinScrollbar_bar_down", 10, 42, "dmBlend", 1, "single"},
    {42, "KwSkinScrollbar_bar_highlight", 10, 42, "dmBlend", 1, "single"},
    {43, "KwSkinScrollbar_bar_normal", 10, 42, "dmBlend", 1, "single"},
    {44, "KwSkinScrollbar_bkg", 10, 62, "dmBlend", 1, "single"},
    {45, "KwSkinScrollbar_arrowdown_normal", 10, 9, "dmBlend", 1, "single"},
    {46, "KwSkinScrollbar_arrowup_normal", 10, 9, "dmBlend", 1, "single"},
    {47, "KwSkinScrollbar_horz_bkg", 34, 10, "dmBlend", 1, "single"},
    {48, "KwSkinScrollbar_horzbar_down", 34, 10, "dmBlend", 1, "single"},
    {49, "KwSkinScrollbar_horzbar_highlight", 34, 10, "dmBlend", 1, "single"},
    {50, "KwSkinScrollbar_horzbar_normal", 34, 10, "dmBlend", 1, "single"},
    {51, "KwSkinScrollbar_arrowleft_normal", 9, 10, "dmBlend", 1, "single"},
    {52, "KwSkinScrollbar_arrowright_normal", 9, 10, "dmBlend", 1, "single"},
    {53, "KwSkinScrollbar_arrowdown_down", 10, 9, "dmBlend", 1, "single"},
    {54, "KwSkinScrollbar_arrowdown_highlight", 10, 9, "dmBlend", 1, "single"},
    {55, "KwSkinScrollbar_arrowleft_down", 9, 10, "dmBlend", 1, "single"},
    {56, "KwSkinScrollbar_arrowleft_highlight", 9, 10, "dmBlend", 1, "single"},
    {57, "KwSkinScrollbar_arrowright_down", 9, 10, "dmBlend", 1, "single"},
    {58, "KwSkinScrollbar_arrowright_highlight", 9, 10, "dmBlend", 1, "single"},
    {59, "KwSkinScrollbar_arrowup_down", 10, 9, "dmBlend", 1, "single"},
    {60, "KwSkinScrollbar_arrowup_highlight", 10, 9, "dmBlend", 1, "single"},
    {61, "KwSkinDrag_flag", 8, 8, "dmBlend", 1, "single"},
    {62, "KwSkinSwitch_on", 102, 17, "dmBlend", 3, "across"},
    {63, "KwSkinSwitch_off", 102, 17, "dmBlend", 3, "across"},
    {64, "KwSkinMini_close_btn", 24, 12, "dmBlend", 2, "across"},
    {65, "KwSkinColor_tabs", 360, 40, "dmBlend", 3, "across"},
    {66, "KwSkinBrower_back", 120, 29, "dmBlend", 4, "across"},
    {67, "KwSkinBrower_front", 120, 29, "dmBlend", 4, "across"},
    {68, "KwSkinBrower_up", 29, 120, "dmBlend", 4, "stacked"},
    {69, "KwSkinBrower_down", 29, 120, "dmBlend", 4, "stacked"},
    {70, "KwSkinSearch_icon", 16, 14, "dmBlend", 1, "single"},
    {71, "KwSkinCalendar_18_N", 25, 16, "dmBlend", 1, "single"},
    {72, "KwSkinCalendar_18_H", 25, 16, "dmBlend", 1, "single"},
    {73, "KwSkinSpin_normal_up", 23, 12, "dmBlend", 1, "single"},
    {74, "KwSkinSpin_highlight_up", 23, 12, "dmBlend", 1, "single"},
    {75, "KwSkinSpin_pushed_up", 23, 12, "dmBlend", 1, "single"},
    {76, "KwSkinSpin_normal_down", 23, 12, "dmBlend", 1, "single"},
    {77, "KwSkinSpin_highlight_down", 23, 12, "dmBlend", 1, "single"},
    {78, "KwSkinSpin_pushed_down", 23, 12, "dmBlend", 1, "single"},
    {79, "KwSkinToolbtn", 87, 29, "dmBlend", 3, "across"},
    {80, "KwSkinCheckedCheckbox_18", 15, 15, "dmBlend", 1, "single"},
    {81, "KwSkinCheckedCheckbox_h_18", 15, 15, "dmBlend", 1, "single"},
    {82, "KwSkinUncheckedCheckbox_18", 15, 15, "dmBlend", 1, "single"},
    {83, "KwSkinUncheckedCheckbox_h_18", 15, 15, "dmBlend", 1, "single"},
    {84, "KwSkinSlides", 160, 69, "dmBlend", 4, "across"},
};

// An image as straight RGBA bytes.
struct TImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
  uint32_t At(int X, int Y) const {
    const uint8_t* P = &Rgba[(size_t(Y) * Width + X) * 4];
    return uint32_t(P[3]) << 24 | uint32_t(P[0]) << 16 | uint32_t(P[1]) << 8 | P[2];
  }
};

// Reads an 8-bit RGBA PNG; anything else is a failure with the reason in Error.
bool ReadRgbaPng(const std::filesystem::path& File, TImage& Out, std::string& Error) {
  png_image Img{};
  Img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&Img, File.c_str())) {
    Error = Img.message;
    return false;
  }
  if (Img.format != PNG_FORMAT_RGBA) {
    png_image_free(&Img);
    Error = "not an 8-bit RGBA PNG";
    return false;
  }
  Out.Width = int(Img.width);
  Out.Height = int(Img.height);
  Out.Rgba.resize(PNG_IMAGE_SIZE(Img));
  if (!png_image_finish_read(&Img, nullptr, Out.Rgba.data(), 0, nullptr)) {
    Error = Img.message;
    return false;
  }
  return true;
}

std::string FileNameOf(const TExpected& E) {
  char Buf[128];
  std::snprintf(Buf, sizeof Buf, "%02d_%s.png", E.Index, E.ResID);
  return Buf;
}

const TExpected& Entry(const std::string& ResID) {
  for (const TExpected& E : kTable)
    if (ResID == E.ResID) return E;
  std::abort();
}

class DefaultSkinSources : public ::testing::Test {
 protected:
  // The image of ResID, read once. A file that is missing, not RGBA or of the wrong size is
  // reported where it is first read and stands in as a transparent image of the right size,
  // so the other checks still run.
  static const TImage& Load(const std::string& ResID) {
    static std::map<std::string, TImage> Cache;
    auto It = Cache.find(ResID);
    if (It != Cache.end()) return It->second;
    const TExpected& E = Entry(ResID);
    TImage Img;
    std::string Error;
    if (!ReadRgbaPng(kSkinDir / FileNameOf(E), Img, Error))
      ADD_FAILURE() << ResID << ": " << Error;
    else if (Img.Width != E.Width || Img.Height != E.Height)
      ADD_FAILURE() << ResID << ": " << Img.Width << " x " << Img.Height << ", want " << E.Width << " x " << E.Height;
    else
      return Cache.emplace(ResID, std::move(Img)).first->second;
    Img.Width = E.Width;
    Img.Height = E.Height;
    Img.Rgba.assign(size_t(E.Width) * E.Height * 4, 0);
    return Cache.emplace(ResID, std::move(Img)).first->second;
  }

  // Frame I of an image cut the way the owners cut it: equal parts by integer division.
  struct TFrameRect {
    int X, Y, W, H;
  };
  static TFrameRect FrameOf(const TExpected& E, int I) {
    if (std::string(E.Layout) == "stacked") return {0, I * (E.Height / E.Frames), E.Width, E.Height / E.Frames};
    return {I * (E.Width / E.Frames), 0, E.Width / E.Frames, E.Height};
  }
};

TEST_F(DefaultSkinSources, ManifestListsTheStoreTableInOrder) {
  std::ifstream In(kSkinDir / "manifest.txt");
  ASSERT_TRUE(In) << "missing manifest.txt";
  std::vector<std::string> Lines;
  for (std::string L; std::getline(In, L);)
    if (!L.empty() && L[0] != '#') Lines.push_back(L);
  ASSERT_EQ(Lines.size(), std::size(kTable));
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TExpected& E = kTable[I];
    std::ostringstream Want;
    Want << E.Index << ' ' << E.ResID << ' ' << E.Width << ' ' << E.Height << ' ' << E.DrawMode << ' ' << E.Frames
         << ' ' << E.Layout;
    EXPECT_EQ(Lines[I], Want.str());
  }
}

TEST_F(DefaultSkinSources, EveryImageIsAnRgbaPngOfItsSize) {
  size_t PngCount = 0;
  for (const auto& F : std::filesystem::directory_iterator(kSkinDir))
    if (F.path().extension() == ".png") ++PngCount;
  EXPECT_EQ(PngCount, std::size(kTable)) << "stray or missing PNG files";
  for (const TExpected& E : kTable) Load(E.ResID);  // reports bad files and sizes
}

TEST_F(DefaultSkinSources, OpaqueImagesCoverEveryPixel) {
  for (const TExpected& E : kTable) {
    if (std::string(E.DrawMode) != "dmOpaque") continue;
    const TImage& Img = Load(E.ResID);
    int SeeThrough = 0;
    for (int Y = 0; Y < Img.Height; ++Y)
      for (int X = 0; X < Img.Width; ++X) SeeThrough += (Img.At(X, Y) >> 24) != 255;
    EXPECT_EQ(SeeThrough, 0) << E.ResID;
  }
}

// How an owner stretches the image, and so which band must not change along which axis.
enum TStretch {
  stThirds,        // nine-block at the thirds of each frame: both middle thirds
  stThirdsAcross,  // the same, only ever at the image's own height: the middle columns
  stVertPieces,    // three stacked pieces of H div 3, middle one stretched
  stHorzPieces,    // three pieces of Round(W / 3), middle one stretched
  stHorzCaps6,     // 6 px caps kept, everything between stretched
};

struct TStretchCase {
  const char* ResID;
  TStretch How;
};

const TStretchCase kStretched[] = {
    {"KwSkinButton", stThirds},
    {"KwSkinFlatBtn", stThirds},
    {"KwSkinToolbtn", stThirds},
    {"KwSkinBorderHot", stThirds},
    {"KwSkinBorderNormal", stThirds},
    {"KwSkinPreview_bkg", stThirds},
    {"KwSkinSlider_Aio_light_bkg", stThirds},
    {"KwSkinMenu_bk", stThirds},
    {"KwSkinMenu_hilight", stThirds},
    {"KwSkinTabDown", stThirds},
    {"KwSkinTabHover", stThirds},
    {"KwSkinTab_button_normal", stThirds},
    {"KwSkinTab_button_hot", stThirds},
    {"KwSkinTab_button_down", stThirds},
    {"KwSkinColor_tabs", stThirds},
    {"KwSkinBar_base", stThirdsAcross},
    {"KwSkinBar_cur", stHorzCaps6},
    {"KwSkinScrollbar_bkg", stVertPieces},
    {"KwSkinScrollbar_bar_normal", stVertPieces},
    {"KwSkinScrollbar_bar_highlight", stVertPieces},
    {"KwSkinScrollbar_bar_down", stVertPieces},
    {"KwSkinScrollbar_horz_bkg", stHorzPieces},
    {"KwSkinScrollbar_horzbar_normal", stHorzPieces},
    {"KwSkinScrollbar_horzbar_highlight", stHorzPieces},
    {"KwSkinScrollbar_horzbar_down", stHorzPieces},
};

// Columns [X0, X1) of the frame hold the same pixels on every row (so do rows [Y0, Y1)).
int ColumnsDiffering(const TImage& Img, int Fx, int Fy, int H, int X0, int X1) {
  int Bad = 0;
  for (int X = X0 + 1; X < X1; ++X)
    for (int Y = 0; Y < H; ++Y) Bad += Img.At(Fx + X, Fy + Y) != Img.At(Fx + X0, Fy + Y);
  return Bad;
}
int RowsDiffering(const TImage& Img, int Fx, int Fy, int W, int Y0, int Y1) {
  int Bad = 0;
  for (int Y = Y0 + 1; Y < Y1; ++Y)
    for (int X = 0; X < W; ++X) Bad += Img.At(Fx + X, Fy + Y) != Img.At(Fx + X, Fy + Y0);
  return Bad;
}

TEST_F(DefaultSkinSources, StretchedMiddlesAreUniformSoNoSeamShows) {
  for (const TStretchCase& Case : kStretched) {
    const TExpected& E = Entry(Case.ResID);
    const TImage& Img = Load(Case.ResID);
    for (int I = 0; I < E.Frames; ++I) {
      const TFrameRect F = FrameOf(E, I);
      const int W3 = std::max(1, F.W / 3), H3 = std::max(1, F.H / 3);
      const int A = int(std::lrint(F.W / 3.0));  // rounds halves to even
      int Bad = 0;
      switch (Case.How) {
        case stThirds:
          Bad = ColumnsDiffering(Img, F.X, F.Y, F.H, W3, 2 * W3) + RowsDiffering(Img, F.X, F.Y, F.W, H3, 2 * H3);
          break;
        case stThirdsAcross: Bad = ColumnsDiffering(Img, F.X, F.Y, F.H, W3, 2 * W3); break;
        case stVertPieces: Bad = RowsDiffering(Img, F.X, F.Y, F.W, H3, 2 * H3); break;
        case stHorzPieces: Bad = ColumnsDiffering(Img, F.X, F.Y, F.H, A, 2 * A); break;
        case stHorzCaps6: Bad = ColumnsDiffering(Img, F.X, F.Y, F.H, 6, F.W - 6); break;
      }
      EXPECT_EQ(Bad, 0) << Case.ResID << " frame " << I;
    }
  }
}

// Frames or images that show different states of one control, compared on the backgrounds
// they are shown on. Six pixels' worth of visible change is the bar, except for the tiny menu
// glyphs: their hot frame always sits on the menu highlight, which tells it apart.
enum TBackdrop : unsigned { bdLight = 1, bdDark = 2, bdBoth = 3 };

struct TStateGroup {
  std::vector<const char*> ResIDs;  // one image: its frames are the states
  unsigned Backdrops = bdBoth;
  double MinPixels = 6;
};

const TStateGroup kStates[] = {
    {{"KwSkinCheckBox"}},
    {{"KwSkinButton"}},
    {{"KwSkinRadiobtn"}},
    {{"KwSkinDropdownMenu"}, bdLight},  // drawn on light buttons and panels
    {{"KwSkinFlatBtn"}},
    {{"KwSkinBtn_close"}, bdDark},    // title band glyphs
    {{"KwSkinBtn_max"}, bdDark},      // title band glyphs
    {{"KwSkinBtn_mini"}, bdDark},     // title band glyphs
    {{"KwSkinBtn_restore"}, bdDark},  // title band glyphs
    {{"KwSkinTips_close"}, bdDark},   // title band glyphs
    {{"KwSkinMenu_sub_arrow"}, bdBoth, 2.5},
    {{"KwSkinMenu_icon_check"}, bdBoth, 2.5},
    {{"KwSkinMenu_icon_radio"}, bdBoth, 2.5},
    {{"KwSkinSwitch_on"}},
    {{"KwSkinSwitch_off"}},
    {{"KwSkinMini_close_btn"}},
    {{"KwSkinColor_tabs"}},
    {{"KwSkinBrower_back"}, bdLight},   // drawn on light buttons and panels
    {{"KwSkinBrower_front"}, bdLight},  // drawn on light buttons and panels
    {{"KwSkinBrower_up"}, bdLight},     // drawn on light buttons and panels
    {{"KwSkinBrower_down"}, bdLight},   // drawn on light buttons and panels
    {{"KwSkinToolbtn"}},
    {{"KwSkinSlides"}},
    {{"KwSkinBorderHot", "KwSkinBorderNormal"}},
    {{"KwSkinDrop_arrow_hot", "KwSkinDrop_arrow_normal"}},
    {{"KwSkinExpand_1", "KwSkinExpand_2"}},
    {{"KwSkinCancel_18_Normal", "KwSkinCancel_18_Hot"}},
    {{"KwSkinTab_button_normal", "KwSkinTab_button_hot", "KwSkinTab_button_down"}},
    {{"KwSkinScrollbar_bar_normal", "KwSkinScrollbar_bar_highlight", "KwSkinScrollbar_bar_down"}},
    {{"KwSkinScrollbar_horzbar_normal", "KwSkinScrollbar_horzbar_highlight", "KwSkinScrollbar_horzbar_down"}},
    {{"KwSkinScrollbar_arrowup_normal", "KwSkinScrollbar_arrowup_highlight", "KwSkinScrollbar_arrowup_down"}},
    {{"KwSkinScrollbar_arrowdown_normal", "KwSkinScrollbar_arrowdown_highlight", "KwSkinScrollbar_arrowdown_down"}},
    {{"KwSkinScrollbar_arrowleft_normal", "KwSkinScrollbar_arrowleft_highlight", "KwSkinScrollbar_arrowleft_down"}},
    {{"KwSkinScrollbar_arrowright_normal", "KwSkinScrollbar_arrowright_highlight", "KwSkinScrollbar_arrowright_down"}},
    {{"KwSkinCalendar_18_N", "KwSkinCalendar_18_H"}},
    {{"KwSkinSpin_normal_up", "KwSkinSpin_highlight_up", "KwSkinSpin_pushed_up"}},
    {{"KwSkinSpin_normal_down", "KwSkinSpin_highlight_down", "KwSkinSpin_pushed_down"}},
    {{"KwSkinCheckedCheckbox_18", "KwSkinCheckedCheckbox_h_18", "KwSkinUncheckedCheckbox_18",
      "KwSkinUncheckedCheckbox_h_18"}},
};

struct TView {
  const TImage* Img;
  int X, Y, W, H;
};

// Difference seen when both are composited over Bg, in units of fully changed pixels.
double VisibleDifference(const TView& A, const TView& B, uint32_t Bg) {
  double Sum = 0;
  for (int Y = 0; Y < A.H; ++Y)
    for (int X = 0; X < A.W; ++X) {
      const uint32_t Pa = A.Img->At(A.X + X, A.Y + Y), Pb = B.Img->At(B.X + X, B.Y + Y);
      int Worst = 0;
      for (int Shift : {16, 8, 0}) {
        auto Over = [&](uint32_t P) {
          const int Al = int(P >> 24), C = int((P >> Shift) & 0xFF), D = int((Bg >> Shift) & 0xFF);
          return (C * Al + D * (255 - Al)) / 255;
        };
        Worst = std::max(Worst, std::abs(Over(Pa) - Over(Pb)));
      }
      Sum += Worst / 255.0;
    }
  return Sum;
}

TEST_F(DefaultSkinSources, StatesOfOneControlAreToldApartOnLightAndDark) {
  for (const TStateGroup& G : kStates) {
    std::vector<std::pair<std::string, TView>> Views;
    for (const char* Id : G.ResIDs) {
      const TExpected& E = Entry(Id);
      const TImage& Img = Load(Id);
      for (int I = 0; I < E.Frames; ++I) {
        const TFrameRect F = FrameOf(E, I);
        Views.push_back({std::string(Id) + "#" + std::to_string(I), {&Img, F.X, F.Y, F.W, F.H}});
      }
    }
    for (size_t I = 0; I < Views.size(); ++I)
      for (size_t K = I + 1; K < Views.size(); ++K)
        for (uint32_t Bg : {0xFFFFFFFFu, 0xFF2B3A55u}) {
          if (!(G.Backdrops & (Bg == 0xFFFFFFFFu ? bdLight : bdDark))) continue;
          EXPECT_GE(VisibleDifference(Views[I].second, Views[K].second, Bg), G.MinPixels)
              << Views[I].first << " vs " << Views[K].first << " on " << std::hex << Bg;
        }
  }
}

// Translucent fills keep their full colour in the file: premultiplied output would darken them.
struct TTranslucentProbe {
  const char* ResID;
  int X, Y;
  uint32_t Rgb;  // the colour the fill is made of
};

const TTranslucentProbe kTranslucent[] = {
    {"KwSkinMenu_hilight", 11, 11, 0x2F6FED},
    {"KwSkinFlatBtn", 33, 11, 0x2F6FED},
    {"KwSkinSlides", 100, 12, 0x10141A},
};

TEST_F(DefaultSkinSources, TranslucentFillsAreStoredWithStraightAlpha) {
  for (const TTranslucentProbe& P : kTranslucent) {
    const uint32_t Px = Load(P.ResID).At(P.X, P.Y);
    const int A = int(Px >> 24);
    EXPECT_GT(A, 0) << P.ResID;
    EXPECT_LT(A, 255) << P.ResID;
    // Eight bits of coverage cannot carry the colour more finely than 255 / A.
    const int Tolerance = 255 / std::max(A, 1) + 1;
    for (int Shift : {16, 8, 0})
      EXPECT_NEAR(int((Px >> Shift) & 0xFF), int((P.Rgb >> Shift) & 0xFF), Tolerance)
          << P.ResID << " channel " << Shift;
  }
}

}  // namespace
