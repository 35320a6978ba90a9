// kwsvg: renders an SVG file into a PNG at a chosen size, so the engine's output can be looked
// at (and compared) outside any form.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/codecs/PngImage.h"
#include "src/engines/uKwSvgRender.h"

namespace {

constexpr const char* kUsage =
    "usage: kwsvg INPUT.svg OUTPUT.png [SIZE | WIDTHxHEIGHT] [--color COLOUR] [--opacity N] [--time T] [--background "
    "COLOUR]\n"
    "  SIZE            both sides in pixels (default: the drawing's own size, else 256)\n"
    "  --color C       paint every fill and stroke in C (an SVG colour such as #336699)\n"
    "  --opacity N     multiply all alpha by N (0..1)\n"
    "  --time T        the frame of an animated drawing at T seconds (default 0)\n"
    "  --background C  put the drawing on an opaque background of colour C\n";

// Reports a run-time failure on stderr and returns exit status 1; usage errors return 2 instead.
int Fail(const std::string& Message) {
  std::fprintf(stderr, "kwsvg: %s\n", Message.c_str());
  return 1;
}

// Accepts "N" or "WxH" with nothing after it: "640x480" gives 640 and 480, and "64" gives 64 for
// both. "64x" leaves h at 0 and "64x48px" leaves end on 'p', so both fail. W and H are written
// only on success.
bool ParseSize(const std::string& S, int& W, int& H) {
  char* end = nullptr;
  const long w = std::strtol(S.c_str(), &end, 10);
  long h = w;
  if (end && (*end == 'x' || *end == 'X')) h = std::strtol(end + 1, &end, 10);
  if (!end || *end || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  W = static_cast<int>(w), H = static_cast<int>(h);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kw;
  std::string in, out, size;
  TColor32 color = 0, background = 0;
  bool useColor = false, useBackground = false;
  double opacity = 1;
  double time = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the option's value by advancing i, so the loop never sees it again as a positional
    // argument. An option at the end with no value exits with status 2.
    auto value = [&](const char* Option) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kwsvg: %s needs a value\n", Option);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--color") {
      if (!ParseSvgColor(value("--color"), color)) return Fail("--color: not a colour");
      useColor = true;
    } else if (a == "--background") {
      if (!ParseSvgColor(value("--background"), background)) return Fail("--background: not a colour");
      useBackground = true;
    } else if (a == "--opacity") {
      char* end = nullptr;
      opacity = std::strtod(value("--opacity"), &end);
      // The negated range test also rejects NaN, which strtod accepts and which fails every
      // comparison.
      if (!end || *end || !(opacity >= 0 && opacity <= 1)) return Fail("--opacity: a number from 0 to 1");
    } else if (a == "--time") {
      char* end = nullptr;
      time = std::strtod(value("--time"), &end);
      if (!end || *end || !(time >= 0 && time < 1e9)) return Fail("--time: seconds from 0");
    } else if (!a.empty() && a[0] == '-') {
      std::fputs(kUsage, stderr);
      return 2;
    } else if (in.empty()) {
      in = a;
    } else if (out.empty()) {
      out = a;
    } else if (size.empty()) {
      size = a;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (in.empty() || out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream f(in, std::ios::binary);
  if (!f) return Fail("cannot read " + in);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string source = ss.str();

  TKwSvgDocument doc(source);
  if (!doc.IsValid()) return Fail(in + ": no SVG element found");
  // An explicit SIZE wins. Otherwise the drawing's own size is used, rounded to nearest (23.6
  // becomes 24), if both sides lie in 1..16384. Failing both, the output is 256 square.
  int w = 256, h = 256;
  if (!size.empty()) {
    if (!ParseSize(size, w, h)) return Fail("size must be N or WxH, 1 to 16384 pixels: " + size);
  } else {
    float nw, nh;
    doc.GetOriginalSize(nw, nh);
    if (nw >= 1 && nh >= 1 && nw <= 16384 && nh <= 16384)
      w = static_cast<int>(nw + 0.5f), h = static_cast<int>(nh + 0.5f);
  }
  TBitmap32 bmp;
  doc.RenderAt(&bmp, w, h, time, color, useColor, static_cast<float>(opacity));
  if (useBackground) {
    TBitmap32 back(w, h);
    // OR-ing in full alpha makes the backdrop opaque whatever alpha the colour carried. The
    // drawing is blended over it and the result assigned back, so the PNG has no transparent
    // pixels.
    back.Clear(background | 0xFF000000u);
    back.SetDrawMode(dmBlend);
    back.Draw(0, 0, bmp);
    bmp.Assign(&back);
  }
  // Only writing is guarded: an exception from SavePNG becomes a status-1 failure naming the
  // output file.
  try {
    SavePNG(bmp, out);
  } catch (const std::exception& e) {
    return Fail(std::string("cannot write ") + out + ": " + e.what());
  }
  std::printf("%s: %d x %d\n", out.c_str(), w, h);
  return 0;
}
