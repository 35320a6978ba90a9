/*
 * Implements a skinned push button with a picture strip and an optional layer strip painted by
 * look, a caption, an optional dropdown arrow with its popup menu, and dialog behaviour for
 * Default, Cancel, Enter, Escape and accelerators. Mouse input flows from Dispatch into
 * LeftButtonDown and LeftButtonUp, which decide press, Down and click. MouseMove keeps the pressed
 * look in step with the pointer and tracks hover over the arrow. Buttons under one parent that
 * share a GroupIndex are linked, so setting Down on one clears it on the others. A press arms a
 * 300 ms delay that starts a 10 ms repeat timer, and a release or lost capture stops both.
 */
#include "src/controls/uKwCustomButton.h"

#include <cctype>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"

namespace kw {

namespace {

constexpr unsigned kCaptionFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK;  // 0x35
// Drops DT_SINGLELINE so the caption can wrap. DrawCaption then centres the wrapped block itself
// by measuring it first.
constexpr unsigned kWrappedFlags = DT_CENTER | DT_VCENTER | DT_WORDBREAK;                  // 0x15

// The frame of Pictures for a look: hot first, then disabled, then pressed, else normal.
enum TFrameKind : std::uint8_t { fkNormal, fkHot, fkPressed, fkDisabled };

// Maps a look to the strip's matching frame getter. A false result means the strip has no such
// frame, and every caller then skips drawing it.
bool GetFrame(TPngPictures& P, TFrameKind Kind, TBitmap32& Out) {
  switch (Kind) {
    case fkHot: return P.GetHotImage(&Out);
    case fkPressed: return P.GetPressedImage(&Out);
    case fkDisabled: return P.GetDisableImage(&Out);
    default: return P.GetNormalImage(&Out);
  }
}

}  // namespace

// ---- TKwBtnItemOffset ------------------------------------------------------------------------

void TKwBtnItemOffset::Assign(TPersistent* Source) {
  // Copies both coordinates through the setters, so the owner repaints for each coordinate that
  // actually changes. Any other source type goes to the base Assign.
  if (auto* o = dynamic_cast<TKwBtnItemOffset*>(Source)) {
    SetX(o->FX);
    SetY(o->FY);
    return;
  }
  TPersistent::Assign(Source);
}

void TKwBtnItemOffset::SetX(std::int32_t Value) {
  if (FX == Value) return;
  FX = Value;
  // With no owner, only the value changes.
  if (FOwner) FOwner->Invalidate();
}

void TKwBtnItemOffset::SetY(std::int32_t Value) {
  if (FY == Value) return;
  FY = Value;
  if (FOwner) FOwner->Invalidate();
}

// ---- TKwSkinCustomButton: life ----------------------------------------------------------------

TKwSkinCustomButton::TKwSkinCustomButton(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  // No click events: the button raises its clicks itself.
  SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable, csReflector});
  // Any change to the hot font repaints the button.
  FHotFont = std::make_unique<TFont>();
  FHotFont->SetOnChange([this](TObject*) { Invalidate(); });
  FLayers = std::make_unique<TPngPictures>(this);
  // Both owned strips report changes through PictureChanged, which marks them changed and
  // repaints.
  FLayers->SetPicturesChanged([this](TObject* S) { PictureChanged(S); });
  FPictures = std::make_unique<TPngPictures>(this);
  FPictures->SetPicturesChanged([this](TObject* S) { PictureChanged(S); });
  // The arrow strip is fixed to a four-frame image and has no change callback.
  // ResetDropdownMenuRect and DrawDropdownMenu read it directly.
  FDropdownMenuPictures = std::make_unique<TPngPictures>(this);
  FDropdownMenuPictures->SetImage("KwSkinDropdownMenu");
  FDropdownMenuPictures->SetCount(4);
  SetTabStop(true);
  SetAutoInvalidate(true);
  SetBounds(GetLeft(), GetTop(), 75, 25);
  FLayersOffset = std::make_unique<TKwBtnItemOffset>(this);
  FImageOffset = std::make_unique<TKwBtnItemOffset>(this);
  FCaptionOffset = std::make_unique<TKwBtnItemOffset>(this);
  FDropdownMenuOffset = std::make_unique<TKwBtnItemOffset>(this);
  // By default the menu appears 4 px left of and 4 px above the button's bottom-left corner, as
  // PopupDropdownMenu computes it.
  FDropdownMenuOffset->SetX(-4);
  FDropdownMenuOffset->SetY(-4);
  // The 10 ms timer drives repeat clicks. The 300 ms timer is the delay before repeating starts,
  // and it hands over in DoOnActiveCycleDownTimer.
  FTimer = std::make_unique<uSimpleTimer::TSimpleTimer>(10, [this](TObject* S) { DoOnTimer(S); });
  FActiveCycleDown =
      std::make_unique<uSimpleTimer::TSimpleTimer>(300, [this](TObject* S) { DoOnActiveCycleDownTimer(S); });
  // Outside design time, all platform style elements are cleared.
  if (!IsDesigning()) SetStyleElements(TStyleElements{});
  FPictureChanged = false;
}

TKwSkinCustomButton::~TKwSkinCustomButton() {
  *FAlive = false;
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = nullptr;
  FTimer.reset();
  FActiveCycleDown.reset();
}

void TKwSkinCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TKwSkinCustomControl::Notification(AComponent, Operation);
  // When the attached menu is freed, the button forgets it and drops the arrow area so the caption
  // and clicks cover the full width again.
  if (Operation == opRemove && AComponent && AComponent == FDropdownMenu) {
    FDropdownMenu = nullptr;
    ResetDropdownMenuRect();
    Invalidate();
  }
}

void TKwSkinCustomButton::CreateWnd() {
  TKwSkinCustomControl::CreateWnd();
  // A newly created window starts active only if the button is the default.
  FActive = FDefault;
}

std::int64_t TKwSkinCustomButton::NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

// ---- properties -------------------------------------------------------------------------------

void TKwSkinCustomButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // Setting Down clears Down on same-group siblings, but clearing it affects no one else.
  if (Value) TurnSiblingsOff();
  Invalidate();
}

void TKwSkinCustomButton::SetHotFont(TFont* Value) {
  if (Value) FHotFont->Assign(Value);
}

void TKwSkinCustomButton::SetGroupIndex(std::int32_t Value) {
  FGroupIndex = Value;
  Invalidate();
}

void TKwSkinCustomButton::SetDropdownMenuOffset(TKwBtnItemOffset* Value) {
  if (Value) FDropdownMenuOffset->Assign(Value);
}

void TKwSkinCustomButton::SetDefault(bool Value) {
  FDefault = Value;
  // Only with a handle and CanFocused, the parent form receives a focus-change message naming its
  // current active control. Dispatch here routes such a message into FocusChanged, which
  // recomputes FActive from Default.
  if (HandleAllocated() && FCanFocused) {
    if (TCustomForm* f = GetParentForm())
      f->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(f->GetActiveControl()));
  }
}

void TKwSkinCustomButton::SetShowFocusFrame(bool Value) {
  if (FShowFocusFrame == Value) return;
  FShowFocusFrame = Value;
  Invalidate();
}

void TKwSkinCustomButton::SetCaptionVisible(bool Value) {
  FCaptionVisible = Value;
  Invalidate();
}

void TKwSkinCustomButton::SetCaptionOffset(TKwBtnItemOffset* Value) {
  if (Value) FCaptionOffset->Assign(Value);
  Invalidate();
}

void TKwSkinCustomButton::SetImageOffset(TKwBtnItemOffset* Value) {
  if (Value) FImageOffset->Assign(Value);
  Invalidate();
}

void TKwSkinCustomButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // Moves the free notification from the old menu to the new one so that freeing a menu reaches
  // Notification and clears the pointer.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
  ResetDropdownMenuRect();
  Invalidate();
}

void TKwSkinCustomButton::SetPictures(TPngPictures* Value) {
  if (Value) FPictures->Assign(Value);
}

void TKwSkinCustomButton::SetLayers(TPngPictures* Value) {
  if (Value) FLayers->Assign(Value);
}

void TKwSkinCustomButton::SetLayerMode(bool Value) {
  if (FLayerMode == Value) return;
  FLayerMode = Value;
  Invalidate();
}

void TKwSkinCustomButton::SetLayersOffset(TKwBtnItemOffset* Value) {
  // The offset object invalidates when X or Y change.
  if (Value) FLayersOffset->Assign(Value);
}

void TKwSkinCustomButton::SetStreach(bool Value) {
  if (FStreach == Value) return;
  FStreach = Value;
  Invalidate();
}

void TKwSkinCustomButton::PictureChanged(TObject*) {
  FPictureChanged = true;
  Invalidate();
}

void TKwSkinCustomButton::ResetDropdownMenuRect() {
  if (!FDropdownMenu) {
    // Without a menu there is no arrow: the caption gets its full width back and presses
    // at the right edge press the button again.
    FDropdownMenuRect = TRect();
    FMouseInDropdownMenuRect = false;
    FPressedInDropdownMenuRect = false;
    return;
  }
  // The arrow's width comes from the strip at this control's scale, as painting will use.
  TKwDPIScope dpi(this);
  // Example with width 75, an arrow frame 12 px wide, and 2 scaled px at 96 ppi: Left = 75 - 12 -
  // 2 = 61, so the arrow area spans x 61 to 75 over the full height.
  FDropdownMenuRect = TRect(0, 0, GetWidth(), GetHeight());
  FDropdownMenuRect.Left =
      FDropdownMenuRect.Right - FDropdownMenuPictures->GetSingleWidth() - GetDPIScaledPixels(this, 2);
}

void TKwSkinCustomButton::Resize() {
  TKwSkinCustomControl::Resize();
  ResetDropdownMenuRect();
}

void TKwSkinCustomButton::ScaleControlsForDpi(int NewPPI) {
  // The old pixels per inch is read before the base call changes it.
  const int old = GetCurrentPPI();
  TKwSkinCustomControl::ScaleControlsForDpi(NewPPI);
  // The hot font follows the control's font: same points, the new pixels per inch.
  if (old != NewPPI) FHotFont->ChangeScale(NewPPI, old);
  ResetDropdownMenuRect();
}

// ---- groups and clicks ------------------------------------------------------------------------

void TKwSkinCustomButton::TurnSiblingsOff() {
  // Only controls under the same parent are checked. Group 0 counts as a group here, so setting
  // Down on an ungrouped button clears Down on every other ungrouped button sibling.
  TWinControl* p = GetParent();
  if (!p) return;
  for (int i = 0; i < p->GetControlCount(); ++i) {
    auto* b = dynamic_cast<TKwSkinCustomButton*>(p->GetControl(i));
    if (b && b != this && b->FGroupIndex == FGroupIndex) b->SetDown(false);
  }
}

void TKwSkinCustomButton::Click() {
  // Records the click time so that CM_DIALOGCHAR can filter key repeat. In a modal form, and only
  // when CanFocused is set, it sets the form's modal result before the base click runs.
  FLastClick = NowMs();
  if (FCanFocused) {
    if (TCustomForm* f = GetParentForm(); f && f->IsModal()) f->SetModalResult(FModalResult);
  }
  FSkipNextClick = false;
  TKwSkinCustomControl::Click();
}

void TKwSkinCustomButton::DoOnTimer(TObject*) {
  // Fires on every tick once enabled, and does nothing unless CycleDownClick is set and a handler
  // exists.
  if (FCycleDownClick && FOnCycleDownClick) FOnCycleDownClick(this);
}

void TKwSkinCustomButton::DoOnActiveCycleDownTimer(TObject*) {
  // Runs once: the delay timer disables itself and starts the repeat timer.
  FActiveCycleDown->SetEnabled(false);
  FTimer->SetEnabled(true);
}

// Runs when capture is lost or the mode is cancelled outside a release. It stops repeating and, if
// a press was in progress, drops it without a click.
void TKwSkinCustomButton::CancelPress() {
  FTimer->SetEnabled(false);
  FActiveCycleDown->SetEnabled(false);
  if (!FMouseDown) return;
  FMouseDown = false;
  // A grouped button keeps the Down its press gave it; an ungrouped one pops back up.
  if (FGroupIndex == 0) FDown = false;
  Invalidate();
}

// ---- mouse ----------------------------------------------------------------------------------

void TKwSkinCustomButton::DoMouseEnter() {
  TKwSkinCustomControl::DoMouseEnter();
  // IgnoreMouse and design time suppress only the hover look, since the base handler has already
  // run.
  if (FIgnoreMouse || IsDesigning()) return;
  FMouseIn = true;
  Invalidate();
}

void TKwSkinCustomButton::DoMouseLeave() {
  TKwSkinCustomControl::DoMouseLeave();
  if (FIgnoreMouse || IsDesigning()) return;
  // Leaving also drops the press look and any arrow hover or arrow press, but Down is kept.
  FMouseDown = false;
  FMouseIn = false;
  FMouseInDropdownMenuRect = false;
  FPressedInDropdownMenuRect = false;
  Invalidate();
}

void TKwSkinCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  TKwSkinCustomControl::MouseMove(Shift, X, Y);
  // A press held while the pointer is dragged off shows released, and pressed again when
  // the pointer comes back (the release decides the click the same way).
  if (!FIgnoreMouse && FGroupIndex == 0 && !FAllowAllUp && !FPressedInDropdownMenuRect && HandleAllocated() &&
      GetCapture() == GetHandle() && GetKeyState(VK_LBUTTON) < 0) {
    const bool inside = TRect(0, 0, GetWidth(), GetHeight()).Contains({X, Y});
    // Repaints only when the inside test disagrees with the shown press. For example, dragging off
    // sets FMouseDown, FMouseIn and FDown to false, and dragging back sets all three to true.
    if (inside != (FMouseDown || FDown)) {
      FMouseDown = FMouseIn = FDown = inside;
      Invalidate();
    }
  }
  // Tracks hover over the arrow separately from the button area, and repaints only when it
  // changes.
  if (FIgnoreMouse || !FDropdownMenu) return;
  const bool in = FDropdownMenuRect.Contains({X, Y});
  if (in == FMouseInDropdownMenuRect) return;
  FMouseInDropdownMenuRect = in;
  Invalidate();
}

void TKwSkinCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  // Only the left button selects within a group.
  if (FIgnoreMouse || Button != mbLeft) return;
  // In a group, a left press sets Down at once unless the button is already down or AllowAllUp is
  // set. With AllowAllUp the toggle waits for the release in LeftButtonUp.
  if (FGroupIndex > 0 && !FDown && !FAllowAllUp) SetDown(true);
}

void TKwSkinCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only forwards to the base. The release is decided in LeftButtonUp, which Dispatch calls.
  TKwSkinCustomControl::MouseUp(Button, Shift, X, Y);
}

// Returns true when there is no menu. Otherwise it returns whether the button still exists after
// Popup, so callers touch members only when it does.
bool TKwSkinCustomButton::PopupDropdownMenu() {
  if (!FDropdownMenu) return true;
  const std::shared_ptr<bool> alive = FAlive;
  // Example with Left 10, Top 20, Height 25 and the default offset of -4 and -4: p = (6, 41) in
  // parent coordinates, then converted to the screen.
  TPoint p{GetLeft() + FDropdownMenuOffset->GetX(), GetTop() + GetHeight() + FDropdownMenuOffset->GetY()};
  // The anchor spans the button's width from its top down to the popup point. Its height never
  // goes negative when a large negative offset lifts the point above the top.
  TPoint topLeft{GetLeft(), GetTop()};
  if (TWinControl* parent = GetParent()) p = parent->ClientToScreen(p), topLeft = parent->ClientToScreen(topLeft);
  // The menu drops down from the button: above it near the bottom of the work area, and a
  // second click on the button closes it.
  FDropdownMenu->SetPopupAnchor(TRect(topLeft.X, topLeft.Y, topLeft.X + GetWidth(), std::max(p.Y, topLeft.Y)));
  FDropdownMenu->Popup(p.X, p.Y);
  return *alive;
}

void TKwSkinCustomButton::LeftButtonDown(int X, int Y) {
  // There are three cases. A press while hovering the arrow opens the menu. A press in the arrow
  // area without hover, or right after a skipped click, is swallowed. Any other press starts a
  // normal press, arms the repeat delay, and opens the menu only when no OnClick handler is set.
  bool popup = false;
  if (FMouseInDropdownMenuRect) {
    popup = true;
  } else if (FDropdownMenuRect.Contains({X, Y}) || FSkipNextClick) {
    FSkipNextClick = false;
    return;
  } else {
    popup = !GetOnClick() && FDropdownMenu;
    FActiveCycleDown->SetEnabled(true);
    FMouseDown = true;
    // Shows Down for the press unless the button is already down or AllowAllUp is set.
    if (!FDown && !FAllowAllUp) {
      FMouseIn = true;
      SetDown(true);
    }
  }
  if (!popup || !FDropdownMenu) return;
  FPressedInDropdownMenuRect = true;
  Invalidate();
  // If Popup destroyed the button, it returns without touching members. Otherwise the button pops
  // back up once Popup returns.
  if (!PopupDropdownMenu()) return;
  SetDown(false);
}

void TKwSkinCustomButton::LeftButtonUp(bool WasPressed) {
  // WasPressed is FMouseDown as it stood before the base handled the release, and only such a
  // press can end in a click.
  const std::shared_ptr<bool> alive = FAlive;
  FTimer->SetEnabled(false);
  FActiveCycleDown->SetEnabled(false);
  FMouseDown = false;
  const bool wasDown = FDown;
  POINT pt;
  GetCursorPos(pt);
  // Hover is re-read from the window under the cursor, because the pointer may have left during
  // the press.
  FMouseIn = HandleAllocated() && WindowFromPoint(pt) == GetHandle();
  // Only a press that began on this button can end in a click.
  if (FGroupIndex == 0) {
    if (FMouseIn) {
      SetDown(false);
      // An ungrouped release over the button clicks when the press showed Down or when there is no
      // menu. For example, a plain press that opened the menu had its Down cleared after Popup, so
      // releasing it gives no click.
      if (WasPressed && (wasDown || !FDropdownMenu)) Click();
    } else {
      FDown = false;
    }
  } else if (FMouseIn && WasPressed) {
    SetDown(FAllowAllUp ? !FDown : true);
    Click();
  }
  // Click can free the button, so members are touched only if it still exists.
  if (!*alive) return;
  FSkipNextClick = false;
  if (HandleAllocated() && GetVisible()) Invalidate();
  if (FDropdownMenu) {
    FPressedInDropdownMenuRect = false;
    Invalidate();
  }
}

// ---- messages ---------------------------------------------------------------------------------

void TKwSkinCustomButton::WndProc(TMessage& M) {
  const std::shared_ptr<bool> alive = FAlive;
  // The mark is cleared before the base call, so a CM_DIALOGKEY handled during that call can set
  // it and stop the Enter below from clicking a second time.
  if (M.Msg == WM_KEYDOWN) FDialogKeyClicked = false;
  TKwSkinCustomControl::WndProc(M);
  if (!*alive || !FCanFocused) return;
  switch (M.Msg) {
    // Space presses the button on key down and clicks on key up, while Enter clicks at once. None
    // of this applies unless CanFocused is set.
    case WM_KEYDOWN:
      if (M.WParam == VK_SPACE)
        SetDown(true);
      else if (M.WParam == VK_RETURN && !FDialogKeyClicked)
        Click();
      break;
    case WM_KEYUP:
      if (M.WParam == VK_SPACE) {
        SetDown(false);
        Click();
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on an unfocused button takes focus, with FClicksDisabled held true only while
      // focus moves.
      if (!FIgnoreMouse && !IsDesigning() && HandleAllocated() && GetFocus() != GetHandle()) {
        FClicksDisabled = true;
        ::kw::SetFocus(GetHandle());
        FClicksDisabled = false;
      }
      break;
    default: break;
  }
}

void TKwSkinCustomButton::DrawFocusFrame(TBitmap32* B) {
  // Draws the cue only on a focused button with a handle, and only if ShowFocusFrame is set or the
  // platform asks for focus cues.
  if (!B || !HandleAllocated() || !Focused() || (!FShowFocusFrame && !ShowsFocusCue())) return;
  DrawFocusCue(*B, TRect(1, 1, GetWidth() - 1, GetHeight() - 1));
}

void TKwSkinCustomButton::FocusChanged(TControl* Sender) {
  // Sender is the newly focused control. If it is a button, only that button becomes active. If it
  // is anything else, the default button becomes active.
  auto* btn = dynamic_cast<TKwSkinCustomButton*>(Sender);
  FActive = btn ? btn == this : FDefault;
  const bool wasFocused = FIsFocused;
  FIsFocused = Sender == this;
  // The focus cue may come or go with the focus even without ShowFocusFrame.
  if (wasFocused != FIsFocused) Invalidate();
  // The rest applies only to a focusable default button. It drops its hover look when another
  // button takes focus, and it repaints when a non-button takes focus while it is not hovered.
  if (!FCanFocused || !FDefault) return;
  if (btn && btn != this && FMouseIn) {
    FMouseIn = false;
    Invalidate();
  } else if (!btn && !FMouseIn) {
    Invalidate();
  }
}

void TKwSkinCustomButton::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The second press of a double click is a press like the first.
      const std::shared_ptr<bool> alive = FAlive;
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive || FIgnoreMouse) return;
      LeftButtonDown(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      return;
    }
    case WM_LBUTTONUP: {
      const std::shared_ptr<bool> alive = FAlive;
      const bool wasPressed = FMouseDown;
      // The platform's own click on release is not used: the button decides below.
      FControlState -= csClicked;
      // Marks the base call so that a capture change it causes is not treated as a cancel in the
      // WM_CAPTURECHANGED branch.
      FReleasing = true;
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      FReleasing = false;
      if (!FIgnoreMouse) LeftButtonUp(wasPressed);
      return;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      TKwSkinCustomControl::Dispatch(M);
      // Capture lost outside a release cancels the press without a click.
      if (!FReleasing) CancelPress();
      return;
    case CM_WANTSPECIALKEY:
      // A focused button takes Enter itself rather than letting the form press the default.
      if (FCanFocused && M.WParam == VK_RETURN) {
        M.Result = 1;
        return;
      }
      TKwSkinCustomControl::Dispatch(M);
      return;
    case CM_DIALOGCHAR: {
      const char32_t a = AcceleratorOf(GetCaption());
      // Character codes below 0x80 are lower-cased before the comparison, and higher codes are
      // compared as they come.
      const char32_t ch = M.WParam < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(M.WParam)))
                                          : static_cast<char32_t>(M.WParam);
      if (a && a == ch && CanFocus() && FCanFocused) {
        // Key repeat within 100 ms of the last click is ignored unless the button repeats.
        if (NowMs() - FLastClick > 100 || FCycleDownClick) Click();
        M.Result = 1;
        return;
      }
      TKwSkinCustomControl::Dispatch(M);
      return;
    }
    case CM_DIALOGKEY: {
      // LParam carries the shift-state bits.
      const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(M.LParam));
      // A hidden or disabled button takes no key: CanFocus covers both, up the parents.
      if (M.WParam == VK_RETURN && FActive && GetEnabled() && CanFocus()) {
        // Marks the Enter as taken here, so the WM_KEYDOWN step in WndProc does not click again.
        FDialogKeyClicked = true;
        Click();
        M.Result = 1;
        return;
      }
      // Escape clicks a Cancel button only when no Shift, Ctrl or Alt is held.
      if (M.WParam == VK_ESCAPE && FCancel && FCanFocused && !shift.Contains(ssShift) && !shift.Contains(ssCtrl) &&
          !shift.Contains(ssAlt) && CanFocus()) {
        Click();
        M.Result = 1;
        return;
      }
      TKwSkinCustomControl::Dispatch(M);
      return;
    }
    case CM_FOCUSCHANGED:
      TKwSkinCustomControl::Dispatch(M);
      // LParam carries the newly focused control, which may be null or may not be a button.
      FocusChanged(reinterpret_cast<TWinControl*>(M.LParam));
      return;
    case CM_FONTCHANGED:
      TKwSkinCustomControl::Dispatch(M);
      Invalidate();
      return;
    default: TKwSkinCustomControl::Dispatch(M); return;
  }
}

// ---- painting ---------------------------------------------------------------------------------

void TKwSkinCustomButton::DoPaintBuffer() {
  // Every strip and picture the button (or a descendant's DrawBody) fetches while painting
  // comes at this button's pixels per inch.
  TKwDPIScope dpi(this);
  TKwSkinCustomControl::DoPaintBuffer();
}

void TKwSkinCustomButton::PrepareCaptionFont(TFont& Font, bool Hot) const {
  // The control's font is already at the control's pixels per inch: copies keep that, and
  // SetDPIScaledFont only confirms it, so the caption is scaled exactly once.
  TFont base;
  CopyFont(GetFont(), &base);
  SetDPIScaledFont(this, &base);
  if (Hot) {
    CopyFont(FHotFont.get(), &Font);
    // The hot font is scaled relative to the prepared base font, not to the control itself.
    SetDPIScaledFont(&base, &Font);
  } else {
    CopyFont(&base, &Font);
  }
}

void TKwSkinCustomButton::DrawCaption(TBitmap32* B, TRect T, bool Hot, TColor DisabledColor) {
  TFont font;
  PrepareCaptionFont(font, Hot);
  // A disabled button draws in DisabledColor, and an enabled one in the prepared font's colour.
  const TColor32 color = Color32(ColorToRGB(GetEnabled() ? font.GetColor() : DisabledColor));
  unsigned flags = kCaptionFlags;
  if (FWordWrap) {
    flags = kWrappedFlags;
    // Measured within the rectangle's width, so that the block holds every wrapped line.
    TRect calc(0, 0, std::max(T.Width(), 1), 0);
    CanvasDrawText(B, font, GetCaption(), calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER, color, std::nullopt);
    // Example: a rectangle 40 high with a wrapped block 30 high moves Top down by (40 - 30) / 2 =
    // 5. A block taller than the rectangle gives a negative shift and lifts Top.
    T.Top += (T.Height() - calc.Height()) / 2;
  }
  CanvasDrawText(B, font, GetCaption(), T, flags, color, std::nullopt);
}

void TKwSkinCustomButton::DrawDesignFrame(TBitmap32* B) {
  if (!IsDesigning()) return;
  B->FrameRectTS(0, 0, B->GetWidth(), B->GetHeight(), Color32(23, 180, 187, 176));
}

void TKwSkinCustomButton::DoCustomPaint(TBitmap32* B) {
  if (FOnCustomPaint) FOnCustomPaint(this, B);
}

void TKwSkinCustomButton::DrawBody(TBitmap32* B) {
  // Paint order is picture, layers, dropdown arrow, caption, design frame, focus cue, and then the
  // custom-paint hook on top. The caption and image rectangles start as the full client area
  // shifted by their scaled offsets.
  const TRect R(0, 0, GetWidth(), GetHeight());
  TRect C = R, I = R;
  C.Left += GetDPIScaledPixels(this, FCaptionOffset->GetX());
  C.Top += GetDPIScaledPixels(this, FCaptionOffset->GetY());
  I.Left += GetDPIScaledPixels(this, FImageOffset->GetX());
  I.Top += GetDPIScaledPixels(this, FImageOffset->GetY());
  if (FPictures->GetActive()) {
    TFrameKind kind = fkNormal;
    // Hot outranks disabled and pressed, so a hovered button shows its hot frame even while it is
    // down.
    if (IsHot()) {
      kind = fkHot;
    } else if (!GetEnabled()) {
      kind = fkDisabled;
    } else if (IsDown()) {
      kind = fkPressed;
      // The picture moves right only; the caption a pixel further.
      const int d = GetDPIScaledPixels(this, FPressedOffset);
      I.Left += d;
      I.Bottom += d;
      C.Left += d + GetDPIScaledPixels(this, 1);
      C.Bottom += d;
    }
    TKwSkinImage frame;
    if (GetFrame(*FPictures, kind, frame)) {
      // A stretched frame fills the whole client area and ignores the image offset and the pressed
      // shift. Otherwise the frame is blended at the shifted top-left corner.
      if (FStreach) {
        frame.SetDrawMode(dmBlend);
        B->Draw(R, frame.GetBoundsRect(), frame);
      } else {
        BlendBitmapAt(*B, I.Left, I.Top, frame);
      }
    }
  }
  if (FLayerMode) DrawLayers(B);
  DrawDropdownMenu(B);
  if (FCaptionVisible) DrawCaption(B, C, IsHot());
  DrawDesignFrame(B);
  DrawFocusFrame(B);
  DoCustomPaint(B);
}

void TKwSkinCustomButton::DrawLayers(TBitmap32* B) {
  if (!FLayers->GetActive()) return;
  TPoint pos{GetDPIScaledPixels(this, FLayersOffset->GetX()), GetDPIScaledPixels(this, FLayersOffset->GetY())};
  TFrameKind kind = fkNormal;
  if (IsHot()) {
    kind = fkHot;
  } else if (!GetEnabled()) {
    kind = fkDisabled;
  } else if (IsDown()) {
    kind = fkPressed;
    // Layers shift diagonally when pressed, while the picture moves only to the right.
    pos.X += GetDPIScaledPixels(this, FPressedOffset);
    pos.Y += GetDPIScaledPixels(this, FPressedOffset);
  }
  TKwSkinImage frame;
  if (GetFrame(*FLayers, kind, frame)) BlendBitmapAt(*B, pos.X, pos.Y, frame);
}

void TKwSkinCustomButton::DrawDropdownMenu(TBitmap32* B) {
  if (!FDropdownMenu) return;
  TFrameKind kind = fkNormal;
  // The arrow's look follows only the press and hover over the arrow area, not the button's own
  // state.
  if (FPressedInDropdownMenuRect)
    kind = fkPressed;
  else if (FMouseInDropdownMenuRect)
    kind = fkHot;
  TKwSkinImage frame;
  if (!GetFrame(*FDropdownMenuPictures, kind, frame)) return;
  // The frame goes through SpliteImgCenterPart with the client height minus 4 scaled px and the
  // frame's full width. If that returns null, nothing is drawn, and otherwise the result is
  // centred vertically at the arrow area's left.
  std::unique_ptr<TKwSkinImage> band =
      SpliteImgCenterPart(&frame, GetHeight() - GetDPIScaledPixels(this, 4), frame.GetWidth());
  if (!band) return;
  BlendBitmapAt(*B, FDropdownMenuRect.Left, (GetHeight() - band->GetHeight()) / 2, *band);
}

// ---- registration -----------------------------------------------------------------------------

KW_PUBLISHED(TKwBtnItemOffset, TPersistent) {
  Property("X", &TKwBtnItemOffset::GetX, &TKwBtnItemOffset::SetX).Default(0);
  Property("Y", &TKwBtnItemOffset::GetY, &TKwBtnItemOffset::SetY).Default(0);
}

KW_PUBLISHED(TKwSkinCustomButton, TCustomPaintBox32) {
  using B = TKwSkinCustomButton;
  Property("AllowAllUp", &B::GetAllowAllUp, &B::SetAllowAllUp).Default(false);
  Property("IgnoreMouse", &B::GetIgnoreMouse, &B::SetIgnoreMouse).Default(false);
  Property("CycleDownClick", &B::GetCycleDownClick, &B::SetCycleDownClick).Default(false);
  Property("WordWrap", &B::GetWordWrap, &B::SetWordWrap).Default(false);
  Property("Down", &B::GetDown, &B::SetDown).Default(false);
  Property("HotFont", &B::GetHotFont, &B::SetHotFont);
  Property("GroupIndex", &B::GetGroupIndex, &B::SetGroupIndex).Default(0);
  Property("DropdownMenuOffset", &B::GetDropdownMenuOffset, &B::SetDropdownMenuOffset);
  // The pressed shift defaults to 1 px before DPI scaling, as DrawBody and DrawLayers apply it.
  Property("PressedOffset", &B::GetPressedOffset, &B::SetPressedOffset).Default(1);
  Property("CanFocused", &B::GetCanFocused, &B::SetCanFocused).Default(true);
  Property("Default", &B::GetDefault, &B::SetDefault).Default(false);
  Property("Cancel", &B::GetCancel, &B::SetCancel).Default(false);
  Property("ModalResult", &B::GetModalResult, &B::SetModalResult).Default(0);
  Property("ShowFocusFrame", &B::GetShowFocusFrame, &B::SetShowFocusFrame).Default(false);
  Property("TabStop", &B::GetTabStop, &B::SetTabStop).Default(true);
  // A button repaints itself when it moves, from its constructor on.
  Property("AutoInvalidate", &B::GetAutoInvalidate, &B::SetAutoInvalidate).Default(true);
  Event("OnCustomPaint", &B::GetOnCustomPaint, &B::SetOnCustomPaint);
  Event("OnCycleDownClick", &B::GetOnCycleDownClick, &B::SetOnCycleDownClick);
}

}  // namespace kw
