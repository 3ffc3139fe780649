#pragma once
// IQFeed's history gate: its history goes through the IQFeed client, which runs only with the
// IQFeed stream. While it is not running, work asks the quote side to start the stream, and the
// source keeps learning the symbols it is asked for.

#include "engine/historic/thread/historic_pass_gate.h"

class CIQFeedPassGate : public CHistoricPassGate {
  public:
    HistoricGate Decide(CHistoricGateSite& site) override;
};
