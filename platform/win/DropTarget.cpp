#include "platform/win/DropTarget.h"

#include <map>

#include "platform/win/WinInternal.h"
#include "platform/win/WinSystem.h"

namespace kw {

namespace {

// Registrations belong to one window system: a new one (a test's) starts with none.
struct TDropState {
  const TWinSystem* Owner = nullptr;
  std::map<HWND, IDropTarget*> Targets;
  HWND Over = nullptr;  // the target the drag is over
  bool Dragging = false;
};

TDropState& State() {
  static TDropState st;
  if (st.Owner != &WinSys()) st = TDropState{&WinSys(), {}, nullptr, false};
  return st;
}

IDropTarget* TargetOf(HWND Wnd) {
  auto& st = State();
  auto it = st.Targets.find(Wnd);
  return it == st.Targets.end() ? nullptr : it->second;
}

// The registered window under the point: the hit window or its nearest registered parent.
HWND TargetWindowAt(POINT P) {
  auto& s = WinSys();
  LRESULT hit = 0;
  for (TWindowRec* w = s.Find(detail::HitWindow(P, &hit)); w; w = s.Find(w->Parent))
    if (TargetOf(w->Handle)) return w->Handle;
  return nullptr;
}

void LeaveCurrent() {
  auto& st = State();
  const HWND over = st.Over;
  st.Over = nullptr;
  if (IDropTarget* t = over && WinSys().Find(over) ? TargetOf(over) : nullptr) t->DragLeave();
}

}  // namespace

HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target) {
  TWindowRec* w = WinSys().Find(Wnd);
  if (!w || !Target) return E_INVALIDARG;
  auto& st = State();
  for (auto it = st.Targets.begin(); it != st.Targets.end();)
    it = WinSys().Find(it->first) ? std::next(it) : st.Targets.erase(it);  // destroyed windows
  if (st.Targets.count(Wnd)) return DRAGDROP_E_ALREADYREGISTERED;
  st.Targets[Wnd] = Target;
  w->ExStyle |= WS_EX_ACCEPTFILES;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd) {
  auto& st = State();
  auto it = st.Targets.find(Wnd);
  if (it == st.Targets.end()) return DRAGDROP_E_NOTREGISTERED;
  if (st.Over == Wnd) LeaveCurrent();
  st.Targets.erase(Wnd);
  if (TWindowRec* w = WinSys().Find(Wnd)) w->ExStyle &= ~WS_EX_ACCEPTFILES;
  return S_OK;
}

void FileDragMoved(POINT ScreenPt, const std::vector<std::string>& Files) {
  auto& st = State();
  st.Dragging = true;
  const HWND now = TargetWindowAt(ScreenPt);
  if (now != st.Over) {
    LeaveCurrent();
    // A target's leave handler may have ended the drag or torn windows down.
    if (now && WinSys().Find(now)) {
      if (IDropTarget* t = TargetOf(now)) {
        State().Over = now;
        t->DragEnter(Files, ScreenPt);
      }
    }
  }
  if (IDropTarget* t = State().Over ? TargetOf(State().Over) : nullptr) t->DragOver(ScreenPt);
}

void FileDragEnded() {
  LeaveCurrent();
  State().Dragging = false;
}

bool FileDragInProgress() { return State().Dragging; }

bool DeliverFileDrop(POINT ScreenPt, const std::vector<std::string>& Files) {
  auto& st = State();
  st.Dragging = false;
  const HWND at = TargetWindowAt(ScreenPt);
  const HWND over = st.Over;
  st.Over = nullptr;
  if (over && over != at && WinSys().Find(over))
    if (IDropTarget* t = TargetOf(over)) t->DragLeave();
  IDropTarget* t = at ? TargetOf(at) : nullptr;
  if (!t) return false;
  // A drop without a drag before it (a display that reports only drops) still enters first.
  if (over != at) t->DragEnter(Files, ScreenPt);
  if (WinSys().Find(at) && TargetOf(at) == t) t->Drop(Files, ScreenPt);
  return true;
}

}  // namespace kw
