#pragma once
// TFont: the logical font of the component library (name, size in points or height in
// pixels, style, colour, charset, pitch, quality) at a given pixels-per-inch.
#include <cstdint>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/classes/ColorNames.h"
#include "platform/rtl/Types.h"

namespace kw {

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
enum TFontQuality : std::uint8_t {
  fqDefault,
  fqDraft,
  fqProof,
  fqNonAntialiased,
  fqAntialiased,
  fqClearType,
  fqClearTypeNatural
};
using TFontCharset = std::uint8_t;

constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset GB2312_CHARSET = 134;

class TFont : public TPersistent {
 public:
  TFont();
  void Assign(TPersistent* Source) override;

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  // Points at the font's pixels per inch; the platform rounds the pixel height.
  int GetSize() const;
  void SetSize(int Value);
  // Pixels: negative = character height (em), positive = cell height (em + internal leading).
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality GetQuality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Changing the pixels per inch keeps the size in points: the pixel height follows.
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);
  // A control moving from OldPPI to NewPPI: the font's height is taken as meant for OldPPI
  // (whatever PPI the font was marked with), then the font goes to NewPPI keeping its points.
  void ChangeScale(int NewPPI, int OldPPI);

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Increments on every change; lets renderers cache what they resolved from this font.
  std::uint32_t GetRevision() const { return FRevision; }

  static constexpr const char* DefaultName = "Tahoma";
  static constexpr int DefaultHeight = -11;  // 8 pt at 96 pixels per inch

 protected:
  virtual void Changed();

 private:
  std::string FName = DefaultName;
  int FHeight = DefaultHeight;
  int FPixelsPerInch = 96;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  std::uint32_t FRevision = 0;
  TNotifyEvent FOnChange;
  // What the font engine resolved this font to, valid while the stamp matches.
  friend class TFontEngine;
  mutable void* FResolved = nullptr;
  mutable std::uint64_t FResolvedStamp = 0;
};

}  // namespace kw
