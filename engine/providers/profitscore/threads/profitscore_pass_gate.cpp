#include "engine/providers/profitscore/threads/profitscore_pass_gate.h"

#include "engine/historic/thread/historic_options.h"
#include "platform/win/monotonic_clock.h"

namespace {

// 1 while the engine's last provider request failed (set and cleared by the GUI's tray status).
constexpr std::int32_t kOptionLastRequestFailed = 43;

}  // namespace

HistoricGate CProfitScorePassGate::Decide(CHistoricGateSite& site) {
    if (jov::historic::LongOption(kOptionLastRequestFailed) != 1) {
        lastTry_ = 0.0;
        return HistoricGate::kOpen;
    }
    const double now = jov::MonotonicClock::Seconds();
    // The failure was just seen: its pause starts now.
    if (lastTry_ == 0.0) lastTry_ = now;
    if (now - lastTry_ >= kProbeSeconds) {
        lastTry_ = now;
        return HistoricGate::kOpen;
    }
    site.GateLog(L"No Connection");
    return HistoricGate::kClosed;
}
