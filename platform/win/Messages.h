#pragma once
// The message queue and delivery: sending and posting, the pump, window procedures and the
// subclass chain, hooks, window timers.
#include <string>

#include "platform/win/WinTypes.h"

namespace kw {

constexpr UINT PM_NOREMOVE = 0x0000, PM_REMOVE = 0x0001, PM_NOYIELD = 0x0002;

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
void PostQuitMessage(int ExitCode);
// Blocks until a message arrives; FALSE on WM_QUIT and also when the driver reports that
// no input can come any more (a headless run that went idle; then Msg.message is WM_NULL).
BOOL GetMessage(MSG& Msg, HWND Filter, UINT Min, UINT Max);
BOOL PeekMessage(MSG& Msg, HWND Filter, UINT Min, UINT Max, UINT RemoveFlags);
LRESULT DispatchMessage(const MSG& Msg);
BOOL TranslateMessage(const MSG& Msg);
BOOL WaitMessage();
// Dispatches everything pending now (posted, input, paint, due timers) without waiting;
// callable from inside any handler. Returns false once WM_QUIT was seen.
bool ProcessMessages();
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
UINT RegisterWindowMessage(const std::string& Name);

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

// Subclass chain: the last installed runs first; removal by (Proc, Id) in any order.
BOOL SetWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id, DWORD_PTR RefData);
BOOL GetWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id, DWORD_PTR* RefData);
BOOL RemoveWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id);
// Passes a message to the next procedure of the chain (from inside a subclass procedure).
LRESULT DefSubclassProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

// Call-window-procedure hooks (WH_CALLWNDPROC before, WH_CALLWNDPROCRET after each sent
// message). Module and thread are accepted for the familiar signature and ignored.
HHOOK SetWindowsHookEx(int Kind, HOOKPROC Proc, void* Module, DWORD ThreadId);
BOOL UnhookWindowsHookEx(HHOOK Hook);
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM W, LPARAM L);
// Window-event hooks: EVENT_OBJECT_CREATE/DESTROY/SHOW/HIDE/FOCUS/LOCATIONCHANGE.
HWINEVENTHOOK SetWinEventHook(DWORD Min, DWORD Max, void* Module, WINEVENTPROC Proc, DWORD Process, DWORD Thread,
                              DWORD Flags);
BOOL UnhookWinEvent(HWINEVENTHOOK Hook);

// Window timers: re-arming an existing (window, id) replaces it. With Wnd nullptr a new
// id is returned.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse, TIMERPROC Proc);
BOOL KillTimer(HWND Wnd, UINT_PTR Id);

}  // namespace kw
