#include "engine/historic/thread/provider_account_gate.h"

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/historic/thread/historic_options.h"

HistoricGate CProviderAccountGate::Decide(CHistoricGateSite& site) {
    const auto traits = HistoricSourceTraitsOf(site.GateSourceId());
    if (const CString wait = traits->startupWait ? traits->startupWait() : CString(); !wait.IsEmpty()) {
        site.GateLog(wait);
        return HistoricGate::kClosed;
    }
    if (jov::historic::LongOption(tokenStoredOption_) == 0) {
        site.GateLog(L"No Token");
        return HistoricGate::kClosed;
    }
    if (const CString wait = traits->limitWait ? traits->limitWait() : CString(); !wait.IsEmpty()) {
        site.GateLog(wait);
        return HistoricGate::kClosed;
    }
    if (traits->inFlightLimit) site.GateLimitInFlight(traits->inFlightLimit());
    return HistoricGate::kOpen;
}
