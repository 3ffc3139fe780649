/*
 * Opens one provider database, builds a wrapper for each table its kind lists and lends the
 * wrappers out by name; borrowed pointers end with this object, whose destructor clears the map.
 */
#include "engine/fundamentals/eodhd_database_tables.h"

#include "engine/fundamentals/eodhd_tables.h"

CEODHDDatabaseTables::CEODHDDatabaseTables(const CString& path, std::int32_t kind, std::int32_t sourceId)
    : sourceId_(sourceId) {
    RegisterEODHDTableSets();
    OpenLocalDatabase(&database_, path, kind);
    ReportDatabaseOpen(database_, sourceId_);
    // After a failed open the map stays empty, so each lookup gives null.
    if (!database_.IsOpen()) return;
    for (const CEODHDTableSetMember& member : EODHDTablesOfKind(kind))
        tables_.emplace(member.name, member.make(&database_));
}

CEODHDDatabaseTables::~CEODHDDatabaseTables() {
    tables_.clear();  // the wrappers go before their database
    database_.Close();
}

CVDBTableBase* CEODHDDatabaseTables::Table(const wchar_t* name) const {
    if (!name) return nullptr;
    // The key type is std::wstring, which must not be built from null, hence the check above.
    auto found = tables_.find(name);
    return found == tables_.end() ? nullptr : found->second.get();
}

CVDBTableBase* CEODHDDatabaseTables::FindUpdaterTable(std::int32_t historicSourceId,
                                                      const wchar_t* tableName) const {
    return historicSourceId == sourceId_ ? Table(tableName) : nullptr;
}
