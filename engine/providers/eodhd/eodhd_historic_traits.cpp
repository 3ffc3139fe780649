#include "engine/providers/eodhd/eodhd_historic_traits.h"

#include <utility>

#include "common/settings/source_ids.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"

void RegisterEODHDHistoricTraits() {
    CHistoricSourceTraits traits;
    // The EODHD updater may close its database (whose tables this source reads) once it is gone.
    traits.historicalsClosed = [] { GetEODHDRequestCatalog().HistoricalsClosed = true; };
    // The updater's start-up loads the account and the symbol tables the retrievals rely on.
    traits.startupWait = [] {
        return GetEODHDRequestCatalog().StartupJobsDone.load() ? CString()
                                                               : CString(L"Initializing EOD Historic Data");
    };
    traits.limitWait = [] {
        return GetEODHDRequestCatalog().DailyLimitReached.load() ? CString(L"daily API requests exceeded?")
                                                                 : CString();
    };
    RegisterHistoricSourceTraits(kHistoricSourceEodhd, std::move(traits));
}
