/*
 * Stores named SVG brushes as collection items and mirrors them as raster images in the platform
 * image list. An item's brush edit calls Changed, the collection's Update forwards it to
 * ItemsChanged, and that marks FNeedsRefresh and calls Change. With AutoRefresh on and the
 * component neither designing nor loading, Change re-renders every item at Width × Height. The
 * Draw paths do not use those rasters: they render a fresh copy of the item's brush, grayed when
 * disabled and with black fills and strokes recoloured. FRefreshing blocks re-entry during a
 * refresh and during destruction.
 */
#include "src/engines/uKwSkinSvgImageList.h"

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Graphics.h"
#include "src/engines/uKwSvgRender.h"
#include "src/engines/uKwSvgUtil.h"

namespace kw {

// ---- TKwSkinSvgImageItem ----

TKwSkinSvgImageItem::TKwSkinSvgImageItem(TCollection* Collection)
    : TCollectionItem(nullptr), FSVGData(std::make_unique<TKwSvgBrush>()) {
  // Any edit of the item's brush is reported to the collection as an item change.
  FSVGData->SetOnChange([this](TObject*) { Changed(false); });
  // Joins only once the brush exists: the collection's notification may look at it.
  SetCollection(Collection);
}

// The callback is detached so the brush cannot call into a destroyed item.
TKwSkinSvgImageItem::~TKwSkinSvgImageItem() { FSVGData->SetOnChange(nullptr); }

// An item source copies its ID, description and brush, followed by a single change notification.
// Any other source is handed to the base class.
void TKwSkinSvgImageItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TKwSkinSvgImageItem*>(Source)) {
    FResID = s->FResID;
    FDescription = s->FDescription;
    FSVGData->Assign(s->FSVGData.get());
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TKwSkinSvgImageItem::SetResID(const std::string& Value) {
  if (FResID == Value) return;
  FResID = Value;
  Changed(false);
}

void TKwSkinSvgImageItem::SetSVGData(TKwSvgBrush* Value) {
  if (Value && Value != FSVGData.get()) FSVGData->Assign(Value);
}

void TKwSkinSvgImageItem::SetDescription(const std::string& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

// ---- TKwSkinSvgImageCollection ----

TKwSkinSvgImageCollection::TKwSkinSvgImageCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, ItemClass<TKwSkinSvgImageItem>) {}

void TKwSkinSvgImageCollection::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // Changes are forwarded only when the owner is this list type.
  if (auto* list = dynamic_cast<TKwSkinSvgImageList*>(GetOwner())) list->ItemsChanged();
}

// ---- TKwSkinSvgImageList ----

TKwSkinSvgImageList::TKwSkinSvgImageList(TComponent* AOwner)
    : TCustomImageList(AOwner), FImages(std::make_unique<TKwSkinSvgImageCollection>(this)) {
  // The 32-bit depth and the initial base size follow the field defaults.
  SetColorDepth(cd32Bit);
  TCustomImageList::SetWidth(FWidth);
  TCustomImageList::SetHeight(FHeight);
  // The first refresh is left pending until AutoRefresh or a load triggers it.
  FNeedsRefresh = true;
}

TKwSkinSvgImageList::~TKwSkinSvgImageList() {
  // Items going away must not call back into a list being torn down.
  FRefreshing = true;
  // During reset the unique_ptr is already null, so ItemsChanged also returns early for items
  // removed here.
  FImages.reset();
}

void TKwSkinSvgImageList::SetImages(TKwSkinSvgImageCollection* Value) {
  if (Value && Value != FImages.get()) FImages->Assign(Value);
}

void TKwSkinSvgImageList::ItemsChanged() {
  if (!FImages) return;
  FNeedsRefresh = true;
  Change();
}

void TKwSkinSvgImageList::SetWidth(int Value) {
  // Sizes below 1 are ignored.
  if (FWidth == Value || Value < 1) return;
  FWidth = Value;
  FNeedsRefresh = true;
  Change();
}

void TKwSkinSvgImageList::SetHeight(int Value) {
  if (FHeight == Value || Value < 1) return;
  FHeight = Value;
  FNeedsRefresh = true;
  Change();
}

void TKwSkinSvgImageList::SetAutoRefresh(bool Value) {
  if (FAutoRefresh == Value) return;
  FAutoRefresh = Value;
  // Turning AutoRefresh on with work pending refreshes at once.
  if (FAutoRefresh && FNeedsRefresh) DoAutoRefresh();
}

namespace {
// A component counts as idle only when it is neither designing nor loading.
bool IsIdle(const TComponent& C) {
  return !C.GetComponentState().Contains(csDesigning) && !C.GetComponentState().Contains(csLoading);
}
}  // namespace

void TKwSkinSvgImageList::DoAutoRefresh() {
  if (!IsIdle(*this)) return;
  RefreshImages();
}

void TKwSkinSvgImageList::Change() {
  // The refresh runs before the base Change, so by then the platform images already match the
  // items.
  if (!FRefreshing && FAutoRefresh && FNeedsRefresh) DoAutoRefresh();
  TCustomImageList::Change();
}

void TKwSkinSvgImageList::Loaded() {
  TCustomImageList::Loaded();
  // Changes made while loading were not rendered, so everything is marked stale.
  FNeedsRefresh = true;
  if (FAutoRefresh) DoAutoRefresh();
}

void TKwSkinSvgImageList::RefreshImages() {
  if (FRefreshing || !FImages) return;
  FRefreshing = true;
  // BeginUpdate and EndUpdate batch the whole rebuild into one update.
  BeginUpdate();
  // Emptied also when the last item went: stale images must not stay drawable.
  Clear();
  // The base size is set from the current fields before any bitmap is added.
  TCustomImageList::SetWidth(FWidth);
  TCustomImageList::SetHeight(FHeight);
  for (int i = 0; i < FImages->GetCount(); ++i) {
    const TKwSvgBrush* b = FImages->GetItem(i)->GetSVGData();
    TBitmap32 pic;
    if (b->GetSource().empty()) {
      // A blank picture keeps the platform indexes equal to the item indexes, so a control
      // drawing image n through the platform list gets item n, not the one after it.
      pic.SetSize(FWidth, FHeight);
      pic.Clear(0);
      Add(pic);
      continue;
    }
    const TColor32 ov = b->GetOverrideColor();
    // The override colour applies only when its alpha is non-zero, and rendering uses full
    // opacity.
    RenderSvgToBitmap32(b->GetSource(), &pic, FWidth, FHeight, ov, (ov >> 24) != 0, 1);
    Add(pic);
  }
  // The pending mark is cleared only after every item has been rendered.
  FNeedsRefresh = false;
  EndUpdate();
  FRefreshing = false;
}

// The three setters are batched into one update. The new image is only marked pending, not
// rendered, and the new item's index is returned.
int TKwSkinSvgImageList::AddSvg(const std::string& AResID, TKwSvgBrush* ASvgData, const std::string& ADescription) {
  FImages->BeginUpdate();
  TKwSkinSvgImageItem* item = FImages->Add();
  item->SetResID(AResID);
  item->SetDescription(ADescription);
  if (ASvgData) item->SetSVGData(ASvgData);
  FImages->EndUpdate();
  FNeedsRefresh = true;
  return item->GetIndex();
}

// Both sides are trimmed and compared with svgtext::IEquals. The first match wins, so with
// duplicate IDs later items are never found, and -1 means no match.
int TKwSkinSvgImageList::FindByResID(std::string_view AResID) const {
  const std::string_view key = svgtext::TrimSv(AResID);
  for (int i = 0; i < FImages->GetCount(); ++i)
    if (svgtext::IEquals(svgtext::TrimSv(FImages->GetItem(i)->GetResID()), key)) return i;
  return -1;
}

// Only the literal black attribute texts listed below are rewritten to the HTML form of AColor.
// Other colours, CSS styles and unquoted values stay as they are.
void TKwSkinSvgImageList::ApplyColorToSvg(TKwSvgBrush* Brush, TColor AColor) {
  if (!Brush) return;
  const std::string c = ColorToHtmlColor(AColor);
  std::string src = Brush->GetSource();
  static constexpr std::string_view kPatterns[][2] = {
      {"fill=\"black\"", "fill"},     {"fill=\"#000000\"", "fill"},     {"fill=\"#000\"", "fill"},
      {"stroke=\"black\"", "stroke"}, {"stroke=\"#000000\"", "stroke"}, {"stroke=\"#000\"", "stroke"},
  };
  for (const auto& [pattern, attr] : kPatterns) {
    const std::string with = std::string(attr) + "=\"" + c + "\"";
    const std::string lowerPattern = svgtext::Lower(pattern);
    std::size_t pos = 0;
    while (true) {
      // The search runs on a lower-cased copy, so fill="BLACK" or stroke="#000" match in any case.
      // The replacement is made at the same position in the original text.
      const std::size_t hit = svgtext::Lower(src).find(lowerPattern, pos);
      if (hit == std::string::npos) break;
      src.replace(hit, pattern.size(), with);
      // The search resumes after the inserted text, so the new value is never matched again.
      pos = hit + with.size();
    }
  }
  Brush->SetSource(src);
}

// Returns null for an index out of range or an empty source. Otherwise it returns a copy whose
// grayscale follows Enabled, replacing the item's own flag, recoloured unless AColor is clNone or
// clDefault.
std::unique_ptr<TKwSvgBrush> TKwSkinSvgImageList::DrawBrush(int Index, TColor AColor, bool Enabled) const {
  if (Index < 0 || Index >= FImages->GetCount()) return nullptr;
  const TKwSvgBrush* src = FImages->GetItem(Index)->GetSVGData();
  if (src->GetSource().empty()) return nullptr;
  auto copy = std::make_unique<TKwSvgBrush>();
  copy->Assign(const_cast<TKwSvgBrush*>(src));
  copy->SetGrayScale(!Enabled);
  if (AColor != clNone && AColor != clDefault) ApplyColorToSvg(copy.get(), AColor);
  return copy;
}

void TKwSkinSvgImageList::DoDrawWithColor(int Index, TCanvas* Canvas, int X, int Y, unsigned, TColor AColor,
                                          bool Enabled, int NewWidth, int NewHeight) {
  const auto b = DrawBrush(Index, AColor, Enabled);
  if (!b || !Canvas) return;
  // The requested size is used only when both sides are positive. NewWidth 32 with NewHeight 0
  // falls back to the list's Width × Height.
  const bool sized = NewWidth > 0 && NewHeight > 0;
  DrawSvg(Canvas, TRect{X, Y, X + (sized ? NewWidth : FWidth), Y + (sized ? NewHeight : FHeight)}, b.get(), 1);
}

void TKwSkinSvgImageList::DoDrawWithColor(int Index, TBitmap32& Dst, int X, int Y, TColor AColor, bool Enabled,
                                          int NewWidth, int NewHeight) {
  const auto b = DrawBrush(Index, AColor, Enabled);
  if (!b) return;
  const bool sized = NewWidth > 0 && NewHeight > 0;
  DrawSvg(Dst, TRect{X, Y, X + (sized ? NewWidth : FWidth), Y + (sized ? NewHeight : FHeight)}, b.get(), 1);
}

void TKwSkinSvgImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  // Pending rasters are refreshed first, although the drawing itself renders from the item's
  // brush.
  if (FAutoRefresh && FNeedsRefresh) DoAutoRefresh();
  DoDrawWithColor(Index, Canvas, X, Y, 0, clNone, Enabled);
}

void TKwSkinSvgImageList::Draw(TBitmap32& Dst, int X, int Y, int Index, bool Enabled) {
  if (FAutoRefresh && FNeedsRefresh) DoAutoRefresh();
  DoDrawWithColor(Index, Dst, X, Y, clNone, Enabled);
}

// ---- published ----

KW_PUBLISHED(TKwSkinSvgImageItem, TCollectionItem) {
  // The published names and defaults define how the items are streamed.
  Property("ResID", &TKwSkinSvgImageItem::GetResID, &TKwSkinSvgImageItem::SetResID).Default("");
  Property("SVGData", &TKwSkinSvgImageItem::GetSVGData, &TKwSkinSvgImageItem::SetSVGData);
  Property("Description", &TKwSkinSvgImageItem::GetDescription, &TKwSkinSvgImageItem::SetDescription).Default("");
}

KW_PUBLISHED(TKwSkinSvgImageCollection, TOwnedCollection) {}

KW_PUBLISHED(TKwSkinSvgImageList, TComponent) {
  Property("Images", &TKwSkinSvgImageList::GetImages, &TKwSkinSvgImageList::SetImages);
  Property("Width", &TKwSkinSvgImageList::GetWidth, &TKwSkinSvgImageList::SetWidth).Default(16);
  Property("Height", &TKwSkinSvgImageList::GetHeight, &TKwSkinSvgImageList::SetHeight).Default(16);
  Property("AutoRefresh", &TKwSkinSvgImageList::GetAutoRefresh, &TKwSkinSvgImageList::SetAutoRefresh).Default(false);
  Property("About", &TKwSkinSvgImageList::GetAbout, &TKwSkinSvgImageList::SetAbout).Stored(false);
  Event("OnChange", &TKwSkinSvgImageList::GetOnChange, &TKwSkinSvgImageList::SetOnChange);
}

}  // namespace kw
