#include "engine/historic/thread/data_connection_schwab.h"

#include "engine/historic/bars/historic_retrieval_info.h"
#include "engine/providers/schwab/schwab_request.h"

bool CDataConnectionSchwabHistoric::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    const int kind = state.period == L'W' ? 2 : state.period == L'M' ? 3 : 1;
    CString trace;
    std::int32_t first = 0, last = 0;
    if (!PlanHistoricDateRange(state, first, last, trace)) {
        // Nothing is missing: the store is told so by an empty set and no success.
        StartBarSet(kind, kSourceId).RequestedStart = first;
        return false;
    }
    CSchwabSimpleRequest request;
    // Without a usable sign-in nothing is sent; the request then answers with an empty set.
    request.PrepareBearerRequest();
    if (StopRequested()) return false;
    const bool answered = request.RequestPriceHistory(kind, state.symbol, first, state.storedBarCount > 0);
    ++pageCount;
    if (StopRequested()) return false;
    retrieval.barSet = request.barSet ? std::move(request.barSet) : std::make_unique<CHistoricBarSet>();
    if (!answered) {
        NotifyOwner(3);
        retrieval.barSet->ConnectionFailed = true;
        retrieval.statusText = L"NO CONNECT";
        Log(L"Connection Failed");
        return false;
    }
    if (retrieval.barSet->InvalidSymbol) {
        state.retrievalStatus = 2;
    } else {
        retrieval.barSet->ReloadAll = state.reset;
        NotifyOwner(2);
    }
    return true;
}
