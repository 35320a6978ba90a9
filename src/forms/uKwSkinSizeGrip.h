#pragma once
// TKwSkinSizeGrip: a small painted control for the lower-right corner of a form. A press on
// it sizes the form from that corner; a maximized form has no grip to take.
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// The system command that sizes a window from its lower-right corner.
constexpr WPARAM SC_DragSize = 0xF008;

class TKwSkinSizeGrip : public TKwSkinCustomControl {
 public:
  explicit TKwSkinSizeGrip(TComponent* AOwner);

  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  // Whether the grip sizes its form now (a form that is not maximized).
  bool GetDragged() const { return FDragged; }

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void WndProc(TMessage& Message) override;

 private:
  TCustomForm* DestForm();
  bool Active();

  TKwResID FImage = "KwSkinDrag_flag";
  bool FDragged = false;
  TCustomForm* FDestForm = nullptr;
};

}  // namespace kw
