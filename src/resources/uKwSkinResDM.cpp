#include "src/resources/uKwSkinResDM.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Resources.h"

KW_USE_RESOURCE(TKWSKINRESDM)

namespace kw {

TKwSkinResDM::TKwSkinResDM(TComponent* AOwner) : TDataModule(AOwner) { InitFromResource(); }

KW_PUBLISHED(TKwSkinSvgImageList, TComponent) {}

KW_PUBLISHED(TKwSkinResDM, TDataModule) { Field("KwSkinImageListMain", &TKwSkinResDM::KwSkinImageListMain); }

}  // namespace kw
