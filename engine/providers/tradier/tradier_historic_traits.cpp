#include "engine/providers/tradier/tradier_historic_traits.h"

#include <utility>

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_request.h"

void RegisterTradierHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.historicalsClosed = [] {
        if (CTradierInfo* tradier = GetTradierHolder()) tradier->stopRequested = true;
    };
    RegisterHistoricSourceTraits(CTradierSimpleRequest::kHistoricSourceId, std::move(traits));
}
