#pragma once
// CDataConnectionRestHistory: the part of the chunked REST history connections (EODHD, FMP) that
// does not depend on the provider: the planned range, the hand-over of the client's bar set and
// the "NO CONNECT" path of a failed download. A subclass runs its provider's client.

#include <memory>

#include "engine/historic/thread/data_connection.h"
#include "platform/win/cstring.h"

class CDataConnectionRestHistory : public CDataConnection {
  public:
    CDataConnectionRestHistory(CMsgThreadBase* owner, std::int32_t sourceId)
        : CDataConnection(owner), sourceId_(sourceId) {}
    bool RetrieveHistory() override;

  protected:
    struct Request {
        int kind = 1;  // 1 daily, 2 weekly, 3 monthly, 7 intraday
        CString symbol;
        std::int32_t firstDay = 0;
        std::int32_t lastDay = 0;
    };
    // Runs the provider's download; the client's bar set goes to `bars` either way. False when
    // the download failed and is to be asked for again later.
    virtual bool Download(const Request& request, std::unique_ptr<CHistoricBarSet>& bars) = 0;
    // Whether the download runs when no bar is missing: a provider that fetches the symbol's own
    // data kinds beside its bars still has those to fetch.
    virtual bool DownloadsWithNoBarMissing(const Request&) const { return false; }

  private:
    std::int32_t sourceId_;
};
