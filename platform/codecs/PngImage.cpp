/*
 * Decodes PNG bytes into a TBitmap32 through libpng, using read and write callbacks that work on
 * memory, and encodes a TBitmap32 into a PNG byte vector in one of five colour types. TPngIo
 * carries the input cursor, the output vector and the last error text between libpng and the
 * callbacks. OnPngError stores the message and longjmps back into whichever setjmp function is
 * running, which then returns false. Loading reads the header and sets up transforms, checks the
 * size, decodes into a temporary bitmap, and only then copies into Dst. Encoding first packs the
 * pixels into a row buffer, then WritePng drives libpng.
 */
#include "platform/codecs/PngImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/codecs/Codecs.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"

namespace kw {

namespace {

// libpng reports errors by longjmp. The functions that call setjmp below hold no C++
// object with a destructor, so nothing is skipped when the jump lands.
struct TPngIo {
  // Input buffer and read cursor used while decoding; OnPngRead checks the remaining length before
  // copying, so Pos cannot pass Size.
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0, Pos = 0;
  // Destination vector used while encoding; it stays null while decoding.
  std::vector<std::uint8_t>* Out = nullptr;
  // OnPngError fills this with the libpng message, which callers pass to RaiseImageError or the
  // encoding exception once a setjmp function returns false.
  char Error[256] = {};
};

void OnPngError(png_structp Png, png_const_charp Msg) {
  auto* io = static_cast<TPngIo*>(png_get_error_ptr(Png));
  // snprintf cuts long messages to 255 characters plus the terminator; a null message is replaced
  // by a fixed word.
  std::snprintf(io->Error, sizeof io->Error, "%s", Msg ? Msg : "error");
  // Does not return: control resumes at the setjmp in ReadPngHeader, ReadPngRows or WritePng.
  png_longjmp(Png, 1);
}
// Warnings are discarded, so they neither print nor stop decoding.
void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp Png, png_bytep Out, png_size_t N) {
  auto* io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  // Written as a subtraction so a large N cannot wrap the sum; e.g. Size 100, Pos 96, N 8 fails
  // because 8 > 4, and png_error jumps out before memcpy runs.
  if (N > io->Size - io->Pos) png_error(Png, "unexpected end of file");
  std::memcpy(Out, io->Data + io->Pos, N);
  io->Pos += N;
}

void OnPngWrite(png_structp Png, png_bytep Data, png_size_t N) {
  auto* io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  // Appends each chunk libpng produces, so the vector ends up holding the whole file.
  io->Out->insert(io->Out->end(), Data, Data + N);
}
void OnPngFlush(png_structp) {}

bool ReadPngHeader(png_structp Png, png_infop Info, TPngInfo* H) {
  // Returns false when any libpng call below raises an error; io.Error then holds the reason.
  if (setjmp(png_jmpbuf(Png))) return false;
  // png_read_info rejects images wider or taller than kMaxImageSide before any row memory is sized
  // from the header.
  png_set_user_limits(Png, kMaxImageSide, kMaxImageSide);
  png_read_info(Png, Info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(Png, Info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  H->Width = static_cast<int>(w);
  H->Height = static_cast<int>(h);
  H->BitDepth = depth;
  H->ColorType = static_cast<TPngColorType>(type);
  H->Interlaced = interlace != PNG_INTERLACE_NONE;
  // Read before any transforms are set, because the tRNS chunk decides both the reported mode and
  // whether alpha expansion is requested.
  const bool trns = png_get_valid(Png, Info, PNG_INFO_tRNS) != 0;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp pal = nullptr;
    int n = 0;
    if (png_get_PLTE(Png, Info, &pal, &n)) H->PaletteSize = n;
  }
  // Alpha colour types are always partial. A palette is bit-level unless some tRNS entry lies
  // strictly between 0 and 255. Grey or RGB with tRNS is bit-level with one key colour.
  if (type == PNG_COLOR_TYPE_GRAY_ALPHA || type == PNG_COLOR_TYPE_RGB_ALPHA) {
    H->TransparencyMode = ptmPartial;
  } else if (trns) {
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p col = nullptr;
    png_get_tRNS(Png, Info, &alpha, &count, &col);
    if (type == PNG_COLOR_TYPE_PALETTE) {
      H->TransparencyMode = ptmBit;
      for (int i = 0; i < count; ++i)
        if (alpha[i] != 0 && alpha[i] != 255) H->TransparencyMode = ptmPartial;
    } else if (col) {
      H->TransparencyMode = ptmBit;
      H->HasTransparentColor = true;
      // Scale the stored sample to 8 bits: 16-bit keeps its high byte, low depths widen.
      auto to8 = [depth](unsigned V) -> std::uint8_t {
        if (depth == 16) return static_cast<std::uint8_t>(V >> 8);
        if (depth == 8) return static_cast<std::uint8_t>(V);
        // Low depths are stretched to 0..255 after V is clamped to max; e.g. depth 4, value 10
        // gives 10 * 255 / 15 = 170.
        const unsigned max = (1u << depth) - 1;
        return static_cast<std::uint8_t>((std::min(V, max) * 255) / max);
      };
      // A grey key colour uses its single sample for all three channels.
      H->TransparentColor = type == PNG_COLOR_TYPE_GRAY ? Color32(to8(col->gray), to8(col->gray), to8(col->gray))
                                                        : Color32(to8(col->red), to8(col->green), to8(col->blue));
    }
  }
  // Everything becomes 8-bit BGRA in memory, which is TColor32 on a little-endian machine.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(Png);
  // These calls only register transforms with libpng; they take effect at png_read_update_info and
  // during png_read_image.
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(Png);
  if (trns) png_set_tRNS_to_alpha(Png);
  // png_set_scale_16 rounds 16-bit samples to 8 bits instead of dropping the low byte.
  if (depth == 16) png_set_scale_16(Png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(Png);
  // An opaque 0xFF fourth byte is added only when no alpha channel or tRNS-derived alpha will
  // exist, so every path ends with four bytes per pixel.
  if (!trns && !(type & PNG_COLOR_MASK_ALPHA)) png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
  // Swaps red and blue, so the bytes in memory come out as B, G, R, A.
  png_set_bgr(Png);
  // Lets png_read_image undo Adam7 interlacing over its passes through the full row array.
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  // Checks that the transforms produced exactly 4 bytes per pixel, because the row pointers
  // address 32-bit scanlines that are Width pixels long.
  if (png_get_rowbytes(Png, Info) != static_cast<png_size_t>(w) * 4) png_error(Png, "unsupported pixel layout");
  return true;
}

bool ReadPngRows(png_structp Png, png_infop Info, png_bytepp Rows) {
  // Returns false with io.Error set when decoding fails partway through, e.g. when OnPngRead
  // reports truncated data.
  if (setjmp(png_jmpbuf(Png))) return false;
  png_read_image(Png, Rows);
  png_read_end(Png, Info);
  return true;
}

// Frees the libpng read structures on every exit path, including the exceptions raised after a
// setjmp function reports failure.
struct TPngReadGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  // Info is passed only once it has been created.
  ~TPngReadGuard() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

}  // namespace

// Needs at least the 8 signature bytes; png_sig_cmp returns 0 when they match.
bool IsPNG(const std::uint8_t* Data, std::size_t Size) { return Size >= 8 && png_sig_cmp(Data, 0, 8) == 0; }

TPngInfo LoadPNG(const std::uint8_t* Data, std::size_t Size, TBitmap32& Dst, const std::string& Name) {
  if (!IsPNG(Data, Size)) RaiseImageError("PNG", Name, "not a PNG file");
  TPngIo io;
  io.Data = Data;
  io.Size = Size;
  TPngReadGuard g;
  // &io is the error pointer that OnPngError retrieves; png_set_read_fn below also registers it as
  // the I/O pointer.
  g.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (!g.Png) throw EOutOfResources("Out of memory while decoding PNG");
  g.Info = png_create_info_struct(g.Png);
  if (!g.Info) throw EOutOfResources("Out of memory while decoding PNG");
  png_set_read_fn(g.Png, &io, OnPngRead);
  TPngInfo info;
  // A bad header raises with the libpng message before any pixel memory is allocated.
  if (!ReadPngHeader(g.Png, g.Info, &info)) RaiseImageError("PNG", Name, io.Error);
  CheckImageSize("PNG", Name, info.Width, info.Height);
  // Decoding goes into tmp, so a failure midway leaves Dst with its old size and pixels.
  TBitmap32 tmp(info.Width, info.Height);
  std::vector<png_bytep> rows(info.Height);
  // Each row pointer addresses one scanline of tmp, which holds Width 4-byte pixels; this matches
  // the rowbytes check in ReadPngHeader.
  for (int y = 0; y < info.Height; ++y) rows[y] = reinterpret_cast<png_bytep>(tmp.GetScanLine(y));
  if (!ReadPngRows(g.Png, g.Info, rows.data())) RaiseImageError("PNG", Name, io.Error);
  // BeginUpdate batches the Changed calls from SetSize and below, so listeners hear once, at
  // EndUpdate.
  Dst.BeginUpdate();
  Dst.SetSize(info.Width, info.Height);
  // Copies Width * Height pixels in one go, relying on both bitmaps storing their rows back to
  // back.
  std::copy_n(tmp.GetBits(), std::size_t(info.Width) * info.Height, Dst.GetBits());
  Dst.Changed();
  Dst.EndUpdate();
  return info;
}

TPngInfo LoadPNG(TStream& Stream, TBitmap32& Dst, const std::string& Name) {
  // The stream's data is taken as one buffer and decoded by the buffer overload.
  const auto data = ReadRest(Stream);
  return LoadPNG(data.data(), data.size(), Dst, Name);
}

TPngInfo LoadPNG(const std::string& FileName, TBitmap32& Dst) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  return LoadPNG(f, Dst, FileName);
}

// ---- encoding ----

namespace {

// Everything WritePng needs, gathered before any libpng call so that the setjmp function holds
// only a pointer to it.
struct TPngWriteJob {
  // Level defaults to 9; WritePng always writes 8 bits per sample, whatever the colour type.
  int Width = 0, Height = 0, ColorType = 0, Level = 9;
  bool Interlaced = false;
  std::vector<png_color> Palette;
  std::vector<png_byte> TransAlpha;  // palette transparency
  bool HasTransColor = false;
  png_color_16 TransColor{};
  // Row pointers into the packed buffer that EncodePNG builds.
  std::vector<png_bytep> Rows;
};

bool WritePng(png_structp Png, png_infop Info, const TPngWriteJob* J) {
  if (setjmp(png_jmpbuf(Png))) return false;
  png_set_IHDR(Png, Info, J->Width, J->Height, 8, J->ColorType,
               J->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, J->Level);
  // Only BuildPalette fills Palette, so only palette images get a PLTE chunk.
  if (!J->Palette.empty()) png_set_PLTE(Png, Info, J->Palette.data(), static_cast<int>(J->Palette.size()));
  if (!J->TransAlpha.empty())
    png_set_tRNS(Png, Info, J->TransAlpha.data(), static_cast<int>(J->TransAlpha.size()), nullptr);
  // A single transparent colour, used only for grey and RGB; libpng reads the gray field or the
  // red, green and blue fields, depending on the colour type.
  if (J->HasTransColor) png_set_tRNS(Png, Info, nullptr, 0, &J->TransColor);
  png_write_info(Png, Info);
  // Needed so that png_write_image makes the seven Adam7 passes over the rows.
  if (J->Interlaced) png_set_interlace_handling(Png);
  png_write_image(Png, const_cast<png_bytepp>(J->Rows.data()));
  png_write_end(Png, Info);
  return true;
}

// Frees the libpng write structures on every exit, including the throw after WritePng fails.
struct TPngWriteGuard {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngWriteGuard() { png_destroy_write_struct(&Png, Info ? &Info : nullptr); }
};

// Palette for Src: exact when it has at most 256 colours, else a 6x6x6 cube and one
// transparent entry. Returns the index of every pixel.
std::vector<png_byte> BuildPalette(const TBitmap32& Src, const TPngSaveOptions& O, TPngWriteJob& J) {
  // n is computed in size_t so that Width * Height cannot overflow int.
  const std::size_t n = std::size_t(Src.GetWidth()) * Src.GetHeight();
  const TColor32* p = Src.GetBits();
  // Turns a pixel into its palette key. With a transparent colour set, only RGB counts: matching
  // pixels get alpha 0 and all others 255. Without one, every pixel with alpha 0 maps to the
  // single key 0, whatever its RGB.
  auto key = [&](TColor32 C) -> TColor32 {
    if (O.HasTransparentColor) return SetAlpha(C, (C & 0xFFFFFF) == (O.TransparentColor & 0xFFFFFF) ? 0 : 255);
    return (C >> 24) == 0 ? 0 : C;  // every fully transparent pixel shares one entry
  };
  std::unordered_map<TColor32, int> map;
  std::vector<TColor32> colours;
  // Stops scanning once a 257th distinct key has been added, which is enough to know that an exact
  // palette will not fit.
  for (std::size_t i = 0; i < n && colours.size() <= 256; ++i)
    if (map.emplace(key(p[i]), int(colours.size())).second) colours.push_back(key(p[i]));
  std::vector<png_byte> idx(n);
  if (colours.size() <= 256) {
    // Entries with transparency first so the transparency chunk stays short.
    std::stable_sort(colours.begin(), colours.end(), [](TColor32 A, TColor32 B) { return (A >> 24) < (B >> 24); });
    // Indices changed with the sort, so the map is rebuilt in sorted order.
    map.clear();
    for (std::size_t i = 0; i < colours.size(); ++i) map[colours[i]] = int(i);
    for (TColor32 c : colours) {
      J.Palette.push_back({RedComponent(c), GreenComponent(c), BlueComponent(c)});
      // Opaque entries sort last, so pushing only the non-opaque alphas keeps TransAlpha aligned
      // with the first palette entries.
      if ((c >> 24) != 255) J.TransAlpha.push_back(AlphaComponent(c));
    }
    for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<png_byte>(map[key(p[i])]);
    return idx;
  }
  // Fallback palette: entry 0 is fully transparent black, and entries 1..216 are the cube with
  // levels 0, 51, ..., 255.
  J.Palette.push_back({0, 0, 0});
  J.TransAlpha.push_back(0);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) J.Palette.push_back({png_byte(r * 51), png_byte(g * 51), png_byte(b * 51)});
  for (std::size_t i = 0; i < n; ++i) {
    const TColor32 c = key(p[i]);
    // Keys with alpha below 128 take the transparent entry; all others are treated as opaque.
    if ((c >> 24) < 128) {
      idx[i] = 0;
      continue;
    }
    // Rounds a channel to the nearest of the six levels; e.g. 200 gives (200 + 25) / 51 = 4, which
    // is level 204.
    auto q = [](unsigned V) { return (V + 25) / 51; };
    // Index = 1 + r * 36 + g * 6 + b, matching the r, g, b loop order above; e.g. (5, 5, 5) gives
    // 216, the last entry.
    idx[i] = static_cast<png_byte>(1 + q(RedComponent(c)) * 36 + q(GreenComponent(c)) * 6 + q(BlueComponent(c)));
  }
  return idx;
}

}  // namespace

std::vector<std::uint8_t> EncodePNG(const TBitmap32& Src, const TPngSaveOptions& O) {
  if (Src.Empty()) throw EInvalidGraphicOperation("Cannot save an empty image as PNG");
  TPngWriteJob J;
  J.Width = Src.GetWidth();
  J.Height = Src.GetHeight();
  J.ColorType = O.ColorType;
  // Compression levels outside 0..9 are clamped rather than rejected.
  J.Level = std::clamp(O.CompressionLevel, 0, 9);
  J.Interlaced = O.Interlaced;
  const std::size_t n = std::size_t(J.Width) * J.Height;
  const TColor32* p = Src.GetBits();
  std::vector<png_byte> buf;
  int bpp = 0;
  switch (O.ColorType) {
    case pctPalette:
      buf = BuildPalette(Src, O, J);
      bpp = 1;
      break;
    case pctGrayscale:
    case pctGrayscaleAlpha:
      // Grey values come from Intensity; in grey-alpha each pixel is an intensity byte followed by
      // an alpha byte.
      bpp = O.ColorType == pctGrayscale ? 1 : 2;
      buf.resize(n * bpp);
      for (std::size_t i = 0; i < n; ++i) {
        buf[i * bpp] = Intensity(p[i]);
        if (bpp == 2) buf[i * 2 + 1] = AlphaComponent(p[i]);
      }
      // The key colour applies only to plain grey; grey-alpha already carries per-pixel alpha.
      if (O.HasTransparentColor && bpp == 1) {
        J.HasTransColor = true;
        J.TransColor.gray = Intensity(O.TransparentColor);
      }
      break;
    case pctRGB:
    case pctRGBAlpha:
      bpp = O.ColorType == pctRGB ? 3 : 4;
      buf.resize(n * bpp);
      for (std::size_t i = 0; i < n; ++i) {
        png_byte* q = &buf[i * bpp];
        // Bytes are written in the file's order R, G, B and then A, taken out of TColor32 through
        // the component accessors.
        q[0] = RedComponent(p[i]), q[1] = GreenComponent(p[i]), q[2] = BlueComponent(p[i]);
        if (bpp == 4) q[3] = AlphaComponent(p[i]);
      }
      if (O.HasTransparentColor && bpp == 3) {
        J.HasTransColor = true;
        J.TransColor.red = RedComponent(O.TransparentColor);
        J.TransColor.green = GreenComponent(O.TransparentColor);
        J.TransColor.blue = BlueComponent(O.TransparentColor);
      }
      break;
    default: throw EInvalidArgument(Format("Invalid PNG colour type %d", int(O.ColorType)));
  }
  // Each row starts Width * bpp bytes after the previous one; buf must not be resized after this
  // point, or these pointers would dangle.
  for (int y = 0; y < J.Height; ++y) J.Rows.push_back(&buf[std::size_t(y) * J.Width * bpp]);
  std::vector<std::uint8_t> out;
  TPngIo io;
  io.Out = &out;
  TPngWriteGuard g;
  g.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (!g.Png) throw EOutOfResources("Out of memory while encoding PNG");
  g.Info = png_create_info_struct(g.Png);
  if (!g.Info) throw EOutOfResources("Out of memory while encoding PNG");
  png_set_write_fn(g.Png, &io, OnPngWrite, OnPngFlush);
  // A false result means libpng raised an error, and its message is passed on.
  if (!WritePng(g.Png, g.Info, &J)) throw EInvalidGraphicOperation(Format("Cannot encode PNG image: %s", io.Error));
  return out;
}

void SavePNG(const TBitmap32& Src, TStream& Stream, const TPngSaveOptions& O) {
  const auto data = EncodePNG(Src, O);
  Stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

void SavePNG(const TBitmap32& Src, const std::string& FileName, const TPngSaveOptions& O) {
  const auto data = EncodePNG(Src, O);
  // The file is created only after encoding succeeds, so an encoding error leaves any existing
  // file untouched.
  TFileStream f(FileName, fmCreate);
  f.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
}

}  // namespace kw
