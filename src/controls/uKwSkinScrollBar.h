#pragma once
// A painted scroll bar: track, stretched thumb and two arrows (shown while the pointer is
// over the bar), all from skin images. Its own range model (Min, Max, PageSize, Position);
// arrows and track pages repeat while held (a first wait of 11 ms, then every 50 ms); the
// thumb follows drags; OnChange reports every real position change.
//   model ...... SetRange, SetPosition and the range setters; 64-bit intermediates
//   geometry ... CalcRects, CalcValue
//   input ...... mouse, repeat timer, keys and wheel (when CanFocused)
//   host ....... ScrollHostTo: the scroll message a host sends its inner window
#include <array>
#include <cstdint>

#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };

class TKwSkinScrollBar : public TKwSkinCustomControl {
 public:
  explicit TKwSkinScrollBar(TComponent* AOwner);
  ~TKwSkinScrollBar() override;

  // The host's entry point: takes a native range and position (see the unit comment).
  void SetRange(int AMin, int AMax, int APageSize, int APosition);

  int GetMin() const { return FMin; }
  void SetMin(int Value);
  int GetMax() const { return FMax; }
  void SetMax(int Value);
  int GetPosition() const { return FPosition; }
  void SetPosition(int Value);
  int GetPageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int GetSmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);
  int GetLargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value);
  TScrollBarKind GetKind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  bool GetAutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value);
  bool GetCanFocused() const { return FCanFocused; }
  void SetCanFocused(bool Value);
  // The largest position the model allows.
  int UpperBound() const;
  TWinControl* GetBindingWinControl() const { return FBindingWinControl; }
  void SetBindingWinControl(TWinControl* Value) { FBindingWinControl = Value; }

  // Skin images, one property per picture (see the table in the .cpp).
  enum TImage : std::uint8_t {
    imBarDown,
    imBarHighlight,
    imBarNormal,
    imBkg,
    imArrowDownNormal,
    imArrowUpNormal,
    imHorzBkg,
    imHorzBarDown,
    imHorzBarHighlight,
    imHorzBarNormal,
    imArrowLeftNormal,
    imArrowRightNormal,
    imArrowDownDown,
    imArrowDownHighlight,
    imArrowLeftDown,
    imArrowLeftHighlight,
    imArrowRightDown,
    imArrowRightHighlight,
    imArrowUpDown,
    imArrowUpHighlight,
    imCount
  };
  const TKwResID& GetImage(TImage I) const { return FImages[I]; }
  void SetImage(TImage I, const TKwResID& Value);
  template <TImage I>
  const TKwResID& GetImageOf() const {
    return FImages[I];
  }
  template <TImage I>
  void SetImageOf(const TKwResID& Value) {
    SetImage(I, Value);
  }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& GetOnUpButtonClick() const { return FOnUpButtonClick; }
  void SetOnUpButtonClick(TNotifyEvent Value) { FOnUpButtonClick = std::move(Value); }
  const TNotifyEvent& GetOnDownButtonClick() const { return FOnDownButtonClick; }
  void SetOnDownButtonClick(TNotifyEvent Value) { FOnDownButtonClick = std::move(Value); }
  const TNotifyEvent& GetOnLastChange() const { return FOnLastChange; }
  void SetOnLastChange(TNotifyEvent Value) { FOnLastChange = std::move(Value); }
  const TNotifyEvent& GetOnPageUp() const { return FOnPageUp; }
  void SetOnPageUp(TNotifyEvent Value) { FOnPageUp = std::move(Value); }
  const TNotifyEvent& GetOnPageDown() const { return FOnPageDown; }
  void SetOnPageDown(TNotifyEvent Value) { FOnPageDown = std::move(Value); }

  // Geometry of the current state (CalcRects runs first). Index 0 thumb, 1 end arrow, 2 start.
  const TKwCBButtonX& Button(int Index) {
    CalcRects();
    return FButtons[Index];
  }
  TRect GetNewTrackArea() {
    CalcRects();
    return FNewTrackArea;
  }
  int GetOffset1() const { return FOffset1; }
  int GetOffset2() const { return FOffset2; }
  int GetTimerMode() const { return FTimerMode; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void CalcRects();
  int CalcValue(int AOffset);

 private:
  bool IsVert() const { return FKind == sbVertical; }
  int Along(int X, int Y) const { return IsVert() ? Y : X; }
  int ThumbLength();
  void TestActive(int X, int Y);
  void ButtonEnter(int Index);
  void ButtonLeave(int Index);
  void StepArrow(int Index);
  void StartTimer(UINT Ms);
  void StopTimer();
  void ReleaseAll();
  void ForceThickness();
  bool IsFocusedBar();

  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
  TScrollBarKind FKind = sbHorizontal;
  bool FAutoHide = false, FCanFocused = false;
  TWinControl* FBindingWinControl = nullptr;
  std::array<TKwResID, imCount> FImages;

  std::array<TKwCBButtonX, 3> FButtons{};
  TRect FNewTrackArea;
  int FOffset1 = 0, FOffset2 = 0, FBOffset = 0, FOMPos = 0, FOldBOffset = 0;
  int FMX = 0, FMY = 0;
  bool FMouseD = false, FDown = false, FMouseInClientRect = false;
  int FActiveButton = -1, FOldActiveButton = -1, FCaptureButton = -1;
  bool FWaitMode = false;
  int FTimerMode = 0;
  bool FTimerRunning = false;

  TNotifyEvent FOnChange, FOnUpButtonClick, FOnDownButtonClick, FOnLastChange, FOnPageUp, FOnPageDown;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The host side of the binding: stores Position as the track position of the inner window's
// bar (so that positions above 65,535 survive) and sends it WM_VSCROLL (vertical bar) or
// WM_HSCROLL with SB_THUMBPOSITION and the low 16 bits in the high word.
void ScrollHostTo(HWND Inner, TScrollBarKind Kind, int Position);

}  // namespace kw
