/*
 * Decodes and encodes JPEG in memory through libjpeg, moving scanlines to and from TBitmap32. Each
 * libjpeg call that can fail runs inside a small function that calls setjmp on a TJpegErr.
 * OnJpegError formats the message and longjmps back there, so the function returns false and the
 * caller raises the exception outside the jump. Decoding reads the header, checks the size, and
 * decodes rows straight into a temporary bitmap. It then sets alpha or converts CMYK before
 * copying into Dst. Encoding gets a malloc'd buffer from jpeg_mem_dest, which EncodeJPEG copies
 * into a vector and frees.
 */
#include "platform/codecs/JpegImage.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/codecs/Codecs.h"
#include "platform/gfx/Blend.h"

namespace kw {

namespace {

// libjpeg reports errors by longjmp; the functions calling setjmp hold no C++ object with a
// destructor. A premature end of data is only a warning to libjpeg (it pads the image with
// grey); here it is an error, since the picture would be silently damaged.
struct TJpegErr {
  // Must stay the first member so that the cast from Info->err back to TJpegErr in OnJpegError is
  // valid.
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
  // Holds the formatted text of the last failure for the exception raised by the caller.
  char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr Info) {
  auto* e = reinterpret_cast<TJpegErr*>(Info->err);
  Info->err->format_message(Info, e->Message);
  std::longjmp(e->Jump, 1);
}

void OnJpegMessage(j_common_ptr Info, int Level) {
  // Level -1 marks libjpeg warnings; only the premature-end warning is escalated, and every other
  // warning or trace message is dropped.
  if (Level == -1 && Info->err->msg_code == JWRN_JPEG_EOF) OnJpegError(Info);
}

struct TJpegHeader {
  int Width = 0, Height = 0;
  bool Cmyk = false;
};

bool ReadJpegHeader(jpeg_decompress_struct* D, TJpegErr* E, const std::uint8_t* Data, std::size_t Size,
                    TJpegHeader* H) {
  // setjmp returns nonzero when OnJpegError jumps back, so false means the header could not be
  // read.
  if (setjmp(E->Jump)) return false;
  jpeg_mem_src(D, Data, static_cast<unsigned long>(Size));
  jpeg_read_header(D, TRUE);
  H->Width = static_cast<int>(D->image_width);
  H->Height = static_cast<int>(D->image_height);
  H->Cmyk = D->jpeg_color_space == JCS_CMYK || D->jpeg_color_space == JCS_YCCK;
  // The output space is set before decompression starts; both choices give four bytes per pixel,
  // and CMYK is converted after decoding.
  D->out_color_space = H->Cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  return true;
}

bool ReadJpegRows(jpeg_decompress_struct* D, TJpegErr* E, std::uint8_t* Out, std::size_t Stride) {
  if (setjmp(E->Jump)) return false;
  jpeg_start_decompress(D);
  while (D->output_scanline < D->output_height) {
    // Rows land directly in the bitmap, Stride bytes apart, which is width * 4.
    JSAMPROW row = Out + D->output_scanline * Stride;
    jpeg_read_scanlines(D, &row, 1);
  }
  jpeg_finish_decompress(D);
  return true;
}

struct TJpegDecGuard {
  jpeg_decompress_struct D{};
  bool Live = false;
  // Live is set only after jpeg_create_decompress, so destroy never runs on an uninitialised
  // struct; the guard frees the decompressor when an exception leaves LoadJPEG.
  ~TJpegDecGuard() {
    if (Live) jpeg_destroy_decompress(&D);
  }
};

}  // namespace

bool IsJPEG(const std::uint8_t* Data, std::size_t Size) {
  // The start-of-image marker FF D8 followed by the first byte of the next marker.
  return Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

void LoadJPEG(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name) {
  if (!IsJPEG(Data, Size)) RaiseImageError("JPEG", Name, "not a JPEG file");
  TJpegErr err{};
  TJpegDecGuard g;
  g.D.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnJpegError;
  err.Mgr.emit_message = OnJpegMessage;
  jpeg_create_decompress(&g.D);
  g.Live = true;
  // Caps the working memory libjpeg may take for this image at 512 MiB.
  g.D.mem->max_memory_to_use = 512L * 1024 * 1024;
  TJpegHeader h;
  if (!ReadJpegHeader(&g.D, &err, Data, Size, &h)) RaiseImageError("JPEG", Name, err.Message);
  CheckImageSize("JPEG", Name, h.Width, h.Height);
  TBitmap32 tmp(h.Width, h.Height);
  if (!ReadJpegRows(&g.D, &err, reinterpret_cast<std::uint8_t*>(tmp.GetBits()), std::size_t(h.Width) * 4))
    RaiseImageError("JPEG", Name, err.Message);
  TColor32* p = tmp.GetBits();
  const std::size_t n = std::size_t(h.Width) * h.Height;
  if (h.Cmyk) {
    // Bytes C, M, Y, K as stored by Adobe files (inverted): colour = value * K / 255.
    for (std::size_t i = 0; i < n; ++i) {
      const auto* b = reinterpret_cast<const std::uint8_t*>(&p[i]);
      const unsigned k = b[3];
      // For example, C byte 200 with K 128 gives a red channel of about 100.
      p[i] = Color32(Div255(b[0] * k), Div255(b[1] * k), Div255(b[2] * k));
    }
  } else {
    // Forces full opacity on every decoded pixel.
    for (std::size_t i = 0; i < n; ++i) p[i] |= 0xFF000000;
  }
  Dst.BeginUpdate();
  Dst.SetSize(h.Width, h.Height);
  std::copy_n(p, n, Dst.GetBits());
  Dst.Changed();
  Dst.EndUpdate();
}

void LoadJPEG(TStream& Stream, TBitmap32& Dst, const std::string& Name) {
  const auto data = ReadRest(Stream);
  LoadJPEG(data.data(), data.size(), Dst, Name);
}

void LoadJPEG(const std::string& FileName, TBitmap32& Dst) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadJPEG(f, Dst, FileName);
}

namespace {

bool WriteJpeg(jpeg_compress_struct* C, TJpegErr* E, const TBitmap32* Src, int Quality, unsigned char** Out,
               unsigned long* OutSize) {
  if (setjmp(E->Jump)) return false;
  jpeg_mem_dest(C, Out, OutSize);
  C->image_width = static_cast<JDIMENSION>(Src->GetWidth());
  C->image_height = static_cast<JDIMENSION>(Src->GetHeight());
  C->input_components = 4;
  // BGRX input makes libjpeg ignore the fourth byte, so alpha is not encoded.
  C->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(C);
  jpeg_set_quality(C, Quality, TRUE);
  jpeg_start_compress(C, TRUE);
  while (C->next_scanline < C->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const std::uint8_t*>(Src->GetScanLine(C->next_scanline)));
    jpeg_write_scanlines(C, &row, 1);
  }
  jpeg_finish_compress(C);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJPEG(const TBitmap32& Src, int Quality) {
  if (Src.Empty()) throw EInvalidGraphicOperation("Cannot save an empty image as JPEG");
  // Sides above 65500 are refused before libjpeg is called.
  if (Src.GetWidth() > 65500 || Src.GetHeight() > 65500) throw EInvalidGraphicOperation("Image too large for JPEG");
  TJpegErr err{};
  jpeg_compress_struct c{};
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = OnJpegError;
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Quality is clamped, so 0 becomes 1 and 150 becomes 100.
  const bool ok = WriteJpeg(&c, &err, &Src, std::clamp(Quality, 1, 100), &out, &size);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> r;
  // Bytes are copied only on success; free runs on both paths and accepts a null pointer.
  if (ok && out) r.assign(out, out + size);
  std::free(out);
  if (!ok) throw EInvalidGraphicOperation(Format("Cannot encode JPEG image: %s", std::string(err.Message)));
  return r;
}

void SaveJPEG(const TBitmap32& Src, TStream& Stream, int Quality) {
  const auto data = EncodeJPEG(Src, Quality);
  Stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void SaveJPEG(const TBitmap32& Src, const std::string& FileName, int Quality) {
  const auto data = EncodeJPEG(Src, Quality);
  // Encoding finishes before the file is created, so a failed encode never creates or truncates
  // the file.
  TFileStream f(FileName, fmCreate);
  f.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

}  // namespace kw
