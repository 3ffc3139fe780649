#include "engine/providers/fmp/fmp_historic_traits.h"

#include <utility>

#include "common/settings/source_ids.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/fmp/fmp_request_catalog.h"

void RegisterFMPHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.historicalsClosed = [] { GetFMPRequestCatalog().historicConnectionClosed = true; };
    traits.startupWait = [] {
        return GetFMPRequestCatalog().symbolTableReady.load() ? CString() : CString(L"Initializing FMP");
    };
    traits.inFlightLimit = [] { return GetFMPRequestCatalog().GetThreadCount(false); };
    RegisterHistoricSourceTraits(kHistoricSourceFmp, std::move(traits));
}
