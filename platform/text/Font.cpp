/*
 * Keeps a logical font's attributes, with its pixel height tied to a pixels-per-inch value, so the
 * size in points is derived rather than stored. Every setter returns early when the value is
 * unchanged. Otherwise it goes through Changed, which bumps the revision the font engine stamps
 * its cache with and then fires OnChange. Assign and the PPI setters convert heights between
 * densities.
 */
#include "platform/text/Font.h"

#include <iterator>

#include "platform/rtl/Math.h"

namespace kw {

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // Size in points is what carries over between pixel densities.
    FName = f->FName;
    // The target keeps its own pixels per inch. Em heights travel through points and cell heights
    // scale in proportion, so -12 at 144 ppi becomes size 6 and then -8 at 96 ppi.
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

void TFont::ChangeScale(int NewPPI, int OldPPI) {
  if (NewPPI <= 0 || OldPPI <= 0) return;
  FPixelsPerInch = OldPPI;  // the pixel height stays as it is
  SetPixelsPerInch(NewPPI);
}

void TFont::SetPixelsPerInch(int Value) {
  if (Value <= 0 || FPixelsPerInch == Value) return;
  const int size = GetSize();
  // Em heights go through whole points, so -11 at 96 ppi is 8 pt and becomes -16 at 144 ppi rather
  // than -16.5.
  FHeight = FHeight < 0 ? -MulDiv(size, Value, 72) : MulDiv(FHeight, Value, FPixelsPerInch);
  FPixelsPerInch = Value;
  Changed();
}

}  // namespace kw
