#include "engine/historic/thread/historic_source_profile.h"

#include <optional>
#include <utility>

#include "engine/core/per_source_registry.h"

namespace {

constexpr std::int32_t kPolygonSource = 1006;
constexpr std::int32_t kPolygonTokenSetting = 399;
constexpr std::int32_t kFirstPremiumDataSource = 1009;
constexpr std::int32_t kLastPremiumDataSource = 1013;

CPerSourceRegistry<std::optional<CHistoricSourceProfile>>& Registry() {
    static CPerSourceRegistry<std::optional<CHistoricSourceProfile>> registry;
    return registry;
}

// The sources whose connections are built into the historic thread (see the connection table).
CHistoricSourceProfile BuiltInProfileOf(std::int32_t sourceId) {
    CHistoricSourceProfile profile;
    if (sourceId == kPolygonSource) {
        profile.inFlightLimit = 2;
        profile.tokenSetting = kPolygonTokenSetting;
    } else if (sourceId >= kFirstPremiumDataSource && sourceId <= kLastPremiumDataSource) {
        profile.dailyBarsOnly = true;
    }
    return profile;
}

}  // namespace

void RegisterHistoricSourceProfile(std::int32_t sourceId, CHistoricSourceProfile profile) {
    Registry().Set(sourceId, std::move(profile));
}

CHistoricSourceProfile HistoricSourceProfileOf(std::int32_t sourceId) {
    std::optional<CHistoricSourceProfile> registered = Registry().Get(sourceId);
    return registered ? std::move(*registered) : BuiltInProfileOf(sourceId);
}
