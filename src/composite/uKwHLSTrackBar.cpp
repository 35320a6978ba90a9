/*
 * Implements a horizontal slider over a hue, saturation or brightness gradient. DrawBody paints
 * the track and a skin thumb and records both rectangles, and the mouse handlers reached through
 * Dispatch test presses against them. ThumbLeftOf and ValueAtThumbLeft are the single mapping
 * between value and thumb position, used by painting, paging and dragging. Dragging and paging
 * change the value quietly through SetValueQuiet and report once through SetValue on button-up or
 * cancel, while a repeat timer drives paging as long as the track is held.
 */
#include "src/composite/uKwHLSTrackBar.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/win/Input.h"
#include "src/composite/uKwCompositeDraw.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Virtual-key codes of the numeric keypad plus and minus keys, used as extra step keys.
constexpr int VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;
constexpr TColor kTrackGrey = 9474192;

// Packs the components with red in the low byte; Rgb(255, 0, 0) gives 255.
TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

}  // namespace

TKwHLSTrackBar::TKwHLSTrackBar(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  // csCaptureMouse keeps mouse messages coming while the button is held outside the control, which
  // dragging and paging rely on.
  SetControlStyle(GetControlStyle() + TControlStyle{csCaptureMouse, csClickEvents});
  FRepeatTimer = new TTimer(this);
  FRepeatTimer->SetEnabled(false);
  // The timer starts disabled, and 200 ms is the delay before the first repeat; RepeatTick
  // shortens it.
  FRepeatTimer->SetInterval(200);
  FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
  SetTabStop(true);
  SetBounds(GetLeft(), GetTop(), 230, 28);
}

// Only the shared flag flips: Dispatch holds its own copy of the pointer, so after a handler
// destroys the control it reads false and returns without touching members.
TKwHLSTrackBar::~TKwHLSTrackBar() { *FAlive = false; }

void TKwHLSTrackBar::SetKind(THLSKindRec Value) {
  // Min and Max are written directly, so neither the order guard nor the value clamping of
  // SetMin/SetMax runs here.
  FKind = Value;
  if (Value == hlsH) {
    FMin = -180;
    FMax = 180;
  } else {
    FMin = -100;
    FMax = 100;
  }
  Invalidate();
}

void TKwHLSTrackBar::SetThumb(const TKwResID& Value) {
  if (FThumb == Value) return;
  FThumb = Value;
  Invalidate();
}

void TKwHLSTrackBar::SetMax(std::int32_t Value) {
  if (FMax == Value) return;
  // A bound at or below FMin is raised to FMin + 1; with FMin 0, SetMax(-5) stores 1. Clamping
  // FValue goes through SetValue, so it fires OnChange.
  FMax = Value <= FMin ? FMin + 1 : Value;
  if (FValue > FMax) SetValue(FMax);
  Invalidate();
}

void TKwHLSTrackBar::SetMin(std::int32_t Value) {
  if (FMin == Value) return;
  // Mirror of SetMax: with FMax 10, SetMin(20) stores 9.
  FMin = Value >= FMax ? FMax - 1 : Value;
  if (FValue < FMin) SetValue(FMin);
  Invalidate();
}

void TKwHLSTrackBar::SetValueQuiet(std::int32_t Value) {
  // The bounds are ordered with min/max so the clamp always gets a low/high pair, whatever order
  // FMin and FMax hold.
  FValue = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  Invalidate();
}

void TKwHLSTrackBar::SetValue(std::int32_t Value) {
  SetValueQuiet(Value);
  // Lock suppresses only the event; the value is still stored and repainted.
  if (!FLock && FOnChange) FOnChange(this);
}

void TKwHLSTrackBar::UpdateThumbSize() {
  TKwDPIScope dpi(this);
  TBitmap32* t = FThumb.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(FThumb, true);
  // Without a thumb name or a loaded image both sizes are 0.
  FThumbWidth = std::uint16_t(t ? t->GetWidth() : 0);
  FThumbHeight = std::uint16_t(t ? t->GetHeight() : 0);
}

int TKwHLSTrackBar::ThumbLeftOf(std::int32_t V) const {
  if (FMax == FMin) return 0;
  // Maps V linearly from FMin..FMax onto 0..(width − thumb width), truncated. Width 230, thumb 20,
  // range −180..180: V = 0 gives 180 × 210 / 360 = 105.
  return int(Trunc(double(V - FMin) * (GetWidth() - FThumbWidth) / double(FMax - FMin)));
}

std::int32_t TKwHLSTrackBar::ValueAtThumbLeft(int X) const {
  const int span = GetWidth() - FThumbWidth;
  if (span <= 0) return FMin;
  // Inverse of ThumbLeftOf, rounded and clamped, so X past either end gives that bound. Continuing
  // the example, X = 105 gives round(105 × 360 / 210) − 180 = 0.
  const auto v = std::int32_t(Round(double(X) * (FMax - FMin) / span)) + FMin;
  return std::clamp(v, std::min(FMin, FMax), std::max(FMin, FMax));
}

void TKwHLSTrackBar::DoPaintBuffer() {
  TKwDPIScope dpi(this);
  TKwSkinCustomControl::DoPaintBuffer();
}

void TKwHLSTrackBar::DrawBody(TBitmap32* B) {
  TKwSkinCustomControl::DrawBody(B);
  // In the designer the buffer is cleared to the control colour first.
  if (IsDesigning()) B->Clear(Color32(ColorToRGB(GetColor())));
  const int W = GetWidth();
  const int side = GetDPIScaledPixels(this, 5);
  // Inset 5 scaled pixels on each side and 8 scaled pixels tall; kept for hit-testing presses.
  FTrackRct = {side, 0, W - side, GetDPIScaledPixels(this, 8)};
  {
    // A grey frame: the gradient fills the rectangle one pixel inside, skipped when that has no
    // area.
    B->FillRectS(FTrackRct.Left, FTrackRct.Top, FTrackRct.Right, FTrackRct.Bottom, Color32(kTrackGrey));
    TKwBufferDC dc(*B);
    const TRect in{FTrackRct.Left + 1, FTrackRct.Top + 1, FTrackRct.Right - 1, FTrackRct.Bottom - 1};
    if (in.Width() > 0 && in.Height() > 0) {
      if (FKind == hlsH) {
        // Red, yellow, green, cyan, blue, magenta and back to red, one sixth each.
        const TColor stops[7] = {Rgb(255, 0, 0), Rgb(255, 255, 0), Rgb(124, 252, 0), Rgb(0, 255, 255),
                                 Rgb(0, 0, 255), Rgb(255, 0, 255), Rgb(255, 0, 0)};
        // Each band gets the integer sixth and the last takes the remainder; inner width 209 gives
        // five 34-pixel bands and a last one of 39.
        const int w = in.Width() / 6;
        for (int i = 0; i < 6; ++i) {
          const int l = in.Left + i * w, r = i == 5 ? in.Right : l + w;
          FillGradient(dc.DC(), stops[i], stops[i + 1], {l, in.Top, r, in.Bottom}, true);
        }
      } else if (FKind == hlsS) {
        FillGradient(dc.DC(), Rgb(127, 127, 127), Rgb(255, 0, 0), in, true);
      } else {
        FillGradient(dc.DC(), Rgb(0, 0, 0), Rgb(255, 255, 255), in, true);
      }
    }
  }
  // Refreshes the thumb size before ThumbLeftOf reads the width.
  UpdateThumbSize();
  TBitmap32* thumb = FThumb.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(FThumb, true);
  if (!thumb) {
    // With no thumb image the rectangle is empty, so a press can page but never start a drag.
    FThumbRct = {};
    return;
  }
  const int x = ThumbLeftOf(FValue), y = GetDPIScaledPixels(this, 4);
  FThumbRct = {x, y, x + FThumbWidth, y + FThumbHeight};
  BlendBitmapAt(*B, x, y, *thumb);
}

// ---- input --------------------------------------------------------------------------------------

void TKwHLSTrackBar::MouseDownAt(int X, int Y) {
  const TPoint p{X, Y};
  // The thumb is tested first, so where it overlaps the track a press drags; a drag ends any
  // paging.
  if (FThumbRct.Contains(p)) {
    if (FPaging) EndPaging();
    FSliding = true;
    // The grab offset keeps the pressed point of the thumb under the pointer while moving.
    FGrabX = X - FThumbRct.Left;
    SetCapture(GetHandle());
  } else if (FTrackRct.Contains(p)) {
    // Repeats from RepeatTick come through here too, so each call re-arms the timer and stores the
    // point for the next one.
    FRepeatTimer->SetEnabled(true);
    FLastX = X;
    FLastY = Y;
    const int a = ThumbLeftOf(FValue);
    // Only the first press of a paging run sets the direction: increasing when the press is at or
    // right of the thumb's left edge.
    if (!FPaging) {
      FPaging = true;
      FPagingDirInc = X >= a;
    }
    // Steps by one until the thumb's left edge passes the press. Using the example above, a press
    // at X = 120 steps up to 28, where the left edge becomes 121; the next call then ends paging.
    if (FPagingDirInc == (X >= a))
      SetValueQuiet(FValue + (FPagingDirInc ? 1 : -1));
    else
      MouseUp();  // the thumb has reached the press
  }
  Invalidate();
}

void TKwHLSTrackBar::MouseMoveTo(int X) {
  if (!FSliding) return;
  // Quiet, so moves fire no OnChange; MouseUp reports once.
  SetValueQuiet(ValueAtThumbLeft(X - FGrabX));
}

void TKwHLSTrackBar::EndPaging() {
  FRepeatTimer->SetEnabled(false);
  // Restores the initial delay for the next press.
  FRepeatTimer->SetInterval(200);
  FPaging = false;
}

void TKwHLSTrackBar::MouseUp() {
  EndPaging();
  if (FSliding) {
    FSliding = false;
    if (GetCapture() == GetHandle()) ReleaseCapture();
  }
  // Reports on every release or cancel, even when nothing was dragged or paged.
  SetValue(FValue);
}

void TKwHLSTrackBar::RepeatTick() {
  // Later repeats come every 100 ms, and only while paging and while this window holds the
  // capture.
  FRepeatTimer->SetInterval(100);
  if (FPaging && HandleAllocated() && GetCapture() == GetHandle()) MouseDownAt(FLastX, FLastY);
}

void TKwHLSTrackBar::Dispatch(TMessage& M) {
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    // Keeps arrow keys from being taken for dialog focus navigation.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // The flag is checked again because taking focus can run other code.
      if (!IsDesigning() && CanFocus() && !Focused()) SetFocus();
      if (!*alive) return;
      MouseDownAt(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      return;
    case WM_MOUSEMOVE:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive) MouseMoveTo(GET_X_LPARAM(M.LParam));
      return;
    case WM_LBUTTONUP:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive) MouseUp();
      return;
    case WM_CANCELMODE:
      TKwSkinCustomControl::Dispatch(M);
      if (*alive) MouseUp();
      return;
    case WM_KEYDOWN: {
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive) return;
      // Home and End jump to the bounds, and each step key moves by 1, Page Up/Down included.
      // Other keys leave v as it is.
      std::int32_t v = FValue;
      switch (int(M.WParam)) {
        case VK_END: v = FMax; break;
        case VK_HOME: v = FMin; break;
        case VK_LEFT:
        case VK_DOWN:
        case VK_SUBTRACT:
        case VK_NEXT: v = FValue - 1; break;
        case VK_RIGHT:
        case VK_UP:
        case VK_ADD:
        case VK_PRIOR: v = FValue + 1; break;
        default: break;
      }
      SetValue(v);
      return;
    }
    default: TKwSkinCustomControl::Dispatch(M); return;
  }
}

// ---- published properties ---------------------------------------------------------------------

namespace {
// Registers the kind names, in enum order, with the property system.
[[maybe_unused]] const bool kHLSEnum = RegisterEnum<THLSKindRec>("THLSKindRec", {"hlsH", "hlsS", "hlsB"});
}

KW_PUBLISHED(TKwHLSTrackBar, TCustomPaintBox32) {
  using C = TKwHLSTrackBar;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  // A Kind applied after Min or Max overwrites both, since SetKind sets the range.
  Property("Kind", &C::GetKind, &C::SetKind).Default(hlsH);
  Property("Thumb", &C::GetThumb, &C::SetThumb).Default("KwSkinSlider_dragBackground");
  Property("Max", &C::GetMax, &C::SetMax).Default(10);
  Property("Min", &C::GetMin, &C::SetMin).Default(0);
  Property("Value", &C::GetValue, &C::SetValue).Default(0);
  Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(true);
  Event("OnChange", &C::GetOnChange, &C::SetOnChange);
}

}  // namespace kw
