#pragma once
// Helpers for the text tests: the inked box of a bitmap and PNG output for looking at.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace kw::test {

// Smallest rectangle holding every pixel that differs from Background (empty: none).
inline TRect InkBox(const TBitmap32& B, TColor32 Background) {
  TRect r{B.GetWidth(), B.GetHeight(), 0, 0};
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x)
      if (B.GetPixel(x, y) != Background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.IsEmpty() ? TRect{} : r;
}

inline int CountInk(const TBitmap32& B, const TRect& R, TColor32 Background) {
  int n = 0;
  for (int y = std::max(0, R.Top); y < std::min(B.GetHeight(), R.Bottom); ++y)
    for (int x = std::max(0, R.Left); x < std::min(B.GetWidth(), R.Right); ++x) n += B.GetPixel(x, y) != Background;
  return n;
}

// Writes B as an 8-bit RGBA PNG under the test artefact folder; returns the path.
inline std::string SavePng(const TBitmap32& B, const std::string& Name) {
  std::filesystem::create_directories(KW_TEST_OUT_DIR);
  const std::string path = std::string(KW_TEST_OUT_DIR) + "/" + Name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, B.GetWidth(), B.GetHeight(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<std::size_t>(B.GetWidth()) * 4);
  for (int y = 0; y < B.GetHeight(); ++y) {
    const TColor32* s = B.GetScanLine(y);
    for (int x = 0; x < B.GetWidth(); ++x) {
      row[x * 4 + 0] = (s[x] >> 16) & 0xFF;
      row[x * 4 + 1] = (s[x] >> 8) & 0xFF;
      row[x * 4 + 2] = s[x] & 0xFF;
      row[x * 4 + 3] = s[x] >> 24;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return path;
}

}  // namespace kw::test
