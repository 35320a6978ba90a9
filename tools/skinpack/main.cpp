// Packs the default skin: reads manifest.txt (index ResID width height drawmode frames
// layout) and the NN_ResID.png beside it, checks every image against its line, and writes
// the default-skin data module as a binary form stream (or its text form with --text).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One manifest line as packing needs it. Frames and layout must be present on the line but are not
// kept.
struct TEntry {
  int Index = 0;
  std::string ResID;
  int Width = 0, Height = 0;
  std::string DrawMode;
};

// Blank and '#' lines are skipped but still counted, so reported line numbers match the file. Text
// after the seventh field is ignored.
std::vector<TEntry> ReadManifest(const std::filesystem::path& File) {
  std::ifstream In(File);
  if (!In) throw kw::EFOpenError("Cannot open " + File.string());
  std::vector<TEntry> Out;
  int LineNo = 0;
  for (std::string Line; std::getline(In, Line);) {
    ++LineNo;
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream S(Line);
    TEntry E;
    int Frames = 0;
    std::string Layout;
    if (!(S >> E.Index >> E.ResID >> E.Width >> E.Height >> E.DrawMode >> Frames >> Layout))
      throw kw::EReadError(kw::Format("%s line %d: malformed", File.string(), LineNo));
    if (E.DrawMode != "dmBlend" && E.DrawMode != "dmOpaque")
      throw kw::EReadError(kw::Format("%s line %d: unknown draw mode %s", File.string(), LineNo, E.DrawMode));
    // Indices must run 1, 2, 3… in file order, which rejects gaps and duplicates.
    if (E.Index != static_cast<int>(Out.size()) + 1)
      throw kw::EReadError(kw::Format("%s line %d: index %d out of order", File.string(), LineNo, E.Index));
    Out.push_back(std::move(E));
  }
  return Out;
}

// Bytes become uppercase hex inside braces, with a new indented line before every 32 bytes (64
// digits). Empty data gives {}.
void AppendHex(std::string& Out, const std::vector<std::uint8_t>& Data, const std::string& Indent) {
  static const char kHex[] = "0123456789ABCDEF";
  Out += '{';
  for (std::size_t I = 0; I < Data.size(); ++I) {
    if (I % 32 == 0) Out += "\n" + Indent;
    Out += kHex[Data[I] >> 4];
    Out += kHex[Data[I] & 15];
  }
  Out += '}';
}

// Width, height, then pixels row by row from the top, each as a 4-byte little-endian word. A 2 x 3
// image gives 8 + 24 = 32 bytes.
std::vector<std::uint8_t> Record(const kw::TBitmap32& B) {
  std::vector<std::uint8_t> R(8 + static_cast<std::size_t>(B.GetWidth()) * B.GetHeight() * 4);
  auto Put32 = [&](std::size_t At, std::uint32_t V) {
    for (int I = 0; I < 4; ++I) R[At + I] = static_cast<std::uint8_t>(V >> (8 * I));
  };
  Put32(0, static_cast<std::uint32_t>(B.GetWidth()));
  Put32(4, static_cast<std::uint32_t>(B.GetHeight()));
  std::size_t At = 8;
  for (int Y = 0; Y < B.GetHeight(); ++Y)
    for (int X = 0; X < B.GetWidth(); ++X, At += 4) Put32(At, B.GetPixel(X, Y));
  return R;
}

// Each entry loads its PNG, must match the manifest size and becomes one item. The last item
// closes the collection with "end>", and an empty manifest writes "<>" instead.
std::string PackText(const std::filesystem::path& Dir) {
  const std::vector<TEntry> Entries = ReadManifest(Dir / "manifest.txt");
  std::string T = "object KwSkinResDM: TKwSkinResDM\n  object KwSkinImageListMain: TKwSkinImageList\n";
  T += Entries.empty() ? "    Bitmaps = <>\n" : "    Bitmaps = <\n";
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    const TEntry& E = Entries[I];
    char Name[160];
    // %02d pads 1 to 01 and leaves 100 as 100.
    std::snprintf(Name, sizeof Name, "%02d_%s.png", E.Index, E.ResID.c_str());
    kw::TBitmap32 B;
    kw::LoadPNG((Dir / Name).string(), B);
    if (B.GetWidth() != E.Width || B.GetHeight() != E.Height)
      throw kw::EReadError(
          kw::Format("%s is %d x %d, the manifest says %d x %d", Name, B.GetWidth(), B.GetHeight(), E.Width, E.Height));
    T += "      item\n        ResID = '" + E.ResID + "'\n";
    // DrawMode is written only for dmBlend, since the manifest reader accepts just those two
    // modes.
    if (E.DrawMode != "dmOpaque") T += "        Bitmap.DrawMode = " + E.DrawMode + "\n";
    T += "        Bitmap.ResamplerClassName = 'TNearestResampler'\n        Bitmap.Data = ";
    AppendHex(T, Record(B), "          ");
    T += I + 1 == Entries.size() ? "\n      end>\n" : "\n      end\n";
  }
  T += "  end\n  object KwSkinImageListSvg: TKwSkinSvgImageList\n  end\nend\n";
  return T;
}

}  // namespace

// Any third argument other than --text is ignored. The text is built before anything is written,
// so a manifest or image error stops the run with no output. The binary form is converted from
// that same text.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kw_skinpack SKINDIR OUTFILE [--text]\n");
    return 2;
  }
  try {
    const std::string Text = PackText(argv[1]);
    const bool AsText = argc > 3 && std::string(argv[3]) == "--text";
    std::vector<std::uint8_t> Out;
    if (AsText) {
      Out.assign(Text.begin(), Text.end());
    } else {
      kw::TReadOnlyMemoryStream In(reinterpret_cast<const std::uint8_t*>(Text.data()),
                                   static_cast<std::int64_t>(Text.size()));
      kw::TMemoryStream Bin;
      kw::ObjectTextToBinary(In, Bin);
      Out = Bin.Bytes();
    }
    // Written beside the target and renamed, so an interrupted build leaves no half file.
    const std::string Tmp = std::string(argv[2]) + ".tmp";
    {
      // The scope closes the stream, flushing it, before the rename below.
      std::ofstream F(Tmp, std::ios::binary | std::ios::trunc);
      F.write(reinterpret_cast<const char*>(Out.data()), static_cast<std::streamsize>(Out.size()));
      if (!F) throw kw::EWriteError("Cannot write " + Tmp);
    }
    // std::filesystem::rename replaces an existing file at the target.
    std::filesystem::rename(Tmp, argv[2]);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "kw_skinpack: %s\n", E.what());
    return 1;
  }
  return 0;
}
