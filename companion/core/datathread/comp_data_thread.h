#pragma once
// CCompDataThread: the companion's data thread. It connects to the engine when it starts and then
// runs a pass once a second and whenever the user interface wakes it: it asks the engine for its
// settings counters, reloads the settings when the engine's settings changed, lets every tab
// refresh and recalculate its rows, and tells the view that the pass has ended.
//
// The application creates the thread suspended, gives it the view's window, resumes it, and at
// shutdown stops it with Stop and deletes it (the thread never deletes itself).
//
// Threads: the user-interface thread calls GetGridData, Wake, Stop and TakeErrorTexts; everything
// else runs on the data thread. The tab records are kept under the thread's lock, their rows
// under each record's row lock. The data thread never blocks in a message box: what its engine
// client would show goes to the view as kErrorTextsMessage (or to standard error without a view).

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "companion/core/datathread/win_thread_jov_client.h"
#include "companion/core/rows/row_data_thread.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

class CGlobalOptionsCompanion;

// A text the engine client reported on the data thread, for the user-interface thread to show.
struct CDataThreadErrorText {
    CString text;
    UINT helpId = 0;
};

class CCompDataThread : public CWinThreadjovClient, public CRowDataThread, public CTabAlertListener {
  public:
    // Posted to the notification window: a pass has ended (no parameters).
    static constexpr UINT kPassEndedMessage = WM_USER + 1;
    // Posted to the notification window: wParam the tab key, lParam 1 or 0, the tab's new alert
    // state.
    static constexpr UINT kTabAlertMessage = WM_USER + 7;
    // Posted to the thread: run a pass now (no parameters).
    static constexpr UINT kWakeMessage = WM_USER + 16;
    // Posted to the notification window: error texts wait for TakeErrorTexts (no parameters).
    static constexpr UINT kErrorTextsMessage = WM_USER + 50;

    static constexpr UINT kPassPeriodMs = 1000;
    // How long Stop waits for the thread's end unless told otherwise.
    static constexpr DWORD kStopWaitMs = 10000;
    // Engine setting 139: crash reporting on (1) or off.
    static constexpr std::int32_t kCrashReportingSetting = 139;

    // The options object outlives the thread; the thread reads and reloads its settings and keeps
    // the engine's counters in it.
    explicit CCompDataThread(CGlobalOptionsCompanion& options);
    ~CCompDataThread() override;

    // Before the thread is resumed: the window that hears of passes, alerts and error texts;
    // none (null): passes tell no one and error texts go to standard error.
    void SetNotifyWindow(HWND window) { notifyWindow_.store(window); }
    HWND GetNotifyWindow() const { return notifyWindow_.load(); }

    // The record of a tab; the first ask files a new, empty one under the key. The record lives
    // until the thread ends.
    CCompGridData* GetGridData(DWORD tabKey);
    // User-interface thread, once the tab's grid is gone: the record leaves the map before the
    // next pass, so its rows ask nothing more and no alert is told under the key. A removed key
    // is never asked for again (the view's keys only grow), so no new tab can be handed the
    // record that is about to be freed.
    void RemoveGridData(DWORD tabKey);

    // User-interface thread, after an edit: asks for a pass now. At most one wake-up waits in the
    // thread's queue, however often this is called before the thread takes it.
    void Wake();

    // For the program's shutdown: sets the stop flag, wakes the thread and waits at most
    // timeoutMs for the thread's end. True when it ended (or no thread was created). False when it
    // did not: a pass waits in a call to an engine that does not answer. The thread then still
    // uses this object, its tab records and the options object, and the caller must not delete
    // any of them; it may only let the process end.
    bool Stop(DWORD timeoutMs = kStopWaitMs);

    // User-interface thread, on kErrorTextsMessage: the texts reported since the last call, in
    // order. The caller shows them.
    std::vector<CDataThreadErrorText> TakeErrorTexts();

    bool IsStopRequested() const { return stop_.load(); }
    bool IsPassPending() const { return passPending_.load(); }
    bool IsBusy() const { return busy_.load(); }
    UINT_PTR GetTimerId() const { return timerId_; }

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // One pass (data thread).
    void RunPass();

    // CRowDataThread: the counters of the engine's last answer; 0 for an id with no counter.
    double GetRealtimeUpdateCounter(int sourceId) const override;
    double GetHistoricUpdateCounter(int sourceId) const override;
    // Every request of the thread, its own counter request included, goes through here.
    bool GetGroupInfo(CRequestArray& request) override;

    // CTabAlertListener: posts kTabAlertMessage to the notification window.
    void OnTabAlertChanged(DWORD tabKey, int alertState) override;

  protected:
    // Connects the engine client (20 attempts 200 ms apart, then one more creation) and tells the
    // engine that the connection is the companion's.
    virtual void ConnectEngine();
    // Keeps a text the engine client reported and lets the view know, or writes it to standard
    // error when there is no view to tell.
    void ReportError(const CString& text, UINT helpId);

  private:
    // The tab records in the map's order, taken under the lock: the pass walks them without it, so
    // that the user interface can file a new tab while the pass waits for the engine. Records are
    // only freed when the thread ends.
    std::vector<CCompGridData*> SnapshotTabs();
    void FreeTabs();
    void ReadSettingsCounters();
    void PostToView(UINT message, WPARAM wParam, LPARAM lParam);

    CGlobalOptionsCompanion& options_;
    std::atomic<HWND> notifyWindow_{nullptr};
    std::mutex tabsLock_;
    std::map<DWORD, std::unique_ptr<CCompGridData>> tabs_;
    // Removed by the user-interface thread, freed by the thread before its next pass: a pass in
    // progress may still hold the record.
    std::vector<DWORD> removedTabs_;
    UINT_PTR timerId_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> passPending_{false};
    std::atomic<bool> busy_{false};
    std::uint32_t lastFirstCounter_ = 0;
    bool crashHandlerInstalled_ = false;

    std::mutex errorsLock_;
    std::vector<CDataThreadErrorText> errors_;
};
