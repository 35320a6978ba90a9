#pragma once
// The skinned message box: a modal, stay-on-top dialog on a skinned frame with a bold
// caption and a close button in its title band, an optional icon, the message, one to seven
// push buttons on a bottom bar and an optional "do not show again" check box.
//   KwMessageBox               shows it and returns the modal result of the button pressed;
//                              closing it by its close button returns mrCancel (2) even when
//                              no button carries that result
//   TKwSkinMessageBoxStyle     fonts, glow, button pictures, frame settings and button texts
//                              for every message box of the application
//   TKwSkinMessageForm         the dialog form
//   KwMessageBoxLayout         the dialog's geometry as a pure function of its contents
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwFormSkinRes;
class TKwSkinForm;
class TKwSkinSystemButton;
class TKwSkinNCLabel;
class TKwSkinLabel;
class TKwSkinPanel;
class TKwSkinButton;
class TKwSkinCheckBox;

enum TKwMsgBoxIcon : std::uint8_t { biNone, biWarning, biError, biInformation, biConfirmation };
enum TKwMsgBoxButton : std::uint8_t { mbOK, mbYes, mbNo, mbCancel, mbAbort, mbRetry, mbIgnore };
using TKwMsgBoxButtons = TSet<TKwMsgBoxButton>;

// Warning shows the "…_Info" picture and information the "…_OK" one; "KwSkinMsgIcon_Warn"
// of the default skin is left unused. Kept: applications pick icons by this table.
extern const std::array<const char*, 5> IconIDs;
extern const std::array<TModalResult, 7> ModalResults;
extern const std::array<const char*, 7> DefaultButtonCaptions;
extern const char* const DefaultDonotShowAgainCaption;

// Set by a TKwSkinMessageBoxStyle; nil without one.
extern TFont* lMB_MessageFont;
extern TKwLightClass* lMB_MessageLight;
extern TFont* lMB_CaptionFont;
extern TFont* lMB_ButtonFont;
extern TFont* lMB_ButtonHotFont;
extern TKwLightClass* lMB_CaptionLight;
extern TKwFormSkinRes* lMB_Form;
extern TPngPictures* lMB_ButtonPictures;
extern bool lMB_HideLine;
extern std::string lMB_DefineOKButtonText, lMB_DefineNoButtonText, lMB_DefineAbortButtonText, lMB_DefineRetryButtonText,
    lMB_DefineCancelButtonText, lMB_DefineDonotShowAgainText, lMB_DefineYesButtonText, lMB_DefineIgnoreButtonText;

std::string GetButtonCaption(TKwMsgBoxButton Button);
std::string GetAgainFlagCaption();

// The buttons in their order, an empty set counting as OK alone; the default and the cancel
// button (-1 for none: Escape then presses nothing).
struct TKwMsgBoxChoice {
  std::vector<TKwMsgBoxButton> Buttons;
  int Default = -1, Cancel = -1;  // TKwMsgBoxButton values
};
TKwMsgBoxChoice KwMessageBoxChoice(TKwMsgBoxButtons Buttons);

// Lengths at 96 pixels per inch; the dialog scales them with its own pixels per inch.
struct TKwMsgBoxLayoutIn {
  TSize Message;           // the message's text size
  bool MultiLine = false;  // the message holds a line break (LF or CR LF)
  bool Icon = false;
  int ButtonCount = 1;
  int CheckBoxWidth = 0;  // 0: no check box
};
struct TKwMsgBoxLayout {
  TRect Icon;      // empty without an icon
  TPoint Message;  // top-left of the message
  int ClientWidth = 0, ClientHeight = 0;
  int ButtonsLeft = 0, ButtonsTop = 0;  // the first button, in the bottom bar
  int ButtonWidth = 70, ButtonHeight = 27, ButtonSpacing = 10;
  int BarHeight = 35;
};
TKwMsgBoxLayout KwMessageBoxLayout(const TKwMsgBoxLayoutIn& In);

class TKwSkinMessageForm : public TForm {
 public:
  TKwSkinMessageForm(TComponent* AOwner, int X, int Y);
  ~TKwSkinMessageForm() override;
  static TKwSkinMessageForm* CreateEx(TComponent* AOwner, int X, int Y) { return new TKwSkinMessageForm(AOwner, X, Y); }

  TKwSkinSystemButton* GetCloseNCButton() const { return FCloseNCButton; }
  TKwSkinForm* GetKwSkinForm() const { return FKwSkinForm; }
  TKwSkinNCLabel* GetCaptionLabel() const { return FCaption; }
  TKwSkinLabel* GetMsg() const { return FMsg; }
  TKwSkinPanel* GetBottomPanel() const { return FBottomPanel; }
  TKwSkinPanel* GetIconPanel() const { return FIconPanel; }
  TKwSkinCheckBox* GetCheckBox() const { return FCheckBox; }
  const std::vector<TKwSkinButton*>& GetButtons() const { return FButtons; }
  TKwSkinButton* GetDefaultButton() const { return FDefaultButton; }

  // Lays the dialog out for its contents (KwMessageBox calls it before showing).
  void Prepare(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon, TKwMsgBoxButtons Buttons,
               bool AShowAgainFlag, bool AShowAgainFlagValue);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;

 private:
  bool AnswerKey(WORD Key, TShiftState Shift);
  TKwSkinSystemButton* FCloseNCButton = nullptr;
  TKwSkinForm* FKwSkinForm = nullptr;
  TKwSkinNCLabel* FCaption = nullptr;
  TKwSkinLabel* FMsg = nullptr;
  TKwSkinPanel* FBottomPanel = nullptr;
  TKwSkinPanel* FIconPanel = nullptr;
  TKwSkinCheckBox* FCheckBox = nullptr;
  std::vector<TKwSkinButton*> FButtons;
  TKwSkinButton* FDefaultButton = nullptr;
};

// Called with the dialog right before it runs modally (tests answer it, the gallery pictures
// it); nothing by default.
using TKwMessageBoxShowHook = std::function<void(TKwSkinMessageForm* Dialog)>;
void SetKwMessageBoxShowHook(TKwMessageBoxShowHook Hook);

std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons, bool AShowAgainFlag, bool& AShowAgainFlagValue, std::int32_t PosX,
                          std::int32_t PosY);
std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons, bool AShowAgainFlag, bool& AShowAgainFlagValue);
std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons);

class TKwSkinMessageBoxStyle : public TComponent {
 public:
  explicit TKwSkinMessageBoxStyle(TComponent* AOwner);
  ~TKwSkinMessageBoxStyle() override;

  TPngPictures* GetButtonPictures() const { return FButtonPictures.get(); }
  void SetButtonPictures(TPngPictures* Value);
  TKwFormSkinRes* GetForm() const { return FForm.get(); }
  void SetForm(TKwFormSkinRes* Value);
  TFont* GetMessageFont() const { return FMessageFont.get(); }
  void SetMessageFont(TFont* Value);
  TKwLightClass* GetMessageLight() const { return FMessageLight.get(); }
  void SetMessageLight(TKwLightClass* Value);
  bool GetHideLine() const { return FHideLine; }
  void SetHideLine(bool Value);
  TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  TFont* GetButtonFont() const { return FButtonFont.get(); }
  void SetButtonFont(TFont* Value);
  TFont* GetButtonHotFont() const { return FButtonHotFont.get(); }
  void SetButtonHotFont(TFont* Value);
  TKwLightClass* GetCaptionLight() const { return FCaptionLight.get(); }
  void SetCaptionLight(TKwLightClass* Value);
  // The button texts: stored here and in the unit's strings every message box reads.
  const std::string& GetDefineText(TKwMsgBoxButton Button) const { return FDefineTexts[Button]; }
  void SetDefineText(TKwMsgBoxButton Button, const std::string& Value);
  const std::string& GetDefineOKButtonText() const { return FDefineTexts[mbOK]; }
  void SetDefineOKButtonText(const std::string& Value) { SetDefineText(mbOK, Value); }
  const std::string& GetDefineYesButtonText() const { return FDefineTexts[mbYes]; }
  void SetDefineYesButtonText(const std::string& Value) { SetDefineText(mbYes, Value); }
  const std::string& GetDefineNoButtonText() const { return FDefineTexts[mbNo]; }
  void SetDefineNoButtonText(const std::string& Value) { SetDefineText(mbNo, Value); }
  const std::string& GetDefineCancelButtonText() const { return FDefineTexts[mbCancel]; }
  void SetDefineCancelButtonText(const std::string& Value) { SetDefineText(mbCancel, Value); }
  const std::string& GetDefineAbortButtonText() const { return FDefineTexts[mbAbort]; }
  void SetDefineAbortButtonText(const std::string& Value) { SetDefineText(mbAbort, Value); }
  const std::string& GetDefineRetryButtonText() const { return FDefineTexts[mbRetry]; }
  void SetDefineRetryButtonText(const std::string& Value) { SetDefineText(mbRetry, Value); }
  const std::string& GetDefineIgnoreButtonText() const { return FDefineTexts[mbIgnore]; }
  void SetDefineIgnoreButtonText(const std::string& Value) { SetDefineText(mbIgnore, Value); }
  const std::string& GetDefineDonotShowAgainText() const { return FDefineDonotShowAgainText; }
  void SetDefineDonotShowAgainText(const std::string& Value);

 private:
  std::unique_ptr<TFont> FCaptionFont;
  std::unique_ptr<TKwLightClass> FCaptionLight;
  std::unique_ptr<TFont> FMessageFont;
  std::unique_ptr<TKwLightClass> FMessageLight;
  std::array<std::string, 7> FDefineTexts;
  std::string FDefineDonotShowAgainText;
  std::unique_ptr<TKwFormSkinRes> FForm;
  std::unique_ptr<TPngPictures> FButtonPictures;
  std::unique_ptr<TFont> FButtonFont, FButtonHotFont;
  bool FHideLine = false;
};

}  // namespace kw
