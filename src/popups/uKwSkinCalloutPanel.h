#pragma once
// A skinned panel shaped as a speech bubble: a pointer (the callout) sticks out of one of its
// four sides, and the panel's children keep off the pointer's band.
//   TKwSkinCustomCalloutPanel   the pointer's geometry and painting
//   TKwSkinCalloutPanel         the same with its properties published
#include <cstdint>

#include "src/controls/uKwSkinPanel.h"

namespace kw {

enum TKwCalloutPosition : std::uint8_t { cpTop, cpLeft, cpBottom, cpRight };

class TKwSkinCustomCalloutPanel : public TKwSkinCustomPanel {
 public:
  explicit TKwSkinCustomCalloutPanel(TComponent* AOwner);

  std::int32_t GetCalloutWidth() const { return FCalloutWidth; }
  void SetCalloutWidth(std::int32_t Value);
  std::int32_t GetCalloutOffset() const { return FCalloutOffset; }
  void SetCalloutOffset(std::int32_t Value);
  TKwCalloutPosition GetCalloutPosition() const { return FCalloutPosition; }
  void SetCalloutPosition(TKwCalloutPosition Value);
  std::int32_t GetCalloutLength() const { return FCalloutLength; }
  void SetCalloutLength(std::int32_t Value);

  // Where the pointer's base starts along its side (0 offset = centred) and where its tip is.
  int CalloutStart() const;
  int CalloutTip() const { return CalloutStart() + FCalloutWidth / 2; }

  void AdjustClientRect(TRect& Rect) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void DrawBorder(TBitmap32* Buffer) override;

 private:
  std::int32_t FCalloutWidth = 22;
  std::int32_t FCalloutOffset = 0;
  TKwCalloutPosition FCalloutPosition = cpTop;
  std::int32_t FCalloutLength = 11;
};

class TKwSkinCalloutPanel : public TKwSkinCustomCalloutPanel {
 public:
  using TKwSkinCustomCalloutPanel::TKwSkinCustomCalloutPanel;
};

}  // namespace kw
