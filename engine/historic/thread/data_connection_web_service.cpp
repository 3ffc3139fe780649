#include "engine/historic/thread/data_connection_web_service.h"

#include "engine/model/bars/historic_retrieval_info.h"

CWebServiceConnection::CWebServiceConnection(CMsgThreadBase* owner, BarSetSources sources,
                                             bool noticeOnFailure)
    : CDataConnection(owner), sources_(sources), noticeOnFailure_(noticeOnFailure) {}

bool CWebServiceConnection::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    bool result = false;
    if (pageCount > kPageLimit)
        retrieval.statusText = L"LOOP";
    else if (!StopRequested())
        result = RetrievePlanned();
    // A retrieval that got nowhere leaves the symbol marked invalid rather than no answer.
    if (!retrieval.barSet) {
        StartBarSet(retrieval.requestState.period, sources_.closing).InvalidSymbol = true;
        retrieval.requestState.retrievalStatus = 2;
    }
    return result;
}

bool CWebServiceConnection::RetrievePlanned() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    std::int32_t first = 0, last = 0;
    CString trace;
    const bool missing = PlanHistoricDateRange(state, first, last, trace);
    const bool nothingMissing = first == 0 && last == 0;
    if (!missing || nothingMissing) {
        // Nothing to ask for: an empty set tells the store the symbol is up to date.
        if (!nothingMissing || (!missing && pageCount > 0)) return false;
        StartBarSet(state.period, sources_.empty);
        return true;
    }
    ++pageCount;
    if (RequestRange(first, last)) {
        NotifyOwner(2);
        return true;
    }
    if (noticeOnFailure_) NotifyOwner(3);
    StartBarSet(state.period, sources_.failure).ConnectionFailed = true;
    retrieval.statusText = L"NO CONNECT";
    return false;
}
