// The default window procedure. Sections: frame geometry and hit test | frame painting |
// caption buttons and the move/size loop | system commands | the procedure.
#include "platform/win/DefWindowProc.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinInternal.h"
#include "platform/win/Window.h"

namespace kw {

using namespace detail;

namespace {

TWinSystem& S() { return WinSys(); }

// Caption text hook; when it tests false, PaintFrame draws the caption text itself with DrawText
// in the glyph colour.
TCaptionTextPainter gCaptionPainter;

// Pixel sizes of the frame parts; kCornerZone is how far a corner resize zone reaches along each
// edge from the corner.
constexpr int kCaption = 30, kToolCaption = 22, kThickBorder = 4, kThinBorder = 1, kButton = 46, kToolButton = 28,
              kCornerZone = 16;

// Every bit of WS_CAPTION must be set; a style carrying only some of those bits gets no caption
// band.
bool HasCaption(DWORD Style) { return (Style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

// ---- frame geometry and hit test ------------------------------------------------------------

TFrameMetrics GetFrameMetrics(DWORD Style, DWORD ExStyle) {
  TFrameMetrics m;
  // A thick frame wins over thin ones; WS_THICKFRAME with WS_EX_CLIENTEDGE gives a border of 4 + 2
  // = 6.
  if (Style & WS_THICKFRAME)
    m.Border = kThickBorder;
  else if (Style & (WS_BORDER | WS_DLGFRAME))
    m.Border = kThinBorder;
  // The client edge adds 2 even when the style has no other border, giving 2.
  if (ExStyle & WS_EX_CLIENTEDGE) m.Border += 2;
  if (HasCaption(Style)) {
    // Tool windows use the smaller caption and buttons: 22 and 28 pixels instead of 30 and 46.
    bool tool = ExStyle & WS_EX_TOOLWINDOW;
    m.Caption = tool ? kToolCaption : kCaption;
    m.Button = tool ? kToolButton : kButton;
  }
  return m;
}

namespace detail {

// Insets the rect by the border on all sides and by the caption at the top; a minimized window
// gets an empty rect at its top-left.
TRect DefaultClientRect(DWORD Style, DWORD ExStyle, const TRect& R) {
  if (Style & WS_MINIMIZE) return {R.Left, R.Top, R.Left, R.Top};
  TFrameMetrics m = GetFrameMetrics(Style, ExStyle);
  TRect c{R.Left + m.Border, R.Top + m.Border + m.Caption, R.Right - m.Border, R.Bottom - m.Border};
  // Keeps the rect from turning inside out: a 10-pixel-wide window with a border of 6 gets Left 6
  // and Right 4, clamped to 6, so width 0.
  c.Right = std::max(c.Right, c.Left);
  c.Bottom = std::max(c.Bottom, c.Top);
  return c;
}

}  // namespace detail

// Result is relative to the window's top-left, since only the width of WindowRect is used; an
// empty rect means the button is not shown.
TRect CaptionButtonRect(const TRect& WindowRect, DWORD Style, DWORD ExStyle, LRESULT Hit) {
  TFrameMetrics m = GetFrameMetrics(Style, ExStyle);
  if (!m.Caption || !(Style & WS_SYSMENU)) return {};
  // Minimize and maximize appear together when either box style is set and the window is not a
  // tool window; otherwise only close is shown.
  bool boxes = (Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(ExStyle & WS_EX_TOOLWINDOW);
  // Buttons from the right edge: close, maximize, minimize.
  int slot;
  switch (Hit) {
    case HTCLOSE: slot = 0; break;
    case HTMAXBUTTON: slot = boxes ? 1 : -1; break;
    case HTMINBUTTON: slot = boxes ? 2 : -1; break;
    default: slot = -1;
  }
  if (slot < 0) return {};
  // Example: width 800, border 4, buttons 46 gives close 750..796, maximize 704..750, minimize
  // 658..704, all at y 4..34; the left clamp keeps a button off the left border.
  int w = WindowRect.Width(), top = m.Border;
  int right = w - m.Border - slot * m.Button;
  return {std::max(m.Border, right - m.Button), top, right, top + m.Caption};
}

// R and P must share one coordinate system; checks run in this order: resize zones, client,
// caption band with its buttons, then border.
LRESULT FrameHitTest(const TRect& R, DWORD Style, DWORD ExStyle, const TPoint& P) {
  if (!R.Contains(P)) return HTNOWHERE;
  if (Style & WS_MINIMIZE) return HTCAPTION;
  TFrameMetrics m = GetFrameMetrics(Style, ExStyle);
  TPoint p = P - R.TopLeft();
  int w = R.Width(), h = R.Height();
  // Resize zones exist only for a thick frame that is not maximized, so a maximized window cannot
  // be sized from its edges.
  if ((Style & WS_THICKFRAME) && !(Style & WS_MAXIMIZE)) {
    int b = m.Border;
    bool left = p.X < b, right = p.X >= w - b, top = p.Y < b, bottom = p.Y >= h - b;
    // A point on one border within 16 pixels of a corner counts as that corner: with border 4 and
    // width 800, (10, 2) is HTTOPLEFT and (100, 2) is HTTOP.
    bool nearLeft = p.X < kCornerZone, nearRight = p.X >= w - kCornerZone;
    bool nearTop = p.Y < kCornerZone, nearBottom = p.Y >= h - kCornerZone;
    // Resize zones; corners extend kCornerZone along each edge.
    struct TZone {
      bool On;
      LRESULT Hit;
    };
    // The first zone that is on wins, so the corners must come before the plain edges.
    const TZone zones[] = {
        {(top && nearLeft) || (left && nearTop), HTTOPLEFT},
        {(top && nearRight) || (right && nearTop), HTTOPRIGHT},
        {(bottom && nearLeft) || (left && nearBottom), HTBOTTOMLEFT},
        {(bottom && nearRight) || (right && nearBottom), HTBOTTOMRIGHT},
        {top, HTTOP},
        {bottom, HTBOTTOM},
        {left, HTLEFT},
        {right, HTRIGHT},
    };
    for (auto& z : zones)
      if (z.On) return z.Hit;
  }
  // Computed in window-relative coordinates to match p; client hits are decided before any caption
  // test.
  TRect client = DefaultClientRect(Style, ExStyle, TRect(0, 0, w, h));
  if (client.Contains(p)) return HTCLIENT;
  if (m.Caption && p.Y >= m.Border && p.Y < m.Border + m.Caption && p.X >= m.Border && p.X < w - m.Border) {
    // CaptionButtonRect is window-relative as well, so p can be tested against it directly.
    for (LRESULT b : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
      if (CaptionButtonRect(R, Style, ExStyle, b).Contains(p)) return b;
    // The system menu zone is a square the height of the caption at the left end of the band, e.g.
    // x 4..34.
    if ((Style & WS_SYSMENU) && p.X < m.Border + m.Caption) return HTSYSMENU;
    return HTCAPTION;
  }
  // Reached for frame pixels outside every zone, such as the thin edge of a non-sizable window or
  // the frame of a maximized one.
  return HTBORDER;
}

void SetCaptionTextPainter(TCaptionTextPainter Painter) { gCaptionPainter = std::move(Painter); }

// ---- frame painting -----------------------------------------------------------------------

namespace {

// Frame colours per activation state: {border, caption band, glyph}.
struct TFrameColors {
  COLORREF Border, Band, Glyph;
};
// Indexed by the active flag: 0 inactive, 1 active.
constexpr TFrameColors kFrameColors[2] = {
    {RGB(0xAA, 0xAA, 0xAA), RGB(0xF3, 0xF3, 0xF3), RGB(0x99, 0x99, 0x99)},  // inactive
    {RGB(0x3C, 0x6E, 0xB4), RGB(0xFF, 0xFF, 0xFF), RGB(0x20, 0x20, 0x20)},  // active
};

// Creates and deletes a brush on each call, so nothing outlives the fill.
void FillSolid(HDC DC, const TRect& R, COLORREF C) {
  HBRUSH b = CreateSolidBrush(C);
  FillRect(DC, R, b);
  DeleteObject(b);
}

// Glyphs are 11 pixels across (s = 5 on each side of the centre): crossed diagonals for close, a
// line for minimize, and a square for maximize.
void DrawGlyph(HDC DC, const TRect& B, LRESULT Hit, bool Maximized, COLORREF C) {
  TPoint c = B.CenterPoint();
  const int s = 5;
  switch (Hit) {
    case HTCLOSE:
      for (int i = -s; i <= s; ++i) {
        SetPixel(DC, c.X + i, c.Y + i, C);
        SetPixel(DC, c.X + i, c.Y - i, C);
      }
      break;
    case HTMAXBUTTON:
      // The restore glyph adds the top and right edges of a second square, and the front square is
      // shifted 2 pixels down and left.
      if (Maximized) {
        FillSolid(DC, {c.X - s + 2, c.Y - s, c.X + s + 1, c.Y - s + 1}, C);
        FillSolid(DC, {c.X + s, c.Y - s, c.X + s + 1, c.Y + s - 1}, C);
      }
      {
        HBRUSH b = CreateSolidBrush(C);
        int o = Maximized ? 2 : 0;
        FrameRect(DC, {c.X - s, c.Y - s + o, c.X + s + 1 - o, c.Y + s + 1}, b);
        DeleteObject(b);
      }
      break;
    case HTMINBUTTON: FillSolid(DC, {c.X - s, c.Y, c.X + s + 1, c.Y + 1}, C); break;
  }
}

// Paints only a showing, non-minimized window that has a border or a caption, through a window DC
// in window coordinates.
void PaintFrame(HWND Wnd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w || !s.IsShowing(w) || (w->Style & WS_MINIMIZE)) return;
  TFrameMetrics m = GetFrameMetrics(w->Style, w->ExStyle);
  if (!m.Border && !m.Caption) return;
  // Only a top-level window that is the active one uses the active colours; child windows always
  // paint as inactive.
  bool active = !w->Parent && s.Active == Wnd;
  const TFrameColors& fc = kFrameColors[active ? 1 : 0];
  HDC dc = GetWindowDC(Wnd);
  int W = w->Rect.Width(), H = w->Rect.Height();
  TRect whole(0, 0, W, H);
  // The band colour fills the whole window rect, then a one-pixel border line is framed around it;
  // the caption band is painted over this afterwards.
  if (m.Border) {
    // Sizing border: a one-pixel line outside, the band colour inside.
    FillSolid(dc, whole, fc.Band);
    HBRUSH b = CreateSolidBrush(fc.Border);
    FrameRect(dc, whole, b);
    DeleteObject(b);
  }
  if (m.Caption) {
    TRect band{m.Border, m.Border, W - m.Border, m.Border + m.Caption};
    FillSolid(dc, band, fc.Band);
    std::string text = w->Text;
    bool maximized = w->Style & WS_MAXIMIZE;
    DWORD style = w->Style, ex = w->ExStyle;
    for (LRESULT b : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
      TRect r = CaptionButtonRect(w->Rect, style, ex, b);
      if (!r.IsEmpty()) DrawGlyph(dc, r, b, maximized, fc.Glyph);
    }
    // Text runs from 10 pixels into the band to 4 pixels before the leftmost button (minimize when
    // the boxes are shown, else close); e.g. a minimize button at 658 gives a text right edge of
    // 654.
    TRect textBand = band;
    textBand.Left += 10;
    TRect firstButton = CaptionButtonRect(w->Rect, style, ex, HTMINBUTTON);
    if (firstButton.IsEmpty()) firstButton = CaptionButtonRect(w->Rect, style, ex, HTCLOSE);
    if (!firstButton.IsEmpty()) textBand.Right = firstButton.Left - 4;
    if (gCaptionPainter) {
      gCaptionPainter(dc, textBand, text, active);
    } else {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, fc.Glyph);
      DrawText(dc, text, textBand, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
  // Pairs with GetWindowDC above.
  ReleaseDC(Wnd, dc);
}

// ---- caption buttons and the move/size loop -----------------------------------------------

// Tracks a press on a caption button until release; returns whether the release was on it.
bool TrackCaptionButton(HWND Wnd, LRESULT Hit) {
  // Holds capture and pumps messages itself; mouse moves and releases aimed at this window only
  // update the pressed state, and every other message is dispatched.
  auto& s = S();
  SetCapture(Wnd);
  bool on = true;
  MSG m;
  while (PumpOne(m, true)) {
    // Checked after each message because dispatching may destroy the window or take the capture,
    // either of which ends tracking as not clicked.
    if (!s.Find(Wnd) || s.Capture != Wnd) return false;
    if (m.hwnd == Wnd && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
      RECT wr;
      GetWindowRect(Wnd, wr);
      TWindowRec* w = s.Find(Wnd);
      // Dragging off the button and back on makes the result true again; only the state at release
      // counts.
      on = FrameHitTest(wr, w->Style, w->ExStyle, m.pt) == Hit;
      if (m.message == WM_LBUTTONUP) break;
      continue;
    }
    DispatchMessage(m);
  }
  // Releases capture only while this window still holds it.
  if (s.Capture == Wnd) ReleaseCapture();
  return on && s.Find(Wnd);
}

// Modal loop: the new rect is always the original rect plus the total pointer movement since the
// start, so repeated clamping never drifts.
void MoveSizeLoop(HWND Wnd, WPARAM Cmd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w || s.InMoveSizeLoop) return;
  // The low four bits of the command carry the sizing direction and are masked off to tell moving
  // from sizing.
  bool move = (Cmd & 0xFFF0) == SC_MOVE;
  if (w->Style & WS_MINIMIZE) return;
  if ((w->Style & WS_MAXIMIZE)) return;  // a maximized window neither moves nor sizes
  int dir = move ? 0 : int(Cmd & 0x0F);
  // Directions outside 1..8 fall back to sizing from the bottom-right corner.
  if (!move && (dir < 1 || dir > 8)) dir = int(WMSZ_BOTTOMRIGHT);
  // Which edges follow the pointer, per direction 1..8.
  struct TEdges {
    bool L, T, R, B;
  };
  // Edges per direction: 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom, 7 bottom-left,
  // 8 bottom-right; entry 0, used for moving, has none.
  static constexpr TEdges kEdges[9] = {{},
                                       {true, false, false, false},
                                       {false, false, true, false},
                                       {false, true, false, false},
                                       {true, true, false, false},
                                       {false, true, true, false},
                                       {false, false, false, true},
                                       {true, false, false, true},
                                       {false, false, true, true}};
  const TEdges e = kEdges[dir];
  MINMAXINFO mmi;
  DefaultMinMaxInfo(w, mmi);
  // Only sizing asks the window for its limits; the handler may destroy the window, so the record
  // is looked up again.
  if (!move) {
    SendMessage(Wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!(w = s.Find(Wnd))) return;
  }
  // Work is done in screen coordinates; a child's rect is shifted into its parent's client
  // coordinates just before SetWindowPos.
  TPoint parentOrigin;
  if (w->Parent) parentOrigin = s.ClientOrigin(s.Find(w->Parent));
  const TRect orig = s.ScreenRect(w);
  const TPoint start = s.CursorPos;
  // Set before any message is pumped so that a nested move or size request returns at once.
  s.InMoveSizeLoop = true;
  SetCapture(Wnd);
  SendMessage(Wnd, WM_ENTERSIZEMOVE, 0, 0);
  bool cancel = false;
  MSG m;
  // Ends when the window is gone, capture is lost, the pump stops, Escape or Enter is pressed, or
  // the button is released.
  while (s.Find(Wnd) && s.Capture == Wnd && PumpOne(m, true)) {
    if (!s.Find(Wnd)) break;
    bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK;
    if (m.message == WM_KEYDOWN && (m.wParam == VK_ESCAPE || m.wParam == VK_RETURN)) {
      cancel = m.wParam == VK_ESCAPE;
      break;
    }
    // Non-mouse messages are dispatched, while mouse messages aimed at other windows are dropped
    // for the length of the loop.
    if (!mouse || m.hwnd != Wnd) {
      if (!mouse) DispatchMessage(m);
      continue;
    }
    TPoint d = m.pt - start;
    TRect r = orig;
    if (move) {
      r.Offset(d.X, d.Y);
    } else {
      if (e.L)
        r.Left = std::clamp(orig.Left + d.X, orig.Right - mmi.ptMaxTrackSize.X, orig.Right - mmi.ptMinTrackSize.X);
      if (e.R)
        r.Right = std::clamp(orig.Right + d.X, orig.Left + mmi.ptMinTrackSize.X, orig.Left + mmi.ptMaxTrackSize.X);
      if (e.T)
        r.Top = std::clamp(orig.Top + d.Y, orig.Bottom - mmi.ptMaxTrackSize.Y, orig.Bottom - mmi.ptMinTrackSize.Y);
      if (e.B)
        r.Bottom = std::clamp(orig.Bottom + d.Y, orig.Top + mmi.ptMinTrackSize.Y, orig.Top + mmi.ptMaxTrackSize.Y);
    }
    // The handler may rewrite r in place, and whatever it leaves there is applied.
    SendMessage(Wnd, move ? WM_MOVING : WM_SIZING, move ? 0 : WPARAM(dir), reinterpret_cast<LPARAM>(&r));
    if (!s.Find(Wnd)) break;
    r.Offset(-parentOrigin.X, -parentOrigin.Y);
    SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
    // The release still applies its position before the loop ends.
    if (m.message == WM_LBUTTONUP) break;
  }
  // Cleared before the window checks below so that a later loop can start even if this window was
  // destroyed.
  s.InMoveSizeLoop = false;
  if (!s.Find(Wnd)) return;
  // Escape restores the original rect; Enter keeps the current one.
  if (cancel) {
    TRect r = orig.Offsetted(-parentOrigin.X, -parentOrigin.Y);
    SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (s.Capture == Wnd) ReleaseCapture();
  if (s.Find(Wnd)) SendMessage(Wnd, WM_EXITSIZEMOVE, 0, 0);
}

// ---- system commands ----------------------------------------------------------------------

LRESULT SysCommand(HWND Wnd, WPARAM Cmd, LPARAM) {
  // Dispatch ignores the low four bits; MoveSizeLoop receives the full command to read the
  // direction. Unknown commands are ignored, and the result is always 0.
  TWindowRec* w = S().Find(Wnd);
  if (!w) return 0;
  switch (Cmd & 0xFFF0) {
    case SC_SIZE:
    case SC_MOVE: MoveSizeLoop(Wnd, Cmd); break;
    case SC_MINIMIZE: ShowWindow(Wnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(Wnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); break;
    case SC_CLOSE:
      if (!(w->Class && (w->Class->Style & CS_NOCLOSE))) SendMessage(Wnd, WM_CLOSE, 0, 0);
      break;
  }
  return 0;
}

// Edges and corners get sizing cursors and the client area the class cursor; a class with no
// cursor returns FALSE and leaves the cursor unchanged.
LRESULT CursorForHit(HWND Wnd, LRESULT Hit) {
  auto& s = S();
  int id = IDC_ARROW;
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
    case HTCLIENT: {
      TWindowRec* w = s.Find(Wnd);
      if (w && w->Class && w->Class->Cursor) {
        SetCursor(w->Class->Cursor);
        return TRUE;
      }
      if (w && w->Class && !w->Class->Cursor) return FALSE;
      break;
    }
  }
  SetCursor(LoadCursor(nullptr, id));
  return TRUE;
}

}  // namespace

// ---- the procedure ------------------------------------------------------------------------

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return 0;
  switch (Msg) {
    case WM_NCCREATE: return TRUE;
    // L points to the window rect, which is replaced by the client rect; scroll bar space is then
    // taken from it unless the window is minimized.
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(L);
      if (r) {
        *r = DefaultClientRect(w->Style, w->ExStyle, *r);
        if (!(w->Style & WS_MINIMIZE)) ReserveScrollBars(w->Style, *r);
      }
      return 0;
    }
    case WM_NCHITTEST: {
      // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so screen points left of or above the origin
      // keep their negative values.
      const TPoint p{GET_X_LPARAM(L), GET_Y_LPARAM(L)};
      const LRESULT hit = FrameHitTest(s.ScreenRect(w), w->Style, w->ExStyle, p);
      // Scroll bars lie inside the frame's client rect, so a client hit is refined to a bar hit
      // when one of the bars is under the point.
      if (hit == HTCLIENT && (w->Style & (WS_VSCROLL | WS_HSCROLL))) {
        const LRESULT bar = ScrollBarHitTest(Wnd, p);
        if (bar != HTNOWHERE) return bar;
      }
      return hit;
    }
    case WM_NCPAINT:
      PaintFrame(Wnd);
      PaintScrollBars(Wnd);
      return 0;
    case WM_NCACTIVATE:
      // Repaints the frame so that it picks up the colours for the current activation state.
      if (s.IsShowing(w)) PaintFrame(Wnd);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(Wnd, ps);
      EndPaint(Wnd, ps);
      return 0;
    }
    // W carries the DC. The result is 1 when the background was filled and 0 when the class has no
    // brush.
    case WM_ERASEBKGND: {
      HBRUSH b = w->Class ? w->Class->Background : nullptr;
      if (!b) return 0;
      RECT rc;
      GetClientRect(Wnd, rc);
      FillRect(reinterpret_cast<HDC>(W), rc, b);
      return 1;
    }
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(L);
      // The client rect is stored relative to the window, so the window origin is added to turn it
      // into the position WM_MOVE reports.
      TPoint co = w->Rect.TopLeft() + w->Client.TopLeft();
      int cw = w->Client.Width(), ch = w->Client.Height();
      WPARAM kind = (w->Style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                    : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
      if (!(wp->flags & SWP_NOCLIENTMOVE)) SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(co.X, co.Y));
      // WM_SIZE also goes out on a state change with an unchanged size, such as a restore to the
      // same size, and only if the window outlived WM_MOVE.
      if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED))
        if (s.Find(Wnd)) SendMessage(Wnd, WM_SIZE, kind, MAKELPARAM(cw, ch));
      return 0;
    }
    case WM_ACTIVATE:
      // Focus moves to this window only when focus lies outside its top-level tree, so a focused
      // child keeps focus when its window is activated again.
      if (LOWORD(W) != WA_INACTIVE && !HIWORD(W)) {
        HWND f = s.Focus;
        TWindowRec* fw = s.Find(f);
        if (!fw || s.TopLevelOf(fw) != s.TopLevelOf(w)) SetFocus(Wnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A child lets its parent decide first, and any non-zero parent answer is final.
      if (w->ExStyle & WS_EX_NOACTIVATE) return MA_NOACTIVATE;
      if (w->Parent) {
        LRESULT r = SendMessage(w->Parent, WM_MOUSEACTIVATE, W, L);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      // When this window is under the cursor, a child lets its parent set the cursor first; a
      // notice passed up from a descendant returns FALSE.
      if (w->Parent && reinterpret_cast<HWND>(W) == Wnd) {
        if (SendMessage(w->Parent, WM_SETCURSOR, W, L)) return TRUE;
        if (!s.Find(Wnd)) return TRUE;
      }
      if (reinterpret_cast<HWND>(W) != Wnd) return FALSE;
      // The hit code is sign-extended from 16 bits so that negative codes keep their value.
      return CursorForHit(Wnd, LRESULT(std::int16_t(LOWORD(L))));
    case WM_NCLBUTTONDOWN: {
      LRESULT hit = LRESULT(W);
      if (hit == HTCAPTION) return SendMessage(Wnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, L);
      if (hit == HTVSCROLL || hit == HTHSCROLL) {
        TrackScrollBar(Wnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, {GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
      }
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        return SendMessage(Wnd, WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + 1), L);
      if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        if (!TrackCaptionButton(Wnd, hit)) return 0;
        // The maximize button restores a zoomed window and maximizes any other.
        WPARAM cmd = hit == HTCLOSE       ? SC_CLOSE
                     : hit == HTMINBUTTON ? SC_MINIMIZE
                     : IsZoomed(Wnd)      ? SC_RESTORE
                                          : SC_MAXIMIZE;
        return SendMessage(Wnd, WM_SYSCOMMAND, cmd, L);
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      // A quick second press on a bar is a press like the first.
      if (W == WPARAM(HTVSCROLL) || W == WPARAM(HTHSCROLL)) {
        TrackScrollBar(Wnd, W == WPARAM(HTVSCROLL) ? SB_VERT : SB_HORZ, {GET_X_LPARAM(L), GET_Y_LPARAM(L)});
        return 0;
      }
      // A double click on the caption restores a maximized or minimized window and maximizes any
      // other.
      if (W == WPARAM(HTCAPTION) && (w->Style & WS_MAXIMIZEBOX))
        return SendMessage(Wnd, WM_SYSCOMMAND, (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, L);
      return 0;
    case WM_SYSCOMMAND: return SysCommand(Wnd, W, L);
    case WM_SYSKEYDOWN:
      // Bit 0x8000 of GetKeyState means the key is down; Alt+F4 closes only top-level windows.
      if (W == WPARAM(VK_F4) && (GetKeyState(VK_MENU) & 0x8000) && !w->Parent)
        return SendMessage(Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      // F10 alone asks the top-level window for its menu.
      if (W == WPARAM(VK_F10) && !(GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_CONTROL) & 0x8000)) {
        HWND top = GetAncestor(Wnd, GA_ROOT);
        return SendMessage(top ? top : Wnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_CHANGEUISTATE: {
      // A child passes the request up; the top-level window decides and tells its tree.
      if (w->Parent) return SendMessage(w->Parent, WM_CHANGEUISTATE, W, L);
      // Only the three UI state flags count. Actions other than set and clear leave the state
      // unchanged, so nothing is sent.
      const WORD action = LOWORD(W), flags = HIWORD(W) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
      WORD next = w->UIState;
      if (action == UIS_SET)
        next |= flags;
      else if (action == UIS_CLEAR)
        next &= WORD(~flags);
      // WM_UPDATEUISTATE stores the new state and carries it down, and is sent only when the state
      // would change.
      if (next != w->UIState) SendMessage(Wnd, WM_UPDATEUISTATE, W, L);
      return 0;
    }
    case WM_UPDATEUISTATE: {
      const WORD action = LOWORD(W), flags = HIWORD(W) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
      // Only the top-level window stores the state; children just pass the message on, which is
      // why WM_QUERYUISTATE reads the root.
      if (!w->Parent) {
        if (action == UIS_SET)
          w->UIState |= flags;
        else if (action == UIS_CLEAR)
          w->UIState &= WORD(~flags);
      }
      // A copy: a child's handler may create or destroy siblings.
      const std::vector<HWND> children = w->Children;
      // A child destroyed by an earlier sibling's handler is skipped.
      for (HWND c : children)
        if (s.Find(c)) SendMessage(c, WM_UPDATEUISTATE, W, L);
      return 0;
    }
    case WM_QUERYUISTATE: {
      const TWindowRec* root = s.Find(GetAncestor(Wnd, GA_ROOT));
      return root ? LRESULT(root->UIState) : LRESULT(w->UIState);
    }
    case WM_CLOSE: DestroyWindow(Wnd); return 0;
    case WM_QUERYOPEN: return TRUE;
    case WM_SETTEXT:
      // A null text clears it; a captioned or top-level window flags its frame for repainting.
      w->Text = L ? reinterpret_cast<const char*>(L) : "";
      if (HasCaption(w->Style) || !w->Parent) w->NcPaintNeeded = true;
      return TRUE;
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(L);
      if (!buf || W == 0) return 0;
      // W is the buffer size including the terminator: with W = 5 and a text of 11 characters, 4
      // are copied, a zero follows, and 4 is returned.
      std::size_t n = std::min<std::size_t>(W - 1, w->Text.size());
      std::memcpy(buf, w->Text.data(), n);
      buf[n] = 0;
      return LRESULT(n);
    }
    // The length does not count a terminator.
    case WM_GETTEXTLENGTH: return LRESULT(w->Text.size());
    case WM_CANCELMODE:
      if (s.Capture == Wnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      // A vertical scroll bar takes the wheel first; what it does not use goes to the parent, and
      // a top-level window drops it.
      if ((w->Style & WS_VSCROLL) && WheelScroll(Wnd, GET_WHEEL_DELTA_WPARAM(W))) return 0;
      if (w->Parent) return SendMessage(w->Parent, Msg, W, L);
      return 0;
    // The limits stay as the sender filled them, e.g. DefaultMinMaxInfo in MoveSizeLoop.
    case WM_GETMINMAXINFO: return 0;
  }
  return 0;
}

// ---- min/max defaults ---------------------------------------------------------------------

namespace detail {

void DefaultMinMaxInfo(TWindowRec* W, MINMAXINFO& Info) {
  // A minimized window uses its normal rect to pick the monitor.
  TMonitorDesc m = MonitorOfRect((W->Style & WS_MINIMIZE) ? W->NormalRect : W->Rect);
  TFrameMetrics fm = GetFrameMetrics(W->Style, W->ExStyle);
  // Maximized size is the work area, positioned relative to the monitor's origin: bounds
  // 0,0..1920,1080 with work area 0,0..1920,1040 give size 1920x1040 at 0,0.
  Info.ptMaxSize = {m.WorkArea.Width(), m.WorkArea.Height()};
  Info.ptMaxPosition = {m.WorkArea.Left - m.Bounds.Left, m.WorkArea.Top - m.Bounds.Top};
  // The minimum width leaves room for three buttons plus borders (3*46 + 2*4 = 146 for a thick
  // frame), and the minimum height for the caption plus borders (30 + 8 = 38), unless the system
  // metric is larger.
  Info.ptMinTrackSize = {std::max(GetSystemMetrics(SM_CXMINTRACK), 3 * fm.Button + 2 * fm.Border),
                         std::max(GetSystemMetrics(SM_CYMINTRACK), fm.Caption + 2 * fm.Border)};
  Info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

}  // namespace detail

}  // namespace kw
