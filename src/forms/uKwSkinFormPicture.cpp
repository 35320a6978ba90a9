// The blurred-edge picture background of a skinned form (kept apart from the form engine:
// the picture helpers' side names clash with the control library's shift-state names).
#include "src/resources/uBitmapHelper.h"

namespace kw {

void KwFadePictureEdges(TBitmap32& Picture, TColor& AverageColor) {
  MakeBmp(Picture, AverageColor, {ssRight, ssBottom});
}

}  // namespace kw
