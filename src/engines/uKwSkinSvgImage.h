#pragma once
// A windowless control showing one SVG picture: its own brush, or an item of the resource
// manager's SVG store by name (recoloured by SvgColor, grayed or overridden by its own brush).
#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "src/engines/uKwSkinSvgLib.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinSvgImage : public TGraphicControl {
 public:
  explicit TKwSkinSvgImage(TComponent* AOwner);
  ~TKwSkinSvgImage() override;

  const TKwResID& GetKwResID() const { return FKwResID; }
  void SetKwResID(const TKwResID& Value);
  TKwSvgBrush* GetSvg() const { return FSvg.get(); }
  void SetSvg(TKwSvgBrush* Value);
  TColor GetSvgColor() const { return FSvgColor; }
  void SetSvgColor(TColor Value);
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  std::uint8_t GetOpacity() const { return FOpacity; }
  void SetOpacity(std::uint8_t Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // The active brush has no source.
  bool IsEmpty();
  // Re-runs auto size (when AutoSize is on).
  void UpdateSize();
  // The picture as the control shows it, into Dst at (X, Y).
  void PaintTo(TBitmap32& Dst, int X, int Y);

 protected:
  void Paint() override;

 private:
  // The brush to draw: a list item's or the control's own, with the colour and gray applied
  // on a copy held in Temp when needed.
  const TKwSvgBrush* ActiveBrush(std::unique_ptr<TKwSvgBrush>& Temp);
  TRect DestRect(const TKwSvgBrush& Brush) const;

  std::unique_ptr<TKwSvgBrush> FSvg;
  TKwResID FKwResID;
  TColor FSvgColor = clNone;
  bool FStretch = true;
  bool FCenter = true;
  bool FTransparent = true;
  std::uint8_t FOpacity = 255;
  bool FAutoSize = false;
};

}  // namespace kw
