// The pass of a Norgate source while the Norgate bridge is loaded: the source's due symbols are
// handed to the bridge's own request thread, as long as it is free; the historic thread collects
// their bars later (CHistoricThread::CollectBridgeResults).

#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

INorgateWorker* NorgateWorker() {
    CGlobalDoc* doc = GetGlobalDocument();
    return doc ? doc->m_pNorgate : nullptr;
}

}  // namespace

bool CHistoricals::RunBridgePass() {
    AddPendingSymbols();
    INorgateWorker* norgate = NorgateWorker();
    if (!norgate || !norgate->IsNorgateTableOpen(sourceId_)) {
        Log(L"Connecting Norgate Database");
        return false;
    }
    if (gate_) gate_->TakeReloadRequest(*this);
    if (GetToDoCount() > 0) {
        if (!norgate_bridge::IsThreadFreeForProcessing() || inFlight_ > inFlightLimit_) {
            Log(L"Processing...");
            return true;
        }
        while (!owner_->IsStopRequested() && norgate_bridge::IsThreadFreeForProcessing()) {
            std::unique_ptr<HistoricSymbolState> work = NextWork();
            if (!work) return true;
            CNorgateRequestState state;
            *state.symbol = work->symbol;
            state.sourceId = sourceId_;
            state.period = work->period;
            CNorgateBarContainer bars;
            CNorgateThreadedRequest request;
            request.bars = &bars;
            request.state = &state;
            LogBeginLine(*work);
            // Only a request the bridge took is waited for.
            if (norgate->PrepareThreadedRequest(request) &&
                norgate_bridge::GetHistoricDataRequestThread(request))
                if (++inFlight_ > inFlightLimit_) return true;
        }
        return true;
    }
    if (!RunCalculations()) Log(L"No Processing Needed");
    RefreshOnNewDay();
    return true;
}
