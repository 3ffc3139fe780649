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

bool IsEmpty(const CHistoricSourceTraits& traits) {
    return !traits.historicalsClosed && !traits.startupWait && !traits.limitWait && !traits.inFlightLimit &&
           !traits.accessUsable && !traits.listedDates && !traits.storeProviderExtras;
}

}  // namespace

void RegisterHistoricSourceTraits(std::int32_t sourceId, CHistoricSourceTraits traits) {
    TraitsRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (IsEmpty(traits))
        registry.bySource.erase(sourceId);
    else
        registry.bySource[sourceId] = std::move(traits);
}

CHistoricSourceTraits HistoricSourceTraitsOf(std::int32_t sourceId) {
    TraitsRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const auto found = registry.bySource.find(sourceId);
    return found == registry.bySource.end() ? CHistoricSourceTraits{} : found->second;
}
