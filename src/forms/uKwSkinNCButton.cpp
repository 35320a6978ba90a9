// Sections: button | system button | registration.
#include "src/forms/uKwSkinNCButton.h"

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- button --------------------------------------------------------------------------------

TKwSkinCustomNCButton::TKwSkinCustomNCButton(TComponent* AOwner)
    : TKwSkinNCCtrlBase(AOwner),
      FPicture(std::make_unique<TPngPictures>(this)),
      FFont(std::make_unique<TFont>()),
      FHotFont(std::make_unique<TFont>()),
      FCaptionOffset(std::make_unique<TKwOffset>()) {
  // Font, hot-font and caption-offset changes only ask for a repaint, because Paint recomputes the
  // size from the text on every draw.
  FFont->SetOnChange([this](TObject*) { Invalidate(); });
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  FCaptionOffset->SetOnChanged([this](TObject*) { Invalidate(); });
  // The picture is active from the start so Paint draws strip frames. The change callback
  // dispatches DoPictureChanged virtually when it fires, so a system button's override handles
  // later changes.
  FPicture->SetActive(true);
  FPicture->SetPicturesChanged([this](TObject* S) { DoPictureChanged(S); });
}

TKwSkinCustomNCButton::~TKwSkinCustomNCButton() {
  // Only a hovered button can have hooked the cursor. Clearing the shared flag stops a later
  // MouseLeave from resetting a cursor that no button owns any more.
  if (gHookedCursor && FMouseEnter) gHookedCursor = false;
}

void TKwSkinCustomNCButton::SetState(TNCButtonState Value) {
  // Setting the same state again does nothing, so repeated hover updates cause no repaint.
  if (FState == Value) return;
  FState = Value;
  Invalidate();
}

void TKwSkinCustomNCButton::DoPictureChanged(TObject* Sender) {
  (void)Sender;
  // The strip at the form's own pixels per inch, which may differ from the main form's.
  TKwDPIScope dpi(FForm);
  // With a source image the position takes the size of one frame of the strip. Without one it
  // drops to 0 by 0.
  if (FPicture->GetSourceImage()) {
    GetPos()->SetWidth(FPicture->GetSingleWidth());
    GetPos()->SetHeight(FPicture->GetSingleHeight());
  } else {
    GetPos()->SetWidth(0);
    GetPos()->SetHeight(0);
  }
  Invalidate();
}

void TKwSkinCustomNCButton::MouseEnter() {
  if (!GetVisible()) return;
  // A disabled button keeps its look and cursor, but the base enter (repaint, hint, OnMouseEnter)
  // still runs for any visible button. A held button looks pressed on entry, otherwise hot.
  if (FEnabled) {
    FState = FDown ? nbsPressed : nbsHot;
    if (FCursor != 0) {
      ::kw::SetCursor(GetScreen()->GetCursors(FCursor));
      gHookedCursor = true;
    }
  }
  TKwSkinNCCtrlBase::MouseEnter();
}

void TKwSkinCustomNCButton::MouseLeave() {
  if (!GetVisible()) return;
  // Leaving with the button held cancels the press: a release elsewhere clicks nothing.
  FPressedHere = false;
  if (FEnabled) {
    FState = FDown ? nbsPressed : nbsNormal;
    // The default cursor comes back only when the shared flag says a button had set its own.
    if (gHookedCursor) {
      gHookedCursor = false;
      ::kw::SetCursor(GetScreen()->GetCursors(crDefault));
    }
  }
  TKwSkinNCCtrlBase::MouseLeave();
}

void TKwSkinCustomNCButton::MouseMove() {
  if (!GetVisible() || !FEnabled || FCursor == 0) return;
  HCURSOR want = GetScreen()->GetCursors(FCursor);
  // Returns early when the cursor already matches, so it is not set again on every move. It is
  // re-applied only when something else changed it while hovering.
  if (::kw::GetCursor() == want) return;
  gHookedCursor = false;
  ::kw::SetCursor(want);
  gHookedCursor = true;
}

void TKwSkinCustomNCButton::LMouseDown() {
  // A disabled button is not marked as pressed here, so its release never clicks. The base still
  // hides the hint and fires OnLMouseDown.
  if (FEnabled) {
    FState = nbsPressed;
    FPressedHere = true;
  }
  TKwSkinNCCtrlBase::LMouseDown();
}

void TKwSkinCustomNCButton::LMouseUp() {
  // The flag is read before it is cleared, so only a press that came down on this button counts.
  const bool clicked = FPressedHere;
  FPressedHere = false;
  if (FEnabled && GetVisible() && clicked) {
    // AllowAllUp toggles Down. A button with GroupIndex 0 or less goes back to hot. A grouped
    // button stays down, and SetDown pops its group siblings.
    if (FAllowAllUp)
      SetDown(!FDown);
    else if (FGroupIndex <= 0)
      FState = nbsHot;
    else
      SetDown(true);
    // The base runs before Click, so OnLMouseUp fires before OnClick.
    TKwSkinNCCtrlBase::LMouseUp();
    Click();
    return;
  }
  // A release without a press here only recomputes the look from Down and hover.
  if (FEnabled && GetVisible()) FState = FDown ? nbsPressed : (FMouseEnter ? nbsHot : nbsNormal);
  TKwSkinNCCtrlBase::LMouseUp();
}

void TKwSkinCustomNCButton::EndPress() {
  FPressedHere = false;
  // SetState repaints only when the look really changes.
  if (FEnabled) SetState(FDown ? nbsPressed : (FMouseEnter ? nbsHot : nbsNormal));
}

void TKwSkinCustomNCButton::Click() {
  // Enabled is checked again because Click is virtual and can be called without a mouse release.
  if (FEnabled && FOnClick) FOnClick(this);
}

void TKwSkinCustomNCButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Going down pops every other button with the same GroupIndex. For example, with three buttons
  // in group 1, pressing B sets A and C up. Going up never touches siblings.
  if (Value) {
    FState = nbsPressed;
    TurnSiblingsOff();
  } else {
    FState = nbsNormal;
  }
  Invalidate();
}

void TKwSkinCustomNCButton::TurnSiblingsOff() {
  // Siblings are found through the parent's id list. The dynamic_cast skips ids that do not
  // resolve to a button, and the check skips this button itself.
  if (!FParentObject) return;
  for (TKwNCControlId id : FParentObject->GetNCCtrlList()) {
    auto* b = dynamic_cast<TKwSkinCustomNCButton*>(KwFindNCControl(id));
    if (b && b != this && b->FGroupIndex == FGroupIndex) b->SetDown(false);
  }
}

void TKwSkinCustomNCButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Invalidate();
}

void TKwSkinCustomNCButton::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Invalidate();
}

void TKwSkinCustomNCButton::SetPicture(TPngPictures* Value) {
  // The given picture is copied into this button's own object. Passing the button's own picture,
  // or null, does nothing.
  if (Value && Value != FPicture.get()) FPicture->Assign(Value);
}
void TKwSkinCustomNCButton::SetFont(TFont* Value) {
  if (Value) FFont->Assign(Value);
}
void TKwSkinCustomNCButton::SetHotFont(TFont* Value) {
  if (Value) FHotFont->Assign(Value);
}
void TKwSkinCustomNCButton::SetCaptionOffset(TKwOffset* Value) {
  if (Value) FCaptionOffset->Assign(Value);
}

void TKwSkinCustomNCButton::Paint(TBitmap32* Canvas) {
  // The base applies the maximized one-unit shift to the position before x and y are read here.
  TKwSkinNCCtrlBase::Paint(Canvas);
  if (!Canvas || !FForm || GetComponentState().Contains(csDestroying)) return;
  const int x = GetPos()->GetX(), y = GetPos()->GetY();
  if (FPicture->GetActive()) {
    // Frames come at the form's pixels per inch; the rectangle follows the frame's size.
    TKwDPIScope dpi(FForm);
    TBitmap32 frame;
    // Disabled wins over pressed, and pressed wins over hot. The position then takes the drawn
    // frame's size, so the hit rectangle follows the strip.
    const bool got = !FEnabled              ? FPicture->GetDisableImage(&frame)
                     : FState == nbsPressed ? FPicture->GetPressedImage(&frame)
                     : FState == nbsHot     ? FPicture->GetHotImage(&frame)
                                            : FPicture->GetNormalImage(&frame);
    if (got) {
      GetPos()->SetWidth(frame.GetWidth());
      GetPos()->SetHeight(frame.GetHeight());
      frame.SetDrawMode(dmBlend);
      Canvas->Draw(x, y, frame);
    }
  }
  if (FCaption.empty()) return;
  // The fonts follow the form's pixels per inch (a no-op when unchanged).
  SetDPIScaledFont(FForm, FFont.get());
  SetDPIScaledFont(FForm, FHotFont.get());
  // Any state other than normal, including pressed, uses the hot font.
  const TFont& font = FState == nbsNormal ? *FFont : *FHotFont;
  const TSize ext = CanvasTextExtent(font, FCaption);
  // The text can only enlarge the position, never shrink it. For example, a 20×20 frame with text
  // 50 wide becomes 50×20.
  if (GetPos()->GetWidth() < ext.cx) GetPos()->SetWidth(ext.cx);
  if (GetPos()->GetHeight() < ext.cy) GetPos()->SetHeight(ext.cy);
  CanvasTextOut(*Canvas, font, x + FCaptionOffset->GetX(), y + FCaptionOffset->GetY(), FCaption,
                Color32(ColorToRGB(font.GetColor())), std::nullopt);
}

// ---- system button -------------------------------------------------------------------------

TKwSkinSystemButton::TKwSkinSystemButton(TComponent* AOwner) : TKwSkinCustomNCButton(AOwner) {
  // By default the button sits right-aligned, 40 units in from the right edge and one unit above
  // the top.
  GetPos()->SetAlign(caRight);
  GetPos()->SetXValue(40);
  GetPos()->SetYValue(-1);
  GetPos()->SetUseDefault(true);
  GetPicture()->SetCount(3);
  GetPicture()->SetDisable(0);
  GetPicture()->SetImage(FCloseImage);
  ResetDestImage();
}

void TKwSkinSystemButton::ResetDestImage() {
  // SetImage fires DoPictureChanged, which calls back here. The flag stops that recursion, and
  // TEnd clears it on every exit, including an exception.
  if (FResetting) return;
  FResetting = true;
  struct TEnd {
    bool& Flag;
    ~TEnd() { Flag = false; }
  } end{FResetting};
  struct TKindRow {
    const TKwResID* Image;
    int XValue;
  };
  // The rows are indexed by FKind in the enum's order. For example, bkMinimize (1) selects the
  // minimize image at X 96.
  const TKindRow rows[] = {{&FCloseImage, 40}, {&FMinimizeImage, 96}, {&FMaximizeImage, 68}};
  const TKindRow& r = rows[FKind];
  GetPicture()->SetImage(*r.Image);
  // A position that is not UseDefault keeps its own X and Y when the kind changes.
  if (GetPos()->GetUseDefault()) {
    GetPos()->SetXValue(r.XValue);
    GetPos()->SetYValue(-1);
  }
}

void TKwSkinSystemButton::DoPictureChanged(TObject* Sender) {
  // While the image is being picked, only the size follows the new picture.
  if (FResetting) {
    // The picture changes while the button picks its image: the size follows, nothing repaints.
    TKwDPIScope dpi(FForm);
    GetPos()->SetWidth(GetPicture()->GetSourceImage() ? GetPicture()->GetSingleWidth() : 0);
    GetPos()->SetHeight(GetPicture()->GetSourceImage() ? GetPicture()->GetSingleHeight() : 0);
    return;
  }
  TKwSkinCustomNCButton::DoPictureChanged(Sender);
  // After a picture change, the strip's image goes back to the resource chosen by Kind.
  ResetDestImage();
}

void TKwSkinSystemButton::SetKind(TSystemButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  ResetDestImage();
}

namespace {
void SetImageId(TKwSkinSystemButton* B, TKwResID& Field, const TKwResID& Value) {
  // An unchanged id does not reload the picture.
  if (Field == Value) return;
  Field = Value;
  B->ResetDestImage();
}
}  // namespace

void TKwSkinSystemButton::SetCloseImage(const TKwResID& Value) { SetImageId(this, FCloseImage, Value); }
void TKwSkinSystemButton::SetMinimizeImage(const TKwResID& Value) { SetImageId(this, FMinimizeImage, Value); }
void TKwSkinSystemButton::SetMaximizeImage(const TKwResID& Value) { SetImageId(this, FMaximizeImage, Value); }
void TKwSkinSystemButton::SetRestoresizeImage(const TKwResID& Value) { SetImageId(this, FRestoresizeImage, Value); }

void TKwSkinSystemButton::Paint(TBitmap32* Canvas) {
  // The maximize button picks restore or maximize on each paint from the form's zoom state. The
  // flag makes this picture change resize the button only.
  if (FKind == bkMaximize) {
    FResetting = true;
    GetPicture()->SetImage(IsMaximizedForm() ? FRestoresizeImage : FMaximizeImage);
    FResetting = false;
  }
  TKwSkinCustomNCButton::Paint(Canvas);
}

void TKwSkinSystemButton::LMouseUp() {
  // This is captured before the base clears the press flag. The base then runs Click, and only
  // after that is the system command sent.
  const bool clicked = GetPressedHere() && GetVisible();
  TKwSkinCustomNCButton::LMouseUp();
  if (GetEnabled() && clicked && FForm && FForm->HandleAllocated()) DoClick(FForm->GetHandle());
}

void TKwSkinSystemButton::DoClick(HWND Handle) {
  WPARAM cmd = SC_CLOSE;
  if (FKind == bkMinimize) cmd = SC_MINIMIZE;
  // The zoom state is read at click time, so the same button maximizes or restores. SendMessage
  // returns only after the form has handled the command.
  if (FKind == bkMaximize) cmd = IsZoomed(Handle) ? SC_RESTORE : SC_MAXIMIZE;
  SendMessage(Handle, WM_SYSCOMMAND, cmd, 0);
}

// ---- registration --------------------------------------------------------------------------

namespace {
// The names are registered in the same order as the enum's values.
[[maybe_unused]] const bool kEnums =
    RegisterEnum<TSystemButtonKind>("TSystemButtonKind", {"bkClose", "bkMinimize", "bkMaximize"});
}

// The custom button publishes nothing of its own. Its subclasses choose what to expose.
KW_PUBLISHED(TKwSkinCustomNCButton, TKwSkinNCCtrlBase) {}

KW_PUBLISHED(TKwSkinNCButton, TKwSkinCustomNCButton) {
  using P = TKwSkinNCButton;
  Property("AllowAllUp", &P::GetAllowAllUp, &P::SetAllowAllUp).Default(false);
  Property("Picture", &P::GetPicture, &P::SetPicture);
  Property("Cursor", &P::GetCursor, &P::SetCursor).Default(0);
  Property("Down", &P::GetDown, &P::SetDown).Default(false);
  Property("GroupIndex", &P::GetGroupIndex, &P::SetGroupIndex).Default(0);
  Property("Enabled", &P::GetEnabled, &P::SetEnabled).Default(true);
  Event("OnClick", &P::GetOnClick, &P::SetOnClick);
  Property("Caption", &P::GetCaption, &P::SetCaption).Default("");
  Property("CaptionOffset", &P::GetCaptionOffset, &P::SetCaptionOffset);
  Property("Font", &P::GetFont, &P::SetFont);
  Property("HotFont", &P::GetHotFont, &P::SetHotFont);
}

// The system button publishes no caption or fonts. The image defaults equal the fields' initial
// values.
KW_PUBLISHED(TKwSkinSystemButton, TKwSkinCustomNCButton) {
  using P = TKwSkinSystemButton;
  Property("AllowAllUp", &P::GetAllowAllUp, &P::SetAllowAllUp).Default(false);
  Property("Picture", &P::GetPicture, &P::SetPicture);
  Property("Cursor", &P::GetCursor, &P::SetCursor).Default(0);
  Property("Down", &P::GetDown, &P::SetDown).Default(false);
  Property("GroupIndex", &P::GetGroupIndex, &P::SetGroupIndex).Default(0);
  Property("Enabled", &P::GetEnabled, &P::SetEnabled).Default(true);
  Event("OnClick", &P::GetOnClick, &P::SetOnClick);
  Property("Kind", &P::GetKind, &P::SetKind).Default(bkClose);
  Property("CloseImage", &P::GetCloseImage, &P::SetCloseImage).Default("KwSkinBtn_close");
  Property("MinimizeImage", &P::GetMinimizeImage, &P::SetMinimizeImage).Default("KwSkinBtn_mini");
  Property("MaximizeImage", &P::GetMaximizeImage, &P::SetMaximizeImage).Default("KwSkinBtn_max");
  Property("RestoresizeImage", &P::GetRestoresizeImage, &P::SetRestoresizeImage).Default("KwSkinBtn_restore");
}

}  // namespace kw
