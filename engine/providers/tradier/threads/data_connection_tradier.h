#pragma once
// CDataConnectionTradierHistoric: Tradier's history of one symbol (source 1002), with the
// dividends, splits and option chains that the Tradier history request gathers beside it.

#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/providers/tradier/tradier_request.h"

class CDataConnectionTradierHistoric : public CDataConnectionBrokerHistory {
  public:
    static constexpr std::int32_t kSourceId = 1002;

    explicit CDataConnectionTradierHistoric(CMsgThreadBase* owner)
        : CDataConnectionBrokerHistory(owner, kSourceId) {}

  protected:
    void OpenClient() override { request_.PrepareBearerRequest(); }
    bool Fetch(const Request& request, HistoricSymbolState& state,
               std::unique_ptr<CHistoricBarSet>& bars) override;
    bool FetchIntraday(int kind, const CString& symbol, std::unique_ptr<CHistoricBarSet>& bars) override;

  private:
    CTradierSimpleRequest request_;
};
