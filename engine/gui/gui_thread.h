#pragma once
// CGuiThread: the engine's user-interface thread. It builds the hidden frame, whose window is
// the notification window of every worker, runs the message loop of the engine's windows, owns
// the global document and stops the workers through it when it ends.
//
// Stop: the application sets the quit-requested flag and posts WM_USER+16 (at most one pending);
// the next pass posts WM_QUIT. Closing the hidden frame ends the thread as well.

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "engine/gui/gui_task_queue.h"

#include "platform/win/critical_section.h"

#include "platform/win/win_thread.h"

class CHiddenFrame;
class CGlobalDoc;

// The latest display settings a client sent (request code 2002), with its connection id. Kept
// with the GUI thread's frame; held by the thread object, which outlives the frame, so that a
// client's copy never meets a frame being destroyed.
struct CFrameDisplayBlock {
    static constexpr int kValueCount = 62;
    std::array<int, kValueCount> values{};
    int connectionId = 0;
    int copies = 0;  // how many times changed settings were copied in
};

class CGuiThread : public CWinThread {
    DECLARE_DYNCREATE(CGuiThread)
  public:
    static constexpr UINT kTimerMs = 1000;

    CGuiThread();
    ~CGuiThread() override;

    BOOL InitInstance() override;
    // With the toolkit, one GLib loop serves its events and this thread's queue; else the
    // platform's message loop.
    int Run() override;
    int ExitInstance() override;
    // True when this thread holds the GUI toolkit (a display was there).
    bool HasToolkit() const { return m_bToolkit; }
    // One pass: every timer tick and on WM_USER+16.
    virtual void RunPass();

    // Asks the thread to end: quit requested, and one WM_USER+16 unless one is pending.
    void RequestStop();
    // The queue of tasks other threads hand this thread; it outlives the thread, and drops what
    // comes after the thread's end.
    std::shared_ptr<CGuiTaskQueue> GetTasks() const { return m_tasks; }
    // The hidden frame's object is being deleted.
    void OnFrameGone();

    // Copies a client's display settings in under the block's lock (any thread).
    void SetDisplaySettings(const std::array<int, CFrameDisplayBlock::kValueCount>& values, int connectionId);
    CFrameDisplayBlock GetDisplaySettings() const;

    // The window the exit command goes to when the thread ends (the application's main frame).
    std::atomic<HWND> m_hAppMainWnd{nullptr};

    // Set once the hidden frame exists; the application polls it.
    std::atomic<CHiddenFrame*> m_pFrame{nullptr};
    std::atomic<bool> m_bQuitRequested{false};
    UINT_PTR m_nTimerId = 0;
    std::atomic<bool> m_bPassQueued{false};
    bool m_bPassRunning = false;
    // Owned from the moment the application hands it over; stopped by ExitInstance and deleted
    // with this object.
    std::atomic<CGlobalDoc*> m_pDocument{nullptr};
    // Sign-ins waiting for their redirect: TD Ameritrade, E*Trade, Tradier, Schwab.
    bool m_bTdaCodePending = false;
    bool m_bETradeVerifierPending = false;
    bool m_bTradierCodePending = false;
    bool m_bSchwabCodePending = false;
    bool m_bTdaReminderPending = true;
    // The TD Ameritrade sign-in dialog's side, which comes with the GUI: opening the dialog (the
    // reminder), and telling the open dialog and the preference page that the sign-in succeeded.
    std::function<void()> m_openTdaSignIn;
    std::function<void()> m_tdaSignInSucceeded;
    // The same for E*Trade (4), Schwab (3) and Tradier (1): the broker's code was exchanged.
    std::function<void(int broker)> m_brokerSignedIn;
    // Called on every pass until the stop: keeps the crash report's status texts current. Set
    // before the thread resumes.
    std::function<void()> m_keepCrashReport;
    // The hidden frame's window, kept after the frame object is gone.
    std::atomic<HWND> m_hFrameWnd{nullptr};
    // Passes run so far.
    std::atomic<int> m_nPasses{0};

  private:
    CGlobalDoc* m_pStoppedDocument = nullptr;
    bool m_bToolkit = false;
    mutable CCriticalSection m_displayLock;
    CFrameDisplayBlock m_display;
    std::shared_ptr<CGuiTaskQueue> m_tasks;

    // Exchanges a TD Ameritrade code that the redirect listener captured while the sign-in waits
    // for it; a failed exchange is tried again on the next pass.
    void FinishTdaSignIn();
    // First pass only: asks for the TD Ameritrade sign-in when its refresh token ends within the
    // reminder's days.
    void RemindTdaSignIn();
    void OnPassRequest(WPARAM, LPARAM);
    void OnRunTasks(WPARAM, LPARAM);
    void OnTimerTick(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()
};
