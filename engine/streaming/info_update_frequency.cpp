#include "engine/streaming/info_update_frequency.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/settings/global_options.h"
#include "platform/win/monotonic_clock.h"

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

// Tests across processes cannot move the engine's clock; they shorten the interval through the
// environment instead. Users have no such setting: their shortest interval stays one minute.
double TestIntervalDays() {
    const char* text = std::getenv("JOV_TEST_POLL_SECONDS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return *end == '\0' && seconds > 0 ? seconds / 86400.0 : 0;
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
    if (const double test = TestIntervalDays(); test > 0) days = test;
}

bool CInfoUpdateFrequency::IsDue() const {
    if (forced.load() || woken.load() || lastRun == 0) return true;
    return SecondsSinceLastRun() > days * 86400.0;
}

void CInfoUpdateFrequency::MarkRun() { lastRun = jov::MonotonicClock::Seconds(); }

double CInfoUpdateFrequency::SecondsSinceLastRun() const {
    if (lastRun == 0) return std::numeric_limits<double>::max();
    return jov::MonotonicClock::Seconds() - lastRun;
}

std::chrono::milliseconds CInfoUpdateFrequency::TransferBound() const {
    constexpr double kShortest = 1000, kLongest = 20000;
    const double third = days * 86400000.0 / 3;
    return std::chrono::milliseconds(static_cast<long long>(std::clamp(third, kShortest, kLongest)));
}
