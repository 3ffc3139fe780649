#pragma once
// Windows as message targets. A window has state, not pixels: it belongs to the thread that
// created it, receives messages there through WindowProc and its message map, has timers,
// a parent and children. Its HWND is an id in a process-wide table, never a pointer, so a
// handle of a destroyed window (or of a window whose thread ended) is simply not found:
// posting to it fails with ERROR_INVALID_WINDOW_HANDLE, sending returns 0.
//
// PostMessage queues to the owning thread from any thread. SendMessage runs the window's
// handler at once on the owning thread; from another thread it waits until the owner has
// handled it and returns the handler's result, and meanwhile handles messages sent to the
// waiting thread's own windows, so two threads sending to each other do not deadlock.
// Only the owning thread destroys a window (as on Windows); a CWnd must be deleted there too.

#include "platform/win/cmd_target.h"
#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/messages.h"

class CFrameWnd;

// ShowWindow commands (a window is only visible or hidden here).
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

class JOV_WIN_API CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
  public:
    CWnd() = default;
    // Destroys the window when it still exists (its own handlers see WM_DESTROY as a CWnd's).
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The object of a window owned by the calling thread; null for other threads' windows
    // and for handles that are not (or no longer) windows.
    static CWnd* FromHandle(HWND hWnd);

    // Creates the window, bound to the calling thread, and sends it WM_CREATE (a handler
    // returning -1 makes creation fail). FALSE when this object already has a window or the
    // parent is not a window.
    virtual BOOL Create(LPCTSTR lpszWindowName = nullptr, CWnd* pParentWnd = nullptr, UINT nID = 0);
    // Sends WM_DESTROY, destroys the children, kills the window's timers, then sends
    // WM_NCDESTROY, after which m_hWnd is null and PostNcDestroy runs. When this is its
    // thread's main window, the thread's message loop is told to quit.
    virtual BOOL DestroyWindow();

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    CWnd* GetParent() const;
    // The nearest ancestor that is a frame window.
    CFrameWnd* GetParentFrame() const;
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    void SetWindowText(LPCTSTR lpszString) { m_strText = lpszString; }
    void GetWindowText(CString& rString) const { rString = m_strText; }
    BOOL ShowWindow(int nCmdShow);  // returns whether it was visible before
    BOOL IsWindowVisible() const { return m_bVisible; }

    // The window procedure: the message map (OnWndMsg), else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_CLOSE destroys the window; everything else answers 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Routes WM_COMMAND through OnCmdMsg; a command whose update handler disables it is
    // dropped, as a disabled menu item would not send it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Lets the window take a message before it is dispatched (see CWinThread).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // After WM_NCDESTROY; windows that delete themselves do it here.
    virtual void PostNcDestroy() {}

    // Default handlers that derived handlers may call.
    void OnClose() { DestroyWindow(); }
    void OnDestroy() {}
    void OnNcDestroy() {}
    void OnTimer(UINT_PTR) {}

  private:
    friend struct CWndAccess;
    // The framework's part of WM_NCDESTROY, after the window's own handler.
    void FinishNcDestroy();

    UINT m_nID = 0;
    CString m_strText;
    BOOL m_bVisible = FALSE;
};

JOV_WIN_API BOOL IsWindow(HWND hWnd);
// FALSE with ERROR_INVALID_WINDOW_HANDLE for a handle that is not a window, and with
// ERROR_ACCESS_DENIED on a thread that does not own the window.
JOV_WIN_API BOOL DestroyWindow(HWND hWnd);
// A null hWnd posts a thread message to the calling thread.
JOV_WIN_API BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
JOV_WIN_API LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The id of the window's thread (0 for a handle that is not a window); the process id goes
// to lpdwProcessId when given.
JOV_WIN_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
