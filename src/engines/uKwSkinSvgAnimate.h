#pragma once
// A windowless control that plays an animated SVG (SMIL or CSS) on a window-system timer.
// The document time follows the window system's monotonic clock (the virtual clock under
// the headless driver), so frames are where the clock says, however late a tick arrives.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/engines/uKwSkinSvgLib.h"
#include "src/engines/uKwSvgRender.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinSvgAnimate : public TGraphicControl {
 public:
  explicit TKwSkinSvgAnimate(TComponent* AOwner);
  ~TKwSkinSvgAnimate() override;

  const TKwResID& GetKwResID() const { return FKwResID; }
  void SetKwResID(const TKwResID& Value);
  TKwSvgBrush* GetSvg() const { return FSvg.get(); }
  void SetSvg(TKwSvgBrush* Value);
  TColor GetSvgColor() const { return FSvgColor; }
  void SetSvgColor(TColor Value);
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  int GetFPS() const { return FFPS; }
  void SetFPS(int Value);
  bool GetLoop() const { return FLoop; }
  void SetLoop(bool Value);
  float GetSpeed() const { return FSpeed; }
  void SetSpeed(float Value);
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
  const TNotifyEvent& GetOnComplete() const { return FOnComplete; }
  void SetOnComplete(TNotifyEvent Value) { FOnComplete = std::move(Value); }

  // Document time in seconds. While looping it keeps counting past the duration: animations
  // that end by themselves restart every Duration, endless ones keep their own cycle.
  double GetCurrentTime() const { return FTime; }
  void SetCurrentTime(double Value);
  void Play() { SetActive(true); }
  void Stop() { SetActive(false); }
  void Rewind();
  bool IsAnimated();
  double Duration();
  // The document being played (null without a valid source).
  const TKwSvgDocument* GetDocument();

  void Loaded() override;
  // The frame at the current time as the control shows it (client size).
  void PaintTo(TBitmap32& Dst, int X, int Y);

 protected:
  void Paint() override;

 private:
  void ResolveSource(std::string& Source, TColor32& Override);
  void RebuildDoc();
  void UpdateTimer();
  void TimerTick();
  void Rebase();
  void DoAutoSize();
  TRect DestRect() const;
  std::uint64_t NowMs() const;

  std::unique_ptr<TKwSvgBrush> FSvg;
  TKwResID FKwResID;
  TColor FSvgColor = clNone;
  std::unique_ptr<TKwSvgDocument> FDoc;
  std::string FDocSource;
  TColor32 FActiveOverride = 0;
  std::unique_ptr<TTimer> FTimer;
  double FTime = 0;
  bool FActive = false;
  int FFPS = 60;
  bool FLoop = true;
  float FSpeed = 1.0f;
  std::uint64_t FClock0 = 0;
  double FTimeBase = 0;
  bool FStretch = true;
  bool FCenter = true;
  bool FTransparent = true;
  std::uint8_t FOpacity = 255;
  bool FAutoSize = false;
  TNotifyEvent FOnComplete;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
