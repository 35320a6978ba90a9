#include "platform/text/Font.h"

#include <iterator>

#include "platform/rtl/Math.h"

namespace kw {

namespace {
// Classic default values of the 31 system colours (0x00BBGGRR), by index.
constexpr TColor kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC8D0D4,
    0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040,
    0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF9933, 0xC8D0D4,
};
}  // namespace

TColor ColorToRGB(TColor Color) {
  if (Color < 0) {
    const unsigned index = static_cast<unsigned>(Color) & 0xFF;
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
  }
  return Color & 0xFFFFFF;
}

TColor32 Color32FromColor(TColor Color) {
  const auto c = static_cast<std::uint32_t>(ColorToRGB(Color));
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // Size in points is what carries over between pixel densities.
    FName = f->FName;
    if (f->FPixelsPerInch == FPixelsPerInch)
      FHeight = f->FHeight;
    else if (f->FHeight < 0)
      FHeight = -MulDiv(f->GetSize(), FPixelsPerInch, 72);
    else
      FHeight = MulDiv(f->FHeight, FPixelsPerInch, f->FPixelsPerInch);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::Changed() {
  ++FRevision;
  if (FOnChange) FOnChange(this);
}

void TFont::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed();
}

int TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (FQuality == Value) return;
  FQuality = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int Value) {
  if (Value <= 0 || FPixelsPerInch == Value) return;
  const int size = GetSize();
  FHeight = FHeight < 0 ? -MulDiv(size, Value, 72) : MulDiv(FHeight, Value, FPixelsPerInch);
  FPixelsPerInch = Value;
  Changed();
}

}  // namespace kw
