#include "engine/historic/thread/historic_source_profile.h"

#include <optional>
#include <utility>

#include "engine/core/per_source_registry.h"
#include "engine/model/bars/historic_settings.h"

namespace {

constexpr std::int32_t kPolygonSource = 1006;
constexpr std::int32_t kPolygonTokenSetting = 399;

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
    } else if (jov::historic::IsPremiumDataSource(sourceId)) {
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
