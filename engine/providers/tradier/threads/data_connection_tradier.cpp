#include "engine/providers/tradier/threads/data_connection_tradier.h"

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"

bool CDataConnectionTradierHistoric::Fetch(const Request& request, HistoricSymbolState& state,
                                           std::unique_ptr<CHistoricBarSet>& bars) {
    const bool fetched = request_.RequestHistory(request.kind, state.symbol, request.start, 0, &state);
    bars = std::move(request_.barSet);
    return fetched;
}

bool CDataConnectionTradierHistoric::FetchIntraday(int kind, const CString& symbol,
                                                   std::unique_ptr<CHistoricBarSet>& bars) {
    const bool fetched = request_.RequestHistory(kind, symbol, 0, 0, nullptr);
    bars = std::move(request_.barSet);
    return fetched;
}
