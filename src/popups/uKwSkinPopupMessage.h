#pragma once
// Notifications in the bottom-right corner of the work area: small skinned, stay-on-top
// windows that do not take the focus, with a title band (caption and close button), an
// optional icon, a word-wrapped text and an optional push button. They stack upwards and
// start a new column to the left when the stack reaches the top. Each fades in, closes
// itself after ClosePause ms unless the pointer rests on it (or on one of its controls),
// fades out and frees itself.
//   TMsgButton            the optional push button's settings
//   TKwSkinPopupMessage   the component: look, timing, the open notifications
//   TKwSkinPopupForm      one notification window
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TTimer;
class TKwSkinForm;
class TKwSkinSystemButton;
class TKwSkinLabel;
class TKwSkinPanel;
class TKwSkinButton;
class TKwPopupCaption;
class TKwSkinPopupMessage;

enum TKwMessageIcon : std::uint8_t { miSuccess, miFailue, miInformation, miNone };

constexpr int CST_MarginOffset = 20;
constexpr int CST_BlendValueThick = 10;
constexpr int CST_TitleHeight = 27;

class TMsgButton : public TPersistent {
 public:
  TMsgButton();
  ~TMsgButton() override;
  void Assign(TPersistent* Source) override;

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFont* GetHotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value) { FHotFont->Assign(Value); }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  TPngPictures* GetPictures() const { return FPictures.get(); }
  void SetPictures(TPngPictures* Value) {
    if (Value) FPictures->Assign(Value);
  }

 private:
  bool FVisible = false;
  std::unique_ptr<TFont> FFont, FHotFont;
  std::string FCaption = "OK";
  std::unique_ptr<TPngPictures> FPictures;
};

class TKwSkinPopupForm : public TForm {
 public:
  // X below -9999 centres the window on the screen.
  TKwSkinPopupForm(TComponent* AOwner, bool ActiveAnimate, int ClosePause, int X, int Y);
  ~TKwSkinPopupForm() override;

  const std::string& GetID() const { return FID; }
  void SetID(const std::string& Value) { FID = Value; }
  TKwSkinForm* GetKwSkinForm() const { return FKwSkinForm; }
  TKwSkinSystemButton* GetCloseNCButton() const { return FCloseNCButton; }
  TKwPopupCaption* GetCaptionLabel() const { return FCaption; }
  TKwSkinLabel* GetMsg() const { return FMsg; }
  TKwSkinPanel* GetIconPanel() const { return FIconPanel; }
  TKwSkinButton* GetButton() const { return FButton; }
  bool IsFadingOut() const { return FBlendHide; }
  bool IsHovered() const { return FHovered; }
  BYTE GetAlpha() const { return FAlpha; }
  // Closes (fading out with animation) as if the pause ran out.
  void StartClose();

  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  friend class TKwSkinPopupMessage;
  void AnimateTick();
  void CountdownTick();
  void MouseEntered();
  void MouseLeft();
  void SetWindowAlpha(BYTE Value);
  bool PointerInside() const;

  bool FBlendHide = false;
  int FClosePause;
  std::uint64_t FPopupTime = 0;  // monotonic milliseconds of the last start of the countdown
  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TTimer> FAnimate;
  std::string FID;
  bool FActiveAnimate;
  TKwSkinSystemButton* FCloseNCButton = nullptr;
  TKwSkinForm* FKwSkinForm = nullptr;
  TKwPopupCaption* FCaption = nullptr;
  TKwSkinLabel* FMsg = nullptr;
  TKwSkinPanel* FIconPanel = nullptr;
  TKwSkinButton* FButton = nullptr;
  bool FHovered = false;
  bool FCountdown = false;
  bool FClosing = false;
  BYTE FAlpha = 255;
};

class TKwSkinPopupMessage : public TComponent {
 public:
  explicit TKwSkinPopupMessage(TComponent* AOwner);
  ~TKwSkinPopupMessage() override;

  TKwSkinPopupForm* Popup(const std::string& ACaption, const std::string& AText, TKwMessageIcon AIcon,
                          const std::string& AID, int OrgX, int OrgY);
  TKwSkinPopupForm* Popup(const std::string& ACaption, const std::string& AText) {
    return Popup(ACaption, AText, miNone, "", 0, 0);
  }
  TKwSkinPopupForm* Popup(const std::string& ACaption, const std::string& AText, TKwMessageIcon AIcon) {
    return Popup(ACaption, AText, AIcon, "", 0, 0);
  }
  TKwSkinPopupForm* PopupXY(const std::string& ACaption, const std::string& AText, TKwMessageIcon AIcon, int OrgX,
                            int OrgY) {
    return Popup(ACaption, AText, AIcon, "", OrgX, OrgY);
  }
  // Height of Text wrapped at MaxWidth in TextFont (scaled for the main form).
  int GetMsgHeight(const std::string& Text, int MaxWidth) const;
  int OpenCount() const { return static_cast<int>(FList.size()); }
  TKwSkinPopupForm* OpenMessage(int Index) const { return FList[Index]; }
  // Closes every open notification at once (each raises OnClose).
  void CloseAll();

  bool GetActiveAnimate() const { return FActiveAnimate; }
  void SetActiveAnimate(bool Value) { FActiveAnimate = Value; }
  std::int32_t GetClosePause() const { return FClosePause; }
  void SetClosePause(std::int32_t Value) { FClosePause = Value; }
  bool GetHeapUp() const { return FHeapUp; }
  void SetHeapUp(bool Value) { FHeapUp = Value; }
  bool GetAutoAlign() const { return FAutoAlign; }
  void SetAutoAlign(bool Value) { FAutoAlign = Value; }
  std::int32_t GetMinHeight() const { return FMinHeight; }
  void SetMinHeight(std::int32_t Value) { FMinHeight = Value; }
  std::int32_t GetWidth() const { return FWidth; }
  void SetWidth(std::int32_t Value) { FWidth = Value; }
  TColor GetTitileColor() const { return FTitileColor; }
  void SetTitileColor(TColor Value) { FTitileColor = Value; }
  TFont* GetTitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  TFont* GetTextFont() const { return FTextFont.get(); }
  void SetTextFont(TFont* Value) { FTextFont->Assign(Value); }
  std::int32_t GetTextOffsetX() const { return FTextOffsetX; }
  void SetTextOffsetX(std::int32_t Value) { FTextOffsetX = Value; }
  std::int32_t GetTextOffsetY() const { return FTextOffsetY; }
  void SetTextOffsetY(std::int32_t Value) { FTextOffsetY = Value; }
  TColor GetClientColor() const { return FClientColor; }
  void SetClientColor(TColor Value) { FClientColor = Value; }
  const TKwResID& GetIcon_Success() const { return FIcon_Success; }
  void SetIcon_Success(const TKwResID& Value) { FIcon_Success = Value; }
  const TKwResID& GetIcon_Failue() const { return FIcon_Failue; }
  void SetIcon_Failue(const TKwResID& Value) { FIcon_Failue = Value; }
  const TKwResID& GetIcon_Information() const { return FIcon_Information; }
  void SetIcon_Information(const TKwResID& Value) { FIcon_Information = Value; }
  TMsgButton* GetButton() const { return FButton.get(); }
  // Copies the settings: the caller keeps its object.
  void SetButton(TMsgButton* Value) {
    if (Value) FButton->Assign(Value);
  }
  const TNotifyEvent& GetOnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Value) { FOnButtonClick = std::move(Value); }
  const TNotifyEvent& GetOnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = std::move(Value); }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TKwSkinPopupForm;
  void Forget(TKwSkinPopupForm* F);
  TControl* ScaleRef() const;

  TKwResID FIcon_Information = "KwSkinMsgIcon_Info";
  TKwResID FIcon_Success = "KwSkinMsgIcon_OK";
  TColor FClientColor = 15920353;
  std::int32_t FWidth = 228;
  bool FHeapUp = true;
  TKwResID FIcon_Failue = "KwSkinMsgIcon_Error";
  TColor FTitileColor = 16761926;
  TNotifyEvent FOnClick, FOnClose;
  std::int32_t FTextOffsetX = 10, FTextOffsetY = 20;
  std::unique_ptr<TFont> FTextFont, FTitleFont;
  std::vector<TKwSkinPopupForm*> FList;
  std::vector<TKwSkinPopupForm*> FClosed;
  std::int32_t FClosePause = 5000;
  bool FActiveAnimate = true;
  bool FAutoAlign = true;
  std::unique_ptr<TMsgButton> FButton;
  TNotifyEvent FOnButtonClick;
  std::int32_t FMinHeight = 100;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
};

}  // namespace kw
