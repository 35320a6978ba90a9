/*
 * Moves pictures between PNG data and 32-bit bitmaps. The loaders decode a stream or a file, then
 * Import sets alpha from the PNG's transparency mode, copies the pixels into the target and
 * reports whether alpha carries meaning. The savers encode through Bitmap32ToPNG, which chooses
 * the colour type, palette key and compression. The file saver creates the file only after
 * encoding has succeeded.
 */
#include "src/resources/uGR32_PNG.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/codecs/PngImage.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

void Import(TBitmap32* Dst, const TBitmap32& Decoded, const TPngInfo& Info, bool& AlphaChannelUsed) {
  AlphaChannelUsed = false;
  TBitmap32 Work;
  // Working on a copy leaves Decoded untouched while alpha is rewritten.
  Work.Assign(const_cast<TBitmap32*>(&Decoded));
  switch (Info.TransparencyMode) {
    // Without transparency every pixel is made opaque, and the flag stays false.
    case ptmNone: Work.ResetAlpha(0xFF); break;
    case ptmBit:
      if (Info.HasTransparentColor) {
        // The colour key as an opaque word: matching pixels turn fully transparent.
        Work.ResetAlpha(0xFF);
        // Example: key 0x0000FF00 becomes 0xFF00FF00, and each pixel equal to it keeps its RGB but
        // gets alpha 0.
        const TColor32 Key = Info.TransparentColor | 0xFF000000u;
        TColor32* P = Work.GetBits();
        const std::size_t N = static_cast<std::size_t>(Work.GetWidth()) * static_cast<std::size_t>(Work.GetHeight());
        for (std::size_t I = 0; I < N; ++I)
          if (P[I] == Key) P[I] &= 0x00FFFFFFu;
      }
      // A palette whose entries are only clear or opaque already carries its alpha.
      AlphaChannelUsed = true;
      break;
    case ptmPartial: AlphaChannelUsed = true; break;
  }
  // A null target still gets the flag set.
  if (!Dst) return;
  Dst->SetSize(Work.GetWidth(), Work.GetHeight());
  if (!Work.Empty())
    std::memcpy(Dst->GetBits(), Work.GetBits(),
                static_cast<std::size_t>(Work.GetWidth()) * static_cast<std::size_t>(Work.GetHeight()) * 4);
  Dst->Changed();
}

TColor32 PlatformToColor32(TColor C) {
  const auto U = static_cast<std::uint32_t>(C);
  // Swaps red and blue and adds full alpha: TColor 0x0000FF becomes 0xFFFF0000.
  return 0xFF000000u | (U & 0xFF) << 16 | (U & 0xFF00) | (U >> 16 & 0xFF);
}

}  // namespace

void LoadPNGintoBitmap32(TBitmap32* Dst, TStream& Stream, bool& AlphaChannelUsed) {
  TBitmap32 Decoded;
  // Decoder exceptions are not caught here and reach the caller.
  const TPngInfo Info = LoadPNG(Stream, Decoded);
  Import(Dst, Decoded, Info, AlphaChannelUsed);
}

void LoadPNGintoBitmap32(TBitmap32* Dst, TStream& Stream) {
  bool Unused = false;
  LoadPNGintoBitmap32(Dst, Stream, Unused);
}

void LoadPNGintoBitmap32(TBitmap32* Dst, const std::string& FileName, bool& AlphaChannelUsed) {
  TBitmap32 Decoded;
  const TPngInfo Info = LoadPNG(FileName, Decoded);
  Import(Dst, Decoded, Info, AlphaChannelUsed);
}

void LoadPNGintoBitmap32(TBitmap32* Dst, const std::string& FileName) {
  bool Unused = false;
  LoadPNGintoBitmap32(Dst, FileName, Unused);
}

bool Bitmap32ToPNG(TBitmap32* Src, bool Paletted, bool Transparent, TColor BgColor, std::vector<std::uint8_t>& Png,
                   int CompressionLevel, int InterlaceMethod) {
  if (!Src || Src->Empty()) return false;
  try {
    TPngSaveOptions O;
    // Levels are clamped to 0..9, and any nonzero interlace method turns interlacing on.
    O.CompressionLevel = std::clamp(CompressionLevel, 0, 9);
    O.Interlaced = InterlaceMethod != 0;
    if (Paletted) {
      O.ColorType = pctPalette;
      O.HasTransparentColor = Transparent;
      O.TransparentColor = PlatformToColor32(BgColor);
      if (!Transparent) {
        // Without transparency the palette image is opaque.
        TBitmap32 Opaque;
        Opaque.Assign(Src);
        Opaque.ResetAlpha(0xFF);
        Png = EncodePNG(Opaque, O);
        return true;
      }
    } else {
      O.ColorType = Transparent ? pctRGBAlpha : pctRGB;
    }
    // Png is assigned only when encoding returns. On an exception it keeps its old content, and
    // false is returned.
    Png = EncodePNG(*Src, O);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveBitmap32ToPNG(TBitmap32* Src, bool Transparent, TColor32 BgColor32, const std::string& FileName,
                       int CompressionLevel, int InterlaceMethod) {
  // This reverses PlatformToColor32: red and blue swap places and alpha is dropped.
  const TColor Bg = static_cast<TColor>((BgColor32 >> 16 & 0xFF) | (BgColor32 & 0xFF00) | (BgColor32 & 0xFF) << 16);
  std::vector<std::uint8_t> Png;
  if (!Bitmap32ToPNG(Src, false, Transparent, Bg, Png, CompressionLevel, InterlaceMethod)) return false;
  try {
    // Errors opening or writing the file also return false.
    TFileStream F(FileName, fmCreate);
    F.WriteBuffer(Png.data(), static_cast<std::int64_t>(Png.size()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool SaveBitmap32ToPNG(TBitmap32* Src, std::vector<std::uint8_t>& Png) {
  // Defaults: transparent RGBA, compression 9, no interlacing.
  return Bitmap32ToPNG(Src, false, true, clBlack, Png, 9, 0);
}

}  // namespace kw
