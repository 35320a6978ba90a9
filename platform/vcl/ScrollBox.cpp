// TScrollBox. Sections: properties | range | scrolling | messages | published properties.
#include "platform/vcl/ScrollBox.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/Window.h"

namespace kw {

// ---- properties ----------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // A scroll box starts 185 by 41 pixels, outside the tab order, with AutoScroll on so that
  // UpdateScrollRange can show the bars.
  FWidth = 185;
  FHeight = 41;
  FTabStop = false;
  SetAutoScroll(true);
}

// The client edge is applied only in CreateParams, so a change of border style needs a new window
// when one already exists.
void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

// Any border style other than bsNone gets the sunken client edge.
void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle != bsNone) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// UpdateScrollRange does nothing without a handle, so the ranges are first computed once the
// window exists.
void TScrollBox::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  UpdateScrollRange();
}

// A new client size can change which bars are needed and how far the content may scroll.
void TScrollBox::Resize() {
  TScrollingWinControl::Resize();
  UpdateScrollRange();
}

// ---- range ---------------------------------------------------------------------------------

void TScrollBox::AdjustClientRect(TRect& Rect) {
  // Aligned children lay out in the whole scrolled area, offset by the scroll position.
  Rect = Bounds(-FPos[0], -FPos[1], std::max(Rect.Width(), FRange[0]), std::max(Rect.Height(), FRange[1]));
}

// FUpdating is set while MoveChildren re-enables alignment, so layout caused by scrolling does not
// recompute the ranges.
void TScrollBox::AlignControls(TControl* AControl, TRect& Rect) {
  TScrollingWinControl::AlignControls(AControl, Rect);
  if (!FUpdating) UpdateScrollRange();
}

// FUpdating makes any re-entry, for example through Resize or AlignControls while the bars change,
// return at once.
void TScrollBox::UpdateScrollRange() {
  if (!HandleAllocated() || FUpdating) return;
  FUpdating = true;
  // Extents at scroll position 0; aligned children fill the area and do not extend it.
  int extent[2] = {0, 0};
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl* c = GetControl(i);
    if (!c->GetVisible() || c->GetAlign() == alClient) continue;
    if (c->GetAlign() != alTop && c->GetAlign() != alBottom)
      extent[0] = std::max(extent[0], c->GetLeft() + c->GetWidth() + FPos[0]);
    if (c->GetAlign() != alLeft && c->GetAlign() != alRight)
      extent[1] = std::max(extent[1], c->GetTop() + c->GetHeight() + FPos[1]);
  }
  FRange[0] = extent[0];
  FRange[1] = extent[1];
  // Showing one bar narrows the other axis: settle in two rounds.
  for (int round = 0; round < 2; ++round) {
    // The first round may show a bar that narrows the client on the other axis. The second round
    // reads the smaller client rectangle and settles that axis.
    RECT rc;
    ::kw::GetClientRect(FHandle, rc);
    const int size[2] = {TRect(rc).Width(), TRect(rc).Height()};
    for (int axis = 0; axis < 2; ++axis) {
      const int bar = axis == 0 ? SB_HORZ : SB_VERT;
      const bool need = GetAutoScroll() && FRange[axis] > size[axis];
      SCROLLINFO si;
      si.fMask = SIF_ALL;
      si.nMin = 0;
      // With no bar needed the range and page are zeroed and the bar is hidden. Otherwise nMax is
      // range - 1 and nPage is the client size, so the thumb spans exactly one view.
      si.nMax = need ? FRange[axis] - 1 : 0;
      si.nPage = need ? UINT(size[axis]) : 0;
      si.nPos = FPos[axis];
      SetScrollInfo(FHandle, bar, si, TRUE);
      ShowScrollBar(FHandle, bar, need);
    }
  }
  FUpdating = false;
  // A range that shrank below the position pulls the content back.
  RECT rc;
  ::kw::GetClientRect(FHandle, rc);
  // FUpdating is already cleared, so the ScrollTo below runs normally. Example: range 300, client
  // 200 and FPos 150 clamp to 100.
  ScrollTo(std::min(FPos[0], std::max(0, FRange[0] - TRect(rc).Width())),
           std::min(FPos[1], std::max(0, FRange[1] - TRect(rc).Height())));
}

// ---- scrolling -----------------------------------------------------------------------------

void TScrollBox::ScrollTo(int X, int Y) {
  // Without a window the control's own width and height stand in for the client size.
  RECT rc;
  if (HandleAllocated()) ::kw::GetClientRect(FHandle, rc);
  const int w = HandleAllocated() ? TRect(rc).Width() : FWidth, h = HandleAllocated() ? TRect(rc).Height() : FHeight;
  // The position stays in [0, range - view], or at 0 when the content fits. With range 500 and
  // view 200, X is clamped to 0..300.
  X = std::clamp(X, 0, std::max(0, FRange[0] - w));
  Y = std::clamp(Y, 0, std::max(0, FRange[1] - h));
  // The offsets are old minus new position. Scrolling right from 0 to 30 gives dx -30, which moves
  // the children 30 pixels left.
  const int dx = FPos[0] - X, dy = FPos[1] - Y;
  if (dx == 0 && dy == 0) return;
  FPos[0] = X;
  FPos[1] = Y;
  MoveChildren(dx, dy);
  if (HandleAllocated()) {
    SetScrollPos(FHandle, SB_HORZ, X, TRUE);
    SetScrollPos(FHandle, SB_VERT, Y, TRUE);
  }
  if (FOnScroll) FOnScroll(this);
}

void TScrollBox::MoveChildren(int Dx, int Dy) {
  // One layout pass at most, after every child moved; children without alignment keep their
  // places relative to the content.
  DisableAlign();
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl* c = GetControl(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    // Windowed children that already have handles are moved by ScrollWindow below. Moving them
    // here as well would shift them twice.
    if (w && w->HandleAllocated() && HandleAllocated()) continue;  // the window system moves these
    c->SetBounds(c->GetLeft() + Dx, c->GetTop() + Dy, c->GetWidth(), c->GetHeight());
  }
  if (HandleAllocated()) ScrollWindow(FHandle, Dx, Dy);
  // Re-enabling alignment runs layout, and the flag makes AlignControls skip its UpdateScrollRange
  // call.
  FUpdating = true;  // the moves are not a change of the content's size
  EnableAlign();
  FUpdating = false;
}

void TScrollBox::ScrollInView(TControl* C) {
  if (!C || C->GetParent() != this) return;
  RECT rc;
  ::kw::GetClientRect(GetHandle(), rc);
  const TRect client(rc);
  int x = FPos[0], y = FPos[1];
  // Right/bottom first, then left/top, so a control larger than the view shows its start.
  if (C->GetLeft() + C->GetWidth() > client.Right) x += C->GetLeft() + C->GetWidth() - client.Right;
  if (C->GetTop() + C->GetHeight() > client.Bottom) y += C->GetTop() + C->GetHeight() - client.Bottom;
  if (C->GetLeft() - (x - FPos[0]) < 0) x = FPos[0] + C->GetLeft();
  if (C->GetTop() - (y - FPos[1]) < 0) y = FPos[1] + C->GetTop();
  ScrollTo(x, y);
}

// Line requests move by FIncrement and page requests by the client size on that axis. SB_BOTTOM
// asks for the full range and relies on ScrollTo's clamp.
void TScrollBox::HandleScroll(int Axis, WPARAM W) {
  RECT rc;
  ::kw::GetClientRect(GetHandle(), rc);
  const int page = Axis == 0 ? TRect(rc).Width() : TRect(rc).Height();
  const int pos = FPos[Axis];
  int to = pos;
  switch (LOWORD(W)) {
    case SB_LINEUP: to = pos - FIncrement; break;
    case SB_LINEDOWN: to = pos + FIncrement; break;
    case SB_PAGEUP: to = pos - page; break;
    case SB_PAGEDOWN: to = pos + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = ScrollMessagePos(FHandle, Axis == 0 ? WM_HSCROLL : WM_VSCROLL, W); break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = FRange[Axis]; break;
    // Other codes, such as the end of a scroll, change nothing.
    default: return;
  }
  if (Axis == 0)
    ScrollTo(to, FPos[1]);
  else
    ScrollTo(FPos[0], to);
}

// ---- messages ------------------------------------------------------------------------------

void TScrollBox::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_HSCROLL: HandleScroll(0, M.WParam); return;
    case WM_VSCROLL: HandleScroll(1, M.WParam); return;
    case WM_MOUSEWHEEL:
      // The wheel is handled only when there is vertical content. Otherwise the message goes to
      // the base class. One notch (delta 120) with Increment 8 scrolls 24 pixels, upward for a
      // positive delta.
      if (FRange[1] > 0) {
        const int delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
        ScrollTo(FPos[0], FPos[1] - delta * 3 * FIncrement / WHEEL_DELTA);
        M.Result = 1;
        return;
      }
      break;
    case CM_CONTROLCHANGE:
      // A child came or went.
      TScrollingWinControl::Dispatch(M);
      // A notification whose WParam is the box itself does not trigger a recount of the ranges.
      if (M.WParam != reinterpret_cast<WPARAM>(this)) UpdateScrollRange();
      return;
    default: break;
  }
  TScrollingWinControl::Dispatch(M);
}

// ---- published properties ------------------------------------------------------------------

KW_PUBLISHED(TScrollBox, TScrollingWinControl) {
  // Both defaults equal the field initializers in the header.
  Property("BorderStyle", &TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  Property("Increment", &TScrollBox::GetIncrement, &TScrollBox::SetIncrement).Default(8);
  Event("OnScroll", &TScrollBox::GetOnScroll, &TScrollBox::SetOnScroll);
}

}  // namespace kw
