#pragma once
// The IQFeed lookup session's tables the quote updates read: listed markets (ids 0 to 199) and
// security types (ids 0 to 41), each as the short name of the entry. Either is absent until
// the lookup session has loaded it; a table is replaced whole, never edited in place.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/cstring.h"

class CIQFeedLookupTables {
  public:
    static constexpr int kListedMarketLimit = 200;
    static constexpr int kSecurityTypeLimit = 42;

    void SetListedMarkets(std::vector<CString> shortNames);
    void SetSecurityTypes(std::vector<CString> shortNames);
    void Clear();
    // The short name of an id, or false when the table is not loaded or the id is outside it.
    bool ListedMarketName(int id, CString& name) const;
    bool SecurityTypeName(int id, CString& name) const;

  private:
    using Table = std::shared_ptr<const std::vector<CString>>;
    static bool Look(const Table& table, int id, int limit, CString& name);
    Table Snapshot(const Table& table) const;

    mutable std::mutex lock_;
    Table listedMarkets_;
    Table securityTypes_;
};

CIQFeedLookupTables& GetIQFeedLookupTables();
