// kw_skinart: draws the default skin into OUTDIR as NN_ResID.png plus manifest.txt, one line
// per image in store order: "index ResID width height drawmode frames layout".
//   kw_skinart OUTDIR [--sheet FILE]   also writes the review contact sheet to FILE

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/skinart/ContactSheet.h"
#include "tools/skinart/PngFile.h"
#include "tools/skinart/SkinArtTable.h"

int main(int argc, char** argv) {
  using namespace kw::skinart;
  std::string OutDir, Sheet;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--sheet" && I + 1 < argc)
      Sheet = argv[++I];
    else if (OutDir.empty() && !A.starts_with("-"))
      OutDir = A;
    else {
      std::fprintf(stderr, "usage: kw_skinart OUTDIR [--sheet FILE]\n");
      return 2;
    }
  }
  if (OutDir.empty()) {
    std::fprintf(stderr, "usage: kw_skinart OUTDIR [--sheet FILE]\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(OutDir);
    std::vector<TRenderedImage> Images;
    std::string Manifest;
    for (const TSkinArtEntry& E : DefaultSkinArt()) {
      Images.push_back({&E, RenderEntry(E)});
      WritePng((std::filesystem::path(OutDir) / PngFileName(E)).string(), E.Width, E.Height, Images.back().Pixels);
      Manifest += ManifestLine(E) + "\n";
    }
    const std::string ManifestName = (std::filesystem::path(OutDir) / "manifest.txt").string();
    std::ofstream M(ManifestName, std::ios::binary);
    M << Manifest;
    if (!M.flush()) throw std::runtime_error("Cannot write " + ManifestName);
    if (!Sheet.empty()) WriteContactSheet(Sheet, Images);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "kw_skinart: %s\n", E.what());
    return 1;
  }
  return 0;
}
