/*
 * Implements the items shown inside a skinned edit and the collection that holds them. Each setter
 * that affects the look returns early on an unchanged value and otherwise calls DoChange. DoChange
 * reports the item to the collection and then fires the item's own OnChanged handler. The
 * collection answers by repainting its edit once no update block is open. On a deletion it clears
 * the hot index before repainting. The published block registers the item's properties and their
 * streaming defaults.
 */
#include "src/controls/uKwItemsInEdit.h"

#include "platform/classes/TypInfo.h"
#include "src/controls/uKwSkinEdit.h"

namespace kw {

TKwEditItem::TKwEditItem(TCollection* Collection)
    : TCollectionItem(Collection), FPos(std::make_unique<TKwLocateObj>()), FFont(std::make_unique<TFont>()) {
  // Any change to the position object counts as a change of the item, so the edit repaints for it
  // too.
  FPos->SetOnChange([this](TObject*) { DoChange(); });
}

TKwEditItem::~TKwEditItem() = default;

void TKwEditItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TKwEditItem*>(Source);
  // Anything but another edit item is handed to the base class.
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FCurosor = s->FCurosor;
  FFont->Assign(s->FFont.get());
  FKind = s->FKind;
  FImage = s->FImage;
  FImageHot = s->FImageHot;
  FImagePress = s->FImagePress;
  FText = s->FText;
  FPos->Assign(s->FPos.get());
  FVisible = s->FVisible;
  FMakeSpace = s->FMakeSpace;
  FTag = s->FTag;
  // The fields are written directly rather than through their setters, so a single notification
  // covers the whole copy.
  DoChange();
}

void TKwEditItem::DoChange() {
  // Changed(false) reports only this item to the collection's Update. The OnChanged handler below
  // runs whatever the collection's update state.
  Changed(false);
  if (FOnChanged) FOnChanged(this);
}

void TKwEditItem::SetImage(const TKwResID& Value) {
  if (FImage == Value) return;
  FImage = Value;
  DoChange();
}

void TKwEditItem::SetImageHot(const TKwResID& Value) {
  if (FImageHot == Value) return;
  FImageHot = Value;
  DoChange();
}

void TKwEditItem::SetImagePress(const TKwResID& Value) {
  if (FImagePress == Value) return;
  FImagePress = Value;
  DoChange();
}

void TKwEditItem::SetKind(TItemKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  DoChange();
}

void TKwEditItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  DoChange();
}

void TKwEditItem::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  // Only text items draw their text. For other kinds the new text is stored without a notification
  // and shows once SetKind switches the item to ikText.
  if (FKind == TItemKind::ikText) DoChange();
}

void TKwEditItem::Click() {
  if (FOnClick) FOnClick(this);
}

TKwEditItems::TKwEditItems(TKwSkinPngEdit* AEdit) : TOwnedCollection(AEdit, ItemClass<TKwEditItem>), FEdit(AEdit) {}

TKwEditItem* TKwEditItems::AddItem(TKwEditItem* Item, int Index) {
  // A null Item is created from the collection's item class with no collection, then attached on
  // the next line.
  if (!Item) Item = static_cast<TKwEditItem*>(GetItemClass()(nullptr));
  Item->SetCollection(this);
  // SetCollection appends the item, so an Index out of range leaves it last. For example, with
  // three items after the append, Index 1 moves it to position 1, while -1 or 5 keeps it at 2.
  if (Index >= 0 && Index < GetCount()) Item->SetIndex(Index);
  return Item;
}

void TKwEditItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // Repaints only outside update blocks and only when something is left to draw; deletions repaint
  // through Notify instead.
  if (GetUpdateCount() == 0 && GetCount() > 0 && FEdit) FEdit->Invalidate();
}

void TKwEditItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  if (Action == cnDeleting && FEdit) {
    // The hot index may name the item being removed, or a position past the end once it is gone,
    // so hover restarts from none.
    FHotIndex = -1;
    FEdit->Invalidate();
  }
}

namespace {
// Registers the names used to stream the scoped enum's values.
[[maybe_unused]] const bool kItemKindEnum = RegisterEnum<TItemKind>("TItemKind", {"ikButton", "ikImage", "ikText"});
}

KW_PUBLISHED(TKwEditItem, TCollectionItem) {
  using C = TKwEditItem;
  Property("Curosor", &C::GetCurosor, &C::SetCurosor).Default(0);
  Property("Font", &C::GetFont, &C::SetFont);
  Property("Kind", &C::GetKind, &C::SetKind).Default(ikButton);
  Property("Image", &C::GetImage, &C::SetImage).Default("");
  Property("ImageHot", &C::GetImageHot, &C::SetImageHot).Default("");
  Property("ImagePress", &C::GetImagePress, &C::SetImagePress).Default("");
  Property("Text", &C::GetText, &C::SetText).Default("");
  // Pos and Font are streamed by content; their setters copy into the owned objects rather than
  // keeping the given pointer.
  Property("Pos", &C::GetPos, &C::SetPos);
  Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
  Property("MakeSpace", &C::GetMakeSpace, &C::SetMakeSpace).Default(true);
  Property("Tag", &C::GetTag, &C::SetTag).Default(0);
  Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  Property("Hint", &C::GetHint, &C::SetHint).Default("");
  Event("OnChanged", &C::GetOnChanged, &C::SetOnChanged);
  Event("OnClick", &C::GetOnClick, &C::SetOnClick);
}

KW_PUBLISHED(TKwEditItems, TOwnedCollection) {}

}  // namespace kw
