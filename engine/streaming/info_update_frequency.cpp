#include "engine/streaming/info_update_frequency.h"

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "platform/win/clock.h"

namespace {

// The interval setting of each source that has one.
int IntervalOptionOf(int sourceId) {
    switch (sourceId) {
        case 1:
            return 213;  // YAHOOUPDATEFREQUENCY
        case 2:
            return 265;  // CMCUPDATEFREQUENCY
        case 5:
            return 235;  // TIINGOUPDATEFREQUENCY
        case 13:
            return 409;  // TRADIERUPDATEFREQUENCY
        case 14:
            return 427;  // SCHWABSNAPUPDATEFREQUENCY
        case 16:
            return 254;  // EODHDUPDATEFREQUENCY
        case 17:
            return 257;  // JOV2UPDATEFREQUENCY
        case 18:
            return 313;  // FMPUPDATEFREQUENCY
        default:
            return 0;
    }
}

}  // namespace

void CInfoUpdateFrequency::Init(int sourceId) {
    const int option = IntervalOptionOf(sourceId);
    if (option) {
        const CGlobalOptions* options = GetGlobalOptions();
        minutes = options ? options->GetLongOption(option) : 0;
    } else {
        minutes = sourceId < 1000 ? 1 : 60;
    }
    days = minutes / 1440.0;
    const CGlobalOptions* options = GetGlobalOptions();
    const long testSeconds = options ? options->GetLongOption(jov::options::ids::kPollSecondsForTests) : 0;
    if (testSeconds > 0) days = testSeconds / 86400.0;
}

bool CInfoUpdateFrequency::IsDue() const {
    if (forced.load() || woken.load() || lastRun == 0) return true;
    return jov::Clock::OleNow() - lastRun > days;
}
