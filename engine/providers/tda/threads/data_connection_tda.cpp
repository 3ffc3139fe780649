#include "engine/providers/tda/threads/data_connection_tda.h"

#include "engine/model/bars/historic_retrieval_info.h"

bool CDataConnectionTDAHistoric::Fetch(const Request& request, HistoricSymbolState& state,
                                       std::unique_ptr<CHistoricBarSet>& bars) {
    const bool fetched =
        client_.RequestPriceHistory(request.kind, state.symbol, request.start, state.storedBarCount > 0);
    bars = std::move(client_.barSet);
    return fetched;
}

bool CDataConnectionTDAHistoric::FetchIntraday(int kind, const CString& symbol,
                                               std::unique_ptr<CHistoricBarSet>& bars) {
    const bool fetched = client_.RequestPriceHistory(kind, symbol, 0, false);
    bars = std::move(client_.barSet);
    return fetched;
}
