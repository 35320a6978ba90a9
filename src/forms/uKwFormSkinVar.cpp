#include "src/forms/uKwFormSkinVar.h"

namespace kw {

THSBRec gHSB;

}  // namespace kw
