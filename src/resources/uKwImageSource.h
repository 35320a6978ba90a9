#pragma once
// How holders of skin-image identifiers (pictures, strips) reach the image store, declared
// below the resource manager that installs it, so those holders need not include it.
#include "platform/gfx/Bitmap32.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// Returns the image of ResID at the current scale, or throws like the store does.
using TKwSkinImageLookup = TBitmap32* (*)(const TKwResID& ResID);
void SetSkinImageLookup(TKwSkinImageLookup Lookup);
// nullptr while no store is linked in.
TBitmap32* LookupSkinImage(const TKwResID& ResID);

}  // namespace kw
