#include "engine/providers/schwab/schwab_historic_traits.h"

#include <utility>

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_request.h"

void RegisterSchwabHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.historicalsClosed = [] {
        if (CSchwabInfo* schwab = GetSchwabHolder()) schwab->stopRequested = true;
    };
    RegisterHistoricSourceTraits(CSchwabSimpleRequest::kHistoricSourceId, std::move(traits));
}
