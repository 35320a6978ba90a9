#pragma once
// A slider over a colour gradient (hue, saturation or brightness) with a skin thumb: drag the
// thumb, press the track to page toward the press (repeating while held), or use the keys.
// OnChange fires for every key and once at the end of a drag or of paging.
#include <cstdint>
#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum THLSKindRec : std::uint8_t { hlsH, hlsS, hlsB };

class TKwHLSTrackBar : public TKwSkinCustomControl {
 public:
  explicit TKwHLSTrackBar(TComponent* AOwner);
  ~TKwHLSTrackBar() override;

  THLSKindRec GetKind() const { return FKind; }
  // Also sets the range: -180..180 for hue, -100..100 otherwise (the value is left alone).
  void SetKind(THLSKindRec Value);
  const TKwResID& GetThumb() const { return FThumb; }
  void SetThumb(const TKwResID& Value);
  std::int32_t GetMax() const { return FMax; }
  void SetMax(std::int32_t Value);
  std::int32_t GetMin() const { return FMin; }
  void SetMin(std::int32_t Value);
  std::int32_t GetValue() const { return FValue; }
  // Clamped, stored and reported through OnChange (also when it did not change).
  void SetValue(std::int32_t Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  void Lock() { FLock = true; }
  void UnLock() { FLock = false; }

  // The rectangles the last paint used.
  TRect GetThumbRct() const { return FThumbRct; }
  TRect GetTrackRct() const { return FTrackRct; }
  // Left edge of the thumb for a value, and the value whose thumb's left edge is at X: the
  // one mapping both painting and dragging use.
  int ThumbLeftOf(std::int32_t V) const;
  std::int32_t ValueAtThumbLeft(int X) const;

  void Dispatch(TMessage& Message) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DoPaintBuffer() override;

 private:
  void MouseDownAt(int X, int Y);
  void MouseMoveTo(int X);
  void MouseUp();
  void EndPaging();
  void RepeatTick();
  // Stores without OnChange.
  void SetValueQuiet(std::int32_t Value);
  void UpdateThumbSize();

  THLSKindRec FKind = hlsH;
  TKwResID FThumb = "KwSkinSlider_dragBackground";
  std::int32_t FMax = 10, FMin = 0, FValue = 0;
  TRect FThumbRct, FTrackRct;
  std::uint16_t FThumbHeight = 0, FThumbWidth = 0;
  bool FSliding = false, FPaging = false, FPagingDirInc = false, FPagingDirSet = false;
  int FGrabX = 0;  // press position from the thumb's left edge while dragging
  int FLastX = 0, FLastY = 0;
  TTimer* FRepeatTimer = nullptr;
  TNotifyEvent FOnChange;
  bool FLock = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
