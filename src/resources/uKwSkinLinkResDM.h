#pragma once
// Access to the default-skin data module. It is created on first use of any accessor, named
// "KwSkinResDM" and without owner, and freed when the library unloads.
#include <functional>

#include "platform/classes/Classes.h"
#include "src/resources/uKwSkinImageList.h"
#include "src/resources/uKwSkinResDM.h"

namespace kw {

bool ExistsKwSkinResDM();
TKwSkinResDM* GetKwSkinResDM();
TKwSkinImageList* GetKwSkinResDM_KwSkinImageListMain();
// The component named "KwSkinImageListSvg" inside the module, or null.
TComponent* GetKwSkinResDM_KwSkinSvgImageListMain();
// Frees the module and creates a new one from the packaged form, then runs the replaced hook
// so that the holders of its stores fetch them again.
void ReloadKwSkinResDM();
// Run after every reload, once the old module is gone; one hook (the resource manager's).
void SetKwSkinResDMReplacedHook(std::function<void()> Hook);

}  // namespace kw
