// The IQFeed lookup tables shared by the streaming and receiver threads.

#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"

void CIQFeedLookupTables::SetListedMarkets(std::vector<CString> shortNames) {
    auto table = std::make_shared<const std::vector<CString>>(std::move(shortNames));
    std::lock_guard<std::mutex> guard(lock_);
    listedMarkets_ = std::move(table);
}

void CIQFeedLookupTables::SetSecurityTypes(std::vector<CString> shortNames) {
    auto table = std::make_shared<const std::vector<CString>>(std::move(shortNames));
    std::lock_guard<std::mutex> guard(lock_);
    securityTypes_ = std::move(table);
}

void CIQFeedLookupTables::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    listedMarkets_.reset();
    securityTypes_.reset();
}

CIQFeedLookupTables::Table CIQFeedLookupTables::Snapshot(const Table& table) const {
    std::lock_guard<std::mutex> guard(lock_);
    return table;
}

bool CIQFeedLookupTables::Look(const Table& table, int id, int limit, CString& name) {
    if (!table || id < 0 || id >= limit || id >= static_cast<int>(table->size())) return false;
    name = (*table)[static_cast<size_t>(id)];
    return true;
}

bool CIQFeedLookupTables::ListedMarketName(int id, CString& name) const {
    return Look(Snapshot(listedMarkets_), id, kListedMarketLimit, name);
}

bool CIQFeedLookupTables::SecurityTypeName(int id, CString& name) const {
    return Look(Snapshot(securityTypes_), id, kSecurityTypeLimit, name);
}

CIQFeedLookupTables& GetIQFeedLookupTables() {
    static CIQFeedLookupTables tables;
    return tables;
}
