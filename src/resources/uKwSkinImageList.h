#pragma once
// The skin image store: a component holding named 32-bit images in an owned collection.
// Rarely used images can sit as raw pixel blocks (cache mode) and become bitmaps again on
// first access.
//
//   TBitmapCache ............ the raw block of one cached image
//   TKwSkinBitmapItem ....... one named image: live, cached, or cached and materialised
//   TKwSkinBitmapCollection . the items in index order
//   TKwSkinImageList ........ the store component; AutoCacheMode, text form helpers
//   FixPixelFormat .......... repairs premultiplied-looking pixels of a blended image
//
// Each image streams as Bitmap.Data: width (int32), height (int32), then width x height
// ARGB words, top row first, little-endian, straight alpha.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

struct TBitmapCache {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t DataSize = 0;
  std::unique_ptr<TColor32[]> Data;
  bool HasAlpha = false;
  TDrawMode DrawMode = dmOpaque;
  TCombineMode CombineMode = cmBlend;
  std::uint8_t MasterAlpha = 0;
  TColor32 OuterColor = 0;
  // Kept as well, so that an image with another resampler comes back unchanged.
  TWrapMode WrapMode = wmClamp;
  std::string ResamplerClassName;
};

class TKwSkinImageList;

class TKwSkinBitmapItem : public TCollectionItem {
 public:
  explicit TKwSkinBitmapItem(TCollection* Collection);
  ~TKwSkinBitmapItem() override;

  // The live image, restored from the block first when the item is cached; null only when
  // the item is cached and holds no block.
  TBitmap32* GetBitmap();
  // Leaves cache mode, copies Value, and caches again when the store asks for it.
  void SetBitmap(TBitmap32* Value);
  const std::string& GetResID() const { return FResID; }
  void SetResID(const std::string& Value) { FResID = Value; }
  const std::string& GetDescription() const { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  bool GetCacheMode() const { return FCacheMode; }

  void EnableCacheMode();
  void DisableCacheMode();
  void Assign(TPersistent* Source) override;

  // For callers that check: the block held (null when none) and whether a live bitmap exists.
  const TBitmapCache& GetBitmapCache() const { return FBitmapCache; }
  bool HasLiveBitmap() const { return FBitmap != nullptr; }
  std::string GetDisplayName() const override { return FResID.empty() ? ClassName() : FResID; }

 private:
  TKwSkinImageList* Store() const;
  bool InDesigner() const;
  void CacheBitmapData();
  void RestoreBitmapFromCache();
  void FreeCache();

  std::unique_ptr<TBitmap32> FBitmap;
  TBitmapCache FBitmapCache;
  std::string FResID;
  std::string FDescription;
  bool FCacheMode = false;
};

class TKwSkinBitmapCollection : public TOwnedCollection {
 public:
  explicit TKwSkinBitmapCollection(TPersistent* AOwner);
  TKwSkinBitmapItem* Add() { return static_cast<TKwSkinBitmapItem*>(TCollection::Add()); }
  TKwSkinBitmapItem* GetItems(int Index) const { return static_cast<TKwSkinBitmapItem*>(GetItem(Index)); }
  void SetItems(int Index, TKwSkinBitmapItem* Value) { SetItem(Index, Value); }
  void EnableAllCacheMode();
  void DisableAllCacheMode();
};

class TKwSkinImageList : public TComponent {
 public:
  explicit TKwSkinImageList(TComponent* AOwner);
  ~TKwSkinImageList() override;

  TKwSkinBitmapCollection* GetBitmaps() const { return FBitmaps.get(); }
  // Copies the items; the store keeps its own collection.
  void SetBitmaps(TKwSkinBitmapCollection* Value);
  bool GetAutoCacheMode() const { return FAutoCacheMode; }
  void SetAutoCacheMode(bool Value);

  // The image of item Index (EListError when out of range).
  TBitmap32* GetBitmap(int Index) const;
  void SetBitmap(int Index, TBitmap32* Value);
  int GetCount() const { return FBitmaps->GetCount(); }

  void EnableCacheMode();
  void DisableCacheMode();
  void EnableItemCacheMode(int Index);
  void DisableItemCacheMode(int Index);

  // Replaces the items and settings with those of a store form (text or binary). The form
  // is read completely into a scratch store first, so a bad form raises and leaves this
  // store as it was.
  void LoadFromStream(TStream& Stream);
  void LoadFromText(std::string_view Text);
  std::string SaveToText();

  // Shown by the designer only; never stored.
  TKwAboutInfo GetAbout() const { return aiKwSkinComponent; }
  void SetAbout(TKwAboutInfo) {}

 private:
  std::unique_ptr<TKwSkinBitmapCollection> FBitmaps;
  bool FAutoCacheMode = true;
};

// Alpha 0 becomes the zero pixel; a blended pixel whose colour exceeds its alpha (as a
// premultiplied one never does) is un-premultiplied.
void FixPixelFormat(TBitmap32* Bitmap);

// Reads and writes the Bitmap.Data record. ReadBitmapData raises EReadError on a record
// whose length is not 8 + W x H x 4 or whose sizes are negative; Bitmap is then unchanged.
void ReadBitmapData(TBitmap32& Bitmap, TStream& S);
void WriteBitmapData(const TBitmap32& Bitmap, TStream& S);

// A component with nothing of its own, kept for form files that place it.
class TKwSkinPng : public TComponent {
 public:
  using TComponent::TComponent;
  TKwAboutInfo GetAbout() const { return aiKwSkinComponent; }
  void SetAbout(TKwAboutInfo) {}
};

}  // namespace kw
