/*
 * Writes straight-alpha ARGB pixels to an 8-bit RGBA PNG with libpng, one row at a time through a
 * reused row buffer, after checking that the size matches the pixel count. Every failure throws
 * std::runtime_error naming the file.
 */
#include "tools/skinart/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace kw::skinart {

void WritePng(const std::string& FileName, int Width, int Height, const std::vector<TColor32>& Pixels) {
  // The size check runs before the file is opened, so a bad request leaves no empty file behind.
  if (Width <= 0 || Height <= 0 || Pixels.size() != size_t(Width) * size_t(Height))
    throw std::runtime_error("Invalid image size for " + FileName);
  // The unique_ptr closes the file on every exit, including each throw below.
  std::unique_ptr<FILE, int (*)(FILE*)> F(std::fopen(FileName.c_str(), "wb"), std::fclose);
  if (!F) throw std::runtime_error("Cannot create file " + FileName);

  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    throw std::runtime_error("Cannot write PNG " + FileName);
  }
  std::vector<png_byte> Row(size_t(Width) * 4);
  // libpng jumps back here when a write fails; the write structures are destroyed before the
  // exception leaves.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    throw std::runtime_error("Cannot write PNG " + FileName);
  }
  png_init_io(Png, F.get());
  png_set_IHDR(Png, Info, png_uint_32(Width), png_uint_32(Height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, 9);
  png_write_info(Png, Info);
  for (int Y = 0; Y < Height; ++Y) {
    for (int X = 0; X < Width; ++X) {
      const TColor32 P = Pixels[size_t(Y) * Width + X];
      png_byte* D = &Row[size_t(X) * 4];
      // 0xAARRGGBB is reordered to R, G, B, A bytes; each png_byte cast keeps only the low 8 bits
      // of the shifted value.
      D[0] = png_byte(P >> 16);
      D[1] = png_byte(P >> 8);
      D[2] = png_byte(P);
      D[3] = png_byte(P >> 24);
    }
    png_write_row(Png, Row.data());
  }
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  // The flush catches buffered bytes that could not be written; the close done by the unique_ptr
  // does not report its result.
  if (std::fflush(F.get()) != 0) throw std::runtime_error("Cannot write PNG " + FileName);
}

}  // namespace kw::skinart
