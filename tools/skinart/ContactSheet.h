#pragma once
// A review sheet: every image at 1x and 2x (nearest), frames pulled apart, in store order,
// then the stretched parts stretched as their controls stretch them; once on white and once
// on the dark title colour.

#include <string>
#include <vector>

#include "tools/skinart/SkinArtTable.h"

namespace kw::skinart {

struct TRenderedImage {
  const TSkinArtEntry* Entry;
  std::vector<TColor32> Pixels;  // straight ARGB
};

void WriteContactSheet(const std::string& FileName, const std::vector<TRenderedImage>& Images);

}  // namespace kw::skinart
