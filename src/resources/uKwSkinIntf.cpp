/*
 * Implements the shared skin settings objects and the state picture strip. TKwLightClass,
 * TKwTextObj, TKwCaption and TKwOffset hold small settings and call their OnChanged handler from
 * setters, mostly only when a value actually changes. TPngPictures names a skin image by resource
 * ID and fetches it through a process-wide lookup that SetSkinImageLookup installs. It cuts that
 * image into Count equal frames and caches each frame after first use. Before handing out a frame
 * it compares its remembered gResVersion with the global one and fetches the strip again when they
 * differ or when the screen scale has moved. The enumeration names and published properties are
 * registered for the form reader at the end.
 */
#include "src/resources/uKwSkinIntf.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwImageSource.h"

namespace kw {

// Starts at 0, the same value a new TPngPictures remembers; a fresh strip still fetches because
// its source is null.
std::int32_t gResVersion = 0;
bool gActiveHighDPI = false;
bool gResImageChanged = false;

// Clearing destroys every image the vector owns and leaves it empty.
void FreeDynImg(TDynKwSkinImage& Images) { Images.clear(); }

void FreeDynPng(TPngArray& Pngs) { Pngs.clear(); }

void FreeArray9BlockPng(TPngArray9Block& Blocks) {
  // A fixed-size array cannot shrink, so each slot is reset to null instead, freeing its image.
  for (auto& row : Blocks)
    for (auto& b : row) b.reset();
}

void FreeArray3BlockPng(TPngArray3Block& Parts) {
  for (auto& p : Parts) p.reset();
}

void FreeArray9BlockImg(TImgArray9Block& Blocks) {
  for (auto& Column : Blocks)
    for (auto& Block : Column) Block.reset();
}

// ---------------------------------------------------------------------------------------

void TKwLightClass::DoChanged() {
  // The handler is optional; when unset the change goes unreported.
  if (FOnChanged) FOnChanged(this);
}

void TKwLightClass::SetColor(TColor Value) {
  // Equal values are ignored, so setting the same colour raises no notification.
  if (FColor == Value) return;
  FColor = Value;
  DoChanged();
}

void TKwLightClass::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  DoChanged();
}

void TKwLightClass::SetBlurRadius(std::int32_t Value) {
  if (FBlurRadius == Value) return;
  FBlurRadius = Value;
  DoChanged();
}

// The radius stays: owners tune it per control while sharing the colour and switch.
void TKwLightClass::Assign(TPersistent* Source) {
  if (auto* L = dynamic_cast<TKwLightClass*>(Source)) {
    // Each copied value goes through its setter, so the target notifies once for each value that
    // actually differs.
    SetActive(L->GetActive());
    SetColor(L->GetColor());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------

// The light is created without a handler: its changes are reported by the light alone.
TKwTextObj::TKwTextObj() : FLight(std::make_unique<TKwLightClass>()) {}

void TKwTextObj::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// Copies only Active and Color through TKwLightClass::Assign; the light's own handler reports the
// change, not this object's.
void TKwTextObj::SetLight(TKwLightClass* Value) { FLight->Assign(Value); }

void TKwTextObj::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  DoChanged();
}

void TKwTextObj::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  DoChanged();
}

void TKwTextObj::Assign(TPersistent* Source) {
  if (auto* T = dynamic_cast<TKwTextObj*>(Source)) {
    // Only the text and visibility changes reach this object's OnChanged; the light reports its
    // own.
    SetLight(T->GetLight());
    SetText(T->GetText());
    SetVisible(T->GetVisible());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------

TKwCaption::TKwCaption() : FFont(std::make_unique<TFont>()) {
  // Any change event the font raises is passed on as a change of this caption.
  FFont->SetOnChange([this](TObject*) { DoChanged(); });
}

void TKwCaption::SetFont(TFont* Value) {
  // DoChanged follows unconditionally, so a notification arrives even when the copied font equals
  // the current one.
  FFont->Assign(Value);
  DoChanged();
}

void TKwCaption::SetOffsetX(std::int32_t Value) {
  if (FOffsetX == Value) return;
  FOffsetX = Value;
  DoChanged();
}

void TKwCaption::SetOffsetY(std::int32_t Value) {
  if (FOffsetY == Value) return;
  FOffsetY = Value;
  DoChanged();
}

// Offsets stay with the target: they belong to where the caption sits, not to its look.
void TKwCaption::Assign(TPersistent* Source) {
  // Light, text and visibility come from the base; the font is copied only when the source is
  // another caption.
  TKwTextObj::Assign(Source);
  if (auto* C = dynamic_cast<TKwCaption*>(Source)) FFont->Assign(C->GetFont());
}

// ---------------------------------------------------------------------------------------

void TKwOffset::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

void TKwOffset::SetX(std::int32_t Value) {
  if (FX == Value) return;
  FX = Value;
  DoChanged();
}

void TKwOffset::SetY(std::int32_t Value) {
  if (FY == Value) return;
  FY = Value;
  DoChanged();
}

// ---------------------------------------------------------------------------------------

namespace {
// Names are registered in enumerator order, and forms carry them as spelled here, so altering one
// changes what is read and written.
[[maybe_unused]] const bool kEnums =
    RegisterEnum<TEllipsisPosition>("TEllipsisPosition",
                                    {"epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis"}) &&
    RegisterEnum<TGradientDirection>("TGradientDirection", {"gdHorizontal", "gdVertical"}) &&
    RegisterEnum<TGradientAlign>("TGradientAlign", {"gaCenter", "gaLeft", "gaRight"}) &&
    RegisterEnum<TKwTextKind>("TKwTextKind", {"tkAll", "tkEN", "tkNumInt", "tkNumReal", "tkENandNum"}) &&
    RegisterEnum<TKwSwitchButtonCaptionAlign>("TKwSwitchButtonCaptionAlign", {"sbcaLeft", "sbcaRigth"}) &&
    RegisterEnum<TKwAboutInfo>("TKwAboutInfo", {"aiKwSkinComponent"}) &&
    RegisterEnum<TKwCorner>("TKwCorner", {"TopLeft", "TopRight", "BottomLeft", "BottomRight"}) &&
    RegisterEnum<TNCBoderSideKind>("TNCBoderSideKind", {"skTitle", "skLeft", "skRight", "skBottom"}) &&
    RegisterEnum<TKwSkinStyle>("TKwSkinStyle", {"ssColor", "ssPicture"}) &&
    RegisterEnum<TKwFillStyle>("TKwFillStyle", {"kfsBlur", "kfsTile", "kfsStretch", "kfs9Block"}) &&
    RegisterEnum<TKwPngFillType>("TKwPngFillType",
                                 {"ftNormal", "ftTile", "ftAutoStretch", "ftCenter", "ftStretch", "ftGradient"}) &&
    RegisterEnum<TKwSkinCustomComboBoxStyle>("TKwSkinCustomComboBoxStyle", {"csDropDown", "csDropDownList"}) &&
    RegisterEnum<TSide>("TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}) &&
    RegisterEnum<TKwColorBoxStylesRec>(
        "TKwColorBoxStylesRec", {"kwcbStandardColors", "kwcbExtendedColors", "kwcbSystemColors", "kwcbIncludeNone",
                                 "kwcbIncludeDefault", "kwcbCustomColor", "kwcbPrettyNames"});
}  // namespace

KW_PUBLISHED(TKwLightClass, TPersistent) {
  Property("BlurRadius", &TKwLightClass::GetBlurRadius, &TKwLightClass::SetBlurRadius).Default(1);
  Property("Active", &TKwLightClass::GetActive, &TKwLightClass::SetActive).Default(false);
  // The default equals the initial FColor in the header, as BlurRadius 1 and Active false match
  // their fields.
  ColorProperty("Color", &TKwLightClass::GetColor, &TKwLightClass::SetColor).Default(16777214);
  Event("OnChanged", &TKwLightClass::GetOnChanged, &TKwLightClass::SetOnChanged);
}

KW_PUBLISHED(TKwTextObj, TPersistent) {
  Property("Light", &TKwTextObj::GetLight, &TKwTextObj::SetLight);
  Property("Text", &TKwTextObj::GetText, &TKwTextObj::SetText).Default("");
  Property("Visible", &TKwTextObj::GetVisible, &TKwTextObj::SetVisible).Default(true);
  Event("OnChanged", &TKwTextObj::GetOnChanged, &TKwTextObj::SetOnChanged);
}

KW_PUBLISHED(TKwCaption, TKwTextObj) {
  Property("OffsetX", &TKwCaption::GetOffsetX, &TKwCaption::SetOffsetX).Default(0);
  Property("OffsetY", &TKwCaption::GetOffsetY, &TKwCaption::SetOffsetY).Default(0);
  Property("Font", &TKwCaption::GetFont, &TKwCaption::SetFont);
}

KW_PUBLISHED(TKwOffset, TPersistent) {
  // No default is declared for X or Y.
  Property("X", &TKwOffset::GetX, &TKwOffset::SetX).NoDefault();
  Property("Y", &TKwOffset::GetY, &TKwOffset::SetY).NoDefault();
  Event("OnChanged", &TKwOffset::GetOnChanged, &TKwOffset::SetOnChanged);
}

// ---------------------------------------------------------------------------------------
// TPngPictures

namespace {
// Frames are cut only from strips of at most this many pixels on each side.
constexpr int kMaxStripSide = 10000;
}  // namespace

TPngPictures::TPngPictures(TPersistent* AOwner) : FOwner(AOwner) {}

TPngPictures::~TPngPictures() = default;

void TPngPictures::Assign(TPersistent* Source) {
  // Self-assignment is skipped.
  if (auto* Src = dynamic_cast<TPngPictures*>(Source)) {
    if (Src == this) return;
    // Every field goes through its setter: SetImage fetches the new strip, and each setter that
    // notifies raises PicturesChanged unless locked, so one Assign can raise several
    // notifications.
    SetActive(Src->FActive);
    SetImage(Src->FImage);
    SetCount(Src->FCount);
    SetNormal(Src->FNormal);
    SetHot(Src->FHot);
    SetPressed(Src->FPressed);
    SetDisable(Src->FDisable);
    SetMultiLineMode(Src->FMultiLineMode);
    return;
  }
  TPersistent::Assign(Source);
}

void TPngPictures::DoChanged() {
  // A locked strip stays silent; UnLock only clears the flag and does not raise a missed
  // notification.
  if (!FLocked && FPicturesChanged) FPicturesChanged(this);
}

// Owners hook this to repaint, so these notify even when the value is the same.
void TPngPictures::SetActive(bool Value) {
  FActive = Value;
  DoChanged();
}

void TPngPictures::SetNormal(std::int32_t Value) {
  FNormal = Value;
  DoChanged();
}

void TPngPictures::SetHot(std::int32_t Value) {
  FHot = Value;
  DoChanged();
}

void TPngPictures::SetDisable(std::int32_t Value) {
  FDisable = Value;
  DoChanged();
}

void TPngPictures::SetCount(std::int32_t Value) {
  FCount = Value;
  DoChanged();
}

void TPngPictures::SetPicturesChanged(TNotifyEvent Value) {
  // Installing a handler raises it at once unless the strip is locked.
  FPicturesChanged = std::move(Value);
  DoChanged();
}

namespace {
// Null until SetSkinImageLookup installs one, and LookupSkinImage returns null meanwhile.
TKwSkinImageLookup gSkinImageLookup = nullptr;
}  // namespace

void SetSkinImageLookup(TKwSkinImageLookup Lookup) { gSkinImageLookup = Lookup; }
TBitmap32* LookupSkinImage(const TKwResID& ResID) { return gSkinImageLookup ? gSkinImageLookup(ResID) : nullptr; }

TBitmap32* TPngPictures::FetchSource(bool Quiet) {
  // A blank or whitespace-only ID means no image, and the lookup is not called.
  if (Trim(FImage).empty()) return nullptr;
  try {
    return LookupSkinImage(FImage);
  } catch (const Exception&) {
    // Only Exception-derived errors are caught: when Quiet they become a null strip, otherwise
    // they are raised again.
    if (!Quiet) throw;
    return nullptr;
  }
}

void TPngPictures::SetImage(const TKwResID& Value) {
  // An unchanged ID returns early, with no fetch and no notification.
  if (Value == FImage) return;
  FImage = Value;
  // The scale at fetch time is remembered so that AutoSetImageForDPI can tell when it moves.
  FDPIScale = GetDPIScaleValue();
  // A bad file named in a form must not abort loading the form: the image is just missing.
  auto* Owner = dynamic_cast<TComponent*>(FOwner);
  const bool Loading = Owner && Owner->GetComponentState().Contains(csLoading);
  FSourceImage = FetchSource(Loading);
  // Recording the current version keeps Revalidate from fetching the same strip again.
  FResVersion = gResVersion;
  DoChanged();
}

void TPngPictures::InvalidateFrameCache() {
  FFrameCache.clear();
  // One empty slot per frame; a Count of 0 or less leaves no slots.
  if (FCount > 0) FFrameCache.resize(static_cast<std::size_t>(FCount));
  // These key fields are what GetImageByIndex compares to decide that the cached frames are stale.
  FCacheSrc = FSourceImage;
  FCacheCount = FCount;
  FCacheMultiLine = FMultiLineMode;
  FCacheW = FSourceImage ? FSourceImage->GetWidth() : 0;
  FCacheH = FSourceImage ? FSourceImage->GetHeight() : 0;
}

void TPngPictures::Revalidate() {
  // Returns early only with a current version and a strip in hand, so a missing strip is looked up
  // again on every call.
  if (FResVersion == gResVersion && FSourceImage) return;
  // Painting never raises for a strip that cannot be loaded; it is drawn without it.
  FSourceImage = FetchSource(true);
  FResVersion = gResVersion;
  InvalidateFrameCache();
}

void TPngPictures::AutoSetImageForDPI() {
  Revalidate();
  // Outside high-DPI mode the scale is never checked, and nothing is notified from here.
  if (!AppIsHighDPIMode()) return;
  const double S = GetDPIScaleValue();
  // Only a changed scale refetches and notifies; Revalidate alone never raises PicturesChanged.
  if (S == FDPIScale) return;
  FDPIScale = S;
  FSourceImage = FetchSource(true);
  FResVersion = gResVersion;
  DoChanged();
}

bool TPngPictures::GetImageByIndex(int AIndex, TBitmap32* AImage) {
  // The strip may have been freed by a change of the image set since it was fetched.
  Revalidate();
  TBitmap32* Src = FSourceImage;
  // The index must lie in 0 to Count - 1, which also guarantees Count is at least 1 before the
  // divisions below.
  if (!Src || !AImage || AIndex < 0 || AIndex >= FCount) return false;
  const int W = Src->GetWidth(), H = Src->GetHeight();
  // Both sides must lie in 1 to kMaxStripSide.
  if (W <= 0 || H <= 0 || W > kMaxStripSide || H > kMaxStripSide) return false;
  // Any change of strip pointer, count, layout or size since the slots were made drops every
  // cached frame.
  if (FCacheSrc != Src || FCacheCount != FCount || FCacheMultiLine != FMultiLineMode || FCacheW != W || FCacheH != H ||
      FFrameCache.size() != static_cast<std::size_t>(FCount))
    InvalidateFrameCache();
  auto& Slot = FFrameCache[static_cast<std::size_t>(AIndex)];
  if (!Slot) {
    // Side by side each frame gets W / Count columns: a 90 x 30 strip with Count 3 gives 30 x 30
    // frames, and frame 2 starts at X0 = 60; stacked, the height is divided instead.
    const int FW = FMultiLineMode ? W : W / FCount;
    const int FH = FMultiLineMode ? H / FCount : H;
    // A strip with fewer pixels than Count in the cut direction gives frames of zero size, and
    // none is made.
    if (FW < 1 || FH < 1) return false;
    auto Frame = std::make_unique<TBitmap32>();
    Src->CopyPropertiesTo(*Frame);
    Frame->SetSize(FW, FH);
    const int X0 = FMultiLineMode ? 0 : AIndex * FW;
    const int Y0 = FMultiLineMode ? AIndex * FH : 0;
    // Copies row by row from the strip's scan lines at the frame's offset.
    for (int Y = 0; Y < FH; ++Y) std::copy_n(Src->GetScanLine(Y0 + Y) + X0, FW, Frame->GetScanLine(Y));
    Frame->Changed();
    Slot = std::move(Frame);
  }
  // The caller gets a copy; the cached frame stays owned by this object.
  AImage->Assign(Slot.get());
  return true;
}

bool TPngPictures::GetNormalImage(TBitmap32* AImage) {
  // Each state getter refreshes for version and scale, then cuts the frame at that state's index.
  AutoSetImageForDPI();
  return GetImageByIndex(FNormal, AImage);
}

bool TPngPictures::GetHotImage(TBitmap32* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FHot, AImage);
}

bool TPngPictures::GetPressedImage(TBitmap32* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FPressed, AImage);
}

bool TPngPictures::GetDisableImage(TBitmap32* AImage) {
  AutoSetImageForDPI();
  return GetImageByIndex(FDisable, AImage);
}

int TPngPictures::GetSingleWidth() {
  AutoSetImageForDPI();
  // Zero without a strip, for an empty strip, or for Count of 0 or less; columns left over by the
  // integer division are not counted.
  if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
  return FMultiLineMode ? FSourceImage->GetWidth() : FSourceImage->GetWidth() / FCount;
}

int TPngPictures::GetSingleHeight() {
  AutoSetImageForDPI();
  if (!FSourceImage || FSourceImage->Empty() || FCount <= 0) return 0;
  return FMultiLineMode ? FSourceImage->GetHeight() / FCount : FSourceImage->GetHeight();
}

TSize TPngPictures::GetSourceSize() {
  // Refreshes first, so the size is that of the current strip.
  AutoSetImageForDPI();
  if (!FSourceImage) return {};
  return {FSourceImage->GetWidth(), FSourceImage->GetHeight()};
}

KW_PUBLISHED(TPngPictures, TPersistent) {
  // No default is declared for these, though the fields start at Normal 0, Hot 1, Pressed 2,
  // Disable 0 and Count 3.
  Property("Active", &TPngPictures::GetActive, &TPngPictures::SetActive).NoDefault();
  Property("MultiLineMode", &TPngPictures::GetMultiLineMode, &TPngPictures::SetMultiLineMode).Default(false);
  Property("Image", &TPngPictures::GetImage, &TPngPictures::SetImage).Default("");
  Property("Normal", &TPngPictures::GetNormal, &TPngPictures::SetNormal).NoDefault();
  Property("Hot", &TPngPictures::GetHot, &TPngPictures::SetHot).NoDefault();
  Property("Disable", &TPngPictures::GetDisable, &TPngPictures::SetDisable).NoDefault();
  Property("Count", &TPngPictures::GetCount, &TPngPictures::SetCount).NoDefault();
  Property("Pressed", &TPngPictures::GetPressed, &TPngPictures::SetPressed).NoDefault();
  // Registered with a getter only, so it is read-only.
  Property("SourceSize", &TPngPictures::GetSourceSize);
  Event("PicturesChanged", &TPngPictures::GetPicturesChanged, &TPngPictures::SetPicturesChanged);
}

// Adds no properties of its own.
KW_PUBLISHED(TPngPicturesEx, TPngPictures) {}

}  // namespace kw
