#pragma once
// Buttons of the title band.
//   TKwSkinCustomNCButton  a state strip (normal, hot, pressed, disabled), an optional caption,
//                          Down with GroupIndex and AllowAllUp, its own cursor
//   TKwSkinNCButton        publishes the caption and fonts
//   TKwSkinSystemButton    close, maximize/restore and minimize: each sends its system command
// A click needs the press and the release on the same button.
#include <memory>
#include <string>

#include "platform/text/Font.h"
#include "src/forms/uKwSkinNCCtrlBase.h"

namespace kw {

enum TNCButtonState : std::uint8_t { nbsNormal, nbsHot, nbsPressed };
enum TSystemButtonKind : std::uint8_t { bkClose, bkMinimize, bkMaximize };

class TKwSkinCustomNCButton : public TKwSkinNCCtrlBase {
 public:
  explicit TKwSkinCustomNCButton(TComponent* AOwner);
  ~TKwSkinCustomNCButton() override;

  void Paint(TBitmap32* Canvas) override;
  void LMouseDown() override;
  void LMouseUp() override;
  virtual void Click();
  void TurnSiblingsOff();

  TNCButtonState GetState() const { return FState; }
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  TPngPictures* GetPicture() const { return FPicture.get(); }
  void SetPicture(TPngPictures* Value);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* GetHotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  TKwOffset* GetCaptionOffset() const { return FCaptionOffset.get(); }
  void SetCaptionOffset(TKwOffset* Value);

 protected:
  virtual void DoPictureChanged(TObject* Sender);
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove() override;
  void SetState(TNCButtonState Value);
  bool GetPressedHere() const { return FPressedHere; }
  // A press that ended elsewhere (its release went to a menu loop): back to the hover look.
  void EndPress();

 private:
  std::unique_ptr<TPngPictures> FPicture;
  TNCButtonState FState = nbsNormal;
  TNotifyEvent FOnClick;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FEnabled = true;
  TCursor FCursor = 0;
  bool FAllowAllUp = false;
  std::unique_ptr<TFont> FFont, FHotFont;
  std::string FCaption;
  std::unique_ptr<TKwOffset> FCaptionOffset;
  bool FPressedHere = false;  // the press came down on this button
};

class TKwSkinNCButton : public TKwSkinCustomNCButton {
 public:
  using TKwSkinCustomNCButton::TKwSkinCustomNCButton;
};

class TKwSkinSystemButton : public TKwSkinCustomNCButton {
 public:
  explicit TKwSkinSystemButton(TComponent* AOwner);

  void Paint(TBitmap32* Canvas) override;
  void LMouseUp() override;
  void DoClick(HWND Handle);
  void ResetDestImage();

  TSystemButtonKind GetKind() const { return FKind; }
  void SetKind(TSystemButtonKind Value);
  const TKwResID& GetCloseImage() const { return FCloseImage; }
  void SetCloseImage(const TKwResID& Value);
  const TKwResID& GetMinimizeImage() const { return FMinimizeImage; }
  void SetMinimizeImage(const TKwResID& Value);
  const TKwResID& GetMaximizeImage() const { return FMaximizeImage; }
  void SetMaximizeImage(const TKwResID& Value);
  const TKwResID& GetRestoresizeImage() const { return FRestoresizeImage; }
  void SetRestoresizeImage(const TKwResID& Value);

 protected:
  void DoPictureChanged(TObject* Sender) override;

 private:
  TSystemButtonKind FKind = bkClose;
  TKwResID FMaximizeImage = "KwSkinBtn_max", FMinimizeImage = "KwSkinBtn_mini", FCloseImage = "KwSkinBtn_close",
           FRestoresizeImage = "KwSkinBtn_restore";
  bool FResetting = false;
};

}  // namespace kw
