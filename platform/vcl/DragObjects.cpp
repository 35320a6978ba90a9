// Drag objects and the drag loop: pending start | moving over targets | drop or cancel.
#include "platform/vcl/DragObjects.h"

#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace kw {

// Shows the generic drag cursor over an accepting target and the no-drop cursor otherwise; the
// position is ignored.
TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

// Over an accepting target the dragged control's own drag cursor is used, so each control chooses
// how an accepted drop looks.
TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? FControl->GetDragCursor() : crNoDrop;
}

// Runs one drag. Run keeps the drag pending until the pointer passes the threshold, or starts it
// at once when Immediate. It then feeds pointer positions to MoveTo and ends through Finish. End
// only sets flags, which the loop checks at its next turn.
class TDragLoop {
 public:
  TDragLoop(TControl* Source, int Threshold) : FSource(Source), FThreshold(Threshold) {}
  bool Run(bool Immediate);
  void End(bool Drop) {
    FEnd = true;
    FDrop = Drop;
  }
  // Losing the source cancels the whole drag. Losing the target only clears it, so MoveTo and
  // Finish no longer call into it.
  void Forget(TControl* C) {
    if (C == FSource) {
      FSource = nullptr;
      End(false);
    }
    if (FObject && C == FObject->FDragTarget) FObject->FDragTarget = nullptr;
  }
  // During the pending phase no object is reported, so GetDragObject returns nullptr until the
  // drag starts.
  TDragObject* Object() const { return FStarted ? FObject : nullptr; }

 private:
  void Start();
  void MoveTo(TPoint P);
  void Finish(bool Drop);
  void ShowImage(TPoint P);
  static LRESULT ImageWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

  TControl* FSource;
  int FThreshold;
  TDragObject* FObject = nullptr;
  bool FStarted = false, FEnd = false, FDrop = false, FAccepted = false;
  TPoint FStart, FPos;
  HWND FImageWnd = nullptr;
  TCursor FSavedCursor = crDefault;
};

namespace {
// The one running loop; RunDragLoop refuses to start a second while this is set.
TDragLoop* gDrag = nullptr;
constexpr const char* kDragImageClass = "KwDragImage";

// Mouse messages carry client coordinates of their window and are converted to screen coordinates;
// any other message's lParam is returned as it is.
TPoint ScreenPosOf(const MSG& M) {
  POINT p{GET_X_LPARAM(M.lParam), GET_Y_LPARAM(M.lParam)};
  if (M.message >= WM_MOUSEMOVE && M.message <= WM_MBUTTONDBLCLK) ClientToScreen(M.hwnd, p);
  return p;
}
}  // namespace

TDragObject* GetDragObject() { return gDrag ? gDrag->Object() : nullptr; }

void EndDragLoop(bool Drop) {
  if (gDrag) gDrag->End(Drop);
}

void DragControlDestroyed(TControl* C) {
  if (gDrag) gDrag->Forget(C);
}

// Asks the source for a drag object. If it supplies none, a TDragControlObject is made and marked
// AutoFree, so RunDragLoop deletes it after the loop. The cursor shown at this moment is kept for
// Finish to restore.
void TDragLoop::Start() {
  FStarted = true;
  TDragObject* obj = nullptr;
  FSource->DoStartDrag(obj);
  if (!obj) {
    obj = new TDragControlObject(FSource);
    obj->SetAutoFree(true);
  }
  FObject = obj;
  // The press that began the drag is not a click any more.
  TControlState st = FSource->GetControlState();
  st -= csClicked;
  st -= csLButtonDown;
  FSource->SetControlState(st);
  if (TScreen* s = GetScreen()) FSavedCursor = s->GetCursor();
}

// Does nothing without a non-empty image list. The window is placed so the hot spot sits under the
// pointer: pointer (200,150) with hot spot (8,8) puts it at (192,142). It is created on first use
// and only moved afterwards.
void TDragLoop::ShowImage(TPoint P) {
  TDragImageList* images = FObject ? FObject->GetDragImages() : nullptr;
  if (!images || images->GetCount() == 0) return;
  const TPoint hs = images->GetHotSpot();
  const int x = P.X - hs.X, y = P.Y - hs.Y;
  if (!FImageWnd) {
    WNDCLASS wc;
    if (!GetClassInfo(kDragImageClass, wc)) {
      wc.lpfnWndProc = &TDragLoop::ImageWndProc;
      wc.lpszClassName = kDragImageClass;
      RegisterClass(wc);
    }
    // Click-through and see-through: it must never become the drop target.
    FImageWnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                               kDragImageClass, "", WS_POPUP, x, y, images->GetWidth(), images->GetHeight(), nullptr);
    // Stores the image list in the window so the static ImageWndProc can find it when painting.
    SetWindowLongPtr(FImageWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(images));
    // A constant alpha of 160 out of 255 leaves the image partly see-through.
    SetLayeredWindowAttributes(FImageWnd, 0, 160, LWA_ALPHA);
    SetWindowPos(FImageWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    SetWindowPos(FImageWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT TDragLoop::ImageWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    // HTTRANSPARENT lets hit tests fall through to the window beneath. Erasing is skipped because
    // WM_PAINT fills the whole area itself.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Wnd, ps);
      auto* images = reinterpret_cast<TDragImageList*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
      if (images) {
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(clWhite);
        c.FillRect({0, 0, images->GetWidth(), images->GetHeight()});
        images->Draw(&c, 0, 0, images->GetDragIndex());
        // The handle is detached before the canvas goes out of scope, leaving the paint DC to
        // EndPaint.
        c.SetHandle(nullptr);
      }
      EndPaint(Wnd, ps);
      return 0;
    }
    default: return DefWindowProc(Wnd, Msg, W, L);
  }
}

// The old target gets dsDragLeave before the new one is recorded. The new target then gets
// dsDragEnter on arrival or dsDragMove while it stays the same. accept is reset between the calls,
// so a leave answer never counts. FAccepted keeps the last answer, which Finish uses to decide
// whether a release drops.
void TDragLoop::MoveTo(TPoint P) {
  FPos = P;
  FObject->FDragPos = P;
  ShowImage(P);
  TControl* target = FindDragTarget(P, false);
  TObject* source = FObject->GetSource();
  TControl* old = FObject->FDragTarget;
  bool accept = false;
  if (old && old != target) {
    const TPoint cp = old->ScreenToClient(P);
    old->DragOver(source, cp.X, cp.Y, dsDragLeave, accept);
  }
  FObject->FDragTarget = target;
  accept = false;
  if (target) {
    const TPoint cp = target->ScreenToClient(P);
    target->DragOver(source, cp.X, cp.Y, old == target ? dsDragMove : dsDragEnter, accept);
    // A handler may have destroyed the target.
    if (FObject->FDragTarget != target) accept = false;
  }
  FAccepted = accept;
  if (TScreen* s = GetScreen()) s->SetCursor(FObject->GetDragCursor(accept, P.X, P.Y));
}

// First the image window is destroyed and the saved cursor restored. A drop happens only when Drop
// is asked, a target exists and it accepted at the last move; otherwise the target is sent
// dsDragLeave. The source's DoEndDrag gets the target only after a real drop, with coordinates in
// that control's client space.
void TDragLoop::Finish(bool Drop) {
  if (FImageWnd) {
    DestroyWindow(FImageWnd);
    FImageWnd = nullptr;
  }
  if (TScreen* s = GetScreen()) s->SetCursor(FSavedCursor);
  TControl* target = FObject->FDragTarget;
  TObject* source = FObject->GetSource();
  const bool dropped = Drop && target && FAccepted;
  FObject->FCancelling = !Drop;
  FObject->FDropped = dropped;
  if (target) {
    bool dummy = false;
    const TPoint cp = target->ScreenToClient(FPos);
    if (dropped) {
      target->DragDrop(source, cp.X, cp.Y);
      target = FObject->FDragTarget;  // the drop may destroy the target
    } else {
      target->DragOver(source, cp.X, cp.Y, dsDragLeave, dummy);
    }
  }
  if (FSource) {
    const TPoint cp = dropped && target ? target->ScreenToClient(FPos) : FSource->ScreenToClient(FPos);
    FSource->DoEndDrag(dropped ? target : nullptr, cp.X, cp.Y);
  }
}

bool TDragLoop::Run(bool Immediate) {
  POINT p;
  GetCursorPos(p);
  FStart = FPos = p;
  if (Immediate) {
    Start();
    MoveTo(FPos);
  }
  // Capture goes to the source's window, or its parent's for a windowless control, so mouse
  // messages keep arriving after the pointer leaves it.
  HWND host = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(FSource))
    host = w->GetHandle();
  else if (FSource->GetParent())
    host = FSource->GetParent()->GetHandle();
  if (host && GetCapture() != host) SetCapture(host);
  while (!FEnd) {
    MSG m;
    // GetMessage fails on WM_QUIT; the quit is posted again so the outer loop sees it too, and the
    // drag is cancelled.
    if (!GetMessage(m, nullptr, 0, 0)) {
      if (m.message == WM_QUIT) PostQuitMessage(static_cast<int>(m.wParam));
      End(false);
      break;
    }
    // Losing the pointer (cancel mode, another capture) cancels, before the message counts.
    if (host && GetCapture() != host) {
      End(false);
      break;
    }
    switch (m.message) {
      case WM_MOUSEMOVE: {
        const TPoint sp = ScreenPosOf(m);
        // With threshold 5 and a press at (100,100), a move to (106,100) starts the drag because 6
        // > 5, while (105,105) does not. Until then moves are dispatched, so the control still
        // sees them.
        if (!FStarted && (std::abs(sp.X - FStart.X) > FThreshold || std::abs(sp.Y - FStart.Y) > FThreshold)) Start();
        if (FStarted && FSource)
          MoveTo(sp);
        else if (!FStarted)
          DispatchMessage(m);
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        if (FStarted) {
          // The release point becomes FPos, which Finish uses as the drop position.
          FPos = ScreenPosOf(m);
          End(true);
        } else {
          // Released before it became a drag: an ordinary click.
          DispatchMessage(m);
          End(false);
        }
        break;
      case WM_KEYDOWN:
        // Escape always cancels. Other keys reach their window only before the drag starts and are
        // swallowed during it.
        if (m.wParam == VK_ESCAPE)
          End(false);
        else if (!FStarted)
          DispatchMessage(m);
        break;
      case WM_CANCELMODE: End(false); break;
      default:
        TranslateMessage(m);
        DispatchMessage(m);
        // A capture change seen while dispatching cancels the drag.
        if (m.message == WM_CAPTURECHANGED) End(false);
        break;
    }
  }
  // Finish runs only for a started drag, so a plain click leaves source and target untouched. The
  // return value reports whether a drag took place.
  const bool started = FStarted;
  if (FStarted && FObject) {
    Finish(FDrop);
    // Capture belongs to the drag; the button is up (or the drag was cancelled).
    if (host && GetCapture() == host) ReleaseCapture();
  }
  return started;
}

// gDrag is set for the loop's lifetime and cleared on both normal and exceptional exit.
// GetDragObject, EndDragLoop and DragControlDestroyed therefore reach this loop only while it
// runs. Objects marked AutoFree are deleted here after Finish has used them; other objects stay
// with whoever made them.
bool RunDragLoop(TControl* Source, bool Immediate, int Threshold) {
  if (gDrag || !Source) return false;
  TDragLoop loop(Source, Threshold);
  gDrag = &loop;
  bool r = false;
  try {
    r = loop.Run(Immediate);
  } catch (...) {
    gDrag = nullptr;
    throw;
  }
  gDrag = nullptr;
  if (TDragObject* o = loop.Object(); o && o->GetAutoFree()) delete o;
  return r;
}

}  // namespace kw
