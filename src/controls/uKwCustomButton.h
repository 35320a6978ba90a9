#pragma once
// The behaviour every skinned push button shares.
//   TKwBtnItemOffset      an X/Y offset of one part of a button (caption, image, arrow...)
//   TKwSkinCustomButton   hot/pressed/disabled looks from a picture strip, an optional overlay
//                         strip, a drop-down arrow with its popup menu, toggle and radio
//                         groups, default/cancel keys, accelerators and auto-repeat
#include <cstdint>
#include <memory>

#include "platform/text/Font.h"
#include "platform/vcl/Menus.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/framework/uSimpleTimer.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwBtnItemOffset : public TPersistent {
 public:
  explicit TKwBtnItemOffset(TWinControl* AOwner) : FOwner(AOwner) {}
  // Copies X and Y only; anything but another offset raises the usual assign error.
  void Assign(TPersistent* Source) override;

  std::int32_t GetX() const { return FX; }
  void SetX(std::int32_t Value);
  std::int32_t GetY() const { return FY; }
  void SetY(std::int32_t Value);
  TWinControl* GetOwnerControl() const { return FOwner; }
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TWinControl* FOwner;
  std::int32_t FX = 0;
  std::int32_t FY = 0;
};

class TKwSkinCustomButton : public TKwSkinCustomControl {
 public:
  explicit TKwSkinCustomButton(TComponent* AOwner);
  ~TKwSkinCustomButton() override;

  // ---- published ----
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool GetIgnoreMouse() const { return FIgnoreMouse; }
  void SetIgnoreMouse(bool Value) { FIgnoreMouse = Value; }
  bool GetCycleDownClick() const { return FCycleDownClick; }
  void SetCycleDownClick(bool Value) { FCycleDownClick = Value; }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }
  bool GetDown() const { return FDown; }
  // Setting it true releases the other buttons of the same group on the parent.
  void SetDown(bool Value);
  TFont* GetHotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  std::int32_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(std::int32_t Value);
  TKwBtnItemOffset* GetDropdownMenuOffset() const { return FDropdownMenuOffset.get(); }
  void SetDropdownMenuOffset(TKwBtnItemOffset* Value);
  std::int32_t GetPressedOffset() const { return FPressedOffset; }
  void SetPressedOffset(std::int32_t Value) { FPressedOffset = Value; }
  bool GetCanFocused() const { return FCanFocused; }
  void SetCanFocused(bool Value) { FCanFocused = Value; }
  bool GetDefault() const { return FDefault; }
  // Tells every button of the form to recompute which of them Enter presses.
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool GetShowFocusFrame() const { return FShowFocusFrame; }
  void SetShowFocusFrame(bool Value);
  const TCustomPaintEvent& GetOnCustomPaint() const { return FOnCustomPaint; }
  void SetOnCustomPaint(TCustomPaintEvent Value) { FOnCustomPaint = std::move(Value); }
  const TNotifyEvent& GetOnCycleDownClick() const { return FOnCycleDownClick; }
  void SetOnCycleDownClick(TNotifyEvent Value) { FOnCycleDownClick = std::move(Value); }

  // ---- republished by descendants ----
  bool GetCaptionVisible() const { return FCaptionVisible; }
  void SetCaptionVisible(bool Value);
  TKwBtnItemOffset* GetCaptionOffset() const { return FCaptionOffset.get(); }
  void SetCaptionOffset(TKwBtnItemOffset* Value);
  TKwBtnItemOffset* GetImageOffset() const { return FImageOffset.get(); }
  void SetImageOffset(TKwBtnItemOffset* Value);
  TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TPngPictures* GetPictures() const { return FPictures.get(); }
  void SetPictures(TPngPictures* Value);
  TPngPictures* GetLayers() const { return FLayers.get(); }
  void SetLayers(TPngPictures* Value);
  bool GetLayerMode() const { return FLayerMode; }
  void SetLayerMode(bool Value);
  TKwBtnItemOffset* GetLayersOffset() const { return FLayersOffset.get(); }
  void SetLayersOffset(TKwBtnItemOffset* Value);
  bool GetStreach() const { return FStreach; }
  void SetStreach(bool Value);

  // ---- state ----
  TPngPictures* GetDropdownMenuPictures() const { return FDropdownMenuPictures.get(); }
  // The arrow's area in control coordinates (empty until a menu is set).
  const TRect& GetDropdownMenuRect() const { return FDropdownMenuRect; }
  bool GetMouseInDropdownMenuRect() const { return FMouseInDropdownMenuRect; }
  bool GetPressedInDropdownMenuRect() const { return FPressedInDropdownMenuRect; }
  // Whether Enter presses this button (it has the focus, or it is the default one).
  bool GetActive() const { return FActive; }
  // The look of the next paint: hot = under the mouse and not down; down = pressed or Down.
  bool IsHot() const { return FMouseIn && !FDown; }
  bool IsDown() const { return FMouseDown || FDown; }
  bool GetMouseIn() const { return FMouseIn; }
  bool GetMouseDown() const { return FMouseDown; }
  // The auto-repeat timers: the 300 ms delay, then the 10 ms repeat.
  uSimpleTimer::TSimpleTimer* GetActiveCycleDownTimer() const { return FActiveCycleDown.get(); }
  uSimpleTimer::TSimpleTimer* GetRepeatTimer() const { return FTimer.get(); }

  void Click() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void ScaleControlsForDpi(int NewPPI) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void DrawBody(TBitmap32* Buffer) override;
  void DoPaintBuffer() override;
  void DoMouseEnter() override;
  void DoMouseLeave() override;

  // Releases every other skin button of the parent with the same GroupIndex.
  virtual void TurnSiblingsOff();
  virtual void DrawDropdownMenu(TBitmap32* Buffer);
  virtual void DrawLayers(TBitmap32* Buffer);
  // The focus rectangle inside the edge: after keyboard navigation, or always with
  // ShowFocusFrame.
  virtual void DrawFocusFrame(TBitmap32* Buffer);
  void DoCustomPaint(TBitmap32* Buffer);
  void ResetDropdownMenuRect();

  // The caption into T with the button's text rules: centred on one line, or with WordWrap
  // the wrapped block centred vertically within T's width; Hot picks HotFont. A disabled
  // button draws in DisabledColor.
  void DrawCaption(TBitmap32* Buffer, TRect T, bool Hot, TColor DisabledColor = TColor(0xB2B2B2));
  // The font a caption is drawn with (HotFont after taking the DPI-scaled Font's settings).
  void PrepareCaptionFont(TFont& Font, bool Hot) const;
  // A one-pixel frame around the buffer, shown only in the designer.
  void DrawDesignFrame(TBitmap32* Buffer);
  // Shows DropdownMenu below the button; false when the button died while it was open.
  bool PopupDropdownMenu();
  // Stops the repeat timers and drops the pressed look of a press that will get no release.
  void CancelPress();
  // The clock clicks are stamped with (milliseconds).
  static std::int64_t NowMs();

  // State readable by descendants.
  std::int64_t FLastClick = 0;
  bool FSkipNextClick = false;
  bool FMouseIn = false;
  bool FMouseDown = false;
  bool FDown = false;
  bool FClicksDisabled = false;
  bool FIsFocused = false;
  bool FPictureChanged = false;
  bool FFromWMPaint = false;

 private:
  void PictureChanged(TObject* Sender);
  void DoOnTimer(TObject* Sender);
  void DoOnActiveCycleDownTimer(TObject* Sender);
  void LeftButtonDown(int X, int Y);
  void LeftButtonUp(bool WasPressed);
  void FocusChanged(TControl* Sender);

  bool FCaptionVisible = false;
  std::unique_ptr<TFont> FHotFont;
  std::unique_ptr<TPngPictures> FPictures;
  std::unique_ptr<TPngPictures> FDropdownMenuPictures;
  std::int32_t FGroupIndex = 0;
  bool FLayerMode = false;
  TPopupMenu* FDropdownMenu = nullptr;
  TRect FDropdownMenuRect;
  bool FMouseInDropdownMenuRect = false;
  bool FPressedInDropdownMenuRect = false;
  bool FStopDraw = false;
  std::unique_ptr<TKwBtnItemOffset> FImageOffset;
  std::unique_ptr<TKwBtnItemOffset> FCaptionOffset;
  std::int32_t FPressedOffset = 1;
  TModalResult FModalResult = mrNone;
  bool FCancel = false;
  bool FDefault = false;
  bool FCanFocused = true;
  bool FActive = false;
  bool FWordWrap = false;
  std::unique_ptr<TKwBtnItemOffset> FDropdownMenuOffset;
  std::unique_ptr<uSimpleTimer::TSimpleTimer> FTimer;
  std::unique_ptr<uSimpleTimer::TSimpleTimer> FActiveCycleDown;
  bool FCycleDownClick = false;
  TNotifyEvent FOnCycleDownClick;
  bool FIgnoreMouse = false;
  std::unique_ptr<TPngPictures> FLayers;
  std::unique_ptr<TKwBtnItemOffset> FLayersOffset;
  bool FAllowAllUp = false;
  bool FStreach = false;
  TCustomPaintEvent FOnCustomPaint;
  bool FShowFocusFrame = false;

  // Set while a left-button release is handled: the capture it gives up is no cancel.
  bool FReleasing = false;
  // Set when a dialog key clicked during the key-down being handled.
  bool FDialogKeyClicked = false;
  // Reset on destruction: code running after a nested loop checks it before touching this.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
