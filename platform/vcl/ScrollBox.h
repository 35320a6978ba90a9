#pragma once
// TScrollBox: a container whose children may extend past its client area. The range of each
// axis is the farthest child edge (at scroll position 0); the window's own bars appear when
// the range exceeds the client (AutoScroll) and scrolling moves the children by the offset
// without laying them out again (AutoScroll, on for a scroll box, shows the bars). Aligned children lay out in the
// scrolled area.
#include "platform/vcl/Forms.h"

namespace kw {

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);

  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Pixels one line request scrolls.
  int GetIncrement() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value > 0 ? Value : 1; }

  // Current scroll offsets and content extents (pixels).
  int GetHorzPosition() const { return FPos[0]; }
  int GetVertPosition() const { return FPos[1]; }
  void SetHorzPosition(int Value) { ScrollTo(Value, FPos[1]); }
  void SetVertPosition(int Value) { ScrollTo(FPos[0], Value); }
  int GetHorzRange() const { return FRange[0]; }
  int GetVertRange() const { return FRange[1]; }
  // Scrolls just enough to show a direct child whole (its top-left first when it is larger).
  void ScrollInView(TControl* Control);
  // Recomputes the ranges from the children and shows or hides the bars.
  void UpdateScrollRange();
  const TNotifyEvent& GetOnScroll() const { return FOnScroll; }
  void SetOnScroll(TNotifyEvent Value) { FOnScroll = std::move(Value); }
  void Dispatch(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void ScrollTo(int X, int Y);
  // Moves every child by the offset (windows through ScrollWindow) without re-laying them out.
  void MoveChildren(int Dx, int Dy);
  void HandleScroll(int Axis, WPARAM W);

 private:
  TBorderStyle FBorderStyle = bsSingle;
  int FIncrement = 8;
  int FPos[2] = {0, 0};
  int FRange[2] = {0, 0};
  bool FUpdating = false;
  TNotifyEvent FOnScroll;
};

}  // namespace kw
