#pragma once
// The default-skin data module: read from the binary form stream linked into the library
// (resource "TKWSKINRESDM"), holding the 84 default images and the (empty) SVG store.
#include "platform/classes/Classes.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwSkinImageList.h"

namespace kw {

class TKwSkinResDM : public TDataModule {
 public:
  explicit TKwSkinResDM(TComponent* AOwner);

  TKwSkinImageList* KwSkinImageListMain = nullptr;
};

}  // namespace kw
