#pragma once
// Stockwatch's history gate: it needs the account's user name and password, and stops for the
// day once Stockwatch's daily limit was met. Stockwatch is updated a whole market day at a time,
// never symbol by symbol: an open gate goes on to the market-day run.

#include "engine/historic/thread/historic_pass_gate.h"

class CStockwatchPassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;
};
