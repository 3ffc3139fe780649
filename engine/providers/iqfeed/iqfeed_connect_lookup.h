#pragma once
// CIQFeedConnectLookup: one reference-list request on the client's lookup port (listed markets,
// security types, SIC codes or NAICS codes), read until "!ENDMSG!".

#include <map>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_session.h"

struct IQFeedLookupEntry {
    int id = 0;
    CString shortName;
    CString description;
};

class CIQFeedConnectLookup : public CIQFeedSession {
  public:
    enum ListKind { kNone = -1, kListedMarkets = 0, kSecurityTypes = 1, kSicCodes = 3, kNaicsCodes = 4 };
    static constexpr int kListedMarketRows = 200;
    static constexpr int kSecurityTypeRows = 42;

    bool Connect();
    void RequestLists(int kind);
    void OnComplete() override;
    bool ParseListLine(const char* bytes, int& position, int count);

    bool IsFinished() const { return m_nConnectionState == kOpenStateFinished; }
    // The list will not end here: the request could not be sent, failed, or the client closed
    // the connection before the end marker (it went away, or was restarted).
    bool IsCutOff() const { return cutOff_ && !IsFinished(); }
    int ListKindRequested() const { return kind_; }
    const std::vector<IQFeedLookupEntry>& ListedMarkets() const { return listedMarkets_; }
    const std::vector<IQFeedLookupEntry>& SecurityTypes() const { return securityTypes_; }

  private:
    int kind_ = kNone;
    bool cutOff_ = false;
    std::vector<IQFeedLookupEntry> listedMarkets_;
    std::vector<IQFeedLookupEntry> securityTypes_;
};

// The process-wide code maps the lookups fill (code -> description).
std::map<CString, CString> GetIQFeedSicCodes();
std::map<CString, CString> GetIQFeedNaicsCodes();
// Hands a finished list's table to the process-wide lookup tables the quote updates read.
void PublishIQFeedListedMarkets(const std::vector<IQFeedLookupEntry>& rows);
void PublishIQFeedSecurityTypes(const std::vector<IQFeedLookupEntry>& rows);
