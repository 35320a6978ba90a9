#pragma once
// Drag and drop between controls.
//   TDragImageList      images shown under the pointer while dragging (with a hot spot)
//   TDragObject         what is being dragged; TDragControlObject drags a control
//   RunDragLoop         the loop behind TControl::BeginDrag
//
// A drag starts when the pointer moves further than the threshold with the button held (or at
// once when asked); the button released over a control that accepts drops it there, Esc or a
// cancel-mode cancels it. Released before the threshold it is an ordinary click.
#include <cstdint>
#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kw {

class TDragImageList : public TCustomImageList {
 public:
  explicit TDragImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TPoint GetHotSpot() const { return FHotSpot; }
  void SetHotSpot(TPoint Value) { FHotSpot = Value; }
  int GetDragIndex() const { return FDragIndex; }
  void SetDragIndex(int Value) { FDragIndex = Value; }

 private:
  TPoint FHotSpot;
  int FDragIndex = 0;
};

class TDragObject : public TObject {
 public:
  ~TDragObject() override = default;
  // Images to show under the pointer; nullptr for none.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // The cursor over a target that accepts (or refuses) the drop.
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // What targets see as the source of the drag.
  virtual TObject* GetSource() { return this; }
  TControl* GetDragTarget() const { return FDragTarget; }
  TPoint GetDragPos() const { return FDragPos; }
  bool GetCancelling() const { return FCancelling; }
  bool GetDropped() const { return FDropped; }
  // Whether the loop frees the object when the drag ends (objects it made itself).
  bool GetAutoFree() const { return FAutoFree; }
  void SetAutoFree(bool Value) { FAutoFree = Value; }

 private:
  friend class TDragLoop;
  TControl* FDragTarget = nullptr;
  TPoint FDragPos;
  bool FCancelling = false, FDropped = false, FAutoFree = false;
};

class TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* GetControl() const { return FControl; }
  TObject* GetSource() override { return FControl; }
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList* GetDragImages() override { return FImages; }
  void SetDragImages(TDragImageList* Value) { FImages = Value; }

 private:
  TControl* FControl;
  TDragImageList* FImages = nullptr;
};

// Default distance in pixels the pointer must travel before a pending drag starts.
constexpr int kDragThreshold = 5;

// Runs a drag of Source until it is dropped, cancelled, or (when not Immediate) released
// before it started. Returns true when a drag took place.
bool RunDragLoop(TControl* Source, bool Immediate, int Threshold);
// The drag now running, or nullptr.
TDragObject* GetDragObject();
// Ends the running drag: dropped where the pointer is when Drop, else cancelled.
void EndDragLoop(bool Drop);

}  // namespace kw
