#pragma once
// CDataConnectionFMPHistorical: FMP's daily, weekly, monthly or intraday history of one symbol
// through the FMP client, with the per-symbol fundamentals a daily request's plan wants.

#include "engine/historic/thread/data_connection_rest_history.h"

class CDataConnectionFMPHistorical : public CDataConnectionRestHistory {
  public:
    explicit CDataConnectionFMPHistorical(CMsgThreadBase* owner) : CDataConnectionRestHistory(owner, 1037) {}

  protected:
    bool Download(const Request& request, std::unique_ptr<CHistoricBarSet>& bars) override;
};
