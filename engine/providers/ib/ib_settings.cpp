#include "engine/providers/ib/ib_settings.h"

#include "engine/settings/global_options.h"

std::int32_t IBLongOption(int id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

double IBShownBarTime(double localTime) {
    constexpr int kOptionShowEasternTime = 72;
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kOptionShowEasternTime) != 1) return localTime;
    return options->GetMarketTime().LocalToMarketTime(localTime);
}
