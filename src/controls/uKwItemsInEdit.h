#pragma once
// Small items inside a skinned edit: buttons, images and texts placed from the left or the
// right edge; an item that makes space keeps the edit's text from running under it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/vcl/Controls.h"
#include "src/resources/uKwLocateObj.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinPngEdit;

// Scoped: the window system's input kinds already use the name ikText.
enum class TItemKind : std::uint8_t { ikButton, ikImage, ikText };
constexpr TItemKind ikButton = TItemKind::ikButton, ikImage = TItemKind::ikImage;

class TKwEditItem : public TCollectionItem {
 public:
  explicit TKwEditItem(TCollection* Collection);
  ~TKwEditItem() override;
  void Assign(TPersistent* Source) override;

  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  const TKwResID& GetImageHot() const { return FImageHot; }
  void SetImageHot(const TKwResID& Value);
  const TKwResID& GetImagePress() const { return FImagePress; }
  void SetImagePress(const TKwResID& Value);
  TItemKind GetKind() const { return FKind; }
  void SetKind(TItemKind Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  TKwLocateObj* GetPos() const { return FPos.get(); }
  void SetPos(TKwLocateObj* Value) { FPos->Assign(Value); }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TCursor GetCurosor() const { return FCurosor; }
  void SetCurosor(TCursor Value) { FCurosor = Value; }
  bool GetMakeSpace() const { return FMakeSpace; }
  void SetMakeSpace(bool Value) { FMakeSpace = Value; }
  int GetTag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // The item's rectangle in the edit (unscaled values scaled for the edit), set at layout.
  const TRect& GetRect() const { return FRect; }
  void SetRect(const TRect& Value) { FRect = Value; }

  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  void Click();

 protected:
  void DoChange();

 private:
  TKwResID FImage, FImageHot, FImagePress;
  bool FVisible = true;
  TItemKind FKind = ikButton;
  std::string FText;
  std::unique_ptr<TKwLocateObj> FPos;
  std::unique_ptr<TFont> FFont;
  TCursor FCurosor = crDefault;
  bool FMakeSpace = true;
  int FTag = 0;
  bool FEnabled = true;
  std::string FHint;
  TRect FRect;
  TNotifyEvent FOnChanged, FOnClick;
};

class TKwEditItems : public TOwnedCollection {
 public:
  explicit TKwEditItems(TKwSkinPngEdit* AEdit);
  TKwSkinPngEdit* GetEdit() const { return FEdit; }
  int GetHotIndex() const { return FHotIndex; }
  void SetHotIndex(int Value) { FHotIndex = Value; }
  TKwEditItem* Add() { return static_cast<TKwEditItem*>(TCollection::Add()); }
  TKwEditItem* Insert(int Index) { return static_cast<TKwEditItem*>(TCollection::Insert(Index)); }
  // Moves Item (a new one when null) into the collection at Index, last when negative.
  TKwEditItem* AddItem(TKwEditItem* Item, int Index);
  TKwEditItem* GetItems(int Index) const { return static_cast<TKwEditItem*>(GetItem(Index)); }

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TKwSkinPngEdit* FEdit;
  int FHotIndex = -1;
};

}  // namespace kw
