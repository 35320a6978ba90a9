#pragma once
// The bases of the painted controls.
//   TKwSkinCustomControl       a control-sized 32-bit buffer filled on every repaint with the
//                              picture behind the control (or Color), then the body
//   TKwCustomControl           a plain painted base without the background machinery
//   TKwSkinCustomLayerControl  a layered image whose bitmap holds the captured background,
//                              taken again only after a move, a resize or a request
#include <functional>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/GR32Image.h"
#include "src/resources/uKwBackgroundSource.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

using TKwBackgroundEvent = std::function<void(TObject* Sender, TBitmap32* Background, bool& Handled)>;
using TKwCustomDrawEvent = std::function<void(TObject* Sender, TBitmap32* ACanvas)>;

class TKwSkinCustomControl : public TCustomPaintBox32, public IKwBufferedBackground {
 public:
  explicit TKwSkinCustomControl(TComponent* AOwner);
  ~TKwSkinCustomControl() override;

  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  bool GetAutoInvalidate() const { return FAutoInvalidate; }
  void SetAutoInvalidate(bool Value) { FAutoInvalidate = Value; }
  bool GetEraseBackground() const { return FEraseBackground; }
  void SetEraseBackground(bool Value) { FEraseBackground = Value; }
  bool GetDelayRefresh() const { return FDelayRefresh; }
  void SetDelayRefresh(bool Value) { FDelayRefresh = Value; }
  bool GetRgnChanging() const { return FRgnChanging; }
  // The picture children copy as their background: the buffer, background and body.
  TBitmap32* GetBackgroundPictureProp() { return GetBackgroundPicture(); }
  // Fills the buffer now when it is invalid, so that a child can copy from it.
  void UpdateBuffer();
  TBitmap32* GetBufferedBackground() override {
    UpdateBuffer();
    return GetBackgroundPicture();
  }

  // Posts CWM_CheckParentBg to the windowed children so that they take their background
  // again. All does nothing.
  void RefreshSubControl(bool All);
  // Repaints the frame when the client area is smaller than the control.
  void InvalidateNC();

  const TKwBackgroundEvent& GetOnBackgroundChanging() const { return FOnBackgroundChanging; }
  void SetOnBackgroundChanging(TKwBackgroundEvent Value) { FOnBackgroundChanging = std::move(Value); }
  const TKwCustomDrawEvent& GetOnBackgroundChanged() const { return FOnBackgroundChanged; }
  void SetOnBackgroundChanged(TKwCustomDrawEvent Value) { FOnBackgroundChanged = std::move(Value); }
  const TNotifyEvent& GetOnVisibleChanged() const { return FOnVisibleChanged; }
  void SetOnVisibleChanged(TNotifyEvent Value) { FOnVisibleChanged = std::move(Value); }
  const TKwDPIChangedEvent& GetOnDPIChanged() const { return FOnDPIChanged; }
  void SetOnDPIChanged(TKwDPIChangedEvent Value) { FOnDPIChanged = std::move(Value); }

  void AdjustClientRect(TRect& Rect) override;
  void ScaleControlsForDpi(int NewPPI) override;
  void Dispatch(TMessage& Message) override;
  void Resize() override;

 protected:
  virtual TBitmap32* GetBackgroundPicture() { return FBuffer.get(); }
  virtual void DrawBody(TBitmap32* Buffer) { (void)Buffer; }
  virtual TBitmap32* GetDoubleBuffer() { return nullptr; }
  virtual void DoOnBackgroundChanging(TBitmap32* Buffer, bool& Handled);
  virtual void DoOnBackgroundChanged(TBitmap32* Buffer);
  virtual void DoVisibleChanged();

  void CreateParams(TCreateParams& Params) override;
  void DoPaintBuffer() override;
  bool GetStopDrawBody() const { return FStopDrawBody; }

  int FXOffset = 0, FYOffset = 0;
  bool FStopDrawBody = false;

 private:
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  bool FTransparent = true;
  bool FAutoInvalidate = false;
  bool FRgnChanging = false;
  bool FEraseBackground = false;
  bool FDelayRefresh = false;
  TKwBackgroundEvent FOnBackgroundChanging;
  TKwCustomDrawEvent FOnBackgroundChanged;
  TNotifyEvent FOnVisibleChanged;
  TKwDPIChangedEvent FOnDPIChanged;
};

class TKwCustomControl : public TCustomPaintBox32 {
 public:
  explicit TKwCustomControl(TComponent* AOwner);
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
};

class TKwSkinCustomLayerControl : public TCustomImage32 {
 public:
  explicit TKwSkinCustomLayerControl(TComponent* AOwner);
  ~TKwSkinCustomLayerControl() override;

  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetHookPaintBufferProc() const { return FHookPaintBufferProc; }
  void SetHookPaintBufferProc(bool Value) { FHookPaintBufferProc = Value; }
  bool GetRedrawBackground() const { return FRedrawBackground; }

  void ScaleControlsForDpi(int NewPPI) override;
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void DoDpiChangedProc(int NewPPI) { (void)NewPPI; }
  void DoPaintBuffer() override;

  bool FRedrawBackground = true;

 private:
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  bool FTransparent = false;
  bool FHookPaintBufferProc = true;
};

}  // namespace kw
