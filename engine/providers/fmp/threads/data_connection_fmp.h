#pragma once
// CDataConnectionFMPHistorical: FMP's daily, weekly, monthly or intraday history of one symbol
// through the FMP client, with the per-symbol fundamentals a daily request's plan wants.

#include "engine/historic/thread/data_connection_rest_history.h"

class CDataConnectionFMPHistorical : public CDataConnectionRestHistory {
  public:
    explicit CDataConnectionFMPHistorical(CMsgThreadBase* owner) : CDataConnectionRestHistory(owner, 1037) {}

  protected:
    bool Download(const Request& request, std::unique_ptr<CHistoricBarSet>& bars) override;
    // A daily request fetches the symbol's fundamentals that are wanted also when its bars are
    // all stored (no end-of-day request is sent then).
    bool DownloadsWithNoBarMissing(const Request& request) const override { return request.kind == 1; }
};
