#pragma once
// CjovWSocketsFMP: the session of the FMP websocket source (FMP2, 19). Two endpoints: stocks
// (group 0, market hours checked) and cryptocurrencies (group 1). The login message carries the
// API key; FMP's "Authenticated" answer is the login, after which the session subscribes. Only
// plans above the basic one may stream; the endpoints wait until the FMP updater has its symbol
// table.

#include "engine/net/websocket_session.h"
#include "platform/win/hwnd.h"

class CFMPStreamQuote;

class CjovWSocketsFMP : public CjovWSockets2023 {
  public:
    static constexpr int kSourceId = 19;
    static constexpr int kGroupStocks = 0;
    static constexpr int kGroupCryptos = 1;

    explicit CjovWSocketsFMP(CStreamSymbolLists* symbolLists);

    // Starts the two websocket threads on the stock and crypto stream hosts (settings 946, 947).
    void StartEndpoints();

    void Maintain() override { MaintainThreads(); }
    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>* symbols,
                         bool& send) override;
    bool ParseMessage(int index, const CString& text) override;
    bool IsReady(int index) override;

    HWND notifyWindow = nullptr;

  private:
    bool ApplyQuote(const CFMPStreamQuote& quote);

    bool planNoticeGiven_ = false;
};
