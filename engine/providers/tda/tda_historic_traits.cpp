#include "engine/providers/tda/tda_historic_traits.h"

#include <utility>

#include "common/settings/source_ids.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/tda/tda_token.h"

void RegisterTDAHistoricTraits() {
    CHistoricSourceTraits traits;
    traits.accessUsable = &RefreshTDAToken;
    RegisterHistoricSourceTraits(kHistoricSourceTda, std::move(traits));
}
