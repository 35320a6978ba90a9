#pragma once
// A vector shape filled and outlined with anti-aliased polygons: a circle, an ellipse, a
// square or rectangle with sharp or rounded corners, or the outline of SVG path data.
//   settings .... TKwBrush (fill colour), TKwPen (adds width and dot/dash style)
//   control ..... TKwSkinCustomShape, TKwSkinShape
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Polygons.h"
#include "src/composite/uKwSkinLine.h"  // TKwPenStyle
#include "src/framework/uKwSkinCtrls.h"

namespace kw {

class TKwBrush : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

  // An owner whose brush starts otherwise sets the start here: a form file leaves out what
  // still equals it, and reading one back gives the same object.
  void SetInitial(TColor Color, bool Visible);
  TColor GetInitialColor() const { return FInitialColor; }
  bool GetInitialVisible() const { return FInitialVisible; }

 protected:
  virtual void DoChanged();

 private:
  TColor FColor = 9134950;
  bool FVisible = true;
  TNotifyEvent FOnChanged;
  TColor FInitialColor = 9134950;
  bool FInitialVisible = true;
};

class TKwPen : public TKwBrush {
 public:
  void Assign(TPersistent* Source) override;

  std::int32_t GetWidth() const { return FWidth; }
  void SetWidth(std::int32_t Value);
  TKwPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TKwPenStyle Value);

  void SetInitial(TColor Color, bool Visible, std::int32_t Width);
  std::int32_t GetInitialWidth() const { return FInitialWidth; }

 private:
  std::int32_t FWidth = 1;
  std::int32_t FInitialWidth = 1;
  TKwPenStyle FStyle = psSolid;
};

enum TKwShapeKind : std::uint8_t { skCircle, skEllipse, skRectangle, skRoundRect, skRoundSquare, skSquare, skSVG };

class TKwSkinCustomShape : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCustomShape(TComponent* AOwner);
  ~TKwSkinCustomShape() override;

  TKwShapeKind GetShape() const { return FShape; }
  void SetShape(TKwShapeKind Value);
  std::uint8_t GetAlpha() const { return FAlpha; }
  void SetAlpha(std::uint8_t Value);
  TKwPen* GetPen() const { return FPen.get(); }
  void SetPen(TKwPen* Value) { FPen->Assign(Value); }
  TKwBrush* GetBrush() const { return FBrush.get(); }
  void SetBrush(TKwBrush* Value) { FBrush->Assign(Value); }
  std::int32_t GetRoundRadius() const { return FRoundRadius; }
  // Values of 0 and below become 1.
  void SetRoundRadius(std::int32_t Value);
  const std::string& GetSvgPath() const { return FSvgPath; }
  void SetSvgPath(const std::string& Value);

  // The closed outline of the current kind in a W x H control (not for skSVG).
  TArrayOfFloatPoint Outline(int W, int H) const;

 protected:
  void DrawBody(TBitmap32* Buffer) override;

 private:
  void DrawSvg(TBitmap32& B);

  TKwShapeKind FShape = skCircle;
  std::uint8_t FAlpha = 255;
  std::unique_ptr<TKwPen> FPen;
  std::unique_ptr<TKwBrush> FBrush;
  std::int32_t FRoundRadius = 8;
  std::string FSvgPath;
};

class TKwSkinShape : public TKwSkinCustomShape {
 public:
  using TKwSkinCustomShape::TKwSkinCustomShape;
};

}  // namespace kw
