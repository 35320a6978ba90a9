// Input: hit search, turning driver events into messages, capture, focus, activation,
// leave tracking, key state, cursors, caret and input method.
// Sections: hit search | event translation | activation and focus | capture and tracking |
// keys and cursor | caret and input method.
#include "platform/win/Input.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/rtl/Utf8.h"
#include "platform/win/DropTarget.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinInternal.h"
#include "platform/win/Window.h"

namespace kw {

using namespace detail;

namespace {

TWinSystem& S() { return WinSys(); }

constexpr UINT kHoverDefault = 400;  // ms a pointer rests before WM_MOUSEHOVER

// Geometry part of a hit: inside the window, its region and its visible pixels.
bool GeometryHit(TWindowRec* W, const TPoint& P) {
  // Hit test on geometry alone, with no messages sent. The point is in screen coordinates. The
  // window region is checked in window-relative coordinates, so P is moved to the window's
  // top-left first.
  auto& s = S();
  TRect r = s.ScreenRect(W);
  if (!r.Contains(P)) return false;
  TPoint local = P - r.TopLeft();
  if (W->WindowRgn && !W->WindowRgn->Contains(local)) return false;
  // Only top-level layered windows get the transparency tests. Child windows and non-layered
  // windows hit wherever their rectangle and region cover the point.
  if (!W->Parent && (W->ExStyle & WS_EX_LAYERED)) {
    if (W->LayeredBits) {
      // A layered window updated with constant alpha 0 is invisible and lets clicks through.
      if (W->Alpha == 0 || (W->LayeredBits->GetPixelS(local.X, local.Y) >> 24) == 0) return false;
    } else if (W->HasAttributes && W->Alpha == 0) {
      return false;
    } else if (W->HasAttributes && W->ColorKey != CLR_INVALID && W->Surface) {
      TColor32 px = W->Surface->GetPixelS(local.X, local.Y) | 0xFF000000u;
      if (px == ColorRefToPixel(W->ColorKey)) return false;
    }
  }
  return true;
}

// Depth-first search of List in list order; the first window that claims the point wins. Children
// are searched before their parent's own WM_NCHITTEST, so the deepest claiming child is returned.
// Excluded is shared across the whole recursion.
HWND SearchList(const std::vector<HWND>& List, const TPoint& P, std::set<HWND>& Excluded, LRESULT* Hit) {
  auto& s = S();
  // Iterates over a copy because WM_NCHITTEST handlers may create or destroy windows and change
  // the live list.
  for (HWND h : std::vector<HWND>(List)) {
    TWindowRec* w = s.Find(h);
    if (!w || !(w->Style & WS_VISIBLE) || Excluded.count(h)) continue;
    if (w->ExStyle & WS_EX_TRANSPARENT) continue;  // click-through
    if (!GeometryHit(w, P)) continue;
    // A disabled child is skipped so the search moves on to its siblings. If none claims the
    // point, the parent answers with its own WM_NCHITTEST.
    if (w->Parent && (w->Style & WS_DISABLED)) continue;  // the parent takes the hit
    // Only a disabled top-level reaches here. It is returned with HTERROR so TranslateMouse can
    // swallow the input.
    if (w->Style & WS_DISABLED) {
      *Hit = HTERROR;
      return h;
    }
    TRect client = w->Client.Offsetted(s.WindowOrigin(w).X, s.WindowOrigin(w).Y);
    // Children are searched only when the point lies in the parent's client area, so a child never
    // takes a hit on its parent's frame.
    if (client.Contains(P) && !w->Children.empty()) {
      HWND c = SearchList(w->Children, P, Excluded, Hit);
      if (c) return c;
      // The recursion may have run handlers that destroyed this window, so its record is looked up
      // again before use.
      if (!(w = s.Find(h))) continue;
    }
    LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(P.X, P.Y));
    // The handler may have destroyed the window. In that case the answer is ignored and the search
    // moves on.
    if (!s.Find(h)) continue;
    if (hit == HTTRANSPARENT) {
      // HTTRANSPARENT passes the point to later siblings, or back to the parent, and records the
      // window so it is not asked again in this search.
      Excluded.insert(h);
      continue;
    }
    *Hit = hit;
    return h;
  }
  return nullptr;
}

// Builds the MK_ flags for mouse messages from the high bit (0x80, held down) of the recorded key
// table, not from the driver.
WPARAM KeyFlags() {
  auto& s = S();
  WPARAM f = 0;
  if (s.KeyState[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (s.KeyState[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (s.KeyState[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (s.KeyState[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (s.KeyState[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// Queues a posted message instead of sending one. The time stamp and cursor position are captured
// now, at translation time.
void Emit(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& s = S();
  s.InputMsgs.push_back(MSG{Wnd, Msg, W, L, DWORD(s.GetDriver()->Now()), s.CursorPos});
}

// Client/non-client message numbers per button: {down, up, dblclk} x {client, nc}.
struct TButtonMsgs {
  UINT Down, Up, Dbl, NcDown, NcUp, NcDbl;
  int Vk;
};
// Indexed by the event's button number: 0 left, 1 right, 2 middle.
constexpr TButtonMsgs kButtonMsgs[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, VK_LBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_NCRBUTTONDBLCLK, VK_RBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP, WM_NCMBUTTONDBLCLK, VK_MBUTTON},
};

// Tracks which window and which area (client or non-client) the pointer is over. It raises hover
// re-arming and leave notifications as that changes.
void UpdateHover(HWND Target, LRESULT Hit) {
  auto& s = S();
  bool client = Hit == HTCLIENT;
  bool oldClient = s.MouseOverHit == HTCLIENT;
  // The pointer is still in the same window and area. The hover timer restarts only once the
  // pointer leaves a box of half the double-click width around the anchor. Example: SM_CXDOUBLECLK
  // 4 gives box 2, so a 3-pixel move resets the anchor and the deadline.
  if (s.MouseOver == Target && client == oldClient) {
    TWindowRec* w = s.Find(Target);
    int box = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    if (w && (w->TrackFlags & TME_HOVER) &&
        (std::abs(s.CursorPos.X - w->HoverAnchor.X) > box || std::abs(s.CursorPos.Y - w->HoverAnchor.Y) > box)) {
      w->HoverAnchor = s.CursorPos;
      w->HoverDue = s.GetDriver()->Now() + w->HoverTime;
    }
    return;
  }
  if (TWindowRec* old = s.Find(s.MouseOver)) {
    old->TrackFlags &= ~TME_HOVER;
    // A leave is emitted only if the tracked area (TME_NONCLIENT set or not) is the area being
    // left. A client-only tracker therefore gets nothing when the pointer leaves from the frame.
    // All tracking flags are then cleared, so leave tracking must be requested again.
    if ((old->TrackFlags & TME_LEAVE) && bool(old->TrackFlags & TME_NONCLIENT) == !oldClient) {
      old->TrackFlags = 0;
      Emit(old->Handle, oldClient ? WM_MOUSELEAVE : WM_NCMOUSELEAVE, 0, 0);
    }
  }
  s.MouseOver = Target;
  s.MouseOverHit = Hit;
}

void TranslateMouse(const TInputEvent& E) {
  auto& s = S();
  s.CursorPos = E.Pos;
  s.PointerKnown = true;
  // Button numbers above 2 fall back to the middle-button entry.
  const TButtonMsgs& bm = kButtonMsgs[std::min<int>(E.Button, 2)];
  // Each press flips the toggle bit (bit 0) and sets the down bit. A release keeps only the toggle
  // bit.
  if (E.Kind == ikButtonDown) s.KeyState[bm.Vk] = BYTE((s.KeyState[bm.Vk] ^ 1) | 0x80);
  if (E.Kind == ikButtonUp) s.KeyState[bm.Vk] &= 0x01;
  UINT mouseMsg = E.Kind == ikMouseMove ? WM_MOUSEMOVE : E.Kind == ikButtonDown ? bm.Down : bm.Up;

  HWND target;
  LRESULT hit;
  // With capture, every mouse event goes to the captor as a client message, even outside it, and
  // coordinates may be negative. Hover and leave still follow whether the pointer is inside the
  // captor's client area.
  if (s.Capture && s.Find(s.Capture)) {
    target = s.Capture;
    hit = HTCLIENT;
    TWindowRec* w = s.Find(target);
    TPoint co = s.ClientOrigin(w);
    bool inside = TRect(co.X, co.Y, co.X + w->Client.Width(), co.Y + w->Client.Height()).Contains(E.Pos);
    UpdateHover(inside ? target : nullptr, inside ? HTCLIENT : HTNOWHERE);
  } else {
    target = HitWindow(E.Pos, &hit);
    UpdateHover(target, hit);
    if (!target) return;
    // WM_SETCURSOR precedes the mouse message. Its lParam carries the hit code and the message
    // that is about to be queued.
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(int(hit), int(mouseMsg)));
    if (!s.Find(target)) return;
    if (hit == HTERROR) {
      // A press on a window disabled by a modal popup brings that popup forward instead.
      if (E.Kind == ikButtonDown)
        if (TWindowRec* top = s.TopLevelOf(s.Find(target)))
          if (HWND popup = GetWindow(top->Handle, GW_ENABLEDPOPUP)) SetActiveWindow(popup);
      return;
    }
  }
  TWindowRec* w = s.Find(target);
  if (E.Kind == ikWheel) {
    // Wheel messages take screen coordinates and skip activation and double-click handling. The
    // delta goes in the high word of wParam.
    Emit(target, WM_MOUSEWHEEL, MAKEWPARAM(int(KeyFlags()), E.WheelDelta), MAKELPARAM(E.Pos.X, E.Pos.Y));
    return;
  }
  // Click-to-activate applies only when nothing has capture and the clicked window's top-level is
  // neither active nor WS_EX_NOACTIVATE.
  if (E.Kind == ikButtonDown && !s.Capture) {
    TWindowRec* top = s.TopLevelOf(w);
    if (top && top->Handle != s.Active && !(top->ExStyle & WS_EX_NOACTIVATE)) {
      LRESULT ma = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->Handle),
                               MAKELPARAM(int(hit), int(mouseMsg)));
      if (!(w = s.Find(target))) return;
      // A reply of 0 counts as MA_ACTIVATE. The top-level is raised without activation first, then
      // activated with WA_CLICKACTIVE.
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
        HWND th = s.TopLevelOf(w)->Handle;
        SetWindowPos(th, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ActivateWindow(th, WA_CLICKACTIVE);
        if (!(w = s.Find(target))) return;
      }
      // The "eat" replies drop the press: no button message is queued.
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
    }
  }
  bool client = hit == HTCLIENT;
  UINT msg = mouseMsg;
  if (E.Kind == ikButtonDown) {
    // Non-client presses can always pair into double-clicks. Client presses pair only when the
    // window's class has CS_DBLCLKS.
    bool dblAllowed = !client || (w->Class && (w->Class->Style & CS_DBLCLKS));
    std::uint64_t now = s.GetDriver()->Now();
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // A pair needs the same button, the same window, at most DoubleClickTime apart, and a move
    // within half the double-click box. Example: DoubleClickTime 500, presses at 1000 and 1400 ms
    // with a 1-pixel move give a double-click.
    bool dbl = dblAllowed && s.LastClickMsg == bm.Down && s.LastClickWnd == target &&
               now - s.LastClickTime <= s.DoubleClickTime && std::abs(E.Pos.X - s.LastClickPos.X) <= cx &&
               std::abs(E.Pos.Y - s.LastClickPos.Y) <= cy;
    if (dbl) {
      msg = bm.Dbl;
      s.LastClickMsg = 0;  // a third press starts over
    } else {
      s.LastClickMsg = bm.Down;
      s.LastClickWnd = target;
      s.LastClickTime = now;
      s.LastClickPos = E.Pos;
    }
  }
  if (client) {
    TPoint p = E.Pos - s.ClientOrigin(w);
    Emit(target, msg, KeyFlags(), MAKELPARAM(p.X, p.Y));
  } else {
    // The non-client form carries the hit code in wParam and screen coordinates in lParam, where
    // client messages carry MK_ flags and client coordinates.
    UINT nc = msg == WM_MOUSEMOVE ? WM_NCMOUSEMOVE : msg == bm.Down ? bm.NcDown : msg == bm.Up ? bm.NcUp : bm.NcDbl;
    Emit(target, nc, WPARAM(hit), MAKELPARAM(E.Pos.X, E.Pos.Y));
  }
}

// Sys is in/out. It is forced true only when no focus exists, so a caller's true value is never
// cleared.
HWND KeyTarget(bool& Sys) {
  auto& s = S();
  if (s.Focus && s.Find(s.Focus)) return s.Focus;
  Sys = true;  // no focus: keys go to the active window as system keys
  return s.Find(s.Active) ? s.Active : nullptr;
}

}  // namespace

// ---- hit search ---------------------------------------------------------------------------

namespace detail {

// Each call starts with an empty exclusion set. Hit reports HTNOWHERE when no window claims the
// point. WM_NCHITTEST is sent along the way, so handlers run during the search.
HWND HitWindow(const TPoint& P, LRESULT* Hit) {
  std::set<HWND> excluded;
  LRESULT hit = HTNOWHERE;
  HWND h = SearchList(S().TopLevels(), P, excluded, &hit);
  if (Hit) *Hit = h ? hit : HTNOWHERE;
  return h;
}

// ---- event translation --------------------------------------------------------------------

void TranslateInput(const TInputEvent& E) {
  auto& s = S();
  switch (E.Kind) {
    case ikMouseMove:
    case ikButtonDown:
    case ikButtonUp:
    case ikWheel: TranslateMouse(E); break;
    case ikKeyDown:
    case ikKeyUp: {
      // Only the low byte is used, so the key table index always stays in range.
      int vk = E.VirtualKey & 0xFF;
      bool wasDown = s.KeyState[vk] & 0x80;
      // The toggle bit flips only on the first press, not on auto-repeat, because a repeat finds
      // the key already down.
      if (E.Kind == ikKeyDown)
        s.KeyState[vk] = BYTE((wasDown ? s.KeyState[vk] : (s.KeyState[vk] ^ 1)) | 0x80);
      else
        s.KeyState[vk] &= 0x01;
      // Keeps the generic Shift, Ctrl and Alt entries in step with their left/right keys. The
      // generic down bit is the OR of both sides, and the generic entry keeps its own toggle bit.
      auto mirror = [&](int l, int r, int both) {
        if (vk == l || vk == r)
          s.KeyState[both] = BYTE((s.KeyState[l] | s.KeyState[r]) & 0x80) | (s.KeyState[both] & 1);
      };
      mirror(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
      mirror(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
      mirror(VK_LMENU, VK_RMENU, VK_MENU);
      // A key is a system key while Alt is held, and F10 and Alt themselves always are, except
      // that Ctrl+F10 is an ordinary key.
      bool sys = (s.KeyState[VK_MENU] & 0x80) || vk == VK_F10 || vk == VK_MENU;
      if (s.KeyState[VK_CONTROL] & 0x80) sys = sys && vk != VK_F10;
      HWND t = KeyTarget(sys);
      if (!t) break;
      // lParam: repeat count 1, bit 29 when Alt is down, bit 30 for the previous state, bit 31 on
      // release. The int32 cast sign-extends bit 31 into a 64-bit LPARAM. Example: a release with
      // Alt held gives 0xE0000001.
      LPARAM l = 1;
      if (s.KeyState[VK_MENU] & 0x80) l |= LPARAM(1) << 29;
      if (wasDown) l |= LPARAM(1) << 30;
      if (E.Kind == ikKeyUp) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
      UINT msg = E.Kind == ikKeyDown ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      Emit(t, msg, WPARAM(vk), LPARAM(std::int32_t(l)));
      break;
    }
    case ikText: {
      // Text typed with Alt held (and no Ctrl) is a menu accelerator: WM_SYSCHAR.
      bool sys = (s.KeyState[VK_MENU] & 0x80) && !(s.KeyState[VK_CONTROL] & 0x80);
      HWND t = KeyTarget(sys);
      if (!t) break;
      // The whole typed string is kept in ResultString. Each code point is still queued as its own
      // character message.
      s.ResultString = E.Text;
      std::size_t i = 0;
      const std::string& txt = E.Text;
      while (i < txt.size()) {
        // UTF-8 decode of one code point; malformed bytes come through as U+FFFD.
        unsigned char c = txt[i];
        std::uint32_t cp = 0xFFFD;
        // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2,
        // 1110xxxx gives 3, 11110xxx gives 4. Any other lead byte gives 0 and becomes one U+FFFD.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > txt.size()) {
          ++i;
        } else {
          // The lead-byte mask is 0x7F >> n. Example: "é" is C3 A9. n=2, mask 0x1F gives 0x03,
          // then (0x03 << 6) | 0x29 = 0xE9.
          cp = n == 1 ? c : c & (0x7F >> n);
          bool ok = true;
          for (int k = 1; k < n; ++k) {
            unsigned char cc = txt[i + k];
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
          }
          // On a bad continuation byte only the lead byte is consumed, so the following bytes are
          // scanned again as new leads.
          i += ok ? n : 1;
          if (!ok) cp = 0xFFFD;
        }
        // wParam carries the whole code point, so values above 0xFFFF are not split into UTF-16
        // halves.
        Emit(t, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(cp), 1);
      }
      break;
    }
    case ikFileDrop: {
      // A registered drop target takes the drop; other windows get WM_DROPFILES.
      if (DeliverFileDrop(E.Pos, E.Files)) break;
      LRESULT hit;
      HWND h = HitWindow(E.Pos, &hit);
      TWindowRec* w = s.Find(h);
      while (w && !(w->ExStyle & WS_EX_ACCEPTFILES)) w = s.Find(w->Parent);
      if (!w) break;
      // The file list and the client-relative drop point are stored under a fresh counter id. The
      // message carries only that id in wParam.
      std::uintptr_t id = s.NextDrop++;
      s.Drops[id] = E.Files;
      s.DropPoints[id] = E.Pos - s.ClientOrigin(w);
      Emit(w->Handle, WM_DROPFILES, WPARAM(id), 0);
      break;
    }
    case ikCancelMode:
      if (HWND c = s.Capture) {
        SendMessage(c, WM_CANCELMODE, 0, 0);
        // Capture is released only if the WM_CANCELMODE handler did not already change it.
        if (s.Capture == c) ReleaseCapture();
      } else if (s.Find(s.Active)) {
        SendMessage(s.Active, WM_CANCELMODE, 0, 0);
      }
      break;
    case ikCloseRequest:
      if (s.Find(E.Wnd)) SendMessage(E.Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case ikActivate:
      if (s.Find(E.Wnd)) ActivateWindow(E.Wnd, WA_ACTIVE);
      break;
    case ikDeactivate:
      if (HWND old = s.Find(s.Active) ? s.Active : nullptr) {
        // Active, foreground and focus are cleared before the messages go out. The handlers
        // therefore see no active or focused window.
        s.Active = s.Foreground = nullptr;
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
        if (HWND f = s.Focus) {
          s.Focus = nullptr;
          if (s.Find(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
      }
      break;
    case ikMoved:
      // Only top-level windows follow moves reported by the driver. Z-order and activation are
      // left alone.
      if (TWindowRec* w = s.Find(E.Wnd); w && !w->Parent)
        SetWindowPos(E.Wnd, nullptr, E.Rect.Left, E.Rect.Top, E.Rect.Width(), E.Rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case ikShowState:
      if (TWindowRec* w = s.Find(E.Wnd); w && !w->Parent) ExternalShowState(E.Wnd, E.ShowCmd, E.Rect);
      break;
  }
}

// ---- activation and focus ------------------------------------------------------------------

void ActivateWindow(HWND Wnd, WPARAM How) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return;
  // Any window resolves to its top-level, and only top-levels become active. Foreground is updated
  // even when the window is already active.
  w = s.TopLevelOf(w);
  HWND top = w->Handle;
  s.Foreground = top;
  if (s.Active == top) return;
  HWND old = s.Find(s.Active) ? s.Active : nullptr;
  s.Active = top;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
    // The old window's deactivation handlers may activate another window. That choice stands, and
    // this activation stops.
    if (s.Active != top) return;  // the handlers activated something else
  }
  // Focus is dropped only when it lies outside the newly active top-level.
  if (s.Focus && s.TopLevelOf(s.Find(s.Focus)) != s.Find(top)) {
    HWND f = s.Focus;
    s.Focus = nullptr;
    SendMessage(f, WM_KILLFOCUS, 0, 0);
  }
  if (!s.Find(top)) return;
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  // The high word of wParam carries the minimized flag; lParam names the other window of the
  // switch.
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(int(How), IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Chooses the next active window: Hidden's owner when it is eligible, otherwise the first eligible
// top-level in TopLevels order. With no candidate, activation and focus are cleared and the old
// active window is told.
void ActivateNextAfter(HWND Hidden) {
  auto& s = S();
  TWindowRec* h = s.Find(Hidden);
  auto eligible = [&](TWindowRec* w) {
    return w && w->Handle != Hidden && (w->Style & WS_VISIBLE) && !(w->Style & (WS_DISABLED | WS_MINIMIZE)) &&
           !(w->ExStyle & WS_EX_NOACTIVATE) && !w->Destroying;
  };
  HWND next = nullptr;
  if (h && eligible(s.Find(h->Owner))) next = h->Owner;
  for (HWND t : s.TopLevels()) {
    if (next) break;
    if (eligible(s.Find(t))) next = t;
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
    return;
  }
  HWND old = s.Active;
  s.Active = nullptr;
  s.Foreground = nullptr;
  if (s.Find(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
  }
  if (HWND f = s.Focus) {
    s.Focus = nullptr;
    if (s.Find(f)) SendMessage(f, WM_KILLFOCUS, 0, 0);
  }
}

// Clears every input-state reference to Wnd. When Wnd was active, a successor is activated first,
// and Active is cleared if it still names Wnd afterwards.
void FocusLost(HWND Wnd) {
  auto& s = S();
  if (s.Focus == Wnd) s.Focus = nullptr;
  if (s.Capture == Wnd) s.Capture = nullptr;
  if (s.MouseOver == Wnd) s.MouseOver = nullptr;
  if (s.LastClickWnd == Wnd) s.LastClickWnd = nullptr;
  if (s.Active == Wnd) ActivateNextAfter(Wnd);
  if (s.Active == Wnd) s.Active = nullptr;
  if (s.Foreground == Wnd) s.Foreground = nullptr;
}

}  // namespace detail

HWND SetFocus(HWND Wnd) {
  auto& s = S();
  HWND old = s.Find(s.Focus) ? s.Focus : nullptr;
  // SetFocus(nullptr) just drops focus and returns the previous holder.
  if (!Wnd) {
    s.Focus = nullptr;
    if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  TWindowRec* w = s.Find(Wnd);
  // A missing or disabled window does not take focus. The result is nullptr and nothing changes.
  if (!w || (w->Style & WS_DISABLED)) return nullptr;
  if (old == Wnd) return old;
  HWND top = s.TopLevelOf(w)->Handle;
  // Focus cannot go to an inactive top-level, so its top-level is activated first. That can kill
  // focus or destroy Wnd, so both are checked again.
  if (s.Active != top) {
    ActivateWindow(top, WA_ACTIVE);
    if (!s.Find(Wnd)) return old;
    old = s.Find(s.Focus) ? s.Focus : nullptr;
    if (old == Wnd) return old;
  }
  // Focus is null while WM_KILLFOCUS runs, so GetFocus there returns nullptr. wParam names the
  // window about to receive focus.
  s.Focus = nullptr;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Wnd), 0);
  if (!s.Find(Wnd)) return old;
  s.Focus = Wnd;
  SendMessage(Wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  FireWinEvent(EVENT_OBJECT_FOCUS, Wnd);
  return old;
}

HWND GetFocus() { return S().Find(S().Focus) ? S().Focus : nullptr; }

HWND SetActiveWindow(HWND Wnd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return nullptr;
  HWND old = s.Active;
  HWND top = s.TopLevelOf(w)->Handle;
  // Raises the top-level without activation, then activates it. The returned previous Active is
  // not checked against live windows.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ActivateWindow(top, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return S().Find(S().Active) ? S().Active : nullptr; }

// TRUE when a previously active window was returned or Wnd itself is now the active window.
BOOL SetForegroundWindow(HWND Wnd) { return SetActiveWindow(Wnd) || S().Active == Wnd ? TRUE : FALSE; }

HWND GetForegroundWindow() { return S().Find(S().Foreground) ? S().Foreground : nullptr; }

// ---- capture and tracking -----------------------------------------------------------------

HWND SetCapture(HWND Wnd) {
  auto& s = S();
  if (!s.Find(Wnd)) return nullptr;
  HWND old = s.Find(s.Capture) ? s.Capture : nullptr;
  // The new captor is stored before WM_CAPTURECHANGED goes to the old one, so that handler already
  // sees the new capture.
  s.Capture = Wnd;
  if (old && old != Wnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
  return old;
}

// Succeeds even when nothing was captured. WM_CAPTURECHANGED goes only to a captor that still
// exists.
BOOL ReleaseCapture() {
  auto& s = S();
  HWND old = s.Capture;
  s.Capture = nullptr;
  if (s.Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().Find(S().Capture) ? S().Capture : nullptr; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT& Track) {
  auto& s = S();
  TWindowRec* w = s.Find(Track.hwndTrack);
  if (!w) return FALSE;
  if (Track.dwFlags & TME_QUERY) {
    Track.dwFlags = w->TrackFlags;
    return TRUE;
  }
  DWORD kind = Track.dwFlags & (TME_LEAVE | TME_NONCLIENT);
  // A cancel with TME_LEAVE removes only the requested leave bits and leaves any hover request in
  // place.
  if ((Track.dwFlags & TME_CANCEL) && (kind & TME_LEAVE)) w->TrackFlags &= ~kind;
  bool wantClient = !(kind & TME_NONCLIENT);
  // True when the pointer is over this window in the area that is being tracked, client or
  // non-client.
  bool over = s.MouseOver == Track.hwndTrack && (s.MouseOverHit == HTCLIENT) == wantClient;
  if (Track.dwFlags & TME_HOVER) {
    if (Track.dwFlags & TME_CANCEL) {
      w->TrackFlags &= ~TME_HOVER;
    } else if (over) {
      w->TrackFlags |= TME_HOVER;
      w->HoverTime = Track.dwHoverTime == HOVER_DEFAULT ? kHoverDefault : Track.dwHoverTime;
      w->HoverDue = s.GetDriver()->Now() + w->HoverTime;
      w->HoverAnchor = s.CursorPos;
    }
  }
  if (Track.dwFlags & TME_CANCEL) return TRUE;
  if (!(kind & TME_LEAVE)) return TRUE;
  if (!over) {
    // Already outside: the leave comes at once.
    Emit(Track.hwndTrack, wantClient ? WM_MOUSELEAVE : WM_NCMOUSELEAVE, 0, 0);
    return TRUE;
  }
  // A new leave request replaces any earlier leave kind and keeps a pending hover.
  w->TrackFlags = (w->TrackFlags & TME_HOVER) | kind;
  return TRUE;
}

namespace detail {

// Only the window under the pointer can have a pending hover. The maximum value means nothing is
// due, so a caller can wait without a deadline.
std::uint64_t NextHoverDue() {
  auto& s = S();
  TWindowRec* w = s.Find(s.MouseOver);
  return w && (w->TrackFlags & TME_HOVER) ? w->HoverDue : std::numeric_limits<std::uint64_t>::max();
}

bool TakeHover(MSG& Out) {
  auto& s = S();
  TWindowRec* w = s.Find(s.MouseOver);
  if (!w || !(w->TrackFlags & TME_HOVER) || w->HoverDue > s.GetDriver()->Now()) return false;
  // Hover is one-shot. The window must call TrackMouseEvent again to get another.
  w->TrackFlags &= ~TME_HOVER;  // one hover per request
  TPoint p = s.CursorPos - s.ClientOrigin(w);
  Out = MSG{w->Handle, WM_MOUSEHOVER, KeyFlags(), MAKELPARAM(p.X, p.Y), DWORD(s.GetDriver()->Now()), s.CursorPos};
  return true;
}

}  // namespace detail

// ---- keys and cursor ----------------------------------------------------------------------

short GetKeyState(int VirtualKey) {
  // The result follows the key table: 0x8000 (negative as a short) when down, plus 1 when toggled.
  BYTE k = S().KeyState[VirtualKey & 0xFF];
  return short(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

// Reads the same recorded table as GetKeyState, not live hardware, and reports no toggle bit.
short GetAsyncKeyState(int VirtualKey) { return short((S().KeyState[VirtualKey & 0xFF] & 0x80) ? 0x8000 : 0); }

BOOL GetCursorPos(POINT& P) {
  // The driver's live pointer position is preferred; the last translated position is the fallback.
  // The call always succeeds.
  if (!S().GetDriver()->QueryPointer(P)) P = S().CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  auto& s = S();
  s.CursorPos = {X, Y};
  s.GetDriver()->WarpPointer({X, Y});
  TInputEvent e;
  e.Kind = ikMouseMove;
  e.Pos = {X, Y};
  // A synthetic move is queued on RawInput so that hover, leave and mouse-move handling follow the
  // warp.
  s.RawInput.push_back(e);
  return TRUE;
}

// A cursor handle is the IDC number itself, and the instance argument is ignored. Numbers outside
// IDC_ARROW..IDC_HELP give nullptr.
HCURSOR LoadCursor(void*, int CursorId) {
  if (CursorId < IDC_ARROW || CursorId > IDC_HELP) return nullptr;
  return reinterpret_cast<HCURSOR>(std::intptr_t(CursorId));
}

int CursorIdOf(HCURSOR Cursor) { return int(reinterpret_cast<std::intptr_t>(Cursor)); }

HCURSOR SetCursor(HCURSOR Cursor) {
  auto& s = S();
  HCURSOR old = s.CurrentCursor;
  s.CurrentCursor = Cursor;
  // The driver is told only when the shape actually changes.
  if (old != Cursor) s.GetDriver()->SetCursorShape(CursorIdOf(Cursor));
  return old;
}

HCURSOR GetCursor() { return S().CurrentCursor; }

UINT GetDoubleClickTime() { return S().DoubleClickTime; }

BOOL SetDoubleClickTime(UINT Ms) {
  // Zero resets the interval to 500 ms.
  S().DoubleClickTime = Ms ? Ms : 500;
  return TRUE;
}

// ---- caret and input method ---------------------------------------------------------------

BOOL CreateCaret(HWND Wnd, HBITMAP, int Width, int Height) {
  // One caret exists for the whole system, so this replaces any other caret. The bitmap is
  // ignored, each side is at least 1 pixel, and the caret starts hidden once, so ShowCaret is
  // needed to display it.
  auto& s = S();
  if (!s.Find(Wnd)) return FALSE;
  s.CaretWnd = Wnd;
  s.CaretRect = Bounds(0, 0, std::max(1, Width), std::max(1, Height));
  s.CaretHideCount = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  auto& s = S();
  if (!s.CaretWnd) return FALSE;
  // Only the owner is cleared. The size and hide count stay until the next CreateCaret.
  s.CaretWnd = nullptr;
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  auto& s = S();
  if (!s.CaretWnd) return FALSE;
  s.CaretRect = Bounds(X, Y, s.CaretRect.Width(), s.CaretRect.Height());
  return TRUE;
}

BOOL GetCaretPos(POINT& P) {
  auto& s = S();
  if (!s.CaretWnd) return FALSE;
  P = s.CaretRect.TopLeft();
  return TRUE;
}

BOOL ShowCaret(HWND Wnd) {
  auto& s = S();
  // ShowCaret undoes one HideCaret and never takes the count below zero. Hides therefore nest, and
  // the caret shows only at count 0.
  if (!s.CaretWnd || (Wnd && Wnd != s.CaretWnd) || s.CaretHideCount == 0) return FALSE;
  --s.CaretHideCount;
  return TRUE;
}

BOOL HideCaret(HWND Wnd) {
  auto& s = S();
  if (!s.CaretWnd || (Wnd && Wnd != s.CaretWnd)) return FALSE;
  ++s.CaretHideCount;
  return TRUE;
}

BOOL GetCaretShown(HWND Wnd) {
  auto& s = S();
  return s.CaretWnd && s.CaretWnd == Wnd && s.CaretHideCount == 0;
}

// The input context is the window handle itself, so releasing it has nothing to free.
HIMC ImmGetContext(HWND Wnd) { return S().Find(Wnd) ? reinterpret_cast<HIMC>(Wnd) : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmSetCompositionWindow(HIMC Context, const COMPOSITIONFORM& Form) {
  auto& s = S();
  HWND wnd = reinterpret_cast<HWND>(Context);
  TWindowRec* w = s.Find(wnd);
  if (!w) return FALSE;
  // One composition form is kept for all windows. The client-relative position is turned into
  // screen coordinates for the driver.
  s.CompositionForm = Form;
  s.GetDriver()->SetCompositionWindow(wnd, Form.ptCurrentPos + s.ClientOrigin(w), s.CompositionFont,
                                      s.CompositionFontHeight);
  return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC Context, COMPOSITIONFORM& Form) {
  if (!S().Find(reinterpret_cast<HWND>(Context))) return FALSE;
  Form = S().CompositionForm;
  return TRUE;
}

BOOL ImmSetCompositionFont(HIMC Context, const std::string& FaceName, int Height) {
  auto& s = S();
  if (!s.Find(reinterpret_cast<HWND>(Context))) return FALSE;
  // The font is only stored here. The driver receives it with the next ImmSetCompositionWindow.
  s.CompositionFont = FaceName;
  s.CompositionFontHeight = Height;
  return TRUE;
}

}  // namespace kw

namespace kw {

// Runs the full hit search, including WM_NCHITTEST messages, and discards the hit code.
HWND WindowFromPoint(POINT P) { return detail::HitWindow(P, nullptr); }

}  // namespace kw
