// Sections: tables and unit strings | choice and layout | the dialog form | KwMessageBox |
// the style component | registration.
#include "src/popups/uKwSkinMessageBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinCheckBox.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/forms/uKwSkinNCLabel.h"
#include "src/forms/uKwSkinRes.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- tables and unit strings ---------------------------------------------------------------

const std::array<const char*, 5> IconIDs = {"", "KwSkinMsgIcon_Info", "KwSkinMsgIcon_Error", "KwSkinMsgIcon_OK",
                                            "KwSkinMsgIcon_Question"};
// Indexed by TKwMsgBoxButton in the order OK, Yes, No, Cancel, Abort, Retry, Ignore, the order the
// choice loop walks; DefaultButtonCaptions below and the table in DefineText follow the same
// order, so a button's modal result, caption and custom text share one index.
const std::array<TModalResult, 7> ModalResults = {mrOk, mrYes, mrNo, mrCancel, mrAbort, mrRetry, mrIgnore};
const std::array<const char*, 7> DefaultButtonCaptions = {"确定", "是", "否", "取消", "中止", "重试", "忽略"};
const char* const DefaultDonotShowAgainCaption = "下次不再显示";

// Pointers to the objects of the most recently constructed TKwSkinMessageBoxStyle, not owned here;
// nullptr means the dialog keeps its own built-in look for that part. Each dialog reads them once,
// in its constructor or in Prepare.
TFont* lMB_MessageFont = nullptr;
TKwLightClass* lMB_MessageLight = nullptr;
TFont* lMB_CaptionFont = nullptr;
TFont* lMB_ButtonFont = nullptr;
TFont* lMB_ButtonHotFont = nullptr;
TKwLightClass* lMB_CaptionLight = nullptr;
TKwFormSkinRes* lMB_Form = nullptr;
TPngPictures* lMB_ButtonPictures = nullptr;
bool lMB_HideLine = false;
// Custom captions set through the style component; an empty string makes GetButtonCaption and
// GetAgainFlagCaption fall back to the built-in caption.
std::string lMB_DefineOKButtonText, lMB_DefineNoButtonText, lMB_DefineAbortButtonText, lMB_DefineRetryButtonText,
    lMB_DefineCancelButtonText, lMB_DefineDonotShowAgainText, lMB_DefineYesButtonText, lMB_DefineIgnoreButtonText;

namespace {

// Maps a button to its custom-text global, both for reading (GetButtonCaption) and writing
// (SetDefineText). B must be one of the seven buttons, because it indexes the array directly.
std::string& DefineText(TKwMsgBoxButton B) {
  std::string* const texts[] = {&lMB_DefineOKButtonText,     &lMB_DefineYesButtonText,   &lMB_DefineNoButtonText,
                                &lMB_DefineCancelButtonText, &lMB_DefineAbortButtonText, &lMB_DefineRetryButtonText,
                                &lMB_DefineIgnoreButtonText};
  return *texts[B];
}

// A function-local static, so the hook exists before first use whatever the order of static
// initialisation; it stays empty until SetKwMessageBoxShowHook is called.
TKwMessageBoxShowHook& ShowHook() {
  static TKwMessageBoxShowHook hook;
  return hook;
}

}  // namespace

// Replaces any earlier hook; an empty hook makes KwMessageBox skip the call, since it tests the
// hook before calling it.
void SetKwMessageBoxShowHook(TKwMessageBoxShowHook Hook) { ShowHook() = std::move(Hook); }

// An empty custom text means the built-in caption, e.g. with lMB_DefineYesButtonText empty, mbYes
// gets DefaultButtonCaptions[1].
std::string GetButtonCaption(TKwMsgBoxButton Button) {
  const std::string& t = DefineText(Button);
  return t.empty() ? DefaultButtonCaptions[Button] : t;
}

std::string GetAgainFlagCaption() {
  return lMB_DefineDonotShowAgainText.empty() ? DefaultDonotShowAgainCaption : lMB_DefineDonotShowAgainText;
}

// ---- choice and layout ---------------------------------------------------------------------

TKwMsgBoxChoice KwMessageBoxChoice(TKwMsgBoxButtons Buttons) {
  // An empty set becomes OK alone, so every dialog has at least one button and a default. Buttons
  // are then listed in enum order, whatever order the caller had in mind.
  if (Buttons.Empty()) Buttons = TKwMsgBoxButtons{mbOK};
  TKwMsgBoxChoice c;
  for (int b = mbOK; b <= mbIgnore; ++b)
    if (Buttons.Contains(TKwMsgBoxButton(b))) c.Buttons.push_back(TKwMsgBoxButton(b));
  // Default: OK, else Yes, else Retry; cancel: Cancel, else No, else OK.
  for (TKwMsgBoxButton b : {mbOK, mbYes, mbRetry})
    if (Buttons.Contains(b)) {
      // Example: {mbAbort, mbRetry, mbIgnore} gives Default Retry and, since none of Cancel, No or
      // OK is present, no cancel button is chosen here, so Escape answers nothing; {mbOK} alone
      // gives OK as both default and cancel.
      c.Default = b;
      break;
    }
  for (TKwMsgBoxButton b : {mbCancel, mbNo, mbOK})
    if (Buttons.Contains(b)) {
      c.Cancel = b;
      break;
    }
  return c;
}

// Works entirely in lengths designed at 96 pixels per inch; Prepare scales the result. The button
// group is n buttons plus n-1 gaps, and 0 wide when there are none.
TKwMsgBoxLayout KwMessageBoxLayout(const TKwMsgBoxLayoutIn& In) {
  TKwMsgBoxLayout L;
  const int n = std::max(In.ButtonCount, 0);
  const int group = n > 0 ? n * L.ButtonWidth + (n - 1) * L.ButtonSpacing : 0;
  // A message of several lines starts at the icon's top; one line sits a little lower.
  const int top = In.MultiLine ? 15 : 25;
  // The message starts right of the icon's 40-pixel box (10 + 40 + gap) when there is one, else at
  // the left margin.
  L.Message = {In.Icon ? 65 : 10, top};
  if (In.Icon) {
    // The icon is centred on the message as it is finally laid out.
    const int y = std::max(15, top + In.Message.cy / 2 - 20);
    L.Icon = {10, y, 50, y + 40};
  }
  // The width must hold both the message's right edge and the button group, plus 60 of margins;
  // the height is the message, the button band and 60 of margins.
  const int right = L.Message.X + In.Message.cx;
  L.ClientHeight = 60 + L.ButtonHeight + In.Message.cy;
  L.ClientWidth = 60 + std::max(right, group);
  if (In.CheckBoxWidth > 0) {
    const int w = In.CheckBoxWidth;
    // Two widenings: first the client must be wider than the check box; then the area left of the
    // buttons (width - group - 40) must hold the box plus 5, else the width becomes exactly 40 +
    // box + group.
    if (L.ClientWidth < w) L.ClientWidth = 30 + w;
    if (L.ClientWidth - group - 40 < 5 + w) L.ClientWidth = 40 + w + group;
    // With a check box the buttons move to the right, 8 from the edge, leaving the left of the bar
    // to the box; otherwise they are centred.
    L.ButtonsLeft = L.ClientWidth - group - 8;
  } else {
    L.ButtonsLeft = (L.ClientWidth - group) / 2;
  }
  // Centres the buttons vertically in the bottom bar, one pixel lower than exact centring.
  L.ButtonsTop = (L.BarHeight - L.ButtonHeight) / 2 + 1;
  return L;
}

// ---- the dialog form -----------------------------------------------------------------------

TKwSkinMessageForm::TKwSkinMessageForm(TComponent* AOwner, int X, int Y) : TForm(AOwner) {
  SetKeyPreview(true);
  SetBorderIcons({});
  SetBorderStyle(bsDialog);
  GetFont()->SetSize(9);
  // Any X below -9999 asks for a centred dialog; the overloads without a position pass -100000.
  // Otherwise X and Y place the dialog and keep its current size.
  if (X < -9999) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetBounds(X, Y, GetWidth(), GetHeight());
  }
  // The frame: the application's look, square corners, never written back to that look.
  FKwSkinForm = new TKwSkinForm(this);
  FKwSkinForm->SetTag(99999);
  FKwSkinForm->SetActiveGradient(false);
  FKwSkinForm->SetRoundWindow(false);
  TKwFormSkinRes* g = gKwFormStyle();
  FKwSkinForm->SetColor(g->GetColor());
  FKwSkinForm->SetCustomPicture(g->GetCustomPicture());
  FKwSkinForm->SetFramWidth(g->GetFramWidth());
  FKwSkinForm->SetHitTestWidth(g->GetHitTestWidth());
  FKwSkinForm->SetStyle(g->GetStyle());
  FKwSkinForm->SetTitlerColor(g->GetTitlerColor());
  FKwSkinForm->GetOptions()->SetMinimizeToTaskbar(false);

  FCloseNCButton = new TKwSkinSystemButton(this);
  FCloseNCButton->GetPos()->SetUseDefault(false);
  FCloseNCButton->SetCloseImage("KwSkinTips_close");
  FCloseNCButton->GetPos()->SetAlign(caRight);
  FCloseNCButton->GetPos()->SetXValue(22);
  FCloseNCButton->GetPos()->SetYValue(4);

  FCaption = new TKwSkinNCLabel(this);
  FCaption->GetFont()->SetSize(9);
  FCaption->GetFont()->SetStyle({fsBold});
  FCaption->GetFont()->SetColor(clWhite);
  FCaption->SetEllipsisPosition(epEndEllipsis);

  FBottomPanel = new TKwSkinPanel(this);
  FBottomPanel->SetParent(this);
  FBottomPanel->SetAlign(alBottom);
  FBottomPanel->SetHeight(35);
  FBottomPanel->SetDoubleBorder(false);
  if (lMB_HideLine) {
    FBottomPanel->SetAlpha(0);
    FBottomPanel->SetBorderSides({});
  } else {
    FBottomPanel->SetBorderSides({sdTop});
  }

  FMsg = new TKwSkinLabel(this);
  FMsg->SetParent(this);
  FMsg->SetWordWap(true);

  if (lMB_MessageFont) FMsg->SetFont(lMB_MessageFont);
  if (lMB_MessageLight) FMsg->SetLight(lMB_MessageLight);
  if (lMB_CaptionFont) FCaption->SetFont(lMB_CaptionFont);
  if (lMB_CaptionLight) FCaption->SetLight(lMB_CaptionLight);
  // A style component's form settings, when one exists, override the application look copied
  // above.
  if (TKwFormSkinRes* s = lMB_Form) {
    FKwSkinForm->SetActiveGradient(s->GetActiveGradient());
    FKwSkinForm->SetDoubleFrame(s->GetDoubleFrame());
    FKwSkinForm->SetFillStyle(s->GetFillStyle());
    FKwSkinForm->SetFlatFrame(s->GetFlatFrame());
    FKwSkinForm->SetRoundWindow(s->GetRoundWindow());
    FKwSkinForm->SetTitleHeight(s->GetTitleHeight());
    FKwSkinForm->SetTitlerColor(s->GetTitlerColor());
    FKwSkinForm->SetColor(s->GetColor());
    FKwSkinForm->SetFramWidth(s->GetFramWidth());
    FKwSkinForm->SetHitTestWidth(s->GetHitTestWidth());
    FKwSkinForm->SetGradientHeight(s->GetGradientHeight());
    FKwSkinForm->SetStyle(s->GetStyle());
    FKwSkinForm->SetCustomPicture(s->GetCustomPicture());
  }
}

TKwSkinMessageForm::~TKwSkinMessageForm() = default;

void TKwSkinMessageForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_TOPMOST;
}

// CM_DIALOGKEY carries Enter and Escape before the form's default dialog-key handling; a Result of
// 1 marks the key as handled, so no other control acts on it.
void TKwSkinMessageForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGKEY) {
    WORD key = static_cast<WORD>(Message.WParam);
    const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(Message.LParam));
    if ((key == VK_RETURN || key == VK_ESCAPE) && AnswerKey(key, shift)) {
      Message.Result = 1;
      return;
    }
  }
  TForm::Dispatch(Message);
  // The frame is painted as soon as the dialog shows.
  if (Message.Msg == CM_SHOWINGCHANGED && HandleAllocated() && GetShowing()) SendMessage(GetHandle(), WM_NCPAINT, 0, 0);
}

// The base KeyDown runs first; Ctrl+C then copies caption and message, joined by CR LF, and
// returns so the Enter/Escape handling below does not run. When the clipboard cannot be opened
// nothing is copied.
void TKwSkinMessageForm::KeyDown(WORD& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == 'C' && Shift.Contains(ssCtrl)) {
    if (OpenClipboard(GetHandle())) {
      EmptyClipboard();
      SetClipboardText(FCaption->GetCaption() + "\r\n" + FMsg->GetCaption());
      CloseClipboard();
    }
    return;
  }
  // Zeroing Key stops the answered key from being processed any further.
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && AnswerKey(Key, Shift)) Key = 0;
}

bool TKwSkinMessageForm::AnswerKey(WORD Key, TShiftState Shift) {
  // Enter answers with the default button, Escape with the cancel button; without a cancel
  // button Escape does nothing.
  if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
  // Prepare marks at most one button default and one cancel, so the loop finds that button or
  // none; Ctrl or Alt with the key is never answered.
  TKwSkinButton* pick = nullptr;
  for (TKwSkinButton* b : FButtons)
    if (Key == VK_ESCAPE ? b->GetCancel() : b->GetDefault()) pick = b;
  if (!pick) return false;
  // Setting the modal result ends ShowModal with the chosen button's result.
  SetModalResult(pick->GetModalResult());
  return true;
}

void TKwSkinMessageForm::Prepare(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                                 TKwMsgBoxButtons Buttons, bool AShowAgainFlag, bool AShowAgainFlagValue) {
  // Turns a designed length into the dialog's current pixels.
  auto S = [this](int V) { return GetDPIScaledPixels(this, V); };
  const TKwMsgBoxChoice choice = KwMessageBoxChoice(Buttons);
  FCaption->SetCaption(ACaption);
  FMsg->SetCaption(AMsg);

  // The message's size, each line break (LF or CR LF) starting a line.
  TFont font;
  CopyFont(FMsg->GetFont(), &font);
  SetDPIScaledFont(this, &font);
  TRect ext{0, 0, 0, 0};
  // DT_CALCRECT only measures into ext, drawing nothing; DT_NOPREFIX keeps an ampersand in the
  // message literal. The font is DPI-scaled, so ext is in the dialog's pixels.
  CanvasDrawText(nullptr, font, AMsg, ext, DT_CALCRECT | DT_NOPREFIX, 0, std::nullopt);
  TKwMsgBoxLayoutIn in;
  // Back to 96 pixels per inch: the layout works in designed lengths.
  in.Message = TSize{MulDiv(ext.Width(), 96, GetCurrentPPI()) + 1, MulDiv(ext.Height(), 96, GetCurrentPPI()) + 1};
  // Any CR or LF counts as a line break, which moves the message up to the icon's top.
  in.MultiLine = AMsg.find_first_of("\r\n") != std::string::npos;
  // An icon is shown only when AIcon is not biNone and its IconIDs entry has text; the same index
  // then names the panel's background image.
  in.Icon = AIcon != biNone && *IconIDs[AIcon];
  in.ButtonCount = static_cast<int>(choice.Buttons.size());
  if (AShowAgainFlag) {
    TFont cf;
    CopyFont(GetFont(), &cf);
    // The text width plus 30 for the box and its gap, measured with a copy of the dialog font.
    in.CheckBoxWidth = CanvasTextExtent(cf, GetAgainFlagCaption()).cx + 30;
  }
  const TKwMsgBoxLayout L = KwMessageBoxLayout(in);

  if (in.Icon) {
    FIconPanel = new TKwSkinPanel(this);
    FIconPanel->SetParent(this);
    FIconPanel->SetAlpha(0);
    FIconPanel->SetBorderSides({});
    FIconPanel->SetBackgroundImage(IconIDs[AIcon]);
    FIconPanel->SetBounds(S(L.Icon.Left), S(L.Icon.Top), S(40), S(40));
  }
  // The window exists first, so that the client size is measured inside the skinned frame,
  // whose title band grows with the pixels per inch.
  HandleNeeded();
  FMsg->SetAutoSize(false);
  // The message keeps its measured size in real pixels (plus 2), while its position is scaled from
  // designed lengths.
  FMsg->SetBounds(S(L.Message.X), S(L.Message.Y), ext.Width() + 2, ext.Height() + 2);
  SetClientWidth(S(L.ClientWidth));
  SetClientHeight(S(L.ClientHeight));
  FBottomPanel->SetHeight(S(L.BarHeight));

  if (AShowAgainFlag) {
    FCheckBox = new TKwSkinCheckBox(this);
    FCheckBox->SetParent(FBottomPanel);
    // The check box joins the dialog's pixels per inch before its font is scaled, so the font is
    // not scaled twice.
    if (FCheckBox->GetCurrentPPI() != GetCurrentPPI()) FCheckBox->ScaleControlsForDpi(GetCurrentPPI());
    FCheckBox->SetChecked(AShowAgainFlagValue);
    SetDPIScaledFont(this, FCheckBox->GetFont());
    FCheckBox->SetCaption(GetAgainFlagCaption());
    const int h = S(20);
    // Sits 5 in from the left of the bar and is centred in its height.
    FCheckBox->SetBounds(S(5), (S(L.BarHeight) - h) / 2, S(in.CheckBoxWidth), h);
  }
  // Gives the title the client width less the label's offset, the close button's offset and 5,
  // never below zero, so a long caption ends in an ellipsis before the close button.
  FCaption->SetMaxWidth(
      std::max(0, L.ClientWidth - FCaption->GetPos()->GetXValue() - FCloseNCButton->GetPos()->GetXValue() - 5));

  // x advances in designed lengths and each button's position is scaled on its own, so rounding
  // does not pile up along the row.
  int x = L.ButtonsLeft;
  for (TKwMsgBoxButton b : choice.Buttons) {
    auto* btn = new TKwSkinButton(this);
    btn->SetParent(FBottomPanel);
    // Made after the dialog took its pixels per inch: the button joins them before its fonts do.
    if (btn->GetCurrentPPI() != GetCurrentPPI()) btn->ScaleControlsForDpi(GetCurrentPPI());
    if (lMB_ButtonPictures) btn->SetPictures(lMB_ButtonPictures);
    if (lMB_ButtonFont) btn->SetFont(lMB_ButtonFont);
    if (lMB_ButtonHotFont) btn->SetHotFont(lMB_ButtonHotFont);
    SetDPIScaledFont(this, btn->GetFont());
    SetDPIScaledFont(this, btn->GetHotFont());
    btn->SetCaption(GetButtonCaption(b));
    // The result ShowModal returns when this button is pressed or answered by its key.
    btn->SetModalResult(ModalResults[b]);
    btn->SetDefault(b == choice.Default);
    btn->SetCancel(b == choice.Cancel);
    // The tag keeps the button's enum value for code that receives the dialog, such as the show
    // hook.
    btn->SetTag(b);
    // The keys answer for the buttons (Enter the default, Escape the cancel button), so no
    // button takes the focus and with it the keys.
    btn->SetCanFocused(false);
    btn->SetBounds(S(x), S(L.ButtonsTop), S(L.ButtonWidth), S(L.ButtonHeight));
    FButtons.push_back(btn);
    x += L.ButtonWidth + L.ButtonSpacing;
    if (b == choice.Default) FDefaultButton = btn;
  }
}

// ---- KwMessageBox --------------------------------------------------------------------------

std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons, bool AShowAgainFlag, bool& AShowAgainFlagValue, std::int32_t PosX,
                          std::int32_t PosY) {
  // The dialog is freed when KwMessageBox returns, after the check box has been read.
  std::unique_ptr<TKwSkinMessageForm> dlg(TKwSkinMessageForm::CreateEx(GetApplication(), PosX, PosY));
  // In high-DPI mode the dialog takes the pixels per inch of the active form, else of the main
  // form, else of the screen, so it matches the monitor the user works on.
  if (AppIsHighDPIMode()) {
    // The pixels per inch of the form the user works in, else the main form's.
    TCustomForm* from = GetScreen()->GetActiveForm();
    if (!from) from = GetApplication()->GetMainForm();
    const int ppi = from ? from->GetCurrentPPI() : GetScreen()->GetPixelsPerInch();
    if (ppi != dlg->GetCurrentPPI()) dlg->ScaleControlsForDpi(ppi);
  }
  dlg->Prepare(ACaption, AMsg, AIcon, Buttons, AShowAgainFlag, AShowAgainFlagValue);
  // Stay-on-top is set after Prepare has laid the dialog out.
  dlg->SetFormStyle(fsStayOnTop);

  // The hook sees the dialog fully built but not yet shown, so it can change it before ShowModal.
  if (const TKwMessageBoxShowHook& hook = ShowHook()) hook(dlg.get());
  const TModalResult result = dlg->ShowModal();
  // AShowAgainFlagValue is written back only when the check box was shown; otherwise the caller's
  // value is left unchanged.
  if (AShowAgainFlag && dlg->GetCheckBox()) AShowAgainFlagValue = dlg->GetCheckBox()->GetChecked();
  return result;
}

std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons, bool AShowAgainFlag, bool& AShowAgainFlagValue) {
  // -100000 lies below the -9999 threshold, so the dialog is centred on the screen.
  return KwMessageBox(ACaption, AMsg, AIcon, Buttons, AShowAgainFlag, AShowAgainFlagValue, -100000, -100000);
}

std::int32_t KwMessageBox(const std::string& ACaption, const std::string& AMsg, TKwMsgBoxIcon AIcon,
                          TKwMsgBoxButtons Buttons) {
  // The flag is not shown, so this value is never read back.
  bool unused = false;
  return KwMessageBox(ACaption, AMsg, AIcon, Buttons, false, unused, -100000, -100000);
}

// ---- the style component -------------------------------------------------------------------

TKwSkinMessageBoxStyle::TKwSkinMessageBoxStyle(TComponent* AOwner)
    : TComponent(AOwner),
      FCaptionFont(std::make_unique<TFont>()),
      FCaptionLight(std::make_unique<TKwLightClass>()),
      FMessageFont(std::make_unique<TFont>()),
      FMessageLight(std::make_unique<TKwLightClass>()),
      FForm(std::make_unique<TKwFormSkinRes>(nullptr)),
      FButtonPictures(std::make_unique<TPngPictures>(this)),
      FButtonFont(std::make_unique<TFont>()),
      FButtonHotFont(std::make_unique<TFont>()) {
  // The button image strip holds five frames; the first four are mapped to the normal, hot,
  // pressed and disabled states.
  FButtonPictures->SetCount(5);
  FButtonPictures->SetNormal(0);
  FButtonPictures->SetHot(1);
  FButtonPictures->SetPressed(2);
  FButtonPictures->SetDisable(3);
  FButtonPictures->SetImage("KwSkinButton");
  FButtonPictures->SetActive(true);
  FCaptionFont->SetSize(9);
  FCaptionFont->SetStyle({fsBold});
  FButtonFont->SetSize(9);
  FButtonHotFont->SetSize(9);
  // Starts from the built-in captions and writes them into the globals too, so the texts always
  // hold the values of this style.
  for (int b = mbOK; b <= mbIgnore; ++b) SetDefineText(TKwMsgBoxButton(b), DefaultButtonCaptions[b]);
  SetDefineDonotShowAgainText(DefaultDonotShowAgainCaption);
  // The last style made configures every message box.
  lMB_MessageFont = FMessageFont.get();
  lMB_MessageLight = FMessageLight.get();
  lMB_CaptionFont = FCaptionFont.get();
  lMB_ButtonFont = FButtonFont.get();
  lMB_ButtonHotFont = FButtonHotFont.get();
  lMB_CaptionLight = FCaptionLight.get();
  lMB_Form = FForm.get();
  lMB_ButtonPictures = FButtonPictures.get();
  // HideLine is copied by value; SetHideLine keeps the global in step afterwards.
  lMB_HideLine = FHideLine;
}

TKwSkinMessageBoxStyle::~TKwSkinMessageBoxStyle() {
  // Message boxes after this one fall back to the defaults.
  auto drop = [](auto*& Var, const auto* Mine) {
    // A global is cleared only while it still points to this style's object, so the settings of a
    // style constructed later survive. The caption texts and HideLine are values and stay as last
    // set.
    if (Var == Mine) Var = nullptr;
  };
  drop(lMB_MessageFont, FMessageFont.get());
  drop(lMB_MessageLight, FMessageLight.get());
  drop(lMB_CaptionFont, FCaptionFont.get());
  drop(lMB_ButtonFont, FButtonFont.get());
  drop(lMB_ButtonHotFont, FButtonHotFont.get());
  drop(lMB_CaptionLight, FCaptionLight.get());
  drop(lMB_Form, FForm.get());
  drop(lMB_ButtonPictures, FButtonPictures.get());
}

void TKwSkinMessageBoxStyle::SetButtonPictures(TPngPictures* Value) {
  // Each setter copies into the owned object rather than storing the pointer; null or the owned
  // object itself is ignored. The global already points to the owned object, so later message
  // boxes see the change.
  if (Value && Value != FButtonPictures.get()) FButtonPictures->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetForm(TKwFormSkinRes* Value) {
  if (Value && Value != FForm.get()) FForm->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetMessageFont(TFont* Value) {
  if (Value && Value != FMessageFont.get()) FMessageFont->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetMessageLight(TKwLightClass* Value) {
  if (Value && Value != FMessageLight.get()) FMessageLight->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetHideLine(bool Value) {
  // Read by each dialog's constructor, so it affects message boxes built after the call.
  FHideLine = Value;
  lMB_HideLine = Value;
}
void TKwSkinMessageBoxStyle::SetCaptionFont(TFont* Value) {
  if (Value && Value != FCaptionFont.get()) FCaptionFont->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetButtonFont(TFont* Value) {
  if (Value && Value != FButtonFont.get()) FButtonFont->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetButtonHotFont(TFont* Value) {
  if (Value && Value != FButtonHotFont.get()) FButtonHotFont->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetCaptionLight(TKwLightClass* Value) {
  if (Value && Value != FCaptionLight.get()) FCaptionLight->Assign(Value);
}
void TKwSkinMessageBoxStyle::SetDefineText(TKwMsgBoxButton Button, const std::string& Value) {
  // The component's copy and the global are written together; an empty value makes later dialogs
  // use the built-in caption.
  FDefineTexts[Button] = Value;
  DefineText(Button) = Value;
}
void TKwSkinMessageBoxStyle::SetDefineDonotShowAgainText(const std::string& Value) {
  FDefineDonotShowAgainText = Value;
  lMB_DefineDonotShowAgainText = Value;
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinMessageBoxStyle, TComponent) {
  using P = TKwSkinMessageBoxStyle;
  // Publishes the style's settings by name, with the getter and setter used to read and write each
  // one.
  Property("ButtonPictures", &P::GetButtonPictures, &P::SetButtonPictures);
  Property("Form", &P::GetForm, &P::SetForm);
  Property("MessageFont", &P::GetMessageFont, &P::SetMessageFont);
  Property("MessageLight", &P::GetMessageLight, &P::SetMessageLight);
  Property("HideLine", &P::GetHideLine, &P::SetHideLine).Default(false);
  Property("CaptionFont", &P::GetCaptionFont, &P::SetCaptionFont);
  Property("ButtonFont", &P::GetButtonFont, &P::SetButtonFont);
  Property("ButtonHotFont", &P::GetButtonHotFont, &P::SetButtonHotFont);
  Property("CaptionLight", &P::GetCaptionLight, &P::SetCaptionLight);
  // The declared default is an empty text, which at display time means the built-in caption.
  Property("DefineYesButtonText", &P::GetDefineYesButtonText, &P::SetDefineYesButtonText).Default("");
  Property("DefineNoButtonText", &P::GetDefineNoButtonText, &P::SetDefineNoButtonText).Default("");
  Property("DefineOKButtonText", &P::GetDefineOKButtonText, &P::SetDefineOKButtonText).Default("");
  Property("DefineCancelButtonText", &P::GetDefineCancelButtonText, &P::SetDefineCancelButtonText).Default("");
  Property("DefineAbortButtonText", &P::GetDefineAbortButtonText, &P::SetDefineAbortButtonText).Default("");
  Property("DefineRetryButtonText", &P::GetDefineRetryButtonText, &P::SetDefineRetryButtonText).Default("");
  Property("DefineIgnoreButtonText", &P::GetDefineIgnoreButtonText, &P::SetDefineIgnoreButtonText).Default("");
  // Same rule for the check box caption: empty falls back to the built-in text in
  // GetAgainFlagCaption.
  Property("DefineDonotShowAgainText", &P::GetDefineDonotShowAgainText, &P::SetDefineDonotShowAgainText).Default("");
}

}  // namespace kw
