#pragma once
// Messages and message queues, as Windows has them. Every thread gets its own queue the
// first time it needs one (a CWinThread's queue exists from its creation, so messages may be
// posted to it while it is still suspended). A queue holds:
//   - messages sent from other threads to the thread's windows: run inside GetMessage,
//     PeekMessage and SendMessage, before anything else, and never returned to the caller;
//   - posted messages, in order;
//   - the quit request of PostQuitMessage, returned as WM_QUIT once no posted message is left;
//   - timers: a due timer yields one WM_TIMER when nothing else is waiting; a timer that
//     falls behind still has at most one WM_TIMER pending (Windows coalesces them the same way).
// Waiting blocks on a condition variable with the next timer as deadline (on an epoll set of
// the outside descriptors when the thread watches any, see AddMessageWaitSource); nothing polls.

#include <functional>
#include "platform/win/export.h"
#include "platform/win/hwnd.h"

#include "platform/win/win_types.h"

struct JOV_WIN_API MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // GetTickCount when posted
};
using LPMSG = MSG*;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Window messages used in the system.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_COMMAND = 0x0111;
// Notification codes of a drop-down list in WM_COMMAND: the list opened, a choice was made.
inline constexpr int CBN_DROPDOWN = 7;
inline constexpr int CBN_SELENDOK = 9;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Filters of GetMessage and PeekMessage: hWnd null takes every message of the thread,
// (HWND)-1 only thread messages (hwnd null), else only that window's. A range of 0, 0 takes
// every message; WM_QUIT is taken whatever the range.
// GetMessage blocks until a message comes; it returns FALSE for WM_QUIT, else TRUE.
JOV_WIN_API BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
JOV_WIN_API BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Blocks until the queue has something new for the thread (running sent messages meanwhile).
JOV_WIN_API BOOL WaitMessage();
// Calls the window of the message (on the thread that owns it) or the timer's TIMERPROC;
// thread messages (hwnd null) have no window and return 0.
JOV_WIN_API LRESULT DispatchMessage(const MSG* lpMsg);
// There are no keyboard messages to translate; kept for message loops written as on Windows.
inline BOOL TranslateMessage(const MSG*) { return FALSE; }

// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue (not started by this
// layer and never used one, or ended).
JOV_WIN_API BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Posts only when the same message (same id, a thread message) is not already waiting in the
// thread's queue from an earlier PostThreadMessageOnce; TRUE either way. Once the thread has
// taken the message off its queue, the next call posts again. This is the "request a pass
// unless one is pending" of worker threads, without a flag that can get out of step.
JOV_WIN_API BOOL PostThreadMessageOnce(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Ends the calling thread's message loop: GetMessage returns FALSE with WM_QUIT and
// wParam = nExitCode once the posted messages before it are taken.
JOV_WIN_API void PostQuitMessage(int nExitCode);

// Process-wide message ids from 0xC000 for a name, for windows and threads alike; the same
// name (compared without regard to case) gives the same id. 0 with ERROR_INVALID_PARAMETER
// for an empty name.
JOV_WIN_API UINT RegisterWindowMessage(LPCTSTR lpString);

// Timers. With hWnd null the timer belongs to the calling thread: nIDEvent is ignored unless
// it names a timer of this thread (which is then reset), and the new id is returned; WM_TIMER
// comes with hwnd null and wParam = id. With a window, the timer belongs to the window's
// thread, wParam = nIDEvent, and the return is nIDEvent (1 for id 0). Periods under 10 ms
// count as 10 ms. With lpTimerFunc, DispatchMessage calls it instead of the window.
// 0 with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
JOV_WIN_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// A thread timer is killed by its own thread. A WM_TIMER not yet taken goes with the timer.
JOV_WIN_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace jov::win {

// Descriptors that the calling thread's message waits (GetMessage, WaitMessage, and a foreign
// loop serving the queue through ThreadQueueDriver) also watch, as a Windows thread waits for
// handles and messages at once: when one becomes readable while the thread waits, its onReady
// runs on the thread (outside every lock), which then waits on. A thread watches any number of
// them; adding a descriptor it already watches replaces that one's onReady, and false means the
// descriptor cannot be watched. A layer that serves calls on a thread's message loop (COM) reads
// its sockets this way. Called on the watching thread, before the descriptor is closed; once
// RemoveMessageWaitSource returns, the onReady is not called again.
JOV_WIN_API bool AddMessageWaitSource(int fd, std::function<void()> onReady);
JOV_WIN_API bool RemoveMessageWaitSource(int fd);

}  // namespace jov::win
