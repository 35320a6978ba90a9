#pragma once
// A scrolling message in the title band: the text enters at the right edge of its area and
// moves Step pixels to the left every Speed milliseconds on a timer of its own, clipped to
// the area. Each step repaints only the area, through the form's non-client repaint.
// Without AllowClick dragging it moves the form; with it, it is a link (hot font, OnClick).
#include <memory>
#include <string>

#include "platform/text/Font.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/framework/uSimpleTimer.h"

namespace kw {

class TCustomKwSkinNCMessage : public TKwSkinNCCtrlBase {
 public:
  explicit TCustomKwSkinNCMessage(TComponent* AOwner);
  ~TCustomKwSkinNCMessage() override;

  TRect GetRect() const override;
  void Paint(TBitmap32* Canvas) override;
  void LMouseDown() override;
  void LMouseUp() override;
  void StartScroll();
  void StopScroll();
  virtual void Click();
  // One step of the timer (the timer calls it every Speed ms).
  void DoScroll();

  // The text's current left edge (window coordinates) and the scrolling area.
  int GetDispX() const { return FDispX; }
  TRect GetMessageRect() const { return GetRect(); }
  TNCButtonState GetState() const { return FState; }
  bool GetScrolling() const;

  bool GetActiveScroll() const { return FActiveScroll; }
  void SetActiveScroll(bool Value);
  bool GetAllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* GetHotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  bool GetLoopMode() const { return FLoopMode; }
  void SetLoopMode(bool Value) { FLoopMode = Value; }
  std::uint32_t GetSpeed() const { return FSpeed; }
  void SetSpeed(std::uint32_t Value);
  std::uint8_t GetStep() const { return FStep; }
  void SetStep(std::uint8_t Value) { FStep = Value == 0 ? 1 : Value; }
  int GetAreaWidth() const { return FWidth; }
  void SetAreaWidth(int Value);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }

 protected:
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  void DoResetSize() const;
  void ScaledFont(const TFont& Source, TFont& Out) const;

  std::unique_ptr<uSimpleTimer::TSimpleTimer> FTimerObj;
  bool FAllowClick = false;
  std::unique_ptr<TFont> FFont, FHotFont;
  std::string FText = "TKwSkinNCMessage";
  bool FLoopMode = true;
  int FWidth = 400;
  mutable int FTextWidth = 0, FTextHeight = 0;
  mutable bool FResetSize = true;
  int FDispX = 0;
  std::uint32_t FSpeed = 100;
  std::uint8_t FStep = 2;
  TCursor FCursor = crHandPoint;
  TNotifyEvent FOnClick;
  TNCButtonState FState = nbsNormal;
  bool FActiveScroll = true;
  bool FPressedHere = false;
  bool FStarted = false;  // FDispX has been put at the area's right edge
};

class TKwSkinNCMessage : public TCustomKwSkinNCMessage {
 public:
  using TCustomKwSkinNCMessage::TCustomKwSkinNCMessage;
};

}  // namespace kw
