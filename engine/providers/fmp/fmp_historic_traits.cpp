#include "engine/providers/fmp/fmp_historic_traits.h"

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/fmp/fmp_request_catalog.h"

namespace {
constexpr std::int32_t kFMPHistoricSource = 1037;
}

void RegisterFMPHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.historicalsClosed = [] { GetFMPRequestCatalog().historicConnectionClosed = true; };
    traits.startupWait = [] {
        return GetFMPRequestCatalog().symbolTableReady.load() ? CString() : CString(L"Initializing FMP");
    };
    traits.inFlightLimit = [] { return GetFMPRequestCatalog().GetThreadCount(false); };
    RegisterHistoricSourceTraits(kFMPHistoricSource, std::move(traits));
}
