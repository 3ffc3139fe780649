#include "platform/win/win_thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/kernel_object.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace {

using jov::win::MessageQueue;

void ApplyPriority(DWORD threadId, int priority) {
    // Only lowering is allowed without privileges; higher priorities keep the normal level.
    int nice = 0;
    if (priority <= THREAD_PRIORITY_IDLE) {
        nice = 19;
    } else if (priority <= THREAD_PRIORITY_LOWEST) {
        nice = 10;
    } else if (priority <= THREAD_PRIORITY_BELOW_NORMAL) {
        nice = 5;
    }
    if (nice > 0 || getpriority(PRIO_PROCESS, threadId) > 0) setpriority(PRIO_PROCESS, threadId, nice);
}

// The object behind a thread handle: signalled when the thread has ended.
class ThreadObject final : public jov::win::KernelObject {
  public:
    explicit ThreadObject(DWORD suspendCount) : suspendCount_(suspendCount) {}

    // The creating side.
    void WaitStarted() {
        std::unique_lock lock(mutex_);
        gate_.wait(lock, [&] { return started_; });
    }
    DWORD Resume() {
        std::lock_guard lock(mutex_);
        DWORD previous = suspendCount_;
        if (suspendCount_ > 0 && --suspendCount_ == 0) gate_.notify_all();
        return previous;
    }
    // A thread that never ran ends without running.
    void CancelIfSuspended() {
        std::lock_guard lock(mutex_);
        if (suspendCount_ > 0) {
            cancelled_ = true;
            gate_.notify_all();
        }
    }

    // The thread's side.
    void Started(DWORD threadId, pthread_t self) {
        std::lock_guard lock(mutex_);
        threadId_ = threadId;
        thread_ = self;
        started_ = true;
        gate_.notify_all();
    }
    // False when the thread was cancelled before it was resumed.
    bool WaitForResume() {
        std::unique_lock lock(mutex_);
        gate_.wait(lock, [&] { return suspendCount_ == 0 || cancelled_; });
        return !cancelled_;
    }
    void Finish(DWORD exitCode) {
        std::lock_guard lock(mutex_);
        exitCode_ = exitCode;
        ended_ = true;
        NotifyWaiters();
    }

    bool HasEnded() const {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    DWORD ExitCode() const {
        std::lock_guard lock(mutex_);
        return ended_ ? exitCode_ : STILL_ACTIVE;
    }
    DWORD ThreadId() const {
        std::lock_guard lock(mutex_);
        return threadId_;
    }
    int Priority() const {
        std::lock_guard lock(mutex_);
        return priority_;
    }
    // The thread cannot end (and be joined) while these hold the lock.
    void SetPriority(int priority) {
        std::lock_guard lock(mutex_);
        priority_ = priority;
        if (started_ && !ended_) ApplyPriority(threadId_, priority);
    }
    bool SetName(const std::string& name) {
        std::lock_guard lock(mutex_);
        return started_ && !ended_ && pthread_setname_np(thread_, name.c_str()) == 0;
    }

  protected:
    bool IsSignaledFor(const jov::win::WaitContext&) const override { return ended_; }

  private:
    std::condition_variable gate_;  // start and resume hand-shakes
    DWORD suspendCount_;
    bool started_ = false;
    bool cancelled_ = false;
    bool ended_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
    DWORD threadId_ = 0;
    pthread_t thread_{};
    int priority_ = THREAD_PRIORITY_NORMAL;
};

thread_local CWinThread* tCurrentThread = nullptr;
thread_local std::shared_ptr<ThreadObject> tSelf;  // the calling thread's handle object, if any

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

std::shared_ptr<ThreadObject> ResolveThread(HANDLE hThread) {
    auto object =
        hThread == kCurrentThreadPseudoHandle ? tSelf : jov::win::FindHandleAs<ThreadObject>(hThread);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// The threads this layer started, joined once they have ended so that none is left behind
// when the process exits.
class StartedThreads {
  public:
    void Add(pthread_t thread, std::shared_ptr<ThreadObject> object) {
        std::lock_guard lock(mutex_);
        threads_.push_back({thread, std::move(object)});
    }
    void JoinEnded() {
        std::vector<pthread_t> ended;
        {
            std::lock_guard lock(mutex_);
            auto it = std::partition(threads_.begin(), threads_.end(),
                                     [](const auto& t) { return !t.object->HasEnded(); });
            for (auto e = it; e != threads_.end(); ++e) ended.push_back(e->thread);
            threads_.erase(it, threads_.end());
        }
        // An ended thread has only its last clean-up left, so the join is short.
        for (pthread_t t : ended) {
            if (pthread_equal(t, pthread_self())) {
                pthread_detach(t);
            } else {
                pthread_join(t, nullptr);
            }
        }
    }
    void DetachRunning() {
        std::lock_guard lock(mutex_);
        for (auto& t : threads_) pthread_detach(t.thread);
        threads_.clear();
    }

  private:
    struct Started {
        pthread_t thread;
        std::shared_ptr<ThreadObject> object;
    };
    std::mutex mutex_;
    std::vector<Started> threads_;
};

// Never destroyed (threads may still start while the process exits); JoinAtExit reaps it.
std::atomic<StartedThreads*> startedThreads{nullptr};

StartedThreads& Threads() {
    static auto* threads = new StartedThreads;
    startedThreads.store(threads);
    return *threads;
}

struct JoinAtExit {
    ~JoinAtExit() {
        // Nothing to reap when no thread was ever started (a library unloaded without threads
        // would otherwise make the list only to leave it behind).
        if (StartedThreads* threads = startedThreads.load()) {
            threads->JoinEnded();
            threads->DetachRunning();
        }
    }
} gJoinAtExit;

struct StartArgs {
    std::shared_ptr<ThreadObject> object;
    CWinThread* thread;
};

}  // namespace

struct CWinThreadAccess {
    static DWORD RunBody(CWinThread* thread) { return thread->RunThreadBody(); }

    static void* ThreadMain(void* p) {
        std::unique_ptr<StartArgs> args(static_cast<StartArgs*>(p));
        auto object = std::move(args->object);
        auto queue = MessageQueue::Current();  // exists before the creator learns the thread id
        tSelf = object;
        object->Started(GetCurrentThreadId(), pthread_self());
        DWORD exitCode = 0;
        if (object->WaitForResume()) exitCode = RunBody(args->thread);
        // The thread object may be gone now; from here on only the handle object is used.
        queue->Close();
        tSelf.reset();
        object->Finish(exitCode);
        return nullptr;
    }
};

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc) {}

CWinThread::~CWinThread() {
    if (m_hThread) {
        if (auto object = jov::win::FindHandleAs<ThreadObject>(m_hThread)) object->CancelIfSuspended();
        CloseHandle(m_hThread);
    }
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES) {
    if (m_hThread) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Threads().JoinEnded();
    auto object = std::make_shared<ThreadObject>((dwCreateFlags & CREATE_SUSPENDED) ? 1 : 0);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (nStackSize > 0) {
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_t size = std::max<size_t>(nStackSize, PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attr, (size + page - 1) / page * page);
    }
    auto* args = new StartArgs{object, this};
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &CWinThreadAccess::ThreadMain, args);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete args;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    Threads().Add(thread, object);
    object->WaitStarted();
    m_nThreadID = object->ThreadId();
    m_hThread = jov::win::InsertHandle(object);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }

BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::PostThreadMessageOnce(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageOnce(m_nThreadID, message, wParam, lParam);
}

int CWinThread::RunLife() {
    if (!InitInstance()) {
        if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->DestroyWindow();
        return ExitInstance();
    }
    return Run();
}

DWORD CWinThread::RunThreadBody() {
    tCurrentThread = this;
    DWORD exitCode = m_pfnThreadProc ? m_pfnThreadProc(m_pThreadParams) : static_cast<DWORD>(RunLife());
    Delete();
    tCurrentThread = nullptr;
    return exitCode;
}

int CWinThread::RunOnCallingThread() {
    auto object = std::make_shared<ThreadObject>(0);
    object->Started(GetCurrentThreadId(), pthread_self());
    MessageQueue::Current();
    m_nThreadID = GetCurrentThreadId();
    if (m_hThread) CloseHandle(m_hThread);
    m_hThread = jov::win::InsertHandle(object);

    CWinThread* previousThread = tCurrentThread;
    auto previousSelf = tSelf;
    tCurrentThread = this;
    tSelf = object;
    int exitCode = RunLife();
    tCurrentThread = previousThread;
    tSelf = previousSelf;
    object->Finish(static_cast<DWORD>(exitCode));
    return exitCode;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
    // As MFC's loop: idle processing while the queue is empty, then every waiting message.
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) ::DispatchMessage(&m_msgCur);
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd) return DispatchThreadMessageEx(pMsg);
    // The target window, then its parents up to the main window, may take the message first.
    CWnd* stop = GetMainWnd();
    for (CWnd* wnd = CWnd::FromHandle(pMsg->hwnd); wnd; wnd = wnd->GetParent()) {
        if (wnd->PreTranslateMessage(pMsg)) return TRUE;
        if (wnd == stop) break;
    }
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
    const auto* entry = jov::win::FindMessageEntry(GetMessageMap(), pMsg->message);
    if (!entry) return FALSE;
    entry->handler(this, {pMsg->message, pMsg->wParam, pMsg->lParam, 0, nullptr});
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWnd* main = GetMainWnd();
        if (main && ::IsWindow(main->m_hWnd) && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    return lCount < 0;
}

// No message here arrives so often that it should not count as activity.
BOOL CWinThread::IsIdleMessage(MSG*) { return TRUE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pfnThreadProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = new CWinThread(pfnThreadProc, pParam);
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        thread->Delete();
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    CObject* created = pThreadClass ? pThreadClass->CreateObject() : nullptr;
    auto* thread = dynamic_cast<CWinThread*>(created);
    if (!thread) {
        delete created;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    thread->m_pThreadParams = nullptr;
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        thread->Delete();
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

CWinThread* AfxGetThread() { return tCurrentThread; }

HANDLE GetCurrentThread() { return kCurrentThreadPseudoHandle; }

DWORD ResumeThread(HANDLE hThread) {
    auto object = ResolveThread(hThread);
    return object ? object->Resume() : static_cast<DWORD>(-1);
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    auto object = ResolveThread(hThread);
    if (!object) return FALSE;
    if (nPriority < THREAD_PRIORITY_IDLE || nPriority > THREAD_PRIORITY_TIME_CRITICAL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    object->SetPriority(nPriority);
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    auto object = ResolveThread(hThread);
    return object ? object->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto object = ResolveThread(hThread);
    if (!object || !lpExitCode) {
        if (object) SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = object->ExitCode();
    return TRUE;
}

HRESULT SetThreadDescription(HANDLE hThread, LPCWSTR lpThreadDescription) {
    // The kernel keeps 15 bytes; cut at a character boundary.
    std::string name = jov::Utf8FromWide(lpThreadDescription ? lpThreadDescription : L"");
    size_t length = std::min<size_t>(name.size(), 15);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    name.resize(length);
    if (hThread == kCurrentThreadPseudoHandle)
        return pthread_setname_np(pthread_self(), name.c_str()) == 0 ? S_OK : E_FAIL;
    auto object = ResolveThread(hThread);
    if (!object) return E_HANDLE;
    return object->SetName(name) ? S_OK : E_FAIL;
}
