#pragma once
// One open provider database of the EODHD layouts with a wrapper of every table its kind holds,
// as an updater keeps them for its lifetime; the options store hands the wrappers to the
// historical answers and the grids through IUpdaterTables.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/database/database.h"
#include "engine/settings/global_options.h"
#include "platform/win/cstring.h"

class CVDBTableBase;

class CEODHDDatabaseTables : public IUpdaterTables {
  public:
    // Opens (creating on first use) the database path + ".jov2db1" of the kind (4 EODHD, 5 FMP,
    // 6 Schwab, 7 Tradier) for the historic source id the tables answer for.
    CEODHDDatabaseTables(const CString& path, std::int32_t kind, std::int32_t sourceId);
    ~CEODHDDatabaseTables() override;

    bool IsOpen() const { return database_.IsOpen(); }
    CVDBDatabase& Database() { return database_; }
    // The wrapper of the table of that name, or null.
    CVDBTableBase* Table(const wchar_t* name) const;
    CVDBTableBase* FindUpdaterTable(std::int32_t historicSourceId, const wchar_t* tableName) const override;

  private:
    CVDBDatabase database_;
    std::int32_t sourceId_;
    std::map<std::wstring, std::unique_ptr<CVDBTableBase>> tables_;
};
