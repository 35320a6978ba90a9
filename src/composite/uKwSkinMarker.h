#pragma once
// A small badge (a filled circle or rounded rectangle with centred text) that the
// application draws on any device context it has, such as a count on an icon.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

namespace kw {

class TKwSkinMarker : public TComponent {
 public:
  explicit TKwSkinMarker(TComponent* AOwner);
  ~TKwSkinMarker() override;

  std::uint8_t GetAlpha() const { return FAlpha; }
  void SetAlpha(std::uint8_t Value) { FAlpha = Value; }
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TPen* GetPen() const { return FPen.get(); }
  void SetPen(TPen* Value);
  TBrush* GetBrush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value);
  std::int32_t GetX() const { return FX; }
  void SetX(std::int32_t Value) { FX = Value; }
  std::int32_t GetY() const { return FY; }
  void SetY(std::int32_t Value) { FY = Value; }
  std::int32_t GetWidth() const { return FWidth; }
  void SetWidth(std::int32_t Value) { FWidth = Value; }
  std::int32_t GetHeight() const { return FHeight; }
  void SetHeight(std::int32_t Value) { FHeight = Value; }
  std::int32_t GetRoundSize() const { return FRoundSize; }
  void SetRoundSize(std::int32_t Value) { FRoundSize = Value; }

  // Draws the badge on DC (nothing without one).
  virtual void Draw(HDC DC) = 0;

 private:
  std::int32_t FWidth = 19;
  std::unique_ptr<TPen> FPen;
  std::int32_t FX = 0, FY = 0;
  std::unique_ptr<TBrush> FBrush;
  std::int32_t FHeight = 19;
  std::unique_ptr<TFont> FFont;
  std::string FText = "0";
  std::uint8_t FAlpha = 255;
  std::int32_t FRoundSize = 0;
};

class TKwSkinCircleMarker : public TKwSkinMarker {
 public:
  using TKwSkinMarker::TKwSkinMarker;
  void Draw(HDC DC) override;
};

}  // namespace kw
