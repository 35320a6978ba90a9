// The toolkit's own application mark, drawn with the vector calls at any size.
#pragma once

#include <memory>
#include <vector>

namespace kw {

class TBitmap32;

// One square bitmap of the mark, Size pixels wide.
std::unique_ptr<TBitmap32> DrawKwSkinIcon(int Size);
// The mark at the sizes desktops ask for (16, 32 and 48), drawn once per process.
const std::vector<const TBitmap32*>& DefaultApplicationIcon();

}  // namespace kw
