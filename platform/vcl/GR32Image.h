#pragma once
// Buffered 32-bit painting controls.
//   TCustomPaintBox32   an off-screen TBitmap32 the size of the control, repainted through
//                       DoPaintBuffer only while it is invalid, then copied to the window
//   TCustomLayer        something painted over an image: z-order, visibility, hit test, mouse
//   TPositionedLayer    a layer at a float rectangle
//   TBitmapLayer        a positioned layer showing a bitmap
//   TLayerCollection    the layers of an image, bottom first
//   TCustomImage32      a paint box showing a bitmap with layers over it
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Controls.h"

namespace kw {

class TCustomPaintBox32 : public TCustomControl {
 public:
  explicit TCustomPaintBox32(TComponent* AOwner);
  ~TCustomPaintBox32() override;

  TBitmap32* GetBuffer() const { return FBuffer.get(); }
  bool GetBufferValid() const { return FBufferValid; }
  void SetBufferValid(bool Value) { FBufferValid = Value; }
  // Extra pixels the buffer has on every side (0: exactly the control's size).
  int GetBufferOversize() const { return FBufferOversize; }
  void SetBufferOversize(int Value);
  // Marks the buffer invalid and asks for a repaint.
  void Invalidate() override;
  void ForceFullInvalidate() { Invalidate(); }
  void Resize() override;
  void Dispatch(TMessage& Message) override;

  const TNotifyEvent& GetOnPaintBuffer() const { return FOnPaintBuffer; }
  void SetOnPaintBuffer(TNotifyEvent Value) { FOnPaintBuffer = std::move(Value); }

  // The buffer's pixels as they were last copied to the window.
  void ResizeBuffer();

 protected:
  // Fills the buffer; the default raises OnPaintBuffer and marks the buffer valid.
  virtual void DoPaintBuffer();
  virtual void DoBufferResized(int OldWidth, int OldHeight) { (void)OldWidth, (void)OldHeight; }
  void Paint() override;

  std::unique_ptr<TBitmap32> FBuffer;
  bool FBufferValid = false;
  int FBufferOversize = 0;
  TNotifyEvent FOnPaintBuffer;
};

class TPaintBox32 : public TCustomPaintBox32 {
 public:
  using TCustomPaintBox32::TCustomPaintBox32;
};

class TLayerCollection;
class TCustomImage32;

// Layer options: visible, answers mouse events.
constexpr std::uint32_t LOB_VISIBLE = 0x80000000u;
constexpr std::uint32_t LOB_MOUSE_EVENTS = 0x20000000u;

using TPaintLayerEvent = std::function<void(TObject* Sender, TBitmap32* Buffer)>;
using THitTestEvent = std::function<void(TObject* Sender, int X, int Y, bool& Passed)>;

class TCustomLayer : public TPersistent {
 public:
  explicit TCustomLayer(TLayerCollection* ALayerCollection);
  ~TCustomLayer() override;

  TLayerCollection* GetLayerCollection() const { return FLayerCollection; }
  int GetIndex() const;
  void SetIndex(int Value);
  void BringToFront();
  void SendToBack();
  bool GetVisible() const { return (FLayerOptions & LOB_VISIBLE) != 0; }
  void SetVisible(bool Value);
  bool GetMouseEvents() const { return (FLayerOptions & LOB_MOUSE_EVENTS) != 0; }
  void SetMouseEvents(bool Value);
  std::uint32_t GetLayerOptions() const { return FLayerOptions; }
  void SetLayerOptions(std::uint32_t Value);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  std::intptr_t GetTag() const { return FTag; }
  void SetTag(std::intptr_t Value) { FTag = Value; }

  // True when (X, Y) (control coordinates) belongs to the layer.
  bool HitTest(int X, int Y);
  // Repaints the layer's owner.
  void Changed();
  virtual void Paint(TBitmap32* Buffer);

  const TPaintLayerEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(TPaintLayerEvent Value) { FOnPaint = std::move(Value); }
  const THitTestEvent& GetOnHitTest() const { return FOnHitTest; }
  void SetOnHitTest(THitTestEvent Value) { FOnHitTest = std::move(Value); }
  const TMouseEvent& GetOnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& GetOnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const TMouseEvent& GetOnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }

  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  virtual bool DoHitTest(int X, int Y) {
    (void)X, (void)Y;
    return true;
  }

 private:
  friend class TLayerCollection;
  TLayerCollection* FLayerCollection = nullptr;
  std::uint32_t FLayerOptions = LOB_VISIBLE;
  TCursor FCursor = crDefault;
  std::intptr_t FTag = 0;
  TPaintLayerEvent FOnPaint;
  THitTestEvent FOnHitTest;
  TMouseEvent FOnMouseDown, FOnMouseUp;
  TMouseMoveEvent FOnMouseMove;
};

class TPositionedLayer : public TCustomLayer {
 public:
  explicit TPositionedLayer(TLayerCollection* ALayerCollection);
  const TFloatRect& GetLocation() const { return FLocation; }
  void SetLocation(const TFloatRect& Value);
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value);
  // The location in control pixels.
  TFloatRect GetAdjustedLocation() const { return FLocation; }

 protected:
  bool DoHitTest(int X, int Y) override;

 private:
  TFloatRect FLocation;
  bool FScaled = false;
};

class TBitmapLayer : public TPositionedLayer {
 public:
  explicit TBitmapLayer(TLayerCollection* ALayerCollection);
  TBitmap32* GetBitmap() const { return FBitmap.get(); }
  void Paint(TBitmap32* Buffer) override;

 private:
  std::unique_ptr<TBitmap32> FBitmap;
};

class TLayerCollection : public TPersistent {
 public:
  explicit TLayerCollection(TPersistent* AOwner);
  ~TLayerCollection() override;

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TCustomLayer* GetItem(int Index) const;
  // Creates a layer of class T at the top.
  template <typename T>
  T* Add() {
    return new T(this);  // the layer joins the collection in its constructor
  }
  void Delete(int Index);
  void Clear();
  // The topmost visible layer whose hit test accepts (X, Y), among those with all of
  // OptionsMask set; nullptr when none.
  TCustomLayer* FindLayerAtPos(int X, int Y, std::uint32_t OptionsMask = 0) const;
  TPersistent* GetOwner() override { return FOwner; }
  bool GetMouseEvents() const { return FMouseEvents; }
  void SetMouseEvents(bool Value) { FMouseEvents = Value; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  void Changed();

 private:
  friend class TCustomLayer;
  void InsertItem(TCustomLayer* Layer);
  void RemoveItem(TCustomLayer* Layer);
  std::vector<TCustomLayer*> FItems;  // bottom first, owned
  TPersistent* FOwner;
  bool FMouseEvents = true;
  bool FClearing = false;
  TNotifyEvent FOnChange;
};

enum TRepaintMode : std::uint8_t { rmFull, rmDirect, rmOptimizer };
using TImgMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y, TCustomLayer* Layer)>;
using TImgMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y, TCustomLayer* Layer)>;

class TCustomImage32 : public TCustomPaintBox32 {
 public:
  explicit TCustomImage32(TComponent* AOwner);
  ~TCustomImage32() override;

  TBitmap32* GetBitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap32* Value) { FBitmap->Assign(Value); }
  TLayerCollection* GetLayers() const { return FLayers.get(); }
  TRepaintMode GetRepaintMode() const { return FRepaintMode; }
  void SetRepaintMode(TRepaintMode Value) { FRepaintMode = Value; }
  // Layer that holds the pointer between a press and its release.
  TCustomLayer* GetMouseCaptureLayer() const { return FCaptureLayer; }

  const TImgMouseEvent& GetOnMouseDownLayer() const { return FOnImgMouseDown; }
  void SetOnMouseDownLayer(TImgMouseEvent Value) { FOnImgMouseDown = std::move(Value); }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void LayerRemoved(TCustomLayer* Layer);

 protected:
  void DoPaintBuffer() override;
  TCustomLayer* TargetLayer(int X, int Y) const;

 private:
  std::unique_ptr<TBitmap32> FBitmap;
  std::unique_ptr<TLayerCollection> FLayers;
  TRepaintMode FRepaintMode = rmFull;
  TCustomLayer* FCaptureLayer = nullptr;
  TImgMouseEvent FOnImgMouseDown;
};

class TImage32 : public TCustomImage32 {
 public:
  using TCustomImage32::TCustomImage32;
};

}  // namespace kw
