#pragma once
// The vocabulary every skin unit shares: the skin image, resource identifiers, colour
// overlays, the published enumerations and sets, small settings objects with change
// notification, list records, constants and the process-wide globals.
//
//   images ............ TKwSkinImage, TDynKwSkinImage, TImgArray9Block, Free* helpers
//   colours ........... TkwColor, TkwColorRec, TkwColorRecBor
//   enumerations ...... TEllipsisPosition ... TKwColorBoxStyles, KwEllipsis
//   settings objects .. TKwLightClass, TKwTextObj, TKwCaption, TKwOffset
//   records ........... TKwCBButtonX, TKwCBItem, TMonitorInfo
//   constants, globals  CWM_CheckParentBg ..., gResVersion, gActiveHighDPI, gResImageChanged
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/text/Font.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/OwnerDraw.h"

namespace kw {

// A skin resource identifier ("KwSkinButton"); empty means no image. A plain string so that
// published image properties stream like every other string property.
using TKwResID = std::string;

// One skin image: straight ARGB with two fields for its holder.
class TKwSkinImage : public TBitmap32 {
 public:
  TKwSkinImage() = default;
  TKwSkinImage(int W, int H) : TBitmap32(W, H) {}
  std::int32_t GetTag() const { return FTag; }
  void SetTag(std::int32_t Value) { FTag = Value; }
  bool GetIsFromSVG() const { return FIsFromSVG; }
  void SetIsFromSVG(bool Value) { FIsFromSVG = Value; }

 private:
  std::int32_t FTag = 0;
  bool FIsFromSVG = false;
};

// Arrays of images made by the slicing routines; the caller owns the elements.
using TDynKwSkinImage = std::vector<std::unique_ptr<TKwSkinImage>>;
// [column][row], filled by SpliteImgTo9Block.
using TImgArray9Block = std::array<std::array<std::unique_ptr<TKwSkinImage>, 3>, 3>;

void FreeDynImg(TDynKwSkinImage& Images);
void FreeArray9BlockImg(TImgArray9Block& Blocks);

// PNG objects: a dynamic array, a 3 x 3 array (row first) and a three-part array.
using TPngArray = std::vector<std::unique_ptr<TPngImage>>;
using TPngArray9Block = std::array<std::array<std::unique_ptr<TPngImage>, 3>, 3>;
using TPngArray3Block = std::array<std::unique_ptr<TPngImage>, 3>;
void FreeDynPng(TPngArray& Pngs);
void FreeArray9BlockPng(TPngArray9Block& Blocks);
void FreeArray3BlockPng(TPngArray3Block& Parts);

// Colour words. TkwColorRec overlays a pixel word (bytes B, G, R, A); TkwColorRecBor a
// platform colour word (bytes R, G, B, A). The 16-bit halves keep their historic names: the
// word at byte 0 is HiWord, the one at byte 2 LoWord.
using TkwColor = std::uint32_t;
using PkwColor = TkwColor*;

struct TkwColorRec {
  TkwColor Color = 0;
  TkwColorRec() = default;
  explicit TkwColorRec(TkwColor C) : Color(C) {}
  std::uint8_t B() const { return Color & 0xFF; }
  std::uint8_t G() const { return (Color >> 8) & 0xFF; }
  std::uint8_t R() const { return (Color >> 16) & 0xFF; }
  std::uint8_t A() const { return Color >> 24; }
  std::uint16_t HiWord() const { return Color & 0xFFFF; }
  std::uint16_t LoWord() const { return Color >> 16; }
  void SetB(std::uint8_t V) { SetByte(0, V); }
  void SetG(std::uint8_t V) { SetByte(1, V); }
  void SetR(std::uint8_t V) { SetByte(2, V); }
  void SetA(std::uint8_t V) { SetByte(3, V); }

 protected:
  void SetByte(int I, std::uint8_t V) { Color = (Color & ~(0xFFu << (8 * I))) | (TkwColor{V} << (8 * I)); }
};

struct TkwColorRecBor : TkwColorRec {
  using TkwColorRec::TkwColorRec;
  std::uint8_t R() const { return Color & 0xFF; }
  std::uint8_t B() const { return (Color >> 16) & 0xFF; }
  void SetR(std::uint8_t V) { SetByte(0, V); }
  void SetB(std::uint8_t V) { SetByte(2, V); }
};

using PkwColorArray = TkwColor*;
using PIntArray = std::int32_t*;

enum TEllipsisPosition : std::uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
enum TGradientDirection : std::uint8_t { gdHorizontal, gdVertical };
enum TGradientAlign : std::uint8_t { gaCenter, gaLeft, gaRight };
enum TKwTextKind : std::uint8_t { tkAll, tkEN, tkNumInt, tkNumReal, tkENandNum };
enum TKwSwitchButtonCaptionAlign : std::uint8_t { sbcaLeft, sbcaRigth };
enum TKwAboutInfo : std::uint8_t { aiKwSkinComponent };
enum TKwCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };
using TKwCorners = TSet<TKwCorner>;
enum TNCBoderSideKind : std::uint8_t { skTitle, skLeft, skRight, skBottom };
enum TKwSkinStyle : std::uint8_t { ssColor, ssPicture };
enum TKwFillStyle : std::uint8_t { kfsBlur, kfsTile, kfsStretch, kfs9Block };
enum TKwPngFillType : std::uint8_t { ftNormal, ftTile, ftAutoStretch, ftCenter, ftStretch, ftGradient };
enum TKwSkinCustomComboBoxStyle : std::uint8_t { csDropDown, csDropDownList };
enum TSide : std::uint8_t { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide>;
enum TKwColorBoxStylesRec : std::uint8_t {
  kwcbStandardColors,
  kwcbExtendedColors,
  kwcbSystemColors,
  kwcbIncludeNone,
  kwcbIncludeDefault,
  kwcbCustomColor,
  kwcbPrettyNames
};
using TKwColorBoxStyles = TSet<TKwColorBoxStylesRec>;

// The text-drawing ellipsis flag for each position.
inline constexpr std::array<std::uint32_t, 4> KwEllipsis = {0, 0x4000, 0x8000, 0x40000};

using TKwDPIChangedEvent = std::function<void(TObject* Sender, std::int32_t NewPPI)>;
using TCustomPaintEvent = std::function<void(TObject* Sender, TBitmap32* Bitmap32)>;
// Owner drawing of one item of a skinned list into Cnvs: item Index of ItemWidth x ItemHeight,
// its text in TxtRect.
using TKwDrawSkinItemEvent =
    std::function<void(TObject* Sender, TCanvas* Cnvs, std::int32_t Index, std::int32_t ItemWidth,
                       std::int32_t ItemHeight, TRect TxtRect, TOwnerDrawState State)>;

struct TKwCBButtonX {
  TRect R;
  bool MouseIn = false;
  bool Down = false;
};

struct TKwCBItem {
  TRect R;
  TOwnerDrawState State;
};

struct TMonitorInfo {
  std::uint32_t cbSize = sizeof(TMonitorInfo);
  TRect rcMonitor;
  TRect rcWork;
  std::uint32_t dwFlags = 0;
};

inline constexpr int CWM_CheckParentBg = 3025;
inline constexpr int TMID_CtrlsSIZE = 10000;
inline constexpr int FS_SIZING = 1;
inline constexpr int FS_ANIMMINIMIZING = 0x100;
inline constexpr int FS_ANIMRESTORING = 0x200;
inline constexpr int WM_F012 = 0xF012;

// Bumped by the resource manager whenever the image set changes; holders of cached frames
// compare it with the value they remember.
extern std::int32_t gResVersion;
// Set by the application to declare itself DPI-aware.
extern bool gActiveHighDPI;
extern bool gResImageChanged;

// Glow settings of a text.
class TKwLightClass : public TPersistent {
 public:
  TKwLightClass() = default;
  void Assign(TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  std::int32_t GetBlurRadius() const { return FBlurRadius; }
  void SetBlurRadius(std::int32_t Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  void DoChanged();

 private:
  TColor FColor = 16777214;
  bool FActive = false;
  TNotifyEvent FOnChanged;
  std::int32_t FBlurRadius = 1;
};

class TKwTextObj : public TPersistent {
 public:
  TKwTextObj();
  void Assign(TPersistent* Source) override;

  TKwLightClass* GetLight() const { return FLight.get(); }
  // Copies the settings; the caller keeps its object.
  void SetLight(TKwLightClass* Value);
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  void DoChanged();

 private:
  bool FVisible = true;
  std::unique_ptr<TKwLightClass> FLight;
  std::string FText;
  TNotifyEvent FOnChanged;
};

class TKwCaption : public TKwTextObj {
 public:
  TKwCaption();
  void Assign(TPersistent* Source) override;

  TFont* GetFont() const { return FFont.get(); }
  // Copies the font and always notifies.
  void SetFont(TFont* Value);
  std::int32_t GetOffsetX() const { return FOffsetX; }
  void SetOffsetX(std::int32_t Value);
  std::int32_t GetOffsetY() const { return FOffsetY; }
  void SetOffsetY(std::int32_t Value);

 private:
  std::unique_ptr<TFont> FFont;
  std::int32_t FOffsetX = 0;
  std::int32_t FOffsetY = 0;
};

class TKwOffset : public TPersistent {
 public:
  std::int32_t GetX() const { return FX; }
  void SetX(std::int32_t Value);
  std::int32_t GetY() const { return FY; }
  void SetY(std::int32_t Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  void DoChanged();

 private:
  std::int32_t FX = 0;
  std::int32_t FY = 0;
  TNotifyEvent FOnChanged;
};

// ---- state picture strips ------------------------------------------------------------------
// A strip: one skin image cut into Count equal frames, side by side (or stacked with
// MultiLineMode), and the frame index of each state. The strip comes from the resource
// manager and is fetched again when gResVersion or the screen scale moves on; cut frames are
// cached. Leftover pixels at the right (bottom) end are never shown.
class TPngPictures : public TPersistent {
 public:
  // AOwner (optional) is the component publishing the strip: while it is loading from a
  // form, an image that fails to load is simply missing.
  explicit TPngPictures(TPersistent* AOwner = nullptr);
  ~TPngPictures() override;
  void Assign(TPersistent* Source) override;

  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  bool GetMultiLineMode() const { return FMultiLineMode; }
  void SetMultiLineMode(bool Value) { FMultiLineMode = Value; }
  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  std::int32_t GetNormal() const { return FNormal; }
  void SetNormal(std::int32_t Value);
  std::int32_t GetHot() const { return FHot; }
  void SetHot(std::int32_t Value);
  std::int32_t GetDisable() const { return FDisable; }
  void SetDisable(std::int32_t Value);
  std::int32_t GetCount() const { return FCount; }
  void SetCount(std::int32_t Value);
  std::int32_t GetPressed() const { return FPressed; }
  void SetPressed(std::int32_t Value) { FPressed = Value; }
  // The strip's size after a refresh; 0 x 0 without a strip.
  TSize GetSourceSize();
  const TNotifyEvent& GetPicturesChanged() const { return FPicturesChanged; }
  // Raises the new handler at once.
  void SetPicturesChanged(TNotifyEvent Value);
  TBitmap32* GetSourceImage() const { return FSourceImage; }

  // Copy the state's frame into AImage (the caller's image); false when it cannot.
  bool GetNormalImage(TBitmap32* AImage);
  bool GetHotImage(TBitmap32* AImage);
  bool GetPressedImage(TBitmap32* AImage);
  bool GetDisableImage(TBitmap32* AImage);
  bool GetImageByIndex(int AIndex, TBitmap32* AImage);
  // Frame size; 0 without a strip or with Count <= 0.
  int GetSingleWidth();
  int GetSingleHeight();
  virtual void AutoSetImageForDPI();

  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  bool GetLocked() const { return FLocked; }

  TPersistent* GetOwner() override { return FOwner; }

 protected:
  void DoChanged();

 private:
  TBitmap32* FetchSource(bool Quiet);
  // Fetches the strip again when the image set changed, so no freed strip is ever read.
  void Revalidate();
  void InvalidateFrameCache();

  TPersistent* FOwner = nullptr;
  std::int32_t FHot = 1;
  TBitmap32* FSourceImage = nullptr;
  std::int32_t FPressed = 2;
  std::int32_t FNormal = 0;
  bool FActive = false;
  std::int32_t FCount = 3;
  TNotifyEvent FPicturesChanged;
  std::int32_t FDisable = 0;
  bool FMultiLineMode = false;
  TKwResID FImage;
  double FDPIScale = 1.0;
  bool FLocked = false;
  std::vector<std::unique_ptr<TBitmap32>> FFrameCache;
  TBitmap32* FCacheSrc = nullptr;
  std::int32_t FCacheW = 0;
  std::int32_t FCacheH = 0;
  std::int32_t FCacheCount = 0;
  bool FCacheMultiLine = false;
  std::int32_t FResVersion = 0;
};

class TPngPicturesEx : public TPngPictures {
 public:
  using TPngPictures::TPngPictures;
};

}  // namespace kw
