#include "engine/historic/thread/data_connection_broker_history.h"

#include <algorithm>

#include "engine/historic/thread/intraday_backfill_bars.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/quotes/quote2.h"

namespace {

constexpr int kBackfillKind = 4;
constexpr int kCurrentDayKind = 8;

void AppendBars(CHistoricBarSet& bars, CQuote2& quote) {
    const std::vector<CIntradayBackfillBar> items = BackfillBarsOf(bars);
    quote.AppendIntradayBars(&items);
}

void StoreDays(CHistoricBarSet& bars, CQuote2& quote) {
    CIntradayHistoryRetrieval history;
    for (auto& day : bars.TakeDaySeries()) history.days.push_back(std::move(day));
    quote.StoreIntradayHistory(&history);
}

}  // namespace

std::int32_t CDataConnectionBrokerHistory::OverlapStart(std::int32_t plannedStart,
                                                        std::int32_t firstStoredDay,
                                                        std::int32_t requestedStartDay) {
    std::int32_t reference = std::max(requestedStartDay, 0);
    if (firstStoredDay > 1000)
        reference = requestedStartDay > 0 ? std::min(firstStoredDay, requestedStartDay) : firstStoredDay;
    const std::int32_t start = plannedStart == reference ? plannedStart - kOverlapDays : plannedStart;
    return std::max(start, 1);
}

bool CDataConnectionBrokerHistory::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    Request request;
    request.kind = state.period == L'W' ? 2 : state.period == L'M' ? 3 : 1;
    OpenClient();
    if (StopRequested()) return false;
    CString trace;
    std::int32_t first = 0, last = 0;
    if (!PlanHistoricDateRange(state, first, last, trace)) {
        // Nothing is missing: the store is told so by an empty set and no success.
        StartBarSet(request.kind, sourceId_).RequestedStart = first;
        return false;
    }
    request.start = OverlapStart(first, state.firstStoredDate, state.earliestRequestedDate);
    request.end = last;
    std::unique_ptr<CHistoricBarSet> bars;
    const bool fetched = Fetch(request, state, bars);
    ++pageCount;
    bool result = false;
    if (fetched) {
        if (StopRequested()) return false;
        retrieval.barSet = bars ? std::move(bars) : std::make_unique<CHistoricBarSet>();
        if (retrieval.barSet->InvalidSymbol) {
            state.retrievalStatus = 2;
        } else {
            retrieval.barSet->ReloadAll = state.reset;
            NotifyOwner(2);
        }
        result = true;
    } else {
        NotifyOwner(3);
        retrieval.barSet = bars ? std::move(bars) : std::make_unique<CHistoricBarSet>();
        retrieval.barSet->ConnectionFailed = true;
        retrieval.statusText = L"NO CONNECT";
        Log(L"Connection Failed");
        if (Owner()) Owner()->MarkOwnerFailed();
    }
    if (!retrieval.barSet) {
        StartBarSet(request.kind, sourceId_).InvalidSymbol = true;
        state.retrievalStatus = 2;
    }
    return result;
}

bool CDataConnectionBrokerHistory::RequestIntradayBackfill(CQuote2& quote) {
    return RunIntradayBackfill(kBackfillKind, quote, L"Request Intraday Backfill: ", AppendBars);
}

bool CDataConnectionBrokerHistory::RequestCurrentDayBackfill(CQuote2& quote) {
    return RunIntradayBackfill(kCurrentDayKind, quote, L"Request HIntraday Backfill Current Day: ",
                               StoreDays);
}

bool CDataConnectionBrokerHistory::RunIntradayBackfill(int kind, CQuote2& quote, const wchar_t* requestText,
                                                       void (*hand)(CHistoricBarSet& bars, CQuote2& quote)) {
    OpenClient();
    const CString symbol = quote.GetSymbol();
    Log(requestText + symbol);
    std::unique_ptr<CHistoricBarSet> bars;
    if (!FetchIntraday(kind, symbol, bars)) {
        // The quote stays wanting its backfill; the streaming thread asks again later.
        NotifyOwner(3);
        Log(L"Connection Failed");
        if (Owner()) Owner()->MarkOwnerFailed();
        return true;
    }
    ++pageCount;
    if (StopRequested()) return false;
    if (bars) {
        hand(*bars, quote);
        bars.reset();
        NotifyOwner(2);
    }
    return true;
}
