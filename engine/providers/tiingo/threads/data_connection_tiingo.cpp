#include "engine/providers/tiingo/threads/data_connection_tiingo.h"

#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/tiingo/tiingo_historic_simple.h"

namespace {

constexpr std::int32_t kTiingoSource = 1025;

}  // namespace

bool CDataConnectionTiingoHistorical::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    const int kind = CTiingoHistoricSimple::KindOfPeriod(state.period);
    bool result = false;
    if (!StopRequested()) {
        CString trace;
        std::int32_t first = 0, last = 0;
        const bool planned = PlanHistoricDateRange(state, first, last, trace);
        if (first == 0 && last == 0) {
            // Nothing is missing.
            StartBarSet(kind, kTiingoSource);
            result = true;
        } else if (planned) {
            CTiingoHistoricSimple client;
            const bool fetched = client.RequestRetrievalHistory(state, first, last);
            ++pageCount;
            if (fetched && !StopRequested()) {
                retrieval.barSet = std::move(client.barSet);
                NotifyOwner(2);
                result = true;
            } else if (!fetched) {
                NotifyOwner(3);
                if (client.barSet)
                    retrieval.barSet = std::move(client.barSet);
                else
                    StartBarSet(kind, kTiingoSource);
                retrieval.barSet->ConnectionFailed = true;
                retrieval.statusText = L"NO CONNECT";
            }
        }
    }
    if (!retrieval.barSet) {
        StartBarSet(kind, kTiingoSource).InvalidSymbol = true;
        state.retrievalStatus = 2;
    }
    return result;
}
