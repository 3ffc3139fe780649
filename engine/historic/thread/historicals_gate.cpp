// The gate of each source's pass: whether the source may work now, as the gate its provider
// registered decides, and what such a gate sees of the source.

#include "engine/historic/thread/historicals.h"

#include "engine/historic/dbmanager/hist_db_manager.h"

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028

}  // namespace

HistoricGate CHistoricals::PassGate() { return gate_ ? gate_->Decide(*this) : HistoricGate::kOpen; }

void CHistoricals::GatePostProgress() const { PostToWindow(kMsgProgress, 0, 0); }

void CHistoricals::GateRecheckListedDates() {
    database_->CheckNorgateDates();
    database_->RefreshSymbolCache();
}

void CHistoricals::GateReportIfUpToDate() {
    if (GetToDoCount() == 0) ReportUpToDate(true);
}
