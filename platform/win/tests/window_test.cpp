#include "platform/win/window.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win/event.h"
#include "platform/win/win_thread.h"

namespace {

constexpr DWORD kWait = 5000;

constexpr UINT WM_DOUBLE = WM_USER + 1;
constexpr UINT WM_ASK_BACK = WM_USER + 2;
constexpr UINT WM_NOTE = WM_APP + 3;

const UINT gRegisteredNote = RegisterWindowMessage(L"JOV test note");

class CTargetWnd : public CWnd {
  public:
    DWORD handledOn = 0;
    std::atomic<int> notes{0};
    std::atomic<int> registeredNotes{0};
    std::atomic<int> ticks{0};
    std::atomic<bool> destroyed{false};
    CEvent ticked;
    CEvent noted;

  private:
    LRESULT OnDouble(WPARAM wParam, LPARAM) {
        handledOn = GetCurrentThreadId();
        return static_cast<LRESULT>(wParam * 2);
    }
    // Sends back to the asking thread's window while that thread waits in SendMessage.
    LRESULT OnAskBack(WPARAM wParam, LPARAM lParam) {
        return ::SendMessage(reinterpret_cast<HWND>(lParam), WM_DOUBLE, wParam, 0) + 1;
    }
    LRESULT OnNote(WPARAM, LPARAM) {
        ++notes;
        noted.SetEvent();
        return 0;
    }
    LRESULT OnRegisteredNote(WPARAM, LPARAM) {
        ++registeredNotes;
        noted.SetEvent();
        return 0;
    }
    void OnTimer(UINT_PTR id) {
        if (id == 7) ++ticks;
        ticked.SetEvent();
    }
    void OnDestroy() { destroyed = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTargetWnd, CWnd)
ON_MESSAGE(WM_DOUBLE, OnDouble)
ON_MESSAGE(WM_ASK_BACK, OnAskBack)
ON_MESSAGE(WM_NOTE, OnNote)
ON_REGISTERED_MESSAGE(gRegisteredNote, OnRegisteredNote)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// A thread that owns one window, its main window.
class CWindowThread : public CWinThread {
  public:
    CTargetWnd window;
    CEvent ready{FALSE, TRUE};

    BOOL InitInstance() override {
        m_bAutoDelete = FALSE;
        if (!window.Create(L"target")) return FALSE;
        m_pMainWnd = &window;
        ready.SetEvent();
        return TRUE;
    }
};

// Starts a window thread and ends it (by closing its main window) at the end of the scope.
class WindowThreadScope {
  public:
    WindowThreadScope() {
        thread_ = new CWindowThread;
        thread_->m_bAutoDelete = FALSE;
        if (thread_->CreateThread()) WaitForSingleObject(thread_->ready, kWait);
    }
    ~WindowThreadScope() {
        if (IsWindow(hwnd())) ::PostMessage(hwnd(), WM_CLOSE, 0, 0);
        WaitForSingleObject(*thread_, kWait);
        delete thread_;
    }
    CWindowThread& thread() { return *thread_; }
    CTargetWnd& window() { return thread_->window; }
    HWND hwnd() { return thread_->window.m_hWnd; }

  private:
    CWindowThread* thread_;
};

TEST(WindowTest, SendMessageAcrossThreadsReturnsTheHandlersResult) {
    WindowThreadScope worker;
    ASSERT_TRUE(IsWindow(worker.hwnd()));
    EXPECT_EQ(GetWindowThreadProcessId(worker.hwnd(), nullptr), worker.thread().m_nThreadID);
    EXPECT_EQ(SendMessage(worker.hwnd(), WM_DOUBLE, 21, 0), 42);
    EXPECT_EQ(worker.window().handledOn, worker.thread().m_nThreadID);
    EXPECT_EQ(CWnd::FromHandle(worker.hwnd()), nullptr) << "another thread's window";

    // On the owning thread SendMessage calls the handler directly.
    CTargetWnd mine;
    ASSERT_TRUE(mine.Create());
    EXPECT_EQ(mine.SendMessage(WM_DOUBLE, 5), 10);
    EXPECT_EQ(mine.handledOn, GetCurrentThreadId());
    EXPECT_EQ(CWnd::FromHandle(mine), &mine);
}

TEST(WindowTest, SendersAnswerWhatIsSentToThemWhileTheyWait) {
    WindowThreadScope worker;
    CTargetWnd mine;
    ASSERT_TRUE(mine.Create());
    // The worker's handler sends to this thread's window while this thread waits for it.
    LRESULT result = SendMessage(worker.hwnd(), WM_ASK_BACK, 10, reinterpret_cast<LPARAM>(mine.m_hWnd));
    EXPECT_EQ(result, 21);
    EXPECT_EQ(mine.handledOn, GetCurrentThreadId());
}

TEST(WindowTest, PostedAndRegisteredMessagesReachTheOwner) {
    WindowThreadScope worker;
    UINT again = RegisterWindowMessage(L"jov TEST NOTE");
    EXPECT_EQ(again, gRegisteredNote) << "same text, any case, same id";
    EXPECT_GE(gRegisteredNote, 0xC000u);
    EXPECT_NE(RegisterWindowMessage(L"another note"), gRegisteredNote);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);

    EXPECT_TRUE(PostMessage(worker.hwnd(), WM_NOTE, 0, 0));
    ASSERT_EQ(WaitForSingleObject(worker.window().noted, kWait), WAIT_OBJECT_0);
    EXPECT_TRUE(PostMessage(worker.hwnd(), gRegisteredNote, 0, 0));
    ASSERT_EQ(WaitForSingleObject(worker.window().noted, kWait), WAIT_OBJECT_0);
    EXPECT_EQ(worker.window().notes.load(), 1);
    EXPECT_EQ(worker.window().registeredNotes.load(), 1);
}

TEST(WindowTest, PostingToADestroyedWindowFails) {
    HWND gone;
    {
        CTargetWnd wnd;
        ASSERT_TRUE(wnd.Create());
        gone = wnd.m_hWnd;
        EXPECT_TRUE(wnd.PostMessage(WM_NOTE));
        EXPECT_TRUE(wnd.DestroyWindow());
        EXPECT_TRUE(wnd.destroyed.load());
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        MSG msg;
        // The message posted before the window went is dropped, not delivered.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        EXPECT_EQ(wnd.notes.load(), 0);
    }
    EXPECT_FALSE(IsWindow(gone));
    SetLastError(0);
    EXPECT_FALSE(PostMessage(gone, WM_NOTE, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_EQ(SendMessage(gone, WM_DOUBLE, 1, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(DestroyWindow(gone));
    EXPECT_EQ(SetTimer(gone, 1, 10, nullptr), 0u);

    // A window whose thread has ended is gone too.
    HWND orphan;
    {
        WindowThreadScope worker;
        orphan = worker.hwnd();
        worker.thread().PostThreadMessage(WM_QUIT, 0, 0);
        ASSERT_EQ(WaitForSingleObject(worker.thread(), kWait), WAIT_OBJECT_0);
        EXPECT_FALSE(IsWindow(orphan));
    }
    EXPECT_FALSE(PostMessage(orphan, WM_NOTE, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowTest, OnlyTheOwnerDestroysAndClosingTheMainWindowEndsItsThread) {
    WindowThreadScope worker;
    HWND hwnd = worker.hwnd();
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(hwnd));

    EXPECT_TRUE(PostMessage(hwnd, WM_CLOSE, 0, 0));  // destroys the main window: the loop quits
    ASSERT_EQ(WaitForSingleObject(worker.thread(), kWait), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(worker.thread(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(worker.window().destroyed.load());
    EXPECT_EQ(worker.thread().m_pMainWnd, nullptr);
}

TEST(WindowTest, WindowTimersComeThroughTheOwnersQueueUntilKilled) {
    WindowThreadScope worker;
    EXPECT_EQ(worker.window().SetTimer(7, 10), 7u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(WaitForSingleObject(worker.window().ticked, kWait), WAIT_OBJECT_0);
    EXPECT_GE(worker.window().ticks.load(), 3);
    EXPECT_TRUE(worker.window().KillTimer(7));
    EXPECT_FALSE(worker.window().KillTimer(7));
}

class CChildWnd : public CWnd {
  public:
    explicit CChildWnd(std::atomic<int>* destroyed) : destroyed_(destroyed) {}

  private:
    void OnDestroy() { ++*destroyed_; }
    std::atomic<int>* destroyed_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChildWnd, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

class CRefusingWnd : public CWnd {
    LRESULT OnCreate(WPARAM, LPARAM) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefusingWnd, CWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

TEST(WindowTest, ChildrenGoWithTheirParentAndCreationCanBeRefused) {
    std::atomic<int> destroyed{0};
    CTargetWnd parent;
    ASSERT_TRUE(parent.Create(L"parent"));
    CChildWnd child(&destroyed), grandchild(&destroyed);
    ASSERT_TRUE(child.Create(L"child", &parent, 12));
    ASSERT_TRUE(grandchild.Create(L"grandchild", &child));
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(child.GetDlgCtrlID(), 12);
    EXPECT_EQ(grandchild.SendMessage(WM_NULL), 0);

    parent.DestroyWindow();
    EXPECT_EQ(destroyed.load(), 2);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(grandchild.m_hWnd, nullptr);

    CRefusingWnd refusing;
    EXPECT_FALSE(refusing.Create());
    EXPECT_EQ(refusing.m_hWnd, nullptr);
    CWnd orphan;
    EXPECT_FALSE(orphan.Create(nullptr, &refusing)) << "the parent is not a window";
}

}  // namespace
