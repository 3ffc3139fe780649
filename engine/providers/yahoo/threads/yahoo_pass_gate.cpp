#include "engine/providers/yahoo/threads/yahoo_pass_gate.h"

#include "engine/historic/thread/historic_options.h"
#include "engine/settings/global_options.h"
#include "platform/win/monotonic_clock.h"

namespace {

constexpr std::int32_t kOptionYahooPaused = 300;
constexpr double kYahooPauseSeconds = 3 * 60;

}  // namespace

HistoricGate CYahooPassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::LongOption(kOptionYahooPaused) != 1) {
        paused_ = false;
        return HistoricGate::kOpen;
    }
    if (!paused_) {
        pauseStart_ = jov::MonotonicClock::Seconds();
        site.GatePostProgress();
        site.GateLog(L"Yahoo limit detected, processing paused");
        paused_ = true;
        return HistoricGate::kClosed;
    }
    if (jov::MonotonicClock::Seconds() < pauseStart_ + kYahooPauseSeconds) return HistoricGate::kClosed;
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionYahooPaused, 0);
    site.GateLog(L"Yahoo processing resumed");
    paused_ = false;
    return HistoricGate::kOpen;
}
