// Sections: resize zones | life cycle | composition | window procedure | registration.
#include "src/forms/uKwSkinAlphaForm.h"

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "src/framework/uKwMessages.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {
// Names the registration timer in SetTimer, KillTimer and the WM_TIMER branch; killing it before
// each SetTimer restarts the 50 ms wait.
constexpr UINT_PTR kRegisterTimer = 10;
constexpr WPARAM kMouseMove = 0xF011;  // a move by the mouse
// The one composition a burst of repaint requests asks for.
UINT ComposeMessage() {
  // Registered on first use; the same string yields the same message number for every window, so
  // one id serves every instance.
  static const UINT m = RegisterWindowMessage("KwSkinAlphaFormCompose");
  return m;
}
}  // namespace

// ---- resize zones --------------------------------------------------------------------------

std::optional<LRESULT> KwAlphaFormHitTest(int Width, int Height, int HitTestWidth, bool Maximized, const TPoint& P) {
  // A maximized window has no resize zones, so NewWndProc keeps the base procedure's answer.
  if (Maximized) return std::nullopt;
  const int W = HitTestWidth;
  struct TZone {
    TRect R;
    LRESULT Hit;
  };
  // The first zone holding P answers.
  const TZone zones[] = {
      {{0, 0, W, W}, HTTOPLEFT},
      {{W, 0, Width - W, W}, HTTOP},
      {{Width - W, 0, Width, W}, HTTOPRIGHT},
      {{Width - W, W, Width, Height - W}, HTRIGHT},
      {{Width - W, Height - W, Width, Height}, HTBOTTOMRIGHT},
      {{W, Height - W, Width - W, Height}, HTBOTTOM},
      {{0, Height - W, W, Height}, HTBOTTOMLEFT},
      {{0, W, W, Height - W}, HTLEFT},
  };
  // Corners come first, so their squares win over the edge strips. Example: Width 400, Height 300,
  // HitTestWidth 10: (395, 5) is HTTOPRIGHT, (200, 5) HTTOP, (200, 150) no zone.
  for (const TZone& z : zones)
    if (z.R.Contains(P)) return z.Hit;
  return std::nullopt;
}

// ---- life cycle ----------------------------------------------------------------------------

TKwSkinAlphaForm::TKwSkinAlphaForm(TComponent* AOwner) : TKwHookWindowProc(AOwner) {
  TCustomForm* f = GetDestForm();
  // Only at run time and only with a form to change; at design time the form keeps its border.
  if (!f || GetComponentState().Contains(csDesigning)) return;
  f->SetScaled(false);
  f->SetBorderStyle(bsNone);
  // Does nothing while the form has no window yet; NewWndProc adds the style on a later message
  // once the window exists.
  MakeLayered();
}

TKwSkinAlphaForm::~TKwSkinAlphaForm() {
  // The timer is killed only while the window still exists; the push DC and bitmap are freed
  // either way.
  if (HWND h = Wnd()) KillTimer(h, kRegisterTimer);
  if (FPushDC) DeleteDC(FPushDC);
  if (FPushBitmap) DeleteObject(FPushBitmap);
}

HWND TKwSkinAlphaForm::Wnd() const {
  TCustomForm* f = GetDestForm();
  // Null while the form is being destroyed, which keeps every method away from a dying window.
  return f && f->HandleAllocated() && !f->GetComponentState().Contains(csDestroying) ? f->GetHandle() : nullptr;
}

bool TKwSkinAlphaForm::MakeLayered() {
  HWND h = Wnd();
  if (!h) return false;
  const LONG_PTR st = GetWindowLongPtr(h, GWL_STYLE);
  // The system menu bit is stripped on every call, even when the layered style is already there
  // and false is returned.
  if (st & WS_SYSMENU) SetWindowLongPtr(h, GWL_STYLE, st & ~LONG_PTR(WS_SYSMENU));
  const LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
  if (ex & WS_EX_LAYERED) return false;
  SetWindowLongPtr(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  return true;
}

void TKwSkinAlphaForm::SetBackground(const TKwResID& Value) {
  if (FBackground == Value) return;
  FBackground = Value;
  DrawSelf();
}

void TKwSkinAlphaForm::RemoveNCCtrl(TKwNCControlId Id) {
  for (auto it = FNCCtrlList.rbegin(); it != FNCCtrlList.rend(); ++it)
    if (*it == Id) {
      // The control's owner frees it; this list only forgets it.
      if (IKwNCControl* c = KwFindNCControl(Id)) c->SetHooked(false);
      // Only the last matching entry goes; std::next(it).base() turns the reverse iterator into a
      // forward one naming the same element.
      FNCCtrlList.erase(std::next(it).base());
      return;
    }
}

// ---- composition ---------------------------------------------------------------------------

void TKwSkinAlphaForm::Invalidate() {
  HWND h = Wnd();
  // The flag stays set until DrawSelf clears it, so any number of calls before then post a single
  // message.
  if (!h || FComposeQueued || GetComponentState().Contains(csDesigning)) return;
  FComposeQueued = true;
  PostMessage(h, ComposeMessage(), 0, 0);
}

bool TKwSkinAlphaForm::Compose(TBitmap32& Dest) {
  TCustomForm* f = GetDestForm();
  TBitmap32* picture = TKwSkinResManagerObj()->GetImageByName(FBackground, true);
  if (!picture || picture->Empty()) return false;
  // f is used without a null check; DrawSelf has checked it before calling.
  Dest.SetSize(f->GetWidth(), f->GetHeight());
  // Cleared to 0, then the picture and each visible caption control paint over it in component
  // order.
  Dest.Clear(0);
  StretchBitmap(picture, &Dest, false);
  // Component order decides who paints over whom; nothing runs in between.
  for (int i = 0; i < f->GetComponentCount(); ++i)
    if (auto* c = dynamic_cast<IKwNCControl*>(f->GetComponent(i)); c && c->GetVisible()) c->Paint(&Dest);
  return true;
}

bool TKwSkinAlphaForm::DrawSelf() {
  HWND h = Wnd();
  TCustomForm* f = GetDestForm();
  // FComposing turns a nested call, from a control painting for example, into a no-op; TDone
  // clears it on every return path.
  if (!h || !f || FComposing || GetComponentState().Contains(csDesigning)) return false;
  if (f->GetWidth() <= 0 || f->GetHeight() <= 0) return false;
  FComposing = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FComposing};
  // Cleared before composing, so a repaint asked for during composition posts a fresh message.
  FComposeQueued = false;
  // A missing picture keeps the window's last one.
  if (!Compose(FFrame)) return false;
  ++FComposeCount;
  if (SaveBitmap) SaveBitmap->Assign(&FFrame);
  const int W = FFrame.GetWidth(), H = FFrame.GetHeight();
  TBitmap32* out = FPushBitmap ? GetBitmap32(FPushBitmap) : nullptr;
  // The push bitmap and its DC are rebuilt only when the frame size changes, and always freed
  // together.
  if (!out || out->GetWidth() != W || out->GetHeight() != H) {
    if (FPushDC) DeleteDC(FPushDC);
    if (FPushBitmap) DeleteObject(FPushBitmap);
    FPushBitmap = CreateBitmap32(W, H);
    FPushDC = CreateCompatibleDC(nullptr);
    SelectObject(FPushDC, FPushBitmap);
    out = GetBitmap32(FPushBitmap);
    if (!out) return false;
  }
  // The window system takes premultiplied pixels.
  const TColor32* in = FFrame.GetBits();
  TColor32* o = out->GetBits();
  for (int i = 0, n = W * H; i < n; ++i) o[i] = Premultiply(in[i]);
  RECT wr;
  GetWindowRect(h, wr);
  // The window keeps its current top-left corner; only its picture and size change.
  POINT pos{wr.Left, wr.Top}, src{0, 0};
  SIZE size{W, H};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The form may have dropped the layered style since the last push; it must be back before
  // UpdateLayeredWindow.
  MakeLayered();
  UpdateLayeredWindow(h, nullptr, &pos, &size, FPushDC, &src, 0x1FFFFFFF, &blend, ULW_ALPHA);
  return true;
}

// ---- window procedure ----------------------------------------------------------------------

bool TKwSkinAlphaForm::DoNCLButton(bool Down) {
  // The first visible, hovered control that takes presses gets the press or release and the rest
  // are not asked; Invalidate runs either way so hover and pressed looks repaint.
  bool taken = false;
  for (std::size_t i = 0; i < FNCCtrlList.size(); ++i) {
    IKwNCControl* c = KwFindNCControl(FNCCtrlList[i]);
    if (!c || !c->GetVisible() || !c->GetMouseEnter()) continue;
    // The same rule as the skinned form's title band: labels and pictures take a press only
    // with CaptureMouse set, else the press drags the form.
    if (c->IsLabelOrImage() && !c->GetCaptureMouse()) continue;
    if (Down)
      c->LMouseDown();
    else
      c->LMouseUp();
    taken = true;
    break;
  }
  Invalidate();
  return taken;
}

void TKwSkinAlphaForm::NewWndProc(TMessage& M) {
  // The base procedure runs first; the branches below may overwrite its result, as WM_NCHITTEST
  // does.
  TKwHookWindowProc::NewWndProc(M);
  if (GetComponentState().Contains(csDesigning)) return;
  HWND h = Wnd();
  if (!h) return;
  if (M.Msg == ComposeMessage()) {
    // Dropped when a direct DrawSelf has already cleared the flag.
    if (FComposeQueued) DrawSelf();
    return;
  }
  // The form may rewrite its extended style (showing, taskbar options): the window stays
  // layered, and a window that lost its picture that way gets it again.
  if (MakeLayered()) Invalidate();
  switch (M.Msg) {
    // Composes at once at the new size instead of through the queue.
    case WM_SIZE: DrawSelf(); return;
    case WM_NCHITTEST: {
      RECT wr;
      GetWindowRect(h, wr);
      // The hit point arrives in screen coordinates and the zones are in window coordinates.
      const TPoint at{GET_X_LPARAM(M.LParam) - wr.Left, GET_Y_LPARAM(M.LParam) - wr.Top};
      if (auto hit = KwAlphaFormHitTest(wr.Width(), wr.Height(), FHitTestWidth, IsZoomed(h) != 0, at)) M.Result = *hit;
      return;
    }
    case WM_TIMER:
      if (M.WParam == kRegisterTimer) {
        KillTimer(h, kRegisterTimer);
        DrawSelf();
      }
      return;
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      ClientToScreen(h, p);
      // Copied, because a control's move handler may register or drop controls and change the
      // list.
      const std::vector<TKwNCControlId> ids = FNCCtrlList;
      for (TKwNCControlId id : ids)
        if (IKwNCControl* c = KwFindNCControl(id)) c->NCMouseMove(TPoint{p.X, p.Y});
      return;
    }
    case WM_LBUTTONDOWN:
      // A press no control takes starts the system's move loop: capture is released and the
      // kMouseMove system command sent.
      if (!DoNCLButton(true) && FEnabledMove) {
        ReleaseCapture();
        SendMessage(h, WM_SYSCOMMAND, kMouseMove, 0);
      }
      return;
    case WM_LBUTTONUP: DoNCLButton(false); return;
    case KM_NCINVALIDATE: Invalidate(); return;
    case KM_INSERTNCCTRL: {
      const TKwNCControlId id = M.WParam;
      IKwNCControl* c = KwFindNCControl(id);
      if (!c) return;
      // One entry per control, however often it registers.
      if (std::find(FNCCtrlList.begin(), FNCCtrlList.end(), id) == FNCCtrlList.end()) FNCCtrlList.push_back(id);
      c->SetHooked(true);
      KillTimer(h, kRegisterTimer);
      // Each registration restarts the wait, so a burst composes once, 50 ms after the last.
      SetTimer(h, kRegisterTimer, 50, nullptr);
      return;
    }
    case KM_DESTORYNCCTRL: RemoveNCCtrl(M.WParam); return;
    default: return;
  }
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinAlphaForm, TComponent) {
  using P = TKwSkinAlphaForm;
  Property("About", &P::GetAbout, &P::SetAbout).Stored(false);
  Property("Background", &P::GetBackground, &P::SetBackground).Default("KwSkinPreview_bkg");
  Property("EnabledMove", &P::GetEnabledMove, &P::SetEnabledMove).Default(true);
  Property("HitTestWidth", &P::GetHitTestWidth, &P::SetHitTestWidth).Default(10);
}

}  // namespace kw
