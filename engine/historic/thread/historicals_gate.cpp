// The gate of each source's pass: whether the source may work now, as the gate its provider
// registered decides, and for Norgate's sources whether their table is open.

#include "engine/historic/thread/historicals.h"

#include "engine/core/status_logs.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/historic_options.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028

bool NorgateTableOpen(std::int32_t sourceId) {
    const CGlobalOptions* options = GetGlobalOptions();
    const CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr;
    return doc && doc->IsNorgateTableOpen(sourceId);
}

}  // namespace

HistoricGate CHistoricals::PassGate() {
    if (jov::historic::IsNorgateSource(sourceId_)) return NorgateGate();
    return gate_ ? gate_->Decide(*this) : HistoricGate::kOpen;
}

void CHistoricals::GatePostProgress() const { PostToWindow(kMsgProgress, 0, 0); }

HistoricGate CHistoricals::NorgateGate() {
    // With the bridge loaded, the bridge's own pass fetches Norgate history.
    if (jov::historic::NorgateBridgeLoaded()) return HistoricGate::kClosed;
    if (!NorgateTableOpen(sourceId_)) {
        Log(L"Connecting Norgate Database");
        return HistoricGate::kClosed;
    }
    TakeNorgateReload();
    return HistoricGate::kOpen;
}

void CHistoricals::TakeNorgateReload() {
    if (!reload_.exchange(false, std::memory_order_acq_rel)) return;
    // The Norgate table was loaded again: every symbol's dates are checked against it.
    database_->CheckNorgateDates();
    database_->RefreshSymbolCache();
    if (sourceId_ == 1016 || sourceId_ == 1020) PostToWindow(kMsgProgress, 0, 0);
    if (GetToDoCount() == 0) ReportUpToDate(true);
}
