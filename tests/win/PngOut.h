/*
 * Encodes a TBitmap32 as an 8-bit RGBA PNG with every pixel opaque and writes it to a file. The
 * rows are packed into stored, uncompressed deflate blocks inside a zlib stream. The CRC helper
 * and the chunk writer frame the signature and the IHDR, IDAT and IEND chunks, in that order.
 */
#pragma once
// Writes a snapshot as an uncompressed PNG for people to look at (tests only; the codecs
// module brings the real encoder).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace kw::test {

inline void WritePngForViewing(const TBitmap32& B, const std::string& Path) {
  auto crc = [](const std::uint8_t* p, std::size_t n, std::uint32_t c = 0xFFFFFFFFu) {
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      // Bitwise CRC-32 with the reflected polynomial. The caller inverts the result, as PNG
      // requires.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c;
  };
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < B.GetHeight(); ++y) {
    // Filter type 0, meaning none, precedes each row.
    raw.push_back(0);
    for (int x = 0; x < B.GetWidth(); ++x) {
      TColor32 p = B.GetPixel(x, y);
      // Alpha is written as 255 whatever the pixel's top byte holds.
      raw.insert(raw.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255});
    }
  }
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < raw.size(); i += 65535) {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - i);
    // Each stored block holds at most 65535 bytes, and only the last block has the final flag. Its
    // length and the one's complement of the length follow, little-endian.
    z.push_back(i + n == raw.size() ? 1 : 0);
    z.insert(z.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + i, raw.begin() + i + n);
  }
  // Adler-32 of the uncompressed data, stored big-endian at the end of the stream.
  for (auto v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  std::uint32_t ad = (b << 16) | a;
  z.insert(z.end(), {std::uint8_t(ad >> 24), std::uint8_t(ad >> 16), std::uint8_t(ad >> 8), std::uint8_t(ad)});
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    std::uint32_t n = std::uint32_t(data.size());
    out.insert(out.end(), {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
    std::vector<std::uint8_t> td(type, type + 4);
    td.insert(td.end(), data.begin(), data.end());
    out.insert(out.end(), td.begin(), td.end());
    std::uint32_t c = ~crc(td.data(), td.size());
    out.insert(out.end(), {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  };
  std::uint32_t w = std::uint32_t(B.GetWidth()), h = std::uint32_t(B.GetHeight());
  // Width, height, bit depth 8, colour type 6 (RGBA), default compression and filter, and no
  // interlace.
  chunk("IHDR", {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                 std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h), 8, 6, 0, 0, 0});
  chunk("IDAT", z);
  chunk("IEND", {});
  // If the file cannot be opened, nothing is written and no error is reported.
  if (FILE* f = std::fopen(Path.c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
}

}  // namespace kw::test
