#include "engine/providers/schwab/threads/data_connection_schwab.h"

#include <algorithm>

#include "engine/model/bars/historic_retrieval_info.h"

bool CDataConnectionSchwabHistoric::Fetch(const Request& request, HistoricSymbolState& state,
                                          std::unique_ptr<CHistoricBarSet>& bars) {
    const std::int32_t start = std::max(request.start, kEarliestDay);
    const bool fetched =
        request_.RequestPriceHistory(request.kind, state.symbol, start, state.storedBarCount > 0, &state);
    bars = std::move(request_.barSet);
    return fetched;
}

bool CDataConnectionSchwabHistoric::FetchIntraday(int kind, const CString& symbol,
                                                  std::unique_ptr<CHistoricBarSet>& bars) {
    const bool fetched = request_.RequestPriceHistory(kind, symbol, 0, false);
    bars = std::move(request_.barSet);
    return fetched;
}
