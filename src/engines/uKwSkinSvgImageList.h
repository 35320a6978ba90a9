#pragma once
// A named collection of SVG brushes. It is a platform image list (its platform images, made
// at Width x Height, are a cache rebuilt on demand) and the store the resource manager asks
// for SVG resources. Drawing through the list always renders from the SVG source.
//
//   TKwSkinSvgImageItem ........ ResID, SVGData (a brush), Description
//   TKwSkinSvgImageCollection .. the items; any change marks the platform images stale
//   TKwSkinSvgImageList ........ AddSvg, FindByResID, DoDrawWithColor, ApplyColorToSvg
#include <memory>
#include <string>
#include <string_view>

#include "platform/classes/Classes.h"
#include "platform/vcl/ImgList.h"
#include "src/engines/uKwSkinSvgLib.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinSvgImageList;

class TKwSkinSvgImageItem : public TCollectionItem {
 public:
  explicit TKwSkinSvgImageItem(TCollection* Collection);
  ~TKwSkinSvgImageItem() override;
  void Assign(TPersistent* Source) override;

  const std::string& GetResID() const { return FResID; }
  void SetResID(const std::string& Value);
  TKwSvgBrush* GetSVGData() const { return FSVGData.get(); }
  // Copies the given brush.
  void SetSVGData(TKwSvgBrush* Value);
  const std::string& GetDescription() const { return FDescription; }
  void SetDescription(const std::string& Value);
  std::string GetDisplayName() const override { return FResID.empty() ? ClassName() : FResID; }

 private:
  std::string FResID;
  std::unique_ptr<TKwSvgBrush> FSVGData;
  std::string FDescription;
};

class TKwSkinSvgImageCollection : public TOwnedCollection {
 public:
  explicit TKwSkinSvgImageCollection(TPersistent* AOwner);
  TKwSkinSvgImageItem* Add() { return static_cast<TKwSkinSvgImageItem*>(TCollection::Add()); }
  TKwSkinSvgImageItem* GetItem(int Index) const {
    return static_cast<TKwSkinSvgImageItem*>(TCollection::GetItem(Index));
  }
  void SetItem(int Index, TKwSkinSvgImageItem* Value) { TCollection::SetItem(Index, Value); }

 protected:
  void Update(TCollectionItem* Item) override;
};

class TKwSkinSvgImageList : public TCustomImageList {
 public:
  explicit TKwSkinSvgImageList(TComponent* AOwner);
  ~TKwSkinSvgImageList() override;

  TKwSkinSvgImageCollection* GetImages() const { return FImages.get(); }
  // Copies the items.
  void SetImages(TKwSkinSvgImageCollection* Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  bool GetAutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value);
  bool GetNeedsRefresh() const { return FNeedsRefresh; }
  TKwAboutInfo GetAbout() const { return aiKwSkinComponent; }
  void SetAbout(TKwAboutInfo) {}

  // Appends an item (the brush copied when given); its index.
  int AddSvg(const std::string& AResID, TKwSvgBrush* ASvgData = nullptr, const std::string& ADescription = "");
  // The first item whose ResID equals AResID ignoring case (and blanks around it), or -1.
  int FindByResID(std::string_view AResID) const;

  // Draws item Index from its SVG at the list's size (a pending automatic refresh first).
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TBitmap32& Dst, int X, int Y, int Index, bool Enabled = true);
  // Draws item Index from its SVG: gray when not Enabled, recoloured when AColor is a colour
  // (not clNone / clDefault), at NewWidth x NewHeight when both are above 0, else the list's
  // size. Nothing for an index out of range or an item without source.
  void DoDrawWithColor(int Index, TCanvas* Canvas, int X, int Y, unsigned Style, TColor AColor, bool Enabled,
                       int NewWidth = 0, int NewHeight = 0);
  void DoDrawWithColor(int Index, TBitmap32& Dst, int X, int Y, TColor AColor, bool Enabled, int NewWidth = 0,
                       int NewHeight = 0);
  // Rewrites black fills and strokes written as fill="black", "#000000" or "#000" (any case)
  // to the colour. Black given in other ways is kept.
  static void ApplyColorToSvg(TKwSvgBrush* Brush, TColor AColor);

  // Rebuilds the platform images at Width x Height: one per item, blank without source.
  void RefreshImages();
  void Loaded() override;

 protected:
  void Change() override;

 private:
  friend class TKwSkinSvgImageCollection;
  void ItemsChanged();
  void DoAutoRefresh();
  // A copy of item Index's brush for drawing, or null.
  std::unique_ptr<TKwSvgBrush> DrawBrush(int Index, TColor AColor, bool Enabled) const;

  std::unique_ptr<TKwSkinSvgImageCollection> FImages;
  int FWidth = 16;
  int FHeight = 16;
  bool FAutoRefresh = false;
  bool FNeedsRefresh = false;
  bool FRefreshing = false;
};

}  // namespace kw
