#pragma once
// CWebSocketThread2023: one worker thread per websocket endpoint of a streaming provider. Once
// a pass (its timer, or message 1040) it decides whether the endpoint is wanted (its symbol
// groups hold symbols, or account events are asked for) and the session is ready; then it
// connects and runs the connection inside this thread until it ends, handing every text frame
// to the session's parser, and reconnects after a wait that grows with the connections closed
// since the last frame. After more than 50 such closures it gives up until the source's
// streaming thread is started again. It never reads provider messages itself: logins,
// subscriptions and parsing belong to the session (CjovWSockets2023).
//
// Status lines go to the status log of the session's source, repeats dropped.

#include <atomic>
#include <memory>

#include "engine/net/ws_client_endpoint.h"
#include "platform/win/cstring.h"
#include "platform/win/win_thread.h"

class CjovWSockets2023;
class CStreamSymbolLists;

class CWebSocketThread2023 : public CWinThread {
    DECLARE_DYNCREATE(CWebSocketThread2023)
  public:
    static constexpr UINT kPassMessage = WM_USER + 16;  // 1040
    static constexpr int kMaxClosures = 50;             // more than this: no further connection
    static constexpr double kIdleLimitSeconds = 180.0;

    CWebSocketThread2023();
    ~CWebSocketThread2023() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Hooks of subclasses, called from the fail and close handlers.
    virtual void OnConnectionFailed() {}
    virtual void OnConnectionClosed() {}
    virtual void RunPass();

    // One text frame on the open connection; false without one or when sending fails.
    bool SendText(const CString& text);
    // Closes the open connection with status 1000.
    void CloseConnection();
    // Asks the thread to end: an open connection is closed, and the next pass ends the loop.
    void RequestStop();
    // Reports trouble: a connection closed since the last check, or no frame for three minutes.
    void CheckIdle();

    // Filled by the session before the thread is resumed.
    int m_nSourceId = -1;
    CString m_strThreadName;
    CString m_strDisplayName;
    CString m_strUrl;
    CStreamSymbolLists* m_pSymbolLists = nullptr;
    int m_nGroupKind = 0;
    CjovWSockets2023* m_pSession = nullptr;
    int m_nIndex = -1;
    bool m_bCheckMarketHours = false;

    // Shared with the session's streaming thread.
    std::atomic<bool> m_bStopAll{false};
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bLoggedIn{false};

    // State of the thread, readable for its owner.
    std::atomic<bool> m_bPassQueued{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bQuitPosted{false};
    std::atomic<double> m_dLastMessageTime{0};  // seconds on the monotonic clock at the last text frame
    std::atomic<bool> m_bCloseNoticed{false};
    std::atomic<int> m_nFailureCount{0};
    bool m_bInPass = false;
    bool m_bNoticeGiven = false;
    bool m_bOpened = false;  // the connection of the current try opened

  protected:
    void Reconnect();
    void Connect(const CString& url);
    void AddStatusLine(const CString& text) const;
    // Whether the thread's symbol groups ask for a connection.
    bool IsWanted();

  private:
    void OnTimerTick(WPARAM, LPARAM);
    void OnPassMessage(WPARAM, LPARAM);
    void OnOpen();
    void OnMessage(const std::string& payload, bool isText);
    void OnFail();
    void OnClose();

    UINT_PTR m_nTimerId = 0;
    unsigned m_nPassMilliseconds = 1000;
    unsigned m_nRetryWaitMilliseconds = 1000;
    std::unique_ptr<jov::net::WsClientEndpoint> m_pEndpoint;

    DECLARE_MESSAGE_MAP()
};
