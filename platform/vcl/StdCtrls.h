#pragma once
// Standard controls the gallery and the form files use: TLabel, TButton, TCheckBox, TEdit.
#include <cstdint>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"

namespace kw {

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustBounds();

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FAutoSize = true;
  TWinControl* FFocusControl = nullptr;
};

// The character after '&' in Caption, lower case; 0 when there is none.
char32_t AcceleratorOf(const std::string& Caption);

class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;
  void Dispatch(TMessage& Message) override;
  bool GetDown() const { return FDown; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // The button Enter presses: the focused button, else the default one.
  bool IsActive() const;

 private:
  bool FDefault = false;
  bool FCancel = false;
  bool FDown = false;
  TModalResult FModalResult = mrNone;
};

class TCheckBox : public TCustomControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  bool FChecked = false;
};

// A one-line text field: characters typed are inserted at the end, Backspace removes the last.
class TEdit : public TCustomControl {
 public:
  explicit TEdit(TComponent* AOwner);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void KeyPress(char32_t& Key) override;

 private:
  bool FReadOnly = false;
  TNotifyEvent FOnChange;
};

}  // namespace kw
