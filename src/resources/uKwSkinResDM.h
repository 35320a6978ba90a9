#pragma once
// The default-skin data module: read from the binary form stream linked into the library
// (resource "TKWSKINRESDM"), holding the 84 default images and the (empty) SVG store.
#include "platform/classes/Classes.h"
#include "src/resources/uKwSkinImageList.h"

namespace kw {

// Stands in for the SVG image list until the SVG engine brings the real one: a store with
// nothing in it, so that the default module's form reads.
class TKwSkinSvgImageList : public TComponent {
 public:
  using TComponent::TComponent;
};

class TKwSkinResDM : public TDataModule {
 public:
  explicit TKwSkinResDM(TComponent* AOwner);

  TKwSkinImageList* KwSkinImageListMain = nullptr;
};

}  // namespace kw
