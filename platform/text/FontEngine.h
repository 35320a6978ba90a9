#pragma once
// The font engine behind TFont: family lookup through fontconfig (with the family names
// forms use mapped to installed ones), faces from FreeType, shaping fonts from HarfBuzz,
// per-code-point fallback, and the glyph cache.
//
//   TFontEngine      one per process (FontEngine()); owns everything below
//   TFaceInstance    one face file at one pixel size with its synthetic styles
//   TFontInstance    what a TFont resolves to: primary face, fallbacks, metrics
//   TGlyphImage      a cached 8-bit coverage image of one glyph at a subpixel offset
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/Font.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_face_t;
struct hb_font_t;

namespace kw {

// Text metrics of a font in pixels, as the platform reports them.
struct TFontMetrics {
  int Ascent = 0;
  int Descent = 0;
  int Height = 0;  // Ascent + Descent: the line height DrawText uses
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

struct TFaceInstance {
  int Id = 0;
  std::string Path;
  int Index = 0;
  FT_FaceRec_* Ft = nullptr;
  hb_font_t* Hb = nullptr;
  int EmPixels = 0;
  bool SynthBold = false, SynthItalic = false, Mono = false;
  int BoldStrength = 0;  // 26.6 pixels added to each advance when emboldened
  int Overhang = 0;      // 26.6 pixels a slanted glyph's top reaches past its advance
  bool HasChar(char32_t C) const;
};

struct TFontInstance {
  TFaceInstance* Primary = nullptr;
  TFontMetrics Metrics;
  bool Underline = false, StrikeOut = false;
  int UnderlinePos = 0, UnderlineThickness = 1;  // pixels below the baseline
  int StrikePos = 0, StrikeThickness = 1;        // pixels above the baseline
  std::string Family;                            // the installed family the name mapped to
  // Face for code points the primary face lacks (nullptr = none found: primary's .notdef).
  std::unordered_map<char32_t, TFaceInstance*> Fallback;
  bool WantBold = false, WantItalic = false;
};

struct TGlyphImage {
  int Left = 0, Top = 0;  // offset of the image from the pen position (Top above the baseline)
  int Width = 0, Height = 0;
  std::uint32_t Offset = 0;  // into the cache's pixel pool
};

class TFontEngine {
 public:
  TFontEngine();
  ~TFontEngine();
  TFontEngine(const TFontEngine&) = delete;
  TFontEngine& operator=(const TFontEngine&) = delete;

  // What Font resolves to; cached on the font until it changes.
  TFontInstance& Resolve(const TFont& Font);
  // The face that draws C for Font: the primary when it has the character, else a fallback.
  TFaceInstance* FaceFor(TFontInstance& Inst, char32_t C);
  // The coverage image of Glyph drawn at pen x + SubPixel/4 pixels; cached.
  const TGlyphImage& Glyph(TFaceInstance& Face, unsigned GlyphId, unsigned SubPixel);
  const std::uint8_t* Pixels(const TGlyphImage& G) const { return FPool.data() + G.Offset; }

  // The installed family a form's family name maps to ("Tahoma" -> "DejaVu Sans").
  std::string MapFamily(std::string_view Name) const;
  // Drops every cached glyph image (faces stay).
  void ClearGlyphCache();
  std::size_t GlyphCacheSize() const { return FGlyphs.size(); }

 private:
  TFaceInstance* OpenFace(const std::string& Path, int Index, int EmPixels, bool SynthBold, bool SynthItalic,
                          bool Mono);
  TFaceInstance* MatchFace(const std::string& Family, bool Bold, bool Italic, int HeightPx, bool Mono,
                           char32_t MustHave, int* EmOut);
  void RenderGlyph(TFaceInstance& Face, unsigned GlyphId, unsigned SubPixel, TGlyphImage& Out);

  FT_LibraryRec_* FLib = nullptr;
  std::unordered_map<std::string, hb_face_t*> FHbFaces;  // by path and index
  std::unordered_map<std::string, std::unique_ptr<TFaceInstance>> FFaces;
  std::unordered_map<std::string, std::unique_ptr<TFontInstance>> FFonts;
  std::unordered_map<std::uint64_t, TGlyphImage> FGlyphs;
  std::vector<std::uint8_t> FPool;
  std::uint32_t FGeneration = 1;
};

// The process's font engine, created on first use.
TFontEngine& FontEngine();

}  // namespace kw
