#pragma once
// A separator line, horizontal or vertical, solid or dashed along its top (left) edge, with
// an optional two-colour gradient laid over it at its centre or at one end.
#include <cstdint>

#include "platform/vcl/Graphics.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TLineKind : std::uint8_t { lkHorizontal, lkVertical };
using TKwPenStyle = TPenStyle;

class TKwSkinLine : public TKwSkinCustomControl {
 public:
  explicit TKwSkinLine(TComponent* AOwner);

  TLineKind GetKind() const { return FKind; }
  // Also turns the control when its proportions do not fit the kind.
  void SetKind(TLineKind Value);
  std::int32_t GetGradientSize() const { return FGradientSize; }
  // Percent of the length, 0..100; other values are ignored.
  void SetGradientSize(std::int32_t Value);
  bool GetActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool Value) { Set(FActiveGradient, Value); }
  TColor GetGradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value) { Set(FGradientStartColor, Value); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { Set(FColor, Value); }
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  TGradientAlign GetGradientAlign() const { return FGradientAlign; }
  void SetGradientAlign(TGradientAlign Value) { Set(FGradientAlign, Value); }
  TColor GetGradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value) { Set(FGradientEndColor, Value); }
  TKwPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TKwPenStyle Value) { Set(FStyle, Value); }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;

 private:
  template <typename V>
  void Set(V& Field, V Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

  TLineKind FKind = lkHorizontal;
  std::int32_t FGradientSize = 60;
  bool FActiveGradient = true;
  TColor FGradientStartColor = 12364428;
  TColor FColor = 16644339;
  bool FAutoSize = false;
  TGradientAlign FGradientAlign = gaCenter;
  TColor FGradientEndColor = 16644339;
  TKwPenStyle FStyle = psSolid;
};

}  // namespace kw
