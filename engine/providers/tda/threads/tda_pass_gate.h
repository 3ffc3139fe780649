#pragma once
// TD Ameritrade's history gate: through the own service it always may ask; with the user's token
// it asks only while the token can be used (renewed first when it has expired). Each change of
// the connection's state is logged once.

#include "engine/historic/thread/historic_pass_gate.h"

class CTDAPassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;

  private:
    enum State { kNone = 0, kRejected = 1, kAccepted = 2, kOwnService = 4 };
    void Show(CHistoricGateSite& site, State state, const wchar_t* line);
    State state_ = kNone;  // the connection line shown last
};
