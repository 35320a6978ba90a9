// Sections: docking as pure functions | the component | registration.
#include "src/forms/uKwQQAlign.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/Window.h"

namespace kw {

// ---- docking as pure functions -------------------------------------------------------------

TKwDockResult KwQQAlignDock(const TRect& R, const TRect& Work, TAnchors Allowed) {
  // Starts from R with no edges docked; w and h are read once, so every move below keeps R's size.
  TKwDockResult out{R, {}};
  TRect& r = out.Rect;
  const int w = R.Width(), h = R.Height();
  // The rectangle moves as a whole: the move loop keeps the form's size.
  if (Allowed.Contains(akLeft) || Allowed.Contains(akRight)) {
    // The upper bound never drops below Work.Left, so a rectangle wider than the work area pins to
    // its left edge instead of giving std::clamp an inverted range. Example: Work 0..1920, w 400,
    // Left 1700 gives 1520.
    const int left = std::clamp(r.Left, Work.Left, std::max(Work.Left, Work.Right - w));
    r.Offset(left - r.Left, 0);
  }
  if (Allowed.Contains(akTop)) {
    // Vertical clamping, at both ends, happens only when the top edge is allowed; without akTop
    // the form may leave the work area up or down.
    const int top = std::clamp(r.Top, Work.Top, std::max(Work.Top, Work.Bottom - h));
    r.Offset(0, top - r.Top);
  }
  // Tested after clamping, so a rectangle dragged past an allowed side lands exactly on it and
  // docks. Both sides dock at once when the rectangle is exactly as wide as the work area.
  const bool left = Allowed.Contains(akLeft) && r.Left == Work.Left;
  const bool right = Allowed.Contains(akRight) && r.Right == Work.Right;
  if (left) out.Edges.Include(akLeft);
  if (right) out.Edges.Include(akRight);
  if (Allowed.Contains(akTop) && r.Top == Work.Top && !left && !right) out.Edges.Include(akTop);
  return out;
}

TPoint KwQQAlignSlide(bool Shown, TAnchors Edges, const TRect& Work, TSize Size, TPoint Current) {
  TPoint p = Current;
  // Shown puts the docked edge flush with the work area; hidden leaves coffset pixels inside.
  // Example: Work.Left 0, width 300: hidden X is 0 + 2 - 300 = -298, so columns 0 and 1 stay on
  // screen.
  if (Edges.Contains(akLeft)) p.X = Shown ? Work.Left : Work.Left + coffset - Size.cx;
  if (Edges.Contains(akTop)) p.Y = Shown ? Work.Top : Work.Top + coffset - Size.cy;
  // Tested last, so with both akLeft and akRight docked the right edge decides X.
  if (Edges.Contains(akRight)) p.X = Shown ? Work.Right - Size.cx : Work.Right - coffset;
  return p;
}

// ---- the component -------------------------------------------------------------------------

TKwQQAlign::TKwQQAlign(TComponent* AOwner)
    : TKwHookWindowProc(AOwner), FForm(dynamic_cast<TCustomForm*>(AOwner)), Ftimer(new TTimer(nullptr)) {
  Ftimer->SetInterval(30);
  Ftimer->SetOnTimer([this](TObject* S) { fOnTimer(S); });
  // The timer runs only while the form is docked.
  Ftimer->SetEnabled(false);
}

// Ftimer has no owner component, so it is freed here.
TKwQQAlign::~TKwQQAlign() { delete Ftimer; }

void TKwQQAlign::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // Switching off stops the slide timer; switching on restarts it only if the form is still
  // docked.
  UpdateTimer();
}

bool TKwQQAlign::Watching() const {
  // A maximized or minimized form is neither docked nor slid.
  return FActive && FForm && !GetComponentState().Contains(csDesigning) && FForm->GetWindowState() == wsNormal;
}

// Watching is not checked here, so fOnTimer checks it again on each tick.
void TKwQQAlign::UpdateTimer() { Ftimer->SetEnabled(FActive && !FCurAnchors.Empty()); }

TRect TKwQQAlign::WorkArea() const {
  if (!FForm || !FForm->HandleAllocated()) return {};
  MONITORINFO mi;
  // An empty rectangle means no handle or no monitor information; every caller then does nothing.
  if (!GetMonitorInfo(MonitorFromWindow(FForm->GetHandle(), MONITOR_DEFAULTTONEAREST), mi)) return {};
  return mi.rcWork;
}

void TKwQQAlign::DoAlign(TRect& R) {
  const TRect work = WorkArea();
  if (work.IsEmpty()) return;
  const TKwDockResult d = KwQQAlignDock(R, work, FAnchors);
  R = d.Rect;
  // Replaced on every drag step, so dragging away from all edges clears the docking and stops the
  // timer.
  FCurAnchors = d.Edges;
  UpdateTimer();
}

void TKwQQAlign::fOnTimer(TObject* Sender) {
  (void)Sender;
  if (!Watching() || !FForm->HandleAllocated() || FCurAnchors.Empty()) return;
  const HWND h = FForm->GetHandle();
  POINT p;
  GetCursorPos(p);
  // The pointer and the form's rectangle both in screen coordinates; a child control or
  // the form's own frame under the pointer counts as the form.
  RECT wr;
  GetWindowRect(h, wr);
  HWND under = WindowFromPoint(p);
  const bool over = TRect(wr).Contains(TPoint{p.X, p.Y}) || (under && GetAncestor(under, GA_ROOT) == h);
  const TRect work = WorkArea();
  if (work.IsEmpty()) return;
  // Current is the window's own corner, so an axis no docked edge decides keeps its position.
  const TPoint at = KwQQAlignSlide(over, FCurAnchors, work, {wr.Width(), wr.Height()}, {wr.Left, wr.Top});
  // Moves only when the position differs, so an idle docked form is not moved every 30 ms.
  if (at.X != wr.Left || at.Y != wr.Top)
    SetWindowPos(h, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TKwQQAlign::NewWndProc(TMessage& Message) {
  if (Watching()) {
    if (Message.Msg == WM_MOVING) {
      if (auto* r = reinterpret_cast<RECT*>(Message.LParam)) {
        TRect rect = *r;
        DoAlign(rect);
        *r = rect;
      }
      // The proposed rectangle is rewritten in place and the message is answered here, never
      // reaching the base procedure.
      Message.Result = 1;
      return;
    }
    if (Message.Msg == WM_SHOWWINDOW && Message.WParam) {
      // The edges of the place the form shows at; the form itself stays where it is.
      TRect r(FForm->GetLeft(), FForm->GetTop(), FForm->GetLeft() + FForm->GetWidth(),
              FForm->GetTop() + FForm->GetHeight());
      // Only the docked edges and the timer change, so a form shown against an edge starts sliding
      // at once.
      DoAlign(r);
    }
  }
  TKwHookWindowProc::NewWndProc(Message);
}

// ---- registration --------------------------------------------------------------------------

KW_PUBLISHED(TKwQQAlign, TComponent) {
  using P = TKwQQAlign;
  Property("Active", &P::GetActive, &P::SetActive).NoDefault();
  // The default matches the field's initial value, {akTop}.
  Property("Anchors", &P::GetAnchors, &P::SetAnchors).Default(TAnchors{akTop});
}

}  // namespace kw
