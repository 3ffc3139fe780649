#include "engine/providers/norgate/threads/data_connection_norgate.h"

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_bar_set.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/table_norgate.h"

namespace {

constexpr LPARAM kNoticeDataReceived = 2;

}  // namespace

bool CDataConnectionPDU1::RetrieveHistory() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    CNorgateBarContainer bars;
    CVDBTableNorgate* table = NorgateTableOfSource(retrieval.sourceId);
    const bool answered = table && table->RequestHistory(state.symbol, static_cast<wchar_t>(state.period),
                                                         bars, NorgateDefaultAdjustment(), NorgatePadding());
    CHistoricBarSet& set = StartBarSet(state.period, retrieval.sourceId);
    if (!answered) {
        set.InvalidSymbol = true;
        state.retrievalStatus = 2;
        return true;
    }
    AddNorgateBars(set, bars.bars, bars.count);
    set.Complete = true;
    NotifyOwner(kNoticeDataReceived);
    return true;
}
