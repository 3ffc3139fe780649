#include "engine/historic/source_traits/historic_source_traits.h"

#include <utility>

#include "engine/core/per_source_registry.h"

namespace {

CPerSourceRegistry<CHistoricSourceTraits>& Registry() {
    static CPerSourceRegistry<CHistoricSourceTraits> registry;
    return registry;
}

}  // namespace

void RegisterHistoricSourceTraits(std::int32_t sourceId, CHistoricSourceTraits traits) {
    // An empty set is kept as it is: it answers as a source that registered nothing does.
    Registry().Set(sourceId, std::move(traits));
}

CHistoricSourceTraits HistoricSourceTraitsOf(std::int32_t sourceId) { return Registry().Get(sourceId); }
