// Window classes, the window tree, z-order, SetWindowPos/ShowWindow and geometry.
// Sections: classes | create/destroy | tree and attributes | z-order | SetWindowPos |
// ShowWindow and min/max/restore | geometry and hit search | regions.
#include "platform/win/Window.h"

#include <algorithm>

#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinInternal.h"

namespace kw {

using namespace detail;

namespace {

// Shorthand for the shared window system; every function below reads and changes window records,
// sibling lists, focus, capture and timers only through it.
TWinSystem& S() { return WinSys(); }

// Minimized windows are parked off-screen at this coordinate on both axes, with a fixed 160x28
// rectangle set in ShowWindow.
constexpr int kMinimizedPos = -32000;

}  // namespace

// ---- classes ------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& Class) {
  // A class needs a non-empty name and a window procedure; otherwise 0 is returned and nothing is
  // registered.
  if (!Class.lpszClassName || !*Class.lpszClassName || !Class.lpfnWndProc) return 0;
  auto& s = S();
  // A second registration under an existing name fails rather than replacing the first, so live
  // windows keep their class record.
  if (s.FindClass(Class.lpszClassName)) return 0;
  auto c = std::make_unique<TWndClassRec>();
  c->Name = Class.lpszClassName;
  c->Style = Class.style;
  c->Proc = Class.lpfnWndProc;
  c->Background = Class.hbrBackground;
  c->Cursor = Class.hCursor;
  // A negative extra-byte count is treated as zero, so the per-window Extra vector is never sized
  // from a negative value.
  c->WndExtra = std::max(0, Class.cbWndExtra);
  s.Classes()[c->Name] = std::move(c);
  // The returned atom is the number of registered classes after insertion: registering a third
  // class while two exist returns 3.
  return ATOM(s.Classes().size());
}

BOOL UnregisterClass(const char* ClassName) {
  auto& s = S();
  TWndClassRec* c = ClassName ? s.FindClass(ClassName) : nullptr;
  // A class cannot be removed while any window of it exists; the Windows counter is raised in
  // CreateWindowEx and lowered when a window is freed in DestroyWindow.
  if (!c || c->Windows > 0) return FALSE;
  s.Classes().erase(c->Name);
  return TRUE;
}

BOOL GetClassInfo(const char* ClassName, WNDCLASS& Out) {
  TWndClassRec* c = ClassName ? S().FindClass(ClassName) : nullptr;
  if (!c) return FALSE;
  Out.style = c->Style;
  Out.lpfnWndProc = c->Proc;
  Out.cbWndExtra = c->WndExtra;
  Out.hCursor = c->Cursor;
  Out.hbrBackground = c->Background;
  // The name pointer refers to the class record's own string, so it stays usable only while the
  // class stays registered.
  Out.lpszClassName = c->Name.c_str();
  return TRUE;
}

// ---- create/destroy -----------------------------------------------------------------------

HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style, int X, int Y, int Width,
                    int Height, HWND Parent, void* Param) {
  auto& s = S();
  TWndClassRec* cls = ClassName ? s.FindClass(ClassName) : nullptr;
  if (!cls) return nullptr;
  auto rec = std::make_unique<TWindowRec>();
  // A child must name an existing parent. A non-child with a parent becomes owned by that window's
  // top-level ancestor, and HWND_MESSAGE gives it no owner.
  if (Style & WS_CHILD) {
    if (!s.Find(Parent)) return nullptr;
    rec->Parent = Parent;
  } else if (Parent && Parent != HWND_MESSAGE) {
    TWindowRec* o = s.Find(Parent);
    if (!o) return nullptr;
    rec->Owner = s.TopLevelOf(o)->Handle;
  }
  // The caller's style is kept because visible, maximized and minimized are stripped from the
  // record below and applied later through ShowWindow.
  DWORD initial = Style;
  rec->Class = cls;
  rec->Style = Style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  // A window that is neither child nor popup always gets a caption and clip-siblings.
  if (!(Style & (WS_CHILD | WS_POPUP))) rec->Style |= WS_CLIPSIBLINGS | WS_CAPTION;
  rec->ExStyle = ExStyle;
  rec->Proc = cls->Proc;
  // Extra bytes are rounded up to whole LONG_PTR slots: with 8-byte slots, cbWndExtra 12 gives
  // (12+7)/8 = 2 slots, all zeroed.
  rec->Extra.assign((cls->WndExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
  if (WindowName) rec->Text = WindowName;
  if (!(Style & WS_CHILD)) {
    // Top-level defaults come from the monitor containing the point 0,0. A work area of 1920x1040
    // at the origin gives position 40,40 and size 1440x780.
    TMonitorDesc m = MonitorOfRect({0, 0, 1, 1});
    if (X == CW_USEDEFAULT) X = m.WorkArea.Left + 40, Y = m.WorkArea.Top + 40;
    if (Width == CW_USEDEFAULT) Width = m.WorkArea.Width() * 3 / 4, Height = m.WorkArea.Height() * 3 / 4;
  } else {
    // Children default to position 0,0 and an empty size when CW_USEDEFAULT is passed.
    if (X == CW_USEDEFAULT) X = Y = 0;
    if (Width == CW_USEDEFAULT) Width = Height = 0;
  }
  X = std::clamp(X, -kMaxCoord, kMaxCoord), Y = std::clamp(Y, -kMaxCoord, kMaxCoord);
  Width = std::clamp(Width, 0, kMaxCoord), Height = std::clamp(Height, 0, kMaxCoord);
  rec->Rect = Bounds(X, Y, Width, Height);
  // Only top-level windows take a DPI from their monitor at creation; children keep the record's
  // default, which SetWindowPos treats as "no DPI tracking" when it is zero.
  if (!(Style & WS_CHILD)) rec->Dpi = MonitorOfRect(rec->Rect).Dpi;
  // NormalRect is the rectangle that restoring from minimized or maximized returns to, so it
  // starts as the creation rectangle.
  rec->NormalRect = rec->Rect;
  // Until WM_NCCALCSIZE answers, the client area covers the whole window, in window-relative
  // coordinates.
  rec->Client = TRect(0, 0, rec->Rect.Width(), rec->Rect.Height());
  cls->Windows++;
  HWND h = s.NewHandle(std::move(rec));
  TWindowRec* w = s.Find(h);
  // A new window enters at the front of its sibling list, which is the top of the z-order.
  // Normalizing then moves it into its topmost band and above any owner.
  auto& list = s.SiblingList(w);
  list.insert(list.begin(), h);
  NormalizeTopLevelOrder();

  CREATESTRUCT cs;
  cs.lpCreateParams = Param;
  cs.hwndParent = Parent;
  cs.x = X, cs.y = Y, cs.cx = Width, cs.cy = Height;
  cs.style = LONG(Style);
  cs.lpszName = WindowName;
  cs.lpszClass = ClassName;
  cs.dwExStyle = ExStyle;
  // Top-level windows get WM_GETMINMAXINFO before WM_NCCREATE; the answer is not used here, since
  // MaximizedRect asks again when needed.
  if (!(Style & WS_CHILD)) {
    MINMAXINFO mmi;
    DefaultMinMaxInfo(w, mmi);
    SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // A zero result from WM_NCCREATE aborts creation and destroys the half-built window, so the
  // caller gets nullptr.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  // After every sent message the record is looked up again, because a handler may have destroyed
  // the window and freed its record.
  if (!(w = s.Find(h))) return nullptr;
  NCCALCSIZE_PARAMS ncp;
  ncp.rgrc[0] = w->Rect;
  // WM_NCCALCSIZE with FALSE receives the window rectangle and returns the client rectangle in the
  // same coordinates.
  SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&ncp.rgrc[0]));
  if (!(w = s.Find(h))) return nullptr;
  // The client rectangle is made window-relative. A window at 100,50 whose client comes back
  // starting at 104,80 gets a client origin of 4,30.
  w->Client = ncp.rgrc[0].Offsetted(-w->Rect.Left, -w->Rect.Top);
  // Returning -1 from WM_CREATE destroys the window and fails creation; any other value continues.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!(w = s.Find(h))) return nullptr;
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Client.Width(), w->Client.Height()));
  if (!(w = s.Find(h))) return nullptr;
  // WM_MOVE carries the client origin in parent coordinates, that is, the window position plus the
  // client offset.
  TPoint co = w->Rect.TopLeft() + w->Client.TopLeft();
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(co.X, co.Y));
  FireWinEvent(EVENT_OBJECT_CREATE, h);
  if (!s.Find(h)) return nullptr;
  // The initial show state is applied only now, through ShowWindow, so the window already exists
  // and has answered its create messages when it first appears.
  if (initial & WS_VISIBLE) {
    int cmd = (initial & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (initial & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(h, cmd);
  }
  return s.Find(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND Wnd) {
  if (!WinSysInstalled()) return FALSE;  // cleanup after the window system went away
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  // The Destroying flag makes re-entrant calls from message handlers return FALSE instead of
  // tearing the same window down twice.
  if (!w || w->Destroying) return FALSE;
  w->Destroying = true;
  // Owned windows die first.
  if (!w->Parent) {
    // Owned windows are collected before any is destroyed, because each destruction edits the
    // top-level list being scanned.
    std::vector<HWND> owned;
    for (HWND t : s.TopLevels())
      if (TWindowRec* o = s.Find(t); o && o->Owner == Wnd) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
  }
  // A visible window is hidden first, so its old area is invalidated and capture, focus and
  // activation move away through SetWindowPos's hiding path.
  if ((w = s.Find(Wnd)) && (w->Style & WS_VISIBLE))
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (!s.Find(Wnd)) return TRUE;
  FireWinEvent(EVENT_OBJECT_DESTROY, Wnd);
  // WM_DESTROY goes to the collected windows in their collected order, and WM_NCDESTROY later goes
  // in the reverse of that order.
  std::vector<HWND> tree = CollectTree(Wnd);
  // Focus and capture are dropped for the whole subtree before any handler runs.
  for (HWND h : tree) FocusLost(h);
  for (HWND h : tree) {
    if (TWindowRec* x = s.Find(h)) {
      // Every descendant is marked as destroying, so a DestroyWindow call on it from inside a
      // handler returns FALSE.
      x->Destroying = true;
      SendMessage(h, WM_DESTROY, 0, 0);
    }
  }
  for (HWND h : tree) FocusLost(h);  // in case WM_DESTROY handlers took focus or capture again
  // Timers belonging to any window in the subtree are removed before the records are freed.
  std::erase_if(s.Timers, [&](const TTimerRec& t) { return std::find(tree.begin(), tree.end(), t.Wnd) != tree.end(); });
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    if (!s.Find(*it)) continue;
    // WM_NCDESTROY is the last message a window gets; its record is freed right after, unless a
    // handler already freed it.
    SendMessage(*it, WM_NCDESTROY, 0, 0);
    TWindowRec* x = s.Find(*it);
    if (!x) continue;
    auto& list = s.SiblingList(x);
    std::erase(list, *it);
    // Lowering the class's window count is what lets UnregisterClass succeed once the last window
    // of the class is gone.
    if (x->Class) x->Class->Windows--;
    if (s.CaretWnd == *it) s.CaretWnd = nullptr;
    s.FreeHandle(*it);
  }
  // Top-level observers are notified and the pointer target is rechecked, since the window under
  // the cursor may just have vanished.
  s.NotifyTopLevels();
  s.PointerRecheck = true;
  return TRUE;
}

// This also reports FALSE once the window system has been torn down, so callers may test handles
// during shutdown.
BOOL IsWindow(HWND Wnd) { return WinSysInstalled() && S().Find(Wnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w && S().IsShowing(w);
}

BOOL IsWindowEnabled(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w && !(w->Style & WS_DISABLED);
}

BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->Style & WS_DISABLED) != 0;
  // When the state already matches, no WM_ENABLE is sent. The return value is always the previous
  // disabled state, TRUE if it was disabled.
  if (bool(Enable) == !wasDisabled) return wasDisabled;
  if (Enable)
    w->Style &= ~WS_DISABLED;
  else
    w->Style |= WS_DISABLED;
  // Disabling takes focus and capture away from the window and from any of its descendants that
  // held them.
  if (!Enable) {
    auto tree = CollectTree(Wnd);
    if (std::find(tree.begin(), tree.end(), S().Focus) != tree.end()) SetFocus(nullptr);
    if (std::find(tree.begin(), tree.end(), S().Capture) != tree.end()) ReleaseCapture();
  }
  SendMessage(Wnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsIconic(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w && (w->Style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w && (w->Style & WS_MAXIMIZE);
}

BOOL IsChild(HWND Parent, HWND Wnd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  // Only the parent chain is walked, never owners, and a window is not its own child.
  while (w && w->Parent) {
    if (w->Parent == Parent) return TRUE;
    w = s.Find(w->Parent);
  }
  return FALSE;
}

// ---- tree and attributes -----------------------------------------------------------------

HWND GetDesktopWindow() { return S().DesktopHandle(); }

HWND GetParent(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return nullptr;
  // Children report their parent and popups their owner; an overlapped window reports nullptr even
  // when it has an owner.
  if (w->Style & WS_CHILD) return w->Parent;
  if (w->Style & WS_POPUP) return w->Owner;
  return nullptr;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return nullptr;
  // Passing the desktop handle makes the window top-level, the same as passing nullptr.
  if (NewParent == s.DesktopHandle()) NewParent = nullptr;
  TWindowRec* np = NewParent ? s.Find(NewParent) : nullptr;
  if (NewParent && !np) return nullptr;
  // A window cannot become a child of itself or of one of its own descendants.
  if (NewParent && (NewParent == Wnd || IsChild(Wnd, NewParent))) return nullptr;  // no cycles
  // The previous parent is returned, or the desktop handle when the window was top-level.
  HWND old = w->Parent ? w->Parent : s.DesktopHandle();
  bool visible = w->Style & WS_VISIBLE;
  // The window is hidden during the move so its old area is invalidated. It is shown again with
  // SW_SHOWNA, which neither activates it nor changes its z-order.
  if (visible) ShowWindow(Wnd, SW_HIDE);
  if (!(w = s.Find(Wnd))) return nullptr;
  // The on-screen position is kept. A window at screen 300,200 under a new parent whose client
  // origin is 100,50 gets a rectangle starting at 200,150.
  TPoint screen = s.WindowOrigin(w);
  std::erase(s.SiblingList(w), Wnd);
  w->Parent = NewParent;
  if (NewParent) {
    // The window becomes a child, losing the popup bit, and its own Surface is dropped.
    w->Style = (w->Style & ~WS_POPUP) | WS_CHILD;
    TPoint pc = s.ClientOrigin(np);
    w->Rect = w->Rect.Offsetted(screen.X - pc.X - w->Rect.Left, screen.Y - pc.Y - w->Rect.Top);
    w->Surface.reset();
  } else {
    // A window made top-level loses WS_CHILD but gains no popup bit. Its Owner field is left as it
    // was, and its rectangle becomes screen-based.
    w->Style &= ~WS_CHILD;
    w->Rect = w->Rect.Offsetted(screen.X - w->Rect.Left, screen.Y - w->Rect.Top);
  }
  auto& list = s.SiblingList(w);
  // The window enters its new sibling list at the front, the top of the z-order.
  list.insert(list.begin(), Wnd);
  NormalizeTopLevelOrder();
  if (visible) ShowWindow(Wnd, SW_SHOWNA);
  return old;
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return nullptr;
  if (Cmd == GW_OWNER) return w->Owner;
  // The first child is the front of the list, the topmost one.
  if (Cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front();
  // This returns the first owned top-level window, in z-order from the top, that is both visible
  // and enabled.
  if (Cmd == GW_ENABLEDPOPUP) {
    for (HWND t : s.TopLevels())
      if (TWindowRec* o = s.Find(t); o && o->Owner == Wnd && (o->Style & WS_VISIBLE) && !(o->Style & WS_DISABLED))
        return t;
    return nullptr;
  }
  // Top-level windows are siblings in the top-level list, and children in their parent's Children
  // list. The front of the list is the top of the z-order, so GW_HWNDNEXT moves downward.
  auto& list = s.SiblingList(w);
  auto it = std::find(list.begin(), list.end(), Wnd);
  switch (Cmd) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return (it + 1) < list.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > list.begin() ? *(it - 1) : nullptr;
  }
  return nullptr;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return nullptr;
  switch (Flags) {
    // For a top-level window the parent is reported as the desktop.
    case GA_PARENT: return w->Parent ? w->Parent : s.DesktopHandle();
    case GA_ROOT: return s.TopLevelOf(w)->Handle;
    case GA_ROOTOWNER: {
      w = s.TopLevelOf(w);
      // The owner chain is followed from the root window until a window has no owner or its owner
      // no longer exists.
      while (w->Owner)
        if (TWindowRec* o = s.Find(w->Owner))
          w = o;
        else
          break;
      return w->Handle;
    }
  }
  return nullptr;
}

HWND GetTopWindow(HWND Wnd) {
  auto& s = S();
  // A null or desktop handle asks for the topmost top-level window.
  if (!Wnd || Wnd == s.DesktopHandle()) return s.TopLevels().empty() ? nullptr : s.TopLevels().front();
  return GetWindow(Wnd, GW_CHILD);
}

std::vector<HWND> GetTopLevelWindows() { return S().TopLevels(); }

std::vector<HWND> GetChildWindows(HWND Parent) {
  TWindowRec* w = S().Find(Parent);
  return w ? w->Children : std::vector<HWND>{};
}

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return 0;
  switch (Index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    // Style values are truncated to LONG and then widened, so a set high bit comes back
    // sign-extended.
    case GWL_STYLE: return LONG_PTR(LONG(w->Style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(w->ExStyle));
    case GWL_USERDATA: return w->UserData;
    case GWL_ID: return w->Id;
    // This returns the parent for children and the owner for top-level windows.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->Parent ? w->Parent : w->Owner);
  }
  // Extra slots are addressed by byte offset, which must be a multiple of the slot size. With
  // 8-byte slots, index 8 reads slot 1, while index 4, or any offset past the end, returns 0.
  if (Index >= 0 && std::size_t(Index) / sizeof(LONG_PTR) < w->Extra.size() && Index % sizeof(LONG_PTR) == 0)
    return w->Extra[Index / sizeof(LONG_PTR)];
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return 0;
  // The old value is read through the getter first, so every branch returns what the index held
  // before the change.
  LONG_PTR old = GetWindowLongPtr(Wnd, Index);
  switch (Index) {
    case GWL_WNDPROC:
      // A null procedure is ignored, but the current one is still returned.
      if (Value) w->Proc = reinterpret_cast<WNDPROC>(Value);
      return old;
    case GWL_STYLE: {
      // Visibility, and the child bit, change only through ShowWindow and SetParent.
      DWORD keep = WS_VISIBLE | WS_CHILD;
      w->Style = (DWORD(Value) & ~keep) | (w->Style & keep);
      return old;
    }
    case GWL_EXSTYLE: {
      DWORD was = w->ExStyle;
      // The caller's value cannot add or remove topmost; the previous topmost bit is carried over.
      w->ExStyle = DWORD(Value) & ~WS_EX_TOPMOST;
      w->ExStyle |= was & WS_EX_TOPMOST;  // the topmost band changes through SetWindowPos
      // Leaving layered mode resets alpha, attributes and layered bits, and repaints the subtree
      // so it is drawn unlayered.
      if ((was & WS_EX_LAYERED) && !(w->ExStyle & WS_EX_LAYERED)) {
        w->LayeredBits.reset();
        w->HasAttributes = false;
        w->Alpha = 255;
        InvalidateTree(Wnd, true);
      }
      s.NotifyTopLevels();
      return old;
    }
    case GWL_USERDATA: w->UserData = Value; return old;
    case GWL_ID: w->Id = Value; return old;
    case GWL_HWNDPARENT:
      // Only top-level windows take an owner, resolved to the top-level ancestor of the given
      // window. An unknown handle clears the owner, and owning itself is refused.
      if (!w->Parent) {
        TWindowRec* o = s.Find(reinterpret_cast<HWND>(Value));
        w->Owner = o ? s.TopLevelOf(o)->Handle : nullptr;
        if (w->Owner == Wnd) w->Owner = nullptr;
        NormalizeTopLevelOrder();
      }
      return old;
  }
  // Extra slots follow the same alignment and range rule as the getter; a misaligned or
  // out-of-range index changes nothing but still returns 0.
  if (Index >= 0 && std::size_t(Index) / sizeof(LONG_PTR) < w->Extra.size() && Index % sizeof(LONG_PTR) == 0)
    w->Extra[Index / sizeof(LONG_PTR)] = Value;
  return old;
}

std::string GetClassName(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w && w->Class ? w->Class->Name : std::string();
}

BOOL SetWindowText(HWND Wnd, const std::string& Text) {
  if (!S().Find(Wnd)) return FALSE;
  // Through the window procedure, so subclasses and controls see the change.
  return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())) ? TRUE : FALSE;
}

std::string GetWindowText(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w ? w->Text : std::string();
}

BOOL SetWindowKind(HWND Wnd, TWindowKind Kind) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  w->Kind = Kind;
  return TRUE;
}

TWindowKind GetWindowKind(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  return w ? w->Kind : wkDefault;
}

BOOL SetProp(HWND Wnd, const std::string& Name, HANDLE Data) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  // An existing property of the same name is overwritten.
  w->Props[Name] = Data;
  return TRUE;
}

HANDLE GetProp(HWND Wnd, const std::string& Name) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return nullptr;
  auto it = w->Props.find(Name);
  return it == w->Props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND Wnd, const std::string& Name) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return nullptr;
  auto it = w->Props.find(Name);
  // Removing returns the stored handle, or nullptr when the name is absent.
  if (it == w->Props.end()) return nullptr;
  HANDLE h = it->second;
  w->Props.erase(it);
  return h;
}

// ---- z-order ------------------------------------------------------------------------------

namespace detail {

void NormalizeTopLevelOrder() {
  auto& s = S();
  auto& list = s.TopLevels();
  // Owned windows of a topmost owner are topmost themselves.
  for (HWND h : list) {
    TWindowRec* w = s.Find(h);
    // The whole owner chain is walked, so a topmost owner at any level makes the window topmost.
    // This step only sets the bit and never clears it.
    for (TWindowRec* o = w ? s.Find(w->Owner) : nullptr; o; o = s.Find(o->Owner))
      if (o->ExStyle & WS_EX_TOPMOST) w->ExStyle |= WS_EX_TOPMOST;
  }
  // Topmost band first, keeping the relative order inside each band.
  std::stable_partition(list.begin(), list.end(), [&](HWND h) {
    TWindowRec* w = s.Find(h);
    return w && (w->ExStyle & WS_EX_TOPMOST);
  });
  // An owned window sits above its owner: move it just above when it fell below.
  for (std::size_t guard = 0; guard < list.size() * list.size() + 1; ++guard) {
    bool moved = false;
    for (std::size_t i = 0; i < list.size() && !moved; ++i) {
      TWindowRec* w = s.Find(list[i]);
      if (!w || !w->Owner || w->BelowOwner) continue;
      auto owner = std::find(list.begin(), list.end(), w->Owner);
      // An owner found after the window is already below it, which is fine. An owner found before
      // it is above it, so the window is moved. For example [O, A] with A owned by O becomes [A,
      // O].
      if (owner == list.end() || std::size_t(owner - list.begin()) > i) continue;
      HWND h = list[i];
      list.erase(list.begin() + i);
      list.insert(std::find(list.begin(), list.end(), w->Owner), h);
      moved = true;
    }
    if (!moved) break;
  }
  // Owned windows placed below their owner follow it: directly below, in their order.
  std::vector<HWND> below;
  // Only windows whose owner still exists take part; the rest keep their position.
  for (HWND h : list)
    if (TWindowRec* w = s.Find(h); w && w->Owner && w->BelowOwner && s.Find(w->Owner)) below.push_back(h);
  // Taken out and put back bottom-up, directly below the owner: their order is kept.
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    TWindowRec* w = s.Find(*it);
    std::erase(list, *it);
    auto owner = std::find(list.begin(), list.end(), w->Owner);
    list.insert(owner == list.end() ? list.end() : owner + 1, *it);
  }
}

}  // namespace detail

namespace {

void ApplyZOrder(TWindowRec* W, HWND After) {
  auto& s = S();
  auto& list = s.SiblingList(W);
  bool top = !W->Parent;
  if (top) {
    // Only top-level windows change band: HWND_TOPMOST enters the topmost band, while
    // HWND_NOTOPMOST and HWND_BOTTOM leave it.
    if (After == HWND_TOPMOST)
      W->ExStyle |= WS_EX_TOPMOST;
    else if (After == HWND_NOTOPMOST || After == HWND_BOTTOM)
      W->ExStyle &= ~WS_EX_TOPMOST;
  }
  // Insert-after a window is honoured literally, also for an owned window placed below
  // its own owner; any other placement gives it back its place above the owner.
  if (top) W->BelowOwner = W->Owner && After == W->Owner;
  // The window is removed before its position is computed, so indexes refer to the list without
  // it.
  std::erase(list, W->Handle);
  std::size_t pos = 0;
  if (After == HWND_BOTTOM) {
    pos = list.size();
  } else if (After == HWND_TOP || After == HWND_TOPMOST || After == HWND_NOTOPMOST) {
    pos = 0;
  } else {
    auto it = std::find(list.begin(), list.end(), After);
    // A known window places this one directly below it; an unknown handle places it at the top.
    pos = it == list.end() ? 0 : std::size_t(it - list.begin()) + 1;
  }
  if (top) {
    // Clamp into the window's band.
    std::size_t firstNormal = 0;
    while (firstNormal < list.size() && s.Find(list[firstNormal]) &&
           (s.Find(list[firstNormal])->ExStyle & WS_EX_TOPMOST))
      ++firstNormal;
    // For example, with [T1, T2, N1] where the T windows are topmost, firstNormal is 2, and a
    // non-topmost window sent to HWND_TOP is inserted at position 2, below T2.
    if (W->ExStyle & WS_EX_TOPMOST)
      pos = std::min(pos, firstNormal);
    else
      pos = std::max(pos, firstNormal);
  }
  list.insert(list.begin() + std::min(pos, list.size()), W->Handle);
  if (top) NormalizeTopLevelOrder();
}

}  // namespace

// ---- SetWindowPos -------------------------------------------------------------------------

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return FALSE;
  // Negative sizes become zero before anything else sees them.
  WINDOWPOS wp{Wnd, InsertAfter, X, Y, std::max(0, Cx), std::max(0, Cy), Flags};
  const TRect oldRect = w->Rect;
  // Unchanged position or size is marked as "no move" or "no size", so both WM_WINDOWPOSCHANGING
  // and WM_WINDOWPOSCHANGED report only real changes.
  if (wp.x == oldRect.Left && wp.y == oldRect.Top) wp.flags |= SWP_NOMOVE;
  if (wp.cx == oldRect.Width() && wp.cy == oldRect.Height()) wp.flags |= SWP_NOSIZE;
  // Inserting a window after itself is treated as no z-order change.
  if (InsertAfter == Wnd) wp.flags |= SWP_NOZORDER;
  if (wp.flags & SWP_NOMOVE) wp.x = oldRect.Left, wp.y = oldRect.Top;
  if (wp.flags & SWP_NOSIZE) wp.cx = oldRect.Width(), wp.cy = oldRect.Height();

  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    // The handler may rewrite the WINDOWPOS. The coordinate clamping below runs after it, so its
    // values are bounded too.
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = s.Find(Wnd))) return FALSE;
  }
  wp.x = std::clamp(wp.x, -kMaxCoord, kMaxCoord), wp.y = std::clamp(wp.y, -kMaxCoord, kMaxCoord);
  wp.cx = std::clamp(wp.cx, 0, kMaxCoord), wp.cy = std::clamp(wp.cy, 0, kMaxCoord);
  TRect newRect = oldRect;
  if (!(wp.flags & SWP_NOMOVE)) newRect = newRect.Offsetted(wp.x - oldRect.Left, wp.y - oldRect.Top);
  if (!(wp.flags & SWP_NOSIZE))
    newRect.Right = newRect.Left + std::max(0, wp.cx), newRect.Bottom = newRect.Top + std::max(0, wp.cy);
  // Both client rectangles are in parent coordinates. The new one first assumes the same client
  // offset, and WM_NCCALCSIZE may replace it below.
  const TRect oldClient = w->Client.Offsetted(oldRect.Left, oldRect.Top);
  TRect newClient = w->Client.Offsetted(newRect.Left, newRect.Top);
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    // For WM_NCCALCSIZE, slot 0 holds the new window rectangle on entry and the new client
    // rectangle on return; slots 1 and 2 hold the old window and old client rectangles.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    SendMessage(Wnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = s.Find(Wnd))) return FALSE;
    newClient = p.rgrc[0];
    // A client rectangle returned inverted is collapsed to an empty one at its top-left corner.
    newClient.Right = std::max(newClient.Right, newClient.Left);
    newClient.Bottom = std::max(newClient.Bottom, newClient.Top);
  }
  bool wasShowing = s.IsShowing(w);
  // The old area is invalidated before the rectangle changes: for a shown top-level window when it
  // moves or resizes, and for a shown child also when it is being hidden.
  if (!w->Parent && wasShowing && newRect != oldRect) InvalidateParentArea(w, oldRect);
  if (w->Parent && wasShowing && (newRect != oldRect || ((wp.flags & SWP_HIDEWINDOW) && (w->Style & WS_VISIBLE))))
    InvalidateParentArea(w, oldRect);
  w->Rect = newRect;
  w->Client = newClient.Offsetted(-newRect.Left, -newRect.Top);
  if (!(wp.flags & SWP_NOZORDER)) ApplyZOrder(w, wp.hwndInsertAfter);
  // Showing a shown window (as minimize does) or hiding a hidden one changes nothing.
  const bool wasVisible = w->Style & WS_VISIBLE;
  const bool becomesVisible = (wp.flags & SWP_SHOWWINDOW) && !wasVisible;
  const bool becomesHidden = (wp.flags & SWP_HIDEWINDOW) && wasVisible;
  if (becomesVisible) w->Style |= WS_VISIBLE;
  if (becomesHidden) w->Style &= ~WS_VISIBLE;
  bool showing = s.IsShowing(w);
  if (!(wp.flags & SWP_NOREDRAW) && showing) {
    bool clientSized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
    if (becomesVisible || clientSized || (wp.flags & SWP_FRAMECHANGED) || sized) {
      InvalidateTree(Wnd, true);
    } else if (w->Parent && newRect != oldRect) {
      InvalidateTree(Wnd, true);
    }
  }
  if (!w->Parent) s.NotifyTopLevels();
  if (newRect != oldRect || becomesVisible || becomesHidden || !(wp.flags & SWP_NOZORDER)) s.PointerRecheck = true;
  // Hiding releases capture held anywhere in the subtree. A hidden active top-level window passes
  // activation on, and a hidden child holding focus in its subtree gives focus to its parent.
  if (becomesHidden) {
    std::vector<HWND> tree = CollectTree(Wnd);
    if (std::find(tree.begin(), tree.end(), s.Capture) != tree.end()) ReleaseCapture();
    if (!w->Parent && s.Active == Wnd)
      ActivateNextAfter(Wnd);
    else if (std::find(tree.begin(), tree.end(), s.Focus) != tree.end() && w->Parent)
      SetFocus(w->Parent);
    if (!(w = s.Find(Wnd))) return TRUE;
  }
  // Only a shown top-level window is activated, and only when the call shows it or changes its
  // z-order, and neither the flags nor WS_EX_NOACTIVATE forbid it.
  if (!w->Parent && showing && !(wp.flags & SWP_NOACTIVATE) && !(w->ExStyle & WS_EX_NOACTIVATE) &&
      ((wp.flags & SWP_SHOWWINDOW) || !(wp.flags & SWP_NOZORDER)))
    ActivateWindow(Wnd, WA_ACTIVE);
  if (!(w = s.Find(Wnd))) return TRUE;
  // The client flags are worked out after the change, so WM_WINDOWPOSCHANGED can tell a frame-only
  // change from a client change.
  if (newClient.Width() == oldClient.Width() && newClient.Height() == oldClient.Height()) wp.flags |= SWP_NOCLIENTSIZE;
  if (newClient.Left == oldClient.Left && newClient.Top == oldClient.Top) wp.flags |= SWP_NOCLIENTMOVE;
  // The message reports the final rectangle, after clamping and after any changes made by
  // WM_WINDOWPOSCHANGING.
  wp.x = newRect.Left, wp.y = newRect.Top, wp.cx = newRect.Width(), wp.cy = newRect.Height();
  SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // A top-level window that moved onto a monitor of another DPI is told so, with the
  // rectangle scaled to the new DPI as a suggestion.
  if ((w = s.Find(Wnd)) && !w->Parent && !(w->Style & WS_MINIMIZE) && !(wp.flags & SWP_NOMOVE)) {
    int dpi = MonitorOfRect(w->Rect).Dpi;
    // A zero DPI means the window does not track DPI. Moving from 96 to 144 suggests a width of
    // MulDiv(800, 144, 96) = 1200 for an 800-pixel window.
    if (w->Dpi && dpi != w->Dpi) {
      int old = w->Dpi;
      w->Dpi = dpi;
      RECT suggested =
          Bounds(w->Rect.Left, w->Rect.Top, MulDiv(w->Rect.Width(), dpi, old), MulDiv(w->Rect.Height(), dpi, old));
      SendMessage(Wnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
  }
  // Accessibility events fire last, after all position messages have been handled.
  if (becomesVisible) FireWinEvent(EVENT_OBJECT_SHOW, Wnd);
  if (becomesHidden) FireWinEvent(EVENT_OBJECT_HIDE, Wnd);
  if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE)) FireWinEvent(EVENT_OBJECT_LOCATIONCHANGE, Wnd);
  return TRUE;
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint) {
  // Moving never changes the z-order or activates; passing Repaint as FALSE also suppresses
  // invalidation.
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

// HWND_TOP without no-activate, so a shown top-level window brought to the top is also activated.
BOOL BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- ShowWindow and min/max/restore -------------------------------------------------------

namespace detail {

void ShowOwnedPopups(HWND Owner, bool Show) {
  auto& s = S();
  // Owned windows are collected first, because each SetWindowPos call below may reorder the
  // top-level list.
  std::vector<HWND> owned;
  for (HWND t : s.TopLevels())
    if (TWindowRec* o = s.Find(t); o && o->Owner == Owner) owned.push_back(t);
  for (HWND h : owned) {
    TWindowRec* o = s.Find(h);
    if (!o) continue;
    // Hiding marks each window it hides, and showing brings back only the windows marked this way.
    // A popup the application hid itself therefore stays hidden when its owner is restored.
    if (!Show && (o->Style & WS_VISIBLE)) {
      o->HiddenByOwner = true;
      SendMessage(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    } else if (Show && o->HiddenByOwner) {
      o->HiddenByOwner = false;
      SendMessage(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
  }
}

}  // namespace detail

namespace {

TRect MaximizedRect(TWindowRec* W) {
  MINMAXINFO mmi;
  DefaultMinMaxInfo(W, mmi);
  // The min/max limits are asked for on every call, so a handler can change the maximized size at
  // any time.
  SendMessage(W->Handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  TWindowRec* w = S().Find(W->Handle);
  if (!w) return {};
  // The monitor is chosen from NormalRect while minimized or returning to maximized, because the
  // current rectangle is then parked off-screen.
  TMonitorDesc m = MonitorOfRect(w->WasMaximized || (w->Style & WS_MINIMIZE) ? w->NormalRect : w->Rect);
  // The size is the smaller of the maximized size and the maximum tracking size, placed at
  // ptMaxPosition relative to the monitor's bounds.
  int cx = std::min(mmi.ptMaxSize.X, mmi.ptMaxTrackSize.X), cy = std::min(mmi.ptMaxSize.Y, mmi.ptMaxTrackSize.Y);
  return Bounds(m.Bounds.Left + mmi.ptMaxPosition.X, m.Bounds.Top + mmi.ptMaxPosition.Y, cx, cy);
}

}  // namespace

BOOL ShowWindow(HWND Wnd, int Cmd) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return FALSE;
  // The result is always the previous visibility, except when a shown normal window is shown
  // again: that case returns TRUE directly.
  BOOL wasVisible = (w->Style & WS_VISIBLE) ? TRUE : FALSE;
  UINT flags = 0;
  TRect r = w->Rect;
  bool showMsg = false;
  bool top = !w->Parent;
  switch (Cmd) {
    case SW_HIDE:
      // Hiding a window that is already hidden sends no messages.
      if (!wasVisible) return FALSE;
      SendMessage(Wnd, WM_SHOWWINDOW, FALSE, 0);
      return SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER) &&
             wasVisible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: {
      // Minimizing an already minimized window that is visible does nothing.
      if (w->Style & WS_MINIMIZE) {
        if (!wasVisible) break;
        return wasVisible;
      }
      // NormalRect is saved only from the normal state, so a maximized window keeps its
      // pre-maximize rectangle. WasMaximized records that restoring should maximize again.
      if (!(w->Style & WS_MAXIMIZE)) w->NormalRect = w->Rect;
      w->WasMaximized = (w->Style & WS_MAXIMIZE) != 0;
      w->Style = (w->Style & ~WS_MAXIMIZE) | WS_MINIMIZE;
      r = Bounds(kMinimizedPos, kMinimizedPos, 160, 28);
      flags = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED;
      // Only SW_SHOWMINIMIZED activates; the other minimize commands add no-activate.
      if (Cmd != SW_SHOWMINIMIZED) flags |= SWP_NOACTIVATE;
      if (top) ShowOwnedPopups(Wnd, false);
      if (!(w = s.Find(Wnd))) return wasVisible;
      showMsg = !wasVisible;
      break;
    }
    case SW_SHOWMAXIMIZED: {
      // Maximizing from the normal state saves the normal rectangle. Maximizing from minimized
      // keeps the rectangle saved before minimizing.
      if (!(w->Style & (WS_MAXIMIZE | WS_MINIMIZE))) w->NormalRect = w->Rect;
      bool wasMin = w->Style & WS_MINIMIZE;
      // The maximized rectangle is computed before the style flips, while the minimized state
      // still selects NormalRect for choosing the monitor.
      r = MaximizedRect(w);
      if (!(w = s.Find(Wnd))) return wasVisible;
      w->Style = (w->Style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      w->WasMaximized = false;
      flags = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED;
      if (wasMin && top) ShowOwnedPopups(Wnd, true);
      if (!(w = s.Find(Wnd))) return wasVisible;
      showMsg = !wasVisible;
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (w->Style & WS_MINIMIZE) {
        // A zero answer to WM_QUERYOPEN keeps the window minimized.
        if (!SendMessage(Wnd, WM_QUERYOPEN, 0, 0)) return wasVisible;
        if (!(w = s.Find(Wnd))) return wasVisible;
        if (w->WasMaximized) {
          r = MaximizedRect(w);
          if (!(w = s.Find(Wnd))) return wasVisible;
          w->Style = (w->Style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        } else {
          r = w->NormalRect;
          w->Style &= ~WS_MINIMIZE;
        }
        w->WasMaximized = false;
        flags = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED;
        if (top) ShowOwnedPopups(Wnd, true);
        if (!(w = s.Find(Wnd))) return wasVisible;
      } else if (w->Style & WS_MAXIMIZE) {
        r = w->NormalRect;
        w->Style &= ~WS_MAXIMIZE;
        flags = SWP_NOCOPYBITS | SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED;
      } else {
        // A window that is visible and neither minimized nor maximized is left alone.
        if (wasVisible) return TRUE;
        flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      }
      showMsg = !wasVisible;
      break;
    case SW_SHOWNOACTIVATE:
      if (w->Style & WS_MINIMIZE) {
        // Restore without activation. The no-copy-bits flag stays off so that the
        // no-copy-bits|show|frame-changed|no-activate pattern (0x170) means minimize only.
        if (!SendMessage(Wnd, WM_QUERYOPEN, 0, 0) || !(w = s.Find(Wnd))) return wasVisible;
        r = w->WasMaximized ? MaximizedRect(w) : w->NormalRect;
        if (!(w = s.Find(Wnd))) return wasVisible;
        w->Style = (w->Style & ~WS_MINIMIZE) | (w->WasMaximized ? WS_MAXIMIZE : 0);
        w->WasMaximized = false;
        flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOACTIVATE;
        if (top) ShowOwnedPopups(Wnd, true);
        if (!(w = s.Find(Wnd))) return wasVisible;
        showMsg = !wasVisible;
        break;
      }
      // A window that is not minimized is simply shown without activation, like SW_SHOWNA but
      // still moved to the top.
      [[fallthrough]];
    case SW_SHOWNA:
    case SW_SHOW:
      if (wasVisible) {
        // Showing an already visible top-level window with SW_SHOW brings it to the top, which may
        // also activate it.
        if (Cmd == SW_SHOW && top) SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return TRUE;
      }
      flags = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      // SW_SHOWNA keeps the current z-order, while SW_SHOWNOACTIVATE still moves the window to the
      // top.
      if (Cmd != SW_SHOW) flags |= SWP_NOACTIVATE | (Cmd == SW_SHOWNA ? SWP_NOZORDER : 0);
      showMsg = true;
      break;
    default: return wasVisible;
  }
  if (showMsg) {
    // WM_SHOWWINDOW is sent before the window actually appears, and only when it was hidden
    // before.
    SendMessage(Wnd, WM_SHOWWINDOW, TRUE, 0);
    if (!s.Find(Wnd)) return wasVisible;
  }
  // Children never take activation or reorder through ShowWindow.
  if (!top) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  SetWindowPos(Wnd, HWND_TOP, r.Left, r.Top, r.Width(), r.Height(), flags);
  // A minimized window that is still active hands activation to the next window.
  if ((w = s.Find(Wnd)) && (w->Style & WS_MINIMIZE) && s.Active == Wnd) ActivateNextAfter(Wnd);
  return wasVisible;
}

// A show state that happened outside: the native window is already where At says, so the
// core only catches up, with the messages of ShowWindow and without asking back.
void detail::ExternalShowState(HWND Wnd, int Cmd, const TRect& At) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  // Only visible top-level windows are caught up.
  if (!w || w->Parent || !(w->Style & WS_VISIBLE)) return;
  // The state flags carry no-activate and no-zorder and leave out show-window, so catching up
  // never activates, reorders or newly shows the window.
  constexpr UINT kState = SWP_NOCOPYBITS | SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
  auto place = [&](const TRect& R, UINT Flags) {
    SetWindowPos(Wnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), Flags);
  };
  switch (Cmd) {
    case SW_MINIMIZE:
      if (!(w->Style & WS_MINIMIZE)) {
        const bool wasMax = w->Style & WS_MAXIMIZE;
        // Minimizing reuses ShowWindow without activation, so owned popups are hidden and the same
        // messages are sent as for a local minimize.
        ShowWindow(Wnd, SW_SHOWMINNOACTIVE);
        // The rectangle to come back to is where the window manager had it.
        if ((w = s.Find(Wnd)) && !At.IsEmpty() && !wasMax && (w->Style & WS_MINIMIZE)) w->NormalRect = At;
      }
      return;
    case SW_MAXIMIZE: {
      const bool wasMin = w->Style & WS_MINIMIZE;
      // A window that is already maximized with no new rectangle, or the same one, needs nothing.
      if ((w->Style & WS_MAXIMIZE) && (At.IsEmpty() || At == w->Rect)) return;
      if (!(w->Style & (WS_MAXIMIZE | WS_MINIMIZE))) w->NormalRect = w->Rect;
      const bool changes = !(w->Style & WS_MAXIMIZE);
      TRect r = At.IsEmpty() ? MaximizedRect(w) : At;
      if (!(w = s.Find(Wnd))) return;
      w->Style = (w->Style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      w->WasMaximized = false;
      if (wasMin) ShowOwnedPopups(Wnd, true);
      // A window that was already maximized and only got a new rectangle is placed there without
      // the state-change flags.
      if (s.Find(Wnd)) place(r, changes ? kState : SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    }
    case SW_RESTORE:
      if (w->Style & WS_MINIMIZE) {
        if (!SendMessage(Wnd, WM_QUERYOPEN, 0, 0) || !(w = s.Find(Wnd))) return;
        const bool max = w->WasMaximized;
        // A rectangle passed in At always wins over a computed one.
        TRect r = !At.IsEmpty() ? At : max ? MaximizedRect(w) : w->NormalRect;
        if (!(w = s.Find(Wnd))) return;
        w->Style = (w->Style & ~WS_MINIMIZE) | (max ? WS_MAXIMIZE : 0);
        w->WasMaximized = false;
        ShowOwnedPopups(Wnd, true);
        if (s.Find(Wnd)) place(r, kState);
      } else if (w->Style & WS_MAXIMIZE) {
        // Restoring from maximized uses At when given, otherwise the saved normal rectangle.
        TRect r = At.IsEmpty() ? w->NormalRect : At;
        w->Style &= ~WS_MAXIMIZE;
        place(r, kState);
      }
      return;
    default: return;
  }
}

// ---- geometry and hit search --------------------------------------------------------------

BOOL GetWindowRect(HWND Wnd, RECT& Out) {
  auto& s = S();
  if (Wnd == s.DesktopHandle()) {
    // The desktop reports the bounds of the monitor containing 0,0.
    Out = MonitorOfRect({0, 0, 1, 1}).Bounds;
    return TRUE;
  }
  TWindowRec* w = s.Find(Wnd);
  if (!w) return FALSE;
  Out = s.ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND Wnd, RECT& Out) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  // The client rectangle always starts at 0,0 and carries only the client size.
  Out = {0, 0, w->Client.Width(), w->Client.Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND Wnd, POINT& P) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  P = P + S().ClientOrigin(w);
  return TRUE;
}

BOOL ScreenToClient(HWND Wnd, POINT& P) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  P = P - S().ClientOrigin(w);
  return TRUE;
}

int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count) {
  auto& s = S();
  TPoint a, b;
  // A null or desktop handle stands for screen coordinates, meaning an origin of 0,0.
  if (From && From != s.DesktopHandle()) {
    TWindowRec* w = s.Find(From);
    // An unknown handle returns 0 and leaves the points unchanged.
    if (!w) return 0;
    a = s.ClientOrigin(w);
  }
  if (To && To != s.DesktopHandle()) {
    TWindowRec* w = s.Find(To);
    if (!w) return 0;
    b = s.ClientOrigin(w);
  }
  // With a source client origin of 100,50 and a target of 30,20, every point shifts by 70,30, and
  // that offset is packed into the return value.
  TPoint d = a - b;
  for (UINT i = 0; i < Count; ++i) Points[i] = Points[i] + d;
  return int(MAKELPARAM(d.X, d.Y));
}

int MapWindowPoints(HWND From, HWND To, RECT& R) {
  // The rectangle is mapped through its two corners and rebuilt from them.
  POINT p[2] = {R.TopLeft(), R.BottomRight()};
  int r = MapWindowPoints(From, To, p, 2);
  R = TRect(p[0], p[1]);
  return r;
}

HWND ChildWindowFromPoint(HWND Parent, POINT ClientPt) {
  auto& s = S();
  TWindowRec* p = s.Find(Parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates; a point outside the client area gives
  // nullptr.
  if (!TRect(0, 0, p->Client.Width(), p->Client.Height()).Contains(ClientPt)) return nullptr;
  // Child rectangles are in the parent's client coordinates. The first visible hit in list order,
  // the topmost, wins; disabled children count, and the search does not go deeper.
  for (HWND c : p->Children) {
    TWindowRec* w = s.Find(c);
    if (w && (w->Style & WS_VISIBLE) && w->Rect.Contains(ClientPt)) return c;
  }
  return Parent;
}

// ---- regions ------------------------------------------------------------------------------

int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return 0;
  TGdiObject* o = Rgn ? s.FindGdi(Rgn) : nullptr;
  // A handle that is not a region fails with 0; a null handle clears the window region.
  if (Rgn && (!o || o->Kind != gkRegion)) return 0;
  // A shown child invalidates its old area before its shape changes.
  if (s.IsShowing(w) && w->Parent) InvalidateParentArea(w, w->Rect);
  if (o)
    w->WindowRgn = o->Region;
  else
    w->WindowRgn.reset();
  if (Rgn) DeleteObject(Rgn);  // the system owns the region now
  if (Redraw) InvalidateTree(Wnd, true);
  if (!w->Parent) s.NotifyTopLevels();
  return 1;
}

int GetWindowRgn(HWND Wnd, HRGN Rgn) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  TGdiObject* o = s.FindGdi(Rgn);
  // ERROR is returned when the window has no region, or when the target handle is not a region.
  if (!w || !o || o->Kind != gkRegion || !w->WindowRgn) return ERROR;
  // The window's region is copied into the caller's region, and the result is that region's kind.
  o->Region = *w->WindowRgn;
  return o->Region.GetKind();
}

}  // namespace kw
