/*
 * Implements three painted-control bases. TKwSkinCustomControl fills its buffer in a fixed order:
 * the background hook, then the parent's picture or the Color fill, then the background-changed
 * hook, then DrawBody. It treats the buffer as valid only while the control lies wholly inside its
 * parent; a move, a resize or a CWM_CheckParentBg posted by a parent's RefreshSubControl
 * invalidates it. Outside design time both skin bases register with the shared window-control
 * helper, and their destructors remove them. TKwSkinCustomLayerControl keeps the captured
 * background in its image bitmap and takes it again only when FRedrawBackground has been set.
 */
#include "src/framework/uKwSkinCtrls.h"

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "src/framework/uKwSkinHelper.h"
#include "src/resources/uKwComm.h"

namespace kw {

// ---- TKwSkinCustomControl -----------------------------------------------------------------

TKwSkinCustomControl::TKwSkinCustomControl(TComponent* AOwner) : TCustomPaintBox32(AOwner) {
  // These match the published defaults: the control keeps a white colour of its own and does not
  // follow the parent's.
  FParentColor = false;
  FColor = clWhite;
  FBufferOversize = 0;
  if (!IsDesigning()) {
    TKwWinControlHelperObj()->Add(this);
    SetStyleElements({});
  }
}

TKwSkinCustomControl::~TKwSkinCustomControl() { TKwWinControlHelperObj()->Remove(this); }

void TKwSkinCustomControl::CreateParams(TCreateParams& Params) {
  TCustomPaintBox32::CreateParams(Params);
  // Clipping children and siblings keeps the buffer from painting over the windows next to or
  // inside it.
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TKwSkinCustomControl::UpdateBuffer() {
  // The buffer is first brought to the current size. It is then painted only when invalid, so a
  // child asking repeatedly for the background causes one paint per invalidation.
  ResizeBuffer();
  if (!FBufferValid) DoPaintBuffer();
}

void TKwSkinCustomControl::RefreshSubControl(bool All) {
  if (All || IsDesigning()) return;
  // Only windowed children with a handle are told. The message is posted, so they handle it after
  // the current message returns.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated())
      PostMessage(w->GetHandle(), CWM_CheckParentBg, 0, 0);
}

void TKwSkinCustomControl::InvalidateNC() {
  const TRect client = GetClientRect();
  if (!HandleAllocated()) return;
  // A client area smaller than the control means there is a frame. WParam 1 asks for the whole
  // frame to be repainted.
  if (client.Width() < FWidth || client.Height() < FHeight) SendMessage(FHandle, WM_NCPAINT, 1, 0);
}

void TKwSkinCustomControl::DoOnBackgroundChanging(TBitmap32* Buffer, bool& Handled) {
  if (FOnBackgroundChanging) FOnBackgroundChanging(this, Buffer, Handled);
}

void TKwSkinCustomControl::DoOnBackgroundChanged(TBitmap32* Buffer) {
  if (FOnBackgroundChanged) FOnBackgroundChanged(this, Buffer);
}

void TKwSkinCustomControl::DoVisibleChanged() {
  if (!IsDesigning() && FOnVisibleChanged) FOnVisibleChanged(this);
}

void TKwSkinCustomControl::AdjustClientRect(TRect& Rect) {
  TCustomPaintBox32::AdjustClientRect(Rect);
  // A changed client area moves the body, so the whole control repaints at run time.
  if (!IsDesigning()) Invalidate();
}

void TKwSkinCustomControl::ScaleControlsForDpi(int NewPPI) {
  TCustomPaintBox32::ScaleControlsForDpi(NewPPI);
  // The event fires after the base has scaled, so handlers see the new sizes.
  if (FOnDPIChanged) FOnDPIChanged(this, NewPPI);
}

void TKwSkinCustomControl::Resize() {
  // Change notices are held back until the resized buffer has been filled with Color, so no stale
  // pixels from the old size remain.
  FBuffer->BeginUpdate();
  TCustomPaintBox32::Resize();
  FBuffer->FillRectS(0, 0, FBuffer->GetWidth(), FBuffer->GetHeight(), ColorToPixel(FColor));
  FBuffer->EndUpdate();
}

void TKwSkinCustomControl::DoPaintBuffer() {
  // The guard ends the update on every exit, including an exception thrown from a hook or from
  // DrawBody.
  struct TUpdate {
    TBitmap32* B;
    ~TUpdate() { B->EndUpdate(); }
  } update{FBuffer.get()};
  FBuffer->BeginUpdate();
  bool handled = false;
  DoOnBackgroundChanging(FBuffer.get(), handled);
  // A background hook that sets Handled keeps whatever it put in the buffer, and the default fill
  // is skipped.
  if (!handled) {
    // The rectangle is the control's place in parent coordinates, shifted by the offsets. For
    // example, Left 10, Top 5, 40×20 and zero offsets give (10, 5, 50, 25).
    if (FTransparent)
      DrawParentImage(this, FBuffer.get(),
                      {FLeft + FXOffset, FTop + FYOffset, FLeft + FWidth + FXOffset, FTop + FHeight + FYOffset});
    else
      FBuffer->FillRectS(0, 0, FWidth, FHeight, ColorToPixel(FColor));
  }
  DoOnBackgroundChanged(FBuffer.get());
  // The body is drawn last, on top of the background. Example of the validity test that follows: a
  // 40-wide control at Left 70 in a parent 100 wide reaches 110, so the buffer stays invalid and
  // the next UpdateBuffer repaints it.
  DrawBody(FBuffer.get());
  // A control sticking out of its parent shows what lies behind it differently as the
  // parent changes there, so it takes its background again on every paint.
  FBufferValid =
      !FParent || (FParent->GetClientWidth() >= FLeft + FWidth && FParent->GetClientHeight() >= FTop + FHeight);
}

void TKwSkinCustomControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    // The parent's request repaints both client and frame. It is consumed and not passed to the
    // base.
    case CWM_CheckParentBg:
      if (!IsDesigning()) {
        Invalidate();
        InvalidateNC();
      }
      return;
    case WM_SIZE:
      // With DelayRefresh, each WM_SIZE restarts the same 10 ms timer and sets FStopDrawBody,
      // which descendants read through GetStopDrawBody. The body therefore waits until sizing
      // pauses for 10 ms.
      if (FDelayRefresh && !IsDesigning() && HandleAllocated()) {
        FStopDrawBody = true;
        SetTimer(FHandle, TMID_CtrlsSIZE, 10, nullptr);
      }
      TCustomPaintBox32::Dispatch(M);
      return;
    case WM_TIMER:
      if (M.WParam == static_cast<WPARAM>(TMID_CtrlsSIZE)) {
        // Killing the timer makes it fire once. Clearing the flag and invalidating then draw the
        // body at its final size.
        if (HandleAllocated()) KillTimer(FHandle, TMID_CtrlsSIZE);
        FStopDrawBody = false;
        Invalidate();
        return;
      }
      // Timer IDs other than this one belong to the base.
      TCustomPaintBox32::Dispatch(M);
      return;
    case WM_MOVE:
      TCustomPaintBox32::Dispatch(M);
      // The base runs first so the new position is in place; then the control and its windowed
      // children take again what now lies behind them.
      if (FAutoInvalidate) {
        Invalidate();
        RefreshSubControl(false);
      }
      return;
    case WM_WINDOWPOSCHANGED:
      // The buffer follows the new size except while designing or destroying. It is invalidated in
      // every case, because a new position changes the background.
      if (!IsDesigning() && !IsDestroying()) ResizeBuffer();
      FBufferValid = false;
      TCustomPaintBox32::Dispatch(M);
      return;
    case WM_ERASEBKGND:
      // Runs only when EraseBackground is on, a DC arrives in WParam and LParam is 1. The buffer
      // is then copied through a 32-bit bitmap into that DC.
      if (FEraseBackground && M.WParam && M.LParam == 1) {
        HDC dc = reinterpret_cast<HDC>(M.WParam);
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateBitmap32(FBuffer->GetWidth(), FBuffer->GetHeight());
        HGDIOBJ old = SelectObject(mem, bmp);
        if (TBitmap32* px = GetBitmap32(bmp)) px->Assign(FBuffer.get());
        BitBlt(dc, 0, 0, FBuffer->GetWidth(), FBuffer->GetHeight(), mem, 0, 0, SRCCOPY);
        // The old object is selected back before the bitmap is deleted, since GDI will not delete
        // an object still selected into a DC.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
      }
      // Every case reports the background as erased, so no default erase paints over the buffer.
      M.Result = 1;
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TCustomPaintBox32::Dispatch(M);
      // Enabled and text changes alter the look, so the control repaints after the base has
      // updated its state.
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomPaintBox32::Dispatch(M);
      // Fires after the base has applied the new visibility; DoVisibleChanged stays silent at
      // design time.
      DoVisibleChanged();
      return;
    default: TCustomPaintBox32::Dispatch(M); return;
  }
}

// ---- TKwCustomControl -----------------------------------------------------------------------

TKwCustomControl::TKwCustomControl(TComponent* AOwner) : TCustomPaintBox32(AOwner) {
  SetDoubleBuffered(true);
  if (!IsDesigning()) SetStyleElements({});
}

void TKwCustomControl::CreateParams(TCreateParams& Params) {
  TCustomPaintBox32::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TKwCustomControl::Dispatch(TMessage& M) {
  // This base only repaints itself; it has no frame or children to refresh.
  if (M.Msg == static_cast<UINT>(CWM_CheckParentBg)) {
    Invalidate();
    return;
  }
  TCustomPaintBox32::Dispatch(M);
}

// ---- TKwSkinCustomLayerControl --------------------------------------------------------------

TKwSkinCustomLayerControl::TKwSkinCustomLayerControl(TComponent* AOwner) : TCustomImage32(AOwner) {
  if (!IsDesigning()) {
    TKwWinControlHelperObj()->Add(this);
    SetStyleElements({});
  }
}

TKwSkinCustomLayerControl::~TKwSkinCustomLayerControl() { TKwWinControlHelperObj()->Remove(this); }

void TKwSkinCustomLayerControl::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // The next paint takes the background again in the new mode.
  FRedrawBackground = true;
  Invalidate();
}

// Scaling is left entirely to DoDpiChangedProc, which does nothing unless a descendant overrides
// it.
void TKwSkinCustomLayerControl::ScaleControlsForDpi(int NewPPI) { DoDpiChangedProc(NewPPI); }

void TKwSkinCustomLayerControl::DoPaintBuffer() {
  // The background goes into the bitmap before the image is composed, so the first paint
  // already shows it; the bitmap's change notice must not ask for another paint meanwhile.
  if (FHookPaintBufferProc && FRedrawBackground && !IsDesigning() && FWidth > 0 && FHeight > 0) {
    // Cleared before the capture, so later paints reuse the bitmap until a move, a resize, a
    // transparency change or CWM_CheckParentBg sets it again.
    FRedrawBackground = false;
    TBitmap32* bmp = GetBitmap();
    TNotifyEvent onChange = bmp->GetOnChange();
    bmp->SetOnChange(nullptr);
    bmp->SetSize(FWidth, FHeight);
    if (FTransparent)
      GetParentImage(this, bmp, {FLeft, FTop, FLeft + FWidth, FTop + FHeight});
    else
      bmp->FillRectS(0, 0, FWidth, FHeight, ColorToPixel(FColor));
    bmp->SetOnChange(std::move(onChange));
  }
  // The base then composes the image over the captured background.
  TCustomImage32::DoPaintBuffer();
}

void TKwSkinCustomLayerControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CWM_CheckParentBg:
      if (!IsDesigning()) {
        // A parent's request forces a fresh capture and is consumed here.
        FRedrawBackground = true;
        Invalidate();
      }
      return;
    case WM_SIZE:
    // A move or a resize marks the background stale, then still reaches the base.
    case WM_MOVE: FRedrawBackground = true; break;
    default: break;
  }
  TCustomImage32::Dispatch(M);
}

// ---- published properties ----------------------------------------------------------------
// What the bases publish reaches every painted control through the class registry, whatever
// base a descendant names when it registers.

KW_PUBLISHED(TKwSkinCustomControl, TCustomPaintBox32) {
  using C = TKwSkinCustomControl;
  // Not stored, so the value is never written out with the form.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  // The default matches the field's initial value, so only a false setting is stored.
  Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(true);
  ColorProperty("Color", &C::GetColor, &C::SetColor).Default(clWhite);
  // The base keeps a colour of its own, so it never follows the parent's.
  Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(false);
  Property("AutoInvalidate", &C::GetAutoInvalidate, &C::SetAutoInvalidate).Default(false);
  // Skinned controls switch the platform's visual styles off as they are made.
  Property("StyleElements", &C::GetStyleElements, &C::SetStyleElements).Default(TStyleElements{});
  Property("EraseBackground", &C::GetEraseBackground, &C::SetEraseBackground).Default(false);
  Event("OnBackgroundChanging", &C::GetOnBackgroundChanging, &C::SetOnBackgroundChanging);
  Event("OnBackgroundChanged", &C::GetOnBackgroundChanged, &C::SetOnBackgroundChanged);
  Event("OnVisibleChanged", &C::GetOnVisibleChanged, &C::SetOnVisibleChanged);
  Event("OnDPIChanged", &C::GetOnDPIChanged, &C::SetOnDPIChanged);
}

KW_PUBLISHED(TKwCustomControl, TCustomPaintBox32) {
  // The plain base publishes only its About information.
  Property("About", &TKwCustomControl::GetAbout, &TKwCustomControl::SetAbout).Stored(false);
}

KW_PUBLISHED(TKwSkinCustomLayerControl, TCustomImage32) {
  using C = TKwSkinCustomLayerControl;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  // Layer controls start opaque, unlike the buffered base.
  Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
}

}  // namespace kw
