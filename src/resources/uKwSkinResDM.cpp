#include "src/resources/uKwSkinResDM.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Resources.h"

KW_USE_RESOURCE(TKWSKINRESDM)

namespace kw {

TKwSkinResDM::TKwSkinResDM(TComponent* AOwner) : TDataModule(AOwner) {
  // A real read of the anchor: the optimiser drops the unused pointer KW_USE_RESOURCE
  // declares, and without a reference the static link leaves the embedded stream out.
  static_cast<void>(*static_cast<volatile int*>(&kw_resource_anchor_TKWSKINRESDM));
  InitFromResource();
}

KW_PUBLISHED(TKwSkinResDM, TDataModule) { Field("KwSkinImageListMain", &TKwSkinResDM::KwSkinImageListMain); }

}  // namespace kw
