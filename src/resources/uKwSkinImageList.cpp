/*
 * Keeps a store of named 32-bit images that can be parked as raw pixel blocks and turned back into
 * bitmaps on demand, and streams each image as a width, height and pixel record. Each
 * TKwSkinBitmapItem moves between live, cached, and cached-and-materialised states through
 * EnableCacheMode, GetBitmap and DisableCacheMode. The collection and the TKwSkinImageList
 * component apply those calls to every item or to one item by index. Caching is held off while the
 * owning store is in design state, and the store's AutoCacheMode decides whether SetBitmap caches
 * again. Loading from a form goes through a scratch store that is then copied in, and the
 * published blocks at the end register what the form reader and writer see.
 */
#include "src/resources/uKwSkinImageList.h"

#include <cstring>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

// ---------------------------------------------------------------------------------------
// The image record

namespace {

// Two little-endian int32 fields, width then height, come ahead of the pixel words.
constexpr std::int64_t kHeaderSize = 8;

// Byte 0 is the lowest byte, so the bytes 0x10 0x00 0x00 0x00 read as 16; the cast back to signed
// lets a stored negative size be seen and rejected.
std::int32_t LoadInt32(const std::uint8_t* P) {
  return static_cast<std::int32_t>(std::uint32_t{P[0]} | std::uint32_t{P[1]} << 8 | std::uint32_t{P[2]} << 16 |
                                   std::uint32_t{P[3]} << 24);
}

// Writes the four bytes lowest first, the exact inverse of LoadInt32.
void StoreInt32(std::uint8_t* P, std::int32_t V) {
  const auto U = static_cast<std::uint32_t>(V);
  for (int I = 0; I < 4; ++I) P[I] = static_cast<std::uint8_t>(U >> (8 * I));
}

}  // namespace

void ReadBitmapData(TBitmap32& Bitmap, TStream& S) {
  // The record must fill the stream from here to its end, so the remaining length is what gets
  // checked.
  const std::int64_t Size = S.GetSize() - S.GetPosition();
  std::uint8_t Header[kHeaderSize];
  if (Size < kHeaderSize) throw EReadError(Format("Bitmap data too short (%d bytes)", Size));
  S.ReadBuffer(Header, kHeaderSize);
  const std::int32_t W = LoadInt32(Header), H = LoadInt32(Header + 4);
  if (W < 0 || H < 0) throw EReadError(Format("Bitmap data has a negative size (%d x %d)", W, H));
  // The product is widened before multiplying so that two large int32 sizes cannot overflow; for 2
  // x 3 the record must be 8 + 6 x 4 = 32 bytes.
  const std::int64_t Pixels = std::int64_t{W} * H;
  if (Size != kHeaderSize + Pixels * 4)
    throw EReadError(Format("Bitmap data of %d x %d needs %d bytes, found %d", W, H, kHeaderSize + Pixels * 4, Size));
  // An image with no area still keeps its width and height, as a bitmap may.
  Bitmap.SetSize(W, H);
  // Every size check comes before SetSize, so a rejected record leaves Bitmap as it was; with no
  // pixels there is nothing to read after the header.
  if (Pixels > 0) S.ReadBuffer(Bitmap.GetBits(), Pixels * 4);
  Bitmap.Changed();
}

// Writes W x H x 4 bytes straight from the bits, the length ReadBitmapData requires.
void WriteBitmapData(const TBitmap32& Bitmap, TStream& S) {
  std::uint8_t Header[kHeaderSize];
  StoreInt32(Header, Bitmap.GetWidth());
  StoreInt32(Header + 4, Bitmap.GetHeight());
  S.WriteBuffer(Header, kHeaderSize);
  S.WriteBuffer(Bitmap.GetBits(), std::int64_t{Bitmap.GetWidth()} * Bitmap.GetHeight() * 4);
}

// ---------------------------------------------------------------------------------------
// TKwSkinBitmapItem
//
//   live ......................... bitmap, no block,  CacheMode false
//   cached ....................... no bitmap, block,  CacheMode true
//   cached and materialised ...... bitmap and block,  CacheMode true  (after a read)

TKwSkinBitmapItem::TKwSkinBitmapItem(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(std::make_unique<TBitmap32>()) {}

TKwSkinBitmapItem::~TKwSkinBitmapItem() = default;

// The store is the collection's owner; the result is null when the item has no collection or its
// collection is owned by something other than a TKwSkinImageList.
TKwSkinImageList* TKwSkinBitmapItem::Store() const {
  TCollection* C = GetCollection();
  return C ? dynamic_cast<TKwSkinImageList*>(C->GetOwner()) : nullptr;
}

// A detached item counts as not in the designer, so it can still be cached.
bool TKwSkinBitmapItem::InDesigner() const {
  TKwSkinImageList* S = Store();
  return S && S->GetComponentState().Contains(csDesigning);
}

// Materialising keeps the block and leaves cache mode set; a cached item without a block returns
// null.
TBitmap32* TKwSkinBitmapItem::GetBitmap() {
  if (FCacheMode && !FBitmap) RestoreBitmapFromCache();
  return FBitmap.get();
}

void TKwSkinBitmapItem::SetBitmap(TBitmap32* Value) {
  // Leaving cache mode first drops any block, so the copy below never sits beside an outdated
  // block.
  DisableCacheMode();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap32>();
  FBitmap->Assign(Value);
  TKwSkinImageList* S = Store();
  // The item is cached again only when it belongs to a store that is not designing and has
  // AutoCacheMode on; a detached item stays live.
  if (S && !S->GetComponentState().Contains(csDesigning) && S->GetAutoCacheMode()) EnableCacheMode();
}

void TKwSkinBitmapItem::EnableCacheMode() {
  // Never caches in the designer, and a second call while already cached does nothing.
  if (InDesigner() || FCacheMode) return;
  // An empty image has nothing worth a block: it stays live.
  if (!FBitmap || FBitmap->Empty()) return;
  // The block is made before the bitmap is freed because CacheBitmapData reads the live bitmap.
  CacheBitmapData();
  FBitmap.reset();
  FCacheMode = true;
}

// A materialised bitmap may have been changed by its reader since it was restored, so it is
// kept; the block is restored only when there is no bitmap. Either way the block goes.
void TKwSkinBitmapItem::DisableCacheMode() {
  if (!FCacheMode) return;
  if (!FBitmap) RestoreBitmapFromCache();
  FreeCache();
  FCacheMode = false;
}

// Assigning a fresh record frees the pixel array and resets the sizes and settings to their
// defaults.
void TKwSkinBitmapItem::FreeCache() { FBitmapCache = TBitmapCache{}; }

void TKwSkinBitmapItem::CacheBitmapData() {
  // Returns before FreeCache, so a missing or empty bitmap leaves any existing block in place.
  if (!FBitmap || FBitmap->Empty()) return;
  FreeCache();
  TBitmapCache& C = FBitmapCache;
  C.Width = FBitmap->GetWidth();
  C.Height = FBitmap->GetHeight();
  // Pixel count in size_t: a 20 x 10 image gives 200 pixels and a DataSize of 800 bytes.
  const std::size_t Count = static_cast<std::size_t>(C.Width) * static_cast<std::size_t>(C.Height);
  C.DataSize = static_cast<std::int32_t>(Count * 4);
  C.HasAlpha = true;
  // The drawing settings are kept beside the pixels so that RestoreBitmapFromCache can rebuild the
  // bitmap as it was.
  C.DrawMode = FBitmap->GetDrawMode();
  C.CombineMode = FBitmap->GetCombineMode();
  C.MasterAlpha = static_cast<std::uint8_t>(FBitmap->GetMasterAlpha());
  C.OuterColor = FBitmap->GetOuterColor();
  C.WrapMode = FBitmap->GetWrapMode();
  C.ResamplerClassName = FBitmap->GetResamplerClassName();
  C.Data.reset(new TColor32[Count]);
  std::memcpy(C.Data.get(), FBitmap->GetBits(), Count * 4);
}

void TKwSkinBitmapItem::RestoreBitmapFromCache() {
  const TBitmapCache& C = FBitmapCache;
  // Without a block nothing is made and FBitmap stays as it was.
  if (!C.Data) return;
  if (!FBitmap) FBitmap = std::make_unique<TBitmap32>();
  // SetSize comes first so the bits buffer holds Width x Height words before the block is copied
  // in.
  FBitmap->SetSize(C.Width, C.Height);
  FBitmap->SetDrawMode(C.DrawMode);
  FBitmap->SetCombineMode(C.CombineMode);
  FBitmap->SetMasterAlpha(C.MasterAlpha);
  FBitmap->SetOuterColor(C.OuterColor);
  FBitmap->SetWrapMode(C.WrapMode);
  FBitmap->SetResamplerClassName(C.ResamplerClassName);
  std::memcpy(FBitmap->GetBits(), C.Data.get(), static_cast<std::size_t>(C.DataSize));
  FBitmap->Changed();
}

void TKwSkinBitmapItem::Assign(TPersistent* Source) {
  // Reading the source through GetBitmap restores a cached source from its block, leaving that
  // source cached and materialised.
  if (auto* Src = dynamic_cast<TKwSkinBitmapItem*>(Source)) {
    // Assigning an item to itself changes nothing.
    if (Src == this) return;
    FResID = Src->FResID;
    FDescription = Src->FDescription;
    // Through SetBitmap, so that a cached target does not keep a stale block.
    SetBitmap(Src->GetBitmap());
    return;
  }
  TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------------------------------

TKwSkinBitmapCollection::TKwSkinBitmapCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, ItemClass<TKwSkinBitmapItem>) {}

// Visits items in index order; each item still applies its own designer and emptiness checks.
void TKwSkinBitmapCollection::EnableAllCacheMode() {
  for (int I = 0; I < GetCount(); ++I) GetItems(I)->EnableCacheMode();
}

void TKwSkinBitmapCollection::DisableAllCacheMode() {
  for (int I = 0; I < GetCount(); ++I) GetItems(I)->DisableCacheMode();
}

// ---------------------------------------------------------------------------------------

TKwSkinImageList::TKwSkinImageList(TComponent* AOwner)
    : TComponent(AOwner), FBitmaps(std::make_unique<TKwSkinBitmapCollection>(this)) {}

TKwSkinImageList::~TKwSkinImageList() = default;

// The store's own collection is a no-op and null empties the store; any other collection has its
// items copied, so the caller keeps ownership of Value.
void TKwSkinImageList::SetBitmaps(TKwSkinBitmapCollection* Value) {
  if (Value == FBitmaps.get()) return;
  if (!Value) {
    FBitmaps->Clear();
    return;
  }
  FBitmaps->Assign(Value);
}

void TKwSkinImageList::SetAutoCacheMode(bool Value) {
  FAutoCacheMode = Value;
  // The flag is recorded in design state as well, but items are switched only outside it.
  if (GetComponentState().Contains(csDesigning)) return;
  if (Value)
    EnableCacheMode();
  else
    DisableCacheMode();
}

TBitmap32* TKwSkinImageList::GetBitmap(int Index) const { return FBitmaps->GetItems(Index)->GetBitmap(); }
void TKwSkinImageList::SetBitmap(int Index, TBitmap32* Value) { FBitmaps->GetItems(Index)->SetBitmap(Value); }
void TKwSkinImageList::EnableCacheMode() { FBitmaps->EnableAllCacheMode(); }
void TKwSkinImageList::DisableCacheMode() { FBitmaps->DisableAllCacheMode(); }
void TKwSkinImageList::EnableItemCacheMode(int Index) { FBitmaps->GetItems(Index)->EnableCacheMode(); }
void TKwSkinImageList::DisableItemCacheMode(int Index) { FBitmaps->GetItems(Index)->DisableCacheMode(); }

void TKwSkinImageList::LoadFromStream(TStream& Stream) {
  // The scratch store has no owner and lives only for this call; marking it designing keeps its
  // items live while they are read and copied.
  TKwSkinImageList Scratch(nullptr);
  Scratch.SetDesigning(true);  // no caching while it is only a carrier
  // A form that fails to read raises here, before this store's items are touched.
  ReadComponentAuto(Stream, &Scratch);
  FBitmaps->Assign(Scratch.GetBitmaps());
  SetDesignInfo(Scratch.GetDesignInfo());
  // Applying the loaded flag last caches or uncaches the copied items at once when outside design
  // state.
  SetAutoCacheMode(Scratch.GetAutoCacheMode());
}

void TKwSkinImageList::LoadFromText(std::string_view Text) {
  // The text's bytes are handed to LoadFromStream as a stream, so any form that the reader accepts
  // will load.
  TReadOnlyMemoryStream S(reinterpret_cast<const std::uint8_t*>(Text.data()), static_cast<std::int64_t>(Text.size()));
  LoadFromStream(S);
}

std::string TKwSkinImageList::SaveToText() { return ComponentToText(this); }

// ---------------------------------------------------------------------------------------

void FixPixelFormat(TBitmap32* Bitmap) {
  // Null and empty bitmaps are left alone, without a Changed call.
  if (!Bitmap || Bitmap->Empty()) return;
  const bool Blend = Bitmap->GetDrawMode() == dmBlend;
  TColor32* P = Bitmap->GetBits();
  const std::size_t N = static_cast<std::size_t>(Bitmap->GetWidth()) * static_cast<std::size_t>(Bitmap->GetHeight());
  for (std::size_t I = 0; I < N; ++I) {
    const TColor32 C = P[I];
    const std::uint32_t A = C >> 24;
    // A fully transparent pixel becomes the zero word whatever its colour, in every draw mode.
    if (A == 0) {
      P[I] = 0;
      continue;
    }
    // Opaque pixels, and every pixel outside dmBlend, keep their colour.
    if (A == 255 || !Blend) continue;
    const std::uint32_t R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
    // A channel above alpha cannot come from a premultiplied pixel, so only such pixels are
    // scaled.
    if (R <= A && G <= A && B <= A) continue;
    // Scales by 255 / A and clamps: with A = 128 a channel of 64 becomes 127 and one of 200
    // becomes 255.
    auto Un = [A](std::uint32_t V) { return std::min<std::uint32_t>(255, V * 255 / A); };
    P[I] = (A << 24) | (Un(R) << 16) | (Un(G) << 8) | Un(B);
  }
  Bitmap->Changed();
}

// ---------------------------------------------------------------------------------------
// Published properties. TBitmap32's streamed properties are registered here, as the store
// is the first form content that carries bitmaps.

namespace {
// Registration runs during static initialisation, with names given in enumerator order, which is
// how form text maps to values.
[[maybe_unused]] const bool kBitmapEnums =
    RegisterEnum<TDrawMode>("TDrawMode", {"dmOpaque", "dmBlend", "dmTransparent", "dmCustom"}) &&
    RegisterEnum<TCombineMode>("TCombineMode", {"cmBlend", "cmMerge"}) &&
    RegisterEnum<TWrapMode>("TWrapMode", {"wmClamp", "wmRepeat", "wmMirror"});
}  // namespace

KW_PUBLISHED(TBitmap32, TPersistent) {
  Property("DrawMode", &TBitmap32::GetDrawMode, &TBitmap32::SetDrawMode).Default(dmOpaque);
  Property("CombineMode", &TBitmap32::GetCombineMode, &TBitmap32::SetCombineMode).Default(cmBlend);
  Property("MasterAlpha", &TBitmap32::GetMasterAlpha, &TBitmap32::SetMasterAlpha).Default(255);
  Property("OuterColor", &TBitmap32::GetOuterColor, &TBitmap32::SetOuterColor).Default(0);
  Property("WrapMode", &TBitmap32::GetWrapMode, &TBitmap32::SetWrapMode).Default(wmClamp);
  Property("ResamplerClassName", &TBitmap32::GetResamplerClassName, &TBitmap32::SetResamplerClassName);
  // The stored predicate always answers true, so the pixel record is written for every bitmap,
  // empty ones included.
  DefineBinaryProperty(
      "Data", [](TBitmap32& B, TStream& S) { ReadBitmapData(B, S); },
      [](TBitmap32& B, TStream& S) { WriteBitmapData(B, S); }, [](TBitmap32&) { return true; });
}

KW_PUBLISHED(TKwSkinBitmapItem, TCollectionItem) {
  Property("ResID", &TKwSkinBitmapItem::GetResID, &TKwSkinBitmapItem::SetResID).Default("");
  // The property is read through GetBitmap, so writing a cached item restores its bitmap and
  // leaves it cached and materialised.
  Property("Bitmap", &TKwSkinBitmapItem::GetBitmap, &TKwSkinBitmapItem::SetBitmap);
  Property("Description", &TKwSkinBitmapItem::GetDescription, &TKwSkinBitmapItem::SetDescription).Default("");
}

KW_PUBLISHED(TKwSkinBitmapCollection, TOwnedCollection) {}

KW_PUBLISHED(TKwSkinImageList, TComponent) {
  Property("Bitmaps", &TKwSkinImageList::GetBitmaps, &TKwSkinImageList::SetBitmaps);
  // The default true matches the initial value of FAutoCacheMode.
  Property("AutoCacheMode", &TKwSkinImageList::GetAutoCacheMode, &TKwSkinImageList::SetAutoCacheMode).Default(true);
  // Not stored: the value is fixed and the setter ignores what it is given.
  Property("About", &TKwSkinImageList::GetAbout, &TKwSkinImageList::SetAbout).Stored(false);
}

// Only the unstored About value is published for this component.
KW_PUBLISHED(TKwSkinPng, TComponent) { Property("About", &TKwSkinPng::GetAbout, &TKwSkinPng::SetAbout).Stored(false); }

}  // namespace kw
