#pragma once
// A 300-degree dial: a coloured track with its gap at the bottom, a progress arc from the
// minimum end (lower left) clockwise over the top, end marks, eleven tick labels and a
// gradient needle.
//   colours ..... TSpeedometerColors
//   control ..... TKwSkinCustomSpeedometer, TKwSkinSpeedometer
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "src/framework/uKwSkinCtrls.h"

namespace kw {

class TSpeedometerColors : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;

  TColor GetCircleNormalColor() const { return FCircleNormalColor; }
  void SetCircleNormalColor(TColor Value) { Set(FCircleNormalColor, Value); }
  TColor GetCircleProgressColor() const { return FCircleProgressColor; }
  void SetCircleProgressColor(TColor Value) { Set(FCircleProgressColor, Value); }
  TColor GetArrowEndColor() const { return FArrowEndColor; }
  void SetArrowEndColor(TColor Value) { Set(FArrowEndColor, Value); }
  TColor GetArrowStartColor() const { return FArrowStartColor; }
  void SetArrowStartColor(TColor Value) { Set(FArrowStartColor, Value); }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 private:
  void Set(TColor& Field, TColor Value);
  TColor FCircleNormalColor = 9430783;
  TColor FCircleProgressColor = 16098626;
  TColor FArrowEndColor = 16098626;
  TColor FArrowStartColor = 14197759;
  TNotifyEvent FOnChanged;
};

// One tick label of the dial.
struct TSpeedometerTick {
  double Value = 0;      // the value it stands for
  std::string Text;      // what it shows
  double Angle = 0;      // screen angle of its anchor
  TPoint TopLeft;        // where its text is drawn
  bool Reached = false;  // drawn in the progress colour
};

class TKwSkinCustomSpeedometer : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCustomSpeedometer(TComponent* AOwner);
  ~TKwSkinCustomSpeedometer() override;

  std::int32_t GetCircleThickness() const { return FCircleThickness; }
  void SetCircleThickness(std::int32_t Value);
  TSpeedometerColors* GetColors() const { return FColors.get(); }
  void SetColors(TSpeedometerColors* Value);
  std::int32_t GetMinValue() const { return FMinValue; }
  void SetMinValue(std::int32_t Value);
  std::int32_t GetValue() const { return FValue; }
  void SetValue(std::int32_t Value);
  std::int32_t GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(std::int32_t Value);
  std::int32_t GetArrowWidth() const { return FArrowWidth; }
  void SetArrowWidth(std::int32_t Value);
  TFont* GetFontTicks() const { return FFontTicks.get(); }
  void SetFontTicks(TFont* Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // Library angle of a value: 300 at the low end, 0 at the high end, 0 for an empty range.
  double GetStartAngle(std::int32_t V) const;
  double GetAngle() const { return FStartAngle; }
  // Screen angle the needle points at: 120 at the low end, 60 (= 420) at the high end.
  int NeedleAngle() const;
  // The labels as the next paint lays them out, clockwise from the low end.
  std::vector<TSpeedometerTick> Ticks() const;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void Loaded() override;
  virtual void DoChanged();

 private:
  void RangeChanged();
  double Thickness() const;

  std::int32_t FCircleThickness = 23;
  std::unique_ptr<TSpeedometerColors> FColors;
  std::int32_t FMinValue = 0;
  std::int32_t FValue = 50;
  std::int32_t FMaxValue = 100;
  std::int32_t FArrowWidth = 15;
  std::unique_ptr<TFont> FFontTicks;
  double FStartAngle = 0;
  TNotifyEvent FOnChanged;
};

class TKwSkinSpeedometer : public TKwSkinCustomSpeedometer {
 public:
  using TKwSkinCustomSpeedometer::TKwSkinCustomSpeedometer;
};

}  // namespace kw
