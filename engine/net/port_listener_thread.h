#pragma once
// CPortListenerThread: the thread that runs the local OAuth redirect listener while a broker's
// sign-in needs it. Each pass (its one-second timer, or message 1040) builds a listener holder
// on the current listener port when it has none, runs it on this thread until it is stopped,
// and deletes it; the next tick builds the next one on the then current port, which is how a
// port change of the port search takes effect. A port that cannot be bound ends the pass
// without a holder, and the thread goes on. The thread lives while any broker claims it.

#include <atomic>
#include <mutex>

#include "engine/core/engine_workers.h"
#include "engine/net/local_http_server.h"
#include "platform/win/win_thread.h"

class CPortListenerThread : public CWinThread, public IPortListener {
    DECLARE_DYNCREATE(CPortListenerThread)
  public:
    static constexpr UINT kPassMessage = WM_USER + 16;  // 1040
    // The broker claims, in their order.
    enum Broker { kSchwab = 0, kTDAmeritrade = 1, kETrade = 2, kTradier = 3, kBrokerCount = 4 };
    // Real-time source ids of the brokers, and the id that stands for all of them.
    static constexpr int kSourceETrade = 3;
    static constexpr int kSourceTDAmeritrade = 9;
    static constexpr int kSourceTradier = 13;
    static constexpr int kSourceSchwab = 14;
    static constexpr int kAllSources = -2;

    CPortListenerThread();

    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual void RunPass();

    // Sets the claim of the broker with that source id (the GUI, when a sign-in opens).
    void Claim(int sourceId);
    // Drops the claim of one broker (or all, for -2). False while a claim remains; otherwise the
    // listener is stopped, the thread is told to end, and the result is true. Any thread.
    bool ReleaseSource(int sourceId);
    // Stops the listener that the current pass runs, if any (the port search). Any thread.
    void StopServer();

    // IPortListener, for the global document and the GUI thread's sign-in steps.
    CWinThread* GetWinThread() override { return this; }
    bool ReleaseListener(int sourceId) override { return ReleaseSource(sourceId); }
    bool GetCapturedText(int capture, CString& text) override;
    // Runs `use` with the current holder (null outside a pass) while it cannot be deleted: the
    // GUI copies captured texts this way.
    template <typename Use>
    auto WithServer(Use use) {
        std::lock_guard lock(m_serverLock);
        return use(static_cast<const CLocalHttpServer*>(m_pServer));
    }

    std::atomic<bool> m_bPassQueued{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bQuit{false};
    std::atomic<bool> m_bClaims[kBrokerCount] = {};

  private:
    static int BrokerOf(int sourceId);
    bool AnyClaim() const;
    void OnTimerTick(WPARAM, LPARAM);
    void OnPassMessage(WPARAM, LPARAM);

    UINT_PTR m_nTimerId = 0;
    bool m_bPassRunning = false;
    std::mutex m_serverLock;
    CLocalHttpServer* m_pServer = nullptr;

    DECLARE_MESSAGE_MAP()
};
