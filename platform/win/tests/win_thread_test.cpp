#include "platform/win/win_thread.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "platform/win/event.h"
#include "platform/win/kernel_object.h"

namespace {

constexpr DWORD kWait = 5000;  // bound of every wait that is expected to succeed

constexpr UINT WM_PASS = WM_USER + 16;
constexpr UINT WM_ECHO = WM_USER + 1;
constexpr UINT WM_QUIT_WITH = WM_USER + 2;
const UINT gRegisteredEcho = RegisterWindowMessage(L"JOV test thread echo");

// Counts handled messages; the test waits until a count is reached.
class HandledCount {
  public:
    void Add() {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kWait), [&] { return count_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// A worker thread as the system writes them: a message map, a pass request, a timer.
class CCountingThread : public CWinThread {
    DECLARE_DYNCREATE(CCountingThread)
  public:
    CEvent initialised{FALSE, TRUE};
    HandledCount handled;
    std::atomic<int> passes{0};
    std::atomic<int> echoes{0};
    std::atomic<int> ticks{0};
    std::atomic<bool> ranOnOwnThread{true};
    UINT_PTR timerId = 0;
    UINT timerPeriod = 0;  // set before resuming to start a thread timer

    static inline std::atomic<int> initInstanceRuns{0};

    BOOL InitInstance() override {
        ++initInstanceRuns;
        m_bAutoDelete = FALSE;
        if (timerPeriod) timerId = ::SetTimer(nullptr, 0, timerPeriod, nullptr);
        initialised.SetEvent();
        return TRUE;
    }

  private:
    void Check() {
        if (GetCurrentThreadId() != m_nThreadID || AfxGetThread() != this) ranOnOwnThread = false;
    }
    void OnPass(WPARAM, LPARAM) {
        Check();
        ++passes;
        handled.Add();
    }
    void OnEcho(WPARAM, LPARAM) {
        Check();
        ++echoes;
        handled.Add();
    }
    void OnQuitWith(WPARAM code, LPARAM) { PostQuitMessage(static_cast<int>(code)); }
    void OnTick(WPARAM id, LPARAM) {
        if (id == timerId) ++ticks;
        handled.Add();
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CCountingThread, CWinThread)

BEGIN_MESSAGE_MAP(CCountingThread, CWinThread)
ON_THREAD_MESSAGE(WM_PASS, OnPass)
ON_THREAD_MESSAGE(WM_ECHO, OnEcho)
ON_REGISTERED_THREAD_MESSAGE(gRegisteredEcho, OnEcho)
ON_THREAD_MESSAGE(WM_QUIT_WITH, OnQuitWith)
ON_THREAD_MESSAGE(WM_TIMER, OnTick)
END_MESSAGE_MAP()

CCountingThread* StartSuspended() {
    auto* thread = static_cast<CCountingThread*>(
        AfxBeginThread(RUNTIME_CLASS(CCountingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (thread) thread->m_bAutoDelete = FALSE;
    return thread;
}

DWORD EndAndDelete(CWinThread* thread, int code = 0) {
    thread->PostThreadMessage(WM_QUIT, static_cast<WPARAM>(code), 0);
    DWORD exitCode = 0;
    if (WaitForSingleObject(*thread, kWait) != WAIT_OBJECT_0 || !GetExitCodeThread(*thread, &exitCode)) {
        exitCode = 0xDEAD;
    }
    delete thread;
    return exitCode;
}

TEST(WinThreadTest, SuspendedThreadRunsNothingUntilResumed) {
    CCountingThread* thread = StartSuspended();
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_NE(thread->m_nThreadID, GetCurrentThreadId());

    // Messages may be posted to it already; they wait with the thread.
    EXPECT_TRUE(thread->PostThreadMessage(WM_ECHO, 0, 0));
    EXPECT_EQ(WaitForSingleObject(thread->initialised, 50), WAIT_TIMEOUT);
    EXPECT_EQ(thread->echoes.load(), 0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(*thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(*thread, 0), WAIT_TIMEOUT);

    EXPECT_EQ(thread->ResumeThread(), 1u);
    ASSERT_EQ(WaitForSingleObject(thread->initialised, kWait), WAIT_OBJECT_0);
    ASSERT_TRUE(thread->handled.WaitFor(1));
    EXPECT_EQ(thread->echoes.load(), 1);
    EXPECT_TRUE(thread->ranOnOwnThread.load());
    EXPECT_EQ(thread->ResumeThread(), 0u) << "already running";
    EXPECT_TRUE(thread->PostThreadMessage(gRegisteredEcho, 0, 0));
    ASSERT_TRUE(thread->handled.WaitFor(2));
    EXPECT_EQ(thread->echoes.load(), 2);
    EXPECT_EQ(EndAndDelete(thread, 5), 5u);
}

TEST(WinThreadTest, DeletingASuspendedThreadEndsItUnrun) {
    CCountingThread* thread = StartSuspended();
    ASSERT_NE(thread, nullptr);
    // Keep the handle's object to see the thread end after its handle is closed.
    auto object = jov::win::FindHandle(thread->m_hThread);
    ASSERT_NE(object, nullptr);
    const int runsBefore = CCountingThread::initInstanceRuns.load();
    delete thread;
    EXPECT_EQ(jov::win::WaitForObject(*object, kWait), WAIT_OBJECT_0);
    EXPECT_EQ(CCountingThread::initInstanceRuns.load(), runsBefore) << "InitInstance never ran";
}

TEST(WinThreadTest, MessagePostedOnceIsHandledOnce) {
    CCountingThread* thread = StartSuspended();
    ASSERT_NE(thread, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(thread->PostThreadMessageOnce(WM_PASS));
    EXPECT_TRUE(thread->PostThreadMessage(WM_ECHO, 0, 0));  // an ordinary message is not merged
    EXPECT_TRUE(thread->PostThreadMessageOnce(WM_PASS));
    thread->ResumeThread();
    ASSERT_TRUE(thread->handled.WaitFor(2));
    EXPECT_EQ(thread->passes.load(), 1);
    EXPECT_EQ(thread->echoes.load(), 1);

    // Once taken, the next request is queued again.
    EXPECT_TRUE(::PostThreadMessageOnce(thread->m_nThreadID, WM_PASS, 0, 0));
    ASSERT_TRUE(thread->handled.WaitFor(3));
    EXPECT_EQ(thread->passes.load(), 2);
    EndAndDelete(thread);
}

TEST(WinThreadTest, QuitEndsTheThreadWithItsExitCode) {
    // Posted WM_QUIT, as the updaters post it to themselves.
    CCountingThread* posted = StartSuspended();
    posted->ResumeThread();
    EXPECT_EQ(EndAndDelete(posted, 42), 42u);

    // PostQuitMessage from a handler: messages posted before it are still handled.
    CCountingThread* quitting = StartSuspended();
    quitting->PostThreadMessage(WM_QUIT_WITH, 7, 0);
    quitting->PostThreadMessage(WM_ECHO, 0, 0);
    quitting->PostThreadMessage(WM_ECHO, 0, 0);
    quitting->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(*quitting, kWait), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(*quitting, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(quitting->echoes.load(), 2);
    DWORD id = quitting->m_nThreadID;
    delete quitting;
    EXPECT_FALSE(PostThreadMessage(id, WM_ECHO, 0, 0)) << "the thread has ended";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

// A failed InitInstance ends the thread with what ExitInstance returns.
class CFailingThread : public CWinThread {
    DECLARE_DYNCREATE(CFailingThread)
  public:
    BOOL InitInstance() override {
        m_bAutoDelete = FALSE;
        return FALSE;
    }
    int ExitInstance() override { return 99; }
};
IMPLEMENT_DYNCREATE(CFailingThread, CWinThread)

TEST(WinThreadTest, FailedInitInstanceEndsWithExitInstanceResult) {
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CFailingThread));
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(*thread, kWait), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(*thread, &code);
    EXPECT_EQ(code, 99u);
    delete thread;
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWinThread)), nullptr) << "not dynamically creatable";
}

// Worker functions, and the auto-deleting thread object.
struct WorkerState {
    CEvent go;
    CEvent done;
    std::atomic<int> priority{0};
};

UINT Worker(LPVOID param) {
    auto* state = static_cast<WorkerState*>(param);
    if (WaitForSingleObject(state->go, kWait) != WAIT_OBJECT_0) return 1;
    state->priority = GetThreadPriority(GetCurrentThread());
    state->done.SetEvent();
    return 17;
}

TEST(WinThreadTest, WorkerFunctionReturnsItsExitCodeAndCanDeleteItself) {
    WorkerState state;
    CWinThread* kept =
        AfxBeginThread(Worker, &state, THREAD_PRIORITY_BELOW_NORMAL, 256 * 1024, CREATE_SUSPENDED);
    ASSERT_NE(kept, nullptr);
    kept->m_bAutoDelete = FALSE;
    EXPECT_EQ(kept->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    kept->ResumeThread();
    state.go.SetEvent();
    ASSERT_EQ(WaitForSingleObject(*kept, kWait), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(*kept, &code);
    EXPECT_EQ(code, 17u);
    EXPECT_EQ(state.priority.load(), THREAD_PRIORITY_BELOW_NORMAL);
    delete kept;

    // Auto-delete (the default): the object goes with the thread; nothing to clean up here.
    WorkerState second;
    ASSERT_NE(AfxBeginThread(Worker, &second), nullptr);
    second.go.SetEvent();
    EXPECT_EQ(WaitForSingleObject(second.done, kWait), WAIT_OBJECT_0);
}

TEST(WinThreadTest, ThreadTimerFiresRepeatedly) {
    CCountingThread* thread = StartSuspended();
    thread->timerPeriod = 10;
    thread->ResumeThread();
    ASSERT_TRUE(thread->handled.WaitFor(3));
    EXPECT_NE(thread->timerId, 0u);
    EXPECT_GE(thread->ticks.load(), 3);
    EndAndDelete(thread);
}

TEST(WinThreadTest, MissedTimerTicksCoalesceIntoOne) {
    // On this thread: nothing takes messages while it sleeps through several periods.
    UINT_PTR id = SetTimer(nullptr, 0, 50, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, id, 50, nullptr), id) << "resetting a thread timer keeps its id";
    Sleep(320);  // more than six periods
    MSG msg;
    int ticks = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.wParam, id);
        EXPECT_EQ(msg.hwnd, nullptr);
        ++ticks;
    }
    // One pending tick; a second only if the next beat fell while the queue was drained.
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 2);

    // GetMessage waits for the next beat rather than spinning.
    ULONGLONG before = GetTickCount64();
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_LE(GetTickCount64() - before, 1000u);

    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(WinThreadTest, ThreadIsNamedForDebuggers) {
    CCountingThread* thread = StartSuspended();
    EXPECT_EQ(SetThreadDescription(*thread, L"Historic Thread Number One"), S_OK);
    std::ifstream comm("/proc/self/task/" + std::to_string(thread->m_nThreadID) + "/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(name, "Historic Thread");  // 15 bytes
    thread->ResumeThread();
    EndAndDelete(thread);
}

// The application's life on the calling thread.
class CHereThread : public CWinThread {
  public:
    int echoes = 0;
    int idleCalls = 0;
    BOOL InitInstance() override {
        PostThreadMessage(WM_ECHO, 0, 0);
        PostThreadMessage(WM_ECHO, 0, 0);
        PostThreadMessage(WM_QUIT_WITH, 3, 0);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override {
        ++idleCalls;
        return CWinThread::OnIdle(count);
    }

  private:
    void OnEcho(WPARAM, LPARAM) { ++echoes; }
    void OnQuitWith(WPARAM code, LPARAM) { PostQuitMessage(static_cast<int>(code)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHereThread, CWinThread)
ON_THREAD_MESSAGE(WM_ECHO, OnEcho)
ON_THREAD_MESSAGE(WM_QUIT_WITH, OnQuitWith)
END_MESSAGE_MAP()

TEST(WinThreadTest, RunsItsLifeOnTheCallingThread) {
    CHereThread here;
    EXPECT_EQ(here.RunOnCallingThread(), 3);
    EXPECT_EQ(here.echoes, 2);
    EXPECT_EQ(here.m_nThreadID, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(here, 0), WAIT_OBJECT_0);
    EXPECT_EQ(AfxGetThread(), nullptr);
}

}  // namespace
