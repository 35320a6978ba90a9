/*
 * Implements the image list: Add cuts a source bitmap into Width-by-Height cells kept as owned
 * TBitmap32s, and Draw paints a cell as it is or through a cached greyed copy. Every change to the
 * contents ends in Change. Change empties the greyed cache and waits while BeginUpdate calls are
 * open, then notifies each registered TChangeLink and OnChange. List and links point at each
 * other, and each side's destructor clears the other's reference.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"

namespace kw {

TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (FOnChange) FOnChange(FSender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  for (TChangeLink* l : FLinks) l->SetSender(nullptr);
}

void TCustomImageList::SetWidth(int Value) {
  // Values below 1 become 1, which keeps Add's column division from dividing by zero.
  Value = std::max(Value, 1);
  if (FWidth == Value) return;
  FWidth = Value;
  FImages.clear();
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  Value = std::max(Value, 1);
  if (FHeight == Value) return;
  FHeight = Value;
  FImages.clear();
  Change();
}

int TCustomImageList::Add(const TBitmap32& Image) {
  const int first = GetCount();
  // An empty source adds nothing, fires no change and returns -1.
  if (Image.Empty()) return -1;
  // With a source 40 wide and Width 16 this gives 2 columns, and the last 8 pixels are dropped. A
  // source 10 wide still gives 1 column, copied 10 pixels wide. Cells are cleared first, so
  // uncovered pixels stay fully transparent.
  const int columns = std::max(1, Image.GetWidth() / FWidth);
  for (int c = 0; c < columns; ++c) {
    auto img = std::make_unique<TBitmap32>(FWidth, FHeight);
    img->Clear(0);
    const int w = std::min(FWidth, Image.GetWidth() - c * FWidth);
    const int h = std::min(FHeight, Image.GetHeight());
    for (int y = 0; y < h; ++y) std::copy_n(Image.GetScanLine(y) + c * FWidth, w, img->GetScanLine(y));
    FImages.push_back(std::move(img));
  }
  Change();
  return first;
}

int TCustomImageList::Add(TGraphic* Image) {
  if (!Image) return -1;
  return Add(Image->Image());
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format("Image index %d out of bounds", Index));
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Replace(int Index, const TBitmap32& Image) {
  CheckIndex(Index);
  TBitmap32& dst = *FImages[Index];
  dst.Clear(0);
  // Only the top-left part that fits is copied; the rest of the cell is cleared to 0.
  const int w = std::min(FWidth, Image.GetWidth()), h = std::min(FHeight, Image.GetHeight());
  for (int y = 0; y < h; ++y) std::copy_n(Image.GetScanLine(y), w, dst.GetScanLine(y));
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

const TBitmap32& TCustomImageList::GetImage(int Index) const {
  CheckIndex(Index);
  return *FImages[Index];
}

void TCustomImageList::GetBitmap(int Index, TBitmap32& Image) const {
  const TBitmap32& src = GetImage(Index);
  Image.SetSize(FWidth, FHeight);
  // A flat copy of the whole buffer, relying on every stored cell being exactly FWidth by FHeight.
  std::copy_n(src.GetBits(), static_cast<std::size_t>(FWidth) * FHeight, Image.GetBits());
}

TColor32 GreyedPixel(TColor32 C) {
  const int r = (C >> 16) & 0xFF, g = (C >> 8) & 0xFF, b = C & 0xFF, a = C >> 24;
  // The weights sum to 256, so l stays within 0..255; the next line maps it to 128..255. Black
  // gives 128 and white gives 255, while alpha 255 becomes 127.
  int l = (r * 77 + g * 151 + b * 28) >> 8;
  l = 128 + l / 2;  // lighter, so that a dark glyph still reads as inactive
  const TColor32 v = static_cast<TColor32>(l);
  return (static_cast<TColor32>(a / 2) << 24) | (v << 16) | (v << 8) | v;
}

const TBitmap32& TCustomImageList::Greyed(int Index) const {
  // The cache grows to the image count on demand and each entry is built once. Index must be
  // valid, as the callers check it.
  FGreyed.resize(FImages.size());
  std::unique_ptr<TBitmap32>& g = FGreyed[Index];
  if (!g) {
    const TBitmap32& src = *FImages[Index];
    g = std::make_unique<TBitmap32>(FWidth, FHeight);
    const TColor32* s = src.GetBits();
    TColor32* d = g->GetBits();
    for (std::size_t i = 0, n = static_cast<std::size_t>(FWidth) * FHeight; i < n; ++i) d[i] = GreyedPixel(s[i]);
    g->SetDrawMode(dmBlend);
  }
  return *g;
}

void TCustomImageList::Draw(TBitmap32& Dst, int X, int Y, int Index, bool Enabled) const {
  // A bad index draws nothing here, whereas GetImage throws.
  if (Index < 0 || Index >= GetCount()) return;
  Dst.Draw(X, Y, Enabled ? *FImages[Index] : Greyed(Index));
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!Canvas || Index < 0 || Index >= GetCount()) return;
  TBitmap32 tmp(FWidth, FHeight);
  // Draws into a transparent cell and then blends it, so the image's alpha reaches the canvas.
  tmp.Clear(0);
  Draw(tmp, 0, 0, Index, Enabled);
  tmp.SetDrawMode(dmBlend);
  Canvas->DrawBitmap32(X, Y, tmp);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  // Duplicates are ignored, and a link held by another list is moved to this one.
  if (!Value || std::find(FLinks.begin(), FLinks.end(), Value) != FLinks.end()) return;
  if (Value->GetSender() && Value->GetSender() != this) Value->GetSender()->UnRegisterChanges(Value);
  Value->SetSender(this);
  FLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Value);
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Value->SetSender(nullptr);
}

void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChangePending) Change();
}

void TCustomImageList::Change() {
  // The cache is dropped even when notification is deferred, so greyed draws during an update see
  // the current pixels.
  FGreyed.clear();
  if (FUpdateCount > 0) {
    FChangePending = true;
    return;
  }
  FChangePending = false;
  // A link may unregister itself from its handler: iterate a copy.
  const std::vector<TChangeLink*> links = FLinks;
  for (TChangeLink* l : links)
    if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) l->Change();
  if (FOnChange) FOnChange(this);
}

}  // namespace kw
