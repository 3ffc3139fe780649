#pragma once
// CjovWSocketsTiingo: the session of the Tiingo websocket source (20). Three endpoints of the
// stream host: IEX trades (group 0), forex quotes (group 2) and crypto trades (group 1). The API
// key travels in every subscribe and unsubscribe message; Tiingo's subscription answer counts as
// the login. Each data message becomes a CTiingoStreamQuote applied to its symbol's quote
// record; forex and crypto tickers map back to engine symbols through the ticker map.

#include "engine/net/websocket_session.h"
#include "platform/win/hwnd.h"

class CTiingoStreamQuote;

class CjovWSocketsTiingo : public CjovWSockets2023 {
  public:
    static constexpr int kSourceId = 20;
    // The endpoints' groups.
    static constexpr int kGroupTrades = 0;
    static constexpr int kGroupCryptos = 1;
    static constexpr int kGroupForex = 2;

    explicit CjovWSocketsTiingo(CStreamSymbolLists* symbolLists);

    // Starts the three websocket threads on the stream host (setting 941).
    void StartEndpoints();

    void Maintain() override { MaintainThreads(); }
    CString BuildMessage(const CString& kind, const CString& symbol, const std::list<CString>* symbols,
                         bool& send) override;
    bool ParseMessage(int index, const CString& text) override;
    bool SubscribeAtOpen(int index) override;

    // Reads a data or answer message; false when it is no JSON object. The answer's code and
    // message and whether a subscription id came are returned for the login test.
    struct ParsedMessage {
        CString service;
        int code = 0;
        CString message;
        bool subscriptionSeen = false;
        bool hasData = false;
    };
    static bool ReadMessage(const CString& text, ParsedMessage& parsed, CTiingoStreamQuote& quote);

    // Told (WM_USER+21 with the source id) when a quote record changed; set by the streaming
    // thread before the endpoints start.
    HWND notifyWindow = nullptr;

  private:
    // Applies a data message to its quote record; true when the record changed and is wanted.
    bool ApplyQuote(const CString& service, const CTiingoStreamQuote& quote);
    CString DisplayNameOf(int index) const;
};
