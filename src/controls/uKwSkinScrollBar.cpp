/*
 * Implements the skinned scroll bar. The setters keep Position inside [Min, UpperBound] and raise
 * OnChange only on a real change. CalcRects turns that model into arrow, track and thumb
 * rectangles, and DrawBody stretches skin pictures into them. Mouse input hit-tests the same
 * rectangles to step or page the position, or maps a thumb drag back to a position through
 * CalcValue, while one window timer repeats arrows and track pages according to FTimerMode.
 * MouseDown, MouseUp and Dispatch keep a copy of FAlive across calls that can raise user events
 * and return once the destructor has cleared it.
 */
#include "src/controls/uKwSkinScrollBar.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollInfo.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Two window timers with distinct ids, so Dispatch can tell them apart: one repeats arrow and
// track presses, the other realigns the bar after AutoHide changes its visibility.
constexpr UINT_PTR kRepeatTimer = 1, kRealignTimer = 2000;
// The first tick after kFirstWait only switches the timer to kRepeat; kMinThumb is the thumb's
// minimum length before ThumbLength scales it for DPI.
constexpr UINT kFirstWait = 11, kRepeat = 50, kRealignDelay = 50;
constexpr int kMinThumb = 21;

// Property name and initial picture of every skin image, in TImage order.
struct TImageProp {
  const char* Prop;
  const char* Res;
};
// Indexed by TImage, so entries must stay in enum order; Prop names the published property, and
// Res is both the constructor's picture and the streamed default.
constexpr TImageProp kImageProps[TKwSkinScrollBar::imCount] = {
    {"Scrollbar_bar_down", "KwSkinScrollbar_bar_down"},
    {"Scrollbar_bar_highlight", "KwSkinScrollbar_bar_highlight"},
    {"Scrollbar_bar_normal", "KwSkinScrollbar_bar_normal"},
    {"Scrollbar_bkg", "KwSkinScrollbar_bkg"},
    {"Scrollbar_arrowdown_normal", "KwSkinScrollbar_arrowdown_normal"},
    {"Scrollbar_arrowup_normal", "KwSkinScrollbar_arrowup_normal"},
    {"Scrollbar_horz_bkg", "KwSkinScrollbar_horz_bkg"},
    {"Scrollbar_horzbar_down", "KwSkinScrollbar_horzbar_down"},
    {"Scrollbar_horzbar_highlight", "KwSkinScrollbar_horzbar_highlight"},
    {"Scrollbar_horzbar_normal", "KwSkinScrollbar_horzbar_normal"},
    {"Scrollbar_arrowleft_normal", "KwSkinScrollbar_arrowleft_normal"},
    {"Scrollbar_arrowright_normal", "KwSkinScrollbar_arrowright_normal"},
    {"Scrollbar_arrowdown_down", "KwSkinScrollbar_arrowdown_down"},
    {"Scrollbar_arrowdown_highlight", "KwSkinScrollbar_arrowdown_highlight"},
    {"Scrollbar_arrowleft_down", "KwSkinScrollbar_arrowleft_down"},
    {"Scrollbar_arrowleft_highlight", "KwSkinScrollbar_arrowleft_highlight"},
    {"Scrollbar_arrowright_down", "KwSkinScrollbar_arrowright_down"},
    {"Scrollbar_arrowright_highlight", "KwSkinScrollbar_arrowright_highlight"},
    {"Scrollbar_arrowup_down", "KwSkinScrollbar_arrowup_down"},
    {"Scrollbar_arrowup_highlight", "KwSkinScrollbar_arrowup_highlight"},
};

using I = TKwSkinScrollBar::TImage;
// Picture per button and state: [button][state][vertical]; state 0 pressed or focused,
// 1 hot, 2 pointer over the bar (arrows only).
constexpr int kNone = -1;
// Button 0 is the thumb, 1 the end arrow (right or down) and 2 the start arrow (left or up),
// matching FButtons; a hovered vertical end arrow reads [1][1][1], imArrowDownHighlight.
constexpr int kButtonImages[3][3][2] = {
    {{I::imHorzBarDown, I::imBarDown},
     {I::imHorzBarHighlight, I::imBarHighlight},
     {I::imHorzBarNormal, I::imBarNormal}},
    {{I::imArrowRightDown, I::imArrowDownDown},
     {I::imArrowRightHighlight, I::imArrowDownHighlight},
     {I::imArrowRightNormal, I::imArrowDownNormal}},
    {{I::imArrowLeftDown, I::imArrowUpDown},
     {I::imArrowLeftHighlight, I::imArrowUpHighlight},
     {I::imArrowLeftNormal, I::imArrowUpNormal}},
};

// An empty id yields null without a lookup; callers treat null as a missing picture and skip the
// drawing or zero the size that depends on it.
TBitmap32* Img(const TKwResID& Id) { return Id.empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(Id, true); }

// Round-half-even of a 64-bit product over a 64-bit divisor, through double.
int RoundRatio(std::int64_t Num, double Den) { return static_cast<int>(Round(double(Num) / Den)); }

}  // namespace

// ---- model ------------------------------------------------------------------------------------

TKwSkinScrollBar::TKwSkinScrollBar(TComponent* AOwner) : TKwSkinCustomControl(AOwner) {
  // Every picture starts at its default resource name from the table.
  for (int i = 0; i < imCount; ++i) FImages[i] = kImageProps[i].Res;
  SetColor(clWhite);
  SetTabStop(false);
  // Runs this class's SetBounds, so outside loading the 19-pixel height is replaced by the height
  // of the horizontal track picture.
  SetBounds(GetLeft(), GetTop(), 200, 19);
}

// Clearing the shared flag tells any handler frame that still holds a copy of FAlive that the
// control is gone; the repeat timer is killed too.
TKwSkinScrollBar::~TKwSkinScrollBar() {
  *FAlive = false;
  StopTimer();
}

// With a page, the last position keeps the page inside the range: Min 0, Max 100, PageSize 10
// gives 91. A page larger than the range gives a value below Min, which is clamped up to Min;
// 64-bit math keeps extreme values from overflowing.
int TKwSkinScrollBar::UpperBound() const {
  const std::int64_t upper = FPageSize != 0 ? std::int64_t(FMax) - FPageSize + 1 : std::int64_t(FMax);
  return static_cast<int>(std::clamp<std::int64_t>(upper, FMin, std::max(FMin, FMax)));
}

void TKwSkinScrollBar::SetPosition(int Value) {
  // Raised to Min, then lowered to the upper bound (which never lies below Min).
  const int v = std::clamp(Value, FMin, UpperBound());
  // An unchanged clamped value returns without a repaint or OnChange, so repeated steps at either
  // end raise nothing.
  if (v == FPosition) return;
  FPosition = v;
  Invalidate();
  if (FOnChange) FOnChange(this);
}

void TKwSkinScrollBar::SetRange(int AMin, int AMax, int APageSize, int APosition) {
  // At design time the call changes nothing.
  if (IsDesigning()) return;
  FMin = AMin;
  // An inverted range collapses to Min and a negative page becomes 0, so UpperBound is never below
  // Min.
  FMax = std::max(AMin, AMax);
  FPageSize = std::max(0, APageSize);
  // Out-of-range positions go through SetPosition (clamped, OnChange); others are stored.
  const int upper = UpperBound();
  if (APosition < FMin || APosition > upper || FPosition < FMin || FPosition > upper) {
    // An in-range APosition is stored without OnChange, even when the old position was out of
    // range; with Min 0 and Max 50, APosition 30 just stores 30.
    if (APosition >= FMin && APosition <= upper) {
      FPosition = APosition;
    } else {
      // An out-of-range APosition is clamped by SetPosition, which raises OnChange if the result
      // differs from the old position; with Min 0, Max 50 and page 10 the upper bound is 41, so
      // APosition 80 becomes 41.
      SetPosition(APosition);
      if (FPosition < FMin || FPosition > upper) FPosition = std::clamp(FPosition, FMin, upper);
    }
  } else {
    FPosition = APosition;
  }
  // With AutoHide the bar is visible only while the host reports a nonzero page; an aligned bar
  // also gets the one-shot realign timer when its visibility flips.
  if (FAutoHide) {
    const bool want = FPageSize != 0;
    if (GetVisible() != want) {
      SetVisible(want);
      if (GetAlign() != alNone && HandleAllocated()) SetTimer(GetHandle(), kRealignTimer, kRealignDelay, nullptr);
    }
  }
  Invalidate();
}

// Max is raised to at least Min and Position is clamped silently: no OnChange fires even when the
// position moves.
void TKwSkinScrollBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, UpperBound());
  Invalidate();
}

// Same rule as SetMin: a Value below Min becomes Min.
void TKwSkinScrollBar::SetMax(int Value) {
  FMax = std::max(Value, FMin);
  FPosition = std::clamp(FPosition, FMin, UpperBound());
  Invalidate();
}

void TKwSkinScrollBar::SetPageSize(int Value) {
  // Stored only when the page still fits the range with the current position.
  // While a form file is read, Max and Position may still come after the page.
  if (GetComponentState().Contains(csLoading)) {
    FPageSize = std::max(0, Value);
    return;
  }
  // Example: with Min 0, Max 100 and Position 95 the range holds 101 values, so page 6 fits (6 +
  // 95 = 101) and page 7 is dropped, leaving the old page in place; a negative page is dropped as
  // well.
  if (Value >= 0 && std::int64_t(FMax) - FMin + 1 >= std::int64_t(Value) + (std::int64_t(FPosition) - FMin)) {
    FPageSize = Value;
    FPosition = std::clamp(FPosition, FMin, UpperBound());
  }
  Invalidate();
}

void TKwSkinScrollBar::SetSmallChange(int Value) {
  FSmallChange = Value;
  Invalidate();
}

void TKwSkinScrollBar::SetLargeChange(int Value) {
  FLargeChange = Value;
  Invalidate();
}

// A kind that does not match the shape swaps width and height, so 200 by 19 turned vertical
// becomes 19 by 200 before SetBounds applies the track picture's width.
void TKwSkinScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind != Value) {
    FKind = Value;
    Invalidate();
  }
  // While loading, the resize is left to Loaded.
  if (GetComponentState().Contains(csLoading)) return;
  const int w = GetWidth(), h = GetHeight();
  if ((FKind == sbHorizontal && w < h) || (FKind == sbVertical && h < w))
    SetBounds(GetLeft(), GetTop(), h, w);
  else
    SetBounds(GetLeft(), GetTop(), w, h);
}

void TKwSkinScrollBar::SetAutoHide(bool Value) {
  FAutoHide = Value;
  // Turning AutoHide on hides the bar until SetRange reports a page; turning it off leaves
  // visibility as it is.
  if (Value) SetVisible(false);
}

void TKwSkinScrollBar::SetCanFocused(bool Value) {
  FCanFocused = Value;
  // Focusability and tab stop go together; keys, the wheel and the focused pressed look all check
  // FCanFocused.
  SetTabStop(Value);
}

void TKwSkinScrollBar::SetImage(TImage Index, const TKwResID& Value) {
  // The up arrow's pressed picture is taken as it comes and shows at the next repaint.
  if (Index == imArrowUpDown) {
    FImages[Index] = Value;
    return;
  }
  // Setting the same picture again skips the repaint.
  if (FImages[Index] == Value) return;
  FImages[Index] = Value;
  Invalidate();
}

void TKwSkinScrollBar::Loaded() {
  TKwSkinCustomControl::Loaded();
  // Reapplies the size once loading is over, because SetBounds leaves the size untouched while
  // csLoading is set.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKwSkinScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The thickness follows the skin's track picture (once the kind is known when reading).
  TKwDPIScope dpi(this);
  if (GetComponentState().Contains(csLoading)) {
  } else if (FKind == sbHorizontal) {
    // A missing picture gives a thickness of 0, and DrawBody then paints nothing.
    TBitmap32* bkg = Img(FImages[imHorzBkg]);
    AHeight = bkg ? bkg->GetHeight() : 0;
  } else {
    TBitmap32* bkg = Img(FImages[imBkg]);
    AWidth = bkg ? bkg->GetWidth() : 0;
  }
  TKwSkinCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Invalidate();
}

// ---- geometry ---------------------------------------------------------------------------------

int TKwSkinScrollBar::ThumbLength() {
  // The minimum is 21 pixels at this control's DPI; without a page the thumb always has exactly
  // that length.
  const int t0 = GetDPIScaledPixels(this, kMinThumb);
  if (FPageSize == 0) return t0;
  const int L = IsVert() ? FNewTrackArea.Height() : FNewTrackArea.Width();
  const std::int64_t n = std::int64_t(FMax) - FMin + 1;
  // The thumb length is the track length times the page over the number of values: a 400-pixel
  // track with Min 0, Max 99 and page 25 gives 100. A result below the minimum is raised to it.
  const int t = n == 0 ? 0 : RoundRatio(std::int64_t(L) * FPageSize, double(n));
  return std::max(t, t0);
}

void TKwSkinScrollBar::CalcRects() {
  // Skin pictures at this control's pixels per inch.
  TKwDPIScope dpi(this);
  const int W = GetWidth(), H = GetHeight();
  if (IsVert()) {
    // The arrow size comes from the normal start-arrow picture; without that picture the
    // rectangles keep their last values.
    if (TBitmap32* a = Img(FImages[imArrowUpNormal])) {
      const int h = a->GetHeight();
      FButtons[2].R = {0, 0, W, h};
      FButtons[1].R = {0, H - h, W, H};
      FNewTrackArea = {0, h, W, H - h};
    }
  } else if (TBitmap32* a = Img(FImages[imArrowLeftNormal])) {
    const int w = a->GetWidth(), h = a->GetHeight();
    FButtons[2].R = {0, 0, w, h};
    FButtons[1].R = {W - w, 0, W, H};
    FNewTrackArea = {w, 0, W - w, H};
  }
  const int T = ThumbLength();
  // f is the fraction of the travel the thumb has covered: without a page it is (Position - Min) /
  // (Max - Min), and 0 for an empty range.
  double f = FMax == FMin ? 0.0 : double(std::int64_t(FPosition) - FMin) / double(std::int64_t(FMax) - FMin);
  if (FPageSize != 0) {
    const std::int64_t upper = std::int64_t(FMax) - FPageSize + 1;
    // With a page, the travel ends at UpperBound's value. A page that covers the whole range parks
    // the thumb at the top of a vertical bar and at the right end of a horizontal one.
    if (upper > FMin)
      f = double(std::int64_t(FPosition) - FMin) / double(upper - FMin);
    else
      f = IsVert() ? 0.0 : 1.0;
  }
  const int start = IsVert() ? FNewTrackArea.Top : FNewTrackArea.Left;
  const int end = IsVert() ? FNewTrackArea.Bottom : FNewTrackArea.Right;
  // The thumb's centre runs between the track ends, each inset by half a thumb. A track of 17..183
  // with T 21 gives 27..173, so f 0.5 puts the centre at 27 + 73 = 100 and the thumb at 90..110.
  FOffset1 = start + T / 2;
  FOffset2 = end - T / 2;
  FBOffset = static_cast<int>(Round(double(FOffset2 - FOffset1) * f));
  const int c = FOffset1 + FBOffset;
  FButtons[0].R = IsVert() ? TRect{0, c - T / 2, W, c + T / 2} : TRect{c - T / 2, 0, c + T / 2, H};
}

// Maps a drag back to a position. Both branches measure the thumb's new offset from FOffset1 as
// FOldBOffset plus the drag distance: the page branch adds FOldBOffset here, and MouseMove adds it
// otherwise.
int TKwSkinScrollBar::CalcValue(int AOffset) {
  if (FPageSize != 0) {
    const int T = ThumbLength();
    const int start = IsVert() ? FNewTrackArea.Top : FNewTrackArea.Left;
    const int end = IsVert() ? FNewTrackArea.Bottom : FNewTrackArea.Right;
    FOffset1 = start + T / 2;
    FOffset2 = end - T / 2;
    const int span = FOffset2 - FOffset1;
    // Example: span 146, FOldBOffset 73 and a drag of 20 give r = 93/146 ≈ 0.64, so range 0..100
    // with page 10 yields round(91 × 0.64) = 58.
    const double r = span > 0 ? std::clamp(double(AOffset + FOldBOffset) / span, 0.0, 1.0) : 0.0;
    return static_cast<int>(Round(double(std::int64_t(FMax) - FMin - FPageSize + 1) * r) + FMin);
  }
  // Without a page, the offsets from the last CalcRects are used, and the whole Min..Max range
  // maps onto the travel.
  const int span = FOffset2 - FOffset1;
  const double r = span > 0 ? std::clamp(double(AOffset) / span, 0.0, 1.0) : 0.0;
  return static_cast<int>(Round(double(std::int64_t(FMax) - FMin) * r) + FMin);
}

// ---- painting ---------------------------------------------------------------------------------

bool TKwSkinScrollBar::IsFocusedBar() { return FCanFocused && Focused(); }

void TKwSkinScrollBar::DrawBody(TBitmap32* B) {
  TKwDPIScope dpi(this);
  const int W = GetWidth(), H = GetHeight();
  // A zero-sized bar paints nothing, and so does one that lacks any of the four pictures below.
  if (W == 0 || H == 0) return;
  TBitmap32* leftHi = Img(FImages[imArrowLeftHighlight]);
  TBitmap32* upHi = Img(FImages[imArrowUpHighlight]);
  TBitmap32* horzBkg = Img(FImages[imHorzBkg]);
  TBitmap32* vertBkg = Img(FImages[imBkg]);
  if (!leftHi || !upHi || !horzBkg || !vertBkg) return;
  CalcRects();
  if (!IsVert()) {
    // The track picture fills the space between the two arrows, stretched to at least its own
    // length and placed after the start arrow.
    const int w = W - 2 * leftHi->GetWidth();
    if (w > 0)
      if (auto img = ResizeHorzImg(horzBkg, std::max(w, horzBkg->GetWidth()), 0))
        BlendBitmapAt(*B, leftHi->GetWidth(), 0, *img);
  } else {
    const int h = H - 2 * upHi->GetHeight();
    if (h > 0)
      if (auto img = ResizeVertImg(vertBkg, std::max(h, vertBkg->GetHeight())))
        BlendBitmapAt(*B, 0, upHi->GetHeight(), *img);
  }
  const bool focused = IsFocusedBar();
  // A disabled bar starts at 1, so it draws the arrows but no thumb.
  for (int i = GetEnabled() ? 0 : 1; i < 3; ++i) {
    const TKwCBButtonX& b = FButtons[i];
    const bool down = i == 0 ? FDown : b.Down;
    // A pressed button, or a focused bar, picks state 0 and hover picks 1. Arrows are not drawn
    // while the pointer is off the bar, and the thumb otherwise uses its normal picture, 2. The
    // thumb's pressed look follows FDown (dragging); each arrow follows its own Down flag.
    int state = down || focused ? 0 : b.MouseIn ? 1 : (i != 0 && !FMouseInClientRect) ? kNone : 2;
    if (state == kNone) continue;
    TBitmap32* src = Img(FImages[kButtonImages[i][state][IsVert()]]);
    if (!src) continue;
    const int len = IsVert() ? b.R.Height() : b.R.Width();
    if (len <= 0) continue;
    auto img = IsVert() ? ResizeVertImg(src, len) : ResizeHorzImg(src, len, 0);
    if (img) BlendBitmapAt(*B, b.R.Left, b.R.Top, *img);
  }
}

// ---- input ------------------------------------------------------------------------------------

void TKwSkinScrollBar::StartTimer(UINT Ms) {
  // Without a window handle no timer starts and FTimerRunning keeps its value; reusing the
  // kRepeatTimer id replaces any interval already running.
  if (!HandleAllocated()) return;
  SetTimer(GetHandle(), kRepeatTimer, Ms, nullptr);
  FTimerRunning = true;
}

// FTimerMode values: 0 idle, 1 start arrow, 2 end arrow, 3 paging toward the start, 4 paging
// toward the end.
void TKwSkinScrollBar::StopTimer() {
  if (FTimerRunning && HandleAllocated()) KillTimer(GetHandle(), kRepeatTimer);
  FTimerRunning = false;
  FTimerMode = 0;
}

void TKwSkinScrollBar::StepArrow(int Index) {
  // The end arrow (1) increases the position, the start arrow (2) decreases it; a handler
  // assigned for the arrow replaces the built-in step.
  if (Index == 1) {
    // Without a handler, the step is computed in 64 bits and clamped to int, so a large
    // SmallChange cannot overflow before SetPosition clamps it to the range.
    if (FOnUpButtonClick)
      FOnUpButtonClick(this);
    else
      SetPosition(int(std::clamp<std::int64_t>(std::int64_t(FPosition) + FSmallChange, INT32_MIN, INT32_MAX)));
  } else {
    if (FOnDownButtonClick)
      FOnDownButtonClick(this);
    else
      SetPosition(int(std::clamp<std::int64_t>(std::int64_t(FPosition) - FSmallChange, INT32_MIN, INT32_MAX)));
  }
}

void TKwSkinScrollBar::ButtonEnter(int Index) {
  FButtons[Index].MouseIn = true;
  Invalidate();
  // A held arrow resumes its repetition when the pointer comes back.
  if (Index != 0 && Index == FCaptureButton && FButtons[Index].Down && HandleAllocated()) {
    // Mode 2 repeats the end arrow and mode 1 the start arrow; repetition resumes at the 50 ms
    // pace with no first wait.
    FTimerMode = Index == 1 ? 2 : 1;
    FWaitMode = false;
    StartTimer(kRepeat);
  }
}

void TKwSkinScrollBar::ButtonLeave(int Index) {
  FButtons[Index].MouseIn = false;
  Invalidate();
  // Leaving a held arrow pauses it: the timer is killed, but the Down flag and the capture stay,
  // so ButtonEnter can resume it.
  if (Index != 0 && Index == FCaptureButton && FButtons[Index].Down && FTimerRunning) {
    KillTimer(GetHandle(), kRepeatTimer);
    FTimerRunning = false;
  }
}

void TKwSkinScrollBar::TestActive(int X, int Y) {
  int hit = -1;
  // The first hit wins in index order: thumb, end arrow, start arrow.
  for (int i = 0; i < 3; ++i)
    if (FButtons[i].R.Contains({X, Y})) {
      hit = i;
      break;
    }
  // While a button is held, no other button becomes active.
  if (FCaptureButton >= 0 && hit != FCaptureButton) hit = -1;
  if (hit == FActiveButton) return;
  FOldActiveButton = FActiveButton;
  FActiveButton = hit;
  if (FOldActiveButton >= 0) ButtonLeave(FOldActiveButton);
  if (FActiveButton >= 0) ButtonEnter(FActiveButton);
}

void TKwSkinScrollBar::MouseDown(TMouseButton Btn, TShiftState Shift, int X, int Y) {
  if (Btn != mbLeft) {
    TKwSkinCustomControl::MouseDown(Btn, Shift, X, Y);
    return;
  }
  // User handlers raised below may destroy the control; the copy keeps the flag readable
  // afterwards.
  const std::shared_ptr<bool> alive = FAlive;
  FMouseD = true;
  CalcRects();
  FTimerMode = 0;
  // The first tick after kFirstWait only switches the timer to the repeat pace (see Dispatch).
  FWaitMode = true;
  FMX = X, FMY = Y;
  int hit = -1;
  for (int i = 0; i < 3 && hit < 0; ++i)
    if (FButtons[i].R.Contains({X, Y}) && (i != 0 || GetEnabled())) hit = i;
  if (hit >= 0) {
    FCaptureButton = hit;
    if (FActiveButton != hit) {
      FActiveButton = hit;
      FButtons[hit].MouseIn = true;
    }
    if (hit == 0) {
      // A drag starts here: the pointer's coordinate along the bar and the thumb's offset are
      // saved for MouseMove and CalcValue.
      FOMPos = Along(X, Y);
      FOldBOffset = FBOffset;
      FDown = true;
      Invalidate();
    } else {
      FButtons[hit].Down = true;
      Invalidate();
      // The arrow steps once right away, then repeats after the first wait for as long as it is
      // held.
      StepArrow(hit);
      if (!*alive) return;
      FTimerMode = hit == 1 ? 2 : 1;
      StartTimer(kFirstWait);
    }
  } else if (FNewTrackArea.Contains({X, Y})) {
    // A click on the track pages toward the pointer by LargeChange: before the thumb it decreases
    // (mode 3), after it it increases (mode 4).
    const bool before = IsVert() ? Y < FButtons[0].R.Top : X < FButtons[0].R.Left;
    const std::int64_t step = before ? -std::int64_t(FLargeChange) : FLargeChange;
    SetPosition(int(std::clamp<std::int64_t>(FPosition + step, INT32_MIN, INT32_MAX)));
    if (!*alive) return;
    FTimerMode = before ? 3 : 4;
    StartTimer(kFirstWait);
    const TNotifyEvent& ev = before ? FOnPageUp : FOnPageDown;
    if (ev) ev(this);
    if (!*alive) return;
  }
  // Every left click the control survives also reaches the base handler, including clicks that hit
  // neither a button nor the track.
  TKwSkinCustomControl::MouseDown(Btn, Shift, X, Y);
}

void TKwSkinScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  FMX = X, FMY = Y;
  TestActive(X, Y);
  if (FDown) {
    const int along = Along(X, Y);
    // The drag distance is measured from the press; each move that changes the position raises
    // OnChange.
    const int offset = FPageSize != 0 ? along - FOMPos : along + FOldBOffset - FOMPos;
    SetPosition(CalcValue(offset));
  }
  TKwSkinCustomControl::MouseMove(Shift, X, Y);
}

void TKwSkinScrollBar::ReleaseAll() {
  const bool wasDrag = FDown;
  FMouseD = false;
  // Track paging stops on release; arrow repetition stops below, together with the captured
  // button.
  if (FTimerMode == 3 || FTimerMode == 4) StopTimer();
  if (FCaptureButton >= 0) {
    TKwCBButtonX& b = FButtons[FCaptureButton];
    b.Down = false;
    // A released button keeps its hover look only if the pointer is still over it.
    if (FCaptureButton != FActiveButton) b.MouseIn = false;
    if (FCaptureButton == 0)
      FDown = false;
    else
      StopTimer();
    Invalidate();
  }
  FCaptureButton = -1;
  FDown = false;
  (void)wasDrag;
}

void TKwSkinScrollBar::MouseUp(TMouseButton Btn, TShiftState Shift, int X, int Y) {
  // Read before ReleaseAll clears FDown; OnLastChange fires only after a thumb drag, never after
  // an arrow or track click.
  const bool dragEnded = Btn == mbLeft && FDown;
  if (Btn == mbLeft) ReleaseAll();
  const std::shared_ptr<bool> alive = FAlive;
  if (dragEnded && FOnLastChange) FOnLastChange(this);
  if (!*alive) return;
  TKwSkinCustomControl::MouseUp(Btn, Shift, X, Y);
}

void TKwSkinScrollBar::KeyDown(WORD& Key, TShiftState Shift) {
  if (FCanFocused) {
    // Keys act only on a focusable bar: left and up decrease by SmallChange, right and down
    // increase by it; the base handler always runs.
    if (Key == VK_LEFT || Key == VK_UP)
      SetPosition(int(std::max<std::int64_t>(std::int64_t(FPosition) - FSmallChange, INT32_MIN)));
    if (Key == VK_RIGHT || Key == VK_DOWN)
      SetPosition(int(std::min<std::int64_t>(std::int64_t(FPosition) + FSmallChange, INT32_MAX)));
  }
  TKwSkinCustomControl::KeyDown(Key, Shift);
}

void TKwSkinScrollBar::Dispatch(TMessage& M) {
  const std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_TIMER:
      // The one-shot realign resizes the bar by one pixel and back through the base SetBounds,
      // bypassing this class's thickness rule and leaving its size as it was.
      if (M.WParam == kRealignTimer) {
        KillTimer(GetHandle(), kRealignTimer);
        const int h = GetHeight();
        TKwSkinCustomControl::SetBounds(GetLeft(), GetTop(), GetWidth(), h - 1);
        TKwSkinCustomControl::SetBounds(GetLeft(), GetTop(), GetWidth(), h);
        return;
      }
      if (M.WParam != kRepeatTimer) break;
      // The first tick after a press only ends the wait and switches to the 50 ms pace.
      if (FWaitMode) {
        FWaitMode = false;
        StartTimer(kRepeat);
        return;
      }
      switch (FTimerMode) {
        case 1:
        case 2: StepArrow(FTimerMode == 2 ? 1 : 2); return;
        case 3:
        case 4: {
          // Track paging recomputes the thumb at the new position and continues only while the
          // last pointer position still lies on the paging side of it; once the thumb reaches the
          // pointer, the timer stops.
          CalcRects();
          TestActive(FMX, FMY);
          const bool before = IsVert() ? FMY < FButtons[0].R.Top : FMX < FButtons[0].R.Left;
          const bool beyond = IsVert() ? FMY >= FButtons[0].R.Bottom : FMX >= FButtons[0].R.Right;
          if ((FTimerMode == 3 && before) || (FTimerMode == 4 && beyond)) {
            const std::int64_t step = FTimerMode == 3 ? -std::int64_t(FLargeChange) : FLargeChange;
            SetPosition(int(std::clamp<std::int64_t>(FPosition + step, INT32_MIN, INT32_MAX)));
            if (!*alive) return;
            const TNotifyEvent& ev = FTimerMode == 3 ? FOnPageUp : FOnPageDown;
            if (ev) ev(this);
          } else {
            StopTimer();
          }
          return;
        }
        // Mode 0 leaves nothing to repeat.
        default: StopTimer(); return;
      }
    case WM_CAPTURECHANGED:
      // Lost while the left button is still held (another window took the pointer): no
      // repetition and no drag survives it.
      if (GetControlState().Contains(csLButtonDown) || FTimerRunning) {
        ReleaseAll();
        StopTimer();
      }
      break;
    case WM_CANCELMODE:
      ReleaseAll();
      StopTimer();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A focusable bar takes focus before the click is handled; if the control was destroyed or
      // focus was refused, the click goes no further.
      if (FCanFocused && !IsDesigning() && !Focused()) {
        if (CanFocus()) SetFocus();
        if (!*alive) return;
        if (!Focused()) return;
      }
      break;
    case WM_MOUSEWHEEL:
      if (FCanFocused && Focused()) {
        // A forward wheel turn (positive delta) decreases the position by one SmallChange per
        // message, whatever the size of the delta; Result 1 marks the message as handled.
        const int d = GET_WHEEL_DELTA_WPARAM(M.WParam);
        const std::int64_t step = d > 0 ? -std::int64_t(FSmallChange) : FSmallChange;
        SetPosition(int(std::clamp<std::int64_t>(FPosition + step, INT32_MIN, INT32_MAX)));
        M.Result = 1;
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      // Claiming the four arrow keys lets them reach KeyDown on a focusable bar.
      if (FCanFocused && (M.WParam == VK_LEFT || M.WParam == VK_RIGHT || M.WParam == VK_UP || M.WParam == VK_DOWN)) {
        M.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      TKwSkinCustomControl::Dispatch(M);
      // The base dispatch runs first; the alive check covers the control being destroyed during
      // it.
      if (!*alive || IsDesigning()) return;
      FMouseInClientRect = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TKwSkinCustomControl::Dispatch(M);
      if (!*alive || IsDesigning()) return;
      FMouseInClientRect = false;
      // Hover is dropped only when nothing is held, so a held arrow or a drag keeps its state;
      // track paging stops when the pointer leaves the bar.
      if (FActiveButton >= 0 && FCaptureButton < 0 && !FDown) {
        FButtons[FActiveButton].MouseIn = false;
        FActiveButton = -1;
      }
      if (FMouseD && (FTimerMode == 3 || FTimerMode == 4)) StopTimer();
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TKwSkinCustomControl::Dispatch(M);
      // A focused bar paints its pressed pictures, so every focus change repaints it.
      if (*alive && FCanFocused) Invalidate();
      return;
    default: break;
  }
  TKwSkinCustomControl::Dispatch(M);
}

void ScrollHostTo(HWND Inner, TScrollBarKind Kind, int Position) {
  SCROLLINFO si;
  // The track position carries the full 32-bit value, while the message's high word holds only the
  // low 16 bits: 70000 arrives there as 4464. The scroll info is set without a redraw.
  si.fMask = SIF_TRACKPOS;
  si.nTrackPos = Position;
  SetScrollInfo(Inner, Kind == sbVertical ? SB_VERT : SB_HORZ, si, FALSE);
  const WPARAM w = (WPARAM(Position & 0xFFFF) << 16) | SB_THUMBPOSITION;
  SendMessage(Inner, Kind == sbVertical ? WM_VSCROLL : WM_HSCROLL, w, 0);
}

// ---- published properties ---------------------------------------------------------------------

namespace {
// Registers the enum's names for streaming, in enumerator order.
[[maybe_unused]] const bool kKindEnum = RegisterEnum<TScrollBarKind>("TScrollBarKind", {"sbHorizontal", "sbVertical"});

}  // namespace

KW_PUBLISHED(TKwSkinScrollBar, TCustomPaintBox32) {
  using C = TKwSkinScrollBar;
  // About is published but never written to the form file.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  // Publishes one property per skin picture, each defaulting to its table entry.
  [this]<std::size_t... Is>(std::index_sequence<Is...>) {
    (Property(kImageProps[Is].Prop, &C::template GetImageOf<C::TImage(Is)>, &C::template SetImageOf<C::TImage(Is)>)
         .Default(kImageProps[Is].Res),
     ...);
  }
  (std::make_index_sequence<C::imCount>{});
  Property("AutoHide", &C::GetAutoHide, &C::SetAutoHide).Default(false);
  Property("CanFocused", &C::GetCanFocused, &C::SetCanFocused).Default(false);
  Property("Kind", &C::GetKind, &C::SetKind).Default(sbHorizontal);
  // PageSize comes before Min, Max and Position, so while loading it is stored unchecked (see
  // SetPageSize) and the later setters clamp the position against it.
  Property("PageSize", &C::GetPageSize, &C::SetPageSize).Default(0);
  Property("Min", &C::GetMin, &C::SetMin).Default(0);
  Property("Max", &C::GetMax, &C::SetMax).Default(100);
  Property("Position", &C::GetPosition, &C::SetPosition).Default(0);
  Property("SmallChange", &C::GetSmallChange, &C::SetSmallChange).Default(1);
  Property("LargeChange", &C::GetLargeChange, &C::SetLargeChange).Default(1);
}

}  // namespace kw
