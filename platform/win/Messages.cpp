// The queue and delivery. Retrieval order: posted, then input (turned into messages when
// retrieved, through the hit testing of Input.cpp), then paint, then due timers.
// Sections: delivery and the subclass chain | hooks | send/post | retrieval | timers.
#include "platform/win/Messages.h"

#include <algorithm>
#include <limits>

#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Present.h"
#include "platform/win/WinInternal.h"
#include "platform/win/Window.h"

namespace kw {

using namespace detail;

namespace {

TWinSystem& S() { return WinSys(); }

// The subclass procedure running now for each window, innermost last, so that
// DefSubclassProc knows where in the chain it was called from.
struct TChainFrame {
  HWND Wnd;
  SUBCLASSPROC Proc;
  UINT_PTR Id;
  // Position of the running procedure in the window's Subclasses. SetWindowSubclass and
  // RemoveWindowSubclass keep it pointing at the same entry, so DefSubclassProc can continue from
  // the right place.
  std::size_t Index;
};
// A stack of running subclass frames for all windows. CallChainFrom pushes a frame before each
// call and pops it when the call ends.
std::vector<TChainFrame> gChain;

// Runs the subclass at Index, or the window's own procedure once Index is past the end. New
// subclasses are inserted at the front, so starting at 0 runs the last installed first. Example:
// with Subclasses [B, A], index 0 runs B; B's DefSubclassProc calls index 1, which runs A; A's
// call reaches index 2, which is Proc.
LRESULT CallChainFrom(HWND Wnd, std::size_t Index, UINT Msg, WPARAM W, LPARAM L) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return 0;
  if (Index >= w->Subclasses.size()) return w->Proc ? w->Proc(Wnd, Msg, W, L) : 0;
  // A copy is taken because the procedure may add or remove subclasses of this window, which moves
  // the vector's elements.
  TSubclassRec sc = w->Subclasses[Index];
  gChain.push_back({Wnd, sc.Proc, sc.Id, Index});
  // The destructor pops the frame whether the procedure returns or throws, so gChain stays matched
  // to the real call nesting.
  struct TPop {
    ~TPop() { gChain.pop_back(); }
  } pop;
  return sc.Proc(Wnd, Msg, W, L, sc.Id, sc.RefData);
}

}  // namespace

// ---- delivery and the subclass chain ------------------------------------------------------

namespace detail {

// Enters every message at the outermost subclass. SendMessage and DispatchMessage both deliver
// through here.
LRESULT Deliver(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) { return CallChainFrom(Wnd, 0, Msg, W, L); }

// Returns Wnd and all its descendants breadth-first, with Wnd first. The loop uses an index rather
// than iterators because out grows, and may reallocate, while it is walked. A handle that is not
// found stays in the list but adds no children.
std::vector<HWND> CollectTree(HWND Wnd) {
  std::vector<HWND> out{Wnd};
  for (std::size_t i = 0; i < out.size(); ++i)
    if (TWindowRec* w = S().Find(out[i])) out.insert(out.end(), w->Children.begin(), w->Children.end());
  return out;
}

void FireWinEvent(DWORD Event, HWND Wnd) {
  auto& s = S();
  // Matching hooks are collected first, so a hook added during a callback does not get this event.
  std::vector<TWinEventHookRec*> hooks;
  for (auto& h : s.WinEventHooks)
    if (!h->Removed && Event >= h->Min && Event <= h->Max) hooks.push_back(h.get());
  for (auto* h : hooks) {
    // Before each call the hook is looked up again, because an earlier callback may have unhooked
    // it, and UnhookWinEvent erases the record at once.
    bool live = std::any_of(s.WinEventHooks.begin(), s.WinEventHooks.end(),
                            [&](auto& p) { return p.get() == h && !p->Removed; });
    if (live)
      h->Proc(reinterpret_cast<HWINEVENTHOOK>(h), Event, Wnd, OBJID_WINDOW, CHILDID_SELF, 1,
              DWORD(s.GetDriver()->Now()));
  }
}

}  // namespace detail

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM W, LPARAM L) { return Proc ? Proc(Wnd, Msg, W, L) : 0; }

BOOL SetWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id, DWORD_PTR RefData) {
  TWindowRec* w = S().Find(Wnd);
  if (!w || !Proc) return FALSE;
  // If the same (Proc, Id) pair is already installed, only its RefData changes and it keeps its
  // place in the chain.
  for (auto& sc : w->Subclasses)
    if (sc.Proc == Proc && sc.Id == Id) {
      sc.RefData = RefData;
      return TRUE;
    }
  // Inserting at the front shifts every existing entry up by one. Running frames of this window
  // are incremented so they still name their own procedure.
  w->Subclasses.insert(w->Subclasses.begin(), {Proc, Id, RefData});
  for (auto& f : gChain)
    if (f.Wnd == Wnd) ++f.Index;
  return TRUE;
}

BOOL GetWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id, DWORD_PTR* RefData) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  for (auto& sc : w->Subclasses)
    if (sc.Proc == Proc && sc.Id == Id) {
      if (RefData) *RefData = sc.RefData;
      return TRUE;
    }
  return FALSE;
}

BOOL RemoveWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id) {
  // Returns FALSE when no window system is installed, before S() is reached.
  if (!WinSysInstalled()) return FALSE;
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  auto it = std::find_if(w->Subclasses.begin(), w->Subclasses.end(),
                         [&](const TSubclassRec& sc) { return sc.Proc == Proc && sc.Id == Id; });
  if (it == w->Subclasses.end()) return FALSE;
  std::size_t removed = std::size_t(it - w->Subclasses.begin());
  w->Subclasses.erase(it);
  // Running frames below the removed entry shift up by one; a removed running frame keeps
  // its index so that its DefSubclassProc continues with what followed it.
  for (auto& f : gChain)
    if (f.Wnd == Wnd && f.Index > removed) --f.Index;
  return TRUE;
}

// Scans gChain from the innermost frame for the nearest one belonging to Wnd and continues the
// chain after it. Called with no running frame for this window, it goes straight to the window
// procedure.
LRESULT DefSubclassProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return 0;
  for (auto it = gChain.rbegin(); it != gChain.rend(); ++it) {
    if (it->Wnd != Wnd) continue;
    // Example: if the procedure at index 1 removed itself, the entry that was at 2 now sits at 1,
    // so the chain continues at 1.
    std::size_t next = it->Index + 1;
    // When the running procedure was removed meanwhile, its successor now sits at Index.
    if (it->Index >= w->Subclasses.size() || w->Subclasses[it->Index].Proc != it->Proc ||
        w->Subclasses[it->Index].Id != it->Id)
      next = it->Index;
    return CallChainFrom(Wnd, next, Msg, W, L);
  }
  return w->Proc ? w->Proc(Wnd, Msg, W, L) : 0;
}

// ---- hooks --------------------------------------------------------------------------------

HHOOK SetWindowsHookEx(int Kind, HOOKPROC Proc, void*, DWORD) {
  // Only the two call-window-procedure kinds are accepted; any other kind, or a null Proc, gets
  // nullptr.
  if (!Proc || (Kind != WH_CALLWNDPROC && Kind != WH_CALLWNDPROCRET)) return nullptr;
  auto& s = S();
  // Inserted at the front, so the latest hook runs first. The handle is the record's address,
  // which stays stable because the record is held by unique_ptr.
  s.Hooks.insert(s.Hooks.begin(), std::make_unique<THookRec>(THookRec{Kind, Proc}));
  return reinterpret_cast<HHOOK>(s.Hooks.front().get());
}

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  if (!WinSysInstalled()) return FALSE;
  auto& s = S();
  auto it = std::find_if(s.Hooks.begin(), s.Hooks.end(),
                         [&](auto& h) { return reinterpret_cast<HHOOK>(h.get()) == Hook && !h->Removed; });
  if (it == s.Hooks.end()) return FALSE;
  (*it)->Removed = true;  // freed once no call is walking the list
  // With no SendMessage in progress the record is freed now. Otherwise the outermost SendMessage
  // frees it on return, so the indices that enclosing hook walks rely on stay valid.
  if (s.SendDepth == 0) std::erase_if(s.Hooks, [](auto& h) { return h->Removed; });
  return TRUE;
}

namespace {

// Calls only the first live hook of Kind at or after Start. That hook continues the chain itself
// through CallNextHookEx. Returns 0 when no hook is left.
LRESULT CallHooksFrom(int Kind, std::size_t Start, int Code, WPARAM W, LPARAM L) {
  auto& s = S();
  for (std::size_t i = Start; i < s.Hooks.size(); ++i) {
    THookRec* h = s.Hooks[i].get();
    if (h->Removed || h->Kind != Kind) continue;
    return h->Proc(Code, W, L);
  }
  return 0;
}

}  // namespace

// Finds Hook's position, even if it is marked removed (its record stays until the sends unwind),
// and calls the next live hook of the same kind. An unknown handle gives 0.
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM W, LPARAM L) {
  auto& s = S();
  for (std::size_t i = 0; i < s.Hooks.size(); ++i)
    if (reinterpret_cast<HHOOK>(s.Hooks[i].get()) == Hook) return CallHooksFrom(s.Hooks[i]->Kind, i + 1, Code, W, L);
  return 0;
}

HWINEVENTHOOK SetWinEventHook(DWORD Min, DWORD Max, void*, WINEVENTPROC Proc, DWORD, DWORD, DWORD) {
  // Hooks are appended, so window-event hooks fire in install order.
  if (!Proc || Min > Max) return nullptr;
  auto& s = S();
  s.WinEventHooks.push_back(std::make_unique<TWinEventHookRec>(TWinEventHookRec{Min, Max, Proc}));
  return reinterpret_cast<HWINEVENTHOOK>(s.WinEventHooks.back().get());
}

BOOL UnhookWinEvent(HWINEVENTHOOK Hook) {
  if (!WinSysInstalled()) return FALSE;
  auto& s = S();
  auto it = std::find_if(s.WinEventHooks.begin(), s.WinEventHooks.end(),
                         [&](auto& h) { return reinterpret_cast<HWINEVENTHOOK>(h.get()) == Hook && !h->Removed; });
  if (it == s.WinEventHooks.end()) return FALSE;
  s.WinEventHooks.erase(it);
  return TRUE;
}

// ---- send/post ----------------------------------------------------------------------------

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& s = S();
  if (Wnd == HWND_BROADCAST) {
    // The top-level list is copied because a handler may create or destroy windows. The results
    // are discarded and 0 is returned.
    for (HWND h : std::vector<HWND>(s.TopLevels())) SendMessage(h, Msg, W, L);
    return 0;
  }
  if (!s.Find(Wnd)) return 0;
  // Counts nested sends. When the outermost send ends, hooks unhooked during it are freed.
  struct TDepth {
    TWinSystem& Sys;
    explicit TDepth(TWinSystem& X) : Sys(X) { ++Sys.SendDepth; }
    ~TDepth() {
      if (--Sys.SendDepth == 0) std::erase_if(Sys.Hooks, [](auto& h) { return h->Removed; });
    }
  } depth(s);
  // Decided once, so the before and after hook calls agree. wParam 1 marks the message as sent by
  // the current thread.
  bool hooked = std::any_of(s.Hooks.begin(), s.Hooks.end(), [](auto& h) { return !h->Removed; });
  if (hooked) {
    CWPSTRUCT cwp{L, W, Msg, Wnd};
    CallHooksFrom(WH_CALLWNDPROC, 0, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
    // A hook may have destroyed the target; then nothing is delivered and 0 is returned.
    if (!s.Find(Wnd)) return 0;
  }
  LRESULT r = Deliver(Wnd, Msg, W, L);
  if (hooked) {
    CWPRETSTRUCT ret{r, L, W, Msg, Wnd};
    CallHooksFrom(WH_CALLWNDPROCRET, 0, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret));
  }
  return r;
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto& s = S();
  if (Wnd == HWND_BROADCAST) {
    for (HWND h : s.TopLevels()) PostMessage(h, Msg, W, L);
    return TRUE;
  }
  // A null Wnd posts a thread message. Only an unfiltered retrieval takes it, and DispatchMessage
  // drops it. The time and cursor position are captured at post time.
  if (Wnd && !s.Find(Wnd)) return FALSE;
  MSG m{Wnd, Msg, W, L, DWORD(s.GetDriver()->Now()), s.CursorPos};
  s.Posted.push_back(m);
  return TRUE;
}

void PostQuitMessage(int ExitCode) {
  // A flag rather than a queue entry: PeekOnce hands out WM_QUIT only after all posted messages,
  // and only to an unfiltered call. A second call overwrites the code.
  S().QuitPosted = true;
  S().QuitCode = ExitCode;
}

BOOL InSendMessage() { return FALSE; }  // one thread: nothing is sent from another

UINT RegisterWindowMessage(const std::string& Name) {
  auto& m = S().RegisteredMessages;
  auto it = m.find(Name);
  if (it != m.end()) return it->second;
  // Ids count up from 0xC000 in registration order; the first name gets 0xC000, the second 0xC001.
  // A repeated name returns its earlier id.
  UINT id = 0xC000 + UINT(m.size());
  m[Name] = id;
  return id;
}

DWORD GetMessageTime() { return S().LastMsg.time; }
// Packs x into the low word and y into the high word, from the last removed message.
DWORD GetMessagePos() { return DWORD(MAKELPARAM(S().LastMsg.pt.X, S().LastMsg.pt.Y)); }

// ---- retrieval ----------------------------------------------------------------------------

namespace {

bool Matches(const MSG& M, HWND Filter, UINT Min, UINT Max) {
  // The filter matches the window itself or any descendant; Min = Max = 0 accepts every message.
  if (Filter && M.hwnd != Filter && !IsChild(Filter, M.hwnd)) return false;
  if (Min == 0 && Max == 0) return true;
  return M.message >= Min && M.message <= Max;
}

// Searches depth-first, each parent before its children; a hidden window hides its whole subtree.
// Nothing is cleared here: the paint stays pending until FinishPaint, so a non-removing peek
// leaves it in place.
bool FindPaint(HWND Wnd, MSG& Out) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w || !(w->Style & WS_VISIBLE)) return false;
  if (!w->Update.IsEmpty() || w->NcPaintNeeded || w->InternalPaint) {
    Out = MSG{Wnd, WM_PAINT, 0, 0, DWORD(s.GetDriver()->Now()), s.CursorPos};
    return true;
  }
  for (HWND c : w->Children)
    if (FindPaint(c, Out)) return true;
  return false;
}

std::uint64_t NextTimerDue() {
  // When there are no timers or hover, this gives the largest uint64, so the wait has no deadline.
  std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
  for (auto& t : S().Timers) due = std::min(due, t.Due);
  return std::min(due, NextHoverDue());
}

// Takes the earliest due timer; on a tie the first in the list wins. Removal re-arms the timer
// instead of dropping it. Example: interval 100, due 1000, taken at 1050, next due 1150; missed
// ticks are not queued.
bool TakeTimer(MSG& Out, HWND Filter, bool Remove) {
  auto& s = S();
  std::uint64_t now = s.GetDriver()->Now();
  TTimerRec* best = nullptr;
  for (auto& t : s.Timers) {
    if (t.Due > now) continue;
    if (Filter && t.Wnd != Filter && !IsChild(Filter, t.Wnd)) continue;
    if (!best || t.Due < best->Due) best = &t;
  }
  if (!best) return false;
  Out = MSG{best->Wnd, WM_TIMER, best->Id, reinterpret_cast<LPARAM>(best->Proc), DWORD(now), s.CursorPos};
  if (Remove) best->Due = now + std::max<UINT>(best->Interval, 1);
  return true;
}

// Makes one pass in priority order: posted messages, quit, input, paint, timers, hover.
bool PeekOnce(MSG& Msg, HWND Filter, UINT Min, UINT Max, UINT Remove) {
  auto& s = S();
  bool remove = Remove & PM_REMOVE;
  for (auto it = s.Posted.begin(); it != s.Posted.end(); ++it) {
    if (!Matches(*it, Filter, Min, Max)) continue;
    Msg = *it;
    if (remove) s.Posted.erase(it);
    return true;
  }
  if (s.QuitPosted && !Filter && Min == 0 && Max == 0) {
    Msg = MSG{nullptr, WM_QUIT, WPARAM(s.QuitCode), 0, DWORD(s.GetDriver()->Now()), s.CursorPos};
    if (remove) s.QuitPosted = false;
    return true;
  }
  // Raw input is translated whenever Max reaches WM_KEYDOWN. Translated messages outside the range
  // stay queued in InputMsgs.
  bool wantInput = (Min == 0 && Max == 0) || Max >= WM_KEYDOWN;
  // Returns queued input if any. Otherwise it converts one raw event into InputMsgs through
  // TranslateInput and looks again, and stops once the driver has nothing more.
  while (wantInput) {
    for (auto it = s.InputMsgs.begin(); it != s.InputMsgs.end(); ++it) {
      if (!Matches(*it, Filter, Min, Max)) continue;
      Msg = *it;
      if (remove) s.InputMsgs.erase(it);
      return true;
    }
    // Windows that appeared, vanished or moved under a resting pointer: a synthetic move
    // gives enter/leave and cursor updates, as a real pointer move would.
    if (s.RawInput.empty() && s.PointerRecheck) {
      s.PointerRecheck = false;
      // Skipped while the pointer is captured, during a move or size loop, or before any pointer
      // position is known.
      if (s.PointerKnown && !s.Capture && !s.InMoveSizeLoop) {
        LRESULT hit;
        HWND under = HitWindow(s.CursorPos, &hit);
        if (under != s.MouseOver || (hit == HTCLIENT) != (s.MouseOverHit == HTCLIENT)) {
          TInputEvent e;
          e.Kind = ikMouseMove;
          e.Pos = s.CursorPos;
          s.RawInput.push_back(e);
        }
      }
      continue;
    }
    // Input waiting in the driver outranks paint and timers.
    if (s.RawInput.empty() && !s.GetDriver()->WaitEvents(s.GetDriver()->Now())) break;
    if (s.RawInput.empty()) continue;
    TInputEvent e = std::move(s.RawInput.front());
    s.RawInput.pop_front();
    TranslateInput(e);
  }
  bool wantPaint = (Min == 0 && Max == 0) || (Min <= WM_PAINT && Max >= WM_PAINT);
  if (wantPaint) {
    if (Filter) {
      if (FindPaint(Filter, Msg)) return true;
    } else {
      for (HWND t : std::vector<HWND>(s.TopLevels()))
        if (FindPaint(t, Msg)) return true;
    }
  }
  bool wantTimer = (Min == 0 && Max == 0) || (Min <= WM_TIMER && Max >= WM_TIMER);
  if (wantTimer && TakeTimer(Msg, Filter, remove)) return true;
  if ((Min == 0 && Max == 0) || (Min <= WM_MOUSEHOVER && Max >= WM_MOUSEHOVER)) {
    MSG hover;
    if (TakeHover(hover)) {
      // A peek that leaves it keeps the hover queued as input.
      if (!remove) s.InputMsgs.push_back(hover);
      Msg = hover;
      return true;
    }
  }
  return false;
}

}  // namespace

BOOL PeekMessage(MSG& Msg, HWND Filter, UINT Min, UINT Max, UINT RemoveFlags) {
  auto& s = S();
  if (PeekOnce(Msg, Filter, Min, Max, RemoveFlags)) {
    // LastMsg is updated only on removal, so GetMessageTime and GetMessagePos describe retrieved
    // messages.
    if (RemoveFlags & PM_REMOVE) s.LastMsg = Msg;
    return TRUE;
  }
  // Let the driver hand over what arrived, without waiting.
  if (s.GetDriver()->WaitEvents(s.GetDriver()->Now()) && PeekOnce(Msg, Filter, Min, Max, RemoveFlags)) {
    if (RemoveFlags & PM_REMOVE) s.LastMsg = Msg;
    return TRUE;
  }
  FlushPresents();  // nothing left: the caller may go idle
  return FALSE;
}

namespace detail {

// Removes the next message, unfiltered. With Wait it blocks until the next timer or hover is due;
// without it, it polls once. Returns false when the driver has nothing and nothing became due.
bool PumpOne(MSG& Msg, bool Wait) {
  auto& s = S();
  for (;;) {
    if (PeekOnce(Msg, nullptr, 0, 0, PM_REMOVE)) {
      s.LastMsg = Msg;
      return true;
    }
    std::uint64_t now = s.GetDriver()->Now();
    std::uint64_t deadline = Wait ? NextTimerDue() : now;
    if (Wait) FlushPresents();  // the queue ran dry: show what was drawn before waiting
    if (!s.GetDriver()->WaitEvents(deadline)) {
      // Time may still have reached a timer (a driver that advanced its clock).
      if (PeekOnce(Msg, nullptr, 0, 0, PM_REMOVE)) {
        s.LastMsg = Msg;
        return true;
      }
      return false;
    }
  }
}

}  // namespace detail

// WM_QUIT is removed and returned in Msg with FALSE. When the driver ends its wait with nothing
// due, Msg is reset to WM_NULL.
BOOL GetMessage(MSG& Msg, HWND Filter, UINT Min, UINT Max) {
  auto& s = S();
  for (;;) {
    if (PeekOnce(Msg, Filter, Min, Max, PM_REMOVE)) {
      s.LastMsg = Msg;
      return Msg.message != WM_QUIT;
    }
    FlushPresents();  // the queue ran dry: show what was drawn before waiting
    if (!s.GetDriver()->WaitEvents(NextTimerDue())) {
      if (PeekOnce(Msg, Filter, Min, Max, PM_REMOVE)) {
        s.LastMsg = Msg;
        return Msg.message != WM_QUIT;
      }
      Msg = MSG{};
      return FALSE;
    }
  }
}

BOOL WaitMessage() {
  auto& s = S();
  MSG m;
  // Pending work returns TRUE at once. The peek removes nothing, though it may turn raw input into
  // queued input messages.
  if (PeekOnce(m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  FlushPresents();
  return s.GetDriver()->WaitEvents(NextTimerDue()) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG&) { return FALSE; }  // characters arrive as text input already

namespace {

// Focus and accelerator cues show once the keyboard navigates (Tab, arrows, Alt) and hide
// again at the next mouse press, per top-level window; before the input is handled, so the
// control it focuses paints with the right cues.
void NoteInputForUiState(const MSG& Msg) {
  WORD action = 0, flags = 0;
  switch (Msg.message) {
    case WM_KEYDOWN:
      // VK_LEFT through VK_DOWN covers the four arrow keys. Any other key leaves action at 0.
      if (Msg.wParam == WPARAM(VK_TAB) || (Msg.wParam >= WPARAM(VK_LEFT) && Msg.wParam <= WPARAM(VK_DOWN)))
        action = UIS_CLEAR, flags = UISF_HIDEFOCUS;
      break;
    case WM_SYSKEYDOWN: action = UIS_CLEAR, flags = UISF_HIDEFOCUS | UISF_HIDEACCEL; break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: action = UIS_SET, flags = UISF_HIDEFOCUS | UISF_HIDEACCEL; break;
    default: return;
  }
  if (!action) return;
  const HWND root = GetAncestor(Msg.hwnd, GA_ROOT);
  const TWindowRec* r = S().Find(root);
  if (!r) return;
  // Hidden means every flag is set, shown means none is. A mixed state always sends, so the cues
  // are brought into line.
  const bool hidden = (r->UIState & flags) == flags, shown = (r->UIState & flags) == 0;
  if ((action == UIS_SET && hidden) || (action == UIS_CLEAR && shown)) return;
  SendMessage(Msg.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(action, flags), 0);
}

}  // namespace

LRESULT DispatchMessage(const MSG& Msg) {
  auto& s = S();
  // A timer with a Proc is called directly rather than through the window procedure. A timer
  // without one falls through to delivery as WM_TIMER.
  if (Msg.message == WM_TIMER) {
    // Only live timers tick: a timer killed after retrieval, or one of a destroyed
    // window, is dropped here.
    auto it = std::find_if(s.Timers.begin(), s.Timers.end(),
                           [&](const TTimerRec& t) { return t.Wnd == Msg.hwnd && t.Id == Msg.wParam; });
    if (it == s.Timers.end()) return 0;
    if (it->Proc) {
      // The procedure is copied first, since the callback may kill or re-arm the timer and so
      // invalidate the iterator.
      TIMERPROC p = it->Proc;
      p(Msg.hwnd, WM_TIMER, Msg.wParam, DWORD(s.GetDriver()->Now()));
      return 0;
    }
  }
  // Messages for no window or a destroyed window are dropped here.
  if (!Msg.hwnd || !s.Find(Msg.hwnd)) return 0;
  NoteInputForUiState(Msg);
  LRESULT r = Deliver(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
  // Anything the procedure left unvalidated is taken as drawn and presented, so the same WM_PAINT
  // is not retrieved again.
  if (Msg.message == WM_PAINT) FinishPaint(Msg.hwnd);
  return r;
}

bool ProcessMessages() {
  MSG m;
  while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The quit is posted again so an outer GetMessage loop still sees it.
      PostQuitMessage(int(m.wParam));
      return false;
    }
    TranslateMessage(m);
    DispatchMessage(m);
  }
  return true;
}

// ---- timers -------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse, TIMERPROC Proc) {
  auto& s = S();
  if (Wnd && !s.Find(Wnd)) return 0;
  // For a thread timer, a given Id that names a live thread timer is re-armed. Otherwise a new id
  // comes from the counter, skipping 0 and ids in use; for example, counter 5 with 5 live gives 6.
  if (!Wnd) {
    auto live = [&](UINT_PTR id) {
      return std::any_of(s.Timers.begin(), s.Timers.end(), [&](auto& t) { return !t.Wnd && t.Id == id; });
    };
    if (!Id || !live(Id)) {
      do Id = s.NextThreadTimerId++;
      while (live(Id) || Id == 0);
    }
  }
  // Example: 0 ms becomes 10.
  Elapse = std::clamp<UINT>(Elapse, 10, 0x7FFFFFFF);
  std::uint64_t due = s.GetDriver()->Now() + Elapse;
  for (auto& t : s.Timers)
    if (t.Wnd == Wnd && t.Id == Id) {
      // Re-arming keeps the timer's place in the list and replaces its interval, due time,
      // procedure and serial.
      t.Interval = Elapse, t.Due = due, t.Proc = Proc, t.Serial = ++s.TimerSerial;
      // A window timer with Id 0 still reports 1, so callers get a non-zero result. The stored id
      // stays 0.
      return Wnd ? (Id ? Id : 1) : Id;
    }
  s.Timers.push_back({Wnd, Id, Elapse, due, Proc, ++s.TimerSerial});
  return Wnd ? (Id ? Id : 1) : Id;
}

BOOL KillTimer(HWND Wnd, UINT_PTR Id) {
  if (!WinSysInstalled()) return FALSE;
  auto& s = S();
  // Returns FALSE when no timer matched; thread timers are killed with a null Wnd.
  auto n = std::erase_if(s.Timers, [&](const TTimerRec& t) { return t.Wnd == Wnd && t.Id == Id; });
  return n ? TRUE : FALSE;
}

}  // namespace kw
