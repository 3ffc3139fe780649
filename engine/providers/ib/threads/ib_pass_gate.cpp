#include "engine/providers/ib/threads/ib_pass_gate.h"

#include "platform/win/monotonic_clock.h"

namespace {

// The status the IB client gives a request refused for pacing.
constexpr std::int32_t kIbPacingViolation = 5;

}  // namespace

HistoricGate CIBPassGate::Decide(CHistoricGateSite& site) {
    if (pacingTime_ == 0.0) return HistoricGate::kOpen;
    if (jov::MonotonicClock::Seconds() > pacingTime_ + kIbPacingPauseSeconds) {
        site.GateLog(L"processing resumed after pacing error");
        pacingTime_ = 0.0;
    } else {
        site.GateLog(L"Wait for further backlog processing due to pacing error");
    }
    return HistoricGate::kClosed;
}

void CIBPassGate::RetrievalFinished(std::int32_t retrievalStatus) {
    if (retrievalStatus == kIbPacingViolation && pacingTime_ == 0.0)
        pacingTime_ = jov::MonotonicClock::Seconds();
}
