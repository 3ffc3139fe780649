#pragma once
// A Norgate source's history gate: it works from its Norgate table, so it waits until the table
// is open; and once the user asked for the table to be loaded again, every stored symbol's dates
// are checked against it before the pass goes on. With the bridge loaded, the bridge's own pass
// fetches Norgate history instead.

#include <cstdint>

#include "engine/historic/thread/historic_pass_gate.h"

class CNorgatePassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;
    void TakeReloadRequest(CHistoricGateSite& site) override;
};
