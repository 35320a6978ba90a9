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

struct TKwCBButtonX {
  TRect R;
  bool MouseIn = false;
  bool Down = false;
};

// Owner-draw state bits of an item.
enum TOwnerDrawStateFlag : std::uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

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

}  // namespace kw
