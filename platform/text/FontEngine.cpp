/*
 * Turns a TFont into FreeType faces chosen by fontconfig, gives each face a HarfBuzz font for
 * shaping, and renders glyph coverage bitmaps from them. Resolve maps the family name, caches one
 * TFontInstance per family, height, style bits and mono choice, and computes its metrics. It also
 * stamps the TFont so that later calls on an unchanged font return at once. MatchFace queries
 * fontconfig, OpenFace caches opened faces, and FaceFor picks per-character fallbacks. Glyph
 * renders into a shared byte pool.
 */
#include "platform/text/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

struct TFamilyAlias {
  const char* Name;
  const char* Family;
};

// Family names found in forms, mapped to what the Debian font packages install.
constexpr TFamilyAlias kAliases[] = {
    {"", "DejaVu Sans"},
    {"default", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"ms shell dlg", "DejaVu Sans"},
    {"ms shell dlg 2", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"calibri", "DejaVu Sans"},
    {"times new roman", "DejaVu Serif"},
    {"courier new", "DejaVu Sans Mono"},
    {"consolas", "DejaVu Sans Mono"},
    {"microsoft yahei", "WenQuanYi Micro Hei"},
    {"microsoft yahei ui", "WenQuanYi Micro Hei"},
    {"simsun", "WenQuanYi Micro Hei"},
    {"nsimsun", "WenQuanYi Micro Hei"},
    {"simhei", "WenQuanYi Micro Hei"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "WenQuanYi Micro Hei"},                          // SimSun
    {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93", "WenQuanYi Micro Hei"},              // NSimSun
    {"\xE9\xBB\x91\xE4\xBD\x93", "WenQuanYi Micro Hei"},                          // SimHei
    {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", "WenQuanYi Micro Hei"},  // YaHei
};

// Families tried, in order, for characters the primary face lacks.
constexpr const char* kFallbackFamilies[] = {"WenQuanYi Micro Hei", "DejaVu Sans"};

// Slant of synthesized italics: x += y * 0.2126 (about 12 degrees).
constexpr FT_Fixed kItalicShear = 0x0366A;

// Gives each engine a distinct number for the high half of Resolve's stamp, so a TFont stamped by
// one engine is never read as resolved by another, whose FFonts its pointer does not belong to.
std::uint64_t NextEngineGeneration() {
  static std::uint64_t generation = 0;
  return ++generation;
}

// Converts design units to pixels at Em pixels per em, guarding a zero units-per-em. For example,
// 1901 units at em 11 with 2048 units per em give 10.21, which rounds to 10.
int ScaleRound(long Units, int Em, int Upem) {
  return static_cast<int>(Round(static_cast<double>(Units) * Em / (Upem > 0 ? Upem : 1)));
}

}  // namespace

bool TFaceInstance::HasChar(char32_t C) const { return FT_Get_Char_Index(Ft, C) != 0; }

TFontEngine::TFontEngine() {
  if (FT_Init_FreeType(&FLib) != 0) throw EOutOfResources("Cannot initialise the font rasterizer");
  FcInit();
  FGeneration = static_cast<std::uint32_t>(NextEngineGeneration());
}

TFontEngine::~TFontEngine() {
  for (auto& [k, f] : FFaces) {
    hb_font_destroy(f->Hb);
    FT_Done_Face(f->Ft);
  }
  for (auto& [k, f] : FHbFaces) hb_face_destroy(f);
  FT_Done_FreeType(FLib);
}

// Matching is case-insensitive on the trimmed name, so an empty name maps to the first alias.
// Names with no alias come back trimmed, in their own case.
std::string TFontEngine::MapFamily(std::string_view Name) const {
  const std::string lower = LowerCase(Trim(Name));
  for (const auto& a : kAliases)
    if (lower == a.Name) return a.Family;
  return Trim(Name);
}

TFaceInstance* TFontEngine::OpenFace(const std::string& Path, int Index, int HeightPx, bool SynthBold, bool SynthItalic,
                                     bool Mono) {
  // The key holds everything that changes the instance. A synthetic-bold upright face at -11 px is
  // keyed path#0#-11#100, with the flags as digits in the order bold, italic, mono.
  std::string key = Path;
  key += '#';
  key += std::to_string(Index) + '#' + std::to_string(HeightPx) + '#' + char('0' + SynthBold) +
         char('0' + SynthItalic) + char('0' + Mono);
  if (auto it = FFaces.find(key); it != FFaces.end()) return it->second.get();

  FT_Face ft = nullptr;
  if (FT_New_Face(FLib, Path.c_str(), Index, &ft) != 0) return nullptr;
  if (!FT_IS_SCALABLE(ft)) {
    FT_Done_Face(ft);
    return nullptr;
  }
  // Height > 0 is the cell height (ascent + descent); < 0 the em height.
  int em = -HeightPx;
  // For a cell height, the em is scaled by the OS/2 Windows ascent plus descent, or by ascender
  // minus descender when that is missing. For example, 13 px with 2048 units per em and a
  // 2472-unit cell gives 10.77, so em 11. The clamp keeps zero or huge values from reaching
  // FT_Set_Pixel_Sizes.
  if (HeightPx > 0) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    long cell = os2 ? long(os2->usWinAscent) + os2->usWinDescent : 0;
    if (cell <= 0) cell = ft->ascender - ft->descender;
    em = static_cast<int>(Round(static_cast<double>(HeightPx) * ft->units_per_EM / (cell > 0 ? cell : 1)));
  }
  em = std::clamp(em, 1, 2000);
  FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(em));

  // One HarfBuzz face per file and index is shared by every pixel size. The blob can be released
  // at once because the face holds its own reference.
  std::string faceKey = Path + '#' + std::to_string(Index);
  hb_face_t*& hbFace = FHbFaces[faceKey];
  if (!hbFace) {
    hb_blob_t* blob = hb_blob_create_from_file(Path.c_str());
    hbFace = hb_face_create(blob, static_cast<unsigned>(Index));
    hb_blob_destroy(blob);
  }
  auto f = std::make_unique<TFaceInstance>();
  f->Id = static_cast<int>(FFaces.size()) + 1;
  f->Path = Path;
  f->Index = Index;
  f->Ft = ft;
  f->Hb = hb_font_create(hbFace);
  hb_font_set_scale(f->Hb, em * 64, em * 64);
  hb_font_set_ppem(f->Hb, static_cast<unsigned>(em), static_cast<unsigned>(em));
  f->EmPixels = em;
  f->SynthBold = SynthBold;
  f->SynthItalic = SynthItalic;
  f->Mono = Mono;
  // Both values are in 26.6 units. Emboldening adds em/24 of a pixel, at least a quarter pixel, so
  // em 11 gives 29/64. The overhang is how far the shear pushes the top of the ascender to the
  // right.
  f->BoldStrength = SynthBold ? std::max(16, em * 64 / 24) : 0;
  f->Overhang =
      SynthItalic ? static_cast<int>((static_cast<long>(ft->size->metrics.ascender) * kItalicShear) >> 16) : 0;
  TFaceInstance* out = f.get();
  FFaces.emplace(std::move(key), std::move(f));
  return out;
}

// Asks fontconfig for the best scalable face for a family, weight and slant. With MustHave set,
// only a match whose charset has that character is accepted. The result is null when there is no
// match, no file or no coverage.
TFaceInstance* TFontEngine::MatchFace(const std::string& Family, bool Bold, bool Italic, int HeightPx, bool Mono,
                                      char32_t MustHave, int* EmOut) {
  FcPattern* pat = FcPatternCreate();
  if (!Family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcCharSet* cs = nullptr;
  if (MustHave) {
    cs = FcCharSetCreate();
    FcCharSetAddChar(cs, MustHave);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
  }
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  TFaceInstance* face = nullptr;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcCharSet* have = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // The system's configuration may already mark a match for synthesis (and then
    // reports the requested weight or slant).
    FcBool embolden = FcFalse;
    FcMatrix* matrix = nullptr;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    const bool sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
    const bool covers = !MustHave || (FcPatternGetCharSet(match, FC_CHARSET, 0, &have) == FcResultMatch &&
                                      FcCharSetHasChar(have, MustHave));
    // Synthesis covers only what the match lacks. A bold request met by a face lighter than
    // demibold, or one the configuration marks for emboldening, gets synthetic bold. An italic
    // request met by an upright or configuration-sheared face gets the shear.
    if (file && covers)
      face = OpenFace(reinterpret_cast<const char*>(file), index, HeightPx,
                      Bold && (weight < FC_WEIGHT_DEMIBOLD || embolden), Italic && (slant == FC_SLANT_ROMAN || sheared),
                      Mono);
    FcPatternDestroy(match);
  }
  if (cs) FcCharSetDestroy(cs);
  FcPatternDestroy(pat);
  if (face && EmOut) *EmOut = face->EmPixels;
  return face;
}

// The stamp joins the engine generation and the font revision, which every effective setter bumps,
// so a stale FResolved is not reused. The key ignores colour, charset, pitch, pixels per inch
// beyond the height they produced, and any quality but non-antialiased, so TFonts differing only
// there share one instance.
TFontInstance& TFontEngine::Resolve(const TFont& Font) {
  const std::uint64_t stamp = (std::uint64_t(FGeneration) << 32) | Font.GetRevision();
  if (Font.FResolved && Font.FResolvedStamp == stamp) return *static_cast<TFontInstance*>(Font.FResolved);

  const TFontStyles st = Font.GetStyle();
  const bool bold = st.Contains(fsBold), italic = st.Contains(fsItalic);
  const bool mono = Font.GetQuality() == fqNonAntialiased;
  int height = Font.GetHeight();
  if (height == 0) height = TFont::DefaultHeight;
  const std::string family = MapFamily(Font.GetName());
  std::string key =
      LowerCase(family) + '#' + std::to_string(height) + '#' + std::to_string(st.Bits()) + '#' + char('0' + mono);
  auto& slot = FFonts[key];
  if (!slot) {
    auto inst = std::make_unique<TFontInstance>();
    inst->Family = family;
    inst->WantBold = bold;
    inst->WantItalic = italic;
    inst->Underline = st.Contains(fsUnderline);
    inst->StrikeOut = st.Contains(fsStrikeOut);
    inst->Primary = MatchFace(family, bold, italic, height, mono, 0, nullptr);
    if (!inst->Primary) inst->Primary = MatchFace("DejaVu Sans", bold, italic, height, mono, 0, nullptr);
    if (!inst->Primary) throw EInvalidOperation("No usable font is installed");

    FT_Face ft = inst->Primary->Ft;
    const int em = inst->Primary->EmPixels, upem = ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    // Metrics follow the Windows ascent and descent, falling back to the face's ascender and
    // descender. With em 11, 2048 units per em and 1901 + 483 units, Ascent 10 and Descent 3 give
    // Height 13 and internal leading 2.
    long wa = os2 ? os2->usWinAscent : 0, wd = os2 ? os2->usWinDescent : 0;
    if (wa + wd <= 0) {
      wa = ft->ascender;
      wd = -ft->descender;
    }
    TFontMetrics& m = inst->Metrics;
    m.Ascent = ScaleRound(wa, em, upem);
    m.Descent = ScaleRound(wd, em, upem);
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - em);
    if (hhea) {
      // External leading is the hhea line gap less whatever the Windows metrics already add beyond
      // the hhea ascender and descender, and it is never negative.
      const long gap = long(hhea->Line_Gap) - ((wa + wd) - (long(hhea->Ascender) - hhea->Descender));
      m.ExternalLeading = std::max(0, ScaleRound(gap, em, upem));
    }
    m.AveCharWidth = os2 && os2->xAvgCharWidth > 0 ? ScaleRound(os2->xAvgCharWidth, em, upem) : 0;
    if (m.AveCharWidth <= 0) m.AveCharWidth = std::max(1, em / 2);
    m.MaxCharWidth = ScaleRound(ft->max_advance_width, em, upem);
    if (inst->Primary->SynthBold) {
      m.AveCharWidth += 1;
      m.MaxCharWidth += 1;
    }
    inst->UnderlinePos = std::max(1, ScaleRound(-ft->underline_position, em, upem));
    inst->UnderlineThickness = std::max(1, ScaleRound(ft->underline_thickness, em, upem));
    inst->StrikePos = os2 && os2->yStrikeoutPosition > 0 ? ScaleRound(os2->yStrikeoutPosition, em, upem) : m.Ascent / 3;
    inst->StrikeThickness = std::max(1, os2 && os2->yStrikeoutSize > 0 ? ScaleRound(os2->yStrikeoutSize, em, upem) : 1);
    slot = std::move(inst);
  }
  // FResolved points into FFonts, whose entries are never removed in this file, so the pointer
  // stays valid while the engine lives.
  Font.FResolved = slot.get();
  Font.FResolvedStamp = stamp;
  return *slot;
}

// Control characters and characters the primary face covers use the primary face. Otherwise each
// fallback family, then any family, is matched at the primary's em size and must really map C.
// Each outcome, including a miss that falls back to the primary face, is memoised per character,
// and the memo is emptied at 8192 entries.
TFaceInstance* TFontEngine::FaceFor(TFontInstance& Inst, char32_t C) {
  if (C < 0x20 || Inst.Primary->HasChar(C)) return Inst.Primary;
  if (auto it = Inst.Fallback.find(C); it != Inst.Fallback.end()) return it->second ? it->second : Inst.Primary;
  const bool mono = Inst.Primary->Mono;
  const int height = -Inst.Primary->EmPixels;
  TFaceInstance* face = nullptr;
  for (const char* fam : kFallbackFamilies) {
    face = MatchFace(fam, Inst.WantBold, Inst.WantItalic, height, mono, C, nullptr);
    if (face && face->HasChar(C)) break;
    face = nullptr;
  }
  if (!face) face = MatchFace("", Inst.WantBold, Inst.WantItalic, height, mono, C, nullptr);
  if (face && !face->HasChar(C)) face = nullptr;
  if (Inst.Fallback.size() >= 8192) Inst.Fallback.clear();  // bounded against arbitrary input
  Inst.Fallback.emplace(C, face);
  return face ? face : Inst.Primary;
}

void TFontEngine::ClearGlyphCache() {
  FGlyphs.clear();
  FPool.clear();
}

const TGlyphImage& TFontEngine::Glyph(TFaceInstance& Face, unsigned GlyphId, unsigned SubPixel) {
  // The face Id sits from bit 34 up, the quarter-pixel phase 0 to 3 in bits 32 and 33, and the
  // glyph id below, so each phase gets its own bitmap.
  const std::uint64_t key =
      (std::uint64_t(static_cast<unsigned>(Face.Id)) << 34) | (std::uint64_t(SubPixel & 3) << 32) | GlyphId;
  if (auto it = FGlyphs.find(key); it != FGlyphs.end()) return it->second;
  // Keep the cache bounded: start over rather than track ages.
  if (FPool.size() > (16u << 20) || FGlyphs.size() > 65536) ClearGlyphCache();
  TGlyphImage g;
  RenderGlyph(Face, GlyphId, SubPixel, g);
  return FGlyphs.emplace(key, g).first->second;
}

namespace {
// Coverage is lifted slightly (gamma 1.25) so that thin stems of small UI text read as
// dark as the platform's grey anti-aliasing draws them.
struct TCoverageCurve {
  std::uint8_t Map[256];
  TCoverageCurve() {
    // Map[i] = 255 * (i/255)^0.8, which keeps 0 and 255 fixed and lifts mid values, so 128 becomes
    // 147.
    for (int i = 0; i < 256; ++i) Map[i] = static_cast<std::uint8_t>(Round(255.0 * std::pow(i / 255.0, 0.8)));
  }
};
const TCoverageCurve kCurve;
}  // namespace

void TFontEngine::RenderGlyph(TFaceInstance& Face, unsigned GlyphId, unsigned SubPixel, TGlyphImage& Out) {
  FT_Face ft = Face.Ft;
  // Light hinting snaps only vertically: crisp stems at UI sizes while advances stay
  // those the shaper used, so subpixel positioning holds.
  const FT_Int32 load = FT_LOAD_NO_BITMAP | (Face.Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(ft, GlyphId, load) != 0) return;
  FT_GlyphSlot slot = ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  // The order is shear, then emboldening, then the subpixel shift. SubPixel * 16 in 26.6 units
  // moves the outline right by a quarter pixel per step.
  if (Face.SynthItalic) {
    FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (Face.SynthBold) FT_Outline_EmboldenXY(&slot->outline, Face.BoldStrength, 0);
  FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(SubPixel * 16), 0);
  if (FT_Render_Glyph(slot, Face.Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  Out.Left = slot->bitmap_left;
  Out.Top = slot->bitmap_top;
  Out.Width = static_cast<int>(bm.width);
  Out.Height = static_cast<int>(bm.rows);
  // The bitmap is stored by offset because resizing FPool can move its buffer. Rows are read
  // through the pitch; one-bit pixels become 0 or 255, and grey pixels pass through the coverage
  // curve.
  Out.Offset = static_cast<std::uint32_t>(FPool.size());
  FPool.resize(FPool.size() + std::size_t(Out.Width) * Out.Height);
  std::uint8_t* dst = FPool.data() + Out.Offset;
  for (int y = 0; y < Out.Height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < Out.Width; ++x) {
      dst[y * Out.Width + x] =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : kCurve.Map[row[x]];
    }
  }
}

TFontEngine& FontEngine() {
  static TFontEngine engine;
  return engine;
}

}  // namespace kw
