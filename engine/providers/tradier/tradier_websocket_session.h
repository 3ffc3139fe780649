#pragma once
// CjovWSocketsTradier: the session of the Tradier websocket source (TRADIER2, 22). One endpoint
// on the stream host ("/v1/markets/events"). Before it connects, the session asks Tradier's REST
// interface for a stream session id; every subscription then names that id and every symbol
// wanted, which replaces the earlier subscription. Tradier's "session not found" drops the id
// (a new one is asked before the next connection); a symbol Tradier calls invalid is marked
// not found and leaves the lists.

#include <atomic>

#include "engine/net/websocket_session.h"
#include "platform/win/hwnd.h"

class CTradierStreamQuote;

class CjovWSocketsTradier : public CjovWSockets2023 {
  public:
    static constexpr int kSourceId = 22;
    static constexpr int kGroup = 0;

    explicit CjovWSocketsTradier(CStreamSymbolLists* symbolLists);

    // Starts the endpoint's websocket thread on the stream host (setting 981).
    void StartEndpoint();

    void Maintain() override { MaintainThreads(); }
    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>* symbols,
                         bool& send) override;
    bool ParseMessage(int index, const CString& text) override;
    bool IsReady(int index) override;
    bool SubscribeAtOpen(int index) override;
    bool SubscribePending(int index, bool all) override;
    void StopAll() override;

    bool IsSessionReady() const { return sessionReady_.load(); }

    // Told (WM_USER+21 with the source id) when a quote record changed; set by the streaming
    // thread before the endpoint starts.
    HWND notifyWindow = nullptr;

  private:
    bool ApplyEvent(const CTradierStreamQuote& event);
    // Marks the symbol Tradier refused, and every record already not found, out of the lists.
    void DropInvalidSymbols(const CString& symbol);

    // Written on the websocket thread and read by the subscriptions, under the lists' lock.
    CString streamSessionId_;
    std::atomic<bool> sessionReady_{false};
};
