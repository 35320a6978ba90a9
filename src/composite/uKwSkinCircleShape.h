#pragma once
// A skin image clipped to the circle (ellipse) inscribed in the control, on a ring of Color.
#include "src/controls/uKwSkinPanel.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinCircleShape : public TKwSkinCustomPanel {
 public:
  explicit TKwSkinCircleShape(TComponent* AOwner);

  const TKwResID& GetPicture() const { return FPicture; }
  void SetPicture(const TKwResID& Value);
  // The colour around the picture; read at the next paint.
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

 protected:
  void DoPaintBuffer() override;
  void DrawBody(TBitmap32* Buffer) override;

 private:
  TColor FColor = 15447836;
  TKwResID FPicture;
};

}  // namespace kw
