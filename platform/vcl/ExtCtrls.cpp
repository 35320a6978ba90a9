/*
 * Implements a timer component and three simple controls. TTimer keeps at most one window-system
 * timer. Every change to Enabled, Interval, OnTimer or the loading state goes through UpdateTimer,
 * which kills the old timer and starts a new one only when all conditions hold. A shared
 * id-to-object map routes the static callback to the right instance. TPanel fills its client area
 * and draws an optional one-pixel bevel and a caption; TPaintBox hands painting to its OnPaint
 * handler; TImage draws its picture plain, centred or stretched. The block at the end registers
 * enum names and published properties for form files.
 */
#include "platform/vcl/ExtCtrls.h"

#include <map>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"

namespace kw {

namespace {

// Live timers by id: a tick of a timer destroyed meanwhile finds nothing.
std::map<UINT_PTR, TTimer*>& Timers() {
  // A function-local static, so the map exists before the first timer registers, whatever order
  // static initialisation takes.
  static std::map<UINT_PTR, TTimer*> t;
  return t;
}
}  // namespace

// ---- TTimer -------------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

// Clearing FEnabled first makes UpdateTimer only kill and unregister the timer, so no later tick
// can reach this object.
TTimer::~TTimer() {
  FEnabled = false;
  UpdateTimer();
}

// Ids missing from the map are ignored, which covers ticks already queued for a timer that has
// since been killed.
void TTimer::TimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  auto it = Timers().find(Id);
  if (it != Timers().end()) it->second->Timer();
}

// The old timer is dropped first, so changing Interval restarts counting from zero. A new timer is
// made only when the component is enabled, the interval is positive, a handler is set, no form is
// loading and a window system is present. Loaded calls this again once loading ends.
void TTimer::UpdateTimer() {
  if (FId) {
    if (WinSysInstalled()) KillTimer(nullptr, FId);
    Timers().erase(FId);
    FId = 0;
  }
  if (FEnabled && FInterval > 0 && FOnTimer && !GetComponentState().Contains(csLoading) && WinSysInstalled()) {
    FId = SetTimer(nullptr, 0, FInterval, &TTimer::TimerProc);
    // A failed SetTimer leaves FId at 0 and nothing in the map.
    if (FId) Timers()[FId] = this;
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

// Enabled is checked again at the tick, as an already queued tick can arrive after it was switched
// off.
void TTimer::Timer() {
  if (FEnabled && FOnTimer) FOnTimer(this);
}

// ---- TPanel ---------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // A panel takes child controls and paints its whole area itself.
  FControlStyle += csAcceptsControls;
  FControlStyle += csOpaque;
  FColor = clBtnFace;
  FParentColor = false;
  FWidth = 185;
  FHeight = 41;
}

void TPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}
void TPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}
void TPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

// The bevel takes one pixel on each side, so children are laid out inside it; bvNone leaves the
// full rectangle.
void TPanel::AdjustClientRect(TRect& Rect) {
  if (FBevelOuter != bvNone) Rect.Inflate(-1, -1);
}

void TPanel::Paint() {
  TCanvas* c = FCanvas.get();
  TRect r = GetClientRect();
  c->GetBrush()->SetColor(FColor);
  c->FillRect(r);
  // Raised draws highlight along the top and left and shadow along the bottom and right; lowered
  // swaps the two. bvSpace draws no line here.
  if (FBevelOuter == bvRaised || FBevelOuter == bvLowered) {
    const TColor tl = FBevelOuter == bvRaised ? clBtnHighlight : clBtnShadow;
    const TColor br = FBevelOuter == bvRaised ? clBtnShadow : clBtnHighlight;
    c->GetBrush()->SetColor(tl);
    c->FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    c->FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    c->GetBrush()->SetColor(br);
    c->FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    c->FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
  }
  if (FShowCaption && !FText.empty()) {
    c->GetBrush()->SetStyle(bsClear);
    // Indexed by TAlignment in declaration order: left, right, centre.
    static const unsigned kAlign[] = {0x0, 0x2, 0x1};
    r.Inflate(-2, -2);
    c->TextRect(r, FText, kAlign[FAlignment] | 0x4 | 0x20);  // vertical centre, single line
  }
}

// ---- TPaintBox, TImage ----------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() {
  if (FOnPaint) FOnPaint(this);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FWidth = 105;
  FHeight = 105;
  // Any change to the picture repaints the control.
  FPicture->SetOnChange([this](TObject*) { Invalidate(); });
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TImage::Paint() {
  TGraphic* g = FPicture->GetGraphic();
  if (!g || g->Empty()) return;
  if (FStretch) {
    FCanvas->StretchDraw({0, 0, FWidth, FHeight}, g);
  } else if (FCenter) {
    // Example: a 45-pixel-wide graphic in a 105-pixel control starts at x = (105 - 45) / 2 = 30. A
    // graphic larger than the control gets a negative offset and is cropped on both sides.
    FCanvas->Draw((FWidth - g->GetWidth()) / 2, (FHeight - g->GetHeight()) / 2, g);
  } else {
    FCanvas->Draw(0, 0, g);
  }
}

// ---- published properties --------------------------------------------------------------

namespace {
// Names follow the enum order in ExtCtrls.h, because a name's position gives its value.
const bool kExtEnums = RegisterEnum<TBevelCut>("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}) &&
                       RegisterEnum<TAlignment>("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
}  // namespace

KW_PUBLISHED(TTimer, TComponent) {
  Property("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled).Default(true);
  Property("Interval", &TTimer::GetInterval, &TTimer::SetInterval).Default(1000);
  Event("OnTimer", &TTimer::GetOnTimer, &TTimer::SetOnTimer);
}

KW_PUBLISHED(TPanel, TCustomControl) {
  Property("Alignment", &TPanel::GetAlignment, &TPanel::SetAlignment).Default(taCenter);
  Property("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  Property("ShowCaption", &TPanel::GetShowCaption, &TPanel::SetShowCaption).Default(true);
}

KW_PUBLISHED(TPaintBox, TGraphicControl) { Event("OnPaint", &TPaintBox::GetOnPaint, &TPaintBox::SetOnPaint); }

KW_PUBLISHED(TImage, TGraphicControl) {
  Property("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false);
  Property("Picture", &TImage::GetPicture, &TImage::SetPicture);
  Property("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
}

}  // namespace kw
