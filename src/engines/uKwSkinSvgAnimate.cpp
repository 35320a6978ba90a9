/*
 * Plays an animated SVG in a windowless control by turning a millisecond clock reading into
 * document seconds. The source comes from the control's own brush, or from a named item of the
 * resource manager's SVG list when that item has a non-blank source. RebuildDoc parses the
 * resolved text into FDoc only when that text changes, and every rebuild resets the time and then
 * re-evaluates the timer. While the timer runs, each tick derives FTime from FClock0, FTimeBase
 * and Speed and repaints, and Paint or PaintTo renders the document at FTime. Anything that moves
 * the time or the speed rebases the clock first, so the derived time stays continuous.
 */
#include "src/engines/uKwSkinSvgAnimate.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinSystem.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

TKwSkinSvgAnimate::TKwSkinSvgAnimate(TComponent* AOwner)
    : TGraphicControl(AOwner), FSvg(std::make_unique<TKwSvgBrush>()), FTimer(std::make_unique<TTimer>(nullptr)) {
  FWidth = 64;
  FHeight = 64;
  FTimer->SetEnabled(false);
  // FFPS already holds its default of 60 here, so the first interval is 1000 / 60 = 16 ms.
  FTimer->SetInterval(UINT(1000 / FFPS));
  FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
  // Any edit of the owned brush re-resolves the source, re-runs auto size and repaints.
  FSvg->SetOnChange([this](TObject*) {
    RebuildDoc();
    DoAutoSize();
    Invalidate();
  });
}

// The flag is cleared so that TimerTick, which holds its own copy of the shared flag while
// OnComplete runs, can tell whether the handler destroyed the control.
TKwSkinSvgAnimate::~TKwSkinSvgAnimate() {
  *FAlive = false;
  // The timer is stopped and the brush callback detached so neither can call into a control that
  // is being destroyed.
  FTimer->SetEnabled(false);
  FSvg->SetOnChange(nullptr);
}

std::uint64_t TKwSkinSvgAnimate::NowMs() const {
  // The window system driver's clock is used when one is installed; otherwise GetTickCount64 is
  // used.
  if (WinSysInstalled()) return WinSys().GetDriver()->Now();
  return GetTickCount64();
}

// Both outputs are filled from the own brush first. A trimmed, non-empty resource ID that finds an
// item with non-blank source replaces the source, but the item's override colour is taken only
// when the own override has alpha 0. For example, own 0x00FF0000 takes the item's colour, while
// own 0x80FF0000 is kept. A SvgColor other than clNone or clDefault finally wins over both as an
// opaque colour.
void TKwSkinSvgAnimate::ResolveSource(std::string& Source, TColor32& Override) {
  Source = FSvg->GetSource();
  Override = FSvg->GetOverrideColor();
  if (!Trim(FKwResID).empty()) {
    TKwSkinResManager* M = TKwSkinResManagerObj();
    if (TKwSkinSvgImageList* List = M ? M->GetSvgImageList() : nullptr) {
      const int I = List->FindByResID(FKwResID);
      if (I >= 0) {
        const TKwSvgBrush* Item = List->GetImages()->GetItem(I)->GetSVGData();
        if (!Trim(Item->GetSource()).empty()) {
          Source = Item->GetSource();
          if ((Override >> 24) == 0) Override = Item->GetOverrideColor();
        }
      }
    }
  }
  if (FSvgColor != clNone && FSvgColor != clDefault) Override = ColorToAlphaColor(FSvgColor, 255);
}

void TKwSkinSvgAnimate::RebuildDoc() {
  std::string Source;
  ResolveSource(Source, FActiveOverride);
  // The document is rebuilt when the text differs, or when it is missing although the text is
  // non-blank. A colour-only change updates FActiveOverride but keeps the document and its current
  // time.
  if (Source != FDocSource || (!FDoc && !Trim(Source).empty())) {
    FDoc.reset();
    FDocSource = Source;
    if (!Trim(Source).empty()) FDoc = std::make_unique<TKwSvgDocument>(Source);
    // A new document starts at time 0, with the clock anchored to now.
    FTime = 0;
    FTimeBase = 0;
    FClock0 = NowMs();
  }
  // This runs even when nothing was rebuilt, so a document that stopped being valid or animated
  // also stops the timer.
  UpdateTimer();
}

// The document is built lazily on first use. A document that exists but is invalid is reported as
// null.
const TKwSvgDocument* TKwSkinSvgAnimate::GetDocument() {
  if (!FDoc) RebuildDoc();
  return FDoc && FDoc->IsValid() ? FDoc.get() : nullptr;
}

bool TKwSkinSvgAnimate::IsAnimated() {
  const TKwSvgDocument* D = GetDocument();
  return D && D->HasAnimation();
}

double TKwSkinSvgAnimate::Duration() {
  const TKwSvgDocument* D = GetDocument();
  return D ? D->Duration() : 0;
}

// The clock is re-anchored so that FTimeBase + (NowMs() - FClock0) / 1000 * Speed continues from
// the present FTime.
void TKwSkinSvgAnimate::Rebase() {
  FClock0 = NowMs();
  FTimeBase = FTime;
}

void TKwSkinSvgAnimate::UpdateTimer() {
  const bool Run = FActive && !IsDesigning() && FDoc && FDoc->IsValid() && FDoc->HasAnimation();
  // A timer that is already in the wanted state is left alone, so a running clock is never
  // re-anchored. Rebasing on start means paused time is not counted: stopped at 2.0 s and resumed
  // ten seconds later, playback continues from 2.0 s.
  if (Run == FTimer->GetEnabled()) return;
  if (Run) Rebase();
  FTimer->SetEnabled(Run);
}

void TKwSkinSvgAnimate::TimerTick() {
  if (!FDoc || !FDoc->IsValid()) {
    FTimer->SetEnabled(false);
    return;
  }
  const std::uint64_t Now = NowMs();
  // Example: with FClock0 = 1000, Now = 3500, Speed 2 and FTimeBase 0.5, FTime = 2.5 * 2 + 0.5 =
  // 5.5 s.
  FTime = double(Now - FClock0) / 1000.0 * FSpeed + FTimeBase;
  const double D = FDoc->Duration();
  // A duration of 0 or less never wraps and never completes.
  if (D > 0 && FTime >= D) {
    if (FLoop) {
      // Without endless animations the whole document restarts at D. With them the time
      // keeps counting, and only the animations that end by themselves restart (the
      // rendering wraps those), so an endless one that begins late never jumps.
      if (!FDoc->HasEndlessAnimation()) {
        // Example: with D = 4 and FTime = 9.5, trunc(2.375) = 2, so FTime becomes 1.5. The clock
        // is re-anchored at that value.
        FTime -= D * std::trunc(FTime / D);
        FTimeBase = FTime;
        FClock0 = Now;
      }
    } else {
      // Without looping, the time is clamped to the end, playback stops, and the last frame is
      // queued for painting before the handler runs.
      FTime = D;
      FTimer->SetEnabled(false);
      FActive = false;
      Invalidate();
      // This local copy of the flag outlives the control if OnComplete destroys it, so the flag
      // can still be read after the call.
      const std::shared_ptr<bool> Alive = FAlive;
      if (FOnComplete) FOnComplete(this);
      if (!*Alive) return;
      return;
    }
  }
  // A looping document, or one still before its end, just repaints at the new time.
  Invalidate();
}

// A different resource may bring another picture and size, hence the rebuild, the auto size and
// the repaint.
void TKwSkinSvgAnimate::SetKwResID(const TKwResID& Value) {
  if (FKwResID == Value) return;
  FKwResID = Value;
  RebuildDoc();
  DoAutoSize();
  Invalidate();
}

// The value is copied into the owned brush, which stays owned by this control. A null value, or
// the owned brush itself, is ignored.
void TKwSkinSvgAnimate::SetSvg(TKwSvgBrush* Value) {
  if (Value && Value != FSvg.get()) FSvg->Assign(Value);
}

// Only the override colour changes here. RebuildDoc keeps the document and its time because the
// source text is unchanged.
void TKwSkinSvgAnimate::SetSvgColor(TColor Value) {
  if (FSvgColor == Value) return;
  FSvgColor = Value;
  RebuildDoc();
  Invalidate();
}

void TKwSkinSvgAnimate::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (FActive) {
    // The document must exist before its duration can be checked.
    if (!FDoc) RebuildDoc();
    // Played to its end without looping: playing again starts over instead of completing
    // at once.
    const double D = FDoc && FDoc->IsValid() ? FDoc->Duration() : 0;
    if (!FLoop && D > 0 && FTime >= D) {
      FTime = 0;
      FTimeBase = 0;
    }
  }
  UpdateTimer();
}

void TKwSkinSvgAnimate::SetFPS(int Value) {
  // Zero and negative rates are rejected, which also keeps the division below from dividing by
  // zero.
  if (Value <= 0 || FFPS == Value) return;
  FFPS = Value;
  // A timer of 0 ms would never fire: above 1000 frames a second the interval stays 1 ms.
  FTimer->SetInterval(UINT(std::max(1, 1000 / FFPS)));
}

// The timer is not touched here; the new value takes effect at the next tick or paint.
void TKwSkinSvgAnimate::SetLoop(bool Value) { FLoop = Value; }

void TKwSkinSvgAnimate::SetSpeed(float Value) {
  // The test !(Value > 0) also rejects NaN.
  if (!(Value > 0) || FSpeed == Value) return;
  // The time reached at the old speed is frozen and rebased before the speed changes, so there is
  // no jump. For example, 3 s into playback at speed 1, switching to 2 reads 5 s one second later.
  if (FTimer->GetEnabled()) {
    FTime = double(NowMs() - FClock0) / 1000.0 * FSpeed + FTimeBase;
    Rebase();
  }
  FSpeed = Value;
}

void TKwSkinSvgAnimate::SetCurrentTime(double Value) {
  // Negative, NaN and infinite values become 0. The rebase lets a running clock continue from the
  // new value.
  if (!std::isfinite(Value) || Value < 0) Value = 0;
  FTime = Value;
  Rebase();
  Invalidate();
}

void TKwSkinSvgAnimate::Rewind() {
  FTime = 0;
  FTimeBase = 0;
  FClock0 = NowMs();
  Invalidate();
}

void TKwSkinSvgAnimate::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TKwSkinSvgAnimate::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  // Centering has no effect while stretching, so no repaint is needed then.
  if (!FStretch) Invalidate();
}

void TKwSkinSvgAnimate::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TKwSkinSvgAnimate::SetOpacity(std::uint8_t Value) {
  if (FOpacity == Value) return;
  FOpacity = Value;
  Invalidate();
}

void TKwSkinSvgAnimate::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  DoAutoSize();
}

void TKwSkinSvgAnimate::DoAutoSize() {
  // The original size is rounded, for example 23.6 × 15.4 becomes 24 × 15, and non-positive
  // results leave the bounds unchanged.
  if (!FAutoSize || !FDoc || !FDoc->IsValid()) return;
  float W, H;
  FDoc->GetOriginalSize(W, H);
  const int IW = int(Round(W)), IH = int(Round(H));
  if (IW > 0 && IH > 0) SetBounds(FLeft, FTop, IW, IH);
}

void TKwSkinSvgAnimate::Loaded() {
  TGraphicControl::Loaded();
  RebuildDoc();
  DoAutoSize();
}

TRect TKwSkinSvgAnimate::DestRect() const {
  const TRect Client = GetClientRect();
  // Stretching, or having no document, fills the whole client area.
  if (FStretch || !FDoc) return Client;
  float W, H;
  FDoc->GetOriginalSize(W, H);
  // Each side is at least 1 pixel.
  const int IW = std::max(1, int(Round(W))), IH = std::max(1, int(Round(H)));
  if (!FCenter) return {0, 0, IW, IH};
  // The offset is negative when the picture is larger than the client: a 40-wide client with a
  // 64-wide picture gives X = -12.
  const int X = (Client.Width() - IW) / 2, Y = (Client.Height() - IH) / 2;
  return {X, Y, X + IW, Y + IH};
}

void TKwSkinSvgAnimate::PaintTo(TBitmap32& Dst, int X, int Y) {
  if (!FDoc) RebuildDoc();
  // The background is filled before the document check, so an opaque control still shows its
  // colour with no picture.
  if (!FTransparent) Dst.FillRectS(X, Y, X + FWidth, Y + FHeight, Color32(ColorToRGB(FColor)));
  if (!FDoc || !FDoc->IsValid()) return;
  const TRect R = DestRect();
  if (R.Width() < 1 || R.Height() < 1) return;
  TBitmap32 Frame;
  // The finite duration is passed only when looping a document that has endless animations;
  // otherwise 0 is passed.
  const bool Looping = FLoop && FDoc->HasEndlessAnimation();
  // The override colour applies only when its alpha is non-zero. Opacity 0..255 maps to 0..1.
  FDoc->RenderAt(&Frame, R.Width(), R.Height(), FTime, FActiveOverride, (FActiveOverride >> 24) != 0,
                 float(FOpacity) / 255, Looping ? FDoc->FiniteDuration() : 0);
  // Blending keeps the filled or underlying background visible through transparent pixels.
  Frame.SetDrawMode(dmBlend);
  Dst.Draw(X + R.Left, Y + R.Top, Frame);
}

void TKwSkinSvgAnimate::Paint() {
  if (!FDoc) RebuildDoc();
  TCanvas* C = GetCanvas();
  const TRect Client = GetClientRect();
  if (!FTransparent) {
    C->GetBrush()->SetColor(FColor);
    C->GetBrush()->SetStyle(bsSolid);
    C->FillRect(Client);
  }
  if (!FDoc || !FDoc->IsValid()) {
    // At design time a gray frame marks a control that has nothing to show.
    if (IsDesigning()) {
      C->GetBrush()->SetColor(clGray);
      C->FrameRect(Client);
    }
    return;
  }
  const TRect R = DestRect();
  if (R.Width() < 1 || R.Height() < 1) return;
  TBitmap32 Frame;
  const bool Looping = FLoop && FDoc->HasEndlessAnimation();
  FDoc->RenderAt(&Frame, R.Width(), R.Height(), FTime, FActiveOverride, (FActiveOverride >> 24) != 0,
                 float(FOpacity) / 255, Looping ? FDoc->FiniteDuration() : 0);
  Frame.SetDrawMode(dmBlend);
  C->DrawBitmap32(R.Left, R.Top, Frame);
}

// These defaults match the member initialisers in the class declaration.
KW_PUBLISHED(TKwSkinSvgAnimate, TGraphicControl) {
  Property("KwResID", &TKwSkinSvgAnimate::GetKwResID, &TKwSkinSvgAnimate::SetKwResID).Default("");
  Property("Svg", &TKwSkinSvgAnimate::GetSvg, &TKwSkinSvgAnimate::SetSvg);
  ColorProperty("SvgColor", &TKwSkinSvgAnimate::GetSvgColor, &TKwSkinSvgAnimate::SetSvgColor).Default(clNone);
  Property("Active", &TKwSkinSvgAnimate::GetActive, &TKwSkinSvgAnimate::SetActive).Default(false);
  Property("FPS", &TKwSkinSvgAnimate::GetFPS, &TKwSkinSvgAnimate::SetFPS).Default(60);
  Property("Loop", &TKwSkinSvgAnimate::GetLoop, &TKwSkinSvgAnimate::SetLoop).Default(true);
  Property("Speed", &TKwSkinSvgAnimate::GetSpeed, &TKwSkinSvgAnimate::SetSpeed).Default(1.0f);
  Property("Stretch", &TKwSkinSvgAnimate::GetStretch, &TKwSkinSvgAnimate::SetStretch).Default(true);
  Property("Center", &TKwSkinSvgAnimate::GetCenter, &TKwSkinSvgAnimate::SetCenter).Default(true);
  Property("Transparent", &TKwSkinSvgAnimate::GetTransparent, &TKwSkinSvgAnimate::SetTransparent).Default(true);
  Property("Opacity", &TKwSkinSvgAnimate::GetOpacity, &TKwSkinSvgAnimate::SetOpacity).Default(255);
  Property("AutoSize", &TKwSkinSvgAnimate::GetAutoSize, &TKwSkinSvgAnimate::SetAutoSize).Default(false);
  Event("OnComplete", &TKwSkinSvgAnimate::GetOnComplete, &TKwSkinSvgAnimate::SetOnComplete);
}

}  // namespace kw
