#pragma once
// The 84 images of the default skin in store order, with what binds them (size, draw mode,
// frames) and the painter that draws each.

#include <string>
#include <vector>

#include "tools/skinart/SkinCanvas.h"

namespace kw::skinart {

enum TSkinDrawMode : unsigned char { sdmBlend, sdmOpaque };
enum TFrameLayout : unsigned char { flSingle, flAcross, flStacked };

struct TSkinArtEntry {
  int Index;  // 1-based position in the store
  const char* ResID;
  int Width, Height;
  TSkinDrawMode DrawMode;
  int Frames;
  TFrameLayout Layout;
  void (*Paint)(TSkinCanvas&);
};

const std::vector<TSkinArtEntry>& DefaultSkinArt();

// "NN_ResID.png"
std::string PngFileName(const TSkinArtEntry& E);
// "index ResID width height drawmode frames layout"
std::string ManifestLine(const TSkinArtEntry& E);

// Draws the entry; opaque images come back with every alpha at 255.
std::vector<TColor32> RenderEntry(const TSkinArtEntry& E);

}  // namespace kw::skinart
