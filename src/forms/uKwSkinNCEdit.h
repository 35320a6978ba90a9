/*
 * Declares the popup that carries the caption edit and the caption control that manages it. At run
 * time the inner TKwSkinEdit starts parented to the form; the first EnsureHost, which needs the
 * form's handle, creates the THostForm, moves the edit into it and splices a TNCEditHook into the
 * form's window procedure. From then on, form messages, timer ticks and title paints all call
 * UpdateBounds, which places, shows or hides the popup. Each title paint also copies the band's
 * pixels into the popup's background while Transparent is set. The hook exists only while the host
 * does, and the destructor removes it before freeing the edit and the popup.
 */
#pragma once
// An edit field in the title band: a real TKwSkinEdit in a small borderless popup owned by
// the skinned form (THostForm), kept over the control's rectangle as the form moves, sizes,
// maximizes and minimizes. With Transparent the popup's background is the title band's own
// pixels under it, so the field looks like part of the band.
#include <memory>
#include <string>

#include "platform/vcl/Forms.h"
#include "src/controls/uKwSkinEdit.h"
#include "src/forms/uKwSkinNCCtrlBase.h"

namespace kw {

class TKwSkinNCEdit;

// A top-level popup rather than a child of the form: a child window is clipped to its parent's
// client area and could not sit over the title band.
class THostForm : public TForm {
 public:
  // Constructed with no owner component: the caption edit deletes it in its destructor.
  THostForm(TCustomForm* OwnerForm, TColor Color);
  TCustomForm* GetOwnerForm() const { return FOwnerForm; }
  // The title-band pixels the popup shows behind the edit; empty for a plain colour.
  TBitmap32& GetBg() { return *FBg; }
  // Draws the captured band itself for erase and for paints that come with a DC; other messages go
  // to TForm.
  void Dispatch(TMessage& Message) override;

 protected:
  // Makes the window a non-activating tool popup owned by OwnerForm's window.
  void CreateParams(TCreateParams& Params) override;

 private:
  // Fills DC with the form colour when the background is empty, or copies the background 1:1 from
  // the top-left corner.
  void PaintBg(HDC DC);
  // Not owned; its window handle becomes the popup's owner window.
  TCustomForm* FOwnerForm;
  // Kept at the control's rectangle size by CaptureTitleBar; SetSize(0, 0) makes PaintBg fall back
  // to the plain colour.
  std::unique_ptr<TBitmap32> FBg;
};

class TKwSkinNCEdit : public TKwSkinNCCtrlBase {
 public:
  explicit TKwSkinNCEdit(TComponent* AOwner);
  ~TKwSkinNCEdit() override;

  // Unlike the base, which returns the stored size as is, these return the stored size scaled for
  // the form's pixels per inch, the same size UpdateBounds gives the popup.
  int GetWidth() const override { return GetDPIScaledWidth(); }
  int GetHeight() const override { return GetDPIScaledHeight(); }
  void Paint(TBitmap32* Canvas) override;
  void DoTimer(TObject* Sender) override;
  void DPIChanged() override;
  // Keeps the popup over the control: placed, shown or hidden by the form's state.
  void UpdateBounds();
  // Creates the popup if needed and focuses the edit, but only while the popup window is visible.
  void SetFocus();
  void SelectAll() { FEdit->SelectAll(); }
  void Clear() { FEdit->SetText(""); }

  // Null once the inner edit was freed before this control, as Notification records.
  TKwSkinEdit* GetEdit() const { return FEdit; }
  // Null until EnsureHost succeeded at run time.
  THostForm* GetHost() const { return FHost; }

  // Published; most go to the inner edit.
  std::string GetText() const { return FEdit->GetText(); }
  void SetText(const std::string& V) { FEdit->SetText(V); }
  const std::string& GetTextHint() const { return FEdit->GetTextHint(); }
  void SetTextHint(const std::string& V) { FEdit->SetTextHint(V); }
  bool GetTextHintHideInKey() const { return FEdit->GetTextHintHideInKey(); }
  void SetTextHintHideInKey(bool V) { FEdit->SetTextHintHideInKey(V); }
  bool GetReadOnly() const { return FEdit->GetReadOnly(); }
  void SetReadOnly(bool V) { FEdit->SetReadOnly(V); }
  int GetMaxLength() const { return FEdit->GetMaxLength(); }
  void SetMaxLength(int V) { FEdit->SetMaxLength(V); }
  bool GetAutoSelect() const { return FEdit->GetAutoSelect(); }
  void SetAutoSelect(bool V) { FEdit->SetAutoSelect(V); }
  TEditCharCase GetCharCase() const { return FEdit->GetCharCase(); }
  void SetCharCase(TEditCharCase V) { FEdit->SetCharCase(V); }
  TKwTextKind GetTextKind() const { return FEdit->GetTextKind(); }
  void SetTextKind(TKwTextKind V) { FEdit->SetTextKind(V); }
  bool GetShowCheckBox() const { return FEdit->GetShowCheckBox(); }
  void SetShowCheckBox(bool V) { FEdit->SetShowCheckBox(V); }
  bool GetChecked() const { return FEdit->GetChecked(); }
  void SetChecked(bool V) { FEdit->SetChecked(V); }
  bool GetBorderVisible() const { return FEdit->GetBorderVisible(); }
  void SetBorderVisible(bool V) { FEdit->SetBorderVisible(V); }
  const TKwResID& GetBorderNormal() const { return FEdit->GetBorderNormal(); }
  void SetBorderNormal(const TKwResID& V) { FEdit->SetBorderNormal(V); }
  const TKwResID& GetBorderHot() const { return FEdit->GetBorderHot(); }
  void SetBorderHot(const TKwResID& V) { FEdit->SetBorderHot(V); }
  TColor GetColor() const { return FEdit->GetColor(); }
  void SetColor(TColor V) { FEdit->SetColor(V); }
  // The stored, unscaled size; Width and Height in the published list go through these.
  int GetEditWidth() const { return GetPos()->GetWidth(); }
  void SetEditWidth(int V);
  int GetEditHeight() const { return GetPos()->GetHeight(); }
  void SetEditHeight(int V);
  TColor GetBkColor() const { return FBkColor; }
  void SetBkColor(TColor V);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool V);
  TColor GetCursorColor() const { return FEdit->GetCursorColor(); }
  void SetCursorColor(TColor V) { FEdit->SetCursorColor(V); }
  bool GetCursorVisible() const { return FEdit->GetCursorVisible(); }
  void SetCursorVisible(bool V) { FEdit->SetCursorVisible(V); }
  std::uint8_t GetSelColorAlpha() const { return FEdit->GetSelColorAlpha(); }
  void SetSelColorAlpha(std::uint8_t V) { FEdit->SetSelColorAlpha(V); }
  bool GetDisableIME() const { return FEdit->GetDisableIME(); }
  void SetDisableIME(bool V) { FEdit->SetDisableIME(V); }
  TFont* GetFont() const { return FEdit->GetFont(); }
  void SetFont(TFont* V) { FEdit->SetFont(V); }
  TFont* GetFontHint() const { return FEdit->GetFontHint(); }
  void SetFontHint(TFont* V) { FEdit->SetFontHint(V); }
  TKwSpaceSize* GetSpace() const { return FEdit->GetSpace(); }
  void SetSpace(TKwSpaceSize* V) { FEdit->SetSpace(V); }
  TKwEditItems* GetEdItems() const { return FEdit->GetEdItems(); }
  void SetEdItems(TKwEditItems* V) { FEdit->SetEdItems(V); }
  TKwSkinEditTips* GetTips() const { return FEdit->GetTips(); }
  void SetTips(TKwSkinEditTips* V) { FEdit->SetTips(V); }
  // Kept here rather than on the inner edit, whose own OnChange re-raises it with this control as
  // sender.
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = std::move(V); }
  const TNotifyEvent& GetOnClick() const { return FEdit->GetOnClick(); }
  void SetOnClick(TNotifyEvent V) { FEdit->SetOnClick(std::move(V)); }
  const TNotifyEvent& GetOnEnter() const { return FEdit->GetOnEnter(); }
  void SetOnEnter(TNotifyEvent V) { FEdit->SetOnEnter(std::move(V)); }
  const TNotifyEvent& GetOnExit() const { return FEdit->GetOnExit(); }
  void SetOnExit(TNotifyEvent V) { FEdit->SetOnExit(std::move(V)); }
  const TKeyEvent& GetOnKeyDown() const { return FEdit->GetOnKeyDown(); }
  void SetOnKeyDown(TKeyEvent V) { FEdit->SetOnKeyDown(std::move(V)); }
  const TKeyPressEvent& GetOnKeyPress() const { return FEdit->GetOnKeyPress(); }
  void SetOnKeyPress(TKeyPressEvent V) { FEdit->SetOnKeyPress(std::move(V)); }
  const TKeyEvent& GetOnKeyUp() const { return FEdit->GetOnKeyUp(); }
  void SetOnKeyUp(TKeyEvent V) { FEdit->SetOnKeyUp(std::move(V)); }
  const TMouseEvent& GetOnMouseDown() const { return FEdit->GetOnMouseDown(); }
  void SetOnMouseDown(TMouseEvent V) { FEdit->SetOnMouseDown(std::move(V)); }
  const TMouseMoveEvent& GetOnMouseMove() const { return FEdit->GetOnMouseMove(); }
  void SetOnMouseMove(TMouseMoveEvent V) { FEdit->SetOnMouseMove(std::move(V)); }
  const TMouseEvent& GetOnMouseUp() const { return FEdit->GetOnMouseUp(); }
  void SetOnMouseUp(TMouseEvent V) { FEdit->SetOnMouseUp(std::move(V)); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The hook calls the private FormMessage.
  friend class TNCEditHook;
  int GetDPIScaledWidth() const;
  int GetDPIScaledHeight() const;
  // Creates the popup and hook once; does nothing at design time or before the form has a handle.
  void EnsureHost();
  void HookForm();
  void UnhookForm();
  // Reacts to the form's messages as the hook forwards them.
  void FormMessage(const TMessage& M);
  // Copies the control's rectangle of the title buffer into the popup background when it differs.
  void CaptureTitleBar(const TBitmap32& Title);

  // Owned; deleted in the destructor after the edit it holds.
  THostForm* FHost = nullptr;
  // Owned; set to null by Notification if it is freed elsewhere first.
  TKwSkinEdit* FEdit = nullptr;
  TNotifyEvent FOnChange;
  // Non-null only between HookForm and UnhookForm.
  class TNCEditHook* FHook = nullptr;
  // The popup's colour, also the fill for capture pixels the title buffer does not cover.
  TColor FBkColor = clBtnFace;
  bool FTransparent = true;
  int FCapW = -1, FCapH = -1;
  // When set, the next capture copies the band even if the pixels match; it starts true so the
  // first capture always copies.
  bool FForceCapture = true;
};

}  // namespace kw
