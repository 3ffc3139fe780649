#pragma once
// Threads with message queues, as MFC's CWinThread, and the thread calls of Windows.
//
// A CWinThread runs InitInstance, then (when that succeeds) Run, the message loop, until
// WM_QUIT, then ExitInstance; the thread's exit code is what Run (or, after a failed
// InitInstance, ExitInstance) returns, by default the WM_QUIT's exit code. Thread messages
// go through PreTranslateMessage to the class's message map (ON_THREAD_MESSAGE, see
// message_map.h). A thread made with CREATE_SUSPENDED exists (it has its id, handle and
// queue, so messages can be posted to it) but runs none of its code until ResumeThread.
// With m_bAutoDelete (the default) the object deletes itself when the thread ends; else its
// owner deletes it after the thread has ended (GetExitCodeThread no longer STILL_ACTIVE, or
// WaitForSingleObject on m_hThread). A thread object deleted while still suspended ends its
// thread without running it.
//
// RunOnCallingThread runs the same life on the calling thread instead, so that a GUI toolkit
// that insists on the process's main thread can have it.

#include "platform/win/cmd_target.h"
#include "platform/win/export.h"
#include "platform/win/handle.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/tick_count.h"

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID);

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7fffffff;

class JOV_WIN_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
  public:
    CWinThread();
    // A worker thread: runs the function instead of InitInstance/Run/ExitInstance.
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // nStackSize 0 takes the default stack. FALSE when the thread could not be made or this
    // object already has one.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // See ::PostThreadMessageOnce.
    BOOL PostThreadMessageOnce(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    operator HANDLE() const { return m_hThread; }

    // Runs InitInstance, Run and ExitInstance on the calling thread and returns the exit
    // code; the object is not deleted. m_hThread and m_nThreadID describe the calling thread
    // meanwhile, and the handle is signalled when this returns.
    int RunOnCallingThread();

    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Called while the queue is empty with 0, 1, 2, ...; return TRUE for more idle calls.
    // The default updates the command UI of a visible main window at count 0.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Returns the exit code; the default is the WM_QUIT's.
    virtual int ExitInstance();
    // Deletes the object when m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};
    LPVOID m_pThreadParams = nullptr;
    AFX_THREADPROC m_pfnThreadProc = nullptr;

  protected:
    // Runs the message map's handler of a thread message; TRUE when there was one.
    BOOL DispatchThreadMessageEx(MSG* pMsg);

  private:
    friend struct CWinThreadAccess;
    DWORD RunThreadBody();
    int RunLife();

    DECLARE_MESSAGE_MAP()
};

// Starts a worker thread running pfnThreadProc(pParam), or a thread of a CWinThread class
// made from its run-time class (DECLARE_DYNCREATE). With CREATE_SUSPENDED it waits for
// ResumeThread. Null on failure.
JOV_WIN_API CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                       int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                       DWORD dwCreateFlags = 0,
                                       LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
JOV_WIN_API CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                       UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                       LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// The CWinThread running on the calling thread (null on a thread of none).
JOV_WIN_API CWinThread* AfxGetThread();

// A pseudo handle meaning "the calling thread", accepted by the calls below.
JOV_WIN_API HANDLE GetCurrentThread();
// The previous suspend count (0: it was running); (DWORD)-1 for a bad handle.
JOV_WIN_API DWORD ResumeThread(HANDLE hThread);
// Priorities below normal lower the thread's scheduling priority (its nice value); higher
// ones are recorded but cannot be granted without privileges.
JOV_WIN_API BOOL SetThreadPriority(HANDLE hThread, int nPriority);
JOV_WIN_API int GetThreadPriority(HANDLE hThread);
// STILL_ACTIVE while the thread runs, then its exit code.
JOV_WIN_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
// Names the thread for debuggers and ps (pthread_setname_np: the first 15 bytes of UTF-8).
JOV_WIN_API HRESULT SetThreadDescription(HANDLE hThread, LPCWSTR lpThreadDescription);
