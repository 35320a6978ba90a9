#pragma once
// The drop hint: a borderless, click-through, per-pixel-alpha window laid over a drop target
// while files are dragged. It shows its owner's tip text in the middle and a dashed frame in
// the owner's current highlight colour.
#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace kw {

class TKwSkinDragFile;

class TDragFilesLayerForm : public TForm {
 public:
  // Owner is the drag-files component whose tip and colours it shows (may be null).
  explicit TDragFilesLayerForm(TComponent* AOwner);
  ~TDragFilesLayerForm() override;

  std::uint8_t GetLayerAlpha() const { return FLayerAlpha; }
  void SetLayerAlpha(std::uint8_t Value);
  TColor GetLayerColor() const { return FLayerColor; }
  void SetLayerColor(TColor Value);
  bool GetLayerTransparent() const { return FLayerTransparent; }
  void SetLayerTransparent(bool Value);
  HWND GetSysDragImageHandle() const { return FSysDragImageHandle; }
  void SetSysDragImageHandle(HWND Value) { FSysDragImageHandle = Value; }
  TTimer* GetTimer() const { return tmr1; }

  // Paints the hint and puts it on the screen.
  void ReDraw();
  // The picture ReDraw last put on the screen (straight alpha), for callers that check it.
  const TBitmap32& GetPicture() const { return FPicture; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void DoChanged();
  void TimerTick();

 private:
  TTimer* tmr1 = nullptr;
  bool FLayerTransparent = true;
  TColor FLayerColor = 0;
  std::uint8_t FLayerAlpha = 0;
  HWND FSysDragImageHandle = nullptr;
  TBitmap32 FPicture;
  HBITMAP FPushBitmap = nullptr;
  HDC FPushDC = nullptr;
};

}  // namespace kw
