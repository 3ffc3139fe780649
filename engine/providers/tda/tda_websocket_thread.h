#pragma once
// CWebSocketThread: the worker thread of the TD Ameritrade streamer. Once a second (its timer,
// or message 1040) it decides whether a connection is wanted (the streaming thread's symbol
// groups hold symbols and the stream speed setting is below 6); then it renews the access
// token, reads the user principals, and runs a new CTDAWebSocket on them until the connection
// ends. The streaming thread asks CheckConnection on each of its passes and stops the thread
// with RequestStop, which signs out first.
//
// Status lines go to the status log of source 9, repeats dropped.

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_thread.h"

class CStreamSymbolLists;
class CTDAWebSocket;

class CWebSocketThread : public CWinThread {
    DECLARE_DYNCREATE(CWebSocketThread)
  public:
    static constexpr UINT kPassMessage = WM_USER + 16;  // 1040
    static constexpr UINT kTimerMs = 1000;
    static constexpr double kIdleLimitSeconds = 180.0;

    CWebSocketThread();
    ~CWebSocketThread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual void RunPass();

    // Signs out of an open streamer, then ends the thread on its next pass. Any thread.
    void RequestStop();
    // True when the streaming thread should reset its stream: the connection reported a problem,
    // or no data for three minutes. Any thread.
    bool CheckConnection();
    // The client of the current connection (null between connections). Any thread.
    std::shared_ptr<CTDAWebSocket> GetStreamer() const;

    std::atomic<bool> m_bPassQueued{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bQuitPosted{false};
    // A streamer connection is open (set by the client when it opens).
    std::atomic<bool> m_bRunning{false};
    int m_nSourceId = 9;
    // Given before the thread is resumed.
    CStreamSymbolLists* m_pSymbolLists = nullptr;
    HWND m_hNotifyWindow = nullptr;

  private:
    void StartStreamer();
    bool IsWanted() const;
    void Log(const CString& text) const;
    void OnTimerTick(WPARAM, LPARAM);
    void OnPassMessage(WPARAM, LPARAM);

    UINT_PTR m_nTimerId = 0;
    bool m_bInPass = false;
    mutable std::mutex m_streamerLock;
    std::shared_ptr<CTDAWebSocket> m_pStreamer;

    DECLARE_MESSAGE_MAP()
};
