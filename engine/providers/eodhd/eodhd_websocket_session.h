#pragma once
// CjovWSocketsEODHD: the session of the EODHD websocket source (EODHD2, 21). Four endpoints of
// the stream host: US trades (group 0), US quotes (group 3, never given a symbol), forex (group
// 2) and crypto (group 1). The API token travels in the URL; EODHD's "Authorized" message is
// the login, after which the session subscribes. Subscriptions name EODHD's stream tickers; the
// ticker map leads back to the engine's symbols.

#include "engine/net/websocket_session.h"
#include "platform/win/hwnd.h"

class CEODHDStreamQuote;

class CjovWSocketsEODHD : public CjovWSockets2023 {
  public:
    static constexpr int kSourceId = 21;
    static constexpr int kGroupTrades = 0;
    static constexpr int kGroupCryptos = 1;
    static constexpr int kGroupForex = 2;
    static constexpr int kGroupQuotes = 3;

    explicit CjovWSocketsEODHD(CStreamSymbolLists* symbolLists);

    // Starts the four websocket threads on the stream host (setting 945).
    void StartEndpoints();

    void Maintain() override { MaintainThreads(); }
    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>* symbols,
                         bool& send) override;
    bool ParseMessage(int index, const CString& text) override;
    CString GetToken() override;

    // Told (WM_USER+21 with the source id) when a quote record changed; set by the streaming
    // thread before the endpoints start.
    HWND notifyWindow = nullptr;

  private:
    bool ApplyQuote(const CEODHDStreamQuote& quote);
};
