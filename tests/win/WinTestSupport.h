/*
 * Gives each test a headless driver, a window system bound to it, two registered window classes
 * that use TraceProc, and a call-window hook. The hook marks the next (window, message) pair as
 * sent, and TraceProc consumes that mark when it logs the message, so messages that arrive without
 * a mark are logged as posted. TraceProc then runs a handler for that window and message, else a
 * handler for that message on any window, else DefWindowProc. Tests read the log through
 * MessagesOf and ExpectSequence. gTrace links the global procedures to the fixture's state and is
 * null outside a test.
 */
#pragma once
// Shared fixture for window-system tests: a headless driver with its virtual clock, a fresh
// window system per test, a tracing window class, and one checker for expected message
// sequences (entries may be marked optional).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/win/Compositor.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

namespace kw::test {

// Sent and Posted require the logged message to have been sent or posted. Optional lets a
// non-matching entry be skipped without consuming the log. CheckW also compares the WPARAM.
enum TMsgFlags : unsigned { Sent = 1, Posted = 2, Optional = 4, CheckW = 8 };

struct TExpected {
  UINT Msg;
  unsigned Flags = Sent;
  WPARAM W = 0;
};

struct TLogged {
  HWND Wnd;
  UINT Msg;
  WPARAM W;
  LPARAM L;
  bool Sent;
};

// Per-test state reachable from the plain window procedure.
struct TTraceState {
  std::vector<TLogged> Log;
  // Set by CALLWNDHook just before a sent message reaches its procedure, and cleared by TraceProc
  // for every message it logs.
  std::optional<std::pair<HWND, UINT>> PendingSent;
  // Handlers per (window, message); the return value replaces DefWindowProc's.
  std::map<std::pair<HWND, UINT>, std::function<LRESULT(HWND, WPARAM, LPARAM)>> Handlers;
  // Handlers for every window.
  std::map<UINT, std::function<std::optional<LRESULT>(HWND, WPARAM, LPARAM)>> AnyHandlers;
};
// While this is null, TraceProc only forwards to DefWindowProc and logs nothing.
inline TTraceState* gTrace = nullptr;

inline LRESULT CALLWNDHook(int Code, WPARAM W, LPARAM L) {
  auto* cwp = reinterpret_cast<CWPSTRUCT*>(L);
  if (gTrace) gTrace->PendingSent = std::make_pair(cwp->hwnd, cwp->message);
  return CallNextHookEx(nullptr, Code, W, L);
}

inline LRESULT TraceProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (!gTrace) return DefWindowProc(Wnd, Msg, W, L);
  // A message counts as sent only when the pending mark names this exact window and message. The
  // mark is always reset, so a stale mark cannot label a later posted message as sent.
  bool sent = gTrace->PendingSent && gTrace->PendingSent->first == Wnd && gTrace->PendingSent->second == Msg;
  gTrace->PendingSent.reset();
  gTrace->Log.push_back({Wnd, Msg, W, L, sent});
  auto it = gTrace->Handlers.find({Wnd, Msg});
  // A per-window handler's result is returned directly, bypassing AnyHandlers and DefWindowProc.
  // An AnyHandler that returns nullopt falls through to the default.
  if (it != gTrace->Handlers.end()) return it->second(Wnd, W, L);
  auto any = gTrace->AnyHandlers.find(Msg);
  if (any != gTrace->AnyHandlers.end())
    if (auto r = any->second(Wnd, W, L)) return *r;
  return DefWindowProc(Wnd, Msg, W, L);
}

class WinTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The scope must bind the window system to Drv before any class, hook or window call below.
    Scope.emplace(&Drv);
    gTrace = &Trace;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = TraceProc;
    wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "Trace";
    RegisterClass(wc);
    // The second class is identical except that it lacks CS_DBLCLKS.
    wc.style = 0;
    wc.lpszClassName = "TraceNoDbl";
    RegisterClass(wc);
    Hook = SetWindowsHookEx(WH_CALLWNDPROC, CALLWNDHook, nullptr, 0);
  }
  void TearDown() override {
    // Handlers capture test locals: none may run while the windows are torn down.
    Trace.Handlers.clear();
    Trace.AnyHandlers.clear();
    // Windows are destroyed while the scope is still alive, and the scope is dropped last, after
    // gTrace.
    for (HWND h : GetTopLevelWindows()) DestroyWindow(h);
    gTrace = nullptr;
    Scope.reset();
  }

  HWND MakeTop(TRect R, DWORD Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD ExStyle = 0, HWND Owner = nullptr,
               const char* Class = "Trace") {
    // R is converted to position plus width and height. The window text is always "w".
    return CreateWindowEx(ExStyle, Class, "w", Style, R.Left, R.Top, R.Width(), R.Height(), Owner);
  }
  HWND MakeChild(HWND Parent, TRect R, DWORD Style = WS_CHILD | WS_VISIBLE, DWORD ExStyle = 0) {
    return CreateWindowEx(ExStyle, "Trace", "c", Style, R.Left, R.Top, R.Width(), R.Height(), Parent);
  }
  void SetHandler(HWND Wnd, UINT Msg, std::function<LRESULT(HWND, WPARAM, LPARAM)> Fn) {
    Trace.Handlers[{Wnd, Msg}] = std::move(Fn);
  }
  // Paints a window's client area in one colour on every WM_PAINT.
  void PaintSolid(HWND Wnd, COLORREF Color) {
    Trace.Handlers[{Wnd, WM_PAINT}] = [Color](HWND h, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, ps);
      RECT rc;
      GetClientRect(h, rc);
      HBRUSH b = CreateSolidBrush(Color);
      FillRect(dc, rc, b);
      DeleteObject(b);
      EndPaint(h, ps);
      return 0;
    };
  }

  // Keeps only this window's entries, dropping the ignored kinds, which by default are
  // hit-testing, cursor, text queries and painting.
  std::vector<TLogged> MessagesOf(HWND Wnd, const std::set<UINT>& Ignore = DefaultIgnore()) const {
    std::vector<TLogged> out;
    for (auto& m : Trace.Log)
      if (m.Wnd == Wnd && !Ignore.count(m.Msg)) out.push_back(m);
    return out;
  }
  static std::set<UINT> DefaultIgnore() {
    return {WM_NCHITTEST, WM_SETCURSOR, WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
  }

  // One checker for every sequence table: entries match in order; optional ones may be
  // missing; anything else in the trace is a failure.
  static std::string Describe(const std::vector<TLogged>& L) {
    std::string s;
    // Each message is printed as four hex digits followed by "s" for sent or "p" for posted.
    for (auto& m : L) s += IntToHexStr(m.Msg) + (m.Sent ? "s " : "p ");
    return s;
  }
  static std::string IntToHexStr(UINT V) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", V);
    return buf;
  }
  void ExpectSequence(HWND Wnd, const std::vector<TExpected>& Expected,
                      const std::set<UINT>& Ignore = DefaultIgnore()) {
    auto actual = MessagesOf(Wnd, Ignore);
    std::size_t i = 0;
    // i walks the log and e walks the table. With the table {A, B optional, C} and the log {A, C}:
    // A matches and i becomes 1, B fails against C but is optional so it is skipped, C matches and
    // i becomes 2, which equals the log size, so the check passes. Any log entries left over are a
    // failure.
    for (std::size_t e = 0; e < Expected.size(); ++e) {
      const TExpected& x = Expected[e];
      bool match = i < actual.size() && actual[i].Msg == x.Msg && (!(x.Flags & Sent) || actual[i].Sent) &&
                   (!(x.Flags & Posted) || !actual[i].Sent) && (!(x.Flags & CheckW) || actual[i].W == x.W);
      if (match) {
        ++i;
        continue;
      }
      if (x.Flags & Optional) continue;
      ADD_FAILURE() << "expected message " << IntToHexStr(x.Msg) << " at entry " << e
                    << "; trace: " << Describe(actual);
      return;
    }
    if (i != actual.size()) ADD_FAILURE() << "unexpected messages after the sequence; trace: " << Describe(actual);
  }
  void ClearLog() { Trace.Log.clear(); }

  static TColor32 Px(const TBitmap32& B, TPoint P) { return B.GetPixel(P.X, P.Y) & 0xFFFFFF; }

  THeadlessDriver Drv;
  std::optional<TWinSystemScope> Scope;
  TTraceState Trace;
  HHOOK Hook = nullptr;
};

}  // namespace kw::test
