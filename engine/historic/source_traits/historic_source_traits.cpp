#include "engine/historic/source_traits/historic_source_traits.h"

#include <utility>

#include "engine/core/per_source_registry.h"

namespace {

CPerSourceRegistry<std::shared_ptr<const CHistoricSourceTraits>>& Registry() {
    static CPerSourceRegistry<std::shared_ptr<const CHistoricSourceTraits>> registry;
    return registry;
}

}  // namespace

void RegisterHistoricSourceTraits(std::int32_t sourceId, CHistoricSourceTraits traits) {
    // An empty set is kept as it is: it answers as a source that registered nothing does.
    Registry().Set(sourceId, std::make_shared<const CHistoricSourceTraits>(std::move(traits)));
}

std::shared_ptr<const CHistoricSourceTraits> HistoricSourceTraitsOf(std::int32_t sourceId) {
    static const auto kNone = std::make_shared<const CHistoricSourceTraits>();
    std::shared_ptr<const CHistoricSourceTraits> traits = Registry().Get(sourceId);
    return traits ? traits : kNone;
}
