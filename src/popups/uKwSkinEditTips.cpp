/*
 * Shows hint text beside the edit that owns the tips, with fixed colours, a 3000 ms pause and no
 * close button. The one-argument Show measures the text, derives a position to the right of the
 * edit and passes it to the two-argument Show. That one closes any open tips and shows a
 * custom-direction tips window sized to the text.
 */
#include "src/popups/uKwSkinEditTips.h"

#include "platform/classes/TypInfo.h"

namespace kw {

TKwSkinCustomEditTips::TKwSkinCustomEditTips(TControl* AOwner) : TKwSkinCustomTips(nullptr), FOwner(AOwner) {
  SetPauseTime(3000);
  SetTipsColor(4864985);
  SetFrameColor(4864985);
  GetTipsFont()->SetColor(15724527);
  SetCloseButtonVisible(false);
  SetHideOfParentDeactivate(true);
}

HWND TKwSkinCustomEditTips::Show(const std::string& Tips) {
  const TSize s = GetTipsSize(Tips, FOwner);
  const int x = FOwner->GetLeft() + FOwner->GetWidth() + 5;
  // Vertically centred, then raised by 5: an edit at top 40 with height 21 and text height 15
  // gives 40 + 3 - 5 = 38.
  const int y = FOwner->GetTop() + (FOwner->GetHeight() - s.cy) / 2 - 5;
  return Show(TPoint{x, y}, Tips);
}

HWND TKwSkinCustomEditTips::Show(const TPoint& LeftTop, const std::string& Tips) {
  CloseSubTipsWindow();
  const TSize s = GetTipsSize(Tips, FOwner);
  // The window is 10 pixels wider than the measured text and exactly as tall.
  const TRect r{LeftTop.X, LeftTop.Y, LeftTop.X + s.cx + 10, LeftTop.Y + s.cy};
  return TKwSkinCustomTips::Show("", Tips, hdCustom, r, FOwner);
}

KW_PUBLISHED(TKwSkinCustomEditTips, TKwSkinCustomTips) {}

KW_PUBLISHED(TKwSkinEditTips, TKwSkinCustomEditTips) {
  using C = TKwSkinEditTips;
  ColorProperty("FrameColor", &C::GetFrameColor, &C::SetFrameColor).Default(4864985);
  ColorProperty("TipsColor", &C::GetTipsColor, &C::SetTipsColor).Default(4864985);
  Property("TipsFont", &C::GetTipsFont, &C::SetTipsFont);
  Property("PauseTime", &C::GetPauseTime, &C::SetPauseTime).Default(3000);
}

}  // namespace kw
