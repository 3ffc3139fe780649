#include "engine/providers/tda/threads/tda_pass_gate.h"

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/historic/thread/historic_options.h"

namespace {

constexpr std::int32_t kOptionTdaOwnService = 125;
constexpr std::int32_t kOptionTdaUserToken = 270;

}  // namespace

void CTDAPassGate::Show(CHistoricGateSite& site, State state, const wchar_t* line) {
    if (state_ != state) site.GateLog(line);
    state_ = state;
}

HistoricGate CTDAPassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::LongOption(kOptionTdaOwnService) != 0) return HistoricGate::kOpen;
    if (site.GateStoredCount() == 0) {
        site.GateAnnouncePendingSymbols();
        return HistoricGate::kClosed;
    }
    if (jov::historic::StringOption(kOptionTdaUserToken).IsEmpty()) {
        Show(site, kOwnService, L"JOV2 TDA Connection (without User Token)");
        return HistoricGate::kOpen;
    }
    const auto traits = HistoricSourceTraitsOf(site.GateSourceId());
    if (!traits->accessUsable || !traits->accessUsable()) {
        Show(site, kRejected, L"TDA Connection Failed - Token Rejected");
        return HistoricGate::kClosed;
    }
    Show(site, kAccepted, L"TDA Connection OK - Token Accepted");
    return HistoricGate::kOpen;
}
