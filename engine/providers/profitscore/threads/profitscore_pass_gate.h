#pragma once
// ProfitScore's history gate: no request while the engine's last provider request failed (the
// connection looks down), but one pass a minute goes through all the same. ProfitScore's own
// failed request is one that sets that state, and only a request that succeeds clears it: without
// the pass a minute, a user whose only provider is ProfitScore would never see it asked again.

#include "engine/historic/thread/historic_pass_gate.h"

class CProfitScorePassGate : public CHistoricPassGate {
  public:
    static constexpr double kProbeSeconds = 60.0;

    HistoricGate Decide(CHistoricGateSite& site) override;

  private:
    // When the gate last let a pass through while the connection looked down; 0 while it did not
    // look down.
    double lastTry_ = 0.0;
};
