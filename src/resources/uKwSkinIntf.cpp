#include "src/resources/uKwSkinIntf.h"

#include "platform/classes/TypInfo.h"

namespace kw {

std::int32_t gResVersion = 0;
bool gActiveHighDPI = false;
bool gResImageChanged = false;

void FreeDynImg(TDynKwSkinImage& Images) { Images.clear(); }

void FreeDynPng(TPngArray& Pngs) { Pngs.clear(); }

void FreeArray9BlockPng(TPngArray9Block& Blocks) {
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
  if (FOnChanged) FOnChanged(this);
}

void TKwLightClass::SetColor(TColor Value) {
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
    SetLight(T->GetLight());
    SetText(T->GetText());
    SetVisible(T->GetVisible());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------

TKwCaption::TKwCaption() : FFont(std::make_unique<TFont>()) {
  FFont->SetOnChange([this](TObject*) { DoChanged(); });
}

void TKwCaption::SetFont(TFont* Value) {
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
  Property("X", &TKwOffset::GetX, &TKwOffset::SetX).NoDefault();
  Property("Y", &TKwOffset::GetY, &TKwOffset::SetY).NoDefault();
  Event("OnChanged", &TKwOffset::GetOnChanged, &TKwOffset::SetOnChanged);
}

}  // namespace kw
