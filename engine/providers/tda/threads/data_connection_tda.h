#pragma once
// CDataConnectionTDAHistoric: TD Ameritrade's price history of one symbol (source 1005).

#include "engine/historic/thread/data_connection_broker_history.h"
#include "engine/providers/tda/tda_historic_simple.h"

class CDataConnectionTDAHistoric : public CDataConnectionBrokerHistory {
  public:
    static constexpr std::int32_t kSourceId = 1005;

    explicit CDataConnectionTDAHistoric(CMsgThreadBase* owner)
        : CDataConnectionBrokerHistory(owner, kSourceId) {}

  protected:
    void OpenClient() override { client_.Open(); }
    bool Fetch(const Request& request, HistoricSymbolState& state,
               std::unique_ptr<CHistoricBarSet>& bars) override;
    bool FetchIntraday(int kind, const CString& symbol, std::unique_ptr<CHistoricBarSet>& bars) override;

  private:
    CTDAHistoricSimple client_;
};
