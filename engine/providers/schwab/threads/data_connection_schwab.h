#pragma once
// CDataConnectionSchwabHistoric: Schwab's price history of one symbol (source 1028) with the
// Schwab sign-in's access token, on the shared broker-history frame; it also serves the intraday
// backfills of the Schwab streaming thread (SCHWAB2). A rate refusal leaves the set marked
// ConnectionFailed and "NO CONNECT", so that it is asked for again.

#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/providers/schwab/schwab_request.h"

class CDataConnectionSchwabHistoric : public CDataConnectionBrokerHistory {
  public:
    static constexpr std::int32_t kSourceId = 1028;
    // Schwab's history reaches back no further than 1 January 1970.
    static constexpr std::int32_t kEarliestDay = 25569;

    explicit CDataConnectionSchwabHistoric(CMsgThreadBase* owner)
        : CDataConnectionBrokerHistory(owner, kSourceId) {}

  protected:
    // Without a usable sign-in nothing is sent; the request then answers with an empty set.
    void OpenClient() override { request_.PrepareBearerRequest(); }
    bool Fetch(const Request& request, HistoricSymbolState& state,
               std::unique_ptr<CHistoricBarSet>& bars) override;
    bool FetchIntraday(int kind, const CString& symbol, std::unique_ptr<CHistoricBarSet>& bars) override;

  private:
    CSchwabSimpleRequest request_;
};
