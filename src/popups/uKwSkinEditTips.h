#pragma once
// The tips an edit owns to show validation hints to its right: red frame and fill, light
// text, no close button, hidden while the edit's form is inactive, 3 s pause.
#include "src/popups/uKwSkinTips.h"

namespace kw {

class TKwSkinCustomEditTips : public TKwSkinCustomTips {
 public:
  // AOwner is the edit.
  explicit TKwSkinCustomEditTips(TControl* AOwner);
  // Right of the edit, vertically centred on it.
  HWND Show(const std::string& Tips);
  // At LeftTop (the edit's parent's coordinates), after closing the open tips.
  HWND Show(const TPoint& LeftTop, const std::string& Tips);
  void Hide() { CloseSubTipsWindow(); }

 private:
  TControl* FOwner;
};

class TKwSkinEditTips : public TKwSkinCustomEditTips {
 public:
  using TKwSkinCustomEditTips::TKwSkinCustomEditTips;
};

}  // namespace kw
