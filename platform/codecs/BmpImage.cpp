/*
 * Decodes a BMP byte buffer into a TBitmap32. The header sets the size, depth, compression, masks
 * and palette. Then either an RLE walker or a row loop fills a temporary bitmap, which is copied
 * into Dst only after decoding ends, so a failed load leaves Dst as it was. TBmpReader
 * bounds-checks every little-endian read and turns a short buffer into an EInvalidGraphic through
 * RaiseImageError. TField scales a masked 16- or 32-bit pixel field to 0..255. The stream and file
 * overloads read all the data into memory and pass it to the buffer overload.
 */
#include "platform/codecs/BmpImage.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/codecs/Codecs.h"
#include "platform/gfx/Blend.h"

namespace kw {

namespace {

// Compression codes from the info header; any other code fails below as unsupported compression.
enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// It keeps only a reference to the name, so it must not outlive the caller's string.
class TBmpReader {
 public:
  TBmpReader(const std::uint8_t* D, std::size_t S, const std::string& N) : FData(D), FSize(S), FName(N) {}
  [[noreturn]] void Fail(std::string_view Why) const { RaiseImageError("BMP", FName, Why); }
  // Two comparisons keep Pos + N from overflowing: Pos past the end fails first, then N is
  // compared with the bytes left. With FSize 100, Pos 98 and N 4, the check 4 > 2 fails.
  void Need(std::size_t Pos, std::size_t N) const {
    if (Pos > FSize || N > FSize - Pos) Fail("unexpected end of file");
  }
  // The comma operator runs the bounds check before the byte is read.
  std::uint32_t U8(std::size_t P) const { return Need(P, 1), FData[P]; }
  std::uint32_t U16(std::size_t P) const { return Need(P, 2), FData[P] | (FData[P + 1] << 8); }
  std::uint32_t U32(std::size_t P) const {
    Need(P, 4);
    // The top byte is widened before shifting so that bit 31 is not shifted into a signed int.
    return FData[P] | (FData[P + 1] << 8) | (FData[P + 2] << 16) | (std::uint32_t(FData[P + 3]) << 24);
  }
  const std::uint8_t* At(std::size_t P) const { return FData + P; }
  std::size_t Size() const { return FSize; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  const std::string& FName;
};

// Value of a masked field scaled to 0..255.
struct TField {
  std::uint32_t Mask = 0;
  int Shift = 0, Bits = 0;
  // For a contiguous mask such as 0x03E0, Shift is 5 and Bits is 5; a zero mask leaves both 0, and
  // Get then returns 0.
  explicit TField(std::uint32_t M = 0) : Mask(M) {
    if (!M) return;
    Shift = std::countr_zero(M);
    Bits = std::min(std::popcount(M >> Shift), 8 + 24);
  }
  std::uint32_t Get(std::uint32_t V) const {
    if (!Mask) return 0;
    // The 64-bit arithmetic allows a full 32-bit field and rounds to nearest: a 5-bit value of 16
    // gives (16*255+15)/31 = 132.
    const std::uint64_t x = (V & Mask) >> Shift, max = (std::uint64_t(1) << Bits) - 1;
    return static_cast<std::uint32_t>((x * 255 + max / 2) / max);
  }
};

}  // namespace

// Only the two-byte signature is checked here; everything else is validated in LoadBMP.
bool IsBMP(const std::uint8_t* Data, std::size_t Size) { return Size >= 2 && Data[0] == 'B' && Data[1] == 'M'; }

void LoadBMP(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name) {
  TBmpReader r(Data, Size, Name);
  if (!IsBMP(Data, Size)) r.Fail("not a BMP file");
  // Offset 10 holds where the pixel data starts and offset 14 the info header size, which selects
  // the layout read below.
  const std::uint32_t offBits = r.U32(10), hsize = r.U32(14);
  std::int64_t w, h;
  std::uint32_t bpp, compression = BI_RGB, clrUsed = 0;
  std::size_t palPos = 14 + hsize, palEntry = 4;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  // The 12-byte core header has 16-bit dimensions and 3-byte palette entries; the height is read
  // signed so a negative top-down height survives.
  if (hsize == 12) {
    w = r.U16(18), h = std::int16_t(r.U16(20)), bpp = r.U16(24), palEntry = 3;
  } else if (hsize >= 40 && hsize <= 4096) {
    w = std::int32_t(r.U32(18)), h = std::int32_t(r.U32(22)), bpp = r.U16(28);
    compression = r.U32(30), clrUsed = r.U32(46);
    // Headers of 52 or 56 bytes or more carry the RGB masks, and then the alpha mask, inside the
    // header itself at offsets 54 to 66.
    if (hsize >= 52) masks[0] = r.U32(54), masks[1] = r.U32(58), masks[2] = r.U32(62);
    if (hsize >= 56) masks[3] = r.U32(66);
    // A plain 40-byte header keeps its masks right after the header and before any palette, so
    // palPos moves past them: 12 bytes for RGB, 4 more for alpha.
    if (hsize == 40 && (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS)) {
      masks[0] = r.U32(54), masks[1] = r.U32(58), masks[2] = r.U32(62);
      palPos += 12;
      if (compression == BI_ALPHABITFIELDS) masks[3] = r.U32(66), palPos += 4;
    }
  } else {
    r.Fail("unsupported header");
  }
  // A negative height marks top-down rows; the sign is removed before the size check so h is a
  // positive row count.
  const bool topDown = h < 0;
  if (h < 0) h = -h;
  CheckImageSize("BMP", Name, w, h);
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  // RLE needs bottom-up rows and the matching depth: 8 for RLE8, 4 for RLE4.
  if (rle && (topDown || bpp != (compression == BI_RLE8 ? 8u : 4u))) r.Fail("invalid RLE bitmap");
  if (!rle && compression != BI_RGB && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS)
    r.Fail("unsupported compression");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) r.Fail("unsupported bit count");
  if ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bpp != 16 && bpp != 32)
    r.Fail("bit fields need 16 or 32 bits");

  std::vector<TColor32> pal;
  if (bpp <= 8) {
    const std::uint32_t maxEntries = 1u << bpp;
    // A clrUsed of 0 means a full palette, and larger counts are cut: bpp 4 with clrUsed 20 reads
    // 16 entries.
    const std::uint32_t n = clrUsed == 0 ? maxEntries : std::min(clrUsed, maxEntries);
    r.Need(palPos, std::size_t(n) * palEntry);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* e = r.At(palPos + i * palEntry);
      // Entries are stored B, G, R, with a fourth reserved byte when palEntry is 4.
      pal.push_back(Color32(e[2], e[1], e[0]));
    }
    // Padding to 2^bpp entries keeps every index read below inside the vector, even when the file
    // declares fewer colours.
    pal.resize(maxEntries, clBlack32);
  }
  std::size_t pixPos = offBits;
  // An offset that points into the header or palette, or past the file, is ignored, and the pixels
  // are taken to follow the palette directly.
  if (pixPos < palPos || pixPos >= Size) pixPos = palPos + pal.size() * palEntry;
  const int W = static_cast<int>(w), H = static_cast<int>(h);
  TBitmap32 tmp(W, H);

  if (rle) {
    // Rows bottom-up; skipped pixels stay transparent.
    const bool four = compression == BI_RLE4;
    std::size_t p = pixPos;
    int x = 0, y = 0;
    // Pixels past the right edge or above the last row are dropped, but x still advances; the
    // check at the end of the loop limits this.
    auto put = [&](std::uint32_t Index) {
      if (x < W && y < H) tmp.SetPixel(x, H - 1 - y, pal[Index]);
      ++x;
    };
    while (y < H) {
      // Each record is a count byte and a value byte: a nonzero count is a run, and a zero count
      // is an escape chosen by the value.
      const std::uint32_t n = r.U8(p), v = r.U8(p + 1);
      p += 2;
      if (n > 0) {
        // An RLE4 run alternates the high and low nibbles of v: n 5 with v 0x12 gives 1,2,1,2,1.
        for (std::uint32_t i = 0; i < n; ++i) put(four ? ((i & 1) ? (v & 15) : (v >> 4)) : v);
      } else if (v == 0) {
        x = 0, ++y;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        // A delta moves right and, since rows go bottom-up, up by the next two bytes.
        x += static_cast<int>(r.U8(p)), y += static_cast<int>(r.U8(p + 1));
        p += 2;
      } else {
        // v literal indices follow, packed two per byte for RLE4, and padded to an even byte
        // count: RLE4 with v 5 reads 3 bytes and advances p by 4.
        const std::size_t bytes = four ? (v + 1) / 2 : v;
        r.Need(p, bytes);
        for (std::uint32_t i = 0; i < v; ++i) {
          const std::uint32_t b = r.U8(p + (four ? i / 2 : i));
          put(four ? ((i & 1) ? (b & 15) : (b >> 4)) : b);
        }
        p += (bytes + 1) & ~std::size_t(1);
      }
      // x resets only at an end-of-line code, so runs and deltas that keep pushing right are
      // refused once x is 256 past the edge.
      if (x > W + 255) r.Fail("corrupt RLE data");
    }
  } else {
    // Rows are padded to 4 bytes: W 10 at 24 bits is 30 bytes, so the stride is 32.
    const std::size_t stride = ((std::size_t(W) * bpp + 31) / 32) * 4;
    // The last row needs only its pixel bytes and not its padding: for W 10 at 24 bits, that is 30
    // bytes.
    r.Need(pixPos, stride * (H - 1) + (std::size_t(W) * bpp + 7) / 8);
    // Without bit fields, 16-bit pixels are 5-5-5, and 32-bit pixels are 8-8-8 with the top byte
    // as possible alpha.
    if (bpp == 16 && compression == BI_RGB) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
    if (bpp == 32 && compression == BI_RGB)
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
    const TField fr(masks[0]), fg(masks[1]), fb(masks[2]), fa(masks[3]);
    for (int row = 0; row < H; ++row) {
      const std::uint8_t* s = r.At(pixPos + stride * row);
      TColor32* d = tmp.GetScanLine(topDown ? row : H - 1 - row);
      for (int x = 0; x < W; ++x) {
        switch (bpp) {
          // 1-bit rows store the leftmost pixel in the highest bit; 4-bit rows store it in the
          // high nibble.
          case 1: d[x] = pal[(s[x >> 3] >> (7 - (x & 7))) & 1]; break;
          case 4: d[x] = pal[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
          case 8: d[x] = pal[s[x]]; break;
          case 24: d[x] = Color32(s[x * 3 + 2], s[x * 3 + 1], s[x * 3]); break;
          default: {
            const std::uint32_t v =
                bpp == 16
                    ? (s[x * 2] | (s[x * 2 + 1] << 8))
                    : (s[x * 4] | (s[x * 4 + 1] << 8) | (s[x * 4 + 2] << 16) | (std::uint32_t(s[x * 4 + 3]) << 24));
            // Without an alpha mask, pixels are opaque.
            d[x] = Color32(fr.Get(v), fg.Get(v), fb.Get(v), fa.Mask ? fa.Get(v) : 255);
          }
        }
      }
    }
    if (bpp == 32 && compression == BI_RGB) {
      // Most 32-bit files leave the fourth byte 0: then it is padding, not alpha.
      TColor32* p = tmp.GetBits();
      const std::size_t n = std::size_t(W) * H;
      // Only when every pixel's top byte is zero is alpha forced to 255; a single nonzero byte
      // keeps all of them as alpha.
      if (std::none_of(p, p + n, [](TColor32 C) { return (C >> 24) != 0; }))
        for (std::size_t i = 0; i < n; ++i) p[i] |= 0xFF000000;
    }
  }
  Dst.BeginUpdate();
  Dst.SetSize(W, H);
  std::copy_n(tmp.GetBits(), std::size_t(W) * H, Dst.GetBits());
  Dst.Changed();
  Dst.EndUpdate();
}

void LoadBMP(TStream& Stream, TBitmap32& Dst, const std::string& Name) {
  const auto data = ReadRest(Stream);
  LoadBMP(data.data(), data.size(), Dst, Name);
}

void LoadBMP(const std::string& FileName, TBitmap32& Dst) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadBMP(f, Dst, FileName);
}

}  // namespace kw
