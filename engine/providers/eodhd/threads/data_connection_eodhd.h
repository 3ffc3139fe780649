#pragma once
// CDataConnectionEODHDHistorical: EODHD's daily, weekly, monthly or intraday history of one
// symbol through the EODHD client, with the side lists a daily request brings along.

#include "engine/historic/thread/data_connection_rest_history.h"

class CDataConnectionEODHDHistorical : public CDataConnectionRestHistory {
  public:
    explicit CDataConnectionEODHDHistorical(CMsgThreadBase* owner)
        : CDataConnectionRestHistory(owner, 1031) {}

  protected:
    bool Download(const Request& request, std::unique_ptr<CHistoricBarSet>& bars) override;
};
