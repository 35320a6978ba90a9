/*
 * Builds, places, times and frees the notification windows. Popup measures the text in TextFont
 * scaled to the main form's pixels per inch, takes a size and a place from the open windows in
 * FList, then creates a TKwSkinPopupForm with its title band, optional icon panel, label and
 * optional button, and shows it without activating it. Each window runs a 100 ms countdown timer
 * and, with animation, a 10 ms fade timer; when the pause runs out it fades out and closes. Its
 * close handler frees it and moves it from FList to FClosed, and Notification drops it from both
 * lists once it is gone.
 */
#include "src/popups/uKwSkinPopupMessage.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinDriver.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/forms/uKwSkinNCCtrlBase.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

constexpr UINT kCountdownMs = 100;
// Each fade step moves the alpha by CST_BlendValueThick (10): a fade-in goes 0, 10, … 250, then
// 255, which takes 26 ticks, about 260 ms.
constexpr UINT kAnimateMs = 10;
constexpr int kOwnTag = 99999;

// Without an installed system this is always 0, so the elapsed time stays 0 and a nonzero
// ClosePause never runs out.
std::uint64_t MonotonicMs() { return WinSysInstalled() ? WinSys().GetDriver()->Now() : 0; }

}  // namespace

// The notification's caption in its title band: one line, ending in an ellipsis where it
// would run under the close button. The band stays a place to drag the window by.
class TKwPopupCaption : public TKwSkinNCCtrlBase {
 public:
  explicit TKwPopupCaption(TComponent* AOwner) : TKwSkinNCCtrlBase(AOwner), FFont(std::make_unique<TFont>()) {
    GetPos()->SetAlign(caLeft);
    GetPos()->SetXValue(8);
    GetPos()->SetYValue(0);
  }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value) {
    FCaption = Value;
    Invalidate();
  }
  TFont* GetFont() const { return FFont.get(); }
  void Paint(TBitmap32* Canvas) override {
    TKwSkinNCCtrlBase::Paint(Canvas);
    TCustomForm* f = GetForm();
    if (!Canvas || !f || FCaption.empty()) return;
    // The band's height comes from the parent skin form, or is CST_TitleHeight (27) without one,
    // scaled to the form's pixels per inch.
    const int title = GetDPIScaledPixels(f, GetParentObject() ? GetParentObject()->GetTitleHeight() : CST_TitleHeight);
    const int x = GetPos()->GetX();
    // Keeps clear of the close button at the right end of the band.
    const int right = f->GetWidth() - GetDPIScaledPixels(f, 30);
    // std::max keeps the rectangle from turning inside out: on a form only 30 px wide, right is 0
    // and the rectangle is empty, so nothing is drawn.
    TRect r{x, 0, std::max(x, right), title};
    CanvasDrawText(Canvas, *FFont, FCaption, r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                   Color32(ColorToRGB(FFont->GetColor())), std::nullopt);
  }

 private:
  std::string FCaption;
  std::unique_ptr<TFont> FFont;
};

// ---- TMsgButton -------------------------------------------------------------------------------

TMsgButton::TMsgButton()
    : FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()),
      FPictures(std::make_unique<TPngPictures>()) {
  // The button picture is a strip of five frames; the first four are used as normal, hot, pressed
  // and disabled, and the fifth gets no state here.
  FPictures->SetImage("KwSkinButton");
  FPictures->SetCount(5);
  FPictures->SetNormal(0);
  FPictures->SetHot(1);
  FPictures->SetPressed(2);
  FPictures->SetDisable(3);
  FPictures->SetActive(true);
}

TMsgButton::~TMsgButton() = default;

// Copies every setting of another TMsgButton; any other source goes to TPersistent::Assign.
void TMsgButton::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TMsgButton*>(Source)) {
    FVisible = s->FVisible;
    FFont->Assign(s->FFont.get());
    FHotFont->Assign(s->FHotFont.get());
    FCaption = s->FCaption;
    FPictures->Assign(s->FPictures.get());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TKwSkinPopupForm -------------------------------------------------------------------------

TKwSkinPopupForm::TKwSkinPopupForm(TComponent* AOwner, bool ActiveAnimate, int ClosePause, int X, int Y)
    : TForm(AOwner), FClosePause(ClosePause), FActiveAnimate(ActiveAnimate) {
  SetKeyPreview(true);
  SetBorderIcons(TBorderIcons{});
  SetBorderStyle(bsDialog);
  GetFont()->SetSize(9);
  SetFormStyle(fsStayOnTop);
  // The value -9999 and anything above it counts as a real position.
  if (X < -9999) {
    SetPosition(poScreenCenter);
  } else {
    SetLeft(X);
    SetTop(Y);
  }
  // The fade-in starts from alpha 0 with its timer already running; Popup switches alpha blending
  // on only once the handle exists.
  if (FActiveAnimate) {
    FAlpha = 0;
    FAnimate.reset(new TTimer(nullptr));
    FAnimate->SetInterval(kAnimateMs);
    FAnimate->SetOnTimer([this](TObject*) { AnimateTick(); });
    FAnimate->SetEnabled(true);  // fades in at once
  }
  FTimer.reset(new TTimer(nullptr));
  FTimer->SetInterval(kCountdownMs);
  FTimer->SetOnTimer([this](TObject*) { CountdownTick(); });
  // The countdown is armed only for a nonzero pause; Popup enables its timer after showing the
  // window.
  FCountdown = FClosePause != 0;
  FPopupTime = MonotonicMs();

  FKwSkinForm = new TKwSkinForm(this);
  FKwSkinForm->SetTag(kOwnTag);
  FKwSkinForm->SetActiveGradient(false);
  FKwSkinForm->SetRoundWindow(false);
  FKwSkinForm->SetDoubleFrame(false);
  FKwSkinForm->SetEraseBackGround(true);
  FKwSkinForm->SetTitleHeight(CST_TitleHeight);
  FCloseNCButton = new TKwSkinSystemButton(this);
  FCloseNCButton->SetCloseImage("KwSkinTips_close");
  FCloseNCButton->GetPos()->SetUseDefault(false);
  FCloseNCButton->GetPos()->SetAlign(caRight);
  FCloseNCButton->GetPos()->SetXValue(22);
  FCloseNCButton->GetPos()->SetYValue(4);
  FCaption = new TKwPopupCaption(this);
  FMsg = new TKwSkinLabel(this);
  FMsg->SetParent(this);
}

// Stops both timers so that no tick runs on a window being destroyed.
TKwSkinPopupForm::~TKwSkinPopupForm() {
  if (FAnimate) FAnimate->SetEnabled(false);
  FTimer->SetEnabled(false);
}

void TKwSkinPopupForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // A bare popup window with no system frame; the skin form draws the title band. As a tool window
  // it stays off the taskbar, and with no owner window it does not follow another form when that
  // form is minimised.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WindowClassStyle &= ~CS_DROPSHADOW;
  Params.WndParent = nullptr;
}

// Keeps FAlpha in step with the window's blend value, because every fade step is computed from
// FAlpha.
void TKwSkinPopupForm::SetWindowAlpha(BYTE Value) {
  FAlpha = Value;
  SetAlphaBlendValue(Value);
}

bool TKwSkinPopupForm::PointerInside() const {
  // A window with no handle or hidden never counts as hovered. The test uses the whole window
  // rectangle, title band included.
  if (!HandleAllocated() || !IsWindowVisible(const_cast<TKwSkinPopupForm*>(this)->GetHandle())) return false;
  POINT p{};
  if (!GetCursorPos(p)) return false;
  RECT r{};
  GetWindowRect(const_cast<TKwSkinPopupForm*>(this)->GetHandle(), r);
  return TRect(r).Contains(TPoint(p.X, p.Y));
}

void TKwSkinPopupForm::AnimateTick() {
  // Fading out: 255, 245, … 15, 5, then 0 with the timer stopped and Close called, on the 26th
  // tick.
  if (FBlendHide) {
    if (FAlpha <= CST_BlendValueThick) {
      SetWindowAlpha(0);
      FAnimate->SetEnabled(false);
      Close();
      return;
    }
    SetWindowAlpha(BYTE(FAlpha - CST_BlendValueThick));
  } else {
    if (FAlpha >= 255 - CST_BlendValueThick) {
      SetWindowAlpha(255);
      FAnimate->SetEnabled(false);
      return;
    }
    SetWindowAlpha(BYTE(FAlpha + CST_BlendValueThick));
  }
}

// Every 100 ms: the pointer over the window (its controls included) holds the countdown;
// the window rectangle is the test, so moving between the window's own controls never counts
// as leaving it.
void TKwSkinPopupForm::CountdownTick() {
  const bool inside = PointerInside();
  if (inside && !FHovered) MouseEntered();
  if (!inside && FHovered) MouseLeft();
  // Nothing counts down while hovered, after the countdown was stopped, or with a pause of 0.
  if (FHovered || !FCountdown || FClosePause == 0) return;
  // FPopupTime restarts whenever the pointer leaves. For example, with a pause of 5000 and the
  // pointer leaving at 12000 ms, the window closes at the first tick that reads 17000 or more.
  if (MonotonicMs() - FPopupTime >= std::uint64_t(FClosePause)) {
    FCountdown = false;
    StartClose();
  }
}

void TKwSkinPopupForm::StartClose() {
  // FClosing is set only by the close handler, so a window already closing is not closed or faded
  // a second time.
  if (FClosing) return;
  if (FActiveAnimate && FAnimate) {
    FBlendHide = true;
    FAnimate->SetEnabled(true);
  } else {
    Close();
  }
}

void TKwSkinPopupForm::MouseEntered() {
  FHovered = true;
  FCountdown = false;
  // Entering stops a fade-in or fade-out partway through and restores full opacity, so a window
  // that was fading out stays open.
  if (FActiveAnimate && FAnimate) {
    FAnimate->SetEnabled(false);
    FBlendHide = false;
    SetWindowAlpha(255);
  }
}

void TKwSkinPopupForm::MouseLeft() {
  FHovered = false;
  FPopupTime = MonotonicMs();
  // Leaving restarts the full pause rather than resuming the time that was left.
  FCountdown = FClosePause != 0;
}

void TKwSkinPopupForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_MOUSEMOVE:
    case CM_MOUSEENTER:
      // Hovering holds the countdown at once; the 100 ms check notices the leaving.
      if (!FHovered) MouseEntered();
      break;
    case CM_SHOWINGCHANGED:
      // Once the show state has changed, the non-client area is repainted so the skinned title
      // band and close button appear.
      TForm::Dispatch(M);
      if (HandleAllocated()) SendMessage(GetHandle(), WM_NCPAINT, 1, 0);
      return;
    default: break;
  }
  TForm::Dispatch(M);
}

// ---- TKwSkinPopupMessage ----------------------------------------------------------------------

TKwSkinPopupMessage::TKwSkinPopupMessage(TComponent* AOwner)
    : TComponent(AOwner),
      FTextFont(std::make_unique<TFont>()),
      FTitleFont(std::make_unique<TFont>()),
      FButton(std::make_unique<TMsgButton>()) {}

TKwSkinPopupMessage::~TKwSkinPopupMessage() {
  // Open and closed-but-not-yet-freed windows go with the component.
  for (auto* list : {&FList, &FClosed})
    while (!list->empty()) {
      TKwSkinPopupForm* f = list->back();
      list->pop_back();
      // Clearing OnClose keeps the close handler from calling Forget on lists being emptied.
      // Dropping the free notification keeps Notification from running for a window that has
      // already left its list.
      f->SetOnClose(nullptr);
      f->RemoveFreeNotification(this);
      delete f;
    }
}

void TKwSkinPopupMessage::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Drops a destroyed window from both lists; when it is in neither, this changes nothing.
  std::erase(FList, AComponent);
  std::erase(FClosed, AComponent);
}

void TKwSkinPopupMessage::CloseAll() {
  // From the last; each leaves the list as it closes and is freed after its messages.
  while (!FList.empty()) {
    TKwSkinPopupForm* f = FList.back();
    f->Close();
    // Close normally removes the window through Forget. Popping it anyway when it is still last
    // guarantees the loop ends even if a window stays open.
    if (!FList.empty() && FList.back() == f) FList.pop_back();
  }
}

void TKwSkinPopupMessage::Forget(TKwSkinPopupForm* F) {
  auto it = std::find(FList.begin(), FList.end(), F);
  // Windows not in FList are ignored, so a second call for the same window changes nothing.
  if (it == FList.end()) return;
  FList.erase(it);
  FClosed.push_back(F);  // freed by its own release message, or with the component
}

// Sizes are computed for the main form. Without an application or a main form this is nil, and the
// fonts then keep their unscaled sizes.
TControl* TKwSkinPopupMessage::ScaleRef() const {
  TApplication* app = GetApplication();
  return app ? app->GetMainForm() : nullptr;
}

int TKwSkinPopupMessage::GetMsgHeight(const std::string& Text, int MaxWidth) const {
  TFont f;
  CopyFont(FTextFont.get(), &f);
  if (TControl* ref = ScaleRef()) SetDPIScaledFont(ref, &f);
  // Measures a copy of the font with DT_CALCRECT. A width of 0 or less is raised to 1, so the
  // result stays defined.
  TRect r{0, 0, std::max(1, MaxWidth), 0};
  CanvasDrawText(nullptr, f, Text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, 0, std::nullopt);
  return r.Height();
}

TKwSkinPopupForm* TKwSkinPopupMessage::Popup(const std::string& ACaption, const std::string& AText,
                                             TKwMessageIcon AIcon, const std::string& AID, int OrgX, int OrgY) {
  TControl* ref = ScaleRef();
  auto S = [&](int V) { return GetDPIScaledPixels(ref, V); };
  const int W = S(FWidth);
  // 1. The icon.
  const TKwResID iconId = AIcon == miSuccess       ? FIcon_Success
                          : AIcon == miFailue      ? FIcon_Failue
                          : AIcon == miInformation ? FIcon_Information
                                                   : TKwResID();
  // Without an icon, or with an empty resource ID, there is no icon, no offsets and no icon panel.
  TBitmap32* icon = iconId.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(iconId, true);
  const int iw = icon ? icon->GetWidth() : 0, ih = icon ? icon->GetHeight() : 0;
  const int px = icon ? S(10) : 0, py = icon ? S(20) : 0;
  // 2. The text.
  const int maxWidth = W - (iw + px + 2 * S(FTextOffsetX));
  const int th = GetMsgHeight(AText, maxWidth);
  // 3. The height grows with the text without a jump: short texts get the minimum body,
  //    longer ones their own height plus the margins.
  const int content = std::max(ih, th);
  // With the defaults the minimum is 100 + 20 + 27 = 147. Content of 40 gives max(40 + 67, 147) =
  // 147, and content of 100 gives 167; the two terms meet at 80, so the height has no step.
  int H = std::max(content + S(FTextOffsetY + 47), S(FMinHeight + FTextOffsetY + CST_TitleHeight));
  // The bottom bar for the push button adds 35 scaled pixels.
  if (FButton->GetVisible()) H += S(35);
  // 4. The place.
  const TRect WA = GetScreen() ? GetScreen()->GetWorkAreaRect() : TRect{0, 0, 1024, 768};
  int x, y;
  // A given origin closes every open notification first. The new one sits with its bottom 1 px
  // above OrgY, moved left until it fits inside the work area, and then 1 px further left.
  if (OrgX > 0) {
    CloseAll();
    x = std::min(OrgX, WA.Right - W);
    y = OrgY - H - 1;
    x = x - 1;
  } else if (FList.empty()) {
    // The first window goes in the bottom-right corner of the work area, 1 px in from both edges.
    x = WA.Right - W - 1;
    y = WA.Bottom - H - 1;
  } else {
    TKwSkinPopupForm* L = FList.back();
    x = L->GetLeft();
    y = L->GetTop() - H - 1;
    // When the stack would go past the top, a new column starts at the bottom: directly left of
    // the last window with AutoAlign, otherwise back in the bottom-right corner.
    if (y < WA.Top) {
      x = FAutoAlign ? L->GetLeft() - W - 1 : WA.Right - W - 1;
      y = WA.Bottom - H - 1;
    }
  }
  // 5. The window.
  auto* F = new TKwSkinPopupForm(nullptr, FActiveAnimate, FClosePause, x, y);
  // The window and what it holds take the pixels per inch its sizes were computed at.
  if (ref && F->GetCurrentPPI() != ref->GetCurrentPPI()) F->ScaleControlsForDpi(ref->GetCurrentPPI());
  F->SetID(AID);
  F->SetBounds(x, y, W, H);
  // Clicks on the window, its icon or its text all raise OnClick, with the clicked control as the
  // sender.
  auto clicked = [this](TObject* Sender) {
    if (FOnClick) FOnClick(Sender);
  };
  // 6. The icon panel.
  if (icon) {
    auto* p = new TKwSkinPanel(F);
    p->SetParent(F);
    p->SetBorderSides(TSides{});
    // The panel is drawn fully transparent and shows only the icon as its background picture.
    p->SetAlpha(0);
    p->SetBackgroundImage(iconId);
    p->SetBounds(px, py, iw, ih);
    p->SetOnClick(clicked);
    F->FIconPanel = p;
  }
  // 7. The title band.
  F->FKwSkinForm->SetTitlerColor(FTitileColor);
  F->FKwSkinForm->SetColor(FClientColor);
  CopyFont(FTitleFont.get(), F->FCaption->GetFont());
  if (ref) SetDPIScaledFont(ref, F->FCaption->GetFont());
  F->FCaption->SetCaption(ACaption);
  // 8. The text.
  TKwSkinLabel* m = F->FMsg;
  m->SetAutoSize(false);
  m->SetWordWap(true);
  m->GetLight()->SetActive(false);
  TFont tf;
  CopyFont(FTextFont.get(), &tf);
  if (ref) SetDPIScaledFont(ref, &tf);
  m->SetFont(&tf);
  m->SetBounds(iw + px + S(FTextOffsetX), S(FTextOffsetY), maxWidth, th);
  m->SetCaption(AText);
  m->SetOnClick(clicked);
  // 9. The push button.
  if (FButton->GetVisible()) {
    auto* b = new TKwSkinButton(F);
    b->SetParent(F);
    if (b->GetCurrentPPI() != F->GetCurrentPPI()) b->ScaleControlsForDpi(F->GetCurrentPPI());
    TFont bf;
    CopyFont(FButton->GetFont(), &bf);
    if (ref) SetDPIScaledFont(ref, &bf);
    b->SetFont(&bf);
    CopyFont(FButton->GetHotFont(), &bf);
    if (ref) SetDPIScaledFont(ref, &bf);
    b->SetHotFont(&bf);
    b->SetPictures(FButton->GetPictures());
    b->SetCaption(FButton->GetCaption());
    const int ch = F->GetClientHeight();
    // The button is centred 31 scaled pixels above the client bottom, and its bottom anchor holds
    // it there.
    b->SetBounds((F->GetClientWidth() - b->GetWidth()) / 2, ch - b->GetHeight() - S(31), b->GetWidth(), b->GetHeight());
    b->SetAnchors(TAnchors{akLeft, akBottom});
    // OnButtonClick runs before the window closes.
    b->SetOnClick([this, F](TObject* Sender) {
      if (FOnButtonClick) FOnButtonClick(Sender);
      F->Close();
    });
    F->FButton = b;
  }
  // 10. Show without taking the focus.
  F->SetOnClose([this, F](TObject*, TCloseAction& Action) {
    // The window frees itself after closing, and FClosing stops any further StartClose. Forget
    // runs before OnClose, so OpenCount inside the handler no longer counts this window.
    Action = caFree;
    F->FClosing = true;
    F->FTimer->SetEnabled(false);
    if (F->FAnimate) F->FAnimate->SetEnabled(false);
    Forget(F);
    if (FOnClose) FOnClose(F);
  });
  F->SetOnClick(clicked);
  // Lets Notification drop the window from FList or FClosed once it is freed.
  F->FreeNotification(this);
  // The handle must exist before alpha blending is set and before SetWindowPos.
  F->HandleNeeded();
  if (FActiveAnimate) {
    F->SetAlphaBlend(true);
    F->SetAlphaBlendValue(0);
  }
  // Shown topmost without activation, so the focus stays where it was.
  SetWindowPos(F->GetHandle(), HWND_TOPMOST, x, y, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  F->SetVisible(true);
  SendMessage(F->GetHandle(), WM_NCPAINT, 1, 0);
  // The countdown measures from FPopupTime, which the constructor set just before.
  F->FTimer->SetEnabled(true);
  FList.push_back(F);
  return F;
}

namespace {
// Registers the icon names in the order of their values.
[[maybe_unused]] const bool kIconEnum =
    RegisterEnum<TKwMessageIcon>("TKwMessageIcon", {"miSuccess", "miFailue", "miInformation", "miNone"});
}  // namespace

// The published defaults match the member initialisers: "OK" and hidden.
KW_PUBLISHED(TMsgButton, TPersistent) {
  using C = TMsgButton;
  Property("Caption", &C::GetCaption, &C::SetCaption).Default("OK");
  Property("Font", &C::GetFont, &C::SetFont);
  Property("HotFont", &C::GetHotFont, &C::SetHotFont);
  Property("Pictures", &C::GetPictures, &C::SetPictures);
  Property("Visible", &C::GetVisible, &C::SetVisible).Default(false);
}

// About is not stored. The other defaults repeat the members' initial values.
KW_PUBLISHED(TKwSkinPopupMessage, TComponent) {
  using C = TKwSkinPopupMessage;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("ActiveAnimate", &C::GetActiveAnimate, &C::SetActiveAnimate).Default(true);
  Property("ClosePause", &C::GetClosePause, &C::SetClosePause).Default(5000);
  Property("HeapUp", &C::GetHeapUp, &C::SetHeapUp).Default(true);
  Property("AutoAlign", &C::GetAutoAlign, &C::SetAutoAlign).Default(true);
  Property("MinHeight", &C::GetMinHeight, &C::SetMinHeight).Default(100);
  Property("Width", &C::GetWidth, &C::SetWidth).Default(228);
  ColorProperty("TitileColor", &C::GetTitileColor, &C::SetTitileColor).Default(16761926);
  Property("TitleFont", &C::GetTitleFont, &C::SetTitleFont);
  Property("TextFont", &C::GetTextFont, &C::SetTextFont);
  Property("TextOffsetX", &C::GetTextOffsetX, &C::SetTextOffsetX).Default(10);
  Property("TextOffsetY", &C::GetTextOffsetY, &C::SetTextOffsetY).Default(20);
  ColorProperty("ClientColor", &C::GetClientColor, &C::SetClientColor);
  Property("Icon_Success", &C::GetIcon_Success, &C::SetIcon_Success);
  Property("Icon_Failue", &C::GetIcon_Failue, &C::SetIcon_Failue);
  Property("Icon_Information", &C::GetIcon_Information, &C::SetIcon_Information);
  Property("Button", &C::GetButton, &C::SetButton);
  Event("OnButtonClick", &C::GetOnButtonClick, &C::SetOnButtonClick);
  Event("OnClose", &C::GetOnClose, &C::SetOnClose);
  Event("OnClick", &C::GetOnClick, &C::SetOnClick);
}

}  // namespace kw
