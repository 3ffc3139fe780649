#pragma once
// Yahoo's history gate: once Yahoo refused a request for its rate limit (the connection sets the
// paused setting), the source pauses for three minutes and then clears the setting and goes on.

#include "engine/historic/thread/historic_pass_gate.h"

class CYahooPassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;

  private:
    bool paused_ = false;
    double pauseStart_ = 0.0;  // monotonic seconds
};
