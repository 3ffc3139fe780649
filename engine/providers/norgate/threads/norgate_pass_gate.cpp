#include "engine/providers/norgate/threads/norgate_pass_gate.h"

#include "engine/historic/thread/historic_options.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

// The Australian stock and index sources: the GUI shows their reload at once.
constexpr std::int32_t kNorgateAuSource = 1016;
constexpr std::int32_t kNorgateAuIndexSource = 1020;

bool NorgateTableOpen(std::int32_t sourceId) {
    const CGlobalDoc* doc = GetGlobalDocument();
    return doc && doc->IsNorgateTableOpen(sourceId);
}

}  // namespace

HistoricGate CNorgatePassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::NorgateBridgeLoaded()) return HistoricGate::kClosed;
    const std::int32_t source = site.GateSourceId();
    if (!NorgateTableOpen(source)) {
        site.GateLog(L"Connecting Norgate Database");
        return HistoricGate::kClosed;
    }
    TakeReloadRequest(site);
    return HistoricGate::kOpen;
}

void CNorgatePassGate::TakeReloadRequest(CHistoricGateSite& site) {
    if (!site.GateTakeReloadRequest()) return;
    site.GateRecheckListedDates();
    const std::int32_t source = site.GateSourceId();
    if (source == kNorgateAuSource || source == kNorgateAuIndexSource) site.GatePostProgress();
    site.GateReportIfUpToDate();
}
