#include "engine/historic/source_traits/historic_source_traits.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct TraitsRegistry {
    std::mutex lock;
    std::map<std::int32_t, CHistoricSourceTraits> bySource;
};

TraitsRegistry& Registry() {
    static TraitsRegistry registry;
    return registry;
}

}  // namespace

void RegisterHistoricSourceTraits(std::int32_t sourceId, CHistoricSourceTraits traits) {
    TraitsRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // An empty set is kept as it is: it answers as a source that registered nothing does.
    registry.bySource[sourceId] = std::move(traits);
}

CHistoricSourceTraits HistoricSourceTraitsOf(std::int32_t sourceId) {
    TraitsRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.bySource.find(sourceId);
    return found == registry.bySource.end() ? CHistoricSourceTraits{} : found->second;
}
