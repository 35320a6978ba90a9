#pragma once
// A ring whose progress arc grows clockwise from 12 o'clock, with a dot at its head and the
// percentage in the middle.
//   colours ..... TCircleProgressColors
//   control ..... TKwSkinCustomCircleProgress, TKwSkinCircleProgress
#include <cstdint>
#include <memory>
#include <string>

#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TCircleProgressColors : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;

  TColor GetCircleNormalColor() const { return FCircleNormalColor; }
  void SetCircleNormalColor(TColor Value) { Set(FCircleNormalColor, Value); }
  TColor GetCircleProgressColor() const { return FCircleProgressColor; }
  void SetCircleProgressColor(TColor Value) { Set(FCircleProgressColor, Value); }
  TColor GetPointColor() const { return FPointColor; }
  void SetPointColor(TColor Value) { Set(FPointColor, Value); }
  // Kept for callers; the ring is drawn in solid colours.
  bool GetActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool Value);
  TColor GetEndColor() const { return FEndColor; }
  void SetEndColor(TColor Value) { Set(FEndColor, Value); }
  TColor GetStartColor() const { return FStartColor; }
  void SetStartColor(TColor Value) { Set(FStartColor, Value); }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 private:
  void Set(TColor& Field, TColor Value);
  void DoChanged();
  TColor FCircleNormalColor = 9430783;
  TColor FCircleProgressColor = 16098626;
  TNotifyEvent FOnChanged;
  TColor FPointColor = 16777215;
  bool FActiveGradient = true;
  TColor FEndColor = 16098626;
  TColor FStartColor = 14197759;
};

class TKwSkinCustomCircleProgress : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCustomCircleProgress(TComponent* AOwner);
  ~TKwSkinCustomCircleProgress() override;

  std::int32_t GetMinValue() const { return FMinValue; }
  void SetMinValue(std::int32_t Value);
  TKwCaption* GetCaption() const { return FCaption.get(); }
  void SetCaption(TKwCaption* Value);
  std::int32_t GetValue() const { return FValue; }
  void SetValue(std::int32_t Value);
  std::int32_t GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(std::int32_t Value);
  TCircleProgressColors* GetColors() const { return FColors.get(); }
  void SetColors(TCircleProgressColors* Value);
  std::int32_t GetCircleThickness() const { return FCircleThickness; }
  void SetCircleThickness(std::int32_t Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // While the count is above 0, value changes repaint but fire no OnChanged.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
  }

  // Library angle of a value: 359 at the low end, 0 at the high end, 0 for an empty range.
  double GetStartAngle(std::int32_t V) const;
  double GetAngle() const { return FStartAngle; }
  // The number the middle shows: the percentage of the range, halves to even.
  std::string PercentText() const;
  // Screen angle of the head dot (270 = 12 o'clock, growing clockwise).
  int HeadAngle() const;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void Loaded() override;
  virtual void DoChanged();

 private:
  void RangeChanged();

  std::int32_t FMinValue = 0;
  std::unique_ptr<TKwCaption> FCaption;
  std::int32_t FValue = 50;
  std::int32_t FMaxValue = 100;
  TNotifyEvent FOnChanged;
  std::int32_t FUpdateCount = 0;
  std::unique_ptr<TCircleProgressColors> FColors;
  std::int32_t FCircleThickness = 14;
  double FStartAngle = 0;
};

class TKwSkinCircleProgress : public TKwSkinCustomCircleProgress {
 public:
  using TKwSkinCustomCircleProgress::TKwSkinCustomCircleProgress;
};

}  // namespace kw
