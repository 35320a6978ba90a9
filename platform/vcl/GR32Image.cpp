/*
 * Implements double-buffered painting controls and the layers drawn over an image. A paint box
 * keeps an off-screen bitmap sized to the control plus an oversize margin on every side. It
 * repaints that bitmap only when invalid, then copies it to the window with the margin hanging
 * outside. The image control fills the buffer with its colour, its bitmap and then each visible
 * layer from bottom to top. Layers join their collection in their constructor and leave it in
 * their destructor; each change flows through the collection's OnChange to invalidate the image.
 * Mouse events go to the topmost hit layer, which keeps the pointer until release.
 */
#include "platform/vcl/GR32Image.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Graphics.h"

namespace kw {

// ---- TCustomPaintBox32 ------------------------------------------------------------------

TCustomPaintBox32::TCustomPaintBox32(TComponent* AOwner)
    : TCustomControl(AOwner), FBuffer(std::make_unique<TBitmap32>()) {
  // The control is opaque because the buffer paints every pixel; the default size is 192 by 192.
  FControlStyle += csOpaque;
  FWidth = 192;
  FHeight = 192;
}

TCustomPaintBox32::~TCustomPaintBox32() = default;

void TCustomPaintBox32::SetBufferOversize(int Value) {
  // Negative margins are treated as zero.
  Value = std::max(Value, 0);
  if (FBufferOversize == Value) return;
  FBufferOversize = Value;
  ResizeBuffer();
  Invalidate();
}

void TCustomPaintBox32::Invalidate() {
  // Clearing the flag before the base repaint request makes the next Paint refill the buffer, not
  // just copy stale pixels.
  FBufferValid = false;
  TCustomControl::Invalidate();
}

void TCustomPaintBox32::ResizeBuffer() {
  // Example: a 192x192 control with oversize 4 gets a 200x200 buffer.
  const int w = std::max(FWidth + 2 * FBufferOversize, 0), h = std::max(FHeight + 2 * FBufferOversize, 0);
  if (FBuffer->GetWidth() == w && FBuffer->GetHeight() == h) return;
  const int ow = FBuffer->GetWidth(), oh = FBuffer->GetHeight();
  FBuffer->SetSize(w, h);
  // SetSize may leave the old pixels meaningless, so the content must be refilled before the next
  // copy.
  FBufferValid = false;
  DoBufferResized(ow, oh);
}

void TCustomPaintBox32::Resize() {
  ResizeBuffer();
  TCustomControl::Resize();
}

// Handles the window messages that affect the buffer and passes everything else to the base.
void TCustomPaintBox32::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_ERASEBKGND: M.Result = 1; return;  // the buffer covers everything
    case WM_WINDOWPOSCHANGED:
      // The base runs first so the control's width and height are current before the buffer
      // follows them.
      TCustomControl::Dispatch(M);
      // The buffer is not resized while designing or while the control is being destroyed.
      if (!IsDesigning() && !IsDestroying()) ResizeBuffer();
      return;
    case CM_INVALIDATE:
      FBufferValid = false;
      TCustomControl::Dispatch(M);
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

void TCustomPaintBox32::DoPaintBuffer() {
  if (FOnPaintBuffer) FOnPaintBuffer(this);
  FBufferValid = true;
}

void TCustomPaintBox32::Paint() {
  // The size is checked here too, so a buffer never reaches the window at a stale size.
  ResizeBuffer();
  if (!FBufferValid) DoPaintBuffer();
  // Drawing at minus the oversize puts the margin outside the client area; with oversize 4 the
  // buffer's pixel (4,4) lands on window pixel (0,0).
  FCanvas->DrawBitmap32(-FBufferOversize, -FBufferOversize, *FBuffer);
}

// ---- layers -----------------------------------------------------------------------------------

TCustomLayer::TCustomLayer(TLayerCollection* ALayerCollection) {
  // With a null collection the layer starts detached and GetIndex reports -1.
  if (ALayerCollection) ALayerCollection->InsertItem(this);
}

TCustomLayer::~TCustomLayer() {
  // Leaving the collection here is what lets Clear and Delete remove a layer just by deleting it.
  if (FLayerCollection) FLayerCollection->RemoveItem(this);
}

int TCustomLayer::GetIndex() const {
  if (!FLayerCollection) return -1;
  auto& v = FLayerCollection->FItems;
  // The index is the layer's position in FItems, 0 being the bottom.
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TCustomLayer::SetIndex(int Value) {
  if (!FLayerCollection) return;
  auto& v = FLayerCollection->FItems;
  const int cur = GetIndex();
  // Out-of-range targets are clamped; in a collection of 3, SetIndex(5) moves the layer to index
  // 2, the top.
  Value = std::clamp(Value, 0, static_cast<int>(v.size()) - 1);
  if (cur == Value) return;
  // Erasing before inserting keeps the target index meaning a position in the final order.
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
  Changed();
}

void TCustomLayer::BringToFront() { SetIndex(FLayerCollection ? FLayerCollection->GetCount() - 1 : 0); }
void TCustomLayer::SendToBack() { SetIndex(0); }

void TCustomLayer::SetVisible(bool Value) {
  // Visibility is one bit of FLayerOptions, so the change goes through SetLayerOptions and fires
  // Changed only when the bits differ.
  SetLayerOptions(Value ? (FLayerOptions | LOB_VISIBLE) : (FLayerOptions & ~LOB_VISIBLE));
}

void TCustomLayer::SetMouseEvents(bool Value) {
  SetLayerOptions(Value ? (FLayerOptions | LOB_MOUSE_EVENTS) : (FLayerOptions & ~LOB_MOUSE_EVENTS));
}

void TCustomLayer::SetLayerOptions(std::uint32_t Value) {
  if (FLayerOptions == Value) return;
  FLayerOptions = Value;
  Changed();
}

bool TCustomLayer::HitTest(int X, int Y) {
  bool passed = DoHitTest(X, Y);
  // The handler sees the geometric result and may overturn it through Passed.
  if (FOnHitTest) FOnHitTest(this, X, Y, passed);
  return passed;
}

void TCustomLayer::Changed() {
  if (FLayerCollection) FLayerCollection->Changed();
}

void TCustomLayer::Paint(TBitmap32* Buffer) {
  if (FOnPaint) FOnPaint(this, Buffer);
}

void TCustomLayer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}
void TCustomLayer::MouseMove(TShiftState Shift, int X, int Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}
void TCustomLayer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

TPositionedLayer::TPositionedLayer(TLayerCollection* ALayerCollection) : TCustomLayer(ALayerCollection) {}

void TPositionedLayer::SetLocation(const TFloatRect& Value) {
  if (FLocation == Value) return;
  FLocation = Value;
  Changed();
}

void TPositionedLayer::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  Changed();
}

bool TPositionedLayer::DoHitTest(int X, int Y) {
  const TFloatRect r = GetAdjustedLocation();
  // Right and bottom are exclusive: for a location of (10,10,20,20), X = 20 misses.
  return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

TBitmapLayer::TBitmapLayer(TLayerCollection* ALayerCollection)
    : TPositionedLayer(ALayerCollection), FBitmap(std::make_unique<TBitmap32>()) {
  // Edits to the layer's bitmap repaint the image through the collection.
  FBitmap->SetOnChange([this](TObject*) { Changed(); });
}

void TBitmapLayer::Paint(TBitmap32* Buffer) {
  if (!FBitmap->Empty()) {
    const TFloatRect l = GetAdjustedLocation();
    // The float location is rounded to whole pixels, and the bitmap is stretched to fill that
    // rectangle.
    const TRect dst{static_cast<int>(Round(l.Left)), static_cast<int>(Round(l.Top)), static_cast<int>(Round(l.Right)),
                    static_cast<int>(Round(l.Bottom))};
    Buffer->Draw(dst, FBitmap->GetBoundsRect(), *FBitmap);
  }
  // OnPaint runs after the bitmap, so a handler can draw on top of it.
  TPositionedLayer::Paint(Buffer);
}

TLayerCollection::TLayerCollection(TPersistent* AOwner) : FOwner(AOwner) {}

TLayerCollection::~TLayerCollection() {
  // Clearing the handler first keeps Clear's closing Changed from calling into an owner that is
  // being torn down.
  FOnChange = nullptr;
  Clear();
}

TCustomLayer* TLayerCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
  return FItems[Index];
}

void TLayerCollection::InsertItem(TCustomLayer* Layer) {
  Layer->FLayerCollection = this;
  FItems.push_back(Layer);
  Changed();
}

void TLayerCollection::RemoveItem(TCustomLayer* Layer) {
  // The layer's pointer is removed wherever it occurs, and its back link is reset so its
  // destructor will not call back.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Layer), FItems.end());
  Layer->FLayerCollection = nullptr;
  // The owning image is told so that it drops a mouse capture held by this layer.
  if (auto* img = dynamic_cast<TCustomImage32*>(FOwner)) img->LayerRemoved(Layer);
  // During Clear one Changed is sent at the end instead of one per layer.
  if (!FClearing) Changed();
}

void TLayerCollection::Delete(int Index) { delete GetItem(Index); }

void TLayerCollection::Clear() {
  FClearing = true;
  while (!FItems.empty()) delete FItems.back();
  FClearing = false;
  Changed();
}

TCustomLayer* TLayerCollection::FindLayerAtPos(int X, int Y, std::uint32_t OptionsMask) const {
  // Walking from the back tests the topmost layer first, so overlapping layers resolve to the one
  // painted last.
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    TCustomLayer* l = *it;
    if (!l->GetVisible()) continue;
    // A mask of 0 lets every visible layer through; only layers having all the mask bits are
    // tested.
    if ((l->GetLayerOptions() & OptionsMask) != OptionsMask) continue;
    if (l->HitTest(X, Y)) return l;
  }
  return nullptr;
}

void TLayerCollection::Changed() {
  if (FOnChange) FOnChange(this);
}

// ---- TCustomImage32 ---------------------------------------------------------------------------

TCustomImage32::TCustomImage32(TComponent* AOwner)
    : TCustomPaintBox32(AOwner),
      FBitmap(std::make_unique<TBitmap32>()),
      FLayers(std::make_unique<TLayerCollection>(this)) {
  // Changes to the bitmap or to any layer invalidate the buffer, so the next Paint rebuilds it.
  FBitmap->SetOnChange([this](TObject*) { Invalidate(); });
  FLayers->SetOnChange([this](TObject*) { Invalidate(); });
}

TCustomImage32::~TCustomImage32() {
  // The layers are destroyed in the body while the object is still a TCustomImage32, so
  // RemoveItem's cast to the owner still succeeds; the handler is dropped so no repaint is
  // requested during teardown.
  FLayers->SetOnChange(nullptr);
  FLayers.reset();
}

void TCustomImage32::LayerRemoved(TCustomLayer* Layer) {
  if (FCaptureLayer == Layer) FCaptureLayer = nullptr;
}

void TCustomImage32::DoPaintBuffer() {
  // The buffer is rebuilt from scratch each time: background colour, then the bitmap offset by the
  // oversize so it meets the control's top-left, then the layers bottom first.
  FBuffer->Clear(ColorToPixel(FColor));
  if (!FBitmap->Empty()) FBuffer->Draw(FBufferOversize, FBufferOversize, *FBitmap);
  for (int i = 0; i < FLayers->GetCount(); ++i) {
    TCustomLayer* l = FLayers->GetItem(i);
    if (l->GetVisible()) l->Paint(FBuffer.get());
  }
  TCustomPaintBox32::DoPaintBuffer();
}

TCustomLayer* TCustomImage32::TargetLayer(int X, int Y) const {
  // A captured layer receives the event wherever the pointer is, until the button is released.
  if (FCaptureLayer) return FCaptureLayer;
  // With mouse events off for the collection, only an already captured layer is targeted.
  if (!FLayers->GetMouseEvents()) return nullptr;
  return FLayers->FindLayerAtPos(X, Y, LOB_MOUSE_EVENTS);
}

void TCustomImage32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomLayer* l = TargetLayer(X, Y);
  if (l) {
    // The pressed layer captures the pointer, so later moves and the release reach it even outside
    // its bounds.
    FCaptureLayer = l;
    l->MouseDown(Button, Shift, X, Y);
  }
  // The image-level handler receives the chosen layer, which may be null.
  if (FOnImgMouseDown) FOnImgMouseDown(this, Button, Shift, X, Y, l);
  TCustomPaintBox32::MouseDown(Button, Shift, X, Y);
}

void TCustomImage32::MouseMove(TShiftState Shift, int X, int Y) {
  if (TCustomLayer* l = TargetLayer(X, Y)) l->MouseMove(Shift, X, Y);
  TCustomPaintBox32::MouseMove(Shift, X, Y);
}

void TCustomImage32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The target is taken before the capture is cleared, so the release goes to the layer that got
  // the press.
  TCustomLayer* l = TargetLayer(X, Y);
  FCaptureLayer = nullptr;
  if (l) l->MouseUp(Button, Shift, X, Y);
  TCustomPaintBox32::MouseUp(Button, Shift, X, Y);
}

KW_PUBLISHED(TCustomPaintBox32, TCustomControl) {}
KW_PUBLISHED(TPaintBox32, TCustomPaintBox32) {
  // Only TPaintBox32 publishes OnPaintBuffer; TCustomImage32 fills its buffer itself.
  Event("OnPaintBuffer", &TPaintBox32::GetOnPaintBuffer, &TPaintBox32::SetOnPaintBuffer);
}
KW_PUBLISHED(TCustomImage32, TCustomPaintBox32) {}
KW_PUBLISHED(TImage32, TCustomImage32) {}

}  // namespace kw
