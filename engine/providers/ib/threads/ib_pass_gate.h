#pragma once
// IB's history gate: after a request refused for pacing, nothing starts for IB for about ten
// minutes, as IB asks of clients that break its pacing rules.

#include "engine/historic/thread/historic_pass_gate.h"

// IB's pause after a pacing violation, about 10 minutes; the intraday backlog keeps it too.
inline constexpr double kIbPacingPauseSeconds = 604.8;

class CIBPassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;
    void RetrievalFinished(std::int32_t retrievalStatus) override;

  private:
    double pacingTime_ = 0.0;  // when the pacing violation came, in monotonic seconds; 0 when none holds
};
