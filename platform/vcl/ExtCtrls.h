/*
 * Declares a timer component and three controls. TTimer wraps a window-system timer: its id lives
 * in FId, all changes funnel through a private UpdateTimer, and Timer is the overridable tick that
 * calls OnTimer. TPanel is a container with an outer bevel, caption alignment and a caption
 * switch. TPaintBox is painted by its OnPaint handler. TImage owns a TPicture that SetPicture
 * copies into rather than replaces. The two enums are registered by name in ExtCtrls.cpp, so their
 * order must match there.
 */
#pragma once
// TTimer (a component over a window-system timer), TPanel, TPaintBox, TImage.
#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace kw {

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  UINT GetInterval() const { return FInterval; }
  void SetInterval(UINT Value);
  const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);
  void Loaded() override;

 protected:
  virtual void Timer();

 private:
  static void TimerProc(HWND, UINT, UINT_PTR Id, DWORD);
  void UpdateTimer();
  bool FEnabled = true;
  UINT FInterval = 1000;
  // Zero while no window-system timer is running.
  UINT_PTR FId = 0;
  TNotifyEvent FOnTimer;
};

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  void AdjustClientRect(TRect& Rect) override;

 protected:
  void Paint() override;

 private:
  TBevelCut FBevelOuter = bvRaised;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
};

class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* AOwner);
  const TNotifyEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent Value) { FOnPaint = std::move(Value); }

 protected:
  void Paint() override;

 private:
  TNotifyEvent FOnPaint;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  TPicture* GetPicture() const { return FPicture.get(); }
  // Assign copies Value's contents, so the caller keeps ownership of Value.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value);

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
};

}  // namespace kw
