#include "engine/historic/thread/data_connection_rest_history.h"

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"

bool CDataConnectionRestHistory::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    Request request;
    // The provider's history request takes the retrieval's kind: 7 fetches the intraday quarters.
    request.kind = state.period == L'W' ? 2 : state.period == L'M' ? 3 : state.period == L'I' ? 7 : 1;
    request.symbol = state.symbol;
    bool result = false;
    if (!StopRequested()) {
        CString trace;
        const bool planned = PlanHistoricDateRange(state, request.firstDay, request.lastDay, trace);
        // Nothing is missing: only a provider with data kinds of its own still downloads.
        const bool nothingMissing = request.firstDay == 0 && request.lastDay == 0;
        if (nothingMissing && !DownloadsWithNoBarMissing(request)) {
            StartBarSet(request.kind, sourceId_);
            result = true;
        } else if (planned || nothingMissing) {
            std::unique_ptr<CHistoricBarSet> bars;
            const bool fetched = Download(request, bars);
            ++pageCount;
            if (fetched && bars && !StopRequested()) {
                retrieval.barSet = std::move(bars);
                NotifyOwner(2);
                result = true;
            } else if (!fetched) {
                NotifyOwner(3);
                // The empty set tells the store to ask again; partial bars are not stored.
                StartBarSet(request.kind, sourceId_).ConnectionFailed = true;
                retrieval.statusText = L"NO CONNECT";
            }
        }
    }
    if (!retrieval.barSet) {
        StartBarSet(request.kind, sourceId_).InvalidSymbol = true;
        state.retrievalStatus = 2;
    }
    return result;
}
